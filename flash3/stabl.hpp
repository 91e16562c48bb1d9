// The tangent-plane stability test of a feed at given K-values and the
// split it finds (STABL's minimisation: substitution, stationary points of
// the tangent-plane distance, the Gibbs minimisation of the split), on the
// cubic equation of state of the K-value slots. The judge
// (flash3/stjudg.hpp) says which trials each route runs on which answer.
#pragma once
#include <array>

#include "flash3/flcald.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace stb {
inline constexpr REAL kSamePhase = 1e-3;  // mole fractions this close: the same phase
// A phase that would hold less than this share of the tested one is a
// trace the answer's K-value floors left: below the flash's resolution.
inline constexpr REAL kNegligibleShare = 1e-8;
}  // namespace stb

// The feed's potentials d_i = ln z_i + ln phi_i(z) on the root of its lower
// Gibbs sum, that root and its Z: the first run of the test on a feed
// forms them, and the judge's further runs on the same feed, at the same T
// and P, take them as they are instead of evaluating the feed again.
struct FeedPotentials {
  bool known = false;
  REAL zfeed = 0.0;
  INTEGER root = 0;  // g_gbfl.feed_root after the evaluation
  std::array<REAL, gbe::kMaxComp> d{};
};

// What one run of the test is for.
struct StablRun {
  // The split is a flash's answer: it must pass the whole test (trials
  // beyond each phase along the tie line and each phase's near-pure
  // trials), and a first split some trial undercut with no sound restart
  // fails.
  bool full = false;
  // The near-pure trials alone (Wilson's pure liquids in the screen, the
  // feed's largest component left out: its near-pure phase is the feed's
  // own neighbourhood), for a feed the trials of its K-values have already
  // found stable.
  bool pure_only = false;
  // With pure_only: the feed is the vapour of its K-values (the screen
  // takes the activity coefficient of its incipient liquid).
  bool vapour_side = false;
  // With pure_only: the near-pure trial of every present component but the
  // largest, the screen left out.
  bool unscreened = false;
  // With unscreened: the largest component's near-pure trial too, where
  // the other phase is not rich in it (JudgeOptions::largest_too).
  bool largest_too = false;
  // With pure_only, split_k or between: the other phase of the answer the
  // feed is a phase of, or null. It lies at the feed's tangent plane: a
  // trial heading for it ends as one heading for the feed does, and a
  // split onto it says nothing new.
  const REAL* other = nullptr;
  // Without pure_only: the near-pure trials follow when the trials of the
  // K-values find the feed stable.
  bool pure_trials = true;
  // The split or trial of the K-values (with pure_only: the near-pure
  // trial) counts the feed unstable only this far below its tangent plane
  // (0: from the test's own proof of a split).
  REAL depth = 0.0;
  // Without pure_only: where both trials of the K-values find the feed
  // stable, the vapour-like trial once more on the liquid root (a liquid
  // rich in a component near its vapour pressure, which the vapour root of
  // the same trial misses: nitrogen-rich liquid beside methane and carbon
  // dioxide at 110 K and 1.4 MPa).
  bool liquid_root_too = false;
  // Without pure_only: the K-values are those of a converged split the
  // feed is a phase of. The split of the feed at them is the feed itself
  // beside the other phase: the substitution pre-check, each of whose
  // steps would evaluate that split again, is left out, and so is the
  // vapour-like trial K z, which is that other phase, a stationary point
  // at the feed's tangent plane. The liquid-like trial z / K runs.
  bool split_k = false;
  // The near-critical trials alone (Stabl::critical_trials), for a feed
  // near_pseudo_critical says may be near its critical point: where the
  // feed's stability matrix has an eigenvalue below kCriticalEigen, trials
  // a step either way along its eigenvector, for a phase close to a
  // near-critical feed that no trial of K-values or pure phases reaches.
  bool critical = false;
  // The trial between the feed and `other` alone (Stabl::between_trial),
  // for a phase of a split of which one phase near_pseudo_critical says may
  // be near its critical point: sqrt(W) halfway between sqrt(z) and
  // sqrt(other), counted as the near-critical trials are. A phase that
  // near-critical split can part lies between its two phases, where the
  // stability matrix of neither shows it.
  bool between = false;
  // The feed's potentials from an earlier run on the same feed, or where
  // none is known yet the place this run leaves its own in; null: formed
  // and kept by this run alone.
  FeedPotentials* feed = nullptr;
};

// Stability test and split of the normalised feed z from lnk (in/out): a
// substitution pre-check, then tangent-plane tests of the two trial phases
// of the current K-values; a split found is checked by trials from its own
// phases and replaced by a lower one. isb 1 when two phases were found (x,
// y, vf the split); icode 1 when the Gibbs minimisation did not converge
// or the split is not sound.
void stabl_test(INTEGER nc, REAL t, REAL p, REAL* lnk, const REAL* z, REAL* x, REAL* y, REAL& vf,
                INTEGER& isb, INTEGER iprt, INTEGER& icode, const StablRun& run);

// The screen of the near-critical trials (StablRun::critical), from the
// component constants alone: phase w (nc fractions, not normalised) lies
// near its pseudo-critical point by Kay's rule at T (K), P (kPa).
bool near_pseudo_critical(INTEGER nc, REAL t, REAL p, const REAL* w);

// Kay's pressure band of near_pseudo_critical alone: phase w (nc
// fractions, not normalised) at P (kPa) lies near its pseudo-critical
// pressure, at any temperature.
bool near_pseudo_critical_pressure(INTEGER nc, REAL p, const REAL* w);

// Every K slot the flash reads is an equation of state the test evaluates.
bool stabl_methods_usable();

// Makes the next evaluation of K-value slot 1 (and slot 2 when the liquid
// switch is 2) recompute its alpha and pair terms.
void FLSGB1(INTEGER nc);

}  // namespace tvx
