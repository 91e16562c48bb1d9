// Phase enthalpy and entropy calculators: identities (dH/dT = Cp by central
// differences, latent heat at saturation, the ideal-gas limit), routes and
// their not-available answers, the water term and the alpha cache.

#include "thermo/hvcalc.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "datamgr/gblock.hpp"
#include "phcase.hpp"
#include "runtime/cpu.hpp"
#include "runtime/mstat.hpp"
#include "thermo/hideal.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/svcalc.hpp"
#include "thermo/wprop.hpp"
#include "thermo/xpslib.hpp"

namespace tvx::phtest {
namespace {

// One enthalpy call of either phase.
struct HRes {
  REAL h = 0, dhdt = 0, hw = 0, dhw = 0, z = 0, hdep = 0;
  INTEGER ierr = -1, kflag = 0;
};

HRes enthalpy(bool vapour, REAL t, REAL p, const RVec& x, INTEGER kopt = 1) {
  HRes r;
  REAL tt = t;
  if (vapour)
    HVCALC(kNc, tt, p, x.data(), r.h, r.dhdt, r.hw, r.dhw, r.z, kopt, 0, r.ierr, r.kflag, r.hdep);
  else
    HLCALC(kNc, tt, p, x.data(), r.h, r.dhdt, r.hw, r.dhw, r.z, kopt, 0, r.ierr, r.kflag, r.hdep);
  EXPECT_EQ(tt, t);
  return r;
}

// Entropy of either phase and the calculator's status.
INTEGER entropy_status(bool vapour, REAL t, REAL p, const RVec& x, REAL& s, REAL& ds) {
  REAL z = 0;
  INTEGER ierr = -1;
  const INTEGER types[kNc] = {};
  if (vapour)
    SVCALC(kNc, t, p, x.data(), s, ds, z, 0, 0, ierr);
  else
    SLCALC(kNc, t, p, x.data(), s, ds, z, 0, 0, types, ierr);
  return ierr;
}

REAL entropy(bool vapour, REAL t, REAL p, const RVec& x) {
  REAL s = 0, ds = 0;
  EXPECT_EQ(entropy_status(vapour, t, p, x, s, ds), 0);
  EXPECT_EQ(ds, s == kUndefReal ? kUndefReal : 0.0);
  return s;
}

using PhaseCalc = PhaseCase;

// Thermodynamic identities over phases, compositions with and without water,
// temperatures and pressures, for the classical rule (101), the asymmetric
// rule (121) and the excess-Gibbs rule with NRTL (109) and UNIFAC (113):
// dH/dT against the central difference of H;
// T dS/dT (central difference) against dH/dT at constant P and composition;
// with partial molar enthalpies, sum x_i H_i = H. The steam-table
// derivative of water is a forward difference over 1 F, which sets the
// tolerance of the cases with water.
TEST_F(PhaseCalc, IdentitiesOverPhasesAndCompositions) {
  struct Case {
    bool vapour;
    RVec x;
    REAL t, p;
  };
  const Case cases[] = {
      {true, {0.5, 0.3, 0.2, 0.0}, 450.0, 300.0},
      {true, {0.2, 0.3, 0.5, 0.0}, 520.0, 1500.0},
      {true, {0.4, 0.3, 0.1, 0.2}, 450.0, 300.0},
      {false, {0.2, 0.3, 0.5, 0.0}, 300.0, 2000.0},
      {false, {0.6, 0.3, 0.1, 0.0}, 250.0, 500.0},
      {false, {0.2, 0.3, 0.45, 0.05}, 320.0, 2000.0},
  };
  for (INTEGER set : {kSetPr, kSetTb, kSetNrtl, kSetUnifac}) {
    use(set);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "set " << set << (c.vapour ? " vapour" : " liquid")
                                      << " T " << c.t << " x4 " << c.x[3]);
      const bool water = c.x[3] > 0;
      const REAL tol = water ? 1e-3 : 1e-6;
      const REAL d = 1e-3 * c.t;
      const HRes r = enthalpy(c.vapour, c.t, c.p, c.x);
      ASSERT_EQ(r.ierr, 0);
      const REAL hp = enthalpy(c.vapour, c.t + d, c.p, c.x).h;
      const REAL hm = enthalpy(c.vapour, c.t - d, c.p, c.x).h;
      const REAL fd = (hp - hm) / (2 * d);
      EXPECT_TRUE(near_rel(r.dhdt, fd, tol));
      const REAL sp = entropy(c.vapour, c.t + d, c.p, c.x);
      const REAL sm = entropy(c.vapour, c.t - d, c.p, c.x);
      EXPECT_TRUE(near_rel(c.t * (sp - sm) / (2 * d), r.dhdt, tol));
      const HRes part = enthalpy(c.vapour, c.t, c.p, c.x, 21);
      REAL sum = 0;
      for (int i = 1; i <= kNc; ++i)
        sum += c.x[static_cast<std::size_t>(i - 1)] * phase_comp_h(kNc)(i);
      EXPECT_TRUE(near_rel(sum, part.h, 1e-10, 1e-6));
      EXPECT_TRUE(near_rel(part.h, r.h, 1e-12, 1e-9));
    }
  }
}

