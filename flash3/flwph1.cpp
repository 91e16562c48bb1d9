// The free-water phase test FLWPH1 (the free-water flash to K-value
// convergence, whose fractions count the feed's phases) and its inner search
// FLWPH2 for the hydrocarbon-liquid fraction at fixed K-values.
#include "flash3/flwph1.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "flash/flcrit.hpp"
#include "flash/flsngl.hpp"
#include "flash/flsosc.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flas3w.hpp"
#include "flash3/flashw.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/errreg.hpp"
#include "runtime/spline.hpp"
#include "runtime/tolx1.hpp"
#include "runtime/xextrp.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

constexpr int kTolResid = 3;       // residual tolerance word (used divided by 10)
constexpr int kTolFlash = 5;       // flash tolerance (FLOOR)
constexpr int kTolPresent = 8;     // 5e-7: a fraction this small is absent
constexpr int kTolWhole = 9;       // 0.9999995: a fraction this large is the whole feed
constexpr int kTolNearPure = 10;   // 0.999999
constexpr int kTolNoCrit = 11;     // 0.999995
constexpr int kTolKLow = 12, kTolKHigh = 13;
constexpr INTEGER kOuterMax = 60;  // beyond 60 outer iterations the test fails
constexpr int kHist = 5;
constexpr int kStuckFrom = 6;
constexpr INTEGER kNtMax = 7, kNtMin = 2;
constexpr int kNtFrom = 5;
constexpr REAL kIdSum = 0.01;
constexpr REAL kBig = 1e30;
constexpr REAL kCritLo = -0.15, kCritHi = 1.15;
constexpr REAL kStepGuard = 1e-5;
constexpr INTEGER kKpBoth = 12;
constexpr INTEGER kGdpDeep = 140;

void note(INTEGER iprint, INTEGER level, INTEGER iout, Str text, bool newk = false) {
  if (iprint < level) return;
  if (!newk) {
    funit_write(iout, text);
    return;
  }
  FLine l;
  funit_write(iout, l.A(text).A(" - GET NEW KVALUES").str());
}

// Single vapour (y = z, x from K) or single liquid (x = z, y from K).
void rebuild_single(bool vapour, INTEGER n, const REAL* z, REAL* y, REAL* x, const REAL* k) {
  for (INTEGER i = 0; i < n; ++i) {
    if (vapour) {
      y[i] = z[i];
      x[i] = k[i] <= 0.0 ? (z[i] > 0.0 ? kBig : 0.0) : z[i] / k[i];
    } else {
      x[i] = z[i];
      y[i] = k[i] * z[i];
    }
  }
  VNORM(n, vapour ? x : y);
}

// Largest relative K change over the components with zc above zmin.
REAL k_change(INTEGER n, const REAL* zc, const REAL* k, const REAL* kold, REAL zmin) {
  REAL d = 0.0;
  for (INTEGER i = 0; i < n; ++i)
    if (zc[i] > zmin && k[i] > 0.0) d = std::max(d, std::fabs(k[i] - kold[i]) / k[i]);
  return d;
}

// One evaluation of the search: the split at FLIQHC (FLASHW mode 0), its
// traces, fractions below the search's floor dropped and the rest
// normalised.
void evaluate_split(FwSearch& s, INTEGER ncdim, REAL* z, REAL* y, REAL* xliq, const REAL* k,
                    INTEGER iprint, INTEGER iout, REAL& ftotlq, REAL& fliqhc, REAL& fwater,
                    REAL& fvapor, REAL zw) {
  fwater = ftotlq = fvapor = 0.0;
  ++s.nfw;
  FLASHW(0, ncdim, fws::kKeepWater, zw, ftotlq, fliqhc, fwater, fvapor, s.gflsh, z, xliq, y, k);
  ++s.nflasw;
  if (s.trace >= 2) {
    FLine l;
    funit_write(iout, l.A(" NFLASW").I(6, s.nflasw).I(3, s.kritic).I(3, s.kxnew)
                          .E(14, 6, fliqhc).E(14, 6, fvapor).E(14, 6, s.gflsh).str());
  }
  if (iprint >= 2) {
    FLine l;
    funit_write(iout, l.I(5, s.nfw).A(" FL=").E(14, 6, fliqhc).A(" FW=").E(14, 6, fwater)
                          .A(" FV=").E(14, 6, fvapor).A(" GF=").E(14, 6, s.gflsh).str());
  }
  if (fvapor < s.floor) fvapor = 0.0;
  if (fliqhc < s.floor) fliqhc = 0.0;
  if (fwater < s.floor) fwater = 0.0;
  const REAL sum = fvapor + fliqhc + fwater;
  if (sum > 0.0) {
    fvapor /= sum;
    fliqhc /= sum;
    fwater /= sum;
  }
}

