// The corrected two-phase flash FLASHC started cold near the critical point,
// where its K-values collapse toward 1: the answer is a split none of whose
// phases a trial can lower, or a stable single phase, or a failure status;
// never an unstable single phase with status 0. Judged by the test's own
// Peng-Robinson cubic and tangent-plane minimiser (trials from Wilson K,
// each near-pure component and 20 seeded random compositions).
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/gblock.hpp"
#include "flash/flashc.hpp"
#include "tests/flash3/gbtest.hpp"

namespace tvx::gbtest {
namespace {

class FlashcTrivial : public fwtest::FlashFiles {
 protected:
  void TearDown() override {
    g_fls = FlashState{};
    fwtest::FlashFiles::TearDown();
  }
};

// One cold FLASHC call (K-values computed) of z at t, p.
struct ColdAnswer {
  INTEGER iffail = -1;
  REAL fv = -1;
  RVec x, y;
};
ColdAnswer flashc_cold(const RVec& z0, REAL t, REAL p) {
  const std::size_t n = z0.size();
  RVec z = z0, x(n, 0.0), y(n, 0.0), k(n, 0.0), ks(n, 0.0), wz(n, 0.0), wx(n, 0.0), wy(n, 0.0),
       wk(n, 0.0), w1(n, 0.0), w2(n, 0.0), w3(n, 0.0), w4(n, 0.0), w5(n * n, 0.0), w6(n, 0.0),
       w7(n * (n + 1), 0.0), w8(n, 0.0), w10(n, 0.0);
  std::vector<INTEGER> ipres(n, 0), ipiv(n, 0);
  ColdAnswer a;
  INTEGER kxopt = 0;
  REAL gflsh = 0, ftotlq = 0, fliqhc = 0, fwater = 0, spare = 0, zv = 0, zl = 0, arg = 0;
  const INTEGER nc = static_cast<INTEGER>(n);
  FLASHC(6, nc, nc, 0, 0, 1, 0, 0, a.iffail, 0, 0, kxopt, 1.0, z.data(), x.data(), y.data(),
         k.data(), t, p, gflsh, 1e-5, ftotlq, fliqhc, fwater, a.fv, spare, zv, zl, arg, ks.data(),
         wz.data(), wx.data(), wy.data(), wk.data(), ipres.data(), ipiv.data(), w1.data(),
         w2.data(), w3.data(), w4.data(), w5.data(), w6.data(), w7.data(), w8.data(), w10.data(),
         1);
  a.x = x;
  a.y = y;
  return a;
}

// Yarborough's Y8 gas condensate (J. Chem. Eng. Data 17 (1972) 129; on
// Peng-Robinson with kij 0 as in Michelsen, Fluid Phase Equilib. 9 (1982)
// 21-40) at 300 K from 19.9 to 20.7 MPa, inside its envelope close to the
// critical point, where a cold start's K-values drift toward 1 and the
// vapour fractions leave [0, 1]; and at 35 MPa, above the envelope, a
// stable single phase. The feed's stability by the test's minimiser tells
// which answer is due.
TEST_F(FlashcTrivial, ColdStartNearCriticalAnswersStablePhases) {
  const std::size_t n = fwtest::kC1C10.size();
  const std::vector<RVec> km(n, RVec(n, 0.0));
  open_spec(pair_spec(fwtest::kC1C10, km));
  const Cubic eos{fwtest::kC1C10, false, 0.0, km};
  const RVec z = {0.8097, 0.0566, 0.0306, 0.0, 0.0457, 0.0, 0.0330, 0.0, 0.0, 0.0244};
  const REAL t = 300.0;
  for (REAL p : {19900.0, 20300.0, 20700.0, 35000.0}) {
    SCOPED_TRACE(p);
    const REAL feed_tpd = eos.lowest_tpd(z, z, t, p, 20, 5, 300);
    g_fls = FlashState{};
    const ColdAnswer a = flashc_cold(z, t, p);
    ASSERT_EQ(a.iffail, 0);
    if (feed_tpd >= -1e-8) {
      EXPECT_TRUE(a.fv == 0.0 || a.fv == 1.0) << a.fv;
      continue;
    }
    ASSERT_LT(feed_tpd, -1e-4);  // a clear case either way
    ASSERT_GT(a.fv, 0.0);
    ASSERT_LT(a.fv, 1.0);
    EXPECT_LT(eos.split_gap(a.x, a.y, t, p, 2, 1), 1e-6);
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_NEAR((1 - a.fv) * a.x[i] + a.fv * a.y[i], z[i], 1e-10) << i;
    EXPECT_GE(eos.lowest_tpd(z, a.x, t, p, 20, 5, 300), -1e-7) << a.fv;
    EXPECT_GE(eos.lowest_tpd(z, a.y, t, p, 20, 5, 300), -1e-7) << a.fv;
  }
}

}  // namespace
}  // namespace tvx::gbtest
