// Unit records: set-up fills its position with the record and texts, changed
// evicted units are written back, queries by number and code, and the resets.
#include "datamgr/unset.hpp"

#include "datamgr/srdup.hpp"
#include "enttest.hpp"

namespace tvx::fitest {
namespace {

using ::testing::HasSubstr;

// The layout of the unit data records of these tests.
constexpr INTEGER kSys4Len = 63;
constexpr INTEGER kIntLens[3] = {5, 6, 7};
constexpr INTEGER kRealLens[2] = {4, 3};

class Units : public EntityStore {
 protected:
  void SetUp() override {
    EntityStore::SetUp();
    g_un = UnClass();
    Ptr p = no_block(), q = no_block(), r = no_block();
    INTEGER st = 0;
    FBIBEG(6, un::kIdLen, un::kIndexData, un::kPageLen, un::kMaxPages, g_un.index, p.data(), st);
    FBPBEG(9, 9, un::kPageLen, un::kMaxPages, g_un.ptrs, q.data(), st);
    FBPBEG(8, un::kNameLen, un::kPageLen, un::kMaxPages, g_un.names, r.data(), st);
    SCCREA(un::kLevelOption, un::kHierOption, un::kSlots, g_un.slots);
  }

  // A slot record: disk-pointer sector 1, VAT sector 1, integer sectors 1
  // and 2; integer sector 1 word 1 holds mark.
  static Ptr slot_record(INTEGER mark) {
    const INTEGER dpn[1] = {1}, dpl[1] = {9}, vatn[1] = {1}, vatl[1] = {4}, ints[2] = {4, 3};
    SbLayout l;
    l.kind(sb::kDP, 1, dpn, dpl).kind(sb::kVAT, 1, vatn, vatl).kind(sb::kInt, 2, ints);
    return store(l, [mark] { cm_seti(g_sb.position(sb::kInt, 1) + 1, mark); });
  }

  // A unit data record: disk-pointer sector 1, VAT sector 1, system sectors
  // 1-23 (sector 4 of sys4 words holding the section dimensions 100 + n and
  // 200 + n in words 20 + n and 40 + n, the others of 3 words), integer
  // sectors of kIntLens, a single sector, real sectors of kRealLens and a
  // double sector.
  static Ptr data_record(INTEGER sys4 = kSys4Len) {
    const INTEGER dpn[1] = {1}, dpl[1] = {9}, vatn[1] = {2}, vatl[1] = {4};
    INTEGER sys[23];
    for (INTEGER& n : sys) n = 3;
    sys[3] = sys4;
    const INTEGER sgl[1] = {2}, dbl[1] = {2};
    SbLayout l;
    l.kind(sb::kDP, 1, dpn, dpl).kind(sb::kVAT, 1, vatn, vatl).kind(sb::kSys, 23, sys);
    l.kind(sb::kInt, 3, kIntLens).kind(sb::kSgl, 1, sgl).kind(sb::kReal, 2, kRealLens);
    l.kind(sb::kDbl, 1, dbl);
    return store(l, [sys4] {
      const INTEGER s4 = g_sb.position(sb::kSys, 4);
      for (int n : unb::kDimSys) {
        if (20 + n <= sys4) cm_seti(s4 + 20 + n, 100 + n);
        if (40 + n <= sys4) cm_seti(s4 + 40 + n, 200 + n);
      }
    });
  }

