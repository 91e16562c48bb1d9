// Heat-exchanger readers: Hx, HxRig and LngHx, and the TEMA designation.
#include "dbaccess/pahx.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "uotest.hpp"

namespace tvx::uotest {
namespace {

constexpr INTEGER kHx = 20001, kHxRig = 20003, kLngHx = 20002;

// Streams after the two of the small database: hot in and out, cold in and
// out, and one that does not flow.
constexpr INTEGER kHotIn = 3, kHotOut = 4, kColdIn = 5, kColdOut = 6, kIdle = 7, kHxMissing = 99;
constexpr REAL kHotInTemp = 400.0, kHotInPres = 2000.0, kHotOutPres = 1900.0;
constexpr REAL kColdInTemp = 290.0, kColdInPres = 1500.0, kColdOutPres = 1400.0;
constexpr REAL kIdleTemp = 350.0, kIdlePres = 1000.0, kProductPres = 4900.0;
// Vapour and liquid of the products: K = 3.0, 1.0 (liquid entry 0.0), 0.125
// on the hot side and 2.0, 0.5, 1.0 on the cold side.
const std::vector<REAL> kHotY = {0.6, 0.3, 0.1}, kHotX = {0.2, 0.0, 0.8};
const std::vector<REAL> kHotK = {3.0, 1.0, 0.125};
const std::vector<REAL> kColdY = {0.5, 0.25, 0.25}, kColdX = {0.25, 0.5, 0.25};
const std::vector<REAL> kColdK = {2.0, 0.5, 1.0};

// The first unit, the target of the attachments.
constexpr INTEGER kTargetUnit = 1;

// Connection list of two sides: feed and product counts 2, 3, 4, 5 (hot
// feeds, hot products, cold feeds, cold products) and the first streams.
std::vector<INTEGER> sides(INTEGER hot_in, INTEGER hot_out, INTEGER cold_in, INTEGER cold_out) {
  return {2, 0, hot_in, 3, 0, hot_out, 4, 0, cold_in, 5, 0, cold_out};
}

// ---- Hx ----

// The integers of the part at word 96 that set the exchanger's kind.
struct HxKindWords {
  INTEGER util_side = 0;  // 17
  INTEGER util_flag = 0;  // 18
  INTEGER util_comp = 0;  // 19
  INTEGER att_side = 0;   // 23
  INTEGER att_unit = 0;   // 68
};

UnitRecord hx_record(const HxKindWords& k, const std::vector<INTEGER>& connections,
                     INTEGER side_dim = 4) {
  UnitParts p;
  tag_reals(p, 112, 46);
  tag_ints(p, 96, 68);
  p.int_at(96, 17) = k.util_side;
  p.int_at(96, 18) = k.util_flag;
  p.int_at(96, 19) = k.util_comp;
  p.int_at(96, 23) = k.att_side;
  p.int_at(96, 68) = k.att_unit;
  UnitRecord r = unit_record(connections);
  unit_set_dims(r, 23, 3, side_dim);
  return unit_with_parts(r, p);
}

const HxKindWords kUtilityWords = {2, 4, 2, 9, kTargetUnit};

// A plain exchanger whose record holds hand-chosen values where the record
// layout puts them: in the results part (located by record word 112) the
// duty at real 2, the area at real 34 and the hot-side pressure drop at real
// 44; in the data part (record word 96) the shell and tube passes at
// integers 21 and 22.
constexpr REAL kHandDuty = 1.0e6, kHandArea = 10.0, kHandHotDp = 100.0;  // kJ/h, m2, kPa
constexpr INTEGER kHandShellPasses = 2, kHandTubePasses = 4;

UnitRecord hand_record() {
  UnitParts p;
  p.set_real_at(112, 2, kHandDuty);
  p.set_real_at(112, 34, kHandArea);
  p.set_real_at(112, 44, kHandHotDp);
  p.set_real_at(112, 46, 0.0);
  p.int_at(96, 21) = kHandShellPasses;
  p.int_at(96, 22) = kHandTubePasses;
  p.int_at(96, 68) = 0;
  UnitRecord r = unit_record(sides(kHotIn, kHotOut, kColdIn, kColdOut));
  unit_set_dims(r, 23, 3, 4);
  return unit_with_parts(r, p);
}

// ---- HxRig ----

UnitRecord rig_record(INTEGER tema, INTEGER fins, INTEGER attach, INTEGER side_dim = 4) {
  UnitParts p;
  tag_ints(p, 98, 90);
  p.int_at(98, 44) = tema;
  p.int_at(98, 22) = fins;
  p.int_at(98, 82) = attach;
  p.int_at(98, 25) = kUndefInt;      // NumOfTubePasses
  p.int_at(98, 33) = kUndefInt - 5;  // TubeBWG: below the marker as well
  tag_reals(p, 124, 178);
  UnitRecord r = unit_record(sides(kHotIn, kHotOut, kColdIn, kColdOut));
  unit_set_dims(r, 23, 3, side_dim);
  return unit_with_parts(r, p);
}

// ---- LngHx ----

// An LNG exchanger: the cells of each cell group; the inlet and outlet
// stream codes, one per cell in order; the group count the record states
// (none: the number of groups given).
UnitRecord lng_record(const std::vector<INTEGER>& cells, const std::vector<INTEGER>& inlets,
                      const std::vector<INTEGER>& outlets, std::optional<INTEGER> stated = {}) {
  const INTEGER groups = static_cast<INTEGER>(cells.size());
  UnitParts p;
  tag_reals(p, 121, 5);
  tag_ints(p, 104, 10);
  p.int_at(104, 10) = stated.value_or(groups);
  const INTEGER n = std::max<INTEGER>(groups, 1);
  tag_ints(p, 105, n);
  tag_reals(p, 124, n);
  tag_reals(p, 126, n);
  std::vector<INTEGER> list;
  INTEGER first = 0;
  for (INTEGER c : cells) {
    list.insert(list.end(), {c, first, 0, 0, first, 0});
    first += c;
  }
  UnitRecord r = unit_record();
  r.sys[23] = list;
  unit_set_dims(r, 23, 6, groups);
  r.sys[11] = inlets;
  r.sys[12] = outlets;
  return unit_with_parts(r, p);
}

// Groups of one cell each, all with the same streams.
UnitRecord single_cells(INTEGER groups, INTEGER inlet, INTEGER outlet) {
  const auto n = static_cast<std::size_t>(groups);
  return lng_record(std::vector<INTEGER>(n, 1), std::vector<INTEGER>(n, inlet),
                    std::vector<INTEGER>(n, outlet));
}

// Kinds of simple exchangers and what their kind keywords answer (the
// integers with their status, the texts with theirs).
struct PahxKindCase {
  const char* id;
  HxKindWords words;
  INTEGER type;
  INTEGER side, side_err;
  INTEGER util, util_err;
  const char* comp;  // nullptr: blank with status 1
  INTEGER attach_err;
  const char* colu;
  INTEGER colu_err;
};

std::string comp_name(std::size_t i) { return small_spec().components[i].id; }

const PahxKindCase kPahxKinds[] = {
    // Utility side 2 on component 2, attached to the first unit.
    {"E-1", kUtilityWords, 1, 2, 0, 4, 0, "", 0, "T-1", 0},
    // A utility flag that names no component, and a component number
    // outside the component count.
    {"E-U3", {1, 3, 2, 0, 0}, 1, 1, 0, 3, 0, nullptr, 0, "", 0},
    {"E-U5", {1, 5, 4, 0, 0}, 1, 1, 0, 5, 0, nullptr, 0, "", 0},
    // Attached on side 1 to nothing; attached to a unit that does not exist.
    {"E-A", {0, 7, 2, 1, 0}, 2, 1, 0, 0, 1, nullptr, 0, "", 0},
    {"E-A9", {-3, 7, 2, 2, 999}, 2, 2, 0, 0, 1, nullptr, 0, "", 1},
    // Plain: the unit number is not looked at.
    {"E-P", {0, 7, 2, 0, kTargetUnit}, 0, 0, 1, 0, 1, nullptr, 1, "", 0},
    {"E-PU", {kUndefInt, 7, 2, kUndefInt, kTargetUnit}, 0, 0, 1, 0, 1, nullptr, 1, "", 0},
};

class Exchangers : public UnitDb {
 protected:
  void SetUp() override {
    UnitDb::SetUp();
    DatabaseSpec s = small_spec();
    auto stream = [&](const char* id, REAL t, REAL p, REAL rate, const std::vector<REAL>& y,
                      const std::vector<REAL>& x) {
      s.streams.push_back({id, id, 2, 1, t, p, rate, kUndefReal, 0.5, 0.5, 0.0, y, y, x});
    };
    stream("HIN", kHotInTemp, kHotInPres, 10.0, kHotY, kHotX);
    stream("HOUT", 350.0, kHotOutPres, 10.0, kHotY, kHotX);
    stream("CIN", kColdInTemp, kColdInPres, 5.0, kColdY, kColdX);
    stream("COUT", 330.0, kColdOutPres, 5.0, kColdY, kColdX);
    stream("IDLE", kIdleTemp, kIdlePres, 0.0, kHotY, kHotX);
    add_unit(s, "T-1", 10001, unit_record());
    const std::vector<INTEGER> flowing = sides(kHotIn, kHotOut, kColdIn, kColdOut);
    for (const PahxKindCase& k : kPahxKinds) add_unit(s, k.id, kHx, hx_record(k.words, flowing));
    add_unit(s, "E-IDLE", kHx, hx_record(kUtilityWords, sides(kIdle, kIdle, kColdIn, kColdOut)));
    add_unit(s, "E-MISS", kHx,
             hx_record(kUtilityWords, sides(kHxMissing, kHxMissing, kColdIn, kHxMissing), 1));
    add_unit(s, "E-HW", kHx, hand_record());
    add_unit(s, "R-1", kHxRig, rig_record(115, 2, 1));
    add_unit(s, "R-2", kHxRig, rig_record(905, 1, 0, 1));
    add_unit(s, "R-3", kHxRig, rig_record(0, 0, 500));
    add_unit(s, "N-1", kLngHx, lng_record({1, 1, 1}, {10003, 20005, kIdle}, {kHotOut, kColdOut, 10002}));
    add_unit(s, "N-55", kLngHx, single_cells(55, kHotIn, kHotOut));
    add_unit(s, "N-MULTI", kLngHx,
             lng_record({2, 1}, {kHotIn, kColdIn, kIdle}, {kHotOut, kColdOut, kHotOut}));
    add_unit(s, "N-MISS", kLngHx, lng_record({1, 1}, {kHotIn, kHxMissing}, {kHotOut, kColdOut}));
    add_unit(s, "N-SHORT", kLngHx,
             lng_record({1, 1}, {kHotIn, kColdIn}, {kHotOut, kColdOut}, 4));
    add_unit(s, "N-NONE", kLngHx, lng_record({}, {}, {}, 0));
    add_unit(s, "N-NEG", kLngHx, lng_record({1}, {kHotIn}, {kHotOut}, -3));
    open_counted(s);
    ASSERT_EQ(unit_of("T-1"), kTargetUnit);
  }
};

TEST_F(Exchangers, HxKeywordsAnswerFromTheirLocationsInEveryUnitSet) {
  auto h = [](INTEGER w) { return std::vector<REAL>{real_tag(112, w)}; };
  sweep("Hx", "E-1",
        {{"HotFeedTempCalc", 1, {kHotInTemp}},
         {"HotProdTempCalc", 1, h(14)},
         {"ColdFeedTempCalc", 1, {kColdInTemp}},
         {"ColdProdTempCalc", 1, h(16)},
         {"DutyCalc", 26, h(2)},
         {"UValueCalc", 36, h(32)},
         {"AreaCalc", 12, h(34)},
         {"UACalc", 38, h(30)},
         {"MTDCalc", 2, h(40)},
         {"LMTDFactorCalc", 0, h(38)},
         {"HotDeltaP", 5, h(44)},
         {"ColdDeltaP", 5, h(46)},
         {"HotKValues", 0, kHotK},
         {"ColdKValues", 0, kColdK}});
  sweep_ints("Hx", "E-1",
             {{"NumberShellPasses", {int_tag(96, 21)}},
              {"NumberTubePasses", {int_tag(96, 22)}},
              {"NumberHotFeeds", {2}},
              {"NumberColdFeeds", {4}},
              {"NumberHotProds", {3}},
              {"NumberColdProds", {5}},
              {"ExchTypeFlag", {1}},
              {"ExchSideFlag", {2}},
              {"ExchUtilFlag", {4}},
              {"ExchAttachFlag", {int_tag(96, 24)}},
              {"ExchAttachTray", {int_tag(96, 34)}}});
  sweep_texts("Hx", "E-1", {{"ExchUtilComp", 16, comp_name(1)}, {"ExchAttachColu", 12, "T-1"}});
}

// Values worked out by hand from the record layout and the unit factors, so
// that a wrong word or dimension class in the reader fails: in the English
// set a duty of 1.0E6 kJ/h is 1.0E9 / 1055.05585262 = 947817.1203 Btu/h, that
// is 0.9478171203 million Btu/h; 10 m2 is 10 / 0.3048^2 = 107.6391042 ft2;
// 100 kPa is 100 / 6.894757293 = 14.50377377 psi (NIST SP 811: Btu_IT
// 1055.05585262 J, foot 0.3048 m, psi 6894.757293 Pa).
TEST_F(Exchangers, HxValuesWorkedOutByHandFromTheRecordLayout) {
  struct Row {
    const char* keyword;
    REAL internal, english;
  } rows[] = {
      {"DutyCalc", kHandDuty, 0.9478171203},
      {"AreaCalc", kHandArea, 107.6391042},
      {"HotDeltaP", kHandHotDp, 14.50377377},
  };
  for (const Row& r : rows) {
    const Answer in = query("Hx", r.keyword, "E-HW", 1);
    EXPECT_EQ(in.ierr, 0) << r.keyword;
    EXPECT_EQ(in.r[0], r.internal) << r.keyword;
    const Answer en = query("Hx", r.keyword, "E-HW", 2);
    // The unit tables keep their factors as 4-byte reals: single precision.
    EXPECT_NEAR(en.r[0], r.english, 1e-7 * r.english) << r.keyword;
  }
  EXPECT_EQ(query("Hx", "NumberShellPasses", "E-HW", 1, pa::kInteger).i[0], kHandShellPasses);
  EXPECT_EQ(query("Hx", "NumberTubePasses", "E-HW", 1, pa::kInteger).i[0], kHandTubePasses);
  EXPECT_EQ(query("Hx", "ExchTypeFlag", "E-HW", 1, pa::kInteger).i[0], 0);
}

TEST_F(Exchangers, HxKindDecidesWhichFlagsAnswer) {
  for (const PahxKindCase& k : kPahxKinds) {
    SCOPED_TRACE(k.id);
    auto integer = [&](const char* attr, INTEGER value, INTEGER ierr) {
      const Answer a = query("Hx", attr, k.id, 1, pa::kInteger);
      EXPECT_EQ(a.itype, pa::kInteger) << attr;
      EXPECT_EQ(a.nval, 1) << attr;
      EXPECT_EQ(a.i[0], value) << attr;
      EXPECT_EQ(a.ierr, ierr) << attr;
    };
    integer("ExchTypeFlag", k.type, 0);
    integer("ExchSideFlag", k.side, k.side_err);
    integer("ExchUtilFlag", k.util, k.util_err);
    integer("ExchAttachFlag", k.attach_err != 0 ? 0 : int_tag(96, 24), k.attach_err);
    integer("ExchAttachTray", k.attach_err != 0 ? 0 : int_tag(96, 34), k.attach_err);
    const Answer comp = query("Hx", "ExchUtilComp", k.id, 1, pa::kText, 4, 16);
    EXPECT_EQ(comp.lcval, 16);
    EXPECT_EQ(comp.nval, 1);
    EXPECT_EQ(comp.c[0], k.comp != nullptr ? padded(comp_name(1), 16) : std::string(16, ' '));
    EXPECT_EQ(comp.ierr, k.comp != nullptr ? 0 : 1);
    const Answer colu = query("Hx", "ExchAttachColu", k.id, 1, pa::kText, 4, 16);
    EXPECT_EQ(colu.lcval, 12);
    EXPECT_EQ(colu.c[0], padded(k.colu, 16));
    EXPECT_EQ(colu.ierr, k.colu_err);
    EXPECT_EQ(pin_level(unit_of(k.id)), 0);
  }
}

TEST_F(Exchangers, HxValuesOfAStreamThatDoesNotFlowAreZero) {
  struct Row {
    const char* attr;
    std::vector<REAL> internal;
  };
  // The hot feed and product do not flow; the cold side does.
  const Row rows[] = {
      {"HotFeedTempCalc", {0.0}},
      {"HotProdTempCalc", {0.0}},
      {"MTDCalc", {0.0}},
      {"HotKValues", {0.0, 0.0, 0.0}},
      {"ColdFeedTempCalc", {kColdInTemp}},
      {"ColdProdTempCalc", {real_tag(112, 16)}},
      {"ColdKValues", kColdK},
  };
  for (INTEGER set : kSets) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.attr) + " set " + std::to_string(set));
      const Answer a = query("Hx", r.attr, "E-IDLE", set);
      EXPECT_EQ(a.ierr, 0);
      ASSERT_EQ(a.nval, static_cast<INTEGER>(r.internal.size()));
      for (std::size_t k = 0; k < r.internal.size(); ++k) {
        const REAL want = r.internal[k] == 0.0 ? 0.0 : converted(r.internal[k], a.idim, 1, set);
        EXPECT_NEAR(a.r[k], want, 1e-9 * std::max(1.0, std::abs(want)));
      }
    }
  }
}

