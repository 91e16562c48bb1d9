#include "thermo/corcal.hpp"
#include "runtime/errreg.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/syinit.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

constexpr REAL kLn10 = 2.302585092994046;
constexpr REAL kTauFloor = 1e-4;

inline REAL clip60(REAL x) { return std::clamp(x, -60.0, 60.0); }

// Unit codes whose critical constant form 4 shifts to an absolute scale.
constexpr INTEGER kUnitCodeCelsius = 11;
constexpr INTEGER kUnitCodeFahrenheit = 13;

// Everything a form reads: the coefficients c[1..20] (0 beyond n), the
// temperature in the correlation's unit and in K, the unit factors and the
// component constants. D is always dV/dt in the correlation's unit; CORCAL
// divides it by ua to give the derivative per kelvin.
struct Eval {
  REAL c[kCorMaxCoef + 1];
  int n;
  REAL t, tk, ua, uc, tc, pc, tb, lg, tmax, tmin;
  bool drv;
  INTEGER itempu;
};

// Chebyshev series sum c(k) Tch(k-1, x), k = 1..n, and its x-derivative.
REAL chebyshev(const Eval& e, REAL x, REAL& ds) {
  const REAL* c = e.c;
  if (e.n < 2) {
    ds = 0.0;
    return c[1];
  }
  REAL t0 = 1.0, t1 = x, d0 = 0.0, d1 = 1.0;
  REAL s = c[1] + c[2] * x;
  ds = c[2];
  for (int k = 3; k <= e.n; ++k) {
    const REAL t2 = 2.0 * x * t1 - t0;
    const REAL d2 = 2.0 * t1 + 2.0 * x * d1 - d0;
    s += c[k] * t2;
    ds += c[k] * d2;
    t0 = t1;
    t1 = t2;
    d0 = d1;
    d1 = d2;
  }
  return s;
}

// Polynomial sum c(k) s^(k-1), k = 1..m, and its s-derivative (Horner).
REAL poly(const REAL* c, int m, REAL s, REAL& dp) {
  REAL p = 0.0;
  dp = 0.0;
  for (int k = m; k >= 1; --k) {
    dp = dp * s + p;
    p = p * s + c[k];
  }
  return p;
}

// Form 21, seven coefficients: ln V = u + a V with a = L c7 / T^2, refined
// by Newton steps on ln(V)/L - c V - y.
REAL antoine_implicit(REAL y, REAL u, REAL cc, REAL lg) {
  const REAL a = lg * cc;
  auto below = [&](REAL v) { return std::log(v) - a * v < u; };
  REAL v;
  if (cc < 0.0 && y <= 0.0) {
    const REAL g = a + u;
    if (g >= -60.0) {
      v = std::exp(g);
    } else {
      v = std::exp(-60.0);
      int k = 0;
      while (!below(v)) {
        if (k == 50) return v;
        v /= 3.0;
        ++k;
        if (v <= 0.0) return v;
      }
    }
  } else if (cc < 0.0) {
    v = (u + std::sqrt(u * u + 1.0 - 2.0 * a)) / (1.0 - 2.0 * a);
  } else if (cc == 0.0) {
    return std::exp(clip60(u));
  } else {
    if (u >= -(std::log(a) + 1.0)) return 1.0 / a;  // no root
    if (u >= -60.0) {
      v = std::exp(clip60(u));
    } else {
      v = std::exp(-60.0);
      int k = 0;
      while (!below(v)) {
        if (k == 50 || v <= 1e-30) return v;
        v /= 3.0;
        ++k;
        if (v <= 1e-30) return v;
      }
    }
  }
  for (int it = 0; it < 20; ++it) {
    const REAL fv = std::log(v) / lg - cc * v - y;
    const REAL fp = 1.0 / (lg * v) - cc;
    const REAL dv = -fv / fp;
    if (!(std::fabs(dv) > 1e-7 * v)) break;
    v += dv;
  }
  return v;
}

// Chebyshev series in the reduced variable x of the limits: its value, with
// ds/dx and the span of the limits.
REAL chebyshev_reduced(const Eval& e, REAL& dsdx, REAL& span) {
  span = e.tmax - e.tmin;
  const REAL x = (2.0 * e.tk - e.tmax - e.tmin) / span;
  return chebyshev(e, x, dsdx);
}

