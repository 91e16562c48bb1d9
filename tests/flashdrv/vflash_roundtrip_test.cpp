// Round trips of the flash services over random feeds of the sample's seven
// components (methane, ethane, propane, n-butane, nitrogen, carbon dioxide,
// water), water-free and water-bearing (water 0.001-0.6, free water in
// many), 150-600 K, 0.1-20 MPa. A T,P flash (VFLASH type 1) gives the
// feed's enthalpy and entropy; the enthalpy and entropy flashes at its
// pressure (types 3, 9), started 15 K away, give back its temperature,
// fractions and compositions; those at its temperature (types 2, 8) give
// back its pressure where the question is well posed (where the enthalpy or
// entropy moves enough with the pressure to fix it) and elsewhere an answer
// whose T,P flash meets the value asked; the bubble and dew searches from
// its state (types 4-7) answer points the T,P flashes beside them confirm.
// Every other answer is the failed-flash status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "flashdrv/vflash.hpp"
#include "tests/flash/svctest.hpp"
#include "tests/flashdrv/satcheck.hpp"

namespace tvx::svctest {
namespace {

#ifdef TVX_SANITIZERS
constexpr int kRtFeeds = 240;  // the sanitizer build thins the scan
constexpr int kRtSatEvery = 2;
#else
constexpr int kRtFeeds = 3000;
constexpr int kRtSatEvery = 1;
#endif

class VflashRoundTrip : public SvcDb {};

// Tallies of one flash type over the scan.
struct RtCount {
  int asked = 0, done = 0, failed = 0, missed = 0;
  int posed = 0;  // types 2 and 8: answers where the question fixes the pressure
};

// Largest difference of the fractions and of the compositions of the phases
// both flashes hold.
REAL rt_state_gap(const VfOut& a, const VfOut& b) {
  REAL gap = std::max({std::fabs(a.fv - b.fv), std::fabs(a.fl - b.fl), std::fabs(a.fw - b.fw)});
  const std::pair<REAL, REAL> f[3] = {{a.fv, b.fv}, {a.fl, b.fl}, {a.fw, b.fw}};
  const RVec* xa[3] = {&a.xv, &a.xl, &a.xw};
  const RVec* xb[3] = {&b.xv, &b.xl, &b.xw};
  for (int k = 0; k < 3; ++k)
    if (f[k].first > 0 && f[k].second > 0)
      for (std::size_t i = 0; i < xa[k]->size(); ++i)
        gap = std::max(gap, std::fabs((*xa[k])[i] - (*xb[k])[i]));
  return gap;
}

// One line of a missed answer (the first few of each kind are shown).
void rt_show(const char* what, int type, REAL a, REAL b, const RVec& z, REAL t, REAL p) {
  std::printf("type %d %s %.3g %.3g: z %g %g %g %g %g %g %g T %.6f P %.6f\n", type, what, a, b,
              z[0], z[1], z[2], z[3], z[4], z[5], z[6], t, p);
}

RVec rt_feed(std::mt19937& gen, bool water) {
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  // Uneven mixtures: each share cubed, so one or two components lead.
  RVec z(fltest::kNc, 0.0);
  REAL sum = 0;
  for (int i = 0; i + 1 < fltest::kNc; ++i) {
    const REAL r = u(gen);
    z[static_cast<std::size_t>(i)] = r * r * r;
    sum += z[static_cast<std::size_t>(i)];
  }
  const REAL w = water ? 0.001 * std::pow(600.0, u(gen)) : 0.0;
  for (int i = 0; i + 1 < fltest::kNc; ++i) z[static_cast<std::size_t>(i)] *= (1.0 - w) / sum;
  z[fltest::kWater - 1] = w;
  return z;
}

TEST_F(VflashRoundTrip, EnthalpyEntropyAndSaturationSearchesGiveTheStateBack) {
  std::mt19937 gen(93);
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  // [water-free, water-bearing][type 1..9]
  RtCount n[2][10];
  int free_water = 0;
  REAL worst_t[2][10] = {};
  for (int f = 0; f < kRtFeeds; ++f) {
    const int wet = f % 2;
    const RVec z = rt_feed(gen, wet == 1);
    const REAL t0 = 150.0 + 450.0 * u(gen), p0 = 1e5 * std::pow(200.0, u(gen));
    const REAL side = f % 4 < 2 ? 1.0 : -1.0;
    SCOPED_TRACE(testing::Message() << "feed " << f << " T " << t0 << " P " << p0);
    RtCount* c = n[wet];
    ++c[1].asked;
    const VfOut o = tp_flash(z, t0, p0);
    if (o.status != 0) {
      EXPECT_EQ(o.status, vfl::kFlash - 1);
      ++c[1].failed;
      continue;
    }
    ++c[1].done;
    if (o.fw > 0) ++free_water;
    const REAL h0 = o.h(), s0 = o.s();
    // Apparent heat capacity and the slopes over ln P of H and S, from T,P
    // flashes beside the state: what a residual is worth in kelvin.
    const VfOut tm = tp_flash(z, t0 - 0.05, p0), tp = tp_flash(z, t0 + 0.05, p0);
    const VfOut pm = tp_flash(z, t0, p0 / 1.001), pp = tp_flash(z, t0, p0 * 1.001);
    const bool sides = tm.status == 0 && tp.status == 0 && pm.status == 0 && pp.status == 0;
    const REAL cp = (tp.h() - tm.h()) / 0.1;
    const REAL dh = (pp.h() - pm.h()) / (2 * std::log(1.001));
    const REAL ds = (pp.s() - pm.s()) / (2 * std::log(1.001));

    // One search of the given type from (t, p), counted; a failure must be
    // the failed-flash status. True for status 0, its answer in a.
    VfOut a;
    auto search = [&](int type, REAL t, REAL p) {
      VfIn in;
      in.z = z;
      in.type = type;
      in.t = t;
      in.p = p;
      in.h = h0;
      in.s = s0;
      ++c[type].asked;
      a = vflash(in);
      if (a.status != 0) {
        EXPECT_EQ(a.status, vfl::kFlash - 1) << type;
        ++c[type].failed;
        return false;
      }
      ++c[type].done;
      return true;
    };

    // Types 3 and 9 at P, started 15 K away.
    for (int type : {3, 9}) {
      if (!search(type, t0 + 15.0 * side, p0)) continue;
      const REAL gap = rt_state_gap(a, o);
      worst_t[wet][type] = std::max(worst_t[wet][type], std::fabs(a.t - t0));
      if (std::fabs(a.t - t0) > 1e-3 || gap > 1e-4) {
        if (++c[type].missed <= 3) rt_show("missed (dT, gap)", type, a.t - t0, gap, z, t0, p0);
      }
    }

    // Types 2 and 8 at T, started a quarter away in pressure.
    for (int type : {2, 8}) {
      if (!search(type, t0, side > 0 ? p0 * 1.25 : p0 / 1.25)) continue;
      // What one relative unit of pressure is worth in kelvin here. Near
      // the state, where that is enough to fix it, the answer is the
      // state's pressure; farther, another pressure holding the value (a
      // liquid's enthalpy and entropy turn with the pressure), whose T,P
      // flash meets it within what 2e-3 K is worth.
      const REAL worth = sides && cp > 0 ? std::fabs(type == 2 ? dh : ds * t0) / cp : 0.0;
      const REAL dlnp = std::fabs(std::log(a.p / p0));
      if (worth >= 2.0 && dlnp < 0.05) {
        ++c[type].posed;
        if (dlnp > 2e-3 / worth + 1e-6 || rt_state_gap(a, o) > 1e-4) {
          if (++c[type].missed <= 3) rt_show("missed (dlnP, K/lnP)", type, dlnp, worth, z, t0, p0);
        }
      } else {
        const VfOut b = tp_flash(z, t0, a.p);
        const REAL miss = type == 2 ? std::fabs(b.h() - h0) : std::fabs(b.s() - s0) * t0;
        if (b.status != 0 || !(cp > 0) || miss > 2e-3 * cp) {
          if (++c[type].missed <= 3)
            rt_show("other root (dlnP, K)", type, dlnp, miss / cp, z, t0, p0);
        }
      }
    }

    // Bubble and dew points at T (types 4, 6) and at P (5, 7) from the state.
    // Every kRtSatEvery-th pair of feeds (one water-free, one water-bearing).
    if ((f / 2) % kRtSatEvery != 0) continue;
    for (int type : {4, 5, 6, 7}) {
      if (!search(type, t0, p0)) continue;
      const std::string why = saturation_fault(z, type, a);
      if (!why.empty() && ++c[type].missed <= 3) {
        std::printf("%s\n", why.c_str());
        rt_show("not a point (T, P)", type, a.t, a.p, z, t0, p0);
      }
    }
  }
  for (int wet = 0; wet < 2; ++wet)
    for (int type = 1; type <= 9; ++type) {
      const RtCount& c = n[wet][type];
      std::printf("%s type %d: %d asked, %d status 0, %d failed, %d missed, %d posed, "
                  "worst dT %.3g\n",
                  wet ? "water" : "dry", type, c.asked, c.done, c.failed, c.missed, c.posed,
                  worst_t[wet][type]);
      SCOPED_TRACE(testing::Message() << (wet ? "water" : "dry") << " type " << type);
      EXPECT_EQ(c.done + c.failed, c.asked);
      // The T,P flash and the enthalpy and entropy searches fail rarely.
      if (type <= 3 || type >= 8) {
        EXPECT_LE(c.failed, c.asked / 200);
      }
    }
  const RtCount* dry = n[0];
  const RtCount* wet = n[1];
  EXPECT_EQ(dry[1].done + wet[1].done, kRtFeeds - dry[1].failed - wet[1].failed);
  // The enthalpy and entropy searches meet their question, with free water
  // too (the search evaluates the free-water entropy the answer reports):
  // T within 1e-3 K, fractions and compositions within 1e-4.
  for (int type : {2, 3, 8, 9}) {
    EXPECT_EQ(dry[type].missed, 0) << type;
    EXPECT_EQ(wet[type].missed, 0) << type;
  }
  // Every status-0 bubble and dew answer is a point the T,P flashes beside
  // it confirm (among the searches' former false points: cold nitrogen-rich
  // bubble points where the T,P flash jumps from one liquid to a split of a
  // tenth to three quarters vapour, and points where the phases beside turn
  // their labels near the critical point).
  for (int type = 4; type <= 7; ++type) {
    EXPECT_EQ(dry[type].missed, 0) << type;
    EXPECT_EQ(wet[type].missed, 0) << type;
  }
#ifndef TVX_SANITIZERS
  // Most feeds with water carry free water at their state; the pressure of
  // types 2 and 8 is fixed by the question at most states; bubble and dew
  // points are found wherever the state lies near an envelope (a point at
  // T exists for about a third of the states, at P for most).
  EXPECT_GE(free_water, kRtFeeds * 2 / 10);
  for (const RtCount* c : {dry, wet}) {
    EXPECT_GE(c[2].posed, c[2].done * 6 / 10);
    EXPECT_GE(c[8].posed, c[8].done * 9 / 10);
    EXPECT_GE(c[4].done, c[4].asked * 3 / 10);
    EXPECT_GE(c[6].done, c[6].asked * 25 / 100);
    EXPECT_GE(c[5].done, c[5].asked * 8 / 10);
    // Bubble temperatures of cold feeds whose liquid parts into two liquids
    // before it boils have no point: 84 former answers (44 dry, 40 with
    // water) lay where the test's own flash finds two liquids or no stable
    // two-phase split of the feed.
    EXPECT_GE(c[7].done, c[7].asked * 65 / 100);
  }
#endif
  std::printf("free water in %d T,P answers\n", free_water);
}


// The vapour-fraction search (type 12) answers status 0 only with the
// fraction within the tolerance asked; a tolerance finer than the
// single-precision enthalpy of the search resolves answers the closed
// bracket's status. Two-phase feed at 2 MPa, bounds from its bubble and
// dew points.
TEST_F(VflashRoundTrip, FractionSearchMeetsTheToleranceAsked) {
  int met[4] = {}, closed[4] = {};
  const REAL tols[4] = {1e-3, 1e-6, 1e-7, 1e-10};
  for (int k = 0; k < 4; ++k)
    for (REAL vfrac : {0.1, 0.37, 0.5, 0.9}) {
      VfIn in;
      in.z = fltest::kTwoPhase;
      in.type = 12;
      in.t = 250.0;
      in.p = 2e6;
      in.vfrac = vfrac;
      in.tol = tols[k];
      const VfOut o = vflash(in);
      if (o.status == 0) {
        EXPECT_LE(std::fabs(o.fv - vfrac), tols[k]) << vfrac << " " << tols[k];
        ++met[k];
      } else {
        EXPECT_EQ(o.status, vfl::kNoFraction) << vfrac << " " << tols[k];
        ++closed[k];
      }
    }
  std::printf("type 12 met / closed: 1e-3 %d/%d, 1e-6 %d/%d, 1e-7 %d/%d, 1e-10 %d/%d\n", met[0],
              closed[0], met[1], closed[1], met[2], closed[2], met[3], closed[3]);
  EXPECT_EQ(met[0], 4);
  EXPECT_EQ(met[1], 4);  // the Python module's default tolerance
  EXPECT_EQ(closed[3], 4);  // beyond single precision
}

}  // namespace
}  // namespace tvx::svctest
