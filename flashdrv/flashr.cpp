#include "flashdrv/flashr.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "company/edlfls.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "flash/btplim.hpp"
#include "flashdrv/flash.hpp"
#include "flash/flasl1.hpp"
#include "flash/flasl2.hpp"
#include "flashdrv/flastp.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flasht.hpp"
#include "flash3/flashw.hpp"
#include "flash3/fwloop.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/cpu.hpp"
#include "runtime/isceos.hpp"
#include "runtime/spline.hpp"
#include "runtime/tolx1.hpp"
#include "runtime/xextrp.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

bool g_flashr_first_direction = true;

namespace {

constexpr REAL kFloor = 5e-7,
               kCeil = 0.9999995;  // phase-fraction floor and ceiling
constexpr REAL kRelFloor = 1e-6;   // relative step floor
constexpr REAL kNearPure = 0.995, kVeryPure = 0.99999, kWaterRich = 0.99;
constexpr REAL kPureWaterLow = 0.9999;
constexpr REAL kUndef = -1e38;
constexpr INTEGER kCodesForced[] = {121, 503, 511};
constexpr INTEGER kCodeIdealPure = 110;
constexpr int kTrialLimit = 100, kTrialLimitRaised = 200;
constexpr int kSearchPoints = 20, kBadPoints = 10, kReestimateAt = 6, kClampMax = 5, kRestartMax = 51;
constexpr REAL kKSpread = 20.0;
// A residual that changes sign between two points while one of them still
// misses by more than kJumpResidual, and changes faster than kJumpSlope per
// unit of relative step, jumps there: the isothermal flash changes its phase
// count (one side falls to a single phase) and no fixed-fraction point lies
// between them. A smooth residual has a slope in ln T or ln P of order one,
// a few hundred close to a critical point.
constexpr REAL kJumpSlope = 1000.0, kJumpResidual = 0.05;
// K-values of a single-phase answer all within kTrivialLnK of 1 (in ln K,
// water aside) are the trivial solution: the incipient phase is the feed.
constexpr REAL kTrivialLnK = 0.02;
constexpr INTEGER kKBothPhases = 12;  // KCALC: K-values and both phases' roots
constexpr INTEGER kKRigorous = 1;     // KCALC: rigorous K-values, not their estimate
// Check of a bubble or dew point: plain T,P flashes a relative step of the
// searched temperature or pressure either side of it, the step 1/kSideShrink
// of the one before at each of kSideLevels levels while the phase that
// appears there is more than kIncipientMax of the feed. A phase fraction at
// most kTraceAmount is absent.
constexpr REAL kSideStepT = 2e-4, kSideStepP = 1e-3, kSideShrink = 5;
constexpr int kSideLevels = 5;
constexpr REAL kIncipientMax = 0.05, kTraceAmount = 1e-9;
// The check's flashes start from the search's phases when its K-values
// spread beyond [1/kWarmK, kWarmK], else cold.
constexpr REAL kWarmK = 2.5;
// A pure component or an azeotrope turns whole into the other phase at its
// saturation point: the feed has a vapour and a liquid root there, their
// compressibility factors more than kZJump of the larger apart, with equal
// fugacities (all K-values of the feed within kTrivialLnK of 1). Where the
// flash only changes the label of its one phase the feed has one root, or
// two of unequal fugacities. (A K-value method without roots of its own
// needs the equal fugacities only.)
constexpr REAL kZJump = 0.1;
// A rejected point is searched again between two neighbouring flashes of the
// search, one that held the appearing phase in part of the feed and one
// without it, by halving to kBisectWidth of the variable (under the check's
// finest step); the pairs of the smallest amounts first, kRetries of them.
constexpr REAL kBisectWidth = 1e-7;
constexpr int kBisectMax = 60, kFlashesKept = 32, kRetries = 2;
// Flashes of the search closer than kApart (relative) are flashed once.
constexpr REAL kApart = 1e-3;
constexpr REAL kWaterTol = 2e-5;
constexpr REAL kWaterPMax = 22083.82;  // kPa, critical pressure of water
constexpr REAL kWaterPHigh = 6894.73, kWaterPLow = 6.89473e-5;
constexpr REAL kWaterTMin = 166.6667;
constexpr INTEGER kWpropVapP = 4;
constexpr INTEGER kGuard = 5000;
constexpr INTEGER kStoredLimits = 3;  // first-step limits from the stored record per call
constexpr int kRecDeltaT = 3;         // stored-result record: temperature change of the last flash  // steps of the search loop at most // WPROP:
                                  // vapour pressure at T (5: saturation T)

REAL dzgood(REAL zl) { return zl > 0.4 ? 0.04 : (zl > 0.25 ? 0.06 : 0.08); }
REAL sgn(REAL v) { return v < 0 ? -1.0 : 1.0; }
bool same_sign(REAL a, REAL b) { return (a < 0) == (b < 0); }

enum class Go { kTrial, kSetup, kSuccess, kFail, kEnd, kBracket };

// Working state of one FLASHR call and its rigorous search.
struct Search {
  FixedFraction& r;
  OuterFlash& g;
  INTEGER n, nvl, itpfix, w, trace;
  REAL sf;              // sign factor 2 itpfix - 3
  REAL zw = 0;          // water feed fraction
  REAL f1 = 1, f2 = 1;  // step-tolerance factors
  bool simple = true, very_pure = false, near_pure = false;
  // Fixed fractions and the flashed ones.
  REAL fix_tl = 0, fix_hc = 0, fix_w = 0, fix_v = 0;
  REAL fl_tl = 0, fl_hc = 0, fl_w = 0, fl_v = 0;
  REAL kept_tl = 0, kept_hc = 0, kept_w = 0,
       kept_v = 0;  // before the last isothermal flash
  bool flashed = false;
  // Search state.
  INTEGER pass = 1, iso_ifixlw = 0, flag_word = 0, status0 = 0;
  bool kx_forced = false, repeat = false;
  INTEGER stored_limits = 0;  // first bracket steps limited from the stored record
  REAL var = 0, dvar = 0, dvarmx = 0, vmin = -1e30, vmax = 1e30;
  INTEGER itrial = 0, iserch = 0, limit = kTrialLimit, clamps = 0, iextrp = 0, vio_min = 0, vio_max = 0;
  bool good = false;
  REAL good_v = 0, good_g = 0;  // variable and residual of the previous good point
  REAL dir_prev = 0;
  INTEGER changes = 0, change_at = 0, bad_points = 0, reestimate_at = kReestimateAt, fail_at = kBadPoints;
  REAL growth = 1;
  bool two_good_before = false, bracket_clamped = false;
  REAL vs[3] = {}, gs[3] = {};
  REAL v1 = 0, g1 = 1e30, v2 = 0, g2 = 1e30;  // kept good points
  REAL best_v = 0, best_g = 1e30;
  REAL abs_tol = 0, dtolsp = 0, dvrrel = 0, dvtol = 0;
  REAL start_var = 0, pre_water_var = 0;
  bool water_start = false;
  INTEGER water_state = 0;  // 0 none, 1 saturated point met, 2 final flash, 3 solution mode
  bool water_checked = false, water_applied = false, water_sat_now = false;
  REAL water_var = 0, last_tl = -1;
  REAL t_restart = 0, p_restart = 0;
  REAL gflsh = 0;
  // The point a bubble (1) or dew (-1) spec asks for, else 0, and the
  // values of the searched variable at the search's last T,P flashes.
  int sat_kind = 0;
  REAL seen_v[kFlashesKept] = {};
  int seen_n = 0;
  bool seen_two = false;  // one of them held the appearing phase beside the other
  // r.aux1, r.aux2 hold the guarded search's model of ln K about its answer
  // (its K-values and their slope in T or P there).
  bool k_model = false;

