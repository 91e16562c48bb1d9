// Dew, bubble and fraction specs through FLASH: the answer checked
// by an isothermal flash at the returned temperature or pressure, the water
// feed through the rigorous search, and the rigorous search against the
// specified-fraction solvers on C1..C10.
#include "flashdrv/flashr.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "datamgr/gblock.hpp"
#include "flashdrv/flash.hpp"
#include "flashdrv/flashg.hpp"
#include "flashdrv/flastp.hpp"
#include "flash/flwrk.hpp"
#include "tests/flash/fltest.hpp"
#include "tests/flash/frtest.hpp"
#include "tests/flash/ssflash.hpp"
#include "runtime/cpu.hpp"
#include "runtime/errreg.hpp"
#include "thermo/enthal.hpp"

namespace tvx::fltest {

struct FlashrResult {
  INTEGER iffail = -1;
  REAL t = 0, p = 0, fv = 0, fl = 0, fw = 0;
};

// Flash of stream id with its own T and P; the result read back.
FlashrResult flash_stream(const char* id, INTEGER itpfix, INTEGER ispec, REAL spval, REAL t, REAL p) {
  const INTEGER isno = ISRNO(id);
  SRSET(isno, kSrWritable);
  const CurStream& cs = g_head.cur(sr::kWork);
  cm_setr(cs.rh(sr::kRhTemp), t);
  cm_setr(cs.rh(sr::kRhPres), p);
  FlashrResult r;
  FLASH(isno, itpfix, ispec, 0, spval, 0, 0, -1.0, -1.0, r.iffail);
  SRSET(isno, kSrWritable);
  const CurStream& c2 = g_head.cur(sr::kWork);
  r.t = cm_getr(c2.rh(sr::kRhTemp));
  r.p = cm_getr(c2.rh(sr::kRhPres));
  r.fv = cm_getr(c2.rh(rhw::kVapFrac));
  r.fl = cm_getr(c2.rh(rhw::kLiqFrac));
  r.fw = cm_getr(c2.rh(rhw::kWaterFrac));
  return r;
}

namespace {

struct Spec {
  const char* what;
  const char* id;
  INTEGER itpfix, ispec;
  REAL spval, t, p;
  REAL vap;  // vapour fraction the isothermal flash must give back
  REAL tol;  // GTOL (1e-5) for the rigorous search, the solvers' 1e-4, the fraction tolerance 0.01
  bool rigorous;  // the rigorous search runs (isothermal flashes), not the specified-fraction solvers
};

// Flashes of the stand-in that a fixed-fraction search made (it hands the
// flash the variable it seeks; the saturation check's T,P flashes fix both).
int g_flashr_search_flashes = 0;
void counted_ss_flash(IsoFlash& a) {
  if (*a.itpfix != 0) ++g_flashr_search_flashes;
  ss_flash(a);
}

// Each spec, then an isothermal flash at the answer.
void check(const Spec& c) {
  SCOPED_TRACE(c.what);
  const IsoRouteFn kept = g_iso_routes.at(IsoRoute::kFlasht);
  g_iso_routes.at(IsoRoute::kFlasht) = &counted_ss_flash;
  const int calls0 = g_flashr_search_flashes;
  const FlashrResult r = flash_stream(c.id, c.itpfix, c.ispec, c.spval, c.t, c.p);
  g_iso_routes.at(IsoRoute::kFlasht) = kept;
  ASSERT_EQ(r.iffail, fres::kDone);
  EXPECT_EQ(g_flashr_search_flashes - calls0 > 1, c.rigorous);
  if (c.itpfix == 1) EXPECT_EQ(r.p, c.p);
  else EXPECT_EQ(r.t, c.t);
  const FlashrResult iso = flash_stream(c.id, 0, fspec::kIsot, 0.0, r.t, r.p);
  ASSERT_EQ(iso.iffail, fres::kDone);
  EXPECT_NEAR(iso.fv, c.vap, c.tol) << " T=" << r.t << " P=" << r.p;
  // Off the point by a small step the other phase appears or vanishes.
  // (The stand-in flash has no stability test, so a water-bearing feed is
  // left out of this check.)
  if (!c.rigorous && (c.ispec == fspec::kBubb || c.ispec == fspec::kDew)) {
    const REAL d = (c.ispec == fspec::kBubb ? 1.0 : -1.0) * (c.itpfix == 1 ? 1.0 : -1.0);
    const REAL t2 = c.itpfix == 1 ? r.t + 2.0 * d : r.t;
    const REAL p2 = c.itpfix == 2 ? r.p * (1.0 + 0.02 * d) : r.p;
    const FlashrResult off = flash_stream(c.id, 0, fspec::kIsot, 0.0, t2, p2);
    ASSERT_EQ(off.iffail, fres::kDone);
    if (c.ispec == fspec::kBubb) EXPECT_GT(off.fv, 1e-4);
    else EXPECT_LT(off.fv, 1.0 - 1e-4);
  }
}

using FixedFractionDb = SsRouteDb;

TEST_F(FixedFractionDb, DewBubbleAndFractionsOfTheGasPlant) {
  const Spec cases[] = {
      {"TWOPH bubble P", "TWOPH", 2, fspec::kBubb, 0.0, kT2, kP2, 0.0, 1e-4, false},
      {"TWOPH dew P", "TWOPH", 2, fspec::kDew, 0.0, kT2, kP2, 1.0, 1e-4, false},
      {"TWOPH bubble T", "TWOPH", 1, fspec::kBubb, 0.0, kT2, kP2, 0.0, 1e-4, false},
      {"TWOPH dew T", "TWOPH", 1, fspec::kDew, 0.0, kT2, kP2, 1.0, 1e-4, false},
      {"TWOPH VFRA 0.4 T", "TWOPH", 1, fspec::kVfra, 0.4, kT2, kP2, 0.4, 0.01, false},
      {"TWOPH LFRA 0.3 P", "TWOPH", 2, fspec::kLfra, 0.3, kT2, kP2, 0.7, 0.01, false},
      {"FEED dew T at 6000 kPa", "FEED", 1, fspec::kDew, 0.0, 303.15, 6000.0, 1.0, 1e-5, true},
  };
  for (const Spec& c : cases) check(c);
  // The raw feed has no bubble point at 303.15 K: the pressure search runs
  // into the trivial solution (a single phase whose K-values are all within
  // 2 % of 1, water aside) where the flash at 0.99 of that pressure still
  // holds most of the feed as vapour. The search fails instead of handing
  // the trivial point out as a bubble point.
  EXPECT_EQ(flash_stream("FEED", 2, fspec::kBubb, 0.0, 303.15, 6000.0).iffail, fres::kFailed);
}

// The rigorous search forced by the flash pass word finds what the
// specified-fraction solvers find.
TEST_F(FixedFractionDb, RigorousSearchAgreesWithTheSolvers) {
  struct Case {
    INTEGER itpfix, ispec;
    REAL spval;
  };
  for (const Case c : {Case{2, fspec::kBubb, 0}, Case{2, fspec::kDew, 0}, Case{1, fspec::kBubb, 0},
                       Case{1, fspec::kDew, 0}, Case{1, fspec::kVfra, 0.4}, Case{2, fspec::kLfra, 0.3}}) {
    SCOPED_TRACE(testing::Message() << "itpfix " << c.itpfix << " ispec " << c.ispec);
    const FlashrResult a = flash_stream("TWOPH", c.itpfix, c.ispec, c.spval, kT2, kP2);
    const int calls0 = g_ss.calls;
    g_gdp.w(fdbg::kPass) = 1;
    const FlashrResult b = flash_stream("TWOPH", c.itpfix, c.ispec, c.spval, kT2, kP2);
    g_gdp.w(fdbg::kPass) = 0;
    ASSERT_EQ(a.iffail, fres::kDone);
    ASSERT_EQ(b.iffail, fres::kDone);
    EXPECT_GT(g_ss.calls - calls0, 2);
    // Bubble and dew points: GFLSH within the flash tolerance (1e-5 on the
    // Rachford-Rice sum) against the solvers' step tolerances; fractions
    // within the fraction tolerance 0.01.
    const REAL tol = c.ispec == fspec::kVfra || c.ispec == fspec::kLfra ? 0.05 : 2e-3;
    if (c.itpfix == 1) EXPECT_NEAR(a.t, b.t, tol * 10);
    else EXPECT_NEAR(a.p, b.p, tol * a.p);
  }
}

// Hydrocarbon-liquid fraction specs through FLASH on the default route (the
// free-water flash, so a water-bearing feed decants free water). A fraction
// reached is checked by an isothermal flash at the answer: the hydrocarbon
// liquid within the spec's tolerance (1 % of the target, absolute at a zero
// target), the phase fractions summing to 1, free water exactly when the
// feed has water, and a kelvin colder (or 1 % higher pressure) more
// hydrocarbon liquid. A fraction out of reach (above 1 less the feed's 1 %
// water) fails: code 6, the stream all vapour at the feed composition, and
// the failed-spec message.
class HcLiquidFraction : public SsRouteDb {
 protected:
  void SetUp() override {
    SsRouteDb::SetUp();
    g_iso_routes = iso_routes_default();
  }
};

TEST_F(HcLiquidFraction, FractionsReachedAndOutOfReach) {
  struct HcCase {
    const char* what;
    const char* id;
    INTEGER itpfix;
    REAL spval, t, p;
    bool water, reached;
  };
  const HcCase cases[] = {
      {"dry feed, T sought", "TWOPH", 1, 0.3, kT2, kP2, false, true},
      {"dry feed, P sought", "TWOPH", 2, 0.6, kT2, kP2, false, true},
      {"dry feed, hydrocarbon dew point", "TWOPH", 1, 0.0, kT2, kP2, false, true},
      {"wet feed, T sought", "FEED", 1, 0.1, 303.15, 6000.0, true, true},
      {"wet feed, P sought", "FEED", 2, 0.05, 260.0, 6000.0, true, true},
      {"wet feed, above 1 less its water", "FEED", 1, 0.995, 303.15, 6000.0, true, false},
      {"water, hydrocarbon liquid out of reach", "WATER", 1, 0.5, 303.15, 5950.0, true, false},
  };
  for (const HcCase& c : cases) {
    SCOPED_TRACE(c.what);
    const INTEGER n0 = g_msgbuf.nnote + g_msgbuf.nwarn + g_msgbuf.nerr;
    const FlashrResult r = flash_stream(c.id, c.itpfix, fspec::kHcfr, c.spval, c.t, c.p);
    if (!c.reached) {
      EXPECT_EQ(r.iffail, fres::kFailed) << " T=" << r.t << " P=" << r.p;
      EXPECT_EQ(r.fv, 1.0);
      EXPECT_EQ(r.fl, 0.0);
      EXPECT_EQ(r.fw, 0.0);
      const INTEGER isno = ISRNO(c.id);
      SRSET(isno, kSrWritable);
      const CurStream& cs = g_head.cur(sr::kWork);
      for (int i = 1; i <= kNc; ++i) EXPECT_EQ(cm_getr(cs.vec(2, i)), cm_getr(cs.vec(1, i)));
      EXPECT_GT(g_msgbuf.nnote + g_msgbuf.nwarn + g_msgbuf.nerr, n0);
      continue;
    }
    ASSERT_EQ(r.iffail, fres::kDone);
    if (c.itpfix == 1) EXPECT_EQ(r.p, c.p);
    else EXPECT_EQ(r.t, c.t);
    const REAL tol = c.spval > 0 ? 0.01 * c.spval : 0.01;
    EXPECT_NEAR(r.fl, c.spval, tol);
    const FlashrResult iso = flash_stream(c.id, 0, fspec::kIsot, 0.0, r.t, r.p);
    ASSERT_EQ(iso.iffail, fres::kDone);
    EXPECT_NEAR(iso.fl, c.spval, tol) << " T=" << r.t << " P=" << r.p;
    EXPECT_NEAR(iso.fv + iso.fl + iso.fw, 1.0, 1e-12);
    if (c.water) EXPECT_GT(iso.fw, 0.0);
    else EXPECT_EQ(iso.fw, 0.0);
    const REAL t2 = c.itpfix == 1 ? r.t - 1.0 : r.t, p2 = c.itpfix == 2 ? r.p * 1.01 : r.p;
    const FlashrResult off = flash_stream(c.id, 0, fspec::kIsot, 0.0, t2, p2);
    ASSERT_EQ(off.iffail, fres::kDone);
    EXPECT_GT(off.fl, iso.fl);
  }
}

}  // namespace
}  // namespace tvx::fltest

