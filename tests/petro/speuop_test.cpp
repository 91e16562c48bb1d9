// Unit attributes of column sub-units read in their parent column: the
// element becomes the parent's tray, or the sub-unit's place in the parent's
// list for the attributes kept per sub-unit (hand-built parent with two
// sub-units, stored records).
#include "petro/speuop.hpp"

#include <gtest/gtest.h>

#include <array>

#include "petro/iiuget.hpp"
#include "petro/speutf.hpp"
#include "petro/speval.hpp"
#include "petro/sptwat.hpp"
#include "petro/vatop.hpp"
#include "tests/dbaccess/untest.hpp"
#include "tools/lib/tvxattr.hpp"

namespace tvx {
namespace {

constexpr INTEGER kPerSubUnit = 17;  // read at the sub-unit's place: a copy of the real vector
constexpr INTEGER kVector = 19;      // a copy of the real vector attribute (real sector 3)
constexpr INTEGER kPair = 20;        // a copy of the real pair attribute 1 (real sector 2)
// Attribute numbers of the builder's table (tvxattr.hpp); on a column, 1,
// 2, 3 and 26-30 are column items, so the copies stand at other numbers.
constexpr INTEGER kTableVector = 3, kTablePair = 1;

// The builder's table with attributes 17 and 19 copies of its real vector
// attribute and 20 a copy of its real pair (other entries from 12 on
// undefined).
std::vector<INTEGER> column_table() {
  std::vector<INTEGER> t = unit_attr_table();
  t.resize(4 * kPair, kUndefInt);
  auto copy = [&t](INTEGER to, INTEGER from) {
    for (int w = 0; w < 4; ++w)
      t[static_cast<std::size_t>(4 * (to - 1) + w)] = t[static_cast<std::size_t>(4 * (from - 1) + w)];
  };
  copy(kPerSubUnit, kTableVector);
  copy(kVector, kTableVector);
  copy(kPair, kTablePair);
  return t;
}

class ColumnAttrs : public fitest::UnitRecords {
 protected:
  INTEGER s1_ = 0, s2_ = 0, parent_ = 0, stray_ = 0;
  // A record with the table; real sectors 2 and 3 offset by `shift`.
  static UnitRecord record(REAL shift) {
    UnitRecord r = unit_attr_record();
    r.vat = column_table();
    for (int w = 1; w <= 6; ++w) {
      r.real_item(2, w) += shift;
      r.real_item(3, w) += shift;
    }
    return r;
  }
  static INTEGER sub_unit(const char* id, INTEGER parent) {
    UnitDef u;
    u.id = id;
    u.type = uop::kSideStripper;
    u.data = record(900.0);  // never read: the values are the parent's
    u.data.int_word(1, sptw::kParentWord) = parent;
    return unit_add(u);
  }
  void SetUp() override {
    UnitRecords::SetUp();
    s1_ = sub_unit("S-1", 3);
    s2_ = sub_unit("S-2", 3);
    UnitDef p;
    p.id = "C-1";
    p.type = uop::kColumn;
    p.data = record(0.0);
    p.data.int_word(1, uop::kPlacesWord) = 2;
    // S-1 holds parent trays 1..2, S-2 trays 3..6.
    p.data.ints[sptw::kOffsetSector] = {1 * 10000 + 2, 3 * 10000 + 6};
    p.data.ints[sptw::kListSector] = {s1_, s2_};
    parent_ = unit_add(p);
    ASSERT_EQ(parent_, 3);
    stray_ = sub_unit("S-3", 3);  // not in the parent's list
  }
};

TEST_F(ColumnAttrs, SubUnitAttributesAreReadInTheParent) {
  // The parent's real sector 3 item w holds 30 + w, real sector 2 item 2
  // holds 2.5 (tvxattr.hpp); the sub-units' own values are 900 higher.
  struct Case {
    const char* what;
    INTEGER unit, item, element;
    REAL want;
  };
  const Case cases[] = {
      {"S-1 tray 2 is parent tray 2", s1_, kVector, 2, 32.0},
      {"S-2 tray 2 is parent tray 4", s2_, kVector, 2, 34.0},
      {"S-2 tray 4 is parent tray 6", s2_, kVector, 4, 36.0},
      {"S-1 at its place 1", s1_, kPerSubUnit, 4, 31.0},
      {"S-2 at its place 2", s2_, kPerSubUnit, 5, 32.0},
      {"S-3, no place: the element as given", stray_, kPerSubUnit, 4, 34.0},
      {"S-3, no place: the tray as given", stray_, kVector, 3, 33.0},
      {"a real pair of the parent", s2_, kPair, 0, 2.5},
      {"the parent itself", parent_, kVector, 4, 34.0},
      // A column's item 3 is its draw value, not the table's attribute 3:
      // no draws here.
      {"item 3 of a column", s2_, 3, 1, kVatNoValue},
      // Tray items with no stream class to load trays in: undefined.
      {"item 1 without streams", s2_, 1, 0, kVatNoValue},
      {"item 2 without streams", s2_, 2, 0, kVatNoValue},
      {"item 29 without streams", s2_, 29, 0, kVatNoValue},
  };
  for (const Case& c : cases) {
    std::array<INTEGER, spw::kOperandLen> rec{};
    rec[spw::kKind - 1] = opk::kUnitAttr;
    rec[spw::kUnit - 1] = c.unit;
    rec[uop::kItem - 1] = c.item;
    rec[uop::kElement - 1] = c.element;
    rec[sps::kSelector - 1] = 307;
    const auto copy = rec;
    INTEGER iv = 0;
    REAL v = 0.0;
    SPEUOP(1, 1, rec.data(), spw::kOperandLen, iv, v, 0.0);
    EXPECT_EQ(v, c.want) << c.what;
    EXPECT_EQ(rec, copy) << c.what;
  }
}

TEST_F(ColumnAttrs, UnitNumbersWithoutARecordReadNothing) {
  // Numbers naming no unit with a record (0, negative, beyond the units):
  // no record, the run goes on; the parent mapping keeps the unit.
  for (INTEGER unit : {0, -4, parent_ + 100}) {
    INTEGER v = 0, st = 0;
    EXPECT_EQ(unit_int_word(unit, 1, sptw::kParentWord, v), UnitWordRead::kNoRecord) << unit;
    EXPECT_EQ(v, kUndefInt);
    EXPECT_EQ(IIUGET(unit, 1, 1, st), kUndefInt);
    EXPECT_EQ(st, 1);
    INTEGER p = -1, t = -1;
    SPTWAT(unit, 2, p, t);
    EXPECT_EQ(p, unit);
    EXPECT_EQ(t, 2);
  }
}

}  // namespace
}  // namespace tvx
