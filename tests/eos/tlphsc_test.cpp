// PHSC equation of state: the low-density limit, the shared thermodynamic
// identities, zero fractions and the reuse of the pair parameters.
#include "eos/tlphsc.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "chain_harness.hpp"
#include "eos/deneos.hpp"
#include "eos/tlsaft.hpp"
#include "eos/tltvir.hpp"
#include "thermo/thblk.hpp"

namespace tvx {
namespace {

using chaintest::Full;
using chaintest::RVec;
using chaintest::StateCase;

// Components: m, sigma (4 A), eps/k (400 K), unused.
struct Phsc {
  int nc, np;
  RVec eps, sigma, m;
  RVec b, tb, t2b, a, ta, t2a, par;
  explicit Phsc(const std::vector<std::array<REAL, 4>>& comps)
      : nc(static_cast<int>(comps.size())), np(nc * (nc + 1) / 2), eps(np), sigma(np) {
    for (const auto& c : comps) m.push_back(c[0]);
    for (int i = 1; i <= nc; ++i)
      for (int j = 1; j <= i; ++j) {
        const int k = lower_pair(i, j) - 1;
        eps[k] = std::sqrt(comps[i - 1][2] * comps[j - 1][2]) * (i == j ? 1.0 : 0.98);
        sigma[k] = (comps[i - 1][1] + comps[j - 1][1]) / 2;
      }
    for (RVec* w : {&b, &tb, &t2b, &a, &ta, &t2a}) w->assign(np, 0);
    par.assign(phsc_params_length(nc), 0);
  }
  REAL vdiag(int i) const { return b[lower_pair(i + 1, i + 1) - 1]; }
  REAL residual(REAL eta) const { return FPHSC(eta, par.data(), static_cast<int>(par.size())); }
  Full run(REAL t, REAL p, const RVec& x, int phase, int iopt = 4) {
    Full f;
    for (RVec* w : {&f.phi, &f.dphit, &f.dphip, &f.dhn, &f.dvn, &f.dmut, &f.dmur, &f.dnz})
      w->assign(nc, -7);
    f.dphin.assign(nc * nc, -7);
    g_eosx.w(eosx::kDensitySolves) = 1;
    TLPHSC(t, p, 101.325, x.data(), nc, np, phase, iopt, eps.data(), sigma.data(), m.data(),
           b.data(), tb.data(), t2b.data(), f.dnz.data(), a.data(), ta.data(), t2a.data(), f.z,
           f.phi.data(), f.dzdt, f.dzdp, f.dphit.data(), f.dphip.data(), f.h, f.s, f.cv, f.cp,
           f.dphin.data(), f.dhn.data(), f.dvn.data(), f.dmut.data(), f.dmur.data(),
           par.data(), static_cast<int>(par.size()));
    return f;
  }
};

const std::array<REAL, 4> kSmall = {1.0, 0.92, 150.0 / 400, 0};
const std::array<REAL, 4> kChain = {3.5, 0.95, 220.0 / 400, 0};
const std::array<REAL, 4> kMid = {1.6, 0.85, 200.0 / 400, 0};

TEST(Phsc, LowDensityLimit) {
  // At 1 kPa, m = 1: Z - 1 = rho (b11 - a11) to first order in rho.
  Phsc s({kSmall});
  const REAL t = 300.0;
  const Full f = s.run(t, 1.0, {1.0}, 1, 1);
  const REAL rho = 1.0 * kSaftPressure / ((t / 400) * f.z);
  EXPECT_NEAR(f.z - 1, rho * (s.b[0] - s.a[0]), 1e-3 * std::fabs(f.z - 1));
  EXPECT_GT(std::fabs(f.z - 1), 1e-6);
}

TEST(Phsc, ThermodynamicIdentities) {
  const StateCase cases[] = {
      {"pure vapour", {kSmall}, {1.0}, 120.0, 200.0, 1},
      {"pure liquid", {kChain}, {1.0}, 300.0, 500.0, 2},
      {"ternary vapour", {kSmall, kChain, kMid}, {0.8, 0.05, 0.15}, 320.0, 800.0, 1},
      {"ternary liquid", {kSmall, kChain, kMid}, {0.1, 0.8, 0.1}, 300.0, 3000.0, 2},
      {"dense supercritical", {kSmall, kMid}, {0.7, 0.3}, 250.0, 25000.0, 2},
  };
  for (const StateCase& c : cases) {
    Phsc mx(c.comps);
    chaintest::check_identities(mx, c);
  }
}

TEST(Phsc, ZeroFractionComponent) {
  Phsc one({kSmall});
  Phsc two({kSmall, kChain});
  const Full a = one.run(200.0, 2000.0, {1.0}, 1);
  const Full b = two.run(200.0, 2000.0, {1.0, 0.0}, 1);
  EXPECT_NEAR(b.z, a.z, 1e-12);
  EXPECT_NEAR(b.phi[0], a.phi[0], 1e-12);
  EXPECT_TRUE(std::isfinite(b.phi[1]));
  EXPECT_TRUE(std::isfinite(b.dhn[1])) << "written for every component";
  EXPECT_TRUE(std::isfinite(b.dvn[1]));
  // Row and column of the absent component stay at constant volume: the
  // matrix element (2, 2) is rho d2a/drho_2^2, not converted.
  EXPECT_NE(b.dphin[3], -7);
}

TEST(Phsc, PairParametersReusedOnlyForTheirOwnKey) {
  Phsc s({kSmall, kChain});
  const RVec x = {0.5, 0.5};
  g_phsc_key = PhscPairKey{};
  s.run(300.0, 1000.0, x, 1, 1);
  s.run(300.0, 2000.0, x, 1, 1);
  EXPECT_EQ(g_phsc_key.pair_calls, 1) << "two calls at one T form the pairs once";
  EXPECT_EQ(g_eosx.last_tr, 300.0 / 400);
  s.run(310.0, 2000.0, x, 1, 1);
  EXPECT_EQ(g_phsc_key.pair_calls, 2);
  // Other work arrays at the same T, or the arrays overwritten by another
  // method, or other method data: formed again.
  Phsc other({kSmall, kChain});
  other.run(310.0, 2000.0, x, 1, 1);
  EXPECT_EQ(g_phsc_key.pair_calls, 3);
  other.b[0] = 0.5;
  other.run(310.0, 2000.0, x, 1, 1);
  EXPECT_EQ(g_phsc_key.pair_calls, 4);
  other.eps[0] *= 1.01;
  other.run(310.0, 2000.0, x, 1, 1);
  EXPECT_EQ(g_phsc_key.pair_calls, 5);
  // A SAFT call leaves the last reduced temperature alone.
  const REAL before = g_eosx.last_tr;
  RVec v(1), tv(1), t2v(1), u(1), tu(1), t2u(1), par(saft_params_length(1)), phi(1);
  const REAL u0 = 0.5, sg = 0.9, mm = 1.0, ek = 0.0, one = 1.0;
  REAL z, dzdt, dzdp, h, sd, cv, cp;
  TLSAFT(250.0, 100.0, 101.325, &one, 1, 1, 1, 1, &u0, &sg, &mm, &ek, v.data(), tv.data(),
         t2v.data(), nullptr, u.data(), tu.data(), t2u.data(), z, phi.data(), dzdt, dzdp,
         nullptr, nullptr, h, sd, cv, cp, nullptr, nullptr, nullptr, nullptr, nullptr,
         par.data(), static_cast<int>(par.size()));
  EXPECT_EQ(g_eosx.last_tr, before);
}

TEST(Phsc, PairParameterDerivatives) {
  Phsc s({kSmall, kChain});
  const REAL t = 0.8, h = 1e-5;
  auto at = [&](REAL tt) {
    Phsc c = s;
    BAPHSC(tt, c.nc, c.np, c.eps.data(), c.sigma.data(), c.b.data(), c.tb.data(),
           c.t2b.data(), c.a.data(), c.ta.data(), c.t2a.data());
    return c;
  };
  const Phsc c0 = at(t), cp = at(t + h), cm = at(t - h);
  for (int k = 0; k < s.np; ++k) {
    EXPECT_NEAR(c0.tb[k], t * (cp.b[k] - cm.b[k]) / (2 * h), 1e-8 * c0.b[k]) << k;
    EXPECT_NEAR(c0.ta[k], t * (cp.a[k] - cm.a[k]) / (2 * h), 1e-8 * c0.a[k]) << k;
    EXPECT_NEAR(c0.t2b[k], t * t * (cp.b[k] - 2 * c0.b[k] + cm.b[k]) / (h * h), 1e-4 * c0.b[k]);
    EXPECT_NEAR(c0.t2a[k], t * t * (cp.a[k] - 2 * c0.a[k] + cm.a[k]) / (h * h), 1e-4 * c0.a[k]);
  }
}

}  // namespace
}  // namespace tvx
