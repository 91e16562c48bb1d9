// Flash and valve readers, and the unit-operation reader frame they run on.
#include "dbaccess/paflas.hpp"

#include <gtest/gtest.h>

#include "include/tarvex.h"
#include "uotest.hpp"

namespace tvx::uotest {
namespace {

// Stream numbers of the database below, in the order of its streams.
constexpr INTEGER kFlFeed = 1, kKOut = 3, kInternal = 4, kFlMissing = 99;

// Vapour and liquid of the K-value stream: K = 3.0, 1.0 (liquid entry 0.0),
// 0.125.
const std::vector<REAL> kY = {0.6, 0.3, 0.1}, kX = {0.2, 0.0, 0.8};
const std::vector<REAL> kK = {3.0, 1.0, 0.125};

UnitRecord flash_record(INTEGER kstream, REAL temp = real_tag(109, 4)) {
  UnitParts p;
  tag_reals(p, 109, 14);
  p.set_real_at(109, 4, temp);
  return unit_with_parts(unit_record({1, 0, kFlFeed, 1, 0, kstream}), p);
}

UnitRecord valve_record() {
  UnitParts p;
  tag_reals(p, 89, 6);
  return unit_with_parts(unit_record({1, 0, kFlFeed, 1, 0, kKOut}), p);
}

DatabaseSpec flash_spec() {
  DatabaseSpec s = small_spec();
  s.streams.push_back({"KOUT", "FLASH PRODUCT", 2, 1, 310.0, 4000.0, 50.0, kUndefReal, 0.5, 0.5,
                       0.0, {0.4, 0.15, 0.45}, kY, kX});
  s.streams.push_back({"$INT", "INTERNAL", 3, 1, 310.0, 4000.0, 50.0, kUndefReal, 0.5, 0.5, 0.0,
                       {0.4, 0.15, 0.45}, kY, kX});
  add_unit(s, "F-1", 10001, flash_record(kKOut));
  add_unit(s, "F-2", 10001, flash_record(kInternal, kUndefReal));
  add_unit(s, "F-3", 10001, flash_record(kFlMissing));
  add_unit(s, "V-1", 10004, valve_record());
  add_unit(s, "M-1", 10002, unit_record());
  return s;
}

class FlashValve : public UnitDb {
 protected:
  void SetUp() override {
    UnitDb::SetUp();
    open_counted(flash_spec());
  }
};

TEST_F(FlashValve, EveryKeywordAnswersFromItsLocationInEveryUnitSet) {
  sweep("Flash", "F-1",
        {{"TempCalc", 1, {real_tag(109, 4)}},
         {"PresCalc", 4, {real_tag(109, 8)}},
         {"DutyCalc", 26, {real_tag(109, 12)}},
         {"KValues", 0, kK}});
  sweep("Valve", "V-1",
        {{"TempCalc", 1, {real_tag(89, 2)}},
         {"PresCalc", 4, {real_tag(89, 4)}},
         {"KValues", 0, kK}});
}

struct FrameCase {
  const char* cls;
  const char* attr;
  const char* id;
  INTEGER ierr, nval;
  const char* message;  // expected line, "" for none
};

TEST_F(FlashValve, FrameErrorsGiveStatusOneAndReleaseTheUnit) {
  const FrameCase cases[] = {
      {"Flash", "TempCalc", "NOPE", 1, 0, "INVALID UNIT ID: NOPE"},
      {"Flash", "TempCalc", "V-1", 1, 0, "UNIT ID: V-1 IS NOT OF CLASS: FLASH"},
      {"Valve", "TempCalc", "F-1", 1, 0, "UNIT ID: F-1 IS NOT OF CLASS: VALVE"},
      {"Valve", "TempCalc", "M-1", 1, 0, "UNIT ID: M-1 IS NOT OF CLASS: VALVE"},
      {"Flash", "Temp", "F-1", 1, 0, "ATTRIBUTE Temp NOT SUPPORTED FOR FLASH CLASS"},
      {"Flash", "tempcalc", "F-1", 1, 0, "ATTRIBUTE tempcalc NOT SUPPORTED FOR FLASH CLASS"},
      {"Valve", "DutyCalc", "V-1", 1, 0, "ATTRIBUTE DutyCalc NOT SUPPORTED FOR VALVE CLASS"},
      {"Flash", "TempCalc   ", "F-1", 0, 1, ""},
      {"Flash", "TempCalc", "F-1   ", 0, 1, ""},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + c.attr + " " + c.id);
    lines().clear();
    const INTEGER unit = unit_of(c.id);
    const INTEGER before = pin_level(unit);
    const Answer a = query(c.cls, c.attr, c.id, 2);
    EXPECT_EQ(a.ierr, c.ierr);
    EXPECT_EQ(a.nval, c.nval);
    if (*c.message != '\0') {
      ASSERT_EQ(lines().size(), 1u);
      EXPECT_EQ(lines()[0], c.message);
      EXPECT_EQ(a.r[0], kGuardReal);
    } else {
      EXPECT_TRUE(lines().empty());
    }
    // Found and of the class: bound and released; otherwise never bound.
    const bool bound = c.ierr == 0 || std::string(c.message).rfind("ATTRIBUTE", 0) == 0;
    EXPECT_EQ(pin_level(unit), bound ? 0 : before);
  }
}

TEST_F(FlashValve, FailuresBeforeTheBindingLeaveKindAndClassAlone) {
  for (const char* id : {"NOPE", "V-1"}) {
    const Answer a = query("Flash", "TempCalc", id, 2, pa::kInteger);
    EXPECT_EQ(a.itype, pa::kInteger) << id;
    EXPECT_EQ(a.idim, -9) << id;
    EXPECT_EQ(a.lcval, -9) << id;
  }
}

TEST_F(FlashValve, UndefinedTemperatureIsZeroNotConverted) {
  for (INTEGER set : kSets) {
    const Answer a = query("Flash", "TempCalc", "F-2", set);
    EXPECT_EQ(a.ierr, 0);
    EXPECT_EQ(a.nval, 1);
    EXPECT_EQ(a.idim, 1);
    EXPECT_EQ(a.r[0], 0.0) << set;
  }
}

TEST_F(FlashValve, KValuesOfAStreamThatIsNotNormalFail) {
  for (const char* id : {"F-2", "F-3"}) {
    const Answer a = query("Flash", "KValues", id, 1);
    EXPECT_EQ(a.ierr, 1) << id;
    EXPECT_EQ(a.nval, 0) << id;
    EXPECT_EQ(a.r[0], kGuardReal) << id;
    EXPECT_EQ(pin_level(unit_of(id)), 0) << id;
  }
  // The unit's own values still answer.
  EXPECT_EQ(query("Flash", "PresCalc", "F-3").ierr, 0);
}

TEST_F(FlashValve, IntegerAndTextQueriesOfARealAttributeWriteNothing) {
  const std::string cls = "Flash", attr = "KValues", id = "F-1";
  int ints[4] = {-5, -5, -5, -5}, n = -1, ierr = -1;
  ::PADATI(cls.data(), static_cast<int>(cls.size()), attr.data(), static_cast<int>(attr.size()),
           id.data(), static_cast<int>(id.size()), ints, &n, &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(n, -1);
  for (int v : ints) EXPECT_EQ(v, -5);

  char text[8];
  std::fill(std::begin(text), std::end(text), '#');
  int lc = -1;
  n = -1;
  ierr = -1;
  ::PADATC(cls.data(), static_cast<int>(cls.size()), attr.data(), static_cast<int>(attr.size()),
           id.data(), static_cast<int>(id.size()), text, 4, &lc, &n, &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(std::string(text, 8), "########");
  EXPECT_EQ(pin_level(unit_of(id)), 0);
}

TEST_F(FlashValve, ValuesBeyondTheCallersAreaAreDropped) {
  const Answer a = query("Flash", "KValues", "F-1", 1, pa::kReal, 2);
  EXPECT_EQ(a.nval, 3);
  ASSERT_EQ(a.r.size(), 2u);
  EXPECT_DOUBLE_EQ(a.r[0], 3.0);
  EXPECT_DOUBLE_EQ(a.r[1], 1.0);
}

}  // namespace
}  // namespace tvx::uotest
