// Column record layout: tray-part words, feed/product/method entries and name
// lists, against positions worked by hand from the record layout.
#include "datamgr/colitr.hpp"

#include "runtime/chstor.hpp"
#include "untest.hpp"

namespace tvx::fitest {
namespace {

constexpr INTEGER kTrayPart = 491;  // the record word locating the tray part

// Three words of character storage, in the word form or the old packed form.
std::array<INTEGER, 3> stored_name(const char* text, bool old = false) {
  std::array<INTEGER, 3> w{};
  INTEGER ierr = 0;
  if (old)
    CHSOLD(text, w.data(), 3, ierr);
  else
    CHSTOR(text, w.data(), 3, ierr);
  return w;
}

class ColumnRecord : public UnitRecords {
 protected:
  // A column-like data record: system sectors 11 (feeds) and 12 (products),
  // integer sectors 4, 11 and 16, the name lists of integer sectors 53 and
  // 75, and integer sector 2 as the tray part that record word 491 (in
  // integer sector 1) locates.
  static UnitRecord decoder_record() {
    UnitRecord r;
    for (int n = 1; n <= 23; ++n) r.sys_word(n, 3) = 0;
    r.sys[11] = {312345678, 1234, -5};
    r.sys[12] = {187654321, 20003};
    r.ints[1].assign(600, 0);
    r.ints[2].assign(60, 0);
    r.int_word(2, 56) = 777;
    r.int_word(2, 53) = 555;
    r.int_word(2, 41) = 12;
    r.ints[4] = {123456, 7};
    r.ints[11] = {98760000, 42, 7};
    r.ints[16] = {5432, 17, 0};
    for (const char* name : {"ALPHA", "BETA", "GAMMA-12CHAR"})
      for (INTEGER w : stored_name(name)) r.ints[53].push_back(w);
    for (INTEGER w : stored_name("DELTA", true)) r.ints[75].push_back(w);
    // Record word 491 holds the offset of integer sector 2: laid out once
    // to find where both lie.
    const UnitPtr probe = unit_store(r);
    INTEGER ierr = 0, len = 0, off1 = 0, off2 = 0;
    SBDLOC(probe[dp::kTotal - 1], probe[dp::kAddress - 1], sb::kInt, 1, ierr, len, off1);
    SBDLOC(probe[dp::kTotal - 1], probe[dp::kAddress - 1], sb::kInt, 2, ierr, len, off2);
    r.int_word(1, kTrayPart - off1) = off2;
    return r;
  }

