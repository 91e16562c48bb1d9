// Two-phase flash FLASHN on scripted K-values: one pass at constant K is the
// Rachford-Rice split; the oscillation classes (stuck, exact period 2 and 3,
// averaging, failure), the persistent single phase, the pass limit, the
// settlement of subcooled and superheated feeds with the incipient phase,
// the repeat on real roots, the real-root switch and failed K-value
// evaluations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datamgr/gblock.hpp"
#include "flash/flashk.hpp"
#include "flash/flashn.hpp"
#include "flash/flsngl.hpp"
#include "flash/flwrk.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;

constexpr int kRealRootWord = 169;
constexpr INTEGER kQuietUnit = 77;  // a unit no file is connected to: traces go nowhere

// K-values a scripted evaluation answers.
enum class Mode {
  kList,   // the entries in turn, the last one repeated
  kCycle,  // the entries in turn, over and over
  kEcho,   // the entries in turn, then the K-values whose split returns the
           // vapour fraction the handed phases were made at
};

struct FlashnScript {
  Mode mode = Mode::kList;
  std::vector<RVec> k;
  int calls = 0;
  int fail_at = 0;          // this evaluation answers IER 9
  bool pseudo_liquid = false;  // ISEUDI 0 leaves a pseudo liquid root
  bool pseudo_vapour = false;
  std::vector<INTEGER> iseudi, kxflag;
  RVec z;                   // feed, for the echo
  RVec last;                // K-values of the previous evaluation
  // When not empty: the K-values answered while the handed liquid is the
  // feed itself (the incipient-phase test of a single-phase end); with
  // `sticky` also every evaluation after the first such answer.
  RVec at_feed;
  bool sticky = false, fed = false;
};
FlashnScript flashn_g_script;

// K-values of the binary z = (0.5, 0.5) whose Rachford-Rice root is v:
// K1 = 1.2 and K2 = (0.8 + 0.4 v)/(1 + 0.4 v), from 0.5 (K1 - 1)/(1 + v (K1
// - 1)) + 0.5 (K2 - 1)/(1 + v (K2 - 1)) = 0.
RVec binary_k(REAL v) { return {1.2, (0.8 + 0.4 * v) / (1.0 + 0.4 * v)}; }
const RVec kBinary = {0.5, 0.5};

void scripted(INTEGER ncvl, INTEGER, const REAL*, const REAL* x, REAL* k, REAL, REAL, REAL& zv,
              REAL& zl, INTEGER, INTEGER, INTEGER kxflag, INTEGER&, REAL&, INTEGER& ier) {
  FlashnScript& s = flashn_g_script;
  const std::size_t n = s.k.size();
  const std::size_t c = static_cast<std::size_t>(s.calls++);
  s.iseudi.push_back(g_thm.iseudi);
  s.kxflag.push_back(kxflag);
  RVec kv;
  const bool feed_liquid = !s.at_feed.empty() && x[0] == s.z[0] && x[1] == s.z[1];
  if (feed_liquid || (s.sticky && s.fed)) {
    kv = s.at_feed;
    s.fed = true;
  } else if (s.mode == Mode::kCycle) {
    kv = s.k[c % n];
  } else if (c < n || s.mode == Mode::kList) {
    kv = s.k[std::min(c, n - 1)];
  } else {
    // The handed liquid, x(i) proportional to z(i)/(1 + v (K(i) - 1)) at
    // the previous K-values, tells the fraction v it was made at.
    const REAL r = x[0] / x[1] * s.z[1] / s.z[0];
    kv = binary_k((1 - r) / (r * (s.last[0] - 1) - (s.last[1] - 1)));
  }
  s.last = kv;
  for (INTEGER i = 0; i < ncvl; ++i) k[i] = kv[static_cast<std::size_t>(i)];
  zv = 0.9;
  zl = 0.1;
  if (s.fail_at == s.calls) ier = 9;
  g_thm.iseudl = s.pseudo_liquid && g_thm.iseudi == 0 ? 0 : 1;
  g_thm.iseudv = s.pseudo_vapour && g_thm.iseudi == 0 ? 0 : 1;
}

