// Step extrapolation: bracket steps of hand-worked examples, the history
// table, and convergence on smooth functions.
#include "runtime/xextrp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/tolx1.hpp"

namespace tvx {
namespace {

// The routines read the tolerance block: run every case on its preset values.
class Extrapolation : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_tol;
    g_tol = TolBlock{};
  }
  void TearDown() override { g_tol = saved_; }
  TolBlock saved_;
};

struct BracketCase {
  const char* what;
  REAL x[3], f[3];    // triple before the call; f(2) is the caller's value at x(2)
  REAL xa[3], fa[3];  // after: the shrunk triple (f(2) is no output; the caller evaluates it)
};

TEST_F(Extrapolation, BracketStepExamples) {
  const BracketCase cases[] = {
      {"left bracket, equal slopes: the secant roots agree at 0.5",
       {0, 1, 2}, {-1, 1, 3}, {0, 0.5, 1}, {-1, 1, 1}},
      {"right bracket, the same example mirrored",
       {0, 1, 2}, {3, 1, -1}, {1, 1.5, 2}, {1, 1, -1}},
      {"slopes 1 and 20 differ by more than 10: the bracket is bisected",
       {0, 1, 2}, {-0.5, 0.5, 20.5}, {0, 0.5, 1}, {-0.5, 0.5, 0.5}},
      {"slopes of opposite sign: secant of the bracket averaged with its midpoint",
       {0, 1, 2}, {-1, 3, 1}, {0, (0.25 + 0.5) / 2, 1}, {-1, 3, 3}},
      {"weighted secant estimate (-0.1) below x1: halfway between x1 and the midpoint",
       {0, 1, 2}, {-1, 1, 1.5}, {0, 0.25, 1}, {-1, 1, 1}},
      {"weighted secant estimate (about 3.22) beyond x3: halfway between x3 and the midpoint",
       {0, 1, 2}, {1, 0.8, -1}, {1, 1.75, 2}, {0.8, 0.8, -1}},
      {"a zero value counts as positive; an estimate on x2 would stall: bisected",
       {0, 1, 2}, {-1, 0, 1}, {0, 0.5, 1}, {-1, 0, 0}},
  };
  for (const BracketCase& c : cases) {
    REAL x1 = c.x[0], x2 = c.x[1], x3 = c.x[2], f1 = c.f[0], f3 = c.f[2];
    XINTRP(x1, x2, x3, f1, c.f[1], f3);
    EXPECT_EQ(x1, c.xa[0]) << c.what;
    EXPECT_EQ(x2, c.xa[1]) << c.what;
    EXPECT_EQ(x3, c.xa[2]) << c.what;
    EXPECT_EQ(f1, c.fa[0]) << c.what;
    EXPECT_EQ(f3, c.fa[2]) << c.what;
  }
}

struct HistoryCase {
  const char* branch;
  INTEGER iter;
  REAL fh[3], xh[3];  // history before the call, oldest first
  REAL f, x, dxmax;
  REAL dx;            // expected step
  REAL fh_after[3], xh_after[3];
};

