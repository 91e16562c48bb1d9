// The free-water iteration scheme FwLoop of FLASHT, FLAS3B and FLS3W2: the
// outer loop of K-value evaluations with Wegstein or averaging acceleration
// around the inner loop on the hydrocarbon-liquid fraction, its convergence
// rules and its early ends.
#include "flash3/fwloop.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "flash/convrule.hpp"
#include "flash/flcrit.hpp"
#include "flash/flsngl.hpp"
#include "flash/flsosc.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "flash/passwatch.hpp"
#include "flash3/flashp.hpp"
#include "flash3/flashw.hpp"
#include "flash3/flword.hpp"
#include "flash3/tprule.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/cubic.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/spline.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

// Tolerance-block words read here.
constexpr int kTolRtol = 6;       // liquid-fraction convergence
constexpr int kTolPresent = 8;    // a fraction this small counts as absent
constexpr int kTolWhole = 9;      // a fraction this large counts as the whole feed
constexpr int kTolNearPure = 10;  // near-pure water feed
constexpr int kTolNoCrit = 11;    // water feed above which the pseudo-critical test is skipped
constexpr int kTolKLow = 12;
constexpr int kTolKHigh = 13;

constexpr REAL kZeroRate = 1e-30;
constexpr REAL kFlFirst = 0.5001;      // first FLIQHC without an initial split
constexpr REAL kHistEmpty = 1.1;       // a vapour fraction no pass can give
constexpr INTEGER kInnerLimit = 60;
constexpr REAL kInnerTight = 1e-3;     // the flash's split residual, relative to GTOL
constexpr int kRetryLimit = 4;         // single-phase retries of one inner loop
constexpr REAL kIdSum = 0.01;          // phase identification: smallest usable sum
constexpr REAL kKClampLo = 1e-15, kKClampHi = 1e15;  // K window of the K-value change
constexpr REAL kZCount = 1e-4;         // components counted in the K-value change
constexpr REAL kStagnant = 0.001;      // K-value change factor of a stagnant vapour fraction
constexpr REAL kDzAccept = 0.005;
constexpr REAL kMoved = 1e-6;          // a composition moved by more than this
// The same beside free water: any move. The searches (a bubble point, T or
// P from an enthalpy) read the K-values of the one-phase flashes beside
// water to their tolerance, and fugacities kept for a phase 1e-15 away
// moved their answers by up to 7e-5 (the sample's dew point at 3 MPa).
constexpr REAL kWetMoved = 0.0;
constexpr INTEGER kKpBoth = 12, kKpLiqSame = 112, kKpVapSame = 1012;
constexpr int kWegFirst = 5;           // acceleration from pass 6 on
constexpr int kAvgAfter = 10;          // sign changes before averaging
constexpr REAL kW2Min = 0.1;
constexpr int kRtolLoose = 60;         // passes after which TOLR = 5 RTOL
constexpr REAL kGBig = 10000.0;
constexpr REAL kGStill = 2e-6;
constexpr REAL kGMoving = 0.1;
// Warm start of the estimates: stored K-values all within [tpr::kWarmLo,
// tpr::kWarmHi] (the trivial solution, flash3/tprule.hpp), or spread by
// less than 0.1 %, describe no split.
constexpr REAL kTrivRatio = 0.999;
constexpr INTEGER kNhWarm = 20;
// Passes in a row that turn the whole hydrocarbon from one label to the
// other, each repeating the K-value change of two passes before within
// kCycleRepeat (relative), before the flash gives up on them: 8 ends such
// a cycle within 40 K-value calls instead of the pass limit's 200
// (FlashtWater.AlternatingLabelsEndEarly), on the answer that limit leaves.
constexpr int kFlipLimit = 8;
constexpr REAL kCycleRepeat = 0.01;
// A search flash's irregular flips: the label flipped on kFlipShare of the
// last kFlipWindow passes. Half of sixteen took the failing 20 %-water
// bubble search from 487 to 185 K-value evaluations; compared answer by
// answer on the round trip's and the water-bearing point scan's searches,
// one former failure became a checked point, none the other way.
constexpr int kFlipWindow = 16, kFlipShare = 8;
// A pass's vapour whose compressibility moved by more than this factor
// from the last pass's changed root kind: the cold box's nitrogen-rich
// phases beside a carbon-dioxide or propane liquid turn between a liquid
// root of 0.35-0.43 and a vapour root of 0.90-1.17 (factors 2.1-2.7 at
// 128-152 K), while a vapour settling on one root moves by a few percent.
constexpr REAL kRootJump = 1.8;
// A K-value change above this on such a pass (relative): the split's
// K-values swing with the root (0.95 and 19 on alternate passes at
// 128 K); a run whose K-values settle while the trial vapour still turns
// moves them by far less.
constexpr REAL kJumpDk = 0.5;
// Such jumps of a split (two hydrocarbon phases before and after the pass)
// in one cold run before it gives up on its passes: on the cold-box
// scan's 5000 states the runs that solved made at most 34 of them, and
// every one of the 84 runs that made 40 ran to its pass limit unsolved
// (the two-liquid split at 128 K and 10.3 MPa makes one nearly every
// pass: it now ends at about its 44th pass instead of its 200th).
constexpr int kRootJumpLimit = 40;
// A run whose averaged passes (at their smallest weight, where the pass
// count changes no rule any more) close in on a cycle of root jumps makes
// the same jumps every period to its end: its passes come back, period
// after period, nearer the state of the period before (within kCycleNear
// of it, in K-values relative and the vapour fraction, and nearer than
// that state came to the one before it), each of the period's passes
// kCycleDistinct times that far from the others. Where the jumps of one
// period, repeated to the pass limit, make the kRootJumpLimit jumps before
// it, the run ends failed at once, as it would at that jump, on a pass of
// the cycle some periods earlier. On the cold-box suites' states 34 runs
// met this rule (periods of 2 to 13 passes, 28 of them 6, met from pass 69
// to 167) and every one of them, run on, ended at its 40th jump (every
// answer of those suites kept its status; one, an enthalpy search's, moved
// in its 8th digit); the sample's scans have none. The two-liquid split at
// 131.9 K and 8.0 MPa circles with a period of 11 passes and 4 jumps: it
// ends at pass 101 instead of 159.
constexpr int kCycleLongest = 15;
constexpr REAL kCycleNear = 3e-3;
constexpr REAL kCycleDistinct = 10.0;
// Relative gap of the two roots of one near-critical fluid: within 1 % the
// vapour and liquid labels name one fluid, whose flips the search reads
// only for the side of its residual.
constexpr REAL kAlikeZ = 0.01;
// Passes of the limit's parity in a row that hold one label while the
// passes between hold another (limit_side_holds): sixteen (32 passes) end
// the costliest of 3,000 random states of the sample (bench
// BM_RandomStates, 399.7 K, 10.6 MPa) at its 112th pass instead of its
// 200th.
constexpr int kAlternateRun = 16;
// A start from given K-values judges its error left by r/(1 - r) of its
// last change for a ratio r of its last two changes below this: such starts
// contract by about 0.1 a pass, and below 0.5 the error left is less than
// the last change (slower passes are judged by the normal rule; applied to
// every flash the rule let a non-point through and left a cryogenic answer
// unstable).
constexpr REAL kLeanRatio = 0.5;
// A search flash's hydrocarbon in one phase with every K-value (water
// aside) within tpr::kTrivialLnK of 1 in ln K, changing by less than
// kTrivialSettled on each of the last two passes, sits in the trivial
// solution. Measured on the 24,240 searches of the round trip and the
// water-bearing scan: every status kept, no answer moved by more than 1e-3;
// ending on one such pass instead of two lost one answer and gained one.
constexpr REAL kTrivialSettled = 1e-3;
// K-values settled to their tolerance over kQuietDivisor on kQuietPasses passes
// in a row settle the split: a small phase's fraction (a thousandth of the
// feed) then moves only by the K-values' rounding noise, and a step along
// it stirred them up again (the sample feed's check flash at 169.72 K took
// 21 passes, now 9).
constexpr REAL kQuietDivisor = 10.0;
constexpr int kQuietPasses = 2;
// The step along the last change for K-values settled while the fraction
// still moves starts on the pass the composition acceleration starts on,
// as the flash's algorithm has it.
constexpr int kSettledStepFirst = kWegFirst + 1;
// A held phase's composition may move by its rounding from pass to pass:
// where the other phase's fraction is a rounding remainder (1e-16) rather
// than 0, the split puts that remainder times the changing K-values into
// its last bits.
constexpr REAL kHeldRound = 1e-15;
// A phase fraction at or below this is the rounding remainder of the other
// fractions' sum (1.1e-16 beside a cold liquid and free water), not a
// phase: the one phase beside it stands alone for phase_hint. Its
// fugacities are reused only where its composition is the one evaluated
// to the bit, so they are the numbers a new evaluation would give.
constexpr REAL kRemainder = 1e-15;