// The search's points in the slots order names (the best, its partner, a
// third or -1), the first npts of them kept; the best pair is slots 1, 2.
void best_first(FwSearch& s, std::array<int, 3> order, int npts) {
  const FwSearch old = s;
  for (int j = 0; j < npts; ++j) {
    const std::size_t u = static_cast<std::size_t>(j), o = static_cast<std::size_t>(order[static_cast<std::size_t>(j)]);
    s.fl[u] = old.fl[o];
    s.g[u] = old.g[o];
    s.ga[u] = old.ga[o];
    s.sgn[u] = old.sgn[o];
  }
  s.best1 = 1;
  s.best2 = 2;
}

// The search's next FLIQHC: the interpolation through its npts points
// inside a bracket, else the secant of its best two, kept off 0 and FLMAX.
REAL next_estimate(const FwSearch& s, bool bracket, int npts) {
  REAL nw;
  if (bracket) {
    REAL px[3], pg[3];
    for (int j = 0; j < npts; ++j) {
      px[j] = s.fl[static_cast<std::size_t>(j)];
      pg[j] = s.g[static_cast<std::size_t>(j)];
    }
    if (npts == 2) {  // the two points as a set that repeats one
      px[2] = px[1];
      pg[2] = pg[1];
    }
    // Order by FLIQHC.
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j)
        if (px[j] < px[i]) {
          std::swap(px[i], px[j]);
          std::swap(pg[i], pg[j]);
        }
    XINTRP(px[0], px[1], px[2], pg[0], pg[1], pg[2]);
    nw = px[1];
  } else {
    const REAL dfl = s.fl[0] - s.fl[1];
    if (dfl == 0.0) {
      nw = 0.0;
    } else {
      const REAL slope = (s.g[0] - s.g[1]) / dfl;
      nw = slope == 0.0 ? 1.0 : s.fl[0] - s.g[0] / slope;
    }
    const REAL guard = static_cast<REAL>(s.nfw) * kStepGuard;
    if (nw <= 0.0) nw = guard;
    if (nw >= s.flmax) nw = (1.0 - guard) * s.flmax;
  }
  return nw;
}

// The once-only re-estimate of the absent phase of a supercritical state:
// from the liquid (liquid_present) the vapour of its subcritical
// components, else the liquid of the vapour's supercritical ones (K-values
// clamped to the tolerance block's window); kxnew 3 or 2.
void reestimate_absent(FwSearch& s, INTEGER nc, const REAL* tc, REAL t, const REAL* k, REAL* y,
                       REAL* xliq, bool liquid_present, INTEGER iw) {
  const REAL klo = g_tol.w(kTolKLow), khi = g_tol.w(kTolKHigh);
  REAL sum = 0.0;
  if (liquid_present) {
    s.kxnew = 3;
    for (INTEGER i = 1; i <= nc; ++i)
      if (i != iw && tc[i - 1] < t) sum += std::clamp(k[i - 1], klo, khi) * xliq[i - 1];
    if (sum > kIdSum)
      for (INTEGER i = 1; i <= nc; ++i)
        y[i - 1] = i != iw && tc[i - 1] < t
                       ? std::clamp(k[i - 1], klo, khi) * xliq[i - 1] / sum : 0.0;
  } else {
    s.kxnew = 2;
    for (INTEGER i = 1; i <= nc; ++i)
      if (i != iw && tc[i - 1] > t) sum += y[i - 1] / std::clamp(k[i - 1], klo, khi);
    if (sum > kIdSum)
      for (INTEGER i = 1; i <= nc; ++i)
        xliq[i - 1] = i != iw && tc[i - 1] > t
                          ? y[i - 1] / std::clamp(k[i - 1], klo, khi) / sum : 0.0;
  }
}

