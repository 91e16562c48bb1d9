// The free-water flash FLASHT: vapour, a hydrocarbon liquid with dissolved
// water and a pure free-water phase of a feed at fixed T and P. Its
// hand-overs (the company package's flash, the Gibbs flash, the fixed-K
// flash), the passes of its iteration scheme (FwLoop, flash3/fwloop.hpp),
// the stability judging of its answer (stjudg, flash3/stjudg.hpp: the
// trivial answer from Wilson's K-values, every answer's near-pure trials)
// with a restart from the test's split, its stored result, statistics and
// traces.
#include "flash3/flasht.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "company/edlfls.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flasgb.hpp"
#include "flash3/flcald.hpp"
#include "flash3/flashp.hpp"
#include "flash3/fwloop.hpp"
#include "flash3/stabl.hpp"
#include "flash3/stjudg.hpp"
#include "flash3/tprule.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/cpu.hpp"
#include "runtime/isceos.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

// Tolerance-block words read or written here.
constexpr int kTolDfk = 4;        // K-value change tolerance, overwritten during the call
constexpr REAL kDefaultKTol = 3e-6;   // K tolerance when GTO word 28 is not positive
constexpr REAL kGtolRatio = 100.0;    // GTOL = DFKTOL / 100
constexpr INTEGER kLimitReduced = 100;
constexpr INTEGER kLimitFull = 200;
constexpr INTEGER kFlashOptCompany = 1;
constexpr INTEGER kFlashOptReduced = 2;
constexpr REAL kPsia = 6.89478;        // kPa per psia
constexpr int kScratch = 500;          // FLASHP's scratch vectors
// A split's phase below this share of the hydrocarbon leaves the other
// phase as the answer nearly alone (a liquid at its bubble point holding a
// vapour of 5e-7 of the feed beside methane, nitrogen and carbon dioxide
// at 110.5 K and 1.38 MPa), tested as a one-phase answer is. The side
// flashes of a bubble point's check hold more and keep a split's test (at
// 1e-3 they cost the dry feed's bubble temperature at 2 MPa 26 % more).
constexpr REAL kTinyShare = 1e-6;
// A liquid of two components has no heavier part to leave out: the near-pure
// trial of its other component spans the mixtures the largest one's would
// (largest_may_part).
constexpr INTEGER kLargestMinComponents = 3;
constexpr INTEGER kNestedSet = 1;
constexpr int kNestedFlash = 21, kNestedFlashMax = 27;
constexpr int kTimingShort = 6;

// Fixed-K flash failure line of a hand-over on both units.
void handover_failed(INTEGER iout, INTEGER iout2, Str label) {
  FLine line;
  line.A(" **** ").A(label).A(" FLASH FAILED ****");
  funit_write(iout, line.str());
  if (iout2 != iout) funit_write(iout2, line.str());
}

// The hydrocarbon part of a phase of the free-water flash.
bool hydrocarbon_part(const FwLoop& f, const Vec<REAL>& phase, REAL* w) {
  return hydrocarbon_share(f.nc, f.z, phase.p, w);
}

// Sets the split xa | xb (vf the share of xb) of the hydrocarbon share hc
// of the feed as the start of a new run: x, y and the fractions, the side
// richer in the component of lowest critical temperature as the vapour.
void start_from_split(FwLoop& f, const REAL* xa, const REAL* xb, REAL vf, REAL hc) {
  const INTEGER n = f.nc;
  const bool b_vapour = tpr::second_is_vapour(n, f.z, f.tc.p, g_head.water, xa, xb);
  const REAL* v = b_vapour ? xb : xa;
  const REAL* l = b_vapour ? xa : xb;
  f.fvapor = hc * (b_vapour ? vf : 1.0 - vf);
  f.fliqhc = hc - f.fvapor;
  f.ftotlq = 1.0 - f.fvapor;
  for (INTEGER i = 1; i <= n; ++i) {
    f.y(i) = v[i - 1];
    f.x(i) = l[i - 1];
  }
}

// The method set's K-values come from a cubic equation of state, the model
// the stability test's trials use, and it has no second-liquid K-value
// method: the answer's hydrocarbon liquid is one liquid that the near-pure
// trials may judge. Under any other K-value method (activity, amine, tables)
// the test's cubic is not the set's model and judges nothing.
bool one_liquid_method() {
  if (!g_ths.loaded() || !ISCEOS(cm_geti(th_iword(th::kSecCode, th::kSlotK)))) return false;
  const INTEGER second = cm_geti(th_iword(th::kSecCode, th::kSlotK2));
  return second == 0 || second == kUndefInt;
}

