// The free-water flash, the isothermal dispatch's default route, on the
// cryogenic nitrogen / light-hydrocarbon system under Soave-Redlich-Kwong:
// where the equation of state has no root of a phase's kind the flash used
// to answer status 0 with that phase on a pseudo root (541 of 6,000 such
// flashes, their fugacities apart by 5 to 10 in ln f). A status-0 answer
// stands on true roots: its present phases' root flags real, its phases at
// equal fugacities by the test's own cubic (on whichever real roots), its
// balance closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "datamgr/gblock.hpp"
#include "tests/flash3/gbtest.hpp"
#include "thermo/fcinit.hpp"

namespace tvx::gbtest {
namespace {

#ifdef TVX_SANITIZERS
constexpr int kRootFeeds = 8;  // the sanitizer build thins the scan
constexpr int kRootFailures = 2;
#else
constexpr int kRootFeeds = 60;
constexpr int kRootFailures = 16;
#endif

class FreeWaterRoots : public fwtest::FlashFiles {
 protected:
  void TearDown() override {
    g_fls = FlashState{};
    fwtest::FlashFiles::TearDown();
  }
};

// Nitrogen, methane, ethane, propane, n-butane, n-pentane (nitrogen-
// hydrocarbon kij 0.028, 0.041, 0.076, 0.070, 0.080, the test's own data):
// uneven random feeds at 110 to 140 K (130.89 K and 3728.5 kPa, where a
// vapour pseudo-root answer was seen, among them) and 2.5 to 5 MPa.
TEST_F(FreeWaterRoots, StatusZeroStandsOnTrueRoots) {
  const std::vector<Component> comps = {eostest::kNitrogen, eostest::kMethane, eostest::kEthane,
                                        eostest::kPropane,  eostest::kButane,  eostest::kPentane};
  const REAL kij[] = {0.028, 0.041, 0.076, 0.070, 0.080};
  std::vector<RVec> km(comps.size(), RVec(comps.size(), 0.0));
  for (std::size_t i = 1; i < comps.size(); ++i) km[i][0] = km[0][i] = kij[i - 1];
  comps_ = comps;
  open_spec(pair_spec(comps, km, true));
  const Cubic eos{comps, true, 0.0, km};
  std::mt19937 gen(5);
  std::uniform_real_distribution<REAL> u(0, 1);
  int calls = 0, failed = 0, split = 0, liquids = 0, three = 0;
  for (int f = 0; f < kRootFeeds; ++f) {
    RVec z(comps.size());
    REAL s = 0;
    for (REAL& v : z) {
      v = u(gen);
      v *= v;
      s += v;
    }
    for (REAL& v : z) v /= s;
    for (REAL t : {110.0, 120.0, 125.0, 130.89, 135.0, 140.0})
      for (REAL p : {2500.0, 3000.0, 3728.5, 4200.0, 5000.0}) {
        SCOPED_TRACE(testing::Message() << "feed " << f << " T " << t << " P " << p);
        g_fls = FlashState{};
        const Dispatched c = dispatch_flastp(z, t, p, comps);
        ++calls;
        if (c.iffail != 0) {
          ++failed;
          // A split of two liquids (liquid nitrogen beside a heavier
          // liquid) is no answer of the route's vapour and one hydrocarbon
          // liquid, and where the feed is unstable but no two-phase split
          // is stable no two-phase answer is an equilibrium: the flash
          // fails there by its rules.
          const Cubic::SplitKind k = eos.split_kind(z, t, p, 3);
          if (k == Cubic::SplitKind::kTwoLiquids) ++liquids;
          if (k == Cubic::SplitKind::kNoTwoPhase) ++three;
          continue;
        }
        // The root flags of the last evaluation of each phase (no water:
        // the hydrocarbon liquid is the rest of the feed).
        EXPECT_FALSE(c.fv > 5e-7 && g_thm.iseudv == 0);
        EXPECT_FALSE(1.0 - c.fv > 5e-7 && g_thm.iseudl == 0);
        if (!(c.fv > 0 && c.fv < 1)) continue;
        ++split;
        const RVec& x = c.x;
        const RVec& y = c.y;
        const REAL gap = std::min({eos.split_gap(x, y, t, p, 2, 1), eos.split_gap(x, y, t, p, 1, 1),
                                   eos.split_gap(x, y, t, p, 2, 2), eos.split_gap(x, y, t, p, 1, 2)});
        EXPECT_LT(gap, 1e-3);
        for (std::size_t i = 0; i < z.size(); ++i)
          EXPECT_NEAR((1 - c.fv) * x[i] + c.fv * y[i], z[i], 1e-6) << i;
      }
  }
  EXPECT_EQ(calls, kRootFeeds * 30);
  EXPECT_GT(split, calls / 10);  // the scan meets splits, not only single phases
  // 16 of 1800 (2 of the sanitizer build's 240); two of them, at 120 K
  // and 2.5 MPa (feeds 20 and 56), were two-phase answers the test's cubic
  // finds unstable (tangent-plane distance -0.016 and -0.028 from their
  // liquid).
  EXPECT_LE(failed - liquids - three, kRootFailures) << failed << " of " << calls;
  std::printf("cryogenic free-water scan: %d flashes, %d splits, %d failed (by the test's flash "
              "%d splits of two liquids, %d with no stable two-phase split)\n",
              calls, split, failed, liquids, three);
}

}  // namespace
}  // namespace tvx::gbtest
