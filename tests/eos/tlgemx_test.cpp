// Excess-Gibbs mixing rule and its activity models: NRTL and UNIFAC against
// finite differences, Gibbs-Duhem, closed forms and a published example; the
// NRTL temperature cache; the Huron-Vidal rule against differences of n a
// and its infinite-pressure limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "cubic_harness.hpp"
#include "eos/tlnrt1.hpp"

namespace tvx::eostest {
namespace {

// A model case: NRTL in a form or UNIFAC in a variant.
struct ModelCase {
  const char* name;
  int code;
  std::vector<Component> comps;
  int form;  // NRTL form or UNIFAC variant
  RVec x;
  REAL t;
  bool covolume_scaled = false;  // NRTL's G times b_i (K-value code 109)
};

std::vector<ModelCase> model_cases() {
  const std::vector<Component> three = {kEthane, kPropane, kButane};
  const std::vector<Component> four = {kMethane, kEthane, kPropane, kButane};
  const std::vector<Component> polar = {kAcetone, kPentane, kEthanol, kWater};
  return {
      {"NRTL form 1", kNrtlGe, three, 1, {0.2, 0.5, 0.3}, 310},
      {"NRTL form 2", kNrtlGe, three, 2, {0.6, 0.1, 0.3}, 280},
      {"NRTL form 3", kNrtlGe, three, 3, {0.3, 0.3, 0.4}, 350},
      {"NRTL form 4", kNrtlGe, four, 4, {0.1, 0.4, 0.2, 0.3}, 330},
      {"NRTL form 2 scaled by covolumes", kNrtlGe, three, 2, {0.6, 0.1, 0.3}, 280, true},
      {"UNIFAC variant 1", kUnifacGe, polar, 1, {0.3, 0.2, 0.1, 0.4}, 320},
      {"UNIFAC variant 2", kUnifacGe, polar, 2, {0.1, 0.5, 0.2, 0.2}, 300},
      {"UNIFAC variant 3", kUnifacGe, polar, 3, {0.25, 0.25, 0.25, 0.25}, 340},
      {"UNIFAC variant 4", kUnifacGe, polar, 4, {0.4, 0.3, 0.2, 0.1}, 310},
      {"UNIFAC variant 3 binary", kUnifacGe, {kAcetone, kHexane}, 3, {0.3, 0.7}, 320},
  };
}

// Molar masses and specific gravities of acetone, n-pentane, ethanol, water
// (Perry's Chemical Engineers' Handbook, 8th ed., Table 2-2 densities at 20 C).
void set_polar_mw_sg() { set_mw_sg({58.08, 72.15, 46.07, 18.015}, {0.790, 0.626, 0.789, 0.998}); }

GeData data_of(const ModelCase& c) {
  if (c.code == kNrtlGe) return nrtl_data(static_cast<int>(c.comps.size()), c.form);
  return unifac_data(c.comps, c.form, c.form == 4 ? 0 : 0.3,
                     c.form == 1 ? 0.05 : c.form == 2 ? -2e-4 : 2e-3);
}

// The model at (t, x) with every derivative; code 109's covolume scaling
// when asked.
GeResult model(const ModelCase& c, GeData& d, REAL t, const RVec& x, INTEGER resident) {
  g_thm.k.code = c.covolume_scaled ? 109 : 0;
  g_thm.rsec_pos = resident;
  GeResult r = run_ge(c.code, d, t, x, 4);
  g_thm.k.code = 0;
  return r;
}

TEST(ExcessGibbsModels, AgainstDifferencesAndGibbsDuhem) {
  set_polar_mw_sg();
  for (const ModelCase& c : model_cases()) {
    SCOPED_TRACE(c.name);
    GeData d = data_of(c);
    const int n = static_cast<int>(c.x.size());
    INTEGER resident = 0;
    if (c.covolume_scaled) {
      const System s = make_system(Family::kSrk, kNrtlGe, c.comps);
      resident = s.resident;
    }
    const GeResult r = model(c, d, c.t, c.x, resident);
    const bool free_volume = c.code == kUnifacGe && c.form == 4;
    EXPECT_NEAR(dot(c.x, r.lng), r.g, 1e-13);
    // ln gamma_i = d(n g)/dn_i unless the free-volume term (not a derivative
    // of a Gibbs energy) is on; L = n d ln gamma_i/dn_k always.
    const REAL hn = 1e-6;
    for (int k = 0; k < n; ++k) {
      RVec np = c.x, nm = c.x;
      np[k] += hn;
      nm[k] -= hn;
      const GeResult rp = model(c, d, c.t, fractions(np), resident);
      const GeResult rm = model(c, d, c.t, fractions(nm), resident);
      if (!free_volume) {
        EXPECT_NEAR(r.lng[k], (total(np) * rp.g - total(nm) * rm.g) / (2 * hn), 1e-8) << k;
      }
      REAL gd = 0;
      for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(r.lmat[i + k * n], (rp.lng[i] - rm.lng[i]) / (2 * hn), 1e-7) << i << "," << k;
        gd += c.x[i] * r.lmat[i + k * n];
        if (!free_volume) {
          EXPECT_NEAR(r.lmat[i + k * n], r.lmat[k + i * n], 1e-12);
        }
      }
      if (!free_volume) {
        EXPECT_NEAR(gd, 0.0, 1e-12) << "Gibbs-Duhem " << k;
      }
    }
    // Temperature: d ln gamma/dT, h = -dg/dT, dh/dT.
    const REAL ht = 1e-4 * c.t;
    const GeResult tp = model(c, d, c.t + ht, c.x, resident);
    const GeResult tm = model(c, d, c.t - ht, c.x, resident);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(r.dlng[i], (tp.lng[i] - tm.lng[i]) / (2 * ht), 1e-8) << i;
    EXPECT_NEAR(r.h, -(tp.g - tm.g) / (2 * ht), 1e-9);
    EXPECT_NEAR(r.h, -dot(c.x, r.dlng), 1e-14);
    EXPECT_NEAR(r.dhdt, (tp.h - tm.h) / (2 * ht), 1e-9 + 1e-6 * std::fabs(r.dhdt));
    EXPECT_NE(r.dhdt, 0.0);
  }
}

// The tens digit asks T8UNIF for the diagonal of L; L is formed from an
// option word of 10 on, not below.
TEST(ExcessGibbsModels, UnifacOptionWord) {
  const std::vector<Component> comps = {kAcetone, kPentane, kEthanol};
  GeData d = unifac_data(comps, 3);
  const RVec x = {0.2, 0.5, 0.3};
  const int n = 3, lr = unifac::real_work(d.m, n), li = unifac::int_work(d.m, n);
  RVec rw(lr), lng(n), dlng(n), diag(n, -9), lmat(n * n, -9);
  std::vector<INTEGER> iw(li);
  REAL g = -1, h = -1;
  INTEGER status = -1;
  for (int word : {0, 9, 10, 200}) {
    std::fill(diag.begin(), diag.end(), -9);
    std::fill(lmat.begin(), lmat.end(), -9);
    T8UNIF(x.data(), 300, 0, n, word, d.reals.data(), 0, d.ints.data(), 0, nullptr, 0, nullptr,
           0, rw.data(), lr, iw.data(), li, lng.data(), dlng.data(), diag.data(), lmat.data(),
           g, h, nullptr, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lmat[1] != -9, word >= 10) << word;
    EXPECT_EQ(diag[1] != -9, word == 10) << word;
    if (word == 10) {
      for (int i = 0; i < n; ++i) EXPECT_EQ(diag[i], lmat[i + i * n]);
    }
  }
}

// With every tau = 0 the NRTL mixture is ideal: form 2 with B4 = B5 = 0, and
// an unknown form word (tau = 0, G = 1 and zero derivatives).
TEST(ExcessGibbsModels, NoInteractionGivesZeros) {
  const int n = 3;
  const RVec x = {0.2, 0.3, 0.5};
  GeData zero = nrtl_data(n, 2);
  for (int k = 3 * n * n; k < 5 * n * n; ++k) zero.reals[k] = 0;  // B4 = B5 = 0
  GeData unknown = nrtl_data(n, 7);
  for (GeData* d : {&zero, &unknown}) {
    const GeResult r = run_ge(kNrtlGe, *d, 300, x, 4);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(r.lng[i], 0.0);
      EXPECT_EQ(r.dlng[i], 0.0);
    }
    for (REAL v : r.lmat) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(r.g, 0.0);
    EXPECT_EQ(r.h, 0.0);
    EXPECT_EQ(r.dhdt, 0.0);
  }
}

