#include "flash/flashc.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "flash/flashk.hpp"
#include "flash/flashn.hpp"
#include "flash/flastp.hpp"
#include "flash/flcrit.hpp"
#include "flash/flhook.hpp"
#include "flash/flsngl.hpp"
#include "flash/flsosc.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "phaseeq/flcalc.hpp"
#include "phaseeq/fvcalc.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/cpu.hpp"
#include "runtime/linin.hpp"
#include "runtime/spline.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

FlashcFugacity g_flashc_fugacity = {&FLCALC, &FVCALC};

namespace {

constexpr REAL kFeedFloor = 1e-12;  // present feed fractions are raised to this
constexpr REAL kKFloor = 1e-30;     // K-values of the balance
constexpr REAL kBalanceTol = 1e-12;
constexpr REAL kTetaStart = -1.5e35;
constexpr REAL kBandLo = 0.99, kBandHi = 1.01;  // K-values "near 1"
constexpr REAL kConverged = 1e-10;              // largest relative K-value change
constexpr REAL kStillRel = 1e-6;                // "TETA NOT CHANGING"
constexpr REAL kSingleLiquid = 1.0 - 1.15;      // beyond these three times in a row: one phase
constexpr REAL kSingleVapour = 1.15;
constexpr REAL kStepClamp = 7.0;                // largest change of ln K in one correction
constexpr INTEGER kIphopt = 12;
constexpr INTEGER kKxGiven = 2, kKxStored = 1;
constexpr INTEGER kKvEstimate = 0, kKvRigorous = 1;
constexpr INTEGER kStatusSeed = 2;  // flash status: a stored result may seed this flash
constexpr INTEGER kStartTries = 3;  // start K-values all near 1 this often: critical ending
constexpr INTEGER kFirstTested = 10;
constexpr INTEGER kDerivRequest = 100;  // fugacity request: composition derivatives too
constexpr INTEGER kLnPForm = 1;         // fugacity form: ln P added
constexpr int kPrintFlash = 128;        // debug word: flash print level

bool finite(REAL v) { return std::isfinite(v); }

// ln phi of one phase of composition comp into lnphi (ln P added), with the
// composition derivatives when asked; the fugacity routine's status.
INTEGER phase_lnphi(FlashFugacityFn fn, INTEGER n, const REAL* comp, REAL* lnphi, REAL t, REAL p,
                    bool derivatives, const INTEGER* ipres) {
  REAL zscr = 0.0;
  INTEGER st = 0, numsw = 0;
  g_thm.iseudi = 0;
  fn(n, comp, lnphi, t, p, zscr, derivatives ? kDerivRequest : 0, 0, ipres, kLnPForm, st, numsw);
  return st;
}

REAL clamp_step(REAL d) { return std::clamp(d, -kStepClamp, kStepClamp); }

// Where the pass loop goes on.
enum class Go { kNext, kAdjust, kCritical, kLeave };

struct Flashc {
  INTEGER iout, ncvl, nctot, iprint;
  INTEGER& iffail;
  INTEGER ideriv;
  INTEGER& kxopt;
  REAL trate;
  Vec<const REAL> z;
  Vec<REAL> x, y, k;
  REAL t, p;
  REAL& ftotlq;
  REAL& fliqhc;
  REAL& fwater;
  REAL& fvapor;
  REAL& zv;
  REAL& zl;
  REAL& arg;
  Vec<REAL> xkstor, wz, wx, wy, wk;
  Vec<INTEGER> ipres;
  INTEGER* ipiv;
  REAL *w1, *w2, *w3, *w4, *w5, *w6, *w7, *w8, *w10;
  INTEGER msglvl;

  // State of one call.
  INTEGER npass = 0, icheck = 0, kvflag = kKvEstimate, npresent = 0, kxopt_entry = 0;
  REAL teta = kTetaStart, teta_prev = kTetaStart, fv1 = 0.5, fv2 = 0.5, dkpct = 0.0;
  INTEGER iosc = 0, ncalls = 0, ndet = 0, iter = 0, code = 0;
  bool warm = false;  // the K-values came from the caller or the stored result
  bool restarted = false;  // the passes restarted from a stability test's split
  std::array<REAL, flc::kHistory> hist{};

  void line(FLine& l) const { funit_write(iout, l.str()); }

