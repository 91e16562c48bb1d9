#include "flash3/flasht.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "company/edlfls.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "flash/flcrit.hpp"
#include "flash/flsosc.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flasgb.hpp"
#include "flash3/flashp.hpp"
#include "flash3/flashw.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/cpu.hpp"
#include "runtime/cubic.hpp"
#include "runtime/errreg.hpp"
#include "runtime/spline.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/tolx1.hpp"

namespace tvx {

namespace {

// Tolerance-block words read or written here.
constexpr int kTolDfk = 4;        // K-value change tolerance, overwritten during the call
constexpr int kTolRtol = 6;       // liquid-fraction convergence
constexpr int kTolPresent = 8;    // a fraction this small counts as absent
constexpr int kTolWhole = 9;      // a fraction this large counts as the whole feed
constexpr int kTolNearPure = 10;  // near-pure water feed
constexpr int kTolNoCrit = 11;    // water feed above which the pseudo-critical test is skipped
constexpr int kTolKLow = 12;
constexpr int kTolKHigh = 13;

constexpr REAL kDefaultKTol = 3e-6;   // K tolerance when GTO word 28 is not positive
constexpr REAL kGtolRatio = 100.0;    // GTOL = DFKTOL / 100
constexpr INTEGER kLimitReduced = 100;
constexpr INTEGER kLimitFull = 200;
constexpr INTEGER kFlashOptCompany = 1;
constexpr INTEGER kFlashOptReduced = 2;
constexpr REAL kZeroRate = 1e-30;
constexpr REAL kFlFirst = 0.5001;      // first FLIQHC without an initial split
constexpr REAL kHistEmpty = 1.1;       // a vapour fraction no pass can give
constexpr int kHist = 4;
constexpr INTEGER kInnerLimit = 60;
constexpr int kRetryLimit = 4;         // single-phase retries of one inner loop
constexpr REAL kIdSum = 0.01;          // phase identification: smallest usable sum
constexpr REAL kKClampLo = 1e-15, kKClampHi = 1e15;  // K window of the K-value change
constexpr REAL kZCount = 1e-4;         // components counted in the K-value change
constexpr REAL kStagnant = 0.001;      // K-value change factor of a stagnant vapour fraction
constexpr REAL kDzAccept = 0.005;
constexpr REAL kMoved = 1e-6;          // a composition moved by more than this
constexpr INTEGER kKpBoth = 12, kKpLiqSame = 112, kKpVapSame = 1012;
constexpr int kWegFirst = 5;           // acceleration from pass 6 on
constexpr REAL kQminNormal = -3.0;
constexpr int kAvgAfter = 10;          // sign changes before averaging
constexpr REAL kW2Min = 0.1;
constexpr int kRtolLoose = 60;         // passes after which TOLR = 5 RTOL
constexpr REAL kGBig = 10000.0;
constexpr REAL kGStill = 2e-6;
constexpr REAL kGMoving = 0.1;
constexpr REAL kPsia = 6.89478;        // kPa per psia
constexpr int kScratch = 500;          // FLASHP's scratch vectors
constexpr INTEGER kNestedSet = 1;
constexpr int kNestedFlash = 21, kNestedFlashMax = 27;
constexpr int kTimingShort = 6;

REAL sign_of(REAL v) { return v >= 0.0 ? 1.0 : -1.0; }

// Fixed-K flash failure line of a hand-over on both units.
void handover_failed(INTEGER iout, INTEGER iout2, Str label) {
  FLine line;
  line.A(" **** ").A(label).A(" FLASH FAILED ****");
  funit_write(iout, line.str());
  if (iout2 != iout) funit_write(iout2, line.str());
}

// The 45 arguments of one call with the iteration state of the own
// algorithm.
struct Flash {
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

  // Iteration state.
  INTEGER kxiter = 0, iriter = 0, kphase = kKpBoth, kritic = 1, iphazf = 0, icmpav = 1;
  INTEGER kcalls = 0;
  REAL dfktol = 0.0, dkpct = 0.0, dz = 0.0, flone = 1.0;
  REAL w1 = 0.5, w2 = 0.5, qmin = kQminNormal;
  bool averaging = false;
  INTEGER nchange = 0, nosc = 0, n1 = 30, n2 = 40, limit = kLimitFull;
  REAL last_sign = 0.0, fl_prev = 0.0, gstor = 0.0, arsign = 0.0, tolr = 0.0;
  std::array<REAL, kHist> vhist{};
  REAL bx1 = 0, bx2 = 0, bx3 = 0, bg1 = 0, bg2 = 0, bg3 = 0;

