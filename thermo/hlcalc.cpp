#include "thermo/hlcalc.hpp"

#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/syinit.hpp"
#include "eos/tlamex.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "runtime/mstat.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/hvset.hpp"
#include "thermo/jongrh.hpp"
#include "thermo/leekh.hpp"
#include "thermo/thhook.hpp"
#include "thermo/thstat.hpp"
#include "thermo/ukhs.hpp"
#include "thermo/wprop.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr REAL kR = kGasConstant;
constexpr INTEGER kOptIdealDeparture = 3;
constexpr INTEGER kAmineCode = 511;
constexpr INTEGER kRkTerms = 8;

// Excess-enthalpy codes.
constexpr INTEGER kHeNone = 417;
constexpr INTEGER kHeActivity = 418;
constexpr INTEGER kHeRk = 419;
constexpr INTEGER kHeRkReduced = 420;

void liquid_water(INTEGER nc, REAL t, REAL p, REAL& hw, REAL& dhwdt) {
  if (g_head.water < 1 || g_head.water > nc) return;
  WPROP(kWpEnthalpy, g_ths.water_method, t, p, hw, dhwdt, kPhLiquid, g_ths.gas_water, 0,
        g_sysunit.report, g_phc.pdry);
}

// Excess enthalpy E (kJ/kmol) of the library route; status kNotAvailable
// for a model this library does not hold.
INTEGER excess_value(INTEGER nc, REAL t, REAL p, INTEGER kder, REAL& e) {
  e = 0.0;
  const INTEGER hecode = g_thm.he.code;
  if (hecode == kHeNone) return 0;
  if (hecode == kHeActivity) {
    // H^E/(R T^2) that the activity model leaves behind in a liquid
    // fugacity call; a K-value method off the activity route has none.
    const ThMethodBlock& m = g_thm;
    if (m.k.route != th::kRouteActivity || ISSPEC(m.k.code) != 0) return 0;
    PhaseCalcWork& w = g_phc;
    if (w.scr.size() < static_cast<std::size_t>(nc)) w.scr.resize(static_cast<std::size_t>(nc));
    REAL z = 1.0;
    INTEGER st = 0, sw = 0;
    if (g_phase_kernels.flcalc == nullptr) return kNotAvailable;
    g_phase_kernels.flcalc(nc, w.xd.data(), w.scr.data(), t, p, z, 0, 1, nullptr, 1, st, sw);
    if (st != 0) return st;
    e = m.act.he * kR * t * t;
    return 0;
  }
  if (hecode == kHeRk || hecode == kHeRkReduced) {
    HESET();
    const ThMethodBlock& m = g_thm;
    const INTEGER n2 = nc * nc;
    if (m.rsec_len < 4 * n2) return kNotAvailable;
    const REAL* a = cm_rptr(m.rsec_pos + 1);
    REAL he = 0;
    HLRKIS(0, nc, kRkTerms, t, g_phc.xd.data(), a, a + n2, a + 2 * n2, a + 3 * n2, he, hecode);
    e = he * kR * t;
    return 0;
  }
  if (g_thm.hl.code == kAmineCode) {
    REAL he = 0;
    const INTEGER st = amine_part(g_co.nv(), t, p, g_phc.xd.data(), g_phc.hv.data(),
                                  g_phc.dhv.data(), kder, 2, he);
    if (st != 0) return st;
    e = he * kR * t;
  }
  return 0;
}

// Relative temperature step of the excess enthalpy's slope.
constexpr REAL kExcessStep = 1e-4;

// E and, with kder > 0, dE/dT. The Redlich-Kister enthalpy (HE/R in
// kelvin) does not vary with T; the activity model's and the amine model's
// heat of solution do, and their slope is a central difference of E (the
// models give no derivative of their own), so that dH/dT is the slope of H.
// E is formed last at T itself, so that the words the activity model
// leaves in the method block are those of T.
INTEGER excess_enthalpy(INTEGER nc, REAL t, REAL p, INTEGER kder, REAL& e, REAL& de) {
  de = 0.0;
  const INTEGER hecode = g_thm.he.code;
  const bool varies = hecode == kHeActivity ||
                      (hecode != kHeNone && hecode != kHeRk && hecode != kHeRkReduced &&
                       g_thm.hl.code == kAmineCode);
  if (kder > 0 && varies) {
    const REAL dt = kExcessStep * t;
    REAL eu = 0, ed = 0;
    INTEGER st = excess_value(nc, t + dt, p, kder, eu);
    if (st == 0) st = excess_value(nc, t - dt, p, kder, ed);
    if (st != 0) {
      e = 0.0;
      return st;
    }
    de = (eu - ed) / (2 * dt);
  }
  return excess_value(nc, t, p, kder, e);
}

}  // namespace

