#include "flash/flashn.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "flash/flashk.hpp"
#include "flash/flastp.hpp"
#include "flash/flcrit.hpp"
#include "flash/flmesg.hpp"
#include "flash/flsngl.hpp"
#include "flash/flsnpc.hpp"
#include "flash/flsosc.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/cpu.hpp"
#include "runtime/spline.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

void FLWERR(INTEGER n, const REAL* a, const REAL* b, REAL& suma, REAL& sumb, REAL& diff) {
  const Vec<const REAL> fa(a, n), fb(b, n);
  suma = sumb = 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    suma += fa(i);
    sumb += fb(i);
  }
  diff = sumb - suma;
}

void fl_pass_line(INTEGER iout, bool heading, INTEGER npass, INTEGER iter, REAL dkpct, REAL zv,
                  REAL zl, REAL fliqhc, REAL fvapor) {
  if (heading) {
    FLine h;
    h.A(16, "K/R ITER").A(14, "DKPCT").A(14, "ZV").A(14, "ZL").A(14, "FLIQHC").A(14, "FVAPOR");
    funit_write(iout, h.str());
  }
  FLine l;
  l.A("  TP ").I(5, npass).A("/").I(4, iter).E(14, 6, dkpct).E(14, 6, zv).E(14, 6, zl)
      .E(14, 6, fliqhc).E(14, 6, fvapor);
  funit_write(iout, l.str());
}

void fl_one_phase(INTEGER nctot, INTEGER ncvl, const REAL* zp, const REAL* kp, REAL* xp, REAL* yp,
                  REAL& fvapor, REAL& fliqhc) {
  constexpr REAL kFloor = 1e-30;
  const Vec<const REAL> z(zp, nctot), k(kp, nctot);
  const Vec<REAL> x(xp, nctot), y(yp, nctot);
  if (fvapor < 0.0) {
    fvapor = 0.0;
    fliqhc = 1.0;
    for (INTEGER i = 1; i <= nctot; ++i) {
      x(i) = z(i);
      y(i) = i <= ncvl ? z(i) * k(i) : 0.0;
    }
    VNORM(nctot, yp);
  } else if (fvapor > 1.0) {
    fvapor = 1.0;
    fliqhc = 0.0;
    for (INTEGER i = 1; i <= nctot; ++i) {
      y(i) = z(i);
      x(i) = i <= ncvl ? z(i) / std::max(k(i), kFloor) : 0.0;
    }
    VNORM(nctot, xp);
  }
}

void PassContraction::pass(REAL dk, REAL fv, REAL share) {
  ratio = span == 2 && dk_last2 > 0.0 ? std::sqrt(dk / dk_last2) : conv::change_ratio(dk, dk_last);
  ahead = conv::ahead(ratio);
  const REAL dfv = std::fabs(fv - fv_last) / share;
  fv_left = ahead * (span == 2 ? std::max(dfv, dfv_last) : dfv);
  dfv_last = dfv;
  contracting = conv::contracting(ratio, ratio_last);
  steady = conv::steady(ratio, ratio_last);
  ratio_last = ratio;
  dk_last2 = dk_last;
  dk_last = dk;
  fv_last = fv;
  ++measured;
}

void PassContraction::extrapolated(INTEGER nctot, INTEGER ncvl, const REAL* kp_new,
                                   const REAL* kp_old, REAL* out) const {
  constexpr REAL kFloor = 1e-30;
  const REAL c = conv::lead(ratio);
  const Vec<const REAL> k(kp_new, nctot), kp(kp_old, nctot);
  const Vec<REAL> o(out, nctot);
  for (INTEGER i = 1; i <= nctot; ++i)
    o(i) = i <= ncvl && k(i) > 0.0 && kp(i) > 0.0 ? conv::extrapolated(k(i), kp(i), c)
                                                   : std::max(k(i), kFloor);
}

