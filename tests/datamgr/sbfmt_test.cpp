// Sectored block layout: offsets and lengths against hand-worked layouts,
// negative (sized) counts, arena placement and the argument checks.
#include "datamgr/sbfmt.hpp"

#include <tuple>

#include "sbtest.hpp"

namespace tvx::fitest {
namespace {

using ::testing::ContainsRegex;

// A layout given as plain vectors.
struct Lists {
  std::vector<INTEGER> cnt[sb::kKinds];
  std::vector<INTEGER> elen[2];
  std::vector<INTEGER> siz;
  SbLayout layout() const {
    SbLayout l;
    for (int k = 1; k <= sb::kKinds; ++k)
      l.kind(k, static_cast<INTEGER>(cnt[k - 1].size()), cnt[k - 1].data(),
             k <= 2 ? elen[k - 1].data() : nullptr);
    l.sizing(static_cast<INTEGER>(siz.size()), siz.data());
    return l;
  }
};

struct LayoutCase {
  const char* name;
  Lists lists;
  INTEGER hdrlen, total;
  std::vector<std::tuple<int, int, INTEGER>> offsets;  // kind, sector, offset
};

class Layout : public ::testing::TestWithParam<LayoutCase> {
 protected:
  void SetUp() override {
    g_msg_sink = throw_abort;
    SBINIT();
  }
  void TearDown() override { g_msg_sink = nullptr; }
};

TEST_P(Layout, OffsetsAndLengths) {
  const LayoutCase& c = GetParam();
  SBFMT(c.lists.layout());
  SbTables& t = g_sb;
  EXPECT_EQ(t.h(sb::kType), sb::kTypeSectored);
  EXPECT_EQ(t.h(sb::kHdrLen), c.hdrlen);
  EXPECT_EQ(t.h(sb::kTotal), c.total);
  EXPECT_EQ(t.h(sb::kPart), c.total);
  EXPECT_EQ(c.total % 2, 0);
  for (const auto& [k, s, off] : c.offsets) EXPECT_EQ(t.offset(k, s), off) << k << "/" << s;
  for (int k = sb::kReal; k <= sb::kDbl; ++k)
    for (INTEGER s = 1; s <= t.nsect(k); ++s) EXPECT_EQ(t.offset(k, s) % 2, 0);
  EXPECT_EQ(t.h(sb::kSizOff), c.lists.siz.empty() ? kUnassigned : 22);

  // The image carries the header, the sizing values and the raw directories.
  std::vector<INTEGER> img(static_cast<std::size_t>(c.total) + 4, 77);
  SBFMTC(static_cast<INTEGER>(img.size()), img.data());
  EXPECT_TRUE(std::equal(t.hdr, t.hdr + 22, img.begin()));
  for (std::size_t s = 0; s < c.lists.siz.size(); ++s) EXPECT_EQ(img[22 + s], c.lists.siz[s]);
  for (int k = 1; k <= sb::kKinds; ++k) {
    const auto& cnt = c.lists.cnt[k - 1];
    const INTEGER n = static_cast<INTEGER>(cnt.size());
    if (n == 0) {
      EXPECT_EQ(img[sb::kDirOff + k - 1], kUnassigned);
      continue;
    }
    const INTEGER d = img[sb::kDirOff + k - 1];
    for (INTEGER s = 0; s < n; ++s) {
      EXPECT_EQ(img[d + s], cnt[s]);  // negative counts are kept
      EXPECT_EQ(img[d + n + s], t.offset(k, s + 1));
      if (k <= 2) {
        EXPECT_EQ(img[d + 2 * n + s], c.lists.elen[k - 1][s]);
      }
    }
  }
  // Sectors are zero, even over words the area held before.
  EXPECT_TRUE(std::all_of(img.begin() + c.hdrlen, img.end(), [](INTEGER w) { return w == 0; }));
}

Lists all_kinds() {
  Lists l;
  l.cnt[0] = {3};
  l.elen[0] = {9};
  l.cnt[1] = {1};
  l.elen[1] = {3};
  l.cnt[2] = {5};
  l.cnt[3] = {7, -1};
  l.cnt[4] = {1};
  l.cnt[5] = {3};
  l.cnt[6] = {1};
  l.siz = {3};
  return l;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Layout,
    ::testing::Values(
        LayoutCase{"empty", {}, 22, 22, {}},
        LayoutCase{"int_and_real_of_length_0",
                   [] {
                     Lists l;
                     l.cnt[3] = {0};
                     l.cnt[5] = {0};
                     return l;
                   }(),
                   26, 30, {{4, 1, 26}, {6, 1, 28}}},
        LayoutCase{"pointer_sector_sized_by_value",
                   [] {
                     Lists l;
                     l.cnt[0] = {-1};
                     l.elen[0] = {9};
                     l.siz = {5};
                     return l;
                   }(),
                   26, 72, {{1, 1, 26}}},
        LayoutCase{"sizing_value_0_still_takes_an_item",
                   [] {
                     Lists l;
                     l.cnt[3] = {-1};
                     l.cnt[5] = {-1};
                     l.siz = {0};
                     return l;
                   }(),
                   27, 30, {{4, 1, 27}, {6, 1, 28}}},
        LayoutCase{"all_seven_kinds_odd_counts", all_kinds(), 41, 96,
                   {{1, 1, 41}, {2, 1, 68}, {3, 1, 71}, {4, 1, 76}, {4, 2, 83}, {5, 1, 86},
                    {6, 1, 88}, {7, 1, 94}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutCounts, NegativeCountsResolveAfterPlacement) {
  g_msg_sink = throw_abort;
  CMINIT(0, 0, 0);
  SBINIT();
  INTEGER len = 0, core = kUnassigned, ierr = 0;
  const Lists l = all_kinds();
  SBMLTC(len, core, 0, ierr, l.layout());
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(len, 96);
  EXPECT_EQ(g_sb.count(4, 2), 3);  // -1 resolved through sizing value 1
  EXPECT_EQ(cm_geti(core + 22 + 1 + 3 + 3 + 2 + 2), -1);  // kept in the stored directory
  // Item j of a sector is element position + j of its kind's view.
  EXPECT_EQ(g_sb.position(4, 1), core + 76);
  EXPECT_EQ(g_sb.position(6, 1), ICMI2R(core + 88));
  cm_setr(g_sb.position(6, 1) + 1, 2.5);
  REAL r;
  std::memcpy(&r, cm_ivec(core, 96).at(89), sizeof r);
  EXPECT_EQ(r, 2.5);
  cm_sets(g_sb.position(5, 1) + 1, 1.25f);
  EXPECT_EQ(cm_gets(core + 87), 1.25f);
  g_msg_sink = nullptr;
}

TEST(LayoutCounts, PositionsFollowTheBase) {
  SBINIT();
  const INTEGER siz[6] = {}, intl[1] = {4}, reall[1] = {2};
  SbLayout l;
  l.kind(sb::kInt, 1, intl).kind(sb::kReal, 1, reall).sizing(6, siz);
  SBFMT(l);
  EXPECT_EQ(g_sb.offset(sb::kInt, 1), 32);
  // 22 + 6 sizing values + 2 directories of 2 words: the integer sector at 32.
  SBCVTP(1000);
  EXPECT_EQ(g_sb.position(sb::kInt, 1), 1032);
  EXPECT_EQ(g_sb.position(sb::kReal, 1), (1000 + 36) / 2);
  EXPECT_EQ(g_sb.dir(sb::kInt), 1028);
  SBCVTP(0, false);
  EXPECT_EQ(g_sb.position(sb::kInt, 1), 32);
}

using LayoutArena = BlockTables;

TEST_F(LayoutArena, SingleSectorBlock) {
  INTEGER len = 0, core = kUnassigned, ierr = 0;
  SBSGLC(len, core, 0, ierr, 0, 0, 0, 10, 0, 0, 0);
  EXPECT_EQ(len, 34);
  EXPECT_EQ(g_sb.offset(sb::kInt, 1), 24);
  EXPECT_EQ(g_sb.position(sb::kInt, 1), core + 24);
  EXPECT_EQ(cm_geti(core + sb::kTotal), 34);
  EXPECT_EQ(cm_geti(core + sb::kCount + sb::kInt), 1);

  // Every kind: entries of 9 and 4 words for pointers and VAT.
  len = 0;
  core = kUnassigned;
  SBSGLC(len, core, 0, ierr, 2, 1, 3, 0, 1, 1, 1);
  EXPECT_EQ(g_sb.count(sb::kDP, 1), 2);
  EXPECT_EQ(g_sb.entlen(sb::kDP, 1), 9);
  EXPECT_EQ(g_sb.entlen(sb::kVAT, 1), 4);
  EXPECT_EQ(g_sb.nsect(sb::kInt), 0);
  EXPECT_EQ(g_sb.count(sb::kReal, 1), 1);
  EXPECT_EQ(g_sb.count(sb::kSgl, 1), 1);
  // Header 22 + directories 2 x 3 + 4 x 2 = 36; pointers 18, VAT 4, system 3,
  // single 1 (even after it), real 2, double 2.
  EXPECT_EQ(len, 36 + 18 + 4 + 3 + 1 + 2 + 2);
}

TEST_F(LayoutArena, ExistingAreaMustHoldTheBlock) {
  INTEGER len = 33, core = ICMGTI(33, 0), ierr = 0;
  SBSGLC(len, core, 1, ierr, 0, 0, 0, 10, 0, 0, 0);
  EXPECT_EQ(ierr, 3);
  EXPECT_THAT(abort_of([&] { SBSGLC(len, core, 0, ierr, 0, 0, 0, 10, 0, 0, 0); }),
              aborts_with({"NOT ENOUGH SPACE AVAILABLE IN EXISTING CORE AREA", "SUBSYSTEM SB",
                           "FAILED IN SBSGLC", "REQUIRE 34", "AVAIL 33"}));
  len = 34;
  core = ICMGTI(34, 0);
  SBSGLC(len, core, 1, ierr, 0, 0, 0, 10, 0, 0, 0);
  EXPECT_EQ(ierr, 0);
  // No room in the arena at all.
  const INTEGER huge[1] = {2111000000};
  SbLayout l;
  l.kind(sb::kInt, 1, huge);
  len = 0;
  core = kUnassigned;
  SBMLTC(len, core, 1, ierr, l);
  EXPECT_EQ(ierr, 3);
  EXPECT_EQ(core, kUnassigned);
  EXPECT_THAT(abort_of([&] { SBMLTC(len, core, 0, ierr, l); }),
              aborts_with({"NOT ENOUGH SPACE AVAILABLE TO GET NEW CORE AREA", "FAILED IN SBMLTC",
                           "REQUIRE 2111000024"}));
}

TEST_F(LayoutArena, TypeCodesSetOnlyWhenPositive) {
  INTEGER len = 0, core = kUnassigned, ierr = 0;
  SBSGLC(len, core, 0, ierr, 0, 0, 0, 1, 0, 0, 0);
  SBIDC(len, core, 11, 0, 7);
  EXPECT_EQ(cm_geti(core + sb::kType), 11);
  EXPECT_EQ(cm_geti(core + sb::kSub), 0);
  EXPECT_EQ(cm_geti(core + sb::kSub2), 7);
  EXPECT_EQ(g_sb.h(sb::kType), 11);  // the block is current
  SBIDC(len, core, -1, 3, 0);
  EXPECT_EQ(cm_geti(core + sb::kType), 11);
  EXPECT_EQ(cm_geti(core + sb::kSub), 3);
  EXPECT_EQ(cm_geti(core + sb::kSub2), 7);
}

// ---- argument check ----

struct CheckCase {
  const char* name;
  Lists lists;
  INTEGER ierr;
  std::vector<const char*> texts;
};

class ArgumentCheck : public ::testing::TestWithParam<CheckCase> {
 protected:
  void SetUp() override {
    g_msg_sink = throw_abort;
    erabrt_reset();
    SBINIT();
  }
  void TearDown() override { g_msg_sink = nullptr; }
};

TEST_P(ArgumentCheck, RefusedWithTheKindsMessage) {
  const CheckCase& c = GetParam();
  const SbLayout l = c.lists.layout();
  INTEGER ierr = -1;
  SBCHKA(l, 1, ierr);
  EXPECT_EQ(ierr, c.ierr);
  SBMLTF(1, ierr, l);
  EXPECT_EQ(ierr, c.ierr);
  std::vector<const char*> texts = c.texts;
  texts.insert(texts.begin() + 1, {"SUBSYSTEM SB", "FAILED IN SBCHKA", "USER CALL SBMLTF"});
  const std::string a = abort_of([&] { SBMLTF(0, ierr, l); });
  EXPECT_THAT(a, ContainsRegex(texts_in_order({texts[0], texts[1], texts[2], texts[3]})));
  for (std::size_t i = 4; i < texts.size(); ++i) EXPECT_THAT(a, ::testing::HasSubstr(texts[i]));
}

Lists many(int kind, int n, INTEGER value = 1) {
  Lists l;
  l.cnt[kind - 1].assign(static_cast<std::size_t>(n), value);
  if (kind <= 2) l.elen[kind - 1].assign(static_cast<std::size_t>(n), 9);
  return l;
}

Lists bad_ref(int kind) {
  Lists l = many(kind, 1, -2);
  l.siz = {4};
  return l;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentCheck,
    ::testing::Values(
        CheckCase{"dp", many(1, 251), 1, {"MAXIMUM DISK POINTER SECTORS EXCEEDED", "REQUEST 251", "MAXIMUM 250"}},
        CheckCase{"vat", many(2, 251), 1, {"MAXIMUM VAT SECTORS EXCEEDED", "REQUEST 251"}},
        CheckCase{"sys", many(3, 251), 1, {"MAXIMUM SYSTEM SECTORS EXCEEDED", "REQUEST 251"}},
        CheckCase{"int", many(4, 251), 1, {"MAXIMUM INTEGER SECTORS EXCEEDED", "REQUEST 251"}},
        CheckCase{"sgl", many(5, 251), 1, {"MAXIMUM SINGLE SECTORS EXCEEDED", "REQUEST 251"}},
        CheckCase{"real", many(6, 251), 1, {"MAXIMUM REAL SECTORS EXCEEDED", "REQUEST 251"}},
        CheckCase{"dbl", many(7, 251), 1, {"MAXIMUM DOUBLE SECTORS EXCEEDED", "REQUEST 251"}},
        CheckCase{"siz",
                  [] {
                    Lists l;
                    l.siz.assign(251, 1);
                    return l;
                  }(),
                  1, {"MAXIMUM SIZING VALUES EXCEEDED", "REQUEST 251", "MAXIMUM 250"}},
        CheckCase{"sizing_value",
                  [] {
                    Lists l;
                    l.siz = {1, -3};
                    return l;
                  }(),
                  2, {"BAD SIZING VALUE", "NUM ER 2", "VALUE -3"}},
        CheckCase{"ref_dp", bad_ref(1), 2, {"BAD DISK POINTER SECTOR LENGTH", "SECTOR 1", "VALUE -2", "MAXIMUM 1"}},
        CheckCase{"ref_vat", bad_ref(2), 2, {"BAD VAT SECTOR LENGTH", "VALUE -2"}},
        CheckCase{"ref_sys", bad_ref(3), 2, {"BAD SYSTEM SECTOR LENGTH", "VALUE -2"}},
        CheckCase{"ref_int", bad_ref(4), 2, {"BAD INTEGER SECTOR LENGTH", "VALUE -2"}},
        CheckCase{"ref_sgl", bad_ref(5), 2, {"BAD SINGLE SECTOR LENGTH", "VALUE -2"}},
        CheckCase{"ref_real", bad_ref(6), 2, {"BAD REAL SECTOR LENGTH", "VALUE -2"}},
        CheckCase{"ref_dbl", bad_ref(7), 2, {"BAD DOUBLE SECTOR LENGTH", "VALUE -2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArgumentCheckExit, EndsTheRunWithStopCode15) {
  SBINIT();
  const Lists l = many(6, 251);
  INTEGER ierr = 0;
  EXPECT_ABORT(SBMLTF(0, ierr, l.layout()), "MAXIMUM REAL SECTORS EXCEEDED", "SUBSYSTEM SB",
               "FAILED IN SBCHKA", "USER CALL SBMLTF", "REQUEST 251", "MAXIMUM 250");
}

TEST(ArgumentCheckExit, LayoutRefusesAnUncheckedList) {
  SBINIT();
  const Lists l = bad_ref(4);
  EXPECT_ABORT(SBFMT(l.layout()), "BAD INTEGER SECTOR LENGTH", "FAILED IN SBCHKA");
  const INTEGER cnt[1] = {2}, el[1] = {-9};
  SbLayout neg;
  neg.kind(sb::kDP, 1, cnt, el);
  EXPECT_ABORT(SBFMT(neg), "BAD DISK POINTER SECTOR LENGTH", "FAILED IN SBFMT", "VALUE -9");
  const INTEGER big[2] = {2000000000, 2000000000};
  SbLayout huge;
  huge.kind(sb::kReal, 1, big);
  EXPECT_ABORT(SBFMT(huge), "BLOCK LENGTH OUT OF RANGE", "FAILED IN SBFMT");
}

}  // namespace
}  // namespace tvx::fitest
