// Persistence of the entity classes and of the carried case data sets: every
// family filled in memory, saved, forgotten, restored from the files and
// compared; clears that write nothing; slots written back only when changed;
// slot counts by restore mode; stored arrays too long for a family.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "datamgr/fbfint.hpp"
#include "datamgr/rxset.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/vsset.hpp"
#include "tests/datamgr/abort_text.hpp"
#include "dstest.hpp"
#include "enttest.hpp"
#include "tools/lib/tvxmaster.hpp"

namespace tvx::fitest {
namespace {

// One record family: its data set and its restore, save and clear.
struct Family {
  const char* name;
  DsCounts counts;
  void (*restore)(INTEGER, const INTEGER*, INTEGER);
  void (*save)(INTEGER, INTEGER*);
  void (*clear)(INTEGER, const INTEGER*);
};

const std::vector<Family>& families() {
  static const std::vector<Family> f = {
      {ds::kCs, ds::kCsHead, CSOLDS, CSCLSS, CSCLRS}, {ds::kLp, ds::kLpHead, LPOLDS, LPCLSS, LPCLRS},
      {ds::kRw, ds::kRwHead, RWOLDS, RWCLSS, RWCLRS}, {ds::kRx, ds::kRxHead, RXOLDS, RXCLSS, RXCLRS},
      {ds::kSq, ds::kSqHead, SQOLDS, SQCLSS, SQCLRS}, {ds::kSr, ds::kSrHead, SROLDS, SRCLSS, SRCLRS},
      {ds::kUn, ds::kUnHead, UNOLDS, UNCLSS, UNCLRS}, {ds::kVs, ds::kVsHead, VSOLDS, VSCLSS, VSCLRS},
      {ds::kNc, ds::kNcHead, NCOLDS, NCCLSS, NCCLRS},
  };
  return f;
}

// Sector lengths of the stored data blocks of these tests.
const INTEGER kInts5[5] = {3, 4, 5, 6, 7};
const INTEGER kInts8[8] = {2, 2, 2, 2, 2, 2, 2, 3};
const INTEGER kReals3[3] = {2, 3, 4};

class CaseSets : public EntityStore {
 protected:
  static constexpr INTEGER kNC = 4;

  void SetUp() override {
    EntityStore::SetUp();
    forget();
    g_gdp = GdpBlock{};
    master_.assign(kDim, 0);
    ASSERT_TRUE(new_master(master_.data(), kDim, master_capacity(kDim)));
    for (const Family& f : families()) {
      Head h(f.counts);
      ds_write_header(kDim, m(), f.name, h.ref());
    }
  }
  void TearDown() override {
    forget_families();
    EntityStore::TearDown();
  }

  INTEGER* m() { return master_.data(); }

  // Every family forgotten, as after a start-up; the problem's component
  // count stays.
  static void forget() {
    forget_families();
    g_ccls.w(cc::kTotal) = kNC;
    g_ccls.w(cc::kClass1) = kNC;
  }
  void restore_all(INTEGER mode = 0) {
    for (const Family& f : families()) f.restore(kDim, m(), mode);
  }
  void save_all() {
    for (const Family& f : families()) f.save(kDim, m());
  }
  void clear_all() {
    for (const Family& f : families()) f.clear(kDim, m());
  }

  // Names stored block p as pointer k of the data set's header.
  void put_block(Str name, DsCounts c, int k, const Ptr& p) {
    Head h(c);
    ds_read_header(kDim, m(), name, h.ref());
    std::copy(p.begin(), p.end(), h.pnts.begin() + (k - 1) * dp::kLen);
    ds_write_header(kDim, m(), name, h.ref());
  }

