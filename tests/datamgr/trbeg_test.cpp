// Call trace: silent at zero counters, trace counts, leaf calls, the counters
// falling only where they should, and nested frames indented.
#include "datamgr/trbeg.hpp"

#include <gmock/gmock.h>

#include <climits>

#include "fitest.hpp"
#include "runtime/cpu.hpp"

namespace tvx::fitest {
namespace {

using ::testing::ElementsAre;

using Trace = FileLayer;

// The frame line of a routine at depth 1: name, "-->" in columns 14-16,
// dashes from column 19 to 78.
std::string frame(const std::string& verb, const std::string& name, const std::string& arrow) {
  std::string s = verb + " " + name;
  s.resize(13, ' ');
  s += arrow + "  ";
  s.resize(78, '-');
  return s;
}

// A detail line: the bar up to the column, three blanks, the text.
std::string detail(int column, const std::string& bar, const std::string& text) {
  std::string s = bar;
  s.resize(static_cast<std::size_t>(column), ' ');
  s[column - 1] = bar.empty() ? '|' : '>';
  return s + "   " + text;
}

// Values of a detail text: six blanks, then I10 fields separated by a blank.
std::string values(std::initializer_list<long> v) {
  std::string s = "      ";
  char f[16];
  bool first = true;
  for (long x : v) {
    std::snprintf(f, sizeof f, "%10ld", x);
    if (!first) s += ' ';
    s += f;
    first = false;
  }
  return s;
}

TEST_F(Trace, SilentWithTheCountersAtZero) {
  report_to_file();
  create();
  const INTEGER seq = attach(2);
  INTEGER w[300] = {}, blk = kNone;
  FILEIO(kFiWrite, w, 300, 300, blk);
  FILPRT(kFiRead, w, 3, 300, 300, blk, 124);
  FILFRE(300, blk);
  FIDTCH(seq, 3);
  EXPECT_TRUE(report_lines().empty());
  // Every level-0 or level-1 step counted the counters down.
  EXPECT_LT(g_fi.trc_all, -10);
  EXPECT_LT(g_fi.trc_rec, -5);
  EXPECT_LT(g_fi.trc_open, -1);
  EXPECT_EQ(g_trace.depth, 0);
}

TEST_F(Trace, CounterOfTwoTracesTwoFrames) {
  create();
  attach(2);
  INTEGER blk[3];
  for (INTEGER& b : blk) {
    INTEGER w[1] = {};
    b = kNone;
    FILEIO(kFiWrite, w, 1, 1, b);
  }
  report_to_file();
  g_fi.trc_all = 2;
  for (INTEGER& b : blk) FILFRE(1, b);
  const std::vector<std::string> l = report_lines();
  ASSERT_EQ(l.size(), 2u * 6u);
  for (int f = 0; f < 2; ++f) {
    const auto* p = &l[6 * f];
    EXPECT_EQ(p[0], frame("ENTER", "FILFRE", "-->"));
    EXPECT_EQ(p[1], detail(16, "", "IN    --LENTOT-- ---IBLK---"));
    EXPECT_EQ(p[2], detail(16, "", values({1, 211000003 + f})));
    EXPECT_EQ(p[3], detail(16, "", "OUT   ----NH---- ---SIZE---"));
    EXPECT_EQ(p[4], detail(16, "", values({10 + f, 1})));
    EXPECT_EQ(p[5], frame("LEAVE", "FILFRE", "<--"));
  }
  EXPECT_EQ(g_fi.trc_all, -1);
  EXPECT_EQ(g_trace.depth, 0);
}

TEST_F(Trace, LeafCallsTraceWithEitherCounter) {
  create();
  attach(2);
  INTEGER w[130] = {}, blk = 211000000;
  FILEIO(kFiWrite, w, 130, 130, blk);
  report_to_file();
  g_fi.trc_rec = 1;
  FILEIO(kFiRead, w, 130, 130, blk);
  const std::vector<std::string> l = report_lines();
  EXPECT_THAT(l, ElementsAre(
                     detail(14, "CALL FIURN", "IN    ----IU---- ---IBLK--- --NWORDS-- ---UNIT---"),
                     detail(14, "CALL FIURN", values({1, 211000003, 125, 211}))));
}

TEST_F(Trace, CountersFallOnlyAtEntriesAndLeafCalls) {
  INTEGER c = 1;
  EXPECT_TRUE(TRBEG(kTrMore, c, "X"));  // level 2 leaves the counter
  EXPECT_EQ(c, 1);
  EXPECT_TRUE(TRBEG(kTrLeaf, c, "X"));
  EXPECT_EQ(c, 0);
  EXPECT_FALSE(TRBEG(kTrEnter, c, "X"));
  EXPECT_EQ(c, -1);
  EXPECT_FALSE(TRBEG(kTrLeave, c, "X"));
  EXPECT_EQ(c, -1);
  EXPECT_EQ(g_trace.depth, 1);  // raised by the level-2 step only
  // A counter at its lowest value stays there instead of wrapping around.
  c = INT_MIN;
  EXPECT_FALSE(TRBEG(kTrEnter, c, "X"));
  EXPECT_EQ(c, INT_MIN);
}

// The trace state is set again only when the first-call registry asks.
TEST_F(Trace, StartUpResetsTheStateOnlyAfterARegistryReset) {
  g_trace.depth = 3;
  TRINIT();
  EXPECT_EQ(g_trace.depth, 3);
  INTEGER all = -1, first = 0;
  INIDAT(all, first);
  TRINIT();
  EXPECT_EQ(g_trace.depth, 0);
  EXPECT_TRUE(fblank(g_trace.frame));
}

TEST_F(Trace, NestedFramesIndentTwoColumns) {
  report_to_file();
  INTEGER c = 10;
  ASSERT_TRUE(TRBEG(kTrEnter, c, "OUTER"));
  ASSERT_TRUE(TRBEG(kTrEnter, c, "INNER"));
  g_fi.text.assign("DETAIL");
  TRLINE();
  ASSERT_TRUE(TRBEG(kTrLeave, c, "INNER"));
  TREND();
  ASSERT_TRUE(TRBEG(kTrLeaf, c, "FIURN"));
  g_fi.text.blank();
  TRLINE();  // a blank text writes nothing
  ASSERT_TRUE(TRBEG(kTrLeave, c, "OUTER"));
  TREND();
  TREND();  // nothing pending
  const std::vector<std::string> l = report_lines();
  std::string inner = "ENTER INNER";
  inner.resize(15, ' ');
  inner += "-->  ";
  inner.resize(78, '-');
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0], frame("ENTER", "OUTER", "-->"));
  EXPECT_EQ(l[1], inner);
  EXPECT_EQ(l[2], detail(18, "", "DETAIL"));
  EXPECT_EQ(l[3].substr(0, 18), "LEAVE INNER    <--");
  EXPECT_EQ(l[4], frame("LEAVE", "OUTER", "<--"));
  EXPECT_EQ(g_trace.depth, 0);
  EXPECT_EQ(c, 7);
}

}  // namespace
}  // namespace tvx::fitest
