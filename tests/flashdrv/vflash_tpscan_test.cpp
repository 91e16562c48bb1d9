// T,P flashes (VFLASH type 1) over mixtures of the sample's seven
// components (methane, ethane, propane, n-butane, nitrogen, carbon dioxide,
// water) from 150 K to 460 K and 0.5 to 22 MPa, near-critical and
// water-bearing states among them: every status-0 answer closes its
// balance, and the failed-flash status stays rare (bounded, not printed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "flashdrv/vflash.hpp"
#include "phaseeq/kcalc.hpp"
#include "runtime/gblock.hpp"
#include "tests/flash/svctest.hpp"
#include "tests/flash3/gbtest.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::svctest {
namespace {

#ifdef TVX_SANITIZERS
constexpr int kTpFeeds = 12;  // the sanitizer build thins the scans
constexpr int kSide = 6;
#else
constexpr int kTpFeeds = 60;
constexpr int kSide = 12;
#endif
constexpr int kTpTemps = 8, kTpPress = 8;

class VflashTpScan : public SvcDb {};

// The test's own Peng-Robinson cubic of the sample's hydrocarbons,
// nitrogen and carbon dioxide (kij 0, as the sample's set; critical
// constants of Poling, Prausnitz and O'Connell, App. A), and the
// water-free part of a composition: the free water is its own phase.
const gbtest::Cubic& sample_cubic() {
  static const gbtest::Cubic eos{{eostest::kMethane, eostest::kEthane, eostest::kPropane,
                                  eostest::kButane, eostest::kNitrogen, eostest::kCo2},
                                 false, 0.0, {}};
  return eos;
}
RVec water_free(const RVec& x) {
  RVec h(x.begin(), x.begin() + (fltest::kWater - 1));
  REAL s = 0;
  for (REAL v : h) s += v;
  for (REAL& v : h) v /= s;
  return h;
}
// Lowest tangent-plane distance of the water-free part of z from the
// water-free phase ph, over Wilson, near-pure and 20 random trials.
REAL hc_tpd(const RVec& z, const RVec& ph, REAL t, REAL p_pa) {
  return sample_cubic().lowest_tpd(water_free(z), water_free(ph), t, p_pa / 1000.0, 20, 1, 300);
}

// The composition of the sample's FEED stream.
RVec sample_feed() {
  RVec z;
  for (const BuildStream& s : sample_gas_plant(std::string(TVX_DATA_DIR) + "/tarvx.sp").streams)
    if (s.id == "FEED") z = s.z;
  return z;
}

// One scanned flash, counted: a failure must be the failed-flash status; a
// status-0 answer closes its balance. True for status 0.
struct ScanCount {
  int calls = 0, failed = 0;
  // Failures where the test's own flash finds two liquids, or an unstable
  // feed with no stable two-phase split.
  int liquids = 0, three = 0;
  bool run(const VfIn& in, VfOut& o) {
    o = vflash(in);
    ++calls;
    if (o.status != 0) {
      EXPECT_EQ(o.status, vfl::kFlash - 1) << in.t << " " << in.p;
      ++failed;
      // A split of two liquids is no answer of the route's vapour and one
      // hydrocarbon liquid, nor is any split where none of two phases is
      // stable: the flash fails there by its rules.
      const gbtest::Cubic::SplitKind k =
          sample_cubic().split_kind(water_free(in.z), in.t, in.p / 1000.0, 3);
      if (k == gbtest::Cubic::SplitKind::kTwoLiquids) ++liquids;
      if (k == gbtest::Cubic::SplitKind::kNoTwoPhase) ++three;
      return false;
    }
    EXPECT_NEAR(o.fv + o.fl + o.fw, 1.0, 1e-6) << in.t << " " << in.p;
    return true;
  }
};

TEST_F(VflashTpScan, FailuresStayRare) {
  std::mt19937 gen(87);
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  ScanCount n;
  for (int f = 0; f < kTpFeeds; ++f) {
    // Uneven mixtures: each component's share cubed, so one or two lead;
    // water from none through traces to a fifth of the feed.
    RVec z = uneven_shares(gen);
    put_water(z, f % 3 == 0 ? 0.0 : (f % 3 == 1 ? 1e-4 : 0.2 * u(gen)));
    for (int i = 0; i < kTpTemps; ++i)
      for (int j = 0; j < kTpPress; ++j) {
        VfIn in;
        in.z = z;
        in.t = 150.0 + 310.0 * (i + u(gen)) / kTpTemps;
        in.p = 5.0e5 * std::pow(44.0, (j + u(gen)) / kTpPress);
        VfOut o;
        n.run(in, o);
      }
  }
  EXPECT_EQ(n.calls, kTpFeeds * kTpTemps * kTpPress);
  EXPECT_LE(n.failed, n.calls / 200) << n.failed << " of " << n.calls;
  std::printf("type-1 scan: %d calls, %d failed\n", n.calls, n.failed);
}

// The sample's FEED at 280 K from 10.6 to 11.6 MPa, up to where its two
// hydrocarbon phases merge near a critical point: the flash answered 0.83
// vapour at 11.0 MPa and one phase at 11.1 MPa, a phase the tangent-plane
// test of the test's cubic finds unstable up to about 11.17 MPa (TPD
// -1.4e-4 at 11.1 MPa). Every one-phase answer is now stable; where the
// successive-substitution routes cycle next to the critical point the flash
// fails instead (a few pressures, bounded).
TEST_F(VflashTpScan, OnePhaseNearTheFeedsCriticalPointIsStable) {
  const RVec z = sample_feed();
  ASSERT_EQ(z.size(), static_cast<std::size_t>(fltest::kNc));
  const REAL t = 280.0;
  ScanCount n;
  int one = 0;
  for (int j = 0; j <= 20; ++j) {
    VfIn in;
    in.z = z;
    in.t = t;
    in.p = 10.6e6 + 0.05e6 * j;
    SCOPED_TRACE(in.p);
    VfOut o;
    if (!n.run(in, o)) continue;
    if (o.fv > 0 && o.fl > 0) continue;
    ++one;
    EXPECT_GT(hc_tpd(z, o.fv > 0 ? o.xv : o.xl, t, in.p), -1e-7);
  }
  EXPECT_EQ(n.calls, 21);
  EXPECT_GE(one, 8);  // 11.2 MPa and above
  EXPECT_LE(n.failed, 4);
  std::printf("FEED at 280 K: %d flashes, %d one-phase, %d failed\n", n.calls, one, n.failed);
}

// The sample's FEED at 280 K beside free water, below (10.062 to 10.085
// MPa) and just under (11.0631 to 11.1 MPa) the pressure where its two
// hydrocarbon phases merge (about 11.17 MPa by the test's cubic). Every
// status-0 answer is judged by the test's own cubic with the water left
// out: a one-phase answer must be stable by the tangent-plane test; a
// two-phase answer's hydrocarbon split, the vapour's share of the
// water-free moles of the two phases, must be the water-free feed's split
// by the test's flash. The water dissolved in the hydrocarbon phases (about
// 3e-4 of the liquid and 1e-4 of the vapour here) moves that split: the
// flash of the same feed without its water gives the test's split within
// 1e-5 (asserted below), with its water 3.1e-3 lower; kDissolvedShare, 0.01,
// allows three times that and still catches a split on a wrong root or a
// trivial one (the test's split is 0.79, one phase 0 or 1). Each failure is
// named with the water-free feed's lowest tangent-plane distance and the
// test's split there: a negative distance means the feed splits, so each
// failure is a refusal of a state that has an answer.
TEST_F(VflashTpScan, OnePhaseBesideFreeWaterIsStable) {
  constexpr REAL kDissolvedShare = 0.01;
  const RVec z = sample_feed();
  ASSERT_EQ(z.size(), static_cast<std::size_t>(fltest::kNc));
  const REAL t = 280.0;
  const REAL pressures[] = {10.062e6, 10.066e6, 10.070e6, 10.075e6, 10.080e6,
                            10.085e6, 11.0631e6, 11.07e6, 11.1e6};
  const gbtest::Cubic& eos = sample_cubic();
  const RVec zhc = water_free(z);
  constexpr std::size_t iw = fltest::kWater - 1;
  ScanCount n;
  int one = 0, two = 0, unstable = 0;
  for (const REAL p : pressures) {
    VfIn in;
    in.z = z;
    in.t = t;
    in.p = p;
    SCOPED_TRACE(p);
    const REAL pk = p / 1000.0;
    const gbtest::Cubic::Split split = eos.ss_split(zhc, eos.wilson(t, pk), t, pk);
    VfOut o;
    if (!n.run(in, o)) {
      // Today 11.0631, 11.07 and 11.1 MPa, where the water-free feed's
      // distance is about -2.5e-4, -2.3e-4 and -1.4e-4 and the test's flash
      // splits it at 0.92 to 0.94 vapour: refusals of states with an answer.
      const REAL feed_tpd = hc_tpd(z, z, t, p);
      std::printf("  failed at %.4f MPa: the water-free feed's TPD %.2e, the test's split %.4f\n",
                  p / 1e6, feed_tpd, split.v);
      EXPECT_LT(feed_tpd, -1e-7) << "a failure where the feed is stable";
      continue;
    }
    if (!(o.fv > 0 && o.fl > 0)) {
      ++one;
      const REAL tpd = hc_tpd(z, o.fv > 0 ? o.xv : o.xl, t, p);
      if (tpd < -1e-7) ++unstable;
      continue;
    }
    ++two;
    ASSERT_TRUE(std::isfinite(split.g)) << "the test's flash finds no split";
    const REAL hv = o.fv * (1 - o.xv[iw]), hl = o.fl * (1 - o.xl[iw]);
    EXPECT_NEAR(hv / (hv + hl), split.v, kDissolvedShare);
    // Without its water the same feed splits as the test's flash has it.
    VfIn dry = in;
    for (REAL& v : dry.z) v /= 1 - z[iw];
    dry.z[iw] = 0;
    const VfOut od = vflash(dry);
    ASSERT_EQ(od.status, 0);
    EXPECT_NEAR(od.fv, split.v, 1e-5);
  }
  std::printf(
      "FEED at 280 K beside free water: %d flashes, %d one-phase, %d two-phase, %d unstable, "
      "%d failed\n",
      n.calls, one, two, unstable, n.failed);
  EXPECT_EQ(unstable, 0);
  EXPECT_EQ(n.calls, 9);
  EXPECT_EQ(one + two + n.failed, 9);
  // The three states above 11.06 MPa fail today (each printed with its
  // distance); they are to become answers once the flash finds their split.
  EXPECT_LE(n.failed, 3);
}

// A random state of the sample whose free-water flash alternates its one
// hydrocarbon phase between the liquid and vapour labels (399.7 K,
// 10.6 MPa, 33 % water): the liquid on every pass of the pass limit's
// parity, the vapour or a split between, the K-values never settling. The
// flash ends those passes once the rhythm has held for 32 of them (the
// whole call within 150 K-value evaluations; it took 210 with the 200
// passes run out), and the route after the pass limit answers the
// hydrocarbon all liquid beside free water, stable by the test's tangent
// plane, every component balanced (the fractions are single precision).
TEST_F(VflashTpScan, AlternatingDenseFluidBesideWaterAnswers) {
  const RVec z = {0.07443814149315747, 0.0288732218016162,  0.2058551434998022,
                  0.19635043990576417, 0.1577579858242339,  0.011166459482300826,
                  0.32555860799312514};
  const REAL t = 399.66004772807094, p = 10597739.646376237;
  const INTEGER k0 = g_calls.calls(kStatKcalc);
  VfIn in;
  in.z = z;
  in.t = t;
  in.p = p;
  const VfOut o = vflash(in);
  EXPECT_LE(g_calls.calls(kStatKcalc) - k0, 150);
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.fv, 0.0);
  EXPECT_GT(o.fl, 0.0);
  EXPECT_GT(o.fw, 0.0);
  EXPECT_GT(hc_tpd(z, o.xl, t, p), -1e-7);
  for (std::size_t i = 0; i < z.size(); ++i)
    EXPECT_NEAR(o.fl * o.xl[i] + o.fw * o.xw[i], z[i], 1e-6) << i;
}

