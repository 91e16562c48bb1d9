// The rigorous free-water flash FLS3W1 (vapour, hydrocarbon liquid, free
// water, water dissolved in both hydrocarbon phases) and its result
// finishers FLWONE and FLWTWO.
#include "flash3/fls3w1.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "flash/flashk.hpp"
#include "flash/flashn.hpp"
#include "flash/flsngl.hpp"
#include "flash/flsosc.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flas3b.hpp"
#include "flash3/flas3w.hpp"
#include "flash3/fls3rg.hpp"
#include "flash3/flword.hpp"
#include "flash3/flwph1.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/errreg.hpp"
#include "runtime/spline.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

constexpr int kTolFlash = 5;
constexpr int kTolNearPure = 10;  // 0.999999
constexpr REAL kBig = 1e30;
constexpr REAL kKFloor = 1e-12;
constexpr REAL kSplitTol = 1e-12;  // split tolerance of the flash solver words
constexpr REAL kEstWater = 0.01;   // free water of an unsaturated estimate: 1 % of the feed water
constexpr REAL kRangeLo = -0.02, kRangeHi = 1.02;
constexpr INTEGER kIterMax = 100;
constexpr INTEGER kRelax1 = 41, kRelax2 = 61;
constexpr REAL kTetaLo = static_cast<REAL>(-0.2f);  // the single-precision bound
constexpr REAL kTetaHi = 1.2;
constexpr REAL kTetaAbove = 1.1;
constexpr REAL kBalanceRel = 1e-5;
constexpr INTEGER kKpBoth = 12;
constexpr INTEGER kThreshold = 2;
constexpr int kTolPresent = 8;       // 5e-7: a fraction this small is absent

void line(INTEGER iout, Str text) { funit_write(iout, text); }

}  // namespace

void FLWONE(INTEGER iout, INTEGER nc, INTEGER, INTEGER iprint, const REAL* z, REAL* xliq, REAL* y,
            REAL& ftotlq, REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL* xs, REAL* ys,
            REAL* ws, const REAL* x3, const REAL* y3, const REAL* w3, REAL thetax, REAL thetay,
            REAL thetaz, INTEGER iphtyp, INTEGER& label) {
  if (iprint >= 1) line(iout, " ENTERED FLWONE");
  fvapor = thetay;
  fwater = thetaz;
  fliqhc = thetax;
  ftotlq = std::clamp(1.0 - thetay, 0.0, 1.0);
  for (INTEGER i = 0; i < nc; ++i) {
    xs[i] = x3[i];
    ys[i] = y3[i];
    ws[i] = w3[i];
    y[i] = y3[i];
    xliq[i] = x3[i];
  }
  Str text = "UNKNOWN PHASE REGION - IPHTYP=";
  label = fwlab::kDone;
  switch (iphtyp) {
    case ptype::kThree:
      text = "VAPOR,LIQUID,WATER - IPHTYP=";
      break;
    case ptype::kVapourLiquid1:
    case ptype::kVapourLiquid2:
    case ptype::kLiquids:
      text = "TWO PHASES - IPHTYP=";
      label = fwlab::kTwoPhase;
      break;
    case ptype::kVapour:
      text = "SINGLE PHASE - VAPOR - IPHTYP=";
      std::copy(z, z + nc, y);
      fvapor = 1.0;
      fliqhc = fwater = ftotlq = 0.0;
      break;
    case ptype::kLiquid1:
      text = "SINGLE PHASE - LIQUID - IPHTYP=";
      std::copy(z, z + nc, xliq);
      fliqhc = ftotlq = 1.0;
      fvapor = fwater = 0.0;
      break;
    case ptype::kLiquid2:
      text = "SINGLE PHASE - WATER - IPHTYP=";
      fwater = ftotlq = 1.0;
      fvapor = fliqhc = 0.0;
      break;
    default:
      label = fwlab::kUnknown;
  }
  if (iprint >= 2) {
    FLine l;
    line(iout, l.A(" FLWONE- ").A(text).I(3, iphtyp).str());
  }
  if (iprint >= 1) {
    FLine l;
    line(iout, l.A(" LEAVING FLWONE - IPHTYP=").I(3, iphtyp).str());
  }
}

