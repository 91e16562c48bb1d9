// The phase-fraction stage FLAS3O of the vapour-liquid-liquid flash: K-values
// of both liquids, the three-phase balance by bounded least squares, the
// elimination of a phase the balance cannot hold.
#include "flash3/flas3o.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "flash/flwrk.hpp"
#include "flash3/vlle.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/nonln.hpp"
#include "runtime/spline.hpp"

namespace tvx {

FlluncData g_fllunc;

namespace {

// Phases: liquid 1, vapour, liquid 2.
constexpr int kL1 = 1, kV = 2, kL2 = 3;
// Slot of each phase (element 0 unused): the reference liquid in slot 1, the
// vapour in slot 2, the other liquid in slot 3; without vapour the liquids
// take slots 1 and 2.
using Table = std::array<int, 4>;
constexpr Table kRowL1 = {0, 1, 2, 3};
constexpr Table kRowL2 = {0, 3, 2, 1};
constexpr Table kRowLL = {0, 1, 3, 2};

constexpr REAL kLower = 1e-4, kUpper = 0.9999;       // bounds of the first pass
constexpr REAL kInnerLo = 0.0002, kInnerHi = 0.9998;  // a variable outside: second pass
constexpr REAL kBandLo = 0.999, kBandHi = 1.001;      // ratios this close to 1: one phase
// A balance that holds. With the K-values fixed, the fractions solve the
// balance exactly when no phase is held at a bound, and every slot's
// residual is then the feed's own sum offset (sum z - 1: a feed the caller
// rounded, to single precision say) up to rounding. K-values within the
// tight tolerance of their converged values move a slot's composition sum
// by at most that relative amount, so a tenth of it bounds what a balance
// that holds leaves on each slot; a phase that is really absent leaves
// deviations of 1e-5 and more, orders above.
constexpr REAL kStandsPerSlot = 1e-6;
constexpr REAL kTightErr = 1e-10;  // below: the tight K tolerance
constexpr REAL kLooseErr = 1e-5;   // above after kLongIter iterations: give up
constexpr REAL kKTol = 1e-4, kKTolTight = 1e-5;
static_assert(kStandsPerSlot <= kKTolTight / 10.0);
constexpr REAL kBoundGap = 1e-4;   // a variable this close to a bound sits at it
constexpr INTEGER kMaxIter = 500, kCounterLimit = 10, kLongIter = 50;
// The least-squares solve: analytic Jacobian checked at the start, 20
// digits, no output, 50 iterations, the start (0.5, 0.5).
constexpr INTEGER kDerivs = 3, kDigits = 20, kSilent = -1, kSolveIter = 50;
constexpr INTEGER kLiw = 6, kLrw = 42;
constexpr REAL kStart = 0.5;
constexpr REAL kRatioFloor = kKMin;  // K-values below it are held at it in the ratios

struct Slots {
  Table identf = kRowL1;                 // slot of each phase
  std::array<int, 4> identb = {0, 1, 2, 3};  // phase in each slot
  int count = 3;
  void assign(const Table& t) {
    identf = t;
    for (int ph = 1; ph <= 3; ++ph) identb[static_cast<std::size_t>(t[static_cast<std::size_t>(ph)])] = ph;
  }
  int slot(int phase) const { return identf[static_cast<std::size_t>(phase)]; }
  int phase(int s) const { return identb[static_cast<std::size_t>(s)]; }
};

bool in_band(REAL v) { return v > kBandLo && v < kBandHi; }

// What one outer iteration leaves for the end tests of the stage.
struct Pass {
  REAL error = 0.0, dkmax = 0.0;
  std::array<REAL, 2> v = {};
};

// The end tests' own state: the K tolerance (tightened once the balance
// solves exactly) and the lower and upper bound counters of each variable.
struct EndTests {
  REAL ktol = kKTol;
  std::array<INTEGER, 4> at_bound = {};
  // True when iteration iter, which left p, ends the stage.
  bool ends(const Pass& p, INTEGER iter, INTEGER nv, const std::array<REAL, 2>& lo,
            const std::array<REAL, 2>& hi) {
    if (p.error < kTightErr) ktol = kKTolTight;
    if (p.dkmax < ktol) return true;
    bool stuck = false;
    for (int j = 0; j < nv; ++j) {
      INTEGER& low = at_bound[static_cast<std::size_t>(2 * j)];
      INTEGER& up = at_bound[static_cast<std::size_t>(2 * j + 1)];
      const std::size_t js = static_cast<std::size_t>(j);
      if (p.v[js] <= lo[js] + kBoundGap) {
        ++low;
        up = 0;
      } else if (p.v[js] >= hi[js] - kBoundGap) {
        ++up;
        low = 0;
      } else {
        low = up = 0;
      }
      stuck = stuck || low == kCounterLimit || up == kCounterLimit;
    }
    return (p.error > kTightErr && stuck) || (iter > kLongIter && p.error > kLooseErr);
  }
};

// The state an outer iteration starts from: the three compositions, both
// K-value sets (the K-value calls' previous answers), the component flags
// and the dissolved-gas word. An iteration is a function of it, so an
// iteration that starts where the one `period` iterations back started,
// for `period` iterations running (every state of the cycle seen twice, to
// the last bit), says that the substitution has entered a cycle and every
// later iteration repeats those (the K-value calls keep nothing else
// between calls that the cycle's iterations did not set alike).
struct Snapshot {
  std::vector<REAL> r;
  std::vector<INTEGER> flags;
  REAL arg = 0.0;
};
// The iterations the watch holds, so the longest cycle it sees is one less:
// the stages of the ternary scan's states cycle through 3 to 15 iterations
// that repeat to the last bit and those of the sample's fuzz-found feed
// through 2 to 12, and a watch of 64 finds none longer; each iteration
// compares its state with every one the watch holds.
constexpr INTEGER kWatchLength = 16;
struct CycleWatch {
  // Iteration i's start state and what it left for the end tests, in slot
  // i % kWatchLength; held: the iteration each slot holds (0 none).
  std::array<Snapshot, kWatchLength> s;
  std::array<Pass, kWatchLength> left;
  std::array<INTEGER, kWatchLength> held = {};
  INTEGER period = 0;  // the lag at which the last iterations repeated
  INTEGER run = 0;     // iterations running that repeated at that lag
  void clear() {
    held.fill(0);
    period = run = 0;
  }
};
CycleWatch g_fl3cycle;

// The least-squares solve of one iteration: its slot ratios (kx then kz, to
// the last bit) and what the solve left. Within a stage the solve is a
// function of those ratios alone (the feed, the slot count and the bounds
// stay, and it starts from kStart each time), so an iteration whose
// ratios equal a kept one's takes that answer instead of solving again:
// the second turn of a cycle, which the watch needs to confirm it, the
// iterations after a skip and any ratios a stage comes back to. The stage
// keeps the last kWatchLength solves (a cycle's, whole).
struct Solve {
  std::vector<REAL> ratios;
  std::array<REAL, 2> v = {};
  std::array<REAL, 3> f = {};
  REAL error = 0.0;
  INTEGER status = 0;
};
struct StageSolves {
  std::array<Solve, kWatchLength> kept;
  INTEGER count = 0;  // solves kept in this stage; the last in slot (count - 1) % kWatchLength
  std::vector<REAL> now;  // the ratios of the iteration looking
};
StageSolves g_fl3solves;

std::size_t watch_slot(INTEGER iter) { return static_cast<std::size_t>(iter % kWatchLength); }

bool same_state(const Snapshot& a, const Snapshot& b) {
  return std::memcmp(&a.arg, &b.arg, sizeof a.arg) == 0 &&
         std::memcmp(a.flags.data(), b.flags.data(), a.flags.size() * sizeof(INTEGER)) == 0 &&
         std::memcmp(a.r.data(), b.r.data(), a.r.size() * sizeof(REAL)) == 0;
}

// Takes the start state of iteration iter into the watch; the period of
// the cycle it confirms (the state of each of the last `period` iterations
// repeats the one `period` back), else 0.
INTEGER cycle_period(INTEGER iter, INTEGER nc, const std::array<const REAL*, 5>& vecs,
                     const INTEGER* flags, REAL arg) {
  CycleWatch& w = g_fl3cycle;
  Snapshot& s = w.s[watch_slot(iter)];
  const std::size_t n = static_cast<std::size_t>(nc);
  s.r.resize(5 * n);
  s.flags.resize(n);
  for (std::size_t k = 0; k < vecs.size(); ++k) std::memcpy(s.r.data() + k * n, vecs[k], n * sizeof(REAL));
  std::memcpy(s.flags.data(), flags, n * sizeof(INTEGER));
  s.arg = arg;
  w.held[watch_slot(iter)] = iter;
  INTEGER lag = 0;
  for (INTEGER p = 1; p < kWatchLength && lag == 0; ++p)
    if (iter - p >= 1 && w.held[watch_slot(iter - p)] == iter - p && same_state(s, w.s[watch_slot(iter - p)]))
      lag = p;
  w.run = lag != 0 && lag == w.period ? w.run + 1 : (lag != 0 ? 1 : 0);
  w.period = lag;
  return lag != 0 && w.run >= lag ? lag : 0;
}

// The kept solve of this stage whose slot ratios equal these (kx, kz over
// nc components), else null; the ratios stay in g_fl3solves.now for
// keep_solve.
const Solve* kept_solve(INTEGER nc, const REAL* kx, const REAL* kz) {
  StageSolves& k = g_fl3solves;
  const std::size_t n = static_cast<std::size_t>(nc);
  k.now.resize(2 * n);
  std::memcpy(k.now.data(), kx, n * sizeof(REAL));
  std::memcpy(k.now.data() + n, kz, n * sizeof(REAL));
  const INTEGER held = std::min(k.count, kWatchLength);
  for (INTEGER j = 0; j < held; ++j) {
    const Solve& then = k.kept[static_cast<std::size_t>(j)];
    if (then.ratios.size() == k.now.size() &&
        std::memcmp(then.ratios.data(), k.now.data(), 2 * n * sizeof(REAL)) == 0)
      return &then;
  }
  return nullptr;
}

// The solve of the ratios kept_solve last looked for, kept in place of the
// oldest.
void keep_solve(const std::array<REAL, 2>& v, const std::array<REAL, 3>& f, REAL error,
                INTEGER status) {
  StageSolves& k = g_fl3solves;
  Solve& s = k.kept[static_cast<std::size_t>(k.count % kWatchLength)];
  s.ratios.assign(k.now.begin(), k.now.end());
  s.v = v;
  s.f = f;
  s.error = error;
  s.status = status;
  ++k.count;
}

void line(INTEGER unit, Str text) { funit_write(unit, text); }

void fractions_line(INTEGER unit, REAL ty, REAL tx, REAL tz) {
  FLine l;
  line(unit, l.A("  FLAS3O: THETA Y X Z      =").E(14, 6, ty).E(14, 6, tx).E(14, 6, tz).str());
}


// Mole fractions and phase fractions (by phase: element 1 liquid 1, 2 the
// vapour, 3 liquid 2) made non-negative; fractions renormalised when one
// was negative.
void no_negative(INTEGER nc, const std::array<REAL*, 4>& comp, const std::array<REAL*, 4>& theta) {
  for (std::size_t ph = 1; ph <= 3; ++ph)
    for (INTEGER i = 0; i < nc; ++i) comp[ph][i] = std::max(comp[ph][i], 0.0);
  bool negative = false;
  for (std::size_t ph = 1; ph <= 3; ++ph)
    if (*theta[ph] < 0.0) {
      negative = true;
      *theta[ph] = 0.0;
    }
  const REAL tsum = *theta[1] + *theta[2] + *theta[3];
  if (negative && tsum > 0.0)
    for (std::size_t ph = 1; ph <= 3; ++ph) *theta[ph] /= tsum;
}

// Slot ratios: K of the phase in slot 1 over K of the phase in slot 2 (kx)
// and in slot 3 (kz), the liquids' K-values held at kRatioFloor.
void slot_ratios(INTEGER nc, const Slots& s, const Vec<REAL>& K1, const Vec<REAL>& K2,
                 const Vec<REAL>& kx, const Vec<REAL>& kz) {
  for (INTEGER i = 1; i <= nc; ++i) {
    const std::array<REAL, 4> kp = {0.0, std::max(K1(i), kRatioFloor), 1.0,
                                    std::max(K2(i), kRatioFloor)};
    const REAL ref = kp[static_cast<std::size_t>(s.phase(1))];
    kx(i) = ref / kp[static_cast<std::size_t>(s.phase(2))];
    kz(i) = ref / kp[static_cast<std::size_t>(s.phase(3))];
  }
}

// The trace lines of a stage's end: the fractions, the solve's error and
// the slots' residuals.
void stage_lines(INTEGER unit, REAL ty, REAL tx, REAL tz, REAL error, const std::array<REAL, 3>& f,
                 int count) {
  fractions_line(unit, ty, tx, tz);
  FLine l;
  l.A("  ERROR =").E(13, 5, error).A("  CONS =");
  for (INTEGER k = 0; k < count; ++k) l.E(13, 5, f[static_cast<std::size_t>(k)]);
  line(unit, l.str());
}

// The trace line after the least-squares solve.
void solve_line(INTEGER unit, INTEGER iter, bool three, const std::array<REAL, 2>& v,
                const std::array<REAL, 2>& lo, const std::array<REAL, 2>& hi) {
  FLine l;
  l.A("AFTER NONLN ITER=").I(5, iter).A(" ANGLE(1)").E(13, 5, v[0]).A(" MIN").E(11, 3, lo[0])
      .A(" MAX").E(11, 3, hi[0]);
  if (three) l.A(" ANGLE(2)").E(13, 5, v[1]).A(" MIN").E(11, 3, lo[1]).A(" MAX").E(11, 3, hi[1]);
  line(unit, l.str());
}

// The stage's iterations repeat with the given period from iteration iter
// on (cycle_period), iter just left its end tests' input in the watch:
// those of the cycle's iterations, played forward, tell the iteration that
// ends the stage (or the limit that fails it). iter and tests move to the
// last iteration before that one a whole number of periods after iter,
// whose end state is this iteration's, so the loop goes on from there to
// the same end; the watch is cleared.
void skip_cycle(INTEGER& iter, EndTests& tests, INTEGER period, INTEGER nv,
                const std::array<REAL, 2>& lo, const std::array<REAL, 2>& hi) {
  CycleWatch& w = g_fl3cycle;
  const INTEGER first = iter - period + 1;  // the cycle's iterations: first .. iter
  EndTests at = tests, resume = tests;
  INTEGER resume_at = iter;
  for (INTEGER end = iter;;) {
    if ((end - iter) % period == 0) {
      resume = at;
      resume_at = end;
    }
    if (++end >= kMaxIter) break;  // the limit fails the stage at iteration kMaxIter
    const Pass& p = w.left[watch_slot(first + (end - first) % period)];
    if (at.ends(p, end, nv, lo, hi)) break;
  }
  iter = resume_at;
  tests = resume;
  w.clear();
}

// Eliminates the phase whose slot has the smallest residual (the most
// negative: its composition sums farthest below 1); ties go to liquid 1,
// then the vapour; where every K of the liquids' ratio is near 1 (all_z)
// one of the liquids. Two slots remain.
void eliminate_phase(Slots& s, const std::array<REAL, 3>& f, bool all_z, REAL& thetay,
                     REAL& thetax, REAL& thetaz, INTEGER iprint, INTEGER iunit) {
  auto res = [&](int slot) { return f[static_cast<std::size_t>(slot - 1)]; };
  int ielim = s.slot(kL1);
  for (int ph : {kV, kL2})
    if (res(s.slot(ph)) < res(ielim)) ielim = s.slot(ph);
  if (all_z)
    ielim = res(s.slot(kL1)) < res(s.slot(kL2)) ? s.slot(kL1) : s.slot(kL2);
  if (s.phase(ielim) != kV) {
    if (iprint >= 1) line(iunit, "Liquid Phase does not exist.");
    if (ielim == 3 || thetaz <= 0.0) {
      thetax += thetaz;
      thetaz = 0.0;
      s.assign(kRowL1);
    } else {
      thetaz += thetax;
      thetax = 0.0;
      s.assign(kRowL2);
    }
  } else {
    if (iprint >= 1) line(iunit, "Vapor Phase Y does not exist.");
    thetay = 0.0;
    s.assign(kRowLL);
  }
  s.count = 2;
}

// No split: one phase equal to the feed z, the one of the larger of the
// two slots' residuals; a liquid is named by the feed of the two key
// components.
void one_phase_of_feed(INTEGER nc, const REAL* z, const Slots& s, const std::array<REAL, 3>& f,
                       const std::array<REAL*, 4>& comp, const std::array<REAL*, 4>& theta) {
  for (std::size_t ph = 1; ph <= 3; ++ph) *theta[ph] = 0.0;
  int ph = s.phase(f[0] >= f[1] ? 1 : 2);
  if (ph != kV) {
    auto key_feed = [&](int word) {
      const INTEGER k = g_fl3.w(word);
      return k >= 1 && k <= nc ? z[k - 1] : 0.0;
    };
    const REAL zk1 = key_feed(fl3::kL1Key), zk2 = key_feed(fl3::kL2Key);
    if (zk1 > zk2) ph = kL1;
    else if (zk1 < zk2) ph = kL2;
  }
  const std::size_t u = static_cast<std::size_t>(ph);
  *theta[u] = 1.0;
  for (INTEGER i = 0; i < nc; ++i) comp[u][i] = z[i];
}
}  // namespace

bool balance_stands(const std::array<REAL, 3>& f, int count, REAL offset) {
  for (int k = 0; k < count; ++k)
    if (!(std::fabs(f[static_cast<std::size_t>(k)] - offset) < kStandsPerSlot)) return false;
  return true;
}

void FLLUNC(INTEGER& iflag, INTEGER m, INTEGER, const REAL* v, REAL* f, REAL* fjac) {
  const INTEGER nc = g_fl3.w(fl3::kResCount);
  const bool three = g_fl3.w(fl3::kResMode) == 3;
  const REAL a = v[0], b = three ? v[1] : 0.0;
  const bool jac = iflag != 1;
  // The sums run in locals over all three ratios (m is at most 3; those
  // past m are not stored), each in the order of a sum kept in f, the
  // first ratio's term z / D (z times 1 exactly): the solver calls this
  // several times per step of its search, millions of times a search.
  const REAL* z = g_fllunc.z;
  const REAL* kxy = g_fllunc.kxy;
  const REAL* kzy = g_fllunc.kzy;
  REAL s1 = -1.0, s2 = -1.0, s3 = -1.0;
  REAL da1 = 0.0, da2 = 0.0, da3 = 0.0, db1 = 0.0, db2 = 0.0, db3 = 0.0;
  for (INTEGER i = 0; i < nc; ++i) {
    const REAL zi = z[i];
    if (zi == 0.0) continue;  // its terms are zero
    const REAL kx = kxy[i], kz = kzy[i];
    REAL d = three ? (1.0 - b) * kz + b * (1.0 - a) * kx + a * b : (1.0 - a) * kx + a;
    if (d == 0.0) d = zi;
    s1 += zi / d;
    s2 += zi * kx / d;
    s3 += zi * kz / d;
    if (!jac) continue;
    const REAL dda = three ? b * (1.0 - kx) : 1.0 - kx;
    const REAL d2 = d * d;
    const REAL c1 = zi / d2, c2 = zi * kx / d2, c3 = zi * kz / d2;
    da1 -= c1 * dda;
    da2 -= c2 * dda;
    da3 -= c3 * dda;
    if (!three) continue;
    const REAL ddb = a + (1.0 - a) * kx - kz;
    db1 -= c1 * ddb;
    db2 -= c2 * ddb;
    db3 -= c3 * ddb;
  }
  const std::array<REAL, 3> sum = {s1, s2, s3}, da = {da1, da2, da3}, db = {db1, db2, db3};
  for (INTEGER k = 0; k < m; ++k) {
    f[k] = sum[static_cast<std::size_t>(k)];
    if (!jac) continue;
    fjac[k] = da[static_cast<std::size_t>(k)];
    if (three) fjac[k + m] = db[static_cast<std::size_t>(k)];
  }
}

void FLAS3O(INTEGER nc, const REAL* z, REAL* y, REAL* x, REAL* w, REAL* kxy, REAL* kzy,
            REAL& thetay, REAL& thetax, REAL& thetaz, REAL t, REAL p, INTEGER* flags,
            REAL* strkxy, REAL* strkzy, REAL* k1, REAL* k2, INTEGER ifixlw, REAL ftotlq,
            REAL& arg, INTEGER& ierr, INTEGER iprint, INTEGER iunit, INTEGER threshold) {
  const Vec<const REAL> zv(z, nc);
  const Vec<REAL> kx(kxy, nc), kz(kzy, nc), skx(strkxy, nc), skz(strkzy, nc), K1(k1, nc),
      K2(k2, nc);
  // Compositions and fractions by phase.
  const std::array<REAL*, 4> comp = {nullptr, x, y, w};
  const std::array<REAL*, 4> theta = {nullptr, &thetax, &thetay, &thetaz};
  auto cv = [&](int ph) { return Vec<REAL>(comp[static_cast<std::size_t>(ph)], nc); };
  auto th = [&](int ph) -> REAL& { return *theta[static_cast<std::size_t>(ph)]; };

  ierr = vlr::kSolved;
  INTEGER iter = 0;
  REAL dkmax = 0.0;
  if (iprint >= 1) line(iunit, " ENTERED FLAS3O");
  auto leave = [&] {
    if (iprint >= 1) {
      FLine l;
      line(iunit, l.A(" Leaving FLAS3O - IERR=").I(4, ierr).A(" ITER=").I(5, iter)
                      .A(" DKMAX=").E(12, 4, dkmax).str());
    }
  };

  // Entry: no negative mole fraction or phase fraction.
  no_negative(nc, comp, theta);

  // The feed's sum offset, which every slot's residual carries.
  REAL zsum = 0.0;
  for (INTEGER i = 1; i <= nc; ++i) zsum += zv(i);
  const REAL offset = zsum - 1.0;

  Slots s;
  if (ifixlw == 2 && ftotlq >= 1.0) {
    thetay = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) kz(i) = 0.0;
    s.count = 2;
    s.assign(kRowLL);
  } else {
    s.assign(thetax >= thetaz ? kRowL1 : kRowL2);
  }
  int ipass = 1;

