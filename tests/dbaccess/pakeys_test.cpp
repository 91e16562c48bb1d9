// The keyword reference of the query classes: taken from the readers' own
// tables, so every keyword it lists is one the reader knows (no "NOT
// SUPPORTED" line for it on the sample), in the reader's order, with the
// dimension class its answers name, and every class without a reader lists
// none.
#include "dbaccess/pakeys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patest.hpp"

namespace tvx::dbtest {
namespace {

std::vector<std::string> names(const std::string& cls) {
  std::vector<std::string> n;
  for (const PaKeyDoc& k : pa_class_keywords(cls)) n.push_back(k.name);
  return n;
}

TEST(PaKeys, EveryClassWithAReaderListsItsKeywordsInTableOrder) {
  for (const PaClass& c : kPaClasses)
    EXPECT_EQ(pa_class_keywords(c.keyword).empty(), c.reader == nullptr) << c.keyword;
  EXPECT_EQ(names("Flash"), (std::vector<std::string>{"TempCalc", "PresCalc", "DutyCalc", "KValues"}));
  EXPECT_TRUE(names("flash").empty()) << "class keywords are case-sensitive";
  const std::vector<PaKeyDoc> flash = pa_class_keywords("Flash");
  EXPECT_EQ(flash[0].kind, pa::kReal);
  EXPECT_EQ(flash[0].dim, 1);
  EXPECT_EQ(flash[3].count, "one per component");
  const std::vector<PaKeyDoc> unit = pa_class_keywords("UNIT");
  ASSERT_EQ(unit.size(), 10u);
  EXPECT_EQ(unit[0].name, "IDS");
  EXPECT_EQ(unit[5].name, "NumberFeeds");
  EXPECT_EQ(unit[5].kind, pa::kInteger);
  // The heat curves: the curve table, then the point keywords of the fallback.
  const std::vector<std::string> hc = names("HCurve");
  ASSERT_FALSE(hc.empty());
  EXPECT_NE(std::find(hc.begin(), hc.end(), "Temperatures"), hc.end());
}

class PaKeysOnTheSample : public PaFiles {};

TEST_F(PaKeysOnTheSample, EveryListedKeywordIsKnownToItsReader) {
  open_and_count(build("gas", sample_gas_plant(support_stem())));
  const struct {
    const char* cls;
    const char* obj;
  } classes[] = {{"COMPS", " "}, {"STREAM", "GAS"},  {"UNIT", "V-100"},
                 {"Flash", "V-100"}, {"Hx", "E-100"}, {"TITLE", " "}};
  for (const auto& c : classes) {
    const std::vector<PaKeyDoc> keys = pa_class_keywords(c.cls);
    ASSERT_FALSE(keys.empty()) << c.cls;
    for (const PaKeyDoc& k : keys) {
      pa_lines().clear();
      // A numbered keyword is listed with "n" for its number.
      std::string name = k.name;
      if (const std::size_t n = name.find("(n)"); n != std::string::npos) name.replace(n, 3, "(1)");
      if (k.kind == pa::kText) {
        texts(c.cls, name, 20, 20, c.obj);
      } else if (k.kind == pa::kInteger) {
        ints(c.cls, name, c.obj);
      } else {
        // A real answer names the dimension class the reference lists; every
        // real stream keyword lists one.
        const RealAnswer a = real(c.cls, name, 1, c.obj);
        if (std::string(c.cls) == "STREAM") {
          EXPECT_NE(k.dim, kDimNotSaid) << name;
        }
        if (a.ierr == 0 && k.dim != kDimNotSaid) {
          EXPECT_EQ(a.idim, k.dim) << c.cls << " " << name;
        }
      }
      for (const std::string& l : pa_lines())
        EXPECT_EQ(l.find("NOT SUPPORTED"), std::string::npos) << c.cls << " " << k.name << ": " << l;
    }
  }
  pa_lines().clear();
  real("Flash", "NoSuchKeyword", 1, "V-100");
  ASSERT_EQ(pa_lines().size(), 1u);
  EXPECT_NE(pa_lines()[0].find("NOT SUPPORTED"), std::string::npos) << "the check can fail";
  ::PACLOS();
}

}  // namespace
}  // namespace tvx::dbtest