// Form 2: Chebyshev series.
void form2(const Eval& e, REAL& V, REAL& D) {
  REAL dsdx, span;
  V = chebyshev_reduced(e, dsdx, span);
  D = dsdx * 2.0 * e.ua / span;
}

// Form 22: exponential of a Chebyshev series over TK.
void form22(const Eval& e, REAL& V, REAL& D) {
  const REAL tk = e.tk, lg = e.lg;
  REAL dsdx, span;
  const REAL s = chebyshev_reduced(e, dsdx, span);
  V = std::exp(clip60(lg * s / tk));
  const REAL dsdtk = dsdx * 2.0 / span;
  D = e.ua * (dsdtk - s / tk) * V * lg / tk;
}

// Form 1: Polynomial in t.
void form1(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL t = e.t;
  V = poly(c, n, t, D);
}

// Form 3: Polynomial in s = (t / c(n-1))^c(n).
void form3(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL t = e.t;
  if (n < 3) {
    V = 0.0;
    return;
  }
  const REAL b = c[n - 1], ex = c[n];
  const REAL r = t / b;
  const REAL s = std::pow(r, ex);
  REAL dp;
  V = poly(c, n - 2, s, dp);
  if (e.drv) D = dp * ex * std::pow(r, ex - 1.0) / b;
}

// Form 4: Polynomial in s = (1 - TK / Tc')^c(n).
void form4(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL tk = e.tk, ua = e.ua;
  if (n < 2) {
    V = 0.0;
    return;
  }
  REAL tcp = c[n - 1];
  if (e.itempu == kUnitCodeCelsius) tcp += 273.15;
  if (e.itempu == kUnitCodeFahrenheit) tcp += 459.67;
  const REAL tt = 1.0 - tk / tcp;
  if (tt <= kTauFloor) {
    V = c[1];
    return;
  }
  const REAL ex = c[n];
  const REAL s = std::pow(tt, ex);
  REAL dp;
  V = poly(c, n - 2, s, dp);
  if (e.drv) D = -dp * ex * std::pow(tt, ex - 1.0) / tcp * ua;
}

// Form 5.
void form5(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const REAL t = e.t;
  const REAL tp = std::pow(t, c[2]);
  V = c[1] * tp / (c[3] + t);
  if (e.drv) D = (c[2] * std::pow(t, c[2] - 1.0) - tp / (c[3] + t)) * c[1] / (c[3] + t);
}

// Form 13.
void form13(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const REAL t = e.t;
  const REAL x = (c[3] - t) / (t - c[4]);
  if (x <= 0.0) {
    V = c[5];
    return;
  }
  const REAL x3 = std::cbrt(x);
  V = c[5] * std::exp((c[1] + c[2] * x) * x3);
  if (e.drv) D = V * (4.0 * c[2] + c[1] / x) * x3 * (-1.0 - x) / (3.0 * (t - c[4]));
}

// Form 14: Wagner-type vapour pressure, exponents 1, 1.5, 3, 6.
void form14(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const REAL tc = e.tc, lg = e.lg, uc = e.uc, tr = e.tk / e.tc, tau = 1.0 - tr;
  if (tau <= kTauFloor) {
    // The limit of the form at the critical point (see the note in CORCAL).
    V = std::exp(clip60(lg * c[1]));
    return;
  }
  const REAL st = std::sqrt(tau);
  const REAL t3 = tau * tau * tau;
  const REAL S = c[2] * tau + c[3] * tau * st + c[4] * t3 + c[5] * t3 * t3;
  V = std::exp(clip60(lg * (c[1] + S / tr)));
  if (e.drv) {
    const REAL Sp = c[2] + 1.5 * c[3] * st + 3.0 * c[4] * tau * tau + 6.0 * c[5] * t3 * tau * tau;
    D = -(tr * Sp + S) * V * lg / (tr * tr * tc * uc);
  }
}

// Form 15.
void form15(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL tc = e.tc, ua = e.ua, tr = e.tk / e.tc, tau = 1.0 - tr;
  if (tau <= kTauFloor) {
    V = 0.0;
    return;
  }
  REAL E = 0.0, Ep = 0.0, pw = 1.0, pwm = 0.0;  // Tr^(k-2), Tr^(k-3)
  for (int k = 2; k <= n; ++k) {
    E += c[k] * pw;
    Ep += (k - 2) * c[k] * pwm;
    pwm = pw;
    pw *= tr;
  }
  const REAL lt = std::log(tau);
  V = c[1] * std::exp(E * lt);
  if (e.drv) D = (lt * Ep - E / tau) * V / tc * ua;
}

