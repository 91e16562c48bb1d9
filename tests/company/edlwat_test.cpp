// Company water-liquid entry: the results keep the values the caller preset
// (checked word for word).
#include "company/edlwat.hpp"

#include <gtest/gtest.h>

namespace tvx {
namespace {

// The package returns nothing: the results keep the caller's values, with
// the routine's unit conversions applied to them.
TEST(Edlwat, ResultsKeepThePresetValues) {
  struct Case { INTEGER iprop; REAL in1, in2, out1, out2; };
  const Case cases[] = {
      {1, 5.0, 7.0, 0.005, 7.0},     // volume: divided by 1000
      {2, 5.0, 7.0, 5.0, 7.0},
      {3, 5.0, 7.0, 5.0, 7.0},
      {4, 5.0, 7.0, 5000.0, 7000.0},  // vapour pressure and slope: times 1000
      {5, 5.0, 0.5, 5.0, 0.002},      // dT/dP = 1 / (1000 x slope)
      {5, 5.0, 0.0, 5.0, 0.0},        // no slope: 0, not a division by zero
      {6, 5.0, 7.0, 5.0, 7.0},
      {0, 5.0, 7.0, 5.0, 7.0},
  };
  for (const Case& c : cases) {
    REAL a = c.in1, b = c.in2;
    EDLWAT(c.iprop, 373.15, 101.325, a, b, 1, 0, 3);
    EXPECT_DOUBLE_EQ(a, c.out1) << c.iprop;
    EXPECT_DOUBLE_EQ(b, c.out2) << c.iprop;
    a = c.in1;
    b = c.in2;
    EDLWT2(c.iprop, 373.15, 101.325, a, b, 2, 0);
    EXPECT_EQ(a, c.in1) << c.iprop;
    EXPECT_EQ(b, c.in2) << c.iprop;
  }
}

}  // namespace
}  // namespace tvx