// The states where the flashes used to fail: nitrogen-rich mixtures near
// nitrogen's critical point (126.2 K, 3.40 MPa) and the 20 %-water feed of
// seven components where its one hydrocarbon phase turns from vapour to
// liquid (350 K near 12.68 MPa, 450 K near 21.6 MPa), beside free water.
TEST_F(VflashTpScan, NearCriticalAndLabelFlipStates) {
  struct Region {
    RVec z;
    REAL t0, t1, p0, p1;
    bool label_flip;  // one hydrocarbon phase beside free water, checked stable
  };
  const Region regions[] = {
      {{0.02, 0.0, 0.0, 0.0, 0.97, 0.01, 0.0}, 124.0, 129.0, 3.3e6, 3.7e6, false},
      {{0.05, 0.0, 0.0, 0.0, 0.94, 0.01, 0.0}, 124.0, 129.0, 3.3e6, 3.7e6, false},
      {{0.01, 0.0, 0.0, 0.0, 0.98, 0.0, 0.01}, 124.0, 129.0, 3.3e6, 3.7e6, false},
      {{0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2}, 348.0, 352.0, 12.4e6, 13.0e6, true},
      {{0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2}, 448.0, 452.0, 21.3e6, 21.9e6, true},
      {{0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2}, 357.0, 450.0, 7.0e6, 22.0e6, true},
  };
  ScanCount n;
  for (const Region& r : regions)
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j) {
        VfIn in;
        in.z = r.z;
        in.t = r.t0 + (r.t1 - r.t0) * i / (kSide - 1);
        in.p = r.p0 + (r.p1 - r.p0) * j / (kSide - 1);
        VfOut o;
        if (!n.run(in, o)) continue;
        // One hydrocarbon phase beside free water: stable.
        if (r.label_flip && !(o.fv > 0 && o.fl > 0)) {
          EXPECT_GT(o.fw, 0.0) << in.t << " " << in.p;
          EXPECT_GT(hc_tpd(r.z, o.fv > 0 ? o.xv : o.xl, in.t, in.p), -1e-7) << in.t << " " << in.p;
        }
      }
  EXPECT_EQ(n.calls, 6 * kSide * kSide);
  EXPECT_LE(n.failed - n.liquids - n.three, n.calls / 100) << n.failed << " of " << n.calls;
  std::printf("near-critical scan: %d calls, %d failed (by the test's flash %d splits of two "
              "liquids, %d with no stable two-phase split)\n",
              n.calls, n.failed, n.liquids, n.three);
}

}  // namespace
}  // namespace tvx::svctest