TEST_F(Exchangers, HxStreamsThatDoNotExistAndListsWithoutSidesFail) {
  // Stream-sourced values of a stream that does not exist: status 1, no
  // values; the cold feed is there, but the MTD needs both feeds.
  for (const char* attr : {"HotFeedTempCalc", "HotProdTempCalc", "MTDCalc", "HotKValues",
                           "ColdProdTempCalc", "ColdKValues"}) {
    const Answer a = query("Hx", attr, "E-MISS", 2);
    EXPECT_EQ(a.ierr, 1) << attr;
    EXPECT_EQ(a.nval, 0) << attr;
    EXPECT_EQ(a.r[0], kGuardReal) << attr;
  }
  EXPECT_EQ(query("Hx", "ColdFeedTempCalc", "E-MISS", 1).r[0], kColdInTemp);
  // A list of one side: every side count 0 with status 1.
  for (const char* attr : {"NumberHotFeeds", "NumberColdFeeds", "NumberHotProds",
                           "NumberColdProds"}) {
    const Answer a = query("Hx", attr, "E-MISS", 1, pa::kInteger);
    EXPECT_EQ(a.ierr, 1) << attr;
    EXPECT_EQ(a.nval, 1) << attr;
    EXPECT_EQ(a.i[0], 0) << attr;
  }
  // The record's own values still answer.
  EXPECT_EQ(query("Hx", "DutyCalc", "E-MISS").ierr, 0);
  EXPECT_EQ(pin_level(unit_of("E-MISS")), 0);
}

