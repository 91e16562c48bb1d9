// Kinematic viscosity of refinery blends: the ASTM D341 component relation,
// the viscosity blending indexes and their inverses, and the blends at any
// temperature and at the two reference temperatures.
#include "petro/kvisco.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "petro/rpblend.hpp"
#include "sstest.hpp"

namespace tvx::sstest {
namespace {

// ASTM D341-09, eq. (1)-(2): Z = nu + 0.7 + exp(-1.47 - 1.84 nu - 0.51 nu^2)
// and log log Z = A - B log T; written here with natural logarithms, so
// ln ln Z = C1 + C2 ln T.
REAL d341_z(REAL nu) { return nu + 0.7 + std::exp(-1.47 - 1.84 * nu - 0.51 * nu * nu); }
REAL lnln(REAL nu) { return std::log(std::log(d341_z(nu))); }

REAL kvcalc(REAL c1, REAL c2, REAL t, INTEGER code = rbl::kOwn) {
  REAL v = -7.0;
  KVCALC(c1, c2, t, v, code);
  return v;
}
REAL to_index(REAL nu, INTEGER code, INTEGER kind = rvk::kFirst, REAL a = 0, REAL b = 0) {
  REAL idx = 0;
  CVKVIS(rix::kToIndex, kind, idx, nu, code, a, b);
  return idx;
}
REAL to_visc(REAL idx, INTEGER code, INTEGER kind = rvk::kFirst, REAL a = 0, REAL b = 0) {
  REAL nu = -7.0;
  CVKVIS(rix::kToValue, kind, idx, nu, code, a, b);
  return nu;
}

// The code-373 index written out from its published pieces (two straight
// lines in ln nu joined to a quartic at 0.2 and 10000 cSt), and its inverse
// by bisection on ln nu: independent of the iteration under test.
REAL index373(REAL nu) {
  const REAL l = std::log(nu);
  if (nu <= 0.2) return -36.021172 * l + 63.01676;
  if (nu >= 10000.0) return -1.8928559 * l + 29.552456;
  return 72.0509 - 22.1322 * l + 4.35618 * l * l - 0.458592 * l * l * l + 0.0184378 * l * l * l * l;
}
REAL visc373(REAL idx) {
  REAL lo = std::log(1e-3), hi = std::log(1e7);  // the index falls as nu rises
  for (int k = 0; k < 200; ++k) {
    const REAL mid = 0.5 * (lo + hi);
    (index373(std::exp(mid)) > idx ? lo : hi) = mid;
  }
  return std::exp(0.5 * (lo + hi));
}

// Constants through (t1, nu1) and (t2, nu2).
struct D341 {
  REAL c1, c2;
};
D341 fit(REAL t1, REAL nu1, REAL t2, REAL nu2) {
  const REAL c2 = (lnln(nu1) - lnln(nu2)) / (std::log(t1) - std::log(t2));
  return {lnln(nu1) - c2 * std::log(t1), c2};
}

TEST(Kvcalc, InvertsTheD341Relation) {
  // Forward relation at nu, constants placed so that T reproduces it.
  struct Case {
    REAL nu, t, rel;
  };
  const Case cases[] = {{0.3, 290.0, 3e-4}, {0.5, 310.0, 3e-4}, {1.0, 333.0, 3e-4},
                        {2.0, 350.0, 3e-4}, {5.0, 373.15, 1e-9}, {30.0, 313.15, 1e-9},
                        {1000.0, 300.0, 1e-9}, {1e5, 280.0, 1e-9}};
  for (const Case& c : cases) {
    const REAL c2 = -3.4;
    const REAL c1 = lnln(c.nu) - c2 * std::log(c.t);
    EXPECT_TRUE(near_rel(kvcalc(c1, c2, c.t), c.nu, c.rel)) << c.nu;
  }
}

TEST(Kvcalc, TwoPointFitReproducesAndInterpolates) {
  const D341 f = fit(313.15, 30.0, 373.15, 5.0);
  EXPECT_TRUE(near_rel(kvcalc(f.c1, f.c2, 313.15), 30.0, 1e-9));
  EXPECT_TRUE(near_rel(kvcalc(f.c1, f.c2, 373.15), 5.0, 1e-9));
  // A 30/5 cSt oil at 40/100 C reads about 14.1 cSt at 60 C on the D341 chart.
  EXPECT_NEAR(kvcalc(f.c1, f.c2, 333.15), 14.12, 0.01);
  // Power-law and user codes use the same relation.
  EXPECT_EQ(kvcalc(f.c1, f.c2, 333.15, rbl::kPowerLaw), kvcalc(f.c1, f.c2, 333.15));
  EXPECT_EQ(kvcalc(f.c1, f.c2, 333.15, rbl::kUserIndex), kvcalc(f.c1, f.c2, 333.15));
}

TEST(Kvcalc, ClipsMissingConstantsAndOtherCodes) {
  // ln ln Z clipped at 4.45: anything above gives the value at 4.45.
  const REAL top = kvcalc(4.45, 0.0, 300.0);
  EXPECT_EQ(kvcalc(4.46, 0.0, 300.0), top);
  EXPECT_EQ(kvcalc(9.0, 0.0, 300.0), top);
  EXPECT_TRUE(near_rel(top, std::exp(std::exp(4.45)) - 0.7, 1e-12));
  EXPECT_LT(kvcalc(4.44, 0.0, 300.0), top);
  // No constants: 0; other codes leave the viscosity alone.
  EXPECT_EQ(kvcalc(0.0, 0.0, 300.0), 0.0);
  EXPECT_EQ(kvcalc(kUndefReal, -3.0, 300.0), 0.0);
  EXPECT_EQ(kvcalc(1.0, kUndefReal, 300.0), 0.0);
  EXPECT_EQ(kvcalc(10.0, -3.4, 300.0, rbl::kLinear), -7.0);
  EXPECT_EQ(kvcalc(10.0, -3.4, 300.0, rbl::kTwoRef), -7.0);
}

TEST(Cvkvis, Index373IsContinuousAtItsJoins) {
  struct Join {
    REAL nu, idx;
  };
  for (const Join& j : {Join{0.2, 120.9906}, Join{10000.0, 12.11861}}) {
    EXPECT_NEAR(to_index(j.nu, rbl::kOwn), j.idx, 1e-3);
    EXPECT_NEAR(to_index(j.nu * (1 + 1e-9), rbl::kOwn), j.idx, 1e-3);
    EXPECT_NEAR(to_index(j.nu * (1 - 1e-9), rbl::kOwn), j.idx, 1e-3);
    EXPECT_NEAR(to_index(j.nu, rbl::kOwn), index373(j.nu), 1e-12);
  }
  // The switch between the closed-form and the iterative inverse.
  EXPECT_NEAR(to_visc(120.9906, rbl::kOwn), 0.2, 1e-5);
  EXPECT_LE(to_visc(121.0, rbl::kOwn), 0.2);
  EXPECT_NEAR(to_visc(12.11861, rbl::kOwn), 10000.0, 1e-1);
  EXPECT_GT(to_visc(12.1, rbl::kOwn), 10000.0);
  EXPECT_EQ(to_index(0.0, rbl::kOwn), 0.0);
  EXPECT_EQ(to_visc(0.0, rbl::kOwn), 0.0);
}

TEST(Cvkvis, Mode1InvertsMode2) {
  // The published quartic meets the high line 3.5e-5 below the join index
  // 12.11861, so just under 10000 cSt the round trip is good to 2e-5 only.
  for (REAL e = -1.0; e <= 5.0; e += 0.01) {
    const REAL nu = std::pow(10.0, e);
    const REAL tol = std::fabs(nu - 10000.0) < 1.0 ? 2e-5 : 1e-5;
    EXPECT_TRUE(near_rel(to_visc(to_index(nu, rbl::kOwn), rbl::kOwn), nu, tol)) << nu;
    EXPECT_TRUE(near_rel(to_visc(index373(nu), rbl::kOwn), visc373(index373(nu)), 1e-5)) << nu;
  }
  // Double logarithm, both kinds, from its 0.400001 floor; and the power law.
  for (REAL nu : {0.5, 1.0, 4.0, 30.0, 800.0, 2e4}) {
    for (INTEGER kind : {rvk::kFirst, rvk::kSecond}) {
      EXPECT_TRUE(near_rel(to_visc(to_index(nu, rbl::kTwoRef, kind), rbl::kTwoRef, kind), nu, 1e-12))
          << nu << " kind " << kind;
    }
    EXPECT_TRUE(near_rel(to_visc(to_index(nu, rbl::kPowerLaw, 1, 2.5, 0.4), rbl::kPowerLaw, 1, 2.5, 0.4),
                         nu, 1e-12));
  }
  // Kind 1 is log10 ln(nu + 0.6); kind 2 log10 ln(nu + 1.1 - 0.2 / nu).
  EXPECT_DOUBLE_EQ(to_index(10.0, rbl::kTwoRef, rvk::kFirst), std::log10(std::log(10.6)));
  EXPECT_DOUBLE_EQ(to_index(10.0, rbl::kTwoRef, rvk::kSecond), std::log10(std::log(11.08)));
  EXPECT_EQ(to_index(0.1, rbl::kTwoRef), to_index(0.400001, rbl::kTwoRef));
  // The power law's exponent cap and non-positive arguments.
  EXPECT_EQ(to_visc(1e30, rbl::kPowerLaw, 1, 2.0, 0.0), 1e35);
  EXPECT_EQ(to_visc(0.0, rbl::kPowerLaw, 1, 2.0, 0.0), 0.0);
  EXPECT_EQ(to_index(-1.0, rbl::kPowerLaw, 1, 2.0, 0.0), 0.0);
  // The Birch conversion of 385 is not present: undefined both ways.
  EXPECT_EQ(to_visc(50.0, rbl::kBirchCold), kUndefReal);
  EXPECT_EQ(to_index(50.0, rbl::kBirchCold), kUndefReal);
}

class Kvisco : public SsDb {
 protected:
  static REAL kvisco(INTEGER code, INTEGER basis, REAL t, const RVec& x, const RVec& v1,
                     const RVec& v2, REAL a = 0.0, REAL b = 0.0) {
    REAL value = -7.0;
    KVISCO(code, basis, t, kT1, kT2, x.data(), v1.data(), v2.data(), static_cast<INTEGER>(x.size()),
           a, b, value);
    return value;
  }
  static REAL volume(int i, REAL x) { return x * comp(i).mw / comp(i).sg; }
  static constexpr REAL kT1 = 313.15, kT2 = 373.15;
};

TEST_F(Kvisco, OneComponentGivesItsOwnViscosity) {
  const D341 f = fit(kT1, 30.0, kT2, 5.0);
  const RVec x = {0.0, 0.0, 1.0};
  const RVec c1 = {0.0, 0.0, f.c1}, c2 = {0.0, 0.0, f.c2};
  for (INTEGER basis : {rbb::kMole, rbb::kMass, rbb::kVolume}) {
    for (REAL t : {kT1, 333.15, kT2}) {
      EXPECT_TRUE(near_rel(kvisco(rbl::kOwn, basis, t, x, c1, c2), kvcalc(f.c1, f.c2, t), 1e-5))
          << basis << " " << t;
    }
  }
}

TEST_F(Kvisco, BlendIsTheIndexAverage) {
  // Three components by volume; the second without constants keeps its
  // weight in the average (as a component of index 0).
  const D341 light = fit(kT1, 3.0, kT2, 1.2), heavy = fit(kT1, 300.0, kT2, 25.0);
  const RVec x = {0.5, 0.2, 0.3};
  const RVec c1 = {light.c1, 0.0, heavy.c1}, c2 = {light.c2, 0.0, heavy.c2};
  const REAL t = 333.15;
  const REAL w1 = volume(1, 0.5), w2 = volume(2, 0.2), w3 = volume(3, 0.3);
  const REAL idx = (w1 * index373(kvcalc(light.c1, light.c2, t)) +
                    w3 * index373(kvcalc(heavy.c1, heavy.c2, t))) / (w1 + w2 + w3);
  EXPECT_TRUE(near_rel(kvisco(rbl::kOwn, rbb::kVolume, t, x, c1, c2), visc373(idx), 1e-5));
  // Mole basis, two components; the power-law index with A, B.
  const RVec x2 = {0.4, 0.6};
  const RVec d1 = {light.c1, heavy.c1}, d2 = {light.c2, heavy.c2};
  const REAL m = 0.4 * index373(kvcalc(light.c1, light.c2, t)) + 0.6 * index373(kvcalc(heavy.c1, heavy.c2, t));
  EXPECT_TRUE(near_rel(kvisco(rbl::kOwn, rbb::kMole, t, x2, d1, d2), visc373(m), 1e-5));
  const REAL a = 1.5, b = 0.2;
  auto pidx = [&](REAL nu) { return std::pow(10.0, std::log10(nu) / a + b); };
  const REAL p = 0.4 * pidx(kvcalc(light.c1, light.c2, t)) + 0.6 * pidx(kvcalc(heavy.c1, heavy.c2, t));
  EXPECT_TRUE(near_rel(kvisco(rbl::kPowerLaw, rbb::kMole, t, x2, d1, d2, a, b),
                       std::pow(10.0, a * (std::log10(p) - b)), 1e-12));
}

TEST_F(Kvisco, ReferenceTemperatureBlend) {
  // Code 377: the stored component values are double-logarithm indexes at
  // the two reference temperatures, averaged and turned back by kind.
  auto k1 = [](REAL nu) { return std::log10(std::log(nu + 0.6)); };
  auto k2 = [](REAL nu) { return std::log10(std::log(nu + 1.1 - 0.2 / nu)); };
  const RVec x = {0.25, 0.75};
  const RVec v1 = {k1(4.0), k1(60.0)}, v2 = {k2(1.5), k2(9.0)};
  const REAL i1 = 0.25 * v1[0] + 0.75 * v1[1], i2 = 0.25 * v2[0] + 0.75 * v2[1];
  const REAL z1 = std::exp(std::exp(i1 * std::log(10.0))), z2 = std::exp(std::exp(i2 * std::log(10.0)));
  EXPECT_TRUE(near_rel(kvisco(rbl::kTwoRef, rbb::kMole, kT1, x, v1, v2), z1 - 0.6, 1e-12));
  EXPECT_TRUE(near_rel(kvisco(rbl::kTwoRef, rbb::kMole, kT2, x, v1, v2),
                       0.5 * (z2 - 1.1 + std::sqrt((1.1 - z2) * (1.1 - z2) + 0.8)), 1e-12));
  // One component returns its own viscosities.
  EXPECT_TRUE(near_rel(kvisco(rbl::kTwoRef, rbb::kVolume, kT1, {0, 1}, v1, v2), 60.0, 1e-12));
  EXPECT_TRUE(near_rel(kvisco(rbl::kTwoRef, rbb::kVolume, kT2, {0, 1}, v1, v2), 9.0, 1e-12));
}

TEST_F(Kvisco, NothingToWorkFromIsUndefined) {
  const D341 f = fit(kT1, 30.0, kT2, 5.0);
  const RVec x = {0.5, 0.5}, c1 = {f.c1, f.c1}, c2 = {f.c2, f.c2};
  struct Case {
    const char* what;
    INTEGER code;
    REAL t;
    RVec x, c1, c2;
  };
  const Case cases[] = {
      {"user routine", rbl::kUserRoutine, 333.15, x, c1, c2},
      {"no correlation", rbl::kLinear, 333.15, x, c1, c2},
      {"no weight", rbl::kOwn, 333.15, {0.0, 0.0}, c1, c2},
      {"no constants", rbl::kOwn, 333.15, x, {0.0, kUndefReal}, {0.0, kUndefReal}},
      {"377 between the references", rbl::kTwoRef, 333.15, x, {30, 30}, {5, 5}},
      {"385 Birch conversion", rbl::kBirchCold, kT1, x, {30, 30}, {5, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kvisco(c.code, rbb::kMole, c.t, c.x, c.c1, c.c2), kUndefReal) << c.what;
  }
}

}  // namespace
}  // namespace tvx::sstest