// A restart of the free-water flash from its stability test's split
// whose hydrocarbon has fallen back to one phase and held it
// (FwLoop::one_phase_held's count) on this many passes in a row ends there
// (restart_fell_back), on whatever pass that comes: FLASHT takes the
// restart's one-phase answer as unstable whether its passes settle or not,
// so the passes left only move the trial phase. The failed bubble search
// of the 20 % water feed at 320 K made such restarts of 41 to 109 passes,
// each holding its liquid from the 24th to the 59th pass on while its
// trial vapour crept on by a ratio of about 0.94 a pass: ended on the 8th
// held pass, the search's K-value evaluations fall from 778 to 732, and
// the costliest of 3,000 random states of the sample (bench
// BM_RandomStates, 302.8 K, 12.4 MPa) from 3.52M to 2.28M instructions,
// and to 2.13M where the count may end the restart before its 61st pass
// (that restart held its liquid from its 35th pass on). Every answer of
// the round trip's, the saturation and sample scans' and the cold box's
// suites is the same to the last bit.
constexpr int kRestartHeld = 8;

REAL sign_of(REAL v) { return v >= 0.0 ? 1.0 : -1.0; }

// A hint kphase of FwLoop::phase_hint beside free water for a phase short
// of the whole feed (its fraction fliqhc or fvapor below `whole`), whose
// phase is no longer, to the bit, the one its fugacities were evaluated
// for (x or y against xstor or ystor, n components): a step or a restart
// since moved it.
bool kept_phase_moved(INTEGER kphase, REAL whole, REAL fliqhc, REAL fvapor, const Vec<REAL>& x,
                      const Vec<REAL>& xstor, const Vec<REAL>& y, const Vec<REAL>& ystor,
                      INTEGER n) {
  const bool liquid = kphase == kKpLiqSame && fliqhc < whole;
  const bool vapour = kphase == kKpVapSame && fvapor < whole;
  if (!liquid && !vapour) return false;
  const Vec<REAL>& now = liquid ? x : y;
  const Vec<REAL>& then = liquid ? xstor : ystor;
  for (INTEGER i = 1; i <= n; ++i)
    if (now(i) != then(i)) return true;
  return false;
}

PassWatch g_fw_watch;

// The passes of a cold run (root_cycle) that a cycle of root jumps is
// looked for in: two periods of the longest and the pass itself, each slot
// holding the pass's K-values and vapour fraction, and the run's root
// jumps up to it.
constexpr std::size_t kCycleSlots = 2 * kCycleLongest + 1;
struct RootCycleWatch {
  std::array<std::array<REAL, gbe::kMaxComp + 1>, kCycleSlots> state{};
  std::array<INTEGER, kCycleSlots> held{};  // the pass each slot holds (0 none)
  std::array<int, kCycleSlots> jumps{};  // the run's root jumps up to the pass
};
RootCycleWatch g_root_watch;

std::size_t cycle_slot(INTEGER pass) { return static_cast<std::size_t>(pass % kCycleSlots); }

// The passes of a run past kRtolLoose, kept for the end at its pass limit
// (FwLoop::drift_end): each slot holds a pass's K-values and vapour
// fraction, by the pass number modulo the slots. The pass and three
// periods of the two-pass rhythm of the averaged passes (kDriftPeriod)
// before it give the drift's last two ratios over a period.
constexpr INTEGER kDriftPeriod = 2;
constexpr std::size_t kDriftSlots = 3 * kDriftPeriod + 1;
struct DriftWatch {
  std::array<std::array<REAL, gbe::kMaxComp>, kDriftSlots> k{};
  std::array<REAL, kDriftSlots> fv{};
  std::array<INTEGER, kDriftSlots> held{};  // the pass each slot holds (0 none)
};
DriftWatch g_drift_watch;

std::size_t drift_slot(INTEGER pass) { return static_cast<std::size_t>(pass % kDriftSlots); }

}  // namespace

REAL FwLoop::tolw(int w) const { return g_tol.w(w); }

// One K-value evaluation; false on an error. Under the estimate's watch the
// call may stop the loop (stopped).
bool FwLoop::kvalues(INTEGER request, bool main) {
  INTEGER ier = 0;
  ++kcalls;
  const bool moved = fwater > 0.0 && kphase != kKpBoth &&
                     kept_phase_moved(kphase, tolw(kTolWhole), fliqhc, fvapor, x, xstor, y, ystor,
                                      ncdim);
  const INTEGER hint = moved ? kKpBoth : kphase;
  g_flash_kvalues(nc, ncdim, y.p, x.p, k.p, t, p, zv_, zl_, hint, ideriv, request, iphazf, arg45,
                  ier);
  if (ier > 0) return false;
  // The estimates take K-values that are not finite as a failed call.
  if (scheme == fwl::Scheme::kEstimate)
    for (INTEGER i = 1; i <= nc; ++i)
      if (!std::isfinite(k(i))) return false;
  INTEGER& ihvlle = g_fl3.w(fl3::kIhvlle);
  if (watch == fwl::Watch::kMainCall && main) ihvlle = 1;
  if (watch != fwl::Watch::kNone && ihvlle == 1) stopped = true;
  return true;
}

// Phase identification: the absent phase from the present one through the
// estimated K-values of the components on its side of T.
bool FwLoop::identify() {
  if (initfl == fwl::kStartPhases) {
    kxnew = fliqhc < tolw(kTolPresent) ? 2 : 3;
    return true;
  }
  if (!kvalues(0, false)) return false;
  if (stopped) return true;
  const INTEGER w = g_head.water;
  const REAL klo = tolw(kTolKLow), khi = tolw(kTolKHigh);
  if (fliqhc < tolw(kTolPresent)) {
    kxnew = 2;
    REAL s = 0.0;
    for (INTEGER i = 1; i <= nc; ++i)
      if (i != w && tc(i) > t) s += y(i) / std::clamp(k(i), klo, khi);
    if (s > kIdSum)
      for (INTEGER i = 1; i <= nc; ++i)
        x(i) = i != w && tc(i) > t ? y(i) / std::clamp(k(i), klo, khi) / s : 0.0;
  } else {
    kxnew = 3;
    REAL s = 0.0;
    for (INTEGER i = 1; i <= nc; ++i)
      if (i != w && tc(i) < t) s += std::clamp(k(i), klo, khi) * x(i);
    if (s > kIdSum)
      for (INTEGER i = 1; i <= nc; ++i)
        y(i) = i != w && tc(i) < t ? std::clamp(k(i), klo, khi) * x(i) / s : 0.0;
  }
  return true;
}

