// SAFT pair parameters and pressure residual: hard-sphere and chain closed
// forms, temperature derivatives against differences, zero fractions, and a
// published saturated liquid density through the density root finder.
#include "eos/tlsaft.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "chain_harness.hpp"
#include "eos/deneos.hpp"
#include "eos/tltvir.hpp"
#include "thermo/thblk.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;

struct Saft {
  int nc, np;
  RVec u0, sigma, m, ek, x;
  RVec v, tv, t2v, u, tu, t2u, par;
  Saft(RVec u0v, RVec sig, RVec mv, RVec ekv, RVec xv)
      : nc(static_cast<int>(mv.size())), np(nc * (nc + 1) / 2), u0(std::move(u0v)),
        sigma(std::move(sig)), m(std::move(mv)), ek(std::move(ekv)), x(std::move(xv)),
        v(np), tv(np), t2v(np), u(np), tu(np), t2u(np), par(saft_params_length(nc)) {}
  void at(REAL t, REAL p) {
    BUSAFT(t, nc, np, u0.data(), sigma.data(), ek.data(), v.data(), tv.data(), t2v.data(),
           u.data(), tu.data(), t2u.data());
    saft_params(t, p, nc, x.data(), m.data(), v.data(), u.data(), sigma.data(), par.data());
  }
  // Z at eta from the residual F = p - t rho Z.
  REAL z(REAL eta) const {
    REAL sv = 0;
    for (int i = 0; i < nc; ++i) sv += x[i] * m[i] * v[lower_pair(i + 1, i + 1) - 1];
    const REAL rho = 4 * eta / sv;
    return (par[1] - FSAFT(eta, par.data(), static_cast<int>(par.size()))) / (par[0] * rho);
  }
};

TEST(Saft, HardSphereAndChainClosedForms) {
  for (REAL mseg : {1.0, 3.0}) {
    Saft s({0.0}, {0.9}, {mseg}, {0.0}, {1.0});
    s.at(0.8, 0.0);
    for (REAL eta : {0.01, 0.2, 0.45}) {
      const REAL a = 1 - eta;
      // Carnahan-Starling.
      const REAL zcs = (1 + eta + eta * eta - eta * eta * eta) / (a * a * a);
      // Chain (Chapman et al., Ind. Eng. Chem. Res. 29 (1990) 1709): g = (1 -
      // eta/2)/(1 - eta)^3.
      const REAL dlng = 0.5 * (-1 / (1 - eta / 2)) + 3 / a;  // d ln g/d eta, so eta * that
      const REAL expect = 1 + mseg * (zcs - 1) - (mseg - 1) * eta * dlng;
      EXPECT_NEAR(s.z(eta), expect, 1e-12 * expect) << mseg << " " << eta;
    }
  }
}

TEST(Saft, PairParameterDerivatives) {
  Saft s({0.5, 0.55, 0.6}, {0.95, 0.97, 1.0}, {1.0, 2.5}, {0.025, 0.01}, {0.4, 0.6});
  const REAL t = 0.75, h = 1e-5;
  s.at(t, 0.0);
  Saft sp = s, sm = s;
  sp.at(t + h, 0.0);
  sm.at(t - h, 0.0);
  for (int k = 0; k < s.np; ++k) {
    // T dX/dT = t dX/dt.
    EXPECT_NEAR(s.tv[k], t * (sp.v[k] - sm.v[k]) / (2 * h), 1e-8 * std::fabs(s.v[k])) << k;
    EXPECT_NEAR(s.tu[k], t * (sp.u[k] - sm.u[k]) / (2 * h), 1e-8 * std::fabs(s.u[k])) << k;
    const REAL t2v = t * t * (sp.v[k] - 2 * s.v[k] + sm.v[k]) / (h * h);
    const REAL t2u = t * t * (sp.u[k] - 2 * s.u[k] + sm.u[k]) / (h * h);
    EXPECT_NEAR(s.t2v[k], t2v, 1e-4 * std::fabs(s.v[k])) << k;
    EXPECT_NEAR(s.t2u[k], t2u, 1e-4 * std::fabs(s.u[k])) << k;
  }
  // The unlike volume is the mean of the cube roots, cubed.
  const REAL c = (std::cbrt(s.v[0]) + std::cbrt(s.v[2])) / 2;
  EXPECT_NEAR(s.v[1], c * c * c, 1e-14);
}

