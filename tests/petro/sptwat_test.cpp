// Column sub-units mapped onto their parent: trays shifted by the sub-unit's
// first tray, draw indexes after the draws of the sub-units before it
// (hand-built parent with two sub-units).
#include "petro/sptwat.hpp"

#include <gtest/gtest.h>

#include "runtime/chstor.hpp"
#include "tests/dbaccess/untest.hpp"

namespace tvx {
namespace {

class Sptwat : public fitest::UnitRecords {
 protected:
  INTEGER s1_ = 0, s2_ = 0, parent_ = 0, self_ = 0;
  // A sub-unit with `draws` draws naming parent as its parent.
  static INTEGER sub_unit(const char* id, INTEGER parent, INTEGER draws,
                          std::initializer_list<const char*> names = {}) {
    UnitDef u;
    u.id = id;
    u.type = 120002;
    u.data = unit_data_record();
    u.data.int_word(1, sptw::kDrawsWord) = draws;
    u.data.int_word(1, sptw::kParentWord) = parent;
    // Its draw names: integer sector 53, three words each.
    for (const char* n : names)
      for (INTEGER w : stored_name(n)) u.data.ints[53].push_back(w);
    return unit_add(u);
  }
  static std::array<INTEGER, 3> stored_name(const char* text) {
    std::array<INTEGER, 3> w{};
    INTEGER ierr = 0;
    CHSTOR(text, w.data(), 3, ierr);
    return w;
  }
  void SetUp() override {
    UnitRecords::SetUp();
    // Units are numbered in the order they are entered: the parent comes third.
    s1_ = sub_unit("S-1", 3, 2);
    s2_ = sub_unit("S-2", 3, 3, {"LIGHT", "HEAVY", "WATER"});
    UnitDef p;
    p.id = "C-1";
    p.type = 120001;
    p.data = unit_data_record();
    p.data.int_word(1, 16) = 2;
    // Sub-unit 1 holds parent trays 1..5, sub-unit 2 trays 6..9.
    p.data.ints[sptw::kOffsetSector] = {1 * 10000 + 5, 6 * 10000 + 9};
    p.data.ints[sptw::kListSector] = {s1_, s2_};
    parent_ = unit_add(p);
    ASSERT_EQ(parent_, 3);
    self_ = sub_unit("S-3", 4, 1);  // names itself
  }
};

TEST_F(Sptwat, TraysAndDrawsInTheParent) {
  struct Case {
    INTEGER unit, n;
    INTEGER parent, tray, index;
  };
  const Case cases[] = {
      {s1_, 3, parent_, 3, 3},  // first sub-unit: trays from 1, no draws before it
      {s2_, 2, parent_, 7, 4},  // second: trays from 6, after the 2 draws of S-1
      {s2_, 1, parent_, 6, 3},
  };
  for (const Case& c : cases) {
    INTEGER p = 0, t = 0, idx = 0;
    SPTWAT(c.unit, c.n, p, t);
    EXPECT_EQ(p, c.parent) << c.unit;
    EXPECT_EQ(t, c.tray) << c.unit << " " << c.n;
    SPDWAT(c.unit, c.n, nullptr, p, idx);
    EXPECT_EQ(p, c.parent);
    EXPECT_EQ(idx, c.index) << c.unit << " " << c.n;
  }
  // A draw named rather than numbered (element below 1): its place in the
  // sub-unit's name list, after the 2 draws of S-1; a name the list lacks,
  // no name, or a sub-unit without names: index 0.
  const std::pair<INTEGER, const char*> named[] = {
      {s2_, "HEAVY"}, {s2_, "LIGHT"}, {s2_, "WATER"}, {s2_, "GAS"}, {s1_, "HEAVY"}};
  const INTEGER want[] = {4, 3, 5, 0, 0};
  for (std::size_t k = 0; k < std::size(named); ++k) {
    const std::array<INTEGER, 3> name = stored_name(named[k].second);
    INTEGER p = 0, idx = -1;
    SPDWAT(named[k].first, k % 2 == 0 ? 0 : -1, name.data(), p, idx);
    EXPECT_EQ(p, parent_);
    EXPECT_EQ(idx, want[k]) << named[k].second;
  }
  INTEGER p = 0, idx = -1;
  SPDWAT(s2_, 0, nullptr, p, idx);
  EXPECT_EQ(p, parent_);
  EXPECT_EQ(idx, 0);
}

TEST_F(Sptwat, UnitWithoutParentIsUnchanged) {
  // The parent itself (integer sector 1 too short for word 93), a unit naming
  // itself.
  for (INTEGER unit : {parent_, self_}) {
    INTEGER p = 0, t = 0;
    SPTWAT(unit, 4, p, t);
    EXPECT_EQ(p, unit);
    EXPECT_EQ(t, 4);
    SPDWAT(unit, 2, nullptr, p, t);
    EXPECT_EQ(p, unit);
    EXPECT_EQ(t, 2);
  }
}

}  // namespace
}  // namespace tvx
