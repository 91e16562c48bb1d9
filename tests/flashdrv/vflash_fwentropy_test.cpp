// The free-water phase's entropy through the SI flash service: the
// entropy flashes (types 9 and 8) with free water meet the entropy asked
// as their answers report it, and the free-water phase of a cold wet gas
// has an enthalpy and an entropy that rise with temperature, are
// continuous through the ice point and obey T dS = dH along the isobar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "flashdrv/vflash.hpp"
#include "tests/flash/svctest.hpp"

namespace tvx::svctest {
namespace {

#ifdef TVX_SANITIZERS
constexpr int kFwFeeds = 12;  // the sanitizer build thins the scan
#else
constexpr int kFwFeeds = 300;
#endif

class VflashFwEntropy : public SvcDb {};

// Random feeds of the sample's seven components with water from traces to
// 95 % (each other share cubed: uneven mixtures), 150-600 K, 0.1-20 MPa.
// Each type-1 answer with free water gives its entropy; type 9 from a
// start 15 K above and type 8 from a start 10 % above must come back to
// the same state: the temperature within 0.01 K, the pressure within
// 0.1 %, and the entropy the answer reports (FV SV + FL SL + FW SW) within
// 5 J/(kmol K) of the one asked. Failures are counted and bounded.
TEST_F(VflashFwEntropy, EntropyFlashesMeetTheEntropyAsked) {
  std::mt19937 gen(93);
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  int wet = 0, failed9 = 0, failed8 = 0;
  for (int f = 0; f < kFwFeeds; ++f) {
    RVec z = uneven_shares(gen);
    put_water(z, 0.001 + 0.949 * u(gen) * u(gen));
    VfIn in;
    in.z = z;
    in.t = 150.0 + 450.0 * u(gen);
    in.p = 0.1e6 + 19.9e6 * u(gen);
    const VfOut a = vflash(in);
    if (a.status != 0 || !(a.fw > 0)) continue;
    ++wet;
    VfIn at_p = in;
    at_p.type = 9;
    at_p.s = a.s();
    at_p.t = in.t + 15.0;
    const VfOut b = vflash(at_p);
    if (b.status == 0) {
      EXPECT_NEAR(b.t, a.t, 0.01) << f;
      EXPECT_NEAR(b.s(), a.s(), 5.0) << f;
    } else {
      EXPECT_EQ(b.status, vfl::kFlash - 1) << f;
      ++failed9;
    }
    VfIn at_t = in;
    at_t.type = 8;
    at_t.s = a.s();
    at_t.p = in.p * 1.1;
    const VfOut c = vflash(at_t);
    if (c.status == 0) {
      EXPECT_NEAR(c.p, a.p, 1e-3 * a.p) << f;
      EXPECT_NEAR(c.s(), a.s(), 5.0) << f;
    } else {
      EXPECT_EQ(c.status, vfl::kFlash - 1) << f;
      ++failed8;
    }
  }
  std::printf("free-water entropy scan: %d feeds with free water, %d type-9 and %d type-8 failures\n",
              wet, failed9, failed8);
  EXPECT_GE(wet, kFwFeeds / 3);
  EXPECT_LE(failed9, wet / 50);
  EXPECT_LE(failed8, wet / 50);
}

// Free-water states asked again by type 9 from a start below: nitrogen
// 0.0699, carbon dioxide 0.3379, water 0.5922 at 19.94 MPa, 424.897 K;
// nitrogen 0.44, water 0.56 at 1.963 MPa, 150.25 K (below the ice point).
TEST_F(VflashFwEntropy, RoundTripOfFreeWaterStates) {
  struct Case {
    RVec z;
    REAL t, p;
  };
  const Case cases[] = {{{0, 0, 0, 0, 0.0699121, 0.337908, 0.59218}, 424.8972631, 19937479.13},
                        {{0, 0, 0, 0, 0.440227, 0, 0.559773}, 150.25, 1.963e6}};
  for (const Case& c : cases) {
    VfIn in;
    in.z = c.z;
    in.p = c.p;
    in.t = c.t;
    const VfOut a = vflash(in);
    ASSERT_EQ(a.status, 0) << c.t;
    ASSERT_GT(a.fw, 0.0) << c.t;
    in.type = 9;
    in.s = a.s();
    in.t = c.t - 15.0;
    const VfOut b = vflash(in);
    ASSERT_EQ(b.status, 0) << c.t;
    EXPECT_NEAR(b.t, a.t, 0.01) << c.t;
    EXPECT_NEAR(b.sw, a.sw, 1e-3 * std::fabs(a.sw)) << c.t;
    EXPECT_NEAR(b.s(), a.s(), 5.0) << c.t;
  }
}

// A cold wet gas, nitrogen 0.44 and water 0.56 at 1.963 MPa, flashed
// (type 1) every 2 K from 60 K to 400 K: free water at every state; its
// enthalpy HW and entropy SW rise with T; no step through the ice point
// (273.15 K: the free water is the liquid continued below it, no ice);
// SW(T) - SW(60 K) is the integral of dHW / T within 1 % (trapezoid
// rule over 2 K, exact within 1e-4 here). At 298.15 K the free water is
// liquid water at 25 C: s = 0.3672 kJ/(kg K), h = 104.89 kJ/kg at
// saturation (Cengel and Boles, Thermodynamics, Table A-4; the steam
// tables' reference, the triple-point liquid, is the free water's); at
// 1.963 MPa h rises by about v dp = 1.96 kJ/kg, s changes by under
// 0.001 kJ/(kg K).
TEST_F(VflashFwEntropy, ColdFreeWaterHasOneEnthalpyAndEntropy) {
  constexpr REAL kMw = 18.015;
  VfIn in;
  in.z = {0, 0, 0, 0, 0.440227, 0, 0.559773};
  in.p = 1.963e6;
  int flashed = 0;
  REAL integral = 0, h0 = 0, s0 = 0, hp = 0, sp = 0, tp = 0;
  for (int k = 0; k <= 170; ++k) {
    in.t = 60.0 + 2.0 * k;
    const VfOut o = vflash(in);
    ASSERT_EQ(o.status, 0) << in.t;
    ASSERT_GT(o.fw, 0.0) << in.t;
    ++flashed;
    if (k == 0) {
      h0 = o.hw;
      s0 = o.sw;
    } else {
      ASSERT_GT(o.hw, hp) << in.t;
      ASSERT_GT(o.sw, sp) << in.t;
      integral += (o.hw - hp) / (0.5 * (in.t + tp));
      EXPECT_NEAR(o.sw - s0, integral, 0.01 * std::fabs(integral)) << in.t;
    }
    hp = o.hw;
    sp = o.sw;
    tp = in.t;
  }
  EXPECT_EQ(flashed, 171);
  EXPECT_GT(hp, h0);
  // Through the ice point.
  in.t = 273.15 - 1e-4;
  const VfOut below = vflash(in);
  in.t = 273.15 + 1e-4;
  const VfOut above = vflash(in);
  ASSERT_EQ(below.status, 0);
  ASSERT_EQ(above.status, 0);
  const REAL cp = 76.18e3;  // J/(kmol K), the liquid's at the ice point
  EXPECT_NEAR(above.hw - below.hw, cp * 2e-4, 50.0);
  EXPECT_NEAR(above.sw - below.sw, cp * 2e-4 / 273.15, 0.5);
  // The published liquid at 25 C.
  in.t = 298.15;
  const VfOut room = vflash(in);
  ASSERT_EQ(room.status, 0);
  EXPECT_NEAR(room.sw / kMw, 367.2, 0.01 * 367.2);
  EXPECT_NEAR(room.hw / kMw, (104.89 + 1.96) * 1e3, 0.01 * 106.85e3);
}

}  // namespace
}  // namespace tvx::svctest
