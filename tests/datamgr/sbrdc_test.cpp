// Sectored block read and write: round trips of every kind, rewrite in place or
// move, corrupt stored headers, and tree deletion freeing each block once.
#include "datamgr/sbrdc.hpp"

#include "sbtest.hpp"

namespace tvx::fitest {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

class ReadWrite : public BlockLayer {
 protected:
  // A multi-part block with every kind in a new arena area, its sectors
  // filled with values that tell them apart.
  INTEGER every_kind(INTEGER& len, INTEGER extra = 0) {
    const INTEGER dpn[2] = {3, 2}, dpl[2] = {9, 3}, vatn[1] = {2}, vatl[1] = {5};
    const INTEGER sys[1] = {3}, ints[2] = {7 + extra, -1}, sgl[1] = {3}, real[2] = {2, 3};
    const INTEGER dbl[1] = {1}, siz[1] = {4};
    SbLayout l;
    l.kind(sb::kDP, 2, dpn, dpl).kind(sb::kVAT, 1, vatn, vatl).kind(sb::kSys, 1, sys);
    l.kind(sb::kInt, 2, ints).kind(sb::kSgl, 1, sgl).kind(sb::kReal, 2, real);
    l.kind(sb::kDbl, 1, dbl).sizing(1, siz);
    INTEGER core = kUnassigned, ierr = 0;
    SBMLTC(len, core, 0, ierr, l);
    SbTables& t = g_sb;
    for (int k = 1; k <= sb::kSgl; ++k)
      for (INTEGER s = 1; s <= t.nsect(k); ++s) {
        const INTEGER n = k <= 2 ? t.count(k, s) * t.entlen(k, s) : t.count(k, s);
        for (INTEGER j = 1; j <= n; ++j) {
          if (k == sb::kSgl)
            cm_sets(t.position(k, s) + j, 0.5f * static_cast<SINGLE>(j));
          else
            cm_seti(t.position(k, s) + j, 1000 * k + 100 * s + j);
        }
      }
    for (int k = sb::kReal; k <= sb::kDbl; ++k)
      for (INTEGER s = 1; s <= t.nsect(k); ++s)
        for (INTEGER j = 1; j <= t.count(k, s); ++j) cm_setr(t.position(k, s) + j, k + s / 8.0 + j * 1e-3);
    return core;
  }
};

TEST_F(ReadWrite, EveryKindRoundTripsThroughTheFile) {
  INTEGER len = 0;
  INTEGER core = every_kind(len);
  const std::vector<INTEGER> image = words(core, len);
  Ptr p = no_block();
  INTEGER istat = 0;
  SBWTC(len, core, p.data(), istat);
  EXPECT_EQ(istat, 1);
  EXPECT_THAT(p, ElementsAreArray({0, 1, 0, len, len, image[4], 0, p[7], 0}));
  EXPECT_NE(p[dp::kAddress - 1], kNone);
  CMFREI(core);

  auto read_back = [&] {
    INTEGER n = 0, c = kUnassigned, st = -1;
    SBRDC(n, c, p.data(), st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(n, len);
    EXPECT_EQ(words(c, n), image);
    // The block read is current, its positions in its new area.
    EXPECT_EQ(g_sb.position(sb::kInt, 2), c + g_sb.offset(sb::kInt, 2));
    EXPECT_EQ(g_sb.count(sb::kInt, 2), 4);
    EXPECT_EQ(cm_getr(g_sb.position(sb::kReal, 2) + 3), 6 + 2 / 8.0 + 3e-3);
    EXPECT_EQ(cm_gets(g_sb.position(sb::kSgl, 1) + 2), 1.0f);
    CMFREI(c);
  };
  read_back();
  reattach();
  read_back();
  // Into a caller's array.
  std::vector<INTEGER> a(static_cast<std::size_t>(len) + 3, -1);
  SBRDA(static_cast<INTEGER>(a.size()), a.data(), p.data(), istat);
  EXPECT_EQ(istat, 0);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), a.begin()));
  EXPECT_EQ(a[len], -1);
  EXPECT_EQ(g_sb.position(sb::kInt, 1), g_sb.offset(sb::kInt, 1));
  // Raw reads by address.
  std::vector<INTEGER> r(static_cast<std::size_t>(len));
  SBURD(len, r.data(), len, p[dp::kAddress - 1]);
  EXPECT_EQ(r, image);
  const INTEGER buf = ICMGTI(len, 0);
  SBWRD(buf, len, p[dp::kAddress - 1]);
  EXPECT_EQ(words(buf, len), image);
  EXPECT_EQ(g_sb.position(sb::kDbl, 1), ICMI2D(buf + g_sb.offset(sb::kDbl, 1)));
}

