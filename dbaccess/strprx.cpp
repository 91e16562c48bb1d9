#include "dbaccess/strprx.hpp"

#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/kolsld.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/srprop.hpp"
#include "petro/cutvol.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/tholds.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr INTEGER kInternal = 1, kInput = 5;
constexpr REAL kKilo = 1000.0;

bool undef(REAL a) { return is_undef(a); }
// Arithmetic that keeps an undefined operand undefined.
REAL mul(REAL a, REAL b) { return undef(a) || undef(b) ? kUndefReal : a * b; }
// q / z guarded: 0.0 when z is 0.0.
REAL gdiv(REAL q, REAL z) {
  if (undef(q) || undef(z)) return kUndefReal;
  return IRDIFF(z, 0.0) != 0 ? q / z : 0.0;
}
// conv(x, d) and conv(x, d, u).
REAL conv(REAL x, INTEGER d) { return DMCONV(x, d, kInternal, kInput); }
REAL convu(REAL x, INTEGER d, int ref) { return DMCONV(x, d, kInternal, g_dmref.w(ref)); }
// conv(x, d, u), 0.0 when x is 0.0.
REAL convu0(REAL x, INTEGER d, int ref) { return x == 0.0 ? 0.0 : convu(x, d, ref); }

REAL dry(int part, int w) { return sr_cache_word(srp::kDry, part, w); }
REAL wet(int part, int w) { return sr_cache_word(srp::kWet, part, w); }

void put(Vec<REAL> v, long k, REAL x) {
  if (k >= 1 && k <= v.size()) v(k) = x;
}

struct Stream {
  const CurStream& s;
  REAL rh(int k) const { return cm_getr(s.rh(k)); }
  REAL vec(int v, INTEGER i) const { return i >= 1 ? cm_getr(s.vec(v, static_cast<int>(i))) : 0.0; }
};

// The normal-boiling-point average of the water-free composition, K.
REAL mean_boiling(const Stream& st, int v, INTEGER nc, INTEGER iw) {
  REAL num = 0.0, den = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) {
    if (i == iw) continue;
    const REAL x = st.vec(v, i);
    num = mul(num, 1.0) + mul(x, comp_const(xpc::kTb, i));
    den += x;
    if (undef(num)) return kUndefReal;
  }
  return den > 0.0 ? num / den : 0.0;
}

REAL uopk(const Stream& st, int v, INTEGER nc, INTEGER iw) {
  return SRUOPK(1, nc, iw, cm_rvec(st.s.vec(v, 0), nc));
}

// Whole-stream vector.
void fill_whole(const Stream& st, Vec<REAL> w, INTEGER nc, INTEGER iw) {
  const REAL rate = st.rh(sr::kRhRate), fw = st.rh(sr::kRhWater), fv = st.rh(sr::kRhVapour),
             fl = st.rh(sr::kRhLiquid);
  const REAL h = fl + fw;
  const bool all_vap = std::abs(fv - 1.0) < 0.001, all_liq = std::abs(h - 1.0) < 0.001;
  put(w, 1, conv(rate, 31));
  put(w, 2, conv(st.rh(sr::kRhTemp), 1));
  put(w, 3, conv(st.rh(sr::kRhPres), 4));
  put(w, 4, conv(mul(mul(st.rh(sr::kRhEnth), rate), kKilo), 26));
  put(w, 5, h);
  put(w, 6, fw);
  put(w, 7, all_vap ? st.rh(kol::kRhWord3) : all_liq ? st.rh(kol::kRhWord4) : 0.0);
  REAL c = 0.0;
  if (all_vap) {
    c = st.rh(kol::kRhVapCp);
  } else if (all_liq) {
    c = iw < 1 ? st.rh(kol::kRhLiqCp)
               : gdiv(mul(st.rh(kol::kRhLiqCp), fl) + mul(st.rh(kol::kRhWaterCp), fw), h);
  }
  put(w, 8, conv(c, 30));
  put(w, 14, wet(srp::kWhole, srp::kMolWeight));
  put(w, 15, convu(wet(srp::kWhole, srp::kStdDensity), 21, dmref::kSpecGravity));
  put(w, 16, uopk(st, 1, nc, iw));
  put(w, 17, gdiv(st.rh(sr::kRhTemp), dry(srp::kWhole, srp::kCritTemp)));
  put(w, 18, gdiv(st.rh(sr::kRhPres), dry(srp::kWhole, srp::kCritPres)));
  put(w, 19, wet(srp::kWhole, srp::kAcentric));
  for (INTEGER i = 1; i <= nc; ++i) put(w, sx::kWholeValues + i, conv(mul(rate, st.vec(1, i)), 31));
}

