// The saturation check of the fixed-fraction search: its T,P flashes beside
// a bubble or dew point, the two-roots test of a whole-feed phase change,
// the search again between the search's flashes, and the guarded search's
// ln K model the first side flashes take (rules in flashdrv/satcheck.hpp).
#include "flashdrv/satcheck.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "flash/flasl2.hpp"
#include "flash/flwrk.hpp"
#include "flash3/fwloop.hpp"
#include "flashdrv/flastp.hpp"
#include "phaseeq/kcalc.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

namespace {

constexpr INTEGER kKBothPhases = 12;  // KCALC: K-values and both phases' roots
constexpr INTEGER kKRigorous = 1;     // KCALC: rigorous K-values, not their estimate
// Plain T,P flashes a relative step of the searched temperature or pressure
// either side of the point, the step 1/kSideShrink of the one before at
// each of kSideLevels levels while the phase that appears there is more
// than kIncipientMax of the feed. A phase fraction at most kTraceAmount is
// absent.
// kSideStepT: a first step of 1e-4 of T let 8 non-points through where
// 2e-4 lets none (measured when the cold confirmations came in).
constexpr REAL kSideStepT = 2e-4, kSideStepP = 1e-3;
// kSideShrink, kSideLevels: set with the cold confirmations, with which
// every status-0 bubble and dew answer of the round-trip test passes the
// T,P flashes beside it (the ladder before, tenfold over three levels from
// 1e-4, let 16 through); the finest step, 2e-4 / 5^4 = 3.2e-7 of T, stays
// above the width a search again halves to (kBisectWidth).
constexpr REAL kSideShrink = 5;
constexpr int kSideLevels = 5;
constexpr REAL kIncipientMax = 0.05, kTraceAmount = 1e-9;
// A pure component or an azeotrope turns whole into the other phase at its
// saturation point: the feed has a vapour and a liquid root there, their
// compressibility factors more than kZJump of the larger apart, with equal
// fugacities (all K-values of the feed within tpr::kTrivialLnK of 1). Where the
// flash only changes the label of its one phase the feed has one root, or
// two of unequal fugacities. (A K-value method without roots of its own
// needs the equal fugacities only.)
constexpr REAL kZJump = 0.1;
// A rejected point is searched again between two neighbouring flashes of the
// search, one that held the appearing phase in part of the feed and one
// without it, by halving to kBisectWidth of the variable (under the check's
// finest step).
constexpr REAL kBisectWidth = 1e-7;
constexpr int kBisectMax = 60;
// Flashes of the search closer than kApart (relative) are flashed once.
constexpr REAL kApart = 1e-3;

}  // namespace

SearchFlashArgs::SearchFlashArgs(OuterFlash& g, REAL* zwater, INTEGER itpfix, INTEGER ifixlw)
    : unit(g.unit), unit2(g.unit2), nv(g.nvl), nn(g.n), print(g.print), ieos(g.kthou), kxflag(g.khund),
      itp(itpfix), ifx(ifixlw), deriv(g.deriv), pcopy(g.print), rate(g.rh[sr::kRhRate - 1]), gtol(g.gtol) {
  a.unit = &unit;
  a.unit2 = &unit2;
  a.nvl = &nv;
  a.n = &nn;
  a.print = &print;
  a.ieos = &ieos;
  a.kxflag = &kxflag;
  a.itpfix = &itp;
  a.flags = g.flags;
  a.iffail = &iffail;
  a.deriv = &deriv;
  a.ifixlw = &ifx;
  a.print_copy = &pcopy;
  a.rate = &rate;
  a.z = g.z;
  a.x = g.x;
  a.y = g.y;
  a.k = g.k;
  a.xs = g.work[0];
  a.ys = g.work[1];
  a.t = g.t;
  a.p = g.p;
  a.gflsh = &gf;
  a.gtol = &gtol;
  for (std::size_t k = 0; k < 5; ++k) a.work[k] = g.work[k + 2];
  a.spare = &spare;
  a.zwater = zwater;
  a.tc = g.tc;
  a.dissolved = &g.dissolved;
}

void LnKModel::fit(INTEGER itp, INTEGER ncvl, const REAL* a0, const REAL* b0) {
  const std::size_t n = static_cast<std::size_t>(std::max<INTEGER>(ncvl, 0));
  a.assign(a0, a0 + n);
  b.assign(b0, b0 + n);
  itpfix = itp;
  valid = true;
}

void LnKModel::kvalues(REAL v, REAL* k) const {
  theta2_kvalues(itpfix, static_cast<INTEGER>(a.size()), a.data(), b.data(), v, k);
}