// Warm start from the stored results of the stream's previous flash; true
// when the stored K-values are kept in place of a K-value call.
bool FwLoop::warm() {
  g_fls.status = kFlsUsed;
  if (g_fls.result_ptr <= 0) return false;  // no record: no warm start
  FLOLDK(fliqhc, fwater, ftotlq, fvapor, nc, k.p);
  const REAL pr = tolw(kTolPresent);
  const bool split = fvapor >= pr && fvapor <= tolw(kTolWhole);
  bool keep = false;
  if (scheme == fwl::Scheme::kFlash) {
    const bool not_all_water = ftotlq < pr || std::fabs(ftotlq - fwater) > pr;
    keep = not_all_water && split;
  } else if (split) {
    keep = true;
  } else {
    // A single-phase stored result: its K-values still serve unless trivial.
    REAL kmin = 0.0, kmax = 0.0;
    bool all_near_one = true;
    for (INTEGER i = 1; i <= nc; ++i) {
      kmin = i == 1 ? k(i) : std::min(kmin, k(i));
      kmax = i == 1 ? k(i) : std::max(kmax, k(i));
      if (!(k(i) >= tpr::kWarmLo && k(i) <= tpr::kWarmHi)) all_near_one = false;
    }
    const REAL ratio = kmax <= 0.0 ? 2.0 : kmin / kmax;
    keep = nc >= 1 && !all_near_one && ratio < kTrivRatio;
    if (keep) nh = kNhWarm;
  }
  if (iprint >= 3)
    funit_write(iout, keep ? " WARM START - STORED K-VALUES USED"
                           : " WARM START - STORED RESULT NOT USED, K-VALUES COMPUTED");
  return keep;
}

// Single-phase decisions of the inner loop from the phase flag or the
// pseudo-critical constants of the water-free feed.
FwLoop::Single FwLoop::single_phase() {
  const REAL pr = tolw(kTolPresent);
  if (iphazf == 1) {
    if (std::fabs(flone - fliqhc) <= pr) return Single::kLeave;
    fliqhc = flone;
    return Single::kRetry;
  }
  if (iphazf == 2) {
    if (fliqhc <= pr) return Single::kLeave;
    fliqhc = 0.0;
    return Single::kRetry;
  }
  if (kritic == 1 || ieos == 2 || zw > tolw(kTolNoCrit)) return Single::kNone;
  bool vapour_like = false;
  if (scheme == fwl::Scheme::kFlash) {
    REAL tct = 0, pct = 0;
    vapour_like = pseudo_vapour_like(nc, z, t, p, tct, pct);
  } else {
    REAL rp = 0, ps = 0, unused = fvapor;
    FLCRIT(1, iprint, iout, ncdim, nc, z, t, p, 0.0, 1.0, unused, rp, ps);
    vapour_like = rp != kUndefReal && rp <= ps;  // no critical data: liquid-like
  }
  if (vapour_like) {
    if (fliqhc > pr) {
      fliqhc = 0.0;
      return Single::kRetry;
    }
  } else if (std::fabs(flone - fliqhc) > pr) {
    fliqhc = flone;
    return Single::kRetry;
  }
  return kxnew == 1 ? Single::kRestart : Single::kLeave;
}

// Inner loop; false when the outer loop is to restart.
bool FwLoop::inner(INTEGER pass_kxopt, bool& first_step) {
  iriter = 0;
  kritic = 1;
  const REAL pure = tolw(kTolNearPure);
  flone = 1.0;
  if (g_head.water > 0 && zw < pure && g_ths.xwd < zw) flone = (1.0 - zw) / (1.0 - g_ths.xwd);
  iffail = fti::kSolved;
  bx1 = bx2 = bx3 = bg1 = bg2 = bg3 = 0.0;
  if (zw < pure && ieos != 0 && pass_kxopt != 1)
    DZCHEK(flags, k.p, zv_, zl_, fvapor, fliqhc, kritic, 0, dz, nc);
  const REAL pr = tolw(kTolPresent);
  for (int retries = 0;;) {
    FLASHW(nc, ncdim, ifixlw, zw, ftotlq, fliqhc, fwater, fvapor, gflsh, z, x.p, y.p, k.p);
    g_fls.polish = 0;
    if (iprint >= 2) {
      FLine line;
      funit_write(iout, line.I(7, iriter).E(14, 6, fliqhc).E(14, 6, fwater).E(14, 6, ftotlq)
                            .E(14, 6, gflsh).str());
    }
    const bool skip_test = first_step;
    first_step = false;
    if (ifixlw > 0) return true;
    if (pass_kxopt != 1) {
      const Single s = single_phase();
      // A split that moves FLIQHC off its bound again cannot settle by retrying.
      if (s == Single::kRetry && ++retries <= kRetryLimit) continue;
      if (s == Single::kRestart) return false;
      if (s != Single::kNone) return true;
    }
    // The first split of the call skips the residual test, but not an exact
    // root (a warm start at a stored answer): the bracketing steps cannot
    // leave a point whose residual is zero. The flash solves the split
    // kInnerTight below GTOL: near the phase envelope the residual's slope
    // in FLIQHC is small, and a split left at GTOL would hold the fraction
    // still while the K-values settle around it.
    if ((!skip_test || gflsh == 0.0) &&
        (std::fabs(gflsh) <= (scheme == fwl::Scheme::kFlash ? kInnerTight * gtol : gtol) || (gflsh > 0.0 && fliqhc <= pr) ||
         (gflsh < 0.0 && fvapor <= pr)))
      return true;
    INTEGER jump = fwz::kContinue;
    FLASHZ(iriter, kInnerLimit, fliqhc, bx1, bx2, bx3, bg1, bg2, bg3, gflsh, flone, iffail, jump);
    if (jump == fwz::kLimit) return true;
    if (jump == fwz::kClosed) {
      if (std::fabs(gflsh) > gtol && fwater <= 0.0) {
        g_fls.polish = 1;
        DRICE(bx2, k.p, z, x.p, y.p, gtol, ncdim, iprint, iout);
        fliqhc = ftotlq = g_flsol.liquid;
        fvapor = 1.0 - g_flsol.liquid;
      }
      gflsh = 0.0;
      return true;
    }
  }
}

// Composition acceleration of the current mode.
void FwLoop::accelerate() {
  const REAL whole = tolw(kTolWhole);
  if (averaging) {
    for (INTEGER i = 1; i <= ncdim; ++i) {
      y(i) = w1 * ystor(i) + w2 * y(i);
      x(i) = w1 * xstor(i) + w2 * x(i);
    }
    return;
  }
  REAL q = 0.0;
  for (INTEGER i = 1; i <= ncdim; ++i) {
    if (fliqhc < whole) WEGSTN(qmin, w1, dx(i), dx1(i), x(i), q);
    if (fvapor < whole) WEGSTN(qmin, w1, dy(i), dy1(i), y(i), q);
  }
}

// The flash's passes contracting by a steady ratio (near a critical point,
// or averaged) move on towards their limit: the K-values step on along
// their last change (PassContraction::extrapolated) and the split of those
// K-values replaces the pass's when it keeps vapour and hydrocarbon liquid;
// the acceleration's history starts afresh from there. True when it did.
// Work: the previous pass's K-values are still in XKSTOR; DX1 keeps this
// pass's K-values while the split is tried.
bool FwLoop::extrapolate() {
  if (scheme != fwl::Scheme::kFlash || ifixlw != 0 || !pc.steady || !(fvapor > 0.0) ||
      !(fliqhc > 0.0) || fvapor >= 1.0)
    return false;
  const REAL keep[4] = {ftotlq, fliqhc, fwater, fvapor};
  for (INTEGER i = 1; i <= ncdim; ++i) {
    xstor(i) = x(i);
    ystor(i) = y(i);
    dx1(i) = k(i);
  }
  pc.extrapolated(ncdim, nc, dx1.p, xkstor.p, k.p);
  bool first = false;
  const bool split = inner(2, first) && iffail == fti::kSolved && fvapor > 0.0 && fvapor < 1.0 &&
                     fliqhc > 0.0;
  if (!split) {
    for (INTEGER i = 1; i <= ncdim; ++i) {
      x(i) = xstor(i);
      y(i) = ystor(i);
      k(i) = dx1(i);
    }
    ftotlq = keep[0];
    fliqhc = keep[1];
    fwater = keep[2];
    fvapor = keep[3];
    iffail = fti::kSolved;
    return false;
  }
  for (INTEGER i = 1; i <= ncdim; ++i) dx(i) = dx1(i) = dy(i) = dy1(i) = 0.0;
  pc.restart();
  if (iprint >= 2) {
    FLine line;
    funit_write(iout, line.A(" K-VALUES EXTRAPOLATED - RATIO=").E(12, 4, pc.ratio)
                          .A("  FVAPOR=").E(14, 6, fvapor).str());
  }
  return true;
}