// One FLASHN call with its own storage.
struct Flash {
  RVec z, x, y, k, xs, ys, ks, wz, wx, wy, wk;
  INTEGER iffail = -1, kxopt = 0, iprint = 0;
  REAL gflsh = -1, ftotlq = -1, fliqhc = -1, fwater = -1, fvapor = -1, spare = -1, zv = 0, zl = 0,
       arg = 0;

  explicit Flash(const RVec& feed) : z(feed) {
    const std::size_t n = z.size();
    x = y = xs = ys = ks = wz = wx = wy = wk = RVec(n, -5.0);
    k = RVec(n, 0.0);
  }
  void flash(REAL t = 300.0, REAL p = 1000.0) {
    const INTEGER n = static_cast<INTEGER>(z.size());
    FLASHN(iprint > 0 ? kQuietUnit : 6, n, n, 0, iprint, 1, 0, 0, iffail, 0, 0, kxopt, 1.0,
           z.data(), x.data(), y.data(), k.data(), xs.data(), ys.data(), t, p, gflsh, 1e-5, ftotlq,
           fliqhc, fwater, fvapor, spare, zv, zl, arg, ks.data(), wz.data(), wx.data(), wy.data(),
           wk.data(), 1);
  }
};

class FlashnScripted : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_k_ = g_flash_kvalues;
    saved_tol_ = g_tol;
    g_flash_kvalues = &scripted;
    g_tol = TolBlock{};
    flashn_g_script = FlashnScript{};
    flashn_g_script.z = kBinary;
    g_flw.counter.fill(0);
    g_fls.status = 0;
    g_gdp.w(kRealRootWord) = 0;
    g_thm.iseudi = 0;
  }
  void TearDown() override {
    g_flash_kvalues = saved_k_;
    g_tol = saved_tol_;
    g_gdp.w(kRealRootWord) = 0;
    g_thm.iseudi = 0;
    g_thm.real_root = 0;
  }
  FlashKvalueFn saved_k_ = nullptr;
  TolBlock saved_tol_;
};

void expect_balance(const Flash& r) {
  REAL sx = 0, sy = 0;
  for (std::size_t i = 0; i < r.z.size(); ++i) {
    sx += r.x[i];
    sy += r.y[i];
    EXPECT_NEAR((1 - r.fvapor) * r.x[i] + r.fvapor * r.y[i], r.z[i], 1e-12) << i;
  }
  EXPECT_NEAR(sx, 1.0, 1e-12);
  EXPECT_NEAR(sy, 1.0, 1e-12);
}

// Constant K-values: two evaluations (the computed start, then the check
// that nothing moved) and the split is exactly FLASHK's at those K-values;
// given K-values (KXOPT 2) take one evaluation. Textbook case z (0.5, 0.3,
// 0.2), K (1.685, 0.742, 0.532): V = 0.690730; Seader, Henley and Roper,
// Separation Process Principles: z (0.1, 0.2, 0.3, 0.4), K (4.2, 1.75, 0.74,
// 0.34): V = 0.121884.
TEST_F(FlashnScripted, ConstantKIsOneSplit) {
  struct Case {
    RVec z, k;
    REAL v;
  } cases[] = {{{0.5, 0.3, 0.2}, {1.685, 0.742, 0.532}, 0.690730},
               {{0.1, 0.2, 0.3, 0.4}, {4.2, 1.75, 0.74, 0.34}, 0.121884}};
  for (const Case& c : cases) {
    for (INTEGER kxopt : {0, 2}) {
      SCOPED_TRACE(testing::Message() << c.v << " KXOPT " << kxopt);
      flashn_g_script = FlashnScript{};
      flashn_g_script.k = {c.k};
      Flash r(c.z);
      r.kxopt = kxopt;
      if (kxopt == 2) r.k = c.k;
      r.flash();
      EXPECT_EQ(r.iffail, fln::kSolved);
      EXPECT_EQ(flashn_g_script.calls, kxopt == 2 ? 1 : 2);
      EXPECT_EQ(r.kxopt, 2);
      EXPECT_EQ(flashn_g_script.kxflag[0], kxopt == 2 ? 1 : 0);  // the computed start is an estimate
      RVec x(c.z.size()), y(c.z.size());
      REAL teta = 0;
      INTEGER it = 0, ierr = 0;
      FLASHK(static_cast<INTEGER>(c.z.size()), c.z.data(), c.k.data(), 1e-12, x.data(), y.data(),
             teta, it, ierr);
      EXPECT_EQ(r.fvapor, teta);
      EXPECT_EQ(r.x, x);
      EXPECT_EQ(r.y, y);
      EXPECT_NEAR(r.fvapor, c.v, 5e-7);
      EXPECT_EQ(r.fliqhc, 1 - teta);
      EXPECT_EQ(r.ftotlq, r.fliqhc);
      EXPECT_EQ(r.fwater, 0.0);
      EXPECT_EQ(r.spare, 0.0);
      EXPECT_EQ(r.gflsh, 0.0);  // computed at print level 3 only
      EXPECT_EQ(r.ks, c.k);
      expect_balance(r);
    }
    // At print level 3 GFLSH is the balance difference sum y - sum x.
    flashn_g_script = FlashnScript{};
    flashn_g_script.k = {c.k};
    Flash r(c.z);
    r.iprint = 3;
    r.flash();
    REAL sx = 0, sy = 0;
    for (std::size_t i = 0; i < c.z.size(); ++i) {
      sx += r.x[i];
      sy += r.y[i];
    }
    EXPECT_EQ(r.gflsh, sy - sx);
  }
}

