#include "eos/tlgemx.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datamgr/cminit.hpp"
#include "eos/tlnrt1.hpp"
#include "eos/tlunif.hpp"
#include "platform/fview.hpp"
#include "runtime/errreg.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

// Digits of the model option word.
int units_digit(int iopt) { return iopt % 10; }
int tens_digit(int iopt) { return iopt / 10 % 10; }
int hundreds_digit(int iopt) { return iopt / 100 % 10; }
constexpr int kAskDhdt = 3;  // units digit asking for dh/dT

// K-value codes whose NRTL G carries the covolumes.
bool scaled_by_covolume(INTEGER code) { return code == 109 || code == 112; }

// Relative step of the central difference of UNIFAC's h.
constexpr REAL kDhStep = 1e-4;

REAL minus_xdot(int nc, const REAL* x, const REAL* v) {
  REAL s = 0;
  for (int i = 0; i < nc; ++i) s -= x[i] * v[i];
  return s;
}

}  // namespace

constinit NrtlMethodHook g_nrtl_method;

void T8NRTL(const REAL* x, REAL t, REAL /*p*/, int nc, int iopt, REAL* rpar, int /*nr*/,
            INTEGER* ipar, int /*ni*/, REAL* cache, int /*off4*/, INTEGER* /*icache*/,
            int /*off3*/, REAL* rwork, int /*lrwork*/, INTEGER* /*iwork*/, int /*liwork*/,
            REAL* lngam, REAL* dlngt, REAL* /*ldiag*/, REAL* lmat, REAL& g, REAL& h,
            REAL* dhdt, INTEGER& /*status*/) {
  const Vec<INTEGER> rec(ipar);
  const long n2 = static_cast<long>(nc) * nc;
  REAL* const tau = cache;
  REAL* const gm = cache + n2;
  REAL* const dg = cache + 2 * n2;
  REAL* const dtau = cache + 3 * n2;
  REAL& tkept = cache[4 * n2];
  const INTEGER mode = rec(nrtlrec::kCacheMode), state = rec(nrtlrec::kCacheState);
  const bool recompute = mode == 1 || state == 0 || (state == 1 && IRDIFF(tkept, t) != 0);
  const int form = rec(nrtlrec::kForm);
  const INTEGER* const pairs = rec.at(nrtlrec::kPairWords);
  if (recompute) {
    if (mode == 2) {
      rec(nrtlrec::kCacheState) = 1;
      tkept = t;
    }
    TLNRT1(rpar, form, pairs, nullptr, nc * (nc - 1) / 2, nc, t, dg, dtau, gm, tau);
    // G(i, j) and dG(i, j)/dT times b_i, only here so that kept values are
    // scaled once.
    INTEGER kcode = 0, rsec_pos = kUnassigned;
    const bool have =
        g_nrtl_method.kvalue_method != nullptr && g_nrtl_method.kvalue_method(kcode, rsec_pos);
    if (have && scaled_by_covolume(kcode) && rsec_pos > 0 && rsec_pos != kUnassigned) {
      const Mat<REAL> gv(gm, nc, nc), dgv(dg, nc, nc);
      for (int i = 1; i <= nc; ++i) {
        const REAL f = cm_getr(rsec_pos + nc + 2 + i);
        for (int j = 1; j <= nc; ++j) {
          gv(i, j) *= f;
          dgv(i, j) *= f;
        }
      }
    }
  }
  if (tens_digit(iopt) != 0) {
    msg_int(1, iopt);
    ERRQST(nrtlrec::kMsgTensDigit, "T8NRTL");
  }
  REAL* const s4 = rwork;
  REAL* const s3 = rwork + nc;
  REAL* const ds4 = rwork + 2 * nc;
  REAL* const ds3 = rwork + 3 * nc;
  TLNRT2(hundreds_digit(iopt) != 0 ? 3 : 2, nc, nc, x, lngam, dlngt, lmat, g, h, s4, s3, ds4,
         ds3, dg, dtau, gm, tau);
  if (units_digit(iopt) == kAskDhdt && dhdt != nullptr)
    *dhdt = nrtl_dhdt(rpar, form, pairs, nc, t, x, dg, dtau, gm, tau, s4, s3, ds4, ds3);
}