// The split of the stability test that restarts a run; converged: the
// test brought it to equal fugacities (else it is only a start). Where the
// run answered a split whose liquid the test found unstable, undercut is
// set and ux | uy hold that split's hydrocarbon liquid and vapour
// (unscreened: by the near-pure trials of every component).
struct TestSplit {
  std::array<REAL, gbe::kMaxComp> xa{}, xb{};
  REAL vf = 0.0, hc = 0.0;
  bool converged = true;
  bool undercut = false;
  bool unscreened = false;  // the liquid's trials were those of every component
  std::array<REAL, gbe::kMaxComp> ux{}, uy{};
  UnstablePhase phase;  // a one-phase answer the test found unstable
};

// The start of a new run where the test of a split's liquid converged a
// split of it, la | lb, and the feed's own trials find none: the new phase
// (the side of la | lb farther from the liquid w) beside the answer's
// vapour v, the vapour's share vf of the feed z (all hydrocarbon shares,
// n components) by the least-squares lever rule, into xa (the new phase)
// and xb (the vapour). Beside a critical point of the light component the
// answer's two phases are nearly alike, and a phase rich in a heavy trace
// (propane in nitrogen) lies below the tangent plane of both; the feed lies
// between them, and its potentials leave that phase above its own plane,
// so its trials miss the split the liquid's trial found. False when the
// feed does not lie between the new phase and the vapour.
bool beside_vapour(INTEGER n, const REAL* w, const REAL* v, const REAL* z, const REAL* la,
                   const REAL* lb, REAL* xa, REAL* xb, REAL& vf) {
  REAL da = 0.0, db = 0.0;
  for (INTEGER i = 0; i < n; ++i) {
    da = std::max(da, std::fabs(la[i] - w[i]));
    db = std::max(db, std::fabs(lb[i] - w[i]));
  }
  const REAL* fresh = da >= db ? la : lb;
  REAL num = 0.0, den = 0.0;
  for (INTEGER i = 0; i < n; ++i) {
    num += (z[i] - fresh[i]) * (v[i] - fresh[i]);
    den += (v[i] - fresh[i]) * (v[i] - fresh[i]);
  }
  if (!(den > 0.0)) return false;
  vf = num / den;
  if (!(vf > stb::kNegligibleShare && vf < 1.0 - stb::kNegligibleShare)) return false;
  std::copy_n(fresh, n, xa);
  std::copy_n(v, n, xb);
  return true;
}

// A cold split of a fresh run whose smaller phase holds less than
// kTinyShare of the hydrocarbon is its larger phase nearly alone: its test
// gets the Wilson trials of a cold one-phase answer (options o).
void cold_nearly_one_phase(const FwLoop& f, JudgeOptions& o) {
  const REAL hc = f.fvapor + f.fliqhc;
  o.wilson_last = !f.options.search && tpr::in_cold_box(f.t) &&
                  std::min(f.fvapor, f.fliqhc) < kTinyShare * hc;
  o.liquid_root = o.wilson_last;
  o.depth = tpr::kColdTrialDepth;
}

// A cold split of a fresh run (and a cold liquid, below) gets every
// near-pure trial (every_cold_pure_trial of the judge); the searches' own
// flashes keep the screen.
void every_cold_pure_trial(const FwLoop& f, JudgeOptions& o) {
  if (!f.options.search) every_cold_pure_trial(f.t, o);
}

// A cold split not of a search gets the judge's trial between its phases
// (JudgeOptions::between) after its listed trials: a third phase between
// the phases of a split near a critical point is shown by the stability
// matrix of neither (a nitrogen-rich liquid below a vapour of 0.983
// nitrogen and a carbon-dioxide liquid at 123.6 K, which a restarted run
// answered).
void between_trial(const FwLoop& f, JudgeOptions& o) {
  o.between = tpr::in_cold_box(f.t) && !f.options.search;
}

// A cold answer not of a search gets the judge's near-critical trials
// (JudgeOptions::near_critical) after its listed ones and the trial
// between a split's phases: the passes' own answer and the test's split
// the run answers alike, since each can hold a nitrogen-rich vapour near
// its critical point that parts a second phase close to it. The restarted
// run's split keeps its listed trials and the trial between its phases:
// in the random cold scan near nitrogen's critical point the near-critical
// trials found no restarted answer unstable by an independent cubic, and
// they cost 78k instructions on the cold box's nitrogen-carbon-dioxide
// state at 120 K, 2.4 MPa, finding nothing.
void near_critical_trials(const FwLoop& f, JudgeOptions& o) {
  o.near_critical = tpr::in_cold_box(f.t) && !f.options.search;
  between_trial(f, o);
}

