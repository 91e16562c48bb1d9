// The exported query interface on databases written by the builder: the
// existence test of the open, the counts and the query index tables, the
// identifier lookups, the dispatcher and the three query functions.
#include <gmock/gmock.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "datamgr/cminit.hpp"
#include "datamgr/fbibeg.hpp"
#include "datamgr/unset.hpp"
#include "dbaccess/pauoms.hpp"
#include "patest.hpp"

namespace tvx::dbtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class PaOpen : public PaFiles {};

TEST_F(PaOpen, OnlyTheMissingFileIsReportedAndNothingIsOpened) {
  const std::string stem = build_small();
  std::filesystem::remove(stem + ".tx2");
  EXPECT_EQ(pa_open(stem), 1);
  EXPECT_THAT(pa_lines(), ElementsAre("FILE NOT FOUND: " + stem + ".tx2"));
  EXPECT_FALSE(t8_database_open());
  EXPECT_FALSE(std::filesystem::exists(stem + ".pds")) << "no output file without an open";
}

TEST_F(PaOpen, OpensTheDatabaseAndReturnsTheOutputUnit) {
  const std::string stem = build_small();
  int iout = -5, ierr = -5;
  const std::string work = work_dir();
  ::PAOPEN(stem.data(), static_cast<int>(stem.size()), work.data(), static_cast<int>(work.size()),
           &iout, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(t8_database_open());
  EXPECT_EQ(iout, g_t8units.output);
  EXPECT_TRUE(pa_lines().empty());
  ::PACLOS();
  EXPECT_FALSE(t8_database_open());
  // Open again after the close.
  EXPECT_EQ(pa_open(stem), 0);
  EXPECT_TRUE(t8_database_open());
  ::PACLOS();
}

TEST_F(PaOpen, AZipFileBesideAnIncompleteDatabaseAnswersStatusThree) {
  const std::string stem = build_small();
  std::filesystem::remove(stem + ".tx1");
  std::ofstream(stem + ".txz") << "zip";
  EXPECT_EQ(pa_open(stem), 3);
  EXPECT_FALSE(t8_database_open());
}

// The existence test and the open use the same name: the given one without
// its leading and trailing blanks (a fixed-length client field pads it);
// blanks inside it belong to the name. "d b" and "db" are two databases.
TEST_F(PaOpen, BlanksInsideANameBelongToItAndPaddingEndsIt) {
  const std::string plain = build_small("db");  // three components
  const std::string spaced = build("d b", sample_gas_plant(support_stem()));  // seven
  const Counts c = open_and_count(spaced);
  EXPECT_EQ(c.nc, 7);
  EXPECT_EQ(ftrim(g_t8names.stem), spaced + ".tx");
  ::PACLOS();
  for (const std::string& given : {"  " + plain + "          ", plain + "   "}) {
    const Counts d = open_and_count(given);
    EXPECT_EQ(d.nc, 3) << '"' << given << '"';
    ::PACLOS();
  }
  const Counts e = open_and_count(" " + spaced + "    ");
  EXPECT_EQ(e.nc, 7);
  ::PACLOS();
}

TEST_F(PaOpen, AMissingNameWithBlanksIsReportedAsGiven) {
  build("db", small_spec());
  const std::string spaced = (dir_ / "d b").string();
  EXPECT_EQ(pa_open(spaced), 1);
  EXPECT_THAT(pa_lines(), ElementsAre("FILE NOT FOUND: " + spaced + ".tx1", "FILE NOT FOUND: " + spaced + ".tx2",
                                      "FILE NOT FOUND: " + spaced + ".tx3"));
  EXPECT_FALSE(t8_database_open());
}

// A desktop host keeps its case in a folder with blanks ("My Documents"):
// the folder, the database name and the work directory may all hold them.
// The open answers, queries read the database, and the close writes nothing
// beside it under another name.
TEST_F(PaOpen, AFolderNameAndWorkDirectoryWithBlanksOpen) {
  std::filesystem::create_directories(dir_ / "my plant");
  const std::filesystem::path work = dir_ / "work dir";
  std::filesystem::create_directories(work);
  for (const char* f : {"tarvx.err", "tarvx.sp1"})
    std::filesystem::copy_file(std::filesystem::path(TVX_DATA_DIR) / f, work / f);
  const std::string stem = build("my plant/gas plant", sample_gas_plant(support_stem()));
  EXPECT_EQ(pa_open(stem, "  " + work.string() + "   "), 0);
  Counts c;
  ::PAMISC(&c.nc, &c.ns, &c.nu, &c.ierr);
  EXPECT_EQ(c.nc, 7);
  EXPECT_EQ(c.ns, 5);
  EXPECT_EQ(texts("COMPS", "IDS", 16).v[0], padded("METHANE", 16));
  ::PACLOS();
  EXPECT_FALSE(t8_database_open());
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "my plant"))
    names.insert(e.path().filename().string());
  names.erase("gas plant.pds");  // written only when a message is
  EXPECT_EQ(names, (std::set<std::string>{"gas plant.tx1", "gas plant.tx2", "gas plant.tx3"}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "myplant"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "my"));
}