  struct UnitSpec {
    std::string id;
    INTEGER status = 2;
    INTEGER type = 10001;
    std::string name;
    bool data = true;
  };
  static INTEGER add_unit(const UnitSpec& u, INTEGER mark = 0) {
    const Ptr rec = u.status >= 2 ? slot_record(mark) : no_block();
    const INTEGER n = add(g_un.index, u.id, rec, {u.status, u.type});
    FChar<un::kNameLen> name(u.name);
    FBPCHR(kFbWrite, g_un.names, n, name.txt());
    if (u.data) {
      Ptr d = data_record();
      FBPPNT(kFbWrite, g_un.ptrs, n, d.data());
    }
    return n;
  }
  // Units U1..Un, unit k marked 100 + k.
  static void add_units(int n) {
    for (int k = 1; k <= n; ++k) {
      add_unit({numbered("U", k), 2, 10000 + k, numbered("UNIT NUMBER ", k)}, 100 + k);
    }
  }
  static Ptr data_pointer(INTEGER unit) {
    Ptr p{};
    FBPPNT(kFbRead, g_un.ptrs, unit, p.data());
    return p;
  }
  // Offset of sector j of a kind in the stored data record of the unit.
  static INTEGER stored_offset(INTEGER unit, int kind, int j) {
    const Ptr p = data_pointer(unit);
    INTEGER ierr = 0, len = 0, off = 0;
    SBDLOC(p[dp::kTotal - 1], p[dp::kAddress - 1], kind, j, ierr, len, off);
    EXPECT_EQ(ierr, 0);
    return off;
  }
  static INTEGER stored_end(INTEGER unit, int kind, int j) {
    const Ptr p = data_pointer(unit);
    INTEGER ierr = 0, len = 0, off = 0;
    SBDLOC(p[dp::kTotal - 1], p[dp::kAddress - 1], kind, j, ierr, len, off);
    return off + len;
  }
  static INTEGER mark_at(int position) { return cm_geti(g_un.pos(position).sint[0] + 1); }
};

// ---- set-up and positions ---------------------------------------------------

TEST_F(Units, EachSetUpFillsItsPositionWithTheRecordAndTheTexts) {
  add_units(3);
  UNSET(2, 1);
  UnPosition& t = g_un.pos(2);
  EXPECT_EQ(t.unit, 2);
  EXPECT_EQ(mark_at(2), 102);
  EXPECT_EQ(cm_geti(t.sint[1] + 3), tag(sb::kInt, 2, 3));
  EXPECT_EQ(cm_geti(t.svat + 4), tag(sb::kVAT, 1, 4));
  EXPECT_EQ(cm_geti(t.sdp + dp::kAddress), kNone);
  EXPECT_EQ(t.id.view(), "U2          ");
  EXPECT_EQ(ftrim(t.name.view()), "UNIT NUMBER 2");
  // Kind word, number in 4 columns, then the compact identifier and name.
  EXPECT_EQ(ftrim(t.desc.view()), "UNIT    2 , 'U2', 'UNIT NUMBER 2'");

  const Slot s = slot_of(g_un.slots, 2);
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(s.write, 1);
  EXPECT_EQ(s.hier, 2);
  const INTEGER len = entry(g_un.index, 2).dp[dp::kTotal - 1];
  EXPECT_EQ(g_ent.last_size, len);
  EXPECT_EQ(g_ent.last_core, s.core);
  EXPECT_EQ(g_un.cur_len, len);
  EXPECT_EQ(g_un.cur_core, s.core);
  EXPECT_EQ(g_un.routine.view(), "UNSET ");

  UNSETT(1);
  EXPECT_EQ(g_un.pos(1).unit, 1);
  EXPECT_EQ(mark_at(1), 101);
  EXPECT_EQ(slot_of(g_un.slots, 1).level, 0);
  EXPECT_EQ(slot_of(g_un.slots, 1).write, 1);
  UNSETC(3);
  EXPECT_EQ(g_un.pos(3).unit, 3);
  EXPECT_EQ(mark_at(3), 103);
  EXPECT_EQ(slot_of(g_un.slots, 3).level, 2);
  EXPECT_EQ(slot_of(g_un.slots, 3).hier, 3);
  EXPECT_EQ(g_un.pos(2).unit, 2);

  // Read-only again on a changed slot keeps its write flag.
  UNSET(2, 10);
  EXPECT_EQ(slot_of(g_un.slots, 2).write, 1);
}

TEST_F(Units, TheUnitsRecordStaysTheCurrentBlockAfterItsNameIsLookedUp) {
  // Names of units 21 and above lie on page 2 of the name block.
  add_units(22);
  EXPECT_EQ(ftrim(IUNNAM(22).view()), "UNIT NUMBER 22");
  UNSET(1, 0);
  EXPECT_EQ(ftrim(g_un.pos(2).name.view()), "UNIT NUMBER 1");
  EXPECT_TRUE(g_sb.in_arena);
  EXPECT_EQ(g_sb.base, slot_of(g_un.slots, 1).core);
  EXPECT_EQ(g_sb.position(sb::kInt, 1), g_un.pos(2).sint[0]);
}

TEST_F(Units, AChangedUnitEvictedFromItsSlotIsWrittenBackAndLeavesItsPosition) {
  add_units(6);
  UNSETT(1);
  cm_seti(g_un.pos(1).sint[0] + 2, 4711);
  // Units 2 to 5 pinned: the sixth unit takes unit 1's slot.
  for (INTEGER u = 2; u <= 5; ++u) UNSET(u, 12);
  UNSET(6, 10);
  EXPECT_EQ(slot_of(g_un.slots, 1).entity, 0);
  EXPECT_EQ(g_un.pos(1).unit, 0);
  EXPECT_EQ(g_un.pos(2).unit, 6);
  // Unit 6 serves position 2, which protects its slot from position 1.
  UNFREE(5, 0);
  UNSETT(1);
  EXPECT_EQ(slot_of(g_un.slots, 5).entity, 0);
  EXPECT_EQ(cm_geti(g_un.pos(1).sint[0] + 2), 4711);
  // Units only read were not written: the stored record of unit 2 is as made.
  const Entry e = entry(g_un.index, 2);
  EXPECT_EQ(stored(e.dp), stored(slot_record(102)));
}

TEST_F(Units, NoSlotLeftEndsTheRun) {
  add_units(6);
  for (INTEGER u = 1; u <= 5; ++u) UNSET(u, 2);
  EXPECT_THAT(abort_of([] { UNSET(6, 0); }),
              aborts_with({"NO SLOTS AVAILABLE", "SUBSYSTEM UN", "FAILED IN UNSLOT",
                           "USER CALL UNSET"}));
  EXPECT_ABORT(UNSETT(6), "NO SLOTS AVAILABLE", "USER CALL UNSETT");
}

TEST_F(Units, UnitsWithoutASlotRecordEndTheRun) {
  add_units(2);
  const INTEGER declared = add_unit({"D", 1, 10001, "DECLARED", false});
  // Status 2 whose index entry locates no record.
  const INTEGER empty = add(g_un.index, "E", no_block(), {2, 10001});
  struct Case {
    INTEGER unit;
    INTEGER status;
  };
  for (const Case& c : {Case{declared, 1}, Case{empty, 2}, Case{9, 0}, Case{0, 0}, Case{-3, 0}}) {
    const std::string want = "UNIT " + std::to_string(c.unit);
    const std::string status = "STATUS " + std::to_string(c.status);
    EXPECT_THAT(abort_of([&] { UNSET(c.unit, 0); }),
                aborts_with({"BAD UNIT NUMBER", "SUBSYSTEM UN", "FAILED IN UNSTUP",
                             "USER CALL UNSET", want.c_str(), status.c_str()}))
        << c.unit;
  }
  EXPECT_ABORT(UNSETC(declared), "BAD UNIT NUMBER", "USER CALL UNSETC", "STATUS 1");
}

TEST_F(Units, FreeingClampsTheLevel) {
  add_units(2);
  struct Case {
    INTEGER mode, level, want;
  };
  for (const Case& c : {Case{9, 7, 3}, Case{3, -1, 0}, Case{2, 1, 1}, Case{1, 2, 1}}) {
    UNSET(1, c.mode);
    UNFREE(1, c.level);
    EXPECT_EQ(slot_of(g_un.slots, 1).level, c.want) << c.mode << " " << c.level;
    UNFREE(1, 0);
  }
  EXPECT_EQ(g_un.routine.view(), "UNFREE");
  // A unit in no slot, or no unit at all: nothing happens.
  UNFREE(2, 0);
  UNFREE(0, 0);
  UNFREE(-1, 0);
  EXPECT_EQ(slot_of(g_un.slots, 2).entity, 0);
}

TEST_F(Units, TheRestoreResetForgetsPositionsBanksAndTheWorkArea) {
  add_units(2);
  UNSET(1, 0);
  UNSETC(2);
  UNSEC(113, 2, 0);
  un_reset_positions();
  for (int p = 1; p <= un::kPositions; ++p) EXPECT_EQ(g_un.pos(p).unit, 0) << p;
  EXPECT_EQ(g_un.bank(3).unit, 0);
  EXPECT_EQ(g_un.bank(3).sys_pos(1), kUnassigned);
  EXPECT_EQ(g_un.work_core, kUnassigned);
  EXPECT_EQ(g_un.work_len, 0);
  // Nothing of unit 2 is held: its record cannot be written back.
  EXPECT_THAT(abort_of([] { UNSEC(213, 2, 0); }), HasSubstr("EXCEEDS THE LOADED LENGTH 0"));
}

// ---- queries ----------------------------------------------------------------

TEST_F(Units, QueriesByNumber) {
  const INTEGER u1 = add_unit({"FLASH1", 2, 10001, "FLASH DRUM"});
  const INTEGER u2 = add_unit({"$TEMP", 3, 120001, "INTERNAL COLUMN"});
  const INTEGER u3 = add_unit({"D3", 1, 20002, "DECLARED", false});
  EXPECT_EQ(KUNID(u1).view(), "FLASH1      ");
  EXPECT_EQ(KUNID(u2).view(), "            ");
  EXPECT_EQ(IUNID(u2).view(), "            ");
  EXPECT_EQ(IUNID(u3).view(), "D3          ");
  EXPECT_EQ(IUNSTA(u2), 3);
  EXPECT_EQ(IUNSTA(u3), 1);
  EXPECT_EQ(KUNTYP(u2), 120001);
  EXPECT_EQ(un::type_family(KUNTYP(u2)), un::kFamilyColumn);
  EXPECT_EQ(IUNTYP(u3), 20002);
  EXPECT_EQ(ftrim(IUNNAM(u2).view()), "INTERNAL COLUMN");
  EXPECT_EQ(ftrim(IUNNAM(u3).view()), "DECLARED");
  for (INTEGER bad : {0, -2, 9}) {
    EXPECT_EQ(KUNID(bad).view(), "            ") << bad;
    EXPECT_EQ(IUNID(bad).view(), "            ") << bad;
    EXPECT_EQ(IUNSTA(bad), 0) << bad;
    EXPECT_EQ(KUNTYP(bad), 0) << bad;
    EXPECT_EQ(IUNTYP(bad), 0) << bad;
    EXPECT_EQ(fblank(IUNNAM(bad).view()), true) << bad;
  }
  // Each query names itself as the routine of the layer.
  KUNTYP(u1);
  EXPECT_EQ(g_un.routine.view(), "KUNTYP");
  IUNSTA(u1);
  EXPECT_EQ(g_un.routine.view(), "IUNSTA");
  KUNID(u1);
  EXPECT_EQ(g_un.routine.view(), "KUNID ");
}

TEST_F(Units, DescriptionsByCode) {
  add_units(2);
  const std::string id12 = "'U2          '";
  const std::string name40 = "'UNIT NUMBER 2" + std::string(27, ' ') + "'";
  struct Case {
    INTEGER code;
    std::string want;
  };
  const Case cases[] = {
      {1, "UNIT    2 , 'X', 'Y'"},
      {-1, "UNIT    2 , 'X'"},
      {11, "UNIT    2 , 'U2', 'UNIT NUMBER 2'"},
      {-11, "UNIT    2 , 'U2'"},
      {111, "   2 , 'U2', 'UNIT NUMBER 2'"},
      {10, "UNIT    2  - " + id12 + " - " + name40},
      {110, "   2  - " + id12 + " - " + name40},
      {-110, "   2  - " + id12},
  };
  for (const Case& c : cases) {
    FChar<80> text;
    ffill(text.txt(), '#');
    UNDESC(text.txt(), c.code, 2, "X", "Y");
    EXPECT_EQ(ftrim(text.view().substr(0, kDescTextLen)), c.want) << c.code;
    EXPECT_EQ(text.view().substr(kDescTextLen), "     ") << c.code;
  }
}

// The solution flag word: a unit with data is made current read-only at
// position 2 and gives word 1 of its integer sector 1; a unit without data
// gives flag 1 and leaves the positions alone.
TEST_F(Units, SolutionFlagWord) {
  add_units(2);
  const INTEGER declared = add_unit({"D", 1, 10001, "DECLARED", false});
  UNSET(1, 10);
  INTEGER flag = -1, value = -1;
  GUUCST(declared, flag, value);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(g_un.pos(un::kWork).unit, 1);
  for (INTEGER none : {0, -3, 99}) {
    GUUCST(none, flag, value);
    EXPECT_EQ(flag, 1) << none;
  }
  GUUCST(2, flag, value);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(value, 102);
  EXPECT_EQ(g_un.pos(un::kWork).unit, 2);
  EXPECT_EQ(slot_of(g_un.slots, 2).write, 0);
}

TEST_F(Units, TheUnitCountIncludesDeletedEntries) {
  add_units(4);
  EXPECT_EQ(IUNNOU(), 4);
  Entry e = entry(g_un.index, 2);
  INTEGER st = 0;
  FBINUM(kFbDelete, g_un.index, 2, e.name.txt(), e.dp.data(), e.data.data(), st);
  EXPECT_EQ(IUNNOU(), 4);
  EXPECT_EQ(g_un.routine.view(), "IUNNOU");
  EXPECT_EQ(IUNSTA(2), 0);
  EXPECT_EQ(fblank(IUNNAM(2).view()), true);
  EXPECT_EQ(add_unit({"NEW", 2, 10001, "NEW"}), 2);
  EXPECT_EQ(IUNNOU(), 4);
}

TEST_F(Units, PointersOfTheSlotAndDataRecords) {
  add_units(2);
  const INTEGER none = add_unit({"ND", 2, 10001, "NO DATA", false});
  add_units(0);
  const Entry e = entry(g_un.index, 1);
  const Ptr d = data_pointer(1);
  INTEGER ilen = -1, iaddr = -1, part = -1, total = -1, addr = -1;
  UNPNTR(1, ilen, iaddr, part, total, addr);
  EXPECT_EQ(ilen, e.dp[dp::kTotal - 1]);
  EXPECT_EQ(iaddr, e.dp[dp::kAddress - 1]);
  EXPECT_EQ(part, d[dp::kPart - 1]);
  EXPECT_EQ(total, d[dp::kTotal - 1]);
  EXPECT_EQ(addr, d[dp::kAddress - 1]);

  // Unit 3's pointer was never put: it lies beyond the entry count.
  UNPNTR(none, ilen, iaddr, part, total, addr);
  EXPECT_EQ(ilen, e.dp[dp::kTotal - 1]);
  EXPECT_EQ(part, 0);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(addr, kNone);
  // Unit 4's pointer is put, so unit 3's now lies within the entry count and
  // reads as laid out.
  const INTEGER u4 = add_unit({"U4", 2, 10001, "U4"});
  EXPECT_EQ(u4, 4);
  UNPNTR(none, ilen, iaddr, part, total, addr);
  EXPECT_EQ(part, 0);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(addr, kNone);
  // An unknown unit.
  UNPNTR(12, ilen, iaddr, part, total, addr);
  EXPECT_EQ(ilen, 0);
  EXPECT_EQ(iaddr, kNone);
  EXPECT_EQ(addr, kNone);
}

// ---- unit data records ---------------------------------------------------------

// What a load publishes, by code: the words loaded and, per kind, how many
// leading sectors the bank holds.
struct LoadCase {
  INTEGER code;
  INTEGER sector;
  int bank;
  int nsys;   // system sectors published
  int nint;   // integer sectors
  int nreal;  // real sectors
  int nsgl;   // single sectors
  int ndbl;   // double sectors
};

TEST_F(Units, LoadsPublishTheSectorsOfTheirExtent) {
  add_units(2);
  const Ptr d = data_pointer(2);
  const INTEGER total = d[dp::kTotal - 1];
  const std::vector<INTEGER> image = stored(d);
  const LoadCase cases[] = {
      {113, 0, 3, 23, 0, 0, 0, 0}, {103, 0, 3, 23, 0, 0, 0, 0}, {123, 0, 3, 23, 3, 2, 1, 1},
      {133, 0, 3, 23, 3, 2, 1, 1}, {132, 0, 2, 23, 3, 2, 0, 0}, {142, 2, 2, 23, 2, 0, 0, 0},
      {143, 3, 3, 23, 3, 0, 0, 0}, {153, 1, 3, 23, 3, 1, 1, 0}, {112, 0, 2, 23, 0, 0, 0, 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.code);
    UNSEC(c.code, 2, c.sector);
    const INTEGER ext = c.code / 10 % 10;
    const INTEGER want = ext <= 1   ? stored_end(2, sb::kSys, 23)
                         : ext == 2 ? d[dp::kPart - 1]
                         : ext == 3 ? total
                         : ext == 4 ? stored_end(2, sb::kInt, c.sector)
                                    : stored_end(2, sb::kReal, c.sector);
    EXPECT_EQ(g_un.loaded, want);
    EXPECT_EQ(g_un.work_unit, 2);
    EXPECT_EQ(g_ent.last_size, want);
    EXPECT_EQ(g_ent.last_core, g_un.work_core);
    EXPECT_EQ(g_un.cur_core, g_un.work_core);
    EXPECT_EQ(words(g_un.work_core, want),
              std::vector<INTEGER>(image.begin(), image.begin() + want));
    // The work area is the current block.
    EXPECT_EQ(g_sb.base, g_un.work_core);

    UnBank& b = g_un.bank(c.bank);
    UnBank& other = g_un.bank(c.bank == 2 ? 3 : 2);
    EXPECT_EQ(other.unit, 0);
    EXPECT_EQ(other.sys_pos(1), kUnassigned);
    EXPECT_EQ(b.unit, 2);
    EXPECT_EQ(b.work, g_un.work_core);
    EXPECT_EQ(cm_geti(b.sdp + dp::kAddress), kNone);
    if (c.bank == 2) {
      EXPECT_EQ(cm_geti(b.svat + 1), tag(sb::kVAT, 1, 1));
    } else {
      EXPECT_EQ(b.svat, kUnassigned);
    }
    EXPECT_EQ(cm_geti(b.sector(unb::kVat, 1) + 8), tag(sb::kVAT, 1, 8));
    EXPECT_EQ(b.count(unb::kVat, 1), 2);
    for (int s = 1; s <= 23; ++s) EXPECT_EQ(cm_geti(b.sys_pos(s) + 1), tag(sb::kSys, s, 1)) << s;
    const int have[unb::kKinds] = {c.nint, c.nreal, c.nsgl, c.ndbl, 1};
    const int nsect[unb::kKinds] = {3, 2, 1, 1, 1};
    for (int k = 1; k <= unb::kKinds; ++k)
      for (int j = 1; j <= nsect[k - 1]; ++j) {
        SCOPED_TRACE(testing::Message() << "kind " << k << " sector " << j);
        if (j > have[k - 1]) {
          EXPECT_EQ(b.sector(k, j), kUnassigned);
          EXPECT_EQ(b.count(k, j), 0);
          continue;
        }
        const int kind = unb::kBlockKind[k - 1];
        EXPECT_EQ(b.sector(k, j), g_sb.position(kind, j));
        EXPECT_EQ(b.count(k, j), g_sb.count(kind, j));
        if (kind == sb::kInt) {
          EXPECT_EQ(cm_geti(b.sector(k, j) + 1), tag(kind, j, 1));
        } else if (kind == sb::kReal || kind == sb::kDbl) {
          EXPECT_EQ(cm_getr(b.sector(k, j) + 2), rtag(kind, j, 2));
        }
      }
    if (c.bank == 3) {
      EXPECT_EQ(b.section[0], b.sys_pos(4));
      EXPECT_EQ(b.section[1], b.sys_pos(23));
      EXPECT_EQ(b.section[19], b.sys_pos(22));
      for (int i = 0; i < unb::kDimLen; ++i) {
        EXPECT_EQ(b.dim1[i], 100 + unb::kDimSys[i]);
        EXPECT_EQ(b.dim2[i], 200 + unb::kDimSys[i]);
      }
    } else {
      EXPECT_EQ(b.section[0], kUnassigned);
      EXPECT_EQ(b.dim1[0], 0);
    }
  }
}

TEST_F(Units, ALoadNeverPublishesASectorThatRunsPastTheWordsLoaded) {
  add_units(1);
  // The record's first part ends in the middle of integer sector 2.
  Ptr d = data_pointer(1);
  const INTEGER mid = stored_offset(1, sb::kInt, 2) + 3;
  d[dp::kPart - 1] = mid;
  FBPPNT(kFbWrite, g_un.ptrs, 1, d.data());
  UNSEC(123, 1, 0);
  EXPECT_EQ(g_un.loaded, mid);
  UnBank& b = g_un.bank(3);
  EXPECT_NE(b.sector(unb::kInt, 1), kUnassigned);
  EXPECT_EQ(b.sector(unb::kInt, 2), kUnassigned);
  EXPECT_EQ(b.count(unb::kInt, 2), 0);
  EXPECT_EQ(b.sector(unb::kInt, 3), kUnassigned);
  // A work area just as long as that: nothing published lies beyond it.
  EXPECT_EQ(g_un.work_len, mid);
}

TEST_F(Units, ALoadBeyondThePartLengthRaisesIt) {
  add_units(1);
  Ptr d = data_pointer(1);
  const INTEGER total = d[dp::kTotal - 1];
  d[dp::kPart - 1] = stored_end(1, sb::kSys, 23);
  FBPPNT(kFbWrite, g_un.ptrs, 1, d.data());
  UNSEC(142, 1, 1);
  EXPECT_EQ(data_pointer(1)[dp::kPart - 1], stored_end(1, sb::kInt, 1));
  UNSEC(133, 1, 0);
  EXPECT_EQ(data_pointer(1)[dp::kPart - 1], total);
  EXPECT_EQ(g_un.loaded, total);
}

TEST_F(Units, LoadingForOnePositionClearsTheOtherBank) {
  add_units(2);
  UNSEC(132, 1, 0);
  EXPECT_EQ(g_un.bank(2).unit, 1);
  UNSEC(113, 2, 0);
  EXPECT_EQ(g_un.bank(3).unit, 2);
  EXPECT_EQ(g_un.bank(2).unit, 0);
  EXPECT_EQ(g_un.bank(2).sector(unb::kInt, 1), kUnassigned);
  EXPECT_EQ(g_un.bank(2).count(unb::kInt, 1), 0);
  // A bank digit other than 2 or 3 fills nothing (but still clears both).
  UNSEC(131, 2, 0);
  EXPECT_EQ(g_un.bank(3).unit, 0);
  EXPECT_EQ(g_un.work_unit, 2);
}

TEST_F(Units, SectionDimensionsComeOnlyFromWordsSystemSectorFourHas) {
  const INTEGER u = add_unit({"SHORT", 2, 10001, "SHORT", false});
  Ptr d = data_record(50);
  FBPPNT(kFbWrite, g_un.ptrs, u, d.data());
  UNSEC(113, u, 0);
  const UnBank& b = g_un.bank(3);
  for (int i = 0; i < unb::kDimLen; ++i) {
    const int n = unb::kDimSys[i];
    EXPECT_EQ(b.dim1[i], 100 + n) << n;
    EXPECT_EQ(b.dim2[i], 40 + n <= 50 ? 200 + n : 0) << n;
  }
}

TEST_F(Units, TheWorkAreaOnlyGrows) {
  add_units(1);
  UNSEC(133, 1, 0);
  const INTEGER area = g_un.work_core, len = g_un.work_len;
  UNSEC(113, 1, 0);
  EXPECT_EQ(g_un.work_core, area);
  EXPECT_EQ(g_un.work_len, len);
  EXPECT_LT(g_un.loaded, len);
}

TEST_F(Units, WriteBackStoresItsExtentOfTheWorkArea) {
  add_units(2);
  const Ptr d = data_pointer(2);
  const std::vector<INTEGER> image = stored(d);
  const INTEGER sys5 = stored_offset(2, sb::kSys, 5);
  const INTEGER sys12 = stored_offset(2, sb::kSys, 12);
  const INTEGER int3 = stored_offset(2, sb::kInt, 3);
  UNSEC(132, 2, 0);
  auto change = [](INTEGER off, INTEGER v) { cm_seti(g_un.work_core + off + 1, v); };
  change(sys5, -5);
  change(sys12, -12);
  change(int3, -3);

  // Up to the end of system sector 10.
  UNSEC(212, 2, 0);
  std::vector<INTEGER> want = image;
  want[sys5] = -5;
  EXPECT_EQ(stored(d), want);
  // Up to the end of integer sector 2: system sector 12 too.
  UNSEC(242, 2, 2);
  want[sys12] = -12;
  EXPECT_EQ(stored(d), want);
  // The whole record.
  UNSEC(232, 2, 0);
  want[int3] = -3;
  EXPECT_EQ(stored(d), want);
  EXPECT_EQ(data_pointer(2), d);
}

TEST_F(Units, OperationsOtherThanLoadAndWriteDoNothing) {
  for (INTEGER code : {0, 13, 302, 913, -113}) UNSEC(code, 77, 0);
  EXPECT_EQ(g_un.work_unit, 0);
  EXPECT_EQ(g_un.work_core, kUnassigned);
}

TEST_F(Units, UnitRecordFailuresAreKeyedFatalMessages) {
  add_units(2);
  const INTEGER declared = add_unit({"D", 1, 10001, "DECLARED", false});
  const INTEGER nodata = add_unit({"N", 2, 10001, "NO DATA", false});
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string text;
  };
  const Case cases[] = {
      {"declared", [&] { UNSEC(113, declared, 0); },
       "UNIT " + std::to_string(declared) +
           " HOLDS NO DATA; ITS RECORD CANNOT BE LOADED - CALLED FROM"},
      {"no data record", [&] { UNSEC(123, nodata, 0); },
       "UNIT " + std::to_string(nodata) + " HOLDS NO DATA"},
      {"unknown unit", [] { UNSEC(213, 99, 0); }, "UNIT 99 HOLDS NO DATA"},
      {"extent digit", [] { UNSEC(163, 1, 0); }, "UNIT RECORD SECTION CODE 163 IS NOT VALID"},
      {"write extent digit", [] { UNSEC(292, 1, 0); }, "UNIT RECORD SECTION CODE 292 IS NOT VALID"},
      {"missing sector", [] { UNSEC(143, 1, 4); }, "UNIT RECORD SECTION CODE 143 IS NOT VALID"},
      {"sector 0", [] { UNSEC(153, 1, 0); }, "UNIT RECORD SECTION CODE 153 IS NOT VALID"},
      {"longer than loaded", [] { UNSEC(113, 1, 0); UNSEC(232, 1, 0); },
       "UNIT 1 WRITE-BACK LENGTH " + std::to_string(data_pointer(1)[dp::kTotal - 1]) +
           " EXCEEDS THE LOADED LENGTH " + std::to_string(stored_end(1, sb::kSys, 23))},
      // The work area holds unit 1: unit 2's record is not written from it.
      {"another unit", [] { UNSEC(133, 1, 0); UNSEC(222, 2, 0); },
       "UNIT 2 WRITE-BACK LENGTH " + std::to_string(data_pointer(2)[dp::kPart - 1]) +
           " EXCEEDS THE LOADED LENGTH 0"},
      {"nothing loaded", [] { UNSEC(242, 2, 1); },
       "UNIT 2 WRITE-BACK LENGTH " + std::to_string(stored_end(2, sb::kInt, 1)) +
           " EXCEEDS THE LOADED LENGTH 0"},
  };
  for (const Case& c : cases) {
    g_un.work_unit = 0;
    g_un.loaded = 0;
    EXPECT_THAT(abort_of(c.run), HasSubstr(c.text)) << c.what;
  }
  EXPECT_ABORT(UNSEC(113, declared, 0), "HOLDS NO DATA");
  // Unit 2's record is as stored.
  EXPECT_EQ(stored(data_pointer(2)), stored(data_record()));
}

}  // namespace
}  // namespace tvx::fitest