TEST_F(Exchangers, RigorousKeywordsAnswerFromTheirLocationsInEveryUnitSet) {
  auto r = [](INTEGER w) { return std::vector<REAL>{real_tag(124, w)}; };
  sweep("HxRig", "R-1",
        {{"UValFoul", 36, r(2)},           {"UValNoFoul", 36, r(3)},
         {"FtFactor", 0, r(8)},            {"MeanTempDiff", 2, r(11)},
         {"UValCalc", 36, r(14)},          {"AreaCalc", 12, r(18)},
         {"AreaRequired", 12, r(17)},      {"UAVal", 38, r(28)},
         {"ExchHtDuty", 26, r(34)},        {"TubePitch", 10, r(36)},
         {"TubeLen", 9, r(37)},            {"TubePresDropCalc", 5, r(44)},
         {"TubeFoulFct", 37, r(46)},       {"TubeFoulLayerThck", 10, r(47)},
         {"TubeSheetThck", 10, r(48)},     {"TubeThermCond", 35, r(49)},
         {"TubeDens", 19, r(50)},          {"TubeThck", 10, r(51)},
         {"TubePipeSched", 0, r(52)},      {"TubeVel", 14, r(55)},
         {"TubePrnNum", 0, r(61)},         {"TubeReyNum", 0, r(62)},
         {"TubeFilmCoeffSclFct", 0, r(60)}, {"TubeFilmCoeff", 36, r(63)},
         {"TubeBundleDiam", 10, r(65)},    {"TubeBundleWt", 7, r(68)},
         {"TubeWallRes", 37, r(69)},       {"TubeTempIn", 1, {kColdInTemp}},
         {"TubeTempOut", 1, r(72)},        {"TubeID", 10, r(76)},
         {"TubeOD", 10, r(77)},            {"FinRootDia", 10, r(83)},
         {"FinsPerInch", 0, r(84)},        {"FinThermCond", 35, r(85)},
         {"FinHgt", 10, r(86)},            {"FinThck", 10, r(87)},
         {"FinEffcyCalc", 0, r(90)},       {"ShellTempIn", 1, {kHotInTemp}},
         {"ShellTempOut", 1, r(74)},       {"ShellID", 10, r(92)},
         {"UnitAreaPerShell", 12, r(94)},  {"ShellFoulFct", 37, r(96)},
         {"ShellFoulLayerThck", 10, r(97)}, {"ShellPresDropCalc", 5, r(101)},
         {"ShellFilmCoeffSclFct", 0, r(104)}, {"ShellFilmCoeff", 36, r(111)},
         {"ShellFoulRqrd", 37, r(106)},    {"ShellOrigFoul", 37, r(109)},
         {"ShellVel", 14, r(107)},         {"ShellMatDens", 19, r(112)},
         {"MaxAreaPerShell", 12, r(114)},  {"ShellReyNum", 0, r(110)},
         {"ShellPrnNum", 0, r(124)},       {"TubeNozzleInletID", 10, r(140)},
         {"TubeNozzleOutletID", 10, r(141)}, {"ShellNozzleInletID", 10, r(144)},
         {"ShellNozzleOutletID", 10, r(145)}, {"BaffleSpc", 10, r(148)},
         {"InletBaffleSpc", 10, r(154)},   {"OutletBaffleSpc", 10, r(155)},
         {"BaffleThck", 10, r(178)},       {"BaffleCutFrac", 0, r(149)},
         {"NumberBaffles", 0, r(151)}});
  auto i = [](INTEGER w) { return std::vector<INTEGER>{int_tag(98, w)}; };
  sweep_ints("HxRig", "R-1",
             {{"PositionFlag", i(4)},
              {"FlowTypeFlag", i(14)},
              {"TubePitchFlag", i(23)},
              {"NumOfTubes", i(24)},
              {"NumOfTubePasses", {-1}},  // undefined
              {"TubeMatCode", i(30)},
              {"TubeBWG", {-1}},  // below the undefined marker
              {"FinMatCode", i(43)},
              {"ShellMatCode", i(48)},
              {"NumOfParShells", i(51)},
              {"NumOfSerShells", i(52)},
              {"FinTubeFlag", {1}},
              {"NumberShellFeeds", {2}},
              {"NumberTubeFeeds", {4}},
              {"NumberShellProds", {3}},
              {"NumberTubeProds", {5}},
              {"AttachSideFlag", i(80)},
              {"AttachTypeFlag", i(81)},
              {"AttachTrayFlag", i(86)},
              {"NumberSealStrip", i(45)},
              {"NoTubesInWindow", i(72)},
              {"BaffleSegmentFlag", i(71)}});
  sweep_texts("HxRig", "R-1", {{"TEMAType", 3, "AEM"}, {"AttachUnit", 12, "T-1"}});
}