// The flash vectors, T, P, the stored-result status, the route word and
// the dissolved-water fractions of the search, kept across the check's own
// flashes and put back after them; no stored-result record is written
// meanwhile. Whether the search's state starts the check's flashes (warm,
// with the model's slope at the first step) is decided here.
struct SaturationCheck::Warm {
  SaturationCheck& c;
  std::vector<REAL> v;
  REAL t, p;
  INTEGER status, jfl;
  REAL xwd, ywd;
  REAL tl, hc, fw, fv;  // the search's fractions
  bool spread = false;  // the search's K-values start the check's flashes
  bool model = false;   // ... moved to the flash's T or P along their slope
  explicit Warm(SaturationCheck& a)
      : c(a), t(*a.g_.t), p(*a.g_.p), status(g_fls.status), jfl(g_flw.jflnew), xwd(g_ths.xwd),
        ywd(g_ths.ywd), tl(a.g_.ftotlq), hc(*a.g_.fliqhc), fw(*a.g_.fwater), fv(*a.g_.fvapor) {
    const std::size_t nn = static_cast<std::size_t>(c.n_);
    v.reserve(10 * nn);
    for (const REAL* w : vectors()) v.insert(v.end(), w, w + nn);
    g_fls.status = 0;
    // K-values near 1 (the trivial solution) would start the flashes
    // beside the point in the trivial solution of their own: only
    // K-values with a component outside [1/tpr::kWarmK, tpr::kWarmK] (water aside)
    // start them.
    for (INTEGER i = 1; i <= c.n_; ++i) {
      const REAL k = c.g_.k[i - 1];
      if (i == c.w_ || !(c.g_.z[i - 1] > 0)) continue;
      if (!(k > 0 && std::isfinite(k))) {
        spread = false;
        break;
      }
      spread = spread || k > tpr::kWarmK || k < 1 / tpr::kWarmK;
    }
    model = spread && c.model.valid;
  }
  ~Warm() {
    put_back();
    *c.g_.t = t;
    *c.g_.p = p;
    g_fls.status = status;
    g_flw.jflnew = jfl;
    g_ths.xwd = xwd;
    g_ths.ywd = ywd;
  }
  Warm(const Warm&) = delete;
  Warm& operator=(const Warm&) = delete;
  // The flash vectors back as the search left them.
  void put_back() const {
    const std::size_t nn = static_cast<std::size_t>(c.n_);
    std::size_t at = 0;
    for (REAL* w : vectors()) {
      std::copy_n(v.begin() + static_cast<std::ptrdiff_t>(at), nn, w);
      at += nn;
    }
  }
  std::array<REAL*, 10> vectors() const {
    const OuterFlash& g = c.g_;
    return {g.x, g.y, g.k, g.work[0], g.work[1], g.work[2], g.work[3], g.work[4], g.work[5], g.work[6]};
  }
};

SaturationCheck::SaturationCheck(FixedFraction& r, const REAL& zw, INTEGER w)
    : r_(r), g_(*r.g), zw_(zw), n_(g_.n), nvl_(g_.nvl), itpfix_(g_.itpfix), w_(w),
      kind_(g_.code == fspec::kCodeBubb ? 1 : (g_.code == fspec::kCodeDew ? -1 : 0)) {}

REAL& SaturationCheck::tp() { return itpfix_ == 1 ? *g_.t : *g_.p; }

// The appearing phase and the other one both hold part of the feed.
bool SaturationCheck::both_hold(REAL fv, REAL hc) const {
  return appearing(fv) > kTraceAmount && (kind_ > 0 ? hc : fv) > kTraceAmount;
}

void SaturationCheck::note_flash(REAL v, REAL fv, REAL hc) {
  const int i = seen_n_++ % kFlashesKept;
  seen_v_[i] = v;
  seen_a_[i] = appearing(fv);
  seen_t_[i] = both_hold(fv, hc);
  seen_two_ = seen_two_ || seen_t_[i];
}

