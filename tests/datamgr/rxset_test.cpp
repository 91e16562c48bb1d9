// Reaction records: set-up publishes sectors and areas, evicted changed
// records are written back, identifier searches and counts, load and reset.
#include "datamgr/rxset.hpp"

#include "enttest.hpp"

namespace tvx::fitest {
namespace {

using ::testing::HasSubstr;

class Reactions : public EntityStore {
 protected:
  void SetUp() override {
    EntityStore::SetUp();
    g_rxclass = RxClassWords();
    Ptr p = no_block(), q = no_block();
    INTEGER st = 0;
    FBIBEG(6, kRxsNameLen, kRxsDataLen, kRxsPageLen, kRxsMaxPages, g_rxclass.sets, p.data(), st);
    FBIBEG(6, kRxNameLen, kRxDataLen, kRxPageLen, kRxMaxPages, g_rxclass.index, q.data(), st);
    SCCREA(kRxLevelOption, kRxHierOption, kRxSlots, g_rxclass.slots);
    g_msg_sink = record_message;
    g_shown.clear();
  }

  // Messages shown by the display hook (an abort still ends the test's call).
  static inline std::vector<std::string> g_shown;
  static void record_message(INTEGER n, const MsgLine* lines, INTEGER mode) {
    std::string text;
    for (INTEGER i = 0; i < n; ++i) text += std::string(lines[i].view()) + "\n";
    if (mode != 0) throw_abort(n, lines, mode);
    g_shown.push_back(text);
  }

