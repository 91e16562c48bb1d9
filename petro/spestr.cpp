#include "petro/spestr.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "flash/flwrk.hpp"
#include "petro/setphc.hpp"
#include "petro/spe400.hpp"
#include "petro/spe600.hpp"
#include "petro/speval.hpp"
#include "petro/ssprop.hpp"
#include "thermo/copnum.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/sxprop.hpp"
#include "thermo/ttprop.hpp"

namespace tvx {

namespace {

constexpr INTEGER kRealHeadCode = 200;
constexpr INTEGER kCodeTemp = 201, kCodePres = 202, kCodeRange = 211, kCodeEnthalpy = 212,
                  kCodeLiquid = 225;
constexpr INTEGER kCodeMw = 301, kCodeApi = 304, kCodeStdVol = 305, kCodeGross = 306,
                  kCodeNet = 307, kCodeWobbe = 310;
constexpr INTEGER kCodeVisc = 500, kCodeCond = 501, kCodeSurf = 502;
constexpr INTEGER kCodeGrains = 751, kCodeWaterSolids = 752, kCodeAux = 753;
constexpr INTEGER kCode801 = 801;
constexpr int kRhVapourH = 20, kRhLiquidH = 26, kRhSolidH = 36;
constexpr int kAuxKind = 26;  // auxiliary record of a double-precision data vector
// Real header words of codes 761..766.
constexpr int kWords76x[6] = {64, 68, 75, 89, 65, 90};

// Heating-value constants: air molar mass (kg/kmol), the gas constant of the
// standard molar density, the density without standard conditions
// (kmol/m3) and the water fraction that counts as pure water.
constexpr REAL kAirMw = 28.964, kHeatR = 8.314471, kDefaultStdDensity = 0.04461498842890198;
constexpr REAL kPureWater = 0.99995;
// Grains per pound and standard cubic feet per pound-mole (60 F, 14.696 psia).
constexpr REAL kGrainsPerLb = 7000.0, kScfPerLbmol = 379.49;
constexpr REAL kPpm = 1.0e-6, kPercent = 0.01;

int digit(INTEGER code, INTEGER place) { return static_cast<int>((code / place) % 10); }

const CurStream& view() { return g_head.cur(sr::kView); }
REAL rh(int w) { return cm_getr(view().rh(w)); }

// Component range of word 9: internal numbers with the mapping flag 1, or
// positions first..last with flag 0 when either part is 0.
struct Range {
  INTEGER first = 1, last = 1, map = 0;
};
Range range(const INTEGER* rec, INTEGER last_all) {
  const INTEGER w = rec[spw::kComp - 1];
  Range r;
  const INTEGER c1 = ICPRNT(w / 10000), c2 = ICPRNT(w % 10000);
  if (c1 == 0 || c2 == 0) {
    r.last = last_all;
  } else {
    r.first = c1;
    r.last = c2;
    r.map = 1;
  }
  return r;
}

// The phase composition of SETPHC, freed on leaving.
struct Phase {
  INTEGER work = 0, vec = 0;
  REAL amount = 0, solid = 0;
  Phase(INTEGER code, INTEGER norm) { SETPHC(code, work, vec, amount, solid, norm); }
  ~Phase() {
    if (work > 0) CMFRER(work);
  }
  Phase(const Phase&) = delete;
  Phase& operator=(const Phase&) = delete;
  const REAL* x() const { return cm_rptr(vec + 1); }
};

INTEGER water() {
  const INTEGER w = g_head.water;
  return w >= 1 && w <= g_co.nc1() ? w : 0;
}

// Code 211: amount, fraction, percent or ppm of a component range in a
// phase on a mole, mass, standard liquid or standard gas volume basis.
REAL range_amount(const INTEGER* rec, INTEGER norm) {
  const INTEGER basis = rec[spw::kBasis - 1];
  const int tens = digit(basis, 10), hundreds = digit(basis, 100);
  const bool mass = tens == spb::kMass;
  const INTEGER nc = ss_equilibrium_count();
  const Range r = range(rec, mass ? g_co.nc1() : nc);
  const INTEGER p = mass ? sxk::kMw : (tens == spb::kStdLiquid ? sxk::kStdVol : sxk::kNone);
  const Phase ph(rec[spw::kPhase - 1], norm);
  const INTEGER iw = water();
  const bool unit_amounts = r.map == 0 && r.first == 1 && r.last == nc && p == sxk::kNone && norm == 1;
  auto sums = [&](INTEGER first, INTEGER last, INTEGER map) {
    SsSums s = ssprop(p, first, last, iw, ph.x(), norm, map);
    if (unit_amounts) s.amount = s.amount_dry = 1.0;
    return s;
  };
  REAL den_dry = 1.0, den = 1.0;
  if (hundreds != spb::kAmount) {
    const SsSums all = sums(1, nc, 0);
    den_dry = ph.amount * all.prop_dry * all.amount_dry;
    den = ph.amount * all.prop * all.amount;
    if (p == sxk::kMw) {
      den_dry += ph.solid * all.extra;
      den += ph.solid * all.extra;
    }
    const REAL scale = hundreds == spb::kPercent ? kPercent : (hundreds == spb::kPpm ? kPpm : 1.0);
    den_dry *= scale;
    den *= scale;
  }
  const SsSums num = sums(r.first, r.last, r.map);
  REAL v = 0.0;  // a phase without amount has no fraction
  if (digit(basis, 10000) == spb::kAll) {
    if (den > 0) v = (ph.solid * num.extra + num.prop * ph.amount * num.amount) / den;
  } else if (den_dry > 0) {
    v = (ph.solid * num.extra + num.prop_dry * ph.amount * num.amount_dry) / den_dry;
  }
  if (tens == spb::kStdGas && hundreds == spb::kAmount) v *= g_head.std_vol;
  return v;
}

// Scratch vectors of the transport reader.
std::vector<REAL> g_dry_v, g_dry_l, g_zero;

}  // namespace

void SPE200(INTEGER, const INTEGER* rec, INTEGER, INTEGER& status, REAL& value, INTEGER norm) {
  status = 0;
  const INTEGER code = rec[spw::kCode - 1];
  const int w = static_cast<int>(code - kRealHeadCode);
  if (w >= 1 && w <= sr::kRealHeadLen) value = rh(w);
  if (code == kCodeEnthalpy) {
    const INTEGER phase = rec[spw::kPhase - 1];
    if (phase == phc::kVapour) {
      value = rh(kRhVapourH) * rh(sr::kRhVapour) * rh(sr::kRhRate);
    } else if (phase == phc::kLiquid) {
      value = rh(kRhLiquidH) * rh(sr::kRhLiquid) * rh(sr::kRhRate);
    } else {
      value = rh(sr::kRhEnth) * rh(sr::kRhRate);
      if (rh(sr::kRhRate2) > 0) value += rh(sr::kRhRate2) * rh(kRhSolidH);
    }
  } else if (code == kCodeLiquid) {
    if (rh(sr::kRhWater) > 0) value = rh(sr::kRhLiquid) + rh(sr::kRhWater);
  } else if (code == kCodeRange) {
    value = range_amount(rec, norm);
  }
}

void GHVLHV(const REAL* x, INTEGER n, REAL& gross, REAL& net, REAL& wobbe, INTEGER& status) {
  status = 0;
  gross = net = wobbe = 0.0;
  const INTEGER w = water() <= n ? water() : 0;
  const REAL xw = w > 0 ? x[w - 1] : 0.0;
  if (xw >= kPureWater) return;
  const CoDescriptor& d = co_descriptor(1);
  const INTEGER mwv = co_const_column(cocd::kMolWeight);
  const INTEGER gv = d.rvec(codesc::kGrossHeat), hv = d.rvec(codesc::kNetHeat);
  REAL m = 0, g = 0, h = 0;
  for (INTEGER i = 1; i <= n; ++i) {
    if (i == w || !(x[i - 1] > 0)) continue;
    const REAL xi = x[i - 1];
    const REAL mw = mwv != kUnassigned ? cm_getr(mwv + i) : 0.0;
    const REAL gi = gv != kUnassigned && gv != 0 ? cm_getr(gv + i) : 0.0;
    const REAL hi = hv != kUnassigned && hv != 0 ? cm_getr(hv + i) : 0.0;
    if (mw > 0) m += xi * mw;
    if (gi > 0) g += xi * gi;
    if (hi > 0) h += xi * hi;
  }
  const REAL dry = 1.0 - xw;
  m /= dry;
  g /= dry;
  h /= dry;
  const REAL rel = m / kAirMw;
  const ArenaHead& a = g_head;
  REAL f = kDefaultStdDensity;
  if (!is_undef(a.std_pres) && !is_undef(a.std_temp) && a.std_temp > 0) {
    f = a.std_pres / (kHeatR * a.std_temp);
  } else if (!is_undef(a.std_vol) && a.std_vol > 0) {
    f = 1.0 / a.std_vol;
  }
  gross = f * g;
  net = f * h;
  if (rel > 0) wobbe = gross / std::sqrt(rel);
}

void SPE300(INTEGER, const INTEGER* rec, INTEGER, INTEGER& status, REAL& value, INTEGER norm) {
  status = 0;
  const INTEGER code = rec[spw::kCode - 1];
  const INTEGER nc = ss_equilibrium_count();
  const Range r = range(rec, nc);
  const Phase ph(rec[spw::kPhase - 1], norm);
  const int basis = digit(rec[spw::kBasis - 1], 10000);
  if (code >= kCodeMw && code <= kCodeStdVol) {
    // API gravity from the specific gravity: undefined without a positive one.
    const INTEGER p = code == kCodeApi ? sxk::kSg : code - 300;
    const SsSums s = ssprop(p, r.first, r.last, water(), ph.x(), norm, r.map);
    REAL v = basis == spb::kAll ? s.prop : s.prop_dry;
    if (basis != spb::kAll && basis != spb::kDry) return;
    if (code == kCodeApi) v = v > 0 ? 141.5 / v - 131.5 : kUndefReal;
    value = v;
  } else if (code == kCodeGross || code == kCodeNet || code == kCodeWobbe) {
    const INTEGER n = g_co.nc1();
    std::vector<REAL> x(ph.x(), ph.x() + n);
    if (r.map == 1) {
      std::vector<REAL> in(static_cast<std::size_t>(n), 0.0);
      for (INTEGER k = r.first; k <= r.last; ++k) {
        INTEGER icl = 0, pos = 0;
        COINUM(k, icl, pos);
        if (icl == 1 && pos >= 1 && pos <= n) in[static_cast<std::size_t>(pos - 1)] = x[static_cast<std::size_t>(pos - 1)];
      }
      x.swap(in);
    }
    REAL g = 0, h = 0, wb = 0;
    INTEGER st = 0;
    GHVLHV(x.data(), nc, g, h, wb, st);
    value = code == kCodeGross ? g : (code == kCodeNet ? h : wb);
  }
}

void SPE500(INTEGER, const INTEGER* rec, INTEGER, INTEGER& status, REAL& value) {
  status = 0;
  value = kUndefReal;
  const INTEGER code = rec[spw::kCode - 1], phase = rec[spw::kPhase - 1];
  const INTEGER entry_set = g_ths.current_set;
  FlashState& f = g_fls;
  FCINIT(f.kopt[0], f.kopt[1], f.kopt[2], f.fcinit4, cm_geti(view().ih(sr::kIhThermo)));
  const INTEGER nc = g_co.nc1();
  g_dry_v.assign(static_cast<std::size_t>(std::max<INTEGER>(nc, 1)), 0.0);
  g_dry_l.assign(g_dry_v.size(), 0.0);
  g_zero.assign(g_dry_v.size(), 0.0);
  const REAL t = rh(sr::kRhTemp), p = rh(sr::kRhPres);
  REAL* yv = cm_rptr(view().vec(2, 1));
  REAL* xv = cm_rptr(view().vec(3, 1));
  const REAL fv = rh(sr::kRhVapour), fl = rh(sr::kRhLiquid), fwat = rh(sr::kRhWater);
  const INTEGER iw = g_head.water;
  INTEGER req = 0, tcode = -1;
  const bool vapour = phase == phc::kVapour;
  const bool liquid = phase == phc::kLiquid || phase == phc::kLiquid1 || phase == phc::kLiquid2;
  if (vapour && code != kCodeSurf) {
    req = code == kCodeVisc ? 1122 : (code == kCodeCond ? 1121 : 0);
    tcode = code == kCodeVisc ? g_thm.trans(1).code : g_thm.trans(3).code;
  } else if (liquid) {
    req = code == kCodeVisc ? 1222 : (code == kCodeCond ? 1221 : (code == kCodeSurf ? 1223 : 0));
    tcode = code == kCodeVisc ? g_thm.trans(2).code
                              : (code == kCodeCond ? g_thm.trans(4).code : g_thm.trans(5).code);
  }
  if (req != 0) {
    REAL fdry = 0, fw = 0, qd = kUndefReal, qp = kUndefReal, qw = 0;
    INTEGER st = 0, e = 0;
    REAL vd = 0, vw = 0;
    INTEGER vs = 0;
    if (vapour || code == kCodeSurf) SXVDRY(iw, 1, yv, fv, g_dry_v.data(), vd, vw, vs, nc);
    if (vapour) {
      fdry = vd;
      fw = vw;
      st = vs;
    } else {
      const bool free_water = phase == phc::kLiquid2;
      const REAL ffree = phase == phc::kLiquid ? fwat : (free_water ? fwat : 0.0);
      SXLDRY(iw, 1, free_water ? g_zero.data() : xv, free_water ? 0.0 : fl, ffree, g_dry_l.data(),
             fdry, fw, st, nc);
    }
    if (st >= 1) {
      TRANSP(req, st, g_head.water, tcode, t, p, g_dry_v.data(), g_dry_l.data(), yv, xv, fdry + fw, fw,
             fl, vapour ? fwat : (phase == phc::kLiquid1 ? 0.0 : fwat), qd, qp, qw, e);
      if (e == 0) value = digit(rec[spw::kBasis - 1], 10000) == spb::kDry ? qd : qp;
    }
  }
  if (entry_set >= 0 && g_ths.current_set != entry_set)
    FCINIT(f.kopt[0], f.kopt[1], f.kopt[2], f.fcinit4, entry_set);
}

void SPE700(INTEGER, const INTEGER* rec, INTEGER, INTEGER& status, REAL& value, INTEGER norm) {
  status = 0;
  value = 0.0;
  const INTEGER code = rec[spw::kCode - 1];
  const INTEGER basis = rec[spw::kBasis - 1];
  if (code == kCodeGrains) {
    const Phase ph(rec[spw::kPhase - 1], norm);
    const Range r = range(rec, g_co.nc1());
    const SsSums s = ssprop(sxk::kMw, r.first, r.last, 0, ph.x(), norm, r.map);
    value = s.amount * s.prop * kGrainsPerLb * 100.0 / kScfPerLbmol;
  } else if (code == kCodeWaterSolids) {
    const Phase ph(phc::kSolid, norm);
    const bool mass = digit(basis, 10) == spb::kMass;
    const INTEGER p = mass ? sxk::kMw : sxk::kNone;
    const INTEGER iw = water();
    const SsSums s = ssprop(p, 1, g_co.nc1(), iw, ph.x(), norm, 0);
    REAL solids = ph.amount * s.prop * s.amount;
    if (mass) solids += ph.solid * s.extra;
    REAL wat = 0.0;
    if (iw > 0) {
      wat = (rh(sr::kRhLiquid) * cm_getr(view().vec(3, iw)) + rh(sr::kRhWater)) * rh(sr::kRhRate);
      if (mass) wat *= co_const_real(cocd::kMolWeight, iw);
    }
    if (solids > 0) value = wat / solids;
  } else if (code == kCodeAux) {
    value = kUndefReal;
    const INTEGER stream = rec[spw::kStream - 1];
    if (stream < 1) return;
    SRSETT(stream);
    INTEGER st = 0;
    SRAUX(kSrAuxRead, kAuxKind, sr::kView, st, stream);
    const INTEGER k = rec[spw::kElement - 1];
    if (st == 0 && k >= 1 && k <= g_sb.count(sb::kDbl, 1))
      value = cm_getd(g_sb.position(sb::kDbl, 1) + k);
  } else if (code >= 761 && code <= 766) {
    if (rec[spw::kKind - 1] == 1 && rec[spw::kWhich - 1] == 0 && rec[spw::kStream - 1] >= 1)
      SRSETT(rec[spw::kStream - 1]);
    value = rh(kWords76x[code - 761]);
  }
}

void SPE800(INTEGER, const INTEGER* rec, INTEGER, INTEGER& status, REAL& value) {
  status = 0;
  // Electrolyte codes beyond 801 are not served: no value.
  value = rec[spw::kCode - 1] == kCode801 ? rh(sr::kRhWord29) : kUndefReal;
}

void SPESTR(INTEGER n, const INTEGER* rec, INTEGER len, REAL& value, INTEGER& norm, REAL extra) {
  const INTEGER stream = rec[spw::kWhich - 1] == 1 ? g_head.cur(sr::kWork).stream() : rec[spw::kStream - 1];
  if (stream < 1) {
    value = kUndefReal;
    return;
  }
  SRSETT(stream);
  const INTEGER entry_set = g_ths.current_set;
  FlashState& f = g_fls;
  const bool own = g_gcl.w(kGclStreamOwnSet) > 0;
  if (own) FCINIT(f.kopt[0], f.kopt[1], f.kopt[2], f.fcinit4, cm_geti(view().ih(sr::kIhThermo)));
  const INTEGER code = rec[spw::kCode - 1];
  INTEGER status = 0;
  if (code != kCodeTemp && code != kCodePres && is_undef(rh(sr::kRhRate))) {
    value = 0.0;
  } else if (code >= 200 && code <= 299) {
    SPE200(n, rec, len, status, value, norm);
  } else if (code >= 300 && code <= 399) {
    SPE300(n, rec, len, status, value, norm);
  } else if (code >= 400 && code <= 499) {
    SPE400(n, rec, len, status, value, norm, extra);
  } else if (code >= 500 && code <= 599) {
    SPE500(n, rec, len, status, value);
  } else if (code >= 601 && code <= 749) {
    SPE600(n, rec, len, status, value, norm, extra);
  } else if (code >= 750 && code <= 799) {
    SPE700(n, rec, len, status, value, norm);
  } else if (code >= 801 && code <= 899) {
    SPE800(n, rec, len, status, value);
  }
  if (own && entry_set >= 0 && g_ths.current_set != entry_set)
    FCINIT(f.kopt[0], f.kopt[1], f.kopt[2], f.fcinit4, entry_set);
}

}  // namespace tvx