TEST_F(Exchangers, RigorousTemaFinsAttachmentAndSides) {
  // An invalid TEMA code is "N/A" without error; integer 22 of 1 is no fin.
  sweep_texts("HxRig", "R-2", {{"TEMAType", 3, "N/A"}});
  sweep_ints("HxRig", "R-2", {{"FinTubeFlag", {0}}});
  sweep_texts("HxRig", "R-3", {{"TEMAType", 3, "N/A"}});
  sweep_ints("HxRig", "R-3", {{"FinTubeFlag", {0}}});
  // The attached unit's position must lie within the unit count.
  for (const char* id : {"R-2", "R-3"}) {
    const Answer a = query("HxRig", "AttachUnit", id, 1, pa::kText, 4, 16);
    EXPECT_EQ(a.ierr, 1) << id;
    EXPECT_EQ(a.lcval, 12) << id;
    EXPECT_EQ(a.c[0], std::string(16, ' ')) << id;
  }
  for (const char* attr : {"NumberShellFeeds", "NumberTubeFeeds", "NumberShellProds",
                           "NumberTubeProds"}) {
    const Answer a = query("HxRig", attr, "R-2", 1, pa::kInteger);
    EXPECT_EQ(a.ierr, 1) << attr;
    EXPECT_EQ(a.i[0], 0) << attr;
  }
}

