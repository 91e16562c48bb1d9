// The plain vapour-liquid flash without free water: the fixed-K split FLASHJ
// with its bubble and dew tests and the successive-substitution flash FLASHP.
#include "flash3/flashp.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "flash/flcrit.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flcald.hpp"
#include "flash3/flword.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/cpu.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/spline.hpp"
#include "thermo/sxprop.hpp"

namespace tvx {

namespace {

constexpr REAL kNewtonTol = 1e-12;
constexpr REAL kKFloor = 1e-12;
constexpr REAL kKTiny = 1e-10;
constexpr REAL kPresent = 5e-7;       // a fraction this small counts as absent
constexpr REAL kWhole = 0.9999995;    // a fraction this large counts as the whole feed
constexpr REAL kNearOneLo = 0.99;     // stored K-values all near 1 are not used
constexpr REAL kNearOneHi = 1.01;
constexpr REAL kZMin = 1e-4;          // components counted in the K-value change
constexpr REAL kDkTol = 1e-4;
constexpr int kPassLimit = 100;
constexpr int kHist = 4;
constexpr REAL kVapourMark = 1.5;     // all-one K: vapour-like, clamped to 1 at the finish
constexpr REAL kLiquidMark = -0.5;
constexpr INTEGER kKpBoth = 12;
constexpr INTEGER kReqIdeal = 0;
constexpr INTEGER kReqRigorous = 1;
constexpr int kTimingTrace = 2;       // GDP 128 above this: the K-value call line

}  // namespace

bool pseudo_vapour_like(INTEGER nc, const REAL* z, REAL t, REAL p, REAL& tct, REAL& pct) {
  const INTEGER iw = g_head.water;
  REAL all = 0, sx = 0, s = 0, om = 0;
  SXPROP(sxk::kTc, 1, nc, iw, z, tct, all, sx, s);
  SXPROP(sxk::kPc, 1, nc, iw, z, pct, all, sx, s);
  SXPROP(sxk::kOmega, 1, nc, iw, z, om, all, sx, s);
  if (!(tct > 0.0) || !(pct > 0.0)) return false;
  return p / pct <= lk_reduced_psat(t / tct, om);
}

void FLASHJ(INTEGER n, const REAL* z, const REAL* k, REAL tol, REAL* x, REAL* y, REAL& v,
            INTEGER& iter, INTEGER& ierr) {
  const Vec<const REAL> zv(z, n), kv(k, n);
  const Vec<REAL> xv(x, n), yv(y, n);
  ierr = fjr::kTwoPhase;
  REAL bub = -1.0, dew = 1.0;
  INTEGER absent = 0;
  for (INTEGER i = 1; i <= n; ++i) {
    bub += zv(i) * kv(i);
    dew -= zv(i) / kv(i);
    xv(i) = kv(i) - 1.0;
    absent += zv(i) == 0.0 ? 1 : 0;
  }
  if (IDDIFF(bub, 0.0) == 0 && IDDIFF(dew, 0.0) == 0) {
    v = 0.5;
    ierr = fjr::kAllOne;
    for (INTEGER i = 1; i <= n; ++i) xv(i) = yv(i) = zv(i);
    return;
  }
  if (dew >= 0.0) {
    ierr = fjr::kDew;
    v = 1.0;
    for (INTEGER i = 1; i <= n; ++i) {
      yv(i) = zv(i);
      xv(i) = zv(i) / kv(i);
    }
    VNORM(n, x);
    return;
  }
  if (!(bub > 0.0)) {
    ierr = fjr::kBubble;
    v = 0.0;
    for (INTEGER i = 1; i <= n; ++i) {
      xv(i) = zv(i);
      yv(i) = zv(i) * kv(i);
    }
    VNORM(n, y);
    return;
  }
  // Two phases: Newton on the Rachford-Rice sum, bisection when a step
  // would leave the bracket. x holds K - 1 during the loop. A component
  // absent from the feed with a positive finite K adds exactly zero to the
  // sum and its slope (1 + v (K - 1) > 0 on [0, 1]): the loop leaves it out.
  std::array<INTEGER, gbe::kMaxComp> on{};
  INTEGER non = 0;
  const bool listed = absent > 0 && n <= gbe::kMaxComp;
  for (INTEGER i = 1; listed && i <= n; ++i)
    if (zv(i) != 0.0 || !(kv(i) > 0.0 && std::isfinite(kv(i)))) on[static_cast<std::size_t>(non++)] = i;
  v = 0.5;
  REAL lo = 0.0, hi = 1.0;
  bool done = false;
  for (iter = 1; iter <= fjr::kMaxSteps; ++iter) {
    REAL f = 0.0, df = 0.0;
    for (INTEGER j = 1; j <= (listed ? non : n); ++j) {
      const INTEGER i = listed ? on[static_cast<std::size_t>(j - 1)] : j;
      const REAL d = 1.0 + v * xv(i);
      f += zv(i) * xv(i) / d;
      df -= zv(i) * xv(i) * xv(i) / (d * d);
    }
    const REAL a = v - lo, b = v - hi;
    if (f > 0.0)
      lo = v;
    else
      hi = v;
    REAL dx;
    if ((a * df - f) * (b * df - f) < 0.0) {
      dx = f / df;
      v -= dx;
    } else {
      dx = (hi - lo) / 2.0;
      v = lo + dx;
    }
    if (std::fabs(dx) < tol) {
      done = true;
      break;
    }
  }
  if (!done) {
    iter = fjr::kMaxSteps;
    ierr = fjr::kNoConv;
  }
  for (INTEGER i = 1; i <= n; ++i) {
    xv(i) = zv(i) / (kv(i) * v + 1.0 - v);
    yv(i) = kv(i) * xv(i);
  }
}

void FLASHP(INTEGER iout, INTEGER nc, INTEGER ncdim, INTEGER initfl, INTEGER iprint,
            INTEGER ieos, INTEGER kxflag, INTEGER itpfix, INTEGER& iffail, INTEGER ideriv,
            INTEGER ifixlw, INTEGER& kxopt, REAL, const REAL* z, REAL* x, REAL* y, REAL* k,
            REAL t, REAL p, REAL& gflsh, REAL gtol, REAL& ftotlq, REAL& fliqhc, REAL& fwater,
            REAL& fvapor, REAL& gabs, REAL& zv, REAL& zl, REAL& arg45, REAL* xkstor, REAL* s1,
            REAL* s2, REAL* s3, REAL* s4) {
  const Vec<const REAL> zz(z, ncdim);
  const Vec<REAL> xv(x, ncdim), yv(y, ncdim), kv(k, ncdim), ks(xkstor, ncdim), zn(s1, ncdim),
      kc(s4, ncdim);
  FLine line;
  if (iprint >= 1)
    funit_write(iout, line.A("ENTERING FLASHP T=").E(14, 6, t).A(" P=").E(14, 6, p).A(" GTOL=")
                          .E(12, 4, gtol).I(4, ifixlw).I(4, itpfix).I(4, ieos).I(4, kxflag)
                          .I(4, kxopt).I(4, initfl).str());
  const INTEGER calls0 = g_calls.calls(kStatKcalc);
  fvapor = fwater = gflsh = 0.0;
  gabs = 0.0;
  for (INTEGER i = 1; i <= ncdim; ++i) zn(i) = zz(i);
  VNORM(ncdim, s1);

  // Warm start from the stream's stored two-phase result.
  bool ideal = true;
  if (g_fls.status == kFlsSeed && kxopt == 1 && g_fls.result_ptr > 0) {
    FLOLDK(fliqhc, fwater, ftotlq, fvapor, nc, kv.p);
    REAL kmax = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) kmax = std::max(kmax, kv(i));
    const bool near_one = kmax > kNearOneLo && kmax < kNearOneHi;
    ideal = !(fvapor >= kPresent && fvapor <= kWhole) || near_one;
  }