// Hydrocarbon all liquid (or all vapour) at both ends of the pass with its
// composition unchanged: KCALC need not redo that phase. Beside free water
// the hydrocarbon's one phase may fall short of the whole feed: it stands
// alone too when the other hydrocarbon phase is absent at both ends, and
// then counts as unchanged only to the bit (kWetMoved), its fugacities
// those of the last evaluation exactly (kept_phase_moved checks it again
// after the pass's step and before the next evaluation).
void FwLoop::phase_hint(REAL fl_start, REAL fv_start) {
  kphase = kKpBoth;
  const INTEGER route = g_thm.k.route;
  if (kxiter < 2 || (route != th::kRouteEos && route != th::kRouteActivity)) return;
  const REAL whole = tolw(kTolWhole);
  auto still = [&](const Vec<REAL>& a, const Vec<REAL>& b, REAL moved) {
    for (INTEGER i = 1; i <= ncdim; ++i)
      if (std::fabs(a(i) - b(i)) > moved) return false;
    return true;
  };
  const bool wet = fwater > 0.0;
  if (fl_start >= whole && fliqhc >= whole && still(x, xstor, kMoved))
    kphase = kKpLiqSame;
  else if (fv_start >= whole && fvapor >= whole && still(y, ystor, kMoved))
    kphase = kKpVapSame;
  else if (wet && fl_start > 0.0 && fliqhc > 0.0 && fv_start <= kRemainder &&
           fvapor <= kRemainder && still(x, xstor, kWetMoved))
    kphase = kKpLiqSame;
  else if (wet && fv_start > 0.0 && fvapor > 0.0 && fl_start <= kRemainder &&
           fliqhc <= kRemainder && still(y, ystor, kWetMoved))
    kphase = kKpVapSame;
}

void FwLoop::not_converged() {
  if (scheme == fwl::Scheme::kEstimate) {  // the estimates write no messages
    iffail = fti::kFailed;
    return;
  }
  iffail = fti::kOuterLimit;
  if (g_gdp.w(kGdpFlTrace) > 0 || iprint >= 1) {
    FLine line;
    funit_write(iout, "     K/R ITER");
    funit_write(iout, line.I(5, kxiter).I(5, iriter).I(5, nchange).I(3, icmpav).I(3, kritic)
                          .I(3, kxnew).E(12, 4, dkpct).E(12, 4, w2).E(12, 4, fliqhc)
                          .E(12, 4, fwater).E(12, 4, fvapor).E(12, 4, gflsh).str());
    line.clear();
    funit_write(iout, line.A(" *** WARNING - FROM FLASHT - ").I(4, limit).E(12, 4, t)
                          .E(12, 4, p).E(12, 4, tolw(kTolRtol)).E(12, 4, tolr)
                          .E(12, 4, arsign).E(12, 4, dfktol).str());
  }
  if (iprint >= 1 || g_sysunit.flash_msg == 0 || g_gdp.w(kGdpFlTrace) > 0) {
    FLine text;
    text.A(" Isothermal Flash NOT SOLVED after ").I(3, kxiter).A(" iterations");
    msg_text(text.str());
    ERRREG(kFlashNoteKey);
  }
}

void FwLoop::oscillation() {
  if (kxiter < n1) return;
  if (kxiter > kRtolLoose) keep_drift();
  const REAL s = sign_of(arsign);
  if (last_sign != 0.0 && s != last_sign) {
    ++nchange;
    ++nosc;
    qmin = 0.0;
    if (nchange >= kAvgAfter) averaging = true;
  }
  last_sign = s;
  if (kxiter >= n2 && !(nosc == 0 && w1 == 1.0 - w2)) pass_inert = false;
  if (kxiter % 10 == 0 && kxiter >= n2) {
    if (nosc > 2) w2 = std::max(kW2Min, w2 / 2.0);
    nosc = 0;
    w1 = 1.0 - w2;
  }
}

// Near a critical point the hydrocarbon can be one phase whose vapour and
// liquid roots barely differ: each pass's K-values then put all of it on
// the side opposite to the last pass's, and the next pass's K-values,
// computed against a trial phase on that side, turn it back. Once the two
// passes repeat themselves (each pass's K-value change that of two passes
// before) the passes are a closed cycle that no averaging breaks, and
// would run to their limit: after kFlipLimit such passes in a row the
// flash ends unsolved, as at its pass limit, for its caller's other
// routes, on a pass of the parity of that limit: the phase it leaves (the
// start of those routes) is the one the whole run would have left. True
// when it ended.
// In a flash of the fixed-fraction search the flips need not repeat: where
// the phase's two roots lie within kAlikeZ of each other (the labels name
// one fluid) and the label flipped on kFlipShare of the last kFlipWindow
// passes (every pass, or every other one, in no steady rhythm), the flash
// ends the same way. The averaging settles some such runs after about
// fifty passes and leaves others flipping to the pass limit; the search
// reads only the side of its residual there, and the saturation check of
// its answer flashes in full. A search flash settled in the trivial
// solution ends too (trivial_settled).
bool FwLoop::label_cycle() {
  if (scheme != fwl::Scheme::kFlash || ifixlw != 0) return false;
  const REAL pr = tolw(kTolPresent);
  const int label = fvapor <= pr && fliqhc > pr ? 1 : (fliqhc <= pr && fvapor > pr ? 2 : 0);
  if (trivial_settled(label)) return true;
  const bool repeats = std::fabs(dkpct - dk_hist[0]) <= kCycleRepeat * dkpct;
  const bool flipped = label != 0 && hc_label != 0 && label != hc_label;
  label_flips = flipped && repeats ? label_flips + 1 : 0;
  const bool alike_flip = flipped && std::fabs(zv_ - zl_) <= kAlikeZ * std::max(zv_, zl_);
  flip_bits = (flip_bits << 1) | (alike_flip ? 1u : 0u);
  flips_in_window += static_cast<int>(flip_bits & 1u) - static_cast<int>((flip_bits >> kFlipWindow) & 1u);
  const bool irregular = flips_in_window >= kFlipShare && options.search;
  hc_label = label;
  dk_hist[0] = dk_hist[1];
  dk_hist[1] = dkpct;
  const bool alternating = kxiter > kRtolLoose && limit_side_holds(label);
  if (label_flips >= kFlipLimit || irregular) pass_inert = false;
  // The state left behind is the cycle's phase the pass limit would end on.
  if ((label_flips < kFlipLimit && !irregular && !alternating) || (limit - kxiter) % 2 != 0)
    return false;
  not_converged();
  return true;
}

