// Two-liquid K-values through KCALC: the mixed K of a Peng-Robinson
// water/n-octane/methane system against y/x of the mixed liquid and the
// closed-form K of each liquid, its derivatives against central
// differences at a fixed split, and the no-split paths.
#include <algorithm>
#include <cmath>

#include "flash/flwrk.hpp"
#include "tests/phaseeq/lltest.hpp"
#include "tests/runtime/report_unit.hpp"

namespace tvx::lltest {
namespace {

using kvtest::KCall;
using kvtest::kcalc;

const RVec kVap = {0.03, 0.01, 0.96};  // water, n-octane, methane
const RVec kLiq = {0.55, 0.43, 0.02};
constexpr REAL kTk = 320.0, kP = 2000.0;

class Kcalc2 : public LlFiles {
 protected:
  void SetUp() override {
    LlFiles::SetUp();
    open_pr({eostest::kWater, kOctane, eostest::kMethane}, 0.5, 0.04);
    g_tol.w(4) = 1e-13;  // split converged to rounding
    g_tol.w(14) = 1e-15;
  }
  REAL share() const { return ll_word(1, l2p::kShare); }
  // Counts of TLSPLT and TLKLLE calls made by f.
  template <class F>
  std::pair<INTEGER, INTEGER> counted(F f) {
    g_gdp.w(gdp::kStatistics) = 1;
    const INTEGER s0 = g_calls.calls(llk::kStatSplit), d0 = g_calls.calls(llk::kStatDcoef);
    f();
    g_gdp.w(gdp::kStatistics) = 0;
    return {g_calls.calls(llk::kStatSplit) - s0, g_calls.calls(llk::kStatDcoef) - d0};
  }
  // KCALC1's K-values of the same call (the two-liquid route switched off).
  static KCall plain(const RVec& y, const RVec& x, INTEGER ncvl = 3) {
    return kcalc(ncvl, 3, y, x, kTk, kP, 1001, 1, 12);
  }
};

// K = K1 K2 / ((1 - beta) K1 + beta K2) is y/x of the mixed liquid with
// y = K1 x1 = K2 x2; K1 and K2 are phi_L/phi_V of the closed-form
// Peng-Robinson at each liquid and the vapour.
TEST_F(Kcalc2, MixedKIsYOverXOfTheMixedLiquid) {
  const KCall r = kcalc(3, 3, kVap, kLiq, kTk, kP);
  ASSERT_EQ(r.ier, 0);
  const REAL beta = share();
  ASSERT_GT(beta, 0.0);
  ASSERT_LT(beta, 1.0);
  EXPECT_NEAR(ll_word(2, l2p::kShare), 1.0 - beta, 1e-15);
  const RVec v1(x1, x1 + 3), v2(x2, x2 + 3);
  const REAL* k1 = ll_vec(1, l2p::kVecK);
  const REAL* k2 = ll_vec(2, l2p::kVecK);
  const kvtest::PrResult pv = kvtest::pr_lnphi(comps, kij, kVap, kTk, kP, true);
  const kvtest::PrResult p1 = kvtest::pr_lnphi(comps, kij, v1, kTk, kP, false);
  const kvtest::PrResult p2 = kvtest::pr_lnphi(comps, kij, v2, kTk, kP, false);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(k1[i] / std::exp(p1.lnphi[i] - pv.lnphi[i]), 1.0, 1e-9);
    EXPECT_NEAR(k2[i] / std::exp(p2.lnphi[i] - pv.lnphi[i]), 1.0, 1e-9);
    const REAL y = k1[i] * v1[i];
    EXPECT_NEAR(k2[i] * v2[i] / y, 1.0, 1e-8);  // liquid-liquid equilibrium
    const REAL xm = beta * v1[i] + (1 - beta) * v2[i];
    EXPECT_NEAR(xm, kLiq[i], 1e-12);
    EXPECT_NEAR(r.k[i] / (y / xm), 1.0, 1e-8);
  }
  // ZL: the share-weighted compressibility factors of the two liquids.
  EXPECT_NEAR(r.zl, beta * p1.z + (1 - beta) * p2.z, 1e-9);
  EXPECT_NEAR(r.zv, pv.z, 1e-9);
}

// dK/dT and dK/dP against central differences of the mixed K of the same
// two liquids (split held fixed), each liquid's K from KCALC1.
TEST_F(Kcalc2, DerivativesAtAFixedSplit) {
  const KCall r = kcalc(3, 3, kVap, kLiq, kTk, kP);
  ASSERT_GT(share(), 0.0);
  const REAL beta = share();
  const RVec v1(x1, x1 + 3), v2(x2, x2 + 3);
  auto mixed = [&](REAL t, REAL p) {
    const KCall a = kcalc(3, 3, kVap, v1, t, p, 1001, 0, 12);
    const KCall b = kcalc(3, 3, kVap, v2, t, p, 1001, 0, 12);
    RVec k(3);
    for (std::size_t i = 0; i < 3; ++i)
      k[i] = a.k[i] * b.k[i] / ((1 - beta) * a.k[i] + beta * b.k[i]);
    return k;
  };
  const REAL ht = 1e-3, hp = 1e-4 * kP;
  const RVec tp = mixed(kTk + ht, kP), tm = mixed(kTk - ht, kP);
  const RVec pp = mixed(kTk, kP + hp), pm = mixed(kTk, kP - hp);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const REAL dt = (tp[i] - tm[i]) / (2 * ht), dp = (pp[i] - pm[i]) / (2 * hp);
    EXPECT_NEAR(r.dkdt[i], dt, 1e-6 * std::fabs(dt) + 1e-12);
    EXPECT_NEAR(r.dkdp[i], dp, 1e-6 * std::fabs(dp) + 1e-12);
  }
}

