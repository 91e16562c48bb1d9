#include "phaseeq/tlgpsw.hpp"

#include <algorithm>
#include <cmath>

#include "platform/fview.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/linin.hpp"

namespace tvx {

GpswState g_gpsw;
SwsolvWords g_swsolv;

namespace {

using namespace gpsw;

constexpr REAL kRcal = 1.987;    // cal/(mol K)
constexpr REAL kRvol = 82.05;    // cm3 atm/(mol K)
constexpr REAL kT0 = 298.15;
constexpr REAL kWaterPerKg = 55.49;
constexpr REAL kWaterPerKg2 = 3079.0;
constexpr REAL kExpLim = 60.0;
constexpr REAL kWellLim = 39.0;
constexpr REAL kConstMove = 0.01;   // K: reaction constants refreshed beyond this
constexpr REAL kOuterTol = 1e-4;
constexpr REAL kTinyConst = 1e-30;
constexpr INTEGER kSolveLimit = 99;
constexpr INTEGER kElimLimit = 50;
constexpr INTEGER kMsgOuter = 1990111203;
constexpr INTEGER kMsgElim = 1990020004;
constexpr REAL kPhLow = 5.0, kPhHigh = 12.0;

REAL lim(REAL x, REAL l) { return std::clamp(x, -l, l); }

// 1-based view of data vector v.
Vec<REAL> dvec(REAL* rdata, int v, int n) {
  return Vec<REAL>(rdata + rdata_offset(v, n), rdata_length(n) - rdata_offset(v, n));
}
Vec<const REAL> dvec(const REAL* rdata, int v, int n) {
  return Vec<const REAL>(rdata + rdata_offset(v, n), rdata_length(n) - rdata_offset(v, n));
}

// Species from s0, s2, W and the free ammonia and carbon dioxide by mass
// action (0-based s, 1-based k).
void mass_action(const Vec<const REAL>& k, REAL* s, REAL w, REAL ts) {
  const REAL r = s[2] / s[0];
  s[1] = k(1) * s[0] * w / s[2];
  s[4] = k(2) * s[0] * s[3] / s[2];
  s[5] = ts / (1.0 + k(3) * r + k(4) * r * r);
  s[6] = s[5] * k(3) * r;
  s[7] = s[5] * k(4) * r * r;
  s[9] = k(5) * s[2] * s[8] / w;
  s[10] = k(6) * s[2] * s[2] * s[8] / (s[0] * w);
  s[11] = k(7) * s[2] * s[3] * s[8] / (s[0] * w);
  s[12] = k(8) * s[0] * s[11] / s[2];
  s[13] = k(9) * s[3] * s[11] / s[2];
}

REAL anions(const REAL* s) {
  return s[6] + s[2] + 2.0 * s[7] + s[9] + 2.0 * s[10] + s[11];
}

// Square-well second-virial term of species i with interaction k at t.
REAL well(const Vec<const REAL>& b0, const Vec<const REAL>& b1, const Vec<const REAL>& eps,
          const Vec<const REAL>& tc, int i, REAL kij, REAL t) {
  return b1(i) * (std::exp(lim((1.0 - kij) * eps(i) * tc(i) / t, kWellLim)) - 1.0) + b0(i);
}

[[noreturn]] void solve_limit(INTEGER count, Str routine) {
  msg_int(1, count);
  ERRQST(kMsgOuter, routine);
}

}  // namespace

namespace gpsw {
long rdata_offset(int v, int n) {
  const long n2 = 2L * n;
  if (v <= 15) return (v - 1) * n2;
  if (v <= 18) return 15 * n2 + (v - 16) * 18L;
  if (v <= 21) return 15 * n2 + 54 + (v - 19) * 4L;
  if (v <= 26) return 15 * n2 + 66 + (v - 22) * 18L;
  return 15 * n2 + 156 + (v - 27) * 4L * n * n;
}
long rdata_length(int n) { return rdata_offset(kVectors + 1, n); }
}  // namespace gpsw

void gpsw_reset() {
  g_gpsw = GpswState{};
  g_swsolv = SwsolvWords{};
}

REAL gpsw_water_term(REAL t) {
  return (kT0 - t) -
         218.29708339147945 * (1.0 - std::exp((t - kT0) / 219.0 + std::exp(0.01875 * t - 12.741) - 0.000784));
}

void CHMKA(INTEGER nr, REAL t, const REAL* ap, const REAL* bp, const REAL* gp, const REAL* vp,
           const REAL* sp, REAL* lnkp, REAL* kp) {
  const Vec<const REAL> a(ap, nr), b(bp, nr), g(gp, nr), v(vp, nr), s(sp, nr);
  const Vec<REAL> lk(lnkp, kReact), k(kp, kReact);
  const REAL w = gpsw_water_term(t);
  const REAL cp = kT0 + t * std::log(t / kT0) - t;
  for (int j = 1; j <= nr; ++j)
    lk(j) = (-g(j) + t * s(j) + a(j) * cp + b(j) * (t - kT0) * (t - kT0) / 2.0 + v(j) * w) / (kRcal * t);
  auto e = [](REAL x) { return std::exp(lim(x, kExpLim)); };
  k(1) = e(lk(1)) / kWaterPerKg2;
  k(2) = e(lk(1) + lk(2)) / kWaterPerKg;
  k(3) = e(lk(3)) * kWaterPerKg;
  k(4) = e(lk(3) + lk(4)) * kWaterPerKg2;
  k(5) = e(lk(5)) * kWaterPerKg;
  k(6) = e(lk(5) + lk(6)) * kWaterPerKg2;
  k(7) = e(lk(7) + lk(8)) * kWaterPerKg2;
  k(8) = e(lk(8)) / kWaterPerKg;
  k(9) = e(lk(9) - lk(8));
  ++g_gpsw.chmka_calls;
}

void ELIMIN(const REAL* kp, REAL* s, REAL w, REAL tc, REAL tn) {
  const Vec<const REAL> k(kp, kReact);
  const bool no_c = IDDIFF(tc, 0.0) == 0, no_n = IDDIFF(tn, 0.0) == 0;
  const REAL a1 = 1.0 + k(2) * s[0] / s[2];
  const REAL a2 = (s[2] / s[0] + k(8)) * k(7) / w;
  const REAL a3 = k(7) * k(9) / (s[0] * w);
  const REAL a4 = 1.0 + (k(6) * s[2] / s[0] + k(5)) * s[2] / w;
  if (no_c && no_n) {
    s[3] = s[8] = 0.0;
    return;
  }
  if (no_n) {
    s[3] = 0.0;
    s[8] = tc / a4;
    return;
  }
  if (no_c) {
    s[3] = tn / a1;
    s[8] = 0.0;
    return;
  }
  if ((tc > 0.0) != (tn > 0.0)) return;
  REAL n = tn / a1;
  REAL e = a4 + a2 * n + a3 * n * n;
  for (INTEGER it = 1;; ++it) {
    if (it > kElimLimit) {
      msg_int(1, it);
      ERRQST(kMsgElim, "GPSWAT");
    }
    e = a4 + a2 * n + a3 * n * n;
    const REAL num = a2 * n + 2.0 * a3 * n * n;
    const REAL f = n * a1 + num * tc / e - tn;
    const REAL de = a2 + 2.0 * a3 * n;
    const REAL df = a1 + tc * ((a2 + 4.0 * a3 * n) * e - num * de) / (e * e);
    const REAL step = std::clamp(f / df, -0.5 * std::fabs(n), 0.5 * std::fabs(n));
    n -= step;
    if (std::fabs(step / n) < 1e-10) break;
  }
  e = a4 + a2 * n + a3 * n * n;
  s[3] = n;
  s[8] = tc / e;
}

void FUNK(const REAL* up, const REAL* kp) {
  SwsolvWords& b = g_swsolv;
  const Vec<const REAL> u(up, 3);
  REAL* s = b.s.data();
  s[0] = u(1);
  s[2] = std::exp(lim(u(2), 700.0));
  const REAL w = u(3);
  ELIMIN(kp, s, w, b.tc, b.tn);
  mass_action(Vec<const REAL>(kp, kReact), s, w, b.ts);
  REAL sum = 0.0;
  for (REAL v : b.s) sum += v;
  b.f[1] = (2.0 * s[12] + 2.0 * s[11] + 3.0 * s[10] + 3.0 * s[9] + 2.0 * s[8] + s[0] + s[2] + s[13]) / b.to - 1.0;
  b.f[2] = (2.0 * s[10] + 2.0 * s[7] + s[6] + s[2] + s[9] + s[11]) / (s[4] + s[1]) - 1.0;
  b.f[3] = sum / w - 1.0;
}

void SWSOLV(const REAL* tp, const REAL* kp) {
  SwsolvWords& b = g_swsolv;
  const Vec<const REAL> t(tp, kMol), k(kp, kReact);
  b.th = 2.0 * t(1) + 3.0 * t(2) + 2.0 * t(4);
  b.to = t(1) + 2.0 * t(3);
  b.tn = t(2);
  b.tc = t(3);
  b.ts = t(4);
  const REAL w0 = t(1) + t(2) + t(3) + t(4);
  b.s.fill(0.0);
  REAL* s = b.s.data();
  s[0] = t(1);

  // pH search on ln(cations/anions) with the water and total fixed.
  const REAL kw = k(1) * t(1) * w0;
  auto fph = [&](REAL p) {
    s[1] = std::pow(10.0, -p);
    s[2] = kw / s[1];
    ELIMIN(kp, s, w0, b.tc, b.tn);
    mass_action(k, s, w0, b.ts);
    return std::log((s[4] + s[1]) / anions(s));
  };
  REAL p = -0.5 * std::log10(kw);
  const REAL dp = p / 1000.0;
  b.ph_passes = 0;
  for (;;) {
    if (++b.ph_passes > kSolveLimit) solve_limit(b.ph_passes, "SWSOLV");
    const REAL f1 = fph(p + dp);
    const REAL f0 = fph(p);
    const REAL lim_step = 0.5 * std::fabs(p);
    const REAL step = std::clamp(f0 / ((f1 - f0) / dp), -lim_step, lim_step);
    p -= step;
    if (std::fabs(step) < 0.001) break;
  }
  fph(p);

  // Newton on s0, ln s2 and W from the phase-1 species.
  const REAL o_other = 2.0 * s[12] + 2.0 * s[11] + 3.0 * s[10] + 3.0 * s[9] + 2.0 * s[8] + s[2] + s[13];
  if (b.to - o_other > 0.0) s[0] = b.to - o_other;
  REAL sum = 0.0;
  for (REAL v : b.s) sum += v;
  b.u[1] = s[0];
  b.u[2] = std::log(s[2]);
  b.u[3] = sum;
  const Mat<REAL> jac(b.jac.data(), 3, 4);
  REAL* u = b.u.data() + 1;
  b.newton_passes = 0;
  for (;;) {
    FUNK(u, kp);
    const REAL fmax = std::max({std::fabs(b.f[1]), std::fabs(b.f[2]), std::fabs(b.f[3])});
    if (fmax < 1e-6) break;
    if (++b.newton_passes > kSolveLimit) solve_limit(b.newton_passes, "SWSOLV");
    const std::array<REAL, 4> f = b.f;
    for (int j = 1; j <= 3; ++j) {
      const REAL keep = u[j - 1];
      const REAL h = keep != 0.0 ? keep * 1e-6 : 1e-6;
      u[j - 1] = keep + h;
      FUNK(u, kp);
      for (int i = 1; i <= 3; ++i) jac(i, j) = (b.f[static_cast<std::size_t>(i)] - f[static_cast<std::size_t>(i)]) / h;
      u[j - 1] = keep;
    }
    for (int i = 1; i <= 3; ++i) jac(i, 4) = -f[static_cast<std::size_t>(i)];
    REAL det = 0.0, work[3];
    INTEGER piv[3], ierr = 0;
    LININ(3, 1, 3, 0, b.jac.data(), 1, det, piv, work, 0, 0, ierr);
    if (ierr != 0) solve_limit(b.newton_passes, "SWSOLV");
    // Water and the total stay positive: halve a step that would not.
    REAL scale = 1.0;
    while ((u[0] + scale * jac(1, 4) <= 0.0 || u[2] + scale * jac(3, 4) <= 0.0) && scale > 1e-6)
      scale *= 0.5;
    for (int j = 1; j <= 3; ++j) u[j - 1] += scale * jac(j, 4);
  }
  FUNK(u, kp);
  GpswState& g = g_gpsw;
  const REAL w = u[2];
  g.s = b.s;
  g.wtot = w;
  const int ion_of[8] = {1, 2, 4, 6, 7, 9, 10, 11};
  for (int i = 1; i <= 8; ++i) g.ion[static_cast<std::size_t>(i)] = s[ion_of[i - 1]] / w;
  g.mol[kWater] = s[0] / w;
  g.mol[kAmmonia] = s[3] / w;
  g.mol[kCo2] = s[8] / w;
  g.mol[kH2s] = s[5] / w;
  g.neu[1] = s[12] / w;
  g.neu[2] = s[13] / w;
}

void EQSET(const REAL* tp, REAL ph0, REAL xnh3) {
  GpswState& g = g_gpsw;
  const Vec<const REAL> t(tp, kMol);
  const REAL w0 = t(1) + t(2) + t(3) + t(4);
  g.kap = g.kth;
  g.kap[1] *= w0;
  g.kap[5] /= w0;
  g.kap[6] /= w0;
  g.kap[7] /= w0;
  const REAL e = t(2) - t(3) - t(4);
  const REAL acid = t(3) + t(4);
  REAL oh = 0.0;
  if (e >= 0.0) {
    oh = e * g.kap[2] * t(1) / acid;
  } else {
    const REAL phi = 1.0 - t(2) / acid;
    if (t(3) >= t(4)) {
      const REAL f = phi * t(3);
      oh = (t(3) - f) / (f * g.kap[5]);
    } else {
      const REAL f = phi * t(4);
      oh = (t(4) - f) * t(1) / (f * g.kap[3]);
    }
  }
  REAL h = g.kth[1] * t(1) / oh;
  REAL ph = -0.434294 * std::log(kWaterPerKg * h * w0 / t(1));
  bool replaced = true;
  if (ph0 > 0.0)
    ph = ph0;
  else if (!(ph >= kPhLow))  // also an estimate that is not a number
    ph = kPhLow;
  else if (ph > kPhHigh)
    ph = kPhHigh;
  else
    replaced = false;
  if (replaced) {
    h = std::exp(-2.30259 * ph) * t(1) / (kWaterPerKg * w0);
    oh = g.kth[1] * t(1) / h;
  }
  g.ph_start = ph;
  const REAL eps = 1e-6 * xnh3;
  g.ion.fill(0.0);
  g.neu.fill(0.0);
  g.ion[kIonH] = h * w0;
  g.ion[kIonOh] = oh;
  g.ion[kIonNh4] = t(2) - eps;
  g.ion[kIonHs] = 0.99 * t(4);
  g.ion[kIonHco3] = 0.99 * t(3);
  g.mol[kWater] = t(1);
  g.mol[kAmmonia] = eps;
  g.mol[kCo2] = 0.01 * t(3);
  g.mol[kH2s] = 0.01 * t(4);
}

void PITZX(INTEGER nmol, INTEGER nion, INTEGER nneu, REAL t, const REAL* zp, REAL* lmp, REAL* lip,
           REAL* lnp, REAL vw, REAL mw, const REAL* molp, const REAL* ionp, const REAL* neup) {
  const Vec<const REAL> z(zp, nion), mol(molp, nmol), ion(ionp, nion), neu(neup, nneu);
  const Vec<REAL> lm(lmp, nmol), li(lip, nion), ln(lnp, nneu);
  REAL a = 0.0, bsum = 0.0, mtot = 0.0;
  for (int j = 1; j <= nion; ++j) {
    a += z(j) * z(j) * ion(j);
    mtot += ion(j);
  }
  for (int i = 1; i <= nmol; ++i) bsum += mol(i);
  for (int k = 1; k <= nneu; ++k) bsum += neu(k);
  mtot += bsum;
  REAL x = a / (a + bsum);
  if (!(x > 0.0)) x = 0.0;
  const REAL rho = mw / vw;
  const REAL aa = 0.2944 + 0.01712 * (std::exp(0.00635 * t) - 1.0);
  const REAL d = 4.45 * std::pow(aa, 0.66667) / std::pow(rho, 0.33333);
  const REAL e = 2.3672 * std::pow(aa * rho, 0.33333);
  const REAL h = 2.603 * e * std::sqrt(x);
  const REAL f = std::exp(-h);
  for (int j = 1; j <= nion; ++j) li(j) = (z(j) * z(j) * d / 2.603) * ((1.0 - 0.5 * (1.0 - x) * h) * f - 1.0);
  const REAL l0 = 0.5 * e * d * std::pow(x, 1.5) * f;
  for (int i = 1; i <= nmol; ++i) lm(i) = l0;
  for (int k = 1; k <= nneu; ++k) ln(k) = l0;
  if (nmol >= kAmmonia) {
    const REAL dp = 0.006 * t - 1.1;
    const REAL w = (2.593 - 1469.0 / t) / dp;
    const REAL s = mtot + (dp - 1.0) * mol(kAmmonia);
    const REAL z1 = mol(kWater) / s, z2 = dp * mol(kAmmonia) / s;
    lm(kWater) = l0 + w * z2 * (1.0 - z1);
    lm(kAmmonia) = l0 + w * dp * z1 * (1.0 - z2) - w * dp;
  }
}

void GAMMAS(INTEGER nmol, INTEGER nion, INTEGER nneu, REAL t, const REAL* z, REAL vw, REAL mw) {
  GpswState& g = g_gpsw;
  PITZX(nmol, nion, nneu, t, z, g.lng_mol.data() + 1, g.lng_ion.data() + 1, g.lng_neu.data() + 1,
        vw, mw, g.mol.data() + 1, g.ion.data() + 1, g.neu.data() + 1);
  for (int i = 1; i <= nmol; ++i) g.g_mol[static_cast<std::size_t>(i)] = std::exp(g.lng_mol[static_cast<std::size_t>(i)]);
  for (int j = 1; j <= nion; ++j) g.g_ion[static_cast<std::size_t>(j)] = std::exp(g.lng_ion[static_cast<std::size_t>(j)]);
  for (int k = 1; k <= nneu; ++k) g.g_neu[static_cast<std::size_t>(k)] = std::exp(g.lng_neu[static_cast<std::size_t>(k)]);
}

void GIBBS(REAL& g1, REAL& g2, INTEGER n, const REAL* rdata, REAL t) {
  const GpswState& g = g_gpsw;
  const int nm = static_cast<int>(n);
  const auto coh = dvec(rdata, kVCoh, nm), z = dvec(rdata, kVIonZ, nm);
  const auto sig = dvec(rdata, kVIonSig, nm), r = dvec(rdata, kVIonR, nm);
  const auto ucoh = dvec(rdata, kVNeuCoh, nm);
  REAL num = 0.0, mol_v = 0.0, ion_v = 0.0;
  for (int i = 1; i <= nm; ++i) {
    num += g.mol[static_cast<std::size_t>(i)] * coh(i);
    mol_v += g.mol[static_cast<std::size_t>(i)] * g.vl[static_cast<std::size_t>(i)];
  }
  for (int k = 1; k <= kNeu; ++k) {
    num += g.neu[static_cast<std::size_t>(k)] * ucoh(k);
    mol_v += g.neu[static_cast<std::size_t>(k)] * g.vn[static_cast<std::size_t>(k)];
  }
  for (int j = 1; j <= kIons; ++j) {
    const REAL zm = std::fabs(z(j)) * g.ion[static_cast<std::size_t>(j)];
    num += zm * sig(j);
    ion_v += zm * r(j);
  }
  const REAL gm = num / (mol_v + (1.0 - 0.0002 * (kT0 - t)) * ion_v);
  g1 = coh(kWater) / g.vl[kWater] - gm;
  const REAL xw = g.mol[kWater], xa = nm >= kAmmonia ? g.mol[kAmmonia] : 0.0;
  const REAL ua = nm >= kAmmonia ? coh(kAmmonia) : 0.0, va = nm >= kAmmonia ? g.vl[kAmmonia] : 0.0;
  g2 = (xw * coh(kWater) + xa * ua) / (xw * g.vl[kWater] + xa * va) - gm;
}

void CHMKX(INTEGER n, const REAL* rdata, REAL t) {
  GpswState& g = g_gpsw;
  auto gi = [&](int j) { return g.g_ion[static_cast<std::size_t>(j)]; };
  auto gm = [&](int i) { return n >= i ? g.g_mol[static_cast<std::size_t>(i)] : 1.0; };
  const REAL gn1 = g.g_neu[1], gn2 = g.g_neu[2];
  const REAL h2o = gm(kWater), nh3 = gm(kAmmonia), co2 = gm(kCo2), h2s = gm(kH2s);
  const REAL oh = gi(kIonOh);
  std::array<REAL, 10> r{};
  r[1] = gi(kIonH) * oh / h2o;
  r[2] = gi(kIonNh4) * oh / (h2o * nh3);
  r[3] = gi(kIonHs) * h2o / (h2s * oh);
  r[4] = h2o * h2o * gi(kIonS) / (h2s * oh * oh);
  r[5] = gi(kIonHco3) / (co2 * oh);
  r[6] = gi(kIonCo3) * h2o / (co2 * oh * oh);
  r[7] = gi(kIonCarb) * h2o / (nh3 * co2 * oh);
  r[8] = gn1 * oh / (gi(kIonCarb) * h2o);
  r[9] = gn2 * oh / (gi(kIonCarb) * nh3);
  for (int j = 1; j <= kReact; ++j) g.kap[static_cast<std::size_t>(j)] = g.kth[static_cast<std::size_t>(j)] / r[static_cast<std::size_t>(j)];
  REAL g1 = 0.0, g2 = 0.0;
  GIBBS(g1, g2, n, rdata, t);
  REAL sum = 0.0;
  for (int j = 1; j <= kIons; ++j) sum += g.ion[static_cast<std::size_t>(j)];
  for (int i = 1; i <= n; ++i) sum += g.mol[static_cast<std::size_t>(i)];
  for (int k = 1; k <= kNeu; ++k) sum += g.neu[static_cast<std::size_t>(k)];
  if (g1 > -0.25) g.kap[3] *= std::exp(-0.2 - g1 / (0.478 * g1 + 1.384));
  g.kap[1] *= sum;
  g.kap[6] /= sum;
  const REAL tt = (t - 323.0) / 100.0;
  g.kap[5] = (g.kap[5] / sum) * std::exp(0.1 - 1.673 * tt * tt * tt * tt);
  g.kap[7] = (g.kap[7] / sum) * std::exp(-g1 - 0.4);
}

void EQPH(INTEGER n, const REAL* tot, REAL t, REAL* rdata, REAL ph0, INTEGER restart) {
  GpswState& g = g_gpsw;
  const int nm = static_cast<int>(n);
  if (std::fabs(t - g.t_const) >= kConstMove) {
    CHMKA(kReact, t, dvec(rdata, kVRowA, nm).p, dvec(rdata, kVRowB, nm).p, dvec(rdata, kVRowG, nm).p,
          dvec(rdata, kVRowV, nm).p, dvec(rdata, kVRowS, nm).p, g.lnk.data() + 1, g.kth.data() + 1);
  }
  g.t_const = t;
  if (restart != 1) EQSET(tot, ph0, nm >= kAmmonia ? tot[kAmmonia - 1] : 0.0);
  const REAL* z = dvec(rdata, kVIonZ, nm).p;
  const REAL mw = dvec(rdata, kVMw, nm)(kWater);
  g.outer = 0;
  for (;;) {
    SWSOLV(tot, g.kap.data() + 1);
    if (++g.outer > g.outer_limit) {
      msg_int(1, g.outer);
      ERRQST(kMsgOuter, "EQPH");
    }
    const std::array<REAL, 10> prev = g.kap;
    GAMMAS(n, kIons, kNeu, t, z, g.vl[kWater], mw);
    CHMKX(n, rdata, t);
    bool done = true;
    for (int j = 1; j <= kReact && done; ++j) {
      const REAL p = prev[static_cast<std::size_t>(j)], c = g.kap[static_cast<std::size_t>(j)];
      done = std::fabs(p) < kTinyConst ? std::fabs(c - p) <= kTinyConst : std::fabs(c - p) <= kOuterTol * std::fabs(p);
    }
    if (done) break;
  }
}

void FTCOM(INTEGER n, REAL* rdata, REAL t) {
  GpswState& g = g_gpsw;
  const int nm = static_cast<int>(n);
  // Water vapour pressure by substitution (mmHg, then atm).
  REAL p = 0.0;
  for (int it = 1; it <= 25; ++it) {
    const REAL pn = std::exp(lim(55.336 - 6869.5 / t - 5.115 * std::log(t) + 1.05 * p / (t * t), kExpLim));
    const bool conv = std::fabs(p / pn - 1.0) <= 1e-4;
    p = pn;
    if (conv) break;
  }
  g.pw = p / 760.0;
  const REAL* rd = rdata;
  const auto tc = dvec(rd, kVTc, nm), pc = dvec(rd, kVPc, nm), vol = dvec(rd, kVVol, nm);
  const auto om = dvec(rd, kVOmega, nm), b0 = dvec(rd, kVBeta0, nm), b1 = dvec(rd, kVBeta1, nm);
  const auto eps = dvec(rd, kVEps, nm), vref = dvec(rd, kVVref, nm), coh = dvec(rd, kVCoh, nm);
  const auto mu = dvec(rd, kVMu, nm), la = dvec(rd, kVLambda, nm), nu = dvec(rd, kVNu, nm);
  const auto vnref = dvec(rd, kVNeuVref, nm), ncoh = dvec(rd, kVNeuCoh, nm);
  const Mat<const REAL> k0(dvec(rd, kVK0, nm).p, nm, nm), k1(dvec(rd, kVK1, nm).p, nm, nm);
  const Vec<REAL> f0 = dvec(rdata, kVF0, nm);
  // Beyond the critical point of water tau is held at 0.
  const REAL tau = std::max(647.3 / t - 1.0, 0.0);
  std::array<REAL, 5> fr{};
  for (int i = 1; i <= nm; ++i)
    fr[static_cast<std::size_t>(i)] = g.pw * std::exp(lim(std::pow(tau, nu(i)) * (la(i) / t + mu(i)), kExpLim));
  const Mat<REAL> bij(g.bij.data(), kMol, kMol);
  for (int i = 1; i <= nm; ++i)
    for (int j = 1; j <= nm; ++j) {
      const REAL kij = k1(i, j) * (473.0 / t - 1.0) + k0(i, j);
      const REAL pi = well(b0, b1, eps, tc, i, kij, t), pj = well(b0, b1, eps, tc, j, kij, t);
      bij(i, j) = 0.5 * (pi * vol(j) / vol(i) + pj * vol(i) / vol(j));
    }
  for (int i = 1; i <= nm; ++i) {
    const REAL psic = b1(i) * (std::exp(eps(i)) - 1.0) + b0(i);
    g.kappa[static_cast<std::size_t>(i)] = 1.1 * om(i) * om(i) * (om(i) - 1.0 - psic / vol(i));
    g.dvir[static_cast<std::size_t>(i)] = kRvol * tc(i) / pc(i);
  }
  const REAL tw = 1.0 - t / 647.3;
  const REAL v1 = 57.79 * std::exp(-1.3093 * std::pow(2.2 * tw / (1.152 * (1.0 - tw) + 2.2 * tw), 0.2857));
  g.vl[kWater] = v1;
  for (int i = 2; i <= nm; ++i) g.vl[static_cast<std::size_t>(i)] = vref(i) * std::pow(v1 / vref(1), 1.81);
  for (int i = 1; i <= nm; ++i) g.uv[static_cast<std::size_t>(i)] = coh(i) / g.vl[static_cast<std::size_t>(i)];
  for (int k = 1; k <= kNeu; ++k) {
    g.vn[static_cast<std::size_t>(k)] = vnref(k) * std::pow(v1 / vref(1), 0.84);
    g.uvn[static_cast<std::size_t>(k)] = ncoh(k) / g.vn[static_cast<std::size_t>(k)];
  }
  // Saturated water vapour: each species' reference fugacity at infinite
  // dilution in it.
  std::array<REAL, kMol> y{};
  y[0] = 1.0;
  FYPHI(n, g.pw, t, y.data());
  for (int i = 1; i <= nm; ++i) {
    const auto u = static_cast<std::size_t>(i);
    f0(i) = fr[u] * g.phi[u] / g.poy[u];
  }
  if (nm >= kAmmonia) f0(kAmmonia) = std::exp(9.167 - 1268.0 / t - 443050.0 / (t * t));
  for (int i = 1; i <= nm; ++i) g.f0[static_cast<std::size_t>(i)] = f0(i);
}

void FYPHI(INTEGER n, REAL pin, REAL t, const REAL* yp) {
  GpswState& g = g_gpsw;
  const int nm = static_cast<int>(n);
  const Vec<const REAL> y(yp, nm);
  const Mat<const REAL> bij(g.bij.data(), kMol, kMol);
  REAL bm = 0.0, sk = 0.0, sd = 0.0;
  for (int i = 1; i <= nm; ++i) {
    REAL by = 0.0;
    for (int j = 1; j <= nm; ++j) by += bij(i, j) * y(j);
    g.by[static_cast<std::size_t>(i)] = by;
    bm += y(i) * by;
    sk += y(i) * g.kappa[static_cast<std::size_t>(i)];
    sd += y(i) * g.dvir[static_cast<std::size_t>(i)];
  }
  const REAL cm = sk * sd * sd;
  for (int i = 1; i <= nm; ++i)
    g.dterm[static_cast<std::size_t>(i)] =
        2.0 * g.dvir[static_cast<std::size_t>(i)] * sk * sd + g.kappa[static_cast<std::size_t>(i)] * sd * sd;
  const REAL rt = kRvol * t;
  REAL p = pin, rho = 0.0, z = 1.0;
  for (int restart = 0; restart <= 50; ++restart) {
    // The isotherm's zero-slope volume bounds the vapour; it only exists
    // (as a positive volume) when B_m < 0.
    if (bm * bm >= 3.0 * cm) {
      const REAL v0 = -bm + std::sqrt(bm * bm - 3.0 * cm);
      if (v0 > 0.0) {
        const REAL z0 = 1.0 + bm / v0 + (v0 > 1e15 ? 0.0 : cm / (v0 * v0));
        p = std::min(p, 0.99 * rt * z0 / v0);
      }
    }
    rho = p / rt;
    bool low_z = false;
    for (int it = 1; it <= 20; ++it) {
      z = 1.0 + bm * rho + cm * rho * rho;
      if (z < 0.27) {
        low_z = true;
        break;
      }
      const REAL pc = rt * rho * z;
      if (std::fabs(p / pc - 1.0) <= 1e-5) break;
      rho += (p - pc) / (rt * (1.0 + 2.0 * bm * rho + 3.0 * cm * rho * rho));
    }
    if (!low_z) break;
    p *= 0.9;
  }
  z = 1.0 + bm * rho + cm * rho * rho;
  g.p_work = p;
  g.v = 1.0 / rho;
  g.z = z;
  for (int i = 1; i <= nm; ++i) {
    const auto u = static_cast<std::size_t>(i);
    const REAL li = 2.0 * g.by[u] / g.v + (g.v > 1e15 ? 0.0 : 1.5 * g.dterm[u] / (g.v * g.v));
    if (li >= 10.0) continue;
    const REAL f = i == kWater || i == kAmmonia ? 1.0 : 1.5;
    g.phi[u] = std::exp(lim(li, kExpLim)) / z;
    g.poy[u] = std::exp(f * pin * g.vl[u] / rt);
  }
}

void TLGPSW(INTEGER n, REAL* rdata, REAL ps, REAL t, const REAL* xp, const REAL* yp, REAL ph0,
            REAL* kpp, REAL* dkp, INTEGER dreq) {
  GpswState& g = g_gpsw;
  const int nm = static_cast<int>(n);
  const Vec<const REAL> x(xp, nm);
  const Vec<REAL> kp(kpp, nm), dk(dkp, nm);
  std::array<REAL, kMol> tot{};
  for (int i = 1; i <= nm; ++i) tot[static_cast<std::size_t>(i - 1)] = x(i);
  const int passes = dreq >= 2 ? 2 : 1;
  for (int pass = 1; pass <= passes; ++pass) {
    const REAL tp = pass == 1 ? t : t + 0.1;
    FTCOM(n, rdata, tp);
    EQPH(n, tot.data(), tp, rdata, ph0, pass == 2 ? 1 : 0);
    REAL g1 = 0.0, g2 = 0.0;
    GIBBS(g1, g2, n, rdata, tp);
    g.g1 = g1;
    g.g2 = g2;
    const REAL f = std::exp(0.39 * g2 - 0.131 * g2 * g2);
    FYPHI(n, ps, tp, yp);
    for (int i = 1; i <= nm; ++i) {
      const auto u = static_cast<std::size_t>(i);
      REAL k = 1.0;
      if (IDDIFF(x(i), 0.0) != 0) {
        k = g.f0[u] * g.g_mol[u] * g.poy[u] * g.mol[u] / (g.phi[u] * ps * x(i));
        if (i == kAmmonia) k *= f;
      }
      if (pass == 1)
        kp(i) = k;
      else
        dk(i) = IDDIFF(x(i), 0.0) == 0 ? 0.0 : (k - kp(i)) * 10.0;
      if (pass == 2) g.kp2[u] = k;
    }
  }
}

}  // namespace tvx
