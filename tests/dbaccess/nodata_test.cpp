// A unit written without a data record: every reader answers status 1 with
// nothing written, and the rest of the open database keeps answering.
#include <gtest/gtest.h>

#include <string>

#include "patest.hpp"

namespace tvx::dbtest {
namespace {

class UnitWithoutData : public PaFiles {};

TEST_F(UnitWithoutData, ReadersAnswerStatusOneAndTheDatabaseStaysUsable) {
  const std::string stem = build("gas", sample_gas_plant(support_stem()));
  const Counts c = open_and_count(stem);
  ASSERT_GT(c.nu, 0);
  const struct {
    const char *cls, *attr, *obj;
  } queries[] = {{"Flash", "TempCalc", "V-100"}, {"Flash", "PresCalc", "V-100"},
                 {"Hx", "DutyCalc", "E-100"}};
  for (int round = 0; round < 2; ++round) {
    for (const auto& q : queries) {
      const RealAnswer r = real(q.cls, q.attr, 2, q.obj, 4);
      EXPECT_EQ(r.ierr, 1) << q.cls << " " << q.attr;
      EXPECT_EQ(r.v[0], -7.0f) << q.cls;
    }
    const IntAnswer u = ints("UNIT", "NumberFeeds", "V-100");
    EXPECT_EQ(u.ierr, 1);
    EXPECT_EQ(u.v[0], -7);
    // The components still answer.
    const TextAnswer names = texts("COMPS", "IDS", 16);
    EXPECT_EQ(names.ierr, 0);
    EXPECT_EQ(names.n, c.nc);
  }
  ::PACLOS();
}

}  // namespace
}  // namespace tvx::dbtest