// A cold one-liquid answer's liquid w (n components, at P) gets the
// near-pure trial of its largest component too (JudgeOptions::largest_too)
// where it holds kLargestMinComponents components or more and lies within
// Kay's pressure band of its pseudo-critical point
// (near_pseudo_critical_pressure). A liquid of methane, nitrogen, butane and
// carbon dioxide near its bubble point at 154.3 K and 4.88 MPa (1.13 of its
// pseudo-critical pressure) lies 1.5e-3 above a liquid of 0.51 nitrogen and
// 0.45 methane near its own critical point: the liquid's heavier part left
// out, reached from nearly pure methane only, while the trials of Wilson's
// K-values end on a vapour above the plane. Run on every cold liquid, that
// trial cost 1.3 % more on the cold split of nitrogen and carbon dioxide
// (whose liquid lies within the band) and turned three states of the
// enthalpy and entropy searches into failures.
bool largest_may_part(INTEGER n, REAL p, const REAL* w) {
  INTEGER present = 0;
  for (INTEGER i = 0; i < n; ++i) present += w[i] > 0.0 ? 1 : 0;
  return present >= kLargestMinComponents && near_pseudo_critical_pressure(n, p, w);
}

// Near a critical point the passes can fall into the trivial solution,
// every K-value near 1, and answer one hydrocarbon phase inside the
// two-phase region. Such an answer (K-values of the present components
// within [1/tpr::kTrivialK, tpr::kTrivialK]) stands only when the tangent-plane test
// finds its hydrocarbon phase stable. The answer's K-values seed no trial
// away from the phase, so the trials start from Wilson's K-values (Wilson,
// MIT report, 1969). Any other answer has passed the trials of its own
// K-values (the flash's passes), but not a nearly pure phase they do not
// reach (carbon dioxide in cold nitrogen): its hydrocarbon liquid (or its
// one hydrocarbon phase) gets the near-pure trials of the test, and a split
// whose liquid fails them is replaced by the split of the feed those trials
// find. True when the answer is unstable and the split is set as the start
// of a new run; or iffail is kUnstable when the test found no converged
// split.
[[gnu::always_inline]] inline bool answer_unstable(FwLoop& f, TestSplit& found) {
  const INTEGER n = f.nc, water = g_head.water;
  if (f.iffail != fti::kSolved || n > gbe::kMaxComp) return false;
  const bool vapour = f.fvapor > 0.0, liquid = f.fliqhc > 0.0;
  if (!vapour && !liquid) return false;
  std::array<REAL, gbe::kMaxComp> w{}, xa{}, xb{}, feed{};
  const REAL hc = f.fvapor + f.fliqhc;  // the hydrocarbon share of the feed
  // Under a second-liquid method the liquid holds two liquids: only the
  // trivial answer is tested.
  const bool one_liquid = one_liquid_method();
  REAL vf = 0.0;
  INTEGER st = 0;
  JudgeCase c{n, f.t, f.p, w.data(), nullptr, f.k.p};
  JudgeOptions o;
  near_critical_trials(f, o);
  if (vapour && liquid) {
    if (!one_liquid) return false;
    // A split: the near-pure trials of its liquid (at equal fugacities the
    // tangent plane of either phase), then of the feed for its new split.
    if (!hydrocarbon_part(f, f.x, w.data())) return false;
    std::array<REAL, gbe::kMaxComp> other{};
    hydrocarbon_part(f, f.y, other.data());
    c.other = other.data();
    o.seed = JudgeOptions::Seed::kNone;  // the passes ran the trials of the answer's K
    o.wilson_near_pure = true;
    o.look_first = true;
    cold_nearly_one_phase(f, o);
    every_cold_pure_trial(f, o);
    const INTEGER liquid_verdict = stjudg(c, o, xa.data(), xb.data(), vf);
    // The feed's hydrocarbon part only for a liquid found unstable.
    if (liquid_verdict <= 0 || !hydrocarbon_part(f, Vec<REAL>(f.z, n), feed.data())) return false;
    found.undercut = true;
    found.unscreened = o.unscreened;
    found.ux = w;
    found.uy = other;
    const std::array<REAL, gbe::kMaxComp> la = xa, lb = xb;
    c.w = feed.data();
    c.other = nullptr;
    o.look_first = false;  // the liquid's trials found a phase: the feed's own split
    st = stjudg(c, o, xa.data(), xb.data(), vf);
    if (st == 0) {
      // The feed's trials find no split: the liquid's new phase beside the
      // vapour starts the run, else the split is unstable with no other.
      st = liquid_verdict == 1 && beside_vapour(n, w.data(), other.data(), feed.data(), la.data(),
                                                lb.data(), xa.data(), xb.data(), vf)
               ? 1
               : 2;
      found.converged = false;
    }
  } else {
    if (!hydrocarbon_part(f, vapour ? f.y : f.x, w.data())) return false;
    o.vapour = vapour;
    if (tpr::trivial_answer(n, f.z, f.k.p, water)) {
      // A flash of the fixed-fraction search tells the search on which
      // side of its fraction T and P lie; the trials of Wilson's K-values
      // settle whether the feed splits there. Their near-pure trials are
      // left out: a bubble or dew point the search answers is checked by
      // flashes that run the whole test.
      const bool pure_trials = !f.options.search;
      o.seed = JudgeOptions::Seed::kWilson;  // the answer's K (near 1) seed no trial away
      o.near_pure = pure_trials;
      o.liquid_root = pure_trials && tpr::in_cold_box(f.t);
      o.wilson_near_pure = one_liquid && pure_trials;
      o.unrun_ends = true;
      st = stjudg(c, o, xa.data(), xb.data(), vf);
    } else {
      o.seed = JudgeOptions::Seed::kNone;  // the passes ran the trials of the answer's K
      o.wilson_near_pure = one_liquid;
      o.look_first = true;
      // A cold answer of a fresh run gets Wilson's trials too; a search's
      // flash keeps to the near-pure trials where the look fires.
      o.wilson_last =
          !f.options.search && tpr::in_cold_box(f.t);
      o.liquid_root = o.wilson_last;
      o.depth = tpr::kColdTrialDepth;
      // A cold liquid gets every near-pure trial, as a cold split's liquid
      // does: a liquid of methane and carbon dioxide parting into two at
      // 104.5 K, 0.25 MPa (0.0036 below) is reached only from nearly pure
      // carbon dioxide, a trial the screen left out.
      if (!vapour) every_cold_pure_trial(f, o);
      o.largest_too = !vapour && o.unscreened && largest_may_part(n, f.p, w.data());
      st = stjudg(c, o, xa.data(), xb.data(), vf);
    }
    if (st > 0) {
      found.phase.set = true;
      found.phase.vapour = vapour;
      found.phase.t = f.t;
      found.phase.p = f.p;
      found.phase.depth = o.depth;
      found.phase.w = w;
    }
  }
  if (st <= 0) return false;
  if (f.iprint >= 1) funit_write(f.iout, " FLASHT - ANSWER NOT STABLE");
  if (st != 1) {
    f.iffail = fti::kUnstable;
    return false;
  }
  start_from_split(f, xa.data(), xb.data(), vf, hc);
  found.xa = xa;
  found.xb = xb;
  found.vf = vf;
  found.hc = hc;
  return true;
}

