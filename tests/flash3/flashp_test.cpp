// The fixed-K split FLASHJ (bubble and dew classification, the binary
// closed form, FLASHK's root) and the successive-substitution flash FLASHP
// on the Peng-Robinson chain: against the independent flash, the warm start
// and its refusal of K-values near 1, single-phase feeds, and FLASHT's
// hand-over to it.
#include <gtest/gtest.h>

#include "datamgr/gblock.hpp"
#include "flash/flashk.hpp"
#include "flash3/flashp.hpp"
#include "tests/flash3/fwtest.hpp"

namespace tvx::fwtest {
namespace {

TEST(Flashj, Classification) {
  struct Row {
    RVec z, k;
    INTEGER ierr;
    REAL v;
  } rows[] = {
      {{0.5, 0.5}, {1.0, 1.0}, fjr::kAllOne, 0.5},
      {{0.5, 0.5}, {4.0, 2.0}, fjr::kDew, 1.0},     // sum z/K = 0.375
      {{0.5, 0.5}, {3.0, 0.4}, fjr::kDew, 1.0},     // sum z/K = 1.4167 > 1? no: DEW < 0
      {{0.5, 0.5}, {0.5, 0.2}, fjr::kBubble, 0.0},  // sum z K = 0.35
      {{0.5, 0.5}, {1.5, 0.5}, fjr::kBubble, 0.0},  // sum z K = 1.0 exactly
  };
  // Row 3 is two-phase: sum z K = 1.7 > 1 and sum z/K = 1.4167 > 1.
  rows[2].ierr = fjr::kTwoPhase;
  for (const Row& r : rows) {
    RVec x(2), y(2);
    REAL v = -1;
    INTEGER it = 0, ierr = -1;
    FLASHJ(2, r.z.data(), r.k.data(), 1e-12, x.data(), y.data(), v, it, ierr);
    EXPECT_EQ(ierr, r.ierr) << r.k[0] << ' ' << r.k[1];
    if (ierr == fjr::kTwoPhase) {
      // Binary closed form: x1 = (1 - K2)/(K1 - K2), V = (z1 - x1)/((K1 - 1) x1).
      const REAL x1 = (1 - r.k[1]) / (r.k[0] - r.k[1]);
      const REAL vb = (r.z[0] - x1) / ((r.k[0] - 1) * x1);
      EXPECT_NEAR(v, vb, 1e-12);
      EXPECT_NEAR(x[0], x1, 1e-12);
      continue;
    }
    EXPECT_EQ(v, r.v);
    REAL sx = 0, sy = 0;
    for (int i = 0; i < 2; ++i) sx += x[i], sy += y[i];
    EXPECT_NEAR(sx, 1.0, 1e-15);
    EXPECT_NEAR(sy, 1.0, 1e-15);
    if (ierr == fjr::kDew) {
      EXPECT_EQ(y, r.z);
      EXPECT_NEAR(x[0], (0.5 / r.k[0]) / (0.5 / r.k[0] + 0.5 / r.k[1]), 1e-15);
    } else if (ierr == fjr::kBubble) {
      EXPECT_EQ(x, r.z);
    }
  }
}

// Wide and narrow K spreads: the root of FLASHK within the Newton tolerance.
TEST(Flashj, AgainstFlashk) {
  struct Case {
    RVec z, k;
  } cases[] = {{{0.2, 0.3, 0.5}, {8.0, 1.2, 0.05}},
               {{0.1, 0.1, 0.1, 0.7}, {120.0, 3.0, 0.8, 1e-3}},
               {{0.5, 0.5}, {1.01, 0.9901}}};
  for (const Case& c : cases) {
    const INTEGER n = static_cast<INTEGER>(c.z.size());
    RVec x(c.z.size()), y(c.z.size()), xr(c.z.size()), yr(c.z.size());
    REAL v = 0, vr = 0;
    INTEGER it = 0, ierr = -1, itr = 0, ierrr = -1;
    FLASHJ(n, c.z.data(), c.k.data(), 1e-12, x.data(), y.data(), v, it, ierr);
    FLASHK(n, c.z.data(), c.k.data(), 1e-15, xr.data(), yr.data(), vr, itr, ierrr);
    ASSERT_EQ(ierr, fjr::kTwoPhase);
    ASSERT_EQ(ierrr, flk::kTwoPhase);
    EXPECT_NEAR(v, vr, 1e-10);
    EXPECT_LE(it, fjr::kMaxSteps);
    for (std::size_t i = 0; i < c.z.size(); ++i) EXPECT_NEAR(y[i], yr[i], 1e-9);
  }
}

// Components absent from the feed (any positive K, from 1e-300 to 1e300)
// change nothing: the fraction and the present components' phases are
// bit-equal to the split of the present components alone, the absent ones'
// are zero.
TEST(Flashj, AbsentComponentsChangeNothing) {
  const RVec z3 = {0.2, 0.3, 0.5}, k3 = {8.0, 1.2, 0.05};
  RVec x3(3), y3(3);
  REAL v3 = 0;
  INTEGER it3 = 0, ierr3 = -1;
  FLASHJ(3, z3.data(), k3.data(), 1e-10, x3.data(), y3.data(), v3, it3, ierr3);
  ASSERT_EQ(ierr3, fjr::kTwoPhase);
  const RVec z = {0.0, 0.2, 0.0, 0.3, 0.0, 0.5, 0.0};
  const RVec k = {1e300, 8.0, 1e-300, 1.2, 0.5, 0.05, 3.0};
  RVec x(7), y(7);
  REAL v = 0;
  INTEGER it = 0, ierr = -1;
  FLASHJ(7, z.data(), k.data(), 1e-10, x.data(), y.data(), v, it, ierr);
  EXPECT_EQ(ierr, fjr::kTwoPhase);
  EXPECT_EQ(v, v3);
  EXPECT_EQ(it, it3);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(x[2 * i + 1], x3[i]);
    EXPECT_EQ(y[2 * i + 1], y3[i]);
  }
  for (std::size_t i : {0u, 2u, 4u, 6u}) {
    EXPECT_EQ(x[i], 0.0);
    EXPECT_EQ(y[i], 0.0);
  }
}

class Flashp : public FlashFiles {
 protected:
  void SetUp() override {
    FlashFiles::SetUp();
    open_comps(kC1C10);
  }
  struct Out {
    RVec x, y, k;
    REAL fv = 0, fl = 0, ftl = 0, fw = 0;
    INTEGER iffail = 0, kxopt = 0, kcalls = 0;
  };
  Out flashp(const RVec& z, REAL t, REAL p, INTEGER kxopt, INTEGER iprint = 0) {
    Out o;
    o.kxopt = kxopt;
    RVec s1(10), s2(10), s3(10), s4(10);
    REAL g = 1, gabs = 1, zv = 0, zl = 0, a45 = 0;
    const INTEGER calls = g_calls.calls(kStatKcalc);
    FLASHP(6, 10, 10, 0, iprint, 1, 0, 0, o.iffail, 0, 0, o.kxopt, 1.0, z.data(), x.data(), y.data(),
           k.data(), t, p, g, 1e-8, o.ftl, o.fl, o.fw, o.fv, gabs, zv, zl, a45, xkstor.data(),
           s1.data(), s2.data(), s3.data(), s4.data());
    o.kcalls = g_calls.calls(kStatKcalc) - calls;
    o.x = x;
    o.y = y;
    o.k = k;
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(gabs, 0.0);
    EXPECT_EQ(o.kxopt, 2);
    return o;
  }
  // A stored result of the stream: fractions and K-values.
  INTEGER store(REAL fv, const RVec& kk) {
    const INTEGER s = ICMGTR(10 + 10, 1);
    cm_setr(s + fsr::kVapour, fv);
    cm_setr(s + fsr::kLiqHc, 1.0 - fv);
    cm_setr(s + fsr::kTotLiq, 1.0 - fv);
    for (std::size_t i = 0; i < kk.size(); ++i)
      cm_setr(s + fsr::kvalue(static_cast<INTEGER>(i) + 1), kk[i]);
    g_fls.result_ptr = s;
    g_fls.status = kFlsSeed;
    return s;
  }
  void TearDown() override {
    g_fls.result_ptr = 0;
    g_fls.status = 0;
    FlashFiles::TearDown();
  }
};

// Cold: the vapour fraction of the independent flash within the K-value
// change tolerance 1e-4; x and y normalised. Warm from the result: fewer
// K-value calls, the same answer. Stored K-values all near 1 are refused:
// the same calls and answer as cold.
TEST_F(Flashp, ColdWarmAndNearOneK) {
  const RVec z(10, 0.1);
  const Indep ref = pr_flash(z, 300.0, 1000.0);
  const Out cold = flashp(z, 300.0, 1000.0, 0);
  EXPECT_EQ(cold.iffail, 0);
  EXPECT_NEAR(cold.fv, ref.v, 1e-4);
  EXPECT_EQ(cold.fl, 1.0 - cold.fv);
  EXPECT_EQ(cold.ftl, cold.fl);
  REAL sx = 0, sy = 0;
  for (std::size_t i = 0; i < 10; ++i) sx += cold.x[i], sy += cold.y[i];
  EXPECT_NEAR(sx, 1.0, 1e-14);
  EXPECT_NEAR(sy, 1.0, 1e-14);

  store(cold.fv, cold.k);
  const Out warm = flashp(z, 300.0, 1000.0, 1);
  EXPECT_NEAR(warm.fv, cold.fv, 1e-5);
  EXPECT_LT(warm.kcalls, cold.kcalls);
  EXPECT_EQ(g_fls.status, kFlsSeed);  // only read

  store(0.5, RVec(10, 1.005));
  const Out near = flashp(z, 300.0, 1000.0, 1);
  EXPECT_EQ(near.kcalls, cold.kcalls);
  EXPECT_EQ(near.fv, cold.fv);
}

// A feed that stays single-phase: a stored two-phase result with K-values
// far from the truth leads to five passes at the bound, one restart from
// ideal K-values and the single-phase finish: the feed as vapour, the
// liquid z/K normalised.
TEST_F(Flashp, SinglePhaseAndRestart) {
  const RVec z = {0.9, 0.06, 0.03, 0.01, 0, 0, 0, 0, 0, 0};
  const Out cold = flashp(z, 300.0, 3000.0, 0);
  EXPECT_EQ(cold.iffail, 0);
  EXPECT_EQ(cold.fv, 1.0);
  EXPECT_EQ(cold.fl, 0.0);
  RVec want(10);
  REAL s = 0;
  for (std::size_t i = 0; i < 10; ++i) s += want[i] = z[i] / std::max(cold.k[i], 1e-10);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(cold.y[i], z[i]);
    EXPECT_NEAR(cold.x[i], want[i] / s, 1e-15);
  }
  RVec wrong(10, 0.5);
  wrong[0] = 3.0;
  store(0.5, wrong);
  ::testing::internal::CaptureStdout();
  const Out restarted = flashp(z, 300.0, 3000.0, 1, 1);
  const std::string trace = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(restarted.iffail, 0);
  EXPECT_EQ(restarted.fv, 1.0);
  EXPECT_NE(trace.find("STARTING OVER WITH IDEAL KVALUES"), std::string::npos) << trace;
}

// FLASHT hands a water-free feed to FLASHP when the thousands digit of
// debug word 141 is set: its answer, within FLASHP's K tolerance of
// FLASHT's own.
TEST_F(Flashp, HandOverFromFlasht) {
  const RVec z(10, 0.1);
  g_gto.r(gto::kTwoPhaseTol) = 1e-7;
  const Result own = flash(z, 300.0, 100.0);
  g_gdp.w(kGdpFlMethod) = 1000;
  x = y = k = RVec(10, 0.0);
  const Result handed = flash(z, 300.0, 100.0);
  g_gdp.w(kGdpFlMethod) = 0;
  EXPECT_EQ(handed.iffail, 0);
  EXPECT_NEAR(handed.fv, own.fv, 1e-4);
  EXPECT_EQ(handed.fl, handed.ftl);
}

}  // namespace
}  // namespace tvx::fwtest