namespace {

// Tolerance-block words read here.
constexpr int kTolLo = 1;      // phase-fraction floor: lower oscillation bound
constexpr int kTolHi = 2;      // phase-fraction ceiling: upper oscillation bound
constexpr int kTolK = 4;       // K-value tolerance; the flash works with a tenth of it
constexpr int kTolSingle = 9;  // single-phase bound

constexpr REAL kPureFeed = 0.999999999999;
constexpr REAL kFeedFloor = 1e-12;   // present feed fractions are raised to this
constexpr REAL kKFloor = 1e-30;      // K-values of the split
constexpr REAL kTetaLow = -9999999999.0, kTetaHigh = 1e10;
constexpr REAL kStoredKLo = 0.99, kStoredKHi = 1.01;
constexpr REAL kCritLo = 0.9, kCritHi = 1.1;   // FLSKVC range of the critical region
constexpr REAL kCritLiquid = -0.15, kCritVapour = 1.15;
constexpr REAL kSameRel = 0.001;               // all-the-same band of the history
constexpr REAL kExactRel = 100.0;              // exact-period band, times the floor
constexpr INTEGER kIphopt = 12;
constexpr INTEGER kKxEstimate = 0, kKxRigorous = 1;
constexpr INTEGER kKxGiven = 2, kKxStored = 1;
constexpr INTEGER kStatusSeed = 2;              // flash status: a stored result may seed this flash
constexpr INTEGER kSolverCountLimit = 10;      // all-vapour or all-liquid solver results
constexpr INTEGER kRunLimit = 10;              // "10 IN A ROW"
constexpr INTEGER kRunMinPasses = 5;
constexpr INTEGER kFirstTested = 10;
constexpr INTEGER kDampFrom = 41;              // passes before damping starts by itself
constexpr INTEGER kDampRun = 10;               // damped passes before AVCNEW is halved
constexpr REAL kAvcStart = 0.5, kAvcFloor = 0.1;
constexpr INTEGER kTreatLimit = 6;             // the sixth oscillation treatment fails
constexpr INTEGER kExactTreatMax = 5;
constexpr INTEGER kAverageAfter = 3;           // treatments before outside roots are averaged
constexpr INTEGER kSnglIterations = 10;
constexpr INTEGER kIncipientPasses = 30;       // K evaluations of the incipient phase
constexpr REAL kIncipientBound = 1e-6;         // sum z K (z/K) above 1 + this: unstable
constexpr INTEGER kRestartLimit = 3;           // restarts from an unstable single phase
constexpr INTEGER kNoteLimit = 50, kNoteLimitQuiet = 10;  // counter 5 at print >= 1, below
constexpr INTEGER kRowLimit = 50;              // counter 7
constexpr INTEGER kRootLimit = 100;            // counter 8
constexpr int kStatFlastp = 4;
constexpr int kPrintFlash = 128;               // debug word: flash print level
constexpr int kRealRootSwitch = 169;
constexpr INTEGER kDumpMode = 1, kDumpHook = 1, kDumpUnit = 1;
constexpr int kCodeWords = 5;

constexpr std::array<Str, kCodeWords> kCodeText = {
    "TWO PHASE", "ALL KVALUES = 1.0", "ALL KVALUES GT 1.0, ALL VAPOR",
    "ALL KVALUES LT 1.0, ALL LIQUID", "EXCEEDED MAXIMUM ITERATIONS"};

INTEGER nnflst() { return g_calls.calls(kStatFlastp); }

// Where the pass loop goes on.
enum class Go { kEvaluate, kSolve, kCritical, kEnd };

struct Flashn {
  INTEGER iout, ncvl, nctot, iprint;
  INTEGER& iffail;
  INTEGER ideriv;
  INTEGER& kxopt;
  REAL trate;
  Vec<const REAL> z;
  Vec<REAL> x, y, k, xstor, ystor;
  REAL t, p;
  REAL& gflsh;
  REAL& ftotlq;
  REAL& fliqhc;
  REAL& fwater;
  REAL& fvapor;
  REAL& zv;
  REAL& zl;
  REAL& arg;
  Vec<REAL> xkstor, wz, wx, wy, wk;
  INTEGER msglvl;

  // State of one call.
  REAL tolk = 0.0;
  INTEGER kk100 = 0, npass = 0, kxflag = kKxRigorous, kxopt_entry = 0;
  REAL dkpct = 0.0, avcnew = kAvcStart, fv1 = kAvcStart, fv2 = kAvcStart;
  PassContraction pc = {};  // the error the passes leave
  REAL damped_by = 1.0;  // share of the last damping, 1 when none
  INTEGER side = 0, run = 0, nvap = 0, nliq = 0, ndamp = 0, ntreat = 0, restarts = 0;
  bool damping = false, record = false;
  INTEGER iosc = 0, ndet = 0, ifirst = kFirstTested, rerun = 0;
  std::array<REAL, fln::kHistory> hist{};
  REAL teta = 0.0;
  INTEGER ierr = 0, iter = 0;

  REAL lo() const { return g_tol.w(kTolLo); }
  REAL hi() const { return g_tol.w(kTolHi); }

  void line(FLine& l) const { funit_write(iout, l.str()); }

  // " FLASHN (n ) - " heads every note.
  FLine& head(FLine& l, bool dots = false) const {
    if (dots) l.A(" .............");
    return l.A(" FLASHN (").I(8, nnflst()).A(" ) - ");
  }

  // Notes of counter 5: within its limit and at the message level.
  bool note5_open() const {
    const INTEGER lim = iprint >= 1 ? kNoteLimit : kNoteLimitQuiet;
    return g_flw.ctr(flw::kCtrFlashNotes) <= lim && iprint >= msglvl;
  }
  void note5(Str text) {
    if (!note5_open()) return;
    ++g_flw.ctr(flw::kCtrFlashNotes);
    FLine l;
    FLMESG(msglvl, iprint, iout, head(l).A(text).str());
  }

  void osc_flsosc_reset() {
    FLSOSC(0, "FLASHN", iosc, kk100, ifirst, ndet, 0.0, hist.data(), fln::kHistory, iout, iprint,
           msglvl);
  }

  void enter() {
    iffail = fln::kSolved;
    ftotlq = fliqhc = fwater = fvapor = gflsh = zv = zl = 0.0;
    for (INTEGER i = 1; i <= nctot; ++i) {
      x(i) = y(i) = xstor(i) = ystor(i) = xkstor(i) = 0.0;
      wz(i) = z(i) > 0.0 && z(i) < kFeedFloor ? kFeedFloor : z(i);
    }
    tolk = 0.1 * g_tol.w(kTolK);
    kxopt_entry = kxopt;
    osc_flsosc_reset();
    g_thm.iseudl = g_thm.iseudv = 1;
    g_flw.ctr(flw::kCtrPseudoRoot) = 0;
    if (g_gdp.w(kRealRootSwitch) > 0) {
      g_thm.iseudi = g_thm.real_root = 1;
      rerun = 1;
    }
  }

