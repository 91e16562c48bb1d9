#include "flashdrv/flas3p.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/syinit.hpp"
#include "flash/convrule.hpp"
#include "flash/flashk.hpp"
#include "flash/flwrk.hpp"
#include "flash/passwatch.hpp"
#include "flash3/flas3b.hpp"
#include "flash3/flas3o.hpp"
#include "flash3/flcald.hpp"
#include "flash3/flash3.hpp"
#include "flash3/fls3rg.hpp"
#include "flash3/stjudg.hpp"
#include "flash3/tprule.hpp"
#include "flash3/vlle.hpp"
#include "phaseeq/kvwork.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/errreg.hpp"
#include "runtime/spline.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/thblk.hpp"

namespace tvx {

namespace {

constexpr int kTolK = 4;          // K-value tolerance word; the flash works with a tenth of it
constexpr REAL kKFloor = 1e-12;   // K-values of the estimate's splits
constexpr REAL kSplitTol = 1e-12; // vapour-liquid split tolerance
constexpr INTEGER kOnePhaseLimit = 100;  // refinements after the first evaluation
constexpr INTEGER kTwoPhaseLimit = 100;  // solves of the two-phase refinement
constexpr INTEGER kAverageFrom = 6;      // one-phase passes averaged from this one on
// The two-phase refinement: a sequence whose contraction is not measured yet
// is taken to be this many changes from its limit (a ratio of 0.99); a
// fraction's error left below this absolute floor is the split's rounding.
constexpr REAL kUnknownAhead = 100.0;
constexpr REAL kFracFloor = 1e-10;
// The K-value tolerance a two-phase answer is refined to when its stability
// test fails.
constexpr REAL kPolishTol = 1e-10;
constexpr REAL kNearlyPure = 0.99;  // a phase this rich in one component
// FLASH3's substitution stops after its limit of outer iterations. Two
// alike liquids beside a vapour contract slowly: those of 0.41 and 0.64
// carbon dioxide (with methane, nitrogen-rich vapour, 101.8 K, 0.28 MPa)
// still changed their K-values by 1.3e-6 at the limit, against 1e-6
// asked, and 12 more iterations met it. A substitution stopped at its
// limit runs on from where it stopped, as many calls in all as this.
constexpr int kFlash3Calls = 2;
// A first-stage phase whose fractions sum off 1 by more than this is no
// composition the route hands out: its balance with the feed is promised
// to the split tolerance's rounding (about 1e-12), not to the stage's
// K-value acceptance (nitrogen and carbon dioxide at 139.6 K, 107 kPa: the
// liquid summed 1 - 2.4e-8).
constexpr REAL kStageSumOff = 1e-10;
constexpr INTEGER kMsgWarning = vlle::kMsgWarning;
constexpr const char* kNoConvergence = "FLAS3P - KVALUES FOR ALL VAPOR DID NOT CONVERGE";

// Vectors of one call, 1-based over NC components.
struct Views {
  Vec<REAL> z, x, y, k;
  Vec<REAL> zc, k1, k2, kprev, kscr, xrr, xs1, yrr, ys2, x1, yv, x2, s57, kin;
  // The two-phase refinement's extrapolated K-values and last change of ln K
  // (in solver work the stages no longer need).
  Vec<REAL> kx, dprev;
};

// The two-phase refinement's passes repeat to the last bit where they
// cycle (flash/passwatch.hpp): the liquid-liquid refinement of a feed's
// split cycles so through two or four passes to the pass limit on the
// sample's fuzz-found feed.
PassWatch g_pass_watch;

// What recover() keeps while it first refines the feed's split as two
// liquids, for the restarted stages should that answer not stand: the
// vectors Run::for_kept lists, one after another, and the dissolved-gas
// word, the split's share and the liquids' shares.
struct RecoverKeep {
  // At most 13 vectors of the components and 4 of kMaxComp words.
  static constexpr int kWords = 17 * gbe::kMaxComp;
  std::array<REAL, kWords> r{};
  std::array<REAL, 4> scalars{};
};
RecoverKeep g_recover_keep;

// The last answer that was the recovery's two liquids after the stages
// failed (stable by the route's test): its feed and the liquids' shares it
// left in the record. A next flash of the same feed that finds those
// shares in the record (the K-value calls between may move the liquids'
// fractions, never their shares) starts from the record's liquids (see
// Run::carried_liquids).
struct RecoveredLiquids {
  bool set = false;
  INTEGER nc = 0;
  std::array<REAL, gbe::kMaxComp> z{};
  REAL share1 = 0.0, share2 = 0.0;
};
RecoveredLiquids g_recovered_liquids;
// Forgotten by every start-up: a database opened next starts its flashes
// from its own stages, never from liquids another one left.
void forget_recovered_liquids() { g_recovered_liquids = RecoveredLiquids{}; }
[[maybe_unused]] const bool g_recovered_liquids_forget_registered =
    sy_register_forget(forget_recovered_liquids);

// What carried_liquids keeps besides the vectors Run::for_kept lists,
// for the stages should the carried liquids not stand: the vectors the
// refinement writes that the stages may read as scratch (the last and the
// extrapolated K-values) and the answer's phase fractions.
struct CarriedKeep {
  std::array<REAL, gbe::kMaxComp> kprev{}, kx{};
  REAL ftotlq = 0.0, fvapor = 0.0, fliqhc = 0.0;
};
CarriedKeep g_carried_keep;

// The first stage's answer stage_split_to_tolerance keeps while it refines
// that answer, put back should the refinement fail.
struct StageAnswer {
  REAL fvapor = 0.0, fliqhc = 0.0, ftotlq = 0.0, dissolved = 0.0;
  std::array<REAL, gbe::kMaxComp> x{}, y{}, k{};
  std::array<INTEGER, gbe::kMaxComp> flags{};
  // The answer's phases normalised, whose K-values judge it.
  std::array<REAL, gbe::kMaxComp> yn{}, xn{};
};
StageAnswer g_stage_answer;

class Run {
 public:
  Run(IsoFlash& a, const Flas3pWork& w, INTEGER threshold)
      : a_(a), w_(w), nc_(*a.nvl), print_(*a.print), unit_(*a.unit), threshold_(threshold) {
    const INTEGER n = nc_;
    v_.z = Vec<REAL>(a.z, n);
    v_.x = Vec<REAL>(a.x, n);
    v_.y = Vec<REAL>(a.y, n);
    v_.k = Vec<REAL>(a.k, n);
    v_.zc = Vec<REAL>(w.zc, n);
    v_.k1 = Vec<REAL>(w.k1, n);
    v_.k2 = Vec<REAL>(w.k2, n);
    v_.kprev = Vec<REAL>(w.kprev, n);
    v_.kscr = Vec<REAL>(w.kscr, n);
    v_.xrr = Vec<REAL>(w.xrr, n);
    v_.xs1 = Vec<REAL>(w.xs1, n);
    v_.yrr = Vec<REAL>(w.yrr, n);
    v_.ys2 = Vec<REAL>(w.ys2, n);
    v_.x1 = Vec<REAL>(w.x1, n);
    v_.yv = Vec<REAL>(w.y, n);
    v_.x2 = Vec<REAL>(w.x2, n);
    v_.s57 = Vec<REAL>(w.s57, n);
    v_.kx = Vec<REAL>(w.s47, n);
    v_.dprev = Vec<REAL>(w.s56, n);
    v_.kin = Vec<REAL>(w.kin, n);
    eps_ = g_tol.w(kTolK) / 10.0;
    two_ = TwoLiquid::set();
  }

