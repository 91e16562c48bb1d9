// The SI flash service on the rigorous free-water route: the builder stores
// flash method switch 2 (debug word 141) in the problem-data block of the
// sample, and VFLASH type 1 of the gas-plant FEED at 303.15 K, 6000 kPa
// reaches the rigorous free-water flash; its free water is pure water with
// the records of the stream flash called directly, and agrees with the
// default free-water flash within its tolerance.
#include <gtest/gtest.h>

#include <cmath>

#include "datamgr/gblock.hpp"
#include "flashdrv/flastp.hpp"
#include "flash/flwrk.hpp"
#include "flash3/fls3w1.hpp"
#include "flashdrv/uflsh.hpp"
#include "flashdrv/vflash.hpp"
#include "tests/flash/svctest.hpp"

namespace tvx::svctest {
namespace {

DatabaseSpec spec141(const std::string& support) {
  DatabaseSpec s = fltest::spec(support);
  s.debug_words = {{fdbg::kMethod, 2}};
  return s;
}

// The rigorous free-water route, counted.
int g_fls3w1_calls = 0;
INTEGER g_fls3w1_iffail = -1;
void counted(IsoFlash& a) {
  ++g_fls3w1_calls;
  fls3w1_route(a);
  g_fls3w1_iffail = *a.iffail;
}

class VflashFreeWater : public BuiltDatabase<&spec141> {
 protected:
  void SetUp() override {
    use(fltest::kSetPr);
    saved_ = g_iso_routes;
    g_iso_routes = iso_routes_default();
    g_iso_routes.at(IsoRoute::kFls3w1) = &counted;
  }
  void TearDown() override { g_iso_routes = saved_; }
  IsoRoutes saved_;
};

TEST_F(VflashFreeWater, RigorousRouteThroughTheService) {
  ASSERT_EQ(g_gdp.w(fdbg::kMethod), 2);  // from the stored block
  const RVec z = sample_gas_plant(dbtest::support_stem()).streams[0].z;
  VfIn in;
  in.id = "FEED";
  in.z = z;
  in.t = 303.15;
  in.p = 6.0e6;
  const VfOut rig = vflash(in);
  ASSERT_EQ(rig.status, 0);
  EXPECT_GE(g_fls3w1_calls, 1);
  EXPECT_EQ(g_fls3w1_iffail, 0);
  const ServiceRecords v = g_vflrec;
  ASSERT_GT(rig.fw, 0.0);
  // Pure free water.
  for (std::size_t i = 0; i < z.size(); ++i) EXPECT_EQ(rig.xw[i], i == 6 ? 1.0 : 0.0) << i;
  // The stream flash called directly gives the same records.
  ServiceRecords d;
  std::copy(std::begin(v.feed), std::end(v.feed), d.feed);
  int st = -1;
  const int type = 1;
  ::UFLSH(d.feed, d.vap, d.liq, d.wat, d.aux, &type, &st);
  ASSERT_EQ(st, 0);
  for (int w = 0; w < svr::kHeader + fltest::kNc; ++w) EXPECT_EQ(d.wat[w], v.wat[w]) << w;
  // The default free-water flash: the same water within its tolerance.
  g_gdp.w(fdbg::kMethod) = 0;
  const VfOut def = vflash(in);
  g_gdp.w(fdbg::kMethod) = 2;
  ASSERT_EQ(def.status, 0);
  EXPECT_NEAR(rig.fw, def.fw, 1e-4);
  EXPECT_NEAR(rig.fv, def.fv, 1e-4);
  EXPECT_EQ(rig.xw, def.xw);
  EXPECT_EQ(rig.hw, def.hw);  // pure water at the same state
  EXPECT_EQ(rig.sw, def.sw);
}

}  // namespace
}  // namespace tvx::svctest
