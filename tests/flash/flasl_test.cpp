// Specified-fraction flashes: the Wilson start estimate against a root solved
// here, pure propane and binary bubble and dew points under Peng-Robinson
// against independent fugacity iterations, the supercritical codes, and the
// two solvers against each other on C1..C10.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "flash/flasl1.hpp"
#include "flash/flasl2.hpp"
#include "flash/flsngl.hpp"
#include "flash/flwrk.hpp"
#include "frtest.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "runtime/tolx1.hpp"

namespace tvx::frtest {
namespace {

// Wilson K-values (A = 7/3 ln 10) and the root of the Rachford-Rice sum by
// bisection on T (psought false) or ln P.
REAL wilson_root(const std::vector<Component>& c, const RVec& z, REAL v, bool psought, REAL t, REAL p) {
  auto f = [&](REAL u) {
    const REAL tt = psought ? t : u, pp = psought ? std::exp(u) : p;
    REAL s = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
      const REAL k = c[i].pc / pp * std::exp(kWilsonA * (1 + c[i].omega) * (1 - c[i].tc / tt));
      s += z[i] * (k - 1) / (1 + v * (k - 1));
    }
    return s;
  };
  REAL lo = psought ? std::log(1e-3) : 50.0, hi = psought ? std::log(1e6) : 1000.0;
  for (int i = 0; i < 200; ++i) {
    const REAL mid = 0.5 * (lo + hi);
    // F rises with T and falls with P.
    ((f(mid) > 0) == psought ? lo : hi) = mid;
  }
  const REAL u = 0.5 * (lo + hi);
  return psought ? std::exp(u) : u;
}

struct Consts {
  RVec tc, pc, om;
  explicit Consts(const std::vector<Component>& c) {
    for (const Component& x : c) {
      tc.push_back(x.tc);
      pc.push_back(x.pc);
      om.push_back(x.omega);
    }
  }
};

TEST(Theta1, WilsonRootCapAndUndefinedConstants) {
  const std::vector<Component> c = {eostest::kMethane, eostest::kPropane, eostest::kButane};
  const RVec z = {0.3, 0.3, 0.4};
  Consts k(c);
  RVec a1(3), a2(3);
  struct Case {
    REAL v, vroot;  // given fraction and the fraction the estimate works at
  };
  for (const Case cs : {Case{0.5, 0.5}, Case{0.0, 0.05}, Case{1.0, 0.95}, Case{0.3, 0.3}}) {
    SCOPED_TRACE(cs.v);
    REAL t = 250.0, p = 2000.0;
    THETA1(1, 3, k.tc.data(), k.pc.data(), k.om.data(), z.data(), cs.v, t, p, a1.data(), a2.data());
    EXPECT_EQ(p, 2000.0);
    // The Newton iteration stops on a step below 1 K: well inside 0.5 K.
    EXPECT_NEAR(t, wilson_root(c, z, cs.vroot, false, 0, 2000.0), 0.5);
    t = 300.0;
    THETA1(2, 3, k.tc.data(), k.pc.data(), k.om.data(), z.data(), cs.v, t, p, a1.data(), a2.data());
    EXPECT_EQ(t, 300.0);
    EXPECT_NEAR(p, wilson_root(c, z, cs.vroot, true, 300.0, 0), 1.0);
  }
  // Pure methane above its critical pressure: the root lies above Tc, the
  // estimate stops at the largest Tc of the feed.
  {
    const RVec zm = {1.0, 0.0, 0.0};
    REAL t = 100.0, p = 10000.0;
    THETA1(1, 3, k.tc.data(), k.pc.data(), k.om.data(), zm.data(), 0.5, t, p, a1.data(), a2.data());
    EXPECT_EQ(t, c[0].tc);
  }
  // One undefined constant: the entry value, clipped to the range.
  {
    RVec om = k.om;
    om[1] = -1e38;
    REAL t = 6000.0, p = 5e10;
    THETA1(1, 3, k.tc.data(), k.pc.data(), om.data(), z.data(), 0.5, t, p, a1.data(), a2.data());
    EXPECT_EQ(t, 5000.0);
    EXPECT_EQ(p, 5e10);
    THETA1(2, 3, k.tc.data(), k.pc.data(), om.data(), z.data(), 0.5, t, p, a1.data(), a2.data());
    EXPECT_EQ(p, 1e10);
    // A fixed pressure or temperature that is not positive: no estimate.
    t = 250.0;
    p = 0.0;
    THETA1(1, 3, k.tc.data(), k.pc.data(), k.om.data(), z.data(), 0.5, t, p, a1.data(), a2.data());
    EXPECT_EQ(t, 250.0);
    // Any other switch changes nothing.
    t = 6000.0;
    THETA1(0, 3, k.tc.data(), k.pc.data(), k.om.data(), z.data(), 0.5, t, p, a1.data(), a2.data());
    EXPECT_EQ(t, 6000.0);
  }
}

class FracFlashTest : public FracFiles {};

// Pure propane under Peng-Robinson at 300 K: the saturation pressure of the
// equation of state, about 998 kPa (NIST Chemistry WebBook, propane
// saturation at 300 K: 0.9977 MPa), solved here by equal fugacities.
// The inner bubble-temperature solve on ln K = ln k + s (1 - t/T), s = t
// dK/dT / K: a model with a root converges on it (closed form), one whose
// residual sum z (K - 1) stays positive (one K rising with T, the other
// falling: the sum is 4 cosh) fails at once instead of cycling to maxit.
TEST(Theta2, BubbleTemperatureModelWithAndWithoutRoot) {
  const REAL t = 250.0, z[2] = {0.5, 0.5};
  struct Case {
    REAL k1, k2, s1, s2;
    bool root;
  };
  for (const Case c : {Case{2.0, 0.2, 5.0, 5.0, true}, Case{2.0, 2.0, 5.0, -5.0, false}}) {
    REAL k[2] = {c.k1, c.k2};
    const REAL dk[2] = {c.s1 * c.k1 / t, c.s2 * c.k2 / t};
    REAL a1[2] = {}, a2[2] = {}, xnew = 0;
    INTEGER iter = 0, irc = -1;
    THETA2(0, 0, 1e-6, 1e-8, 1, 2, z, 0.0, t, 1e6, k, dk, a1, a2, 100, iter, irc, xnew);
    if (c.root) {
      // 0.5 (2 + 0.2) e^u = 1 with u = 5 (1 - t/T).
      const REAL u = std::log(1.0 / 1.1);
      ASSERT_EQ(irc, 0);
      EXPECT_NEAR(xnew, t / (1.0 - u / 5.0), 1e-5);
    } else {
      EXPECT_EQ(irc, 1);
      EXPECT_LT(iter, 20);
    }
  }
}

TEST_F(FracFlashTest, PurePropane) {
  open_comps({eostest::kPropane});
  const RVec z = {1.0};
  const Sat sat = saturation(z, true, true, 300.0, 900.0);
  EXPECT_NEAR(sat.p, 998.0, 3.0);
  const Solve bub = solve(Solver::kFlasl2, z, 2, 0.0, 300.0, 500.0);
  const Solve dew = solve(Solver::kFlasl2, z, 2, 1.0, 300.0, 500.0);
  ASSERT_EQ(bub.iffail, 0);
  ASSERT_EQ(dew.iffail, 0);
  // |K - 1| <= 2e-7 at the found point, then the nudge of 1e-9.
  EXPECT_NEAR(bub.p / sat.p, 1.000000001, 5e-7);
  EXPECT_NEAR(dew.p / sat.p, 0.999999999, 5e-7);
  EXPECT_GT(bub.p, dew.p);
  EXPECT_EQ(bub.fwater, 0.0);
  EXPECT_EQ(bub.ftotlq, 1.0);
  EXPECT_EQ(dew.fliqhc, 0.0);
  // Temperature at that pressure: 300 K back.
  const Solve tb = solve(Solver::kFlasl2, z, 1, 0.0, 280.0, sat.p);
  const Solve td = solve(Solver::kFlasl2, z, 1, 1.0, 280.0, sat.p);
  ASSERT_EQ(tb.iffail, 0);
  ASSERT_EQ(td.iffail, 0);
  EXPECT_NEAR(tb.t, 300.0, 1e-3);
  EXPECT_NEAR(td.t, 300.0, 1e-3);
  EXPECT_LT(tb.t, td.t);
  // Supercritical codes: the sought variable keeps its entry value.
  struct Case {
    INTEGER itpfix;
    REAL t, p;
    INTEGER code;
  };
  for (const Case c : {Case{1, 300.0, 5000.0, ffr::kPureAboveP}, Case{1, 400.0, 5000.0, ffr::kPureAboveTP},
                       Case{2, 400.0, 1000.0, ffr::kPureAboveT}}) {
    const Solve s = solve(Solver::kFlasl2, z, c.itpfix, 1.0, c.t, c.p);
    EXPECT_EQ(s.iffail, c.code);
    EXPECT_EQ(s.t, c.t);
    EXPECT_EQ(s.p, c.p);
  }
  // Just below the critical temperature's cut: a start above Tc at a
  // subcritical pressure is moved to 0.9 Tc and still solves.
  const Solve hot = solve(Solver::kFlasl2, z, 1, 1.0, 450.0, sat.p);
  EXPECT_EQ(hot.iffail, 0);
  EXPECT_NEAR(hot.t, 300.0, 1e-3);
}

// Binaries (kij 0) against the fugacity iteration: propane/n-butane 0.5/0.5
// at 300 K, bubble about 606 kPa and dew about 415 kPa; methane/n-butane
// with x(C1) 0.2 at 310.93 K, bubble about 4084 kPa (independent PR
// estimates; Sage and Lacey's methane/n-butane data at 100 F put the
// 0.2 bubble point near 4.1 MPa).
TEST_F(FracFlashTest, Binaries) {
  struct Case {
    const char* what;
    Component a, b;
    RVec z;
    REAL t, v, papprox;
  };
  const Case cases[] = {
      {"C3/nC4 bubble", eostest::kPropane, eostest::kButane, {0.5, 0.5}, 300.0, 0.0, 606.0},
      {"C3/nC4 dew", eostest::kPropane, eostest::kButane, {0.5, 0.5}, 300.0, 1.0, 415.0},
      {"C1/nC4 bubble", eostest::kMethane, eostest::kButane, {0.2, 0.8}, 310.93, 0.0, 4084.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open_comps({c.a, c.b});
    const Sat sat = saturation(c.z, c.v == 0.0, true, c.t, c.papprox);
    EXPECT_NEAR(sat.p, c.papprox, 0.01 * c.papprox);
    for (Solver which : {Solver::kFlasl2, Solver::kFlasl1}) {
      SCOPED_TRACE(which == Solver::kFlasl2 ? "FLASL2" : "FLASL1");
      const Solve s = solve(which, c.z, 2, c.v, c.t, 0.7 * c.papprox);
      ASSERT_EQ(s.iffail, 0);
      EXPECT_NEAR(s.p, sat.p, 2e-4 * sat.p);
      EXPECT_LT(gap(s, c.z, c.v == 0.0), 1e-3);
      // Temperature at the bubble or dew pressure returns T.
      const Solve t = solve(which, c.z, 1, c.v, c.t - 15.0, sat.p);
      ASSERT_EQ(t.iffail, 0);
      EXPECT_NEAR(t.t, c.t, 1e-3);
      EXPECT_LT(gap(t, c.z, c.v == 0.0), 1e-3);
    }
  }
}

// C1..C10 equimolar: bubble and dew pressures at 300 K and temperatures at
// 1000 kPa agree between the two solvers and with the fugacity iteration.
TEST_F(FracFlashTest, DecaneMixtureSolversAgree) {
  open_comps(fwtest::kC1C10);
  const RVec z(10, 0.1);
  struct Case {
    INTEGER itpfix;
    REAL v, t, p;
  };
  for (const Case c : {Case{2, 0.0, 300.0, 3000.0}, Case{2, 1.0, 300.0, 10.0}, Case{1, 0.0, 200.0, 1000.0},
                       Case{1, 1.0, 500.0, 1000.0}, Case{2, 0.5, 300.0, 300.0}}) {
    SCOPED_TRACE(testing::Message() << "itpfix " << c.itpfix << " V " << c.v);
    const Solve s2 = solve(Solver::kFlasl2, z, c.itpfix, c.v, c.t, c.p);
    const Solve s1 = solve(Solver::kFlasl1, z, c.itpfix, c.v, c.t, c.p);
    ASSERT_EQ(s2.iffail, 0);
    ASSERT_EQ(s1.iffail, 0);
    if (c.itpfix == 1) EXPECT_NEAR(s1.t, s2.t, 2e-3);
    else EXPECT_NEAR(s1.p, s2.p, 2e-4 * s2.p);
    if (c.v == 0.0 || c.v == 1.0) {
      EXPECT_LT(gap(s2, z, c.v == 0.0), 1e-3);
    }
    if (c.v == 0.0 || c.v == 1.0) {
      const Sat sat = saturation(z, c.v == 0.0, c.itpfix == 2, c.itpfix == 2 ? c.t : s2.t,
                                 c.itpfix == 2 ? s2.p : c.p);
      if (c.itpfix == 1) EXPECT_NEAR(s2.t, sat.t, 2e-3);
      else EXPECT_NEAR(s2.p, sat.p, 2e-4 * sat.p);
    }
  }
}

// FLASL2 on uneven mixtures under Peng-Robinson, bubble and dew points with
// the temperature or the pressure sought, from starts away from them: the
// answer lies within the vapour-fraction tolerances (the temperature within
// TOL1, the pressure within TOL2 relative) of the same search run to
// tolerances a hundred times tighter and within 2e-4 of the independent
// fugacity iteration, and its K-values give equal fugacities (gap below
// 2e-3: they are the model's of the last call, which the live oil's bubble
// point near its critical region misses by 1.4e-3).
TEST_F(FracFlashTest, SaturationSearchesMeetTheTolerance) {
  struct Case {
    const char* what;
    std::vector<Component> c;
    RVec z;
    INTEGER itpfix;
    REAL v, t, p;  // start; the fixed one is the point's
  };
  const std::vector<Component> gas = {eostest::kNitrogen, eostest::kMethane, eostest::kEthane,
                                      eostest::kButane, eostest::kHexane};
  const RVec lean = {0.01, 0.85, 0.08, 0.04, 0.02};
  const std::vector<Component> oil = {eostest::kMethane, eostest::kPropane, fwtest::kDecane};
  const RVec live = {0.3, 0.2, 0.5};
  const std::vector<Component> acid = {eostest::kCo2, eostest::kPropane, eostest::kPentane};
  const RVec sour = {0.05, 0.15, 0.8};
  const Case cases[] = {
      {"lean gas dew T", gas, lean, 1, 1.0, 250.0, 3000.0},
      {"lean gas bubble T", gas, lean, 1, 0.0, 250.0, 3000.0},
      {"lean gas dew P", gas, lean, 2, 1.0, 230.0, 3000.0},
      {"lean gas bubble P", gas, lean, 2, 0.0, 180.0, 3000.0},
      {"live oil bubble T", oil, live, 1, 0.0, 300.0, 5000.0},
      {"live oil dew T", oil, live, 1, 1.0, 400.0, 1000.0},
      {"live oil bubble P", oil, live, 2, 0.0, 350.0, 5000.0},
      {"live oil dew P", oil, live, 2, 1.0, 450.0, 500.0},
      {"sour liquid bubble T", acid, sour, 1, 0.0, 300.0, 1000.0},
      {"sour liquid dew T", acid, sour, 1, 1.0, 300.0, 1000.0},
      {"sour liquid bubble P", acid, sour, 2, 0.0, 350.0, 500.0},
      {"sour liquid dew P", acid, sour, 2, 1.0, 350.0, 500.0},
  };
  const auto vf = g_tol.vf;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open_comps(c.c);
    const Solve s = solve(Solver::kFlasl2, c.z, c.itpfix, c.v, c.t, c.p);
    for (std::size_t w = 0; w < vf.size(); ++w) g_tol.vf[w] = 1e-2 * vf[w];
    const Solve tight = solve(Solver::kFlasl2, c.z, c.itpfix, c.v, c.t, c.p);
    g_tol.vf = vf;
    ASSERT_EQ(s.iffail, 0);
    EXPECT_EQ(tight.iffail, 0);
    const bool bubble = c.v == 0.0;
    const Sat sat = saturation(c.z, bubble, c.itpfix == 2, s.t, s.p);
    if (c.itpfix == 1) {
      EXPECT_NEAR(s.t, tight.t, vf[0]);
      EXPECT_NEAR(s.t, sat.t, 2e-4 * sat.t);
    } else {
      EXPECT_NEAR(s.p, tight.p, vf[2] * tight.p);
      EXPECT_NEAR(s.p, sat.p, 2e-4 * sat.p);
    }
    EXPECT_LT(gap(s, c.z, bubble), 2e-3);
  }
}

// The derivative words of the K-value calls a search makes, and the
// K-value entry behind them.
std::vector<INTEGER> g_words_seen;
void recording_kvalues(INTEGER ncvl, INTEGER nctot, const REAL* x1, const REAL* x2, REAL* k, REAL t, REAL p,
                       REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag, INTEGER& istat,
                       REAL& arg14, INTEGER& ier) {
  if (kxf::digit(kxflag, kxf::kRigorous) != 0) g_words_seen.push_back(ideriv);
  KCALC(ncvl, nctot, x1, x2, k, t, p, zv, zl, iphopt, ideriv, kxflag, istat, arg14, ier);
}

// Peng-Robinson takes dK/dP from the fugacity coefficients' pressure
// derivatives: the derivative word 1 gives the K-values and dK/dP of the
// word that adds the composition derivatives, to the last bit, at a vapour
// and a liquid of a ternary at two states; a pressure search therefore asks
// word 1 of every rigorous call. A method on the activity route keeps the
// composition derivatives.
TEST_F(FracFlashTest, PressureSearchAsksNoCompositionDerivativesOfACubic) {
  const std::vector<Component> c = {eostest::kMethane, eostest::kPropane, fwtest::kDecane};
  open_comps(c);
  ASSERT_TRUE(kvalue_dp_plain());
  const RVec y = {0.9, 0.08, 0.02}, x = {0.2, 0.3, 0.5};
  struct State {
    REAL t, p;
  };
  for (const State st : {State{300.0, 5000.0}, State{450.0, 800.0}}) {
    SCOPED_TRACE(st.t);
    RVec k1(3), k2(3), dp1, dp2, dt1, dt2;
    for (const INTEGER word : {INTEGER{1}, INTEGER{1111111}}) {
      RVec& k = word == 1 ? k1 : k2;
      REAL zv = 0, zl = 0, arg = 0;
      INTEGER istat = 0, ier = 0;
      KCALC(3, 3, y.data(), x.data(), k.data(), st.t, st.p, zv, zl, 12, word, 1, istat, arg, ier);
      ASSERT_LE(ier, 0);
      const Vec<REAL> dp = kv_vec(kvw::kDkdp), dt = kv_vec(kvw::kDkdt);
      (word == 1 ? dp1 : dp2).assign(dp.p, dp.p + 3);
      (word == 1 ? dt1 : dt2).assign(dt.p, dt.p + 3);
    }
    EXPECT_EQ(k1, k2);
    EXPECT_EQ(dp1, dp2);
    EXPECT_EQ(dt1, dt2);
  }
  const FlashKvalueFn saved = g_flash_kvalues;
  g_flash_kvalues = &recording_kvalues;
  g_words_seen.clear();
  const Solve s = solve(Solver::kFlasl2, {0.3, 0.2, 0.5}, 2, 0.0, 350.0, 5000.0);
  g_flash_kvalues = saved;
  EXPECT_EQ(s.iffail, 0);
  ASSERT_FALSE(g_words_seen.empty());
  for (const INTEGER w : g_words_seen) EXPECT_EQ(w, 1);
  // Wilson activity coefficients (propane/n-butane, the data of the
  // activity tests) on the activity route.
  const std::vector<Component> pair = {eostest::kPropane, eostest::kButane};
  comps_ = pair;
  const BuildMethodData wilson{1, 1, {0, 0, 0, 0, 2, 0}, {0.0, -60.0, 150.0, 0.0, 0.0756, 0.1014}};
  open_spec(kvtest::kv_spec(pair, 404, wilson, th::kRouteActivity));
  EXPECT_FALSE(kvalue_dp_plain());
}

// A stored record: used when its K-values lie away from 1, refreshed when
// they all straddle 1 within 1 %; the record is rewritten on exit.
TEST_F(FracFlashTest, StoredRecord) {
  open_comps({eostest::kPropane, eostest::kButane});
  const RVec z = {0.5, 0.5};
  const INTEGER rec = ICMGTD(fsr::words(2), 1);
  g_fls.status = 2;
  g_fls.result_ptr = rec;
  cm_setr(rec + fsr::kVapour, 0.5);
  cm_setr(rec + fsr::kvalue(1), 1.5);
  cm_setr(rec + fsr::kvalue(2), 0.6);
  const Solve s = solve(Solver::kFlasl2, z, 2, 0.0, 300.0, 500.0);
  EXPECT_EQ(s.iffail, 0);
  EXPECT_EQ(g_fls.status, 1);
  EXPECT_EQ(cm_getr(rec + fsr::kPres), s.p);
  EXPECT_EQ(cm_getr(rec + fsr::kTotLiq), 1.0);
  EXPECT_EQ(cm_getr(rec + fsr::kVapour), 0.0);
  EXPECT_EQ(cm_getr(rec + fsr::kvalue(1)), s.k[0]);
  g_fls = FlashState{};
  INTEGER r = rec;
  CMFRED(r);
}

// Methane/nitrogen at 300 K, both supercritical, at a vapour fraction of
// 0.5: no pressure solves it. Each attempt runs upward and fails; the next
// starts a factor of 100 below the last start (10 kPa after 1000 kPa, the
// sixth at the 1e-6 kPa floor), then the call fails with P given back.
TEST_F(FracFlashTest, PressureRestarts) {
  open_comps({eostest::kMethane, eostest::kNitrogen});
  testing::internal::CaptureStdout();
  const Solve s = solve(Solver::kFlasl2, {0.5, 0.5}, 2, 0.5, 300.0, 1000.0, 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(s.iffail, ffr::kFailed);
  EXPECT_EQ(s.p, 1000.0);
  std::vector<REAL> starts;
  const std::string key = "NEXT PRSTAR=";
  for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
    starts.push_back(std::stod(out.substr(at + key.size(), 16)));
  const std::vector<REAL> expect = {10.0, 0.1, 1e-3, 1e-5, 1e-6};
  ASSERT_EQ(starts.size(), expect.size());
  for (std::size_t i = 0; i < expect.size(); ++i) EXPECT_NEAR(starts[i], expect[i], 1e-6 * expect[i]);
}

// Attempts failing both ways. A K-value stand-in without a root at V = 0.5:
// K = s (1 + 0.05 i) (1000/P)^0.01 jumps from above 1 (s = 1) to below 1
// (s = 0.5) at 1500 kPa, and from below to above 1 at 5 kPa. The attempt
// from 1000 kPa swings about 1500 kPa until it fails above its start, the
// restart at 10 kPa swings about 5 kPa and fails below its start: FLASL2
// gives up then (1, with P given back) instead of making all six starts.
struct TwoWays {
  std::vector<REAL> p;
};
TwoWays g_two;
void two_ways_k(INTEGER ncvl, INTEGER, const REAL*, const REAL*, REAL* kval, REAL, REAL pres, REAL& zv,
                REAL& zl, INTEGER, INTEGER, INTEGER, INTEGER& istat, REAL&, INTEGER& ier) {
  g_two.p.push_back(pres);
  const Vec<REAL> dkdp = kv_vec(kvw::kDkdp), dkdt = kv_vec(kvw::kDkdt);
  const REAL s = pres >= 100.0 ? (pres < 1500.0 ? 1.0 : 0.5) : (pres > 5.0 ? 0.5 : 1.0);
  for (INTEGER i = 1; i <= ncvl; ++i) {
    kval[i - 1] = s * (1.0 + 0.05 * static_cast<REAL>(i)) * std::pow(1000.0 / pres, 0.01);
    dkdp(i) = -0.01 * kval[i - 1] / pres;
    dkdt(i) = 0.0;
  }
  zv = 0.9;
  zl = 0.1;
  istat = 0;
  ier = 0;
}

TEST_F(FracFlashTest, PressureAttemptsFailingBothWays) {
  open_comps({eostest::kMethane, eostest::kNitrogen});
  const FlashKvalueFn saved = g_flash_kvalues;
  g_flash_kvalues = &two_ways_k;
  g_two = TwoWays{};
  testing::internal::CaptureStdout();
  const Solve s = solve(Solver::kFlasl2, {0.5, 0.5}, 2, 0.5, 300.0, 1000.0, 1);
  const std::string out = testing::internal::GetCapturedStdout();
  g_flash_kvalues = saved;
  EXPECT_EQ(s.iffail, ffr::kFailed);
  EXPECT_EQ(s.p, 1000.0);
  std::vector<REAL> starts;
  const std::string key = "NEXT PRSTAR=";
  for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
    starts.push_back(std::stod(out.substr(at + key.size(), 16)));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_NEAR(starts[0], 10.0, 1e-9);
  // The first attempt climbed above its start, the second fell below 10 kPa.
  const auto restart = std::find(g_two.p.begin(), g_two.p.end(), 10.0);
  ASSERT_NE(restart, g_two.p.end());
  EXPECT_GT(*std::max_element(g_two.p.begin(), restart), 1000.0);
  EXPECT_LT(*std::min_element(restart, g_two.p.end()), 10.0);
}

// A K-value method whose evaluation fails (a company package class, not
// opened: K = 1 with the status "not available"): both solvers fail at once
// (IFFAIL 1) instead of reading the placeholder K-values as flat ones (which
// FLASL2 would report as code 10), and FLASL2 gives the variable back.
TEST_F(FracFlashTest, FailedKValuesFailTheSolvers) {
  const std::vector<Component> c = {eostest::kPropane, eostest::kButane};
  comps_ = c;
  eostest::System sys = eostest::make_system(eostest::Family::kPr, 101, c);
  open_spec(kvtest::kv_spec(c, 721, kvtest::cubic_data(sys)));
  for (Solver which : {Solver::kFlasl2, Solver::kFlasl1}) {
    for (INTEGER itpfix : {1, 2}) {
      const Solve s = solve(which, {0.5, 0.5}, itpfix, 0.0, 300.0, 500.0);
      EXPECT_EQ(s.iffail, ffr::kFailed);
      if (which == Solver::kFlasl2) {
        EXPECT_EQ(s.p, 500.0);
        EXPECT_EQ(s.t, 300.0);
      }
    }
  }
}

}  // namespace
}  // namespace tvx::frtest
