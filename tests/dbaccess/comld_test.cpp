// Problem load presets: standard conditions, problem options and texts, the
// engine blocks and the flash work vectors of modes one and two.
#include "dbaccess/comld.hpp"

#include <gtest/gtest.h>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/rxset.hpp"
#include "dbaccess/comrd.hpp"
#include "eos/tlceos.hpp"
#include "flash/flwrk.hpp"
#include "petro/sprst1.hpp"
#include "petro/vatdec.hpp"
#include "runtime/cpu.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/otline.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/thblk.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx {
namespace {

// Standard molar volume of an ideal gas at 60 degF and 14.696 psia:
// 379.49 ft3/lb-mol (GPSA Engineering Data Book, 12th ed., Sect. 1), i.e.
// 379.49 x 0.028316847 m3 / 0.45359237 kmol = 23.6906 m3/kmol.
constexpr REAL kStdVolPublished = 379.49 * 0.028316847 / 0.45359237;

TEST(Setcom, GivesTheStandardConditionsAndClearsTheUnitState) {
  g_head.std_temp = 300.0;
  g_head.std_pres = 1.0;
  g_head.std_vol = -1.0;
  std::fill(std::begin(g_dmtab.ctl), std::end(g_dmtab.ctl), 7);
  std::fill(std::begin(g_dmtab.ctlr), std::end(g_dmtab.ctlr), 7.0f);
  g_vatw.type = g_vatw.segment = g_vatw.extra = 9;
  g_vatw.digit.fill(9);

  SETCOM();

  EXPECT_EQ(g_head.std_temp, 288.7055555555556);
  EXPECT_EQ(g_head.std_pres, 101.325);
  EXPECT_NEAR(g_head.std_vol, kStdVolPublished, 2e-4 * kStdVolPublished);
  EXPECT_EQ(g_dmtab.c(dmtab::kCurrentSet), 0);
  for (INTEGER w : g_dmtab.ctl) EXPECT_EQ(w, 0);
  for (SINGLE r : g_dmtab.ctlr) EXPECT_EQ(r, 0.0f);
  EXPECT_EQ(g_vatw.type, 0);
  EXPECT_EQ(g_vatw.segment, 0);
  EXPECT_EQ(g_vatw.extra, 0);
  for (INTEGER d : g_vatw.digit) EXPECT_EQ(d, 0);
}

class Comld : public ::testing::Test {
 protected:
  void SetUp() override { CMINIT(0, 0, 0); }
  void TearDown() override {
    g_gdp = GdpBlock{};
    CMINIT(0, 0, 0);
  }

