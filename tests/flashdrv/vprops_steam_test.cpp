// VPROPS of steam-rich phases on the sample's method sets: a vapour whose
// water lies beyond the end of the steam branch has no phase to describe
// (a root of the steam-table function inside its two-phase region is
// neither steam nor liquid), and pure water across its critical point
// answers the phase that exists at every state, with sound values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "flashdrv/vprops.hpp"
#include "runtime/dmconv.hpp"
#include "tests/flash/svctest.hpp"
#include "tests/thermo/builtdb.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::svctest {
namespace {

class SteamVprops : public BuiltDatabase<&sample_gas_plant> {};

// Water with methane making up the rest (water alone at w = 1).
RVec steam_mix(REAL w) {
  RVec z(fltest::kNc, 0.0);
  z[0] = 1 - w;
  z[fltest::kWater - 1] = w;
  return z;
}

// Z = P V / (n R T) of an answer's wet volume at t (K), p (Pa), and a heat
// capacity of a fluid (at least 2.5 R).
void expect_sound_steam_answer(const VpOut& o, REAL t, REAL p) {
  const REAL n = DMCONV(1.0, 31, dmtab::kSetInput, dmtab::kSetInternal);  // kmol/h of the feed
  const REAL v = o.v[vpr::kWetVol - 1] / n;                                // m3/kmol
  EXPECT_NEAR(o.v[vpr::kZ - 1], p / 1000 * v / (kGasConstant * t), 1e-6 * o.v[vpr::kZ - 1]);
  EXPECT_GE(o.v[vpr::kCp - 1], 2.5 * kGasConstant * 1000.0);
  for (REAL x : o.v) EXPECT_TRUE(std::isfinite(x));
}

// A vapour of 0.99 or 0.999 water and methane at 373.15 K (the FEED's
// method set) is metastable steam at 0.5 MPa and beyond the end of the
// steam branch (about 1.3 MPa of water there) from 2 to 50 MPa: no phase,
// every value zero. Over other water fractions (0.9 to water alone),
// temperatures (300 to 640 K) and pressures (0.5 to 50 MPa) each vapour
// answers from the lowest pressure up to one and at none above, its Z
// falling with the pressure as on a vapour's isotherm.
TEST_F(SteamVprops, SteamRichVapourEndsWithItsBranch) {
  for (REAL w : {0.99, 0.999}) {
    SCOPED_TRACE(w);
    ASSERT_EQ(vprops(steam_mix(w), 1, 373.15, 0.5e6, "FEED").status, 0);
    for (REAL p = 2.0e6; p <= 50.0e6; p += 2.0e6) {
      const VpOut o = vprops(steam_mix(w), 1, 373.15, p, "FEED");
      EXPECT_EQ(o.status, vpr::kNoPhase) << p;
      for (REAL v : o.v) EXPECT_EQ(v, 0.0);
    }
  }
  int answers = 0;
  for (REAL w : {0.9, 0.95, 0.99, 0.999, 1.0}) {
    for (REAL t : {300.0, 373.15, 450.0, 550.0, 600.0, 640.0}) {
      bool ended = false;
      REAL z_prev = 2.0;
      for (REAL p : {0.5e6, 1e6, 2e6, 5e6, 10e6, 15e6, 20e6, 30e6, 40e6, 50e6}) {
        SCOPED_TRACE(testing::Message() << "x_w " << w << " T " << t << " P " << p);
        const VpOut o = vprops(steam_mix(w), 1, t, p, "FEED");
        if (o.status != 0) {
          EXPECT_EQ(o.status, vpr::kNoPhase);
          ended = true;
          continue;
        }
        ++answers;
        EXPECT_FALSE(ended);
        expect_sound_steam_answer(o, t, p);
        EXPECT_LT(o.v[vpr::kZ - 1], z_prev);
        z_prev = o.v[vpr::kZ - 1];
      }
    }
  }
  std::printf("steam-rich vapours: %d of 300 answer\n", answers);
  // 17 to 23 answers a composition: from the lowest pressure up to near
  // the water's vapour pressure (above it in the mixtures).
  EXPECT_GE(answers, 100);
  EXPECT_LE(answers, 112);
}

// Pure water every 0.02 K from 646.80 to 647.60 K at 22 and 23 MPa answers
// at least one phase at every state: at 23 MPa (above the critical
// pressure) liquid below the critical temperature, 647.096 K, and steam
// above it; at 22 MPa liquid below the saturation temperature of the
// water function (about 646.95 K; IAPWS-95's is 646.86 K) and steam above
// it, both within 0.02 K of it; above the critical temperature, where the
// flash still hands water out as a liquid, that liquid as the one fluid
// (the vapour's values). Every answer is sound: Z of its own wet
// volume, Cp at least 2.5 R, and the enthalpy's slope over -+0.01 K between
// the Cp of its two ends (the mean-value theorem; within 0.5 %, the
// single-precision temperature's rounding) where both are that phase too.
// (Cv in (0, Cp] of these states: WaterBranch in the thermo tests.)
TEST_F(SteamVprops, WaterAcrossItsCriticalPointAnswersAPhase) {
  const RVec water = steam_mix(1.0);
  int states = 0, answers = 0, slopes = 0, one_fluid = 0;
  for (REAL p : {22.0e6, 23.0e6}) {
    for (int i = 0; i <= 40; ++i) {
      const REAL t = 646.8 + 0.02 * i;
      ++states;
      int here = 0;
      for (int phase : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "phase " << phase << " T " << t << " P " << p);
        const VpOut o = vprops(water, phase, t, p, "FEED");
        if (o.status != 0) {
          EXPECT_EQ(o.status, vpr::kNoPhase);
          continue;
        }
        ++here;
        expect_sound_steam_answer(o, t, p);
        constexpr REAL dt = 0.01;
        const VpOut up = vprops(water, phase, t + dt, p, "FEED");
        const VpOut dn = vprops(water, phase, t - dt, p, "FEED");
        if (up.status != 0 || dn.status != 0) continue;
        ++slopes;
        const REAL slope = (up.v[vpr::kEnth - 1] - dn.v[vpr::kEnth - 1]) / (2 * dt);
        const REAL cp_up = up.v[vpr::kCp - 1], cp_dn = dn.v[vpr::kCp - 1];
        EXPECT_GE(slope, std::min(cp_up, cp_dn) * (1 - 5e-3));
        EXPECT_LE(slope, std::max(cp_up, cp_dn) * (1 + 5e-3));
      }
      EXPECT_GE(here, 1) << "T " << t << " P " << p;
      if (here == 2 && t > 647.096 + 0.02) {
        // Above the critical temperature a liquid the flash hands out is
        // the one fluid: the vapour's values.
        const VpOut l = vprops(water, 2, t, p, "FEED"), v = vprops(water, 1, t, p, "FEED");
        for (int q : {vpr::kEnth, vpr::kCp, vpr::kZ})
          EXPECT_NEAR(l.v[q - 1], v.v[q - 1], 1e-6 * std::fabs(v.v[q - 1])) << t;
        ++one_fluid;
      }
      answers += here;
      const bool below = t < (p < 22.5e6 ? 646.95 : 647.096) - 0.02;
      const bool above = t > (p < 22.5e6 ? 646.95 : 647.096) + 0.02;
      if (below) {
        EXPECT_EQ(vprops(water, 2, t, p, "FEED").status, 0) << t;
      }
      if (above) {
        EXPECT_EQ(vprops(water, 1, t, p, "FEED").status, 0) << t;
      }
    }
  }
  std::printf("water across its critical point: %d states, %d phases, %d slopes, %d liquids above "
              "the critical temperature the one fluid\n",
              states, answers, slopes, one_fluid);
  EXPECT_EQ(states, 82);
  EXPECT_GE(answers, 82);
  // Both phases within 0.02 K of the function's saturation temperature, and
  // the liquids the flash hands out above the critical temperature (to
  // its own, about 647.26 K).
  EXPECT_LE(answers, 86 + one_fluid);
  EXPECT_LE(one_fluid, 20);
  EXPECT_GE(slopes, 70);
}

}  // namespace
}  // namespace tvx::svctest
