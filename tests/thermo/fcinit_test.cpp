// Thermodynamic method sets: making a set current unpacks its method records,
// option digits, directory indexes, the default set and reloads.
#include "thermo/fcinit.hpp"

#include <string>
#include <vector>

#include "company/mshex1.hpp"
#include "datamgr/coolds.hpp"
#include "dbaccess/open2.hpp"
#include "runtime/isceos.hpp"
#include "petro/sprst1.hpp"
#include "thermo/wprop.hpp"
#include "thtest.hpp"

namespace tvx::fitest {
namespace {

constexpr INTEGER kNoCode = kUndefInt;

// One row of the method-set table: the set's slot-1 option word, header
// words 1, 5 and 8, the codes of slots 1, 6, 8, 17 and 18, and what making
// it current gives.
struct Row {
  const char* what;
  INTEGER opt1, h1, h5, h8;
  INTEGER k, hl, rl, phi, henry;
  // Expected.
  INTEGER route, o1, o2, o3, water;
  INTEGER act_code, act_opt, act_flag, henry_flag;
  INTEGER hl_code, he_code, rl_code;
};

const Row kRows[] = {
    // what                         opt1    h1 h5 h8  K    HL   RL   PHI  HEN | route o1 o2 o3 w | act opt flag hen | hl he rl
    {"decant, EOS route",           100003, 4, 0, 0, 101, 1,   301, 107, 0,     3, 0, 0, 0, 4,    0, 0, 0, 0,        1, 0, 301},
    {"decant, no free water",       100003, 4, 1, 0, 101, 1,   301, 107, 0,     3, 0, 0, 0, 0,    0, 0, 0, 0,        1, 0, 301},
    {"outputs 3 2 1, no decant",    12302,  4, 0, 0, 101, 1,   301, 107, 0,     2, 3, 2, 1, 0,    0, 0, 0, 0,        1, 0, 301},
    {"decant digit 2 is no decant", 200004, 4, 0, 0, 101, 1,   301, 107, 0,     4, 0, 0, 0, 0,    0, 0, 0, 0,        1, 0, 301},
    {"activity, PHI 107, plus 1",   4,      0, 0, 1, 401, 1,   301, 107, 0,     4, 0, 0, 0, 0,    401, 1, 1, 0,      1, 0, 301},
    {"activity, PHI 106, Henry",    4,      0, 0, 1, 401, 1,   301, 106, 5,     4, 0, 0, 0, 0,    401, 10111, 1, 1,  1, 0, 301},
    {"activity, HL 419",            4,      0, 0, 0, 401, 419, 301, 107, 0,     4, 0, 0, 0, 0,    401, 1000, 1, 0,   1, 419, 301},
    {"activity, HL 417, RL 418",    4,      0, 0, 0, 1,   417, 418, 107, 0,     4, 0, 0, 0, 0,    1, 0, 1, 0,        1, 417, 1},
    {"no activity code, Henry",     2,      0, 0, 1, 103, 420, 301, 106, 5,     2, 0, 0, 0, 0,    0, 0, 0, 0,        1, 420, 301},
};

class MethodSets : public ThermoSets {
 protected:
  // One set per row; every slot has its own method data block (tag = slot).
  void store_rows() {
    std::vector<SetDef> sets;
    int n = 0;
    for (const Row& r : kRows) {
      SetDef d;
      d.name = "SET" + std::to_string(++n);
      d.option[1] = r.opt1;
      d.header[th::kHwWater] = r.h1;
      d.header[th::kHwNoFreeWater] = r.h5;
      d.header[th::kHwActPlus] = r.h8;
      d.code = {{1, r.k}, {6, r.hl}, {8, r.rl}, {17, r.phi}, {18, r.henry}, {7, 101}};
      for (int s : {1, 6, 7, 8, 17}) d.block[s] = blocks_[static_cast<std::size_t>(s)];
      sets.push_back(d);
    }
    store_th(sets, 1, 7);
  }

