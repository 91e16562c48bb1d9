// The rigorous free-water flash FLS3W1 on the Peng-Robinson chain with the
// free-water model: the gas-plant sample's FEED and a C1..C10 feed with
// water, three phases against FLASHT's answer (the same model solved by
// another algorithm), the material balance, the dissolved water and the
// K-values at the answer; the phase regions; the driver's edge rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "datamgr/gblock.hpp"
#include "flash/flsngl.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "flash3/fls3rg.hpp"
#include "flash3/fls3w1.hpp"
#include "phaseeq/kcalc.hpp"
#include "runtime/erabrt.hpp"
#include "tests/flash/isocall.hpp"
#include "tests/flash3/fwtest.hpp"

namespace tvx::fwtest {
namespace {

constexpr int kTolFlash = 5;

// A K-value source that fails the call with this K-value call count.
INTEGER g_stand_fail_at = 0;
void fail_once(INTEGER ncvl, INTEGER nctot, const REAL* x1, const REAL* x2, REAL* k, REAL t,
               REAL p, REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag,
               INTEGER& istat, REAL& a14, INTEGER& ier) {
  KCALC(ncvl, nctot, x1, x2, k, t, p, zv, zl, iphopt, ideriv, kxflag, istat, a14, ier);
  if (g_calls.calls(kStatKcalc) == g_stand_fail_at) ier = 9;
}

// One FLS3W1 call with its own work vectors.
struct W1 {
  fltest::IsoCall c;
  std::array<RVec, 12> wv;
  explicit W1(const RVec& z, INTEGER water, const RVec& tc) : c(z, water) {
    c.tc = tc;
    c.ieos = 1;
    c.kxopt = 0;
    for (RVec& v : wv) v.assign(z.size(), 0.0);
  }
  FwWork work() {
    return {wv[0].data(), wv[1].data(), wv[2].data(), wv[3].data(),  wv[4].data(),  wv[5].data(),
            wv[6].data(), wv[7].data(), wv[8].data(), wv[9].data(), wv[10].data(), wv[11].data()};
  }
  INTEGER kcalls = 0;
  void run(REAL t, REAL p, INTEGER thresh = 2) {
    c.t = t;
    c.p = p;
    IsoFlash a = c.args();
    const INTEGER calls = g_calls.calls(kStatKcalc);
    FLS3W1(a, work(), thresh);
    kcalls = g_calls.calls(kStatKcalc) - calls;
  }
  INTEGER phases() const {
    REAL tx = c.fliqhc, ty = c.fvapor, tz = c.fwater;
    INTEGER code = 0;
    FLS3RG(0, 0, tx, ty, tz, code);
    return code;
  }
};

class Fls3w1 : public FlashFiles {
 protected:
  void TearDown() override {
    g_tol.w(kTolFlash) = tol::kDefaults[kTolFlash - 1];
    FlashFiles::TearDown();
  }
  // C1..C10 with water (component 11) decanted, kij 0.
  RVec open_alkanes_water() {
    std::vector<Component> c = kC1C10;
    c.push_back(eostest::kWater);
    open_comps(c, 11, th::kDecantDigit + th::kRouteEos);
    RVec z(11, 0.09);
    z[10] = 0.1;
    return z;
  }
  // Checks of a solved three- or two-phase answer of FLS3W1.
  void check_answer(W1& r, const RVec& z, REAL t, REAL p) {
    const std::size_t n = z.size();
    const std::size_t w = static_cast<std::size_t>(g_head.water - 1);
    EXPECT_NEAR(r.c.fvapor + r.c.fliqhc + r.c.fwater, 1.0, 1e-14);
    EXPECT_NEAR(r.c.ftotlq, r.c.fliqhc + r.c.fwater, 1e-14);
    // With free water the other phases are saturated.
    if (r.c.fvapor > 0 && r.c.fwater > 0) {
      EXPECT_NEAR(r.c.y[w], g_ths.ywd, 1e-8);
    }
    if (r.c.fliqhc > 0 && r.c.fwater > 0) {
      EXPECT_NEAR(r.c.x[w], g_ths.xwd, 1e-8);
    }
    for (std::size_t i = 0; i < n; ++i) {
      const REAL free = i == w ? r.c.fwater : 0.0;
      const REAL got = r.c.fvapor * r.c.y[i] + r.c.fliqhc * r.c.x[i] + free;
      EXPECT_NEAR(got, z[i], i == w ? 1e-8 : 1e-12) << i;
      if (z[i] == 0.0) {
        EXPECT_EQ(r.c.x[i], 0.0);  // absent components are absent from both phases
        EXPECT_EQ(r.c.y[i], 0.0);
      }
    }
    // K-values of the answer: KCALC at the returned phases gives them back.
    RVec kk(n);
    REAL zv = 0, zl = 0, a = 0;
    INTEGER st = 0, ier = 0;
    KCALC(static_cast<INTEGER>(n), static_cast<INTEGER>(n), r.c.y.data(), r.c.x.data(), kk.data(), t,
          p, zv, zl, 12, 0, 1, st, a, ier);
    ASSERT_EQ(ier, 0);
    if (r.c.fvapor > 0 && r.c.fliqhc > 0) {
      for (std::size_t i = 0; i < n; ++i) {
        if (z[i] > 1e-4) {
          EXPECT_NEAR(kk[i] / r.c.k[i], 1.0, 1e-4) << i;
        }
      }
    }
  }
};

// The gas-plant sample's FEED at 303.15 K, 6000 kPa and C1..C10 with 10 %
// water at 300 K, 1000 kPa: the fractions of FLASHT within 1e-4 (1e-6 with
// both K tolerances lowered 100 times), the same phase count, the free-water
// model (vapour water YWD, liquid water XWD, every component balanced).
TEST_F(Fls3w1, ThreePhasesAgainstFlasht) {
  struct Case {
    bool sample;
    REAL t, p;
  } cases[] = {{true, 303.15, 6000.0}, {false, 300.0, 1000.0}};
  for (const Case& cs : cases) {
    for (REAL scale : {1.0, 0.01}) {
      SCOPED_TRACE(cs.p);
      SCOPED_TRACE(scale);
      const RVec z = cs.sample ? open_sample() : open_alkanes_water();
      g_gto.r(gto::kTwoPhaseTol) = 1e-6 * scale;
      g_tol.w(kTolFlash) = 1e-3 * scale;
      const Result ft = flash(z, cs.t, cs.p);
      ASSERT_EQ(ft.iffail, 0);
      W1 r(z, g_head.water, tc);
      r.run(cs.t, cs.p);
      ASSERT_EQ(r.c.iffail, 0);
      const REAL band = scale < 1.0 ? 1e-6 : 1e-4;
      EXPECT_NEAR(r.c.fvapor, ft.fv, band);
      EXPECT_NEAR(r.c.fliqhc, ft.fl, band);
      EXPECT_NEAR(r.c.fwater, ft.fw, band);
      REAL tx = ft.fl, ty = ft.fv, tz = ft.fw;
      INTEGER code = 0;
      FLS3RG(0, 0, tx, ty, tz, code);
      EXPECT_EQ(r.phases(), code);
      EXPECT_TRUE(code == ptype::kThree || code == ptype::kVapourLiquid2) << code;
      check_answer(r, z, cs.t, cs.p);
    }
  }
}

}  // namespace
}  // namespace tvx::fwtest
namespace tvx::fwtest {
namespace {

// Phase regions of C1..C10 with water (XWD 8e-4, YWD 3.5e-3 at 300 K and
// 1000 kPa): dry lean gas (1), gas with water below saturation (2), lean
// gas with free water (4), a heavy liquid below saturation (5), a
// water-rich feed at 5000 kPa (6), near-pure water (7). The region is
// FLASHT's (fractions below 5e-7 absent); the single phases are exact and
// the feed itself; the two-phase finisher's answers are balanced.
TEST_F(Fls3w1, PhaseRegions) {
  open_alkanes_water();
  struct Case {
    INTEGER region;
    RVec z;
    REAL p;
  } cases[] = {
      {ptype::kVapour, {0.95, 0.03, 0.019, 0, 0, 0, 0, 0, 0, 0, 0.001}, 1000},
      {ptype::kVapourLiquid1, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.0999, 1e-4}, 1000},
      {ptype::kVapourLiquid2, {0.85, 0.05, 0, 0, 0, 0, 0, 0, 0, 0, 0.1}, 1000},
      {ptype::kLiquid1, {0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0.4999, 1e-4}, 1000},
      {ptype::kLiquids, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0.4, 0.6}, 5000},
      {ptype::kLiquid2, {1e-9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0 - 1e-9}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region);
    const Result ft = flash(c.z, 300.0, c.p);
    ASSERT_EQ(ft.iffail, 0);
    auto present = [](REAL f) { return f > 5e-7 ? f : 0.0; };
    REAL tx = present(ft.fl), ty = present(ft.fv), tz = present(ft.fw);
    INTEGER code = 0;
    FLS3RG(0, 0, tx, ty, tz, code);
    EXPECT_EQ(code, c.region);
    W1 r(c.z, 11, tc);
    r.run(300.0, c.p);
    ASSERT_EQ(r.c.iffail, 0);
    EXPECT_EQ(r.phases(), c.region);
    const REAL unit[8][3] = {{}, {1, 0, 0}, {}, {}, {}, {0, 1, 0}, {}, {0, 0, 1}};
    switch (c.region) {
      case ptype::kVapour:
      case ptype::kLiquid1:
      case ptype::kLiquid2: {
        const auto& u = unit[c.region];
        EXPECT_EQ(r.c.fvapor, u[0]);
        EXPECT_EQ(r.c.fliqhc, u[1]);
        EXPECT_EQ(r.c.fwater, u[2]);
        EXPECT_EQ(r.c.ftotlq, u[1] + u[2]);
        if (c.region == ptype::kVapour) {
          EXPECT_EQ(r.c.y, c.z);
        }
        if (c.region == ptype::kLiquid1) {
          EXPECT_EQ(r.c.x, c.z);
        }
        break;
      }
      default:
        EXPECT_NEAR(r.c.fvapor, ft.fv, 1e-4);
        EXPECT_NEAR(r.c.fwater, ft.fw, 1e-4);
        check_answer(r, c.z, 300.0, c.p);
    }
  }
}