TEST_F(ReadWrite, RewriteInPlaceOrMove) {
  INTEGER len = 0, istat = 0;
  const INTEGER core = every_kind(len);
  Ptr p = no_block();
  SBWTC(len, core, p.data(), istat);
  const INTEGER addr = p[dp::kAddress - 1];

  // Unchanged: same place, nothing to store again.
  const Ptr before = p;
  SBWTC(len, core, p.data(), istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(p, before);

  // Header word 2 changed: rewritten in place, the pointer changed.
  SBIDC(len, core, 0, 5, 0);
  SBWTC(len, core, p.data(), istat);
  EXPECT_EQ(istat, 1);
  EXPECT_EQ(p[dp::kSub - 1], 5);
  EXPECT_EQ(p[dp::kAddress - 1], addr);
  EXPECT_EQ(stored_word(addr, sb::kSub), 5);

  // Grown: written elsewhere, the old space becomes a hole.
  INTEGER len2 = 0;
  const INTEGER core2 = every_kind(len2, 200);
  SBIDC(len2, core2, 0, 5, 0);
  EXPECT_FALSE(in_hole(addr));
  SBWTC(len2, core2, p.data(), istat);
  EXPECT_EQ(istat, 1);
  EXPECT_NE(p[dp::kAddress - 1], addr);
  EXPECT_EQ(p[dp::kTotal - 1], len2);
  EXPECT_TRUE(in_hole(addr));
  INTEGER n = 0, c = kUnassigned;
  SBRDC(n, c, p.data(), istat);
  EXPECT_EQ(words(c, n), words(core2, len2));
  // Words 1 and 9 of the pointer are the caller's.
  p[0] = 3;
  p[8] = 4;
  SBWTC(len2, core2, p.data(), istat);
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[8], 4);
}

TEST_F(ReadWrite, PointerWithOtherHeaderWordsRewritesInPlace) {
  // The pointer a group attach forms to its master block: total and part
  // length, header length 1, the address, nothing else.
  INTEGER len = 0, istat = 0;
  const INTEGER core = every_kind(len);
  Ptr p = no_block();
  SBWTC(len, core, p.data(), istat);
  const INTEGER addr = p[dp::kAddress - 1];
  Ptr opened{0, 0, 0, len, len, 1, 0, addr, 0};
  std::vector<INTEGER> a(static_cast<std::size_t>(len));
  SBRDA(len, a.data(), opened.data(), istat);
  a[len - 1] = 4242;
  SBWTA(len, a.data(), opened.data(), istat);
  EXPECT_EQ(istat, 1);
  EXPECT_EQ(opened[dp::kAddress - 1], addr);
  EXPECT_EQ(opened, p);
  EXPECT_FALSE(in_hole(addr));
  EXPECT_EQ(stored_word(addr, len), 4242);
}

TEST_F(ReadWrite, MissingBlockReadsNothing) {
  INTEGER len = 0;
  const INTEGER core = every_kind(len);
  const INTEGER total = g_sb.h(sb::kTotal);
  INTEGER n = 17, c = 4711, istat = 0;
  const Ptr none = no_block();
  SBRDC(n, c, none.data(), istat);
  EXPECT_EQ(istat, 1);
  EXPECT_EQ(n, 17);
  EXPECT_EQ(c, 4711);
  EXPECT_EQ(g_sb.h(sb::kTotal), total);
  EXPECT_EQ(g_sb.base, core);
}

TEST_F(ReadWrite, AreaTooShort) {
  INTEGER len = 0, istat = 0;
  const INTEGER core = every_kind(len);
  Ptr p = no_block();
  SBWTC(len, core, p.data(), istat);
  INTEGER n = len - 1, c = ICMGTI(len - 1, 0);
  EXPECT_THAT(abort_of([&] { SBRDC(n, c, p.data(), istat); }),
              aborts_with({"NOT ENOUGH SPACE AVAILABLE IN EXISTING CORE AREA", "SUBSYSTEM SB",
                           "FAILED IN SBRDC"}));
  std::vector<INTEGER> a(static_cast<std::size_t>(len) - 1);
  EXPECT_THAT(abort_of([&] { SBRDA(len - 1, a.data(), p.data(), istat); }),
              aborts_with({"NOT ENOUGH SPACE AVAILABLE IN USER ARRAY", "FAILED IN SBRDA"}));
  EXPECT_ABORT(SBRDC(n, c, p.data(), istat), "NOT ENOUGH SPACE AVAILABLE IN EXISTING CORE AREA",
               "SUBSYSTEM SB", "FAILED IN SBRDC", "REQUIRE", "AVAIL");
}

// ---- corruption of stored headers ----

struct Corruption {
  const char* name;
  int word;      // header word, or 0 for a directory word given by kind and index
  int kind;      // directory of this kind
  int index;     // word of the directory, from 0
  INTEGER value;
  std::vector<const char*> texts;
};

