// Unit record binding: each mode loads its extent and fills the binding words,
// locations stay within the loaded words, and the work items are placed.
#include "datamgr/uoplod.hpp"

#include <cstdint>

#include "datamgr/fileio.hpp"
#include "untest.hpp"

namespace tvx::fitest {
namespace {

using ::testing::HasSubstr;

// Integer sectors 1 to 4 of the test record: sector 3 is empty (it still
// takes one word); real sectors 1 and 2; one single and one double sector.
constexpr INTEGER kIntLen[4] = {5, 6, 0, 7};
constexpr INTEGER kRealLen[2] = {4, 3};
constexpr INTEGER kStatusWord = 4711;
constexpr INTEGER kDigitWord = 9345;

INTEGER uoplod_int_tag(int j, int w) { return 4000 + 100 * j + w; }
REAL uoplod_real_tag(int j, int w) { return 6.0 + j / 8.0 + w / 1000.0; }

class Binding : public UnitRecords {
 protected:
  // A data record with every sector kind; system sector 22 holds the work
  // descriptors, with the first dimension given (unassigned: their number).
  static UnitRecord bound_record(const std::vector<INTEGER>& work = {},
                                 INTEGER work_dim = kUnassigned) {
    UnitRecord r;
    r.dps.push_back(unit_no_block());
    for (int w = 1; w <= 8; ++w) r.vat.push_back(2000 + w);
    for (int n = 1; n <= 23; ++n)
      for (int w = 1; w <= 3; ++w) r.sys_word(n, w) = 3000 + 100 * n + w;
    r.sys[22] = work;
    unit_set_dims(r, 22, work_dim == kUnassigned ? static_cast<INTEGER>(work.size()) : work_dim, 1);
    for (int j = 1; j <= 4; ++j) {
      r.ints[j].clear();
      for (int w = 1; w <= kIntLen[j - 1]; ++w) r.int_word(j, w) = uoplod_int_tag(j, w);
    }
    for (int j = 1; j <= 2; ++j)
      for (int w = 1; w <= kRealLen[j - 1]; ++w) r.real_item(j, w) = uoplod_real_tag(j, w);
    r.sgls[1] = {1.5f, 2.5f};
    r.dbls[1] = {7.25, 8.25};
    return r;
  }

  // A unit with that record; its slot record holds the status word in word
  // 1 and the digit word in word 3.
  static INTEGER add_bound_unit(const UnitRecord& r) {
    UnitDef u;
    u.id = numbered("U", IUNNOU() + 1);
    u.slot = unit_slot_record();
    u.slot.int_word(1, 1) = kStatusWord;
    u.slot.int_word(1, 3) = kDigitWord;
    u.data = r;
    return unit_add(u);
  }
  static INTEGER add_bound_unit(const std::vector<INTEGER>& work = {},
                                INTEGER work_dim = kUnassigned) {
    return add_bound_unit(bound_record(work, work_dim));
  }

  // Cuts the unit's first part at the middle of integer sector 2.
  static void cut_part(INTEGER unit) {
    Ptr p = data_ptr(unit);
    p[dp::kPart - 1] = offset_of(unit, sb::kInt, 2) + 3;
    set_data_ptr(unit, p);
  }

