// The tangent-plane stability test STABL of a feed at its K-values: the
// substitution pre-check, the trials of the K-values, the near-pure trials,
// the split's convergence (accelerated substitution, then the Gibbs
// minimisation) and the check of the split found by trials from its own
// phases. Which trials run on which answer is the judge's
// (flash3/stjudg.hpp); this is the minimisation.
#include "flash3/stabl.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "flash3/flashp.hpp"
#include "flash3/flcald.hpp"
#include "flash3/solmin.hpp"
#include "flash3/tprule.hpp"
#include "phaseeq/fugeos.hpp"
#include "phaseeq/fvcalc.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/isceos.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

constexpr int kN = gbe::kMaxComp;
// A near-pure trial's distance that no converged answer leaves (its
// rounding leaves distances near 0, a split is proved from kSplitLower on):
// a split from a trial this far below that runs back to the feed leaves the
// feed unstable all the same.
constexpr REAL kClearlyBelow = -1e-3;
// A split's phase this far (in mole fraction) from the normalised near-pure
// trial it started from did not reach the trial's phase: beside a feed held
// as its other phase, that split is the tie line the feed already lay on.
// A small share split off toward the trial's phase lies nearer (a
// propane-rich liquid from nitrogen at its critical point, 0.11 from its
// trial); the tie lines of the cold box's third-phase splits ran to their
// vapour, 0.61 away at 111.8 K and 0.87 at 101.6 K.
constexpr REAL kTrialReached = 0.3;
// Stability test and split.
constexpr REAL kSplitShown = -1e-7;   // first step's objective traced as a split
constexpr REAL kSplitLower = -1e-8;   // objective or distance proving a split
constexpr REAL kGmaxTol = 1e-7;
constexpr REAL kRise = 1e-10;
constexpr REAL kLambdaCap = 0.95;
constexpr REAL kSplitOffset = 1e-6;
constexpr REAL kSameRoot = 1e-9;  // relative Z difference of one root
constexpr int kPrecheck = 3, kAccelPasses = 3, kAccelSteps = 3;
// Near-pure trials. A component is screened when ln z_i + ln phi_i(z) less
// its pure-phase estimate min(0, ln K_i) (pure liquid fugacity near the
// vapour pressure, pure vapour near P; a split's check also takes its own
// K and Wilson's vapour pressure) exceeds tpr::kScreenLn; its pure phase is
// then evaluated and the trial runs when the first substitution step from
// it, sum_k exp(d_k - ln phi_k(pure i)), exceeds kTrialSum (a stationary
// point of that basin has distance 1 - sum W).
constexpr REAL kTrialSum = 0.5;
// A first step within kLandsOn of a phase the test holds lies in its basin:
// in the split check of the Gibbs flash the near-pure trials of C2, C4 and
// C5 (5 equimolar n-alkanes, 300 K, 1000 kPa) landed 1.2e-3 to 6.8e-3 from
// a phase of the split and were minimised back to it; 1e-2 leaves them out
// (EOS calls 36 -> 27) with every verdict of the stability tests unchanged.
constexpr REAL kLandsOn = 1e-2;
// Only close below a light component's critical temperature do a vapour
// and a liquid rich in it lie within kLandsOn of each other, each a
// minimum of the distance: at 125.2 K (0.992 of nitrogen's 126.2 K) a
// nitrogen-rich liquid 0.004 from the nitrogen-rich vapour beside a
// carbon-dioxide liquid, 1.7e-3 below. At 120 and 122 K (0.95, 0.97) the
// liquid-root trials of stable splits of nitrogen and carbon dioxide,
// their first steps landing on the vapour, find nothing.
constexpr REAL kNearCritical = 0.98;
// Farther below the critical temperature a liquid rich in a light
// component lies beside a vapour rich in it only near that component's own
// vapour pressure: within kNearSaturation of Wilson's ln(P_sat/P) (P from
// 0.82 to 1.22 of P_sat). A nitrogen-rich liquid 0.007 in mole fraction
// from a nitrogen vapour beside a carbon-dioxide liquid at 120.5 K (0.95
// of its critical temperature), 4.5e-3 below, at 0.99 of P_sat; one of
// 0.875 nitrogen beside a 0.977 vapour at 115.7 K (0.92), 5.4e-4 below, at
// 0.85 of P_sat. Farther from P_sat the stable splits of nitrogen and
// carbon dioxide (122 K at 0.79 of P_sat, 120 K at 0.59) have no such
// liquid: the liquid root's first step lands on their vapour. The vapour
// is rich in the component where it holds at least kRichIn of it.
constexpr REAL kNearSaturation = 0.2;
constexpr REAL kRichIn = 0.5;
// The feed's largest component, left out of a phase's near-pure trials,
// gets a liquid-root trial beside a vapour rich in it up to kSkippedBelow
// of its critical temperature: nitrogen-rich liquids 0.023 below the tie
// line of a nitrogen vapour and a liquid richest in nitrogen at 103.8 K
// (0.82 of nitrogen's critical temperature), 8e-4 below at 118.0 K (0.935).
// Nearer the critical temperature the liquid root of a nitrogen-rich
// composition lies beside the vapour, and the trial ends on no phase of
// its own: a split of ethane, butane and nitrogen at 121.8 K (0.965).
constexpr REAL kSkippedBelow = 0.95;
// With Wilson's pure liquids (a flash's one-phase answer) a component is
// screened only when its activity coefficient in the liquid (the feed, or
// the incipient liquid of a vapour feed), e^margin / z_i (times K_i for a
// vapour), exceeds e (tpr::kLnGammaApart), and an ideal liquid's
// components, whose margin is ln z_i, get no trial; nor does a component
// above its critical temperature (no pure liquid: its rich phase is the
// vapour the flash's own passes reach).
constexpr REAL kExpCap = 300.0;
// A trial's stationary point short of the caller's depth (StablRun::depth)
// but kApartDepth below the plane (the scans' resolution of a trial) and
// kShallowApart or more in mole fraction from the feed is a phase of its
// own, which a restart's split or the flash's failure must answer: a
// methane-richer liquid 0.054 from a liquid of methane and carbon dioxide,
// 9.9e-6 below, at 108.8 K and 4.75 MPa; a propane-richer liquid 0.038 from
// a nitrogen-propane liquid, 5.6e-6 below, at 183.3 K and 29.3 MPa. Near
// nitrogen's critical point the trials that end a few 1e-6 below lie 1e-5
// from the feed: its other root, no phase a restart can hold.
constexpr REAL kApartDepth = 1e-6;
constexpr REAL kShallowApart = 0.01;
// HEBMIN's return code of a search that stopped at its first point below
// the plane, short of a stationary point.
constexpr INTEGER kFirstBelow = 1;
// Near-critical trials. A phase near its critical point (or its limit of
// stability) has a stability matrix B_ij = delta_ij + sqrt(z_i z_j) n d ln
// phi_i/dn_j (Michelsen, Fluid Phase Equilib. 9 (1982) 1-19) whose
// smallest eigenvalue falls from 1 (an ideal solution) toward 0 (the
// limit of stability), and a second phase close to it along that
// eigenvalue's vector u, which trials of K-values and pure phases start
// too far from (their substitution runs back to the phase itself). A
// nitrogen-rich vapour (0.965) beside a liquid at 128 K and 3.32 MPa,
// whose own trials find it stable, parts a denser phase of 0.942 nitrogen
// 3.4e-3 below its tangent plane; its smallest eigenvalue is 0.81, and
// the trial a step kCriticalStep along u (sqrt(W) = sqrt(z) + 0.05 u)
// reaches that phase. kCriticalEigen keeps the ideal-like phases out.
constexpr REAL kCriticalEigen = 0.9;
constexpr REAL kCriticalStep = 0.05;
// A near-critical trial counts where it ends kCriticalDepth below the
// plane, or on a phase of its own (apart_below). Next to a phase near its
// critical point the flash's cubic and an independent Peng-Robinson of
// the same constants differ by more than a shallow distance: trials of a
// nitrogen-rich vapour at 134.3 K and 3.9 MPa ended 5.6e-5 to 2.9e-4
// below, 0.0026 from the vapour, at points that cubic puts above the
// plane; the phase parted at 128 K lies 3.0e-3 to 4.9e-3 below.
constexpr REAL kCriticalDepth = 1e-3;
// The screen before the stability matrix (an evaluation with derivatives),
// near_pseudo_critical: the phase near its pseudo-critical point by Kay's
// rule (T within kKayBand of sum z_i Tc_i, P from kKayPLow to kKayPHigh of
// sum z_i Pc_i). The vapour above lies at 0.997 and 0.968 of them; a
// mixture's true critical point lies near these only for components of
// like size (nitrogen and methane), and the band is wide for that.
constexpr REAL kKayBand = 0.1, kKayPLow = 0.7, kKayPHigh = 1.5;
// Jacobi's rotations of the stability matrix: sweeps until the
// off-diagonal sum of squares falls below kJacobiTol (relative to the
// matrix's); the eigenvalue is wanted only against kCriticalEigen.
constexpr int kJacobiSweeps = 30;
constexpr REAL kJacobiTol = 1e-20;
constexpr INTEGER kAssocCode = 122;  // cubic with association: K says little of a pure phase