// A water-free feed whose restarted run could not hold the test's split
// (its passes fall back to one phase), or whose passes cannot hold it at
// all (passes_cannot_hold, no restart run), answers that split itself: the test
// converged it to equal fugacities, each phase on its own stable root. It
// stands when the whole tangent-plane test of its liquid finds no other
// phase, else the run stays unstable.
void answer_test_split(FwLoop& f, const TestSplit& s) {
  start_from_split(f, s.xa.data(), s.xb.data(), s.vf, s.hc);
  for (INTEGER i = 1; i <= f.nc; ++i) f.k(i) = f.x(i) > 0.0 ? f.y(i) / f.x(i) : 1.0;
  f.fwater = 0.0;
  f.gflsh = 0.0;
  f.iffail = fti::kSolved;
  std::array<REAL, gbe::kMaxComp> xa{}, xb{};
  REAL vf = 0.0;
  // The split was not reached by the passes: the whole test of its liquid,
  // a test that cannot run counting against it. A cold liquid gets every
  // near-pure trial, as the answer's liquid did (answer_unstable): the
  // feed's trials can converge the very split whose liquid those trials
  // undercut (a methane-rich liquid 0.03 below the split of a
  // nitrogen-rich vapour and a carbon-dioxide-rich liquid at 111.8 K and
  // 0.59 MPa), and the screened trials would pass it.
  JudgeOptions o;
  o.wilson_near_pure = true;
  o.unrun_ends = true;
  o.split_k = true;  // the K-values just set are the split's own
  every_cold_pure_trial(f, o);
  near_critical_trials(f, o);
  if (!(f.fvapor > 0.0 && f.fliqhc > 0.0) ||
      stjudg({f.nc, f.t, f.p, f.x.p, f.y.p, f.k.p}, o, xa.data(), xb.data(), vf) != 0) {
    f.iffail = fti::kUnstable;
    return;
  }
  // The split stands on real roots: the test converged each phase on the
  // real root of its lower Gibbs energy (FVCALD/FLCALD, settle). The
  // pseudo-root words are the last trial's, not its phases': left as they
  // are they would have the free-water flash solve this split once more on
  // real roots, which it has (the cold box's nitrogen-rich phase beside a
  // carbon-dioxide liquid, each run of that repeat about 50k instructions).
  g_thm.iseudl = g_thm.iseudv = 1;
}

