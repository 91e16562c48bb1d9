// Mixing rules of the cubic equations of state: partial quantities against
// finite differences in mole numbers and temperature, and the reductions
// between the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "cubic_harness.hpp"

namespace tvx::eostest {
namespace {

struct MixCase {
  const char* name;
  int code;
  std::vector<Component> comps;
  RVec x;
  REAL t;
  int iw;
};

std::vector<MixCase> mix_cases() {
  return {
      {"classical ternary", kClassical, {kMethane, kPropane, kButane}, {0.5, 0.3, 0.2}, 300, 0},
      {"zero k ternary", kZeroK, {kMethane, kCo2, kButane}, {0.2, 0.5, 0.3}, 280, 0},
      {"water term", kWaterTerm, {kMethane, kCo2, kWater, kButane}, {0.3, 0.1, 0.4, 0.2}, 420, 3},
      {"water term above Tc", kWaterTerm, {kWater, kPropane}, {0.6, 0.4}, 700, 1},
      {"asym linear", kAsymLinear, {kCo2, kPropane, kButane, kEthane}, {0.4, 0.25, 0.2, 0.15},
       320, 0},
      {"asym power", kAsymPower, {kNitrogen, kMethane, kEthane, kButane},
       {0.1, 0.4, 0.2, 0.3}, 280, 0},
      {"asym power binary", kAsymPower, {kCo2, kButane}, {0.35, 0.65}, 350, 0},
      {"TBMX binary", kTbmx, {kCo2, kButane}, {0.35, 0.65}, 350, 0},
      {"TBMX ternary", kTbmx, {kMethane, kCo2, kButane}, {0.2, 0.5, 0.3}, 280, 0},
      {"TBMX four components", kTbmx, {kNitrogen, kMethane, kEthane, kButane},
       {0.1, 0.4, 0.2, 0.3}, 300, 0},
      {"excess Gibbs NRTL", kNrtlGe, {kEthane, kPropane, kButane}, {0.2, 0.5, 0.3}, 310, 0},
      {"excess Gibbs UNIFAC", kUnifacGe, {kAcetone, kPentane, kEthanol, kWater},
       {0.3, 0.2, 0.1, 0.4}, 320, 0},
  };
}

System tlcmix_system_of(const MixCase& c) {
  System s = make_system(Family::kPr, c.code, c.comps);
  if (c.code == kWaterTerm) {
    RVec gw(c.comps.size());
    for (size_t i = 0; i < gw.size(); ++i) gw[i] = 2000.0 * (1 + static_cast<REAL>(i));
    s.set_gw(gw);
    s.iw = c.iw;
  }
  return s;
}

TEST(MixingRules, PartialsMatchFiniteDifferences) {
  for (const MixCase& c : mix_cases()) {
    SCOPED_TRACE(c.name);
    const System s = tlcmix_system_of(c);
    const int n = s.nc();
    const Mixture m = s.mix(c.t, c.x, 4);

    REAL sum = 0;
    for (int i = 0; i < n; ++i) sum += c.x[i] * m.abar[i];
    EXPECT_NEAR(sum, m.am, 1e-12 * m.am);

    // ABAR_i = d(n a_m)/dn_i, n dABAR_i/dn_j = DABARN(j, i) - ABAR_j.
    const REAL h = 1e-6;
    for (int j = 0; j < n; ++j) {
      RVec np = c.x, nm = c.x;
      np[j] += h;
      nm[j] -= h;
      const Mixture mp = s.mix(c.t, fractions(np), 1), mm = s.mix(c.t, fractions(nm), 1);
      const REAL fd = (total(np) * mp.am - total(nm) * mm.am) / (2 * h);
      EXPECT_NEAR(m.abar[j], fd, 1e-7 * m.am) << "ABAR " << j;
      for (int i = 0; i < n; ++i) {
        const REAL fdn = (mp.abar[i] - mm.abar[i]) / (2 * h);
        EXPECT_NEAR(m.dabarn[j + i * n] - m.abar[j], fdn, 1e-6 * m.am) << i << "," << j;
        EXPECT_EQ(m.dbbarn[j + i * n], s.block().b()[j]);
      }
    }

    // Temperature derivatives.
    const REAL ht = 1e-4 * c.t;
    const Mixture tp = s.mix(c.t + ht, c.x, 3), tm = s.mix(c.t - ht, c.x, 3);
    EXPECT_NEAR(m.dam, (tp.am - tm.am) / (2 * ht), 1e-7 * std::fabs(m.am) / c.t);
    EXPECT_NEAR(m.d2am, (tp.dam - tm.dam) / (2 * ht), 1e-6 * std::fabs(m.am) / (c.t * c.t));
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(m.dabart[i], (tp.abar[i] - tm.abar[i]) / (2 * ht), 1e-7 * m.am / c.t);

    REAL bm = 0;
    for (int i = 0; i < n; ++i) {
      bm += c.x[i] * s.block().b()[i];
      EXPECT_EQ(m.bbar[i], s.block().b()[i]);
      EXPECT_EQ(m.dbbart[i], 0.0);
    }
    EXPECT_NEAR(m.bm, bm, 1e-15);
    EXPECT_EQ(m.dbm, 0.0);
    EXPECT_EQ(m.d2bm, 0.0);
  }
}

void expect_same(const Mixture& a, const Mixture& b, REAL tol, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(a.am, b.am, tol * std::fabs(b.am));
  EXPECT_NEAR(a.dam, b.dam, tol * std::fabs(b.am));
  EXPECT_NEAR(a.d2am, b.d2am, tol * std::fabs(b.am));
  EXPECT_NEAR(a.bm, b.bm, tol * b.bm);
  for (size_t i = 0; i < a.abar.size(); ++i) {
    EXPECT_NEAR(a.abar[i], b.abar[i], tol * std::fabs(b.am));
    EXPECT_NEAR(a.dabart[i], b.dabart[i], tol * std::fabs(b.am));
  }
  for (size_t i = 0; i < a.dabarn.size(); ++i) {
    EXPECT_NEAR(a.dabarn[i], b.dabarn[i], tol * std::fabs(b.am));
    EXPECT_EQ(a.dbbarn[i], b.dbbarn[i]);
  }
}

// Equal asymmetric coefficients K1 = K2 give the classical rule with k_ij = K1.
TEST(MixingRules, EqualAsymmetricCoefficientsGiveTheClassicalRule) {
  const std::vector<Component> comps = {kCo2, kPropane, kButane, kEthane};
  const RVec x = {0.4, 0.25, 0.2, 0.15};
  const REAL t = 310;
  for (int code : {kAsymLinear, kAsymPower}) {
    System asym = make_system(Family::kPr, code, comps);
    const CubicBlock blk = asym.block();
    const int np = blk.np();
    System cls = make_system(Family::kPr, kClassical, comps);
    REAL* pa = &asym.rsec[blk.w_pairs() - 1];
    REAL* pc = &cls.rsec[cls.block().w_pairs() - 1];
    for (int k = 0; k < np; ++k) {
      for (int arr = 0; arr < 3; ++arr) {
        pa[arr * 2 * np + np + k] = pa[arr * 2 * np + k];  // K2 = K1
        pc[arr * np + k] = pa[arr * 2 * np + k];
      }
    }
    expect_same(asym.mix(t, x, 4), cls.mix(t, x, 4), 1e-12,
                code == kAsymLinear ? "linear" : "power");
  }
}

// With exponents 1 the power rule is the linear rule for a binary, where the
// pair fraction is the mole fraction; with three components it is not.
TEST(MixingRules, UnitExponentsMatchTheLinearRuleForABinaryOnly) {
  auto unit_power = [](std::vector<Component> comps) {
    System s = make_system(Family::kSrk, kAsymPower, comps);
    const int np = s.block().np();
    for (int k = 0; k < 2 * np; ++k) s.rsec[s.block().w_pairs() - 1 + 6 * np + k] = 1.0;
    return s;
  };
  auto linear = [](std::vector<Component> comps) {
    System s = make_system(Family::kSrk, kAsymLinear, comps);
    return s;
  };
  // The same K1, K2 in both blocks (the first 6 NP pair words).
  const std::vector<Component> two = {kCo2, kButane};
  System p2 = unit_power(two), l2 = linear(two);
  expect_same(p2.mix(330, {0.3, 0.7}, 4), l2.mix(330, {0.3, 0.7}, 4), 1e-12, "binary");
  // Also where one fraction is 0: the power's slope there is that of its limit.
  expect_same(p2.mix(330, {1.0, 0.0}, 4), l2.mix(330, {1.0, 0.0}, 4), 1e-12, "x2 = 0");
  expect_same(p2.mix(330, {0.0, 1.0}, 4), l2.mix(330, {0.0, 1.0}, 4), 1e-12, "x1 = 0");
  const std::vector<Component> three = {kCo2, kPropane, kButane};
  System p3 = unit_power(three), l3 = linear(three);
  const RVec x3 = {0.3, 0.3, 0.4};
  EXPECT_GT(std::fabs(p3.mix(330, x3, 1).am - l3.mix(330, x3, 1).am), 1e-6);
}

// An absent component of a pair: its power term is 0 and the other's is 1, so
// ABAR of the absent component is sum_j x_j r_3 r_j (2 - 2 K1) - a_m.
TEST(MixingRules, PowerRuleWithAnAbsentComponent) {
  const System s = make_system(Family::kPr, kAsymPower, {kMethane, kEthane, kButane});
  const RVec x = {0.5, 0.5, 0.0};
  const REAL t = 300;
  const Mixture m = s.mix(t, x, 4);
  RVec k1, dk1, d2k1;
  s.pair_k(t, 0, 3, k1, dk1, d2k1);
  // Pairs (3,1) and (3,2) are numbers 2 and 3.
  const REAL want = x[0] * m.sqa[2] * m.sqa[0] * (2 - 2 * k1[1]) +
                    x[1] * m.sqa[2] * m.sqa[1] * (2 - 2 * k1[2]) - m.am;
  EXPECT_NEAR(m.abar[2], want, 1e-12 * m.am);
  // The mixture itself is the methane-ethane binary.
  const System bin = make_system(Family::kPr, kAsymPower, {kMethane, kEthane});
  EXPECT_NEAR(m.am, bin.mix(t, {0.5, 0.5}, 1).am, 1e-12 * m.am);
  for (REAL v : m.dabarn) EXPECT_TRUE(std::isfinite(v));
}

TEST(MixingRules, WaterTermSwitchesOffExactly) {
  const std::vector<Component> comps = {kMethane, kWater, kButane};
  System kd = make_system(Family::kSrk, kWaterTerm, comps);
  kd.set_gw({3000, 0, 1500});
  System cl = make_system(Family::kSrk, kClassical, comps);
  // No water component, a water number outside the components, a trace of water.
  for (int iw : {0, 4, 2}) {
    kd.iw = iw;
    const RVec x = iw != 2 ? RVec{0.3, 0.4, 0.3} : RVec{0.5, 5e-7, 0.5 - 5e-7};
    const Mixture a = kd.mix(400, x, 4), b = cl.mix(400, x, 4);
    EXPECT_EQ(a.am, b.am);
    EXPECT_EQ(a.dam, b.dam);
    EXPECT_EQ(a.d2am, b.d2am);
    EXPECT_EQ(a.abar, b.abar);
    EXPECT_EQ(a.dabart, b.dabart);
    EXPECT_EQ(a.dabarn, b.dabarn);
  }
  // At the critical temperature of water S = 0 but S' = -0.8/T.
  kd.iw = 2;
  const REAL tcw = kWater.tc;
  const RVec x = {0.3, 0.4, 0.3};
  const Mixture a = kd.mix(tcw, x, 2), b = cl.mix(tcw, x, 2);
  EXPECT_NEAR(a.am, b.am, 1e-12 * b.am);
  const REAL l = 3000 * 0.3 + 1500 * 0.3;
  EXPECT_NEAR(a.dam - b.dam, 0.16 * (-0.8 / tcw) * l, 1e-9 * std::fabs(b.dam));
}

TEST(MixingRules, ClassicalSpecialCases) {
  const std::vector<Component> two = {kEthane, kButane};
  System cl = make_system(Family::kPr, kClassical, two);
  const int np = 1;
  REAL* pw = &cl.rsec[cl.block().w_pairs() - 1];
  // k_12 = 0: the zero-k rule.
  pw[0] = pw[np] = pw[2 * np] = 0;
  const System zk = make_system(Family::kPr, kZeroK, two);
  const RVec x = {0.35, 0.65};
  expect_same(cl.mix(300, x, 4), zk.mix(300, x, 4), 1e-13, "k = 0");
  // k_12 = 1: no cross attraction.
  pw[0] = 1;
  const Mixture m = cl.mix(300, x, 4);
  EXPECT_NEAR(m.am, x[0] * x[0] * m.a[0] + x[1] * x[1] * m.a[1], 1e-12 * m.am);
  // Matrices of a binary: (1,1) = 2 a_1 - ABAR_1, (2,1) = 2 a_12 - ABAR_1, b_2.
  EXPECT_NEAR(m.dabarn[0], 2 * m.a[0] - m.abar[0], 1e-12 * m.am);
  EXPECT_NEAR(m.dabarn[1], 0 - m.abar[0], 1e-12 * m.am);
  EXPECT_EQ(m.dbbarn[1], cl.block().b()[1]);
  pw[0] = 0.1;
  const Mixture m1 = cl.mix(300, x, 4);
  const REAL a12 = std::sqrt(m1.a[0] * m1.a[1]) * 0.9;
  EXPECT_NEAR(m1.dabarn[1], 2 * a12 - m1.abar[0], 1e-12 * m1.am);
}

TEST(MixingRules, OneComponentForEveryRule) {
  for (int code : {kClassical, kZeroK, kWaterTerm, kAsymLinear, kAsymPower, kTbmx}) {
    for (int iopt = 1; iopt <= 4; ++iopt) {
      const System s = make_system(Family::kPr, code, {kPropane});
      const Mixture m = s.mix(300, {1.0}, iopt);
      EXPECT_NEAR(m.abar[0], m.a[0], 1e-12 * m.a[0]) << code << " option " << iopt;
      EXPECT_NEAR(m.am, m.a[0], 1e-12 * m.a[0]) << code;
      EXPECT_EQ(m.bm, s.block().b()[0]);
      EXPECT_EQ(m.bbar[0], s.block().b()[0]);
      if (iopt >= 2) {
        EXPECT_NEAR(m.dabart[0], m.da[0], 1e-12 * std::fabs(m.da[0]));
      }
    }
  }
}

// Outputs not asked for keep what they held; an option outside 1..4 writes nothing.
TEST(MixingRules, OptionsLeaveUnaskedOutputsUntouched) {
  for (int code : {kClassical, kZeroK, kAsymLinear, kAsymPower}) {
    const System s = make_system(Family::kPr, code, {kMethane, kPropane});
    const CubicBlock blk = s.block();
    RVec sqa(2), a(2), da(2), d2a(2);
    TLALFA(blk.sqac(), blk.par(), blk.iform(), 3, 3, 2, 300, blk.tc(), sqa.data(), a.data(),
           da.data(), d2a.data());
    const RVec k = {0.05}, dk = {1e-4}, d2k = {-1e-6}, c = {1.0, 1.0}, x = {0.4, 0.6};
    for (int iopt : {0, 1, 2, 5}) {
      REAL am = -9, dam = -9, d2am = -9, bm = -9, dbm = -9, d2bm = -9;
      RVec abar(2, -9), dabart(2, -9), dabarn(4, -9), bbar(2, -9), dbbart(2, -9), dbbarn(4, -9);
      switch (code) {
        case kClassical:
          TLCMIX(sqa.data(), da.data(), d2a.data(), blk.b(), k.data(), dk.data(), d2k.data(),
                 iopt, 1, 2, x.data(), am, dam, d2am, abar.data(), dabart.data(), dabarn.data(),
                 bm, dbm, d2bm, bbar.data(), dbbart.data(), dbbarn.data());
          break;
        case kZeroK:
          TL0KMX(sqa.data(), da.data(), d2a.data(), blk.b(), iopt, 2, x.data(), am, dam, d2am,
                 abar.data(), dabart.data(), dabarn.data(), bm, dbm, d2bm, bbar.data(),
                 dbbart.data(), dbbarn.data());
          break;
        case kAsymLinear:
          TLPRMX(sqa.data(), da.data(), d2a.data(), blk.b(), k.data(), dk.data(), d2k.data(),
                 k.data(), dk.data(), d2k.data(), iopt, 1, 2, x.data(), am, dam, d2am,
                 abar.data(), dabart.data(), dabarn.data(), bm, dbm, d2bm, bbar.data(),
                 dbbart.data(), dbbarn.data());
          break;
        default:
          TLMDMX(sqa.data(), da.data(), d2a.data(), blk.b(), k.data(), dk.data(), d2k.data(),
                 k.data(), dk.data(), d2k.data(), c.data(), c.data() + 1, iopt, 1, 2, x.data(),
                 am, dam, d2am, abar.data(), dabart.data(), dabarn.data(), bm, dbm, d2bm,
                 bbar.data(), dbbart.data(), dbbarn.data());
      }
      const bool any = iopt >= 1 && iopt <= 4;
      EXPECT_EQ(am != -9, any) << code << " option " << iopt;
      EXPECT_EQ(dam != -9, any && iopt >= 2) << code << " option " << iopt;
      EXPECT_EQ(dabart[0] != -9, any && iopt >= 2);
      EXPECT_EQ(dbbart[0] != -9, any && iopt >= 2);
      EXPECT_EQ(d2am, -9.0);
      EXPECT_EQ(d2bm, -9.0);
      EXPECT_EQ(dabarn[0], -9.0);
      EXPECT_EQ(dbbarn[0], -9.0);
    }
  }
}

// P = Q for every pair: D = 0, the cube-root term vanishes and the rule is
// the classical one with k = P.
TEST(MixingRules, TbmxWithEqualCoefficientsIsClassical) {
  const std::vector<Component> comps = {kCo2, kPropane, kButane, kEthane};
  const RVec x = {0.4, 0.25, 0.2, 0.15};
  System tb = make_system(Family::kPr, kTbmx, comps);
  System cl = make_system(Family::kPr, kClassical, comps);
  const int np = tb.block().np();
  REAL* pt = &tb.rsec[tb.block().w_pairs() - 1];
  REAL* pc = &cl.rsec[cl.block().w_pairs() - 1];
  for (int k = 0; k < np; ++k) {
    for (int arr = 0; arr < 3; ++arr) {
      pt[arr * 2 * np + np + k] = pt[arr * 2 * np + k];
      pc[arr * np + k] = pt[arr * 2 * np + k];
    }
  }
  for (int iopt = 1; iopt <= 4; ++iopt) {
    const Mixture a = tb.mix(310, x, iopt), b = cl.mix(310, x, iopt);
    EXPECT_NEAR(a.am, b.am, 1e-13 * b.am);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a.abar[i], b.abar[i], 1e-13 * b.am);
    if (iopt == 4) expect_same(a, b, 1e-13, "P = Q");
  }
}

// Pairs whose cube-root argument z = s_j D E lies near 1e-25: at or below it
// the cube root contributes no temperature derivative; D is then constant in
// T (equal F and G), so the derivatives still match differences.
TEST(MixingRules, TbmxTinyCubeRootArguments) {
  System s = make_system(Family::kSrk, kTbmx, {kMethane, kEthane, kButane});
  const int np = s.block().np();
  REAL* pw = &s.rsec[s.block().w_pairs() - 1];
  const RVec x = {0.3, 0.3, 0.4};
  const Mixture m0 = s.mix(300, x, 1);
  const RVec dd = {0.5e-25, 1e-25, 2e-25};
  for (int k = 0; k < np; ++k) {
    const REAL sj = m0.sqa[k == 2 ? 1 : 0];  // column of the pair (2,1), (3,1), (3,2)
    pw[np + k] = pw[k] - dd[k] / sj;          // D = P - Q
    pw[2 * np + np + k] = pw[2 * np + k];     // equal F
    pw[4 * np + np + k] = pw[4 * np + k];     // equal G
  }
  const REAL t = 300, ht = 1e-4 * t;
  const Mixture m = s.mix(t, x, 4);
  const Mixture tp = s.mix(t + ht, x, 3), tm = s.mix(t - ht, x, 3);
  EXPECT_NEAR(m.dam, (tp.am - tm.am) / (2 * ht), 1e-7 * m.am / t);
  EXPECT_NEAR(m.d2am, (tp.dam - tm.dam) / (2 * ht), 1e-6 * m.am / (t * t));
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(m.dabart[i], (tp.abar[i] - tm.abar[i]) / (2 * ht), 1e-7 * m.am / t);
    EXPECT_TRUE(std::isfinite(m.dabart[i]));
  }
  for (REAL v : m.dabarn) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(dot(x, m.abar), m.am, 1e-12 * m.am);
}

