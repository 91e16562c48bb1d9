// Residuals of the flash specs on the stream at current position 2:
// scales and tolerances of the enthalpy and entropy residuals, the water dew
// residual, the fraction residual and the enthalpy-word copy.
#include "flash/hfun.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "fltest.hpp"
#include "thermo/enthal.hpp"
#include "thermo/wprop.hpp"

namespace tvx::fltest {
namespace {

class Residuals : public FlashDb {
 protected:
  void SetUp() override {
    use(kSetPr);
    SRSET(ISRNO("TWOPH"), kSrWritable);
    phases(1.0, 0.0, 0.0);
    set(rhw::kVapDh, 40.0);
    set(rhw::kLiqDh, 150.0);
    set(rhw::kWaterDh, 75.0);
  }
  static void set(int k, REAL v) { cm_setr(g_head.cur(sr::kWork).rh(k), v); }
  static void phases(REAL fv, REAL fl, REAL fw) {
    set(rhw::kVapFrac, fv);
    set(rhw::kLiqFrac, fl);
    set(rhw::kWaterFrac, fw);
  }
};

TEST_F(Residuals, EnthalpyScaleAndTolerance) {
  struct Case {
    const char* what;
    REAL fv, fl, fw;  // phase fractions
    REAL h, spvalu, tol, gtol;
    INTEGER solids;
    REAL tol_out;
    INTEGER jerr;
  };
  const Case cases[] = {
      // Liquid stream, target 0: the scale is 50 liquid heat capacities.
      {"liquid, target 0", 0.0, 1.0, 0.0, 100.0, 0.0, 0.0, 1e-5, 0, 1e-5 * 50 * 150.0, 1},
      {"liquid, close", 0.0, 1.0, 0.0, 0.07, 0.0, 0.0, 1e-5, 0, 1e-5 * 50 * 150.0, 0},
      {"vapour", 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1e-5, 0, 1e-5 * 50 * 40.0, 1},
      {"water only", 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1e-5, 0, 1e-5 * 50 * 75.0, 1},
      // A large target (an enthalpy far from its reference) does not widen
      // the tolerance: the residual is judged by the temperature it is
      // worth, 0.2 / 40 = 5e-3 K against 5e-4 K.
      {"large target", 1.0, 0.0, 0.0, -30000.2, -30000.0, 0.0, 1e-5, 0, 1e-5 * 50 * 40.0, 1},
      {"large target, close", 1.0, 0.0, 0.0, -30000.01, -30000.0, 0.0, 1e-5, 0, 1e-5 * 50 * 40.0, 0},
      // Two phases: the heat capacities weighted by the fractions (0.5 x 40
      // + 0.4 x 150 + 0.1 x 75 = 87.5); the flash tolerance is not doubled.
      {"two phases", 0.5, 0.4, 0.1, -30000.04, -30000.0, 0.0, 1e-5, 0, 1e-5 * 50 * 87.5, 0},
      {"two phases, far", 0.5, 0.4, 0.1, -30000.05, -30000.0, 0.0, 1e-5, 0, 1e-5 * 50 * 87.5, 1},
      // An absolute tolerance stays what it is whatever the scale; no doubling.
      {"absolute", 0.5, 0.5, 0.0, 104.0, 100.0, -5.0, 1e-5, 0, -5.0, 0},
      {"absolute, missed", 0.5, 0.5, 0.0, 106.0, 100.0, -5.0, 1e-5, 0, -5.0, 1},
      // A given relative tolerance is scaled alike (0.5 x 40 + 0.5 x 150 = 95).
      {"relative", 0.5, 0.5, 0.0, -995.5, -1000.0, 1e-3, 1e-5, 0, 1e-3 * 50 * 95.0, 0},
      {"relative, missed", 0.5, 0.5, 0.0, -995.0, -1000.0, 1e-3, 1e-5, 0, 1e-3 * 50 * 95.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    phases(c.fv, c.fl, c.fw);
    set(rhw::kEnth, c.h);
    INTEGER jerr = -1;
    REAL spcalc = 0, error = 0, tol = c.tol;
    HFUN(jerr, spcalc, c.spvalu, error, c.gtol, tol, c.solids);
    EXPECT_EQ(spcalc, c.h);
    EXPECT_EQ(error, c.h - c.spvalu);
    EXPECT_NEAR(tol, c.tol_out, 1e-12 * std::fabs(c.tol_out));
    EXPECT_EQ(jerr, c.jerr);
  }
}

TEST_F(Residuals, EnthalpyWithSolidsIsTheTotal) {
  phases(0.5, 0.5, 0.0);
  set(rhw::kEnth, -2000.0);
  set(sr::kRhRate, 10.0);
  set(rhw::kFourFrac, 2.0);
  set(rhw::kFourH, -500.0);
  INTEGER jerr = -1;
  REAL spcalc = 0, error = 0, tol = 0;
  HFUN(jerr, spcalc, -21000.0, error, 1e-5, tol, 5);
  EXPECT_EQ(spcalc, -2000.0 * 10.0 + 2.0 * -500.0);
  EXPECT_EQ(error, 0.0);
  EXPECT_NEAR(tol, 2e-5 * 21000.0, 1e-12);  // scale |SPVALU| only
  EXPECT_EQ(jerr, 0);
  set(rhw::kFourFrac, 0.0);
  set(sr::kRhRate, 100.0);
}

// The entropy residual is judged by the temperature it is worth, |dS| T /
// Cp: at 250 K with the heat capacity 95 (0.5 x 40 + 0.5 x 150), 5e-4 K is
// 1.9e-4 of entropy, whatever the size of the target.
TEST_F(Residuals, EntropyResidualIsJudgedInKelvin) {
  set(sr::kRhTemp, 250.0);
  phases(0.5, 0.5, 0.0);
  INTEGER jerr = -1;
  REAL spcalc = 0, error = 0, tol = 0;
  set(rhw::kEntr, -100.0001);
  SFUN(jerr, spcalc, -100.0, error, 1e-5, tol);
  EXPECT_EQ(spcalc, -100.0001);
  EXPECT_NEAR(tol, 1e-5 * 50 * 95.0 / 250.0, 1e-15);
  EXPECT_EQ(jerr, 0);
  set(rhw::kEntr, -100.0003);
  tol = 0;
  SFUN(jerr, spcalc, -100.0, error, 1e-5, tol);
  EXPECT_EQ(jerr, 1);
  // An absolute tolerance.
  tol = -0.01;
  SFUN(jerr, spcalc, -100.0, error, 1e-5, tol);
  EXPECT_EQ(tol, -0.01);
  EXPECT_EQ(jerr, 0);
}

// Without a heat capacity the scale is the target itself, sign and all, and
// the flash tolerance doubles in the two-phase region.
TEST_F(Residuals, EntropyWithoutHeatCapacityScalesByTheTarget) {
  for (int k : {rhw::kVapDh, rhw::kLiqDh, rhw::kWaterDh}) set(k, 0.0);
  set(rhw::kEntr, -100.002);
  phases(0.5, 0.5, 0.0);
  INTEGER jerr = -1;
  REAL spcalc = 0, error = 0, tol = 0;
  SFUN(jerr, spcalc, -100.0, error, 1e-5, tol);
  EXPECT_NEAR(tol, -2e-3, 1e-15);  // the scale carries the sign
  EXPECT_EQ(jerr, 0);
  phases(1.0, 0.0, 0.0);
  tol = 0;
  SFUN(jerr, spcalc, -100.0, error, 1e-5, tol);
  EXPECT_NEAR(tol, -1e-3, 1e-15);
  EXPECT_EQ(jerr, 1);
}

TEST_F(Residuals, CenthlCopiesTheEnthalpyWords) {
  REAL src[40], dst[40];
  for (int i = 0; i < 40; ++i) {
    src[i] = i + 1;
    dst[i] = -1;
  }
  CENTHL(src, dst);
  const int words[] = {7, 8, 12, 15, 17, 18, 20, 22, 26, 28, 32, 34, 36, 38};
  int copied = 0;
  for (int k = 1; k <= 40; ++k) {
    const bool in = std::find(std::begin(words), std::end(words), k) != std::end(words);
    EXPECT_EQ(dst[k - 1], in ? k : -1) << k;
    copied += in ? 1 : 0;
  }
  EXPECT_EQ(copied, 14);
}

TEST_F(Residuals, WaterDew) {
  // Free water present: -2.5 FWATER, and the free water becomes vapour.
  REAL fw = 0.01, fv = 0.5, tol = 0, spcalc = 0, error = 0;
  INTEGER jerr = -1;
  water_dew_residual(300.0, 1000.0, 0.01, fw, fv, 2e-6, tol, spcalc, error, jerr);
  EXPECT_DOUBLE_EQ(spcalc, -0.025);
  EXPECT_EQ(error, spcalc);
  EXPECT_EQ(tol, 2e-6);
  EXPECT_EQ(jerr, 1);
  EXPECT_DOUBLE_EQ(fv, 0.51);
  EXPECT_EQ(fw, 0.0);
  // No free water: (Pw - yP) 3.6e-5 / (dPw/dT), so the residual divided by
  // 3.6e-5 is the temperature distance to the dew point to first order.
  REAL pw = 0, dpw = 0;
  WPROP(kWpVapPress, g_ths.water_method, 300.0, 1000.0, pw, dpw, kWpSteam, 0, 0, 0, 1000.0);
  ASSERT_GT(dpw, 0.0);
  const REAL y = pw / 1000.0 * 0.9;
  fw = 0;
  tol = -1.0;
  water_dew_residual(300.0, 1000.0, y, fw, fv, 2e-6, tol, spcalc, error, jerr);
  EXPECT_NEAR(spcalc, (pw - y * 1000.0) * 3.6e-5 / dpw, 1e-15);
  EXPECT_EQ(tol, -1.0);
  EXPECT_EQ(jerr, 0);
  // Water vapour pressure at 300 K: 3.5368 kPa (IAPWS-IF97, Wagner and
  // Pruss 2002 saturation table), 1 % for the engine's correlation.
  EXPECT_NEAR(pw, 3.5368, 0.035);
}

TEST(FractionResidual, RelativeUnlessTheTargetIsZero) {
  REAL e = 0;
  INTEGER j = -1;
  fraction_residual(0.33, 0.3, 0.01, e, j);
  EXPECT_NEAR(e, 0.1, 1e-12);
  EXPECT_EQ(j, 1);
  fraction_residual(0.302, 0.3, 0.01, e, j);
  EXPECT_EQ(j, 0);
  fraction_residual(0.005, 0.0, 0.01, e, j);  // absolute at a zero target
  EXPECT_EQ(e, 0.005);
  EXPECT_EQ(j, 0);
  fraction_residual(0.02, 0.0, -0.01, e, j);
  EXPECT_EQ(j, 1);
}

}  // namespace
}  // namespace tvx::fltest
