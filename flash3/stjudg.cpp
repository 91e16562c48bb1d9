// The stability judge stjudg and the entry points of the tangent-plane
// test: which trials each route runs on which phase of its answer (the
// table of flash3/stjudg.hpp), the reading of the test's verdict on a
// phase of an answer (its traces, a split back onto the answer's own
// phases, a negligible share), the Gibbs flash's and the flash hook's feed
// tests, and the helpers of the routes that judge (the hydrocarbon share,
// Wilson's K-values, the free-water flash's look before the near-pure
// trials).
#include "flash3/stjudg.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "flash/flhook.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flcald.hpp"
#include "flash3/solmin.hpp"
#include "flash3/stabl.hpp"
#include "flash3/tprule.hpp"
#include "phaseeq/kcalc.hpp"
#include "runtime/isceos.hpp"
#include "runtime/spline.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/sxprop.hpp"

namespace tvx {

namespace {

constexpr int kN = gbe::kMaxComp;
constexpr REAL kFeedFloor = 1e-12;
constexpr REAL kKFloor = 1e-12;
constexpr INTEGER kKpBoth = 12;
constexpr INTEGER kReqEstimate = 0;
// The trial between a split's phases (JudgeOptions::between) runs on
// phases of at least this many components. The third phases it finds
// below near-critical splits lie off their tie lines, richer in a
// component neither phase is rich in (methane beside a nitrogen-rich
// vapour and a carbon-dioxide liquid at 123.6 K; methane and propane
// between a vapour of 0.915 nitrogen and a liquid of 0.46 at 130.9 K).
// On splits of nitrogen and carbon dioxide alone near nitrogen's critical
// point (120 K and 2.4 MPa, 124 K and 3.4 MPa) it found nothing, at 22k
// to 107k instructions a state; 400 answers of binary cold states
// (nitrogen with carbon dioxide or methane, methane with carbon dioxide,
// 100 to 190 K) are stable by an independent cubic without it.
constexpr INTEGER kBetweenMinComponents = 3;

// The test of one phase w of an answer (K-values k seed its trials), the
// whole one or (run.pure_only) its near-pure trials: stjudg's verdict.
INTEGER phase_test(INTEGER nc, REAL t, REAL p, const REAL* w, const REAL* other, const REAL* k,
                   REAL* xa, REAL* xb, REAL& vf, const StablRun& run) {
  if (nc < 1 || nc > kN || !stabl_methods_usable()) return -1;
  std::array<REAL, kN> zn{}, lnk{};
  REAL s = 0.0;
  for (INTEGER i = 0; i < nc; ++i) s += w[i] > 0.0 ? w[i] : 0.0;
  if (!(s > 0.0) || !std::isfinite(s)) return -1;
  // A phase of a multi-phase answer holds the components the other phases
  // take almost wholly at a trace its K-value floors leave, whose
  // potential says nothing of equilibrium (it may lie above the other
  // phases'): a trial rich in such a component lies below this phase's
  // tangent plane, yet no split of the phase can hold more of that trial
  // than the trace allows, and the split from it runs back onto the phase.
  // Those traces are left out of the test; what they could gain is below
  // the flash's resolution.
  const REAL trace = other != nullptr ? tpr::kTrace : 0.0;
  for (INTEGER i = 0; i < nc; ++i) {
    const std::size_t j = static_cast<std::size_t>(i);
    zn[j] = w[i] > 0.0 && w[i] / s >= trace ? w[i] / s : 0.0;
    lnk[j] = std::isfinite(k[i]) && k[i] > 0.0 ? std::log(std::max(k[i], kKFloor)) : 0.0;
  }
  const INTEGER failed0 = g_gbfl.eval_failed;
  g_gbfl.eval_failed = 0;
  INTEGER isb = 0, icode = 0;
  vf = 0.5;
  // The near-pure and near-critical trials follow the flash's own K-value
  // evaluations at this temperature: the method's cached alpha and pair
  // terms are current.
  const bool fresh = !run.pure_only && !run.critical && !run.between;
  if (fresh) FLSGB1(nc);
  stabl_test(nc, t, p, lnk.data(), zn.data(), xa, xb, vf, isb, 0, icode, run);
  if (fresh) FLSGB1(nc);
  const bool ran = g_gbfl.eval_failed == 0;
  g_gbfl.eval_failed = std::max(failed0, g_gbfl.eval_failed);
  if (!ran) return -1;
  if (isb == 0) return 0;
  // A phase that would hold less than stb::kNegligibleShare of the tested
  // one is a trace the answer's K-value floors left (a composition held at
  // 1e-15 of another phase's where equilibrium asks far less): below the
  // flash's resolution, no new phase.
  if (icode == 0 && std::min(vf, 1.0 - vf) < stb::kNegligibleShare) return 0;
  if (other != nullptr) {
    auto near = [&](const REAL* u, const REAL* v) {
      for (INTEGER i = 0; i < nc; ++i)
        if (std::fabs(u[i] - v[i]) > stb::kSamePhase) return false;
      return true;
    };
    const REAL* ws = zn.data();
    if ((near(xa, ws) && near(xb, other)) || (near(xb, ws) && near(xa, other))) return 0;
  }
  return icode == 0 ? 1 : 2;
}

}  // namespace

namespace {

// The trials of options o on phase c.w up to the Wilson trials (stjudg
// without the near-critical trials).
INTEGER listed_trials(const JudgeCase& c, const JudgeOptions& o, REAL* xa, REAL* xb, REAL& vf) {
  using Seed = JudgeOptions::Seed;
  if (c.nc < 1 || c.nc > kN) return -1;
  INTEGER verdict = 0;
  // Every run below tests the same phase at the same T and P: the first
  // forms its potentials, the others take them.
  FeedPotentials feed;
  if (o.seed != Seed::kNone) {
    std::array<REAL, kN> kw{};
    const REAL* k = c.k;
    if (o.seed == Seed::kWilson) {
      if (c.wilson == nullptr) wilson_kvalues(c.nc, c.t, c.p, c.w, kw.data());
      k = c.wilson != nullptr ? c.wilson : kw.data();
    }
    StablRun run;
    run.pure_trials = o.near_pure;
    run.depth = o.depth;
    run.liquid_root_too = o.liquid_root && o.seed == Seed::kWilson;
    run.split_k = o.split_k && o.seed == Seed::kAnswer && c.other != nullptr;
    // The split's other phase lies at the tested phase's tangent plane: a
    // trial heading there (a near-pure trial running onto it) ends.
    run.other = run.split_k ? c.other : nullptr;
    run.feed = &feed;
    verdict = phase_test(c.nc, c.t, c.p, c.w, c.other, k, xa, xb, vf, run);
    if (verdict == 1 || (verdict == 2 && !o.unscreened) || (verdict < 0 && o.unrun_ends))
      return verdict;
  }
  if (!o.wilson_near_pure) return verdict;
  if (!o.look_first || may_hold_near_pure(c.nc, c.t, c.p, c.k, c.w, o.vapour)) {
    // With every near-pure trial asked for, a seed's split that did not
    // converge is not the last word: it can be the tested liquid beside the
    // vapour-like phase its trial ran to (a liquid of methane and carbon
    // dioxide at 103.3 K and 0.18 MPa beside nearly pure methane), while a
    // near-pure trial reaches the second liquid. Their converged split, or
    // their trial beside the tested phase, stands in its place; where they
    // find the phase stable the seed's split stands.
    const INTEGER seed_verdict = verdict;
    std::array<REAL, kN> seed_a{}, seed_b{};
    const REAL seed_vf = vf;
    if (seed_verdict == 2) {
      std::copy_n(xa, c.nc, seed_a.data());
      std::copy_n(xb, c.nc, seed_b.data());
    }
    StablRun run;
    run.pure_only = true;
    run.vapour_side = o.vapour;
    run.unscreened = o.unscreened;
    run.largest_too = o.largest_too && o.unscreened;
    run.other = c.other;
    run.depth = o.depth;
    run.feed = &feed;
    verdict = phase_test(c.nc, c.t, c.p, c.w, c.other, c.k, xa, xb, vf, run);
    if (seed_verdict == 2 && verdict <= 0) {
      std::copy_n(seed_a.data(), c.nc, xa);
      std::copy_n(seed_b.data(), c.nc, xb);
      vf = seed_vf;
      return seed_verdict;
    }
  }
  if (verdict != 0 || !o.wilson_last) return verdict;
  std::array<REAL, kN> kw{};
  if (c.wilson == nullptr) wilson_kvalues(c.nc, c.t, c.p, c.w, kw.data());
  StablRun seeded;
  seeded.pure_trials = false;
  seeded.depth = o.depth;
  seeded.liquid_root_too = o.liquid_root;
  seeded.feed = &feed;
  return phase_test(c.nc, c.t, c.p, c.w, c.other, c.wilson != nullptr ? c.wilson : kw.data(), xa,
                    xb, vf, seeded);
}

}  // namespace

INTEGER stjudg(const JudgeCase& c, const JudgeOptions& o, REAL* xa, REAL* xb, REAL& vf) {
  const INTEGER verdict = listed_trials(c, o, xa, xb, vf);
  if (verdict != 0 || !(o.near_critical || o.between)) return verdict;
  const bool own_near = near_pseudo_critical(c.nc, c.t, c.p, c.w);
  const bool other_near = c.other != nullptr && near_pseudo_critical(c.nc, c.t, c.p, c.other);
  // The between trial and the phase's own near-critical trials test the
  // same phase: the first run forms its potentials, the second takes them.
  FeedPotentials feed;
  StablRun run;
  run.depth = o.depth;
  run.feed = &feed;
  INTEGER present = 0;
  for (INTEGER i = 0; i < c.nc; ++i) present += c.w[i] > 0.0 ? 1 : 0;
  if (o.between && c.other != nullptr && present >= kBetweenMinComponents &&
      (own_near || other_near)) {
    run.between = true;
    run.other = c.other;
    const INTEGER between = phase_test(c.nc, c.t, c.p, c.w, c.other, c.k, xa, xb, vf, run);
    if (between != 0) return between;
    run.between = false;
    run.other = nullptr;
  }
  if (!o.near_critical) return 0;
  run.critical = true;
  if (own_near) {
    const INTEGER own = phase_test(c.nc, c.t, c.p, c.w, c.other, c.k, xa, xb, vf, run);
    if (own != 0) return own;
  }
  if (!other_near) return 0;
  run.feed = nullptr;
  return phase_test(c.nc, c.t, c.p, c.other, c.w, c.k, xa, xb, vf, run);
}

void STABL(INTEGER nc, REAL t, REAL p, REAL* lnk, const REAL* z, REAL* x, REAL* y, REAL& vf,
           INTEGER& isb, INTEGER iprt, INTEGER& icode, bool full) {
  StablRun run;
  run.full = full;
  stabl_test(nc, t, p, lnk, z, x, y, vf, isb, iprt, icode, run);
}

void FLASH2(INTEGER nc, REAL t, REAL p, const REAL* z, REAL* x, REAL* y, REAL& vf, REAL* k,
            INTEGER& isb, INTEGER iprt, INTEGER& icode, bool full) {
  std::array<REAL, kN> zn{};
  std::copy_n(z, nc, zn.data());
  for (INTEGER i = 0; i < nc; ++i) k[i] = std::log(k[i]);
  REAL s = 0.0;
  SUM(nc, zn.data(), s, 1);
  STABL(nc, t, p, k, zn.data(), x, y, vf, isb, iprt, icode, full);
  for (INTEGER i = 0; i < nc; ++i)
    k[i] = isb == 0 || icode != 0 || !(x[i] > 0.0) ? 1.0 : y[i] / x[i];
}

// The feed's stability for a flash whose K-values collapsed toward 1: the
// test of FLASH2 from estimated K-values on the cubic of the K-value slots.
INTEGER feed_stability(INTEGER ncvl, INTEGER nctot, REAL t, REAL p, const REAL* z, REAL* k) {
  if (ncvl < 1 || ncvl > kN || nctot < ncvl || nctot > kN || !stabl_methods_usable())
    return kFeedUnchecked;
  std::array<REAL, kN> zw{}, x{}, y{}, kw{};
  bool any = false;
  for (INTEGER i = 0; i < ncvl; ++i) {
    const std::size_t ii = static_cast<std::size_t>(i);
    zw[ii] = z[i] > 0.0 ? std::max(z[i], kFeedFloor) : 0.0;
    x[ii] = y[ii] = zw[ii];
    any = any || z[i] > 0.0;
  }
  if (!any) return kFeedUnchecked;
  INTEGER iphazf = 0, ier = 0;
  REAL zv = 0.0, zl = 0.0, arg = 0.0;
  KCALC(ncvl, nctot, y.data(), x.data(), kw.data(), t, p, zv, zl, kKpBoth, 0, kReqEstimate,
        iphazf, arg, ier);
  if (ier > 0) return kFeedCheckFailed;
  for (INTEGER i = 0; i < ncvl; ++i) {
    const std::size_t ii = static_cast<std::size_t>(i);
    if (!std::isfinite(kw[ii])) return kFeedCheckFailed;
    kw[ii] = std::max(kw[ii], kKFloor);
  }
  g_gbfl = GibbsFlashWords{};
  INTEGER isb = 0, icode = 0;
  REAL vf = 0.5;
  FLSGB1(ncvl);
  FLASH2(ncvl, t, p, zw.data(), x.data(), y.data(), vf, kw.data(), isb, 0, icode);
  FLSGB1(ncvl);
  g_thm.iseudl = g_thm.iseudv = 1;
  if (g_gbfl.eval_failed != 0) return kFeedCheckFailed;
  if (isb == 0) return kFeedStable;
  if (icode != 0) return kFeedCheckFailed;
  std::copy_n(kw.data(), ncvl, k);
  return kFeedSplit;
}

void install_feed_stability() { g_flash_hooks.feed_stability = feed_stability; }
[[maybe_unused]] static const bool g_feed_stability_installed = (install_feed_stability(), true);

bool hydrocarbon_share(INTEGER n, const REAL* z, const REAL* phase, REAL* w) {
  const INTEGER water = g_head.water;
  REAL sum = 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    const std::size_t j = static_cast<std::size_t>(i - 1);
    w[j] = i == water || !(z[j] > 0.0) ? 0.0 : phase[j];
    sum += w[j];
  }
  if (!(sum > 0.0)) return false;
  for (INTEGER i = 0; i < n; ++i) w[i] /= sum;
  return true;
}