// Form 16.
void form16(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const REAL t = e.t;
  REAL x = 1.0 - t / c[3];
  if (x == 0.0) x = 1e-14;
  const REAL xp = std::pow(x, c[4]);
  V = c[1] / std::pow(c[2], 1.0 + xp);
  if (e.drv) D = V * std::log(c[2]) * c[4] * std::pow(x, c[4] - 1.0) / c[3];
}

// Form 17: Aly-Lee ideal-gas enthalpy.
void form17(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const REAL t = e.t;
  const REAL u6 = c[6] / t;
  const REAL ch6 = u6 / std::cosh(u6);
  const REAL t6 = c[5] * c[6] * std::tanh(u6);
  if (IRDIFF(c[4], 0.0) == 0) {
    V = c[1] + (c[2] + c[3]) * t - t6;
    D = c[2] + c[3] + c[5] * ch6 * ch6;
  } else {
    const REAL u4 = c[4] / t;
    const REAL sh4 = u4 / std::sinh(u4);
    V = c[1] + c[2] * t + c[3] * c[4] / std::tanh(u4) - t6;
    D = c[2] + c[3] * sh4 * sh4 + c[5] * ch6 * ch6;
  }
}

// Form 19.
void form19(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL t = e.t;
  REAL den = 1.0, dden = 0.0;
  if (n >= 3) {
    den += c[3] / t;
    dden -= c[3] / (t * t);
  }
  if (n >= 4) {
    den += c[4] / (t * t);
    dden -= 2.0 * c[4] / (t * t * t);
  }
  V = c[1] * std::pow(t, c[2]) / den;
  if (e.drv) D = (c[1] * c[2] * std::pow(t, c[2] - 1.0) - V * dden) / den;
}

// Form 20.
void form20(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL t = e.t, lg = e.lg;
  REAL y = c[1] + c[2] / t;
  REAL dy = -c[2] / (t * t);
  if (n >= 3) {
    y += c[3] * std::log(t);
    dy += c[3] / t;
  }
  if (n == 4) y += c[4];
  if (n >= 5) {
    y += c[4] * std::pow(t, c[5]);
    dy += c[4] * c[5] * std::pow(t, c[5] - 1.0);
  }
  if (n >= 6) {
    y += c[6] * t * t * t;
    dy += 3.0 * c[6] * t * t;
  }
  if (n >= 7) {
    const REAL t5 = t * t * t * t * t;
    y += c[7] * t5 * t;
    dy += 6.0 * c[7] * t5;
  }
  V = std::exp(clip60(lg * y));
  D = dy * V * lg;
}

// Form 21: Antoine-type vapour pressure, explicit or implicit.
void form21(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL t = e.t, lg = e.lg;
  const REAL tt = t + (n >= 3 ? c[3] : 0.0);
  REAL y = c[1] + c[2] / tt;
  REAL dy = -c[2] / (tt * tt);
  if (n >= 4) {
    y += c[4] * t;
    dy += c[4];
  }
  if (n >= 5) {
    y += c[5] * t * t;
    dy += 2.0 * c[5] * t;
  }
  if (n >= 6) {
    if (std::fabs(c[6]) > 2e-35) y += c[6] * std::log(t);
    dy += c[6] / t;
  }
  const REAL u = lg * y;
  if (n != 7) {
    V = std::exp(clip60(u));
    D = dy * V * lg;
    return;
  }
  const REAL t2 = t * t;
  V = antoine_implicit(y, u, c[7] / t2, lg);
  if (e.drv) {
    dy += -2.0 * c[7] * V / (t2 * t);
    D = dy * V * t2 * lg / std::max(t2 - V * lg * c[7], 1e-10);
  }
}

// Form 25.
void form25(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL t = e.t;
  REAL dp;
  V = poly(c, std::min(n, 5), t, dp);
  D = dp;
  if (n >= 6) {
    V += c[6] / t;
    D -= c[6] / (t * t);
  }
  if (n >= 7) {
    V += c[7] / (t * t);
    D -= 2.0 * c[7] / (t * t * t);
  }
}