TEST(TemaDesignation, LettersOfEachPlaceAndInvalidCodes) {
  struct Row {
    INTEGER code;
    const char* text;
  };
  const Row rows[] = {
      {115, "AEM"}, {111, "AES"}, {222, "BFT"}, {333, "CGU"}, {444, "NHL"}, {556, "DJN"},
      {167, "AKP"}, {178, "AXW"}, {905, "N/A"}, {100, "N/A"}, {99, "N/A"},  {1000, "N/A"},
      {1115, "N/A"}, {615, "N/A"}, {105, "N/A"}, {180, "N/A"}, {119, "N/A"}, {110, "N/A"},
      {-115, "N/A"}, {0, "N/A"},   {kUndefInt, "N/A"}, {-1, "N/A"}};
  for (const Row& r : rows) {
    FChar<5> t("#####");
    PATEMA(t.txt(), r.code);
    EXPECT_EQ(std::string(Str(t)), padded(r.text, 5)) << r.code;
  }
  // Cut to a shorter text.
  FChar<2> two;
  PATEMA(two.txt(), 115);
  EXPECT_EQ(std::string(Str(two)), "AE");
}

TEST_F(Exchangers, LngKeywordsAnswerFromTheirLocationsInEveryUnitSet) {
  auto z = [](INTEGER w) { return std::vector<REAL>{real_tag(121, w)}; };
  auto per_group = [](INTEGER d) {
    return std::vector<REAL>{real_tag(d, 1), real_tag(d, 2), real_tag(d, 3)};
  };
  // Cells: inlets 10003 -> 3, 20005 -> 5 and the idle stream; outlets the
  // hot and cold products and 10002 -> 2.
  sweep("LngHx", "N-1",
        {{"OverallDuty", 26, z(1)},
         {"ZoneMITA", 2, z(5)},
         {"ZoneUA", 38, z(4)},
         {"ZoneLMTD", 2, z(3)},
         {"CellInletTempCalc", 1, {kHotInTemp, kColdInTemp, kIdleTemp}},
         {"CellOutletTempCalc", 1, per_group(124)},
         {"CellInletPresCalc", 4, {kHotInPres, kColdInPres, kIdlePres}},
         {"CellOutletPresCalc", 4, {kHotOutPres, kColdOutPres, kProductPres}},
         {"CellDutyCalc", 26, per_group(126)}});
  sweep_ints("LngHx", "N-1",
             {{"NumberOfCells", {3}},
              {"NumberHotFeeds", {int_tag(104, 8)}},
              {"NumberColdFeeds", {int_tag(104, 9)}},
              {"CellType", {int_tag(105, 1), int_tag(105, 2), int_tag(105, 3)}}});
}

