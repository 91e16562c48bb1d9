// The Gibbs-energy flash FLASGB of a water-free feed: K-value estimates or
// the stored result's, the judge's test of the feed and its split (FLASH2,
// flash3/stjudg.hpp: the split is the answer and passes the whole test) and
// the single phase of a stable feed (FLASVL).
#include "flash3/flasgb.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "datamgr/gblock.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flashp.hpp"
#include "flash3/flcald.hpp"
#include "flash3/flword.hpp"
#include "flash3/solmin.hpp"
#include "flash3/stabl.hpp"
#include "flash3/stjudg.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/cpu.hpp"
#include "runtime/spline.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

constexpr int kN = gbe::kMaxComp;
constexpr REAL kFeedFloor = 1e-12;
constexpr REAL kKFloor = 1e-12;
constexpr REAL kKTiny = 1e-10;
constexpr REAL kNearOneLo = 0.99, kNearOneHi = 1.01;  // a stored K set this close to 1 is recomputed
constexpr INTEGER kKpBoth = 12;
constexpr INTEGER kReqEstimate = 0;
constexpr int kTimingTrace = 2;

void fatal_lines(INTEGER iout, INTEGER iout2, INTEGER n) {
  FLine a, b;
  a.A(" *** FATAL ERROR -").I(6, n).A(" COMPONENTS TO BE FLASHED ***");
  b.A(" ***          ONLY").I(6, kN).A(" COMPONENTS ALLOWED WITH GIBBS FLASH ***");
  for (INTEGER u : {iout, iout2}) {
    funit_write(u, a.str());
    funit_write(u, b.str());
    if (iout2 == iout) break;
  }
}

}  // namespace

void FLASVL(INTEGER iout, INTEGER nc, INTEGER ncdim, INTEGER iprint, const REAL* z, REAL* x,
            REAL* y, const REAL* k, REAL t, REAL p, REAL& ftotlq, REAL& fliqhc, REAL& fvapor) {
  REAL tct = 0.0, pct = 0.0;
  bool vapour = pseudo_vapour_like(nc, z, t, p, tct, pct);
  if (iprint >= 1) {
    FLine line;
    funit_write(iout, line.A(" FLASVL - TCT=").E(14, 6, tct).A(" PCT=").E(14, 6, pct).str());
  }
  // Without critical constants: the phase of the feed's lower Gibbs sum.
  if (!(tct > 0.0) || !(pct > 0.0)) vapour = g_gbfl.feed_root == gbm::kVapour;
  for (INTEGER i = 0; i < ncdim; ++i) {
    if (vapour) {
      y[i] = z[i];
      x[i] = z[i] / std::max(k[i], kKTiny);
    } else {
      x[i] = z[i];
      y[i] = z[i] * k[i];
    }
  }
  VNORM(ncdim, vapour ? x : y);
  fvapor = vapour ? 1.0 : 0.0;
  fliqhc = ftotlq = 1.0 - fvapor;
  if (iprint >= 1) {
    FLine line;
    funit_write(iout, line.A(" FLASVL - FVAPOR=").E(14, 6, fvapor).str());
  }
}