// Form 26: Chapman-Enskog vapour viscosity with the polar correction.
void form26(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL t = e.t;
  // The collision integral fit's first coefficient is 1.1645 here, where
  // the published fit has 1.16145; stored sets were regressed with 1.1645.
  const REAL ts = t / c[3];
  const REAL d = n >= 4 ? c[4] : 0.0;
  const REAL e1 = std::exp(-0.7732 * ts);
  const REAL e2 = std::exp(-2.43787 * ts);
  const REAL om = 1.1645 * std::pow(ts, -0.14874) + 0.52487 * e1 + 2.16178 * e2 + 0.2 * d * d / ts;
  V = 2.669e-6 * std::sqrt(c[1] * t) / (c[2] * c[2] * om);
  if (e.drv) {
    const REAL dom = -(1.1645 * 0.14874) * std::pow(ts, -1.14874) - (0.52487 * 0.7732) * e1 -
                     (2.16178 * 2.43787) * e2 - 0.2 * d * d / (ts * ts);
    D = V * (0.5 / t - dom / (om * c[3]));
  }
}

// Form 27: Rackett-type liquid density.
void form27(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const REAL tc = e.tc, uc = e.uc, tr = e.tk / e.tc;
  const REAL trc = std::pow(tr, c[3]);
  const REAL g = 1.0 + (tr - 1.0) * c[2] * trc;
  const REAL g6 = std::pow(g, -1.0 / 6.0);
  V = c[1] * tr * g6;
  if (e.drv) {
    const REAL dg = c[2] * trc + (tr - 1.0) * c[2] * c[3] * std::pow(tr, c[3] - 1.0);
    const REAL dvdtr = c[1] * g6 - c[1] * tr * g6 / g * dg / 6.0;
    D = dvdtr / (uc * tc);
  }
}

// Form 30: Watson-type heat of vaporisation.
void form30(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL tc = e.tc, uc = e.uc, tau = 1.0 - e.tk / e.tc;
  if (tau <= kTauFloor) {
    V = 0.0;
    return;
  }
  const REAL c3 = n >= 3 ? c[3] : 0.0;
  const REAL tp = std::pow(tau, c[2]);
  V = c[1] * tp * (1.0 + c3 * tau);
  if (e.drv) {
    const REAL dv = c[1] * c[2] * std::pow(tau, c[2] - 1.0) * (1.0 + c3 * tau) + c[1] * tp * c3;
    D = dv / (-uc * tc);
  }
}

// Form 32: Riedel-type liquid density.
void form32(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const REAL tc = e.tc, uc = e.uc, tau = 1.0 - e.tk / e.tc;
  if (tau <= kTauFloor) {
    V = c[1];
    return;
  }
  const REAL t13 = std::cbrt(tau);
  V = c[1] + c[2] * std::pow(tau, 0.35) + c[3] * t13 * t13 + c[4] * tau + c[5] * tau * t13;
  if (e.drv) {
    D = -(0.35 * c[2] * std::pow(tau, -0.65) + (2.0 / 3.0) * c[3] / t13 + c[4] +
          (4.0 / 3.0) * c[5] * t13) /
        (uc * tc);
  }
}

// Form 33.
void form33(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const REAL tk = e.tk, tc = e.tc, uc = e.uc, tr = e.tk / e.tc;
  const REAL x = 1.0 / tr;
  const REAL den = c[1] + x * (c[2] + x * (c[3] + x * c[4]));
  const REAL sq = std::sqrt(tr);
  V = sq / den;
  if (e.drv) {
    const REAL dd = c[2] + 2.0 * c[3] * x + 3.0 * c[4] * x * x;
    D = (0.5 / (uc * tc * sq) + dd * (x / (uc * tk)) * V) / den;
  }
}

// Form 34.
void form34(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL tc = e.tc, uc = e.uc, tau = 1.0 - e.tk / e.tc;
  if (tau <= kTauFloor) {
    V = c[1];
    return;
  }
  const REAL s = std::cbrt(tau);
  const REAL c4 = n == 4 ? c[4] : 0.0;
  V = c[1] * (1.0 + s * (c[2] + s * (c[3] + s * c4)));
  if (e.drv) D = c[1] * (c[2] + 2.0 * c[3] * s + 3.0 * c4 * s * s) * (-1.0 / (3.0 * s * s * uc * tc));
}

