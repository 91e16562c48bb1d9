// Refinery property correlations: cetane index, flash points, net heating
// value, the cloud and smoke point index transforms and the luminometer
// number, against their published forms and worked values.
#include <gtest/gtest.h>

#include <cmath>

#include "dbaccess/comrd.hpp"
#include "petro/cloudp.hpp"
#include "petro/flshpt.hpp"
#include "petro/kvisco.hpp"
#include "petro/rpblend.hpp"
#include "petro/stanhv.hpp"
#include "petro/stcetn.hpp"
#include "petro/stsmok.hpp"
#include "runtime/dmconv.hpp"
#include "petro/stmtbp.hpp"
#include "petrodb.hpp"
#include "sstest.hpp"
#include "thermo/spuser.hpp"

namespace tvx::sstest {
namespace {

REAL kelvin_of_celsius(REAL c) { return c + 273.15; }
REAL kelvin_of_fahrenheit(REAL f) { return (f + 459.67) / 1.8; }
REAL fahrenheit_of_kelvin(REAL t) { return 1.8 * t - 459.67; }

TEST(CetaneIndex, AstmD976) {
  // ASTM D976-06, eq. (1): CCI = 454.74 - 1641.416 D + 774.74 D^2 - 0.554 B
  // + 97.803 (log B)^2, D density at 15 C (g/mL), B mid-boiling point (C).
  // D = 0.85, B = 260 C: 45.64.
  EXPECT_NEAR(cetane_index(0.85, 260.0), 45.64, 0.005);
  struct Case {
    REAL d, b;
  };
  for (const Case& c : {Case{0.80, 220.0}, Case{0.83, 250.0}, Case{0.87, 300.0}}) {
    const REAL lb = std::log10(c.b);
    EXPECT_NEAR(cetane_index(c.d, c.b),
                454.74 - 1641.416 * c.d + 774.74 * c.d * c.d - 0.554 * c.b + 97.803 * lb * lb, 1e-9);
  }
  // Denser fuels of the same volatility have lower cetane indexes.
  EXPECT_GT(cetane_index(0.82, 260.0), cetane_index(0.86, 260.0));
}

TEST(FlashPoint, Correlations) {
  // Riazi and Daubert (API Technical Data Book, procedure 2B7.1): 1/TF =
  // -0.014568 + 2.84947/T10 + 0.001903 ln T10 (Rankine); T10 = 400 F gives
  // a flash point of 163.6 F.
  const REAL fp = flash_point(rbl::kFlash10, 0.0, 0.0, kelvin_of_fahrenheit(400.0));
  EXPECT_NEAR(fahrenheit_of_kelvin(fp), 163.6, 0.05);
  EXPECT_EQ(flash_point(rbl::kFlash10, 300.0, 310.0, 0.0), kUndefReal);
  // The Fahrenheit (373) and Celsius (377) forms over (T0 + 2 T5 + T10):
  // 0.64/4 per F equals 0.16 per C, and the constants differ by 0.044 K.
  struct Curve {
    REAL t0, t5, t10;  // C
  };
  for (const Curve& c : {Curve{150, 170, 180}, Curve{40, 60, 75}, Curve{250, 270, 285}}) {
    const REAL t0 = kelvin_of_celsius(c.t0), t5 = kelvin_of_celsius(c.t5), t10 = kelvin_of_celsius(c.t10);
    const REAL f = flash_point(rbl::kOwn, t0, t5, t10), k = flash_point(rbl::kTwoRef, t0, t5, t10);
    EXPECT_NEAR(f, k, 0.05);
    EXPECT_NEAR(k, kelvin_of_celsius(0.16 * (c.t0 + 2 * c.t5 + c.t10) - 62.0), 1e-9);
    const REAL sf = fahrenheit_of_kelvin(t0) + 2 * fahrenheit_of_kelvin(t5) + fahrenheit_of_kelvin(t10);
    EXPECT_NEAR(fahrenheit_of_kelvin(f), 0.64 * sf / 4.0 - 100.0, 1e-9);
  }
  // No value from codes without a curve form, nor from the absent Birch package.
  for (INTEGER code : {rbl::kBirch, rbl::kLinear, rbl::kPowerLaw, 999}) {
    EXPECT_EQ(flash_point(code, 400.0, 420.0, 430.0), kUndefReal) << code;
  }
}

TEST(HeatingValue, AstmD4868) {
  // ASTM D4868: Qn = (16796 + 54.5 A - 0.217 A^2 - 0.0019 A^3)(1 - 0.01 (W
  // + S)) + 40.5 S - 10.53 W, Btu/lb. 35 API, no sulfur, no water: 18,356
  // Btu/lb = 42.70 MJ/kg (1 Btu/lb = 2.326 kJ/kg), near the 42.6 MJ/kg of
  // diesel fuels.
  EXPECT_NEAR(net_heating_btu(35.0, 0.0, 0.0), 18356.0, 0.5);
  const REAL qn = 16796.0 + 54.5 * 35 - 0.217 * 35 * 35 - 0.0019 * 35 * 35 * 35;
  struct Case {
    REAL s, w, expect;
  };
  for (const Case& c : {Case{1.0, 0.0, qn * 0.99 + 40.5}, Case{0.0, 2.0, qn * 0.98 - 21.06},
                        Case{0.5, 1.5, qn * 0.98 + 20.25 - 15.795}}) {
    EXPECT_NEAR(net_heating_btu(35.0, c.s, c.w), c.expect, 1e-9) << c.s << " " << c.w;
  }
  // Lighter fuels carry more energy per mass.
  EXPECT_GT(net_heating_btu(45.0, 0, 0), net_heating_btu(25.0, 0, 0));
}

TEST(CloudIndex, RankinePowerTransform) {
  // 373: T_R = idx^A exp(6.39693 - 9.21034 A) = 600 (idx / 10^4)^A, the
  // Rankine offset 460 (the constants are ln 600 and ln 10^4 to 6 digits,
  // good to 2e-5 in the index).
  for (REAL a : {0.05, 0.0769, 0.12}) {
    for (REAL t : {240.0, 265.0, 290.0}) {
      REAL idx = 0, back = 0, value = t;
      CVCLPT(rix::kToIndex, idx, value, rbl::kOwn, a, 0.0, 0);
      EXPECT_NEAR(idx, 1e4 * std::pow((fahrenheit_of_kelvin(t) + 460.0) / 600.0, 1.0 / a), 2e-5 * idx);
      CVCLPT(rix::kToValue, idx, back, rbl::kOwn, a, 0.0, 0);
      EXPECT_NEAR(back, t, 1e-9) << a;
    }
  }
  REAL idx = 0.0, value = -7.0;
  CVCLPT(rix::kToValue, idx, value, rbl::kOwn, 0.05, 0.0, 0);
  EXPECT_EQ(value, 0.0);
  // 371 the power law; codes without a transform give no temperature.
  idx = 40.0;
  CVCLPT(rix::kToValue, idx, value, rbl::kPowerLaw, 0.5, 1.0, 0);
  EXPECT_DOUBLE_EQ(value, std::pow(10.0, 0.5 * (std::log10(40.0) - 1.0)));
  for (INTEGER code : {rbl::kLinear, rbl::kTwoRef, 999}) {
    value = -7.0;
    CVCLPT(rix::kToValue, idx, value, code, 0.5, 1.0, 0);
    EXPECT_EQ(value, kUndefReal) << code;
  }
  // 374 the user-added correlation of property 2, both ways.
  REAL user = 0.0, user_idx = 0.0;
  CVUSER(1, idx, user, 0.02, 500.0, 2);
  CVCLPT(rix::kToValue, idx, value, rbl::kUserIndex, 0.02, 500.0, 0);
  EXPECT_EQ(value, user);
  CVUSER(2, 260.0, user_idx, 0.02, 500.0, 2);
  value = 260.0;
  CVCLPT(rix::kToIndex, idx, value, rbl::kUserIndex, 0.02, 500.0, 0);
  EXPECT_EQ(idx, user_idx);
}

TEST(SmokePoint, TransformsAndLuminometer) {
  // 378: reciprocal both ways; a blend of reciprocals is the harmonic mean.
  const REAL sp[] = {18.0, 25.0, 32.0}, vol[] = {0.2, 0.5, 0.3};
  REAL sum = 0.0, harmonic = 0.0;
  for (int k = 0; k < 3; ++k) {
    REAL idx = 0, v = sp[k];
    CVSMOK(rix::kToIndex, idx, v, rbl::kCedarReid, 0, 0);
    EXPECT_DOUBLE_EQ(idx, 1.0 / sp[k]);
    sum += vol[k] * idx;
    harmonic += vol[k] / sp[k];
  }
  REAL value = 0.0;
  CVSMOK(rix::kToValue, sum, value, rbl::kCedarReid, 0, 0);
  EXPECT_NEAR(value, 1.0 / harmonic, 1e-12);
  EXPECT_LT(value, 0.2 * 18 + 0.5 * 25 + 0.3 * 32);  // below the linear average
  REAL zero = 0.0;
  CVSMOK(rix::kToValue, zero, value, rbl::kCedarReid, 0, 0);
  EXPECT_EQ(value, 0.0);
  // 385: the Birch conversion is not present.
  REAL idx = 0.04;
  CVSMOK(rix::kToValue, idx, value, rbl::kBirchCold, 0, 0);
  EXPECT_EQ(value, kUndefReal);
  // Luminometer number from a 25 mm smoke point: 373 LN = -12.03 + 3.009 SP
  // - 0.0104 SP^2 (the smoke point relation of the API Technical Data Book)
  // gives 56.695; 378 LN = 172 (log10 SP - 1.05) gives 59.85.
  EXPECT_NEAR(luminometer_number(rbl::kOwn, 25.0), 56.695, 1e-9);
  EXPECT_NEAR(luminometer_number(rbl::kCedarReid, 25.0), 59.846, 5e-4);
  for (INTEGER code : {rbl::kOwn, rbl::kCedarReid}) {
    EXPECT_EQ(luminometer_number(code, 0.0), kUndefReal);
    EXPECT_EQ(luminometer_number(code, -3.0), kUndefReal);
  }
  EXPECT_EQ(luminometer_number(rbl::kBirch, 25.0), kUndefReal);
  EXPECT_EQ(luminometer_number(rbl::kLinear, 25.0), kUndefReal);
}

class StreamCorr : public SsDb {
 protected:
  void TearDown() override { g_prob.o(5) = saved_; }
  INTEGER saved_ = g_prob.o(5);
};

TEST_F(StreamCorr, NetHeatingValueOfAComposition) {
  // Water-free API gravity from SG = sum x M / sum (x M / SG); water mass
  // per cent over the whole composition; the English result in the
  // internal unit (kJ per kg or kmol: 2.326 per Btu per lb or lbmol).
  const RVec& x = kZ;
  REAL m = 0, v = 0, mall = 0;
  for (int i = 1; i <= kNc; ++i) {
    const REAL mi = x[static_cast<std::size_t>(i - 1)] * comp(i).mw;
    mall += mi;
    if (i == kWater) continue;
    m += mi;
    v += mi / comp(i).sg;
  }
  const REAL api = 141.5 / (m / v) - 131.5;
  const REAL w = 100.0 * x[kWater - 1] * comp(kWater).mw / mall;
  for (REAL s : {0.0, 0.8}) {
    REAL value = -7.0;
    net_heating_value(rbl::kOwn, x.data(), kNc, s, value);
    EXPECT_TRUE(near_rel(value, 2.326 * net_heating_btu(api, s, w), 1e-6)) << s;
  }
  EXPECT_NEAR(DMCONV(18356.2125, 28, dmtab::kSetEnglish, dmtab::kSetInternal), 42696.6, 0.5);
  REAL value = -7.0;
  STANHV(rbl::kBirch, x.data(), kNc, value);
  EXPECT_EQ(value, kUndefReal);
  STANHV(rbl::kLinear, x.data(), kNc, value);
  EXPECT_EQ(value, kUndefReal);
}

TEST_F(StreamCorr, NoCurveNoValue) {
  // D86 method word 5 names the package method: no curve, so neither the
  // cetane index nor a curve flash point has anything to work from.
  g_prob.o(5) = 5;
  const RVec& x = kXDry;
  for (INTEGER code : {rbl::kOwn, rbl::kBirch, rbl::kLinear}) {
    REAL value = -7.0;
    CETANE(code, x.data(), kNc, value);
    EXPECT_EQ(value, kUndefReal) << code;
  }
  for (INTEGER code : {rbl::kOwn, rbl::kFlash10, rbl::kTwoRef, rbl::kBirch}) {
    REAL value = -7.0;
    FLSHPT(code, rbb::kVolume, x.data(), x.data(), kNc, 0, 0, value, 101.325);
    EXPECT_EQ(value, kUndefReal) << code;
  }
  // The blended codes are not the curve's: the value is left as it was.
  REAL value = -7.0;
  FLSHPT(rbl::kLinear, rbb::kVolume, x.data(), x.data(), kNc, 0, 0, value, 101.325);
  EXPECT_EQ(value, -7.0);
}

// The petroleum sample's cuts (300 to 450 K) with 20 mole per cent water.
class CurveCorr : public CurveDb {
 protected:
  static constexpr INTEGER kNcPetro = kPetroWater;
};

TEST_F(CurveCorr, CetaneIndexAndFlashPointFromTheD86Curve) {
  std::vector<REAL> x = petroleum_cut_composition();
  const std::vector<REAL> x0 = x;
  // The D86 curve of the composition and its water-free standard density.
  std::vector<REAL> curve(kCurvePoints);
  ASSERT_EQ(composition_curve(crv::kD86, x.data(), kNcPetro, 0, curve.data()), 0);
  REAL m = 0, v = 0;
  for (int i = 1; i <= kNcPetro; ++i) {
    if (i == kPetroWater) continue;
    m += x[static_cast<std::size_t>(i - 1)] * comp(i).mw;
    v += x[static_cast<std::size_t>(i - 1)] * comp(i).mw / comp(i).sg;
  }
  const REAL d = m / v * 999.014 / 1000.0;  // g/cm3; water 999.014 kg/m3 at 60 F
  REAL value = -7.0;
  CETANE(rbl::kOwn, x.data(), kNcPetro, value);
  EXPECT_NEAR(value, cetane_index(d, curve[10] - 273.15), 1e-9);
  EXPECT_EQ(x, x0);  // the composition is left as it was
  for (INTEGER code : {rbl::kOwn, rbl::kFlash10, rbl::kTwoRef}) {
    FLSHPT(code, rbb::kVolume, x.data(), x.data(), kNcPetro, 0, 0, value, 101.325);
    EXPECT_NEAR(value, flash_point(code, curve[0], curve[1], curve[2]), 1e-9) << code;
    EXPECT_GT(value, 200.0);
    EXPECT_LT(value, curve[2]);  // below the 10 per cent point
  }
  // Curves not formed: the package D86 method, a composition of water only.
  std::vector<REAL> water(kNcPetro, 0.0);
  water[kPetroWater - 1] = 1.0;
  CETANE(rbl::kOwn, water.data(), kNcPetro, value);
  EXPECT_EQ(value, kUndefReal);
  g_prob.o(cvo::kD86Method) = cvo::kPackageD86;
  CETANE(rbl::kOwn, x.data(), kNcPetro, value);
  EXPECT_EQ(value, kUndefReal);
}

}  // namespace
}  // namespace tvx::sstest
