// Column tray, feed and draw streams loaded into the spec scratch stream,
// against the builder's two-liquid column: its burst ties the column unit to
// its record and sub-units, and every load matches the builder's tray data.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "datamgr/cminit.hpp"
#include "datamgr/kolsld.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "petro/colsld.hpp"
#include "petro/iiuget.hpp"
#include "petro/sptwat.hpp"
#include "runtime/chstor.hpp"
#include "tests/dbaccess/uotest.hpp"
#include "thermo/fcinit.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxcolumn.hpp"

namespace tvx::uotest {
namespace {

constexpr INTEGER kColsldNc = 7;  // the sample's components, water last
constexpr INTEGER kN = kTwoLiquidTrays;

class TwoLiquidDb : public UnitDb {
 protected:
  void SetUp() override {
    UnitDb::SetUp();
    DatabaseSpec s = sample_gas_plant(support_stem());
    units_ = two_liquid_add(s, "T-300");
    for (const BuildStream& b : s.streams) streams_.push_back(b);
    for (std::size_t k = 0; k < s.streams.size(); ++k) {
      if (s.streams[k].id == "FEED") names_.feed = static_cast<INTEGER>(k + 1);
      if (s.streams[k].id == "GAS") names_.gas = static_cast<INTEGER>(k + 1);
      if (s.streams[k].id == "WATER") names_.water = static_cast<INTEGER>(k + 1);
      if (s.streams[k].id == "CONDENSATE") names_.product = static_cast<INTEGER>(k + 1);
    }
    trays_ = two_liquid_trays(s.components, names_);
    open_counted(s);
  }
  // A writable copy of CONDENSATE made current at positions 1 and 2: the
  // scratch stream the loads overwrite.
  INTEGER scratch() {
    INTEGER a = 0;
    SRDUP(names_.product, a);
    SRSETT(a);
    SRSET(a, kSrWritable);
    return a;
  }
  static REAL rh(int w) { return cm_getr(g_head.cur(sr::kWork).rh(w)); }
  static REAL vec(int v, INTEGER i) { return cm_getr(g_head.cur(sr::kWork).vec(v, static_cast<int>(i))); }
  REAL tray_value(const std::vector<REAL>& v, INTEGER t) const { return v[static_cast<std::size_t>(t - 1)]; }

