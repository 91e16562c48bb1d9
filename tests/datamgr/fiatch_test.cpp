// File groups: attach and detach with their identities, read-only access,
// reattach, no leaked files, and the errors of attaching and of addresses.
#include "datamgr/fiatch.hpp"

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include "datamgr/fihold.hpp"
#include "fitest.hpp"
#include "tests/platform/jrnltest.hpp"

namespace tvx::fitest {
namespace {

using ::testing::HasSubstr;

using Attach = FileLayer;

TEST_F(Attach, GroupAttachesForWritingWithItsIdentity) {
  create();
  const INTEGER seq = attach(2);
  EXPECT_EQ(seq, 1);
  EXPECT_EQ(ftrim(file_), "TARVEX");
  EXPECT_EQ(ftrim(level_), "LEVEL 4.1");
  EXPECT_EQ(ftrim(desc_), "STANDARD EDITION");
  EXPECT_EQ(umlen_, 44);
  EXPECT_EQ(umpnt_, 211000003);

  FiTables& t = g_fi;
  ASSERT_EQ(t.nunits, 3);
  EXPECT_EQ(t.first(1), 1);
  EXPECT_EQ(t.last(1), 3);
  EXPECT_EQ(t.outgrp, 1);
  const INTEGER recl[] = {125, 250, 500}, state[] = {kFiOpen, kFiNotCreated, kFiNotCreated};
  for (int k = 1; k <= 3; ++k) {
    const FiUnitSlot& s = t.u(k);
    EXPECT_EQ(s.ucode, 210 + k);
    EXPECT_EQ(s.recl, recl[k - 1]);
    EXPECT_EQ(s.rsize, k);
    EXPECT_EQ(s.state, state[k - 1]);
    EXPECT_EQ(s.access, kFiReadWrite);
    EXPECT_EQ(s.status, kFiOutput);
    EXPECT_EQ(ftrim(s.name), unit_file(k));
  }
  // Unit 1 took the first free unit number; the others wait for first use.
  EXPECT_EQ(t.u(1).lun, 7);
  EXPECT_EQ(t.flag(7), kFiSystem);
  EXPECT_EQ(t.u(2).lun, -1);
  // The free-space table of the new group is loaded.
  EXPECT_EQ(t.nh(), 9);
  EXPECT_EQ(t.hsize(2), 999999);
  EXPECT_EQ(t.haddr(2), 212000001);
}

TEST_F(Attach, ReadOnlyAttachCutsTextsToTheCallersLength) {
  create();
  INTEGER iseq = 0, len = 0, ptr = 0;
  char f[1], l[1], d[1];
  FIATCH(21, iseq, 1, 11, -1, stem(), "SUPPORT", Txt(f, 1), Txt(l, 1), Txt(d, 1), len, ptr);
  EXPECT_EQ(f[0], 'T');
  EXPECT_EQ(l[0], 'L');
  EXPECT_EQ(d[0], 'S');
  EXPECT_EQ(g_fi.u(1).status, kFiAttached);
  EXPECT_EQ(g_fi.outgrp, 0);
  EXPECT_EQ(g_fi.u(2).access, kFiReadOnly);
}

TEST_F(Attach, DetachAndReattachKeepEverything) {
  create();
  INTEGER seq = attach(2);
  std::vector<INTEGER> a(300), b(600), c(40);
  for (int i = 0; i < 300; ++i) a[i] = 1000 + i;
  for (int i = 0; i < 600; ++i) b[i] = -7 * i;
  for (int i = 0; i < 40; ++i) c[i] = i * i;
  INTEGER ia = 211000000, ib = 212000000, ic = kNone;
  FILEIO(kFiWrite, a.data(), 300, 300, ia);
  FILEIO(kFiWrite, b.data(), 600, 600, ib);
  FILEIO(kFiWrite, c.data(), 40, 40, ic);
  EXPECT_EQ(ia, 211000003);
  EXPECT_EQ(ib, 212000001);
  EXPECT_EQ(ic, 211000006);  // the cheapest unit for 40 words is unit 1
  const std::vector<INTEGER> table(g_fi.fst, g_fi.fst + fst::kWords);

  FIDTCH(seq, 3);
  EXPECT_EQ(g_fi.nunits, 0);
  EXPECT_EQ(g_fi.outgrp, 0);
  EXPECT_EQ(g_fi.flag(7), kFiFree);
  // Units 1 and 2 now exist, unit 3 was never opened.
  EXPECT_EQ(peek(unit_file(1), 125, 1, gdr::kExists + 1), 1);
  EXPECT_EQ(peek(unit_file(1), 125, 1, gdr::kExists + 2), 1);
  EXPECT_EQ(peek(unit_file(1), 125, 1, gdr::kExists + 3), 0);
  EXPECT_FALSE(fs::exists(unit_file(3)));

  std::fill(std::begin(g_fi.fst), std::end(g_fi.fst), 0);
  seq = attach(2);
  EXPECT_EQ(std::vector<INTEGER>(g_fi.fst, g_fi.fst + fst::kWords), table);
  EXPECT_EQ(g_fi.u(2).state, kFiClosed);
  std::vector<INTEGER> ra(300), rb(600), rc(40);
  FILEIO(kFiRead, ra.data(), 300, 300, ia);
  FILEIO(kFiRead, rb.data(), 600, 600, ib);
  FILEIO(kFiRead, rc.data(), 40, 40, ic);
  EXPECT_EQ(ra, a);
  EXPECT_EQ(rb, b);
  EXPECT_EQ(rc, c);
  FIDTCH(seq, 3);
}

TEST_F(Attach, DetachingTheFirstGroupMovesTheSecondDown) {
  create();
  GroupSpec s;
  s.group = 3;
  s.nunits = 2;
  s.recl = {250, 125};
  create(s, "sup");
  const INTEGER db = attach(2);
  const INTEGER sup = attach(1, "sup", 3, 2);
  ASSERT_EQ(sup, 2);
  ASSERT_EQ(g_fi.nunits, 5);
  FIDTCH(db, 3);
  EXPECT_EQ(g_fi.nunits, 2);
  EXPECT_EQ(g_fi.first(1), 0);
  EXPECT_EQ(g_fi.first(2), 1);
  EXPECT_EQ(g_fi.last(2), 2);
  EXPECT_EQ(g_fi.u(1).ucode, 31);
  EXPECT_EQ(g_fi.u(2).ucode, 32);
  EXPECT_EQ(ftrim(g_fi.u(2).name), unit_file(2, "sup"));
  EXPECT_EQ(g_fi.u(3).ucode, 0);
  // The next attach takes the free sequence number 1.
  EXPECT_EQ(attach(2), 1);
}

TEST_F(Attach, DetachDeletesFilesUnlessKept) {
  create();
  INTEGER seq = attach(2);
  INTEGER blk = 212000000;
  INTEGER w[3] = {1, 2, 3};
  FILEIO(kFiWrite, w, 3, 3, blk);
  FIDTCH(seq, 1);
  EXPECT_FALSE(fs::exists(unit_file(1)));
  EXPECT_FALSE(fs::exists(unit_file(2)));
}

// A second attach of the same group without a detach closes the files of
// the first, which stays in its slots inactive; nothing leaks.
TEST_F(Attach, SecondAttachOfTheSameGroupLeaksNoFile) {
  create();
  const int base = open_fds();
  const INTEGER first = attach(2);
  INTEGER blk = 212000000, w[2] = {5, 6};
  FILEIO(kFiWrite, w, 2, 2, blk);
  EXPECT_EQ(open_fds(), base + 2);
  const INTEGER second = attach(2);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(open_fds(), base + 1);
  EXPECT_EQ(g_fi.u(1).status, kFiInactive);
  EXPECT_EQ(g_fi.outgrp, second);
  // The first attachment wrote its table back before the second read it.
  EXPECT_EQ(g_fi.haddr(2), 212000002);
  // Detaching the earlier attachment leaves the newest active.
  FIDTCH(first, 3);
  EXPECT_EQ(g_fi.outgrp, second);
  INTEGER r[2] = {};
  FILEIO(kFiRead, r, 2, 2, blk);
  EXPECT_EQ(r[1], 6);
  FIDTCH(second, 3);
  EXPECT_EQ(open_fds(), base);
}

// A start-up forgets the previous tables but closes their files first.
TEST_F(Attach, StartUpClosesTheFilesItForgets) {
  create();
  const int base = open_fds();
  attach(2);
  INTEGER lun = -1;
  FIOPEN(lun, 5, stem("out.txt"));
  ASSERT_EQ(funit_write(lun, "LINE"), kFuOk);  // an output file exists once written
  EXPECT_EQ(open_fds(), base + 2);
  FIINIT();
  EXPECT_EQ(open_fds(), base);
  EXPECT_EQ(attach(2), 1);  // the group is free to be attached again
}

// A journal beside a group (a detach cut short): an attach that reads
// leaves it and every file alone; a writing attach undoes one that names
// the group's own files, and ends the run on one that names any other
// file, touching nothing.
TEST_F(Attach, OnlyAWritingAttachUndoesAJournalAndOnlyOfItsOwnFiles) {
  create();
  const std::string journal = fi_journal_name(stem());
  const std::string victim = (dir_ / "victim.txt").string();
  std::ofstream(victim) << "outside";
  auto text = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string unit1 = text(unit_file(1));
  const long long size = static_cast<long long>(unit1.size());
  const jrnltest::ForgedFile own{fs::path(unit_file(1)).filename().string(), size, 16,
                                 {{size - 16, "restored"}}};
  jrnltest::forge_write(journal, {own});
  const std::string planted = text(journal);
  FIDTCH(attach(11), 3);
  EXPECT_EQ(text(journal), planted) << "a reading attach leaves the journal";
  EXPECT_EQ(text(unit_file(1)), unit1);
  FIDTCH(attach(2), 3);
  EXPECT_FALSE(fs::exists(journal)) << "a writing attach undoes it";
  EXPECT_EQ(text(unit_file(1)).substr(unit1.size() - 16, 8), "restored");

  jrnltest::forge_write(journal, {own, {"../" + fs::path(dir_).filename().string() + "/victim.txt", 0}});
  const std::string unit1_now = text(unit_file(1));
  EXPECT_ABORT(attach(2), "INTERRUPTED SAVE COULD NOT BE UNDONE", "not one of its database");
  EXPECT_EQ(text(victim), "outside");
  EXPECT_EQ(text(unit_file(1)), unit1_now);
  EXPECT_TRUE(fs::exists(journal)) << "the refused journal stays";
}

// A group whose writes are held makes no file for a unit it has not
// created: the unit's new blocks are read back from memory and its file
// never appears.
TEST_F(Attach, AHeldGroupMakesNoFileForAUnitNotCreated) {
  create();
  fi_hold_writes(21);
  const INTEGER seq = attach(2);
  ASSERT_EQ(g_fi.u(2).state, kFiNotCreated);
  INTEGER blk = 212000000, w[3] = {7, 8, 9}, r[3] = {};
  FILEIO(kFiWrite, w, 3, 3, blk);
  FILEIO(kFiRead, r, 3, 3, blk);
  EXPECT_EQ(r[2], 9);
  EXPECT_FALSE(fs::exists(unit_file(2)));
  FIDTCH(seq, 3);
  fi_hold_writes(0);
  EXPECT_FALSE(fs::exists(unit_file(2)));
  EXPECT_FALSE(fs::exists(unit_file(3)));
}

TEST_F(Attach, StemTooLongForTheNameField) {
  const std::string stem(kFiNameLen, 'x');
  INTEGER iseq, len, ptr;
  char f[1], l[1], d[1];
  const std::string a = abort_of([&] {
    FIATCH(21, iseq, 1, 2, -1, stem, "X", Txt(f, 1), Txt(l, 1), Txt(d, 1), len, ptr);
  });
  EXPECT_THAT(a, HasSubstr("FILE NAME TOO LONG - \"xxx"));
}

// ---------------------------------------------------------------------------
// Errors of attaching and of block addresses.

struct ErrorCase {
  const char* what;
  const char* message;
  const char* failing;  // routine after "FAILED IN"
  std::function<void(FileLayer&)> run;
};

class AttachError : public FileLayer, public ::testing::WithParamInterface<ErrorCase> {
 public:
  using FileLayer::attach;
  using FileLayer::create;
  using FileLayer::poke;
  using FileLayer::stem;
  using FileLayer::unit_file;
};

// Attaches groups 1..n of one unit each ("g1", "g2", ...).
void attach_many(FileLayer& f, int n, int units) {
  auto& t = static_cast<AttachError&>(f);
  for (int g = 1; g <= n; ++g) {
    GroupSpec s;
    s.group = g;
    s.nunits = units;
    s.recl.fill(125);
    std::string name(1, 'g');
    name += std::to_string(g);
    t.create(s, name);
    t.attach(1, name, g, 1);
  }
}

INTEGER read1(INTEGER blk) {
  INTEGER w[1];
  FILEIO(kFiRead, w, 1, 1, blk);
  return w[0];
}

const ErrorCase kErrorCases[] = {
    {"swapped", "FILE WAS CREATED ON AN INCOMPATIBLE HARDWARE PLATFORM", "FIATCH",
     [](FileLayer& f) {
       auto& t = static_cast<AttachError&>(f);
       t.create();
       t.poke(t.unit_file(1), 125, 1, gdr::kGroup, byteswap(21));
       t.attach(2);
     }},
    {"wrong_id", "INCORRECT FILE OPENED", "FIATCH",
     [](FileLayer& f) {
       auto& t = static_cast<AttachError&>(f);
       t.create();
       t.attach(2, "db", 22);
     }},
    {"wrong_recl", "INCORRECT FILE OPENED", "FIATCH",
     [](FileLayer& f) {
       auto& t = static_cast<AttachError&>(f);
       t.create();
       t.attach(2, "db", 21, 2);
     }},
    {"size_code_5", "BAD RECORD SIZE", "FIATCH",
     [](FileLayer& f) {
       auto& t = static_cast<AttachError&>(f);
       t.create();
       t.attach(2, "db", 21, 5);
     }},
    {"eleventh_group", "MAXIMUM FILE GROUPS EXCEEDED", "FIATCH",
     [](FileLayer& f) { attach_many(f, 11, 1); }},
    {"too_many_units", "MAXIMUM FILE UNITS EXCEEDED", "FIATCH",
     [](FileLayer& f) { attach_many(f, 3, 9); }},
    {"read_only_flag", "READ ONLY FILE SELECTED FOR OUTPUT", "FISTA1",
     [](FileLayer& f) {
       auto& t = static_cast<AttachError&>(f);
       GroupSpec s = spec3();
       s.read_only = true;
       t.create(s);
       t.attach(2);
     }},
    {"write_read_only", "ATTEMPT TO WRITE READ-ONLY FILE", "FICHEK",
     [](FileLayer& f) {
       auto& t = static_cast<AttachError&>(f);
       t.create();
       t.attach(1);
       INTEGER w[1] = {1}, blk = 211000003;
       FILEIO(kFiWrite, w, 1, 1, blk);
     }},
    {"read_none", "ATTEMPT TO READ NON-EXISTENT BLOCK", "FICHEK",
     [](FileLayer& f) {
       auto& t = static_cast<AttachError&>(f);
       t.create();
       t.attach(2);
       read1(kNone);
     }},
    {"read_unattached", "ATTEMPT TO READ NON-EXISTENT FILE", "FICHEK",
     [](FileLayer& f) {
       auto& t = static_cast<AttachError&>(f);
       t.create();
       t.attach(2);
       read1(231000003);
     }},
    {"read_record_0", "ATTEMPT TO READ NON-EXISTENT BLOCK", "FICHEK",
     [](FileLayer& f) {
       auto& t = static_cast<AttachError&>(f);
       t.create();
       t.attach(2);
       read1(211000000);
     }},
    {"new_block_no_output", "NO FILE AVAILABLE FOR NEW BLOCKS", "FICHEK",
     [](FileLayer& f) {
       auto& t = static_cast<AttachError&>(f);
       t.create();
       t.attach(1);
       INTEGER w[1] = {1}, blk = kNone;
       FILEIO(kFiWrite, w, 1, 1, blk);
     }},
    {"missing_file", "FILE NOT FOUND - \"", "FIUO",
     [](FileLayer& f) { static_cast<AttachError&>(f).attach(2, "nothing"); }},
    {"bad_sequence", "BAD FILE SEQUENCE NUMBER", "FIDTCH", [](FileLayer&) { FIDTCH(1, 3); }},
    {"full_request", "BAD FULL BLOCK I/O REQUEST", "FILEIO",
     [](FileLayer& f) {
       auto& t = static_cast<AttachError&>(f);
       t.create();
       t.attach(2);
       INTEGER w[2] = {}, blk = 211000003;
       FILEIO(kFiRead, w, 2, 1, blk);
     }},
};

TEST_P(AttachError, EndsWithItsMessage) {
  const ErrorCase& c = GetParam();
  const std::string a = abort_of([&] { c.run(*this); });
  EXPECT_THAT(a, HasSubstr(std::string("*** ABORT ***  ") + c.message));
  EXPECT_THAT(a, HasSubstr(std::string("FAILED IN ") + c.failing));
}

INSTANTIATE_TEST_SUITE_P(Cases, AttachError, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Attach, AbortNamesTheCallerAndTheValues) {
  create();
  attach(2);
  const std::string a = abort_of([] { read1(231000003); });
  EXPECT_THAT(a, HasSubstr("FAILED IN FICHEK     USER CALL FILEIO"));
  EXPECT_THAT(a, HasSubstr("BLK NUM 231000003"));
  FIINIT();
  const std::string b = abort_of([this] { attach(2, "db", 22); });
  EXPECT_THAT(b, HasSubstr("REQ GRP 22"));
  EXPECT_THAT(b, HasSubstr("ACT GRP 21"));
  EXPECT_THAT(b, HasSubstr("REQ SIZ 125"));
  EXPECT_THAT(b, HasSubstr("ACT SIZ 125"));
  EXPECT_THAT(b, ::testing::Not(HasSubstr("USER CALL")));  // the failing routine itself
}

TEST_F(Attach, AbortEndsTheRunWithStopCode15) {
  create();
  poke(unit_file(1), 125, 1, gdr::kGroup, byteswap(21));
  EXPECT_ABORT(attach(2), "FILE WAS CREATED ON AN INCOMPATIBLE HARDWARE PLATFORM",
               "FAILED IN FIATCH", "REQ GRP 21", "ACT GRP 352321536");
}

// ---------------------------------------------------------------------------
// Corrupted groups: every count and length read from the files is checked.

struct Patch {
  const char* what;
  long rec;      // record of unit 1 patched
  int word;
  INTEGER value;
  const char* message;
};

class Corrupt : public FileLayer, public ::testing::WithParamInterface<Patch> {};

const Patch kPatches[] = {
    {"unit_count_10", 1, gdr::kUnits, 10, "CORRUPTED FILE GROUP DESCRIPTION RECORD"},
    {"unit_count_0", 1, gdr::kUnits, 0, "CORRUPTED FILE GROUP DESCRIPTION RECORD"},
    {"unit_count_negative", 1, gdr::kUnits, -3, "CORRUPTED FILE GROUP DESCRIPTION RECORD"},
    {"recl_unit2", 1, gdr::kRecl + 2, 300, "CORRUPTED FILE GROUP DESCRIPTION RECORD"},
    {"recl_unit3_huge", 1, gdr::kRecl + 3, 1 << 30, "CORRUPTED FILE GROUP DESCRIPTION RECORD"},
    {"exists_flag", 1, gdr::kExists + 2, 2, "CORRUPTED FILE GROUP DESCRIPTION RECORD"},
    {"hole_count_63", 2, fst::kCount, 63, "CORRUPTED FREE-SPACE TABLE"},
    {"hole_count_negative", 2, fst::kCount, -1, "CORRUPTED FREE-SPACE TABLE"},
    {"hole_size_negative", 2, fst::kSize + 2, -5, "CORRUPTED FREE-SPACE TABLE"},
    {"hole_past_last_record", 2, fst::kAddr + 2, 212500000, "CORRUPTED FREE-SPACE TABLE"},
    {"hole_over_record_1", 2, fst::kAddr + 1, 211000001, "CORRUPTED FREE-SPACE TABLE"},
    {"hole_in_missing_unit", 2, fst::kAddr + 3, 214000001, "CORRUPTED FREE-SPACE TABLE"},
    {"hole_of_other_group", 2, fst::kAddr + 2, 222000001, "CORRUPTED FREE-SPACE TABLE"},
    {"unit_slot_of_other_unit", 2, fst::kAddr + 2, 213000001, "CORRUPTED FREE-SPACE TABLE"},
};

TEST_P(Corrupt, EndsWithTheLayersAbort) {
  const Patch& p = GetParam();
  create();
  poke(unit_file(1), 125, p.rec, p.word, p.value);
  const std::string a = abort_of([this] { attach(2); });
  EXPECT_THAT(a, HasSubstr(p.message));
  EXPECT_THAT(a, HasSubstr("WORD " + std::to_string(p.word)));
}

INSTANTIATE_TEST_SUITE_P(Cases, Corrupt, ::testing::ValuesIn(kPatches),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Attach, OverlappingHolesEndTheRun) {
  create();
  // Slot 10: a hole inside unit 2's hole of slot 2.
  poke(unit_file(1), 125, 2, fst::kCount, 10);
  poke(unit_file(1), 125, 2, fst::kSize + 10, 4);
  poke(unit_file(1), 125, 2, fst::kAddr + 10, 212000500);
  EXPECT_THAT(abort_of([this] { attach(2); }), HasSubstr("CORRUPTED FREE-SPACE TABLE"));
  FIINIT();
  EXPECT_ABORT(attach(2), "CORRUPTED FREE-SPACE TABLE", "FAILED IN FISTA1     USER CALL FIATCH",
               "GROUP 21", "WORD 73", "VALUE 212000500");
}

TEST_F(Attach, ShortFileEndsWithAReadError) {
  create();
  fs::resize_file(unit_file(1), 100);
  EXPECT_THAT(abort_of([this] { attach(2); }), HasSubstr("FORTRAN ERROR READING FILE - \""));
}

// ---------------------------------------------------------------------------
// Sequential files.

TEST_F(Attach, SequentialFilesOpenByType) {
  INTEGER lun = -1;
  FIOPEN(lun, 5, stem("out.txt"));
  EXPECT_EQ(lun, 7);
  EXPECT_EQ(g_fi.flag(7), kFiSystem);
  EXPECT_TRUE(funit_opened(7));
  EXPECT_EQ(funit_write(7, "LINE"), kFuOk);
  // A unit already in use by the system is left alone.
  INTEGER same = 7;
  FIOPEN(same, 11, stem("missing.txt"));
  EXPECT_EQ(funit_name(7), stem("out.txt"));
  FICLOS(lun, 3);
  EXPECT_EQ(lun, -1);
  EXPECT_EQ(g_fi.flag(7), kFiFree);
  EXPECT_TRUE(fs::exists(stem("out.txt")));

  // Types ending in 0 or 6..9 open nothing.
  for (INTEGER type : {0, 6, 10, 19}) {
    INTEGER u = 30;
    FIOPEN(u, type, stem("out.txt"));
    EXPECT_FALSE(funit_opened(30)) << type;
  }
  // The message file: existing, read only.
  lun = -1;
  FIOPEN(lun, 11, stem("out.txt"));
  EXPECT_EQ(funit_write(lun, "X"), kFuBadMode);
  FICLOS(lun, 1);
  EXPECT_FALSE(fs::exists(stem("out.txt")));

  const std::string a = abort_of([this] {
    INTEGER u = -1;
    FIOPEN(u, 11, stem("missing.txt"));
  });
  EXPECT_THAT(a, HasSubstr("FILE NOT FOUND - \"" + stem("missing.txt") + "\""));
  EXPECT_THAT(a, HasSubstr("FAILED IN FIOPEN"));
}

}  // namespace
}  // namespace tvx::fitest
