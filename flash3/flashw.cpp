// The building blocks of the free-water flashes: the three-way split FLASHW,
// the alike-phases test DZCHEK, the inner loop's step controller FLASHZ and
// the Newton polish DRICE.
#include "flash3/flashw.hpp"

#include <algorithm>
#include <cmath>

#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "flash/flwrk.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/tlsplt.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/tolx1.hpp"
#include "runtime/xextrp.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

// Tolerance-block words read here.
constexpr int kTolPresent = 8;    // a phase fraction this small counts as absent
constexpr int kTolNearPure = 10;  // near-pure water
constexpr int kTolKLow = 12;
constexpr int kTolKHigh = 13;
constexpr int kTolBracket = 14;   // relative bracket width of FLASHZ

constexpr INTEGER kFlagSplit = 1;    // residual from the split sums
constexpr INTEGER kFlagFlagged = 2;  // residual already set by the mode

constexpr REAL kKStartMax = 1e-30;
constexpr REAL kKStartMin = 1e30;
constexpr REAL kKSpread = 0.1;         // all K-values within a factor of 10
constexpr REAL kKSane = 1e15;
constexpr REAL kDzOnePhase = 0.1;      // DZ tolerance with one phase present
constexpr REAL kDzTwoPhase = 0.02;
constexpr REAL kDriceKCap = 1e10;
constexpr int kDriceSteps = 50;
constexpr int kDriceTable = 4;         // print level of DRICE's table

REAL sign_of(REAL v) { return v >= 0.0 ? 1.0 : -1.0; }

REAL rounded(REAL v) { return static_cast<REAL>(static_cast<SINGLE>(v)); }

void drice_table(INTEGER nc, const REAL* k, const REAL* z, const REAL* x, const REAL* y,
                 REAL l, INTEGER iout) {
  const Vec<const REAL> kv(k, nc), zv(z, nc), xv(x, nc), yv(y, nc);
  FLine line;
  funit_write(iout, line.A(" DRICE  L=").E(16, 8, l).str());
  REAL sx = 0.0, sy = 0.0, ed = 0.0, es = 0.0;
  INTEGER id = 0, is = 0;
  for (INTEGER i = 1; i <= nc; ++i) {
    line.clear();
    funit_write(iout, line.I(5, i).E(16, 8, zv(i)).E(16, 8, kv(i)).E(16, 8, xv(i))
                          .E(16, 8, yv(i)).str());
    sx += xv(i);
    sy += yv(i);
    if (!(zv(i) > 0.0)) continue;
    // Balance error of the component in double and in single precision.
    const REAL b = l * xv(i) + (1.0 - l) * yv(i);
    const REAL e1 = std::fabs(b - zv(i)) / zv(i);
    const REAL bs = static_cast<SINGLE>(l) * static_cast<SINGLE>(xv(i)) +
                    (1.0f - static_cast<SINGLE>(l)) * static_cast<SINGLE>(yv(i));
    const REAL e2 = std::fabs(bs - zv(i)) / zv(i);
    if (e1 > ed) ed = e1, id = i;
    if (e2 > es) es = e2, is = i;
  }
  line.clear();
  funit_write(iout, line.A(" SUMS").E(16, 8, sx).E(16, 8, sy).str());
  funit_write(iout, " ADJUSTED SINGLE PREC X AND Y AS FOLLOWS");
  line.clear();
  funit_write(iout, line.A(" MAX REL ERR DBL").E(14, 6, ed).I(5, id).A("  SGL").E(14, 6, es)
                        .I(5, is).str());
}

}  // namespace