void T8UNIF(const REAL* x, REAL t, REAL /*p*/, int nc, int iopt, REAL* rpar, int /*nr*/,
            INTEGER* ipar, int /*ni*/, REAL* /*cache*/, int /*off4*/, INTEGER* /*icache*/,
            int /*off3*/, REAL* rwork, int lrwork, INTEGER* iwork, int liwork, REAL* lngam,
            REAL* dlngt, REAL* ldiag, REAL* lmat, REAL& g, REAL& h, REAL* dhdt,
            INTEGER& status) {
  const Vec<const INTEGER> rec(ipar);
  const int m = rec(unifac::kWordM), ng = rec(unifac::kWordNg), ivar = rec(unifac::kWordVariant);
  const REAL* const a1 = rpar + (rec(unifac::kWordA1) - 1);
  const REAL* const a2 = rpar + (rec(unifac::kWordA2) - 1);
  const REAL* const a3 = rpar + (rec(unifac::kWordA3) - 1);
  REAL* const psi = rpar + (rec(unifac::kWordA3) - 1) + static_cast<long>(ng) * ng;
  REAL* const dpsi = psi + static_cast<long>(ng) * ng;
  const INTEGER* const mg = rec.at(unifac::kWordMainGroup);
  const INTEGER* const ncnt = mg + m;
  const INTEGER* const ent = ncnt + nc;
  const REAL* const q = rpar;
  const REAL* const r = rpar + nc;
  const REAL* const rp = rpar + 2 * nc;
  const REAL* const qk = rpar + 3 * nc;
  const int ld = iopt / 10 > 0 ? nc : 1;
  g = 0;
  h = 0;
  auto run = [&](REAL tt, int lead) {
    TLUNFT(ng, tt, a1, a2, a3, ivar, psi, dpsi);
    TLUNIF(status, lead, nc, tt, x, lngam, dlngt, lmat, m, ng, q, r, rp, qk, mg, ncnt,
           rec(unifac::kWordPass), ent, psi, dpsi, liwork, iwork, lrwork, rwork, ivar);
  };
  // dh/dT by a central difference of h; the outputs serve as scratch and
  // the run at t comes last, so Psi in the model reals is that of t.
  if (units_digit(iopt) == kAskDhdt && dhdt != nullptr) {
    const REAL dt = kDhStep * t;
    run(t + dt, 1);
    const REAL hp = minus_xdot(nc, x, dlngt);
    run(t - dt, 1);
    const REAL hm = minus_xdot(nc, x, dlngt);
    *dhdt = (hp - hm) / (2 * dt);
  }
  run(t, ld);
  if (tens_digit(iopt) == 1) {
    const Mat<const REAL> lm(lmat, nc, nc);
    for (int i = 1; i <= nc; ++i) ldiag[i - 1] = lm(i, i);
  }
  REAL gs = 0;
  for (int i = 0; i < nc; ++i) gs += x[i] * lngam[i];
  g = gs;
  h = minus_xdot(nc, x, dlngt);
}

REAL gemx_q0(REAL d1, REAL d2) {
  if (IRDIFF(d1, 0.0) == 0 && IRDIFF(d2, 0.0) == 0) return -1.0;
  return std::log((1 - d1) / (1 - d2)) / (d1 - d2);
}

void TLGEMX(const REAL* a, const REAL* da, const REAL* d2a, const REAL* b, const REAL* lngam,
            const REAL* dlngt, const REAL* lmat, REAL g, REAL h, REAL t, int iopt, int nc,
            REAL d1, REAL d2, const REAL* x, REAL& am, REAL& dam, REAL& d2am, REAL* abar,
            REAL* dabart, REAL* dabarn, REAL& bm, REAL& dbm, REAL& d2bm, REAL* bbar,
            REAL* dbbart, REAL* dbbarn, REAL dhdt) {
  dbm = 0;
  d2bm = 0;
  if (iopt < 1) return;
  const REAL r = kGasConstant;
  const REAL q0 = gemx_q0(d1, d2);
  const REAL rtq = r * t / q0;
  REAL bs = 0, s1 = 0, s2 = 0, s3 = 0;
  for (int i = 0; i < nc; ++i) {
    bs += x[i] * b[i];
    s1 += x[i] * a[i] / b[i];
    if (iopt > 1) s2 += x[i] * da[i] / b[i];
    if (iopt > 2) s3 += x[i] * d2a[i] / b[i];
  }
  bm = bs;
  const REAL amix = bs * (s1 + rtq * g);
  am = amix;
  REAL damix = 0;
  if (iopt > 1) {
    damix = bs * (s2 + r * (g - t * h) / q0);
    dam = damix;
  }
  if (iopt > 2) d2am = bs * (s3 - r / q0 * (2 * h + t * dhdt));
  for (int i = 0; i < nc; ++i) {
    abar[i] = (b[i] - bs) * (amix / bs) + bs * (a[i] / b[i] + rtq * lngam[i]);
    bbar[i] = b[i];
    if (iopt > 1) {
      dabart[i] = (b[i] - bs) * damix / bs +
                  bs * (da[i] / b[i] + r / q0 * (lngam[i] + t * dlngt[i]));
      dbbart[i] = 0;
    }
  }
  if (iopt < 4) return;
  // d(n abar_i)/dn_k with c_i = a_i/b_i + (R T/q0) ln gamma_i.
  const Mat<const REAL> lm(lmat, nc, nc);
  const Mat<REAL> am4(dabarn, nc, nc), bm4(dbbarn, nc, nc);
  const REAL ab = amix / bs;
  for (int k = 1; k <= nc; ++k) {
    const REAL bk = b[k - 1], ck = a[k - 1] / bk + rtq * lngam[k - 1];
    for (int i = 1; i <= nc; ++i) {
      const REAL bi = b[i - 1], ci = a[i - 1] / bi + rtq * lngam[i - 1];
      am4(i, k) = abar[i - 1] + (bi - bs) * ck + (bk - bs) * ci - (bi + bk - 2 * bs) * ab +
                  bs * rtq * lm(i, k);
      bm4(i, k) = bi;
    }
  }
}

