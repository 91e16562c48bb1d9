#include "thermo/rlcalc.hpp"

#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "platform/fview.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "runtime/mstat.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/hvset.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/thblk.hpp"
#include "thermo/thstat.hpp"
#include "thermo/tlrack.hpp"
#include "thermo/ukhs.hpp"
#include "thermo/wprop.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr REAL kR = kGasConstant;
constexpr INTEGER kDensityKind = 4;  // UKHS property kind

// Vector v (1-based) of the method data of the liquid-density codes: n
// reals each, one after the other from word 1 of the real sector; null when
// the sector is shorter.
const REAL* data_vector(int v, INTEGER n) {
  if (g_thm.rsec_len < v * n) return nullptr;
  return cm_rptr(g_thm.rsec_pos + 1) + (v - 1) * n;
}

// Component constant column over components 1..n.
const REAL* constants(int column, INTEGER n) {
  static std::vector<REAL> omega, pc;
  std::vector<REAL>& v = column == cocd::kAcentric ? omega : pc;
  if (v.size() < static_cast<std::size_t>(n)) v.resize(static_cast<std::size_t>(n));
  for (INTEGER i = 1; i <= n; ++i) v[static_cast<std::size_t>(i - 1)] = co_const_real(column, i);
  return v.data();
}

// 1 / z from P / (R T Z).
REAL from_z(REAL z, REAL t, REAL p) { return is_undef(z) || !(z > 0) ? kUndefReal : p / (kR * t * z); }

// 1 / V for a defined positive volume.
REAL from_v(REAL v) { return is_undef(v) || !(v > 0) ? kUndefReal : 1.0 / v; }

}  // namespace

void RLCALC(INTEGER nc, REAL t, REAL p, const REAL* x, REAL& rhol, INTEGER& ierr) {
  ierr = 0;
  rhol = kUndefReal;
  const CalcRoute rt = calc_entry(g_thm.rl, RLSET, nc, p, x);
  PhaseCalcWork& w = g_phc;
  const REAL* xd = w.xd.data();
  const Vec<const REAL> xv(xd, nc);
  const INTEGER code = rt.code, n = g_co.nc1();
  auto fail = [&](INTEGER st) {
    rhol = kUndefReal;
    ierr = st;
  };
  if (rt.user) {
    REAL z = 0, d = 0, dep = 0, ddep = 0, r2 = 0, r1 = 0;
    INTEGER done = 0;
    UKHS(code, th::kSlotRL, kDensityKind, 2, nc, xd, xd, xd, t, p, 0, z, d, dep, ddep, done, r2,
         r1, 0);
    // The user routine hands back the compressibility factor as result 2.
    if (!(r2 > 0)) return fail(kRlFailed);
    rhol = from_z(r2, t, p);
    return;
  }
  if (rt.cls != 0 && rt.cls != 1) return fail(kRlFailed);  // company packages give nothing here
  switch (code) {
    case 303: {  // COSTALD
      const REAL *osrk = data_vector(1, n), *vs = data_vector(2, n), *tc = data_vector(3, n);
      if (osrk == nullptr || nc > n) return fail(kRlFailed);
      REAL z = 0;
      INTEGER e = 0;
      CSTALD(t, p, nc, xd, constants(cocd::kAcentric, nc), vs, constants(cocd::kCritPres, nc), tc,
             z, osrk, e);
      if (e != 0) return fail(kRlFailed);
      rhol = from_z(z, t, p);
      break;
    }
    case 302: {  // Rackett per component
      const REAL *zra = data_vector(1, n), *tc = data_vector(2, n), *pc = data_vector(3, n);
      if (zra == nullptr || nc > n) return fail(kRlFailed);
      if (w.scr.size() < 2 * static_cast<std::size_t>(nc)) w.scr.resize(2 * static_cast<std::size_t>(nc));
      REAL* v = w.scr.data();
      REAL* dv = v + nc;
      TLRACK(nc, pc, tc, t, zra, dv, v);
      REAL sum = 0;
      for (INTEGER i = 1; i <= nc; ++i) {
        if (!(xv(i) > 0)) continue;
        if (is_undef(v[i - 1])) return fail(kRlFailed);
        sum += xv(i) * v[i - 1];
      }
      rhol = from_v(sum);
      break;
    }
    case 305: {  // Spencer-Danner
      const REAL *zra = data_vector(1, n), *tc = data_vector(2, n), *pc = data_vector(3, n),
                 *vc = data_vector(4, n);
      if (zra == nullptr || vc == nullptr || nc > n) return fail(kRlFailed);
      REAL v = 0;
      TLRCK2(nc, pc, tc, t, zra, vc, xd, v, p);
      rhol = from_v(v);
      break;
    }
    case 1: {  // library correlation: volumes additive
      if (w.scr.size() < static_cast<std::size_t>(nc)) w.scr.resize(static_cast<std::size_t>(nc));
      XPCALC(xpt::kLiqDens, ICORRS(xpt::kLiqDens), nc, 0, 0, 0, t, p, w.scr.data(), nullptr);
      REAL sum = 0;
      for (INTEGER i = 1; i <= nc; ++i) {
        if (!(xv(i) > 0)) continue;
        const REAL r = w.scr[static_cast<std::size_t>(i - 1)];
        if (!(r > 0)) return fail(kRlFailed);
        sum += xv(i) / r;
      }
      rhol = from_v(sum);
      break;
    }
    case 301: {  // API
      REAL sdry = 0;
      INTEGER e = 0;
      APIDEN(t, p, xd, nc, rhol, sdry, g_head.water, e);
      if (e != 0) return fail(kRlFailed);
      break;
    }
    case 203: case 204: case 211: case 212: case 213: case 214:  // Lee-Kesler
    case 125: case 126: case 127: case 128:                      // SAFT, PHSC
    case 110: {                                                    // BWRS
      REAL z = 0;
      const INTEGER rc = noncubic_z(code, 2, nc, t, p, xd, z);
      if (rc == kNotAvailable) return fail(kRlNoRoute);
      if (rc != 0) return fail(kRlFailed);
      rhol = from_z(z, t, p);
      break;
    }
    default: {
      if (!ISCEOS(code)) return fail(kRlNoRoute);  // SAFT, PHSC, others
      REAL z = 0;
      if (cubic_z(code, 2, nc, t, p, xd, z) != 0) return fail(kRlNoRoute);
      rhol = from_z(z, t, p);
      break;
    }
  }
  if (is_undef(rhol)) ierr = kRlFailed;
}

