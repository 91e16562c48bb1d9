// The vapour-liquid-liquid flash on the builder's sample (water, methane,
// n-octane under Peng-Robinson with constant water-hydrocarbon kij, the
// second-liquid method equal to the first, every isothermal flash on the
// rigorous route): the dispatch on the stream's own two-liquid record, then
// VFLASH and the stream reader. Equilibrium is checked with the test's own
// Peng-Robinson, built from the sample's constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "flashdrv/flas3p.hpp"
#include "flash/flashn.hpp"
#include "flash/flastp.hpp"
#include "flash/flwrk.hpp"
#include "flash3/vlle.hpp"
#include "flashdrv/uflsh.hpp"
#include "flashdrv/vflash.hpp"
#include "tests/flash/isocall.hpp"
#include "runtime/cpu.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/tolx1.hpp"
#include "tests/dbaccess/patest.hpp"
#include "tests/dbaccess/sampletest.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/thblk.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::dbtest {
namespace {

using RVec = std::vector<REAL>;
constexpr std::size_t kFlas3pPrNc = 3;  // water, methane, n-octane
constexpr INTEGER kSetVlle = 1, kSetVle = 2;

// The test's Peng-Robinson: the sample's critical constants and kij.
struct Pr {
  std::vector<eostest::Component> comps;
  std::vector<RVec> kij;
  Pr() {
    const BuildComponent w = sample_components()[6], m = sample_components()[0],
                         o = alkane_components()[7];
    for (const BuildComponent& b : {w, m, o}) comps.push_back({b.id.c_str(), b.tc, b.pc, b.omega});
    const VlleKij k = vlle_kij();
    kij = {{0.0, k.water_methane, k.water_octane},
           {k.water_methane, 0.0, k.methane_octane},
           {k.water_octane, k.methane_octane, 0.0}};
  }
  RVec lnf(const RVec& x, REAL t, REAL p, bool vapour) const {
    const kvtest::PrResult r = kvtest::pr_lnphi(comps, kij, x, t, p, vapour);
    RVec f(kFlas3pPrNc);
    for (std::size_t i = 0; i < kFlas3pPrNc; ++i) f[i] = x[i] > 0 ? std::log(x[i]) + r.lnphi[i] : 0.0;
    return f;
  }
  // Reduced Gibbs energy sum x ln(x phi) of one phase on its root.
  REAL g(const RVec& x, REAL t, REAL p, bool vapour) const {
    const RVec f = lnf(x, t, p, vapour);
    REAL s = 0;
    for (std::size_t i = 0; i < kFlas3pPrNc; ++i) s += x[i] * f[i];
    return s;
  }
  // The same on the root of lower Gibbs energy.
  REAL g_stable(const RVec& x, REAL t, REAL p) const {
    return std::min(g(x, t, p, true), g(x, t, p, false));
  }
};

// Counts the K-value calls of the three-phase stages around KCALC1.
int g_kcalc1_calls = 0;
void counting_kcalc1(INTEGER ncvl, INTEGER nctot, REAL* x1, REAL* x2, REAL* kval, REAL temp,
                     REAL pres, REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag,
                     INTEGER& istat, REAL frac1, REAL frac2, INTEGER* ipres, REAL& arg14,
                     INTEGER& ier) {
  ++g_kcalc1_calls;
  KCALC1(ncvl, nctot, x1, x2, kval, temp, pres, zv, zl, iphopt, ideriv, kxflag, istat, frac1,
         frac2, ipres, arg14, ier);
}

class VlleSample : public PaFiles {
 protected:
  void SetUp() override {
    PaFiles::SetUp();
    spec_ = vlle_sample(support_stem());
    ASSERT_EQ(open_and_count(build("vlle", spec_)).ierr, 0);
    g_vlle_kcalc = &counting_kcalc1;
    g_kcalc1_calls = 0;
  }
  void TearDown() override {
    g_vlle_kcalc = &KCALC1;
    ::PACLOS();
    PaFiles::TearDown();
  }
  static void use(INTEGER set) {
    g_ths.current_set = -1;
    INTEGER a = 0, b = 0, c = 0, d = 0;
    FCINIT(a, b, c, d, set);
  }
  // FEED current under the VLLE set with a fresh two-liquid record, or
  // (again) with the one stored; the K-value and flash tolerances tightened.
  void feed_record(bool again = false) {
    use(kSetVlle);
    SRSET(ISRNO("FEED"), kSrWritable);
    INTEGER st = -1;
    SRAUX(again ? kSrAuxRead : kSrAuxForm, 3, sr::kWork, st);
    ASSERT_EQ(st, 0);
    SRVLLE();
    ASSERT_TRUE(TwoLiquid::set());
    g_tol.w(4) = 1e-6;
    g_tol.w(5) = 1e-6;
  }
  // The services fuzz target's feed (n-octane with a tenth of methane and
  // a trace of water) as mole fractions of its single-precision rates, at
  // its temperature, 199.2 K in single precision.
  static RVec fuzz_feed() {
    const float rates[] = {0.0723F, 49.01F, 2000.0F};
    const float sum = rates[0] + rates[1] + rates[2];
    RVec z;
    for (float r : rates) z.push_back(static_cast<REAL>(r) / static_cast<REAL>(sum));
    return z;
  }
  static constexpr REAL kFuzzTemp = 199.19999694824219;
  struct Answer {
    INTEGER iffail = -1, kcalls = 0;
    REAL fv = 0, ftl = 0, s1 = 0, s2 = 0;
    RVec y, x, k, x1, x2;
  };
  // One isothermal flash of z through the dispatch; traced (print level 1)
  // to a unit that is not open, which takes no line.
  Answer flash(const RVec& z, REAL t, REAL p, bool traced = false) {
    constexpr INTEGER kClosedUnit = 91;
    fltest::IsoCall c(z, 1);
    c.t = t;
    c.p = p;
    c.unit = traced ? kClosedUnit : 6;
    c.print = traced ? 1 : 0;
    const INTEGER k0 = g_calls.calls(kStatKcalc);
    const int k1 = g_kcalc1_calls;
    c.run();
    Answer a;
    a.kcalls = g_calls.calls(kStatKcalc) - k0 + (g_kcalc1_calls - k1);
    a.iffail = c.iffail;
    a.fv = c.fvapor;
    a.ftl = c.ftotlq;
    a.y = c.y;
    a.x = c.x;
    a.k = c.k;
    a.s1 = TwoLiquid::share(1);
    a.s2 = TwoLiquid::share(2);
    const Vec<REAL> v1 = TwoLiquid::vec(1, l2p::kVecX, kFlas3pPrNc), v2 = TwoLiquid::vec(2, l2p::kVecX, kFlas3pPrNc);
    a.x1.assign(v1.p, v1.p + kFlas3pPrNc);
    a.x2.assign(v2.p, v2.p + kFlas3pPrNc);
    return a;
  }
  // One isothermal flash of z that is to answer two liquids and no vapour,
  // in balance with the feed: true where it did (both shares positive),
  // with each liquid's ln fugacities (the test's Peng-Robinson) in f1, f2.
  bool two_liquids(const RVec& z, REAL t, REAL p, Answer& a, RVec& f1, RVec& f2) {
    a = flash(z, t, p);
    EXPECT_EQ(a.iffail, 0);
    EXPECT_EQ(a.fv, 0.0);
    EXPECT_GT(a.s1, 0.0);
    EXPECT_GT(a.s2, 0.0);
    if (a.iffail != 0 || !(a.s1 > 0.0) || !(a.s2 > 0.0)) return false;
    f1 = pr_.lnf(a.x1, t, p, false);
    f2 = pr_.lnf(a.x2, t, p, false);
    for (std::size_t i = 0; i < kFlas3pPrNc; ++i)
      EXPECT_NEAR(a.s1 * a.x1[i] + a.s2 * a.x2[i], z[i], 1e-12) << i;
    return true;
  }
  // FLASHN of z under the set without the second-liquid method.
  Answer flashn(const RVec& z0, REAL t, REAL p) {
    use(kSetVle);
    RVec z = z0, x(kFlas3pPrNc, 0), y(kFlas3pPrNc, 0), k(kFlas3pPrNc, 0), xs(kFlas3pPrNc, 0), ys(kFlas3pPrNc, 0), w1(kFlas3pPrNc, 0), w2(kFlas3pPrNc, 0),
         w3(kFlas3pPrNc, 0), w4(kFlas3pPrNc, 0), w5(kFlas3pPrNc, 0);
    REAL g = 0, ftl = 0, fl = 0, fw = 0, fv = 0, spare = 0, zv = 0, zl = 0, arg = 0;
    INTEGER iffail = -1, kxopt = 0;
    FLASHN(6, kFlas3pPrNc, kFlas3pPrNc, 0, 0, 1, 0, 0, iffail, 0, 0, kxopt, 1.0, z.data(), x.data(), y.data(),
           k.data(), xs.data(), ys.data(), t, p, g, 1e-8, ftl, fl, fw, fv, spare, zv, zl, arg,
           w1.data(), w2.data(), w3.data(), w4.data(), w5.data(), 1);
    use(kSetVlle);
    Answer a;
    a.iffail = iffail;
    a.fv = fv;
    a.y = y;
    a.x = x;
    a.k = k;
    return a;
  }
  DatabaseSpec spec_;
  Pr pr_;
};

// The sample's feed at its state: vapour and two liquids in equilibrium, in
// balance with the feed, the result of the rigorous route, of lower Gibbs
// energy than the two-phase answer and than the feed as one phase; a second
// flash of the stream starts from the stored split and needs fewer K-value
// evaluations for the same answer.
TEST_F(VlleSample, ThreePhasesAtTheFeedsState) {
  feed_record();
  const RVec z = vlle_feed();
  const REAL t = vlle_feed_temp(), p = vlle_feed_pres();
  const Answer a = flash(z, t, p);
  ASSERT_EQ(a.iffail, 0);
  EXPECT_EQ(g_flw.jflnew, 1);  // not the fallback
  ASSERT_GT(a.fv, 0.0);
  ASSERT_LT(a.fv, 1.0);
  ASSERT_GT(a.s1, 0.0);
  ASSERT_GT(a.s2, 0.0);
  const REAL t1 = a.ftl * a.s1, t2 = a.ftl * a.s2;
  EXPECT_NEAR(a.fv + t1 + t2, 1.0, 1e-14);
  const RVec fy = pr_.lnf(a.y, t, p, true), f1 = pr_.lnf(a.x1, t, p, false),
             f2 = pr_.lnf(a.x2, t, p, false);
  // Equal fugacities in the three phases. The successive substitution holds
  // 1/K at 1e-15 and above, so a liquid composition below 1e-15 of the
  // vapour's (n-octane in the water-rich liquid: about 1e-23 at
  // equilibrium) stays at that floor; such a trace takes no part.
  for (std::size_t i = 0; i < kFlas3pPrNc; ++i) {
    EXPECT_NEAR(fy[i], f1[i], 1e-8) << i;
    if (a.x2[i] > 1e-14 * a.y[i]) {
      EXPECT_NEAR(f1[i], f2[i], 1e-8) << i;
    }
    EXPECT_NEAR(a.fv * a.y[i] + t1 * a.x1[i] + t2 * a.x2[i], z[i], 1e-12) << i;
  }
  // The liquids' own coefficients of the last iteration: exp of ln phi.
  const Vec<REAL> gl1 = TwoLiquid::vec(1, l2p::kVecCoef, kFlas3pPrNc), gl2 = TwoLiquid::vec(2, l2p::kVecCoef, kFlas3pPrNc);
  const kvtest::PrResult p1 = kvtest::pr_lnphi(pr_.comps, pr_.kij, a.x1, t, p, false);
  const kvtest::PrResult p2 = kvtest::pr_lnphi(pr_.comps, pr_.kij, a.x2, t, p, false);
  for (std::size_t i = 0; i < kFlas3pPrNc; ++i) {
    const long e = static_cast<long>(i + 1);
    EXPECT_NEAR(std::log(gl1(e)), p1.lnphi[i], 1e-6) << i;
    if (a.x2[i] > 1e-14 * a.y[i]) {
      EXPECT_NEAR(std::log(gl2(e)), p2.lnphi[i], 1e-6) << i;
    }
  }
  // Gibbs energies: three phases below two (FLASHN without the second
  // liquid) and below the feed as one phase.
  const REAL g3 = a.fv * pr_.g(a.y, t, p, true) + t1 * pr_.g(a.x1, t, p, false) +
                  t2 * pr_.g(a.x2, t, p, false);
  const Answer n = flashn(z, t, p);
  ASSERT_EQ(n.iffail, 0);
  const REAL g2 = n.fv * pr_.g(n.y, t, p, true) + (1 - n.fv) * pr_.g(n.x, t, p, false);
  EXPECT_LT(g3, g2 - 1e-6);
  EXPECT_LT(g3, pr_.g_stable(z, t, p) - 1e-6);

  // The stream reader answers the shares of the record the flash wrote.
  INTEGER st = -1;
  SRAUX(kSrAuxWrite, 3, sr::kWork, st);
  ASSERT_EQ(st, 0);
  const double l1 = stream_value("FEED", "L1Fraction"), l2 = stream_value("FEED", "L2Fraction");
  EXPECT_NEAR(l1, a.s1, 1e-6);
  EXPECT_NEAR(l1 + l2, 1.0, 1e-6);
  EXPECT_EQ(stream_value("FEED", "WaterFraction"), 0.0);
  feed_record(true);

  // Warm: the stream's record holds the split.
  const Answer b = flash(z, t, p);
  ASSERT_EQ(b.iffail, 0);
  EXPECT_LT(b.kcalls, a.kcalls);
  EXPECT_NEAR(b.fv, a.fv, 1e-7);
  EXPECT_NEAR(b.s1, a.s1, 1e-7);
  for (std::size_t i = 0; i < kFlas3pPrNc; ++i) EXPECT_NEAR(b.x2[i], a.x2[i], 1e-7) << i;
}

// Two liquids and no vapour (water and n-octane far above their bubble
// pressure): both liquids in equilibrium, K = Y/X of the mixed K.
TEST_F(VlleSample, LiquidLiquid) {
  feed_record();
  const RVec z = {0.5, 0.0, 0.5};
  const REAL t = vlle_feed_temp(), p = vlle_feed_pres();
  Answer a;
  RVec f1, f2;
  ASSERT_TRUE(two_liquids(z, t, p, a, f1, f2));
  for (std::size_t i = 0; i < kFlas3pPrNc; ++i) {
    if (z[i] <= 0) continue;
    EXPECT_NEAR(f1[i], f2[i], 1e-8) << i;
    EXPECT_NEAR(a.k[i], a.y[i] / a.x[i], 1e-14 * a.k[i]) << i;
  }
  // The liquids' own coefficients: exp of each liquid's ln phi.
  const Vec<REAL> g1 = TwoLiquid::vec(1, l2p::kVecCoef, kFlas3pPrNc), g2 = TwoLiquid::vec(2, l2p::kVecCoef, kFlas3pPrNc);
  const kvtest::PrResult p1 = kvtest::pr_lnphi(pr_.comps, pr_.kij, a.x1, t, p, false);
  const kvtest::PrResult p2 = kvtest::pr_lnphi(pr_.comps, pr_.kij, a.x2, t, p, false);
  for (std::size_t i = 0; i < kFlas3pPrNc; i += 2) {
    EXPECT_NEAR(std::log(g1(static_cast<long>(i + 1))), p1.lnphi[i], 1e-6) << i;
    EXPECT_NEAR(std::log(g2(static_cast<long>(i + 1))), p2.lnphi[i], 1e-6) << i;
  }
}

// Fewer phases: the answer equals FLASHN's on the set without the second
// liquid, and both shares are -1.0.
TEST_F(VlleSample, FewerPhasesEqualTheTwoPhaseFlash) {
  struct Case {
    RVec z;
    REAL p;
  };
  const Case cases[] = {
      {{0.0, 0.5, 0.5}, 2000.0},     // vapour and the hydrocarbon liquid
      {{0.0, 0.95, 0.05}, 100.0},    // vapour
      {{0.0, 0.02, 0.98}, 5000.0},   // one liquid
      {{0.02, 0.97, 0.01}, 2000.0},  // vapour and a water-rich liquid, or vapour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    feed_record();
    const Answer a = flash(c.z, vlle_feed_temp(), c.p);
    ASSERT_EQ(a.iffail, 0);
    EXPECT_EQ(a.s1, -1.0);
    EXPECT_EQ(a.s2, -1.0);
    const Answer n = flashn(c.z, vlle_feed_temp(), c.p);
    ASSERT_EQ(n.iffail, 0);
    EXPECT_NEAR(a.fv, n.fv, 1e-5);
    if (n.fv <= 0 || n.fv >= 1) continue;  // the K of an absent phase is not compared
    for (std::size_t i = 0; i < kFlas3pPrNc; ++i) {
      if (c.z[i] <= 0) continue;
      EXPECT_NEAR(a.k[i], n.k[i], 1e-4 * n.k[i]) << i;
      EXPECT_NEAR(a.x[i], n.x[i], 1e-5) << i;
    }
  }
}

// End to end through VFLASH type 1 and the stream reader: liquid 2 in the
// water outputs, fractions summing to 1, phases in balance.
TEST_F(VlleSample, VflashAndTheStreamReader) {
  const RVec z = vlle_feed();
  feed_record();
  const Answer a = flash(z, vlle_feed_temp(), vlle_feed_pres());
  ASSERT_EQ(a.iffail, 0);
  const SampleFlash f = sample_vflash("FEED", z, vlle_feed_temp(), vlle_feed_pres());
  ASSERT_EQ(f.status, 0);
  EXPECT_NEAR(f.fv + f.fl + f.fw, 1.0, 1e-6);
  ASSERT_GT(f.fv, 0.0);
  ASSERT_GT(f.fl, 0.0);
  ASSERT_GT(f.fw, 0.0);
  REAL diff = 0;
  for (std::size_t i = 0; i < kFlas3pPrNc; ++i) {
    EXPECT_NEAR(f.fv * f.y[i] + f.fl * f.x[i] + f.fw * f.w[i], z[i], 2e-6) << i;
    diff = std::max(diff, std::fabs(f.x[i] - f.w[i]));
  }
  EXPECT_GT(diff, 0.1);  // two different liquids
  // The vapour, liquid 1 and liquid 2 of the flash.
  EXPECT_NEAR(f.fv, a.fv, 1e-6);
  EXPECT_NEAR(f.fl, a.ftl * a.s1, 1e-6);
  EXPECT_NEAR(f.fw, a.ftl * a.s2, 1e-6);
  for (std::size_t i = 0; i < kFlas3pPrNc; ++i) {
    EXPECT_NEAR(f.y[i], a.y[i], 1e-6) << i;
    EXPECT_NEAR(f.x[i], a.x1[i], 1e-6) << i;
    EXPECT_NEAR(f.w[i], a.x2[i], 1e-6) << i;
  }
}

// The entropy flash at fixed temperature (UFLSH type 8) of a feed the
// services fuzz target found: nearly all n-octane with a little methane and
// a trace of water at 199.2 K, 15.6 MPa, entropy 0 (feed header word 6, the
// water fraction, not read). Its search passes pressures where the
// three-phase stages' K-values swing through a few sets (two to twelve) for
// good, and follows the feed's two liquids down to where n-octane boils in
// part (0.38 Pa): it answers (in balance with its phases at equal
// fugacities), and its K-value calls per
// isothermal flash stay within two runs' worth of the long-iteration end
// (two calls an iteration, 51 iterations): the stage, the feed's restart
// and the two-liquid refinement of the restart's split, each of which
// sees its cycle within a few periods, as do the passes of the free-water
// flash that stands in for the failed flash (16,215 calls in all); with
// those passes run out to their limit of 200 it took 20,599, a watch of
// two-set cycles alone made 37,795 here, the refinement run out to its
// pass limit 27,403, and a cycle run out would take the stage's whole
// limit of 500 iterations.
TEST_F(VlleSample, EntropyFlashOfAFuzzFeedAnswersWithinItsWork) {
  use(kSetVlle);
  constexpr INTEGER kEntropyAtT = 8;
  constexpr INTEGER kClassTemp = 1, kClassPres = 4, kClassEntropy = 29;
  auto record = [](ServiceRecords& r, const RVec& rates, REAL t, REAL p) {
    std::fill_n(r.feed, svr::kWords, 0.0F);
    REAL sum = 0;
    for (std::size_t i = 0; i < rates.size(); ++i) {
      srw(r.feed, svr::comp(static_cast<int>(i) + 1)) = static_cast<SINGLE>(rates[i]);
      sum += static_cast<SINGLE>(rates[i]);
    }
    srw(r.feed, svr::kRate) = static_cast<SINGLE>(sum);
    srw(r.feed, svr::kTemp) = static_cast<SINGLE>(DMCONV(t, kClassTemp, dmtab::kSetSi, dmtab::kSetInput));
    srw(r.feed, svr::kPres) = static_cast<SINGLE>(DMCONV(p, kClassPres, dmtab::kSetSi, dmtab::kSetInput));
  };
  struct Work {
    INTEGER status = -1, flashes = 0, kcalls = 0;
  };
  auto run = [](ServiceRecords& r, REAL spec) {
    Work w;
    const INTEGER f0 = g_calls.calls(fslot::kFlastp), k0 = g_calls.calls(kStatKcalc);
    const int c0 = g_kcalc1_calls;
    g_fsv.spec = static_cast<SINGLE>(spec);
    UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, kEntropyAtT, w.status);
    w.flashes = g_calls.calls(fslot::kFlastp) - f0;
    w.kcalls = g_calls.calls(kStatKcalc) - k0 + (g_kcalc1_calls - c0);
    return w;
  };
  // A three-phase answer of the sample's feed: its entropy from a flash at
  // 350 K, 2000 kPa, searched from 1000 kPa.
  const RVec z = vlle_feed();
  const SampleFlash at = sample_vflash("FEED", z, vlle_feed_temp(), vlle_feed_pres());
  ASSERT_EQ(at.status, 0);
  const REAL s_in = DMCONV(at.s() / vfl::kEntrScale, kClassEntropy, dmtab::kSetSi, dmtab::kSetInput);
  ServiceRecords ok;
  RVec rates(z.size());
  for (std::size_t i = 0; i < z.size(); ++i) rates[i] = 100.0 * z[i];
  record(ok, rates, vlle_feed_temp(), 0.5 * vlle_feed_pres());
  const Work good = run(ok, 100.0 * s_in);
  ASSERT_EQ(good.status, ufl::kDone);
  EXPECT_NEAR(DMCONV(srw(ok.vap, svr::kPres), kClassPres, dmtab::kSetInput, dmtab::kSetSi),
              vlle_feed_pres(), 1e-3 * vlle_feed_pres());
  ASSERT_GT(good.kcalls, 0);

