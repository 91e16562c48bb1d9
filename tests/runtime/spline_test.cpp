// Vector sums, polynomials and cubic splines: hand-worked examples, the
// natural spline of three points and a straight line reproduced exactly.
#include "runtime/spline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tvx {
namespace {

TEST(VectorSums, SumsAndUndefinedElements) {
  const REAL a[] = {1.0, -1.5e35, 2.0};
  const REAL b[] = {1.0, 2.0};
  EXPECT_EQ(VSUMM(3, a), kUndefReal);
  EXPECT_EQ(VSUMM(2, b), 3.0);
  EXPECT_EQ(VSUMM(0, a), 0.0);
  EXPECT_EQ(VSUM(0, b), 0.0);
  EXPECT_EQ(VSUM(-3, b), 0.0);
  EXPECT_EQ(VSUM(2, b), 3.0);
}

TEST(VectorSums, NormalisationTable) {
  struct Case {
    std::vector<REAL> in, want;
  };
  const Case cases[] = {
      {{0.2, 0.3, 0.5}, {0.2, 0.3, 0.5}},  // sums to 1 within tolerance: untouched
      {{1, 1, 2}, {0.25, 0.25, 0.5}},
      {{0, 0}, {0, 0}},
      {{-1, -1}, {0.5, 0.5}},
  };
  for (const Case& c : cases) {
    std::vector<REAL> v = c.in;
    VNORM(static_cast<INTEGER>(v.size()), v.data());
    EXPECT_EQ(v, c.want);
  }
  // A vector within the relative tolerance of 1 (but not exactly 1) is left
  // bit for bit by VNORM; NORMAL divides it anyway.
  REAL v[3] = {0.7, 0.2, 0.1};
  ASSERT_EQ(VSUM(3, v), std::nextafter(1.0, 0.0));
  REAL w[3] = {0.7, 0.2, 0.1};
  VNORM(3, v);
  EXPECT_EQ(v[0], 0.7);
  EXPECT_EQ(v[2], 0.1);
  NORMAL(3, w);
  EXPECT_EQ(w[0], 0.7 / std::nextafter(1.0, 0.0));
  EXPECT_NE(w[0], 0.7);
  REAL z[2] = {0, 0};
  NORMAL(2, z);
  EXPECT_EQ(z[0], 0.0);
}

TEST(Polynomials, HornerAndSurface) {
  const REAL c[] = {1, 2, 3};
  EXPECT_EQ(POLY01(3, c, 2.0), 17.0);
  EXPECT_EQ(POLY01(1, c, 5.0), 1.0);
  EXPECT_EQ(POLY01(0, c + 3, 5.0), 0.0);  // nothing before the array is read

  const REAL s[] = {1, 2, 3, 4};  // 1 + 2x + 3y + 4xy
  REAL z = -1;
  SURFIT(0, 9, 9, 9, 9, 0.0, 0.0, s, 2, 2, z);
  EXPECT_EQ(z, 1.0);
  SURFIT(0, 9, 9, 9, 9, 0.0, 1.0, s, 2, 2, z);
  EXPECT_EQ(z, 4.0);
  SURFIT(0, 9, 9, 9, 9, 2.0, 3.0, s, 2, 2, z);
  EXPECT_EQ(z, 1 + 4 + 9 + 24.0);
  // Scaled arguments: x = 1*2 - 2 = 0, y = 0.5*2 + 0 = 1.
  SURFIT(1, 2.0, 0.5, -2.0, 0.0, 1.0, 2.0, s, 2, 2, z);
  EXPECT_EQ(z, 4.0);
  // Three by two: x powers vary fastest.
  const REAL t[] = {1, 1, 1, 2, 0, 0};  // 1 + x + x^2 + 2y
  SURFIT(0, 0, 0, 0, 0, 3.0, 5.0, t, 3, 2, z);
  EXPECT_EQ(z, 1 + 3 + 9 + 10.0);
}

// Residual of the natural-spline equations at interior knot i (1-based):
// h(i-1) s(i-1) + 2(h(i-1) + h(i)) s(i) + h(i) s(i+1) - 6 (slope(i) - slope(i-1)).
REAL spline_residual(const std::vector<REAL>& x, const std::vector<REAL>& y,
                     const std::vector<REAL>& s, int i) {
  const int k = i - 1;  // 0-based
  const REAL h0 = x[k] - x[k - 1], h1 = x[k + 1] - x[k];
  const REAL d0 = (y[k] - y[k - 1]) / h0, d1 = (y[k + 1] - y[k]) / h1;
  return h0 * s[k - 1] + 2 * (h0 + h1) * s[k] + h1 * s[k + 1] - 6 * (d1 - d0);
}

TEST(Spline, FourPointExample) {
  const std::vector<REAL> x = {0, 1, 2, 3}, y = {0, 1, 0, 1};
  std::vector<REAL> s(4), f(4), fp(4), fpp(4);
  const REAL t[] = {0.0, 1.5, 2.0, 3.0};
  SPLINE(4, x.data(), y.data(), s.data(), 4, t, f.data(), fp.data(), fpp.data(), 0, 2);
  EXPECT_EQ(s, (std::vector<REAL>{0, -4, 4, 0}));
  // At x(1): y(1) and zero derivatives (the left end counts as outside).
  EXPECT_EQ(f[0], 0.0);
  EXPECT_EQ(fp[0], 0.0);
  EXPECT_EQ(fpp[0], 0.0);
  // Hand-worked at 1.5 (interval (1, 2], a = b = 0.5).
  EXPECT_DOUBLE_EQ(f[1], 0.5);
  EXPECT_DOUBLE_EQ(fp[1], -4.0 / 3.0);
  EXPECT_DOUBLE_EQ(fpp[1], 0.0);
  // At a knot the spline takes the data value; at x(n) the true slope 5/3.
  EXPECT_DOUBLE_EQ(f[2], 0.0);
  EXPECT_DOUBLE_EQ(fpp[2], 4.0);
  EXPECT_DOUBLE_EQ(f[3], 1.0);
  EXPECT_DOUBLE_EQ(fp[3], 5.0 / 3.0);
  EXPECT_DOUBLE_EQ(fpp[3], 0.0);
}

TEST(Spline, ThreePointsGiveTheNaturalSpline) {
  // Natural spline through (0,0), (1,1), (2,0): s(2) = 6(-1 - 1)/(2(1 + 1)) = -3.
  const REAL x[] = {0, 1, 2}, y[] = {0, 1, 0};
  REAL s[3], f[3];
  const REAL t[] = {0.5, 1.0, 1.5};
  SPLINE(3, x, y, s, 3, t, f, nullptr, nullptr, 0, 0);
  EXPECT_EQ(s[0], 0.0);
  EXPECT_EQ(s[1], -3.0);
  EXPECT_EQ(s[2], 0.0);
  EXPECT_DOUBLE_EQ(f[0], 0.6875);  // 0.5 (1 + (-3/6)(0.25 - 1))
  EXPECT_DOUBLE_EQ(f[1], 1.0);
  EXPECT_DOUBLE_EQ(f[2], 0.6875);

  REAL s2[3], g, gp = 0, gpp = 0;
  SPLIN2(3, x, y, s2, 0.5, g, gp, gpp, 0, 2);
  EXPECT_EQ(s2[1], -3.0);
  EXPECT_DOUBLE_EQ(g, 0.6875);
  EXPECT_DOUBLE_EQ(gp, 1.125);  // f = t - (t^3 - t)/2 on [0, 1]: f' = 1.5 - 1.5 t^2
  EXPECT_DOUBLE_EQ(gpp, -1.5);
}

// Uneven knots and wavy data of n points.
void make_data(int n, std::vector<REAL>& x, std::vector<REAL>& y) {
  x.resize(n);
  y.resize(n);
  REAL xi = 0.0;
  for (int i = 0; i < n; ++i) {
    x[i] = xi;
    y[i] = std::sin(0.7 * i) + 0.1 * i;
    xi += 0.5 + 0.3 * ((i * 7) % 5);
  }
}

TEST(Spline, SinglePointFormTakesAnyNumberOfPoints) {
  // The single-point form has a fixed work buffer; longer tables must give
  // the same spline as the vector form, bit for bit, and never overrun.
  for (int n : {4, 23, 24, 25, 44, 45, 90}) {
    std::vector<REAL> x, y;
    make_data(n, x, y);
    std::vector<REAL> s1(n), s2(n), f(n);
    const REAL t0 = x[n / 2] + 0.1;
    REAL g, gp, gpp;
    // m = n: f is the elimination vector; m = 1: f is too short for it.
    const std::vector<REAL> tn(n, t0);
    std::vector<REAL> s0(n), f1(1);
    SPLINE(n, x.data(), y.data(), s1.data(), n, tn.data(), f.data(), nullptr, nullptr, 0, 0);
    SPLINE(n, x.data(), y.data(), s0.data(), 1, &t0, f1.data(), nullptr, nullptr, 0, 0);
    SPLIN2(n, x.data(), y.data(), s2.data(), t0, g, gp, gpp, 0, 2);
    EXPECT_EQ(s1, s0) << "n = " << n;
    EXPECT_EQ(s1, s2) << "n = " << n;
    EXPECT_EQ(f1[0], g);
    EXPECT_EQ(f[0], g);
    EXPECT_EQ(s2[0], 0.0);
    EXPECT_EQ(s2[n - 1], 0.0);
    for (int i = 2; i <= n - 1; ++i)
      EXPECT_NEAR(spline_residual(x, y, s2, i), 0.0, 1e-12) << "n = " << n << " knot " << i;
  }
}

TEST(Spline, AscendingPointsAndReuseOfTheFit) {
  std::vector<REAL> x, y;
  make_data(12, x, y);
  const int m = 30;
  std::vector<REAL> t(m), f(m), fp(m), fpp(m), s(12);
  for (int k = 0; k < m; ++k) t[k] = -0.5 + k * (x[11] + 1.0) / (m - 1);
  SPLINE(12, x.data(), y.data(), s.data(), m, t.data(), f.data(), fp.data(), fpp.data(), 0, 2);
  for (int k = 0; k < m; ++k) {
    REAL g, gp = 99, gpp = 99;
    SPLIN2(12, x.data(), y.data(), s.data(), t[k], g, gp, gpp, 1, 2);
    EXPECT_EQ(f[k], g) << t[k];
    EXPECT_EQ(fp[k], gp) << t[k];
    EXPECT_EQ(fpp[k], gpp) << t[k];
    if (t[k] <= x[0]) {
      EXPECT_EQ(f[k], y[0]);
      EXPECT_EQ(fp[k], 0.0);
      EXPECT_EQ(fpp[k], 0.0);
    } else if (t[k] > x[11]) {
      EXPECT_EQ(f[k], y[11]);
      EXPECT_EQ(fp[k], 0.0);
      EXPECT_EQ(fpp[k], 0.0);
    }
  }
  // Slope against a central difference inside the table.
  const REAL t0 = 0.5 * (x[4] + x[5]), h = 1e-6;
  REAL a, b, g, gp, gpp, unused;
  SPLIN2(12, x.data(), y.data(), s.data(), t0 - h, a, unused, unused, 1, 0);
  SPLIN2(12, x.data(), y.data(), s.data(), t0 + h, b, unused, unused, 1, 0);
  SPLIN2(12, x.data(), y.data(), s.data(), t0, g, gp, gpp, 1, 1);
  EXPECT_NEAR(gp, (b - a) / (2 * h), 1e-8);
}

TEST(Spline, StraightLineIsReproduced) {
  // Three points on a table of six: f holds fewer than n - 2 entries and
  // must not be written past them (the sanitizer build checks).
  const REAL x[] = {0, 0.5, 2, 3, 4.5, 5}, y[] = {1, 2, 5, 7, 10, 11};  // y = 2x + 1
  REAL s[6], f[3], fp[3];
  const REAL t[] = {0.25, 2.5, 4.9};
  SPLINE(6, x, y, s, 3, t, f, fp, nullptr, 0, 1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(f[k], 2 * t[k] + 1, 1e-14);
    EXPECT_NEAR(fp[k], 2.0, 1e-14);
  }
}

}  // namespace
}  // namespace tvx
