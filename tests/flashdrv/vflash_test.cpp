// SI flash service: statuses, the type-1 split against an independent
// Peng-Robinson flash, round trips of the enthalpy, entropy, dew, bubble and
// fraction types, T dS = dH, the water dew point, the vapour-fraction root
// finder, and the same records as the stream flash called directly.
#include "flashdrv/vflash.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/srset.hpp"
#include "runtime/cpu.hpp"
#include "runtime/dmconv.hpp"
#include "tests/flash/svctest.hpp"
#include "thermo/wprop.hpp"

namespace tvx::svctest {
namespace {

class Vflash : public SvcDb {};

TEST_F(Vflash, Statuses) {
  const VfOut base = vflash(VfIn{});
  ASSERT_EQ(base.status, 0);
  const REAL h0 = base.h();
  struct Case {
    const char* what;
    std::function<void(VfIn&)> set;
    int status;
  };
  const Case cases[] = {
      {"all zero", [](VfIn& i) { i.z.assign(7, 0.0); }, vfl::kNoComposition},
      {"negative entry", [](VfIn& i) { i.z = {-1, 0, 0, 0, 0, 0, 0}; }, vfl::kBadValue},
      {"blank id", [](VfIn& i) { i.id = "            "; }, vfl::kNoStream},
      {"unknown id", [](VfIn& i) { i.id = "NOSUCH"; }, vfl::kNoStream},
      {"id with text past its width", [](VfIn& i) { i.id = "FEED         X"; }, vfl::kNoStream},
      {"id in another case", [](VfIn& i) { i.id = "feed"; }, vfl::kNoStream},
      {"ncomp 6", [](VfIn& i) { i.ncomp = 6; }, vfl::kBadCount},
      {"ncomp 301", [](VfIn& i) { i.ncomp = 301; }, vfl::kBadCount},
      {"type 0", [](VfIn& i) { i.type = 0; }, vfl::kBadType},
      {"type -3", [](VfIn& i) { i.type = -3; }, vfl::kBadType},
      {"equal bounds", [h0](VfIn& i) {
         i.type = 12;
         i.vfrac = 0.9;
         i.iesti = 1;
         i.hmin = i.hmax = h0;
         i.itmax = 6;
         i.tol = 1e-3;
       }, vfl::kScanLimit},
  };
  const INTEGER before = g_head.cur(sr::kWork).stream();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VfIn in;
    c.set(in);
    const VfOut o = vflash(in);
    EXPECT_EQ(o.status, c.status);
    expect_outputs_zero(o, c.status != vfl::kBadCount);
  }
  // A failed request leaves no stream behind.
  EXPECT_EQ(ISRNO("NOSUCH"), 0);
  (void)before;
}

// Type 1 against the independent flash: fractions and compositions within
// the single precision of the records.
TEST_F(Vflash, TwoPhaseSplitMatchesIndependentFlash) {
  VfIn in;
  in.z = {5.0, 1.0, 2.0, 2.0, 0.0, 0.0, 0.0};  // amounts: normalised in place
  const VfOut o = vflash(in);
  ASSERT_EQ(o.status, 0);
  for (std::size_t i = 0; i < kMix.size(); ++i) EXPECT_DOUBLE_EQ(o.z[i], kMix[i]);
  const Indep r = pr_flash(kMix, kT0, kP0 / 1000);
  ASSERT_GT(r.v, 0.3);
  ASSERT_LT(r.v, 0.7);
  EXPECT_NEAR(o.fv, r.v, 2e-6);
  EXPECT_NEAR(o.fl, 1 - r.v, 2e-6);
  EXPECT_EQ(o.fw, 0.0);
  for (std::size_t i = 0; i < kMix.size(); ++i) {
    EXPECT_NEAR(o.xv[i], r.y[i], 2e-6);
    EXPECT_NEAR(o.xl[i], r.x[i], 2e-6);
    EXPECT_EQ(o.xw[i], 0.0);
  }
  EXPECT_NEAR(o.t, kT0, 1e-4);
  EXPECT_NEAR(o.p, kP0, 1e-6 * kP0);
  EXPECT_EQ(o.sw, 0.0);  // no water phase
}

// Round trips from the type-1 state (T0, P0, H0, S0).
TEST_F(Vflash, RoundTrips) {
  const VfOut base = vflash(VfIn{});
  ASSERT_EQ(base.status, 0);
  const REAL h0 = base.h(), s0 = base.s();
  struct Case {
    int type;
    REAL t, p;  // start values
    bool hspec, sspec;
    bool want_t;  // T sought (else P)
  };
  const Case cases[] = {
      {3, kT0 + 20, kP0, true, false, true},  {9, kT0 + 20, kP0, false, true, true},
      {2, kT0, 1.2 * kP0, true, false, false}, {8, kT0, 1.2 * kP0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    VfIn in;
    in.type = c.type;
    in.t = c.t;
    in.p = c.p;
    in.h = c.hspec ? h0 : 0;
    in.s = c.sspec ? s0 : 0;
    const VfOut o = vflash(in);
    ASSERT_EQ(o.status, 0);
    // The driver stops on its enthalpy (entropy) residual; over the small
    // dH/dP of the two phases that leaves P within 1e-4.
    if (c.want_t)
      EXPECT_NEAR(o.t, kT0, 0.01);
    else
      EXPECT_NEAR(o.p, kP0, 1e-4 * kP0);
    EXPECT_NEAR(o.fv, base.fv, 1e-3);
  }
}

// Dew and bubble points at P0 and back at their temperatures; the fraction
// flash at the type-1 vapour fraction returns T0, with the enthalpy bounds
// from the bubble and dew points, and with given bounds (the enthalpies of
// isothermal flashes 20 K either side, in either order).
TEST_F(Vflash, DewBubbleAndFraction) {
  const VfOut base = vflash(VfIn{});
  ASSERT_EQ(base.status, 0);
  for (int t : {5, 7}) {
    SCOPED_TRACE(t);
    VfIn in;
    in.type = t;
    const VfOut a = vflash(in);
    ASSERT_EQ(a.status, 0);
    EXPECT_NEAR(a.fv, t == 5 ? 1.0 : 0.0, 1e-6);
    // The dew point lies above T0, the bubble point below it (T0 is inside
    // the two-phase region).
    EXPECT_GT(a.t, kT0 + (t == 5 ? 1.0 : -200.0));
    EXPECT_LT(a.t, kT0 + (t == 5 ? 200.0 : -1.0));
    VfIn back;
    back.type = t - 1;
    back.t = a.t;
    back.p = 1.3 * kP0;
    const VfOut b = vflash(back);
    ASSERT_EQ(b.status, 0);
    EXPECT_NEAR(b.p, kP0, 1e-4 * kP0);
  }
  REAL bound[2];
  for (int k = 0; k < 2; ++k) {
    VfIn in;
    in.t = kT0 + (k == 0 ? -20 : 20);
    const VfOut o = vflash(in);
    ASSERT_EQ(o.status, 0);
    bound[k] = o.h();
  }
  VfIn in;
  in.type = 12;
  in.vfrac = base.fv;
  in.tol = 1e-7;
  for (int iesti : {0, 1, 2}) {
    SCOPED_TRACE(iesti);
    in.iesti = iesti;
    in.hmin = bound[iesti == 2 ? 1 : 0];
    in.hmax = bound[iesti == 2 ? 0 : 1];
    const VfOut o = vflash(in);
    ASSERT_EQ(o.status, 0);
    EXPECT_NEAR(o.t, kT0, 0.01);
    EXPECT_NEAR(o.fv, base.fv, 1e-6);
  }
}

// A bubble-point pressure asked close to the mixture's critical point, where
// the bracket of the pressure search closes on a jump of the split residual
// (the flash falls to one phase on one side, about 0.84 of the feed vapour
// on the other): the search restarts once from its best point with fresh
// K-values and then ends on its bracket in a few dozen flashes, instead of
// restarting until the step guard ends it after 4,999. No pressure between
// the bracket's ends has the fraction: the answer is the failed-flash
// status, not a bubble point with 0.84 of the feed vapour just below it.
TEST_F(Vflash, BubblePointNearTheCriticalPointEndsOnItsBracket) {
  for (REAL t : {350.0, 450.0}) {
    SCOPED_TRACE(t);
    VfIn in;
    in.type = 6;
    in.t = t;
    in.z = {0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2};
    g_gdp.w(gdp::kStatistics) = 1;
    const INTEGER n0 = g_calls.calls(4);
    const VfOut o = vflash(in);
    const INTEGER flashes = g_calls.calls(4) - n0;
    g_gdp.w(gdp::kStatistics) = 0;
    EXPECT_EQ(o.status, vfl::kFlash - 1);
    expect_outputs_zero(o);
    EXPECT_LT(flashes, 200);
  }
}

// The fraction search's iteration limit counts by its size: a negative
// limit converges as the positive one does, and with equal enthalpy bounds
// (every evaluation the same point) stops at the scan limit as the positive
// one does. The caller's composition comes back normalised in place (given
// as amounts summing to 5, as fractions after the call), also from type 12.
TEST_F(Vflash, NegativeIterationLimitAndCompositionInPlace) {
  const VfOut base = vflash(VfIn{});
  ASSERT_EQ(base.status, 0);
  VfIn in;
  in.type = 12;
  in.vfrac = base.fv;
  in.z = {2.5, 0.5, 1.0, 1.0, 0.0, 0.0, 0.0};  // 5 kmol of kMix
  VfOut out[2];
  for (int k = 0; k < 2; ++k) {
    in.itmax = k == 0 ? 100 : -100;
    out[k] = vflash(in);
    ASSERT_EQ(out[k].status, 0) << in.itmax;
    for (std::size_t i = 0; i < kMix.size(); ++i) EXPECT_DOUBLE_EQ(out[k].z[i], kMix[i]);
    EXPECT_NEAR(out[k].t, kT0, 0.01);
    EXPECT_NEAR(out[k].fv, base.fv, 1e-6);
  }
  EXPECT_EQ(out[0].t, out[1].t);
  EXPECT_EQ(out[0].fv, out[1].fv);
  in.iesti = 1;
  in.hmin = in.hmax = base.h();
  in.vfrac = 0.95;
  in.tol = 1e-3;
  for (int itmax : {6, -6}) {
    in.itmax = itmax;
    EXPECT_EQ(vflash(in).status, vfl::kScanLimit) << itmax;
  }
}

// T dS = dH at constant P in one phase: (H+ - H-)/(S+ - S-) = T.
TEST_F(Vflash, TdsEqualsDhInTheVapour) {
  VfIn in;
  in.z = fltest::kVapour;
  in.p = fltest::kPV * 1000;
  VfOut o[2];
  for (int k = 0; k < 2; ++k) {
    in.t = fltest::kTV + (k == 0 ? -0.5 : 0.5);
    o[k] = vflash(in);
    ASSERT_EQ(o[k].status, 0);
    ASSERT_EQ(o[k].fv, 1.0);
  }
  EXPECT_NEAR((o[1].hv - o[0].hv) / (o[1].sv - o[0].sv), fltest::kTV, 1e-3 * fltest::kTV);
}

// Water dew point of the lean gas at 1000 psia: the temperature at which
// the steam-table vapour pressure equals y(water) P (set without the
// gas-water switch), and back.
TEST_F(Vflash, WaterDewPoint) {
  const REAL p = 6894.78;  // kPa
  const REAL pw = fltest::kLeanWater * p;
  REAL lo = 280, hi = 330;
  for (int i = 0; i < 100; ++i) {
    const REAL mid = 0.5 * (lo + hi);
    REAL v = 0, dv = 0;
    WPROP(kWpVapPress, 1, mid, p, v, dv, 2, 0, 0, 0, 0.0);
    (v < pw ? lo : hi) = mid;
  }
  const REAL tdew = 0.5 * (lo + hi);
  VfIn in;
  in.id = "LEAN";
  in.z = fltest::lean_gas();
  in.type = 11;
  in.t = 300;
  in.p = p * 1000;
  const VfOut a = vflash(in);
  ASSERT_EQ(a.status, 0);
  EXPECT_NEAR(a.t, tdew, 0.1 / 1.8);
  in.type = 10;
  in.t = a.t;
  in.p = 1.1 * p * 1000;
  const VfOut b = vflash(in);
  ASSERT_EQ(b.status, 0);
  EXPECT_NEAR(b.p, p * 1000, 2e-3 * p * 1000);
}

// With the gas-water switch of the method set on, the water dew point of
// the lean gas at 1000 psia is 80 F (299.82 K): the 80 F isotherm of the
// water-content chart fit gives 33.4 lb/MMscf at 1000 psia (GPSA
// Engineering Data Book, McKetta-Wehe chart). LEAN is put under that set.
TEST_F(Vflash, WaterDewPointOfTheGasWaterChart) {
  const INTEGER lean = ISRNO("LEAN");
  SRSET(lean, kSrWritable);
  const INTEGER word = g_head.cur(sr::kWork).ih(sr::kIhThermo);
  const INTEGER set = cm_geti(word);
  cm_seti(word, fltest::kSetGasWater);
  VfIn in;
  in.id = "LEAN";
  in.z = fltest::lean_gas();
  in.type = 11;
  in.t = 320;
  in.p = 6894.78e3;
  const VfOut a = vflash(in);
  SRSET(lean, kSrWritable);
  cm_seti(word, set);
  ASSERT_EQ(a.status, 0);
  EXPECT_NEAR(a.t, 299.82, 0.1 / 1.8);
}

// 101325 Pa in gives 101325 Pa out (single precision of the records); a
// type above 12 answers from the records the previous call left.
// A type above 12 is an input error: it never hands out the results of the
// call before.
TEST_F(Vflash, PressureRoundTripAndNoFlashType) {
  VfIn in;
  in.p = 101325.0;
  in.t = 300;
  const VfOut a = vflash(in);
  ASSERT_EQ(a.status, 0);
  EXPECT_NEAR(a.p, 101325.0, 101325.0 * 1e-7);
  in.type = 13;
  in.t = 400;
  const VfOut b = vflash(in);
  EXPECT_EQ(b.status, vfl::kBadType);
  expect_outputs_zero(b);
}

// VFLASH's records are those of the stream flash called directly.
TEST_F(Vflash, SameRecordsAsTheStreamFlash) {
  ASSERT_EQ(vflash(VfIn{}).status, 0);
  const ServiceRecords v = g_vflrec;
  ServiceRecords d;
  std::copy(std::begin(v.feed), std::end(v.feed), d.feed);
  int st = -1;
  const int type = 1;
  ::UFLSH(d.feed, d.vap, d.liq, d.wat, d.aux, &type, &st);
  ASSERT_EQ(st, 0);
  for (int w = 0; w < svr::kHeader + fltest::kNc; ++w) {
    EXPECT_EQ(d.vap[w], v.vap[w]) << w;
    EXPECT_EQ(d.liq[w], v.liq[w]) << w;
    EXPECT_EQ(d.wat[w], v.wat[w]) << w;
  }
}

// The trace file is written and closed, also on an error exit.
TEST_F(Vflash, TraceFile) {
  VfIn in;
  in.debug = 1;
  in.z.assign(7, 0.0);
  EXPECT_EQ(vflash(in).status, vfl::kNoComposition);
  std::FILE* f = std::fopen("VFlash.txt", "r");
  ASSERT_NE(f, nullptr);
  char buf[4096] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  const std::string s(buf, n);
  EXPECT_NE(s.find("Debug from VFlash for file"), std::string::npos);
  EXPECT_NE(s.find("***Error exit with code: -1"), std::string::npos);
  std::remove("VFlash.txt");
}

// The root finder on closed-form residuals.
TEST(VfRootTest, Solves) {
  struct Case {
    const char* what;
    std::function<REAL(REAL)> f;
    REAL a, b;
    int itmax;
    INTEGER state;
    REAL root;
  };
  const Case cases[] = {
      {"bracketed line", [](REAL x) { return 0.3 - x; }, 0, 1, 50, 2, 0.3},
      {"bracketed curve", [](REAL x) { return 0.4 - x * x * x; }, 0, 1, 50, 2, std::cbrt(0.4)},
      {"negative limit", [](REAL x) { return 0.4 - x * x * x; }, 0, 1, -50, 2, std::cbrt(0.4)},
      {"limit INT_MIN", [](REAL x) { return 0.4 - x * x * x; }, 0, 1, INT_MIN, 2, std::cbrt(0.4)},
      // Same sign at both ends: the scan finds the sign change at 3/8.
      {"scan", [](REAL x) { return (x - 0.3) * (x - 0.45); }, 0, 1, 100, 2, 0.3},
      {"limit while scanning", [](REAL) { return 1.0; }, 0, 1, 10, 3, 0},
      {"limit while bracketed", [](REAL x) { return 0.3 - x; }, 0, 1, 2, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    INTEGER state = 0;
    REAL x = 0, f = 0;
    int evals = 0;
    for (;;) {
      VFROOT(state, c.a, c.b, 1e-12, x, f, c.itmax);
      if (state != 1) break;
      f = c.f(x);
      ASSERT_LT(++evals, 1000);
    }
    EXPECT_EQ(state, c.state);
    if (c.state == 2) {
      EXPECT_NEAR(x, c.root, 1e-9);
    }
  }
}

}  // namespace
}  // namespace tvx::svctest
