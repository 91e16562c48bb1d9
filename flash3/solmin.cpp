// The Gibbs-energy flash's numerical engine: the trial phase's fugacities
// (EOS), the substitution steps (DIRSUB, CLSOLV, STASUB, HEBMIN), the
// second-order minimisation SOLMIN and its trust-region step.
#include "flash3/solmin.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "datamgr/gblock.hpp"
#include "flash/flastp.hpp"
#include "flash/flstrm.hpp"
#include "flash3/flashp.hpp"
#include "flash3/flcald.hpp"
#include "flash3/flword.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/otline.hpp"

namespace tvx {

GibbsFlashWords g_gbfl;

namespace {

constexpr int kN = gbe::kMaxComp;
constexpr int kLd = gbm::kLd;
constexpr INTEGER kOptValues = 0, kOptDerivs = 100;  // evaluator options
constexpr REAL kSplitTol = 1e-10;
constexpr REAL kLnKCap = 300.0;        // |ln K| handed to the split
constexpr REAL kStationary = 1e-7;     // gradient and substitution tolerance
constexpr REAL kUnstable = -1e-7;      // modified distance proving instability
constexpr REAL kDeepUnstable = -0.001;  // the same inside a trust-region search
constexpr REAL kTrivialDist = 0.1, kTrivialRat = 0.8;
// Out to kNearTrivialDist (in sqrt W) a trust-region point heads for the
// feed when the ratio lies within (kNearRatLo, kNearRatHi): on a quadratic
// approach to the minimum at 0 it falls to 1 from above (1.15 at 0.19 and
// 1.04 at 0.07 on a cold liquid's vapour-like trial), while the trials of
// the scans that went on to a phase below the plane passed that distance
// with ratios below 1 (0.94 at 0.19) or far above (3.7 at 0.15). Each
// trust-region step saved is an evaluation with derivatives and its step
// search.
constexpr REAL kNearTrivialDist = 0.3, kNearRatLo = 1.0, kNearRatHi = 1.2;
constexpr REAL kLambdaCap = 0.95;
constexpr REAL kRise = 1e-10;          // objective rise that rejects an extrapolation
constexpr REAL kAccept = 1e-12;        // objective rise a trust-region step may make
constexpr int kPasses = 4, kStage2 = 20, kSolminIter = 20;
constexpr int kStepSearch = 40;        // step reductions of one trust-region iteration
constexpr int kShifts = 100;           // shifts of one DIACOR call
constexpr REAL kDelta0 = 0.25, kTrustTol = 0.1;
constexpr int kHookCode = 0;
constexpr int kHistLen = 130;
constexpr REAL kTraceGasZ = 0.98;       // Z above which the EOS trace repeats its table

// Gibbs minimiser arrays: ln phi and composition matrix of each phase, and
// the work of the trust-region steps.
struct MinArrays {
  std::array<REAL, kN> lnl{}, lnv{}, g{}, s{}, w1{}, w2{}, alpha{}, an{}, sig{}, sv1{}, sv2{};
  std::array<REAL, kLd * kN> dl{}, dv{}, a{};
  // SOLMIN's step search forms the derivatives of its trial point here.
  std::array<REAL, kLd * kN> dl_next{}, dv_next{};
} g_min;

bool finite(REAL v) { return std::isfinite(v); }

void note(INTEGER iprt, const FLine& line) {
  if (iprt > 0) funit_write(iprt, line.str());
}

// Trust-region update after an accepted step.
void trust_update(REAL rho, REAL snorm, REAL mu, REAL& delta) {
  if (rho < 0.25)
    delta = 0.5 * snorm;
  else if (rho <= 0.75)
    delta = snorm;
  else if (mu > 0.0)
    delta = 2.0 * snorm;
}

// Predicted change sum s_i (g_i + 0.5 (H s)_i) of the quadratic model.
REAL predicted(INTEGER n, const REAL* h, const REAL* g, const REAL* s) {
  const Mat<const REAL> hm(h, kLd);
  REAL pred = 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    REAL hs = 0.0;
    for (INTEGER j = 1; j <= n; ++j) hs += hm(i, j) * s[j - 1];
    pred += s[i - 1] * (g[i - 1] + 0.5 * hs);
  }
  return pred;
}

// Modified tangent-plane distance of W with ln phi(W).
REAL modified_tpd(INTEGER n, const REAL* w, const REAL* lnphi, const REAL* d) {
  REAL tm = 1.0;
  for (INTEGER i = 0; i < n; ++i)
    if (w[i] > 0.0) tm += w[i] * (std::log(w[i]) + lnphi[i] - d[i] - 1.0);
  return tm;
}

// The stationary-point search at W (modified distance tm, substitution
// step delta = ln W_new - ln W) is heading for the trivial solution u: W
// within kTrivialDist of u (in sqrt W) and the distance falling as the
// approach to a minimum at 0 predicts (Michelsen's test). dist and rat are
// those of the last phase tested. With `near`, also a point out to
// kNearTrivialDist whose ratio lies within (kNearRatLo, kNearRatHi).
bool heads_for(INTEGER nc, const REAL* w, const REAL* u, const REAL* delta, REAL tm, REAL& dist,
               REAL& rat, bool near = false) {
  dist = 0.0;
  for (INTEGER i = 0; i < nc; ++i) {
    const REAL r = std::sqrt(w[i]) - std::sqrt(u[i] > 0.0 ? u[i] : 0.0);
    dist += r * r;
  }
  dist = std::sqrt(dist);
  rat = 0.0;
  // Far from u the ratio is not needed.
  if (!(dist < (near ? kNearTrivialDist : kTrivialDist))) return false;
  REAL den = 0.0;
  for (INTEGER i = 0; i < nc; ++i) den -= (w[i] - std::sqrt(w[i] * std::max(u[i], 0.0))) * delta[i];
  rat = tm / den;
  if (dist < kTrivialDist) return rat > kTrivialRat;
  return rat > kNearRatLo && rat < kNearRatHi;
}

// heads_for the feed z (`near` as there), or for `held` where given
// (another phase at the same tangent plane); traced on unit iprt when it
// does.
bool heads_for_trivial(INTEGER nc, const REAL* w, const REAL* z, const REAL* held,
                       const REAL* delta, REAL tm, INTEGER iprt, bool near = false) {
  REAL dist = 0.0, rat = 0.0;
  const bool heads = heads_for(nc, w, z, delta, tm, dist, rat, near) ||
                     (held != nullptr && heads_for(nc, w, held, delta, tm, dist, rat));
  if (heads && iprt > 0)
    note(iprt, FLine().A(" DIST").E(12, 4, dist).A(" RAT =").E(12, 4, rat).A(" OBF").E(12, 4, tm));
  return heads;
}

// Gibbs sum sum_i n_i (ln(n_i/S) + ln phi_i) of mole numbers n with ln phi.
REAL gibbs_sum(INTEGER n, const REAL* amt, const REAL* lnphi) {
  REAL s = 0.0, g = 0.0;
  for (INTEGER i = 0; i < n; ++i) s += amt[i];
  for (INTEGER i = 0; i < n; ++i)
    if (amt[i] > 0.0) g += amt[i] * (std::log(amt[i] / s) + lnphi[i]);
  return g;
}

// Trace block of one EOS call on the report unit: the call number, the
// phase code, the derivative request, the composition with ln phi (on the
// first call, and later for fewer than 6 components or a gas-like Z above
// 0.98), Z and the Gibbs sum of each root evaluated and the root used.
struct EosTrace {
  bool on = false;
  REAL zv = 0, gv = 0, zl = 0, gl = 0;
  bool has_v = false, has_l = false;
};

bool eos_traced() {
  return g_gdp.w(fdbg::kKDebug) > 2 || g_gdp.w(kGdpFlTrace) > 2;
}

void eos_trace(const EosTrace& tr, INTEGER nc, INTEGER iphase, bool derivs, const REAL* xn,
               const REAL* lnphi, REAL z, bool vapour_used) {
  const INTEGER u = g_sysunit.report;
  FLine line;
  funit_write(u, line.A(" EOS CALL").I(8, g_gbfl.eos_calls).A("  IPHASE=").I(3, iphase).str());
  if (derivs) funit_write(u, " CALC DERIVATIVES");
  if (g_gbfl.eos_calls == 1 || nc < 6 || z > kTraceGasZ) {
    funit_write(u, "   COMP           X       LNPHI");
    for (INTEGER i = 0; i < nc; ++i) {
      line.clear();
      funit_write(u, line.I(7, i + 1).E(12, 4, xn[i]).E(12, 4, lnphi[i]).str());
    }
  }
  line.clear();
  if (tr.has_v) line.A(" ZV=").E(14, 6, tr.zv).A(" GV=").E(14, 6, tr.gv);
  if (tr.has_l) line.A(" ZL=").E(14, 6, tr.zl).A(" GL=").E(14, 6, tr.gl);
  funit_write(u, line.str());
  funit_write(u, vapour_used ? " PHASE USED: VAPOR" : " PHASE USED: LIQUID");
}

}  // namespace