void HLRKIS(INTEGER, INTEGER nc, INTEGER, REAL t, const REAL* xd, const REAL* a1, const REAL* a2,
            const REAL* a3, const REAL* a4, REAL& he, INTEGER code) {
  const Vec<const REAL> x(xd, nc);
  const Mat<const REAL> m1(a1, nc, nc), m2(a2, nc, nc), m3(a3, nc, nc), m4(a4, nc, nc);
  REAL sum = 0;
  for (INTEGER i = 1; i <= nc; ++i) {
    for (INTEGER j = i + 1; j <= nc; ++j) {
      const REAL s = x(i) + x(j);
      if (!(s > 0)) continue;
      const REAL c[kRkTerms] = {m1(i, j), m1(j, i), m2(i, j), m2(j, i),
                                m3(i, j), m3(j, i), m4(i, j), m4(j, i)};
      const REAL d = code == kHeRkReduced ? (x(i) - x(j)) / s : x(i) - x(j);
      REAL poly = c[kRkTerms - 1];
      for (int k = kRkTerms - 2; k >= 0; --k) poly = poly * d + c[k];
      sum += x(i) * x(j) * poly;
    }
  }
  he = sum / t;
}

namespace {
constexpr INTEGER kMaxAmines = 5;  // the model's working arrays hold five
constexpr INTEGER kNoData = 2;     // the record does not fit its block
constexpr REAL kRankine = 1.8;
}  // namespace

void AMINEX(INTEGER nvl, REAL t, REAL p, const REAL* xd, const REAL*, REAL* k, REAL* dk,
            INTEGER /*kder*/, INTEGER mode, REAL& he, INTEGER& ierr) {
  he = 0.0;
  ierr = kNoData;
  const ThMethodBlock& m = g_thm;
  if (nvl < 1 || m.isec_pos == kUnassigned || m.rsec_pos == kUnassigned || m.isec_len < 1) return;
  const INTEGER na = cm_geti(m.isec_pos + 1);
  if (na < 1 || na > kMaxAmines || m.isec_len < 2 * na + 9 || m.rsec_len < 10 * na + nvl + 1)
    return;
  const Vec<const INTEGER> w(cm_iptr(m.isec_pos + 1), m.isec_len);
  const INTEGER ico2 = w(na + 2), iwat = w(na + 3), ih2s = w(na + 4);
  auto inside = [nvl](INTEGER i, INTEGER lo) { return i >= lo && i <= nvl; };
  if (!inside(ico2, 0) || !inside(iwat, 0) || !inside(ih2s, 0)) return;
  for (INTEGER a = 1; a <= na; ++a)
    if (!inside(w(na + 9 + a), 1)) return;
  const REAL* r = cm_rptr(m.rsec_pos + 1);
  const REAL* cka = r;
  const REAL* ckc = r + 5 * na;
  const REAL* mw = r + 10 * na;
  if (g_phase_kernels.vapres == nullptr) {
    ierr = kNotAvailable;
    return;
  }
  const REAL *psat = nullptr, *dpsat = nullptr;
  g_phase_kernels.vapres(1, t, p, psat, dpsat);
  REAL qco2 = 0, qh2s = 0, hco2 = 0, hh2s = 0;
  int status = 0;
  TLAMEX(static_cast<int>(mode), 1, static_cast<int>(nvl), p, psat, dpsat, t, xd, k, dk, qco2,
         qh2s, status, hco2, hh2s, mw[nvl], cka, static_cast<int>(ico2), static_cast<int>(iwat),
         static_cast<int>(ih2s),
         w.at(na + 10), static_cast<int>(w(na + 5)), 0, 0, static_cast<int>(w(na + 8)),
         static_cast<int>(w(na + 9)), w.at(2), static_cast<int>(na), ckc, mw);
  if (mode >= 2) he = -(hco2 + hh2s) / (kRankine * t);
  ierr = 0;
}

KDataPastGeneral::KDataPastGeneral(INTEGER nvl)
    : di_(nvl), dr_(8 * (nvl * (nvl - 1) / 2) + 7 * nvl + 2) {
  ThMethodBlock& m = g_thm;
  ok_ = m.isec_pos != kUnassigned && m.rsec_pos != kUnassigned && m.isec_len >= di_ &&
        m.rsec_len >= dr_;
  if (!ok_) return;
  m.isec_pos += di_;
  m.rsec_pos += dr_;
  m.isec_len -= di_;
  m.rsec_len -= dr_;
}