  void go() {
    if (print_ >= 1) {
      FLine l;
      line(l.A(" ENTERED FLAS3P T=").E(13, 5, *a_.t).A(" P=").E(13, 5, *a_.p).str());
    }
    keep();
    INTEGER iigo = 0;
    g_flas3b_stage(a_, iigo);
    if (iigo == 2) {
      // The free-water style result stands: it holds no second liquid.
      set_shares(vlle::kNoShare, vlle::kNoShare);
      remember_liquids(false);
      stage_split_to_tolerance();
      leave();
      return;
    }
    *a_.iffail = kIsoSolved;
    if (print_ >= 2) table_after_stage1();
    const bool ok = carried_liquids() ||
                    (estimate() && ((stages() && finish()) || recover()) && settle() &&
                     vapour_not_liquid());
    remember_liquids(ok && liquids_stood_);
    if (!ok) fail();
    if (!ok && unstable_) *a_.iffail = kIsoUnstable;
    exit_trace();
    leave();
  }

 private:
  void line(Str s) const { funit_write(unit_, s); }
  void tline(Str s) const {
    FLine l;
    line(l.A(" FLAS3P- ").A(s).str());
  }

  REAL share(int liq) const { return two_ ? TwoLiquid::share(liq) : vlle::kNoShare; }
  void set_shares(REAL s1, REAL s2) {
    if (!two_) return;
    TwoLiquid::share(1) = s1;
    TwoLiquid::share(2) = s2;
  }
  Vec<REAL> tl(int liq, int v) const { return TwoLiquid::vec(liq, v, nc_); }
  void vapour_copy(const Vec<REAL>& y) {
    if (g_twp.len(kvw::kCopyX1) < nc_) return;
    const Vec<REAL> c = kv_vec(kvw::kCopyX1);
    for (INTEGER i = 1; i <= nc_; ++i) c(i) = y(i);
  }
  static void copy(const Vec<REAL>& to, const Vec<REAL>& from, INTEGER n) {
    for (INTEGER i = 1; i <= n; ++i) to(i) = from(i);
  }

  // Entry values kept for the restore on failure.
  void keep() {
    ftotlq0_ = *a_.ftotlq;
    fvapor0_ = *a_.fvapor;
    fliqhc0_ = *a_.fliqhc;
    share0_[0] = share(1);
    share0_[1] = share(2);
    copy(v_.kin, v_.k, nc_);
  }

  void fail() {
    *a_.ftotlq = ftotlq0_;
    *a_.fvapor = fvapor0_;
    *a_.fliqhc = fliqhc0_;
    set_shares(share0_[0], share0_[1]);
    *a_.iffail = kIsoFailed;
    copy(v_.k, v_.kin, nc_);
  }

  // A vapour and liquid answer the first stage finished (no free water, no
  // second liquid) keeps K-values the stage accepted at a relative change
  // of fwl::kEstimateKTol, and its phases' fugacities can lie further apart
  // than the route's K-value tolerance eps_ (methane and nitrogen at 155.2
  // K, 2.49 MPa: 1.2e-4 in ln f against 1e-4). The K-values of its phases
  // are evaluated once; where they differ from the split's own (y/x) by
  // more than eps_ in ln K in a component both phases hold above the trace,
  // the split is refined by the two-phase refinement from them. An answer
  // within eps_, or whose refinement fails, stands as the stage left it.
  void stage_split_to_tolerance() {
    const REAL fv = *a_.fvapor;
    if (*a_.iffail != kIsoSolved || *a_.fwater > 0.0 || !(fv > 0.0 && fv < 1.0) ||
        nc_ > gbe::kMaxComp)
      return;
    const Vec<REAL>& z = v_.z;
    StageAnswer& kept = g_stage_answer;
    kept.dissolved = *a_.dissolved;
    // The phases' fugacities are those of their normalised compositions
    // (the stage's phases can sum off 1 by more than a tenth of eps_).
    std::copy_n(a_.y, nc_, kept.yn.begin());
    std::copy_n(a_.x, nc_, kept.xn.begin());
    VNORM(nc_, kept.yn.data());
    VNORM(nc_, kept.xn.data());
    INTEGER ier = 0;
    vlle_kvalues(nc_, kept.yn.data(), kept.xn.data(), v_.kscr.p, *a_.t, *a_.p, vlle::kBoth,
                 a_.flags, *a_.dissolved, ier);
    REAL gap = 0.0, sy = 0.0, sx = 0.0;
    for (INTEGER i = 1; i <= nc_ && ier <= 0; ++i) {
      const std::size_t j = static_cast<std::size_t>(i - 1);
      sy += a_.y[j];
      sx += a_.x[j];
      const REAL y = kept.yn[j], x = kept.xn[j], k = v_.kscr(i);
      if (!(z(i) > 0.0 && y > tpr::kTrace && x > tpr::kTrace && k > 0.0)) continue;
      gap = std::max(gap, std::fabs(std::log(k * x / y)));
    }
    // (A stage that left a phase's fractions unset, summing 0, gave no
    // composition to judge.)
    auto off = [](REAL sum) { return sum > 0.0 && std::fabs(sum - 1.0) > kStageSumOff; };
    const bool off_one = off(sy) || off(sx);
    if (ier > 0 || !(gap > eps_ || off_one)) {
      *a_.dissolved = kept.dissolved;
      return;
    }
    kept.fvapor = fv;
    kept.fliqhc = *a_.fliqhc;
    kept.ftotlq = *a_.ftotlq;
    std::copy_n(a_.x, nc_, kept.x.begin());
    std::copy_n(a_.y, nc_, kept.y.begin());
    std::copy_n(a_.k, nc_, kept.k.begin());
    std::copy_n(a_.flags, nc_, kept.flags.begin());
    for (INTEGER i = 1; i <= nc_; ++i) {
      v_.zc(i) = z(i);
      v_.k(i) = v_.kscr(i);
      a_.flags[i - 1] = z(i) > 0.0 ? 1 : 0;
    }
    if (print_ >= 1) tline("FIRST STAGE'S SPLIT REFINED TO THE K-VALUE TOLERANCE");
    iphtyp_ = ptype::kVapourLiquid1;
    if (two_phases(eps_, true)) return;
    *a_.fvapor = kept.fvapor;
    *a_.fliqhc = kept.fliqhc;
    *a_.ftotlq = kept.ftotlq;
    *a_.dissolved = kept.dissolved;
    std::copy_n(kept.x.begin(), nc_, a_.x);
    std::copy_n(kept.y.begin(), nc_, a_.y);
    std::copy_n(kept.k.begin(), nc_, a_.k);
    std::copy_n(kept.flags.begin(), nc_, a_.flags);
    *a_.iffail = kIsoSolved;
  }

  // The estimate: a vapour-liquid split at the current K-values, then the
  // liquid split by the distribution coefficients. A failed split or a
  // distribution coefficient that is not finite and positive fails the flash.
  bool estimate() {
    const Vec<REAL>& z = v_.z;
    for (INTEGER i = 1; i <= nc_; ++i) {
      v_.zc(i) = z(i);
      v_.kscr(i) = std::max(v_.k(i), kKFloor);
    }
    REAL fv = 0.0, beta = 0.0;
    INTEGER iter = 0, ierr = 0;
    FLASHK(nc_, v_.zc.p, v_.kscr.p, kSplitTol, v_.xrr.p, v_.yrr.p, fv, iter, ierr);
    if (ierr == flk::kNoConvergence || !two_) return false;
    const Vec<REAL> d = TwoLiquid::dcoef(nc_);
    for (INTEGER i = 1; i <= nc_; ++i) {
      if (z(i) > 0.0 && !(std::isfinite(d(i)) && d(i) > 0.0)) return false;
      v_.kscr(i) = d(i) > 0.0 ? std::max(1.0 / d(i), kKFloor) : kKFloor;
    }
    FLASHK(nc_, v_.xrr.p, v_.kscr.p, kSplitTol, v_.xs1.p, v_.ys2.p, beta, iter, ierr);
    if (ierr == flk::kNoConvergence) return false;
    const Vec<REAL> tx1 = tl(1, l2p::kVecX), tx2 = tl(2, l2p::kVecX);
    for (INTEGER i = 1; i <= nc_; ++i) {
      v_.y(i) = v_.yrr(i);
      v_.x(i) = v_.xrr(i);
      tx1(i) = v_.x1(i) = v_.xs1(i);
      tx2(i) = v_.x2(i) = v_.ys2(i);
      v_.yv(i) = v_.yrr(i);
      a_.flags[i - 1] = z(i) > 0.0 ? 1 : 0;
    }
    vapour_copy(v_.yrr);
    set_shares(1.0 - beta, beta);
    *a_.fvapor = fv;
    *a_.fliqhc = 1.0 - fv;
    thy_ = fv;
    thx_ = (1.0 - fv) * (1.0 - beta);
    thz_ = (1.0 - fv) - thx_;
    if (print_ >= 2) composition_table();
    if (print_ >= 1) {
      tline("BEFORE FLAS3O");
      shares_line();
      fractions_line();
    }
    return true;
  }