// Edge rows of the driver: no water component, a water index beyond the
// components (both fail at once without a K-value call); GFLSH is the
// balance of the final phases at print levels 0 and 2 alike.
TEST_F(Fls3w1, EdgeRows) {
  open_comps(kC1C10);
  W1 dry(RVec(10, 0.1), 0, tc);
  dry.run(300.0, 1000.0);
  EXPECT_EQ(dry.c.iffail, 1);
  EXPECT_EQ(dry.kcalls, 0);
  const RVec z = open_alkanes_water();
  const INTEGER w = g_head.water;
  g_head.water = 12;
  W1 beyond(z, 11, tc);
  beyond.run(300.0, 1000.0);
  EXPECT_EQ(beyond.c.iffail, 1);
  EXPECT_EQ(beyond.kcalls, 0);
  g_head.water = w;
  REAL g[2] = {};
  int n = 0;
  for (INTEGER print : {0, 2}) {
    W1 r(z, 11, tc);
    r.c.print = print;
    r.c.gflsh = 123.0;  // a stale value must not survive
    r.run(300.0, 1000.0);
    ASSERT_EQ(r.c.iffail, 0);
    REAL sx = 0, sy = 0;
    for (std::size_t i = 0; i < z.size(); ++i) {
      sx += r.c.x[i];
      sy += r.c.y[i];
    }
    EXPECT_EQ(r.c.gflsh, sy - sx);
    g[n++] = r.c.gflsh;
  }
  EXPECT_EQ(g[0], g[1]);
}

