#include "eos/tlaeos.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

constexpr REAL kLogFloor = 1e-20;
constexpr REAL kFamilyTol = 1e-5;
constexpr REAL kPressureZero = 1e-6;  // kPa: below it a vapour is ideal
constexpr REAL kRootTol = 1e-10;      // relative step tolerance of the cubic
constexpr REAL kOuterTol = 1e-4;      // relative change of Z ending the solution
constexpr REAL kSolvzTol = 1e-6;

// F(Z) = Z^3 + c2 Z^2 + c1 Z + c0 on the apparent basis: the physical roots
// lie in (B, B + F), F(B) < 0 < F(B + F) = A F.
struct AssocCubic {
  REAL a, b, f, c2, c1, c0;
  AssocCubic(REAL a_, REAL b_, REAL s, REAL p, REAL f_) : a(a_), b(b_), f(f_) {
    c2 = -f - (s + 1) * b;
    c1 = a + f * s * b + (s + p) * b * b;
    c0 = -b * (a + p * b * (b + f));
  }
  REAL val(REAL z) const { return ((z + c2) * z + c1) * z + c0; }
  REAL slope(REAL z) const { return (3 * z + 2 * c2) * z + c1; }
  REAL disc() const {
    return 27 * c0 * c0 - 18 * c0 * c1 * c2 + 4 * c2 * c2 * c2 * c0 + 4 * c1 * c1 * c1 -
           c1 * c1 * c2 * c2;
  }
};

// Safeguarded Newton in [lo, hi], F(lo) < 0 < F(hi).
REAL bracketed_newton(const AssocCubic& c, REAL lo, REAL hi, REAL z) {
  for (int it = 0; it < 200; ++it) {
    const REAL f = c.val(z), fz = c.slope(z);
    if (f == 0) return z;
    if (f < 0) lo = z; else hi = z;
    REAL zn = 0.5 * (lo + hi);
    if (fz > 0) {
      const REAL zt = z - f / fz;
      if (zt > lo && zt < hi) zn = zt;
    }
    const REAL step = zn - z;
    z = zn;
    if (std::fabs(step) <= kRootTol * std::fabs(z) || hi - lo <= kRootTol * std::fabs(z)) break;
  }
  return z;
}

// The root of the phase: vapour the largest in (B, B + F], liquid the
// smallest in [B, B + F); with no attraction the root above B + 1.
REAL phase_root(const AssocCubic& c, int iphase) {
  if (c.a <= 0) {
    const REAL top = c.b + 1;
    REAL z = top;
    for (int n = 0; n < 1000 && c.slope(z) <= 0.5; ++n) z += 0.1;
    for (int it = 0; it < 50; ++it) {
      const REAL step = c.val(z) / c.slope(z);
      z -= step;
      if (std::fabs(step) <= kRootTol * top || std::fabs(step) <= kRootTol * std::fabs(z)) break;
    }
    return z;
  }
  const REAL lo = c.b, hi = c.b + c.f;
  const REAL flo = c.val(lo), fhi = c.val(hi);
  REAL start = lo - flo * (hi - lo) / (fhi - flo);
  if (!(start > lo && start < hi)) start = 0.5 * (lo + hi);
  const REAL z1 = bracketed_newton(c, lo, hi, start);
  REAL roots[3] = {z1, z1, z1};
  if (c.disc() < 0 && z1 != 0) {
    const REAL q = -c.c0 / z1, h = z1 + c.c2, e = h * h - 4 * q;
    if (e >= 1e-20) {
      const REAL se = std::sqrt(e);
      roots[1] = -0.5 * (h + (h >= 0 ? se : -se));
      roots[2] = roots[1] != 0 ? q / roots[1] : 0.0;
    }
  }
  REAL z = iphase == 1 ? lo : hi;
  bool found = false;
  for (REAL v : roots) {
    if (iphase == 1 ? (v > lo && v <= hi && v > z) : (v >= lo && v < hi && v < z)) {
      z = v;
      found = true;
    }
  }
  if (!found) return z1;
  if (z != z1) {
    // A deflated root: a few Newton steps on the full cubic.
    for (int it = 0; it < 3; ++it) {
      const REAL fz = c.slope(z);
      if (fz == 0) break;
      z -= c.val(z) / fz;
    }
  }
  return z;
}

// One solution of the association and the cubic at (t, a) with the partials
// abar + shift dabart; ln phi into phi.
struct Solution {
  REAL z = 1, f = 1, zm = 0, a = 0, b = 0, kp = 0, tm = 0;
};