  // Every block the preset covers, filled with values no preset gives.
  static void dirty() {
    g_report_problem.show = 1;
    g_report_problem.text32.assign("OLD TEXT");
    g_report_problem.text80.assign("OLD TEXT");
    g_prob.first = 5;
    g_prob.opt.fill(77);
    g_prob.kept118.fill(77);
    g_prob.kept178.fill(77);
    g_prob.kept_real.fill(1.0);
    g_mdc.size.fill(9);
    g_mdc.core.fill(9);
    g_mdc.res_addr = 9;
    g_xptab.count() = 12;
    for (int c = 1; c <= 5; ++c) g_xptab.at(c, 600) = 3;
    g_calls.calls(5) = 4;
    g_calls.seconds(5) = 4.0f;
    g_nested.calls(3, 21) = 4;
    for (int k = 1; k <= gdp::kCount; ++k) g_gdp.w(k) = 7;
    g_fls.status = 2;
    g_fls.result_ptr = 77;
    g_flspec.value = 3.5f;
    g_fl3.iw.fill(4);
    g_fl3.state.fill(4);
    g_sprp.set[0].core = g_sprp.set[1].core = 5;
    g_sprt.generic[4].core = 6;
    g_sprt.user[0].core = 7;
    g_sprt.blend_reads = 3;
    g_sprh.work = {8, 9};
    g_sprq.n_generic = 3;
    g_sprq.flag.fill(1);
    g_sprq.user.fill(8);
    g_flw.ptr.fill(17);
    g_flw.counter.fill(150);
    g_tol.w(tol::kBracketRel) = 0.5;
    g_thctl.word = 0;
    g_usw.sw.fill(1);
    g_lkm.on = g_lkm.order = g_lkm.valid = 1;
    g_rxclass.set(2).core = 44;
    g_rxclass.set(2).set = 3;
    g_cubic_eos.trace_request = 2;
  }
};

TEST_F(Comld, PresetsTheProblemOptionsTextsAndKeptWords) {
  dirty();
  COMLD();
  EXPECT_EQ(g_prob.first, -1);
  const INTEGER opts[24] = {1, 3, 1, 0, 2, 2, 990000000, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 1; k <= popt::kCount; ++k) EXPECT_EQ(g_prob.o(k), opts[k - 1]) << "option " << k;
  EXPECT_EQ(g_prob.end_point, 98.0);
  EXPECT_EQ(g_prob.init_point, 1.0);
  EXPECT_EQ(g_prob.kept_real[0], kUndefReal);
  EXPECT_EQ(g_prob.kept_real[1], kUndefReal);
  EXPECT_EQ(g_prob.kept118, (std::array<INTEGER, 3>{0, 1013, 4001}));
  EXPECT_EQ(g_prob.kept178, (std::array<INTEGER, 4>{kNone, kUndefInt, kNone, kUndefInt}));
  EXPECT_EQ(g_report_problem.show, 0);
  EXPECT_TRUE(fblank(g_report_problem.text32));
  EXPECT_TRUE(fblank(g_report_problem.text80));
  EXPECT_EQ(g_thctl.word, 1);
  for (INTEGER s : g_usw.sw) EXPECT_EQ(s, 0);
}

TEST_F(Comld, PresetsTheEngineBlocks) {
  dirty();
  COMLD();
  // Method data cache: size, core and resident words 0.
  for (int w = 1; w <= mdc::kWords; ++w) {
    EXPECT_EQ(g_mdc.sz(w), 0);
    EXPECT_EQ(g_mdc.ci(w), 0);
  }
  EXPECT_EQ(g_mdc.res_addr, 0);
  // Correlation index: empty, every entry marked not loaded.
  EXPECT_EQ(g_xptab.count(), 0);
  for (int i : {1, 600}) {
    EXPECT_EQ(g_xptab.at(xptab::kKey, i), kUndefInt);
    EXPECT_EQ(g_xptab.at(xptab::kAddr, i), kNone);
    EXPECT_EQ(g_xptab.at(xptab::kLen, i), kUndefInt);
    EXPECT_EQ(g_xptab.at(xptab::kCore, i), kUnassigned);
    EXPECT_EQ(g_xptab.at(xptab::kSpare, i), kUndefInt);
  }
  // Call statistics cleared; debug switches 101..200 cleared, 1..100 kept.
  EXPECT_EQ(g_calls.calls(5), 0);
  EXPECT_EQ(g_calls.seconds(5), 0.0f);
  EXPECT_EQ(g_nested.calls(3, 21), 0);
  EXPECT_EQ(g_gdp.w(100), 7);
  for (int k = 101; k <= 200; ++k) EXPECT_EQ(g_gdp.w(k), 0) << "GDP word " << k;
  // Tolerances preset.
  EXPECT_EQ(g_tol.w(tol::kBracketRel), 1e-6);
  // Refinery handles unassigned, requests cleared.
  EXPECT_FALSE(g_sprp.set[0].loaded());
  EXPECT_FALSE(g_sprp.set[1].loaded());
  EXPECT_FALSE(g_sprt.generic[4].loaded());
  EXPECT_FALSE(g_sprt.user[0].loaded());
  EXPECT_EQ(g_sprt.blend_reads, 0);
  EXPECT_EQ(g_sprh.work[0], kUnassigned);
  EXPECT_EQ(g_sprh.work[1], kUnassigned);
  EXPECT_EQ(g_sprq.n_generic, 0);
  for (INTEGER f : g_sprq.flag) EXPECT_EQ(f, 0);
  for (INTEGER u : g_sprq.user) EXPECT_EQ(u, 0);
  // Local K-model off; reaction-set positions empty; cubic trace request off.
  EXPECT_EQ(g_lkm.on, 0);
  EXPECT_EQ(g_lkm.order, 0);
  EXPECT_EQ(g_lkm.valid, 0);
  EXPECT_EQ(g_rxclass.set(2).core, 0);
  EXPECT_EQ(g_rxclass.set(2).set, 0);
  EXPECT_EQ(g_cubic_eos.trace_request, 0);
}

TEST_F(Comld, PresetsTheFlashWorkAndState) {
  dirty();
  COMLD();
  for (int w = 1; w <= flw::kWords; ++w) EXPECT_EQ(g_flw.w(w), kUnassigned) << "table word " << w;
  for (int c = 1; c <= flw::kCounters; ++c) EXPECT_EQ(g_flw.ctr(c), 0) << "counter " << c;
  EXPECT_EQ(g_fls.status, 0);
  EXPECT_EQ(g_fls.result_ptr, 0);
  EXPECT_EQ(g_flspec.value, 0.0f);
  for (int k = 1; k <= fl3::kWords; ++k) EXPECT_EQ(g_fl3.w(k), 0);
  for (INTEGER s : g_fl3.state) EXPECT_EQ(s, kUndefInt);
}

// The flash work vectors: laid out on demand, kept while long enough, gone
// after the preset.
class FlashWorkVectors : public Comld {
 protected:
  static void fill_all(std::initializer_list<int> words, INTEGER n) {
    for (int w : words)
      for (INTEGER k = 1; k <= n; ++k) cm_setr(g_flw.w(w) + k, w + k / 1000.0);
  }
};

TEST_F(FlashWorkVectors, ModeOneLaysOutTheTwoPhaseWordsOnly) {
  FLWRK(0, 0);
  FLWRK(1, 6);
  for (int w = 1; w <= flw::kWords; ++w) {
    const bool two_phase = w >= 13 && w <= 16;
    EXPECT_EQ(g_flw.w(w) != kUnassigned, two_phase) << "table word " << w;
  }
  fill_all({13, 14, 15, 16}, 6);
  const INTEGER p13 = g_flw.w(13);
  FLWRK(1, 6);
  EXPECT_EQ(g_flw.w(13), p13);
  EXPECT_EQ(cm_getr(g_flw.w(16) + 6), 16.006);
}

TEST_F(FlashWorkVectors, ModeTwoAddsTheThreePhaseWordsAndLongerCountsGetNewVectors) {
  FLWRK(0, 0);
  FLWRK(2, 4);
  for (int w = 1; w <= flw::kWords; ++w)
    EXPECT_EQ(g_flw.w(w) != kUnassigned, w <= 17) << "table word " << w;
  fill_all({1, 7, 12, 13, 17}, 4);
  // Distinct vectors: writing each left the others alone.
  EXPECT_EQ(cm_getr(g_flw.w(1) + 4), 1.004);
  EXPECT_EQ(cm_getr(g_flw.w(12) + 1), 12.001);
  // More components than the vectors hold: every one is laid out again.
  FLWRK(2, 9);
  for (int w = 1; w <= 17; ++w) EXPECT_EQ(g_flw.n(w), 9) << "table word " << w;
  fill_all({1, 7, 12, 13, 17}, 9);
  EXPECT_EQ(cm_getr(g_flw.w(17) + 9), 17.009);
  FLWRK(0, 0);
  for (int w = 1; w <= flw::kWords; ++w) EXPECT_EQ(g_flw.w(w), kUnassigned);
}

}  // namespace
}  // namespace tvx
