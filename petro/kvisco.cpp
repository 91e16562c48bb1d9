#include "petro/kvisco.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "company/cvmeth.hpp"
#include "company/stpidl.hpp"
#include "datamgr/cminit.hpp"
#include "petro/rpblend.hpp"
#include "petro/sprst1.hpp"
#include "petro/stuprp.hpp"
#include "platform/fview.hpp"
#include "runtime/xextrp.hpp"

namespace tvx {

namespace {

constexpr REAL kPresent = 1e-30;  // mole fractions above count as present

// ASTM D341 relation in natural logarithms: clips of ln ln Z and of the
// exponent of its low-viscosity correction.
constexpr REAL kZClip = 4.45;
constexpr REAL kYLarge = 1e10;
constexpr REAL kCLow = -30.0, kCHigh = 50.0;

// Code-373 viscosity index: quartic in L = ln(visc) between 0.2 and 10000
// cSt, straight lines in L outside, continuous at the joins.
constexpr REAL kLowVisc = 0.2, kHighVisc = 10000.0;
constexpr REAL kLowSlope = -36.021172, kLowIcpt = 63.01676;
constexpr REAL kHighSlope = -1.8928559, kHighIcpt = 29.552456;
constexpr REAL kQuartic[5] = {72.0509, -22.1322, 4.35618, -0.458592, 0.0184378};
constexpr REAL kIdxAtHigh = 12.11861;  // index of 10000 cSt
constexpr REAL kIdxAtLow = 120.9906;   // index of 0.2 cSt
// Starting ln(visc) of the iterative inverse: a sextic in the index.
constexpr REAL kStart[7] = {16.6988,    -0.82115,    0.0194131, -0.000274444,
                            2.29871e-06, -1.05476e-08, 2.03345e-11};
constexpr REAL kIdxTol = 1e-5;  // relative index residual
constexpr int kMaxIter = 99;
constexpr REAL kProbeDown = 0.95, kProbeUp = 1.05;

// Code-377 double logarithm.
constexpr REAL kMinVisc = 0.400001;
constexpr REAL kShift1 = 0.6, kShift2 = 1.1, kShift2Inv = 0.2;
constexpr REAL kExpClip = 60.0;

REAL quartic(REAL l) {
  return kQuartic[0] + l * (kQuartic[1] + l * (kQuartic[2] + l * (kQuartic[3] + l * kQuartic[4])));
}
REAL quartic_slope(REAL l) {
  return kQuartic[1] + l * (2.0 * kQuartic[2] + l * (3.0 * kQuartic[3] + l * 4.0 * kQuartic[4]));
}

REAL index373(REAL visc) {
  if (visc == 0.0) return 0.0;
  const REAL l = std::log(visc);
  if (visc <= kLowVisc) return kLowSlope * l + kLowIcpt;
  if (visc < kHighVisc) return quartic(l);
  return kHighSlope * l + kHighIcpt;
}

// ln(visc) of a code-373 index inside the quartic's range: a polynomial
// start, two probing steps of 5 per cent, then extrapolation on the last
// three residuals until the index is met within 1e-5 (relative). Where the
// quartic is flat that leaves ln(visc) up to 5e-5 off, so one Newton step
// on the converged point finishes the inverse to round-off.
REAL log_visc373(REAL idx) {
  REAL l = 0.0;
  for (int k = 6; k >= 0; --k) l = l * idx + kStart[k];
  REAL fh[3], xh[3];
  for (int iter = 1; iter <= kMaxIter; ++iter) {
    const REAL r = (idx - quartic(l)) / idx;
    if (std::fabs(r) < kIdxTol) break;
    REAL dl = 0.0;
    XEXTRP(iter, r, l, fh, xh, 2.0 * l, dl);
    if (iter <= 2)
      l *= r > 0.0 ? kProbeDown : kProbeUp;
    else
      l += dl;
  }
  const REAL slope = quartic_slope(l);
  return slope < 0.0 ? l + (idx - quartic(l)) / slope : l;
}

REAL visc373(REAL idx) {
  if (idx == 0.0) return 0.0;
  REAL l;
  if (idx <= kIdxAtHigh)
    l = (idx - kHighIcpt) / kHighSlope;
  else if (idx >= kIdxAtLow)
    l = (idx - kLowIcpt) / kLowSlope;
  else
    l = log_visc373(idx);
  return std::exp(l);
}

REAL index377(INTEGER kind, REAL visc) {
  const REAL v = std::max(visc, kMinVisc);
  if (kind == rvk::kFirst) return std::log10(std::log(v + kShift1));
  return std::log10(std::log(v + kShift2 - kShift2Inv / v));
}

REAL visc377(INTEGER kind, REAL idx) {
  const REAL t = std::clamp(idx * std::numbers::ln10, -kExpClip, kExpClip);
  const REAL e = std::clamp(std::exp(t), -kExpClip, kExpClip);
  const REAL z = std::exp(e);
  if (kind == rvk::kFirst) return z - kShift1;
  return 0.5 * (z - kShift2 + std::sqrt((kShift2 - z) * (kShift2 - z) + 4.0 * kShift2Inv));
}

}  // namespace

void KVCALC(REAL c1, REAL c2, REAL t, REAL& visc, INTEGER iblend) {
  if (iblend != rbl::kPowerLaw && iblend != rbl::kOwn && iblend != rbl::kUserIndex) return;
  if ((c1 == 0.0 && c2 == 0.0) || is_undef(c1) || is_undef(c2)) {
    visc = 0.0;
    return;
  }
  const REAL z = std::min(c1 + c2 * std::log(t), kZClip);
  const REAL y = std::exp(std::exp(z)) - 0.7;
  REAL c = y < kYLarge ? -(0.7487 + y * (3.295 + y * (-0.6119 + y * 0.3193))) : kCLow;
  c = std::clamp(c, kCLow, kCHigh);
  visc = y - std::exp(c);
}

void CVKVIS(INTEGER mode, INTEGER kind, REAL& idx, REAL& visc, INTEGER iblend, REAL a, REAL b) {
  const bool to_value = mode == rix::kToValue;
  switch (iblend) {
    case rbl::kOwn:
      if (to_value)
        visc = visc373(idx);
      else
        idx = index373(visc);
      return;
    case rbl::kTwoRef:
      if (to_value)
        visc = visc377(kind, idx);
      else
        idx = index377(kind, visc);
      return;
    case rbl::kBirchCold:
      // The Birch conversion: what the package leaves unwritten is undefined.
      (to_value ? visc : idx) = kUndefReal;
      g_pkg_mob.MBCVKV(&mode, &kind, &idx, &visc, &a);
      return;
    default:
      CVINDX(mode, idx, visc, a, b);
  }
}

void KVISCO(INTEGER iblend, INTEGER ibasis, REAL t, REAL t1, REAL t2, const REAL* x,
            const REAL* v1, const REAL* v2, INTEGER nc, REAL a, REAL b, REAL& value) {
  value = kUndefReal;
  const Vec<const REAL> xv(x), c1(v1), c2(v2);
  REAL sw = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) sw += rp_weight(ibasis, xv(i), i);
  if (sw <= 0.0) return;
  if (iblend == rbl::kPowerLaw || iblend == rbl::kOwn) {
    // Index average of the component viscosities at t; components without
    // constants (or with no positive viscosity) keep their weight in sw.
    REAL s = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) {
      if (xv(i) <= kPresent) continue;
      if ((c1(i) == 0.0 && c2(i) == 0.0) || (is_undef(c1(i)) && is_undef(c2(i)))) continue;
      REAL nu = 0.0, idx = 0.0;
      KVCALC(c1(i), c2(i), t, nu, iblend);
      if (nu <= 0.0) continue;
      CVKVIS(rix::kToIndex, rvk::kFirst, idx, nu, iblend, a, b);
      s += rp_weight(ibasis, xv(i), i) * idx;
    }
    if (s == 0.0) return;
    REAL idx = s / sw;
    CVKVIS(rix::kToValue, rvk::kFirst, idx, value, iblend, a, b);
  } else if (iblend == rbl::kTwoRef || iblend == rbl::kBirchCold) {
    // Blend of the indexes at the reference temperatures: only there.
    const bool first = t == t1;
    if (!first && t != t2) return;
    const Vec<const REAL> v = first ? c1 : c2;
    REAL s = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) {
      if (xv(i) > kPresent) s += rp_weight(ibasis, xv(i), i) * v(i);
    }
    REAL idx = s / sw;
    CVKVIS(rix::kToValue, first ? rvk::kFirst : rvk::kSecond, idx, value, iblend, a, b);
  }
}

