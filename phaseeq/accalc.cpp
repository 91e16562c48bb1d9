// The activity route of the liquid fugacity (accalc.hpp): ACSET, ACCALC,
// FVPURE, TLPOYN and TLVPHO.
#include "phaseeq/accalc.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "eos/dimrex.hpp"
#include "eos/tlalfa.hpp"
#include "eos/tlceos.hpp"
#include "eos/tlcmix.hpp"
#include "eos/tlgemx.hpp"
#include "eos/tlhocv.hpp"
#include "eos/tlsaft.hpp"
#include "eos/tltvir.hpp"
#include "eos/tlunif.hpp"
#include "eos/xbwrs.hpp"
#include "phaseeq/actcoef.hpp"
#include "phaseeq/fugeos.hpp"
#include "phaseeq/fvcalc.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "phaseeq/vapres.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"
#include "runtime/isceos.hpp"
#include "runtime/mstat.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/tlrack.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {

namespace {

constexpr INTEGER kIdealGasPhi = 107;  // slot-17 code: ideal gas
constexpr INTEGER kPureCubic = 106;
constexpr INTEGER kVirial = 210;
constexpr INTEGER kExcessHFirst = 418, kExcessHLast = 420;  // slot-6 codes on excess enthalpy
constexpr INTEGER kVolLibrary = 1, kVolRackett = 302, kVolSpencerDanner = 305;
constexpr REAL kRefPressure = 101.325;
constexpr REAL kAbsentDeriv = -10.0;  // d ln phisat/dT of an absent component
constexpr REAL kUndefBelow = -1e35;

INTEGER set_word(int s, int k) { return g_ths.loaded() ? cm_geti(th_iword(s, k)) : 0; }

void trace(Str text) { funit_write(g_sysunit.report, text); }

// Scratch of the drivers, the fallback cache area and header copy, the
// UNIFAC work areas (grow only).
struct AcScratch {
  std::vector<REAL> scr, cache, uwork, virial;
  std::vector<INTEGER> head, iwork;
} g_acs;

REAL* grow(std::vector<REAL>& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
  return v.data();
}

// Work of the pure-vapour evaluations of the non-cubic slot-17 models.
struct PureScratch {
  std::vector<REAL> y, phi, dphit, dphip, dphin, tri, scr;
  std::vector<INTEGER> iw;
} g_pvs;

constexpr REAL kDimerDp = 1e-4;  // relative pressure step of the dimerisation's d/dP

// ln phi of component i (1-based) as a pure vapour at p by the non-cubic
// slot-17 model `code` on its real data r (nr words, laid out for n
// components), with d ln phi/dT and d ln phi/dP. False when the data do not
// fit the model or the model fails.
bool pure_noncubic(INTEGER code, const REAL* r, INTEGER nr, int n, int i, REAL t, REAL p,
                   REAL& lnphi, REAL& dt, REAL& dp) {
  PureScratch& w = g_pvs;
  const auto un = static_cast<std::size_t>(n);
  const int nq = n * (n + 1) / 2;
  for (auto* v : {&w.y, &w.phi, &w.dphit, &w.dphip}) grow(*v, un);
  grow(w.dphin, un * un);
  std::fill_n(w.y.begin(), n, 0.0);
  w.y[static_cast<std::size_t>(i - 1)] = 1.0;
  REAL z = 1, hdep = 0, sdep = 0, cpdep = 0, cvdep = 0, cpcv = 0;
  switch (code) {
    case 115: {  // Hayden-O'Connell: eta triangle, then mu, Pc, radius of gyration, Tc
      if (nr < nq + 4 * n) return false;
      const auto nscr = static_cast<std::size_t>(hoc_scratch_length(n));
      REAL* tr = grow(w.tri, static_cast<std::size_t>(7 * nq + n));
      grow(w.scr, nscr);
      const REAL* mu = r + nq;
      int st = 0;
      REAL xiinv = 0, dzdt = 0, dzdp = 0;
      TLHOCV(mu, r, 3, 9, nq, n, p, mu + n, mu + 2 * n, t, mu + 3 * n, w.y.data(), st, xiinv, z,
             dzdt, dzdp, w.phi.data(), w.dphit.data(), w.dphip.data(), w.dphin.data(), hdep, sdep,
             cpdep, cvdep, cpcv, tr, tr + nq, tr + 2 * nq, tr + 3 * nq, tr + 4 * nq, tr + 5 * nq,
             tr + 6 * nq, tr + 7 * nq, w.scr.data(), static_cast<int>(nscr));
      if (st != 0) return false;
      break;
    }
    case 123: {  // dimerisation: values and d/dT; d/dP by a central difference
      if (nr < 2 * nq) return false;
      const auto nrw = static_cast<std::size_t>(dimrex_real_work(n));
      grow(w.scr, nrw);
      if (w.iw.size() < 2 * un) w.iw.resize(2 * un);
      auto run = [&](REAL pp, int iopt, REAL* phi, REAL* dphit) {
        DIMREX(t, pp, 2, n, w.y.data(), w.iw.data(), 2 * n, w.scr.data(), static_cast<int>(nrw),
               phi, dphit, z, r, r + nq, hdep, cpdep, cvdep, cpcv, sdep, iopt);
        return phi[i - 1];
      };
      const REAL h = kDimerDp * p;
      const REAL up = run(p + h, 1, w.dphip.data(), w.dphin.data());
      const REAL dn = run(p - h, 1, w.dphip.data(), w.dphin.data());
      run(p, 2, w.phi.data(), w.dphit.data());
      w.dphip[static_cast<std::size_t>(i - 1)] = (up - dn) / (2 * h);
      break;
    }
    case 110: {  // BWRS: the mixture rule at the pure component's unit fraction
      if (nr < bwrs_sector_words(n)) return false;
      const int np = std::max(1, n * (n - 1) / 2);
      const long n11 = 11L * n;
      if (w.iw.size() < un) w.iw.resize(un);
      std::fill_n(w.iw.begin(), n, 1);
      auto run = [&](REAL pp, int kder, REAL* phi, REAL* dphit) {
        XBWRS(w.y.data(), n, 1, 1, kder, w.iw.data(), t, cpdep, pp, z, nullptr, hdep, sdep, phi,
              dphit, r, r + np, r + np + n11, r + np + 2 * n11, cvdep, cpcv, np);
        return phi[i - 1];
      };
      const REAL h = kDimerDp * p;
      const REAL up = run(p + h, 0, w.dphip.data(), nullptr);
      const REAL dn = run(p - h, 0, w.dphip.data(), nullptr);
      run(p, 1, w.phi.data(), w.dphit.data());
      w.dphip[static_cast<std::size_t>(i - 1)] = (up - dn) / (2 * h);
      break;
    }
    case 125: case 126: case 127: case 128: {  // SAFT, PHSC
      const bool saft = code == 125 || code == 127;
      const int nb = std::max(static_cast<int>(g_co.nl()), n);
      if (nr < chain_data_words(saft, nb)) return false;
      ChainOut o;
      chain_block(saft, r, nb, n, t, p, w.y.data(), 1, 2, o, w.phi.data(), w.dphit.data(),
                  w.dphip.data(), nullptr, nullptr);
      break;
    }
    default:
      return false;
  }
  lnphi = w.phi[static_cast<std::size_t>(i - 1)];
  dt = w.dphit[static_cast<std::size_t>(i - 1)];
  dp = w.dphip[static_cast<std::size_t>(i - 1)];
  return true;
}

// Class-1 descriptor real vector rv, or null when the problem holds none.
const REAL* descriptor(int rv) {
  const INTEGER pos = co_descriptor(1).rvec(rv);
  if (pos == kUnassigned || pos == kUndefInt) return nullptr;
  return cm_rptr(pos + 1);
}

bool defined(const REAL* v, INTEGER i) { return v != nullptr && v[i] >= kUndefBelow; }

// Liquid molar volumes V (m3/kmol) and dV/dT of components 1..nv for the
// Poynting term, by the volume source of set header word 9.
void poynting_volumes(INTEGER nv, REAL t, REAL* v, REAL* dv) {
  const INTEGER src = set_word(th::kSecHeader, th::kHwActDriver);
  const REAL* vconst = descriptor(acdesc::kLiqVol);
  auto constant = [&](INTEGER i) {
    v[i] = defined(vconst, i) ? vconst[i] : 0.0;
    dv[i] = 0.0;
  };
  if (src == kVolLibrary) {
    XPCALC(xpt::kLiqDens, ICORRS(xpt::kLiqDens), nv, 0, 1, 2, t, 0.0, v, dv);
    for (INTEGER i = 0; i < nv; ++i) {
      if (!(v[i] > 0.0)) {
        constant(i);
        continue;
      }
      const REAL vi = 1.0 / v[i];
      dv[i] = -vi * vi * dv[i];
      v[i] = vi;
    }
    return;
  }
  if (src == kVolRackett || src == kVolSpencerDanner) {
    const REAL *tc = descriptor(xpc::kTc), *pc = descriptor(xpc::kPc);
    const REAL *zra = descriptor(acdesc::kRackettZ), *zc = descriptor(acdesc::kCritZ);
    for (INTEGER i = 0; i < nv; ++i) {
      const REAL z = defined(zra, i) ? zra[i] : (defined(zc, i) ? zc[i] : kUndefReal);
      if (!defined(tc, i) || !defined(pc, i) || !(z >= kUndefBelow)) {
        constant(i);
        continue;
      }
      TLRACK(1, pc + i, tc + i, t, &z, dv + i, v + i);
    }
    return;
  }
  for (INTEGER i = 0; i < nv; ++i) constant(i);
}

// The ideal-solution answer of activity code 1.
void ideal_solution(INTEGER nl, INTEGER ider, REAL* lng, REAL* dlngt, REAL* scr, REAL* d) {
  std::fill_n(lng, nl, 0.0);
  if (ider % 10 > 0) std::fill_n(dlngt, nl, 0.0);
  if ((ider / 100) % 10 > 0) {
    std::fill_n(scr, nl, 0.0);
    std::fill_n(d, nl * nl, 0.0);
  }
}

// The models give their composition derivatives either at fixed other
// mole fractions or already in the mole-number form n d ln gamma_i/d n_l;
// D(i, l) - sum_k x_k D(i, k) turns the first into the second and leaves
// the second as it is (its row sums with x vanish).
void mole_number_form(INTEGER n, const REAL* x, REAL* d) {
  Mat<REAL> dm(d, n, n);
  for (INTEGER i = 1; i <= n; ++i) {
    REAL s = 0.0;
    for (INTEGER k = 1; k <= n; ++k) s += x[k - 1] * dm(i, k);
    for (INTEGER l = 1; l <= n; ++l) dm(i, l) -= s;
  }
}

// Words of the real data section and of the integer header a model reads
// for n components (0 for codes without a model here).
struct ModelData {
  INTEGER reals = 0, ints = 0;
};
ModelData model_data(INTEGER code, INTEGER n) {
  const INTEGER n2 = n * n;
  switch (code) {
    case 404: return {n2 + n, achd::kCacheValid};
    case 403: return {2 * n2 + 3 * n, achd::kCacheValid};
    case 410: case 411: return {2 * n2, 0};
    case 409: case 514: return {3 * n2 + n, 0};
    case 406: return {2 * n, achd::kForm};
    case 120: return {8 * n, achd::kForm};
    case 407: case 513: return {2 * n + 2 * n2, 0};
    case 401: case 501: return {0, nrtlrec::kPairWords};
    default: return {};
  }
}

// True when the UNIFAC record of n components fits the method data: the
// integer header, the main group of each subgroup, the group entries per
// component and the entries; the component and subgroup parameters and the
// five main-group matrices (A1, A2, A3, Psi, dPsi/dT) of the real section.
bool unifac_fits(const INTEGER* idata, INTEGER ni, INTEGER nr, INTEGER n) {
  if (idata == nullptr || ni < unifac::kWordMainGroup - 1) return false;
  const Vec<const INTEGER> rec(idata, ni);
  const INTEGER m = rec(unifac::kWordM), ng = rec(unifac::kWordNg);
  if (m < 1 || ng < 1 || ni < unifac::kWordMainGroup - 1 + m + n) return false;
  INTEGER entries = 0;
  for (INTEGER i = 1; i <= n; ++i) {
    const INTEGER c = rec(unifac::kWordMainGroup - 1 + m + i);
    if (c < 0) return false;
    entries += c;
  }
  if (ni < unifac::kWordMainGroup - 1 + m + n + entries) return false;
  for (INTEGER k = 1; k <= m; ++k) {
    const INTEGER g = rec(unifac::kWordMainGroup - 1 + k);
    if (g < 1 || g > ng) return false;
  }
  for (INTEGER e = 1; e <= entries; ++e) {
    const INTEGER k = rec(unifac::kWordMainGroup - 1 + m + n + e) % unifac::kEntryBase;
    if (k < 1 || k > m) return false;
  }
  const INTEGER ng2 = ng * ng;
  for (int w : {unifac::kWordA1, unifac::kWordA2, unifac::kWordA3})
    if (rec(w) < 3 * n + m + 1 || rec(w) - 1 + (w == unifac::kWordA3 ? 3 : 1) * ng2 > nr)
      return false;
  return true;
}

}  // namespace