  // A data block of integer sectors of the given lengths and real sectors.
  static Ptr data_block(const INTEGER* ints, INTEGER nint, const INTEGER* reals = nullptr,
                        INTEGER nreal = 0) {
    SbLayout l;
    l.kind(sb::kInt, nint, ints);
    if (nreal > 0) l.kind(sb::kReal, nreal, reals);
    return store(l);
  }
  // A record whose integer sector 1 word 1 holds mark: one integer sector of
  // 3 words, or the sectors a class's set-up publishes.
  static Ptr record(INTEGER mark, int nint = 4, int nreal = 13) {
    std::vector<INTEGER> ints(static_cast<std::size_t>(nint), 3), reals(static_cast<std::size_t>(nreal), 2);
    const INTEGER sys[1] = {2}, dpl[1] = {1}, dpe[1] = {9}, vat[1] = {1}, vatl[1] = {4};
    SbLayout l;
    l.kind(sb::kDP, 1, dpl, dpe).kind(sb::kVAT, 1, vat, vatl).kind(sb::kSys, 1, sys);
    l.kind(sb::kInt, nint, ints.data()).kind(sb::kReal, nreal, reals.data());
    return store(l, [mark] { cm_seti(g_sb.position(sb::kInt, 1) + 1, mark); });
  }
  // Word 1 of integer sector 1 of the stored record of entry n of an index.
  static INTEGER stored_mark(INTEGER index, INTEGER n) {
    const Entry e = entry(index, n);
    INTEGER len = 0, core = kUnassigned, st = 0;
    SBRDC(len, core, e.dp.data(), st);
    const INTEGER v = cm_geti(g_sb.position(sb::kInt, 1) + 1);
    CMFREI(core);
    return v;
  }

  // The bytes of the group's unit files.
  std::vector<std::vector<char>> file_bytes() const {
    std::vector<std::vector<char>> all;
    for (int u = 1; u <= 3; ++u) {
      std::ifstream in(unit_file(u), std::ios::binary);
      all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
  }

  // True when the arena word of core index core lies in a free block.
  static bool area_free(INTEGER core) {
    const std::int64_t b = g_cmarea.base[0], end = b + g_cm.size - 2;
    for (std::int64_t p = b + 2; p < end; p += cm_geti(static_cast<INTEGER>(p) + cm::kLength)) {
      const INTEGER q = static_cast<INTEGER>(p);
      if (core >= q && core < q + cm_geti(q + cm::kLength)) return cm_geti(q + cm::kTag) == q;
    }
    return false;
  }

  std::vector<INTEGER> master_;
};

// ---------------------------------------------------------------------------
// What each family holds: filled after a restore, checked after the next.

struct Contents {
  const char* family;
  std::function<void()> fill;
  std::function<void()> check;
};

class CaseRoundTrip : public CaseSets {
 protected:
  void stored_blocks() {
    put_block(ds::kCs, ds::kCsHead, 1, data_block(kInts5, 5, kReals3, 3));
    put_block(ds::kLp, ds::kLpHead, 1, data_block(kInts5, 3, kReals3, 2));
    put_block(ds::kSq, ds::kSqHead, 1, data_block(kInts5, 5));
    put_block(ds::kSq, ds::kSqHead, 2, data_block(kInts5, 1));
    put_block(ds::kSq, ds::kSqHead, 3, data_block(kInts8, 8));
  }

  // Entity records and index entries made the way a stored case holds them.
  static void carried_entities() {
    // LP: one record paged into a slot, changed and marked for writing.
    add(g_lp.index, "LOOP1", record(31, 1, 1), {2});
    INTEGER slot = 0, core = 0, state = 0;
    const Ptr lp = entry(g_lp.index, 1).dp;
    SCFIND(1, lp[dp::kTotal - 1], 1, g_lp.slots, slot, core, state);
    INTEGER len = lp[dp::kTotal - 1], st = 0;
    SBRDC(len, core, lp.data(), st);
    cm_seti(g_sb.position(sb::kInt, 1) + 1, 32);
    SCSET(g_lp.slots, slot, "WRITE", "STORE", 1);
  }