class StoredHeader : public ReadWrite, public ::testing::WithParamInterface<Corruption> {};

TEST_P(StoredHeader, CorruptionEndsTheRead) {
  const Corruption& c = GetParam();
  INTEGER len = 0, istat = 0;
  const INTEGER core = every_kind(len);
  Ptr p = no_block();
  SBWTC(len, core, p.data(), istat);
  const INTEGER addr = p[dp::kAddress - 1];
  const int w = c.word != 0 ? c.word : cm_geti(core + sb::kDirOff + c.kind) + c.index + 1;
  // -7777: the last word of the block; -8888: one word past the offset of
  // real sector 2, inside the block but not on a word pair.
  const INTEGER value = c.value == -7777   ? len - 1
                        : c.value == -8888 ? g_sb.offset(sb::kReal, 2) + 1
                                           : c.value;
  patch(addr, w, value);
  INTEGER n = 0, cc = kUnassigned;
  const std::string a = abort_of([&] { SBRDC(n, cc, p.data(), istat); });
  EXPECT_THAT(a, aborts_with({c.texts[0], "SUBSYSTEM SB"}));
  for (std::size_t i = 1; i < c.texts.size(); ++i) EXPECT_THAT(a, HasSubstr(c.texts[i])) << i;
}

constexpr const char* kHeader = "BLOCK HEADER INVALID";
constexpr const char* kDirectory = "BLOCK DIRECTORY INVALID";

