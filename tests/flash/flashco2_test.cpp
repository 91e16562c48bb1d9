// Carbon dioxide with a little methane just inside its Peng-Robinson bubble
// line at 230 K: the passes of the two-phase flash start with negative
// vapour fractions, and an all-liquid end would leave an unstable liquid.
// The flash answers the split: fugacities equal within 1e-8, the balance
// closed, the vapour fraction that of an independent flash.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/flash3/fwtest.hpp"

namespace tvx::fwtest {
namespace {

class FlashCo2Methane : public FlashFiles {
 protected:
  void SetUp() override {
    FlashFiles::SetUp();
    open_comps({eostest::kMethane, eostest::kCo2});
  }
};

// 20 % methane in CO2 at 230 K (the region of the CO2-methane bubble-point
// measurements of Davalos, Anderson, Phelps and Kidnay, J. Chem. Eng. Data
// 21 (1976) 81), Peng-Robinson with kij 0: the bubble pressure of the
// independent flash found by bisection, then flashes at 0.5 % to 10 % below
// it, where the vapour fraction is small.
TEST_F(FlashCo2Methane, SplitsJustInsideTheBubbleLine) {
  const RVec z = {0.2, 0.8};
  const REAL t = 230.0;
  REAL lo = 2000.0, hi = 12000.0;
  ASSERT_GT(pr_flash(z, t, lo).v, 0.0);
  for (int it = 0; it < 40; ++it) {
    const REAL mid = 0.5 * (lo + hi);
    const Indep r = pr_flash(z, t, mid);
    (r.v > 0.0 && r.v < 1.0 ? lo : hi) = mid;
  }
  const REAL pb = lo;
  for (REAL f : {0.995, 0.98, 0.95, 0.90}) {
    const REAL p = f * pb;
    SCOPED_TRACE(testing::Message() << "P " << p << " kPa (bubble " << pb << ")");
    const Indep ind = pr_flash(z, t, p);
    ASSERT_GT(ind.v, 0.0);
    ASSERT_LT(ind.v, 0.5);
    const Result r = flash(z, t, p);
    EXPECT_EQ(r.iffail, 0);
    EXPECT_NEAR(r.fv, ind.v, 1e-6);
    EXPECT_LT(fugacity_gap(r, t, p), 1e-8);
    for (std::size_t i = 0; i < z.size(); ++i)
      EXPECT_NEAR(r.fv * r.y[i] + (1 - r.fv) * r.x[i], z[i], 1e-10) << i;
  }
}

}  // namespace
}  // namespace tvx::fwtest