  Search(FixedFraction& a) : r(a), g(*a.g) {
    n = g.n;
    nvl = g.nvl;
    itpfix = g.itpfix;
    sf = 2.0 * itpfix - 3.0;
    w = g_head.water >= 1 && g_head.water <= n ? g_head.water : 0;
    trace = g_gdp.w(fdbg::kTrace) > 0 ? g_gdp.w(fdbg::kTrace) : g.print;
  }
  REAL& t() { return *g.t; }
  REAL& p() { return *g.p; }
  REAL& tp() { return itpfix == 1 ? t() : p(); }
  void note(Str s) const {
    if (trace >= 1) funit_write(g.unit, s);
  }

  // The arguments of an isothermal flash of the search that stay the same
  // for every flash, bound into its argument record with the search's
  // vectors; the caller binds the fractions, the start words and the
  // outputs of the sought variable.
  struct IsoArgs {
    INTEGER unit, unit2, nv, nn, print, ieos, kxflag, itp, ifx, deriv, iffail = 0, pcopy;
    REAL rate, spare = 0, gf = 0, gtol;
    IsoFlash a;
    IsoArgs(Search& s, INTEGER itpfix, INTEGER ifixlw)
        : unit(s.g.unit), unit2(s.g.unit2), nv(s.nvl), nn(s.n), print(s.g.print), ieos(s.g.kthou),
          kxflag(s.g.khund), itp(itpfix), ifx(ifixlw), deriv(s.g.deriv), pcopy(s.g.print),
          rate(s.g.rh[sr::kRhRate - 1]), gtol(s.g.gtol) {
      OuterFlash& g = s.g;
      a.unit = &unit;
      a.unit2 = &unit2;
      a.nvl = &nv;
      a.n = &nn;
      a.print = &print;
      a.ieos = &ieos;
      a.kxflag = &kxflag;
      a.itpfix = &itp;
      a.flags = g.flags;
      a.iffail = &iffail;
      a.deriv = &deriv;
      a.ifixlw = &ifx;
      a.print_copy = &pcopy;
      a.rate = &rate;
      a.z = g.z;
      a.x = g.x;
      a.y = g.y;
      a.k = g.k;
      a.xs = g.work[0];
      a.ys = g.work[1];
      a.t = g.t;
      a.p = g.p;
      a.gflsh = &gf;
      a.gtol = &gtol;
      for (std::size_t k = 0; k < 5; ++k) a.work[k] = g.work[k + 2];
      a.spare = &spare;
      a.zwater = &s.zw;
      a.tc = g.work[6];
      a.dissolved = &g.dissolved;
    }
    IsoArgs(const IsoArgs&) = delete;
    IsoArgs& operator=(const IsoArgs&) = delete;
  };

  // One isothermal flash at the present T and P, then the split at the fixed
  // fraction.
  void flash() {
    kept_tl = fl_tl;
    kept_hc = fl_hc;
    kept_w = fl_w;
    kept_v = fl_v;
    if (!flashed) {
      kept_tl = fix_tl;
      kept_hc = fix_hc;
      kept_w = fix_w;
      kept_v = fix_v;
    }
    flashed = true;
    fl_tl = fix_tl;
    fl_hc = fix_hc;
    fl_w = fix_w;
    fl_v = fix_v;
    IsoArgs c(*this, itpfix, iso_ifixlw);
    IsoFlash& a = c.a;
    a.initfl = &g.warm;
    a.kxopt = &r.kxopt;
    a.first = &flag_word;
    a.ftotlq = &fl_tl;
    a.fliqhc = &fl_hc;
    a.fwater = &fl_w;
    a.fvapor = &fl_v;
    a.var = &r.var_cell;
    a.step = &r.limits[0];
    a.steps = &r.limits[1];
    a.zv = &r.zv;
    a.zl = &r.zl;
    const INTEGER& iffail = c.iffail;
    // The search's own flashes: a near-critical phase whose label keeps
    // flipping ends early (the search reads its residual's sign there, and
    // the saturation check flashes its answer in full).
    auto iso = [&a] {
      a.options.search = true;
      FLASTP(a);
    };
    iso();
    ++r.trials;
    if (iffail == fti::kUnstable) {
      // The flash proved its answer unstable from the search's warm start
      // (a state carried from the other side of a phase boundary, which
      // can hold the passes in a one-phase or metastable split) and could
      // not converge the split the stability test found: once more cold,
      // from the K-value estimates, as a state of the search.
      INTEGER cold = 0, kx = 1;
      a.initfl = &cold;
      a.kxopt = &kx;
      fl_tl = fl_hc = fl_w = 0;
      fl_v = 1;
      c.iffail = 0;
      iso();
      ++r.trials;
    }
    if (sat_kind != 0 && iso_ifixlw == 0 && (iffail == 0 || iffail == 3)) {
      seen_v[seen_n++ % kFlashesKept] = tp();
      seen_two = seen_two || (appearing(fl_v) > kTraceAmount && (sat_kind > 0 ? fl_hc : fl_v) > kTraceAmount);
    }
    if (iffail != 0 && trace >= 1) {
      FLine s;
      note(s.A(" FLASHR AT FLASTP *** ERROR FLAG - IFFAIL =").I(5, iffail).str());
    }
    if (r.ifixlw == 2) {
      fix_w = fl_w;
      fix_hc = fl_hc;
    }
    split(r.ifixlw);
  }

  void split(INTEGER ifixlw) {
    REAL tl = fix_tl, hc = fix_hc, fw = fix_w, fv = fix_v;
    FLASHW(nvl, n, ifixlw, zw, tl, hc, fw, fv, gflsh, g.z, g.x, g.y, g.k);
    *g.fliqhc = hc;
    *g.fwater = fw;
    *g.fvapor = fv;
    g.ftotlq = tl;
    if (ifixlw == 2) {
      fix_w = fw;
      fix_hc = hc;
    }
    g.gflsh = gflsh;
    r.gabs = std::fabs(gflsh);
    if (r.kxopt == 1 && std::fabs(gflsh) < std::fabs(best_g)) {
      best_g = gflsh;
      best_v = tp();
    }
  }

  // True when the search ends on a jump of its residual, not on a root: two
  // of its last points (the kept three and the present one) of opposite sign,
  // one of them far from the fraction, too close for a smooth residual.
  bool ends_on_jump() {
    const REAL pv[4] = {vs[0], vs[1], vs[2], tp()}, pg[4] = {gs[0], gs[1], gs[2], gflsh};
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) {
        if (std::fabs(pg[a]) >= 1e29 || std::fabs(pg[b]) >= 1e29 || same_sign(pg[a], pg[b])) continue;
        if (std::max(std::fabs(pg[a]), std::fabs(pg[b])) <= kJumpResidual) continue;
        const REAL width = std::fabs(pv[a] - pv[b]) / std::max(std::fabs(pv[a]), std::fabs(pv[b]));
        if (std::fabs(pg[a] - pg[b]) > kJumpSlope * width) return true;
      }
    return false;
  }

  // True when the answer's flash is one phase whose K-values are trivial
  // (water, which stands free of the split, aside): its fraction holds only
  // because the flash found no second phase, not at a saturation point. A
  // nearly pure feed is left out: its K-values are near 1 at its own
  // saturation point.
  bool trivial_answer() const {
    if (near_pure || !(fl_v <= kFloor || fl_tl <= kFloor)) return false;
    REAL most = 0;
    for (INTEGER i = 1; i <= n; ++i) {
      if (i == w || !(g.z[i - 1] > 0)) continue;
      if (!(g.k[i - 1] > 0)) return false;
      most = std::max(most, std::fabs(std::log(g.k[i - 1])));
    }
    return most < kTrivialLnK;
  }

  // Amount of the phase the spec's point sees appear, from a vapour fraction:
  // vapour at a bubble point, liquid and water at a dew point.
  REAL appearing(REAL fv) const { return sat_kind > 0 ? fv : 1 - fv; }

