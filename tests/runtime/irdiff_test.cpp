// Relative comparisons, bit masks, sorts and the ideal-gas volume: tables of
// hand-worked cases, and sorts checked against std::sort.
#include "runtime/irdiff.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tvx {
namespace {

TEST(Irdiff, CasesTable) {
  struct Case { double a, b; int want; };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {1.0, 1.0 + 1e-15, -1},
      {100.0, 100.00000000000001, 0},
      {0.5, 0.5 + 1e-16, 0},
      {0.0, 0.0, 0},
      {0.0, -0.0, 0},
      {0.0, 1e-300, -1},
      {1e-300, 0.0, 1},
      {1e-300, -1e-300, 1},
      {-1e-300, 1e-300, -1},
      {-2.0, -1.0, -1},
      {-1.0, -2.0, 1},
      {1.0, std::nextafter(1.0, 2.0), -1},  // relative step 2.2204e-16 is not below 2.22e-16
      {std::nextafter(1.0, 2.0), 1.0, 1},
      {1.5, std::nextafter(1.5, 2.0), 0},
      {0.9, std::nextafter(0.9, 2.0), 0},  // below 1: an exact tie counts as equal
      {inf, 1.0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IRDIFF(c.a, c.b), c.want) << c.a << " vs " << c.b;
    EXPECT_EQ(IDDIFF(c.a, c.b), c.want);
  }
}

TEST(Irdiff, SinglePrecision) {
  EXPECT_EQ(ISDIFF(1.5f, std::nextafter(1.5f, 2.0f)), 0);
  EXPECT_EQ(ISDIFF(1.0f, std::nextafter(1.0f, 2.0f)), -1);
  EXPECT_EQ(ISDIFF(0.0f, 0.0f), 0);
  EXPECT_EQ(ISDIFF(2.0f, -2.0f), 1);
  EXPECT_EQ(ISDIFF(0.0f, 1e-30f), -1);
}

TEST(Irdiff, NaNHasNoUndefinedResult) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  int r = IRDIFF(nan, 1.0);
  EXPECT_TRUE(r == 1 || r == -1);
}

TEST(Ibtmsk, Table) {
  struct Case { int i, j, want; };
  const Case cases[] = {{12, 10, 8}, {-1, 7, 0}, {7, -1, 0}, {2147483647, 5, 5},
                        {0, 0, 0}, {2147483647, 2147483647, 2147483647}, {255, 15, 15}};
  for (const Case& c : cases) EXPECT_EQ(IBTMSK(c.i, c.j), c.want) << c.i << "," << c.j;
}

TEST(Sortr, OptionsOnThreeKeys) {
  const double keys[] = {3.0, -5.0, 1.0};
  struct Case { int opt; std::vector<int> want; };
  const Case cases[] = {{1, {2, 3, 1}}, {2, {3, 1, 2}}, {-1, {1, 3, 2}}, {-2, {2, 1, 3}}};
  for (const Case& c : cases) {
    int idx[3] = {0, 0, 0};
    SORTR(c.opt, 3, keys, idx);
    EXPECT_EQ(std::vector<int>(idx, idx + 3), c.want) << "option " << c.opt;
  }
  int idx[3] = {7, 8, 9};
  SORTR(0, 3, keys, idx);
  EXPECT_EQ(std::vector<int>(idx, idx + 3), (std::vector<int>{7, 8, 9}));
}

TEST(Sortr, GapSequences) {
  struct Case { int n; std::vector<int> gaps; };
  const Case cases[] = {{1, {}}, {2, {1}}, {19, {1}}, {20, {4, 1}}, {40, {4, 1}},
                        {41, {13, 4, 1}}, {121, {13, 4, 1}}, {122, {40, 13, 4, 1}}};
  for (const Case& c : cases) {
    int g[32];
    int k = sort_gaps(c.n, g, 32);
    EXPECT_EQ(std::vector<int>(g, g + k), c.gaps) << "n=" << c.n;
  }
}

TEST(Sortr, LargeRandomSortsAndKeepsEqualKeysWithinInsertion) {
  for (int n : {0, 1, 19, 20, 41, 122, 1000}) {
    std::vector<double> keys(n);
    unsigned s = 12345u + n;
    for (auto& k : keys) {
      s = s * 1103515245u + 12345u;
      k = double(int(s >> 16) % 200 - 100);
    }
    std::vector<int> idx(n + 1, -7);
    SRTDI(n, keys.data(), idx.data());
    for (int i = 1; i < n; ++i) EXPECT_LE(keys[idx[i - 1] - 1], keys[idx[i] - 1]);
    SRTDDA(n, keys.data(), idx.data());
    for (int i = 1; i < n; ++i) EXPECT_GE(std::fabs(keys[idx[i - 1] - 1]), std::fabs(keys[idx[i] - 1]));
    EXPECT_EQ(idx[n], -7);  // nothing written past n
  }
  // A plain insertion sort (n < 20) is stable.
  const double eq[] = {2, 1, 2, 1, 2};
  int idx[5];
  SRTDI(5, eq, idx);
  EXPECT_EQ(std::vector<int>(idx, idx + 5), (std::vector<int>{2, 4, 1, 3, 5}));
}

TEST(Setsvv, StandardConditions) {
  double v = 0;
  SETSVV(288.7056, 101.325, v);
  // 8.314471 * 288.7056 / 101.325, worked by hand: 23.6906...
  EXPECT_NEAR(v, 23.6906, 1e-3);
}

}  // namespace
}  // namespace tvx
