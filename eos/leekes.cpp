#include "eos/leekes.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/syinit.hpp"
#include "eos/tlk1mx.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/mstat.hpp"
#include "runtime/xextrp.hpp"

namespace tvx {

namespace {

constexpr REAL kSupercritical = 0.99999;  // Tr from which one root is sought
constexpr REAL kSimpleDirect = 0.91;      // below: the liquid estimate is the low-pressure end
constexpr REAL kReferenceDirect = 0.935;
constexpr REAL kStepRel = 1e-5;           // stopping rules of the three-point iterations
constexpr REAL kResidual = 1e-6;
constexpr int kMaxSteps = 51;
constexpr REAL kVapourStart = 1.5;        // growth of the low-pressure end search
constexpr REAL kLiquidStart = 0.08;       // first volume of the high-pressure end search
constexpr int kLiquidDivisions = 50;
constexpr REAL kFallbackFloor = 0.1;      // fallback Z uses at least 0.1 P_r
constexpr REAL kDTermLimit = 1e7;         // the d-terms are dropped from this volume on
constexpr REAL kLogFloor = 1e-20;

enum class RootKind { kVapour, kLiquid, kSuper };

inline bool positive(REAL v) { return v >= 0.0; }  // sign with zero counting as positive

// One fluid's equation at a reduced temperature.
struct Fluid {
  REAL b1, b2, b3, b4, c1, c2, c3, c4, d1, d2, beta, gamma;
  REAL tr, bt, ct, dt;

  Fluid(const REAL* k, REAL tr_) : tr(tr_) {
    const Vec<const REAL> c(k, lkdata::kFluidWords);
    b1 = c(1); b2 = c(2); b3 = c(3); b4 = c(4);
    c1 = c(5); c2 = c(6); c3 = c(7); c4 = c(8);
    d1 = c(9); d2 = c(10); beta = c(11); gamma = c(12);
    const REAL tr2 = tr * tr, tr3 = tr2 * tr;
    bt = b1 - b2 / tr - b3 / tr2 - b4 / tr3;
    ct = c1 - c2 / tr + c3 / tr3;
    dt = d1 + d2 / tr;
  }
  static REAL inv5(REAL v) { return v < kDTermLimit ? 1.0 / (v * v * v * v * v) : 0.0; }