Solution solve(REAL am, const REAL* abar, const REAL* dabart, REAL shift, REAL bm,
               const REAL* bbar, int iphase, int nc, REAL p, REAL d1, REAL d2, REAL t, int ihf,
               REAL y, REAL* phi) {
  const REAL rt = kGasConstant * t;
  Solution r;
  r.a = am * p / (rt * rt);
  r.b = bm * p / rt;
  const REAL s = d1 + d2, pp = d1 * d2;
  const bool vapour = iphase == 1;
  const REAL l = hfassoc::kLogKSlope / t - hfassoc::kLogKConst +
                 5 * std::log10(std::max(p * hfassoc::kMmHgPerKPa, kLogFloor));
  const REAL lnkp5 = l > hfassoc::kMaxLogKP5 ? std::log(1e35) : l * std::log(10.0);
  REAL z = std::max(vapour ? r.b + 1 : 1.1 * r.b, 1e-4);
  int ni = 0, nj = 0, steps = 0;
  for (;;) {
    const REAL lnkp = z > r.b ? lnkp5 - 5 * std::log(z - r.b) : lnkp5 + 20;
    r.kp = (z > r.b && lnkp <= hfassoc::kMaxLnKP) ? std::exp(lnkp) : hfassoc::kMaxKP;
    INTEGER iter = 0;
    SOLVZ1(r.kp, y, kSolvzTol, r.zm, iter);
    r.f = (6 - 5 * y) / (6 - 5 * r.zm);
    if (z >= r.b + r.f && ni < hfassoc::kMaxBracket) {
      ++ni;
      z = std::max(std::pow(0.95, ni) * (r.b + r.f), r.b * (1 + 1e-10));
      continue;
    }
    if (z <= r.b && nj < hfassoc::kMaxBracket) {
      ++nj;
      z = std::min(std::pow(1.05, nj) * r.b, (r.b + r.f) * (1 - 1e-10));
      continue;
    }
    if (p <= kPressureZero && vapour) {
      z = 1;
      break;
    }
    const REAL zn = phase_root(AssocCubic(r.a, r.b, s, pp, r.f), iphase);
    ++steps;
    const bool done = std::fabs(zn - z) <= kOuterTol * std::fabs(z);
    z = zn;
    if (done || steps >= hfassoc::kMaxOuter) break;
  }
  r.z = z;
  // Attraction term Tm = A tau(Z, B), ln((Z - d1 B)/(Z - d2 B))/(B (d1 - d2)) at
  // distinct constants, -1/(Z - d B) in the limit of equal ones.
  if (std::fabs(s) < kFamilyTol && std::fabs(pp) < kFamilyTol) {
    r.tm = -r.a / std::max(z, kLogFloor);
  } else if (std::fabs(d1 - d2) < kFamilyTol || r.b <= 0) {
    r.tm = -r.a / std::max(z - 0.5 * (d1 + d2) * r.b, kLogFloor);
  } else {
    const REAL v2 = std::max(z - d2 * r.b, kLogFloor);
    r.tm = r.a / r.b / (d1 - d2) * std::log1p((d2 - d1) * r.b / v2);
  }
  const REAL lzb = std::log(std::max(z - r.b, kLogFloor));
  for (int i = 0; i < nc; ++i) {
    const REAL ab = abar[i] + shift * dabart[i];
    phi[i] = (z - r.f - r.tm) * bbar[i] / bm + r.tm * (ab / am + 1) - lzb;
  }
  if (ihf >= 1 && ihf <= nc) phi[ihf - 1] += std::log(r.zm * r.f / y);
  return r;
}

}  // namespace

int hf_component(const INTEGER* isec, int ni, int nb, int nc, const REAL* x) {
  if (isec == nullptr || ni < nb + hfassoc::kFirstWord) return 0;
  if (isec[nb + hfassoc::kCountWord - 1] < 1) return 0;
  const INTEGER ihf = isec[nb + hfassoc::kFirstWord - 1];
  if (ihf < 1 || ihf > nc || !(x[ihf - 1] >= hfassoc::kMinFraction)) return 0;
  return static_cast<int>(ihf);
}

void SOLVZ1(REAL kp, REAL y, REAL tol, REAL& z, INTEGER& iter) {
  const REAL t = std::min(std::log10(kp * std::pow(6 - 5 * y, 6)), 37.0);
  const REAL k = std::pow(10.0, t);
  // (z - y)(5z - 6)^5 - 10^t z^6, highest power first.
  const REAL c[7] = {3125 - k,
                     -(y + 6) * 3125,
                     18750 * y + 45000,
                     -(5 * y + 6) * 9000,
                     54000 * y + 32400,
                     -(25 * y + 6) * 1296,
                     7776 * y};
  const REAL l = std::log10(kp);
  REAL g = 0;
  if (l > 10) {
    g = 0.643125 - 0.166592 * l;
  } else if (l > 0) {
    g = -0.0356306 - (0.00670518 * l + 0.0355264) * l;
  }
  REAL zz = y * std::pow(10.0, g);
  if (l > 10) zz = std::pow(-(7776 * y) / (3125 - k), 1.0 / 6.0);
  // The root lies in (0, y]: p(0) = 7776 y > 0 > p(y). A Newton step that
  // leaves the bracket is replaced by bisection.
  REAL lo = 0, hi = y;
  if (!(zz > lo && zz <= hi)) zz = 0.5 * (lo + hi);
  for (int n = 1; n <= hfassoc::kMaxNewton; ++n) {
    REAL v = c[0], d = 0;
    for (int j = 1; j < 7; ++j) {
      d = d * zz + v;
      v = v * zz + c[j];
    }
    if (v > 0) lo = zz; else hi = zz;
    REAL zn = d != 0 ? zz - v / d : 0.5 * (lo + hi);
    if (!(zn > lo && zn <= hi) && v != 0) zn = 0.5 * (lo + hi);
    const REAL step = zn - zz;
    zz = zn;
    if (std::fabs(step) < tol * y) {
      z = zz;
      iter = n;
      return;
    }
  }
  z = zz;
  iter = -hfassoc::kMaxNewton;
}