// Subcooled (root -1.5) and superheated (root 4.5, and no K below 1) feeds
// at constant K: one phase, the feed as its composition, the incipient
// phase from the K-values (y = K z or x = z/K, normalised), confirmed by
// one further evaluation of FLSNGL.
TEST_F(FlashnScripted, SinglePhaseSettlesWithIncipientPhase) {
  struct Case {
    RVec k;
    bool liquid;
    int calls;
  } cases[] = {{{1.2, 0.5}, true, 3}, {{2.0, 0.9}, false, 3}, {{3.0, 1.2}, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k[0] << " " << c.k[1]);
    flashn_g_script = FlashnScript{};
    flashn_g_script.k = {c.k};
    Flash r(kBinary);
    r.flash();
    EXPECT_EQ(r.iffail, fln::kSolved);
    EXPECT_EQ(r.fvapor, c.liquid ? 0.0 : 1.0);
    EXPECT_EQ(r.fliqhc, c.liquid ? 1.0 : 0.0);
    EXPECT_EQ(r.ftotlq, r.fliqhc);
    EXPECT_EQ(flashn_g_script.calls, c.calls);
    const RVec& held = c.liquid ? r.x : r.y;
    const RVec& inc = c.liquid ? r.y : r.x;
    EXPECT_EQ(held, kBinary);
    REAL s = 0;
    for (int i = 0; i < 2; ++i) s += c.liquid ? c.k[i] * 0.5 : 0.5 / c.k[i];
    for (int i = 0; i < 2; ++i)
      EXPECT_NEAR(inc[i], (c.liquid ? c.k[i] * 0.5 : 0.5 / c.k[i]) / s, 1e-15);
    EXPECT_EQ(r.k, c.k);
  }
}