void SUM(INTEGER n, REAL* v, REAL& s, INTEGER inorm) {
  s = 0.0;
  for (INTEGER i = 0; i < n; ++i) s += v[i];
  if (inorm != 0 && s != 0.0)
    for (INTEGER i = 0; i < n; ++i) v[i] /= s;
}

void VCOPY(INTEGER n, const REAL* a, REAL* b) { std::copy_n(a, n, b); }

void XNORM(INTEGER n, const REAL* x, REAL* xn, REAL& s) {
  s = 0.0;
  for (INTEGER i = 0; i < n; ++i) s += x[i];
  if (s == 0.0 || 1.0 / s == 0.0) return;
  for (INTEGER i = 0; i < n; ++i) xn[i] = x[i] / s;
}

void EOS(INTEGER nc, INTEGER ideriv, INTEGER iphase, INTEGER& ierr, REAL t, REAL p, REAL& z,
         const REAL* x, REAL* lnphi, REAL* dlnphi, OtherRoot* other) {
  ierr = 0;
  if (other != nullptr) other->known = false;
  // The first nc entries are set here, and nothing reads past them: neither
  // array is cleared.
  std::array<REAL, kN> xn;
  std::array<REAL, kN> tmp;  // written by the evaluator, never read
  REAL s = 0.0;
  std::copy_n(x, nc, xn.data());
  XNORM(nc, x, xn.data(), s);
  const bool derivs = ideriv >= gbm::kDerivs;
  const INTEGER opt = derivs ? kOptDerivs : kOptValues;
  if (derivs) ++g_gbfl.eos_deriv_calls;
  ++g_gbfl.eos_calls;
  EosTrace tr;
  tr.on = eos_traced();
  auto copy_out = [&]() {
    std::copy_n(g_gbres.column(0), nc, lnphi);
    if (derivs)
      for (INTEGER j = 1; j <= nc; ++j)
        std::copy_n(g_gbres.column(static_cast<int>(j)), nc, dlnphi + (j - 1) * kLd);
  };
  auto gsum = [&]() {
    REAL g = 0.0;
    for (INTEGER i = 0; i < nc; ++i) g += xn[static_cast<std::size_t>(i)] * g_gbres.column(0)[i];
    return g;
  };
  auto finish = [&](bool vapour_used) {
    if (tr.on) eos_trace(tr, nc, iphase, derivs, xn.data(), lnphi, z, vapour_used);
  };
  // The Gibbs sums pick the root of the lower sum and go into the trace:
  // an evaluation on one asked root without a trace reads neither.
  const bool sums = tr.on || iphase == gbm::kLower;
  INTEGER e = 0, first = 0;
  if (iphase != gbm::kLiquid) {
    FVCALD(nc, xn.data(), tmp.data(), t, p, z, opt, 0, 0, 1, e, first);
    if (e != 0) g_gbfl.eval_failed = 1;
    copy_out();
    tr.has_v = true;
    tr.zv = z;
    if (sums) tr.gv = gsum();
    if (iphase == gbm::kVapour) {
      if (e == 0 && g_gbres.lone != 0 && liquid_as_vapour()) ++g_gbfl.shared_root;
      finish(true);
      return;
    }
    // The one real root of the window is the liquid's too, by the same
    // method: the liquid's evaluation would give the same numbers, a tie
    // the liquid takes.
    if (iphase == gbm::kLower && e == 0 && g_gbres.lone != 0 && !tr.on && liquid_as_vapour()) {
      g_gbfl.feed_root = gbm::kLiquid;
      if (other != nullptr && !derivs) {
        other->known = true;
        other->z = z;
        std::copy_n(lnphi, nc, other->lnphi.data());
      }
      return;
    }
  }
  const REAL gv = tr.gv, zv = z;
  // The vapour's values, before the liquid's evaluation overwrites the
  // result block, for the caller that keeps the root not handed out.
  const bool keep = other != nullptr && !derivs && iphase == gbm::kLower && e == 0;
  if (keep) {
    other->z = zv;
    std::copy_n(lnphi, nc, other->lnphi.data());
  }
  first = 0;
  FLCALD(nc, xn.data(), tmp.data(), t, p, z, opt, 0, 0, 1, e, first);
  if (e != 0) g_gbfl.eval_failed = 1;
  tr.has_l = true;
  tr.zl = z;
  if (sums) tr.gl = gsum();
  if (iphase == gbm::kLower) {
    const bool vapour = gv < tr.gl;
    g_gbfl.feed_root = vapour ? gbm::kVapour : gbm::kLiquid;
    if (vapour) {
      if (keep && e == 0) {
        other->known = true;
        other->z = z;
        std::copy_n(g_gbres.column(0), nc, other->lnphi.data());
      }
      z = zv;
      finish(true);
      return;
    }
    if (other != nullptr) other->known = keep && e == 0;
  }
  copy_out();
  finish(false);
}