  // The caller's input is usable: a positive, finite feed total, T and P
  // positive and finite, finite given K-values.
  bool input_ok() const {
    if (!(finite(t) && finite(p) && t > 0.0 && p > 0.0) || nctot < 1) return false;
    REAL sum = 0.0;
    for (INTEGER i = 1; i <= nctot; ++i) {
      if (!finite(z(i))) return false;
      sum += z(i);
    }
    if (!(sum > 0.0)) return false;
    if (kxopt == kKxGiven)
      for (INTEGER i = 1; i <= ncvl; ++i)
        if (!finite(k(i))) return false;
    return true;
  }

  void enter() {
    iffail = flc::kSolved;
    kxopt_entry = kxopt;
    FLSOSC(0, "FLASHC", iosc, ncalls, kFirstTested, ndet, 0.0, hist.data(), flc::kHistory, iout,
           iprint, msglvl);
    for (INTEGER i = 1; i <= nctot; ++i) {
      wz(i) = z(i) > 0.0 && z(i) < kFeedFloor ? kFeedFloor : z(i);
      ipres(i) = wz(i) > 0.0 ? 1 : 0;
      npresent += ipres(i);
      wx(i) = x(i);
      wy(i) = y(i);
      wk(i) = std::max(k(i), kKFloor);
    }
  }

  // One K-value evaluation at the current vapour and liquid; false when it
  // failed or left a K-value that is not finite.
  bool evaluate() {
    INTEGER istat = 0, ier = 0;
    g_flash_kvalues(ncvl, nctot, y.p, x.p, k.p, t, p, zv, zl, kIphopt, ideriv, kvflag, istat, arg,
                    ier);
    bool ok = ier <= 0;
    for (INTEGER i = 1; i <= ncvl && ok; ++i) ok = finite(k(i));
    if (!ok && iprint >= 1) {
      FLine l;
      l.A(" FLASHC - KVALUE CALCS FAILED, IER=").I(5, ier);
      line(l);
    }
    return ok;
  }

  // Step 5: start K-values; false when the evaluation failed.
  bool start() {
    if (kxopt == kKxGiven) return warm = true;
    if (kxopt == kKxStored && g_fls.status == kStatusSeed) {
      FLOLDK(fliqhc, fwater, ftotlq, fvapor, ncvl, k.p);
      teta = fvapor;
      bool stored = true;
      REAL kmax = 0.0;
      for (INTEGER i = 1; i <= ncvl; ++i) {
        if (is_undef(k(i))) stored = false;
        kmax = std::max(kmax, k(i));
      }
      if (stored && (kmax < kBandLo || kmax > kBandHi)) return warm = true;
      // Nothing stored leaves undefined fractions behind: start from none.
      if (!stored) fliqhc = fwater = ftotlq = fvapor = 0.0;
      teta = kTetaStart;
    }
    return evaluate();
  }

  // Step 6: the start K-values must lie on both sides of 1, one side beyond
  // the 1 % band; otherwise the phases are rebuilt from the feed and the
  // K-values evaluated again, at most three times.
  Go start_check() {
    for (;;) {
      if (iprint >= 2) {
        FLine l;
        l.A(" AFTER KCALC - ICHECK=").I(3, icheck).A("  KVFLAG=").I(3, kvflag);
        line(l);
      }
      REAL kmin = 1.0, kmax = 1.0;
      for (INTEGER i = 1; i <= ncvl; ++i) {
        wk(i) = std::max(k(i), kKFloor);
        if (wz(i) > 0.0) {
          kmin = std::min(kmin, wk(i));
          kmax = std::max(kmax, wk(i));
        }
      }
      if (kmin < kBandLo && kmax > kBandHi) return Go::kNext;
      if ((kmin >= kBandLo && kmax <= kBandHi) || kmax <= 1.0) {
        for (INTEGER i = 1; i <= ncvl; ++i) {
          x(i) = wz(i);
          y(i) = wz(i) * wk(i);
        }
        VNORM(ncvl, y.p);
      } else if (kmin < 1.0) {
        return Go::kNext;
      } else {
        for (INTEGER i = 1; i <= ncvl; ++i) {
          y(i) = wz(i);
          x(i) = wz(i) / wk(i);
        }
        VNORM(ncvl, x.p);
      }
      kvflag = kKvRigorous;
      if (++icheck == kStartTries) return Go::kCritical;
      if (!evaluate()) {
        iffail = flc::kFailed;
        return Go::kLeave;
      }
    }
  }

