// Distillation curve conversions against published worked examples and
// their own identities: the API D86 <-> TBP segment law on Riazi's example,
// the Riazi-Daubert TBP -> D86 power law, round trips, the continuity of
// the segment fits, the five/ninety-five percent rule and the initial point
// of method 2.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "petro/std86a.hpp"
#include "petro/stmtbp.hpp"

namespace tvx {
namespace {

using Seven = std::array<REAL, 7>;
using Nine = std::array<REAL, npt::kCount>;
using Curve = std::array<REAL, kCurvePoints>;

constexpr REAL c_to_k(REAL c) { return c + 273.15; }
constexpr REAL c_to_r(REAL c) { return 1.8 * c_to_k(c); }
constexpr REAL r_to_c(REAL r) { return r / 1.8 - 273.15; }

// A 21-point curve through the given (percent, K) points, straight lines
// between them.
Curve curve_through(const std::vector<std::pair<REAL, REAL>>& pts) {
  Curve c{};
  for (int i = 0; i < kCurvePoints; ++i) {
    const REAL p = 5.0 * i;
    for (std::size_t k = 1; k < pts.size(); ++k)
      if (p <= pts[k].first) {
        const auto [p0, t0] = pts[k - 1];
        const auto [p1, t1] = pts[k];
        c[static_cast<std::size_t>(i)] = t0 + (t1 - t0) * (p - p0) / (p1 - p0);
        break;
      }
  }
  return c;
}

// D86 -> TBP by the API Technical Data Book procedure 3A1.1 (Daubert 1994),
// coefficients as published in Riazi, Characterization and Properties of
// Petroleum Fractions (ASTM MNL50, 2005), Table 3.4, degrees F:
// TBP50 = 0.8718 D86_50^1.0258; TBP difference = A (D86 difference)^B.
Seven daubert_tbp_f(const Seven& d86f) {
  const std::array<REAL, 6> a = {7.4012, 4.9004, 3.0305, 2.5282, 3.0419, 0.11798};  // 10-0 .. 100-90
  const std::array<REAL, 6> b = {0.60244, 0.71644, 0.80076, 0.82002, 0.75497, 1.6606};
  Seven t{};
  t[3] = 0.8718 * std::pow(d86f[3], 1.0258);
  for (int i = 2; i >= 0; --i)
    t[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i + 1)] -
                                     a[static_cast<std::size_t>(i)] * std::pow(d86f[static_cast<std::size_t>(i + 1)] - d86f[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]);
  for (int i = 4; i <= 6; ++i)
    t[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i - 1)] +
                                     a[static_cast<std::size_t>(i - 1)] * std::pow(d86f[static_cast<std::size_t>(i)] - d86f[static_cast<std::size_t>(i - 1)], b[static_cast<std::size_t>(i - 1)]);
  return t;
}

// Riazi MNL50 Examples 3.1 and 3.2: ASTM D86 of a petroleum fraction at 0,
// 10, 30, 50, 70, 90 percent, degrees C (the 100 % point is not part of the
// example; 190 C here only closes the curve). The book's TBP: -5.3, 27.5,
// 66.7, 101.7, 138.2, 180.8 C.
constexpr Seven kExampleD86C = {36.5, 54.0, 77.0, 101.5, 131.0, 171.0, 190.0};
constexpr std::array<REAL, 6> kExampleTbpC = {-5.3, 27.5, 66.7, 101.7, 138.2, 180.8};

TEST(D86Tbp, RiaziExampleByTheApiSegmentLaw) {
  Seven d{}, t{}, df{};
  for (std::size_t i = 0; i < 7; ++i) {
    d[i] = c_to_r(kExampleD86C[i]);
    df[i] = d[i] - 459.67;
  }
  D86TBP(0, d.data(), t.data());
  const Seven ref = daubert_tbp_f(df);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(t[i] - 459.67, ref[i], 1e-9 * std::fabs(ref[i]) + 1e-9) << i;
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(r_to_c(t[i]), kExampleTbpC[i], 0.1) << i;
}

// Round trips: TBP from D86 and back, D86 from TBP and back.
TEST(D86Tbp, OptionZeroThenOneReturnsTheCurve) {
  const std::vector<Seven> d86c = {kExampleD86C,
                                   {150.0, 190.0, 230.0, 262.0, 295.0, 340.0, 370.0},
                                   {-20.0, 0.5, 1.0, 40.0, 41.0, 90.0, 91.0}};
  for (const Seven& c : d86c) {
    Seven d{}, t{}, back{};
    for (std::size_t i = 0; i < 7; ++i) d[i] = c_to_r(c[i]);
    D86TBP(0, d.data(), t.data());
    D86TBP(1, back.data(), t.data());
    for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(back[i], d[i], 1e-9 * d[i]) << c[0] << " point " << i;
  }
}