// Form 35: PPDS-type liquid enthalpy.
void form35(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL tc = e.tc, lg = e.lg, ua = e.ua, tau = 1.0 - e.tk / e.tc;
  const REAL tt = std::max(tau, kTauFloor);
  REAL sum = 0.0, dsum = 0.0, pw = 1.0;  // pw = tau^(k-3)
  for (int k = 3; k <= n; ++k) {
    dsum += (k - 2) * c[k] * pw;
    pw *= tt;
    sum += c[k] * pw;
  }
  const REAL lterm = n >= 2 ? c[2] * std::log(tt) / lg : 0.0;
  V = kGasConstant * tc * (c[1] - lterm - sum);
  if (n >= 2) D = ua * kGasConstant * (c[2] / (tt * lg) + dsum);
}

// Form 36: PPDS-type heat of vaporisation.
void form36(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const REAL tc = e.tc, ua = e.ua, tau = 1.0 - e.tk / e.tc;
  if (tau <= kTauFloor) {
    V = 0.0;
    return;
  }
  const REAL s = std::cbrt(tau);
  const REAL t2 = tau * tau;
  const REAL t5 = t2 * t2 * tau;
  V = kGasConstant * tc * (c[1] * s + c[2] * s * s + c[3] * tau + c[4] * t2 + c[5] * t5 * tau);
  if (e.drv) {
    D = -ua * (kGasConstant / 3.0) *
        (c[1] / (s * s) + 2.0 * c[2] / s + 3.0 * c[3] + 6.0 * c[4] * tau + 18.0 * c[5] * t5);
  }
}

// Form 41: PPDS-type ideal-gas enthalpy.
void form41(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL tk = e.tk, lg = e.lg, uc = e.uc;
  if (n < 3) {
    V = c[1];
    return;
  }
  const REAL K = c[n];
  const REAL den = uc * tk + K;
  const REAL z = K / den;
  V = c[1] + c[2] / z;
  REAL dv = -c[2] / (z * z);
  if (n >= 4) {
    V += c[3] * std::log(z) / lg;
    dv += c[3] / (z * lg);
  }
  REAL zp = 1.0;  // z^(k-1)
  for (int k = 1; k <= n - 4; ++k) {
    dv += k * c[k + 3] * zp;
    zp *= z;
    V += c[k + 3] * zp;
  }
  if (e.drv) D = dv * (-K / (den * den));
}

// Form 42.
void form42(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL t = e.t, lg = e.lg;
  REAL w = c[8] - t;
  if (w < kTauFloor) w = kTauFloor;
  REAL dp;
  V = poly(c, 6, t, dp) + c[7] * std::log(w) / lg;
  D = -c[7] / (w * lg) + (n >= 2 ? dp : 0.0);
}

// Form 43.
void form43(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL tk = e.tk, tc = e.tc, ua = e.ua;
  const REAL x = (tc - tk) / (tc - e.tb);
  if (x <= kTauFloor) {
    V = 0.0;
    return;
  }
  if (n == 1) {
    V = c[1];
    return;
  }
  V = c[1] * std::pow(x, c[2]);
  if (n >= 2) D = V * c[2] / (tk - tc) * ua;
}

// Form 46: PPDS liquid heat capacity integral.
void form46(const Eval& e, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const int n = e.n;
  const REAL tc = e.tc, uc = e.uc, tau = 1.0 - e.tk / e.tc;
  if (tau < kTauFloor) {
    V = 0.0;
    return;
  }
  const REAL t2 = tau * tau, t3 = t2 * tau, t4 = t3 * tau, t5 = t4 * tau;
  REAL S = 0.0, Sp = 0.0;
  if (n >= 2) {
    S += c[2] * c[2] * std::log(tau);
    Sp += c[2] * c[2] / tau;
  }
  if (n >= 3) {
    S += c[3] * tau;
    Sp += c[3];
  }
  if (n >= 4) {
    S += -c[2] * c[4] * t2 - c[4] * c[4] * t4 / 12.0;
    Sp += -2.0 * c[2] * c[4] * tau - c[4] * c[4] * t3 / 3.0;
  }
  if (n >= 5) {
    S += -c[2] * c[5] * t3 / 3.0 - c[4] * c[5] * t5 / 10.0 - c[5] * c[5] * t5 * tau / 30.0;
    Sp += -c[2] * c[5] * t2 - c[4] * c[5] * t4 / 2.0 - c[5] * c[5] * t5 / 5.0;
  }
  V = c[1] - uc * tc * S;
  D = Sp;
}

