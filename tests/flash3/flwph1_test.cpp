// The free-water phase test FLWPH1 with its inner search FLWPH2 and the
// two-phase finisher FLWTWO on scripted K-values (methane, n-decane,
// water; YWD 0.01, XWD 0.002): the search's root, the outer limit and the
// K-value failure with the warning counter, the single-phase tightening
// pass limit; FLWTWO's split fraction band, relaxation, iteration limit,
// the switch of code 2 to 4 and the switched-phase failure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flash/flsngl.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flashw.hpp"
#include "flash3/fls3rg.hpp"
#include "flash3/fls3w1.hpp"
#include "flash3/flwph1.hpp"
#include "runtime/erabrt.hpp"
#include "tests/flash3/fwtest.hpp"

namespace tvx::fwtest {
namespace {


const REAL kKw = kYwd / kXwd;
const RVec kOnes = {1.0, 1.0, 1.0};  // K-values on entry far from the answer

class Scripted : public ScriptedFlash {
 protected:
  void SetUp() override {
    ScriptedFlash::SetUp();
    ctr_ = g_flw.ctr(flw::kCtrFlashNotes);
  }
  void TearDown() override {
    g_flw.ctr(flw::kCtrFlashNotes) = ctr_;
    ScriptedFlash::TearDown();
  }
  struct Ph {
    INTEGER ierr = -1;
    REAL ty = 0, tx = 0, tz = 0, fl = 0.5001, fw = 0, fv = 0, ftl = 0;
    RVec y, x, k;
  };
  Ph phase_test(const RVec& z, const RVec& k0, INTEGER iprint = 0, INTEGER ieos = 0) {
    Ph r;
    RVec zz = z, y3(3), x3(3), w3(3), kold(3), kxy(3), kzy(3);
    r.y = {0.6, 0.3, 0.1};
    r.x = {0.1, 0.8, 0.1};
    r.k = k0;
    std::vector<INTEGER> flags = {1, 1, 1};
    REAL deckzy = 0, zv = 0, zl = 0, work = 0;
    FLWPH1(3, 3, zz.data(), z.data(), y3.data(), x3.data(), w3.data(), flags.data(), r.y.data(),
           r.x.data(), r.k.data(), kold.data(), kxy.data(), kzy.data(), r.ty, r.tx, r.tz, 300.0,
           1000.0, 0, deckzy, zv, zl, tc.data(), work, ieos, r.ierr, iprint, 6, 2, r.ftl, r.fl, r.fw,
           r.fv, 1e-4, 1e-4, 3);
    return r;
  }
  INTEGER ctr_ = 0;
};

// The search at fixed K-values finds the root of the FLASHW residual: the
// first point sends the next to FLMAX or 0 by the residual's sign, then the
// bracket closes on the root (the bisected root of the same split).
TEST_F(Scripted, SearchFindsTheRoot) {
  const RVec k = {10.0, 0.01, kKw};
  RVec z = {0.5, 0.3, 0.2}, y(3), x(3);
  FwSearch s;
  s.iter = 1;
  s.gtol = 1e-12;
  s.floor = 1e-8;
  const REAL zw = 0.2;
  s.flmax = (1 - zw) / (1 - kXwd);
  REAL ftl = 0, fl = 0.5001, fw = 0, fv = 0;
  const INTEGER code = FLWPH2(s, 3, z.data(), y.data(), x.data(), k.data(), 0, 6, 300.0, 1000.0,
                              ftl, fl, fw, fv, zw);
  EXPECT_EQ(code, fph::kSearchDone);
  EXPECT_LT(std::fabs(s.gflsh), 1e-7);  // the search stops on a relative step below 5e-7
  EXPECT_LT(s.nfw, 20);
  // The same root by bisection of the residual.
  REAL lo = 0, hi = s.flmax;
  for (int i = 0; i < 200; ++i) {
    REAL a = 0, b = 0.5 * (lo + hi), c = 0, d = 0, g = 0;
    FLASHW(0, 3, fws::kKeepWater, zw, a, b, c, d, g, z.data(), x.data(), y.data(), k.data());
    (g > 0 ? hi : lo) = 0.5 * (lo + hi);
  }
  EXPECT_NEAR(fl, 0.5 * (lo + hi), 1e-7);
}

// The outer limit: K-values that never settle end after 61 evaluations
// with 90 while the warning counter is within 200, then 40; a failed
// K-value call gives 90, then 50.
TEST_F(Scripted, OuterLimitAndKFailure) {
  const RVec z = {0.5, 0.3, 0.2};
  g_sc.k = {{10.0, 0.01, kKw}, {10.5, 0.0105, kKw}};
  g_sc.cycle = true;
  Ph r = phase_test(z, kOnes);
  EXPECT_EQ(r.ierr, fph::kWarned);
  EXPECT_EQ(g_sc.calls, 61);
  g_flw.ctr(flw::kCtrFlashNotes) = fph::kWarnLimit;
  g_sc.calls = 0;
  r = phase_test(z, kOnes);
  EXPECT_EQ(r.ierr, fph::kLimit);
  g_sc = Script{};
  g_sc.k = {{10.0, 0.01, kKw}};
  g_sc.fail_at = 1;
  EXPECT_EQ(phase_test(z, kOnes).ierr, fph::kKFailed);
  g_flw.ctr(flw::kCtrFlashNotes) = 0;
  g_sc.calls = 0;
  EXPECT_EQ(phase_test(z, kOnes).ierr, fph::kWarned);
}

// A single vapour whose K-values keep moving: declared solved when stuck
// (no hydrocarbon liquid) at the sixth iteration, then tightened with a
// pass limit of 2 + 1 because the last five iterations were all vapour;
// settled K-values end the tightening after one pass.
TEST_F(Scripted, SingleVapourTightening) {
  const RVec z = {0.6, 0.399, 0.001};
  g_sc.k = {{20.0, 5.0, kKw}, {21.0, 5.25, kKw}};
  g_sc.cycle = true;
  Ph r = phase_test(z, kOnes);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.fv, 1.0);
  EXPECT_EQ(g_sc.calls, 6 + 3);
  EXPECT_EQ(r.y, z);  // the vapour is the feed
  g_sc = Script{};
  g_sc.k = {{20.0, 5.0, kKw}};
  r = phase_test(z, kOnes);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.fv, 1.0);
}

