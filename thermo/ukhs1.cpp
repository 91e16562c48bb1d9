// Sample user-added method routines UKHS1 to UKHS5. Each runs only behind the
// guard word of the user method data and otherwise reports an invalid call,
// which ends the run. They work in English units through the user unit
// factors and read the user component property block.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "runtime/otline.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/ukhs.hpp"
#include "thermo/wprop.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr REAL kRBtu = 1.98588;          // gas constant, Btu/(lbmol R)
constexpr REAL kRft3 = 10.731;           // gas constant, psia ft3/(lbmol R)
constexpr REAL kWater60F = 62.2997;      // reference density scale at 60 F, lb/ft3
constexpr REAL kRankine60F = 519.67;     // 60 F, R
constexpr REAL kKjPerBtuLb = 2.326;      // kJ/kmol per Btu/lbmol
constexpr REAL kKpaPerPsi = 6.894757;
constexpr REAL kMmhgPerPsi = 51.71493;
constexpr INTEGER kSampleComp = 16020020;  // library number the UKHS5 sample looks for

bool guarded(const char* name) {
  if (ukhs_guard_open()) return true;
  ERRUAS(3, name);
  return false;
}

REAL rankine(SINGLE t) { return g_ufact.t_factor * t + g_ufact.t_offset; }
REAL psia(SINGLE p) { return g_ufact.p_factor * p + g_ufact.p_offset; }
REAL prop(int arr, INTEGER i) { return std::as_const(g_uxprop).v(arr, static_cast<int>(i)); }

void note(const std::string& text) { OTLINE(text); }

// Gunn-Yamada reduced volume and its deviation function.
REAL gy_vr(REAL tr) {
  tr = std::min(tr, 0.99);
  if (tr <= 0.8) return 0.33593 + tr * (-0.33953 + tr * (1.51941 + tr * (-2.02512 + tr * 1.11422)));
  const REAL u = 1.0 - tr;
  return 1.0 + 1.3 * std::sqrt(u) * std::log10(u) - 0.50879 * u - 0.91534 * u * u;
}
REAL gy_gamma(REAL tr) {
  tr = std::min(tr, 0.99);
  return 0.29607 - 0.09045 * tr - 0.04842 * tr * tr;
}

// Liquid enthalpy of a petroleum fraction from 32 F, Btu/lbmol, with its
// vaporisation at the normal boiling point (Kistyakowsky) for the vapour.
REAL fraction_enthalpy(INTEGER i, REAL tf, INTEGER phase) {
  const REAL s = prop(uxp::kSg, i), k = prop(uxp::kWatson, i), m = prop(uxp::kMw, i);
  const REAL a = 0.6811 - 0.308 * s, b = 0.000815 - 0.000306 * s;
  REAL h = (0.055 * k + 0.35) * (a * (tf - 32.0) + 0.5 * b * (tf * tf - 32.0 * 32.0)) * m;
  if (phase == 1) {
    const REAL tbk = prop(uxp::kTb, i) / 1.8;
    if (tbk > 0) h += 1.8 * tbk * (4.571 * std::log10(tbk) + 8.75);  // cal/mol to Btu/lbmol
  }
  return h;
}

// Mixture enthalpy over composition 1 at T (R), dimensionless H/(R T).
REAL sample3_hrt(REAL tr_, INTEGER phase) {
  const UserMethodBlock& b = g_ukhs;
  const REAL tf = tr_ - 459.67;
  REAL h = 0;
  for (INTEGER i = 1; i <= b.count && i <= ukhs::kMaxComp; ++i) {
    const REAL x = b.x[0][static_cast<std::size_t>(i - 1)];
    if (x == 0) continue;
    if (i == b.water) {
      REAL hw = 0, dhw = 0;
      const REAL tk = tr_ / 1.8, pk = psia(b.p) * kKpaPerPsi;
      WPROP(kWpEnthalpy, g_ths.water_method, tk, pk, hw, dhw, phase, 0, 0, b.unit, 0.0);
      h += x * hw / kKjPerBtuLb;
    } else {
      h += x * fraction_enthalpy(i, tf, phase);
    }
  }
  return h / (kRBtu * tr_);
}

}  // namespace

void UKHS1() {
  if (!guarded("UKHS1")) return;
  UserMethodBlock& b = g_ukhs;
  if (b.kind != ukhs::kDensity || b.phase != 2) {
    b.ixxflg = ukhs::kCannot;
    b.done = 1;
    return;
  }
  const REAL t = rankine(b.t), p = psia(b.p);
  REAL vm = 0, mm = 0;
  for (INTEGER i = 1; i <= b.count && i <= ukhs::kMaxComp; ++i) {
    const REAL x = b.x[0][static_cast<std::size_t>(i - 1)];
    const REAL tc = prop(uxp::kTc, i), w = prop(uxp::kOmega, i), m = prop(uxp::kMw, i),
               sg = prop(uxp::kSg, i);
    if (x == 0 || !(tc > 0) || !(sg > 0)) continue;
    const REAL tr = t / tc, tref = kRankine60F / tc;
    const REAL vref = m / (sg * kWater60F);  // ft3/lbmol at 60 F
    const REAL v = vref * gy_vr(tr) * (1.0 - w * gy_gamma(tr)) /
                   (gy_vr(tref) * (1.0 - w * gy_gamma(tref)));
    vm += x * v;
    mm += x * m;
  }
  if (vm > 0 && t > 0) {
    const REAL rho = mm / vm;
    b.result[3] = static_cast<SINGLE>(p * mm / (rho * kRft3 * t));
  }
  b.done = 1;
}