  static std::vector<Contents> contents() {
    return {
        {ds::kCs,
         [] {
           ASSERT_NE(g_cs.sint[4], kUnassigned);
           cm_seti(g_cs.sint[4] + 7, 555);
         },
         [] {
           EXPECT_EQ(cm_geti(g_cs.sint[4] + 7), 555);
           EXPECT_EQ(cm_geti(g_cs.sint[0] + 1), tag(sb::kInt, 1, 1));
           EXPECT_EQ(cm_getr(g_cs.sreal[2] + 4), rtag(sb::kReal, 3, 4));
         }},
        {ds::kLp,
         [] {
           ASSERT_NE(g_lp.sint[2], kUnassigned);
           cm_seti(g_lp.sint[2] + 5, 777);
           g_lp.head.w(1) = 17;
           g_lp.word = {5, 6};
           carried_entities();
         },
         [] {
           EXPECT_EQ(cm_geti(g_lp.sint[2] + 5), 777);
           EXPECT_EQ(cm_getr(g_lp.sreal[1] + 3), rtag(sb::kReal, 2, 3));
           EXPECT_EQ(g_lp.head.w(1), 17);
           EXPECT_EQ(g_lp.word, (std::array<INTEGER, 2>{0, 0}));
           EXPECT_EQ(stored_mark(g_lp.index, 1), 32);
         }},
        {ds::kRw,
         [] {
           for (int k = 1; k <= rwd::kWords; ++k) g_rw.w(k) = 1000 + k;
           g_rw.w(rwd::kProblemWord) = 4242;
         },
         [] {
           EXPECT_EQ(g_rw.w(1), 1001);
           EXPECT_EQ(g_rw.w(rwd::kWords), 1000 + rwd::kWords);
           EXPECT_EQ(g_rw.w(rwd::kProblemWord), 4242);
         }},
        {ds::kRx,
         [] {
           g_rxds.head.w(1) = 3;
           add(g_rxclass.sets, "SET1", record(21, 2, 1), {2});
           FChar<kRxNameLen> name("R1          SET1");
           add(g_rxclass.index, name, record(11, kRxIntSectors, kRxRealSectors), {2, 0, 1, 1});
           RXSET(1, 0);
           cm_seti(g_rxclass.pos(2).intsec(1) + 1, 99);
           INTEGER st = -1;
           RXSGET(1, 1, st);  // still loaded at the save: released unwritten
           ASSERT_EQ(st, 0);
           cm_seti(g_rxclass.set(1).sint[0] + 1, -21);
         },
         [] {
           EXPECT_EQ(g_rxds.head.w(1), 3);
           EXPECT_EQ(IRSNO("SET1"), 1);
           EXPECT_EQ(IRXNO("SET1", "R1"), 1);
           RXSET(1, 10);
           EXPECT_EQ(cm_geti(g_rxclass.pos(2).intsec(1) + 1), 99);
           EXPECT_EQ(stored_mark(g_rxclass.sets, 1), 21);
         }},
        {ds::kSq,
         [] {
           ASSERT_NE(g_sq.sint3[7], kUnassigned);
           cm_seti(g_sq.sint1[4] + 2, 51);
           cm_seti(g_sq.sint3[7] + 3, 83);
         },
         [] {
           EXPECT_EQ(cm_geti(g_sq.sint1[4] + 2), 51);
           EXPECT_EQ(cm_geti(g_sq.sint3[7] + 3), 83);
           EXPECT_EQ(cm_geti(g_sq.sint3[0] + 1), tag(sb::kInt, 1, 1));
           EXPECT_NE(g_sq.block[1].core, kUnassigned);
         }},
        {ds::kSr,
         [] {
           INTEGER feed = 0, prod = 0, tmp = 0, r = 0;
           SRCREA(sr::kNormal, "FEED", feed, r);
           cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), 310.5);
           INTEGER st = -1;
           SRAUX(kSrAuxForm, 6, sr::kWork, st);
           cm_setr(g_ent.rf(rf::kK6Reals) + 40, 6.5);
           SRAUX(kSrAuxWrite, 6, sr::kWork, st);
           SRCREA(sr::kNormal, " ", prod, r);
           cm_setr(g_head.cur(sr::kWork).vec(1, 2), 0.25);
           SRCREA(sr::kInternal, " ", tmp, r);
           SRKILL(tmp);
           g_ent.sr.head(23) = 2323;
         },
         [] {
           EXPECT_EQ(ISRNOS(), 3);
           EXPECT_EQ(g_ent.sr.head(sr::kHeadNames), 2);  // generated names used
           EXPECT_EQ(g_ent.sr.head(23), 2323);
           const INTEGER feed = ISRNO("FEED"), prod = ISRNO("S1");
           ASSERT_EQ(feed, 1);
           ASSERT_EQ(prod, 2);
           SRSET(feed, kSrReadOnly);
           EXPECT_EQ(cm_getr(g_head.cur(sr::kWork).rh(sr::kRhTemp)), 310.5);
           INTEGER st = -1;
           SRAUX(kSrAuxRead, 6, sr::kWork, st);
           ASSERT_EQ(st, 0);
           EXPECT_EQ(cm_getr(g_ent.rf(rf::kK6Reals) + 40), 6.5);
           SRSETT(prod);
           EXPECT_EQ(cm_getr(g_head.cur(sr::kView).vec(1, 2)), 0.25);
         }},
        {ds::kUn,
         [] {
           g_unds.head.w(100) = 9;
           for (int k = 1; k <= 2; ++k) {
             const INTEGER n = add(g_un.index, numbered("U", k), record(100 + k, 2, 1), {2, 10000 + k});
             FChar<un::kNameLen> name(numbered("UNIT ", k));
             FBPCHR(kFbWrite, g_un.names, n, name.txt());
             Ptr d = data_block(kInts5, 5, kReals3, 3);
             FBPPNT(kFbWrite, g_un.ptrs, n, d.data());
           }
           UNSET(2, 0);
           cm_seti(g_un.pos(un::kWork).sint[0] + 1, 202);
           UNSEC(132, 1, 0);  // takes the unit work area
           ASSERT_NE(g_un.work_core, kUnassigned);
         },
         [] {
           EXPECT_EQ(g_unds.head.w(100), 9);
           EXPECT_EQ(g_head.unit_reader, und::kReaderWord);
           EXPECT_EQ(IUNNOU(), 2);
           EXPECT_EQ(ftrim(KUNID(2).view()), "U2");
           EXPECT_EQ(ftrim(IUNNAM(1).view()), "UNIT 1");
           EXPECT_EQ(IUNTYP(2), 10002);
           UNSET(2, 10);
           EXPECT_EQ(cm_geti(g_un.pos(un::kWork).sint[0] + 1), 202);
           UNSET(1, 10);
           EXPECT_EQ(cm_geti(g_un.pos(un::kWork).sint[0] + 1), 101);
           EXPECT_EQ(g_un.work_core, kUnassigned);
           UNSEC(132, 1, 0);
           EXPECT_EQ(cm_geti(g_un.bank(2).sector(unb::kInt, 5) + 7), tag(sb::kInt, 5, 7));
         }},
        {ds::kVs,
         [] {
           g_vsds.head.w(1) = -4;
           for (int k = 1; k <= 3; ++k) add(g_vsclass.index, numbered("SPEC", k), record(100 + k), {2});
           VSSET(3, 0);
           cm_seti(g_curspec.intsec(1) + 1, 303);
         },
         [] {
           EXPECT_EQ(g_vsds.head.w(1), -4);
           EXPECT_EQ(g_curspec.entity, 0);
           VSSET(3, 10);
           EXPECT_EQ(cm_geti(g_curspec.intsec(1) + 1), 303);
           VSSET(2, 10);
           EXPECT_EQ(cm_geti(g_curspec.intsec(1) + 1), 102);
         }},
        {ds::kNc,
         [] {
           g_ncds.head.w(1) = 8;
           for (int k = 1; k <= 2; ++k) add(g_ncclass.index, numbered("ITEM", k), record(200 + k), {2});
           NCSET(1, 0);
           cm_seti(g_curspec.intsec(1) + 1, 401);
         },
         [] {
           EXPECT_EQ(g_ncds.head.w(1), 8);
           NCSET(1, 10);
           EXPECT_EQ(cm_geti(g_curspec.intsec(1) + 1), 401);
           NCSET(2, 10);
           EXPECT_EQ(cm_geti(g_curspec.intsec(1) + 1), 202);
         }},
    };
  }
};

// Filled in memory, saved, forgotten, read back from the files attached
// again, compared.
TEST_F(CaseRoundTrip, EveryFamilyComesBackAsSaved) {
  stored_blocks();
  restore_all();
  for (const Contents& c : contents()) {
    SCOPED_TRACE(c.family);
    c.fill();
  }
  save_all();
  forget();
  reattach();
  restore_all();
  for (const Contents& c : contents()) {
    SCOPED_TRACE(c.family);
    c.check();
  }
}

// Restored and saved with no change, every header is rewritten in place:
// the master block stays as it was. A header that has to move (a stored one
// shorter than the family's) is entered in the master block anew.
TEST_F(CaseRoundTrip, OnlyMovedHeadersChangeTheMasterBlock) {
  stored_blocks();
  restore_all();
  for (const Contents& c : contents()) c.fill();
  save_all();
  const std::vector<INTEGER> after_fill = master_;
  forget();
  restore_all();
  save_all();
  EXPECT_EQ(master_, after_fill);

  // A stream data set stored with 20 of the 23 class header words.
  Head shorter({20, 0, 1, 0});
  for (int k = 1; k <= 20; ++k) shorter.ints[static_cast<std::size_t>(k - 1)] = k;
  ds_write_header(kDim, m(), ds::kSr, shorter.ref());
  const Ptr before = master_entry(m(), ds::kSr);
  forget();
  SROLDS(kDim, m(), 0);
  EXPECT_EQ(g_ent.sr.head(20), 20);
  EXPECT_EQ(g_ent.sr.head(21), 0);
  SRCLSS(kDim, m());
  const Ptr after = master_entry(m(), ds::kSr);
  EXPECT_GT(after[dp::kTotal - 1], before[dp::kTotal - 1]);
  Head full(ds::kSrHead);
  ds_read_header(kDim, m(), ds::kSr, full.ref());
  EXPECT_EQ(full.ints[19], 20);
}

// A clear writes nothing: neither the files nor the master block change, and
// what changed in memory is gone at the next restore.
TEST_F(CaseRoundTrip, ClearWritesNothing) {
  stored_blocks();
  restore_all();
  for (const Contents& c : contents()) c.fill();
  const std::vector<std::vector<char>> bytes = file_bytes();
  const std::vector<INTEGER> master = master_;
  clear_all();
  EXPECT_EQ(file_bytes(), bytes);
  EXPECT_EQ(master_, master);
  // Every slot structure, index and area of the case is released.
  EXPECT_EQ(g_ent.sr.slots, kUnassigned);
  EXPECT_EQ(g_ent.sr.aux_handle(31), kUnassigned);
  EXPECT_EQ(g_un.slots, kUnassigned);
  EXPECT_EQ(g_un.names, kUnassigned);
  EXPECT_EQ(g_rxclass.index, kUnassigned);
  EXPECT_EQ(g_vsclass.slots, kUnassigned);
  EXPECT_EQ(g_ncclass.index, kUnassigned);
  EXPECT_EQ(g_lp.slots, kUnassigned);
  EXPECT_EQ(g_cs.block.core, kUnassigned);
  EXPECT_EQ(g_sq.sint3[0], kUnassigned);
  forget();
  restore_all();
  EXPECT_EQ(cm_geti(g_cs.sint[4] + 7), tag(sb::kInt, 5, 7));
  EXPECT_EQ(cm_geti(g_lp.sint[2] + 5), tag(sb::kInt, 3, 5));
  EXPECT_EQ(g_rw.w(rwd::kProblemWord), 0);
  EXPECT_EQ(IUNNOU(), 0);
  EXPECT_EQ(fb_ctl(FBICHK(g_vsclass.index), fbc::kCount), 0);
  // The streams are the exception: a created stream is written at once, but
  // its index entry goes with the clear.
  EXPECT_EQ(ISRNOS(), 0);
}

// A record that was only read-only set up is not written back by the save,
// even when its copy in the slot was changed; a writable one is.
TEST_F(CaseSets, OnlyChangedSlotsAreWrittenBack) {
  restore_all();
  INTEGER s = 0, r = 0;
  SRCREA(sr::kNormal, "A", s, r);
  cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), 300.0);
  add(g_un.index, "U1", record(1, 2, 1), {2, 10001});
  add(g_vsclass.index, "V1", record(2), {2});
  add(g_ncclass.index, "N1", record(3), {2});
  FChar<kRxNameLen> rx("R1          SET1");
  add(g_rxclass.index, rx, record(4, kRxIntSectors, kRxRealSectors), {2, 0, 1, 1});
  save_all();

  // Per class: set the entity up with an access mode and give the word its
  // set-up shows; read it back after a save and a restore.
  struct Case {
    const char* what;
    std::function<void(INTEGER mode, REAL v)> put;
    std::function<REAL()> get;
    REAL stored;
  };
  const std::vector<Case> cases = {
      {"stream",
       [s](INTEGER mode, REAL v) {
         SRSET(s, mode);
         cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), v);
       },
       [s] {
         SRSET(s, kSrReadOnly);
         return cm_getr(g_head.cur(sr::kWork).rh(sr::kRhTemp));
       },
       300.0},
      {"unit",
       [](INTEGER mode, REAL v) {
         UNSET(1, mode);
         cm_seti(g_un.pos(un::kWork).sint[0] + 1, static_cast<INTEGER>(v));
       },
       [] {
         UNSET(1, 10);
         return REAL(cm_geti(g_un.pos(un::kWork).sint[0] + 1));
       },
       1.0},
      {"spec",
       [](INTEGER mode, REAL v) {
         VSSET(1, mode);
         cm_seti(g_curspec.intsec(1) + 1, static_cast<INTEGER>(v));
       },
       [] {
         VSSET(1, 10);
         return REAL(cm_geti(g_curspec.intsec(1) + 1));
       },
       2.0},
      {"CS item",
       [](INTEGER mode, REAL v) {
         NCSET(1, mode);
         cm_seti(g_curspec.intsec(1) + 1, static_cast<INTEGER>(v));
       },
       [] {
         NCSET(1, 10);
         return REAL(cm_geti(g_curspec.intsec(1) + 1));
       },
       3.0},
      {"reaction",
       [](INTEGER mode, REAL v) {
         RXSET(1, mode);
         cm_seti(g_rxclass.pos(2).intsec(1) + 1, static_cast<INTEGER>(v));
       },
       [] {
         RXSET(1, 10);
         return REAL(cm_geti(g_rxclass.pos(2).intsec(1) + 1));
       },
       4.0},
  };
  // Read-only (mode 10): the change stays in memory.
  forget();
  restore_all();
  for (const Case& c : cases) c.put(10, -7.0);
  save_all();
  forget();
  restore_all();
  for (const Case& c : cases) EXPECT_EQ(c.get(), c.stored) << c.what;
  // Writable (mode 0): the change is stored.
  for (const Case& c : cases) c.put(0, -8.0);
  save_all();
  forget();
  restore_all();
  for (const Case& c : cases) EXPECT_EQ(c.get(), -8.0) << c.what;
}