// Pair quantities: the signed cube root, D and E by order of the pair, the
// exponent clamp, w; the temperature derivatives of TBMXIF and TBFIGI against
// differences of the pair vectors.
TEST(MixingRules, TbmxPairQuantities) {
  EXPECT_DOUBLE_EQ(tb_cbrt(-8.0), -2.0);
  EXPECT_DOUBLE_EQ(tb_cbrt(27.0), 3.0);
  EXPECT_DOUBLE_EQ(tb_cbrt(-1e-24), -1e-8);
  EXPECT_EQ(tb_cbrt(0.0), 0.0);
  // One pair (2, 1): P = 0.1, Q = 0.4, alpha1 = 2, alpha2 = 150.
  RVec p = {0.1}, q = {0.4}, a1 = {2.0}, a2 = {150.0}, dp = {1e-3}, dq = {-2e-3},
       d2p = {1e-5}, d2q = {3e-6};
  int ip = -1;
  REAL o1 = 0, o2 = 0, o3 = 0;
  TBMXIF(1, 2, p.data(), q.data(), a1.data(), a2.data(), dp.data(), d2p.data(), dq.data(),
         d2q.data(), 1, 0, 0, ip, o1, o2, o3);
  EXPECT_EQ(ip, 1);
  EXPECT_NEAR(o1, -0.3, 1e-15);              // D(1,2) = P - Q
  EXPECT_NEAR(o2, std::exp(30.0), 1e-2);      // -alpha2 D = 45, clamped to 30
  TBMXIF(2, 1, p.data(), q.data(), a1.data(), a2.data(), dp.data(), d2p.data(), dq.data(),
         d2q.data(), 1, 0, 0, ip, o1, o2, o3);
  EXPECT_NEAR(o1, 0.3, 1e-15);
  EXPECT_NEAR(o2, std::exp(-0.6), 1e-15);
  a1[0] = 150;
  TBMXIF(2, 1, p.data(), q.data(), a1.data(), a2.data(), dp.data(), d2p.data(), dq.data(),
         d2q.data(), 1, 0, 0, ip, o1, o2, o3);
  EXPECT_NEAR(o2, std::exp(-30.0), 1e-25);
  a1[0] = 2;
  TBMXIF(1, 1, p.data(), q.data(), a1.data(), a2.data(), dp.data(), d2p.data(), dq.data(),
         d2q.data(), 6, 0, 0, ip, o1, o2, o3);
  EXPECT_EQ(ip, 0);
  EXPECT_EQ(o1, 2.0);
  EXPECT_EQ(o2, 0.0);
  EXPECT_EQ(o3, 0.0);
  TBMXIF(2, 1, p.data(), q.data(), a1.data(), a2.data(), dp.data(), d2p.data(), dq.data(),
         d2q.data(), 6, 0, 0, ip, o1, o2, o3);
  EXPECT_NEAR(o1, 1.5, 1e-15);
  EXPECT_NEAR(o2, 1e-3, 1e-18);
  EXPECT_NEAR(o3, -1.3e-5, 1e-20);
  // dE/dT and d2E/dT2 of (2, 1) against differences of E along P(T), Q(T).
  auto e_at = [&](REAL h) {
    RVec ph = {p[0] + dp[0] * h + 0.5 * d2p[0] * h * h}, qh = {q[0] + dq[0] * h + 0.5 * d2q[0] * h * h};
    int k = 0;
    REAL d = 0, e = 0, z3 = 0;
    TBMXIF(2, 1, ph.data(), qh.data(), a1.data(), a2.data(), dp.data(), d2p.data(), dq.data(),
           d2q.data(), 1, 0, 0, k, d, e, z3);
    return e;
  };
  const REAL h = 1e-3;
  TBMXIF(2, 1, p.data(), q.data(), a1.data(), a2.data(), dp.data(), d2p.data(), dq.data(),
         d2q.data(), 3, 0, 0, ip, o1, o2, o3);
  EXPECT_NEAR(o1, dq[0] - dp[0], 1e-18);
  EXPECT_NEAR(o2, (e_at(h) - e_at(-h)) / (2 * h), 1e-9);
  TBMXIF(2, 1, p.data(), q.data(), a1.data(), a2.data(), dp.data(), d2p.data(), dq.data(),
         d2q.data(), 5, 0, 0, ip, o1, o2, o3);
  EXPECT_NEAR(o2, (e_at(h) - 2 * e_at(0) + e_at(-h)) / (h * h), 1e-7);

  // TBFIGI: u_i, v_i of a ternary and their derivatives against differences
  // of the mixture's alpha functions and pair coefficients.
  const System s = make_system(Family::kPr, kTbmx, {kCo2, kPropane, kButane});
  const RVec x = {0.3, 0.3, 0.4};
  const int np = 3;
  auto uv = [&](REAL t, int comp, int mode, REAL& u, REAL& v) {
    const Mixture m = s.mix(t, x, 3);
    RVec k1, dk1, d2k1, k2, dk2, d2k2;
    s.pair_k(t, 0, np, k1, dk1, d2k1);
    s.pair_k(t, np, np, k2, dk2, d2k2);
    const REAL* al = s.block().pairs() + 6 * np;
    TBFIGI(comp, m.sqa.data(), m.da.data(), m.d2a.data(), s.block().b(), k1.data(), dk1.data(),
           d2k1.data(), k2.data(), dk2.data(), d2k2.data(), al, al + np, mode, 0, 3, x.data(),
           t, u, v);
  };
  const REAL t = 320, ht = 1e-4 * t;
  for (int comp = 1; comp <= 3; ++comp) {
    REAL u0, v0, u1, v1, u2, v2, up, vp, um, vm, dup, dvp, dum, dvm;
    uv(t, comp, 1, u0, v0);
    uv(t, comp, 2, u1, v1);
    uv(t, comp, 3, u2, v2);
    uv(t + ht, comp, 1, up, vp);
    uv(t - ht, comp, 1, um, vm);
    uv(t + ht, comp, 2, dup, dvp);
    uv(t - ht, comp, 2, dum, dvm);
    EXPECT_NEAR(u1, (up - um) / (2 * ht), 1e-6 * std::fabs(u0) / t) << comp;
    EXPECT_NEAR(v1, (vp - vm) / (2 * ht), 1e-7 * v0 / t) << comp;
    EXPECT_NEAR(u2, (dup - dum) / (2 * ht), 1e-6 * std::fabs(u2)) << comp;
    EXPECT_NEAR(v2, (dvp - dvm) / (2 * ht), 1e-7 * v0 / (t * t)) << comp;
  }
}

