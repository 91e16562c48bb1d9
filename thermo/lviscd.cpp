#include "thermo/lviscd.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/entblk.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/tlvlmx.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/lsurfd.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/sxprop.hpp"
#include "thermo/thhook.hpp"
#include "thermo/tlrack.hpp"
#include "thermo/trapex.hpp"
#include "thermo/trcomp.hpp"
#include "thermo/utrans.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr REAL kAtm = 101.325;
constexpr REAL kPsiPerAtm = 14.696;
constexpr REAL kNoCorrection = 10000.0;  // cP: viscosities from here on get no pressure correction
constexpr REAL kStdWater = kWaterStdDensity;
constexpr REAL kInversion = 0.72;  // default water fraction of the inversion
constexpr INTEGER kEosMethod = 124;
constexpr INTEGER kRefineryViscosity = 8;  // the refinery set's kinematic viscosity data

REAL log10_(REAL v) { return std::log10(v); }

// Pressure correction of a liquid viscosity mu (cP): Tr, the Riedel factor,
// Pc (kPa) and the pressure excess over the reduced vapour pressure in psia
// (dp = p - ps); applied when dp passes the test.
REAL pressure_factor(REAL mu, REAL dp) { return std::pow(10.0, (0.0239 + 0.01638 * std::pow(mu, 0.278)) * dp / 1000.0); }

REAL vapour_pressure_psia(REAL tr, REAL pc, REAL alphac) {
  const REAL psi = 36.0 / tr - 35.0 - std::pow(tr, 6) + 42.0 * std::log(tr);
  const REAL x = std::min(30.0, (0.118 * psi - 7.0 * log10_(tr)) + (0.0364 * psi - log10_(tr)) * (alphac - 7.0));
  return kPsiPerAtm * (pc / kAtm) / std::pow(10.0, x);
}

// V(t) of the boiling-point gravity of VISL02.
REAL gravity_shape(REAL t, REAL w) {
  return (1.0 - (0.29607 - (0.09045 + 0.04842 * t) * t) * w) *
         ((((1.11422 * t - 2.02512) * t + 1.51941) * t - 0.33953) * t + 0.33593);
}

// Pseudo-critical averages of x over the vapour count.
struct Pseudo {
  REAL sx = 0, mw = 0, tc = 0, tbr = 0, w = 0, sg = 0, zc = 0, vc = 0, mwsg = 0;
  REAL pc() const { return vc > 0 ? kGasConstant * tc * zc / vc : 1.0; }
};
Pseudo pseudo(const REAL* x) {
  const INTEGER nv = tr_nv();
  const Vec<const REAL> xv(x, nv);
  Pseudo c;
  for (INTEGER i = 1; i <= nv; ++i) {
    if (xv(i) == 0.0) continue;
    const REAL tc = tr_tc(i), mw = tr_mw(i);
    c.sx += xv(i);
    c.mw += xv(i) * mw;
    c.tc += xv(i) * tc;
    c.tbr += xv(i) * tr_tb(i) / tc;
    c.w += xv(i) * tr_omega(i);
    c.sg += xv(i) * tr_sg(i);
    c.zc += xv(i) * tr_zc(i);
    c.vc += xv(i) * tr_vc(i);
    c.mwsg += xv(i) * mw / tr_sg(i);
  }
  return c;
}

// The built-in Woelflin tables: water volume fractions and the emulsion to
// oil viscosity ratios of selectors 0, 1 and 2.
constexpr int kWoelflinPoints = 10;
constexpr REAL kWoelflinPhi[kWoelflinPoints] = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.55, 0.6, 0.65, 0.72};
constexpr REAL kWoelflinRatio[3][kWoelflinPoints] = {
    {1.0, 1.1, 2.0, 2.95, 4.1, 6.9, 8.5, 11.4, 16.0, 26.5},
    {1.0, 1.1, 2.05, 3.0, 4.35, 8.1, 11.0, 14.9, 22.0, 46.5},
    {1.0, 1.15, 2.1, 3.2, 5.1, 10.3, 15.5, 24.0, 45.5, 99.0}};

}  // namespace

REAL riedel_alpha(REAL pc, REAL tbr) { return 0.9076 * (1.0 + std::log(pc / kAtm) * tbr / (1.0 - tbr)); }