namespace tvx::frtest {
namespace {

// C1..C10 equimolar (stream FEED of the component database): bubble and dew
// pressures at 300 K and temperatures at 1000 kPa through FLASH, by the
// specified-fraction solvers and by the rigorous search that the flash pass
// word forces, against FLASL2 called directly.
class DecaneThroughFlash : public FracFiles {
 protected:
  void SetUp() override {
    FracFiles::SetUp();
    saved_ = g_iso_routes;
    g_iso_routes.at(IsoRoute::kFlasht) = &fltest::ss_flash;
  }
  void TearDown() override {
    g_iso_routes = saved_;
    g_fls = FlashState{};
    FracFiles::TearDown();
  }
  IsoRoutes saved_;
};

TEST_F(DecaneThroughFlash, SolversAndRigorousSearchAgree) {
  open_with_enthalpy(fwtest::kC1C10);
  const RVec z(10, 0.1);
  struct Case {
    INTEGER itpfix, ispec;
    REAL t, p;
  };
  for (const Case c : {Case{2, fspec::kBubb, 300.0, 3000.0}, Case{2, fspec::kDew, 300.0, 50.0},
                       Case{1, fspec::kBubb, 200.0, 1000.0}, Case{1, fspec::kDew, 450.0, 1000.0}}) {
    SCOPED_TRACE(testing::Message() << "itpfix " << c.itpfix << " ispec " << c.ispec);
    const REAL v = c.ispec == fspec::kDew ? 1.0 : 0.0;
    const Solve direct = solve(Solver::kFlasl2, z, c.itpfix, v, c.t, c.p);
    ASSERT_EQ(direct.iffail, 0);
    for (INTEGER pass : {0, 1}) {
      SCOPED_TRACE(pass);
      g_gdp.w(fdbg::kPass) = pass;
      const fltest::FlashrResult r = fltest::flash_stream("FEED", c.itpfix, c.ispec, 0.0, c.t, c.p);
      g_gdp.w(fdbg::kPass) = 0;
      ASSERT_EQ(r.iffail, fres::kDone);
      // The rigorous search stops on GFLSH within 1e-5 of the Rachford-Rice
      // sum, the solvers on steps of 1e-3 K or 5e-5 relative.
      if (c.itpfix == 1) EXPECT_NEAR(r.t, direct.t, 0.02);
      else EXPECT_NEAR(r.p, direct.p, 5e-4 * direct.p);
    }
  }
}

}  // namespace
}  // namespace tvx::frtest