  // Step 4: where the passes start.
  Go start() {
    if (rerun == 1) return compute();
    if (kxopt == kKxGiven) return Go::kSolve;
    if (kxopt == kKxStored && g_fls.status == kStatusSeed) {
      FLOLDK(fliqhc, fwater, ftotlq, fvapor, ncvl, k.p);
      // Without a stored record the K-values are undefined: computed instead.
      REAL kmax = 0.0;
      bool stored = ncvl > 0;
      for (INTEGER i = 1; i <= ncvl; ++i) {
        if (k(i) < kUndefRealTest) stored = false;
        kmax = std::max(kmax, k(i));
      }
      if (stored && (kmax < kStoredKLo || kmax > kStoredKHi)) return Go::kSolve;
      if (!stored) ftotlq = fliqhc = fwater = fvapor = 0.0;
    }
    return compute();
  }

  Go compute() {
    kxflag = kKxEstimate;
    return Go::kEvaluate;
  }

  // Step 5: false when the K-value evaluation failed.
  bool evaluate() {
    ++kk100;
    g_thm.iseudi = rerun;
    INTEGER istat = 0, ier = 0;
    g_flash_kvalues(ncvl, nctot, y.p, x.p, k.p, t, p, zv, zl, kIphopt, ideriv, kxflag, istat, arg,
                    ier);
    kxflag = kKxRigorous;
    if (iprint >= 1 && (g_thm.iseudl == 0 || g_thm.iseudv == 0)) {
      FLine l;
      l.A(" KK100 =").I(5, kk100).A("  ISEUDI=").I(3, g_thm.iseudi).A("  ISEUDL=")
          .I(3, g_thm.iseudl).A("  ISEUDV=").I(3, g_thm.iseudv).A("  -   0=PSEUDO ROOT");
      line(l);
    }
    if (iprint >= 3) {
      FLine l;
      l.A(" AFTER KCALC - KK100 =").I(5, kk100);
      line(l);
      table("  COMP", std::array<REAL*, 4>{y.p, x.p, k.p, xkstor.p},
            std::array<Str, 4>{"Y", "X", "K", "XKSTOR"});
    }
    if (ier > 0) {
      if (iprint >= 1) {
        FLine l;
        l.A(" FLASHN - KVALUE CALCS FAILED, IER=").I(5, ier);
        line(l);
      }
      return false;
    }
    return true;
  }

  // Component table of the present components.
  template <std::size_t N>
  void table(Str first, const std::array<REAL*, N>& cols, const std::array<Str, N>& names) const {
    FLine h;
    h.A(first);
    for (Str s : names) h.A(16, s);
    line(h);
    for (INTEGER i = 1; i <= nctot; ++i) {
      if (!(z(i) > 0.0)) continue;
      FLine l;
      l.I(6, i);
      for (REAL* c : cols) l.E(16, 8, c[i - 1]);
      line(l);
    }
  }

  // Working phases at teta from the working feed and K-values, normalised,
  // copied to the liquid and vapour.
  void phases_at(REAL th) {
    flashk_compositions(nctot, wz.p, wk.p, th, wx.p, wy.p);
    NORMAL(nctot, wx.p);
    NORMAL(nctot, wy.p);
    for (INTEGER i = 1; i <= nctot; ++i) {
      x(i) = wx(i);
      y(i) = wy(i);
    }
  }

  void set_fraction(REAL v) {
    fvapor = v;
    fliqhc = ftotlq = 1.0 - v;
  }

  bool critical_k() {
    INTEGER icrit = 0;
    FLSKVC(iprint, iout, ncvl, nctot, kCritLo, kCritHi, z.p, k.p, icrit);
    return icrit != 0;
  }

  void fail_note(Str what) {
    iffail = fln::kFailed;
    if (iprint < msglvl) return;
    record = true;
    FLine l;
    head(l, true).A(what).A(" AFTER").I(5, fln::kPassLimit).A(" ITER");
    FLMESG(msglvl, iprint, iout, l.str());
  }