REAL VISL02(REAL mw, REAL tc, REAL pc, REAL t, REAL w, REAL tb, REAL rho, REAL p, REAL alphac) {
  const REAL xi = std::pow(tc, 1.0 / 6.0) / (std::sqrt(mw) * std::pow(pc / kAtm, 2.0 / 3.0));
  const REAL tr = std::min(t / tc, 1.0);
  const REAL sg = rho / kStdWater;
  REAL mu;
  if (tr > 0.98) {
    mu = (-1.665 * tr * tr + 3.26335 * tr - 1.59755) / xi;
  } else if (tr > 0.76) {
    mu = ((0.015174 - 0.02135 * tr + 0.0075 * tr * tr) + w * (0.042552 - 0.07674 * tr + 0.034 * tr * tr)) / xi;
  } else if (t > tb) {
    const REAL t76 = 0.76 * tc, mu76 = (0.00328 + 0.003868 * w) / xi, mub = 0.275 * std::sqrt(sg);
    const REAL b = std::log(mub / mu76) * t76 * tb / (t76 - tb);
    mu = mub * std::exp(b * (1.0 / t - 1.0 / tb));
  } else {
    const REAL tr60 = 288.706 / tc;
    const REAL sgb = tr60 > 0.8 ? 0.5828 : sg * gravity_shape(tr60, w) / gravity_shape(tb / tc, w);
    const REAL e = std::min(40.0, tb * (tc - t) / (t * (tc - tb)));
    mu = 0.1236 * std::sqrt(sgb) * std::exp(e / 1.25);
  }
  if (mu <= kNoCorrection) {
    const REAL dp = 14.6959 * p / kAtm - vapour_pressure_psia(tr, pc, alphac);
    if (dp > 0) mu *= pressure_factor(mu, dp);
  }
  return mu / 1000.0;
}

REAL VISL01(REAL t, REAL p, const REAL* x, INTEGER& /*ierr*/) {
  const Pseudo c = pseudo(x);
  REAL rho = kStdWater * c.sg, mw = c.mw, pc = c.pc(), tc = c.tc, tbr = c.tbr, w = c.w;
  REAL tb = tc * tbr;
  if (!(c.sx > 0)) {
    rho = 1000.0;
    mw = 30.0;
    pc = 2000.0;
    tc = 500.0;
    tb = 400.0;
    w = 0.5;
    tbr = 0.7;
  }
  return VISL02(mw, tc, pc, t, w, tb, rho, p, riedel_alpha(pc, tbr));
}

