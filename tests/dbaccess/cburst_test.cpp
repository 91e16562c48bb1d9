// Column result expansion: each section gets its slices of the column results,
// sectors stay aligned, and only the right column records are expanded.
#include "dbaccess/cburst.hpp"

#include <functional>

#include "untest.hpp"

namespace tvx::fitest {
namespace {

constexpr INTEGER kCburstNc = 2;

// A packed tray reference with its tray lowered by n trays.
INTEGER lowered(INTEGER v, INTEGER n) { return v >= 0 ? v - 10000 * n : v + 10000 * n; }

class ColumnBurst : public UnitRecords {
 protected:
  void SetUp() override {
    UnitRecords::SetUp();
    g_co.w(co::kClass1) = kCburstNc;
  }

  // Two sections: three trays and two; every list has entries in both, the
  // first section's integer sector 15 is longer than the six words it gets.
  static ColumnDef two_sections(const std::string& id = "T1") {
    ColumnDef c;
    c.id = id;
    c.nc = kCburstNc;
    c.mark = 41;
    c.mark2 = 22;
    c.sections = {{3, 2, 2, 1, 2, 1, true, true, 8}, {2, 1, 3, 2, 1, 2, true, true, 6}};
    return c;
  }

  // What the burst must leave in section k's stored record, sector by
  // sector: (kind, sector) -> words or reals; absent sectors not listed.
  struct Expected {
    std::map<int, std::vector<INTEGER>> ints;
    std::map<int, std::vector<REAL>> reals;
  };
  static Expected expected(const ColumnDef& c, std::size_t k, bool first15) {
    const ColumnSection& s = c.sections[k];
    const ColumnBefore b = column_before(c, k);
    const INTEGER tb = b.trays, t = s.trays;
    INTEGER n49 = 0, ne = 0;
    for (const ColumnSection& x : c.sections) {
      n49 += x.n49;
      ne += x.n20;
    }
    auto col = [&](INTEGER j, INTEGER w) { return column_int_value(c, j, w); };
    Expected e;
    // Integer sector 1: the section's counts and the words from the column.
    std::vector<INTEGER>& s1 = e.ints[1];
    s1 = column_section_record(c, k).ints[1];
    for (int w : {44, 47, 50, 53, 56, 95}) s1[w - 1] = col(1, w);
    if (ne > 0) s1[159 - 1] = col(1, 159);
    for (INTEGER a = 1; a <= 4; ++a)
      for (INTEGER i = 1; i <= s.n49; ++i)
        e.ints[49].push_back(col(49, (a - 1) * n49 + b.n49 + i) - (a <= 2 ? tb : 0));
    for (INTEGER i = 1; i <= s.n11; ++i) e.ints[11].push_back(lowered(col(11, b.n11 + i), tb));
    for (INTEGER i = 1; i <= (s.int5 ? s.n5 : 0); ++i)
      e.ints[5].push_back(lowered(col(5, b.n5 + i), tb));
    std::vector<INTEGER>& s15 = e.ints[15];
    s15.assign(static_cast<std::size_t>(s.int15), kColumnUnwritten);
    if (s.int15 > 1) {
      if (first15)
        for (INTEGER w = 1; w <= std::min<INTEGER>(6, s.int15); ++w) s15[w - 1] = col(15, w);
      else
        s15[0] = 0;
    }
    for (INTEGER i = 1; i <= s.n20; ++i)
      for (INTEGER m = 1; m <= c.per20; ++m)
        e.ints[20].push_back(col(20, (b.n20 + i - 1) * c.per20 + m) - (m <= 2 ? tb : 0));

    auto reals = [&](INTEGER j, INTEGER from, INTEGER n) {
      std::vector<REAL>& v = e.reals[static_cast<int>(j)];
      for (INTEGER m = 1; m <= n; ++m) v.push_back(column_real_tag(j, from + m));
    };
    reals(1, tb, 175);
    if (s.int5) reals(4, b.n5, s.n5);
    if (s.real6) reals(6, b.n6, s.n6);
    for (INTEGER j = 7; j <= 18; ++j) reals(j, tb, t);
    for (INTEGER j : {20, 21, 22}) reals(j, kCburstNc * tb, kCburstNc * t);
    reals(118, tb, t);
    for (INTEGER j = 109; j <= 117; ++j) reals(j, b.n49, s.n49);
    // The integer sector 20 list and its real sectors.
    if (s.n20 >= 1) {
      reals(34, b.n20 * c.per34, s.n20 * c.per34);
      for (INTEGER j : {35, 36, 23, 38, 39, 40, 41, 42, 56, 57}) reals(j, tb, t);
    } else {
      for (INTEGER j : {34, 35, 36, 23, 38, 39, 40, 41, 42, 56, 57})
        e.reals[static_cast<int>(j)].assign(
            static_cast<std::size_t>(j == 34 ? 0 : t), kColumnUnwrittenReal);
    }
    return e;
  }