  ServiceRecords r;
  record(r, {0.0723, 49.01, 2000.0}, 199.2, 15599.8);
  srw(r.feed, svr::kWaterFrac) = -0.437F;
  const Work hard = run(r, 0.0);
  std::printf("fuzz feed: status %d, %d flashes, %d K-value calls; the sample's feed %d flashes, %d K-value calls\n",
              hard.status, hard.flashes, hard.kcalls, good.flashes, good.kcalls);
  ASSERT_EQ(hard.status, ufl::kDone);
  const Pr pr;
  const REAL f = srw(r.feed, svr::kRate);
  const REAL t = DMCONV(srw(r.vap, svr::kTemp), kClassTemp, dmtab::kSetInput, dmtab::kSetSi);
  const REAL p = DMCONV(srw(r.vap, svr::kPres), kClassPres, dmtab::kSetInput, dmtab::kSetSi);
  std::vector<RVec> phases;
  for (const SINGLE* rec : {r.vap, r.liq, r.wat}) {
    const REAL n = srw(rec, svr::kRate);
    REAL sum = 0;
    for (std::size_t i = 0; i < kFlas3pPrNc; ++i) sum += srw(rec, svr::comp(static_cast<int>(i) + 1));
    EXPECT_NEAR(sum, n, 1e-5 * f);
    if (n <= 1e-6 * f) continue;
    RVec x(kFlas3pPrNc);
    for (std::size_t i = 0; i < kFlas3pPrNc; ++i) x[i] = srw(rec, svr::comp(static_cast<int>(i) + 1)) / n;
    phases.push_back(x);
  }
  for (std::size_t i = 0; i < kFlas3pPrNc; ++i) {
    const REAL total = srw(r.vap, svr::comp(static_cast<int>(i) + 1)) +
                       srw(r.liq, svr::comp(static_cast<int>(i) + 1)) +
                       srw(r.wat, svr::comp(static_cast<int>(i) + 1));
    EXPECT_NEAR(total, srw(r.feed, svr::comp(static_cast<int>(i) + 1)), 1e-5 * f) << i;
  }
  for (std::size_t k = 1; k < phases.size(); ++k) {
    const RVec a = pr.lnf(phases[0], t, p, true), b = pr.lnf(phases[k], t, p, false);
    for (std::size_t i = 0; i < kFlas3pPrNc; ++i)
      if (phases[0][i] > 1e-8 && phases[k][i] > 1e-8) {
        EXPECT_NEAR(a[i], b[i], 1e-3) << k << " " << i;
      }
  }
  constexpr int kPerIteration = 2, kLongEnd = 51, kRuns = 2;
  EXPECT_LE(hard.kcalls, hard.flashes * kPerIteration * kLongEnd * kRuns + good.kcalls);
}