std::size_t ii(INTEGER i) { return static_cast<std::size_t>(i); }

REAL sum_of(INTEGER n, const REAL* v) {
  REAL s = 0.0;
  for (INTEGER i = 0; i < n; ++i) s += v[i];
  return s;
}

// A K slot the flash reads evaluates the cubic with association, whose
// pure phases lie far from what K-values or vapour pressures suggest.
bool associating() {
  const ThMethodBlock& m = g_thm;
  if (m.k.code == kAssocCode) return true;
  return m.k.liquid == 2 && g_ths.loaded() &&
         cm_geti(th_iword(th::kSecCode, th::kSlotK2)) == kAssocCode;
}

// Index of the largest entry of v among the first n (0 when n < 1).
INTEGER largest(INTEGER n, const REAL* v) {
  INTEGER m = 0;
  for (INTEGER i = 1; i < n; ++i)
    if (v[i] > v[m]) m = i;
  return m;
}

// State of one stability test.
// Amounts w, normalised, lie within tol of composition u in every
// component (false for no amount at all).
bool normalised_near(INTEGER nc, const REAL* w, const REAL* u, REAL tol) {
  REAL sum = 0.0;
  for (INTEGER i = 0; i < nc; ++i) sum += w[i];
  if (!(sum > 0.0)) return false;
  for (INTEGER i = 0; i < nc; ++i)
    if (std::fabs(w[i] / sum - u[i]) > tol) return false;
  return true;
}

struct Stabl {
  INTEGER nc;
  REAL t, p;
  REAL* lnk;
  const REAL* z;
  REAL* x;
  REAL* y;
  REAL& vf;
  INTEGER iprt;
  std::array<REAL, kN> d{}, lnknew{}, dlnk{}, saved{}, lnk_in{};
  REAL tpdx = 0, tpdy = 0, obfun = 0, ssq = 0, gmax = 0, zl = 0, zv = 0, zfeed = 0;
  bool assoc = false;        // a K slot is the cubic with association
  // The near-pure screen also estimates each pure liquid by Wilson's vapour
  // pressure: the K-values of a one-phase answer carry its own activity
  // coefficients, and a heavy component dissolved far beyond its pure
  // liquid's fugacity (carbon dioxide in cold nitrogen) shows nothing there.
  bool wilson = false;
  INTEGER skip = -1;  // a component the near-pure trials leave out
  bool vapour_side = false;  // the feed is the vapour of its K-values
  bool unscreened = false;   // near_pure: every trial it runs, the screen left out
  bool pure_only = false;    // StablRun::pure_only: each trial's distance is weighed against depth
  bool largest_too = false;  // StablRun::largest_too: skip gets its lower-root trial too
  REAL depth = 0;  // StablRun::depth: a trial counts from this far below the plane
  // The feed's root (g_gbfl.feed_root after its evaluation): the trials'
  // own evaluations overwrite the word.
  INTEGER feed_root = 0;
  // The last near-pure trial landed next to `other` (its first step) or
  // ended there: the basin of the answer's other phase.
  bool toward_other = false;
  REAL pure_tpd = 0;  // the distance of the last near-pure trial minimised
  INTEGER pure_index = -1;  // the component of the last trial near_pure found
  // The other phase of the answer the feed is a phase of (StablRun::other),
  // or null: at equal fugacities it lies at the feed's tangent plane.
  const REAL* other = nullptr;
  // The converged split as settle() left it: the potentials of its liquid
  // (equal to the vapour's at equilibrium) and its Gibbs energy less the
  // feed's.
  std::array<REAL, kN> da{};
  REAL gsplit = 0;

  // A trace line, formatted only when tracing is on.
  template <class Fill>
  void trace(Fill fill) const {
    if (iprt <= 0) return;
    FLine l;
    fill(l);
    funit_write(iprt, l.str());
  }
  // One substitution step that takes its ln K; false when the split failed.
  bool step() {
    const INTEGER st = DIRSUB(nc, t, p, x, y, z, lnk, lnknew.data(), vf, dlnk.data(), ssq, gmax,
                              d.data(), tpdx, tpdy, obfun, zl, zv, iprt);
    if (st == fjr::kAllOne || st == fjr::kNoConv) return false;
    std::copy_n(lnknew.data(), nc, lnk);
    return true;
  }
  // Tangent-plane test of one trial phase w (on the EOS root `root`) from
  // the potentials dref of the phase `ref` (default: the feed); true when it
  // is unstable. Where ref is a phase of the split, its other phase lies at
  // the same tangent plane: a trial heading for either stops as stable; so
  // does a trial of the feed heading for the answer's other phase.
  // With to_depth, a trial that stopped where its distance first fell below
  // the plane (HEBMIN's proof of instability) still short of `depth` goes
  // on to its stationary point: the distance that decides against depth is
  // the minimum's, not that of the first point past the plane.
  bool trial(REAL* w, REAL& tpd, const REAL* dref = nullptr, INTEGER root = gbm::kVapour,
             const REAL* ref = nullptr, bool to_depth = false) {
    INTEGER iret = 0, iunst = 0;
    const REAL* held = ref == x ? y : ref == y ? x : ref == nullptr ? other : nullptr;
    HEBMIN(nc, 0, iret, iunst, t, p, w, ref != nullptr ? ref : z,
           dref != nullptr ? dref : d.data(), tpd, iprt, root, held);
    if (to_depth && iunst == 1 && iret == kFirstBelow && tpd > -depth) {
      INTEGER iret_on = 0, iunst_on = 0;
      REAL tpd_on = 0.0;
      HEBMIN(nc, 1, iret_on, iunst_on, t, p, w, ref != nullptr ? ref : z,
             dref != nullptr ? dref : d.data(), tpd_on, iprt, root, held);
      tpd = std::min(tpd, tpd_on);
    }
    return iunst == 1;
  }

