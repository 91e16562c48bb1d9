// Flash driver on streams that carry solids: the fluid part flashed alone
// and put back with the solids (material balance of every component over the
// solid and fluid phases, the split of the fluid part flashed on its own), the
// enthalpy spec with solids (dH = 0), the all-solids road (closed-form
// temperature of a linear solid enthalpy), dissolving solids and statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/srset.hpp"
#include "flashdrv/flash.hpp"
#include "flashdrv/flashg.hpp"
#include "flash/flastp.hpp"
#include "flash/flsrs1.hpp"
#include "flash/flwrk.hpp"
#include "tests/flash/sltest.hpp"
#include "tests/thermo/builtdb.hpp"
#include "thermo/enthal.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {
namespace {

using namespace sltest;

class Solids : public BuiltDatabase<&spec> {
 protected:
  void SetUp() override {
    use(kSetPr);
    FLWRK(flw::kModePreset, 0);
  }
  void TearDown() override { g_fls = FlashState{}; }

  // The stream as the builder wrote it, at (t, p).
  static void reset(const char* id, REAL t, REAL p) {
    SRSET(ISRNO(id), kSrWritable);
    const bool all = id[0] == 'A';
    const bool solgas = id[0] == 'S';
    REAL ff = 0;
    const RVec z = all ? kAllSol : solgas ? kSolGas : fluid_part(ff);
    set(sr::kRhTemp, t);
    set(sr::kRhPres, p);
    set(sr::kRhRate, all || solgas ? kRate : ff);
    set(sr::kRhSolid, all ? 1.0 : solgas ? kFs : 0.0);
    set(rhw::kVapFrac, all ? 0.0 : 1.0 - rh(sr::kRhSolid));
    set(rhw::kLiqFrac, 0.0);
    set(rhw::kWaterFrac, 0.0);
    for (int i = 1; i <= kNc; ++i) {
      cm_setr(cs().vec(1, i), z[static_cast<std::size_t>(i - 1)]);
      cm_setr(cs().vec(4, i), all ? kAllSol[static_cast<std::size_t>(i - 1)]
                                  : solgas ? kSolGasSolid[static_cast<std::size_t>(i - 1)] : 0.0);
    }
  }
  static const CurStream& cs() { return g_head.cur(sr::kWork); }
  static REAL rh(int k) { return cm_getr(cs().rh(k)); }
  static void set(int k, REAL v) { cm_setr(cs().rh(k), v); }
  static REAL vec(int v, int i) { return cm_getr(cs().vec(v, i)); }
  static INTEGER phase_word() { return cm_geti(cs().ih(sr::kIhPhase)); }
  static INTEGER flash(const char* id, INTEGER itpfix, INTEGER ispec, REAL spval = 0.0, REAL t = -1.0,
                       REAL p = -1.0) {
    INTEGER iffail = -1;
    FLASH(ISRNO(id), itpfix, ispec, 0, spval, 0, 0, t, p, iffail);
    SRSET(ISRNO(id), kSrWritable);
    return iffail;
  }
  static REAL total_h() { return rh(sr::kRhRate) * rh(rhw::kEnth) + rh(rhw::kFourFrac) * rh(rhw::kFourH); }
  // Every component's rate over the vapour, liquid, free water and solid.
  static void expect_balance(const RVec& z, const RVec& solid) {
    const REAL f = rh(sr::kRhRate), fv = rh(rhw::kVapFrac), fl = rh(rhw::kLiqFrac);
    const REAL fw = rh(rhw::kWaterFrac), fs = rh(sr::kRhSolid);
    EXPECT_NEAR(fv + fl + fw + fs, 1.0, 1e-12);
    for (int i = 1; i <= kNc; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - 1);
      const REAL water = i == kWater ? fw : 0.0;
      // Within the closure of the fluid flash's own split.
      EXPECT_NEAR(f * (fv * vec(2, i) + fl * vec(3, i) + water + fs * vec(4, i)), f * z[k], 1e-6 * f)
          << "component " << i;
      EXPECT_EQ(vec(1, i), z[k]) << "feed kept, component " << i;
      EXPECT_EQ(vec(4, i), solid[k]) << "solid kept, component " << i;
    }
  }
};

