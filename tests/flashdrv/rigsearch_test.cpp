// The rigorous fixed-fraction search of FLASHR on a constructed isothermal
// flash: Wilson K-values, trivial answers (ZV - ZL = 0.03 with ZL = 0.3, all
// K within a factor of 20) over a band of the variable, K-values that jump
// at a temperature, or do not depend on it. The root of the Wilson
// Rachford-Rice equation is solved here by bisection.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "flash3/flashw.hpp"
#include "flashdrv/flashg.hpp"
#include "flash/flashk.hpp"
#include "flashdrv/flashr.hpp"
#include "flash/flasl1.hpp"
#include "flashdrv/flastp.hpp"
#include "flash/flwrk.hpp"
#include "tests/flash/frtest.hpp"
#include "thermo/thblk.hpp"
#include "runtime/spline.hpp"

namespace tvx::frtest {
namespace {

struct Synth {
  std::vector<Component> c;
  INTEGER itpfix = 1;
  REAL bad_lo = 1e30, bad_hi = -1e30;  // band of trivial answers
  REAL jump = 0;                       // K x 0.5 below, x 2 above this temperature
  bool constant_k = false;             // K = 5 whatever T and P
  std::vector<REAL> seen;              // variable of each flash
  std::vector<bool> bad;
  REAL zlast = -1;                     // last component's feed fraction at the last flash
  INTEGER msg = -1;                    // the flash message flag during the last flash
  // Water: the free-water fraction the flash reports, and the dissolved-water
  // fraction XWD it leaves (negative: untouched); inside the band XWD is what
  // the dew-point split's liquid holds, x(water) = z(water)/K(water), so that
  // liquid is water-saturated.
  REAL free_water = 0;
  REAL xwd = -1;
  REAL sat_lo = 1e30, sat_hi = -1e30;
  // Or XWD = x(water) exp(slope (T - ts)): the liquid is under-saturated below
  // ts (free water would form) and over-saturated above it.
  REAL ts = 0, slope = 0;
  INTEGER water = 0;
  std::vector<bool> saturated;
  std::vector<std::array<REAL, 4>> out;  // each flash's vapour, HC liquid, free water, total liquid
};
Synth g_syn;

REAL wilson(const Component& c, REAL t, REAL p) {
  return c.pc / p * std::exp(5.373 * (1 + c.omega) * (1 - c.tc / t));
}

void synth_flash(IsoFlash& a) {
  const INTEGER n = *a.n;
  const REAL t = *a.t, p = *a.p, v = g_syn.itpfix == 1 ? t : p;
  const bool bad = v >= g_syn.bad_lo && v <= g_syn.bad_hi;
  // The saturation check's T,P flashes (the variable not handed over) are
  // not the search's: they leave the record alone.
  Synth kept;
  if (*a.itpfix == 0) kept = g_syn;
  g_syn.seen.push_back(v);
  g_syn.bad.push_back(bad);
  g_syn.zlast = a.z[n - 1];
  g_syn.msg = g_sysunit.flash_msg;
  for (INTEGER i = 0; i < n; ++i) {
    REAL k = g_syn.constant_k ? 5.0 : wilson(g_syn.c[static_cast<std::size_t>(i)], t, p);
    if (g_syn.jump > 0) k *= t < g_syn.jump ? 0.5 : 2.0;
    if (bad) k = std::pow(k, 0.01);
    a.k[i] = k;
  }
  REAL teta = 0.5;
  INTEGER iter = 0, code = 0;
  FLASHK(n, a.z, a.k, 1e-12, a.x, a.y, teta, iter, code);
  teta = std::clamp(teta, 0.0, 1.0);
  if (bad) teta = 1.0;
  *a.fvapor = teta;
  *a.fliqhc = *a.ftotlq = 1.0 - teta;
  *a.fwater = g_syn.free_water;
  g_syn.out.push_back({*a.fvapor, *a.fliqhc, *a.fwater, *a.ftotlq});
  const bool sat = v >= g_syn.sat_lo && v <= g_syn.sat_hi;
  g_syn.saturated.push_back(sat);
  if (g_syn.water > 0) {
    const INTEGER w = g_syn.water;
    const REAL xw = a.z[w - 1] / a.k[w - 1];
    g_ths.xwd = sat ? xw : g_syn.slope > 0 ? xw * std::exp(g_syn.slope * (v - g_syn.ts)) : g_syn.xwd;
    g_ths.ywd = 0.0;
  }
  *a.zv = bad ? 0.33 : 0.9;
  *a.zl = bad ? 0.30 : 0.1;
  *a.iffail = 0;
  if (*a.itpfix > 0) {
    *a.var = v;
    *a.step = *a.itpfix == 1 ? 30.0 : 0.2 * p;
  } else {
    g_syn = kept;
  }
}

class RigorousSearch : public FracFiles {
 protected:
  void SetUp() override {
    FracFiles::SetUp();
    saved_ = g_iso_routes;
    g_iso_routes.at(IsoRoute::kFlasht) = &synth_flash;
    g_syn = Synth{};
  }
  void TearDown() override {
    g_iso_routes = saved_;
    g_gdp.w(fdbg::kPass) = 0;
    g_fls = FlashState{};
    FracFiles::TearDown();
  }