// The pair terms of TLTBMX depend on T only and are kept between calls while
// their inputs stay equal: a call that reuses them (same T, other x, lower
// option) gives exactly what a call that makes them afresh gives, and a pair
// coefficient changed in place (same storage) is seen at once.
TEST(MixingRules, TbmxKeptPairTermsFollowTheirInputs) {
  System s = make_system(Family::kPr, kTbmx, {kNitrogen, kMethane, kEthane, kButane});
  const RVec x1 = {0.1, 0.4, 0.2, 0.3}, x2 = {0.25, 0.25, 0.3, 0.2};
  auto fresh = [&](REAL t, const RVec& x, int iopt) {
    s.mix(t + 7, x, iopt);  // another temperature: the kept terms are replaced
    return s.mix(t, x, iopt);
  };
  for (int iopt = 1; iopt <= 4; ++iopt) {
    SCOPED_TRACE(iopt);
    const Mixture cold = fresh(300, x2, iopt);
    s.mix(300, x1, 4);
    expect_same(s.mix(300, x2, iopt), cold, 0, "same T, other x");
  }
  const Mixture before = fresh(300, x2, 4);
  const int np = s.block().np();
  REAL* alpha1 = &s.rsec[s.block().w_pairs() - 1 + 6 * np];
  for (REAL* word : {alpha1, alpha1 + np + 2}) {  // alpha1 of pair 1, alpha2 of pair 3
    *word += 0.5;
    const Mixture seen = s.mix(300, x2, 4);
    EXPECT_NE(seen.am, before.am);
    expect_same(seen, fresh(300, x2, 4), 0, "coefficient changed in place");
    *word -= 0.5;
  }
  expect_same(s.mix(300, x2, 4), before, 0, "restored");
}