// Code 109 (excess-Gibbs rule with NRTL): the vapour departure and Z of the
// calculator against TLALFA, T8NRTL (G scaled by the covolumes of the
// resident block, as for the K-values), TLGEMX and TLCEOS run directly on the
// same data.
TEST_F(PhaseCalc, NrtlRuleAgainstKernels) {
  use(kSetNrtl);
  const RVec y = {0.5, 0.3, 0.2, 0.0};
  const REAL t = 400.0, p = 300.0;
  const HRes r = enthalpy(true, t, p, y, 0);
  ASSERT_EQ(r.ierr, 0);
  const eostest::System sys = tb_system();
  const CubicBlock blk = sys.block();
  eostest::GeData ge = eostest::nrtl_data(kNc, 2);
  RVec sqa(kNc), a(kNc), da(kNc), d2a(kNc), lng(kNc), dlng(kNc), lmat(kNc * kNc), work(4 * kNc);
  RVec cache(nrtl_cache_words(kNc));
  TLALFA(blk.sqac(), blk.par(), blk.iform(), 2, 3, kNc, t, blk.tc(), sqa.data(), a.data(),
         da.data(), d2a.data());
  REAL g = 0, h = 0;
  INTEGER st = 0;
  T8NRTL(y.data(), t, p, kNc, 0, ge.reals.data(), 0, ge.ints.data(), 0, cache.data(), 0, nullptr,
         0, work.data(), 4 * kNc, nullptr, 0, lng.data(), dlng.data(), nullptr, lmat.data(), g, h,
         nullptr, st);
  eostest::Mixture m = sys.mix(t, y, 2);  // sized vectors; a and b replaced below
  TLGEMX(a.data(), da.data(), d2a.data(), blk.b(), lng.data(), dlng.data(), lmat.data(), g, h, t,
         2, kNc, sys.delta1(), sys.delta2(), y.data(), m.am, m.dam, m.d2am, m.abar.data(),
         m.dabart.data(), m.dabarn.data(), m.bm, m.dbm, m.d2bm, m.bbar.data(), m.dbbart.data(),
         m.dbbarn.data(), 0.0);
  const eostest::Result k = sys.solve_mix(m, t, p, 1, 2);
  EXPECT_TRUE(near_rel(r.hdep, k.hdep, 1e-12, 1e-14));
  EXPECT_TRUE(near_rel(r.z, k.z, 1e-12));
  const eostest::Result plain = kernel_state(false, t, p, y, 1, 2);
  EXPECT_GT(std::fabs(r.hdep - plain.hdep), 1e-3);  // the excess-Gibbs rule acts
}

// Codes 121 and 122 through the enthalpy and entropy calculators: the
// departure and Z of the kernels run on the same data; for 122 with the
// associating component present, H and S follow the association (they
// differ from 121), dH/dT (two passes at T and T +- 1e-4 T) against the
// central difference of H, T dS/dT against dH/dT, and across the 1e-12
// switch to the plain cubic nothing jumps. The one-sided difference of the
// two passes (4e-4 off the central difference at 300 K, where half the
// vapour associates) and the steam-table derivative set the tolerance.
TEST_F(PhaseCalc, AsymmetricRuleAndAssociationRoutes) {
  struct Case {
    bool vapour;
    RVec x;
    REAL t, p;
  };
  const Case cases[] = {
      {true, {0.5, 0.3, 0.2, 0.0}, 300.0, 100.0},
      {true, {0.4, 0.3, 0.1, 0.2}, 310.0, 150.0},
      {false, {0.2, 0.3, 0.5, 0.0}, 300.0, 2000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.vapour ? "vapour" : "liquid") << " T " << c.t);
    const int phase = c.vapour ? 1 : 2;
    REAL pd = 0;
    const RVec xd = dry_of(c.x, c.vapour, c.p, pd);
    use(kSetTb);
    const HRes tb = enthalpy(c.vapour, c.t, c.p, c.x);
    ASSERT_EQ(tb.ierr, 0);
    const eostest::Result ktb = kernel_state(false, c.t, pd, xd, phase, 3);
    EXPECT_TRUE(near_rel(tb.hdep, ktb.hdep, 1e-12, 1e-14));
    EXPECT_TRUE(near_rel(tb.z, ktb.z, 1e-12));

    use(kSetHf);
    const HRes hf = enthalpy(c.vapour, c.t, c.p, c.x);
    ASSERT_EQ(hf.ierr, 0);
    const eostest::Result khf = kernel_state(true, c.t, pd, xd, phase, 2);
    EXPECT_TRUE(near_rel(hf.hdep, khf.hdep, 1e-12, 1e-14));
    EXPECT_TRUE(near_rel(hf.z, khf.z, 1e-12));
    if (c.vapour) {
      EXPECT_GT(std::fabs(hf.hdep - tb.hdep), 0.05);  // the association acts
    }
    REAL s = 0, ds = 0;
    ASSERT_EQ(entropy_status(c.vapour, c.t, c.p, c.x, s, ds), 0);
    const REAL d = 1e-4 * c.t;
    const REAL hp = enthalpy(c.vapour, c.t + d, c.p, c.x).h;
    const REAL hm = enthalpy(c.vapour, c.t - d, c.p, c.x).h;
    const REAL cp = (hp - hm) / (2 * d);
    EXPECT_TRUE(near_rel(hf.dhdt, cp, 2e-3));
    const REAL sp = entropy(c.vapour, c.t + d, c.p, c.x);
    const REAL sm = entropy(c.vapour, c.t - d, c.p, c.x);
    EXPECT_TRUE(near_rel(c.t * (sp - sm) / (2 * d), cp, 2e-3));

    // The switch at 1e-12: just above it the association, just below it
    // the plain cubic; H, S and Z agree.
    RVec above = c.x, below = c.x;
    above[kHfComp - 1] = 2e-12;
    below[kHfComp - 1] = 0.5e-12;
    const HRes ha = enthalpy(c.vapour, c.t, c.p, above), hb = enthalpy(c.vapour, c.t, c.p, below);
    EXPECT_TRUE(near_rel(ha.h, hb.h, 1e-9, 1e-6));
    EXPECT_TRUE(near_rel(ha.z, hb.z, 1e-8));
    EXPECT_TRUE(near_rel(entropy(c.vapour, c.t, c.p, above), entropy(c.vapour, c.t, c.p, below),
                         1e-9, 1e-6));
  }
}