namespace tvx::frtest {
namespace {

// A pure component's adiabatic flash inside its two-phase region: the
// temperature cannot move the enthalpy continuously (it jumps at the
// saturation temperature), so the outer iteration switches to the liquid
// fraction and solves the temperature at each fraction with FLASHR. The
// target is the enthalpy of the same stream at V = 0.7 (a VFRA flash), the
// start its state at V = 0.2.
TEST_F(DecaneThroughFlash, PureComponentAdiabaticThroughTheFractionVariable) {
  open_with_enthalpy({eostest::kPropane});
  const fltest::FlashrResult half = fltest::flash_stream("FEED", 1, fspec::kVfra, 0.7, 280.0, 1000.0);
  ASSERT_EQ(half.iffail, fres::kDone);
  const INTEGER isno = ISRNO("FEED");
  SRSET(isno, kSrWritable);
  const REAL h50 = cm_getr(g_head.cur(sr::kWork).rh(rhw::kEnth));
  const REAL rate = cm_getr(g_head.cur(sr::kWork).rh(sr::kRhRate));
  const fltest::FlashrResult start = fltest::flash_stream("FEED", 1, fspec::kVfra, 0.2, 280.0, 1000.0);
  ASSERT_EQ(start.iffail, fres::kDone);
  EXPECT_NEAR(start.t, half.t, 1e-6);
  SRSET(isno, kSrWritable);
  const REAL h20 = cm_getr(g_head.cur(sr::kWork).rh(rhw::kEnth));
  ASSERT_GT(h50, h20);
  INTEGER iffail = -1;
  FLASH(isno, 1, fspec::kAdia, 0, (h50 - h20) * rate, 0, 0, -1.0, -1.0, iffail);
  ASSERT_EQ(iffail, fres::kDone);
  SRSET(isno, kSrWritable);
  const CurStream& cs = g_head.cur(sr::kWork);
  EXPECT_NEAR(cm_getr(cs.rh(rhw::kVapFrac)), 0.7, 1e-3);
  EXPECT_NEAR(cm_getr(cs.rh(sr::kRhTemp)), half.t, 1e-3);
  EXPECT_NEAR(cm_getr(cs.rh(rhw::kEnth)), h50, 1e-4 * std::fabs(h50));
}

}  // namespace
}  // namespace tvx::frtest