// A plain T,P flash at the searched variable v, started warm from the
// search's state (from) or cold without it, with the model's slope at the
// first step (slope); it writes no stored-result record and leaves the
// fractions of the search alone. The amount of the appearing phase,
// negative when the flash fails; split: the appearing phase and the other
// one both hold part of the feed.
REAL SaturationCheck::side_amount(REAL v, bool* split, const Warm* from, bool slope) {
  INTEGER initfl = 0, kx = 1, first = 0;
  REAL tl = 0, hc = 0, fw = 0, fv = 1, cell = 0, zv = 1, zl = 0, zwat = zw_;
  if (from != nullptr && !from->spread) from = nullptr;
  if (from != nullptr) {
    from->put_back();
    g_ths.xwd = from->xwd;
    g_ths.ywd = from->ywd;
    initfl = fwl::kStartPhases;
    kx = 2;
    // At the first step (slope) the first split takes the search's K-values
    // moved to v along their slope: the K-value call at the search's phases
    // is saved. The finer steps, which look closely at how the phase
    // appears, start from the search's phases alone.
    if (slope && from->model) {
      model.kvalues(v, g_.k);
      kx = fwl::kKGiven;
    }
    tl = from->tl;
    hc = from->hc;
    fw = from->fw;
    fv = from->fv;
  }
  tp() = v;
  SearchFlashArgs c(g_, &zwat, 0, 0);
  IsoFlash& a = c.a;
  REAL limits[3] = {r_.limits[0], r_.limits[1], r_.limits[2]};
  a.initfl = &initfl;
  a.kxopt = &kx;
  a.first = &first;
  a.ftotlq = &tl;
  a.fliqhc = &hc;
  a.fwater = &fw;
  a.fvapor = &fv;
  a.var = &cell;
  a.step = &limits[0];
  a.steps = &limits[1];
  a.zv = &zv;
  a.zl = &zl;
  const INTEGER& iffail = c.iffail;
  FLASTP(a);
  // A warm split whose vapour is denser than its liquid kept the labels of
  // the search's phases across a near-critical turn (the search's liquid
  // is the other side's vapour): the cold flash labels the phases afresh.
  if (from != nullptr && iffail == kIsoSolved && fv > kTraceAmount && hc > kTraceAmount && zv < zl)
    return side_amount(v, split, nullptr);
  if (iffail != kIsoSolved) return -1;
  if (split != nullptr) *split = both_hold(fv, hc);
  return appearing(fv);
}

// True when the feed at the present T and P has a vapour and a liquid
// root of equal fugacities: a pure component's or an azeotrope's
// saturation point (water, which stands free of the split, aside).
bool SaturationCheck::coexisting_roots() {
  REAL zv = 0, zl = 0, arg = 0;
  INTEGER phases = 0, ier = 0;
  KCALC(nvl_, n_, g_.z, g_.z, g_.work[0], *g_.t, *g_.p, zv, zl, kKBothPhases, 0, kKRigorous, phases, arg,
        ier);
  // A K-value method without roots of its own (an activity or ideal
  // liquid) reports the same factor 0 or 1 for both phases: it has no
  // label to flip.
  const bool roots = !(zv == zl && (zv == 0 || zv == 1));
  if (ier > 0 || (roots && !(std::fabs(zv - zl) > kZJump * std::max(zv, zl)))) return false;
  for (INTEGER i = 1; i <= n_; ++i) {
    const REAL k = g_.work[0][i - 1];
    if (i != w_ && g_.z[i - 1] > 0 && !(k > 0 && std::fabs(std::log(k)) < tpr::kTrivialLnK)) return false;
  }
  return true;
}

bool SaturationCheck::saturation_point() {
  const Warm kept(*this);
  const REAL v = tp();
  bool point = false;
  int absent_side = -1;
  REAL last = 2;
  REAL step = itpfix_ == 1 ? kSideStepT : kSideStepP;
  for (int level = 0; level < kSideLevels; ++level, step /= kSideShrink) {
    bool two[2] = {false, false};
    const REAL at[2] = {v * (1 - step), v * (1 + step)};
    REAL a[2] = {side_amount(at[0], &two[0], &kept, level == 0),
                 side_amount(at[1], &two[1], &kept, level == 0)};
    if (a[0] < 0 || a[1] < 0) break;
    bool absent[2] = {a[0] <= kTraceAmount, a[1] <= kTraceAmount};
    if (level > 0 && absent[0] && absent[1]) {
      // Gone from both sides at a finer step: the point lies between the
      // steps, unless the warm flash lost the phase a cold one finds
      // there (the search's incipient phase is not the one that appears:
      // a jump of the split).
      const int was = 1 - absent_side;
      const REAL c = kept.spread ? side_amount(at[was], &two[was]) : 0;
      if (c < 0) break;
      if (c <= kTraceAmount) {
        point = true;
        break;
      }
      a[was] = c;
      absent[was] = false;
    }
    if (absent[0] == absent[1]) break;  // on both sides or on neither
    const int side = absent[0] ? 0 : 1;
    if (absent_side >= 0 && side != absent_side) break;
    absent_side = side;
    const REAL present = a[1 - side];
    // Much of the feed appears at the first step: a jump, or an onset
    // steeper than the step. A warm flash that started in the search's
    // one phase may keep it where a cold one splits: the absent side is
    // flashed cold too.
    if (level == 0 && kept.spread && present > kIncipientMax) {
      const REAL c = side_amount(at[side]);
      if (c < 0 || c > kTraceAmount) break;
    }
    if (present <= kIncipientMax) {
      point = true;
      break;
    }
    if (!two[1 - side]) {
      // The whole feed (its free water aside) on either side: a phase
      // change of the whole feed, or a flipped label.
      tp() = v;
      point = coexisting_roots();
      break;
    }
    if (present >= last) break;  // a jump: it does not shrink with the step
    last = present;
  }
  return point;
}

