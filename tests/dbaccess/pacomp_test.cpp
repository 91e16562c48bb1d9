// The component and title readers through the exported query functions, on
// the sample database: every keyword against the values the builder stored,
// in two unit sets, converted here by hand; the unit labels of the classes
// the component reader returns.
#include <gmock/gmock.h>

#include <functional>

#include "patest.hpp"

namespace tvx::dbtest {
namespace {

using ::testing::ElementsAre;

// Exact unit definitions (NIST SP 811): the English units of the sample's
// unit set 2 in the internal units.
constexpr double kPsi = 0.45359237 * 9.80665 / (0.0254 * 0.0254) / 1000.0;  // kPa
constexpr double kLbPerFt3 = 0.45359237 / (0.3048 * 0.3048 * 0.3048);      // kg/m3
constexpr double kBtuPerLb = 1.05505585262 / 0.45359237;                   // kJ/kg
constexpr double kWaterAt60F = 999.016;  // kg/m3, the reference of specific gravity 60/60 F

double fahrenheit(double k) { return k * 9.0 / 5.0 - 459.67; }

class PaComps : public PaFiles {
 protected:
  void SetUp() override {
    PaFiles::SetUp();
    spec_ = sample_gas_plant(support_stem());
    spec_.components[4].vc = kUndefReal;        // nitrogen without a critical volume
    spec_.components[4].library = kUndefInt;  // and without a library number
    const Counts c = open_and_count(build("gas", spec_));
    ASSERT_EQ(c.ierr, 0);
    ASSERT_EQ(c.nc, 7);
  }
  void TearDown() override {
    ::PACLOS();
    PaFiles::TearDown();
  }
  DatabaseSpec spec_;
};

// Value of a component in unit set 1 and in unit set 2.
using Value = std::function<double(const BuildComponent&, int set)>;

Value same(REAL BuildComponent::*m) {
  return [m](const BuildComponent& c, int) { return c.*m; };
}

TEST_F(PaComps, EveryRealKeywordInTwoUnitSets) {
  struct Case {
    const char* keyword;
    int idim;
    Value value;
  } cases[] = {
      {"MolWeight", 0, same(&BuildComponent::mw)},
      {"NormBoilPt", 1, [](const BuildComponent& c, int s) { return s == 1 ? c.tb : fahrenheit(c.tb); }},
      {"StdLiqDens", 19,
       [](const BuildComponent& c, int s) { return c.sg * kWaterAt60F / (s == 1 ? 1.0 : kLbPerFt3); }},
      {"SpecGravity", 21, same(&BuildComponent::sg)},
      {"ApiGravity", 21, [](const BuildComponent& c, int) { return 141.5 / c.sg - 131.5; }},
      {"CritTemp", 1, [](const BuildComponent& c, int s) { return s == 1 ? c.tc : fahrenheit(c.tc); }},
      {"CritPres", 4, [](const BuildComponent& c, int s) { return s == 1 ? c.pc : c.pc / kPsi; }},
      {"CritVol", 100022,
       [](const BuildComponent& c, int s) {
         return is_undef(c.vc) ? 0.0 : s == 1 ? c.vc : c.vc * kLbPerFt3;  // m3/kg -> ft3/lb
       }},
      {"CritCompress", 0, same(&BuildComponent::zc)},
      {"AcenFactor", 0, same(&BuildComponent::omega)},
      {"StdHeatForm", 100028, [](const BuildComponent& c, int s) { return s == 1 ? c.hf : c.hf / kBtuPerLb; }},
      {"StdFreEnForm", 100028, [](const BuildComponent& c, int s) { return s == 1 ? c.gf : c.gf / kBtuPerLb; }},
  };
  for (const Case& k : cases) {
    for (int set : {1, 2}) {
      SCOPED_TRACE(std::string(k.keyword) + " in set " + std::to_string(set));
      const RealAnswer a = real("COMPS", k.keyword, set, "ANYTHING");
      ASSERT_EQ(a.ierr, 0);
      EXPECT_EQ(a.n, 7);
      EXPECT_EQ(a.idim, k.idim);
      EXPECT_EQ(a.iuom, set);
      // The stored unit tables hold 4-byte factors and offsets: a Fahrenheit
      // value carries the rounding of its 459.67 offset.
      const double offset = set == 2 && k.idim == 1 ? 459.67 : 0.0;
      for (int i = 0; i < 7; ++i) {
        const double want = k.value(spec_.components[i], set);
        EXPECT_NEAR(a.v[i], want, 2e-7 * (std::abs(want) + offset) + 1e-30) << spec_.components[i].id;
      }
      EXPECT_EQ(a.v[7], -7.0f) << "nothing past the components";
    }
  }
  EXPECT_TRUE(pa_lines().empty());
}

TEST_F(PaComps, IdentifiersAndLibraryNumbers) {
  const IntAnswer lib = ints("COMPS", "LibraryNumber");
  EXPECT_EQ(lib.ierr, 0);
  EXPECT_EQ(lib.n, 7);
  EXPECT_THAT(std::vector<int>(lib.v.begin(), lib.v.begin() + 8), ElementsAre(1, 2, 3, 4, 0, 49, 62, -7));

  // The names are cut or padded to the caller's element length; the item
  // length says 16 either way.
  const TextAnswer shrt = texts("COMPS", "IDS", 10);
  EXPECT_EQ(shrt.ierr, 0);
  EXPECT_EQ(shrt.n, 7);
  EXPECT_EQ(shrt.lc, 16);
  EXPECT_EQ(shrt.v[5], "CARBON DIO");
  EXPECT_EQ(shrt.v[7], std::string(10, '#'));
  const TextAnswer lng = texts("COMPS", "IDS", 20, 8, " ");
  EXPECT_EQ(lng.lc, 16);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(lng.v[i], padded(spec_.components[i].id, 20));
  EXPECT_EQ(lng.v[7], std::string(20, '#'));
}

TEST_F(PaComps, AnUnknownKeywordIsNotSupported) {
  for (const char* kw : {"molweight", "MolWeight2", "", " MolWeight"}) {
    pa_lines().clear();
    const RealAnswer a = real("COMPS", kw, 1);
    EXPECT_EQ(a.ierr, 1) << kw;
    EXPECT_EQ(a.n, -9) << kw;  // only the status is written
    EXPECT_THAT(pa_lines(), ElementsAre(::testing::StartsWith("ATTRIBUTE"))) << kw;
  }
  pa_lines().clear();
  real("COMPS", "molweight", 1);
  EXPECT_THAT(pa_lines(), ElementsAre("ATTRIBUTE molweight NOT SUPPORTED FOR COMPS CLASS"));
  // Trailing blanks match.
  EXPECT_EQ(real("COMPS", "MolWeight      ", 1).ierr, 0);
}

// The labels of the classes the component reader returns, in the internal
// and the English set.
TEST_F(PaComps, UnitLabelsOfTheReturnedClasses) {
  struct Case {
    const char* keyword;
    const char* set1;
    const char* set2;
  } cases[] = {
      {"NormBoilPt", "K", "F"},
      {"CritPres", "KPA", "PSIA"},
      {"StdLiqDens", "KG/M3", "LB/FT3"},
      {"CritVol", "M3/KG-MOL", "FT3/LB-MOL"},
      {"StdHeatForm", "KJ/KG-MOL", "BTU/LB-MOL"},
  };
  for (const Case& k : cases) {
    const int idim = real("COMPS", k.keyword, 1).idim;
    for (int set : {1, 2}) {
      char label[30];
      int ierr = -1;
      ::PAUOM1(&idim, &set, &ierr, label, 30);
      EXPECT_EQ(std::string(label, 30), padded(set == 1 ? k.set1 : k.set2, 30)) << k.keyword;
      EXPECT_EQ(ierr, 0);
    }
  }
  // The gravities are class 21; a dimensionless value has no label.
  EXPECT_EQ(real("COMPS", "ApiGravity", 1).idim, 21);
  const int none = real("COMPS", "MolWeight", 1).idim;
  const int set = 1;
  char label[30];
  int ierr = -1;
  ::PAUOM1(&none, &set, &ierr, label, 30);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(std::string(label, 30), std::string(30, ' '));
}

// ---------------------------------------------------------------------------

TEST_F(PaComps, EveryTitleKeyword) {
  struct Case {
    const char* keyword;
    int lc;
    std::vector<std::string> items;
  } cases[] = {
      {"PROJECT", 12, {spec_.project}},
      {"PROBLEM", 12, {spec_.problem}},
      {"USER", 12, {spec_.user}},
      {"DATE", 12, {spec_.date}},
      {"SITE", 4, {spec_.site}},
      {"DESCRIP", 68, {}},
      {"VERSION", 12, {"5.5"}},
      {"SPECIAL", 12, {""}},
  };
  cases[5].items = spec_.description;
  cases[5].items.resize(10);
  // Element lengths shorter and longer than the fields.
  for (const Case& k : cases) {
    for (int len : {3, 80}) {
      SCOPED_TRACE(std::string(k.keyword) + " into " + std::to_string(len));
      const TextAnswer a = texts("TITLE", k.keyword, len, 12, "IGNORED");
      EXPECT_EQ(a.ierr, 0);
      EXPECT_EQ(a.lc, k.lc);
      ASSERT_EQ(a.n, static_cast<int>(k.items.size()));
      for (int i = 0; i < a.n; ++i)
        EXPECT_EQ(a.v[i], padded(padded(k.items[i], k.lc), len)) << i;
      EXPECT_EQ(a.v[a.n], std::string(len, '#'));
    }
  }
  EXPECT_TRUE(pa_lines().empty());
}

TEST_F(PaComps, TitleKeywordsAreUpperCase) {
  const TextAnswer a = texts("TITLE", "Project", 12);
  EXPECT_EQ(a.ierr, 1);
  EXPECT_EQ(a.n, -9);  // only the status is written
  EXPECT_EQ(a.lc, -9);
  EXPECT_EQ(a.v[0], std::string(12, '#'));
  EXPECT_THAT(pa_lines(), ElementsAre("ATTRIBUTE Project NOT SUPPORTED FOR TITLE CLASS"));
}

}  // namespace
}  // namespace tvx::dbtest