// Scripted vapour-fraction histories through the oscillation test (first
// tested at the tenth evaluation): stuck at 0 or 1 is solved as one phase;
// an exact period of 2 or 3 jumps to the period's mean, and the echoed
// K-values then keep it (without the jump the flash would settle at the
// last scripted fraction); a period of 4 is neither stuck nor exact;
// alternation across [0, 1] is averaged until the sixth treatment fails.
TEST_F(FlashnScripted, OscillationClasses) {
  struct Case {
    const char* name;
    Mode mode;
    RVec v;  // scripted vapour fractions
    INTEGER iffail;
    REAL fvapor;
    INTEGER notes;  // counter 5 at print level 4
  } cases[] = {
      {"stuck at 0", Mode::kCycle, {-0.5, -0.7}, fln::kSolved, 0.0, 2},
      {"stuck at 1", Mode::kCycle, {1.5, 2.5}, fln::kSolved, 1.0, 2},
      {"period 2", Mode::kEcho, {0.3, 0.6, 0.3, 0.6, 0.3, 0.6, 0.3, 0.6, 0.3, 0.6}, 0, 0.45, 2},
      {"period 3", Mode::kEcho, {0.2, 0.5, 0.7, 0.2, 0.5, 0.7, 0.2, 0.5, 0.7, 0.2}, 0, 1.4 / 3.0,
       2},
      {"period 4", Mode::kCycle, {0.2, 0.4, 0.6, 0.8}, fln::kOscillating, -1, 2},
      {"between", Mode::kCycle, {-0.5, 1.5}, fln::kOscillating, -1, 3},
  };
  for (const Case& c : cases) {
    for (INTEGER iprint : {0, 4}) {
      SCOPED_TRACE(testing::Message() << c.name << " print level " << iprint);
      flashn_g_script = FlashnScript{};
      flashn_g_script.mode = c.mode;
      flashn_g_script.z = kBinary;
      for (REAL v : c.v) flashn_g_script.k.push_back(binary_k(v));
      g_flw.counter.fill(0);
      Flash r(kBinary);
      r.iprint = iprint;
      r.flash();
      EXPECT_EQ(r.iffail, c.iffail);
      if (c.fvapor >= 0) {
        EXPECT_NEAR(r.fvapor, c.fvapor, 1e-9);
      }
      // At print level 0 only the oscillation test's own note counts (once,
      // at its first detection); at 4 also the flash's stuck, failure and
      // "SOLVED"/"NOT SOLVED" notes.
      EXPECT_EQ(g_flw.ctr(flw::kCtrFlashNotes), iprint == 0 ? 1 : c.notes);
      if (c.mode == Mode::kEcho) {
        expect_balance(r);
      }
    }
  }
  // Six treatments of the alternation: detections at evaluations 10, 16,
  // .., 40, the sixth fails.
  EXPECT_EQ(flashn_g_script.calls, 40);
}

// Vapour fractions below 0 that never repeat: "10 IN A ROW" ends the flash
// at the eleventh pass on that side (K-values far from 1) as all liquid; fractions
// inside (0, 1) that never repeat and never converge end at the pass limit
// with IFFAIL 1. At print level 1 the note counts in counter 7.
TEST_F(FlashnScripted, PersistentSidesAndPassLimit) {
  flashn_g_script.mode = Mode::kList;
  for (int i = 0; i < 200; ++i) flashn_g_script.k.push_back(binary_k(-0.5 - 0.01 * i));
  Flash r(kBinary);
  r.iprint = 1;
  r.flash();
  EXPECT_EQ(r.iffail, fln::kSolved);
  EXPECT_EQ(r.fvapor, 0.0);
  EXPECT_EQ(g_flw.ctr(flw::kCtrInARow), 1);
  // The eleventh equal side, the incipient vapour's 30 evaluations (its
  // K-values never settle here), then FLSNGL's limit.
  EXPECT_EQ(flashn_g_script.calls, 12 + 30 + 10);

  flashn_g_script = FlashnScript{};
  for (int i = 0; i < 300; ++i) flashn_g_script.k.push_back(binary_k(0.3 + 0.4 * std::fmod(0.618034 * i, 1.0)));
  Flash q(kBinary);
  q.flash();
  EXPECT_EQ(q.iffail, fln::kFailed);
  EXPECT_EQ(flashn_g_script.calls, fln::kPassLimit);
}

// An all-liquid end stands only when the incipient vapour is stable. Here
// the passes climb through negative vapour fractions (-0.23 up towards 0,
// "10 IN A ROW"), while the K-values at the feed and its incipient vapour
// split the feed at V = 0.3: the flash restarts from that phase and
// splits, in material balance. If the passes keep falling back below 0, the
// unstable liquid is not answered: after three restarts the flash fails.
TEST_F(FlashnScripted, UnstableSinglePhaseRestarts) {
  for (bool sticky : {true, false}) {
    SCOPED_TRACE(sticky);
    flashn_g_script = FlashnScript{};
    flashn_g_script.z = kBinary;
    for (int i = 0; i < 200; ++i) flashn_g_script.k.push_back(binary_k(-0.23 + 0.19 * i / (i + 5.0)));
    flashn_g_script.at_feed = binary_k(0.3);
    flashn_g_script.sticky = sticky;
    g_flw.counter.fill(0);
    Flash r(kBinary);
    r.iprint = 1;
    r.flash();
    EXPECT_TRUE(flashn_g_script.fed);
    if (sticky) {
      EXPECT_EQ(r.iffail, fln::kSolved);
      EXPECT_NEAR(r.fvapor, 0.3, 1e-9);
      expect_balance(r);
      for (int i = 0; i < 2; ++i) EXPECT_NEAR(r.y[i] / r.x[i], flashn_g_script.at_feed[i], 1e-9);
    } else {
      EXPECT_EQ(r.iffail, fln::kFailed);
    }
  }
}

