#include "thermo/lsurfd.hpp"

#include <algorithm>
#include <cmath>

#include "eos/tlalfa.hpp"
#include "platform/fview.hpp"
#include "runtime/mstat.hpp"
#include "thermo/cltrn.hpp"
#include "thermo/conl02.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/hvset.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/surf02.hpp"
#include "thermo/thhook.hpp"
#include "thermo/trapex.hpp"
#include "thermo/trcomp.hpp"
#include "thermo/utrans.hpp"
#include "thermo/visv02.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

TransportWork g_trw;

void trw_reserve(INTEGER n) {
  const auto m = static_cast<std::size_t>(std::max<INTEGER>(n, 1));
  TransportWork& w = g_trw;
  if (w.pure.size() >= m) return;
  w.pure.resize(m);
  w.ydry.resize(m);
  w.xdry.resize(m);
  w.xsave.resize(m);
  w.xdsave.resize(m);
}

namespace {

constexpr INTEGER kLibrary = 1, kMixture = 2, kCorrStates1 = 6, kCorrStates2 = 7;
constexpr INTEGER kEosMethod = 124;
constexpr INTEGER kUserFirst = 901, kUserLast = 905;  // user-added transport methods
bool user_code(INTEGER code) { return code >= kUserFirst && code <= kUserLast; }
constexpr REAL kTinyCond = 1e-6;  // pure conductivities and mass fractions at or below drop out

// Pure values of property type ityp for components 1..n from the library,
// zeros when it holds no set of the type.
Vec<REAL> library_values(INTEGER ityp, INTEGER n, REAL t, REAL p) {
  trw_reserve(n);
  const Vec<REAL> v(g_trw.pure.data(), n);
  const INTEGER set = ICORRS(ityp);
  INTEGER found = 0;
  XPSET(ityp, set, 0, found);
  if (found == 0) {
    for (INTEGER i = 1; i <= n; ++i) v(i) = 0.0;
  } else {
    XPCALC(ityp, set, n, 0, 0, 0, t, p, v.p, nullptr);
  }
  return v;
}

// Weighted mean sum w_i q_i / sum w_i; 0 when the weights sum to 0 or less.
template <class Weight>
REAL weighted_mean(INTEGER n, const Vec<const REAL>& y, const Vec<REAL>& q, Weight weight) {
  REAL num = 0, den = 0;
  for (INTEGER i = 1; i <= n; ++i) {
    if (y(i) == 0.0) continue;
    const REAL w = y(i) * weight(i);
    num += w * q(i);
    den += w;
  }
  return den > 0 ? num / den : 0.0;
}

}  // namespace

void corresponding_states(const REAL* x, REAL t, REAL p, INTEGER phase, INTEGER prop, INTEGER n,
                          REAL& q, INTEGER& ierr) {
  INTEGER st = 0;
  TRAPEX(x, t, p, phase, prop, st, n, q);
  ierr = st == kCsFailed || st == prop ? kTrFailed : 0;
}

const REAL* molar_masses(INTEGER n) {
  trw_reserve(n);
  for (INTEGER i = 1; i <= n; ++i) g_trw.pure[static_cast<std::size_t>(i - 1)] = tr_mw(i);
  return g_trw.pure.data();
}

bool eos_transport_data(INTEGER nc, EosTransportData& d) {
  if (nc < 1) return false;
  // The block may count the problem's solid-only components after the fluid
  // ones: its layout is that of its own count.
  const CubicBlock blk{nullptr, nullptr, block_count(kEosMethod, nc), cubic_pair_words(kEosMethod)};
  if (g_thm.rsec_len < blk.w_parachor_exp()) return false;
  REAL* r = cm_rptr(g_thm.rsec_pos + 1) - 1;  // r[k]: real word k
  d.tc = r + blk.w_tc();
  d.pc = r + blk.w_pc();
  d.vc = r + blk.w_vc();
  d.par = r + blk.w_parachor();
  d.expo = r + blk.w_parachor_exp();
  return true;
}

