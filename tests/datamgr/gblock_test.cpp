// Global blocks: round trip of all seven, presets and copies word by word,
// short stored arrays, and the title texts where the title reader looks.
#include "datamgr/gblock.hpp"

#include <algorithm>
#include <iterator>

#include "dstest.hpp"

namespace tvx::fitest {
namespace {

class GlobalBlocks : public DataSets {
 protected:
  void SetUp() override {
    DataSets::SetUp();
    reset();
  }
  void TearDown() override {
    reset();
    DataSets::TearDown();
  }
  static void reset() {
    g_gcl = g_gcl_save = GclBlock{};
    g_gdb = g_gdb_save = GdbBlock{};
    g_gdp = g_gdp_save = GdpBlock{};
    g_gpr = g_gpr_save = GprBlock{};
    g_gsc = g_gsc_save = GscBlock{};
    g_gti = g_gti_save = GtiBlock{};
    g_gto = g_gto_save = GtoBlock{};
  }
  // Every live word a distinct value from seed.
  static void fill_live(INTEGER seed) {
    for (int k = 1; k <= gcl::kIntCount; ++k) g_gcl.w(k) = seed + k;
    for (int k = 1; k <= gcl::kRealCount; ++k) g_gcl.r(k) = seed + k / 8.0;
    for (int k = 1; k <= gdb::kIntCount; ++k) g_gdb.w(k) = seed + 2 * k;
    for (int k = 1; k <= gdp::kCount; ++k) g_gdp.w(k) = seed + 3 * k;
    for (int k = 1; k <= gpr::kIntCount; ++k) g_gpr.w(k) = seed - k;
    for (int k = 1; k <= gpr::kRealCount; ++k) g_gpr.r(k) = seed + k / 4.0;
    g_gpr.text.assign("PROPERTY OPTIONS TEXT 24");
    for (int k = 1; k <= gsc::kIntCount; ++k) g_gsc.w(k) = seed + 5 * k;
    for (int k = 1; k <= gsc::kRealCount; ++k) g_gsc.r(k) = seed * 0.5 + k;
    g_gsc.text.assign("BASIS SCALE");
    g_gti.w(1) = seed;
    g_gti.w(2) = seed + 1;
    for (int k = 1; k <= gti::kCharCount; ++k) g_gti.text(k) = static_cast<char>('A' + (k + seed) % 26);
    for (int k = 1; k <= gto::kRealCount; ++k) g_gto.r(k) = 1.0e-6 * k + seed;
    g_gcl.flag = g_gdb.flag = g_gdp.flag = g_gpr.flag = g_gsc.flag = g_gti.flag = g_gto.flag = 9;
  }
  static void copy_all(INTEGER op) {
    GCLCPY(op);
    GDBCPY(op);
    GDPCPY(op);
    GPRCPY(op);
    GSCCPY(op);
    GTICPY(op);
    GTOCPY(op);
  }
  void save_all() {
    GCLCLS(kDim, m());
    GDBCLS(kDim, m());
    GDPCLS(kDim, m());
    GPRCLS(kDim, m());
    GSCCLS(kDim, m());
    GTICLS(kDim, m());
    GTOCLS(kDim, m());
  }
  void restore_all() {
    GCLOLD(kDim, m());
    GDBOLD(kDim, m());
    GDPOLD(kDim, m());
    GPROLD(kDim, m());
    GSCOLD(kDim, m());
    GTIOLD(kDim, m());
    GTOOLD(kDim, m());
  }
};

// Every data word of two blocks equal, and the first one's flag 0.
template <class B>
bool restored_as(const B& live, const B& want) {
  bool eq = live.flag == 0;
  if constexpr (requires { live.iw; }) eq = eq && std::equal(std::begin(live.iw), std::end(live.iw), std::begin(want.iw));
  if constexpr (requires { live.rw; }) eq = eq && std::equal(std::begin(live.rw), std::end(live.rw), std::begin(want.rw));
  if constexpr (requires { live.text; }) eq = eq && live.text.view() == want.text.view();
  return eq;
}

TEST_F(GlobalBlocks, RoundTripOfAllSeven) {
  fill_live(1000);
  copy_all(kGbToSave);
  save_all();
  const GclBlock gcl = g_gcl;
  const GdpBlock gdp = g_gdp;
  const GprBlock gpr = g_gpr;
  const GscBlock gsc = g_gsc;
  const GtiBlock gti = g_gti;
  const GtoBlock gto = g_gto;
  const GdbBlock gdb = g_gdb;
  reset();
  restore_all();
  auto same = [](const auto& live, const auto& want) { return restored_as(live, want); };
  EXPECT_TRUE(same(g_gcl, gcl));
  EXPECT_TRUE(same(g_gdb, gdb));
  EXPECT_TRUE(same(g_gdp, gdp));
  EXPECT_TRUE(same(g_gpr, gpr));
  EXPECT_TRUE(same(g_gsc, gsc));
  EXPECT_TRUE(same(g_gti, gti));
  EXPECT_TRUE(same(g_gto, gto));
  EXPECT_EQ(g_gdp_save.w(200), gdp.w(200));
  EXPECT_EQ(g_gti.text.view(), gti.text.view());
  EXPECT_EQ(g_gti.text.view()[1599], gti.text.view()[1599]);
}

TEST_F(GlobalBlocks, LiveChangesAreNotSaved) {
  fill_live(0);
  g_gdp.w(gdp::kStatistics) = 0;
  copy_all(kGbToSave);
  save_all();
  reset();
  restore_all();
  const std::vector<INTEGER> master = master_;
  g_gdp.w(gdp::kStatistics) = 1;
  g_gsc.r(gsc::kBasisScale) = 77.0;
  g_gti.text.assign("CHANGED TITLE");
  save_all();
  EXPECT_EQ(master_, master);  // every header rewritten in place
  reset();
  restore_all();
  EXPECT_EQ(g_gdp.w(gdp::kStatistics), 0);
  EXPECT_EQ(g_gsc.r(gsc::kBasisScale), 0.0 * 0.5 + 4);
  EXPECT_NE(g_gti.text.view().substr(0, 13), "CHANGED TITLE");
}

TEST_F(GlobalBlocks, OperationZeroPresetsLeadingWordsOnly) {
  fill_live(5);
  copy_all(kGbPreset);
  for (int k = 1; k <= 30; ++k) EXPECT_EQ(g_gcl.w(k), k <= 15 ? kUndefInt : 5 + k) << k;
  EXPECT_EQ(g_gcl.r(1), kUndefReal);
  EXPECT_EQ(g_gcl.r(2), 5 + 2 / 8.0);
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(g_gdb.w(k), k <= 10 ? kUndefInt : 5 + 2 * k) << k;
  for (int k = 1; k <= 200; ++k) EXPECT_EQ(g_gdp.w(k), k <= 100 ? kUndefInt : 5 + 3 * k) << k;
  for (int k = 1; k <= 80; ++k) EXPECT_EQ(g_gpr.w(k), k <= 40 ? kUndefInt : 5 - k) << k;
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(g_gpr.r(k), k <= 3 ? kUndefReal : 5 + k / 4.0) << k;
  EXPECT_TRUE(fblank(g_gpr.text.view()));
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(g_gsc.w(k), k <= 4 ? kUndefInt : 5 + 5 * k) << k;
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(g_gsc.r(k), k <= 2 ? kUndefReal : 2.5 + k) << k;
  EXPECT_TRUE(fblank(g_gsc.text.view()));
  EXPECT_EQ(g_gti.w(1), kUndefInt);
  EXPECT_EQ(g_gti.w(2), 6);
  EXPECT_TRUE(fblank(g_gti.text.view()));
  for (int k = 1; k <= 28; ++k) EXPECT_EQ(g_gto.r(k), k <= 14 ? kUndefReal : 1.0e-6 * k + 5) << k;
  EXPECT_EQ(g_gcl.flag, 9);  // flags are not touched
}

TEST_F(GlobalBlocks, CopiesMoveEveryWordAndOtherOperationsNothing) {
  fill_live(3);
  copy_all(kGbToSave);
  EXPECT_EQ(g_gti_save.text.view(), g_gti.text.view());
  EXPECT_EQ(g_gto_save.r(28), g_gto.r(28));
  EXPECT_EQ(g_gpr_save.text.view(), g_gpr.text.view());
  EXPECT_EQ(g_gcl_save.flag, 0);  // the flag is not part of the data
  fill_live(40);
  copy_all(7);
  EXPECT_EQ(g_gdp_save.w(1), 3 + 3);
  copy_all(kGbToLive);
  EXPECT_EQ(g_gdp.w(1), 3 + 3);
  EXPECT_EQ(g_gsc.r(4), 1.5 + 4);
  EXPECT_EQ(g_gti.text(1), 'A' + (1 + 3) % 26);
}

TEST_F(GlobalBlocks, ShortStoredArraysKeepTheLiveValues) {
  Head h({150, 0, 0, 0});
  for (int k = 0; k < 150; ++k) h.ints[k] = -k;
  ds_write_header(kDim, m(), "GDP", h.ref());
  g_gdp.w(150) = 1;
  g_gdp.w(151) = 11;
  g_gdp.w(200) = 12;
  GDPOLD(kDim, m());
  EXPECT_EQ(g_gdp.w(150), -149);
  EXPECT_EQ(g_gdp.w(151), 11);
  EXPECT_EQ(g_gdp.w(200), 12);
  EXPECT_EQ(g_gdp_save.w(200), 12);
  // A stored GTO block with an integer ends the run.
  Head bad({1, 28, 0, 0});
  ds_write_header(kDim, m(), "GTO", bad.ref());
  EXPECT_ABORT(GTOOLD(kDim, m()), "INTEGER SIZES DO NOT MATCH");
}

TEST_F(GlobalBlocks, TitleTextsLieWhereTheTitleReaderLooks) {
  fmove(fsub(g_gti.text.txt(), gti::kProject, gti::kProject + gti::kNameLen - 1), "PROJECT-X");
  fmove(fsub(g_gti.text.txt(), gti::kSite, gti::kSite + gti::kSiteLen - 1), "SITE");
  const int last = gti::kLines + gti::kLineCount * gti::kLineLen - 1;
  EXPECT_EQ(last, 1532);
  fmove(fsub(g_gti.text.txt(), last - 3, last), "LAST");
  GTICPY(kGbToSave);
  GTICLS(kDim, m());
  reset();
  GTIOLD(kDim, m());
  EXPECT_EQ(ftrim(fsub(g_gti.text.view(), gti::kProject, gti::kProject + 11)), "PROJECT-X");
  EXPECT_EQ(fsub(g_gti.text.view(), gti::kSite, gti::kSite + 3), "SITE");
  EXPECT_EQ(fsub(g_gti.text.view(), last - 3, last), "LAST");
}

}  // namespace
}  // namespace tvx::fitest
