// Vapour and liquid density calculators: ideal gas P/(R T), the cubic root
// computed independently, the Maxwell relation against the entropy
// calculator, water in the vapour, routes not available, the liquid
// dispatcher and stream situations with positions restored.

#include "thermo/vdens.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "datamgr/cminit.hpp"
#include "datamgr/srform.hpp"
#include "phcase.hpp"
#include "runtime/mstat.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/svcalc.hpp"
#include "thermo/thblk.hpp"
#include "thermo/tlrack.hpp"
#include "thermo/wprop.hpp"

namespace tvx::phtest {
namespace {

class Density : public PhaseCase {
 protected:
  void SetUp() override {
    stream_ = ISRNO("VAP");
    SRSET(stream_, kSrWritable);
    use(kSetPr);
  }
  // State and vapour composition of the stream.
  void state(REAL t, REAL p, const RVec& y) {
    SRSET(stream_, kSrWritable);
    const CurStream& s = g_head.cur(sr::kWork);
    cm_setr(s.rh(sr::kRhTemp), t);
    cm_setr(s.rh(sr::kRhPres), p);
    cm_setr(s.rh(3), 0.0);
    for (int i = 1; i <= kNc; ++i) cm_setr(s.vec(2, i), y[static_cast<std::size_t>(i - 1)]);
  }
  struct Res {
    REAL rhodry = 0, rho = 0, fvdry = 0, fv = 0;
    INTEGER ierr = -1;
  };
  Res vdens() {
    Res r;
    VDENS(stream_, r.rhodry, r.rho, r.fvdry, r.fv, r.ierr);
    return r;
  }
  static REAL word9() { return cm_getr(g_head.cur(sr::kView).rh(9)); }
  // (dS/dP)_T of SVCALC and (dV/dT)_P of VDENS for the vapour y by central
  // differences over h P and h T.
  struct Maxwell {
    REAL dsdp = 0, dvdt = 0;
  };
  Maxwell maxwell(const RVec& y, REAL t, REAL p, REAL h) {
    auto s_at = [&](REAL pp) {
      REAL s = 0, ds = 0, z = 0;
      INTEGER e = -1;
      SVCALC(kNc, t, pp, y.data(), s, ds, z, 0, 0, e);
      EXPECT_EQ(e, 0);
      return s;
    };
    auto v_at = [&](REAL tt) {
      state(tt, p, y);
      return 1.0 / vdens().rho;
    };
    const REAL dp = h * p, dt = h * t;
    return {(s_at(p + dp) - s_at(p - dp)) / (2 * dp), (v_at(t + dt) - v_at(t - dt)) / (2 * dt)};
  }
  INTEGER stream_ = 0;
};

// The ideal gas: P/(R T) and compressibility 1.
TEST_F(Density, IdealGasWithoutWater) {
  state(400.0, 300.0, {0.5, 0.5, 0.0, 0.0});
  g_thm.rv.code = 107;
  const Res r = vdens();
  EXPECT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.rho, 300.0 / (kR * 400.0), 1e-14);
  EXPECT_NEAR(r.rhodry, r.rho, 1e-14);
  EXPECT_NEAR(word9(), 1.0, 1e-14);
  EXPECT_EQ(r.fv, 1.0);
  EXPECT_EQ(r.fvdry, 1.0);
}

// Peng-Robinson n-butane vapour at 350 K and 945.73 kPa (Zv about 0.808),
// Z from the independent solution of the cubic; code 124 shifts Z by
// -P c/(8.314 T).
TEST_F(Density, CubicVapourAndTranslation) {
  const std::vector<BuildComponent> c = components();
  const PrPure bu{c[1].tc, c[1].pc, c[1].omega};
  REAL z = 0, lnphi = 0;
  bu.state(350.0, 945.73, true, z, lnphi);
  EXPECT_NEAR(z, 0.808, 0.005);
  state(350.0, 945.73, {0.0, 1.0, 0.0, 0.0});
  const Res r = vdens();
  EXPECT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.rho, 945.73 / (kR * 350.0 * z), 1e-10 * r.rho);
  EXPECT_NEAR(word9(), z, 1e-10);
  g_thm.rv.code = 124;
  const Res s = vdens();
  const REAL z124 = z - 945.73 * kShift[1] / (8.314 * 350.0);
  EXPECT_NEAR(s.rho, 945.73 / (kR * 350.0 * z124), 1e-10 * s.rho);
}

