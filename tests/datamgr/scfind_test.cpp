// Slot structures: layout, the eviction preference order (clean, changed,
// older), reuse, write-back requests, resizing and hierarchy options.
#include "datamgr/scfind.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "datamgr/cminit.hpp"
#include "tests/datamgr/abort_text.hpp"

namespace tvx {
namespace {

// State word of slot k, written or read directly.
INTEGER state_of(INTEGER h, INTEGER k) { return cm_geti(h + sc::kSlotWords * k + sc::kState); }
void set_state(INTEGER h, INTEGER k, INTEGER v) { cm_seti(h + sc::kSlotWords * k + sc::kState, v); }
INTEGER counter_of(INTEGER h, INTEGER k) { return state_of(h, k) % sc::kWriteUnit; }

struct Found {
  INTEGER slot = 0, core = 0, state = 0;
};

Found find(INTEGER h, INTEGER entity, INTEGER length, INTEGER hier = 0) {
  Found f;
  SCFIND(entity, length, hier, h, f.slot, f.core, f.state);
  return f;
}

struct SlotInfo {
  INTEGER entity, length, core, level, write, hier;
};

SlotInfo info(INTEGER h, INTEGER k) {
  SlotInfo s{};
  SCGET(h, k, s.entity, s.length, s.core, s.level, s.write, s.hier);
  return s;
}

class Slots : public ::testing::Test {
 protected:
  void SetUp() override { CMINIT(0, 0, 0); }
  void TearDown() override {
    if (h != kUnassigned) SCKILL(h);
    EXPECT_EQ(h, kUnassigned);
    // Every area went back: the arena is one free block again.
    EXPECT_EQ(cm_geti(cm::kHeader + cm::kRight), 2);
    EXPECT_EQ(cm_geti(2 + cm::kLength), 999996);
    CMINIT(0, 0, 0);
  }
  INTEGER h = kUnassigned;
};

TEST_F(Slots, CreateLaysOutTheStructure) {
  SCCREA(2, 2, 30, h);
  ASSERT_NE(h, kUnassigned);
  EXPECT_EQ(cm_geti(h + 1), 0);
  EXPECT_EQ(cm_geti(h + sc::kCount), 30);
  EXPECT_EQ(cm_geti(h + 3), 0);
  EXPECT_EQ(cm_geti(h + sc::kLevelOption), 2);
  EXPECT_EQ(cm_geti(h + sc::kHierOption), 2);
  for (INTEGER k = 1; k <= 30; ++k) {
    const SlotInfo s = info(h, k);
    EXPECT_EQ(s.entity, sc::kEmpty);
    EXPECT_EQ(s.length + s.core + s.level + s.write + s.hier, 0);
  }
  EXPECT_EQ(g_sclayer.routine.view(), "SCGET ");
}

TEST_F(Slots, AllPinnedGivesNoSlot) {
  SCCREA(2, 2, 30, h);
  for (INTEGER e = 1; e <= 30; ++e) {
    const Found f = find(h, e, 50);
    ASSERT_EQ(f.slot, e);
    EXPECT_EQ(f.state, -1);
    SCSET(h, f.slot, "LEVEL", "INCREASE", e % 2 == 0 ? 2 : 3);
  }
  const Found f = find(h, 31, 50);
  EXPECT_EQ(f.slot, 0);
  EXPECT_EQ(f.core, kUnassigned);
  EXPECT_EQ(f.state, 0);
  // Releasing one pin makes that slot the victim.
  SCSET(h, 17, "LEVEL", "DECREASE", 0);
  EXPECT_EQ(info(h, 17).level, 0);
  EXPECT_EQ(find(h, 31, 50).slot, 17);
  EXPECT_EQ(info(h, 17).entity, 31);
}

TEST_F(Slots, CleanBeforeChangedBeforeOlder) {
  SCCREA(1, 0, 2, h);
  find(h, 1, 10);
  find(h, 2, 10);
  set_state(h, 1, 9990);   // level 0, clean, older
  set_state(h, 2, 10005);  // level 0, changed, even older
  const Found f = find(h, 3, 10);
  EXPECT_EQ(f.slot, 1);
  EXPECT_EQ(f.state, -1);
  EXPECT_EQ(state_of(h, 1), 9999);
  EXPECT_EQ(state_of(h, 2), 10005);  // its counter was below 9990: unchanged
}

TEST_F(Slots, ReuseRule) {
  struct Case { INTEGER area, request; bool kept; };
  const Case cases[] = {{301, 100, false}, {300, 100, true}, {100, 100, true},
                        {99, 100, false},  {31, 10, false},  {30, 10, true}};
  for (const Case& c : cases) {
    SCCREA(1, 0, 1, h);
    find(h, 1, c.area);
    SCSET(h, 1, "WRITE", "STORE", 1);
    const Found out = find(h, 2, c.request);  // hands entity 1 back for writing
    ASSERT_EQ(out.state, 1);
    ASSERT_EQ(info(h, 1).entity, sc::kEmpty);
    const Found f = find(h, 2, c.request);
    EXPECT_EQ(f.slot, 1);
    EXPECT_EQ(f.state, -1);
    EXPECT_EQ(info(h, 1).length, c.kept ? c.area : c.request) << c.area << " " << c.request;
    if (c.kept) {
      EXPECT_EQ(f.core, out.core);
    }
    EXPECT_EQ(info(h, 1).core, f.core);
    SCKILL(h);
  }
}

TEST_F(Slots, WriteBackIsAskedOnce) {
  SCCREA(1, 0, 1, h);
  const Found a = find(h, 7, 20);
  SCSET(h, 1, "WRITE", "STORE", 1);
  SCSET(h, 1, "HIER", "STORE", 2);
  const INTEGER counter = counter_of(h, 1);
  const Found b = find(h, 8, 20, 1);
  EXPECT_EQ(b.slot, 1);
  EXPECT_EQ(b.state, 7);
  EXPECT_EQ(b.core, a.core);
  const SlotInfo s = info(h, 1);
  EXPECT_EQ(s.entity, sc::kEmpty);
  EXPECT_EQ(s.level + s.write + s.hier, 0);
  EXPECT_EQ(counter_of(h, 1), counter);
  const Found c = find(h, 8, 20, 1);
  EXPECT_EQ(c.slot, 1);
  EXPECT_EQ(c.state, -1);
  EXPECT_EQ(info(h, 1).hier, 1);
}

// Writes slot k's words directly: entity, an area of `length` words (none
// for 0), state word and hierarchy mark.
void put_slot(INTEGER h, INTEGER k, INTEGER entity, INTEGER length, INTEGER state,
              INTEGER mark = 0) {
  const INTEGER b = h + sc::kSlotWords * k;
  cm_seti(b + sc::kEntity, entity);
  cm_seti(b + sc::kLength, length);
  cm_seti(b + sc::kCore, length > 0 ? ICMGTI(length, 0) : 0);
  cm_seti(b + sc::kState, state);
  cm_seti(b + sc::kHierMark, mark);
}

TEST_F(Slots, PreferenceOrder) {
  // Slots: 1 holds entity 1, 2 empty with 40 words, 3 empty with 15 words,
  // 4 without area, 5 holds entity 5 (the oldest).
  struct Case { INTEGER entity, length; bool fill_empties, fill_no_area; INTEGER want, length_after; };
  const Case cases[] = {
      {1, 10, false, false, 1, 10},   // the holder first
      {9, 20, false, false, 2, 40},   // the only empty area that fits
      {9, 12, false, false, 3, 15},   // the best fit of two
      {9, 50, false, false, 3, 50},   // no fit: the smallest empty area, resized
      {9, 50, true, false, 4, 50},    // no empty slot: the first without an area
      {9, 10, true, true, 5, 10},     // then the best eviction candidate
  };
  for (const Case& c : cases) {
    SCCREA(1, 0, 5, h);
    put_slot(h, 1, 1, 10, 9997);
    put_slot(h, 2, c.fill_empties ? 2 : sc::kEmpty, 40, 9998);
    put_slot(h, 3, c.fill_empties ? 3 : sc::kEmpty, 15, 9999);
    put_slot(h, 4, c.fill_no_area ? 4 : sc::kEmpty, c.fill_no_area ? 10 : 0, 9996);
    put_slot(h, 5, 5, 10, 9000);
    const Found f = find(h, c.entity, c.length);
    EXPECT_EQ(f.slot, c.want) << c.entity << " " << c.length;
    EXPECT_EQ(f.state, c.entity == 1 ? 0 : -1);
    EXPECT_EQ(info(h, f.slot).length, c.length_after);
    EXPECT_EQ(info(h, f.slot).entity, c.entity);
    SCKILL(h);
  }
  // A tie between eviction candidates goes to the lower slot.
  SCCREA(1, 0, 3, h);
  put_slot(h, 1, 1, 10, 9999);
  put_slot(h, 2, 2, 10, 9000);
  put_slot(h, 3, 3, 10, 9000);
  EXPECT_EQ(find(h, 4, 10).slot, 2);
}

TEST_F(Slots, ResizeKeepsTheRecord) {
  SCCREA(1, 0, 2, h);
  const Found f = find(h, 4, 10);
  for (INTEGER k = 1; k <= 10; ++k) cm_seti(f.core + k, 100 + k);
  SCSET(h, f.slot, "LEVEL", "STORE", 3);
  SCSET(h, f.slot, "WRITE", "STORE", 1);
  // Within 1 to 3 times the need the area stays.
  Found g = find(h, 4, 4);
  EXPECT_EQ(g.state, 0);
  EXPECT_EQ(g.core, f.core);
  EXPECT_EQ(info(h, 1).length, 10);
  // Larger: a new area with the record copied, pin and write flag kept.
  g = find(h, 4, 40, 2);
  EXPECT_EQ(g.state, 0);
  EXPECT_EQ(info(h, 1).length, 40);
  for (INTEGER k = 1; k <= 10; ++k) EXPECT_EQ(cm_geti(g.core + k), 100 + k);
  EXPECT_EQ(info(h, 1).level, 3);
  EXPECT_EQ(info(h, 1).write, 1);
  EXPECT_EQ(info(h, 1).hier, 2);
  // Much smaller: the first words move across.
  const Found s = find(h, 4, 3, 1);
  EXPECT_EQ(s.state, 0);
  EXPECT_EQ(info(h, 1).length, 3);
  for (INTEGER k = 1; k <= 3; ++k) EXPECT_EQ(cm_geti(s.core + k), 100 + k);
  EXPECT_EQ(info(h, 1).hier, 2);  // the higher mark stays
}

TEST_F(Slots, RecencyCountersStayDistinct) {
  constexpr INTEGER n = 8;
  SCCREA(1, 0, n, h);
  find(h, 1, 10);
  find(h, 2, 10);
  find(h, 1, 10);
  EXPECT_EQ(counter_of(h, 1), sc::kRecent);
  EXPECT_EQ(counter_of(h, 2), sc::kRecent - 1);
  for (INTEGER k = 3; k <= n; ++k) EXPECT_EQ(state_of(h, k), 0);  // never used
  std::mt19937 rng(7);
  for (int step = 0; step < 3000; ++step) {
    const INTEGER e = 1 + static_cast<INTEGER>(rng() % 20);
    const Found f = find(h, e, 1 + static_cast<INTEGER>(rng() % 60));
    ASSERT_NE(f.slot, 0);
    ASSERT_EQ(counter_of(h, f.slot), sc::kRecent);
    std::set<INTEGER> counters;
    int used = 0;
    for (INTEGER k = 1; k <= n; ++k) {
      if (info(h, k).entity == sc::kEmpty) continue;
      ++used;
      const INTEGER c = counter_of(h, k);
      ASSERT_GT(c, sc::kRecent - n);
      counters.insert(c);
    }
    ASSERT_EQ(static_cast<int>(counters.size()), used) << "step " << step;
  }
}

// The class routines' eviction loop: find, write back what is handed back,
// find again. Records hold their entity number in every word.
TEST_F(Slots, EvictionLoopWritesBackLeastRecentlyUsed) {
  SCCREA(1, 0, 3, h);
  std::map<INTEGER, std::vector<INTEGER>> disk;
  std::vector<INTEGER> order;  // entities written back
  auto use = [&](INTEGER e, INTEGER length) {
    Found f = find(h, e, length);
    while (f.state > 0) {
      const INTEGER len = info(h, f.slot).length;
      std::vector<INTEGER>& rec = disk[f.state];
      rec.assign(len, 0);
      for (INTEGER k = 1; k <= len; ++k) rec[k - 1] = cm_geti(f.core + k);
      order.push_back(f.state);
      f = find(h, e, length);
    }
    EXPECT_NE(f.slot, 0);
    if (f.state == -1) {
      for (INTEGER k = 1; k <= length; ++k) cm_seti(f.core + k, e);
    }
    SCSET(h, f.slot, "WRITE", "STORE", 1);
    return f.slot;
  };
  use(1, 10);
  use(2, 10);
  use(3, 10);
  use(1, 10);  // 2 is now the least recently used
  use(4, 10);
  use(5, 10);  // then 3
  use(1, 10);
  use(6, 25);  // then 4 (1 was refreshed); the 10-word area is resized
  ASSERT_EQ(order, (std::vector<INTEGER>{2, 3, 4}));
  for (INTEGER e : order) {
    ASSERT_EQ(disk[e].size(), 10u);
    for (INTEGER v : disk[e]) EXPECT_EQ(v, e);
  }
  INTEGER slot = 0, core = 0;
  SCLOC(6, h, slot, core);
  EXPECT_NE(slot, 0);
  EXPECT_EQ(info(h, slot).length, 25);
  EXPECT_EQ(cm_geti(core + 25), 6);
}

TEST_F(Slots, HierarchyOptions) {
  // Option 1: slot k serves hierarchy k only.
  SCCREA(1, 1, 2, h);
  EXPECT_EQ(find(h, 5, 10, 2).slot, 2);
  EXPECT_EQ(find(h, 6, 10, 1).slot, 1);
  EXPECT_EQ(find(h, 7, 10, 0).slot, 0);
  EXPECT_EQ(find(h, 7, 10, 3).slot, 0);
  EXPECT_EQ(find(h, 7, 10, 2).slot, 2);  // evicts 5
  INTEGER slot = -5, core = 0;
  SCLOC(7, h, slot, core);  // nothing is considered at hierarchy 0
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(core, kUnassigned);
  SCKILL(h);

  // Option 2: a higher mark protects its slot from a lower positive request.
  SCCREA(1, 2, 2, h);
  find(h, 1, 10, 3);
  find(h, 2, 10, 1);
  // Slot 1 (mark 3) is older but protected against hierarchy 2.
  const Found f = find(h, 9, 10, 2);
  EXPECT_EQ(f.slot, 2);
  EXPECT_EQ(info(h, 1).hier, 3);
  // An equal mark does not protect: slot 1 is the oldest.
  EXPECT_EQ(find(h, 11, 10, 3).slot, 1);
  EXPECT_EQ(info(h, 1).hier, 3);
  // Nor against hierarchy 0: slot 2 is the oldest now, then slot 1 although marked 3.
  SCLOC(9, h, slot, core);
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(core, info(h, 2).core);
  EXPECT_EQ(find(h, 10, 10, 0).slot, 2);
  EXPECT_EQ(find(h, 12, 10, 0).slot, 1);
  SCLOC(99, h, slot, core);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(core, kUnassigned);
}

TEST_F(Slots, HierarchyValueMarksOneSlot) {
  SCCREA(1, 2, 3, h);
  find(h, 1, 10, 2);
  find(h, 2, 10, 2);
  EXPECT_EQ(info(h, 1).hier, 0);
  EXPECT_EQ(info(h, 2).hier, 2);
  find(h, 1, 10, 3);
  EXPECT_EQ(info(h, 1).hier, 3);
  find(h, 1, 10, 1);  // the holder keeps the higher mark
  EXPECT_EQ(info(h, 1).hier, 3);
}

TEST_F(Slots, SetKeywordsAndActions) {
  SCCREA(2, 0, 1, h);
  find(h, 1, 10);
  struct Case { const char* keyword; const char* action; INTEGER value, level, write, hier; };
  const Case cases[] = {
      {"LEVEL", "INCREASE", 2, 2, 0, 0},  {"LEVEL", "INCREASE", 1, 2, 0, 0},
      {"LEVEL", "DECREASE", 0, 0, 0, 0},  {"LEVEL", "STORE", 5, 5, 0, 0},
      {"WRITE", "STORE", 1, 5, 1, 0},     {"WRITE", "DECREASE", 3, 5, 1, 0},
      {"HIER", "INCREASE", 4, 5, 1, 4},   {"HIER", "DECREASE", 2, 5, 1, 2},
      {"HIERX", "STORE", 9, 5, 1, 2},     {"LEVEL   ", "STORE", 1, 1, 1, 2},
      {"WRITE", "STORE", 12, 1, 9, 2},    {"LEVEL", "STORE", -3, 0, 9, 2},
      {"WRITE", "", 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCSET(h, 1, c.keyword, c.action, c.value);
    const SlotInfo s = info(h, 1);
    EXPECT_EQ(s.level, c.level) << c.keyword << " " << c.action << " " << c.value;
    EXPECT_EQ(s.write, c.write) << c.keyword << " " << c.action << " " << c.value;
    EXPECT_EQ(s.hier, c.hier);
    EXPECT_EQ(counter_of(h, 1), sc::kRecent);  // the counter is never touched
  }
  EXPECT_EQ(g_sclayer.routine.view(), "SCGET ");
}

TEST(SlotsDeath, ChecksEndTheRun) {
  CMINIT(0, 0, 0);
  INTEGER h = kUnassigned;
  SCCREA(1, 0, 2, h);
  INTEGER slot = 0, core = 0, state = 0;
  INTEGER e = 0, l = 0, c = 0, lv = 0, wr = 0, hi = 0;
  const char* none = "*** ABORT ***  SLOT CONTROL STRUCTURE DOES NOT EXIST";
  EXPECT_ABORT(SCFIND(1, 10, 0, 0, slot, core, state), none, "SUBSYSTEM SC", "FAILED IN SCFIND");
  EXPECT_ABORT(SCFIND(1, 10, 0, kUnassigned, slot, core, state), none);
  EXPECT_ABORT(SCFIND(-1, 10, 0, h, slot, core, state), "BAD ENTITY NUMBER", "NUM ER -1");
  EXPECT_ABORT(SCFIND(1, 10, -1, h, slot, core, state), "BAD HIERARCHY", "HIER -1");
  EXPECT_ABORT(SCFIND(1, 0, 0, h, slot, core, state), "BAD ENTITY LENGTH", "LENGTH 0");
  EXPECT_ABORT(SCSET(h, 0, "LEVEL", "STORE", 1), "BAD SLOT NUMBER", "FAILED IN SCSET",
               "NUM ER 0", "MAXIMUM 2");
  EXPECT_ABORT(SCSET(h, 3, "LEVEL", "STORE", 1), "BAD SLOT NUMBER", "NUM ER 3", "MAXIMUM 2");
  EXPECT_ABORT(SCSET(kUnassigned, 1, "LEVEL", "STORE", 1), none, "FAILED IN SCSET");
  EXPECT_ABORT(SCGET(h, 3, e, l, c, lv, wr, hi), "BAD SLOT NUMBER", "FAILED IN SCGET");
  EXPECT_ABORT(SCLOC(-2, h, slot, core), "BAD ENTITY NUMBER", "FAILED IN SCLOC", "NUM ER -2");
  EXPECT_ABORT(SCLOC(1, 0, slot, core), none, "FAILED IN SCLOC");
  EXPECT_ABORT(SCCREA(1, 0, 2, h), "SLOT CONTROL STRUCTURE ALREADY EXISTS", "FAILED IN SCCREA");
  INTEGER fresh = kUnassigned;
  EXPECT_ABORT(SCCREA(-1, 0, 2, fresh), "BAD LEVEL OPTION", "OPTION -1");
  EXPECT_ABORT(SCCREA(1, 3, 2, fresh), "BAD HIERARCHY OPTION", "OPTION 3");
  EXPECT_ABORT(SCCREA(1, -1, 2, fresh), "BAD HIERARCHY OPTION", "OPTION -1");
  EXPECT_ABORT(SCCREA(1, 0, 0, fresh), "BAD NUMBER OF SLOTS", "NUM ER 0");
  EXPECT_ABORT(SCCREA(1, 0, 2000000000, fresh), "NO MEMORY AVAILABLE FOR SLOT CONTROL STRUCTURE");
  INTEGER gone = kUnassigned;
  EXPECT_ABORT(SCKILL(gone), none, "FAILED IN SCKILL");
  // A record the arena cannot hold.
  EXPECT_ABORT(SCFIND(1, 2111111110, 0, h, slot, core, state),
               "*** ABORT ***  NO MEMORY AVAILABLE FOR SLOT", "FAILED IN SCFIND");
  SCKILL(h);
  CMINIT(0, 0, 0);
}

}  // namespace
}  // namespace tvx