// The test's split is one the passes cannot hold: its vapour-side phase
// (the side start_from_split takes for the vapour) is a liquid by density
// (FVDENS), and the passes evaluate the vapour with pseudo-roots (the
// solver's option word 0), which put the vapour's pseudo-root in place of
// exactly such a root (TLCEOS's test of a root of the wrong kind). The
// split's fugacities on its real roots are then no fixed point of the
// passes: a restart from it drifts to another split whose vapour stands on
// a pseudo-root (which the isothermal dispatch repeats on real roots),
// falls back to one phase, or fails; at 124 K and 3.4 MPa a nitrogen-rich
// liquid beside a carbon-dioxide-rich one drifted to a split whose liquid
// the near-pure trials found unstable, 93k instructions of passes and
// 106k of their test before the split itself was tested. Of 1,270 such
// restarts in the scans and the cold box, 3 held a split (each with its
// vapour on a pseudo-root) and 42 failed; every answer of the isothermal
// flashes is the same without them. Such a split is tested as
// answer_test_split tests a split the restart could not hold.
bool passes_cannot_hold(const FwLoop& f, const TestSplit& s) {
  if (g_thm.iseudi != 0) return false;
  const bool b_vapour =
      tpr::second_is_vapour(f.nc, f.z, f.tc.p, g_head.water, s.xa.data(), s.xb.data());
  return FVDENS(f.nc, b_vapour ? s.xb.data() : s.xa.data(), f.t, f.p);
}

// The hydrocarbon phases w | v of a split lie within stb::kSamePhase of
// the split ux | uy (n components).
bool same_split(INTEGER n, const REAL* w, const REAL* v, const REAL* ux, const REAL* uy) {
  for (INTEGER i = 0; i < n; ++i)
    if (std::fabs(w[i] - ux[i]) > stb::kSamePhase || std::fabs(v[i] - uy[i]) > stb::kSamePhase)
      return false;
  return true;
}

// The restarted run's answer: two hydrocarbon phases whose liquid passes
// the near-pure trials, else kUnstable. A restart whose passes went back
// to the split whose liquid the same trials found unstable (within
// stb::kSamePhase of it, as the test's own check counts a restart that went
// back to the split a trial undercut: a cold split whose third phase lies
// far below its tie line, 0.4 to 1.7 in the cold box, which a route of two
// phases cannot hold) is still unstable: its liquid's trials are not run
// again.
void restart_must_hold(FwLoop& f, const TestSplit& found) {
  if (f.iffail != fti::kSolved) return;
  if (!(f.fvapor > 0.0 && f.fliqhc > 0.0)) {
    f.iffail = fti::kUnstable;
    return;
  }
  std::array<REAL, gbe::kMaxComp> w{}, other{}, xa{}, xb{};
  if (f.nc > gbe::kMaxComp || !one_liquid_method() || !hydrocarbon_part(f, f.x, w.data())) return;
  hydrocarbon_part(f, f.y, other.data());
  if (found.undercut &&
      same_split(f.nc, w.data(), other.data(), found.ux.data(), found.uy.data())) {
    f.iffail = fti::kUnstable;
    return;
  }
  REAL vf = 0.0;
  JudgeOptions o;
  o.seed = JudgeOptions::Seed::kNone;  // the restart's passes ran the trials of its K
  o.wilson_near_pure = true;
  cold_nearly_one_phase(f, o);
  every_cold_pure_trial(f, o);
  between_trial(f, o);
  if (stjudg({f.nc, f.t, f.p, w.data(), other.data(), f.k.p}, o, xa.data(), xb.data(), vf) > 0)
    f.iffail = fti::kUnstable;
}

}  // namespace