void FLWTWO(INTEGER iout, INTEGER nc, INTEGER ncdim, INTEGER iprint, INTEGER option,
            const REAL*, REAL* xliq, REAL* y, REAL* k, REAL t, REAL p, REAL& ftotlq,
            REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL& zv, REAL& zl, REAL& work,
            const REAL* zc, REAL* kxyold, REAL* kp, REAL* xs, REAL* ys, REAL* ws, INTEGER thresh,
            REAL splittol, REAL zmin, REAL dktol, REAL& teta, REAL& lastrel, INTEGER,
            INTEGER& iphtyp, INTEGER& label) {
  (void)ws;
  const INTEGER iw = g_head.water;
  const bool has_w = iw >= 1 && iw <= nc;
  const Vec<REAL> xl(xliq, nc), yv(y, nc), kv(k, nc), kpv(kp, nc), ko(kxyold, nc), xsv(xs, nc),
      ysv(ys, nc);
  const Vec<const REAL> zcv(zc, nc);
  if (iprint >= 1) line(iout, " ENTERED FLWTWO");
  if (iprint >= 2) {
    FLine l;
    line(iout, l.A(" FLWTWO- ").A(iphtyp == ptype::kVapourLiquid1   ? "VAPOR AND LIQUID"
                                  : iphtyp == ptype::kVapourLiquid2 ? "VAPOR AND WATER"
                                                                    : "LIQUID AND WATER")
                   .str());
  }
  std::string failure;
  auto fail = [&](Str text) {
    if (iprint >= thresh) {
      msg_text(text);
      label = fwlab::kFailedMsg;
    } else {
      label = fwlab::kFailed;
      fvapor = fliqhc = fwater = ftotlq = 0.0;
    }
    if (iprint >= 1) {
      FLine l;
      line(iout, l.A(" LEAVING FLWTWO - FV,FHC,FW=").E(14, 6, fvapor).E(14, 6, fliqhc)
                     .E(14, 6, fwater).str());
    }
  };
  if (iphtyp == ptype::kVapourLiquid1 && has_w && xsv(iw) >= g_tol.w(kTolNearPure)) {
    if (iprint >= 2) line(iout, "RESET PHASE REGION TO VAPOR AND WATER");
    iphtyp = ptype::kVapourLiquid2;
  }
  const bool code2 = iphtyp == ptype::kVapourLiquid1, code4 = iphtyp == ptype::kVapourLiquid2,
             code6 = iphtyp == ptype::kLiquids;
  if (!code2 && !code4 && !code6) {
    label = fwlab::kFailed;
    fvapor = fliqhc = fwater = ftotlq = 0.0;
    return;
  }
  // Split K-values: code 2 the K-values; codes 4 and 6 keep every
  // hydrocarbon in phase 1 and give water its content of phase 1 against
  // the pure-water phase 2.
  auto split_k = [&](const Vec<REAL>& wsrc) {
    for (INTEGER i = 1; i <= nc; ++i) kpv(i) = code2 ? kv(i) : kBig;
    if (!code2 && has_w) kpv(iw) = wsrc(iw);
  };
  split_k(code4 ? ysv : xl);
  REAL dkmax = 0.0, tol = dktol;
  bool converged = false;
  INTEGER iterk = 0;
  for (iterk = 1; iterk <= kIterMax; ++iterk) {
    if (iprint >= 3) {
      FLine l;
      line(iout, l.A("  TOP OF LOOP - ITERK=").I(4, iterk).str());
    }
    for (INTEGER i = 1; i <= nc; ++i) ko(i) = kpv(i);
    VNORM(nc, y);
    VNORM(nc, xliq);
    INTEGER ier = 0, flag = 0;
    g_flash_kvalues(nc, ncdim, y, xliq, k, t, p, zv, zl, kKpBoth, option, 1, flag, work, ier);
    if (ier > 0 || !all_finite(nc, k)) return fail("FLWTWO - WATER FLASH KVALUE CALCS FAILED");
    split_k(code4 ? yv : xl);
    INTEGER iriter = 0, code = 0;
    FLASHK(nc, zc, kp, splittol, xs, ys, teta, iriter, code);
    if (code == flk::kNoConvergence) return fail("FLWTWO - TWO PHASE SYSTEM - FLASHK FAILED");
    if (iprint >= 3) {
      FLine l;
      line(iout, l.A("  AFTER FLASHK ITERK=").I(4, iriter).E(14, 6, teta).I(3, code).str());
    }
    if (!code2)
      for (INTEGER i = 1; i <= nc; ++i) xsv(i) = i == iw ? 1.0 : 0.0;
    for (INTEGER i = 1; i <= nc; ++i) {
      if (code2) {
        yv(i) = ysv(i);
        xl(i) = xsv(i);
      } else if (code4) {
        yv(i) = ysv(i);
        xl(i) = ysv(i) > 0.0 && kv(i) > 0.0 ? ysv(i) / kv(i) : 0.0;
      } else {
        xl(i) = ysv(i);
        yv(i) = kv(i) * ysv(i);
      }
    }
    if (iterk == 1) continue;  // the first split only renews the K-values
    dkmax = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) {
      if (!(zcv(i) > zmin)) continue;
      lastrel = std::fabs(kpv(i) - ko(i)) / kpv(i);
      dkmax = std::max(dkmax, lastrel);
    }
    if (iprint >= 1) {
      FLine l;
      line(iout, l.A("  ITERK=").I(4, iterk).I(4, iriter).E(14, 6, teta).E(12, 4, dkmax).str());
    }
    if (iterk == kRelax1 || iterk == kRelax2) tol *= 10.0;
    if (dkmax < tol) {
      converged = true;
      break;
    }
  }
  if (iprint >= 1) {
    FLine l;
    line(iout, l.A(" FLWTWO - FINAL ITERK=").I(4, std::min(iterk, kIterMax)).E(14, 6, teta)
                   .E(12, 4, dkmax).str());
  }
  if (!converged) return fail("FLWTWO - WATER FLASH NOT CONVERGED AFTER 100 ITER");
  if (!(teta >= kTetaLo && teta <= kTetaHi)) {
    FLine t;
    t.A("FLWTWO FAILED - TETA=").E(12, 4, teta).A(" IS ")
        .A(teta <= kTetaAbove ? "BELOW -0.20" : "ABOVE 1.20");
    failure.assign(t.str());
    return fail(failure);
  }
  teta = std::clamp(teta, 0.0, 1.0);
  if (code6) {
    // The hydrocarbons must all be in the hydrocarbon liquid; if not, the
    // two liquids were taken the wrong way round and no answer is given.
    REAL s1 = 0.0, s2 = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) {
      if (i == iw) continue;
      s1 += zcv(i);
      s2 += ysv(i);
    }
    s2 *= teta;
    if (std::fabs(s1 - s2) > kBalanceRel * std::fabs(s1)) {
      if (iprint >= 1) line(iout, " FLWTWO- LIQUID AND WATER PHASES ARE SWITCHED ********");
      return fail("LIQUID AND WATER PHASES ARE SWITCHED");
    }
  }
  if (iprint >= 2) {
    FLine l;
    line(iout, l.A(" FLWTWO- SOLVED - TWO PHASES - IPHTYP=").I(3, iphtyp).str());
  }
  if (code2) {
    fvapor = teta;
    fliqhc = ftotlq = 1.0 - teta;
    fwater = 0.0;
  } else if (code4) {
    VNORM(nc, xliq);
    fvapor = teta;
    fwater = ftotlq = 1.0 - teta;
    fliqhc = 0.0;
  } else {
    VNORM(nc, y);
    fvapor = 0.0;
    fliqhc = teta;
    fwater = 1.0 - teta;
    ftotlq = 1.0;
  }
  label = fwlab::kDone;
  if (iprint >= 1) {
    FLine l;
    line(iout, l.A(" LEAVING FLWTWO - FV,FHC,FW=").E(14, 6, fvapor).E(14, 6, fliqhc)
                   .E(14, 6, fwater).str());
  }
}

