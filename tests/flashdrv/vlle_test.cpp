// A second liquid on the default route, end to end: water, methane and
// n-octane under Peng-Robinson with the second-liquid slot, flashed by
// VFLASH (type 1) through the free-water flash and the two-liquid
// K-values; three phases in equilibrium by the closed-form Peng-Robinson of
// the test, the balance, and VPROPS on the total liquid.
#include <cmath>
#include <cstring>

#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "flashdrv/flash.hpp"
#include "include/tarvex.h"
#include "tests/flash/svctest.hpp"
#include "tests/phaseeq/lltest.hpp"
#include "thermo/srvlle.hpp"

namespace tvx::lltest {
namespace {

const RVec kFeed = {0.40, 0.30, 0.30};  // water, methane, n-octane
constexpr REAL kTv = 300.0, kPv = 5000.0;  // K, kPa: vapour, octane-rich liquid, water

class Vlle : public LlFiles {
 protected:
  void SetUp() override {
    LlFiles::SetUp();
    correlations = {methane_heat_capacities(3)};  // for the stream enthalpies
    // kij: water pairs 0.5; methane/n-octane 0.04.
    open_pr({eostest::kWater, eostest::kMethane, kOctane}, 0.5, 0.04);
    g_tol.w(4) = 1e-9;  // K-value tolerance of the flash; split tolerance 2E-11
    g_tol.w(14) = 1e-14;
  }
  svctest::VfOut flash() {
    svctest::VfIn in;
    in.t = kTv;
    in.p = kPv * 1000.0;
    in.z = kFeed;
    in.ncomp = 3;
    return svctest::vflash(in);
  }
};

TEST_F(Vlle, VflashGivesTwoLiquidsInEquilibrium) {
  const svctest::VfOut o = flash();
  ASSERT_EQ(o.status, 0);
  EXPECT_NEAR(o.fv + o.fl + o.fw, 1.0, 1e-6);
  ASSERT_GT(o.fv, 0.01);
  ASSERT_GT(o.fl, 0.01);
  ASSERT_GT(o.fw, 0.01);
  EXPECT_GT(o.xl[2], 0.5);  // liquid 1 rich in n-octane
  EXPECT_GT(o.xw[0], 0.99); // liquid 2 nearly pure water
  const kvtest::PrResult v = kvtest::pr_lnphi(comps, kij, o.xv, kTv, kPv, true);
  const kvtest::PrResult l1 = kvtest::pr_lnphi(comps, kij, o.xl, kTv, kPv, false);
  const kvtest::PrResult l2 = kvtest::pr_lnphi(comps, kij, o.xw, kTv, kPv, false);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const REAL fv = o.xv[i] * std::exp(v.lnphi[i]);
    EXPECT_NEAR(o.xl[i] * std::exp(l1.lnphi[i]) / fv, 1.0, 1e-6);
    EXPECT_NEAR(o.xw[i] * std::exp(l2.lnphi[i]) / fv, 1.0, 1e-6);
    EXPECT_NEAR(o.fv * o.xv[i] + o.fl * o.xl[i] + o.fw * o.xw[i], kFeed[i], 2e-6);
  }
  // The liquid-2 entropy is that liquid's own (its composition as a liquid
  // through VPROPS), not pure water's at T, P.
  const svctest::VpOut w = svctest::vprops(o.xw, 2, kTv, kPv * 1000.0, "FEED", 3);
  EXPECT_NEAR(o.sw, w.v[4], 1e-4 * std::fabs(w.v[4]));
}

// The stream flashed in place: a two-liquid result (phase-state word plus
// 1,000,000), and the stream reader's L1Fraction and L2Fraction are the
// shares of the two-liquid record, WaterFraction 0.
TEST_F(Vlle, StreamQueryGivesTheLiquidShares) {
  INTEGER iffail = -1;
  const INTEGER isno = ISRNO("FEED");
  FLASH(isno, 0, 1, 0, 0.0, 0, 0, kTv, kPv, iffail);
  ASSERT_EQ(iffail, 0);
  SRSET(isno, kSrWritable);
  SRAUX(kSrAuxRead, 3, sr::kWork, iffail);
  SRVLLE();
  const REAL s1 = ll_word(1, l2p::kShare), s2 = ll_word(2, l2p::kShare);
  ASSERT_GT(s1, 0.0);
  EXPECT_NEAR(s1 + s2, 1.0, 1e-12);
  EXPECT_EQ(cm_geti(g_head.cur(sr::kWork).ih(sr::kIhPhase)), 11000000);
  int nc = 0, ns = 0, nu = 0, ierr = -1;
  ::PAMISC(&nc, &ns, &nu, &ierr);
  ASSERT_EQ(ierr, 0);
  auto ask = [](const char* attr) {
    float v[4] = {-1, -1, -1, -1};
    int nval = 0, iuom = 1, idim = 0, e = -1;
    ::PADATR("STREAM", 6, attr, static_cast<int>(std::strlen(attr)), "FEED", 4, v, &nval, &iuom,
             &idim, &e);
    EXPECT_EQ(e, 0) << attr;
    return v[0];
  };
  EXPECT_FLOAT_EQ(ask("L1Fraction"), static_cast<float>(s1));
  EXPECT_FLOAT_EQ(ask("L2Fraction"), static_cast<float>(s2));
  EXPECT_EQ(ask("WaterFraction"), 0.0F);
}

// The liquid of the three-phase feed at the same condition: its second
// liquid is part of the one liquid (no free water taken out of it), so
// every property is finite and both volume flows positive. The set has no
// transport methods: their status is the only one raised.
TEST_F(Vlle, VpropsOfTheTotalLiquid) {
  const svctest::VpOut o = svctest::vprops(kFeed, 2, kTv, kPv * 1000.0, "FEED", 3);
  EXPECT_EQ(o.status, -13);
  for (int k = 4; k <= 9; ++k) EXPECT_TRUE(std::isfinite(o.v[k - 1])) << k;
  EXPECT_GT(o.v[7], 0.0);
  EXPECT_GT(o.v[8], 0.0);
  EXPECT_GT(o.v[6], 0.0);  // Z
}

}  // namespace
}  // namespace tvx::lltest