// The same entropy flash: the liquid's entropy barely moves with pressure
// (30.9 to 21.5 units below the spec over 15.6 MPa to 0.66 Pa) until
// n-octane boils in part five decades below the start, which a walk in
// steps of at most half the pressure reaches only after 42 flashes. The
// search widens its steps in ln P once it has walked far without
// bracketing, closes in on the pressure it passed, and answers within 35
// flashes a state whose entropy (from VFLASH at the answer's temperature
// and pressure) is the spec, 0, to within a thousandth of the feed's
// distance from it, with the vapour and liquid both present.
TEST_F(VlleSample, EntropyFlashOfAFuzzFeedWidensItsPressureWalk) {
  use(kSetVlle);
  constexpr INTEGER kEntropyAtT = 8, kClassTemp = 1, kClassPres = 4;
  constexpr INTEGER kFlashBound = 35;
  constexpr REAL kSpecShare = 1e-3;  // |s(answer)| over |s(feed)|
  const REAL rates[] = {0.0723, 49.01, 2000.0};
  const REAL t_in = 199.2, p_in = 15599.8;
  ServiceRecords r;
  std::fill_n(r.feed, svr::kWords, 0.0F);
  REAL sum = 0;
  for (std::size_t i = 0; i < kFlas3pPrNc; ++i) {
    srw(r.feed, svr::comp(static_cast<int>(i) + 1)) = static_cast<SINGLE>(rates[i]);
    sum += static_cast<SINGLE>(rates[i]);
  }
  srw(r.feed, svr::kRate) = static_cast<SINGLE>(sum);
  srw(r.feed, svr::kTemp) = static_cast<SINGLE>(DMCONV(t_in, kClassTemp, dmtab::kSetSi, dmtab::kSetInput));
  srw(r.feed, svr::kPres) = static_cast<SINGLE>(DMCONV(p_in, kClassPres, dmtab::kSetSi, dmtab::kSetInput));
  srw(r.feed, svr::kWaterFrac) = -0.437F;
  const INTEGER f0 = g_calls.calls(fslot::kFlastp);
  g_fsv.spec = 0.0F;
  INTEGER status = -1;
  UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, kEntropyAtT, status);
  const INTEGER flashes = g_calls.calls(fslot::kFlastp) - f0;
  ASSERT_EQ(status, ufl::kDone);
  EXPECT_LE(flashes, kFlashBound);
  const REAL t = DMCONV(srw(r.vap, svr::kTemp), kClassTemp, dmtab::kSetInput, dmtab::kSetSi);
  const REAL p = DMCONV(srw(r.vap, svr::kPres), kClassPres, dmtab::kSetInput, dmtab::kSetSi);
  EXPECT_NEAR(t, t_in, 1e-4 * t_in);
  EXPECT_GT(srw(r.vap, svr::kRate), 0.0F);
  EXPECT_GT(srw(r.liq, svr::kRate), 0.0F);
  const RVec z = fuzz_feed();
  const SampleFlash at = sample_vflash("FEED", z, t, p);
  const SampleFlash feed = sample_vflash("FEED", z, t, p_in);
  ASSERT_EQ(at.status, 0);
  ASSERT_EQ(feed.status, 0);
  ASSERT_GT(std::fabs(feed.s()), 0.0);
  EXPECT_LE(std::fabs(at.s()), kSpecShare * std::fabs(feed.s())) << p << " kPa";
  EXPECT_GT(at.fv, 0.0);
}