  INTEGER kphase = kKpBoth, iphazf = 0, ier = 0;
  auto kvalues = [&](INTEGER request) {
    ier = 0;
    KCALC(nc, ncdim, y, x, k, t, p, zv, zl, kphase, ideriv, request, iphazf, arg45, ier);
  };
  bool restarted = false;
  for (;;) {
    // Pass set-up.
    int passes = 0;
    REAL hist[kHist] = {0.5, 0.5, 0.5, 0.5};
    for (INTEGER i = 1; i <= ncdim; ++i) ks(i) = 0.0;
    if (ideal) kvalues(kReqIdeal);
    bool at_bound = false;
    for (;;) {
      for (INTEGER i = 1; i <= ncdim; ++i) kc(i) = std::max(kv(i), kKFloor);
      REAL v = 0.0;
      INTEGER it = 0, ierr = 0;
      FLASHJ(ncdim, s1, s4, kNewtonTol, s2, s3, v, it, ierr);
      for (INTEGER i = 1; i <= ncdim; ++i) {
        xv(i) = s2[i - 1];
        yv(i) = s3[i - 1];
      }
      VNORM(ncdim, x);
      VNORM(ncdim, y);
      fvapor = v;
      fliqhc = ftotlq = 1.0 - v;
      if (ierr == fjr::kNoConv || ier > 0) {
        iffail = 1;
        goto finish;
      }
      if (ierr == fjr::kAllOne && passes > 0) {
        REAL tct = 0, pct = 0;
        fvapor = pseudo_vapour_like(nc, s1, t, p, tct, pct) ? kVapourMark : kLiquidMark;
        if (iprint >= 1) {
          line.clear();
          funit_write(iout, line.A(" ALL KVALUES=1  IERR=1  TCT=").E(14, 6, tct).A("  PCT=")
                                .E(14, 6, pct).str());
        }
        goto finish;
      }
      REAL dk = 0.0;
      for (INTEGER i = 1; i <= ncdim; ++i)
        if (zz(i) >= kZMin) dk = std::max(dk, std::fabs(kv(i) - ks(i)) / kv(i));
      for (INTEGER i = 1; i <= ncdim; ++i) ks(i) = kv(i);
      ++passes;
      if (kxopt == 2) {
        if (dk < kDkTol) goto finish;
        bool low = v <= 0.0, high = v >= 1.0;
        for (REAL h : hist) {
          low = low && h <= 0.0;
          high = high && h >= 1.0;
        }
        if (low || high) {
          at_bound = true;
          break;
        }
        std::copy(hist + 1, hist + kHist, hist);
        hist[kHist - 1] = v;
        if (passes >= kPassLimit) {
          iffail = 1;
          goto finish;
        }
      } else {
        kxopt = 2;
      }
      kvalues(kReqRigorous);
    }
    if (!at_bound || ideal || restarted) break;
    if (iprint >= 1) funit_write(iout, " ***** STARTING OVER WITH IDEAL KVALUES *****");
    ideal = restarted = true;
  }

finish:
  if (fvapor < 0.0) {
    fvapor = 0.0;
    fliqhc = 1.0;
    for (INTEGER i = 1; i <= ncdim; ++i) {
      xv(i) = zz(i);
      yv(i) = zz(i) * kv(i);
    }
    VNORM(ncdim, y);
  } else if (fvapor > 1.0) {
    fvapor = 1.0;
    fliqhc = 0.0;
    for (INTEGER i = 1; i <= ncdim; ++i) {
      yv(i) = zz(i);
      xv(i) = zz(i) / std::max(kv(i), kKTiny);
    }
    VNORM(ncdim, x);
  }
  ftotlq = fliqhc;
  if (iprint >= 3) {
    for (INTEGER i = 1; i <= ncdim; ++i) {
      line.clear();
      funit_write(iout, line.I(5, i).E(14, 6, zz(i)).E(14, 6, yv(i)).E(14, 6, xv(i))
                            .E(14, 6, kv(i)).str());
    }
  }
  if (iprint >= 1) {
    line.clear();
    funit_write(iout, line.A(" LEAVING FLASHP - IFFAIL=").I(3, iffail).A("  FLIQHC=")
                          .E(14, 6, fliqhc).A("  FVAPOR=").E(14, 6, fvapor).str());
  }
  if (g_gdp.w(kGdpFlTiming) > kTimingTrace) {
    line.clear();
    funit_write(iout, line.A("LEAVE FLASHP- KCALCS").I(6, g_calls.calls(kStatKcalc) - calls0)
                          .E(14, 6, t).E(14, 6, p).E(14, 6, fliqhc).str());
  }
}

}  // namespace tvx
