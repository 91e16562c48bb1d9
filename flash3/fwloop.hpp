// The free-water iteration scheme shared by the free-water flash FLASHT and
// the three-phase estimates FLAS3B and FLS3W2: an outer loop of K-value
// evaluations with Wegstein or averaging acceleration of the compositions
// around an inner loop that drives the FLASHW residual to zero on the
// hydrocarbon-liquid fraction (FLASHZ steps, DRICE polish). The scheme's
// rules differ between the flash and the estimates in a few places (the
// K-value acceptance, the pass limit, the warm start, the stagnation and
// single-phase tests); FwRules names them.
#pragma once
#include <array>
#include <vector>

#include "flash/flashn.hpp"
#include "flash/flastp.hpp"
#include "flash3/flcald.hpp"
#include "platform/fview.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace fwl {
// Which rules the loop follows.
enum class Scheme {
  kFlash,     // FLASHT: tolerances from the problem, messages on the pass limit
  kEstimate,  // FLAS3B / FLS3W2: fixed K acceptance 0.001, 99 passes, no messages
};
// What a K-value call may end the loop with.
enum class Watch {
  kNone,          // nothing
  kSecondLiquid,  // the call left the three-phase signal word at 1
  kMainCall,      // the first K-value call of a pass (not the phase identification)
};
enum class End {
  kDone,     // the loop ended: IFFAIL tells whether it solved
  kStopped,  // a K-value call ended it (Watch)
  kKFailed,  // a K-value call reported an error (IFFAIL 1)
};
// INITFL of a start from both phases' compositions in x and y (a point a
// step away already converged): the phase identification keeps them and
// takes no estimated K-values.
inline constexpr INTEGER kStartPhases = 2;
// KXOPT of a start whose first pass splits on the K-values given in k (a
// point a step away moved along its K-values' slope) without a K-value
// call, as a stored result's would; 2 on return.
inline constexpr INTEGER kKGiven = 3;
inline constexpr REAL kEstimateKTol = 0.001;  // K acceptance of the estimates
inline constexpr INTEGER kEstimateLimit = 100;  // their passes (unsolved beyond 99)
// Passes in a row that must leave the hydrocarbon in one phase repeating
// itself, their K-value changes too slow to settle by the pass limit,
// before the flash takes that phase as the answer its limit would leave
// (FwLoop::one_phase_held): two halves of eight measure the K-values'
// progress. Of 3,000 random states of the gas-plant sample (bench
// BM_RandomStates), 414 ran the limit of 200 passes holding their phase
// from the third pass on; with this rule 2 do, and every answer's status,
// fractions, compositions and properties are the same to the last bit.
inline constexpr int kPinnedPasses = 16;
}  // namespace fwl

// A split of the feed at T (K) and P (kPa) that the flash's passes led to
// at their pass limit without meeting their fraction test
// (FwLoop::drift_end): its fractions, phases, K-values (y/x) and the
// roots of its phases, the K-values evaluated at those phases within the
// flash's K tolerance of the split's. The flash itself ends unsolved as
// before; its caller may answer this split where its other routes fail.
struct DriftSplit {
  bool set = false;
  REAL t = 0.0, p = 0.0;
  REAL ftotlq = 0.0, fliqhc = 0.0, fwater = 0.0, fvapor = 0.0, zv = 0.0, zl = 0.0;
  std::array<REAL, gbe::kMaxComp> x{}, y{}, k{};
};

// The arguments of one call in the flash's order with the iteration state.
struct FwLoop {
  INTEGER iout, iout2, nc, ncdim, initfl, iprint, ieos, kxflag, itpfix;
  const INTEGER* flags;
  INTEGER& iffail;
  INTEGER ideriv, ifixlw;
  INTEGER& kxopt;
  INTEGER& kxnew;
  INTEGER nosingle;
  REAL trate;
  REAL* z;
  Vec<REAL> zv, x, y, k, xstor, ystor;
  REAL t, p;
  REAL& gflsh;
  REAL& gtol;
  REAL& ftotlq;
  REAL& fliqhc;
  REAL& fwater;
  REAL& fvapor;
  Vec<REAL> dx, dx1, dy, dy1, xkstor;
  REAL zw;
  REAL& zv_;
  REAL& zl_;
  Vec<const REAL> tc;
  REAL& arg45;
  // The caller's options (IsoOptions::search: a flash of a fixed-fraction
  // search ends early on a flipping label or a settled trivial solution).
  IsoOptions options = {};

  // Rules (FLASHT's unless set otherwise).
  fwl::Scheme scheme = fwl::Scheme::kFlash;
  fwl::Watch watch = fwl::Watch::kNone;
  REAL dfktol = 0.0;
  INTEGER limit = 200;
  bool loose_at_limit = false;  // TOLR = 50 RTOL once the pass limit is reached
  // A hydrocarbon phase held over the passes ends them (one_phase_held),
  // for FLASHT under a method set of one hydrocarbon liquid. Under a
  // second-liquid method the answer stands in for a failed three-phase
  // flash, whose stability test starts from its K-values: ended early, a
  // state of the ternary scan answered three phases that test let through
  // unsound.
  bool end_held = false;
  // Where the split the passes drift to at their limit goes (drift_end);
  // null: no such split is sought.
  DriftSplit* drift = nullptr;
  // The run restarts the flash from its stability test's split: a phase
  // it falls back to and holds ends its passes (restart_fell_back).
  bool restart = false;