// The isothermal flash of SOLGAS splits its fluid part as that part flashed
// alone (stream FLUID), and the stream keeps its rate, feed and solids with
// every component's material balance closed over the four phases.
TEST_F(Solids, IsothermalFlashSplitsTheFluidPartAlone) {
  reset("FLUID", kT0, kP0);
  ASSERT_EQ(flash("FLUID", 0, fspec::kIsot), fres::kDone);
  const REAL ff = rh(sr::kRhRate), fv_alone = rh(rhw::kVapFrac), fl_alone = rh(rhw::kLiqFrac);
  RVec y_alone(kNc), x_alone(kNc);
  for (int i = 1; i <= kNc; ++i) {
    y_alone[static_cast<std::size_t>(i - 1)] = vec(2, i);
    x_alone[static_cast<std::size_t>(i - 1)] = vec(3, i);
  }
  ASSERT_GT(fv_alone, 0.05);
  ASSERT_GT(fl_alone, 0.05);

  const INTEGER streams = ISRNOS();
  reset("SOLGAS", kT0, kP0);
  cm_seti(cs().ih(sr::kIhSource), 3);
  cm_seti(cs().ih(sr::kIhWord10), 7);
  ASSERT_EQ(flash("SOLGAS", 0, fspec::kIsot), fres::kDone);
  // The stream's own integer words, not those of its copies.
  EXPECT_EQ(cm_geti(cs().ih(sr::kIhSource)), 3);
  EXPECT_EQ(cm_geti(cs().ih(sr::kIhWord10)), 7);
  EXPECT_EQ(cm_geti(cs().ih(sr::kIhThermo)), kSetPr);
  EXPECT_EQ(phase_word(), kPhaseFlashed);
  EXPECT_EQ(rh(sr::kRhRate), kRate);
  EXPECT_EQ(rh(sr::kRhSolid), kFs);
  EXPECT_EQ(rh(sr::kRhTemp), kT0);
  EXPECT_EQ(rh(sr::kRhPres), kP0);
  EXPECT_NEAR(rh(rhw::kVapFrac) * kRate, fv_alone * ff, 1e-9 * ff);
  EXPECT_NEAR(rh(rhw::kLiqFrac) * kRate, fl_alone * ff, 1e-9 * ff);
  for (int i = 1; i <= kNc; ++i) {
    EXPECT_NEAR(vec(2, i), y_alone[static_cast<std::size_t>(i - 1)], 1e-9) << i;
    EXPECT_NEAR(vec(3, i), x_alone[static_cast<std::size_t>(i - 1)], 1e-9) << i;
  }
  expect_balance(kSolGas, kSolGasSolid);
  // The solid enthalpy from the stored correlations, and word 12 the
  // fraction-weighted sum over the phases with the solid.
  const REAL hs = 0.375 * solid_h(kCo2, kT0) + 0.625 * solid_h(kCoke, kT0);
  EXPECT_NEAR(rh(rhw::kSolH), hs, 1e-9 * std::fabs(hs));
  const REAL h = rh(rhw::kVapFrac) * rh(rhw::kVapH) + rh(rhw::kLiqFrac) * rh(rhw::kLiqH) + kFs * hs;
  EXPECT_NEAR(rh(rhw::kEnth), h, 1e-9 * std::fabs(h));
  // The two copies are gone; nothing of the flash stays current or pinned.
  for (INTEGER k = streams + 1; k <= ISRNOS(); ++k) EXPECT_EQ(ISRSTA(k), 0) << k;
  EXPECT_EQ(g_fls.header_pos, 0);
  EXPECT_EQ(g_fls.active, 0);
}