// ---------------------------------------------------------------------------

class PaMisc : public PaFiles {};

TEST_F(PaMisc, CountsAndBuildsTheTables) {
  const std::string stem = build("gas", sample_gas_plant(support_stem()));
  const Counts c = open_and_count(stem);
  EXPECT_EQ(c.nc, 7);
  EXPECT_EQ(c.ns, 5);
  EXPECT_EQ(c.nu, 3);
  EXPECT_EQ(c.ierr, 0);
  int isol = -1, ns = -1, nc = -1, nu = -1;
  ::DBMISC(&isol, &ns, &nc, &nu);
  EXPECT_EQ(isol, 1);
  EXPECT_EQ(ns, 5);
  EXPECT_EQ(nc, 7);
  EXPECT_EQ(nu, 3);

  const QueryIndex& t = g_paidx;
  EXPECT_EQ(t.ncomp, 7);
  EXPECT_EQ(t.comp_name[5].view(), "CARBON DIOXIDE  ");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(t.comp_pos[i], i + 1);
  EXPECT_EQ(PAISTR("FEED"), 1);
  EXPECT_EQ(PAISTR("WATER       "), 4) << "blank-padded";
  EXPECT_EQ(PAISTR("WARM GAS"), 5);
  EXPECT_EQ(PAISTR("water"), 0) << "case-sensitive";
  EXPECT_EQ(PAISTR("NOSUCH"), 0);
  EXPECT_EQ(PAIUNT("E-100"), 2);
  EXPECT_EQ(PAIUNT("V-100"), 1);
  EXPECT_EQ(PAIUNT("FEED"), 0);
  EXPECT_TRUE(pa_lines().empty());
  ::PACLOS();
  // The tables stay after the close.
  EXPECT_EQ(PAISTR("GAS"), 2);
  EXPECT_EQ(g_paidx.comp_name[0].view(), "METHANE         ");
}

TEST_F(PaMisc, AnUnsolvedCaseGivesStatusOneWithTheTablesBuilt) {
  DatabaseSpec s = small_spec();
  s.solution = 0;
  const Counts c = open_and_count(build("unsolved", s));
  EXPECT_EQ(c.ierr, 1);
  EXPECT_EQ(c.nc, 3);
  EXPECT_EQ(c.ns, 2);
  EXPECT_THAT(pa_lines(), ElementsAre("SOLUTION NOT REACHED"));
  EXPECT_EQ(PAISTR("PRODUCT"), 2);
  EXPECT_EQ(g_paidx.comp_name[2].view(), "WATER           ");
  ::PACLOS();
}

