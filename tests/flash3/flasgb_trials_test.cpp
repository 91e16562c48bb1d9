// The stability test's verdict through the isothermal dispatch with the
// Gibbs-energy flash selected: gas, liquid and water-bearing feeds with
// interaction coefficients per pair, each judged by the test's own
// tangent-plane minimiser on the test's own cubic (trials from Wilson K,
// each near-pure component and seeded random compositions, each minimised
// on the lower-Gibbs root and on the liquid root). A single-phase answer
// must be stable; a split must have equal fugacities, a closed balance, a
// Gibbs energy below the feed's and no negative distance; where three
// phases coexist the two-phase flash must fail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "datamgr/gblock.hpp"
#include "tests/flash3/gbtest.hpp"

namespace tvx::gbtest {
namespace {

// Hydrogen sulfide: Poling, Prausnitz and O'Connell, The Properties of
// Gases and Liquids, 5th ed., Appendix A.
constexpr Component kSulfide{"hydrogen sulfide", 373.53, 8963.0, 0.094};

// Water/hydrocarbon interaction 0.5 (Peng and Robinson, ACS Symp. Ser. 133
// (1980) 393-414); water/carbon dioxide 0.19 and water/hydrogen sulfide
// 0.08 of the same order as their fits; 0 elsewhere unless a case says.
constexpr REAL kWaterHc = 0.5;

class GibbsTrials : public fwtest::FlashFiles {
 protected:
  void TearDown() override {
    g_gdp.w(fdbg::kGibbs) = 0;
    g_fls = FlashState{};
    fwtest::FlashFiles::TearDown();
  }
  // Database of the components with a Peng-Robinson (or Soave-Redlich-
  // Kwong) K-value method of the pair coefficients km, and the test's cubic.
  void open_pairs(const std::vector<Component>& comps, const std::vector<RVec>& km,
                  bool srk = false) {
    comps_ = comps;
    open_spec(pair_spec(comps, km, srk));
    eos = Cubic{comps, srk, 0.0, km};
  }
  // Interactions: kWaterHc between water (index w) and every other
  // component, `other` between the remaining pairs.
  static std::vector<RVec> water_pairs(std::size_t n, std::size_t w, REAL other = 0.0) {
    std::vector<RVec> km(n, RVec(n, other));
    for (std::size_t i = 0; i < n; ++i) {
      km[i][i] = 0.0;
      if (i != w) km[i][w] = km[w][i] = kWaterHc;
    }
    return km;
  }
  using Answer = Dispatched;
  // The dispatch FLASTP with the Gibbs-energy flash selected.
  Answer dispatch(const RVec& z, REAL t, REAL p) {
    g_gdp.w(fdbg::kGibbs) = 1;
    g_fls = FlashState{};
    return dispatch_flastp(z, t, p, comps_);
  }
  // Smallest tangent-plane distance of phase `ref` over trials from Wilson
  // K, each near-pure component and 20 seeded random compositions, on both
  // roots.
  REAL min_distance(const RVec& z, const RVec& ref, REAL t, REAL p) const {
    return eos.lowest_tpd_roots(z, ref, t, p, 20, 5, 300);
  }
  // Fugacity gap of a split, each phase on its root of the lower Gibbs sum.
  REAL gap(const Answer& a, REAL t, REAL p) const { return eos.split_gap(a.x, a.y, t, p, 0, 0); }

  void judge(const struct Feed& f);

