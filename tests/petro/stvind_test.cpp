// Viscosity index against ASTM D2270's worked examples and its table at the
// row boundary, the V50 value and the Ramsbottom carbon residue.
#include "petro/stvind.hpp"

#include <gtest/gtest.h>

namespace tvx {
namespace {

TEST(ViscosityIndex, AstmD2270WorkedExamples) {
  // ASTM D2270-10, section 6 example (U = 73.30, Y = 8.86 cSt): VI = 92.4;
  // section 7 example (U = 22.83, Y = 5.05 cSt): VI = 156.
  EXPECT_NEAR(viscosity_index(73.30, 8.86), 92.4, 0.3);
  EXPECT_NEAR(viscosity_index(22.83, 5.05), 156.0, 0.5);
}

TEST(ViscosityIndex, EndpointsOfTheScale) {
  // ASTM D2270 Table 1 at Y = 70 cSt: L = 4905, H = 1558; U = H gives 100,
  // U = L gives 0, on both sides of the 70 cSt row boundary.
  for (REAL y : {70.0, 69.999}) {
    EXPECT_NEAR(viscosity_index(1558.0, y), 100.0, 0.1) << y;
    EXPECT_NEAR(viscosity_index(4905.0, y), 0.0, 0.1) << y;
  }
  // ASTM D2270 section 6 example at Y = 8.86 cSt: L = 119.94, H = 69.48.
  EXPECT_NEAR(viscosity_index(69.48, 8.86), 100.0, 0.3);
  EXPECT_NEAR(viscosity_index(119.94, 8.86), 0.0, 0.3);
}

TEST(ViscosityIndex, HighViscosityRowUsesTheQuadratics) {
  // ASTM D2270 eqs. (2), (3) above 70 cSt: L = 0.8353 Y^2 + 14.67 Y - 216,
  // H = 0.1684 Y^2 + 11.85 Y - 97; at Y = 100: L = 9604, H = 2772.
  EXPECT_NEAR(viscosity_index(2772.0, 100.0), 100.0, 1e-3);
  EXPECT_NEAR(viscosity_index(9604.0, 100.0), 0.0, 1e-3);
  EXPECT_NEAR(viscosity_index(0.5 * (2772.0 + 9604.0), 100.0), 50.0, 1e-3);
  EXPECT_GT(viscosity_index(2000.0, 100.0), 100.0);
}

TEST(ViscosityIndex, NonPositiveOrDegenerateViscositiesAreUndefined) {
  for (REAL u : {0.0, -1.0}) EXPECT_EQ(viscosity_index(u, 8.0), kUndefReal);
  for (REAL y : {0.0, -2.0, 1.0}) EXPECT_EQ(viscosity_index(50.0, y), kUndefReal);
  // An index whose exponent N exceeds 25 is undefined.
  EXPECT_EQ(viscosity_index(1e-30, 8.0), kUndefReal);
}

TEST(V50Value, DefinedAboveThreshold) {
  // log10(log10(9.15 + 0.85)) = 0: V50 = 19.2.
  EXPECT_NEAR(v50_value(9.15), 19.2, 1e-12);
  EXPECT_EQ(v50_value(0.15), kUndefReal);
  EXPECT_EQ(v50_value(0.0), kUndefReal);
  EXPECT_LT(v50_value(5.0), v50_value(50.0));
}

TEST(RamsbottomResidue, ConradsonConversion) {
  EXPECT_NEAR(ramsbottom_residue(1.459), 1.0, 1e-15);
  EXPECT_EQ(ramsbottom_residue(0.0), 0.0);
  EXPECT_EQ(ramsbottom_residue(-2.0), 0.0);
  EXPECT_GT(ramsbottom_residue(5.0), 5.0 / 1.459);
}

}  // namespace
}  // namespace tvx