// The search's flashes in order of the searched variable, those closer than
// kApart to the one kept before left out, with the search's own verdicts.
void SaturationCheck::scan_from_search() {
  const int m = std::min(seen_n_, kFlashesKept);
  int order[kFlashesKept];
  for (int i = 0; i < m; ++i) order[i] = i;
  std::stable_sort(order, order + m, [this](int a, int b) { return seen_v_[a] < seen_v_[b]; });
  scan_k_ = 0;
  for (int i = 0; i < m; ++i) {
    const REAL u = seen_v_[order[i]];
    if (scan_k_ > 0 && std::fabs(u - scan_v_[scan_k_ - 1]) <= kApart * std::fabs(u)) continue;
    scan_v_[scan_k_] = u;
    scan_a_[scan_k_] = seen_a_[order[i]];
    scan_two_[scan_k_++] = seen_t_[order[i]];
  }
}

// The same values flashed cold, a value whose flash fails left out.
void SaturationCheck::scan_cold() {
  scan_cold_ = true;
  const int m = std::min(seen_n_, kFlashesKept);
  std::copy_n(seen_v_, m, scan_v_);
  std::sort(scan_v_, scan_v_ + m);
  scan_k_ = 0;
  for (int i = 0; i < m; ++i) {
    if (scan_k_ > 0 && std::fabs(scan_v_[i] - scan_v_[scan_k_ - 1]) <= kApart * std::fabs(scan_v_[i]))
      continue;
    scan_a_[scan_k_] = side_amount(scan_v_[i], &scan_two_[scan_k_]);
    if (scan_a_[scan_k_] < 0) continue;
    scan_v_[scan_k_++] = scan_v_[i];
  }
}

bool SaturationCheck::rebracket(int attempt, REAL& v) {
  // Where none of the search's flashes split the feed into the appearing
  // phase and the other one, the flashes again at the same values find
  // no such split to search between either.
  if (!seen_two_) return false;
  const Warm kept(*this);
  if (scan_k_ < 0) scan_from_search();
  for (;;) {
    int at[kFlashesKept], other[kFlashesKept], pairs = 0;
    for (int i = 0; i + 1 < scan_k_; ++i) {
      if (scan_two_[i] == scan_two_[i + 1]) continue;
      at[pairs] = scan_two_[i] ? i : i + 1;
      other[pairs++] = scan_two_[i] ? i + 1 : i;
    }
    if (attempt >= pairs) {
      if (scan_cold_) return false;
      scan_cold();
      continue;
    }
    int idx[kFlashesKept];
    for (int i = 0; i < pairs; ++i) idx[i] = i;
    std::sort(idx, idx + pairs, [&](int a, int b) { return scan_a_[at[a]] < scan_a_[at[b]]; });
    const REAL present = scan_v_[at[idx[attempt]]], absent = scan_v_[other[idx[attempt]]];
    REAL amount = scan_a_[at[idx[attempt]]];
    if (!scan_cold_) {
      // The pair's two ends flashed as the search again flashes them: where
      // either tells otherwise than the search's flash, every value is.
      bool split = false, none = true;
      amount = side_amount(present, &split);
      const REAL gone = amount >= 0 && split ? side_amount(absent, &none) : -1;
      if (gone < 0 || none) {
        scan_cold();
        continue;
      }
    }
    return halve(present, amount, absent, v);
  }
}