// Maxwell relation across the entropy and density calculators:
// (dS/dP)_T = -(dV/dT)_P for a Peng-Robinson vapour without water, with the
// classical rule and with the excess-Gibbs rules (NRTL 109, UNIFAC 113).
TEST_F(Density, MaxwellRelation) {
  const RVec y = {0.5, 0.3, 0.2, 0.0};
  for (INTEGER set : {kSetPr, kSetNrtl, kSetUnifac}) {
    use(set);
    const Maxwell m = maxwell(y, 420.0, 1200.0, 1e-3);
    EXPECT_TRUE(near_rel(m.dsdp, -m.dvdt, 1e-5)) << set;
  }
}

// Codes 121 and 122: the vapour density of VDENS and the liquid density of
// RLCALC are P/(R T Z) with Z of the kernels run on the same data (for 122
// with the association of the associating component); the Maxwell relation
// (dS/dP)_T = -(dV/dT)_P ties the entropy calculator to the density, which
// for 122 holds only with the entropy departure moved from (T, P) to the
// reference pressure. With the association the closed-form association
// enthalpy sets the tolerance: at 300 K, 100 kPa and half the vapour
// associating the two sides differ by 1.4e-4.
TEST_F(Density, AsymmetricRuleAndAssociation) {
  const RVec y = {0.5, 0.3, 0.2, 0.0}, x = {0.2, 0.3, 0.5, 0.0};
  for (INTEGER set : {kSetTb, kSetHf}) {
    SCOPED_TRACE(set);
    const bool assoc = set == kSetHf;
    use(set);
    const REAL t = 300.0, p = 100.0;
    state(t, p, y);
    const Res r = vdens();
    ASSERT_EQ(r.ierr, 0);
    const REAL zv = kernel_state(assoc, t, p, y, 1, 1).z;
    EXPECT_NEAR(r.rho, p / (kR * t * zv), 1e-12 * r.rho);
    EXPECT_NEAR(word9(), zv, 1e-12);
    if (assoc) {
      EXPECT_LT(zv, 0.9);  // hexamers: fewer moles than the ideal gas
    }

    REAL rho = 0;
    INTEGER ierr = -1;
    RLCALC(kNc, 300.0, 2000.0, x.data(), rho, ierr);
    ASSERT_EQ(ierr, 0);
    const REAL zl = kernel_state(assoc, 300.0, 2000.0, x, 2, 1).z;
    EXPECT_LT(zl, 0.2);
    EXPECT_NEAR(rho, 2000.0 / (kR * 300.0 * zl), 1e-12 * rho);

    // The association changes fast with T: small steps.
    // The association changes fast with T: small steps.
    const Maxwell m = maxwell(y, t, p, 1e-4);
    EXPECT_TRUE(near_rel(m.dsdp, -m.dvdt, assoc ? 1e-3 : 1e-5));
  }
}