// TLNRT1's elements: form 4 with an unknown pair word (tau 0, G 1 by
// decision) and N = 1; the exponent clamp with dG/dT from the clamped G.
TEST(ExcessGibbsModels, NrtlElements) {
  {
    GeData d = nrtl_data(3, 4);
    d.ints[6 + 1] = 5;  // pair (3, 1)
    RVec dg(9, -9), dtau(9, -9), g(9, -9), tau(9, -9);
    TLNRT1(d.reals.data(), 4, d.ints.data() + 6, nullptr, 3, 3, 300, dg.data(), dtau.data(),
           g.data(), tau.data());
    for (int e : {2, 6}) {  // (3, 1) and (1, 3)
      EXPECT_EQ(tau[e], 0.0);
      EXPECT_EQ(g[e], 1.0);
      EXPECT_EQ(dg[e], 0.0);
      EXPECT_EQ(dtau[e], 0.0);
    }
    EXPECT_NE(tau[1], 0.0);
    for (int e : {0, 4, 8}) EXPECT_EQ(g[e], 1.0);
    const RVec one = {0.3, 0.2, 0, 0, 0};
    REAL g1 = -9, t1 = -9, dg1 = -9, dt1 = -9;
    TLNRT1(one.data(), 4, nullptr, nullptr, 0, 1, 300, &dg1, &dt1, &g1, &t1);
    EXPECT_EQ(t1, 0.0);
    EXPECT_EQ(g1, 1.0);
  }
  // Form 1, binary: alpha tau = 30 and -30 in the two directions.
  const REAL t = 300, alpha = 0.5;
  RVec par(5 * 4, 0.0);
  par[4 + 1] = alpha;        // B2(2, 1)
  par[4 + 2] = alpha;        // B2(1, 2)
  par[12 + 1] = 60.0 * t;    // B4(2, 1): tau = 60
  par[12 + 2] = -60.0 * t;   // B4(1, 2): tau = -60
  RVec dg(4), dtau(4), g(4), tau(4);
  TLNRT1(par.data(), 1, nullptr, nullptr, 1, 2, t, dg.data(), dtau.data(), g.data(), tau.data());
  EXPECT_NEAR(g[1], std::exp(-23.0259), 1e-24);
  EXPECT_NEAR(g[1], 1.0e-10, 1e-14);
  EXPECT_NEAR(g[2], std::exp(23.0259), 1e-5);
  EXPECT_NEAR(dg[1], -g[1] * alpha * (-60.0 / t), 1e-24);
  EXPECT_NEAR(dg[2], -g[2] * alpha * (60.0 / t), 1e-5);
}