void FLASHW(INTEGER, INTEGER nc, INTEGER ifixlw, REAL zw, REAL& ftotlq, REAL& fliqhc,
            REAL& fwater, REAL& fvapor, REAL& gflsh, REAL* z, REAL* x, REAL* y, const REAL* k) {
  const Vec<REAL> zv(z, nc), xv(x, nc), yv(y, nc);
  const Vec<const REAL> kv(k, nc);
  const INTEGER w = g_head.water >= 1 && g_head.water <= nc ? g_head.water : 0;
  const REAL xwd = g_ths.xwd, ywd = g_ths.ywd;
  const REAL pure = g_tol.w(kTolNearPure);
  const REAL kw = w > 0 ? kv(w) : 0.0;
  const bool fixed = ifixlw == fws::kFixedTotals;
  INTEGER flag = kFlagSplit;

  // 1. Free water: what is left after the liquid and the vapour are saturated.
  if (w == 0) {
    fwater = 0.0;
  } else if (xwd > pure && zw > pure) {
    fwater = kw <= 1.0 ? 1.0 : 0.0;
  } else if (fixed && fwater > 0.0 && fliqhc == 0.0) {
    flag = kFlagFlagged;
  } else {
    const REAL a = fixed ? ftotlq : fliqhc;
    const REAL e = fixed ? fvapor : 1.0 - fliqhc;
    const REAL b = fixed ? 1.0 - xwd : 1.0 - ywd;
    fwater = b <= 0.0 || water_dissolves(zw, a, e, kw, xwd) ? 0.0 : (zw - xwd * a - ywd * e) / b;
  }

  // 2. The fractions the mode does not hold.
  if (fixed) {
    if (zw <= pure) {
      gflsh = ftotlq - fwater;
    } else {
      gflsh = kw - 1.0;
      flag = kFlagFlagged;
    }
    if (fwater > ftotlq) {
      fwater = ftotlq;
      if (ftotlq > 0.0) flag = kFlagFlagged;
    }
    fliqhc = std::max(0.0, 1.0 - fvapor - fwater);
  } else {
    gflsh = 0.0;
    ftotlq = fliqhc + fwater;
    if (ftotlq > 1.0) {
      ftotlq = 1.0;
      if (fwater != 0.0) fwater = xwd < 1.0 ? (zw - xwd) / (1.0 - xwd) : 1.0;
      if (ifixlw == fws::kKeepWater)
        fliqhc = 1.0 - fwater;
      else
        fwater = 1.0 - fliqhc;
    }
    fvapor = 1.0 - ftotlq;
  }

  // 3. Water only (the free water is the whole feed).
  if (fvapor == 0.0 && fliqhc == 0.0 && fwater > 0.0) {
    gflsh = (kw - 1.0) * zw / fwater;
    return;
  }

  // 4. Rachford-Rice split of what is not free water. A zero water term
  // (the liquid-liquid split) leaves the water entry of z as it is, so that
  // water splits by its K-value like any other component.
  const bool cut = w > 0 && zw > 0.0;
  if (cut) zv(w) = std::max(0.0, zw - fwater);
  const REAL klo = g_tol.w(kTolKLow), khi = g_tol.w(kTolKHigh);
  REAL sx = 0.0, sy = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) {
    if (!(zv(i) > 0.0)) {
      xv(i) = yv(i) = 0.0;
      continue;
    }
    const REAL kk = std::clamp(kv(i), klo, khi);
    const REAL d = std::max(kk * fvapor + fliqhc, kSplitFloor);
    xv(i) = zv(i) / d;
    yv(i) = kk * xv(i);
    sx += xv(i);
    sy += yv(i);
  }
  if (flag == kFlagSplit) gflsh = sy - sx;
  if (std::fabs(gflsh) > kGflshCap) gflsh = std::copysign(kGflshCap, gflsh);
  if (cut) zv(w) = zw;
}