  for (;;) {  // solve stage
    const bool three = s.count == 3;
    std::array<REAL, 2> lo = {kLower, kLower}, hi = {kUpper, kUpper};
    if (ipass == 2 || !three) {
      lo[0] = 0.0;
      hi = {1.0, 1.0};
    }
    iter = 0;
    REAL error = 0.0;
    EndTests tests;
    g_fl3cycle.clear();
    g_fl3solves.count = 0;
    std::array<REAL, 2> v = {kStart, kStart};
    std::array<REAL, 3> f = {};
    std::array<REAL, 4> frac = {};  // slot fractions, element 0 unused

    for (;;) {  // outer iteration
      ++iter;
      for (INTEGER i = 1; i <= nc; ++i) {
        skx(i) = kx(i);
        skz(i) = kz(i);
      }
      if (iter >= kMaxIter) {
        ierr = vlr::kFailed;
        if (iprint == 0) line(iunit, "MAXIMUM number of ITERATIONS exceeded.");
        if (iprint >= threshold)
          vlle_warning(iunit, "FLAS3O - MAXIMUM number of OUTER loop ITERATIONS used.");
        leave();
        return;
      }
      VNORM(nc, x);
      VNORM(nc, y);
      VNORM(nc, w);
      const INTEGER period = cycle_period(iter, nc, {x, y, w, k1, k2}, flags, arg);
      INTEGER ier = 0;
      if (three || s.slot(kL1) <= 2) vlle_kvalues(nc, y, x, k1, t, p, vlle::kBoth, flags, arg, ier);
      if (ier <= 0 && (three || s.slot(kL2) <= 2))
        vlle_kvalues(nc, y, w, k2, t, p, three ? vlle::kKeepVapour : vlle::kBoth, flags, arg, ier);
      if (ier > 0) {
        ierr = vlr::kKFailed;
        if (iprint >= threshold)
          vlle_warning(iunit, "FLAS3O - Fugacity calculations FAILED.");
        else
          line(iunit, "FLAS3O - Fugacity calculations FAILED.");
        leave();
        return;
      }
      slot_ratios(nc, s, K1, K2, kx, kz);
      g_fl3.w(fl3::kResCount) = nc;
      g_fl3.w(fl3::kResMode) = s.count;
      g_fllunc = FlluncData{z, kxy, kzy};
      const INTEGER m = s.count, nv = s.count - 1;
      std::array<INTEGER, kLiw> iw = {};
      std::array<REAL, kLrw> rw = {};
      INTEGER maxit = kSolveIter, status = 0;
      if (const Solve* same = kept_solve(nc, kxy, kzy)) {
        v = same->v;
        f = same->f;
        error = same->error;
        status = same->status;
      } else {
        v = {kStart, kStart};
        NONLN(m, nv, lo.data(), hi.data(), kDerivs, &FLLUNC, kDigits, kSilent, iunit, maxit,
              v.data(), f.data(), error, iw.data(), kLiw, rw.data(), kLrw, status);
        keep_solve(v, f, error, status);
      }
      if (iprint >= 4) solve_line(iunit, iter, three, v, lo, hi);
      if (status > 0 && status != 4) {
        ierr = vlr::kFailed;
        if (iprint >= 1) {
          FLine l;
          line(iunit, l.A("Error from NONLN =").I(5, status).E(14, 5, error).str());
        }
        leave();
        return;
      }
      const REAL a = v[0], b = three ? v[1] : 0.0;
      frac = three ? std::array<REAL, 4>{0.0, a * b, (1.0 - a) * b, 1.0 - b}
                   : std::array<REAL, 4>{0.0, a, 1.0 - a, 0.0};
      const Vec<REAL> c1 = cv(s.phase(1)), c2 = cv(s.phase(2)), c3 = cv(s.phase(3));
      for (INTEGER i = 1; i <= nc; ++i) {
        const REAL d = frac[1] + frac[2] * kx(i) + frac[3] * kz(i);
        const REAL x1 = d != 0.0 ? zv(i) / d : (zv(i) > 0.0 ? 1.0 : 0.0);
        c1(i) = x1;
        c2(i) = x1 * kx(i);
        c3(i) = x1 * kz(i);
      }
      if (iprint >= 3) fractions_line(iunit, frac[static_cast<std::size_t>(s.slot(kV))],
                                      frac[static_cast<std::size_t>(s.slot(kL1))],
                                      frac[static_cast<std::size_t>(s.slot(kL2))]);
      if (iter == 1) continue;
      dkmax = 0.0;
      for (INTEGER i = 1; i <= nc; ++i) {
        dkmax = std::max(dkmax, std::fabs(kx(i) - skx(i)) / kx(i));
        if (three) dkmax = std::max(dkmax, std::fabs(kz(i) - skz(i)) / kz(i));
      }
      if (iprint >= 2) {
        FLine l;
        line(iunit, l.A("  ITER =").I(5, iter).A("  DKMAX       = ").E(13, 5, dkmax).str());
      }
      const Pass now{error, dkmax, v};
      if (tests.ends(now, iter, nv, lo, hi)) break;
      g_fl3cycle.left[watch_slot(iter)] = now;
      if (period != 0) skip_cycle(iter, tests, period, nv, lo, hi);
    }

    // End of the stage.
    for (int ph = 1; ph <= 3; ++ph) th(ph) = frac[static_cast<std::size_t>(s.slot(ph))];
    if (iprint >= 2) stage_lines(iunit, thetay, thetax, thetaz, error, f, s.count);
    if (three && ipass == 1) {
      const auto outside = [](REAL u) { return !(u > kInnerLo && u < kInnerHi); };
      if (outside(v[0]) || outside(v[1])) {
        ipass = 2;
        continue;
      }
    }
    if (three) {
      bool all_x = true, all_z = true, all_r = true;
      for (INTEGER i = 1; i <= nc; ++i) {
        if (!(zv(i) > 0.0)) continue;
        all_x = all_x && in_band(kx(i));
        all_z = all_z && in_band(kz(i));
        all_r = all_r && in_band(kx(i) / kz(i));
      }
      const bool trivial = (all_x && thetay > 0.0 && thetax > 0.0) ||
                           (all_z && thetaz > 0.0 && thetay > 0.0) ||
                           (all_r && thetax > 0.0 && thetaz > 0.0);
      if (!trivial && balance_stands(f, 3, offset)) break;
      eliminate_phase(s, f, all_z, thetay, thetax, thetaz, iprint, iunit);
      continue;
    }
    // Two slots.
    bool all_x = true;
    for (INTEGER i = 1; i <= nc; ++i) all_x = all_x && in_band(kx(i));
    if (all_x || !balance_stands(f, 2, offset)) one_phase_of_feed(nc, z, s, f, comp, theta);
    break;
  }
  for (INTEGER i = 1; i <= nc; ++i) {
    kx(i) = K1(i);
    kz(i) = K2(i);
  }
  leave();
}

}  // namespace tvx
