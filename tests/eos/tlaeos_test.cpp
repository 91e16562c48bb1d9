// The HF association cubic: the monomer equilibrium of SOLVZ1 against an
// independent bisection; TLAEOS against TLCEOS without association, at the
// caps of the association constant, and on associating HF/water states
// against differences of ln phi and Z.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cubic_harness.hpp"
#include "eos/tlaeos.hpp"

namespace tvx::eostest {
namespace {

// Hydrogen fluoride: Poling, Prausnitz and O'Connell, The Properties of Gases
// and Liquids, 5th ed., Appendix A.
constexpr Component kHf{"hydrogen fluoride", 461.0, 6480.0, 0.329};

// The monomer fraction by bisection of (y - z)(6 - 5z)^5 - K z^6 on (0, y],
// K = kp (6 - 5y)^6 capped at 1e37.
REAL monomer_by_bisection(REAL kp, REAL y) {
  const REAL k = std::min(kp * std::pow(6 - 5 * y, 6), 1e37);
  REAL lo = 0, hi = y;
  for (int it = 0; it < 400; ++it) {
    const REAL mid = 0.5 * (lo + hi);
    const REAL v = (y - mid) * std::pow(6 - 5 * mid, 5) - k * std::pow(mid, 6);
    if (v > 0) lo = mid; else hi = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(HfAssociation, MonomerFractionOverTheRange) {
  for (REAL kp : {1e-10, 1e-4, 1.0, 30.0, 1e6, 1e10, 1e11, 1e20, 1e30, 1e37}) {
    for (REAL y : {1e-12, 1e-6, 1e-3, 0.1, 0.5, 0.9, 1.0}) {
      SCOPED_TRACE(testing::Message() << "KP " << kp << " y " << y);
      REAL z = -1;
      INTEGER iter = 0;
      const REAL tol = 1e-9;
      SOLVZ1(kp, y, tol, z, iter);
      EXPECT_GT(iter, 0);
      EXPECT_GT(z, 0.0);
      EXPECT_LE(z, y);
      EXPECT_NEAR(z, monomer_by_bisection(kp, y), 10 * tol * y);
      const REAL f = (6 - 5 * y) / (6 - 5 * z);
      EXPECT_GE(f, (6 - 5 * y) / 6 * (1 - 1e-15));
      EXPECT_LE(f, 1.0);
    }
  }
}

// Without a stop test the Newton steps end at 100 with a negative count and
// the last iterate.
TEST(HfAssociation, MonomerNewtonStepLimit) {
  REAL z = -1;
  INTEGER iter = 0;
  SOLVZ1(50.0, 0.4, -1.0, z, iter);
  EXPECT_EQ(iter, -100);
  EXPECT_NEAR(z, monomer_by_bisection(50.0, 0.4), 1e-12);
}

struct HfResult {
  REAL z = -9, hdep = -9, sdep = -9, cpdep = -9, cvdep = -9, cpcv = -9;
  RVec phi, dphit;
};

HfResult aeos(const System& s, REAL t, REAL p, const RVec& x, int phase, int iopt) {
  const Mixture m = s.mix(t, x, 3);
  const int n = s.nc();
  HfResult r;
  r.phi.assign(n, -9);
  r.dphit.assign(n, -9);
  REAL unused = 0;
  INTEGER iroot = 0;
  TLAEOS(m.am, m.dam, m.d2am, m.abar.data(), m.dabart.data(), m.dabarn.data(), m.bm, m.dbm,
         m.d2bm, m.bbar.data(), m.dbbart.data(), m.dbbarn.data(), phase, iopt, n, p, 101.325,
         s.delta1(), s.delta2(), t, r.z, unused, unused, r.phi.data(), r.dphit.data(), nullptr,
         nullptr, r.hdep, r.sdep, r.cpdep, r.cvdep, r.cpcv, nullptr, nullptr, 0, 1, iroot, x[0],
         x.data());
  return r;
}

// A trace of HF: no association, the plain cubic at the same root choice.
TEST(HfAssociation, TraceOfHfIsThePlainCubic) {
  struct Case {
    Family fam;
    REAL t, p;
    int phase;
  };
  for (const Case& c : {Case{Family::kSrk, 320, 500, 1}, Case{Family::kPr, 320, 500, 1},
                        Case{Family::kSrk, 300, 3000, 2}, Case{Family::kPr, 280, 2500, 2},
                        Case{Family::kVdw, 380, 800, 1}}) {
    SCOPED_TRACE(testing::Message() << family_name(c.fam) << " phase " << c.phase);
    const System s = make_system(c.fam, kTbmx, {kHf, kPropane, kButane});
    const RVec x = {1e-12, 0.4, 0.6 - 1e-12};
    const HfResult a = aeos(s, c.t, c.p, x, c.phase, 2);
    const Result b = s.solve(c.t, c.p, x, c.phase, 2);
    ASSERT_EQ(b.iroot, 1);
    EXPECT_NEAR(a.z, b.z, 1e-8 * b.z);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.phi[i], b.phi[i], 1e-8) << i;
    EXPECT_NEAR(a.hdep, b.hdep, 1e-8);
    EXPECT_NEAR(a.sdep - std::log(c.p / 101.325), b.sdep, 1e-8);
    // The one-sided difference over 0.1 K (backward for a liquid).
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(a.dphit[i], b.dphit[i], 2e-3 * std::max(std::fabs(b.dphit[i]), 1e-3)) << i;
  }
}

// The largest root in (B, B + F] of the apparent cubic, by bisection on a grid.
REAL vapour_root(REAL A, REAL B, REAL d1, REAL d2, REAL f) {
  const REAL s = d1 + d2, p = d1 * d2;
  const REAL c2 = -f - (s + 1) * B, c1 = A + f * s * B + (s + p) * B * B,
             c0 = -B * (A + p * B * (B + f));
  auto val = [&](REAL z) { return ((z + c2) * z + c1) * z + c0; };
  REAL hi = B + f, lo = hi;
  const int grid = 20000;
  for (int k = grid - 1; k >= 0; --k) {
    lo = B + f * k / grid;
    if (val(lo) < 0) break;
    hi = lo;
  }
  for (int it = 0; it < 200; ++it) {
    const REAL mid = 0.5 * (lo + hi);
    if (val(mid) < 0) lo = mid; else hi = mid;
  }
  return 0.5 * (lo + hi);
}

// High temperature: K P^5 is tiny, z -> y and F -> 1: the plain cubic's Z.
// Low temperature with much HF: K P^5 capped at 1e35, z tiny and F ->
// (6 - 5y)/6: Z is the root of the apparent cubic with that F.
TEST(HfAssociation, LimitsOfTheAssociationConstant) {
  const System s = make_system(Family::kSrk, kTbmx, {kHf, kWater});
  {
    const RVec x = {0.5, 0.5};
    const HfResult a = aeos(s, 900, 200, x, 1, 1);
    const Result b = s.solve(900, 200, x, 1, 1);
    EXPECT_NEAR(a.z, b.z, 1e-6);
  }
  const RVec x = {0.9, 0.1};
  const REAL t = 110, p = 1.0;
  const HfResult a = aeos(s, t, p, x, 1, 1);
  const Mixture m = s.mix(t, x, 1);
  const REAL rt = kR * t, A = m.am * p / (rt * rt), B = m.bm * p / rt;
  const REAL f = (6 - 5 * x[0]) / 6;
  // z is tiny but not 0: F lies within 1e-5 of its bound.
  EXPECT_NEAR(a.z, vapour_root(A, B, s.delta1(), s.delta2(), f), 1e-5 * f);
  EXPECT_LT(a.z, 0.3);
}

TEST(HfAssociation, IdealVapourAndOptionOne) {
  const System s = make_system(Family::kPr, kTbmx, {kHf, kWater});
  const RVec x = {0.6, 0.4};
  const HfResult ideal = aeos(s, 300, 1e-7, x, 1, 1);
  EXPECT_EQ(ideal.z, 1.0);
  const HfResult one = aeos(s, 300, 50, x, 1, 1);
  EXPECT_EQ(one.dphit[0], -9.0);
  EXPECT_EQ(one.hdep, -9.0);
  EXPECT_EQ(one.sdep, -9.0);
  EXPECT_EQ(one.cpdep, -9.0);
  const HfResult two = aeos(s, 300, 50, x, 1, 2);
  EXPECT_NE(two.hdep, -9.0);
  EXPECT_EQ(two.cpdep, -9.0);
  EXPECT_EQ(two.cpcv, -9.0);
}

// Pressure of the associating mixture at (T, V): F R T/(V - b) - a/((V -
// d1 b)(V - d2 b)), F from the monomer equilibrium at KP = K (R T
// (760/101.325)/(V - b))^5, log10 K = 8910/T - 43.65.
REAL pressure_tv(const System& s, const RVec& x, REAL t, REAL v) {
  const Mixture m = s.mix(t, x, 1);
  const REAL rt = kR * t, y = x[0];
  const REAL kp = std::pow(10.0, 8910 / t - 43.65) * std::pow(rt * 760 / 101.325 / (v - m.bm), 5);
  const REAL z = monomer_by_bisection(kp, y);
  const REAL f = (6 - 5 * y) / (6 - 5 * z);
  return f * rt / (v - m.bm) -
         m.am / ((v - s.delta1() * m.bm) * (v - s.delta2() * m.bm));
}

// Associating HF/water vapour: H^R/(R T) = -T sum X d ln phi/dT (central
// differences over +-0.01 K), sum X ln phi = H^R/(R T) - S^R/R, Z against
// the pressure of the model at V, and Cp - Cv = -T (dP/dT)_V^2/(dP/dV)_T
// from differences of that pressure.
TEST(HfAssociation, AssociatingStatesAgainstDifferences) {
  for (Family fam : {Family::kSrk, Family::kPr}) {
    SCOPED_TRACE(family_name(fam));
    const System s = make_system(fam, kTbmx, {kHf, kWater});
    const RVec x = {0.6, 0.4};
    const REAL t = 280, p = 40;
    const HfResult r = aeos(s, t, p, x, 1, 3);
    EXPECT_LT(r.z, 0.85);  // the association is strong here
    const REAL ht = 0.01;
    const HfResult tp = aeos(s, t + ht, p, x, 1, 1), tm = aeos(s, t - ht, p, x, 1, 1);
    REAL sum = 0;
    for (int i = 0; i < 2; ++i) sum += x[i] * (tp.phi[i] - tm.phi[i]) / (2 * ht);
    EXPECT_NEAR(r.hdep, -t * sum, 1e-3 * std::max(1.0, std::fabs(r.hdep)));
    EXPECT_NEAR(dot(x, r.phi), r.hdep - r.sdep, 1e-12);
    const REAL v = r.z * kR * t / p;
    EXPECT_NEAR(pressure_tv(s, x, t, v), p, 1e-3 * p);
    const REAL dt = 1e-3, dv = 1e-5 * v;
    const REAL dpdt = (pressure_tv(s, x, t + dt, v) - pressure_tv(s, x, t - dt, v)) / (2 * dt);
    const REAL dpdv = (pressure_tv(s, x, t, v + dv) - pressure_tv(s, x, t, v - dv)) / (2 * dv);
    EXPECT_NEAR(r.cpcv, -t * dpdt * dpdt / (kR * dpdv), 1e-4 * std::fabs(r.cpcv));
    EXPECT_NEAR(r.cpdep, r.cvdep + r.cpcv - 1, 1e-12);
  }
}

}  // namespace
}  // namespace tvx::eostest