// Latent heat at the Peng-Robinson saturation point: H_V - H_L against the
// Clausius-Clapeyron value T (V_V - V_L) dPsat/dT, and against the heat of
// vaporisation at the normal boiling point published by Poling, Prausnitz
// and O'Connell, The Properties of Gases and Liquids, 5th ed., App. A.
TEST_F(PhaseCalc, LatentHeatAtSaturation) {
  struct Case {
    int comp;
    PrPure pr;
    REAL tb, dhv;  // K, kJ/kmol
  };
  const std::vector<BuildComponent> c = components();
  auto pure = [&](int i) {
    const BuildComponent& b = c[static_cast<std::size_t>(i - 1)];
    return PrPure{b.tc, b.pc, b.omega};
  };
  const Case cases[] = {{1, pure(1), 231.0, 19040.0},
                        {2, pure(2), 272.7, 22440.0},
                        {3, pure(3), 341.9, 28850.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.comp);
    RVec x(kNc, 0.0);
    x[static_cast<std::size_t>(k.comp - 1)] = 1.0;
    const REAL t = k.tb, p = k.pr.psat(t);
    const REAL hv = enthalpy(true, t, p, x).h, hl = enthalpy(false, t, p, x).h;
    REAL zv, zl, f;
    k.pr.state(t, p, true, zv, f);
    k.pr.state(t, p, false, zl, f);
    const REAL h = 1e-2;
    const REAL dpdt = (k.pr.psat(t + h) - k.pr.psat(t - h)) / (2 * h);
    const REAL cc = t * (zv - zl) * kR * t / p * dpdt;
    EXPECT_TRUE(near_rel(hv - hl, cc, 1e-6));
    EXPECT_TRUE(near_rel(hv - hl, k.dhv, 0.03));
  }
}

// As P falls the vapour entropy of an equimolar binary tends to the ideal
// gas: sum y S0_i - R sum y ln y - R ln(P/101.325).
TEST_F(PhaseCalc, VapourEntropyTendsToIdealGas) {
  const RVec y = {0.5, 0.5, 0.0, 0.0};
  const REAL t = 300.0;
  RVec s0(kNc, 0.0);
  XPSLIB(nullptr, 1, 1, kNc, 0, t, 0.0, 0, s0.data(), nullptr);
  REAL prev = 1e30;
  for (REAL p : {10.0, 1.0, 0.01}) {
    const REAL ideal = 0.5 * (s0[0] + s0[1]) - kR * std::log(0.5) - kR * std::log(p / 101.325);
    const REAL dev = std::fabs(entropy(true, t, p, y) - ideal);
    EXPECT_LT(dev, prev);
    prev = dev;
  }
  EXPECT_LT(prev, 1e-4);
}

// Water: pure water (dry fraction 0) is the steam table; a water fraction of
// exactly 1e-10 leaves the water term out.
TEST_F(PhaseCalc, WaterTerm) {
  REAL hw = 0, dhw = 0;
  WPROP(kWpEnthalpy, 1, 450.0, 300.0, hw, dhw, kWpSteam, 0, 0, 6, 0.0);
  const HRes pure = enthalpy(true, 450.0, 300.0, {0.0, 0.0, 0.0, 1.0});
  EXPECT_DOUBLE_EQ(pure.h, hw);
  EXPECT_DOUBLE_EQ(pure.hw, hw);
  EXPECT_EQ(pure.hdep, 0.0);

  const HRes dry = enthalpy(true, 450.0, 300.0, {0.5, 0.5, 0.0, 0.0});
  const HRes trace = enthalpy(true, 450.0, 300.0, {0.5, 0.5, 0.0, 1e-10});
  EXPECT_EQ(trace.hw, 0.0);
  EXPECT_EQ(trace.dhw, 0.0);
  EXPECT_TRUE(near_rel(trace.h, dry.h, 1e-8));

  // Liquid: the liquid-water enthalpy whatever its fraction.
  REAL hlw = 0, dhlw = 0;
  WPROP(kWpEnthalpy, 1, 320.0, 2000.0, hlw, dhlw, kWpLiquid, 0, 0, 6, 2000.0);
  const HRes liq = enthalpy(false, 320.0, 2000.0, {0.5, 0.5, 0.0, 0.0});
  EXPECT_DOUBLE_EQ(liq.hw, hlw);
}

// Library correlations (code 1): the liquid enthalpy plus the heat of
// vaporisation; above its critical temperature a component's liquid
// enthalpy is extrapolated from Tc with the slope at its normal boiling
// point and its latent heat is left out.
TEST_F(PhaseCalc, LibraryCodeExtrapolatesAboveTc) {
  use(kSetLibrary);
  const std::vector<BuildComponent> c = components();
  const REAL t = 400.0, p = 200.0;  // above Tc of propane only
  const HRes r = enthalpy(true, t, p, {0.5, 0.5, 0.0, 0.0}, 11);
  ASSERT_EQ(r.ierr, 0);
  const RVec& l1 = liquid_poly(1);
  const REAL h1 = poly_at(l1, c[0].tc) + (t - c[0].tc) * poly_slope(l1, c[0].tb);
  const REAL h2 = poly_at(liquid_poly(2), t) + poly_at(latent_poly(2), t);
  EXPECT_NEAR(r.h, 0.5 * h1 + 0.5 * h2, 1e-8);
  EXPECT_NEAR(r.dhdt, 0.5 * poly_slope(l1, c[0].tb) +
                          0.5 * (poly_slope(liquid_poly(2), t) + poly_slope(latent_poly(2), t)),
              1e-10);
  EXPECT_NEAR(phase_comp_h(kNc)(1), h1, 1e-8);

  // The liquid: the ideal-solution sum of the liquid correlations.
  const HRes l = enthalpy(false, 300.0, p, {0.5, 0.5, 0.0, 0.0});
  EXPECT_NEAR(l.h, 0.5 * poly_at(liquid_poly(1), 300.0) + 0.5 * poly_at(liquid_poly(2), 300.0),
              1e-8);
  // A composition of zeros: status 2 and H = 0.
  const HRes empty = enthalpy(false, 300.0, p, {0.0, 0.0, 0.0, 0.0});
  EXPECT_EQ(empty.ierr, kIerrEmpty);
  EXPECT_EQ(empty.h, 0.0);
}

