// Virial equation of state with Pitzer-Curl coefficients: published second
// virial coefficients, the polar thresholds, and the identities between the
// fugacity coefficients, the compressibility and their derivatives.
#include "eos/tltvir.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/irdiff.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;

// Component data: Tc K, Pc kPa, omega, Vc cm3/mol from Poling, Prausnitz and
// O'Connell, The Properties of Gases and Liquids, 5th ed., Appendix A; mu in
// debye, eta the association parameter.
struct VirComp {
  REAL tc, pc, w, vc, mu, eta;
};
constexpr VirComp kVirMethane{190.56, 4599.0, 0.011, 98.6, 0, 0};
constexpr VirComp kTltvirEthane{305.32, 4872.0, 0.099, 145.5, 0, 0};
constexpr VirComp kTltvirNitrogen{126.20, 3398.0, 0.037, 90.1, 0, 0};
constexpr VirComp kVirWater{647.14, 22064.0, 0.344, 55.9, 1.8, 1.7};
constexpr VirComp kVirAcetone{508.2, 4701.0, 0.307, 209.0, 2.9, 0};

struct Mix {
  RVec mu, eta, tc, pc, vc, w;
  explicit Mix(const std::vector<VirComp>& cs) {
    for (const VirComp& c : cs) {
      mu.push_back(c.mu);
      eta.push_back(c.eta);
      tc.push_back(c.tc);
      pc.push_back(c.pc);
      vc.push_back(c.vc);
      w.push_back(c.w);
    }
  }
  int n() const { return static_cast<int>(tc.size()); }
  int np() const { return n() * (n() + 1) / 2; }

  struct Pairs {
    RVec b, db, d2b;
  };
  Pairs pairs(REAL t) const {
    Pairs r{RVec(np()), RVec(np()), RVec(np())};
    TLVBIJ(mu.data(), eta.data(), np(), n(), w.data(), pc.data(), tc.data(), t, vc.data(),
           r.b.data(), r.db.data(), r.d2b.data());
    return r;
  }

  struct State {
    RVec phi, dphit;
    REAL z = -7, dzdt = -7;
  };
  State state(const RVec& y, REAL p, REAL t) const {
    State s{RVec(n()), RVec(n())};
    Pairs w3{RVec(np()), RVec(np()), RVec(np())};
    TLTVIR(mu.data(), eta.data(), tc.data(), pc.data(), vc.data(), w.data(), y.data(), n(), p,
           t, s.phi.data(), s.dphit.data(), s.z, s.dzdt, w3.b.data(), w3.db.data(),
           w3.d2b.data(), np());
    return s;
  }
};

// The Pitzer-Curl correlation B Pc/(R Tc) = f0 + w f1 for a pure component.
REAL pitzer_curl_b(const VirComp& c, REAL t) {
  const REAL tr = t / c.tc;
  const REAL f0 = 0.1445 - 0.33 / tr - 0.1385 / (tr * tr) - 0.0121 / std::pow(tr, 3);
  const REAL f1 = 0.073 + 0.46 / tr - 0.5 / (tr * tr) - 0.097 / std::pow(tr, 3) -
                  0.0073 / std::pow(tr, 8);
  return kGasConstant * c.tc / c.pc * (f0 + c.w * f1);
}