// FLWTWO on z = (0.5, 0.5, 0): split fractions -0.1 (clamped to 0), -0.3
// ("BELOW -0.20") and 1.3 ("ABOVE 1.20") from K-values whose Rachford-Rice
// root they are; below the message threshold every failure leaves four
// zero fractions.
struct Two {
  INTEGER label = 0, code = 0;
  REAL fv = 9, fl = 9, fw = 9, ftl = 9, teta = 0;
  RVec x, y;
};

class Flwtwo : public Scripted {
 protected:
  Two two(const RVec& z, INTEGER code, RVec xs, RVec ys, RVec xliq, RVec y, INTEGER iprint) {
    Two r;
    r.code = code;
    RVec k = g_sc.k.front(), kold(3), kp(3), ws(3);
    REAL zv = 0, zl = 0, work = 0, last = 0;
    FLWTWO(6, 3, 3, iprint, 0, z.data(), xliq.data(), y.data(), k.data(), 300.0, 1000.0, r.ftl, r.fl,
           r.fw, r.fv, zv, zl, work, z.data(), kold.data(), kp.data(), xs.data(), ys.data(),
           ws.data(), 2, 1e-13, 1e-4, 1e-4, r.teta, last, 3, r.code, r.label);
    r.x = xliq;
    r.y = y;
    return r;
  }
  static RVec binary_k(REAL v) { return {1.2, (0.8 + 0.4 * v) / (1.0 + 0.4 * v), kKw}; }
  static std::string text() {
    std::string t(g_msgbuf.text.view());
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
};

TEST_F(Flwtwo, SplitFractionBand) {
  const RVec z = {0.5, 0.5, 0.0};
  const RVec xs = {0.4, 0.6, 0}, ys = {0.6, 0.4, 0};
  g_sc.k = {binary_k(-0.1)};
  Two r = two(z, ptype::kVapourLiquid1, xs, ys, xs, ys, 0);
  EXPECT_EQ(r.label, fwlab::kDone);
  EXPECT_EQ(r.fv, 0.0);
  EXPECT_EQ(r.fl, 1.0);
  struct Row {
    REAL v;
    const char* word;
  } rows[] = {{-0.3, "BELOW -0.20"}, {1.3, "ABOVE 1.20"}};
  for (const Row& row : rows) {
    g_sc = Script{};
    g_sc.k = {binary_k(row.v)};
    r = two(z, ptype::kVapourLiquid1, xs, ys, xs, ys, 2);
    EXPECT_EQ(r.label, fwlab::kFailedMsg);
    EXPECT_NE(text().find(row.word), std::string::npos) << text();
    EXPECT_EQ(text().rfind("FLWTWO FAILED - TETA=", 0), 0u);
    r = two(z, ptype::kVapourLiquid1, xs, ys, xs, ys, 0);
    EXPECT_EQ(r.label, fwlab::kFailed);
    EXPECT_EQ(r.fv + r.fl + r.fw + r.ftl, 0.0);
  }
}

// The K tolerance relaxes tenfold at the 41st and 61st iteration:
// K-values alternating by 5e-4 settle at 41, by 5e-3 at 61, by 5e-2 never
// (the 100-iteration failure).
TEST_F(Flwtwo, RelaxationAndLimit) {
  const RVec z = {0.5, 0.5, 0.0};
  const RVec xs = {0.4, 0.6, 0}, ys = {0.6, 0.4, 0};
  struct Row {
    REAL step;
    int calls;
    INTEGER label;
  } rows[] = {{5e-4, 41, fwlab::kDone}, {5e-3, 61, fwlab::kDone}, {5e-2, 100, fwlab::kFailedMsg}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step);
    g_sc = Script{};
    const RVec a = binary_k(0.5);
    RVec b = a;
    for (REAL& v : b) v *= 1.0 + row.step;
    g_sc.k = {a, b};
    g_sc.cycle = true;
    const Two r = two(z, ptype::kVapourLiquid1, xs, ys, xs, ys, 2);
    EXPECT_EQ(g_sc.calls, row.calls);
    EXPECT_EQ(r.label, row.label);
    if (row.label == fwlab::kFailedMsg) {
      EXPECT_EQ(text(), "FLWTWO - WATER FLASH NOT CONVERGED AFTER 100 ITER");
    }
  }
}