// Through the isothermal dispatch (flash method switch 2): the sample's
// FEED solved by the rigorous free-water flash into the stored-result
// record with JFLNEW 1 for three phases; the second flash of the stream
// starts warm (fewer K-value calls, the same answer); a failure ends with
// FLASHT's answer and the "FLAS3W - Water" note.
TEST_F(Fls3w1, ThroughTheDispatch) {
  const RVec z = open_sample();
  g_gto.r(gto::kTwoPhaseTol) = 1e-7;
  const IsoRoutes saved = g_iso_routes;
  g_iso_routes = iso_routes_default();
  FLWRK(flw::kModePreset, 0);
  g_gdp.w(fdbg::kMethod) = 2;
  const INTEGER n = static_cast<INTEGER>(z.size());
  const INTEGER rec = ICMGTR(fsr::words(n), 1);
  g_fls.result_ptr = rec;
  g_fls.status = kFlsUsed;
  auto call = [&](INTEGER kxopt) {
    fltest::IsoCall c(z, g_head.water);
    c.tc = tc;
    c.ieos = 1;
    c.kxopt = kxopt;
    c.initfl = kxopt == 1 ? 1 : 0;
    c.t = 303.15;
    c.p = 6000.0;
    return c;
  };
  fltest::IsoCall cold = call(0);
  INTEGER calls = g_calls.calls(kStatKcalc);
  cold.run();
  const INTEGER cold_calls = g_calls.calls(kStatKcalc) - calls;
  ASSERT_EQ(cold.iffail, 0);
  W1 direct(z, g_head.water, tc);
  direct.run(303.15, 6000.0);
  EXPECT_EQ(cold.fvapor, direct.c.fvapor);
  EXPECT_EQ(cold.fliqhc, direct.c.fliqhc);
  EXPECT_EQ(cold.fwater, direct.c.fwater);
  const bool three = cold.fvapor > 0 && cold.fliqhc > 0 && cold.fwater > 0;
  EXPECT_EQ(g_flw.jflnew, three ? 1 : 0);
  EXPECT_EQ(cm_getr(rec + fsr::kTemp), 303.15);
  EXPECT_EQ(cm_getr(rec + fsr::kVapour), cold.fvapor);
  EXPECT_EQ(cm_getr(rec + fsr::kWater), cold.fwater);
  EXPECT_EQ(cm_getr(rec + fsr::kvalue(1)), cold.k[0]);
  // Warm start from the record.
  g_fls.status = kFlsSeed;
  fltest::IsoCall warm = call(1);
  calls = g_calls.calls(kStatKcalc);
  warm.run();
  const INTEGER warm_calls = g_calls.calls(kStatKcalc) - calls;
  ASSERT_EQ(warm.iffail, 0);
  EXPECT_LT(warm_calls, cold_calls);
  // The same answer within the K tolerance of the three-phase solver (1e-5).
  EXPECT_NEAR(warm.fvapor, cold.fvapor, 1e-5);
  EXPECT_NEAR(warm.fwater, cold.fwater, 1e-5);
  // A failed phase test: FLASHT's answer and the failure note.
  g_fls.status = kFlsUsed;
  g_gdp.w(fdbg::kPrint) = 2;  // failure notes without traces
  const INTEGER notes = g_flw.ctr(flw::kCtrFailure);
  g_stand_fail_at = g_calls.calls(kStatKcalc) + 2;
  const FlashKvalueFn saved_k = g_flash_kvalues;
  g_flash_kvalues = &fail_once;
  fltest::IsoCall failed = call(0);
  failed.run();
  g_flash_kvalues = saved_k;
  EXPECT_EQ(failed.iffail, 0);
  EXPECT_EQ(g_flw.ctr(flw::kCtrFailure), notes + 1);
  EXPECT_EQ(g_flw.jflnew, 0);
  const Result ft = flash(z, 303.15, 6000.0);
  EXPECT_NEAR(failed.fvapor, ft.fv, 1e-6);  // from other start values
  EXPECT_NEAR(failed.fwater, ft.fw, 1e-6);
  // The comparison mode (switch 3): the rigorous answer compared with
  // FLASHT's, which is kept; the two agree, so no difference is noted.
  g_gdp.w(fdbg::kMethod) = 3;
  const INTEGER before = g_flw.ctr(flw::kCtrFailure);
  fltest::IsoCall cmp = call(0);
  cmp.run();
  EXPECT_EQ(cmp.iffail, 0);
  EXPECT_EQ(g_flw.ctr(flw::kCtrFailure), before);
  EXPECT_NEAR(cmp.fvapor, ft.fv, 1e-6);
  g_gdp.w(fdbg::kPrint) = 0;
  g_gdp.w(fdbg::kMethod) = 0;
  g_fls.result_ptr = 0;
  g_fls.status = 0;
  g_iso_routes = saved;
}

}  // namespace
}  // namespace tvx::fwtest
namespace tvx::fwtest {
namespace {

// A warm start from the stream's stored three-phase answer: one pass of the
// three-phase solver checks it (two K-value calls in all, the estimate's
// and the check's) and the answer is the full chain's within the flash
// tolerances; a stored answer of another state (T + 5 K, P + 10 %) or of
// two phases fails or skips the check and the full chain runs.
TEST_F(Fls3w1, WarmStartChecksTheStoredAnswer) {
  struct Case {
    bool sample;
    REAL t, p;
  } cases[] = {{true, 303.15, 6000.0}, {false, 300.0, 1000.0}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.p);
    const RVec z = cs.sample ? open_sample() : open_alkanes_water();
    const INTEGER n = static_cast<INTEGER>(z.size());
    g_fls.result_ptr = ICMGTR(fsr::words(n), 1);
    auto solve = [&](REAL t, REAL p, bool warm) {
      W1 r(z, g_head.water, tc);
      g_fls.status = warm ? kFlsSeed : kFlsUsed;
      r.c.kxopt = r.c.initfl = warm ? 1 : 0;
      r.run(t, p);
      return r;
    };
    auto store = [&](const W1& r, REAL t, REAL p, REAL fw) {
      g_fls.status = kFlsUsed;
      fl_store_result(t, p, r.c.fliqhc, fw, r.c.ftotlq, 1.0 - r.c.fliqhc - fw, n, r.c.k.data());
    };
    W1 cold = solve(cs.t, cs.p, false);
    ASSERT_EQ(cold.c.iffail, 0);
    ASSERT_EQ(cold.phases(), ptype::kThree);
    store(cold, cs.t, cs.p, cold.c.fwater);
    W1 warm = solve(cs.t, cs.p, true);
    ASSERT_EQ(warm.c.iffail, 0);
    EXPECT_EQ(warm.kcalls, 2);
    EXPECT_EQ(warm.phases(), ptype::kThree);
    EXPECT_EQ(g_fls.status, kFlsUsed);  // the record was read
    EXPECT_NEAR(warm.c.fvapor, cold.c.fvapor, 1e-5);
    EXPECT_NEAR(warm.c.fliqhc, cold.c.fliqhc, 1e-5);
    EXPECT_NEAR(warm.c.fwater, cold.c.fwater, 1e-5);
    check_answer(warm, z, cs.t, cs.p);
    struct Stale {
      REAL t, p, fw;
    } stale[] = {{cs.t + 5.0, cs.p, cold.c.fwater},
                 {cs.t, 1.1 * cs.p, cold.c.fwater},
                 {cs.t, cs.p, 0.0}};
    for (const Stale& st : stale) {
      SCOPED_TRACE(st.t);
      SCOPED_TRACE(st.fw);
      const W1 ref = solve(st.t, st.p, false);
      ASSERT_EQ(ref.c.iffail, 0);
      store(cold, cs.t, cs.p, st.fw);
      W1 w = solve(st.t, st.p, true);
      ASSERT_EQ(w.c.iffail, 0);
      EXPECT_GE(w.kcalls, 4);  // the estimate's, the phase test's two at least, the solver's
      EXPECT_EQ(w.phases(), ref.phases());
      EXPECT_NEAR(w.c.fvapor, ref.c.fvapor, 1e-5);
      EXPECT_NEAR(w.c.fwater, ref.c.fwater, 1e-5);
      check_answer(w, z, st.t, st.p);
    }
    g_fls.result_ptr = 0;
    g_fls.status = 0;
  }
}

}  // namespace
}  // namespace tvx::fwtest
namespace tvx::fwtest {
namespace {

// A water model that dissolves no water in the hydrocarbon liquid.
void fls3w1_scripted_no_xwd(INTEGER ncvl, INTEGER nctot, const REAL* x1, const REAL* x2, REAL* k,
                            REAL t, REAL p, REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv,
                            INTEGER kxflag, INTEGER& istat, REAL& a14, INTEGER& ier) {
  scripted(ncvl, nctot, x1, x2, k, t, p, zv, zl, iphopt, ideriv, kxflag, istat, a14, ier);
  g_ths.xwd = 0.0;
}

class Fls3w1Scripted : public ScriptedFlash {
 protected:
  // FLS3W1 of z (methane, n-decane, water) at print level iprint; the
  // estimate's free water read from its trace line.
  W1 solve(const RVec& z, INTEGER iprint, REAL* ewater = nullptr) {
    W1 r(z, 3, tc);
    r.c.print = iprint;
    r.c.unit = r.c.unit2 = 6;
    ::testing::internal::CaptureStdout();
    r.run(300.0, 1000.0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    trace_ = out;
    const std::string key = "EVAPOR ELIQHC EWATER=";
    const std::size_t at = out.find(key);
    if (ewater != nullptr && at != std::string::npos) {
      REAL v = 0, l = 0;
      std::sscanf(out.c_str() + at + key.size(), "%lf %lf %lf", &v, &l, ewater);
    }
    return r;
  }
  std::string trace_;
};

// The estimate's free water: the feed water beyond YWD + XWD, or 1 % of
// the feed water when the feed holds less (then no free water forms); with
// no water dissolved in the hydrocarbon liquid (XWD 0, its K-value guarded
// at 1e30) the answer still balances with x_w 0.
TEST_F(Fls3w1Scripted, EstimateAndDissolvedWaterRows) {
  // The water K-value of the calls differs from the driver's YWD/XWD so
  // that the phase test starts with a K-value change.
  const RVec kk = {10.0, 0.01, 4.0};
  struct Row {
    RVec z;
    REAL ewater;
    INTEGER region;
  } rows[] = {{{0.5, 0.3, 0.2}, 0.2 - kYwd - kXwd, ptype::kThree},
              {{0.5, 0.495, 0.005}, 0.01 * 0.005, ptype::kVapourLiquid1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.z[2]);
    g_sc = Script{};
    g_sc.k = {kk};
    REAL ew = -1;
    const W1 r = solve(row.z, 2, &ew);
    ASSERT_EQ(r.c.iffail, 0);
    EXPECT_NEAR(ew, row.ewater, 1e-6 * row.ewater);  // the trace's 7 digits
    EXPECT_EQ(r.phases(), row.region);
  }
  g_sc = Script{};
  g_sc.k = {{10.0, 0.01, 1e29}};
  g_flash_kvalues = &fls3w1_scripted_no_xwd;
  const RVec z = {0.5, 0.3, 0.2};
  const W1 r = solve(z, 0);
  ASSERT_EQ(r.c.iffail, 0);
  EXPECT_EQ(r.phases(), ptype::kThree);
  EXPECT_LT(r.c.x[2], 1e-25);
  EXPECT_NEAR(r.c.y[2], kYwd, 1e-12);
  for (std::size_t i = 0; i < 3; ++i) {
    const REAL free = i == 2 ? r.c.fwater : 0.0;
    EXPECT_NEAR(r.c.fvapor * r.c.y[i] + r.c.fliqhc * r.c.x[i] + free, z[i], 1e-12) << i;
  }
}

// The three-phase solver's fractions against [-0.02, 1.02]: K-values for
// the solver whose answer has a hydrocarbon-liquid fraction of -0.01 pass
// (two phases, vapour and free water, follow), -0.03 fail with the text
// (K-values solved for those fractions by the balances; the phase test
// before sees three phases).
TEST_F(Fls3w1Scripted, RangeTestOfTheSolversFractions) {
  const RVec z = {0.5, 0.3, 0.2};
  const RVec ka = {10.0, 0.01, 4.0};
  g_sc.k = {ka};
  (void)solve(z, 0);
  const int n = g_sc.calls;  // the last call is the solver's, which settles at once
  struct Row {
    REAL k2, tx;
    bool pass;
  } rows[] = {{0.5435967399019661, -0.01, true}, {0.5515537933670798, -0.03, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tx);
    g_sc = Script{};
    g_sc.k.assign(static_cast<std::size_t>(n - 1), ka);
    g_sc.k.push_back({2.0, row.k2, 4.0});
    const INTEGER warned = g_msgbuf.nwarn;
    const W1 r = solve(z, 2);
    EXPECT_EQ(r.c.iffail, row.pass ? 0 : 1);
    const std::string text = "THETAY, THETAX OR THETAZ IS NOT BETWEEN -0.02 AND 1.02";
    EXPECT_NE(trace_.find(row.pass ? "ITER =   2  0.818157E+00 -0.100000E-01"
                                   : "ITER =   2  0.838308E+00 -0.300000E-01"),
              std::string::npos);
    EXPECT_EQ(trace_.find(text) != std::string::npos, !row.pass);
    EXPECT_EQ(g_msgbuf.nwarn, warned + (row.pass ? 0 : 1));
    if (row.pass) {
      EXPECT_EQ(r.phases(), ptype::kVapourLiquid2);
    }
  }
}

}  // namespace
}  // namespace tvx::fwtest