  // Compares every sector of the section's stored record with what the
  // burst must leave there.
  void expect_section(INTEGER unit, const Expected& e) {
    const std::vector<INTEGER> rec = record_of(unit);
    for (const auto& [j, want] : e.ints) {
      INTEGER len = 0;
      const INTEGER off = offset_of(unit, sb::kInt, j, &len);
      std::vector<INTEGER> got;
      for (INTEGER w = 1; w <= len; ++w) got.push_back(int_at(rec, off, w));
      EXPECT_EQ(got, want) << "integer sector " << j;
    }
    for (const auto& [j, want] : e.reals) {
      INTEGER len = 0;
      const INTEGER off = offset_of(unit, sb::kReal, j, &len);
      std::vector<REAL> got;
      for (INTEGER w = 1; w <= len / 2; ++w) got.push_back(real_at(rec, off, w));
      EXPECT_EQ(got, want) << "real sector " << j;
    }
  }

  // Words 1 and 2 of the unit's slot record.
  static std::array<INTEGER, 2> slot_words(INTEGER unit) {
    UNSET(unit, 10);
    return {uo_slot_word(un::kWork, 1), uo_slot_word(un::kWork, 2)};
  }

  static std::vector<std::vector<INTEGER>> records(const ColumnUnits& u) {
    std::vector<std::vector<INTEGER>> r;
    for (INTEGER s : u.sections) r.push_back(record_of(s));
    return r;
  }
};

TEST_F(ColumnBurst, EachSectionGetsItsSlicesOfTheColumnResults) {
  unit_add({"FEED", 2, 10001, "A FLASH", {}, false, {}});
  const ColumnDef c = two_sections();
  const ColumnUnits u = column_add(c);
  const std::vector<INTEGER> column_before_burst = record_of(u.record);
  CBURST();
  for (std::size_t k = 0; k < c.sections.size(); ++k) {
    SCOPED_TRACE(k + 1);
    expect_section(u.sections[k], expected(c, k, k == 0));
    EXPECT_EQ(slot_words(u.sections[k]), (std::array<INTEGER, 2>{41, 22}));
  }
  // The column record itself is neither changed nor written.
  EXPECT_EQ(record_of(u.record), column_before_burst);
  EXPECT_EQ(slot_words(u.record), (std::array<INTEGER, 2>{41, 22}));
  // Nothing of the burst stays pinned.
  for (INTEGER s : u.sections) EXPECT_LE(slot_of(g_un.slots, s).level, 0);
  EXPECT_LE(slot_of(g_un.slots, u.record).level, 0);
}

TEST_F(ColumnBurst, SectionsWithoutEntriesOrOptionalSectorsKeepTheOthersAligned) {
  ColumnDef c;
  c.id = "T2";
  c.nc = kCburstNc;
  c.first15 = 0;  // integer sector 15 is handed to no section
  c.sections = {
      // No sector-49 entries, no integer sector 5 or real sector 6 of its own,
      // no sector 20 list.
      {2, 0, 1, 2, 1, 0, false, false, 6},
      {1, 2, 0, 1, 2, 2, true, true, 1},
      {3, 1, 2, 1, 0, 1, true, true, 6},
  };
  const ColumnUnits u = column_add(c);
  CBURST();
  for (std::size_t k = 0; k < c.sections.size(); ++k) {
    SCOPED_TRACE(k + 1);
    Expected e = expected(c, k, false);
    e.ints[15].assign(static_cast<std::size_t>(c.sections[k].int15), kColumnUnwritten);
    expect_section(u.sections[k], e);
  }
  // The record of the section without integer sector 5 and real sector 6:
  // its real sector 4 was not written either.
  const std::vector<INTEGER> rec = record_of(u.sections[0]);
  INTEGER len = 0;
  const INTEGER off = offset_of(u.sections[0], sb::kReal, 4, &len);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(real_at(rec, off, 1), kColumnUnwrittenReal);
}

TEST_F(ColumnBurst, OnlyInternalColumnRecordsNotMarkedDoneAreBurst) {
  ColumnDef done = two_sections("DONE");
  done.mark = 23;  // units digit 3: needs no burst
  const ColumnUnits d = column_add(done);
  const auto before = records(d);
  // The same record under a unit of normal status is no column record.
  ColumnDef normal = two_sections("NORMAL");
  const ColumnUnits n = column_add(normal);
  const auto normal_before = records(n);
  INTEGER st = 0;
  Ptr p = entry(g_un.index, n.record).dp;
  INTEGER data[8] = {2, 120003};
  Entry e = entry(g_un.index, n.record);
  FBINUM(kFbPut, g_un.index, n.record, e.name.txt(), p.data(), data, st);
  ASSERT_EQ(IUNSTA(n.record), 2);

  CBURST();
  EXPECT_EQ(records(d), before);
  EXPECT_EQ(records(n), normal_before);
  EXPECT_EQ(slot_words(d.sections[0]), (std::array<INTEGER, 2>{0, 0}));

  // Burst on its own, the marked record is expanded all the same.
  TOWBUR(d.record);
  expect_section(d.sections[1], expected(done, 1, false));
  EXPECT_EQ(slot_words(d.sections[1]), (std::array<INTEGER, 2>{23, 22}));
}

TEST_F(ColumnBurst, CountsAndTraysFromTheRecordNeverReachPastASector) {
  ColumnDef c = two_sections("BAD");
  const ColumnUnits u = column_add(c);
  // Section 2 claims far more entries than the column's lists hold, and
  // more trays than the column has results for.
  UnitRecord r = column_section_record(c, 1);
  r.ints[1][5 - 1] = 40;       // integer sector 11 entries
  r.ints[1][8 - 1] = 30;       // sector 49 entries
  r.ints[1][9 - 1] = -4;       // negative real sector 6 entries
  r.ints[1][158 - 1] = 50;     // sector 20 list entries
  r.ints[11].assign(40, kColumnUnwritten);
  const UnitPtr p = unit_store(r);
  set_data_ptr(u.sections[1], Ptr(p));
  UnitRecord col = column_record(c, u.sections);
  col.ints[2][1] = 40 * 10000 + 90;  // section 2: trays 40 to 90
  set_data_ptr(u.record, Ptr(unit_store(col)));
  CBURST();
  const std::vector<INTEGER> rec = record_of(u.sections[1]);
  // Integer sector 11: the column holds five entries, two before section 2.
  INTEGER len = 0;
  INTEGER off = offset_of(u.sections[1], sb::kInt, 11, &len);
  ASSERT_EQ(len, 40);
  EXPECT_EQ(int_at(rec, off, 3), lowered(column_int_value(c, 11, 5), 3));
  EXPECT_EQ(int_at(rec, off, 4), kColumnUnwritten);
  // Tray results: the section's sectors hold two trays; the column has five.
  off = offset_of(u.sections[1], sb::kReal, 7, &len);
  EXPECT_EQ(real_at(rec, off, 2), column_real_tag(7, 5));
  off = offset_of(u.sections[1], sb::kReal, 6, &len);
  EXPECT_EQ(real_at(rec, off, 1), kColumnUnwrittenReal);
}

// ---- IFPOST ------------------------------------------------------------------

struct PostCase {
  INTEGER type;
  INTEGER level;
  INTEGER want;
};

TEST_F(ColumnBurst, CandidatesByTypeAndFillLevel) {
  const PostCase cases[] = {
      {20001, 10, 1},  {20002, 0, 1},  {20003, 11, 1},  {110001, 10, 1}, {310001, 10, 1},
      {310003, 10, 1}, {310007, 12, 1}, {310002, 10, 0}, {120001, 10, 0}, {120001, 11, 1},
      {10001, 11, 0},  {10001, 10, 0},  {120002, 11, 0}, {0, 11, 0},
  };
  for (const PostCase& c : cases) {
    const INTEGER u = unit_add({numbered("P", IUNNOU() + 1), 2, c.type, "", {}, false, {}});
    g_gcl.w(gcl::kFillLevel) = c.level;
    INTEGER type = -1;
    g_un.pos(un::kWork).unit = 0;
    EXPECT_EQ(IFPOST(u, 0, type), c.want) << c.type << " " << c.level;
    EXPECT_EQ(type, c.type);
    // Option 0 leaves the unit alone.
    EXPECT_EQ(g_un.pos(un::kWork).unit, 0);
  }
  INTEGER type = -1;
  EXPECT_EQ(IFPOST(99, 0, type), 0);
  EXPECT_EQ(type, 0);
}

TEST_F(ColumnBurst, OptionOneLooksAtTheUnitsFlagWords) {
  struct Case {
    INTEGER type;
    INTEGER word2, word10;
    INTEGER want;
  };
  const Case cases[] = {
      {20001, 1, 0, 1}, {20001, 21, 30, 1}, {20001, 1, 1, 0},
      {20001, 0, 0, 0}, {310005, 2, 0, 0},  {110001, 11, 41, 0},
  };
  g_gcl.w(gcl::kFillLevel) = 10;
  for (const Case& c : cases) {
    UnitDef d{numbered("Q", IUNNOU() + 1), 2, c.type, "", unit_slot_record(), false, {}};
    d.slot.int_word(1, 2) = c.word2;
    d.slot.int_word(1, 10) = c.word10;
    const INTEGER u = unit_add(d);
    INTEGER type = 0;
    EXPECT_EQ(IFPOST(u, 1, type), c.want) << c.type << " " << c.word2 << " " << c.word10;
    EXPECT_EQ(g_un.pos(un::kWork).unit, u);
    EXPECT_EQ(slot_of(g_un.slots, u).level, 0);
  }
}

TEST_F(ColumnBurst, AColumnStillToExpandIsBurstOnTheWay) {
  g_gcl.w(gcl::kFillLevel) = 11;
  ColumnDef c = two_sections();
  c.mark = 3;  // the open's burst would pass it by; IFPOST does not look
  c.column_slot = {0, 0, 0};
  const ColumnUnits u = column_add(c);
  ColumnDef flagged = two_sections("FLAGGED");
  flagged.column_slot = {0, 0, 1};  // word 10 units digit 1: nothing to do
  const ColumnUnits f = column_add(flagged);
  const auto flagged_before = records(f);

  INTEGER type = 0;
  EXPECT_EQ(IFPOST(u.column, 1, type), 1);
  EXPECT_EQ(type, 120001);
  EXPECT_EQ(g_un.pos(un::kWork).unit, u.column);
  for (std::size_t k = 0; k < c.sections.size(); ++k)
    expect_section(u.sections[k], expected(c, k, k == 0));

  EXPECT_EQ(IFPOST(f.column, 1, type), 0);
  EXPECT_EQ(records(f), flagged_before);
}

}  // namespace
}  // namespace tvx::fitest