  void SetUp() override {
    ThermoSets::SetUp();
    blocks_.assign(th::kSlots + 1, no_block());
    for (int s : {1, 6, 7, 8, 17}) blocks_[static_cast<std::size_t>(s)] = method_block(s);
  }

  std::vector<Ptr> blocks_;
};

TEST_F(MethodSets, MakingASetCurrentUnpacksItsMethodRecords) {
  store_rows();
  load();
  int n = 0;
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.what);
    g_ths.xwd = g_ths.ywd = 0.5;
    g_thm.dens_reuse = 1;
    INTEGER o1 = -9, o2 = -9, o3 = -9, o4 = -9;
    FCINIT(o1, o2, o3, o4, ++n);
    const ThMethodBlock& m = g_thm;
    EXPECT_EQ(g_ths.current_set, n);
    EXPECT_EQ(m.k.route, r.route);
    EXPECT_EQ(o1, r.o1);
    EXPECT_EQ(o2, r.o2);
    EXPECT_EQ(o3, r.o3);
    EXPECT_EQ(o4, 3);
    EXPECT_EQ(g_head.water, r.water);
    EXPECT_EQ(g_ths.problem_water, 7);
    EXPECT_EQ(g_ths.no_free_water, r.h5);
    EXPECT_EQ(g_ths.xwd, 0.0);
    EXPECT_EQ(g_ths.ywd, 0.0);
    EXPECT_EQ(m.dens_reuse, 0);

    EXPECT_EQ(m.k.code, r.k);
    EXPECT_EQ(m.k.kslot, 1);
    EXPECT_EQ(m.k.liquid, 1);
    EXPECT_EQ(m.k.addr, blocks_[1][dp::kAddress - 1]);
    EXPECT_EQ(m.k.henry, r.henry_flag);
    EXPECT_EQ(m.act.code, r.act_code);
    EXPECT_EQ(m.act.option_code, r.act_opt);
    EXPECT_EQ(m.act.flag, r.act_flag);
    EXPECT_EQ(m.act.addr, r.act_flag ? blocks_[1][dp::kAddress - 1] : kNone);
    EXPECT_EQ(m.act.len, r.act_flag ? blocks_[1][dp::kTotal - 1] : 0);

    const INTEGER b6 = blocks_[6][dp::kAddress - 1], b8 = blocks_[8][dp::kAddress - 1];
    EXPECT_EQ(m.hl.code, r.hl_code);
    EXPECT_EQ(m.he.code, r.he_code);
    EXPECT_EQ(m.hl.addr, r.he_code ? kNone : b6);
    EXPECT_EQ(m.hl.len, r.he_code ? 0 : blocks_[6][dp::kTotal - 1]);
    EXPECT_EQ(m.he.addr, r.he_code ? b6 : kNone);
    EXPECT_EQ(m.rl.code, r.rl_code);
    EXPECT_EQ(m.rl.addr, r.rl_code == 1 ? kNone : b8);
    EXPECT_EQ(m.hv.code, 101);
    EXPECT_EQ(m.hv.addr, blocks_[7][dp::kAddress - 1]);
    EXPECT_EQ(m.phi.code, r.phi);
    EXPECT_EQ(m.phi.addr, blocks_[17][dp::kAddress - 1]);
    // Slots without a code or block.
    EXPECT_EQ(m.sv.code, kNoCode);
    EXPECT_EQ(m.sv.addr, kNone);
    EXPECT_EQ(m.trans(1).addr, kNone);
  }
}

