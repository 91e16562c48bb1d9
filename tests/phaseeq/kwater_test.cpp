// Water K-value and the water solubility correlations.
#include <gtest/gtest.h>

#include <cmath>

#include "datamgr/entblk.hpp"
#include "phaseeq/kvwork.hpp"
#include "phaseeq/kwater.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/wprop.hpp"

namespace tvx {
namespace {

// Kerosene correlation, written here: x = exp(6.23685 - min(7218.58364/(1.8 T), 20)).
REAL kerosene(REAL t) { return std::min(1.0, std::exp(6.23685 - std::min(7218.58364 / (1.8 * t), 20.0))); }

TEST(Wsol, KeroseneAndStandardCorrelations) {
  for (REAL t : {280.0, 350.0, 450.0}) {
    REAL x = 0, d = 0, xp = 0, xm = 0, dd = 0;
    WSOLKR(t, x, d);
    EXPECT_NEAR(x, kerosene(t), 1e-15);
    WSOLKR(t + 1e-3, xp, dd);
    WSOLKR(t - 1e-3, xm, dd);
    EXPECT_NEAR(d, (xp - xm) / 2e-3, 1e-7 * d);
  }
  REAL x = 0, d = 0;
  WSOLKR(2000.0, x, d);  // capped at 1
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(d, 0.0);

  const REAL c1[3] = {0.2, 0.5, 9.0}, c2[3] = {0.8, 1.1, 9.0}, c3[3] = {1.0, 2.0, 9.0},
             c4[3] = {0.1, 0.05, 9.0};
  const REAL liq[3] = {0.4, 0.5, 0.1};
  INTEGER st = -1;
  WSOLST(3, 3, 250.0, liq, c3, c1, c2, c4, x, d, st);  // below freezing
  EXPECT_EQ(x, 1e-6);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(st, 0);
  const REAL water[3] = {0.0, 0.0, 1.0};
  WSOLST(3, 3, 300.0, water, c3, c1, c2, c4, x, d, st);  // nothing but water
  EXPECT_EQ(st, 1);
  WSOLST(3, 3, 300.0, liq, nullptr, c1, c2, c4, x, d, st);  // vectors not held
  EXPECT_EQ(st, 1);
  REAL xp = 0, xm = 0, dd = 0;
  WSOLST(3, 3, 350.0, liq, c3, c1, c2, c4, x, d, st);
  EXPECT_EQ(st, 0);
  EXPECT_GT(x, 0.0);
  EXPECT_LT(x, 1.0);
  WSOLST(3, 3, 350.001, liq, c3, c1, c2, c4, xp, dd, st);
  WSOLST(3, 3, 349.999, liq, c3, c1, c2, c4, xm, dd, st);
  EXPECT_NEAR(d, (xp - xm) / 2e-3, 1e-6 * std::fabs(d));
}

class Kwater : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ths_ = g_ths;
    saved_water_ = g_head.water;
    saved_kvh_ = g_kvh;
    g_ths = ThSets{};
    g_head.water = 2;
    g_kvh.frac2 = 1.0;
  }
  void TearDown() override {
    g_ths = saved_ths_;
    g_head.water = saved_water_;
    g_kvh = saved_kvh_;
  }
  struct Out {
    REAL k = -1, dkdt = -1, dkdp = -1, dpw = -1, pw = -1;
  };
  static Out call(INTEGER nctot, INTEGER kx1, REAL t, REAL p, INTEGER kx6 = 0) {
    const REAL x2[2] = {0.99, 0.01};
    REAL s[2];
    Out o;
    KWATER(nctot, x2, s, s, o.k, 1, o.dkdt, o.dkdp, o.dpw, kx1, 0, t, p, 6, 0, o.pw, kx6);
    return o;
  }
  ThSets saved_ths_;
  INTEGER saved_water_ = 0;
  KvHeadWords saved_kvh_;
};

TEST_F(Kwater, OptionsAndEdgeCases) {
  const REAL t = 350.0, p = 2000.0;
  REAL pw = 0, dpw = 0;
  WPROP(kWpVapPress, 0, t, p, pw, dpw, kWpLiquid, 0, 0, 6, p);
  // Steam-table check of the vapour pressure (IAPWS-IF97: 41.68 kPa at 350 K).
  EXPECT_NEAR(pw, 41.68, 0.5);
  struct Row {
    INTEGER opt, kx1, nctot, kx6;
    REAL frac2, xwd;  // xwd < 0: the kerosene solubility
  };
  const Row rows[] = {
      {0, 1, 2, 0, 1.0, -1},      // standard correlation without its vectors: kerosene
      {2, 1, 2, 0, 1.0, -1},      // kerosene
      {3, 1, 2, 0, 1.0, 1.0},     // water by the fugacity route: no solubility here
      {4, 1, 2, 0, 1.0, 1.0},     // company hook inert: Raoult for water
      {4, 0, 2, 0, 1.0, -1},      // estimate: kerosene whatever the option
      {0, 0, 1, 0, 1.0, 1.0},     // estimate of pure water
      {0, 0, 2, 1, 1.0, 1.0},     // estimate with digit 6
      {0, 1, 2, 0, 1e-11, 1.0},   // no hydrocarbon liquid
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "option " << r.opt << " kx1 " << r.kx1 << " n " << r.nctot);
    g_ths.water_k = r.opt;
    g_kvh.frac2 = r.frac2;
    const Out o = call(r.nctot, r.kx1, t, p, r.kx6);
    const REAL xw = r.xwd < 0 ? kerosene(t) : r.xwd;
    EXPECT_NEAR(g_ths.xwd, xw, 1e-15);
    EXPECT_NEAR(g_ths.ywd, pw / p, 1e-15);
    EXPECT_NEAR(o.k, pw / p / xw, 1e-12 * o.k);
    EXPECT_NEAR(o.dkdp, -o.k / p, 1e-15);
    EXPECT_EQ(o.pw, pw);
    g_ths.water_k = r.opt;
    g_kvh.frac2 = r.frac2;
    const Out hi = call(r.nctot, r.kx1, t + 1e-3, p, r.kx6), lo = call(r.nctot, r.kx1, t - 1e-3, p, r.kx6);
    EXPECT_NEAR(o.dkdt, (hi.k - lo.k) / 2e-3, 1e-5 * std::fabs(o.dkdt));
  }
  // Option 5: no water vapour pressure, so K = 0.
  g_ths.water_k = 5;
  const Out none = call(2, 1, t, p);
  EXPECT_EQ(none.k, 0.0);
  EXPECT_EQ(none.dkdt, 0.0);
  EXPECT_EQ(g_ths.ywd, 0.0);
  // Pure water above 647.28 K.
  g_ths.water_k = 0;
  const Out sc = call(1, 1, 700.0, p);
  EXPECT_EQ(sc.k, 1.1);
  EXPECT_EQ(sc.dkdt, 0.0);
  EXPECT_EQ(g_ths.ywd, 1.0);
}

}  // namespace
}  // namespace tvx