INTEGER CLSOLV(INTEGER nc, REAL* x, REAL* y, const REAL* z, const REAL* lnk, REAL& vf) {
  // A component absent from the feed adds exact zeros to the split
  // whatever its finite positive K (FLASHJ): its K is not formed (a NaN
  // ln K still is, and spoils the split as before).
  std::array<REAL, kN> k;
  for (INTEGER i = 0; i < nc; ++i)
    k[static_cast<std::size_t>(i)] = z[i] != 0.0 || std::isnan(lnk[i])
                                         ? std::exp(std::clamp(lnk[i], -kLnKCap, kLnKCap))
                                         : 1.0;
  INTEGER iter = 0, ierr = 0;
  FLASHJ(nc, z, k.data(), kSplitTol, x, y, vf, iter, ierr);
  if (ierr == fjr::kAllOne || ierr == fjr::kNoConv) {
    FLine line;
    line.A("*** FATAL ERROR - CLSOLV FAILS - IERR=").I(3, ierr).A("   NNCEOS=")
        .I(8, g_gbfl.eos_calls);
    std::string text(line.str());
    text.resize(kHistLen, ' ');
    OTHIST(&kHookCode, text.data(), kHistLen);
  }
  return ierr;
}

INTEGER DIRSUB(INTEGER nc, REAL t, REAL p, REAL* x, REAL* y, const REAL* z, const REAL* lnk,
               REAL* lnknew, REAL& vf, REAL* dlnk, REAL& ssq, REAL& gmax, const REAL* d,
               REAL& tpdx, REAL& tpdy, REAL& obfun, REAL& zl, REAL& zv, INTEGER iprt) {
  const INTEGER st = CLSOLV(nc, x, y, z, lnk, vf);
  if (iprt > 0) note(iprt, FLine().A(" DIRSUB AFTER CLSOLV - FRAC=").E(14, 6, vf).I(3, st));
  if (st == fjr::kAllOne || st == fjr::kNoConv) return st;
  INTEGER e = 0;
  REAL* lnl = g_min.lnl.data();
  REAL* lnv = g_min.lnv.data();
  EOS(nc, gbm::kValues, gbm::kLiquid, e, t, p, zl, x, lnl, nullptr);
  EOS(nc, gbm::kValues, gbm::kVapour, e, t, p, zv, y, lnv, nullptr);
  ssq = gmax = 0.0;
  REAL sx = 0.0, sy = 0.0;
  for (INTEGER i = 0; i < nc; ++i) {
    lnknew[i] = lnl[i] - lnv[i];
    dlnk[i] = lnknew[i] - lnk[i];
    gmax = std::max(gmax, std::fabs(dlnk[i]));
    ssq += z[i] * dlnk[i] * dlnk[i];
    sx += x[i];
    sy += y[i];
  }
  tpdx = tpdy = 0.0;
  for (INTEGER i = 0; i < nc; ++i) {
    if (!(z[i] > 0.0)) continue;
    const REAL xh = x[i] / sx, yh = y[i] / sy;
    if (xh > 0.0) tpdx += xh * (std::log(xh) + lnl[i] - d[i]);
    if (yh > 0.0) tpdy += yh * (std::log(yh) + lnv[i] - d[i]);
  }
  obfun = (1.0 - vf) * tpdx + vf * tpdy;
  if (iprt > 0)
    note(iprt, FLine().A(" LEAVING DIRSUB - TPDY=").E(14, 6, tpdy).A(" TPDX=").E(14, 6, tpdx)
                   .A(" OBFUN=").E(14, 6, obfun).A(" GMAX=").E(12, 4, gmax));
  return st;
}

