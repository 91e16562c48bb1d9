// The successive-substitution stage FLASH3 of the vapour-liquid-liquid flash:
// K-values of both liquids, then a step-limited Newton solve of the
// vapour-based three-phase balance for the two liquid fractions.
#include "flash3/flash3.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "flash3/flas3o.hpp"
#include "flash3/vlle.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/spline.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/thblk.hpp"

namespace tvx {

namespace {

constexpr int kTolFlash = 5;  // flash tolerance word
constexpr REAL kInvLo = 1e-15, kInvHi = 1e30;  // window of 1/K
constexpr REAL kRangeLimit = 10.0;             // a fraction beyond it in a Newton step
constexpr REAL kBandLo = -0.2, kBandHi = 1.2;  // band of converged fractions
constexpr REAL kStepCut = 0.9;                 // share of the distance to the first pole
constexpr INTEGER kMaxOuter = 99, kMaxNewton = 50;

REAL inv(REAL k) { return std::clamp(1.0 / k, kInvLo, kInvHi); }

// The warning of phase fractions beyond kRangeLimit: the phases named.
std::string out_of_range(REAL ty0, REAL tx, REAL tz) {
  std::string text = "FLASH3 - ";
  int count = 0;
  for (auto [v, name] : {std::pair<REAL, const char*>{ty0, "VAPOR"}, {tx, "LIQUID1"},
                         {tz, "LIQUID2"}}) {
    if (!(std::fabs(v) > kRangeLimit)) continue;
    if (count++ > 0) text += ",";
    text += name;
  }
  text += count >= 2 ? " FRACTIONS ARE OUT OF RANGE" : " FRACTION IS OUT OF RANGE";
  return text;
}

}  // namespace

void FLASH3(INTEGER nc, const REAL* z, REAL* y, REAL* x, REAL* w, REAL* kxy, REAL* kzy,
            REAL& thetay, REAL& thetax, REAL& thetaz, REAL t, REAL p, INTEGER* flags,
            REAL* strkxy, REAL* strkzy, REAL*, REAL* k1s, REAL* k2s, REAL& arg, INTEGER& ierr,
            INTEGER iprint, INTEGER iunit, INTEGER threshold) {
  const REAL tol = g_tol.w(kTolFlash);
  const REAL ztol = tol / 10.0, ctol = tol / 1000.0;
  const Vec<const REAL> zv(z, nc);
  const Vec<REAL> Y(y, nc), X(x, nc), W(w, nc), kx(kxy, nc), kz(kzy, nc), skx(strkxy, nc),
      skz(strkzy, nc), K1(k1s, nc), K2(k2s, nc);
  const REAL ty0 = thetay;
  REAL& tx = thetax;
  REAL& tz = thetaz;
  INTEGER iter = 0;
  REAL dkmax = 0.0;
  auto warn = [&](INTEGER code, Str text) {
    ierr = code;
    if (iprint >= threshold) vlle_warning(iunit, text);
  };

  ierr = vlr::kSolved;
  if (iprint >= 1) funit_write(iunit, " ENTERED FLASH3");
  // The store starts with the K-values received, so that a failure before
  // the first K-value call returns them.
  for (INTEGER i = 1; i <= nc; ++i) {
    K1(i) = kx(i);
    K2(i) = kz(i);
    kx(i) = inv(kx(i));
    kz(i) = inv(kz(i));
  }
  const bool coef = TwoLiquid::set();

  for (;;) {
    ++iter;
    for (INTEGER i = 1; i <= nc; ++i) {
      skx(i) = kx(i);
      skz(i) = kz(i);
    }
    bool empty = false;
    for (const Vec<REAL>& v : {Y, X, W}) {
      REAL sum = 0.0;
      for (INTEGER i = 1; i <= nc; ++i) sum += (v(i) = std::max(v(i), 0.0));
      empty = empty || sum <= 0.0;
    }
    if (empty) {
      warn(vlr::kNoFractions, "FLASH3 - NO MOLE FRACTIONS ARE ABOVE 0.0");
      break;
    }
    VNORM(nc, y);
    VNORM(nc, x);
    VNORM(nc, w);
    if (iter >= kMaxOuter) {
      warn(vlr::kFailed, "FLASH3 - MAXIMUM NUMBER OF OUTER LOOP ITERATIONS");
      break;
    }
    INTEGER ier = 0;
    vlle_kvalues(nc, y, x, kxy, t, p, vlle::kBoth, flags, arg, ier);
    if (ier <= 0) {
      if (coef) vlle_liquid_coef(nc, TwoLiquid::vec(1, l2p::kVecCoef, nc));
      vlle_kvalues(nc, y, w, kzy, t, p, vlle::kKeepVapour, flags, arg, ier);
      if (ier <= 0 && coef) vlle_liquid_coef(nc, TwoLiquid::vec(2, l2p::kVecCoef, nc));
    }
    if (ier > 0) {
      warn(vlr::kKFailed, "FLASH3 - FUGACITY CALCS FAILED");
      break;
    }
    // a = 1/K1 - 1 and b = 1/K2 - 1 in kxy, kzy; D = 1 + thetax a + thetaz b.
    for (INTEGER i = 1; i <= nc; ++i) {
      K1(i) = kx(i);
      K2(i) = kz(i);
      kx(i) = inv(K1(i)) - 1.0;
      kz(i) = inv(K2(i)) - 1.0;
    }
    auto dd = [&](INTEGER i) { return 1.0 + tx * kx(i) + tz * kz(i); };
    if (tx < 0.0 || tx > 1.0 || tz < 0.0 || tz > 1.0) {
      bool pole = false;
      for (INTEGER i = 1; i <= nc && !pole; ++i) pole = dd(i) <= 0.0;
      if (pole) {
        tx = std::clamp(tx, 0.0, 1.0);
        tz = std::clamp(tz, 0.0, 1.0);
      }
    }
    ierr = vlr::kSolved;
    bool converged = false;
    for (INTEGER it = 1; it <= kMaxNewton && !converged; ++it) {
      if (std::fabs(ty0) > kRangeLimit || std::fabs(tx) > kRangeLimit ||
          std::fabs(tz) > kRangeLimit) {
        warn(vlr::kOutOfRange, out_of_range(ty0, tx, tz));
        goto done;
      }
      REAL sum1 = 0.0, sum2 = 0.0, j11 = 0.0, j12 = 0.0, j22 = 0.0;
      for (INTEGER i = 1; i <= nc; ++i) {
        const REAL d = dd(i);
        if (d == 0.0) continue;
        const REAL a = kx(i), b = kz(i), zd = zv(i) / d, zd2 = zd / d;
        sum1 += zd * a;
        sum2 += zd * b;
        j11 -= zd2 * a * a;
        j12 -= zd2 * a * b;
        j22 -= zd2 * b * b;
      }
      const REAL dt = j12 * j12 - j11 * j22;
      REAL d1 = sum1 * j22 - j12 * sum2, d2 = j11 * sum2 - j12 * sum1;
      if (dt != 0.0) {
        d1 /= dt;
        d2 /= dt;
      }
      REAL xl = 1.0;
      for (INTEGER i = 1; i <= nc; ++i) {
        const REAL s = d1 * kx(i) + d2 * kz(i);
        if (zv(i) > 0.0 && s < 0.0) xl = std::min(xl, -dd(i) / s);
      }
      if (IDDIFF(xl, 1.0) != 0) xl *= kStepCut;
      if (iprint >= 3) {
        FLine l;
        funit_write(iunit, l.A(" ## ITER = ").I(4, iter).I(4, it).E(13, 5, tx).E(13, 5, tz)
                               .E(13, 5, sum1).E(13, 5, sum2).E(13, 5, sum1 * sum1 + sum2 * sum2)
                               .E(13, 5, d1).E(13, 5, d2).str());
        FLine m;
        funit_write(iunit, m.A(" XL     = ").E(13, 5, xl).str());
      }
      tx += xl * d1;
      tz += xl * d2;
      converged = std::fabs(d1) + std::fabs(d2) + std::fabs(d1 + d2) < ctol;
    }
    if (!converged) {
      ierr = vlr::kNotConverged;
      if (iprint >= 1) funit_write(iunit, "### Maximum number of iterations");
    }
    for (INTEGER i = 1; i <= nc; ++i) {
      kx(i) = inv(K1(i));
      kz(i) = inv(K2(i));
      const REAL d = 1.0 + tx * (kx(i) - 1.0) + tz * (kz(i) - 1.0);
      if (d == 0.0) continue;
      Y(i) = zv(i) / d;
      X(i) = Y(i) * kx(i);
      W(i) = Y(i) * kz(i);
    }
    if (ierr == vlr::kNotConverged) {
      for (const Vec<REAL>& v : {Y, X, W}) {
        REAL sum = 0.0;
        for (INTEGER i = 1; i <= nc; ++i) sum += v(i);
        for (INTEGER i = 1; i <= nc; ++i) v(i) = sum > 0.0 ? v(i) / sum : zv(i);
      }
    }
    dkmax = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) {
      if (!(zv(i) > ztol)) continue;
      dkmax = std::max({dkmax, std::fabs(kx(i) - skx(i)) / kx(i), std::fabs(kz(i) - skz(i)) / kz(i)});
    }
    if (iprint >= 2) {
      if (iprint >= 3) funit_write(iunit, "");
      FLine l;
      funit_write(iunit, l.A("ITER =").I(5, iter).A("  TX= ").E(13, 5, tx).A("  TZ = ").E(13, 5, tz)
                             .A("  DKMAX = ").E(13, 5, dkmax).str());
      if (iprint >= 3) funit_write(iunit, "");
    }
    if (dkmax >= ctol) continue;
    if (tx < kBandLo || tx > kBandHi || tz < kBandLo || tz > kBandHi || ty0 < kBandLo ||
        ty0 > kBandHi)
      warn(vlr::kNotConverged, "THETAY, THETAX OR THETAZ IS NOT BETWEEN -0.2 AND 1.2");
    break;
  }
done:
  thetay = 1.0 - tx - tz;
  for (INTEGER i = 1; i <= nc; ++i) {
    kx(i) = K1(i);
    kz(i) = K2(i);
    skx(i) = 1.0 / skx(i);
    skz(i) = 1.0 / skz(i);
  }
  if (iprint >= 1) {
    FLine l;
    funit_write(iunit, l.A(" LEAVING FLASH3 - IERR=").I(4, ierr).A(" ITER=").I(5, iter)
                           .A(" DKMAX=").E(12, 4, dkmax).str());
  }
}

}  // namespace tvx