TEST_F(Exchangers, LngCellsAreCutToTheLimitAndGapsAreZero) {
  // 55 groups of one cell: the first 50 cells, status 1.
  const Answer n = query("LngHx", "NumberOfCells", "N-55", 1, pa::kInteger);
  EXPECT_EQ(n.ierr, 1);
  EXPECT_EQ(n.i[0], kMaxLngCells);
  const Answer t = query("LngHx", "CellOutletTempCalc", "N-55", 1);
  EXPECT_EQ(t.ierr, 1);
  ASSERT_EQ(t.nval, kMaxLngCells);
  EXPECT_DOUBLE_EQ(t.r[0], real_tag(124, 1));
  EXPECT_DOUBLE_EQ(t.r[49], real_tag(124, 50));
  EXPECT_EQ(t.r[50], kGuardReal);
  const Answer c = query("LngHx", "CellType", "N-55", 1, pa::kInteger);
  EXPECT_EQ(c.ierr, 1);
  ASSERT_EQ(c.nval, kMaxLngCells);
  EXPECT_EQ(c.i[49], int_tag(105, 50));
  EXPECT_EQ(c.i[50], kGuardInt);
  EXPECT_EQ(query("LngHx", "CellInletTempCalc", "N-55", 1).r[49], kHotInTemp);

  // A list that holds two of the four groups stated: the cells it holds,
  // then 0.0, status 1.
  const Answer s = query("LngHx", "CellInletTempCalc", "N-SHORT", 1);
  EXPECT_EQ(s.ierr, 1);
  ASSERT_EQ(s.nval, 4);
  EXPECT_EQ(s.r[0], kHotInTemp);
  EXPECT_EQ(s.r[1], kColdInTemp);
  EXPECT_EQ(s.r[2], 0.0);
  EXPECT_EQ(s.r[3], 0.0);

  // No groups, or a negative count: no cells, no error.
  for (const char* id : {"N-NONE", "N-NEG"}) {
    for (const char* attr : {"CellDutyCalc", "CellInletTempCalc"}) {
      const Answer a = query("LngHx", attr, id, 2);
      EXPECT_EQ(a.ierr, 0) << id << attr;
      EXPECT_EQ(a.nval, 0) << id << attr;
      EXPECT_EQ(a.r[0], kGuardReal) << id << attr;
    }
    const Answer k = query("LngHx", "NumberOfCells", id, 1, pa::kInteger);
    EXPECT_EQ(k.ierr, 0) << id;
    EXPECT_EQ(k.i[0], 0) << id;
  }
}