KDataPastGeneral::~KDataPastGeneral() {
  if (!ok_) return;
  ThMethodBlock& m = g_thm;
  m.isec_pos -= di_;
  m.rsec_pos -= dr_;
  m.isec_len += di_;
  m.rsec_len += dr_;
}

INTEGER amine_part(INTEGER nvl, REAL t, REAL p, const REAL* xd, REAL* k, REAL* dk, INTEGER kder,
                   INTEGER mode, REAL& he) {
  he = 0.0;
  const KDataPastGeneral past(nvl);
  if (!past.ok()) return kNoData;
  INTEGER st = 0;
  AMINEX(nvl, t, p, xd, xd, k, dk, kder, mode, he, st);
  return st;
}

void HLCALC(INTEGER nc, REAL& t, REAL p, const REAL* x, REAL& h, REAL& dhdt, REAL& hw,
            REAL& dhwdt, REAL& z, INTEGER kopt, INTEGER, INTEGER& ierr, INTEGER& kflag,
            REAL& hdep) {
  HotCall stat(kStatHlcalc);
  ierr = 0;
  const INTEGER kder = kopt % 10, kcomp = (kopt / 10) % 10;
  hw = dhwdt = hdep = 0.0;
  const CalcRoute rt = calc_entry(g_thm.hl, HLSET, nc, p, x);
  const INTEGER code = rt.code, opt = rt.opt;
  PhaseCalcWork& w = g_phc;
  if (rt.user) {
    const bool done =
        user_route(rt, th::kSlotHL, 2, kPhLiquid, nc, x, t, p, kder, h, dhdt, hdep, z, kcomp);
    liquid_water(nc, t, p, hw, dhwdt);
    if (done) return;
  }
  if (rt.company()) {
    const CompanyPropRequest req{code, nc, t, p, x, cphase::kLiquid, kder > 0, false};
    SPCHVL(code, nc, kcomp, w.hcomp.data(), h, dhdt, &req);
    return company_not_available(h, dhdt, ierr);
  }
  if (opt != kOptIdealDeparture && (code == 1 || code == 5 || code == kAmineCode)) {
    // Library correlations with the excess enthalpy.
    XPCALC(xpt::kLiquidH, ICORRS(xpt::kLiquidH), nc, 0, kder, 0, t, p, w.hl.data(), w.dhl.data());
    const Vec<REAL> hl(w.hl.data(), nc), dhl(w.dhl.data(), nc);
    const Vec<const REAL> xv(x, nc);
    const INTEGER nv = g_co.nv();
    for (INTEGER i = 1; i <= nc && i <= nv; ++i) {
      const REAL tc = comp_const(xpc::kTc, i);
      if (is_undef(tc) || !(tc < t)) continue;
      liquid_above_tc(i, tc, t, p, kder, hl(i), dhl(i));
    }
    REAL s = 0, ds = 0;
    for (INTEGER i = 1; i <= nc; ++i) {
      if (!(xv(i) > 0)) continue;
      s += xv(i) * hl(i);
      if (kder > 0) ds += xv(i) * dhl(i);
    }
    if (!(w.total > 0)) {
      h = dhdt = 0.0;
      ierr = kIerrEmpty;
      liquid_water(nc, t, p, hw, dhwdt);
      return;
    }
    REAL e = 0, de = 0;
    const INTEGER st = excess_enthalpy(nc, t, p, kder, e, de);
    if (st != 0) {
      h = dhdt = kUndefReal;
      ierr = st;
      return;
    }
    h = (s + w.total * e) / w.total;
    dhdt = (ds + w.total * de) / w.total;
    if (kcomp > 0 && kflag == 0)
      for (INTEGER i = 1; i <= nc; ++i) w.hcomp[static_cast<std::size_t>(i - 1)] = hl(i);
    liquid_water(nc, t, p, hw, dhwdt);
    return;
  }
  if (opt != kOptIdealDeparture && code == 202) {  // Johnson-Grayson
    ierr = JONGRH(kPhLiquid, g_head.water, kder, kcomp, x, nc, w.xd.data(), t, p, h, dhdt, hw, dhwdt,
                  jg::kVapourRule);
    return;
  }
  ierr = enthalpy_ideal_plus_departure(code, kPhLiquid, nc, t, p, x, h, dhdt, hw, dhwdt, z, kder,
                                       kcomp, kflag, hdep);
}

}  // namespace tvx
