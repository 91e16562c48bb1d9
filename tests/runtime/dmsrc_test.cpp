// Unit source file: the installed source is complete, reference codes name
// their units, factor expressions and offsets, and faults name their line.
#include "runtime/dmsrc.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "tests/runtime/dm_units.hpp"

namespace tvx {
namespace {

// A complete source: every class with one unit (code 100 + d) unless the
// caller gives class 1 itself.
std::string minimal_source(const std::string& head, const std::string& class1) {
  std::string s = head;
  for (int d = 1; d <= dmtab::kClasses; ++d) {
    s += "unit " + std::to_string(100 + d) + " \"  U" + std::to_string(d) + "\"\n";
  }
  s += class1;
  for (int d = 2; d <= dmtab::kClasses; ++d) {
    const std::string u = std::to_string(100 + d);
    s += "class " + std::to_string(d) + " Q\n  " + u + " 1\n  sets";
    for (int k = 0; k < dmtab::kSets; ++k) s += " " + u;
    s += "\n";
  }
  return s;
}

const char* kClass1 = "class 1 T\n  101 1\n  sets 101 101 101 101 101 101 101 101\n";

std::string parse_error(const std::string& text) {
  auto src = std::make_unique<DmSource>();
  std::string err;
  EXPECT_FALSE(dm_parse_source(text, *src, err)) << text.substr(0, 200);
  return err;
}

TEST(UnitSource, TheInstalledSourceIsComplete) {
  const DmSource& src = installed_units();
  const DmTables& t = src.tables;
  for (int d = 1; d <= dmtab::kClasses; ++d) {
    EXPECT_FALSE(src.titles[d - 1].empty()) << d;
    for (int s = 0; s < dmtab::kSets; ++s) {
      const int u = t.set_code(s, d);
      ASSERT_TRUE(dmtab::is_code(u)) << d << " " << s;
      EXPECT_GT(t.f(d, u), 0.0f) << d << " " << s;
      EXPECT_FALSE(fblank(fsub(t.set_name(s, d), 3, 20))) << d << " " << s;
      // The set's name is the unit's name in the class's unit-name list.
      EXPECT_EQ(t.set_name(s, d), src.name_list(d).substr(dmtab::kNameLen * (u - 10), dmtab::kNameLen));
    }
    // Set 0 is the internal set.
    EXPECT_EQ(t.set_code(0, d), t.set_code(1, d));
  }
  // Only the temperature and pressure units carry offsets.
  for (int u = dmtab::kFirstCode; u <= dmtab::kLastOffsetCode; ++u) {
    if (t.ot(u) != 0.0f) {
      EXPECT_GT(t.f(1, u), 0.0f) << u;
    }
    if (t.op(u) != 0.0f) {
      EXPECT_GT(t.f(4, u), 0.0f) << u;
    }
  }
  // The problem's own codes are empty in the support file.
  for (int u = 160; u <= 162; ++u)
    for (int d = 1; d <= dmtab::kClasses; ++d) EXPECT_EQ(t.f(d, u), 0.0f);
  EXPECT_EQ(t.c(dmtab::kCurrentSet), 1);
  EXPECT_EQ(t.dir, kUnassigned);
}

TEST(UnitSource, ReferenceCodesNameTheirUnits) {
  const DmSource& src = installed_units();
  auto unit_name = [&](int word, int d) {
    const int u = src.ref.w(word);
    return std::string(ftrim(fsub(src.name_list(d).substr(dmtab::kNameLen * (u - 10), dmtab::kNameLen), 3, 20)));
  };
  // Temperature codes 10 to 13 are fixed: the correlation forms rely on them.
  EXPECT_EQ(src.ref.w(dmref::kKelvin), 10);
  EXPECT_EQ(src.ref.w(dmref::kCelsius), 11);
  EXPECT_EQ(src.ref.w(dmref::kRankine), 12);
  EXPECT_EQ(src.ref.w(dmref::kFahrenheit), 13);
  EXPECT_EQ(unit_name(dmref::kKelvin, 1), "K");
  EXPECT_EQ(unit_name(dmref::kCelsius, 1), "C");
  EXPECT_EQ(unit_name(dmref::kRankine, 1), "R");
  EXPECT_EQ(unit_name(dmref::kFahrenheit, 1), "F");
  EXPECT_EQ(unit_name(dmref::kAtmosphere, 4), "ATM");
  EXPECT_EQ(unit_name(dmref::kPsia, 4), "PSIA");
  EXPECT_EQ(unit_name(dmref::kApiGravity, 21), "API");
  EXPECT_EQ(unit_name(dmref::kSpecGravity, 21), "SG");
  EXPECT_EQ(unit_name(dmref::kLiqVolRate, 33), "M3/HR");
  // API degrees convert through the specific gravity: both gravity classes
  // give the API unit the non-zero factor of the specific-gravity unit.
  for (int d : {19, 21}) {
    const SINGLE fa = src.tables.f(d, src.ref.w(dmref::kApiGravity));
    EXPECT_GT(fa, 0.0f);
    EXPECT_EQ(fa, src.tables.f(d, src.ref.w(dmref::kSpecGravity)));
  }
}

TEST(UnitSource, FactorExpressionsAndOffsets) {
  const std::string head =
      "define A 0.3048\n"
      "define B A^3\n"
      "define C (2*3)/(4*5)^0.5\n";
  std::string class1 =
      "class 1 T\n"
      "  101 B\n"
      "  151 C \"K X/Y\"\n"
      "  152 5/9\n"
      "  sets 101 101 151 152 101 101 101 101\n";
  std::string text = minimal_source(head + "unit 151 \"  V\" toff 1/4 poff 2.5e1\nunit 152 \"  W\"\n", class1);
  auto src = std::make_unique<DmSource>();
  std::string err;
  ASSERT_TRUE(dm_parse_source(text, *src, err)) << err;
  EXPECT_EQ(src->tables.f(1, 101), static_cast<SINGLE>(0.3048 * 0.3048 * 0.3048));
  EXPECT_EQ(src->tables.f(1, 151), static_cast<SINGLE>(6.0 / std::sqrt(20.0)));
  EXPECT_EQ(src->tables.f(1, 152), static_cast<SINGLE>(5.0 / 9.0));
  EXPECT_EQ(src->tables.ot(151), 0.25f);
  EXPECT_EQ(src->tables.op(151), 25.0f);
  // The class's own name replaces the unit's name, in the set table and the list.
  const DmTables& t = src->tables;
  EXPECT_EQ(t.set_name(2, 1), Str("K X/Y               "));
  EXPECT_EQ(src->name_list(1).substr(20 * (151 - 10), 20), Str("K X/Y               "));
  EXPECT_EQ(src->name_list(1).substr(20 * (152 - 10), 20), Str("  W                 "));
  EXPECT_TRUE(fblank(src->name_list(2).substr(20 * (151 - 10), 20)));
}

TEST(UnitSource, FaultsNameTheirLine) {
  struct Bad {
    std::string text;
    const char* error;
  } cases[] = {
      {minimal_source("define X Y*2\n", kClass1), "line 1: undefined name Y"},
      {minimal_source("define X 1+2\n", kClass1), "line 1: cannot read the expression"},
      {minimal_source("frobnicate 1\n", kClass1), "line 1: unknown statement"},
      {minimal_source("unit 9 \"  Z\"\n", kClass1), "line 1: unit code 10..162 expected"},
      {minimal_source("unit 160 \"  Z\" toff 1\n", kClass1), "line 1: the offset tables end at unit code 159"},
      {minimal_source("unit 153 \"  ABCDEFGHIJKLMNOPQRS\"\n", kClass1), "line 1: a unit name has at most 20"},
      {minimal_source("unit 153 \"  Z\n", kClass1), "line 1: unclosed quote"},
      {minimal_source("", "class 1 T\n  101 0\n"), "line 52: a factor must be positive"},
      {minimal_source("", "class 1 T\n  101 1\n  101 2\n"), "line 53: unit code 101 is given twice"},
      {minimal_source("", "class 1 T\n  153 1\n"), "line 52: unit code 153 is not declared"},
      {minimal_source("", "class 1 T\n  101 1\n  sets 101 101 102 101 101 101 101 101\n"),
       "line 53: unit code 102 of set 2 does not measure class 1"},
      {minimal_source("", "class 1 T\n  101 1\n  sets 101\n"), "line 53: sets needs the codes of sets 0..7"},
      {minimal_source("", "class 1 T\n  101 1\n"), "line 53: class 1 has no sets"},
      {minimal_source("", ""), "class 1 is missing"},
      {minimal_source("reference 41 101\n", kClass1), "line 1: reference WORD CODE expected"},
      {minimal_source("control 3 x\n", kClass1), "line 1: an integer control word expected"},
  };
  for (const auto& c : cases) {
    const std::string err = parse_error(c.text);
    EXPECT_NE(err.find(c.error), std::string::npos) << "got: " << err << "\nwanted: " << c.error;
  }
}

TEST(UnitSource, InstallingResetsTheNameListAndDirectory) {
  g_dmnames.loaded = 7;
  g_dmtab.dir = 5;
  dm_install_source(installed_units());
  EXPECT_EQ(g_dmnames.loaded, 0);
  EXPECT_EQ(g_dmtab.dir, kUnassigned);
  EXPECT_EQ(g_dmref.w(dmref::kApiGravity), installed_units().ref.w(dmref::kApiGravity));
  g_dmtab = DmTables{};
  g_dmref = DmRefBlock{};
}

TEST(UnitSource, AMissingFileIsReported) {
  auto src = std::make_unique<DmSource>();
  std::string err;
  EXPECT_FALSE(dm_read_source("/nonexistent/units.txt", *src, err));
  EXPECT_NE(err.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace tvx
