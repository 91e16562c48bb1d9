// Company-edition tables: the crude-assay property table (ASINIT) and its
// case-open gate, and the company default columns of the refinery property
// table against the standard ones.
#include "company/asinit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "company/edlord.hpp"
#include "company/shlset.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/cminit.hpp"
#include "dbaccess/comld.hpp"
#include "petro/rpdesc.hpp"
#include "pkgfake.hpp"

namespace tvx::pkgtest {
namespace {

constexpr SINGLE kUndefSingle = static_cast<SINGLE>(kUndefReal);

std::string text(Str s) { return std::string(s); }
std::string pad(const std::string& s) { return s + std::string(asy::kName - s.size(), ' '); }

void dirty() {
  g_assay = AssayTable{};
  g_assay.value.fill(1.0f);
  g_assay.crude.fill(2.0f);
  g_assay.blend.fill(3.0f);
  g_assay.lower.fill(4.0f);
  g_assay.text.assign("OLD ASSAY");
  for (AssayName& n : g_assay.cut) n.assign("OLD");
}

TEST(Asinit, CutsBoundsAndValues) {
  dirty();
  ASINIT();
  const AssayTable& a = g_assay;
  struct Cut {
    int k;
    const char* name;
    SINGLE lower, upper;
  };
  const Cut cuts[] = {
      {1, "H2", kUndefSingle, kUndefSingle}, {2, "C1", kUndefSingle, kUndefSingle},
      {3, "C2", -128, -85},                  {8, "NC5", 97, 120},
      {9, "120F-140F", 120, 140},            {29, "520F-540F", 520, 540},
      {30, "540F-570F", 540, 570},           {53, "1230F-1260", 1230, 1260},
      {54, "1260F-1300", 1260, 1300},        {55, "1300F-2000", 1300, 2000},
      {56, "H2O", 212, 212},
  };
  for (const Cut& c : cuts) {
    const auto i = static_cast<std::size_t>(c.k - 1);
    EXPECT_EQ(text(a.cut[i]), pad(c.name)) << c.k;
    EXPECT_EQ(a.lower[i], c.lower) << c.k;
    EXPECT_EQ(a.upper[i], c.upper) << c.k;
  }
  // Each boiling cut starts where the one before it ends.
  for (int k = 9; k <= 55; ++k)
    EXPECT_EQ(a.lower[static_cast<std::size_t>(k - 1)], a.upper[static_cast<std::size_t>(k - 2)]) << k;
  // Every value undefined, the text blank.
  for (SINGLE v : a.value) ASSERT_EQ(v, kUndefSingle);
  for (SINGLE v : a.crude) ASSERT_EQ(v, kUndefSingle);
  for (SINGLE v : a.blend) ASSERT_EQ(v, kUndefSingle);
  EXPECT_EQ(text(a.text), std::string(asy::kText, ' '));
  // Names, labels, headings (right-aligned) and units.
  EXPECT_EQ(text(a.blend_name[0]), "R.VIS@100C");
  EXPECT_EQ(text(a.blend_name[5]), pad("FLASH"));
  EXPECT_EQ(text(a.label[0]), pad("Crude SG"));
  EXPECT_EQ(text(a.label[2]), pad(" S, Wt%"));
  EXPECT_EQ(text(a.label[7]), pad("Va, ppmw"));
  EXPECT_EQ(text(a.heading[0]), "       IBP");
  EXPECT_EQ(text(a.heading[16]), "     NEUTR");
  EXPECT_EQ(text(a.heading[44]), " PLUG POIN");
  EXPECT_EQ(text(a.unit[16]), pad("mg-KOH"));
  EXPECT_EQ(text(a.unit[4]), pad(""));  // SPGR has none
  EXPECT_EQ(text(a.unit[44]), pad("F"));
}

TEST(Asinit, CaseOpenFillsItInTheBirchEditions) {
  const CoClassBlock saved = g_co;
  for (INTEGER ed : {edition::kStandard, edition::kAlder, edition::kBirch, edition::kCedar,
                     edition::kAlderBirch}) {
    CMINIT(0, 0, 0);
    RecordAll rec;
    EditionGuard guard(ed);
    dirty();
    COMLD();
    const bool filled = ed == edition::kBirch || ed == edition::kAlderBirch;
    EXPECT_EQ(text(g_assay.cut[55]), pad(filled ? "H2O" : "OLD")) << ed;
    EXPECT_EQ(g_assay.value[0], filled ? kUndefSingle : 1.0f) << ed;
  }
  g_co = saved;
  g_mob_tables = BirchTables{};
}

using Columns = std::array<std::array<INTEGER, rpd::kRows>, rpd::kColumns>;
using ColumnFn = void (*)(Vec<INTEGER>, Vec<INTEGER>, Vec<INTEGER>, Vec<INTEGER>, Vec<INTEGER>);
Columns columns(ColumnFn f) {
  Columns c{};
  f(Vec<INTEGER>(c[0].data(), rpd::kRows), Vec<INTEGER>(c[1].data(), rpd::kRows),
    Vec<INTEGER>(c[2].data(), rpd::kRows), Vec<INTEGER>(c[3].data(), rpd::kRows),
    Vec<INTEGER>(c[4].data(), rpd::kRows));
  return c;
}

TEST(CompanyColumns, ClassesDifferOnlyWhereTheCompanySaysSo) {
  const Columns std = columns(SIMSET);
  struct Company {
    const char* name;
    ColumnFn f;
    std::map<INTEGER, INTEGER> classes;  // property: class where it differs
  };
  std::map<INTEGER, INTEGER> cedar;
  for (INTEGER k = 8; k <= 23; ++k) cedar[k] = 1;
  for (INTEGER k : {79, 80, 81, 97, 98, 99, 100}) cedar[k] = 1;
  for (INTEGER k : {30, 31, 32}) cedar[k] = 3;
  for (INTEGER k : {33, 34, 40}) cedar[k] = 2;
  cedar[58] = 9;
  const Company companies[] = {
      {"Birch", MOBSET, {{30, 3}, {31, 3}, {32, 3}, {33, 2}, {34, 2}}},
      {"Cedar", SHLSET, cedar},
      {"Alder", EXXSET, {{29, 2}}},
  };
  for (const Company& c : companies) {
    const Columns col = columns(c.f);
    for (INTEGER k = 1; k <= rpd::kRows; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      const auto it = c.classes.find(k);
      const INTEGER want = it != c.classes.end() ? it->second : std[1][i];
      EXPECT_EQ(col[1][i], want) << c.name << " " << k;
      if (it != c.classes.end()) EXPECT_NE(std[1][i], want) << c.name << " " << k;
      // The temperature class is the same in every table.
      EXPECT_EQ(col[1][i] == rpd::kClassTemp, std[1][i] == rpd::kClassTemp) << c.name << " " << k;
      for (int j : {0, 2, 3}) EXPECT_EQ(col[static_cast<std::size_t>(j)][i], std[static_cast<std::size_t>(j)][i]);
    }
  }
  // Column 5: the Cedar one is the standard one; the Alder one lists IDLT
  // (89) once, ahead of PEPT (90) when that is listed.
  EXPECT_EQ(columns(SHLSET)[4], std[4]);
  const Columns alder = columns(EXXSET);
  const auto at = [&](INTEGER n) { return std::find(alder[4].begin(), alder[4].end(), n) - alder[4].begin(); };
  EXPECT_EQ(std::count(alder[4].begin(), alder[4].end(), 89), 1);
  if (std::find(std[4].begin(), std[4].end(), 90) != std[4].end()) EXPECT_LT(at(89), at(90));
}

TEST(CompanyColumns, TheEditionPicksTheTable) {
  struct Case {
    INTEGER ispcno, kspecl;
    ColumnFn f;
  };
  const Case cases[] = {
      {edition::kStandard, edition::kStandard, SIMSET}, {edition::kBirch, edition::kBirch, MOBSET},
      {edition::kCedar, edition::kCedar, SHLSET},       {edition::kAlder, edition::kAlder, EXXSET},
      {edition::kBirch, edition::kAlder, MOBSET},       {edition::kStandard, edition::kAlder, EXXSET},
  };
  for (const Case& c : cases) {
    EditionGuard guard(c.ispcno, c.kspecl);
    EXPECT_EQ(columns(rp_default_columns), columns(c.f)) << c.ispcno << " " << c.kspecl;
  }
}

}  // namespace
}  // namespace tvx::pkgtest
