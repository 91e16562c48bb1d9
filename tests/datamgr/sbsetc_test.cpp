// Disk-pointer sectors: full, three-word and six-word entries, arena blocks
// against arrays, length checks, and the refusals that end the run.
#include "datamgr/sbsetc.hpp"

#include "sbtest.hpp"

namespace tvx::fitest {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// A block in a caller's array with five disk-pointer sectors: sector 1 has
// six 9-word entries (1..3 full, 4 names sector 2 of 3-word entries, 5 names
// sector 3 of 6-word entries counted by sizing value 1, 6 names sector 4 of
// 4-word entries); sector 5 has one 8-word entry.
class Pointers : public BlockTables {
 protected:
  void SetUp() override {
    BlockTables::SetUp();
    const INTEGER n[5] = {6, 3, -1, 2, 1}, el[5] = {9, 3, 6, 4, 8}, siz[1] = {2};
    SbLayout l;
    l.kind(sb::kDP, 5, n, el).sizing(1, siz);
    INTEGER ierr = 0;
    SBMLTF(0, ierr, l);
    b_.assign(static_cast<std::size_t>(g_sb.h(sb::kTotal)), 0);
    SBFMTC(len(), b_.data());
    SBSETA(len(), b_.data());
    for (int s = 1; s <= 5; ++s) pos_[s] = g_sb.position(sb::kDP, s);
    word1(4) = 2;
    word1(5) = 3;
    word1(6) = 4;
  }
  INTEGER len() const { return static_cast<INTEGER>(b_.size()); }
  // Word w of entry e of sector s.
  INTEGER& w(int s, int e, int el, int word) { return b_[pos_[s] + (e - 1) * el + word - 1]; }
  INTEGER& word1(int e) { return w(1, e, 9, 1); }
  Ptr get(INTEGER s, INTEGER e, INTEGER e2) {
    Ptr p{};
    p.fill(-5);
    SBGETA(len(), b_.data(), s, e, e2, p.data());
    return p;
  }
  void put(INTEGER s, INTEGER e, INTEGER e2, const Ptr& p) { SBPUTA(len(), b_.data(), s, e, e2, p.data()); }