void DZCHEK(const INTEGER* flags, const REAL* k, REAL zv, REAL zl, REAL fvapor, REAL fliqhc,
            INTEGER& kritic, INTEGER, REAL& dz, INTEGER nc) {
  const Vec<const INTEGER> fl(flags, nc);
  const Vec<const REAL> kv(k, nc);
  kritic = 1;
  REAL kmax = kKStartMax, kmin = kKStartMin;
  for (INTEGER i = 1; i <= nc; ++i) {
    if (i == g_head.water || fl(i) == 0) continue;
    kmax = std::max(kmax, kv(i));
    kmin = std::min(kmin, kv(i));
  }
  dz = zv - zl;
  const bool close = kmin < kKSane && kmax > 1.0 / kKSane && kKSpread * kmax < kmin;
  if (close) {
    const REAL present = g_tol.w(kTolPresent);
    const REAL t = fliqhc <= present || fvapor <= present ? kDzOnePhase : kDzTwoPhase;
    kritic = std::fabs(dz) < t ? 0 : 1;
    if (dz < t && (zv < 1.0 || zl < 1.0)) kritic = 0;
  }
  if (g_gdp.w(kGdpKDebug) > 1) {
    const INTEGER iout = g_sysunit.report;
    FLine line;
    if (close)
      line.A(" DZCHEK - K-VALUES CLOSE   KMIN=").E(14, 6, kmin).A("  KMAX=").E(14, 6, kmax);
    else
      line.A(" DZCHEK - K-VALUES NOT CLOSE");
    funit_write(iout, line.str());
    line.clear();
    funit_write(iout, line.A(" DZ=").E(14, 6, dz).A("  ZV=").E(14, 6, zv).A("  ZL=")
                          .E(14, 6, zl).A("  KRITIC=").I(2, kritic)
                          .A(kritic == 0 ? "  SUPERCRITICAL" : "  TWO PHASES").str());
  }
}

void FLASHZ(INTEGER& iriter, INTEGER limit, REAL& x, REAL& x1, REAL& x2, REAL& x3, REAL& g1,
            REAL& g2, REAL& g3, REAL g, REAL xrestart, INTEGER& iffail, INTEGER& jump) {
  iffail = 0;
  jump = fwz::kContinue;
  ++iriter;
  if (iriter > limit) {
    iffail = 1;
    jump = fwz::kLimit;
    return;
  }
  if (iriter == 1) {
    x2 = x;
    g2 = g;
    x = g <= 0.0 ? xrestart : 0.0;
    return;
  }
  if (iriter == 2) {
    if (x <= x2) {
      x3 = x2;
      g3 = g2;
      x1 = x2 = x;
      g1 = g2 = g;
    } else {
      x1 = x2;
      g1 = g2;
      x2 = x3 = x;
      g2 = g3 = g;
    }
  } else {
    x2 = x;
    g2 = g;
    const REAL rel = g_tol.w(kTolBracket);
    if (sign_of(g) != sign_of(g1) && x - x1 < rel * x) {
      jump = fwz::kClosed;
      return;
    }
    if (sign_of(g) != sign_of(g3) && x3 - x < rel * x3) {
      jump = fwz::kClosed;
      return;
    }
  }
  XINTRP(x1, x2, x3, g1, g2, g3);
  x = x2;
}

void DRICE(REAL lstart, const REAL* k, const REAL* z, REAL* x, REAL* y, REAL tol, INTEGER nc,
           INTEGER iprint, INTEGER iout) {
  const Vec<const REAL> kv(k, nc), zv(z, nc);
  const Vec<REAL> xv(x, nc), yv(y, nc);
  REAL& l = g_flsol.liquid;
  l = lstart;
  for (int steps = 0;;) {
    REAL sx = 0.0, sy = 0.0, slope = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) {
      const REAL kk = std::min(kv(i), kDriceKCap);
      const REAL d = (1.0 - l) * kk + l;
      const REAL xi = d > 0.0 ? zv(i) / d : 0.0;
      const REAL yi = kk * xi;
      sx += xi;
      sy += yi;
      if (d > 0.0) slope += (kk - 1.0) * (kk - 1.0) * zv(i) / (d * d);
      xv(i) = rounded(xi);
      yv(i) = rounded(yi);
    }
    const REAL f = sy - sx;
    if (std::fabs(f) <= tol) break;
    ++steps;
    if (IDDIFF(slope, 0.0) == 0) break;
    l = std::clamp(l - f / slope, 0.0, 1.0);
    if (steps > kDriceSteps) return;  // the compositions belong to the previous L
  }
  if (iprint >= kDriceTable) drice_table(nc, k, z, x, y, l, iout);
}

void install_split_kernels() { g_split_kernels = {FLASHW, FLASHZ, DZCHEK}; }
[[maybe_unused]] static const bool g_split_kernels_installed = (install_split_kernels(), true);

}  // namespace tvx
