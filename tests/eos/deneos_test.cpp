// Density root finder: Muller's method with deflation on functions with known
// roots, and the per-phase solve's starts, remembered roots, clamps and
// error word.
#include "eos/deneos.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "thermo/thblk.hpp"

namespace tvx {
namespace {

// Test residuals read their parameters from par: par(1) a root, par(2) the
// reduced pressure, par(3) a second root or a scale. Each evaluation point
// is recorded.
std::vector<REAL> g_points;

REAL linear(REAL x, const REAL* par, int) {
  g_points.push_back(x);
  return par[2] * (x - par[0]);
}
REAL quadratic(REAL x, const REAL* par, int) {
  g_points.push_back(x);
  return (x - par[0]) * (x - par[2]);
}
// A residual that never settles (undefined everywhere): every step runs out.
REAL no_root(REAL x, const REAL*, int) {
  g_points.push_back(x);
  return std::nan("");
}

class RootFinder : public ::testing::Test {
 protected:
  void SetUp() override {
    g_eosx = EosExchange{};
    g_eosx.w(eosx::kDensitySolves) = 1;
    g_points.clear();
  }
  // YPEOS on a straight line through the root r at the reduced pressure p.
  REAL solve(REAL r, REAL p, int phase) {
    const REAL par[3] = {r, p, 1.0};
    return YPEOS(linear, par, 3, phase);
  }
};

TEST_F(RootFinder, ZeroStartUsesMinusOneOneZero) {
  const REAL par[3] = {0.3, 1.0, -5.0};
  REAL x = 0, roots[1] = {-7};
  int nf = -7;
  DENEOS(quadratic, 1, &x, nf, roots, par, 3);
  ASSERT_GE(g_points.size(), 4u);
  EXPECT_EQ(g_points[0], -1.0);
  EXPECT_EQ(g_points[1], 1.0);
  EXPECT_EQ(g_points[2], 0.0);
  EXPECT_EQ(nf, 1);
  EXPECT_NEAR(roots[0], 0.3, 1e-5);
  EXPECT_EQ(x, roots[0]);
  EXPECT_EQ(g_eosx.root_err, 0);
}

TEST_F(RootFinder, FirstPointWithinToleranceIsTheRoot) {
  const REAL par[3] = {0.09, 1.0, 1.0};
  REAL x = 0.1, root = 0;
  int nf = 0;
  DENEOS(linear, 1, &x, nf, &root, par, 3);
  EXPECT_EQ(g_points.size(), 1u);
  EXPECT_EQ(root, 0.9 * 0.1);
}

TEST_F(RootFinder, DeflationFindsTheOtherRoot) {
  const REAL par[3] = {0.2, 1.0, 0.6};
  REAL x[2] = {0.21, 0.21}, roots[2] = {0, 0};
  int nf = 0;
  DENEOS(quadratic, 2, x, nf, roots, par, 3);
  ASSERT_EQ(nf, 2);
  EXPECT_NEAR(roots[0], 0.2, 1e-6);
  EXPECT_NEAR(roots[1], 0.6, 1e-6);
}

TEST_F(RootFinder, NoRootGivesTheFallbacks) {
  REAL x = 0.5, root = 0;
  int nf = -7;
  DENEOS(no_root, 1, &x, nf, &root, nullptr, 0);
  EXPECT_EQ(nf, 0);
  EXPECT_EQ(x, 111111.0);
  EXPECT_EQ(g_eosx.root_err, kRootOutOfIterations);
  EXPECT_EQ(g_points.size(), 100u) << "100 counted steps";
  const REAL par[2] = {0, 1.0};
  EXPECT_EQ(YPEOS(no_root, par, 2, 1), 1e-4);
  EXPECT_EQ(g_eosx.root_err, kRootSubstituted);
  EXPECT_EQ(YPEOS(no_root, par, 2, 2), 0.45);
  EXPECT_EQ(g_eosx.root_err, kRootSubstituted);
  EXPECT_EQ(g_eosx.w(eosx::kDensitySolves), 1) << "no root: the counter stays";
}

TEST_F(RootFinder, RememberedRootsBothWays) {
  // Low pressure: the vapour root is remembered; a liquid solve landing on
  // it returns 0.45.
  EXPECT_NEAR(solve(0.01, 0.2, 1), 0.01, 1e-7);
  EXPECT_EQ(g_eosx.root_err, 0);
  EXPECT_EQ(g_eosx.w(eosx::kDensitySolves), 2);
  EXPECT_NEAR(g_eosx.eta_vap, 0.01, 1e-7);
  EXPECT_EQ(solve(0.01 + 5e-5, 0.2, 2), 0.45);
  EXPECT_EQ(g_eosx.root_err, kRootSubstituted);
  EXPECT_NEAR(solve(0.01 + 5e-4, 0.2, 2), 0.0105, 1e-7) << "beyond 1e-4: a root";
  EXPECT_EQ(g_eosx.root_err, 0);
  // High pressure: the liquid root is remembered; a vapour solve on it
  // returns 1e-4.
  EXPECT_NEAR(solve(0.3, 2.0, 2), 0.3, 1e-6);
  EXPECT_NEAR(g_eosx.eta_liq, 0.3, 1e-6);
  EXPECT_EQ(solve(0.30005, 2.0, 1), 1e-4);
  EXPECT_EQ(g_eosx.root_err, kRootSubstituted);
}

TEST_F(RootFinder, ResetValuesDoNotTriggerTheRule) {
  // Counter 1 resets the memory; a memory at its reset value takes no part.
  g_eosx.eta_vap = 0.2;
  g_eosx.eta_liq = 0.2;
  EXPECT_NEAR(solve(1e-4 + 5e-5, 0.2, 2), 1.5e-4, 1e-9);
  EXPECT_EQ(g_eosx.eta_vap, 1e-4);
  EXPECT_EQ(g_eosx.root_err, 0);
  EXPECT_NEAR(solve(0.45 + 5e-5, 2.0, 1), 0.45005, 1e-7);
  EXPECT_EQ(g_eosx.root_err, 0);
  // Counter above 1: no reset.
  g_eosx.eta_vap = 0.2;
  EXPECT_EQ(solve(0.20002, 0.2, 2), 0.45);
}

TEST_F(RootFinder, Clamps) {
  EXPECT_EQ(solve(0.8, 2.0, 2), 0.45) << "liquid beyond close packing";
  EXPECT_EQ(g_eosx.root_err, kRootSubstituted);
  EXPECT_EQ(solve(-0.01, 0.2, 1), 1e-6) << "negative vapour root";
  EXPECT_EQ(g_eosx.root_err, kRootSubstituted);
  // Not roots of the phase: fallbacks, the memory untouched.
  g_eosx.w(eosx::kDensitySolves) = 5;
  g_eosx.eta_vap = 0.02;
  g_eosx.eta_liq = 0.3;
  EXPECT_EQ(solve(-0.1, 2.0, 2), 0.45) << "negative liquid root";
  EXPECT_EQ(g_eosx.root_err, kRootSubstituted);
  EXPECT_EQ(solve(0.8, 0.2, 1), 1e-4) << "vapour root beyond close packing";
  EXPECT_EQ(g_eosx.root_err, kRootSubstituted);
  EXPECT_EQ(g_eosx.eta_vap, 0.02);
  EXPECT_EQ(g_eosx.eta_liq, 0.3);
  EXPECT_EQ(g_eosx.w(eosx::kDensitySolves), 5);
}

TEST_F(RootFinder, LowPressureRootIsPrecise) {
  // Residual p - c eta at p = 1e-6: an absolute test of 1e-5 would accept
  // the first start point, 10 % off.
  const REAL p = 1e-6;
  const REAL par[3] = {p, p, -1.0};  // -(eta - p)
  const REAL eta = YPEOS(linear, par, 3, 1);
  EXPECT_NEAR(eta, p, 1e-9 * p);
  EXPECT_EQ(g_eosx.root_err, 0);
}

TEST_F(RootFinder, OtherPhaseKindIsLiquid) {
  EXPECT_NEAR(solve(0.5, 2.0, 7), 0.5, 1e-6);
  EXPECT_NEAR(g_eosx.eta_liq, 0.5, 1e-6);
}

}  // namespace
}  // namespace tvx
