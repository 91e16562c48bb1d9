// Grayson-Streed type K-values: the pure-liquid fugacity coefficient against
// the published polynomials, its derivatives, the rigorous K rebuilt from
// nu0, the regular-solution gamma and a closed-form Redlich-Kwong vapour,
// the derivatives of K by central differences and the code-120 rules.
#include <cmath>

#include "phaseeq/fvcalc.hpp"
#include "phaseeq/strgsk.hpp"
#include "tests/phaseeq/kvtest.hpp"

namespace tvx::kvtest {
namespace {

// Published coefficients A0..A9 of log10 nu0, transcribed independently of
// the library: Chao and Seader, AIChE J. 7 (1961) 598, Table 1 (simple
// fluid, methane, hydrogen); Grayson and Streed, 6th World Petroleum
// Congress (1963), Table 1 (simple fluid, methane, hydrogen).
struct Published {
  const char* name;
  int set;
  REAL a[10];
};
const Published kPublished[] = {
    {"CS simple fluid", 3, {5.75748, -3.01761, -4.985, 2.02299, 0, 0.08427, 0.26667, -0.31138, -0.02655, 0.02883}},
    {"CS methane", 5, {2.4384, -2.2455, -0.34084, 0.00212, -0.00223, 0.10486, -0.03691, 0, 0, 0}},
    {"CS hydrogen", 4, {1.96718, 1.02972, -0.054009, 0.0005288, 0, 0.008585, 0, 0, 0, 0}},
    {"GS simple fluid", 0, {2.05135, -2.10899, 0, -0.19396, 0.02282, 0.08852, 0, -0.00872, -0.00353, 0.00203}},
    {"GS methane", 2, {1.36822, -1.54831, 0, 0.02889, -0.01076, 0.10486, -0.02529, 0, 0, 0}},
    {"GS hydrogen", 1, {1.50709, 2.74283, -0.0211, 0.00011, 0, 0.008585, 0, 0, 0, 0}},
};

REAL log_nu0(const REAL* a, REAL tr, REAL pr) {
  return a[0] + a[1] / tr + a[2] * tr + a[3] * tr * tr + a[4] * tr * tr * tr +
         (a[5] + a[6] * tr + a[7] * tr * tr) * pr + (a[8] + a[9] * tr) * pr * pr - std::log10(pr);
}
// Acentric correction (Chao and Seader 1961, Eq. 11), Tr < 1.
REAL log_nu1(REAL tr, REAL pr) {
  return -4.23893 + 8.65808 * tr - 1.2206 / tr - 3.15224 * tr * tr * tr - 0.025 * (pr - 0.6);
}

struct Nu {
  REAL ln, dt, d2, dp;
};
Nu nu(INTEGER set, REAL om, REAL tc, REAL pc, REAL t, REAL p, bool high = false) {
  Nu r{};
  INTEGER flag = 1;
  TLGSNU(flag, 1, p, t, &r.ln, &r.dt, &r.d2, &r.dp, &om, &pc, &tc, &set, high);
  EXPECT_EQ(flag, 0);
  return r;
}

TEST(Tlgsnu, PublishedPolynomials) {
  const REAL tc = 400.0, pc = 4000.0;
  for (const Published& c : kPublished)
    for (REAL tr : {0.6, 0.85, 1.3})
      for (REAL pr : {0.1, 0.5, 1.2}) {
        SCOPED_TRACE(::testing::Message() << c.name << " Tr " << tr << " Pr " << pr);
        // u = 1: no acentric term.
        EXPECT_NEAR(nu(100 * c.set + 11, 0.3, tc, pc, tr * tc, pr * pc).ln / std::log(10.0),
                    log_nu0(c.a, tr, pr), 1e-12);
        if (tr < 1) {
          EXPECT_NEAR(nu(100 * c.set + 10, 0.3, tc, pc, tr * tc, pr * pc).ln / std::log(10.0),
                      log_nu0(c.a, tr, pr) + 0.3 * log_nu1(tr, pr), 1e-12);
        }
      }
}

// log10 nu1 meets Tr = 1 with value 0.04631 and slope 0.42196.
TEST(Tlgsnu, AcentricTermAtReducedTemperatureOne) {
  EXPECT_NEAR(log_nu1(1.0, 0.6), 0.04631, 1e-12);
  const REAL tc = 400.0, pc = 4000.0, p = 0.6 * pc, om = 1.0, ln10 = std::log(10.0);
  const Published& sf = kPublished[3];
  for (REAL tr : {1.0 - 1e-9, 1.0, 1.0 + 1e-9}) {
    const Nu r = nu(10, om, tc, pc, tr * tc, p);
    EXPECT_NEAR(r.ln / ln10 - log_nu0(sf.a, tr, 0.6), 0.04631, 1e-8) << tr;
    const REAL h = 1e-6;
    const REAL fslope = (log_nu0(sf.a, tr + h, 0.6) - log_nu0(sf.a, tr - h, 0.6)) / (2 * h);
    EXPECT_NEAR(r.dt * tc / ln10 - fslope, 0.42196, 1e-6) << tr;
  }
}

TEST(Tlgsnu, DerivativesAndExcludedComponents) {
  const REAL tc = 420.0, pc = 3800.0;
  for (INTEGER set : {10, 210, 310, 510, 610, 710, 810, 910, 111}) {
    for (REAL t : {250.0, 380.0}) {
      for (REAL p : {500.0, 3000.0}) {
        SCOPED_TRACE(::testing::Message() << set << ' ' << t << ' ' << p);
        const Nu r = nu(set, 0.25, tc, pc, t, p);
        const REAL ht = 1e-3, hp = 1e-3;
        const Nu tp = nu(set, 0.25, tc, pc, t + ht, p), tm = nu(set, 0.25, tc, pc, t - ht, p);
        EXPECT_NEAR(r.dt, (tp.ln - tm.ln) / (2 * ht), 1e-8);
        EXPECT_NEAR(r.d2, (tp.dt - tm.dt) / (2 * ht), 1e-8);
        EXPECT_NEAR(r.dp, (nu(set, 0.25, tc, pc, t, p + hp).ln - nu(set, 0.25, tc, pc, t, p - hp).ln) / (2 * hp),
                    1e-9);
      }
    }
  }
  const Nu x = nu(-10, 0.25, tc, pc, 300.0, 1000.0);
  EXPECT_EQ(x.ln, 0.0);
  EXPECT_EQ(x.dt, 0.0);
  EXPECT_EQ(x.dp, 0.0);
}

// The Grayson-Streed method set: methane (GS methane set), propane and
// n-hexane (simple fluid); K-value code 104.
const std::vector<Component> kGs = {eostest::kMethane, eostest::kPropane, eostest::kHexane};
const std::vector<INTEGER> kSets = {210, 10, 10};
const RVec kVol = {0.052, 0.0757, 0.1318}, kStrgskDelta = {5.68, 6.4, 7.27};

BuildMethodData gs_block(const std::vector<Component>& c, const std::vector<INTEGER>& sets,
                         const RVec& vol, const RVec& delta, const RVec& wet) {
  const std::size_t n = c.size();
  RVec r(8 * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    r[2 * n + i] = c[i].omega;
    r[3 * n + i] = c[i].tc;
    r[4 * n + i] = c[i].pc;
    r[5 * n + i] = vol[i];
    r[6 * n + i] = delta[i];
    r[7 * n + i] = wet[i];
  }
  const eostest::System s = eostest::make_system(eostest::Family::kSrk, 102, c);
  r.insert(r.end(), s.rsec.begin(), s.rsec.end());
  return {1, 1, sets, r};
}

// Regular solution (Hildebrand; R = 1.98721 cal/(mol K)).
RVec strgsk_hildebrand(const RVec& vol, const RVec& delta, const RVec& x, REAL t) {
  REAL s = 0, sd = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    s += x[i] * vol[i];
    sd += x[i] * vol[i] * delta[i];
  }
  RVec g(x.size());
  for (std::size_t i = 0; i < x.size(); ++i)
    g[i] = 1000 * vol[i] * std::pow(delta[i] - sd / s, 2) / (1.98721 * t);
  return g;
}

// Redlich-Kwong vapour (Redlich and Kwong, Chem. Rev. 44 (1949) 233), no
// binary terms: ln phi_i = b_i/b (Z - 1) - ln(Z - B) - A/B (2 sqrt(a_i/a) -
// b_i/b) ln(1 + B/Z), the largest root.
RVec rk_lnphi(const std::vector<Component>& c, const RVec& y, REAL t, REAL p) {
  const REAL r = eostest::kR;
  const std::size_t n = c.size();
  RVec ai(n), bi(n);
  REAL sa = 0, b = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ai[i] = 0.42748023354 * r * r * c[i].tc * c[i].tc / c[i].pc / std::sqrt(t / c[i].tc);
    bi[i] = 0.08664034996 * r * c[i].tc / c[i].pc;
    sa += y[i] * std::sqrt(ai[i]);
    b += y[i] * bi[i];
  }
  const REAL a = sa * sa, A = a * p / (r * r * t * t), B = b * p / (r * t);
  REAL z = 1.0;
  for (int it = 0; it < 200; ++it) {
    const REAL f = z * z * z - z * z + (A - B - B * B) * z - A * B;
    z -= f / (3 * z * z - 2 * z + A - B - B * B);
  }
  RVec l(n);
  for (std::size_t i = 0; i < n; ++i)
    l[i] = bi[i] / b * (z - 1) - std::log(z - B) -
           A / B * (2 * std::sqrt(ai[i] / a) - bi[i] / b) * std::log(1 + B / z);
  return l;
}