  // Component table of the present components.
  template <std::size_t N>
  void table(const std::array<const REAL*, N>& cols, const std::array<Str, N>& names) const {
    FLine h;
    h.A("  COMP");
    for (Str s : names) h.A(16, s);
    line(h);
    for (INTEGER i = 1; i <= nctot; ++i) {
      if (!(z(i) > 0.0)) continue;
      FLine l;
      l.I(6, i);
      for (const REAL* c : cols) l.E(16, 8, c[i - 1]);
      line(l);
    }
    FLine s;
    s.A(" TRATE=").E(14, 6, trate).A("  FVAPOR=").E(14, 6, fvapor).A("  FTOTLQ=").E(14, 6, ftotlq);
    line(s);
  }
  void component_table() const {
    table(std::array<const REAL*, 5>{z.p, y.p, x.p, k.p, xkstor.p},
          std::array<Str, 5>{"FEED", "Y", "X", "K", "XKSTOR"});
  }

  // Step 7: one pass; what follows it.
  Go pass() {
    FLASHK(nctot, wz.p, wk.p, kBalanceTol, wx.p, wy.p, teta, iter, code);
    fvapor = teta;
    fliqhc = ftotlq = 1.0 - teta;
    for (INTEGER i = 1; i <= nctot; ++i) {
      x(i) = wx(i);
      y(i) = wy(i);
    }
    if (iprint >= 4) component_table();
    if (code == flk::kAllVapour || code == flk::kAllLiquid) return Go::kAdjust;
    if (code == flk::kNoConvergence) {
      iffail = flc::kFailed;
      return Go::kAdjust;
    }
    // All present K-values within 1 % of 1; on the first pass the
    // correction would divide by a zero balance derivative.
    if (code == flk::kAllOne) return Go::kCritical;
    for (INTEGER i = 1; i <= ncvl; ++i) xkstor(i) = k(i);
    if (npresent > 1 && !(warm && npass == 0 && settled())) {
      INTEGER ierr = flc::kSolveOk;
      FLASC1(nctot, ipres.p, t, p, wk.p, wx.p, wy.p, teta, npass, w1, w2, w3, w4, w5, w6, w7, w8,
             ipiv, w10, flc::kModeNewton, ierr, iprint, iout);
      if (ierr != flc::kSolveOk) {
        iffail = flc::kFailed;
        return Go::kLeave;
      }
      for (INTEGER i = 1; i <= ncvl; ++i) k(i) = wk(i);
    }
    dkpct = 0.0;
    for (INTEGER i = 1; i <= ncvl; ++i) {
      wk(i) = std::max(wk(i), kKFloor);
      if (z(i) >= 0.0) dkpct = std::max(dkpct, change(i));
    }
    if (iprint >= 1) trace_pass();
    ++npass;
    kxopt = kKxGiven;
    if (dkpct < kConverged) return Go::kAdjust;
    const bool below = teta < 0.0 && teta_prev < 0.0, above = teta > 1.0 && teta_prev > 1.0;
    if ((below || above) && std::fabs((teta_prev - teta) / teta) < kStillRel) {
      if (iprint >= 1) funit_write(iout, "TETA NOT CHANGING");
      return Go::kAdjust;
    }
    teta_prev = teta;
    if ((fv2 <= kSingleLiquid && fv1 <= kSingleLiquid && teta <= kSingleLiquid) ||
        (fv2 >= kSingleVapour && fv1 >= kSingleVapour && teta >= kSingleVapour))
      return Go::kAdjust;
    fv2 = fv1;
    fv1 = teta;
    if (npass >= flc::kPassLimit) {
      iffail = flc::kFailed;
      return Go::kAdjust;
    }
    ++ncalls;
    FLSOSC(1, "FLASHC", iosc, ncalls, kFirstTested, ndet, teta, hist.data(), flc::kHistory, iout,
           iprint, msglvl);
    if (iosc == 1) return oscillation();
    return Go::kNext;
  }