// A full flash whose hydrocarbon, on every pass of the pass limit's parity,
// is all in one phase under one label, and on every pass between under
// another label or split, alternates: its liquid fraction moves by the
// whole hydrocarbon every pass, so no pass can meet the fraction test
// while the rhythm holds, and the limit's pass, of that parity, leaves
// the same phase. Near a critical point the two roots of the one fluid
// are close enough (Z 0.644 and 0.626 for the sample's dense fluids with
// free water at 7-18 MPa) that each pass's K-values put it on the other
// side, the trial phase wandering without settling. After
// kAlternateRun such passes of the limit's parity in a row, counted from
// the pass that loosens the fraction test (kRtolLoose: the passes before
// it settle most flashes and pay nothing for the count), with the K-values
// unsettled, the flash ends unsolved as at its limit, with that phase,
// for the route after the limit. Only where a held phase may end
// the passes (one_phase_held): a second-liquid method's stability test
// and the search start from the passes' K-values.
bool FwLoop::limit_side_holds(int label) {
  if (!end_held || seeded || options.search) return false;
  pass_inert = false;
  if ((limit - kxiter) % 2 == 0) {
    const bool held = label != 0 && label == limit_side_label;
    limit_side_run = held ? limit_side_run + 1 : (label != 0 ? 1 : 0);
    limit_side_label = label;
  } else if (label == limit_side_label) {
    limit_side_run = 0;
  }
  return limit_side_run >= kAlternateRun && !(dkpct < dfktol);
}

// A flash of the fixed-fraction search whose hydrocarbon stayed one phase
// under the same label over the last two passes, its K-values in the
// trivial solution and settled there (from the third pass on), ends
// solved: further passes would only refine K-values of about 1 (the
// incipient phase is the feed itself), while the fractions the search
// reads are fixed by the label. The answer still gets its stability test,
// and the check of a bubble or dew point the search answers flashes in
// full.
bool FwLoop::trivial_settled(int label) const {
  if (!options.search || label == 0 || label != hc_label || kxopt != 2 || kxiter < 3 ||
      !(dkpct < kTrivialSettled) || !(dk_hist[1] < kTrivialSettled))
    return false;
  const INTEGER w = g_head.water;
  for (INTEGER i = 1; i <= nc; ++i) {
    if (i == w || !(z[i - 1] > 0.0)) continue;
    if (!(k(i) > 0.0) || !(std::fabs(std::log(k(i))) < tpr::kTrivialLnK)) return false;
  }
  return true;
}

// A restart (FwLoop::restart) whose hydrocarbon fell back to one phase
// and held it on kRestartHeld passes in a row before the pass limit
// (whose end stays the limit's): such a restart answers no
// split (FLASHT takes a restart's one-phase answer as unstable), and the
// passes left would only move the trial phase. The pass is taken into the
// count of held passes first.
bool FwLoop::restart_fell_back() {
  one_phase_held();
  return icmpav == 1 && kxiter < limit && pinned >= kRestartHeld;
}

// Whether root_cycle watches this run's passes (taken once a run).
bool FwLoop::roots_watched() const {
  const INTEGER w = g_head.water;
  return tpr::in_cold_box(t) && scheme == fwl::Scheme::kFlash && ifixlw == 0 && !options.search &&
         !(w >= 1 && w <= ncdim && z[w - 1] > 0.0);
}

// A cold flash (tpr::in_cold_box) of a water-free feed whose split keeps
// jumping between a vapour on its liquid root and one on its vapour root,
// its K-values swinging with it (kRootJump, kJumpDk), circles a split of
// two liquids that its passes do not settle: the less dense phase is a
// liquid by density on the passes it stands on its liquid root, and a
// vapour of a composition a little richer in the light component on the
// others (a nitrogen-rich phase beside a carbon-dioxide liquid at 128 K,
// 10.3 MPa). Such a run would go to its pass limit unsolved, and the
// two-phase routes its caller would hand it to next, of one vapour and one
// liquid as this flash, reach no split they may hand out either (on the
// cold-box scans every one of the 84 such runs ended in the dispatch's
// failure after them). After kRootJumpLimit jumps the run ends failed
// (kFailed: its phases cannot be held by a route of one vapour), with the
// pass limit's note; so does a run whose passes close in on a cycle of
// jumps that makes them before the pass limit (jump_cycle_closes). Not in
// the searches' flashes, which read the side of their residual from every
// pass, nor with water in the feed (the rigorous free-water route takes
// those). True when it ended.
bool FwLoop::root_cycle() {
  const bool split = fvapor > 0.0 && fliqhc > 0.0;
  const bool jumped = split && zv_last > 0.0 && zv_ > 0.0 && dkpct > kJumpDk &&
                      std::fabs(std::log(zv_ / zv_last)) > std::log(kRootJump);
  zv_last = split ? zv_ : 0.0;
  if (jumped) ++root_jumps;
  if (root_jumps < kRootJumpLimit && !jump_cycle_closes()) return false;
  not_converged();
  iffail = fti::kFailed;
  return true;
}

// Whether the passes close in on a cycle of root jumps that makes
// kRootJumpLimit jumps before the pass limit (kCycleNear); the pass (its
// K-values, vapour fraction and the run's jumps) is taken into the watch
// first.
bool FwLoop::jump_cycle_closes() {
  // Only the passes at the smallest weight are taken: the passes of one
  // rule.
  RootCycleWatch& w = g_root_watch;
  if (!averaging || w2 > kW2Min) {
    w.held.fill(0);
    return false;
  }
  const std::size_t now = cycle_slot(kxiter);
  const INTEGER n = std::min<INTEGER>(nc, gbe::kMaxComp);
  for (INTEGER i = 1; i <= n; ++i) w.state[now][static_cast<std::size_t>(i - 1)] = k(i);
  w.state[now][gbe::kMaxComp] = fvapor;
  w.held[now] = kxiter;
  w.jumps[now] = root_jumps;
  // Looked for only where the jumps left could still reach the limit.
  if (root_jumps + (limit - kxiter) < kRootJumpLimit) return false;
  // The largest change between the passes `a` and `b` back, false where
  // the watch does not hold both.
  auto apart = [&](INTEGER a, INTEGER b, REAL& d) {
    const std::size_t sa = cycle_slot(kxiter - a), sb = cycle_slot(kxiter - b);
    if (kxiter - b < 1 || w.held[sa] != kxiter - a || w.held[sb] != kxiter - b) return false;
    d = std::fabs(w.state[sa][gbe::kMaxComp] - w.state[sb][gbe::kMaxComp]);
    for (INTEGER i = 1; i <= n; ++i) {
      if (!(z[i - 1] > 0.0)) continue;
      const REAL ka = w.state[sa][static_cast<std::size_t>(i - 1)];
      const REAL kb = w.state[sb][static_cast<std::size_t>(i - 1)];
      d = std::max(d, std::fabs(ka - kb) / std::max(std::fabs(ka), std::fabs(kb)));
    }
    return true;
  };
  const REAL fv_now = w.state[now][gbe::kMaxComp];
  for (INTEGER per = 2; per <= kCycleLongest && per < kxiter; ++per) {
    // The period's jumps, repeated to the pass limit, and its vapour
    // fraction first: most lags fail on them.
    const std::size_t back = cycle_slot(kxiter - per);
    if (w.held[back] != kxiter - per) continue;
    const int jumps = root_jumps - w.jumps[back];
    if (jumps == 0 || root_jumps + jumps * ((limit - kxiter) / per) < kRootJumpLimit) continue;
    if (!(std::fabs(fv_now - w.state[back][gbe::kMaxComp]) < kCycleNear)) continue;
    REAL d1 = 0.0, d2 = 0.0;
    if (!apart(0, per, d1) || !apart(per, 2 * per, d2) || !(d1 < kCycleNear) || !(d1 < d2))
      continue;
    bool distinct = true;
    for (INTEGER j = 1; j < per && distinct; ++j) {
      REAL d = 0.0;
      distinct = apart(0, j, d) && d > kCycleDistinct * d1;
    }
    if (distinct) return true;
  }
  return false;
}

void FwLoop::trace_pass() const {
  if (iprint < 1) return;
  FLine line;
  funit_write(iout, line.I(5, kxiter).I(5, iriter).I(5, nchange).I(3, icmpav).I(3, kritic)
                        .I(3, kxnew).E(12, 4, dkpct).E(12, 4, w2).E(12, 4, zv_).E(12, 4, zl_)
                        .E(12, 4, fliqhc).E(12, 4, fwater).E(12, 4, fvapor).E(12, 4, gflsh)
                        .str());
}