// The enthalpy spec with solids holds the total enthalpy (rate x molar
// enthalpy with the solids): started 30 K above and 20 K below T0 it returns
// T0 within the residual's tolerance (relative 1e-5 of the total, doubled
// with two fluid phases) converted through dH/dT of the whole stream.
TEST_F(Solids, EnthalpyAndEntropySpecsWithSolids) {
  auto isot = [&](REAL t) {
    reset("SOLGAS", t, kP0);
    EXPECT_EQ(flash("SOLGAS", 0, fspec::kIsot), fres::kDone);
    return total_h();
  };
  const REAL h0 = isot(kT0);
  const REAL cp = (isot(kT0 + 0.5) - isot(kT0 - 0.5)) / 1.0;
  ASSERT_GT(cp, 0.0);
  const REAL tol_h = 2.0 * 1e-5 * std::fabs(h0);
  for (REAL start : {kT0 + 30.0, kT0 - 20.0}) {
    SCOPED_TRACE(start);
    isot(kT0);  // word 12 at T0
    ASSERT_EQ(flash("SOLGAS", 1, fspec::kAdia, 0.0, start), fres::kDone);
    EXPECT_NEAR(total_h(), h0, tol_h);  // dH = 0
    EXPECT_NEAR(rh(sr::kRhTemp), kT0, tol_h / cp + 1e-6);
    expect_balance(kSolGas, kSolGasSolid);
  }
  // The entropy spec the same way: the molar entropy of the whole stream
  // (with the solids) at T0 is met again from 30 K above.
  isot(kT0);
  INTEGER e = 0;
  ENTROP(e);
  ASSERT_EQ(e, 0);
  const REAL s0 = rh(rhw::kEntr);
  ASSERT_EQ(flash("SOLGAS", 1, fspec::kIsen, 0.0, kT0 + 30.0), fres::kDone);
  ENTROP(e);
  EXPECT_NEAR(rh(rhw::kEntr), s0, 2.0 * 1e-5 * std::fabs(s0));
  EXPECT_NEAR(rh(sr::kRhTemp), kT0, 2.0 * 1e-5 * std::fabs(s0) * kT0 * kRate / cp + 1e-6);
  expect_balance(kSolGas, kSolGasSolid);
  // A duty: +Q raises the total enthalpy by Q.
  isot(kT0);
  const REAL q = 0.2 * cp * 10.0;
  ASSERT_EQ(flash("SOLGAS", 1, fspec::kAdia, q, kT0), fres::kDone);
  EXPECT_NEAR(total_h(), h0 + q, tol_h);
  EXPECT_GT(rh(sr::kRhTemp), kT0);
}

