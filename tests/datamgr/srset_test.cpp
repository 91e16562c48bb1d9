// Stream class: creation and generated names, current positions, slots and
// eviction, deletion, queries, statistics, and streams stored and read back;
// stored records that lack a part of their form.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/chstor.hpp"
#include "srtest.hpp"
#include "tests/datamgr/abort_text.hpp"

namespace tvx::fitest {
namespace {

using StreamSet = StreamClass;

std::string id_of(INTEGER n) { return std::string(ISRID(n).view()); }
std::string stored_name(INTEGER n) {
  FChar<12> name;
  Ptr dp{};
  INTEGER data, st;
  FBINUM(kFbGet, g_ent.sr.index, n, name.txt(), dp.data(), &data, st);
  return std::string(name.view());
}
std::string pad12(const std::string& s) { return s + std::string(12 - s.size(), ' '); }
// prefix followed by the number.
std::string numbered(const char* prefix, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%d", prefix, n);
  return buf;
}

// ---------------------------------------------------------------------------
// Creation.

TEST_F(StreamSet, GeneratedNames) {
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(id_of(create(" ")), pad12(numbered("S", i)));
  // The sixth generated name: $S6 for an internal stream, reported blank.
  const INTEGER internal = create("", sr::kInternal);
  EXPECT_EQ(stored_name(internal), pad12("$S6"));
  EXPECT_EQ(id_of(internal), pad12(""));
  EXPECT_EQ(ISRSTA(internal), sr::kInternal);
  // A normal stream takes S7; "$" asks for an internal-looking name.
  EXPECT_EQ(id_of(create(" ")), pad12("S7"));
  EXPECT_EQ(stored_name(create("$")), pad12("$S8"));
  EXPECT_EQ(g_ent.sr.head(sr::kHeadNames), 8);
}

TEST_F(StreamSet, GeneratedNameWithStatusTwoAfterFive) {
  g_ent.sr.head(sr::kHeadNames) = 5;
  const INTEGER s = create(" ");
  EXPECT_EQ(id_of(s), pad12("S6"));
  EXPECT_EQ(ISRNO("S6"), s);
}

// A generated name already taken is skipped.
TEST_F(StreamSet, GeneratedNameSkipsTakenNames) {
  create("S1");
  create("S2");
  EXPECT_EQ(id_of(create(" ")), pad12("S3"));
}

// Counters from 1,000,000 on are written in full, so every counter still
// gives a name of its own (a six-column field would give "S******" for all).
TEST_F(StreamSet, GeneratedNamesPastSixDigits) {
  g_ent.sr.head(sr::kHeadNames) = 999999;
  EXPECT_EQ(id_of(create(" ")), pad12("S1000000"));
  EXPECT_EQ(id_of(create(" ")), pad12("S1000001"));
  EXPECT_EQ(stored_name(create(" ", sr::kInternal)), pad12("$S1000002"));
}

TEST_F(StreamSet, CreateResults) {
  const INTEGER a = create("FEED");
  const INTEGER b = create("OTHER");
  ASSERT_EQ(g_head.cur(sr::kWork).stream(), b);
  INTEGER n = 0, result = -1;
  // Same identifier and status: result 1, made current at position 2.
  SRCREA(sr::kNormal, "FEED", n, result);
  EXPECT_EQ(result, kSrExisted);
  EXPECT_EQ(n, a);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), a);
  // Another status: result 2 and nothing changes.
  SRSETT(b);
  const CurStream pos2 = g_head.cur(sr::kWork), pos1 = g_head.cur(sr::kView);
  for (INTEGER status : {sr::kDeclared, sr::kInternal}) {
    SRCREA(status, "FEED", n, result);
    EXPECT_EQ(result, kSrOtherStatus);
    EXPECT_EQ(ISRSTA(a), sr::kNormal);
  }
  EXPECT_EQ(std::vector<INTEGER>(pos2.word, pos2.word + 10),
            std::vector<INTEGER>(g_head.cur(sr::kWork).word, g_head.cur(sr::kWork).word + 10));
  EXPECT_EQ(std::vector<INTEGER>(pos1.word, pos1.word + 10),
            std::vector<INTEGER>(g_head.cur(sr::kView).word, g_head.cur(sr::kView).word + 10));
  // The identifier counts by its first 12 characters.
  SRCREA(sr::kNormal, "FEED        and more", n, result);
  EXPECT_EQ(result, kSrExisted);
  EXPECT_EQ(n, a);
}