// The halving between present (the appearing phase beside the other, in
// the amount given) and absent, to kBisectWidth: where the phase appears on
// one side of a single point, the verdicts of the flashes made so far
// settle every step on their side of it, and the steps between them follow
// the appearing amount's extrapolation to zero; the path so laid is
// flashed at its two last ends, and laid again from what they find. The
// answer is the halving's own, each of its steps flashed.
bool SaturationCheck::halve(REAL present, REAL amount, REAL absent, REAL& v) {
  const REAL s = absent > present ? 1 : -1;
  constexpr int kFacts = kBisectMax + 1;
  REAL fv[kFacts], fa[kFacts];
  int nf = 0;
  fv[nf] = present;
  fa[nf++] = amount;
  REAL lo = present, hi = absent;  // the last value known to split, the first known not to
  // After kMissesMax estimates running that the flashes contradict, the
  // steps halve the span known: near its point the appearing amount is a
  // smooth, nearly straight function of T or P, so the parabola through three
  // amounts misses by far less than the span, and two misses running show
  // verdicts that follow no such curve (a jump, or a near-critical split
  // that comes and goes), where halving is the sure step.
  constexpr int kMissesMax = 2;
  int misses = 0;
  for (int flashes = 0; flashes < kBisectMax; ++flashes) {
    REAL r = misses >= kMissesMax ? 0.5 * (lo + hi) : zero_estimate(s, lo, hi, fv, fa, nf);
    if (!((r - lo) * s > 0 && (hi - r) * s > 0)) r = 0.5 * (lo + hi);
    REAL p = present, a = absent;
    for (int i = 0; i < kBisectMax && std::fabs(p - a) > kBisectWidth * std::fabs(a); ++i) {
      const REAL mid = 0.5 * (p + a);
      const bool split = (mid - lo) * s <= 0 || ((hi - mid) * s > 0 && (mid - r) * s < 0);
      (split ? p : a) = mid;
    }
    const bool p_known = (p - lo) * s <= 0, a_known = (a - hi) * s >= 0;
    if (p_known && a_known) {
      v = p;
      return true;
    }
    const REAL u = p_known ? a : p;
    bool split = false;
    const REAL got = side_amount(u, &split);
    if (got < 0) return false;
    misses = split == !p_known ? 0 : misses + 1;
    if (split) {
      lo = u;
      if (nf < kFacts) {
        fv[nf] = u;
        fa[nf++] = got;
      }
    } else {
      hi = u;
    }
  }
  return false;
}

// Where the appearing amount reaches zero between lo and hi, extrapolated
// from the three values nearest hi where it is known (the flashes of the
// halving, fv and fa, and the search's own), by the parabola through them,
// or by the line through two; halfway where fewer are known.
REAL SaturationCheck::zero_estimate(REAL s, REAL lo, REAL hi, const REAL* fv, const REAL* fa, int nf) const {
  REAL x[3], y[3];
  int k = 0;
  auto take = [&](REAL u, REAL a) {
    if (!(a > kTraceAmount) || !((hi - u) * s > 0)) return;
    for (int j = 0; j < k; ++j)
      if (x[j] == u) return;
    if (k < 3) {
      x[k] = u;
      y[k++] = a;
      return;
    }
    int far = 0;  // the one farthest from hi
    for (int j = 1; j < 3; ++j)
      if ((x[j] - x[far]) * s < 0) far = j;
    if ((u - x[far]) * s > 0) {
      x[far] = u;
      y[far] = a;
    }
  };
  for (int j = 0; j < nf; ++j) take(fv[j], fa[j]);
  const int m = std::min(seen_n_, kFlashesKept);
  for (int j = 0; j < m; ++j)
    if (seen_t_[j]) take(seen_v_[j], seen_a_[j]);
  if (k < 2) return 0.5 * (lo + hi);
  // The two nearest hi first.
  for (int i = 0; i < k; ++i)
    for (int j = i + 1; j < k; ++j)
      if ((x[j] - x[i]) * s > 0) {
        std::swap(x[i], x[j]);
        std::swap(y[i], y[j]);
      }
  const REAL d01 = (y[0] - y[1]) / (x[0] - x[1]);
  const REAL line = x[0] - y[0] / d01;
  if (k < 3) return line;
  const REAL d12 = (y[1] - y[2]) / (x[1] - x[2]), d012 = (d01 - d12) / (x[0] - x[2]);
  auto curve = [&](REAL u) { return y[0] + d01 * (u - x[0]) + d012 * (u - x[0]) * (u - x[1]); };
  REAL a = lo, b = hi;
  if (!(curve(a) > 0 && curve(b) < 0)) return line;
  for (int i = 0; i < kBisectMax; ++i) {
    const REAL mid = 0.5 * (a + b);
    (curve(mid) > 0 ? a : b) = mid;
  }
  return 0.5 * (a + b);
}

}  // namespace tvx