TEST_F(Exchangers, LngCellsFillAcrossGroupsOfSeveralCells) {
  // Two groups, the first of two cells: the group count, 2, answers for the
  // two cells of the first group; both carry that group's record values.
  const Answer in = query("LngHx", "CellInletTempCalc", "N-MULTI", 1);
  ASSERT_EQ(in.nval, 2);
  EXPECT_EQ(in.r[0], kHotInTemp);
  EXPECT_EQ(in.r[1], kColdInTemp);
  const Answer out = query("LngHx", "CellOutletPresCalc", "N-MULTI", 1);
  EXPECT_EQ(out.r[0], kHotOutPres);
  EXPECT_EQ(out.r[1], kColdOutPres);
  const Answer duty = query("LngHx", "CellDutyCalc", "N-MULTI", 1);
  EXPECT_EQ(duty.r[0], real_tag(126, 1));
  EXPECT_EQ(duty.r[1], real_tag(126, 1));
}

TEST_F(Exchangers, LngCellStreamThatDoesNotExistFailsOnlyItsValues) {
  const Answer a = query("LngHx", "CellInletTempCalc", "N-MISS", 2);
  EXPECT_EQ(a.ierr, 1);
  ASSERT_EQ(a.nval, 2);
  EXPECT_NEAR(a.r[0], converted(kHotInTemp, 1, 1, 2), 1e-9 * kHotInTemp);
  EXPECT_EQ(a.r[1], 0.0);  // not a converted undefined value
  for (const char* attr : {"CellDutyCalc", "CellOutletPresCalc"})
    EXPECT_EQ(query("LngHx", attr, "N-MISS", 1).ierr, 0) << attr;
  EXPECT_EQ(pin_level(unit_of("N-MISS")), 0);
}