  // Started from converged K-values (given or stored), one evaluation of
  // both phases without composition derivatives shows whether they stand:
  // when no present ln K moves by the convergence tolerance they are kept
  // and the Newton correction, whose derivatives cost several evaluations,
  // is left out. Work 6 and 8 hold the ln phi as in the correction.
  bool settled() {
    // Only where the correction itself could run (fugacity-based routes).
    if (g_thm.k.route != th::kRouteEos && g_thm.k.route != th::kRouteActivity) return false;
    const Vec<REAL> lnl(w8, nctot), lnv(w6, nctot);
    const auto fugacity = [&](FlashFugacityFn fn, const REAL* comp) {
      return phase_lnphi(fn, nctot, comp, w6, t, p, false, ipres.p) == 0;
    };
    if (!fugacity(g_flashc_fugacity.liquid, wx.p)) return false;
    for (INTEGER i = 1; i <= nctot; ++i) lnl(i) = lnv(i);
    if (!fugacity(g_flashc_fugacity.vapour, wy.p)) return false;
    for (INTEGER i = 1; i <= ncvl; ++i)
      if (ipres(i) > 0 && !(std::fabs(lnl(i) - lnv(i) - std::log(wk(i))) < kConverged)) return false;
    return true;
  }

  // Relative K-value change of component i in this pass.
  REAL change(INTEGER i) const {
    const REAL d = std::fabs(k(i) - xkstor(i));
    return k(i) > 0.0 ? d / k(i) : d;
  }

  // Step 7.17: an oscillating vapour fraction.
  Go oscillation() {
    if (teta >= 1.0)
      return std::all_of(hist.begin(), hist.end(), [](REAL v) { return v >= 1.0; }) ? Go::kAdjust
                                                                                      : Go::kNext;
    if (teta <= 0.0)
      return std::all_of(hist.begin(), hist.end(), [](REAL v) { return v <= 0.0; }) ? Go::kAdjust
                                                                                      : Go::kNext;
    iffail = flc::kFailed;
    return Go::kAdjust;
  }

  void trace_pass() const {
    if (iprint >= 2 && npass >= 2)
      for (INTEGER i = 1; i <= ncvl; ++i) {
        if (!(z(i) >= 0.0) || change(i) != dkpct) continue;
        FLine l;
        l.A("COMP(").I(4, i).A(")  KVALUE=").E(14, 6, k(i)).A("  DKPCT=").E(14, 6, dkpct);
        line(l);
      }
    fl_pass_line(iout, iprint >= 2 || npass == 0 || (npass == 1 && kxopt_entry == kKxGiven), npass,
                 iter, dkpct, zv, zl, fliqhc, fvapor);
  }

  // A single phase settled (vapour fractions beyond the bounds, or K-values
  // collapsed toward 1 and the pseudo-critical test) stands only when the
  // feed is stable: near the critical point a cold start's K-values drift
  // to the trivial solution and the fractions leave [0, 1] although the
  // feed splits. The tangent-plane stability test decides: a stable feed (or
  // one no test covers) keeps the single phase; an unstable feed restarts
  // the passes once from the split the test found; a second single phase
  // after that restart, or a test that found no split, fails the flash.
  Go single_phase_check() {
    if (restarted) {
      iffail = flc::kFailed;
      return Go::kAdjust;
    }
    const INTEGER verdict = flash_feed_stability(ncvl, nctot, t, p, wz.p, w1);
    if (iprint >= 1) {
      FLine l;
      l.A(" FLASHC - SINGLE PHASE, FEED STABILITY=").I(3, verdict);
      line(l);
    }
    if (verdict == kFeedCheckFailed) iffail = flc::kFailed;
    if (verdict != kFeedSplit) return Go::kAdjust;
    restarted = true;
    for (INTEGER i = 1; i <= ncvl; ++i) k(i) = w1[i - 1];
    kxopt = kKxGiven;
    warm = true;
    npass = icheck = 0;
    teta = teta_prev = kTetaStart;
    fv1 = fv2 = 0.5;
    FLSOSC(0, "FLASHC", iosc, ncalls, kFirstTested, ndet, 0.0, hist.data(), flc::kHistory, iout,
           iprint, msglvl);
    return start_check();
  }

  // Step 9: K-values all near 1; the pseudo-critical test of the feed
  // decides between all liquid and all vapour.
  void critical() {
    if (iprint >= 1) funit_write(iout, "ALL KVALUES NEAR 1.0");
    REAL rp = 0.0, ps = 0.0;
    FLCRIT(2, iprint, iout, nctot, ncvl, z.p, t, p, kSingleLiquid, kSingleVapour, fvapor, rp, ps);
    // Without critical data the phase cannot be told: a failure rather than
    // a guess.
    if (is_undef(rp)) iffail = flc::kFailed;
  }