  // A plain T,P flash at the searched variable v for the saturation check,
  // started from the state the search converged to (from: its phase
  // compositions, K-values and fractions; the K-values are evaluated afresh
  // from the compositions at v, or with slope taken from the guarded
  // search's model of them at v), or cold (K-values from their estimates)
  // without it. It writes no stored-result record and leaves the fractions
  // of the search alone. The amount of the appearing phase, negative when
  // the flash fails; split: the appearing phase and the other one both hold
  // part of the feed.
  struct Kept;
  REAL side_amount(REAL v, bool* split = nullptr, const Kept* from = nullptr, bool slope = false);

  // True when the feed at the present T and P has a vapour and a liquid
  // root of equal fugacities: a pure component's or an azeotrope's
  // saturation point (water, which stands free of the split, aside).
  bool coexisting_roots() {
    REAL zv = 0, zl = 0, arg = 0;
    INTEGER phases = 0, ier = 0;
    KCALC(nvl, n, g.z, g.z, g.work[0], t(), p(), zv, zl, kKBothPhases, 0, kKRigorous, phases, arg,
          ier);
    // A K-value method without roots of its own (an activity or ideal
    // liquid) reports the same factor 0 or 1 for both phases: it has no
    // label to flip.
    const bool roots = !(zv == zl && (zv == 0 || zv == 1));
    if (ier > 0 || (roots && !(std::fabs(zv - zl) > kZJump * std::max(zv, zl)))) return false;
    for (INTEGER i = 1; i <= n; ++i) {
      const REAL k = g.work[0][i - 1];
      if (i != w && g.z[i - 1] > 0 && !(k > 0 && std::fabs(std::log(k)) < kTrivialLnK)) return false;
    }
    return true;
  }

  // The flash vectors, T, P, the stored-result status, the route word and
  // the dissolved-water fractions of the search, kept across the check's
  // own flashes and put back after them; no stored-result record is written
  // meanwhile.
  struct Kept {
    Search& s;
    std::vector<REAL> v;
    REAL t, p;
    INTEGER status, jfl;
    REAL xwd, ywd;
    REAL tl, hc, fw, fv;  // the search's fractions
    bool spread = false;  // the search's K-values start the check's flashes
    bool model = false;   // ... moved to the flash's T or P along their slope
    explicit Kept(Search& a)
        : s(a), t(a.t()), p(a.p()), status(g_fls.status), jfl(g_flw.jflnew), xwd(g_ths.xwd),
          ywd(g_ths.ywd), tl(a.g.ftotlq), hc(*a.g.fliqhc), fw(*a.g.fwater), fv(*a.g.fvapor) {
      const std::size_t nn = static_cast<std::size_t>(s.n);
      v.reserve(10 * nn);
      for (const REAL* w : vectors()) v.insert(v.end(), w, w + nn);
      g_fls.status = 0;
      // K-values near 1 (the trivial solution) would start the flashes
      // beside the point in the trivial solution of their own: only
      // K-values with a component outside [1/kWarmK, kWarmK] (water aside)
      // start them.
      for (INTEGER i = 1; i <= s.n; ++i) {
        const REAL k = s.g.k[i - 1];
        if (i == s.w || !(s.g.z[i - 1] > 0)) continue;
        if (!(k > 0 && std::isfinite(k))) {
          spread = false;
          break;
        }
        spread = spread || k > kWarmK || k < 1 / kWarmK;
      }
      model = spread && s.k_model;
    }
    ~Kept() {
      put_back();
      s.t() = t;
      s.p() = p;
      g_fls.status = status;
      g_flw.jflnew = jfl;
      g_ths.xwd = xwd;
      g_ths.ywd = ywd;
    }
    // The flash vectors back as the search left them.
    void put_back() const {
      const std::size_t nn = static_cast<std::size_t>(s.n);
      std::size_t at = 0;
      for (REAL* w : vectors()) {
        std::copy_n(v.begin() + static_cast<std::ptrdiff_t>(at), nn, w);
        at += nn;
      }
    }
    std::array<REAL*, 10> vectors() const {
      return {s.g.x, s.g.y, s.g.k, s.g.work[0], s.g.work[1], s.g.work[2], s.g.work[3], s.g.work[4],
              s.g.work[5], s.g.work[6]};
    }
  };

  // True when the present T and P hold a saturation point of the spec: T,P
  // flashes beside it find the appearing phase absent on one side and
  // present on the other in an amount that vanishes with the step, or (a
  // pure component, an azeotrope) the whole feed one phase on each side
  // with a jump of its compressibility factor. A point where the flash
  // changes the label of its one phase, on a jump of the phase fractions or
  // inside the two-phase region fails. The flash vectors, T and P come back
  // as they were.
  bool saturation_point() {
    const Kept kept(*this);
    const REAL v = tp();
    bool point = false;
    int absent_side = -1;
    REAL last = 2;
    REAL step = itpfix == 1 ? kSideStepT : kSideStepP;
    for (int level = 0; level < kSideLevels; ++level, step /= kSideShrink) {
      bool two[2] = {false, false};
      const REAL at[2] = {v * (1 - step), v * (1 + step)};
      REAL a[2] = {side_amount(at[0], &two[0], &kept, level == 0),
                   side_amount(at[1], &two[1], &kept, level == 0)};
      if (a[0] < 0 || a[1] < 0) break;
      bool absent[2] = {a[0] <= kTraceAmount, a[1] <= kTraceAmount};
      if (level > 0 && absent[0] && absent[1]) {
        // Gone from both sides at a finer step: the point lies between the
        // steps, unless the warm flash lost the phase a cold one finds
        // there (the search's incipient phase is not the one that appears:
        // a jump of the split).
        const int was = 1 - absent_side;
        const REAL c = kept.spread ? side_amount(at[was], &two[was]) : 0;
        if (c < 0) break;
        if (c <= kTraceAmount) {
          point = true;
          break;
        }
        a[was] = c;
        absent[was] = false;
      }
      if (absent[0] == absent[1]) break;  // on both sides or on neither
      const int side = absent[0] ? 0 : 1;
      if (absent_side >= 0 && side != absent_side) break;
      absent_side = side;
      const REAL present = a[1 - side];
      // Much of the feed appears at the first step: a jump, or an onset
      // steeper than the step. A warm flash that started in the search's
      // one phase may keep it where a cold one splits: the absent side is
      // flashed cold too.
      if (level == 0 && kept.spread && present > kIncipientMax) {
        const REAL c = side_amount(at[side]);
        if (c < 0 || c > kTraceAmount) break;
      }
      if (present <= kIncipientMax) {
        point = true;
        break;
      }
      if (!two[1 - side]) {
        // The whole feed (its free water aside) on either side: a phase
        // change of the whole feed, or a flipped label.
        tp() = v;
        point = coexisting_roots();
        break;
      }
      if (present >= last) break;  // a jump: it does not shrink with the step
      last = present;
    }
    return point;
  }