// Forms 47 and 48: Wagner vapour pressure Pc exp(L S / Tr) with S of tau,
// exponents 1, 1.5, 3, 6 (47) or 1, 1.5, 2.5, 5 (48).
void wagner(const Eval& e, bool form47, REAL& V, REAL& D) {
  const REAL* c = e.c;
  const REAL tr = e.tk / e.tc;
  const REAL tau = 1.0 - tr;
  if (tau < kTauFloor) {
    // The limit of the form at the critical point (see the note in CORCAL).
    V = e.pc;
    return;
  }
  const REAL st = std::sqrt(tau);
  const REAL t2 = tau * tau;
  REAL S, Sp;
  if (form47) {
    const REAL t3 = t2 * tau;
    S = c[1] * tau + c[2] * tau * st + c[3] * t3 + c[4] * t3 * t3;
    Sp = c[1] + 1.5 * c[2] * st + 3.0 * c[3] * t2 + 6.0 * c[4] * t3 * t2;
  } else {
    S = c[1] * tau + c[2] * tau * st + c[3] * t2 * st + c[4] * t2 * t2 * tau;
    Sp = c[1] + 1.5 * c[2] * st + 2.5 * c[3] * tau * st + 5.0 * c[4] * t2 * t2;
  }
  V = e.pc * std::exp(clip60(e.lg * S / tr));
  if (e.drv) D = -(S / tr + Sp) * V * e.lg / (e.uc * e.tk);
}
void form47(const Eval& e, REAL& V, REAL& D) { wagner(e, true, V, D); }
void form48(const Eval& e, REAL& V, REAL& D) { wagner(e, false, V, D); }

// Value V and derivative D (dV/dt, correlation unit) of one form; D starts 0.
using FormFn = void (*)(const Eval& e, REAL& V, REAL& D);

constexpr int kMaxForm = 48;  // highest form code (last two digits)

// The implemented forms by code; null: not implemented.
constexpr FormFn kForms[kMaxForm + 1] = {
    /*  0 */ nullptr, form1, form2, form3, form4,
    /*  5 */ form5, nullptr, nullptr, nullptr, nullptr,
    /* 10 */ nullptr, nullptr, nullptr, form13, form14,
    /* 15 */ form15, form16, form17, nullptr, form19,
    /* 20 */ form20, form21, form22, nullptr, nullptr,
    /* 25 */ form25, form26, form27, nullptr, nullptr,
    /* 30 */ form30, nullptr, form32, form33, form34,
    /* 35 */ form35, form36, nullptr, nullptr, nullptr,
    /* 40 */ nullptr, form41, form42, form43, nullptr,
    /* 45 */ nullptr, form46, form47, form48,
};

// The form of a reduced code, null when it has none.
FormFn form_fn(INTEGER code) { return code >= 1 && code <= kMaxForm ? kForms[code] : nullptr; }

// Classes of an equation form code (last two digits for codes of 1000 or more).
enum class FormKind { Implemented, NotImplemented, Undefined };

FormKind form_kind(INTEGER code) {
  if (code >= 1000) code %= 100;
  if (form_fn(code) != nullptr) return FormKind::Implemented;
  switch (code) {
    case 6: case 18: case 23: case 24: case 28: case 29: case 31:
      return FormKind::NotImplemented;
    default:
      return FormKind::Undefined;
  }
}

[[noreturn]] void form_stop(INTEGER ideqn, FormKind kind) {
  const INTEGER unit = g_sysunit.report;
  if (unit > 0) {
    FLine line;
    funit_write(unit, line.A(" ERROR (XPCALC) -- REQUESTED EQUATION FORM ").I(4, ideqn).str());
    funit_write(unit, kind == FormKind::NotImplemented ? "       HAS NOT YET BEEN IMPLEMENTED."
                                                       : "       DOES NOT EXIST AND IS UNDEFINED.");
    funit_write(unit, "       *****     EXECUTION TERMINATED     *****");
  }
  corcal_fatal(kind == FormKind::NotImplemented ? kMsgFormNotImplemented : kMsgFormUndefined);
}

}  // namespace

