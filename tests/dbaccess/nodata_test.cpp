// A unit written without a data record (the sample's exchanger E-100):
// every reader answers status 1 with nothing written, and the rest of the
// open database keeps answering, the separator's stored results included.
#include <gtest/gtest.h>

#include <string>

#include "patest.hpp"

namespace tvx::dbtest {
namespace {

class UnitWithoutData : public PaFiles {};

TEST_F(UnitWithoutData, ReadersAnswerStatusOneAndTheDatabaseStaysUsable) {
  const std::string stem = build("gas", sample_gas_plant(support_stem()));
  const Counts c = open_and_count(stem);
  ASSERT_EQ(c.nu, 2);
  for (int round = 0; round < 2; ++round) {
    for (const char* attr : {"DutyCalc", "AreaCalc", "HotFeedTempCalc"}) {
      const RealAnswer r = real("Hx", attr, 2, "E-100", 4);
      EXPECT_EQ(r.ierr, 1) << attr;
      EXPECT_EQ(r.n, 0) << attr;  // the count of a query that found nothing
      EXPECT_EQ(r.v[0], -7.0f) << attr;
    }
    const IntAnswer feeds = ints("Hx", "NumberHotFeeds", "E-100");
    EXPECT_EQ(feeds.ierr, 1);
    EXPECT_EQ(feeds.v[0], -7);
    const IntAnswer u = ints("UNIT", "NumberFeeds", "E-100");
    EXPECT_EQ(u.ierr, 1);
    EXPECT_EQ(u.v[0], -7);
    // The separator's stored results: 303.15 K, 5950 kPa, an adiabatic drum.
    const RealAnswer t = real("Flash", "TempCalc", 1, "V-100", 4);
    EXPECT_EQ(t.ierr, 0);
    EXPECT_FLOAT_EQ(t.v[0], 303.15f);
    const RealAnswer tf = real("Flash", "TempCalc", 2, "V-100", 4);
    EXPECT_NEAR(tf.v[0], 303.15 * 1.8 - 459.67, 1e-3);  // F
    const RealAnswer p = real("Flash", "PresCalc", 1, "V-100", 4);
    EXPECT_FLOAT_EQ(p.v[0], 5950.0f);
    const RealAnswer q = real("Flash", "DutyCalc", 1, "V-100", 4);
    EXPECT_EQ(q.ierr, 0);
    EXPECT_EQ(q.v[0], 0.0f);
    const TextAnswer names = texts("COMPS", "IDS", 16);
    EXPECT_EQ(names.ierr, 0);
    EXPECT_EQ(names.n, c.nc);
  }
  ::PACLOS();
}

}  // namespace
}  // namespace tvx::dbtest