// The no-split paths: components past NCVL get K = 0 with both
// derivatives; the keep-liquid flag with no stored split calls no split
// routine and answers KCALC1's K-values; a liquid that DZCHEK finds alike
// to the vapour answers KCALC1's K-values exactly, with the two-liquid
// result cleared.
TEST_F(Kcalc2, NoSplitPaths) {
  {
    SCOPED_TRACE("past NCVL");
    const KCall r = kcalc(2, 3, kVap, kLiq, kTk, kP);
    EXPECT_EQ(r.k[2], 0.0);
    EXPECT_EQ(r.dkdt[2], 0.0);
    EXPECT_EQ(r.dkdp[2], 0.0);
  }
  {
    SCOPED_TRACE("keep-liquid without a stored split");
    ll_word(1, l2p::kShare) = -1.0;
    KCall r;
    const auto n = counted([&] { r = kcalc(3, 3, kVap, kLiq, kTk, kP, 1, 1, 112); });
    EXPECT_EQ(n.first, 0);
    EXPECT_EQ(n.second, 0);
    const KCall q = plain(kVap, kLiq);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(r.k[i], q.k[i]);
  }
  {
    // At 50 MPa the hydrocarbon liquid of a methane-rich feed has one root
    // of the equation of state (closed-form Peng-Robinson: the vapour and
    // liquid roots coincide): a vapour of that composition has K = 1 and
    // the same Z over liquid 1, DZCHEK finds one phase, and the answer is
    // KCALC1's on the liquid as one, with the two-liquid result cleared.
    SCOPED_TRACE("liquid 1 supercritical with the vapour");
    const RVec liq = {0.5, 0.1, 0.4};
    const REAL p = 50000.0;
    ASSERT_EQ(kcalc(3, 3, kVap, liq, kTk, p).ier, 0);
    ASSERT_GT(share(), 0.0);
    const RVec v1(x1, x1 + 3);
    const kvtest::PrResult lv = kvtest::pr_lnphi(comps, kij, v1, kTk, p, true);
    const kvtest::PrResult ll = kvtest::pr_lnphi(comps, kij, v1, kTk, p, false);
    ASSERT_NEAR(lv.z, ll.z, 1e-12);
    // The check's verdict, from the K-value trace: the split held, the
    // check found one phase.
    ReportUnit unit(78);
    const INTEGER report = g_sysunit.report;
    g_sysunit.report = unit.unit();
    g_gdp.w(kGdpKDebug) = 2;
    const KCall r = kcalc(3, 3, v1, liq, kTk, p);
    g_gdp.w(kGdpKDebug) = 0;
    g_sysunit.report = report;
    const std::vector<std::string> lines = unit.take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " KCALC2-AFTER CHECK ON L1 - KRITIC=  0"), 1);
    EXPECT_EQ(share(), -1.0);
    EXPECT_EQ(ll_word(2, l2p::kShare), -1.0);
    EXPECT_LT(x1[0], -1e35);
    EXPECT_LT(x2[2], -1e35);
    EXPECT_EQ(ll_word(1, l2p::kZ), 0.0);
    const KCall q = kcalc(3, 3, v1, liq, kTk, p, 1001, 1, 12);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(r.k[i], q.k[i]);
    EXPECT_EQ(r.zl, q.zl);
  }
}

// A record whose liquid-1 composition is defined but all zero is not a
// known split: the split starts from the keys (and does not normalise a
// zero vector).
TEST_F(Kcalc2, ZeroStoredCompositionsStartFromTheKeys) {
  std::fill_n(x1, 3, 0.0);
  std::fill_n(x2, 3, 0.0);
  const KCall r = kcalc(3, 3, kVap, kLiq, kTk, kP);
  EXPECT_GT(share(), 0.0);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(r.k[i])) << i;
}

}  // namespace
}  // namespace tvx::lltest