// Restore mode 0 gives every slot control structure its full count, any
// other mode one slot.
TEST_F(CaseSets, RestoreModeSetsTheSlotCounts) {
  struct Structure {
    const char* what;
    std::function<INTEGER()> handle;
    INTEGER full;
  };
  const std::vector<Structure> structures = {
      {"stream records", [] { return g_ent.sr.slots; }, 30},
      {"auxiliary kind 1", [] { return g_ent.sr.aux_handle(1); }, 2},
      {"auxiliary kind 31", [] { return g_ent.sr.aux_handle(31); }, 2},
      {"units", [] { return g_un.slots; }, 5},
      {"specs", [] { return g_vsclass.slots; }, 20},
      {"CS items", [] { return g_ncclass.slots; }, 20},
      {"reactions", [] { return g_rxclass.slots; }, 20},
      {"LP", [] { return g_lp.slots; }, 5},
  };
  for (INTEGER mode : {0, 1, 7}) {
    restore_all(mode);
    for (const Structure& s : structures) {
      ASSERT_NE(s.handle(), kUnassigned) << s.what;
      EXPECT_EQ(cm_geti(s.handle() + sc::kCount), mode == 0 ? s.full : 1) << s.what << " " << mode;
    }
    clear_all();
  }
  // The options of the structures.
  restore_all();
  EXPECT_EQ(cm_geti(g_ent.sr.aux_handle(5) + sc::kLevelOption), 1);
  EXPECT_EQ(cm_geti(g_ent.sr.aux_handle(5) + sc::kHierOption), 1);
  EXPECT_EQ(cm_geti(g_rxclass.slots + sc::kHierOption), 0);
  EXPECT_EQ(cm_geti(g_un.slots + sc::kHierOption), 2);
  EXPECT_EQ(cm_geti(g_lp.slots + sc::kLevelOption), 2);
}

