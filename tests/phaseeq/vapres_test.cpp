// Vapour pressures with their one-entry cache, and the Raoult K-values of
// code 1 that use them.
#include <cmath>

#include "phaseeq/vapres.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx::kvtest {
namespace {

const std::vector<Component> kComps = {eostest::kPropane, eostest::kButane};

// Antoine form ln P = A + B/(T + C) per component.
BuildCorrSet vapres_antoine() {
  BuildCorrSet s{xpt::kVapPress, 1, {}};
  for (INTEGER i = 1; i <= 2; ++i) {
    CorrEntry e;
    e.comp = i;
    e.form = 21;
    e.c = {15.7 - 0.5 * i, -2200.0 - 300.0 * i, -20.0};
    e.tmin = 150.0;
    e.tmax = 600.0;
    s.entries.push_back(e);
  }
  return s;
}

REAL antoine_p(int i, REAL t) { return std::exp(15.7 - 0.5 * i + (-2200.0 - 300.0 * i) / (t - 20.0)); }

class Vapres : public KvFiles {
 protected:
  void SetUp() override {
    KvFiles::SetUp();
    const eostest::System s = eostest::make_system(eostest::Family::kPr, 101, kComps);
    DatabaseSpec d = kv_spec(kComps, 1, cubic_data(s), th::kRouteActivity);
    d.correlations = {vapres_antoine()};
    open_spec(d, "vp");
  }
  static REAL& psat(int i) { return kv_vec(kvw::kPsat)(i); }
  static REAL& dpsat(int i) { return kv_vec(kvw::kDPsatdT)(i); }
};

TEST_F(Vapres, ValuesDerivativesAndCache) {
  const REAL t = 300.0, p = 500.0;
  VAPRES(1, t, p);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NEAR(psat(i), antoine_p(i, t), 1e-10 * psat(i));
    const REAL d = (antoine_p(i, t + 1e-3) - antoine_p(i, t - 1e-3)) / 2e-3;
    EXPECT_NEAR(dpsat(i), d, 1e-6 * d);
  }
  // Hits leave the vectors alone; a sentinel shows whether they were written.
  struct Step {
    INTEGER dflag;
    REAL t, p;
    bool hit;
  };
  const Step steps[] = {
      {0, t, p, true},                // values after values and derivatives
      {0, t, 2 * p, true},            // the pressure is not part of the key
      {1, t, p, true},                // derivatives still belong to t
      {0, t * (1 + 1e-16), p, true},  // within the relative tolerance
      {0, t + 1.0, p, false},         // new temperature, values only
      {1, t + 1.0, p, false},         // derivatives after values only
      {0, t + 1.0, p, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << s.dflag << ' ' << s.t);
    psat(1) = -7.0;
    VAPRES(s.dflag, s.t, s.p);
    EXPECT_EQ(psat(1) == -7.0, s.hit);
    if (!s.hit) {
      EXPECT_NEAR(psat(1), antoine_p(1, s.t), 1e-10 * psat(1));
    }
  }
  // Another method set current: recomputed at the same temperature.
  g_vpc.set = g_ths.current_set + 1;
  psat(1) = -7.0;
  VAPRES(0, t + 1.0, p);
  EXPECT_NE(psat(1), -7.0);
}

// Code 1: Raoult K-values, rigorous and as the estimate (unclamped).
TEST_F(Vapres, RaoultKValues) {
  const REAL t = 310.0, p = 800.0;
  for (INTEGER kx : {1, 0}) {
    const KCall r = kcalc(2, 2, {0.6, 0.4}, {0.3, 0.7}, t, p, kx, 1);
    EXPECT_EQ(r.ier, 0);
    for (int i = 1; i <= 2; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - 1);
      EXPECT_NEAR(r.k[k], antoine_p(i, t) / p, 1e-10 * r.k[k]);
      EXPECT_NEAR(r.dkdp[k], -r.k[k] / p, 1e-15);
      const REAL d = (antoine_p(i, t + 1e-3) - antoine_p(i, t - 1e-3)) / 2e-3 / p;
      EXPECT_NEAR(r.dkdt[k], d, 1e-6 * d);
    }
  }
}

}  // namespace
}  // namespace tvx::kvtest