void wilson_kvalues(INTEGER n, REAL t, REAL p, const REAL* w, REAL* k) {
  for (INTEGER i = 1; i <= n; ++i) {
    REAL tc = 0, pc = 0, om = 0, all = 0, sx = 0, s = 0;
    SXPROP(sxk::kTc, i, i, 0, w, tc, all, sx, s);
    SXPROP(sxk::kPc, i, i, 0, w, pc, all, sx, s);
    SXPROP(sxk::kOmega, i, i, 0, w, om, all, sx, s);
    k[i - 1] = tc > 0.0 && pc > 0.0
                   ? pc / p * std::exp(tpr::kWilsonK * (1.0 + om) * (1.0 - tc / t))
                   : 1.0;
  }
}


namespace {

// An upper bound of ln x for a normal positive x, from its binary exponent
// and mantissa without a logarithm: x = m 2^e with m in [1/2, 1), ln m <= m
// - 1. Infinity where x is not a normal positive number.
REAL ln_upper(REAL x) {
  constexpr std::uint64_t kExpMask = 0x7ffULL << 52;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t ex = (bits & kExpMask) >> 52;
  if (!(x > 0.0) || ex == 0 || ex == 0x7ff) return std::numeric_limits<REAL>::infinity();
  const REAL m = std::bit_cast<REAL>((bits & ~kExpMask) | (std::uint64_t{1022} << 52));
  return static_cast<REAL>(static_cast<std::int64_t>(ex) - 1022) * std::numbers::ln2 + (m - 1.0);
}

// The bound stands in for the logarithm only this far from the threshold,
// well beyond the rounding of either.
constexpr REAL kBoundMargin = 1e-9;

}  // namespace

