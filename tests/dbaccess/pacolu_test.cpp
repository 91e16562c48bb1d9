// Rigorous column reader: configuration, duties, heat losses and tray
// profiles of columns, side strippers and extractors.
#include "dbaccess/pacolu.hpp"

#include <gtest/gtest.h>

#include <map>

#include "thermo/copnum.hpp"
#include "uotest.hpp"

namespace tvx::uotest {
namespace {

using namespace col8;

// A column's stored configuration, written into its record by column_rec.
struct ColumnConfig {
  INTEGER trays = 10;
  std::map<INTEGER, INTEGER> section;   // column section entries
  std::vector<INTEGER> feed_codes;      // word 368 and system sector 11's count
  std::vector<INTEGER> product_codes;   // system sector 12
  std::vector<INTEGER> decant_trays;    // word 495
  std::vector<REAL> decant_rates;       // word 856, three reals per decanter
  std::vector<INTEGER> heater_codes;    // word 497
  std::vector<REAL> heater_duties;      // word 858
  std::vector<INTEGER> pa_from, pa_to;  // words 539, 540
  std::vector<REAL> pa_rates;           // word 961
  bool heat_loss = true;                // entry 231
  INTEGER algorithm = 3;                // entry 41
};

// Tray profile tags: real t of the array at word d.
REAL tray_tag(INTEGER d, INTEGER t) { return 100.0 + real_tag(d, t); }
REAL heat_loss_of(INTEGER t) { return 10.0 * t; }

UnitRecord column_rec(const ColumnConfig& c) {
  ColumnData d;
  for (INTEGER e = 1; e <= kReboiler2; ++e) d.section[e] = 0;
  d.section[kTrays] = c.trays;
  d.section[kFeeds] = static_cast<INTEGER>(c.feed_codes.size());
  d.section[kDraws] = static_cast<INTEGER>(c.product_codes.size());
  d.section[kDecants] = static_cast<INTEGER>(c.decant_trays.size());
  d.section[kHeaters] = static_cast<INTEGER>(c.heater_codes.size());
  d.section[kPumpArounds] = static_cast<INTEGER>(c.pa_from.size());
  d.section[kAlgorithm] = c.algorithm;
  d.section[kHeatLossFlag] = c.heat_loss ? 1 : 0;
  for (const auto& [e, v] : c.section) d.section[e] = v;
  // Every array has at least one entry: an undefined one when empty.
  auto ints = [&](INTEGER w, const std::vector<INTEGER>& v) {
    d.ints[w] = v.empty() ? std::vector<INTEGER>{0} : v;
  };
  auto reals = [&](INTEGER w, const std::vector<REAL>& v) {
    d.reals[w] = v.empty() ? std::vector<REAL>{kUndefReal} : v;
  };
  ints(kFeedCodes, c.feed_codes);
  ints(kDecantTrays, c.decant_trays);
  ints(kHeaterCodes, c.heater_codes);
  ints(kPaFrom, c.pa_from);
  ints(kPaTo, c.pa_to);
  reals(kDecantRates, c.decant_rates);
  reals(kHeaterDuties, c.heater_duties);
  reals(kPaRates, c.pa_rates);
  const INTEGER n = std::max<INTEGER>(c.trays, 1);
  for (INTEGER w : {kTrayTemp, kTrayPres, kNetVap, kNetLiq, kTotVap, kTotLiq, kNetLiq1, kNetLiq2})
    for (INTEGER t = 1; t <= n; ++t) d.reals[w].push_back(tray_tag(w, t));
  for (INTEGER t = 1; t <= n; ++t) d.reals[kHeatLoss].push_back(heat_loss_of(t));
  d.feeds = static_cast<INTEGER>(c.feed_codes.size());
  d.product_codes = c.product_codes;
  return column_data_record(d);
}

// A condensate stabiliser of 10 trays: feed on tray 3; overhead liquid from
// tray 1 (phase digit 2: liquid) and bottoms from tray 10 (digit 8: liquid),
// a vapour side draw from tray 5 (digit 1); two heaters on tray 1 (the last
// is the condenser) and a reboiler on tray 10; a decanter on tray 1; two
// pump-arounds, a liquid one 4 -> 2 and a vapour one 8 -> 6.
ColumnConfig stabiliser() {
  ColumnConfig c;
  c.feed_codes = {30007};
  c.product_codes = {200010003, 800100004, 100050005};
  c.decant_trays = {1};
  c.decant_rates = {2.5, 99.0, 98.0};
  c.heater_codes = {10001, 10002, 100003};
  c.heater_duties = {-1.0e6, -2.0e6, 3.0e6};
  c.pa_from = {4, 10008};
  c.pa_to = {2, 6};
  c.pa_rates = {40.0, 15.0};
  c.section = {{kCondenser, 1}, {kReboiler, 1}, {kFeedSeparate, 1},
               {kLightKeys, 2 * kKeyPack + 3}, {kHeavyKeys, 5 * kKeyPack + 1}};
  return c;
}

class Columns : public UnitDb {
 protected:
  void SetUp() override {
    UnitDb::SetUp();
    DatabaseSpec s = small_spec();
    add_unit(s, "F-1", 10001, unit_record());
    add_unit(s, "C-1", kUnitColumn, column_rec(stabiliser()));
    add_unit(s, "S-1", kUnitSide, column_rec(stabiliser()));
    ColumnConfig bare;  // no heaters, no condenser, no heat losses, keys undefined
    bare.heat_loss = false;
    bare.trays = 4;
    add_unit(s, "C-BARE", kUnitColumn, column_rec(bare));
    ColumnConfig x = bare;  // an extractor
    x.algorithm = 6;
    add_unit(s, "X-1", kUnitColumn, column_rec(x));
    ColumnConfig neg = bare;  // stored counts beyond the limits or negative
    neg.section = {{kHeaters, -2}, {kPumpArounds, kMaxPumpArounds + 1}, {kTrays, kMaxTrays + 5},
                   {kDecants, kMaxDecants + 1}};
    add_unit(s, "C-BIG", kUnitColumn, column_rec(neg));
    // Reboiler and algorithm maps.
    const INTEGER reb[][2] = {{0, 2}, {0, 1}, {2, 0}, {1, 0}, {0, 0}, {2, 1}};
    for (int k = 0; k < 6; ++k) {
      ColumnConfig m = bare;
      m.section = {{kReboiler, reb[k][0]}, {kReboiler2, reb[k][1]}};
      add_unit(s, "R-" + std::to_string(k), kUnitColumn, column_rec(m));
    }
    for (INTEGER code : {3, 1, 4, 7, 8, 0, 99}) {
      ColumnConfig m = bare;
      m.algorithm = code;
      add_unit(s, "A-" + std::to_string(code), kUnitColumn, column_rec(m));
    }
    open_counted(s);
  }
};

INTEGER internal(INTEGER position) {
  INTEGER code = 0;
  COPNUM(position, 1, code);
  return code;
}

TEST_F(Columns, ConfigurationKeywordsOfColumnsAndSideStrippers) {
  for (const char* cls : {"Colu", "Side", "Llex"}) {
    for (const char* id : {"C-1", "S-1"}) {
      SCOPED_TRACE(std::string(cls) + " " + id);
      sweep_ints(cls, id,
                 {{"NumberOfTrays", {10}},
                  {"AlgorithmType", {1}},
                  {"FeedSeparateFlag", {1}},
                  {"NumberFeedTrays", {1}},
                  {"NumberDrawTrays", {3}},
                  {"NumberDecantTrays", {1}},
                  {"NumberOfPumpArounds", {2}},
                  {"NumberOfHeaters", {3}},
                  {"CondenserType", {1}},
                  {"ReboilerType", {1}},
                  {"LtKeyComponents", {internal(2), internal(3)}},
                  // Position 5 lies beyond the three components.
                  {"HvyKeyComponents", {0, internal(1)}},
                  {"FeedTrays", {3}},
                  {"DrawTrays", {1, 10, 5}},
                  {"DrawPhase", {1, 1, 2}},
                  {"DecantTrays", {1}},
                  {"HeaterTrays", {1, 1, 10}},
                  {"PumpAroundTrayFrom", {4, 8}},
                  {"PumpAroundTrayTo", {2, 6}},
                  {"PumpAroundPhase", {1, 2}}});
    }
  }
}

TEST_F(Columns, RealKeywordsConvertInEveryUnitSet) {
  std::vector<REAL> losses, temps, pres;
  REAL total = 0.0;
  for (INTEGER t = 1; t <= 10; ++t) {
    losses.push_back(heat_loss_of(t));
    total += heat_loss_of(t);
  }
  auto profile = [](INTEGER d) {
    std::vector<REAL> v;
    for (INTEGER t = 1; t <= 10; ++t) v.push_back(tray_tag(d, t));
    return v;
  };
  sweep("Colu", "C-1",
        {{"PumpAroundRate", 31, {40.0, 15.0}},
         {"DecantDrawRate", 31, {2.5}},
         {"HeaterDuties", 26, {-1.0e6, -2.0e6, 3.0e6}},
         // The last of the two heaters on tray 1.
         {"CondenserDuty", 26, {-2.0e6}},
         {"ReboilerDuty", 26, {3.0e6}},
         {"QLossData", 26, losses},
         {"QLossTotal", 26, {total}},
         {"TrayPressures", 4, profile(kTrayPres)},
         {"TrayTemperatures", 1, profile(kTrayTemp)},
         {"TrayNetVapRates", 31, profile(kNetVap)},
         {"TrayNetLiqRates", 31, profile(kNetLiq)},
         {"TrayTotalVapRates", 31, profile(kTotVap)},
         {"TrayTotalLiqRates", 31, profile(kTotLiq)}});
}

TEST_F(Columns, ExtractorAnswersItsOwnTrayKeywords) {
  auto profile = [](INTEGER d) {
    std::vector<REAL> v;
    for (INTEGER t = 1; t <= 4; ++t) v.push_back(tray_tag(d, t));
    return v;
  };
  sweep("Colu", "X-1",
        {{"TrayPressures", 4, profile(kTrayPres)},
         {"TrayTemperatures", 1, profile(kTrayTemp)},
         {"TrayNetLiq1Rates", 31, profile(kNetLiq1)},
         {"TrayNetLiq2Rates", 31, profile(kNetLiq2)}});
  sweep_ints("Llex", "X-1", {{"AlgorithmType", {4}}, {"NumberOfTrays", {4}}});
  // The unit class names an extractor "Llex", any other column "Colu".
  sweep_texts("UNIT", "X-1", {{"CLASS", 16, "Llex"}});
  sweep_texts("UNIT", "C-1", {{"CLASS", 16, "Colu"}});
}

TEST_F(Columns, WithoutHeatersOrHeatLossesDutiesAreZero) {
  sweep("Colu", "C-BARE",
        {{"CondenserDuty", 26, {0.0}},
         {"ReboilerDuty", 26, {0.0}},
         {"HeaterDuties", 26, {}},
         {"QLossData", 26, {0.0, 0.0, 0.0, 0.0}},
         {"QLossTotal", 26, {0.0}},
         {"DecantDrawRate", 31, {}}});
  sweep_ints("Colu", "C-BARE",
             {{"HeaterTrays", {}},
              {"CondenserType", {0}},
              {"ReboilerType", {0}},
              {"LtKeyComponents", {0, 0}},
              {"PumpAroundPhase", {}}});
}

TEST_F(Columns, ReboilerAndAlgorithmMaps) {
  const INTEGER reboiler[] = {4, 3, 2, 1, 0, 3};
  for (int k = 0; k < 6; ++k)
    sweep_ints("Colu", ("R-" + std::to_string(k)).c_str(), {{"ReboilerType", {reboiler[k]}}});
  const std::pair<INTEGER, INTEGER> algorithm[] = {{3, 1}, {1, 2}, {4, 3}, {7, 5},
                                                   {8, 6}, {0, 1}, {99, 1}};
  for (const auto& [code, type] : algorithm)
    sweep_ints("Colu", ("A-" + std::to_string(code)).c_str(), {{"AlgorithmType", {type}}});
  EXPECT_EQ(col_algorithm_type(6), 4);
}

TEST_F(Columns, CountsBeyondTheWorkLimitsAreCutWithStatusOne) {
  struct Row {
    const char* keyword;
    INTEGER preset, nval;
  };
  const Row rows[] = {
      {"HeaterTrays", pa::kInteger, 0},          {"HeaterDuties", pa::kReal, 0},
      {"PumpAroundTrayFrom", pa::kInteger, kMaxPumpArounds},
      {"PumpAroundRate", pa::kReal, kMaxPumpArounds},
      {"DecantTrays", pa::kInteger, kMaxDecants}, {"QLossData", pa::kReal, kMaxTrays},
      {"TrayTemperatures", pa::kReal, kMaxTrays},
      // Rows of the three components for the trays held.
      {"TrayLiquidMoleFracs", pa::kReal, kMaxTrays * 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keyword);
    const Answer a = query("Colu", r.keyword, "C-BIG", 1, r.preset, kMaxTrays + 10);
    EXPECT_EQ(a.ierr, 1);
    EXPECT_EQ(a.nval, r.nval);
    EXPECT_EQ(pin_level(unit_of("C-BIG")), 0);
  }
  // The count keywords report the stored counts.
  sweep_ints("Colu", "C-BIG", {{"NumberOfHeaters", {-2}}, {"NumberOfTrays", {kMaxTrays + 5}}});
}

TEST_F(Columns, FrameErrors) {
  expect_frame_errors({
      {"Colu", "NumberOfTrays", "NOPE", "INVALID UNIT ID: NOPE"},
      {"Colu", "NumberOfTrays", "F-1", "UNIT ID: F-1 IS NOT OF CLASS: COLUMN OR SIDE"},
      {"Side", "TrayNetLiq1Rates", "C-1", "ATTRIBUTE TrayNetLiq1Rates NOT SUPPORTED FOR COLUMN/SIDE CLASS"},
      {"Llex", "TrayNetVapRates", "X-1", "ATTRIBUTE TrayNetVapRates NOT SUPPORTED FOR LLEX CLASS"},
  });
}

TEST_F(Columns, BuilderRefusesPartsItCannotLocate) {
  UnitParts header;
  header.int_at(5, 1) = 1;
  EXPECT_THROW(unit_with_located_parts(unit_record(), header), std::invalid_argument);
  UnitRecord sized = unit_record();
  sized.sizing = {1};
  UnitParts p;
  p.int_at(kSection, 1) = 1;
  EXPECT_THROW(unit_with_located_parts(sized, p), std::invalid_argument);
}

}  // namespace
}  // namespace tvx::uotest
