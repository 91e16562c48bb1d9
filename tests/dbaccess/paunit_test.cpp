// Unit-level reader, class "UNIT".
#include "dbaccess/paunit.hpp"

#include <gtest/gtest.h>

#include "uotest.hpp"

namespace tvx::uotest {
namespace {

struct TypeRow {
  INTEGER code;
  const char* name;
  const char* cls;
};

// Every unit type code with its type name and class keyword, and a code
// the table does not know.
constexpr TypeRow kTypeRows[] = {
    {10001, "FLASH", "Flash"},          {10002, "MIXER", "Mixer"},
    {10003, "SPLITTER", "Splitter"},    {10004, "VALVE", "Valve"},
    {10005, "COMPRESSOR", "Compressor"}, {10006, "EXPANDER", "Expander"},
    {10007, "PUMP", "Pump"},            {10008, "REACTOR", "Reactor"},
    {10024, "REACTOR CONV.", "ConReactor"}, {10025, "REACTOR EQUIL.", "EquReactor"},
    {10009, "GIBBS", "Gibbs"},          {20004, "PLUG FLOW", "Plug"},
    {10010, "CSTR", "Cstr"},            {10012, "PIPE", "Pipe"},
    {10018, "DEPRESSURIZER", "Depressurizer"}, {10013, "RFILTER", "Filter"},
    {10014, "FCENTRIFUGE", "Centrifuge"}, {10015, "DRYER", "Dryer"},
    {10016, "CRYSTALLIZER", "Crystallizer"}, {10017, "DISSOLVER", "Dissolver"},
    {10021, "MELTER / FREEZER", "Melter/Freezer"}, {20001, "HX", "Hx"},
    {20002, "LNGHX", "LngHx"},          {20003, "HXRIG", "HxRig"},
    {20005, "CCDECANTER", "Decanter"},  {110001, "SHORTCUT", "Short"},
    {120001, "COLUMN", "Colu"},         {120002, "SIDESTRIPPER", "Side"},
    {210001, "CONTROLLER", "Controller"}, {210002, "MVC", "MVC"},
    {210003, "OPTIMIZER", "Optimizer"}, {210004, "CTROPT", "N/A"},
    {220001, "STCALC", "STCalc"},       {220002, "CALCULATOR", "Calc"},
    {310001, "HCURVE", "HCurve"},       {310002, "PHASE ENVELOPE", "Phase"},
    {310003, "HYDRATE", "Hydrate"},     {310004, "BVLE", "Bvle"},
    {310005, "HEXTABLE", "HexTable"},   {410000, "USER ADDED", "User"},
    {10099, "N/A", "N/A"},
};

std::string type_id(std::size_t k) {
  std::string id(1, 'T');
  id.append(std::to_string(k + 1));
  return id;
}

// Feed and product codes: tray and kind digits above the stream number.
constexpr INTEGER code(INTEGER stream) { return 3 * 100000000 + 7 * 10000 + stream; }
constexpr INTEGER kUnFeed = 1, kUnProduct = 2, kUnMissing = 99;

// A unit data record with the feed and product lists and the side count.
UnitRecord connected(const std::vector<INTEGER>& feeds, const std::vector<INTEGER>& products,
                     INTEGER sides) {
  UnitRecord r = unit_record();
  if (!feeds.empty()) r.sys[11] = feeds;
  if (!products.empty()) r.sys[12] = products;
  unit_set_dims(r, 11, static_cast<INTEGER>(feeds.size()), 1);
  unit_set_dims(r, 12, static_cast<INTEGER>(products.size()), 1);
  unit_set_dims(r, 23, 6, sides);
  return r;
}

// Slot-record word 1 (the solution flag word) of the units below.
constexpr INTEGER kFlagBase = 500;

class UnitLevel : public UnitDb {
 protected:
  void SetUp() override {
    UnitDb::SetUp();
    DatabaseSpec s = small_spec();
    // A declared and an internal unit first: neither is in the query index
    // tables, and unit numbers no longer match identifier entries.
    s.units.push_back(simple_unit("D-1", "DECLARED", 10001, {}, 1));
    add_unit(s, "$HIDDEN", 10001, unit_record(), {{1, 9}}, 3);
    for (std::size_t k = 0; k < std::size(kTypeRows); ++k)
      add_unit(s, type_id(k), kTypeRows[k].code, unit_record(),
               {{1, kFlagBase + static_cast<INTEGER>(k)}});
    // An exchanger with a utility side on each of feeds and products.
    add_unit(s, "E-1", 20001, connected({code(kUnFeed), 0}, {0, code(kUnProduct)}, 2));
    // One feed, two sides, one product: a candidate for a utility exchanger.
    add_unit(s, "E-2", 20001, connected({code(kUnFeed)}, {code(kUnProduct)}, 2));
    // A flash whose feed names no stream; its second product neither.
    add_unit(s, "F-9", 10001,
             connected({code(kUnMissing)}, {code(kUnFeed), code(kUnMissing), code(kUnProduct)}, 1));
    // A mixer of 60 feeds.
    add_unit(s, "M-60", 10002, connected(std::vector<INTEGER>(60, code(kUnFeed)), {code(kUnProduct)}, 1));
    open_counted(s);
  }

