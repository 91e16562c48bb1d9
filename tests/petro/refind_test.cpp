// Refractive index from boiling point and gravity against measured n20 of
// pure hydrocarbons, and the logistic octane blending transform.
#include "petro/refind.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tvx {
namespace {

TEST(Refind, PureHydrocarbonsAgainstMeasuredIndex) {
  // Correlation: Riazi and Daubert, Ind. Eng. Chem. Res. 26 (1987) 755; Riazi,
  // Characterization and Properties of Petroleum Fractions, ASTM MNL50 (2005),
  // ch. 2. Tb, SG and measured n20: Riazi (2005) Table 2.1 (API TDB values).
  struct Case {
    const char* name;
    REAL tb, sg, n20;
  };
  const Case cases[] = {{"n-hexane", 341.88, 0.664, 1.3749},
                        {"n-decane", 447.30, 0.7342, 1.4102},
                        {"n-hexadecane", 560.0, 0.7773, 1.4345},
                        {"toluene", 383.8, 0.8718, 1.4961}};
  for (const Case& c : cases) {
    REAL ri = 0.0;
    REFIND(c.tb, c.sg, ri);
    EXPECT_NEAR(ri, c.n20, 0.005 * c.n20) << c.name;
  }
}

REAL light_set_index(REAL t, REAL sg) {
  // Riazi and Daubert (1987), light-fraction coefficients, Tb in Rankine.
  const REAL tr = 1.8 * t;
  const REAL i = 0.02266 * std::exp(3.905e-4 * tr + 2.468 * sg - 5.704e-4 * tr * sg) *
                 std::pow(tr, 0.0572) * std::pow(sg, -0.72);
  return std::sqrt((1.0 + 2.0 * i) / (1.0 - i));
}

TEST(Refind, LightSetUpTo315CelsiusHeavySetAbove) {
  REAL at = 0.0, above = 0.0;
  REFIND(273.15 + 315.0, 0.85, at);
  EXPECT_NEAR(at, light_set_index(273.15 + 315.0, 0.85), 1e-12);
  REFIND(273.15 + 315.0 + 1e-6, 0.85, above);
  EXPECT_GT(std::fabs(above - at), 1e-4);
  EXPECT_GT(above, 1.3);
  EXPECT_LT(above, 1.7);
}

TEST(Refind, NoRealIndexGivesMinusOne) {
  // SG = 3 at 300 K drives the Huang parameter above 1, so q < 0.
  struct Case {
    REAL t, sg;
  };
  for (const Case& c : {Case{300.0, 3.0}, Case{0.0, 0.8}, Case{-1.5e35, 0.8}, Case{400.0, 0.0}}) {
    REAL ri = 0.0;
    REFIND(c.t, c.sg, ri);
    EXPECT_EQ(ri, -1.0) << c.t << " " << c.sg;
  }
}

TEST(Cvsyms, MidpointBothWaysAndRoundTrip) {
  const REAL a = 0.08, b = 92.0;
  REAL idx = 0.5, value = -1.0;
  CVSYMS(1, idx, value, a, b);
  EXPECT_NEAR(value, b, 1e-12);
  value = b;
  CVSYMS(2, idx, value, a, b);
  EXPECT_NEAR(idx, 0.5, 1e-15);
  for (REAL v : {70.0, 88.5, 101.0}) {
    value = v;
    CVSYMS(2, idx, value, a, b);
    REAL back = 0.0;
    CVSYMS(1, idx, back, a, b);
    EXPECT_NEAR(back, v, 1e-9 * v) << v;
  }
}

TEST(Cvsyms, OutsideTheOpenUnitIntervalGivesZero) {
  for (REAL i : {0.0, -0.2, 1.0, 1.5}) {
    REAL idx = i, value = 50.0;
    CVSYMS(1, idx, value, 0.08, 92.0);
    EXPECT_EQ(value, 0.0) << i;
  }
  REAL idx = 0.3, value = 0.0;
  CVSYMS(2, idx, value, 0.08, 92.0);
  EXPECT_EQ(idx, 0.0);
  value = 7.0;
  idx = 0.25;
  CVSYMS(1, idx, value, 0.0, 92.0);  // zero slope: no finite value
  EXPECT_EQ(value, 0.0);
  value = 9.0;
  idx = 0.4;
  CVSYMS(3, idx, value, 0.08, 92.0);
  EXPECT_EQ(idx, 0.4);
  EXPECT_EQ(value, 9.0);
}

}  // namespace
}  // namespace tvx