namespace {

// The composition estimate of FLS3W1 from the K-values in a.k (the water's
// already the ratio of its dissolved fractions): free water beyond
// saturation (or kEstWater of the feed's water), the rest split by FLASHK;
// both phases and the three-phase set from the split, thetay its vapour.
void composition_estimate(IsoFlash& a, const FwWork& v, INTEGER thresh, REAL xwd, REAL ywd,
                          REAL& thetay) {
  const INTEGER iout = *a.unit, iprint = *a.print, nc = *a.nvl, ncdim = *a.n;
  const INTEGER iw = g_head.water;
  const Vec<REAL> z(a.z, ncdim), k(a.k, ncdim), y(a.y, ncdim), xl(a.x, ncdim), zc(v.zc, ncdim),
      kp(v.kp, ncdim), xs(v.xs, ncdim), ys(v.ys, ncdim), ws(v.ws, ncdim), x3(v.x3, ncdim),
      y3(v.y3, ncdim), w3(v.w3, ncdim);
  for (INTEGER i = 1; i <= ncdim; ++i) {
    zc(i) = z(i);
    kp(i) = std::max(k(i), kKFloor);
  }
  REAL fw = z(iw) - xwd - ywd;
  if (fw < 0.0) fw = kEstWater * z(iw);
  for (INTEGER i = 1; i <= ncdim; ++i) ws(i) = z(i);
  ws(iw) = z(iw) - fw;
  VNORM(ncdim, v.ws);
  REAL vf = 0.0;
  INTEGER iter = 0, code = 0;
  FLASHK(nc, v.ws, v.kp, kSplitTol, v.xs, v.ys, vf, iter, code);
  if (code == flk::kNoConvergence)
    fw_warning("FLS3W1 - COMPOSITION ESTIMATE - FLASHK FAILED", iprint, thresh, iout);
  for (INTEGER i = 1; i <= ncdim; ++i) {
    y(i) = y3(i) = ys(i);
    xl(i) = x3(i) = xs(i);
    w3(i) = i == iw ? 1.0 : 0.0;
  }
  thetay = (1.0 - fw) * vf;
  if (iprint >= 2) {
    const REAL eliq = 1.0 - thetay - fw;
    FLine l;
    line(iout, l.A(" FLS3W1-  EVAPOR ELIQHC EWATER=").E(14, 6, thetay).E(14, 6, eliq)
                   .E(14, 6, fw).str());
  }
}

// The stored three-phase answer of the stream (its K-values in a.k, its
// fractions from the store) as the three-phase set and fractions of a
// start; false when it holds no three phases or a K-value out of range.
bool stored_three_phases(IsoFlash& a, const FwWork& v, REAL ywd, REAL& thetay, REAL& thetax,
                         REAL& thetaz) {
  const INTEGER nc = *a.nvl, ncdim = *a.n, iw = g_head.water;
  const Vec<REAL> z(a.z, ncdim), k(a.k, ncdim), zc(v.zc, ncdim), x3(v.x3, ncdim),
      y3(v.y3, ncdim), w3(v.w3, ncdim);
  REAL fl = 0.0, fw = 0.0, ftl = 0.0, fv = 0.0;
  FLOLDK(fl, fw, ftl, fv, nc, a.k);
  const REAL pr = g_tol.w(kTolPresent);
  bool ok = fv >= pr && fl >= pr && fw >= pr && fv + fl + fw <= 1.0 + pr && ywd > 0.0;
  for (INTEGER i = 1; ok && i <= nc; ++i) ok = !(z(i) > 0.0) || (k(i) > 0.0 && k(i) < kBig);
  if (!ok) return false;
  for (INTEGER i = 1; i <= ncdim; ++i) {
    zc(i) = z(i);
    w3(i) = i == iw ? 1.0 : 0.0;
    if (!(z(i) > 0.0) || i > nc) {
      y3(i) = x3(i) = 0.0;
      continue;
    }
    // Denominator of the three-phase balance with the vapour as the
    // reference phase (water: dissolved YWD in the vapour).
    const REAL d = fv + fl / k(i) + (i == iw ? fw / ywd : 0.0);
    y3(i) = z(i) / d;
    x3(i) = y3(i) / k(i);
  }
  thetay = fv;
  thetax = fl;
  thetaz = fw;
  return true;
}

// The two-phase finisher's failure message (in the message buffer) as the
// flash's note: written, kept as the message text and registered.
void note_two_phase_failure(INTEGER iprint, INTEGER iout) {
  std::string text(g_msgbuf.text.view());
  text.erase(text.find_last_not_of(' ') + 1);
  if (iprint >= 1) {
    FLine l;
    line(iout, l.A(" ** WARNING ** ").A(text).str());
  }
  msg_text(text);
  ERRREG(kFlashNoteKey);
}

}  // namespace

