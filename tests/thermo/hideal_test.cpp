// Ideal-gas properties: enthalpy and entropy against published tables
// (NIST-JANAF), heat capacities against central differences, the cache.
#include "thermo/hideal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "corrlib.hpp"
#include "thermo/xpslib.hpp"

namespace tvx {
namespace {

// Water's ideal-gas heat capacity, Aly-Lee form with the DIPPR 801
// coefficients in J/(kmol K), scaled to kJ: the published NIST-JANAF
// values (Chase, NIST-JANAF Thermochemical Tables, 4th ed., 1998, H2O
// ideal gas) are Cp = 33.590 J/(mol K) at 298.15 K, H - H(298.15) = 6.925
// and 26.000 kJ/mol and S = 188.834, 206.534 and 232.738 J/(mol K) at
// 298.15, 500 and 1000 K.
CorrEntry water_aly_lee(INTEGER comp) {
  CorrEntry e = eqn(comp, {0.0, 33363.0, 26790.0, 2610.5, 8896.0, 1169.0}, 17);
  e.factor = 1e-3;
  return e;
}

// Set 1 of the ideal-gas enthalpy: water (1), a polynomial (2), component 3
// left out; three vapour-liquid components. Set 3, the alternate data of
// set 2, holds another polynomial for component 2.
class IdealGas : public CorrLib {
 protected:
  void SetUp() override {
    CorrLib::SetUp();
    hideal_forget();
    g_co.w(co::kVapLiq) = 3;
    add_set(xpt::kIdealGasH, 1, {water_aly_lee(1), eqn(2, {100.0, 30.0, 0.02})});
    add_set(xpt::kIdealGasH, 3, {eqn(2, {7.0, 50.0})});
  }
  void TearDown() override {
    hideal_forget();
    CorrLib::TearDown();
  }
  static REAL h(int i) { return hideal_h()(i); }
  static REAL cp(int i) { return hideal_cp()(i); }
  // Evaluations of the correlations so far.
  static INTEGER evaluations() { return g_calls.calls(kStatXpcalc); }
};

TEST_F(IdealGas, ValuesAgainstPublishedTables) {
  HIDEAL(1, 298.15, 101.325);
  EXPECT_NEAR(cp(1), 33.590, 0.03);
  const REAL h298 = h(1);
  HIDEAL(0, 500.0, 101.325);
  EXPECT_NEAR(h(1) - h298, 6925.0, 10.0);
  HIDEAL(0, 1000.0, 101.325);
  EXPECT_NEAR(h(1) - h298, 26000.0, 10.0);
  EXPECT_DOUBLE_EQ(h(2), 100.0 + 30.0 * 1000.0 + 0.02 * 1e6);
  EXPECT_EQ(h(3), 0.0);
}

// Heat capacities are the temperature derivatives of the enthalpies.
TEST_F(IdealGas, HeatCapacitiesAgainstCentralDifferences) {
  for (REAL t : {150.0, 298.15, 700.0, 1500.0}) {
    const REAL d = 1e-3 * t;
    HIDEAL(0, t + d, 0.0);
    const std::vector<REAL> up = {h(1), h(2), h(3)};
    HIDEAL(0, t - d, 0.0);
    const std::vector<REAL> dn = {h(1), h(2), h(3)};
    HIDEAL(1, t, 0.0);
    for (int i = 1; i <= 3; ++i) {
      const REAL fd = (up[i - 1] - dn[i - 1]) / (2.0 * d);
      EXPECT_NEAR(cp(i), fd, 1e-6 * std::fabs(fd) + 1e-12) << i << " at " << t;
    }
  }
}

// The cache: the same set and temperature do no work; a heat-capacity
// request after enthalpies only, another temperature, another set or a
// preset evaluates again. Heat capacities made earlier stay matched with
// their temperature.
TEST_F(IdealGas, CacheByMethodSetAndTemperature) {
  g_gdp.w(gdp::kStatistics) = 1;
  struct Step { INTEGER ifdrv; REAL t; INTEGER set; bool evaluates; };
  const Step steps[] = {
      {1, 300.0, 1, true},   {1, 300.0, 1, false}, {0, 300.0, 1, false},
      {11, 300.0, 1, false}, {0, 400.0, 1, true},  {1, 400.0, 1, true},
      {1, 300.0, 1, true},   {0, 350.0, 1, true},  {0, 300.0, 1, true},
      {1, 300.0, 1, false},  {10, 300.0, 1, false}, {0, 300.0, 2, true},
      {1, 300.0, 2, true},   {1, 300.0, 1, true},
  };
  INTEGER n = evaluations();
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    const Step& s = steps[k];
    g_ths.current_set = s.set;
    HIDEAL(s.ifdrv, s.t, 101.325);
    const INTEGER now = evaluations();
    EXPECT_EQ(now - n, s.evaluates ? 1 : 0) << "step " << k;
    n = now;
    // Whatever was skipped, the vectors hold the values of this temperature.
    EXPECT_DOUBLE_EQ(h(2), 100.0 + 30.0 * s.t + 0.02 * s.t * s.t) << "step " << k;
    if (s.ifdrv % 10 != 0) {
      EXPECT_DOUBLE_EQ(cp(2), 30.0 + 0.04 * s.t) << "step " << k;
    }
  }
  EXPECT_EQ(g_nested.calls(kNestHideal, kNestHidealSlot), static_cast<INTEGER>(std::size(steps)));
  EXPECT_EQ(g_nested.calls(kNestXpInHideal, kNestXpInHidealSlot), 9);
  hideal_preset();
  HIDEAL(1, 300.0, 101.325);
  EXPECT_EQ(evaluations() - n, 1);
}

// With the alternate-data flag the set after the current one gives the
// data. Heat capacities made under one set are not taken for another one,
// even when an enthalpy-only call of the other set came in between.
TEST_F(IdealGas, AlternateData) {
  g_gcl.w(kGclAltCorrData) = 1;
  g_ths.current_set = 2;
  HIDEAL(1, 300.0, 101.325);
  EXPECT_DOUBLE_EQ(h(2), 7.0 + 50.0 * 300.0);
  EXPECT_EQ(h(1), 0.0);
  EXPECT_DOUBLE_EQ(cp(2), 50.0);
  g_ths.current_set = 0;  // correlation set 1
  HIDEAL(1, 300.0, 101.325);
  EXPECT_DOUBLE_EQ(cp(2), 30.0 + 0.04 * 300.0);
  g_ths.current_set = 2;  // correlation set 3
  HIDEAL(0, 300.0, 101.325);
  EXPECT_DOUBLE_EQ(h(2), 7.0 + 50.0 * 300.0);
  HIDEAL(1, 300.0, 101.325);
  EXPECT_DOUBLE_EQ(cp(2), 50.0);
}

// A component without a correlation gets 0 whatever the vectors held.
TEST_F(IdealGas, ComponentWithoutCorrelationGetsZero) {
  HIDEAL(1, 300.0, 101.325);
  const REAL nan = std::numeric_limits<REAL>::quiet_NaN();
  for (int i = 1; i <= 3; ++i) hideal_h()(i) = hideal_cp()(i) = nan;
  HIDEAL(1, 310.0, 101.325);
  EXPECT_EQ(h(3), 0.0);
  EXPECT_EQ(cp(3), 0.0);
  EXPECT_TRUE(std::isfinite(h(1)) && std::isfinite(cp(1)));
}

// A company K-value method has no ideal-gas enthalpies without its package:
// the vectors are undefined, never the values of the earlier temperature.
TEST_F(IdealGas, CompanyMethodGivesNoOldValues) {
  HIDEAL(1, 300.0, 101.325);
  const REAL h2 = h(2), cp2 = cp(2);
  EXPECT_NE(h2, kUndefReal);
  EXPECT_NE(cp2, kUndefReal);
  g_thm.k.code = 721;
  HIDEAL(1, 500.0, 101.325);
  EXPECT_EQ(h(2), kUndefReal);
  EXPECT_EQ(cp(2), kUndefReal);
}

// ---------------------------------------------------------------------------
// Entropy integrals over a set and their sums.

constexpr REAL kTref = kXpsTref;

// Ideal-gas entropy of water between two temperatures against the tables.
TEST_F(IdealGas, EntropyAgainstPublishedTables) {
  const INTEGER st[3] = {0, 0, 0};
  REAL s[3], d[3], s298[3];
  XPSLIB(st, 1, 1, 3, 0, 298.15, 101.325, 1, s298, d);
  XPSLIB(st, 1, 1, 3, 0, 500.0, 101.325, 1, s, d);
  EXPECT_NEAR(s[0] - s298[0], 206.534 - 188.834, 0.02);
  XPSLIB(st, 1, 1, 3, 0, 1000.0, 101.325, 1, s, d);
  EXPECT_NEAR(s[0] - s298[0], 232.738 - 188.834, 0.02);
  EXPECT_NEAR(d[0], 41.268 / 1000.0, 0.05 / 1000.0);  // Cp/T, JANAF Cp at 1000 K
}

// The routine over a stored set: the range, the phases' property types,
// entries without a correlation, the molar basis, and dS/dT as the
// derivative of S.
TEST_F(IdealGas, EntropiesOverARange) {
  CorrEntry mass = eqn(2, {0.0, 2.0});
  mass.molbas = 2;
  CorrEntry none = eqn(4, {1.0, 5.0});
  none.word1 = 1000000;
  add_set(xpt::kLiquidH, 1, {eqn(1, {9.0, 3.0}), mass, none, table(3, {1000.0, 4000.0}, {200.0, 300.0})});
  add_set(xpt::kSolidH, 1, {eqn(1, {9.0, 7.0})});
  const INTEGER st[4] = {0, 0, 0, 0};
  const REAL nan = std::numeric_limits<REAL>::quiet_NaN();
  REAL s[4] = {nan, nan, nan, nan}, d[4] = {nan, nan, nan, nan};
  const REAL t = 250.0;
  XPSLIB(st, 2, 1, 4, 0, t, 0.0, 1, s, d);
  EXPECT_NEAR(s[0], 3.0 * std::log(t / kTref), 1e-12);
  EXPECT_NEAR(s[1], 44.097 * 2.0 * std::log(t / kTref), 1e-10);
  EXPECT_NEAR(s[2], 30.0 * std::log(t / kTref), 1e-10);  // first segment's slope from Tref
  EXPECT_EQ(s[3], 0.0);
  EXPECT_EQ(d[3], 0.0);
  EXPECT_NEAR(d[0], 3.0 / t, 1e-15);
  EXPECT_NEAR(d[2], 30.0 / t, 1e-14);
  // A sub-range: element 1 is component 2.
  REAL s2[2] = {nan, nan}, d2[2] = {nan, nan};
  XPSLIB(st, 2, 2, 3, 0, t, 0.0, 1, s2, d2);
  EXPECT_EQ(s2[0], s[1]);
  EXPECT_EQ(s2[1], s[2]);
  // Without the switch dS/dT is not written.
  REAL d3[1] = {-4.0}, s3[1];
  XPSLIB(st, 2, 1, 1, 1, t, 0.0, 0, s3, d3);
  EXPECT_EQ(d3[0], -4.0);
  // Solids (4 or 8) take property type 311.
  for (INTEGER kphase : {4, 8}) {
    XPSLIB(st, kphase, 1, 1, 1, t, 0.0, 1, s3, d3);
    EXPECT_NEAR(s3[0], 7.0 * std::log(t / kTref), 1e-12) << kphase;
  }
  // dS/dT against a central difference of S, ideal gas.
  REAL su[3], sd[3], s0[3], dd[3];
  XPSLIB(st, 1, 1, 2, 0, 600.0 + 0.5, 0.0, 0, su, dd);
  XPSLIB(st, 1, 1, 2, 0, 600.0 - 0.5, 0.0, 0, sd, dd);
  XPSLIB(st, 1, 1, 2, 0, 600.0, 0.0, 1, s0, dd);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(dd[i], su[i] - sd[i], 1e-6 * dd[i]) << i;
}

TEST_F(IdealGas, EntropySums) {
  const INTEGER st[3] = {0, 0, 0};
  const REAL x[3] = {0.25, 0.5, 0.25};
  const REAL t = 450.0;
  REAL s[3], d[3];
  XPSLIB(st, 1, 1, 3, 0, t, 0.0, 1, s, d);
  REAL sum = -1.0, dsum = -1.0;
  SICALC(1, 3, t, 0.0, x, sum, dsum, 1, 0, st, 1, 0);
  EXPECT_NEAR(sum, 0.25 * s[0] + 0.5 * s[1], 1e-12 * std::fabs(sum));  // component 3: 0
  EXPECT_NEAR(dsum, 0.25 * d[0] + 0.5 * d[1], 1e-12 * std::fabs(dsum));
  SICALC(1, 3, t, 0.0, x, sum, dsum, 0, 0, st, 1, 0);
  EXPECT_EQ(dsum, 0.0);
  // One component: the sum of that component alone.
  SICALC(2, 2, t, 0.0, x, sum, dsum, 1, 0, st, 1, 0);
  EXPECT_NEAR(sum, 0.25 * s[1], 1e-12 * std::fabs(sum));
  // Solids through SSCALC; with a company K-value method the package gives nothing.
  add_set(xpt::kSolidH, 1, {eqn(1, {9.0, 7.0}), eqn(2, {9.0, 5.0})});
  SSCALC(1, 3, t, 0.0, x, sum, dsum, 1, 0, st, 4, 0);
  EXPECT_NEAR(sum, (0.25 * 7.0 + 0.5 * 5.0) * std::log(t / kTref), 1e-12);
  EXPECT_NEAR(dsum, (0.25 * 7.0 + 0.5 * 5.0) / t, 1e-15);
  g_thm.k.code = 755;
  SSCALC(1, 3, t, 0.0, x, sum, dsum, 1, 0, st, 4, 0);
  EXPECT_EQ(sum, 0.0);
  EXPECT_EQ(dsum, 0.0);
  SICALC(1, 3, t, 0.0, x, sum, dsum, 1, 0, st, 4, 0);
  EXPECT_NE(sum, 0.0);
}

TEST_F(IdealGas, EntropyFatalPaths) {
  const INTEGER st[2] = {0, 0};
  REAL s[2], d[2];
  // No liquid enthalpy set: message 1990002100, stop code 15.
  EXPECT_EXIT(XPSLIB(st, 2, 1, 2, 0, 300.0, 0.0, 1, s, d), ::testing::ExitedWithCode(15), "");
  // A form without an integrated form: its report and a plain stop.
  add_set(xpt::kLiquidH, 1, {eqn(2, {1.0, 2.0, 3.0}, 21)});
  EXPECT_EXIT(XPSLIB(st, 2, 1, 2, 0, 300.0, 0.0, 1, s, d), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace tvx
