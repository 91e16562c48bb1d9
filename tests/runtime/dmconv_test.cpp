// Unit conversion: temperatures, gauge pressures, API gravity and basis scales
// against factors worked by hand from the defined values (NIST SP 811).
#include "runtime/dmconv.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "tests/runtime/dm_units.hpp"

namespace tvx {
namespace {

using Units = UnitTablesFrom;

INSTANTIATE_TEST_SUITE_P(Tables, Units, ::testing::Values(UnitsFrom::kSource, UnitsFrom::kSupportFile),
                         units_from_name);

struct Case {
  const char* what;
  REAL x;
  INTEGER idim, from, to;
  REAL want;
};

// Relative tolerance of the stored single-precision factors and offsets.
void expect_near_rel(REAL got, REAL want, const char* what, REAL rel = 2e-7) {
  EXPECT_NEAR(got, want, rel * std::max(1.0, std::fabs(want))) << what;
}

// Expected values are worked by hand from the defined factors (NIST SP 811,
// Appendix B) and the temperature scale definitions.
TEST_P(Units, TemperaturesApplyTheOffsetsOfBothUnits) {
  const Case cases[] = {
      {"100 C in F", 100.0, 1, uc::C, uc::F, 212.0},
      {"212 F in K", 212.0, 1, uc::F, uc::K, 373.15},
      {"0 C in K, metric set to internal set", 0.0, 1, 3, 1, 273.15},
      {"0 F in C", 0.0, 1, uc::F, uc::C, -160.0 / 9.0},
      {"491.67 R in C", 491.67, 1, uc::R, uc::C, 0.0},
      {"-40 C in F", -40.0, 1, uc::C, uc::F, -40.0},
      {"300 K in the English set", 300.0, 1, 1, 2, 300.0 * 1.8 - 459.67},
      {"300 K in the SI set", 300.0, 1, 1, 4, 300.0},
  };
  // The tables hold single-precision factors and offsets: 5/9 and 459.67
  // carry relative errors of some 1e-8 each.
  for (const auto& c : cases) EXPECT_NEAR(DMCONV(c.x, c.idim, c.from, c.to), c.want, 1e-4) << c.what;
}

TEST_P(Units, OffsetsBelongToClassesOneAndFourOnly) {
  // A temperature difference of 10 C is 18 F; the offsets do not enter.
  expect_near_rel(DMCONV(10.0, 2, uc::C, uc::F), 18.0, "difference C to F");
  expect_near_rel(DMCONV(1.0, 2, 1, 2), 1.8, "difference K to F");
  // A pressure difference in psi carries no atmospheric offset.
  expect_near_rel(DMCONV(10.0, 5, uc::PSIA, uc::KPA), 10.0 * pub::psi, "difference psi to kPa");
}

TEST_P(Units, GaugePressuresApplyTheAtmosphericOffset) {
  const Case cases[] = {
      {"0 psig in kPa", 0.0, 4, uc::PSIG, uc::KPA, pub::atm},
      {"1 atm in psig", pub::atm, 4, uc::KPA, uc::PSIG, 0.0},
      {"100 kPa in psia", 100.0, 4, uc::KPA, uc::PSIA, 100.0 / pub::psi},
      {"1 kg/cm2g in kPa", 1.0, 4, uc::KGCM2G, uc::KPA, pub::kgfcm2 + pub::atm},
      {"1 barg in psig", 1.0, 4, uc::BARG, uc::PSIG, (100.0 + pub::atm) / pub::psi - pub::atm / pub::psi},
      {"14.7 psia in the metric set", 14.7, 4, uc::PSIA, 3, 14.7 * pub::psi / pub::kgfcm2},
      {"760 mmHg in kPa", 760.0, 4, uc::MMHG, uc::KPA, 760.0 * 0.133322387415},
  };
  for (const auto& c : cases) expect_near_rel(DMCONV(c.x, c.idim, c.from, c.to), c.want, c.what, 1e-6);
}

TEST_P(Units, ApiGravityInAndOut) {
  // Specific gravity 1.0 is 10 degrees API exactly: both units carry the
  // same factor, so the ratio is 1 and 141.5 / 1.0 - 131.5 = 10.
  EXPECT_EQ(DMCONV(1.0, 21, uc::SG, uc::API), 10.0);
  EXPECT_EQ(DMCONV(1.0, 19, uc::SG, uc::API), 10.0);
  EXPECT_EQ(DMCONV(10.0, 21, uc::API, uc::SG), 1.0);
  const double sg30 = 141.5 / (30.0 + 131.5);
  expect_near_rel(DMCONV(30.0, 21, uc::API, uc::SG), sg30, "30 API in SG");
  // API degrees to a density: through the specific gravity of water at 60 F.
  expect_near_rel(DMCONV(30.0, 19, uc::API, uc::LBFT3), sg30 * pub::water60f / (pub::lb / std::pow(pub::ft, 3)),
                  "30 API in lb/ft3");
  // Internal kg/m3 into the English set, which gives the gravity in API.
  expect_near_rel(DMCONV(850.0, 21, 1, 2), 141.5 / (850.0 / pub::water60f) - 131.5, "850 kg/m3 in API");
  expect_near_rel(DMCONV(30.0, 21, 2, 1), sg30 * pub::water60f, "30 API in kg/m3");
  // Water at 60 F weighs 62.366 lb/ft3 (published, rounded).
  EXPECT_NEAR(DMCONV(1.0, 19, uc::SG, uc::LBFT3), 62.366, 1e-3);
}

TEST_P(Units, ApiGravityNeverDividesByZero) {
  // No specific gravity: the value passes unchanged.
  EXPECT_EQ(DMCONV(0.0, 21, 1, 2), 0.0);
  EXPECT_EQ(DMCONV(-5.0, 21, uc::KGM3, uc::API), -5.0);
  EXPECT_EQ(DMCONV(-131.5, 21, uc::API, uc::SG), -131.5);
  EXPECT_EQ(DMCONV(-200.0, 19, uc::API, uc::KGM3), -200.0);
  // Just above the pole the result is large but finite.
  EXPECT_TRUE(std::isfinite(DMCONV(-131.4, 21, uc::API, uc::SG)));
}

TEST_P(Units, NegativeClassInvertsTheFactorWithoutOffsets) {
  // Per metre into per foot: x * F(9, ft) / F(9, m).
  expect_near_rel(DMCONV(1.0, -9, uc::M, uc::FT), pub::ft, "per m in per ft");
  expect_near_rel(DMCONV(2.0, -17, 1, 2), 2.0 * std::pow(pub::ft, 3), "per m3 in per ft3");
  // Per degree C into per degree F: 5/9, no offsets of the temperature scales.
  expect_near_rel(DMCONV(1.0, -1, uc::C, uc::F), 5.0 / 9.0, "per C in per F");
  // Per API degree is linear: the two gravity units share one factor.
  expect_near_rel(DMCONV(3.0, -21, uc::API, uc::SG), 3.0, "per API in per SG");
}

TEST_P(Units, BasisScaleOffAndOn) {
  // Off (GSC real 3 undefined): plain factors.
  expect_near_rel(DMCONV(100.0, 31, 1, 2), 100.0 / pub::lb, "off: kmol/h in lbmol/h");
  EXPECT_EQ(DMCONV(100.0, 31, 1, 1), 100.0);

  basis_scale(2.0);
  expect_near_rel(DMCONV(100.0, 31, 1, 2), 200.0 / pub::lb, "on: out of the internal set, times the scale");
  expect_near_rel(DMCONV(100.0, 31, 2, 1), 100.0 * pub::lb / 2.0, "on: into the internal set, divided");
  EXPECT_EQ(DMCONV(100.0, 31, 1, 1), 50.0) << "set 1 to set 1 divides";
  EXPECT_EQ(DMCONV(100.0, 31, 3, 3), 200.0) << "equal units are scaled too";
  expect_near_rel(DMCONV(1.0, 26, 1, 2), 2.0 / (pub::btu * 1e6), "duty");
  // Classes outside the flow classes, and inverse classes, are never scaled.
  EXPECT_EQ(DMCONV(100.0, 30, 1, 1), 100.0);
  expect_near_rel(DMCONV(1.0, -31, 1, 2), pub::lb, "inverse molar rate");
}

TEST_P(Units, BasisScaleOfZeroOrUndefinedAppliesNoScale) {
  for (REAL s : {0.0, kUndefReal}) {
    basis_scale(s);
    EXPECT_EQ(DMCONV(100.0, 31, 1, 1), 100.0) << s;
    expect_near_rel(DMCONV(100.0, 31, 2, 1), 100.0 * pub::lb, "no scale");
  }
}

TEST_P(Units, ImpossibleConversionsLeaveTheValueAndReportKindMinusOne) {
  struct Bad {
    const char* what;
    INTEGER idim, from, to;
  } cases[] = {
      {"class 0", 0, 1, 2},
      {"class 51", 51, 1, 2},
      {"class -51", -51, 1, 2},
      {"code below 10", 1, 9, uc::K},
      {"code above 162", 1, uc::K, 163},
      {"set 8", 1, 8, 1},
      {"set -1", 1, -1, 1},
      {"kPa does not measure temperature", 1, uc::KPA, uc::K},
      {"K does not measure pressure", 4, 1, uc::K},
      {"problem code 160 is empty in the support file", 31, 160, 1},
      {"huge code", 1, 1, 2147483647},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DMCONV(12.5, c.idim, c.from, c.to), 12.5) << c.what;
    INTEGER kind = 99;
    REAL fa, fb, oa, ob;
    DMGETF(c.idim, c.from, c.to, kind, fa, fb, oa, ob);
    EXPECT_EQ(kind, kDmImpossible) << c.what;
    REAL factor = 0, offset = 9;
    DMFACT(c.idim, c.from, c.to, factor, offset);
    EXPECT_EQ(factor, 1.0) << c.what;
    EXPECT_EQ(offset, 0.0) << c.what;
  }
}

TEST_P(Units, SetTableEntriesThatNameNoUnitAreImpossible) {
  g_dmtab.set_code(5, 1) = 999;
  EXPECT_EQ(DMCONV(7.0, 1, 5, 1), 7.0);
  g_dmtab.set_code(6, 1) = 0;
  EXPECT_EQ(DMCONV(7.0, 1, 1, 6), 7.0);
  // A current set that names no set makes set 0 impossible.
  g_dmtab.c(dmtab::kCurrentSet) = 9;
  EXPECT_EQ(DMCONV(7.0, 1, 0, 2), 7.0);
  g_dmtab.c(dmtab::kCurrentSet) = -3;
  EXPECT_EQ(DMCONV(7.0, 1, 2, 0), 7.0);
}

TEST_P(Units, CurrentSetFollowsControlWordThree) {
  EXPECT_EQ(DMCONV(300.0, 1, 0, 1), 300.0);  // internal
  g_dmtab.c(dmtab::kCurrentSet) = 2;
  expect_near_rel(DMCONV(300.0, 1, 1, 0), 80.33, "K in the current English set", 1e-6);
}

TEST_P(Units, UndefinedRealPassesUntouched) {
  EXPECT_EQ(DMCONV(kUndefReal, 1, 1, 2), kUndefReal);
  EXPECT_EQ(DMCONV(kUndefReal, 21, uc::API, uc::SG), kUndefReal);
  EXPECT_EQ(DMCONV(-1.2e35, 4, uc::PSIG, uc::KPA), -1.2e35);
  basis_scale(3.0);
  EXPECT_EQ(DMCONV(kUndefReal, 31, 1, 1), kUndefReal);
}

TEST_P(Units, GetfReportsTheKinds) {
  struct K {
    INTEGER idim, from, to, kind;
  } cases[] = {
      {1, 1, 2, kDmLinear},         {1, 1, 1, kDmSame},      {1, 1, 4, kDmSame},
      {21, uc::API, uc::SG, kDmFromApi}, {21, uc::SG, uc::API, kDmToApi}, {19, uc::API, uc::LBFT3, kDmFromApi},
      {21, 1, 2, kDmToApi},         {21, uc::API, uc::API, kDmSame}, {-21, uc::API, uc::SG, kDmLinear},
      {5, 1, 99, kDmImpossible},
  };
  for (const auto& c : cases) {
    INTEGER kind;
    REAL fa, fb, oa, ob;
    DMGETF(c.idim, c.from, c.to, kind, fa, fb, oa, ob);
    EXPECT_EQ(kind, c.kind) << c.idim << " " << c.from << " " << c.to;
  }
  INTEGER kind;
  REAL fa, fb, oa, ob;
  DMGETF(1, uc::F, uc::C, kind, fa, fb, oa, ob);
  EXPECT_FLOAT_EQ(fa, 5.0 / 9.0);
  EXPECT_FLOAT_EQ(fb, 1.0);
  EXPECT_FLOAT_EQ(oa, 459.67);
  EXPECT_FLOAT_EQ(ob, 273.15);
}

TEST_P(Units, DmfactGivesFactorAndOffsetOfLinearConversionsOnly) {
  REAL factor = 0, offset = 0;
  DMFACT(1, uc::C, uc::F, factor, offset);  // F = 1.8 C + 32
  EXPECT_NEAR(factor, 1.8, 1e-6);
  EXPECT_NEAR(offset, 32.0, 1e-4);
  DMFACT(1, uc::K, uc::R, factor, offset);
  EXPECT_NEAR(factor, 1.8, 1e-6);
  EXPECT_EQ(offset, 0.0);

  struct One {
    const char* what;
    INTEGER idim, from, to;
  } ones[] = {{"same unit", 1, 1, 1}, {"from API", 21, uc::API, uc::SG}, {"to API", 21, 1, 2}, {"impossible", 0, 1, 2}};
  for (const auto& c : ones) {
    DMFACT(c.idim, c.from, c.to, factor, offset);
    EXPECT_EQ(factor, 1.0) << c.what;
    EXPECT_EQ(offset, 0.0) << c.what;
  }
  // The basis scale turns a same-unit conversion linear.
  basis_scale(4.0);
  DMFACT(31, 1, 1, factor, offset);
  EXPECT_EQ(factor, 0.25);
  EXPECT_EQ(offset, 0.0);
}

TEST_P(Units, DmfactAgreesWithDmconvOnLinearConversions) {
  for (INTEGER d = 1; d <= dmtab::kClasses; ++d) {
    for (INTEGER s = 1; s <= 7; ++s) {
      INTEGER kind;
      REAL fa, fb, oa, ob;
      DMGETF(d, 1, s, kind, fa, fb, oa, ob);
      if (kind != kDmLinear) continue;
      REAL factor, offset;
      DMFACT(d, 1, s, factor, offset);
      expect_near_rel(factor * 37.5 + offset, DMCONV(37.5, d, 1, s), "factor and offset", 1e-12);
    }
  }
}

TEST_P(Units, EverySetConvertsThereAndBack) {
  for (INTEGER d = 1; d <= dmtab::kClasses; ++d) {
    for (INTEGER s = 0; s <= 7; ++s) {
      const REAL y = DMCONV(123.4, d, 1, s);
      EXPECT_TRUE(std::isfinite(y)) << d << " " << s;
      expect_near_rel(DMCONV(y, d, s, 1), 123.4, ("class " + std::to_string(d) + " set " + std::to_string(s)).c_str(),
                      1e-6);
    }
  }
}

TEST_P(Units, PublishedFactorsOfTheSets) {
  const double ft3 = std::pow(pub::ft, 3);
  const Case cases[] = {
      // Gas constant 8.314471 kJ/(kmol K) is 1.98588 Btu/(lbmol R).
      {"gas constant", 8.314471, 29, 1, 2, 8.314471 / pub::kcal},
      {"1 Btu/lb-mol", 1.0, 28, 2, 1, 2.326},
      {"1 lb-mol/h", 1.0, 31, 2, 1, pub::lb},
      {"1 MM Btu/h in kJ/h", 1.0, 26, 2, 1, pub::btu * 1e6},
      {"1 MM kcal/h in kJ/h", 1.0, 26, 3, 1, pub::kcal * 1e6},
      {"3600 kJ/h is 1 kW", 3600.0, 26, 1, 4, 1.0},
      {"3600 kmol/h is 1 kmol/s", 3600.0, 31, 1, 4, 1.0},
      {"1 hp in kW", 1.0, 25, uc::HP, uc::KW, 0.74569987158227022},
      // NIST SP 811: 1 Btu/(h ft F) = 1.730735 W/(m K); 1 Btu/(h ft2 F) = 5.678263 W/(m2 K).
      {"thermal conductivity", 1.0, 35, 2, 1, 1.7307346663713212},
      {"heat-transfer coefficient", 1.0, 36, 2, 4, 5.678263340863113},
      {"1 cP", 1.0, 40, 2, 1, 1e-3},
      {"1 dyne/cm", 1.0, 42, 2, 1, 1e-3},
      {"1 cSt", 1.0, 41, 1, 4, 1e-6},
      {"1 ft3", 1.0, 17, 2, 1, ft3},
      {"1 lb/ft3", 1.0, 20, 2, 1, pub::lb / ft3},
      {"1 in", 1.0, 10, 2, 1, 0.0254},
      {"1 mm", 1.0, 10, 3, 1, 1e-3},
  };
  for (const auto& c : cases) expect_near_rel(DMCONV(c.x, c.idim, c.from, c.to), c.want, c.what);
}

TEST_P(Units, SetsAreCoherent) {
  // English: 1 Btu/lb-mol times 1 lb-mol/h is 1 Btu/h, a millionth of the set's duty unit.
  const REAL h = DMCONV(1.0, 28, 2, 1), n = DMCONV(1.0, 31, 2, 1);
  expect_near_rel(DMCONV(h * n, 26, 1, 2), 1e-6, "English duty");
  // Internal: duty = molar enthalpy x molar rate with no factor.
  EXPECT_EQ(DMCONV(5.0, 26, 1, 1), 5.0);
  // Standard molar volume at 60 F and 1 atm: 379.49 ft3/lb-mol (published 379.5).
  const REAL v = 8.314471 * 288.7056 / 101.325;
  EXPECT_NEAR(DMCONV(v, 22, 1, 2), 379.49, 0.01);
  // A volume rate of the tray streams: volume per time of the same set.
  expect_near_rel(DMCONV(DMCONV(1.0, 17, 1, 2) / DMCONV(1.0, 8, 1, 2), 34, 2, 1), 1.0, "ft3 per hour");
  expect_near_rel(DMCONV(DMCONV(1.0, 17, 1, 4) / DMCONV(1.0, 8, 1, 4), 34, 4, 1), 1.0, "m3 per second");
}

TEST_P(Units, CallsAreCountedWhileStatisticsAreOn) {
  REAL f, o;
  DMCONV(1.0, 1, 1, 2);
  DMFACT(1, 1, 2, f, o);
  EXPECT_EQ(g_calls.calls(23), 0);
  EXPECT_EQ(g_calls.calls(22), 0);
  g_gdp.w(gdp::kStatistics) = 1;
  DMCONV(1.0, 1, 1, 2);
  DMCONV(kUndefReal, 1, 1, 2);
  DMFACT(1, 1, 2, f, o);
  EXPECT_EQ(g_calls.calls(23), 2);
  EXPECT_EQ(g_calls.calls(22), 1);
}

// Names.

std::string name(INTEGER idim, INTEGER iset, INTEGER imod) { return std::string(DMNAME(idim, iset, imod).view()); }
std::string padded(std::string s) {
  s.resize(dmtab::kNameLen, ' ');
  return s;
}

struct NameCase {
  INTEGER idim, iset, imod;
  const char* want;
};

void expect_names(std::initializer_list<NameCase> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(name(c.idim, c.iset, c.imod), padded(c.want)) << c.idim << " " << c.iset << " " << c.imod;
  }
}

