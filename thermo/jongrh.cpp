#include "thermo/jongrh.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datamgr/coolds.hpp"
#include "datamgr/syinit.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/mstat.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hideal.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/hvset.hpp"
#include "thermo/tlcpex.hpp"
#include "thermo/wprop.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

// Gas constant in cal/(mol K), the unit of the vaporisation correlations.
constexpr REAL kRcal = 1.98721;
constexpr REAL kAtmKpa = 101.325;
// Btu/(lbmol F) = cal/(mol K) to kJ/(kmol K).
constexpr REAL kCalToKj = 4.1868;

REAL fahrenheit(REAL t) { return 1.8 * t - 459.67; }

// Watson K table of the vapour heat capacity per pound, (a t + b) t + c.
constexpr int kNk = 8;
constexpr REAL kWatK[kNk] = {10.0, 10.5, 11.0, 11.5, 11.8, 12.0, 12.5, 13.0};
constexpr REAL kCpA[kNk] = {-1.667e-07, -1.431e-07, -1.583e-07, -1.694e-07,
                            -1.53e-07,  -1.556e-07, -1.583e-07, -1.653e-07};
constexpr REAL kCpB[kNk] = {0.00056333, 0.00057417, 0.00063167, 0.00066667,
                            0.00064886, 0.000635,   0.00062,    0.00062917};
constexpr REAL kCpC[kNk] = {0.22, 0.244, 0.258, 0.279, 0.298, 0.322, 0.356, 0.364};

}  // namespace

INTEGER ITLDHV(REAL& dhv, INTEGER iopt, REAL tc, REAL tb, REAL pc) {
  dhv = kUndefReal;
  if (iopt < 1 || iopt > 5) return kDhvBadOption;
  if (tb <= 0.0 || (iopt > 1 && (tc <= 0.0 || pc <= 0.0))) return kDhvBadData;
  if (iopt == 1) {
    dhv = tb * (8.75 + kRcal * std::log(tb));
    return 0;
  }
  const REAL tbr = tb / tc;
  const REAL lnp = std::log(pc / kAtmKpa);
  REAL num = 0.0, den = 0.0;
  switch (iopt) {
    case 2:
      num = kRcal * lnp;
      den = 1.0 - tbr;
      break;
    case 3:
      num = 1.093 * kRcal * (lnp - 1.0);
      den = 0.93 - tbr;
      break;
    case 4:
      num = kRcal * (1.555 * lnp + 3.978 * tbr - 3.938);
      den = 1.07 - tbr;
      break;
    default:
      num = kRcal * (0.4343 * lnp - 0.68859 + 0.89584 * tbr);
      den = 0.37691 - 0.37306 * tbr + 0.14878 / (pc / kAtmKpa * tbr * tbr);
      break;
  }
  if (den <= 0.0) return kDhvNoRoot;
  dhv = tb * num / den;
  return 0;
}

INTEGER ITLJG2(REAL mw, REAL& dh, REAL& cp, REAL tb, REAL t, REAL watk) {
  const Vec<const REAL> wk(kWatK, kNk), a(kCpA, kNk), b(kCpB, kNk), c(kCpC, kNk);
  long j = kNk;
  for (long k = 2; k <= kNk; ++k) {
    if (wk(k) > watk) {
      j = k;
      break;
    }
  }
  const REAL w = (watk - wk(j - 1)) / (wk(j) - wk(j - 1));
  const REAL tf = fahrenheit(t), tbf = fahrenheit(tb);
  // Heat capacity at tf and its integral from tbf to tf for table row k.
  auto cpk = [&](long k) { return (a(k) * tf + b(k)) * tf + c(k); };
  auto dk = [&](long k) {
    return (a(k) * (tbf * tbf + tbf * tf + tf * tf) / 3.0 + b(k) * (tbf + tf) / 2.0 + c(k)) *
           (tf - tbf);
  };
  cp = mw * (cpk(j - 1) + w * (cpk(j) - cpk(j - 1)));
  dh = mw * (dk(j - 1) + w * (dk(j) - dk(j - 1))) / 1.8;
  return 0;
}