  // 5. Split start from the liquid-like trial x (liquid_side) or the
  // vapour-like trial y.
  void start(bool liquid_side) {
    vf = 0.5;
    for (INTEGER i = 0; i < nc; ++i) {
      if (z[i] == 0.0)
        lnk[i] = 0.0;
      else if (liquid_side)
        lnk[i] = std::log(z[i] / std::max(x[i], 1e-300)) - kSplitOffset;
      else
        lnk[i] = std::log(std::max(y[i], 1e-300) / z[i]) + kSplitOffset;
    }
  }

  // 6-8. Accelerated substitution, then the Gibbs minimisation unless the
  // substitution converged: 0, or 1 when the split failed or did not
  // converge.
  INTEGER converge() {
    if (!step()) return 1;
    for (int pass = 1; pass <= kAccelPasses && gmax >= kGmaxTol; ++pass) {
      REAL ssqs[kAccelSteps] = {};
      bool done = false;
      for (int k = 0; k < kAccelSteps; ++k) {
        if (!step()) return 1;
        ssqs[k] = ssq;
        if (gmax < kGmaxTol) {
          done = true;
          break;
        }
      }
      if (done) break;
      REAL lambda = std::sqrt(ssqs[2] / ssqs[1]);
      if (!(lambda >= 0.0)) lambda = kLambdaCap;
      lambda = std::min(lambda, kLambdaCap);
      const REAL before = obfun, gmax_before = gmax;
      std::copy_n(lnk, nc, saved.data());
      for (INTEGER i = 0; i < nc; ++i)
        lnk[i] += lambda / (1.0 - lambda) * dlnk[static_cast<std::size_t>(i)];
      if (!step()) return 1;
      trace([&](FLine& l) { l.A(" LOOP =").I(3, pass).A(" EIG.VAL =").E(12, 4, lambda).A(" OBFUN =")
                .E(14, 6, obfun).A(" GMAX =").E(12, 4, gmax); });
      if (!(before + kRise > obfun)) {
        std::copy_n(saved.data(), nc, lnk);
        gmax = gmax_before;
        break;
      }
    }
    // 7. The split at the current K-values.
    const INTEGER st = CLSOLV(nc, x, y, z, lnk, vf);
    trace([&](FLine& l) { l.A(" STABL - AFTER 1100 AFTER CLSOLV - FRAC=").E(14, 6, vf); });
    // A substitution that left the two-phase region has no split to minimise.
    if (st != fjr::kTwoPhase || !(vf > 0.0 && vf < 1.0)) return 1;
    if (gmax < kGmaxTol) return 0;
    // 8. Gibbs minimisation in mole numbers.
    std::array<REAL, kN> xl{}, xv{};
    for (INTEGER i = 0; i < nc; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      xl[k] = x[i] * (1.0 - vf);
      xv[k] = z[i] - xl[k];
    }
    REAL g0 = 0.0;
    for (INTEGER i = 0; i < nc; ++i) g0 += z[i] * d[static_cast<std::size_t>(i)];
    INTEGER icode = 0;
    SOLMIN(nc, 0, t, p, xl.data(), xv.data(), z, zl, zv, g0, iprt, icode);
    vf = sum_of(nc, xv.data());
    for (INTEGER i = 0; i < nc; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      x[i] = xl[k] / (1.0 - vf);
      y[i] = xv[k] / vf;
    }
    return icode;
  }

  // Each phase of the split lies on the root of its lower Gibbs sum: the
  // liquid on the liquid root, the vapour on the vapour root (one real root
  // serves both). A phase left on the other, metastable root is no
  // equilibrium of the real fluid even where its fugacities match. Leaves
  // da and gsplit from the phases on their labelled roots; the feed's root
  // label stays.
  bool settle() {
    std::array<REAL, kN> lx{}, ly{};
    INTEGER e = 0;
    const INTEGER feed_root = g_gbfl.feed_root;
    bool ok = true;
    OtherRoot own;
    for (INTEGER label : {gbm::kLiquid, gbm::kVapour}) {
      const bool liq = label == gbm::kLiquid;
      const REAL* u = liq ? x : y;
      REAL* lnphi = liq ? lx.data() : ly.data();
      REAL zlab = 0.0, zlow = 0.0;
      EOS(nc, gbm::kValues, gbm::kLower, e, t, p, zlow, u, lnphi, nullptr, &own);
      if (g_gbfl.feed_root == label) continue;
      // The other root is lower, or the one real root took the tie. The
      // evaluation of the lower root formed the labelled one too: its
      // numbers are taken as they are, not evaluated again.
      if (own.known) {
        zlab = own.z;
        std::copy_n(own.lnphi.data(), nc, lnphi);
      } else {
        EOS(nc, gbm::kValues, label, e, t, p, zlab, u, lnphi, nullptr);
      }
      ok = ok && std::fabs(zlab - zlow) <= kSameRoot * std::max(1.0, zlab);
    }
    g_gbfl.feed_root = feed_root;
    gsplit = 0.0;
    for (INTEGER i = 0; i < nc; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      const bool in = z[i] > 0.0 && x[i] > 0.0;
      da[k] = in ? std::log(x[i]) + lx[k] : gbm::kLnZeroFeed;
      if (in) gsplit += (1.0 - vf) * x[i] * (da[k] - d[k]);
      if (y[i] > 0.0 && z[i] > 0.0) gsplit += vf * y[i] * (std::log(y[i]) + ly[k] - d[k]);
    }
    return ok;
  }

  // The split's phases lie within stb::kSamePhase of xr and yr.
  bool same_split(const REAL* xr, const REAL* yr) const {
    for (INTEGER i = 0; i < nc; ++i)
      if (std::fabs(x[i] - xr[i]) > stb::kSamePhase || std::fabs(y[i] - yr[i]) > stb::kSamePhase) return false;
    return true;
  }

  // Trial w (not normalised) lies beyond stb::kSamePhase of the feed in
  // some component: a phase of its own, not the feed's other root (near a
  // critical point the liquid root of a trial at the feed's composition
  // lies a little below the tangent plane).
  bool off_feed(const REAL* w) const {
    REAL s = 0.0;
    for (INTEGER i = 0; i < nc; ++i) s += w[i];
    return s > 0.0 && !normalised_near(nc, w, z, stb::kSamePhase);
  }

  // The trial w (as HEBMIN left it), whose distance tpd lies short of
  // `depth`, still counts: a stationary point past kApartDepth that lies
  // kShallowApart or more from the feed and from the answer's other phase
  // in some component is a phase of its own, not the feed's other root.
  bool apart_below(REAL tpd, const REAL* w) const {
    if (!(tpd < -kApartDepth)) return false;
    if (normalised_near(nc, w, z, kShallowApart)) return false;
    return other == nullptr || !normalised_near(nc, w, other, kShallowApart);
  }

  // The trial w (as HEBMIN left it) is neither phase of the split.
  bool new_phase(const REAL* w) const {
    REAL s = 0.0;
    for (INTEGER i = 0; i < nc; ++i) s += w[i];
    return s > 0.0 && !normalised_near(nc, w, x, stb::kSamePhase) &&
           !normalised_near(nc, w, y, stb::kSamePhase);
  }

  // Tangent-plane test of the answer: potentials of its liquid, trials
  // x K0 and y / K0 with the incoming K-values K0, each evaluated on the
  // EOS root `root`; w receives the trial that showed a negative distance
  // (with `fresh`, only a trial that is neither phase of the split counts).
  bool answer_unstable(REAL* w, INTEGER root, bool fresh = false) {
    for (int side = 0; side < 2; ++side) {
      for (INTEGER i = 0; i < nc; ++i) {
        const REAL k0 = std::exp(std::clamp(lnk_in[static_cast<std::size_t>(i)], -300.0, 300.0));
        w[i] = z[i] > 0.0 ? (side == 0 ? x[i] * k0 : y[i] / k0) : 0.0;
      }
      REAL tpd = 0.0;
      if (trial(w, tpd, da.data(), root, side == 0 ? y : x) && (!fresh || new_phase(w)))
        return true;
    }
    return false;
  }

