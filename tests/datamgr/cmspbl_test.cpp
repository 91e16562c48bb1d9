// Special core blocks: user and special blocks laid out in the arena and read
// and written through the component pointers, against hand-worked positions.
#include "datamgr/cmspbl.hpp"

#include "datamgr/coolds.hpp"
#include "runtime/chstor.hpp"
#include "dstest.hpp"

namespace tvx::fitest {
namespace {

class SpecialBlocks : public DataSets {
 protected:
  void SetUp() override {
    DataSets::SetUp();
    g_spptr = {};
  }
  struct Block {
    INTEGER len = 0, core = kUnassigned, status = -1, count = 0;
  };
  static Block define(INTEGER kind, INTEGER count) {
    Block b;
    b.count = count;
    CMSPBL(b.count, spb::kDefine, kind, b.len, b.core, b.status);
    return b;
  }
  // Text of words first..first+n-1 of integer sector s of the current block.
  static std::string text(int s, INTEGER first, INTEGER n) {
    std::string t(static_cast<std::size_t>(4 * n), '?');
    INTEGER ierr = 0;
    CHRETR(Txt(t.data(), t.size()), cm_ivec(g_sb.position(sb::kInt, s) + first - 1, n).p, n, ierr);
    return t;
  }
};

TEST_F(SpecialBlocks, UserBlockOfSeventyFive) {
  const Block b = define(2, 75);
  ASSERT_EQ(b.status, 0);
  SBSETC(b.len, b.core);
  SbTables& t = g_sb;
  EXPECT_EQ(t.count(sb::kDP, 1), 60);
  EXPECT_EQ(t.count(sb::kInt, 1), 3);
  EXPECT_EQ(image(t.position(sb::kInt, 1), 3), (std::vector<INTEGER>{75, 0, 75}));
  EXPECT_EQ(t.count(sb::kInt, 2), 180);
  EXPECT_EQ(t.count(sb::kInt, 3), 60);
  EXPECT_EQ(t.count(sb::kInt, 4), 225);  // 75 text slots
  EXPECT_EQ(t.count(sb::kInt, 5), 360);
  EXPECT_EQ(t.count(sb::kInt, 6), 60);
  EXPECT_EQ(text(5, 6 * 8 + 1, 6), "USER PROPERTY 9         ");
  EXPECT_EQ(text(5, 6 * 9 + 1, 6), "USER PROPERTY 10        ");
  EXPECT_EQ(text(5, 6 * 59 + 1, 6), "USER PROPERTY 60        ");
  EXPECT_EQ(text(2, 1, 180), std::string(720, ' '));
  EXPECT_EQ(text(4, 1, 180), std::string(720, ' '));
  EXPECT_EQ(cm_geti(t.position(sb::kInt, 4) + 181), 0);  // slots past the properties stay empty
  for (INTEGER i = 1; i <= 60; ++i)
    EXPECT_EQ(cm_geti(t.position(sb::kDP, 1) + 9 * (i - 1) + dp::kAddress), kNone);
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(g_spptr[1].sector(s), t.position(sb::kInt, s));
  EXPECT_EQ(g_spptr[1].dp, t.position(sb::kDP, 1));
  EXPECT_EQ(g_spptr[0].sector(1), 0);
}

TEST_F(SpecialBlocks, SpecialBlockAndOtherKinds) {
  const Block b = define(1, 10);
  ASSERT_EQ(b.status, 0);
  SBSETC(b.len, b.core);
  EXPECT_EQ(g_sb.count(sb::kDP, 1), 101);
  EXPECT_EQ(g_sb.count(sb::kInt, 4), 303);  // m = max(101, 10)
  EXPECT_EQ(g_sb.count(sb::kInt, 5), 1);
  EXPECT_EQ(g_sb.count(sb::kInt, 6), 1);
  EXPECT_EQ(cm_geti(g_sb.position(sb::kInt, 5) + 1), 0);
  EXPECT_EQ(g_spptr[0].sector(3), g_sb.position(sb::kInt, 3));
  // Kind 3 is laid out as kind 2 and publishes nothing.
  const SpPointers before = g_spptr[1];
  const Block c = define(3, 0);
  SBSETC(c.len, c.core);
  EXPECT_EQ(g_sb.count(sb::kInt, 5), 360);
  EXPECT_EQ(g_spptr[1].sector(5), before.sector(5));
  // A count too large to lay out fails without publishing.
  const SpPointers kept = g_spptr[0];
  EXPECT_EQ(define(1, 2000000000).status, 1);
  EXPECT_EQ(g_spptr[0].sector(4), kept.sector(4));
}

TEST_F(SpecialBlocks, ReadAndWriteThroughTheComponentPointers) {
  Block b = define(2, 61);
  // A read without a stored block fails and keeps the pointer words.
  const SpPointers before = g_spptr[1];
  Block r;
  CMSPBL(r.count, spb::kRead, 2, r.len, r.core, r.status);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.core, kUnassigned);
  EXPECT_EQ(g_spptr[1].sector(1), before.sector(1));

  INTEGER st = -1;
  CMSPBL(b.count, spb::kWrite, 2, b.len, b.core, st);
  EXPECT_EQ(st, 1);  // a new block: its pointer changed
  const Ptr p = Ptr(std::to_array(g_cof.head.pw[cof::kSpecial2 - 1]));
  CMSPBL(b.count, spb::kWrite, 2, b.len, b.core, st);
  EXPECT_EQ(st, 0);  // rewritten in place
  EXPECT_EQ(Ptr(std::to_array(g_cof.head.pw[cof::kSpecial2 - 1])), p);

  CMSPBL(r.count, spb::kRead, 2, r.len, r.core, r.status);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.count, 61);
  EXPECT_NE(r.core, b.core);
  EXPECT_EQ(image(r.core, r.len), image(b.core, b.len));
  EXPECT_EQ(g_spptr[1].sector(1), g_sb.position(sb::kInt, 1));
  EXPECT_GT(g_spptr[1].sector(1), r.core);
}

}  // namespace
}  // namespace tvx::fitest