void TLAEOS(REAL am, REAL damt, REAL d2amt, const REAL* abar, const REAL* dabart,
            const REAL* /*dabarn*/, REAL bm, REAL /*dbmt*/, REAL /*d2bmt*/, const REAL* bbar,
            const REAL* /*dbbart*/, const REAL* /*dbbarn*/, int iphase, int iopt, int nc, REAL p,
            REAL /*p0*/, REAL delta1, REAL delta2, REAL t, REAL& z, REAL& /*dzdt*/,
            REAL& /*dzdp*/, REAL* phi, REAL* dphit, REAL* /*dphip*/, REAL* /*dphin*/,
            REAL& hdep, REAL& sdep, REAL& cpdep, REAL& cvdep, REAL& cpcv, REAL* /*dhn*/,
            REAL* /*dzn*/, int /*nopsd*/, int ihf, INTEGER& /*iroot*/, REAL yhf,
            const REAL* x) {
  // d ln phi/dT a central difference over T -+ dt (ln phi at T + dt into
  // dphit, at T - dt into phi), then ln phi at T: the association moves fast
  // with T, so that a one-sided difference is off by percents.
  const REAL dt = hfassoc::kDt;
  if (iopt >= 2) {
    solve(am + dt * damt, abar, dabart, dt, bm, bbar, iphase, nc, p, delta1, delta2, t + dt,
          ihf, yhf, dphit);
    solve(am - dt * damt, abar, dabart, -dt, bm, bbar, iphase, nc, p, delta1, delta2, t - dt,
          ihf, yhf, phi);
    for (int i = 0; i < nc; ++i) dphit[i] = (dphit[i] - phi[i]) / (2 * dt);
  }
  const Solution r =
      solve(am, abar, dabart, 0.0, bm, bbar, iphase, nc, p, delta1, delta2, t, ihf, yhf, phi);
  z = r.z;
  if (iopt < 2) return;

  // Departures. The attraction term -(T dln a/dT - 1) Tm is the cubic's own
  // (the Soave form for delta1 = 0, delta2 = -1); the association term H_a
  // follows the temperature dependence of K.
  const REAL y = yhf, zm = r.zm, f = r.f;
  REAL ha = 0, hw = 0;
  if (y > 0 && zm > 0) {
    ha = -f * f * 5 * zm * (y - zm) * (6 - 5 * zm) * (5 - hfassoc::kLnKSlope / t) /
         ((36 * y - 5 * y * zm - 30 * zm) * (6 - 5 * y));
    hw = 1 - 6 * y / (5 * f * zm);
  }
  hdep = (r.z - 1) - (t * damt / am - 1) * r.tm + hw * ha;
  REAL sx = 0;
  for (int i = 0; i < nc; ++i) sx += x[i] * phi[i];
  sdep = hdep - sx;
  if (iopt < 3) return;

  const REAL rgas = kGasConstant, rt = rgas * t;
  const REAL v = r.z * rt / p;
  const REAL vb = v - bm;
  const REAL q1 = v - delta1 * bm, q2 = v - delta2 * bm, qq = q1 * q2;
  REAL dfk = 0;
  if (y > 0 && zm > 0)
    dfk = 5 * zm * (6 - 5 * y) * (y - zm) /
          ((6 - 5 * zm) * (30 * zm + 5 * y * zm - 36 * y) * r.kp);
  const REAL dpdt = f * rgas / vb + rt / vb * dfk * r.kp * (5 / t - hfassoc::kLnKSlope / (t * t)) -
                    damt / qq;
  const REAL dpdv = -f * rt / (vb * vb) - 5 * r.kp * dfk * rt / (vb * vb) +
                    am * (2 * v - (delta1 + delta2) * bm) / (qq * qq);
  cvdep = -t * t * (d2amt / am) * r.tm;
  cpcv = -t * dpdt * dpdt / (rgas * dpdv);
  cpdep = cvdep + cpcv - 1;
}

}  // namespace tvx
