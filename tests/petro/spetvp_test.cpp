// True vapour pressure and the Reid correlations: the bubble-point search
// against the flash driver's bubble-point flash and against published
// saturation pressures, its failure and electrolyte paths, and the two
// correlations at their published values and breaks.
#include <gtest/gtest.h>

#include <cmath>

#include "petro/spetvp.hpp"
#include "runtime/erabrt.hpp"
#include "runtime/errreg.hpp"
#include "runtime/mstat.hpp"
#include "vptest.hpp"

namespace tvx::vptest {
namespace {

struct Tvp {
  INTEGER ierr = -1;
  REAL tvp = 0;
};
Tvp tvp_of(INTEGER set, const RVec& x, REAL t) {
  RVec y(x.size()), k(x.size());
  Tvp r;
  SPETVP(1, set, static_cast<INTEGER>(x.size()), t, x.data(), y.data(), k.data(), r.ierr, r.tvp);
  return r;
}

class AlkaneTvp : public BuiltDatabase<&alkanes> {
 protected:
  void SetUp() override { use(kSetMain); }
};
class GasPlantTvp : public BuiltDatabase<&gas_plant> {
 protected:
  void SetUp() override { use(kSetMain); }
};

// Bubble points of C3..C7 blends of the C1..C10 sample.
TEST_F(AlkaneTvp, EqualsTheBubblePointFlash) {
  struct Case {
    const char* what;
    RVec x;  // flows: the search normalises them
    REAL t;
  };
  const Case cases[] = {
      {"equimolar C3-C7 at 100 F", {0, 0, 1, 1, 1, 1, 1, 0, 0, 0}, kTvpTemp100F},
      {"C3-rich at 280 K", {0, 0, 6, 2, 1, 0.5, 0.5, 0, 0, 0}, 280.0},
      {"C5-C7 at 350 K", {0, 0, 0.05, 0.1, 3, 3, 4, 0, 0, 0}, 350.0},
      {"C3-C7 flows at 320 K", {0, 0, 20, 15, 30, 25, 10, 0, 0, 0}, 320.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Tvp r = tvp_of(kSetMain, c.x, c.t);
    ASSERT_EQ(r.ierr, 0);
    const REAL pb = bubble_pressure(kSetMain, c.x, c.t, r.tvp * 1.3);
    ASSERT_FALSE(is_undef(pb));
    EXPECT_NEAR(r.tvp / pb, 1.0, 1e-5) << r.tvp << " vs " << pb;
    EXPECT_EQ(g_ths.current_set, kSetMain);
  }
}

// A pure component's bubble point is its saturation pressure. Reference
// values at 100 F (310.928 K): n-butane 356.5 kPa (51.7 psia), n-pentane
// 107.4 kPa (15.57 psia), NIST Chemistry WebBook saturation properties and
// GPSA Engineering Data Book Fig. 23-2; Peng-Robinson with the Soave alpha
// reproduces both within 2 %.
TEST_F(AlkaneTvp, PureComponentsGiveTheirSaturationPressure) {
  struct Case {
    const char* what;
    int comp;
    REAL psat;
  };
  for (const Case& c : {Case{"n-butane", 4, 356.5}, Case{"n-pentane", 5, 107.4}}) {
    SCOPED_TRACE(c.what);
    RVec x(10, 0.0);
    x[static_cast<std::size_t>(c.comp - 1)] = 1.0;
    const Tvp r = tvp_of(kSetMain, x, kTvpTemp100F);
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(r.tvp / c.psat, 1.0, 0.02) << r.tvp;
  }
}

// The set is restored after every path, the failing ones included.
TEST_F(AlkaneTvp, FailuresGiveTheUndefinedValueAndKeepTheSet) {
  struct Case {
    const char* what;
    INTEGER set;
    RVec x;
    INTEGER ierr;
  };
  const Case cases[] = {
      // No K-values from the method: no bubble point, IERR 1.
      {"K-values not available", kSetNoK, {0, 0, 1, 1, 1, 0, 0, 0, 0, 0}, vperr::kTvpNotConverged},
      {"empty composition", kSetMain, RVec(10, 0.0), vperr::kTvpNotConverged},
      // Electrolyte K-values: undefined, IERR untouched.
      {"electrolyte set", kSetElectrolyte, {0, 0, 1, 1, 1, 0, 0, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    use(kSetMain);
    const INTEGER warnings = g_msgbuf.count[kSevWarning - 1];
    const Tvp r = tvp_of(c.set, c.x, kTvpTemp100F);
    EXPECT_TRUE(is_undef(r.tvp)) << r.tvp;
    EXPECT_EQ(r.ierr, c.ierr);
    EXPECT_EQ(g_ths.current_set, kSetMain);
    EXPECT_EQ(g_msgbuf.count[kSevWarning - 1] - warnings, c.ierr > 0 ? 1 : 0);
  }
}

// The gas-plant condensate carries water, nitrogen and carbon dioxide; the
// water enters G by its dissolved fraction. Both searches stop at a
// residual of 1e-5 evaluated with the vapour composition of their previous
// round; with methane and nitrogen in the vapour that lag leaves the two
// stopping points up to about 1.5e-5 apart, so the bound here is 2e-5.
TEST_F(GasPlantTvp, CondensateEqualsTheBubblePointFlash) {
  const RVec condensate = {0.10, 0.12, 0.28, 0.40, 0.005, 0.085, 0.01};
  for (REAL t : {260.0, 280.0, 303.15, kTvpTemp100F}) {
    SCOPED_TRACE(t);
    const Tvp r = tvp_of(kSetMain, condensate, t);
    ASSERT_EQ(r.ierr, 0);
    const REAL pb = bubble_pressure(kSetMain, condensate, t, r.tvp * 1.2);
    ASSERT_FALSE(is_undef(pb));
    EXPECT_NEAR(r.tvp / pb, 1.0, 2e-5) << r.tvp << " vs " << pb;
  }
}

// ---- correlations ----

REAL spetvp_rvp_of(INTEGER method, REAL slope, REAL t_psia) {
  REAL rvp = 0;
  SPERVP(method, 1, slope, t_psia / kPsiaPerKpa, rvp);
  return rvp;
}

// Reid correlation R(t) of method 1 for t < 20 psia.
REAL reid(REAL t) {
  return 0.35888 + 0.64493 * t + 0.0935555 * t * t - 0.011828 * std::pow(t, 3) +
         0.00063998 * std::pow(t, 4) - 1.245e-5 * std::pow(t, 5);
}

TEST(Spervp, PublishedPointsAndSlopeLimits) {
  // Method 2 at 10 psia: -0.2451536 + 11.158916 - 3.93095 + 1.16851
  // - 0.1486799 = 8.0026 psi.
  EXPECT_NEAR(spetvp_rvp_of(2, 0.0, 10.0), 8.0026, 5e-5);
  // Method 1: SLOPE 4 weighs R alone, SLOPE 0 t alone.
  for (REAL t : {2.0, 10.0, 19.0}) {
    EXPECT_NEAR(spetvp_rvp_of(1, 4.0, t), reid(t), 1e-12) << t;
    EXPECT_NEAR(spetvp_rvp_of(1, 0.0, t), t, 1e-12) << t;
  }
  EXPECT_NEAR(spetvp_rvp_of(1, 4.0, 25.0), 18.61248 + 0.6257 * 5.0, 1e-12);
  // A method number other than ONE is method 2.
  REAL a = 0, b = 0;
  SPERVP(2, 1, 1.0, 50.0, a);
  SPERVP(5, 5, 1.0, 50.0, b);
  EXPECT_NE(a, b);
}

TEST(Spervp, ContinuousAtTheBreaks) {
  struct Case {
    INTEGER method;
    REAL t;
    REAL slope;
  };
  const Case cases[] = {{1, 0.4, 1.5}, {1, 1.5, 1.5}, {1, 1.5, 0.5}, {1, 20.0, 1.5}, {1, 20.0, 3.0},
                        {2, 30.0, 0.0}};
  for (const Case& c : cases) {
    const REAL below = spetvp_rvp_of(c.method, c.slope, c.t * (1 - 1e-12));
    const REAL above = spetvp_rvp_of(c.method, c.slope, c.t * (1 + 1e-12));
    EXPECT_NEAR(below, above, 1e-5) << "method " << c.method << " t " << c.t;
  }
}

TEST(Spervp, NoPositiveTvpGivesTheUndefinedValue) {
  for (INTEGER m : {1, 2})
    for (REAL tvp : {0.0, -10.0, kUndefReal}) {
      REAL rvp = 0;
      SPERVP(m, 1, 1.0, tvp, rvp);
      EXPECT_TRUE(is_undef(rvp)) << m << ' ' << tvp;
    }
}

}  // namespace
}  // namespace tvx::vptest