  // The phase-fraction stage, the classification and, for three phases, the
  // successive-substitution stage.
  // liquids_only: the phase-fraction stage in its liquid-liquid mode.
  bool stages(bool liquids_only = false) {
    INTEGER ierr = 0;
    FLAS3O(nc_, v_.zc.p, v_.yv.p, v_.x1.p, v_.x2.p, v_.k1.p, v_.k2.p, thy_, thx_, thz_, *a_.t,
           *a_.p, a_.flags, v_.kprev.p, w_.s47, w_.s56, w_.s57, liquids_only ? 2 : *a_.ifixlw,
           liquids_only ? 1.0 : *a_.ftotlq, *a_.dissolved, ierr, print_, unit_, threshold_);
    if (print_ >= 1) stage_line("AFTER FLAS3O - IERR=", ierr);
    if (ierr != 0) return false;
    FLS3RG(unit_, print_, thx_, thy_, thz_, iphtyp_);
    if (iphtyp_ == ptype::kThree) {
      for (int call = 1;; ++call) {
        FLASH3(nc_, v_.zc.p, v_.yv.p, v_.x1.p, v_.x2.p, v_.k1.p, v_.k2.p, thy_, thx_, thz_,
               *a_.t, *a_.p, a_.flags, v_.kprev.p, w_.s47, w_.s56, w_.s57, w_.s58,
               *a_.dissolved, ierr, print_, unit_, threshold_);
        if (print_ >= 1) stage_line("AFTER FLASH3 - IERR=", ierr);
        if (ierr != vlr::kFailed || call >= kFlash3Calls) break;
      }
      if (ierr != 0) return false;
      FLS3RG(unit_, print_, thx_, thy_, thz_, iphtyp_);
    }
    copy(v_.xs1, v_.x1, nc_);
    copy(v_.yrr, v_.yv, nc_);
    copy(v_.ys2, v_.x2, nc_);
    copy(v_.y, v_.yv, nc_);
    return true;
  }

  bool finish() {
    switch (iphtyp_) {
      case ptype::kThree:
        three_phases();
        return true;
      case ptype::kVapour:
      case ptype::kLiquid1:
      case ptype::kLiquid2:
        return one_phase();
      case ptype::kVapourLiquid1:
      case ptype::kVapourLiquid2:
      case ptype::kLiquids:
        return two_phases(eps_);
      default:
        return false;
    }
  }

  void three_phases() {
    const Vec<REAL> tx1 = tl(1, l2p::kVecX), tx2 = tl(2, l2p::kVecX);
    const Vec<REAL> tk1 = tl(1, l2p::kVecK), tk2 = tl(2, l2p::kVecK), d = TwoLiquid::dcoef(nc_);
    const REAL liq = 1.0 - thy_;
    *a_.fvapor = thy_;
    *a_.fliqhc = *a_.ftotlq = liq;
    set_shares(thx_ / liq, thz_ / liq);
    for (INTEGER i = 1; i <= nc_; ++i) {
      tx1(i) = v_.x1(i);
      tx2(i) = v_.x2(i);
      v_.x(i) = (thx_ * v_.x1(i) + thz_ * v_.x2(i)) / liq;
      v_.k(i) = liq / (thx_ / v_.k1(i) + thz_ / v_.k2(i));
      tk1(i) = v_.k1(i);
      tk2(i) = v_.k2(i);
      d(i) = v_.k2(i) / v_.k1(i);
    }
    vapour_copy(v_.yv);
  }

  // An answer of fewer than three phases stands only when it is stable: the
  // tangent-plane test of its largest phase (its phases share their
  // potentials, so one test judges them all). An unstable answer restarts
  // the stages from the split the test found, twice (a one-liquid answer
  // the second time in the liquid-liquid mode), then once from the feed's
  // own split (recover: restarts from a phase's split can keep coming back
  // to the same two phases beside a third); an answer that is still
  // unstable fails the flash with kIsoUnstable. Where the test cannot run
  // (K-value methods the test does not evaluate, more than its component
  // limit) the answer stands as found.
  bool settle() {
    const bool liquid_answer = iphtyp_ == ptype::kLiquid1 || iphtyp_ == ptype::kLiquid2;
    bool polished = false;
    for (int round = 0;; ++round) {
      // Two liquids that stood by this same test (stable_liquids) are not
      // tested again.
      if (iphtyp_ == ptype::kThree || liquids_stood_) return true;
      INTEGER verdict = test_answer(nearly_pure_largest());
      if (print_ >= 1) {
        FLine l;
        line(l.A(" FLAS3P- STABILITY OF THE ANSWER=").I(3, verdict).I(3, iphtyp_).str());
      }
      // Near a three-phase state a third phase's tangent-plane distance is
      // about 0, and the error a two-phase answer keeps at the flash's
      // tolerance can tip it below: the test then finds no split of lower
      // Gibbs energy (verdict 2). Such an answer is refined to kPolishTol
      // once and tested again, both its phases now (the trials of one phase
      // seeded by K-values may miss what those of the other find), before
      // it counts as unstable; a split the test did find (verdict 1) stands
      // against the answer as it is.
      if (verdict == 2 && !polished && two_phase_answer() && eps_ > kPolishTol) {
        polished = true;
        if (print_ >= 1) tline("REFINING THE ANSWER BEFORE ITS STABILITY TEST");
        if (two_phases(kPolishTol, true)) {
          verdict = test_answer(true);
          if (print_ >= 1) {
            FLine l;
            line(l.A(" FLAS3P- STABILITY OF THE ANSWER=").I(3, verdict).I(3, iphtyp_).str());
          }
        }
      }
      if (verdict <= 0) return true;
      // A second try: for a liquid answer the split as the two liquids of
      // the liquid-liquid mode, where no vapour start can draw the stage
      // away from it; for another answer a restart from the split its
      // first restart's answer shows (one phase, then two, then the
      // third).
      if (round >= 2) {
        if (round == 2 && recover()) continue;
        unstable_ = true;
        return false;
      }
      restart_from_split();
      if (!(stages(round == 1 && liquid_answer) && finish())) return false;
    }
  }

  // The answer's largest phase is nearly one component: the trials its
  // K-values seed stay near that component, so the other phase is tested
  // too.
  bool nearly_pure_largest() const { return top_fraction(largest_phase().p) > kNearlyPure; }

  // The largest mole fraction of a phase.
  REAL top_fraction(const REAL* ph) const {
    REAL top = 0.0;
    for (INTEGER i = 0; i < nc_; ++i) top = std::max(top, ph[i]);
    return top;
  }

  bool two_phase_answer() const {
    return iphtyp_ == ptype::kVapourLiquid1 || iphtyp_ == ptype::kVapourLiquid2 ||
           iphtyp_ == ptype::kLiquids;
  }

  // The composition of the answer's largest phase.
  Vec<REAL> largest_phase() const {
    const REAL fv = *a_.fvapor;
    switch (iphtyp_) {
      case ptype::kVapour:
        return v_.y;
      case ptype::kLiquids:
        return share(1) >= share(2) ? tl(1, l2p::kVecX) : tl(2, l2p::kVecX);
      case ptype::kVapourLiquid1:
      case ptype::kVapourLiquid2:
        return fv >= 0.5 ? v_.y : v_.x;
      default:
        return v_.x;
    }
  }

