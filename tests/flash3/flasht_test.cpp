// The free-water flash FLASHT on the Peng-Robinson chain: water-free splits
// against an independent Peng-Robinson flash, fugacity equality and the
// material balance; cold and warm starts; fixed K-values; single-phase
// feeds; the iteration limit, the zero feed, the pressure step and the
// tolerances restored on every exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "datamgr/gblock.hpp"
#include "flash/flashk.hpp"
#include "flash3/fwloop.hpp"
#include "flash3/stjudg.hpp"
#include "runtime/erabrt.hpp"
#include "tests/flash/isocall.hpp"
#include "tests/flash/ssflash.hpp"
#include "tests/flash3/fwtest.hpp"

namespace tvx::fwtest {
namespace {

constexpr int kTolDfk = 4;
constexpr int kTolRtol = 6;

class Flasht : public FlashFiles {
 protected:
  void SetUp() override {
    FlashFiles::SetUp();
    open_comps(kC1C10);
    g_gto.r(gto::kTwoPhaseTol) = 1e-7;
  }
  static RVec equimolar() { return RVec(10, 0.1); }
  // Yarborough's Y8 gas condensate (Michelsen, Fluid Phase Equilib. 9
  // (1982) 21-40): C1 0.8097, C2 0.0566, C3 0.0306, nC5 0.0457, nC7 0.0330,
  // nC10 0.0244.
  static RVec y8() { return {0.8097, 0.0566, 0.0306, 0.0, 0.0457, 0.0, 0.0330, 0.0, 0.0, 0.0244}; }
};

// Two-phase splits: the vapour fraction of the independent flash within
// 1e-6, fugacities equal within 1e-6, each component balanced (to float
// precision when the polish rounded x and y), no free water.
TEST_F(Flasht, WaterFreeSplitsAgainstIndependentFlash) {
  struct Case {
    RVec z;
    REAL t, p;
  } cases[] = {{equimolar(), 300.0, 100.0}, {equimolar(), 300.0, 1000.0}, {y8(), 250.0, 6000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    const Indep ref = pr_flash(c.z, c.t, c.p);
    ASSERT_GT(ref.v, 0.0);
    ASSERT_LT(ref.v, 1.0);
    const Result r = flash(c.z, c.t, c.p);
    EXPECT_EQ(r.iffail, fti::kSolved);
    EXPECT_EQ(r.kxopt, 2);
    EXPECT_NEAR(r.fv, ref.v, 1e-6);
    EXPECT_EQ(r.fw, 0.0);
    EXPECT_NEAR(r.fl + r.fv, 1.0, 1e-15);
    EXPECT_LT(fugacity_gap(r, c.t, c.p), 1e-6);
    const REAL band = r.polish == 1 ? 2e-7 : 1e-12;
    for (std::size_t i = 0; i < 10; ++i)
      EXPECT_NEAR(r.fl * r.x[i] + r.fv * r.y[i], c.z[i], band * std::max(c.z[i], 1e-3)) << i;
    EXPECT_LT(r.kcalls, 60);
  }
}

// The stored results of a two-phase flash seed the next flash of the
// stream: no K-value call on the first pass, the same answer.
TEST_F(Flasht, WarmStartFromStoredResults) {
  const INTEGER s = ICMGTR(10 + 10, 1);
  ASSERT_GT(s, 0);
  g_fls.result_ptr = s;
  g_fls.status = kFlsUsed;
  const RVec z = equimolar();
  const Result cold = flash(z, 300.0, 1000.0);
  ASSERT_EQ(cold.iffail, 0);
  EXPECT_EQ(g_fls.status, kFlsUsed);
  EXPECT_EQ(cm_getr(s + fsr::kTemp), 300.0);
  EXPECT_EQ(cm_getr(s + fsr::kPres), 1000.0);
  EXPECT_EQ(cm_getr(s + fsr::kVapour), cold.fv);
  EXPECT_EQ(cm_getr(s + fsr::kvalue(10)), cold.k[9]);
  // Warm: stored fractions and K-values, flash status 2, KXOPT 1.
  g_fls.status = kFlsSeed;
  Opts warm;
  warm.kxopt = 1;
  warm.initfl = 1;
  const Result w = flash(z, 300.0, 1000.0, warm);
  EXPECT_EQ(w.iffail, 0);
  EXPECT_EQ(g_fls.status, kFlsUsed);
  EXPECT_NEAR(w.fv, cold.fv, 1e-6);
  EXPECT_LT(w.kcalls, cold.kcalls);
  // A stored single-phase result is not used for K-values: computed again.
  cm_setr(s + fsr::kVapour, 1.0);
  g_fls.status = kFlsSeed;
  const Result single = flash(z, 300.0, 1000.0, warm);
  EXPECT_NEAR(single.fv, cold.fv, 1e-6);
  g_fls.result_ptr = 0;
  g_fls.status = 0;
}

// K-values given a step away (KXOPT fwl::kKGiven: the first split on them,
// no K-value call before it) end on the split of the independent flash,
// fugacities equal and each component balanced, with no more K-value calls
// than a start from the same state's phases, whose first call only
// re-evaluates them. A start close by contracts fast and may stop on the
// error its passes leave (r/(1 - r) of the last change); a far one is
// judged as any other. The flash ends in the normal mode (KXOPT 2).
TEST_F(Flasht, GivenKValuesSplitTheFirstPass) {
  struct Case {
    RVec z;
    REAL t, p, dt;
  } cases[] = {{y8(), 250.0, 6000.0, 0.05},
               {y8(), 250.0, 6000.0, 5.0},
               {equimolar(), 300.0, 1000.0, 0.06},
               {equimolar(), 300.0, 1000.0, -8.0}};
  g_gto.r(gto::kTwoPhaseTol) = 0.0;  // the flash's own K tolerance
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " K " << c.p << " kPa from " << c.dt << " K away");
    const Indep ref = pr_flash(c.z, c.t, c.p);
    ASSERT_GT(ref.v, 0.0);
    ASSERT_LT(ref.v, 1.0);
    fl_start = 0.0;
    const Result near = flash(c.z, c.t + c.dt, c.p);
    ASSERT_EQ(near.iffail, fti::kSolved);
    const RVec x0 = x, y0 = y, k0 = k;
    Opts o;
    o.initfl = fwl::kStartPhases;
    o.kxopt = 2;
    fl_start = near.fl;
    const Result phases = flash(c.z, c.t, c.p, o);
    ASSERT_EQ(phases.iffail, fti::kSolved);
    x = x0, y = y0, k = k0;
    o.kxopt = fwl::kKGiven;
    fl_start = near.fl;
    const Result r = flash(c.z, c.t, c.p, o);
    ASSERT_EQ(r.iffail, fti::kSolved);
    EXPECT_EQ(r.kxopt, 2);
    EXPECT_NEAR(r.fv, ref.v, 1e-6);
    EXPECT_LT(fugacity_gap(r, c.t, c.p), 1e-5);
    for (std::size_t i = 0; i < 10; ++i)
      EXPECT_NEAR(r.fl * r.x[i] + r.fv * r.y[i], c.z[i], 2e-7 * std::max(c.z[i], 1e-3)) << i;
    EXPECT_LE(r.kcalls, phases.kcalls);
    if (std::fabs(c.dt) < 0.1) {
      EXPECT_LT(r.kcalls, phases.kcalls);
    }
    std::printf("given K %g K away: %d K-value calls (%d from the phases), dv %.2e, gap %.2e\n", c.dt,
                static_cast<int>(r.kcalls), static_cast<int>(phases.kcalls), r.fv - ref.v,
                fugacity_gap(r, c.t, c.p));
  }
}

// Fixed K-values (KXFLAG 1): one K-value call and one split at them, the
// Rachford-Rice root of those K-values.
TEST_F(Flasht, FixedKOneSplit) {
  Opts o;
  o.kxflag = 1;
  const RVec z = equimolar();
  const Result r = flash(z, 300.0, 1000.0, o);
  EXPECT_EQ(r.kcalls, 1);
  EXPECT_EQ(r.iffail, 0);
  RVec xr(10), yr(10);
  REAL v = 0;
  INTEGER it = 0, ierr = -1;
  FLASHK(10, z.data(), r.k.data(), 1e-14, xr.data(), yr.data(), v, it, ierr);
  ASSERT_EQ(ierr, flk::kTwoPhase);
  EXPECT_NEAR(r.fv, v, 1e-6);
}

// Single-phase feeds end well inside the pass limit: a lean gas all
// vapour, an n-butane-rich liquid all liquid.
TEST_F(Flasht, SinglePhaseFeeds) {
  open_comps({eostest::kMethane, eostest::kEthane, eostest::kPropane, eostest::kButane,
              eostest::kNitrogen, eostest::kCo2});
  struct Case {
    RVec z;
    REAL t, p, fv;
  } cases[] = {{{0.9, 0.05, 0.02, 0.0, 0.015, 0.015}, 300.0, 6900.0, 1.0},
               {{0.01, 0.04, 0.15, 0.8, 0.0, 0.0}, 250.0, 2000.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_LT(pr_flash(c.z, c.t, c.p).v, 0.0);  // no split by the independent flash
    const Result r = flash(c.z, c.t, c.p);
    EXPECT_EQ(r.iffail, 0);
    EXPECT_NEAR(r.fv, c.fv, 5e-7);
    EXPECT_NEAR(r.fl, 1.0 - c.fv, 5e-7);
    EXPECT_LT(r.kcalls, 40);
    // The present phase is the feed.
    const RVec& phase = c.fv > 0.5 ? r.y : r.x;
    for (std::size_t i = 0; i < c.z.size(); ++i) EXPECT_NEAR(phase[i], c.z[i], 1e-9);
  }
}

// The pass limit: with no tolerance that can be met the flash ends with
// IFFAIL 4 after the full limit and registers one warning; the zero feed
// returns zero phases at once.
TEST_F(Flasht, LimitAndZeroFeed) {
  g_tol.w(kTolRtol) = -1.0;
  const INTEGER warned = g_msgbuf.nwarn;
  const Result r = flash(equimolar(), 300.0, 1000.0);
  EXPECT_EQ(r.iffail, fti::kOuterLimit);
  EXPECT_EQ(g_msgbuf.nwarn, warned + 1);
  EXPECT_GE(r.kcalls, 200);
  g_tol.w(kTolRtol) = tol::kDefaults[kTolRtol - 1];
  Opts zero;
  zero.trate = 0.0;
  const Result z = flash(equimolar(), 300.0, 1000.0, zero);
  EXPECT_EQ(z.iffail, 0);
  EXPECT_EQ(z.kcalls, 0);
  EXPECT_EQ(z.fv + z.fl + z.fw + z.ftl + z.g + z.gabs, 0.0);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(x[i] + y[i], 0.0);
}

// Fractional pressure step of a search at P (ITPFIX 2): 0.44 at 100 psia,
// the breakpoints 500, 1000, 2000 psia and 0.05 above.
TEST_F(Flasht, PressureStepTable) {
  constexpr REAL kPsia = 6.89478;
  struct Row {
    REAL psia, s;
  } rows[] = {{100, 0.44}, {500, 0.2}, {750, 0.15}, {1000, 0.1}, {1500, 0.075}, {2000, 0.05},
              {5000, 0.05}};
  Opts o;
  o.trate = 0.0;
  o.itpfix = 2;
  for (const Row& r : rows) {
    const REAL p = r.psia * kPsia;
    const Result f = flash(equimolar(), 300.0, p, o);
    EXPECT_NEAR(f.step[1], r.s * p, 1e-12 * p) << r.psia;
    EXPECT_EQ(f.stepout, f.step[1]);
    EXPECT_EQ(f.tpout, p);
  }
  o.itpfix = 1;
  const Result f = flash(equimolar(), 321.0, 1000.0, o);
  EXPECT_EQ(f.tpout, 321.0);
  EXPECT_EQ(f.stepout, f.step[0]);
}

// Every exit restores tolerance word 4 and GTOL: the zero feed, fixed K,
// convergence, the pass limit, the company flash, the Gibbs flash and the
// fixed-K flash with restart.
TEST_F(Flasht, TolerancesRestoredOnEveryExit) {
  struct Path {
    const char* name;
    INTEGER option, gibbs, method, kxflag;
    REAL trate, rtol;
    INTEGER iffail;
  } paths[] = {{"zero feed", 0, 0, 0, 0, 0.0, 1e-5, 0},  {"fixed K", 0, 0, 0, 1, 1.0, 1e-5, 0},
               {"converged", 0, 0, 0, 0, 1.0, 1e-5, 0},  {"limit", 0, 0, 0, 0, 1.0, -1.0, 4},
               {"company", 1, 0, 0, 0, 1.0, 1e-5, 1},    {"gibbs", 0, 1, 1000, 0, 1.0, 1e-5, 0},
               {"FLASHP", 0, 0, 1000, 0, 1.0, 1e-5, 0}};
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    g_gcl.w(gcl::kFlashOption) = path.option;
    g_gdp.w(kGdpFlGibbs) = path.gibbs;
    g_gdp.w(kGdpFlMethod) = path.method;
    g_tol.w(kTolRtol) = path.rtol;
    g_tol.w(kTolDfk) = 0.123;
    gtol_in = 0.0456;
    Opts o;
    o.kxflag = path.kxflag;
    o.trate = path.trate;
    const Result r = flash(equimolar(), 300.0, 1000.0, o);
    EXPECT_EQ(r.iffail, path.iffail);
    EXPECT_EQ(g_tol.w(kTolDfk), 0.123);
    EXPECT_EQ(r.gtol, 0.0456);
    if (path.option == 1) {
      EXPECT_EQ(r.kcalls, 0);  // handed over whole
      EXPECT_EQ(r.gabs, 1.0);
    }
    if (path.gibbs == 1) {
      EXPECT_EQ(r.kcalls, 1);  // the cold start's K-value estimate only
      EXPECT_EQ(r.gabs, 0.0);
    }
  }
  g_gcl.w(gcl::kFlashOption) = 0;
  g_gdp.w(kGdpFlGibbs) = 0;
  g_gdp.w(kGdpFlMethod) = 0;
  g_tol.w(kTolRtol) = tol::kDefaults[kTolRtol - 1];
  g_tol.w(kTolDfk) = tol::kDefaults[kTolDfk - 1];
}

// A K tolerance word of 0 (as a database may carry) takes 3e-6: the flash
// converges well inside its limit instead of running all 200 passes.
TEST_F(Flasht, ZeroToleranceWordTakesDefault) {
  g_gto.r(gto::kTwoPhaseTol) = 0.0;
  const Result r = flash(equimolar(), 300.0, 1000.0);
  EXPECT_EQ(r.iffail, 0);
  EXPECT_LT(r.kcalls, 60);
  const Indep ref = pr_flash(equimolar(), 300.0, 1000.0);
  EXPECT_NEAR(r.fv, ref.v, 1e-4);
}

}  // namespace
}  // namespace tvx::fwtest

