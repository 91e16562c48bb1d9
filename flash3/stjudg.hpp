// The stability judge of the flashes' answers, stjudg: which phase of an
// answer is tested, with which trials, and what the test's verdict means,
// for every route that judges an answer by the tangent-plane test (the
// test's minimisation is flash3/stabl.hpp). Its entry points are the Gibbs
// flash's test (STABL, FLASH2), the flash hook's feed test
// (feed_stability) and stjudg for a phase of an answer; beside them the
// general helpers of the routes that judge: the hydrocarbon share of a
// phase and Wilson's K-values.
//
// Which trials each route runs on which answer, and why. Seed: the
// K-values whose trial phases (z / K and z K) start the test; NP: the
// near-pure trials after the seed's trials find the phase stable; WNP:
// then the near-pure trials alone with Wilson's pure liquids in the screen
// (seeded by the answer's K); look: the free-water flash's look from the
// answer's K-values first (may_hold_near_pure, no EOS call).
//
// | route (file: function)                 | phase tested          | seed       | NP  | WNP       |
// |----------------------------------------|-----------------------|------------|-----|-----------|
// | a. Gibbs flash (flasgb: FLASGB, FLASH2)| the feed, its split   | estimate K | yes | no (full) |
// | b. flash hook (stjudg: feed_stability) | the feed              | estimate K | yes | no        |
// | c. free water, split (flasht:          | hc liquid, then the   | none       | -   | yes, look |
// |    answer_unstable)                    |   hc feed             |            |     | (feed: no)|
// | d. free water, trivial answer          | the one hc phase      | Wilson     | yes | yes (e)   |
// | e. free water, trivial, search flash   | the one hc phase      | Wilson     | no  | no        |
// | f. free water, other one-phase answer  | the one hc phase      | none       | -   | yes, look |
// | g. free water, restart_must_hold       | the restart's liquid  | none       | -   | yes       |
// | h. free water, answer_test_split       | the test's split      | answer K   | yes | yes (i)   |
// | j. fallback (flastp:                   | the larger phase      | answer K   | yes | only after|
// |    fallback_must_be_stable)            |                       |            |     | unstable  |
// | k. three-phase (flas3p: test_answer)   | the largest (`both`:  | answer K,  | yes | no        |
// |                                        |   the other too)      | then Wilson|     |           |
// | l. three-phase (flas3p: recover)       | the feed              | Wilson     | yes | no        |
//
// Why they differ:
// a. The split is the flash's answer: the whole test of both phases
//    (StablRun::full: trials beyond each phase along the tie line and each
//    phase's own near-pure trials) replaces WNP.
// b. A flash whose K-values collapsed toward 1 asks whether the feed splits.
// c, f, g. The passes of the free-water flash ran the trials of the
//    answer's own K-values; only a nearly pure phase they do not reach is
//    left (carbon dioxide in cold nitrogen), and the look spares the test
//    where the answer's K-values show no candidate. For a split the liquid
//    is tested (at equal fugacities its tangent plane is the vapour's);
//    once it is unstable the feed's near-pure trials find the new split.
//    A cold split of a fresh run (c, g) and a cold one-liquid answer (f)
//    run every near-pure trial, without look or screen
//    (JudgeOptions::unscreened): a third phase below a tie line, or a
//    second liquid of methane and carbon dioxide, has activity
//    coefficients in the tested liquid too small for them; so do the
//    rigorous route's cold answers (j). The cold one liquid (f) of three
//    components or more near its pseudo-critical pressure also gets its
//    largest component's trial (JudgeOptions::largest_too): a lighter
//    liquid near its own critical point, the heavier part left out, is
//    reached from there only.
// d. K-values within tpr::kTrivialK of 1 seed no trial away from the
//    phase: Wilson's K-values seed them. A test that cannot run stands as
//    its verdict (unrun_ends). Under a second-liquid K-value method no WNP:
//    the test's cubic is not the set's model (flasht.cpp one_liquid_method),
//    and then only the trivial answer is tested at all.
// e. A flash of the fixed-fraction search (IsoOptions::search) tells the
//    search only on which side of its fraction T and P lie, and the point
//    the search answers is checked by flashes that run d. The tests of
//    those answers were 53 % of a failing search's cost, about half of it
//    the near-pure trials, which found none of the 994 trivial answers of
//    the search scans that the test found unstable.
// h, i. The test's split was not reached by the passes: it is proved by the
//    whole judge, a test that cannot run counting against it. A split of
//    two liquids that the passes cannot hold (flasht.cpp:
//    passes_cannot_hold) gets this test at once, without a restart (g).
// j. The fallback free-water flash answers no better checked than the
//    route it replaced; WNP after a free-water answer found unstable (a
//    nearly pure phase of a heavy component the answer's K-values miss).
// k. Wilson's K-values seed what a single phase's K-values (near 1) or a
//    water phase's do not; a two-phase answer gets that test only where
//    they add a trial (flas3p: wilson_says_more), and only a split it
//    converged counts against the answer. A cold answer's phase also gets
//    the near-pure trial of its own largest component
//    (JudgeOptions::largest_too): a third liquid rich in it below the
//    tie line is another phase its stages can reach.
// l. The stages failed: the feed's own split restarts them.
// c, f (cold, not a search's flash): last, where the phase stands, the
// near-critical trials of the tested phase and of the answer's other
// phase (JudgeOptions::near_critical), each only where Kay's rule puts it
// near its pseudo-critical point: a nitrogen-rich vapour near nitrogen's
// critical point beside a liquid can part a phase close to it that no
// trial of K-values or pure phases reaches. Before them, on a split one
// of whose phases Kay's rule puts there, the trial between its two phases
// (JudgeOptions::between); the restarted run's split (g) gets that trial
// alone: a third phase between a near-critical split's phases is shown by
// the stability matrix of neither.
#pragma once
#include "platform/ftypes.hpp"
#include "flash3/tprule.hpp"

