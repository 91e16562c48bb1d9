// Stream copies, protection of the current positions and descriptions.
#include "datamgr/srdup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/chstor.hpp"
#include "srtest.hpp"

namespace tvx::fitest {
namespace {

class StreamCopy : public StreamClass {
 protected:
  // A source stream with every copied word set.
  INTEGER source() {
    const INTEGER s = create("SRC");
    for (int k = 1; k <= sr::kRealHeadLen; ++k) rh(k) = 1000.0 + k;
    for (int v = 1; v <= 4; ++v)
      for (int i = 1; i <= kNC; ++i) vec(v, i) = v + i / 100.0;
    ih(sr::kIhThermo) = 4;
    ih(sr::kIhPhase) = 10000000;
    ih(sr::kIhWord10) = 77;
    ih(sr::kIhWord31) = 31;
    ih(sr::kIhFlags) = 5;
    return s;
  }
};

TEST_F(StreamCopy, DuplicateIntoANewInternalStream) {
  const INTEGER s = source();
  INTEGER d = 0;
  SRDUP(s, d);
  ASSERT_GT(d, 0);
  EXPECT_NE(d, s);
  EXPECT_EQ(ISRSTA(d), sr::kInternal);
  EXPECT_TRUE(fblank(ISRID(d).view()));
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), d);
  EXPECT_EQ(g_head.cur(sr::kView).stream(), s);
  for (int k = 1; k <= sr::kRealHeadLen; ++k) EXPECT_EQ(rh(k), 1000.0 + k) << k;
  for (int v = 1; v <= 3; ++v)
    for (int i = 1; i <= kNC; ++i) EXPECT_EQ(vec(v, i), v + i / 100.0);
  EXPECT_EQ(ih(sr::kIhSource), s);
  EXPECT_EQ(ih(sr::kIhThermo), 4);
  EXPECT_EQ(ih(sr::kIhPhase), -10000000);
  EXPECT_EQ(ih(sr::kIhWord10), 0);
  EXPECT_EQ(ih(sr::kIhWord31), 31);
  EXPECT_EQ(ih(sr::kIhFlags), 0);  // not copied
  // The copy is writable and changed.
  EXPECT_EQ(slot_of(d).write, 1);
}

// Component vector 4 is copied only when the problem has solids.
TEST_F(StreamCopy, FourthVectorOnlyWithSolids) {
  struct Case {
    INTEGER solids1, solids2;
    bool copied;
  };
  for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 3, true}}) {
    SCOPED_TRACE(c.solids1 * 10 + c.solids2);
    g_ccls.w(cc::kSolids1) = c.solids1;
    g_ccls.w(cc::kSolids2) = c.solids2;
    const INTEGER s = source();
    const INTEGER d = create(c.copied ? "DEST1" : "DEST0");
    for (int i = 1; i <= kNC; ++i) vec(4, i) = -7.0;
    INTEGER dest = d;
    SRDUP(s, dest);
    EXPECT_EQ(dest, d);
    for (int i = 1; i <= kNC; ++i) EXPECT_EQ(vec(4, i), c.copied ? 4 + i / 100.0 : -7.0);
    SRKILL(s);
    SRKILL(d);
  }
}

// Protection across temporary work: the slots of both positions keep their
// streams, and afterwards both positions show them again.
TEST_F(StreamCopy, SaveAndRestorePositions) {
  const INTEGER a = create("A"), b = create("B");
  const Ptr index = close_class();
  open_class(index);
  SRSET(a, kSrReadOnly);
  SRSETT(b);
  const INTEGER ha = slot_of(a).hier, hb = slot_of(b).hier;
  ASSERT_EQ(ha, 2);
  ASSERT_EQ(hb, 1);
  SRSAVE();
  EXPECT_EQ(slot_of(a).hier, 12);
  EXPECT_EQ(slot_of(b).hier, 11);
  // Temporary work on both positions.
  INTEGER tmp = 0;
  SRDUP(b, tmp);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), tmp);
  SRKILL(tmp);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), 0);
  SRREST();
  EXPECT_EQ(slot_of(a).hier, 2);
  EXPECT_EQ(slot_of(b).hier, 1);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), a);
  EXPECT_EQ(g_head.cur(sr::kView).stream(), b);
  EXPECT_EQ(slot_of(a).write, 0);  // made current read-only
}

