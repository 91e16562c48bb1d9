// The enthalpy search at given temperature (VFLASH type 2, the pressure the
// unknown) where the enthalpy of the T,P flash is not monotonic in the
// pressure, on feeds of the sample's seven components (methane, ethane,
// propane, n-butane, nitrogen, carbon dioxide, water):
// - free water near 200 psia (1378.95 kPa), where the simple route's
//   liquid-water enthalpy takes its pressure correction: the feed's
//   enthalpy steps up with the pressure there while it falls on either
//   side, so an enthalpy near the state's is held at two pressures and one
//   inside the step has a false sign change at the step itself;
// - a water-free ethane-rich feed at 186 K whose enthalpy falls with the
//   pressure down to its bubble point (7.57 MPa) and rises in the liquid
//   beyond: two pressures for an enthalpy above that minimum, none below.
// A status-0 answer is a pressure whose own T,P flash gives the enthalpy
// asked; a question without one fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "flashdrv/vflash.hpp"
#include "tests/flash/svctest.hpp"
#include "tests/flashdrv/satcheck.hpp"

namespace tvx::svctest {
namespace {

class VflashHSearch : public SvcDb {};

// 200 psia in Pa, and the relative distance either side of it at which
// the step is taken: beyond the rounding of the psi conversion and of the
// single-precision pressure the flash records carry, and small enough that
// the enthalpy's slope moves it by a few J/kmol only.
constexpr REAL kPcorrStart = 200.0 * 6894.757293168;
constexpr REAL kStepSide = 1e-5;

struct HState {
  RVec z;
  REAL t, p;
};

// Two feeds with free water whose state lies within a kilopascal of the
// step, and the ethane-rich feed 1.4 % below its bubble point.
const HState kStep1{{0.17417797651685069, 0.0021294987394160875, 0.016563410976789459,
                     0.47200635340914332, 0.23448469079924789, 0.068557274538666529,
                     0.032080795019886046},
                    240.13445705486541, 1378044.7533817682};
const HState kStep2{{0.22411234940259589, 0.07870045066901267, 0.047229098288731897,
                     0.15759010444134741, 0.059141603756701897, 0.28031621247491273,
                     0.15291018096669751},
                    211.6769089318841, 1377993.2673693665};
const HState kBubble{{6.35540150473461e-08, 0.52077119712834785, 0.085570950883402497,
                      0.11841843680404575, 0.27394291640928264, 0.0012964352209062619, 0.0},
                     186.25023759684223, 7461926.4036621703};

// Apparent heat capacity at the state, from T,P flashes beside it.
REAL apparent_cp(const HState& s) {
  const VfOut tm = tp_flash(s.z, s.t - 0.05, s.p), tp = tp_flash(s.z, s.t + 0.05, s.p);
  EXPECT_TRUE(tm.status == 0 && tp.status == 0);
  return (tp.h() - tm.h()) / 0.1;
}

VfOut search(const HState& s, REAL h, REAL start) {
  VfIn in;
  in.z = s.z;
  in.type = 2;
  in.t = s.t;
  in.p = s.p * start;
  in.h = h;
  return vflash(in);
}

// The search meets the enthalpy within 5e-4 K's worth of the frozen heat
// capacity; the apparent one is larger in two phases, and the test's
// enthalpy sums phase enthalpies handed out in single precision: 1e-3 K
// of it bounds a sound answer and is below half the step of the free-water
// feeds, where an answer at the step's false sign change would lie.
constexpr REAL kMeetK = 1e-3;

TEST_F(VflashHSearch, AnswersAreRootsOfTheFlashEnthalpy) {
  struct Case {
    const HState* s;
    int what;  // 0: the state's enthalpy; 1: the middle of the step at 200 psia
  };
  const Case cases[] = {{&kStep1, 0}, {&kStep2, 0}, {&kBubble, 0}, {&kStep1, 1}, {&kStep2, 1}};
  for (const Case& c : cases) {
    const HState& s = *c.s;
    const REAL cp = apparent_cp(s);
    ASSERT_GT(cp, 0);
    REAL h = 0;
    if (c.what == 0) {
      const VfOut o = tp_flash(s.z, s.t, s.p);
      ASSERT_EQ(o.status, 0);
      h = o.h();
    } else {
      const VfOut lo = tp_flash(s.z, s.t, kPcorrStart * (1 - kStepSide));
      const VfOut hi = tp_flash(s.z, s.t, kPcorrStart * (1 + kStepSide));
      ASSERT_TRUE(lo.status == 0 && hi.status == 0);
      // An answer at the step itself would miss the middle by half the
      // step: more than the answers are held to.
      ASSERT_GT(hi.h() - lo.h(), 2 * kMeetK * cp);
      h = (lo.h() + hi.h()) / 2;
    }
    for (REAL start : {1.25, 1 / 1.25, 1.01, 1 / 1.01}) {
      SCOPED_TRACE(testing::Message() << "T " << s.t << " P " << s.p << " case " << c.what
                                      << " start " << start);
      const VfOut a = search(s, h, start);
      ASSERT_EQ(a.status, 0);
      const VfOut b = tp_flash(s.z, s.t, a.p);
      ASSERT_EQ(b.status, 0);
      EXPECT_LE(std::fabs(b.h() - h), kMeetK * cp) << a.p;
      EXPECT_LE(std::fabs(a.h() - h), kMeetK * cp) << a.p;
    }
  }
}

// Below the enthalpy's minimum at the bubble point no pressure holds the
// enthalpy: the search fails rather than answer the minimum. The minimum
// is found on a grid of T,P flashes in ln P (0.1 % apart, the enthalpy
// moves about 0.005 K's worth a step there); the question lies 0.05 K's
// worth below it.
TEST_F(VflashHSearch, EnthalpyBelowTheBubblePointMinimumFails) {
  const HState& s = kBubble;
  const REAL cp = apparent_cp(s);
  ASSERT_GT(cp, 0);
  REAL hmin = 1e300;
  for (REAL p = 0.97 * s.p; p < 1.06 * s.p; p *= 1.001) {
    const VfOut o = tp_flash(s.z, s.t, p);
    ASSERT_EQ(o.status, 0);
    hmin = std::min(hmin, o.h());
  }
  for (REAL start : {1.25, 1 / 1.25, 1.01, 1 / 1.01}) {
    SCOPED_TRACE(testing::Message() << "start " << start);
    const VfOut a = search(s, hmin - 0.05 * cp, start);
    EXPECT_EQ(a.status, vfl::kFlash - 1) << a.p;
  }
}

}  // namespace
}  // namespace tvx::svctest