  // A rejected answer searched again: T,P flashes like the check's at the
  // values of the searched variable the search flashed at, in order; halving
  // between the try-th pair of neighbours where the feed turns from two
  // phases to one (the pair of the smallest appearing amount first), down to
  // kBisectWidth. True with the two-phase end of the bracket in v.
  // The flashes of the first search again, kept for the next attempt.
  int scan_k = -1;
  REAL scan_v[kFlashesKept] = {}, scan_a[kFlashesKept] = {};
  bool scan_two[kFlashesKept] = {};
  bool rebracket(int attempt, REAL& v) {
    // Where none of the search's flashes split the feed into the appearing
    // phase and the other one, the flashes again at the same values find
    // no such split to search between either.
    if (!seen_two) return false;
    const Kept kept(*this);
    if (scan_k < 0) {
      const int m = std::min(seen_n, kFlashesKept);
      std::copy_n(seen_v, m, scan_v);
      std::sort(scan_v, scan_v + m);
      scan_k = 0;
      for (int i = 0; i < m; ++i) {
        if (scan_k > 0 && std::fabs(scan_v[i] - scan_v[scan_k - 1]) <= kApart * std::fabs(scan_v[i])) continue;
        scan_a[scan_k] = side_amount(scan_v[i], &scan_two[scan_k]);
        if (scan_a[scan_k] < 0) continue;
        scan_v[scan_k++] = scan_v[i];
      }
    }
    const int k = scan_k;
    const REAL* vs_ = scan_v;
    const REAL* as_ = scan_a;
    const bool* two = scan_two;
    int at[kFlashesKept], other[kFlashesKept], pairs = 0;
    for (int i = 0; i + 1 < k; ++i) {
      if (two[i] == two[i + 1]) continue;
      at[pairs] = two[i] ? i : i + 1;
      other[pairs++] = two[i] ? i + 1 : i;
    }
    if (attempt >= pairs) return false;
    int idx[kFlashesKept];
    for (int i = 0; i < pairs; ++i) idx[i] = i;
    std::sort(idx, idx + pairs, [&](int a, int b) { return as_[at[a]] < as_[at[b]]; });
    REAL present = vs_[at[idx[attempt]]], absent = vs_[other[idx[attempt]]];
    for (int i = 0; i < kBisectMax && std::fabs(present - absent) > kBisectWidth * std::fabs(absent);
         ++i) {
      const REAL mid = 0.5 * (present + absent);
      bool split = false;
      if (side_amount(mid, &split) < 0) return false;
      (split ? present : absent) = mid;
    }
    v = present;
    return true;
  }

  REAL fixed_frac() const { return r.ifixlw == 1 ? fix_hc : fix_tl; }
  REAL flashed_frac() const { return r.ifixlw == 1 ? fl_hc : fl_tl; }

  // Fraction check of a system that is not simple.
  bool fraction_ok() const {
    const REAL fx = fixed_frac(), fl = flashed_frac();
    const REAL err = fx > 0 ? std::fabs(fx - fl) / fx : fl;
    return err <= dtolsp;
  }

  bool converged_point() const {
    if (std::fabs(gflsh) > g.gtol) return false;
    if (g_gcl.w(gcl::kOuterFlashOption) > 0) {
      if (itrial == 0 && std::fabs(gflsh) > g.gtol / 10) return false;
      if (itrial > 0 && std::fabs(dvar / var) >= dvrrel) return false;
    }
    return simple || fraction_ok();
  }

  void water_estimate() {
    if (!(g.khund == 2 && w > 0 && r.ifixlw >= 2 && fix_tl <= 0.2 && fix_tl < zw)) return;
    const REAL wf = (zw - fix_tl) / (1.0 - fix_tl);
    REAL waterp = 0, dw = 0;
    const INTEGER meth = cm_geti(th_iword(th::kSecHeader, th::kHwWaterMethod));
    const INTEGER gw = cm_geti(th_iword(th::kSecHeader, th::kHwGasWater));
    g_kvh.pfree = (1.0 - wf) * p();
    WPROP(6 - itpfix, meth, t(), p(), waterp, dw, kWpLiquid, gw, 0, g.unit, g_kvh.pfree);
    pre_water_var = var;
    if (itpfix == 2) {
      bool capped = true;
      for (int round = 1; round <= 10; ++round) {
        const REAL v = waterp / wf;
        if ((v > kWaterPHigh && wf <= 0.001) || v < kWaterPLow) {
          capped = false;
          break;
        }
        const REAL old = p();
        p() = v;
        if (std::fabs(v - old) < 1e-4 * std::fabs(v)) {
          capped = false;
          break;
        }
        if (gw == 0) break;
        g_kvh.pfree = (1.0 - wf) * p();
        WPROP(kWpropVapP, meth, t(), p(), waterp, dw, kWpLiquid, gw, 0, g.unit, g_kvh.pfree);
      }
      if (capped && p() > kWaterPMax) p() = kWaterPMax;
      var = p();
    } else if (waterp > kWaterTMin) {
      t() = waterp;
      var = t();
    }
    water_start = var != pre_water_var;
    if (trace >= 1) {
      FLine s;
      note(s.A(" INITIAL ESTIMATE BASED ON WATER SATURATION -")
               .A("   WATERP=")
               .E(14, 6, waterp)
               .A("  TEMP=")
               .E(14, 6, t())
               .A("  PRESS=")
               .E(14, 6, p())
               .str());
    }
  }

  void setup() {
    r.kxopt = 1;
    iso_ifixlw = g.khund == 3 && r.ifixlw == 2 && fix_v <= 0 ? 2 : 0;
  }

  void pass_start() {
    if (pass == 2) {
      note("----- MAKING SECOND PASS");
      t() = t_restart;
      p() = p_restart;
    }
    itrial = iserch = clamps = iextrp = vio_min = vio_max = 0;
    good = two_good_before = false;
    good_g = good_v = dir_prev = 0;
    changes = change_at = bad_points = 0;
    reestimate_at = kReestimateAt;
    fail_at = kBadPoints;
    growth = 1;
    limit = kTrialLimit;
    vmin = -1e30;
    vmax = 1e30;
    std::fill_n(vs, 3, 0.0);
    std::fill_n(gs, 3, 1e30);
    v1 = v2 = 0;
    g1 = g2 = best_g = 1e30;
    flag_word = 0;
    var = tp();
    start_var = var;
    water_estimate();
    setup();
  }

  // Steps 5 to 8: one trial at var. False when the clamps are exhausted.
  bool trial() {
    INTEGER hits = 0;
    const REAL v = CTPLIM(itpfix, var, var, r.var_cell, hits);
    clamps += hits;
    if (clamps > kClampMax) return false;
    var = v;
    tp() = v;
    const INTEGER code1 = cm_geti(th_iword(th::kSecCode, th::kSlotK));
    if (code1 == 760 || kx_forced) r.kxopt = 1;
    if (r.kxopt == 2) {
      for (INTEGER i = 1; i <= n; ++i) {
        const REAL k = g.k[i - 1];
        if (g.z[i - 1] > 0 && (k >= kKMax || k <= kKMin)) {
          kx_forced = true;
          r.kxopt = 1;
        }
      }
    }
    flash();
    water_check();
    return true;
  }

  // Step 10: a water-saturated liquid with almost no hydrocarbon liquid.
  // True when the search ends here.
  bool water_check_ends = false;
  void water_check() {
    water_checked = false;
    water_sat_now = false;
    water_check_ends = false;
    if (water_state == 2) water_check_ends = true;
    if (water_state < 2) water_state = 0;
    const REAL xwd = g_ths.xwd;
    if (!(w > 0 && r.ifixlw == 2 && fix_tl < zw && xwd <= kPureWaterLow && fix_tl <= kPureWaterLow &&
          fix_hc <= 1e-4) ||
        zw > kPureWaterLow)
      return;
    water_checked = water_applied = true;
    const REAL xw = g.x[w - 1];
    const REAL rr = xw <= xwd ? (xw - xwd) / xwd : (xw - xwd) / xw;
    if (water_state == 3) gflsh = -rr;
    if (std::fabs(rr) < kWaterTol) {
      water_sat_now = true;
      if (water_state == 3 || g.kthou == 0) {
        water_check_ends = true;
      } else if (water_state == 2) {
        water_check_ends = true;
      } else {
        water_state = 1;
        water_var = var;
        if (trace >= 1) {
          FLine s;
          note(s.A(" WATER SATURATION CHECK T1=").E(14, 6, t()).str());
        }
      }
    }
  }

  // Step 14: direction of a bad step before any good point.
  REAL bad_direction() {
    if (iso_ifixlw == 0) {
      REAL h = fl_hc;
      if (std::fabs(fl_tl - 1.0) <= kFloor) h = 1.01 - fl_w;
      if (std::fabs(h) <= kFloor) h = -0.01;
      return fix_hc >= h ? 1.0 : -1.0;
    }
    // The first bracket step's direction, sign(GFLSH) x sign factor, is
    // dir x sign factor with dir = sign(GFLSH).
    if (dir_prev == 0 && g_flashr_first_direction) return sgn(gflsh);
    return dir_prev;
  }