  // Steps 6 to 19; what follows the pass.
  Go pass() {
    for (INTEGER i = 1; i <= nctot; ++i) {
      xstor(i) = x(i);
      ystor(i) = y(i);
      wk(i) = std::max(k(i), kKFloor);
    }
    FLASHK(nctot, wz.p, wk.p, g_tol.flash_floor, wx.p, wy.p, teta, iter, ierr);
    if (iprint >= 3 || (iprint >= 1 && ierr != 0)) {
      FLine l;
      l.A(" AFTER FLASHK - TETA=").E(16, 8, teta).A(" IERR=").I(3, ierr).A("  ");
      if (ierr >= 0 && ierr < kCodeWords) l.A(kCodeText[static_cast<std::size_t>(ierr)]);
      line(l);
    }
    // 7.
    for (INTEGER i = 1; i <= nctot; ++i) {
      x(i) = wx(i);
      y(i) = wy(i);
    }
    set_fraction(teta);
    if (iprint >= 3) {
      REAL sx = 0, sy = 0;
      FLWERR(ncvl, x.p, y.p, sx, sy, gflsh);
      FLine l;
      l.A(" SUM X=").E(16, 8, sx).A("  SUM Y=").E(16, 8, sy).A("  GFLSH=").E(16, 8, gflsh);
      line(l);
      table("  COMP", std::array<REAL*, 3>{wz.p, y.p, x.p},
            std::array<Str, 3>{"FEED", "Y", "X"});
    }
    // 8. Extreme roots.
    if (ierr == flk::kTwoPhase && (teta < kTetaLow || teta > kTetaHigh)) {
      const bool low = teta < kTetaLow;
      teta = low ? kTetaLow : kTetaHigh;
      set_fraction(teta);
      if (iprint >= 1) {
        funit_write(iout, low ? "FVAPOR IS TOO LOW" : "FVAPOR IS TOO HIGH");
        funit_write(iout, "USE CURRENT KVALUES AND NEW FVAPOR TO CALC NEW COMPOSITIONS");
      }
      phases_at(teta);
    }
    // 9, 10. Degenerate solver results.
    if (kk100 < 2) {
      if (ierr >= flk::kAllOne && ierr <= flk::kNoConvergence) {
        for (INTEGER i = 1; i <= nctot; ++i) xkstor(i) = k(i);
        return Go::kEvaluate;
      }
    } else if (ierr == flk::kNoConvergence) {
      if (critical_k()) {
        if (iprint >= 1) funit_write(iout, "FLASHK FAILED AFTER 100 ITERATIONS");
        return Go::kCritical;
      }
      fail_note("FLASHK FAILED");
      return Go::kEnd;
    } else if (ierr == flk::kAllVapour || ierr == flk::kAllLiquid) {
      INTEGER& count = ierr == flk::kAllVapour ? nvap : nliq;
      if (++count > kSolverCountLimit) return critical_k() ? Go::kCritical : Go::kEnd;
      set_fraction(ierr == flk::kAllVapour ? 1.0 : 0.0);
      ierr = flk::kTwoPhase;
    } else if (ierr == flk::kAllOne && npass > 0) {
      if (iprint >= 1) funit_write(iout, "ALL KVALUES=1.0 IN FLASHK");
      return Go::kCritical;
    }
    // 11. K-value change.
    dkpct = 0.0;
    for (INTEGER i = 1; i <= ncvl; ++i)
      if (z(i) >= tolk && k(i) > 0.0) dkpct = std::max(dkpct, std::fabs(k(i) - xkstor(i)) / k(i));
    if (iprint >= 1) trace_pass();
    // The K-values before this pass stay in the liquid work vector until
    // step 19 (nothing reads it before the next split).
    for (INTEGER i = 1; i <= nctot; ++i) {
      wx(i) = xkstor(i);
      xkstor(i) = k(i);
    }
    ++npass;
    // The error left. A damped pass moves the phases only a share of the
    // way, so its change is compared with the last one in undamped terms.
    pc.pass(dkpct / damped_by, fvapor);
    damped_by = 1.0;
    // 12.
    if (kxopt != kKxGiven) {
      kxopt = kKxGiven;
      return Go::kEvaluate;
    }
    // 13. Convergence on the schedule of the evaluation count, judged on
    // the K-value error left; a split also needs its vapour fraction within
    // kFracLeft of its limit, relative, however small it is.
    const REAL tol = kk100 <= 20 ? tolk / 100.0 : (kk100 <= 40 ? tolk / 10.0 : tolk);
    if (pc.k_settled(dkpct, tol)) {
      if (ierr == flk::kAllOne) return Go::kCritical;
      if (fvapor >= 0.0 && fvapor <= 1.0) {
        if (pc.fraction_settled(fvapor)) return Go::kEnd;
      } else if (pc.k_settled(dkpct, 0.1 * tol)) {
        return Go::kEnd;
      }
    }
    // 14. A root persistently on one side.
    const INTEGER code = fvapor <= 0.0 ? 1 : (fvapor >= 1.0 ? 2 : 0);
    if (code == side) {
      ++run;
    } else {
      side = code;
      run = 0;
    }
    if (npass >= kRunMinPasses && code != 0 && run >= kRunLimit) {
      if (critical_k()) {
        in_a_row_note();
        return Go::kCritical;
      }
      const Go g = single_phase_check(code);
      if (g == Go::kEnd && iffail == fln::kSolved) in_a_row_note();
      return g;
    }
    // 15.
    fv2 = fv1;
    fv1 = fvapor;
    if (ntreat >= kAverageAfter && (fvapor < 0.0 || fvapor > 1.0)) {
      const bool neg = fvapor < 0.0;
      if (iprint >= 2)
        funit_write(iout, neg ? "NEGATIVE VAPOR FRACTION - ALL LIQUID, AVG COMPOSITIONS"
                              : "NEGATIVE LIQUID FRACTION - ALL VAPOR, AVG COMPOSITIONS");
      Vec<REAL>& v = neg ? y : x;
      const Vec<REAL>& s = neg ? ystor : xstor;
      for (INTEGER i = 1; i <= nctot; ++i) v(i) = avcnew * v(i) + (1.0 - avcnew) * s(i);
      VNORM(nctot, v.p);
    }
    // 16.
    if (npass >= fln::kPassLimit) {
      fail_note("FLASHN FAILED");
      return Go::kEnd;
    }
    // 17.
    FLSOSC(1, "FLASHN", iosc, kk100, ifirst, ndet, fvapor, hist.data(), fln::kHistory, iout,
           iprint, msglvl);
    if (iosc == 1) return oscillation();
    // 19. Damping starts by itself after kDampFrom passes unless the passes
    // still contract (each change smaller than the last by a steady
    // ratio): damping such a sequence only slows it.
    if (npass >= kDampFrom && !pc.contracting) damping = true;
    if (damping) {
      damp();
    } else if (pc.steady && ierr == flk::kTwoPhase && fvapor > 0.0 && fvapor < 1.0) {
      extrapolate();
    }
    return Go::kEvaluate;
  }

