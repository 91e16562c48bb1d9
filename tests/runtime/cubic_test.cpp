// Cubic roots, quadratic fits and the Wegstein factor: roots of cubics with
// known roots, refinement and fallbacks, fits through given points.
#include "runtime/cubic.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tvx {
namespace {

constexpr REAL kTol = 1e-12;

TEST(Cubic, ThreeRootsAndTheRootSelection) {
  // (x - 1)(x - 2)(x - 3), analytic: the trigonometric form gives 3, 1, 2.
  struct Case {
    INTEGER iopt;
    REAL x1, x2, x3;
  };
  const Case a[] = {{0, 3, 1, 2}, {2, 1, 3, 2}, {-2, 1, 1, 2}, {1, 3, 1, 2}, {-3, 1, 3, 2}};
  for (const Case& c : a) {
    REAL x1 = 0, x2 = 0, x3 = 0;
    INTEGER nroot = 0;
    CUBIC(c.iopt, -6, 11, -6, x1, x2, x3, nroot, 0, 1, 1e-10);
    EXPECT_EQ(nroot, 3);
    EXPECT_NEAR(x1, c.x1, kTol) << "iopt " << c.iopt;
    EXPECT_NEAR(x2, c.x2, kTol) << "iopt " << c.iopt;
    EXPECT_NEAR(x3, c.x3, kTol) << "iopt " << c.iopt;
  }
  // (x + 3)(x - 1)(x - 2) = x^3 - 7x + 6, found in the order 2, -3, 1.
  const Case b[] = {{0, 2, -3, 1},  {1, 2, -3, 1},  {2, 1, -3, 2},  {-1, 2, -3, 1},
                    {-2, -3, -3, 1}, {-3, -3, 2, 1}, {-4, -3, 2, 1}, {-5, 1, -3, 2},
                    {7, 2, -3, 1}};
  for (const Case& c : b) {
    REAL x1 = 0, x2 = 0, x3 = 0;
    INTEGER nroot = 0;
    CUBIC(c.iopt, 0, -7, 6, x1, x2, x3, nroot, 0, 1, 1e-10);
    EXPECT_EQ(nroot, 3);
    EXPECT_NEAR(x1, c.x1, kTol) << "iopt " << c.iopt;
    EXPECT_NEAR(x2, c.x2, kTol) << "iopt " << c.iopt;
    EXPECT_NEAR(x3, c.x3, kTol) << "iopt " << c.iopt;
  }
}

TEST(Cubic, OneRealRoot) {
  REAL x1 = 0, x2 = 0, x3 = 0;
  INTEGER nroot = 0;
  CUBIC(1, 0, 1, 1, x1, x2, x3, nroot, 0, 1, 1e-10);
  EXPECT_EQ(nroot, 1);
  EXPECT_NEAR(x1, -0.6823278038280193, kTol);  // real root of x^3 + x + 1
  EXPECT_EQ(x2, x1);
  EXPECT_EQ(x3, x1);
  // Cube roots keep their sign: x^3 + 8 = 0.
  CUBIC(0, 0, 0, 8, x1, x2, x3, nroot, 0, 1, 1e-10);
  EXPECT_EQ(nroot, 1);
  EXPECT_NEAR(x1, -2.0, kTol);
}

TEST(Cubic, NewtonRefinementAndDeflation) {
  REAL x1 = 2.9, x2 = 0, x3 = 0;
  INTEGER nroot = 0;
  CUBIC(1, -6, 11, -6, x1, x2, x3, nroot, 1, 1.0, 1e-10);
  EXPECT_EQ(nroot, 3);
  EXPECT_NEAR(x1, 3.0, 1e-9);
  EXPECT_NEAR(x2, 2.0, 1e-9);
  EXPECT_NEAR(x3, 1.0, 1e-9);

  // The smallest positive root leads: it is refined as well.
  x1 = 2.9;
  CUBIC(2, -6, 11, -6, x1, x2, x3, nroot, 1, 1.0, 1e-10);
  EXPECT_NEAR(x1, 1.0, 1e-10);
  EXPECT_NEAR(x2, 2.0, 1e-9);
  EXPECT_NEAR(x3, 3.0, 1e-9);

  // A guess already on a root is accepted as it is.
  x1 = 2.0;
  CUBIC(0, -6, 11, -6, x1, x2, x3, nroot, 1, 1.0, 1e-10);
  EXPECT_EQ(x1, 2.0);
  EXPECT_EQ(nroot, 3);

  // Refinement with one real root: the deflated quadratic has none.
  x1 = -0.7;
  CUBIC(0, 0, 1, 1, x1, x2, x3, nroot, 1, 1.0, 1e-12);
  EXPECT_EQ(nroot, 1);
  EXPECT_NEAR(x1, -0.6823278038280193, 1e-12);
  EXPECT_EQ(x2, x1);
  EXPECT_EQ(x3, x1);
}

TEST(Cubic, FailedRefinementFallsBackToTheFormulas) {
  // A first Newton step (about 0.12) larger than dxmax, and a zero slope at
  // the guess, both end in the analytic roots.
  REAL x1 = 2.9, x2 = 0, x3 = 0;
  INTEGER nroot = 0;
  CUBIC(0, -6, 11, -6, x1, x2, x3, nroot, 1, 0.01, 1e-10);
  EXPECT_EQ(nroot, 3);
  EXPECT_NEAR(x1, 3.0, kTol);
  EXPECT_NEAR(x2, 1.0, kTol);
  EXPECT_NEAR(x3, 2.0, kTol);
  // x^3 - 3x has a zero slope at x = 1.
  x1 = 1.0;
  CUBIC(-4, 0, -3, 0, x1, x2, x3, nroot, 1, 10.0, 1e-10);
  EXPECT_EQ(nroot, 3);
  EXPECT_NEAR(std::fabs(x1), std::sqrt(3.0), kTol);
}

TEST(Cubic, DoubleRootsStayFinite) {
  // (x - a)^2 (x - b): the discriminant is zero up to rounding, which must
  // never give a NaN through the arc cosine.
  for (int ia = -12; ia <= 12; ++ia) {
    for (int ib = -12; ib <= 12; ++ib) {
      if (ia == ib) continue;
      const REAL a = ia * 0.3, b = ib * 0.7;
      REAL x1 = 0, x2 = 0, x3 = 0;
      INTEGER nroot = 0;
      CUBIC(0, -(2 * a + b), a * a + 2 * a * b, -a * a * b, x1, x2, x3, nroot, 0, 1, 1e-10);
      ASSERT_TRUE(std::isfinite(x1) && std::isfinite(x2) && std::isfinite(x3)) << a << " " << b;
      // Every returned value is a root: a double root is found to about
      // half precision, a triple one (a = b up to rounding) to a third.
      for (REAL r : {x1, x2, x3}) {
        const REAL scale = 1 + std::fabs(a) + std::fabs(b);
        EXPECT_LT(std::min(std::fabs(r - a), std::fabs(r - b)), 2e-5 * scale) << a << " " << b;
      }
    }
  }
}

TEST(Root2, QuadraticAndCubicFits) {
  const REAL y[] = {4, -2, -2}, x[] = {1, 3, 4};
  REAL cf[3];
  // K = 1: slopes 3 and 0 differ by more than 100: midpoint of the first segment.
  EXPECT_EQ(ROOT2(y, x, 1, cf), 2.0);
  EXPECT_EQ(cf[0], 1.0);
  EXPECT_EQ(cf[1], -7.0);
  EXPECT_EQ(cf[2], 10.0);
  EXPECT_EQ(ROOT2(y, x, 2, cf), 0.0);
  EXPECT_EQ(cf[0], 1.0);
  EXPECT_EQ(cf[1], -7.0);
  EXPECT_EQ(cf[2], 10.0);
  EXPECT_EQ(ROOT2(y, x, 3, cf), 0.0);
  EXPECT_DOUBLE_EQ(cf[0], 0.125);
  EXPECT_DOUBLE_EQ(cf[1], -4.625);
  EXPECT_DOUBLE_EQ(cf[2], 8.5);
}

TEST(Root2, RootNearestTheData) {
  const REAL y[] = {1.75, -1.25, 4}, x[] = {1.5, 2.5, 6};
  REAL cf[3];
  EXPECT_DOUBLE_EQ(ROOT2(y, x, 1, cf), 5.0);  // roots 2 and 5, reference (2.5 + 6)/2
  EXPECT_DOUBLE_EQ(cf[0], 1.0);
  EXPECT_DOUBLE_EQ(cf[1], -7.0);
  EXPECT_DOUBLE_EQ(cf[2], 10.0);
  // Same parabola, points around the smaller root: reference (1.5 + 3)/2.
  const REAL y2[] = {4, 1.75, -2}, x2[] = {1, 1.5, 3};
  EXPECT_DOUBLE_EQ(ROOT2(y2, x2, 1, cf), 2.0);
}

TEST(Root2, StraightLineFallbacks) {
  REAL cf[3];
  // y = x^2 has no linear term: the line through (2, 4) and (3, 9).
  const REAL y[] = {1, 4, 9}, x[] = {1, 2, 3};
  EXPECT_DOUBLE_EQ(ROOT2(y, x, 1, cf), 1.2);
  EXPECT_EQ(cf[0], 0.0);
  EXPECT_EQ(cf[1], 5.0);
  EXPECT_EQ(cf[2], -6.0);
  // Two equal abscissas: no quadratic; line through x2 and its nearer neighbour.
  const REAL y2[] = {1, 3, 4}, x2[] = {1, 1, 2};
  EXPECT_DOUBLE_EQ(ROOT2(y2, x2, 2, cf), -2.0);  // line through (1, 3), (2, 4)
  EXPECT_EQ(cf[0], 0.0);
  EXPECT_EQ(cf[1], 1.0);
  EXPECT_EQ(cf[2], 2.0);
  // Flat data: the quadratic has no root; the flat line gives the midpoint
  // of x2 and its nearer neighbour.
  const REAL y3[] = {5, 5, 5}, x3[] = {1, 2, 4};
  EXPECT_EQ(ROOT2(y3, x3, 1, cf), 3.0);
  EXPECT_EQ(cf[1], 0.0);
  EXPECT_EQ(cf[2], 5.0);
  // K = 3 with a zero determinant (x2 = x3).
  const REAL y4[] = {0, 2, 2}, x4[] = {0, 2, 2};
  EXPECT_EQ(ROOT2(y4, x4, 3, cf), 0.0);  // line y = x through (0, 0) and (2, 2)
  EXPECT_EQ(cf[0], 0.0);
  EXPECT_EQ(cf[1], 1.0);
  EXPECT_EQ(cf[2], 0.0);
}

TEST(Wegstein, FactorAndBound) {
  struct Case {
    REAL qmin, qmax, dx, df, y;
    REAL q, y_after;
  };
  const Case cases[] = {
      {0, 5, 2, 0, 3, 0, 3},           // negligible df: q = 0, y - 0
      {0, 5, 2, 0, -1, 0, -0.1},       // ... and y / 10 when y is not positive
      {0, 5, 2, 1, 3, 2, 0.3},         // s = 1: q = 2; q dx = 4 >= 3
      {0, 1.5, 2, 1, 10, 1.5, 7},      // limited to qmax
      {0.5, 5, 0, 1, 3, 0.5, 3},       // dx = 0: s = -1, q = 0 raised to qmin
      {-1, 5, 0, 1, 3, 0, 3},          // ... or 0
      {0, 5, 1e30, 1e-5, 1e40, 1, 1e40 - 1e30},  // 20 decades apart: q = 1
      {-5, 5, 1, 1 + 1e-12, 3, -5, 8}, // dx = df within 1e-10: qmin
      {-5, 5, 1, 2, 3, -1, 4},         // s = -0.5: q = (s + 1)/s = -1; y - (-1)
  };
  for (const Case& c : cases) {
    REAL y = c.y, q = 99;
    WEGSTN(c.qmin, c.qmax, c.dx, c.df, y, q);
    EXPECT_EQ(q, c.q) << c.dx << " " << c.df;
    EXPECT_EQ(y, c.y_after) << c.dx << " " << c.df;
  }
}

}  // namespace
}  // namespace tvx