// Redlich-Kister excess enthalpy: at x = (0.5, 0.5) D = 0 and HE = 0.25 R
// A1(1,2); HLCALC adds it to the ideal-solution sum.
TEST_F(PhaseCalc, RedlichKisterExcess) {
  RVec a(4 * 4, 0.0), zero(4, 0.0);
  a[2] = kRkA12;  // A1(1,2) of a 2 x 2 matrix
  a[1] = kRkA21;
  RVec a2(4, 0.0);
  a2[2] = 50.0;
  const RVec x = {0.5, 0.5};
  REAL he = 0;
  HLRKIS(0, 2, 8, 350.0, x.data(), a.data(), a2.data(), zero.data(), zero.data(), he, 419);
  EXPECT_NEAR(he * kR * 350.0, 0.25 * kR * kRkA12, 1e-10);
  // Code 420 with x_i + x_j = 0 for a pair: nothing.
  const RVec none = {0.0, 0.0};
  HLRKIS(0, 2, 8, 350.0, none.data(), a.data(), a2.data(), zero.data(), zero.data(), he, 420);
  EXPECT_EQ(he, 0.0);
  // Code 419 off the middle: x1 x2 (c1 + c2 D + c3 D^2 ...) with c1 = A1(1,2),
  // c2 = A1(2,1), c3 = A2(1,2).
  const RVec x2 = {0.7, 0.3};
  HLRKIS(0, 2, 8, 350.0, x2.data(), a.data(), a2.data(), zero.data(), zero.data(), he, 419);
  EXPECT_NEAR(he * 350.0, 0.21 * (kRkA12 + kRkA21 * 0.4 + 50.0 * 0.16), 1e-10);

  use(kSetRk);
  const HRes r = enthalpy(false, 350.0, 500.0, {0.5, 0.5, 0.0, 0.0});
  ASSERT_EQ(r.ierr, 0);
  const REAL ideal = 0.5 * poly_at(liquid_poly(1), 350.0) + 0.5 * poly_at(liquid_poly(2), 350.0);
  EXPECT_NEAR(r.h - ideal, 0.25 * kR * kRkA12, 1e-8);
}

// The vapour-only models (115 Hayden-O'Connell, 123 dimerisation) through
// the enthalpy and entropy calculators: the departure and Z of the models
// run directly at the dry pressure; dH/dT against the central difference of
// H and T dS/dT against dH/dT (the models' own temperature differences,
// over 0.1 K for the monomer fractions of 115 and 0.5 % of T for the heat
// capacity of 123, and the steam-table derivative set the tolerances); at
// 0.01 kPa the entropy meets that of the ideal gas, which holds only with
// the models' entropy departure moved to the reference pressure; a liquid
// has no route.
TEST_F(PhaseCalc, VapourOnlyModels) {
  struct Case {
    RVec y;
    REAL t, p;
  };
  const Case cases[] = {{{0.3, 0.3, 0.4, 0.0}, 400.0, 200.0}, {{0.3, 0.3, 0.2, 0.2}, 420.0, 300.0}};
  for (INTEGER set : {kSetHoc, kSetDim}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "set " << set << " T " << c.t);
      use(set);
      REAL pd = 0;
      const RVec xd = dry_of(c.y, true, c.p, pd);
      const HRes r = enthalpy(true, c.t, c.p, c.y);
      ASSERT_EQ(r.ierr, 0);
      const ModelState k = model_state(set, 1, c.t, pd, xd, 3);
      EXPECT_TRUE(near_rel(r.hdep, k.hdep, 1e-12, 1e-14));
      EXPECT_TRUE(near_rel(r.z, k.z, 1e-12));
      EXPECT_LT(r.z, 0.99);  // propane dimerises
      const REAL tol = c.y[3] > 0 ? 1e-3 : (set == kSetDim ? 5e-4 : 1e-4), d = 1e-3 * c.t;
      const REAL cp = (enthalpy(true, c.t + d, c.p, c.y).h - enthalpy(true, c.t - d, c.p, c.y).h) /
                      (2 * d);
      EXPECT_TRUE(near_rel(r.dhdt, cp, tol));
      const REAL ds = (entropy(true, c.t + d, c.p, c.y) - entropy(true, c.t - d, c.p, c.y)) / (2 * d);
      EXPECT_TRUE(near_rel(c.t * ds, cp, tol));
      const REAL s1 = entropy(true, c.t, 0.01, c.y);
      g_thm.sv.code = 107;
      EXPECT_NEAR(s1, entropy(true, c.t, 0.01, c.y), 0.005);  // kJ/(kmol K)
      EXPECT_EQ(enthalpy(false, c.t, c.p, c.y).ierr, kNotAvailable);
    }
  }
}