void ACSET(INTEGER slot) {
  ThMethodBlock& m = g_thm;
  const int s = static_cast<int>(slot);
  m.act.code = set_word(th::kSecCode, s);
  INTEGER opt = 0;
  if (set_word(th::kSecCode, th::kSlotHenry) >= 1) opt += th::kActHenry;
  const INTEGER c6 = set_word(th::kSecCode, th::kSlotHL);
  if (c6 >= kExcessHFirst && c6 <= kExcessHLast) opt += th::kActExcessH;
  if (slot != 2) {
    if (set_word(th::kSecCode, th::kSlotPhi) != kIdealGasPhi) opt += th::kActPhi;
    if (set_word(th::kSecHeader, th::kHwActPlus) == 1) opt += 1;
  }
  m.act.option_code = opt;
  m.act.slot = slot;
  if (g_ths.loaded()) {
    th_slot_block(s, m.act.addr, m.act.len);
  } else {
    m.act.addr = kNone;
    m.act.len = 0;
  }
  mdc_load(s, m.act.addr, m.act.len, false);
}

void FVPURE(REAL t, const REAL* psat, const REAL* dpsdt, const INTEGER* ipres, INTEGER iphase,
            INTEGER dflag, INTEGER code, REAL* lnphi, REAL* dlnphi, INTEGER n, INTEGER& status) {
  if (code == kVirial) {
    // Pure second virial coefficients of the resident virial block; the
    // temperature derivative comes with the values.
    const ThMethodBlock& m = g_thm;
    const int nn = static_cast<int>(n);
    if (m.rsec_pos == kUnassigned || n < 1 || m.rsec_len < virial_data_words(nn)) {
      status = kEosNoData;
      return;
    }
    const REAL* r = cm_rptr(m.rsec_pos + 1);
    const int np = nn * (nn + 1) / 2;
    REAL* b = grow(g_acs.virial, 3 * static_cast<std::size_t>(np));
    TLVBIJ(r, r + nn, np, nn, r + 5 * nn, r + 3 * nn, r + 2 * nn, t, r + 4 * nn, b, b + np,
           b + 2 * np);
    TLVPHO(b, b + np, dpsdt, n, psat, t, lnphi, dlnphi);
    for (INTEGER i = 0; i < n; ++i) {
      if (ipres != nullptr && ipres[i] < 1) {
        lnphi[i] = 0.0;
        dlnphi[i] = kAbsentDeriv;
      }
    }
    return;
  }
  if (code == 110 || code == 115 || code == 123 || (code >= 125 && code <= 128)) {
    // The model's vapour of the pure component at its own vapour pressure.
    const ThMethodBlock& m = g_thm;
    if (m.rsec_pos == kUnassigned || n < 1) {
      status = kEosNoData;
      return;
    }
    const REAL* r = cm_rptr(m.rsec_pos + 1);
    for (INTEGER i = 0; i < n; ++i) {
      if (ipres != nullptr && ipres[i] < 1) {
        lnphi[i] = 0.0;
        dlnphi[i] = kAbsentDeriv;
        continue;
      }
      REAL l = 0, dt = 0, dp = 0;
      if (!pure_noncubic(code, r, m.rsec_len, static_cast<int>(n), static_cast<int>(i + 1), t,
                         psat[i], l, dt, dp)) {
        status = kEosNoData;
        return;
      }
      lnphi[i] = l;
      if (dflag != 0) dlnphi[i] = dt + dp * dpsdt[i];
    }
    return;
  }
  if (!(ISCEOS(code) || code == kPureCubic)) {
    status = kAcNoPressureDeriv;  // 100: no pure-vapour evaluation for this code
    return;
  }
  const ThMethodBlock& m = g_thm;
  if (m.isec_pos == kUnassigned || m.rsec_pos == kUnassigned || n < 1) {
    status = kEosNoData;
    return;
  }
  const int nb = static_cast<int>(m.isec_len) - eosc::kControlWords;
  const CubicBlock blk{cm_iptr(m.isec_pos + 1), cm_rptr(m.rsec_pos + 1), nb, 0};
  if (nb < n || m.rsec_len < blk.w_pairs() - 1) {
    status = kEosNoData;
    return;
  }
  const int iopt = dflag != 0 ? 2 : 1;
  const std::size_t nn = static_cast<std::size_t>(nb);
  REAL* w = grow(g_acs.scr, 4 * nn + 16);
  REAL *sqa = w, *a = sqa + nb, *da = a + nb, *d2a = da + nb, *o = d2a + nb;
  TLALFA(blk.sqac(), blk.par(), blk.iform(), iopt, 3, nb, t, blk.tc(), sqa, a, da, d2a);
  const REAL one = 1.0;
  for (INTEGER i = 0; i < n; ++i) {
    if (ipres != nullptr && ipres[i] < 1) {
      lnphi[i] = 0.0;
      dlnphi[i] = kAbsentDeriv;
      continue;
    }
    REAL am = 0, dam = 0, d2am = 0, bm = 0, dbm = 0, d2bm = 0;
    REAL *abar = o, *dabart = o + 1, *dabarn = o + 2, *bbar = o + 3, *dbbart = o + 4,
         *dbbarn = o + 5, *dhn = o + 6, *dzn = o + 7, *phi = o + 8, *dphit = o + 9, *dphip = o + 10,
         *dphin = o + 11;
    TL0KMX(sqa + i, da + i, d2a + i, blk.b() + i, iopt, 1, &one, am, dam, d2am, abar, dabart,
           dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn);
    REAL z = 1, dzdt = 0, dzdp = 0, hd = 0, sd = 0, cp = 0, cv = 0, cpcv = 0;
    CubicRoot root;
    TLCEOS(am, dam, d2am, abar, dabart, dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn,
           static_cast<int>(iphase), iopt, 1, psat[i], kRefPressure, blk.delta1(), blk.delta2(), t,
           z, dzdt, dzdp, phi, dphit, dphip, dphin, hd, sd, cp, cv, cpcv, dhn, dzn, 0, root);
    lnphi[i] = phi[0];
    // Along the saturation line: the pressure moves with the temperature.
    if (dflag != 0) dlnphi[i] = dphit[0] + dphip[0] * dpsdt[i];
  }
}