// The non-cubic models (115, 123, SAFT 125, PHSC 126): the density of VDENS
// is P_dry/(R T Z) with Z of the models run directly at the dry pressure,
// the liquid density of RLCALC (SAFT, PHSC) P/(R T Z) with their liquid Z;
// the Maxwell relation ties the vapour density to the entropy calculator
// (to the models' own temperature differences: 3e-4 for 115 at 400 K and
// 200 kPa).
TEST_F(Density, NonCubicModels) {
  for (INTEGER set : {kSetHoc, kSetDim, kSetSaft, kSetPhsc}) {
    SCOPED_TRACE(set);
    use(set);
    const RVec y = {0.3, 0.3, 0.4, 0.0};
    const REAL t = 400.0, p = 200.0;
    state(t, p, y);
    const Res r = vdens();
    ASSERT_EQ(r.ierr, 0);
    const REAL z = model_state(set, 1, t, p, y, 1).z;
    EXPECT_LT(z, 0.99);
    EXPECT_NEAR(r.rho, p / (kR * t * z), 1e-12 * r.rho);
    const Maxwell m = maxwell(y, t, p, 1e-4);
    EXPECT_TRUE(near_rel(m.dsdp, -m.dvdt, 1e-3));
    const RVec x = {0.1, 0.3, 0.6, 0.0};
    REAL rho = 0;
    INTEGER ierr = -1;
    RLCALC(kNc, 320.0, 2000.0, x.data(), rho, ierr);
    if (set == kSetHoc || set == kSetDim) {
      EXPECT_EQ(ierr, kRlNoRoute);  // vapour-only
      continue;
    }
    ASSERT_EQ(ierr, 0);
    const REAL zl = model_state(set, 2, 320.0, 2000.0, x, 1).z;
    EXPECT_LT(zl, 0.2);
    EXPECT_NEAR(rho, 2000.0 / (kR * 320.0 * zl), 1e-9 * rho);
  }
}

// Water in the vapour: the two parts combined by mole-fraction squares over
// their partial densities (the ideal gas: the sum of the partial densities);
// as y_w falls RHO tends to RHODRY; pure water is the steam value.
TEST_F(Density, WaterInTheVapour) {
  g_thm.rv.code = 107;
  const REAL t = 450.0, p = 200.0;
  state(t, p, {0.4, 0.4, 0.0, 0.2});
  const Res r = vdens();
  EXPECT_EQ(r.ierr, 0);
  REAL w = 0, d = 0;
  WPROP(kWpVolume, 1, t, p, w, d, kWpSteam, 0, 0, 6, 0.8 * p);
  const REAL rd = 0.8 * p / (kR * t);  // partial density of the dry part
  EXPECT_NEAR(1 / r.rho, 0.64 / rd + 0.04 * w, 1e-12 / r.rho);
  EXPECT_NEAR(r.rho, rd + 1 / w, 2e-3 * r.rho);
  EXPECT_NEAR(r.rhodry, rd / 0.8, 1e-12);
  EXPECT_NEAR(r.fvdry, 0.8, 1e-15);

  state(t, p, {0.5, 0.5 - 1e-9, 0.0, 1e-9});
  const Res trace = vdens();
  EXPECT_NEAR(trace.rho, trace.rhodry, 1e-6 * trace.rho);

  state(t, p, {0.0, 0.0, 0.0, 1.0});
  const Res pure = vdens();
  WPROP(kWpVolume, 1, t, p, w, d, kWpSteam, 0, 0, 6, 0.0);
  EXPECT_NEAR(pure.rho, 1 / w, 1e-12 / w);
  EXPECT_EQ(pure.rhodry, 0.0);
}

// Routes not in this library and the company packages: no density,
// "method not available", header word 9 at 1.0.
TEST_F(Density, VapourRoutesNotAvailable) {
  state(400.0, 300.0, {0.5, 0.5, 0.0, 0.0});
  for (INTEGER code : {103, 735, 722}) {
    g_thm.rv.code = code;
    const Res r = vdens();
    EXPECT_EQ(r.ierr, kNotAvailable) << code;
    EXPECT_EQ(r.rho, kUndefReal) << code;
    EXPECT_EQ(r.rhodry, kUndefReal) << code;
    EXPECT_EQ(word9(), 1.0) << code;
  }
}