  // The phase of a two-phase answer beside its largest, or null.
  const REAL* other_phase(const Vec<REAL>& largest) const {
    switch (iphtyp_) {
      case ptype::kLiquids: {
        const Vec<REAL> x1 = tl(1, l2p::kVecX), x2 = tl(2, l2p::kVecX);
        return largest.p == x1.p ? x2.p : x1.p;
      }
      case ptype::kVapourLiquid1:
      case ptype::kVapourLiquid2:
        return largest.p == v_.y.p ? v_.x.p : v_.y.p;
      default:
        return nullptr;
    }
  }

  // Tangent-plane test of the answer's largest phase, seeded with the
  // answer's K-values: -1 not run, 0 stable, 1 or 2 unstable (split_a_,
  // split_b_ hold the split the test found).
  // both: a test of the largest phase that finds it stable is followed by a
  // test of the other phase of a two-phase answer.
  // A phase the answer's K-values call stable is tested again from
  // Wilson's K-values: the K-values of a single phase converged to 1 seed
  // no trial away from it, and those of a water phase beside a gas say
  // nothing of a hydrocarbon liquid (their screen of near-pure trials
  // takes a hydrocarbon's pure phase to lie near P); Wilson's estimate of
  // each pure component's vapour pressure screens them all. Of a two-phase
  // answer the phase less rich in its main component gets that test (the
  // trials of a nearly pure phase stay near it). Only a split that test
  // converged counts against the answer: a trial from Wilson's K-values
  // that comes back to the tested phase can leave a distance of rounding
  // size below 0 and no split.
  INTEGER test_answer(bool both = false) {
    if (nc_ > gbe::kMaxComp) return -1;
    const Vec<REAL> ph = largest_phase();
    const REAL* other = other_phase(ph);
    using Seed = JudgeOptions::Seed;
    INTEGER verdict = test_phase(ph.p, other, Seed::kAnswer);
    if (verdict == 0 && both && other != nullptr) verdict = test_phase(other, ph.p, Seed::kAnswer);
    if (verdict != 0) return verdict;
    wilson_kvalues(nc_, *a_.t, *a_.p, v_.z.p, wilson_.data());
    if (other != nullptr && !wilson_says_more()) return 0;
    const bool swap = other != nullptr && top_fraction(other) < top_fraction(ph.p);
    verdict = swap ? test_phase(other, ph.p, Seed::kWilson) : test_phase(ph.p, other, Seed::kWilson);
    return verdict == 1 ? 1 : 0;
  }
  // Wilson's K-values seed trials a two-phase answer's do not: some
  // component its K-values call volatile (K >= 1) lies below its vapour
  // pressure's estimate at P (Wilson K < 1), so the screen of its
  // near-pure trial took its pure phase near P where a liquid of it lies
  // far below. (A single phase's K-values, near 1, say nothing: it is
  // always tested.)
  bool wilson_says_more() const {
    for (INTEGER i = 1; i <= nc_; ++i)
      if (v_.z(i) > 0.0 && v_.k(i) >= 1.0 && wilson_[static_cast<std::size_t>(i - 1)] < 1.0) return true;
    return false;
  }
  // The judge's test of phase ph seeded by the answer's K-values or by
  // Wilson's of the feed (wilson_, computed by the caller): the trials of
  // the seed and their near-pure trials, no Wilson's near-pure trials (the
  // Wilson-seeded test screens every pure component by its vapour
  // pressure).
  INTEGER test_phase(const REAL* ph, const REAL* other, JudgeOptions::Seed seed) {
    for (INTEGER i = 0; i < nc_; ++i) tested_[static_cast<std::size_t>(i)] = ph[i];
    JudgeOptions o;
    o.seed = seed;
    // A cold phase gets every near-pure trial after its seed's: a liquid
    // of methane and carbon dioxide at 104.5 K and 0.25 MPa parts into two
    // (0.0036 below) only toward nearly pure carbon dioxide, which neither
    // seed reaches.
    if (seed == JudgeOptions::Seed::kAnswer && tpr::in_cold_box(*a_.t)) {
      o.wilson_near_pure = true;
      o.depth = tpr::kColdTrialDepth;
      every_cold_pure_trial(*a_.t, o);
      // The near-pure trial of the phase's own largest component too
      // (JudgeOptions::largest_too): an answer it finds unstable restarts
      // the stages from its split.
      o.largest_too = true;
      // The near-critical trials too, as on the free-water flash's cold
      // answers (a search's flashes keep without them): a nitrogen-rich
      // vapour near its critical point beside a liquid parts a second phase
      // close to it that no trial of K-values or pure phases reaches.
      o.near_critical = !a_.options.search;
    }
    const JudgeCase c{nc_, *a_.t, *a_.p, tested_.data(), other, a_.k, wilson_.data()};
    return stjudg(c, o, split_a_.data(), split_b_.data(), split_vf_);
  }

  // The stages failed (their K-values did not converge, a single phase's
  // K-values did not settle): the feed's tangent-plane test from Wilson's
  // K-values; the split it finds refined as two liquids, which stands
  // where its own stability test finds it stable; else the stages once
  // more from that split, else the two liquids again. A feed the test finds
  // stable, or whose runs fail too, fails the flash; an answer found goes
  // on to its own stability test.
  // The two liquids come first because restarted stages cannot settle a
  // split whose liquids' K-values of a trace swing for good: they ran to
  // their limit of 500 iterations before the same refinement answered (4.6
  // M of the 5.0 M instructions of each such flash of n-octane with a tenth
  // of methane and a trace of water at 199 K, 15.6 to 6.6 MPa). Where the
  // restarted stages answer three phases, or one phase, the two liquids
  // are unstable and the stages run as before (all 16 such recoveries of
  // the ternary and cold three-phase scans); where they answer two liquids
  // the refinement answers the same two, its liquid 1 the split's second
  // side, which may be the stages' liquid 2.
  bool recover() {
    if (recovered_ || nc_ > gbe::kMaxComp) return false;
    recovered_ = true;
    if (print_ >= 1) tline("STAGES FAILED - STABILITY TEST OF THE FEED");
    wilson_kvalues(nc_, *a_.t, *a_.p, v_.z.p, wilson_.data());
    if (test_phase(v_.z.p, nullptr, JudgeOptions::Seed::kWilson) != 1) return false;
    for (INTEGER i = 1; i <= nc_; ++i) v_.k(i) = wilson_[static_cast<std::size_t>(i - 1)];
    if (stable_liquids_from_split()) return true;
    iphtyp_ = ptype::kVapour;
    restart_from_split();
    return (stages() && finish()) || liquids_from_split();
  }

  // The feed's split refined as two liquids and tested as settle() first
  // tests an answer: true leaves a stable answer standing; false leaves
  // every word the restarted stages, their answer or the next flash's
  // estimate read as it was.
  bool stable_liquids_from_split() {
    return stable_liquids([this] { return liquids_from_split(); });
  }

  // Two liquids refined by refine() and tested as settle() first tests an
  // answer: true leaves a stable answer standing (liquids_stood_); false
  // leaves the words for_kept lists, the dissolved-gas word, the split's
  // share and the liquids' shares as they were.
  template <class F>
  bool stable_liquids(F refine) {
    RecoverKeep& k = g_recover_keep;
    const bool copy_x1 = g_twp.len(kvw::kCopyX1) >= nc_;
    std::size_t kept = 0;
    for_kept(copy_x1, [&](REAL* v, INTEGER n) {
      std::copy_n(v, n, k.r.begin() + static_cast<std::ptrdiff_t>(kept));
      kept += static_cast<std::size_t>(n);
    });
    k.scalars = {*a_.dissolved, split_vf_, share(1), share(2)};
    if (refine() && test_answer(nearly_pure_largest()) <= 0) {
      liquids_stood_ = true;
      return true;
    }
    std::size_t at = 0;
    for_kept(copy_x1, [&](REAL* v, INTEGER n) {
      std::copy_n(k.r.begin() + static_cast<std::ptrdiff_t>(at), n, v);
      at += static_cast<std::size_t>(n);
    });
    *a_.dissolved = k.scalars[0];
    split_vf_ = k.scalars[1];
    set_shares(k.scalars[2], k.scalars[3]);
    return false;
  }