// The convergence test of a fixed-fraction split's pass (IFIXLW > 0): true
// when the loop ends (solved, or unsolved at its pass limit), false for
// another pass (GSTOR kept for it).
bool FwLoop::fixed_fraction_done() {
  const bool estimate = scheme == fwl::Scheme::kEstimate;
  if (kxiter == 1) {
    gstor = gflsh;
    return false;
  }
  if (kxflag == 3) {
    if (std::fabs(gflsh) > kGMoving && std::fabs(std::fabs(gflsh) - std::fabs(gstor)) < kGStill)
      return true;
    if (estimate ? icmpav == 1 && kxiter < limit : kxiter >= 2 && kxiter < limit) {
      gstor = gflsh;
      return false;
    }
  }
  if (std::fabs(gflsh) > kGBig || std::fabs(arsign) <= gtol || std::fabs(gflsh) <= gtol)
    return true;
  if (kxiter >= limit) {
    not_converged();
    return true;
  }
  gstor = gflsh;
  return false;
}

// The hydrocarbon of a free-fraction pass all in one phase whose label and
// fractions repeat those of the pass two before to the last bit, and its
// composition within its rounding (kHeldRound): the passes only move the
// trial phase of the other label, whose K-values keep changing without
// settling (it turns between the two roots of its cubic, or creeps
// along). Such passes run to the pass limit, whose end test takes the
// phase as it stands: its fraction does not move. True once
// kPinnedPasses such passes follow each other, on a pass of the limit's
// parity (the phase is then the one the limit would leave), where the
// smallest K-value change of their newer half, shrinking every half by its
// ratio to the older half's, stays at or above the K tolerance until the
// limit: the limit comes before the K-values could settle.
bool FwLoop::one_phase_held() {
  const REAL pr = tolw(kTolPresent);
  const int label = fvapor <= pr && fliqhc > pr ? 1 : (fliqhc <= pr && fvapor > pr ? 2 : 0);
  const std::size_t s = static_cast<std::size_t>(kxiter % 2);
  const bool was = label != 0 && label == held_label[s];
  held_label[s] = ncdim <= gbe::kMaxComp ? label : 0;
  if (held_label[s] == 0) {
    pinned = 0;
    return false;
  }
  const std::array<REAL, 3> fractions = {fliqhc, fvapor, fwater};
  const Vec<REAL>& phase = label == 1 ? x : y;
  REAL* last = held_phase[s].data();
  bool held = was && fractions == held_fractions[s];
  for (INTEGER i = 1; held && i <= ncdim; ++i) held = std::fabs(phase(i) - last[i - 1]) <= kHeldRound;
  held_fractions[s] = fractions;
  std::copy_n(phase.p, ncdim, last);
  pinned = held ? pinned + 1 : 0;
  if (!held) return false;
  pinned_dk[static_cast<std::size_t>(pinned % fwl::kPinnedPasses)] = dkpct;
  if (pinned < fwl::kPinnedPasses || (limit - kxiter) % 2 != 0) return false;
  constexpr int half = fwl::kPinnedPasses / 2;
  REAL newer = dkpct, older = 0.0;
  for (int j = 1; j < fwl::kPinnedPasses; ++j) {
    const REAL d = pinned_dk[static_cast<std::size_t>((pinned - j) % fwl::kPinnedPasses)];
    if (j < half) newer = std::min(newer, d);
    else older = j == half ? d : std::min(older, d);
  }
  if (!(older > 0.0)) return false;
  if (newer >= older) return true;
  const REAL halves = static_cast<REAL>(limit - kxiter) / half;
  return newer * std::pow(newer / older, halves) >= dfktol;
}

// The state a pass starts from, to the last bit: the loop's own figures
// (the object's bytes, its pass and K-value call counts set aside), the
// vectors and words of the call it carries, and the flash words the passes
// read or leave (the dissolved water, the status and polish words, the
// polish's liquid fraction, the three-phase signal, the pseudo-root flags).
void FwLoop::pass_state(std::vector<REAL>& s) {
  static_assert(sizeof(FwLoop) % sizeof(REAL) == 0);
  // The passes the contraction measured count only up to the first that
  // judges by them.
  const INTEGER pass = kxiter, calls = kcalls;
  const int measured = pc.measured;
  kxiter = kcalls = 0;
  pc.measured = std::min(measured, pc.span + 1);
  s.resize(sizeof(FwLoop) / sizeof(REAL));
  std::memcpy(s.data(), static_cast<const void*>(this), sizeof(FwLoop));
  kxiter = pass;
  kcalls = calls;
  pc.measured = measured;
  auto put = [&](const Vec<REAL>& v) { s.insert(s.end(), v.p, v.p + ncdim); };
  for (const Vec<REAL>* v : {&x, &y, &k, &xstor, &ystor, &dx, &dx1, &dy, &dy1, &xkstor}) put(*v);
  s.insert(s.end(), {static_cast<REAL>(iffail), static_cast<REAL>(kxopt), static_cast<REAL>(kxnew),
                     gflsh, gtol, ftotlq, fliqhc, fwater, fvapor, zv_, zl_, arg45, g_ths.xwd,
                     static_cast<REAL>(g_fls.status), static_cast<REAL>(g_fls.polish),
                     g_flsol.liquid, static_cast<REAL>(g_fl3.w(fl3::kIhvlle)),
                     static_cast<REAL>(g_thm.iseudi), static_cast<REAL>(g_thm.iseudv),
                     static_cast<REAL>(g_thm.iseudl)});
}

// The pass (its K-values and vapour fraction) into the drift watch; called
// on every pass past kRtolLoose passes. The watch starts empty at the
// first of them (the pass count only grows in a run).
[[gnu::noinline]] void FwLoop::keep_drift() {
  if (ncdim > gbe::kMaxComp) return;
  DriftWatch& w = g_drift_watch;
  if (kxiter == kRtolLoose + 1) w.held.fill(0);
  const std::size_t s = drift_slot(kxiter);
  std::copy_n(k.p, ncdim, w.k[s].data());
  w.fv[s] = fvapor;
  w.held[s] = kxiter;
}

