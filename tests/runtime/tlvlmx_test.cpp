// Company hooks of the engine: the viscosity mixing rule, the polymer item
// dimension, and the fixed values they answer.
#include "runtime/tlvlmx.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tvx {
namespace {

TEST(Hooks, ViscosityMixingRule) {
  const double x1[] = {1.0}, mu1[] = {8.0};
  double v = -1;
  TLVLMX(x1, mu1, 1, v);
  // 8^(3 * 0.3333333) = 8 exp(-3e-7 ln 8 / 3) = 7.99999833645...: below 8.
  EXPECT_LT(v, 8.0);
  EXPECT_NEAR(v, 7.9999983364, 1e-9);

  // Two components by hand: (0.25 * 1 + 0.75 * 27^0.3333333)^3, 27^0.3333333
  // = 3 exp(-1e-7 ln 3) = 2.99999967042; sum 2.50000000... - 2.4719e-7.
  const double x2[] = {0.25, 0.75}, mu2[] = {1.0, 27.0};
  TLVLMX(x2, mu2, 2, v);
  const double s = 0.25 + 0.75 * 3.0 * std::exp(-1e-7 * std::log(3.0));
  EXPECT_NEAR(v, s * s * s, 1e-12);
  EXPECT_NEAR(v, 15.625 - 3 * 6.25 * 2.4719e-7, 1e-9);

  for (int n : {0, -3}) {
    v = -1;
    TLVLMX(x2, mu2, n, v);
    EXPECT_EQ(v, 0.0);
  }
}

TEST(Hooks, PolymerItemDimension) {
  struct Case { INTEGER item, d, kind; };
  const Case cases[] = {{-5, 1, 4}, {0, 1, 4},  {1, 1, 4},  {26, 1, 4},   {27, 2, 3},
                        {52, 2, 3}, {53, 3, 3}, {58, 3, 3}, {59, 4, 3},   {64, 4, 3},
                        {65, 5, 3}, {70, 5, 3}, {71, 6, 3}, {76, 6, 3},   {77, 7, 3},
                        {82, 7, 3}, {83, 8, 4}, {84, 8, 4}, {85, 9, 4},   {100000, 9, 4}};
  for (const Case& c : cases) {
    INTEGER d = -1, kind = -1;
    PCNS2C(c.item, d, kind);
    EXPECT_EQ(d, c.d) << c.item;
    EXPECT_EQ(kind, c.kind) << c.item;
  }
}

TEST(Hooks, FixedValuesAndUntouchedTolerances) {
  for (double pre : {0.0, -7.5, 1e300}) {
    double z = pre, q = pre;
    TLUNQZ(z, q);
    EXPECT_EQ(z, 10.0);
    EXPECT_EQ(q, 0.0);
  }
  double t1 = 1e-6, t2 = 0.5, t3 = -3.0;
  ICITOL(t1, t2, t3);
  EXPECT_EQ(t1, 1e-6);
  EXPECT_EQ(t2, 0.5);
  EXPECT_EQ(t3, -3.0);
}

}  // namespace
}  // namespace tvx
