// Core arena: allocation, release and the free tree, checked after every
// step against the arena's invariants (guard words, no adjacent free blocks,
// AVL order) and against hand-built trees; fatal paths by death tests.
#include "datamgr/cminit.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/datamgr/abort_text.hpp"

namespace tvx {
namespace {

using cm::kHeader;
INTEGER w(std::int64_t i) { return cm_geti(static_cast<INTEGER>(i)); }
INTEGER root() { return w(kHeader + cm::kRight); }
INTEGER blen(INTEGER p) { return w(p + cm::kLength); }

// ---- invariant check of the whole arena ----

struct TreeWalk {
  std::vector<INTEGER> inorder;
  std::string fault;
};

int walk(INTEGER p, INTEGER parent, INTEGER side, TreeWalk& t, int depth) {
  if (p == 0) return 0;
  if (depth > 64) {
    t.fault = "tree too deep or cyclic";
    return 0;
  }
  if (w(p + cm::kParent) != parent || w(p + cm::kSide) != side)
    t.fault = "parent or side word wrong at " + std::to_string(p);
  const int hl = walk(w(p + cm::kLeft), p, cm::kLeft, t, depth + 1);
  t.inorder.push_back(p);
  const int hr = walk(w(p + cm::kRight), p, cm::kRight, t, depth + 1);
  const INTEGER bal = w(p + cm::kBalance);
  if (bal != hr - hl || bal < -1 || bal > 1)
    t.fault = "balance word " + std::to_string(bal) + " at " + std::to_string(p) + ", heights " +
              std::to_string(hl) + "/" + std::to_string(hr);
  return 1 + std::max(hl, hr);
}

// Every invariant of the arena: areas covered by well-formed blocks between
// their guard words, no two adjacent free blocks, an AVL tree ordered by
// length holding exactly the free blocks. Returns "" when all hold.
std::string arena_fault() {
  std::set<INTEGER> free_blocks;
  for (int k = 0; k < g_cmarea.count; ++k) {
    const std::int64_t b = g_cmarea.base[k];
    const std::int64_t s = k == 0 ? g_cm.size : g_cmarea.size[k];
    const std::string at = "area " + std::to_string(k + 1) + ": ";
    if (b % 2 != 0) return at + "odd base";
    if (g_cmarea.lowest[k] != b + 2 || g_cmarea.highest[k] != b + s - 2) return at + "table";
    if (w(b + 1) != 0 || w(b + 2) != 0 || w(b + s - 1) != 0 || w(b + s) != 0) return at + "guard";
    std::int64_t p = b + 2;
    bool prev_free = false;
    while (p < b + s - 2) {
      const INTEGER l = blen(static_cast<INTEGER>(p));
      if (l < cm::kMinBlock || l % 2 != 0 || p + l > b + s - 2)
        return at + "bad length " + std::to_string(l) + " at " + std::to_string(p);
      if (w(p + l - 1) != l) return at + "trailing length at " + std::to_string(p);
      const INTEGER h = w(p + 1), t = w(p + l);
      const bool is_free = h == p && t == p;
      if (!is_free && !(h == 0 && t == 0)) return at + "tags at " + std::to_string(p);
      if (is_free) {
        if (prev_free) return at + "adjacent free blocks at " + std::to_string(p);
        free_blocks.insert(static_cast<INTEGER>(p));
      }
      prev_free = is_free;
      p += l;
    }
    if (p != b + s - 2) return at + "blocks do not cover the area";
  }
  TreeWalk t;
  walk(root(), kHeader, cm::kRight, t, 0);
  if (!t.fault.empty()) return t.fault;
  for (std::size_t i = 1; i < t.inorder.size(); ++i)
    if (blen(t.inorder[i - 1]) > blen(t.inorder[i])) return "in-order lengths decrease";
  std::set<INTEGER> in_tree(t.inorder.begin(), t.inorder.end());
  if (in_tree.size() != t.inorder.size()) return "node twice in tree";
  if (in_tree != free_blocks) return "tree differs from the free blocks";
  return "";
}

class Arena : public ::testing::Test {
 protected:
  void SetUp() override { CMINIT(0, 0, 0); }
  void TearDown() override {
    EXPECT_EQ(arena_fault(), "");
    CMINIT(0, 0, 0);
  }
};

// A block of exactly l words (even, at least 10) taken from the arena.
INTEGER take(INTEGER l) { return ICMGTI(l - cm::kOverhead, 0) - cm::kIndexOffset; }

TEST_F(Arena, FreshArenaAndFirstAllocations) {
  EXPECT_EQ(g_cm.size, 1000000);
  EXPECT_EQ(root(), 2);
  EXPECT_EQ(blen(2), 999996);
  EXPECT_EQ(w(kHeader + cm::kLength), 0);
  EXPECT_EQ(w(2 + cm::kParent), kHeader);
  EXPECT_EQ(g_cmarea.count, 1);
  EXPECT_EQ(g_cmarea.min_extension, 200000);
  EXPECT_EQ(g_cmarea.margin, 15000);

  EXPECT_EQ(ICMGTI(1, 0), 4);
  EXPECT_EQ(blen(2), 10);
  EXPECT_EQ(root(), 12);
  EXPECT_EQ(blen(12), 999986);
  // Words 15 and 16 held the free block's tree words before the fill.
  EXPECT_NE(w(16), 0);
  EXPECT_EQ(ICMGTR(1, 1), 7);
  EXPECT_EQ(cm_getr(7 + 1), 0.0);  // element 1 of real index 7
  EXPECT_EQ(w(15), 0);
  EXPECT_EQ(w(16), 0);
  EXPECT_EQ(arena_fault(), "");
}

TEST_F(Arena, LeftContentsWithoutFillDigit) {
  EXPECT_EQ(ICMGTI(1, 0), 4);
  // The free block at 12 has its parent word (16) at the header position.
  EXPECT_EQ(ICMGTR(1, 0), 7);
  EXPECT_EQ(w(16), kHeader);
}

TEST(ArenaInit, SizeTable) {
  struct Case { INTEGER size, minext, margin, want_size, want_minext, want_margin; };
  const Case cases[] = {
      {0, 0, 0, 1000000, 200000, 15000},
      {-7, -1, -1, 1000000, 200000, 15000},
      {999999, 5000, 300, 1000000, 5000, 300},
      {1000, 1, 1, 1000, 1, 1},
      {1001, 0, 0, 1002, 200000, 15000},
      {14, 0, 0, 14, 200000, 15000},
      {1, 0, 0, 14, 200000, 15000},  // raised: the arena must hold one free block
  };
  for (const Case& c : cases) {
    CMINIT(c.size, c.minext, c.margin);
    EXPECT_EQ(g_cm.size, c.want_size) << c.size;
    EXPECT_EQ(g_cmarea.min_extension, c.want_minext);
    EXPECT_EQ(g_cmarea.margin, c.want_margin);
    EXPECT_EQ(g_cmarea.highest[0], c.want_size - 2);
    EXPECT_EQ(root(), 2);
    EXPECT_EQ(blen(2), c.want_size - 4);
    EXPECT_EQ(g_cmarea.routine.view(), "CMINIT");
    EXPECT_EQ(arena_fault(), "");
  }
  CMINIT(0, 0, 0);
}

TEST(ArenaDeath, InitAboveMaximum) {
  EXPECT_ABORT(CMINIT(1000001, 0, 0),
               "*** ABORT ***  INSUFFICIENT STORAGE AVAILABLE FOR INITIALIZATION",
               "SUBSYSTEM CM", "FAILED IN CMINIT", "REQUEST 1000002", "AVAIL 1000000");
  EXPECT_ABORT(CMINIT(INT_MAX, 0, 0), "INSUFFICIENT STORAGE AVAILABLE FOR INITIALIZATION",
               "REQUEST MISSING", "AVAIL 1000000");
}

TEST(ArenaInit, InitReturnsExtensionStorage) {
  CMINIT(100, 1000, 100);
  const INTEGER i = ICMGTI(500, 1);
  ASSERT_GT(i, cm::kHeader);
  EXPECT_EQ(g_cmarea.count, 2);
  const std::int64_t grown = g_cm.committed;
  CMINIT(0, 0, 0);
  EXPECT_EQ(g_cmarea.count, 1);
  EXPECT_LT(g_cm.committed, grown);
  // The next run places its first extension where the first one was.
  CMINIT(100, 1000, 100);
  EXPECT_EQ(ICMGTI(500, 1), i);
  EXPECT_EQ(arena_fault(), "");
  CMINIT(0, 0, 0);
}

// Free tree: root 100, right child 200, left child 60 with left child 40.
struct TreeExample {
  INTEGER b100, b200, b60, b40;
  TreeExample() {
    CMINIT(454, 0, 0);  // one free block of 450 words
    b100 = take(100);
    take(10);
    b200 = take(200);
    take(10);
    b60 = take(60);
    take(10);
    b40 = take(40);
    take(20);
    EXPECT_EQ(root(), 0);
    for (INTEGER p : {b100, b200, b60, b40}) {
      INTEGER i = p + cm::kIndexOffset;
      CMFREI(i);
    }
    EXPECT_EQ(root(), b100);
    EXPECT_EQ(w(b100 + cm::kRight), b200);
    EXPECT_EQ(w(b100 + cm::kLeft), b60);
    EXPECT_EQ(w(b60 + cm::kLeft), b40);
    EXPECT_EQ(arena_fault(), "");
  }
};

TEST(ArenaTree, FirstFitAlongTheRightSpine) {
  struct Case { INTEGER words; const char* want; };
  const Case cases[] = {
      {30, "60"},    // not the 40 block below it
      {40, "60"},    // an exact fit further down is not looked for
      {150, "200"},
      {100, "100"},
      {61, "100"},
      {200, "200"},
  };
  for (const Case& c : cases) {
    TreeExample t;
    const std::map<std::string, INTEGER> pos = {
        {"100", t.b100}, {"200", t.b200}, {"60", t.b60}, {"40", t.b40}};
    EXPECT_EQ(take(c.words), pos.at(c.want)) << c.words;
    EXPECT_EQ(arena_fault(), "");
  }
  CMINIT(0, 0, 0);
}

TEST(ArenaTree, EqualLengthsInsertToTheRight) {
  CMINIT(0, 0, 0);
  INTEGER a = ICMGTI(36, 0);
  ICMGTI(6, 0);
  INTEGER b = ICMGTI(36, 0);
  ICMGTI(6, 0);
  const INTEGER pa = a - cm::kIndexOffset, pb = b - cm::kIndexOffset;
  CMFREI(a);
  CMFREI(b);
  // b went to the right of a under the longer tail block; the double
  // rotation that follows makes b the root with a on its left.
  EXPECT_EQ(root(), pb);
  EXPECT_EQ(w(pb + cm::kLeft), pa);
  EXPECT_EQ(w(pa + cm::kSide), cm::kLeft);
  EXPECT_EQ(arena_fault(), "");
  CMINIT(0, 0, 0);
}

TEST(ArenaTree, SplitOnlyAboveTenSpareWords) {
  struct Case { INTEGER free_len, request, want_len; };
  const Case cases[] = {{20, 10, 20}, {22, 10, 10}, {30, 20, 30}, {32, 20, 20}, {10, 10, 10}};
  for (const Case& c : cases) {
    CMINIT(c.free_len + cm::kOverhead, 0, 0);
    const INTEGER p = take(c.request);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(blen(p), c.want_len) << c.free_len << " " << c.request;
    EXPECT_EQ(root(), c.want_len == c.free_len ? 0 : 2 + c.request);
    EXPECT_EQ(arena_fault(), "");
  }
  CMINIT(0, 0, 0);
}

TEST_F(Arena, ReleaseMergesWithBothNeighbours) {
  INTEGER a = ICMGTI(6, 0), b = ICMGTI(16, 0), c = ICMGTI(26, 0);
  INTEGER d = ICMGTI(6, 0);  // keeps c away from the free tail
  ASSERT_EQ(a, 4);
  CMFREI(a);
  CMFREI(b);
  EXPECT_EQ(b, kUnassigned);
  // a and b make one free block of 10 + 20 words.
  EXPECT_EQ(w(2 + cm::kTag), 2);
  EXPECT_EQ(blen(2), 30);
  EXPECT_EQ(arena_fault(), "");
  CMFREI(d);  // merges upward into the tail
  EXPECT_EQ(arena_fault(), "");
  // Releasing c between the two free blocks leaves one block: the whole arena.
  CMFREI(c);
  EXPECT_EQ(root(), 2);
  EXPECT_EQ(blen(2), 999996);
  EXPECT_EQ(w(2 + cm::kRight), 0);
  EXPECT_EQ(w(2 + cm::kLeft), 0);
}

TEST_F(Arena, NoMergeAcrossAreaGuards) {
  // Area 1 holds one 96-word block; areas 2 and 3 are adjacent in the word
  // space and each filled by one block.
  CMINIT(100, 1000, 4);
  INTEGER a = ICMGTI(92, 0);
  ASSERT_EQ(a, 4);
  INTEGER b = ICMGTI(996, 0);  // exactly area 2: 1,000 words in a 1,004-word area
  INTEGER c = ICMGTI(996, 0);
  ASSERT_EQ(g_cmarea.count, 3);
  EXPECT_EQ(g_cmarea.base[2], g_cmarea.base[1] + g_cmarea.size[1]);
  EXPECT_EQ(root(), 0);
  CMFREI(a);
  CMFREI(b);
  CMFREI(c);
  EXPECT_EQ(arena_fault(), "");
  EXPECT_EQ(blen(2), 96);
  EXPECT_EQ(blen(g_cmarea.lowest[1]), 1000);
  EXPECT_EQ(blen(g_cmarea.lowest[2]), 1000);
}

TEST_F(Arena, NonPositiveCountAllocatesNothing) {
  const INTEGER before = blen(root());
  for (INTEGER n : {0, -1, INT_MIN}) {
    EXPECT_EQ(ICMGTI(n, 1), 0);
    EXPECT_EQ(ICMGTS(n, 1), 0);
    EXPECT_EQ(ICMGTR(n, 1), 0);
    EXPECT_EQ(ICMGTD(n, 0), 0);
    EXPECT_EQ(g_cmarea.routine.view(), "ICMGTD");
  }
  EXPECT_EQ(root(), 2);
  EXPECT_EQ(blen(root()), before);
}

// Allocation and release by kind: 0 integer, 1 single, 2 real, 3 double.
INTEGER get_kind(int kind, INTEGER n, INTEGER mode) {
  switch (kind) {
    case 0: return ICMGTI(n, mode);
    case 1: return ICMGTS(n, mode);
    case 2: return ICMGTR(n, mode);
    default: return ICMGTD(n, mode);
  }
}

void free_kind(int kind, INTEGER& index) {
  switch (kind) {
    case 0: CMFREI(index); break;
    case 1: CMFRES(index); break;
    case 2: CMFRER(index); break;
    default: CMFRED(index); break;
  }
}

TEST_F(Arena, FillModes) {
  const float single_marker = static_cast<float>(kUndefReal);
  struct Case { INTEGER mode; int fill; };  // fill: 0 left, 1 zero, 2 marker
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {11, 1}, {12, 2}, {-1, 0}, {-2, 0},
                        {101, 1}, {1002, 2}, {9, 0}};
  constexpr INTEGER n = 11;
  constexpr INTEGER scribble = 0x5A5A5A5A;
  for (const Case& c : cases) {
    for (int kind = 0; kind < 4; ++kind) {
      // Scribble on the storage, release it, and get the same block back. The
      // free block's tree words (the first five data words) are not scribble.
      INTEGER g = ICMGTI(40, 0);
      for (INTEGER k = 1; k <= 40; ++k) cm_seti(g + k, scribble);
      const INTEGER g0 = g;
      CMFREI(g);
      INTEGER x = get_kind(kind, n, c.mode);
      const INTEGER iw = kind < 2 ? x : ICMR2I(x);
      ASSERT_EQ(iw, g0);
      const INTEGER tree_end = iw + cm::kSide - cm::kIndexOffset;  // last tree word
      for (INTEGER k = 1; k <= n; ++k) {
        switch (kind) {
          case 0:
            if (c.fill != 0) {
              EXPECT_EQ(cm_geti(x + k), c.fill == 1 ? 0 : kUndefInt);
            } else if (x + k > tree_end) {
              EXPECT_EQ(cm_geti(x + k), scribble);
            }
            break;
          case 1:
            if (c.fill != 0) {
              EXPECT_EQ(cm_gets(x + k), c.fill == 1 ? 0.0f : single_marker);
            } else if (x + k > tree_end) {
              EXPECT_EQ(cm_geti(x + k), scribble);
            }
            break;
          default:
            if (c.fill != 0) {
              EXPECT_EQ(cm_getr(x + k), c.fill == 1 ? 0.0 : kUndefReal);
            } else if (ICMR2I(x + k) - 1 > tree_end) {
              EXPECT_EQ(cm_geti(ICMR2I(x + k)), scribble);
            }
        }
      }
      // Only the n elements are written, not the spare words of the block.
      const INTEGER past = iw + (kind < 2 ? n : 2 * n) + 1;
      if (past <= iw + blen(iw - cm::kIndexOffset) - cm::kOverhead) {
        EXPECT_EQ(cm_geti(past), scribble) << c.mode << " " << kind;
      }
      free_kind(kind, x);
      EXPECT_EQ(x, kUnassigned);
    }
  }
  EXPECT_EQ(g_cmarea.routine.view(), "CMFRED");
}

TEST(ArenaIndex, ConversionTable) {
  struct Case { INTEGER (*f)(INTEGER); INTEGER in, want; };
  const Case cases[] = {
      {ICMI2R, 7, 4},   {ICMI2R, -7, -3}, {ICMI2R, 8, 4},   {ICMI2R, 0, 0},  {ICMI2R, 1, 1},
      {ICMI2R, -1, 0},  {ICMI2R, INT_MAX, 1073741824},      {ICMI2D, 7, 4},  {ICMI2D, -8, -4},
      {ICMS2R, 9, 5},   {ICMR2I, 4, 8},   {ICMD2I, 4, 8},   {ICMR2I, -3, -6}, {ICMR2D, 5, 5},
      {ICMI2S, 5, 5},   {ICMS2I, 5, 5},
      // Out of range wraps and names no word of any area.
      {ICMR2I, kUnassigned, -72745074},
  };
  for (const Case& c : cases) EXPECT_EQ(c.f(c.in), c.want) << c.in;
  for (INTEGER r : {1, 2, 3, 500000, 1055555555}) EXPECT_EQ(ICMI2R(ICMR2I(r)), r);
}

TEST_F(Arena, AccessorsShareTheWords) {
  const INTEGER r = ICMGTR(3, 1);
  cm_real(r + 1) = 2.5;
  cm_real(r + 2) = -1.0;
  cm_real(r + 2) += 4.0;
  EXPECT_EQ(cm_getr(r + 1), 2.5);
  EXPECT_EQ(static_cast<REAL>(cm_double(r + 2)), 3.0);
  // Real element r + 1 occupies integer words 2(r + 1) - 1 and 2(r + 1).
  std::uint64_t bits = 0;
  const REAL v = 2.5;
  std::memcpy(&bits, &v, 8);
  EXPECT_EQ(static_cast<std::uint32_t>(cm_geti(2 * r + 1)), static_cast<std::uint32_t>(bits));
  EXPECT_EQ(static_cast<std::uint32_t>(cm_geti(2 * r + 2)), static_cast<std::uint32_t>(bits >> 32));
  Vec<REAL> v3 = cm_rvec(r, 3);
  EXPECT_EQ(v3(1), 2.5);
  v3(3) = 7.0;
  EXPECT_EQ(cm_getr(r + 3), 7.0);
  EXPECT_EQ(cm_rptr(r + 3), v3.at(3));
  // The integer view of the same storage starts at integer index 2r.
  const INTEGER i = ICMR2I(r);
  Vec<INTEGER> iv = cm_ivec(i, 6);
  EXPECT_EQ(iv(1), cm_geti(i + 1));
  cm_int(i + 5) = 42;
  cm_single(i + 6) = 1.5f;
  EXPECT_EQ(cm_geti(i + 5), 42);
  EXPECT_EQ(cm_gets(i + 6), 1.5f);
  EXPECT_EQ(cm_getr(r + 1), 2.5);
  INTEGER ix = r;
  CMFRER(ix);
  EXPECT_EQ(ix, kUnassigned);
}

// ---- growth into extension areas ----

TEST_F(Arena, GrowthKeepsDataAndAlignment) {
  CMINIT(1000, 2000, 100);
  std::vector<std::pair<INTEGER, INTEGER>> arrays;  // real index, count
  for (int j = 0; j < 200; ++j) {
    const INTEGER n = 1 + (j * 37) % 300;
    const INTEGER r = ICMGTR(n, 0);
    ASSERT_GT(r, 0);
    ASSERT_LT(ICMR2I(r) + 2 * n, kUnassigned);
    for (INTEGER k = 1; k <= n; ++k) cm_setr(r + k, j * 1000.0 + k);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(cm_rptr(r + 1)) % 8, 0u);
    arrays.emplace_back(r, n);
    const INTEGER s = ICMGTS(n, 2);  // singles in between, odd counts
    ASSERT_GT(s, 0);
  }
  EXPECT_GT(g_cmarea.count, 2);
  for (int k = 1; k < g_cmarea.count; ++k) {
    EXPECT_EQ(g_cmarea.base[k] % 2, 0);
    EXPECT_GT(g_cmarea.base[k], g_cmarea.base[k - 1]);
  }
  for (std::size_t j = 0; j < arrays.size(); ++j) {
    const auto [r, n] = arrays[j];
    for (INTEGER k = 1; k <= n; k += 7) ASSERT_EQ(cm_getr(r + k), j * 1000.0 + k) << j;
    ASSERT_EQ(cm_getr(r + n), j * 1000.0 + n);
  }
  EXPECT_EQ(arena_fault(), "");
}

