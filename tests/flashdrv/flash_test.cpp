// Flash driver: result codes and what each leaves in the stream, round trips
// of the enthalpy and entropy specs against the isothermal flash,
// and T dS = dH across the two-phase region.
#include "flashdrv/flash.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "datamgr/gblock.hpp"
#include "datamgr/sbsetc.hpp"
#include "datamgr/scfind.hpp"
#include "datamgr/srform.hpp"
#include "dbaccess/srprop.hpp"
#include "flash/flstrm.hpp"
#include "thermo/wprop.hpp"
#include "thermo/xpcalc.hpp"
#include "flashdrv/flashg.hpp"
#include "flashdrv/flastp.hpp"
#include "flash/flwrk.hpp"
#include "tests/flash/fltest.hpp"
#include "runtime/cpu.hpp"
#include "runtime/erabrt.hpp"
#include "tests/flash/ssflash.hpp"
#include "thermo/enthal.hpp"

namespace tvx::fltest {
namespace {

class FlashDriver : public SsRouteDb {
 protected:
  static void at(const char* id, REAL t, REAL p, REAL rate = 100.0) {
    SRSET(ISRNO(id), kSrWritable);
    set(sr::kRhTemp, t);
    set(sr::kRhPres, p);
    set(sr::kRhRate, rate);
    set(rhw::kFourFrac, 0.0);
  }
  static const CurStream& cs() { return g_head.cur(sr::kWork); }
  static REAL rh(int k) { return cm_getr(cs().rh(k)); }
  static void set(int k, REAL v) { cm_setr(cs().rh(k), v); }
  static REAL vec(int v, int i) { return cm_getr(cs().vec(v, i)); }
  static INTEGER phase_word() { return cm_geti(cs().ih(sr::kIhPhase)); }
  static INTEGER flash(const char* id, INTEGER itpfix, INTEGER ispec, REAL spval = 0.0,
                       REAL t = -1.0, REAL p = -1.0) {
    INTEGER iffail = -1;
    FLASH(ISRNO(id), itpfix, ispec, 0, spval, 0, 0, t, p, iffail);
    SRSET(ISRNO(id), kSrWritable);  // current again for the checks
    return iffail;
  }
  static REAL entropy() {
    INTEGER e = 0;
    ENTROP(e);
    EXPECT_EQ(e, 0);
    return rh(rhw::kEntr);
  }
  void round_trips();
  REAL tds_over_dh();
};

// FTPEST from the water-free mole-fraction averages of Tc and Pc, formed
// here from the component constants.
TEST_F(FlashDriver, MissingTemperatureOrPressureEstimates) {
  const REAL u = kUndefReal;
  const RVec wet = {0.25, 0.05, 0.075, 0.1, 0.01, 0.015, 0.5};  // kTwoPhase with half water
  const RVec n2 = {0, 0, 0, 0, 1.0, 0, 0};
  auto means = [](const RVec& z, REAL& tc, REAL& pc) {
    REAL s = 0;
    tc = pc = 0;
    for (int i = 1; i < kWater; ++i) {
      const REAL f = z[static_cast<std::size_t>(i - 1)];
      tc += f * comp_const(xpc::kTc, i);
      pc += f * comp_const(xpc::kPc, i);
      s += f;
    }
    tc /= s;
    pc /= s;
  };
  REAL tc = 0, pc = 0;
  means(kTwoPhase, tc, pc);
  struct Row {
    const char* what;
    RVec z;
    REAL t, p;      // in; u is unknown
    REAL te, pe;    // expected
  };
  REAL tcw = 0, pcw = 0, tcn = 0, pcn = 0;
  means(wet, tcw, pcw);
  means(n2, tcn, pcn);
  const Row rows[] = {
      // r = P/Pc at most 1/16: 0.6 Tc; above, Tc (0.5 + 0.4 sqrt r).
      {"low P", kTwoPhase, u, 0.05 * pc, 0.6 * tc, 0.05 * pc},
      {"high P", kTwoPhase, u, 0.25 * pc, tc * (0.5 + 0.4 * 0.5), 0.25 * pc},
      {"water-free means", wet, u, 0.25 * pcw, tcw * 0.7, 0.25 * pcw},
      {"100 K floor", n2, u, 0.01 * pcn, 100.0, 0.01 * pcn},
      // T/Tc above 0.5: P = ((T/Tc - 0.5)/0.4)^2 Pc, at most 1.5 Pc, at least 101.325.
      {"P from T", kTwoPhase, 0.8 * tc, u, 0.8 * tc, 0.5625 * pc},
      {"P cap", kTwoPhase, 1.2 * tc, u, 1.2 * tc, 1.5 * pc},
      {"P at T/Tc 0.5: the fraction sum", kTwoPhase, 0.5 * tc, u, 0.5 * tc, pc},
      {"P floor", kTwoPhase, 0.51 * tc, u, 0.51 * tc, 101.325},
      {"both", kTwoPhase, u, u, 0.6 * tc, 0.0625 * pc},
      {"both known", kTwoPhase, 250.0, 900.0, 250.0, 900.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    REAL t = r.t, p = r.p;
    FTPEST(t, p, r.z.data(), kNc);
    EXPECT_NEAR(t, r.te, 1e-12 * r.te);
    EXPECT_NEAR(p, r.pe, 1e-12 * r.pe);
  }
}

// FLASH statuses by spec, fixed variable and rates.
struct StatusCase {
  const char* what;
  INTEGER itpfix, ispec;
  REAL rate, rate2;
  INTEGER iffail;
};
const StatusCase kStatusCases[] = {
    {"ISPEC 0", 0, 0, 100.0, 0.0, fres::kBadSpec},
    {"ISPEC 13", 0, 13, 100.0, 0.0, fres::kBadSpec},
    {"ITPFIX 3", 3, 1, 100.0, 0.0, fres::kBadFixed},
    {"ITPFIX -1", -1, 1, 100.0, 0.0, fres::kBadFixed},
    {"no flow", 0, fspec::kIsen, 0.0, 0.0, fres::kNoFlow},
    {"second rate, ISEN", 1, fspec::kIsen, 0.0, 1.0, fres::kNoFlow},
    {"ISOT", 0, fspec::kIsot, 100.0, 0.0, fres::kDone},
    // No molar rate but a second rate: ADIA passes the flow test and
    // reaches the outer iteration, which has no molar rate to flash.
    {"second rate, ADIA", 1, fspec::kAdia, 0.0, 1.0, fres::kFailed},
};

// The refused specs flash nothing and leave the phase words.
TEST_F(FlashDriver, ResultCodes) {
  for (const StatusCase& c : kStatusCases) {
    if (c.iffail == fres::kDone || c.iffail == fres::kFailed) continue;
    SCOPED_TRACE(c.what);
    at("TWOPH", kT2, kP2, c.rate);
    set(rhw::kFourFrac, c.rate2);
    set(rhw::kVapFrac, 0.3);
    const int before = g_ss.calls;
    EXPECT_EQ(flash("TWOPH", c.itpfix, c.ispec), c.iffail);
    EXPECT_EQ(g_ss.calls, before);  // nothing flashed
    EXPECT_EQ(rh(rhw::kVapFrac), 0.3);  // the phase words untouched
    EXPECT_EQ(phase_word(), 0);
    EXPECT_EQ(g_fls.active, 0);
  }
}

TEST_F(FlashDriver, FailedFlashLeavesTheFeedAsVapour) {
  g_ss.fail = true;
  at("TWOPH", kT2, kP2);
  EXPECT_EQ(flash("TWOPH", 0, fspec::kIsot), fres::kFailed);
  EXPECT_EQ(phase_word(), 0);
  EXPECT_EQ(rh(rhw::kVapFrac), 1.0);
  EXPECT_EQ(rh(rhw::kLiqFrac), 0.0);
  EXPECT_EQ(rh(rhw::kWaterFrac), 0.0);
  for (int i = 1; i <= kNc; ++i) EXPECT_EQ(vec(2, i), vec(1, i));
  // The status words are cleared on every exit.
  EXPECT_EQ(g_fls.status, 0);
  EXPECT_EQ(g_fls.result_ptr, 0);
}

TEST_F(FlashDriver, PureWaterLiquidIsFreeWater) {
  at("WATER", 303.15, 5950.0);
  ASSERT_EQ(flash("WATER", 0, fspec::kIsot), fres::kDone);
  EXPECT_EQ(phase_word(), kPhaseFlashed);
  EXPECT_EQ(rh(rhw::kWaterFrac), 1.0);
  EXPECT_EQ(rh(rhw::kLiqFrac), 0.0);
  EXPECT_EQ(g_gdp.w(fdbg::kNearPure), 0);  // the near-pure marker restored
}

// Isothermal flashes at (T0, P0) give H0, S0; the enthalpy and entropy
// specs started 30 K above T0 (or at 1.3 P0) come back to T0 (P0)
// within their tolerance converted through the heat capacity.
void FlashDriver::round_trips() {
  struct Case {
    const char* id;
    REAL t, p;
    bool two_phase;
  };
  const Case cases[] = {{"TWOPH", kT2, kP2, true}, {"VAPOUR", kTV, kPV, false}, {"LIQUID", kTL, kPL, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    at(c.id, c.t, c.p);
    ASSERT_EQ(flash(c.id, 0, fspec::kIsot), fres::kDone);
    const REAL fv = rh(rhw::kVapFrac), h0 = rh(rhw::kEnth), s0 = entropy();
    if (c.two_phase) {
      EXPECT_GT(fv, 0.05);
      EXPECT_LT(fv, 0.95);
    } else {
      EXPECT_EQ(fv, c.id[0] == 'V' ? 1.0 : 0.0);
    }
    // word 12 is the fraction-weighted sum of the phase enthalpies.
    EXPECT_NEAR(h0, fv * rh(rhw::kVapH) + rh(rhw::kLiqFrac) * rh(rhw::kLiqH), 1e-9 * std::fabs(h0));
    // Effective heat capacity from two isothermal flashes.
    at(c.id, c.t + 0.05, c.p);
    ASSERT_EQ(flash(c.id, 0, fspec::kIsot), fres::kDone);
    const REAL hp = rh(rhw::kEnth);
    at(c.id, c.t - 0.05, c.p);
    ASSERT_EQ(flash(c.id, 0, fspec::kIsot), fres::kDone);
    const REAL cp = (hp - rh(rhw::kEnth)) / 0.1;
    ASSERT_GT(cp, 0.0);
    // The HFUN tolerance: 1e-5 (doubled in two phases) of the larger of |H|
    // and 50 Cp of the phase; over Cp a temperature.
    const REAL cpmax = std::max({rh(rhw::kVapDh), rh(rhw::kLiqDh), 1.0});
    const REAL dt_tol = (c.two_phase ? 2e-5 : 1e-5) * std::max(std::fabs(h0), 50 * cpmax) / cp;

    // ADIA and ISEN with H0 and S0 as targets: from T0 + 30 K (the first
    // step of 30 K lands on T0), and from T0 + 17 K and T0 - 13 K, which
    // need the interpolating iteration or the single-phase search.
    for (REAL dt : {30.0, 17.0, -13.0}) {
      SCOPED_TRACE(dt);
      at(c.id, c.t + dt, c.p);
      set(rhw::kEnth, h0);
      const INTEGER flashes0 = g_calls.calls(fslot::kFlastp);
      ASSERT_EQ(flash(c.id, 1, fspec::kAdia), fres::kDone);
      EXPECT_NEAR(rh(sr::kRhTemp), c.t, dt_tol);
      EXPECT_EQ(rh(sr::kRhPres), c.p);
      if (c.id[0] == 'V' && dt < 0) {
        // All vapour and heated: the single-phase search moves T without
        // flashing; only the first and the final isothermal flash run.
        EXPECT_EQ(g_calls.calls(fslot::kFlastp) - flashes0, 2);
      }
      at(c.id, c.t + dt, c.p);
      set(rhw::kEntr, s0);
      ASSERT_EQ(flash(c.id, 1, fspec::kIsen), fres::kDone);
      // The SFUN tolerance over dS/dT = Cp/T.
      EXPECT_NEAR(rh(sr::kRhTemp), c.t, (c.two_phase ? 2e-5 : 1e-5) * std::fabs(s0) * c.t / cp);
    }

    if (c.two_phase) {
      // ADIA and ISEN at T0 from 1.3 P0: P0, within the residuals'
      // tolerances over dH/dP and dS/dP of isothermal flashes at P0 +- 0.1 %.
      REAL hs[2], ss[2];
      for (int j = 0; j < 2; ++j) {
        at(c.id, c.t, c.p * (j == 0 ? 1.001 : 0.999));
        ASSERT_EQ(flash(c.id, 0, fspec::kIsot), fres::kDone);
        hs[j] = rh(rhw::kEnth);
        ss[j] = entropy();
      }
      const REAL dhdp = (hs[0] - hs[1]) / (0.002 * c.p), dsdp = (ss[0] - ss[1]) / (0.002 * c.p);
      at(c.id, c.t, 1.3 * c.p);
      set(rhw::kEnth, h0);
      ASSERT_EQ(flash(c.id, 2, fspec::kAdia), fres::kDone);
      const REAL htol = 2e-5 * std::max(std::fabs(h0), 50 * cpmax);
      EXPECT_NEAR(rh(rhw::kEnth), h0, htol);
      EXPECT_NEAR(rh(sr::kRhPres), c.p, htol / std::fabs(dhdp));
      at(c.id, c.t, 1.3 * c.p);
      set(rhw::kEntr, s0);
      ASSERT_EQ(flash(c.id, 2, fspec::kIsen), fres::kDone);
      EXPECT_NEAR(rh(sr::kRhPres), c.p, 2e-5 * std::fabs(s0) / std::fabs(dsdp));
    }
  }
}

TEST_F(FlashDriver, RoundTrips) { round_trips(); }

// T dS = dH at constant P: across the two-phase region (H+ - H-)/(S+ - S-)
// = T0 for isothermal flashes at T0 +- 0.05 K.
REAL FlashDriver::tds_over_dh() {
  REAL h[2], s[2];
  for (int j = 0; j < 2; ++j) {
    at("TWOPH", kT2 + (j == 0 ? 0.05 : -0.05), kP2);
    EXPECT_EQ(flash("TWOPH", 0, fspec::kIsot), fres::kDone);
    EXPECT_GT(rh(rhw::kVapFrac), 0.0);
    EXPECT_LT(rh(rhw::kVapFrac), 1.0);
    h[j] = rh(rhw::kEnth);
    s[j] = entropy();
  }
  return (h[0] - h[1]) / (s[0] - s[1]);
}

TEST_F(FlashDriver, EntropyAndEnthalpyAgreeAcrossTwoPhases) {
  EXPECT_NEAR(tds_over_dh(), kT2, 1e-5 * kT2);
}

// The flash driver on the routes of this build: the isothermal dispatch
// hands every flash to the free-water flash.
class DefaultRoute : public FlashDriver {
 protected:
  void SetUp() override {
    FlashDriver::SetUp();
    g_iso_routes = iso_routes_default();
  }
  void TearDown() override {
    g_gdp.w(fdbg::kMethod) = 0;
    FlashDriver::TearDown();
  }
  // Pin level of the stream's record slot (0 when no slot holds it).
  static INTEGER pin_level(const char* id) {
    INTEGER slot = 0, core = 0, entity = 0, length = 0, level = 0, write = 0, hier = 0;
    SCLOC(ISRNO(id), g_ent.sr.slots, slot, core);
    if (slot <= 0) return 0;
    SCGET(g_ent.sr.slots, slot, entity, length, core, level, write, hier);
    return level;
  }
};

TEST_F(DefaultRoute, RoundTrips) { round_trips(); }

// On the default route the free-water flash's own K tolerance bounds the
// identity: its splits carry the single-precision polish of the balance.
TEST_F(DefaultRoute, EntropyAndEnthalpyAgreeAcrossTwoPhases) {
  EXPECT_NEAR(tds_over_dh(), kT2, 1e-3 * kT2);
}

// With the flash method switch at 2 the two-phase flash splits without the
// float rounding: the identity holds to 1e-5 at a K tolerance of 1e-9.
TEST_F(DefaultRoute, EntropyAndEnthalpyAgreeOnTheTwoPhaseFlash) {
  g_gdp.w(fdbg::kMethod) = 2;
  const REAL tol0 = g_gto.r(gto::kTwoPhaseTol);
  g_gto.r(gto::kTwoPhaseTol) = 1e-9;
  EXPECT_NEAR(tds_over_dh(), kT2, 1e-5 * kT2);
  g_gto.r(gto::kTwoPhaseTol) = tol0;
}

// A two-phase isothermal flash: the split balances the feed, the K-value
// work vector of the flash stays readable after it (FLCURK) and names the
// split's phases (y = K x). The block's last vector, the components'
// critical temperatures that the flash's routes read (the label of a
// stability test's split, the fixed-fraction search's start), still holds
// them: the free-water flash stores its K-values in a work vector of its
// own.
TEST_F(DefaultRoute, CurrentKValuesOutliveTheFlash) {
  at("TWOPH", kT2, kP2);
  ASSERT_EQ(flash("TWOPH", 0, fspec::kIsot), fres::kDone);
  const REAL fv = rh(rhw::kVapFrac), fl = rh(rhw::kLiqFrac);
  ASSERT_GT(fv, 0.05);
  ASSERT_LT(fv, 0.95);
  RVec k(kNc, 0.0);
  FLCURK(kNc, k.data());
  for (int i = 1; i <= kNc; ++i) {
    SCOPED_TRACE(i);
    if (vec(1, i) <= 0) continue;
    // float precision: the balance polish rounds x and y to single precision.
    EXPECT_NEAR(vec(2, i), k[static_cast<std::size_t>(i - 1)] * vec(3, i), 2e-7 * vec(2, i));
    EXPECT_NEAR(fv * vec(2, i) + fl * vec(3, i), vec(1, i), 2e-7 * vec(1, i));
  }
  ASSERT_EQ(g_flw.kblock_len % kNc, 0);
  const INTEGER tcs = g_flw.kblock + g_flw.kblock_len - kNc;
  for (int i = 1; i <= kNc; ++i) EXPECT_EQ(cm_getr(tcs + i), comp_const(xpc::kTc, i)) << i;
  // A later flash of fewer components reuses the block.
  const INTEGER block = g_flw.kblock;
  at("VAPOUR", kTV, kPV);
  ASSERT_EQ(flash("VAPOUR", 0, fspec::kIsot), fres::kDone);
  EXPECT_EQ(g_flw.kblock, block);
}

// Water dew points of a natural gas at 1000 psia (6894.78 kPa) with water
// 7.0264e-4, within 0.1 F (0.0556 K), the design accuracy of the residual.
TEST_F(DefaultRoute, WaterDewPoint) {
  // (a) Gas-water switch on: the water content chart fit. Its 80 F isotherm
  // (299.82 K) gives 33.4 lb/MMscf at 1000 psia, that is 7.0264e-4 (GPSA
  // Engineering Data Book, McKetta-Wehe water content chart).
  at("LEAN", 320.0, 6894.78);
  cm_seti(cs().ih(sr::kIhThermo), kSetGasWater);
  ASSERT_EQ(flash("LEAN", 1, fspec::kDeww), fres::kDone);
  EXPECT_NEAR(rh(sr::kRhTemp), 299.82, 0.0556);
  EXPECT_EQ(rh(sr::kRhPres), 6894.78);
  EXPECT_EQ(rh(rhw::kWaterFrac), 0.0);  // the free water counted as vapour

  // (b) Switch off: the temperature at which the water vapour pressure
  // equals y(water) P = 4.845 kPa (steam tables: about 32.3 C).
  at("LEAN", 320.0, 6894.78);
  cm_seti(cs().ih(sr::kIhThermo), kSetPr);
  REAL lo = 290.0, hi = 320.0;
  for (int i = 0; i < 100; ++i) {
    const REAL mid = 0.5 * (lo + hi);
    REAL pw = 0, dpw = 0;
    WPROP(kWpVapPress, g_ths.water_method, mid, 6894.78, pw, dpw, kWpSteam, 0, 0, 0, 6894.78);
    (pw < kLeanWater * 6894.78 ? lo : hi) = mid;
  }
  // Steam tables: 4.760 kPa at 32 C, 5.034 kPa at 33 C; 4.845 kPa at 32.31 C.
  EXPECT_NEAR(lo, 305.46, 0.2);
  // From below (free water at the start) and from above.
  for (REAL t0 : {250.0, 330.0}) {
    SCOPED_TRACE(t0);
    at("LEAN", t0, 6894.78);
    ASSERT_EQ(flash("LEAN", 1, fspec::kDeww), fres::kDone);
    EXPECT_NEAR(rh(sr::kRhTemp), lo, 0.0556);
  }
}

// FLASH statuses on the default route, and what every exit restores: the
// stream's slot is unpinned and the flags of its property caches cleared.
TEST_F(DefaultRoute, StatusesAndExits) {
  for (const StatusCase& c : kStatusCases) {
    SCOPED_TRACE(c.what);
    at("TWOPH", kT2, kP2, c.rate);
    set(rhw::kFourFrac, c.rate2);
    set(rhw::kFourH, 0.0);
    // A dry cache with a computed word flagged.
    INTEGER st = 0;
    SRAUX(kSrAuxForm, srp::kDry, sr::kWork, st);
    ASSERT_EQ(st, 0);
    const INTEGER core = g_head.aux_word(sr::aux_table_word(srp::kDry));
    SBSETC(cm_geti(core + sb::kTotal), core);
    cm_seti(g_sb.position(sb::kInt, 1) + 1, 11);
    SRAUX(kSrAuxWrite, srp::kDry, sr::kWork, st);
    for (int rep = 0; rep < 3; ++rep) {
      INTEGER iffail = -1;
      FLASH(ISRNO("TWOPH"), c.itpfix, c.ispec, 0, c.rate2 > 0 ? -100.0 : 0.0, 0, 0, -1, -1,
            iffail);
      EXPECT_EQ(iffail, c.iffail);
      EXPECT_EQ(pin_level("TWOPH"), 0);
    }
    SRSET(ISRNO("TWOPH"), kSrWritable);
    SRAUX(kSrAuxRead, srp::kDry, sr::kWork, st);
    ASSERT_EQ(st, 0);
    SBSETC(cm_geti(core + sb::kTotal), g_head.aux_word(sr::aux_table_word(srp::kDry)));
    EXPECT_EQ(cm_geti(g_sb.position(sb::kInt, 1) + 1), 0);
    if (c.iffail == fres::kDone && c.rate > 0) {
      EXPECT_EQ(phase_word(), kPhaseFlashed);
      EXPECT_GT(rh(rhw::kVapFrac), 0.0);
      EXPECT_LT(rh(rhw::kVapFrac), 1.0);
    }
    set(rhw::kFourFrac, 0.0);
  }
}

// A K-value method that cannot be evaluated fails the flash: code 6, the
// stream all vapour at the feed composition.
TEST_F(DefaultRoute, FailingKValuesLeaveTheFeedAsVapour) {
  at("TWOPH", kT2, kP2);
  cm_seti(cs().ih(sr::kIhThermo), kSetNoK);
  const REAL t = rh(sr::kRhTemp), p = rh(sr::kRhPres);
  INTEGER iffail = -1;
  FLASH(ISRNO("TWOPH"), 0, fspec::kIsot, 0, 0.0, 0, 0, -1, -1, iffail);
  SRSET(ISRNO("TWOPH"), kSrWritable);
  cm_seti(cs().ih(sr::kIhThermo), kSetPr);
  EXPECT_EQ(iffail, fres::kFailed);
  EXPECT_EQ(phase_word(), 0);
  EXPECT_EQ(rh(rhw::kVapFrac), 1.0);
  EXPECT_EQ(rh(rhw::kLiqFrac), 0.0);
  EXPECT_EQ(rh(rhw::kWaterFrac), 0.0);
  EXPECT_EQ(rh(sr::kRhTemp), t);
  EXPECT_EQ(rh(sr::kRhPres), p);
  for (int i = 1; i <= kNc; ++i) EXPECT_EQ(vec(2, i), vec(1, i));
}

// A polymer system: the polymer flash hook has no body and takes nothing
// over, so the free-water flash splits the feed as under the plain set.
TEST_F(DefaultRoute, PolymerSystemIsSplitByTheFreeWaterFlash) {
  REAL fv[2];
  for (INTEGER set : {kSetPr, kSetPolymer}) {
    at("TWOPH", kT2, kP2);
    cm_seti(cs().ih(sr::kIhThermo), set);
    // Under the polymer name even the rigorous switch keeps the free-water flash.
    g_gdp.w(fdbg::kMethod) = set == kSetPolymer ? 2 : 0;
    ASSERT_EQ(flash("TWOPH", 0, fspec::kIsot), fres::kDone);
    fv[set == kSetPr ? 0 : 1] = rh(rhw::kVapFrac);
    cm_seti(cs().ih(sr::kIhThermo), kSetPr);
  }
  EXPECT_GT(fv[1], 0.05);
  EXPECT_LT(fv[1], 0.95);
  EXPECT_EQ(fv[1], fv[0]);
}

// ISOT is one isothermal flash; a temperature below 1 K or a pressure above
// 1e10 kPa fails at the outer iteration's clamp test before any flash.
TEST_F(DefaultRoute, IsothermalFlashCountAndClamps) {
  struct Row {
    REAL t, p;
    INTEGER iffail, flashes;
  } rows[] = {{kT2, kP2, fres::kDone, 1}, {0.5, kP2, fres::kFailed, 0}, {kT2, 2e10, fres::kFailed, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.t << " K " << r.p << " kPa");
    at("TWOPH", kT2, kP2);
    const INTEGER n0 = g_calls.calls(fslot::kFlastp);
    EXPECT_EQ(flash("TWOPH", 0, fspec::kIsot, 0.0, r.t, r.p), r.iffail);
    EXPECT_EQ(g_calls.calls(fslot::kFlastp) - n0, r.flashes);
  }
}

// A feed with one component above 0.999999 is accepted at the first
// solution of the single-phase search without the final flash.
TEST_F(DefaultRoute, NearPureFeedSkipsTheFinalFlash) {
  at("VAPOUR", kTV, kPV);
  for (int i = 1; i <= kNc; ++i) cm_setr(cs().vec(1, i), i == 1 ? 1.0 : 0.0);
  ASSERT_EQ(flash("VAPOUR", 0, fspec::kIsot), fres::kDone);
  ASSERT_EQ(rh(rhw::kVapFrac), 1.0);
  const REAL h0 = rh(rhw::kEnth);
  at("VAPOUR", kTV - 30.0, kPV);
  set(rhw::kEnth, h0);
  const INTEGER n0 = g_calls.calls(fslot::kFlastp);
  ASSERT_EQ(flash("VAPOUR", 1, fspec::kAdia), fres::kDone);
  EXPECT_EQ(g_calls.calls(fslot::kFlastp) - n0, 1);  // the first flash only
  EXPECT_NEAR(rh(sr::kRhTemp), kTV, 0.05);
  for (int i = 1; i <= kNc; ++i) cm_setr(cs().vec(1, i), kVapour[static_cast<std::size_t>(i - 1)]);
}

// A stream spec whose number the database does not hold cannot be
// evaluated: the flash fails with the note that the spec cannot be
// evaluated and the outer iteration's failure note.
TEST_F(DefaultRoute, StreamSpecificationCannotBeEvaluated) {
  at("TWOPH", kT2, kP2);
  const INTEGER n0 = g_msgbuf.nnote + g_msgbuf.nwarn + g_msgbuf.nerr;
  INTEGER iffail = -1;
  FLASH(ISRNO("TWOPH"), 1, fspec::kSpec, 1, 0.5, 0, 0, -1, -1, iffail);
  EXPECT_EQ(iffail, fres::kFailed);
  EXPECT_EQ(g_msgbuf.nnote + g_msgbuf.nwarn + g_msgbuf.nerr - n0, 2);
}

TEST_F(DefaultRoute, PureWaterLiquidIsFreeWater) {
  at("WATER", 303.15, 5950.0);
  ASSERT_EQ(flash("WATER", 0, fspec::kIsot), fres::kDone);
  EXPECT_EQ(phase_word(), kPhaseFlashed);
  EXPECT_EQ(rh(rhw::kWaterFrac), 1.0);
  EXPECT_EQ(rh(rhw::kLiqFrac), 0.0);
  EXPECT_EQ(rh(rhw::kVapFrac), 0.0);
}

}  // namespace
}  // namespace tvx::fltest