// The virial vapour (210) through the enthalpy and entropy calculators: Z =
// 1 + B P/(R T) and H_R = P (B - T dB/dT) with the mixture coefficient of
// the pair kernels run directly (at the dry pressure); dH/dT against the
// central difference of H and T dS/dT against dH/dT; at 0.01 kPa the
// entropy meets the ideal gas's.
TEST_F(PhaseCalc, VirialVapour) {
  struct Case {
    RVec y;
    REAL t, p;
  };
  const Case cases[] = {{{0.3, 0.3, 0.4, 0.0}, 400.0, 300.0}, {{0.3, 0.3, 0.2, 0.2}, 420.0, 500.0}};
  const RVec d = virial_data();
  const int n = kNc, nq = n * (n + 1) / 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    use(kSetVirial);
    REAL pd = 0;
    const RVec xd = dry_of(c.y, true, c.p, pd);
    const HRes r = enthalpy(true, c.t, c.p, c.y);
    ASSERT_EQ(r.ierr, 0);
    RVec b(nq), db(nq), d2b(nq);
    TLVBIJ(d.data(), d.data() + n, nq, n, d.data() + 5 * n, d.data() + 3 * n, d.data() + 2 * n,
           c.t, d.data() + 4 * n, b.data(), db.data(), d2b.data());
    REAL bm = 0, dbm = 0, d2bm = 0;
    TLVBM(b.data(), db.data(), d2b.data(), nq, n, xd.data(), bm, dbm, d2bm);
    EXPECT_TRUE(near_rel(r.z, 1 + bm * pd / (kR * c.t), 1e-12));
    EXPECT_TRUE(near_rel(r.hdep, pd * (bm - c.t * dbm) / (kR * c.t), 1e-12));
    EXPECT_LT(r.z, 1.0);
    const REAL dt = 1e-3 * c.t;
    const REAL cp =
        (enthalpy(true, c.t + dt, c.p, c.y).h - enthalpy(true, c.t - dt, c.p, c.y).h) / (2 * dt);
    EXPECT_TRUE(near_rel(r.dhdt, cp, 1e-5));
    const REAL ds = (entropy(true, c.t + dt, c.p, c.y) - entropy(true, c.t - dt, c.p, c.y)) / (2 * dt);
    EXPECT_TRUE(near_rel(c.t * ds, cp, 1e-4));
    const REAL s1 = entropy(true, c.t, 0.01, c.y);
    g_thm.sv.code = 107;
    EXPECT_NEAR(s1, entropy(true, c.t, 0.01, c.y), 1e-4);  // kJ/(kmol K)
  }
}

// SAFT (125) and PHSC (126) through the enthalpy and entropy calculators, both
// phases: the departure and Z of the drivers run directly (the vapour at the
// dry pressure); dH/dT against the central difference of H, T dS/dT against
// dH/dT, with partial molar enthalpies sum x_i H_i = H; at 0.01 kPa the
// vapour entropy meets that of the ideal gas. The density root is accepted
// within 1e-5 of its own step, which sets the tolerances.
TEST_F(PhaseCalc, ChainModels) {
  struct Case {
    bool vapour;
    RVec x;
    REAL t, p;
  };
  const Case cases[] = {{true, {0.5, 0.3, 0.2, 0.0}, 400.0, 300.0},
                        {true, {0.4, 0.3, 0.1, 0.2}, 450.0, 300.0},
                        {false, {0.1, 0.3, 0.6, 0.0}, 320.0, 2000.0}};
  for (INTEGER set : {kSetSaft, kSetPhsc}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "set " << set << (c.vapour ? " vapour" : " liquid")
                                      << " T " << c.t);
      use(set);
      REAL pd = 0;
      const RVec xd = dry_of(c.x, c.vapour, c.p, pd);
      const HRes r = enthalpy(c.vapour, c.t, c.p, c.x);
      ASSERT_EQ(r.ierr, 0);
      const ModelState k = model_state(set, c.vapour ? 1 : 2, c.t, pd, xd, 3);
      EXPECT_TRUE(near_rel(r.hdep, k.hdep, 1e-9, 1e-12));
      EXPECT_TRUE(near_rel(r.z, k.z, 1e-9));
      EXPECT_TRUE(c.vapour ? r.z > 0.8 : r.z < 0.2);
      const REAL tol = c.x[3] > 0 ? 1e-3 : 1e-4, d = 1e-3 * c.t;
      const REAL cp = (enthalpy(c.vapour, c.t + d, c.p, c.x).h -
                       enthalpy(c.vapour, c.t - d, c.p, c.x).h) / (2 * d);
      EXPECT_TRUE(near_rel(r.dhdt, cp, tol));
      const REAL ds =
          (entropy(c.vapour, c.t + d, c.p, c.x) - entropy(c.vapour, c.t - d, c.p, c.x)) / (2 * d);
      EXPECT_TRUE(near_rel(c.t * ds, cp, tol));
      const HRes part = enthalpy(c.vapour, c.t, c.p, c.x, 21);
      REAL sum = 0;
      for (int i = 1; i <= kNc; ++i)
        sum += c.x[static_cast<std::size_t>(i - 1)] * phase_comp_h(kNc)(i);
      EXPECT_TRUE(near_rel(sum, part.h, 1e-6, 1e-3));
      if (!c.vapour) continue;
      const REAL s1 = entropy(true, c.t, 0.01, c.x);
      g_thm.sv.code = 107;
      EXPECT_NEAR(s1, entropy(true, c.t, 0.01, c.x), 0.005);  // kJ/(kmol K)
    }
  }
}

