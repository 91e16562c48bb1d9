// Column tray, feed and draw streams loaded into the spec scratch stream,
// against the builder's two-liquid column: its burst ties the column unit to
// its record and sub-units, and every load matches the builder's tray data.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "datamgr/cminit.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/kolsld.hpp"
#include "petro/iiuget.hpp"
#include "petro/sptwat.hpp"
#include "tests/dbaccess/uotest.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxcolumn.hpp"

namespace tvx::uotest {
namespace {

constexpr INTEGER kNc = 7;  // the sample's components, water last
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
      const REAL y4 = trays_.y[static_cast<std::size_t>((c.parent_tray - 1) * kNc + 3)];
      REAL sy = 0.0;
      for (INTEGER i = 1; i <= kNc; ++i) sy += trays_.y[static_cast<std::size_t>((c.parent_tray - 1) * kNc + i - 1)];
      EXPECT_DOUBLE_EQ(vec(2, 4), y4 / sy) << u;
    }
  }
  SRKILL(a);
}

}  // namespace
}  // namespace tvx::uotest