void CORINF(INTEGER itempc, INTEGER itempu, REAL& ua, REAL& ub, REAL& uc, REAL& ud) {
  ua = 1.0;
  ub = 0.0;
  uc = 1.0;
  ud = 0.0;
  if (itempc != 1) return;
  if (itempu == g_dmref.w(dmref::kKelvin)) return;
  if (itempu == g_dmref.w(dmref::kCelsius)) {
    ub = 273.15;
    ud = -273.15;
  } else if (itempu == g_dmref.w(dmref::kRankine)) {
    ua = 5.0 / 9.0;
    uc = 1.8;
  } else if (itempu == g_dmref.w(dmref::kFahrenheit)) {
    ua = 5.0 / 9.0;
    ub = 255.37222222222223;
    uc = 1.8;
    ud = -459.67;
  }
}

// The derivative of every form is that of its value with respect to the
// correlation's temperature, turned per kelvin through ua; for entries in
// kelvin this is the classical derivative of each form, and it stays the
// derivative of the value for entries in other units too.
//
// Forms 14, 47 and 48 (vapour pressures) return their limit at the critical
// point for tau below 1e-4 (exp(L c1), and Pc), so that the value stays
// continuous there instead of dropping to a coefficient or to zero.
void CORCAL(INTEGER ideqn, INTEGER itempc, INTEGER itempu, INTEGER nocoef, const REAL* coef,
            REAL t, REAL tmax, REAL tmin, INTEGER ifdrv, REAL f, REAL& value, REAL& deriv,
            REAL tc, REAL pc, REAL tb, INTEGER logbas, INTEGER& irange) {
  irange = 0;
  if (!is_undef(tmax) && IRDIFF(t, tmax) == 1) {
    irange = 1;
    return;
  }
  if (!is_undef(tmin) && IRDIFF(t, tmin) == -1) {
    irange = -1;
    return;
  }
  const FormKind kind = form_kind(ideqn);
  if (kind != FormKind::Implemented) form_stop(ideqn, kind);

  Eval e;
  REAL ub, ud;
  CORINF(itempc, itempu, e.ua, ub, e.uc, ud);
  e.n = std::clamp<INTEGER>(nocoef, 0, kCorMaxCoef);
  e.c[0] = 0.0;
  for (int k = 1; k <= kCorMaxCoef; ++k) e.c[k] = k <= e.n ? coef[k - 1] : 0.0;
  e.t = t;
  e.tk = e.ua * t + ub;
  e.tc = tc;
  e.pc = pc;
  e.tb = tb;
  e.lg = logbas == 2 ? kLn10 : 1.0;
  e.tmax = tmax;
  e.tmin = tmin;
  e.drv = ifdrv > 0;
  e.itempu = itempu;

  const int form = static_cast<int>(ideqn >= 1000 ? ideqn % 100 : ideqn);
  REAL V = 0.0, D = 0.0;
  form_fn(form)(e, V, D);
  // Forms 47 and 48 give Pc exp(...) whatever the scale factor.
  const REAL scale = form == 47 || form == 48 ? 1.0 : f;
  value = scale * V;
  if (ifdrv > 0) deriv = scale * D / e.ua;
}

void CORXTR(INTEGER itempc, INTEGER itempu, INTEGER mode, REAL v0, REAL d0, REAL t0, REAL t,
            REAL& value, REAL& deriv) {
  REAL ua, ub, uc, ud;
  CORINF(itempc, itempu, ua, ub, uc, ud);
  const REAL t0k = ua * t0 + ub;
  const REAL tk = ua * t + ub;
  const REAL d = is_undef(d0) ? 0.0 : d0;
  if (mode == 2) {
    if (v0 <= 0.0) {
      value = 0.0;
      return;
    }
    value = std::exp(clip60(std::log(v0) - (t0k * d / v0) * (t0k / tk - 1.0)));
    deriv = value * t0k * t0k * d / (tk * tk * v0);
    return;
  }
  deriv = d;
  value = v0 + (tk - t0k) * deriv;
}

void CORLIM(INTEGER group, REAL& value, REAL& deriv) {
  if (group <= 8) return;
  const REAL floor = group == 9 ? 0.0 : group == 19 ? 1e-30 : 1e-10;
  if (value < floor) {
    value = floor;
    deriv = 0.0;
  }
  if (group == 10 && value > 1e8) {
    value = 1e8;
    deriv = 0.0;
  }
}

[[noreturn]] void corcal_fatal(INTEGER key) { ERRQST(key, " "); }

}  // namespace tvx