// Routes whose model is not built answer "method not available" with the
// undefined real; company codes of classes 3 and 4 give 0.
TEST_F(PhaseCalc, RoutesNotAvailableAndCompanyCodes) {
  const RVec y = {0.5, 0.3, 0.2, 0.0};
  const INTEGER missing[] = {201, 103, 504};
  for (INTEGER code : missing) {
    SCOPED_TRACE(code);
    for (bool vapour : {true, false}) {
      use(kSetPr);
      (vapour ? g_thm.hv : g_thm.hl).code = code;
      const HRes r = enthalpy(vapour, 450.0, 300.0, y);
      EXPECT_EQ(r.ierr, kNotAvailable);
      EXPECT_EQ(r.h, kUndefReal);
      EXPECT_EQ(r.dhdt, kUndefReal);
      (vapour ? g_thm.sv : g_thm.sl).code = code;
      REAL s = 0, ds = 0;
      EXPECT_EQ(entropy_status(vapour, 450.0, 300.0, y, s, ds), kNotAvailable);
      EXPECT_EQ(s, kUndefReal);
    }
  }
  // Classical-rule codes take the Peng-Robinson block as the other rules do.
  use(kSetPr);
  const HRes pr = enthalpy(true, 450.0, 300.0, y);
  g_thm.hv.code = 102;
  EXPECT_DOUBLE_EQ(enthalpy(true, 450.0, 300.0, y).h, pr.h);
  // The ideal gas: code 107 has no departure.
  g_thm.hv.code = 107;
  const HRes ig = enthalpy(true, 450.0, 300.0, y);
  EXPECT_EQ(ig.hdep, 0.0);
  EXPECT_EQ(ig.z, 1.0);
  EXPECT_GT(std::fabs(ig.h - pr.h), 1.0);
  // Codes 1 and 5 with option digit 3 (the set's entropy slots) are the
  // ideal gas as 107 is.
  use(kSetPr);
  g_thm.sv.code = 107;
  const REAL s107 = entropy(true, 450.0, 300.0, y);
  for (INTEGER code : {1, 5}) {
    use(kSetPr);
    g_thm.sv.code = code;
    EXPECT_EQ(entropy(true, 450.0, 300.0, y), s107) << code;
  }
  // Company packages (classes 3 and 4): their hooks give zeros, which are
  // not a value: "method not available"; component values cleared.
  for (INTEGER code : {735, 722}) {
    for (bool vapour : {true, false}) {
      use(kSetPr);
      (vapour ? g_thm.hv : g_thm.hl).code = code;
      (vapour ? g_thm.sv : g_thm.sl).code = code;
      phase_comp_h(kNc)(1) = 5.0;
      const HRes c = enthalpy(vapour, 450.0, 300.0, y, 11);
      EXPECT_EQ(c.ierr, kNotAvailable);
      EXPECT_EQ(c.h, kUndefReal);
      EXPECT_EQ(c.dhdt, kUndefReal);
      EXPECT_EQ(phase_comp_h(kNc)(1), 0.0);
      REAL s = 0, ds = 0;
      EXPECT_EQ(entropy_status(vapour, 450.0, 300.0, y, s, ds), kNotAvailable);
      EXPECT_EQ(s, kUndefReal);
    }
  }
}

// Codes 1, 5 and 107 with option digit 3 (ideal gas plus departure) are the
// ideal gas in the enthalpy and entropy calculators of either phase: no
// departure, Z = 1, and the same H, dH/dT and S for the three codes; as for
// an ideal gas, H does not depend on P and S rises by R ln 10 when P falls
// tenfold.
TEST_F(PhaseCalc, IdealGasCodesWithOptionDigit3) {
  const RVec y = {0.5, 0.3, 0.2, 0.0};
  const REAL t = 450.0, p = 300.0;
  struct Out {
    HRes h;
    REAL s = 0, zs = 0;
    INTEGER serr = -1;
  };
  auto run = [&](bool vapour, INTEGER code, REAL pr) {
    use(kSetPr);
    ThMethodRec& hs = vapour ? g_thm.hv : g_thm.hl;
    ThMethodRec& ss = vapour ? g_thm.sv : g_thm.sl;
    hs.code = ss.code = code;
    hs.option = ss.option = 3;
    Out o;
    o.h = enthalpy(vapour, t, pr, y);
    REAL ds = 0;
    const INTEGER types[kNc] = {};
    if (vapour)
      SVCALC(kNc, t, pr, y.data(), o.s, ds, o.zs, 0, 0, o.serr);
    else
      SLCALC(kNc, t, pr, y.data(), o.s, ds, o.zs, 0, 0, types, o.serr);
    return o;
  };
  for (bool vapour : {true, false}) {
    const Out ref = run(vapour, 107, p);
    for (INTEGER code : {1, 5, 107}) {
      SCOPED_TRACE(testing::Message() << (vapour ? "vapour " : "liquid ") << code);
      const Out o = run(vapour, code, p);
      EXPECT_EQ(o.h.ierr, 0);
      EXPECT_EQ(o.h.hdep, 0.0);
      EXPECT_EQ(o.h.z, 1.0);
      EXPECT_EQ(o.h.h, ref.h.h);
      EXPECT_EQ(o.h.dhdt, ref.h.dhdt);
      EXPECT_TRUE(is_usable(o.h.h));
      EXPECT_EQ(o.serr, 0);
      EXPECT_EQ(o.zs, 1.0);
      EXPECT_EQ(o.s, ref.s);
      // The ideal gas: H does not depend on P; S falls by R ln 10 per decade.
      const Out lo = run(vapour, code, p / 10);
      EXPECT_EQ(lo.h.h, o.h.h);
      EXPECT_NEAR(lo.s - o.s, kR * std::log(10.0), 1e-9);
    }
  }
}