TEST_F(MethodSets, OptionDigitsAndTransportSlotsGoToTheirRecords) {
  SetDef d;
  d.name = "TRANSPORT";
  d.code = {{9, 201}, {10, 1}, {11, 1}, {12, 301}, {13, 302}, {14, 303}, {15, 304}, {16, 305}};
  d.option = {{9, 4}, {10, 25}, {11, 7}, {12, 11}, {13, 12}, {14, 13}, {15, 14}, {16, 15}};
  d.block[13] = method_block(13);
  d.block[16] = method_block(16);
  store_th({d}, 1);
  load();
  make_current(1);
  const ThMethodBlock& m = g_thm;
  EXPECT_EQ(m.rv.code, 201);
  EXPECT_EQ(m.rv.option, 4);
  EXPECT_EQ(m.sl.option, 5);
  EXPECT_EQ(m.sv.option, 7);
  // Records 1..5 take slots 13, 12, 15, 14, 16.
  const INTEGER codes[5] = {302, 301, 304, 303, 305}, opts[5] = {2, 1, 4, 3, 5};
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(m.trans(r).code, codes[r - 1]) << r;
    EXPECT_EQ(m.trans(r).option, opts[r - 1]) << r;
  }
  EXPECT_EQ(m.trans(1).addr, d.block[13][dp::kAddress - 1]);
  EXPECT_EQ(m.trans(5).addr, d.block[16][dp::kAddress - 1]);
  EXPECT_EQ(m.trans(2).addr, kNone);
  // The water routines read slot codes of the current set.
  EXPECT_EQ(thermo_slot_code(12), 301);
  EXPECT_EQ(thermo_slot_code(1), kNoCode);
  EXPECT_EQ(thermo_slot_code(20), 0);
  th_mark_areas();
  EXPECT_EQ(thermo_slot_code(12), 0);
}

TEST_F(MethodSets, DirectoryIndexNamesTheBlockAndOneOutsideTheSectorNamesNone) {
  SetDef d;
  d.name = "DIR";
  d.code = {{7, 101}, {9, 201}};
  d.dir = {{7, 3}, {9, 40}, {1, -1}};
  d.block[3] = method_block(3);
  d.block[7] = method_block(7);
  store_th({d}, 1);
  load();
  make_current(1);
  EXPECT_EQ(g_thm.hv.addr, d.block[3][dp::kAddress - 1]);
  EXPECT_EQ(g_thm.hv.len, d.block[3][dp::kTotal - 1]);
  EXPECT_EQ(g_thm.rv.addr, kNone);
  EXPECT_EQ(g_thm.rv.len, 0);
  EXPECT_EQ(g_thm.k.addr, kNone);
}

TEST_F(MethodSets, SetNumberZeroOrBelowSelectsTheDefaultSet) {
  store_rows();
  load();
  g_ths.default_set = 3;
  for (INTEGER n : {0, -5}) {
    g_ths.current_set = -1;
    INTEGER o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    FCINIT(o1, o2, o3, o4, n);
    EXPECT_EQ(g_ths.current_set, 3) << n;
    EXPECT_EQ(o1, 3) << n;
    EXPECT_EQ(o3, 1) << n;
  }
}

TEST_F(MethodSets, CurrentSetIsNotReloadedButItsOutputsAreRecomputed) {
  store_rows();
  load();
  make_current(1);
  ASSERT_EQ(g_head.water, 4);
  // Change the record in core: a reload would restore header word 2 and the
  // option word; a call without reload sees the new option word only.
  cm_seti(th_iword(th::kSecHeader, th::kHwWaterK), 77);
  cm_seti(th_iword(th::kSecOption, 1), 12302);
  g_ths.xwd = 1.0;
  INTEGER o1 = 0, o2 = 0, o3 = 0, o4 = 0;
  FCINIT(o1, o2, o3, o4, 1);
  EXPECT_EQ(word(th::kSecHeader, th::kHwWaterK), 77);
  EXPECT_EQ(o1, 3);
  EXPECT_EQ(o2, 2);
  EXPECT_EQ(o3, 1);
  EXPECT_EQ(g_thm.k.route, 2);
  EXPECT_EQ(g_head.water, 0);
  EXPECT_EQ(g_ths.xwd, 0.0);
  // Another set reloads.
  make_current(2);
  make_current(1);
  EXPECT_EQ(word(th::kSecHeader, th::kHwWaterK), 0);
  EXPECT_EQ(g_head.water, 4);
}