  // A reaction record: integer sectors 1-9 and real sectors 1-13, integer
  // sector 1 word 1 holding mark.
  static Ptr reaction_record(INTEGER mark) {
    INTEGER ints[kRxIntSectors], reals[kRxRealSectors];
    for (INTEGER& n : ints) n = 2;
    for (INTEGER& n : reals) n = 2;
    SbLayout l;
    l.kind(sb::kInt, kRxIntSectors, ints).kind(sb::kReal, kRxRealSectors, reals);
    return store(l, [mark] { cm_seti(g_sb.position(sb::kInt, 1) + 1, mark); });
  }
  // A reaction-set record: integer sectors 1 and 2, sector 1 word 1 = mark.
  static Ptr set_record(INTEGER mark) {
    const INTEGER ints[2] = {4, 3};
    SbLayout l;
    l.kind(sb::kInt, 2, ints);
    return store(l, [mark] { cm_seti(g_sb.position(sb::kInt, 1) + 1, mark); });
  }
  static INTEGER add_reaction(Str id, Str set, std::vector<INTEGER> data, INTEGER mark = 0) {
    FChar<kRxNameLen> name;
    fmove(fsub(name.txt(), 1, 12), id);
    fmove(fsub(name.txt(), 13, 24), set);
    return add(g_rxclass.index, name, data[0] >= 2 ? reaction_record(mark) : no_block(), data);
  }
  static INTEGER add_set(Str id, INTEGER status, INTEGER mark) {
    return add(g_rxclass.sets, id, status >= 2 ? set_record(mark) : no_block(), {status});
  }
};

TEST_F(Reactions, SetUpPublishesTheSectorsAndTheArea) {
  add_reaction("R1", "SET1", {2, 0, 1, 1}, 11);
  const INTEGER r2 = add_reaction("R2", "SET1", {2, 0, 1, 2}, 22);
  RXSET(r2, 1);
  const RxPosition& t = g_rxclass.pos(2);
  EXPECT_EQ(t.rx, r2);
  EXPECT_EQ(cm_geti(t.sint[0] + 1), 22);
  EXPECT_EQ(cm_geti(t.sint[8] + 2), tag(sb::kInt, 9, 2));
  EXPECT_EQ(cm_getr(t.sreal[12] + 1), rtag(sb::kReal, 13, 1));
  const Slot s = slot_of(g_rxclass.slots, r2);
  EXPECT_EQ(t.core, s.core);
  EXPECT_EQ(g_ent.last_core, s.core);
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(s.write, 1);

  INTEGER core = 0;
  RXSTUP(1, 1, 10, core);
  EXPECT_EQ(g_rxclass.pos(1).rx, 1);
  EXPECT_EQ(cm_geti(g_rxclass.pos(1).sint[0] + 1), 11);
  EXPECT_EQ(g_rxclass.pos(2).rx, r2);
  EXPECT_EQ(slot_of(g_rxclass.slots, 1).write, 0);
}

TEST_F(Reactions, AnEvictedChangedReactionIsWrittenBackAndLeavesItsPositions) {
  for (int k = 1; k <= 3; ++k) add_reaction(numbered("R", k), "S", {2, 0, 0, 0}, 10 * k);
  SCKILL(g_rxclass.slots);
  SCCREA(kRxLevelOption, kRxHierOption, 1, g_rxclass.slots);
  INTEGER core = 0;
  RXSTUP(1, 1, 0, core);
  cm_seti(g_rxclass.pos(1).sint[1] + 1, 777);
  RXSET(2, 10);
  EXPECT_EQ(g_rxclass.pos(1).rx, 0);
  RXSET(1, 10);
  EXPECT_EQ(cm_geti(g_rxclass.pos(2).sint[1] + 1), 777);
  EXPECT_THAT(abort_of([] {
                RXSET(1, 2);
                RXSET(3, 0);
              }),
              aborts_with({"NO SLOTS AVAILABLE", "SUBSYSTEM RX", "FAILED IN RXSLOT",
                           "USER CALL RXSET"}));
}

TEST_F(Reactions, StatusesBelowTwoAndUnknownNumbersEndTheRun) {
  const INTEGER declared = add_reaction("R1", "S", {1, 0, 0, 0});
  EXPECT_THAT(abort_of([&] { RXSET(declared, 0); }),
              aborts_with({"BAD REACTION NUMBER", "SUBSYSTEM RX", "FAILED IN RXSTUP",
                           "USER CALL RXSET", "REACTION 1", "STATUS 1"}));
  EXPECT_THAT(abort_of([] { RXSET(5, 0); }), aborts_with({"BAD REACTION NUMBER", "REACTION 5",
                                                          "STATUS 0"}));
  EXPECT_ABORT(RXSET(0, 0), "BAD REACTION NUMBER", "STATUS 0");
}

TEST_F(Reactions, IdentifierSearchesFollowTheDataWords) {
  // Entry 7 of reaction R7 names entry 3 as its primary one.
  for (int k = 1; k <= 6; ++k) add_reaction(numbered("X", k), "SA", {2, 0, 0, 0});
  add_reaction("R7", "SB", {2, 0, 1, 3});
  add_reaction("R8", "SB", {2, 0, 1, 8});
  add_reaction("R7", "SC", {2, 0, 1, 9});
  struct Case {
    const char* set;
    const char* rx;
    INTEGER want;
  };
  const Case cases[] = {
      {"", "", 0},           {"SB", "R7", 7},     {"SC", "R7", 9},     {"SA", "R7", 0},
      {"", "R7", -7},        {"", "R8", 8},       {"", "X1", 0},       {"SB", "", 7},
      {"SA", "", 0},         {"SC   ", "R7  ", 9}, {"", "R9", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IRXNO(c.set, c.rx), c.want) << c.set << "/" << c.rx;
  EXPECT_EQ(g_rxclass.routine.view(), "IRXNO ");

  // A declared reaction (status 0 in data word 1 never matches a search).
  add_reaction("R5", "SD", {0, 0, 1, 12});
  EXPECT_EQ(IRXNO("", "R5"), 0);
  EXPECT_EQ(IRXNO("SD", ""), 0);
}

TEST_F(Reactions, IdentifiersAndCounts) {
  const INTEGER r1 = add_reaction("$R1", "SET1", {3, 0, 0, 0});
  const INTEGER r2 = add_reaction("R2", "SET2", {2, 0, 0, 0});
  EXPECT_EQ(IRXID(r1).view(), "            ");
  EXPECT_EQ(IRXSID(r1).view(), "SET1        ");
  EXPECT_EQ(IRXID(r2).view(), "R2          ");
  EXPECT_EQ(IRXSID(r2).view(), "SET2        ");
  EXPECT_EQ(IRXID(0).view(), "            ");
  EXPECT_EQ(IRXSID(-1).view(), "            ");
  EXPECT_EQ(IRXSID(9).view(), "            ");

  Entry e = entry(g_rxclass.index, r1);
  INTEGER st = 0;
  FBINUM(kFbDelete, g_rxclass.index, r1, e.name.txt(), e.dp.data(), e.data.data(), st);
  EXPECT_EQ(IRXNOR(), 2);
  EXPECT_EQ(IRXSID(r1).view(), "            ");
  EXPECT_EQ(g_rxclass.routine.view(), "IRXSID");

  add_set("SET1", 2, 1);
  const INTEGER s2 = add_set("SET2", 2, 2);
  EXPECT_EQ(IRSNO("SET2"), s2);
  EXPECT_EQ(IRSNO("SET2        X"), s2);
  EXPECT_EQ(IRSNO("SET3"), 0);
  EXPECT_EQ(IRSNO(""), 0);
}

TEST_F(Reactions, SetsLoadIntoTheirPositionsAndGoBackIntoTheirOwnRecords) {
  const INTEGER s1 = add_set("SET1", 2, 101);
  const INTEGER s2 = add_set("SET2", 2, 202);
  INTEGER status = -1;
  RXSGET(s1, 2, status);
  EXPECT_EQ(status, 0);
  const RxSetPosition& p = g_rxclass.set(2);
  ASSERT_NE(p.core, 0);
  EXPECT_EQ(cm_geti(p.sint[0] + 1), 101);
  EXPECT_EQ(cm_geti(p.sint[1] + 3), tag(sb::kInt, 2, 3));

  // A change, then the set is released: written into SET1's record.
  cm_seti(p.sint[0] + 2, 5555);
  RXSFRE(s1, 2, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(p.core, 0);
  EXPECT_EQ(p.sint[0], 0);
  EXPECT_EQ(stored(entry(g_rxclass.sets, s1).dp)[22 + 2 * 2 + 1], 5555);

  // Released under another set's number, the area still goes back into
  // the set it was loaded from.
  RXSGT1(s1, 0, status);
  cm_seti(g_rxclass.set(1).sint[0] + 2, 6666);
  RXSFRE(s2, 1, status);
  EXPECT_EQ(stored(entry(g_rxclass.sets, s1).dp)[22 + 2 * 2 + 1], 6666);
  EXPECT_EQ(stored(entry(g_rxclass.sets, s2).dp)[22 + 2 * 2], 202);
  EXPECT_EQ(stored(entry(g_rxclass.sets, s2).dp)[22 + 2 * 2 + 1], tag(sb::kInt, 1, 2));
}

TEST_F(Reactions, ALoadReplacesThePositionsSetWithoutWritingIt) {
  const INTEGER s1 = add_set("SET1", 2, 101);
  const INTEGER s2 = add_set("SET2", 2, 202);
  INTEGER status = 0;
  RXSGT1(s1, 0, status);
  const INTEGER old = g_rxclass.set(1).core;
  cm_seti(g_rxclass.set(1).sint[0] + 2, 9999);
  RXSGT1(s2, 0, status);
  EXPECT_EQ(cm_geti(g_rxclass.set(1).sint[0] + 1), 202);
  EXPECT_NE(g_rxclass.set(1).core, old);
  EXPECT_EQ(stored(entry(g_rxclass.sets, s1).dp)[22 + 2 * 2 + 1], tag(sb::kInt, 1, 2));
}

TEST_F(Reactions, TheRestoreResetForgetsReactionsAndSets) {
  add_reaction("R1", "S", {2, 0, 0, 0});
  const INTEGER s1 = add_set("S", 2, 101);
  INTEGER core = 0, status = 0;
  RXSET(1, 0);
  RXSTUP(1, 1, 10, core);
  RXSGET(s1, 3, status);
  cm_seti(g_rxclass.set(3).sint[0] + 2, 31);
  rx_reset_positions();
  EXPECT_EQ(g_rxclass.pos(1).rx, 0);
  EXPECT_EQ(g_rxclass.pos(2).rx, 0);
  EXPECT_EQ(g_rxclass.set(3).core, 0);
  // The forgotten area is not written into the set.
  RXSFRE(s1, 3, status);
  EXPECT_EQ(stored(entry(g_rxclass.sets, s1).dp)[22 + 2 * 2 + 1], tag(sb::kInt, 1, 2));
}

TEST_F(Reactions, ReleasingAnEmptyPositionClearsItsSectorWords) {
  const INTEGER s1 = add_set("SET1", 2, 101);
  g_rxclass.set(3).sint[0] = 17;
  g_rxclass.set(3).sint[1] = 18;
  INTEGER status = -1;
  RXSFRE(s1, 3, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(g_rxclass.set(3).sint[0], 0);
  EXPECT_EQ(g_rxclass.set(3).sint[1], 0);
  EXPECT_EQ(g_rxclass.set(3).core, 0);
}

TEST_F(Reactions, ABadSetPositionIsAnErrorMessageAndNothingElse) {
  const INTEGER s1 = add_set("SET1", 2, 101);
  for (INTEGER position : {0, 4, -1}) {
    INTEGER status = -1;
    RXSGET(s1, position, status);
    EXPECT_EQ(status, 1);
    RXSFRE(s1, position, status);
    EXPECT_EQ(status, 1);
  }
  ASSERT_EQ(g_shown.size(), 6u);
  EXPECT_THAT(g_shown[0], HasSubstr("REACTION SET POSITION OUTSIDE 1 TO 3"));
  for (const RxSetPosition& p : g_rxclass.setpos) EXPECT_EQ(p.core, 0);
}

TEST_F(Reactions, BadSetsEndTheRunWithTheirTexts) {
  const INTEGER declared = add_set("SET1", 1, 0);
  INTEGER status = 0;
  EXPECT_THAT(abort_of([&] { RXSGET(declared, 1, status); }),
              aborts_with({"BAD REACTION SET", "SUBSYSTEM RXS", "FAILED IN RXSTUP",
                           "USER CALL RXSGET", "REACTION 1", "STATUS 1"}));
  EXPECT_EQ(status, 2);
  status = 0;
  EXPECT_THAT(abort_of([&] { RXSFRE(7, 2, status); }),
              aborts_with({"BAD REACTION SET", "SUBSYSTEM RXSET", "FAILED IN RXSTUP",
                           "USER CALL RXSFRE", "REACTION 7", "STATUS 0"}));
  EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace tvx::fitest
