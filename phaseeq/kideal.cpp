#include "phaseeq/kideal.hpp"

#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

constexpr REAL kWilsonSlope = 5.37;
constexpr REAL kExpCap = 70.0;

// K10 charts: tau = 1000 / T(R); reference pressures, kPa.
constexpr REAL kTauScale = 555.5556;
constexpr REAL kLightRef = 27578.93;
constexpr REAL kChartRef = 68.94733;
constexpr REAL kLightTemp = 394.27;
constexpr REAL kHeavyBand = 27.78;
constexpr REAL kHeavyPsat = 172.37;
constexpr REAL kLnCap = 46.0517;
constexpr REAL kRankine = 0.0018;  // K to thousands of degrees Rankine
constexpr INTEGER kGeneral = 0, kLightTen = 1, kLight = 2, kHeavy = 12;

// General chart: F1, F2, F3, each a cubic in tau (constant term first).
constexpr REAL kGen[3][4] = {{-8.96875, 23.386719, -10.859375, 0.42578125},
                             {21.789062, -26.6875, 6.6679687, 3.0195312},
                             {-10.121094, 14.6875, -13.527344, 0.546875}};
// Component charts, rows 0..9 (codes 1 and 2 share row 0, code c > 2 row c - 2).
constexpr REAL kRow[10][4] = {{4.7898111, 2.3460989, -1.21537, 0.11282867},
                              {5.6798019, 1.3576294, -1.57934, 0.17571006},
                              {5.4493074, 1.1407556, -1.802242, 0.18685094},
                              {5.3237896, 1.2321399, -2.173322, 0.23501978},
                              {5.3225384, 1.1604048, -2.259131, 0.24595765},
                              {4.2769156, 3.158301, -3.781072, 0.50379213},
                              {4.8147421, 2.1902566, -3.36431, 0.42713395},
                              {5.1836605, 2.2095115, -1.828565, 0.21103894},
                              {6.2499228, 0.012092942, -1.239415, 0.10941982},
                              {5.289196, 1.2177695, -2.186832, 0.22687254}};

void cubic(const REAL (&c)[4], REAL tau, REAL& v, REAL& dv) {
  v = c[0] + tau * (c[1] + tau * (c[2] + tau * c[3]));
  dv = c[1] + tau * (2.0 * c[2] + 3.0 * tau * c[3]);
}

}  // namespace

void KIDEAL(INTEGER n, INTEGER dflag, REAL t, REAL p, REAL* kval, REAL* dkdt, const REAL* tc,
            const REAL* pc, const REAL* om) {
  const INTEGER iw = g_head.water;
  for (INTEGER i = 1; i <= n; ++i) {
    if (i == iw) continue;
    const REAL a = kWilsonSlope * (1.0 + om[i - 1]);
    const REAL r = tc[i - 1] / t;
    REAL e = a * (1.0 - r);
    if (IRDIFF(std::fabs(e), kExpCap) > 0) e = std::copysign(kExpCap, e);
    const REAL k = std::exp(e) * pc[i - 1] / p;
    kval[i - 1] = k;
    if (dflag > 0) dkdt[i - 1] = a * k * r / t;
  }
}

bool k10_chart(INTEGER code, REAL s, REAL tc, REAL pc, REAL tb, REAL t, REAL p, REAL& k,
               REAL& dkdt) {
  if (code < kGeneral || code > kHeavy) return false;
  const REAL tau = kTauScale / t;
  if ((code == kLightTen || code == kLight) && t > kLightTemp) {
    const REAL f = code == kLightTen ? 10.0 : 1.0;
    k = f * kLightRef / p;
    dkdt = 0.0;
    return true;
  }
  if (code == kHeavy && t - tb <= kHeavyBand) {
    const REAL r = t / tc;
    const REAL alpha = -12.42839196 * s - 1.4091414;
    const REAL beta = -0.4132035 * s - 0.3716114;
    const REAL theta = 36.0 / r - 35.0 - std::pow(r, 6);
    const REAL psat = pc * std::pow(r, alpha) * std::exp(std::fmin(-beta * theta, kLnCap));
    if (psat <= kHeavyPsat) {
      k = psat / p;
      dkdt = k * (alpha / r + beta * (36.0 / (r * r) + 6.0 * std::pow(r, 5))) / tc;
      return true;
    }
    code = kGeneral;
  }
  REAL g = 0.0, dg = 0.0;
  if (code == kGeneral || code == kHeavy) {
    const REAL x = kRankine * tb;
    REAL f[3], df[3];
    for (int m = 0; m < 3; ++m) cubic(kGen[m], tau, f[m], df[m]);
    g = f[0] + x * (f[1] + x * f[2]);
    dg = df[0] + x * (df[1] + x * df[2]);
  } else {
    cubic(kRow[code <= kLight ? 0 : code - 2], tau, g, dg);
  }
  const REAL k10 = g < -kLnCap ? 1e-20 : g > kLnCap ? 1e20 : std::exp(g);
  k = k10 * kChartRef / p;
  dkdt = -dg * k * tau / t;
  if (code == kLightTen) {
    k *= 10.0;
    dkdt *= 10.0;
  }
  return true;
}

void BRNK10(INTEGER n, REAL t, REAL p, REAL* kval, REAL* dkdt, INTEGER, INTEGER& ier) {
  const ThMethodBlock& m = g_thm;
  const Vec<INTEGER> code = cm_ivec(m.isec_pos, m.isec_len);
  const Vec<REAL> r = cm_rvec(m.rsec_pos, m.rsec_len);
  if (m.isec_len < n || m.rsec_len < 4 * n) {
    ier = kBadChart;
    return;
  }
  for (INTEGER i = 1; i <= n; ++i) {
    if (!k10_chart(code(i), r(i), r(n + i), r(2 * n + i), r(3 * n + i), t, p, kval[i - 1],
                   dkdt[i - 1]))
      ier = kBadChart;
  }
}

}  // namespace tvx