  // P_r(V) at this Tr.
  REAL pr(REAL v) const {
    const REAL v2 = v * v, g = gamma / v2;
    return tr / v *
           (1.0 + bt / v + ct / v2 + dt * inv5(v) +
            c4 / (tr * tr * tr * v2) * (beta + g) * std::exp(-g));
  }
  // dP_r/dV at constant Tr.
  REAL dprdv(REAL v) const {
    const REAL v2 = v * v, v3 = v2 * v, g = gamma / v2, e = std::exp(-g);
    const REAL u = c4 / (tr * tr);  // P_r's exponential term: u (beta/V^3 + gamma/V^5) e
    return -tr / v2 - 2.0 * tr * bt / v3 - 3.0 * tr * ct / (v2 * v2) -
           6.0 * tr * dt * inv5(v) / v2 +
           u * e * ((-3.0 * beta - 5.0 * g) / (v2 * v2) + (beta + g) / v3 * 2.0 * g / v);
  }
  // dP_r/dTr at constant V.
  REAL dprdt(REAL v) const {
    const REAL v2 = v * v, tr2 = tr * tr, tr3 = tr2 * tr, g = gamma / v2;
    return (1.0 + (b1 + b3 / tr2 + 2.0 * b4 / tr3) / v + (c1 - 2.0 * c3 / tr3) / v2 +
            d1 * inv5(v)) / v -
           2.0 * c4 / (tr3 * v2 * v) * (beta + g) * std::exp(-g);
  }
};

// Result of the three-point iteration: the point and its value.
struct Point {
  REAL x, f;
};

// Root of f between x1 (value f1) and x3 (value f3), signs opposite, from x2:
// XINTRP steps until a relative step below 1e-5, |f| < 1e-6 or 51 steps;
// `polish` takes one more step and keeps the better of the last two points.
template <class Fn>
Point three_point(Fn f, REAL x1, REAL f1, REAL x2, REAL x3, REAL f3, bool polish) {
  REAL f2 = f(x2);
  for (int k = 1; k <= kMaxSteps && std::fabs(f2) >= kResidual; ++k) {
    const REAL old = x2;
    XINTRP(x1, x2, x3, f1, f2, f3);
    f2 = f(x2);
    if (std::fabs(x2 - old) < kStepRel * std::fabs(x2)) break;
  }
  if (polish) {
    const Point last{x2, f2};
    XINTRP(x1, x2, x3, f1, f2, f3);
    f2 = f(x2);
    if (std::fabs(last.f) < std::fabs(f2)) return last;
  }
  return {x2, f2};
}

// Spinodal between the estimates va and vb: the maximum of P_r (vapour side)
// or its minimum (liquid side), where dP_r/dV changes sign. Without such a
// change between the two the end with the higher (vapour) or lower (liquid)
// P_r stands for it.
REAL spinodal(const Fluid& fl, REAL va, REAL vb, bool vapour) {
  const REAL x1 = std::min(va, vb), x3 = std::max(va, vb);
  const REAL g1 = fl.dprdv(x1), g3 = fl.dprdv(x3);
  // A maximum has dP/dV falling from + to -, a minimum rising from - to +.
  if (positive(g1) != vapour || positive(g3) != !vapour) {
    const REAL p1 = fl.pr(x1), p3 = fl.pr(x3);
    return (vapour ? p1 >= p3 : p1 <= p3) ? x1 : x3;
  }
  return three_point([&](REAL v) { return fl.dprdv(v); }, x1, g1, 0.5 * (x1 + x3), x3, g3, false)
      .x;
}

// Root volume of one fluid, or the volume at which the search gave up.
struct RootResult {
  REAL v;
  bool solved;
};

// Root of P_r(V) = pr of the kind asked for; va, vb the table estimates
// (subcritical only); vstart a start inside the bracket (0: the midpoint).
RootResult find_root(const Fluid& fl, REAL pr, RootKind kind, REAL va, REAL vb, bool simple,
                     REAL vstart) {
  auto F = [&](REAL v) { return fl.pr(v) - pr; };
  REAL vhp = 0.0, fhp = 0.0, vlp = 0.0, flp = 0.0;

  // Low-pressure end on the vapour side: from the ideal-gas volume outward.
  auto vapour_end = [&](REAL above) -> bool {
    REAL v = fl.tr / pr;
    if (v <= above) v = above * kVapourStart;
    for (int k = 1; k <= kMaxSteps; ++k) {
      const REAL f = F(v);
      vlp = v;
      flp = f;
      if (f < 0.0) return true;
      if (k < kMaxSteps) v *= kVapourStart;
    }
    return false;
  };
  // High-pressure end on the liquid side: from 0.08 inward.
  auto liquid_end = [&]() -> bool {
    REAL v = kLiquidStart < vlp ? kLiquidStart : vlp / kVapourStart;
    for (int k = 0; k <= kLiquidDivisions; ++k) {
      const REAL f = F(v);
      vhp = v;
      fhp = f;
      if (f > 0.0) return true;
      if (k < kLiquidDivisions) v /= kVapourStart;
    }
    return false;
  };

  switch (kind) {
    case RootKind::kVapour: {
      const REAL fa = F(va);
      if (fa > 0.0) {
        vhp = va;
        fhp = fa;
      } else {
        vhp = spinodal(fl, va, vb, true);
        fhp = F(vhp);
        if (fhp < 0.0) return {vhp, false};
      }
      if (!vapour_end(vhp)) return {vlp, false};
      break;
    }
    case RootKind::kLiquid: {
      if (fl.tr < (simple ? kSimpleDirect : kReferenceDirect)) {
        flp = F(va);
        vlp = va;
        if (flp > 0.0) return {va, false};
      } else {
        const REAL fb = F(vb);
        if (fb <= 0.0) {
          vlp = vb;
          flp = fb;
        } else {
          vlp = spinodal(fl, va, vb, false);
          flp = F(vlp);
          if (flp > 0.0) return {vlp, false};
        }
      }
      if (!liquid_end()) return {vhp, false};
      break;
    }
    case RootKind::kSuper:
      if (!vapour_end(0.0)) return {vlp, false};
      if (!liquid_end()) return {vhp, false};
      break;
  }
  const REAL x2 = vstart > vhp && vstart < vlp ? vstart : 0.5 * (vhp + vlp);
  return {three_point(F, vhp, fhp, x2, vlp, flp, true).x, true};
}

// Properties of one fluid at its root.
struct FluidProps {
  REAL v = 0, z = 0, h = 0, s = 0, lnphi = 0, cp = 0;
  bool solved = true;
};

void fluid_props(const Fluid& fl, int mode, bool want_cp, FluidProps& r) {
  if (mode == lkmode::kCompressibility) return;
  const REAL v = r.v, z = r.z, tr = fl.tr, tr2 = tr * tr, tr3 = tr2 * tr;
  const REAL v2 = v * v, d5 = Fluid::inv5(v), g = fl.gamma / v2;
  const REAL e = fl.c4 / (2.0 * tr3 * fl.gamma) *
                 (fl.beta + 1.0 - (fl.beta + 1.0 + g) * std::exp(-g));
  const REAL lnz = std::log(std::max(z, kLogFloor));
  if (mode == lkmode::kEntropy) {
    r.s = lnz - (fl.b1 + fl.b3 / tr2 + 2.0 * fl.b4 / tr3) / v -
          (fl.c1 - 2.0 * fl.c3 / tr3) / (2.0 * v2) - fl.d1 * d5 / 5.0 + 2.0 * e;
    return;
  }
  r.lnphi = z - 1.0 - lnz + fl.bt / v + fl.ct / (2.0 * v2) + fl.dt * d5 / 5.0 + e;
  r.h = tr * (z - 1.0 - (fl.b2 + 2.0 * fl.b3 / tr + 3.0 * fl.b4 / tr2) / (tr * v) -
              (fl.c2 - 3.0 * fl.c3 / tr2) / (2.0 * tr * v2) + 3.0 * e) +
        fl.d2 * d5 / 5.0;
  if (want_cp) {
    const REAL dpt = fl.dprdt(v);
    r.cp = 2.0 * (fl.b3 + 3.0 * fl.b4 / tr) / (tr2 * v) - 3.0 * fl.c3 / (tr3 * v2) - 6.0 * e -
           1.0 - tr * dpt * dpt / fl.dprdv(v);
  }
}

// The method data of one call.
struct Setup {
  int nc, code, mode, phase, lunit, debug;
  REAL p;
  const REAL *x, *cons, *vtab, *ltab, *comp;
  int np() const { return nc * (nc - 1) / 2; }
  const REAL* vec(int k) const { return comp + static_cast<long>(k - 1) * nc; }  // k-th vector
  const REAL* omega() const { return code == lkcode::kPloecker ? vec(2) : vec(3); }
  const REAL* pairs(int k) const { return vec(4) + static_cast<long>(k - 1) * np(); }
  REAL eta() const { return *(vec(4) + 2L * np()); }
};

// One evaluation at temperature t.
struct Eval {
  REAL omm = 0, tcm = 0, pcm = 0, vcm = 0, tr = 0, pr = 0;
  FluidProps f[2];  // simple, reference
  bool first_solved = true;
  bool fallback = false;
  REAL w() const { return omm / kLkOmegaRef; }
  REAL mix(REAL FluidProps::*m) const { return f[0].*m + w() * (f[1].*m - f[0].*m); }
};

// Pseudo-critical constants of the method code; false for a code without a rule.
bool pseudo_critical(const Setup& s, REAL t, Eval& e) {
  const Vec<const REAL> x(s.x, s.nc), om(s.omega(), s.nc);
  e.omm = 0.0;
  for (int i = 1; i <= s.nc; ++i) e.omm += x(i) * om(i);
  REAL j = 0.0;
  switch (s.code) {
    case lkcode::kLinear:
      TLK1MX(s.nc, s.vec(2), e.pcm, s.vec(1), e.tcm, s.x);
      return true;
    case lkcode::kExponent:
      TLK2MX(s.nc, s.vec(2), e.pcm, s.p, s.vec(1), e.tcm, t, s.vec(4), s.vec(6), e.vcm, s.x,
             s.vec(5));
      return true;
    case lkcode::kSbv:
      TLK3MX(s.nc, s.vec(2), e.pcm, s.vec(1), e.tcm, s.x);
      return true;
    case lkcode::kSbvLorentz:
      TLK4MX(s.nc, s.vec(2), e.pcm, s.vec(4), s.vec(1), e.tcm, j, s.vec(5), s.x);
      return true;
    case lkcode::kLeeKesler:
      TLK5MX(s.nc, e.omm, e.pcm, s.vec(1), e.tcm, s.vec(4), s.vec(5), e.vcm, s.x);
      return true;
    case lkcode::kPloecker:
      TLKPMX(s.nc, s.np(), s.vec(1), s.vec(3), s.pairs(1), s.pairs(2), s.eta(), s.x, e.tcm,
             e.pcm, e.omm, e.vcm);
      return true;
    default:
      return false;
  }
}

// Initial volume estimates E_j = p_j Tr + q_j of the row that holds Tr (the
// nearest row when none does).
void estimates(const REAL* tab, int rows, REAL tr, REAL* est) {
  const Mat<const REAL> t(tab, lkdata::kRowWords, rows);
  int best = 1;
  REAL dist = -1.0;
  for (int r = 1; r <= rows; ++r) {
    const REAL d = tr < t(1, r) ? t(1, r) - tr : (tr >= t(2, r) ? tr - t(2, r) : 0.0);
    if (dist < 0.0 || d < dist) {
      dist = d;
      best = r;
    }
    if (d == 0.0) break;
  }
  for (int k = 1; k <= 4; ++k) est[k - 1] = t(2 * k + 1, best) * tr + t(2 * k + 2, best);
}

void trace(const Setup& s, const Eval& e) {
  if (s.debug <= 0) return;
  FLine line;
  line.A("TRM=").PE(15, 7, e.tr).X(2).A("PRM=").PE(15, 7, e.pr).X(2).A("IPHASE=").I(2, s.phase);
  funit_write(s.lunit, line.str());
}

// Solves both fluids at t. vprev (two volumes, or null) are start values of a
// repeated evaluation.
void evaluate(const Setup& s, REAL t, bool want_cp, const REAL* vprev, Eval& e) {
  e.tr = t / e.tcm;
  e.pr = s.p / e.pcm;
  trace(s, e);
  RootKind kind;
  if (e.tr >= kSupercritical)
    kind = RootKind::kSuper;
  else if (s.phase == 2 || (s.mode != lkmode::kFugacity && e.pr >= 1.0))
    kind = RootKind::kLiquid;
  else
    kind = RootKind::kVapour;
  REAL est[4] = {0, 0, 0, 0};
  if (kind == RootKind::kVapour) estimates(s.vtab, lkdata::kVapourRows, e.tr, est);
  if (kind == RootKind::kLiquid) estimates(s.ltab, lkdata::kLiquidRows, e.tr, est);

  // The liquid root is sought in the simple fluid first, the others in the reference fluid.
  const int first = kind == RootKind::kLiquid ? 0 : 1;
  e.fallback = false;
  for (int n = 0; n < 2; ++n) {
    const int k = n == 0 ? first : 1 - first;
    const Fluid fl(s.cons + k * lkdata::kFluidWords, e.tr);
    const RootResult root = find_root(fl, e.pr, kind, est[2 * k], est[2 * k + 1], k == 0,
                                      vprev ? vprev[k] : 0.0);
    FluidProps& r = e.f[k];
    r.v = root.v;
    r.solved = root.solved;
    r.z = root.solved ? root.v * e.pr / e.tr
                      : root.v * std::max(fl.pr(root.v), kFallbackFloor * e.pr) / e.tr;
    if (n == 0) e.first_solved = root.solved;
    e.fallback = e.fallback || !root.solved;
    fluid_props(fl, s.mode, want_cp && e.first_solved, r);
  }
}

// Component fugacity coefficients of code 204 from an evaluation.
void component_phi(const Setup& s, const Eval& e, REAL* phi) {
  const REAL z = e.mix(&FluidProps::z);
  LKPFUG(s.nc, s.np(), s.vec(1), s.vec(3), s.pairs(1), s.pairs(2), s.eta(), s.x, e.tcm, e.omm,
         e.vcm, phi, z, e.mix(&FluidProps::h) / e.tr, e.f[0].lnphi, e.f[1].lnphi, s.omega());
}

}  // namespace

void LKPFUG(int nc, int /*np*/, const REAL* v1, const REAL* v3, const REAL* vcij, const REAL* vtij,
            REAL eta, const REAL* xp, REAL tcm, REAL omm, REAL vcm, REAL* lnphip, REAL z,
            REAL hdep, REAL lnphi1, REAL lnphi2, const REAL* omegap) {
  const Vec<const REAL> x(xp, nc), om(omegap, nc);
  const Vec<REAL> lnphi(lnphip, nc);
  const REAL zcm = kLkZc0 - kLkZcSlope * omm;
  const REAL dln = (lnphi2 - lnphi1) / kLkOmegaRef;
  const REAL lnphim = lnphi1 + omm * dln;
  REAL a = 0.0, v = 0.0;
  for (int i = 1; i <= nc; ++i) {
    a += x(i) * lk_pair_row(nc, v3, vtij, xp, i);
    v += x(i) * lk_pair_row(nc, v1, vcij, xp, i);
  }
  const REAL veta = std::pow(vcm, eta);
  for (int i = 1; i <= nc; ++i) {
    const REAL ai = lk_pair_row(nc, v3, vtij, xp, i);
    const REAL vi = lk_pair_row(nc, v1, vcij, xp, i);
    const REAL dv = 2.0 * (v - vi);
    const REAL dt = (2.0 * (a - ai) - dv * eta * tcm * veta / vcm) / veta;
    const REAL q = dt / tcm - kLkZcSlope * (omm - om(i)) / zcm - dv / vcm;
    lnphi(i) = (z - 1.0) * q + lnphim - dt * hdep / tcm + (om(i) - omm) * dln;
  }
}

void LEEKES(int nc, int lunit, int debug, int kder, int mode, int phase, INTEGER& status,
            REAL p, REAL t, const REAL* x, const REAL* cons, const REAL* vtab,
            const REAL* ltab, const REAL* comp, INTEGER /*iword*/, REAL* zp, REAL& hdep,
            REAL& dhdt, REAL& sdep, int code, REAL* phi, REAL* dphitp) {
  status = 0;
  const Setup s{nc, code, mode, phase, lunit, debug, p, x, cons, vtab, ltab, comp};
  const Vec<REAL> z(zp, 2);
  Eval e;
  if (!pseudo_critical(s, t, e)) {
    status = kNotAvailable;
    return;
  }
  const bool deriv = kder > 0;
  const REAL dt = deriv && phase == 2 && t > 2.0 ? -1.0 : 1.0;
  auto note = [&](const Eval& ev) {
    if (ev.fallback) status = phase;
  };

  if (mode == lkmode::kFugacity) {
    const bool components = code == lkcode::kPloecker;
    if (deriv && components) {
      // d ln phi_i/dT the central difference over t -+ dT (a one-sided
      // difference over 1 K is off by 1e-2 of the slope): ln phi_i at t + dT
      // into dphit, at t - dT into phi, then at t from the roots just found.
      Eval e1 = e, e2 = e;
      pseudo_critical(s, t + dt, e1);
      evaluate(s, t + dt, false, nullptr, e1);
      note(e1);
      component_phi(s, e1, dphitp);
      const REAL vup[2] = {e1.f[0].v, e1.f[1].v};
      pseudo_critical(s, t - dt, e2);
      evaluate(s, t - dt, false, vup, e2);
      note(e2);
      component_phi(s, e2, phi);
      const Vec<REAL> dphit(dphitp, nc);
      const Vec<const REAL> lnphi(phi, nc);
      for (int i = 1; i <= nc; ++i) dphit(i) = (dphit(i) - lnphi(i)) / (2 * dt);
      const REAL vprev[2] = {e2.f[0].v, e2.f[1].v};
      evaluate(s, t, false, vprev, e);
      component_phi(s, e, phi);
    } else {
      evaluate(s, t, false, nullptr, e);
      if (components) component_phi(s, e, phi);
    }
    note(e);
    z(phase) = e.mix(&FluidProps::z);
    hdep = e.mix(&FluidProps::h) / e.tr;
    if (!components) status = kNotAvailable;
    return;
  }

  evaluate(s, t, mode == lkmode::kEnthalpy && deriv, nullptr, e);
  note(e);
  if (mode != lkmode::kEntropy) z(phase) = e.mix(&FluidProps::z);
  if (mode == lkmode::kEntropy) {
    sdep = e.mix(&FluidProps::s) - std::log(p / kLkPressureRef);
    return;
  }
  if (mode != lkmode::kEnthalpy) return;
  hdep = e.mix(&FluidProps::h) / e.tr;
  if (!deriv) return;
  // The analytic form holds at fixed pseudo-critical constants; those of the
  // exponent rule follow T.
  if (e.first_solved && code != lkcode::kExponent) {
    dhdt = e.mix(&FluidProps::cp);
    return;
  }
  // Otherwise (the first fluid has a pseudo-root, or the rule follows T): the
  // central difference of (H - H0)/R = Tcm H over T -+ dT, each with its own
  // Tcm (a one-sided difference over 1 K is off by 1e-4 of the slope).
  Eval e1 = e, e2 = e;
  pseudo_critical(s, t + dt, e1);
  evaluate(s, t + dt, false, nullptr, e1);
  note(e1);
  pseudo_critical(s, t - dt, e2);
  evaluate(s, t - dt, false, nullptr, e2);
  note(e2);
  dhdt = (e1.tcm * e1.mix(&FluidProps::h) - e2.tcm * e2.mix(&FluidProps::h)) / (2 * dt);
}

INTEGER LEEKZ(REAL t, REAL p, const REAL* x, REAL& z, const REAL* rsec, const REAL*,
              const INTEGER*, const INTEGER*, int nc, int, int phase, int kder, int debug,
              int code) {
  INTEGER status = 0;
  REAL zz[2] = {z, z};
  REAL hdep = 0.0, dhdt = 0.0, sdep = 0.0;
  const Vec<const REAL> r(rsec);
  LEEKES(nc, g_sysunit.report, debug, kder, lkmode::kCompressibility, phase, status, p, t, x,
         r.at(lkdata::kConstants), r.at(lkdata::kVapourTable), r.at(lkdata::kLiquidTable),
         r.at(lkdata::kComponents), 0, zz, hdep, dhdt, sdep, code, nullptr,
         nullptr);
  z = zz[phase - 1];
  return status;
}

}  // namespace tvx
