// Rachford-Rice solver: published examples, hard cases against a bisection
// in long double over the pole window, material balance, result codes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "flash/flashk.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;

// Root of sum z (K - 1)/(1 + teta (K - 1)) by bisection in long double
// between the poles around it.
long double bisect(const RVec& z, const RVec& k) {
  long double tmin = -1e35L, tmax = 1e35L;
  for (std::size_t i = 0; i < z.size(); ++i) {
    if (!(z[i] > 0)) continue;
    const long double p = 1.0L / (1.0L - static_cast<long double>(k[i]));
    if (k[i] > 1) tmin = std::max(tmin, p);
    if (k[i] < 1) tmax = std::min(tmax, p);
  }
  auto f = [&](long double t) {
    long double s = 0;
    for (std::size_t i = 0; i < z.size(); ++i)
      if (z[i] > 0) s += z[i] * (k[i] - 1.0L) / (1.0L + t * (k[i] - 1.0L));
    return s;
  };
  long double lo = tmin, hi = tmax;
  for (int it = 0; it < 20000 && hi - lo > 0; ++it) {
    const long double mid = 0.5L * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    if (f(mid) > 0) lo = mid; else hi = mid;
  }
  return 0.5L * (lo + hi);
}

struct FlashkResult {
  RVec x, y;
  REAL teta = -9;
  INTEGER iter = -7, ierr = -9;
};

FlashkResult solve(const RVec& z, const RVec& k) {
  FlashkResult r;
  r.x.assign(z.size(), -1);
  r.y.assign(z.size(), -1);
  FLASHK(static_cast<INTEGER>(z.size()), z.data(), k.data(), 1e-12, r.x.data(), r.y.data(), r.teta,
         r.iter, r.ierr);
  return r;
}

void check_root(const RVec& z, const RVec& k, const FlashkResult& r) {
  ASSERT_EQ(r.ierr, flk::kTwoPhase);
  const long double ref = bisect(z, k);
  EXPECT_NEAR(r.teta, static_cast<REAL>(ref), 1e-10 * std::max<REAL>(1.0, std::fabs(r.teta)));
  REAL sx = 0, sy = 0;
  for (std::size_t i = 0; i < z.size(); ++i) {
    EXPECT_NEAR((1 - r.teta) * r.x[i] + r.teta * r.y[i], z[i], 1e-12 * z[i]) << i;
    sx += r.x[i];
    sy += r.y[i];
  }
  if (r.teta > 0 && r.teta < 1) {
    EXPECT_NEAR(sx, 1.0, 1e-12);
    EXPECT_NEAR(sy, 1.0, 1e-12);
  }
}

struct Published {
  const char* source;
  RVec z, k;
  REAL teta;
};

TEST(Flashk, PublishedExamples) {
  const Published cases[] = {
      {"textbook three-component example", {0.5, 0.3, 0.2}, {1.685, 0.742, 0.532}, 0.690730},
      {"Seader, Henley and Roper, Separation Process Principles",
       {0.1, 0.2, 0.3, 0.4}, {4.2, 1.75, 0.74, 0.34}, 0.121884},
      {"Finlayson, Introduction to Chemical Engineering Computing",
       {0.1, 0.3, 0.4, 0.2}, {6.8, 2.2, 0.8, 0.052}, 0.425838},
      {"Monroy-Loperena and Vargas-Villamil, Chem. Eng. Sci. 56 (2001)",
       {0.05, 0.1, 0.15, 0.3, 0.3, 0.1}, {6.0934, 2.3714, 1.3924, 1.1418, 0.6457, 0.5563}, 0.720738},
      {"symmetric pair", {0.5, 0.5}, {2.0, 0.5}, 0.5},
      {"negative flash", {0.5, 0.5}, {1.2, 0.5}, -1.5},
  };
  for (const Published& c : cases) {
    SCOPED_TRACE(c.source);
    const FlashkResult r = solve(c.z, c.k);
    EXPECT_NEAR(r.teta, c.teta, 5e-7);
    check_root(c.z, c.k, r);
  }
}

