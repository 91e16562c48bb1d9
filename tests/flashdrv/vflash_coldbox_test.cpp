// The default T,P flash (VFLASH type 1 on the sample) in a gas plant's cold
// box, 100 to 190 K and 0.1 to 30 MPa: nitrogen rejection, the
// demethaniser, a turbo-expander's outlet. Random states over the sample's
// sub-systems (nitrogen, carbon dioxide and methane with each other, methane
// with n-butane, carbon dioxide with propane, random pairs and triples, the
// six light components together, and with water), each answer judged by the
// test's own Peng-Robinson cubic with the sample's constants (kij 0, as the
// sample's method set), on the water-free part of its phases (free water is
// a phase of its own): a one-phase answer stable by tangent-plane trials
// from Wilson's K-values both ways, each nearly pure component and random
// compositions, minimised on both roots; a split at equal fugacities, no
// third phase below its tangent plane, the phase handed out as the vapour
// the less dense, each phase on its root of lower Gibbs energy, each
// phase's enthalpy the one VPROPS answers for it; a failure only where the
// test's own flash finds no stable split with a vapour (a split of two
// liquids, each denser than the cubic's critical density below its
// critical temperature, is no answer of the route's vapour and one
// hydrocarbon liquid: the flash fails there); and the enthalpy and entropy
// flashes (types 3 and 9) give the answer's temperature back.
// On the 5,000 states (about 50 s; 300 in the sanitizer build) no
// one-phase answer is unstable (64 were before trials from
// Wilson's K-values ran on cold one-phase answers, 13 before the answers
// of the rigorous route after the free-water flash's pass limit were
// tested, 7 before Wilson's vapour-like trial ran on the liquid root too,
// 3 before every near-pure trial ran on them) but one vapour at its dew
// point, whose liquid the test's own split gives 2.4e-7 of the feed, a
// fraction the services hand out as 0 (below 1e-6). Every enthalpy and
// entropy flash gives the answer's temperature back, none fails (60
// failed, most started 10 K away inside a region of two liquids, where
// the flashes fail, before the searches judged answered flashes only).
// No split holds a third phase below its tangent plane (6 did before a
// cold split's liquid got every near-pure trial, each trial in turn), and
// VPROPS answers every phase handed out (3 phases of those splits its own
// flash failed). No split hands out the denser phase as its vapour (120
// did), none holds a phase on its metastable root or off equal fugacities
// (4 did), none hands out a liquid as its vapour (113 did, which VPROPS
// refused: 198 of the 208 failures are splits of two liquids by the
// test's own flash, the other 10 states with no stable two-phase split,
// none a split with a vapour). The grid near nitrogen's critical point
// runs: every one of its 1,681 flashes answers, stable,
// balanced and at equal fugacities.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "flashdrv/vflash.hpp"
#include "flashdrv/vprops.hpp"
#include "tests/flash/svctest.hpp"
#include "tests/flash3/gbtest.hpp"
#include "tests/flashdrv/samplepr.hpp"