  void first_bracket_step() {
    dvar = std::copysign(std::fabs(dvarmx), gflsh * sf);
    if (iserch == 0) {
      if (std::fabs(gflsh) < 0.1) dvar *= 0.5;
      if (std::fabs(gflsh) < 0.04) dvar *= 0.5;
    }
    REAL dummy = 0;
    XEXTRP(1, gflsh, var, gs, vs, dvar, dummy);
  }

  Go point();
  Go classify(REAL gf);
  Go bracket(bool jfl, REAL gf);
  Go success();
  Go failure();

  void new_dvtol() {
    REAL d = itpfix == 1 ? var * 1e-6 * f1 : var * 5e-7 * f2;
    dvtol = std::min(std::fabs(d), dvrrel * std::fabs(var));
  }
};

REAL Search::side_amount(REAL v, bool* split, const Kept* from, bool slope) {
  INTEGER initfl = 0, kx = 1, first = 0;
  REAL tl = 0, hc = 0, fw = 0, fv = 1, cell = 0, zv = 1, zl = 0, zwat = zw;
  if (from != nullptr && !from->spread) from = nullptr;
  if (from != nullptr) {
    from->put_back();
    g_ths.xwd = from->xwd;
    g_ths.ywd = from->ywd;
    initfl = fwl::kStartPhases;
    kx = 2;
    // At the first step (slope) the first split takes the search's K-values
    // moved to v along their slope: the K-value call at the search's phases
    // is saved. The finer steps, which look closely at how the phase
    // appears, start from the search's phases alone.
    if (slope && from->model) {
      theta2_kvalues(itpfix, nvl, r.aux1, r.aux2, v, g.k);
      kx = fwl::kKGiven;
    }
    tl = from->tl;
    hc = from->hc;
    fw = from->fw;
    fv = from->fv;
  }
  tp() = v;
  IsoArgs c(*this, 0, 0);
  IsoFlash& a = c.a;
  REAL limits[3] = {r.limits[0], r.limits[1], r.limits[2]};
  a.initfl = &initfl;
  a.kxopt = &kx;
  a.first = &first;
  a.ftotlq = &tl;
  a.fliqhc = &hc;
  a.fwater = &fw;
  a.fvapor = &fv;
  a.var = &cell;
  a.step = &limits[0];
  a.steps = &limits[1];
  a.zwater = &zwat;
  a.zv = &zv;
  a.zl = &zl;
  const INTEGER& iffail = c.iffail;
  FLASTP(a);
  // A warm split whose vapour is denser than its liquid kept the labels of
  // the search's phases across a near-critical turn (the search's liquid
  // is the other side's vapour): the cold flash labels the phases afresh.
  if (from != nullptr && iffail == 0 && fv > kTraceAmount && hc > kTraceAmount && zv < zl)
    return side_amount(v, split, nullptr);
  if (iffail != 0 && iffail != 3) return -1;
  if (split != nullptr) *split = appearing(fv) > kTraceAmount && (sat_kind > 0 ? hc : fv) > kTraceAmount;
  return appearing(fv);
}

// Steps 11 to 16: a point of the search before the bracket. kBracket hands
// the point to the bracket phase.
Go Search::classify(REAL gf) {
  ++iserch;
  const REAL dz = r.zv - r.zl;
  REAL kmax = 0, kmin = 1e38;
  for (INTEGER i = 1; i <= n; ++i) {
    if (i == w || !(g.z[i - 1] > 0)) continue;
    kmax = std::max(kmax, g.k[i - 1]);
    kmin = std::min(kmin, g.k[i - 1]);
  }
  const bool bad = zw <= kPureWaterLow && dz < dzgood(r.zl) && kmax < kKSpread * kmin;
  if (trace >= 1) {
    FLine l;
    note(l.A(" EOS SEARCH - DZ = ZV-ZL=").E(14, 6, dz).A("     DZGOOD=").E(14, 6, dzgood(r.zl)).str());
  }
  if (iserch > kSearchPoints) {
    if (good && v1 != v2) {
      note(" EOS SEARCH - ISERCH  USING V1EOS FOR VNEW");
      REAL dummy = 0;
      XEXTRP(1, g2, v2, gs, vs, dvarmx, dummy);
      r.var_cell = v2;
      itrial = 1;
      iserch = 0;
      var = v1;
      return Go::kSetup;
    }
    return Go::kFail;
  }
  if (bad && good) {
    const REAL old = var;
    var = (good_v + var) / 2.0;
    dvarmx = std::fabs(var - old) / 3.0;
    if (old > good_v)
      vmax = old;
    else
      vmin = old;
    note(" EOS SEARCH - BAD POINT - NEW VMIN/VMAX");
    return Go::kSetup;
  }
  if (bad) {
    ++bad_points;
    const REAL dir = bad_direction();
    if (dir_prev != 0 && dir != dir_prev) {
      ++changes;
      dvarmx /= 2.0;
      if (changes == 1) change_at = bad_points;
      note(" GSTOR AND VSTOR HAVE DIFFERENT SIGNS");
    } else if (changes > 0) {
      dvarmx /= (bad_points - change_at + 2);
    }
    dir_prev = dir;
    if (dvarmx == 0) dvarmx = r.limits[0];
    dvar = dir * sf * std::fabs(dvarmx);
    if (bad_points > fail_at) {
      return Go::kFail;
    }
    var += dvar;
    if (bad_points == reestimate_at && changes == 0) {
      if (water_start) {
        var = pre_water_var;
        reestimate_at += 5;
        fail_at += 5;
        water_start = false;
      } else {
        REAL te = itpfix == 1 ? kUndef : t(), pe = itpfix == 2 ? kUndef : p();
        FTPEST(te, pe, g.z, n);
        const REAL est = itpfix == 1 ? te : pe;
        var = std::fabs(est - start_var) <= 1e-5 * std::fabs(start_var) ? start_var - 5 * dvar : est;
      }
    }
    if (trace >= 1) {
      FLine l;
      note(l.A(" EOS SEARCH - BAD POINT - VAR").E(14, 6, tp()).A(" VNEW").E(14, 6, var).str());
    }
    return Go::kSetup;
  }
  // Good point.
  note(good ? " EOS SEARCH - GOOD POINT" : " EOS SEARCH - FIRST GOOD POINT");
  if (water_sat_now && std::fabs(fix_tl - kept_tl) <= 1e-6) {
    return Go::kEnd;
  }
  if (std::fabs(gf) < g.gtol) {
    return Go::kSuccess;
  }
  if (r.kxopt == 1 || !good) {
    if (!good) {
      v1 = v2 = var;
      g1 = g2 = gf;
    } else if (std::fabs(gf) < std::fabs(g1)) {
      if (same_sign(gf, g1)) {
        v2 = v1;
        g2 = g1;
      }
      v1 = var;
      g1 = gf;
    } else if (std::fabs(gf) < std::fabs(g2) && var != v1 && same_sign(g1, g2)) {
      v2 = var;
      g2 = gf;
    }
  }
  if (!good) {
    good = true;
    growth = 1;
    if (changes > 0) dvarmx /= (bad_points - change_at + 2);
    if (dvarmx == 0) dvarmx = r.limits[0];
  } else if (!same_sign(gf, good_g)) {
    if (dz >= 0.1 || two_good_before) {
      REAL dummy = 0;
      XEXTRP(1, good_g, good_v, gs, vs, dvarmx, dummy);
      itrial = 1;
      iserch = 0;
      if (r.ifixlw == 2 && fix_w <= 0 && fl_w > 0) {
        r.iffail = frr::kWaterFailed;
        return Go::kSuccess;
      }
      return Go::kBracket;
    }
    two_good_before = true;
    split(iso_ifixlw);
    flag_word = 1;
    return Go::kTrial;
  }
  // Extrapolating step between good points.
  {
    ++iextrp;
    const REAL mx = std::fabs(dvarmx) * growth;
    dvarmx = std::copysign(mx, gf * sf);
    XEXTRP(iextrp, gf, var, gs, vs, dvarmx, dvar);
    const REAL minstep = 0.05 * iextrp * std::fabs(dvarmx);
    if (same_sign(dvar, dvarmx)) {
      if (std::fabs(dvar) < minstep) dvar = std::copysign(minstep, dvarmx);
    } else if (iso_ifixlw == 2 || pass == 1) {
      dvar = std::copysign(std::fabs(dvarmx), dvar);
      if (iso_ifixlw != 2) repeat = true;
    } else {
      dvar = dvarmx;
      note(" EOS SEARCH - XEXTRP DIRECTION IS OPPOSITE - OVERRIDE");
    }
    if (dvar == 0 && pass == 2) {
      return Go::kFail;
    }
    if (!bracket_clamped) {
      if (iextrp >= 3 && std::fabs(dvar) == std::fabs(dvarmx)) growth *= 1.5;
      if (iextrp >= 6) dvar *= 1.0 + 0.15 * iextrp;
    }
    bracket_clamped = false;
    REAL vnew = var + dvar;
    if (vnew < vmin || vnew > vmax) {
      const bool lo = vnew < vmin;
      const REAL bound = lo ? vmin : vmax;
      INTEGER& cnt = lo ? vio_min : vio_max;
      ++cnt;
      vnew = 0.9 * bound + 0.1 * var;
      if (cnt >= 4 && std::fabs(gf) > 1e-4 && std::fabs(vnew - var) < 1e-3 * std::fabs(var))
        vnew = var - dvar;
      dvarmx = std::copysign(std::fabs(vnew - var), dvarmx);
      bracket_clamped = true;
    }
    clamps = 0;
    good_g = gf;
    good_v = var;
    var = vnew;
    return Go::kSetup;
  }
}

