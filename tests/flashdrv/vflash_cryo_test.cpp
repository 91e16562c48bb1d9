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
// fails). A failure is a refusal only where the test's own flash finds a
// stable split with a vapour (a phase of molar volume above the cubic's
// critical volume); those are bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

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

// Whether the test's own flash finds a stable split of z with a vapour: a
// phase whose molar volume exceeds the cubic's critical volume.
bool vapour_split(const RVec& z, REAL t, REAL p_pa) {
  const gbtest::Cubic& eos = n2_co2_cubic();
  const REAL p = p_pa / 1000.0;
  const gbtest::Cubic::Split s = eos.stable_split(n2_co2(z), t, p, 10);
  if (s.x.empty()) return false;
  const REAL vx = eos.volume_over_b(s.x, t, p), vy = eos.volume_over_b(s.y, t, p);
  return std::max(vx, vy) > eos.critical_volume_over_b();
}

TEST_F(VflashCryo, OnePhaseAnswersAreStable) {
  int calls = 0, one = 0, two = 0, failed = 0, refused = 0, unstable = 0;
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
          if (vapour_split(in.z, in.t, in.p)) ++refused;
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
              "a stable vapour-liquid split of the test's flash), %d unstable (lowest TPD %.3g)\n",
              calls, one, two, failed, refused, unstable, worst);
  EXPECT_EQ(calls, kCryoCo2 * kCryoT * kCryoP);
  EXPECT_EQ(unstable, 0);
  // 1 of 616, 0 of the sanitizer build's 27 (carbon dioxide 1.79 %, 119 K,
  // 2.5 MPa: the feed is unstable by the test's cubic, but the near-pure
  // trial of carbon dioxide runs back onto the feed and leaves no split to
  // start the flash from).
  EXPECT_LE(refused, 1);
}

// Nitrogen 0.99, carbon dioxide 0.01 at 124 K and 3.4 MPa: a nitrogen-rich
// phase beside a nearly pure carbon-dioxide liquid, at equal fugacities,
// stable, the nitrogen-rich phase handed out as the vapour (the less dense).
TEST_F(VflashCryo, CarbonDioxideLiquidDropsOut) {
  VfIn in;
  in.z = {0.0, 0.0, 0.0, 0.0, 0.99, 0.01, 0.0};
  in.t = 124.0;
  in.p = 3.4e6;
  const VfOut o = vflash(in);
  ASSERT_EQ(o.status, 0);
  ASSERT_GT(o.fv, 0.0);
  ASSERT_GT(o.fl, 0.0);
  // The carbon-dioxide liquid is the smaller phase, nearly pure.
  const RVec& co2_rich = o.xl[5] > o.xv[5] ? o.xl : o.xv;
  EXPECT_GT(co2_rich[5], 0.9);
  EXPECT_LT(std::min(o.fv, o.fl), 0.02);
  EXPECT_LT(cryo_density(o.xv, in.t, in.p), cryo_density(o.xl, in.t, in.p));
  EXPECT_LT(n2_co2_cubic().split_gap(n2_co2(o.xl), n2_co2(o.xv), in.t, in.p / 1000.0, 0, 0), 1e-4);
  EXPECT_GT(cryo_tpd(in.z, o.xl, in.t, in.p), -1e-6);
}

}  // namespace
}  // namespace tvx::svctest