// Binary NRTL, form 1: ln gamma_1 = x2^2 (tau21 (G21/(x1 + x2 G21))^2 +
// tau12 G12/(x2 + x1 G12)^2), at infinite dilution tau21 + tau12 exp(-alpha
// tau12) (Renon and Prausnitz, AIChE J. 14 (1968) 135).
TEST(ExcessGibbsModels, NrtlBinaryClosedForm) {
  const REAL t = 340, alpha = 0.3, b21 = 420.0, b12 = 180.0;
  GeData d;
  d.ints.assign(7, 0);
  d.ints[1] = 1;
  d.ints[4] = 1;
  d.reals.assign(20, 0.0);
  d.reals[4 + 1] = d.reals[4 + 2] = alpha;
  d.reals[12 + 1] = b21;  // B4(2, 1)
  d.reals[12 + 2] = b12;  // B4(1, 2)
  const REAL tau21 = b21 / t, tau12 = b12 / t;
  const REAL g21 = std::exp(-alpha * tau21), g12 = std::exp(-alpha * tau12);
  for (REAL x1 : {0.0, 0.1, 0.45, 0.9, 1.0}) {
    const REAL x2 = 1 - x1;
    const GeResult r = run_ge(kNrtlGe, d, t, {x1, x2}, 2);
    const REAL f1 = g21 / (x1 + x2 * g21), f2 = g12 / (x2 + x1 * g12);
    EXPECT_NEAR(r.lng[0], x2 * x2 * (tau21 * f1 * f1 + tau12 * g12 / ((x2 + x1 * g12) * (x2 + x1 * g12))), 1e-14) << x1;
    EXPECT_NEAR(r.lng[1], x1 * x1 * (tau12 * f2 * f2 + tau21 * g21 / ((x1 + x2 * g21) * (x1 + x2 * g21))), 1e-14) << x1;
  }
  const GeResult dil = run_ge(kNrtlGe, d, t, {0.0, 1.0}, 2);
  EXPECT_NEAR(dil.lng[0], tau21 + tau12 * std::exp(-alpha * tau12), 1e-14);
}