  INTEGER add_decoder_unit(const std::string& id = "COL") {
    UnitDef u;
    u.id = id;
    u.type = 120001;
    u.data = decoder_record();
    return unit_add(u);
  }
};

TEST_F(ColumnRecord, TrayPartWordsByTheUnitsDigitOfWord41) {
  const INTEGER u = add_decoder_unit();
  INTEGER status = 0;
  UOPLOD(u, 3, status);
  INTEGER w491 = 0;
  ASSERT_TRUE(uo_word(kTrayPart, w491));
  const INTEGER word41 = g_un.work_core + w491 + 41;
  std::array<INTEGER, 93> column{};
  struct Case {
    INTEGER limit, tray, kind, r1, r2;
  };
  const Case cases[] = {
      {5, 3, 12, 777, 555}, {5, 5, 18, 777, 555}, {5, 1, 1, 777, 555}, {5, 3, 19, 777, 0},
      {5, 3, 10, 777, 0},   {5, 3, -3, 777, 0},   {5, 6, 12, 0, 0},    {0, 1, 12, 0, 0},
  };
  for (const Case& c : cases) {
    column[92] = c.limit;
    cm_seti(word41, c.kind);
    INTEGER r1 = -1, r2 = -1;
    COLITR(c.tray, 93, column.data(), r1, r2);
    EXPECT_EQ(r1, c.r1) << c.tray << " " << c.kind;
    EXPECT_EQ(r2, c.r2) << c.tray << " " << c.kind;
  }
  // A column array without word 93.
  INTEGER r1 = -1, r2 = -1;
  column[92] = 5;
  COLITR(3, 92, column.data(), r1, r2);
  EXPECT_EQ(r1, 0);
  EXPECT_EQ(r2, 0);
  UNFREE(u, 0);
  // Only the header part bound: word 491 is not there to be read.
  UOPLOD(u, 1, status);
  COLITR(3, 93, column.data(), r1, r2);
  EXPECT_EQ(r1, 0);
  EXPECT_EQ(r2, 0);
}

TEST_F(ColumnRecord, FeedProductAndMethodEntries) {
  const INTEGER u = add_decoder_unit();
  INTEGER status = 0;
  UOPLOD(u, 3, status);
  using A3 = std::array<INTEGER, 3>;
  using A4 = std::array<INTEGER, 4>;
  using A5 = std::array<INTEGER, 5>;
  const std::pair<INTEGER, A3> methods[] = {
      {1, {5, 4, 32}}, {2, {0, 0, 17}}, {3, {0, 0, 0}}, {4, {0, 0, 0}}, {0, {0, 0, 0}}};
  for (const auto& [e, want] : methods) {
    A3 got{-1, -1, -1};
    L3IITH(e, got[0], got[1], got[2]);
    EXPECT_EQ(got, want) << e;
  }
  const std::pair<INTEGER, A5> feeds[] = {{1, {3, 1234, 5678, 9876, 5678}},
                                          {2, {0, 0, 1234, 0, 42}},
                                          {3, {0, 0, -5, 0, 7}},
                                          {4, {0, 0, 0, 0, 0}}};
  for (const auto& [e, want] : feeds) {
    A5 got{-1, -1, -1, -1, -1};
    L3IIF(e, got[0], got[1], got[2], got[3], got[4]);
    EXPECT_EQ(got, want) << e;
  }
  const std::pair<INTEGER, A4> products[] = {
      {1, {1, 8765, 4321, 3456}}, {2, {0, 2, 3, 7}}, {3, {0, 0, 0, 0}}, {-1, {0, 0, 0, 0}}};
  for (const auto& [e, want] : products) {
    A4 got{-1, -1, -1, -1};
    L3IID(e, got[0], got[1], got[2], got[3]);
    EXPECT_EQ(got, want) << e;
  }
  // Without a binding every entry reads as 0.
  UNSEC(132, u, 0);
  A5 got{-1, -1, -1, -1, -1};
  L3IIF(1, got[0], got[1], got[2], got[3], got[4]);
  EXPECT_EQ(got, (A5{0, 0, 0, 0, 0}));
}

TEST_F(ColumnRecord, NameListsByTheSelector) {
  const INTEGER u = add_decoder_unit();
  const INTEGER other = unit_add({"OTHER", 2, 10001, "", {}, false, {}});
  UnitDef bare{"BARE", 2, 10001, "", {}, true, {}};
  bare.data.ints[53] = {1, 2};  // shorter than one entry; no sector 75
  const INTEGER b = unit_add(bare);
  UNSETT(other);
  struct Case {
    INTEGER unit;
    const char* name;
    bool old;
    INTEGER selector;
    INTEGER want;
  };
  const Case cases[] = {
      {u, "BETA", false, 1, 2},  {u, "GAMMA-12CHAR", false, 1, 3}, {u, "ALPHA", false, 1, 1},
      {u, "BETA", true, 1, 2},   {u, "DELTA", false, 1, 0},        {u, "DELTA", false, 2, 1},
      {u, "DELTA", false, 0, 1}, {u, "ALPHA", false, 2, 0},        {u, "GAMMA", false, 1, 0},
      {b, "BETA", false, 1, 0},  {b, "BETA", false, 2, 0},
  };
  for (const Case& c : cases) {
    const std::array<INTEGER, 3> name = stored_name(c.name, c.old);
    INTEGER position = -1;
    XUHTR1(c.unit, position, name.data(), c.selector);
    EXPECT_EQ(position, c.want) << c.name << " " << c.selector;
    // The unit that was current at position 1 is current there again.
    EXPECT_EQ(g_un.pos(un::kView).unit, other);
  }
}

}  // namespace
}  // namespace tvx::fitest