REAL flasht_pstep(REAL p) {
  const REAL psia = p / kPsia;
  if (psia <= 500.0) return 0.5 - 0.0006 * psia;
  if (psia <= 1000.0) return 0.2 + 0.0002 * (500.0 - psia);
  if (psia <= 2000.0) return 0.1 + 5e-5 * (1000.0 - psia);
  return 0.05;
}

namespace {

// The split the passes drifted to at their limit (d, FwLoop::drift_end)
// stands only where the test of the flash's answers (answer_unstable) finds
// it stable, as the split the passes would have answered: it is put in
// the flash's place for the test, and the run's outputs, unsolved, are put
// back after it.
[[gnu::noinline, gnu::cold]] bool drift_split_stable(FwLoop& f, const DriftSplit& d) {
  FwKept kept;
  kept.keep(f);
  const INTEGER n = f.ncdim;
  std::copy_n(d.x.data(), n, f.x.p);
  std::copy_n(d.y.data(), n, f.y.p);
  std::copy_n(d.k.data(), n, f.k.p);
  f.ftotlq = d.ftotlq;
  f.fliqhc = d.fliqhc;
  f.fwater = d.fwater;
  f.fvapor = d.fvapor;
  f.zv_ = d.zv;
  f.zl_ = d.zl;
  f.iffail = fti::kSolved;
  TestSplit found;
  const bool stable = !answer_unstable(f, found) && f.iffail == fti::kSolved;
  kept.restore(f);
  return stable;
}

}  // namespace