  // The rest of the split's one tangent-plane test (at equal fugacities
  // the tangent plane at one phase is the tangent plane at the other, so
  // the potentials da serve both phases): trials beyond each phase along
  // the tie line, y K and x / K with the split's K = y / x, on the vapour
  // root, and the near-pure trials each phase's own test would make. True
  // when a trial finds a phase that is neither of the split's.
  bool phases_unstable() {
    std::array<REAL, kN> w{}, ty{}, tx{};
    for (INTEGER i = 0; i < nc; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      const bool in = z[i] > 0.0 && x[i] > 0.0 && y[i] > 0.0;
      ty[k] = in ? y[i] * (y[i] / x[i]) : 0.0;
      tx[k] = in ? x[i] * (x[i] / y[i]) : 0.0;
    }
    const INTEGER big_yk = largest(nc, ty.data()), big_xk = largest(nc, tx.data());
    const INTEGER big_x = largest(nc, x), big_y = largest(nc, y);
    REAL tpd = 0.0;
    if (trial(ty.data(), tpd, da.data(), gbm::kVapour, y) && new_phase(ty.data())) return true;
    if (trial(tx.data(), tpd, da.data(), gbm::kVapour, x) && new_phase(tx.data())) return true;
    // A phase's own test covers the largest component of its trials (y / K
    // = x and y K; x / K and x K = y) on the vapour root, so its near-pure
    // trial runs on the liquid root where pure_liquid_too says.
    for (INTEGER i = 0; i < nc; ++i) {
      if (!(z[i] > 0.0) || !(x[i] > 0.0)) continue;
      const bool always = i == g_head.water - 1 || assoc;
      if (!always && margin(i, da.data(), std::log(y[i] / x[i])) < tpr::kScreenLn) continue;
      const bool tested_y = i == big_x || i == big_yk, tested_x = i == big_xk || i == big_y;
      const bool lower = !tested_y || !tested_x;
      const bool liquid = (tested_y || tested_x) && pure_liquid_too(i);
      REAL zp = 0.0;
      if (lower && pure_trial(i, gbm::kLower, w.data(), zp, da.data(), x) && new_phase(w.data()))
        return true;
      if (liquid && pure_trial(i, gbm::kLiquid, w.data(), zp, da.data(), x) && new_phase(w.data()))
        return true;
    }
    return false;
  }

  // Component i (0-based) lies below its critical temperature, or has none
  // on record.
  bool subcritical(INTEGER i) const {
    const REAL tc = comp_const(xpc::kTc, i + 1);
    return !(tc > kUndefRealTest) || t < tc;
  }

  // Component i (0-based) lies below its critical temperature by less than
  // kNearCritical of it.
  bool near_critical(INTEGER i) const {
    const REAL tc = comp_const(xpc::kTc, i + 1);
    return tc > kUndefRealTest && t < tc && t >= kNearCritical * tc;
  }

  // Component i (0-based), below its critical temperature, at a pressure
  // within kNearSaturation of its Wilson vapour pressure, the answer's
  // other phase holding at least kRichIn of it.
  bool near_saturation(INTEGER i) const {
    if (other == nullptr || !(other[i] >= kRichIn) || !subcritical(i)) return false;
    const REAL tc = comp_const(xpc::kTc, i + 1), pc = comp_const(xpc::kPc, i + 1),
               om = comp_const(xpc::kOmega, i + 1);
    if (!(tc > 0.0 && pc > 0.0) || is_undef(om)) return false;
    return std::fabs(tpr::wilson_ln_psat(tc, pc, om, t, p)) <= kNearSaturation;
  }

  // The feed's largest component (skip), below kSkippedBelow of its
  // critical temperature, in a cold test (unscreened) of a phase beside a
  // vapour holding at least kRichIn of it.
  bool skipped_liquid(INTEGER i) const {
    if (!unscreened || other == nullptr || !(other[i] >= kRichIn)) return false;
    const REAL tc = comp_const(xpc::kTc, i + 1);
    return tc > kUndefRealTest && t < kSkippedBelow * tc;
  }

  // The largest component of a trial tested on the vapour root was tested
  // there only: below its critical temperature its near-pure liquid also
  // gets a trial on the liquid root (the vapour root of a liquid-like trial
  // can be a metastable vapour, and a second liquid rich in a light
  // component is not reached there); water and components under
  // association always.
  bool pure_liquid_too(INTEGER i) const {
    return i == g_head.water - 1 || assoc || subcritical(i);
  }

  // Near-pure trials of the components the screen names (water, and under
  // association every component, always), the largest component of a
  // trial already tested only where pure_liquid_too says: 0 when none is
  // unstable, else 1 with a liquid-like trial in x, 2 with a vapour-like
  // trial in y. The trials start at component `from` (0-based); the
  // component of the trial found is left in pure_index.
  int near_pure(INTEGER skip_a, INTEGER skip_b, INTEGER from = 0) {
    INTEGER present = 0;
    for (INTEGER i = 0; i < nc; ++i) present += z[i] > 0.0 ? 1 : 0;
    if (present < 2) return 0;
    std::array<REAL, kN> w{};
    for (INTEGER i = from; i < nc; ++i) {
      if (!(z[i] > 0.0)) continue;
      // The feed's largest component is left out, its near-pure phase lying
      // near the feed; beside a vapour rich in it (skipped_liquid) a liquid
      // rich in it is another phase, reached on the liquid root only. That
      // trial counts where it ends past `depth`, apart from the feed and
      // from the vapour.
      // With largest_too, where the answer's other phase holds less than
      // kRichIn of it, it gets the ordinary trial below.
      if (i == skip) {
        if (skipped_liquid(i)) {
          std::array<REAL, kN> wl{};
          REAL zl = 0.0;
          if (pure_trial(i, gbm::kLiquid, wl.data(), zl, d.data()) && pure_tpd < -depth &&
              !normalised_near(nc, wl.data(), other, stb::kSamePhase) && off_feed(wl.data())) {
            std::copy_n(wl.data(), nc, zl < zfeed ? x : y);
            pure_index = i;
            return zl < zfeed ? 1 : 2;
          }
          continue;
        }
        if (!largest_too || (other != nullptr && other[i] >= kRichIn)) continue;
      }
      const bool tested = i == skip_a || i == skip_b;
      const bool always = i == g_head.water - 1 || assoc || unscreened;
      if (!always) {
        const REAL m = margin(i, d.data(), 0.0, wilson);
        if (m < tpr::kScreenLn) continue;
        // ln gamma_i of the liquid: the feed's own, or for a vapour that of
        // its incipient liquid z / K (ln phi_L = ln K + ln phi_V there).
        const REAL lngamma = m - std::log(z[i]) + (vapour_side ? lnk_in[ii(i)] : 0.0);
        if (wilson && (lngamma < tpr::kLnGammaApart || !subcritical(i))) continue;
      }
      if (tested && !pure_liquid_too(i)) continue;
      REAL zp = 0.0;
      bool found = pure_trial(i, tested ? gbm::kLiquid : gbm::kLower, w.data(), zp, d.data());
      // Every cold trial (unscreened) of a component close below its
      // critical temperature (near_critical) whose trial on the lower root
      // landed or ended on the answer's other phase, once more on the
      // liquid root, past the first step's landing: a liquid rich in that
      // component can lie next to that vapour, below the plane, reached on
      // the liquid root only (a nitrogen-rich liquid 0.004 in mole fraction
      // from the nitrogen-rich vapour beside a carbon-dioxide liquid at
      // 125.2 K, 3.22 MPa, 1.7e-3 below). It counts where it ends deeper
      // than the lower root's trial and past `depth`. Farther below the
      // critical temperature the same trial runs near the component's
      // vapour pressure (near_saturation), where its first step does not
      // land in the basin of a phase the test holds (pure_trial's rule),
      // and counts only where it ends apart from the other phase.
      const bool retry =
          unscreened && !tested && toward_other && !(found && pure_tpd < kClearlyBelow);
      const bool critical = retry && near_critical(i);
      if (retry && (critical || near_saturation(i))) {
        std::array<REAL, kN> wl{};
        REAL zl = 0.0;
        const REAL tpd_lower = pure_tpd;
        if (pure_trial(i, gbm::kLiquid, wl.data(), zl, d.data(), nullptr, !critical) &&
            pure_tpd < -depth && (!found || pure_tpd < tpd_lower) &&
            (critical || !normalised_near(nc, wl.data(), other, stb::kSamePhase))) {
          found = true;
          zp = zl;
          w = wl;
        } else {
          pure_tpd = tpd_lower;
        }
      }
      if (!found) continue;
      const bool liquid_like = zp < zfeed;
      std::copy_n(w.data(), nc, liquid_like ? x : y);
      pure_index = i;
      return liquid_like ? 1 : 2;
    }
    return 0;
  }