class GraysonStreed : public KvFiles {
 protected:
  void open_gs(INTEGER code = 104) {
    open_spec(kv_spec(kGs, code, gs_block(kGs, kSets, kVol, kStrgskDelta, kStrgskDelta), th::kRouteCorr), "gs");
  }
};

TEST_F(GraysonStreed, RigorousKIsNuGammaOverPhi) {
  open_gs();
  const RVec y = {0.8, 0.15, 0.05}, x = {0.1, 0.3, 0.6};
  for (REAL t : {260.0, 320.0})
    for (REAL p : {1000.0, 3500.0}) {
      SCOPED_TRACE(::testing::Message() << t << ' ' << p);
      const KCall r = kcalc(3, 3, y, x, t, p, 1, 1111);
      ASSERT_EQ(r.ier, 0);
      const RVec g = strgsk_hildebrand(kVol, kStrgskDelta, x, t), lv = rk_lnphi(kGs, y, t, p);
      for (std::size_t i = 0; i < 3; ++i) {
        const Component& c = kGs[i];
        const REAL tr = t / c.tc, pr = p / c.pc;
        const REAL* a = kSets[i] == 210 ? kPublished[4].a : kPublished[3].a;
        const REAL l10 = log_nu0(a, tr, pr) +
                         (tr < 1 ? c.omega * log_nu1(tr, pr) : c.omega * (0.04631 - 0.025 * (pr - 0.6)));
        const REAL k = std::pow(10.0, l10) * std::exp(g[i] - lv[i]);
        EXPECT_NEAR(r.k[i], k, 1e-8 * k) << i;
      }
      // Derivatives against central differences.
      const REAL ht = 1e-3, hp = 1e-2, hx = 1e-6;
      for (std::size_t i = 0; i < 3; ++i) {
        const REAL dt = (kcalc(3, 3, y, x, t + ht, p).k[i] - kcalc(3, 3, y, x, t - ht, p).k[i]) / (2 * ht);
        const REAL dp = (kcalc(3, 3, y, x, t, p + hp).k[i] - kcalc(3, 3, y, x, t, p - hp).k[i]) / (2 * hp);
        if (kGs[i].tc > t) {  // away from the Tr = 1 branch of nu1
          EXPECT_NEAR(r.dkdt[i], dt, 1e-6 * std::fabs(dt)) << i;
        }
        EXPECT_NEAR(r.dkdp[i], dp, 1e-6 * std::fabs(dp)) << i;
      }
      kcalc(3, 3, y, x, t, p, 1, 1111);
      const RVec e29(kv_vec(kvw::kDlnKdX2).p, kv_vec(kvw::kDlnKdX2).p + 9);
      const RVec e30(kv_vec(kvw::kDlnKdX1).p, kv_vec(kvw::kDlnKdX1).p + 9);
      for (int j = 0; j < 3; ++j) {
        // Moles added to one mole of each phase.
        RVec xp(3), xm(3), yp(3), ym(3);
        for (int k = 0; k < 3; ++k) {
          xp[k] = (x[k] + (k == j ? hx : 0)) / (1 + hx);
          xm[k] = (x[k] - (k == j ? hx : 0)) / (1 - hx);
          yp[k] = (y[k] + (k == j ? hx : 0)) / (1 + hx);
          ym[k] = (y[k] - (k == j ? hx : 0)) / (1 - hx);
        }
        const KCall a = kcalc(3, 3, y, xp, t, p), b = kcalc(3, 3, y, xm, t, p);
        const KCall c = kcalc(3, 3, yp, x, t, p), d = kcalc(3, 3, ym, x, t, p);
        for (int i = 0; i < 3; ++i) {
          const REAL d2 = (std::log(a.k[i]) - std::log(b.k[i])) / (2 * hx);
          const REAL d1 = (std::log(c.k[i]) - std::log(d.k[i])) / (2 * hx);
          EXPECT_NEAR(e29[static_cast<std::size_t>(i + 3 * j)], d2, 1e-6 * (1 + std::fabs(d2)));
          EXPECT_NEAR(e30[static_cast<std::size_t>(i + 3 * j)], d1, 1e-6 * (1 + std::fabs(d1)));
        }
      }
    }
}