// Acetone(1)/n-pentane(2) at 307 K, x1 = 0.047: gamma1 = 4.992, gamma2 =
// 1.005 (Smith, Van Ness and Abbott, Introduction to Chemical Engineering
// Thermodynamics, 7th ed., Appendix H, worked example; reproduced
// independently with the same group parameters).
TEST(ExcessGibbsModels, UnifacPublishedExample) {
  GeData d = unifac_data({kAcetone, kPentane}, 3, 0, 0);
  const GeResult r = run_ge(kUnifacGe, d, 307, {0.047, 0.953}, 1);
  EXPECT_NEAR(std::exp(r.lng[0]), 4.992, 1e-3);
  EXPECT_NEAR(std::exp(r.lng[1]), 1.005, 1e-3);
}

// Psi = exp(-a/T) with a/T clamped to +-20 and dPsi/dT from the clamped
// value; variant 1 with |A3| below 1e-10 is its A3 = 0 form; an unknown
// variant gives Psi = 1.
TEST(ExcessGibbsModels, UnifacInteractionMatrix) {
  const REAL t = 300;
  const RVec a1 = {0.0, 25 * t, -25 * t, 120.0}, a2 = {0.0, 0.0, 0.0, 0.4},
             a3 = {0.0, 0.0, 0.0, 5e-11}, a30 = {0.0, 0.0, 0.0, 0.0};
  RVec psi(4), dpsi(4), psi0(4), dpsi0(4);
  TLUNFT(2, t, a1.data(), a2.data(), a3.data(), 4, psi.data(), dpsi.data());
  EXPECT_EQ(psi[0], 1.0);
  EXPECT_NEAR(psi[1], std::exp(-20.0), 1e-22);
  EXPECT_NEAR(dpsi[1], psi[1] / t * 20, 1e-24);
  EXPECT_NEAR(psi[2], std::exp(20.0), 1e-4);
  EXPECT_NEAR(dpsi[2], psi[2] / t * -20, 1e-5);
  TLUNFT(2, t, a1.data(), a2.data(), a3.data(), 1, psi.data(), dpsi.data());
  TLUNFT(2, t, a1.data(), a2.data(), a30.data(), 1, psi0.data(), dpsi0.data());
  EXPECT_EQ(psi[3], psi0[3]);
  EXPECT_EQ(dpsi[3], dpsi0[3]);
  EXPECT_NEAR(psi[3], std::exp(-(120.0 + 0.4 * (t - 298.15)) / t), 1e-15);
  TLUNFT(2, t, a1.data(), a2.data(), a3.data(), 0, psi.data(), dpsi.data());
  for (int e = 0; e < 4; ++e) {
    EXPECT_EQ(psi[e], 1.0);
    EXPECT_EQ(dpsi[e], 0.0);
  }
}

