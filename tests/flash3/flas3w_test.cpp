// The three-phase free-water solver FLAS3W on scripted K-values (methane,
// n-decane, water; YWD 0.01, XWD 0.002): the converged balances, the
// Jacobian of the balances against central differences, the step cut that
// keeps every denominator positive, and its result codes 21, 22, 31 (with
// each phrase list), 99, 11 and 0.
#include <gtest/gtest.h>

#include <cmath>

#include "flash/flsngl.hpp"
#include "runtime/erabrt.hpp"
#include "flash3/flas3w.hpp"
#include "tests/flash3/fwtest.hpp"

namespace tvx::fwtest {
namespace {


class Flas3w : public ScriptedFlash {
 protected:
  void SetUp() override {
    ScriptedFlash::SetUp();
    g_sc.k = {kK};
  }
  struct Out {
    INTEGER ierr = -1;
    REAL ty = 0, tx = 0, tz = 0;
    RVec y3, x3, w3, kxy, kzy;
  };
  Out run(REAL tx, REAL tz, RVec w3 = {0, 0, 1}, INTEGER iprint = 0, REAL check = 0.0) {
    Out o;
    o.tx = tx;
    o.tz = tz;
    o.ty = 1 - tx - tz;
    o.y3 = {0.7, 0.2, 0.1};
    o.x3 = {0.2, 0.79, 0.01};
    o.w3 = w3;
    RVec yk(3), xk(3), k = kK, ko(3), zo(3);
    o.kxy = o.kzy = RVec(3);
    REAL deckzy = 0, zv = 0, zl = 0, work = 0;
    FLAS3W(3, 3, kZ.data(), o.y3.data(), o.x3.data(), o.w3.data(), yk.data(), xk.data(), k.data(),
           o.kxy.data(), o.kzy.data(), o.ty, o.tx, o.tz, 300.0, 1000.0, 0, ko.data(), zo.data(),
           deckzy, zv, zl, work, 1, o.ierr, iprint, 6, 2, 1e-4, check);
    return o;
  }
  const RVec kZ = {0.5, 0.3, 0.2};
  const RVec kK = {10.0, 0.01, kYwd / kXwd};
};

// Converged: both balances vanish at the answer, KXY holds K, KZY(water)
// YWD; vapour water YWD, liquid water XWD, every component balanced.
TEST_F(Flas3w, ConvergedBalances) {
  const Out o = run(0.3, 0.1);
  ASSERT_EQ(o.ierr, f3w::kSolved);
  EXPECT_EQ(g_sc.calls, 1);  // the incoming K-values are already the answer's
  EXPECT_EQ(o.kxy, kK);
  EXPECT_EQ(o.kzy[2], kYwd);
  REAL s1 = 0, s2 = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const REAL a = 1 / kK[i], b = i == 2 ? 1 / kYwd : 0.0;
    const REAL d = o.ty + o.tx * a + o.tz * b;
    s1 += kZ[i] * (a - 1) / d;
    s2 += kZ[i] * (b - 1) / d;
    const REAL w = i == 2 ? 1.0 : 0.0;
    EXPECT_NEAR(o.ty * o.y3[i] + o.tx * o.x3[i] + o.tz * w, kZ[i], 1e-12) << i;
  }
  EXPECT_NEAR(s1, 0.0, 1e-10);
  EXPECT_NEAR(s2, 0.0, 1e-10);
  EXPECT_NEAR(o.ty + o.tx + o.tz, 1.0, 1e-15);
  EXPECT_NEAR(o.y3[2], kYwd, 1e-10);
  EXPECT_NEAR(o.x3[2], kXwd, 1e-10);
  EXPECT_EQ(o.w3, RVec({0, 0, 1}));
}

// The Jacobian of the balances against central differences, at points
// inside and near the edge of the positive region.
TEST_F(Flas3w, JacobianAgainstCentralDifferences) {
  const RVec a = {1 / kK[0] - 1, 1 / kK[1] - 1, 1 / kK[2] - 1};
  const RVec b = {-1, -1, 1 / kYwd - 1};
  const REAL pts[][2] = {{0.3, 0.1}, {0.05, 0.19}, {0.8, 0.0}};
  for (const auto& pt : pts) {
    REAL s1, s2, j11, j12, j22;
    fw3_balance(3, kZ.data(), a.data(), b.data(), pt[0], pt[1], s1, s2, j11, j12, j22);
    const REAL h = 1e-6;
    REAL p1, p2, m1, m2, u, v, w;
    fw3_balance(3, kZ.data(), a.data(), b.data(), pt[0] + h, pt[1], p1, p2, u, v, w);
    fw3_balance(3, kZ.data(), a.data(), b.data(), pt[0] - h, pt[1], m1, m2, u, v, w);
    EXPECT_NEAR(j11, (p1 - m1) / (2 * h), 1e-6 * std::fabs(j11));
    EXPECT_NEAR(j12, (p2 - m2) / (2 * h), 1e-6 * std::fabs(j12) + 1e-9);
    fw3_balance(3, kZ.data(), a.data(), b.data(), pt[0], pt[1] + h, p1, p2, u, v, w);
    fw3_balance(3, kZ.data(), a.data(), b.data(), pt[0], pt[1] - h, m1, m2, u, v, w);
    EXPECT_NEAR(j12, (p1 - m1) / (2 * h), 1e-6 * std::fabs(j12) + 1e-9);
    EXPECT_NEAR(j22, (p2 - m2) / (2 * h), 1e-6 * std::fabs(j22));
  }
}

// A step that would carry a denominator through zero is cut to 0.9 of the
// way: every D stays positive, the first one to close at 0.1 of its value.
TEST_F(Flas3w, StepCutKeepsDenominatorsPositive) {
  const RVec a = {1 / kK[0] - 1, 1 / kK[1] - 1, 1 / kK[2] - 1};
  const RVec b = {-1, -1, 1 / kYwd - 1};
  const REAL tx = 0.3, tz = 0.1;
  struct Step {
    REAL d1, d2;
  } steps[] = {{2.0, 0.0}, {0.0, 1.5}, {-0.5, -0.2}, {0.01, 0.01}};
  for (const Step& st : steps) {
    const REAL xl = fw3_step_length(3, kZ.data(), a.data(), b.data(), tx, tz, st.d1, st.d2);
    REAL dmin = 1e300, ratio = 1e300;
    for (std::size_t i = 0; i < 3; ++i) {
      const REAL d0 = 1 + a[i] * tx + b[i] * tz;
      const REAL d = 1 + a[i] * (tx + xl * st.d1) + b[i] * (tz + xl * st.d2);
      dmin = std::min(dmin, d);
      ratio = std::min(ratio, d / d0);
    }
    EXPECT_GT(dmin, 0.0);
    if (xl < 1.0) {
      EXPECT_NEAR(ratio, 0.1, 1e-12);
    }
  }
}

// Result codes from scripted K-values: no free-water entry (21, before any
// K-value call); K all near one (22); a failed K call (11); K-values that
// never settle (99 after 98 iterations); fractions beyond 10 (31); each
// registered with its text at the message threshold.
TEST_F(Flas3w, ResultCodes) {
  const INTEGER warned = g_msgbuf.nwarn;
  Out o = run(0.3, 0.1, {0, 0, 0}, 2);
  EXPECT_EQ(o.ierr, f3w::kNoPhase);
  EXPECT_EQ(g_sc.calls, 0);
  EXPECT_EQ(g_msgbuf.nwarn, warned + 1);
  g_sc = Script{};
  g_sc.k = {{1.005, 0.995, 1.0}};
  EXPECT_EQ(run(0.3, 0.1).ierr, f3w::kKNearOne);
  g_sc = Script{};
  g_sc.k = {kK};
  g_sc.fail_at = 1;
  EXPECT_EQ(run(0.3, 0.1).ierr, f3w::kKFailed);
  g_sc = Script{};
  g_sc.k = {{11.0, 0.011, kYwd / kXwd}, kK};
  g_sc.cycle = true;
  EXPECT_EQ(run(0.3, 0.1).ierr, f3w::kOuterLimit);
  EXPECT_EQ(g_sc.calls, 98);
  g_sc = Script{};
  g_sc.k = {kK};
  const INTEGER before = g_msgbuf.nwarn;
  o = run(12.0, 0.0, {0, 0, 1}, 2);  // clamped into [0, 1], the vapour stays at -11
  EXPECT_EQ(o.ierr, f3w::kOutOfRange);
  EXPECT_EQ(g_msgbuf.nwarn, before + 1);
  struct Row {
    bool v, l, w;
    const char* text;
  } rows[] = {{true, true, true, "FLAS3W - VAPOR,LIQUID,WATER FRACTIONS ARE OUT OF RANGE"},
              {true, true, false, "FLAS3W - VAPOR,LIQUID FRACTIONS ARE OUT OF RANGE"},
              {true, false, true, "FLAS3W - VAPOR,WATER FRACTIONS ARE OUT OF RANGE"},
              {false, true, true, "FLAS3W - LIQUID,WATER FRACTIONS ARE OUT OF RANGE"},
              {false, true, false, "FLAS3W - LIQUID FRACTION IS OUT OF RANGE"},
              {false, false, true, "FLAS3W - WATER FRACTION IS OUT OF RANGE"}};
  for (const Row& r : rows) EXPECT_EQ(fw3_range_text(r.v, r.l, r.w), r.text);
}

}  // namespace
}  // namespace tvx::fwtest
namespace tvx::fwtest {
namespace {

// The check of a stored answer: one pass with one K-value call, accepted
// (code 0, the balances solved for the new K-values) when no K-value moves
// by the check tolerance, else code 2 without a message; the full solver
// from the same start goes on past the first pass.
TEST_F(Flas3w, CheckOfAStoredAnswer) {
  struct Row {
    REAL move, check;
    INTEGER ierr;
  } rows[] = {{0.0, 1e-4, f3w::kSolved},
              {5e-5, 1e-4, f3w::kSolved},
              {5e-4, 1e-4, f3w::kUnsettled},
              {5e-4, 0.0, f3w::kSolved}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.move);
    SCOPED_TRACE(r.check);
    g_sc = Script{};
    g_sc.k = {{kK[0] * (1 + r.move), kK[1] * (1 - r.move), kK[2]}, kK};
    const INTEGER warned = g_msgbuf.nwarn;
    const Out o = run(0.3, 0.1, {0, 0, 1}, 2, r.check);
    EXPECT_EQ(o.ierr, r.ierr);
    EXPECT_EQ(g_sc.calls, r.check > 0.0 ? 1 : r.move > 0.0 ? 3 : 1);
    EXPECT_EQ(g_msgbuf.nwarn, warned);
    if (o.ierr == f3w::kSolved) {
      for (std::size_t i = 0; i < 3; ++i) {
        const REAL w = i == 2 ? 1.0 : 0.0;
        EXPECT_NEAR(o.ty * o.y3[i] + o.tx * o.x3[i] + o.tz * w, kZ[i], 1e-12) << i;
      }
    }
  }
}

}  // namespace
}  // namespace tvx::fwtest
namespace tvx::fwtest {
namespace {

// Code 1: K-values that stand (one call) while the two-variable Newton
// solve of the balances uses all its 50 steps without its step tolerance
// (feeds and K-values found by a scan of that Newton iteration, the
// balances' z not normalised).
TEST_F(Flas3w, NewtonLimitCode) {
  struct Row {
    RVec z, k;
    REAL tx, tz;
  } rows[] = {{{0.39803718539721356, 0.24951022657441135, 0.6890855954266876},
               {0.34847823794028154, 8.483447659267314, 875.0719203381078},
               0.9007846983610752, 0.9720807256983017},
              {{0.441917082767333, 0.6106840930524077, 0.7838800314169819},
               {0.030549379603133177, 482.0689235581948, 174.30583143363776},
               0.5541822548730837, 0.9719169930953095}};
  for (const Row& r : rows) {
    g_sc = Script{};
    g_sc.k = {r.k};
    RVec y3 = {0.5, 0.3, 0.2}, x3 = {0.2, 0.6, 0.2}, w3 = {0, 0, 1}, yk(3), xk(3), k = r.k;
    RVec kxy(3), kzy(3), ko(3), zo(3);
    REAL ty = 1 - r.tx - r.tz, tx = r.tx, tz = r.tz, deckzy = 0, zv = 0, zl = 0, work = 0;
    INTEGER ierr = -1;
    const INTEGER warned = g_msgbuf.nwarn;
    FLAS3W(3, 3, r.z.data(), y3.data(), x3.data(), w3.data(), yk.data(), xk.data(), k.data(),
           kxy.data(), kzy.data(), ty, tx, tz, 300.0, 1000.0, 0, ko.data(), zo.data(), deckzy, zv,
           zl, work, 1, ierr, 2, 6, 2, 1e-4);
    EXPECT_EQ(ierr, f3w::kNewtonLimit);
    EXPECT_EQ(g_sc.calls, 1);
    EXPECT_EQ(g_msgbuf.nwarn, warned);  // a trace line only
    EXPECT_TRUE(std::isfinite(tx) && std::isfinite(tz));
  }
}

}  // namespace
}  // namespace tvx::fwtest
