// The refinery property table: named rows as the reports print them, and
// the value class of every property of the class lists.
#include "petro/rpdesc.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tvx {
namespace {

struct Names {
  std::string shrt = std::string(rpd::kRows * rpd::kShortLen, '?');
  std::string lng = std::string(rpd::kRows * rpd::kLongLen, '?');
  std::string keyw = std::string(rpd::kRows * rpd::kKeyOut, '?');
  Names() { RPDESC(Txt(shrt.data(), shrt.size()), Txt(lng.data(), lng.size()), Txt(keyw.data(), keyw.size())); }
  std::string s(int k) const { return shrt.substr((k - 1) * rpd::kShortLen, rpd::kShortLen); }
  std::string l(int k) const { return lng.substr((k - 1) * rpd::kLongLen, rpd::kLongLen); }
  std::string w(int k) const { return keyw.substr((k - 1) * rpd::kKeyOut, rpd::kKeyOut); }
};

std::string pad(const std::string& t, std::size_t n) { return t + std::string(n - t.size(), ' '); }

TEST(RefineryTable, NamedRowsAsReportsPrintThem) {
  const Names n;
  struct Row {
    int k;
    const char* key;
    const char* name;
    const char* brief;
    INTEGER cls;
  };
  const Row rows[] = {
      {1, "KVIS", "KINEMATIC VISCOSITY", " K VISCOSITY", 5},
      {2, "CLOU", "CLOUD POINT", " CLOUD POINT", 4},
      {6, "CETN", "CETANE NUMBER", "   CETANE NO", 6},
      {40, "RCR", "RAM CARBON RESIDUE", " RAMSBOTTOM ", 6},
      {41, "CHRA", "CARBON-HYDROGEN WT RATIO", "    CH RATIO", 6},
      {45, "RON", "RESEARCH OCTANE NUMBER", "         RON", 6},
      {54, "JT", "JOULE THOMPSON, K/KPA", " JOULE THOMP", 6},
      {88, "NHV", "NET HEATING VALUE", "NET HEAT VAL", 7},
      {101, "SPRO", "", " SPROP VALUE", 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.k);
    EXPECT_EQ(n.w(r.k), pad(r.key, rpd::kKeyOut));
    EXPECT_EQ(n.l(r.k), pad(r.name, rpd::kLongLen));
    EXPECT_EQ(n.s(r.k), r.brief);
    EXPECT_EQ(refinery_row(r.k).value_class, r.cls);
  }
  // Every short name but the RAMSBOTTOM entry ends in a character.
  for (int k = 1; k <= rpd::kRows; ++k) {
    if (k == 40) continue;
    EXPECT_NE(n.s(k).back(), ' ') << k;
  }
  EXPECT_EQ(n.l(101), std::string(rpd::kLongLen, ' '));
}

TEST(RefineryTable, ValueClassesOfTheClassLists) {
  const std::vector<int> temps = {2, 3, 4, 38, 60, 61, 64, 67, 82, 85, 86, 87, 94, 96};
  const std::vector<int> mass = {5,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                 30, 31, 32, 39, 43, 44, 63, 75, 77, 79, 80, 81, 97, 98, 99, 100};
  const std::vector<int> trace = {26, 27, 28, 29, 33, 34, 62, 72, 78};
  std::vector<INTEGER> expect(rpd::kRows + 1, rpd::kClassOther);
  for (int k : temps) expect[k] = rpd::kClassTemp;
  for (int k : mass) expect[k] = rpd::kClassMass;
  for (int k : trace) expect[k] = rpd::kClassTrace;
  expect[1] = rpd::kClassKvis;
  expect[88] = rpd::kClassHeat;
  expect[7] = rpd::kClassSmoke;
  std::vector<INTEGER> c1(rpd::kRows), c2(rpd::kRows), c3(rpd::kRows), c4(rpd::kRows), c5(rpd::kRows);
  SIMSET(Vec<INTEGER>(c1.data(), rpd::kRows), Vec<INTEGER>(c2.data(), rpd::kRows),
         Vec<INTEGER>(c3.data(), rpd::kRows), Vec<INTEGER>(c4.data(), rpd::kRows),
         Vec<INTEGER>(c5.data(), rpd::kRows));
  for (int k = 1; k <= rpd::kRows; ++k) {
    EXPECT_EQ(c2[k - 1], expect[k]) << "property " << k;
    EXPECT_EQ(c1[k - 1], k);
  }
}

}  // namespace
}  // namespace tvx