INTEGER ITLJG1(REAL mw, REAL& cp, REAL& h, INTEGER iphase, REAL sg, REAL tb, REAL t, REAL watk) {
  const bool vapour = iphase == 1;
  const REAL tf = fahrenheit(vapour ? tb : t);
  const REAL a = 0.0004075 - 0.000153 * sg;
  const REAL b = 0.6811 - 0.308 * sg;
  const REAL f = (0.055 * watk + 0.35) * mw;
  cp = (2.0 * a * tf + b) * f;
  h = ((tf + 32.0) * a + b) * (tf - 32.0) * f / 1.8;
  if (vapour) {
    // Liquid to TB, vaporise there, vapour from TB to T. Without a heat of
    // vaporisation the enthalpy has no value.
    REAL dhv = 0.0, dh = 0.0;
    const INTEGER st = ITLDHV(dhv, 1, 0.0, tb, 0.0);
    ITLJG2(mw, dh, cp, tb, t, watk);
    if (st != 0) {
      cp *= kCalToKj;
      h = kUndefReal;
      return st;
    }
    h += dhv + dh;
  }
  cp *= kCalToKj;
  h *= kCalToKj;
  return 0;
}

JgLiquidKernels g_jg_kernels;

namespace {

// Work vectors of the per-component part (grown to the largest count asked
// for, never released).
struct JgWork {
  std::vector<REAL> lnnu, dnu, d2nu, dnup, lng, dlng, h, cp;
  std::vector<INTEGER> sets;
  void reserve(INTEGER n) {
    const std::size_t m = static_cast<std::size_t>(std::max<INTEGER>(n, 1));
    if (h.size() >= m) return;
    for (std::vector<REAL>* v : {&lnnu, &dnu, &d2nu, &dnup, &lng, &dlng, &h, &cp}) v->resize(m);
    sets.resize(m);
  }
};
JgWork g_jgw;

bool is_fraction(INTEGER i) { return co_const_int(cocd::kLibraryNumber, i) < 1; }

}  // namespace

INTEGER TLJGEX(INTEGER iphase, INTEGER nc, const REAL* xd, REAL t, REAL p, const REAL* h0,
               const REAL* cp0, INTEGER nh, REAL* h, REAL* cp, REAL& hdep, REAL& dhdep,
               INTEGER icode) {
  hdep = dhdep = 0.0;
  const ThMethodBlock& m = g_thm;
  if (nc < 1 || m.isec_len < 1 || m.rsec_len < 1) return kNotAvailable;
  const INTEGER off = cm_geti(m.isec_pos + 1);
  const INTEGER part1 = cp_sector_words(icode, nc);
  if (off < 3 * nc || m.rsec_len < off + jg::kVectors * nc || (iphase == 1 && off < part1))
    return kNotAvailable;
  const REAL* r = cm_rptr(m.rsec_pos + 1);
  const Vec<const REAL> tc(r, nc), pc(r + nc, nc), om(r + 2 * nc, nc), x(xd, nc);
  auto part2 = [&](int k) { return Vec<const REAL>(r + off + (k - 1) * nc, nc); };
  const Vec<const REAL> vol = part2(jg::kVol), watk = part2(jg::kWatK), sg = part2(jg::kSg),
                        tb = part2(jg::kTb);
  const Vec<const REAL> h0v(h0, nh), cp0v(cp0, nh);
  Vec<REAL> hv(h, nc), cpv(cp, nc);
  const bool vapour = iphase == 1;
  for (INTEGER i = 1; i <= nc; ++i) {
    if (is_fraction(i)) {
      const INTEGER st =
          ITLJG1(comp_const(xpc::kMw, i), cpv(i), hv(i), iphase, sg(i), tb(i), t, watk(i));
      if ((st != 0 || is_undef(hv(i))) && x(i) > 0) return kNotAvailable;
    } else {
      hv(i) = i <= nh ? h0v(i) : 0.0;
      cpv(i) = i <= nh ? cp0v(i) : 0.0;
    }
  }
  if (vapour) {
    const INTEGER rec[1] = {icode};
    REAL omm = 0, pr = 0, tr = 0;
    INTEGER st = 0;
    TLCPEX(1, nc, rec, r, m.rsec_len, xd, t, p, omm, pr, tr, hdep, dhdep, st);
    return st;
  }
  const JgLiquidKernels& k = g_jg_kernels;
  if (k.gsnu == nullptr || k.regu == nullptr) return kNotAvailable;
  JgWork& w = g_jgw;
  w.reserve(nc);
  const bool own_sets = m.isec_len >= nc + 1;
  for (INTEGER i = 1; i <= nc; ++i) {
    INTEGER set = own_sets ? cm_geti(m.isec_pos + 1 + i) : jg::kSimpleFluidSet;
    if (is_fraction(i)) set = -1;  // no Grayson-Streed terms
    w.sets[static_cast<std::size_t>(i - 1)] = set;
  }
  INTEGER flag = 0;
  k.gsnu(flag, nc, p, t, w.lnnu.data(), w.dnu.data(), w.d2nu.data(), w.dnup.data(), om.at(1),
         pc.at(1), tc.at(1), w.sets.data(), false);
  INTEGER ier = 0;
  constexpr INTEGER kRegularOnly = 6;
  k.regu(ier, 1, nc, t, xd, w.lng.data(), w.dlng.data(), w.lng.data(), part2(jg::kDelta).at(1),
         kRegularOnly, vol.at(1));
  constexpr REAL kR = kGasConstant;
  for (INTEGER i = 1; i <= nc; ++i) {
    if (is_fraction(i)) continue;
    const std::size_t j = static_cast<std::size_t>(i - 1);
    hv(i) -= kR * t * t * (w.dnu[j] + w.dlng[j]);
    cpv(i) -= kR * t * (t * w.d2nu[j] + 2.0 * w.dnu[j]);
  }
  return 0;
}