// The restores empty the positions the previous case's entities held.
TEST_F(CaseSets, RestoresEmptyTheCurrentPositions) {
  g_head.cur(sr::kWork).w(sr::kStream) = 5;
  g_head.cur(sr::kView).w(sr::kStream) = 6;
  g_un.pos(3).unit = 7;
  g_un.bank(2).unit = 7;
  g_curspec.entity = 8;
  g_rxclass.pos(2).rx = 9;
  g_rxclass.pos(1).rx = 9;
  g_head.unit_reader = 0;
  restore_all();
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), 0);
  EXPECT_EQ(g_head.cur(sr::kView).stream(), 0);
  EXPECT_EQ(g_un.pos(3).unit, 0);
  EXPECT_EQ(g_un.bank(2).unit, 0);
  EXPECT_EQ(g_curspec.entity, 0);
  EXPECT_EQ(g_rxclass.pos(2).rx, 0);
  EXPECT_EQ(g_rxclass.pos(1).rx, 0);
  EXPECT_EQ(g_head.unit_reader, 100);
  EXPECT_EQ(g_lp.word, (std::array<INTEGER, 2>{0, 0}));
}

// The unit save frees the work areas that were taken and only those.
TEST_F(CaseSets, UnitSaveFreesTheWorkAreasTaken) {
  restore_all();
  add(g_un.index, "U1", record(1, 2, 1), {2, 10001});
  Ptr d = data_block(kInts5, 5);
  FBPPNT(kFbWrite, g_un.ptrs, 1, d.data());
  UNSEC(132, 1, 0);
  const INTEGER work = g_un.work_core;
  g_un.bind_core = ICMGTI(40, 0);  // as the unit record binding takes its area
  g_un.bind_len = 40;
  const INTEGER bind = g_un.bind_core;
  ASSERT_FALSE(area_free(work));
  UNCLSS(kDim, m());
  EXPECT_TRUE(area_free(work));
  EXPECT_TRUE(area_free(bind));
  EXPECT_EQ(g_un.bind_core, kUnassigned);
  // Neither area taken: the save has nothing to free.
  UNOLDS(kDim, m(), 0);
  UNCLSS(kDim, m());
  UNOLDS(kDim, m(), 0);
  UNCLRS(kDim, m());
  EXPECT_EQ(g_un.work_core, kUnassigned);
}