void STASUB(INTEGER nc, REAL t, REAL p, const REAL* z, const REAL* lnw, REAL* w, REAL* lnwnew,
            REAL* delta, const REAL* d, REAL& wssq, REAL& dmax, REAL& tm, INTEGER root) {
  for (INTEGER i = 0; i < nc; ++i) w[i] = z[i] != 0.0 ? std::exp(lnw[i]) : 0.0;
  INTEGER e = 0;
  REAL zz = 0.0;
  REAL* lnphi = g_min.lnv.data();
  EOS(nc, gbm::kValues, root, e, t, p, zz, w, lnphi, nullptr);
  wssq = dmax = 0.0;
  REAL s = 0.0;
  for (INTEGER i = 0; i < nc; ++i) {
    lnwnew[i] = z[i] != 0.0 ? d[i] - lnphi[i] : 0.0;
    delta[i] = lnwnew[i] - lnw[i];
    wssq += w[i] * delta[i] * delta[i];
    dmax = std::max(dmax, std::fabs(delta[i]));
    s += w[i] * (delta[i] + 1.0);
  }
  tm = 1.0 - s;
}

void HEBMIN(INTEGER nc, INTEGER nostop, INTEGER& iret, INTEGER& iunst, REAL t, REAL p, REAL* w,
            const REAL* z, const REAL* d, REAL& tpd, INTEGER iprt, INTEGER root,
            const REAL* held) {
  iret = iunst = 0;
  std::array<REAL, kN> lnw{}, lnwnew{}, delta{}, saved{};
  for (INTEGER i = 0; i < nc; ++i)
    lnw[static_cast<std::size_t>(i)] = z[i] > 0.0 ? std::log(std::max(w[i], 1e-300)) : 0.0;
  REAL wssq = 0, dmax = 0, tm = 0;
  STASUB(nc, t, p, z, lnw.data(), w, lnwnew.data(), delta.data(), d, wssq, dmax, tm, root);
  lnw = lnwnew;
  // Stage 1: accelerated substitution.
  for (int pass = 1; pass <= kPasses; ++pass) {
    REAL ssq[2] = {0.0, 0.0};
    for (int step = 0; step < 2; ++step) {
      STASUB(nc, t, p, z, lnw.data(), w, lnwnew.data(), delta.data(), d, wssq, dmax, tm, root);
      if (tm < kUnstable && nostop == 0) {
        tpd = tm;
        iunst = iret = 1;
        return;
      }
      if (dmax < kStationary) {
        tpd = tm;
        iret = 2;
        iunst = tm < kUnstable ? 1 : 0;
        return;
      }
      if (heads_for_trivial(nc, w, z, held, delta.data(), tm, iprt)) {
        tpd = tm;
        iret = 2;
        iunst = 0;
        return;
      }
      ssq[step] = wssq;
      lnw = lnwnew;
    }
    REAL lambda = std::sqrt(ssq[1] / ssq[0]);
    if (!(lambda >= 0.0 && lambda < 1.0)) lambda = kLambdaCap;
    const REAL tm_before = tm;
    saved = lnw;
    for (INTEGER i = 0; i < nc; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      lnw[k] += lambda / (1.0 - lambda) * delta[k];
    }
    STASUB(nc, t, p, z, lnw.data(), w, lnwnew.data(), delta.data(), d, wssq, dmax, tm, root);
    if (!(tm <= tm_before + kRise)) {
      lnw = saved;
      break;
    }
    lnw = lnwnew;
  }
  // Stage 2: trust-region minimisation in alpha = 2 sqrt(W).
  REAL* alpha = g_min.alpha.data();
  REAL* an = g_min.an.data();
  REAL* g = g_min.g.data();
  REAL* s = g_min.s.data();
  REAL* lnphi = g_min.lnv.data();
  REAL* h = g_min.dv.data();
  // On one asked root the step search's evaluation forms the derivatives
  // too, into hnext: an accepted step's point is the next iteration's, and
  // its values are those of the evaluation with derivatives there, which
  // is then not repeated. A rejected step's derivatives go unread.
  REAL* hnext = g_min.dl.data();
  const bool ahead = root != gbm::kLower;
  bool have = false;  // the derivatives at W are in h
  for (INTEGER i = 0; i < nc; ++i) {
    w[i] = z[i] > 0.0 ? std::exp(lnw[static_cast<std::size_t>(i)]) : 0.0;
    alpha[i] = 2.0 * std::sqrt(w[i]);
  }
  REAL trust = kDelta0, mu = 0.0;
  tpd = tm;
  // On the root of the lower Gibbs sum only that root's derivatives are
  // read: the values of both roots pick it (the first point), or the step
  // search's evaluation of the same W picked it (every later point, W
  // being the accepted step's), and the derivatives are formed there
  // alone. The same root and the same numbers as derivatives on both.
  INTEGER droot = root;
  if (root == gbm::kLower) {
    INTEGER e = 0;
    REAL zz = 0.0;
    EOS(nc, gbm::kValues, gbm::kLower, e, t, p, zz, w, lnphi, nullptr);
    droot = g_gbfl.feed_root;
  }
  for (int it = 1; it <= kStage2; ++it) {
    INTEGER e = 0;
    REAL zz = 0.0;
    if (!have) EOS(nc, gbm::kDerivs, droot, e, t, p, zz, w, lnphi, h);
    have = false;
    const Mat<REAL> hm(h, kLd);
    REAL gmax = 0.0, sw = 0.0, tmc = 0.0;
    for (INTEGER i = 0; i < nc; ++i) {
      const REAL hi = z[i] > 0.0 && w[i] > 0.0 ? std::log(w[i]) + lnphi[i] - d[i] : 0.0;
      an[i] = hi;  // h_i until the step
      g[i] = 0.5 * alpha[i] * hi;
      gmax = std::max(gmax, std::fabs(g[i]));
      tmc += w[i] * (hi - 1.0);
      sw += w[i];
    }
    tmc += 1.0;
    if (!finite(gmax)) return;
    if (gmax < kStationary) {
      tpd = tmc;
      iret = 2;
      iunst = tmc < kUnstable ? 1 : 0;
      return;
    }
    // The test of stage 1 at each point of this one (the substitution step
    // there is -h): a trial whose first steps left it far from the trivial
    // solution can still head for it here, and each trust-region step
    // costs an evaluation with derivatives. Not below the tangent plane:
    // from kUnstable down the search goes on to its stationary point,
    // whose distance decides. Here the feed's test reaches out to
    // kNearTrivialDist.
    if (tmc >= kUnstable) {
      std::array<REAL, kN> sub{};
      for (INTEGER i = 0; i < nc; ++i) sub[static_cast<std::size_t>(i)] = -an[i];
      if (heads_for_trivial(nc, w, z, held, sub.data(), tmc, iprt, true)) {
        tpd = tmc;
        iret = 2;
        iunst = 0;
        return;
      }
    }
    for (INTEGER j = 1; j <= nc; ++j)
      for (INTEGER i = 1; i <= nc; ++i) hm(i, j) *= 0.25 * alpha[i - 1] * alpha[j - 1] / sw;
    for (INTEGER i = 1; i <= nc; ++i) hm(i, i) += 1.0 + 0.5 * an[i - 1];
    for (INTEGER i = 0; i < nc; ++i) g_min.sv1[static_cast<std::size_t>(i)] = -g[i];
    bool accepted = false;
    REAL tm_new = tmc, snorm = 0.0;
    for (int k = 0; k < kStepSearch && !accepted; ++k) {
      if (!DIACOR(nc, kLd, h, g_min.a.data(), g_min.sv1.data(), trust, kTrustTol, mu, s,
                  g_min.w1.data(), g_min.w2.data(), snorm))
        break;
      for (INTEGER i = 0; i < nc; ++i) {
        if (alpha[i] + s[i] <= 0.0) s[i] = -0.9 * alpha[i];
        const REAL a2 = 0.5 * (alpha[i] + s[i]);
        w[i] = a2 * a2;
      }
      EOS(nc, ahead ? gbm::kDerivs : gbm::kValues, root, e, t, p, zz, w, lnphi,
          ahead ? hnext : nullptr);
      tm_new = modified_tpd(nc, w, lnphi, d);
      if (tm_new < kDeepUnstable && nostop == 0) iunst = iret = 1;
      if (finite(tm_new) && tm_new <= tmc + kAccept)
        accepted = true;
      else
        trust = snorm / 3.0;
    }
    if (!accepted) {
      // The step search gave no decrease: the last point stands.
      for (INTEGER i = 0; i < nc; ++i) w[i] = 0.25 * alpha[i] * alpha[i];
      tpd = tmc;
      return;
    }
    const REAL rho = (tm_new - tmc) / predicted(nc, h, g, s);
    trust_update(rho, snorm, mu, trust);
    tpd = tm_new;
    for (INTEGER i = 0; i < nc; ++i) alpha[i] += s[i];
    if (root == gbm::kLower) droot = g_gbfl.feed_root;
    if (ahead) {
      std::swap(h, hnext);
      have = true;
    }
    if (iprt > 0)
      note(iprt, FLine().A(" HVAL =").E(12, 4, trust).E(12, 4, rho).E(12, 4, gmax)
                     .E(14, 6, tm_new));
  }
}