TEST(Flashk, HardCases) {
  std::vector<std::pair<RVec, RVec>> cases = {
      {{0.98, 0.02}, {1.001, 0.01}},                      // root near the lower window end
      {{0.02, 0.98}, {100.0, 0.999}},                     // near the upper end
      {{0.5, 0.4999999999989, 1e-12, 1e-16}, {3.0, 0.2, 1e8, 1e-9}},  // trace components
      {{0.25, 0.25, 0.25, 0.25}, {0.998, 1.002, 0.999, 1.02}},  // one K beyond 1 %
      {{0.3, 0.7}, {5.0, 0.1}},
      {{0.7, 0.3}, {3.0, 0.9}},                           // superheated: teta above 1
      {{0.1, 0.9}, {3.0, 0.5}},                           // subcooled: negative teta
  };
  RVec z10(10, 0.1), k10(10);
  for (int i = 0; i < 10; ++i) k10[static_cast<std::size_t>(i)] = std::pow(10.0, -30.0 + 42.0 * i / 9.0);
  cases.emplace_back(z10, k10);
  std::mt19937 gen(20261212);
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  RVec z50(50), k50(50);
  REAL s = 0;
  for (std::size_t i = 0; i < 50; ++i) {
    z50[i] = 0.01 + u(gen);
    s += z50[i];
    k50[i] = std::pow(10.0, 6.0 * u(gen) - 3.0);
  }
  for (REAL& v : z50) v /= s;
  cases.emplace_back(z50, k50);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    check_root(cases[c].first, cases[c].second, solve(cases[c].first, cases[c].second));
  }
  EXPECT_LT(solve({0.1, 0.9}, {3.0, 0.5}).teta, 0.0);
  EXPECT_GT(solve({0.7, 0.3}, {3.0, 0.9}).teta, 1.0);
}

TEST(Flashk, ResultCodes) {
  // Every present K within 1 % of 1 (straddling 1): both phases are the feed.
  FlashkResult r = solve({0.4, 0.6, 0.0}, {1.009, 0.995, 7.0});
  EXPECT_EQ(r.ierr, flk::kAllOne);
  EXPECT_EQ(r.teta, 0.5);
  EXPECT_EQ(r.x, (RVec{0.4, 0.6, 0.0}));
  EXPECT_EQ(r.y, r.x);
  // No component: code 1, nothing touched.
  REAL teta = -1;
  INTEGER iter = -7, ierr = -9;
  FLASHK(0, nullptr, nullptr, 1e-12, nullptr, nullptr, teta, iter, ierr);
  EXPECT_EQ(ierr, flk::kAllOne);
  EXPECT_EQ(teta, 0.5);
  // One present component above 1 %, the rest absent: all vapour.
  r = solve({0.0, 1.0, 0.0}, {0.2, 3.0, 0.5});
  EXPECT_EQ(r.ierr, flk::kAllVapour);
  EXPECT_EQ(r.teta, 1.0);
  EXPECT_EQ(r.x, (RVec{0.0, 1.0, 0.0}));
  // No present K above 1: all liquid, the vapour normalised K z.
  r = solve({0.5, 0.5}, {0.5, 0.25});
  EXPECT_EQ(r.ierr, flk::kAllLiquid);
  EXPECT_EQ(r.teta, 0.0);
  EXPECT_NEAR(r.y[0], 2.0 / 3.0, 1e-15);
  // Sum z K exactly 1: teta 0 without iterating.
  r = solve({0.5, 0.5}, {1.5, 0.5});
  EXPECT_EQ(r.ierr, flk::kTwoPhase);
  EXPECT_EQ(r.teta, 0.0);
  EXPECT_EQ(r.iter, -7);
  // Absent components come back with x = y = 0.
  r = solve({0.5, 0.0, 0.5}, {2.0, 1e6, 0.5});
  EXPECT_EQ(r.x[1], 0.0);
  EXPECT_EQ(r.y[1], 0.0);
  EXPECT_NEAR(r.teta, 0.5, 1e-12);
}

}  // namespace
}  // namespace tvx
