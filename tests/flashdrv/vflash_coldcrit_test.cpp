// The default T,P flash (VFLASH type 1 on the sample) at states where a
// phase of its answer lies near its critical point: nitrogen-rich fluids
// near nitrogen's critical point (126.2 K, 3.40 MPa; Span et al., J. Phys.
// Chem. Ref. Data 29 (2000) 1361) beside methane, propane and carbon
// dioxide. Such a phase can part a second phase close to it that trials
// from K-values or nearly pure phases do not reach. Each answer is judged
// by the tests' own Peng-Robinson (samplepr.hpp): its hydrocarbon phases'
// tangent-plane distance minimised by substitution from trials the
// judge's own trials do not share (each phase's composition moved along
// each component's axis in sqrt(x), both ways, and the compositions of a
// known split), on both roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "flashdrv/vflash.hpp"
#include "flashdrv/vprops.hpp"
#include "tests/flash/svctest.hpp"
#include "tests/flash3/gbtest.hpp"
#include "tests/flashdrv/samplepr.hpp"

namespace tvx::svctest {
namespace {

class VflashColdCritical : public SvcDb {};

// Trial steps in sqrt(x) along each component's axis: the phase parted
// next to a near-critical nitrogen vapour lies 0.048 from it in sqrt(x) of
// methane; 0.02 to 0.15 cover it and its neighbours.
constexpr REAL kSteps[] = {0.02, 0.05, 0.1, 0.15};
// A phase is counted unstable this far below its tangent plane: a split
// converged to the flash's K tolerance leaves its phases' potentials up to
// 1e-4 apart (the cold-box tests' bound for a third phase).
constexpr REAL kUnstableBelow = -1e-4;

// The lowest tangent-plane distance from phase ph (water-free,
// normalised) at t (K), p (kPa): trials of gbtest's own (Wilson both ways,
// each component nearly pure, random ones) and ph moved along each
// present component's axis in sqrt(x), both ways, by kSteps, each
// minimised on the root of lower Gibbs energy and on the liquid root;
// `extra` trials too.
REAL near_tpd(const RVec& ph, REAL t, REAL p, const std::vector<RVec>& extra = {}) {
  const gbtest::Cubic& eos = sample_pr();
  RVec d = eos.potentials(ph, t, p);
  REAL best = eos.lowest_tpd_roots(ph, ph, t, p, 3, 5, 150);
  std::vector<RVec> trials = extra;
  for (std::size_t k = 0; k < ph.size(); ++k) {
    if (!(ph[k] > 0.0)) continue;
    for (REAL step : kSteps)
      for (REAL sign : {1.0, -1.0}) {
        RVec w = ph;
        const REAL r = std::sqrt(ph[k]) + sign * step;
        if (!(r > 0.0)) continue;
        w[k] = r * r;
        trials.push_back(w);
      }
  }
  for (const RVec& w0 : trials) {
    RVec w = w0;
    for (std::size_t i = 0; i < w.size(); ++i)
      if (!(ph[i] > 0.0)) w[i] = 0.0;
    for (int root : {0, 2}) best = std::min(best, eos.min_tpd(w, d, t, p, 300, root));
  }
  return best;
}

// The lowest distance over the answer's hydrocarbon phases (p in kPa).
REAL answer_tpd(const VfOut& o, REAL t, REAL p, const std::vector<RVec>& extra = {}) {
  REAL best = 1e300;
  for (int kind : {1, 2}) {
    if (!((kind == 1 ? o.fv : o.fl) > 0.0)) continue;
    const RVec ph = dry_part(kind == 1 ? o.xv : o.xl);
    if (!ph.empty()) best = std::min(best, near_tpd(ph, t, p, extra));
  }
  return best;
}

// The flash of feed z at t (K), p (Pa): a status-0 answer is stable by
// the test's cubic (near_tpd, `extra` among its trials) and its phases
// answer VPROPS as labelled; true for the route's failure (kFlash - 1),
// which the caller judges.
bool sound_or_fails(const RVec& z, REAL t, REAL p, const std::vector<RVec>& extra) {
  VfIn in;
  in.z = z;
  in.t = t;
  in.p = p;
  const VfOut o = vflash(in);
  if (o.status != 0) {
    EXPECT_EQ(o.status, vfl::kFlash - 1);
    return true;
  }
  EXPECT_GT(answer_tpd(o, t, p / 1000.0, extra), kUnstableBelow);
  expect_vprops_as_labelled(o, t, p);
  return false;
}

// A feed beside free water at 128 K and 3.32 MPa once answered a liquid,
// free water and 0.4 % of a nitrogen-rich vapour (0.964) that parts alone
// into 0.967 and 0.942 nitrogen, 4e-4 in G/RT below it as one phase: the
// answer missed a phase. Over a small table of neighbours in T each
// answer is stable by the test's cubic (trials from that split's phases
// and from the test's own flash's second liquid among them), its phases
// answer VPROPS as labelled; or it is the route's failure where the
// test's own flash finds a stable split of two liquids, which the route's
// vapour and one hydrocarbon liquid cannot hold.
TEST_F(VflashColdCritical, ANearCriticalVapourBesideALiquidIsStableOrFails) {
  const RVec z = {0.11127430229644374,  0.002313017486845083, 0.44067206996560904,
                  0.0056335914221494164, 0.39708614001227965, 0.039268984325185705,
                  0.0037518944914872246};
  // The vapour's split alone at 128 K and the test's own flash's second
  // liquid of the feed (substitution of samplepr's cubic).
  const std::vector<RVec> split = {
      {0.032506, 0.000008, 0.000054, 0.0, 0.967318, 0.000113, 0.0},
      {0.056221, 0.000053, 0.000975, 0.000001, 0.942176, 0.000574, 0.0},
      {0.070274, 0.000138, 0.006013, 0.000018, 0.922241, 0.001315, 0.0}};
  struct State {
    REAL t, p;  // K, Pa
  };
  // 127.88 K at 3.3235 MPa and 128 K at 3.30 MPa were answered by the
  // rigorous route standing in for the free-water flash, the vapour 0.964
  // and 0.965 nitrogen, 6.5e-3 and 3.0e-3 below its tangent plane.
  const State states[] = {{127.95, 3.3235e6}, {128.0, 3.3235e6}, {128.01, 3.3235e6},
                          {127.5, 3.3235e6},  {127.88, 3.3235e6}, {128.0, 3.30e6}};
  int failed = 0;
  for (const State& st : states) {
    SCOPED_TRACE(::testing::Message() << st.t << " K " << st.p << " Pa");
    if (!sound_or_fails(z, st.t, st.p, split)) continue;
    ++failed;
    EXPECT_EQ(sample_pr().split_kind(dry_part(z), st.t, st.p / 1000.0, 3),
              gbtest::Cubic::SplitKind::kTwoLiquids);
  }
  std::printf("near-critical vapour beside a liquid: %zu states, %d the route's failure\n",
              std::size(states), failed);
}

// The test's own flash holds no sound split of feed z (water-free, kPa)
// with a vapour: its stable split is one of two liquids, there is none (the
// feed unstable: three phases), or the split it takes for stable (its
// trials from K-values and pure phases) lies above a phase the trials of
// near_tpd find, `extra` among them.
bool no_sound_vapour_split(const RVec& z, REAL t, REAL pk, const std::vector<RVec>& extra) {
  using Kind = gbtest::Cubic::SplitKind;
  const Kind kind = sample_pr().split_kind(z, t, pk, 3);
  if (kind == Kind::kTwoLiquids || kind == Kind::kNoTwoPhase) return true;
  if (kind != Kind::kVapour) return false;
  const gbtest::Cubic::Split s = sample_pr().stable_split_pairs(z, t, pk, 3);
  return std::min(near_tpd(s.x, t, pk, extra), near_tpd(s.y, t, pk, extra)) < kUnstableBelow;
}

// Splits near nitrogen's critical point whose third phase lies between
// their two: no phase's stability matrix shows it, and trials from K-values
// or pure phases run back to the split. Each answered a split below that
// phase: a vapour of 0.983 nitrogen beside a carbon-dioxide liquid, a
// nitrogen-rich liquid (0.945) 2.8e-3 below; a vapour of 0.915 nitrogen
// beside a liquid of 0.46, a phase of 0.68 nitrogen 2.0e-4 below, 0.23
// from either; a liquid of methane and nitrogen at its bubble point, 154.3
// K, beside 1e-3 of a vapour of 0.69 nitrogen, a liquid of 0.51 nitrogen
// 1.4e-3 below. Each answer is stable by the test's cubic (that phase
// among its trials) and its phases answer VPROPS as labelled; or it is the
// route's failure where the test's own flash has no sound split with a
// vapour (three phases, or two liquids the route's vapour and one
// hydrocarbon liquid cannot hold).
TEST_F(VflashColdCritical, AThirdPhaseBetweenASplitsPhasesIsFoundOrTheRouteFails) {
  struct State {
    REAL t, p;  // K, Pa
    RVec z;
    RVec between;  // the phase below the old answer's tie line
  };
  const State states[] = {
      {123.57229516982018,
       2779601.1110146204,
       {0.017445658901965637, 0, 0.0093189419490855713, 0, 0.9557386631490804,
        0.017496735999868396, 0},
       {0.043341, 0, 0.003494, 0, 0.945082, 0.008084, 0}},
      {130.90151149962901,
       2919090.2094959752,
       {0.11048275878233615, 0, 0.023008113106923512, 0, 0.86032532215797408,
        0.0061838059527662675, 0},
       {0.263851, 0, 0.041757, 0, 0.680445, 0.013947, 0}},
      {154.34447479248047,
       4867419.6303600287,
       {0.4867636803956128, 0.003731901948174441, 0.0038343675891298057, 0.090045865054803109,
        0.34771432481015341, 0.067909860202126401, 0},
       {0.448170, 0.001494, 0.000896, 0.012395, 0.513304, 0.023742, 0}},
  };
  int failed = 0;
  for (const State& st : states) {
    SCOPED_TRACE(::testing::Message() << st.t << " K " << st.p << " Pa");
    if (!sound_or_fails(st.z, st.t, st.p, {st.between})) continue;
    ++failed;
    EXPECT_TRUE(no_sound_vapour_split(dry_part(st.z), st.t, st.p / 1000.0, {st.between}));
  }
  std::printf("third phase between a split's phases: %zu states, %d the route's failure\n",
              std::size(states), failed);
}

// A liquid of methane, nitrogen, butane and carbon dioxide near its bubble
// point at 154.3 K, once answered alone (4.8772 and 4.8821 MPa) or beside
// 0.13 % of a vapour of 0.69 nitrogen (4.8674 MPa), lay 1.4e-3 to 1.5e-3 in
// G/RT above a liquid of 0.51 nitrogen and 0.45 methane, which the trials
// of Wilson's K-values do not reach (they end on a vapour above the
// plane), nor the near-pure trials of its lesser components. Over
// neighbours in P each answer is stable by the test's cubic (that liquid
// among its trials) and its phases answer VPROPS as labelled, or it is the
// route's failure where the test's own flash has no sound split with a
// vapour (there two liquids, which the route's vapour and one hydrocarbon
// liquid cannot hold).
TEST_F(VflashColdCritical, ALiquidNearItsBubblePointAboveASecondLiquidIsStableOrFails) {
  const RVec z = {0.4867636803956128,   0.003731901948174441, 0.0038343675891298057,
                  0.090045865054803109, 0.34771432481015341,  0.067909860202126401, 0};
  const std::vector<RVec> second = {
      {0.448170, 0.001494, 0.000896, 0.012395, 0.513304, 0.023742, 0}};
  constexpr REAL kT = 154.34447479248047;
  const REAL pressures[] = {4.8625e6, 4867419.6303600287, 4.8723e6, 4877164.0, 4.8821e6};
  int failed = 0;
  for (REAL p : pressures) {
    SCOPED_TRACE(::testing::Message() << p << " Pa");
    if (!sound_or_fails(z, kT, p, second)) continue;
    ++failed;
    EXPECT_TRUE(no_sound_vapour_split(dry_part(z), kT, p / 1000.0, second));
  }
  std::printf("liquid near its bubble point above a second liquid: %zu states, %d the route's "
              "failure\n",
              std::size(pressures), failed);
}

// Random cold states near nitrogen's critical point: nitrogen-rich feeds
// with methane, propane and carbon dioxide (random shares), 120 to 135 K,
// 2.5 to 4 MPa. Counts the status-0 answers whose phases lie below the
// plane by the test's trials (near_tpd), and the failures. 11 of the 400
// answers were unstable before the judge's near-critical trials ran on the
// free-water flash's cold answers (each a phase of a split, 1.9e-4 to
// 0.024 below), 7 while they ran on the passes' own answers only, 2 once
// they also run on the test's split the flash answers and on the rigorous
// and three-phase routes' cold answers: a nitrogen-rich vapour
// (0.98) whose stability matrix is nearly ideal (smallest eigenvalue 0.99)
// beside a carbon-dioxide liquid at 123.6 K, 2.8e-3 below, and a vapour
// 2e-4 below at 130.9 K, each below a phase between the split's two. With
// the judge's trial between a near-critical split's phases none is; those
// two states are the route's failures (233 before, 235). A failure is
// counted against the route where the test's own flash holds a sound split
// with a vapour (no_sound_vapour_split): five failures have a split its
// trials from K-values and pure phases take for stable, a nitrogen-rich
// vapour beside a liquid of propane, nitrogen and carbon dioxide, whose
// vapour lies 1e-3 to 9e-3 below a phase of the axis trials: three phases.
TEST_F(VflashColdCritical, NearCriticalColdStatesAnswerStablePhases) {
#ifdef TVX_SANITIZERS
  constexpr int kStates = 40;
#else
  constexpr int kStates = 400;
#endif
  constexpr int kMaxUnstable = 0;
  std::mt19937 gen(1812);
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  int answered = 0, failed = 0, unstable = 0, refused = 0;
  constexpr std::size_t kC1 = 0, kC3 = 2, kN2 = 4, kCo2 = 5;
  for (int s = 0; s < kStates; ++s) {
    VfIn in;
    in.z.assign(fltest::kNc, 0.0);
    in.z[kN2] = 0.5 + 0.5 * u(gen);
    const REAL rest = 1.0 - in.z[kN2];
    const REAL a = u(gen), b = u(gen) * u(gen), c = u(gen) * u(gen);
    in.z[kC1] = rest * a / (a + b + c);
    in.z[kC3] = rest * b / (a + b + c);
    in.z[kCo2] = rest * c / (a + b + c);
    in.t = 120.0 + 15.0 * u(gen);
    in.p = 2.5e6 + 1.5e6 * u(gen);
    const VfOut o = vflash(in);
    if (o.status != 0) {
      EXPECT_EQ(o.status, vfl::kFlash - 1);
      ++failed;
      if (!no_sound_vapour_split(in.z, in.t, in.p / 1000.0, {})) {
        ++refused;
        std::printf("  refused a sound split with a vapour: z %.4f %.4f %.4f %.4f T %.3f P %.0f\n",
                    in.z[kC1], in.z[kC3], in.z[kN2], in.z[kCo2], in.t, in.p);
      }
      continue;
    }
    ++answered;
    const REAL tpd = answer_tpd(o, in.t, in.p / 1000.0);
    if (tpd < kUnstableBelow) {
      ++unstable;
      std::printf("  unstable %.3g: z %.4f %.4f %.4f %.4f T %.3f P %.0f fv %.4g\n", tpd,
                  in.z[kC1], in.z[kC3], in.z[kN2], in.z[kCo2], in.t, in.p, o.fv);
    }
  }
  std::printf("near-critical cold states: %d flashes, %d answered, %d failed (%d where the "
              "test's own flash has a sound split with a vapour), %d answers unstable\n",
              kStates, answered, failed, refused, unstable);
  EXPECT_LE(unstable, kMaxUnstable);
  EXPECT_EQ(refused, 0);
}

}  // namespace
}  // namespace tvx::svctest