  // The near-critical trials: the smallest eigenvalue of the feed's
  // stability matrix on its root (Jacobi's rotations over the present
  // components) and, where it lies below kCriticalEigen, trials a step
  // kCriticalStep either way along its eigenvector in sqrt(W), each on the
  // root of its lower Gibbs sum. 0 when none is unstable, else 1 with a
  // liquid-like trial in x, 2 with a vapour-like trial in y.
  int critical_trials() {
    std::array<INTEGER, kN> on{};
    INTEGER m = 0;
    for (INTEGER i = 0; i < nc; ++i)
      if (z[i] > 0.0) on[ii(m++)] = i;
    if (m < 2) return 0;
    // Neither the derivative block nor the matrices are cleared (60 kB
    // together): EOS writes the nc x nc block read here, and the matrix
    // and its eigenvectors, held m x m at leading dimension m, are filled
    // whole below before the rotations read them.
    std::array<REAL, kN> lnphi{};
    std::array<REAL, kN * gbm::kLd> dl;
    INTEGER e = 0;
    REAL zz = 0.0;
    EOS(nc, gbm::kDerivs, feed_root, e, t, p, zz, z, lnphi.data(), dl.data());
    const Mat<REAL> dm(dl.data(), gbm::kLd);
    std::array<REAL, kN * kN> a, v;
    Mat<REAL> am(a.data(), m, m), vm(v.data(), m, m);
    REAL norm = 0.0;
    for (INTEGER j = 1; j <= m; ++j)
      for (INTEGER i = 1; i <= m; ++i) {
        const INTEGER ci = on[ii(i - 1)], cj = on[ii(j - 1)];
        am(i, j) = (i == j ? 1.0 : 0.0) + std::sqrt(z[ci] * z[cj]) * dm(ci + 1, cj + 1);
        vm(i, j) = i == j ? 1.0 : 0.0;
        norm += am(i, j) * am(i, j);
      }
    for (int sweep = 0; sweep < kJacobiSweeps; ++sweep) {
      REAL off = 0.0;
      for (INTEGER j = 2; j <= m; ++j)
        for (INTEGER i = 1; i < j; ++i) off += am(i, j) * am(i, j);
      if (!(off > kJacobiTol * norm)) break;
      for (INTEGER q = 2; q <= m; ++q)
        for (INTEGER r = 1; r < q; ++r) {
          const REAL apq = am(r, q);
          if (apq == 0.0) continue;
          const REAL theta = (am(q, q) - am(r, r)) / (2.0 * apq);
          const REAL tn = (theta >= 0.0 ? 1.0 : -1.0) /
                          (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
          const REAL c = 1.0 / std::sqrt(tn * tn + 1.0), sn = tn * c;
          for (INTEGER k = 1; k <= m; ++k) {
            const REAL akr = am(k, r), akq = am(k, q);
            am(k, r) = c * akr - sn * akq;
            am(k, q) = sn * akr + c * akq;
          }
          for (INTEGER k = 1; k <= m; ++k) {
            const REAL ark = am(r, k), aqk = am(q, k);
            am(r, k) = c * ark - sn * aqk;
            am(q, k) = sn * ark + c * aqk;
          }
          for (INTEGER k = 1; k <= m; ++k) {
            const REAL vkr = vm(k, r), vkq = vm(k, q);
            vm(k, r) = c * vkr - sn * vkq;
            vm(k, q) = sn * vkr + c * vkq;
          }
        }
    }
    INTEGER low = 1;
    for (INTEGER k = 2; k <= m; ++k)
      if (am(k, k) < am(low, low)) low = k;
    if (!(am(low, low) < kCriticalEigen)) return 0;
    std::array<REAL, kN> w{};
    for (REAL sign : {1.0, -1.0}) {
      std::fill_n(w.data(), nc, 0.0);
      for (INTEGER k = 1; k <= m; ++k) {
        const INTEGER ci = on[ii(k - 1)];
        const REAL r = std::max(0.0, std::sqrt(z[ci]) + sign * kCriticalStep * vm(k, low));
        w[ii(ci)] = r * r;
      }
      if (const int side = critical_trial(w.data())) return side;
    }
    return 0;
  }

  // The trial between the feed and the answer's other phase: sqrt(W)
  // halfway between sqrt(z) and sqrt(other) (StablRun::between), counted
  // as critical_trial counts. 0, 1 or 2 as critical_trials.
  int between_trial() {
    if (other == nullptr) return 0;
    std::array<REAL, kN> w{};
    for (INTEGER i = 0; i < nc; ++i) {
      if (!(z[i] > 0.0)) continue;
      const REAL r = 0.5 * (std::sqrt(z[i]) + std::sqrt(std::max(other[i], 0.0)));
      w[ii(i)] = r * r;
    }
    return critical_trial(w.data());
  }

  // One near-critical trial w, minimised on the root of its lower Gibbs
  // sum: it counts where it ends `depth` below the plane or on a phase of
  // its own (apart_below). 0 when it does not, else 1 with the liquid-like
  // trial in x, 2 with the vapour-like trial in y. The feed's root stays.
  int critical_trial(REAL* w) {
    REAL tpd = 0.0;
    int side = 0;
    if (trial(w, tpd, nullptr, gbm::kLower, nullptr, true) &&
        (tpd < -depth || apart_below(tpd, w))) {
      std::array<REAL, kN> lnphi{};
      INTEGER e = 0;
      REAL zw = 0.0;
      EOS(nc, gbm::kValues, gbm::kLower, e, t, p, zw, w, lnphi.data(), nullptr);
      side = zw < zfeed ? 1 : 2;
      std::copy_n(w, nc, side == 1 ? x : y);
    }
    g_gbfl.feed_root = feed_root;
    return side;
  }

  // The pure-phase screen's margin of component i from the potentials
  // dref: ln f_i/P there less the pure phase's estimated ln f/P, min(0,
  // ln K) from the incoming K; a trial runs from tpr::kScreenLn up. A split's
  // check (`split`) takes the least of that, the split's own ln K
  // (lnk_split) and Wilson's ln(P_sat/P): the K-values of a non-ideal
  // split carry its activity coefficients, which say nothing of the pure
  // phase (water in a hydrocarbon liquid).
  REAL margin(INTEGER i, const REAL* dref, REAL lnk_split, bool split = true) const {
    const std::size_t ii = static_cast<std::size_t>(i);
    REAL est = std::min(0.0, lnk_in[ii]);
    if (split) {
      est = std::min(est, lnk_split);
      const REAL tc = comp_const(xpc::kTc, i + 1), pc = comp_const(xpc::kPc, i + 1),
                 om = comp_const(xpc::kOmega, i + 1);
      if (tc > 0.0 && pc > 0.0 && !is_undef(om))
        est = std::min(est, tpr::wilson_ln_psat(tc, pc, om, t, p));
    }
    return dref[ii] - est;
  }

  // Near-pure trial of component i on the EOS root `root` against the
  // potentials dref: the pure phase's first substitution step, minimised
  // when its sum of W exceeds kTrialSum; true when it is unstable (w the
  // trial, zp the pure phase's Z; ref the phase of dref, default the feed).
  // With skip_near false the trial runs wherever its first step lands.
  // Sets toward_other (cold trials only, unscreened).
  bool pure_trial(INTEGER i, INTEGER root, REAL* w, REAL& zp, const REAL* dref,
                  const REAL* ref = nullptr, bool skip_near = true) {
    std::array<REAL, kN> lnphi{};
    std::fill_n(w, nc, 0.0);
    w[i] = 1.0;
    INTEGER e = 0;
    EOS(nc, gbm::kValues, root, e, t, p, zp, w, lnphi.data(), nullptr);
    REAL sum = 0.0;
    for (INTEGER k = 0; k < nc; ++k) {
      const std::size_t kk = static_cast<std::size_t>(k);
      w[k] = z[k] > 0.0 ? std::exp(std::min(dref[kk] - lnphi[kk], kExpCap)) : 0.0;
      sum += w[k];
    }
    trace([&](FLine& l) { l.A(" NEAR-PURE TRIAL").I(4, i + 1).A(" SUM W =").E(12, 4, sum); });
    if (!(sum > kTrialSum)) return false;
    // A first step at or below the tangent plane's level (sum W at most 1)
    // that lands next to a phase the test already holds (the feed, the
    // answer's other phase, or a phase of the split: a minimum of the
    // distance, at 0) lies in that phase's basin: its minimisation would
    // only come back there. In a feed of few components a phase is rich in
    // several of them, and their near-pure trials all land on it.
    auto lands_on = [&](const REAL* u) { return normalised_near(nc, w, u, kLandsOn); };
    // A cold trial on the liquid root from a feed on its vapour root is not
    // in the feed's basin, however near it lands: the liquid root of the
    // feed's composition is another phase (beside a nearly pure nitrogen
    // vapour near its critical point, a nitrogen-rich liquid 0.004 away).
    const bool feed_basin =
        !(root == gbm::kLiquid && feed_root == gbm::kVapour && tpr::in_cold_box(t));
    // toward_other only for the cold trials (unscreened) that read it.
    const bool watch = unscreened && ref == nullptr && other != nullptr;
    toward_other = watch && lands_on(other);
    if (skip_near && sum <= 1.0 &&
        (ref != nullptr ? lands_on(x) || lands_on(y)
                        : (feed_basin && lands_on(z)) || (other != nullptr && lands_on(other))))
      return false;
    REAL tpd = 0.0;
    const bool unstable = trial(w, tpd, dref, root, ref, ref == nullptr && pure_only);
    if (watch) toward_other = lands_on(other);
    pure_tpd = tpd;
    return unstable;
  }

  // The answer's own test after the split converged: 0 it stands, 1 it
  // fails (icode). Trials from its phases through the incoming K-values,
  // on the root of each trial's lower Gibbs sum (a methane-rich liquid
  // below a vapour-liquid split is invisible on the vapour root), then on
  // the vapour root. A negative distance means the split found is not the
  // lowest; the split from that trial replaces it when it converges with
  // each phase on its own stable root and its Gibbs energy is lower. A
  // split that keeps a phase on a metastable root fails. With `full`, the
  // split answered is the flash's answer: it must pass the whole test
  // (phases_unstable too), and a first split some trial undercut with no
  // sound restart fails.
  INTEGER check_answer(bool full) {
    std::array<REAL, kN> w{}, x0{}, y0{}, lnk0{}, da0{};
    const bool first_sound = settle();
    const REAL g_first = gsplit;
    std::copy_n(x, nc, x0.data());
    std::copy_n(y, nc, y0.data());
    std::copy_n(lnk, nc, lnk0.data());
    da0 = da;
    const REAL vf0 = vf;
    bool undercut = false;
    for (INTEGER root : {gbm::kLower, gbm::kVapour}) {
      if (!answer_unstable(w.data(), root)) {
        if (first_sound) break;
        continue;
      }
      undercut = undercut || new_phase(w.data());
      REAL zw = 0.0;
      INTEGER e = 0;
      std::array<REAL, kN> lnphi{};
      EOS(nc, gbm::kValues, gbm::kVapour, e, t, p, zw, w.data(), lnphi.data(), nullptr);
      const bool vapour_like = zw > zfeed;
      std::copy_n(w.data(), nc, vapour_like ? y : x);
      start(!vapour_like);
      if (converge() == 0 && settle() && (!first_sound || gsplit < g_first)) {
        if (!full) return 0;
        // The restarted split answers only when it passes the whole test.
        // One within stb::kSamePhase of the split it replaced (the restart went
        // back to it) is still undercut by the trial w.
        if (same_split(x0.data(), y0.data()) && new_phase(w.data())) return 1;
        return answer_unstable(w.data(), gbm::kLower, true) || phases_unstable() ? 1 : 0;
      }
      std::copy_n(x0.data(), nc, x);
      std::copy_n(y0.data(), nc, y);
      std::copy_n(lnk0.data(), nc, lnk);
      da = da0;
      vf = vf0;
    }
    if (!first_sound) return 1;
    if (!full) return 0;
    return undercut || phases_unstable() ? 1 : 0;
  }
};


}  // namespace

