// Isothermal flash dispatch: which algorithm runs for each flash method
// switch, selector, method set and feed; the fallbacks, the notes and their
// counters, the call count roll-over and the stored-result record.
#include "flashdrv/flastp.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "datamgr/gblock.hpp"
#include "flash/btplim.hpp"
#include "flash/flwrk.hpp"
#include "tests/flash/fltest.hpp"
#include "tests/flash/isocall.hpp"
#include "runtime/cpu.hpp"

namespace tvx::fltest {
namespace {

constexpr int kRoutes = static_cast<int>(IsoRoute::kCount);

// Counting stand-ins: each records its call and answers the code set for it.
struct Standins {
  std::array<int, kRoutes> calls = {};
  std::array<INTEGER, kRoutes> answer = {};
  std::vector<IsoRoute> order;
};
Standins g_st;

template <IsoRoute R>
void standin(IsoFlash& a) {
  const int r = static_cast<int>(R);
  ++g_st.calls[static_cast<std::size_t>(r)];
  g_st.order.push_back(R);
  *a.iffail = g_st.answer[static_cast<std::size_t>(r)];
  *a.fvapor = 0.25 + 0.1 * r;  // a split that tells the routes apart
  *a.fliqhc = 1.0 - *a.fvapor;
  *a.fwater = 0.0;
  *a.ftotlq = *a.fliqhc;
  for (INTEGER i = 1; i <= *a.n; ++i) a.k[i - 1] = 1.0 + r + 0.01 * i;
}

// A feed of the sample's two-phase composition with water fraction zw.
RVec feed(REAL zw) {
  RVec z(kNc, 0.0);
  for (int i = 0; i < kNc; ++i) z[static_cast<std::size_t>(i)] = kTwoPhase[static_cast<std::size_t>(i)] * (1 - zw);
  z[kWater - 1] = zw;
  return z;
}

// One isothermal flash call of the sample's feed.
struct Call : IsoCall {
  explicit Call(REAL zw) : IsoCall(feed(zw), kWater) {}
};

class Flastp : public FlashDb {
 protected:
  void SetUp() override {
    saved_ = g_iso_routes;
    g_iso_routes.at(IsoRoute::kFlasht) = &standin<IsoRoute::kFlasht>;
    g_iso_routes.at(IsoRoute::kFlashn) = &standin<IsoRoute::kFlashn>;
    g_iso_routes.at(IsoRoute::kFlashc) = &standin<IsoRoute::kFlashc>;
    g_iso_routes.at(IsoRoute::kFlas3p) = &standin<IsoRoute::kFlas3p>;
    g_iso_routes.at(IsoRoute::kFls3w1) = &standin<IsoRoute::kFls3w1>;
    g_st = Standins{};
    FLWRK(flw::kModePreset, 0);
    g_gdp.w(fdbg::kMethod) = 0;
    g_gdp.w(fdbg::kGibbs) = 0;
    g_gdp.w(fdbg::kDump) = 0;
    g_gdp.w(fdbg::kPrint) = 0;
    g_gcl.w(gcl::kFlashOption) = 0;
    g_fls.status = 0;
    g_fls.result_ptr = 0;
    use(kSetPr);
  }
  void TearDown() override {
    g_iso_routes = saved_;
    g_gdp.w(fdbg::kMethod) = 0;
    g_gdp.w(fdbg::kGibbs) = 0;
    g_gdp.w(fdbg::kDump) = 0;
    g_gdp.w(fdbg::kPrint) = 0;
    g_gcl.w(gcl::kFlashOption) = 0;
    g_fls = FlashState{};
  }
  static int calls(IsoRoute r) { return g_st.calls[static_cast<std::size_t>(r)]; }
  static void answer(IsoRoute r, INTEGER code) { g_st.answer[static_cast<std::size_t>(r)] = code; }
  IsoRoutes saved_;
};

// Every combination of the flash method switch, the Gibbs selector, the
// K-value method (cubic 101; 107, fugacity based but not cubic; the
// correlation 103), the second-liquid method (absent, the same, another),
// the water in the feed and a two-phase flash that solves or fails: the
// routes taken against the rule written out independently.
TEST_F(Flastp, RoutingTable) {
  using R = IsoRoute;
  const INTEGER methods[] = {0, 1, 2, 3, 4, -1};
  const REAL waters[] = {0.0, 0.5, 0.99999999};
  const INTEGER sets[] = {kSetPr, kSetSame, kSetOther};
  const INTEGER codes[] = {101, 107, 103};
  for (INTEGER m : methods)
    for (INTEGER gibbs : {0, 1})
      for (INTEGER set : sets)
        for (INTEGER code : codes)
          for (REAL zw : waters)
            for (INTEGER nfail : {0, 1}) {
              SCOPED_TRACE(testing::Message() << "MDCFLA " << m << " Gibbs " << gibbs << " set "
                                              << set << " code " << code << " water " << zw
                                              << " FLASHN " << nfail);
              g_st = Standins{};
              answer(R::kFlashn, nfail);
              g_gdp.w(fdbg::kMethod) = m;
              g_gdp.w(fdbg::kGibbs) = gibbs;
              use(set);
              const INTEGER at1 = th_iword(th::kSecCode, th::kSlotK);
              const INTEGER at2 = th_iword(th::kSecCode, th::kSlotK2);
              const INTEGER code1 = cm_geti(at1), code2 = cm_geti(at2);
              cm_seti(at1, code);
              if (set == kSetSame) cm_seti(at2, code);
              Call c(zw);
              c.run();
              cm_seti(at1, code1);
              cm_seti(at2, code2);
              // The rule: rigorous with the switch at 2, 3 or negative and
              // no Gibbs selector. A second-liquid method: the
              // vapour-liquid-liquid flash for a fugacity-based method that
              // is the same in both slots, else none. Without one: the
              // rigorous free-water flash for a feed with water (not all
              // water), else the two-phase flash, after whose failure the
              // corrected flash runs under a cubic method. A failed rigorous
              // route and the comparison mode end with the free-water flash.
              const bool rigorous = gibbs == 0 && (m == 2 || m == 3 || m < 0);
              const bool fugacity = code != 103, cubic = code == 101;
              std::vector<R> expect;
              bool solved = true;
              if (rigorous) {
                if (set != kSetPr) {
                  if (fugacity && set == kSetSame) expect.push_back(R::kFlas3p);
                } else if (zw > 0 && zw < 0.9999995) {
                  expect.push_back(R::kFls3w1);
                } else if (zw == 0) {
                  expect.push_back(R::kFlashn);
                  if (nfail != 0) {
                    if (cubic)
                      expect.push_back(R::kFlashc);
                    else
                      solved = false;
                  }
                }
              }
              const bool rig_solved = !expect.empty() && solved;
              if (expect.empty() || !solved || m == 3) expect.push_back(R::kFlasht);
              EXPECT_EQ(g_st.order, expect);
              EXPECT_EQ(c.iffail, 0);
              const bool jfl = rig_solved && m != 3 && expect.front() != R::kFls3w1;
              EXPECT_EQ(g_flw.jflnew, jfl ? 1 : 0);
            }
}

// Failed rigorous routes fall back; code 10 is accepted when noted.
TEST_F(Flastp, FallbacksAndAcceptedCodes) {
  g_gdp.w(fdbg::kMethod) = 2;
  struct Case {
    INTEGER set;
    REAL zw;
    INTEGER print;
    INTEGER flashn, flashc, flas3p, fls3w1;
    std::vector<IsoRoute> order;
    INTEGER iffail;
    INTEGER notes;  // failure notes (counter 1)
  };
  using R = IsoRoute;
  const Case cases[] = {
      // Two-phase flash fails, the corrected flash too: free-water flash.
      {kSetPr, 0.0, 0, 1, 1, 0, 0, {R::kFlashn, R::kFlashc, R::kFlasht}, 0, 0},
      // The quiet failure: no note even with printing, both fall back.
      {kSetPr, 0.0, 1, 111, 111, 0, 0, {R::kFlashn, R::kFlashc, R::kFlasht}, 0, 0},
      // Printing: the corrected flash's code 10 is noted and accepted.
      {kSetPr, 0.0, 1, 1, 10, 0, 0, {R::kFlashn, R::kFlashc}, 0, 2},
      // Without printing code 10 is not accepted.
      {kSetPr, 0.0, 0, 1, 10, 0, 0, {R::kFlashn, R::kFlashc, R::kFlasht}, 0, 0},
      // The corrected flash solves.
      {kSetPr, 0.0, 0, 1, 0, 0, 0, {R::kFlashn, R::kFlashc}, 0, 0},
      // The rigorous free-water flash: code 10 accepted at any print level.
      {kSetPr, 0.5, 0, 0, 0, 0, 10, {R::kFls3w1}, 0, 0},
      {kSetPr, 0.5, 0, 0, 0, 0, 1, {R::kFls3w1, R::kFlasht}, 0, 0},
      // The vapour-liquid-liquid flash: code 10 only when noted.
      {kSetSame, 0.0, 0, 0, 0, 10, 0, {R::kFlas3p, R::kFlasht}, 0, 0},
      {kSetSame, 0.0, 1, 0, 0, 10, 0, {R::kFlas3p}, 0, 1},
      // Other codes of a rigorous route end above 1 as 1 in the tail... they fall back.
      {kSetSame, 0.0, 1, 0, 0, 7, 0, {R::kFlas3p, R::kFlasht}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.set << " zw " << c.zw << " print " << c.print
                                    << " codes " << c.flashn << " " << c.flashc << " " << c.flas3p
                                    << " " << c.fls3w1);
    g_st = Standins{};
    FLWRK(flw::kModePreset, 0);
    answer(R::kFlashn, c.flashn);
    answer(R::kFlashc, c.flashc);
    answer(R::kFlas3p, c.flas3p);
    answer(R::kFls3w1, c.fls3w1);
    use(c.set);
    Call call(c.zw);
    call.print = c.print;
    call.run();
    EXPECT_EQ(g_st.order, c.order);
    EXPECT_EQ(call.iffail, c.iffail);
    EXPECT_EQ(g_flw.ctr(flw::kCtrFailure), c.notes);
  }
}

// The flash print level 2 raises the effective level: a failed
// vapour-liquid-liquid flash is noted and its code 10 accepted at print 0.
TEST_F(Flastp, FlashPrintLevelRaisesTheEffectiveLevel) {
  g_gdp.w(fdbg::kMethod) = 2;
  g_gdp.w(fdbg::kPrint) = 2;
  answer(IsoRoute::kFlas3p, 10);
  use(kSetSame);
  Call c(0.0);
  c.run();
  EXPECT_EQ(g_st.order, std::vector<IsoRoute>{IsoRoute::kFlas3p});
  EXPECT_EQ(c.iffail, 0);
  EXPECT_EQ(g_flw.ctr(flw::kCtrFailure), 1);
}

// A polymer system (set name "POLYSYH") always takes the free-water flash.
TEST_F(Flastp, PolymerSystemTakesTheFreeWaterFlash) {
  g_gdp.w(fdbg::kMethod) = 2;
  use(kSetPolymer);
  Call c(0.0);
  c.run();
  EXPECT_EQ(g_st.order, std::vector<IsoRoute>{IsoRoute::kFlasht});
}

TEST_F(Flastp, CompanyOptionThreeForcesRigorousSwitch) {
  g_gcl.w(gcl::kFlashOption) = 3;
  Call c(0.0);
  c.run();
  EXPECT_EQ(g_gdp.w(fdbg::kMethod), 2);
  EXPECT_EQ(g_st.order.front(), IsoRoute::kFlashn);
}

// Notes stop at their limits (200 failure notes, 10 skip notes) unless the
// flash dump level is positive.
TEST_F(Flastp, NoteLimits) {
  g_gdp.w(fdbg::kMethod) = 2;
  answer(IsoRoute::kFlashn, 1);
  answer(IsoRoute::kFlashc, 1);
  for (int i = 0; i < 150; ++i) {
    Call c(0.0);
    c.print = 1;
    c.run();
  }
  EXPECT_EQ(g_flw.ctr(flw::kCtrFailure), 200);  // two notes a call, stopped at 200
  g_gdp.w(fdbg::kDump) = 1;
  Call more(0.0);
  more.print = 1;
  more.run();
  EXPECT_EQ(g_flw.ctr(flw::kCtrFailure), 202);

  use(kSetOther);
  for (int i = 0; i < 15; ++i) {
    Call c(0.0);
    c.print = 1;
    c.run();
  }
  EXPECT_EQ(g_flw.ctr(flw::kCtrSkipVlle), 10);
  Call quiet(0.0);  // print level 0: no note, not counted
  FLWRK(flw::kModePreset, 0);
  quiet.run();
  EXPECT_EQ(g_flw.ctr(flw::kCtrSkipVlle), 0);
}

TEST_F(Flastp, CallCountRollsOver) {
  g_calls.calls(fslot::kFlastp) = fslot::kRollOver - 2;
  Call c(0.0);
  c.run();
  EXPECT_EQ(g_calls.calls(fslot::kFlastp), fslot::kRollOver - 1);
  EXPECT_EQ(g_flw.ctr(flw::kCtrOverFlastp), 0);
  c.run();
  EXPECT_EQ(g_calls.calls(fslot::kFlastp), 0);
  EXPECT_EQ(g_flw.ctr(flw::kCtrOverFlastp), 1);
}

// Tail of a rigorous route: the sought variable and its step limit, and the
// stored-result record under flash status 1 and 2.
TEST_F(Flastp, RigorousTailAndStoredResult) {
  g_gdp.w(fdbg::kMethod) = 2;
  const INTEGER rec = ICMGTD(10 + kNc, 1);
  for (INTEGER status : {1, 2}) {
    g_fls.status = status;
    g_fls.result_ptr = rec;
    Call c(0.0);
    c.itpfix = 2;
    c.p = 1000.0;
    c.run();
    EXPECT_EQ(g_st.order.back(), IsoRoute::kFlashn);
    EXPECT_EQ(c.var, 1000.0);
    // 1000 kPa is 145 psia: (0.5 - 0.0006 x 145.04) x 1000, about 413 kPa.
    EXPECT_NEAR(c.steps[2], 413.0, 0.1);
    EXPECT_EQ(c.steps[0], c.steps[2]);
    EXPECT_EQ(g_fls.status, 1);
    EXPECT_EQ(cm_getr(rec + 1), 300.0);
    EXPECT_EQ(cm_getr(rec + 4), 1000.0);
    EXPECT_EQ(cm_getr(rec + 7), c.fliqhc);
    EXPECT_EQ(cm_getr(rec + 10), c.fvapor);
    for (int i = 1; i <= kNc; ++i) EXPECT_EQ(cm_getr(rec + 10 + i), c.k[static_cast<std::size_t>(i - 1)]);
  }
  // Flash status 0: the record is left alone.
  cm_setr(rec + 1, -1.0);
  g_fls.status = 0;
  Call c(0.0);
  c.run();
  EXPECT_EQ(cm_getr(rec + 1), -1.0);
  EXPECT_EQ(g_fls.status, 0);
  INTEGER r = rec;
  CMFRED(r);
}

// Pseudo roots: the free-water flash runs once more on real roots when a
// present phase was solved on a pseudo root, at most once.
void pseudo_standin(IsoFlash& a) {
  standin<IsoRoute::kFlasht>(a);
  g_thm.iseudl = g_thm.iseudi == 1 ? 1 : 0;  // real roots when asked for them
}

void absent_pseudo_standin(IsoFlash& a) {
  standin<IsoRoute::kFlasht>(a);
  *a.fliqhc = 0.0;
  *a.fvapor = 1.0;
  g_thm.iseudl = 0;
}

TEST_F(Flastp, PseudoRootRepeat) {
  g_iso_routes.at(IsoRoute::kFlasht) = &pseudo_standin;
  g_thm.real_root = 1;
  Call c(0.0);
  c.print = 1;
  c.run();
  EXPECT_EQ(calls(IsoRoute::kFlasht), 2);
  EXPECT_EQ(g_thm.iseudi, 0);
  EXPECT_EQ(g_flw.ctr(flw::kCtrPseudoRoot), 1);
  // Real roots throughout: no repeat.
  g_iso_routes.at(IsoRoute::kFlasht) = &standin<IsoRoute::kFlasht>;
  g_st = Standins{};
  Call d(0.0);
  d.run();
  EXPECT_EQ(calls(IsoRoute::kFlasht), 1);
  // A pseudo root only in a phase that is not present: no repeat.
  g_iso_routes.at(IsoRoute::kFlasht) = &absent_pseudo_standin;
  g_st = Standins{};
  Call e(0.0);
  e.run();
  EXPECT_EQ(calls(IsoRoute::kFlasht), 1);
  g_thm.real_root = 0;
}

TEST_F(Flastp, CorrectedFlashWorkVectors) {
  FLWRK(flw::kModeCorrected, 4);
  EXPECT_NE(g_flw.w(26), kUnassigned);
  EXPECT_EQ(g_flw.n(22), 16);
  EXPECT_EQ(g_flw.n(24), 20);
  EXPECT_EQ(g_flw.n(18), 4);
  const INTEGER w26 = g_flw.w(26);
  FLWRK(flw::kModeCorrected, 3);  // already laid out for more
  EXPECT_EQ(g_flw.w(26), w26);
  EXPECT_EQ(g_flw.w(13), kUnassigned);  // mode 3 lays out only its own words
}

}  // namespace
}  // namespace tvx::fltest