// The fuzz feed's dense liquid (n-octane with a tenth of methane and
// 3.5e-5 of water at 199.2 K) at 15.6 down to 8.1 MPa, where the
// free-water flash that stood in for a failed three-phase flash answered
// one liquid holding all the water: two liquids, nearly pure water beside
// the n-octane liquid, in balance with the feed, at equal fugacities in
// every component both hold above a trace, and of lower Gibbs energy than
// the feed as one liquid.
TEST_F(VlleSample, DenseLiquidOfAFuzzFeedPartsItsWater) {
  feed_record();
  const RVec z = fuzz_feed();
  const REAL t = kFuzzTemp;
  constexpr REAL kTraceLevel = 1e-13;  // a component below it in a liquid is not judged
  for (const REAL p : {15599.800646734424, 11929.41, 8094.1731}) {
    SCOPED_TRACE(p);
    Answer a;
    RVec f1, f2;
    if (!two_liquids(z, t, p, a, f1, f2)) continue;
    for (std::size_t i = 0; i < kFlas3pPrNc; ++i)
      if (a.x1[i] > kTraceLevel && a.x2[i] > kTraceLevel) {
        EXPECT_NEAR(f1[i], f2[i], 1e-6) << i;
      }
    EXPECT_LT(a.s1 * pr_.g(a.x1, t, p, false) + a.s2 * pr_.g(a.x2, t, p, false),
              pr_.g(z, t, p, false));
  }
}