  ColumnUnits units_;
  TwoLiquidStreams names_;
  ColumnTrays trays_;
  std::vector<BuildStream> streams_;
};

// ---- the builder's column and its burst ----

TEST_F(TwoLiquidDb, ColumnNamesItsRecordAndTheSubUnitsTheirParent) {
  const INTEGER column = units_.column, record = units_.record;
  ASSERT_EQ(units_.sections.size(), 2u);
  EXPECT_EQ(IUNTYP(column), 120001);
  EXPECT_EQ(IUNTYP(record), 120003);
  EXPECT_EQ(IUNTYP(units_.sections[0]), 120001);
  EXPECT_EQ(IUNTYP(units_.sections[1]), 120002);
  EXPECT_EQ(unit_of("T-300"), column);
  // Word 93: the column and both sub-units name the record; word 10 the
  // sub-units' draws.
  for (INTEGER u : {column, units_.sections[0], units_.sections[1]}) {
    INTEGER v = 0;
    ASSERT_EQ(unit_int_word(u, 1, kColumnParentWord, v), UnitWordRead::kOk) << u;
    EXPECT_EQ(v, record) << u;
  }
  const INTEGER draws[] = {2, 1};
  for (std::size_t k = 0; k < 2; ++k) {
    INTEGER v = -1;
    ASSERT_EQ(unit_int_word(units_.sections[k], 1, kColumnDrawsWord, v), UnitWordRead::kOk);
    EXPECT_EQ(v, draws[k]);
  }
  // Draws of the sub-units in the record, by number and by name: the side
  // stripper's draws follow the 2 of the first sub-unit.
  struct Draw {
    std::size_t sub;
    INTEGER element;
    const char* name;
    INTEGER index;
  };
  const Draw cases[] = {{0, 1, "", 1},           {0, 2, "", 2},          {1, 1, "", 3},
                        {0, 0, "WATER DRAW", 2}, {0, 0, "OVHD LIQ", 1},  {1, 0, "SS BOTTOMS", 3},
                        {1, 0, "WATER DRAW", 0}};
  for (const Draw& d : cases) {
    std::array<INTEGER, 3> name{};
    INTEGER ierr = 0, parent = 0, index = -1;
    CHSTOR(d.name, name.data(), 3, ierr);
    SPDWAT(units_.sections[d.sub], d.element, name.data(), parent, index);
    EXPECT_EQ(parent, record) << d.name;
    EXPECT_EQ(index, d.index) << d.sub << " " << d.element << " " << d.name;
  }
}

TEST_F(TwoLiquidDb, BurstSlicesAgreeWithTheColumnTrays) {
  // Each sub-unit tray maps onto the record's tray (SPTWAT), and the
  // sub-unit's stored slice (written by the burst at the open), the record
  // and the column unit's own record hold the same tray.
  const INTEGER a = scratch();
  struct Case {
    INTEGER unit, tray, parent_tray;
  };
  const Case cases[] = {{units_.sections[0], 1, 1}, {units_.sections[0], 4, 4},
                        {units_.sections[1], 1, 5}, {units_.sections[1], 2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unit) + " tray " + std::to_string(c.tray));
    INTEGER parent = 0, pt = 0, st = 0;
    SPTWAT(c.unit, c.tray, parent, pt);
    EXPECT_EQ(parent, units_.record);
    EXPECT_EQ(pt, c.parent_tray);
    for (INTEGER u : {c.unit, units_.record, units_.column}) {
      const INTEGER t = u == c.unit ? c.tray : c.parent_tray;
      KOLNCU(u, t, kol::kVapour, st);
      ASSERT_EQ(st, 0) << u;
      EXPECT_EQ(rh(sr::kRhTemp), tray_value(trays_.temp, c.parent_tray)) << u;
      EXPECT_EQ(rh(sr::kRhPres), tray_value(trays_.pres, c.parent_tray)) << u;
      EXPECT_EQ(rh(sr::kRhRate), tray_value(trays_.net_vap, c.parent_tray)) << u;
      const REAL y4 = trays_.y[static_cast<std::size_t>((c.parent_tray - 1) * kColsldNc + 3)];
      REAL sy = 0.0;
      for (INTEGER i = 1; i <= kColsldNc; ++i) sy += trays_.y[static_cast<std::size_t>((c.parent_tray - 1) * kColsldNc + i - 1)];
      EXPECT_DOUBLE_EQ(vec(2, 4), y4 / sy) << u;
    }
  }
  SRKILL(a);
}


TEST_F(TwoLiquidDb, SampleStabiliserIsTiedToItsSubUnits) {
  // T-100's record unit holds the column's trays; each of its two sub-units
  // of five trays holds its slice, written by the builder (no burst at the
  // open), so a sub-unit tray and the column tray it maps onto load alike.
  const INTEGER column = unit_of("T-100");
  INTEGER record = 0;
  ASSERT_EQ(unit_int_word(column, 1, kColumnParentWord, record), UnitWordRead::kOk);
  EXPECT_EQ(IUNTYP(record), 120003);
  const INTEGER a = scratch();
  for (INTEGER sub = 1; sub <= 2; ++sub) {
    INTEGER unit = 0;
    ASSERT_EQ(unit_int_word(record, sptw::kListSector, sub, unit), UnitWordRead::kOk);
    for (INTEGER t = 1; t <= kStabiliserTrays / 2; ++t) {
      INTEGER parent = 0, pt = 0, st = 0;
      SPTWAT(unit, t, parent, pt);
      EXPECT_EQ(parent, record);
      EXPECT_EQ(pt, (sub - 1) * kStabiliserTrays / 2 + t);
      std::vector<REAL> seen[2];
      for (int way = 0; way < 2; ++way) {
        KOLNCU(way == 0 ? unit : column, way == 0 ? t : pt, kol::kLiquid, st);
        ASSERT_EQ(st, 0);
        for (int w : {sr::kRhTemp, sr::kRhPres, sr::kRhRate, 26}) seen[way].push_back(rh(w));
        for (INTEGER i = 1; i <= kColsldNc; ++i) seen[way].push_back(vec(3, i));
      }
      EXPECT_EQ(seen[0], seen[1]) << sub << " " << t;
    }
  }
  SRKILL(a);
}

// ---- the tray loads ----

// What a load must leave: the source of its values in the builder's data.
enum class Src { kVapour, kLiquid, kLiq1, kLiq2, kMix, kEmpty };

struct Want {
  REAL temp, pres, rate, enth;
  std::vector<REAL> z;  // normalised composition (vector 1)
  int own;              // its phase vector (2 vapour, 3 liquid), 0 for none
};

class TrayLoads : public TwoLiquidDb {
 protected:
  void TearDown() override {
    if (scratch_ > 0) SRKILL(scratch_);
    UNFREE(units_.column, 0);
    TwoLiquidDb::TearDown();
  }
  void bind() {
    INTEGER st = 0;
    UOPLOD(units_.column, uo::kModeWhole, st);
    ASSERT_EQ(st, 0);
    scratch_ = scratch();
  }
  static std::vector<REAL> normalised(std::vector<REAL> v) {
    const REAL s = std::accumulate(v.begin(), v.end(), 0.0);
    for (REAL& x : v) x /= s;
    return v;
  }
  std::vector<REAL> row(const std::vector<REAL>& v, INTEGER first) const {
    return normalised(std::vector<REAL>(v.begin() + first, v.begin() + first + kColsldNc));
  }
  REAL at(int j, INTEGER i) const { return trays_.more_reals.at(j)[static_cast<std::size_t>(i - 1)]; }
  // The builder's values of a load, selector 1 (net) or 2 (total).
  Want want(Src src, INTEGER t, INTEGER sel) const {
    const auto ti = static_cast<std::size_t>(t - 1);
    const REAL temp = trays_.temp[ti], pres = trays_.pres[ti];
    const INTEGER off = trays_.more_ints.at(17)[ti];
    switch (src) {
      case Src::kVapour:
        return {temp, pres, (sel == 1 ? trays_.net_vap : trays_.tot_vap)[ti], trays_.h_vap[ti],
                row(trays_.y, (t - 1) * kColsldNc), 2};
      case Src::kLiquid:
        return {temp, pres, (sel == 1 ? trays_.net_liq : trays_.tot_liq)[ti], trays_.h_liq[ti],
                row(trays_.x, (t - 1) * kColsldNc), 3};
      case Src::kLiq1:
        return {temp, pres, at(28, (sel == 1 ? kN : 0) + t), trays_.h_liq[kN + ti],
                row(trays_.more_reals.at(26), off), 3};
      case Src::kLiq2:
        return {temp, pres, at(29, (sel == 1 ? kN : 0) + t), trays_.h_liq[2 * kN + ti],
                row(trays_.more_reals.at(27), off), 3};
      case Src::kMix: {
        const REAL r1 = at(28, kN + t), r2 = at(29, kN + t), r = r1 + r2;
        const std::vector<REAL> x1 = row(trays_.more_reals.at(26), off), x2 = row(trays_.more_reals.at(27), off);
        std::vector<REAL> z(kColsldNc);
        for (std::size_t i = 0; i < z.size(); ++i) z[i] = (r1 * x1[i] + r2 * x2[i]) / r;
        return {temp, pres, r, (r1 * trays_.h_liq[kN + ti] + r2 * trays_.h_liq[2 * kN + ti]) / r, z, 3};
      }
      case Src::kEmpty: break;
    }
    return {temp, pres, 0.0, 0.0, std::vector<REAL>(kColsldNc, 0.0), 0};
  }
  // Compares the scratch stream with the wanted load.
  static void expect_load(const Want& w, bool enthalpy_word12 = true) {
    EXPECT_EQ(rh(sr::kRhTemp), w.temp);
    EXPECT_EQ(rh(sr::kRhPres), w.pres);
    EXPECT_DOUBLE_EQ(rh(sr::kRhRate), w.rate);
    if (w.own != 0) {
      EXPECT_DOUBLE_EQ(rh(w.own == 2 ? 20 : 26), w.enth);
      if (enthalpy_word12) {
        EXPECT_DOUBLE_EQ(rh(sr::kRhEnth), w.enth);
      }
      EXPECT_EQ(rh(sr::kRhVapour), w.own == 2 ? 1.0 : 0.0);
      EXPECT_EQ(rh(sr::kRhLiquid), w.own == 3 ? 1.0 : 0.0);
    }
    REAL sum = 0.0;
    for (INTEGER i = 1; i <= kColsldNc; ++i) {
      const REAL z = w.z[static_cast<std::size_t>(i - 1)];
      sum += vec(1, i);
      EXPECT_NEAR(vec(1, i), z, 1e-14) << i;
      EXPECT_NEAR(vec(2, i), w.own == 2 ? z : 0.0, 1e-14) << i;
      EXPECT_NEAR(vec(3, i), w.own == 3 ? z : 0.0, 1e-14) << i;
    }
    EXPECT_NEAR(sum, w.own != 0 ? 1.0 : 0.0, 1e-14);
  }
  INTEGER scratch_ = 0;
};

TEST_F(TrayLoads, InMemoryTrayStreamsMatchTheBuilderTrays) {
  bind();
  using namespace cls;
  struct Case {
    INTEGER tray, kind, section, selector;
    Src src;
  };
  const Case cases[] = {
      // Vapours: net and total rates.
      {1, 1, 0, kNet, Src::kVapour},   {1, 1, 0, kTotal, Src::kVapour}, {4, 1, 0, kNet, Src::kVapour},
      {6, 1, 0, kTotal, Src::kVapour},
      // Two-liquid switching on the net liquid: tray 1 both liquids above
      // their net rates (8), tray 2 no net first liquid (7), tray 3 no net
      // second liquid (6); the total rate never switches.
      {1, 2, 0, kNet, Src::kMix},      {2, 2, 0, kNet, Src::kLiq2},     {3, 2, 0, kNet, Src::kLiq1},
      {1, 2, 0, kTotal, Src::kLiquid}, {3, 2, 5, kTotal, Src::kLiquid},
      // Selectors given: the first liquid's total rate, the second's, both.
      {1, 2, kLiquid1, kTotal, Src::kLiq1}, {1, 2, kLiquid2, kTotal, Src::kLiq2},
      {3, 2, kLiquid2, kNet, Src::kLiq2},   {2, 2, kLiquidMix, kNet, Src::kMix},
      // A dry tray: the empty stream.
      {6, 2, 0, kNet, Src::kEmpty},    {6, 2, kLiquid1, kTotal, Src::kEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tray " + std::to_string(c.tray) + " kind " + std::to_string(c.kind) + " section " +
                 std::to_string(c.section) + " selector " + std::to_string(c.selector));
    // A previous load of another tray must leave no trace.
    INTEGER comp = -1, st = -1;
    COLSLD(units_.column, 5, 1, 0, kTotal, comp, st);
    COLSLD(units_.column, c.tray, c.kind, c.section, c.selector, comp, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(comp, 0);
    const Want w = want(c.src, c.tray, c.selector);
    expect_load(w);
    if (c.src != Src::kEmpty) {
      EXPECT_EQ(cm_geti(g_head.cur(sr::kWork).ih(sr::kIhThermo)), 1);
      // Words 4 and 28 of the mixed liquids are undefined, else the tray's.
      const bool mix = c.src == Src::kMix;
      EXPECT_EQ(is_undef(rh(4)), mix);
      if (c.kind == 2 && !mix) {
        EXPECT_EQ(rh(4), trays_.word4[static_cast<std::size_t>(c.tray - 1)]);
      }
      if (c.kind == 1) {
        EXPECT_EQ(rh(3), trays_.word3[static_cast<std::size_t>(c.tray - 1)]);
      }
    }
  }
  // Beyond the trays: status 1.
  INTEGER comp = 0, st = 0;
  for (INTEGER t : {0, kN + 1}) {
    COLSLD(units_.column, t, 2, 0, cls::kNet, comp, st);
    EXPECT_EQ(st, 1) << t;
  }
}

TEST_F(TrayLoads, StoredTrayStreamsMatchTheBuilderTrays) {
  scratch_ = scratch();
  // The record unit (liquid temperatures of sector 175), a sub-unit's burst
  // slice and the column unit's own record (no sector 175: the tray's
  // temperature); never switched between two liquids.
  struct Case {
    INTEGER unit_index, tray, parent_tray, kind, selector;
    Src src;
  };
  const Case cases[] = {
      {0, 1, 1, 1, cls::kNet, Src::kVapour},  {0, 3, 3, 1, cls::kTotal, Src::kVapour},
      {0, 1, 1, 2, cls::kNet, Src::kLiquid},  {0, 5, 5, 2, cls::kTotal, Src::kLiquid},
      {0, 6, 6, 2, cls::kNet, Src::kEmpty},   {1, 2, 6, 1, cls::kNet, Src::kVapour},
      {1, 1, 5, 2, cls::kNet, Src::kLiquid},  {1, 2, 6, 2, cls::kTotal, Src::kEmpty},
      {2, 2, 2, 2, cls::kNet, Src::kLiquid},  {2, 4, 4, 1, cls::kTotal, Src::kVapour},
  };
  const INTEGER units[] = {units_.record, units_.sections[1], units_.column};
  for (const Case& c : cases) {
    const INTEGER u = units[c.unit_index];
    SCOPED_TRACE("unit " + std::to_string(u) + " tray " + std::to_string(c.tray) + " kind " +
                 std::to_string(c.kind) + " selector " + std::to_string(c.selector));
    INTEGER comp = -1, st = -1;
    COLSLD(u, c.tray, 1, 0, cls::kTotal, comp, st);  // another load first
    COLSLD(u, c.tray, c.kind, 0, c.selector, comp, st);
    ASSERT_EQ(st, 0);
    Want w = want(c.src, c.parent_tray, c.selector);
    if (c.kind == 2 && u == units_.record) w.temp = trays_.liq_temp[static_cast<std::size_t>(c.parent_tray - 1)];
    expect_load(w, false);
  }
  INTEGER comp = 0, st = 0;
  COLSLD(units_.record, kN + 1, 2, 0, cls::kNet, comp, st);
  EXPECT_EQ(st, 1);
}

TEST_F(TrayLoads, FeedAndDrawSumsOnBothPaths) {
  // The builder's feeds: FEED's liquid to tray 3 and its vapour to tray 1,
  // GAS to tray 2 both ways, a third feed of status 1 ignored. The stored
  // lists name each feed by its liquid tray and count two.
  const BuildStream& feed = streams_[static_cast<std::size_t>(names_.feed - 1)];
  const BuildStream& gas = streams_[static_cast<std::size_t>(names_.gas - 1)];
  const BuildStream& water = streams_[static_cast<std::size_t>(names_.water - 1)];
  auto part = [](const BuildStream& b, REAL f) { return b.rate * (is_undef(f) ? 0.0 : f); };
  const REAL memory[] = {part(feed, feed.vapour), part(gas, gas.liquid) + part(gas, gas.vapour),
                         part(feed, feed.liquid), 0.0, 0.0};
  const REAL stored[] = {0.0, gas.rate, feed.rate, 0.0, 0.0};
  ASSERT_GT(memory[0], 0.0);
  ASSERT_GT(memory[2], 0.0);
  bind();
  for (INTEGER t = 1; t <= 5; ++t) {
    SCOPED_TRACE(t);
    INTEGER comp = 0, st = 0;
    COLSLD(units_.column, t, 1, 0, cls::kFeed, comp, st);
    EXPECT_EQ(st, 0);
    EXPECT_DOUBLE_EQ(rh(sr::kRhRate), memory[t - 1]);
    EXPECT_DOUBLE_EQ(COLFED(g_coltw.feeds, t), memory[t - 1]);
    COLSLD(units_.record, t, 1, 0, cls::kFeed, comp, st);
    EXPECT_EQ(st, 0);
    EXPECT_DOUBLE_EQ(rh(sr::kRhRate), stored[t - 1]);
  }
  EXPECT_EQ(g_coltw.feeds, 3);
  EXPECT_EQ(g_coltw.products, 3);
  EXPECT_EQ(g_coltw.trays, kN);
  // The scratch stream stays current at position 1.
  EXPECT_EQ(g_head.cur(sr::kView).stream(), scratch_);

  // Draws: the kind-6 water draw of tray 4 is pure water (component 7) as
  // a liquid at the tray's conditions; tray 3 has none: rate 0, component
  // 0, no entry set. Both paths; trays 1 and 6 hold draws of other kinds.
  for (INTEGER u : {units_.column, units_.record}) {
    for (INTEGER t : {1, 3, 4, 6}) {
      SCOPED_TRACE(std::to_string(u) + " tray " + std::to_string(t));
      INTEGER comp = -1, st = -1;
      COLSLD(u, t, 1, 0, cls::kDraw, comp, st);
      ASSERT_EQ(st, 0);
      const bool draw = t == 4;
      EXPECT_EQ(comp, draw ? kColsldNc : 0);
      EXPECT_DOUBLE_EQ(rh(sr::kRhRate), draw ? water.rate : 0.0);
      EXPECT_EQ(rh(sr::kRhLiquid), 1.0);
      EXPECT_EQ(rh(sr::kRhVapour), 0.0);
      EXPECT_EQ(rh(sr::kRhWater), 0.0);
      EXPECT_EQ(rh(sr::kRhPres), trays_.pres[static_cast<std::size_t>(t - 1)]);
      for (INTEGER i = 1; i <= kColsldNc; ++i) {
        const REAL one = draw && i == kColsldNc ? 1.0 : 0.0;
        EXPECT_EQ(vec(1, i), one);
        EXPECT_EQ(vec(3, i), one);
        EXPECT_EQ(vec(2, i), 0.0);
      }
      EXPECT_EQ(cm_geti(g_head.cur(sr::kWork).ih(sr::kIhThermo)), 1);
    }
    UNFREE(units_.column, 0);
  }
}

TEST_F(TrayLoads, TraySolidsOfBothClasses) {
  bind();
  // Tray 4: first-class solids without an enthalpy; tray 5: both classes.
  // The net selector scales the solid rates by net / total liquid.
  struct Case {
    INTEGER tray, selector;
  };
  for (const Case c : {Case{4, cls::kNet}, Case{5, cls::kNet}, Case{5, cls::kTotal}}) {
    SCOPED_TRACE("tray " + std::to_string(c.tray) + " selector " + std::to_string(c.selector));
    const auto ti = static_cast<std::size_t>(c.tray - 1);
    INTEGER comp = 0, st = 0;
    COLSLD(units_.column, c.tray, 2, 0, c.selector, comp, st);
    ASSERT_EQ(st, 0);
    const Want liq = want(Src::kLiquid, c.tray, c.selector);
    const REAL scale = c.selector == cls::kNet ? trays_.net_liq[ti] / trays_.tot_liq[ti] : 1.0;
    const REAL solid = at(49, c.tray) * scale, total = liq.rate + solid;
    const REAL hs = is_undef(at(50, c.tray)) ? 0.0 : at(50, c.tray);
    EXPECT_DOUBLE_EQ(rh(sr::kRhRate), total);
    EXPECT_DOUBLE_EQ(rh(sr::kRhLiquid), liq.rate / total);
    EXPECT_DOUBLE_EQ(rh(sr::kRhSolid), solid / total);
    EXPECT_DOUBLE_EQ(rh(sr::kRhLiquid) + rh(sr::kRhSolid), 1.0);
    EXPECT_EQ(rh(cls::kRhSolid1H), hs);
    EXPECT_TRUE(is_undef(rh(cls::kRhSolid1W)));
    EXPECT_DOUBLE_EQ(rh(sr::kRhEnth), (liq.rate * liq.enth + solid * hs) / total);
    EXPECT_DOUBLE_EQ(rh(26), liq.enth);
    // Total composition: the liquid row scaled by its share plus the solid
    // row (component 4) by its share; the liquid vector the liquid row.
    REAL sum = 0.0;
    for (INTEGER i = 1; i <= kColsldNc; ++i) {
      const REAL x = liq.z[static_cast<std::size_t>(i - 1)], s = i == 4 ? 1.0 : 0.0;
      EXPECT_NEAR(vec(1, i), (liq.rate * x + solid * s) / total, 1e-14) << i;
      EXPECT_NEAR(vec(3, i), x, 1e-14) << i;
      EXPECT_EQ(vec(4, i), s) << i;
      sum += vec(1, i);
    }
    EXPECT_NEAR(sum, 1.0, 1e-14);
    // Second class: its own words only.
    if (c.tray == 5) {
      EXPECT_DOUBLE_EQ(rh(cls::kRhSolid2), at(60, 5) * scale);
      EXPECT_EQ(rh(cls::kRhSolid2H), at(58, 5));
      EXPECT_TRUE(is_undef(rh(cls::kRhSolid2W)));
    }
  }
}

TEST_F(TrayLoads, LiquidLoadsCarryWaterHeatCapacities) {
  ASSERT_GT(g_ths.problem_water, 0);
  bind();
  INTEGER comp = 0, st = 0;
  COLSLD(units_.column, 4, 2, 0, cls::kNet, comp, st);  // 345 K, 530 kPa
  ASSERT_EQ(st, 0);
  // Liquid water at 345 K: cp = 4.189 kJ/(kg K) (IAPWS-95, NIST Chemistry
  // WebBook), M = 18.015 kg/kmol: 75.47 kJ/(kmol K).
  EXPECT_NEAR(rh(17), 4.189 * 18.015, 0.01 * 75.47);
  // Saturated steam at 345 K: cp = 1.94 kJ/(kg K) (saturated water table,
  // Cengel and Boles, Table A-15, between 70 and 75 C): 34.9 kJ/(kmol K).
  EXPECT_NEAR(rh(18), 1.94 * 18.015, 0.03 * 34.9);
}

}  // namespace
}  // namespace tvx::uotest
