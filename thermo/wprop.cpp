// Water and steam properties (wprop.hpp): WPROP with its simple and
// steam-table routes, the Antoine vapour pressure and its inverse, the
// water-content chart, and the water states of the property services.
#include "thermo/wprop.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/spline.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/thhook.hpp"
#include "thermo/svcscope.hpp"
#include "thermo/thstat.hpp"

namespace tvx {

WpropStatus g_wprop;

// Method code of a slot of the current method set (0 when no set is current).
INTEGER thermo_slot_code(INTEGER slot) {
  if (!g_ths.loaded() || slot < 1 || slot > th::kSlots) return 0;
  return cm_geti(th_iword(th::kSecCode, slot));
}

INTEGER gcl_company_flash() { return g_gcl.w(gcl::kFlashOption); }
INTEGER thermo_water_word() { return 0; }

namespace {

constexpr REAL kPsiaPerKpa = 0.14503801;
constexpr REAL kPsiaPerAtm = 14.6959;
constexpr REAL kKjKgPerBtuLb = 2.2046218 / 0.94781339;
constexpr REAL kMw = 18.015;
constexpr REAL kFt3LbPerCm3G = 0.016018461;
constexpr REAL kLbFt3PerGCm3 = 62.43;
constexpr REAL kCalToKj = 4.186814917227536;
// Heat capacity of the liquid below the ice point (kJ/(kmol K)): 1.01
// Btu/(lb F), the liquid's at the ice point.
constexpr REAL kColdCp = 1.01 * 1.8 * kKjKgPerBtuLb * kMw;
constexpr INTEGER kCodeFive = 5;           // enthalpy method code whose water enthalpy is shifted
constexpr REAL kCodeFiveShift = 287575.8;  // by this much
// Saturation cap of the simple route at and above the critical temperature:
// the critical pressure, ln(3206 psia) = 8.072, as the logarithm of kPa
// like the Antoine rows it continues.
const REAL kLnPcritKpa = 8.072 - std::log(kPsiaPerKpa);
// Water's critical temperature (F) in the steam tables the simple
// correlations were fitted to (374.11 C, 647.26 K, beside the 3206-psia
// critical pressure above): the saturated liquid ends there, so its fits
// are capped at it and the vapour pressure is held at the critical one.
constexpr REAL kCritTF = 705.4;
// Liquid at or above this temperature (F, compared by IRDIFF) takes the
// simple route's fixed values of the liquid at the critical point: the cut
// the water routines were given, 0.04 F above kCritTF, whose offset has no
// recorded reason.
constexpr REAL kCritLiquidTF = 705.44;
// The ice point (K): below it liquid water is supercooled and steam is
// over ice or the supercooled liquid.
constexpr REAL kIceT = 273.15;

// Lowest temperature of the subcooled liquid branch (K): down to here the
// function's liquid extrapolated below the ice point keeps the density
// within 0.1 % and the heat capacity within 3 % of measured supercooled
// water (Hare and Sorensen, J. Chem. Phys. 87 (1987) 4840: 0.99815 g/cm3
// at 263.15 K; Angell, Oguni and Sichina, J. Phys. Chem. 86 (1982) 998:
// 4.27 kJ/(kg K) at 263.15 K); below it the heat capacity falls away.
constexpr REAL kSubcooledT = 265.0;

inline REAL clip60(REAL x) { return std::clamp(x, -60.0, 60.0); }

// Antoine rows of the vapour pressure: ln Psat (kPa) = A + B / (T + D), T in K.
struct AntoineRow {
  REAL a, b, d;
};
constexpr AntoineRow kAntoine[3] = {
    {16.33631, -3853.646, -44.48833}, {17.13859, -4631.192, 0.0}, {17.25691, -4700.607, 0.0}};

const AntoineRow& row_by_tf(REAL tf) { return kAntoine[tf <= 467.01 ? 0 : tf <= 596.23 ? 1 : 2]; }
const AntoineRow& row_by_p(REAL pkpa) {
  return kAntoine[pkpa <= 3438.79 ? 0 : pkpa <= 10339.75 ? 1 : 2];
}

// Saturation temperature (K) from L = ln(water pressure, kPa). The row is
// chosen by the total pressure ptot (kPa), as stored results rely on; with
// no other gas present this is the inverse of the vapour pressure.
REAL sat_temp(REAL lp, REAL ptot) {
  if (lp >= 10.003) return 647.26;
  if (lp < -8.47) return 199.81;
  const AntoineRow& r = row_by_p(ptot);
  return r.b / (lp - r.a) - r.d;
}

// Water-content chart: ln W (lb per million standard cubic feet) on the
// three isotherms, cubics in x = ln(P psia), and their 1/TR abscissas.
constexpr REAL kInv0F = 0.002175474;
constexpr REAL kInv80F = 0.001852984;
constexpr REAL kInv240F = 0.001429245;
constexpr REAL kScfFactor = 47471.6;  // lb of water per million scf at a mole fraction of 1
struct Isotherms {
  REAL l0, l80, l240;
};
Isotherms isotherms(REAL x) {
  const REAL x2 = x * x, x3 = x2 * x;
  return {6.6977 - 0.71414 * x - 0.079906 * x2 + 0.00830939 * x3,
          9.6637 - 0.70826 * x - 0.080418 * x2 + 0.007807 * x3,
          14.1924 - 0.99853 * x - 0.032457 * x2 + 0.004437 * x3};
}
REAL chart_pt(REAL pkpa) { return pkpa * 14.6959 / 101.325; }

// Temperature (K) at which gas at total pressure p (kPa) saturated with
// water holds the water partial pressure exp(lp) (kPa) by the chart: the
// inverse of WNGPSA in temperature.
REAL gas_dew_temp(REAL lp, REAL p) {
  if (lp >= 10.003) return 647.26;
  if (lp < -8.47) return 199.81;
  const Isotherms iso = isotherms(std::log(chart_pt(p)));
  const REAL target = std::clamp(lp + std::log(kScfFactor / p), -70.0, 70.0);
  REAL s;  // 1/TR
  if (target <= iso.l80) {
    const REAL dl = iso.l0 - iso.l80;
    if (!(dl < 0.0)) return 199.81;
    s = kInv80F + (target - iso.l80) * (kInv0F - kInv80F) / dl;
  } else {
    const REAL dl = iso.l240 - iso.l80;
    if (!(dl > 0.0)) return 647.26;
    s = kInv80F + (target - iso.l80) * (kInv240F - kInv80F) / dl;
  }
  if (s <= 0.0) return 647.26;
  return std::clamp(1.0 / (1.8 * s), 199.81, 647.26);
}

// Saturated liquid enthalpy (Btu/lb) at TF.
REAL hsat_liquid(REAL tf) {
  const REAL tfc = std::min(tf, kCritTF);
  if (tf <= 240.0) {
    const REAL y = 0.0183486 * tfc - 2.58716;
    return 108.888 + 54.4383 * y + 0.106426 * y * y + 0.043689 * y * y * y -
           0.00423157 * y * y * y * y;
  }
  if (tf < 350.0) {
    const REAL t = tf - 235.0;
    const REAL t4 = t * t * t * t;
    return 203.2813 + 1.0122 * t + 3.542125e-10 * t4 + 1.152499e-19 * t4 * t4;
  }
  const REAL y = 0.00842105 * tfc - 3.93684;
  const REAL y2 = y * y, y3 = y2 * y;
  return 452.033 + 141.145 * y + 0.133368 * y2 - 6.11097 * y3 + 4.25998 * y2 * y2 +
         2.90809 * y3 * y2;
}

// Saturated liquid volume (cm3/g) at T (K).
REAL vsat_liquid(REAL t) {
  const REAL tt = std::max(374.11 - (t - 273.15), 0.0);
  const REAL c = std::pow(tt, 0.333333);
  return (3.1975 - 0.3151548 * c - 0.001203374 * tt + 7.48908e-13 * tt * tt * tt * tt) /
         (1.0 + 0.1342489 * c - 0.003946263 * tt);
}

// Coefficients of the virial steam equation at tau = 1/T with E = exp(186211.262 tau^2).
struct Virial {
  REAL b0, g1, g2, g3;
};
Virial virial(REAL tau, REAL e) {
  const REAL t2 = tau * tau;
  return {1.89 - 2641.62 * tau * e, 82.546 * tau - 162460.0 * t2, 0.21828 - 126970.0 * t2,
          0.0003635 - 6.768e-5 * 0.001 * std::pow(1e6 * t2, 12)};
}

// Steam of the simple route at T (K) and p (atm): enthalpy (Btu/lb), tau,
// and the residual enthalpy bp = d(tau G)/d(tau) and residual Gibbs energy
// gp = integral of (v - RT/p) dp of the virial equation (atm cm3/g), each
// with the same higher terms.
struct SimpleSteam {
  REAL hv, bp, gp, tau;
};
SimpleSteam simple_steam(REAL t, REAL p) {
  const REAL tau = 1.0 / std::max(t, 45.0);
  const REAL t2 = tau * tau;
  const REAL e = std::exp(clip60(186211.262 * t2));
  const Virial v = virial(tau, e);
  const REAL y = tau * v.b0 * p;
  const REAL d0 = v.b0 - 2641.62 * tau * e * (1.0 + 2.0 * 186211.262 * t2);
  const REAL g1p = 82.546 - 2.0 * 162460.0 * tau;
  const REAL g2p = -2.0 * 126970.0 * tau;
  const REAL g3p = -24.0 * 6.768e-5 * 0.001 * 1e72 * std::pow(tau, 23);
  const REAL y3 = y * y * y;
  const REAL y12 = y3 * y3 * y3 * y3;
  const bool k1 = y > 1e-20;
  const bool k2 = y3 > 1e-15;
  const bool k3 = k2 && y12 > 1e-20;
  const REAL a1 = k1 ? (g1p * tau * v.b0 + 2.0 * v.g1 * d0) * y : 0.0;
  const REAL a2 = k2 ? (g2p * tau * v.b0 + 4.0 * v.g2 * d0) * y3 : 0.0;
  const REAL a3 = k3 ? -(g3p * tau * v.b0 + 13.0 * v.g3 * d0) * y12 : 0.0;
  const REAL bp = (a1 / 2.0 + a2 / 4.0 + a3 / 13.0 + d0) * p;
  const REAL gp = v.b0 * p *
                  (1.0 + (k1 ? v.g1 * y / 2.0 : 0.0) + (k2 ? v.g2 * y3 / 4.0 : 0.0) -
                   (k3 ? v.g3 * y12 / 13.0 : 0.0));
  const REAL h0 = 2502.36 + (t - 273.16) * (1.472 + 0.00075566 * (t + 273.16) / 2.0) +
                  47.8365 * std::log(t / 273.16);
  return {(bp + 9.8722 * h0) * 0.04354005, bp, gp, tau};
}

// Liquid pressure correction of the simple route (Btu/lb): a surface in
// x = 0.00121212 Pt - 2.24242 and y = 0.00594001 TF - 2.19008, stored by
// rows of the power of y, each row by the power of x.
constexpr REAL kPcorr[25] = {
    2.46539,   1.16853,  -0.038683, 0.0105441,  0.00971641,  //
    -2.90171,  -0.90133, 0.271326,  -0.0114272, -0.0423059,  //
    -2.13362,  0.17873,  0.912962,  -0.114262,  -0.154591,   //
    -1.09785,  0.55839,  0.76726,   -0.124451,  -0.128599,   //
    -0.187333, 0.204658, 0.193786,  -0.0362644, -0.0320327};
REAL liquid_pcorr(REAL pt, REAL tf) {
  REAL dh;
  SURFIT(1, 0.00121212, 0.00594001, -2.24242, -2.19008, pt, tf, kPcorr, 5, 5, dh);
  return dh;
}

// Slope (Btu/(lb F)) of hsat_liquid at TF, piece by piece.
REAL hsat_liquid_slope(REAL tf) {
  if (tf <= 240.0) {
    const REAL y = 0.0183486 * tf - 2.58716;
    return 0.0183486 * (54.4383 + y * (2.0 * 0.106426 + y * (3.0 * 0.043689 - y * 4.0 * 0.00423157)));
  }
  if (tf < 350.0) {
    const REAL t = tf - 235.0;
    const REAL t3 = t * t * t;
    return 1.0122 + 4.0 * 3.542125e-10 * t3 + 8.0 * 1.152499e-19 * t3 * t3 * t;
  }
  if (tf > kCritTF) return 0.0;  // held at its critical value
  const REAL y = 0.00842105 * tf - 3.93684;
  return 0.00842105 *
         (141.145 + y * (2.0 * 0.133368 + y * (-3.0 * 6.11097 + y * (4.0 * 4.25998 + y * 5.0 * 2.90809))));
}

// The pressure correction's slope in TF at pt (psia) is a quartic in
// y = 0.00594001 TF - 2.19008: its coefficients of dh/dy by the power of y.
struct PcorrSlope {
  REAL c[4];
  REAL at(REAL tf) const {
    const REAL y = 0.00594001 * tf - 2.19008;
    return 0.00594001 * (c[0] + y * (c[1] + y * (c[2] + y * c[3])));
  }
};
PcorrSlope pcorr_slope(REAL pt) {
  const REAL x = 0.00121212 * pt - 2.24242;
  PcorrSlope d{};
  for (int j = 1; j < 5; ++j) {
    REAL row = 0.0;
    for (int i = 4; i >= 0; --i) row = row * x + kPcorr[i + 5 * j];
    d.c[j - 1] = j * row;
  }
  return d;
}

// Liquid entropy of the simple route (Btu/(lb R)) at TF >= 32 and pt (psia):
// the integral of dh/T of the route's own liquid enthalpy along the
// isobar from the ice point, where the liquid takes the steam tables'
// reference entropy 0 (their triple-point liquid; the pressure moves it
// there by -v (dv/dT) dp, under 0.03 kJ/(kmol K) up to 20 MPa). The
// enthalpy's pieces (hsat_liquid's at 240 and 350 F, the pressure
// correction's end at 400 F) are integrated apart, each by 8-point
// Gauss-Legendre: polynomials over T, exact to rounding. A step of the
// enthalpy where the correction ends is not a heat capacity and adds none.
REAL simple_liquid_entropy(REAL tf, REAL pt) {
  static constexpr REAL kX[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                 0.9602898564975363};
  static constexpr REAL kW[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                 0.1012285362903763};
  const bool corrected = pt >= 200.0;
  const PcorrSlope pc = corrected ? pcorr_slope(pt) : PcorrSlope{};
  static constexpr REAL kBreaks[] = {32.0, 240.0, 350.0, 400.0, kCritTF};
  const REAL top = std::min(tf, kCritTF);
  REAL s = 0.0;
  for (int k = 0; k + 1 < 5 && kBreaks[k] < top; ++k) {
    const REAL a = kBreaks[k], b = std::min(kBreaks[k + 1], top);
    const REAL mid = 0.5 * (a + b), half = 0.5 * (b - a);
    const bool with_pc = corrected && b <= 400.0;
    REAL sum = 0.0;
    for (int g = 0; g < 4; ++g) {
      for (const REAL f : {mid - half * kX[g], mid + half * kX[g]}) {
        REAL slope = hsat_liquid_slope(f);
        if (with_pc) slope += pc.at(f);
        sum += kW[g] * slope / (f + 459.67);
      }
    }
    s += half * sum;
  }
  return s;
}

// Working quantities of one request.
struct Work {
  REAL tf, tr, pt, pw, patm;
  bool steam;
};

// Vapour pressure (kind 4).
void vapour_pressure(const Work& w, REAL t, REAL p, INTEGER igwsw, REAL& waterp, REAL& dwpdt) {
  const REAL floor = w.tf > kCritTF ? 1.1 * p : 0.0;
  if (w.tf < -300.0) {
    waterp = std::exp(-60.0);
    dwpdt = 0.0;
  } else {
    const AntoineRow& r = row_by_tf(w.tf);
    const REAL u = r.a + r.b / (t + r.d);
    dwpdt = -r.b / ((t + r.d) * (t + r.d));
    waterp = std::max(std::exp(clip60(u)), floor);
  }
  if (igwsw > 0) WNGPSA(t, p, waterp);
  dwpdt *= waterp;
}

// Simple route of the enthalpy and the entropy (kinds 2 and 3).
void simple_route(INTEGER iprop, Work w, REAL& waterp, REAL& dwpdt) {
  if (!w.steam && iprop == kWpEntropy) {
    waterp = simple_liquid_entropy(w.tf, w.pt) * 1.8 * kKjKgPerBtuLb * kMw;
    return;
  }
  if (w.steam) {
    REAL u;
    if (w.tf < -300.0) {
      u = -60.0;
    } else if (w.tf >= kCritTF) {
      u = kLnPcritKpa;
    } else {
      const AntoineRow& r = row_by_tf(w.tf);
      u = r.a + r.b / (w.tr / 1.8 + r.d);
    }
    const REAL psat = std::exp(clip60(u));
    w.pw = std::min(w.pw, kPsiaPerKpa * psat);
    w.patm = w.pw / kPsiaPerAtm;
  }
  const int passes = iprop == kWpEnthalpy ? 2 : 1;
  REAL h[2] = {0.0, 0.0};
  REAL hl = 0.0;
  SimpleSteam sv{0.0, 0.0, 0.0, 0.0};
  REAL tk = 0.0;
  for (int k = 0; k < passes; ++k) {
    const REAL tf = w.tf + 2.0 * k;
    tk = (w.tr + 2.0 * k) / 1.8;
    if (!w.steam) {
      hl = hsat_liquid(tf);
      if (tf <= 400.0 && w.pt >= 200.0) hl += liquid_pcorr(w.pt, tf);
    }
    if (w.steam) sv = simple_steam(tk, w.patm);
    h[k] = w.steam ? sv.hv : hl;
  }
  if (iprop == kWpEnthalpy) {
    waterp = h[0] * kKjKgPerBtuLb * kMw;
    dwpdt = (h[1] - h[0]) * 1.8 * kMw * 0.5 * kKjKgPerBtuLb;
    return;
  }
  // Steam: ideal-gas entropy less R ln p plus the residual entropy
  // (h - g) / T of the same virial equation that gives the enthalpy.
  const REAL sv_kj = (9.8722 * (1.472 * std::log(tk) + 0.00075566 * tk - 47.8365 * sv.tau - 1.48847) -
                      4.55504 * std::log(w.patm) + sv.tau * (sv.bp - sv.gp)) *
                     kCalToKj * 0.024189;
  waterp = kMw * sv_kj;
}

// Density (g/cm3) of steam or liquid at tp (K) whose pressure matches the
// water pressure: the starting density and, when search is set, at most 10
// secant steps on the pressure. unconverged is set when the steps end
// without meeting the tolerance.
REAL density(const Work& w, REAL tp, REAL tcall, REAL tol, bool search, bool& unconverged) {
  REAL rho;
  if (w.steam) {
    if (w.tf <= 32.0) return 4.8467e-06;
    REAL v;
    KEEN1(tp, w.patm, v);
    if (v <= 0.0) v = 0.02;
    rho = 1.0 / (kLbFt3PerGCm3 * v);
  } else {
    if (w.tf < 32.0) return 0.99975;
    rho = 1.0 / (kLbFt3PerGCm3 * kFt3LbPerCm3G * vsat_liquid(tcall));
  }
  if (!search) return rho;
  REAL ra = 0.0, pa = 0.0, rb = 0.0, pb = 0.0;
  for (int k = 1; k <= 10; ++k) {
    REAL pk;
    KEENAN(tp, rho, pk, 1);
    if (std::fabs(w.pw - pk) / w.pw <= tol) return rho;
    if (k == 1) {
      ra = rho;
      pa = pk;
      rho *= 1.05;
      continue;
    }
    if (k >= 3) {
      ra = rb;
      pa = pb;
    }
    rb = rho;
    pb = pk;
    if (std::fabs(pa - pb) <= 1e-10) {
      unconverged = true;  // flat pressure: the secant cannot move
      return rho;
    }
    REAL delta = (rb - ra) * (w.pw - pb) / (pb - pa);
    delta = std::clamp(delta, -0.1, 0.1);
    rho = rb + delta;
    if (rho <= 0.0) rho = rb / 2.0;
    if (k >= 4 && std::fabs(rho - rb) < 1e-4) return rho;
  }
  unconverged = true;
  return rho;
}

void trace_line(INTEGER iout, Str head, REAL v1, REAL v2, REAL v3, REAL v4, REAL v5) {
  FLine line;
  line.A(head).PE(15, 6, v1).PE(15, 6, v2).PE(15, 6, v3).PE(15, 6, v4).PE(15, 6, v5);
  funit_write(iout, line.str());
}

// Steam-table route (kind 1 always; kinds 2 and 3 unless the route is simple).
void steam_table_route(INTEGER iprop, const Work& w, REAL t, bool search, INTEGER iprint,
                       INTEGER iout, REAL& waterp, REAL& dwpdt, bool& unconverged) {
  const REAL tol = w.pt > 400.0 ? 0.001 : w.pt > 100.0 ? 0.005 : 0.01;
  REAL tp = psi_temperature(t);  // the enthalpy's second point 1 F above the first
  REAL rho = density(w, tp, t, tol, search, unconverged);
  const bool crit_liquid = !w.steam && IRDIFF(w.tf, kCritLiquidTF) >= 0;
  if (iprop == kWpVolume) {
    waterp = 0.018015 / rho;
    return;
  }
  if (iprop == kWpEntropy) {
    REAL s;
    if (crit_liquid) {
      s = 1.058;
    } else if (w.steam && w.tf <= 32.0) {
      s = 2.187 - 0.0035 * (w.tf - 32.0);
    } else {
      KEENAN(tp, rho, s, 3);
    }
    waterp = s * 1.8 * kKjKgPerBtuLb * kMw;
    return;
  }
  REAL h, d;
  if (crit_liquid) {
    h = 902.5;
    d = 20.6;
  } else if (w.steam && w.tf <= 32.0) {
    h = 1075.4 + 0.4 * (w.tf - 32.0);
    d = 7.208;
  } else {
    REAL h1, h2;
    KEENAN(tp, rho, h1, 2);
    tp += 0.55556;
    rho = density(w, tp, t, tol, search, unconverged);
    KEENAN(tp, rho, h2, 2);
    d = (h2 - h1) * kMw;
    h = h1;
    if (iprint > 2) {
      trace_line(iout, "(1240)     TDEGK,         H2OMW,         WATERP,           H1,         DWPDTG",
                 tp, kMw, h2, h1, d);
    }
  }
  waterp = h * kKjKgPerBtuLb * kMw;
  dwpdt = d * 1.8 * kKjKgPerBtuLb;
  if (iprint > 2) {
    trace_line(iout, "(1250)      TFAC,         WTFAC,         HSFAC,        WATERP,         DWPDT",
               1.8, 2.2046218, 0.94781339, waterp, dwpdt);
  }
}

// Working quantities of a request at t (K), p and pdry (kPa).
Work work_of(INTEGER iprop, REAL t, REAL p, REAL pdry, bool steam) {
  Work w;
  w.steam = steam;
  w.tf = 1.8 * t - 459.67;
  w.tr = 1.8 * t;
  w.pt = kPsiaPerKpa * p;
  w.pw = std::max(steam || iprop >= kWpSatTemp ? kPsiaPerKpa * (p - pdry) : w.pt, 1e-10);
  w.patm = w.pw / kPsiaPerAtm;
  return w;
}

// Volume, enthalpy or entropy (kinds 1 to 3) by the method's route: the
// steam tables, or the simple correlations for wmeth 0 and for liquid
// above the critical temperature.
void water_route(INTEGER iprop, INTEGER wmeth, const Work& w, REAL t, INTEGER iprint, INTEGER iout,
                 REAL& waterp, REAL& dwpdt) {
  INTEGER route = wmeth;
  if (!w.steam && (IRDIFF(w.tf, kCritLiquidTF) == 1 || w.tf < 32.0)) route = 0;
  if (iprop == kWpVolume || route != 0) {
    bool unconverged = false;
    steam_table_route(iprop, w, t, route != 0, iprint, iout, waterp, dwpdt, unconverged);
    if (unconverged) g_wprop.search = kWpSearchUnconverged;
  } else {
    simple_route(iprop, w, waterp, dwpdt);
  }
}

}  // namespace

void WPROP(INTEGER iprop, INTEGER wmeth, REAL t, REAL p, REAL& waterp, REAL& dwpdt, INTEGER phase,
           INTEGER igwsw, INTEGER iprint, INTEGER iout, REAL pdry) {
  HotCall stat(kStatWprop);
  waterp = 0.0;
  dwpdt = 0.0;
  g_wprop.search = 0;
  g_wprop.company = 0;
  const bool steam = phase == kWpSteam;

  bool served = false;
  const PhaseServiceBlock& svc = g_phsvc;
  if (svc.opt.water && wmeth != 2 && wmeth != 3 && iprop >= kWpVolume &&
      iprop <= kWpEntropy) {
    // The property services' water: one state of the Helmholtz function.
    // Below the ice point the steam of a phase that is mostly water is
    // judged as water alone: no dilute solute there.
    const bool alone = svc.opt.water_alone || (steam && svc.opt.mostly_water && t < kIceT);
    WaterState ws;
    const REAL pw = steam ? std::max(p - pdry, 1e-10) : p;
    water_state(t, pw, phase, alone, ws);
    if (!ws.exists && svc.opt.one_fluid) water_one_fluid(t, pw, ws);
    if (ws.exists) {
      served = true;
      waterp = iprop == kWpVolume ? ws.v : iprop == kWpEnthalpy ? ws.h : ws.s;
      if (iprop == kWpEnthalpy) dwpdt = ws.cp;
    } else {
      g_phsvc.water_missing = 1;
    }
  }
  if (served) {
  } else if (wmeth == 2 || wmeth == 3) {
    SPCWAT(iprop, t, steam ? p - pdry : p, waterp, dwpdt, phase, wmeth);
    if (is_undef(waterp)) g_wprop.company = kWpCompanyNoValue;
  } else {
    const Work w = work_of(iprop, t, p, pdry, steam);
    if (iprop == kWpVapPress) {
      vapour_pressure(w, t, p, igwsw, waterp, dwpdt);
    } else if (iprop >= kWpSatTemp) {
      const REAL lp = std::log(w.pw / kPsiaPerKpa);
      waterp = igwsw == 0 ? sat_temp(lp, p) : gas_dew_temp(lp, p);
    } else if (!steam && iprop != kWpVolume && w.tf < 32.0) {
      // Liquid below the ice point: the liquid continued from its
      // ice-point state at the pressure, at the constant heat capacity
      // 1.01 Btu/(lb F), so that the entropy is the integral of dh/T of
      // the enthalpy and both are continuous through the ice point.
      const REAL ice = 491.67 / 1.8;
      Work at = work_of(iprop, ice, p, pdry, false);
      at.tf = 32.0;
      at.tr = 491.67;
      water_route(iprop, wmeth, at, ice, iprint, iout, waterp, dwpdt);
      if (iprop == kWpEnthalpy) {
        waterp += kColdCp * (t - ice);
        dwpdt = kColdCp;
      } else {
        waterp += kColdCp * std::log(t / ice);
      }
    } else {
      water_route(iprop, wmeth, w, t, iprint, iout, waterp, dwpdt);
    }
  }

  if (iprop == kWpEnthalpy && !is_undef(waterp) && ((g_thm.hl.code == kCodeFive && !steam) ||
                               (g_thm.hv.code == kCodeFive && steam))) {
    waterp -= kCodeFiveShift;
  }
  if (iprint > 1) {
    FLine line;
    line.A("WPROP-IPROP=").I(3, iprop).A(" T=").PE(13, 5, t).A(" P=").PE(13, 5, p);
    line.A(" WATERP=").PE(13, 5, waterp).A(" DWPDT=").PE(13, 5, dwpdt);
    funit_write(iout, line.str());
  }
}

void KEEN1(REAL t, REAL p, REAL& v) {
  const REAL tau = 1.0 / t;
  const REAL e = std::exp(186211.262 * tau * tau);
  const Virial c = virial(tau, e);
  const REAL y = tau * c.b0 * p;
  const REAL y3 = y * y * y;
  v = (4.55504 * t / p + c.b0 * (1.0 + c.g1 * y + c.g2 * y3 - c.g3 * y3 * y3 * y3 * y3)) *
      kFt3LbPerCm3G;
}

void KEENAN(REAL t, REAL& rho, REAL& result, INTEGER option) {
  // The difference quotients are taken about the temperature PSI evaluates
  // at (a tau of exactly 2.5 moves), else the quotient at 400 K spans the
  // move and gives an enthalpy off by the heat of vaporisation.
  t = psi_temperature(t);
  const REAL tau = 1000.0 / t;
  const REAL t2 = 1000.0 / (tau + tau / 1e6);
  const REAL psi0 = PSI(t, rho);
  REAL r = rho;
  if (option == 3) {
    result = -(PSI(t2, r) - psi0) * 0.2388458 / (t2 - t);
    return;
  }
  REAL r1 = rho + rho / 1e6;
  const REAL pm = (PSI(t, r1) - psi0) * rho * 1e6;  // MPa
  if (option == 1) {
    result = pm * 145.0372564;
    return;
  }
  const REAL u = (PSI(t2, r) * 1.000001 - psi0) * 1e6;
  result = (pm / rho + u) * 0.429922;
}

namespace {

// Coefficients A(i, j), i = 1..10 (rows), j = 1..7 (columns).
constexpr REAL kPsiA[10][7] = {
    {29.492937, -5.198586, 6.8335354, -0.1564104, -6.3972405, -3.9661401, -0.69048554},
    {-132.13917, 7.7779182, -26.149751, -0.72546108, 26.409282, 15.453061, 2.7407416},
    {274.64632, -33.301902, 65.326396, -9.2734289, -47.740374, -29.14247, -5.102807},
    {-360.93828, -16.254622, -26.181978, 4.312584, 56.32313, 29.568796, 3.9636085},
    {342.18431, -177.31074, 0.0, 0.0, 0.0, 0.0, 0.0},
    {-244.50042, 127.48742, 0.0, 0.0, 0.0, 0.0, 0.0},
    {155.18535, 137.46153, 0.0, 0.0, 0.0, 0.0, 0.0},
    {5.9728487, 155.97836, 0.0, 0.0, 0.0, 0.0, 0.0},
    {-410.30848, 337.3118, -137.46618, 6.7874983, 136.87317, 79.84797, 13.041253},
    {-416.0586, -209.88866, -733.96848, 10.401717, 645.8188, 399.1757, 71.531353}};
constexpr REAL kPsiC[8] = {1857.065, 3229.12, -419.465, 36.6649, -20.5516, 4.85233, 46.0, -1011.249};

}  // namespace

REAL psi_temperature(REAL t) { return 1000.0 / t == 2.5 ? 1000.0 / 2.50001 : t; }

REAL PSI(REAL t, REAL& rho) {
  t = psi_temperature(t);
  const REAL tau = 1000.0 / t;
  if (rho == 1.0) rho = 1.00001;
  constexpr REAL tauc = 1.544912;
  const REAL ex = std::exp(-4.8 * rho);
  REAL q = 0.0;
  REAL tp = 1.0;  // (tau - 2.5)^(j-2) for j >= 2
  for (int j = 0; j < 7; ++j) {
    const REAL dr = rho - (j == 0 ? 0.634 : 1.0);
    REAL sum = kPsiA[0][j], rp = 1.0;
    for (int i = 1; i < 8; ++i) {
      rp *= dr;
      sum += kPsiA[i][j] * rp;
    }
    sum += ex * (kPsiA[8][j] + kPsiA[9][j] * rho);
    if (j == 0) {
      q += sum;  // (tau - tauc)^(-1) times the leading (tau - tauc)
    } else {
      q += (tau - tauc) * tp * sum;
      tp *= tau - 2.5;
    }
  }
  REAL psi0 = kPsiC[0], ti = 1.0;
  for (int i = 1; i < 6; ++i) {
    ti *= tau;
    psi0 += kPsiC[i] / ti;
  }
  psi0 += (kPsiC[6] + kPsiC[7] / tau) * std::log(t);
  return psi0 + 0.46151 * t * (std::log(rho) + rho * q);
}

void WNGPSA(REAL t, REAL p, REAL& result) {
  const Isotherms iso = isotherms(std::log(chart_pt(p)));
  const REAL tr = 1.8 * t;
  const REAL tf = tr - 459.67;
  const REAL s = 1.0 / tr;
  REAL lw;
  if (tf == 80.0) {
    lw = iso.l80;
  } else if (tf < 80.0) {
    lw = iso.l80 + (iso.l0 - iso.l80) * (s - kInv80F) / (kInv0F - kInv80F);
  } else {
    lw = iso.l80 + (iso.l240 - iso.l80) * (s - kInv80F) / (kInv240F - kInv80F);
  }
  lw = std::clamp(lw, -70.0, 70.0);
  result = std::exp(lw) * p / kScfFactor;
}

namespace {

// Coefficients of PSI's Q as sums over j of T_j(tau) S_j(rho): the
// derivatives of Q by rho and tau up to the second, for one state.
struct QTerms {
  REAL q, qr, qrr, qt, qtt, qrt;
};
QTerms q_terms(REAL tau, REAL rho) {
  constexpr REAL tauc = 1.544912;
  const REAL ex = std::exp(-4.8 * rho);
  const REAL u = tau - 2.5, a = tau - tauc;
  QTerms o{0, 0, 0, 0, 0, 0};
  REAL up[8];  // u^k
  up[0] = 1.0;
  for (int k = 1; k < 8; ++k) up[k] = up[k - 1] * u;
  for (int j = 0; j < 7; ++j) {
    const REAL dr = rho - (j == 0 ? 0.634 : 1.0);
    // S_j and its first two rho derivatives.
    REAL s = kPsiA[0][j], s1 = 0, s2 = 0, rp = 1.0;  // rp = dr^(i-1)
    REAL rm1 = 0.0, rm2 = 0.0;                        // dr^(i-2), dr^(i-3)
    for (int i = 1; i < 8; ++i) {
      rm2 = rm1;
      rm1 = rp;
      rp *= dr;
      s += kPsiA[i][j] * rp;
      s1 += i * kPsiA[i][j] * rm1;
      if (i >= 2) s2 += i * (i - 1) * kPsiA[i][j] * rm2;
    }
    const REAL e9 = kPsiA[8][j], e10 = kPsiA[9][j];
    s += ex * (e9 + e10 * rho);
    s1 += ex * (e10 - 4.8 * (e9 + e10 * rho));
    s2 += ex * (23.04 * (e9 + e10 * rho) - 9.6 * e10);
    // T_j = 1 for j = 1, else (tau - tauc)(tau - 2.5)^(j-2), and its tau
    // derivatives.
    REAL tj = 1.0, tj1 = 0.0, tj2 = 0.0;
    if (j > 0) {
      const int n = j - 1;  // power of u
      tj = a * up[n];
      tj1 = up[n] + (n >= 1 ? a * n * up[n - 1] : 0.0);
      tj2 = (n >= 1 ? 2.0 * n * up[n - 1] : 0.0) + (n >= 2 ? a * n * (n - 1) * up[n - 2] : 0.0);
    }
    o.q += tj * s;
    o.qr += tj * s1;
    o.qrr += tj * s2;
    o.qt += tj1 * s;
    o.qtt += tj2 * s;
    o.qrt += tj1 * s1;
  }
  return o;
}

constexpr REAL kPsiR = 0.46151;  // J/(g K), PSI's gas constant
constexpr REAL kCritT = 647.096, kTopT = 1573.15;  // K
constexpr REAL kTopP = 1.0e5;                                     // kPa

// Pressure (MPa) and its density derivative at t (K), rho (g/cm3).
struct PressurePoint {
  REAL p, dp;
};
PressurePoint psi_pressure(REAL t, REAL rho) {
  const QTerms q = q_terms(1000.0 / t, rho);
  const REAL prho = kPsiR * t * (1.0 / rho + q.q + rho * q.qr);
  const REAL prr = kPsiR * t * (-1.0 / (rho * rho) + 2.0 * q.qr + rho * q.qrr);
  return {rho * rho * prho, 2.0 * rho * prho + rho * rho * prr};
}

// The function's own critical point: above kLoopT the pressure rises with
// density everywhere; below it the isotherm has a loop (and, below about
// 580 K, a second one inside the two-phase region, whose rising middle
// piece is no state of water). Found from the function itself: 647.245 K,
// 0.3168 g/cm3, 22.078 MPa.
constexpr REAL kLoopT = 647.245;
constexpr REAL kLiquidMax = 1.25;  // g/cm3, above any liquid of the range

// Whether the branch of phase at t (K) reaches density rho: marching from
// the dilute side up to rho (steam) or from above the saturated liquid
// down to it (liquid), the first density at which the pressure does not
// rise with density, where the branch ends short of rho; 0 when the
// pressure rises at every point of the march. The steps are narrower than
// the falling piece of the isotherm past each branch's end but in the last
// 0.05 K under kLoopT, where a root either side serves.
REAL turn_before(REAL t, REAL rho, bool steam) {
  constexpr REAL kStep = 0.01;  // g/cm3
  if (steam) {
    for (REAL r = 0.001; r < rho; r = std::min(2.0 * r, r + kStep))
      if (!(psi_pressure(t, r).dp > 0)) return r;
    return 0.0;
  }
  REAL r = std::min(kLiquidMax, 1.0 / vsat_liquid(t) + 0.05);
  if (!(psi_pressure(t, r).dp > 0)) r = kLiquidMax;
  for (; r > rho; r -= r > 0.5 ? 5 * kStep : kStep)
    if (!(psi_pressure(t, r).dp > 0)) return r;
  return 0.0;
}

// The root of p(rho) = pm (MPa) at t (K) between lo and hi, where the
// pressure rises with density on the branch and the one turn of the
// isotherm inside the bracket lies on the side away from the branch (hi
// for steam, lo for liquid): a Newton search from rho kept inside a
// bracket it narrows. A point of falling pressure moves that side; a
// point of rising pressure the side of its residual. 0 when the bracket
// closes on the turn with the pressure never met (pm beyond the branch's
// end).
REAL bracket_root(REAL t, REAL pm, REAL lo, REAL hi, REAL rho, bool steam) {
  // Whether each side is now a point of the branch on its side of pm (at
  // the start the dilute end, p = 0, for steam, the densest end for
  // liquid), not one of falling pressure.
  bool lo_met = steam, hi_met = !steam;
  if (!(rho > lo && rho < hi)) rho = 0.5 * (lo + hi);
  for (int it = 0; it < 200; ++it) {
    const PressurePoint pp = psi_pressure(t, rho);
    const REAL f = pp.p - pm;
    // Converged once the Newton step is below the pressure's rounding: a
    // liquid's pressure is a small difference of large terms, so the test
    // is on the density the residual stands for.
    if (pp.dp > 0 && std::fabs(f) <= 1e-13 * rho * pp.dp) return rho - f / pp.dp;
    if (!(pp.dp > 0)) {
      (steam ? hi : lo) = rho;
      (steam ? hi_met : lo_met) = false;
    } else if (f < 0) {
      lo = rho;
      lo_met = true;
    } else {
      hi = rho;
      hi_met = true;
    }
    // Next to the critical point the pressure's slope is so small that its
    // rounding outweighs the Newton test: a bracket of the root closed to
    // the density's rounding is the root.
    if (hi - lo <= 1e-13 * hi) return lo_met && hi_met ? 0.5 * (lo + hi) : 0.0;
    REAL next = pp.dp > 0 ? rho - f / pp.dp : -1.0;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    rho = next;
  }
  return 0.0;
}

// The root of the branch of phase at t (K) below kLoopT where the
// pressure is pm (MPa), from the start density: a root the branch does not
// reach lies past a turn of the isotherm, which then bounds the search.
REAL branch_root(REAL t, REAL pm, REAL start, bool steam) {
  REAL lo = 0.0, hi = kLiquidMax;
  for (int pass = 0; pass < 3; ++pass) {
    const REAL rho = bracket_root(t, pm, lo, hi, start, steam);
    const REAL turn = rho > 0 ? turn_before(t, rho, steam) : 0.0;
    if (turn == 0) return rho;
    (steam ? hi : lo) = turn;
  }
  return 0.0;
}

// Density (g/cm3) of the branch of phase at t (K) where the pressure is pm
// (MPa), starting from the ideal gas (steam) or the saturated liquid's
// volume (liquid): steam on the isotherm's rising piece from the dilute
// side up to its first turn, liquid on the piece from the densest side
// down to its first turn; a root of any other piece (inside the loops) is
// no state of water. At and above the critical temperature steam is the
// one fluid: where the function still has a loop (up to kLoopT) and pm
// meets both pieces, the root of the lower Gibbs energy. 0 when the
// branch has no root.
REAL branch_density(REAL t, REAL pm, bool steam) {
  const REAL gas = pm / (kPsiR * t);
  const REAL sat = 1.0 / vsat_liquid(t);
  if (t >= kLoopT) return bracket_root(t, pm, 0.0, kLiquidMax, steam ? gas : sat, steam);
  const REAL rv = steam ? branch_root(t, pm, gas, true) : 0.0;
  if (steam && t < kCritT) return rv;
  const REAL rl = branch_root(t, pm, sat, false);
  if (!steam || rv == 0 || rl == 0) return rv > 0 ? rv : rl;
  // Both pieces: the Gibbs energies (J/g) differ by their residual parts.
  const REAL tau = 1000.0 / t;
  auto gibbs = [&](REAL rho) {
    return kPsiR * t * (std::log(rho) + rho * q_terms(tau, rho).q) + pm / rho;
  };
  return gibbs(rl) < gibbs(rv) ? rl : rv;
}

// One-entry memory of the last state: the services ask the enthalpy,
// entropy and volume of one water state in turn.
struct WaterStateMemo {
  REAL t = -1, pw = -1;
  INTEGER phase = 0;
  bool alone = false;
  WaterState ws;
};
WaterStateMemo g_wsmemo;

constexpr REAL kSatMargin = 0.02;


// Lowest temperature of the function's own dilute steam (K): down to here
// its ideal-gas part, extrapolated below the ice point, keeps the ideal-gas
// heat capacity within 0.7 % of IAPWS-95's (IAPWS R6-95(2018); Wagner and
// Pruss, J. Phys. Chem. Ref. Data 31 (2002) 387), and at the low densities
// of steam there the residual part is a small correction.
constexpr REAL kColdSteamT = 200.0;

// Sublimation pressure of ice Ih (kPa) at t (K), IAPWS R14-08(2011)
// (Wagner, Riethmann, Feistel and Harvey, J. Phys. Chem. Ref. Data 40
// (2011) 043103), valid from 50 K to the triple point.
REAL ice_sublimation_pressure(REAL t) {
  constexpr REAL kTt = 273.16, kPt = 0.611657;  // triple point, K and kPa
  constexpr REAL a[3] = {-0.212144006e2, 0.273203819e2, -0.610598130e1};
  constexpr REAL b[3] = {0.333333333e-2, 0.120666667e1, 0.170333333e1};
  const REAL th = t / kTt;
  REAL sum = 0.0;
  for (int i = 0; i < 3; ++i) sum += a[i] * std::pow(th, b[i]);
  return kPt * std::exp(sum / th);
}

// Water alone as steam below the ice point: at a water pressure at most
// the margin above the saturation pressure over the condensed phase
// the flash would form there. The flash has no ice, so that is the larger
// of ice's sublimation pressure and the supercooled liquid's vapour
// pressure (the Antoine rows extrapolated); above it the water would be
// frost or supercooled liquid.
bool cold_steam_claimed(REAL t, REAL p) {
  if (!(t > 0 && t < kIceT && p > 0)) return false;
  REAL ps = 0, dps = 0;
  Work w;
  w.tf = 1.8 * t - 459.67;
  vapour_pressure(w, t, p, 0, ps, dps);
  return p <= std::max(ps, ice_sublimation_pressure(t)) * (1 + kSatMargin);
}

// The range of the models: steam from the ice point to 1573.15 K, liquid
// below the critical temperature, up to 100 MPa; steam below the ice point
// as cold_steam_claimed says.
bool in_range(REAL t, REAL p, INTEGER phase) {
  if (phase == kWpSteam && t < kIceT) return cold_steam_claimed(t, p);
  return t >= (phase == kWpSteam ? kIceT : 0.0) && t <= kTopT && p > 0 && p <= kTopP &&
         (phase == kWpSteam || t < kCritT);
}

}  // namespace

bool water_phase_claimed(REAL t, REAL p, INTEGER phase) {
  if (!in_range(t, p, phase)) return false;
  const bool steam = phase == kWpSteam;
  if (t >= kCritT || (steam && t < kIceT)) return true;
  REAL ps = 0, dps = 0;
  Work w;
  w.tf = 1.8 * t - 459.67;
  vapour_pressure(w, t, p, 0, ps, dps);
  return steam ? p <= ps * (1 + kSatMargin) : p >= ps * (1 - kSatMargin);
}

namespace {

// psi0, the ideal-gas part of PSI (J/g), and its first two temperature
// derivatives at t (K).
struct IdealPart {
  REAL psi, d1, d2;
};
IdealPart ideal_part(REAL t) {
  const REAL x = t / 1000.0;
  REAL psi0 = kPsiC[0], d0 = 0, d1 = 0, xp = 1.0;  // xp = x^(i-2)
  for (int i = 2; i <= 6; ++i) {
    psi0 += kPsiC[i - 1] * xp * x;
    d0 += kPsiC[i - 1] * (i - 1) * xp / 1000.0;
    if (i >= 3) d1 += kPsiC[i - 1] * (i - 1) * (i - 2) * (xp / x) / 1.0e6;
    xp *= x;
  }
  const REAL c7 = kPsiC[6], c8 = kPsiC[7];
  psi0 += (c7 + c8 * x) * std::log(t);
  return {psi0, d0 + c8 / 1000.0 * std::log(t) + (c7 + c8 * x) / t, d1 + c8 / (1000.0 * t) - c7 / (t * t)};
}

// The state of the branch's root at t (K), pw (kPa) from the full function
// and its analytic derivatives; false where there is no stable root.
bool helmholtz_state(REAL t, REAL pw, bool steam, WaterState& ws) {
  const REAL rho = branch_density(t, pw / 1000.0, steam);
  if (!(rho > 0)) return false;
  const REAL tau = 1000.0 / t;
  const QTerms q = q_terms(tau, rho);
  const IdealPart id = ideal_part(t);
  const REAL psi = id.psi + kPsiR * t * (std::log(rho) + rho * q.q);
  const REAL psit = id.d1 + kPsiR * (std::log(rho) + rho * q.q - rho * tau * q.qt);
  const REAL psitt = id.d2 + kPsiR * rho * tau * tau * q.qtt / t;
  const REAL prho = kPsiR * t * (1.0 / rho + q.q + rho * q.qr);
  const REAL prr = kPsiR * t * (-1.0 / (rho * rho) + 2.0 * q.qr + rho * q.qrr);
  const REAL prt = kPsiR * (1.0 / rho + q.q + rho * q.qr - tau * q.qt - rho * tau * q.qrt);
  const REAL p = rho * rho * prho;                      // MPa
  const REAL dpdr = 2.0 * rho * prho + rho * rho * prr;  // MPa cm3/g
  const REAL dpdt = rho * rho * prt;                     // MPa/K
  const REAL s = -psit;                                  // J/(g K)
  const REAL h = psi + t * s + p / rho;                  // J/g
  const REAL cv = -t * psitt;
  const REAL cp = cv + t * dpdt * dpdt / (rho * rho * dpdr);
  if (!(dpdr > 0 && cv > 0 && std::isfinite(cp))) return false;
  ws.exists = true;
  ws.v = kMw / (1000.0 * rho);
  ws.h = kMw * h;
  ws.s = kMw * s;
  ws.cp = kMw * cp;
  ws.cv = kMw * cv;
  return true;
}

// Ideal-gas enthalpy (J/g, less a constant) and entropy at 1 MPa and unit
// density's reference (J/(g K), less a constant) of water from the
// vibrational (Planck-Einstein) terms of IAPWS-95's ideal-gas part (IAPWS
// R6-95(2018), Table 1; Wagner and Pruss, J. Phys. Chem. Ref. Data 31
// (2002) 387), with its heat capacity: cp0/R = 4.00632 + sum n_i
// x_i^2 e^x_i / (e^x_i - 1)^2, x_i = theta_i / T.
struct IdealGas {
  REAL h, s, cp;
};
IdealGas iapws95_ideal(REAL t) {
  constexpr REAL kR95 = 0.46151805, kTc = 647.096;
  constexpr REAL n[5] = {0.012436, 0.97315, 1.27950, 0.96956, 0.24873};
  constexpr REAL g[5] = {1.28728967, 3.53734222, 7.74073708, 9.24437796, 27.5075105};
  IdealGas o{4.00632 * kR95 * t, 4.00632 * kR95 * std::log(t), 4.00632 * kR95};
  for (int i = 0; i < 5; ++i) {
    const REAL th = g[i] * kTc, x = th / t, em = std::expm1(x);
    o.h += n[i] * kR95 * th / em;
    o.s += n[i] * kR95 * (x / em - std::log1p(-std::exp(-x)));
    o.cp += n[i] * kR95 * x * x * (em + 1) / (em * em);
  }
  return o;
}

// Dilute steam at t (K) below the ice point and the water pressure pw
// (kPa): the ideal gas of the function's ideal part plus the second-virial
// correction of its residual part (B = Q at zero density), as a truncated
// virial gas v = RT/p + B. Below kColdSteamT, where the ideal part is no
// longer fitted, the ideal gas carries on with the heat capacity of
// IAPWS-95's ideal-gas part scaled to meet the function's at kColdSteamT
// (enthalpy and entropy joined there), and the residual part is dropped
// (B p is below 1e-9 of R T at the water pressures of a gas there).
void dilute_steam(REAL t, REAL pw, WaterState& ws) {
  const REAL pm = pw / 1000.0;  // MPa
  REAL h0, s0, cp0;  // ideal gas at t: J/g, J/(g K) at 1 MPa, J/(g K)
  const REAL tj = std::max(t, kColdSteamT);
  const IdealPart id = ideal_part(tj);
  // Ideal gas of PSI at tj: h = psi0 - T psi0' + R T, s(p) = -psi0' - R ln(p / (R T)).
  h0 = id.psi - tj * id.d1 + kPsiR * tj;
  s0 = -id.d1 + kPsiR * std::log(kPsiR * tj);
  cp0 = -tj * id.d2 + kPsiR;
  REAL b = 0, db = 0, d2b = 0;  // cm3/g, and by T
  if (t >= kColdSteamT) {
    const REAL tau = 1000.0 / t;
    const QTerms q = q_terms(tau, 0.0);
    b = q.q;
    db = -q.qt * tau / t;
    d2b = (q.qtt * tau + 2.0 * q.qt) * tau / (t * t);
  } else {
    const IdealGas a = iapws95_ideal(t), j = iapws95_ideal(kColdSteamT);
    const REAL f = cp0 / j.cp;
    h0 += f * (a.h - j.h);
    s0 += f * (a.s - j.s);
    cp0 *= a.cp / j.cp;
  }
  const REAL v = kPsiR * t / pm + b;  // cm3/g
  const REAL cp = cp0 - pm * t * d2b;
  const REAL cv = cp - (kPsiR + pm * db) * (kPsiR + pm * db) / kPsiR;
  if (!(v > 0 && cv > 0 && cp > cv)) return;
  ws.exists = true;
  ws.v = kMw * v / 1000.0;
  ws.h = kMw * (h0 + pm * (b - t * db));
  ws.s = kMw * (s0 - kPsiR * std::log(pm) - pm * db);
  ws.cp = kMw * cp;
  ws.cv = kMw * cv;
}

}  // namespace

void water_state(REAL t, REAL pw, INTEGER phase, bool alone, WaterState& ws) {
  WaterStateMemo& m = g_wsmemo;
  // The same state within the rounding of the callers' own conversions
  // (a pressure less a dry pressure, a temperature through single
  // precision and back) is the remembered one.
  auto same = [](REAL a, REAL b) { return std::fabs(a - b) <= 1e-12 * std::fabs(b); };
  if (m.phase == phase && m.alone == alone && same(t, m.t) && same(pw, m.pw)) {
    ws = m.ws;
    return;
  }
  ws = WaterState{};
  const bool steam = phase == kWpSteam;
  if (steam && t < kIceT) {
    // Below the ice point the branch's root where the function's own
    // dilute steam reaches, else the dilute steam of its ideal part.
    if (t > 0 && pw > 0 && (!alone || cold_steam_claimed(t, pw)) &&
        !(t >= kColdSteamT && helmholtz_state(t, pw, true, ws)))
      dilute_steam(t, pw, ws);
  } else if (alone ? water_phase_claimed(t, pw, phase) : in_range(t, pw, phase)) {
    if (steam || t >= kSubcooledT) {
      helmholtz_state(t, pw, steam, ws);
    } else if (helmholtz_state(kSubcooledT, pw, false, ws)) {
      // The subcooled liquid at its lowest temperature carried on at
      // constant heat capacity and volume.
      ws.h += ws.cp * (t - kSubcooledT);
      ws.s += ws.cp * std::log(t / kSubcooledT);
      ws.cv = ws.cp;
    }
  }
  m.t = t;
  m.pw = pw;
  m.phase = phase;
  m.alone = alone;
  m.ws = ws;
}

void water_one_fluid(REAL t, REAL pw, WaterState& ws) {
  ws = WaterState{};
  if (t >= kCritT && t <= kTopT && pw > 0 && pw <= kTopP) helmholtz_state(t, pw, true, ws);
}

void SPCWAT(INTEGER iprop, REAL t, REAL p, REAL& waterp, REAL& dwpdt, INTEGER phase,
            INTEGER wmeth) {
  const CompanyThermoHooks& co = g_company_thermo;
  if (co.water == nullptr || co.water2 == nullptr) {
    waterp = dwpdt = kUndefReal;  // no package answers
  } else if (gcl_company_flash() == 1 && (iprop == kWpEnthalpy || iprop == kWpEntropy)) {
    co.water2(iprop, t, p, waterp, dwpdt, phase, thermo_water_word());
  } else {
    co.water(iprop, t, p, waterp, dwpdt, phase, thermo_water_word(), wmeth);
  }
}

}  // namespace tvx