// Steps 17 to 20: the bracket phase.
Go Search::bracket(bool jfl, REAL gf) {
  // Bracket phase.
  if (trace >= 2) {
    FLine l;
    note(l.A(" FLASHR BRACKET ITRIAL")
             .I(5, itrial)
             .A(" VAR")
             .E(16, 8, var)
             .A(" GFLSH")
             .E(14, 6, gf)
             .A(" DVAR")
             .E(14, 6, dvar)
             .str());
  }
  if (converged_point()) {
    if (jfl && itrial <= limit) {
      // The rigorous routes of the isothermal flash: keep refining.
    } else {
      return jfl ? Go::kEnd : Go::kSuccess;
    }
  }
  if (itrial > limit) {
    return Go::kFail;
  }
  // A bracket closing on a jump of the residual holds no point: narrowing
  // it further finds none.
  if (itrial >= 2 && ends_on_jump()) {
    note(" FLASHR - THE BRACKET CLOSES ON A JUMP OF THE RESIDUAL");
    return Go::kFail;
  }
  if (itrial == 0) {
    if (dvarmx == 0)
      dvarmx = r.limits[0] != 0 ? r.limits[0] : (itpfix == 1 ? tpl::kTStep : pressure_step_limit(p()));
    // A temperature search on the total liquid fraction from stored results:
    // the first step as small as the outer iteration's first ADIA step.
    if (itpfix == 1 && r.ifixlw == 2 && status0 == 2 && stored_limits < kStoredLimits) {
      ++stored_limits;
      const REAL last_dt = g_fls.result_ptr != 0 ? cm_getr(g_fls.result_ptr + kRecDeltaT) : dvarmx;
      dvarmx = first_step(dvarmx, true, fl_tl, last_dt, 1.0, false, 0, false, 1);
    }
    first_bracket_step();
    itrial = 1;
    var += dvar;
    return Go::kTrial;
  }
  ++itrial;
  if (itrial == 2 && same_sign(gf, gs[0])) {
    if (++iserch >= kRestartMax) {
      return Go::kFail;
    }
    itrial = 1;
    first_bracket_step();
    var += dvar;
    return Go::kTrial;
  }
  if (itrial >= kTrialLimit && limit == kTrialLimit &&
      (std::fabs(gs[0]) < 1e-3 || std::fabs(gs[1]) < 1e-3 || std::fabs(gs[2]) < 1e-3)) {
    note("AT 739 - ERROR IS LT 0.001 - ALLOW MORE ITERATIONS");
    limit = kTrialLimitRaised;
  }
  new_dvtol();
  const REAL v0 = vs[0], g0 = gs[0];
  XEXTRP(itrial, gf, var, gs, vs, dvarmx, dvar);
  if (jfl) {
    if (std::fabs(dvar) < abs_tol || std::fabs(dvar / var) < 5e-6 || std::fabs(gf) < 1e-5) {
      note("DVAR LESS THAN DVTOL OR LESS THAN DVRREL");
      return Go::kEnd;
    }
    dvtol /= 10;
  }
  int opp = -1;
  if (!same_sign(gs[1], gs[2]))
    opp = 1;
  else if (!same_sign(gs[0], gs[2]))
    opp = 0;
  if (opp >= 0) dvarmx = std::fabs(vs[2] - vs[opp]);
  if (opp >= 0 && dvarmx <= dvtol) {
    if (trace >= 1) {
      FLine l;
      note(l.A(" FLASHR   SMALL DIFFERENCE BETWEEN ")
               .A(opp == 1 ? "VS(2) AND VS(3)" : "VS(1) AND VS(3)")
               .A("DVARMX= ")
               .E(14, 6, dvarmx)
               .A("  DVARMN= ")
               .E(14, 6, dvtol)
               .str());
    }
    // Once the search is switched to KXOPT 1 every further flash runs with
    // it, whatever the flash leaves in the word: the restart is made once.
    // Read from the word alone, a bracket that stays narrow would restart
    // the search without end.
    const bool kx_one = kx_forced || r.kxopt == 1;
    if (!kx_one) {
      note("---- RESETTING KXOPTS=1 AND ITRIAL=1");
      kx_forced = true;
      r.kxopt = 1;
      itrial = 1;
      iserch = 0;
      REAL dummy = 0;
      XEXTRP(1, best_g, best_v, gs, vs, dvarmx, dummy);
      var += dvar;
      return Go::kTrial;
    }
    if (kx_one && std::fabs(gf) <= 100 * g.gtol) {
      if (simple) {
        return Go::kSuccess;
      }
      // Secant between the newest point and the one of opposite sign.
      var = vs[2] - (vs[2] - vs[opp]) * gs[2] / (gs[2] - gs[opp]);
      if (trial()) {
        if (trace >= 1 && !fraction_ok()) note(" ISMALL=1");
      }
      return Go::kEnd;
    }
    if (jfl) {
      return Go::kEnd;
    }
    const bool water_dew = g.code == fspec::kCodeDew && zw > kPureWaterLow;
    if (water_dew) {
      REAL sy = 0, sx = 0;
      for (INTEGER i = 1; i <= nvl; ++i) sy += g.y[i - 1];
      for (INTEGER i = 1; i <= n; ++i) sx += g.x[i - 1];
      const bool held =
          w > 0 && sy > 0 && sx > 0 && g.y[w - 1] / sy >= kPureWaterLow && g.x[w - 1] / sx >= 0.49995;
      if (!held) {
        note("DEW POINT FOR HIGH PURITY WATER STREAM");
        if (dvar == 0) dvar = kFloor * var;
        var += dvar;
        return Go::kTrial;
      }
      if (std::fabs(gf) <= 100 * g.gtol) {
        return Go::kSuccess;
      }
    }
    r.iffail = frr::kBracketed;
    return Go::kEnd;
  }
  if (!same_sign(g0, gs[2]) && opp < 0) {
    vs[0] = v0;
    gs[0] = g0;
  }
  if (g.kthou != 0 && r.zv - r.zl < 0.1) flag_word = 1;
  var += dvar;
  return Go::kTrial;
  return Go::kTrial;
}