TEST_F(StreamCopy, SaveAndRestoreWithNothingInBetween) {
  const INTEGER a = create("A"), b = create("B");
  SRSETT(a);
  SRSET(b, kSrWritable);
  SRSAVE();
  SRREST();
  EXPECT_EQ(slot_of(a).hier, 1);
  EXPECT_EQ(slot_of(b).hier, 2);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), b);
  EXPECT_EQ(g_head.cur(sr::kView).stream(), a);
  // Marks of 10 or less stay as they are.
  SCSET(g_ent.sr.slots, slot_of(a).slot, "HIER", "STORE", 7);
  SRREST();
  EXPECT_EQ(slot_of(a).hier, 7);
}

// ---------------------------------------------------------------------------
// Descriptions.

struct DescCase {
  INTEGER format, separator;
  const char* kind;
  INTEGER number;
  std::string id;
  std::string name;
  std::string want;
};

std::string desc(INTEGER format, INTEGER separator, Str kind, INTEGER number, Str id, Str name) {
  FChar<kDescTextLen> text("garbage");
  XXDESC(text.txt(), format, separator, kind, number, id, name);
  return std::string(ftrim(text.view()));
}

TEST(EntityDescription, Layouts) {
  const std::string name40 = "Feed to column" + std::string(26, ' ');
  const std::vector<DescCase> cases = {
      {0, 0, "STREAM", 12, "FEED        ", name40,
       "STREAM   12  - 'FEED        ' - 'Feed to column" + std::string(26, ' ') + "'"},
      {0, 1, "STREAM", 12, "FEED        ", name40, "STREAM   12 , 'FEED', 'Feed to column'"},
      {1, 1, "STREAM", 12, "FEED        ", "", "  12 , 'FEED'"},
      {1, 0, "UNIT", 3, "", "", "   3"},
      {0, 1, "UNIT", 3, "F1", "", "UNIT    3 , 'F1'"},
      {0, 1, "UNIT", 3, "", "Name", "UNIT    3 , 'Name'"},
      // A blank identifier with a name still gets its fixed-column part.
      {0, 0, "UNIT", 3, "            ", "Name", "UNIT    3  - '            ' - 'Name'"},
      {0, 0, "STREAM", 12345, "", "", "STREAM ****"},
      {1, 1, "STREAM", -12, "X", "", " -12 , 'X'"},
      // The four columns' limits, as printf's %4d fills them.
      {1, 0, "UNIT", 0, "", "", "   0"},
      {1, 0, "UNIT", 9999, "", "", "9999"},
      {1, 0, "UNIT", 10000, "", "", "****"},
      {1, 0, "UNIT", -999, "", "", "-999"},
      {1, 0, "UNIT", -1000, "", "", "****"},
      {1, 0, "UNIT", -2147483647 - 1, "", "", "****"},
      // Cut at column 75.
      {0, 0, "STREAM", 1, "ABCDEFGHIJKL", name40,
       std::string("STREAM    1  - 'ABCDEFGHIJKL' - 'Feed to column") + std::string(26, ' ') + "'"},
      {0, 1, "STREAM", 1, "ABCDEFGHIJKL", std::string(80, 'N'),
       "STREAM    1 , 'ABCDEFGHIJKL', '" + std::string(75 - 31, 'N')},
  };
  for (const DescCase& c : cases) {
    const std::string got = desc(c.format, c.separator, c.kind, c.number, c.id, c.name);
    EXPECT_EQ(got, c.want.substr(0, 75)) << c.kind << " " << c.number << " " << c.format << c.separator;
  }
}

TEST(EntityDescription, CutOrPaddedToTheCallersText) {
  FChar<16> small;
  XXDESC(small.txt(), 0, 1, "STREAM", 1, "ABC", "");
  EXPECT_EQ(std::string(small.view()), "STREAM    1 , 'A");
  FChar<90> big("x");
  XXDESC(big.txt(), 1, 1, "UNIT", 1, "", "");
  EXPECT_EQ(std::string(big.view()), "   1" + std::string(86, ' '));
}

TEST_F(StreamCopy, StreamDescription) {
  const INTEGER a = create("FEED");
  INTEGER ierr;
  CHSTOR("Feed to column", cm_ivec(g_head.cur(sr::kWork).ih(32), 10).p, 10, ierr);
  FChar<kDescTextLen> text;
  // Tens digit 1: the stream's own identifier and description.
  SRDESC(text.txt(), 11, a, "X", "Y");
  EXPECT_EQ(std::string(ftrim(text.view())), "STREAM    1 , 'FEED', 'Feed to column'");
  // Tens digit 0: the caller's; hundreds digit 1: the number alone.
  SRDESC(text.txt(), 101, a, "X", "Y");
  EXPECT_EQ(std::string(ftrim(text.view())), "   1 , 'X', 'Y'");
}

}  // namespace
}  // namespace tvx::fitest