void LSURFD(REAL t, REAL p, const REAL* x, const REAL* y, REAL& sigma, INTEGER code,
            INTEGER& ierr) {
  sigma = 0.0;
  ierr = 0;
  const INTEGER nv = tr_nv(), nl = tr_nl();
  switch (code) {
    case kLibrary: {
      const Vec<REAL> s = library_values(trq::kSurface, std::max(nl, nv), t, p);
      for (INTEGER i = 1; i <= nv; ++i)
        if (tr_pseudo(i) && !(s(i) > 0))
          s(i) = SURF02(t, tr_tc(i), std::cbrt(1.8 * tr_tb(i)) / tr_sg(i));
      const Vec<const REAL> xv(x, nl);
      for (INTEGER i = 1; i <= nl; ++i) sigma += xv(i) * s(i);
      return;
    }
    case kMixture:
      sigma = SURF01(t, p, x, ierr);
      return;
    case kEosMethod: {
      REAL rhol = kUndefReal, rhov = 0.0;
      INTEGER e = 0;
      RLCALC(nv, t, p, x, rhol, e);
      if (e != 0 || !(rhol > 0)) {
        ierr = e != 0 ? e : kTrFailed;
        return;
      }
      // The vapour term needs the set's vapour density to be method 124 as
      // well; otherwise it is left out (vapour density 0).
      RVPCLC(nv, t, p, y, rhov, e);
      if (e != 0 || is_undef(rhov)) {
        ierr = kTrFailed;
        return;
      }
      TLSET();
      EosTransportData d;
      if (!eos_transport_data(nv, d)) {
        ierr = kTrFailed;
        return;
      }
      TLPCHR(nv, nv, d.tc, d.vc, molar_masses(nv), rhol, rhov, x, y, d.par, d.expo, sigma, ierr);
      return;
    }
    default:
      if (user_code(code))
        UTRANS(code, th::kSlotSurf, utr::kSurface, 2, nl, x, t, p, sigma, ierr);
      else
        ierr = kTrNoMethod;  // 6, 7 and anything else
      return;
  }
}

void LCONDD(REAL t, REAL p, const REAL* x, REAL& k, INTEGER code, INTEGER& ierr) {
  k = 0.0;
  ierr = 0;
  const INTEGER nl = tr_nl();
  switch (code) {
    case kLibrary: {
      const Vec<REAL> c = library_values(trq::kLiqCond, nl, t, p);
      const Vec<const REAL> xv(x, nl);
      REAL m = 0;
      for (INTEGER i = 1; i <= nl; ++i) {
        if (tr_pseudo(i) && !(c(i) > 0)) c(i) = CONL02(t, p, tr_tb(i), tr_tc(i), tr_pc(i), tr_mw(i));
        if (xv(i) != 0.0) m += xv(i) * tr_mw(i);
      }
      if (!(m > 0)) return;
      REAL s = 0;
      for (INTEGER i = 1; i <= nl; ++i) {
        if (xv(i) == 0.0) continue;
        const REAL w = xv(i) * tr_mw(i) / m;
        if (c(i) > kTinyCond && w > kTinyCond) s += w / (c(i) * c(i));
      }
      if (s > 0) k = std::sqrt(1.0 / s);
      return;
    }
    case kMixture:
      k = CONL01(t, p, x, ierr);
      return;
    case kCorrStates1: case kCorrStates2:
      corresponding_states(x, t, p, kCsLiquid, kCsConductivity, nl, k, ierr);
      return;
    default:
      if (user_code(code))
        UTRANS(code, th::kSlotCondL, utr::kConductivity, 2, nl, x, t, p, k, ierr);
      else
        ierr = kTrNoMethod;  // 124 and others
      return;
  }
}

namespace {

// Library path of a vapour property: pure values of type ityp, petroleum
// estimates from the dense-gas kernel at the Redlich-Kwong density, mixed
// with the weights y_i weight(MW_i).
template <class Kernel, class Weight>
REAL vapour_library(INTEGER ityp, REAL t, REAL p, const REAL* y, Kernel kernel, Weight weight) {
  const INTEGER nv = tr_nv();
  const Vec<REAL> q = library_values(ityp, nv, t, p);
  for (INTEGER i = 1; i <= nv; ++i)
    if (tr_pseudo(i) && !(q(i) > 0)) {
      const REAL tc = tr_tc(i), pc = tr_pc(i);
      q(i) = kernel(t, tc, pc, tr_vc(i), tr_mw(i), RKVDEN(tc, pc, t, p));
    }
  return weighted_mean(nv, Vec<const REAL>(y, nv), q, [&](INTEGER i) { return weight(tr_mw(i)); });
}

// Routes shared by the two vapour dispatchers.
template <class Library, class Mixture>
void vapour_dispatch(INTEGER code, INTEGER prop, REAL t, REAL p, const REAL* y, REAL& q,
                     INTEGER& ierr, Library library, Mixture mixture) {
  q = 0.0;
  ierr = 0;
  switch (code) {
    case kLibrary: q = library(); return;
    case kMixture: q = mixture(); return;
    case kCorrStates1: case kCorrStates2:
      corresponding_states(y, t, p, kCsVapour, prop, tr_nv(), q, ierr);
      return;
    default: ierr = kTrNoMethod; return;  // others
  }
}

}  // namespace

void VVISCD(REAL t, REAL p, const REAL* y, REAL& mu, INTEGER code, INTEGER& ierr) {
  if (user_code(code)) return UTRANS(code, th::kSlotVisV, utr::kViscosity, 1, tr_nv(), y, t, p, mu, ierr);
  if (code == kEosMethod) {
    // Lohrenz-Bray-Clark at the vapour density of the method-124 cubic.
    mu = 0.0;
    ierr = 0;
    const INTEGER nv = tr_nv();
    REAL rhov = 0.0;
    RVPCLC(nv, t, p, y, rhov, ierr);
    VVSET();
    if (tr_nl() != nv) {
      ierr = kTrNoMethod;
      return;
    }
    EosTransportData d;
    if (ierr != 0 || is_undef(rhov) || !eos_transport_data(nv, d)) {
      ierr = kTrFailed;
      return;
    }
    TLLBC(nv, d.tc, d.pc, d.vc, molar_masses(nv), rhov, y, t, mu, ierr);
    return;
  }
  vapour_dispatch(
      code, kCsViscosity, t, p, y, mu, ierr,
      [&] {
        return vapour_library(trq::kVapVisc, t, p, y, VISV02, [](REAL m) { return std::sqrt(m); });
      },
      [&] { return VISV01(t, p, y, ierr); });
}