TEST_P(Units, InternalAndSiSetsNameTheEngineUnits) {
  expect_names({{1, 1, 0, "K"}, {4, 1, 0, "KPA"}, {24, 1, 0, "KJ"}, {31, 1, 0, "KG-MOL/HR"}, {4, 4, 0, "KPA"},
                {1, 2, 0, "F"}, {1, 3, 0, "C"}, {21, 2, 0, "API"}, {21, 3, 0, "SG"}});
}

TEST_P(Units, MolAndStdQualifiers) {
  expect_names({
      {28, 2, 0, "BTU/LB"},
      {28, 2, 100, "BTU/LB-MOL"},
      {28, 2, 200, "BTU/LB"},
      {31, 2, 0, "LB-MOL/HR"},  // class 31 always keeps "-MOL"
      {31, 2, 300, "LB-MOL/HR"},
      {34, 1, 0, "M3/HR"},
      {34, 1, 100, "M3/HR"},
      {34, 1, 200, "STD-M3/HR"},
      {34, 1, 300, "ACT-M3/HR"},
      {34, 2, 200, "STD-FT3/HR"},
  });
  set_name(2, 32, "  LB-MOL/HR");
  EXPECT_EQ(name(32, 2, 100), padded("LB/HR")) << "class 32 always loses it";
}