// Pure components have ln gamma = 0 in every variant (with the free-volume
// term: v_i = v_M). Variant 0 gives Psi = 1: only the classical
// combinatorial part remains.
TEST(ExcessGibbsModels, UnifacPureComponentsAndNoInteraction) {
  set_polar_mw_sg();
  const std::vector<Component> comps = {kAcetone, kPentane, kEthanol, kWater};
  for (int variant = 1; variant <= 4; ++variant) {
    GeData d = unifac_data(comps, variant, 0.3, 1e-3);
    for (int i = 0; i < 4; ++i) {
      RVec x(4, 0.0);
      x[i] = 1;
      const GeResult r = run_ge(kUnifacGe, d, 320, x, 2);
      EXPECT_NEAR(r.lng[i], 0.0, 1e-13) << variant << " " << i;
      EXPECT_NEAR(r.dlng[i], 0.0, 1e-15) << variant << " " << i;
    }
  }
  GeData d = unifac_data(comps, 0);
  const RVec x = {0.1, 0.2, 0.3, 0.4};
  const GeResult r = run_ge(kUnifacGe, d, 320, x, 2);
  REAL sxr = 0, sxq = 0;
  for (int i = 0; i < 4; ++i) {
    sxq += x[i] * d.reals[i];
    sxr += x[i] * d.reals[4 + i];
  }
  for (int i = 0; i < 4; ++i) {
    const REAL v = d.reals[4 + i] / sxr, f = d.reals[i] / sxq, w = v / f;
    EXPECT_NEAR(r.lng[i], std::log(v) + 1 - v - 5 * d.reals[i] * (std::log(w) + 1 - w), 1e-13);
    EXPECT_EQ(r.dlng[i], 0.0);
  }
}

// The free-volume term changes ln gamma but not its temperature derivative.
TEST(ExcessGibbsModels, UnifacFreeVolumeTerm) {
  set_polar_mw_sg();
  const std::vector<Component> comps = {kAcetone, kPentane, kEthanol, kWater};
  GeData v3 = unifac_data(comps, 3), v4 = unifac_data(comps, 4);
  const RVec x = {0.4, 0.3, 0.2, 0.1};
  const GeResult a = run_ge(kUnifacGe, v3, 310, x, 2), b = run_ge(kUnifacGe, v4, 310, x, 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(std::fabs(a.lng[i] - b.lng[i]), 1e-4) << i;
    EXPECT_NEAR(a.dlng[i], b.dlng[i], 1e-15) << i;
  }
}

