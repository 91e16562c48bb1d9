// Table interpolation: straight lines for short tables, the quadratic through
// the three points around x (checked by hand), the cached interval.
#include "datamgr/tblint.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "datamgr/entblk.hpp"

namespace tvx {
namespace {

constexpr REAL kCheck = 1.0e5;  // an incoming value that asks for the extremum check

struct Fit {
  REAL v;
  std::array<REAL, 3> c{};
  INTEGER k = 0;
};

// The value at `at`; f brings the incoming value, coefficients and interval.
Fit interpolate(const std::vector<REAL>& x, const std::vector<REAL>& y, REAL at, Fit f = {0.0}) {
  TBLINT(x.data(), y.data(), static_cast<INTEGER>(x.size()), at, f.v, f.c.data(), f.k);
  return f;
}

// What a second call brings: the first call's coefficients and interval.
Fit reuse(Fit f, REAL v = 0.0) {
  f.v = v;
  return f;
}

class TableInterpolation : public ::testing::Test {
 protected:
  void SetUp() override { g_head = ArenaHead(); }
};

TEST_F(TableInterpolation, ShortTablesAndEqualOrdinatesGiveStraightLines) {
  struct Case {
    std::vector<REAL> x, y;
    REAL at, want;
  };
  const Case cases[] = {
      // One point: the line through the origin.
      {{2.0}, {6.0}, 5.0, 15.0},
      // One point at x = 0: the constant.
      {{0.0}, {4.0}, 3.0, 4.0},
      // Two points: the line through them, beyond them too.
      {{1.0, 3.0}, {2.0, 6.0}, 4.0, 8.0},
      // Two equal abscissae: the line through the origin and the first point.
      {{2.0, 2.0}, {4.0, 9.0}, 3.0, 6.0},
      // Equal ordinates around x: the flat line between them.
      {{1.0, 2.0, 3.0, 4.0}, {1.0, 5.0, 5.0, 9.0}, 2.5, 5.0},
  };
  for (const Case& c : cases) {
    g_head.interp_order = 3;
    const Fit f = interpolate(c.x, c.y, c.at, {kCheck, {}, 7});
    EXPECT_DOUBLE_EQ(f.v, c.want) << c.at;
    EXPECT_EQ(f.c[0], 0.0);
    EXPECT_EQ(g_head.interp_order, 2);
    // The coefficients belong to no fitted interval.
    EXPECT_EQ(f.k, 0);
  }
  EXPECT_EQ(interpolate({}, {}, 1.0).v, 0.0);
}

TEST_F(TableInterpolation, QuadraticThroughTheThreePointsAroundX) {
  // y = x^2 + 1: every three-point quadratic is exact.
  const std::vector<REAL> x = {1, 2, 3, 4, 5}, y = {2, 5, 10, 17, 26};
  struct Case {
    REAL at;
    INTEGER k;
  };
  for (const Case& c : {Case{1.5, 1}, Case{2.5, 2}, Case{3.0, 2}, Case{4.5, 3}, Case{7.0, 3},
                        Case{0.0, 1}}) {
    const Fit f = interpolate(x, y, c.at);
    EXPECT_NEAR(f.v, c.at * c.at + 1.0, 1e-12) << c.at;
    EXPECT_EQ(f.k, c.k) << c.at;
    EXPECT_NEAR(f.c[0], 1.0, 1e-12);
    EXPECT_NEAR(f.c[1], 0.0, 1e-12);
    EXPECT_NEAR(f.c[2], 1.0, 1e-12);
  }
}

TEST_F(TableInterpolation, TheCachedIntervalKeepsItsCoefficientsBelowItsMiddlePoint) {
  const std::vector<REAL> x = {1, 2, 3, 4, 5};
  std::vector<REAL> y = {2, 5, 10, 17, 26};
  const Fit first = interpolate(x, y, 2.5);
  ASSERT_EQ(first.k, 2);
  y[2] += 100.0;  // the table changes; the cached fit does not see it
  const Fit again = interpolate(x, y, 2.7, reuse(first));
  EXPECT_NEAR(again.v, 2.7 * 2.7 + 1.0, 1e-12);
  EXPECT_EQ(again.c, first.c);
  // At the middle point the fit is made again.
  const Fit at_middle = interpolate(x, y, 3.0, reuse(first));
  EXPECT_NEAR(at_middle.v, 110.0, 1e-9);
  // Another interval is fitted anew.
  Fit elsewhere = reuse(first);
  elsewhere.k = 3;
  const Fit other = interpolate(x, y, 2.5, elsewhere);
  EXPECT_NE(other.c, first.c);
}

TEST_F(TableInterpolation, ExtremumCheck) {
  const std::vector<REAL> x = {1, 2, 3};
  // Through (1, 0), (2, 1), (3, 5) the quadratic 1.5 x^2 - 3.5 x + 2 turns at
  // 7/6, between x = 1.5 and the point 1: refitted as the odd cubic
  // 0.25 x^3 - 0.75 x + 0.5, whose turning point 1 stands.
  const Fit plain = interpolate(x, {0, 1, 5}, 1.5);
  EXPECT_NEAR(plain.v, 0.125, 1e-12);
  const Fit cubic = interpolate(x, {0, 1, 5}, 1.5, {kCheck});
  EXPECT_NEAR(cubic.v, 0.21875, 1e-12);
  EXPECT_NEAR(cubic.c[0], 0.25, 1e-12);
  EXPECT_NEAR(cubic.c[1], -0.75, 1e-12);
  EXPECT_NEAR(cubic.c[2], 0.5, 1e-12);
  EXPECT_EQ(g_head.interp_order, 3);
  // Through (1, 0), (2, 1), (3, -1) both models turn at about 1.83 and 1.91:
  // the line through the two points around x remains.
  const Fit line = interpolate(x, {0, 1, -1}, 1.5, {kCheck});
  EXPECT_NEAR(line.v, 0.5, 1e-12);
  EXPECT_EQ(line.c[0], 0.0);
  // Beyond the middle point the line through the upper two: -(x - 2.5)^2
  // and its odd cubic both turn between 2 and 3.
  const Fit right = interpolate(x, {-2.25, -0.25, -0.25}, 2.5, {kCheck});
  EXPECT_NEAR(right.v, -0.25, 1e-12);
  EXPECT_EQ(right.c[0], 0.0);
  // A turning point outside the data: the quadratic stands.
  const Fit stands = interpolate(x, {0, 1, 1.5}, 1.5, {kCheck});
  EXPECT_NEAR(stands.v, -0.25 * 2.25 + 1.75 * 1.5 - 1.5, 1e-12);
  EXPECT_EQ(g_head.interp_order, 2);
}

TEST_F(TableInterpolation, AReusedCubicKeepsItsOrderAfterAnotherTablesFit) {
  const std::vector<REAL> x = {1, 2, 3};
  Fit a = interpolate(x, {0, 1, 5}, 1.5, {kCheck});
  ASSERT_EQ(g_head.interp_order, 3);
  // Another table's quadratic sets the shared order word to 2.
  interpolate({1, 2, 3, 4, 5}, {2, 5, 10, 17, 26}, 2.5);
  ASSERT_EQ(g_head.interp_order, 2);
  // Table a again in its cached interval: its cubic is evaluated as a cubic.
  REAL v = 0.0;
  TBLINT(x.data(), std::vector<REAL>{0, 1, 5}.data(), 3, 1.2, v, a.c.data(), a.k);
  EXPECT_NEAR(v, 0.25 * 1.728 - 0.75 * 1.2 + 0.5, 1e-12);
  EXPECT_EQ(g_head.interp_order, 3);
}

}  // namespace
}  // namespace tvx
