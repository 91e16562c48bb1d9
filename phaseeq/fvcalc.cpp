#include "phaseeq/fvcalc.hpp"

#include <cmath>
#include <vector>

#include "company/spchvl.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "eos/dimrex.hpp"
#include "eos/tlceos.hpp"
#include "eos/tlhocv.hpp"
#include "eos/tltvir.hpp"
#include "phaseeq/accalc.hpp"
#include "phaseeq/fugeos.hpp"
#include "phaseeq/henry.hpp"
#include "phaseeq/kvwork.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/isceos.hpp"
#include "runtime/mstat.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/thstat.hpp"

namespace tvx {

namespace {

constexpr int kStatFvcalc = 13;
constexpr int kGdpFugTrace = 154;
constexpr INTEGER kHfCode = 122;
constexpr INTEGER kIdealGasPhi = 107;
constexpr INTEGER kVirial = 210;
constexpr INTEGER kHocVirial = 115, kDimer = 123;

bool company_class(INTEGER c) { return c == 2 || c == 4; }

// Pair triangles of the virial vapour (grown, never released).
std::vector<REAL> g_virial_work;

// The vapour by the resident virial block (slot-17 code 210): ln phi, its
// temperature and pressure derivatives and the composition matrix as the
// option asks, and Z.
INTEGER virial_vapour(INTEGER nc, const REAL* y, REAL t, REAL p, int iopt, REAL& z,
                      const EosPhaseOut& out) {
  const ThMethodBlock& m = g_thm;
  const int n = static_cast<int>(nc);
  if (m.rsec_pos == kUnassigned || n < 1 || m.rsec_len < virial_data_words(n)) return kEosNoData;
  const std::size_t words = 3 * static_cast<std::size_t>(n * (n + 1) / 2);
  if (g_virial_work.size() < words) g_virial_work.resize(words);
  VirialPhase o;
  virial_phase(cm_rptr(m.rsec_pos + 1), n, y, p, t, out.lnphi, out.dlnphit,
               iopt >= 2 ? out.dlnphip : nullptr, iopt >= 4 ? out.dlnphin : nullptr, o,
               g_virial_work.data());
  z = o.z;
  return phase_fug_usable(n, z, out.lnphi) ? 0 : kEosNoData;
}

// Work of the vapour-only slot-17 models (grown, never released).
struct SlotVapourWork {
  std::vector<REAL> y, tri, scr, dphin, up, dn;
  std::vector<INTEGER> iw;
} g_svw;

REAL* grown(std::vector<REAL>& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
  return v.data();
}

constexpr REAL kDimerDp = 1e-4;  // relative pressure step of the dimerisation's d ln phi/dP

// The vapour by the resident Hayden-O'Connell (115) or dimerisation (123)
// block of slot 17: ln phi, with iopt 2 d ln phi/dT and d ln phi/dP, and Z.
// Neither gives the composition matrix in the mole-number form: with iopt 4
// the numeric switch asks the caller to form it (the rule of code 122).
INTEGER association_vapour(INTEGER code, INTEGER nc, const REAL* y, REAL t, REAL p, int iopt,
                           INTEGER& numsw, REAL& z, const EosPhaseOut& out) {
  const ThMethodBlock& m = g_thm;
  const int n = static_cast<int>(nc), nq = n * (n + 1) / 2;
  const auto un = static_cast<std::size_t>(n);
  if (m.rsec_pos == kUnassigned || n < 1 || m.rsec_len < (code == 115 ? nq + 4 * n : 2 * nq))
    return kEosNoData;
  if (iopt == 4) {
    if (numsw == 0) {
      iopt = 2;
      numsw = 1;
    } else {
      iopt = 1;
    }
  }
  const REAL* r = cm_rptr(m.rsec_pos + 1);
  SlotVapourWork& w = g_svw;
  REAL hdep = 0, sdep = 0, cpdep = 0, cvdep = 0, cpcv = 0;
  if (code == 115) {
    // Level 3 adds d ln phi/dP to the temperature derivatives.
    const int lev = iopt >= 2 ? 3 : 1;
    const auto nscr = static_cast<std::size_t>(hoc_scratch_length(n));
    REAL* tr = grown(w.tri, static_cast<std::size_t>(7 * nq + n));
    const REAL* mu = r + nq;
    int st = 0;
    REAL xiinv = 0, dzdt = 0, dzdp = 0;
    TLHOCV(mu, r, lev, 9, nq, n, p, mu + n, mu + 2 * n, t, mu + 3 * n, y, st, xiinv, z, dzdt,
           dzdp, out.lnphi, grown(w.up, un), grown(w.dn, un), grown(w.dphin, un * un), hdep,
           sdep, cpdep, cvdep, cpcv, tr, tr + nq, tr + 2 * nq, tr + 3 * nq, tr + 4 * nq,
           tr + 5 * nq, tr + 6 * nq, tr + 7 * nq, grown(w.scr, nscr), static_cast<int>(nscr));
    if (st != 0) return kEosNoData;
    if (iopt >= 2) {
      std::copy_n(w.up.data(), n, out.dlnphit);
      std::copy_n(w.dn.data(), n, out.dlnphip);
    }
  } else {
    // DIMREX normalises its composition in place: a copy; d/dP by a central
    // difference.
    const auto nrw = static_cast<std::size_t>(dimrex_real_work(n));
    grown(w.scr, nrw);
    if (w.iw.size() < 2 * un) w.iw.resize(2 * un);
    auto run = [&](REAL pp, int opt, REAL* phi, REAL* dphit) {
      std::copy_n(y, n, grown(w.y, un));
      DIMREX(t, pp, 2, n, w.y.data(), w.iw.data(), 2 * n, w.scr.data(), static_cast<int>(nrw), phi,
             dphit, z, r, r + nq, hdep, cpdep, cvdep, cpcv, sdep, opt);
    };
    if (iopt >= 2) {
      const REAL h = kDimerDp * p;
      REAL* dummy = grown(w.dphin, un);
      run(p + h, 1, grown(w.up, un), dummy);
      run(p - h, 1, grown(w.dn, un), dummy);
      for (int i = 0; i < n; ++i) out.dlnphip[i] = (w.up[static_cast<std::size_t>(i)] - w.dn[static_cast<std::size_t>(i)]) / (2 * h);
    }
    run(p, iopt >= 2 ? 2 : 1, out.lnphi, iopt >= 2 ? out.dlnphit : grown(w.dphin, un));
  }
  return phase_fug_usable(n, z, out.lnphi) ? 0 : kEosNoData;
}

}  // namespace

void hf_rule(INTEGER code, int& iopt, INTEGER& numsw) {
  if (code != kHfCode || iopt != 4) return;
  if (numsw == 0) {
    iopt = 2;
    numsw = 1;
  } else {
    iopt = 1;
  }
}

void fug_trace(Str head, INTEGER nc, const REAL* x, const REAL* v, int width) {
  const INTEGER u = g_sysunit.report;
  funit_write(u, head);
  for (INTEGER i = 1; i <= nc; ++i) {
    if (!(x[i - 1] > 0.0)) continue;
    FLine l;
    l.I(5, i).F(width, 7, v[i - 1]);
    funit_write(u, l.str());
  }
}

void KVSET(INTEGER slot) {
  ThMethodBlock& m = g_thm;
  const INTEGER code = g_ths.loaded() ? cm_geti(th_iword(th::kSecCode, static_cast<int>(slot)))
                                      : m.k.code;
  if (ISLACT(code)) {
    m.int_off = 1;
    m.real_off = 1;
    m.k.addr = kNone;
    m.k.len = 0;
    return;
  }
  th_slot_block(static_cast<int>(slot), m.k.addr, m.k.len);
  mdc_load(static_cast<int>(slot), m.k.addr, m.k.len, false);
}

void PHISET() { mdc_load(th::kSlotPhi, g_thm.phi.addr, g_thm.phi.len, false); }

void SPCFUG(INTEGER nc, REAL t, REAL p, const REAL* x, INTEGER iopt, INTEGER code, INTEGER phase,
            REAL& z, REAL* lnphi, REAL* dlnphit, REAL* dlnphip, REAL* dlnphin, INTEGER,
            REAL* lnfsat, REAL* lnpoy, REAL* lngam, INTEGER, INTEGER& status) {
  const REAL lp = std::log(p);
  for (INTEGER i = 0; i < nc; ++i) {
    lnphi[i] = lp;
    lnfsat[i] = 0.0;
    lnpoy[i] = 0.0;
  }
  // An edition that selects a company package hands the request on.
  const CompanyPropRequest req{code, nc, t, p, x, phase == cphase::kLiquid ? cphase::kLiquid : cphase::kVapour,
                               iopt >= fugopt::kTP, false};
  const INTEGER st = company_fugacity(req, iopt, CompanyFugOut{&z, lnphi, dlnphit, dlnphip, dlnphin, lngam});
  if (st >= 0) status = st;
}

void FVCALC(INTEGER nc, const REAL* y, REAL* lnphi, REAL t, REAL p, REAL& z, INTEGER ider, INTEGER,
            const INTEGER*, INTEGER ffs, INTEGER& ier, INTEGER& numsw) {
  HotCall stat(kStatFvcalc);
  g_cubic_eos.trace_request = 1;
  const bool trace = g_gdp.w(kGdpFugTrace) > 2;
  if (trace) fug_trace(" COMP  MOLE FRNS  IN  FVCALC", nc, y, y, 14);
  ThMethodBlock& m = g_thm;
  z = 1.0;
  ier = 0;
  int iopt = eos_option(ider);
  const INTEGER code = m.k.code;
  hf_rule(code, iopt, numsw);
  const EosPhaseOut out{lnphi, kv_vec(kvw::kDlnPhiVdT).p, kv_vec(kvw::kDlnPhiVdP).p,
                        kv_vec(kvw::kDlnPhiVdN).p};
  const INTEGER c17 = m.phi.code;
  const bool company17 = company_class(ISSPEC(c17));
  if (company17 || ISSPEC(code) >= 2) {
    // The company packages are not opened in this edition: ln phi = ln P,
    // reported as not available.
    INTEGER st = 0;
    SPCFUG(nc, t, p, y, iopt, company17 ? c17 : code, company17 && ISEDL(c17) ? 20 : 0, z, lnphi,
           out.dlnphit, out.dlnphip, out.dlnphin, nc * nc, kv_vec(kvw::kLnPhiSat).p,
           kv_vec(kvw::kLnPoynting).p, kv_vec(kvw::kLnGamma).p, 1, st);
    ier = kNotAvailable;
  } else if (m.act.code < 1) {
    KVSET(1);
    ier = FUGEOS(code, th::kSlotK, 1, static_cast<int>(nc), y, t, p, iopt, true, z, out, m.iseudv);
  } else {
    // Activity route: the vapour by the pure-vapour fugacity method of slot 17.
    ACSET(m.k.liquid);
    if ((m.act.option_code / 100) % 10 == 0) {
      const REAL v = ffs == 1 ? std::log(p) : 0.0;
      for (INTEGER i = 0; i < nc; ++i) lnphi[i] = v;
      if (ider % 10 > 0) std::fill_n(out.dlnphit, nc, 0.0);
      // d ln phi/dP of the ideal gas (of ln(f/y) in the fugacity form).
      std::fill_n(out.dlnphip, nc, ffs == 1 ? 1.0 / p : 0.0);
      ffs = 0;  // ln P is in already
    } else if (c17 == kIdealGasPhi) {
      ffs = 0;
    } else {
      PHISET();
      if (c17 == kVirial)
        ier = virial_vapour(nc, y, t, p, iopt, z, out);
      else if (c17 == kHocVirial || c17 == kDimer)
        ier = association_vapour(c17, nc, y, t, p, iopt, numsw, z, out);
      else
        ier = FUGEOS(c17, th::kSlotPhi, 1, static_cast<int>(nc), y, t, p, iopt, false, z, out,
                     m.iseudv);
      if (ffs == 1 && iopt >= 2)
        for (INTEGER i = 0; i < nc; ++i) out.dlnphip[i] += 1.0 / p;
    }
  }
  if (ffs == 1) {
    const REAL lp = std::log(p);
    for (INTEGER i = 0; i < nc; ++i) lnphi[i] += lp;
  }
  if (m.k.henry != 0)
    HENRYV(nc, lnphi, out.dlnphit, out.dlnphip, {out.dlnphin, nc, nc}, henry_data(nc));
  if (trace) fug_trace(" COMP  LN(FV) LEAVING FVCALC", nc, y, lnphi, 14);
}

}  // namespace tvx