// Cache mode 2: the first call keeps tau and G for T (scaled once by the
// covolumes under code 109); a second call at T leaves the area untouched;
// another temperature recomputes and scales once.
TEST(ExcessGibbsModels, NrtlTemperatureCache) {
  const std::vector<Component> comps = {kEthane, kPropane, kButane};
  const System s = make_system(Family::kPr, kNrtlGe, comps);
  const int n = 3, n2 = 9;
  GeData d = nrtl_data(n, 3);
  d.ints[4] = 2;
  d.ints[5] = 0;
  const RVec x = {0.3, 0.3, 0.4};
  RVec cache(nrtl_cache_words(n), 0.0), sums(4 * n), lng(n), dlng(n), lmat(n2);
  REAL g = 0, h = 0;
  INTEGER status = 0;
  auto call = [&](REAL t) {
    g_thm.k.code = 109;
    g_thm.rsec_pos = s.resident;
    T8NRTL(x.data(), t, 0, n, 100, d.reals.data(), 0, d.ints.data(), 0, cache.data(), 0,
           nullptr, 0, sums.data(), 4 * n, nullptr, 0, lng.data(), dlng.data(), nullptr,
           lmat.data(), g, h, nullptr, status);
    g_thm.k.code = 0;
  };
  auto expect_scaled = [&](REAL t) {
    RVec dg(n2), dtau(n2), gm(n2), tau(n2);
    TLNRT1(d.reals.data(), 3, nullptr, nullptr, 3, n, t, dg.data(), dtau.data(), gm.data(),
           tau.data());
    const CubicBlock blk = s.block();
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(cache[n2 + i + j * n], gm[i + j * n] * blk.b()[i], 1e-15);
        EXPECT_NEAR(cache[2 * n2 + i + j * n], dg[i + j * n] * blk.b()[i], 1e-15);
        EXPECT_EQ(cache[i + j * n], tau[i + j * n]);
      }
    EXPECT_EQ(cache[4 * n2], t);
  };
  call(300);
  EXPECT_EQ(d.ints[5], 1);
  expect_scaled(300);
  const RVec kept = cache, lng1 = lng;
  const REAL g1 = g;
  call(300);
  EXPECT_EQ(0, std::memcmp(kept.data(), cache.data(), kept.size() * sizeof(REAL)));
  EXPECT_EQ(lng, lng1);
  EXPECT_EQ(g, g1);
  call(320);
  expect_scaled(320);
  call(320);
  expect_scaled(320);
  // A state word other than 0 and 1 keeps what the area holds.
  d.ints[5] = 7;
  call(400);
  expect_scaled(320);
}

TEST(ExcessGibbsModelsDeathTest, NrtlTensDigitEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  GeData d = nrtl_data(2, 2);
  RVec cache(nrtl_cache_words(2)), sums(8), lng(2), dlng(2), lmat(4);
  REAL g = 0, h = 0;
  INTEGER status = 0;
  const RVec x = {0.5, 0.5};
  EXPECT_EXIT(T8NRTL(x.data(), 300, 0, 2, 10, d.reals.data(), 0, d.ints.data(), 0,
                     cache.data(), 0, nullptr, 0, sums.data(), 8, nullptr, 0, lng.data(),
                     dlng.data(), nullptr, lmat.data(), g, h, nullptr, status),
              ::testing::ExitedWithCode(15), "");
}

// ---------------------------------------------------------------------------
// The mixing rule.

TEST(HuronVidal, DenominatorConstant) {
  EXPECT_EQ(gemx_q0(0, 0), -1.0);
  EXPECT_NEAR(gemx_q0(0, -1), -std::log(2.0), 1e-15);
  EXPECT_NEAR(gemx_q0(-1 + kSqrt2, -1 - kSqrt2),
              std::log((2 + kSqrt2) / (2 - kSqrt2)) / (-2 * kSqrt2), 1e-15);
  EXPECT_NEAR(gemx_q0(-1 + kSqrt2, -1 - kSqrt2), -0.6232, 1e-4);
}

struct RuleCase {
  const char* name;
  Family family;
  int code;
  std::vector<Component> comps;
  int form;
  RVec x;
  REAL t;
};