TEST_P(Units, MultiplierStyles) {
  // Stored "M-BTU/HR" (two levels, no attached prefix), English style 0.
  EXPECT_EQ(name(26, 2, 0), padded("MM BTU/HR"));
  // Stored "MKCAL/HR" (two levels before kcal), metric style 1.
  EXPECT_EQ(name(26, 3, 0), padded("M*KCAL/HR"));
  g_dmtab.c(dmtab::kStyleMetric) = 2;
  EXPECT_EQ(name(26, 3, 0), padded("GCAL/HR"));
  g_dmtab.c(dmtab::kStyleEnglish) = 2;
  EXPECT_EQ(name(26, 2, 0), padded("M*BTU/HR"));
  // No multiplier in column 1: the prefix of column 2 stays as it is.
  EXPECT_EQ(name(26, 4, 0), padded("KW"));
}

TEST_P(Units, KiloInColumnOneWithBlankColumnTwo) {
  // Stored "K BTU/HR-F".
  EXPECT_EQ(name(38, 2, 0), padded("M BTU/HR-F"));
  g_dmtab.c(dmtab::kStyleEnglish) = 1;
  EXPECT_EQ(name(38, 2, 0), padded("K*BTU/HR-F"));
  g_dmtab.c(dmtab::kStyleEnglish) = 2;
  EXPECT_EQ(name(38, 2, 0), padded("KBTU/HR-F"));
}