// Liquid densities: the cubic liquid root, Rackett (302), Spencer-Danner
// (305), unbuilt routes (2) and company packages (1).
TEST_F(Density, LiquidDispatcher) {
  const std::vector<BuildComponent> c = components();
  const RVec x = {1.0, 0.0, 0.0, 0.0};
  const REAL t = 231.1, p = 101.325;
  const PrPure pr{c[0].tc, c[0].pc, c[0].omega};
  REAL z = 0, f = 0;
  pr.state(t, p, false, z, f);
  REAL rho = 0;
  INTEGER ierr = -1;
  RLCALC(kNc, t, p, x.data(), rho, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(rho, p / (kR * t * z), 1e-9 * rho);

  use(kSetDens);
  RLCALC(kNc, t, p, x.data(), rho, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(44.097 * rho, 581.7, 0.3);  // Rackett, propane at its normal boiling point
  const RVec mix = {0.5, 0.5, 0.0, 0.0};
  REAL v[kNc], dv[kNc];
  TLRACK(kNc, kPcv.data(), kTcv.data(), 250.0, kZra.data(), dv, v);
  RLCALC(kNc, 250.0, p, mix.data(), rho, ierr);
  EXPECT_NEAR(rho, 1 / (0.5 * v[0] + 0.5 * v[1]), 1e-12 * rho);
  g_thm.rl.code = 305;
  RLCALC(kNc, t, p, x.data(), rho, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(44.097 * rho, 581.7, 0.3);

  for (INTEGER code : {103}) {
    g_thm.rl.code = code;
    RLCALC(kNc, t, p, x.data(), rho, ierr);
    EXPECT_EQ(ierr, kRlNoRoute) << code;
    EXPECT_EQ(rho, kUndefReal);
  }
  for (INTEGER code : {735, 722}) {
    g_thm.rl.code = code;
    RLCALC(kNc, t, p, x.data(), rho, ierr);
    EXPECT_EQ(ierr, kRlFailed) << code;
    EXPECT_EQ(rho, kUndefReal);
  }
}

// Lee-Kesler-Ploecker (204) and BWRS (110) densities: the vapour of VDENS
// and the liquid of RLCALC are P/(R T Z) with Z of the same phase from the
// enthalpy calculators, which call the equations of state in another mode.
TEST_F(Density, LeeKeslerAndBwrs) {
  const RVec y = {0.5, 0.5, 0.0, 0.0}, x = {0.1, 0.3, 0.6, 0.0};
  for (INTEGER set : {kSetLk, kSetBwrs}) {
    SCOPED_TRACE(set);
    use(set);
    state(400.0, 1500.0, y);
    const Res r = vdens();
    ASSERT_EQ(r.ierr, 0);
    REAL t = 400.0, h = 0, dh = 0, hw = 0, dhw = 0, zv = 0, dep = 0, zl = 0;
    INTEGER ierr = -1, kf = 0;
    HVCALC(kNc, t, 1500.0, y.data(), h, dh, hw, dhw, zv, 1, 0, ierr, kf, dep);
    ASSERT_EQ(ierr, 0);
    EXPECT_LT(zv, 0.95);  // a real departure from the ideal gas
    EXPECT_NEAR(r.rho, 1500.0 / (kR * 400.0 * zv), 1e-9 * r.rho);
    EXPECT_NEAR(word9(), zv, 1e-9);

    t = 320.0;
    HLCALC(kNc, t, 2000.0, x.data(), h, dh, hw, dhw, zl, 1, 0, ierr, kf, dep);
    ASSERT_EQ(ierr, 0);
    REAL rho = 0;
    RLCALC(kNc, 320.0, 2000.0, x.data(), rho, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_LT(zl, 0.2);  // the liquid root
    EXPECT_NEAR(rho, 2000.0 / (kR * 320.0 * zl), 1e-9 * rho);
  }
  // n-butane near its critical temperature at a tenth of its critical
  // pressure has no liquid root: Lee-Kesler's pseudo-root (status 2 from
  // LEEKZ) is no density, so RLCALC reports its failure.
  use(kSetLk);
  const RVec butane = {0.0, 1.0, 0.0, 0.0};
  REAL rho = 0;
  INTEGER ierr = -1;
  RLCALC(kNc, 412.0, 380.0, butane.data(), rho, ierr);
  EXPECT_EQ(ierr, kRlFailed);
  EXPECT_EQ(rho, kUndefReal);
  // Below the critical temperature at a higher pressure the liquid root is
  // there and answers.
  RLCALC(kNc, 380.0, 3000.0, butane.data(), rho, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(rho, 5.0);  // kmol/m3: a liquid
}

}  // namespace
}  // namespace tvx::phtest

namespace tvx::phtest {
namespace {

class StreamLiquid : public PhaseCase {
 protected:
  void SetUp() override {
    use(kSetPr);
    two_ = ISRNO("TWO");
    SRSET(two_, kSrWritable);
    set(sr::kRhWater, 0.1);
    set(sr::kRhLiquid, 0.5);
    liquid({0.1, 0.3, 0.6, 0.0});
  }
  static void set(int k, REAL v) { cm_setr(g_head.cur(sr::kWork).rh(k), v); }
  static void liquid(const RVec& x) {
    for (int i = 1; i <= kNc; ++i)
      cm_setr(g_head.cur(sr::kWork).vec(3, i), x[static_cast<std::size_t>(i - 1)]);
  }
  struct Res {
    REAL rhol = 0, rholt = 0, rhohc = 0, fldry = -1, flt = -1, flhc = -1;
    INTEGER ierr = -1;
  };
  Res ldens() {
    Res r;
    LDENS(two_, r.rhol, r.rholt, r.rhohc, r.fldry, r.flt, r.flhc, r.ierr);
    SRSET(two_, kSrWritable);
    return r;
  }
  static REAL rl(const RVec& x) {
    REAL rho = 0;
    INTEGER e = 0;
    RLCALC(kNc, 320.0, 800.0, x.data(), rho, e);
    return rho;
  }
  static REAL water_rho() {
    REAL w = 0, d = 0;
    WPROP(kWpVolume, 1, 320.0, 800.0, w, d, kWpLiquid, 0, 0, 6, 0.0);
    return 1 / w;
  }
  INTEGER two_ = 0;
};

// The stream's liquid situations.
TEST_F(StreamLiquid, StreamSituations) {
  // No liquid.
  set(sr::kRhWater, 0.0);
  set(sr::kRhLiquid, 0.0);
  Res r = ldens();
  EXPECT_EQ(r.ierr, kLdNoLiquid);
  EXPECT_EQ(r.rholt, kUndefReal);
  EXPECT_EQ(r.flt, 0.0);

  // Free water only: the steam-table liquid.
  set(sr::kRhWater, 1.0);
  liquid({0.0, 0.0, 0.0, 1.0});
  r = ldens();
  EXPECT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.rholt, water_rho(), 1e-12 * r.rholt);
  EXPECT_EQ(r.rhol, kUndefReal);
  EXPECT_EQ(r.rhohc, kUndefReal);
  EXPECT_EQ(r.flt, 1.0);

  // A water-free liquid.
  set(sr::kRhWater, 0.0);
  set(sr::kRhLiquid, 0.5);
  liquid({0.1, 0.3, 0.6, 0.0});
  r = ldens();
  EXPECT_EQ(r.ierr, 0);
  EXPECT_DOUBLE_EQ(r.rhol, rl({0.1, 0.3, 0.6, 0.0}));
  EXPECT_DOUBLE_EQ(r.rholt, r.rhol);
  EXPECT_DOUBLE_EQ(r.rhohc, r.rhol);
  EXPECT_DOUBLE_EQ(r.fldry, 0.5);
  EXPECT_DOUBLE_EQ(r.flt, 0.5);
  EXPECT_DOUBLE_EQ(r.flhc, 0.5);
  EXPECT_NEAR(cm_getr(g_head.cur(sr::kView).rh(10)), 800.0 / (kR * 320.0 * r.rholt), 1e-12);

  // Dissolved and free water.
  set(sr::kRhWater, 0.1);
  const RVec x = {0.1, 0.3, 0.55, 0.05};
  liquid(x);
  r = ldens();
  const REAL rw = water_rho(), rh = rl(x);
  EXPECT_NEAR(r.rholt, 0.6 / ((0.1 + 0.5 * 0.05) / rw + 0.95 * 0.5 / rh), 1e-6 * r.rholt);
  EXPECT_NEAR(r.rhohc, 1 / (0.05 / rw + 0.95 / rh), 1e-6 * r.rhohc);
  EXPECT_NEAR(r.fldry, 0.95 * 0.5, 1e-15);
  EXPECT_EQ(r.flt, 0.6);
  EXPECT_EQ(r.flhc, 0.5);

  // An unbuilt route.
  g_thm.rl.code = 203;
  r = ldens();
  EXPECT_EQ(r.ierr, kLdNoRoute);
  EXPECT_EQ(r.rholt, kUndefReal);
}

// A liquid-density slot holding 417 (an excess-enthalpy code) takes the
// library correlation, as code 1 does: volumes additive, 1/rho = sum x_i /
// rho_i with the set's polynomials rho_i = 16 - 2 i - 0.005 T (kmol/m3).
TEST_F(StreamLiquid, Code417IsTheLibraryCorrelation) {
  use(kSetRl417);
  EXPECT_EQ(g_thm.rl.code, 1);
  const Res r417 = ldens();
  use(kSetPr);
  g_thm.rl.code = 1;
  const Res r1 = ldens();
  ASSERT_EQ(r417.ierr, 0);
  EXPECT_EQ(r417.rhol, r1.rhol);
  const RVec x = {0.1, 0.3, 0.6, 0.0};
  const REAL t = cm_getr(g_head.cur(sr::kView).rh(sr::kRhTemp));
  REAL v = 0;
  for (int i = 1; i <= 3; ++i) v += x[static_cast<std::size_t>(i - 1)] / (16.0 - 2.0 * i - 0.005 * t);
  EXPECT_NEAR(r417.rhol, 1 / v, 1e-12 / v);
}

// Two liquids from the stream's two-liquid data record, and the position-2
// stream made current again.
TEST_F(StreamLiquid, TwoLiquidsAndPositionRestored) {
  const RVec x1 = {0.2, 0.3, 0.5, 0.0}, x2 = {0.6, 0.3, 0.1, 0.0};
  INTEGER st = -1;
  SRAUX(kSrAuxForm, 3, sr::kWork, st);
  ASSERT_EQ(st, 0);
  SRVLLE();
  cm_setr(g_l2p.head(1) + l2p::kShare, 0.7);
  cm_setr(g_l2p.head(2) + l2p::kShare, 0.3);
  for (int i = 1; i <= kNc; ++i) {
    cm_setr(g_l2p.vec(1, l2p::kVecX) + i, x1[static_cast<std::size_t>(i - 1)]);
    cm_setr(g_l2p.vec(2, l2p::kVecX) + i, x2[static_cast<std::size_t>(i - 1)]);
  }
  SRAUX(kSrAuxWrite, 3, sr::kWork, st);
  ASSERT_EQ(st, 0);
  const INTEGER vap = ISRNO("VAP");
  SRSET(vap, kSrReadOnly);
  Res r;
  LDENS(two_, r.rhol, r.rholt, r.rhohc, r.fldry, r.flt, r.flhc, r.ierr);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), vap);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.rholt, 1 / (0.3 / rl(x2) + 0.7 / rl(x1)), 1e-12 * r.rholt);
  EXPECT_EQ(r.rhol, r.rholt);
  EXPECT_EQ(r.fldry, 0.5);
  g_l2p = SecondLiquidPointers{};
}

}  // namespace
}  // namespace tvx::phtest