  // A flash of the feed whose last answer was the recovery's two liquids,
  // the record holding the liquids' shares as that answer left them: the
  // record's liquids refined at this flash's state and tested, before the
  // stages. Where the stages failed at the last state they fail again near
  // it (n-octane with a tenth of methane and a trace of water at 199 K:
  // every flash of an entropy search from 15.6 down to 8 MPa, each 1.2 M
  // instructions of stages before its recovery), and the last answer's
  // liquids start the refinement nearer than the feed's split. An answer
  // that does not stand leaves the words the stages read as they were, and
  // the flash goes on as any other.
  bool carried_liquids() {
    const RecoveredLiquids& m = g_recovered_liquids;
    if (!two_ || !m.set || m.nc != nc_ || nc_ > gbe::kMaxComp) return false;
    if (share(1) != m.share1 || share(2) != m.share2) return false;
    for (INTEGER i = 1; i <= nc_; ++i)
      if (v_.z(i) != m.z[static_cast<std::size_t>(i - 1)]) return false;
    CarriedKeep& c = g_carried_keep;
    std::copy_n(v_.kprev.p, nc_, c.kprev.begin());
    std::copy_n(v_.kx.p, nc_, c.kx.begin());
    c.ftotlq = *a_.ftotlq;
    c.fvapor = *a_.fvapor;
    c.fliqhc = *a_.fliqhc;
    // Liquid 1 is the split's second side (liquids_of).
    std::copy_n(tl(2, l2p::kVecX).p, nc_, liquid_.begin());
    std::copy_n(tl(1, l2p::kVecX).p, nc_, dense_.begin());
    const REAL s1 = m.share1;
    if (stable_liquids([&] {
          return liquids_of(liquid_.data(), dense_.data(), s1,
                            "TWO LIQUIDS OF THE LAST ANSWER");
        }))
      return true;
    std::copy_n(c.kprev.begin(), nc_, v_.kprev.p);
    std::copy_n(c.kx.begin(), nc_, v_.kx.p);
    *a_.ftotlq = c.ftotlq;
    *a_.fvapor = c.fvapor;
    *a_.fliqhc = c.fliqhc;
    return false;
  }

  // Keeps the feed and the liquids' shares of an answer that is the
  // recovery's two liquids (stood), else forgets the last one.
  void remember_liquids(bool stood) {
    RecoveredLiquids& m = g_recovered_liquids;
    m.set = stood && two_ && nc_ <= gbe::kMaxComp;
    if (!m.set) return;
    m.nc = nc_;
    std::copy_n(v_.z.p, nc_, m.z.begin());
    m.share1 = share(1);
    m.share2 = share(2);
  }

  // Calls f(vector, length) on each vector the two-liquid refinement or
  // the stability test writes that the restarted stages, their answer or
  // the next flash read: the K-values the restart starts the vapour from,
  // the stages' K-value sets, the test's phase and split, and the liquids'
  // record (the distribution coefficients the next flash's estimate
  // splits by).
  template <class F>
  void for_kept(bool copy_x1, F f) {
    const INTEGER n = nc_, m = gbe::kMaxComp;
    for (const Vec<REAL>* v : {&v_.k, &v_.k1, &v_.k2, &v_.dprev, &v_.s57}) f(v->p, n);
    for (std::array<REAL, gbe::kMaxComp>* v : {&tested_, &split_a_, &split_b_, &wilson_})
      f(v->data(), m);
    if (copy_x1) f(kv_vec(kvw::kCopyX1).p, n);
    if (!two_) return;
    f(TwoLiquid::dcoef(n).p, n);
    for (int liq = 1; liq <= 2; ++liq)
      for (int v : {l2p::kVecX, l2p::kVecCoef, l2p::kVecK}) f(tl(liq, v).p, n);
  }

  // The split of the feed's stability test refined as two liquids from
  // its own distribution coefficients, without the stages (whose K-values
  // can cycle where no vapour exists); the feed stands in as the vapour
  // the K-value calls take.
  bool liquids_from_split() {
    return liquids_of(split_a_.data(), split_b_.data(), split_vf_,
                      "TWO LIQUIDS FROM THE SPLIT OF THE STABILITY TEST");
  }

  // The split xa | xb (vf the share of xb) refined as two liquids from its
  // own distribution coefficients; the feed stands in as the vapour the
  // K-value calls take. xa and xb may be the answer's own phases; what
  // names the refinement in the trace.
  bool liquids_of(const REAL* xa, const REAL* xb, REAL vf, Str what) {
    if (!two_) return false;
    const Vec<REAL> d = TwoLiquid::dcoef(nc_);
    const Vec<const REAL> a(xa, nc_), b(xb, nc_);
    for (INTEGER i = 1; i <= nc_; ++i) {
      if (v_.z(i) > 0.0 && !(a(i) > 0.0 && b(i) > 0.0)) return false;
      d(i) = v_.z(i) > 0.0 ? b(i) / a(i) : 1.0;
      v_.y(i) = v_.zc(i) = v_.z(i);
      a_.flags[i - 1] = v_.z(i) > 0.0 ? 1 : 0;
    }
    if (print_ >= 1) tline(what);
    set_shares(vf, 1.0 - vf);
    iphtyp_ = ptype::kLiquids;
    return two_phases(eps_, true);
  }

  // A vapour and liquid answer whose vapour is itself a liquid by density
  // (FVDENS) is a split of two liquids: the phase of a dense n-octane
  // liquid beside its free water at 199 K and 2.2 MPa, held in the vapour's
  // place after the stages dropped a liquid, carries an entropy 89 units
  // (of the outer searches' residuals) apart from the same liquid's, a
  // jump a search at fixed temperature closes in on for good. It is
  // refined as two liquids and tested again; where that refinement fails
  // the flash fails.
  bool vapour_not_liquid() {
    if (!(iphtyp_ == ptype::kVapourLiquid1 || iphtyp_ == ptype::kVapourLiquid2)) return true;
    const REAL fv = *a_.fvapor;
    if (!(fv > 0.0 && fv < 1.0) || !FVDENS(nc_, a_.y, *a_.t, *a_.p)) return true;
    const Vec<REAL> liquid(liquid_.data(), nc_), dense(dense_.data(), nc_);
    for (INTEGER i = 1; i <= nc_; ++i) {
      liquid(i) = v_.x(i);
      dense(i) = v_.y(i);
    }
    return liquids_of(liquid_.data(), dense_.data(), fv,
                      "THE VAPOUR IS A LIQUID BY DENSITY - TWO LIQUIDS") &&
           settle();
  }

  // Starts of the restarted stages: the answer's phases in their slots and
  // the phase of the split farther from the tested phase in the empty one;
  // from one phase, the split's two sides as the liquids and the vapour of
  // the answer's K-values.
  void restart_from_split() {
    const INTEGER n = nc_;
    auto farther = [&](const std::array<REAL, gbe::kMaxComp>& u) {
      REAL d = 0.0;
      for (INTEGER i = 0; i < n; ++i) d = std::max(d, std::fabs(u[static_cast<std::size_t>(i)] - tested_[static_cast<std::size_t>(i)]));
      return d;
    };
    const std::array<REAL, gbe::kMaxComp>& fresh =
        farther(split_a_) >= farther(split_b_) ? split_a_ : split_b_;
    auto put = [&](const Vec<REAL>& to, const REAL* from) {
      for (INTEGER i = 1; i <= n; ++i) to(i) = from[i - 1];
    };
    const Vec<REAL> tx1 = tl(1, l2p::kVecX), tx2 = tl(2, l2p::kVecX);
    switch (iphtyp_) {
      case ptype::kVapourLiquid1:
      case ptype::kVapourLiquid2:
        copy(v_.yv, v_.y, n);
        copy(v_.x1, v_.x, n);
        put(v_.x2, fresh.data());
        break;
      case ptype::kLiquids:
        copy(v_.x1, tx1, n);
        copy(v_.x2, tx2, n);
        put(v_.yv, fresh.data());
        break;
      default:
        put(v_.x1, split_a_.data());
        put(v_.x2, split_b_.data());
        for (INTEGER i = 1; i <= n; ++i) v_.yv(i) = v_.z(i) * std::max(v_.k(i), kKFloor);
        VNORM(n, v_.yv.p);
        break;
    }
    for (INTEGER i = 1; i <= n; ++i) {
      v_.zc(i) = v_.z(i);
      a_.flags[i - 1] = v_.z(i) > 0.0 ? 1 : 0;
    }
    *a_.ftotlq = ftotlq0_;
    *a_.fvapor = fvapor0_;
    *a_.fliqhc = fliqhc0_;
    thy_ = thx_ = thz_ = 1.0 / 3.0;
    if (print_ >= 1) tline("RESTART FROM THE SPLIT OF THE STABILITY TEST");
  }