std::vector<RuleCase> rule_cases() {
  const std::vector<Component> three = {kEthane, kPropane, kButane};
  const std::vector<Component> four = {kMethane, kEthane, kPropane, kButane};
  const std::vector<Component> polar = {kAcetone, kPentane, kEthanol, kWater};
  return {
      {"NRTL form 1 PR", Family::kPr, kNrtlGe, three, 1, {0.2, 0.5, 0.3}, 310},
      {"NRTL form 2 SRK", Family::kSrk, kNrtlGe, three, 2, {0.6, 0.1, 0.3}, 280},
      {"NRTL form 3 vdW", Family::kVdw, kNrtlGe, three, 3, {0.3, 0.3, 0.4}, 350},
      {"NRTL form 4 PR", Family::kPr, kNrtlGe, four, 4, {0.1, 0.4, 0.2, 0.3}, 330},
      {"UNIFAC variant 1 PR", Family::kPr, kUnifacGe, polar, 1, {0.3, 0.2, 0.1, 0.4}, 320},
      {"UNIFAC variant 2 SRK", Family::kSrk, kUnifacGe, polar, 2, {0.1, 0.5, 0.2, 0.2}, 300},
      {"UNIFAC variant 3 PR", Family::kPr, kUnifacGe, polar, 3, {0.25, 0.25, 0.25, 0.25}, 340},
      {"UNIFAC variant 4 SRK", Family::kSrk, kUnifacGe, polar, 4, {0.4, 0.3, 0.2, 0.1}, 310},
  };
}

System rule_system(const RuleCase& c) {
  System s = make_system(c.family, c.code, c.comps);
  s.ge = c.code == kNrtlGe ? nrtl_data(s.nc(), c.form)
                           : unifac_data(c.comps, c.form, c.form == 4 ? 0 : 0.3,
                                         c.form == 1 ? 0.05 : c.form == 2 ? -2e-4 : 2e-3);
  return s;
}

// The temperature derivatives of a and abar agree: sum x dabar/dT = da/dT
// (UNIFAC included, whose h carries the excess enthalpy), and d2a/dT2 is the
// derivative of da/dT.
TEST(HuronVidal, TemperatureDerivativesAgree) {
  set_polar_mw_sg();
  for (const RuleCase& c : rule_cases()) {
    SCOPED_TRACE(c.name);
    const System s = rule_system(c);
    const Mixture m = s.mix(c.t, c.x, 4);
    EXPECT_NEAR(dot(c.x, m.abar), m.am, 1e-12 * std::fabs(m.am));
    EXPECT_NEAR(dot(c.x, m.dabart), m.dam, 1e-12 * std::fabs(m.am) / c.t);
    const REAL ht = 1e-4 * c.t;
    const Mixture tp = s.mix(c.t + ht, c.x, 3), tm = s.mix(c.t - ht, c.x, 3);
    EXPECT_NEAR(m.dam, (tp.am - tm.am) / (2 * ht), 1e-8 * std::fabs(m.am) / c.t);
    EXPECT_NEAR(m.d2am, (tp.dam - tm.dam) / (2 * ht), 1e-6 * std::fabs(m.am) / (c.t * c.t));
    for (int i = 0; i < s.nc(); ++i)
      EXPECT_NEAR(m.dabart[i], (tp.abar[i] - tm.abar[i]) / (2 * ht), 1e-7 * std::fabs(m.am) / c.t);
    // n abar_i and n a against differences in mole numbers; not with the
    // free-volume term, whose ln gamma is no derivative of n g.
    if (c.code == kUnifacGe && c.form == 4) continue;
    const int n = s.nc();
    const REAL h = 1e-6;
    for (int j = 0; j < n; ++j) {
      RVec np = c.x, nm = c.x;
      np[j] += h;
      nm[j] -= h;
      const Mixture mp = s.mix(c.t, fractions(np), 1), mm = s.mix(c.t, fractions(nm), 1);
      EXPECT_NEAR(m.abar[j], (total(np) * mp.am - total(nm) * mm.am) / (2 * h),
                  1e-7 * std::fabs(m.am));
      for (int i = 0; i < n; ++i)
        EXPECT_NEAR(m.dabarn[i + j * n],
                    (total(np) * mp.abar[i] - total(nm) * mm.abar[i]) / (2 * h),
                    1e-6 * std::fabs(m.am))
            << i << "," << j;
    }
  }
}