  struct Run {
    INTEGER iffail = -1;
    REAL t = 0, p = 0, gflsh = 0;
    bool searched = false;
    RVec z;  // the feed as FLASHR left it
    REAL fv = 0, fl = 0, fw = 0, tl = 0;  // the split FLASHR left
    RVec k;
  };
  // FLASHR at the fixed vapour fraction v (total liquid fraction 1 - v).
  Run flashr(const RVec& z0, INTEGER itpfix, REAL v, REAL t, REAL p, INTEGER khund = 0, INTEGER pass = 1) {
    const std::size_t n = z0.size();
    RVec z = z0, xx(n), yy(n), kk(n), rh(95, 0.0), a1(n), a2(n), tcs(n), pcs(n), oms(n);
    std::vector<RVec> work(7, RVec(n, 0.0));
    std::vector<INTEGER> flags(n, 1);
    for (std::size_t i = 0; i < n; ++i) {
      tcs[i] = comps_[i].tc;
      pcs[i] = comps_[i].pc;
      oms[i] = comps_[i].omega;
    }
    OuterFlash g;
    g.unit = g.unit2 = 6;
    g.n = g.nvl = static_cast<INTEGER>(n);
    g.kthou = 1;
    g.khund = khund;
    g.itpfix = itpfix;
    g.flags = flags.data();
    g.code = v == 1.0 ? fspec::kCodeDew : (v == 0.0 ? fspec::kCodeBubb : fspec::kCodeFrac);
    g.ispec = v == 1.0 ? fspec::kDew : (v == 0.0 ? fspec::kBubb : fspec::kVfra);
    g.deriv = 1;
    g.targ = t;  // a known start: no Wilson estimate
    g.parg = p;
    rh[10] = 1.0;
    g.rh = rh.data();
    g.z = z.data();
    g.x = xx.data();
    g.y = yy.data();
    g.k = kk.data();
    for (std::size_t w = 0; w < 7; ++w) g.work[w] = work[w].data();
    g.tc = tcs.data();
    REAL tt = t, pp = p, fl = 1.0 - v, fw = 0.0, fv = v;
    g.t = &tt;
    g.p = &pp;
    g.gtol = 1e-5;
    g.ftotlq = 1.0 - v;
    g.fliqhc = &fl;
    g.fwater = &fw;
    g.fvapor = &fv;
    REAL limits[3] = {0.0, 30.0, 0.2 * p};
    FixedFraction r;
    r.g = &g;
    r.limits = limits;
    r.tc = tcs.data();
    r.pc = pcs.data();
    r.omega = oms.data();
    r.aux1 = a1.data();
    r.aux2 = a2.data();
    g_syn.itpfix = itpfix;
    g_syn.c = comps_;
    g_gdp.w(fdbg::kPass) = pass;  // 1: straight to the rigorous search
    FLASHR(r);
    g_gdp.w(fdbg::kPass) = 0;
    EXPECT_EQ(r.searched, pass == 1 || r.searched);
    return {r.iffail, tt, pp, g.gflsh, r.searched, z, fv, fl, fw, g.ftotlq, kk};
  }