// The CS data block: read and published when the data set names one; a
// data set without it restores with nothing published and saves nothing.
TEST_F(CaseSets, CsBlockReadAndPublished) {
  CSOLDS(kDim, m(), 0);
  EXPECT_EQ(g_cs.block.core, kUnassigned);
  EXPECT_EQ(g_cs.sint[0], kUnassigned);
  INTEGER failed = -1;
  CSREAD(failed);
  EXPECT_EQ(failed, 1);
  const std::vector<INTEGER> master = master_;
  CSCLSS(kDim, m());
  EXPECT_EQ(master_, master);

  put_block(ds::kCs, ds::kCsHead, 1, data_block(kInts5, 5, kReals3, 3));
  CSOLDS(kDim, m(), 0);
  for (int s = 1; s <= 5; ++s) EXPECT_EQ(cm_geti(g_cs.sint[static_cast<std::size_t>(s - 1)] + 1), tag(sb::kInt, s, 1));
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(cm_getr(g_cs.sreal[static_cast<std::size_t>(s - 1)] + 2), rtag(sb::kReal, s, 2));
  // Written back in place through its own pointer.
  cm_seti(g_cs.sint[1] + 4, -44);
  const Ptr p = Ptr(std::to_array(g_cs.head.pw[0]));
  CSWRT();
  EXPECT_EQ(Ptr(std::to_array(g_cs.head.pw[0])), p);
  EXPECT_EQ(stored(p)[static_cast<std::size_t>(g_cs.sint[1] + 4 - g_cs.block.core - 1)], -44);
  CSCLRS(kDim, m());
  EXPECT_EQ(g_cs.sint[1], kUnassigned);
}