void SOLMIN(INTEGER nc, INTEGER, REAL t, REAL p, REAL* xl, REAL* xv, const REAL* z, REAL& zl,
            REAL& zv, REAL g0, INTEGER iprt, INTEGER& icode) {
  icode = 1;
  REAL betal = 0.0;
  for (INTEGER i = 0; i < nc; ++i) betal += xl[i];
  REAL trust = 0.5 * std::min(betal, 1.0 - betal), mu = 0.0;
  REAL* lnl = g_min.lnl.data();
  REAL* lnv = g_min.lnv.data();
  REAL* g = g_min.g.data();
  REAL* s = g_min.s.data();
  REAL* sig = g_min.sig.data();
  REAL* xl0 = g_min.w1.data();
  REAL* xv0 = g_min.w2.data();
  REAL* h = g_min.a.data();
  const Mat<REAL> hm(h, kLd);
  // The step search's evaluations form the derivatives too, into dl_next
  // and dv_next: an accepted step's point is the next iteration's, and its
  // values are those of the evaluations with derivatives there, which are
  // then not repeated. A rejected step's derivatives go unread; the last
  // iteration's step search, with no iteration after it, forms values only.
  REAL* dl = g_min.dl.data();
  REAL* dv = g_min.dv.data();
  REAL* dl_next = g_min.dl_next.data();
  REAL* dv_next = g_min.dv_next.data();
  bool have = false;  // the values and derivatives at xl, xv are formed
  std::array<REAL, kLd * kN> work{};
  std::array<REAL, kN> rhs{}, wk1{}, wk2{}, sl0{}, sv0{};
  for (int it = 1; it <= kSolminIter; ++it) {
    INTEGER e = 0;
    if (!have) {
      EOS(nc, gbm::kDerivs, gbm::kLiquid, e, t, p, zl, xl, lnl, dl);
      EOS(nc, gbm::kDerivs, gbm::kVapour, e, t, p, zv, xv, lnv, dv);
    }
    have = false;
    const Mat<REAL> ml(dl, kLd), mv(dv, kLd);
    REAL sl = 0.0, sv = 0.0;
    for (INTEGER i = 0; i < nc; ++i) {
      sl += xl[i];
      sv += xv[i];
    }
    const REAL c = sl * sv;
    REAL gsum = 0.0, gmax = 0.0;
    for (INTEGER i = 0; i < nc; ++i) {
      if (!(z[i] > 0.0)) {
        sig[i] = 1.0;
        g[i] = 0.0;
        continue;
      }
      const REAL x = xl[i] / sl, y = xv[i] / sv;
      sig[i] = std::sqrt(z[i] / (x * y));
      const REAL mul = std::log(x) + lnl[i], muv = std::log(y) + lnv[i];
      g[i] = (muv - mul) * c / sig[i];
      gsum += mul * xl[i] + muv * xv[i];
      gmax = std::max(gmax, std::fabs(muv - mul));
    }
    for (INTEGER j = 1; j <= nc; ++j)
      for (INTEGER i = 1; i <= nc; ++i) {
        const bool live = z[i - 1] > 0.0 && z[j - 1] > 0.0;
        hm(i, j) = live ? (sl * mv(i, j) + sv * ml(i, j) - 1.0) / (sig[i - 1] * sig[j - 1]) : 0.0;
        if (i == j) hm(i, j) += 1.0;
      }
    if (iprt > 0)
      note(iprt, FLine().A(" SOLMIN ITER=").I(4, it).E(16, 8, gsum).E(12, 4, gmax));
    if (!finite(gmax)) return;
    if (gmax < kStationary) {
      icode = 0;
      return;
    }
    for (INTEGER i = 0; i < nc; ++i) {
      xl0[i] = xl[i];
      xv0[i] = xv[i];
      rhs[static_cast<std::size_t>(i)] = -g[i];
    }
    bool accepted = false;
    const bool ahead = it < kSolminIter;
    REAL snorm = 0.0, gnew = 0.0, zl_new = 0.0, zv_new = 0.0;
    for (int k = 0; k < kStepSearch && !accepted; ++k) {
      if (!DIACOR(nc, kLd, h, work.data(), rhs.data(), trust, kTrustTol, mu, s, wk1.data(),
                  wk2.data(), snorm))
        break;
      for (INTEGER i = 0; i < nc; ++i) {
        xl[i] = xl0[i];
        xv[i] = xv0[i];
        if (!(z[i] > 0.0)) continue;
        const REAL dv = s[i] / sig[i];
        if (xl0[i] - dv <= xv0[i] + dv) {
          xl[i] = std::max(xl0[i] - dv, 0.5 * xl0[i]);
          xv[i] = z[i] - xl[i];
        } else {
          xv[i] = std::max(xv0[i] + dv, 0.5 * xv0[i]);
          xl[i] = z[i] - xv[i];
        }
        s[i] = (xv[i] - xv0[i]) * sig[i];
      }
      const INTEGER req = ahead ? gbm::kDerivs : gbm::kValues;
      EOS(nc, req, gbm::kLiquid, e, t, p, zl_new, xl, sl0.data(), ahead ? dl_next : nullptr);
      EOS(nc, req, gbm::kVapour, e, t, p, zv_new, xv, sv0.data(), ahead ? dv_next : nullptr);
      gnew = gibbs_sum(nc, xl, sl0.data()) + gibbs_sum(nc, xv, sv0.data());
      if (finite(gnew) && gnew <= gsum + kRise) {
        accepted = true;
      } else {
        trust = snorm / 5.0;
        if (iprt > 0) note(iprt, FLine().A(" DG/RT").E(14, 6, gnew - gsum));
      }
    }
    if (!accepted) {
      for (INTEGER i = 0; i < nc; ++i) {
        xl[i] = xl0[i];
        xv[i] = xv0[i];
      }
      return;
    }
    const REAL rho = (gnew - gsum) / (predicted(nc, h, g, s) / c);
    trust_update(rho, snorm, mu, trust);
    if (ahead) {
      std::copy_n(sl0.data(), nc, lnl);
      std::copy_n(sv0.data(), nc, lnv);
      zl = zl_new;
      zv = zv_new;
      std::swap(dl, dl_next);
      std::swap(dv, dv_next);
      have = true;
    }
    if (iprt > 0) {
      REAL vapf = 0.0;
      for (INTEGER i = 0; i < nc; ++i) vapf += xv[i];
      note(iprt, FLine().A(" LOOP").I(4, it).A(" VAPF").E(14, 6, vapf).A(" SMX").E(12, 4, snorm)
                     .A(" GMAX").E(12, 4, gmax).A(" DG/RT").E(14, 6, gnew - g0));
    }
  }
}

