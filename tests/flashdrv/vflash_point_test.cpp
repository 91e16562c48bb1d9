// Bubble and dew points at a given temperature (the pressure searched, the
// given one only its start) on the gas plant's raw feed: a status 0 answer
// is a saturation point by the physics of its neighbourhood (T,P flashes 1 %
// either side of it), and where no such point exists at the temperature the
// answer is the failed-flash status, whatever the start.
#include <gtest/gtest.h>

#include <string>

#include "flashdrv/vflash.hpp"
#include "tests/flash/svctest.hpp"
#include "tests/thermo/builtdb.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::svctest {
namespace {

class VflashPoint : public BuiltDatabase<&sample_gas_plant> {};

RVec raw_feed() {
  for (const BuildStream& s : sample_gas_plant(std::string(TVX_DATA_DIR) + "/tarvx.sp").streams)
    if (s.id == "FEED") return s.z;
  return {};
}

VfOut tp_flash(const RVec& z, REAL t, REAL p) {
  VfIn in;
  in.z = z;
  in.t = t;
  in.p = p;
  return vflash(in);
}

enum class Expect { kPoint, kNone, kEither };

// Each case from four starts (1, 3, 6 and 12 MPa). 183.25 K is the feed's
// bubble temperature at 3 MPa (type 7 at 3 MPa finds it), so type 6 there
// must give back about 3 MPa. At 280 K the T,P flashes stay two-phase with
// most of the feed vapour (about 0.78 to 0.97) up to where the mixture turns
// one dense phase: the liquid never shrinks to a vanishing amount while the
// vapour grows, so there is no bubble point, and the search used to answer
// status 0 at 8.98 MPa, inside the two-phase region, where its flash fell
// to a single phase with K-values near 1. The water dew point at 280 K
// (type 4) shares the same fixed-fraction search. At 250 K the answer
// depends on the start: either a checked point or the failed status.
TEST_F(VflashPoint, AnswerIsASaturationPointOrTheFailedStatus) {
  const RVec z = raw_feed();
  ASSERT_FALSE(z.empty());
  struct Case {
    int type;
    REAL t;
    Expect expect;
    REAL p_near;  // expected pressure of a point, Pa (0: not checked)
  };
  const Case cases[] = {
      {6, 183.25, Expect::kPoint, 3.0e6},
      {6, 280.0, Expect::kNone, 0},
      {6, 250.0, Expect::kEither, 0},
      {4, 280.0, Expect::kPoint, 0},
  };
  for (const Case& c : cases) {
    int points = 0;
    for (REAL start : {1.0e6, 3.0e6, 6.0e6, 12.0e6}) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << " T " << c.t << " start " << start);
      VfIn in;
      in.z = z;
      in.type = c.type;
      in.t = c.t;
      in.p = start;
      const VfOut o = vflash(in);
      if (c.expect == Expect::kNone) {
        EXPECT_EQ(o.status, vfl::kFlash - 1);
        expect_outputs_zero(o);
        continue;
      }
      if (c.expect == Expect::kPoint) {
        ASSERT_EQ(o.status, 0);
      } else if (o.status != 0) {
        EXPECT_EQ(o.status, vfl::kFlash - 1);
        continue;
      }
      EXPECT_EQ(o.t, c.t);
      if (c.p_near > 0) {
        EXPECT_NEAR(o.p, c.p_near, 0.005 * c.p_near);
      }
      const bool bubble = c.type == 6;
      // The returned state: no vapour at a bubble point, all vapour at a dew
      // point; the phases make up the feed.
      EXPECT_NEAR(o.fv, bubble ? 0.0 : 1.0, 1e-6);
      EXPECT_NEAR(o.fv + o.fl + o.fw, 1.0, 1e-6);
      // 1 % into the one-phase side: no second phase (a bubble point's
      // liquid, with the water beyond its solubility standing free; a dew
      // point's vapour). Into the two-phase side the new phase grows from
      // nothing: a trace 0.1 % away, more (still a small part of the feed)
      // 1 % away. Close to the critical point (250 K) 1 % below the bubble
      // point holds about a tenth of the feed as vapour.
      const REAL side = bubble ? -1.0 : 1.0;
      const VfOut one = tp_flash(z, c.t, (1.0 - 0.01 * side) * o.p);
      const VfOut near = tp_flash(z, c.t, (1.0 + 0.001 * side) * o.p);
      const VfOut far = tp_flash(z, c.t, (1.0 + 0.01 * side) * o.p);
      ASSERT_EQ(one.status, 0);
      ASSERT_EQ(near.status, 0);
      ASSERT_EQ(far.status, 0);
      // The amount of the phase that appears: vapour below a bubble point,
      // liquid (water or hydrocarbon) above a dew point.
      auto grown = [bubble](const VfOut& f) { return bubble ? f.fv : 1.0 - f.fv; };
      EXPECT_EQ(grown(one), 0.0);
      EXPECT_GT(grown(near), 0.0);
      EXPECT_LT(grown(near), 0.02);
      EXPECT_GT(grown(far), grown(near));
      EXPECT_LT(grown(far), 0.15);
      ++points;
    }
    // Some start finds the point where one exists.
    if (c.expect != Expect::kNone) {
      EXPECT_GT(points, 0) << "type " << c.type << " T " << c.t;
    }
  }
}

}  // namespace
}  // namespace tvx::svctest