// Step 21: the success path and its water handling.
Go Search::success() {
  if (w == 0) {
    return Go::kEnd;
  }
  const REAL xw = g.x[w - 1], xwd = g_ths.xwd;
  if (r.iffail != frr::kWaterFailed && xw - xwd <= 1e-10 * xwd) {
    return Go::kEnd;
  }
  if (water_state == 1) {
    r.iffail = 0;
    if (itrial > 0 || iserch >= 2) {
      water_state = 2;
      var = water_var;
      return Go::kSetup;
    }
    return Go::kEnd;
  }
  if (water_state == 0 && water_applied) {
    water_state = 3;
    var = water_var != 0 ? water_var : var;
    itrial = iserch = clamps = 0;
    r.iffail = 0;
    return Go::kSetup;
  }
  return Go::kEnd;
}

// Step 22: the failure path.
Go Search::failure() {
  if (repeat && pass == 1) {
    repeat = false;
    pass = 2;
    pass_start();
    return Go::kTrial;
  }
  r.iffail = frr::kWaterFailed;
  if (water_state == 0 || water_state == 3) {
    r.iffail = frr::kFailed;
    if (trace >= 1) {
      FLine l;
      note(l.A(" FLASHR SETTING IFFAIL=").I(3, r.iffail).str());
    }
    return Go::kEnd;
  } else {
    return Go::kSuccess;
  }
  return Go::kEnd;
}

Go Search::point() {
  const bool jfl = g_flw.jflnew == 1;
  const REAL gf = gflsh;
  if (itrial == 0 && water_state != 3 && g.kthou != 0 && status0 != 2 && !jfl) {
    const Go go = classify(gf);
    if (go != Go::kBracket) return go;
  }
  return bracket(jfl, gf);
}

// The answer of a bubble or dew spec stands only at a checked saturation
// point. One that fails the check, and a search that found no answer (or
// one on a jump of its residual or on trivial K-values), are searched again
// between the search's flashes where the feed turns from two phases to one;
// the flash at the point found is the answer when it passes the check.
void settle_point(Search& s) {
  FixedFraction& r = s.r;
  if (s.sat_kind == 0) return;
  const bool point = (r.iffail == frr::kSolved || r.iffail == frr::kBracketed) && s.saturation_point();
  s.k_model = false;  // it describes the search's answer only
  if (point) return;
  REAL v = 0;
  for (int attempt = 0; attempt < kRetries && s.rebracket(attempt, v); ++attempt) {
    s.note(" FLASHR - NO SATURATION POINT THERE: SEARCHED AGAIN WHERE THE FEED TURNS TO ONE PHASE");
    s.var = v;
    s.tp() = v;
    r.kxopt = 1;
    s.flash();
    if (s.saturation_point()) {
      r.iffail = frr::kSolved;
      return;
    }
  }
  s.note(" FLASHR - NO SATURATION POINT: THE APPEARING PHASE DOES NOT VANISH THERE");
  if (r.iffail == frr::kSolved || r.iffail == frr::kBracketed) r.iffail = frr::kFailed;
}

}  // namespace