  REAL tolw(int w) const { return g_tol.w(w); }

  bool kvalues(INTEGER request) {
    INTEGER ier = 0;
    ++kcalls;
    KCALC(nc, ncdim, y.p, x.p, k.p, t, p, zv_, zl_, kphase, ideriv, request, iphazf, arg45, ier);
    return ier <= 0;
  }

  // Phase identification (step 11): the absent phase from the present one
  // through the estimated K-values of the components on its side of T.
  bool identify() {
    if (!kvalues(0)) return false;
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

  // Warm start (step 12); true when the stored K-values are kept.
  bool warm() {
    g_fls.status = kFlsUsed;
    if (g_fls.result_ptr <= 0) return false;  // no record: no warm start
    FLOLDK(fliqhc, fwater, ftotlq, fvapor, nc, k.p);
    const REAL pr = tolw(kTolPresent);
    const bool not_all_water = ftotlq < pr || std::fabs(ftotlq - fwater) > pr;
    const bool keep = not_all_water && fvapor >= pr && fvapor <= tolw(kTolWhole);
    if (iprint >= 3)
      funit_write(iout, keep ? " WARM START - STORED K-VALUES USED"
                             : " WARM START - STORED RESULT SINGLE-PHASE, K-VALUES COMPUTED");
    return keep;
  }

  // Single-phase decision from the pseudo-critical constants (step 18.3):
  // true when FLIQHC was moved and the split is to be retried.
  enum class Single { kRetry, kRestart, kLeave, kNone };
  Single single_phase() {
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
    REAL tct = 0, pct = 0;
    if (pseudo_vapour_like(nc, z, t, p, tct, pct)) {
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

  // Inner loop (steps 15-22); false when the outer loop is to restart.
  bool inner(INTEGER pass_kxopt, bool& first_step) {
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
      if (!skip_test && (std::fabs(gflsh) <= gtol || (gflsh > 0.0 && fliqhc <= pr) ||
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

  // Composition acceleration of the current mode (step 29).
  void accelerate() {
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

  // Hydrocarbon all liquid (or all vapour) at both ends of the pass with its
  // composition unchanged: KCALC need not redo that phase (step 24).
  void phase_hint(REAL fl_start, REAL fv_start) {
    kphase = kKpBoth;
    const INTEGER route = g_thm.k.route;
    if (kxiter < 2 || (route != th::kRouteEos && route != th::kRouteActivity)) return;
    const REAL whole = tolw(kTolWhole);
    auto still = [&](const Vec<REAL>& a, const Vec<REAL>& b) {
      for (INTEGER i = 1; i <= ncdim; ++i)
        if (std::fabs(a(i) - b(i)) > kMoved) return false;
      return true;
    };
    if (fl_start >= whole && fliqhc >= whole && still(x, xstor))
      kphase = kKpLiqSame;
    else if (fv_start >= whole && fvapor >= whole && still(y, ystor))
      kphase = kKpVapSame;
  }

  void not_converged() {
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
      text.A(" Isothermal Flash NOT SOLVED after ").I(3, limit).A(" iterations");
      msg_text(text.str());
      ERRREG(kFlashNoteKey);
    }
  }

  // The own algorithm (steps 7-37).
  void run() {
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
    for (INTEGER i = 1; i <= nc; ++i) xkstor(i) = 0.0;
    if (trate <= kZeroRate) {
      ftotlq = fliqhc = fwater = fvapor = gflsh = 0.0;
      for (INTEGER i = 1; i <= ncdim; ++i) x(i) = y(i) = 0.0;
      return;
    }
    const REAL pr = tolw(kTolPresent);
    bool first_step = true;
    for (;;) {
      const INTEGER pass_kxopt = kxopt;
      const REAL fl_start = fliqhc, fv_start = fvapor;
      // 11. Phase identification, once.
      if (kxopt != 1 && ieos != 0 && kxnew == 1 &&
          ((ieos == 2 && iphazf != 0) || (ieos == 1 && kritic == 0))) {
        if (!identify()) return fail();
      }
      // 12-13. Stored or new K-values.
      const bool kept = kxopt == 1 && g_fls.status == kFlsSeed && warm();
      if (!kept && !kvalues(kxopt - 1)) return fail();
      if (pass_kxopt >= 2) ++kxiter;
      if (!inner(pass_kxopt, first_step)) continue;  // restart: the phases are alike
      // 23. Fixed K-values: one split.
      if (kxflag == 1) return;
      phase_hint(fl_start, fv_start);
      // 25-27.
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
      if (ifixlw < 1 && kxiter >= 10 &&
          std::all_of(vhist.begin(), vhist.end(), [&](REAL v) { return v == fvapor; }))
        dkpct *= kStagnant;
      std::copy(vhist.begin() + 1, vhist.end(), vhist.begin());
      vhist.back() = fvapor;
      // 28. K-value acceptance.
      if (dkpct < dfktol) {
        icmpav = 0;
        if (iprint >= 1) funit_write(iout, " DKPCT.LT.DFKTOL");
      } else if (nosingle == 0 && ifixlw == 0 && ieos > 0 &&
                 (std::fabs(fliqhc - flone) <= pr || fliqhc <= 0.0 || fliqhc > flone)) {
        const REAL v = dz * dkpct;
        if (iphazf >= 1 && kxiter > n1) {
          icmpav = 0;
          if (iprint >= 1) funit_write(iout, " IPHAZF.GT.0");
        } else if (kxiter >= 2 && kritic == 0 &&
                   (std::fabs(v) < kDzAccept || (v < kDzAccept && (zv_ < 1.0 || zl_ < 1.0)))) {
          icmpav = 0;
          if (iprint >= 1) funit_write(iout, " DKPCT*DZ .LT. 0.005");
        }
      }
      // 29-30.
      if (icmpav == 1 && kxiter > kWegFirst) accelerate();
      for (INTEGER i = 1; i <= ncdim; ++i) {
        ystor(i) = y(i);
        xstor(i) = x(i);
      }
      for (INTEGER i = 1; i <= nc; ++i) xkstor(i) = k(i);
      trace_pass();
      // 31.
      if (pass_kxopt != 2) {
        kxopt = 2;
        continue;
      }
      // 32-33.
      arsign = ifixlw < 1 ? fl_prev - fliqhc : gflsh - gstor;
      oscillation();
      if (ifixlw > 0) {
        // 34. Fixed-fraction splits.
        if (kxiter == 1) {
          gstor = gflsh;
          continue;
        }
        if (kxflag == 3) {
          if (std::fabs(gflsh) > kGMoving && std::fabs(std::fabs(gflsh) - std::fabs(gstor)) < kGStill)
            return;
          if (kxiter >= 2 && kxiter < limit) {
            gstor = gflsh;
            continue;
          }
        }
        if (std::fabs(gflsh) > kGBig || std::fabs(arsign) <= gtol || std::fabs(gflsh) <= gtol)
          return;
        if (kxiter >= limit) return not_converged();
        gstor = gflsh;
        continue;
      }
      // 35. Free hydrocarbon-liquid fraction.
      if (kxiter == 1 || (icmpav == 1 && kxiter < limit)) {
        fl_prev = fliqhc;
        continue;
      }
      if (iphazf > 0) return;
      tolr = tolw(kTolRtol);
      if (kxiter > kRtolLoose) tolr = 5.0 * tolw(kTolRtol);
      if (g_gcl.w(gcl::kFlashOption) == kFlashOptReduced && kxiter >= limit)
        tolr = 50.0 * tolw(kTolRtol);
      if (std::fabs(arsign) <= tolr) {
        if (iprint >= 1) {
          funit_write(iout, "FLASHT CONVERGED ON FLIQHC - ");
          funit_write(iout, "ARSIGN IS .LE. TOLR (THE ADJUSTED TOLERANCE)");
        }
        return;
      }
      if (kxiter >= limit) return not_converged();
      if (kxiter >= 6 && dkpct < dfktol) {
        // K-values settled, FLIQHC still moving: accelerate from the previous pass.
        for (INTEGER i = 1; i <= ncdim; ++i) {
          xstor(i) = x(i) - dx(i);
          ystor(i) = y(i) - dy(i);
        }
        accelerate();
      }
      fl_prev = fliqhc;
    }
  }

  void oscillation() {
    if (kxiter < n1) return;
    const REAL s = sign_of(arsign);
    if (last_sign != 0.0 && s != last_sign) {
      ++nchange;
      ++nosc;
      qmin = 0.0;
      if (nchange >= kAvgAfter) averaging = true;
    }
    last_sign = s;
    if (kxiter % 10 == 0 && kxiter >= n2) {
      if (nosc > 2) w2 = std::max(kW2Min, w2 / 2.0);
      nosc = 0;
      w1 = 1.0 - w2;
    }
  }

  void trace_pass() const {
    if (iprint < 1) return;
    FLine line;
    funit_write(iout, line.I(5, kxiter).I(5, iriter).I(5, nchange).I(3, icmpav).I(3, kritic)
                          .I(3, kxnew).E(12, 4, dkpct).E(12, 4, w2).E(12, 4, zv_).E(12, 4, zl_)
                          .E(12, 4, fliqhc).E(12, 4, fwater).E(12, 4, fvapor).E(12, 4, gflsh)
                          .str());
  }

  // A K-value evaluation failed: no split can be trusted.
  void fail() { iffail = fti::kFailed; }
};

}  // namespace

REAL flasht_pstep(REAL p) {
  const REAL psia = p / kPsia;
  if (psia <= 500.0) return 0.5 - 0.0006 * psia;
  if (psia <= 1000.0) return 0.2 + 0.0002 * (500.0 - psia);
  if (psia <= 2000.0) return 0.1 + 5e-5 * (1000.0 - psia);
  return 0.05;
}

void FLASHT(INTEGER iout, INTEGER iout2, INTEGER nc, INTEGER ncdim, INTEGER initfl, INTEGER iprint,
            INTEGER ieos, INTEGER kxflag, INTEGER itpfix, const INTEGER* flags, INTEGER& iffail,
            INTEGER ideriv, INTEGER ifixlw, INTEGER& kxopt, INTEGER& kxnew, INTEGER nosingle,
            REAL trate, REAL* z, REAL* x, REAL* y, REAL* k, REAL* xstor, REAL* ystor, REAL t,
            REAL p, REAL& gflsh, REAL& gtol, REAL& ftotlq, REAL& fliqhc, REAL& fwater,
            REAL& fvapor, REAL* dx, REAL* dx1, REAL* dy, REAL* dy1, REAL* xkstor, REAL& gabs,
            REAL& tpout, REAL& stepout, REAL* step, REAL zw, REAL& zv, REAL& zl, const REAL* tc,
            REAL& arg45) {
  // 1-2. Tolerances of this flash; word 4 and GTOL are restored on return.
  const REAL saved_dfk = g_tol.w(kTolDfk), saved_gtol = gtol;
  const INTEGER option = g_gcl.w(gcl::kFlashOption);
  Flash f{iout, iout2, nc, ncdim, initfl, iprint, ieos, kxflag, itpfix, flags, iffail, ideriv,
          ifixlw, kxopt, kxnew, nosingle, trate, z, Vec<REAL>(z, ncdim), Vec<REAL>(x, ncdim),
          Vec<REAL>(y, ncdim), Vec<REAL>(k, ncdim), Vec<REAL>(xstor, ncdim),
          Vec<REAL>(ystor, ncdim), t, p, gflsh, gtol, ftotlq, fliqhc, fwater, fvapor,
          Vec<REAL>(dx, ncdim), Vec<REAL>(dx1, ncdim), Vec<REAL>(dy, ncdim),
          Vec<REAL>(dy1, ncdim), Vec<REAL>(xkstor, ncdim), zw, zv, zl, Vec<const REAL>(tc, nc),
          arg45};
  f.limit = kLimitReduced;
  f.dfktol = g_tol.w(kTolDfk);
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