  // A pass of the two-liquid refinement left its split in place: the split's
  // fraction within conv::kFracLeft of the last pass's (relative to the
  // smaller liquid) and the K-values within tol of the last pass's in every
  // component both liquids hold above tpr::kTrace. A component one liquid
  // holds below the trace moves that liquid by less than the trace, and its
  // K-value can swing for good: against the vapour the passes rebuild from
  // the liquids' K-values, n-octane at 1e-32 in the water beside an
  // n-octane liquid at 199 K and 15.6 MPa takes distribution coefficients
  // of 3.6e31 and 6.3e38 in turn while the split stays the same to the last
  // bit (the split's fugacities leave such a component unjudged likewise,
  // vapour_less_dense).
  bool split_still(REAL tol, REAL teta, REAL teta_last) const {
    if (!(teta > 0.0 && teta < 1.0) || !(dkmax(true) < tol)) return false;
    return std::fabs(teta - teta_last) <= conv::kFracLeft * std::min(teta, 1.0 - teta) + kFracFloor;
  }

  // Largest relative change of the scratch K-values against the previous
  // ones over the components whose feed exceeds the tolerance.
  // in_both: of those, only the components the split (yrr | xs1) holds
  // above tpr::kTrace in both phases.
  REAL dkmax(bool in_both = false) const {
    REAL m = 0.0;
    for (INTEGER i = 1; i <= nc_; ++i) {
      if (!(v_.z(i) > eps_)) continue;
      if (in_both && !(v_.yrr(i) > tpr::kTrace && v_.xs1(i) > tpr::kTrace)) continue;
      m = std::max(m, std::fabs(v_.kscr(i) - v_.kprev(i)) / v_.kscr(i));
    }
    return m;
  }

  bool one_phase() {
    const Vec<REAL>& z = v_.z;
    const bool vap = iphtyp_ == ptype::kVapour;
    set_shares(vlle::kNoShare, vlle::kNoShare);
    *a_.fvapor = vap ? 1.0 : 0.0;
    *a_.fliqhc = vap ? 0.0 : 1.0;
    for (INTEGER i = 1; i <= nc_; ++i) {
      v_.kscr(i) = vap ? 1.0 : (iphtyp_ == ptype::kLiquid1 ? v_.k1(i) : v_.k2(i));
      v_.x(i) = z(i);
      v_.y(i) = vap ? z(i) : z(i) * v_.kscr(i);
    }
    *a_.ftotlq = *a_.fliqhc;
    VNORM(nc_, a_.x);
    VNORM(nc_, a_.y);
    // The phase's K-values converged with the incipient phase rebuilt from them.
    const Vec<REAL>& moved = vap ? v_.x : v_.y;
    for (INTEGER iterkv = 1;; ++iterkv) {
      copy(v_.kprev, v_.kscr, nc_);
      const INTEGER opt = iterkv == 1 ? vlle::kBoth : (vap ? vlle::kKeepVapour : vlle::kKeepLiquid);
      INTEGER ier = 0;
      vlle_kvalues(nc_, a_.y, a_.x, v_.kscr.p, *a_.t, *a_.p, opt, a_.flags, *a_.dissolved, ier);
      if (ier > 0) return false;
      const REAL dk = dkmax();
      if (print_ >= 2) {
        FLine l;
        line(l.A("  ITERKV=").I(5, iterkv).A(" DKMAX=").E(13, 5, dk).str());
      }
      if (dk < eps_) {
        copy(v_.k, v_.kscr, nc_);
        return true;
      }
      if (iterkv > kOnePhaseLimit) break;
      for (INTEGER i = 1; i <= nc_; ++i) {
        const REAL now = vap ? z(i) / v_.kscr(i) : z(i) * v_.kscr(i);
        moved(i) = iterkv >= kAverageFrom ? 0.5 * (now + moved(i)) : now;
      }
      VNORM(nc_, moved.p);
    }
    msg_text(kNoConvergence);
    if (print_ >= 1) {
      FLine l;
      line(l.A(" ** WARNING ** ").A(kNoConvergence).str());
    }
    ERRREG(kMsgWarning);
    return false;
  }

  // The passes' K-value changes. The ratio of their largest parts says how
  // far the sequence still is from its limit (flash/convrule.hpp); until a
  // ratio is measured (the first pass, the pass after an extrapolation) the
  // sequence is taken to contract as slowly as kUnknownAhead says, since the
  // stage before may have stopped short on a slow one. The ratio of the
  // whole change vectors (ln K, signed) feeds the extrapolation: two modes
  // of the substitution mixed in the largest part make its ratio drift, and
  // an extrapolation by a drifting ratio overshoots.
  // Not PassContraction (flash/flashn.hpp), whose rule it shares (the error
  // left r/(1 - r) of the last change, conv::ahead): it takes an
  // unmeasured sequence as slow (kUnknownAhead, not 1), judges the split's
  // fraction relative to the smaller phase, and keeps the whole vectors'
  // ratio for its extrapolation.
  struct Contraction {
    REAL dk_last = 0.0, ahead = kUnknownAhead;
    REAL lam = 0.0, lam_last = 0.0;
    bool have_change = false;
    void pass(REAL dk) {
      ahead = dk_last > 0.0 ? conv::ahead(conv::change_ratio(dk, dk_last)) : kUnknownAhead;
      dk_last = dk;
    }
    void restart() {
      dk_last = lam = lam_last = 0.0;
      have_change = false;
    }
    // The K-values' error left within eps and the split's fraction settled:
    // within kFracLeft of its limit relative to the smaller phase (a split
    // outside (0, 1) is judged on its K-values alone, ten times tighter).
    bool settled(REAL dk, REAL eps, REAL teta, REAL teta_last) const {
      const REAL left = ahead * dk;
      if (!(left < eps)) return false;
      if (!(teta > 0.0 && teta < 1.0)) return left < 0.1 * eps;
      const REAL scale = std::min(teta, 1.0 - teta);
      return ahead * std::fabs(teta - teta_last) <= conv::kFracLeft * scale + kFracFloor;
    }
  };

  // The state a pass of the two-phase refinement starts from, to the last
  // bit: the vectors it reads or carries, the split's fractions and the
  // sequence's figures.
  void pass_state(std::vector<REAL>& s, REAL teta, REAL teta_last, INTEGER iriter,
                  const Contraction& seq) const {
    s.clear();
    auto put = [&](const Vec<REAL>& v) { s.insert(s.end(), v.p, v.p + nc_); };
    for (const Vec<REAL>* v : {&v_.kscr, &v_.kprev, &v_.yv, &v_.x1, &v_.xs1, &v_.yrr, &v_.xrr,
                               &v_.ys2, &v_.k1, &v_.k2, &v_.s57, &v_.y, &v_.dprev, &v_.kx})
      put(*v);
    if (two_) {
      put(tl(1, l2p::kVecCoef));
      put(tl(2, l2p::kVecCoef));
    }
    s.insert(s.end(), {teta, teta_last, static_cast<REAL>(iriter), seq.dk_last, seq.ahead, seq.lam,
                       seq.lam_last, seq.have_change ? 1.0 : 0.0});
  }