  Cubic eos;
};

struct Feed {
  const char* name;
  RVec z;
  REAL t, p;
  bool three = false;  // three phases coexist: no two-phase answer stands
};

// The verdict on each feed against the test's own minimiser; a split is
// checked for equal fugacities (lower-Gibbs roots of the test's cubic),
// balance, a Gibbs energy below the feed's and no negative distance. Where
// three phases coexist the flash fails, and the test's own two-phase splits
// from Wilson K (vapour-liquid, and each phase on its lower root) are
// undercut too.
void GibbsTrials::judge(const Feed& f) {
  SCOPED_TRACE(f.name);
  const REAL feed_tpd = min_distance(f.z, f.z, f.t, f.p);
  const Answer a = dispatch(f.z, f.t, f.p);
  if (f.three) {
    EXPECT_NE(a.iffail, 0);
    EXPECT_LT(feed_tpd, -1e-4);
    // The split the flash refused, and the test's own where they converge,
    // each undercut by a third phase.
    std::vector<Cubic::Split> splits;
    if (a.fv > 0.0 && a.fv < 1.0) splits.push_back({a.fv, 0.0, a.x, a.y});
    for (bool lower : {false, true}) {
      const Cubic::Split s = eos.ss_split(f.z, eos.wilson(f.t, f.p), f.t, f.p, lower);
      if (std::isfinite(s.g)) splits.push_back(s);
    }
    EXPECT_GE(splits.size(), 1u);
    for (const Cubic::Split& s : splits)
      EXPECT_LT(std::min(min_distance(f.z, s.x, f.t, f.p), min_distance(f.z, s.y, f.t, f.p)),
                -1e-4)
          << s.v;
    return;
  }
  ASSERT_EQ(a.iffail, 0);
  if (feed_tpd >= -1e-8) {
    EXPECT_TRUE(a.fv == 0.0 || a.fv == 1.0) << a.fv;
    return;
  }
  ASSERT_LT(feed_tpd, -1e-4);  // a clear case either way
  ASSERT_GT(a.fv, 0.0);
  ASSERT_LT(a.fv, 1.0);
  EXPECT_LT(gap(a, f.t, f.p), 1e-6);
  for (std::size_t i = 0; i < f.z.size(); ++i)
    EXPECT_NEAR((1 - a.fv) * a.x[i] + a.fv * a.y[i], f.z[i], 1e-10) << i;
  EXPECT_LT(eos.split_gibbs(f.z, a.fv, a.x, a.y, f.t, f.p), eos.gibbs(f.z, f.t, f.p));
  EXPECT_GE(min_distance(f.z, a.x, f.t, f.p), -1e-7);
  EXPECT_GE(min_distance(f.z, a.y, f.t, f.p), -1e-7);
}

// Methane, ethane, propane, n-butane, nitrogen, carbon dioxide and water:
// a lean gas with no second phase; gases holding more water than their
// dew point allows (a water-rich liquid forms); water holding more methane
// than it dissolves; a butane liquid with water (two liquids).
TEST_F(GibbsTrials, WaterBearingFeeds) {
  open_pairs({eostest::kMethane, eostest::kEthane, eostest::kPropane, eostest::kButane,
              eostest::kNitrogen, eostest::kCo2, eostest::kWater},
             water_pairs(7, 6));
  const Feed feeds[] = {
      {"lean gas", {0.9, 0.05, 0.03, 0.02, 0, 0, 0}, 300.0, 6900.0},
      {"gas, 2 % water", {0.88, 0.05, 0.03, 0.02, 0, 0, 0.02}, 300.0, 6900.0},
      {"gas, 0.1 % water", {0.899, 0.05, 0.03, 0.02, 0, 0, 0.001}, 290.0, 5000.0},
      {"methane, 0.3 % water", {0.997, 0, 0, 0, 0, 0, 0.003}, 330.0, 10000.0},
      {"nitrogen-rich, water", {0.3, 0, 0, 0, 0.69, 0, 0.01}, 280.0, 15000.0},
      {"carbon dioxide, water", {0.1, 0, 0, 0, 0, 0.88, 0.02}, 310.0, 10000.0},
      {"water-rich liquid, methane", {0.01, 0, 0, 0, 0, 0, 0.99}, 300.0, 1000.0},
      {"water, dissolved methane", {0.0005, 0, 0, 0, 0, 0, 0.9995}, 300.0, 10000.0},
      {"butane liquid, water", {0.01, 0.02, 0.05, 0.90, 0, 0, 0.02}, 300.0, 2000.0},
      // Cold gases past their water dew point: water is the largest
      // component of the liquid-like trial, whose vapour root there is a
      // metastable vapour; only its near-pure liquid shows the water.
      {"cold gas, 2.6 % water",
       {0.2717173103, 0.4059215604, 0.1581007074, 0.130635572, 0.00147638727, 0.00658367634,
        0.02556478629},
       256.16074, 146.70766},
      {"cold gas, 0.45 % water",
       {0.01056587815, 0.3523098732, 0.5098161552, 0.0252196688, 0.01127011707, 0.08636581528,
        0.004452492342},
       267.33685, 117.76494},
      {"propane-butane gas, 7 % water",
       {0.02769567123, 0.03714901546, 0.3395405112, 0.3039718801, 0.008715051449, 0.2095371438,
        0.07339072664},
       286.74101, 172.54034},
      // A hydrocarbon liquid, a water-rich liquid and a vapour.
      {"three phases, 27 % water",
       {0.0004971646763, 0.1796106845, 0.1871629801, 0.2823834126, 0.06802615244, 0.01222961492,
        0.2700899908},
       255.56363, 177.18867, true},
      {"three phases, 3.6 % water",
       {0.03238883333, 0.0006163388338, 0.1682693123, 0.2756002561, 0.1687643402, 0.3185804249,
        0.03578049437},
       268.46714, 2189.8132, true},
  };
  for (const Feed& f : feeds) judge(f);
}

// Methane with hydrogen sulfide (Soave-Redlich-Kwong, interaction 0.08, at
// 190 K and 40.53 bar: the problem of Hua, Brennecke and Stadtherr, Ind.
// Eng. Chem. Res. 37 (1998) 1519; and the same on Peng-Robinson, where a
// vapour-liquid split with equal fugacities lies above the liquid-liquid
// one and only a trial on its liquid root shows it) and with carbon dioxide
// (Peng-Robinson, 0.095, 220 K, 6 MPa) across compositions: liquid-liquid
// and vapour-liquid splits and single phases.
TEST_F(GibbsTrials, AcidGasFeeds) {
  struct Set {
    Component other;
    bool srk;
    REAL kij, t, p;
  };
  for (const Set& s : {Set{kSulfide, true, 0.08, 190.0, 4053.0},
                       Set{kSulfide, false, 0.08, 190.0, 4053.0},
                       Set{eostest::kCo2, false, 0.095, 220.0, 6000.0}}) {
    open_pairs({eostest::kMethane, s.other}, {{0.0, s.kij}, {s.kij, 0.0}}, s.srk);
    for (REAL z1 : {0.02, 0.08, 0.2, 0.5, 0.8, 0.9, 0.95, 0.985}) {
      std::string name = std::string(s.other.name) + " " + std::to_string(z1);
      judge({name.c_str(), {z1, 1.0 - z1}, s.t, s.p});
    }
  }
}

// Methane with hydrogen sulfide (Peng-Robinson, 0.08) and with carbon
// dioxide (0.095), and the n-alkanes C1..C10 with water (0.5 with each
// alkane) where a third phase undercuts every two-phase split: the flash
// fails. Each once answered a split whose own phases split again.
TEST_F(GibbsTrials, ThirdPhaseFailsTheSplit) {
  open_pairs({eostest::kMethane, kSulfide}, {{0.0, 0.08}, {0.08, 0.0}});
  judge({"methane, hydrogen sulfide", {0.4923346772, 0.5076653228}, 159.91559, 1567.8507, true});
  open_pairs({eostest::kMethane, eostest::kCo2}, {{0.0, 0.095}, {0.095, 0.0}});
  judge({"methane, carbon dioxide", {0.379679838, 0.620320162}, 159.59185, 1435.4929, true});
  std::vector<Component> alkanes = fwtest::kC1C10;
  alkanes.push_back(eostest::kWater);
  open_pairs(alkanes, water_pairs(11, 10));
  judge({"alkanes, water",
         {0.03465898429, 0.1557038927, 0.2507849089, 0.00144643325, 0.020493805, 0.003340883532,
          0.009720458901, 0.2550509931, 0.2203178492, 0.005949453946, 0.04253233719},
         294.0491, 230.99273, true});
}

// A scan of the water-bearing system (water 0.5 with each other component):
// 80 feeds of seeded random compositions, 250-450 K, 0.1-30 MPa. Every
// status-0 answer is sound (a split with equal fugacities, a closed
// balance and no negative distance on either root; one phase stable); the
// rest are failure statuses, where three phases coexist.
TEST_F(GibbsTrials, WaterBearingScanAnswersStableOrFail) {
  open_pairs({eostest::kMethane, eostest::kEthane, eostest::kPropane, eostest::kButane,
              eostest::kNitrogen, eostest::kCo2, eostest::kWater},
             water_pairs(7, 6));
  std::mt19937 gen(1);
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  int n = 0, failures = 0, splits = 0;
  for (int c = 0; c < 80; ++c) {
    RVec z(7);
    REAL s = 0;
    for (REAL& v : z) s += (v = u(gen) * u(gen) + 1e-4);
    for (REAL& v : z) v /= s;
    const REAL t = 250.0 + 200.0 * u(gen), p = 100.0 * std::exp(std::log(300.0) * u(gen));
    ++n;
    const Answer a = dispatch(z, t, p);
    if (a.iffail != 0) {
      ++failures;
      continue;
    }
    SCOPED_TRACE(c);
    if (a.fv == 0.0 || a.fv == 1.0) {
      EXPECT_GE(eos.lowest_tpd_roots(z, z, t, p, 5, 3, 150), -1e-7);
      continue;
    }
    ++splits;
    EXPECT_LT(gap(a, t, p), 1e-6);
    for (std::size_t i = 0; i < 7; ++i)
      EXPECT_NEAR((1 - a.fv) * a.x[i] + a.fv * a.y[i], z[i], 1e-10) << i;
    EXPECT_GE(eos.lowest_tpd_roots(z, a.x, t, p, 5, 3, 150), -1e-7);
  }
  EXPECT_EQ(n, 80);
  EXPECT_GE(splits, 20);
  EXPECT_LE(failures, 20);
  std::printf("water-bearing scan: %d flashes, %d splits, %d failure statuses\n", n, splits,
              failures);
}

// Nitrogen with methane to n-pentane (Soave-Redlich-Kwong, nitrogen
// interactions 0.028 to 0.08, hydrocarbon pairs 0) at 105 K and 1.5 MPa,
// where a split with a heavy liquid and a methane-lean "vapour" held on
// its metastable vapour root has equal fugacities on the roots it is
// labelled with but not on the real fluid's roots: the answer must be the
// split whose phases each lie on their stable root, or a failure.
TEST_F(GibbsTrials, CryogenicFeedsOnStableRoots) {
  const std::vector<Component> comps = {eostest::kNitrogen, eostest::kMethane,
                                        eostest::kEthane,   eostest::kPropane,
                                        eostest::kButane,   eostest::kPentane};
  const REAL kn2[] = {0.028, 0.041, 0.076, 0.070, 0.080};
  std::vector<RVec> km(comps.size(), RVec(comps.size(), 0.0));
  for (std::size_t i = 1; i < comps.size(); ++i) km[i][0] = km[0][i] = kn2[i - 1];
  open_pairs(comps, km, true);
  const Feed feeds[] = {
      {"nitrogen 0.4, heavy", {0.40, 0.10, 0.10, 0.15, 0.15, 0.10}, 105.0, 1500.0},
      // A nitrogen-rich second liquid undercuts the vapour-liquid split:
      // three phases, so the flash fails (it once answered that split).
      {"nitrogen 0.3", {0.30, 0.30, 0.15, 0.10, 0.10, 0.05}, 115.0, 1500.0, true},
      {"nitrogen 0.5", {0.50, 0.20, 0.10, 0.10, 0.05, 0.05}, 125.0, 3000.0},
  };
  for (const Feed& f : feeds) judge(f);
}

}  // namespace
}  // namespace tvx::gbtest