// Directory of the kinds: dp (2 sectors): counts 0-1, offsets 2-3, lengths
// 4-5; int (2 sectors): lengths 0-1, offsets 2-3; real (2 sectors) the same.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredHeader,
    ::testing::Values(
        Corruption{"total_length", sb::kTotal, 0, 0, 40, {"BLOCK LENGTH DOES NOT MATCH DISK POINTER", "TOT LEN", "BLK LEN 40"}},
        Corruption{"part_length", sb::kPart, 0, 0, 0, {kHeader, "FAILED IN SBRDC", "WORD 4", "VALUE 0"}},
        Corruption{"header_length", sb::kHdrLen, 0, 0, 100000, {kHeader, "WORD 5", "VALUE 100000"}},
        Corruption{"sizing_count", sb::kNSiz, 0, 0, 251, {kHeader, "WORD 7", "VALUE 251"}},
        Corruption{"sector_count", sb::kCount + sb::kReal, 0, 0, 251, {kHeader, "WORD 13", "VALUE 251"}},
        Corruption{"negative_count", sb::kCount + sb::kVAT, 0, 0, -1, {kHeader, "WORD 9", "VALUE -1"}},
        Corruption{"sizing_offset", sb::kSizOff, 0, 0, 5, {kHeader, "WORD 15", "VALUE 5"}},
        Corruption{"directory_offset", sb::kDirOff + sb::kInt, 0, 0, -7777, {kHeader, "WORD 19"}},
        Corruption{"sector_offset", 0, sb::kInt, 3, -7777, {kDirectory, "KIND 4", "SECTOR 2"}},
        Corruption{"sector_in_header", 0, sb::kInt, 2, 3, {kDirectory, "KIND 4", "SECTOR 1", "OFFSET 3"}},
        Corruption{"sector_length", 0, sb::kInt, 0, 100000, {kDirectory, "KIND 4", "LENGTH 100000"}},
        Corruption{"sizing_reference", 0, sb::kInt, 1, -2, {kDirectory, "KIND 4", "SECTOR 2", "LENGTH -2"}},
        Corruption{"entry_count", 0, sb::kDP, 0, 1000, {kDirectory, "KIND 1", "SECTOR 1"}},
        Corruption{"entry_length", 0, sb::kDP, 4, -9, {kDirectory, "KIND 1", "LENGTH -9"}},
        Corruption{"odd_real_offset", 0, sb::kReal, 3, -8888, {kDirectory, "KIND 6", "SECTOR 2"}},
        Corruption{"sizing_value", 23, 0, 0, -4, {"BAD SIZING VALUE", "NUM ER 1", "VALUE -4"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadWrite, CorruptBlockEndsTheRunWithStopCode15) {
  INTEGER len = 0, istat = 0;
  const INTEGER core = every_kind(len);
  Ptr p = no_block();
  SBWTC(len, core, p.data(), istat);
  patch(p[dp::kAddress - 1], sb::kCount + sb::kInt, 9999);
  INTEGER n = 0, c = kUnassigned;
  EXPECT_ABORT(SBRDC(n, c, p.data(), istat), kHeader, "SUBSYSTEM SB", "FAILED IN SBRDC",
               "WORD 11", "VALUE 9999");
}

// ---- deleting trees ----

class Trees : public ReadWrite {
 protected:
  // Writes a block with a disk-pointer sector holding the given children
  // (full pointers) and, when split is not empty, one primary entry whose
  // 3-word secondary entries hold those pointers. Returns its pointer.
  Ptr node(const std::vector<Ptr>& children, const std::vector<Ptr>& split = {}, INTEGER id = 0) {
    const INTEGER nfull = std::max<INTEGER>(1, static_cast<INTEGER>(children.size()));
    const INTEGER dpn[2] = {nfull + 1, std::max<INTEGER>(1, static_cast<INTEGER>(split.size()))};
    const INTEGER dpl[2] = {9, 3}, ints[1] = {1};
    SbLayout l;
    l.kind(sb::kDP, 2, dpn, dpl).kind(sb::kInt, 1, ints);
    INTEGER len = 0, core = kUnassigned, ierr = 0, istat = 0;
    SBMLTC(len, core, 0, ierr, l);
    cm_seti(g_sb.position(sb::kInt, 1) + 1, id);
    fb_none(core, len, nfull + 1);
    for (INTEGER e = 1; e <= static_cast<INTEGER>(children.size()); ++e)
      SBPUTC(len, core, 1, e, 0, children[e - 1].data());
    SBSETC(len, core);
    const INTEGER prim = g_sb.position(sb::kDP, 1) + nfull * 9;
    cm_seti(prim + 1, 2);
    for (INTEGER j = 1; j <= dpn[1]; ++j) cm_seti(g_sb.position(sb::kDP, 2) + (j - 1) * 3 + 2, kNone);
    for (INTEGER j = 1; j <= static_cast<INTEGER>(split.size()); ++j)
      SBPUTC(len, core, 1, nfull + 1, j, split[j - 1].data());
    Ptr p = no_block();
    SBWTC(len, core, p.data(), istat);
    CMFREI(core);
    return p;
  }
  // Sets every full entry of sector 1 to locate no block.
  static void fb_none(INTEGER core, INTEGER len, INTEGER n) {
    for (INTEGER e = 1; e <= n; ++e) {
      const Ptr none = no_block();
      SBPUTC(len, core, 1, e, 0, none.data());
    }
  }
  // Rewrites the block of p with a child entry added (for cycles).
  void link(const Ptr& p, INTEGER entry, const Ptr& child) {
    INTEGER len = 0, core = kUnassigned, istat = 0;
    SBRDC(len, core, p.data(), istat);
    SBPUTC(len, core, 1, entry, 0, child.data());
    Ptr q = p;
    SBWTC(len, core, q.data(), istat);
    EXPECT_EQ(q, p);
    CMFREI(core);
  }
};

TEST_F(Trees, EveryReachableBlockIsFreedOnce) {
  const Ptr d = node({}, {}, 4), e = node({}, {}, 5), c = node({}, {}, 3);
  const Ptr a = node({c}, {}, 1);
  const Ptr b = node({a}, {d, e}, 2);  // a is reached twice
  Ptr root = node({a, b}, {}, 0);
  const Ptr all[] = {a, b, c, d, e, root};
  // A cycle: c points back at the root.
  link(c, 1, root);
  for (const Ptr& x : all) EXPECT_FALSE(in_hole(x[dp::kAddress - 1]));
  TSDELE(root.data());
  EXPECT_EQ(root, no_block());
  for (const Ptr& x : all) EXPECT_TRUE(in_hole(x[dp::kAddress - 1])) << x[dp::kAddress - 1];
  // The space is handed out again.
  INTEGER len = 0, istat = 0;
  const INTEGER core = every_kind(len);
  Ptr p = no_block();
  SBWTC(len, core, p.data(), istat);
  EXPECT_FALSE(in_hole(p[dp::kAddress - 1]));
}

TEST_F(Trees, DeepChainAndMissingRoot) {
  Ptr p = node({}, {}, 0);
  std::vector<Ptr> chain{p};
  for (int i = 1; i < 60; ++i) chain.push_back(p = node({p}, {}, i));
  TSDELE(p.data());
  for (const Ptr& x : chain) EXPECT_TRUE(in_hole(x[dp::kAddress - 1]));
  Ptr none = no_block();
  TSDELE(none.data());
  EXPECT_EQ(none, no_block());
}

// Older records may hold all-zero entries: they name no block and are
// passed over instead of being read as a block at address 0.
TEST_F(Trees, ZeroEntriesNameNoBlock) {
  const Ptr zero{};
  const Ptr c = node({}, {}, 7);
  Ptr root = node({zero, c}, {zero});
  TSDELE(root.data());
  EXPECT_TRUE(in_hole(c[dp::kAddress - 1]));
  Ptr z = zero;
  TSDELE(z.data());
}

}  // namespace
}  // namespace tvx::fitest