namespace {

// Work of nrtl_rule (grown, never released).
struct NrtlRuleWork {
  std::vector<REAL> cache, work, lngam, dlngt, lmat;
  std::vector<INTEGER> ints;
};
NrtlRuleWork g_nrw;

template <class T>
T* grown(std::vector<T>& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
  return v.data();
}

}  // namespace

void nrtl_rule(const REAL* a, const REAL* da, const REAL* d2a, const REAL* b, REAL* nrtl_reals,
               int nr, const INTEGER* nrtl_ints, int ni, REAL t, REAL p, int iopt, int nc,
               REAL d1, REAL d2, const REAL* x, REAL& am, REAL& dam, REAL& d2am, REAL* abar,
               REAL* dabart, REAL* dabarn, REAL& bm, REAL& dbm, REAL& d2bm, REAL* bbar,
               REAL* dbbart, REAL* dbbarn) {
  NrtlRuleWork& w = g_nrw;
  const auto un = static_cast<std::size_t>(nc);
  INTEGER* ints = grown(w.ints, static_cast<std::size_t>(std::max(ni, nrtlrec::kCacheState)));
  std::copy_n(nrtl_ints, ni, ints);
  ints[nrtlrec::kCacheMode - 1] = 1;
  REAL* lngam = grown(w.lngam, un);
  REAL* dlngt = grown(w.dlngt, un);
  REAL* lmat = grown(w.lmat, un * un);
  REAL g = 0, h = 0, dhdt = 0;
  INTEGER st = 0;
  const int word = (iopt >= 4 ? 100 : 0) + (iopt >= 3 ? 3 : 0);
  T8NRTL(x, t, p, nc, word, nrtl_reals, nr, ints, ni,
         grown(w.cache, static_cast<std::size_t>(nrtl_cache_words(nc))), 0, nullptr, 0,
         grown(w.work, 4 * un), 4 * nc, nullptr, 0, lngam, dlngt, nullptr, lmat, g, h, &dhdt, st);
  TLGEMX(a, da, d2a, b, lngam, dlngt, lmat, g, h, t, iopt, nc, d1, d2, x, am, dam, d2am, abar,
         dabart, dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn, dhdt);
}

void unifac_rule(const REAL* a, const REAL* da, const REAL* d2a, const REAL* b,
                 REAL* unifac_reals, int nr, INTEGER* unifac_ints, int ni, REAL t, REAL p,
                 int iopt, int nc, const REAL* x, REAL& am, REAL& dam, REAL& d2am, REAL* abar,
                 REAL* dabart, REAL* dabarn, REAL& bm, REAL& dbm, REAL& d2bm, REAL* bbar,
                 REAL* dbbart, REAL* dbbarn) {
  NrtlRuleWork& w = g_nrw;
  const auto un = static_cast<std::size_t>(nc);
  const int m = unifac_ints[unifac::kWordM - 1];
  const int lr = unifac::real_work(m, nc), li = unifac::int_work(m, nc);
  REAL* lngam = grown(w.lngam, un);
  REAL* dlngt = grown(w.dlngt, un);
  REAL* lmat = grown(w.lmat, un * un);
  REAL* ldiag = grown(w.cache, un);
  REAL g = 0, h = 0, dhdt = 0;
  INTEGER st = 0;
  const int word = (iopt >= 4 ? 10 : 0) + (iopt >= 3 ? 3 : 0);
  T8UNIF(x, t, p, nc, word, unifac_reals, nr, unifac_ints, ni, nullptr, 0, nullptr, 0,
         grown(w.work, static_cast<std::size_t>(lr)), lr,
         grown(w.ints, static_cast<std::size_t>(li)), li, lngam, dlngt, ldiag, lmat, g, h, &dhdt,
         st);
  TLGEMX(a, da, d2a, b, lngam, dlngt, lmat, g, h, t, iopt, nc, 0.0, 0.0, x, am, dam, d2am, abar,
         dabart, dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn, dhdt);
}

}  // namespace tvx