TEST_F(Arena, ExtensionSizeFromRequestAndMargin) {
  CMINIT(100, 5000, 300);
  ICMGTI(90, 0);
  INTEGER big = ICMGTI(10000, 0);  // 10,004 words + 300 margin > 5000
  ASSERT_NE(big, 0);
  EXPECT_EQ(g_cmarea.count, 2);
  EXPECT_EQ(g_cmarea.size[1], 10304);
  INTEGER small = ICMGTI(10, 0);  // served from the new area's remainder
  EXPECT_EQ(g_cmarea.count, 2);
  ICMGTI(400, 0);
  EXPECT_EQ(g_cmarea.count, 3);
  EXPECT_EQ(g_cmarea.size[2], 5000);
  CMFREI(big);
  CMFREI(small);
}

// Fills the table with 99 extension areas, each used up by one request.
void fill_all_areas() {
  CMINIT(100, 100, 10);
  for (int k = 2; k <= cm::kMaxAreas; ++k) {
    ASSERT_NE(ICMGTI(996, 0), 0);
    ASSERT_EQ(g_cmarea.count, k);
  }
  ASSERT_EQ(root(), 2);  // area 1's 96 words are all that is free
}

TEST(ArenaLimit, HundredAreasGiveZeroWithTensDigit) {
  fill_all_areas();
  EXPECT_EQ(ICMGTI(996, 10), 0);
  EXPECT_EQ(ICMGTR(600, 11), 0);
  EXPECT_EQ(ICMGTS(996, -10), 0);  // a negative tens digit is non-zero too
  EXPECT_EQ(g_cmarea.count, cm::kMaxAreas);
  EXPECT_NE(ICMGTI(80, 10), 0);  // area 1 still serves what fits
  EXPECT_EQ(arena_fault(), "");
  CMINIT(0, 0, 0);
}