namespace {

// Kay's pseudo-critical temperature and pressure of phase w (nc fractions,
// not normalised); false where a present component has no critical
// constants or nothing is present.
bool kay_pseudo_critical(INTEGER nc, const REAL* w, REAL& tpc, REAL& ppc) {
  REAL sum = 0.0;
  tpc = ppc = 0.0;
  for (INTEGER i = 0; i < nc; ++i) {
    if (!(w[i] > 0.0)) continue;
    const REAL tc = comp_const(xpc::kTc, i + 1), pc = comp_const(xpc::kPc, i + 1);
    if (!(tc > 0.0 && pc > 0.0)) return false;
    tpc += w[i] * tc;
    ppc += w[i] * pc;
    sum += w[i];
  }
  if (!(sum > 0.0)) return false;
  tpc /= sum;
  ppc /= sum;
  return true;
}

}  // namespace

bool near_pseudo_critical(INTEGER nc, REAL t, REAL p, const REAL* w) {
  REAL tpc = 0.0, ppc = 0.0;
  if (!kay_pseudo_critical(nc, w, tpc, ppc)) return false;
  return std::fabs(t / tpc - 1.0) <= kKayBand && p >= kKayPLow * ppc && p <= kKayPHigh * ppc;
}

bool near_pseudo_critical_pressure(INTEGER nc, REAL p, const REAL* w) {
  REAL tpc = 0.0, ppc = 0.0;
  if (!kay_pseudo_critical(nc, w, tpc, ppc)) return false;
  return p >= kKayPLow * ppc && p <= kKayPHigh * ppc;
}