// A normal stream whose identifier reads blank ("$" streams) gets no entry,
// and the stream count comes down to the entries made.
TEST_F(PaMisc, BlankIdentifiersLowerTheStreamCount) {
  DatabaseSpec s = small_spec();
  BuildStream hidden = s.streams[0];
  hidden.id = "$";
  s.streams.insert(s.streams.begin(), hidden);
  const Counts c = open_and_count(build("hidden", s));
  int isol = 0, ns = 0, nc = 0, nu = 0;
  ::DBMISC(&isol, &ns, &nc, &nu);
  EXPECT_EQ(ns, 3);
  EXPECT_EQ(c.ns, 2);
  EXPECT_EQ(g_paidx.nstrm, 2);
  EXPECT_EQ(PAISTR("FEED"), 2);
  EXPECT_EQ(PAISTR("PRODUCT"), 3);
  EXPECT_EQ(PAISTR(" "), 0);
  ::PACLOS();
}

// Only units of normal status are entered: a unit declared without data
// before a normal one neither takes its place nor answers.
TEST_F(PaMisc, UnitsOfAnotherStatusGetNoEntry) {
  DatabaseSpec s = small_spec();
  s.units = {simple_unit("U-DECL", "DECLARED", 10001, {}, 1), simple_unit("U-1", "FIRST", 10001),
             simple_unit("U-2", "SECOND", 20001)};
  const Counts c = open_and_count(build("units", s));
  EXPECT_EQ(c.nu, 2);
  EXPECT_EQ(PAIUNT("U-1"), 2);
  EXPECT_EQ(PAIUNT("U-2"), 3);
  EXPECT_EQ(PAIUNT("U-DECL"), 0);
  ::PACLOS();
}

// The identifier lookups answer through hashes of the tables; the answers
// must be those of the plain scan: the first of entries 1..n whose
// identifier equals the given one, blank-padded.
INTEGER scan_first(Str id, const FChar<pa::kIdLen>* ids, INTEGER n) {
  for (INTEGER k = 1; k <= n; ++k)
    if (feq(ids[k - 1], id)) return k;
  return 0;
}

TEST(PaLookup, HashedLookupsEqualTheScanOverSeededRandomTables) {
  const auto saved = std::make_unique<QueryIndex>(g_paidx);
  // Few identifiers for many entries: duplicates, blanks, case, padding.
  const std::vector<std::string> vocab = {"", "A", "a", "A-1", "FEED", "FEED-STREAM1",
                                          "FEED STREAM", "$X", "U-0500", "Z"};
  std::vector<std::string> queries = vocab;
  for (const std::string& v : vocab) {
    queries.push_back(v + "      ");      // trailing blanks beyond the table's length
    queries.push_back(" " + v);           // a leading blank is a character
  }
  queries.push_back("FEED-STREAM1X");     // longer than the table's identifiers
  queries.push_back("NONE");
  std::uint32_t seed = 2026u;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int trial = 0; trial < 40; ++trial) {
    QueryIndex& t = g_paidx;
    for (INTEGER k = 1; k <= pa::kMaxStreams; ++k) {
      t.sid(k).assign(vocab[next() % vocab.size()]);
      t.sno(k) = 1000 + k;
    }
    for (INTEGER k = 1; k <= pa::kMaxUnits; ++k) {
      t.uid(k).assign(vocab[next() % vocab.size()]);
      t.uno(k) = 2000 + k;
    }
    // A table of unique identifiers now and then, so that most are late.
    if (trial % 4 == 0)
      for (INTEGER k = 1; k <= pa::kMaxUnits; ++k) t.uid(k).assign("U-" + std::to_string(k));
    pa_hash_ids();
    t.nstrm = static_cast<INTEGER>(next() % (pa::kMaxStreams + 20));
    const INTEGER nu = static_cast<INTEGER>(next() % (pa::kMaxUnits + 20));
    std::vector<std::string> q = queries;
    for (int j = 0; j < 20; ++j) q.push_back("U-" + std::to_string(next() % 520));
    for (const std::string& id : q) {
      const INTEGER ks = scan_first(id, t.strm_id.data(), std::min<INTEGER>(t.nstrm, pa::kMaxStreams));
      ASSERT_EQ(pa_find_stream(id, t.nstrm), ks) << "'" << id << "' trial " << trial;
      ASSERT_EQ(PAISTR(id), ks > 0 ? 1000 + ks : 0) << "'" << id << "' trial " << trial;
      for (INTEGER n : {INTEGER{0}, INTEGER{1}, nu, INTEGER{pa::kMaxUnits}}) {
        const INTEGER ku = scan_first(id, t.unit_id.data(), std::min<INTEGER>(n, pa::kMaxUnits));
        ASSERT_EQ(pa_find_unit(id, n), ku) << "'" << id << "' n " << n << " trial " << trial;
      }
    }
  }
  g_paidx = *saved;
}