TEST_F(Extrapolation, HistoryTable) {
  const REAL probe = 1e-6;  // probe step fraction (preset)
  const HistoryCase cases[] = {
      {"start fills the history", 1, {9, 9, 9}, {9, 9, 9}, 2, 1, -0.3, -0.3,
       {2, 2, 2}, {1, 1, 1}},
      {"second call: two-point secant", 2, {2, 9, 9}, {1, 9, 9}, 1, 2, 10, 1,
       {2, 1, 1}, {1, 2, 2}},
      {"second call: bracket interpolation", 2, {-1, 9, 9}, {0, 9, 9}, 3, 2, 10, -1.5,
       {-1, 3, 3}, {0, 2, 2}},
      {"second call: a zero value keeps dxmax", 2, {2, 9, 9}, {1, 9, 9}, 0, 2, 0.5, 0.5,
       {2, 0, 0}, {1, 2, 2}},
      {"third call: collapsed history keeps 0", 3, {1, 1, 1}, {1, 1, 1}, 0.5, 1, 10, 0,
       {1, 1, 0.5}, {1, 1, 1}},
      {"third call: newest pair equal, secant on the oldest", 3, {2, 1, 1}, {1, 2, 2}, 0.9,
       2, 10, 1, {2, 1, 0.9}, {1, 2, 2}},
      {"secant on the two newest points", 4, {9, 3, 2}, {9, 0, 1}, 1, 2, 10, 1,
       {3, 2, 1}, {0, 1, 2}},  // f = 3 - x
      {"secant step bounded by dxmax", 4, {9, 3, 2}, {9, 0, 1}, 1, 2, -0.25, 0.25,
       {3, 2, 1}, {0, 1, 2}},
      {"equal values: 20..80 % toward the quadratic's root", 4, {9, 12, 5}, {9, 9, 2}, 5, 8, 10,
       -1.2, {12, 5, 5}, {9, 2, 8}},
      {"one-signed values with a zero keep the default step", 4, {9, 2, 1}, {9, 0, 1}, 0, 2,
       10, 2e-6, {2, 1, 0}, {0, 1, 2}},
      {"collapsed history keeps the default step", 4, {9, 2, 1.5}, {9, 4, 4}, 1, 4, 10, 4e-6,
       {2, 1.5, 1}, {4, 4, 4}},
      {"bracket with a step reversal above half: halved", 4, {9, -6, 1}, {9, 0, 2}, -5, 1, 10,
       0.375, {-6, 1, -5}, {0, 2, 1}},
      {"one side of a root near the oldest point: probe toward it", 4, {-1, 1, 0.5},
       {1, 2, 1.5}, 0.1, 1.05, 10, -probe, {1, 0.5, 0.1}, {2, 1.5, 1.05}},
  };
  for (const HistoryCase& c : cases) {
    REAL fh[3] = {c.fh[0], c.fh[1], c.fh[2]};
    REAL xh[3] = {c.xh[0], c.xh[1], c.xh[2]};
    REAL dx = 12345;
    XEXTRP(c.iter, c.f, c.x, fh, xh, c.dxmax, dx);
    EXPECT_NEAR(dx, c.dx, 1e-12 * (1 + std::fabs(c.dx))) << c.branch;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(fh[k], c.fh_after[k]) << c.branch << " fh(" << k + 1 << ")";
      EXPECT_EQ(xh[k], c.xh_after[k]) << c.branch << " xh(" << k + 1 << ")";
    }
  }
}

TEST_F(Extrapolation, KeepsTheOldestPointWhenFarFromIt) {
  // Same side of a root lying toward the oldest point, but far from it: the
  // middle point is dropped and the bracket (1, 1.5) interpolated.
  REAL fh[3] = {-1, 1, 0.8}, xh[3] = {1, 2, 1.8}, dx = 0;
  XEXTRP(4, 0.5, 1.5, fh, xh, 10, dx);
  EXPECT_EQ(xh[0], 1.0);
  EXPECT_EQ(xh[1], 1.8);
  EXPECT_EQ(xh[2], 1.5);
  // Slopes 3 and 1: secant roots 4/3 and 1 weighted by |f1| = 1, |f3| = 0.8.
  const REAL z1 = 1 + 1.0 / 3.0, z2 = 1.0;
  EXPECT_NEAR(dx, (1 * z2 + 0.8 * z1) / 1.8 - 1.5, 1e-12);
}

TEST_F(Extrapolation, ConvergesOnSmoothFunctions) {
  // The generator drives x^3 - 2 = 0 and exp(x) - 5 = 0 to their roots.
  struct Fn {
    REAL (*f)(REAL);
    REAL x0, root;
  };
  const Fn fns[] = {
      {[](REAL x) { return x * x * x - 2.0; }, 0.5, std::cbrt(2.0)},
      {[](REAL x) { return std::exp(x) - 5.0; }, 3.0, std::log(5.0)},
  };
  for (const Fn& fn : fns) {
    REAL fh[3], xh[3], x = fn.x0, dx = 0;
    int iter = 1;
    for (; iter <= 60; ++iter) {
      const REAL f = fn.f(x);
      if (std::fabs(f) < 1e-12) break;
      XEXTRP(iter, f, x, fh, xh, 0.5, dx);
      x += dx;
    }
    EXPECT_LT(iter, 60);
    EXPECT_NEAR(x, fn.root, 1e-10);
  }
}

}  // namespace
}  // namespace tvx