void ACCALC(const AcInput& in, REAL* lnf, REAL* dlnf, REAL* dlnfp, INTEGER& status) {
  ThMethodBlock& m = g_thm;
  const INTEGER dbg = g_gdp.w(kGdpKDebug);
  const INTEGER code = in.code, ider = in.ider;
  if (dbg > 3) {
    FLine l;
    l.A(" ENTERED ACCALC - METHOD CODE = METHAC = ").I(3, code);
    trace(l.str());
  }
  INTEGER nl = g_co.nl(), nv = g_co.nv();
  if (nl < 1 || nl > in.nc) nl = in.nc;
  nv = std::clamp<INTEGER>(nv, 0, nl);
  const std::size_t n = static_cast<std::size_t>(nl), n2 = n * n;
  REAL* lng = kv_vec(kvw::kLnGamma).p;
  REAL* dlngt = kv_vec(kvw::kDlnGamdT).p;
  REAL* dmat = kv_vec(kvw::kDlnGamdN).p;
  REAL* scr = grow(g_acs.scr, 4 * n + 16);
  const bool du = ider % 10 == 1;

  // Step 2: the model.
  AcArgs a{in.x, in.t, nl, ider, in.rdata, in.idata, nullptr, scr, lng, dlngt, dmat};
  a.code = code;
  a.iwater = g_head.water;
  // Cache area of Wilson, UNIQUAC and NRTL: the method's own when it is
  // large enough, else a private one recomputed at every call.
  auto cache = [&](std::size_t need) {
    if (in.cache != nullptr && static_cast<std::size_t>(in.ncache) >= need) return in.cache;
    std::vector<INTEGER>& h = g_acs.head;
    h.assign(in.idata, in.idata + std::max<INTEGER>(in.ni, achd::kCacheValid));
    h[achd::kCacheMode - 1] = 1;
    a.head = h.data();
    return grow(g_acs.cache, need);
  };
  auto calls = [&](Str name) {
    if (dbg <= 3) return;
    FLine l;
    l.A(" ACCALC CALLS ").A(name);
    trace(l.str());
  };
  const ModelData need = model_data(code, nl);
  if ((need.reals > 0 && (in.rdata == nullptr || in.nr < need.reals)) ||
      (need.ints > 0 && (in.idata == nullptr || in.ni < need.ints))) {
    // Method data too short for the model: nothing is evaluated.
    std::fill_n(lnf, nl, 0.0);
    status = kEosNoData;
    return;
  }
  switch (code) {
    case 404:
      calls("T8WILS");
      a.work = cache(2 * n2 + 1);
      T8WILS(a);
      break;
    case 403:
      calls("T8UNIQ");
      a.work = cache(2 * n2 + 1);
      T8UNIQ(a);
      break;
    case 410:
      calls("T8VANL");
      T8VANL(a);
      break;
    case 411:
      calls("T8MARG");
      T8MARG(a);
      break;
    case 120: case 406: case 407: case 513:
      calls("T8REGU");
      T8REGU(a);
      break;
    case 409: case 514:
      calls("T8ALM");
      T8ALM(a);
      break;
    case 401: case 501: {
      calls("T8NRTL");
      REAL* c = cache(static_cast<std::size_t>(nrtl_cache_words(static_cast<int>(nl))));
      INTEGER st = 0;
      T8NRTL(in.x, in.t, in.p, static_cast<int>(nl), static_cast<int>(ider), in.rdata,
             static_cast<int>(in.nr), a.head, static_cast<int>(in.ni), c, 0, nullptr, 0, scr,
             static_cast<int>(4 * n), nullptr, 0, lng, dlngt, nullptr, dmat, a.ge, a.he, nullptr,
             st);
      break;
    }
    case 405: case 412: case 413: case 414: case 415: {
      calls("T8UNIF");
      if (!unifac_fits(in.idata, in.ni, in.nr, nl)) {
        std::fill_n(lnf, nl, 0.0);
        status = kEosNoData;
        return;
      }
      const INTEGER m = in.idata[unifac::kWordM - 1];
      const int lr = unifac::real_work(static_cast<int>(m), static_cast<int>(nl));
      const int li = unifac::int_work(static_cast<int>(m), static_cast<int>(nl));
      REAL* rw = grow(g_acs.uwork, static_cast<std::size_t>(lr));
      if (g_acs.iwork.size() < static_cast<std::size_t>(li)) g_acs.iwork.resize(li);
      // Tens digit: the composition matrix (its diagonal into the scratch).
      const int word = (ider / 100) % 10 > 0 ? 10 : 0;
      INTEGER st = 0;
      T8UNIF(in.x, in.t, in.p, static_cast<int>(nl), word, in.rdata, static_cast<int>(in.nr),
             in.idata, static_cast<int>(in.ni), nullptr, 0, nullptr, 0, rw, lr,
             g_acs.iwork.data(), li, lng, dlngt, scr, dmat, a.ge, a.he, nullptr, st);
      a.ier = st;
      break;
    }
    case 1:
      if (dbg > 3) trace(" ACCALC - LIBRARY METHOD TO FILL IN GAMAS AS 1, DERIVATIVES AS ZERO");
      ideal_solution(nl, ider, lng, dlngt, scr, dmat);
      break;
    default:
      msg_int(1, code);
      ERRQST(kMsgNoActivityModel, "ACCALC");
  }
  if (a.ier != 0) status = a.ier;
  if (a.ier == 0 && !phase_fug_usable(static_cast<int>(nl), 1.0, lng)) {
    // Model data of another layout: no activity coefficients.
    std::fill_n(lnf, nl, 0.0);
    status = kEosNoData;
    return;
  }
  if ((ider / 100) % 10 > 0 && code != 1) mole_number_form(nl, in.x, dmat);

  // Step 3: excess scalars (an ideal solution has none).
  m.act.ge = code == 1 ? 0.0 : a.ge;
  m.act.he = code == 1 ? 0.0 : a.he;

  // Steps 4, 5: vapour pressures.
  VAPRES(ider % 10, in.t, in.p);
  const REAL* ps = kv_vec(kvw::kPsat).p;
  const REAL* dps = kv_vec(kvw::kDPsatdT).p;
  for (INTEGER i = 0; i < nl; ++i) lnf[i] = lng[i] + (i < nv ? std::log(ps[i]) : 0.0);

  // Step 6: Poynting.
  const INTEGER opt = m.act.option_code;
  const bool poyn = opt % 10 == 1;
  REAL* lpoy = kv_vec(kvw::kLnPoynting).p;
  REAL* dlpoy = kv_vec(kvw::kDlnPoyndT).p;
  if (poyn && nv > 0) {
    REAL* v = kv_vec(kvw::kLiqVol).p;
    REAL* dv = kv_vec(kvw::kDVdT).p;
    poynting_volumes(nv, in.t, v, dv);
    TLPOYN(dps, dv, nv, in.p, ps, in.t, v, lpoy, dlpoy, du ? 1 : 0);
    for (INTEGER i = 0; i < nv; ++i) lnf[i] += lpoy[i];
  }
  // Only the Poynting term depends on the pressure.
  if (dlnfp != nullptr) {
    const REAL* v = kv_vec(kvw::kLiqVol).p;
    for (INTEGER i = 0; i < nl; ++i)
      dlnfp[i] = poyn && i < nv ? v[i] / (kGasConstant * in.t) : 0.0;
  }

  // Step 7: saturated-vapour fugacity coefficient.
  const bool sat = (opt / 10) % 10 == 1 && set_word(th::kSecHeader, th::kHwActPhi) != 0;
  REAL* lfs = kv_vec(kvw::kLnPhiSat).p;
  REAL* dlfs = kv_vec(kvw::kDlnPhiSatdT).p;
  if (sat && nv > 0) {
    PHISET();
    const INTEGER c17 = m.phi.code;
    if (c17 == 210) VAPRES(1, in.t, in.p);
    INTEGER st = 0;
    FVPURE(in.t, ps, dps, in.ipres, 1, du ? 1 : 0, c17, lfs, dlfs, nv, st);
    if (st == 0 && !phase_fug_usable(static_cast<int>(nv), 1.0, lfs)) st = kEosNoData;
    if (st != 0) {
      status = st == kAcNoPressureDeriv ? kNotAvailable : st;
    } else {
      for (INTEGER i = 0; i < nv; ++i) lnf[i] += lfs[i];
    }
  }

  if (dbg > 4) {
    trace("ACCALC DUMP");
    FLine l;
    l.A("TEMP = ").F(10, 2, in.t).A(" K").F(10, 2, in.t - 273.15).A(" C");
    trace(l.str());
    trace(" COMP      LNG         GAMMA     PSAT(KPA)    PSAT(PSIA)  POYN CORR   PHI(PURE)");
    for (INTEGER i = 0; i < nl; ++i) {
      if (!(in.x[i] > 0.0)) continue;
      FLine r;
      r.I(5, i + 1).E(12, 4, lng[i]).E(12, 4, std::exp(lng[i]));
      if (i < nv) r.E(12, 4, ps[i]).E(12, 4, ps[i] * 0.145037738);
      if (i < nv && poyn) r.E(12, 4, std::exp(lpoy[i]));
      if (i < nv && sat) r.E(12, 4, std::exp(lfs[i]));
      trace(r.str());
    }
  }

  // Step 8: temperature derivatives.
  if (du) {
    for (INTEGER i = 0; i < nl; ++i) {
      dlnf[i] = dlngt[i];
      if (i >= nv) continue;
      dlnf[i] += dps[i] / ps[i];
      if (poyn) dlnf[i] += dlpoy[i];
      if (sat) dlnf[i] += dlfs[i];
    }
  }
  if (dbg > 3) trace(" LEAVING ACCALC");
}