// Entries of a phase vector both phases fill alike from the dry and wet
// parts and the phase's water-free and whole molar rates: 1..7, 10..17,
// 22..24, 26..28.
void fill_common(const Stream& st, Vec<REAL> v, int part, REAL dry_rate, REAL wet_rate) {
  put(v, 1, conv(dry_rate, 31));
  put(v, 4, conv(gdiv(mul(dry(part, srp::kMolWeight), dry_rate), dry(part, srp::kStdDensity)), 33));
  put(v, 10, part == srp::kVapour ? 1.0 : 0.0);
  put(v, 11, conv(wet_rate, 31));
  put(v, 14, conv(gdiv(mul(wet(part, srp::kMolWeight), wet_rate), wet(part, srp::kStdDensity)), 33));
  put(v, 2, mul(v(1), dry(part, srp::kMolWeight)));
  put(v, 3, dry(part, srp::kMolWeight));
  const REAL sd = dry(part, srp::kStdDensity), sw = wet(part, srp::kStdDensity);
  put(v, 5, conv(sd, 19));
  put(v, 6, convu(sd, 21, dmref::kSpecGravity));
  put(v, 7, convu0(sd, 21, dmref::kApiGravity));
  put(v, 12, mul(v(11), wet(part, srp::kMolWeight)));
  put(v, 13, wet(part, srp::kMolWeight));
  put(v, 15, conv(sw, 19));
  put(v, 16, convu(sw, 21, dmref::kSpecGravity));
  put(v, 17, convu0(sw, 21, dmref::kApiGravity));
  put(v, 22, gdiv(st.rh(sr::kRhTemp), dry(part, srp::kCritTemp)));
  put(v, 23, gdiv(st.rh(sr::kRhPres), dry(part, srp::kCritPres)));
  put(v, 24, dry(part, srp::kAcentric));
  put(v, 26, conv(dry(part, srp::kCritTemp), 2));
  put(v, 27, conv(dry(part, srp::kCritPres), 5));
  put(v, 28, dry(part, srp::kCritZ));
}

void fill_vapour(const Stream& st, Vec<REAL> v, INTEGER nc, INTEGER iw) {
  constexpr int p = srp::kVapour;
  const REAL rate = st.rh(sr::kRhRate), fv = st.rh(sr::kRhVapour);
  const REAL yw = iw >= 1 ? st.vec(2, iw) : 0.0;
  const REAL vw = rate * fv, vd = vw * (1.0 - yw);
  const REAL mwd = dry(p, srp::kMolWeight), mww = wet(p, srp::kMolWeight);
  const REAL rhod = dry(p, srp::kDensity), rhow = wet(p, srp::kDensity);
  const REAL vstd = g_head.std_vol;
  fill_common(st, v, p, vd, vw);
  const REAL hv = st.rh(kol::kRhVapH);
  put(v, 18, conv(mul(vw * kKilo, hv), 26));
  put(v, 19, conv(undef(hv) ? hv : hv / kKilo, 28));
  put(v, 20, undef(v(18)) || undef(v(12)) ? kUndefReal : gdiv(v(18), v(12)) * kKilo);
  put(v, 21, st.rh(kol::kRhWord3));
  put(v, 25, uopk(st, 2, nc, iw));
  put(v, 29, conv(mean_boiling(st, 2, nc, iw), 1));
  put(v, 31, conv(gdiv(mul((1.0 - yw) * vw, mwd), mul(rhod, kKilo)), 34));
  put(v, 32, mul(conv(rhod, 20), kKilo));
  put(v, 34, conv((1.0 - yw) * vw * vstd / kKilo, 34));
  const REAL cpv = st.rh(kol::kRhVapCp);
  REAL c = cpv;
  if (iw >= 1) {
    REAL cw = st.rh(kol::kRhSteamCp);
    if (cw < -1e35) cw = 0.0;
    c = IRDIFF(1.0 - yw, 0.0) != 0 ? (undef(cpv) ? cpv : (cpv - cw * yw) / (1.0 - yw)) : cw;
  }
  put(v, 35, conv(c, 30));
  {
    const REAL q = conv(gdiv(mul(mww, vw), rhow), 17);
    const REAL d = conv(1.0, 8) * kKilo;
    put(v, 36, undef(q) ? q : gdiv(q, d));
  }
  put(v, 37, mul(conv(rhow, 20), kKilo));
  put(v, 39, conv(vstd * vw / kKilo, 34));
  put(v, 40, conv(cpv, 30));
  put(v, 49, conv(dry(p, srp::kViscosity), 40));
  put(v, 50, conv(dry(p, srp::kThermCond), 35));
  put(v, 54, conv(wet(p, srp::kViscosity), 40));
  put(v, 55, conv(wet(p, srp::kThermCond), 35));
  for (INTEGER i = 1; i <= nc; ++i) put(v, sx::kPhaseValues + i, conv(vw * st.vec(2, i), 31));
}