void FLASHT(INTEGER iout, INTEGER iout2, INTEGER nc, INTEGER ncdim, INTEGER initfl, INTEGER iprint,
            INTEGER ieos, INTEGER kxflag, INTEGER itpfix, const INTEGER* flags, INTEGER& iffail,
            INTEGER ideriv, INTEGER ifixlw, INTEGER& kxopt, INTEGER& kxnew, INTEGER nosingle,
            REAL trate, REAL* z, REAL* x, REAL* y, REAL* k, REAL* xstor, REAL* ystor, REAL t,
            REAL p, REAL& gflsh, REAL& gtol, REAL& ftotlq, REAL& fliqhc, REAL& fwater,
            REAL& fvapor, REAL* dx, REAL* dx1, REAL* dy, REAL* dy1, REAL* xkstor, REAL& gabs,
            REAL& tpout, REAL& stepout, REAL* step, REAL zw, REAL& zv, REAL& zl, const REAL* tc,
            REAL& arg45, const IsoOptions& options, UndercutSplit* undercut,
            UnstablePhase* unstable, UnstableSplit* unstable_split, DriftSplit* drift) {
  // 1-2. Tolerances of this flash; word 4 and GTOL are restored on return.
  const REAL saved_dfk = g_tol.w(kTolDfk), saved_gtol = gtol;
  const INTEGER option = g_gcl.w(gcl::kFlashOption);
  auto loop = [&] {
    return FwLoop{iout, iout2, nc, ncdim, initfl, iprint, ieos, kxflag, itpfix, flags, iffail,
                  ideriv, ifixlw, kxopt, kxnew, nosingle, trate, z, Vec<REAL>(z, ncdim),
                  Vec<REAL>(x, ncdim), Vec<REAL>(y, ncdim), Vec<REAL>(k, ncdim),
                  Vec<REAL>(xstor, ncdim), Vec<REAL>(ystor, ncdim), t, p, gflsh, gtol, ftotlq,
                  fliqhc, fwater, fvapor, Vec<REAL>(dx, ncdim), Vec<REAL>(dx1, ncdim),
                  Vec<REAL>(dy, ncdim), Vec<REAL>(dy1, ncdim), Vec<REAL>(xkstor, ncdim), zw, zv,
                  zl, Vec<const REAL>(tc, nc), arg45, options};
  };
  FwLoop f = loop();
  f.limit = kLimitReduced;
  f.loose_at_limit = option == kFlashOptReduced;
  f.dfktol = g_tol.w(kTolDfk);
  f.end_held = one_liquid_method();
  f.drift = drift;
  if (option != kFlashOptReduced) {
    // A K tolerance of 0 or less would never be met: every flash would run
    // its whole pass limit.
    const REAL word = g_gto.r(gto::kTwoPhaseTol);
    f.dfktol = g_tol.w(kTolDfk) = word > 0.0 ? word : kDefaultKTol;
    f.limit = kLimitFull;
    gtol = f.dfktol / kGtolRatio;
  }
  REAL t0 = 0.0;
  const bool timed = g_gdp.w(kGdpFlTiming) > 0;
  if (timed) CPU(t0);
  if (std::max(iprint, g_gdp.w(kGdpFlResult)) > 0) {
    FLine line;
    funit_write(iout, line.A(" ENTERING FLASHT T=").E(14, 6, t).A(" P=").E(14, 6, p)
                          .A(" GTOL=").E(12, 4, gtol).I(4, ifixlw).I(4, itpfix).I(4, ieos)
                          .I(4, kxflag).I(4, kxopt).I(4, initfl).E(12, 4, f.dfktol)
                          .I(4, option).str());
  }
  const INTEGER water = g_head.water;
  const bool water_free = water <= 0 || water > ncdim || !(z[water - 1] > 0.0);
  const INTEGER calls0 = g_calls.calls(kStatKcalc);

  bool handed = false;
  // The Gibbs and fixed-K flashes compute their own first K-values.
  if (kxopt == fwl::kKGiven && option != kFlashOptCompany && water_free &&
      (g_gdp.w(kGdpFlGibbs) > 0 || (g_gdp.w(kGdpFlMethod) / 1000) % 10 > 0))
    kxopt = 2;
  if (option == kFlashOptCompany) {
    // 4. The company package flash does the whole flash.
    INTEGER ier = 0;
    REAL tt = t, pp = p;
    EDLFLS(1, 0.0, tt, pp, g_thm.k.code, nc, z, x, y, k, ftotlq, fliqhc, fwater, fvapor, 0, water,
           ier);
    gflsh = gabs = ier == 0 ? 0.0 : 1.0;
    iffail = ier == 0 ? fti::kSolved : fti::kFailed;
    handed = true;
  } else if (water_free && g_gdp.w(kGdpFlGibbs) > 0) {
    // 6.1. The Gibbs-energy flash; no fallback.
    FLASGB(iout, iout2, nc, ncdim, initfl, iprint, ieos, kxflag, itpfix, iffail, ideriv, ifixlw,
           kxopt, trate, z, x, y, k, t, p, gflsh, gtol, ftotlq, fliqhc, fwater, fvapor, gabs, zv,
           zl, arg45, xkstor);
    if (iffail > 0) handover_failed(iout, iout2, "FLASGB  -  GIBBS");
    handed = true;
  } else if (water_free && (g_gdp.w(kGdpFlMethod) / 1000) % 10 > 0) {
    // 6.2. The fixed-K flash with restart; the own algorithm on its failure.
    FLWRK(flw::kModeTwoPhase, ncdim);
    std::array<REAL, 4 * kScratch> scratch{};
    REAL* s = scratch.data();
    const bool fits = ncdim <= kScratch;
    iffail = fti::kSolved;  // FLASHP only ever sets a failure
    if (fits) {
      FLASHP(iout, nc, ncdim, initfl, iprint, ieos, kxflag, itpfix, iffail, ideriv, ifixlw, kxopt,
             trate, z, x, y, k, t, p, gflsh, gtol, ftotlq, fliqhc, fwater, fvapor, gabs, zv, zl,
             arg45, xkstor, s, s + kScratch, s + 2 * kScratch, s + 3 * kScratch);
    }
    if (fits && iffail <= 0) {
      handed = true;
    } else {
      handover_failed(iout, iout2, "FLASHP  -  POS");
      iffail = fti::kSolved;
    }
  }
  // The polymer flash hook has no body: it never takes a flash over.

  if (!handed) {
    f.run();
    if (drift != nullptr && drift->set && !drift_split_stable(f, *drift)) drift->set = false;
    TestSplit found;
    if (ifixlw == 0 && kxflag != 1 && answer_unstable(f, found)) {
      // Once more from the stability test's split, with the same rules;
      // the split's fractions start the inner loop.
      initfl = 1;
      kxopt = 2;
      FwLoop g = loop();
      g.limit = f.limit;
      g.loose_at_limit = f.loose_at_limit;
      g.dfktol = f.dfktol;
      // Under a method set of one hydrocarbon liquid the restart ends on a
      // phase it falls back to and holds (FwLoop::restart_fell_back).
      g.restart = f.end_held;
      if (unstable_split != nullptr && found.phase.set) {
        unstable_split->set = true;
        unstable_split->t = t;
        unstable_split->p = p;
        unstable_split->vf = found.vf;
        unstable_split->xa = found.xa;
        unstable_split->xb = found.xb;
      }
      // A converged split of a water-free feed that the passes cannot hold
      // is tested at once, without the restart.
      const bool testable = water_free && found.converged && one_liquid_method();
      if (testable && passes_cannot_hold(f, found)) {
        answer_test_split(g, found);
      } else {
        g.run();
        restart_must_hold(g, found);
        if (iffail == fti::kUnstable && testable) answer_test_split(g, found);
      }
    }
    if (unstable != nullptr && found.phase.set) *unstable = found.phase;
    if (undercut != nullptr && found.undercut && found.unscreened) {
      undercut->set = true;
      undercut->t = t;
      undercut->p = p;
      undercut->x = found.ux;
      undercut->y = found.uy;
    }
    // 38.
    gabs = std::fabs(gflsh);
    if (iprint == 3) {
      FLine line;
      for (INTEGER i = 1; i <= ncdim; ++i) {
        if (!(z[i - 1] > 0.0)) continue;
        line.clear();
        funit_write(iout, line.I(5, i).E(12, 4, z[i - 1]).E(12, 4, y[i - 1]).E(12, 4, x[i - 1])
                              .E(12, 4, k[i - 1]).E(12, 4, ystor[i - 1]).E(12, 4, xstor[i - 1])
                              .E(12, 4, xkstor[i - 1]).str());
      }
      line.clear();
      funit_write(iout, line.E(12, 4, trate).E(12, 4, fvapor).E(12, 4, ftotlq).str());
    }
  }

  // 39. The temperature or pressure sought and the pressure step.
  if (itpfix > 0) {
    tpout = itpfix == 1 ? t : p;
    step[1] = flasht_pstep(p) * p;
    stepout = step[itpfix - 1];
  }
  // 40.
  if (iprint >= 1) {
    if (f.kritic == 0) funit_write(iout, "SUPERCRITICAL");
    FLine line;
    funit_write(iout, line.A(" LEAVING FLASHT - IFFAIL=").I(3, iffail).str());
    line.clear();
    funit_write(iout, line.A(" IHVDAT=").I(3, g_fls.status).A("  IKVPNT=").I(10, g_fls.result_ptr)
                          .str());
  }
  // 41. Stored results of the stream.
  fl_store_result(t, p, fliqhc, fwater, ftotlq, fvapor, nc, k);
  // 42.
  const INTEGER rp = g_gdp.w(kGdpFlResult);
  if (rp >= 1) {
    FLine line;
    line.A(" FVAPOR=").E(14, 6, fvapor).A("  FLIQHC=").E(14, 6, fliqhc);
    if (water > 0) line.A("  FWATER=").E(14, 6, fwater).A("  FTOTLQ=").E(14, 6, ftotlq);
    funit_write(iout, line.str());
  }
  // 43. Timing and statistics.
  const INTEGER kc = g_calls.calls(kStatKcalc) - calls0;
  SINGLE dt = 0.0f;
  if (timed) {
    INTEGER cnt = 0;
    CPUAD2(t0, dt, cnt);
    const INTEGER lvl = g_gdp.w(kGdpFlTiming);
    FLine line;
    if (lvl >= 3 && lvl <= kTimingShort)
      funit_write(iout, line.A("LEAVE FLASH-- KCALCS").I(6, kc).E(14, 6, t).E(14, 6, p)
                            .E(14, 6, fliqhc).str());
    else if (lvl > kTimingShort)
      funit_write(iout, line.A("LEAVE FLASH-- T").E(14, 6, t).str());
  }
  if (g_gdp.w(kGdpFlStats) > 0) {
    g_nested.calls(kNestedSet, kNestedFlash) += kc;
    g_nested.seconds(kNestedSet, kNestedFlash) += dt;
    INTEGER& mc = g_nested.calls(kNestedSet, kNestedFlashMax);
    SINGLE& mt = g_nested.seconds(kNestedSet, kNestedFlashMax);
    mc = std::max(mc, kc);
    mt = std::max(mt, dt);
  }
  // 44.
  g_tol.w(kTolDfk) = saved_dfk;
  gtol = saved_gtol;
}

}  // namespace tvx
