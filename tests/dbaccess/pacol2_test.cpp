// Column tray readers: the tray loaders, the tray compositions and K-values
// on both paths, the stored and computed tray properties, the tray stream
// evaluation, and the builder's column result records they read.
#include "dbaccess/pacol2.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "datamgr/cminit.hpp"
#include "datamgr/srdup.hpp"
#include "dbaccess/kolsld.hpp"
#include "dbaccess/pacolu.hpp"
#include "dbaccess/strprx.hpp"
#include "dbaccess/uoplod.hpp"
#include "tools/lib/tvxcolumn.hpp"
#include "uotest.hpp"

namespace tvx::uotest {
namespace {

using namespace col8;

constexpr INTEGER kTagTrays = 4;
constexpr INTEGER kNc = 7;  // the sample's components
// Stream numbers of the sample: FEED, GAS, CONDENSATE, WATER, WARM GAS.
constexpr INTEGER kFeed = 1, kGas = 2, kCondensate = 3, kWater = 4;

// Value w of real sector j of the tagged column and of its property block
// (phase sector 1 or 3).
REAL result_tag(int j, INTEGER w) { return j + w / 1000.0; }
REAL block_tag(int sector, int b, INTEGER t) { return 100.0 * sector + b + t / 1000.0; }

std::vector<REAL> tags(int j, INTEGER n) {
  std::vector<REAL> v;
  for (INTEGER w = 1; w <= n; ++w) v.push_back(result_tag(j, w));
  return v;
}

// A column of kTagTrays trays whose every stored value is its tag.
ColumnTrays tagged_trays() {
  ColumnTrays c;
  c.nc = kNc;
  // Real sectors 7..18 in order.
  std::vector<REAL> ColumnTrays::*const per_tray[] = {
      &ColumnTrays::temp,  &ColumnTrays::pres,    &ColumnTrays::net_vap, &ColumnTrays::net_liq,
      &ColumnTrays::tot_vap, &ColumnTrays::tot_liq, &ColumnTrays::h_vap, &ColumnTrays::h_liq,
      &ColumnTrays::word3, &ColumnTrays::word4,   &ColumnTrays::cp_vap,  &ColumnTrays::cp_liq};
  for (int j = kol::kTemp; j <= kol::kCpLiq; ++j) c.*per_tray[j - kol::kTemp] = tags(j, kTagTrays);
  c.y = tags(20, kTagTrays * kNc);
  c.x = tags(21, kTagTrays * kNc);
  c.k = tags(22, kTagTrays * kNc);
  c.template_code = 70000 + kCondensate;
  c.method_sets = {101, 201, 301, 401};
  for (INTEGER b = 1; b <= kColumnPropBlocks; ++b)
    for (INTEGER t = 1; t <= kTagTrays; ++t) {
      c.vap_blocks.push_back(block_tag(1, static_cast<int>(b), t));
      c.liq_blocks.push_back(block_tag(3, static_cast<int>(b), t));
    }
  return c;
}

ColumnData tagged_config() {
  ColumnData d;
  d.section[kTrays] = kTagTrays;
  d.section[kAlgorithm] = 3;
  return d;
}

class TrayDb : public UnitDb {
 protected:
  void SetUp() override {
    UnitDb::SetUp();
    DatabaseSpec s = sample_gas_plant(support_stem());
    const ColumnTrays stab = stabiliser_trays(s.components, kCondensate);
    s.units.push_back(column_unit("T-100", kUnitColumn, stabiliser_config(), stab));
    s.units.push_back(column_unit("C-TAG", kUnitSide, tagged_config(), tagged_trays()));
    ColumnTrays none = stab;  // the template names no stream
    none.template_code = 999;
    s.units.push_back(column_unit("C-NOTMPL", kUnitColumn, stabiliser_config(), none));
    ColumnTrays half = stab;  // the loaders know only the first half of the trays
    half.loader_trays = kStabiliserTrays / 2;
    s.units.push_back(column_unit("C-HALF", kUnitColumn, stabiliser_config(), half));
    ColumnTrays noset = stab;  // tray 4 names a method set the case lacks
    noset.method_sets[3] = 7;
    s.units.push_back(column_unit("C-NOSET", kUnitColumn, stabiliser_config(), noset));
    open_counted(s);
    trays_ = stab;
  }
  void TearDown() override {
    computed(true);
    UnitDb::TearDown();
  }
  // The data-fill level: 0 (what the open leaves of a complete case) asks
  // the computed path, 1 the stored one.
  static void computed(bool on) { g_gcl.w(gcl::kFillLevel) = on ? 0 : 1; }
  ColumnTrays trays_;
};

// ---- the builder's column record ----

TEST_F(TrayDb, BuilderLocatesEveryColumnResult) {
  const INTEGER unit = unit_of("C-TAG");
  INTEGER st = 0;
  UOPLOD(unit, uo::kModeWhole, st);
  for (int j = kol::kTemp; j <= kol::kKRows; ++j) {
    if (j == 19) continue;
    SCOPED_TRACE(j);
    const INTEGER n = j >= kol::kYRows ? kTagTrays * kNc : kTagTrays;
    ASSERT_EQ(uo_real_len(j), n);
    for (INTEGER w = 1; w <= n; ++w) {
      REAL a = 0.0, b = 0.0;
      ASSERT_TRUE(uo_real(j, w, a));
      ASSERT_TRUE(uo_real_at(kol::kSectorWord + j, w, b));
      EXPECT_EQ(a, result_tag(j, w));
      EXPECT_EQ(b, a);
    }
  }
  EXPECT_EQ(col_loader_trays(), kTagTrays);
  for (INTEGER t = 1; t <= kTagTrays; ++t) EXPECT_EQ(col_tray_method_set(t), 1);
  EXPECT_EQ(col_template_stream(), kCondensate);
  INTEGER tray_count = 0;
  EXPECT_TRUE(uo_int_at(kSection, kTrays, tray_count));
  EXPECT_EQ(tray_count, kTagTrays);
  UNFREE(unit, 0);
}

// ---- compositions and K-values ----

// The rows a composition keyword answers, tray after tray.
std::vector<REAL> rows(const std::vector<REAL>& v, INTEGER trays) {
  return std::vector<REAL>(v.begin(), v.begin() + trays * kNc);
}

TEST_F(TrayDb, StoredRowsAnswerInEveryUnitSetUnconverted) {
  computed(false);
  const ColumnTrays t = tagged_trays();
  sweep("Side", "C-TAG",
        {{"TrayLiquidMoleFracs", 0, rows(t.x, kTagTrays)},
         {"TrayVaporMoleFracs", 0, rows(t.y, kTagTrays)},
         {"TrayVleKValues", 0, rows(t.k, kTagTrays)}});
}

TEST_F(TrayDb, ComputedRowsAreTheStoredRowsNormalised) {
  computed(true);
  const ColumnTrays t = tagged_trays();
  std::vector<REAL> x, y, k;
  for (INTEGER tr = 0; tr < kTagTrays; ++tr) {
    const auto b = t.x.begin() + tr * kNc, c = t.y.begin() + tr * kNc;
    const REAL sx = std::accumulate(b, b + kNc, 0.0), sy = std::accumulate(c, c + kNc, 0.0);
    for (INTEGER i = 0; i < kNc; ++i) {
      x.push_back(b[i] / sx);
      y.push_back(c[i] / sy);
      k.push_back(y.back() / x.back());
    }
  }
  sweep("Colu", "C-TAG",
        {{"TrayLiquidMoleFracs", 0, x}, {"TrayVaporMoleFracs", 0, y}, {"TrayVleKValues", 0, k}});
}

TEST_F(TrayDb, StabiliserComputedRowsEqualItsStoredRows) {
  for (const char* key : {"TrayLiquidMoleFracs", "TrayVaporMoleFracs", "TrayVleKValues"}) {
    SCOPED_TRACE(key);
    computed(false);
    const Answer s = query("Colu", key, "T-100");
    computed(true);
    const Answer c = query("Colu", key, "T-100");
    ASSERT_EQ(s.ierr, 0);
    ASSERT_EQ(c.ierr, 0);
    ASSERT_EQ(s.nval, kStabiliserTrays * kNc);
    ASSERT_EQ(c.nval, s.nval);
    for (INTEGER v = 0; v < s.nval; ++v) EXPECT_NEAR(c.r[v], s.r[v], 1e-12) << v;
  }
  // Tray 1 (total condenser) has no vapour; water is absent: its K is 0.
  computed(true);
  const Answer y = query("Colu", "TrayVaporMoleFracs", "T-100");
  const Answer k = query("Colu", "TrayVleKValues", "T-100");
  const Answer x = query("Colu", "TrayLiquidMoleFracs", "T-100");
  for (INTEGER i = 0; i < kNc; ++i) EXPECT_EQ(y.r[i], 0.0);
  for (INTEGER t = 1; t <= kStabiliserTrays; ++t) {
    const std::size_t w = static_cast<std::size_t>((t - 1) * kNc + kNc - 1);
    EXPECT_EQ(x.r[w], 0.0);
    EXPECT_EQ(k.r[w], 0.0);
    // Each row sums to 1 (tray 1's vapour row excepted) and K = y / x.
    REAL sx = 0.0, sy = 0.0;
    for (INTEGER i = 0; i < kNc; ++i) {
      const std::size_t v = static_cast<std::size_t>((t - 1) * kNc + i);
      sx += x.r[v];
      sy += y.r[v];
      if (x.r[v] > 0.0) {
        EXPECT_NEAR(k.r[v], y.r[v] / x.r[v], 1e-12);
      }
    }
    EXPECT_NEAR(sx, 1.0, 1e-12);
    EXPECT_NEAR(sy, t == 1 ? 0.0 : 1.0, 1e-12);
  }
  // No temporary tray stream is left: another query reuses the numbers.
  const INTEGER numbers = ISRNOS();
  query("Colu", "TrayVleKValues", "T-100");
  EXPECT_EQ(ISRNOS(), numbers);
  for (INTEGER s = 1; s <= ISRNOS(); ++s) EXPECT_NE(ISRSTA(s), sr::kInternal) << s;
}

TEST_F(TrayDb, TraysThatCannotBeFormedAnswerZeroWithStatusOne) {
  computed(true);
  // No template stream: every tray zero.
  const Answer a = query("Colu", "TrayLiquidMoleFracs", "C-NOTMPL");
  EXPECT_EQ(a.ierr, 1);
  ASSERT_EQ(a.nval, kStabiliserTrays * kNc);
  for (INTEGER v = 0; v < a.nval; ++v) EXPECT_EQ(a.r[v], 0.0);
  // The loaders know trays 1..5: those answer, trays 6..10 are zeros (not
  // tray 5's values).
  const Answer h = query("Colu", "TrayLiquidMoleFracs", "C-HALF");
  const Answer f = query("Colu", "TrayLiquidMoleFracs", "T-100");
  EXPECT_EQ(h.ierr, 1);
  EXPECT_EQ(f.ierr, 0);
  for (INTEGER v = 0; v < h.nval; ++v)
    EXPECT_EQ(h.r[v], v < kStabiliserTrays / 2 * kNc ? f.r[v] : 0.0) << v;
  EXPECT_EQ(pin_level(unit_of("C-HALF")), 0);
}

}  // namespace
}  // namespace tvx::uotest