TEST_P(Units, StyleSwitchOfTheDebugBlockTurnsStyleOneIntoTwo) {
  g_gdp.w(gdp::kUnitStyle) = 1;
  EXPECT_EQ(name(26, 3, 0), padded("GCAL/HR"));
  g_dmtab.c(dmtab::kStyleMetric) = 0;
  EXPECT_EQ(name(26, 3, 0), padded("MM KCAL/HR"));
}

TEST_P(Units, ModifierDigitsOverrideTheLevel) {
  expect_names({
      {28, 2, 20, "M BTU/LB"},      // style 0, tens digit 2: one level
      {26, 1, 2, "K*KJ/HR"},        // style 1, units digit 2: one level before the column-2 prefix
      {26, 1, 9, "Y*KJ/HR"},        // units digit 9: level 8, still a letter
      {9, 2, 90, "MMMMMMMM FT"},    // style 0, tens digit 9
  });
}

TEST_P(Units, RawNamesKeepTheMultiplierField) {
  expect_names({
      {26, -1, 0, " KJ/HR"},  // set 0
      {28, -1, 0, " KJ/KG-MOL"},
      {26, 2, -1, "M-BTU/HR"},
      {34, 2, -5, "  STD-FT3/HR"},
  });
}

TEST_P(Units, CurrentSetName) {
  EXPECT_EQ(name(1, 0, 0), padded("K"));
  g_dmtab.c(dmtab::kCurrentSet) = 2;
  EXPECT_EQ(name(1, 0, 0), padded("F"));
  g_dmtab.c(dmtab::kCurrentSet) = 12;
  EXPECT_EQ(name(1, 0, 0), padded(""));
}