// Lee-Kesler-Ploecker (204) and BWRS (110) through the phase calculators:
// dH/dT against the central difference of H; T dS/dT against dH/dT at
// constant P and composition; at 1 kPa the entropy of the equation of state
// meets that of the ideal gas (code 107), which holds only when the mixing
// term is counted once.
TEST_F(PhaseCalc, LeeKeslerAndBwrsIdentities) {
  struct Case {
    INTEGER set;
    bool vapour;
    RVec x;
    REAL t, p;
  };
  const Case cases[] = {
      {kSetLk, true, {0.5, 0.3, 0.2, 0.0}, 450.0, 1500.0},
      {kSetLk, false, {0.1, 0.3, 0.6, 0.0}, 320.0, 2000.0},
      {kSetLk, true, {0.0, 1.0, 0.0, 0.0}, 510.0, 2500.0},
      {kSetBwrs, true, {0.5, 0.3, 0.2, 0.0}, 450.0, 1500.0},
      {kSetBwrs, false, {0.1, 0.3, 0.6, 0.0}, 320.0, 2000.0},
  };
  const REAL dt = 0.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.set << (c.vapour ? " vapour" : " liquid")
                                    << " T " << c.t);
    use(c.set);
    const HRes r = enthalpy(c.vapour, c.t, c.p, c.x);
    ASSERT_EQ(r.ierr, 0);
    const REAL hp = enthalpy(c.vapour, c.t + dt, c.p, c.x).h;
    const REAL hm = enthalpy(c.vapour, c.t - dt, c.p, c.x).h;
    EXPECT_TRUE(near_rel(r.dhdt, (hp - hm) / (2 * dt), 2e-3, 1e-3));
    const REAL sp = entropy(c.vapour, c.t + dt, c.p, c.x);
    const REAL sm = entropy(c.vapour, c.t - dt, c.p, c.x);
    EXPECT_TRUE(near_rel(c.t * (sp - sm) / (2 * dt), r.dhdt, 2e-3, 1e-3));
    if (!c.vapour) continue;
    const REAL s_eos = entropy(true, c.t, 1.0, c.x);
    const REAL h_eos = enthalpy(true, c.t, 1.0, c.x).h;
    g_thm.sv.code = 107;
    g_thm.hv.code = 107;
    EXPECT_NEAR(s_eos, entropy(true, c.t, 1.0, c.x), 0.02);  // kJ/(kmol K)
    EXPECT_NEAR(h_eos, enthalpy(true, c.t, 1.0, c.x).h, 10.0);  // kJ/kmol
  }
  // Smith, Van Ness and Abbott, Introduction to Chemical Engineering
  // Thermodynamics, 7th ed., Example 3.10: n-butane at 510 K and 25 bar, Z =
  // 0.873 from the Lee-Kesler tables (hence 0.003).
  use(kSetLk);
  EXPECT_NEAR(enthalpy(true, 510.0, 2500.0, {0.0, 1.0, 0.0, 0.0}).z, 0.873, 0.003);
}

// Code 122 with the temperature derivative runs two passes at shifted
// temperatures and leaves T as it was (the helper checks T); it gives no
// partial values and says so in KFLAG.
TEST_F(PhaseCalc, Code122LeavesTemperatureUnchanged) {
  use(kSetHf);
  for (bool vapour : {true, false}) {
    const HRes r = enthalpy(vapour, 400.0, 300.0, {0.5, 0.5, 0.0, 0.0}, 21);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.kflag, 1);
  }
}

