// Vapour-liquid-liquid flash driver on a scripted model: K = gamma Psat/P
// with a three-component two-suffix Margules liquid (a water-like component
// immiscible with two hydrocarbon-like ones), the first stage and the
// two-liquid work arrays standing in.
#include "flashdrv/flas3p.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "flash/flwrk.hpp"
#include "flash3/vlle.hpp"
#include "tests/flash/isocall.hpp"
#include "runtime/tolx1.hpp"
#include "tests/runtime/report_unit.hpp"
#include "thermo/thblk.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;
constexpr int kFlas3pNc = 3;

// The model: ln gamma_i = sum_j A_ij x_j - 1/2 sum_jk A_jk x_j x_k.
struct Model {
  std::array<REAL, kFlas3pNc> psat = {50.0, 2000.0, 5.0};  // kPa
  REAL a = 5.0;                                      // A between the first component and the others
  int calls = 0, fail_at = 0;
  const REAL* wobble_on = nullptr;  // K scaled by 1 +- 1 % on calls with this liquid
  int wobbled = 0;
  RVec lngamma(const RVec& xin) const {
    RVec x = xin;
    REAL s = 0;
    for (REAL v : x) s += v;
    for (REAL& v : x) v /= s;
    const REAL aij[kFlas3pNc][kFlas3pNc] = {{0, a, a}, {a, 0, 0}, {a, 0, 0}};
    REAL q = 0;
    for (int j = 0; j < kFlas3pNc; ++j)
      for (int k = 0; k < kFlas3pNc; ++k) q += aij[j][k] * x[j] * x[k];
    RVec g(kFlas3pNc);
    for (int i = 0; i < kFlas3pNc; ++i) {
      REAL l = 0;
      for (int j = 0; j < kFlas3pNc; ++j) l += aij[i][j] * x[j];
      g[i] = l - 0.5 * q;
    }
    return g;
  }
  RVec k(const RVec& x, REAL p) const {
    const RVec g = lngamma(x);
    RVec k(kFlas3pNc);
    for (int i = 0; i < kFlas3pNc; ++i) k[i] = std::exp(g[i]) * psat[i] / p;
    return k;
  }
};
Model g_model;

void model_k(INTEGER ncvl, INTEGER, REAL*, REAL* x2, REAL* kval, REAL, REAL p, REAL&, REAL&,
             INTEGER, INTEGER, INTEGER, INTEGER& istat, REAL, REAL, INTEGER*, REAL&, INTEGER& ier) {
  ++g_model.calls;
  istat = 0;
  ier = g_model.calls == g_model.fail_at ? 1 : 0;
  RVec k = g_model.k(RVec(x2, x2 + ncvl), p);
  if (x2 == g_model.wobble_on) {
    const REAL f = g_model.wobbled++ % 2 == 0 ? 1.01 : 0.99;
    for (REAL& v : k) v *= f;
  }
  std::copy(k.begin(), k.end(), kval);
}

// A vapour and liquid split the first stage leaves when it finishes.
struct StageSplit {
  REAL fvapor = 0.0;
  RVec y, x;
};

// The first stage: answers IIGO (1 unless told) and counts its calls; one
// that finishes leaves g_stage_split where set, else a vapour fraction of
// 0.7 alone.
INTEGER g_iigo = 1;
int g_stage1 = 0;
const StageSplit* g_stage_split = nullptr;
void stage1(const IsoFlash& a, INTEGER& iigo) {
  ++g_stage1;
  iigo = g_iigo;
  if (iigo != 2) return;
  *a.iffail = 0;
  const StageSplit* s = g_stage_split;
  *a.fvapor = s != nullptr ? s->fvapor : 0.7;
  *a.fliqhc = *a.ftotlq = 1.0 - *a.fvapor;
  if (s == nullptr) return;
  std::copy(s->y.begin(), s->y.end(), a.y);
  std::copy(s->x.begin(), s->x.end(), a.x);
}

