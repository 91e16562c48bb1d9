// T,P flashes (VFLASH type 1) over mixtures of the sample's seven
// components (methane, ethane, propane, n-butane, nitrogen, carbon dioxide,
// water) from 150 K to 460 K and 0.5 to 22 MPa, near-critical and
// water-bearing states among them: every status-0 answer closes its
// balance, and the failed-flash status stays rare (bounded, not printed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "flashdrv/vflash.hpp"
#include "tests/flash/svctest.hpp"

namespace tvx::svctest {
namespace {

#ifdef TVX_SANITIZERS
constexpr int kTpFeeds = 12;  // the sanitizer build thins the scan
#else
constexpr int kTpFeeds = 60;
#endif
constexpr int kTpTemps = 8, kTpPress = 8;

class VflashTpScan : public SvcDb {};

TEST_F(VflashTpScan, FailuresStayRare) {
  std::mt19937 gen(87);
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  int calls = 0, failed = 0;
  for (int f = 0; f < kTpFeeds; ++f) {
    // Uneven mixtures: each component's share cubed, so one or two lead;
    // water from none through traces to a fifth of the feed.
    RVec z(fltest::kNc);
    REAL sum = 0;
    for (REAL& v : z) {
      const REAL r = u(gen);
      v = r * r * r;
      sum += v;
    }
    const REAL water = f % 3 == 0 ? 0.0 : (f % 3 == 1 ? 1e-4 : 0.2 * u(gen));
    for (std::size_t i = 0; i < z.size(); ++i)
      z[i] = static_cast<int>(i) + 1 == fltest::kWater ? water : (1.0 - water) * z[i] / sum;
    for (int i = 0; i < kTpTemps; ++i)
      for (int j = 0; j < kTpPress; ++j) {
        VfIn in;
        in.z = z;
        in.t = 150.0 + 310.0 * (i + u(gen)) / kTpTemps;
        in.p = 5.0e5 * std::pow(44.0, (j + u(gen)) / kTpPress);
        const VfOut o = vflash(in);
        ++calls;
        if (o.status != 0) {
          EXPECT_EQ(o.status, vfl::kFlash - 1) << in.t << " " << in.p;
          ++failed;
          continue;
        }
        EXPECT_NEAR(o.fv + o.fl + o.fw, 1.0, 1e-6) << in.t << " " << in.p;
      }
  }
  EXPECT_EQ(calls, kTpFeeds * kTpTemps * kTpPress);
  EXPECT_LE(failed, calls / 200) << failed << " of " << calls;
  std::printf("type-1 scan: %d calls, %d failed\n", calls, failed);
}

// The states where the flashes used to fail: nitrogen-rich mixtures near
// nitrogen's critical point (126.2 K, 3.40 MPa) and the 20 %-water feed of
// seven components where its one hydrocarbon phase turns from vapour to
// liquid (350 K near 12.68 MPa, 450 K near 21.6 MPa), beside free water.
TEST_F(VflashTpScan, NearCriticalAndLabelFlipStates) {
  struct Region {
    RVec z;
    REAL t0, t1, p0, p1;
  };
  const Region regions[] = {
      {{0.02, 0.0, 0.0, 0.0, 0.97, 0.01, 0.0}, 124.0, 129.0, 3.3e6, 3.7e6},
      {{0.05, 0.0, 0.0, 0.0, 0.94, 0.01, 0.0}, 124.0, 129.0, 3.3e6, 3.7e6},
      {{0.01, 0.0, 0.0, 0.0, 0.98, 0.0, 0.01}, 124.0, 129.0, 3.3e6, 3.7e6},
      {{0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2}, 348.0, 352.0, 12.4e6, 13.0e6},
      {{0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2}, 448.0, 452.0, 21.3e6, 21.9e6},
      {{0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2}, 357.0, 450.0, 7.0e6, 22.0e6},
  };
  constexpr int kSide = 12;
  int calls = 0, failed = 0;
  for (const Region& r : regions)
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j) {
        VfIn in;
        in.z = r.z;
        in.t = r.t0 + (r.t1 - r.t0) * i / (kSide - 1);
        in.p = r.p0 + (r.p1 - r.p0) * j / (kSide - 1);
        const VfOut o = vflash(in);
        ++calls;
        if (o.status != 0) {
          EXPECT_EQ(o.status, vfl::kFlash - 1) << in.t << " " << in.p;
          ++failed;
          continue;
        }
        EXPECT_NEAR(o.fv + o.fl + o.fw, 1.0, 1e-6) << in.t << " " << in.p;
      }
  EXPECT_EQ(calls, 6 * kSide * kSide);
  EXPECT_LE(failed, calls / 100) << failed << " of " << calls;
  std::printf("near-critical scan: %d calls, %d failed\n", calls, failed);
}

}  // namespace
}  // namespace tvx::svctest