  static UnBinding& bind() { return g_un.bank(un::kReader).bind; }
};

struct ModeCase {
  INTEGER mode;
  bool cut;                // first part ends inside integer sector 2
  int ints, reals;         // leading integer and real sectors loaded
  bool relative;
  std::array<INTEGER, 4> total;  // integer, real, single, double
};

TEST_F(Binding, EachModeLoadsItsExtentAndFillsTheBindingWords) {
  const ModeCase cases[] = {
      {1, false, 0, 0, true, {0, 0, 0, 0}},
      {2, true, 1, 0, true, {5, 0, 0, 0}},
      // Every sector counted as at least one item: the empty sector 3 too.
      {3, false, 4, 2, true, {5 + 6 + 1 + 7, 4 + 3, 2, 2}},
      {2, false, 4, 2, true, {19, 7, 2, 2}},
      // Below 1: the current block's first sectors, totals at least 1.
      {0, false, 0, 0, false, {1, 1, 1, 1}},
      {-3, false, 4, 2, false, {5, 4, 2, 2}},
      {-2, true, 1, 0, false, {5, 1, 1, 1}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    const INTEGER u = add_bound_unit();
    if (c.cut) cut_part(u);
    INTEGER status = -1;
    UOPLOD(u, c.mode, status);
    EXPECT_EQ(status, kStatusWord);
    EXPECT_EQ(g_un.pos(un::kReader).unit, u);
    EXPECT_EQ(g_un.bank(un::kReader).unit, u);
    const UnBinding& b = bind();
    EXPECT_EQ(b.mode, c.mode);
    EXPECT_EQ(b.relative, c.relative);
    EXPECT_EQ(b.digit, (std::array<INTEGER, 3>{3, 4, 5}));
    EXPECT_EQ(b.reader, 100);
    EXPECT_EQ(cm_geti(b.vat + 1), 2001);
    EXPECT_EQ(cm_geti(b.vat + 8), 2008);
    EXPECT_EQ(b.total, c.total);

    // Bases: the positions of each kind's first sector in the work area;
    // a binding from the bank has none for a kind it did not load.
    const INTEGER work = g_un.work_core;
    auto base = [&](bool loaded, INTEGER pos) {
      return loaded || !c.relative ? pos : kUnassigned;
    };
    EXPECT_EQ(b.base[0], base(c.ints > 0, work + offset_of(u, sb::kInt, 1)));
    EXPECT_EQ(b.base[1], base(c.reals > 0, (work + offset_of(u, sb::kReal, 1)) / 2));
    EXPECT_EQ(b.base[2], base(c.reals > 0, work + offset_of(u, sb::kSgl, 1)));
    EXPECT_EQ(b.base[3], base(c.reals > 0, (work + offset_of(u, sb::kDbl, 1)) / 2));
    if (c.relative && c.ints == 4) {
      UnBank& bank = g_un.bank(un::kReader);
      EXPECT_EQ(bank.sector(unb::kInt, 1), 0);
      EXPECT_EQ(bank.sector(unb::kInt, 2), 5);
      EXPECT_EQ(bank.sector(unb::kInt, 3), 11);
      EXPECT_EQ(bank.sector(unb::kInt, 4), 12);
      EXPECT_EQ(bank.sector(unb::kReal, 2), 4);
      EXPECT_EQ(cm_geti(b.base[0] + bank.sector(unb::kInt, 4) + 7), uoplod_int_tag(4, 7));
      EXPECT_EQ(cm_getr(b.base[1] + bank.sector(unb::kReal, 2) + 3), uoplod_real_tag(2, 3));
    }

    // The accessors read exactly the sectors the load brought in.
    for (int j = 1; j <= 4; ++j) {
      if (kIntLen[j - 1] == 0) continue;
      INTEGER v = -1;
      EXPECT_EQ(uo_int(j, 2, v), j <= c.ints) << j;
      EXPECT_EQ(v, j <= c.ints ? uoplod_int_tag(j, 2) : 0) << j;
      EXPECT_EQ(uo_int_len(j), j <= c.ints ? kIntLen[j - 1] : 0);
      EXPECT_FALSE(uo_int(j, kIntLen[j - 1] + 1, v));
      EXPECT_FALSE(uo_int(j, 0, v));
    }
    for (int j = 1; j <= 2; ++j) {
      REAL v = -1.0;
      EXPECT_EQ(uo_real(j, kRealLen[j - 1], v), j <= c.reals) << j;
      EXPECT_EQ(v, j <= c.reals ? uoplod_real_tag(j, kRealLen[j - 1]) : 0.0) << j;
    }
    INTEGER s = 0;
    EXPECT_TRUE(uo_sys(23, 3, s));
    EXPECT_EQ(s, 3000 + 2300 + 3);
    EXPECT_FALSE(uo_sys(23, 4, s));
    EXPECT_EQ(uo_sys_len(5), 3);
    // The binding pins the unit's slot: the readers release it.
    UNFREE(u, 0);
  }
}

// Offset (0-based) of sector j of a kind in a stored block.
INTEGER stored_offset(const UnitPtr& p, int kind, int j) {
  INTEGER ierr = 0, len = 0, off = 0;
  SBDLOC(p[dp::kTotal - 1], p[dp::kAddress - 1], kind, j, ierr, len, off);
  return off;
}

TEST_F(Binding, RecordWordLocationsStayWithinTheLoadedWords) {
  // System sector 5 holds the offsets of integer sector 2, of real sector 2
  // and of the record's last word: the record is laid out once to find them.
  UnitRecord r = bound_record();
  const UnitPtr probe = unit_store(r);
  const INTEGER total = probe[dp::kTotal - 1];
  const INTEGER int2 = stored_offset(probe, sb::kInt, 2);
  const INTEGER real2 = stored_offset(probe, sb::kReal, 2);
  const INTEGER d = stored_offset(probe, sb::kSys, 5) + 1;  // record word of sys 5 word 1
  r.sys_word(5, 1) = int2;
  r.sys_word(5, 2) = real2;
  r.sys_word(5, 3) = total - 1;
  r.sys_word(6, 1) = -2111111111;
  const INTEGER u = add_bound_unit(r);
  INTEGER status = 0;
  UOPLOD(u, 3, status);
  ASSERT_EQ(g_un.loaded, total);
  INTEGER v = 0;
  REAL x = 0.0;
  EXPECT_TRUE(uo_word(d, v));
  EXPECT_EQ(v, int2);
  EXPECT_TRUE(uo_int_at(d, 6, v));
  EXPECT_EQ(v, uoplod_int_tag(2, 6));
  EXPECT_TRUE(uo_real_at(d + 1, 3, x));
  EXPECT_EQ(x, uoplod_real_tag(2, 3));
  // The record's last word is there; a real starting on it is not.
  EXPECT_TRUE(uo_int_at(d + 2, 1, v));
  EXPECT_FALSE(uo_real_at(d + 2, 1, x));
  EXPECT_EQ(x, 0.0);
  EXPECT_FALSE(uo_int_at(d + 2, 2, v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(uo_word(total + 1, v));
  EXPECT_FALSE(uo_word(0, v));
  EXPECT_FALSE(uo_int_at(stored_offset(probe, sb::kSys, 6) + 1, 1, v));
  EXPECT_FALSE(uo_real_at(d + 1, -1, x));
  UNFREE(u, 0);

  // Only the header part loaded: the parts past it are not read.
  UOPLOD(u, 1, status);
  EXPECT_TRUE(uo_word(d, v));
  EXPECT_FALSE(uo_int_at(d, 6, v));
  EXPECT_FALSE(uo_real_at(d + 1, 3, x));
  // Another load of the work area ends the binding.
  UNSEC(132, u, 0);
  EXPECT_EQ(bind().mode, -1);
  EXPECT_FALSE(uo_sys(23, 1, v));
  EXPECT_FALSE(uo_word(1, v));
}

// Entries of the first disk-pointer sector: blocks stored with the unit
// are named there; an entry past the sector's count is not read.
TEST_F(Binding, DiskPointerEntriesOfTheBoundRecord) {
  UnitRecord r = bound_record();
  r.dps.assign(3, unit_no_block());
  UnitRecord block;
  block.ints[1] = {11, 12, 13};
  UnitDef def;
  def.id = "WITHBLOCKS";
  def.data = r;
  def.blocks = {{2, block}};
  const INTEGER u = unit_add(def);
  INTEGER status = 0;
  UOPLOD(u, 3, status);
  INTEGER len = 0, addr = 0, v = 0;
  EXPECT_TRUE(uo_dp(1, dp::kAddress, addr));
  EXPECT_EQ(addr, kNone);
  ASSERT_TRUE(uo_dp(2, dp::kTotal, len));
  ASSERT_TRUE(uo_dp(2, dp::kAddress, addr));
  EXPECT_NE(addr, kNone);
  // The pointer reads the block stored.
  std::vector<INTEGER> words(static_cast<std::size_t>(len));
  SBURD(len, words.data(), len, addr);
  EXPECT_EQ(g_sb.count(sb::kInt, 1), 3);
  EXPECT_EQ(words[static_cast<std::size_t>(g_sb.position(sb::kInt, 1))], 11);
  EXPECT_TRUE(uo_dp(3, dp::kLen, v));
  EXPECT_FALSE(uo_dp(4, dp::kTotal, v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(uo_dp(0, dp::kTotal, v));
  EXPECT_FALSE(uo_dp(1, 0, v));
  EXPECT_FALSE(uo_dp(1, dp::kLen + 1, v));
  UNFREE(u, 0);
  // A block for an entry the record lacks is refused before the unit is
  // entered.
  def.id = "BADBLOCK";
  def.blocks = {{4, block}};
  const INTEGER units = IUNNOU();
  EXPECT_THROW(unit_add(def), std::invalid_argument);
  EXPECT_EQ(IUNNOU(), units);
}

TEST_F(Binding, ModesBeyondThreeEndTheRunWithoutWritingTheRecord) {
  const INTEGER u = add_bound_unit();
  const std::vector<INTEGER> before = record_of(u);
  struct Case {
    INTEGER mode;
    const char* code;
  };
  for (const Case& c : {Case{4, "CODE 143 "}, Case{-5, "CODE 153 "}, Case{10, "CODE 203 "},
                        Case{-2111111111, "CODE 1093 "}}) {
    EXPECT_THAT(abort_of([&] {
                  INTEGER status = 0;
                  UOPLOD(u, c.mode, status);
                }),
                HasSubstr(std::string("UNIT RECORD SECTION ") + c.code + "IS NOT VALID"))
        << c.mode;
  }
  EXPECT_EQ(record_of(u), before);
  const INTEGER declared = unit_add({"D", 1, 10001, "DECLARED", {}, false, {}});
  EXPECT_THAT(abort_of([&] {
                INTEGER status = 0;
                UOPLOD(declared, 2, status);
              }),
              HasSubstr("BAD UNIT NUMBER"));
  const INTEGER nodata = unit_add({"N", 2, 10001, "NO DATA", {}, false, {}});
  EXPECT_THAT(abort_of([&] {
                INTEGER status = 0;
                UOPLOD(nodata, 2, status);
              }),
              HasSubstr("HOLDS NO DATA"));
  INTEGER status = 0;
  EXPECT_ABORT(UOPLOD(u, 6, status), "UNIT RECORD SECTION CODE 163 IS NOT VALID");
}

// ---- work area -------------------------------------------------------------

constexpr INTEGER d(INTEGER len, INTEGER kind) { return 10 * len + kind; }

TEST_F(Binding, WorkItemsArePlacedKindByKindAfterTheAreasFirstTwoWords) {
  // Entries 4, 5, 6 and 8 get no place (kind 5, empty, negative, kind 0).
  const INTEGER u = add_bound_unit({d(3, 1), d(4, 2), d(2, 3), d(40, 5), 0, -13, d(5, 4), d(6, 0),
                                    d(2, 1), d(1, 2)});
  INTEGER status = 0;
  UOPLOD(u, 1, status);
  UOPWRK();
  // 5 + integers 3 + 2 + singles 2 + reals 2 (4 + 1) + doubles 2 x 5, plus 20.
  const INTEGER len = 5 + 5 + 2 + 10 + 10 + 20;
  EXPECT_EQ(g_un.bind_len, len);
  const INTEGER a = g_un.bind_core;
  ASSERT_NE(a, kUnassigned);
  const UoWork& w = g_uowrk;
  EXPECT_EQ(w.count, 10);
  // Integers from word a + 3, then singles; reals start at the next real
  // element after ten free ones; doubles follow the reals.
  const INTEGER rbase = (a + 2 + 5 + 2 + 1) / 2 + 10;
  EXPECT_EQ(w.base, (std::array<INTEGER, 4>{a + 2, rbase, a + 7, rbase + 5}));
  EXPECT_EQ(w.total, (std::array<INTEGER, 4>{5, 5, 2, 5}));
  const INTEGER off[10] = {0, 0, 0, 0, 0, 0, 0, 0, 3, 4};
  const INTEGER len_[10] = {3, 4, 2, 1, 1, 1, 5, 1, 2, 1};
  for (int e = 1; e <= 10; ++e) {
    EXPECT_EQ(w.offset[e - 1], off[e - 1]) << e;
    EXPECT_EQ(w.length[e - 1], len_[e - 1]) << e;
  }
  // Every placed item lies inside the area.
  const INTEGER last_double_word = 2 * (w.base[3] + w.total[3]);
  EXPECT_LE(last_double_word, a + len);
  EXPECT_GT(2 * (w.base[1] + 1) - 1, a + 2 + 5 + 2);
}

TEST_F(Binding, WorkAreaSizingAndReuse) {
  struct Case {
    std::vector<INTEGER> work;
    INTEGER dim;    // first dimension of system sector 22 (unassigned: its length)
    INTEGER count;  // descriptor entries read
    INTEGER need;   // words the area must hold
  };
  std::vector<INTEGER> many(120, d(1, 1));
  const Case cases[] = {
      {{d(40, 5), d(3, 5)}, kUnassigned, 2, 40},
      {{d(3, 5)}, kUnassigned, 1, 25},
      {{}, kUnassigned, 0, 25},
      // Only the entries the first dimension names, within the sector.
      {{d(100, 1), d(7, 1)}, 1, 1, 125},
      {{d(7, 1)}, 5, 1, 32},
      {{d(7, 1)}, -4, 0, 25},
      // At most 99 entries.
      {many, kUnassigned, 99, 124},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.need);
    g_un.bind_core = kUnassigned;
    g_un.bind_len = 0;
    const INTEGER u = add_bound_unit(c.work, c.dim);
    INTEGER status = 0;
    UOPLOD(u, 2, status);
    UOPWRK();
    UNFREE(u, 0);
    EXPECT_EQ(g_uowrk.count, c.count);
    EXPECT_EQ(g_un.bind_len, c.need);
    for (int e = c.count + 1; e <= uo::kMaxItems; ++e) {
      EXPECT_EQ(g_uowrk.offset[e - 1], 0);
      EXPECT_EQ(g_uowrk.length[e - 1], 1);
    }
  }

  // The kept area serves a unit that needs less, and grows for one that needs more.
  g_un.bind_core = kUnassigned;
  g_un.bind_len = 0;
  const INTEGER big = add_bound_unit({d(50, 1)});
  const INTEGER small = add_bound_unit({d(2, 2)});
  const INTEGER bigger = add_bound_unit({d(30, 4)});
  INTEGER status = 0;
  UOPLOD(big, 2, status);
  UOPWRK();
  const INTEGER area = g_un.bind_core;
  EXPECT_EQ(g_un.bind_len, 75);
  UOPLOD(small, 2, status);
  UOPWRK();
  EXPECT_EQ(g_un.bind_core, area);
  EXPECT_EQ(g_un.bind_len, 75);
  EXPECT_EQ(g_uowrk.base[1], (area + 2 + 1) / 2 + 10);
  UOPLOD(bigger, 2, status);
  UOPWRK();
  EXPECT_EQ(g_un.bind_len, 85);
  // Without real items the doubles follow the singles at once.
  EXPECT_EQ(g_uowrk.base[3], (g_un.bind_core + 2 + 1) / 2);
  EXPECT_EQ(g_uowrk.base[1], kUnassigned);
}

TEST_F(Binding, NoBindingNoWorkItems) {
  UOPWRK();
  EXPECT_EQ(g_uowrk.count, 0);
  EXPECT_EQ(g_un.bind_len, 25);
  EXPECT_EQ(g_uowrk.total, (std::array<INTEGER, 4>{1, 1, 1, 1}));
  EXPECT_EQ(g_uowrk.base[0], g_un.bind_core);
}

// Repeated queries of one unit keep its binding: the second binding in the
// same mode loads nothing. Another mode, another unit bound in between, or
// the record written back makes the next binding load the record again and
// show it as stored.
TEST_F(Binding, RepeatedBindingKeepsTheRecordUntilTheUnitLayerChanges) {
  const INTEGER a = add_bound_unit(), other = add_bound_unit();
  INTEGER st = 0;
  auto word47 = [] {
    INTEGER v = -1;
    EXPECT_TRUE(uo_int(4, 7, v));
    return v;
  };
  UOPLOD(a, 3, st);
  UNFREE(a, 0);
  const std::uint64_t kept = g_un.stamp;
  st = -1;
  UOPLOD(a, 3, st);
  EXPECT_EQ(g_un.stamp, kept) << "the record was loaded again";
  EXPECT_EQ(st, kStatusWord);
  EXPECT_EQ(bind().mode, 3);
  EXPECT_EQ(word47(), uoplod_int_tag(4, 7));
  UNFREE(a, 0);

  UOPLOD(a, 2, st);
  EXPECT_NE(g_un.stamp, kept);
  EXPECT_EQ(bind().mode, 2);
  UNFREE(a, 0);

  // The record changed through the work position and written back.
  UOPLOD(a, 3, st);
  UNFREE(a, 0);
  UNSET(a, 3);
  UNSEC(132, a, 0);
  UnBank& work = g_un.bank(un::kWork);
  cm_seti(work.sector(unb::kInt, 4) + 7, 99);
  UNSEC(232, a, 0);
  UNFREE(a, 0);
  UOPLOD(a, 3, st);
  EXPECT_EQ(word47(), 99);
  UNFREE(a, 0);

  // A word written in place on file, as the column burst writes its
  // sections' records.
  UOPLOD(a, 3, st);
  UNFREE(a, 0);
  INTEGER ilen = 0, iaddr = 0, part = 0, total = 0, addr = 0, w = 77;
  UNPNTR(a, ilen, iaddr, part, total, addr);
  FILPRT(kFiWrite, &w, 1, total, total, addr, offset_of(a, sb::kInt, 4) + 7);
  UOPLOD(a, 3, st);
  EXPECT_EQ(word47(), 77);
  UNFREE(a, 0);

  // Another unit bound in between: each binding shows its own record.
  for (INTEGER u : {other, a, other}) {
    UOPLOD(u, 3, st);
    EXPECT_EQ(g_un.bank(un::kReader).unit, u);
    EXPECT_EQ(word47(), u == a ? 77 : uoplod_int_tag(4, 7));
    UNFREE(u, 0);
  }
}

}  // namespace
}  // namespace tvx::fitest