// A present liquid solved on a pseudo root is flashed once more with
// ISEUDI 1 (the start again computed); a pseudo vapour root of an all-liquid
// result is accepted. The words are 1, 1, 0 on return.
TEST_F(FlashnScripted, PseudoRootRerun) {
  flashn_g_script.k = {binary_k(0.5)};
  flashn_g_script.pseudo_liquid = true;
  Flash r(kBinary);
  r.iprint = 4;  // every trace and note formatted once
  r.flash();
  EXPECT_EQ(r.iffail, fln::kSolved);
  EXPECT_NEAR(r.fvapor, 0.5, 1e-12);
  EXPECT_EQ(flashn_g_script.iseudi, (std::vector<INTEGER>{0, 0, 1, 1}));
  EXPECT_EQ(g_thm.iseudl, 1);
  EXPECT_EQ(g_thm.iseudv, 1);
  EXPECT_EQ(g_thm.iseudi, 0);
  EXPECT_EQ(g_flw.ctr(flw::kCtrPseudoRoot), 0);  // cleared for the repeat

  flashn_g_script = FlashnScript{};
  flashn_g_script.k = {{1.2, 0.5}};
  flashn_g_script.pseudo_vapour = true;
  g_flw.counter.fill(0);
  Flash q(kBinary);
  q.iprint = 1;
  q.flash();
  EXPECT_EQ(q.fvapor, 0.0);
  EXPECT_EQ(g_flw.ctr(flw::kCtrPseudoRoot), 1);  // the pseudo-root note
  EXPECT_EQ(flashn_g_script.iseudi, (std::vector<INTEGER>{0, 0, 0}));  // no repeat; FLSNGL's call

  // The real-root switch: every evaluation with ISEUDI 1, given K-values
  // not used (the start is computed), no repeat.
  flashn_g_script = FlashnScript{};
  flashn_g_script.k = {binary_k(0.5)};
  flashn_g_script.pseudo_liquid = true;
  g_gdp.w(kRealRootWord) = 1;
  Flash s(kBinary);
  s.kxopt = 2;
  s.k = {5.0, 0.1};
  s.flash();
  EXPECT_EQ(s.iffail, fln::kSolved);
  EXPECT_EQ(flashn_g_script.iseudi, (std::vector<INTEGER>{1, 1}));
  EXPECT_EQ(flashn_g_script.kxflag[0], 0);
}

// A failed K-value evaluation (the start, a pass, or the incipient phase's)
// ends the flash with IFFAIL 1, never a split on what the call left.
TEST_F(FlashnScripted, FailedEvaluationFails) {
  struct Case {
    RVec k;
    int fail_at;
  } cases[] = {{binary_k(0.5), 1}, {binary_k(0.5), 2}, {{1.2, 0.5}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail_at);
    flashn_g_script = FlashnScript{};
    flashn_g_script.k = {c.k};
    flashn_g_script.fail_at = c.fail_at;
    Flash r(kBinary);
    r.flash();
    EXPECT_EQ(r.iffail, fln::kFailed);
    EXPECT_EQ(flashn_g_script.calls, c.fail_at);
  }
}

// K-values all within 1 % of 1 lead to the critical region; without
// critical data the phase cannot be told and the flash fails.
TEST_F(FlashnScripted, CriticalRegionWithoutDataFails) {
  flashn_g_script.k = {{1.005, 0.995}};
  Flash r(kBinary);
  r.flash();
  EXPECT_EQ(r.iffail, fln::kFailed);
  EXPECT_EQ(flashn_g_script.calls, 3);
}

}  // namespace
}  // namespace tvx