TEST_F(MethodSets, SwitchingSetsReleasesTheRefineryCaches) {
  store_rows();
  load();
  make_current(1);
  g_sprp.set[0].core = ICMGTI(10, 0);
  g_sprt.generic[4].core = ICMGTI(12, 0);
  g_sprt.user[2].core = ICMGTI(12, 0);
  g_sprh.work[1] = ICMGTR(10, 0);
  make_current(1);  // same set: kept
  EXPECT_TRUE(g_sprp.set[0].loaded());
  EXPECT_TRUE(g_sprt.generic[4].loaded());
  make_current(2);
  EXPECT_FALSE(g_sprp.set[0].loaded());
  EXPECT_FALSE(g_sprt.generic[4].loaded());
  EXPECT_FALSE(g_sprt.user[2].loaded());
  EXPECT_EQ(g_sprh.work[1], kUnassigned);
}

TEST_F(MethodSets, ComponentDataBlockReplacesTheDescriptorPositionsItHolds) {
  SetDef a, b;
  a.name = "WITH DATA";
  a.comp = comp_block({3, 0, 3}, {3, 3});
  b.name = "LONGER DATA";
  b.comp = comp_block({3, 3, 3, 3}, std::vector<INTEGER>(10, 5));
  SetDef c;
  c.name = "NO DATA";
  store_th({a, b, c}, 1);
  load();
  CoDescriptor& d = co_descriptor(1);
  d.w(2) = 4242;
  make_current(1);
  // Integer sectors 1 and 3 and real sectors 1 and 2 of the block; sector 2
  // is empty and keeps the problem's position.
  EXPECT_EQ(cm_geti(d.ivec(1) + 2), 1002);
  EXPECT_EQ(d.ivec(2), 4242);
  EXPECT_EQ(cm_geti(d.ivec(3) + 3), 3003);
  EXPECT_EQ(cm_getr(d.rvec(2) + 1), 2.001);
  EXPECT_EQ(d.rvec(3), kUnassigned);
  const INTEGER first_area = g_ths.comp_core;
  // A longer block gets a longer area and is read whole.
  make_current(2);
  EXPECT_GE(g_ths.comp_len, b.comp[dp::kTotal - 1]);
  EXPECT_EQ(cm_geti(d.ivec(4) + 3), 4003);
  EXPECT_EQ(cm_getr(d.rvec(10) + 5), 10.005);
  EXPECT_NE(g_ths.comp_core, first_area);
  // A set without a block leaves the positions as they were.
  const auto before = d.word;
  make_current(3);
  EXPECT_EQ(d.word, before);
}

TEST_F(MethodSets, NamesAndStatusesOfSets) {
  SetDef a, b;
  a.name = "DEFAULT";
  b.name = "DECLARED";
  b.status = 1;
  store_th({a, b}, 1);
  load();
  EXPECT_EQ(g_head.thermo_sets, 2);
  FChar<12> name;
  struct Case {
    INTEGER set, dflt;
    const char* name;
    INTEGER status;
  } cases[] = {
      {1, 1, "DEFAULT", 2}, {2, 1, "DECLARED", 1}, {3, 1, "", 0},
      {0, 1, "DEFAULT", 0}, {0, 0, "", 0},         {-4, 2, "DECLARED", 0},
  };
  for (const Case& c : cases) {
    g_ths.default_set = c.dflt;
    name.assign("GARBAGE");
    THSNAM(name.txt(), c.set);
    EXPECT_TRUE(feq(name, c.name)) << c.set << " " << c.dflt;
    EXPECT_EQ(ITHSTA(c.set), c.status) << c.set;
  }
  // A set removed from the name index has no name, also right after its
  // name was read.
  THSNAM(name.txt(), 2);
  ASSERT_TRUE(feq(name, "DECLARED"));
  FChar<12> gone;
  INTEGER ptr[dp::kLen] = {}, data[64] = {}, st = -1;
  FBINUM(kFbDelete, g_thds.index, 2, gone.txt(), ptr, data, st);
  ASSERT_EQ(st, 0);
  THSNAM(name.txt(), 2);
  EXPECT_TRUE(fblank(name));
  THSNAM(name.txt(), 1);
  EXPECT_TRUE(feq(name, "DEFAULT"));
}