class Flas3p : public ::testing::Test {
 protected:
  void SetUp() override {
    CMINIT(0, 0, 0);
    SecondLiquidPointers& p = g_l2p;
    for (int l = 0; l < 2; ++l) {
      p.hd[static_cast<std::size_t>(l)] = ICMGTR(8, 1);
      for (INTEGER& v : p.vc[static_cast<std::size_t>(l)]) v = ICMGTR(kFlas3pNc, 1);
    }
    p.dcoef = ICMGTR(3 * kFlas3pNc, 1);
    saved_k_ = g_vlle_kcalc;
    saved_stage_ = g_flas3b_stage;
    g_vlle_kcalc = &model_k;
    g_flas3b_stage = &stage1;
    g_model = Model{};
    g_iigo = 1;
    g_stage1 = 0;
    g_stage_split = nullptr;
    g_tol = TolBlock{};
    g_tol.w(4) = 1e-6;  // K-value tolerance
    g_tol.w(5) = 1e-6;  // flash tolerance
    for (int i = 0; i < kFlas3pNc; ++i) w_[static_cast<std::size_t>(i)].assign(kFlas3pNc, 0.0);
  }
  void TearDown() override {
    g_vlle_kcalc = saved_k_;
    g_flas3b_stage = saved_stage_;
    g_l2p = SecondLiquidPointers{};
    g_tol = TolBlock{};
  }
  // Runs the flash of z at p (300 K) from K-values k and distribution
  // coefficients d, entry fractions and shares set to recognisable values.
  void run(const RVec& z, REAL p, const RVec& k, const RVec& d, INTEGER print = 0) {
    call_ = std::make_unique<fltest::IsoCall>(z, 0);
    fltest::IsoCall& c = *call_;
    c.p = p;
    c.print = print;
    c.unit = unit_.unit();
    for (int i = 1; i <= kFlas3pNc; ++i) TwoLiquid::dcoef(kFlas3pNc)(i) = d[static_cast<std::size_t>(i - 1)];
    again(k);
  }
  // FLAS3P on the call as it stands, from K-values k, the entry fractions and
  // shares set to recognisable values.
  void again(const RVec& k) {
    fltest::IsoCall& c = *call_;
    c.k = k;
    c.ftotlq = 0.11;
    c.fliqhc = 0.12;
    c.fvapor = 0.13;
    TwoLiquid::share(1) = 0.14;
    TwoLiquid::share(2) = 0.15;
    for (RVec& v : w_) v.assign(kFlas3pNc, 0.0);
    Flas3pWork w;
    REAL** slots[] = {&w.zc, &w.k1, &w.k2, &w.kprev, &w.s47, &w.kscr, &w.xrr, &w.xs1, &w.yrr,
                      &w.ys2, &w.x1, &w.y, &w.x2, &w.s56, &w.s57, &w.s58, &w.kin};
    for (std::size_t s = 0; s < 17; ++s) *slots[s] = w_[s].data();
    IsoFlash a = c.args();
    FLAS3P(a, w, 2);
  }
  REAL share(int l) const { return TwoLiquid::share(l); }
  RVec tl(int l, int v) const {
    const Vec<REAL> t = TwoLiquid::vec(l, v, kFlas3pNc);
    return RVec(t.p, t.p + kFlas3pNc);
  }
  // The entry values are back exactly.
  void expect_restored(const RVec& k) {
    const fltest::IsoCall& c = *call_;
    EXPECT_EQ(c.iffail, 1);
    EXPECT_EQ(c.ftotlq, 0.11);
    EXPECT_EQ(c.fliqhc, 0.12);
    EXPECT_EQ(c.fvapor, 0.13);
    EXPECT_EQ(share(1), 0.14);
    EXPECT_EQ(share(2), 0.15);
    EXPECT_EQ(c.k, k);
  }
  std::unique_ptr<fltest::IsoCall> call_;
  std::array<RVec, 17> w_;
  ReportUnit unit_{43};
  VlleKcalc saved_k_ = nullptr;
  Flas3bStage saved_stage_ = nullptr;
};

const RVec kZ = {0.4, 0.3, 0.3};
const RVec kK0 = {5.0, 20.0, 0.05};
const RVec kD0 = {0.01, 100.0, 100.0};  // liquid 1 the hydrocarbon-like liquid