namespace {

constexpr int kRhZLiq = 10;          // header word: liquid compressibility of the densities
constexpr int kVecLiquid = 3;        // stream vector of the liquid composition
constexpr REAL kTinyShare = 1e-20;   // liquid shares at or below: no such liquid
constexpr REAL kAllWater = 0.999999;

// Liquid-density codes that are equations of state.
bool eos_density(INTEGER code) {
  return ISCEOS(code) || code == 110 || code == 203 || code == 204 || (code >= 211 && code <= 214);
}

// Steam-table liquid molar volume of water.
REAL water_volume(REAL t, REAL p, REAL pdry) {
  REAL w = 0, d = 0;
  WPROP(kWpVolume, g_ths.water_method, t, p, w, d, kWpLiquid, g_ths.gas_water, 0,
        g_sysunit.report, pdry);
  return w;
}

// Makes the remembered stream current at position 2 again on every return.
struct Position2Guard {
  INTEGER stream = g_head.cur(sr::kWork).stream();
  ~Position2Guard() {
    if (stream > 0 && !sr_shown(stream, sr::kWork, false)) SRSET(stream, kSrReadOnly);
  }
};

}  // namespace

void LDENS(INTEGER istrm, REAL& rhol, REAL& rholt, REAL& rhohc, REAL& fldry, REAL& flt,
           REAL& flhc, INTEGER& ierr) {
  HotCall stat(kStatLdens);
  ierr = 0;
  rhol = rholt = rhohc = kUndefReal;
  fldry = flt = flhc = 0.0;
  const Position2Guard guard;
  if (!sr_shown(istrm, sr::kView, false)) SRSETT(istrm);
  const CurStream& s1 = g_head.cur(sr::kView);
  const REAL t = cm_getr(s1.rh(sr::kRhTemp)), p = cm_getr(s1.rh(sr::kRhPres));
  const REAL fw = cm_getr(s1.rh(sr::kRhWater)), fl = cm_getr(s1.rh(sr::kRhLiquid));
  auto word10 = [&]() {
    cm_setr(g_head.cur(sr::kView).rh(kRhZLiq),
            is_undef(rholt) || !(rholt > 0) ? 1.0 : p / (kR * t * rholt));
  };
  if (!(fw + fl > 0)) {
    ierr = kLdNoLiquid;
    return;
  }
  const INTEGER nc = g_co.nc1();
  const INTEGER iw = g_head.water >= 1 && g_head.water <= nc ? g_head.water : 0;
  const REAL* x = cm_rptr(s1.vec(kVecLiquid, 1));
  const REAL xw = iw > 0 ? std::min(x[iw - 1], 1.0) : 0.0;

  // The two-liquid data record of the stream, through position 2.
  SRSET(istrm, kSrReadOnly);
  INTEGER st = 0;
  SRAUX(kSrAuxRead, 3, sr::kWork, st);
  bool two = false;
  if (st == 0) {
    SRVLLE();
    two = cm_getr(g_l2p.head(1) + l2p::kShare) > kTinyShare &&
          cm_getr(g_l2p.head(2) + l2p::kShare) > kTinyShare;
  }
  if (ISSPEC(g_thm.k.code) == 1) {  // electrolyte results are not kept by this library
    ierr = kLdNoRoute;
    return word10();
  }
  INTEGER nl = nc;
  if (g_co.nv() != nc && eos_density(g_thm.rl.code)) {
    nl = g_co.nv();
    const INTEGER first = g_co.w(cogrp::kSolidFirst);
    const INTEGER last = first + g_co.w(cogrp::kSolidCount) - 1;
    for (INTEGER i = std::max<INTEGER>(first, 1); i <= last && i <= nc; ++i)
      if (x[i - 1] > 0) {
        ERRREG(kMsgGuardedComp);
        ERRQST(kMsgGuardedFatal, " ");
      }
  }
  INTEGER e = 0;
  if (two) {
    REAL rho[2] = {};
    for (int liq = 1; liq <= 2; ++liq) {
      RLCALC(nl, t, p, cm_rptr(g_l2p.vec(liq, l2p::kVecX) + 1), rho[liq - 1], e);
      if (e != 0) break;
      cm_setr(g_l2p.head(liq) + l2p::kDensity, rho[liq - 1]);
    }
    if (e == 0) {
      const REAL t1 = cm_getr(g_l2p.head(1) + l2p::kShare), t2 = cm_getr(g_l2p.head(2) + l2p::kShare);
      rhol = rholt = rhohc = 1.0 / (t2 / rho[1] + t1 / rho[0]);
      fldry = flt = flhc = fl;
      SRAUX(kSrAuxWrite, 3, sr::kWork, st);
    }
  } else if (iw > 0 && (fl < kTinyShare || (xw > kAllWater && fl > kAllWater))) {
    const REAL w = water_volume(t, p, 0.0);
    rholt = w > 0 ? 1.0 / w : kUndefReal;
    flt = fw + fl;
  } else {
    RLCALC(nl, t, p, x, rhol, e);
    REAL rw = kUndefReal;
    if (iw > 0) {
      const REAL w = water_volume(t, p, g_phc.dry * p);
      if (w > 0) rw = 1.0 / w;
    }
    if (is_undef(rw) || is_undef(rhol)) {
      rholt = rhohc = rhol;
      fldry = flt = flhc = fw + fl;
    } else if (ISSPEC(g_thm.rl.code) == 4) {
      rholt = (fw + fl) / (fw / rw + fl / rhol);
      rhohc = rhol;
      flt = fw + fl;
      flhc = fldry = fl;
    } else {
      rholt = (fw + fl) / ((fw + fl * xw) / rw + (1 - xw) * fl / rhol);
      rhohc = 1.0 / (xw / rw + (1 - xw) / rhol);
      flt = fw + fl;
      flhc = fl;
      fldry = g_phc.dry * fl;
    }
  }
  word10();
  if (e == kRlFailed) ierr = kLdFailed;
  if (e == kRlNoRoute) ierr = kLdNoRoute;
}

}  // namespace tvx
