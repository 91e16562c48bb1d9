// Stream enthalpy and entropy services over phase situations (vapour, liquid,
// two liquids, free water): each phase's share against the phase calculators,
// the temperature override, unbuilt routes leaving the stream value undefined.

#include "thermo/enthal.hpp"

#include <gtest/gtest.h>

#include "datamgr/cminit.hpp"
#include "datamgr/srform.hpp"
#include "flash/flwrk.hpp"
#include "phcase.hpp"
#include "runtime/mstat.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/svcalc.hpp"
#include "thermo/wprop.hpp"

namespace tvx::phtest {
namespace {

class StreamCase : public PhaseCase {
 protected:
  void SetUp() override {
    saved_co_ = g_co;
    // The streams as the database holds them.
    current("VAP");
    phases(1.0, 0.0, 0.0);
    set_vec(3, {0.0, 0.0, 0.0, 0.0});
    current("TWO");
    phases(0.4, 0.5, 0.1);
    set_rh(sr::kRhRate, 50.0);
    set_rh(rhw::kFourFrac, 0.0);
    set_vec(2, {0.6, 0.3, 0.05, 0.05});
    set_vec(3, {0.1, 0.3, 0.6, 0.0});
  }
  void TearDown() override {
    g_co = saved_co_;
    g_fls.header_pos = 0;
    g_l2p = SecondLiquidPointers{};
  }
  static void current(const char* id) {
    SRSET(ISRNO(id), kSrWritable);
    use(kSetPr);
  }
  static const CurStream& cs() { return g_head.cur(sr::kWork); }
  static REAL rh(int k) { return cm_getr(cs().rh(k)); }
  static void set_rh(int k, REAL v) { cm_setr(cs().rh(k), v); }
  static RVec vec(int v) {
    RVec x(kNc);
    for (int i = 1; i <= kNc; ++i) x[static_cast<std::size_t>(i - 1)] = cm_getr(cs().vec(v, i));
    return x;
  }
  static void set_vec(int v, const RVec& x) {
    for (int i = 1; i <= kNc; ++i) cm_setr(cs().vec(v, i), x[static_cast<std::size_t>(i - 1)]);
  }
  static void phases(REAL fv, REAL fl, REAL fw) {
    set_rh(rhw::kVapFrac, fv);
    set_rh(rhw::kLiqFrac, fl);
    set_rh(rhw::kWaterFrac, fw);
  }

  static REAL hv(const RVec& y) {
    REAL t = rh(1), h = 0, d = 0, hw = 0, dhw = 0, z = 0, dep = 0;
    INTEGER e = 0, kf = 0;
    HVCALC(g_co.nv(), t, rh(2), y.data(), h, d, hw, dhw, z, 1, 0, e, kf, dep);
    return h;
  }
  static REAL hl(const RVec& x) {
    REAL t = rh(1), h = 0, d = 0, hw = 0, dhw = 0, z = 0, dep = 0;
    INTEGER e = 0, kf = 0;
    HLCALC(kNc, t, rh(2), x.data(), h, d, hw, dhw, z, 1, 0, e, kf, dep);
    return h;
  }
  static REAL water_h(REAL t, REAL p, REAL pdry) {
    REAL w = 0, d = 0;
    WPROP(kWpEnthalpy, 1, t, p, w, d, kWpLiquid, 0, 0, 6, pdry);
    return w;
  }
  static INTEGER enthal() {
    INTEGER ierr = -1;
    ENTHAL(ierr);
    return ierr;
  }
  static INTEGER entrop() {
    INTEGER ierr = -1;
    ENTROP(ierr);
    return ierr;
  }

  // Two liquids: the two-liquid data record formed, the pointers set, the
  // shares and compositions of the liquids filled.
  static void two_liquids(REAL f1, const RVec& x1, const RVec& x2) {
    INTEGER st = -1;
    SRAUX(kSrAuxForm, 3, sr::kWork, st);
    ASSERT_EQ(st, 0);
    SRVLLE();
    cm_setr(g_l2p.head(1) + l2p::kShare, f1);
    cm_setr(g_l2p.head(2) + l2p::kShare, 1 - f1);
    for (int i = 1; i <= kNc; ++i) {
      cm_setr(g_l2p.vec(1, l2p::kVecX) + i, x1[static_cast<std::size_t>(i - 1)]);
      cm_setr(g_l2p.vec(2, l2p::kVecX) + i, x2[static_cast<std::size_t>(i - 1)]);
    }
  }