TEST(Virial, PureCoefficientsAgainstMeasuredValues) {
  // Second virial coefficients at 300 K, cm3/mol: J.H. Dymond and E.B. Smith,
  // The Virial Coefficients of Pure Gases and Mixtures, Oxford, 1980.
  struct Case {
    const char* name;
    VirComp c;
    REAL measured;
  };
  const Case cases[] = {{"methane", kVirMethane, -42.0},
                        {"ethane", kTltvirEthane, -183.0},
                        {"nitrogen", kTltvirNitrogen, -4.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mix m({c.c});
    const auto p = m.pairs(300.0);
    const REAL b = p.b[0] * 1000.0;  // m3/kmol to cm3/mol
    EXPECT_NEAR(b, pitzer_curl_b(c.c, 300.0) * 1000.0, 1e-9);
    EXPECT_NEAR(b, c.measured, std::max(1.0, 0.05 * std::fabs(c.measured)));
  }
}

TEST(Virial, IdenticalComponentsGiveTheirOwnCrossCoefficient) {
  // Two copies of one component: the pair constants reduce to the pure ones.
  for (const VirComp& c : {kTltvirEthane, kVirWater, kVirAcetone}) {
    const Mix m({c, c});
    const auto p = m.pairs(420.0);
    EXPECT_NEAR(p.b[1], p.b[0], 1e-13 * std::fabs(p.b[0]));
    EXPECT_NEAR(p.b[2], p.b[0], 1e-13 * std::fabs(p.b[0]));
    EXPECT_NEAR(p.db[1], p.db[0], 1e-12 * std::fabs(p.db[0]));
  }
}

// B of a one-component mixture of c at t.
REAL pure_b(const VirComp& c, REAL t) { return Mix({c}).pairs(t).b[0]; }

TEST(Virial, PolarTermThresholds) {
  // A component whose reduced dipole at its own critical point is set by mu.
  const REAL tc = 400.0, pc = 5000.0;
  const auto with_mu = [&](REAL mu, REAL eta) { return VirComp{tc, pc, 0.2, 200.0, mu, eta}; };
  const auto mur = [&](REAL mu) { return 986.9232667160128 * mu * mu * pc / (tc * tc); };
  // The dipole whose reduced value is exactly 4.0 in the order the routine forms it.
  REAL mu4 = std::sqrt(4.0 * tc * tc / (986.9232667160128 * pc));
  while (mur(mu4) < 4.0) mu4 = std::nextafter(mu4, 10.0);
  while (mur(mu4) > 4.0) mu4 = std::nextafter(mu4, 0.0);
  ASSERT_EQ(mur(mu4), 4.0);
  const REAL t95 = 0.95 * tc;  // 380/400 is 0.95 exactly in doubles
  ASSERT_EQ(t95 / tc, 0.95);

  const REAL normal = pure_b(with_mu(0, 0), t95);
  EXPECT_NE(pure_b(with_mu(mu4, 0), t95), normal) << "mu_r = 4.0 takes the polar term";
  EXPECT_EQ(pure_b(with_mu(std::nextafter(mu4, 0.0), 0), t95), normal) << "mu_r below 4";
  EXPECT_NE(pure_b(with_mu(3.0, 0), t95), normal) << "Tr = 0.95 takes the polar term";
  const REAL tabove = std::nextafter(t95, 1000.0);
  EXPECT_EQ(pure_b(with_mu(3.0, 0), tabove), pure_b(with_mu(0, 0), tabove)) << "Tr above 0.95";
  // Non-positive dipoles never take the polar term, whatever their product
  // or association parameter.
  EXPECT_EQ(pure_b(with_mu(-3.0, 2.0), t95), normal);
  // Association enters only with the polar term: it lowers B.
  EXPECT_LT(pure_b(with_mu(3.0, 2.0), t95), pure_b(with_mu(3.0, 0), t95));
  EXPECT_EQ(pure_b(with_mu(0.0, 2.0), t95), normal);
  // A polar/non-polar pair takes neither term.
  const Mix pair({with_mu(3.0, 2.0), kTltvirEthane});
  const Mix plain({with_mu(0.0, 0.0), kTltvirEthane});
  EXPECT_EQ(pair.pairs(t95).b[1], plain.pairs(t95).b[1]);
}

TEST(Virial, TemperatureDerivativesMatchDifferences) {
  const Mix m({kVirMethane, kVirWater, kVirAcetone, kTltvirNitrogen});
  const REAL h = 1e-3;
  for (REAL t : {300.0, 450.0, 700.0}) {
    const auto p = m.pairs(t), pp = m.pairs(t + h), pm = m.pairs(t - h);
    for (int k = 0; k < m.np(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(p.db[k], (pp.b[k] - pm.b[k]) / (2 * h), 1e-8 * std::fabs(p.db[k]) + 1e-12);
      EXPECT_NEAR(p.d2b[k], (pp.db[k] - pm.db[k]) / (2 * h),
                  1e-6 * std::fabs(p.d2b[k]) + 1e-12);
    }
  }
}

TEST(Virial, FugacityIdentities) {
  const Mix m({kVirMethane, kVirWater, kVirAcetone, kTltvirNitrogen});
  const RVec y = {0.4, 0.25, 0.2, 0.15};
  const REAL p = 350.0, t = 420.0;
  const auto s = m.state(y, p, t);
  const auto pr = m.pairs(t);
  REAL bm = 0, dbm = 0, d2bm = 0;
  TLVBM(pr.b.data(), pr.db.data(), pr.d2b.data(), m.np(), m.n(), y.data(), bm, dbm, d2bm);

  // sum y ln phi = ln phi of the mixture = P B_mix/(R T) = Z - 1.
  REAL g = 0;
  for (int i = 0; i < m.n(); ++i) g += y[i] * s.phi[i];
  EXPECT_NEAR(g, p * bm / (kGasConstant * t), 1e-14);
  EXPECT_NEAR(s.z - 1, g, 1e-14);

  // Temperature derivatives against central differences.
  const REAL h = 1e-3;
  const auto sp = m.state(y, p, t + h), sm = m.state(y, p, t - h);
  EXPECT_NEAR(s.dzdt, (sp.z - sm.z) / (2 * h), 1e-10);
  for (int i = 0; i < m.n(); ++i)
    EXPECT_NEAR(s.dphit[i], (sp.phi[i] - sm.phi[i]) / (2 * h), 1e-10) << i;

  // ln phi_i is the partial of n ln phi_mix in the mole number n_i.
  const REAL dn = 1e-6;
  for (int i = 0; i < m.n(); ++i) {
    auto gn = [&](REAL step) {
      RVec n = y;
      n[i] += step;
      REAL tot = 0;
      for (REAL v : n) tot += v;
      RVec x = n;
      for (REAL& v : x) v /= tot;
      const auto st = m.state(x, p, t);
      REAL gm = 0;
      for (int k = 0; k < m.n(); ++k) gm += x[k] * st.phi[k];
      return tot * gm;
    };
    EXPECT_NEAR(s.phi[i], (gn(dn) - gn(-dn)) / (2 * dn), 1e-8) << i;
  }
}

TEST(Virial, EdgeCases) {
  // No components: B_mix = 0, Z = 1.
  REAL bm = -7, dbm = -7, d2bm = -7, z = -7, dzdt = -7;
  TLVBM(nullptr, nullptr, nullptr, 0, 0, nullptr, bm, dbm, d2bm);
  EXPECT_EQ(bm, 0);
  EXPECT_EQ(dbm, 0);
  EXPECT_EQ(d2bm, 0);
  TLTVIR(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 100, 300, nullptr,
         nullptr, z, dzdt, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(z, 1);
  EXPECT_EQ(dzdt, 0);
  // y is not normalised: one component at y = 0.5 gives B_mix = B_11/4.
  const Mix m({kTltvirEthane});
  const auto pr = m.pairs(300.0);
  const RVec y = {0.5};
  TLVBM(pr.b.data(), pr.db.data(), pr.d2b.data(), 1, 1, y.data(), bm, dbm, d2bm);
  EXPECT_EQ(bm, 0.25 * pr.b[0]);
}

}  // namespace
}  // namespace tvx