  static std::string item(const Answer& a, std::size_t k, std::size_t len) {
    return a.c[k].substr(0, len);
  }
};

TEST_F(UnitLevel, TypeAndClassOfEveryTypeCode) {
  for (std::size_t k = 0; k < std::size(kTypeRows); ++k) {
    const TypeRow& row = kTypeRows[k];
    SCOPED_TRACE(row.code);
    const Answer t = query("UNIT", "TYPE", type_id(k), 1, pa::kText);
    EXPECT_EQ(t.itype, pa::kText);
    EXPECT_EQ(t.lcval, 16);
    EXPECT_EQ(t.nval, 1);
    EXPECT_EQ(t.c[0], padded(row.name, 16));
    EXPECT_EQ(t.ierr, std::string(row.name) == "N/A" ? 1 : 0);
    const Answer c = query("UNIT", "CLASS", type_id(k), 1, pa::kText);
    EXPECT_EQ(c.c[0], padded(row.cls, 16));
    EXPECT_EQ(c.ierr, std::string(row.cls) == "N/A" ? 1 : 0);
  }
  for (const char* attr : {"TYPE", "CLASS"}) {
    const Answer a = query("UNIT", attr, "NOPE", 1, pa::kText);
    EXPECT_EQ(a.c[0], padded("N/A", 16));
    EXPECT_EQ(a.ierr, 1);
  }
}

TEST_F(UnitLevel, IdentifiersNamesAndSolutionFlagsAreAligned) {
  const Answer ids = query("UNIT", "IDS", " ", 1, pa::kText);
  const Answer flags = query("UNIT", "UnitSolutionFlags", " ", 1, pa::kInteger);
  ASSERT_EQ(ids.nval, g_paidx.nunit);
  ASSERT_EQ(flags.nval, ids.nval);
  EXPECT_EQ(ids.lcval, 12);
  EXPECT_EQ(flags.itype, pa::kInteger);
  EXPECT_EQ(flags.ierr, 0);
  EXPECT_EQ(item(ids, 0, 12), padded("T1", 12));
  INTEGER checked = 0;
  for (INTEGER k = 1; k <= ids.nval; ++k) {
    const std::string id = item(ids, static_cast<std::size_t>(k - 1), 12);
    if (id[0] != 'T') continue;
    const INTEGER row = std::stoi(id.substr(1)) - 1;
    EXPECT_EQ(flags.i[static_cast<std::size_t>(k - 1)], kFlagBase + row) << id;
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<INTEGER>(std::size(kTypeRows)));
  EXPECT_EQ(flags.i[static_cast<std::size_t>(flags.nval)], kGuardInt);

  // An entry whose unit has no flag to read (a table left from before the
  // unit was declared again): -1 there, status 1, the others answered.
  g_paidx.uno(2) = 1;  // D-1, declared
  const Answer stale = query("UNIT", "UnitSolutionFlags", " ", 1, pa::kInteger);
  EXPECT_EQ(stale.ierr, 1);
  EXPECT_EQ(stale.i[1], -1);
  EXPECT_EQ(stale.i[0], kFlagBase);
  EXPECT_EQ(stale.i[2], kFlagBase + 2);

  const Answer name = query("UNIT", "NAME", "F-9", 1, pa::kText, 4, 40);
  EXPECT_EQ(name.c[0], padded("F-9 NAME", 40));
  EXPECT_EQ(name.lcval, 40);
  EXPECT_EQ(name.ierr, 0);
  lines().clear();
  const Answer none = query("UNIT", "NAME", "NOPE", 1, pa::kText, 4, 40);
  EXPECT_EQ(none.c[0], std::string(40, ' '));
  EXPECT_EQ(none.ierr, 1);
  EXPECT_TRUE(lines().empty());
}

// A column stored with its record and two sections: no column query
// answers an extractor's algorithm type for it, so it is a plain column; its
// internal units are not in the query index tables.
TEST_F(UnitDb, AColumnWithItsSectionsIsAPlainColumn) {
  DatabaseSpec s = small_spec();
  ColumnDef col;
  col.sections = {ColumnSection{}, ColumnSection{}};
  s.columns = {col};
  open_counted(s);
  EXPECT_EQ(g_paidx.nunit, 1);
  EXPECT_EQ(query("UNIT", "TYPE", "COLUMN", 1, pa::kText).c[0], padded("COLUMN", 16));
  const Answer c = query("UNIT", "CLASS", "COLUMN", 1, pa::kText);
  EXPECT_EQ(c.c[0], padded("Colu", 16));
  EXPECT_EQ(c.ierr, 0);
}

struct UnitCountCase {
  const char* id;
  const char* attr;
  INTEGER value;
};

TEST_F(UnitLevel, FeedProductAndSideCounts) {
  const UnitCountCase cases[] = {
      {"E-1", "NumberFeeds", 2},   {"E-1", "NumberProducts", 2}, {"E-1", "NumberSides", 2},
      {"E-2", "NumberSides", 1},   {"M-60", "NumberFeeds", 60},  {"F-9", "NumberProducts", 3},
      {"F-9", "NumberSides", 1},
  };
  for (const UnitCountCase& c : cases) {
    const Answer a = query("UNIT", c.attr, c.id, 1, pa::kInteger);
    EXPECT_EQ(a.ierr, 0) << c.id << ' ' << c.attr;
    EXPECT_EQ(a.itype, pa::kInteger);
    EXPECT_EQ(a.nval, 1);
    EXPECT_EQ(a.i[0], c.value) << c.id << ' ' << c.attr;
    EXPECT_EQ(pin_level(unit_of(c.id)), 0);
  }
}

TEST_F(UnitLevel, FeedsAndProductsOfAnExchangerWithAUtilitySide) {
  const Answer f = query("UNIT", "FeedData", "E-1", 1, pa::kText, 4, 12);
  EXPECT_EQ(f.ierr, 0);
  EXPECT_EQ(f.lcval, 12);
  ASSERT_EQ(f.nval, 2);
  EXPECT_EQ(f.c[0], padded("FEED", 12));
  EXPECT_EQ(f.c[1], std::string(12, ' '));  // the utility side: cleared
  EXPECT_EQ(f.c[2], std::string(12, kGuardChar));
  const Answer p = query("UNIT", "ProdData", "E-1", 1, pa::kText, 4, 12);
  EXPECT_EQ(p.ierr, 0);
  ASSERT_EQ(p.nval, 2);
  EXPECT_EQ(p.c[0], std::string(12, ' '));
  EXPECT_EQ(p.c[1], padded("PRODUCT", 12));
  EXPECT_EQ(pin_level(unit_of("E-1")), 0);
}

TEST_F(UnitLevel, AStreamThatIsNotThereFailsForOtherUnits) {
  const Answer f = query("UNIT", "FeedData", "F-9", 1, pa::kText, 4, 12);
  EXPECT_EQ(f.ierr, 1);
  EXPECT_EQ(f.nval, 1);
  EXPECT_EQ(f.c[0], std::string(12, ' '));
  // The products mapped before the failing one, the rest cleared, the count.
  const Answer p = query("UNIT", "ProdData", "F-9", 1, pa::kText, 4, 12);
  EXPECT_EQ(p.ierr, 1);
  EXPECT_EQ(p.nval, 3);
  EXPECT_EQ(p.c[0], padded("FEED", 12));
  EXPECT_EQ(p.c[1], std::string(12, ' '));
  EXPECT_EQ(p.c[2], std::string(12, ' '));
  EXPECT_EQ(pin_level(unit_of("F-9")), 0);
}

TEST_F(UnitLevel, MoreFeedsThanTheMapHoldsAreCut) {
  const Answer f = query("UNIT", "FeedData", "M-60", 1, pa::kText, 80, 12);
  EXPECT_EQ(f.ierr, 1);
  EXPECT_EQ(f.nval, 50);
  EXPECT_EQ(f.c[49], padded("FEED", 12));
  EXPECT_EQ(f.c[50], std::string(12, kGuardChar));
}

TEST_F(UnitLevel, HeatingCurvesInvalidUnitsAndUnknownKeywords) {
  const std::size_t hcurve = 34;
  ASSERT_EQ(kTypeRows[hcurve].code, 310001);
  const Answer h = query("UNIT", "NumberFeeds", type_id(hcurve), 1, pa::kInteger);
  EXPECT_EQ(h.ierr, 1);
  EXPECT_EQ(h.i[0], 0);
  EXPECT_EQ(h.c[0], padded(" ", 16));

  lines().clear();
  const Answer bad = query("UNIT", "FeedData", "NOPE", 1, pa::kText);
  EXPECT_EQ(bad.ierr, 1);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "INVALID UNIT ID: NOPE");

  lines().clear();
  for (const char* attr : {"Feeds", "numberfeeds"}) {
    const Answer a = query("UNIT", attr, "E-1", 1, pa::kInteger);
    EXPECT_EQ(a.ierr, 1);
    EXPECT_EQ(pin_level(unit_of("E-1")), 0);
  }
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_EQ(lines()[0], "ATTRIBUTE Feeds NOT SUPPORTED FOR UNIT CLASS");
  EXPECT_EQ(query("UNIT", "NumberFeeds   ", "E-1", 1, pa::kInteger).i[0], 2);
}

}  // namespace
}  // namespace tvx::uotest