// PAIUNT searches as many entries as there are units of normal status now:
// a status changed after the counts moves the bound (an identifier then
// lying beyond it answers 0), and changing it back restores the answer.
TEST_F(PaMisc, UnitLookupFollowsTheNormalCountOfTheUnitIndex) {
  DatabaseSpec s = small_spec();
  s.units = {simple_unit("A", "FIRST", 10001), simple_unit("I", "INTERNAL", 10001, {}, 3),
             simple_unit("B", "SECOND", 10001), simple_unit("C", "THIRD", 20001)};
  const Counts c = open_and_count(build("status", s));
  ASSERT_EQ(c.nu, 3);
  auto set_status = [](INTEGER unit, INTEGER status) {
    FChar<pa::kIdLen> name;
    INTEGER dp[9], data[2], st = 0;
    FBINUM(kFbGet, g_un.index, unit, name.txt(), dp, data, st);
    ASSERT_EQ(st, 0);
    data[0] = status;
    FBINUM(kFbPut, g_un.index, unit, name.txt(), dp, data, st);
  };
  struct Row {
    INTEGER unit, status;       // change made first (unit 0: none)
    INTEGER a, b, c, internal;  // PAIUNT of A, B, C and I afterwards
  };
  const Row rows[] = {
      {0, 0, 1, 3, 4, 0},
      {4, 1, 1, 3, 0, 0},  // C declared: two normal units, entry 3 (C) beyond
      {1, 1, 1, 0, 0, 0},  // A too: one normal unit, only entry 1 (A) searched
      {2, 2, 1, 3, 0, 0},  // I made normal: two again, though I has no entry
      {4, 2, 1, 3, 4, 0},
  };
  for (const Row& r : rows) {
    if (r.unit != 0) set_status(r.unit, r.status);
    SCOPED_TRACE(r.unit);
    EXPECT_EQ(PAIUNT("A"), r.a);
    EXPECT_EQ(PAIUNT("B"), r.b);
    EXPECT_EQ(PAIUNT("C"), r.c);
    EXPECT_EQ(PAIUNT("I"), r.internal);
  }
  ::PACLOS();
}

