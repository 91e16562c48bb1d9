// The isothermal dispatch around the vapour-liquid-liquid flash: the
// leaving trace's two-liquid lines and phase descriptions, and the liquid
// shares put back for the comparison run of the free-water flash.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "flashdrv/flastp.hpp"
#include "flash/flwrk.hpp"
#include "flash3/vlle.hpp"
#include "tests/flash/fltest.hpp"
#include "tests/flash/isocall.hpp"
#include "tests/runtime/report_unit.hpp"
#include "thermo/thblk.hpp"

namespace tvx::fltest {
namespace {

// What the stand-in routes answer and what the free-water flash saw.
struct FlastpVlleScript {
  REAL fv = 0, s1 = 0, s2 = 0;
  REAL seen1 = 0, seen2 = 0;  // shares when the free-water flash ran
};
FlastpVlleScript g_vs;

void vlle_standin(IsoFlash& a) {
  *a.iffail = 0;
  *a.fvapor = g_vs.fv;
  *a.ftotlq = *a.fliqhc = 1.0 - g_vs.fv;
  *a.fwater = 0.0;
  TwoLiquid::share(1) = g_vs.s1;
  TwoLiquid::share(2) = g_vs.s2;
}

void free_water_standin(IsoFlash& a) {
  g_vs.seen1 = TwoLiquid::share(1);
  g_vs.seen2 = TwoLiquid::share(2);
  *a.iffail = 0;
}

class FlastpVlle : public FlashDb {
 protected:
  void SetUp() override {
    saved_ = g_iso_routes;
    saved_l2p_ = g_l2p;
    g_iso_routes.at(IsoRoute::kFlas3p) = &vlle_standin;
    g_iso_routes.at(IsoRoute::kFlasht) = &free_water_standin;
    SecondLiquidPointers& p = g_l2p;
    for (std::size_t l = 0; l < 2; ++l) {
      p.hd[l] = ICMGTR(8, 1);
      for (INTEGER& v : p.vc[l]) v = ICMGTR(kNc, 1);
    }
    p.dcoef = ICMGTR(3 * kNc, 1);
    FLWRK(flw::kModePreset, 0);
    use(kSetSame);
  }
  void TearDown() override {
    g_iso_routes = saved_;
    g_l2p = saved_l2p_;
    g_gdp.w(fdbg::kMethod) = 0;
    g_fls = FlashState{};
  }
  std::vector<std::string> run(INTEGER method) {
    g_gdp.w(fdbg::kMethod) = method;
    RVec z(kNc, 0.0);
    z[0] = 0.6;
    z[3] = 0.4;
    IsoCall c(z, kWater);
    c.print = 1;
    c.unit = unit_.unit();
    c.run();
    return unit_.take();
  }
  IsoRoutes saved_;
  SecondLiquidPointers saved_l2p_;
  ReportUnit unit_{44};
};

bool has(const std::vector<std::string>& lines, const std::string& l) {
  return std::find(lines.begin(), lines.end(), l) != lines.end();
}

TEST_F(FlastpVlle, LeavingTraceDescribesTheLiquids) {
  struct Case {
    REAL fv, s1, s2;
    const char* text;
  };
  const Case cases[] = {
      {0.4, 0.25, 0.75, "    ** VAPOR AND LIQUID 1 AND LIQUID 2 **"},
      {0.4, -1.0, -1.0, "    ** VAPOR AND LIQUID **"},
      {0.0, 0.5, 0.5, "    ** Liquid 1 and Liquid 2. **"},
      {0.0, -1.0, -1.0, "    ** All Liquid. **"},
      {1.0, -1.0, -1.0, "    ** All Vapor. **"},
  };
  for (const Case& c : cases) {
    g_vs = FlastpVlleScript{c.fv, c.s1, c.s2};
    const auto lines = run(2);
    EXPECT_TRUE(has(lines, c.text)) << c.text;
  }
  g_vs = FlastpVlleScript{0.4, 0.25, 0.75};
  const auto lines = run(2);
  EXPECT_TRUE(has(lines, "         FLASTP- MPFRC1= 0.25000E+00  MPFRC2= 0.75000E+00"));
  EXPECT_TRUE(has(lines, "         FLASTP- FLIQ1 = 0.15000E+00  FLIQ2 = 0.45000E+00"));
}

// With the comparison switch the free-water flash starts from the shares
// the dispatch was entered with, not from the rigorous route's.
TEST_F(FlastpVlle, ComparisonRestoresTheShares) {
  TwoLiquid::share(1) = 0.125;
  TwoLiquid::share(2) = 0.875;
  g_vs = FlastpVlleScript{0.4, 0.25, 0.75};
  run(3);
  EXPECT_EQ(g_vs.seen1, 0.125);
  EXPECT_EQ(g_vs.seen2, 0.875);
}

}  // namespace
}  // namespace tvx::fltest
