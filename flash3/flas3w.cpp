// The three-phase free-water solver FLAS3W (vapour, hydrocarbon liquid, free
// water: K-value evaluations around a two-variable Newton solve of the
// balance) and the warning line of the rigorous free-water flash's stages.
#include "flash3/flas3w.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "datamgr/entblk.hpp"
#include "flash/flsngl.hpp"
#include "flash/flsosc.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/errreg.hpp"
#include "runtime/spline.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

constexpr int kTolFlash = 5;       // flash tolerance, base of the K tolerance
constexpr REAL kTolkMin = 1e-9;
constexpr REAL kBig = 1e30;        // ratio of a zero K-value
constexpr int kOuterMax = 99;      // the 99th iteration fails: 98 run
constexpr int kNewtonMax = 50;
constexpr REAL kFracMax = 10.0;
constexpr REAL kNearLo = 0.99, kNearHi = 1.01;
constexpr REAL kStepCut = 0.9;
constexpr INTEGER kKpBoth = 12;

REAL inv(REAL v) { return v <= 0.0 ? kBig : 1.0 / v; }

}  // namespace

std::string fw3_range_text(bool v, bool l, bool w) {
  FLine t;
  t.A("FLAS3W - ");
  const int n = int(v) + int(l) + int(w);
  if (n > 1) {
    t.A(v && l && w ? "VAPOR,LIQUID,WATER" : v && l ? "VAPOR,LIQUID" : v ? "VAPOR,WATER"
                                                                         : "LIQUID,WATER")
        .A(" FRACTIONS ARE OUT OF RANGE");
  } else {
    t.A(v ? "VAPOR" : l ? "LIQUID" : "WATER").A(" FRACTION IS OUT OF RANGE");
  }
  return std::string(t.str());
}

void fw3_balance(INTEGER nc, const REAL* z, const REAL* a, const REAL* b, REAL tx, REAL tz,
                 REAL& s1, REAL& s2, REAL& j11, REAL& j12, REAL& j22) {
  s1 = s2 = j11 = j12 = j22 = 0.0;
  for (INTEGER i = 0; i < nc; ++i) {
    if (!(z[i] > 0.0)) continue;
    const REAL d = 1.0 + a[i] * tx + b[i] * tz;
    const REAL q = d == 0.0 ? 1.0 : z[i] / d, q2 = d == 0.0 ? 1.0 : z[i] / (d * d);
    s1 += a[i] * q;
    s2 += b[i] * q;
    j11 -= a[i] * a[i] * q2;
    j12 -= a[i] * b[i] * q2;
    j22 -= b[i] * b[i] * q2;
  }
}

REAL fw3_step_length(INTEGER nc, const REAL* z, const REAL* a, const REAL* b, REAL tx, REAL tz,
                     REAL d1, REAL d2) {
  REAL xl = 1.0;
  for (INTEGER i = 0; i < nc; ++i) {
    if (!(z[i] > 0.0)) continue;
    const REAL s = d2 * b[i] + d1 * a[i];
    if (s < 0.0) xl = std::min(xl, -(1.0 + a[i] * tx + b[i] * tz) / s);
  }
  return xl != 1.0 ? kStepCut * xl : xl;
}