bool LDLDEC(INTEGER ld, INTEGER n, REAL* a, REAL* b, INTEGER mode) {
  const Mat<REAL> m(a, ld);
  const Vec<REAL> v(b, n);
  if (mode == 1) {
    bool pd = true;
    for (INTEGER j = 1; j <= n; ++j) {
      REAL dj = m(j, j);
      for (INTEGER k = 1; k < j; ++k) dj -= m(j, k) * m(j, k) * m(k, k);
      if (!(dj > 0.0)) pd = false;
      m(j, j) = dj;
      for (INTEGER i = j + 1; i <= n; ++i) {
        REAL s = m(i, j);
        for (INTEGER k = 1; k < j; ++k) s -= m(i, k) * m(j, k) * m(k, k);
        m(i, j) = dj != 0.0 ? s / dj : 0.0;
      }
    }
    return pd;
  }
  for (INTEGER i = 1; i <= n; ++i)
    for (INTEGER k = 1; k < i; ++k) v(i) -= m(i, k) * v(k);
  for (INTEGER i = 1; i <= n; ++i) v(i) = m(i, i) != 0.0 ? v(i) / m(i, i) : 0.0;
  for (INTEGER i = n; i >= 1; --i)
    for (INTEGER k = i + 1; k <= n; ++k) v(i) -= m(k, i) * v(k);
  return true;
}