// A three-phase answer: both liquids in equilibrium with the vapour and each
// other, the balance, the shares, the mixed K and D in the work arrays.
TEST_F(Flas3p, ThreePhases) {
  run(kZ, 100.0, kK0, kD0);
  const fltest::IsoCall& c = *call_;
  ASSERT_EQ(c.iffail, 0);
  const REAL fv = c.fvapor, s1 = share(1), s2 = share(2);
  ASSERT_GT(fv, 0.0);
  ASSERT_LT(fv, 1.0);
  ASSERT_GT(s1, 0.0);
  ASSERT_GT(s2, 0.0);
  EXPECT_NEAR(s1 + s2, 1.0, 1e-15);
  EXPECT_EQ(c.ftotlq, 1.0 - fv);
  const RVec x1 = tl(1, l2p::kVecX), x2 = tl(2, l2p::kVecX), k1 = tl(1, l2p::kVecK),
             k2 = tl(2, l2p::kVecK);
  const RVec g1 = g_model.lngamma(x1), g2 = g_model.lngamma(x2);
  EXPECT_LT(x1[0], 0.1);  // the hydrocarbon-like liquid is liquid 1, as D said
  EXPECT_GT(x2[0], 0.9);
  for (int i = 0; i < kFlas3pNc; ++i) {
    EXPECT_NEAR(std::log(x1[i]) + g1[i], std::log(x2[i]) + g2[i], 1e-8) << i;
    EXPECT_NEAR(c.y[i] / x1[i], g_model.k(x1, 100.0)[i], 1e-8 * c.y[i] / x1[i]) << i;
    EXPECT_NEAR(fv * c.y[i] + (1 - fv) * (s1 * x1[i] + s2 * x2[i]), kZ[i], 1e-12) << i;
    EXPECT_NEAR(c.x[i], s1 * x1[i] + s2 * x2[i], 1e-14) << i;
    EXPECT_NEAR(c.k[i], c.y[i] / c.x[i], 1e-10 * c.k[i]) << i;
    EXPECT_NEAR(TwoLiquid::dcoef(kFlas3pNc)(i + 1), k2[i] / k1[i], 1e-15 * k2[i] / k1[i]);
  }
}

// Results with fewer phases: the answer satisfies its own equilibrium, and
// both shares are -1.0 unless two liquids remain.
TEST_F(Flas3p, FewerPhases) {
  struct Case {
    RVec z;
    REAL p;
    std::vector<INTEGER> codes;  // what the result may be
  };
  const Case cases[] = {
      {{1e-6, 0.5, 0.499999}, 100.0, {2, 4}},      // vapour and one liquid
      {{0.0, 0.6, 0.4}, 5.0, {1}},                // vapour only
      {{0.0, 0.01, 0.99}, 2000.0, {5, 7}},         // one liquid
      {{0.5, 0.2, 0.3}, 5000.0, {6}},              // two liquids, no vapour
  };
  for (const Case& cs : cases) {
    run(cs.z, cs.p, {1.0, 10.0, 0.1}, {0.01, 100.0, 100.0});
    const fltest::IsoCall& c = *call_;
    ASSERT_EQ(c.iffail, 0) << cs.p;
    const REAL fv = c.fvapor;
    const bool liquids = fv == 0.0 && share(1) > 0.0;
    if (cs.codes[0] == 6) {
      ASSERT_TRUE(liquids) << fv << ' ' << share(1) << ' ' << share(2) << ' ' << c.fliqhc;
      // x1 gamma1 = x2 gamma2, K = Y/X with the mixed K that formed Y.
      const RVec x1 = tl(1, l2p::kVecX), x2 = tl(2, l2p::kVecX);
      const RVec g1 = g_model.lngamma(x1), g2 = g_model.lngamma(x2);
      for (int i = 0; i < kFlas3pNc; ++i) {
        EXPECT_NEAR(std::log(x1[i]) + g1[i], std::log(x2[i]) + g2[i], 1e-7) << i;
        EXPECT_NEAR(c.k[i], c.y[i] / c.x[i], 1e-15 * c.k[i]) << i;
        EXPECT_NEAR(share(1) * x1[i] + share(2) * x2[i], cs.z[i], 1e-12);
      }
      EXPECT_NEAR(share(1) + share(2), 1.0, 1e-15);
      continue;
    }
    EXPECT_EQ(share(1), -1.0) << cs.p;
    EXPECT_EQ(share(2), -1.0);
    EXPECT_EQ(c.fliqhc, 1.0 - fv);
    const RVec x(c.x.begin(), c.x.end());
    const RVec kx = g_model.k(x, cs.p);
    for (int i = 0; i < kFlas3pNc; ++i) {
      if (cs.z[i] <= 0) continue;
      EXPECT_NEAR(c.k[i], kx[i], 2e-6 * kx[i]) << cs.p << " " << i;
      if (fv > 0 && fv < 1) {
        EXPECT_NEAR(fv * c.y[i] + (1 - fv) * c.x[i], cs.z[i], 1e-10);
      }
    }
    if (cs.codes[0] == 1) {
      EXPECT_EQ(fv, 1.0);
    }
    if (cs.codes[0] == 5) {
      EXPECT_EQ(fv, 0.0);
    }
  }
}