  // A single-phase end (code 1 all liquid, 2 all vapour) stands only when
  // that phase is stable: the incipient phase of the feed (vapour K z of a
  // liquid, liquid z/K of a vapour), brought to its own K-values by
  // successive substitution, has sum z K (sum z/K) at most 1. An unstable
  // phase restarts the passes from the feed and its incipient phase; after
  // kRestartLimit restarts the flash fails rather than answer that phase.
  // Go::kEnd: accepted (or failed, iffail set); Go::kSolve: restarted.
  Go single_phase_check(INTEGER code) {
    const bool liquid = code == 1;
    Vec<REAL>& own = liquid ? x : y;
    Vec<REAL>& inc = liquid ? y : x;
    auto term = [&](INTEGER i) {
      const REAL ki = std::max(k(i), kKFloor);
      return i <= ncvl ? (liquid ? wz(i) * ki : wz(i) / ki) : 0.0;
    };
    for (INTEGER it = 0; it < kIncipientPasses; ++it) {
      REAL s = 0.0;
      for (INTEGER i = 1; i <= nctot; ++i) {
        own(i) = wz(i);
        inc(i) = term(i);
        s += inc(i);
        wk(i) = k(i);
      }
      if (!(s > 0.0)) break;
      for (INTEGER i = 1; i <= nctot; ++i) inc(i) /= s;
      if (!evaluate()) {
        iffail = fln::kFailed;
        return Go::kEnd;
      }
      REAL dk = 0.0;
      for (INTEGER i = 1; i <= ncvl; ++i)
        if (wz(i) >= tolk && k(i) > 0.0) dk = std::max(dk, std::fabs(k(i) - wk(i)) / k(i));
      if (dk < tolk) break;
    }
    REAL s = 0.0;
    for (INTEGER i = 1; i <= ncvl; ++i) s += term(i);
    if (iprint >= 1) {
      FLine l;
      l.A(liquid ? " INCIPIENT VAPOR SUM Z*K=" : " INCIPIENT LIQUID SUM Z/K=").E(16, 8, s);
      line(l);
    }
    if (s <= 1.0 + kIncipientBound) return Go::kEnd;
    if (restarts >= kRestartLimit) {
      fail_note("FLASHN FAILED, SINGLE PHASE UNSTABLE");
      return Go::kEnd;
    }
    ++restarts;
    run = side = 0;
    damping = false;
    ndamp = 0;
    avcnew = kAvcStart;
    osc_flsosc_reset();
    ifirst = kk100 + kFirstTested;
    for (INTEGER i = 1; i <= nctot; ++i) xkstor(i) = 0.0;
    pc.restart();
    return Go::kSolve;
  }

  void trace_pass() {
    if (iprint >= 2 && npass >= 2) {
      for (INTEGER i = 1; i <= ncvl; ++i) {
        if (!(z(i) >= tolk && k(i) > 0.0)) continue;
        if (std::fabs(k(i) - xkstor(i)) / k(i) != dkpct) continue;
        FLine l;
        l.A("  COMP(").I(4, i).A(")  KVALUE=").E(14, 6, k(i)).A("  DKPCT=").E(14, 6, dkpct);
        line(l);
      }
    }
    fl_pass_line(iout, iprint >= 2 || npass == 0 || (npass == 1 && kxopt_entry == kKxGiven), npass,
                 iter, dkpct, zv, zl, fliqhc, fvapor);
  }

  void in_a_row_note() {
    INTEGER& ctr = g_flw.ctr(flw::kCtrInARow);
    if (iprint < 1 || ctr >= kRowLimit) return;
    ++ctr;
    record = true;
    FLine l;
    FLMESG(msglvl, iprint, iout, head(l).A("10 IN A ROW").str());
    FLine v;
    v.A(" FV2=").E(14, 6, fv2).A(" FV1=").E(14, 6, fv1).A(" FVAPOR=").E(14, 6, fvapor)
        .A("   SOLVED");
    FLMESG(msglvl, iprint, iout, v.str());
  }

  // Step 17: the classes of an oscillating vapour fraction.
  Go oscillation() {
    const auto h = [this](int i) { return hist[static_cast<std::size_t>(i - 1)]; };
    const auto all5 = [&](auto pred) {
      for (int i = 1; i <= 5; ++i)
        if (!pred(h(i))) return false;
      return true;
    };
    const auto alternate = [&](auto odd, auto even) {
      return (odd(h(1)) && odd(h(3)) && odd(h(5)) && even(h(2)) && even(h(4)) && even(h(6))) ||
             (even(h(1)) && even(h(3)) && even(h(5)) && odd(h(2)) && odd(h(4)) && odd(h(6)));
    };
    const REAL l = lo(), u = hi(), fv = fvapor;
    const auto at_lo = [l](REAL v) { return v <= l; };
    const auto above_lo = [l](REAL v) { return v > l; };
    const auto at_hi = [u](REAL v) { return v >= u; };
    const auto below_hi = [u](REAL v) { return v < u; };
    if (fv <= 0.0 && all5([](REAL v) { return v <= 0.0; })) {
      const Go g = single_phase_check(1);
      if (g == Go::kEnd && iffail == fln::kSolved) note5("FVAPOR IS \"STUCK\" AT 0.0, SOLVED");
      return g;
    }
    if (fv >= 1.0 && all5([](REAL v) { return v >= 1.0; })) {
      const Go g = single_phase_check(2);
      if (g == Go::kEnd && iffail == fln::kSolved) note5("FVAPOR IS \"STUCK\" AT 1.0, SOLVED");
      return g;
    }
    Str text;
    bool same = false;
    if (alternate(at_lo, at_hi)) {
      text = "FVAPOR IS OSCILLATING BETWEEN BELOW \"0.0\" AND ABOVE \"1.0\", AVERAGE COMPOSITIONS";
    } else if (alternate(at_lo, above_lo)) {
      text = "FVAPOR IS OSCILLATING BELOW \"0.0\", AVERAGE COMPOSITIONS";
    } else if (alternate(at_hi, below_hi)) {
      text = "FVAPOR IS OSCILLATING ABOVE \"1.0\", AVERAGE COMPOSITIONS";
    } else if (all5([fv](REAL v) { return std::fabs(v - fv) <= std::fabs(kSameRel * fv); })) {
      text = "FVAPOR IS ALL THE \"SAME\", AVERAGE COMPOSITIONS";
      same = true;
    } else {
      return exact();
    }
    if (iprint >= 1) funit_write(iout, text);
    damping = true;
    if (++ntreat >= kTreatLimit) {
      iffail = fln::kOscillating;
      note5(same ? "OSCILLATION CHECK 6, NOT STUCK AT 0.0 OR 1.0, ALL THE \"SAME\", SO FAIL"
                 : "OSCILLATION CHECK 6, NOT STUCK AT 0.0 OR 1.0, NOT ALL THE \"SAME\", SO FAIL");
      return Go::kEnd;
    }
    ifirst = kk100 + 6;
    iosc = 0;
    damp();
    return Go::kEvaluate;
  }