// The rows of the component tables are internal numbers; each row's name
// and position describe the same component whatever order the internal
// numbers take, and numbers outside the table never index it.
TEST_F(PaMisc, ComponentRowsFollowTheInternalNumbers) {
  const std::string stem = build("gas", sample_gas_plant(support_stem()));
  const std::vector<BuildComponent>& comps = sample_components();
  struct Case {
    const char* what;
    INTEGER code[7];
    int row_of[7];  // row each position lands in; 0 none
  } cases[] = {
      {"reversed", {7, 6, 5, 4, 3, 2, 1}, {7, 6, 5, 4, 3, 2, 1}},
      {"beyond the table", {1001, 2, 3, 4, 5, 6, 3000}, {0, 2, 3, 4, 5, 6, 0}},
      {"zero and negative", {0, -4, 3, 4, 5, 6, 7}, {0, 0, 3, 4, 5, 6, 7}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_EQ(pa_open(stem), 0);
    const INTEGER codes = co_descriptor(1).ivec(4);
    for (int j = 1; j <= 7; ++j) cm_seti(codes + j, k.code[j - 1]);
    int nc = 0, ns = 0, nu = 0, ierr = -1;
    ::PAMISC(&nc, &ns, &nu, &ierr);
    EXPECT_EQ(ierr, 0);
    const RealAnswer mw = real("COMPS", "MolWeight", 1);
    const TextAnswer ids = texts("COMPS", "IDS", 16);
    std::vector<std::string> want_ids(7, std::string(16, ' '));
    std::vector<float> want_mw(7, 0.0f);
    for (int p = 1; p <= 7; ++p) {
      const int row = k.row_of[p - 1];
      if (row == 0) continue;
      want_ids[row - 1] = padded(comps[p - 1].id, 16);
      want_mw[row - 1] = static_cast<float>(comps[p - 1].mw);
    }
    EXPECT_EQ(std::vector<std::string>(ids.v.begin(), ids.v.begin() + 7), want_ids);
    EXPECT_EQ(std::vector<float>(mw.v.begin(), mw.v.begin() + 7), want_mw);
    ::PACLOS();
  }
}

// Counts above the limits answer status 2 after the messages and drop the
// database (the call ends, not the process); the next open works.
TEST_F(PaMisc, AComponentCountAboveTheLimitAnswersTwoAndDropsTheDatabase) {
  const std::string stem = build_small();
  ASSERT_EQ(pa_open(stem), 0);
  g_co.w(co::kTotal) = 301;
  int nc = 0, ns = 0, nu = 0, ierr = 0;
  ::PAMISC(&nc, &ns, &nu, &ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_EQ(nc, 301);
  EXPECT_THAT(pa_lines(), ElementsAre("NUMBER OF COMPONENTS 301 EXCEEDS MAXIMUM ALLOWED 300",
                                      "FATAL ERROR - EXECUTION STOPPED !!!"));
  EXPECT_FALSE(t8_database_open());
  EXPECT_EQ(open_and_count(stem).nc, 3);
  ::PACLOS();
}

TEST_F(PaMisc, StreamAndUnitCountsAboveTheLimitsAnswerTwo) {
  DatabaseSpec s = small_spec();
  s.streams.resize(985, s.streams[0]);
  auto name = [](char first, std::size_t k) {
    char b[24];
    std::snprintf(b, sizeof b, "%c%zu", first, k);
    return std::string(b);
  };
  for (std::size_t k = 0; k < s.streams.size(); ++k) s.streams[k].id = name('S', k + 1);
  for (std::size_t k = 1; k <= 501; ++k) s.units.push_back(simple_unit(name('U', k), "UNIT", 10001));
  ASSERT_EQ(pa_open(build("big", s)), 0);
  int nc = 0, ns = 0, nu = 0, ierr = 0;
  ::PAMISC(&nc, &ns, &nu, &ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_THAT(pa_lines(), ElementsAre("NUMBER OF STREAMS 985 EXCEEDS MAXIMUM ALLOWED 984",
                                      "NUMBER OF UNITS 501 EXCEEDS MAXIMUM ALLOWED 500",
                                      "FATAL ERROR - EXECUTION STOPPED !!!"));
  EXPECT_FALSE(t8_database_open());
}

// ---------------------------------------------------------------------------

class PaData : public PaFiles {
 protected:
  void SetUp() override {
    PaFiles::SetUp();
    const Counts c = open_and_count(build("gas", sample_gas_plant(support_stem())));
    ASSERT_EQ(c.ierr, 0);
    pa_lines().clear();
  }
  void TearDown() override {
    ::PACLOS();
    PaFiles::TearDown();
  }
};

TEST_F(PaData, ClassKeywordsAreExactAndBlankPadded) {
  EXPECT_EQ(real("COMPS    ", "MolWeight", 1).ierr, 0);
  struct Case {
    const char* cls;
    const char* line;
  } cases[] = {
      {"stream", "CLASS NOT SUPPORTED: stream"},
      {"Comps", "CLASS NOT SUPPORTED: Comps"},
      {" COMPS", "CLASS NOT SUPPORTED: COMPS"},
      {"", "CLASS NOT SUPPORTED:"},
  };
  for (const Case& k : cases) {
    pa_lines().clear();
    const RealAnswer a = real(k.cls, "MolWeight", 1);
    EXPECT_EQ(a.ierr, 1) << k.cls;
    EXPECT_EQ(a.n, -9) << k.cls;  // only the status is written
    EXPECT_THAT(pa_lines(), ElementsAre(k.line));
  }
}

// Keywords whose reader is not registered answer as an unknown class.
TEST_F(PaData, ClassesWithoutAReaderAreNotSupported) {
  for (const PaClass& c : kPaClasses) {
    if (c.reader != nullptr) continue;
    pa_lines().clear();
    const IntAnswer a = ints(c.keyword, "IDS", "V-100");
    EXPECT_EQ(a.ierr, 1) << c.keyword;
    EXPECT_EQ(a.n, -9) << c.keyword;
    EXPECT_THAT(pa_lines(), ElementsAre(std::string("CLASS NOT SUPPORTED: ") + c.keyword));
  }
}

// A unit set outside 1..7 becomes the input set 5 (metric in the sample) and
// is written back; the sets 1..7 stay.
TEST_F(PaData, AUnitSetOutsideTheSetsBecomesTheInputSet) {
  const REAL tb = sample_components()[0].tb;  // 111.66 K
  for (int iuom : {0, 9, -1, 8}) {
    const RealAnswer a = real("COMPS", "NormBoilPt", iuom);
    EXPECT_EQ(a.iuom, 5) << iuom;
    EXPECT_EQ(a.ierr, 0);
    EXPECT_NEAR(a.v[0], tb - 273.15, 1e-4) << iuom;
  }
  for (int iuom = 1; iuom <= 7; ++iuom) EXPECT_EQ(real("COMPS", "NormBoilPt", iuom).iuom, iuom);
}

// A value kind other than the function returns: status 1 and the warning
// with the kind text; nothing but the status is written.
TEST_F(PaData, KindMismatchesGiveStatusOneAndTheKindText) {
  const RealAnswer r1 = real("COMPS", "LibraryNumber", 1);
  EXPECT_EQ(r1.ierr, 1);
  EXPECT_EQ(r1.n, -9);
  EXPECT_EQ(r1.idim, -9);
  EXPECT_EQ(r1.v[0], -7.0f);
  const RealAnswer r2 = real("TITLE", "PROJECT", 1);
  EXPECT_EQ(r2.ierr, 1);
  EXPECT_EQ(r2.n, -9);
  const IntAnswer i1 = ints("COMPS", "MolWeight");
  EXPECT_EQ(i1.ierr, 1);
  EXPECT_EQ(i1.n, -9);
  EXPECT_EQ(i1.v[0], -7) << "integers untouched";
  const IntAnswer i2 = ints("COMPS", "IDS");
  EXPECT_EQ(i2.ierr, 1);
  const TextAnswer t1 = texts("COMPS", "MolWeight", 8, 2);
  EXPECT_EQ(t1.ierr, 1);
  EXPECT_EQ(t1.n, -9);
  EXPECT_EQ(t1.v[0] + t1.v[1], std::string(16, '#')) << "texts untouched";
  EXPECT_THAT(pa_lines(), ElementsAre("WARNING: COMPS LibraryNumber NOT OF TYPE: FLOATING POINT",
                                      "WARNING: TITLE PROJECT NOT OF TYPE: FLOATING POINT",
                                      "WARNING: COMPS MolWeight NOT OF TYPE: INTEGER",
                                      "WARNING: COMPS IDS NOT OF TYPE: INTEGER",
                                      "WARNING: COMPS MolWeight NOT OF TYPE: CHARACTER"));
}

// A test reader that finds `count` reals 1, 2, 3, ... and ends with the
// status `status`.
int g_count = 0;
INTEGER g_status = 0;
void counting_reader(Str, Str, PaReals rval, PaInts, PaTexts, INTEGER& lcval, INTEGER& nval,
                     INTEGER& itype, INTEGER, INTEGER& idim, INTEGER& ierr) {
  itype = pa::kReal;
  lcval = pa::kNumLen;
  idim = 1;
  nval = g_count;
  for (int k = 1; k <= g_count; ++k) rval.put(k, k);
  ierr = g_status;
}

TEST_F(PaData, MoreThanTheBufferHoldsIsCutWithTheTwoConsoleLines) {
  g_pa_test_class = {"COUNT", counting_reader};
  g_count = pa::kMaxValues + 500;
  ::testing::internal::CaptureStdout();
  const RealAnswer a = real("COUNT", "ANY", 1, " ", pa::kMaxValues + 1);
  std::fflush(stdout);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, " AMOUNT OF DATA FOUND IS TOO LARGE FOR STORAGE.\n  DATA WILL BE LOST AS A RESULT. \n");
  EXPECT_EQ(a.n, pa::kMaxValues + 500);
  EXPECT_EQ(a.ierr, 0);
  EXPECT_EQ(a.v[0], 1.0f);
  EXPECT_EQ(a.v[pa::kMaxValues - 1], static_cast<float>(pa::kMaxValues));
  EXPECT_EQ(a.v[pa::kMaxValues], -7.0f) << "nothing past 20,000 values";

  // Exactly 20,000 values print nothing.
  g_count = pa::kMaxValues;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(real("COUNT", "ANY", 1).n, pa::kMaxValues);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Real values found through the integer and text functions go to scratch
// areas that hold them all; the caller's areas are not written.
TEST_F(PaData, ScratchAreasHoldEveryValueOfTheOtherKinds) {
  g_pa_test_class = {"COUNT", counting_reader};
  g_count = pa::kMaxValues + 3;
  const IntAnswer i = ints("COUNT", "ANY");
  EXPECT_EQ(i.ierr, 1);
  EXPECT_EQ(i.n, -9);
  EXPECT_EQ(i.v[0], -7);
  const TextAnswer t = texts("COUNT", "ANY", 4, 2);
  EXPECT_EQ(t.ierr, 1);
  EXPECT_EQ(t.v[0] + t.v[1], std::string(8, '#'));
}

// A reader's own status reaches the client; a query that did not answer
// writes nothing else.
TEST_F(PaData, AReadersOwnStatusReachesTheClient) {
  g_pa_test_class = {"COUNT", counting_reader};
  g_count = 2;
  for (INTEGER st : {-1, 99}) {
    g_status = st;
    const RealAnswer a = real("COUNT", "ANY", 2);
    EXPECT_EQ(a.ierr, st);
    EXPECT_EQ(a.n, -9);
    EXPECT_EQ(a.v[1], -7.0f);
  }
  g_status = 0;
}

// Null addresses and negative lengths are refused without a crash; a usable
// status address always receives the status (1 for a refused call).
TEST_F(PaData, NullArgumentsDoNothing) {
  int n = -3, iuom = 1, idim = 0, ierr = -3;
  float v[8];
  int iv[8];
  char cv[16];
  const struct {
    const char* what;
    std::function<void(int*)> call;
  } refused[] = {
      {"PADATR values", [&](int* st) { ::PADATR("COMPS", 5, "MolWeight", 9, " ", 1, nullptr, &n, &iuom, &idim, st); }},
      {"PADATR count", [&](int* st) { ::PADATR("COMPS", 5, "MolWeight", 9, " ", 1, v, nullptr, &iuom, &idim, st); }},
      {"PADATR unit set", [&](int* st) { ::PADATR("COMPS", 5, "MolWeight", 9, " ", 1, v, &n, nullptr, &idim, st); }},
      {"PADATR class", [&](int* st) { ::PADATR("COMPS", 5, "MolWeight", 9, " ", 1, v, &n, &iuom, nullptr, st); }},
      {"PADATI values", [&](int* st) { ::PADATI("COMPS", 5, "MolWeight", 9, " ", 1, nullptr, &n, st); }},
      {"PADATI count", [&](int* st) { ::PADATI("COMPS", 5, "MolWeight", 9, " ", 1, iv, nullptr, st); }},
      {"PADATC values", [&](int* st) { ::PADATC("COMPS", 5, "IDS", 3, " ", 1, nullptr, 16, &n, &n, st); }},
      {"PADATC length", [&](int* st) { ::PADATC("COMPS", 5, "IDS", 3, " ", 1, cv, 16, nullptr, &n, st); }},
      {"PADATC count", [&](int* st) { ::PADATC("COMPS", 5, "IDS", 3, " ", 1, cv, 16, &n, nullptr, st); }},
      {"PAMISC", [&](int* st) { ::PAMISC(nullptr, &n, &n, st); }},
      {"PAOPEN", [&](int* st) { ::PAOPEN(nullptr, 0, nullptr, 0, nullptr, st); }},
      {"PAUOM1", [&](int* st) { ::PAUOM1(nullptr, &iuom, st, cv, 16); }},
  };
  for (const auto& r : refused) {
    ierr = -3;
    r.call(&ierr);
    EXPECT_EQ(ierr, 1) << r.what;
    r.call(nullptr);  // no status address: nothing at all
    EXPECT_EQ(n, -3) << r.what;
    EXPECT_EQ(iuom, 1) << r.what;
  }
  ierr = -3;
  ::DBMISC(&n, nullptr, &n, &n);
  EXPECT_EQ(n, -3);
  ::PADATR(nullptr, 0, "MolWeight", 9, " ", 1, v, &n, &iuom, &idim, &ierr);
  EXPECT_EQ(ierr, 1) << "a null class is a blank class";
  ::PADATR("COMPS", -5, "MolWeight", 9, " ", 1, v, &n, &iuom, &idim, &ierr);
  EXPECT_EQ(ierr, 1);
}

// ---------------------------------------------------------------------------

// The message lines: the edit-descriptor layouts, cut at 200 characters,
// blanks packed.
TEST(PaMessages, LayoutsOfTheMessageRoutines) {
  pa_lines().clear();
  g_pa_msg_sink = pa_collect;
  PA1001("NoSuch", "COMPS");
  PA1002("V-1");
  PA1003("V-1", "Flash");
  PA1004("STREAM", "Temp", kPaKindText);
  PA1005("S 1");
  PA1006("Flashy");
  PA1007("STREAMS", 123456, 984);
  PA1008(std::string(70, 'f'));
  PA1001("AVERYLONGATTRIBUTEKEYWORD", "C");
  PA1000("   many     blanks   " + std::string(300, 'z'));
  g_pa_msg_sink = nullptr;
  EXPECT_THAT(pa_lines(),
              ElementsAre("ATTRIBUTE NoSuch NOT SUPPORTED FOR COMPS CLASS", "INVALID UNIT ID: V-1",
                          "UNIT ID: V-1 IS NOT OF CLASS: Flash",
                          "WARNING: STREAM Temp NOT OF TYPE: CHARACTER", "INVALID STREAM ID: S 1",
                          "CLASS NOT SUPPORTED: Flashy",
                          "NUMBER OF STREAMS ***** EXCEEDS MAXIMUM ALLOWED 984",
                          "FILE NOT FOUND: " + std::string(60, 'f'),
                          "ATTRIBUTE AVERYLONGATTRIBUTEKE NOT SUPPORTED FOR C CLASS",
                          "many blanks " + std::string(200 - 21, 'z')));
}

}  // namespace
}  // namespace tvx::dbtest
