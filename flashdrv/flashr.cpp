// FLASHR, the flash at a fixed phase fraction with T or P unknown: the
// specified-fraction solvers (FLASL2 guarded, FLASL1, the company package)
// first, then the rigorous search of full isothermal flashes, its bracket
// and water handling; a bubble or dew answer stands only after the
// saturation check (flashdrv/satcheck.hpp).
#include "flashdrv/flashr.hpp"

#include <algorithm>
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
#include "flashdrv/satcheck.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flashw.hpp"
#include "flash3/tprule.hpp"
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
// A rejected point is searched again between the search's flashes
// (SaturationCheck::rebracket), the pairs of the smallest amounts first,
// kRetries of them.
constexpr int kRetries = 2;
// A search whose isothermal flashes fail kFailedRun times running (each
// flashed once more cold) has entered a region where the flash finds no
// sound state, and its residual there is no guide: it ends failed, and is
// not searched again. Measured on the project's scans: no search with three
// such failures running found a point, by itself or searched again, while
// twelve with two running did.
constexpr int kFailedRun = 3;
constexpr REAL kWaterTol = 2e-5;
constexpr REAL kWaterPMax = 22083.82;  // kPa, critical pressure of water
constexpr REAL kWaterPHigh = 6894.73, kWaterPLow = 6.89473e-5;
constexpr REAL kWaterTMin = 166.6667;
constexpr INTEGER kWpropVapP = 4;
constexpr INTEGER kGuard = 5000;
constexpr INTEGER kStoredLimits = 3;  // first-step limits from the stored record per call
constexpr int kRecDeltaT = 3;         // stored-result record: temperature change of the last flash  // steps of the search loop at most // WPROP:
                                  // vapour pressure at T (5: saturation T)

// The water component of an n-component flash, 0 without one.
INTEGER water_index(INTEGER n) { return g_head.water >= 1 && g_head.water <= n ? g_head.water : 0; }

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
  int failed_run = 0;  // isothermal flashes that failed, running
  INTEGER water_state = 0;  // 0 none, 1 saturated point met, 2 final flash, 3 solution mode
  bool water_checked = false, water_applied = false, water_sat_now = false;
  REAL water_var = 0, last_tl = -1;
  REAL t_restart = 0, p_restart = 0;
  REAL gflsh = 0;
  // The check of a bubble or dew point the search answers, with the
  // guarded search's ln K model.
  SaturationCheck check;

  Search(FixedFraction& a) : r(a), g(*a.g), check(a, zw, water_index(a.g->n)) {
    n = g.n;
    nvl = g.nvl;
    itpfix = g.itpfix;
    sf = 2.0 * itpfix - 3.0;
    w = water_index(n);
    trace = g_gdp.w(fdbg::kTrace) > 0 ? g_gdp.w(fdbg::kTrace) : g.print;
  }
  REAL& t() { return *g.t; }
  REAL& p() { return *g.p; }
  REAL& tp() { return itpfix == 1 ? t() : p(); }
  void note(Str s) const {
    if (trace >= 1) funit_write(g.unit, s);
  }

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
    SearchFlashArgs c(g, &zw, itpfix, iso_ifixlw);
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
    INTEGER cold = 0, kx = 1;
    auto from_estimates = [&] {
      a.initfl = &cold;
      a.kxopt = &kx;
      fl_tl = fl_hc = fl_w = 0;
      fl_v = 1;
      c.iffail = kIsoSolved;
    };
    // After a failed trial the search's state (its K-values and fractions)
    // is that of a flash that found no sound answer: no start for the next
    // trial, which flashes once, cold, from the K-value estimates (the start
    // a failed warm flash is flashed again from). Started warm there, the
    // failed bubble search of the 20 % water feed at 320 K failed warm and
    // then cold at each of its trials after the first failed one.
    const bool cold_first = failed_run > 0;
    if (cold_first) from_estimates();
    iso();
    ++r.trials;
    if (iffail == kIsoTrivialUnstable && !cold_first) {
      // The flash proved its answer unstable from the search's warm start
      // (a state carried from the other side of a phase boundary, which
      // can hold the passes in a one-phase or metastable split) and could
      // not converge the split the stability test found: once more cold,
      // from the K-value estimates, as a state of the search.
      from_estimates();
      iso();
      ++r.trials;
    }
    failed_run = iffail == kIsoSolved ? 0 : failed_run + 1;
    if (check.kind() != 0 && iso_ifixlw == 0 && iffail == kIsoSolved) check.note_flash(tp(), fl_v, fl_hc);
    if (iffail != kIsoSolved && trace >= 1) {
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
    return most < tpr::kTrivialLnK;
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
  if (s.check.kind() == 0) return;
  const bool point = (r.iffail == frr::kSolved || r.iffail == frr::kBracketed) && s.check.saturation_point();
  s.check.model.valid = false;  // it describes the search's answer only
  if (point) return;
  REAL v = 0;
  if (s.failed_run >= kFailedRun) {
    r.iffail = frr::kFailed;
    return;
  }
  for (int attempt = 0; attempt < kRetries && s.check.rebracket(attempt, v); ++attempt) {
    s.note(" FLASHR - NO SATURATION POINT THERE: SEARCHED AGAIN WHERE THE FEED TURNS TO ONE PHASE");
    s.var = v;
    s.tp() = v;
    r.kxopt = 1;
    s.flash();
    if (s.check.saturation_point()) {
      r.iffail = frr::kSolved;
      return;
    }
  }
  s.note(" FLASHR - NO SATURATION POINT: THE APPEARING PHASE DOES NOT VANISH THERE");
  if (r.iffail == frr::kSolved || r.iffail == frr::kBracketed) r.iffail = frr::kFailed;
}