TEST_F(MethodSets, NamesAndStatusesWithoutADatabase) {
  FChar<12> name("X");
  THSNAM(name.txt(), 1);
  EXPECT_TRUE(fblank(name));
  EXPECT_EQ(ITHSTA(1), 0);
}

TEST_F(MethodSets, RecordAccessByMode) {
  INTEGER len = 0, core = kUnassigned, e = -1;
  Ptr p = no_block();
  STHPTR(3, len, core, p.data(), e);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(core, kUnassigned);
  // Presetting needs a laid-out record.
  STHPTR(-1, len, core, p.data(), e);
  EXPECT_EQ(e, 1);
  // An area too small for the layout is refused, not an abort.
  INTEGER small = ICMGTI(50, 0), slen = 50;
  STHPTR(0, slen, small, p.data(), e);
  EXPECT_EQ(e, 1);
  // A new record: headers preset, the slot vectors after mode -1.
  STHPTR(0, len, core, p.data(), e);
  ASSERT_EQ(e, 0);
  cm_seti(th_iword(th::kSecHeader, 1), 55);
  STHPTR(-1, len, core, p.data(), e);
  ASSERT_EQ(e, 0);
  const INTEGER hdr[24] = {55, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  for (int k = 1; k <= 24; ++k) {
    if (k != 23) {
      EXPECT_EQ(word(th::kSecHeader, k), hdr[k - 1]) << k;
    }
    EXPECT_EQ(word(th::kSecExt, k), k == 6 || k == 7 ? 0 : kUndefInt) << k;
  }
  for (int j = 1; j <= th::kSlots; ++j) {
    EXPECT_EQ(word(th::kSecCode, j), kUndefInt);
    EXPECT_EQ(word(th::kSecDir, j), j);
    EXPECT_EQ(word(12, j), j);
    EXPECT_EQ(word(16, j), kUndefInt);
    EXPECT_EQ(cm_geti(th_dword(th::kDpMethod, j, dp::kAddress)), kNone);
  }
  EXPECT_EQ(word(th::kSecSpare1, th::kSlotPhi), 107);
  EXPECT_EQ(cm_geti(th_dword(th::kDpSetData, 5, dp::kAddress)), kNone);
  EXPECT_EQ(word(th::kSecDesc, 64), 0x20202020);
  // Written and read back whole.
  cm_seti(th_iword(th::kSecCode, 7), 101);
  STHPTR(2, len, core, p.data(), e);
  ASSERT_EQ(e, 0);
  ASSERT_NE(p[dp::kAddress - 1], kNone);
  INTEGER len2 = 0, core2 = kUnassigned;
  GTHPTR(p[dp::kTotal - 1], len2, core2);
  EXPECT_EQ(len2, p[dp::kTotal - 1]);
  STHPTR(1, len2, core2, p.data(), e);
  ASSERT_EQ(e, 0);
  EXPECT_GT(g_ths.isec(1), core2);
  EXPECT_LT(g_ths.isec(th::kSecDesc), core2 + len2);
  EXPECT_EQ(image(core2, len2), image(core, len2));
  EXPECT_EQ(word(th::kSecCode, 7), 101);
}

TEST_F(MethodSets, RecordAreaGrowsOnlyWhenTooShort) {
  INTEGER alloc = 0, core = kUnassigned;
  GTHPTR(100, alloc, core);
  const INTEGER first = core;
  EXPECT_EQ(alloc, 100);
  GTHPTR(80, alloc, core);
  EXPECT_EQ(core, first);
  EXPECT_EQ(alloc, 100);
  GTHPTR(300, alloc, core);
  EXPECT_EQ(alloc, 300);
  cm_seti(core + 300, 1);  // the whole area is usable
}

TEST_F(MethodSets, LocalKModelBlockFollowsTheModelOrder) {
  g_co.w(co::kClass1) = 3;
  struct Case {
    INTEGER order;
    bool s7, s8, s20;
  } cases[] = {{1, false, false, false}, {2, true, false, true}, {3, true, true, true}};
  for (const Case& c : cases) {
    g_lkm.order = c.order;
    INTEGER core = 0, e = -1;
    LOCBLK(core, e);
    ASSERT_EQ(e, 0);
    ASSERT_NE(core, 0);
    EXPECT_EQ(g_sb.count(sb::kInt, 1), 7);
    EXPECT_EQ(g_sb.count(sb::kReal, 1), 20);
    EXPECT_EQ(g_sb.count(sb::kReal, 2), 3);
    EXPECT_EQ(g_sb.count(sb::kReal, 19), 3);
    EXPECT_EQ(g_sb.count(sb::kReal, 7), c.s7 ? 9 : 0) << c.order;
    EXPECT_EQ(g_sb.count(sb::kReal, 8), c.s8 ? 9 : 0) << c.order;
    EXPECT_EQ(g_lkm.int_pos, g_sb.position(sb::kInt, 1));
    EXPECT_EQ(g_lkm.rpos(2), g_sb.position(sb::kReal, 2));
    EXPECT_EQ(g_lkm.rpos(7) != kUnassigned, c.s7);
    EXPECT_EQ(g_lkm.rpos(8) != kUnassigned, c.s8);
    EXPECT_EQ(g_lkm.rpos(20) != kUnassigned, c.s20);
    EXPECT_EQ(g_lkm.rpos(21) != kUnassigned, c.s20);
    // The existing block is made current again, at the same positions.
    const auto pos = g_lkm.real_pos;
    SBINIT();
    INTEGER again = core;
    LOCBLK(again, e);
    EXPECT_EQ(again, core);
    EXPECT_EQ(g_lkm.real_pos, pos);
  }
}

TEST_F(MethodSets, SetWithoutIndexEntryEndsTheRun) {
  SetDef a;
  a.name = "ONLY";
  store_th({a}, 1);
  load();
  EXPECT_ABORT(make_current(2), "1990020003");
}

TEST_F(MethodSets, EntryWithoutRecordEndsTheRun) {
  SetDef a;
  a.name = "NO RECORD";
  store_th({a}, 1, 0, false);
  load();
  EXPECT_ABORT(make_current(1), "1990020003");
}

}  // namespace
}  // namespace tvx::fitest

