#include "eos/xbwrs.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

constexpr REAL kRhoStart = 1.5;     // first density of the upper-density search
constexpr REAL kRhoStep = 0.1;
constexpr int kUpperEvaluations = 251;
constexpr int kMidpoints = 13;      // bisections of the instability search
constexpr int kNewtonSteps = 50;
constexpr int kNewtonRuns = 2;      // the side asked for and the other side
constexpr int kChordSteps = 1000;   // cap of the fixed-slope fallback
constexpr REAL kRhoTol = 1e-8;      // relative change that ends a root iteration
constexpr REAL kExpClamp = 60.0;    // |E_i| bound of the fugacity exponent
constexpr REAL kTinyGamma = 1e-30;

// Coefficients of P(rho) at one T.
struct Coef {
  REAL gamma, c1, c2, c3, c6, ce;
  REAL p(REAL rho) const {
    const REAL r2 = rho * rho, e = std::exp(-gamma * r2);
    return rho * (c1 + rho * (c2 + rho * c3)) + c6 * r2 * r2 * r2 +
           ce * rho * r2 * (1.0 + gamma * r2) * e;
  }
};

inline REAL cube(REAL v) { return v * v * v; }

// S_ij = 1 - k_ij of the pair (i, j), stored for i > j at (i - 1)(i - 2)/2 + j; S_ii = 1.
inline REAL pair_s(const Vec<const REAL>& omk, int i, int j) {
  if (i == j) return 1.0;
  if (i < j) std::swap(i, j);
  return omk((i - 1) * (i - 2) / 2 + j);
}

// Largest value of fn on [r1, r2] among the ends and the interior point rm.
template <class Fn>
REAL term_max(Fn fn, REAL r1, REAL r2, REAL rm) {
  REAL m = std::max(fn(r1), fn(r2));
  if (rm > r1 && rm < r2) m = std::max(m, fn(rm));
  return m;
}

}  // namespace

void BWRS(REAL p, REAL gamma, REAL c1, REAL c2, REAL c3, REAL c6, REAL ce, REAL rho, REAL& f,
          REAL& df) {
  const Coef k{gamma, c1, c2, c3, c6, ce};
  f = k.p(rho) - p;
  REAL d2 = 0.0;
  BWRS2(gamma, c1, c2, c3, c6, ce, rho, df, d2);
}

void BWRS2(REAL gamma, REAL c1, REAL c2, REAL c3, REAL c6, REAL ce, REAL rho, REAL& d1,
           REAL& d2) {
  const REAL r2 = rho * rho, r4 = r2 * r2, g = gamma, e = std::exp(-g * r2);
  d1 = c1 + 2.0 * c2 * rho + 3.0 * c3 * r2 + 6.0 * c6 * r4 * rho +
       ce * (3.0 * r2 + 3.0 * g * r4 - 2.0 * g * g * r4 * r2) * e;
  d2 = 2.0 * c2 + 6.0 * c3 * rho + 30.0 * c6 * r4 +
       ce * rho * (6.0 + 6.0 * g * r2 - 18.0 * g * g * r4 + 4.0 * g * g * g * r4 * r2) * e;
}

void BWRMAX(REAL gamma, REAL c1, REAL c2, REAL c3, REAL c6, REAL ce, REAL rho1, REAL rho2,
            REAL& slope) {
  const REAL g = gamma;
  const bool interior = g >= kTinyGamma;
  auto e = [g](REAL r) { return std::exp(-g * r * r); };
  slope = c1;
  slope += term_max([&](REAL r) { return 2.0 * c2 * r; }, rho1, rho2, -1.0);
  slope += term_max([&](REAL r) { return 3.0 * c3 * r * r; }, rho1, rho2, -1.0);
  slope += term_max([&](REAL r) { return 6.0 * c6 * std::pow(r, 5); }, rho1, rho2, -1.0);
  slope += term_max([&](REAL r) { return ce * 3.0 * r * r * e(r); }, rho1, rho2,
                    interior ? std::sqrt(1.0 / g) : -1.0);
  slope += term_max([&](REAL r) { return ce * 3.0 * g * std::pow(r, 4) * e(r); }, rho1, rho2,
                    interior ? std::sqrt(2.0 / g) : -1.0);
  slope += term_max([&](REAL r) { return -ce * 2.0 * g * g * std::pow(r, 6) * e(r); }, rho1,
                    rho2, interior ? std::sqrt(3.0 / g) : -1.0);
}