  // Root of the Wilson Rachford-Rice sum at fraction v by bisection on T.
  REAL wilson_t(const RVec& z, REAL v, REAL p) const {
    REAL lo = 50, hi = 1500;
    for (int it = 0; it < 200; ++it) {
      const REAL mid = 0.5 * (lo + hi);
      REAL f = 0;
      for (std::size_t i = 0; i < z.size(); ++i) {
        const REAL k = wilson(comps_[i], mid, p);
        f += z[i] * (k - 1) / (1 + v * (k - 1));
      }
      (f > 0 ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
  }
  IsoRoutes saved_;
};

const std::vector<Component> kGas3 = {eostest::kMethane, eostest::kPropane, eostest::kButane};
const RVec kZ3 = {0.5, 0.3, 0.2};

TEST_F(RigorousSearch, TrivialFlashesAreBadPointsAndNeverInterpolated) {
  open_comps(kGas3);
  for (REAL v : {1.0, 0.0, 0.5}) {
    SCOPED_TRACE(v);
    const REAL root = wilson_t(kZ3, v, 2000.0);
    // Clean search.
    g_syn = Synth{};
    const Run clean = flashr(kZ3, 1, v, root + 20.0, 2000.0);
    EXPECT_EQ(clean.iffail, 0);
    EXPECT_LE(std::fabs(clean.gflsh), 1e-5);
    EXPECT_NEAR(clean.t, root, 0.05);
    // Trivial answers over the band from 0.5 K to 40 K above the root, the
    // start inside it: the search walks out of the band and finds the root.
    g_syn = Synth{};
    g_syn.bad_lo = root + 0.5;
    g_syn.bad_hi = root + 40.0;
    const Run r = flashr(kZ3, 1, v, root + 20.0, 2000.0);
    EXPECT_EQ(r.iffail, 0);
    EXPECT_NEAR(r.t, root, 0.05);
    EXPECT_TRUE(g_syn.bad.front());
    EXPECT_FALSE(g_syn.bad.back());
    EXPECT_LE(std::fabs(r.gflsh), 1e-5);
  }
}

// A bubble point whose isothermal flash holds the total liquid fraction
// (hundreds digit 3): bad points before the first bad step move the
// temperature in the direction of the first bracket step; without that
// rule the temperature would stand still until the sixth point.
TEST_F(RigorousSearch, BadStepsMoveWhenTheFlashHoldsTheLiquidFraction) {
  open_comps(kGas3);
  const REAL root = wilson_t(kZ3, 0.0, 2000.0);
  auto distinct_first = [&](bool rule) {
    g_flashr_first_direction = rule;
    g_syn = Synth{};
    g_syn.bad_lo = root - 40.0;
    g_syn.bad_hi = root - 0.5;
    const Run r = flashr(kZ3, 1, 0.0, root - 20.0, 2000.0, 3);
    g_flashr_first_direction = true;
    std::vector<REAL> first(g_syn.seen.begin(), g_syn.seen.begin() + std::min<std::size_t>(5, g_syn.seen.size()));
    std::sort(first.begin(), first.end());
    return std::make_pair(r, std::unique(first.begin(), first.end()) - first.begin());
  };
  const auto [fixed, moved] = distinct_first(true);
  EXPECT_EQ(fixed.iffail, 0);
  EXPECT_NEAR(fixed.t, root, 0.05);
  EXPECT_GE(moved, 4);
  const auto [old, still] = distinct_first(false);
  EXPECT_EQ(still, 1);
}

TEST_F(RigorousSearch, ResultCodes) {
  open_comps(kGas3);
  const REAL root = wilson_t(kZ3, 0.5, 2000.0);
  // K-values that do not depend on T: no sign change, the limits end it.
  g_syn = Synth{};
  g_syn.constant_k = true;
  EXPECT_EQ(flashr(kZ3, 1, 0.5, root, 2000.0).iffail, frr::kFailed);
  // A residual that jumps through 0 at one temperature: bracketed until
  // the jump is plain (the residual changes across the bracket faster than
  // 1000 per unit of relative width, far from met on one side: within
  // 1e-3 of T for a jump of order one). No temperature has the fraction,
  // so the search fails there (a bracketed code would stand as a solution
  // for the outer flash) without narrowing the bracket further.
  g_syn = Synth{};
  g_syn.jump = root;
  const Run j = flashr(kZ3, 1, 0.5, root + 10.0, 2000.0);
  EXPECT_EQ(j.iffail, frr::kFailed);
  EXPECT_NEAR(j.t, root, 1e-3 * root);
}

// Water-rich feed with the water start option (hundreds digit 2): the
// pressure search starts from WATERP / w, capped at 22083.82 kPa.
TEST_F(RigorousSearch, WaterStartEstimateIsCapped) {
  const Component water{"water", 647.1, 22064.0, 0.344};
  open_comps({eostest::kMethane, water}, 2, th::kRouteEos + th::kDecantDigit);
  const RVec z = {0.9, 0.1};
  g_syn = Synth{};
  flashr(z, 2, 1.0, 500.0, 1000.0, 2);
  ASSERT_FALSE(g_syn.seen.empty());
  EXPECT_DOUBLE_EQ(g_syn.seen.front(), 22083.82);
  // A lower temperature: 0.1 of the feed saturates near WATERP(350 K)/0.1.
  g_syn = Synth{};
  flashr(z, 2, 1.0, 350.0, 1000.0, 2);
  ASSERT_FALSE(g_syn.seen.empty());
  EXPECT_NEAR(g_syn.seen.front(), 41.68 / 0.1, 0.02 * 416.8);  // steam tables: 41.68 kPa at 350 K
}

const Component kWaterComp{"water", 647.1, 22064.0, 0.344};
const std::vector<Component> kGasWater = {eostest::kMethane, eostest::kPropane, kWaterComp};
const RVec kZw = {0.6, 0.35, 0.05};

// Code 2: the fixed split has no free water (the liquid dissolves all of it,
// XWD 0.5) while the flashes report some: at the second good point, where
// the residual changes sign, the search ends without a solution inside its
// water handling. Without the flashed free water the same search is solved.
TEST_F(RigorousSearch, FreeWaterOnlyInTheFlashGivesCodeTwo) {
  open_comps(kGasWater, 3, th::kRouteEos + th::kDecantDigit);
  const REAL root = wilson_t(kZw, 0.5, 2000.0);
  struct Row {
    REAL free_water;
    INTEGER iffail;
  };
  for (const Row& c : {Row{0.0, frr::kSolved}, Row{0.01, frr::kWaterFailed}}) {
    SCOPED_TRACE(c.free_water);
    g_syn = Synth{};
    g_syn.water = 3;
    g_syn.xwd = 0.5;
    g_syn.free_water = c.free_water;
    const Run r = flashr(kZw, 1, 0.5, root + 20.0, 2000.0);
    EXPECT_EQ(r.iffail, c.iffail);
    if (c.iffail == frr::kSolved) {
      EXPECT_NEAR(r.t, root, 0.05);
    }
    // Ended at the first pair of good points of opposite sign.
    if (c.iffail == frr::kWaterFailed) {
      EXPECT_LT(g_syn.seen.size(), 10u);
    }
  }
  g_ths.xwd = g_ths.ywd = 0.0;
}

// Water saturation: a dew search whose liquid would be water-saturated over
// a band of temperatures (XWD equal to the split's x(water) there). The
// search, coming down from above the band, stops at the first saturated
// point whose total liquid fraction has not changed since the flash before
// (both all vapour), not at the dew point of the hydrocarbons. That stop is
// no dew point: the T,P flashes beside it are all vapour on both sides (the
// band is no phase of theirs), and every flash of the search was all
// vapour, so there is nothing to search again between: the search fails.
// Without the band the same search finds the dew point.
TEST_F(RigorousSearch, WaterSaturatedStopIsNoDewPointAndFails) {
  open_comps(kGasWater, 3, th::kRouteEos + th::kDecantDigit);
  const REAL root = wilson_t(kZw, 1.0, 2000.0);
  g_syn = Synth{};
  g_syn.water = 3;
  g_syn.xwd = 0.9;  // outside the band: far from saturated, no free water
  g_syn.sat_lo = root + 2.0;
  g_syn.sat_hi = root + 30.0;
  const Run r = flashr(kZw, 1, 1.0, root + 40.0, 2000.0);
  ASSERT_FALSE(g_syn.saturated.empty());
  EXPECT_TRUE(g_syn.saturated.back());
  // The stop is rejected: no liquid appears beside it.
  EXPECT_EQ(r.iffail, frr::kFailed);
  // Without the band the same search finds the dew point.
  g_syn = Synth{};
  g_syn.water = 3;
  g_syn.xwd = 0.9;
  const Run d = flashr(kZw, 1, 1.0, root + 40.0, 2000.0);
  EXPECT_EQ(d.iffail, frr::kSolved);
  EXPECT_NEAR(d.t, root, 0.05);
  g_ths.xwd = g_ths.ywd = 0.0;
}

// Water-solution mode: the dew point of the hydrocarbons lies below the
// temperature ts at which the liquid would be just water-saturated; the
// search, solved there, restarts on the water residual -(x(water) - XWD)
// and ends at ts, where the water is just dissolved. (The restart steps from
// the dew point by the last, small step of the search, at most 51 times: ts
// lies close above it, as the water-solution point of a real dew point does.)
TEST_F(RigorousSearch, WaterSolutionModeEndsWhereTheWaterJustDissolves) {
  open_comps(kGasWater, 3, th::kRouteEos + th::kDecantDigit);
  const REAL root = wilson_t(kZw, 1.0, 2000.0);
  g_syn = Synth{};
  g_syn.water = 3;
  g_syn.ts = root + 1.3;
  g_syn.slope = 0.05;
  const Run r = flashr(kZw, 1, 1.0, root + 40.0, 2000.0);
  // The search met the dew point of the hydrocarbons on the way.
  EXPECT_TRUE(std::any_of(g_syn.seen.begin(), g_syn.seen.end(),
                          [&](REAL t) { return std::fabs(t - root) < 0.05; }));
  // It ended at ts (|x(water) - XWD| / XWD below 2e-5, within 2e-5 / slope
  // of ts), where the synthetic K-values put no liquid on either side: no
  // dew point of the T,P flashes beside it. The answer is checked like any
  // other and searched again between the search's flashes, where the feed
  // turns to one phase: the dew point of the hydrocarbons.
  EXPECT_TRUE(std::any_of(g_syn.seen.begin(), g_syn.seen.end(),
                          [&](REAL t) { return std::fabs(t - g_syn.ts) < 2e-5 / g_syn.slope; }));
  EXPECT_EQ(r.iffail, frr::kSolved);
  EXPECT_NEAR(r.t, root, 0.05);
  // With ts below the dew point the liquid at the dew point holds its water:
  // the dew point is the answer.
  g_syn = Synth{};
  g_syn.water = 3;
  g_syn.ts = root - 10.0;
  g_syn.slope = 0.05;
  const Run d = flashr(kZw, 1, 1.0, root + 40.0, 2000.0);
  EXPECT_EQ(d.iffail, frr::kSolved);
  EXPECT_NEAR(d.t, root, 0.05);
  g_ths.xwd = g_ths.ywd = 0.0;
}

// Exit re-split: with water in the feed (a trace) and the total liquid
// fraction fixed, a search whose flash before the last differs from the
// fixed split by at most 0.1 % in vapour fraction leaves the
// split FLASHW gives at the fractions of the flash before the last (as a
// plain flash, the search's own mode) with the residual of the search;
// without water the split at the fixed fraction stands.
TEST_F(RigorousSearch, ExitSplitAtTheKeptFractions) {
  open_comps(kGasWater, 3, th::kRouteEos + th::kDecantDigit);
  g_ths.xwd = g_ths.ywd = 0.0;
  const RVec dry = {0.6, 0.4, 0.0}, trace = {0.6, 0.4 - 1e-4, 1e-4};
  for (const RVec& z : {trace, dry}) {
    const bool wet = z[2] > 0;
    SCOPED_TRACE(wet);
    const REAL root = wilson_t(z, 0.5, 2000.0);
    g_syn = Synth{};
    const Run r = flashr(z, 1, 0.5, root + 20.0, 2000.0);
    ASSERT_EQ(r.iffail, frr::kSolved);
    ASSERT_GE(g_syn.out.size(), 2u);
    EXPECT_LE(std::fabs(r.gflsh), 1e-5);
    if (!wet) {
      EXPECT_EQ(r.fv, 0.5);
      EXPECT_EQ(r.tl, 0.5);
      continue;
    }
    const std::array<REAL, 4>& kept = g_syn.out[g_syn.out.size() - 2];
    ASSERT_LE(std::fabs(kept[0] - 0.5), 0.001 * 0.5);
    REAL tl = kept[3], hc = kept[1], fw = kept[2], fv = kept[0], gf = 0;
    RVec zz = z, x(3), y(3);
    FLASHW(3, 3, 0, z[2], tl, hc, fw, fv, gf, zz.data(), x.data(), y.data(), r.k.data());
    EXPECT_EQ(r.fv, fv);
    EXPECT_EQ(r.fl, hc);
    EXPECT_EQ(r.fw, fw);
    EXPECT_EQ(r.tl, tl);
    EXPECT_NE(r.fv, 0.5);  // not the split at the fixed fraction
  }
}

// The decision ladder: a pure feed beyond its critical temperature (FLASL2
// code 12) still runs the rigorous search and returns 12; the fast-path
// selector runs FLASL1 only and returns its code; a dew pressure of a feed
// of more than 0.9999 water is sought for pure water and the feed comes
// back unchanged.
TEST_F(RigorousSearch, DecisionLadder) {
  open_comps(kGas3);
  g_sysunit.flash_msg = 0;
  const Run pure = flashr({1.0, 0.0, 0.0}, 2, 1.0, 300.0, 1000.0, 0, 0);
  EXPECT_EQ(g_syn.msg, 1);  // the callees' messages suppressed
  EXPECT_EQ(g_sysunit.flash_msg, 0);  // and the flag restored
  EXPECT_EQ(pure.iffail, ffr::kPureAboveT);
  EXPECT_TRUE(pure.searched);
  EXPECT_FALSE(g_syn.seen.empty());

  g_syn = Synth{};
  g_gdp.w(frdbg::kFastPath) = 1;
  const Run fast = flashr(kZ3, 2, 0.5, 700.0, 1000.0, 0, 0);  // above every Tc: FLASL1 fails
  g_gdp.w(frdbg::kFastPath) = 0;
  EXPECT_EQ(fast.iffail, ffr::kFailed);
  EXPECT_FALSE(fast.searched);
  EXPECT_TRUE(g_syn.seen.empty());

  const Component water{"water", 647.1, 22064.0, 0.344};
  open_comps({eostest::kMethane, water}, 2, th::kRouteEos + th::kDecantDigit);
  g_syn = Synth{};
  const RVec z = {0.00005, 0.99995};
  const Run w = flashr(z, 2, 1.0, 400.0, 100.0, 0, 0);
  EXPECT_TRUE(w.searched);
  EXPECT_EQ(g_syn.zlast, 1.0);  // flashed as pure water
  EXPECT_EQ(w.z, z);
}

}  // namespace
}  // namespace tvx::frtest