// Failures put back the entry fractions, shares and K-values exactly: a
// K-value error in a stage, and an estimate whose distribution coefficients
// are not usable (no K-value call at all).
TEST_F(Flas3p, FailureRestoresTheEntryValues) {
  for (int at : {1, 3, 9}) {
    g_model = Model{};
    g_model.fail_at = at;
    run(kZ, 100.0, kK0, kD0);
    expect_restored(kK0);
  }
  for (REAL bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    g_model = Model{};
    RVec d = kD0;
    d[1] = bad;
    run(kZ, 100.0, kK0, d);
    expect_restored(kK0);
    EXPECT_EQ(g_model.calls, 0);
  }
}

// A one-phase refinement that does not settle: 101 evaluations, the
// warning, and the failure with the entry values back.
TEST_F(Flas3p, OnePhaseLimit) {
  g_model.wobble_on = nullptr;
  run({0.0, 0.6, 0.4}, 5.0, kK0, kD0);  // all vapour
  ASSERT_EQ(call_->iffail, 0);
  ASSERT_EQ(call_->fvapor, 1.0);
  unit_.take();
  g_model = Model{};
  // The refinement hands the dispatch's X to the K-value call: wobble there.
  call_->x.assign(kFlas3pNc, 0.0);
  g_model.wobble_on = call_->x.data();
  call_->print = 1;
  again(kK0);
  expect_restored(kK0);
  EXPECT_EQ(g_model.wobbled, 101);
  const auto lines = unit_.take();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      " ** WARNING ** FLAS3P - KVALUES FOR ALL VAPOR DID NOT CONVERGE"),
            lines.end());
}

// A first stage that finishes the flash: its result stands, both shares
// become -1.0, only the entering and leaving lines are written (one K-value
// evaluation judges the split's phases, here empty).
TEST_F(Flas3p, FirstStageFinishes) {
  g_iigo = 2;
  run(kZ, 100.0, kK0, kD0, 1);
  const fltest::IsoCall& c = *call_;
  EXPECT_EQ(c.iffail, 0);
  EXPECT_EQ(c.fvapor, 0.7);
  EXPECT_EQ(share(1), -1.0);
  EXPECT_EQ(share(2), -1.0);
  EXPECT_EQ(g_model.calls, 1);
  const auto lines = unit_.take();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind(" ENTERED FLAS3P T=", 0), 0u);
  EXPECT_EQ(lines[1], " LEAVING FLAS3P - IFFAIL=  0");
}

// A vapour and liquid split the first stage finishes, of the two
// hydrocarbon-like components alone (an ideal liquid: K = Psat/P, 20 and
// 0.05 at 100 kPa; the equal feed splits in halves, y2 = x3 = 20/21): the
// balanced split stands as the stage left it after the one K-value
// evaluation that judges it; a split off balance (K 9 and 1/9) is refined
// to the balanced one.
TEST_F(Flas3p, FirstStageSplitHeldToTheTolerance) {
  const REAL a = 20.0 / 21.0, b = 1.0 / 21.0;
  struct Case {
    StageSplit split;
    bool stands;
  };
  const Case cases[] = {
      {{0.5, {0.0, a, b}, {0.0, b, a}}, true},
      {{0.5, {0.0, 0.9, 0.1}, {0.0, 0.1, 0.9}}, false},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.stands);
    g_model = Model{};
    g_iigo = 2;
    g_stage_split = &cs.split;
    run({0.0, 0.5, 0.5}, 100.0, kK0, kD0);
    const fltest::IsoCall& c = *call_;
    ASSERT_EQ(c.iffail, 0);
    EXPECT_NEAR(c.fvapor, 0.5, 1e-6);
    EXPECT_EQ(share(1), -1.0);
    EXPECT_EQ(share(2), -1.0);
    if (cs.stands) {
      EXPECT_EQ(g_model.calls, 1);
      EXPECT_EQ(c.y, cs.split.y);
      EXPECT_EQ(c.x, cs.split.x);
      continue;
    }
    EXPECT_GT(g_model.calls, 1);
    for (int i = 1; i < kFlas3pNc; ++i) {
      EXPECT_NEAR(c.y[i], i == 1 ? a : b, 1e-6) << i;
      EXPECT_NEAR(c.x[i], i == 1 ? b : a, 1e-6) << i;
      EXPECT_NEAR(c.fvapor * c.y[i] + (1 - c.fvapor) * c.x[i], 0.5, 1e-12) << i;
    }
  }
}

}  // namespace
}  // namespace tvx