// What FLASHR takes from its feed, its method set and its arguments on
// entry.
struct Entry {
  REAL fix0[4] = {};        // the fixed fractions asked: total liquid, hydrocarbon liquid, water, vapour
  REAL p_entry = 0;         // the pressure on entry
  INTEGER code1 = 0;        // the K-value method of the set's slot 1
  bool known = false;       // T and P need no start estimate
  bool forced = false;      // the feed or the method set forces the rigorous search
  bool polymer = false;     // a polymer method set (the rigorous search)
  std::vector<REAL> zsave;  // the feed, while a nearly pure water's dew point flashes pure water
};

// The search's start: the feed normalised, its purity and water, the fixed
// fractions, the start estimate of T or P where none is known.
void enter(Search& s, Entry& e) {
  FixedFraction& r = s.r;
  OuterFlash& g = s.g;
  const INTEGER n = g.n, nvl = g.nvl;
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
  e.code1 = cm_geti(th_iword(th::kSecCode, th::kSlotK));
  const INTEGER code2 = cm_geti(th_iword(th::kSecCode, th::kSlotK2));
  const INTEGER henry = cm_geti(th_iword(th::kSecCode, th::kSlotHenry));
  const bool second = code2 != kUndefInt && code2 >= 1;
  s.simple = !second || near_pure;
  if (s.w > 0) {
    s.zw = z(s.w);
    if (g.code == fspec::kCodeDew && s.itpfix == 2 && (g.kthou == 1 || g.kthou == 2) &&
        s.zw > kPureWaterLow && s.zw < 1.0) {
      s.note("WANT EOS DEW POINT PRESSURE OF HIGH PURITY WATER");
      s.note("MAKE STREAM 100 PERCENT PURE WATER");
      e.zsave.assign(g.z, g.z + n);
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
  e.fix0[0] = s.fix_tl;
  e.fix0[1] = s.fix_hc;
  e.fix0[2] = s.fix_w;
  e.fix0[3] = s.fix_v;
  e.known = g_fls.status == 2 || (s.itpfix != 1 && s.itpfix != 2) ||
               (s.itpfix == 1 ? g.targ > 0 : g.parg > 0) || g_gdp.w(frdbg::kKnownStart) > 0;
  e.forced =
      s.zw > 0 || (e.code1 == kCodeIdealPure && s.very_pure) || second || (henry != kUndefInt && henry >= 1);
  for (INTEGER c : kCodesForced) e.forced = e.forced || e.code1 == c;
  e.known = e.known || e.forced;
  e.p_entry = s.p();
  if (!e.known) {
    THETA1(s.itpfix, nvl, r.tc, r.pc, r.omega, g.z, *g.fvapor, s.t(), s.p(), r.aux1, r.aux2);
    if (s.trace >= 1) {
      FLine l;
      s.note(l.A("       FLASHR T=").E(14, 6, s.t()).A(" P=").E(14, 6, s.p()).A(" AFTER IEG").str());
    }
  }
  {
    FChar<th::kNameLen> name;
    THSNAM(name.txt(), g_ths.current_set);
    e.polymer = name.view() != "NOPOLYSYH   " &&
              (ISPOLY(e.code1) || (second && ISPOLY(code2)) || name.view() == "POLYSYH     ");
  }
}

// The specified-fraction solvers: FLASL2 guarded (its ln K model kept for
// the saturation check when it solves), FLASL1, or the company package.
// True when their answer stands; kept_code: a pure component beyond its
// critical point that the rigorous search answers.
bool solvers(Search& s, const Entry& e, INTEGER& kept_code) {
  FixedFraction& r = s.r;
  OuterFlash& g = s.g;
  const INTEGER n = g.n, nvl = g.nvl;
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
    EDLFLS(7, fv, s.t(), s.p(), e.code1, n, g.z, g.x, g.y, g.k, tl, hc, fw, fv, s.itpfix, s.w, ierr);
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

  if (e.polymer || g_gdp.w(fdbg::kPass) != 0 || e.forced) return false;
  const bool pkg = g_gcl.w(gcl::kFlashOption) == 1;
  if (g_gdp.w(frdbg::kFastPath) > 0) {
    r.iffail = pkg ? company() : run(false);
    return true;
  }
  if (pkg) {
    r.iffail = company();
    return true;
  }
  const REAL t0 = s.t(), p0 = s.p();
  const INTEGER c = run(true);
  if (c == ffr::kSolved) {
    s.check.model.fit(s.itpfix, nvl, r.aux1, r.aux2);
    return true;
  }
  if (c == ffr::kNoSlope) return false;
  if (c >= ffr::kPureAboveP && c <= ffr::kPureAboveTP) {
    kept_code = c;
    if (!e.known) s.p() = e.p_entry;
    return false;
  }
  s.t() = t0;
  s.p() = p0;
  const INTEGER c1 = run(false);
  if (c1 == ffr::kSolved) return true;
  if (g_gdp.w(frdbg::kNoFallback) > 0) {
    r.iffail = c1;
    return true;
  }
  return false;
}

// The rigorous search from the fixed fractions asked, to its end; an answer
// on a jump of the residual or on trivial K-values fails.
void rigorous_search(Search& s, const Entry& e) {
  FixedFraction& r = s.r;
  OuterFlash& g = s.g;
  r.searched = true;
  s.fix_tl = e.fix0[0];
  s.fix_hc = e.fix0[1];
  s.fix_w = e.fix0[2];
  s.fix_v = e.fix0[3];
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
        if (s.failed_run >= kFailedRun) {
          s.note(" FLASHR - THE ISOTHERMAL FLASHES FAIL HERE: NO POINT CAN BE FOUND");
          r.iffail = frr::kFailed;
          go = Go::kEnd;
        }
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
}

// The rigorous search's exit: the split at the kept fractions when they
// barely differ, the feed back, then the saturation check.
void search_exit(Search& s, const Entry& e, INTEGER kept_code) {
  FixedFraction& r = s.r;
  OuterFlash& g = s.g;
  if (e.zsave.empty()) {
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
    std::copy(e.zsave.begin(), e.zsave.end(), g.z);
    s.note("RESTORE COMPOSITION OF HIGH PURITY WATER STREAM");
  }
  if (kept_code < ffr::kPureAboveP) settle_point(s);
}

}  // namespace

void FLASHR(FixedFraction& r) {
  StatCall stat(fslot::kFlashr);
  OuterFlash& g = *r.g;
  Search s(r);
  const INTEGER msg0 = g_sysunit.flash_msg;
  g_sysunit.flash_msg = 1;
  s.status0 = g_fls.status;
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
  Entry e;
  enter(s, e);
  INTEGER kept_code = 0;
  if (solvers(s, e, kept_code)) {
    if (!e.zsave.empty()) std::copy(e.zsave.begin(), e.zsave.end(), g.z);
    settle_point(s);
    leave();
    return;
  }
  rigorous_search(s, e);
  search_exit(s, e, kept_code);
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
