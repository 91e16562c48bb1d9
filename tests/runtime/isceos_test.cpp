// Method classes: the table of method codes by class and the edition identity.
#include "runtime/isceos.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tvx {
namespace {

// Classes of a method code as letters: C cubic, A activity, P polymer,
// E electrolyte, S sour-water/amine, H 711-719, D 721-759, M 731-745, B 760-765.
std::string classes(INTEGER m) {
  std::string s;
  if (ISCEOS(m)) s += 'C';
  if (ISLACT(m)) s += 'A';
  if (ISPOLY(m)) s += 'P';
  if (ISELEC(m)) s += 'E';
  if (ISSEC(m)) s += 'S';
  if (ISSHEL(m)) s += 'H';
  if (ISEDL(m)) s += 'D';
  if (ISMOBL(m)) s += 'M';
  if (ISBROT(m)) s += 'B';
  return s;
}

TEST(MethodClass, Table) {
  struct Case { INTEGER m; const char* cls; INTEGER spec; };
  const Case cases[] = {
      {-101, "", 0}, {0, "", 0}, {1, "A", 0}, {2, "", 0},
      {100, "", 0}, {101, "C", 0}, {102, "C", 0}, {103, "", 0}, {107, "", 0},
      {108, "C", 0}, {109, "C", 0}, {110, "", 0}, {111, "C", 0}, {112, "C", 0},
      {113, "", 0}, {114, "C", 0}, {115, "", 0}, {116, "C", 0}, {117, "C", 0},
      {118, "", 0}, {120, "", 0}, {121, "C", 0}, {122, "C", 0}, {123, "", 0},
      {124, "C", 0}, {125, "P", 0}, {126, "P", 0}, {127, "P", 0}, {128, "P", 0},
      {129, "", 0},
      {400, "", 0}, {401, "A", 0}, {406, "A", 0}, {407, "AP", 0}, {408, "A", 0},
      {409, "AP", 0}, {410, "A", 0}, {415, "AP", 0}, {416, "", 0},
      {500, "", 0}, {501, "A", 0}, {502, "C", 0}, {503, "S", 0}, {504, "", 0},
      {509, "", 0}, {510, "S", 0}, {511, "S", 0}, {512, "S", 0}, {513, "AP", 0},
      {514, "AP", 0}, {515, "", 0}, {516, "AP", 0}, {517, "", 0},
      {600, "", 0}, {601, "E", 1}, {630, "E", 1}, {660, "E", 1}, {661, "", 0},
      {704, "", 0}, {705, "E", 1}, {706, "E", 1}, {707, "", 0},
      {710, "", 0}, {711, "H", 0}, {712, "CH", 0}, {713, "AH", 0}, {714, "H", 0},
      {715, "AH", 0}, {716, "", 0}, {718, "", 0}, {719, "H", 0}, {720, "", 0},
      {721, "CD", 4}, {722, "D", 4}, {723, "AD", 4}, {726, "AD", 4}, {727, "CD", 4},
      {728, "D", 4}, {729, "D", 4}, {730, "", 0}, {731, "M", 3}, {732, "CM", 3},
      {733, "CM", 3}, {745, "M", 3}, {746, "", 0}, {750, "", 0}, {751, "D", 4},
      {752, "CD", 4}, {754, "AD", 4}, {755, "D", 4}, {759, "D", 4}, {760, "B", 0},
      {765, "B", 0}, {766, "", 0}, {901, "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classes(c.m), c.cls) << "code " << c.m;
    EXPECT_EQ(ISSPEC(c.m), c.spec) << "code " << c.m;
  }
}

TEST(MethodClass, EditionIdentity) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ISPCNO(), 0);
    EXPECT_EQ(ISPGET(), 0);
    EXPECT_EQ(KSPECL(), 0);
    EXPECT_FALSE(EXXMOB());
  }
}

}  // namespace
}  // namespace tvx