bool DIACOR(INTEGER nc, INTEGER ld, const REAL* h, REAL* a, const REAL* r, REAL& delta, REAL tol,
            REAL& mu, REAL* s, REAL* w1, REAL* w2, REAL& snorm) {
  const Mat<const REAL> hm(h, ld);
  const Mat<REAL> am(a, ld);
  REAL mulow = 0.0, muup = -1.0;  // no upper end while negative
  bool unshifted_tried = false;
  const REAL d2 = delta * delta;
  for (int it = 0; it < kShifts; ++it) {
    for (INTEGER j = 1; j <= nc; ++j)
      for (INTEGER i = j; i <= nc; ++i) am(i, j) = hm(i, j) + (i == j ? mu : 0.0);
    const bool pd = LDLDEC(ld, nc, a, nullptr, 1);
    VCOPY(nc, r, s);
    LDLDEC(ld, nc, a, s, 2);
    VCOPY(nc, s, w1);
    LDLDEC(ld, nc, a, w1, 2);
    REAL s2 = 0.0, s3 = 0.0;
    for (INTEGER i = 0; i < nc; ++i) {
      s2 += s[i] * s[i];
      s3 += s[i] * w1[i];
    }
    snorm = std::sqrt(s2);
    if (!pd || !finite(s2) || !finite(s3) || !(s3 > 0.0)) {
      if (mu == 0.0) {
        const REAL m0 = std::fabs(1.2 * s2 / s3);
        mu = finite(m0) && m0 > 0.0 ? m0 : 1.0;
      } else if (muup < 0.0) {
        mu *= 3.0;
      } else {
        mu = 0.5 * (mu + muup);
      }
      continue;
    }
    if (s2 < d2)
      muup = mu;
    else
      mulow = mu;
    if (mu == 0.0 && s2 < d2) return true;
    // A shift carried in from the last step whose step falls inside the
    // region, with no shift below it known to leave it: the unshifted step
    // is tried next. Halving toward 0 never reaches it, and the shifts
    // run out (all 100) on a step that is the unshifted one to the last
    // bit.
    if (s2 < d2 && mulow == 0.0 && !unshifted_tried) {
      unshifted_tried = true;
      mu = 0.0;
      continue;
    }
    if (std::fabs(0.5 * (s2 / d2 - 1.0)) <= tol) return true;
    mu += s2 / s3 * (snorm / delta - 1.0);
    if (muup >= 0.0 && (mu < mulow || mu > muup)) mu = 0.5 * (mulow + muup);
    mu = std::max(mu, 0.0);
  }
  (void)w2;
  return finite(snorm) && snorm > 0.0;
}

}  // namespace tvx