// A stored array longer than the family's count ends the run at the restore.
TEST_F(CaseSets, OverlongStoredArraysEndTheRun) {
  struct Case {
    const char* name;
    DsCounts stored;
    void (*restore)(INTEGER, const INTEGER*, INTEGER);
    const char* message;
  };
  const std::vector<Case> cases = {
      {ds::kSr, {24, 0, 1, 0}, SROLDS, "INTEGER SIZES DO NOT MATCH"},
      {ds::kUn, {100, 0, 4, 0}, UNOLDS, "POINTER SIZES DO NOT MATCH"},
      {ds::kVs, {1, 1, 1, 0}, VSOLDS, "REAL SIZES DO NOT MATCH"},
      {ds::kRx, {1, 0, 2, 8}, RXOLDS, "CHARACTER SIZES DO NOT MATCH"},
      {ds::kNc, {2, 0, 1, 0}, NCOLDS, "INTEGER SIZES DO NOT MATCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Head h(c.stored);
    ds_write_header(kDim, m(), c.name, h.ref());
    EXPECT_ABORT(c.restore(kDim, m(), 0), c.message, "FBSHRT");
  }
  // The RW array holds 163 words: a longer stored block ends the run too.
  std::vector<INTEGER> long_rw(rwd::kWords + 1, 1);
  Ptr p = no_block();
  INTEGER st = 0;
  FBFINT(kFbPut, p.data(), rwd::kWords + 1, long_rw.data(), st);
  put_block(ds::kRw, ds::kRwHead, 1, p);
  EXPECT_ABORT(RWOLDS(kDim, m(), 0), "INTEGER SIZES DO NOT MATCH", "FBFINT");
}

}  // namespace
}  // namespace tvx::fitest