// Every K slot the flash reads is an equation of state the evaluator covers.
bool stabl_methods_usable() {
  const ThMethodBlock& m = g_thm;
  auto ok = [](INTEGER code) { return ISSPEC(code) < 2 && fugeos_evaluates(code); };
  if (m.k.route != th::kRouteEos || !ok(m.k.code)) return false;
  if (m.k.liquid != 2) return true;
  return g_ths.loaded() && ok(cm_geti(th_iword(th::kSecCode, th::kSlotK2)));
}

void FLSGB1(INTEGER nc) {
  ThMethodBlock& m = g_thm;
  const int n = static_cast<int>(nc);
  KVSET(th::kSlotK);
  fugeos_forget(m.k.code, th::kSlotK, n);
  if (m.k.liquid == 2 && g_ths.loaded()) {
    const INTEGER code0 = m.k.code, slot0 = m.k.kslot;
    m.k.kslot = th::kSlotK2;
    m.k.code = cm_geti(th_iword(th::kSecCode, th::kSlotK2));
    KVSET(th::kSlotK2);
    fugeos_forget(m.k.code, th::kSlotK2, n);
    m.k.code = code0;
    m.k.kslot = slot0;
  }
}

void stabl_test(INTEGER nc, REAL t, REAL p, REAL* lnk, const REAL* z, REAL* x, REAL* y, REAL& vf,
                INTEGER& isb, INTEGER iprt, INTEGER& icode, const StablRun& run) {
  isb = 0;
  icode = 0;
  Stabl s{nc, t, p, lnk, z, x, y, vf, iprt};
  s.assoc = associating();
  std::copy_n(lnk, nc, s.lnk_in.data());
  s.trace([&](FLine& l) { l.A(" NEW CALC. STARTED, T =").E(14, 6, t).A(" P =").E(14, 6, p); });
  // 1. Feed potentials on the root of the lower Gibbs sum, or those an
  // earlier run on the same feed formed.
  if (run.feed != nullptr && run.feed->known) {
    s.zfeed = run.feed->zfeed;
    g_gbfl.feed_root = run.feed->root;
    std::copy_n(run.feed->d.data(), nc, s.d.data());
  } else {
    INTEGER e = 0;
    std::array<REAL, kN> lnphi{};
    const INTEGER failed = g_gbfl.eval_failed;
    g_gbfl.eval_failed = 0;
    EOS(nc, gbm::kValues, gbm::kLower, e, t, p, s.zfeed, z, lnphi.data(), nullptr);
    for (INTEGER i = 0; i < nc; ++i)
      s.d[static_cast<std::size_t>(i)] = (z[i] > 0.0 ? std::log(z[i]) : gbm::kLnZeroFeed) + lnphi[static_cast<std::size_t>(i)];
    // Only an evaluation that ran is kept.
    if (run.feed != nullptr && g_gbfl.eval_failed == 0) {
      run.feed->known = true;
      run.feed->zfeed = s.zfeed;
      run.feed->root = g_gbfl.feed_root;
      std::copy_n(s.d.data(), nc, run.feed->d.data());
    }
    g_gbfl.eval_failed = std::max(failed, g_gbfl.eval_failed);
  }
  s.other = run.other;
  s.depth = run.depth;
  s.feed_root = g_gbfl.feed_root;
  // A cold split the test converged and a route answers (split_k) gets
  // every near-pure trial, as the cold splits of the flashes' own passes
  // do: its tested phase's screen leaves out a dense nitrogen-methane
  // phase below the tie line of a nitrogen-rich vapour and a
  // carbon-dioxide liquid (132.1 K, 3.32 MPa, 1.0e-3 below), which the
  // near-pure trials of the split's liquid found.
  s.unscreened = run.split_k && tpr::in_cold_box(t);
  if (run.critical || run.between) {
    s.depth = std::max(run.depth, kCriticalDepth);
    const int side = run.between ? s.between_trial() : s.critical_trials();
    if (side == 0) return;
    s.start(side == 1);
    isb = 1;
    icode = s.converge();
    if (icode == 0) icode = s.check_answer(false);
    return;
  }
  if (run.pure_only) {
    s.pure_only = true;
    s.wilson = true;
    s.vapour_side = run.vapour_side;
    s.unscreened = run.unscreened;
    s.largest_too = run.largest_too;
    const INTEGER feed_root = g_gbfl.feed_root;
    s.skip = largest(nc, z);
    // The trials in turn, until one's split says something.
    for (INTEGER from = 0;;) {
      const int side = s.near_pure(-1, -1, from);
      g_gbfl.feed_root = feed_root;
      if (side == 0) {
        isb = 0;
        icode = 0;
        return;
      }
      // A trial less than run.depth below the plane counts for nothing,
      // unless it ended on a phase apart from the feed. The largest
      // component's own trial (largest_too) counts only past run.depth: its
      // shallow end points near a cold liquid of methane and carbon dioxide
      // (108.4 K, 0.40 MPa) are no phase the route's restart can hold, and
      // that route then failed a state it answers with three phases.
      const bool apart = s.pure_index != s.skip && s.apart_below(s.pure_tpd, side == 1 ? x : y);
      if (!(s.pure_tpd < -run.depth) && !apart) {
        from = s.pure_index + 1;
        continue;
      }
      std::array<REAL, kN> trial{};
      std::copy_n(side == 1 ? x : y, nc, trial.data());
      s.start(side == 1);
      isb = 1;
      icode = s.converge();
      if (icode == 0) icode = s.check_answer(false);
      if (icode != 0) {
        // The split labels the trial's side by its Z against the feed's and
        // evaluates the other side on the other root: a nearly pure liquid
        // beside a feed liquid near its bubble point (carbon dioxide in cold
        // nitrogen) leaves the feed's side on the vapour root, whose split
        // does not converge with each phase on its own root. The same trial
        // on the other side.
        std::copy_n(trial.data(), nc, side == 1 ? y : x);
        s.start(side != 1);
        icode = s.converge();
        if (icode == 0) icode = s.check_answer(false);
        // Neither side converged: a split of two liquids, which the
        // substitution evaluates with one side on the vapour root (a
        // carbon-dioxide-rich liquid from a liquid of methane and carbon
        // dioxide at 104.5 K and 0.25 MPa, 0.0033 below). The unconverged
        // split is then the trial beside the feed: the start a caller's
        // liquid-liquid stage needs.
        if (icode != 0) {
          REAL sum = 0.0;
          for (INTEGER i = 0; i < nc; ++i) sum += trial[static_cast<std::size_t>(i)];
          for (INTEGER i = 0; i < nc; ++i) {
            x[i] = trial[static_cast<std::size_t>(i)] / sum;
            y[i] = z[i];
          }
          vf = 1.0 - stb::kNegligibleShare;
        }
      }
      // A trial just below the tangent plane whose split holds a negligible
      // share, or is the feed beside the answer's other phase (run.other),
      // found a phase already at that plane (that other phase, at equal
      // fugacities within the flash's tolerance): the next component's
      // trial (carbon dioxide's, 0.097 below the liquid of a nitrogen-rich
      // vapour at 102 K and 0.24 MPa, after nitrogen's trial ended 1e-7
      // below on that vapour).
      auto same = [&](const REAL* u, const REAL* v) {
        for (INTEGER i = 0; i < nc; ++i)
          if (std::fabs(u[i] - v[i]) > stb::kSamePhase) return false;
        return true;
      };
      const bool onto_other =
          run.other != nullptr &&
          ((same(x, z) && same(y, run.other)) || (same(y, z) && same(x, run.other)));
      // A cold trial (run.unscreened) whose own phase ended apart from the
      // feed and from the answer's other phase (beyond stb::kSamePhase),
      // while its split ran onto the tie line the feed already lay on,
      // found a third phase below that tie line: the feed is unstable with
      // no split (a carbon-dioxide-rich liquid below the split of a
      // methane-nitrogen vapour and a methane-rich liquid at 109.6 K and
      // 0.167 MPa, 1.3e-3 below; a nitrogen-rich liquid 0.0024 from the
      // nitrogen-rich vapour at 125.3 K, 3.22 MPa, 4.5e-4 below).
      if (icode == 0 && onto_other && run.unscreened) {
        if (!normalised_near(nc, trial.data(), z, stb::kSamePhase) &&
            !normalised_near(nc, trial.data(), run.other, stb::kSamePhase)) {
          icode = 1;
          std::copy_n(trial.data(), nc, x);
          std::copy_n(trial.data(), nc, y);
          return;
        }
      }
      if (icode == 0 && !(s.pure_tpd < kClearlyBelow) &&
          (std::min(vf, 1.0 - vf) < stb::kNegligibleShare || onto_other)) {
        from = s.pure_index + 1;
        continue;
      }
      // A trial far below the tangent plane whose split ran back to the feed
      // (its phases labelled on roots they do not hold) leaves the feed
      // unstable all the same: the split did not converge.
      if (icode == 0 && std::min(vf, 1.0 - vf) < stb::kNegligibleShare && s.pure_tpd < kClearlyBelow)
        icode = 1;
      // So does one whose split keeps the feed as one of its phases while its
      // other phase never reached the trial's: from a phase of a two-phase
      // answer the split can run onto that answer's own tie line (the feed
      // beside the answer's other phase), while the trial found a third
      // phase below them both (a methane-rich liquid below the tie line of a
      // nitrogen-rich vapour and a carbon-dioxide-rich liquid at 112 K, 0.59
      // MPa, 0.03 below).
      auto is_feed = [&](const REAL* u) { return same(u, z); };
      auto off_trial = [&](const REAL* u) {
        REAL sum = 0.0, far = 0.0;
        for (INTEGER i = 0; i < nc; ++i) sum += trial[static_cast<std::size_t>(i)];
        for (INTEGER i = 0; i < nc; ++i)
          far = std::max(far, std::fabs(u[i] - trial[static_cast<std::size_t>(i)] / sum));
        return far > kTrialReached;
      };
      if (s.pure_tpd < kClearlyBelow &&
          ((is_feed(x) && off_trial(y)) || (is_feed(y) && off_trial(x)))) {
        // Unstable with no split: both sides the trial, no phase of the feed.
        icode = 1;
        std::copy_n(trial.data(), nc, x);
        std::copy_n(trial.data(), nc, y);
      }
      return;
    }
  }
  bool split = false, unstable = false;
  // A split or trial of the seed's K proves instability from kSplitLower
  // down, or with run.depth only that far below the tangent plane or on a
  // phase apart from the feed (apart_below).
  const REAL proof = std::min(kSplitLower, -run.depth);
  // 2-3. Substitution pre-check.
  vf = 0.5;
  bool ok = !run.split_k && s.step();
  if (ok && s.obfun < kSplitShown)
    s.trace([&](FLine& l) { l.A(" INITIAL ESTIMATE SHOWS PHASE SPLIT G").E(14, 6, s.obfun); });
  for (int it = 0; ok && it < kPrecheck; ++it) {
    if (it == 0 ? !(vf >= 0.0 && vf < 1.0) : !(vf > 0.0 && vf < 1.0)) break;
    if (!s.step()) break;
    s.trace([&](FLine& l) { l.A(" STABL - DELGBS=").E(14, 6, s.obfun); });
    if (s.obfun < proof) {
      s.trace([&](FLine& l) { l.A(" PHASE SPLIT VERIFIED WITHOUT STABILITY ANALYSIS"); });
      split = true;
      break;
    }
    if (s.tpdx < proof || s.tpdy < proof) {
      unstable = true;
      break;
    }
    // A failed split ends the pre-check: the tangent-plane test decides.
    const INTEGER st = CLSOLV(nc, x, y, z, lnk, vf);
    if (st == fjr::kAllOne || st == fjr::kNoConv) break;
    s.trace([&](FLine& l) { l.A(" STABL - IN  DO 200 AFTER CLSOLV - FRAC=").E(14, 6, vf); });
  }
  // 4. Tangent-plane analysis from the trial phases of the current K.
  bool liquid_trial = s.tpdx < s.tpdy;
  if (!split && !unstable) {
    s.trace([&](FLine& l) { l.A(" INSTABILITY NOT VERIFIED, STARTING TANGENT PLANE ANALYSIS"); });
    for (INTEGER i = 0; i < nc; ++i) {
      const REAL k = std::exp(std::clamp(lnk[i], -300.0, 300.0));
      x[i] = z[i] / k;
      y[i] = k * z[i];
    }
    const INTEGER big_x = largest(nc, x), big_y = largest(nc, y);
    const bool vapour_first = vf <= 0.5;
    // The vapour-like trial stood on one real root at every evaluation.
    bool vapour_lone = false;
    for (int pass = 0; pass < 2 && !unstable; ++pass) {
      const bool vapour_trial = (pass == 0) == vapour_first;
      if (vapour_trial && run.split_k) continue;
      REAL& tpd = vapour_trial ? s.tpdy : s.tpdx;
      const INTEGER calls = g_gbfl.eos_calls, shared = g_gbfl.shared_root;
      REAL* w = vapour_trial ? y : x;
      unstable = s.trial(w, tpd, nullptr, gbm::kVapour, nullptr, run.depth > 0.0) &&
                 (run.depth <= 0.0 || tpd < proof || s.apart_below(tpd, w));
      if (vapour_trial) vapour_lone = g_gbfl.shared_root - shared == g_gbfl.eos_calls - calls;
    }
    liquid_trial = s.tpdx < s.tpdy;
    // Where the vapour-like trial stood on one real root at every point
    // (a compressed liquid-like fluid), the same trial on the liquid root
    // repeats its evaluations number for number, and with them its
    // distance, which did not show the feed unstable: it is not run again.
    if (!unstable && run.liquid_root_too && !vapour_lone) {
      // The vapour-like trial of the K-values, this time on the liquid root.
      std::array<REAL, kN> w{};
      for (INTEGER i = 0; i < nc; ++i)
        w[static_cast<std::size_t>(i)] = z[i] * std::exp(std::clamp(lnk[i], -300.0, 300.0));
      REAL tpd = 0.0;
      if (s.trial(w.data(), tpd, nullptr, gbm::kLiquid, nullptr, run.depth > 0.0) &&
          ((tpd < proof && s.off_feed(w.data())) || s.apart_below(tpd, w.data()))) {
        unstable = true;
        liquid_trial = false;
        std::copy_n(w.data(), nc, y);
      }
    }
    if (!unstable && !run.pure_trials) return;
    if (!unstable) {
      // Both trials of the current K call the feed stable: a nearly pure
      // phase they do not reach (water in a gas or a hydrocarbon liquid)
      // may still lower the Gibbs energy. The feed's root stays the one
      // FLASVL reads, whatever root the pure phases took.
      const INTEGER feed_root = g_gbfl.feed_root;
      const int side = s.near_pure(big_x, big_y);
      g_gbfl.feed_root = feed_root;
      if (side == 0) return;
      liquid_trial = side == 1;
    }
  }
  if (!split) s.start(liquid_trial);
  isb = 1;
  icode = s.converge();
  if (icode != 0) return;
  icode = s.check_answer(run.full);
}

}  // namespace tvx