void UKHS2() {
  if (!guarded("UKHS2")) return;
  LegacyUserBlock& l = g_ukhl;
  if (l.kind == ukhs::kSetUp) return;
  if (l.kind != 0 && l.kind != ukhs::kKValues) {
    note(" UKHS2 KIND " + std::to_string(l.kind));
    return;
  }
  const INTEGER n = std::min<INTEGER>(l.count, ukhs::kLegacyComp);
  const REAL pk = psia(l.p) * kKpaPerPsi;
  if (n < 1 || !(pk > 0)) return;
  REAL pv[ukhs::kLegacyComp] = {};
  for (int pass = 0; pass < (l.dt != 0 ? 2 : 1); ++pass) {
    const REAL tk = rankine(l.t + (pass == 1 ? l.dt : 0.0f)) / 1.8;
    XPCALC(xpt::kVapPress, ICORRS(xpt::kVapPress), n, 0, 0, 0, tk, pk, pv, nullptr);
    for (INTEGER i = 0; i < n; ++i)
      l.res[static_cast<std::size_t>(pass)][static_cast<std::size_t>(i)] = static_cast<SINGLE>(pv[i] / pk);
  }
}

void UKHS3() {
  if (!guarded("UKHS3")) return;
  UserMethodBlock& b = g_ukhs;
  if (b.kind == ukhs::kSetUp) {
    b.ixxflg = 3;
    b.done = 1;
    return;
  }
  if (b.kind != ukhs::kEnthalpy) {
    note(" *** ERROR - USER METHOD U3 IS ENTHALPY - IXXFLG = " + std::to_string(b.kind));
    return;
  }
  const REAL t = rankine(b.t);
  b.result[0] = static_cast<SINGLE>(sample3_hrt(t, b.phase));
  if (b.dt != 0) b.result[1] = static_cast<SINGLE>(sample3_hrt(t + g_ufact.t_factor * b.dt, b.phase));
  b.ixxflg = 1;
  b.done = 1;
}

void UKHS4() {
  if (!guarded("UKHS4")) return;
  UserMethodBlock& b = g_ukhs;
  if (b.kind == ukhs::kSetUp) {
    b.ixxflg = 3;
    b.done = 1;
    return;
  }
  if (b.kind == 0) {
    b.done = 1;
    return;
  }
  if (b.kind != ukhs::kKValues) {
    b.ixxflg = ukhs::kCannot;
    b.done = 1;
    return;
  }
  // The sample's own layout of the method data: ln(K_i P) = a_i + b_i / T
  // (P psia, T R), a_i and b_i at values 2i - 1 and 2i.
  const REAL t = rankine(b.t), p = psia(b.p);
  const INTEGER n = std::min<INTEGER>(b.count, ukhs::kDataWords / 2);
  for (int pass = 0; pass < (b.dt != 0 ? 2 : 1); ++pass) {
    const REAL tt = t + (pass == 1 ? g_ufact.t_factor * b.dt : 0.0);
    for (INTEGER i = 1; i <= n; ++i) {
      REAL k = 0;
      if (i == b.water) {
        REAL pw = 0, dpw = 0;
        WPROP(kWpVapPress, g_ths.water_method, tt / 1.8, p * kKpaPerPsi, pw, dpw, 1, 0, 0, b.unit,
              0.0);
        k = pw / (p * kKpaPerPsi);
      } else {
        k = std::exp(g_umd.d(static_cast<int>(2 * i - 1)) + g_umd.d(static_cast<int>(2 * i)) / tt) / p;
      }
      b.res[static_cast<std::size_t>(pass)][static_cast<std::size_t>(i - 1)] = static_cast<SINGLE>(k);
    }
  }
  if (b.water > 0) b.xwd = static_cast<SINGLE>(std::pow(10.0, 3.072 * std::log10(t) - 9.0306));
  b.ixxflg = 1;
  b.done = 1;
}

void UKHS5() {
  if (!guarded("UKHS5")) return;
  LegacyUserBlock& l = g_ukhl;
  if (l.kind != 0 && l.kind != ukhs::kKValues) return;
  INTEGER& calls = g_ukhs.user[1];
  ++calls;
  const INTEGER n = std::min<INTEGER>(l.count, ukhs::kLegacyComp);
  const REAL tk = rankine(l.t) / 1.8, pmm = psia(l.p) * kMmhgPerPsi;
  bool found = false;
  for (INTEGER i = 1; i <= n; ++i) {
    REAL k = 1.0, dk = 0.0;
    if (static_cast<INTEGER>(std::lround(prop(uxp::kLibNo, i))) == kSampleComp && tk > 0 && pmm > 0) {
      found = true;
      k = std::exp(346.231 - 19183.6 / tk - 48.3307 * std::log(tk)) / pmm;
      dk = (19183.6 / (tk * tk) - 48.3307 / tk) * k;
    }
    l.res[0][static_cast<std::size_t>(i - 1)] = static_cast<SINGLE>(k);
    if (l.dt != 0) l.res[1][static_cast<std::size_t>(i - 1)] = static_cast<SINGLE>(dk);
  }
  if (!found && calls <= 5) note(" UKHS5: NO COMPONENT 16020020 IN THE PROBLEM");
}

}  // namespace tvx