bool all_finite(INTEGER n, const REAL* v) {
  for (INTEGER i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

void fw_warning(Str text, INTEGER iprint, INTEGER thresh, INTEGER iout) {
  if (iprint < thresh) return;
  msg_text(text);
  if (iprint >= 1) {
    FLine l;
    funit_write(iout, l.A(" ** WARNING ** ").A(text).str());
  }
  ERRREG(kFlashNoteKey);
}

namespace {

// The entry trace of FLAS3W.
void entry_trace(INTEGER iout, REAL deckzy, REAL tolk, REAL thetay, REAL thetax, REAL thetaz) {
  FLine l;
  funit_write(iout, " ENTERED FLAS3W");
  funit_write(iout, l.A(" DECKZY=").E(14, 6, deckzy).A("  KVALUE TOLERANCE=").E(12, 4, tolk)
                        .str());
  l.clear();
  funit_write(iout, l.A("  THETA Y X Z =").E(14, 6, thetay).E(14, 6, thetax).E(14, 6, thetaz)
                        .str());
}

// The trace line of one Newton step of FLAS3W.
void newton_trace(INTEGER iout, INTEGER iter, int it, REAL thetax, REAL thetaz, REAL s1, REAL s2,
                  REAL d1, REAL d2, REAL xl) {
  FLine l;
  funit_write(iout, l.A(" ###### ITER = ").I(4, iter).A(" IT = ").I(4, it)
                        .E(14, 6, thetax).E(14, 6, thetaz).E(12, 4, s1).E(12, 4, s2)
                        .E(12, 4, s1 * s1 + s2 * s2).E(12, 4, d1).E(12, 4, d2).str());
  l.clear();
  funit_write(iout, l.A(" XL     = ").E(14, 6, xl).str());
}

// Which of the three phases hold some fraction above zero.
struct PhasesHeld {
  bool vapour = false, liquid = false, water = false;
};

// The warnings of phases with no fraction above zero.
void no_phase_warnings(const PhasesHeld& held, INTEGER iprint, INTEGER thresh, INTEGER iout) {
  if (!held.vapour) fw_warning("FLAS3W - NO \"Y(I)\" IS ABOVE ZERO", iprint, thresh, iout);
  if (!held.liquid) fw_warning("FLAS3W - NO \"X(I)\" IS ABOVE ZERO", iprint, thresh, iout);
  if (!held.water) fw_warning("FLAS3W - NO \"Z(I)\" IS ABOVE ZERO", iprint, thresh, iout);
}

}  // namespace

void FLAS3W(INTEGER ncdim, INTEGER nc, const REAL* z, REAL* y3, REAL* x3, REAL* w3, REAL* yk,
            REAL* xk, REAL* k, REAL* kxy, REAL* kzy, REAL& thetay, REAL& thetax, REAL& thetaz,
            REAL t, REAL p, INTEGER option, REAL* kxyold, REAL* kzyold, REAL& deckzy, REAL& zv,
            REAL& zl, REAL& work, INTEGER init, INTEGER& ierr, INTEGER iprint, INTEGER iout,
            INTEGER thresh, REAL zmin, REAL check) {
  const Vec<const REAL> zz(z, nc);
  const Vec<REAL> y(y3, nc), x(x3, nc), w(w3, nc), kv(k, nc), a(kxy, nc), b(kzy, nc),
      ao(kxyold, nc), bo(kzyold, nc);
  const INTEGER iw = g_head.water;
  const bool has_w = iw >= 1 && iw <= nc;
  const REAL tolk = std::max(g_tol.w(kTolFlash) / 100.0, kTolkMin);
  const REAL tole = tolk / 1000.0;
  const REAL ywd = g_ths.ywd;
  if (iprint >= 1) entry_trace(iout, deckzy, tolk, thetay, thetax, thetaz);
  if (init != 0) {
    for (INTEGER i = 1; i <= nc; ++i) {
      ao(i) = inv(kv(i));
      bo(i) = 1.0;
    }
    if (has_w) bo(iw) = inv(ywd);
  }
  for (INTEGER i = 1; i <= nc; ++i)
    if (!(zz(i) > 0.0)) y(i) = x(i) = w(i) = 0.0;
  REAL dkmax = 0.0;
  INTEGER iter = 0;
  auto leave = [&] {
    if (iprint >= 1) {
      FLine l;
      funit_write(iout, l.A(" LEAVING FLAS3W - IERR=").I(4, ierr).I(5, iter).E(12, 4, dkmax)
                            .str());
    }
  };
  // D(i) = 1 + KXY(i) THETAX + KZY(i) THETAZ with the ratios minus one.
  auto denom = [&](INTEGER i) { return 1.0 + a(i) * thetax + b(i) * thetaz; };
  for (iter = 1;; ++iter) {
    const REAL ty = 1.0 - thetax - thetaz;
    thetay = ty;
    ierr = f3w::kSolved;
    PhasesHeld held;
    for (INTEGER i = 1; i <= nc; ++i) {
      y(i) = std::max(y(i), 0.0);
      x(i) = std::max(x(i), 0.0);
      w(i) = std::max(w(i), 0.0);
      held.vapour = held.vapour || y(i) > 0.0;
      held.liquid = held.liquid || x(i) > 0.0;
      held.water = held.water || w(i) > 0.0;
    }
    if (!held.vapour || !held.water) {
      ierr = f3w::kNoPhase;
      no_phase_warnings(held, iprint, thresh, iout);
      return leave();
    }
    if (iter >= kOuterMax) {
      ierr = f3w::kOuterLimit;
      fw_warning("FLAS3W - MAXIMUM NUMBER OF OUTER LOOP ITERATIONS", iprint, thresh, iout);
      return leave();
    }
    if (iter >= 2)
      for (INTEGER i = 1; i <= nc; ++i) {
        ao(i) = a(i);
        bo(i) = b(i);
      }
    VNORM(nc, y3);
    VNORM(nc, x3);
    for (INTEGER i = 1; i <= nc; ++i) {
      yk[i - 1] = y(i);
      xk[i - 1] = x(i);
      w(i) = i == iw ? 1.0 : 0.0;
    }
    INTEGER ier = 0, flag = 0;
    g_flash_kvalues(nc, ncdim, yk, xk, k, t, p, zv, zl, kKpBoth, option, 1, flag, work, ier);
    if (ier >= 1 || !all_finite(nc, k)) {
      ierr = f3w::kKFailed;
      fw_warning("FLAS3W - KVALUE CALCS FAILED", iprint, thresh, iout);
      return leave();
    }
    bool near_one = true;
    for (INTEGER i = 1; i <= nc; ++i) {
      a(i) = kv(i) <= 0.0 ? kBig : 1.0 / kv(i) - 1.0;
      b(i) = -1.0;
      near_one = near_one && kv(i) >= kNearLo && kv(i) <= kNearHi;
    }
    deckzy = ywd <= 0.0 ? kBig : 1.0 / ywd - 1.0;
    if (has_w) b(iw) = deckzy;
    if (near_one) {
      ierr = f3w::kKNearOne;
      fw_warning("FLAS3W - ALL KVALUES ARE \"NEAR\" ONE", iprint, thresh, iout);
      return leave();
    }
    // Fractions outside [0, 1] that leave a denominator non-positive start
    // from the nearest bound instead.
    if (thetax < 0.0 || thetax > 1.0 || thetaz < 0.0 || thetaz > 1.0) {
      bool bad = false;
      for (INTEGER i = 1; i <= nc; ++i) bad = bad || (zz(i) > 0.0 && denom(i) <= 0.0);
      if (bad) {
        thetax = std::clamp(thetax, 0.0, 1.0);
        thetaz = std::clamp(thetaz, 0.0, 1.0);
      }
    }
    // Newton on the two balances.
    bool converged = false;
    for (int it = 1; it <= kNewtonMax; ++it) {
      const bool bv = std::fabs(ty) > kFracMax, bl = std::fabs(thetax) > kFracMax,
                 bw = std::fabs(thetaz) > kFracMax;
      if (bv || bl || bw) {
        ierr = f3w::kOutOfRange;
        fw_warning(fw3_range_text(bv, bl, bw), iprint, thresh, iout);
        return leave();
      }
      REAL s1 = 0, s2 = 0, j11 = 0, j12 = 0, j22 = 0;
      fw3_balance(nc, z, kxy, kzy, thetax, thetaz, s1, s2, j11, j12, j22);
      const REAL det = j12 * j12 - j22 * j11;
      REAL d1 = s1 * j22 - j12 * s2, d2 = j11 * s2 - j12 * s1;
      if (det != 0.0) {
        d1 /= det;
        d2 /= det;
      }
      // Step length: no denominator may reach zero.
      const REAL xl = fw3_step_length(nc, z, kxy, kzy, thetax, thetaz, d1, d2);
      thetax += d1 * xl;
      thetaz += d2 * xl;
      if (iprint >= 3) newton_trace(iout, iter, it, thetax, thetaz, s1, s2, d1, d2, xl);
      if (std::fabs(d1 + d2) + std::fabs(d1) + std::fabs(d2) < tole) {
        converged = true;
        break;
      }
    }
    if (!converged) {
      ierr = f3w::kNewtonLimit;
      if (iprint >= 1) funit_write(iout, "Maximum number of iterations");
    }
    // Compositions at the new fractions.
    for (INTEGER i = 1; i <= nc; ++i) {
      if (!(zz(i) > 0.0)) continue;
      const REAL d = denom(i);
      const REAL yy = d == 0.0 ? 1.0 : zz(i) / d;
      a(i) = inv(kv(i));
      b(i) = 1.0;
      x(i) = yy * a(i);
      y(i) = yy;
      w(i) = 0.0;
    }
    if (has_w) {
      b(iw) = inv(ywd);
      w(iw) = 1.0;
    }
    if (ierr != f3w::kSolved) {
      NORMAL(nc, y3);
      NORMAL(nc, x3);
    }
    // K-value change of the iteration.
    dkmax = 0.0;
    if (init != 0 || iter > 1) {
      for (INTEGER i = 1; i <= nc; ++i)
        if (zz(i) > zmin) dkmax = std::max(dkmax, std::fabs(a(i) - ao(i)) / a(i));
      if (has_w && zz(iw) > zmin) dkmax = std::max(dkmax, std::fabs(b(iw) - bo(iw)) / b(iw));
    } else {
      dkmax = 1.0;  // no test on the first iteration
    }
    if (iprint >= 1) {
      FLine l;
      funit_write(iout, l.A(" -100-- ITER =").I(4, iter).E(14, 6, 1.0 - thetax - thetaz)
                            .E(14, 6, thetax).E(14, 6, thetaz).E(12, 4, dkmax).str());
    }
    if (dkmax < (check > 0.0 ? check : tolk)) {
      thetay = 1.0 - thetax - thetaz;
      for (INTEGER i = 1; i <= nc; ++i) a(i) = kv(i);
      if (has_w) b(iw) = ywd;
      return leave();
    }
    if (check > 0.0) {
      ierr = f3w::kUnsettled;
      return leave();
    }
  }
}

}  // namespace tvx