// Entropy correlations (option digit not 3): the vapour is the liquid
// entropy plus the latent heat over T, with no mixing term and no water
// treatment; the liquid integrates the liquid enthalpy by blocks of
// component types 3, 7 and 6, a component of another type only within the
// last block.
TEST_F(PhaseCalc, EntropyCorrelationRoutes) {
  g_thm.sv.option = 0;
  const RVec y = {0.3, 0.3, 0.2, 0.2};
  const REAL t = 330.0, p = 400.0;
  REAL sv = 0;
  for (int i = 1; i <= kNc; ++i)
    sv += y[static_cast<std::size_t>(i - 1)] *
          (poly_at(latent_poly(i), t) / t + liquid_entropy(i, t));
  EXPECT_NEAR(entropy(true, t, p, y), sv, 1e-9);

  g_thm.sl.option = 0;
  const RVec x = {0.3, 0.3, 0.4, 0.0};
  RVec si(kNc, 0.0);
  XPSLIB(nullptr, 2, 1, kNc, 0, t, p, 0, si.data(), nullptr);
  const REAL mix = 0.6 * std::log(0.3) + 0.4 * std::log(0.4);
  struct Case {
    std::vector<INTEGER> types;
    int integrated;  // components integrated
  };
  const Case cases[] = {{{3, 7, 6, 6}, 3}, {{3, 6, 6, 6}, 3}, {{3, 3, 5, 5}, 2}, {{7, 5, 6, 6}, 3}};
  for (const Case& c : cases) {
    REAL expect = -kR * mix;
    for (int i = 1; i <= c.integrated; ++i) expect += x[static_cast<std::size_t>(i - 1)] * si[static_cast<std::size_t>(i - 1)];
    REAL s = 0, ds = 1, z = 0;
    INTEGER ierr = -1;
    SLCALC(kNc, t, p, x.data(), s, ds, z, 0, 0, c.types.data(), ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(ds, 0.0);
    EXPECT_NEAR(s, expect, 1e-9) << c.types[0] << c.types[1] << c.types[2] << c.types[3];
  }
}

// Empty vapour: undefined entropy. An empty liquid or pure water: 0.
TEST_F(PhaseCalc, EmptyPhases) {
  EXPECT_EQ(entropy(true, 400.0, 300.0, {0.0, 0.0, 0.0, 0.0}), kUndefReal);
  EXPECT_EQ(entropy(false, 400.0, 300.0, {0.0, 0.0, 0.0, 1.0}), 0.0);
  EXPECT_EQ(entropy(false, 400.0, 300.0, {0.0, 0.0, 0.0, 0.0}), 0.0);
}

// The alpha and interaction cache: a second call at the same temperature
// reuses the temperature terms (no alpha evaluation counted) and gives the
// same result; another temperature evaluates again.
TEST_F(PhaseCalc, AlphaCacheReusesOneTemperature) {
  const RVec y = {0.5, 0.3, 0.2, 0.0};
  g_gdp.w(gdp::kStatistics) = 1;
  const HRes a = enthalpy(true, 410.0, 300.0, y);
  const INTEGER n0 = g_calls.calls(8);
  const HRes b = enthalpy(true, 410.0, 300.0, y);
  EXPECT_EQ(g_calls.calls(8), n0);
  EXPECT_EQ(a.h, b.h);
  enthalpy(true, 411.0, 300.0, y);
  EXPECT_EQ(g_calls.calls(8), n0 + 1);
  g_gdp.w(gdp::kStatistics) = 0;
}

// A compressibility asks no temperature derivatives: it makes the pair
// values alone. An enthalpy with its derivative at the same temperature then
// makes them again with their derivatives (the alpha routine runs once
// more) and equals the enthalpy of a cold cache to the last bit.
TEST_F(PhaseCalc, PairValuesOfACompressibilityServeNoDerivatives) {
  const RVec y = {0.5, 0.3, 0.2, 0.0};
  const HRes cold = enthalpy(true, 410.0, 300.0, y);
  phc_forget();
  REAL z = 0;
  ASSERT_EQ(cubic_z(101, 1, kNc, 410.0, 300.0, y.data(), z), 0);
  EXPECT_GT(z, 0.0);
  g_gdp.w(gdp::kStatistics) = 1;
  const INTEGER n0 = g_calls.calls(8);
  const HRes warm = enthalpy(true, 410.0, 300.0, y);
  EXPECT_EQ(g_calls.calls(8), n0 + 1);
  g_gdp.w(gdp::kStatistics) = 0;
  EXPECT_EQ(warm.ierr, 0);
  EXPECT_EQ(warm.h, cold.h);
  EXPECT_EQ(warm.dhdt, cold.dhdt);
  EXPECT_EQ(warm.hdep, cold.hdep);
}

// The components' ideal-gas entropies are kept for one temperature: the
// vapour and liquid of one temperature, another temperature and the first
// again give what a fresh evaluation (after the ideal-gas preset) gives.
TEST_F(PhaseCalc, IdealEntropiesKeptForOneTemperature) {
  const RVec y = {0.5, 0.3, 0.2, 0.0}, x = {0.1, 0.3, 0.6, 0.0};
  const REAL sv = entropy(true, 300.0, 500.0, y), sl = entropy(false, 300.0, 500.0, x);
  const REAL sv2 = entropy(true, 320.0, 500.0, y);
  EXPECT_NE(sv2, sv);
  EXPECT_EQ(entropy(true, 300.0, 500.0, y), sv);
  EXPECT_EQ(entropy(false, 300.0, 500.0, x), sl);
  hideal_preset();
  EXPECT_EQ(entropy(false, 300.0, 500.0, x), sl);
  EXPECT_EQ(entropy(true, 300.0, 500.0, y), sv);
  hideal_preset();
  EXPECT_EQ(entropy(true, 320.0, 500.0, y), sv2);
}

// Inside a sharing scope a call answered from a kept result equals the same
// call made on its own, bit for bit: a state asked again at the same or a
// lower derivative level is shared; another phase, composition, pressure or
// temperature, or a higher level, is evaluated; the oldest of four kept
// states makes way for a new one; a refresh of the alpha values for a new
// temperature forgets every kept result, one for a higher level of the same
// temperature does not; once the scope closes nothing is shared. Level 1
// leaves the departures untouched.
TEST_F(PhaseCalc, SharedCubicResultsEqualTheirOwnCalls) {
  const RVec y = {0.5, 0.3, 0.2, 0.0}, y2 = {0.5, 0.3, 0.19, 0.01};
  struct Call {
    INTEGER phase;
    REAL t, p;
    const RVec* x;
    int level;
    bool shared;
  } calls[] = {{1, 410, 300, &y, 3, false},  {1, 410, 300, &y, 1, true},
               {1, 410, 300, &y, 2, true},   {2, 410, 300, &y, 1, false},
               {2, 410, 300, &y, 3, false},  {1, 410, 300, &y2, 2, false},
               {1, 410, 301, &y, 1, false},  {1, 410, 300, &y, 3, false},
               {2, 410, 300, &y, 2, true},   {1, 411, 300, &y, 1, false},
               {1, 410, 300, &y, 1, false}};
  struct Out {
    REAL z = -7, hdep = -7, dh = -7, sdep = -7;
  };
  auto call = [](const Call& c, Out& o) {
    return cubic_route(101, c.phase, kNc, c.t, c.p, c.x->data(), c.level, o.z, o.hdep, o.dh, o.sdep);
  };
  std::vector<Out> kept(std::size(calls));
  enthalpy(true, 400.0, 300.0, y);  // the vapour method's data resident
  {
    const CubicShareScope scope;
    for (std::size_t i = 0; i < std::size(calls); ++i) {
      SCOPED_TRACE(i);
      const long long before = cubic_share_count().shared;
      ASSERT_EQ(call(calls[i], kept[i]), 0);
      EXPECT_EQ(cubic_share_count().shared - before, calls[i].shared ? 1 : 0);
    }
  }
  const CubicShareCount after = cubic_share_count();
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    SCOPED_TRACE(i);
    Out own;
    ASSERT_EQ(call(calls[i], own), 0);
    EXPECT_EQ(kept[i].z, own.z);
    EXPECT_EQ(kept[i].hdep, own.hdep);
    EXPECT_EQ(kept[i].dh, own.dh);
    EXPECT_EQ(kept[i].sdep, own.sdep);
    if (calls[i].level == 1) {
      EXPECT_EQ(own.hdep, -7.0);
    }
  }
  EXPECT_EQ(cubic_share_count().shared, after.shared);
  EXPECT_EQ(cubic_share_count().evaluated, after.evaluated);
}

}  // namespace
}  // namespace tvx::phtest