namespace tvx {

// The phase of an answer the judge tests.
struct JudgeCase {
  INTEGER nc = 0;  // components (vectors of nc)
  REAL t = 0.0, p = 0.0;
  const REAL* w = nullptr;      // the phase tested
  const REAL* other = nullptr;  // another phase of the same answer, or null
  const REAL* k = nullptr;      // the answer's K-values
  // Wilson's K-values where the caller has them (seed kWilson); null: the
  // judge computes them of w's component constants.
  const REAL* wilson = nullptr;
};

// The trials the judge runs on the phase, in this order.
struct JudgeOptions {
  enum class Seed {
    kNone,    // no trials of a seed: the route's own passes ran them
    kAnswer,  // the answer's K-values (JudgeCase::k)
    kWilson,  // Wilson's K-values
  };
  Seed seed = Seed::kAnswer;
  // The near-pure trials after the seed's trials (where they find the
  // phase stable).
  bool near_pure = true;
  // Then (where the phase still stands) the near-pure trials alone with
  // Wilson's pure liquids in the screen (seeded by the answer's K).
  bool wilson_near_pure = false;
  // The tested phase is the vapour of the answer's K-values (the screen of
  // wilson_near_pure takes its incipient liquid).
  bool vapour = false;
  // Before wilson_near_pure, the free-water flash's look from the answer's
  // K-values alone (no EOS call): may some component part as a nearly pure
  // liquid? The trials run only where it may.
  bool look_first = false;
  // A seed test that cannot run ends the judging with its -1 (a caller
  // that counts it against the answer); otherwise the next trials run.
  bool unrun_ends = false;
  // The seed's trials and the near-pure trials count the phase unstable
  // only this far below its tangent plane (StablRun::depth; 0: from the
  // test's own proof).
  REAL depth = 0.0;
  // Last, where the phase still stands (after the near-pure trials, or
  // where the look found no component that may part), the trials of
  // Wilson's K-values, counting it unstable only `depth` below its tangent
  // plane: a one-phase answer's own K-values lead its trials back to it
  // where a phase of another kind splits off (a carbon-dioxide-rich liquid
  // from liquid methane and nitrogen at 102 K, 8 MPa, 0.82 below the
  // tangent plane), also where the look, which leaves the answer's largest
  // component out, finds nothing to try.
  bool wilson_last = false;
  // The vapour-like trial of Wilson's K-values (of the seed kWilson or of
  // wilson_last) also on the liquid root: a nitrogen-rich liquid splitting
  // from a liquid of methane, nitrogen and carbon dioxide at 110 K and 1.4
  // MPa, 0.07 below the tangent plane, is missed on the vapour root (pure
  // nitrogen boils at 1.47 MPa there).
  bool liquid_root = false;
  // The near-pure trials of wilson_near_pure of every present component
  // but the largest, without their screen (a methane-rich liquid below the
  // tie line of a nitrogen-rich vapour and a carbon-dioxide-rich liquid at
  // 112 K, 0.59 MPa, 0.03 below, whose activity coefficient in that liquid
  // the screen finds too small).
  bool unscreened = false;
  // With unscreened: the near-pure trial of the tested phase's largest
  // component too, on the root of its lower Gibbs sum, where the answer's
  // other phase holds less than half of it (beside a phase rich in it the
  // liquid-root trial of that case runs as before). A liquid of methane
  // and carbon dioxide, carbon dioxide its largest share, can part a
  // liquid far richer in carbon dioxide below the tie line of a
  // nitrogen-rich vapour (0.42 carbon dioxide, 0.64 in the new liquid, at
  // 101.8 K and 0.28 MPa, 2.4e-4 below), which no other trial reaches.
  // The three-phase route asks it for its own cold answers, whose stages
  // restart from what the trial finds; the free-water flash only for a
  // cold one-liquid answer its screen passes (flasht.cpp:
  // largest_may_part): run for the other routes' phases, it turned
  // one-phase answers near nitrogen's critical point into refusals.
  bool largest_too = false;
  // The answer's K-values are those of a converged split whose phase w is
  // (JudgeCase::other the other phase): the split of w at them is w itself
  // beside that phase, which the seed's substitution pre-check would only
  // evaluate again, step after step, and their vapour-like trial is that
  // phase (StablRun::split_k). The liquid-like trial starts from them as
  // they are.
  bool split_k = false;
  // Last, where the phase (and JudgeCase::other, where given) still
  // stands, the near-critical trials (StablRun::critical) of each: a
  // phase close to its critical point can part a second phase close to
  // it, which no trial of K-values or pure phases reaches (a nitrogen-rich
  // vapour of 0.964 at 128 K and 3.32 MPa parting 0.942 and 0.967).
  bool near_critical = false;
  // Before them (or alone), on a phase of three components or more beside
  // JudgeCase::other, where either lies near its pseudo-critical point
  // (near_pseudo_critical), the trial between the two phases
  // (StablRun::between). A split whose phase is near its
  // critical point can have a third phase between its two that the
  // stability matrix of neither shows: a nitrogen-rich liquid (0.945)
  // below the tie line of a vapour of 0.983 nitrogen, whose smallest
  // eigenvalue is 0.99, and a liquid of carbon dioxide at 123.6 K and 2.78
  // MPa (2.8e-3 below); a phase of 0.68 nitrogen below the split of a
  // vapour of 0.915 and a liquid of 0.46 at 130.9 K and 2.92 MPa (2.0e-4
  // below, 0.23 from either phase).
  bool between = false;
};

// A cold phase (tpr::in_cold_box) gets every near-pure trial, screen and
// look left out: a third phase below a split's tie line (a methane-rich
// liquid below the split of a nitrogen-rich vapour and a
// carbon-dioxide-rich liquid at 112 K and 0.59 MPa, 0.03 below; a
// carbon-dioxide-rich one at 114 K) and a liquid of methane and carbon
// dioxide that parts into two (at 104.5 K and 0.25 MPa, 0.0036 below) have
// activity coefficients in the tested phase too small for the screen.
inline void every_cold_pure_trial(REAL t, JudgeOptions& o) {
  if (!tpr::in_cold_box(t)) return;
  o.unscreened = true;
  o.look_first = false;
}

// The verdict on phase c.w: -1 the test could not run (more than 50
// components, no positive fraction, K-value methods the test does not
// evaluate, an evaluation that did not run; with unrun_ends also a seed
// test's), 0 stable, 1 unstable with its split xa | xb (vf the share of xb)
// converged, 2 unstable, the split not converged. The verdict is the first
// trials' that find the phase unstable, else the last trials'. An answer
// converged to its K tolerance leaves its phases' potentials that far
// apart, so the test may split w into itself and the other phase: a split
// whose sides lie within stb::kSamePhase of w and of other holds no new
// phase and answers 0, as does a split whose smaller share is below
// stb::kNegligibleShare. The near-critical trials' verdict may be the
// other phase's (JudgeCase::other), its split then that phase's. With
// unscreened, a seed's split that did not
// converge (2) gives way to the near-pure trials' verdict where they find
// the phase unstable.
INTEGER stjudg(const JudgeCase& c, const JudgeOptions& o, REAL* xa, REAL* xb, REAL& vf);

// The Gibbs flash's test: stability test and split of z at the K-values k
// (ln K inside): vf in/out, isb 1 for two phases; then k = y/x (1 where x
// <= 0), or every K 1 for a stable feed or icode not 0. full: as STABL's.
void FLASH2(INTEGER nc, REAL t, REAL p, const REAL* z, REAL* x, REAL* y, REAL& vf, REAL* k,
            INTEGER& isb, INTEGER iprt, INTEGER& icode, bool full = false);

// Stability test and split of the normalised feed z from lnk (in/out)
// (stabl_test). With full the split is a flash's answer and gets one
// tangent-plane test that covers both phases (trials beyond each phase
// along the tie line and the near-pure trials of each phase's own test as
// well): icode 1 when a trial finds a new phase, the split from a trial of
// its own check not replacing it.
void STABL(INTEGER nc, REAL t, REAL p, REAL* lnk, const REAL* z, REAL* x, REAL* y, REAL& vf,
           INTEGER& isb, INTEGER iprt, INTEGER& icode, bool full = false);

// Stability test of the feed z(1..ncvl) for a flash whose K-values
// collapsed toward 1: FLASH2 from estimated K-values. kFeedSplit with the
// split's K-values in k, kFeedStable, kFeedCheckFailed (an evaluation
// failed or the split did not converge) or kFeedUnchecked (a K-value
// method without an equation of state this flash evaluates, more than 50
// components, no positive feed). Installed as the flash's feed_stability
// hook.
INTEGER feed_stability(INTEGER ncvl, INTEGER nctot, REAL t, REAL p, const REAL* z, REAL* k);
void install_feed_stability();

// The hydrocarbon part of phase (n fractions of a feed z): the problem's
// water and the components absent from the feed left out, normalised into
// w; false when nothing is left.
bool hydrocarbon_share(INTEGER n, const REAL* z, const REAL* phase, REAL* w);

// Wilson's K-value estimates k(1..n) at T (K), P (kPa), Pc/P exp(kWilsonK
// (1 + omega)(1 - Tc/T)) (flash3/tprule.hpp), of the component constants
// the property routines give for the composition w; 1 for a component
// without critical constants.
void wilson_kvalues(INTEGER n, REAL t, REAL p, const REAL* w, REAL* k);

// The free-water flash's look at a phase w of an answer (K-values k, the
// problem's water and dissolved water left out) before its Wilson's
// near-pure trials: some subcritical component (the phase's largest
// aside) whose fugacity may reach a quarter of its pure liquid's and whose
// activity coefficient in the liquid (w's own, or with vapour_side that of
// the incipient liquid w / K of a vapour) may exceed e, the test's own
// screen less tpr::kLookSlack. With ln phi_V taken as 0 ln gamma is ln K
// less Wilson's ln(Psat/P), the fugacity's margin ln w_i plus ln gamma
// (liquid) or less ln(Psat/P) (vapour). True when the test must look;
// components without critical constants always make it look.
bool may_hold_near_pure(INTEGER n, REAL t, REAL p, const REAL* k, const REAL* w,
                        bool vapour_side);

}  // namespace tvx