  // Step 10: a vapour fraction outside [0, 1] becomes one phase, the feed,
  // with the incipient phase formed from the K-values.
  void adjust() {
    fl_one_phase(nctot, ncvl, z.p, k.p, x.p, y.p, fvapor, fliqhc);
    ftotlq = fliqhc;
    if (iprint == 3) component_table();
  }

  // A failed call leaves nothing that is not finite in the caller's vectors.
  void keep_finite() {
    for (INTEGER i = 1; i <= nctot; ++i) {
      if (!finite(x(i))) x(i) = 0.0;
      if (!finite(y(i))) y(i) = 0.0;
      if (!finite(k(i))) k(i) = 0.0;
    }
    for (REAL* f : {&fvapor, &fliqhc, &ftotlq})
      if (!finite(*f)) *f = 0.0;
  }
};

}  // namespace

void FLASC1(INTEGER n, const INTEGER* ipres, REAL t, REAL p, REAL* kp, const REAL* xp,
            const REAL* yp, REAL teta, INTEGER kxiter, REAL* w1p, REAL* w2p, REAL* w3p, REAL* w4p,
            REAL* w5p, REAL* w6p, REAL* w7p, REAL* w8p, INTEGER* ipiv, REAL* w10, INTEGER mode,
            INTEGER& ierr, INTEGER iprint, INTEGER iout) {
  if (iprint >= 3) funit_write(iout, " ENTERED FLASC1");
  ierr = flc::kSolveOk;
  const Vec<REAL> k(kp, n), w1(w1p, n), w2(w2p, n), w3(w3p, n), w4(w4p, n), w6(w6p, n), w8(w8p, n);
  const Vec<const REAL> x(xp, n), y(yp, n);
  const Mat<REAL> w5(w5p, n, n), w7(w7p, n, n + 1);
  // Work 5 = the composition-derivative matrix of thermo work entry e,
  // leading dimension n.
  const auto take = [&](int e) {
    const Mat<REAL> d = kv_mat(e, n);
    for (INTEGER c = 1; c <= n; ++c)
      for (INTEGER r = 1; r <= n; ++r) w5(r, c) = d(r, c);
  };
  const auto leave = [&] {
    if (iprint >= 2) {
      FLine l;
      l.A(" LEAVING FLASC1 - KXITER=").I(5, kxiter).A("   TETA=").E(16, 8, teta);
      funit_write(iout, l.str());
    }
  };
  // Step 2: x/D and dteta/dK along the balance; S is minus the derivative
  // of the Rachford-Rice function in teta. Absent components (x = 0) add
  // nothing, whatever their D.
  if (mode != flc::kModeSubstitution) {
    REAL s = 0.0;
    for (INTEGER i = 1; i <= n; ++i) {
      if (x(i) == 0.0 && y(i) == 0.0) {
        w1(i) = 0.0;
        continue;
      }
      const REAL d = 1.0 + teta * (k(i) - 1.0);
      w1(i) = x(i) / d;
      s += (k(i) - 1.0) * (y(i) - x(i)) / d;
    }
    for (INTEGER i = 1; i <= n; ++i) w4(i) = w1(i) / s;
  }
  // ln phi of a phase into work 6 (ln P added), with the composition
  // derivatives in Newton mode; false when the evaluation failed.
  const auto fugacity = [&](FlashFugacityFn fn, const REAL* comp) {
    if (phase_lnphi(fn, n, comp, w6p, t, p, mode == flc::kModeNewton, ipres) == 0) return true;
    ierr = flc::kSolveFugacity;
    return false;
  };
  // Step 3: the liquid.
  if (!fugacity(g_flashc_fugacity.liquid, xp)) return leave();
  // Step 4: the liquid's composition derivatives by the K-value route.
  const INTEGER route = g_thm.k.route;
  for (INTEGER i = 1; i <= n; ++i) w8(i) = w6(i);
  int from = 0;
  if (route == th::kRouteEos) {
    if (g_thm.iseudl != 0 && mode != flc::kModeSubstitution)
      from = kvw::kDlnPhiLdN;
    else
      mode = flc::kModeSubstitution;
  } else if (route == th::kRouteActivity) {
    if (mode != flc::kModeSubstitution) from = kvw::kDlnGamdN;
  } else {
    if (iprint >= 1) funit_write(iout, "OOPS");
    ierr = flc::kSolveNoRoute;
    return leave();
  }
  // Step 5: the liquid part of the system, d ln phiL(j)/dK(i) along the
  // balance; the right-hand side holds ln phiL meanwhile.
  if (from != 0) {
    take(from);
    for (INTEGER j = 1; j <= n; ++j) {
      w7(j, n + 1) = w6(j);
      REAL sum = 0.0;
      for (INTEGER kk = 1; kk <= n; ++kk) sum += (k(kk) - 1.0) * w5(j, kk) * w1(kk);
      w3(j) = -sum;
    }
    for (INTEGER i = 1; i <= n; ++i)
      for (INTEGER j = 1; j <= n; ++j) w7(j, i) = w3(j) * w4(i) - teta * w5(j, i) * w1(i);
  }
  // Step 6: the vapour.
  if (!fugacity(g_flashc_fugacity.vapour, yp)) return leave();
  // Steps 7, 9: the substitution update K = phiL/phiV.
  if (g_thm.iseudv == 0 || mode == flc::kModeSubstitution) {
    for (INTEGER i = 1; i <= n; ++i) {
      const REAL lnk = w8(i) - w6(i);
      if (!finite(lnk)) {
        ierr = flc::kSolveSingular;
        return leave();
      }
      w8(i) = lnk;
    }
    for (INTEGER i = 1; i <= n; ++i) k(i) = std::exp(clamp_step(w8(i)));
    return leave();
  }
  // Step 8: the Newton step; the matrix becomes -dg/d ln K along the
  // balance, the right-hand side g = ln K + ln phiV - ln phiL.
  take(kvw::kDlnPhiVdN);
  bool ok = true;
  for (INTEGER j = 1; j <= n; ++j) {
    w7(j, n + 1) = std::log(k(j)) + w6(j) - w7(j, n + 1);
    ok = ok && finite(w7(j, n + 1));
    REAL sum = 0.0;
    for (INTEGER kk = 1; kk <= n; ++kk) sum += (k(kk) - 1.0) * w5(j, kk) * k(kk) * w1(kk);
    w3(j) = -sum;
    w2(j) = x(j) - teta * k(j) * w1(j);
  }
  for (INTEGER i = 1; i <= n; ++i)
    for (INTEGER j = 1; j <= n; ++j)
      w7(j, i) = (w7(j, i) - w5(j, i) * w2(i) - w3(j) * w4(i)) * k(i);
  for (INTEGER j = 1; j <= n; ++j) w7(j, j) -= 1.0;
  if (!ok) {
    ierr = flc::kSolveSingular;
    return leave();
  }
  REAL det = 0.0;
  LININ(n, 1, n, n + 1, w7p, 1, det, ipiv, w10, iprint, iout, ierr);
  if (ierr != 0) {
    ierr = flc::kSolveSingular;
    return leave();
  }
  for (INTEGER i = 1; i <= n && ok; ++i)
    ok = finite(w7(i, n + 1)) && finite(k(i) * std::exp(clamp_step(w7(i, n + 1))));
  if (!ok) {
    ierr = flc::kSolveSingular;
    return leave();
  }
  for (INTEGER i = 1; i <= n; ++i) k(i) *= std::exp(clamp_step(w7(i, n + 1)));
  leave();
}