// A split at the pass limit whose passes still move its vapour fraction:
// beside a bubble point the fraction of a small vapour (a hundredth of the
// feed) answers a change of its K-values a few hundred times over, so its
// error left, relative to itself, stays above kFracLeft while the
// K-values settle, and the averaged passes (at their smallest weight)
// creep towards the answer by a steady ratio near 1 every two passes. The
// split the drift leads to is sought: the K-values step on along their
// change over the last period by r/(1 - r), r the ratio of the fraction's
// last two changes over a period where it holds steady (conv::agree), or
// stay where it does not; the split of those K-values is recorded
// (DriftSplit) where the K-values evaluated at its phases are those of
// the split within the flash's K tolerance (its phases at equal
// fugacities), as a run solved by its passes leaves them. The run itself
// ends unsolved as before, every output and word as the limit left it.
// Not in a search's flash (the search reads the side of its residual from
// the passes) nor under a watch of the K-value calls.
[[gnu::noinline, gnu::cold]] void FwLoop::drift_end() {
  const REAL pr = tolw(kTolPresent);
  if (drift == nullptr || scheme != fwl::Scheme::kFlash || ifixlw != 0 || options.search ||
      watch != fwl::Watch::kNone || ncdim > gbe::kMaxComp || !(fvapor > pr) ||
      !(fliqhc > pr) || !(fvapor < 1.0))
    return;
  const DriftWatch& w = g_drift_watch;
  auto held = [&](INTEGER back) {
    const INTEGER pass = kxiter - back;
    return pass >= 1 && w.held[drift_slot(pass)] == pass;
  };
  REAL c = 0.0;
  if (held(kDriftPeriod) && held(2 * kDriftPeriod) && held(3 * kDriftPeriod)) {
    const REAL f1 = w.fv[drift_slot(kxiter - kDriftPeriod)];
    const REAL f2 = w.fv[drift_slot(kxiter - 2 * kDriftPeriod)];
    const REAL f3 = w.fv[drift_slot(kxiter - 3 * kDriftPeriod)];
    const REAL r = conv::change_ratio(std::fabs(fvapor - f1), std::fabs(f1 - f2));
    const REAL r_last = conv::change_ratio(std::fabs(f1 - f2), std::fabs(f2 - f3));
    const bool one_way = (fvapor - f1) * (f1 - f2) > 0.0 && (f1 - f2) * (f2 - f3) > 0.0;
    if (one_way && conv::agree(r, r_last)) c = conv::lead(r);
  }
  // Everything the split and the check touch, put back after them.
  FwKept kept;
  kept.keep(*this);
  const REAL keep_gflsh = gflsh, keep_xwd = g_ths.xwd, keep_ywd = g_ths.ywd,
             keep_liquid = g_flsol.liquid, keep_arg = arg45;
  const INTEGER keep_polish = g_fls.polish, keep_kphase = kphase, keep_kritic = kritic,
                keep_iriter = iriter;
  if (c > 0.0) {
    const std::array<REAL, gbe::kMaxComp>& before = w.k[drift_slot(kxiter - kDriftPeriod)];
    for (INTEGER i = 1; i <= nc; ++i) {
      const REAL kb = before[static_cast<std::size_t>(i - 1)];
      if (k(i) > 0.0 && kb > 0.0) k(i) = conv::extrapolated(k(i), kb, c);
    }
  }
  bool first = false;
  bool sound = inner(2, first) && iffail == fti::kSolved && fvapor > pr && fliqhc > pr &&
               fvapor < 1.0;
  DriftSplit& d = *drift;
  if (sound) {
    std::copy_n(k.p, ncdim, d.k.data());
    std::copy_n(x.p, ncdim, d.x.data());
    std::copy_n(y.p, ncdim, d.y.data());
    d.ftotlq = ftotlq;
    d.fliqhc = fliqhc;
    d.fwater = fwater;
    d.fvapor = fvapor;
    kphase = kKpBoth;
    sound = kvalues(kxopt - 1, true) && !stopped;
  }
  REAL dk = 0.0;
  for (INTEGER i = 1; sound && i <= nc; ++i) {
    if (zv(i) < kZCount) continue;
    const REAL kn = std::clamp(k(i), kKClampLo, kKClampHi);
    const REAL kt = std::clamp(d.k[static_cast<std::size_t>(i - 1)], kKClampLo, kKClampHi);
    dk = std::max(dk, std::fabs(kn - kt) / kn);
  }
  if (sound && dk < dfktol) {
    d.set = true;
    d.t = t;
    d.p = p;
    d.zv = zv_;  // the roots of the check's evaluation at the split's phases
    d.zl = zl_;
  }
  kept.restore(*this);
  gflsh = keep_gflsh;
  g_ths.xwd = keep_xwd;
  g_ths.ywd = keep_ywd;
  g_flsol.liquid = keep_liquid;
  arg45 = keep_arg;
  g_fls.polish = keep_polish;
  kphase = keep_kphase;
  kritic = keep_kritic;
  iriter = keep_iriter;
}

void FwKept::keep(const FwLoop& f) {
  const INTEGER n = f.ncdim;
  std::copy_n(f.x.p, n, x.data());
  std::copy_n(f.y.p, n, y.data());
  std::copy_n(f.k.p, n, k.data());
  ftotlq = f.ftotlq;
  fliqhc = f.fliqhc;
  fwater = f.fwater;
  fvapor = f.fvapor;
  zv = f.zv_;
  zl = f.zl_;
  iffail = f.iffail;
  iseudi = g_thm.iseudi;
  iseudv = g_thm.iseudv;
  iseudl = g_thm.iseudl;
}

void FwKept::restore(FwLoop& f) const {
  const INTEGER n = f.ncdim;
  std::copy_n(x.data(), n, f.x.p);
  std::copy_n(y.data(), n, f.y.p);
  std::copy_n(k.data(), n, f.k.p);
  f.ftotlq = ftotlq;
  f.fliqhc = fliqhc;
  f.fwater = fwater;
  f.fvapor = fvapor;
  f.zv_ = zv;
  f.zl_ = zl;
  f.iffail = iffail;
  g_thm.iseudi = iseudi;
  g_thm.iseudv = iseudv;
  g_thm.iseudl = iseudl;
}

// The passes of a dense phase that no pass settles can cycle to the last
// bit (flash/passwatch.hpp): the free-water flash that stands in for the
// failed three-phase flash of the sample's fuzz-found feed (a liquid at
// 199 K, 15 MPa) turns its trial vapour through three to six states from
// about its 90th pass to its limit of 200. Watched from the pass on which
// every rule of the pass count but the limit's holds for good, while the
// passes leave those rules as any pass would (pass_inert) and untraced;
// not where a held phase may end the passes (one_phase_held keeps its
// figures by the pass's parity). A cycle found moves the pass count on to
// the last start of its first pass before the limit.
void FwLoop::watch_passes() {
  const bool inert = pass_inert;
  pass_inert = true;
  // The pass count only grows in a run, which starts with the watch clear.
  if (kxiter <= kRtolLoose) return;
  PassWatch& w = g_fw_watch;
  const bool watched = iprint < 1 && kxopt == 2 && inert && kxiter > std::max({n1, n2, nh}) &&
                       !(end_held && !seeded && !options.search);
  if (!watched) {
    w.clear();
    return;
  }
  pass_state(w.now);
  if (const INTEGER period = w.take(kxiter + 1); period != 0)
    kxiter = w.skip(kxiter + 1, period, limit) - 1;
}