  // The change of ln K over the pass (kept in dprev for the next pass) and
  // its ratio to the last pass's change, projected on it.
  void vector_ratio(Contraction& seq) const {
    REAL num = 0.0, den = 0.0;
    for (INTEGER i = 1; i <= nc_; ++i) {
      const REAL k = v_.kscr(i), kp = v_.kprev(i);
      const REAL d = v_.z(i) > eps_ && k > 0.0 && kp > 0.0 ? std::log(k / kp) : 0.0;
      num += d * v_.dprev(i);
      den += v_.dprev(i) * v_.dprev(i);
      v_.dprev(i) = d;
    }
    seq.lam_last = seq.lam;
    seq.lam = seq.have_change && den > 0.0 ? num / den : 0.0;
    seq.have_change = true;
  }

  // K-values of a split that contracts steadily by r, moved on r/(1 - r)
  // times their last change in ln K; kept when the split they give still
  // has two phases.
  bool extrapolate(REAL r) {
    const REAL c = conv::lead(r);
    for (INTEGER i = 1; i <= nc_; ++i) {
      const REAL k = v_.kscr(i), kp = v_.kprev(i);
      v_.kx(i) = k > 0.0 && kp > 0.0 ? conv::extrapolated(k, kp, c) : k;
    }
    REAL th = 0.0;
    INTEGER it = 0, ie = 0;
    FLASHK(nc_, v_.zc.p, v_.kx.p, kSplitTol, v_.xrr.p, v_.ys2.p, th, it, ie);
    if (ie != flk::kTwoPhase || !(th > 0.0 && th < 1.0)) return false;
    copy(v_.kscr, v_.kx, nc_);
    if (print_ >= 2) {
      FLine l;
      line(l.A("  K-VALUES EXTRAPOLATED - RATIO=").E(12, 4, r).A(" TETA=").E(13, 5, th).str());
    }
    return true;
  }

  // The two-phase refinement to the K-value tolerance tol, from the
  // stages' K-values, or (resume) from the K-values of its own last answer.
  // An answer whose last pass took a present phase's fugacities on a
  // pseudo-root is refined once more from its own K-values on real roots:
  // the pseudo-root's fugacities are not the phase's, and the split they
  // balance is no equilibrium. Nitrogen with 0.2 % carbon dioxide at 128.8
  // K and 3.65 MPa, 2.6 K above nitrogen's critical point, has one root
  // near the critical density where the isotherm's slope is small, and a
  // split balanced on its pseudo-root left the carbon dioxide's
  // fugacities 0.12 apart in ln f.
  bool two_phases(REAL tol, bool resume = false) {
    bool pseudo = false;
    if (!refine(tol, resume, pseudo)) return false;
    if (!pseudo || g_thm.iseudi != 0) return true;
    ThMethodBlock& m = g_thm;
    m.iseudi = m.real_root != 0 ? m.real_root : 1;
    if (print_ >= 1) tline("PSEUDO ROOT IN THE ANSWER - REFINED AGAIN ON REAL ROOTS");
    const bool ok = refine(tol, true, pseudo);
    m.iseudi = 0;
    return ok;
  }

  // The two-phase refinement of two_phases; pseudo: the last pass
  // evaluated a phase present in the answer on a pseudo-root (the method
  // block's flags of its K-value calls).
  bool refine(REAL tol, bool resume, bool& pseudo) {
    const Vec<REAL>& z = v_.z;
    const bool liquids = iphtyp_ == ptype::kLiquids;
    if (print_ >= 2) table3(" COMP      YD= VAPOR      XD= LIQ1      ZD= LIQ2", v_.yrr, v_.xs1, v_.ys2);
    for (INTEGER i = 1; i <= nc_ && resume; ++i)
      v_.kscr(i) = liquids ? TwoLiquid::dcoef(nc_)(i) : v_.k(i);
    for (INTEGER i = 1; i <= nc_ && !resume; ++i) {
      if (iphtyp_ == ptype::kVapourLiquid1) {
        v_.kscr(i) = v_.k1(i);
      } else if (iphtyp_ == ptype::kVapourLiquid2) {
        v_.kscr(i) = v_.k2(i);
      } else {
        v_.kscr(i) = v_.k2(i) / v_.k1(i);
        v_.k(i) = v_.k1(i) * v_.k2(i) / (thz_ * v_.k1(i) + thx_ * v_.k2(i));
        v_.y(i) = v_.k(i) * z(i);
      }
    }
    // The fraction of the phase the split calls vapour (liquid 1 of two
    // liquids) as the stages or the last answer left it starts the
    // fraction's history.
    REAL teta = 0.0, dk = 0.0;
    REAL teta_last = resume ? (liquids ? share(1) : *a_.fvapor) : (liquids ? thx_ : thy_);
    Contraction seq;
    INTEGER iriter = 0;
    PassWatch& watch = g_pass_watch;
    watch.clear();
    std::array<bool, kPassWatch> still{};  // by pass slot: the pass left the split in place
    for (INTEGER iterk = 1;; ++iterk) {
      // A cycle of passes that none of its passes settled ends at the pass
      // limit: the passes go on from the last start of the cycle's first
      // pass before that limit, whose state is this one's, to the same
      // end. (Traced passes run one by one.) A cycle of two liquids' passes
      // that each left the split in place (still) ends the refinement
      // settled instead, traced or not: its K-values swing only in
      // components one liquid holds at trace level.
      pass_state(watch.now, teta, teta_last, iriter, seq);
      if (const INTEGER period = watch.take(iterk); period != 0) {
        bool held = liquids;
        for (INTEGER back = 1; back <= period; ++back)
          held = held && still[PassWatch::slot(iterk - back)];
        if (held) break;
        if (print_ < 2) iterk = watch.skip(iterk, period, kTwoPhaseLimit);
      }
      INTEGER ierr = 0;
      FLASHK(nc_, v_.zc.p, v_.kscr.p, kSplitTol, v_.xs1.p, v_.yrr.p, teta, iriter, ierr);
      if (ierr == flk::kNoConvergence) {
        if (print_ >= 1) line("FLASHK FAILED");
        return false;
      }
      copy(v_.kprev, v_.kscr, nc_);
      copy(v_.yv, v_.yrr, nc_);
      copy(v_.x1, v_.xs1, nc_);
      VNORM(nc_, v_.x1.p);
      VNORM(nc_, v_.yv.p);
      INTEGER ier = 0;
      // The split's sides present: yrr (the vapour, liquid 1 of two
      // liquids) holds teta of the feed, xs1 the rest.
      const bool y_present = teta > 0.0, x_present = teta < 1.0;
      bool pseudo_in_pass = false;
      if (!liquids) {
        vlle_kvalues(nc_, v_.yv.p, v_.x1.p, v_.kscr.p, *a_.t, *a_.p, vlle::kBoth, a_.flags,
                     *a_.dissolved, ier);
        pseudo_in_pass = (y_present && g_thm.iseudv == 0) || (x_present && g_thm.iseudl == 0);
      } else {
        VNORM(nc_, a_.y);
        vlle_kvalues(nc_, a_.y, v_.yrr.p, v_.k1.p, *a_.t, *a_.p, vlle::kBoth, a_.flags,
                     *a_.dissolved, ier);
        pseudo_in_pass = y_present && g_thm.iseudl == 0;
        if (ier <= 0 && two_) vlle_liquid_coef(nc_, tl(1, l2p::kVecCoef));
        if (ier <= 0)
          vlle_kvalues(nc_, a_.y, v_.xs1.p, v_.k2.p, *a_.t, *a_.p, vlle::kKeepVapour, a_.flags,
                       *a_.dissolved, ier);
        pseudo_in_pass = pseudo_in_pass || (x_present && g_thm.iseudl == 0);
        if (ier <= 0 && two_) vlle_liquid_coef(nc_, tl(2, l2p::kVecCoef));
        if (ier <= 0) {
          for (INTEGER i = 1; i <= nc_; ++i) {
            const REAL k1 = v_.k1(i), k2 = v_.k2(i);
            v_.kscr(i) = k2 / k1;
            v_.s57(i) = k1 * k2 / ((1.0 - teta) * k1 + teta * k2);
            v_.y(i) = v_.s57(i) * z(i);
          }
        }
      }
      if (ier > 0) return false;
      pseudo = pseudo_in_pass;
      dk = dkmax();
      if (print_ >= 2) {
        FLine l;
        line(l.A("  ITERK=").I(5, iterk).A(" IRITER=").I(5, iriter).A(" TETA=").E(13, 5, teta)
                 .A(" DKMAX=").E(13, 5, dk).str());
      }
      seq.pass(dk);
      still[PassWatch::slot(iterk)] = split_still(tol, teta, teta_last);
      if (seq.settled(dk, tol, teta, teta_last)) break;
      if (iterk >= kTwoPhaseLimit) return false;
      teta_last = teta;
      vector_ratio(seq);
      if (conv::agree(seq.lam, seq.lam_last) && extrapolate(seq.lam)) seq.restart();
    }
    if (print_ >= 1) {
      FLine l;
      line(l.A("SOLVED - TWO PHASES - IPHTYP=").I(3, iphtyp_).A(" DKMAX=").E(13, 5, dk).str());
    }
    if (liquids) {
      // Two liquids, no vapour: x1 = work 51 (the split's second side), x2 =
      // work 50; the returned K is the mixed K that formed Y.
      const Vec<REAL> tx1 = tl(1, l2p::kVecX), tx2 = tl(2, l2p::kVecX);
      const Vec<REAL> tk1 = tl(1, l2p::kVecK), tk2 = tl(2, l2p::kVecK), d = TwoLiquid::dcoef(nc_);
      for (INTEGER i = 1; i <= nc_; ++i) {
        v_.x(i) = z(i);
        tx1(i) = v_.yrr(i);
        tx2(i) = v_.xs1(i);
        d(i) = v_.kprev(i);
        tk1(i) = v_.k1(i);
        tk2(i) = v_.k2(i);
        v_.kscr(i) = v_.k(i) = v_.s57(i);
      }
      vapour_copy(v_.y);
      if (teta > 1.0 || teta < 0.0)
        set_shares(vlle::kNoShare, vlle::kNoShare);
      else
        set_shares(teta, 1.0 - teta);
      *a_.fvapor = 0.0;
      *a_.fliqhc = *a_.ftotlq = 1.0;
      return true;
    }
    *a_.fvapor = teta;
    if (teta >= 1.0) {
      *a_.fvapor = 1.0;
      for (INTEGER i = 1; i <= nc_; ++i) {
        v_.y(i) = z(i);
        v_.x(i) = v_.kprev(i) > 0.0 ? z(i) / v_.kprev(i) : 0.0;
      }
      VNORM(nc_, a_.x);
    } else if (teta > 0.0) {
      copy(v_.y, v_.yrr, nc_);
      copy(v_.x, v_.xs1, nc_);
    } else {
      *a_.fvapor = 0.0;
      for (INTEGER i = 1; i <= nc_; ++i) {
        v_.y(i) = z(i) * v_.kprev(i);
        v_.x(i) = z(i);
      }
    }
    copy(v_.k, v_.kprev, nc_);
    *a_.fliqhc = *a_.ftotlq = 1.0 - *a_.fvapor;
    set_shares(vlle::kNoShare, vlle::kNoShare);
    return true;
  }

