// The UNIFAC liquid (activity codes 405, 412-415) end to end: FLCALC and
// ACCALC on a built database equal the UNIFAC kernel called directly, the
// K-values are gamma Psat / P with dK/dT by central differences, and the
// bubble point of the ethanol/water azeotrope by K-values.
#include <cmath>
#include <string>

#include "eos/tlgemx.hpp"
#include "eos/tlunif.hpp"
#include "phaseeq/accalc.hpp"
#include "phaseeq/flcalc.hpp"
#include "phaseeq/fugeos.hpp"
#include "tests/phaseeq/kvtest.hpp"

namespace tvx::kvtest {
namespace {

const std::vector<Component> kEw = {eostest::kEthanol, eostest::kWater};

// Antoine constants log10 P(mmHg) = A - B/(C + t(C)): ethanol 8.20417,
// 1642.89, 230.300 (-57..80 C); water 8.07131, 1730.63, 233.426 (1..100 C)
// (Lange's Handbook of Chemistry, 15th ed., Table 5.8).
constexpr REAL kAnt[2][3] = {{8.20417, 1642.89, 230.300}, {8.07131, 1730.63, 233.426}};
REAL unifac_psat(int i, REAL t) {
  return 0.133322368 * std::pow(10.0, kAnt[i][0] - kAnt[i][1] / (kAnt[i][2] + t - 273.15));
}
// The same as the library's form ln P(kPa) = a + b/(T + c).
BuildCorrSet antoine_ew() {
  BuildCorrSet s{1001, 1, {}};
  for (int i = 0; i < 2; ++i) {
    CorrEntry e;
    e.comp = i + 1;
    e.form = 21;
    e.c = {std::log(10.0) * kAnt[i][0] + std::log(0.133322368), -std::log(10.0) * kAnt[i][1],
           kAnt[i][2] - 273.15};
    e.tmin = 250.0;
    e.tmax = 400.0;
    s.entries.push_back(e);
  }
  return s;
}

class UnifacRoute : public KvFiles {
 protected:
  eostest::GeData data = eostest::unifac_data(kEw, 3);  // original UNIFAC
  void open_set(INTEGER code, const char* name) {
    DatabaseSpec d = kv_spec(kEw, code, {1, 1, data.ints, data.reals}, th::kRouteActivity);
    d.correlations = {antoine_ew()};
    d.method_sets[0].code[th::kSlotPhi] = 107;  // ideal-gas vapour
    d.streams[0].temp = 350.0;
    d.streams[0].pres = 101.325;
    open_spec(d, name);
  }
  // ln gamma and d ln gamma/dT of the kernel called directly.
  eostest::GeResult direct(const RVec& x, REAL t) {
    eostest::GeData copy = data;
    return eostest::run_ge(eostest::kUnifacGe, copy, t, x, 1);
  }
};

// Every UNIFAC code: ln(f/x) of the liquid route is ln gamma + ln Psat with
// ln gamma and its temperature derivative those of the kernel; G^E/RT is
// the model's.
TEST_F(UnifacRoute, LiquidRouteEqualsKernel) {
  for (INTEGER code : {405, 412, 413, 414, 415}) {
    SCOPED_TRACE(code);
    open_set(code, ("u" + std::to_string(code)).c_str());
    for (REAL x1 : {0.05, 0.5, 0.9}) {
      const RVec x = {x1, 1 - x1};
      const REAL t = 340.0;
      RVec ln(2);
      REAL z = 0;
      INTEGER e = 0, sw = 0;
      const INTEGER pres[2] = {1, 1};
      FLCALC(2, x.data(), ln.data(), t, 101.325, z, 1, 0, pres, 0, e, sw);
      ASSERT_EQ(e, 0);
      const eostest::GeResult r = direct(x, t);
      for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(ln[i], r.lng[i] + std::log(unifac_psat(i, t)), 1e-10);
        EXPECT_NEAR(kv_vec(kvw::kLnGamma).p[i], r.lng[i], 1e-14);
        EXPECT_NEAR(kv_vec(kvw::kDlnGamdT).p[i], r.dlng[i], 1e-14);
      }
      EXPECT_NEAR(g_thm.act.ge, x1 * r.lng[0] + (1 - x1) * r.lng[1], 1e-14);
    }
    close();
  }
}

// K = gamma Psat / P with an ideal vapour; dK/dT against central differences.
TEST_F(UnifacRoute, KValuesAndTemperatureDerivative) {
  open_set(405, "k405");
  const REAL p = 101.325, h = 1e-3;
  const RVec x = {0.3, 0.7}, y = {0.5, 0.5};
  for (REAL t : {330.0, 360.0}) {
    const KCall r = kcalc(2, 2, y, x, t, p);
    ASSERT_EQ(r.ier, 0);
    const eostest::GeResult g = direct(x, t);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(r.k[i], std::exp(g.lng[i]) * unifac_psat(i, t) / p, 1e-10 * r.k[i]);
      const REAL d = (kcalc(2, 2, y, x, t + h, p).k[i] - kcalc(2, 2, y, x, t - h, p).k[i]) / (2 * h);
      EXPECT_NEAR(r.dkdt[i], d, 1e-6 * std::fabs(d));
    }
  }
}

// A record that does not fit its section answers "no data", never a number.
TEST_F(UnifacRoute, ShortRecordAnswersNoData) {
  data.reals.resize(data.reals.size() - 5);
  open_set(405, "short");
  RVec ln(2, 7.0);
  REAL z = 0;
  INTEGER e = 0, sw = 0;
  const RVec x = {0.5, 0.5};
  FLCALC(2, x.data(), ln.data(), 340.0, 101.325, z, 1, 0, nullptr, 0, e, sw);
  EXPECT_EQ(e, kEosNoData);
}

// Ethanol/water azeotrope at 101.325 kPa: 78.15 C, 89.43 mol % ethanol
// (CRC Handbook of Chemistry and Physics, azeotrope table; Perry's Chemical
// Engineers' Handbook, 8th ed., Table 13-1 gives 78.2 C). Original UNIFAC
// with these Antoine constants places its bubble point within 0.5 K and
// the vapour within 0.01 of the liquid.
TEST_F(UnifacRoute, EthanolWaterAzeotropeBubblePoint) {
  open_set(405, "azeo");
  const REAL p = 101.325, x1 = 0.8943;
  const RVec x = {x1, 1 - x1};
  auto sum = [&](REAL t) {
    const KCall r = kcalc(2, 2, x, x, t, p);
    return x[0] * r.k[0] + x[1] * r.k[1];
  };
  REAL lo = 340.0, hi = 360.0;
  for (int it = 0; it < 80; ++it) {
    const REAL mid = 0.5 * (lo + hi);
    (sum(mid) < 1.0 ? lo : hi) = mid;
  }
  const REAL tb = 0.5 * (lo + hi);
  EXPECT_NEAR(tb, 351.30, 0.5);
  const KCall r = kcalc(2, 2, x, x, tb, p);
  EXPECT_NEAR(x1 * r.k[0], x1, 0.01);
}

}  // namespace
}  // namespace tvx::kvtest