TEST_F(StreamSet, DeclareThenCreate) {
  INTEGER d = 0, result = -1;
  SRCREA(sr::kDeclared, "LATER", d, result);
  EXPECT_EQ(result, kSrCreated);
  EXPECT_EQ(ISRSTA(d), sr::kDeclared);
  EXPECT_EQ(stored(d).dp, no_block());
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), 0);
  // Declaring again: still result 0.
  INTEGER again = 0;
  SRCREA(sr::kDeclared, "LATER", again, result);
  EXPECT_EQ(result, kSrCreated);
  EXPECT_EQ(again, d);
  // Creating it gives it a record.
  SRCREA(sr::kNormal, "LATER", again, result);
  EXPECT_EQ(result, kSrCreated);
  EXPECT_EQ(again, d);
  EXPECT_EQ(ISRSTA(d), sr::kNormal);
  EXPECT_NE(stored(d).dp[dp::kAddress - 1], kNone);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), d);
}

TEST_F(StreamSet, BadStreamNumberEndsTheRun) {
  INTEGER d = 0, result;
  SRCREA(sr::kDeclared, "LATER", d, result);
  create("A");
  EXPECT_ABORT(SRSET(d, 0), "BAD STREAM NUMBER", "SUBSYSTEM SR", "FAILED IN SRSTUP",
               "USER CALL SRSET", "STREAM 1", "STATUS 1");
  EXPECT_ABORT(SRSETT(99), "BAD STREAM NUMBER", "FAILED IN SRSTUP", "USER CALL SRSETT",
               "STREAM 99", "STATUS 0");
  EXPECT_ABORT(SRSET(0, 0), "BAD STREAM NUMBER", "STREAM 0", "STATUS 0");
}