// The three-phase set the driver reads: the phases, pure free water, the
// K-values and the water's ratio to the vapour.
void driver_set(INTEGER ncdim, INTEGER iw, const REAL* y, const REAL* xliq, const REAL* k,
                REAL* y3, REAL* x3, REAL* w3, REAL* kxy, REAL* kzy, REAL& deckzy) {
  for (INTEGER i = 0; i < ncdim; ++i) {
    x3[i] = xliq[i];
    y3[i] = y[i];
    w3[i] = i + 1 == iw ? 1.0 : 0.0;
    kxy[i] = k[i];
    kzy[i] = i + 1 == iw ? g_ths.ywd : 0.0;
  }
  deckzy = g_ths.ywd <= 0.0 ? kBig : 1.0 / g_ths.ywd - 1.0;
}

}  // namespace

INTEGER FLWPH2(FwSearch& s, INTEGER ncdim, REAL* z, REAL* y, REAL* xliq, const REAL* k,
               INTEGER iprint, INTEGER iout, REAL t, REAL p, REAL& ftotlq, REAL& fliqhc,
               REAL& fwater, REAL& fvapor, REAL zw) {
  const REAL tol = g_tol.w(kTolPresent);
  if (iprint >= 2) {
    FLine l;
    funit_write(iout, l.A(" ENTERED FLWPH2 - KRITIC=").I(3, s.kritic).A(" KXNEW=").I(3, s.kxnew)
                          .str());
  }
  auto done = [&](INTEGER code) {
    if (iprint >= 2) funit_write(iout, " LEAVING FLWPH2");
    return code;
  };
  auto slot = [](int j) { return static_cast<std::size_t>(j - 1); };
  for (;;) {
    // Evaluate the split at FLIQHC.
    evaluate_split(s, ncdim, z, y, xliq, k, iprint, iout, ftotlq, fliqhc, fwater, fvapor, zw);
    if (s.newk) return done(fph::kSearchDone);
    const int m = static_cast<int>(std::min<INTEGER>(s.nfw, fph::kSlots));
    const REAL g = s.gflsh;
    s.ga[slot(m)] = std::fabs(g);
    // K-value failures and supercritical states.
    if (s.iphazf == 1) {
      if (std::fabs(s.flmax - fliqhc) > tol) {
        note(iprint, 2, iout, "VAPOR KCALC FAILED, SET FLIQHC=FLMAX", true);
        fliqhc = s.flmax;
        s.newk = true;
        continue;
      }
    } else if (s.iphazf == 2) {
      if (fliqhc > tol) {
        note(iprint, 2, iout, "LIQUID KCALC FAILED, SET FLIQHC=0.0", true);
        fliqhc = 0.0;
        s.newk = true;
        continue;
      }
    } else if (s.kritic == 0 && s.ieos != 2 && zw <= g_tol.w(kTolNoCrit)) {
      REAL rp = 0, ps = 0, unused = fvapor;
      FLCRIT(1, iprint - 1, iout, ncdim, ncdim, z, t, p, kCritLo, kCritHi, unused, rp, ps);
      note(iprint, 2, iout, "FLIQHC IS BASED ON TCMIX, PCMIX, PR AND PRS");
      const INTEGER code = s.kxnew == 1 ? fph::kSearchCrit : fph::kSearchDone;
      if (rp != kUndefReal && rp <= ps) {  // vapour-like
        if (fliqhc <= tol) return done(code);
        fliqhc = 0.0;
      } else {
        if (std::fabs(s.flmax - fliqhc) <= tol) return done(code);
        fliqhc = s.flmax;
      }
      s.newk = true;
      continue;
    }
    // Residual tests.
    if (std::fabs(g) <= s.gtol) {
      note(iprint, 2, iout, "\"GFLSH\" HAS CONVERGED");
      return done(fph::kSearchDone);
    }
    if (g > 0.0 && fliqhc <= tol) {
      note(iprint, 2, iout, "POSITIVE \"GFLSH\", NO HC LIQUID");
      return done(fph::kSearchDone);
    }
    if (g < 0.0 && fvapor <= tol) {
      note(iprint, 2, iout, "NEGATIVE \"GFLSH\", NO VAPOR");
      return done(fph::kSearchDone);
    }
    s.fl[slot(m)] = fliqhc;
    s.g[slot(m)] = g;
    s.sgn[slot(m)] = g < 0.0 ? -1 : 1;
    if (s.nfw == 1) {
      fliqhc = g < 0.0 ? s.flmax : 0.0;
      continue;
    }
    bool bracket = false;
    int npts = 2;
    if (s.nfw == 2) {
      if (s.iter == 1 && s.sgn[0] == s.sgn[1]) {
        note(iprint, 2, iout, "GF(1) AND GF(2) HAVE THE SAME SIGN");
        return done(fph::kSearchDone);
      }
      if (s.fl[0] == s.fl[1]) {
        note(iprint, 2, iout, "FL(1) AND FL(2) ARE THE SAME", true);
        return done(fph::kSearchDone);
      }
      // The better point first; the pair is remembered by slot.
      if (s.ga[1] < s.ga[0]) {
        std::swap(s.fl[0], s.fl[1]);
        std::swap(s.g[0], s.g[1]);
        std::swap(s.ga[0], s.ga[1]);
        std::swap(s.sgn[0], s.sgn[1]);
      }
      s.best1 = 1;
      s.best2 = 2;
      bracket = s.sgn[0] != s.sgn[1];
    } else if (s.nfw < fph::kEvalLimit) {
      int b = 0;
      for (int j = 1; j < m; ++j)
        if (s.ga[static_cast<std::size_t>(j)] < s.ga[static_cast<std::size_t>(b)]) b = j;
      auto pick = [&](bool opposite, int skip1, int skip2) {
        int best = -1;
        for (int j = 0; j < m; ++j) {
          const std::size_t u = static_cast<std::size_t>(j);
          if (j == skip1 || j == skip2) continue;
          if (opposite != (s.sgn[u] != s.sgn[static_cast<std::size_t>(b)])) continue;
          if (best < 0 || s.ga[u] < s.ga[static_cast<std::size_t>(best)]) best = j;
        }
        return best;
      };
      int pt = pick(true, b, -1);
      bracket = pt >= 0;
      if (!bracket) pt = pick(false, b, -1);
      if (bracket) {
        // An inner point of the bracket replaces the end of its own sign.
        for (int j = 0; j < m; ++j) {
          if (j == b || j == pt) continue;
          const std::size_t u = static_cast<std::size_t>(j);
          const REAL lo = std::min(s.fl[static_cast<std::size_t>(b)], s.fl[static_cast<std::size_t>(pt)]);
          const REAL hi = std::max(s.fl[static_cast<std::size_t>(b)], s.fl[static_cast<std::size_t>(pt)]);
          if (s.fl[u] > lo && s.fl[u] < hi) (s.sgn[u] == s.sgn[static_cast<std::size_t>(b)] ? b : pt) = j;
        }
      }
      if (pt < 0) {
        if (iprint >= 2) {
          FLine l;
          funit_write(iout, l.A("DID NOT FIND A \"SECOND \"").A(" AND \"BEST\" POINT - GET NEW KVALUES AT THE \"BEST\" POINT").str());
        }
        fliqhc = s.fl[static_cast<std::size_t>(b)];
        s.newk = true;
        continue;
      }
      if ((b + 1 == s.best1 && pt + 1 == s.best2) || (b + 1 == s.best2 && pt + 1 == s.best1)) {
        if (iprint >= 2) {
          FLine l;
          funit_write(iout, l.A("SAME \"BEST\" POINTS - ")
                                .A("NO IMPROVEMENT WITH CURRENT FLIQHC - GET NEW KVALUES").str());
        }
        fliqhc = s.fl[static_cast<std::size_t>(b)];
        s.newk = true;
        continue;
      }
      int third = -1;
      for (int j = 0; j < m; ++j) {
        if (j == b || j == pt) continue;
        if (third < 0 || s.ga[static_cast<std::size_t>(j)] < s.ga[static_cast<std::size_t>(third)])
          third = j;
      }
      npts = third >= 0 ? 3 : 2;
      best_first(s, {b, pt, third}, npts);
    } else {
      // The evaluation limit: one restart, then the best point.
      note(iprint, 1, iout, "MAXIMUM ITERATIONS ON \"FLIQHC\"");
      if (!s.restarted) {
        note(iprint, 1, iout, "START AGAIN WITH SAME KVALUES AND FLIQHC=0.5001");
        s.restarted = true;
        fliqhc = fph::kRestart;
        s.nfw = 0;
        continue;
      }
      std::size_t b = 0;
      for (std::size_t j = 1; j < fph::kSlots; ++j)
        if (s.ga[j] < s.ga[b]) b = j;
      if (b != fph::kSlots - 1) {
        note(iprint, 1, iout, "USE \"BEST FLIQHC\"");
        fliqhc = s.fl[b];
        s.newk = true;
        continue;
      }
      note(iprint, 1, iout, "LAST POINT IS THE \"BEST\"", true);
      return done(fph::kSearchDone);
    }
    // Next estimate: interpolation inside a bracket, else the secant.
    const REAL nw = next_estimate(s, bracket, npts);
    const REAL change = fliqhc == 0.0 ? nw - fliqhc : (nw - fliqhc) / fliqhc;
    if (std::fabs(change) > tol) {
      fliqhc = nw;
      continue;
    }
    note(iprint, 2, iout, "STEP SIZE IS TOO SMALL", true);
    return done(fph::kSearchDone);
  }
}