// Estimates: nu0 alone; a negative set code gives K = 1 and no derivatives.
TEST_F(GraysonStreed, EstimateIsNuAlone) {
  open_spec(kv_spec(kGs, 104, gs_block(kGs, {210, -10, 10}, kVol, kStrgskDelta, kStrgskDelta), th::kRouteCorr),
            "est");
  const RVec y = {0.8, 0.15, 0.05}, x = {0.1, 0.3, 0.6};
  const REAL t = 300.0, p = 2000.0;
  const KCall r = kcalc(3, 3, y, x, t, p, 0, 1);
  ASSERT_EQ(r.ier, 0);
  const REAL tr = t / kGs[0].tc, pr = p / kGs[0].pc;
  const REAL l10 = log_nu0(kPublished[4].a, tr, pr) + kGs[0].omega * (0.04631 - 0.025 * (pr - 0.6));
  EXPECT_NEAR(r.k[0], std::pow(10.0, l10), 1e-9 * r.k[0]);
  EXPECT_EQ(r.k[1], 1.0);
  EXPECT_EQ(r.dkdt[1], 0.0);
  EXPECT_EQ(r.dkdp[1], 0.0);
}

// Code 120: methane, n-hexane and water (component 3). ln K - ln gamma does
// not depend on the liquid, so two liquids at one (T, P, x1) show which
// solubility parameters each took.
struct Water120 : GraysonStreed {
  const std::vector<Component> c = {eostest::kMethane, eostest::kHexane, eostest::kWater};
  const RVec vol = {0.052, 0.1318, 0.018}, wet = {6.5, 8.0, 24.0};
  RVec delta = {5.68, 7.27, 23.3616};
  void open120(const char* name) {
    open_spec(kv_spec(c, 120, gs_block(c, {210, 10, 10}, vol, delta, wet), th::kRouteCorr), name);
    KVSET(1);
  }
  // ln K - ln gamma(delta_used, x2) of every component.
  RVec rest(const RVec& x2, REAL t, const RVec& dused) {
    RVec k(3), dkdt(3), dkdp(3);
    REAL zv = 0;
    EXPECT_EQ(STRGSK(3, t, 1500.0, 1500.0, k.data(), dkdt.data(), dkdp.data(), 1, 1, x2.data(),
                     kY3.data(), zv, 120, 3),
              0);
    const RVec g = strgsk_hildebrand(vol, dused, x2, t);
    for (int i = 0; i < 3; ++i) k[i] = std::log(k[i]) - g[i];
    return k;
  }
  const RVec kY3 = {0.9, 0.05, 0.05};
};