namespace tvx::fwtest {
namespace {

// The isothermal dispatch on the C1..C10 cases: the rigorous two-phase
// route (flash method switch 2) gives the default route's split within the
// K tolerance, and the comparison mode (switch 3) notes no difference.
TEST_F(Flasht, RigorousRouteAgreesWithTheDefault) {
  const IsoRoutes saved = g_iso_routes;
  g_iso_routes = iso_routes_default();
  struct Case {
    RVec z;
    REAL t, p;
  } cases[] = {{equimolar(), 300.0, 100.0}, {equimolar(), 300.0, 1000.0}, {y8(), 250.0, 6000.0}};
  FLWRK(flw::kModePreset, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    REAL fv[4] = {};
    for (INTEGER m : {0, 2, 3}) {
      g_gdp.w(fdbg::kMethod) = m;
      fltest::IsoCall call(c.z, 0);
      call.t = c.t;
      call.p = c.p;
      call.ieos = 1;
      call.tc = tc;
      call.run();
      EXPECT_EQ(call.iffail, 0) << m;
      fv[m] = call.fvapor;
    }
    EXPECT_GT(fv[0], 0.0);
    EXPECT_LT(fv[0], 1.0);
    EXPECT_NEAR(fv[2], fv[0], 1e-6);
    EXPECT_EQ(fv[3], fv[0]);  // the comparison keeps the default route's answer
    EXPECT_EQ(g_flw.ctr(flw::kCtrFailure), 0);  // no difference noted
  }
  g_gdp.w(fdbg::kMethod) = 0;
  g_iso_routes = saved;
}

class FlashtWater : public FlashFiles {};

// The sample's FEED at 303.15 K, 6000 kPa: a free-water phase of pure
// water, the vapour saturated at YWD, any hydrocarbon liquid at XWD, every
// component balanced over the three phases; YWD P is the vapour pressure
// of water, 4.247 kPa at 303.15 K (IAPWS-IF97, Wagner and Kruse 1998).
// Pure water at the same state is all free water.
TEST_F(FlashtWater, SampleFeedAndPureWater) {
  const RVec z = open_sample();
  ASSERT_EQ(g_head.water, 7);
  g_gto.r(gto::kTwoPhaseTol) = 1e-7;
  const Result r = flash(z, 303.15, 6000.0);
  EXPECT_EQ(r.iffail, 0);
  EXPECT_GT(r.fw, 0.0);
  EXPECT_NEAR(r.fl + r.fw + r.fv, 1.0, 1e-14);
  EXPECT_NEAR(r.ftl, r.fl + r.fw, 1e-14);
  EXPECT_NEAR(g_ths.ywd * 6000.0, 4.247, 0.01 * 4.247);
  EXPECT_NEAR(r.y[6], g_ths.ywd, 1e-12);
  if (r.fl > 5e-7) {
    EXPECT_NEAR(r.x[6], g_ths.xwd, 1e-12);
  }
  for (std::size_t i = 0; i < 7; ++i) {
    const REAL free = i == 6 ? r.fw : 0.0;
    EXPECT_NEAR(r.fl * r.x[i] + r.fv * r.y[i] + free, z[i], 1e-12) << i;
  }
  // The free water is the feed water left after saturating the other phases.
  EXPECT_NEAR(r.fw, (z[6] - g_ths.xwd * r.fl - g_ths.ywd * (1.0 - r.fl)) / (1.0 - g_ths.ywd), 1e-12);

  const Result w = flash({0, 0, 0, 0, 0, 0, 1.0}, 303.15, 6000.0);
  EXPECT_EQ(w.iffail, 0);
  EXPECT_NEAR(w.fw, 1.0, 1e-12);
  EXPECT_NEAR(w.fv, 0.0, 1e-12);
}

// Dense one-phase states whose passes hold the hydrocarbon in one phase
// while the trial phase of the other label never settles (it turns between
// the roots of its cubic): a dry liquid at 200 K, 6 MPa, and the same feed
// beside 30 % water. The passes used to run their limit of 200 and end
// solved on that phase; they now end on it once it has held for a few
// dozen K-value calls, with the same phase: the hydrocarbon all liquid,
// its composition the feed's hydrocarbon (within the rounding its trace
// of vapour leaves), every component balanced. A flash of a search runs
// its passes in full: it reaches the limit on the same fractions, to the
// last bit, and the same composition within its rounding.
TEST_F(FlashtWater, HeldOnePhaseEndsItsPasses) {
  open_sample();
  g_gto.r(gto::kTwoPhaseTol) = 1e-7;
  const std::vector<RVec> feeds = {{0.50, 0.10, 0.15, 0.20, 0.02, 0.03, 0.0},
                                   {0.35, 0.07, 0.105, 0.14, 0.014, 0.021, 0.30}};
  for (const RVec& z : feeds) {
    SCOPED_TRACE(z[6]);
    fl_start = 0.0;
    const Result r = flash(z, 200.0, 6000.0);
    ASSERT_EQ(r.iffail, fti::kSolved);
    EXPECT_LE(r.kcalls, 40);
    EXPECT_NEAR(r.fv, 0.0, 1e-15);
    EXPECT_GT(r.fl, 0.0);
    for (std::size_t i = 0; i < 7; ++i) {
      const REAL free = i == 6 ? r.fw : 0.0;
      EXPECT_NEAR(r.fl * r.x[i] + r.fv * r.y[i] + free, z[i], 1e-12) << i;
      if (i < 6) {
        EXPECT_NEAR(r.x[i] * (1.0 - z[6]), z[i] * (1.0 - r.x[6]), 1e-12) << i;
      }
    }
    Opts full;
    full.options.search = true;
    fl_start = 0.0;
    const Result limit = flash(z, 200.0, 6000.0, full);
    ASSERT_EQ(limit.iffail, fti::kSolved);
    EXPECT_GE(limit.kcalls, 200);
    EXPECT_EQ(limit.fl, r.fl);
    EXPECT_EQ(limit.fv, r.fv);
    EXPECT_EQ(limit.fw, r.fw);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(limit.x[i], r.x[i], 1e-15) << i;
  }
}

// 20 % water (C1 0.3, C2 N2 CO2 C3 nC4 0.1 each) at 350 K, 12.68 MPa:
// the hydrocarbon is one phase beside free water, where its vapour and
// liquid labels meet. Started from the state of a flash at 13.125 MPa
// without the phase identification (as a pressure search steps down), the
// passes put the whole hydrocarbon on alternate sides, the same two passes
// over and over. The flash ends on that cycle within a few dozen K-value
// calls with its pass-limit status (its callers then take another route),
// or answers one hydrocarbon phase beside free water with the balance
// closed; it never runs its 200 passes.
TEST_F(FlashtWater, AlternatingLabelsEndEarly) {
  open_sample();
  const RVec z = {0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2};
  g_gto.r(gto::kTwoPhaseTol) = 1e-7;
  for (REAL p : {12681.1358, 12676.7596}) {
    SCOPED_TRACE(p);
    Opts o;
    o.ieos = 0;
    fl_start = 0.0;
    const Result start = flash(z, 350.0, 13124.9994, o);
    ASSERT_EQ(start.iffail, fti::kSolved);
    o.kxopt = 2;
    fl_start = start.fl;
    const Result r = flash(z, 350.0, p, o);
    EXPECT_LE(r.kcalls, 40);
    if (r.iffail != fti::kSolved) {
      EXPECT_EQ(r.iffail, fti::kOuterLimit);
      continue;
    }
    EXPECT_TRUE((r.fv > 0) != (r.fl > 0)) << r.fv << " " << r.fl;
    EXPECT_GT(r.fw, 0.0);
    for (std::size_t i = 0; i < 7; ++i) {
      const REAL free = i == 6 ? r.fw : 0.0;
      EXPECT_NEAR(r.fl * r.x[i] + r.fv * r.y[i] + free, z[i], 1e-10) << i;
    }
  }
}

// Cold splits whose nitrogen-rich phase turns between its liquid root and a
// vapour root every pass or every few passes, the K-values swinging by
// factors of 2 to 100 with it, beside a carbon-dioxide or propane liquid:
// their stable splits are of two liquids, which no pass settles. The flash
// ends failed (no route of one vapour holds them) long before its pass
// limit (those passes took the whole limit of 200, then the dispatch's
// two-phase routes failed too); a search's flash, which reads every pass,
// still runs to its limit.
TEST_F(FlashtWater, ColdSplitTurningRootsEndsEarly) {
  open_sample();
  g_gto.r(gto::kTwoPhaseTol) = 1e-7;
  struct Case {
    RVec z;
    REAL t, p;
    int kcalls;  // at most, K-value calls
  } cases[] = {
      {{0, 0, 0, 0, 0.309468, 0.690532, 0}, 128.1237, 10303.471, 60},
      // Its averaged passes close in on a cycle of 11 passes and 4 jumps
      // from about the 90th pass: the run ends on that cycle, not at its
      // 40th jump (the 159th pass).
      {{0.031814, 0, 0.276861, 0, 0.691324, 0, 0}, 131.9439, 8010.162, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const Result r = flash(c.z, c.t, c.p);
    EXPECT_EQ(r.iffail, fti::kFailed);
    EXPECT_LE(r.kcalls, c.kcalls);
  }
  Opts search;
  search.options.search = true;
  const Result r = flash(cases[0].z, cases[0].t, cases[0].p, search);
  EXPECT_GT(r.kcalls, 150);
}

// A split that leaves a phase of a thousandth of the feed, started from
// both phases of a converged state 0.05 K away (as a bubble point's check
// starts its flashes): the K-values settle within a few passes while the
// small phase's fraction, judged relative to itself, moves only by their
// rounding noise. The flash ends on the settled K-values within a dozen
// K-value calls (a step along that noise stirred the K-values up again
// and took 21), on the split a cold flash finds (vapour fraction within
// 1e-6 of the feed of it: K-values a tenth under their tolerance leave a
// small phase's fraction that far) with a closed balance.
TEST_F(FlashtWater, SmallPhaseFromNeighbouringPhasesSettles) {
  open_sample();
  const RVec z = {0.71, 0.08, 0.07, 0.08, 0.02, 0.03, 0.01};
  g_gto.r(gto::kTwoPhaseTol) = 0.0;  // the flash's own K tolerance
  for (REAL t : {169.7229, 169.75}) {
    SCOPED_TRACE(t);
    Opts o;
    fl_start = 0.0;
    const Result cold = flash(z, t, 2000.0, o);
    ASSERT_EQ(cold.iffail, fti::kSolved);
    ASSERT_GT(cold.fv, 1e-4);
    ASSERT_LT(cold.fv, 1e-2);
    fl_start = 0.0;
    const Result near = flash(z, t + 0.05, 2000.0, o);
    ASSERT_EQ(near.iffail, fti::kSolved);
    o.initfl = 2;  // both phases of the state beside
    o.kxopt = 2;
    fl_start = near.fl;
    const Result r = flash(z, t, 2000.0, o);
    ASSERT_EQ(r.iffail, fti::kSolved);
    EXPECT_NEAR(r.fv, cold.fv, 1e-6);
    EXPECT_LE(r.kcalls, 12);
    for (std::size_t i = 0; i < 7; ++i) {
      const REAL free = i == 6 ? r.fw : 0.0;
      EXPECT_NEAR(r.fl * r.x[i] + r.fv * r.y[i] + free, z[i], 1e-10) << i;
    }
  }
}

// The record of a cold split whose liquid has a phase below its tangent
// plane: nitrogen, methane and carbon dioxide at 100.68 K and 445 kPa split
// into a nitrogen-rich vapour and a methane-rich liquid, below which a
// liquid of nearly pure carbon dioxide lies (carbon dioxide's triple point
// is 216.6 K: Span and Wagner, J. Phys. Chem. Ref. Data 25 (1996) 1509).
// The recorded split is one of two phases at the flash's T and P, and the
// judge's trials of a cold split (the near-pure trials of every component,
// the trial between its phases) judge its liquid unstable again on their
// own. So is the split of ethane, butane and nitrogen at 121.8 K and 2.75
// MPa into a vapour of 0.9993 nitrogen and a liquid of 0.43, below which
// a nitrogen-rich liquid (0.977) lies, 0.014 in G/RT by an independent
// Peng-Robinson; its trial between the split's phases reaches it. A stable
// cold split (nitrogen and carbon dioxide at 144.6 K, 9.9 MPa) and a warm
// split leave the record unset.
TEST_F(FlashtWater, UndercutColdSplitIsRecorded) {
  open_sample();
  struct Case {
    RVec z;
    REAL t, p;
    bool undercut;
  } cases[] = {
      {{0.298114, 0, 0, 0, 0.640943, 0.060943, 0}, 100.6831, 445.232, true},
      {{0, 0.306079, 0, 0.193632, 0.500289, 0, 0}, 121.8433, 2752.827, true},
      {{0, 0, 0, 0, 0.958773, 0.041227, 0}, 144.6029, 9907.988, false},
      {{0.5, 0.1, 0.15, 0.2, 0.02, 0.03, 0}, 250.0, 2000.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    UndercutSplit u;
    Opts o;
    o.undercut = &u;
    fl_start = 0.0;
    flash(c.z, c.t, c.p, o);
    ASSERT_EQ(u.set, c.undercut);
    if (!c.undercut) continue;
    EXPECT_EQ(u.t, c.t);
    EXPECT_EQ(u.p, c.p);
    REAL sx = 0.0, sy = 0.0, apart = 0.0;
    for (std::size_t i = 0; i < c.z.size(); ++i) {
      sx += u.x[i];
      sy += u.y[i];
      apart = std::max(apart, std::fabs(u.x[i] - u.y[i]));
    }
    EXPECT_NEAR(sx, 1.0, 1e-12);
    EXPECT_NEAR(sy, 1.0, 1e-12);
    EXPECT_GT(apart, 0.1);
    EXPECT_GT(u.y[4], u.x[4]);  // the vapour is the nitrogen-rich phase
    const RVec k(c.z.size(), 1.0);
    JudgeOptions jo;
    jo.seed = JudgeOptions::Seed::kNone;
    jo.wilson_near_pure = true;
    jo.unscreened = true;
    jo.between = true;
    RVec xa(c.z.size()), xb(c.z.size());
    REAL vf = 0.0;
    const INTEGER n = static_cast<INTEGER>(c.z.size());
    EXPECT_GT(stjudg({n, c.t, c.p, u.x.data(), u.y.data(), k.data()}, jo, xa.data(), xb.data(), vf),
              0);
  }
}


// The K-value evaluation wrapped: each call that keeps one phase's
// fugacities from the call before (iphopt 112 the liquid's, 1012 the
// vapour's) is checked against that call's phase; with `both` every call
// evaluates both phases.
struct KeptFugacities {
  FlashKvalueFn inner = nullptr;
  RVec vapour, liquid;  // the phases of the last call
  int kept = 0, moved = 0;
  bool both = false;
};
KeptFugacities g_kept_fugacities;

void kept_fugacities_hook(INTEGER ncvl, INTEGER nctot, const REAL* x1, const REAL* x2, REAL* k,
                          REAL t, REAL p, REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv,
                          INTEGER kxflag, INTEGER& istat, REAL& arg14, INTEGER& ier) {
  KeptFugacities& s = g_kept_fugacities;
  const std::size_t n = static_cast<std::size_t>(nctot);
  if (iphopt == 112 || iphopt == 1012) {
    ++s.kept;
    const RVec& last = iphopt == 112 ? s.liquid : s.vapour;
    const REAL* now = iphopt == 112 ? x2 : x1;
    if (last.size() != n || !std::equal(now, now + n, last.begin())) ++s.moved;
  }
  s.vapour.assign(x1, x1 + n);
  s.liquid.assign(x2, x2 + n);
  s.inner(ncvl, nctot, x1, x2, k, t, p, zv, zl, s.both ? 12 : iphopt, ideriv, kxflag, istat, arg14,
          ier);
}

// A two-phase tolerance of 1e-7, with every K-value call of the
// free-water flash counted by kept_fugacities_hook while it lives (the
// sample open first).
struct KeptFugacitiesCounted {
  FlashKvalueFn saved = g_flash_kvalues;
  KeptFugacitiesCounted() {
    g_gto.r(gto::kTwoPhaseTol) = 1e-7;
    g_kept_fugacities = KeptFugacities{};
    g_kept_fugacities.inner = g_flash_kvalues;
    g_flash_kvalues = &kept_fugacities_hook;
  }
  ~KeptFugacitiesCounted() { g_flash_kvalues = saved; }
};

void expect_near_rel(const RVec& a, const RVec& b, REAL rel) {
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], rel * std::fabs(b[i])) << i;
}

// Beside free water the hydrocarbon's one phase is short of the whole feed,
// and a pass may still keep its fugacities from the pass before, but only
// where the phase is that pass's to the last bit: a search reads the
// K-values of such flashes to its tolerance, and fugacities kept for a
// phase a rounding away moved its answers by up to 7e-5. The wet feed of
// the tests above held liquid at 200 K, 6 MPa, and at 160 K, 9 MPa: calls
// keep the liquid's fugacities, never for a liquid that moved, and the
// answer is that of the flash evaluating both phases on every call: the
// fractions and the liquid within their rounding, the trial vapour and its
// K-values within 1e-8 (the trial turns between its roots without
// settling, and the roots' rounding, whose solver starts from the last
// root it found, grows over its passes to about 2e-10).
TEST_F(FlashtWater, KeptFugacitiesBesideWaterAreExact) {
  open_sample();
  const KeptFugacitiesCounted counted;
  const RVec z = {0.35, 0.07, 0.105, 0.14, 0.014, 0.021, 0.30};
  for (const auto& [t, p] : {std::pair{200.0, 6000.0}, std::pair{160.0, 9000.0}}) {
    SCOPED_TRACE(t);
    KeptFugacities& s = g_kept_fugacities;
    s.kept = s.moved = 0;
    s.both = false;
    fl_start = 0.0;
    const Result r = flash(z, t, p);
    ASSERT_EQ(r.iffail, fti::kSolved);
    // One hydrocarbon liquid beside free water.
    EXPECT_TRUE(r.fw > 0.0 && r.fl > 0.0 && r.fv == 0.0) << r.fw << ' ' << r.fl << ' ' << r.fv;
    EXPECT_GT(s.kept, 0);
    EXPECT_EQ(s.moved, 0);
    s.both = true;
    fl_start = 0.0;
    const Result full = flash(z, t, p);
    EXPECT_EQ(full.iffail, r.iffail);
    EXPECT_NEAR(full.fl, r.fl, 1e-14);
    EXPECT_NEAR(full.fw, r.fw, 1e-14);
    EXPECT_EQ(full.fv, r.fv);
    expect_near_rel(full.x, r.x, 1e-14);
    expect_near_rel(full.y, r.y, 1e-8);
    expect_near_rel(full.k, r.k, 1e-8);
  }
}

// Cold liquids beside free water whose passes leave a vapour fraction that
// is the rounding remainder of the liquid's and the water's (1.1e-16)
// rather than 0: the liquid stands alone all the same, and most calls keep
// its fugacities from the call before, only where it is that call's liquid
// to the last bit. The answer is that of the flash evaluating both phases
// on every call: the fractions and the liquid within their rounding, the
// trial vapour and its K-values within 1e-8 (as above).
TEST_F(FlashtWater, KeptFugacitiesBesideARemainderAreExact) {
  open_sample();
  const KeptFugacitiesCounted counted;
  // The hydrocarbon of the wet feed above beside 9.28 % water, at 165 K,
  // 5 MPa and at 180 K, 14 MPa: a water fraction whose liquid and water
  // fractions sum to 1 less 1.1e-16.
  const RVec hc = {0.35, 0.07, 0.105, 0.14, 0.014, 0.021};
  const REAL water = 0.05 + 25 * 0.0017123456789;
  RVec z(7, water);
  for (std::size_t i = 0; i < 6; ++i) z[i] = hc[i] / 0.7 * (1.0 - water);
  for (const auto& [t, p] : {std::pair{165.0, 5000.0}, std::pair{180.0, 14000.0}}) {
    SCOPED_TRACE(t);
    KeptFugacities& s = g_kept_fugacities;
    s.both = false;
    // Both flashes start from the vectors a flash of the same state left
    // (from zero vectors the passes end on a vapour fraction of exactly 0).
    fl_start = 0.0;
    flash(z, t, p);
    const auto start = std::tuple{x, y, k, xstor, ystor, dx, dx1, dy, dy1, xkstor};
    s.kept = s.moved = 0;
    fl_start = 0.0;
    const Result r = flash(z, t, p);
    ASSERT_EQ(r.iffail, fti::kSolved);
    // One hydrocarbon liquid beside free water, the vapour a remainder.
    EXPECT_TRUE(r.fw > 0.0 && r.fl > 0.0 && r.fv > 0.0 && r.fv < 1e-15)
        << r.fw << ' ' << r.fl << ' ' << r.fv;
    EXPECT_GE(2 * s.kept, r.kcalls);
    EXPECT_EQ(s.moved, 0);
    s.both = true;
    std::tie(x, y, k, xstor, ystor, dx, dx1, dy, dy1, xkstor) = start;
    fl_start = 0.0;
    const Result full = flash(z, t, p);
    EXPECT_EQ(full.iffail, r.iffail);
    EXPECT_NEAR(full.fl, r.fl, 1e-14);
    EXPECT_NEAR(full.fw, r.fw, 1e-14);
    EXPECT_NEAR(full.fv, r.fv, 1e-15);
    expect_near_rel(full.x, r.x, 1e-14);
    expect_near_rel(full.y, r.y, 1e-8);
    expect_near_rel(full.k, r.k, 1e-8);
  }
}

}  // namespace
}  // namespace tvx::fwtest