// A stored record whose directory lacks a part of the record form, or gives
// one shorter than the form, ends the set-up that reads it: its readers take
// the headers and vectors at the directory's positions without a check, so
// a record without real sectors (positions unassigned, far outside the
// arena) or with a part cut short would send them outside the record. The
// damage each case makes passes the block check; the word patched is first
// checked to hold the form's value, and the record read back sound after.
TEST_F(StreamSet, StoredRecordWithoutAPartOfItsFormEndsTheSetUp) {
  const INTEGER a = create("A");
  rh(sr::kRhTemp) = 321.5;
  const INTEGER addr = stored(a).dp[dp::kAddress - 1];
  const Ptr index = close_class();
  reattach();
  // Words of the stored block (1-based): the sector counts, the count of
  // the first sector of a kind in its directory, the first sizing value.
  const auto first_count = [&](int kind) { return stored_word(addr, sb::kDirOff + kind) + 1; };
  const struct {
    const char* what;
    INTEGER word, form, damaged;
    std::vector<const char*> texts;
  } cases[] = {
      {"no real sectors", sb::kCount + sb::kReal, 1 + sr::kVectors, 0,
       {"KIND 6", "SECTOR 1", "LENGTH -1", "REQUIRE 95"}},
      {"real header of three reals", first_count(sb::kReal), sr::kRealHeadLen, 3,
       {"KIND 6", "SECTOR 1", "LENGTH 3", "REQUIRE 95"}},
      {"integer header of ten words", first_count(sb::kInt), sr::kIntHeadLen, 10,
       {"KIND 4", "SECTOR 1", "LENGTH 10", "REQUIRE 46"}},
      {"component vectors one short", stored_word(addr, sb::kSizOff) + 1, kNC, kNC - 1,
       {"KIND 6", "SECTOR 2", "LENGTH 9", "REQUIRE 10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(stored_word(addr, c.word), c.form);
    patch(addr, c.word, c.damaged);
    EXPECT_ABORT(
        {
          open_class(index);
          SRSET(a, kSrReadOnly);
        },
        "STREAM RECORD LAYOUT INVALID", "SUBSYSTEM SR", "FAILED IN SRPNT", "USER CALL SRSET",
        "STREAM 1", c.texts[0], c.texts[1], c.texts[2], c.texts[3]);
    patch(addr, c.word, c.form);
  }
  open_class(index);
  SRSET(a, kSrReadOnly);
  EXPECT_EQ(rh(sr::kRhTemp), 321.5);
}

// ---------------------------------------------------------------------------
// Positions, slots and eviction.

TEST_F(StreamSet, SecondViewLeavesTheWorkingPositionAlone) {
  std::vector<INTEGER> s;
  for (int i = 1; i <= 7; ++i) s.push_back(create(numbered("S", 100 + i)));
  SRSET(s[4], kSrWritable);
  const CurStream pos2 = g_head.cur(sr::kWork);
  SRSETT(s[6]);
  EXPECT_EQ(g_head.cur(sr::kView).stream(), s[6]);
  EXPECT_EQ(std::vector<INTEGER>(pos2.word, pos2.word + 10),
            std::vector<INTEGER>(g_head.cur(sr::kWork).word, g_head.cur(sr::kWork).word + 10));
  // Both positions show their own records.
  EXPECT_NE(g_head.cur(sr::kView).w(sr::kCore), g_head.cur(sr::kWork).w(sr::kCore));
  // Read-only at position 1: the slot's write flag stays as it is.
  const Ptr index = close_class();
  open_class(index);
  SRSETT(s[6]);
  EXPECT_EQ(slot_of(s[6]).write, 0);
  EXPECT_EQ(slot_of(s[6]).level, 0);
  SRSET(s[6], 3);
  EXPECT_EQ(slot_of(s[6]).write, 1);
  EXPECT_EQ(slot_of(s[6]).level, 3);
  EXPECT_EQ(slot_of(s[6]).hier, 2);
}

// A changed stream pushed out of its slot is written back first, and the
// position that showed it no longer does.
TEST_F(StreamSet, EvictionWritesBackAndClearsThePosition) {
  const INTEGER a = create("A");
  rh(sr::kRhTemp) = 345.5;
  SRFREE(a, 0);
  SRSETT(a);
  ASSERT_EQ(g_head.cur(sr::kView).stream(), a);
  const Ptr before = stored(a).dp;
  // 30 more streams, each released, take every slot.
  for (int i = 0; i < sr::kRecSlots; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "B%d", i);
    SRFREE(create(id), 0);
  }
  EXPECT_EQ(slot_of(a).slot, 0);
  EXPECT_EQ(g_head.cur(sr::kView).stream(), 0);
  EXPECT_EQ(stored(a).dp, before);  // same length: rewritten in place
  SRSET(a, kSrReadOnly);
  EXPECT_EQ(rh(sr::kRhTemp), 345.5);
}

// A position shows a stream while its table names it and a slot still holds
// the record at the table's core; writable asks for the write flag too.
TEST_F(StreamSet, ShownWhileTheSlotHoldsTheRecordWhereTheTableSays) {
  const INTEGER a = create("A"), b = create("B");
  SRSET(a, kSrWritable);
  EXPECT_TRUE(sr_shown(a, sr::kWork, true));
  EXPECT_FALSE(sr_shown(b, sr::kWork, false));  // another stream's table
  EXPECT_FALSE(sr_shown(a, sr::kView, false));  // position 1 shows nothing
  EXPECT_FALSE(sr_shown(0, sr::kWork, false));
  const CurStream table_a = g_head.cur(sr::kWork);
  // Read-only at position 1 after a close and open: no write flag.
  const Ptr index = close_class();
  open_class(index);
  SRSETT(b);
  EXPECT_TRUE(sr_shown(b, sr::kView, false));
  EXPECT_FALSE(sr_shown(b, sr::kView, true));
  // A table kept from before the slots changed hands shows nothing.
  g_head.cur(sr::kWork) = table_a;
  EXPECT_FALSE(sr_shown(a, sr::kWork, false));
  SRSET(a, kSrWritable);
  const CurStream again = g_head.cur(sr::kWork);
  for (int i = 0; i < sr::kRecSlots; ++i) SRFREE(create(numbered("E", i)), 0);
  g_head.cur(sr::kWork) = again;
  EXPECT_EQ(slot_of(a).slot, 0);
  EXPECT_FALSE(sr_shown(a, sr::kWork, false));
  // Deleted: its positions are cleared.
  SRSET(b, kSrWritable);
  SRKILL(b);
  EXPECT_FALSE(sr_shown(b, sr::kWork, false));
}

TEST_F(StreamSet, AllSlotsPinnedEndsTheRun) {
  for (int i = 0; i < sr::kRecSlots; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "P%d", i);
    SRSET(create(id), i % 2 ? 2 : 3);
  }
  EXPECT_ABORT(create("ONE MORE"), "NO SLOTS AVAILABLE", "SUBSYSTEM SR", "FAILED IN SRSLOT",
               "USER CALL SRCREA");
  // Released to level 1, a slot can be taken again.
  SRFREE(1, 1);
  create("ONE MORE");
  EXPECT_EQ(slot_of(1).slot, 0);
}