void TLPOYN(const REAL* dpsdt, const REAL* dvdt, INTEGER n, REAL p, const REAL* psat, REAL t,
            const REAL* v, REAL* lnpoy, REAL* dlnpoy, INTEGER dflag) {
  const REAL rt = kGasConstant * t;
  Vec<const REAL> ps(psat, n), vv(v, n);
  Vec<REAL> lp(lnpoy, n);
  for (INTEGER i = 1; i <= n; ++i) lp(i) = (p - ps(i)) * vv(i) / rt;
  if (dflag == 0) return;
  Vec<const REAL> dps(dpsdt, n), dv(dvdt, n);
  Vec<REAL> dlp(dlnpoy, n);
  for (INTEGER i = 1; i <= n; ++i)
    dlp(i) = ((p - ps(i)) * dv(i) - vv(i) * dps(i)) / rt - lp(i) / t;
}

void TLVPHO(const REAL* b, const REAL* dbdt, const REAL* dpsdt, INTEGER n, const REAL* psat,
            REAL t, REAL* lnphi, REAL* dlnphi) {
  Vec<const REAL> bv(b), dbv(dbdt), ps(psat, n), dps(dpsdt, n);
  Vec<REAL> lf(lnphi, n), dlf(dlnphi, n);
  for (INTEGER i = 1; i <= n; ++i) {
    const INTEGER k = i * (i + 1) / 2;
    lf(i) = bv(k) * ps(i) / (kGasConstant * t);
    dlf(i) = ((bv(k) * dps(i) + dbv(k) * ps(i)) / kGasConstant - lf(i)) / t;
  }
}

}  // namespace tvx