void FLASGB(INTEGER iout, INTEGER iout2, INTEGER nc, INTEGER ncdim, INTEGER initfl,
            INTEGER iprint, INTEGER ieos, INTEGER kxflag, INTEGER itpfix, INTEGER& iffail,
            INTEGER ideriv, INTEGER ifixlw, INTEGER kxopt, REAL trate, const REAL* z, REAL* x,
            REAL* y, REAL* k, REAL t, REAL p, REAL& gflsh, REAL gtol, REAL& ftotlq,
            REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL& gabs, REAL& zv, REAL& zl,
            REAL& arg45, REAL* xkstor) {
  const INTEGER n = ncdim;
  if (iprint >= 1) {
    FLine line;
    funit_write(iout, line.A(" ENTERING FLASGB T=").E(14, 6, t).A(" P=").E(14, 6, p)
                          .A(" GTOL=").E(12, 4, gtol).I(4, ifixlw).I(4, itpfix).I(4, ieos)
                          .I(4, kxflag).I(4, kxopt).I(4, initfl).str());
  }
  const INTEGER calls0 = g_calls.calls(kStatKcalc);
  iffail = 1;
  fvapor = fwater = gflsh = gabs = 0.0;
  fliqhc = ftotlq = 1.0;
  // A flash this routine cannot make answers failure with finite outputs:
  // the feed as both phases and K = 1.
  auto refuse = [&]() {
    for (INTEGER i = 0; i < n; ++i) {
      x[i] = y[i] = std::isfinite(z[i]) ? z[i] : 0.0;
      k[i] = 1.0;
    }
  };
  if (n > kN) {
    fatal_lines(iout, iout2, n);
    refuse();
    return;
  }
  std::array<REAL, kN> zw{}, kw{};
  bool any = false, finite_feed = true;
  for (INTEGER i = 0; i < n; ++i) {
    const REAL v = z[i];
    finite_feed = finite_feed && std::isfinite(v);
    zw[static_cast<std::size_t>(i)] = v > 0.0 ? std::max(v, kFeedFloor) : 0.0;
    any = any || v > 0.0;
  }
  if (!any || !finite_feed || n < 1 || !(std::isfinite(t) && t > 0.0) ||
      !(std::isfinite(p) && p > 0.0) || !stabl_methods_usable()) {
    refuse();
    return;
  }
  g_gbfl = GibbsFlashWords{};
  for (INTEGER i = 0; i < n; ++i) xkstor[i] = 0.0;

  // Warm start from the stored result, unless its K-values are all near 1.
  bool fresh = true;
  if (g_fls.status == kFlsSeed && kxopt == 1 && g_fls.result_ptr > 0) {
    FLOLDK(fliqhc, fwater, ftotlq, fvapor, nc, k);
    REAL kmax = 0.0;
    for (INTEGER i = 0; i < nc; ++i) kmax = std::max(kmax, k[i]);
    fresh = kmax >= kNearOneLo && kmax <= kNearOneHi;
    fwater = 0.0;
  }
  if (fresh) {
    INTEGER iphazf = 0, ier = 0;
    KCALC(nc, ncdim, y, x, k, t, p, zv, zl, kKpBoth, ideriv, kReqEstimate, iphazf, arg45, ier);
    if (ier > 0) {
      refuse();
      return;
    }
  }
  for (INTEGER i = 0; i < n; ++i) {
    if (!std::isfinite(k[i])) {
      refuse();
      return;
    }
    kw[static_cast<std::size_t>(i)] = std::max(k[i], kKFloor);
  }

  const INTEGER iprt = iprint >= 2 ? iout : 0;
  INTEGER isb = 0, icode = 0;
  REAL vf = fvapor;
  FLSGB1(n);
  FLASH2(n, t, p, zw.data(), x, y, vf, kw.data(), isb, iprt, icode, true);
  if (iprint >= 1) {
    FLine line;
    funit_write(iout, line.A(" FLASGB - ICODE =").I(3, icode).A(" ISB=").I(3, isb).str());
  }
  FLSGB1(n);
  // An evaluation that did not run fails the flash like a minimisation
  // that did not converge: K-values 1.
  if (g_gbfl.eval_failed != 0) {
    icode = 1;
    std::fill_n(kw.data(), n, 1.0);
  }
  for (INTEGER i = 0; i < n; ++i) k[i] = kw[static_cast<std::size_t>(i)];
  if (isb != 0) {
    fvapor = vf;
    fliqhc = ftotlq = 1.0 - vf;
  } else {
    FLASVL(iout, nc, n, iprint, zw.data(), x, y, k, t, p, ftotlq, fliqhc, fvapor);
  }
  // Real roots throughout: no pseudo-root to repeat.
  g_thm.iseudl = g_thm.iseudv = 1;
  if (iprint > 2) {
    FLine line;
    funit_write(iout, "  COMP        FEED           Y           X           K");
    for (INTEGER i = 0; i < n; ++i) {
      if (!(z[i] > 0.0)) continue;
      line.clear();
      funit_write(iout, line.I(6, i + 1).E(12, 4, z[i]).E(12, 4, y[i]).E(12, 4, x[i])
                            .E(12, 4, k[i]).str());
    }
    line.clear();
    funit_write(iout, line.A(" TRATE=").E(12, 4, trate).A(" FVAPOR=").E(12, 4, fvapor)
                          .A(" FTOTLQ=").E(12, 4, ftotlq).str());
  }
  iffail = icode != 0 ? 1 : 0;
  if (iprint >= 1) {
    FLine line;
    funit_write(iout, line.A(" LEAVING FLASGB - IFFAIL=").I(3, iffail).A("  FLIQHC=")
                          .E(14, 6, fliqhc).A("  FVAPOR=").E(14, 6, fvapor).str());
  }
  if (g_gdp.w(kGdpFlTiming) > kTimingTrace) {
    FLine line;
    funit_write(iout, line.A("LEAVE FLASGB- KCALCS").I(6, g_calls.calls(kStatKcalc) - calls0)
                          .E(14, 6, t).E(14, 6, p).A(" HC/F").E(14, 6, fliqhc).str());
  }
}

}  // namespace tvx
