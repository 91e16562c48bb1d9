#include "thermo/enthal.hpp"

#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/syinit.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/flwrk.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/svcalc.hpp"
#include "thermo/thblk.hpp"
#include "thermo/thstat.hpp"
#include "thermo/wprop.hpp"
#include "thermo/xpcalc.hpp"
#include "thermo/xpslib.hpp"

namespace tvx {

PhaseIndicator g_phind;

namespace {

constexpr int kVecVapour = 2, kVecLiquid = 3, kVecFourth = 4;  // stream component vectors
constexpr INTEGER kOptEnthalpy = 1;  // enthalpy and its derivative, no component values
constexpr INTEGER kGuardValue = 32;  // value shown with the fatal message
constexpr INTEGER kSolidKind = 4;    // entropy integrals of the solid phase

// Liquid-enthalpy and liquid-entropy codes that cannot hold the components
// outside the vapour-liquid ones.
bool eos_liquid(INTEGER code) {
  if (ISCEOS(code)) return true;
  switch (code) {
    case 110: case 201: case 203: case 204: case 210: case 211: case 212: case 213: case 214:
    case 215: case 216: case 217: case 218:
      return true;
    default:
      return false;
  }
}

// The stream at current position 2.
struct StreamView {
  const CurStream& cs = g_head.cur(sr::kWork);
  CmRef<REAL> rh(int k) const { return cm_real(cs.rh(k)); }
  REAL get(int k) const { return cm_getr(cs.rh(k)); }
  const REAL* vec(int v) const { return cm_rptr(cs.vec(v, 1)); }
};

REAL stream_temperature(const StreamView& s) {
  return g_fls.header_pos > 0 ? cm_getr(g_fls.header_pos) : s.get(sr::kRhTemp);
}

bool second_liquid_code() {
  if (!g_ths.loaded()) return false;
  const INTEGER c = cm_geti(th_iword(th::kSecCode, th::kSlotK2));
  return c != kUndefInt && c != 0;
}

// Two liquids: hydrocarbon liquid present, a second-liquid method, the
// pointers set for this stream and a positive liquid-1 share.
bool two_liquids(const StreamView& s) {
  const SecondLiquidPointers& p = g_l2p;
  if (!(s.get(rhw::kLiqFrac) > 0) || !second_liquid_code()) return false;
  if (p.stream == 0 || p.stream != s.cs.stream() || p.head(1) == kUnassigned) return false;
  return cm_getr(p.head(1) + l2p::kShare) > 0;
}

REAL l2_word(int liq, int k) { return cm_getr(g_l2p.head(liq) + k); }
void l2_set(int liq, int k, REAL v) { cm_setr(g_l2p.head(liq) + k, v); }
const REAL* l2_x(int liq) { return cm_rptr(g_l2p.vec(liq, l2p::kVecX) + 1); }

// Components the liquid calculators take: all, or the vapour-liquid ones
// when the code cannot hold the others; each guarded component present in
// one of the liquid compositions raises the warning and sets ierr to 1.
// Returns the count and whether a guarded component was found.
INTEGER liquid_count(INTEGER code, const std::vector<const REAL*>& liquids, INTEGER& ierr,
                     bool& found) {
  found = false;
  const INTEGER nc = g_co.nc1();
  if (g_co.nv() == nc || !eos_liquid(code)) return nc;
  const INTEGER first = g_co.w(cogrp::kGuardFirst), last = g_co.w(cogrp::kGuardLast);
  for (const REAL* x : liquids)
    for (INTEGER i = std::max<INTEGER>(first, 1); i <= last && i <= nc; ++i)
      if (x[i - 1] > 0) {
        ERRREG(kMsgGuardedComp);
        ierr = 1;
        found = true;
      }
  return g_co.nv();
}

INTEGER water_index() {
  return g_head.water >= 1 && g_head.water <= g_co.nc1() ? g_head.water : 0;
}

const INTEGER* type_vector() { return comp_type_vector(); }

}  // namespace

const INTEGER* comp_type_vector() {
  const INTEGER iv = co_descriptor(1).ivec(3);
  if (iv != kUnassigned && iv != kUndefInt && iv > 0) return cm_iptr(iv + 1);
  static std::vector<INTEGER> none;
  const auto n = static_cast<std::size_t>(std::max<INTEGER>(g_co.nc1(), 1));
  if (none.size() < n) none.assign(n, 0);
  return none.data();
}

namespace {

// Solid group: first component and count.
INTEGER solid_first() { return g_co.w(cogrp::kSolidFirst); }
INTEGER solid_last() { return g_co.w(cogrp::kSolidFirst) + g_co.w(cogrp::kSolidCount) - 1; }

// Sum of x_i H_i of correlation type 311 over first..last.
void solid_sum(INTEGER first, INTEGER last, REAL t, REAL p, const REAL* x, REAL& h, REAL& dhdt,
               bool company) {
  h = dhdt = 0.0;
  for (INTEGER i = first; i <= last; ++i) {
    REAL hi = 0, di = 0;
    if (!company) XPCALC(xpt::kSolidH, ICORRS(xpt::kSolidH), 1, i, 1, 0, t, p, &hi, &di);
    h += x[i - first] * hi;
    dhdt += x[i - first] * di;
  }
}

}  // namespace

void HSCALC(INTEGER first, INTEGER last, REAL t, REAL p, const REAL* x, REAL& h, REAL& dhdt) {
  // A company K-value method of class 4 asks its package, which gives
  // nothing in this edition; the electrolyte term is 0.
  solid_sum(first, last, t, p, x, h, dhdt, ISSPEC(g_thm.k.code) == 4);
}

void HICALC(INTEGER first, INTEGER last, REAL t, REAL p, const REAL* x, REAL& h, REAL& dhdt) {
  solid_sum(first, last, t, p, x, h, dhdt, false);
}

void ENTHAL(INTEGER& ierr) {
  HotCall stat(kStatEnthal);
  ierr = 0;
  g_phind.second = 0;
  const StreamView s;
  REAL t = stream_temperature(s);
  const REAL p = s.get(sr::kRhPres);
  const INTEGER code = g_thm.hl.code;
  for (int k : {rhw::kWaterH, rhw::kWaterDh, rhw::kSteamDh, rhw::kVapH, rhw::kVapDh, rhw::kLiqH,
                rhw::kLiqDh, rhw::kSolH, rhw::kSolDh, rhw::kFourH, rhw::kFourDh})
    s.rh(k) = 0.0;
  const REAL rate = s.get(sr::kRhRate), fl = s.get(rhw::kLiqFrac), fw = s.get(rhw::kWaterFrac);
  const REAL fv = s.get(rhw::kVapFrac), fs = s.get(rhw::kSolFrac), f4 = s.get(rhw::kFourFrac);
  const bool two = two_liquids(s);
  const INTEGER iw = water_index();
  const REAL* x = s.vec(kVecLiquid);
  auto failed = [&](INTEGER st) {
    s.rh(rhw::kEnth) = kUndefReal;
    ierr = st;
  };

  bool found = false;
  const INTEGER nl = two ? liquid_count(code, {l2_x(1), l2_x(2)}, ierr, found)
                         : liquid_count(code, {x}, ierr, found);
  if (found && !two && fl > 0) {
    msg_int(1, kGuardValue);
    ERRQST(kMsgGuardedFatal, "ENTHAL");
  }
  REAL sum = 0;
  INTEGER kflag = 0, e = 0;
  REAL hw = 0, dhw = 0, hdep = 0, z = 0;
  if (fl > 0 && !two) {
    g_phind.liquid = 1;
    REAL h = 0, dh = 0;
    z = s.get(rhw::kZLiq);
    HLCALC(nl, t, p, x, h, dh, hw, dhw, z, kOptEnthalpy, 0, e, kflag, hdep);
    if (e != 0) return failed(e);
    s.rh(rhw::kLiqH) = h;
    s.rh(rhw::kLiqDh) = dh;
    s.rh(rhw::kWaterH) = hw;
    s.rh(rhw::kWaterDh) = dhw;
    s.rh(rhw::kZLiq) = z;
    if (iw > 0 && fw > 0) sum += fw * hw * rate;
  } else if (two) {
    // Both liquids; with a water component the free water is added as on
    // the single-liquid path.
    REAL h[2] = {}, dh[2] = {};
    for (int liq = 1; liq <= 2; ++liq) {
      g_phind.liquid = liq;
      g_phind.second = liq - 1;
      z = l2_word(liq, l2p::kZ);
      HLCALC(nl, t, p, l2_x(liq), h[liq - 1], dh[liq - 1], hw, dhw, z, kOptEnthalpy, 0, e, kflag,
             hdep);
      if (e != 0) return failed(e);
      l2_set(liq, l2p::kEnthalpy, h[liq - 1]);
      l2_set(liq, l2p::kDhdt, dh[liq - 1]);
      l2_set(liq, l2p::kZ, z);
    }
    const REAL f1 = l2_word(1, l2p::kShare), f2 = l2_word(2, l2p::kShare);
    s.rh(rhw::kLiqH) = f2 * h[1] + f1 * h[0];
    s.rh(rhw::kLiqDh) = f2 * dh[1] + f1 * dh[0];
    s.rh(rhw::kWaterH) = iw > 0 ? hw : 0.0;
    s.rh(rhw::kWaterDh) = iw > 0 ? dhw : 0.0;
    if (iw > 0 && fw > 0) sum += fw * hw * rate;
  } else if (iw > 0 && fw > 0) {
    g_phc.pdry = (1.0 - x[iw - 1]) * p;
    WPROP(kWpEnthalpy, g_ths.water_method, t, p, hw, dhw, kWpLiquid, g_ths.gas_water, 0,
          g_sysunit.report, g_phc.pdry);
    s.rh(rhw::kWaterH) = hw;
    s.rh(rhw::kWaterDh) = dhw;
    sum += fw * hw * rate;
  }
  sum += fl * s.get(rhw::kLiqH) * rate;

  if (fv > 0) {
    REAL h = 0, dh = 0;
    z = s.get(rhw::kZVap);
    HVCALC(g_co.nv(), t, p, s.vec(kVecVapour), h, dh, hw, dhw, z, kOptEnthalpy, 0, e, kflag, hdep);
    if (e != 0) return failed(e);
    s.rh(rhw::kVapH) = h;
    s.rh(rhw::kVapDh) = dh;
    s.rh(rhw::kSteamDh) = dhw;
    s.rh(rhw::kZVap) = z;
    sum += fv * h * rate;
  }
  if (fs > 0) {
    REAL h = 0, dh = 0;
    const INTEGER first = solid_first();
    HSCALC(first, solid_last(), t, p, s.vec(kVecFourth) + (first - 1), h, dh);
    s.rh(rhw::kSolH) = h;
    s.rh(rhw::kSolDh) = dh;
    sum += fs * h * rate;
  }
  s.rh(rhw::kEnth) = IRDIFF(rate, 0.0) == 0 ? sum : sum / rate;
  if (f4 > 0) {
    REAL h = 0, dh = 0;
    const INTEGER first = g_co.w(cogrp::kFourthFirst);
    HICALC(first, g_co.w(cogrp::kFourthLast), t, p, s.vec(kVecFourth) + (first - 1), h, dh);
    s.rh(rhw::kFourH) = h;
    s.rh(rhw::kFourDh) = dh;
  }
}

REAL free_water_entropy(REAL t, REAL p) {
  REAL sw = 0, dsw = 0;
  WPROP(kWpEntropy, g_ths.water_method, t, p, sw, dsw, kWpLiquid, g_ths.gas_water, 0,
        g_sysunit.report, g_phc.pdry);
  return sw;
}

void ENTROP(INTEGER& ierr) {
  ierr = 0;
  g_phind.second = 0;
  const StreamView s;
  const REAL t = stream_temperature(s);
  const REAL p = s.get(sr::kRhPres);
  const INTEGER code = g_thm.sl.code;
  const REAL rate = s.get(sr::kRhRate), fl = s.get(rhw::kLiqFrac), fw = s.get(rhw::kWaterFrac);
  const REAL fv = s.get(rhw::kVapFrac), fs = s.get(rhw::kSolFrac), f4 = s.get(rhw::kFourFrac);
  if (!(rate > 0))
    for (int k : {rhw::kEntr, rhw::kWaterS, rhw::kLiqS, rhw::kVapS, rhw::kSolS}) s.rh(k) = 0.0;
  if (!(f4 > 0)) s.rh(rhw::kFourS) = 0.0;
  if (!(rate > 0) && !(f4 > 0)) return;
  auto failed = [&](INTEGER st) {
    s.rh(rhw::kEntr) = kUndefReal;
    ierr = st;
  };
  const INTEGER iw = water_index();
  const REAL* x = s.vec(kVecLiquid);
  const INTEGER* itype = type_vector();
  INTEGER e = 0;
  REAL ds = 0, z = 0;

  if (fw + fl > 0) {
    const bool two = two_liquids(s);
    bool found = false;
    const INTEGER nl = two ? liquid_count(code, {l2_x(1), l2_x(2)}, ierr, found)
                           : liquid_count(code, {x}, ierr, found);
    if (!two) {
      REAL sl = 0;
      z = s.get(rhw::kZLiq);
      SLCALC(nl, t, p, x, sl, ds, z, 0, 0, itype, e);
      if (e != 0) return failed(e);
      s.rh(rhw::kLiqS) = sl;
    } else {
      REAL sv[2] = {};
      for (int liq = 1; liq <= 2; ++liq) {
        g_phind.second = liq - 1;
        z = l2_word(liq, l2p::kZ);
        SLCALC(nl, t, p, l2_x(liq), sv[liq - 1], ds, z, 0, 0, itype, e);
        if (e != 0) return failed(e);
        l2_set(liq, l2p::kEntropy, sv[liq - 1]);
      }
      s.rh(rhw::kLiqS) = l2_word(1, l2p::kShare) * sv[0] + l2_word(2, l2p::kShare) * sv[1];
    }
  } else {
    s.rh(rhw::kLiqS) = 0.0;
  }
  REAL sum = fl * s.get(rhw::kLiqS) * rate;

  if (fv > 0) {
    REAL sv = 0;
    z = s.get(rhw::kZVap);
    SVCALC(g_co.nv(), t, p, s.vec(kVecVapour), sv, ds, z, 0, 0, e);
    if (e != 0 || is_undef(sv)) return failed(e != 0 ? e : kIerrEmpty);
    s.rh(rhw::kVapS) = sv;
  } else {
    s.rh(rhw::kVapS) = 0.0;
  }
  sum += fv * s.get(rhw::kVapS) * rate;

  s.rh(rhw::kWaterS) = 0.0;
  if (iw > 0 && fw > 0) {
    g_phc.pdry = (1.0 - x[iw - 1]) * p;
    const REAL sw = free_water_entropy(t, p);
    s.rh(rhw::kWaterS) = sw;
    sum += fw * sw * rate;
  }
  REAL ss = 0, dss = 0;
  if (fs > 0) {
    const INTEGER first = solid_first();
    SSCALC(first, solid_last(), t, p, s.vec(kVecFourth) + (first - 1), ss, dss, 0, 0, itype,
           kSolidKind, 0);
  }
  s.rh(rhw::kSolS) = ss;
  sum += fs * ss * rate;
  REAL s4 = 0, ds4 = 0;
  if (f4 > 0) {
    const INTEGER first = g_co.w(cogrp::kFourthFirst);
    SICALC(first, g_co.w(cogrp::kFourthLast), t, p, s.vec(kVecFourth) + (first - 1), s4, ds4, 0,
           0, itype, kSolidKind, 0);
  }
  s.rh(rhw::kFourS) = s4;
  s.rh(rhw::kEntr) = IRDIFF(rate, 0.0) == 0 ? sum : sum / rate;
}

}  // namespace tvx
