// Kinematic viscosity from a thermo set's refinery data: the liquid
// viscosity method 8 (nu times the liquid mass density) on the refinery
// property fixture, whose KVIS data are code-377 indexes at 313.15 and
// 373.15 K blended by liquid volume.
#include <gtest/gtest.h>

#include <cmath>

#include "datamgr/gblock.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/srprop.hpp"
#include "petro/kvisco.hpp"
#include "rptest.hpp"
#include "thermo/lsurfd.hpp"
#include "thermo/lviscd.hpp"
#include "thermo/rlcalc.hpp"

namespace tvx::rptest {
namespace {

// A water-free liquid of the four hydrocarbons.
const RVec kLiquid = {0.1, 0.2, 0.3, 0.4, 0.0, 0.0, 0.0};

REAL double_log_first(REAL idx) { return std::exp(std::exp(idx * std::log(10.0))) - 0.6; }

class KvisDb : public RpDb {};

TEST_F(KvisDb, MethodEightIsNuTimesMassDensity) {
  const REAL t = 313.15, p = 500.0;
  REAL nu = -7.0;
  ASSERT_TRUE(rp_kinematic_viscosity(kLiquid.data(), kNc, t, nu));
  EXPECT_NEAR(nu, double_log_first(blend_sum(kLiquid, kKvis1, 3)), 1e-10);
  REAL rhol = 0.0;
  INTEGER e = 0;
  RLCALC(kNc, t, p, kLiquid.data(), rhol, e);
  ASSERT_EQ(e, 0);
  REAL mw = 0.0;
  for (int i = 1; i <= 4; ++i) mw += kLiquid[static_cast<std::size_t>(i - 1)] * comp(i).mw;
  INTEGER ierr = 5;
  const REAL mu = VISL04(t, p, kLiquid.data(), kNc, ierr);
  EXPECT_EQ(ierr, 5);
  EXPECT_NEAR(mu, nu * 1e-6 * rhol * mw, 1e-12 * mu);  // m2/s times kg/m3: Pa s
  // The liquid viscosity driver routes code 8 here.
  REAL factor = -1.0, mu8 = 0.0;
  INTEGER cont = -1;
  LVISCD(t, p, kLiquid.data(), kLiquid.data(), factor, cont, mu8, 8, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(mu8, mu);
  EXPECT_EQ(factor, -1.0);
}

TEST_F(KvisDb, NoKinematicViscosityFailsTheMethod) {
  INTEGER ierr = 0;
  // Between the data's two temperatures code 377 gives no viscosity.
  EXPECT_EQ(VISL04(320.0, 500.0, kLiquid.data(), kNc, ierr), 0.0);
  EXPECT_EQ(ierr, kTrFailed);
  // A thermo set without refinery data.
  use(sstest::kSetTwoLiquid);
  REAL nu = -7.0;
  EXPECT_FALSE(rp_kinematic_viscosity(kLiquid.data(), kNc, 313.15, nu));
  EXPECT_EQ(nu, -7.0);
  ierr = 0;
  EXPECT_EQ(VISL04(313.15, 500.0, kLiquid.data(), kNc, ierr), 0.0);
  EXPECT_EQ(ierr, kTrFailed);
}

TEST_F(KvisDb, StreamPropertiesStoreTheLiquidKinematicViscosities) {
  // Requested: the liquid of "SPLIT" (water-free), at the two reference
  // temperatures of the property options and at the stream's 300 K.
  const REAL saved1 = g_gpr.r(gpr::kViscRefTemp1), saved2 = g_gpr.r(gpr::kViscRefTemp2);
  g_gpr.r(gpr::kViscRefTemp1) = 313.15;
  g_gpr.r(gpr::kViscRefTemp2) = 373.15;
  g_sprq.flag[0] = 1;
  const INTEGER n = ISRNO("SPLIT");
  INTEGER st = -1;
  SRPROP(kSrpEverything, n, 2, st);
  ASSERT_EQ(st, 0);
  SRSET(n, kSrWritable);
  const CurStream& s = g_head.cur(sr::kWork);
  RVec xdry = sstest::kX;
  xdry[sstest::kWater - 1] = 0.0;
  const REAL i2 = blend_sum(xdry, kKvis2, 3);
  const REAL z2 = std::exp(std::exp(i2 * std::log(10.0)));
  EXPECT_NEAR(cm_getr(s.rh(43)), double_log_first(blend_sum(xdry, kKvis1, 3)), 1e-10);
  EXPECT_TRUE(sstest::near_rel(cm_getr(s.rh(44)), 0.5 * (z2 - 1.1 + std::sqrt((1.1 - z2) * (1.1 - z2) + 0.8)),
                               1e-12));
  EXPECT_EQ(cm_getr(s.rh(45)), kUndefReal);  // 300 K is neither reference temperature
  g_gpr.r(gpr::kViscRefTemp1) = saved1;
  g_gpr.r(gpr::kViscRefTemp2) = saved2;
}

}  // namespace
}  // namespace tvx::rptest
