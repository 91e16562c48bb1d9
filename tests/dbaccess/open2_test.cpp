// Case open on databases written by the builder: the restored families, the
// identity checks, the data-fill level test, the names of the run's files,
// a case missing from the case index, and a second open without a close.
#include "dbaccess/open2.hpp"

#include <gmock/gmock.h>

#include <cstring>

#include "datamgr/fiinit.hpp"
#include "datamgr/uoplod.hpp"
#include "dbaccess/ufactr.hpp"
#include "dbtest.hpp"
#include "tests/datamgr/abort_text.hpp"

namespace tvx::dbtest {
namespace {

using ::testing::HasSubstr;

class Open2 : public CaseFiles {};

constexpr INTEGER kOpen2Gas = 2;  // stream number of GAS in the sample

INTEGER normal_streams() {
  INTEGER n = 0;
  for (INTEGER s = 1; s <= ISRNOS(); ++s) n += ISRSTA(s) == sr::kNormal ? 1 : 0;
  return n;
}

TEST_F(Open2, RestoresTheProblemAndTheBaseCase) {
  const DatabaseSpec spec = sample_gas_plant(support_stem());
  const std::string stem = build("gas", spec);
  open(stem);
  EXPECT_TRUE(t8_database_open());
  EXPECT_EQ(g_t8case.case_name.view(), "BASECASE    ");
  EXPECT_EQ(g_cstat.w(cstat::kSolution), 1);
  EXPECT_EQ(g_co.total(), 7);
  EXPECT_EQ(normal_streams(), 5);
  // The separator, the heater and T-100 with its two sub-units and record
  // unit (internal), entered after it.
  EXPECT_EQ(IUNNOU(), 6);
  EXPECT_EQ(un_normal_units(), 3);
  EXPECT_EQ(ISRNO("CONDENSATE"), 3);
  EXPECT_EQ(IUNTYP(2), 20001);
  EXPECT_EQ(g_head.thermo_sets, 1);
  EXPECT_EQ(g_ths.default_set, 1);
  EXPECT_EQ(g_xptab.count(), 1);
  // The stored constants reach the constant directory and the class-1
  // vectors the correlations read.
  const BuildComponent& co2 = sample_components()[5];
  EXPECT_EQ(co_const_real(cocd::kCritTemp, 6), co2.tc);
  EXPECT_EQ(co_const_real(cocd::kAcentric, 6), co2.omega);
  EXPECT_EQ(co_const_int(cocd::kLibraryNumber, 6), co2.library);
  EXPECT_EQ(comp_const(xpc::kPc, 6), co2.pc);
  // The same vectors located once for a loop: every component's constant,
  // the undefined marker outside the class.
  const CompConstColumn tcs = comp_const_column(xpc::kTc), pcs = comp_const_column(xpc::kPc);
  for (INTEGER c = 1; c <= 7; ++c) {
    const BuildComponent& b = sample_components()[static_cast<std::size_t>(c - 1)];
    EXPECT_EQ(tcs.at(c), b.tc) << c;
    EXPECT_EQ(pcs.at(c), b.pc) << c;
  }
  EXPECT_TRUE(is_undef(tcs.at(0)));
  EXPECT_TRUE(is_undef(tcs.at(8)));
  FChar<kCompIdLen> name;
  CONAME(name.txt(), 1, 6);
  EXPECT_EQ(name.view(), "CARBON DIOXIDE  ");
  // Stored stream results, word for word as the builder wrote them.
  const BuildStream& gas = spec.streams[kOpen2Gas - 1];
  ASSERT_EQ(gas.id, "GAS");
  ISRNAM(ISRNO("GAS"));
  const CurStream& t = g_head.cur(sr::kView);
  EXPECT_EQ(cm_getr(t.rh(sr::kRhPres)), 5950.0);
  EXPECT_EQ(cm_getr(t.rh(sr::kRhRate)), gas.rate);
  EXPECT_EQ(cm_getr(t.rh(sr::kRhEnth)), gas.enthalpy);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(cm_getr(t.vec(1, i)), gas.z[static_cast<std::size_t>(i - 1)]) << i;
  close();
  EXPECT_FALSE(t8_database_open());
}

// Only a positive open flag fills the user unit factors.
TEST_F(Open2, OpenFlagBranch) {
  const std::string stem = build_small();
  for (INTEGER flag : {0, 1}) {
    INTEGER out = 0;
    OPEN2(stem, work_dir(), out, flag);
    EXPECT_EQ(g_ufact.t_factor != 0.0f, flag > 0) << flag;
    EXPECT_EQ(g_co.total(), 3);
    close();
  }
}

// The names of the run's files: the message and support files in the work
// directory (a missing trailing separator is supplied), the output file and
// the group's stem beside the database.
TEST_F(Open2, BuildsTheRunFileNames) {
  const std::string stem = build_small();
  open(stem, TVX_DATA_DIR);
  const RunFileNames& n = g_t8names;
  EXPECT_EQ(ftrim(n.message), std::string(TVX_DATA_DIR) + "/tarvx.err");
  EXPECT_EQ(ftrim(n.support), std::string(TVX_DATA_DIR) + "/tarvx.sp");
  EXPECT_EQ(ftrim(n.output), stem + ".pds");
  EXPECT_EQ(ftrim(n.stem), stem + ".tx");
  EXPECT_EQ(ftrim(n.database), stem + ".inp");
  EXPECT_EQ(ftrim(n.default_work), "/T8CALC/");
  // The output file is created by the first line written to it.
  EXPECT_FALSE(std::filesystem::exists(stem + ".pds"));
  EXPECT_GE(g_t8units.output, 7);
  EXPECT_EQ(g_sysunit.report, g_t8units.output);
  for (INTEGER u : g_t8units.output_copy) EXPECT_EQ(u, g_t8units.output);
}

// The database's full name keeps the extension it was given, and takes the
// default one where it has none (a name ending in a dot has none); the
// group's stem beside it is the same whatever the extension.
TEST_F(Open2, DatabaseNameKeepsItsExtensionOrTakesTheDefault) {
  const std::string stem = build_small();
  const struct {
    const char* given;  // after the stem
    const char* full;   // the database's full name, after the stem
  } cases[] = {{"", ".inp"}, {".dat", ".dat"}, {".", ".inp"}, {".inp", ".inp"}};
  for (const auto& c : cases) {
    open(stem + c.given, TVX_DATA_DIR);
    const RunFileNames& n = g_t8names;
    EXPECT_EQ(ftrim(n.database), stem + c.full) << '"' << c.given << '"';
    EXPECT_EQ(ftrim(n.stem), stem + ".tx") << '"' << c.given << '"';
    EXPECT_EQ(ftrim(n.output), stem + ".pds") << '"' << c.given << '"';
    close();
  }
}

// A blank work directory looks for the message file in the default work
// directory, which does not exist here: the open ends there.
TEST_F(Open2, BlankWorkDirectoryMeansTheDefault) {
  const std::string stem = build_small();
  EXPECT_ABORT(open(stem, "   "), "FILE NOT FOUND", "/T8CALC/tarvx.err");
}

// Identity texts of the group description record: refused ones end the run
// with their message and leave every file as it was; older texts are mapped
// before the check.
TEST_F(Open2, IdentityOfTheDatabase) {
  struct Case {
    const char* product;
    const char* version;
    const char* edition;
    const char* message;  // nullptr: accepted
  };
  const Case cases[] = {
      {"OTHERSIM", "5.5", "Standard", "Database was generated by OTHERSIM"},
      {"TARVEX", "5.x", "Standard", "Database was generated by TARVEX version 5.0X"},
      {"TARVEX", "1.0", "Standard", "Database was generated by TARVEX version 4.0"},
      {"TARVEX", "5.4", "Standard", "Database was generated by TARVEX version 5.4"},
      {"TARVEX", "5.5", "Premium", "Database was generated by TARVEX version 5.5 Premium"},
      {"TARVEX", "5.5", "standard", "Database was generated by TARVEX version 5.5 standard"},
      {"TARVEX", "5.5", "TARVEX DATABASE", nullptr},  // received as "TARVEX DATAB"
      {"TARVEX", "5.5", "Standard", nullptr},
  };
  int k = 0;
  for (const Case& c : cases) {
    DatabaseSpec s = small_spec();
    s.product = c.product;
    s.version = c.version;
    s.edition = c.edition;
    const std::string stem = build("id" + std::to_string(++k), s);
    if (c.message == nullptr) {
      open(stem);
      EXPECT_EQ(g_co.total(), 3) << c.edition;
      close();
      continue;
    }
    const std::vector<std::string> before = file_bytes(stem);
    EXPECT_ABORT(open(stem), c.message);
    EXPECT_EQ(file_bytes(stem), before) << c.message;
  }
}

// The data-fill level: a stored level below 10 is made complete unless a
// normal unit still needs its stored results expanded before any unit
// carries the expanded mark; then the run ends and the database is left as
// it was.
TEST_F(Open2, CompleteOutputResults) {
  EXPECT_EQ(std::strlen(kIncompleteMessage), 266u);
  const UnitDef separator = simple_unit("V-1", "SEPARATOR", 10001);
  const UnitDef needs = simple_unit("E-1", "COOLER", 20001, {{2, 1}, {10, 0}});
  const UnitDef expanded = simple_unit("E-2", "HEATER", 20002, {{2, 1}, {10, 11}});
  const UnitDef not_marked = simple_unit("E-3", "TRIM COOLER", 20003, {{2, 0}, {10, 0}});
  const UnitDef declared = simple_unit("E-4", "SPARE", 20001, {{2, 1}}, 1);
  struct Case {
    std::vector<UnitDef> units;
    INTEGER stored_level;
    bool complete;
    INTEGER level_after;  // the units digit kept after the test
  };
  const Case cases[] = {
      {{}, 0, true, 0},                             // no units: "SET"
      {{}, 11, true, 1},
      {{separator, not_marked, declared}, 0, true, 0},
      {{separator, expanded, needs}, 0, true, 0},   // the mark ends the search first
      {{separator, needs, expanded}, 0, false, 0},
      {{needs}, 1, false, 0},
      {{needs}, 10, true, 0},                       // a level stored complete stays so
  };
  int k = 0;
  for (const Case& c : cases) {
    DatabaseSpec s = small_spec();
    s.units = c.units;
    s.fill_level = c.stored_level;
    const std::string stem = build("fill" + std::to_string(++k), s);
    if (c.complete) {
      open(stem);
      EXPECT_EQ(g_gcl.w(gcl::kFillLevel), c.level_after) << k;
      close();
      continue;
    }
    const std::vector<std::string> before = file_bytes(stem);
    EXPECT_ABORT(open(stem), "TARVEX Output calculations must be completed in order");
    EXPECT_EQ(file_bytes(stem), before) << k;
  }
}

// A correlation set table stored in its short form is rewritten during the
// open; an abort after that leaves the database consistent: the new table
// lies in space the stored free-space table still lists as free, and every
// stored block is unchanged.
TEST_F(Open2, AbortAfterTheTableRewriteLeavesTheDatabaseConsistent) {
  DatabaseSpec s = small_spec();
  s.short_corr_table = true;
  s.units = {simple_unit("E-1", "COOLER", 20001, {{2, 1}})};
  s.fill_level = 0;
  const std::string stem = build("short", s);
  const std::string before = dump_database(stem);
  EXPECT_ABORT(open(stem), "TARVEX Output calculations must be completed in order");
  EXPECT_TRUE(check_database(stem).ok());
  EXPECT_EQ(dump_database(stem), before);
}

// Stored column results are expanded into the section units' records at
// open; the files stay sound and a second open finds the same.
TEST_F(Open2, StoredColumnResultsAreExpandedAtOpen) {
  DatabaseSpec s = small_spec();
  ColumnDef c;
  c.id = "T-100";
  c.nc = 3;
  c.sections = {{3, 2, 2, 1, 2, 1, true, true, 8}, {2, 1, 3, 2, 1, 2, true, true, 6}};
  s.columns = {c};
  const std::string stem = build("column", s);
  open(stem);
  INTEGER status = 0, v = 0;
  for (INTEGER section : {1, 2}) {
    UOPLOD(section, uo::kModeWhole, status);
    ASSERT_TRUE(uo_int(1, 44, v));
    EXPECT_EQ(v, column_int_value(c, 1, 44)) << section;
  }
  const std::string first = snapshot();
  close();
  EXPECT_TRUE(check_database(stem).ok());
  const std::string after = dump_database(stem);
  open(stem);
  EXPECT_EQ(snapshot(), first);
  close();
  EXPECT_EQ(dump_database(stem), after);
}

TEST_F(Open2, FillLevelKeywords) {
  struct Case {
    INTEGER level;
    const char* keyword;
    INTEGER value;
    INTEGER result;      // 123: left unchanged
    INTEGER level_after;
  };
  const Case cases[] = {
      {3, "SET", 0, 123, 13},        {13, "SETTING", 0, 123, 13},
      {kUndefInt, "SET", 0, 123, 11}, // an undefined level still becomes complete
      {10, "CHECK", 10, 0, 10},      {11, "CHECK", 10, 1, 11},
      {9, "CHECK", 10, -1, 9},       {10, "COMPLETE", 0, 1, 10},
      {9, "COMPLETE", 0, 0, 9},      {25, "COMPLETELY", 0, 1, 25},
      {10, "CHEC", 0, 99, 10},       {10, "set", 0, 99, 10},
  };
  for (const Case& c : cases) {
    g_gcl.w(gcl::kFillLevel) = c.level;
    INTEGER r = 123;
    IFILLR(c.keyword, c.value, r);
    EXPECT_EQ(r, c.result) << c.keyword << ' ' << c.level;
    EXPECT_EQ(g_gcl.w(gcl::kFillLevel), c.level_after) << c.keyword << ' ' << c.level;
  }
}

// A case the problem directory names but the case index lacks: no case is
// current, every count of the case is 0 and the close writes no case.
TEST_F(Open2, MissingCaseLeavesAnEmptyCase) {
  DatabaseSpec s = sample_gas_plant(support_stem());
  s.directory_case = "OTHER";
  const std::string stem = build("missing", s);
  const std::string before = dump_database(stem);
  open(stem);
  EXPECT_TRUE(fblank(g_t8case.case_name));
  EXPECT_EQ(ISRNOS(), 0);
  EXPECT_EQ(IUNNOU(), 0);
  EXPECT_EQ(g_cstat.w(cstat::kSolution), 0);
  EXPECT_EQ(g_co.total(), 7);
  close();
  EXPECT_TRUE(check_database(stem).ok());
  EXPECT_EQ(dump_database(stem), before);
}

// Moving from a case to a missing one saves the first and leaves nothing of
// it behind; moving back restores it with what was saved.
TEST_F(Open2, CaseSwitchToAMissingCaseAndBack) {
  const std::string stem = build("switch", sample_gas_plant(support_stem()));
  open(stem);
  g_cstat.w(cstat::kSolution) = 7;
  INTEGER status = 0;
  T8OLDC("NO SUCH CASE", 0, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(fblank(g_t8case.case_name));
  EXPECT_EQ(ISRNOS(), 0);
  EXPECT_EQ(IUNNOU(), 0);
  EXPECT_EQ(g_cstat.w(cstat::kSolution), 0);
  T8OLDC(" ", 0, status);  // blank: the base case
  EXPECT_EQ(status, 0);
  EXPECT_EQ(g_t8case.case_name.view(), "BASECASE    ");
  EXPECT_EQ(normal_streams(), 5);
  EXPECT_EQ(IUNNOU(), 6);
  EXPECT_EQ(g_cstat.w(cstat::kSolution), 7);
  close();
  EXPECT_TRUE(check_database(stem).ok());
}

// A database with no case at all opens with an empty case.
TEST_F(Open2, DatabaseWithoutACase) {
  DatabaseSpec s = small_spec();
  s.save_case = false;
  const std::string stem = build("nocase", s);
  open(stem);
  EXPECT_TRUE(fblank(g_t8case.case_name));
  EXPECT_EQ(ISRNOS(), 0);
  close();
  EXPECT_TRUE(check_database(stem).ok());
}

// A second open without a close first saves and closes the database still
// open: a change made while it was open is in its files afterwards.
TEST_F(Open2, SecondOpenClosesTheFirstDatabase) {
  const std::string a = build("first", small_spec());
  const std::string b = build("second", sample_gas_plant(support_stem()));
  open(a);
  const INTEGER out_a = g_t8units.output;
  g_cstat.w(cstat::kSolution) = 0;
  open(b);
  EXPECT_EQ(g_co.total(), 7);
  EXPECT_EQ(g_t8units.output, out_a);  // the first output file's unit was given back
  close();
  EXPECT_TRUE(check_database(a).ok());
  open(a);
  EXPECT_EQ(g_cstat.w(cstat::kSolution), 0);
  EXPECT_EQ(g_co.total(), 3);
}

}  // namespace
}  // namespace tvx::dbtest