void VCONDD(REAL t, REAL p, const REAL* y, REAL& k, INTEGER code, INTEGER& ierr) {
  if (user_code(code))
    return UTRANS(code, th::kSlotCondV, utr::kConductivity, 1, tr_nv(), y, t, p, k, ierr);
  auto kernel = [](REAL tt, REAL tc, REAL pc, REAL vc, REAL mw, REAL rho) {
    return VCON02(tt, mw, tc, pc, vc, rho);
  };
  vapour_dispatch(
      code, kCsConductivity, t, p, y, k, ierr,
      [&] { return vapour_library(trq::kVapCond, t, p, y, kernel, [](REAL m) { return std::cbrt(m); }); },
      [&] { return VCON01(t, p, y, ierr); });
}

// ---------------------------------------------------------------------------
// Water correlations.

namespace {
constexpr REAL kWaterTmin = 223.2, kWaterLiqTmax = 621.4, kSteamTmax = 1273.0;
constexpr REAL kZeroC = 273.15;
constexpr REAL kWaterTc = 647.096;  // critical temperature of water, K

REAL clamp_t(REAL t, REAL hi) { return t < kWaterTmin ? kWaterTmin : (t > hi ? hi : t); }
REAL cubic_in(REAL t, REAL c0, REAL c1, REAL c2, REAL c3) { return ((c3 * t + c2) * t + c1) * t + c0; }
}  // namespace

REAL WLSURF(REAL t) {
  auto fit = [](REAL tk) {
    return cubic_in(tk - kZeroC, 0.074705, -0.00010699, -5.512e-7, 7.93e-10);
  };
  if (t <= kWaterLiqTmax) return fit(clamp_t(t, kWaterLiqTmax));
  // Past the fit's range the interface vanishes at the critical point: a
  // straight line from the fit's last value to 0 there, 0 beyond.
  if (t >= kWaterTc) return 0.0;
  return fit(kWaterLiqTmax) * (kWaterTc - t) / (kWaterTc - kWaterLiqTmax);
}

REAL WLVISC(REAL t) {
  const REAL tk = clamp_t(t, kWaterLiqTmax);
  return 0.001 * std::exp(568.699 / (tk - 140.174) - 3.7123 - 1.34715e-5 * tk);
}

REAL WLCOND(REAL t) {
  return cubic_in(clamp_t(t, kWaterLiqTmax) - kZeroC, 0.573048, 0.00164802, -5.90946e-6, 1.25821e-10);
}

REAL WVVISC(REAL t) {
  return 0.001 *
         cubic_in(clamp_t(t, kSteamTmax) - kZeroC, 0.00811504, 3.93433e-5, 7.19729e-9, -7.20556e-12);
}

REAL WVCOND(REAL t) {
  return cubic_in(clamp_t(t, kSteamTmax) - kZeroC, 0.0182136, 5.49592e-5, 1.11563e-7, -4.96624e-11);
}

// ---------------------------------------------------------------------------

void SPCTRN(INTEGER ireq, INTEGER iwat, INTEGER nv, INTEGER code, REAL t, REAL p,
            const REAL* ydry, const REAL* xdry, const REAL* y, const REAL* x, REAL tot,
            REAL fw, REAL fl, REAL fwat, REAL& qd, REAL& qp, REAL& qw, INTEGER& ierr) {
  INTEGER iprop = kClViscosity, iphase = kClVapour;
  switch (ireq) {
    case trq::kLiqCond: iprop = kClConductivity; iphase = kClLiquid; break;
    case trq::kVapCond: iprop = kClConductivity; break;
    case trq::kSurface: iprop = kClSurface; iphase = kClLiquid; break;
    case trq::kLiqVisc: iphase = kClLiquid; break;
    default: break;
  }
  if (code < kClFirstCode || code > kClLastCode) {
    // Company codes: the wrapper of the package the edition opens; none in
    // the standard edition.
    const TransportCall call{ireq, iwat, nv, code, t, p, ydry, xdry, y, x, tot, fw, fl, fwat};
    const auto transport = g_company_thermo.transport;
    if (transport != nullptr && transport(call, {qd, qp, qw, ierr})) return;
    qp = kUndefReal;
    ierr = kNotAvailable;
    return;
  }
  CLTRN(iprop, iphase, iwat, nv, code, t, p, ydry, xdry, y, x, fl, fwat, qd, qp, ierr);
}

}  // namespace tvx