  std::vector<INTEGER> b_;
  INTEGER pos_[6] = {};
};

TEST_F(Pointers, FullEntryKeepsItsFirstWord) {
  const Ptr p{7, 4, 1, 30, 30, 24, 1, 211000005, 0};
  put(1, 3, 0, p);
  EXPECT_EQ(word1(3), 0);  // word 1 of the entry is never written
  EXPECT_EQ(w(1, 3, 9, 8), 211000005);
  EXPECT_THAT(get(1, 3, 0), ElementsAreArray({0, 4, 1, 30, 30, 24, 1, 211000005, 0}));
  // The neighbours are untouched.
  EXPECT_THAT(get(1, 2, 0), ElementsAreArray({0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Pointers, ThreeWordEntriesShareTypeLengthsAndHeader) {
  const Ptr p1{0, 4, 1, 30, 30, 24, 11, 211000005, 0};
  const Ptr p2{0, 4, 1, 30, 30, 24, 12, 211000009, 0};
  put(1, 4, 1, p1);
  put(1, 4, 2, p2);
  EXPECT_THAT(get(1, 4, 1), ElementsAreArray(p1));
  EXPECT_THAT(get(1, 4, 2), ElementsAreArray(p2));
  EXPECT_THAT(std::vector<INTEGER>(&w(2, 2, 3, 1), &w(2, 2, 3, 1) + 3), ElementsAreArray({12, 211000009, 0}));
  // Another total length conflicts with the shared words.
  Ptr p3 = p1;
  p3[dp::kTotal - 1] = 32;
  EXPECT_THAT(abort_of([&] { put(1, 4, 3, p3); }),
              aborts_with({"DISK POINTER CONTENTS CONFLICT WITH CURRENT VALUES", "SUBSYSTEM SB",
                           "FAILED IN SBPUT", "USER CALL SBPUTA", "WORD 4", "OLD VAL 30",
                           "NEW VAL 32"}));
  // An empty pointer writes only its own entry.
  put(1, 4, 3, no_block());
  EXPECT_THAT(get(1, 4, 3), ElementsAreArray({0, 4, 1, 30, 30, 24, 0, kNone, 0}));
  EXPECT_THAT(get(1, 4, 1), ElementsAreArray(p1));
}

TEST_F(Pointers, SixWordEntriesShareTypeOnly) {
  // A first empty pointer leaves the primary entry free for the next one.
  put(1, 5, 2, no_block());
  EXPECT_EQ(w(1, 5, 9, 2), 0);
  EXPECT_THAT(get(1, 5, 2), ElementsAreArray({0, 0, 0, 0, 0, 0, 0, kNone, 0}));
  const Ptr a{0, 3, 0, 40, 40, 31, 0, 211000003, 0};
  const Ptr b{0, 3, 0, 96, 96, 41, 0, 213000001, 0};
  put(1, 5, 1, a);
  put(1, 5, 2, b);
  EXPECT_THAT(get(1, 5, 1), ElementsAreArray(a));
  EXPECT_THAT(get(1, 5, 2), ElementsAreArray(b));
  Ptr c = b;
  c[dp::kType - 1] = 4;
  EXPECT_THAT(abort_of([&] { put(1, 5, 2, c); }), aborts_with({"CONFLICT", "WORD 2", "OLD VAL 3", "NEW VAL 4"}));
}

TEST_F(Pointers, ArenaBlockSameAsArray) {
  const INTEGER core = ICMGTI(len(), 1);
  std::copy(b_.begin(), b_.end(), cm_ivec(core, len()).p);
  const Ptr p{0, 4, 1, 30, 30, 24, 11, 211000005, 0};
  SBPUTC(len(), core, 1, 4, 3, p.data());
  Ptr q{};
  SBGETC(len(), core, 1, 4, 3, q.data());
  EXPECT_EQ(q, p);
  EXPECT_EQ(g_sb.routine.view(), "SBGETC");
}

struct BadEntry {
  const char* name;
  INTEGER s, e, e2;
  std::vector<const char*> texts;
};

class PointerAborts : public Pointers, public ::testing::WithParamInterface<BadEntry> {};

TEST_P(PointerAborts, Refused) {
  const BadEntry& c = GetParam();
  word1(2) = 9;  // names a sector that does not exist
  const std::string a = abort_of([&] { get(c.s, c.e, c.e2); });
  EXPECT_THAT(a, aborts_with({c.texts[0], "SUBSYSTEM SB", "FAILED IN SBGP", "USER CALL SBGETA"}));
  for (std::size_t i = 1; i < c.texts.size(); ++i) EXPECT_THAT(a, HasSubstr(c.texts[i])) << i;
}

constexpr const char* kSector = "DISK POINTER SECTOR NUMBER INVALID OR OUT OF RANGE";
constexpr const char* kEntry = "DISK POINTER ENTRY NUMBERS INVALID OR OUT OF RANGE";
constexpr const char* kLengths = "DISK POINTER SECTOR LENGTHS INVALID";

INSTANTIATE_TEST_SUITE_P(
    Table, PointerAborts,
    ::testing::Values(BadEntry{"sector_0", 0, 1, 0, {kSector, "REQUEST 0", "AVAIL 5"}},
                      BadEntry{"sector_6", 6, 1, 0, {kSector, "REQUEST 6", "AVAIL 5"}},
                      BadEntry{"entry_0", 1, 0, 0, {kEntry, "PRI SCT 1", "REQUEST 0", "AVAIL 6"}},
                      BadEntry{"entry_7", 1, 7, 0, {kEntry, "PRI SCT 1", "REQUEST 7", "AVAIL 6"}},
                      BadEntry{"secondary_entry_4", 1, 4, 4,
                               {kEntry, "PRI SCT 1", "REQUEST 4", "AVAIL 6", "SEC SCT 2", "REQUIRE 4", "AVAIL 3"}},
                      BadEntry{"sized_secondary_entry_3", 1, 5, 3, {kEntry, "SEC SCT 3", "REQUIRE 3", "AVAIL 2"}},
                      BadEntry{"secondary_sector_9", 1, 2, 1, {kSector, "REQUEST 9", "AVAIL 5"}},
                      BadEntry{"primary_length_8", 5, 1, 0, {kLengths, "PRI LEN 8"}},
                      BadEntry{"secondary_length_4", 1, 6, 1, {kLengths, "PRI LEN 9", "SEC LEN 4"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pointers, AbortEndsTheRun) {
  EXPECT_ABORT(get(5, 1, 0), kLengths, "SUBSYSTEM SB", "FAILED IN SBGP", "USER CALL SBGETA",
               "PRI LEN 8");
}

TEST_F(Pointers, ImageLongerThanItsAreaIsRefused) {
  EXPECT_THAT(abort_of([&] { SBGETA(len() - 1, b_.data(), 1, 1, 0, Ptr{}.data()); }),
              aborts_with({"BLOCK HEADER INVALID", "FAILED IN SBGP", "WORD 3"}));
  b_[sb::kCount + sb::kDP - 1] = 251;
  EXPECT_THAT(abort_of([&] { get(1, 1, 0); }), aborts_with({"BLOCK HEADER INVALID", "WORD 8", "VALUE 251"}));
  b_[sb::kCount + sb::kDP - 1] = 5;
  // A sector running past the block.
  const INTEGER d = b_[sb::kDirOff + sb::kDP - 1];
  b_[d + 5] = len() - 10;
  EXPECT_THAT(abort_of([&] { get(1, 1, 0); }), aborts_with({"BLOCK DIRECTORY INVALID", "KIND 1", "SECTOR 1"}));
}

TEST_F(Pointers, MakingAnotherBlockCurrentClearsTheTables) {
  EXPECT_EQ(g_sb.nsect(sb::kDP), 5);
  EXPECT_EQ(g_sb.count(sb::kDP, 3), 2);  // resolved through the sizing value
  std::vector<INTEGER> small(34);
  INTEGER len = 34, core = kUnassigned, ierr = 0;
  SBSGLC(len, core, 0, ierr, 0, 0, 0, 10, 0, 0, 0);
  std::copy_n(cm_ivec(core, 34).p, 34, small.begin());
  SBSETA(34, small.data());
  EXPECT_EQ(g_sb.nsect(sb::kDP), 0);
  EXPECT_EQ(g_sb.position(sb::kDP, 3), kUnassigned);
  EXPECT_EQ(g_sb.count(sb::kDP, 3), 0);
  EXPECT_EQ(g_sb.nsiz(), 0);
  EXPECT_EQ(g_sb.position(sb::kInt, 1), 24);
  EXPECT_EQ(g_sb.routine.view(), "SBSETA");
}

// ---- disk pointers and stored sectors ----

struct PointerCheck {
  const char* name;
  Ptr p;
  INTEGER istat;
  std::vector<const char*> texts;
};

class PointerChecks : public ::testing::TestWithParam<PointerCheck> {};

TEST_P(PointerChecks, LengthsChecked) {
  const PointerCheck& c = GetParam();
  g_msg_sink = throw_abort;
  INTEGER istat = -1;
  const std::string a = abort_of([&] { SBCHKP(c.p.data(), istat); });
  if (c.texts.empty()) {
    EXPECT_EQ(a, "");
    EXPECT_EQ(istat, c.istat);
  } else {
    EXPECT_THAT(a, aborts_with({"DISK BLOCK LENGTHS INVALID", "FAILED IN SBCHKP"}));
    for (const char* t : c.texts) EXPECT_THAT(a, HasSubstr(t));
  }
  if (c.texts.size() == 2) {
    EXPECT_THAT(a, ::testing::Not(HasSubstr("PRT LEN")));
  }
  g_msg_sink = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PointerChecks,
    ::testing::Values(PointerCheck{"none", no_block(), 1, {}},
                      PointerCheck{"bare", {0, 0, 0, 10, 0, 0, 0, 211000005, 0}, 0, {}},
                      PointerCheck{"full", {0, 4, 0, 10, 10, 22, 0, 211000005, 0}, 0, {}},
                      PointerCheck{"bare_without_length",
                                   {0, 0, 0, 0, 0, 0, 0, 211000005, 0}, 0,
                                   {"POINTER 211000005", "TOT LEN 0"}},
                      PointerCheck{"full_without_part",
                                   {0, 4, 0, 30, 0, 24, 0, 211000005, 0}, 0,
                                   {"POINTER 211000005", "TOT LEN 30", "PRT LEN 0", "HDR LEN 24"}},
                      PointerCheck{"full_without_header",
                                   {0, 0, 0, 30, 30, 0, 1, 211000005, 0}, 0, {"HDR LEN 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

using StoredSectors = BlockLayer;

TEST_F(StoredSectors, LocatedWithoutReadingTheBlock) {
  const INTEGER intl[3] = {5, -1, 0}, reall[1] = {7}, dpn[1] = {2}, dpl[1] = {9}, siz[1] = {40};
  SbLayout l;
  l.kind(sb::kDP, 1, dpn, dpl).kind(sb::kInt, 3, intl).kind(sb::kReal, 1, reall).sizing(1, siz);
  INTEGER len = 0, core = kUnassigned, ierr = 0, istat = 0;
  SBMLTC(len, core, 0, ierr, l);
  const INTEGER off_int2 = g_sb.offset(sb::kInt, 2), off_real = g_sb.offset(sb::kReal, 1);
  Ptr p = no_block();
  SBWTC(len, core, p.data(), istat);
  const INTEGER blk = p[dp::kAddress - 1];
  struct Case {
    INTEGER len, blk, kind, sect, ierr, ilen, ioff;
  } cases[] = {
      {len, blk, 4, 2, 0, 40, off_int2},  // length -1: sizing value 1
      {len, blk, 6, 1, 0, 14, off_real},  // 7 reals of 2 words
      {len, blk, 1, 1, 0, 18, g_sb.offset(sb::kDP, 1)},
      {0, blk, 4, 1, 1, -9, -9},      // no block
      {len, kNone, 4, 1, 1, -9, -9},
      {len, blk, 3, 1, 2, -9, -9},    // no system sectors
      {len, blk, 4, 3, 2, -9, -9},    // a sector of length 0
      {len, blk, 4, 4, 2, -9, -9},    // beyond the sector count
  };
  for (const Case& c : cases) {
    INTEGER e = -1, il = -9, io = -9;
    SBDLOC(c.len, c.blk, c.kind, c.sect, e, il, io);
    EXPECT_EQ(e, c.ierr) << c.kind << "/" << c.sect;
    EXPECT_EQ(il, c.ilen) << c.kind << "/" << c.sect;
    EXPECT_EQ(io, c.ioff) << c.kind << "/" << c.sect;
  }
  // A stored count over 250 is refused before its directory is read.
  patch(blk, sb::kCount + sb::kInt, 300);
  INTEGER e = 0, il = 0, io = 0;
  EXPECT_THAT(abort_of([&] { SBDLOC(len, blk, 4, 1, e, il, io); }),
              aborts_with({"BLOCK HEADER INVALID", "FAILED IN SBDLOC", "WORD 11", "VALUE 300"}));
  patch(blk, sb::kCount + sb::kInt, 3);
  // A sector whose offset runs past the block.
  const INTEGER dir = peek_word(blk, sb::kDirOff + sb::kReal);
  patch(blk, dir + 2, len - 4);
  EXPECT_THAT(abort_of([&] { SBDLOC(len, blk, 6, 1, e, il, io); }),
              aborts_with({"BLOCK DIRECTORY INVALID", "FAILED IN SBDLOC", "KIND 6"}));
}

}  // namespace
}  // namespace tvx::fitest
