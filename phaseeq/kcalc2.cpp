// Two-liquid K-values (KCALC2): K of a vapour over a liquid that may split
// into two liquids, mixed from the K-values of each liquid.
#include <algorithm>
#include <cmath>

#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "phaseeq/llwork.hpp"
#include "phaseeq/tlklle.hpp"
#include "phaseeq/tlsplt.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/flwrk.hpp"

namespace tvx {

namespace {

constexpr int kHwKey1 = 6;  // set header: key components of liquids 1 and 2
constexpr int kHwKey2 = 7;
constexpr int kGdpVlleDump = 122;
constexpr int kDk1dT = 51;  // work vectors keeping liquid 1's dK/dT and dK/dP
constexpr int kDk1dP = 19;
constexpr REAL kKeyPresent = 1e-6;
constexpr REAL kUndefBelow = -1e35;
constexpr INTEGER kBothPhases = 12;     // IPHOPT of the no-split evaluation
constexpr INTEGER kKeepVapour = 1000;   // IPHOPT: reuse the vapour fugacity coefficients
constexpr INTEGER kPackageAbandon = 10; // package status that abandons the split

void trace(Str s) { funit_write(g_sysunit.report, s); }

INTEGER header(int k) { return cm_geti(th_iword(th::kSecHeader, k)); }

// A key candidate of the set header: taken when it names a component of the
// liquid that is present in it.
INTEGER key(INTEGER c, INTEGER n, const REAL* x) {
  return c >= 1 && c <= n && x[c - 1] > kKeyPresent ? c : 0;
}

REAL sum(INTEGER n, const REAL* v) {
  REAL s = 0.0;
  for (INTEGER i = 0; i < n; ++i) s += v[i];
  return s;
}

}  // namespace

void KCALC2(INTEGER ncvl, INTEGER nctot, REAL* x1, REAL* x2, REAL* kval, REAL temp, REAL pres,
            REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag, INTEGER& istat,
            INTEGER* ipres, REAL& arg14, INTEGER& ier) {
  const INTEGER dbg = g_gdp.w(kGdpKDebug);
  ThMethodBlock& m = g_thm;
  if (!ll_set()) {
    // No two-liquid work arrays to split into: the ordinary K-values.
    KCALC1(ncvl, nctot, x1, x2, kval, temp, pres, zv, zl, kBothPhases, ideriv, kxflag, istat, 1.0,
           1.0, ipres, arg14, ier);
    return;
  }
  if (dbg >= 3) trace("ENTERED KCALC2");
  m.k.liquid = 2;
  const INTEGER iwater = header(th::kHwWater);
  INTEGER l1key = key(header(kHwKey1), nctot, x2);
  INTEGER l2key = key(header(kHwKey2), nctot, x2);
  if (l2key == 0 && iwater != 0) l2key = key(iwater, nctot, x2);
  const INTEGER iprint = g_gdp.w(kGdpVlleDump) >= 2 ? 2 : dbg >= 3 ? 1 : 0;
  const bool keep_liquid = (iphopt / 100) % 10 != 0;
  const INTEGER kind = ll_method_kind(cm_geti(th_iword(th::kSecCode, th::kSlotK2)));
  REAL* lx1 = ll_vec(1, l2p::kVecX);
  REAL* lx2 = ll_vec(2, l2p::kVecX);
  // A composition is known when it is defined and not all zero (a freshly
  // formed or cleared record is neither).
  const INTEGER known =
      !(lx1[0] < kUndefBelow) && sum(nctot, lx1) > 0.0 && sum(nctot, lx2) > 0.0 ? 1 : 0;
  REAL& share1 = ll_word(1, l2p::kShare);
  REAL& share2 = ll_word(2, l2p::kShare);
  REAL beta = share1;
  if (dbg >= 2) {
    FLine l;
    trace(l.A(" KCALC2-IE=").I(5, l1key).A(" IR=").I(5, l2key).str());
  }
  REAL* k1 = ll_vec(1, l2p::kVecK);
  REAL* k2 = ll_vec(2, l2p::kVecK);
  REAL* store1 = ll_vec(1, l2p::kVecLnStore);
  REAL* store2 = ll_vec(2, l2p::kVecLnStore);
  REAL* e9 = kv_vec(kvw::kLnPhiL).p;
  const INTEGER nstore = std::min<INTEGER>(nctot, g_twp.len(kvw::kLnPhiL));

  // Split (or the key choice a three-phase flash asked for).
  REAL z1 = 0.0, z2 = 0.0;
  if (!keep_liquid) {
    INTEGER split_err = 0;
    auto split = g_fl3.w(fl3::kIhvlle) == 2 ? FLAS3L : TLSPLT;
    split(ipres, l1key, l2key, iwater, known, kind, nctot, ncvl, iprint, g_sysunit.report, pres,
          temp, x2, beta, split_err, lx1, lx2, x1, ll_dcoef(), ll_vec(1, l2p::kVecCoef),
          ll_vec(2, l2p::kVecCoef), ll_dcoef(1), ll_dcoef(2), z1, z2);
    if (beta > 0.0) {
      share1 = beta;
      share2 = 1.0 - beta;
      if (kind == llk::kFugacity) {
        zl = beta * z1 + (1.0 - beta) * z2;
        ll_word(1, l2p::kZ) = z1;
        ll_word(2, l2p::kZ) = z2;
      }
    }
  }

  bool mixed = false;
  auto dzchek = [&](const REAL* k, REAL zvap, REAL zliq, REAL f1, REAL f2, Str liq) {
    if (kind != llk::kFugacity || g_split_kernels.dzchek == nullptr) return true;
    INTEGER kritic = 1;
    REAL dz = 0.0;
    g_split_kernels.dzchek(ipres, k, zvap, zliq, f1, f2, kritic, 0, dz, nctot);
    if (dbg >= 2) {
      FLine l;
      trace(l.A(" KCALC2-AFTER CHECK ON ").A(liq).A(" - KRITIC=").I(3, kritic).str());
    }
    return kritic != 0;
  };
  if (beta > 0.0) {
    if (dbg >= 3) {
      trace("KCALC2 ");
      trace("---- LIQUID SPLIT WAS OK, CALCULATE MIXED K VALUE ----");
    }
    m.k.liquid = 1;
    if (keep_liquid) std::copy_n(store1, nstore, e9);
    // Liquid 1.
    if (dbg >= 3) trace("KCALC2 AT KCALC1 1");
    zv = 1.0;
    g_kvh.phase_word = 0;
    REAL zl1 = 0.0;
    KCALC1(ncvl, nctot, x1, lx1, k1, temp, pres, zv, zl1, iphopt, ideriv, kxflag, istat, 1.0, 1.0,
           ipres, arg14, ier);
    if (istat != kPackageAbandon && dzchek(k1, zv, z1, share1, share2, "L1")) {
      // Between the liquids: liquid 1's derivatives and ln-coefficients kept.
      const INTEGER nd = std::min<INTEGER>(ncvl, g_twp.len(kDk1dT));
      std::copy_n(kv_vec(kvw::kDkdt).p, nd, kv_vec(kDk1dT).p);
      std::copy_n(kv_vec(kvw::kDkdp).p, nd, kv_vec(kDk1dP).p);
      if (keep_liquid)
        std::copy_n(store2, nstore, e9);
      else
        std::copy_n(e9, nstore, store1);
      if ((iphopt / 1000) % 10 == 0) iphopt += kKeepVapour;
      // Liquid 2 with the vapour of liquid 1.
      if (dbg >= 3) trace("KCALC2 AT KCALC1 2");
      g_kvh.phase_word = 1;
      REAL zv2 = 1.0, zl2 = 0.0;
      KCALC1(ncvl, nctot, x1, lx2, k2, temp, pres, zv2, zl2, iphopt, ideriv, kxflag, istat, 1.0,
             1.0, ipres, arg14, ier);
      if (istat != kPackageAbandon && dzchek(k2, zv2, z2, 0.5, 0.5, "L2")) {
        if (!keep_liquid) std::copy_n(e9, nstore, store2);
        const Vec<REAL> dkdt = kv_vec(kvw::kDkdt), dkdp = kv_vec(kvw::kDkdp);
        const Vec<REAL> dk1dt = kv_vec(kDk1dT), dk1dp = kv_vec(kDk1dP);
        const Vec<REAL> kv(kval, nctot), kk1(k1, nctot), kk2(k2, nctot);
        for (INTEGER i = 1; i <= nctot; ++i) {
          if (i > ncvl) {
            kv(i) = dkdt(i) = dkdp(i) = 0.0;
            continue;
          }
          const REAL s = (1.0 - beta) * kk1(i) + beta * kk2(i);
          kv(i) = kk1(i) * kk2(i) / s;
          dkdt(i) = (kk2(i) * dk1dt(i) + kk1(i) * dkdt(i) -
                     ((1.0 - beta) * dk1dt(i) + beta * dkdt(i)) * kv(i)) / s;
          dkdp(i) = (kk2(i) * dk1dp(i) + kk1(i) * dkdp(i) -
                     ((1.0 - beta) * dk1dp(i) + beta * dkdp(i)) * kv(i)) / s;
        }
        mixed = true;
      }
    }
  }

  if (!mixed) {
    // No split: the liquid as one, the two-liquid result cleared.
    m.k.liquid = 1;
    std::fill_n(lx1, nctot, kUndefReal);
    std::fill_n(lx2, nctot, kUndefReal);
    share1 = share2 = -1.0;
    ll_word(1, l2p::kZ) = ll_word(2, l2p::kZ) = 0.0;
    if (dbg >= 3) trace("KCALC2 AT KCALC1 3");
    g_kvh.phase_word = 0;
    KCALC1(ncvl, nctot, x1, x2, kval, temp, pres, zv, zl, kBothPhases, ideriv, kxflag, istat, 1.0,
           1.0, ipres, arg14, ier);
  }
  if (dbg >= 3) {
    FLine l;
    trace(l.A(" LEAVING KCALC2 - IER=").I(5, ier).str());
  }
}

}  // namespace tvx