void FLASHC(INTEGER iout, INTEGER ncvl, INTEGER nctot, INTEGER initfl, INTEGER iprint,
            INTEGER ieos, INTEGER kxflag, INTEGER itpfix, INTEGER& iffail, INTEGER ideriv,
            INTEGER ifixlw, INTEGER& kxopt, REAL trate, const REAL* z, REAL* x, REAL* y, REAL* k,
            REAL t, REAL p, REAL& gflsh, REAL gtol, REAL& ftotlq, REAL& fliqhc, REAL& fwater,
            REAL& fvapor, REAL& spare, REAL& zv, REAL& zl, REAL& arg, REAL* xkstor, REAL* wz,
            REAL* wx, REAL* wy, REAL* wk, INTEGER* ipres, INTEGER* ipiv, REAL* w1, REAL* w2,
            REAL* w3, REAL* w4, REAL* w5, REAL* w6, REAL* w7, REAL* w8, REAL* w10, INTEGER msglvl) {
  // The K-value call count is read only with statistics on; the leaving
  // line uses it only then.
  const bool counted = stat_on();
  const INTEGER kcalls0 = counted ? g_calls.calls(kStatKcalc) : 0;
  if (iprint >= 1) {
    FLine l;
    l.A("ENTERING FLASHC T=").E(12, 5, t).A(" P=").E(12, 5, p).A(" GTOL=").E(10, 3, gtol)
        .A(" IFIXLW=").I(2, ifixlw).A(" ITPFIX=").I(2, itpfix).A("  IEOS=").I(2, ieos)
        .A(" KXFLAG=").I(3, kxflag).A(" KXOPT=").I(2, kxopt).A(" INITFL=").I(2, initfl);
    funit_write(iout, l.str());
  }
  fvapor = gflsh = fwater = spare = 0.0;
  const INTEGER nv = std::max<INTEGER>(nctot, 0);
  Flashc f{iout, std::min(ncvl, nctot), nctot, iprint, iffail, ideriv, kxopt, trate,
           Vec<const REAL>(z, nv), Vec<REAL>(x, nv), Vec<REAL>(y, nv), Vec<REAL>(k, nv), t, p,
           ftotlq, fliqhc, fwater, fvapor, zv, zl, arg, Vec<REAL>(xkstor, nv), Vec<REAL>(wz, nv),
           Vec<REAL>(wx, nv), Vec<REAL>(wy, nv), Vec<REAL>(wk, nv), Vec<INTEGER>(ipres, nv), ipiv,
           w1, w2, w3, w4, w5, w6, w7, w8, w10, msglvl};
  Go go = Go::kLeave;
  if (!f.input_ok()) {
    if (iprint >= 1) funit_write(iout, " FLASHC - FEED, T, P OR K-VALUES NOT USABLE");
    iffail = flc::kFailed;
  } else {
    f.enter();
    if (!f.start())
      iffail = flc::kFailed;
    else
      go = f.start_check();
    for (;;) {
      while (go == Go::kNext) go = f.pass();
      if (go == Go::kCritical) {
        f.critical();
        go = Go::kAdjust;
      }
      // A converged split within (0, 1) stands as it is.
      if (go != Go::kAdjust || iffail != flc::kSolved || (fvapor > 0.0 && fvapor < 1.0)) break;
      go = f.single_phase_check();
      if (go != Go::kNext) break;
    }
    if (go == Go::kAdjust) f.adjust();
  }
  if (iffail != flc::kSolved) f.keep_finite();
  ftotlq = fliqhc;
  if (iprint >= 1) {
    FLine l;
    l.A(" LEAVING FLASHC - IFFAIL=").I(5, iffail).A("  FLIQHC=").E(14, 6, fliqhc)
        .A("  FVAPOR=").E(14, 6, fvapor);
    funit_write(iout, l.str());
  }
  if (counted && g_gdp.w(kPrintFlash) > 2) {
    FLine l;
    l.A("   LEAVE FLASHC- KCALCS").I(8, g_calls.calls(kStatKcalc) - kcalls0).A("   T").F(10, 2, t)
        .A(" P").F(12, 2, p).A(" HC/F").F(10, 6, fliqhc);
    funit_write(iout, l.str());
  }
}

void flashc_route(IsoFlash& a) {
  const auto work = [](int w) { return cm_rptr(g_flw.w(w) + 1); };
  const auto iwork = [](int w) { return cm_iptr(g_flw.w(w) + 1); };
  const INTEGER msglvl = 1;
  FLASHC(*a.unit, *a.nvl, *a.n, *a.initfl, *a.print, *a.ieos, *a.kxflag, *a.itpfix, *a.iffail,
         *a.deriv, *a.ifixlw, *a.kxopt, *a.rate, a.z, a.x, a.y, a.k, *a.t, *a.p, *a.gflsh,
         *a.gtol, *a.ftotlq, *a.fliqhc, *a.fwater, *a.fvapor, *a.spare, *a.zv, *a.zl,
         *a.dissolved, a.work[4], work(16), work(13), work(15), work(14), iwork(26), iwork(28),
         work(18), work(19), work(20), work(21), work(22), work(23), work(24), work(25), work(27),
         msglvl);
}

}  // namespace tvx