  // Iteration state.
  INTEGER kxiter = 0, iriter = 0, kritic = 1, iphazf = 0, icmpav = 1;
  INTEGER kphase = 12;
  INTEGER kcalls = 0;
  INTEGER nh = 10;  // passes before a stagnant vapour fraction damps the K change
  REAL dkpct = 0.0, dz = 0.0, flone = 1.0;
  REAL w1 = 0.5, w2 = 0.5, qmin = -3.0;
  bool averaging = false;
  INTEGER nchange = 0, nosc = 0, n1 = 30, n2 = 40;
  REAL last_sign = 0.0, fl_prev = 0.0, gstor = 0.0, arsign = 0.0, tolr = 0.0;
  REAL ar_prev = 0.0;  // ARSIGN of the pass before
  std::array<REAL, 4> vhist{};
  REAL bx1 = 0, bx2 = 0, bx3 = 0, bg1 = 0, bg2 = 0, bg3 = 0;
  bool stopped = false;
  // The flash's convergence: the K-value and fraction errors its passes
  // leave, as the two-phase flash judges them.
  PassContraction pc = {};
  // Passes in a row whose K-values settled to a tenth of their tolerance.
  // After two of them the split is settled: the fractions follow from the
  // K-values, and a small phase's fraction, judged relative to itself,
  // would otherwise wait on the K-values' rounding noise (near a phase
  // boundary its changes stop shrinking at about 1e-8 of the feed).
  int k_quiet = 0;
  // The hydrocarbon's label of the last pass that left it all in one phase
  // (1 liquid, 2 vapour, 0 split or none), the passes in a row that turned
  // it to the other label with the K-value change of two passes before,
  // and the K-value changes of the last two passes.
  int hc_label = 0, label_flips = 0;
  // One bit a pass, the newest lowest: the pass flipped the label of a
  // phase whose two roots are alike; the set bits of the last kFlipWindow.
  unsigned flip_bits = 0;
  int flips_in_window = 0;
  std::array<REAL, 2> dk_hist{};
  // The label of the last pass of the pass limit's parity and the passes
  // of that parity in a row that held it while those between did not
  // (limit_side_holds).
  int limit_side_label = 0, limit_side_run = 0;
  // The vapour's compressibility of the last pass where it left a split
  // (0 where it left none), and the passes of a split whose vapour jumped
  // from one root kind to the other (root_cycle).
  REAL zv_last = 0.0;
  int root_jumps = 0;
  bool watch_roots = false;  // roots_watched(), taken at the run's start
  // The passes in a row that left the hydrocarbon in one phase under the
  // label, fractions and phase composition of the pass two before
  // (one_phase_held); those of the last two passes (by the parity of the
  // pass); and the K-value changes of the last fwl::kPinnedPasses such
  // passes (a ring, newest at pinned % kPinnedPasses).
  int pinned = 0;
  // The run started from given or stored K-values (a step of a search, a
  // warm start): its K-values go on to the next flash, and a held phase
  // does not end its passes.
  bool seeded = false;
  std::array<int, 2> held_label{};
  std::array<std::array<REAL, 3>, 2> held_fractions{};
  std::array<std::array<REAL, gbe::kMaxComp>, 2> held_phase{};
  std::array<REAL, fwl::kPinnedPasses> pinned_dk{};
  // The pass's rules that read the pass count left it as they would on
  // any other pass: the reset of the oscillation count every tenth pass
  // found it reset already, and the end of a label cycle, which waits for
  // a pass of the pass limit's parity, was not due (watch_passes).
  bool pass_inert = true;

  // The whole scheme from the set-up on (the zero feed included).
  fwl::End run();

  enum class Single { kRetry, kRestart, kLeave, kNone };
  REAL tolw(int w) const;
  bool kvalues(INTEGER request, bool main);
  bool identify();
  bool warm();
  Single single_phase();
  bool inner(INTEGER pass_kxopt, bool& first_step);
  void accelerate();
  bool extrapolate();
  void phase_hint(REAL fl_start, REAL fv_start);
  void not_converged();
  void oscillation();
  void trace_pass() const;
  bool label_cycle();
  bool limit_side_holds(int label);
  bool root_cycle();
  bool jump_cycle_closes();
  bool roots_watched() const;
  bool trivial_settled(int label) const;
  bool fixed_fraction_done();
  bool one_phase_held();
  bool restart_fell_back();
  void watch_passes();
  void keep_drift();
  void drift_end();
  void pass_state(std::vector<REAL>& s);
};

// A run's phases, K-values, fractions, roots and verdict, with the method
// block's root words, kept and put back around a look at another split
// (the split the passes drift to, FwLoop::drift_end, and its test in
// FLASHT): the run ends as its passes left it. Runs of up to
// gbe::kMaxComp components.
struct FwKept {
  std::array<REAL, gbe::kMaxComp> x{}, y{}, k{};
  REAL ftotlq = 0.0, fliqhc = 0.0, fwater = 0.0, fvapor = 0.0, zv = 0.0, zl = 0.0;
  INTEGER iffail = 0, iseudi = 0, iseudv = 0, iseudl = 0;
  void keep(const FwLoop& f);
  void restore(FwLoop& f) const;
};

}  // namespace tvx