  // Trace.
  void shares_line() const {
    FLine l;
    line(l.A(" FLAS3P-   FV L1 L2=").E(13, 5, *a_.fvapor).E(13, 5, share(1)).E(13, 5, share(2))
             .str());
  }
  void fractions_line() const {
    FLine l;
    line(l.A(" FLAS3P-   THETAY X Z=").E(13, 5, thy_).E(13, 5, thx_).E(13, 5, thz_).str());
  }
  void stage_line(Str what, INTEGER ierr) const {
    FLine l;
    line(l.A(" FLAS3P- ").A(what).I(4, ierr).E(13, 5, thy_).E(13, 5, thx_).E(13, 5, thz_).str());
  }
  void table3(Str head, const Vec<REAL>& a, const Vec<REAL>& b, const Vec<REAL>& c) const {
    tline(head);
    for (INTEGER i = 1; i <= nc_; ++i) {
      if (!(v_.z(i) > 0.0)) continue;
      FLine l;
      line(l.I(5, i).E(15, 6, a(i)).E(15, 6, b(i)).E(15, 6, c(i)).str());
    }
  }
  void table_after_stage1() const {
    tline("AFTER FLAS3B");
    tline(" COMP         XKVALU        DCOEF");
    for (INTEGER i = 1; i <= nc_; ++i) {
      if (!(v_.z(i) > 0.0)) continue;
      FLine l;
      l.I(5, i).E(15, 6, v_.k(i));
      if (two_) l.E(15, 6, TwoLiquid::dcoef(nc_)(i));
      line(l.str());
    }
  }
  void composition_table() const {
    tline(" COMP          VAPOR        TOTLIQ          LIQ1          LIQ2");
    for (INTEGER i = 1; i <= nc_; ++i) {
      if (!(v_.z(i) > 0.0)) continue;
      FLine l;
      line(l.I(5, i).E(15, 6, v_.y(i)).E(15, 6, v_.x(i)).E(15, 6, v_.xs1(i)).E(15, 6, v_.ys2(i))
               .str());
    }
  }
  void exit_trace() const {
    if (print_ >= 1) {
      FLine l;
      line(l.A(" FLAS3P- IFFAIL=").I(3, *a_.iffail).str());
      shares_line();
    }
    if (print_ >= 2) {
      composition_table();
      table3(" COMP         XKVALU        KXY             KZY", v_.k, v_.k1, v_.k2);
    }
  }
  void leave() const {
    if (print_ >= 1) {
      FLine l;
      line(l.A(" LEAVING FLAS3P - IFFAIL=").I(3, *a_.iffail).str());
    }
  }

  IsoFlash& a_;
  const Flas3pWork& w_;
  Views v_;
  INTEGER nc_, print_, unit_, threshold_;
  REAL eps_ = 0.0;
  bool two_ = false;
  REAL ftotlq0_ = 0.0, fvapor0_ = 0.0, fliqhc0_ = 0.0;
  REAL share0_[2] = {vlle::kNoShare, vlle::kNoShare};
  REAL thy_ = 0.0, thx_ = 0.0, thz_ = 0.0;
  INTEGER iphtyp_ = 0;
  // The stability test of the answer: the tested phase and its split.
  std::array<REAL, gbe::kMaxComp> tested_{}, split_a_{}, split_b_{}, wilson_{};
  // A vapour and liquid answer's phases, refined again as two liquids.
  std::array<REAL, gbe::kMaxComp> liquid_{}, dense_{};
  REAL split_vf_ = 0.0;
  bool unstable_ = false;  // the answer and its restarts were unstable
  bool recovered_ = false;  // the stages ran again after a failure
  bool liquids_stood_ = false;  // the answer is two liquids stable by test_answer
};

}  // namespace

Flas3bStage g_flas3b_stage = &FLAS3B;

void FLAS3P(IsoFlash& a, const Flas3pWork& w, INTEGER threshold) {
  Run(a, w, threshold).go();
}

void flas3p_route(IsoFlash& a) {
  const auto work = [](int k) { return cm_rptr(g_flw.w(k) + 1); };
  Flas3pWork w;
  w.zc = work(7);
  w.k1 = work(8);
  w.k2 = work(10);
  w.kprev = work(9);
  w.s47 = work(11);
  w.kscr = work(14);
  w.xrr = work(12);
  w.xs1 = work(13);
  w.yrr = work(15);
  w.ys2 = work(16);
  w.x1 = work(1);
  w.y = work(2);
  w.x2 = work(3);
  w.s56 = work(4);
  w.s57 = work(5);
  w.s58 = work(6);
  w.kin = work(17);
  FLAS3P(a, w, 2);
}

}  // namespace tvx