// FLASHT's outer loop: the passes of K-value evaluations, inner loop,
// acceleration and convergence tests, in the order of the flash's
// algorithm.
fwl::End FwLoop::run() {
  const bool estimate = scheme == fwl::Scheme::kEstimate;
  if (kxflag == 3) {
    n1 = 20;
    n2 = 30;
    qmin = 0.0;
  }
  vhist.fill(kHistEmpty);
  kxnew = 1;
  iffail = fti::kSolved;
  gflsh = 0.0;
  if (ifixlw == 0 && initfl == 0) fliqhc = kFlFirst;
  for (INTEGER i = 1; i <= ncdim; ++i) xstor(i) = ystor(i) = 0.0;
  for (INTEGER i = 1; i <= (estimate ? ncdim : nc); ++i) xkstor(i) = 0.0;
  if (trate <= kZeroRate) {
    ftotlq = fliqhc = fwater = fvapor = gflsh = 0.0;
    for (INTEGER i = 1; i <= ncdim; ++i) x(i) = y(i) = 0.0;
    return fwl::End::kDone;
  }
  const REAL pr = tolw(kTolPresent);
  bool first_step = true;
  auto k_failed = [&] {
    iffail = fti::kFailed;
    return fwl::End::kKFailed;
  };
  pc.span = 2;  // the Wegstein steps alternate
  // K-values given in k split the first pass as a stored result's do.
  const bool given = kxopt == fwl::kKGiven;
  if (given) kxopt = 1;
  g_fw_watch.clear();
  g_root_watch.held.fill(0);
  watch_roots = roots_watched();
  for (;;) {
    watch_passes();
    const INTEGER pass_kxopt = kxopt;
    const REAL fl_start = fliqhc, fv_start = fvapor;
    // Phase identification, once.
    if (kxopt != 1 && ieos != 0 && kxnew == 1 &&
        ((ieos == 2 && iphazf != 0) || (ieos == 1 && kritic == 0))) {
      if (!identify()) return k_failed();
      if (stopped) return fwl::End::kStopped;
    }
    // Stored or new K-values.
    const bool kept = kxopt == 1 && (given || (g_fls.status == kFlsSeed && warm()));
    seeded = seeded || kept;
    if (!kept) {
      if (!kvalues(kxopt - 1, true)) return k_failed();
      if (stopped) return fwl::End::kStopped;
    }
    if (pass_kxopt >= 2) ++kxiter;
    if (!inner(pass_kxopt, first_step)) continue;  // restart: the phases are alike
    // Fixed K-values: one split.
    if (kxflag == 1) return fwl::End::kDone;
    phase_hint(fl_start, fv_start);
    icmpav = 1;
    if (fvapor >= 1.0) VNORM(ncdim, x.p);
    if (fvapor <= 0.0) VNORM(ncdim, y.p);
    for (INTEGER i = 1; i <= ncdim; ++i) {
      dx1(i) = dx(i);
      dx(i) = x(i) - xstor(i);
      dy1(i) = dy(i);
      dy(i) = y(i) - ystor(i);
    }
    dkpct = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) {
      if (zv(i) < kZCount) continue;
      const REAL kn = std::clamp(k(i), kKClampLo, kKClampHi);
      const REAL ko = std::clamp(xkstor(i), kKClampLo, kKClampHi);
      dkpct = std::max(dkpct, std::fabs(kn - ko) / kn);
    }
    // A vapour fraction that no longer moves at all damps the K change.
    const bool stagnant =
        estimate ? kxiter >= nh && std::all_of(vhist.begin(), vhist.end(),
                                                [&](REAL v) { return IRDIFF(fvapor, v) == 0; })
                 : ifixlw < 1 && kxiter >= 10 &&
                       std::all_of(vhist.begin(), vhist.end(), [&](REAL v) { return v == fvapor; });
    if (stagnant) dkpct *= kStagnant;
    std::copy(vhist.begin() + 1, vhist.end(), vhist.begin());
    vhist.back() = fvapor;
    // The flash judges its K-values on the error the passes leave: near the
    // phase envelope they contract slowly, and a change below the tolerance
    // is still far from the limit; averaged passes move the phases only a
    // share w2 of the way, so their change counts in full. The estimates
    // keep the change itself.
    if (!estimate) pc.pass(averaging ? dkpct / w2 : dkpct, fvapor, averaging ? w2 : 1.0);
    // A start from K-values given a step from a converged point contracts
    // fast from its first pass: from its second K-value call on, its error
    // left is r/(1 - r) of the last change, r the ratio of its last two
    // changes (lean; 0 where not judged so).
    const REAL lean = given && !estimate && !averaging && kxiter >= 2 ? pc.lean(kLeanRatio) : 0.0;
    // After an extrapolation the ratio is measured afresh over span + 1
    // passes before the flash may stop.
    const bool k_settled =
        estimate ? dkpct < dfktol
                 : (pc.measured > pc.span && pc.k_settled(dkpct, dfktol)) ||
                       (lean > 0.0 && lean * dkpct < dfktol);
    k_quiet = !estimate && pc.measured > pc.span && pc.k_settled(dkpct, dfktol / kQuietDivisor)
                  ? k_quiet + 1
                  : 0;
    // K-value acceptance.
    const bool single_hc = estimate ? fliqhc <= 0.0 || fliqhc >= flone
                                    : std::fabs(fliqhc - flone) <= pr || fliqhc <= 0.0 ||
                                          fliqhc > flone;
    if (k_settled) {
      icmpav = 0;
      if (iprint >= 1) funit_write(iout, " DKPCT.LT.DFKTOL");
    } else if (nosingle == 0 && ifixlw == 0 && ieos > 0 && single_hc) {
      const REAL v = dz * dkpct;
      const bool dz_small = estimate ? v < kDzAccept
                                     : std::fabs(v) < kDzAccept ||
                                           (v < kDzAccept && (zv_ < 1.0 || zl_ < 1.0));
      if (iphazf >= 1 && kxiter > n1) {
        icmpav = 0;
        if (iprint >= 1) funit_write(iout, " IPHAZF.GT.0");
      } else if (kxiter >= 2 && kritic == 0 && dz_small) {
        icmpav = 0;
        if (iprint >= 1) funit_write(iout, " DKPCT*DZ .LT. 0.005");
      }
    }
    if (icmpav == 1 && kxiter > kWegFirst && !extrapolate()) accelerate();
    if (fwater > 0.0 && kphase != kKpBoth &&
        kept_phase_moved(kphase, tolw(kTolWhole), fliqhc, fvapor, x, xstor, y, ystor, ncdim))
      kphase = kKpBoth;
    for (INTEGER i = 1; i <= ncdim; ++i) {
      ystor(i) = y(i);
      xstor(i) = x(i);
    }
    for (INTEGER i = 1; i <= nc; ++i) xkstor(i) = k(i);
    trace_pass();
    if (label_cycle() || (watch_roots && root_cycle())) return fwl::End::kDone;
    if (pass_kxopt != 2) {
      kxopt = 2;
      continue;
    }
    ar_prev = arsign;
    arsign = ifixlw < 1 ? fl_prev - fliqhc : gflsh - gstor;
    oscillation();
    if (ifixlw > 0) {
      if (fixed_fraction_done()) return fwl::End::kDone;
      continue;
    }
    // Free hydrocarbon-liquid fraction. A phase held over the passes
    // (one_phase_held) takes the pass limit's end test now.
    const bool held = end_held && !seeded && !options.search && one_phase_held() &&
                      icmpav == 1 && kxiter < limit;
    if (restart && restart_fell_back()) return fwl::End::kDone;
    if (kxiter == 1 || (icmpav == 1 && kxiter < limit && !held)) {
      fl_prev = fliqhc;
      continue;
    }
    if (iphazf > 0) return fwl::End::kDone;
    const INTEGER judged = held ? limit : kxiter;
    tolr = tolw(kTolRtol);
    if (judged > kRtolLoose) tolr = 5.0 * tolw(kTolRtol);
    if (loose_at_limit && judged >= limit) tolr = 50.0 * tolw(kTolRtol);
    // The liquid fraction's change, and for the flash the error its passes
    // leave in the liquid and in the vapour fraction (relative).
    const bool settled =
        estimate ? std::fabs(arsign) <= tolr
                 : (pc.ahead * std::fabs(arsign) <= tolr &&
                    (pc.fraction_settled(fvapor) || k_quiet >= kQuietPasses)) ||
                       (lean > 0.0 && lean * std::fabs(arsign) <= tolr &&
                        lean * pc.dfv_last <= conv::kFracLeft * fvapor);
    if (settled) {
      if (iprint >= 1 && !estimate) {
        funit_write(iout, "FLASHT CONVERGED ON FLIQHC - ");
        funit_write(iout, "ARSIGN IS .LE. TOLR (THE ADJUSTED TOLERANCE)");
      }
      return fwl::End::kDone;
    }
    if (kxiter >= limit) {
      drift_end();
      not_converged();
      return fwl::End::kDone;
    }
    if (held) {  // not at rest: the passes go on as before
      fl_prev = fliqhc;
      continue;
    }
    if (kxiter >= kSettledStepFirst && k_settled && !(k_quiet > 0 && arsign * ar_prev < 0)) {
      // K-values settled, FLIQHC still moving: accelerate from the previous
      // pass. Not where they settled to a tenth of their tolerance and the
      // fraction turned back: its moves are then their rounding noise (a
      // small phase's), which a step along them only stirs up, and a second
      // such pass ends the flash. A fraction still drifting one way is
      // stepped on.
      for (INTEGER i = 1; i <= ncdim; ++i) {
        xstor(i) = x(i) - dx(i);
        ystor(i) = y(i) - dy(i);
      }
      accelerate();
    }
    fl_prev = fliqhc;
  }
}

}  // namespace tvx