TEST(Saft, ZeroFractionTakesNoPart) {
  Saft one({0.5}, {0.95}, {2.0}, {0.025}, {1.0});
  Saft two({0.5, 0.7, 0.9}, {0.95, 1.0, 1.1}, {2.0, 4.0}, {0.025, 0.02}, {1.0, 0.0});
  one.at(0.7, 0.01);
  two.at(0.7, 0.01);
  for (REAL eta : {0.001, 0.3}) EXPECT_EQ(one.z(eta), two.z(eta));
}

TEST(Saft, MethaneSaturatedLiquidDensity) {
  // Huang and Radosz, Ind. Eng. Chem. Res. 29 (1990) 2284, Table 1: methane
  // m = 1.000, v00 = 21.576 cm3/mol, u0/k = 190.29 K, e/k = 1 K. sigma^3 =
  // 6 tau v00/(pi N_A). Saturated liquid at the normal boiling point, 111.67
  // K and 101.325 kPa: 422.62 kg/m3, 26.34 kmol/m3 (NIST Chemistry WebBook).
  const REAL na = 6.02214076e23;
  const REAL sig3 = 6 * 0.7405 * 21.576e24 / (3.1415927 * na);  // A^3
  const REAL sigma = std::cbrt(sig3) / 4;
  Saft s({190.29 / 400}, {sigma}, {1.0}, {1.0 / 400}, {1.0});
  s.at(111.67 / 400, 101.325 * kSaftPressure);
  g_eosx = EosExchange{};
  g_eosx.w(eosx::kDensitySolves) = 1;
  const REAL eta = YPEOS(FSAFT, s.par.data(), static_cast<int>(s.par.size()), 2);
  EXPECT_EQ(g_eosx.root_err, 0);
  const REAL rho = 4 * eta / s.v[0];                 // molecules per (4 A)^3
  const REAL kmol_m3 = rho / (64e-30 * na) / 1000;  // kmol/m3
  EXPECT_NEAR(kmol_m3, 26.34, 0.03 * 26.34);
  // The vapour root at the same point is a dilute gas.
  const REAL etav = YPEOS(FSAFT, s.par.data(), static_cast<int>(s.par.size()), 1);
  EXPECT_EQ(g_eosx.root_err, 0);
  const REAL zv = s.z(etav);
  EXPECT_GT(zv, 0.9);
  EXPECT_LT(zv, 1.0);
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

using chaintest::Full;
using chaintest::StateCase;
using chaintest::check_identities;

struct TlsaftMixture {
  REAL vdiag(int i) const { return v[lower_pair(i + 1, i + 1) - 1]; }
  REAL residual(REAL eta) const { return FSAFT(eta, par.data(), static_cast<int>(par.size())); }
  int nc, np;
  RVec u0, sigma, m, ek;
  RVec v, tv, t2v, u, tu, t2u, par;
  explicit TlsaftMixture(const std::vector<std::array<REAL, 4>>& comps)
      : nc(static_cast<int>(comps.size())), np(nc * (nc + 1) / 2), u0(np), sigma(np) {
    for (const auto& c : comps) {
      m.push_back(c[0]);
      ek.push_back(c[3]);
    }
    for (int i = 1; i <= nc; ++i)
      for (int j = 1; j <= i; ++j) {
        const int k = lower_pair(i, j) - 1;
        u0[k] = std::sqrt(comps[i - 1][2] * comps[j - 1][2]) * (i == j ? 1.0 : 0.97);
        sigma[k] = (comps[i - 1][1] + comps[j - 1][1]) / 2;
      }
    for (RVec* w : {&v, &tv, &t2v, &u, &tu, &t2u}) w->assign(np, 0);
    par.assign(saft_params_length(nc), 0);
  }
  Full run(REAL t, REAL p, const RVec& x, int phase, int iopt = 4) {
    Full f;
    for (RVec* w : {&f.phi, &f.dphit, &f.dphip, &f.dhn, &f.dvn, &f.dmut, &f.dmur, &f.dnz})
      w->assign(nc, -7);
    f.dphin.assign(nc * nc, -7);
    g_eosx = EosExchange{};
    g_eosx.w(eosx::kDensitySolves) = 1;
    TLSAFT(t, p, 101.325, x.data(), nc, np, phase, iopt, u0.data(), sigma.data(), m.data(),
           ek.data(), v.data(), tv.data(), t2v.data(), f.dnz.data(), u.data(), tu.data(),
           t2u.data(), f.z, f.phi.data(), f.dzdt, f.dzdp, f.dphit.data(), f.dphip.data(), f.h,
           f.s, f.cv, f.cp, f.dphin.data(), f.dhn.data(), f.dvn.data(), f.dmut.data(),
           f.dmur.data(), par.data(), static_cast<int>(par.size()));
    return f;
  }
};

// m, sigma (4 A), u0/k (400 K), e/k (400 K): methane (Huang and Radosz
// 1990), and chain molecules of hexane-like and CO2-like size.
const std::array<REAL, 4> kC1 = {1.0, 0.925, 190.29 / 400, 1.0 / 400};
const std::array<REAL, 4> kC6 = {4.7, 0.9, 212.0 / 400, 10.0 / 400};
const std::array<REAL, 4> kCO2 = {1.4, 0.8, 216.0 / 400, 10.0 / 400};

TEST(SaftDriver, ThermodynamicIdentities) {
  const StateCase cases[] = {
      {"pure vapour", {kC1}, {1.0}, 150.0, 300.0, 1},
      {"pure liquid", {kC6}, {1.0}, 300.0, 500.0, 2},
      {"ternary vapour", {kC1, kC6, kCO2}, {0.8, 0.05, 0.15}, 320.0, 800.0, 1},
      {"ternary liquid", {kC1, kC6, kCO2}, {0.1, 0.8, 0.1}, 320.0, 3000.0, 2},
      {"dense supercritical", {kC1, kCO2}, {0.7, 0.3}, 250.0, 25000.0, 2},
  };
  for (const StateCase& c : cases) {
    TlsaftMixture mx(c.comps);
    check_identities(mx, c);
  }
}

TEST(SaftDriver, ZeroFractionComponent) {
  TlsaftMixture one({kC1});
  TlsaftMixture two({kC1, kC6});
  const Full a = one.run(200.0, 2000.0, {1.0}, 1);
  const Full b = two.run(200.0, 2000.0, {1.0, 0.0}, 1);
  EXPECT_NEAR(b.z, a.z, 1e-12);
  EXPECT_NEAR(b.phi[0], a.phi[0], 1e-12);
  EXPECT_TRUE(std::isfinite(b.phi[1]));
  EXPECT_TRUE(std::isfinite(b.dphit[1]));
  EXPECT_EQ(b.dhn[1], -7) << "left untouched";
  EXPECT_EQ(b.dvn[1], -7);
}

TEST(SaftDriver, LiquidAskedWhereNoneExistsIsFlagged) {
  // Methane above its critical temperature at low pressure has one root;
  // once the vapour root is remembered, a liquid solve landing on it comes
  // back at the fallback 0.45, flagged with word 130, while a true root
  // leaves the word at 0.
  TlsaftMixture mx({kC1});
  const RVec x = {1.0};
  g_eosx = EosExchange{};
  g_eosx.w(eosx::kDensitySolves) = 1;
  Full f;
  f.phi.assign(1, 0);
  REAL* none = nullptr;
  const auto call = [&](int phase) {
    TLSAFT(250.0, 300.0, 101.325, x.data(), 1, 1, phase, 1, mx.u0.data(), mx.sigma.data(),
           mx.m.data(), mx.ek.data(), mx.v.data(), mx.tv.data(), mx.t2v.data(), none,
           mx.u.data(), mx.tu.data(), mx.t2u.data(), f.z, f.phi.data(), f.dzdt, f.dzdp, none,
           none, f.h, f.s, f.cv, f.cp, none, none, none, none, none, mx.par.data(),
           static_cast<int>(mx.par.size()));
    return f.z;
  };
  const REAL zv = call(1);
  EXPECT_EQ(g_eosx.root_err, 0);
  EXPECT_GT(zv, 0.9);
  const REAL zl = call(2);
  EXPECT_EQ(g_eosx.root_err, kRootSubstituted);
  EXPECT_GT(zl, 2.0) << "evaluated at eta = 0.45, far above what P implies";
}

}  // namespace
}  // namespace tvx
