// Reactor readers.
#include "dbaccess/pareac.hpp"

#include <gtest/gtest.h>

#include "uotest.hpp"

namespace tvx::uotest {
namespace {

// Streams after the two of the small database: feed and product of every
// reactor, a feed with an undefined composition entry.
constexpr INTEGER kRxFeed = 3, kProduct = 4, kUndefFeed = 5, kRxMissing = 99;
constexpr REAL kRxRate = 10.0;
// Feed 4, 6, 0 moles; product 0, 5, 5: the first component used up, the
// second partly, the third formed.
const std::vector<REAL> kFeedMoles = {4.0, 6.0, 0.0}, kProdMoles = {0.0, 5.0, 5.0};
const std::vector<REAL> kChange = {-4.0, -1.0, 5.0}, kConversion = {1.0, 1.0 / 6.0, 0.0};

UnitRecord with(const UnitParts& p, INTEGER feed = kRxFeed, INTEGER product = kProduct) {
  return unit_with_parts(unit_record({1, 0, feed, 1, 0, product}), p);
}

// Reactor: three reactions, the third with an undefined base component.
UnitRecord reactor_record(INTEGER feed = kRxFeed, std::vector<INTEGER> comps = {1, 3, kUndefInt}) {
  UnitParts p;
  tag_ints(p, 108, 9);
  p.int_at(108, 1) = static_cast<INTEGER>(comps.size());
  for (std::size_t r = 0; r < comps.size(); ++r)
    p.int_at(109, static_cast<INTEGER>(r + 1)) = comps[r];
  tag_reals(p, 120, 23);
  tag_reals(p, 121, 3);
  return with(p, feed);
}

// The conversion reactor's sector values: integer w of integer sector 1 is
// 1000 + w, real w of real sector 1 is 1 + w / 1000.
constexpr INTEGER con_int(INTEGER w) { return 1000 + w; }
constexpr REAL con_real(INTEGER w) { return 1.0 + w / 1000.0; }

// Conversion reactor: descriptors 1, 2 and 8 name elements 4, 6 and 9.
UnitRecord conversion_record() {
  UnitRecord r = unit_record({1, 0, kRxFeed, 1, 0, kProduct});
  r.ints[1].clear();
  for (INTEGER w = 1; w <= 8; ++w) r.int_word(1, w) = con_int(w);
  r.int_word(1, 1) = 2;
  r.ints[2] = {2, 1};
  for (INTEGER w = 1; w <= 20; ++w) r.real_item(1, w) = con_real(w);
  r.reals[2] = {0.5, 0.6};
  r.vat.assign(32, 0);
  r.vat[4 * 0 + 1] = 4;
  r.vat[4 * 1 + 1] = 6;
  r.vat[4 * 7 + 1] = 9;
  return r;
}

UnitRecord equilibrium_record() {
  UnitParts p;
  tag_ints(p, 115, 8);
  p.int_at(115, 1) = 2;
  p.int_at(121, 1) = 3;
  p.int_at(121, 2) = 2;
  tag_reals(p, 149, 15);
  tag_reals(p, 150, 2);
  return with(p);
}

// CSTR: volume (real 6) and flow (real 29) as given; attribute descriptor
// 11 names real sector 3 (segment 3) when `named`.
UnitRecord cstr_record(REAL volume, REAL flow, bool named) {
  UnitParts p;
  tag_ints(p, 144, 4);
  p.int_at(144, 4) = 2;
  p.int_at(145, 1) = 2;
  tag_reals(p, 201, 29);
  p.set_real_at(201, 6, volume);
  p.set_real_at(201, 29, flow);
  UnitRecord r = unit_record({1, 0, kRxFeed, 1, 0, kProduct});
  r.vat.assign(44, 0);
  if (named) r.vat[4 * 10] = 3 * 10000;
  r.reals[2] = {9.0, 9.0, 9.0};
  r.reals[3] = {0.25, 0.75};
  return unit_with_parts(r, p);
}

constexpr INTEGER kProfilePoints = 10;

UnitRecord plug_record() {
  UnitParts p;
  tag_ints(p, 140, 12);
  p.int_at(140, 4) = 2;
  p.int_at(140, 8) = 305;
  p.int_at(140, 12) = kProfilePoints;
  p.int_at(141, 1) = 1;
  p.int_at(141, 2) = 2;
  tag_reals(p, 216, 41);
  tag_reals(p, 242, 2);
  tag_reals(p, 230, 5 * kProfilePoints);
  return with(p);
}

UnitRecord gibbs_record() {
  UnitParts p;
  tag_ints(p, 113, 2);
  tag_reals(p, 149, 22);
  return with(p);
}

class Reactors : public UnitDb {
 protected:
  void SetUp() override {
    UnitDb::SetUp();
    DatabaseSpec s = small_spec();
    for (const BuildComponent& c : s.components) names.push_back(padded(c.id, 16));
    s.streams.push_back({"RF", "REACTOR FEED", 2, 1, 350.0, 3000.0, kRxRate, kUndefReal, 1.0, 0.0,
                         0.0, {0.4, 0.6, 0.0}, {0.4, 0.6, 0.0}, {}});
    s.streams.push_back({"RP", "REACTOR PRODUCT", 2, 1, 450.0, 2900.0, kRxRate, kUndefReal, 1.0,
                         0.0, 0.0, {0.0, 0.5, 0.5}, {0.0, 0.5, 0.5}, {}});
    s.streams.push_back({"RU", "UNDEFINED ENTRY", 2, 1, 350.0, 3000.0, kRxRate, kUndefReal, 1.0,
                         0.0, 0.0, {0.5, kUndefReal, 0.5}, {0.5, kUndefReal, 0.5}, {}});
    add_unit(s, "R-1", 10008, reactor_record());
    add_unit(s, "R-U", 10008, reactor_record(kUndefFeed, {7, 0}));
    add_unit(s, "R-M", 10008, reactor_record(kRxMissing));
    add_unit(s, "CR-1", 10024, conversion_record());
    add_unit(s, "ER-1", 10025, equilibrium_record());
    add_unit(s, "CS-1", 10010, cstr_record(3.0, 1.5, true));
    add_unit(s, "CS-0", 10010, cstr_record(0.0, 5.0, false));
    add_unit(s, "CS-Z", 10010, cstr_record(3.0, 0.0, true));
    add_unit(s, "PF-1", 20004, plug_record());
    add_unit(s, "G-1", 10009, gibbs_record());
    open_counted(s);
  }
  std::vector<std::string> names;
};

// ---- the shared keywords, for every reactor class ----

struct Shared {
  const char* cls;
  const char* id;
  INTEGER reactions;   // -1: the class has no reaction keywords
  INTEGER type_flag, phase;
  std::vector<int> base;  // component of each reaction's base (0: blank)
  std::vector<REAL> conversions;
  REAL duty, heat;     // internal
};

std::vector<Shared> shared_cases() {
  return {
      {"Reactor", "R-1", 3, int_tag(108, 9), int_tag(108, 4), {1, 3, 0}, real_tags(121, 3),
       real_tag(120, 23), real_tag(120, 15)},
      {"ConReactor", "CR-1", 2, con_int(8), con_int(3), {2, 1}, {0.5, 0.6}, con_real(9),
       con_real(15)},
      {"EquReactor", "ER-1", 2, int_tag(115, 8), int_tag(115, 3), {3, 2}, real_tags(150, 2),
       real_tag(149, 6), real_tag(149, 15)},
      {"Cstr", "CS-1", 2, int_tag(144, 1), int_tag(144, 2), {2, 2}, {0.25, 0.75},
       real_tag(201, 8), real_tag(201, 20)},
      {"Plug", "PF-1", 2, int_tag(140, 1), int_tag(140, 2), {1, 2}, real_tags(242, 2),
       real_tag(216, 8), real_tag(216, 39)},
      {"Gibbs", "G-1", -1, int_tag(113, 1), int_tag(113, 2), {}, {}, real_tag(149, 13),
       real_tag(149, 19)},
  };
}

TEST_F(Reactors, SharedKeywordsOfEveryReactorClass) {
  for (const Shared& c : shared_cases()) {
    SCOPED_TRACE(std::string(c.cls) + " " + c.id);
    auto one_int = [&](const char* k) {
      const Answer a = query(c.cls, k, c.id);
      EXPECT_EQ(a.ierr, 0) << k;
      EXPECT_EQ(a.itype, pa::kInteger) << k;
      EXPECT_EQ(a.nval, 1) << k;
      return a.i[0];
    };
    EXPECT_EQ(one_int("ReactorTypeFlag"), c.type_flag);
    EXPECT_EQ(one_int("ReactorPhase"), c.phase);
    std::vector<Expected> reals = {{"TotalDuty", 26, {c.duty}},
                                   {"TotalHeatOfReaction", 26, {c.heat}},
                                   {"FeedMoles", 31, kFeedMoles},
                                   {"ProdMoles", 31, kProdMoles},
                                   {"ChangeMoles", 31, kChange},
                                   {"FractionConv", 0, kConversion}};
    if (c.reactions < 0) {
      for (const char* k : {"NumberOfReactions", "BaseComponentID", "ConversionBaseComp"})
        EXPECT_EQ(query(c.cls, k, c.id).ierr, 1) << k;
      sweep(c.cls, c.id, reals);
      continue;
    }
    EXPECT_EQ(one_int("NumberOfReactions"), c.reactions);
    reals.push_back({"ConversionBaseComp", 0, c.conversions});
    sweep(c.cls, c.id, reals);
    const Answer b = query(c.cls, "BaseComponentID", c.id);
    EXPECT_EQ(b.ierr, 0);
    EXPECT_EQ(b.itype, pa::kText);
    EXPECT_EQ(b.lcval, 16);
    ASSERT_EQ(b.nval, c.reactions);
    for (std::size_t r = 0; r < c.base.size(); ++r)
      EXPECT_EQ(b.c[r], c.base[r] > 0 ? names[static_cast<std::size_t>(c.base[r] - 1)]
                                      : std::string(16, ' '))
          << r;
    EXPECT_EQ(b.c[c.base.size()], std::string(16, kGuardChar));
  }
}

// ---- each reader's own keywords ----

TEST_F(Reactors, ReactorAndItsConversionAndEquilibriumSisters) {
  struct IntCase {
    const char* cls;
    const char* id;
    const char* keyword;
    INTEGER value;
  };
  const IntCase ints[] = {
      {"Reactor", "R-1", "CalcTypeFlag", int_tag(108, 2)},
      {"Reactor", "R-1", "ReacModeFlag", int_tag(108, 6)},
      {"ConReactor", "CR-1", "CalcTypeFlag", 1},  // whatever the record holds
      {"ConReactor", "CR-1", "ReacModeFlag", con_int(5)},
      {"EquReactor", "ER-1", "CalcTypeFlag", 2},
      {"EquReactor", "ER-1", "ReacModeFlag", int_tag(115, 5)},
  };
  for (const IntCase& c : ints) {
    const Answer a = query(c.cls, c.keyword, c.id);
    EXPECT_EQ(a.itype, pa::kInteger) << c.cls << c.keyword;
    EXPECT_EQ(a.i[0], c.value) << c.cls << c.keyword;
  }
  auto r = [](INTEGER w) { return real_tag(120, w); };
  sweep("Reactor", "R-1",
        {{"InletTemperature", 1, {r(12)}},
         {"InletPressure", 4, {r(13)}},
         {"OutletTemperature", 1, {r(2)}},
         {"OutletPressure", 4, {r(4)}}});
  // The outlet conditions lie at the elements descriptors 1 and 2 name, plus one.
  sweep("ConReactor", "CR-1",
        {{"InletTemperature", 1, {con_real(12)}},
         {"InletPressure", 4, {con_real(13)}},
         {"OutletTemperature", 1, {con_real(5)}},
         {"OutletPressure", 4, {con_real(7)}}});
  auto e = [](INTEGER w) { return real_tag(149, w); };
  sweep("EquReactor", "ER-1",
        {{"InletTemperature", 1, {e(12)}},
         {"InletPressure", 4, {e(13)}},
         {"OutletTemperature", 1, {e(2)}},
         {"OutletPressure", 4, {e(4)}}});
}

TEST_F(Reactors, CstrValuesSpaceTimeAndSpaceVelocity) {
  auto c = [](INTEGER w) { return real_tag(201, w); };
  sweep("Cstr", "CS-1",
        {{"InletTemperature", 1, {c(18)}},
         {"InletPressure", 4, {c(19)}},
         {"ReactorTemperature", 1, {c(2)}},
         {"ReactorPressure", 4, {c(4)}},
         {"ReactorVolumeCalc", 16, {3.0}},
         {"ReactorSpaceTime", 8, {2.0}}});
  for (INTEGER set : kSets) {
    const Answer v = query("Cstr", "ReactorSpaceVelocity", "CS-1", set);
    EXPECT_EQ(v.ierr, 0);
    EXPECT_EQ(v.idim, -2);
    EXPECT_NEAR(v.r[0], 1.0 / converted(2.0, 8, 1, set), 1e-12);
  }
  // A volume of 0.0: both 0.0 without a flag.
  for (const char* k : {"ReactorSpaceTime", "ReactorSpaceVelocity"}) {
    const Answer a = query("Cstr", k, "CS-0", 2);
    EXPECT_EQ(a.ierr, 0) << k;
    EXPECT_EQ(a.r[0], 0.0) << k;
  }
  EXPECT_EQ(query("Cstr", "ReactorSpaceVelocity", "CS-0", 2).idim, -2);
  // A flow of 0.0 is a zero denominator: 0.0 with status 1.
  for (const char* k : {"ReactorSpaceTime", "ReactorSpaceVelocity"}) {
    const Answer a = query("Cstr", k, "CS-Z", 2);
    EXPECT_EQ(a.ierr, 1) << k;
    EXPECT_EQ(a.nval, 1) << k;
    EXPECT_EQ(a.r[0], 0.0) << k;
  }
  // Descriptor 11 naming no real sector: the conversions fail as 0.0.
  const Answer conv = query("Cstr", "ConversionBaseComp", "CS-0");
  EXPECT_EQ(conv.ierr, 1);
  ASSERT_EQ(conv.nval, 2);
  EXPECT_EQ(conv.r[0], 0.0);
  EXPECT_EQ(conv.r[1], 0.0);
}

TEST_F(Reactors, PlugFlowValuesAndProfiles) {
  auto p = [](INTEGER w) { return real_tag(216, w); };
  sweep("Plug", "PF-1",
        {{"NumberOfTubes", 0, {p(20)}},
         {"TubeDiameter", 10, {p(10)}},
         {"TubeLength", 9, {p(12)}},
         {"TotalVolume", 16, {p(37)}},
         {"HeatTransCoeff", 36, {p(14)}},
         {"ResidenceTime", 0, {p(41)}},
         {"VelocityMaximum", 9, {p(22)}},
         {"MaxVelocityDist", 9, {p(40)}},
         {"InletTemperature", 1, {p(34)}},
         {"InletPressure", 4, {p(35)}},
         {"OutletTemperature", 1, {p(6)}},
         {"OutletPressure", 4, {p(36)}},
         {"AnnulTempIn", 1, {p(24)}},
         {"AnnulPressIn", 4, {p(29)}},
         {"AnnulTempOut", 1, {p(26)}},
         {"AnnulPressOut", 4, {p(32)}}});
  // Five profiles of 10 points one after another: ReacPresProfile is reals
  // 21 to 30.
  auto profile = [](INTEGER f) {
    std::vector<REAL> v;
    for (INTEGER i = 1; i <= kProfilePoints; ++i)
      v.push_back(real_tag(230, (f - 1) * kProfilePoints + i));
    return v;
  };
  sweep("Plug", "PF-1",
        {{"ProfileDistance", 9, profile(1)},
         {"ReacTempProfile", 1, profile(2)},
         {"ReacPresProfile", 4, profile(3)},
         {"AnnulTempProfile", 1, profile(4)},
         {"AnnulPresProfile", 4, profile(5)}});
  EXPECT_EQ(query("Plug", "AnnulFluidFlag", "PF-1").i[0], 3);
  EXPECT_EQ(query("Plug", "NumberProfPoints", "PF-1").i[0], kProfilePoints);
}

TEST_F(Reactors, GibbsValues) {
  auto g = [](INTEGER w) { return real_tag(149, w); };
  sweep("Gibbs", "G-1",
        {{"InletTemperature", 1, {g(17)}},
         {"InletPressure", 4, {g(18)}},
         {"ReactorTemperature", 1, {g(2)}},
         {"ReactorPressure", 4, {g(4)}},
         {"GibbsMinFreeEnergy", 0, {g(22)}}});
}

// ---- feed and product failures ----

TEST_F(Reactors, AnUndefinedCompositionEntryGivesZeroMoles) {
  const Answer a = query("Reactor", "FeedMoles", "R-U");
  EXPECT_EQ(a.ierr, 0);
  ASSERT_EQ(a.nval, 3);
  EXPECT_DOUBLE_EQ(a.r[0], 5.0);
  EXPECT_EQ(a.r[1], 0.0);
  EXPECT_DOUBLE_EQ(a.r[2], 5.0);
  // Feed 5, 0, 5 against product 0, 5, 5.
  const Answer c = query("Reactor", "FractionConv", "R-U");
  EXPECT_DOUBLE_EQ(c.r[0], 1.0);
  EXPECT_EQ(c.r[1], 0.0);
  EXPECT_EQ(c.r[2], 0.0);
}

TEST_F(Reactors, AFeedStreamThatIsNotThereFailsOnlyThePerComponentKeywords) {
  for (const char* k : {"FeedMoles", "ProdMoles", "ChangeMoles", "FractionConv"}) {
    const Answer a = query("Reactor", k, "R-M");
    EXPECT_EQ(a.ierr, 1) << k;
    EXPECT_EQ(a.nval, 0) << k;
    EXPECT_EQ(a.r[0], kGuardReal) << k;
    EXPECT_EQ(pin_level(unit_of("R-M")), 0);
  }
  EXPECT_EQ(query("Reactor", "TotalDuty", "R-M").ierr, 0);
}

TEST_F(Reactors, BaseComponentNumbersThatNameNoComponentAreBlankWithStatusOne) {
  const Answer a = query("Reactor", "BaseComponentID", "R-U");
  EXPECT_EQ(a.ierr, 1);
  ASSERT_EQ(a.nval, 2);
  EXPECT_EQ(a.c[0], std::string(16, ' '));
  EXPECT_EQ(a.c[1], std::string(16, ' '));
}

TEST_F(Reactors, ClassWordsOfTheMessages) {
  struct Case {
    const char* cls;
    const char* other;  // a unit of another class
    const char* own;    // a unit of the class
    const char* word;
  };
  const Case cases[] = {
      {"Reactor", "G-1", "R-1", "REACTOR"},
      {"ConReactor", "R-1", "CR-1", "CONVERSION REACTOR"},
      {"EquReactor", "CR-1", "ER-1", "EQUILIBRIUM REACTOR"},
      {"Cstr", "PF-1", "CS-1", "CSTR"},
      {"Plug", "CS-1", "PF-1", "PLUG FLOW"},
      {"Gibbs", "ER-1", "G-1", "GIBBS REACTOR"},
  };
  std::vector<std::string> texts;
  std::vector<FrameError> errors;
  for (const Case& c : cases) {
    texts.push_back(std::string("UNIT ID: ") + c.other + " IS NOT OF CLASS: " + c.word);
    texts.push_back(std::string("ATTRIBUTE totalDuty NOT SUPPORTED FOR ") + c.word + " CLASS");
  }
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    errors.push_back({cases[k].cls, "TotalDuty", cases[k].other, texts[2 * k].c_str()});
    errors.push_back({cases[k].cls, "totalDuty", cases[k].own, texts[2 * k + 1].c_str()});
  }
  expect_frame_errors(errors);
}

}  // namespace
}  // namespace tvx::uotest