namespace tvx::fitest {
namespace {

std::vector<std::string> g_restart_log;
void log_restart(char* action, int alen, char* name, int nlen, INTEGER*) {
  std::string n(name, static_cast<std::size_t>(nlen));
  n.erase(n.find_last_not_of(' ') + 1);
  g_restart_log.push_back(std::string(action, static_cast<std::size_t>(alen)) + n);
}

// The Cedar package keeps a restart file per set: saved before another set
// replaces the current one, read after; the standard edition writes none.
TEST_F(MethodSets, RestartFilesOnlyInTheCedarEdition) {
  store_rows();
  load();
  const CedarUtilEntries entries = g_pkg_shl;
  const EditionIdentity edition = g_edition;
  const RunFileNames names = g_t8names;
  g_pkg_shl.SPPRSF = log_restart;
  g_t8names.database.assign("/db/plant.tx1");
  g_restart_log.clear();
  make_current(1);
  make_current(2);
  make_current(2);
  EXPECT_TRUE(g_restart_log.empty());
  g_edition.ispcno = g_edition.kspecl = edition::kCedar;
  make_current(1);
  make_current(1);  // the current set: no save, no load
  EXPECT_EQ(g_restart_log,
            (std::vector<std::string>{"WRITE /db/plant.s02", "READ  /db/plant.s01"}));
  g_edition = edition;
  g_pkg_shl = entries;
  g_t8names = names;
}

}  // namespace
}  // namespace tvx::fitest
