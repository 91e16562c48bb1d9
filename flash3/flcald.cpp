// The Gibbs-energy flash's fugacity coefficients with composition derivatives:
// the liquid and vapour evaluators FLCALD, FVCALD and the cubic entries
// TDALFA, TDCMIX, TDCEOS.
#include "flash3/flcald.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "datamgr/cminit.hpp"
#include "eos/tlalfa.hpp"
#include "eos/tlceos.hpp"
#include "eos/tlcmix.hpp"
#include "phaseeq/accalc.hpp"
#include "phaseeq/fugeos.hpp"
#include "phaseeq/fvcalc.hpp"
#include "phaseeq/phasefug.hpp"
#include "runtime/mstat.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/thstat.hpp"

namespace tvx {

GibbsEosResult g_gbres;

namespace {

constexpr int kStatFlcald = 12;  // call statistics slots shared with FLCALC and FVCALC
constexpr int kStatFvcald = 13;
constexpr INTEGER kHfCode = 122;
constexpr int kN = gbe::kMaxComp;

// Temperature and pressure derivatives of ln phi, the composition matrix
// and the solver's scratch: written by every evaluation, read by nobody
// here.
struct Work {
  std::array<REAL, kN> dlnt{}, dlnp{}, xs{}, dhn{}, dzn{};
  std::array<REAL, kN * kN> dlnn{};
} g_work;

// The evaluation of the perturbation: method, slot and phase of the call.
struct Eval {
  INTEGER code = 0;
  int slot = 1, iphase = 1, level = 1;
  INTEGER status = 0;
} g_eval;

// ln P of the last pressure asked (NaN before the first: no pressure
// equals it): a Gibbs minimiser evaluates its phases at one pressure
// many times in a row.
struct LogPressure {
  REAL p = std::numeric_limits<REAL>::quiet_NaN();
  REAL lp = 0.0;
} g_logp;

REAL log_pressure(REAL p) {
  if (!(p == g_logp.p)) {
    g_logp.p = p;
    g_logp.lp = std::log(p);
  }
  return g_logp.lp;
}

// Composition derivatives that the main evaluation does not form itself.
bool perturbed(INTEGER code) { return code == kHfCode || code == 110 || code == 204; }

// One evaluation with real roots only: the pseudo-root option word is
// switched to "keep the root" for the call and put back.
INTEGER real_root_eval(INTEGER code, int slot, int iphase, int nc, const REAL* x, REAL t, REAL p,
                       int level, REAL& z, REAL* lnphi, REAL* dlnn, INTEGER* lone = nullptr,
                       INTEGER* dense = nullptr) {
  ThMethodBlock& m = g_thm;
  const INTEGER keep = m.iseudi;
  m.iseudi = 1;
  INTEGER iroot = 1;
  EosPhaseOut out{lnphi, g_work.dlnt.data(), g_work.dlnp.data(), dlnn};
  out.lone = lone;
  out.dense = dense;
  const INTEGER st = FUGEOS(code, slot, iphase, nc, x, t, p, level, true, z, out, iroot);
  m.iseudi = keep;
  return st;
}

// The evaluation of g_eval in the argument order of a fugacity routine:
// the first call at the asked level, the perturbed ones values only.
void eval_fug(INTEGER nc, const REAL* x, REAL* lnphi, REAL t, REAL p, REAL& z, INTEGER, INTEGER,
              const INTEGER*, INTEGER, INTEGER& ier, INTEGER& numsw) {
  const int level = numsw == 0 ? g_eval.level : 1;
  ier = real_root_eval(g_eval.code, g_eval.slot, g_eval.iphase, static_cast<int>(nc), x, t, p,
                       level, z, lnphi, nullptr);
  numsw = 1;
}

// Common body of FLCALD and FVCALD for the method `code` of K slot `slot`;
// `dense` (where not null) as FUGEOS's, of an evaluation without the
// perturbation.
void evaluate(INTEGER code, int slot, int iphase, INTEGER nc, const REAL* x, REAL* lnphi, REAL t,
              REAL p, REAL& z, INTEGER iopt, INTEGER ilnp, INTEGER& ierr, INTEGER& first,
              INTEGER* dense = nullptr) {
  ierr = kNotAvailable;
  g_gbres.lone = 0;
  if (nc < 1 || nc > kN || !fugeos_evaluates(code)) return;
  int level = eos_option(iopt);
  const bool numeric = level == 4 && perturbed(code);
  if (numeric) {
    level = code == kHfCode && first == 0 ? 2 : 1;
    if (code == kHfCode) first = 1;
  }
  REAL* col0 = g_gbres.column(0);
  REAL zz = z;
  if (numeric) {
    std::copy_n(x, nc, g_work.xs.data());
    g_eval = {code, slot, iphase, level, 0};
    INTEGER ier = 0;
    phase_fug(eval_fug, nc, g_work.xs.data(), col0, g_work.dlnn.data(), t, p, zz, 0, nullptr, 0,
              true, ier);
    ierr = ier;
    // The forward differences are not exactly symmetric: the Gibbs
    // minimisers take the symmetric part.
    for (INTEGER j = 1; j < nc; ++j)
      for (INTEGER i = 0; i < j; ++i) {
        REAL& a = g_work.dlnn[static_cast<std::size_t>(i + j * nc)];
        REAL& b = g_work.dlnn[static_cast<std::size_t>(j + i * nc)];
        a = b = 0.5 * (a + b);
      }
  } else {
    ierr = real_root_eval(code, slot, iphase, static_cast<int>(nc), x, t, p, level, zz, col0,
                          level == 4 ? g_work.dlnn.data() : nullptr, &g_gbres.lone, dense);
  }
  if (ierr != 0) {
    g_gbres.lone = 0;
    return;
  }
  z = zz;
  if (level == 4 || numeric)
    for (INTEGER j = 0; j < nc; ++j)
      std::copy_n(g_work.dlnn.data() + j * nc, nc, g_gbres.column(static_cast<int>(j) + 1));
  const REAL lp = ilnp == 1 ? log_pressure(p) : 0.0;
  for (INTEGER i = 0; i < nc; ++i) lnphi[i] = col0[i] + lp;
}

}  // namespace

void FLCALD(INTEGER nc, const REAL* x, REAL* lnphi, REAL t, REAL p, REAL& z, INTEGER iopt,
            INTEGER, INTEGER, INTEGER ilnp, INTEGER& ierr, INTEGER& first) {
  HotCall stat(kStatFlcald);
  ThMethodBlock& m = g_thm;
  const INTEGER code0 = m.k.code, slot0 = m.k.kslot;
  if (m.k.liquid == 2) {
    m.k.kslot = th::kSlotK2;
    m.k.code = g_ths.loaded() ? cm_geti(th_iword(th::kSecCode, th::kSlotK2)) : m.k.code;
  }
  KVSET(m.k.kslot);
  if (m.k.route == th::kRouteActivity) {
    // The liquid of the activity route has no equation of state.
    ACSET(m.k.liquid);
    ierr = kNotAvailable;
  } else {
    evaluate(m.k.code, static_cast<int>(m.k.kslot), 2, nc, x, lnphi, t, p, z, iopt, ilnp, ierr,
             first);
  }
  m.k.code = code0;
  m.k.kslot = slot0;
}

void FVCALD(INTEGER nc, const REAL* x, REAL* lnphi, REAL t, REAL p, REAL& z, INTEGER iopt,
            INTEGER, INTEGER, INTEGER ilnp, INTEGER& ierr, INTEGER& first) {
  HotCall stat(kStatFvcald);
  KVSET(th::kSlotK);
  evaluate(g_thm.k.code, th::kSlotK, 1, nc, x, lnphi, t, p, z, iopt, ilnp, ierr, first);
}

bool fvcald_dense(INTEGER nc, const REAL* x, REAL* lnphi, REAL t, REAL p, REAL& z,
                  INTEGER& ierr) {
  HotCall stat(kStatFvcald);
  KVSET(th::kSlotK);
  INTEGER first = 0, dense = 0;
  evaluate(g_thm.k.code, th::kSlotK, 1, nc, x, lnphi, t, p, z, 0, 0, ierr, first, &dense);
  return ierr == 0 && dense == 1;
}

bool liquid_as_vapour() {
  const ThMethodBlock& m = g_thm;
  return m.k.liquid != 2 && m.k.kslot == th::kSlotK && m.k.route != th::kRouteActivity;
}

bool FVDENS(INTEGER nc, const REAL* x, REAL t, REAL p) {
  ThMethodBlock& m = g_thm;
  if (nc < 1 || nc > kN || !fugeos_evaluates(m.k.code)) return false;
  KVSET(th::kSlotK);
  const INTEGER keep = m.iseudi;
  m.iseudi = 1;
  INTEGER iroot = 1, dense = 0;
  REAL z = 0;
  std::array<REAL, kN> lnphi{};
  EosPhaseOut out{lnphi.data(), nullptr, nullptr, nullptr};
  out.dense = &dense;
  const INTEGER st =
      FUGEOS(m.k.code, th::kSlotK, 1, static_cast<int>(nc), x, t, p, 1, true, z, out, iroot);
  m.iseudi = keep;
  return st == 0 && dense == 1;
}

void TDALFA(const REAL* sqac, const REAL* param, const INTEGER* iform, INTEGER ider, INTEGER ld,
            INTEGER nc, REAL t, const REAL* tc, REAL* sqa, REAL* a, REAL* dadt, REAL* d2adt) {
  TLALFA(sqac, param, iform, static_cast<int>(ider), static_cast<int>(ld), static_cast<int>(nc), t,
         tc, sqa, a, dadt, d2adt);
}

void TDCMIX(const REAL* sqa, const REAL* dadt, const REAL* d2adt, const REAL* b, const REAL* f,
            const REAL* dfdt, const REAL* d2fdt, INTEGER ider, INTEGER np, INTEGER nc,
            const REAL* x, REAL& am, REAL& damdt, REAL& d2amdt, REAL* abar, REAL* dabardt,
            REAL* amat, REAL& bm, REAL& dbmdt, REAL& d2bmdt, REAL* bbar, REAL* dbbardt,
            REAL* bmat) {
  TLCMIX(sqa, dadt, d2adt, b, f, dfdt, d2fdt, static_cast<int>(ider), static_cast<int>(np),
         static_cast<int>(nc), x, am, damdt, d2amdt, abar, dabardt, amat, bm, dbmdt, d2bmdt, bbar,
         dbbardt, bmat);
}

void TDCEOS(REAL am, REAL damdt, REAL d2amdt, const REAL* abar, const REAL* dabardt,
            const REAL* amat, REAL bm, REAL dbmdt, REAL d2bmdt, const REAL* bbar,
            const REAL* dbbardt, const REAL* bmat, INTEGER iphase, INTEGER ider, INTEGER nc,
            REAL p, REAL p0, REAL c1, REAL c2, REAL t, REAL& z, REAL& dzdt, REAL& dzdp,
            REAL* lnphi, REAL* dlnphidt, REAL* dlnphidp, REAL* dlnphidn) {
  REAL hdep = 0, sdep = 0, cpdep = 0, cvdep = 0, cpcv = 0;
  CubicRoot root;
  TLCEOS(am, damdt, d2amdt, abar, dabardt, amat, bm, dbmdt, d2bmdt, bbar, dbbardt, bmat,
         static_cast<int>(iphase), static_cast<int>(ider), static_cast<int>(nc), p, p0, c1, c2, t,
         z, dzdt, dzdp, lnphi, dlnphidt, dlnphidp, dlnphidn, hdep, sdep, cpdep, cvdep, cpcv,
         g_work.dhn.data(), g_work.dzn.data(), 1, root);
  const INTEGER n = std::min<INTEGER>(nc, kN);
  std::copy_n(lnphi, n, g_gbres.column(0));
  if (ider == 4 && dlnphidn != nullptr)
    for (INTEGER j = 0; j < n; ++j) std::copy_n(dlnphidn + j * nc, n, g_gbres.column(static_cast<int>(j) + 1));
}

}  // namespace tvx