// The fuzz feed's dense liquid at 199.2 K, where the three-phase stages
// fail and the feed's stability test finds its water: the recovery
// refines that split as two liquids before it restarts the stages, and
// the answer, stable, stands. The flash takes at most two runs of the
// stage to its long-iteration end in K-value calls (two calls an
// iteration, 51 iterations: the stage that failed, then the feed's test
// and the refinement); restarted stages, whose K-values of the trace of
// n-octane in the water swing for good, would run to their limit first.
TEST_F(VlleSample, RecoveryAnswersTheFeedsTwoLiquidsBeforeRestartingTheStages) {
  feed_record();
  const RVec z = fuzz_feed();
  const REAL t = kFuzzTemp;
  constexpr int kPerIteration = 2, kLongEnd = 51, kRuns = 2;
  for (const REAL p : {15599.800646734424, 11929.41, 8094.1731}) {
    SCOPED_TRACE(p);
    Answer a;
    RVec f1, f2;
    if (!two_liquids(z, t, p, a, f1, f2)) continue;
    EXPECT_LE(a.kcalls, kPerIteration * kLongEnd * kRuns);
  }
}

// The fuzz feed's dense liquid at 199.2 K as an entropy search at fixed
// temperature walks it down from 15.6 MPa: once a flash's stages failed
// and its recovery answered two liquids, the next flash of the feed starts
// from those liquids. Each next flash answers two liquids in balance at
// equal fugacities with at most half the K-value calls of the first (whose
// stages run to their end before the recovery), and the same liquids as a
// flash at its state after a vapour-liquid answer between, which starts
// from the stages again and takes as many calls as the first.
TEST_F(VlleSample, NextFlashStartsFromTheRecoveredLiquids) {
  feed_record();
  const RVec z = fuzz_feed();
  const REAL t = kFuzzTemp;
  constexpr REAL kLowPres = 0.1;      // kPa: n-octane boils in part, a vapour-liquid answer
  constexpr REAL kSameLiquid = 1e-7;  // relative: the refinement's K-value tolerance
  constexpr REAL kTraceLevel = 1e-13; // a component below it in a liquid is not compared
  Answer first;
  RVec f1, f2;
  ASSERT_TRUE(two_liquids(z, t, 15599.800646734424, first, f1, f2));
  for (const REAL p : {11929.41, 8094.1731}) {
    SCOPED_TRACE(p);
    Answer next;
    ASSERT_TRUE(two_liquids(z, t, p, next, f1, f2));
    EXPECT_LE(2 * next.kcalls, first.kcalls);
    for (std::size_t i = 0; i < kFlas3pPrNc; ++i)
      if (next.x1[i] > kTraceLevel && next.x2[i] > kTraceLevel) {
        EXPECT_NEAR(f1[i], f2[i], 1e-6) << i;
      }
    const Answer between = flash(z, t, kLowPres);
    ASSERT_EQ(between.iffail, 0);
    ASSERT_GT(between.fv, 0.0);
    ASSERT_LT(between.fv, 1.0);
    Answer fresh;
    ASSERT_TRUE(two_liquids(z, t, p, fresh, f1, f2));
    EXPECT_GT(2 * fresh.kcalls, first.kcalls);
    EXPECT_NEAR(next.s1, fresh.s1, kSameLiquid * fresh.s1);
    EXPECT_NEAR(next.s2, fresh.s2, kSameLiquid * fresh.s2);
    for (std::size_t i = 0; i < kFlas3pPrNc; ++i) {
      if (fresh.x1[i] > kTraceLevel) {
        EXPECT_NEAR(next.x1[i], fresh.x1[i], kSameLiquid * fresh.x1[i]) << i;
      }
      if (fresh.x2[i] > kTraceLevel) {
        EXPECT_NEAR(next.x2[i], fresh.x2[i], kSameLiquid * fresh.x2[i]) << i;
      }
    }
  }
}