void FLS3W1(IsoFlash& a, const FwWork& v, INTEGER thresh) {
  const INTEGER iout = *a.unit, iprint = *a.print, nc = *a.nvl, ncdim = *a.n;
  const INTEGER iw = g_head.water;
  INTEGER& iffail = *a.iffail;
  const REAL t = *a.t, p = *a.p;
  if (iprint >= 1) {
    FLine l;
    line(iout, l.A(" ENTERED FLS3W1 T=").E(14, 6, t).A(" P=").E(14, 6, p).A("  IDECNT=")
                   .I(4, iw).str());
  }
  auto leave = [&] {
    if (iprint >= 1) {
      FLine l;
      line(iout, l.A(" LEAVING FLS3W1 - IFFAIL=").I(3, iffail).str());
    }
  };
  if (iw < 1 || iw > nc) {
    iffail = 1;
    return leave();
  }
  // A warm start: the stream's stored answer may stand (checked below).
  const bool warm = *a.kxopt == 1 && g_fls.status == kFlsSeed && g_fls.result_ptr > 0;
  // 1. The estimate, at print level L2.
  INTEGER l2 = iprint < 2 ? 0 : iprint;
  IsoFlash b = a;
  b.print = &l2;
  INTEGER iigo = 0;
  FLS3W2(b, iigo);
  if (iprint >= 2) {
    FLine l;
    line(iout, l.A("AFTER FLS3W2 - IIGO=").I(3, iigo).A(" FV=").E(14, 6, *a.fvapor).A(" FL=")
                   .E(14, 6, *a.fliqhc).A(" FW=").E(14, 6, *a.fwater).A(" GF=")
                   .E(14, 6, *a.gflsh).str());
  }
  if (iigo == f3b::kFinished) {
    iffail = 1;
    return leave();
  }
  const REAL xwd = g_ths.xwd, ywd = g_ths.ywd;
  const REAL zmin = g_tol.w(kTolFlash) / 10.0, dktol = zmin;
  const INTEGER nprt = iprint >= 4 ? nc : std::max(std::min<INTEGER>(nc, 20), iw);
  iffail = 0;
  REAL deckzy = ywd <= 0.0 ? kBig : 1.0 / ywd - 1.0;
  const Vec<REAL> z(a.z, ncdim), k(a.k, ncdim), y(a.y, ncdim), xl(a.x, ncdim), zc(v.zc, ncdim),
      kp(v.kp, ncdim), xs(v.xs, ncdim), ys(v.ys, ncdim), ws(v.ws, ncdim), x3(v.x3, ncdim),
      y3(v.y3, ncdim), w3(v.w3, ncdim);
  if (iprint >= 2) {
    FLine l;
    line(iout, l.A(" FLS3W1- YWD=").E(14, 6, ywd).A("  XWD=").E(14, 6, xwd).str());
  }
  for (INTEGER i = 1; i <= ncdim; ++i) a.flags[i - 1] = z(i) > 0.0 ? 1 : 0;
  REAL thetay = 0.0, thetax = 0.0, thetaz = 0.0;
  INTEGER iphtyp = 0, label = 0, ierr3 = 0;
  auto finish = [&] {
    // Final trace; GFLSH is the balance of the final compositions at every
    // print level.
    REAL sx = 0.0, sy = 0.0;
    FLWERR(ncdim, a.x, a.y, sx, sy, *a.gflsh);
    if (iprint >= 2) {
      FLine l;
      line(iout, l.A(" FLS3W1- IFFAIL=").I(3, iffail).A("  FVAPOR FLIQHC FWATER=")
                     .E(14, 6, *a.fvapor).E(14, 6, *a.fliqhc).E(14, 6, *a.fwater).str());
      l.clear();
      line(iout, l.A("  SUM=").E(14, 6, sy).E(14, 6, sx).str());
    }
    leave();
  };
  // The three-phase solver from the set x3, y3, w3 and the fractions, then
  // the range test and the phase-type code; with a check tolerance one
  // quiet pass (FLAS3W).
  auto three_phases = [&](REAL check) {
    const bool quiet = check > 0.0;
    ierr3 = 0;
    FLAS3W(ncdim, nc, v.zc, v.y3, v.x3, v.w3, a.y, a.x, a.k, v.kxy, v.kzy, thetay, thetax, thetaz,
           t, p, *a.deriv, v.kxyold, v.kzyold, deckzy, *a.zv, *a.zl, *a.dissolved, 1, ierr3,
           quiet ? 0 : iprint, iout, thresh, zmin, check);
    auto outside = [](REAL f) { return f < kRangeLo || f > kRangeHi; };
    if (ierr3 == 0 && (outside(thetay) || outside(thetax) || outside(thetaz))) {
      ierr3 = 1;
      if (!quiet)
        fw_warning("THETAY, THETAX OR THETAZ IS NOT BETWEEN -0.02 AND 1.02", iprint, thresh, iout);
    }
    if (ierr3 == 0) FLS3RG(iout, l2, thetax, thetay, thetaz, iphtyp);
  };
  // Started from a stored three-phase answer: its phases, rebuilt from the
  // stored K-values and fractions, go through one pass of the three-phase
  // solver (one K-value call). When that pass's K-values move by less than
  // DKTOL, the K tolerance the phase test converges the chain's answer to,
  // the stored answer stands, renewed by the pass, and the phase test with
  // its many K-value calls is left out; otherwise everything the check
  // touched is put back and the full chain runs.
  auto settled = [&]() {
    const REAL zv0 = *a.zv, zl0 = *a.zl;
    for (INTEGER i = 1; i <= ncdim; ++i) {
      kp(i) = k(i);
      xs(i) = xl(i);
      ys(i) = y(i);
    }
    if (stored_three_phases(a, v, ywd, thetay, thetax, thetaz)) {
      three_phases(dktol);
      if (ierr3 == 0 && iphtyp == ptype::kThree) {
        if (iprint >= 2) line(iout, " FLS3W1- STORED ANSWER STANDS");
        return true;
      }
    }
    for (INTEGER i = 1; i <= ncdim; ++i) {
      k(i) = kp(i);
      xl(i) = xs(i);
      y(i) = ys(i);
    }
    *a.zv = zv0;
    *a.zl = zl0;
    g_ths.xwd = xwd;
    g_ths.ywd = ywd;
    deckzy = ywd <= 0.0 ? kBig : 1.0 / ywd - 1.0;
    iphtyp = 0;
    return false;
  };
  if (!(warm && settled())) {
    k(iw) = xwd <= 0.0 ? kBig : ywd / xwd;
    // 2. Composition estimate: free water beyond saturation, the rest split.
    composition_estimate(a, v, thresh, xwd, ywd, thetay);
    thetax = thetaz = 0.0;
    // 3. The phase test.
    FLWPH1(ncdim, nc, a.z, v.zc, v.y3, v.x3, v.w3, a.flags, a.y, a.x, a.k, a.work[4], v.kxy,
           v.kzy, thetay, thetax, thetaz, t, p, *a.deriv, deckzy, *a.zv, *a.zl, a.tc,
           *a.dissolved, *a.ieos, ierr3, iprint, iout, thresh, *a.ftotlq, *a.fliqhc, *a.fwater,
           *a.fvapor, zmin, dktol, nprt);
    if (iprint >= 1) {
      FLine l;
      line(iout, l.A("AFTER FLWPH1 - IERR3=").I(4, ierr3).A("  THETA Y X Z =").E(14, 6, thetay)
                     .E(14, 6, thetax).E(14, 6, thetaz).str());
    }
    if (ierr3 == fph::kWarned) FLSTRM(1, 1, 1, t, p, ncdim, a.z);
    if (ierr3 != 0) {
      iffail = 1;
      return finish();
    }
    FLS3RG(iout, l2, thetax, thetay, thetaz, iphtyp);
    if (iphtyp == ptype::kThree) {
      three_phases(0.0);
      if (ierr3 != 0) {
        iffail = 1;
        return finish();
      }
    }
  }
  FLWONE(iout, nc, ncdim, l2, a.z, a.x, a.y, *a.ftotlq, *a.fliqhc, *a.fwater, *a.fvapor, v.xs,
         v.ys, v.ws, v.x3, v.y3, v.w3, thetax, thetay, thetaz, iphtyp, label);
  if (label == fwlab::kUnknown) {
    iffail = 0;
    return finish();
  }
  if (label == fwlab::kTwoPhase) {
    REAL teta = 0.0, lastrel = 0.0;
    FLWTWO(iout, nc, ncdim, iprint, *a.deriv, a.z, a.x, a.y, a.k, t, p, *a.ftotlq, *a.fliqhc,
           *a.fwater, *a.fvapor, *a.zv, *a.zl, *a.dissolved, v.zc, v.kxyold, v.kp, v.xs, v.ys,
           v.ws, thresh, kSplitTol, zmin, dktol, teta, lastrel, nprt, iphtyp, label);
    if (label == fwlab::kFailedMsg) {
      note_two_phase_failure(iprint, iout);
      iffail = 1;
      return finish();
    }
    if (label == fwlab::kFailed) {
      iffail = 1;
      return finish();
    }
  }
  // Components absent from the feed are absent from both phases.
  for (INTEGER i = 1; i <= ncdim; ++i)
    if (!(z(i) > 0.0)) y(i) = xl(i) = 0.0;
  finish();
}

void fls3w1_route(IsoFlash& a) {
  const auto work = [](int w) { return cm_rptr(g_flw.w(w) + 1); };
  const FwWork v{work(13), work(14), work(15), work(16), work(1), work(2),
                 work(3),  work(7),  work(8),  work(10), work(9), work(11)};
  FLS3W1(a, v, kThreshold);
}

}  // namespace tvx
