#include "thermo/sxprop.hpp"

#include <algorithm>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace {

constexpr REAL kTraceFrac = 1e-10;        // below: trace water
constexpr REAL kAllWaterFrac = 0.9999995;  // above: all water
constexpr REAL kApiA = 141.5, kApiB = 131.5;

// Component property of a mole-basis kind.
REAL mole_property(INTEGER kind, INTEGER i) {
  switch (kind) {
    case sxk::kMw: return co_const_real(cocd::kMolWeight, i);
    case sxk::kTc: return co_const_real(cocd::kCritTemp, i);
    case sxk::kPc: return co_const_real(cocd::kCritPres, i);
    case sxk::kZc: return co_const_real(cocd::kCritZ, i);
    case sxk::kOmega: return co_const_real(cocd::kAcentric, i);
    case sxk::kTb: return co_const_real(cocd::kNormBoil, i);
    case sxk::kStdVol:
      return co_const_real(cocd::kMolWeight, i) / co_const_real(cocd::kSpecGravity, i);
    default: return cm_getr(kind + i);  // the caller's vector
  }
}

REAL api_of(REAL sg) { return sg > 0 ? kApiA / sg - kApiB : sg; }

}  // namespace

void SXPROP(INTEGER kind, INTEGER ifirst, INTEGER ilast, INTEGER iexcl, const REAL* x,
            REAL& avgx, REAL& avg, REAL& sumx, REAL& sum) {
  const Vec<const REAL> xv(x);
  const bool excl = iexcl >= ifirst && iexcl <= ilast && iexcl > 0;
  if (kind == sxk::kNone) {
    REAL s = 0;
    for (INTEGER i = ifirst; i <= ilast; ++i) s += xv(i);
    sum = s;
    sumx = excl ? std::max(s - xv(iexcl), 0.0) : s;
    avg = avgx = 1.0;
    return;
  }
  if (kind >= sxk::kSg && kind <= sxk::kApi) {
    REAL m = 0, v = 0, me = 0, ve = 0;
    for (INTEGER i = ifirst; i <= ilast; ++i) {
      const REAL mi = std::max(xv(i) * co_const_real(cocd::kMolWeight, i), 0.0);
      const REAL vi = mi / co_const_real(cocd::kSpecGravity, i);
      m += mi;
      v += vi;
      if (excl && i == iexcl) {
        me = mi;
        ve = vi;
      }
    }
    avg = v > 0 ? m / v : 0.0;
    avgx = excl ? (v - ve > 0 ? (m - me) / (v - ve) : 0.0) : avg;
    if (kind == sxk::kStdDens) {
      avg *= kWaterStdDensity;
      avgx *= kWaterStdDensity;
    } else if (kind == sxk::kApi) {
      avg = api_of(avg);
      avgx = api_of(avgx);
    }
    sum = sumx = 1.0;
    return;
  }
  // Mole basis.
  REAL s = 0, sp = 0;
  for (INTEGER i = ifirst; i <= ilast; ++i) {
    const REAL xi = std::max(xv(i), 0.0);
    s += xi;
    sp += xi * mole_property(kind, i);
  }
  sum = s;
  avg = sp;
  if (excl) {
    sumx = std::max(s - xv(iexcl), 0.0);
    avgx = std::max(sp - xv(iexcl) * mole_property(kind, iexcl), 0.0);
  } else {
    sumx = sum;
    avgx = avg;
  }
  if (kind == sxk::kStdVol) {
    avg /= kWaterStdDensity;
    avgx /= kWaterStdDensity;
  }
  if (sum > 0) avg /= sum;
  if (sumx > 0) avgx /= sumx;
}

void SXVDRY(INTEGER iwat, INTEGER ifsum, const REAL* x, REAL f, REAL* xdry, REAL& fdry, REAL& fw,
            INTEGER& iwstat, INTEGER nc) {
  const Vec<const REAL> xv(x, nc);
  const Vec<REAL> xd(xdry, nc);
  REAL s = 1.0;
  if (ifsum != 0) {
    s = 0;
    for (INTEGER i = 1; i <= nc; ++i) s += xv(i);
  }
  auto fill = [&](REAL div) {
    for (INTEGER i = 1; i <= nc; ++i) xd(i) = div > 0 ? xv(i) / div : 0.0;
  };
  if (s <= 0) {
    fdry = fw = 0.0;
    iwstat = wst::kEmpty;
    fill(0.0);
    return;
  }
  if (iwat < 1 || iwat > nc) {
    iwstat = wst::kNoWater;
    fdry = f;
    fw = 0.0;
    fill(s);
    return;
  }
  const REAL xw = xv(iwat) / s;
  if (xw < kTraceFrac) {
    iwstat = wst::kTraceWater;
    fdry = f;
    fw = 0.0;
    fill(s);
  } else if (xw <= kAllWaterFrac) {
    iwstat = wst::kWaterAndDry;
    fdry = (1 - xw) * f;
    fw = xw * f;
    fill((1 - xw) * s);
  } else {
    iwstat = wst::kAllWater;
    fdry = 0.0;
    fw = f;
    fill(0.0);
  }
  xd(iwat) = 0.0;
}

void SXLDRY(INTEGER iwat, INTEGER ifsum, const REAL* x, REAL fl, REAL ffree, REAL* xdry,
            REAL& fdry, REAL& fw, INTEGER& iwstat, INTEGER nc) {
  SXVDRY(iwat, ifsum, x, fl, xdry, fdry, fw, iwstat, nc);
  if (iwat < 1 || iwat > nc || !(ffree > 0)) return;
  fw += ffree;
  if (iwstat == wst::kEmpty || iwstat == wst::kAllWater) {
    iwstat = wst::kAllWater;
    return;
  }
  const REAL t = fw + fdry;
  if (fw > kAllWaterFrac * t) {
    iwstat = wst::kAllWater;
    fw = t;
    fdry = 0.0;
    for (INTEGER i = 0; i < nc; ++i) xdry[i] = 0.0;
  } else if (fw >= kTraceFrac * fdry) {
    iwstat = wst::kWaterAndDry;
  } else {
    iwstat = wst::kTraceWater;
    fw = 0.0;
  }
}

}  // namespace tvx