void BWRSMX(const REAL* xp, int nc, const REAL* parp, const REAL* psqp, const REAL* pcrp,
            const REAL* omkp, REAL* pmixp, int np) {
  using namespace bwrsp;
  const Vec<const REAL> x(xp, nc), omk(omkp, np);
  const Mat<const REAL> par(parp, nc, kCount), psq(psqp, nc, kCount), pcr(pcrp, nc, kCount);
  const Vec<REAL> pmix(pmixp, kCount);
  REAL b0 = 0, a0 = 0, c0 = 0, d0 = 0, e0 = 0, sg = 0;
  REAL cr[kCount + 1] = {};
  for (int i = 1; i <= nc; ++i) {
    b0 += x(i) * par(i, kB0);
    sg += x(i) * psq(i, kGamma);
    for (int k : {kB, kA, kAlpha, kC, kD}) cr[k] += x(i) * pcr(i, k);
    for (int j = 1; j <= nc; ++j) {
      const REAL s = pair_s(omk, i, j);
      const REAL xx = x(i) * x(j), s2 = s * s;
      a0 += xx * psq(i, kA0) * psq(j, kA0) * s;
      c0 += xx * psq(i, kC0) * psq(j, kC0) * s2 * s;
      d0 += xx * psq(i, kD0) * psq(j, kD0) * s2 * s2;
      e0 += xx * psq(i, kE0) * psq(j, kE0) * s2 * s2 * s;
    }
  }
  pmix(kB0) = b0;
  pmix(kA0) = a0;
  pmix(kC0) = c0;
  pmix(kGamma) = sg * sg;
  for (int k : {kB, kA, kAlpha, kC, kD}) pmix(k) = cube(cr[k]);
  pmix(kD0) = d0;
  pmix(kE0) = e0;
}

void BWRSZ(int iphase, REAL p, REAL t, REAL gamma, REAL alpha, REAL a, REAL b, REAL c, REAL d,
           REAL a0, REAL b0, REAL c0, REAL d0, REAL e0, REAL r, REAL& rho, INTEGER& istat) {
  const REAL t2 = t * t;
  const Coef k{gamma,
               r * t,
               b0 * r * t - a0 - c0 / t2 + d0 / (t2 * t) - e0 / (t2 * t2),
               b * r * t - a - d / t,
               alpha * (a + d / t),
               c / t2};
  auto fdf = [&](REAL v, REAL& f, REAL& df) {
    BWRS(p, k.gamma, k.c1, k.c2, k.c3, k.c6, k.ce, v, f, df);
  };
  REAL f = 0.0, df = 0.0;

  // Upper density: above every root, on a rising branch.
  REAL rmax = kRhoStart;
  for (int n = 1; n <= kUpperEvaluations; ++n) {
    fdf(rmax, f, df);
    if (f > 0.0 && df > 0.0) break;
    if (n < kUpperEvaluations) rmax += kRhoStep;
  }

  // Instability search: bisection toward the smallest dP/drho.
  REAL lo = 0.0, hi = rmax, m = 0.5 * rmax;
  bool unstable = false;
  for (int n = 1; n <= kMidpoints; ++n) {
    m = 0.5 * (lo + hi);
    REAL d1 = 0.0, d2 = 0.0;
    BWRS2(k.gamma, k.c1, k.c2, k.c3, k.c6, k.ce, m, d1, d2);
    if (d1 <= 0.0) {
      unstable = true;
      break;
    }
    if (d2 > 0.0)
      hi = m;
    else if (d2 < 0.0)
      lo = m;
    else
      break;
  }

  const bool vapour = iphase == 1;
  auto kind = [vapour](bool high) {
    if (vapour) return high ? bwrsroot::kVapourAskedLiquidSide : bwrsroot::kVapour;
    return high ? bwrsroot::kLiquid : bwrsroot::kLiquidAskedVapourSide;
  };
  bool high;
  if (unstable) {
    high = !vapour;
  } else {
    REAL fm = 0.0;
    fdf(m, fm, df);
    high = fm < 0.0;
  }

  // Newton on one side of m: false when an iterate leaves the side or meets
  // a non-rising slope.
  auto newton = [&](bool hi_side, REAL& v) {
    v = hi_side ? rmax : 0.0;
    for (int n = 1; n <= kNewtonSteps; ++n) {
      fdf(v, f, df);
      if (df <= 0.0) return false;
      const REAL step = f / df;
      v -= step;
      if (hi_side ? v <= m : v >= m) return false;
      if (std::fabs(step) <= kRhoTol * std::fabs(v)) return true;
    }
    return true;
  };
  for (int run = 1; run <= kNewtonRuns; ++run) {
    if (newton(high, rho)) {
      istat = kind(high);
      return;
    }
    high = !high;
  }

  // Fallback: fixed-slope chords from the end of the side asked for, moving
  // to the other side's end when an iterate crosses m.
  REAL sv = 0.0, sl = 0.0;
  BWRMAX(k.gamma, k.c1, k.c2, k.c3, k.c6, k.ce, 0.0, m, sv);
  BWRMAX(k.gamma, k.c1, k.c2, k.c3, k.c6, k.ce, m, rmax, sl);
  high = !vapour;
  bool switched = false;
  rho = high ? rmax : 0.0;
  istat = kind(high);
  for (int n = 1; n <= kChordSteps; ++n) {
    const REAL step = (k.p(rho) - p) / (high ? sl : sv);
    const REAL next = rho - step;
    if (!switched && (high ? next < m : next > m)) {
      switched = true;
      high = !high;
      rho = high ? rmax : 0.0;
      istat = kind(high);
      continue;
    }
    rho = next;
    if (std::fabs(step) <= kRhoTol * std::fabs(rho)) break;
  }
}