// Code 2 whose hydrocarbon liquid is water becomes vapour and free water;
// code 6 whose hydrocarbon liquid would hold more water than the feed has
// (split fraction above 1) fails as switched phases instead of returning
// water as the hydrocarbon liquid.
TEST_F(Flwtwo, SwitchesAndSwitchedPhases) {
  g_sc.k = {{10.0, 0.01, kKw}};
  const RVec z4 = {0.5, 0.0, 0.5};
  Two r = two(z4, ptype::kVapourLiquid1, {0, 0, 1}, {0.99, 0, 0.01}, {0, 0, 1}, {0.99, 0, 0.01}, 0);
  EXPECT_EQ(r.label, fwlab::kDone);
  EXPECT_EQ(r.code, ptype::kVapourLiquid2);
  EXPECT_EQ(r.fl, 0.0);
  EXPECT_NEAR(r.fv + r.fw, 1.0, 1e-15);
  EXPECT_NEAR(r.fv * r.y[0], z4[0], 1e-12);  // the methane is in the vapour
  const RVec z6 = {0.0, 0.6, 0.4};
  for (INTEGER iprint : {0, 2}) {
    r = two(z6, ptype::kLiquids, {0, 0, 1}, {0, 0.55, 0.45}, {0, 0.55, 0.45}, {0.5, 0.3, 0.2},
            iprint);
    EXPECT_EQ(r.label, iprint >= 2 ? fwlab::kFailedMsg : fwlab::kFailed);
    if (iprint >= 2) {
      EXPECT_EQ(text(), "LIQUID AND WATER PHASES ARE SWITCHED");
    } else {
      EXPECT_EQ(r.fv + r.fl + r.fw + r.ftl, 0.0);
    }
  }
}

}  // namespace
}  // namespace tvx::fwtest