// Method 6 is the D86TBP law inverted: a TBP formed from a D86 curve gives
// that D86 back at the seven points.
TEST(D86Tbp, Method6InvertsTheLaw) {
  Seven d{}, t{};
  for (std::size_t i = 0; i < 7; ++i) d[i] = c_to_r(kExampleD86C[i]);
  D86TBP(0, d.data(), t.data());
  const std::array<REAL, 7> pct = {0, 10, 30, 50, 70, 90, 100};
  std::vector<std::pair<REAL, REAL>> pts;
  for (std::size_t i = 0; i < 7; ++i) pts.push_back({pct[i], t[i] / 1.8});
  const Curve tbp = curve_through(pts);
  Nine out{};
  STD86F(tbp.data(), out.data());
  const std::array<int, 7> at = {npt::k0, npt::k10, npt::k30, npt::k50, npt::k70, npt::k90, npt::k100};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(out[static_cast<std::size_t>(at[i] - 1)], d[i] / 1.8, 1e-9 * d[i]) << i;
}

// Riazi MNL50 Example 3.2 the other way: the Riazi-Daubert law (Riazi Table
// 3.3) on the example's TBP gives its D86 within 0.2 C.
TEST(Std86b, RiaziExample) {
  const std::vector<std::pair<REAL, REAL>> tbp = {{0, c_to_k(14.1)},  {10, c_to_k(33.4)},  {30, c_to_k(68.9)},
                                                  {50, c_to_k(101.6)}, {70, c_to_k(135.1)}, {90, c_to_k(180.5)},
                                                  {95, c_to_k(194.1)}, {100, c_to_k(200.0)}};
  const Curve c = curve_through(tbp);
  Nine d{};
  STD86B(c.data(), d.data());
  const std::vector<std::pair<int, REAL>> want = {{npt::k0, 36.5},  {npt::k10, 54.1}, {npt::k30, 76.9}, {npt::k50, 101.5},
                                                  {npt::k70, 131.0}, {npt::k90, 171.0}, {npt::k95, 186.5}};
  for (const auto& [i, w] : want) EXPECT_NEAR(d[static_cast<std::size_t>(i - 1)] - 273.15, w, 0.2) << i;
}

TEST(Std86b, FlatTopExtrapolatesWithRatioOne) {
  Curve c = curve_through({{0, 300}, {90, 400}, {95, 400}, {100, 420}});
  Nine d{};
  STD86B(c.data(), d.data());
  EXPECT_DOUBLE_EQ(d[npt::k100 - 1], d[npt::k90 - 1] + (d[npt::k95 - 1] - d[npt::k90 - 1]));
  // 5 % interpolates between 0 and 10 % on the TBP fractions (here halfway).
  EXPECT_NEAR(d[npt::k5 - 1], 0.5 * (d[npt::k0 - 1] + d[npt::k10 - 1]), 1e-9);
}

TEST(D86ip, InitialPointByFraction) {
  struct Case {
    REAL k;
    REAL want;  // D86(0) from D86(0) = 300, D86(5) = 320
  };
  const std::vector<Case> cases = {
      {0.01, 300.0},                                   // b = 0.005: the point as computed
      {0.05, 320.0},                                   // exactly 5 %: D86(5)
      {0.03, 300.0 + 20.0 * (0.015 - 0.005) / 0.045},  // on the line through (0.005, 0) and (0.05, 5)
      {0.0, 300.0 - 20.0 * 0.005 / 0.045},
  };
  const Curve t = curve_through({{0, 290}, {100, 500}});
  for (const Case& c : cases) {
    Nine d{};
    d[npt::k0 - 1] = 300.0;
    d[npt::k5 - 1] = 320.0;
    D86IP(c.k, 0.98, kCurveFractions, t.data(), 290.0, 500.0, 0, 0, d.data());
    EXPECT_NEAR(d[npt::k0 - 1], c.want, 1e-12) << c.k;
  }
}

// Published segment fits meet at their breakpoints to within the rounding
// of their coefficients (1 F, 1 %); a mistyped coefficient breaks this.
TEST(SegmentFits, ContinuousAtBreakpoints) {
  struct Break {
    const char* what;
    REAL (*f)(REAL);
    REAL at;
  };
  const std::vector<std::pair<int, std::vector<REAL>>> a_breaks = {
      {0, {108, 202}}, {1, {94, 200}}, {2, {68}}, {3, {96, 200}}, {4, {107, 200}}, {5, {45, 120}}};
  for (const auto& [s, at] : a_breaks) {
    for (REAL x : at) {
      const REAL lo = d86a_step(s, x), hi = d86a_step(s, x + 1e-9);
      EXPECT_LT(std::fabs(lo - hi), 1.0) << "method 1 segment " << s << " at " << x;
      EXPECT_LT(std::fabs(lo - hi), 0.01 * std::fabs(lo)) << s << " at " << x;
    }
  }
  const std::vector<Break> others = {{"method 1 50 %", d86a_mid, 400.0},
                                     {"method 1 50 %", d86a_mid, 834.7},
                                     {"D1160 g1", d1160_g1, 77.45},
                                     {"D1160 g0", d1160_g0, 72.0},
                                     {"D1160 g0", d1160_g0, 128.0}};
  for (const Break& b : others) {
    const REAL lo = b.f(b.at), hi = b.f(b.at + 1e-9);
    EXPECT_LT(std::fabs(lo - hi), 1.0) << b.what << " at " << b.at;
    EXPECT_LT(std::fabs(lo - hi), 0.01 * std::fabs(lo)) << b.what << " at " << b.at;
  }
}