void PETVIS(INTEGER iopt, REAL tb, REAL sg, REAL t, REAL tc, REAL p, REAL pc, REAL alphac, REAL rho,
            REAL& mu, REAL& nu100, REAL& nu210) {
  const REAL tbr = std::max(1.8 * tb, 201.0);  // degrees Rankine
  const REAL tra = 1.8 * t;
  if (iopt == 4) {
    const REAL a = 0.466728 - 0.000191017 * tbr - 7.79681e-8 * tbr * tbr +
                   2.84376e-11 * tbr * tbr * tbr - 95.9468 / std::pow(tbr / 100.0, 13);
    const REAL sg0 = 0.843593 - 0.128624 * a - 3.36159 * a * a * a - 13749.5 * std::pow(a, 12);
    const REAL dsg = sg - sg0;
    const REAL n210 = std::exp(4.73227 - 27.0975 * a + 49.4491 * a * a - 50.4706 * std::pow(a, 4)) - 1.5;
    const REAL n100 = std::exp(0.801621 + 1.37179 * std::log(n210));
    const REAL s = std::sqrt(tbr), q = std::fabs(1.99873 - 56.7394 / s);
    const REAL f1 = (1.33932 * q - 21.1141 * dsg / s) * dsg, f2 = (q - 21.1141 * dsg / s) * dsg;
    const REAL c = 450.0 / tbr;
    auto shift = [c](REAL f, REAL n0) {
      const REAL r = (1.0 + 2.0 * f) / (1.0 - 2.0 * f);
      return std::exp(std::min(30.0, r * r * std::log(std::max(n0 + c, 1e-4)))) - c;
    };
    nu100 = shift(f1, n100);
    nu210 = shift(f2, n210);
  } else {
    const REAL k = std::cbrt(tbr) / sg, api = 141.5 / sg - 131.5, l = std::log(tbr);
    const REAL t3 = tbr * tbr * tbr, t6 = t3 * t3, cb = std::cbrt(tbr);
    struct Line {
      REAL ln100, ln210, api;
    };
    const Line k11 = {600.044 - 28308.8 / tbr + 0.0959137 * tbr - 95.2342 * l - 1.00534e-8 * t3 + 1.62141e-18 * t6,
                      -400.015 + 16873.7 / tbr - 0.0616262 * tbr + 63.489 * l + 6.36527e-9 * t3 + 1.19435e-19 * t6,
                      1556.5 / cb - 131.5};
    const Line second =
        k < 11.0
            ? Line{-234.362 + 7831.91 / tbr - 0.04301 * tbr + 38.3044 * l + 5.55144e-9 * t3 + 8.41988e-19 * t6,
                   -258.131 + 11124.9 / tbr - 0.0356499 * tbr + 40.4918 * l + 2.81192e-9 * t3 + 4.68001e-19 * t6,
                   1415.0 / cb - 131.5}
            : Line{-509.138 + 22615.7 / tbr - 0.0763095 * tbr + 80.4388 * l + 8.19108e-9 * t3 + 2.44956e-19 * t6,
                   -243.268 + 11787.9 / tbr - 0.0283454 * tbr + 37.3558 * l + 1.62873e-9 * t3 + 4.06341e-19 * t6,
                   1698.0 / cb - 131.5};
    const REAL f = (api - k11.api) / (second.api - k11.api);
    nu100 = std::exp(std::min(30.0, k11.ln100 + f * (second.ln100 - k11.ln100)));
    nu210 = std::exp(std::min(30.0, k11.ln210 + f * (second.ln210 - k11.ln210)));
  }
  // Walther: ln ln Z linear in ln T between 100 and 210 F.
  auto walther_z = [](REAL nu) {
    const REAL z = nu + 0.7 + std::exp(std::max(-30.0, -1.47 - 1.84 * nu - 0.51 * nu * nu));
    return z > 1.0 ? z : 1.0001;
  };
  const REAL a1 = std::log(std::log(walther_z(nu100))), a2 = std::log(std::log(walther_z(nu210)));
  const REAL slope = (a2 - a1) / 0.179437729, icpt = a1 - 6.327347325 * slope;
  const REAL z = std::exp(std::exp(std::min(3.0, slope * std::log(tra) + icpt)));
  const REAL w = z - 0.7;
  const REAL nu = w - std::exp(std::clamp(-0.7487 - 3.295 * w + 0.6119 * w * w - 0.3193 * w * w * w, -30.0, 30.0));
  mu = 0.001 * rho * nu;
  if (mu < kNoCorrection) {
    const REAL dp = kPsiPerAtm * p / kAtm - vapour_pressure_psia(std::min(t / tc, 0.99), pc, alphac);
    if (dp >= 0) mu *= pressure_factor(mu, dp);
  }
}

REAL VISL03(REAL t, REAL p, const REAL* x, INTEGER isel, INTEGER& ierr) {
  const Pseudo c = pseudo(x);
  const REAL sg = c.mwsg > 0 ? c.mw / c.mwsg : 1.0;
  const REAL pc = c.pc();
  REAL rhol = 0, sdry = 0;
  INTEGER e = 0;
  APIDEN(t, p, x, tr_nv(), rhol, sdry, g_head.water, e);
  if (e != 0 || !(rhol > 0)) {
    ierr = kTrFailed;
    return 0.0;
  }
  REAL mu = 0, n100 = 0, n210 = 0;
  PETVIS(isel == 1 ? 5 : 4, c.tc * c.tbr, sg, t, c.tc, p, pc, riedel_alpha(pc, c.tbr), c.mw * rhol, mu,
         n100, n210);
  return mu / 1000.0;
}

REAL VISL04(REAL t, REAL p, const REAL* x, INTEGER nc, INTEGER& ierr) {
  constexpr REAL kSquareMetresPerCst = 1e-6;
  REAL nu = kUndefReal, rhol = 0.0;
  INTEGER e = 0;
  if (g_refinery.kinematic_viscosity == nullptr || !g_refinery.kinematic_viscosity(x, nc, t, nu) ||
      !(nu > 0.0)) {
    ierr = kTrFailed;
    return 0.0;
  }
  RLCALC(nc, t, p, x, rhol, e);
  if (e != 0 || !(rhol > 0.0)) {
    ierr = kTrFailed;
    return 0.0;
  }
  REAL mw = 0, avg = 0, sumx = 0, sum = 0;
  SXPROP(sxk::kMw, 1, nc, 0, x, mw, avg, sumx, sum);
  return nu * kSquareMetresPerCst * rhol * avg;
}