// The fuzz feed's dense liquid (n-octane with a tenth of methane and a
// trace of water at 199.2 K, 15.6 MPa) where the three-phase flash fails
// (a route that fails in its place): the free-water flash that stands in
// for it turns its trial vapour through a cycle of a few states that
// repeat to the last bit from about its 90th pass to its limit of 200.
// Untraced, the passes skip whole turns of the cycle to the limit; traced,
// they run one by one. Both end on the same answer to the last bit, the
// untraced one with far fewer K-value calls.
TEST_F(VlleSample, FallbackPassCycleSkipsToTheLimitsAnswer) {
  feed_record();
  const IsoRoutes saved = g_iso_routes;
  g_iso_routes.at(IsoRoute::kFlas3p) = +[](IsoFlash& a) { *a.iffail = kIsoFailed; };
  const RVec z = fuzz_feed();
  const REAL t = kFuzzTemp, p = 15599.800646734424;
  const Answer skipped = flash(z, t, p);
  const Answer stepped = flash(z, t, p, true);
  auto words = [](const Answer& a) {
    return std::make_tuple(a.iffail, a.fv, a.ftl, a.s1, a.s2, a.x, a.y, a.k, a.x1, a.x2);
  };
  EXPECT_EQ(words(skipped), words(stepped));
  constexpr INTEGER kSkippedPasses = 50;
  EXPECT_LT(skipped.kcalls + kSkippedPasses, stepped.kcalls);
  std::printf("dense liquid: %d K-value calls, traced %d\n", skipped.kcalls, stepped.kcalls);
  g_iso_routes = saved;
}

}  // namespace
}  // namespace tvx::dbtest