namespace tvx::svctest {
namespace {

class VflashColdBox : public SvcDb {};

// The sample's components by position.
constexpr std::size_t kC1 = 0, kC2 = 1, kC3 = 2, kNc4 = 3, kN2 = 4, kCo2 = 5, kWater = 6;


// The sample's molar masses (kg/kmol).
const RVec& molar_masses() {
  static const RVec mw = [] {
    RVec m;
    for (const BuildComponent& b : sample_components()) m.push_back(b.mw);
    return m;
  }();
  return mw;
}


// Mass density (kg/m3) of phase x at t (K), p (kPa) on the cubic's root of
// lower Gibbs energy.
REAL mass_density(const RVec& x, REAL t, REAL p) {
  const gbtest::Cubic::Phase f = sample_pr().eval(x, t, p, 0);
  REAL mw = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) mw += x[i] * molar_masses()[i];
  return mw * p / (f.z * eostest::kR * t);
}

// The Gibbs sum of x on its kind's root (1 vapour, 2 liquid) above that of
// its root of lower Gibbs energy: 0 where the kind's root is the stable one
// or the cubic has one root.
REAL metastable_excess(const RVec& x, REAL t, REAL p, int kind) {
  const gbtest::Cubic& eos = sample_pr();
  return eos.eval(x, t, p, kind).g - eos.eval(x, t, p, 0).g;
}

// The lowest tangent-plane distance from phase ph of feed z (both
// water-free): Wilson both ways, each component nearly pure, three random
// trials, each on both roots.
REAL cold_tpd(const RVec& z, const RVec& ph, REAL t, REAL p) {
  return sample_pr().lowest_tpd_roots(z, ph, t, p, 3, 5, 150);
}

// The services hand out a phase fraction below 1e-6 as 0 (the phase
// absent): near a dew or bubble point a one-phase answer stands where the
// phase of the test's own split would hold less than that.
constexpr REAL kHandedOutFloor = 1e-6;

// The share of the feed z that the test's own split gives the phase of
// lowest tangent-plane distance from phase ph (substitution from K = W / z,
// W that phase's amounts, each side on its root of lower Gibbs energy); 1
// where no split converges.
REAL missing_share(const RVec& z, const RVec& ph, REAL t, REAL p) {
  RVec w;
  sample_pr().lowest_tpd_roots(z, ph, t, p, 3, 5, 150, &w);
  RVec k(z.size(), 1.0);
  for (std::size_t i = 0; i < z.size(); ++i)
    if (z[i] > 0) k[i] = std::max(w[i], 1e-300) / z[i];
  const gbtest::Cubic::Split s = sample_pr().ss_split(z, k, t, p, true);
  return s.x.empty() ? 1.0 : s.v;
}

// What the test's own flash finds for the water-free feed z (gbtest's
// split_kind with three random trials): a stable split with a vapour (a
// phase that is no liquid by density: a molar volume above the cubic's
// critical volume, or a temperature above its one-fluid critical
// temperature), a stable split of two liquids, or neither.
using ColdSplit = gbtest::Cubic::SplitKind;
ColdSplit cold_split_kind(const RVec& z, REAL t, REAL p) { return sample_pr().split_kind(z, t, p, 3); }

// The sub-systems the scan draws from.
std::vector<std::vector<std::size_t>> sub_systems() {
  return {{kN2, kCo2, kC1}, {kC1, kCo2}, {kN2, kCo2}, {kC1, kNc4},
          {kCo2, kC3},      {},          {},          {kC1, kC2, kC3, kNc4, kN2, kCo2},
          {kC1, kC2, kC3, kNc4, kN2, kCo2, kWater}};
}

// A random feed of the sub-system `pick` (5 a random pair, 6 a random
// triple of the six light components): uneven shares (each a uniform draw
// cubed), water where present from 1e-4 to 0.5 of the feed (log-uniform).
template <class Gen>
RVec cold_feed(Gen& gen, std::size_t pick) {
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  std::vector<std::size_t> members = sub_systems()[pick];
  if (members.empty()) {
    std::vector<std::size_t> all = {kC1, kC2, kC3, kNc4, kN2, kCo2};
    std::shuffle(all.begin(), all.end(), gen);
    members.assign(all.begin(), all.begin() + (pick == 5 ? 2 : 3));
  }
  RVec z(fltest::kNc, 0.0);
  REAL sum = 0.0;
  for (std::size_t i : members) {
    if (i == kWater) continue;
    const REAL r = 0.02 + u(gen);
    z[i] = r * r * r;
    sum += z[i];
  }
  const bool wet = std::find(members.begin(), members.end(), kWater) != members.end();
  const REAL water = wet ? std::pow(10.0, -4.0 + 3.7 * u(gen)) : 0.0;
  for (REAL& v : z) v *= (1.0 - water) / sum;
  z[kWater] = water;
  return z;
}

struct ColdCount {
  int asked = 0, one = 0, two = 0, failed = 0;
  int unstable = 0, below_floor = 0, swapped = 0, metastable = 0, unequal = 0, third = 0,
      enthalpy = 0;
  int refused = 0, liquids = 0, trip_missed = 0, trip_failed = 0;
};

std::string feed_text(const RVec& z, REAL t, REAL p) {
  char b[200];
  std::snprintf(b, sizeof b, "z %.6f %.6f %.6f %.6f %.6f %.6f %.6f T %.4f P %.0f", z[0], z[1], z[2],
                z[3], z[4], z[5], z[6], t, p);
  return b;
}

TEST_F(VflashColdBox, EveryAnswerIsAStableLabelledEquilibrium) {
#ifdef TVX_SANITIZERS
  constexpr int kStates = 300;  // the sanitizer build thins the scan
  constexpr int kMaxFailed = 17;
#else
  constexpr int kStates = 5000;
  constexpr int kMaxFailed = 208;
#endif
  std::mt19937 gen(2026);
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  ColdCount c;
  int shown = 0;
  auto show = [&](const char* what, const RVec& z, REAL t, REAL p, REAL value) {
    if (shown++ < 40) std::printf("  %s %.4g: %s\n", what, value, feed_text(z, t, p).c_str());
  };
  for (int s = 0; s < kStates; ++s) {
    const std::size_t pick = static_cast<std::size_t>(s) % sub_systems().size();
    VfIn in;
    in.z = cold_feed(gen, pick);
    in.t = 100.0 + 90.0 * u(gen);
    in.p = 1e5 * std::pow(300.0, u(gen));
    const REAL t = in.t, pk = in.p / 1000.0;
    const RVec zd = dry_part(in.z);
    ++c.asked;
    const VfOut o = vflash(in);
    if (o.status != 0) {
      EXPECT_EQ(o.status, vfl::kFlash - 1);
      ++c.failed;
      const ColdSplit k = cold_split_kind(zd, t, pk);
      if (k == ColdSplit::kVapour) {
        ++c.refused;
        show("refused", in.z, t, in.p, 0);
      }
      if (k == ColdSplit::kTwoLiquids) ++c.liquids;
      continue;
    }
    const bool vap = o.fv > 0.0, liq = o.fl > 0.0;
    const RVec xv = vap ? dry_part(o.xv) : RVec{}, xl = liq ? dry_part(o.xl) : RVec{};
    if (vap && liq && !xv.empty() && !xl.empty()) {
      ++c.two;
      const REAL gap = sample_pr().split_gap(xl, xv, t, pk, 0, 0);
      if (gap > 1e-4) {
        ++c.unequal;
        show("unequal fugacities", in.z, t, in.p, gap);
      }
      // A split converged to the K-value tolerance leaves its phases'
      // potentials up to the promised gap apart (1e-4 in ln f): a third
      // phase counts where it lies below that.
      const REAL tpd = cold_tpd(zd, xl, t, pk);
      if (tpd < -1e-4) {
        ++c.third;
        show("third phase", in.z, t, in.p, tpd);
      }
      if (mass_density(xv, t, pk) > mass_density(xl, t, pk)) {
        ++c.swapped;
        show("swapped", in.z, t, in.p, o.fv);
      }
    } else {
      ++c.one;
      const RVec& ph = vap ? xv : xl;
      if (!ph.empty()) {
        const REAL tpd = cold_tpd(zd, ph, t, pk);
        if (tpd < -1e-6) {
          const REAL share = missing_share(zd, ph, t, pk);
          ++(share < kHandedOutFloor ? c.below_floor : c.unstable);
          show(share < kHandedOutFloor ? "a phase below the floor" : "unstable", in.z, t, in.p,
               share < kHandedOutFloor ? share : tpd);
        }
      }
    }
    // Each phase on its kind's root where that root is the stable one, and
    // its enthalpy the one VPROPS answers for it (water-free feeds).
    for (int kind : {1, 2}) {
      const RVec& x = kind == 1 ? xv : xl;
      if (x.empty()) continue;
      const REAL excess = metastable_excess(x, t, pk, kind);
      if (excess > 1e-7) {
        ++c.metastable;
        show(kind == 1 ? "vapour on a metastable root" : "liquid on a metastable root", in.z, t,
             in.p, excess);
      }
      if (in.z[kWater] > 0.0) continue;
      const VpOut v = vprops(kind == 1 ? o.xv : o.xl, kind, t, in.p);
      const REAL h = kind == 1 ? o.hv : o.hl;
      const REAL hp = v.v[vpr::kEnth - 1];
      // The fixture's set has no transport method: VPROPS answers the
      // other properties with the transport status.
      const bool answered = v.status == 0 || v.status == vpr::kTransport;
      if (!answered || std::fabs(hp - h) > 1e-6 * std::max(std::fabs(h), 1e6)) {
        ++c.enthalpy;
        show(!answered ? "VPROPS refuses" : "VPROPS enthalpy apart", in.z, t, in.p,
             !answered ? v.status : hp - h);
      }
    }
    // The enthalpy and entropy flashes at P, started 10 K away.
    for (int type : {3, 9}) {
      VfIn b = in;
      b.type = type;
      b.t = t + (s % 2 == 0 ? 10.0 : -10.0);
      b.h = o.h();
      b.s = o.s();
      const VfOut a = vflash(b);
      if (a.status != 0) {
        ++c.trip_failed;
        show(type == 3 ? "type 3 failed" : "type 9 failed", in.z, t, in.p, a.status);
      } else if (std::fabs(a.t - t) > 1e-3) {
        ++c.trip_missed;
        show(type == 3 ? "type 3 elsewhere" : "type 9 elsewhere", in.z, t, in.p, a.t);
      }
    }
  }
  std::printf("cold box: %d flashes, %d one-phase, %d two-phase, %d failed (%d with a stable split "
              "with a vapour of the test's flash, %d with a stable split of two liquids); %d "
              "unstable (%d more whose missing phase holds less than the handed-out floor), %d "
              "swapped, %d on a metastable root, %d unequal, %d with a third phase, %d "
              "enthalpies apart from VPROPS; types 3/9: %d elsewhere, %d failed\n",
              c.asked, c.one, c.two, c.failed, c.refused, c.liquids, c.unstable, c.below_floor,
              c.swapped, c.metastable, c.unequal, c.third, c.enthalpy, c.trip_missed,
              c.trip_failed);
  EXPECT_EQ(c.one + c.two + c.failed, c.asked);
  EXPECT_EQ(c.unstable, 0);
  EXPECT_LE(c.below_floor, 1);
  EXPECT_EQ(c.swapped, 0);
  EXPECT_EQ(c.metastable, 0);
  EXPECT_EQ(c.unequal, 0);
  EXPECT_EQ(c.third, 0);
  EXPECT_EQ(c.enthalpy, 0);
  EXPECT_LE(c.refused * 2000, c.asked);
  // 208 of the 5,000 fail (17 of the sanitizer build's 300): 198 where the
  // test's own flash finds two liquids, 10 where it finds no stable
  // two-phase split.
  EXPECT_LE(c.failed, kMaxFailed);
  EXPECT_EQ(c.trip_missed, 0);
  EXPECT_LE(c.trip_failed, 0);
}

// A state of the cold box and its default T,P flash.
struct ColdState {
  RVec z;
  REAL t, p;  // K, Pa
};
VfOut cold_flash(const ColdState& st) {
  VfIn in;
  in.z = st.z;
  in.t = st.t;
  in.p = st.p;
  return vflash(in);
}

// The enthalpy (type 3) or entropy (type 9) flash at st's pressure of the
// answer o's enthalpy and entropy, started dt from st's temperature.
VfOut search_back(const ColdState& st, const VfOut& o, int type, REAL dt) {
  VfIn b;
  b.z = st.z;
  b.p = st.p;
  b.type = type;
  b.t = st.t + dt;
  b.h = o.h();
  b.s = o.s();
  return vflash(b);
}

// Splits of a nitrogen-rich vapour beside a CO2-rich liquid that a route
// handed out with the denser phase as the vapour: each answers its less
// dense phase as the vapour, at equal fugacities, with each phase's
// enthalpy the one VPROPS answers for it as labelled. Nitrogen is above
// its critical temperature (126.2 K) in the first, below its vapour
// pressure in the second (2.51 MPa at 120 K, Span et al., J. Phys. Chem.
// Ref. Data 29 (2000) 1361).
TEST_F(VflashColdBox, SplitsHandOutTheLessDenseVapour) {
  struct State {
    REAL n2, co2, t, p;  // mole fractions, K, Pa
  };
  const State states[] = {
      {0.958773, 0.041227, 144.6029, 9907988.0},  // VF 0.0171 with a 1,405 kg/m3 "vapour"
      {0.98, 0.02, 120.0, 2.4e6},
  };
  for (const State& st : states) {
    SCOPED_TRACE(::testing::Message() << st.t << " K " << st.p << " Pa");
    VfIn in;
    in.z = {0.0, 0.0, 0.0, 0.0, st.n2, st.co2, 0.0};
    in.t = st.t;
    in.p = st.p;
    const VfOut o = vflash(in);
    ASSERT_EQ(o.status, 0);
    ASSERT_GT(o.fv, 0.5);  // mostly nitrogen-rich vapour
    ASSERT_GT(o.fl, 0.0);
    const REAL pk = st.p / 1000.0;
    EXPECT_GT(o.xv[kN2], o.xl[kN2]);
    EXPECT_LT(mass_density(o.xv, st.t, pk), mass_density(o.xl, st.t, pk));
    EXPECT_LT(sample_pr().split_gap(o.xl, o.xv, st.t, pk, 0, 0), 1e-4);
    expect_vprops_as_labelled(o, st.t, st.p);
  }
}

// Splits whose less dense phase is a liquid by density (a feed rich in
// carbon dioxide at 104 K and 11.1 MPa, once a "vapour" of Z 0.41 beside a
// liquid of Z 0.39, whose H VPROPS priced as a liquid only; nitrogen-rich
// phases compressed beside carbon-dioxide-rich liquids, which VPROPS
// refused as vapours):
// each answers the route's failure where the test's own flash finds a
// stable split of two liquids, or a split whose phases VPROPS answers as
// labelled with the flash's enthalpies.
TEST_F(VflashColdBox, TwoDenseLiquidsFailOrVpropsAnswersTheirLabels) {
  const ColdState states[] = {
      {{0.343558, 0.025844, 0.017436, 0.003743, 0.035606, 0.573814, 0}, 104.0, 11137135},
      {{0, 0, 0, 0, 0.790397, 0.209603, 0}, 116.4952, 20639287},
      {{0, 0, 0.014148, 0, 0.838249, 0.147602, 0}, 103.1844, 17138780},
      {{0, 0, 0, 0, 0.177908, 0.822092, 0}, 117.9890, 6379500},
  };
  for (const ColdState& st : states) {
    SCOPED_TRACE(::testing::Message() << st.t << " K " << st.p << " Pa");
    const VfOut o = cold_flash(st);
    if (o.status != 0) {
      EXPECT_EQ(o.status, vfl::kFlash - 1);
      EXPECT_EQ(cold_split_kind(st.z, st.t, st.p / 1000.0), ColdSplit::kTwoLiquids);
      continue;
    }
    expect_vprops_as_labelled(o, st.t, st.p);
  }
}

// The flash of state st answers phases that lie above their tangent plane
// by the test's trials (to `floor`), or the route's failure where the
// test's own flash finds no stable split with a vapour (two liquids, or no
// stable two-phase split).
void expect_stable_or_failed(const ColdState& st, REAL floor) {
  SCOPED_TRACE(::testing::Message() << st.t << " K " << st.p << " Pa");
  const VfOut o = cold_flash(st);
  const REAL pk = st.p / 1000.0;
  const RVec zd = dry_part(st.z);
  if (o.status != 0) {
    EXPECT_EQ(o.status, vfl::kFlash - 1);
    const ColdSplit k = cold_split_kind(zd, st.t, pk);
    EXPECT_NE(k, ColdSplit::kVapour);
    EXPECT_NE(k, ColdSplit::kNone);
    return;
  }
  for (int kind : {1, 2}) {
    if (!((kind == 1 ? o.fv : o.fl) > 0.0)) continue;
    EXPECT_GT(cold_tpd(zd, dry_part(kind == 1 ? o.xv : o.xl), st.t, pk), floor) << kind;
  }
}

// One-liquid answers with a phase of another kind far below their tangent
// plane (a carbon-dioxide-rich phase 1.04 below, nitrogen-rich vapours
// 0.46 and 0.14 below; a carbon-dioxide-rich phase
// 0.82 below liquid nitrogen and methane at 8.1 MPa): trials from Wilson's
// K-values find them where the answer's own K-values lead back to the
// answer. Each answers a phase stable by the test's cubic, or the route's
// failure where the test's own flash finds two liquids or no stable
// two-phase split.
TEST_F(VflashColdBox, OneLiquidAnswersFindThePhaseOfAnotherKind) {
  const ColdState states[] = {
      {{0.166043, 0, 0, 0, 0.594238, 0.239719, 0}, 104.2622, 1775606},
      {{0.020546, 0, 0, 0, 0.505105, 0.474349, 0}, 106.3074, 8668836},
      {{0.000688, 0.026182, 0.052392, 0.058884, 0.570614, 0.291240, 0}, 118.7551, 13319238},
      {{0.078507, 0, 0, 0, 0.579846, 0.341647, 0}, 101.6694, 8106414},
      // A nitrogen-rich liquid (N2 0.82) 0.07 below, which Wilson's
      // vapour-like trial reaches on the liquid root only (pure nitrogen
      // boils at 1.47 MPa at 110.5 K); the flash's answer after the states
      // above holds a vapour of 5e-7 of the feed. A methane-rich liquid
      // beside carbon dioxide, 0.019 below.
      {{0.185866, 0.028945, 0.102936, 0.072561, 0.355296, 0.254395, 0}, 110.5223, 1378144},
      {{0.411487, 0, 0, 0, 0, 0.588513, 0}, 101.3485, 274709},
      // Liquids of methane and carbon dioxide that part into a
      // methane-rich and a carbon-dioxide-rich liquid (0.0036 and 0.00046
      // below), which only the near-pure trial of the lesser component
      // reaches, a trial the screen left out.
      {{0.704379, 0, 0, 0, 0.003463, 0.292158, 0}, 104.5279, 254275},
      {{0.560093, 0, 0, 0, 0, 0.439907, 0}, 108.3858, 399807},
  };
  for (const ColdState& st : states) expect_stable_or_failed(st, -1e-6);
}

// One-phase answers with a liquid just below their tangent plane, close to
// it in composition, which a trial reaches short of the depth that counts
// a cold answer's trial (the stationary points a few 1e-6 below at
// nitrogen's critical point lie 1e-5 from the feed, these 0.04 to 0.07): a
// liquid of methane and carbon dioxide with a methane-richer one 7.2e-6
// below (108.8 K, 4.75 MPa); a nitrogen-propane liquid beside free water
// with a propane-richer one 4.8e-6 below (183.3 K, 29.3 MPa); a liquid of
// nitrogen, methane and butane beside free water with a nitrogen-richer one
// 1.4e-5 below (103.4 K, 3.21 MPa), where the trial stopped at its first
// point past the plane, 8e-6 below. Each answers a phase stable by the
// test's cubic, or the route's failure where the test's own flash finds
// two liquids or no stable two-phase split.
TEST_F(VflashColdBox, OnePhaseAnswersFindAShallowLiquidNearby) {
  const ColdState states[] = {
      {{0.5085621007237574, 0, 0, 0, 0, 0.49143789927624265, 0}, 108.77982041723406,
       4745970.7942817202},
      {{0.00074169680503022989, 0.00011480775891120409, 0.19056136676822522,
        4.0866547463332085e-05, 0.76154079782605033, 0.012573591404768178,
        0.034426872889551347},
       183.32461588881637, 29311195.483381756},
      {{0.18528058915985612, 0.046439113176924667, 0.0012884147873636514,
        0.068252405519069317, 0.33845137996680391, 0.0089683036109777219,
        0.35131979377900474},
       103.43193473076218, 3209579.493625788},
  };
  for (const ColdState& st : states) expect_stable_or_failed(st, -1e-6);
}

// Feeds of methane, nitrogen and carbon dioxide whose stable state holds
// three phases: a nitrogen-rich vapour, a carbon-dioxide-rich liquid and a
// methane-rich one. The route of one vapour and one hydrocarbon liquid
// answered a split with the third phase below its tie line (0.03 below at
// 111.8 K and 0.59 MPa, 1.07 at 105.0 K and 0.88 MPa, a carbon-dioxide-rich
// liquid; a methane-rich one at 113.8 K): it now fails, where the test's
// own flash finds no stable two-phase split, and any split it does answer
// has no phase below its tangent plane.
TEST_F(VflashColdBox, SplitsWithAThirdPhaseFail) {
  const ColdState states[] = {
      {{0.239375, 0, 0, 0, 0.150110, 0.610515, 0}, 111.7742, 589426},
      {{0.286460, 0, 0, 0, 0.057091, 0.656449, 0}, 113.8034, 574851},
      {{0.113103, 0, 0, 0, 0.802014, 0.084884, 0}, 105.0484, 883698},
      {{0.391989, 0, 0, 0, 0.228464, 0.379547, 0}, 140.1850, 2649637},
      // Carbon dioxide's trial finds the third phase only after nitrogen's
      // ended 1e-7 below its plane, on the split's own vapour.
      {{0.544277, 0, 0, 0, 0.207417, 0.248306, 0}, 101.5576, 237675},
      {{0.357774, 0, 0, 0, 0.435481, 0.206744, 0}, 135.3375, 2554805},
  };
  for (const ColdState& st : states) {
    EXPECT_EQ(cold_split_kind(st.z, st.t, st.p / 1000.0), ColdSplit::kNoTwoPhase) << st.t;
    expect_stable_or_failed(st, -1e-4);
  }
}

// Splits whose third phase lies just below the tie line, close to one of
// the split's own phases: a methane-rich liquid beside a methane-nitrogen
// vapour with a carbon-dioxide-richer liquid 3e-4 to 1.3e-3 below (111 to
// 113 K), and near nitrogen's critical point (126.2 K, 3.40 MPa) a
// nitrogen-rich liquid 0.004 in mole fraction from the nitrogen-rich
// vapour beside a carbon-dioxide liquid, 1.7e-3 below at 125.20 K falling
// to 1.7e-4 at 125.35 K. Farther below that critical point, near
// nitrogen's vapour pressure: a nitrogen liquid 0.007 from the nitrogen
// vapour beside a carbon-dioxide liquid (120.5 K, 2.58 MPa, 4.6e-3 below)
// and a liquid of 0.875 nitrogen beside a 0.977 nitrogen vapour and a
// mixed liquid (115.7 K, 1.74 MPa, 5.4e-4 below); above it, a dense
// nitrogen-methane phase beside a nitrogen-methane vapour and a
// carbon-dioxide liquid (132.1 K, 3.32 MPa, 1.0e-3 below). Each answers the
// route's failure where the test's own flash finds two liquids or no
// stable split with a vapour, or a split whose phases lie on their tangent
// plane and VPROPS answers as labelled.
TEST_F(VflashColdBox, SplitsBesideANearbyThirdPhaseFailOrAreStable) {
  const ColdState states[] = {
      {{0.51300871082243971, 0, 0, 0, 0.064128166698248057, 0.42286312247931235, 0},
       109.6266126609648, 167109.04537149137},
      {{0.43136211392519108, 0, 0, 0, 0.4359190895828669, 0.13271879649194207, 0},
       113.01563504374215, 290613.69590307522},
      {{0.37580517189631296, 0, 0, 0, 0.54474908338001049, 0.079445744723676645, 0},
       111.56821703923139, 230980.18957124409},
      {{0.40194360344225205, 0, 0, 0, 0.50099642859989191, 0.097059967957856014, 0},
       112.15667454679144, 421819.76270045736},
      {{0, 0, 0, 0, 0.480933, 0.519067, 0}, 125.20, 3215730},
      {{0, 0, 0, 0, 0.480933, 0.519067, 0}, 125.25, 3215730},
      {{0, 0, 0, 0, 0.480933, 0.519067, 0}, 125.30, 3215730},
      {{0, 0, 0, 0, 0.480933, 0.519067, 0}, 125.35, 3215730},
      {{0, 0, 0, 0, 0.70349870591384689, 0.29650129408615311, 0}, 120.4744221324693,
       2575889.8192192777},
      {{0.10257142391703401, 0.0041019621948529782, 0.031432249266364218, 0.21274839462394551,
        0.35573748659541427, 0.29340848340238901, 0},
       115.67727224364032, 1737800.7732008949},
      {{0.079702021038860899, 0, 0, 0, 0.18874336292984559, 0.73155461603129368, 0},
       132.14298362248149, 3324486.1379163382},
      {{0.02242250655827334, 0.1703100239752527, 0.014884553338499827, 0.240170837492907,
        0.2859430817121635, 0.26626899692290373, 0},
       103.76, 987826.54005932272},
      {{0.20732054166250821, 0.0023958817606590157, 0.026738394519133051, 0.30966786579036698,
        0.45355725509876466, 2.0019231772399388e-05, 0.00030004193679567778},
       117.99747398638483, 1799886.9247103808},
  };
  for (const ColdState& st : states) {
    expect_stable_or_failed(st, -1e-6);
    const VfOut o = cold_flash(st);
    if (o.status == 0) expect_vprops_as_labelled(o, st.t, st.p);
  }
}

// Free water beside a cold split leaves the hydrocarbon verdict as it is:
// a nitrogen vapour and a liquid of ethane, butane, nitrogen and carbon
// dioxide whose nitrogen-rich third phase lies far below their tie line
// fail dry, and fail with water too; an answer, if any, is a split whose
// phases VPROPS takes as labelled.
TEST_F(VflashColdBox, FreeWaterBesideAColdSplitKeepsItsVerdict) {
  const RVec dry = {0.020705412935348926, 0.15726784890316611, 0.013744708800994897,
                    0.22177878964581549,  0.26404584016821364, 0.2458783775507756, 0};
  ColdState wet{dry, 103.76, 987826.54005932272};
  wet.z[6] = 0.076579021995685434;
  const VfOut d = cold_flash({dry, 103.76, 987826.54005932272});
  const VfOut w = cold_flash(wet);
  EXPECT_EQ(w.status, d.status);
  if (w.status == 0) expect_vprops_as_labelled(w, wet.t, wet.p);
}

// A trace of water beside nitrogen and methane at 142.3 K and 5.77 MPa
// (1.07 % water, and the same dry feed with 1e-4 and 0.5 % water), where
// the dry feed splits into a nitrogen-rich vapour and a liquid of methane,
// propane, butane, nitrogen and carbon dioxide: each answers that split
// beside free water. The vapour is the less dense phase, the water-free
// parts meet at equal fugacities by the test's cubic with no phase below
// the liquid's tangent plane, and they are the dry feed's split; every
// component balances (water with the free water) and VPROPS answers each
// phase as labelled.
TEST_F(VflashColdBox, TraceOfWaterBesideTheDrySplit) {
  const RVec scanned = {0.13872964196657736, 0.00051164975579623428, 0.003316966338931443,
                        0.00421474274511728, 0.83600299848148263,   0.0065116080070686082,
                        0.010712392705026601};
  const REAL t = 142.26379900496659, p = 5771120.4421225507, pk = p / 1000.0;
  const RVec dry = dry_part(scanned);
  const VfOut d = cold_flash({dry, t, p});
  ASSERT_EQ(d.status, 0);
  ASSERT_GT(d.fv, 0.0);
  ASSERT_GT(d.fl, 0.0);
  const RVec dv = dry_part(d.xv), dl = dry_part(d.xl);
  for (const REAL water : {scanned[kWater], 1e-4, 0.005}) {
    SCOPED_TRACE(::testing::Message() << "water " << water);
    ColdState st{dry, t, p};
    for (REAL& v : st.z) v *= 1.0 - water;
    st.z[kWater] = water;
    const VfOut o = cold_flash(st);
    ASSERT_EQ(o.status, 0);
    ASSERT_GT(o.fv, 0.0);
    ASSERT_GT(o.fl, 0.0);
    EXPECT_GT(o.fw, 0.0);
    const RVec xv = dry_part(o.xv), xl = dry_part(o.xl);
    EXPECT_LE(sample_pr().split_gap(xl, xv, t, pk, 0, 0), 1e-4);
    EXPECT_GT(cold_tpd(dry, xl, t, pk), -1e-4);
    EXPECT_LT(mass_density(xv, t, pk), mass_density(xl, t, pk));
    for (std::size_t i = 0; i < st.z.size(); ++i) {
      EXPECT_NEAR(xv[i], dv[i], 1e-4) << i;
      EXPECT_NEAR(xl[i], dl[i], 1e-4) << i;
      // The service's records carry single precision (about 6e-8).
      EXPECT_NEAR(o.fv * o.xv[i] + o.fl * o.xl[i] + o.fw * o.xw[i], st.z[i], 1e-6) << i;
    }
    expect_vprops_as_labelled(o, t, p);
  }
}

// A vapour of methane, nitrogen and carbon dioxide just past its dew point
// (135.2 K, 311.15 kPa): the test's own split gives its carbon-dioxide-rich
// liquid 2.4e-7 of the feed (3.8e-5 below the vapour's tangent plane),
// which the services hand out as absent, a fraction below 1e-6; 0.1 %
// higher the flash hands out the liquid at the share of the test's split
// (5.7e-6), its phases at equal fugacities.
TEST_F(VflashColdBox, PhaseBelowTheHandedOutFloorAtADewPoint) {
  VfIn in;
  in.z = {0.7870230844702677, 0, 0, 0, 0.20885372103432381, 0.0041231944954085754, 0};
  in.t = 135.21530301915408;
  for (const REAL f : {1.0, 1.001}) {
    SCOPED_TRACE(f);
    in.p = 311154.13124491292 * f;
    const REAL pk = in.p / 1000.0;
    const RVec zd = dry_part(in.z);
    const REAL share = missing_share(zd, zd, in.t, pk);
    const VfOut o = vflash(in);
    ASSERT_EQ(o.status, 0);
    if (f == 1.0) {
      EXPECT_LT(cold_tpd(zd, zd, in.t, pk), -1e-5);
      EXPECT_LT(share, kHandedOutFloor);
      EXPECT_EQ(o.fv, 1.0);
    } else {
      EXPECT_GT(share, kHandedOutFloor);
      EXPECT_NEAR(o.fl, share, 0.05 * share);
      EXPECT_LT(sample_pr().split_gap(dry_part(o.xl), dry_part(o.xv), in.t, pk, 0, 0), 1e-4);
    }
  }
}

// States whose free-water passes circle a split without settling: the
// rigorous route that follows the pass limit answered one phase lying far
// below its tangent plane (nitrogen with carbon dioxide at 162.9 K and
// 17.9 MPa, 0.28 below; with methane at 185.5 K and 14.8 MPa, 0.009
// below; at 133.5 K and 15.2 MPa, 0.23 below). Where the test's own flash
// finds a stable split with a vapour (nitrogen above its one-fluid
// critical temperature) the flash answers a split, its phases stable by
// the test's cubic, at equal fugacities, the vapour the less dense; where
// it finds two liquids, the route's failure.
TEST_F(VflashColdBox, AnswersAfterThePassLimitAreStable) {
  const ColdState states[] = {
      {{0, 0, 0, 0, 0.808915, 0.191085, 0}, 162.8790, 17941409},
      {{0.223925, 0, 0, 0, 0.513431, 0.262644, 0}, 185.5314, 14751573},
      {{0.104583, 0, 0, 0, 0.555939, 0.339478, 0}, 133.5186, 15220942},
  };
  const gbtest::Cubic& eos = sample_pr();
  for (const ColdState& st : states) {
    SCOPED_TRACE(::testing::Message() << st.t << " K " << st.p << " Pa");
    const REAL pk = st.p / 1000.0;
    const ColdSplit kind = cold_split_kind(st.z, st.t, pk);
    const VfOut o = cold_flash(st);
    if (kind == ColdSplit::kTwoLiquids) {
      EXPECT_EQ(o.status, vfl::kFlash - 1);
      continue;
    }
    ASSERT_EQ(kind, ColdSplit::kVapour);
    ASSERT_EQ(o.status, 0);
    ASSERT_GT(o.fv, 0.0);
    ASSERT_GT(o.fl, 0.0);
    EXPECT_GT(cold_tpd(st.z, o.xv, st.t, pk), -1e-6);
    EXPECT_GT(cold_tpd(st.z, o.xl, st.t, pk), -1e-6);
    const gbtest::Cubic::Phase v = eos.eval(o.xv, st.t, pk, 0), l = eos.eval(o.xl, st.t, pk, 0);
    for (std::size_t i = 0; i < st.z.size(); ++i) {
      if (!(st.z[i] > 0.0)) continue;
      EXPECT_NEAR(std::log(o.xv[i]) + v.lnphi[i], std::log(o.xl[i]) + l.lnphi[i], 1e-5) << i;
    }
    EXPECT_LT(mass_density(o.xv, st.t, pk), mass_density(o.xl, st.t, pk));
  }
}

// Isobars through the cold-box states above, 100 to 190 K: between
// neighbouring status-0 answers the total enthalpy and entropy rise with T
// (their slopes at fixed P are the heat capacity and Cp/T). Along the
// 11.1 MPa isobar the enthalpy once fell from 6.346e7 at 104 K to 6.122e7
// at 107.5 K. A failure along an isobar is a state where the test's own
// flash finds no stable split with a vapour (the 10.393 MPa isobar of the
// 151.6 K state holds two liquids up to 163 K; its one-liquid answers
// there were unstable, and the enthalpy fell where a split followed one).
TEST_F(VflashColdBox, IsobarsRiseInEnthalpyAndEntropy) {
#ifdef TVX_SANITIZERS
  constexpr REAL kStep = 2.0;  // the sanitizer build thins the isobars
#else
  constexpr REAL kStep = 0.5;
#endif
  struct Isobar {
    RVec z;
    REAL p;  // Pa
  };
  const Isobar isobars[] = {
      {{0.343558, 0.025844, 0.017436, 0.003743, 0.035606, 0.573814, 0}, 11137135},
      {{0.052657, 0.000100, 0.010264, 0.039149, 0.078457, 0.819373, 0}, 22060740},
      {{0, 0, 0, 0, 0.958773, 0.041227, 0}, 9907988},
      {{0.166043, 0, 0, 0, 0.594238, 0.239719, 0}, 1775606},
      {{0, 0, 0, 0, 0.98, 0.02, 0}, 2.4e6},
      {{0.25166, 0, 0, 0, 0.46739, 0.28095, 0}, 10.393e6},
  };
  for (const Isobar& ib : isobars) {
    SCOPED_TRACE(::testing::Message() << ib.p << " Pa");
    int answered = 0;
    bool before = false;
    REAL h0 = 0.0, s0 = 0.0, t0 = 0.0;
    for (REAL t = 100.0; t <= 190.0; t += kStep) {
      const VfOut o = cold_flash({ib.z, t, ib.p});
      if (o.status != 0) {
        EXPECT_EQ(o.status, vfl::kFlash - 1) << t;
        EXPECT_NE(cold_split_kind(ib.z, t, ib.p / 1000.0), ColdSplit::kVapour) << t;
        before = false;
        continue;
      }
      ++answered;
      if (before) {
        EXPECT_GT(o.h(), h0) << t0 << " to " << t;
        EXPECT_GT(o.s(), s0) << t0 << " to " << t;
      }
      h0 = o.h();
      s0 = o.s();
      t0 = t;
      before = true;
    }
    EXPECT_GT(answered, static_cast<int>(20.0 / kStep));  // at least 20 K of each isobar answers
  }
}

// Phases near nitrogen's critical point (126.2 K, 3.40 MPa) whose cubic has
// a single root, beyond the density where the vapour's kind ends: the flash
// handed out their enthalpy and entropy on the extrapolated pseudo-root that
// serves the fugacities, where the fugacities hardly differ (the isotherm is
// flat) but the enthalpy does. At 128.135 K and 3.612 MPa the vapour's
// enthalpy stood 3.7e5 J/kmol (2.3 %) above VPROPS's for the same phase and
// fell as T rose from 127.9 to 128.9 K; the enthalpy and entropy flashes at
// the answer's H and S found 128.97 K. Each phase's enthalpy is VPROPS's,
// the total enthalpy and entropy rise with T through the state (their
// slopes at fixed P are the heat capacity and Cp/T), and types 3 and 9 give
// its temperature back. The last state's vapour (N2 0.989 at 130.25 K and
// 3.887 MPa, 360 kg/m3) is, flashed alone, one fluid its flash names a
// liquid: VPROPS refused it as a vapour (-63) though the split handed it
// out as one, less dense than its liquid and no liquid by density.
TEST_F(VflashColdBox, SingleRootPhasesNearNitrogensCriticalPoint) {
  const ColdState states[] = {
      {{0, 0, 0, 0, 0.795431, 0.204569, 0}, 128.1352, 3612030},
      {{0, 0, 0, 0, 0.998251, 0.001749, 0}, 127.5656, 3657764},
      {{0, 0, 0, 0, 0.480933, 0.519067, 0}, 125.4545, 3215730},
      {{0, 0.346455, 0, 0, 0.296902, 0.356644, 0}, 130.2507, 3886901},
  };
  for (const ColdState& st : states) {
    SCOPED_TRACE(::testing::Message() << st.t << " K " << st.p << " Pa");
    const VfOut o = cold_flash(st);
    ASSERT_EQ(o.status, 0);
    expect_vprops_as_labelled(o, st.t, st.p);
    for (int type : {3, 9})
      for (REAL dt : {10.0, -10.0}) {
        const VfOut a = search_back(st, o, type, dt);
        ASSERT_EQ(a.status, 0) << type << " from " << st.t + dt;
        EXPECT_NEAR(a.t, st.t, 1e-3) << type << " from " << st.t + dt;
      }
    // Within 1 K each way above nitrogen's critical temperature.
    if (st.t < eostest::kNitrogen.tc) continue;
    REAL h0 = 0.0, s0 = 0.0;
    bool before = false;
    for (int k = -10; k <= 10; ++k) {
      const REAL t = st.t + 0.1 * k;
      const VfOut a = cold_flash({st.z, t, st.p});
      if (a.status != 0) {
        EXPECT_EQ(a.status, vfl::kFlash - 1) << t;
        EXPECT_NE(cold_split_kind(st.z, t, st.p / 1000.0), ColdSplit::kVapour) << t;
        before = false;
        continue;
      }
      if (before) {
        EXPECT_GT(a.h(), h0) << t;
        EXPECT_GT(a.s(), s0) << t;
      }
      h0 = a.h();
      s0 = a.s();
      before = true;
    }
  }
}

// Carbon-dioxide-rich liquids of cold splits beside a nitrogen-rich vapour,
// each lying within 1e-3 of the tangent plane of a second liquid: flashed
// alone at the state, the liquid has no answer the two-phase route can hand
// out, and VPROPS refused it (-401), though the flash had handed it out.
// It answers the liquid on its own root: the compressibility of the test's
// own cubic's liquid root, and a heat capacity that is the slope of its
// enthalpy at fixed P (central difference over +-0.01 K).
TEST_F(VflashColdBox, PhasesWhoseOwnFlashFailsAnswerOnTheirOwnRoot) {
  const ColdState liquids[] = {
      {{0.009734, 0, 0, 0, 0.041481, 0.948785, 0}, 121.70456, 2604397},
      {{0.080427, 0, 0, 0, 0.062074, 0.857499, 0}, 132.14298, 3324486},
  };
  constexpr REAL kDt = 0.01;
  for (const ColdState& st : liquids) {
    SCOPED_TRACE(::testing::Message() << st.t << " K " << st.p << " Pa");
    const VpOut v = vprops(st.z, 2, st.t, st.p);
    ASSERT_TRUE(v.status == 0 || v.status == vpr::kTransport) << v.status;
    const REAL pk = st.p / 1000.0;
    const gbtest::Cubic::Phase own = sample_pr().eval(dry_part(st.z), st.t, pk, 2);
    EXPECT_NEAR(v.v[vpr::kZ - 1], own.z, 1e-3 * own.z);
    const VpOut up = vprops(st.z, 2, st.t + kDt, st.p), down = vprops(st.z, 2, st.t - kDt, st.p);
    const REAL slope = (up.v[vpr::kEnth - 1] - down.v[vpr::kEnth - 1]) / (2 * kDt);
    EXPECT_GT(v.v[vpr::kCp - 1], 0.0);
    EXPECT_NEAR(v.v[vpr::kCp - 1], slope, 1e-3 * slope);
  }
}

// Splits whose vapour stood on a metastable root: the nitrogen-rich phase's
// liquid root lies lower than its vapour root, and on the roots of lower
// Gibbs energy the two phases' fugacities are e^4 to e^8 apart (the test's
// own Peng-Robinson cubic). No vapour-liquid answer of one hydrocarbon
// liquid holds there: each answers the route's failure, or a split with
// each phase on its lower root at equal fugacities.
TEST_F(VflashColdBox, NoPhaseOnAMetastableRoot) {
  const ColdState states[] = {
      {{0, 0, 0, 0, 0.527342, 0.472658, 0}, 110.0264, 1768594},
      {{0, 0, 0.120133, 0, 0.879867, 0, 0}, 119.6175, 2517197},
      {{0, 0, 0, 0, 0.682494, 0.317506, 0}, 112.5013, 1719304},
      {{0, 0, 0, 0.520835, 0.479165, 0, 0}, 118.1557, 2439988},
  };
  for (const ColdState& st : states) {
    SCOPED_TRACE(::testing::Message() << st.t << " K " << st.p << " Pa");
    const VfOut o = cold_flash(st);
    if (o.status != 0) {
      EXPECT_EQ(o.status, vfl::kFlash - 1);
      continue;
    }
    const REAL pk = st.p / 1000.0;
    for (int kind : {1, 2}) {
      if (!((kind == 1 ? o.fv : o.fl) > 0.0)) continue;
      EXPECT_LE(metastable_excess(dry_part(kind == 1 ? o.xv : o.xl), st.t, pk, kind), 1e-7) << kind;
    }
    if (o.fv > 0.0 && o.fl > 0.0) {
      EXPECT_LE(sample_pr().split_gap(dry_part(o.xl), dry_part(o.xv), st.t, pk, 0, 0), 1e-4);
    }
  }
}

// Nitrogen with 0.1 % each of propane and water beside nitrogen's critical
// point, where the free water takes the feed's whole water: every phase
// handed out holds no negative amount (the free water's fraction may exceed
// the feed's water by a rounding; the dissolved water is then none, not
// -9.3e-13, which the entropy of the vapour record refused), the components
// balance and the hydrocarbon phase is stable by the test's cubic.
TEST_F(VflashColdBox, FreeWaterTakingTheWholeWaterLeavesNoNegativeAmount) {
  struct State {
    REAL t, p;  // K, Pa
  };
  const State states[] = {{126.0738, 3370816.0}, {126.1054, 3372515.0}, {126.1369, 3375913.0}};
  for (const State& st : states) {
    SCOPED_TRACE(::testing::Message() << st.t << " K " << st.p << " Pa");
    VfIn in;
    in.z = {0.0, 0.0, 0.001, 0.0, 0.998, 0.0, 0.001};
    in.t = st.t;
    in.p = st.p;
    const VfOut o = vflash(in);
    ASSERT_EQ(o.status, 0);
    for (std::size_t i = 0; i < in.z.size(); ++i) {
      EXPECT_GE(o.xv[i], 0.0) << i;
      EXPECT_GE(o.xl[i], 0.0) << i;
      EXPECT_GE(o.xw[i], 0.0) << i;
      // The service's records carry single precision (about 6e-8).
      EXPECT_NEAR(o.fv * o.xv[i] + o.fl * o.xl[i] + o.fw * o.xw[i], in.z[i], 1e-6) << i;
    }
    const REAL pk = st.p / 1000.0;
    const RVec zd = dry_part(in.z);
    for (const RVec* ph : {&o.xv, &o.xl}) {
      if ((ph == &o.xv ? o.fv : o.fl) <= 0.0) continue;
      EXPECT_GT(cold_tpd(zd, dry_part(*ph), st.t, pk), -1e-6);
    }
  }
}

// Nitrogen with traces of propane and water on a grid of 41 x 41 states
// within 0.5 % of nitrogen's critical temperature (126.2 K) and 1 % of its
// critical pressure (3.398 MPa; Poling, Prausnitz and O'Connell, App. A):
// every flash answers, as pure nitrogen, nitrogen with water and methane or
// propane with water do there, and every answer is sound by the test's
// cubic. Near the pressure where nitrogen alone would boil, the feed's
// nitrogen splits into two nearly alike phases, yet a propane-rich liquid
// (about 61 % propane by the test's cubic) lies below their tangent plane:
// the stable answer is then nitrogen's vapour beside that small liquid
// (about 0.12 % of the feed), which no trial from the feed itself reaches
// (the feed's own potentials leave it above the feed's plane). Each answer
// closes the balance, its free water is pure water, its hydrocarbon phases
// meet at equal fugacities with no phase below their tangent plane, and
// the vapour of each split is its less dense phase.
TEST_F(VflashColdBox, NearNitrogensCriticalPointEveryFlashAnswers) {
#ifdef TVX_SANITIZERS
  constexpr int kSide = 9;  // the sanitizer build thins the grid
#else
  constexpr int kSide = 41;
#endif
  const RVec z = {0.0, 0.0, 0.001, 0.0, 0.998, 0.0, 0.001};
  const RVec zd = dry_part(z);
  // The water-free feed is a binary: the trials from Wilson's K-values both
  // ways and from each component nearly pure span its composition line, on
  // both roots; random trials add nothing.
  auto tpd = [&](const RVec& ph, REAL t, REAL pk) {
    return sample_pr().lowest_tpd_roots(zd, ph, t, pk, 0, 5, 150);
  };
  int failed = 0, two = 0, unsound = 0, swapped = 0;
  auto show = [&](const char* what, REAL t, REAL p, REAL value) {
    if (++unsound <= 5) std::printf("  %s %.4g at T %.4f P %.0f\n", what, value, t, p);
  };
  for (int i = 0; i < kSide; ++i)
    for (int j = 0; j < kSide; ++j) {
      VfIn in;
      in.z = z;
      in.t = 126.2 * (0.995 + 0.01 * i / (kSide - 1));
      in.p = 3.398e6 * (0.99 + 0.02 * j / (kSide - 1));
      const VfOut o = vflash(in);
      if (o.status != 0) {
        if (++failed <= 5) std::printf("  failed %d at T %.4f P %.0f\n", o.status, in.t, in.p);
        continue;
      }
      const REAL t = in.t, pk = in.p / 1000.0;
      // The service's records carry single precision (about 6e-8).
      REAL worst = 0.0;
      for (std::size_t c = 0; c < z.size(); ++c)
        worst = std::max(worst, std::fabs(o.fv * o.xv[c] + o.fl * o.xl[c] + o.fw * o.xw[c] - z[c]));
      if (worst > 1e-6) show("balance off by", t, in.p, worst);
      if (o.fw > 0.0 && std::fabs(o.xw[kWater] - 1.0) > 1e-6) show("free water", t, in.p, o.xw[kWater]);
      const bool vap = o.fv > 0.0, liq = o.fl > 0.0;
      const RVec xv = vap ? dry_part(o.xv) : RVec{}, xl = liq ? dry_part(o.xl) : RVec{};
      if (!xv.empty() && !xl.empty()) {
        ++two;
        // A split converged to the K-value tolerance leaves its phases'
        // potentials up to 1e-4 apart in ln f (as in the scan above).
        const REAL gap = sample_pr().split_gap(xl, xv, t, pk, 0, 0);
        if (gap > 1e-4) show("unequal fugacities", t, in.p, gap);
        const REAL below = tpd(xl, t, pk);
        if (below < -1e-4) show("phase below the tangent plane", t, in.p, below);
        if (mass_density(xv, t, pk) > mass_density(xl, t, pk)) ++swapped;
      } else {
        const RVec& ph = vap ? xv : xl;
        const REAL below = ph.empty() ? 0.0 : tpd(ph, t, pk);
        if (below < -1e-6) show("unstable", t, in.p, below);
      }
    }
  std::printf("near nitrogen's critical point: %d flashes, %d failed, %d two-phase, %d unsound, "
              "%d with the denser phase as the vapour\n",
              kSide * kSide, failed, two, unsound, swapped);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(unsound, 0);
  EXPECT_EQ(swapped, 0);
}

// Enthalpy and entropy flashes (types 3 and 9) from 10 K away whose
// search met temperatures where the T,P flash fails (a region of two
// liquids: the route does not hand them out): from a start inside it, or
// by a first step into it, or with the answer a kelvin above its edge.
// Each gives the T,P answer's temperature back.
TEST_F(VflashColdBox, EnthalpyAndEntropySearchesStepPastFailedFlashes) {
  struct Trip {
    ColdState st;
    REAL start;  // K
  };
  const Trip trips[] = {
      // N2/CO2: the flash fails from 60 to 129 K, the start at 122.4 K.
      {{{0, 0, 0, 0, 0.708729, 0.291271, 0}, 132.4443, 7773602}, 122.4443},
      // A liquid of methane and carbon dioxide; the flash fails below 101.4 K.
      {{{0.272292, 0, 0, 0, 0, 0.727708, 0}, 102.4389, 23041808}, 92.4389},
      // The start answers; the search's first step, 30 K, falls into two liquids.
      {{{0, 0, 0, 0, 0.934847, 0.065153, 0}, 141.5136, 9987786}, 151.5136},
      // The answer 1 K above the region where the flash fails (126.2 K).
      {{{0.000096, 0, 0.452385, 0, 0.547519, 0, 0}, 127.2224, 3727922}, 137.2224},
      {{{0.294411, 0, 0, 0, 0.096556, 0.609033, 0}, 137.8864, 2760133}, 147.8864},
  };
  for (const Trip& tr : trips) {
    SCOPED_TRACE(::testing::Message() << tr.st.t << " K " << tr.st.p << " Pa");
    const VfOut o = cold_flash(tr.st);
    ASSERT_EQ(o.status, 0);
    for (int type : {3, 9}) {
      VfIn b;
      b.z = tr.st.z;
      b.p = tr.st.p;
      b.type = type;
      b.t = tr.start;
      b.h = o.h();
      b.s = o.s();
      const VfOut a = vflash(b);
      EXPECT_EQ(a.status, 0) << type;
      EXPECT_NEAR(a.t, tr.st.t, 1e-3) << type;
    }
  }
}

// Enthalpy and entropy flashes (types 3 and 9) whose searches reach their
// answer by steps at a fixed vapour fraction: the fixed-fraction solver
// ends on its temperature step while its phases' K-values still lag, and
// a split it leaves is not the equilibrium at its temperature (on these
// states its enthalpy lay 2.3e-3 K's worth from the T,P flash's). The
// answer is a root of the T,P flash's own enthalpy or entropy: the T,P
// flash at the answered temperature gives the value asked within 1e-3 K's
// worth of its slope (a central difference of T,P flashes 0.05 K either
// side), and the answer is the state's temperature within 1e-3 K (both
// rise with the temperature at fixed pressure: the state is the only root).
TEST_F(VflashColdBox, EnthalpyAndEntropyAnswersAreRootsOfTheTpFlash) {
  // Methane, nitrogen and carbon dioxide splitting about half to vapour.
  const ColdState states[] = {
      {{0.42259862784484309, 0, 0, 0, 0.53745473466965665, 0.039946637485500203, 0},
       100.8254793036284, 234988.87503498836},
      {{0.37993481193320472, 0, 0, 0, 0.5935274381982244, 0.026537749868570736, 0},
       102.63585470261619, 208750.51484408983},
  };
  constexpr REAL kMeetK = 1e-3, kSide = 0.05;  // K
  for (const ColdState& st : states) {
    const VfOut o = cold_flash(st);
    ASSERT_EQ(o.status, 0);
    ASSERT_TRUE(o.fv > 0.0 && o.fl > 0.0);
    for (int type : {3, 9}) {
      const bool enthalpy = type == 3;
      auto value = [&](const VfOut& r) { return enthalpy ? r.h() : r.s(); };
      for (REAL dt : {10.0, -10.0}) {
        SCOPED_TRACE(::testing::Message() << st.t << " K " << st.p << " Pa, type " << type
                                          << " from " << st.t + dt);
        const VfOut a = search_back(st, o, type, dt);
        ASSERT_EQ(a.status, 0);
        EXPECT_NEAR(a.t, st.t, kMeetK);
        const VfOut at = cold_flash({st.z, a.t, st.p});
        const VfOut lo = cold_flash({st.z, a.t - kSide, st.p});
        const VfOut hi = cold_flash({st.z, a.t + kSide, st.p});
        ASSERT_TRUE(at.status == 0 && lo.status == 0 && hi.status == 0);
        const REAL slope = (value(hi) - value(lo)) / (2 * kSide);
        ASSERT_GT(slope, 0.0);
        EXPECT_LE(std::fabs(value(at) - value(o)), kMeetK * slope)
            << "answered T " << a.t;
      }
    }
  }
}

// An enthalpy or entropy that no answered temperature has: the N2/CO2 feed
// above at 7.77 MPa fails from 60 K to 129 K (two liquids) and answers
// above, with H and S above the given values. The searches answer the
// route's failure, from a start on either side and inside, never a
// temperature whose flash failed or one at the region's edge.
TEST_F(VflashColdBox, EnthalpyAcrossTheFailedRegionFails) {
  const RVec z = {0, 0, 0, 0, 0.708729, 0.291271, 0};
  const REAL p = 7773602, h = 15.5e6, s = -67000;  // J/kmol, J/(kmol K)
  for (REAL t : {60.0, 90.0, 129.0}) EXPECT_EQ(cold_flash({z, t, p}).status, vfl::kFlash - 1) << t;
  const VfOut edge = cold_flash({z, 129.5, p});
  ASSERT_EQ(edge.status, 0);
  EXPECT_GT(edge.h(), h);
  EXPECT_GT(edge.s(), s);
  for (int type : {3, 9})
    for (REAL start : {110.0, 124.0, 140.0}) {
      VfIn b;
      b.z = z;
      b.p = p;
      b.type = type;
      b.t = start;
      b.h = h;
      b.s = s;
      EXPECT_EQ(vflash(b).status, vfl::kFlash - 1) << type << " from " << start;
    }
}

}  // namespace
}  // namespace tvx::svctest