namespace tvx::fwtest {
namespace {

// K-values that are not finite count as a failed K-value call: the phase
// test fails with 90 and the finisher with its K-value text.
TEST_F(Scripted, NonFiniteKValues) {
  g_sc.k = {{10.0, std::nan(""), kKw}};
  EXPECT_EQ(phase_test({0.5, 0.3, 0.2}, kOnes).ierr, fph::kWarned);
  EXPECT_EQ(g_sc.calls, 1);
}

}  // namespace
}  // namespace tvx::fwtest
namespace tvx::fwtest {
namespace {

// One inner search on K = (10, 0.01, YWD/XWD) with its evaluation trace:
// the FLIQHC of every split in turn and the notes.
struct Flwph2Run {
  INTEGER code = 0;
  REAL fl = 0;
  FwSearch s;
  std::vector<REAL> points;
  std::string out;
};
Flwph2Run flwph2_run(const RVec& z, const FwSearch& start, REAL fl0) {
  Flwph2Run r;
  r.s = start;
  r.s.trace = 2;
  r.fl = fl0;
  RVec zz = z, y(3), x(3);
  const RVec k = {10.0, 0.01, kKw};
  REAL ftl = 0, fw = 0, fv = 0;
  ::testing::internal::CaptureStdout();
  r.code = FLWPH2(r.s, 3, zz.data(), y.data(), x.data(), k.data(), 2, 6, 300.0, 1000.0, ftl, r.fl,
                  fw, fv, z[2]);
  r.out = ::testing::internal::GetCapturedStdout();
  for (std::size_t at = r.out.find("NFLASW"); at != std::string::npos;
       at = r.out.find("NFLASW", at + 1)) {
    int n = 0, kritic = 0, kxnew = 0;
    double fl = 0;
    if (std::sscanf(r.out.c_str() + at + 6, "%d %d %d %lf", &n, &kritic, &kxnew, &fl) == 4)
      r.points.push_back(fl);
  }
  return r;
}

// The FLASHW residual of z at FLIQHC fl with those K-values.
REAL flwph2_residual(const RVec& z, REAL fl) {
  RVec zz = z, y(3), x(3);
  const RVec k = {10.0, 0.01, kKw};
  REAL ftl = 0, fw = 0, fv = 0, g = 0;
  FLASHW(0, 3, fws::kKeepWater, z[2], ftl, fl, fw, fv, g, zz.data(), x.data(), y.data(), k.data());
  return g;
}

// The search's branches (roots of the split near 0.33 for a methane-rich
// feed, near 0.7 for a decane-rich one): the second point at 0 or FLMAX by
// the first residual's sign, then a bracket that only narrows; with FLMAX
// below the root the same sign of the first two points ends the first
// outer iteration's search, a later one goes on until its best pair
// repeats (new K-values); the 50th evaluation restarts once at 0.5001,
// after the restart it takes the best of the four points or, when the last
// is the best, ends there.
TEST_F(Scripted, Flwph2SearchBranches) {
  const RVec light = {0.5, 0.3, 0.2}, heavy = {0.1, 0.7, 0.2};
  const REAL flmax = 0.8 / (1.0 - kXwd);
  FwSearch base;
  base.iter = 1;
  base.gtol = 1e-12;
  base.flmax = flmax;
  // Bracketing from 0.5001.
  REAL root = 0.0;
  for (const RVec* z : {&heavy, &light}) {
    const Flwph2Run r = flwph2_run(*z, base, fph::kRestart);
    root = r.fl;
    ASSERT_GE(r.points.size(), 3u);
    EXPECT_EQ(r.points[0], fph::kRestart);
    const bool below = flwph2_residual(*z, fph::kRestart) > 0.0;
    EXPECT_NEAR(r.points[1], below ? 0.0 : flmax, 1e-6);
    const REAL lo = std::min(r.points[0], r.points[1]), hi = std::max(r.points[0], r.points[1]);
    for (std::size_t i = 2; i < r.points.size(); ++i) {
      EXPECT_GT(r.points[i], lo);
      EXPECT_LT(r.points[i], hi);
    }
    EXPECT_LT(std::fabs(r.s.gflsh), 1e-5);  // FLIQHC to a relative step of 5e-7
    EXPECT_FALSE(r.s.newk);
  }
  // FLMAX below the root.
  FwSearch capped = base;
  capped.flmax = 0.6;
  Flwph2Run r = flwph2_run(heavy, capped, fph::kRestart);
  EXPECT_EQ(r.points.size(), 2u);
  EXPECT_NE(r.out.find("GF(1) AND GF(2) HAVE THE SAME SIGN"), std::string::npos);
  capped.iter = 2;
  r = flwph2_run(heavy, capped, fph::kRestart);
  EXPECT_NE(r.out.find("SAME \"BEST\" POINTS"), std::string::npos);
  EXPECT_TRUE(r.s.newk);
  EXPECT_LT(r.points.size(), 10u);
  for (REAL p : r.points) EXPECT_LE(p, 0.6);
  // The evaluation limit: the 50th split at 0.65 of the methane-rich feed,
  // three earlier points in the other slots.
  FwSearch late = base;
  late.iter = 2;
  late.nfw = fph::kEvalLimit - 1;
  const REAL earlier[3] = {0.2, 0.3, 0.45};
  for (std::size_t j = 0; j < 3; ++j) {
    late.fl[j] = earlier[j];
    late.g[j] = flwph2_residual(light, earlier[j]);
    late.ga[j] = std::fabs(late.g[j]);
    late.sgn[j] = late.g[j] < 0.0 ? -1 : 1;
  }
  r = flwph2_run(light, late, 0.65);
  EXPECT_NE(r.out.find("START AGAIN WITH SAME KVALUES AND FLIQHC=0.5001"), std::string::npos);
  ASSERT_GE(r.points.size(), 3u);
  EXPECT_EQ(r.points[1], fph::kRestart);
  EXPECT_NEAR(r.fl, root, 1e-5);
  late.restarted = true;  // the restart already used
  r = flwph2_run(light, late, 0.65);
  EXPECT_NE(r.out.find("USE \"BEST FLIQHC\""), std::string::npos);
  EXPECT_EQ(r.points, std::vector<REAL>({0.65, 0.3}));  // 0.3 is the nearest the root
  EXPECT_TRUE(r.s.newk);
  r = flwph2_run(light, late, 0.33);
  EXPECT_NE(r.out.find("LAST POINT IS THE \"BEST\""), std::string::npos);
  EXPECT_EQ(r.points, std::vector<REAL>({0.33}));
}

}  // namespace
}  // namespace tvx::fwtest
namespace tvx::fwtest {
namespace {

// Hydrocarbon K-values within a factor of ten that never settle, with the
// phases' compressibilities alike: from the second iteration DZCHEK finds
// the state supercritical, the search takes the pseudo-critical decision,
// and the sixth iteration declares the phase test solved (no warning).
TEST_F(Scripted, SupercriticalEnding) {
  g_sc.k = {{2.0, 0.5, kKw}, {2.1, 0.52, kKw}};
  g_sc.cycle = true;
  const INTEGER ctr = g_flw.ctr(flw::kCtrFlashNotes);
  ::testing::internal::CaptureStdout();
  const Ph r = phase_test({0.5, 0.3, 0.2}, kOnes, 1, 1);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(r.ierr, fph::kSolved);
  EXPECT_NE(out.find("KRITIC=0  -  SUPERCRITICAL CONDITIONS"), std::string::npos);
  EXPECT_NE(out.find("SUPERCRITICAL CONDITIONS, DECLARE SOLVED"), std::string::npos);
  EXPECT_NE(out.find(" ITER=   6"), std::string::npos);
  EXPECT_EQ(out.find(" ITER=   7"), std::string::npos);
  EXPECT_EQ(g_flw.ctr(flw::kCtrFlashNotes), ctr);
  EXPECT_NEAR(r.tx + r.ty + r.tz, 1.0, 1e-12);
}

}  // namespace
}  // namespace tvx::fwtest