// The signed cube root of the rule: within one unit in the last place of the
// correctly rounded root (long double reference) from the smallest subnormal
// to the largest double, exact on exact cubes, and 0, inf and NaN kept.
TEST(MixingRules, TbmxCubeRootIsCorrectToOneUlp) {
  std::mt19937_64 rng(20261213);
  std::uniform_real_distribution<double> mant(1.0, 2.0);
  std::uniform_int_distribution<int> expo(-1074, 1023);
  for (int n = 0; n < 200000; ++n) {
    const REAL z = std::ldexp(mant(rng), expo(rng)) * (n % 2 ? -1 : 1);
    if (z == 0 || !std::isfinite(z)) continue;
    const REAL ref = static_cast<REAL>(std::cbrt(static_cast<long double>(z)));
    const REAL ulp = std::nextafter(std::fabs(ref), INFINITY) - std::fabs(ref);
    ASSERT_LE(std::fabs(tb_cbrt(z) - ref), ulp) << z;
  }
  for (REAL r : {2.0, 3.0, 0.5, 7.0, 1024.0, 0x1p-300})
    EXPECT_EQ(tb_cbrt(r * r * r), r) << r;
  EXPECT_EQ(tb_cbrt(-27.0), -3.0);
  EXPECT_EQ(tb_cbrt(0.0), 0.0);
  EXPECT_EQ(tb_cbrt(INFINITY), INFINITY);
  EXPECT_EQ(tb_cbrt(-INFINITY), -INFINITY);
  EXPECT_TRUE(std::isnan(tb_cbrt(NAN)));
  EXPECT_EQ(tb_cbrt(0x1p-1074), 0x1p-358);  // the smallest subnormal
}

}  // namespace
}  // namespace tvx::eostest