// d1 = d2 = 0: q0 = -1; with g = 0 (no interaction) and equal covolumes a is
// the linear average of the a_i and abar_i = a_i.
TEST(HuronVidal, IdealSolutionWithEqualCovolumes) {
  const int n = 3;
  const RVec a = {2.0, 3.0, 5.0}, da = {-0.01, -0.02, -0.03}, d2a = {1e-4, 2e-4, 3e-4},
             b = {0.05, 0.05, 0.05}, x = {0.2, 0.3, 0.5}, zero(n, 0.0), zero2(n * n, 0.0);
  REAL am, dam, d2am, bm, dbm = -9, d2bm = -9;
  RVec abar(n), dabart(n), dabarn(n * n), bbar(n), dbbart(n), dbbarn(n * n);
  TLGEMX(a.data(), da.data(), d2a.data(), b.data(), zero.data(), zero.data(), zero2.data(), 0,
         0, 300, 4, n, 0.0, 0.0, x.data(), am, dam, d2am, abar.data(), dabart.data(),
         dabarn.data(), bm, dbm, d2bm, bbar.data(), dbbart.data(), dbbarn.data(), 0);
  EXPECT_NEAR(am, dot(x, a), 1e-14);
  EXPECT_NEAR(dam, dot(x, da), 1e-16);
  EXPECT_NEAR(d2am, dot(x, d2a), 1e-18);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(abar[i], a[i], 1e-14);
    EXPECT_NEAR(dabart[i], da[i], 1e-16);
  }
  EXPECT_EQ(dbm, 0.0);
  EXPECT_EQ(d2bm, 0.0);
  // Option 1 leaves the derivative outputs as they were but still zeroes db/dT.
  REAL dam1 = -9, d2am1 = -9;
  dbm = d2bm = -9;
  RVec dab1(n, -9), dabn1(n * n, -9);
  TLGEMX(a.data(), da.data(), d2a.data(), b.data(), zero.data(), zero.data(), zero2.data(), 0,
         0, 300, 1, n, 0.0, 0.0, x.data(), am, dam1, d2am1, abar.data(), dab1.data(),
         dabn1.data(), bm, dbm, d2bm, bbar.data(), dbbart.data(), dbbarn.data(), 0);
  EXPECT_EQ(dam1, -9.0);
  EXPECT_EQ(d2am1, -9.0);
  EXPECT_EQ(dab1[0], -9.0);
  EXPECT_EQ(dabn1[0], -9.0);
  EXPECT_EQ(dbm, 0.0);
  EXPECT_EQ(d2bm, 0.0);
}

// On the liquid root, ln phi_i(mixture) - ln phi_i(pure i) tends to ln
// gamma_i of the model as the pressure grows (the Huron-Vidal limit, V -> b):
// within about 1e-3 at 1e8 kPa and 1e-4 at 1e9 kPa.
TEST(HuronVidal, InfinitePressureLimit) {
  const std::vector<Component> comps = {kPropane, kButane};
  System s = make_system(Family::kSrk, kNrtlGe, comps);
  s.ge = nrtl_data(2, 2);
  const REAL t = 320;
  const RVec x = {0.4, 0.6};
  g_thm.k.code = kNrtlGe;
  g_thm.rsec_pos = s.resident;
  const GeResult ge = run_ge(kNrtlGe, s.ge, t, x, 1);
  g_thm.k.code = 0;
  ASSERT_GT(std::fabs(ge.lng[0]), 0.05);
  for (auto [p, tol] : {std::pair<REAL, REAL>{1e8, 1e-3}, {1e9, 1e-4}}) {
    const Result mix = s.solve(t, p, x, 2, 1);
    for (int i = 0; i < 2; ++i) {
      RVec pure(2, 0.0);
      pure[i] = 1;
      const Result pr = s.solve(t, p, pure, 2, 1);
      EXPECT_NEAR(mix.phi[i] - pr.phi[i], ge.lng[i], tol) << "P " << p << " component " << i;
    }
  }
}

}  // namespace
}  // namespace tvx::eostest