void FLASHR(FixedFraction& r) {
  StatCall stat(fslot::kFlashr);
  OuterFlash& g = *r.g;
  Search s(r);
  s.sat_kind = g.code == fspec::kCodeBubb ? 1 : (g.code == fspec::kCodeDew ? -1 : 0);
  const INTEGER msg0 = g_sysunit.flash_msg;
  g_sysunit.flash_msg = 1;
  s.status0 = g_fls.status;
  const INTEGER n = g.n, nvl = g.nvl;
  const bool stats = stat_on() && g_gdp.w(fdbg::kPrint) > 1;
  const INTEGER flashes0 = g_calls.calls(fslot::kFlastp), kcalls0 = g_calls.calls(kStatKcalc);
  auto leave = [&]() {
    g_sysunit.flash_msg = msg0;
    if (!stats) return;
    FLine l;
    s.note(l.A("  LEAVE FLASHR- NNFLSR").I(8, g_calls.calls(fslot::kFlashr)).A("  FLSHTS=")
               .I(8, g_calls.calls(fslot::kFlastp) - flashes0).A(" KCALCS=")
               .I(8, g_calls.calls(kStatKcalc) - kcalls0).str());
  };
  if (stats) {
    FLine l;
    s.note(l.A("  ENTER FLASHR- NNFLSR").I(8, g_calls.calls(fslot::kFlashr)).A(" T").F(10, 3, s.t()).A(" P")
               .F(12, 3, s.p()).A(" FLHC").F(8, 5, *g.fliqhc).str());
  }
  const Vec<REAL> z(g.z, n);
  if (s.trace >= 1) {
    FLine l;
    s.note(l.A(" ENTER FLASHR FTOTLQ=")
               .E(14, 6, g.ftotlq)
               .A(" FLIQHC=")
               .E(14, 6, *g.fliqhc)
               .A(" FWATER=")
               .E(14, 6, *g.fwater)
               .str());
    l.clear();
    s.note(l.A(" ENTER FLASHR T=")
               .E(14, 6, s.t())
               .A(" P=")
               .E(14, 6, s.p())
               .A(" IFIXLW=")
               .I(3, r.ifixlw)
               .A(" ITPFIX=")
               .I(3, s.itpfix)
               .str());
  }
  r.var_cell = 1.0;
  r.iffail = 0;
  r.trials = 0;
  r.searched = false;
  s.dvrrel = std::max(s.itpfix == 1 ? 1e-5 : 1e-4, kRelFloor);
  for (INTEGER i = 1; i <= n; ++i) z(i) = std::max(z(i), 0.0);
  VNORM(n, g.z);
  REAL zmax = 0;
  for (INTEGER i = 1; i <= nvl; ++i) zmax = std::max(zmax, z(i));
  const bool near_pure = zmax > kNearPure;
  s.very_pure = zmax > kVeryPure;
  s.near_pure = near_pure;
  if (near_pure) {
    s.f1 = 0.01;
    s.f2 = 0.1;
  }
  const INTEGER code1 = cm_geti(th_iword(th::kSecCode, th::kSlotK));
  const INTEGER code2 = cm_geti(th_iword(th::kSecCode, th::kSlotK2));
  const INTEGER henry = cm_geti(th_iword(th::kSecCode, th::kSlotHenry));
  const bool second = code2 != kUndefInt && code2 >= 1;
  s.simple = !second || near_pure;
  std::vector<REAL> zsave;
  if (s.w > 0) {
    s.zw = z(s.w);
    if (g.code == fspec::kCodeDew && s.itpfix == 2 && (g.kthou == 1 || g.kthou == 2) &&
        s.zw > kPureWaterLow && s.zw < 1.0) {
      s.note("WANT EOS DEW POINT PRESSURE OF HIGH PURITY WATER");
      s.note("MAKE STREAM 100 PERCENT PURE WATER");
      zsave.assign(g.z, g.z + n);
      for (INTEGER i = 1; i <= n; ++i) z(i) = i == s.w ? 1.0 : 0.0;
      s.zw = 1.0;
    }
    if (s.zw > kWaterRich) {
      s.f1 = 0.01;
      s.f2 = 0.1;
    }
  }
  s.fix_tl = g.ftotlq;
  s.fix_hc = *g.fliqhc;
  s.fix_w = *g.fwater;
  s.fix_v = *g.fvapor;
  const REAL fix0[4] = {s.fix_tl, s.fix_hc, s.fix_w, s.fix_v};
  bool known = g_fls.status == 2 || (s.itpfix != 1 && s.itpfix != 2) ||
               (s.itpfix == 1 ? g.targ > 0 : g.parg > 0) || g_gdp.w(frdbg::kKnownStart) > 0;
  bool forced =
      s.zw > 0 || (code1 == kCodeIdealPure && s.very_pure) || second || (henry != kUndefInt && henry >= 1);
  for (INTEGER c : kCodesForced) forced = forced || code1 == c;
  known = known || forced;
  const REAL p_entry = s.p();
  if (!known) {
    THETA1(s.itpfix, nvl, r.tc, r.pc, r.omega, g.z, *g.fvapor, s.t(), s.p(), r.aux1, r.aux2);
    if (s.trace >= 1) {
      FLine l;
      s.note(l.A("       FLASHR T=").E(14, 6, s.t()).A(" P=").E(14, 6, s.p()).A(" AFTER IEG").str());
    }
  }
  bool polymer = false;
  {
    FChar<th::kNameLen> name;
    THSNAM(name.txt(), g_ths.current_set);
    polymer = name.view() != "NOPOLYSYH   " &&
              (ISPOLY(code1) || (second && ISPOLY(code2)) || name.view() == "POLYSYH     ");
  }

  // The specified-fraction solvers.
  FracFlash a;
  a.iout = g.unit;
  a.ncvl = nvl;
  a.nctot = n;
  a.iprint = s.trace;
  a.itpfix = s.itpfix;
  a.iderv1 = g.deriv;
  a.z = g.z;
  a.x = g.x;
  a.y = g.y;
  a.k = g.k;
  a.fvapor = *g.fvapor;
  a.arg14 = g.dissolved;
  a.aux1 = r.aux1;
  a.aux2 = r.aux2;
  auto run = [&](bool guarded) {
    a.t = s.t();
    a.p = s.p();
    a.iffail = 0;
    if (guarded)
      FLASL2(a);
    else
      FLASL1(a);
    s.t() = a.t;
    s.p() = a.p;
    r.zv = a.zv;
    r.zl = a.zl;
    g.ftotlq = a.ftotlq;
    *g.fliqhc = a.fliqhc;
    *g.fwater = a.fwater;
    return a.iffail;
  };
  auto company = [&]() {
    INTEGER ierr = 0;
    REAL tl = g.ftotlq, hc = *g.fliqhc, fw = *g.fwater, fv = *g.fvapor;
    EDLFLS(7, fv, s.t(), s.p(), code1, n, g.z, g.x, g.y, g.k, tl, hc, fw, fv, s.itpfix, s.w, ierr);
    if (ierr != 0) return frr::kFailed;
    g.ftotlq = tl;
    *g.fliqhc = hc;
    *g.fwater = fw;
    *g.fvapor = fv;
    FracFlash st = a;
    st.t = s.t();
    st.p = s.p();
    st.ftotlq = tl;
    st.fliqhc = hc;
    st.fwater = fw;
    st.fvapor = fv;
    frac::store(st);
    return frr::kSolved;
  };

  INTEGER kept_code = 0;
  bool rigorous = polymer || g_gdp.w(fdbg::kPass) != 0 || forced;
  bool done = false;
  if (!rigorous) {
    const bool pkg = g_gcl.w(gcl::kFlashOption) == 1;
    if (g_gdp.w(frdbg::kFastPath) > 0) {
      r.iffail = pkg ? company() : run(false);
      done = true;
    } else if (pkg) {
      r.iffail = company();
      done = true;
    } else {
      const REAL t0 = s.t(), p0 = s.p();
      const INTEGER c = run(true);
      if (c == ffr::kSolved) {
        done = true;
        s.k_model = true;
      } else if (c == ffr::kNoSlope) {
        rigorous = true;
      } else if (c >= ffr::kPureAboveP && c <= ffr::kPureAboveTP) {
        kept_code = c;
        if (!known) s.p() = p_entry;
        rigorous = true;
      } else {
        s.t() = t0;
        s.p() = p0;
        const INTEGER c1 = run(false);
        if (c1 == ffr::kSolved) {
          done = true;
        } else if (g_gdp.w(frdbg::kNoFallback) > 0) {
          r.iffail = c1;
          done = true;
        } else {
          rigorous = true;
        }
      }
    }
  }
  if (done) {
    if (!zsave.empty()) std::copy(zsave.begin(), zsave.end(), g.z);
    settle_point(s);
    leave();
    return;
  }

  // Rigorous search.
  r.searched = true;
  s.fix_tl = fix0[0];
  s.fix_hc = fix0[1];
  s.fix_w = fix0[2];
  s.fix_v = fix0[3];
  if (g.targ <= 0 || s.itpfix != 1) g.targ = s.t();
  if (g.parg <= 0 || s.itpfix != 2) g.parg = s.p();
  s.t_restart = s.t();
  s.p_restart = s.p();
  s.abs_tol = s.itpfix == 1 ? 1e-4 : 1e-3;
  const bool point_spec =
      g.code == fspec::kCodeBubb || g.code == fspec::kCodeDew || g.code == fspec::kCodeDewh;
  s.dtolsp = point_spec ? 5e-5 : std::max(5e-5, g.gtol);
  r.iffail = 0;
  s.pass = 1;
  s.pass_start();
  Go go = Go::kTrial;
  INTEGER guard = 0;
  while (go != Go::kEnd && ++guard < kGuard) {
    switch (go) {
      case Go::kSetup:
        s.setup();
        go = Go::kTrial;
        break;
      case Go::kTrial:
        go = !s.trial() ? Go::kFail : (s.water_check_ends ? Go::kEnd : s.point());
        break;
      case Go::kSuccess:
        go = s.success();
        break;
      case Go::kFail:
        go = s.failure();
        break;
      default:
        go = Go::kEnd;
        break;
    }
  }
  if (guard >= kGuard) r.iffail = frr::kFailed;
  // An answer on a jump of the residual, or a single phase with trivial
  // K-values, is no point of the fixed fraction: the flash at it has the
  // fraction only because it fell to one phase.
  if ((r.iffail == frr::kSolved || r.iffail == frr::kBracketed) && (s.ends_on_jump() || s.trivial_answer())) {
    s.note(" FLASHR - RESIDUAL JUMPS OR K TRIVIAL: NO POINT OF THE FIXED FRACTION");
    r.iffail = frr::kFailed;
  }

  // Exit: the split at the kept fractions when they barely differ.
  if (zsave.empty()) {
    if (s.zw > kFloor && s.zw < kCeil && r.ifixlw == 2) {
      const REAL fv = *g.fvapor, d = std::fabs(s.kept_v - fv);
      if (d <= 0.001 * fv && s.kept_v >= 1e-5 && s.kept_v <= 0.99999 && fv >= 1e-5 && fv <= 0.99999) {
        const REAL gkeep = g.gflsh;
        s.fix_tl = s.kept_tl;
        s.fix_hc = s.kept_hc;
        s.fix_w = s.kept_w;
        s.fix_v = s.kept_v;
        s.split(s.iso_ifixlw);
        g.gflsh = gkeep;
      }
    }
    if (s.zw >= 1.0) {
      *g.fliqhc = 0;
      *g.fwater = g.ftotlq = 1.0 - *g.fvapor;
    }
    if (kept_code >= ffr::kPureAboveP) r.iffail = kept_code;
  } else {
    std::copy(zsave.begin(), zsave.end(), g.z);
    s.note("RESTORE COMPOSITION OF HIGH PURITY WATER STREAM");
  }
  if (kept_code < ffr::kPureAboveP) settle_point(s);
  if (s.trace >= 1) {
    FLine l;
    s.note(l.A(" FLASHR ITRIAL")
               .I(5, s.itrial)
               .A(" IFFAIL")
               .I(3, r.iffail)
               .A(" VAR")
               .E(14, 6, s.var)
               .A(" *GFLSH*")
               .E(14, 6, r.gabs)
               .str());
  }
  leave();
}

}  // namespace tvx
