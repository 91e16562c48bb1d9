// Cold nitrogen with a little carbon dioxide through the default T,P flash
// (VFLASH type 1 on the sample), carbon dioxide 0.5 to 5 %, 115 to 135 K,
// 2 to 5 MPa: far below carbon dioxide's triple point the model's cubic
// splits such feeds into a nitrogen-rich phase and a nearly pure
// carbon-dioxide liquid (at 124 K and 3.4 MPa, 1 % carbon dioxide, the
// one-liquid answer lay 0.24 above that split's tangent plane), which
// trials from the answer's own K-values do not reach. Every status-0
// answer's phase must be stable by the test's own Peng-Robinson cubic, a
// split's phases at equal fugacities, its vapour the less dense (where a
// route labelled a split of two liquids the other way round and the phases
// are not at equal fugacities on their exchanged kinds' roots, the flash
// fails). A split of two liquids (its nitrogen-rich phase denser than the
// cubic's critical density below its critical temperature: liquid
// nitrogen beside the carbon-dioxide liquid) is no answer of the route's
// vapour and one hydrocarbon liquid: the flash fails there (233 of the 616
// states, each such a split by the test's own flash). A failure is a
// refusal only where the test's own flash finds a stable split with a
// vapour (a phase that is no liquid by density); those are bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "datamgr/gblock.hpp"
#include "flashdrv/flastp.hpp"
#include "flashdrv/vflash.hpp"
#include "tests/flash/svctest.hpp"
#include "tests/flash3/gbtest.hpp"