void FLWPH1(INTEGER ncdim, INTEGER nc, REAL* z, const REAL* zc, REAL* y3, REAL* x3, REAL* w3,
            const INTEGER* flags, REAL* y, REAL* xliq, REAL* k, REAL* kold, REAL* kxy, REAL* kzy,
            REAL& thetay, REAL& thetax, REAL& thetaz, REAL t, REAL p, INTEGER option,
            REAL& deckzy, REAL& zv, REAL& zl, const REAL* tc, REAL& work, INTEGER ieos,
            INTEGER& ierr, INTEGER iprint, INTEGER iout, INTEGER thresh, REAL& ftotlq,
            REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL zmin, REAL ktol, INTEGER nprt) {
  const INTEGER iw = g_head.water;
  const REAL pr = g_tol.w(kTolPresent), whole = g_tol.w(kTolWhole);
  const REAL tolk2 = 2.0 * ktol;
  FwSearch s;
  s.ieos = ieos;
  s.gtol = g_tol.w(kTolResid) / 10.0;
  s.floor = std::max(g_tol.w(kTolFlash) / 0.001 * 1e-8, 1e-12);
  s.trace = g_gdp.w(kGdpDeep) >= 1 ? iprint : 0;
  ierr = fph::kSolved;
  INTEGER code = fph::kSearchDone;
  std::array<REAL, kHist> hist;
  hist.fill(whole);
  hist[0] = fliqhc;
  int nhist = 1;
  s.restarted = fliqhc == fph::kRestart;
  const REAL zw = iw >= 1 && iw <= ncdim ? z[iw - 1] : 0.0;
  REAL dkmax = 0.0, dz = 0.0;
  if (iprint >= 1) {
    funit_write(iout, " ENTERED FLWPH1 -- CHECK FOR ONE PHASE OR TWO PHASES OR THREE PHASES");
    FLine l;
    funit_write(iout, l.A(" KVALUE TOLERANCE=").E(12, 4, tolk2).A(" \"GFLSH\" TOL=")
                          .E(12, 4, s.gtol).str());
  }
  auto leave = [&] {
    if (iprint >= 2) {
      FLine l;
      funit_write(iout, l.A(" YWD, XWD =").E(14, 6, g_ths.ywd).E(14, 6, g_ths.xwd).str());
    }
    if (iprint >= 1) {
      FLine l;
      funit_write(iout, l.A(" LEAVING FLWPH1 - IERR=").I(4, ierr).I(5, s.iter).E(12, 4, dkmax)
                            .str());
    }
  };
  // Both failures count in the flash message counter; past its limit they
  // are only written.
  auto fail = [&](Str text, INTEGER past) {
    INTEGER& ctr = g_flw.ctr(flw::kCtrFlashNotes);
    ++ctr;
    if (ctr <= fph::kWarnLimit) {
      ierr = fph::kWarned;
      if (iprint >= thresh) {
        fw_warning(text, iprint, thresh, iout);
      } else if (iprint >= 1) {
        FLine l;
        funit_write(iout, l.A(" ** WARNING ** ").A(text).str());
      }
    } else {
      ierr = past;
      if (iprint >= 1) {
        FLine l;
        funit_write(iout, l.A(" ** WARNING ** ").A(text).str());
      }
    }
    leave();
  };
  auto kvalues = [&]() {
    INTEGER ier = 0;
    s.iphazf = 0;
    g_flash_kvalues(nc, ncdim, y, xliq, k, t, p, zv, zl, kKpBoth, option, 1, s.iphazf, work, ier);
    return ier <= 0 && all_finite(nc, k);
  };
  for (;;) {
    if (s.iter > kOuterMax)
      return fail("FLWPH1 - MAXIMUM NUMBER OF OUTER LOOP ITERATIONS", fph::kLimit);
    ++s.iter;
    if (iprint >= 2 && s.nfw == 0) {
      FLine l;
      funit_write(iout, l.A(" ITER=").I(4, s.iter).str());
    }
    if (s.iter >= 2) {
      s.restarted = false;
      if (s.nfw != 0) {
        if (code == fph::kSearchDone) {
          if (fvapor >= whole && fliqhc < whole)
            rebuild_single(true, ncdim, z, y, xliq, k);
          else if (fliqhc >= whole)
            rebuild_single(false, ncdim, z, y, xliq, k);
        }
        // The once-only re-estimate of the absent phase in a supercritical state.
        if (s.kxnew == 1 && ((ieos == 2 && s.iphazf != 0) || (ieos == 1 && s.kritic == 0)))
          reestimate_absent(s, nc, tc, t, k, y, xliq, fliqhc >= pr, iw);
      }
    }
    std::copy(k, k + ncdim, kold);
    if (!kvalues()) return fail("FLWPH1 - KVALUE CALCS FAILED", fph::kKFailed);
    dkmax = k_change(nc, zc, k, kold, zmin);
    if (iprint >= 1) {
      FLine l;
      funit_write(iout, l.A(" ITER=").I(4, s.iter).A(" NFW=").I(4, s.nfw).A("  FL=")
                            .E(14, 6, fliqhc).A(" GF=").E(14, 6, s.gflsh).A(" DKMAX=")
                            .E(12, 4, dkmax).str());
    }
    if (dkmax <= tolk2) break;
    // History of FLIQHC (newest last once full).
    if (nhist < kHist) {
      hist[static_cast<std::size_t>(nhist++)] = fliqhc;
    } else {
      std::copy(hist.begin() + 1, hist.end(), hist.begin());
      hist.back() = fliqhc;
    }
    if (s.iter >= kStuckFrom && s.nfw <= 2) {
      if (s.gflsh < 0.0 && fvapor <= pr) {
        note(iprint, 1, iout, "\"FLIQHC\" IS STUCK, NO VAPOR, DECLARE SOLVED");
        break;
      }
      if (s.gflsh > 0.0 && fliqhc <= pr) {
        note(iprint, 1, iout, "\"FLIQHC\" IS STUCK, NO HC LIQUID, DECLARE SOLVED");
        break;
      }
      if (s.kritic == 0 && ieos == 1) {
        note(iprint, 1, iout, "SUPERCRITICAL CONDITIONS, DECLARE SOLVED");
        break;
      }
    }
    s.nfw = 0;
    s.newk = false;
    s.flmax = g_ths.xwd <= zw && zw < g_tol.w(kTolNearPure) ? (1.0 - zw) / (1.0 - g_ths.xwd)
                                                            : 1.0;
    if (iprint >= 2) {
      FLine l;
      funit_write(iout, l.A(" XWD =").E(14, 6, g_ths.xwd).A(" FLMAX =").E(14, 6, s.flmax).str());
    }
    if (s.iter >= 2 && zw < g_tol.w(kTolNearPure) && ieos > 0) {
      DZCHEK(flags, k, zv, zl, fvapor, fliqhc, s.kritic, s.iphazf, dz, ncdim);
      if (s.kritic == 0) note(iprint, 1, iout, "KRITIC=0  -  SUPERCRITICAL CONDITIONS");
    }
    code = FLWPH2(s, ncdim, z, y, xliq, k, iprint, iout, t, p, ftotlq, fliqhc, fwater, fvapor, zw);
  }
  // Converged or declared solved.
  if (iprint >= 1) {
    FLine l;
    funit_write(iout, l.A(" FL=").E(14, 6, fliqhc).A(" FW=").E(14, 6, fwater).A(" FV=")
                          .E(14, 6, fvapor).A(" GF=").E(14, 6, s.gflsh).str());
  }
  thetay = fvapor;
  thetax = fliqhc;
  thetaz = fwater;
  const bool all_three = fvapor > 0.0 && fliqhc > 0.0 && fwater > 0.0;
  if (!all_three && (fvapor >= whole || fliqhc >= whole)) {
    // Tighten the K-values of the single phase.
    const bool vapour = fvapor >= whole;
    if (iprint >= 1)
      funit_write(iout, vapour ? "IPHTYP=1 - SINGLE PHASE VAPOR - ITERATE TO TIGHTEN KVALUES"
                               : "IPHTYP=5 - SINGLE PHASE HC LIQUID - ITERATE TO TIGHTEN KVALUES");
    INTEGER nt = kNtMax;
    if (s.iter >= kNtFrom) {
      for (int j = nhist - 1; j >= 0; --j) {
        const REAL h = hist[static_cast<std::size_t>(j)];
        if (!(vapour ? h <= pr : h >= whole)) break;
        --nt;
      }
      nt = std::max(nt, kNtMin);
    }
    for (INTEGER pass = 1; pass <= nt + 1; ++pass) {
      std::copy(k, k + ncdim, kold);
      rebuild_single(vapour, ncdim, z, y, xliq, k);
      if (!kvalues()) return fail("FLWPH1 - KVALUE CALCS FAILED", fph::kKFailed);
      dkmax = k_change(nc, zc, k, kold, zmin);
      if (iprint >= 1) {
        FLine l;
        funit_write(iout, l.A(" ITER1=").I(4, pass).A("   DKMAX =").E(12, 4, dkmax).str());
      }
      if (dkmax < ktol) break;
    }
  }
  // The three-phase set of the driver.
  driver_set(ncdim, iw, y, xliq, k, y3, x3, w3, kxy, kzy, deckzy);
  (void)nprt;
  leave();
}

}  // namespace tvx