INTEGER JONGRH(INTEGER iphase, INTEGER iwat, INTEGER kder, INTEGER kcomp, const REAL* y,
               INTEGER nc, REAL* ydry, REAL t, REAL p, REAL& h, REAL& dhdt, REAL& hw,
               REAL& dhwdt, INTEGER icode) {
  const bool vapour = iphase == 1;
  if (vapour)
    HVSET();
  else
    HLSET();
  phase_prepare(nc, p, y);
  PhaseCalcWork& pw = g_phc;
  if (ydry != nullptr && ydry != pw.xd.data()) std::copy_n(pw.xd.data(), nc, ydry);
  const REAL pdep = vapour ? pw.pdry : p;
  HIDEAL(kder, t, p);
  JgWork& w = g_jgw;
  w.reserve(nc);
  const Vec<const REAL> yv(y, nc);
  const INTEGER nw = iwat >= 1 && iwat <= nc ? iwat : 0;
  REAL sh = 0, sc = 0, hdep = 0, dhdep = 0;
  if (pw.dry > 0) {
    const INTEGER st = TLJGEX(iphase, nc, pw.xd.data(), t, pdep, hideal_h().at(1),
                              hideal_cp().at(1), g_hideal.len, w.h.data(), w.cp.data(), hdep,
                              dhdep, icode);
    if (st != 0) {
      h = dhdt = kUndefReal;
      return st;
    }
    for (INTEGER i = 1; i <= nc; ++i) {
      if (i == nw || !(yv(i) > 0)) continue;
      sh += yv(i) * w.h[static_cast<std::size_t>(i - 1)];
      sc += yv(i) * w.cp[static_cast<std::size_t>(i - 1)];
    }
  }
  REAL swat = 0;
  if (nw > 0 && (!vapour || yv(nw) > kPhaseThresh)) {
    WPROP(kWpEnthalpy, g_ths.water_method, t, p, hw, dhwdt, iphase, g_ths.gas_water, 0,
          g_sysunit.report, pw.pdry);
    swat = yv(nw) * hw;
    sc += yv(nw) * dhwdt;
  }
  if (!(pw.total > 0)) {
    h = dhdt = 0.0;
    return vapour ? 0 : kIerrEmpty;
  }
  constexpr REAL kR = kGasConstant;
  h = (sh + swat) / pw.total;
  dhdt = sc / pw.total;
  if (vapour) {
    h += hdep * kR * t * pw.dry;
    dhdt += dhdep * kR * pw.dry;
  }
  if (kcomp > 0 && pw.dry > 0) {
    for (INTEGER i = 1; i <= nc; ++i) {
      if (i == nw) continue;
      const std::size_t j = static_cast<std::size_t>(i - 1);
      pw.hcomp[j] = w.h[j] + (vapour ? hdep * kR * t : 0.0);
    }
  }
  if (kder <= 0) dhdt = 0.0;
  return 0;
}

}  // namespace tvx