namespace tvx::svctest {
namespace {

#ifdef TVX_SANITIZERS
constexpr int kCryoCo2 = 3, kCryoT = 3, kCryoP = 3;  // the sanitizer build thins the scan
#else
constexpr int kCryoCo2 = 8, kCryoT = 11, kCryoP = 7;
#endif

class VflashCryo : public SvcDb {};

// The test's own Peng-Robinson cubic of nitrogen and carbon dioxide (kij 0,
// as the sample's set; critical constants of Poling, Prausnitz and
// O'Connell, App. A).
const gbtest::Cubic& n2_co2_cubic() {
  static const gbtest::Cubic eos{{eostest::kNitrogen, eostest::kCo2}, false, 0.0, {}};
  return eos;
}

// The nitrogen and carbon-dioxide part of a sample composition.
RVec n2_co2(const RVec& x) { return {x[4], x[5]}; }

// Lowest tangent-plane distance from the phase ph of feed z: Wilson,
// near-pure and random trials, each minimised on both roots.
REAL cryo_tpd(const RVec& z, const RVec& ph, REAL t, REAL p_pa) {
  return n2_co2_cubic().lowest_tpd_roots(n2_co2(z), n2_co2(ph), t, p_pa / 1000.0, 10, 3, 300);
}

// Mass density of a sample phase (its nitrogen and carbon-dioxide part) on
// the test cubic's root of lower Gibbs energy, kg/m3 (molar masses 28.014
// and 44.010, Poling, Prausnitz and O'Connell, App. A).
REAL cryo_density(const RVec& x, REAL t, REAL p_pa) {
  const RVec w = n2_co2(x);
  const REAL s = w[0] + w[1];
  const REAL mw = (28.014 * w[0] + 44.010 * w[1]) / s;
  return mw * p_pa / (n2_co2_cubic().eval(w, t, p_pa / 1000.0, 0).z * eostest::kR * 1000.0 * t);
}

// What the test's own flash finds for z: a stable split with a vapour (a
// phase that is no liquid by density: a molar volume above the cubic's
// critical volume, or a temperature above its critical temperature), a
// stable split of two liquids, or neither (gbtest's split_kind).
using CryoSplit = gbtest::Cubic::SplitKind;
CryoSplit cryo_split_kind(const RVec& z, REAL t, REAL p_pa) {
  return n2_co2_cubic().split_kind(n2_co2(z), t, p_pa / 1000.0, 10);
}

// The sample's feed of nitrogen share n2, the rest carbon dioxide, at T, P.
VfIn cryo_feed(REAL n2, REAL t, REAL p_pa) {
  VfIn in;
  in.z = {0.0, 0.0, 0.0, 0.0, n2, 1.0 - n2, 0.0};
  in.t = t;
  in.p = p_pa;
  return in;
}

TEST_F(VflashCryo, OnePhaseAnswersAreStable) {
  int calls = 0, one = 0, two = 0, failed = 0, refused = 0, liquids = 0, unstable = 0;
  REAL worst = 0;
  for (int c = 0; c < kCryoCo2; ++c)
    for (int i = 0; i < kCryoT; ++i)
      for (int j = 0; j < kCryoP; ++j) {
        const REAL co2 = 0.005 + 0.045 * c / (kCryoCo2 - 1);
        VfIn in;
        in.z = {0.0, 0.0, 0.0, 0.0, 1.0 - co2, co2, 0.0};
        in.t = 115.0 + 20.0 * i / (kCryoT - 1);
        in.p = 2.0e6 + 3.0e6 * j / (kCryoP - 1);
        SCOPED_TRACE(::testing::Message() << co2 << " " << in.t << " " << in.p);
        const VfOut o = vflash(in);
        ++calls;
        if (o.status != 0) {
          EXPECT_EQ(o.status, vfl::kFlash - 1);
          ++failed;
          const CryoSplit k = cryo_split_kind(in.z, in.t, in.p);
          if (k == CryoSplit::kVapour) ++refused;
          if (k == CryoSplit::kTwoLiquids) ++liquids;
          continue;
        }
        EXPECT_NEAR(o.fv + o.fl + o.fw, 1.0, 1e-6);
        const bool split = o.fv > 0 && o.fl > 0;
        (split ? two : one) += 1;
        const RVec& ph = split ? o.xl : (o.fv > 0 ? o.xv : o.xl);
        const REAL tpd = cryo_tpd(in.z, ph, in.t, in.p);
        worst = std::min(worst, tpd);
        if (tpd < -1e-6) ++unstable;
        EXPECT_GT(tpd, -1e-6);
        if (split) {
          // Equal fugacities of both components between the two phases (on
          // the root of each phase's lower Gibbs sum).
          EXPECT_LT(n2_co2_cubic().split_gap(n2_co2(o.xl), n2_co2(o.xv), in.t, in.p / 1000.0, 0, 0),
                    1e-4);
          EXPECT_LT(cryo_density(o.xv, in.t, in.p), cryo_density(o.xl, in.t, in.p));
        }
      }
  std::printf("cryogenic N2/CO2 scan: %d calls, %d one-phase, %d two-phase, %d failed (%d with "
              "a stable vapour-liquid split of the test's flash, %d with a stable split of two "
              "liquids), %d unstable (lowest TPD %.3g)\n",
              calls, one, two, failed, refused, liquids, unstable, worst);
  EXPECT_EQ(calls, kCryoCo2 * kCryoT * kCryoP);
  EXPECT_EQ(unstable, 0);
  // 1 of 616, 0 of the sanitizer build's 27 (carbon dioxide 1.79 %, 119 K,
  // 2.5 MPa: the feed is unstable by the test's cubic, but the near-pure
  // trial of carbon dioxide runs back onto the feed and leaves no split to
  // start the flash from).
  EXPECT_LE(refused, 1);
  // Every other failure is a split of two liquids (its nitrogen-rich phase
  // denser than the critical density below its critical temperature), the
  // route's documented failure.
  EXPECT_EQ(liquids, failed - refused);
}

// Nitrogen with a little carbon dioxide where the model's cubic splits off
// a nearly pure carbon-dioxide liquid. Below nitrogen's critical
// temperature (126.2 K) and above its vapour pressure (2.5 MPa at 120 K,
// 3.0 MPa at 124 K; Span et al., J. Phys. Chem. Ref. Data 29 (2000) 1361)
// the nitrogen-rich phase is itself a liquid, denser than the cubic's
// critical density: the split is one of two liquids, which a route of one
// vapour and one hydrocarbon liquid cannot hand out, and the flash fails
// (-101). Below the vapour pressure, and above the critical temperature,
// the test's own split has a vapour (those splits are handed out:
// VflashColdBox.SplitsHandOutTheLessDenseVapour).
TEST_F(VflashCryo, CarbonDioxideLiquidDropsOut) {
  // The cubic's one-fluid critical temperature of nitrogen alone is its own.
  EXPECT_NEAR(n2_co2_cubic().one_fluid_critical_t({1.0, 0.0}), eostest::kNitrogen.tc, 1e-6);
  struct Case {
    REAL n2, t, p;
    bool two_liquids;
  } cases[] = {
      {0.99, 124.0, 3.4e6, true},
      {0.98, 120.0, 2.8e6, true},
      {0.98, 120.0, 2.4e6, false},
      {0.958773, 144.6029, 9907988.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.n2 << " " << c.t << " " << c.p);
    const VfIn in = cryo_feed(c.n2, c.t, c.p);
    EXPECT_EQ(cryo_split_kind(in.z, c.t, c.p),
              c.two_liquids ? CryoSplit::kTwoLiquids : CryoSplit::kVapour);
    if (c.two_liquids) {
      EXPECT_EQ(vflash(in).status, vfl::kFlash - 1);
    }
  }
}

// The free-water flash's answer from its stability test's split stands on
// the real roots the test converged each phase on: the route repeats a
// flash on real roots only where a present phase was solved on a pseudo
// root, so such an answer is not solved a second time. At these states
// the route's own passes cannot hold the two-liquid split (liquid nitrogen
// beside the carbon-dioxide liquid) and answer the test's split, which the
// labels then refuse; the repeat used to run on the pseudo-root words of
// the test's last trial (a second free-water flash per isothermal flash,
// with the same refusal).
int g_free_water_runs = 0;
void counted_free_water(IsoFlash& a) {
  ++g_free_water_runs;
  iso_routes_default().at(IsoRoute::kFlasht)(a);
}

TEST_F(VflashCryo, TestSplitAnswerIsNotSolvedTwice) {
  const IsoRoutes saved = g_iso_routes;
  g_iso_routes.at(IsoRoute::kFlasht) = &counted_free_water;
  struct Case {
    REAL n2, t, p;
  } cases[] = {{0.99, 124.0, 3.4e6}, {0.98, 120.0, 2.8e6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.n2 << " " << c.t << " " << c.p);
    const VfIn in = cryo_feed(c.n2, c.t, c.p);
    g_free_water_runs = 0;
    const INTEGER isothermal0 = g_calls.calls(fslot::kFlastp);
    EXPECT_EQ(vflash(in).status, vfl::kFlash - 1);
    const INTEGER isothermal = g_calls.calls(fslot::kFlastp) - isothermal0;
    EXPECT_GE(isothermal, 1);
    EXPECT_EQ(g_free_water_runs, isothermal);
  }
  g_iso_routes = saved;
}

}  // namespace
}  // namespace tvx::svctest