void XBWRS(const REAL* xp, int nc, int mode, int iphase, int ider, const INTEGER* iswp, REAL tk,
           REAL& cp, REAL pk, REAL& z, INTEGER* istat, REAL& hdep, REAL& sdep, REAL* phip,
           REAL* dphitp, const REAL* omkp, const REAL* parp, const REAL* psqp, const REAL* pcrp,
           REAL& cv, REAL& cpcv, int np) {
  using namespace bwrsp;
  const Vec<const REAL> x(xp, nc);
  const Vec<const INTEGER> isw(iswp, nc);
  const REAL t = kBwrsRankinePerK * tk, p = kBwrsPsiaPerKpa * pk, r = kBwrsR;
  REAL pm[kCount];
  BWRSMX(xp, nc, parp, psqp, pcrp, omkp, pm, np);
  const REAL b0 = pm[kB0 - 1], a0 = pm[kA0 - 1], c0 = pm[kC0 - 1], g = pm[kGamma - 1],
             b = pm[kB - 1], a = pm[kA - 1], al = pm[kAlpha - 1], c = pm[kC - 1],
             d0 = pm[kD0 - 1], d = pm[kD - 1], e0 = pm[kE0 - 1];
  REAL rho = 0.0;
  INTEGER kind = 0;
  BWRSZ(iphase, p, t, g, al, a, b, c, d, a0, b0, c0, d0, e0, r, rho, kind);
  if (istat) *istat = kind;
  const REAL rt = r * t;
  z = p / (rho * rt);
  if (mode == 4) return;

  const REAL t2 = t * t, t3 = t2 * t, t4 = t2 * t2, t5 = t4 * t;
  const REAL r2 = rho * rho, r4 = r2 * r2, r5 = r4 * rho, e = std::exp(-g * r2);
  // Temperature derivatives along the root.
  REAL dpdt = 0.0, dpdr = 0.0, drdt = 0.0;
  if (ider == 1) {
    REAL d2 = 0.0;
    dpdt = rho * r + (b0 * r + 2 * c0 / t3 - 3 * d0 / t4 + 4 * e0 / t5) * r2 +
           (b * r + d / t2) * r2 * rho - al * d * r4 * r2 / t2 -
           (2 * c * r2 * rho / t3) * (1 + g * r2) * e;
    BWRS2(g, rt, b0 * rt - a0 - c0 / t2 + d0 / t3 - e0 / t4, b * rt - a - d / t,
          al * (a + d / t), c / t2, rho, dpdr, d2);
    drdt = -dpdt / dpdr;
  }

  if (mode == 2) {
    const REAL hr = (b0 * rt - 2 * a0 - 4 * c0 / t2 + 5 * d0 / t3 - 6 * e0 / t4) * rho +
                    (b * rt - 1.5 * a - 2 * d / t) * r2 + al * (1.2 * a + 1.4 * d / t) * r5 +
                    (c / (g * t2)) * (3 - (3 + g * r2 / 2 - g * g * r4) * e);
    hdep = hr / rt;
    if (ider == 1) {
      const REAL cvr = (6 * c0 / t3 - 12 * d0 / t4 + 20 * e0 / t5) * rho +
                       (1 - 0.4 * al * r2 * rho) * d * r2 / t2 -
                       (6 * c / (g * t3)) * (1 - (1 + g * r2 / 2) * e);
      cv = cvr / r;
      cpcv = t * dpdt * dpdt / (r2 * r * dpdr);
      cp = cv + cpcv - 1.0;
    }
    return;
  }

  if (mode == 3) {
    const REAL sr = -(b0 * r + 2 * c0 / t3 - 3 * d0 / t4 + 4 * e0 / t5) * rho -
                    (b * r + d / t2) * r2 / 2 + al * d * r5 / (5 * t2) +
                    (2 * c / (g * t3)) * (1 - (1 + g * r2 / 2) * e);
    // x ln x tends to 0 with x: a switched-on component of zero fraction adds nothing.
    REAL mix = 0.0;
    for (int i = 1; i <= nc; ++i)
      if (isw(i) != 0 && x(i) > 0.0) mix += x(i) * std::log(x(i));
    sdep = sr / r - std::log(rho * rt * kBwrsAtmPerPsia) - mix;
    return;
  }

  // Mode 1. E_i = N_i/(R T) with N_i = sum over k of L_k(rho) T^k, k = 1 .. -4.
  const Mat<const REAL> par(parp, nc, kCount), psq(psqp, nc, kCount), pcr(pcrp, nc, kCount);
  const Vec<const REAL> omk(omkp, np);
  const Vec<REAL> phi(phip, nc), dphit(dphitp, nc);
  const REAL b23 = std::cbrt(b * b), a23 = std::cbrt(a * a), d23 = std::cbrt(d * d),
             al23 = std::cbrt(al * al), c23 = std::cbrt(c * c);
  const REAL lnz = std::log(z);
  // Density functions of the exponential terms and their slopes.
  const REAL q1 = 3 * (1 - e) / g - 1.5 * r2 * e, dq1 = 3 * rho * e * (1 + g * r2);
  const REAL q2 = 1 - e * (1 + g * r2 + g * g * r4 / 2), dq2 = g * g * g * r5 * e;
  for (int i = 1; i <= nc; ++i) {
    if (isw(i) == 0) continue;
    REAL k2 = 0, k3 = 0, k4 = 0, k5 = 0;
    for (int j = 1; j <= nc; ++j) {
      const REAL s = pair_s(omk, i, j);
      const REAL s2 = s * s;
      k2 -= 2 * x(j) * psq(i, kA0) * psq(j, kA0) * s;
      k3 -= 2 * x(j) * psq(i, kC0) * psq(j, kC0) * s2 * s;
      k4 += 2 * x(j) * psq(i, kD0) * psq(j, kD0) * s2 * s2;
      k5 -= 2 * x(j) * psq(i, kE0) * psq(j, kE0) * s2 * s2 * s;
    }
    const REAL bi = b23 * pcr(i, kB), ai = a23 * pcr(i, kA), di = d23 * pcr(i, kD),
               ali = al23 * pcr(i, kAlpha), ci = c23 * pcr(i, kC);
    const REAL k1 = r * (b0 + par(i, kB0)), k6 = 1.5 * bi * r, k7 = -1.5 * ai, k8 = -1.5 * di;
    const REAL k9 = 0.6 * (al * ai + a * ali), k10 = 0.6 * (al * di + d * ali);
    const REAL k11 = -2 * c * std::sqrt(par(i, kGamma) / g) / g;
    const REAL l1 = rho * k1 + r2 * k6, l0 = rho * k2 + r2 * k7 + r5 * k9,
               lm1 = r2 * k8 + r5 * k10, lm2 = rho * k3 + ci * q1 + k11 * q2, lm3 = rho * k4,
               lm4 = rho * k5;
    const REAL n = t * l1 + l0 + lm1 / t + lm2 / t2 + lm3 / t3 + lm4 / t4;
    const REAL ei = n / rt;
    // ln phi_i = ln(rho R T x_i e^E_i/(x_i P)) = E_i - ln Z, defined at x_i = 0 too.
    phi(i) = std::clamp(ei, -kExpClamp, kExpClamp) - lnz;
    if (ider == 1) {
      const REAL dndt = l1 - lm1 / t2 - 2 * lm2 / t3 - 3 * lm3 / t4 - 4 * lm4 / t5;
      const REAL dndr = t * (k1 + 2 * rho * k6) + (k2 + 2 * rho * k7 + 5 * r4 * k9) +
                        (2 * rho * k8 + 5 * r4 * k10) / t + (k3 + ci * dq1 + k11 * dq2) / t2 +
                        k4 / t3 + k5 / t4;
      const REAL dedt = (dndt + dndr * drdt) / rt - n / (rt * t);
      dphit(i) = kBwrsRankinePerK * (drdt / rho + 1 / t + dedt);
    }
  }
}

void BWRSZZ(REAL t, REAL p, const REAL* x, REAL& z, const REAL* parv, const INTEGER* isw,
            const REAL*, int nc, const REAL*, int iphase, int ider) {
  const int np = std::max(1, nc * (nc - 1) / 2);
  const long n11 = 11L * nc;
  REAL cp = 0, hdep = 0, sdep = 0, cv = 0, cpcv = 0;
  XBWRS(x, nc, 4, iphase, ider, isw, t, cp, p, z, nullptr, hdep, sdep, nullptr, nullptr, parv,
        parv + np, parv + np + n11, parv + np + 2 * n11, cv, cpcv, np);
}

}  // namespace tvx
