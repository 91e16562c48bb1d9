// Wilson estimate and K10 charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "datamgr/entblk.hpp"
#include "phaseeq/kideal.hpp"

namespace tvx {
namespace {

struct WaterIndex {
  explicit WaterIndex(INTEGER w) : saved(g_head.water) { g_head.water = w; }
  ~WaterIndex() { g_head.water = saved; }
  INTEGER saved;
};

// Wilson (1968) K = (Pc/P) exp(5.37 (1 + omega)(1 - Tc/T)), written here.
REAL wilson(REAL tc, REAL pc, REAL om, REAL t, REAL p) {
  return pc / p * std::exp(5.37 * (1 + om) * (1 - tc / t));
}

TEST(Kideal, WilsonEstimateWithCapAndWater) {
  const WaterIndex w(3);
  // Ethane (Tc 305.4 K, Pc 4880 kPa, omega 0.098) at 270 K, 7600 kPa: about
  // 0.29639; a component so far below its critical temperature that the
  // exponent is capped at -70; water (component 3) left as it was.
  const REAL tc[3] = {305.4, 4000.0, 647.1}, pc[3] = {4880.0, 2000.0, 22064.0};
  const REAL om[3] = {0.098, 0.5, 0.344};
  REAL k[3] = {0, 0, 7.0}, dk[3] = {0, 0, 8.0};
  const REAL t = 270.0, p = 7600.0;
  KIDEAL(3, 1, t, p, k, dk, tc, pc, om);
  EXPECT_NEAR(k[0], wilson(305.4, 4880.0, 0.098, t, p), 1e-14);
  EXPECT_NEAR(k[0], 0.29639, 5e-5);
  EXPECT_EQ(k[1], std::exp(-70.0) * 2000.0 / p);
  EXPECT_EQ(k[2], 7.0);
  EXPECT_EQ(dk[2], 8.0);
  const REAL h = 1e-3;
  const REAL d = (wilson(305.4, 4880.0, 0.098, t + h, p) - wilson(305.4, 4880.0, 0.098, t - h, p)) /
                 (2 * h);
  EXPECT_NEAR(dk[0], d, 1e-8);
  // Without the derivative flag dK/dT is not touched.
  REAL dk0[3] = {-1, -1, -1};
  KIDEAL(1, 0, t, p, k, dk0, tc, pc, om);
  EXPECT_EQ(dk0[0], -1.0);
}

// Heavy-fraction vapour pressure of the K10 charts, written here.
REAL heavy_psat(REAL s, REAL tc, REAL pc, REAL t) {
  const REAL r = t / tc, a = -12.42839196 * s - 1.4091414, b = -0.4132035 * s - 0.3716114;
  const REAL th = 36 / r - 35 - std::pow(r, 6);
  return pc * std::pow(r, a) * std::exp(std::min(-b * th, 46.0517));
}

struct ChartCase {
  INTEGER code;
  REAL s, tc, pc, tb, t;
};

TEST(Brnk10, ChartsAndDerivatives) {
  const REAL p = 1500.0;
  const ChartCase cases[] = {
      {0, 0, 500, 3000, 350, 320},  {1, 0, 100, 3000, 80, 300},   {2, 0, 100, 3000, 80, 300},
      {2, 0, 100, 3000, 80, 400},   {1, 0, 100, 3000, 80, 400},   {3, 0, 300, 4000, 200, 280},
      {7, 0, 400, 4000, 250, 330},  {11, 0, 500, 3000, 300, 350}, {12, -2.0, 800, 1500, 600, 580},
      {12, 0.3, 800, 1500, 500, 580}, {12, 0.3, 800, 1500, 590, 600},
  };
  for (const ChartCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code << " T=" << c.t << " Tb=" << c.tb);
    REAL k = 0, dk = 0, kp = 0, km = 0, d = 0;
    ASSERT_TRUE(k10_chart(c.code, c.s, c.tc, c.pc, c.tb, c.t, p, k, dk));
    const REAL h = 1e-4;
    k10_chart(c.code, c.s, c.tc, c.pc, c.tb, c.t + h, p, kp, d);
    k10_chart(c.code, c.s, c.tc, c.pc, c.tb, c.t - h, p, km, d);
    EXPECT_NEAR(dk, (kp - km) / (2 * h), 1e-6 * (std::fabs(dk) + k / c.t));
  }
  REAL k = 0, dk = 0, k2 = 0, d2 = 0;
  // Light gases above 394.27 K: K P = 27578.93 kPa (ten times for code 1), flat.
  k10_chart(2, 0, 100, 3000, 80, 400, p, k, dk);
  EXPECT_NEAR(k * p, 27578.93, 1e-9);
  EXPECT_EQ(dk, 0.0);
  k10_chart(1, 0, 100, 3000, 80, 400, p, k, dk);
  EXPECT_NEAR(k * p, 275789.3, 1e-8);
  // Below it code 1 gives ten times code 2.
  k10_chart(1, 0, 100, 3000, 80, 300, p, k, dk);
  k10_chart(2, 0, 100, 3000, 80, 300, p, k2, d2);
  EXPECT_NEAR(k, 10 * k2, 1e-12 * k);
  // Heavy fraction more than 27.78 K above its boiling point: the general chart.
  k10_chart(12, 0.3, 800, 1500, 500, 580, p, k, dk);
  k10_chart(0, 0.3, 800, 1500, 500, 580, p, k2, d2);
  EXPECT_EQ(k, k2);
  // Near its boiling point with a low vapour pressure: Psat/P.
  ASSERT_LE(heavy_psat(-2.0, 800, 1500, 580), 172.37);
  k10_chart(12, -2.0, 800, 1500, 600, 580, p, k, dk);
  EXPECT_NEAR(k, heavy_psat(-2.0, 800, 1500, 580) / p, 1e-12 * k);
  // Near its boiling point with a vapour pressure above 172.37 kPa: the general chart.
  ASSERT_GT(heavy_psat(0.3, 800, 1500, 600), 172.37);
  k10_chart(12, 0.3, 800, 1500, 590, 600, p, k, dk);
  k10_chart(0, 0.3, 800, 1500, 590, 600, p, k2, d2);
  EXPECT_EQ(k, k2);
  // A chart code outside 0..12 is refused.
  EXPECT_FALSE(k10_chart(13, 0, 100, 3000, 80, 300, p, k, dk));
  EXPECT_FALSE(k10_chart(-1, 0, 100, 3000, 80, 300, p, k, dk));
}

}  // namespace
}  // namespace tvx
