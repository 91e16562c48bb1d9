// Liquid densities against published data (Rackett and COSTALD for propane,
// NIST WebBook), the branch limits of both Rackett exponents, the standard
// density, the dry-basis property sums and the water states.

#include "thermo/tlrack.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "phcase.hpp"
#include "thermo/sxprop.hpp"

namespace tvx {
namespace {

constexpr REAL kRackR = kGasConstant;
constexpr REAL kMwPropane = 44.097;

// Propane: Tc, Pc (Poling, Prausnitz and O'Connell, App. A), Rackett ZRA
// 0.2766, COSTALD V* 0.2000 m3/kmol, omega_SRK 0.1532, omega 0.1523
// (Hankinson and Thomson, AIChE J. 25 (1979) 653).
constexpr REAL kTc = 369.83, kPc = 4248.0, kTlrackZra = 0.2766;

// Rackett at the normal boiling point 231.1 K: about 581.7 kg/m3; the
// saturated liquid density measured there is about 581 kg/m3 (NIST
// Chemistry WebBook, propane saturation properties).
TEST(LiquidDensity, RackettPropaneAtNormalBoilingPoint) {
  REAL v = 0, dv = 0;
  TLRACK(1, &kPc, &kTc, 231.1, &kTlrackZra, &dv, &v);
  EXPECT_NEAR(kMwPropane / v, 581.7, 0.3);
  EXPECT_NEAR(kMwPropane / v, 581.0, 581.0 * 0.005);
  // The derivative against a central difference, on both branches.
  for (REAL t : {231.1, 0.8 * kTc}) {
    const REAL h = 1e-3;
    REAL vp = 0, vm = 0, d = 0;
    TLRACK(1, &kPc, &kTc, t + h, &kTlrackZra, &d, &vp);
    TLRACK(1, &kPc, &kTc, t - h, &kTlrackZra, &d, &vm);
    TLRACK(1, &kPc, &kTc, t, &kTlrackZra, &dv, &v);
    EXPECT_NEAR(dv, (vp - vm) / (2 * h), 1e-8 * std::fabs(dv) + 1e-12) << t;
  }
}

// The two exponents meet at Tr = 0.75: 1 + 0.25^(2/7) and 1.6 + 0.00693026 /
// 0.095 agree to 9e-9, so the volumes either side of the switch agree to
// ln(ZRA) times that; the pure-component Spencer-Danner
// volume equals the Rackett volume up to Tr = 0.75, and above Tr = 0.95 it
// is that of Tr = 0.95.
TEST(LiquidDensity, RackettBranchesAndSpencerDanner) {
  REAL below = 0, above = 0, d = 0;
  TLRACK(1, &kPc, &kTc, 0.75 * kTc, &kTlrackZra, &d, &below);
  TLRACK(1, &kPc, &kTc, 0.75 * kTc * (1 + 1e-12), &kTlrackZra, &d, &above);
  EXPECT_NEAR(below, above, 1e-7 * below);
  const REAL vc = 0.200, x = 1.0;
  for (REAL tr : {0.3, 0.6, 0.75}) {
    REAL v1 = 0, v2 = 0;
    TLRACK(1, &kPc, &kTc, tr * kTc, &kTlrackZra, &d, &v1);
    TLRCK2(1, &kPc, &kTc, tr * kTc, &kTlrackZra, &vc, &x, v2, 0.0);
    EXPECT_NEAR(v2, v1, 1e-13 * v1) << tr;
  }
  REAL v95 = 0, v99 = 0;
  TLRCK2(1, &kPc, &kTc, 0.95 * kTc, &kTlrackZra, &vc, &x, v95, 0.0);
  TLRCK2(1, &kPc, &kTc, 0.99 * kTc, &kTlrackZra, &vc, &x, v99, 0.0);
  EXPECT_DOUBLE_EQ(v95, v99);
  // A zero critical pressure or volume sum: undefined.
  const REAL zero = 0.0;
  TLRCK2(1, &zero, &kTc, 300.0, &kTlrackZra, &vc, &x, v99, 0.0);
  EXPECT_EQ(v99, kUndefReal);
  TLRACK(1, &kPc, &zero, 300.0, &kTlrackZra, &d, &v99);
  EXPECT_EQ(v99, kUndefReal);
}

// COSTALD for propane at 300 K: at its vapour pressure (997.6 kPa, NIST
// WebBook) about 489.7 kg/m3 and at 10 MPa about 514.4 (Thomson, Brobst
// and Hankinson, AIChE J. 28 (1982) 671); NIST gives about 489 and 513.
TEST(LiquidDensity, CostaldPropane) {
  const REAL om = 0.1523, vs = 0.2000, osrk = 0.1532, x = 1.0;
  struct Case {
    REAL p, rho;
  };
  for (const Case& c : {Case{997.6, 489.0}, Case{10000.0, 513.0}}) {
    REAL z = 0;
    INTEGER ierr = -1;
    CSTALD(300.0, c.p, 1, &x, &om, &vs, &kPc, &kTc, z, &osrk, ierr);
    EXPECT_EQ(ierr, 0);
    const REAL v = z * kRackR * 300.0 / c.p;
    EXPECT_NEAR(kMwPropane / v, c.rho, 0.01 * c.rho) << c.p;
  }
  // Above Tcm: the volume of Tr = 0.99 with the flag.
  REAL z1 = 0, z2 = 0;
  INTEGER e1 = 0, e2 = 0;
  CSTALD(400.0, 5000.0, 1, &x, &om, &vs, &kPc, &kTc, z1, &osrk, e1);
  CSTALD(0.99 * kTc, 5000.0, 1, &x, &om, &vs, &kPc, &kTc, z2, &osrk, e2);
  EXPECT_EQ(e1, 1);
  EXPECT_EQ(e2, 0);
  EXPECT_NEAR(z1 * 400.0, z2 * 0.99 * kTc, 1e-12 * z1 * 400.0);
  // No characteristic volume: undefined.
  const REAL none = 0.0;
  CSTALD(300.0, 1000.0, 1, &x, &om, &none, &kPc, &kTc, z1, &osrk, e1);
  EXPECT_EQ(z1, kUndefReal);
  EXPECT_EQ(e1, 1);
}

using DrySums = phtest::PhaseCase;

// API standard-volume correction at the standard state: 1/V_std of the
// water-free part.
TEST_F(DrySums, ApidenAtStandardConditions) {
  const std::vector<BuildComponent> c = phtest::components();
  const std::vector<REAL> x = {0.3, 0.3, 0.2, 0.2};
  REAL v = 0;
  for (int i = 0; i < 3; ++i) v += x[static_cast<std::size_t>(i)] * c[static_cast<std::size_t>(i)].mw / c[static_cast<std::size_t>(i)].sg;
  v /= kWaterStdDensity * 0.8;
  REAL rho = 0, sdry = 0;
  INTEGER ierr = -1;
  APIDEN(288.7056, 101.325, x.data(), 4, rho, sdry, 4, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(rho, 1 / v, 1e-12 / v);
  EXPECT_NEAR(sdry, 0.8, 1e-15);
  // Only water: no standard volume.
  const std::vector<REAL> w = {0.0, 0.0, 0.0, 1.0};
  APIDEN(300.0, 200.0, w.data(), 4, rho, sdry, 4, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(rho, kUndefReal);
}

// SXPROP over the edge cases of its kinds.
TEST_F(DrySums, PropertyAverages) {
  const std::vector<BuildComponent> c = phtest::components();
  struct Case {
    INTEGER kind, first, last, excl;
    std::vector<REAL> x;
    REAL avgx, avg, sumx, sum;
  };
  const REAL tc12 = (0.5 * c[0].tc + 0.25 * c[1].tc) / 0.75;
  const Case cases[] = {
      {sxk::kTc, 4, 4, 4, {0, 0, 0, 1}, 0.0, c[3].tc, 0.0, 1.0},            // only water, excluded
      {sxk::kTc, 1, 4, 4, {0.5, 0.25, -0.1, 0.25}, tc12, (0.5 * c[0].tc + 0.25 * c[1].tc + 0.25 * c[3].tc), 0.75, 1.0},
      {sxk::kApi, 4, 4, 0, {0, 0, 0, 1}, 10.0, 10.0, 1.0, 1.0},             // SG 1.0
      {sxk::kNone, 1, 4, 4, {0.5, 0.25, -0.1, 0.25}, 1.0, 1.0, 0.65, 0.9},  // plain sums
      {sxk::kMw, 1, 2, 4, {0.5, 0.5, 0, 0}, 0.5 * (c[0].mw + c[1].mw), 0.5 * (c[0].mw + c[1].mw), 1.0, 1.0},
  };
  for (const Case& k : cases) {
    REAL avgx = -1, avg = -1, sumx = -1, sum = -1;
    SXPROP(k.kind, k.first, k.last, k.excl, k.x.data(), avgx, avg, sumx, sum);
    EXPECT_NEAR(avgx, k.avgx, 1e-10 * std::fabs(k.avgx) + 1e-14) << k.kind;
    EXPECT_NEAR(avg, k.avg, 1e-10 * std::fabs(k.avg) + 1e-14) << k.kind;
    EXPECT_NEAR(sumx, k.sumx, 1e-15) << k.kind;
    EXPECT_NEAR(sum, k.sum, 1e-15) << k.kind;
  }
}

// Water state of a phase and of the liquid with its free water.
TEST(DryPhase, WaterStates) {
  struct Case {
    INTEGER iwat;
    std::vector<REAL> x;
    REAL f, ffree;
    INTEGER state;
    REAL fdry, fw;
  };
  const Case cases[] = {
      {2, {0.5, 0.5}, 0.4, 0.0, wst::kWaterAndDry, 0.2, 0.2},
      {2, {0.0000005, 0.9999995}, 1.0, 0.0, wst::kWaterAndDry, 0.0000005, 0.9999995},
      {2, {0.0000004, 0.9999996}, 1.0, 0.0, wst::kAllWater, 0.0, 1.0},
      {2, {1.0, 0.0}, 0.3, 0.0, wst::kTraceWater, 0.3, 0.0},
      {0, {0.4, 0.6}, 0.3, 0.0, wst::kNoWater, 0.3, 0.0},
      {2, {0.0, 0.0}, 0.0, 0.2, wst::kAllWater, 0.0, 0.2},  // free water alone (liquid)
      {2, {1.0, 0.0}, 0.5, 0.5, wst::kWaterAndDry, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    std::vector<REAL> xd(2, -1.0);
    REAL fdry = -1, fw = -1;
    INTEGER st = -1;
    SXLDRY(c.iwat, 1, c.x.data(), c.f, c.ffree, xd.data(), fdry, fw, st, 2);
    EXPECT_EQ(st, c.state) << c.x[1] << " " << c.ffree;
    EXPECT_NEAR(fdry, c.fdry, 1e-15);
    EXPECT_NEAR(fw, c.fw, 1e-15);
    if (c.iwat > 0) {
      EXPECT_EQ(xd[1], 0.0);
    }
  }
  // A normalised water-and-dry vapour: the dry part renormalised.
  std::vector<REAL> xd(3);
  const std::vector<REAL> y = {0.2, 0.6, 0.2};
  REAL fdry = 0, fw = 0;
  INTEGER st = 0;
  SXVDRY(3, 0, y.data(), 1.0, xd.data(), fdry, fw, st, 3);
  EXPECT_EQ(st, wst::kWaterAndDry);
  EXPECT_NEAR(xd[0], 0.25, 1e-15);
  EXPECT_NEAR(xd[1], 0.75, 1e-15);
  EXPECT_EQ(xd[2], 0.0);
}

}  // namespace
}  // namespace tvx
