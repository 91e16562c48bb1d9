// Distribution coefficients TLKLLE: on the NRTL pair the three modes, the
// clip of ln gamma, untreated components and the K-value route and liquid
// switch put back, in one table; the correlated coefficients; the clip of
// ln phi and ln D of equation-of-state liquids.
#include <algorithm>
#include <cmath>
#include <string>

#include "flash/flwrk.hpp"
#include "thermo/xpcalc.hpp"
#include "tests/phaseeq/lltest.hpp"

namespace tvx::lltest {
namespace {

struct DcoefCase {
  const char* name;
  INTEGER mode;
  bool steep;        // b21 = 60 T: ln gamma of water at infinite dilution about 60
  INTEGER present2;  // presence count of component 2 (fugacity-K flag 0)
};

class Dcoef : public LlFiles {};

TEST_F(Dcoef, ModesClipsAndUntreated) {
  const DcoefCase cases[] = {
      {"both liquids", llk::kBoth, false, 1},
      {"liquid 1 skipped", llk::kSkipLiquid1, false, 1},
      {"liquid 2 skipped", llk::kSkipLiquid2, false, 1},
      {"ln gamma clipped at 30", llk::kBoth, true, 1},
      {"component 2 untreated", llk::kBoth, false, 0},
  };
  const Nrtl2 steep{4.0 * kT, 60.0 * kT, 0.2};
  for (const DcoefCase& c : cases) {
    SCOPED_TRACE(c.name);
    open_nrtl(false, c.steep ? steep : kPair);
    const Nrtl2& m = c.steep ? steep : kPair;
    g_fl3.w(fl3::kFugK) = 0;
    const INTEGER ipres[2] = {1, c.present2};
    // Unnormalised compositions and marked coefficients.
    REAL a[2] = {0.8, 0.4}, b[2] = {1e-6, 2.0};
    REAL d[2] = {3.0, 3.0}, g1[2] = {7.0, 7.0}, g2[2] = {5.0, 5.0}, z1 = 0, z2 = 0;
    g_thm.k.route = 0;
    g_thm.k.liquid = 1;
    INTEGER st = -1;
    TLKLLE(ipres, llk::kActivity, 2, 2, 101.325, kT, a, b, a, d, g1, g2, z1, z2, c.mode, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(g_thm.k.route, th::kRouteActivity);  // slot 1's route
    EXPECT_EQ(g_thm.k.liquid, 1);
    REAL l1, l2, m1, m2;
    m.lng(2.0 / 3.0, kT, l1, l2);
    m.lng(1e-6 / 2.000001, kT, m1, m2);
    const REAL gl1[2] = {std::exp(std::min(l1, 30.0)), std::exp(std::min(l2, 30.0))};
    const REAL gl2[2] = {std::exp(std::min(m1, 30.0)), std::exp(std::min(m2, 30.0))};
    const bool do1 = c.mode != llk::kSkipLiquid1, do2 = c.mode != llk::kSkipLiquid2;
    EXPECT_EQ(a[0], do1 ? 2.0 / 3.0 : 0.8);
    EXPECT_EQ(b[1], do2 ? 2.0 / 2.000001 : 2.0);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      const bool untreated = i == 1 && c.present2 == 0;
      const REAL e1 = !do1 ? 7.0 : untreated ? 1.0 : gl1[i];
      const REAL e2 = !do2 ? 5.0 : untreated ? 1.0 : gl2[i];
      const REAL ed = !do2 ? 3.0 : untreated ? 1.0 : e2 / e1;
      EXPECT_NEAR(g1[i], e1, 1e-9 * e1);
      EXPECT_NEAR(g2[i], e2, 1e-9 * e2);
      EXPECT_NEAR(d[i], ed, 1e-9 * ed);
    }
    if (c.steep) {
      EXPECT_GT(m1, 30.0);
      EXPECT_EQ(g2[0], std::exp(30.0));
    }
  }
}

// The correlated distribution coefficients (property type 1907): with
// slot 2's code 504 no liquid is evaluated, and with header word 21
// positive they replace the activity route's values; a component whose
// correlation value is not positive keeps what it had (the marks, or the
// activity route's values). Correlation: v = 0.5 + 0.001 T for component 1,
// none for component 2 (value 0).
TEST_F(Dcoef, CorrelatedDistributionCoefficients) {
  struct Case {
    const char* name;
    INTEGER code2, hw21, kind;
  } const cases[] = {{"code 504", 504, 0, llk::kNoLiquid},
                     {"header word 21 over the activity route", 401, 1, llk::kActivity}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Component> comp = {eostest::kWater, eostest::kButane};
    DatabaseSpec d = kvtest::kv_spec(comp, 401, nrtl_block(kPair), th::kRouteActivity, 1);
    BuildCorrSet k2{xpt::kKCorr2, 1, {}};
    CorrEntry e;
    e.comp = 1;
    e.form = 1;
    e.c = {0.5, 0.001};
    e.tmin = 150.0;
    e.tmax = 600.0;
    k2.entries.push_back(e);
    d.correlations = {kvtest::antoine_set({16.3872, 14.0}, {-3885.7, -3000.0}, -42.98), k2};
    ThSetSpec& s = d.method_sets[0];
    s.code[th::kSlotK2] = c.code2;
    s.dir[th::kSlotK2] = c.code2 == 504 ? 0 : 1;
    s.option[th::kSlotK2] = th::kRouteActivity;
    s.code[th::kSlotPhi] = 107;
    s.header[th::kHwKCorr2] = c.hw21;
    open_spec(d, "corr" + std::to_string(c.code2));
    record(2);
    const INTEGER ipres[2] = {1, 1};
    REAL a[2] = {0.8, 0.4}, b[2] = {0.1, 0.9};
    REAL dv[2] = {3.0, 3.0}, g1[2] = {7.0, 7.0}, g2[2] = {5.0, 5.0}, z1 = 0, z2 = 0;
    INTEGER st = -1;
    TLKLLE(ipres, c.kind, 2, 2, 101.325, kT, a, b, a, dv, g1, g2, z1, z2, llk::kBoth, st);
    EXPECT_EQ(st, 0);
    const REAL v = 0.5 + 0.001 * kT;
    EXPECT_NEAR(dv[0], v, 1e-12);
    EXPECT_EQ(g1[0], 1.0);
    EXPECT_NEAR(g2[0], v, 1e-12);
    EXPECT_NEAR(kv_vec(kvw::kDlnGamdT)(1), 0.001 / v, 1e-12);
    if (c.kind == llk::kNoLiquid) {
      EXPECT_EQ(a[0], 0.8);  // no liquid evaluated, nothing normalised
      EXPECT_EQ(dv[1], 3.0);
      EXPECT_EQ(g1[1], 7.0);
      EXPECT_EQ(g2[1], 5.0);
    } else {
      REAL l1, l2, m1, m2;
      kPair.lng(a[0], kT, l1, l2);
      kPair.lng(b[0], kT, m1, m2);
      EXPECT_NEAR(dv[1], std::exp(m2 - l2), 1e-9 * dv[1]);
    }
  }
}

// Equation-of-state liquids (Peng-Robinson, water and n-octane with kij =
// 3, so that n-octane in water has ln phi far above 70): GL = exp(ln phi)
// and D = exp(ln phi2 - ln phi1) with ln phi and the difference clipped to
// +-70, ln phi from the closed-form Peng-Robinson of the test; with the
// water-rich liquid first the clip is met from below by D.
TEST_F(Dcoef, EquationOfStateClipsAtSeventy) {
  open_pr({eostest::kWater, kOctane}, 3.0);
  const RVec wet = {1.0 - 1e-6, 1e-6}, oily = {1e-4, 1.0 - 1e-4};
  struct Case {
    const char* name;
    RVec a, b;
  } const cases[] = {{"water-rich liquid 2", oily, wet}, {"water-rich liquid 1", wet, oily}};
  const REAL p = 101.325;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const INTEGER ipres[2] = {1, 1};
    RVec a = c.a, b = c.b, d(2, 0.0), g1(2, 0.0), g2(2, 0.0);
    REAL z1 = 0, z2 = 0;
    INTEGER st = -1;
    TLKLLE(ipres, llk::kFugacity, 2, 2, p, kT, a.data(), b.data(), a.data(), d.data(), g1.data(),
           g2.data(), z1, z2, llk::kBoth, st);
    ASSERT_EQ(st, 0);
    const kvtest::PrResult pa = kvtest::pr_lnphi(comps, kij, c.a, kT, p, false);
    const kvtest::PrResult pb = kvtest::pr_lnphi(comps, kij, c.b, kT, p, false);
    auto clip = [](REAL v) { return std::exp(std::clamp(v, -70.0, 70.0)); };
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(g1[i], clip(pa.lnphi[i]), 1e-8 * g1[i]);
      EXPECT_NEAR(g2[i], clip(pb.lnphi[i]), 1e-8 * g2[i]);
      EXPECT_NEAR(d[i], clip(pb.lnphi[i] - pa.lnphi[i]), 1e-8 * d[i]);
    }
    const REAL lnphi_oct = std::max(pa.lnphi[1], pb.lnphi[1]);
    EXPECT_GT(lnphi_oct, 75.0);  // the clip is met
    EXPECT_EQ(std::max(g1[1], g2[1]), std::exp(70.0));
    EXPECT_EQ(d[1], c.b == wet ? std::exp(70.0) : std::exp(-70.0));
  }
}

}  // namespace
}  // namespace tvx::lltest
