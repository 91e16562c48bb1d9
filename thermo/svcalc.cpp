#include "thermo/svcalc.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datamgr/entblk.hpp"
#include "datamgr/syinit.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "runtime/mstat.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hideal.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/hvset.hpp"
#include "thermo/leekh.hpp"
#include "thermo/thhook.hpp"
#include "thermo/ukhs.hpp"
#include "thermo/wprop.hpp"
#include "thermo/xpcalc.hpp"
#include "thermo/xpslib.hpp"

namespace tvx {

namespace {

constexpr REAL kR = kGasConstant;
constexpr INTEGER kOptIdealDeparture = 3;
constexpr INTEGER kKindEntropy = 3;
constexpr INTEGER kBwrsCode = 110;  // its entropy departure holds the mixing term

// Component type codes of the liquid correlation blocks.
constexpr INTEGER kTypeFirst = 3, kTypeSecond = 7, kTypeThird = 6;

// Ideal-gas entropies of the components at the temperature of the last
// evaluation, kept while the method set and the ideal-gas data stay the
// same (the enthalpies' preset moves their stamp): the phases of one flash
// share them.
struct IdealEntropies {
  INTEGER set = kUndefInt, nc = 0, stamp = -1;
  REAL t = kUndefReal;
  std::vector<REAL> s;
};
IdealEntropies g_ideal_s;

void ideal_entropies_forget() { g_ideal_s = IdealEntropies{}; }
// Forgotten by every start-up.
[[maybe_unused]] const bool g_ideal_s_forget_registered = sy_register_forget(ideal_entropies_forget);

const REAL* ideal_entropies(INTEGER nc, REAL t, REAL p) {
  IdealEntropies& c = g_ideal_s;
  const INTEGER set = g_ths.current_set, stamp = g_hideal.stamp;
  if (c.set == set && c.nc == nc && c.t == t && c.stamp == stamp) return c.s.data();
  c.set = kUndefInt;  // invalid until the evaluation is complete
  if (c.s.size() < static_cast<std::size_t>(std::max<INTEGER>(nc, 1)))
    c.s.resize(static_cast<std::size_t>(std::max<INTEGER>(nc, 1)));
  XPSLIB(nullptr, 1, 1, nc, 0, t, p, 0, c.s.data(), nullptr);
  c.set = set;
  c.nc = nc;
  c.t = t;
  c.stamp = stamp;
  return c.s.data();
}

// Water component index within the composition, 0 without.
INTEGER water_in(INTEGER nc) { return g_head.water >= 1 && g_head.water <= nc ? g_head.water : 0; }

// Ideal mixing term sum x_i ln x_i over x_i > 0, minus ln(total).
REAL mixing_term(INTEGER nc, const REAL* x) {
  const Vec<const REAL> xv(x, nc);
  REAL m = 0;
  for (INTEGER i = 1; i <= nc; ++i)
    if (xv(i) > 0) m += xv(i) * std::log(xv(i));
  return m - std::log(g_phc.total);
}

// (sum x_i v_i less the water term) / total.
REAL dry_mean(INTEGER nc, const REAL* x, const REAL* v) {
  const Vec<const REAL> xv(x, nc), vv(v, nc);
  const INTEGER nw = water_in(nc);
  REAL sum = 0;
  for (INTEGER i = 1; i <= nc; ++i) sum += xv(i) * vv(i);
  if (nw > 0) sum -= xv(nw) * vv(nw);
  return sum / g_phc.total;
}

// Steam-table entropy of water in the phase (0 without a water component).
REAL water_entropy(INTEGER nc, INTEGER phase, REAL t, REAL p) {
  REAL sw = 0, dsw = 0;
  if (water_in(nc) > 0)
    WPROP(kWpEntropy, g_ths.water_method, t, p, sw, dsw, phase, g_ths.gas_water, 0,
          g_sysunit.report, g_phc.pdry);
  return sw;
}

// Ideal gas plus departure: S0 + R dry (SDEP - M) + Sw x_w / total.
INTEGER entropy_ideal_plus_departure(INTEGER code, INTEGER phase, INTEGER nc, REAL t, REAL p,
                                     const REAL* x, REAL& s, REAL& dsdt, REAL& z,
                                     INTEGER& ierr) {
  PhaseCalcWork& w = g_phc;
  const INTEGER nw = water_in(nc);
  const Vec<const REAL> xv(x, nc);
  const REAL* s0 = ideal_entropies(nc, t, p);
  const REAL sw = water_entropy(nc, phase, t, p);
  s = dry_mean(nc, x, s0);
  if (w.dry > 0) {
    REAL hdep = 0, dh = 0, sdep = 0;
    const REAL pd = phase == kPhVapour ? w.pdry : p;
    const INTEGER rc =
        phase_departure(code, phase, true, nc, t, pd, w.xd.data(), 2, z, hdep, dh, sdep);
    if (rc != 0) {
      s = dsdt = kUndefReal;
      ierr = rc;
      return rc;
    }
    const REAL m = code == kBwrsCode ? 0.0 : mixing_term(nc, x);
    s += kR * w.dry * (sdep - m);
  }
  if (nw > 0) s += sw * xv(nw) / w.total;
  dsdt = 0.0;
  return 0;
}

}  // namespace

void SVCALC(INTEGER nc, REAL t, REAL p, const REAL* y, REAL& s, REAL& dsdt, REAL& z, INTEGER,
            INTEGER, INTEGER& ierr) {
  ierr = 0;
  const CalcRoute rt = calc_entry(g_thm.sv, SVSET, nc, p, y);
  const INTEGER code = rt.code, opt = rt.opt;
  PhaseCalcWork& w = g_phc;
  if (w.total < kPhaseThresh) {
    s = dsdt = kUndefReal;
    return;
  }
  REAL dep = 0;
  if (rt.user && user_route(rt, th::kSlotSV, kKindEntropy, kPhVapour, nc, y, t, p, 0, s, dsdt,
                            dep, z, 0))
    return;
  if (rt.company()) {
    const CompanyPropRequest req{code, nc, t, p, y, cphase::kVapour, false, false};
    SPCSVL(code, nc, w.scomp.data(), s, dsdt, &req);
    return company_not_available(s, dsdt, ierr);
  }
  if (opt != kOptIdealDeparture) {
    // Correlations: liquid entropy plus latent heat over T, no mixing term.
    XPCALC(xpt::kLiquidS, ICORRS(xpt::kLiquidS), nc, 0, 0, 0, t, p, w.scomp.data(), nullptr);
    XPCALC(xpt::kHeatVap, ICORRS(xpt::kHeatVap), nc, 0, 0, 0, t, p, w.hv.data(), nullptr);
    const Vec<const REAL> yv(y, nc), sl(w.scomp.data(), nc), hv(w.hv.data(), nc);
    REAL sum = 0;
    for (INTEGER i = 1; i <= nc; ++i) sum += yv(i) * (hv(i) / t + sl(i));
    s = sum;
    dsdt = 0.0;
    return;
  }
  entropy_ideal_plus_departure(code, kPhVapour, nc, t, p, y, s, dsdt, z, ierr);
}

void SLCALC(INTEGER nc, REAL t, REAL p, const REAL* x, REAL& s, REAL& dsdt, REAL& z, INTEGER,
            INTEGER, const INTEGER* itype, INTEGER& ierr) {
  ierr = 0;
  const CalcRoute rt = calc_entry(g_thm.sl, SLSET, nc, p, x);
  const INTEGER code = rt.code, opt = rt.opt;
  PhaseCalcWork& w = g_phc;
  REAL dep = 0, scratch = 0;
  if (rt.user && user_route(rt, th::kSlotSL, kKindEntropy, kPhLiquid, nc, x, t, p, 0, s, scratch,
                            dep, z, 0))
    return;
  if (rt.company()) {
    const CompanyPropRequest req{code, nc, t, p, x, cphase::kLiquid, false, false};
    SPCSVL(code, nc, w.scomp.data(), s, dsdt, &req);
    return company_not_available(s, dsdt, ierr);
  }
  if (IRDIFF(w.dry, 0.0) == 0) {
    s = dsdt = 0.0;
    return;
  }
  if (opt == kOptIdealDeparture) {
    entropy_ideal_plus_departure(code, kPhLiquid, nc, t, p, x, s, dsdt, z, ierr);
    return;
  }
  // Correlations: the liquid-enthalpy integrals by blocks of component type.
  const Vec<const REAL> xv(x, nc);
  const Vec<const INTEGER> tv(itype, nc);
  const Vec<REAL> sv(w.scomp.data(), nc);
  INTEGER a = 0, b = 0, c = 0;
  for (INTEGER i = 1; i <= nc; ++i) {
    if (tv(i) == kTypeFirst) ++a;
    if (tv(i) == kTypeSecond) ++b;
    if (tv(i) == kTypeThird) ++c;
  }
  for (INTEGER i = 1; i <= nc; ++i) sv(i) = 0.0;
  if (a > 0) XPSLIB(tv.at(1), 2, 1, a, 0, t, p, 0, sv.at(1), nullptr);
  if (b > 0) XPSLIB(tv.at(a + 1), 2, a + 1, a + b, 0, t, p, 0, sv.at(a + 1), nullptr);
  if (c > 0 && a + b < nc) XPSLIB(tv.at(a + b + 1), 2, a + b + 1, nc, 0, t, p, 0, sv.at(a + b + 1), nullptr);
  const INTEGER nw = water_in(nc);
  REAL sum = dry_mean(nc, x, w.scomp.data());
  const REAL sw = water_entropy(nc, kPhLiquid, t, p);
  if (w.dry > 0) sum -= kR * w.dry * mixing_term(nc, x);
  if (nw > 0) sum += sw * xv(nw) / w.total;
  s = sum;
  dsdt = 0.0;
}

}  // namespace tvx