TEST_F(StreamSet, FreeClampsTheLevel) {
  const INTEGER a = create("A");
  SRSET(a, 3);
  SRFREE(a, 7);  // clamped to 3: nothing lowered
  EXPECT_EQ(slot_of(a).level, 3);
  SRFREE(a, 2);
  EXPECT_EQ(slot_of(a).level, 2);
  SRFREE(a, -1);  // clamped to 0
  EXPECT_EQ(slot_of(a).level, 0);
  SRFREE(99, 0);  // in no slot: nothing
  SRFREE(0, 0);
}

// ---------------------------------------------------------------------------
// Deletion and counts.

// Look-ups by name follow every deletion and creation, also when the same
// name was looked up just before.
TEST_F(StreamSet, CountAfterDelete) {
  const INTEGER a = create("A"), b = create("B"), c = create("C");
  EXPECT_EQ(ISRNO("B"), b);
  SRKILL(b);
  EXPECT_EQ(ISRNOS(), 3);
  EXPECT_EQ(ISRSTA(b), 0);
  EXPECT_EQ(id_of(b), pad12(""));
  EXPECT_EQ(ISRNO("B"), 0);
  EXPECT_EQ(ISRSTA(a), sr::kNormal);
  EXPECT_EQ(ISRSTA(c), sr::kNormal);
  // The freed number is the next one used.
  EXPECT_EQ(create("D"), b);
  EXPECT_EQ(ISRNO("D"), b);
  EXPECT_EQ(ISRNOS(), 3);
  EXPECT_EQ(create("E"), 4);
  EXPECT_EQ(ISRNOS(), 4);
  EXPECT_EQ(ISRNO("E"), 4);
  SRKILL(4);
  EXPECT_EQ(ISRNO("E"), 0);
  EXPECT_EQ(create("B"), 4);
  EXPECT_EQ(ISRNO("B"), 4);
  EXPECT_EQ(ISRNO("D"), b);
}

TEST_F(StreamSet, DeleteFreesTheRecordAndItsAuxiliaryRecords) {
  const INTEGER a = create("A");
  INTEGER status;
  SRAUX(kSrAuxForm, 3, sr::kWork, status);
  SRAUX(kSrAuxWrite, 3, sr::kWork, status);
  SRSETT(a);
  const INTEGER rec = stored(a).dp[dp::kAddress - 1];
  Ptr aux{};
  SBGETC(cm_geti(g_head.cur(sr::kWork).w(sr::kCore) + sb::kTotal), g_head.cur(sr::kWork).w(sr::kCore),
         1, 3, 0, aux.data());
  ASSERT_NE(aux[dp::kAddress - 1], kNone);
  SRKILL(a);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), 0);
  EXPECT_EQ(g_head.cur(sr::kView).stream(), 0);
  EXPECT_TRUE(in_hole(rec));
  EXPECT_TRUE(in_hole(aux[dp::kAddress - 1]));
  EXPECT_EQ(g_ent.sr.owner(3, sr::kWork), 0);
  // Its slot is released but keeps the number.
  const SlotInfo si = slot_of(a);
  EXPECT_NE(si.slot, 0);
  EXPECT_EQ(si.level, 0);
  EXPECT_EQ(si.write, 0);
  EXPECT_EQ(si.hier, 1);
  SRKILL(a);  // a freed number: nothing
  SRKILL(0);
}

// ---------------------------------------------------------------------------
// Queries.

TEST_F(StreamSet, Queries) {
  const INTEGER a = create("FEED");
  EXPECT_EQ(ISRNO("FEED"), a);
  EXPECT_EQ(ISRNO("FEED   "), a);
  EXPECT_EQ(ISRNO("feed"), 0);
  EXPECT_EQ(ISRNO(""), 0);
  EXPECT_EQ(ISRNO("NONE"), 0);
  for (INTEGER n : {-1, 0, 2}) {
    EXPECT_EQ(ISRSTA(n), 0) << n;
    EXPECT_EQ(id_of(n), pad12("")) << n;
  }
}

