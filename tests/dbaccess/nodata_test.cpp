// A unit written without a data record: every reader answers status 1 with
// nothing written, and the rest of the open database keeps answering, the
// sample's stored unit results included.
#include <gtest/gtest.h>

#include <string>

#include "patest.hpp"

namespace tvx::dbtest {
namespace {

class UnitWithoutData : public PaFiles {};

TEST_F(UnitWithoutData, ReadersAnswerStatusOneAndTheDatabaseStaysUsable) {
  DatabaseSpec s = sample_gas_plant(support_stem());
  // An exchanger whose stored results are already expanded (units digit 1 of
  // slot-record word 10), written without a data record.
  s.units.push_back(simple_unit("E-200", "NO DATA", 20001, {{2, 1}, {10, 1}}));
  const Counts c = open_and_count(build("nodata", s));
  ASSERT_EQ(c.nu, 4);  // the sample's separator, heater and stabiliser, and E-200
  const SampleExchanger h = sample_heater(s);
  for (int round = 0; round < 2; ++round) {
    for (const char* attr : {"DutyCalc", "AreaCalc", "ColdFeedTempCalc"}) {
      const RealAnswer r = real("Hx", attr, 2, "E-200", 4);
      EXPECT_EQ(r.ierr, 1) << attr;
      EXPECT_EQ(r.n, -9) << attr;  // a failed query writes only its status
      EXPECT_EQ(r.v[0], -7.0f) << attr;
    }
    const IntAnswer feeds = ints("Hx", "NumberColdFeeds", "E-200");
    EXPECT_EQ(feeds.ierr, 1);
    EXPECT_EQ(feeds.v[0], -7);
    for (const char* attr : {"NumberFeeds", "NumberProducts", "NumberSides"}) {
      const IntAnswer u = ints("UNIT", attr, "E-200");
      EXPECT_EQ(u.ierr, 1) << attr;
      EXPECT_EQ(u.v[0], -7) << attr;
    }
    const TextAnswer fd = texts("UNIT", "FeedData", 12, 2, "E-200");
    EXPECT_EQ(fd.ierr, 1);
    EXPECT_EQ(fd.v[0], std::string(12, '#'));
    // The units with data, before and after the unit without.
    const RealAnswer t = real("Flash", "TempCalc", 1, "V-100", 4);
    EXPECT_EQ(t.ierr, 0);
    EXPECT_FLOAT_EQ(t.v[0], 303.15f);
    const RealAnswer q = real("Hx", "DutyCalc", 1, "E-100", 4);
    EXPECT_EQ(q.ierr, 0);
    EXPECT_FLOAT_EQ(q.v[0], static_cast<float>(h.duty));
    // The unit's class is known without its data.
    const TextAnswer cls = texts("UNIT", "CLASS", 20, 1, "E-200");
    EXPECT_EQ(cls.ierr, 0);
    EXPECT_EQ(cls.v[0], padded("Hx", 20));
    const TextAnswer names = texts("COMPS", "IDS", 16);
    EXPECT_EQ(names.ierr, 0);
    EXPECT_EQ(names.n, c.nc);
  }
  ::PACLOS();
}

}  // namespace
}  // namespace tvx::dbtest