// Dew and bubble points and a vapour fraction of a stream with solids are
// those of its fluid part (the solids neither vaporise nor dissolve); the
// whole stream comes back with its solids, its balance closed, and the
// enthalpy of the whole stream at the answer.
TEST_F(Solids, FractionSpecsAreThoseOfTheFluidPart) {
  struct Row {
    const char* what;
    INTEGER ispec;
    REAL spval, fv;  // the fluid part's vapour fraction at the answer
  };
  const Row rows[] = {{"DEW", fspec::kDew, 0.0, 1.0},
                      {"BUBB", fspec::kBubb, 0.0, 0.0},
                      {"VFRA 0.4", fspec::kVfra, 0.4, 0.4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    reset("FLUID", kT0, kP0);
    ASSERT_EQ(flash("FLUID", 1, r.ispec, r.spval), fres::kDone);
    const REAL t_alone = rh(sr::kRhTemp), fv_alone = rh(rhw::kVapFrac);
    EXPECT_NEAR(fv_alone, r.fv, 0.01);
    EXPECT_GT(std::fabs(t_alone - kT0), 1.0);  // the temperature was sought
    reset("SOLGAS", kT0, kP0);
    ASSERT_EQ(flash("SOLGAS", 1, r.ispec, r.spval), fres::kDone);
    EXPECT_NEAR(rh(sr::kRhTemp), t_alone, 1e-6 * t_alone);
    REAL ff = 0;
    fluid_part(ff);
    EXPECT_NEAR(rh(rhw::kVapFrac) * kRate, fv_alone * ff, 1e-6 * kRate);
    EXPECT_EQ(rh(sr::kRhSolid), kFs);
    expect_balance(kSolGas, kSolGasSolid);
    const REAL t = rh(sr::kRhTemp);
    const REAL hs = 0.375 * solid_h(kCo2, t) + 0.625 * solid_h(kCoke, t);
    EXPECT_NEAR(rh(rhw::kSolH), hs, 1e-9 * std::fabs(hs));
  }
}

// A stream spec on a stream with solids is evaluated on the flashed fluid
// put back with its solids (the stream at position 2): the temperature that
// meets the propane vapour fraction is that of the fluid part alone, and the
// solids and every component's balance are kept.
TEST_F(Solids, StreamSpecWithSolids) {
  auto spec_flash = [](const char* id) {
    INTEGER iffail = -1;
    FLASH(ISRNO(id), 1, fspec::kSpec, 1, 0.0, 0, 0, -1.0, -1.0, iffail);
    SRSET(ISRNO(id), kSrWritable);
    return iffail;
  };
  reset("FLUID", kT0, kP0);
  ASSERT_EQ(spec_flash("FLUID"), fres::kDone);
  const REAL t_alone = rh(sr::kRhTemp);
  EXPECT_NEAR(vec(2, 3), kSpecY, 2e-5 * kSpecY);
  reset("SOLGAS", kT0, kP0);
  ASSERT_EQ(spec_flash("SOLGAS"), fres::kDone);
  EXPECT_NEAR(rh(sr::kRhTemp), t_alone, 1e-3);
  EXPECT_NEAR(vec(2, 3), kSpecY, 2e-5 * kSpecY);
  EXPECT_EQ(rh(sr::kRhSolid), kFs);
  expect_balance(kSolGas, kSolGasSolid);
}

// All solids: no fluid phase; the isothermal flash evaluates the solid
// enthalpy, the enthalpy spec moves the temperature to the closed form of
// the linear enthalpy, and the pressure cannot meet it.
TEST_F(Solids, AllSolidsRoad) {
  const REAL cp = kRate * (0.4 * kCpCo2 + 0.6 * kCpCoke);
  auto h_at = [&](REAL t) { return kRate * (0.4 * solid_h(kCo2, t) + 0.6 * solid_h(kCoke, t)); };
  reset("ALLSOL", 200.0, 100.0);
  // The trace on the report unit, here standard output.
  const INTEGER report = g_sysunit.report;
  g_sysunit.report = 6;
  g_gdp.w(fdbg::kTrace) = 1;
  testing::internal::CaptureStdout();
  const INTEGER code = flash("ALLSOL", 0, fspec::kIsot);
  const std::string out = testing::internal::GetCapturedStdout();
  g_gdp.w(fdbg::kTrace) = 0;
  g_sysunit.report = report;
  ASSERT_EQ(code, fres::kDone);
  EXPECT_NE(out.find(" FLASH - ALL SOLIDS - BEFORE ENTHAL T,K="), std::string::npos) << out;
  EXPECT_NE(out.find(" FLASH - ALL SOLIDS - AFTER ENTHAL T,K="), std::string::npos) << out;
  EXPECT_EQ(phase_word(), kPhaseFlashed);
  for (int k : {rhw::kVapFrac, rhw::kLiqFrac, rhw::kWaterFrac}) EXPECT_EQ(rh(k), 0.0) << k;
  EXPECT_NEAR(total_h(), h_at(200.0), 1e-10 * std::fabs(h_at(200.0)));
  expect_balance(kAllSol, kAllSol);

  struct Row {
    const char* what;
    INTEGER itpfix;
    REAL duty;
    INTEGER iffail;
    REAL t, p;  // expected
  };
  const Row rows[] = {
      {"heated 25 K", 1, 25.0 * cp, fres::kDone, 225.0, 100.0},
      {"cooled 50 K", 1, -50.0 * cp, fres::kDone, 150.0, 100.0},
      {"met at the start", 1, 0.0, fres::kDone, 200.0, 100.0},
      // The solid enthalpy does not depend on pressure: the search fails and
      // restores the starting pressure; the solids stay solid.
      {"on pressure", 2, 25.0 * cp, fres::kFailed, 200.0, 100.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    reset("ALLSOL", 200.0, 100.0);
    ASSERT_EQ(flash("ALLSOL", 0, fspec::kIsot), fres::kDone);
    const REAL h0 = total_h();
    EXPECT_EQ(flash("ALLSOL", r.itpfix, fspec::kAdia, r.duty), r.iffail);
    EXPECT_NEAR(rh(sr::kRhTemp), r.t, 1e-5 * std::fabs(h0) / cp);
    EXPECT_EQ(rh(sr::kRhPres), r.p);
    if (r.iffail == fres::kDone) {
      EXPECT_NEAR(total_h(), h0 + r.duty, 1e-5 * std::fabs(h0 + r.duty));
      EXPECT_EQ(phase_word(), kPhaseFlashed);
    } else {
      EXPECT_EQ(phase_word(), 0);
      EXPECT_EQ(rh(rhw::kVapFrac), 0.0);
      EXPECT_EQ(rh(sr::kRhSolid), 1.0);
    }
  }
}

// FLSRS1 leaves the fluid part: the rate not held as solid and its
// composition. FLASMS puts a split of it (made up here, balanced) back with
// the solids in the result copy: fractions scaled to the whole rate, the
// split's vapour, and the liquid from each component's balance; a dissolving
// solid that is not solid is all liquid.
TEST_F(Solids, FluidPartAndBackAgain) {
  REAL ff = 0;
  const RVec fluid = fluid_part(ff);
  const RVec y = {0.78, 0.10, 0.05, 0.03, 0.02, 0.0, 0.02, 0.0};
  constexpr REAL kFv = 0.5;
  struct Row {
    const char* what;
    bool dissolving;
    REAL co2_liquid;  // kmol
  };
  const Row rows[] = {{"solid-capable", false, 5.0 - kRate * (1 - kFs) * kFv * 0.02},
                      {"dissolving", true, 5.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    g_co.w(slg::kDissolvedFirst) = r.dissolving ? kCo2 : 0;
    g_co.w(slg::kDissolvedLast) = r.dissolving ? kCo2 : 0;
    const INTEGER isno = ISRNO("SOLGAS");
    INTEGER ref = 0, res = 0;
    reset("SOLGAS", kT0, kP0);
    SRDUP(isno, ref);
    SRDUP(isno, res);
    SRSET(isno, 1);
    FLSRS1();
    EXPECT_NEAR(rh(sr::kRhRate), kRate * (1.0 - kFs), 1e-12);
    EXPECT_NEAR(ff, kRate * (1.0 - kFs), 1e-12);
    for (int i = 1; i <= kNc; ++i) EXPECT_NEAR(vec(1, i), fluid[static_cast<std::size_t>(i - 1)], 1e-15) << i;
    // The split: half vapour of composition y, the liquid the rest.
    set(rhw::kVapFrac, kFv);
    set(rhw::kLiqFrac, 1.0 - kFv);
    set(sr::kRhTemp, kT0 + 7.0);
    for (int i = 1; i <= kNc; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - 1);
      cm_setr(cs().vec(2, i), y[k]);
      cm_setr(cs().vec(3, i), (fluid[k] - kFv * y[k]) / (1.0 - kFv));
    }
    FLASMS(isno, res, ref);
    ASSERT_EQ(cs().stream(), res);
    EXPECT_EQ(rh(sr::kRhTemp), kT0 + 7.0);
    EXPECT_EQ(rh(sr::kRhRate), kRate);
    const REAL fv = rh(rhw::kVapFrac), fl = rh(rhw::kLiqFrac);
    EXPECT_NEAR(fv, kFv * (1 - kFs), 1e-15);
    EXPECT_NEAR(fl, (1 - kFv) * (1 - kFs), 1e-15);
    // Liquid rates; the normalised vector times the liquid total.
    auto fluid_liquid = [&](std::size_t k) { return kRate * (1 - kFs) * (fluid[k] - kFv * y[k]); };
    REAL liquid = r.co2_liquid;
    for (std::size_t k = 0; k < kWater; ++k) liquid += fluid_liquid(k);
    for (int i = 1; i <= kNc; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - 1);
      EXPECT_EQ(vec(1, i), kSolGas[k]) << i;
      EXPECT_EQ(vec(4, i), kSolGasSolid[k]) << i;
      EXPECT_EQ(vec(2, i), y[k]) << i;
      const REAL rate = i == kCo2 ? r.co2_liquid : i == kCoke ? 0.0 : fluid_liquid(k);
      EXPECT_NEAR(vec(3, i) * liquid, rate, 1e-12 * kRate) << i;
    }
    SRKILL(ref);
    SRKILL(res);
    SRFREE(isno, 0);
  }
  g_co.w(slg::kDissolvedFirst) = 0;
  g_co.w(slg::kDissolvedLast) = 0;
}

TEST_F(Solids, Statuses) {
  // A K-value method that cannot be evaluated: code 6, the stream as it came
  // with its fluid all vapour at the feed composition.
  use(kSetNoK);
  reset("SOLGAS", kT0, kP0);
  SRSET(ISRNO("SOLGAS"), kSrWritable);
  cm_seti(cs().ih(sr::kIhThermo), kSetNoK);
  EXPECT_EQ(flash("SOLGAS", 0, fspec::kIsot), fres::kFailed);
  cm_seti(cs().ih(sr::kIhThermo), kSetPr);
  use(kSetPr);
  EXPECT_EQ(phase_word(), 0);
  EXPECT_EQ(rh(sr::kRhRate), kRate);
  EXPECT_EQ(rh(sr::kRhSolid), kFs);
  EXPECT_NEAR(rh(rhw::kVapFrac), 1.0 - kFs, 1e-15);
  for (int i = 1; i <= kNc; ++i) {
    EXPECT_EQ(vec(1, i), kSolGas[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(vec(4, i), kSolGasSolid[static_cast<std::size_t>(i - 1)]) << i;
  }

  // Carbon dioxide as a dissolving solid, partly out of its solid phase,
  // under a K-value method that cannot treat it: code 7, nothing flashed.
  g_co.w(slg::kDissolvedFirst) = kCo2;
  g_co.w(slg::kDissolvedLast) = kCo2;
  reset("SOLGAS", kT0, kP0);
  set(rhw::kVapFrac, 0.3);
  EXPECT_EQ(flash("SOLGAS", 0, fspec::kIsot), fres::kDissolved);
  EXPECT_EQ(rh(rhw::kVapFrac), 0.3);
  EXPECT_EQ(rh(sr::kRhRate), kRate);
  EXPECT_EQ(g_fls.active, 0);
  // All of it solid: nothing dissolved, the flash goes on.
  reset("ALLSOL", 200.0, 100.0);
  EXPECT_EQ(flash("ALLSOL", 0, fspec::kIsot), fres::kDone);
  g_co.w(slg::kDissolvedFirst) = 0;
  g_co.w(slg::kDissolvedLast) = 0;
}

}  // namespace
}  // namespace tvx