TEST(ArenaDeath, HundredAreasAbort) {
  EXPECT_ABORT(
      {
        fill_all_areas();
        ICMGTI(996, 100);  // the hundreds digit is ignored
      },
      "*** ABORT ***  INSUFFICIENT STORAGE AVAILABLE FOR GET", "SUBSYSTEM CM", "FAILED IN CMGET",
      "USER CALL ICMGTI", "REQUEST 1000", "AVAIL 96");
}

TEST(ArenaDeath, RequestLargerThanAnyArea) {
  EXPECT_ABORT(
      {
        CMINIT(0, 0, 0);
        ICMGTR(INT_MAX, 0);
      },
      "INSUFFICIENT STORAGE AVAILABLE FOR GET", "USER CALL ICMGTR", "REQUEST MISSING", "AVAIL 999996");
  CMINIT(0, 0, 0);
  EXPECT_EQ(ICMGTR(INT_MAX, 10), 0);
  EXPECT_EQ(ICMGTI(INT_MAX, 10), 0);
}

// ---- release errors ----

TEST(ArenaDeath, BadReleases) {
  CMINIT(0, 0, 0);
  auto twice = [] {
    INTEGER i = ICMGTI(5, 0);
    CMFREI(i);
    CMFREI(i);
  };
  auto inside = [] {
    INTEGER i = ICMGTI(50, 0) + 10;
    CMFREI(i);
  };
  auto wrong_kind = [] {
    ICMGTI(3, 0);
    INTEGER i = ICMGTI(20, 0);  // an integer index released as a real one
    CMFRER(i);
  };
  auto zero = [] {
    INTEGER i = 0;
    CMFREI(i);
  };
  auto stale_copy = [] {
    // Releasing the block between two free blocks; then its stale index.
    INTEGER a = ICMGTI(10, 0), b = ICMGTI(10, 0), c = ICMGTI(10, 0);
    ICMGTI(10, 0);
    const INTEGER copy = b;
    CMFREI(a);
    CMFREI(c);
    CMFREI(b);
    INTEGER again = copy;
    CMFREI(again);
  };
  auto odd = [] {
    INTEGER i = ICMGTI(10, 0) + 1;
    CMFREI(i);
  };
  const char* bad = "*** ABORT ***  BAD STARTING ADDRESS POINTER";
  EXPECT_ABORT(twice(), bad, "SUBSYSTEM CM", "FAILED IN CMCHEK", "USER CALL CMFREI",
               "POINTER 2111111109", "H1 (0) MISSING",
               "H2 (LEN) MISSING", "T1 (LEN) MISSING", "T2 (0) MISSING");
  EXPECT_ABORT(inside(), bad, "USER CALL CMFREI");
  EXPECT_ABORT(wrong_kind(), bad, "USER CALL CMFRER");
  EXPECT_ABORT(zero(), bad, "POINTER -2", "H1 (0) MISSING");
  EXPECT_ABORT(stale_copy(), bad, "H2 (LEN) 0");
  EXPECT_ABORT(odd(), bad, "H1 (0) MISSING");
}