void fill_liquid(const Stream& st, Vec<REAL> v, INTEGER nc, INTEGER iw) {
  constexpr int p = srp::kLiquid;
  const REAL rate = st.rh(sr::kRhRate), fl = st.rh(sr::kRhLiquid), fw = st.rh(sr::kRhWater);
  const REAL xw = iw >= 1 ? st.vec(3, iw) : 0.0;
  const REAL ld = rate * fl * (1.0 - xw), lw = (fl + fw) * rate;
  const REAL hl = st.rh(kol::kRhLiqH), hw = st.rh(kol::kRhWaterH);
  const REAL hmix = mul(fl, hl) + mul(fw, hw);
  const REAL big_h = undef(hl) || (fw != 0.0 && undef(hw)) ? kUndefReal : hmix;
  const REAL mwd = dry(p, srp::kMolWeight), mww = wet(p, srp::kMolWeight);
  const REAL rhod = dry(p, srp::kDensity), rhow = wet(p, srp::kDensity);
  fill_common(st, v, p, ld, lw);
  put(v, 18, conv(mul(big_h, rate * kKilo), 26));
  put(v, 19, fw + fl > 0.0 ? conv(undef(big_h) ? big_h : big_h / ((fw + fl) * kKilo), 28) : 0.0);
  put(v, 20, undef(v(18)) || undef(v(12)) ? kUndefReal : gdiv(v(18), v(12)) * kKilo);
  put(v, 21, st.rh(kol::kRhWord4));
  put(v, 25, uopk(st, 3, nc, iw));
  REAL sum = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) sum += st.vec(3, i);
  put(v, 29, sum > 0.0 ? conv(mean_boiling(st, 3, nc, iw), 1) : 0.0);
  put(v, 32, conv(rhod, 19));
  put(v, 31, undef(v(2)) || undef(v(32)) ? kUndefReal : gdiv(v(2), v(32)));
  put(v, 33, convu(gdiv(mul(rate * fl, mwd), rhod), 33, dmref::kLiqVolRate));
  const REAL cpl = st.rh(kol::kRhLiqCp);
  put(v, 35, conv(cpl, 30));
  put(v, 37, conv(rhow, 19));
  put(v, 36, undef(v(12)) || undef(v(37)) ? kUndefReal : gdiv(v(12), v(37)));
  put(v, 38, convu(gdiv(mul(lw, mww), rhow), 33, dmref::kLiqVolRate));
  REAL c = cpl;
  if (iw >= 1 && IRDIFF(fw + fl, 0.0) != 0)
    c = undef(cpl) || (fw != 0.0 && undef(st.rh(kol::kRhWaterCp)))
            ? kUndefReal
            : (fw * (fw != 0.0 ? st.rh(kol::kRhWaterCp) : 0.0) + fl * cpl) / (fw + fl);
  put(v, 40, conv(c, 30));
  put(v, 46, conv(dry(p, srp::kSurfTension), 42));
  put(v, 47, conv(dry(p, srp::kViscosity), 40));
  put(v, 48, conv(dry(p, srp::kThermCond), 35));
  put(v, 51, conv(wet(p, srp::kSurfTension), 42));
  put(v, 52, conv(wet(p, srp::kViscosity), 40));
  put(v, 53, conv(wet(p, srp::kThermCond), 35));
  for (INTEGER i = 1; i <= nc; ++i) put(v, sx::kPhaseValues + i, conv(rate * fl * st.vec(3, i), 31));
  if (iw >= 1 && iw <= nc) {
    const long k = sx::kPhaseValues + iw;
    if (k <= v.size()) v(k) += conv(rate * fw, 31);
  }
}

}  // namespace

void STRPRX(INTEGER stream, Vec<REAL> whole, Vec<REAL> vap, Vec<REAL> liq, INTEGER& state,
            INTEGER& ierr) {
  ierr = 0;
  if (CHKSNO(stream) || ISRSTA(stream) < sr::kNormal) {
    ierr = 1;
    return;
  }
  SRSET(stream, kSrWritable);
  const INTEGER set = cm_geti(g_head.cur(sr::kWork).ih(sr::kIhThermo));
  if (set > 0 && ITHSTA(set) != thd::kStatusDefined) {
    ierr = 1;
    return;
  }
  INTEGER i1 = 0, i2 = 0, i3 = 0, i4 = 0;
  FCINIT(i1, i2, i3, i4, set);
  INTEGER st = 0;
  SRPROP(kSrpEverything, stream, kSrpAllPhases, st);
  if (st >= 1) {
    ierr = st;
    return;
  }
  const Stream s{g_head.cur(sr::kWork)};
  const INTEGER nc = std::max<INTEGER>(g_co.nc1(), 0);
  const INTEGER pw = g_ths.problem_water;
  const INTEGER iw = pw >= 1 && pw <= nc ? pw : 0;
  const REAL fv = s.rh(sr::kRhVapour), fl = s.rh(sr::kRhLiquid), fw = s.rh(sr::kRhWater);
  const bool vapour = fv > sx::kPresent;
  const bool liquid = fl > sx::kPresent || (iw >= 1 && s.vec(1, iw) > sx::kPresent && fw > sx::kPresent);
  state = fv > sx::kWhole ? sx::kAllVapour
          : (fw > sx::kWhole || fv < sx::kPresent) ? sx::kAllLiquid
                                                    : sx::kMixed;
  fill_whole(s, whole, nc, iw);
  if (vapour) fill_vapour(s, vap, nc, iw);
  if (liquid) fill_liquid(s, liq, nc, iw);
}

}  // namespace tvx