// Method 3 segments are normalised: B at x = 0 (d = B'), A at x = 1 (d = A').
TEST(SegmentFits, Method3SegmentsRunFromBToA) {
  struct Seg {
    REAL a, b, ap, bp;
  };
  const std::array<Seg, 6> segs = {{{138.614, 0, 302.362, 0},
                                    {180, 0, 205.905, 0},
                                    {180, 0, 201.969, 0},
                                    {180, 0, 199.454, 0},
                                    {180, 0, 196.733, 0},
                                    {100, -19.1771, 142.0, -56.7481}}};
  for (int s = 0; s < 6; ++s) {
    const Seg& g = segs[static_cast<std::size_t>(s)];
    EXPECT_NEAR(d86c_step(s, g.bp), g.b, 1e-9) << s;
    EXPECT_NEAR(d86c_step(s, g.ap), g.a, 1e-9) << s;
    EXPECT_NEAR(d86c_step(s, g.bp - 10.0), g.b, 1e-9) << s;  // x clamped at 0
    EXPECT_LT(d86c_step(s, 0.5 * (g.ap + g.bp)), std::max(g.a, g.b)) << s;
  }
}

// The five and ninety-five percent points interpolate on the TBP fractions;
// a flat TBP end copies the end point.
TEST(Rule595, InterpolatesOnTheTbpFractions) {
  const Curve t = curve_through({{0, 300}, {5, 330}, {10, 340}, {90, 500}, {95, 505}, {100, 520}});
  Nine d{};
  d[npt::k0 - 1] = 310;
  d[npt::k10 - 1] = 350;
  d[npt::k90 - 1] = 480;
  d[npt::k100 - 1] = 540;
  rule_5_95(t.data(), d.data());
  EXPECT_NEAR(d[npt::k5 - 1], 310 + 40 * 0.75, 1e-12);
  EXPECT_NEAR(d[npt::k95 - 1], 480 + 60 * 0.25, 1e-12);
  const Curve flat = curve_through({{0, 300}, {10, 300}, {90, 500}, {100, 500}});
  rule_5_95(flat.data(), d.data());
  EXPECT_EQ(d[npt::k5 - 1], d[npt::k0 - 1]);
  EXPECT_EQ(d[npt::k95 - 1], d[npt::k100 - 1]);
}

// Method 1 steps each point from its neighbour by the segment function of
// the TBP difference, and keeps the D86 order of a rising TBP.
TEST(Std86a, StepsFromTheMiddle) {
  const Curve t = curve_through({{0, 320}, {10, 350}, {30, 390}, {50, 420}, {70, 450}, {90, 500}, {100, 540}});
  Nine d{};
  STD86A(t.data(), d.data());
  auto f = [](REAL k) { return 1.8 * k - 459.67; };
  EXPECT_NEAR(f(d[npt::k50 - 1]), d86a_mid(f(420)), 1e-9);
  EXPECT_NEAR(f(d[npt::k50 - 1]) - f(d[npt::k30 - 1]), d86a_step(0, 1.8 * 30), 1e-9);
  EXPECT_NEAR(f(d[npt::k100 - 1]) - f(d[npt::k90 - 1]), d86a_step(5, 1.8 * 40), 1e-9);
  for (int i = 1; i < npt::kCount; ++i) EXPECT_LT(d[static_cast<std::size_t>(i - 1)], d[static_cast<std::size_t>(i)]) << i;
}

// Method 3 solves its 50 % equation: TBP(50) = T + d(T) in degrees F.
TEST(Std86c, MidPointSolvesItsEquation) {
  for (REAL t50 : {400.0, 480.0, 600.0}) {
    const Curve t = curve_through({{0, t50 - 80}, {50, t50}, {100, t50 + 80}});
    Nine d{};
    STD86C(t.data(), d.data());
    const REAL tf = 1.8 * t50 - 459.67, x = 1.8 * d[npt::k50 - 1] - 459.67;
    ASSERT_GT(x, 200.0);
    ASSERT_LT(x, 900.0);
    // d(T) = 120 - 120 ratio below 900 F.
    const REAL c = 1.32939, q = -0.657521, p = 1.12663;
    const REAL xx = (x - 900.0) / (200.0 - 900.0);
    const REAL e = std::exp(-c * std::pow(xx, p)), e1 = std::exp(-c);
    const REAL ratio = ((1 - e) / (1 + q * e)) * ((1 + q * e1) / (1 - e1));
    EXPECT_NEAR(x + 120.0 - 120.0 * ratio, tf, 0.002) << t50;
  }
}

}  // namespace
}  // namespace tvx