namespace {
// The water viscosity fit (cP) and its slope inside its range.
void water_fit(REAL t, REAL& mu, REAL& dmu) {
  mu = std::exp(std::clamp(568.699 / (t - 140.174) - 3.7123 - 1.34715e-5 * t, -60.0, 60.0));
  dmu = mu * (-568.699 / ((t - 140.174) * (t - 140.174)) - 1.34715e-5);
}
}  // namespace

void ELECLV(const REAL* /*x*/, INTEGER /*n*/, REAL t, REAL /*p*/, REAL& mu, REAL& dmu) {
  constexpr REAL kLow = 223.15, kHigh = 621.436;
  if (t >= kLow && t <= kHigh) {
    water_fit(t, mu, dmu);
  } else {
    // From the nearer bound, with the fit's own value and slope there, so
    // that value and slope are continuous.
    const REAL tb = t > kHigh ? kHigh : kLow;
    REAL mub = 0, dmub = 0;
    water_fit(tb, mub, dmub);
    mu = mub > 0 ? std::exp(std::clamp(std::log(mub) - (tb / mub) * (tb / t - 1.0) * dmub, -60.0, 60.0)) : 0.0;
    dmu = dmub;
  }
  mu *= 0.001;
  dmu *= 0.001;
  if (mu < 1e-10) {
    mu = 1e-10;
    dmu = 0.0;
  }
}

REAL FNLAGR(const REAL* xa, const REAL* ya, REAL x, INTEGER m, INTEGER& n) {
  const bool descending = n < 0;
  if (descending) n = -n;
  if (n < 2) return ya[0];
  if (n == 2) m = 1;
  m = std::clamp<INTEGER>(m, 1, n - 1);
  const Vec<const REAL> xv(xa, n), yv(ya, n);
  INTEGER k = n;
  for (INTEGER j = m + 1; j <= n; ++j)
    if (descending ? xv(j) < x : xv(j) > x) {
      k = j;
      break;
    }
  for (INTEGER j = k - m; j <= k; ++j)
    if (IRDIFF(x, xv(j)) == 0) return yv(j);
  REAL sum = 0;
  for (INTEGER j = k - m; j <= k; ++j) {
    REAL l = 1.0;
    for (INTEGER i = k - m; i <= k; ++i)
      if (i != j) l *= (x - xv(i)) / (xv(j) - xv(i));
    sum += l * yv(j);
  }
  return sum;
}

void VWOLF2(INTEGER n, const REAL* xa, const REAL* ya, REAL phi, REAL inv, REAL& factor,
            INTEGER& cont, INTEGER& ierr) {
  const REAL inversion = is_undef(inv) ? kInversion : inv;
  if (phi <= inversion) {
    INTEGER points = n;
    factor = FNLAGR(xa, ya, phi, 1, points);
  } else {
    factor = 1.0;
    cont = 1;
  }
  if (!(factor > 0)) ierr = kTrFailed;
}

void VWOLF1(REAL phi, REAL inv, REAL& factor, INTEGER isel, INTEGER& cont, INTEGER& ierr) {
  VWOLF2(kWoelflinPoints, kWoelflinPhi, kWoelflinRatio[std::clamp<INTEGER>(isel, 0, 2)], phi, inv,
         factor, cont, ierr);
}