// ---- random allocation and release ----

TEST_F(Arena, RandomMixKeepsEveryInvariant) {
  CMINIT(200000, 50000, 1000);
  std::mt19937 rng(20240611);
  struct Live { int kind; INTEGER index, n; INTEGER stamp; };
  std::vector<Live> live;
  INTEGER stamp = 0;
  auto word_of = [](const Live& a, INTEGER k) {  // integer word of element k's start
    return a.kind < 2 ? a.index + k : ICMR2I(a.index + k) - 1;
  };
  auto release = [&](std::size_t j) {
    Live a = live[j];
    ASSERT_EQ(cm_geti(word_of(a, 1)), a.stamp) << "first element overwritten";
    ASSERT_EQ(cm_geti(word_of(a, a.n)), a.stamp) << "last element overwritten";
    free_kind(a.kind, a.index);
    live[j] = live.back();
    live.pop_back();
  };
  for (int batch = 0; batch < 150; ++batch) {
    for (int op = 0; op < 40; ++op) {
      const bool grow = live.size() < 40 || (live.size() < 400 && rng() % 100 < 55);
      if (grow) {
        Live a{static_cast<int>(rng() % 4), 0, static_cast<INTEGER>(1 + rng() % 5000), ++stamp};
        const INTEGER mode = (rng() % 3 == 0) ? 1 : 0;
        a.index = get_kind(a.kind, a.n, mode);
        ASSERT_GT(a.index, 0);
        if (mode == 1) {
          ASSERT_EQ(cm_geti(word_of(a, a.n)), 0);
        }
        cm_seti(word_of(a, 1), a.stamp);
        cm_seti(word_of(a, a.n), a.stamp);
        live.push_back(a);
      } else {
        release(rng() % live.size());
      }
    }
    ASSERT_EQ(arena_fault(), "") << "after batch " << batch;
  }
  EXPECT_GT(g_cmarea.count, 1);
  while (!live.empty()) release(live.size() - 1);
  ASSERT_EQ(arena_fault(), "");
  // Everything released: one free block per area.
  TreeWalk t;
  walk(root(), kHeader, cm::kRight, t, 0);
  EXPECT_EQ(static_cast<int>(t.inorder.size()), g_cmarea.count);
}

TEST_F(Arena, ManyEqualLengthsStayBalanced) {
  // Equal lengths insert to the right: the rotations must keep the tree an AVL tree.
  std::vector<INTEGER> idx;
  for (int j = 0; j < 2000; ++j) {
    idx.push_back(ICMGTI(6, 0));
    ICMGTI(6, 0);  // keeps the released blocks apart
  }
  for (std::size_t j = 0; j < idx.size(); j += 2) CMFREI(idx[j]);
  ASSERT_EQ(arena_fault(), "");
  for (std::size_t j = 1; j < idx.size(); j += 2) CMFREI(idx[j]);
  ASSERT_EQ(arena_fault(), "");
}

}  // namespace
}  // namespace tvx