TEST_F(StreamSet, Description) {
  const INTEGER a = create("FEED");
  INTEGER ierr;
  CHSTOR("Feed to the column", cm_ivec(g_head.cur(sr::kWork).ih(32), 10).p, 10, ierr);
  const INTEGER b = create("B");
  EXPECT_EQ(std::string(ISRNAM(a).view()), "Feed to the column" + std::string(22, ' '));
  EXPECT_EQ(g_head.cur(sr::kView).stream(), a);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), b);
  // A declared stream: blank, position 1 untouched.
  INTEGER d, result;
  SRCREA(sr::kDeclared, "D", d, result);
  EXPECT_TRUE(fblank(ISRNAM(d).view()));
  EXPECT_EQ(g_head.cur(sr::kView).stream(), a);
  EXPECT_TRUE(fblank(ISRNAM(99).view()));
}

// ---------------------------------------------------------------------------
// Call statistics of the set-ups.

TEST_F(StreamSet, SetupStatistics) {
  const INTEGER a = create("A");
  create("B");
  const Ptr index = close_class();
  open_class(index);
  g_gdp.w(gdp::kStatistics) = 1;
  // The first set-up reads the index page and the record, the next ones
  // find the record in its slot.
  const INTEGER before = g_calls.calls(kFiStatFileio);
  SRSET(a, 0);
  const INTEGER transfers = g_calls.calls(kFiStatFileio) - before;
  EXPECT_EQ(transfers, 2);
  SRSET(a, 0);
  SRSETT(a);
  EXPECT_EQ(g_calls.calls(49), 2);
  EXPECT_EQ(g_calls.calls(50), 1);
  EXPECT_EQ(g_nested.calls(1, 17), transfers);
  EXPECT_EQ(g_nested.calls(1, 18), 0);
  EXPECT_EQ(g_calls.timed_calls(49), 0);
  g_gdp.w(gdp::kStatistics) = 0;
  SRSET(a, 0);
  EXPECT_EQ(g_calls.calls(49), 2);
}

// ---------------------------------------------------------------------------
// Streams written, stored through the index and read back after the group is
// attached again.

TEST_F(StreamSet, StoredAndReadBack) {
  struct Want {
    std::string id;
    REAL temp;
    REAL x3;
  };
  const std::vector<Want> want = {{"FEED", 300.0, 0.25}, {"VAP", 310.5, 0.5}, {"LIQ", 280.25, 0.125}};
  std::vector<INTEGER> numbers;
  for (const Want& w : want) {
    numbers.push_back(create(w.id));
    rh(sr::kRhTemp) = w.temp;
    vec(1, 3) = w.x3;
    ih(sr::kIhThermo) = 2;
  }
  // An auxiliary record of the second stream.
  SRSET(numbers[1], kSrWritable);
  INTEGER status;
  SRAUX(kSrAuxForm, 6, sr::kWork, status);
  cm_setr(g_ent.rf(rf::kK6Reals) + 40, 6.5);
  SRAUX(kSrAuxWrite, 6, sr::kWork, status);
  SRKILL(create(" ", sr::kInternal));  // a temporary stream leaves nothing behind

  const Ptr index = close_class();
  reattach();
  open_class(index);
  EXPECT_EQ(ISRNOS(), 4);
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].id);
    const INTEGER n = ISRNO(want[i].id);
    ASSERT_EQ(n, numbers[i]);
    SRSET(n, kSrReadOnly);
    EXPECT_EQ(rh(sr::kRhTemp), want[i].temp);
    EXPECT_EQ(vec(1, 3), want[i].x3);
    EXPECT_EQ(ih(sr::kIhThermo), 2);
    EXPECT_EQ(rh(sr::kRhRate), kUndefReal);
  }
  EXPECT_EQ(ISRSTA(4), 0);
  SRSET(numbers[1], kSrReadOnly);
  SRAUX(kSrAuxRead, 6, sr::kWork, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(cm_getr(g_ent.rf(rf::kK6Reals) + 40), 6.5);
  SRSET(numbers[0], kSrReadOnly);
  SRAUX(kSrAuxRead, 6, sr::kWork, status);
  EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace tvx::fitest