namespace {

// Library path: pure viscosities of the liquid count, petroleum estimates
// by VISL02, cube-root mixing.
REAL library_viscosity(REAL t, REAL p, const REAL* x) {
  const INTEGER nl = tr_nl();
  trw_reserve(nl);
  const Vec<REAL> mu(g_trw.pure.data(), nl);
  const INTEGER set = ICORRS(trq::kLiqVisc);
  INTEGER found = 0;
  XPSET(trq::kLiqVisc, set, 0, found);
  if (found == 0) {
    for (INTEGER i = 1; i <= nl; ++i) mu(i) = 0.0;
  } else {
    XPCALC(trq::kLiqVisc, set, nl, 0, 0, 0, t, p, mu.p, nullptr);
  }
  for (INTEGER i = 1; i <= nl; ++i)
    if (tr_pseudo(i) && !(mu(i) > 0)) {
      const REAL tc = tr_tc(i), pc = tr_pc(i), tb = tr_tb(i);
      mu(i) = VISL02(tr_mw(i), tc, pc, t, tr_omega(i), tb, 1000.0 * tr_sg(i), p, riedel_alpha(pc, tb / tc));
    }
  REAL v = 0;
  TLVLMX(x, mu.p, nl, v);
  return v;
}

// Method 124: Lohrenz-Bray-Clark at the liquid density, on the critical
// constants of the slot-12 cubic block.
void eos_viscosity(REAL t, REAL p, const REAL* x, REAL& mu, INTEGER& ierr) {
  const INTEGER nv = tr_nv(), nl = tr_nl();
  REAL rhol = kUndefReal;
  INTEGER e = 0;
  RLCALC(nl, t, p, x, rhol, e);
  VLSET();
  if (nl != nv) {
    ierr = kTrNoMethod;
    return;
  }
  EosTransportData d;
  if (e != 0 || !(rhol > 0) || !eos_transport_data(nv, d)) {
    ierr = kTrFailed;
    return;
  }
  TLLBC(nv, d.tc, d.pc, d.vc, molar_masses(nv), rhol, x, t, mu, ierr);
}

// Emulsion factor of code (147..152) for the liquid z with water iwat.
void emulsion(INTEGER code, const REAL* z, INTEGER iwat, REAL& factor, INTEGER& cont, INTEGER& ierr) {
  const INTEGER isel = (code == 147 || code == 150) ? 2 : (code == 148 || code == 151) ? 1 : 0;
  VLSET();
  cont = 0;
  const INTEGER nl = tr_nl();
  if (iwat < 1 || iwat > g_co.nc1()) {
    factor = 1.0;
    return;
  }
  const Vec<const REAL> zv(z, std::max(nl, iwat));
  REAL vol = 0;
  for (INTEGER i = 1; i <= nl; ++i)
    if (zv(i) != 0.0) vol += zv(i) * tr_mw(i) / tr_sg(i);
  const REAL phi = vol > 0 ? zv(iwat) * tr_mw(iwat) / tr_sg(iwat) / vol : 0.0;
  factor = 0.0;
  const ThMethodBlock& m = g_thm;
  const INTEGER n = m.isec_len >= 1 ? cm_geti(m.isec_pos + 1) : 0;
  const REAL* r = m.rsec_len >= 1 ? cm_rptr(m.rsec_pos + 1) : nullptr;
  const REAL inv = r != nullptr ? r[0] : kUndefReal;
  if (n > 0 && r != nullptr && m.rsec_len >= 2 * n + 1)
    VWOLF2(n, r + 1 + n, r + 1, phi, inv, factor, cont, ierr);
  else
    VWOLF1(phi, inv, factor, isel, cont, ierr);
}

}  // namespace

void LVISCD(REAL t, REAL p, const REAL* x, const REAL* z, REAL& factor, INTEGER& cont, REAL& mu,
            INTEGER code, INTEGER iwat, INTEGER& ierr) {
  mu = 0.0;
  ierr = 0;
  switch (code) {
    case 1: case 150: case 151: case 152:
      mu = library_viscosity(t, p, x);
      break;
    case 2: case 147: case 148: case 149:
      mu = VISL01(t, p, x, ierr);
      break;
    case 3: case 4:
      mu = VISL03(t, p, x, code == 3 ? 1 : 2, ierr);
      break;
    case 5: {
      REAL d = 0;
      ELECLV(x, tr_nl(), t, p, mu, d);
      break;
    }
    case kEosMethod:
      eos_viscosity(t, p, x, mu, ierr);
      break;
    case 6: case 7:
      corresponding_states(x, t, p, kCsLiquid, kCsViscosity, tr_nl(), mu, ierr);
      break;
    case 901: case 902: case 903: case 904: case 905:
      UTRANS(code, th::kSlotVisL, utr::kViscosity, 2, tr_nl(), x, t, p, mu, ierr);
      return;
    case kRefineryViscosity:
      mu = VISL04(t, p, x, tr_nl(), ierr);
      break;
    default:
      ierr = kTrNoMethod;
      return;
  }
  if (emulsion_code(code)) emulsion(code, z, iwat, factor, cont, ierr);
}

}  // namespace tvx