  // Exact period 2 or 3: a jump to the mean of the period.
  Go exact() {
    const auto h = [this](int i) { return hist[static_cast<std::size_t>(i - 1)]; };
    const REAL band = kExactRel * lo();
    const auto near = [band](REAL a, REAL b) { return std::fabs(a - b) <= band * a; };
    const auto unit = [](REAL v) { return v >= 0.0 && v <= 1.0; };
    const bool two = near(h(2), h(6)) && near(h(2), h(4)) && near(h(1), h(5)) && near(h(1), h(3)) &&
                     unit(h(1)) && unit(h(2));
    const bool three = !two && near(h(3), h(6)) && near(h(2), h(5)) && near(h(1), h(4)) &&
                       unit(h(1)) && unit(h(2)) && unit(h(3));
    if (!(two || three) || ntreat > kExactTreatMax) {
      iffail = fln::kOscillating;
      note5("OSCILLATING,  NOT STUCK AT 0.0 OR 1.0,  NOT EXACT,  SO FAIL");
      return Go::kEnd;
    }
    const REAL th = two ? (h(5) + h(6)) / 2.0 : (h(4) + h(5) + h(6)) / 3.0;
    if (iprint >= 1) {
      FLine l;
      l.A(" ITER=").I(5, kk100).A("  \"EXACT\" OSCILLATION - NEW TETA =").E(16, 8, th);
      line(l);
    }
    hist[fln::kHistory - 1] = th;
    iosc = 0;
    ++ntreat;
    ifirst = kk100 + 6;
    set_fraction(th);
    phases_at(th);
    if (iprint >= 3) {
      funit_write(iout, "COMPOSITION USING NEW TETA");
      table("  COMP", std::array<REAL*, 2>{y.p, x.p}, std::array<Str, 2>{"Y", "X"});
    }
    if (damping) damp();
    return Go::kEvaluate;
  }

  // A sequence contracting by a steady ratio moves on towards its limit
  // (PassContraction::extrapolated), and the split of those K-values
  // replaces the pass's when it has two phases. The ratio is measured
  // afresh from there. Work: the liquid vector holds the K-values before
  // the pass.
  void extrapolate() {
    pc.extrapolated(nctot, ncvl, k.p, wx.p, wk.p);
    REAL th = 0.0;
    INTEGER it = 0, ie = 0;
    FLASHK(nctot, wz.p, wk.p, g_tol.flash_floor, wx.p, wy.p, th, it, ie);
    if (ie != flk::kTwoPhase || !(th > 0.0 && th < 1.0)) return;
    for (INTEGER i = 1; i <= nctot; ++i) {
      x(i) = wx(i);
      y(i) = wy(i);
      xkstor(i) = wk(i);
    }
    set_fraction(th);
    const REAL r = pc.ratio;
    pc.restart();
    if (iprint >= 2) {
      FLine l;
      l.A(" ITER=").I(5, kk100).A("  K-VALUES EXTRAPOLATED - RATIO=").E(12, 4, r)
          .A("  FVAPOR=").E(14, 6, th);
      line(l);
    }
  }

  // Step 19: the newest phases weighted with those of the last evaluation.
  void damp() {
    bool show = ndamp == 0;
    if (++ndamp > kDampRun) {
      ndamp = 0;
      avcnew = std::max(0.5 * avcnew, kAvcFloor);
      show = true;
    }
    for (INTEGER i = 1; i <= nctot; ++i) {
      x(i) = avcnew * x(i) + (1.0 - avcnew) * xstor(i);
      y(i) = avcnew * y(i) + (1.0 - avcnew) * ystor(i);
    }
    damped_by = avcnew;
    VNORM(nctot, x.p);
    VNORM(nctot, y.p);
    if ((iprint >= 1 && iprint <= 3 && show) || iprint >= 4) {
      FLine l;
      l.A(" ITER=").I(5, kk100).A("  AFTER AVERAGING COMPOSITIONS - AVCNEW=").E(12, 4, avcnew);
      line(l);
      if (iprint >= 4) table("  COMP", std::array<REAL*, 2>{y.p, x.p}, std::array<Str, 2>{"Y", "X"});
    }
  }

