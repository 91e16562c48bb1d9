// Comparison of the phase split of two isothermal flash routes.
#include <gtest/gtest.h>

#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "flashdrv/flsdif.hpp"
#include "flash/flwrk.hpp"

namespace tvx {
namespace {

constexpr INTEGER kNoSecondLiquid = kUndefInt;

class Flsdif : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ctr_ = g_flw.ctr(flw::kCtrFailure);
    saved_water_ = g_head.water;
    saved_dump_ = g_gdp.w(kGdpFlashDump);
    g_flw.ctr(flw::kCtrFailure) = 0;
    g_head.water = 0;
    g_gdp.w(kGdpFlashDump) = 0;
  }
  void TearDown() override {
    g_flw.ctr(flw::kCtrFailure) = saved_ctr_;
    g_head.water = saved_water_;
    g_gdp.w(kGdpFlashDump) = saved_dump_;
  }
  // True when comparing res with rec issues a note.
  bool noted(const FlashSplit& res, const FlashSplit& rec, INTEGER iskle = kNoSecondLiquid,
             INTEGER limit = 200) {
    const INTEGER before = g_flw.ctr(flw::kCtrFailure);
    FlashSplit r = rec;
    FLSDIF(2, 1, 0, 6, limit, iskle, 3, z, 300.0, 1000.0, res, r);
    EXPECT_EQ(r.vap, rec.vap);  // the record is never changed by a comparison
    EXPECT_EQ(r.liq, rec.liq);
    return g_flw.ctr(flw::kCtrFailure) == before + 1;
  }
  REAL z[3] = {0.5, 0.3, 0.2};
  INTEGER saved_ctr_ = 0, saved_water_ = 0, saved_dump_ = 0;
};

TEST_F(Flsdif, ModeOneRecords) {
  const FlashSplit res{0.3, 0.1, 0.6, 0.25, 0.15};
  FlashSplit rec{9, 9, 9, 9, 9};
  FLSDIF(1, 1, 0, 6, 200, kNoSecondLiquid, 3, z, 300.0, 1000.0, res, rec);
  EXPECT_EQ(rec.liq, 0.3);
  EXPECT_EQ(rec.water, 0.1);
  EXPECT_EQ(rec.vap, 0.6);
  EXPECT_EQ(rec.liq1, 0.0);  // no second-liquid method: both liquid slots 0
  EXPECT_EQ(rec.liq2, 0.0);
  FLSDIF(1, 3, 0, 6, 200, 101, 3, z, 300.0, 1000.0, res, rec);
  EXPECT_EQ(rec.liq1, 0.25);
  EXPECT_EQ(rec.liq2, 0.15);
  EXPECT_EQ(g_flw.ctr(flw::kCtrFailure), 0);
}

TEST_F(Flsdif, DecidingFractions) {
  struct Row {
    FlashSplit res, rec;
    bool note;
    const char* what;
  };
  const Row rows[] = {
      {{0.3, 0, 0.7}, {0.3, 0, 0.7}, false, "identical"},
      // L at most 0.4 on both sides: only V decides, within 1e-3 of 0.70.
      {{0.30, 0, 0.70}, {0.3002, 0, 0.6998}, false, "V agrees, L not compared"},
      {{0.30, 0, 0.70}, {0.2990, 0, 0.7010}, true, "V beyond 1e-3 relative"},
      // L above 0.4: L decides.
      {{0.60, 0, 0.40}, {0.6007, 0, 0.3993}, true, "L beyond 1e-3 of 0.60"},
      {{0.60, 0, 0.40}, {0.6005, 0, 0.3995}, false, "L within 1e-3 of 0.60"},
      // Different phase types, every fraction at the same edge: no note.
      {{0.000005, 0, 0.999995}, {0.0, 0, 1.0}, false, "trace liquid against vapour"},
      {{0.0, 0, 1.0}, {1.0, 0, 0.0}, true, "vapour against liquid"},
      // Water without a water component is 0 on both sides.
      {{0.3, 0.5, 0.7}, {0.3, 0.0, 0.7}, false, "no water component"},
  };
  for (const Row& r : rows) EXPECT_EQ(noted(r.res, r.rec), r.note) << r.what;
}

TEST_F(Flsdif, FreeWaterCountsWhenInTheFeed) {
  g_head.water = 3;
  // Three phases (0.3, 0.2, 0.5) against free water missing.
  EXPECT_TRUE(noted({0.3, 0.2, 0.5}, {0.5, 0.0, 0.5}));
  EXPECT_TRUE(noted({0.3, 0.2, 0.5}, {0.3, 0.0, 0.5}));
  EXPECT_FALSE(noted({0.3, 0.2, 0.5}, {0.3, 0.2, 0.5}));
  // No hydrocarbon liquid, W above 0.4: W decides.
  EXPECT_TRUE(noted({0.0, 0.6, 0.4}, {0.0, 0.601, 0.399}));
  EXPECT_TRUE(noted({0.4, 0.2, 0.4}, {0.5, 0.0, 0.5}));
  // Water absent from the feed: its fraction is not read, and the result
  // under test is compared as FLS3RG scales it (L = V = 0.5).
  z[2] = 0.0;
  EXPECT_FALSE(noted({0.4, 0.2, 0.4}, {0.5, 0.0, 0.5}));
}

TEST_F(Flsdif, SecondLiquidComparedAsLiquidOneVapourLiquidTwo) {
  // Liquid 1, vapour and liquid 2; the hydrocarbon liquid and water words are not read.
  EXPECT_FALSE(noted({0.9, 0.9, 0.2, 0.5, 0.3}, {0.1, 0.0, 0.2, 0.5, 0.3}, 101));
  EXPECT_TRUE(noted({0.0, 0.0, 0.2, 0.5, 0.3}, {0.0, 0.0, 0.2, 0.8, 0.0}, 101));
}

TEST_F(Flsdif, NoteLimit) {
  const FlashSplit a{0.0, 0, 1.0}, b{1.0, 0, 0.0};
  g_flw.ctr(flw::kCtrFailure) = 200;
  EXPECT_FALSE(noted(a, b));
  EXPECT_EQ(g_flw.ctr(flw::kCtrFailure), 200);
  g_gdp.w(kGdpFlashDump) = 1;  // a positive dump level lifts the limit
  EXPECT_TRUE(noted(a, b));
}

}  // namespace
}  // namespace tvx