TEST_P(Units, NamesOutsideTheTablesAreBlank) {
  for (INTEGER d : {0, 51, -1, -28}) EXPECT_EQ(name(d, 1, 0), padded("")) << d;
  for (INTEGER s : {8, 9, -2, 475, 100000}) EXPECT_EQ(name(1, s, 0), padded("")) << s;
}

TEST_P(Units, UnitCodeNamesComeFromTheLoadedList) {
  if (GetParam() == UnitsFrom::kSupportFile) {
    // The support file's unit directory gives every class's list: a name by
    // code is the name the internal set stores for that code.
    for (int d = 1; d <= dmtab::kClasses; ++d) {
      EXPECT_EQ(name(d, g_dmtab.set_code(dmtab::kSetInternal, d), 0), name(d, dmtab::kSetInternal, 0)) << d;
      EXPECT_EQ(g_dmnames.loaded, d);
    }
    EXPECT_EQ(name(1, uc::F, 0), padded("F"));
    EXPECT_EQ(name(4, uc::PSIG, 0), padded("PSIG"));
    EXPECT_EQ(name(1, 474, 0), padded(""));
    EXPECT_EQ(name(1, uc::KPA, 0), padded(""));  // not a temperature unit
    return;
  }
  // Without a unit directory no list loads: names by code are blank and no
  // class counts as loaded, so a later lookup tries again.
  EXPECT_EQ(name(1, uc::F, 0), padded(""));
  EXPECT_EQ(g_dmnames.loaded, 0);
  EXPECT_FALSE(dm_directory_names(1, g_dmnames.list.txt()));

  // A list in place: entry u - 9 names code u.
  g_dmnames.list.assign(installed_units().name_list(1));
  g_dmnames.loaded = 1;
  EXPECT_EQ(name(1, uc::F, 0), padded("F"));
  EXPECT_EQ(name(1, uc::C, 0), padded("C"));
  EXPECT_EQ(name(1, 474, 0), padded(""));
  // Another class drops the list.
  EXPECT_EQ(name(4, uc::KPA, 0), padded(""));
  EXPECT_EQ(g_dmnames.loaded, 0);
  EXPECT_TRUE(fblank(g_dmnames.list.view()));
}

}  // namespace
}  // namespace tvx