bool rp_fetch_kvis(KvisData& d) {
  constexpr INTEGER kKvis = 1;
  INTEGER ierr = 0;
  SPRST1(rps::kGeneric, ierr);
  if (ierr != 0) return false;
  INTEGER flag = 0, icv1 = 0, icv2 = 0;
  SPRST2(rps::kGeneric, kKvis, d.basis, flag, d.blend, d.a, d.b, icv1, icv2, ierr);
  if (ierr != 0) return false;
  const INTEGER refs = g_sprp.blend(rps::kGeneric).r[rps::kBdRefTemps - 1];
  d.t1 = cm_getr(refs + 1);
  d.t2 = cm_getr(refs + 2);
  d.v1 = cm_rptr(icv1 + 1);
  d.v2 = cm_rptr(icv2 + 1);
  return true;
}

REAL rp_kvisco(const KvisData& d, const REAL* x, INTEGER nc, REAL t) {
  REAL nu = kUndefReal;
  KVISCO(d.blend, d.basis, t, d.t1, d.t2, x, d.v1, d.v2, nc, d.a, d.b, nu);
  return nu;
}

bool rp_kinematic_viscosity(const REAL* x, INTEGER nc, REAL t, REAL& nu) {
  constexpr INTEGER kKvis = 1;
  KvisData d;
  if (!rp_fetch_kvis(d)) return false;
  if (d.blend == rps::kCompany)
    STPIDL(kKvis, x, nc, nu, t);
  else
    nu = rp_kvisco(d, x, nc, t);
  return true;
}

}  // namespace tvx