  // Step 18.
  void critical_region() {
    if (iprint >= 1) funit_write(iout, "CRITICAL REGION - ALL KVALUES ARE NEAR 1.0");
    REAL rp = 0, ps = 0;
    FLCRIT(2, iprint, iout, nctot, ncvl, z.p, t, p, kCritLiquid, kCritVapour, fvapor, rp, ps);
    // Without critical data the phase cannot be told: the flash fails
    // rather than return an unconverged split.
    if (rp < kUndefRealTest) iffail = fln::kFailed;
  }

  // Step 20: true when the flash is to be repeated on real roots.
  bool repeat_on_real_roots() {
    if (iffail != fln::kSolved || rerun != 0 || (g_thm.iseudl != 0 && g_thm.iseudv != 0))
      return false;
    if (iprint >= 1) {
      if (fvapor < 0.0) funit_write(iout, "SOLVED WITH NEGATIVE VAPOR FRACTION - ALL LIQUID");
      if (fvapor > 1.0) funit_write(iout, "SOLVED WITH NEGATIVE LIQUID FRACTION - ALL VAPOR");
    }
    root_note();
    if ((fvapor <= 0.0 && g_thm.iseudv == 0) || (fvapor >= 1.0 && g_thm.iseudl == 0)) return false;
    npass = kk100 = nvap = nliq = ndamp = ntreat = 0;
    damping = false;
    fv1 = fv2 = avcnew = kAvcStart;
    ifirst = kFirstTested;
    kxopt = kxopt_entry;
    osc_flsosc_reset();
    for (INTEGER i = 1; i <= nctot; ++i) xstor(i) = ystor(i) = xkstor(i) = 0.0;
    pc.restart();
    rerun = 1;
    g_flw.ctr(flw::kCtrPseudoRoot) = 0;
    return true;
  }

  void root_note() {
    INTEGER& ctr = g_flw.ctr(flw::kCtrPseudoRoot);
    if (iprint < 1 || ctr >= kRootLimit) return;
    ++ctr;
    if (g_gdp.w(kPrintFlash) >= 1) record = true;
    const bool l0 = g_thm.iseudl == 0, v0 = g_thm.iseudv == 0;
    funit_write(iout, " ---- ----------------------------------------------------------------");
    FLine l;
    FLMESG(msglvl, iprint, iout,
           head(l).A(l0 && v0 ? "SOLVED AT VAPOR AND LIQUID PSEUDO ROOTS"
                              : (v0 ? "SOLVED AT VAPOR PSEUDO ROOT" : "SOLVED AT LIQUID PSEUDO ROOT"))
               .str());
    fractions_note();
    funit_write(iout, " ---- ----------------------------------------------------------------");
    if (ctr == kRootLimit) {
      FLine m;
      FLMESG(msglvl, iprint, iout, head(m).A("TOO MANY PSEUDO ROOT MESSAGES").str());
    }
  }

  void fractions_note() {
    FLine v;
    v.A(" FLIQHC=").E(14, 6, fliqhc).A(" FVAPOR=").E(14, 6, fvapor).A(" KK100=").I(5, kk100);
    FLMESG(msglvl, iprint, iout, v.str());
  }

  // Step 21.
  void settle() {
    if (rerun == 1 && iprint >= 1 && g_flw.ctr(flw::kCtrPseudoRoot) <= kRootLimit) {
      FLine l;
      FLMESG(msglvl, iprint, iout,
             head(l).A(iffail == fln::kSolved ? "SOLVED WITH REAL ROOTS" : "NOT SOLVED WITH REAL ROOTS")
                 .str());
      fractions_note();
    }
    if (iprint >= 1 && fvapor < 0.0)
      funit_write(iout, "STOPPED WITH NEGATIVE VAPOR FRACTION, SET TO ALL LIQUID");
    if (iprint >= 1 && fvapor > 1.0)
      funit_write(iout, "STOPPED WITH NEGATIVE LIQUID FRACTION, SET TO ALL VAPOR");
    fl_one_phase(nctot, ncvl, z.p, k.p, x.p, y.p, fvapor, fliqhc);
    const REAL bound = g_tol.w(kTolSingle);
    if (iffail == fln::kSolved && (fliqhc >= bound || fvapor >= bound)) {
      INTEGER ierr1 = 0;
      REAL dkmax = 0.0;
      FLSNGL(fliqhc >= bound ? kSnglLiquid : kSnglVapour, kSnglIterations, nctot, ncvl, wz.p, y.p,
             x.p, k.p, xkstor.p, t, p, ideriv, zv, zl, arg, rerun, iprint, iout, msglvl, tolk, tolk,
             ncvl, ierr1, dkmax);
      // A failed K-value evaluation leaves K-values that belong to nothing.
      if (ierr1 == kSnglKFailed) iffail = fln::kFailed;
    }
    if (ntreat > 0 && note5_open()) {
      ++g_flw.ctr(flw::kCtrFlashNotes);
      if (iffail != fln::kSolved) record = true;
      FLine l;
      head(l, true).A(iffail == fln::kSolved ? "SOLVED" : "NOT SOLVED").A(" AFTER").I(5, kk100)
          .A(" ITER");
      FLMESG(msglvl, iprint, iout, l.str());
    }
    if (record) FLSTRM(kDumpMode, kDumpHook, kDumpUnit, t, p, nctot, z.p);
  }