TEST_F(Water120, SolubilityParameterRules) {
  open120("w120");
  const RVec wetx = {0.09, 0.6, 0.31}, dry = {0.3, 0.6, 0.1};
  for (REAL t : {300.0, 260.0}) {
    SCOPED_TRACE(t);
    const RVec ref = rest(wetx, t, wet);  // 31 % water: the second set for all
    RVec dw = delta;
    if (t > 273.15) dw[2] = 31.6 - 0.0163 * 1.8 * t;  // 31.6 - 0.0163 x 540 at 300 K
    const RVec r = rest(dry, t, dw);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], ref[i], 1e-10) << i;
    // The stored parameter is the same after the call.
    EXPECT_EQ(cm_getr(g_thm.rsec_pos + 6 * 3 + 3), 23.3616);
  }
}

// The pseudo-component acentric factor blends towards the Edmister value
// above Tr 0.9: at 0.95 by sin^2(pi/4), the midpoint.
TEST(GraysonStreedOmega, BlendMidpoint) {
  const REAL tb = 450.0, tc = 650.0, pc = 2300.0, mw = 150.0, v = 0.19, p = 800.0;
  const REAL sat = gs_pseudo_omega(0.9 * tc, p, p, tb, tc, pc, mw, v);
  const REAL edm = gs_pseudo_omega(1.1 * tc, p, p, tb, tc, pc, mw, v);
  // Edmister (Pet. Refiner 37 (1958) 173): 3/7 log10(Pc/14.696 psia)/(Tc/Tb - 1) - 1.
  EXPECT_NEAR(edm, 3.0 / 7.0 * std::log10(pc * 0.145037681 / 14.696) / (tc / tb - 1) - 1, 1e-6);
  EXPECT_NEAR(gs_pseudo_omega(0.95 * tc, p, p, tb, tc, pc, mw, v), 0.5 * (sat + edm), 1e-6);
  EXPECT_TRUE(std::isfinite(sat));
}

}  // namespace
}  // namespace tvx::kvtest