bool may_hold_near_pure(INTEGER n, REAL t, REAL p, const REAL* k, const REAL* w,
                        bool vapour_side) {
  const INTEGER water = g_head.water, dissolved = g_ths.problem_water;
  INTEGER big = 0;
  for (INTEGER i = 1; i < n; ++i)
    if (w[i] > w[big]) big = i;
  const CompConstColumn tcs = comp_const_column(xpc::kTc), pcs = comp_const_column(xpc::kPc),
                        oms = comp_const_column(xpc::kOmega);
  for (INTEGER i = 0; i < n; ++i) {
    if (i + 1 == water || i + 1 == dissolved || i == big || !(w[i] > 0.0)) continue;
    const REAL tc = tcs.at(i + 1), pc = pcs.at(i + 1), om = oms.at(i + 1);
    if (!(tc > 0.0) || !(pc > 0.0) || is_undef(om)) return true;
    if (t >= tc) continue;
    // ln gamma = ln(K P / Pc) less Wilson's temperature term, first: most
    // components of an answer fail it, most of them already by an upper
    // bound of the logarithm (ln_upper); the logarithm, and the margin's
    // ln w (and P/Pc of the vapour side), only for those that may pass.
    const REAL wilson_t = tpr::kWilsonK * (1.0 + om) * (1.0 - tc / t);
    const REAL kp = std::max(k[i], 1e-300) * p / pc;
    if (ln_upper(kp) < tpr::kLookLnGamma + wilson_t - kBoundMargin) continue;
    const REAL lngamma = std::log(kp) - wilson_t;
    if (lngamma < tpr::kLookLnGamma) continue;
    const REAL margin = vapour_side ? std::log(w[i] * p / pc) - wilson_t : std::log(w[i]) + lngamma;
    if (margin >= tpr::kLookLn) return true;
  }
  return false;
}

}  // namespace tvx