  void leave(INTEGER kcalls0) {
    ftotlq = fliqhc;
    fwater = 0.0;
    if (iprint == 3)
      table("  COMP", std::array<REAL*, 7>{wz.p, y.p, x.p, k.p, xkstor.p, ystor.p, xstor.p},
            std::array<Str, 7>{"FEED", "Y", "X", "K", "XKSTOR", "YSTOR", "XSTOR"});
    if (iprint >= 1) {
      FLine l;
      l.A("FINAL  FLIQHC=").E(14, 6, fliqhc).A("  FVAPOR=").E(14, 6, fvapor);
      line(l);
      FLine m;
      m.A(" LEAVING FLASHN - IFFAIL=").I(5, iffail).A("  FLIQHC=").E(14, 6, fliqhc)
          .A("  FVAPOR=").E(14, 6, fvapor);
      line(m);
    }
    g_thm.iseudl = g_thm.iseudv = 1;
    g_thm.iseudi = 0;
    const INTEGER fpl = g_gdp.w(kPrintFlash);
    if (fpl >= 3 && fpl <= 6) {
      FLine l;
      l.A("   LEAVE FLASH-- KCALCS").I(8, g_calls.calls(kStatKcalc) - kcalls0).A("   T")
          .F(10, 2, t).A(" P").F(12, 2, p).A(" HC/F").F(10, 6, fliqhc);
      line(l);
    } else if (fpl >= 7) {
      FLine l;
      l.A("   LEAVE FLASH-- T").F(10, 2, t).A(" P").F(12, 2, p).A(" HC/F").F(10, 6, fliqhc);
      line(l);
    }
  }
};

}  // namespace

void FLASHN(INTEGER iout, INTEGER ncvl, INTEGER nctot, INTEGER initfl, INTEGER iprint,
            INTEGER ieos, INTEGER kxflag, INTEGER itpfix, INTEGER& iffail, INTEGER ideriv,
            INTEGER ifixlw, INTEGER& kxopt, REAL trate, const REAL* z, REAL* x, REAL* y, REAL* k,
            REAL* xstor, REAL* ystor, REAL t, REAL p, REAL& gflsh, REAL gtol, REAL& ftotlq,
            REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL& spare, REAL& zv, REAL& zl, REAL& arg,
            REAL* xkstor, REAL* wz, REAL* wx, REAL* wy, REAL* wk, INTEGER msglvl) {
  const INTEGER kcalls0 = g_calls.calls(kStatKcalc);
  if (iprint >= 1) {
    FLine l;
    l.A(" ENTERED FLASHN T=").E(12, 5, t).A(" P=").E(12, 5, p).A(" GTOL=").E(10, 3, gtol)
        .A(" IFIXLW=").I(2, ifixlw).A(" ITPFIX=").I(2, itpfix).A("  IEOS=").I(2, ieos)
        .A(" KXFLAG=").I(3, kxflag).A(" KXOPT=").I(2, kxopt).A(" INITFL=").I(2, initfl);
    if (iprint >= 4) l.A("  TRATE=").E(12, 5, trate);
    funit_write(iout, l.str());
  }
  spare = 0.0;
  Flashn f{iout, ncvl, nctot, iprint, iffail, ideriv, kxopt, trate,
           Vec<const REAL>(z, nctot), Vec<REAL>(x, nctot), Vec<REAL>(y, nctot), Vec<REAL>(k, nctot),
           Vec<REAL>(xstor, nctot), Vec<REAL>(ystor, nctot), t, p, gflsh, ftotlq, fliqhc, fwater,
           fvapor, zv, zl, arg, Vec<REAL>(xkstor, nctot), Vec<REAL>(wz, nctot), Vec<REAL>(wx, nctot),
           Vec<REAL>(wy, nctot), Vec<REAL>(wk, nctot), msglvl};
  f.enter();
  INTEGER pure = 0;
  for (INTEGER i = 1; i <= ncvl; ++i)
    if (f.z(i) > kPureFeed) pure = i;
  if (pure > 0) {
    if (iprint >= 1) {
      FLine l;
      funit_write(iout, l.A("\"PURE\" COMPONENT =").I(5, pure).str());
    }
    FLSNPC(pure, iout, ncvl, nctot, iprint, iffail, ideriv, z, x, y, k, t, p, ftotlq, fliqhc,
           fwater, fvapor, zv, zl, arg);
    f.leave(kcalls0);
    return;
  }
  Go go = f.start();
  for (;;) {
    if (go == Go::kEvaluate) go = f.evaluate() ? Go::kSolve : (iffail = fln::kFailed, Go::kEnd);
    if (go == Go::kSolve) go = f.pass();
    if (go == Go::kCritical) {
      f.critical_region();
      go = Go::kEnd;
    }
    if (go == Go::kEnd) {
      if (!f.repeat_on_real_roots()) break;
      go = Go::kEvaluate;
    }
  }
  f.settle();
  f.leave(kcalls0);
}

void flashn_route(IsoFlash& a) {
  const auto work = [](int w) { return cm_rptr(g_flw.w(w) + 1); };
  const INTEGER msglvl = 1;
  FLASHN(*a.unit, *a.nvl, *a.n, *a.initfl, *a.print, *a.ieos, *a.kxflag, *a.itpfix, *a.iffail,
         *a.deriv, *a.ifixlw, *a.kxopt, *a.rate, a.z, a.x, a.y, a.k, a.xs, a.ys, *a.t, *a.p,
         *a.gflsh, *a.gtol, *a.ftotlq, *a.fliqhc, *a.fwater, *a.fvapor, *a.spare, *a.zv, *a.zl,
         *a.dissolved, a.work[4], work(16), work(13), work(15), work(14), msglvl);
}

}  // namespace tvx