TEST_F(Exchangers, EachReaderTakesOnlyItsOwnTypeAndKeywords) {
  expect_frame_errors({
      {"Hx", "DutyCalc", "R-1", "UNIT ID: R-1 IS NOT OF CLASS: HX"},
      {"HxRig", "AreaCalc", "E-1", "UNIT ID: E-1 IS NOT OF CLASS: HXRIG"},
      {"LngHx", "OverallDuty", "E-1", "UNIT ID: E-1 IS NOT OF CLASS: LNGHX"},
      {"Hx", "DutyCalc", "NOPE", "INVALID UNIT ID: NOPE"},
      {"Hx", "dutycalc", "E-1", "ATTRIBUTE dutycalc NOT SUPPORTED FOR HX CLASS"},
      {"HxRig", "DutyCalc", "R-1", "ATTRIBUTE DutyCalc NOT SUPPORTED FOR HXRIG CLASS"},
      {"LngHx", "NumberOfCell", "N-1", "ATTRIBUTE NumberOfCell NOT SUPPORTED FOR LNGHX CLASS"},
  });
  // Trailing blanks match.
  EXPECT_EQ(query("LngHx", "NumberOfCells  ", "N-1", 1, pa::kInteger).i[0], 3);
}

}  // namespace
}  // namespace tvx::uotest