  CoClassBlock saved_co_;
};

// Stream enthalpies over the phase situations: word 12 is the rate-weighted
// sum of the phase enthalpies (fractions per unit of total rate).
TEST_F(StreamCase, EnthalpyOverPhaseSituations) {
  // Vapour only.
  current("VAP");
  ASSERT_EQ(enthal(), 0);
  EXPECT_DOUBLE_EQ(rh(rhw::kEnth), rh(rhw::kVapH));
  EXPECT_DOUBLE_EQ(rh(rhw::kVapH), hv(vec(2)));
  EXPECT_EQ(rh(rhw::kLiqH), 0.0);
  EXPECT_EQ(rh(rhw::kLiqDh), 0.0);

  // Vapour, liquid and free water.
  current("TWO");
  ASSERT_EQ(enthal(), 0);
  const RVec x = vec(3), y = vec(2);
  const REAL hw = water_h(rh(1), rh(2), rh(2));
  EXPECT_DOUBLE_EQ(rh(rhw::kWaterH), hw);
  const REAL expect = 0.4 * hv(y) + 0.5 * hl(x) + 0.1 * hw;
  EXPECT_TRUE(near_rel(rh(rhw::kEnth), expect, 1e-12));
  const REAL whole = rh(rhw::kEnth);

  // A fourth phase is filled but stays outside word 12.
  g_co.w(cogrp::kSolidFirst) = 3;
  g_co.w(cogrp::kSolidCount) = 1;
  g_co.w(cogrp::kFourthFirst) = 3;
  g_co.w(cogrp::kFourthLast) = 3;
  set_vec(4, {0.0, 0.0, 1.0, 0.0});
  set_rh(rhw::kFourFrac, 0.2);
  ASSERT_EQ(enthal(), 0);
  EXPECT_DOUBLE_EQ(rh(rhw::kEnth), whole);
  EXPECT_DOUBLE_EQ(rh(rhw::kFourH), poly_at(solid_poly(), rh(1)));
  EXPECT_DOUBLE_EQ(rh(rhw::kFourDh), poly_slope(solid_poly(), rh(1)));
  set_rh(rhw::kFourFrac, 0.0);

  // Zero rate: the plain sum, no division.
  set_rh(sr::kRhRate, 0.0);
  ASSERT_EQ(enthal(), 0);
  EXPECT_EQ(rh(rhw::kEnth), 0.0);
  EXPECT_TRUE(near_rel(rh(rhw::kVapH), hv(y), 1e-14));
  set_rh(sr::kRhRate, 50.0);

  // Free water only: the steam table's liquid water at the dry pressure of
  // the liquid composition.
  phases(0.0, 0.0, 1.0);
  set_vec(3, {0.0, 0.0, 0.0, 1.0});
  ASSERT_EQ(enthal(), 0);
  EXPECT_DOUBLE_EQ(rh(rhw::kWaterH), water_h(rh(1), rh(2), 0.0));
  EXPECT_DOUBLE_EQ(rh(rhw::kEnth), rh(rhw::kWaterH));
}

// Two liquids through the second-liquid pointers, with and without free
// water: word 26 is the share-weighted sum of the two liquid enthalpies,
// and the free water enters word 12 as on the single-liquid path.
TEST_F(StreamCase, TwoLiquids) {
  const RVec x1 = {0.2, 0.3, 0.5, 0.0}, x2 = {0.6, 0.3, 0.1, 0.0};
  two_liquids(0.7, x1, x2);
  for (REAL fw : {0.0, 0.1}) {
    SCOPED_TRACE(fw);
    phases(0.4, 0.6 - fw, fw);
    ASSERT_EQ(enthal(), 0);
    const REAL h1 = hl(x1), h2 = hl(x2);
    EXPECT_TRUE(near_rel(rh(rhw::kLiqH), 0.7 * h1 + 0.3 * h2, 1e-13));
    EXPECT_DOUBLE_EQ(cm_getr(g_l2p.head(1) + l2p::kEnthalpy), h1);
    EXPECT_DOUBLE_EQ(cm_getr(g_l2p.head(2) + l2p::kEnthalpy), h2);
    const REAL hw = fw > 0 ? water_h(rh(1), rh(2), rh(2)) : 0.0;
    const REAL expect = 0.4 * hv(vec(2)) + (0.6 - fw) * rh(rhw::kLiqH) + fw * hw;
    EXPECT_TRUE(near_rel(rh(rhw::kEnth), expect, 1e-12));
  }
  // Entropy of the two liquids.
  ASSERT_EQ(entrop(), 0);
  REAL s1 = 0, s2 = 0, ds = 0, z = 0;
  INTEGER e = 0;
  const INTEGER types[kNc] = {};
  SLCALC(kNc, rh(1), rh(2), x1.data(), s1, ds, z, 0, 0, types, e);
  SLCALC(kNc, rh(1), rh(2), x2.data(), s2, ds, z, 0, 0, types, e);
  EXPECT_TRUE(near_rel(rh(rhw::kLiqS), 0.7 * s1 + 0.3 * s2, 1e-13));
  // Pointers of another stream are not taken for this one.
  current("VAP");
  phases(0.4, 0.6, 0.0);
  set_vec(3, x1);
  ASSERT_EQ(enthal(), 0);
  EXPECT_DOUBLE_EQ(rh(rhw::kLiqH), hl(x1));
}

// The temperature override names the temperature to use instead of word 1.
TEST_F(StreamCase, TemperatureOverride) {
  current("VAP");
  INTEGER idx = ICMGTR(1, 0);
  cm_setr(idx + 1, 470.0);
  g_fls.header_pos = idx + 1;
  ASSERT_EQ(enthal(), 0);
  REAL t = 470.0, h = 0, d = 0, hw = 0, dhw = 0, z = 0, dep = 0;
  INTEGER e = 0, kf = 0;
  const RVec y = vec(2);
  HVCALC(g_co.nv(), t, rh(2), y.data(), h, d, hw, dhw, z, 1, 0, e, kf, dep);
  EXPECT_DOUBLE_EQ(rh(rhw::kVapH), h);
  g_fls.header_pos = 0;
  CMFRER(idx);
}

// Stream entropies: vapour only, three phases, zero rate.
TEST_F(StreamCase, EntropyOverPhaseSituations) {
  current("VAP");
  ASSERT_EQ(entrop(), 0);
  REAL s = 0, ds = 0, z = 0;
  INTEGER e = 0;
  const RVec y = vec(2);
  SVCALC(g_co.nv(), rh(1), rh(2), y.data(), s, ds, z, 0, 0, e);
  EXPECT_DOUBLE_EQ(rh(rhw::kVapS), s);
  EXPECT_DOUBLE_EQ(rh(rhw::kEntr), s);

  current("TWO");
  ASSERT_EQ(entrop(), 0);
  REAL sl = 0, sw = 0, dsw = 0;
  const RVec x = vec(3);
  const INTEGER types[kNc] = {};
  SLCALC(kNc, rh(1), rh(2), x.data(), sl, ds, z, 0, 0, types, e);
  SVCALC(g_co.nv(), rh(1), rh(2), vec(2).data(), s, ds, z, 0, 0, e);
  WPROP(kWpEntropy, 1, rh(1), rh(2), sw, dsw, kWpLiquid, 0, 0, 6, rh(2));
  EXPECT_TRUE(near_rel(rh(rhw::kEntr), 0.4 * s + 0.5 * sl + 0.1 * sw, 1e-12));

  set_rh(sr::kRhRate, 0.0);
  ASSERT_EQ(entrop(), 0);
  for (int k : {rhw::kEntr, rhw::kWaterS, rhw::kLiqS, rhw::kVapS, rhw::kSolS})
    EXPECT_EQ(rh(k), 0.0) << k;
}

// A phase calculator's status is returned, with the stream value undefined.
TEST_F(StreamCase, UnbuiltRouteLeavesStreamValueUndefined) {
  g_thm.hl.code = 504;
  EXPECT_EQ(enthal(), kNotAvailable);
  EXPECT_EQ(rh(rhw::kEnth), kUndefReal);
  use(kSetPr);
  g_thm.hv.code = 103;
  EXPECT_EQ(enthal(), kNotAvailable);
  EXPECT_EQ(rh(rhw::kEnth), kUndefReal);
  use(kSetPr);
  g_thm.sv.code = 103;
  EXPECT_EQ(entrop(), kNotAvailable);
  EXPECT_EQ(rh(rhw::kEntr), kUndefReal);
}

// A component outside the vapour-liquid ones in an equation-of-state
// liquid: the warning and status 1 (entropy, two liquids); the single
// liquid's enthalpy ends the run.
TEST_F(StreamCase, GuardedComponentInEosLiquid) {
  g_co.w(co::kVapLiq) = 3;
  g_co.w(cogrp::kGuardFirst) = 4;
  g_co.w(cogrp::kGuardLast) = 4;
  set_vec(3, {0.1, 0.3, 0.5, 0.1});
  EXPECT_EQ(entrop(), 1);
  EXPECT_EXIT(enthal(), ::testing::ExitedWithCode(15), "");
  set_vec(3, {0.1, 0.3, 0.6, 0.0});
  EXPECT_EQ(enthal(), 0);
}

}  // namespace
}  // namespace tvx::phtest
