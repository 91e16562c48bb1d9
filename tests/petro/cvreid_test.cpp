// Cold-flow index transforms of blend codes 378 and 379: worked points of
// their closed forms and round trips between index and temperature.
#include "petro/cvreid.hpp"

#include <gtest/gtest.h>

namespace tvx {
namespace {

TEST(Cvreid, IndexToTemperatureAtKnownPoint) {
  // TM = 200 C: k = 0.01065 + 1.51e-5 (200) + 4.56e-8 (200)^2 = 0.015494;
  // index 1000: ((3 - 3.344) / k + 53) / 1.8 + 273.15 = 290.260 K.
  REAL idx = 1000.0, t = -1.0;
  CVREID(1, idx, t, 473.15);
  EXPECT_NEAR(t, 290.260, 5e-4);
  for (REAL bad : {0.0, -3.0}) {
    idx = bad;
    t = 123.0;
    CVREID(1, idx, t, 473.15);
    EXPECT_EQ(t, 0.0) << bad;
  }
}

TEST(Cvreid, TemperatureRoundTrip) {
  struct Case {
    REAL tm, t;
  };
  const Case cases[] = {{373.15, 250.0}, {473.15, 263.15}, {573.15, 300.0}, {523.15, 220.0}};
  for (const Case& c : cases) {
    REAL idx = 0.0, t = c.t;
    CVREID(2, idx, t, c.tm);
    EXPECT_GT(idx, 0.0);
    REAL back = 0.0;
    CVREID(1, idx, back, c.tm);
    EXPECT_NEAR(back, c.t, 1e-9 * c.t) << c.tm << " " << c.t;
  }
}

TEST(Cvreid, OtherModesWriteNothing) {
  REAL idx = 7.0, t = 8.0;
  CVREID(3, idx, t, 473.15);
  CVGIBS(0, idx, t);
  EXPECT_EQ(idx, 7.0);
  EXPECT_EQ(t, 8.0);
}

TEST(Cvgibs, ClosedFormPoints) {
  REAL idx = 1.0, t = 0.0;
  CVGIBS(1, idx, t);
  EXPECT_NEAR(t, 338.15 - 135.0, 1e-12);  // 203.15 K
  // At the pole the index is capped at 13500, and 13500 maps 0.01 K below it.
  t = 338.15;
  CVGIBS(2, idx, t);
  EXPECT_EQ(idx, 13500.0);
  idx = 13500.0;
  CVGIBS(1, idx, t);
  EXPECT_NEAR(t, 338.15 - 135.0 / 13500.0, 1e-12);
  CVGIBS(2, idx, t);
  EXPECT_NEAR(idx, 13500.0, 1e-6);
}

TEST(Cvgibs, LowIndexGivesZeroAndJustAboveIsPositive) {
  for (REAL low : {0.0, 0.2, 135.0 / 338.15}) {
    REAL idx = low, t = 5.0;
    CVGIBS(1, idx, t);
    EXPECT_EQ(t, 0.0) << low;
  }
  REAL idx = 135.0 / 338.15 * (1.0 + 1e-9), t = 0.0;
  CVGIBS(1, idx, t);
  EXPECT_GT(t, 0.0);
  EXPECT_LT(t, 1e-6);
}

TEST(Cvgibs, RoundTripOnBothSidesOfThePole) {
  for (REAL t0 : {150.0, 250.0, 330.0, 345.0, 400.0}) {
    REAL idx = 0.0, t = t0;
    CVGIBS(2, idx, t);
    EXPECT_EQ(idx < 0.0, t0 > 338.15) << t0;
    REAL back = 0.0;
    CVGIBS(1, idx, back);
    EXPECT_NEAR(back, t0, 1e-9 * t0) << t0;
  }
}

}  // namespace
}  // namespace tvx
