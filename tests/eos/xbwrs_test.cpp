// The BWRS equation of state: densities against reference data, identities
// of the departures and fugacity coefficients, the root finder's kinds and
// its fallback, the mixing rules and the modes' outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bwrs_harness.hpp"

namespace tvx::eostest {
namespace {

constexpr REAL kRg = 8.314471;
constexpr REAL kBwP0 = 101.325;

REAL molar_density(const BwrsOut& o, REAL t, REAL p) { return p / (o.z * kRg * t); }  // mol/L

// Densities with the generalised parameters. References: the saturated
// liquids at the normal boiling points (NIST Chemistry WebBook: methane
// 422.36 kg/m3 at 111.67 K, Setzmann and Wagner 1991; propane 580.88 kg/m3 at
// 231.04 K, Lemmon, McLinden and Wagner 2009); methane gas at 273.15 K and 1
// atm, 0.7175 kg/m3 (ISO 6976 real-gas density); propane gas at 300 K and 1
// atm from its second virial coefficient, -390 cm3/mol (Tsonopoulos
// correlation, Poling, Prausnitz and O'Connell, 5th ed., eq. 4-13.3), 1.820
// kg/m3. Within 1 % but for liquid methane, where the generalised
// correlation is 2.5 % high (3 %).
TEST(Bwrs, DensitiesOfMethaneAndPropane) {
  struct Case {
    BwrsComponent c;
    REAL mw, t, p;
    int phase;
    REAL rho, tol;  // kg/m3, relative
  };
  const Case cases[] = {
      {kBwMethane, 16.0428, 111.667, kBwP0, 2, 422.36, 0.03},
      {kBwMethane, 16.0428, 273.15, kBwP0, 1, 0.7175, 0.01},
      {kBwPropane, 44.0956, 231.036, kBwP0, 2, 580.88, 0.01},
      {kBwPropane, 44.0956, 300.0, kBwP0, 1, 1.820, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c.name);
    const BwrsData d({c.c});
    const BwrsOut o = bwrs_run(d, 4, c.phase, 0, c.t, c.p, {1.0});
    EXPECT_NEAR(molar_density(o, c.t, c.p) * c.mw, c.rho, c.tol * c.rho);
    EXPECT_EQ(o.istat, c.phase == 1 ? bwrsroot::kVapour : bwrsroot::kLiquid);
  }
}

struct BwIdCase {
  const char* name;
  std::vector<BwrsComponent> comps;
  BVec x;
  REAL t, p;
  int phase;
  BVec kij = {};
};

std::vector<BwIdCase> bw_id_cases() {
  const std::vector<BwrsComponent> four = {kBwMethane, kBwEthane, kBwPropane, kBwButane};
  const std::vector<BwrsComponent> three = {kBwMethane, kBwPropane, kBwButane};
  return {
      {"methane gas", {kBwMethane}, {1.0}, 250.0, 3000.0, 1},
      {"propane liquid", {kBwPropane}, {1.0}, 280.0, 1500.0, 2},
      {"three-component gas", three, {0.8, 0.15, 0.05}, 300.0, 5000.0, 1, {0.01, 0.02, 0.005}},
      {"three-component liquid", three, {0.05, 0.4, 0.55}, 290.0, 2500.0, 2, {0.01, 0.02, 0.005}},
      {"four-component dense gas", four, {0.7, 0.15, 0.1, 0.05}, 280.0, 9000.0, 1},
      {"four-component liquid", four, {0.02, 0.08, 0.4, 0.5}, 300.0, 3000.0, 2},
  };
}

// DPHIT against central differences; HDEP = -T sum x dln phi/dT; CP against
// differences of T HDEP; CPCV = T (dP/dT)^2/(rho^2 R dP/drho) against
// differences of V = Z R T/P; sum x ln phi = HDEP - (SDEP + sum x ln x +
// ln(P/P0)); ln phi_i against differences of n sum x ln phi in mole numbers.
TEST(Bwrs, Identities) {
  for (const BwIdCase& c : bw_id_cases()) {
    SCOPED_TRACE(c.name);
    const BwrsData d(c.comps, c.kij);
    const int nc = d.nc;
    auto run = [&](int mode, REAL t, REAL p, const BVec& x) {
      return bwrs_run(d, mode, c.phase, 1, t, p, x);
    };
    const BwrsOut f = run(1, c.t, c.p, c.x);
    const BwrsOut h = run(2, c.t, c.p, c.x);
    const BwrsOut s = run(3, c.t, c.p, c.x);

    const REAL dt = 0.05;
    const BwrsOut fp = run(1, c.t + dt, c.p, c.x), fm = run(1, c.t - dt, c.p, c.x);
    REAL sx = 0.0, xlnphi = 0.0, xlnx = 0.0;
    for (int i = 0; i < nc; ++i) {
      const REAL fd = (fp.phi[i] - fm.phi[i]) / (2 * dt);
      EXPECT_NEAR(f.dphit[i], fd, 1e-6 * std::max(1e-3, std::fabs(fd))) << i;
      sx += c.x[i] * f.dphit[i];
      xlnphi += c.x[i] * f.phi[i];
      xlnx += c.x[i] * std::log(c.x[i]);
    }
    EXPECT_NEAR(h.hdep, -c.t * sx, 1e-9 * std::max(1.0, std::fabs(h.hdep)));

    const BwrsOut hp = run(2, c.t + dt, c.p, c.x), hm = run(2, c.t - dt, c.p, c.x);
    const REAL cpfd = ((c.t + dt) * hp.hdep - (c.t - dt) * hm.hdep) / (2 * dt);
    EXPECT_NEAR(h.cp, cpfd, 1e-6 * std::max(1.0, std::fabs(cpfd)));

    // (Cp - Cv)/R = -T (dV/dT)_P^2 / ((dV/dP)_T R).
    auto v = [&](REAL t, REAL p) { return run(4, t, p, c.x).z * kRg * t / p; };
    const REAL dp = 1e-4 * c.p;
    const REAL dvdt = (v(c.t + dt, c.p) - v(c.t - dt, c.p)) / (2 * dt);
    const REAL dvdp = (v(c.t, c.p + dp) - v(c.t, c.p - dp)) / (2 * dp);
    const REAL cpcv = -c.t * dvdt * dvdt / (dvdp * kRg);
    EXPECT_NEAR(h.cpcv, cpcv, 1e-5 * cpcv);

    // The unit constants 0.145038 and 0.068046 put 1 atm at 101.32477 kPa.
    EXPECT_NEAR(xlnphi, h.hdep - (s.sdep + xlnx + std::log(c.p / kBwP0)), 3e-6);

    // ln phi_i = d(n sum x ln phi)/dn_i.
    auto g = [&](const BVec& n) {
      REAL tot = 0.0;
      for (REAL v : n) tot += v;
      BVec y = n;
      for (REAL& v : y) v /= tot;
      const BwrsOut o = run(1, c.t, c.p, y);
      REAL sum = 0.0;
      for (int i = 0; i < nc; ++i) sum += y[i] * o.phi[i];
      return tot * sum;
    };
    if (nc > 1) {
      for (int k = 0; k < nc; ++k) {
        const REAL hn = 1e-5;
        BVec np = c.x, nm = c.x;
        np[k] += hn;
        nm[k] -= hn;
        EXPECT_NEAR(f.phi[k], (g(np) - g(nm)) / (2 * hn), 1e-6) << k;
      }
    }
  }
}

// A single-root state gives both phases the same density (ISTAT 4 and 1 on
// the vapour side, 3 and 2 on the liquid side); a three-root state gives the
// vapour and liquid roots with 4 and 2.
TEST(Bwrs, RootKinds) {
  const BwrsData d({kBwPropane});
  struct St {
    REAL t, p;
  };
  for (const St& st : {St{400.0, 3000.0}, St{400.0, 20000.0}, St{300.0, 5000.0}}) {
    const BwrsOut v = bwrs_run(d, 4, 1, 0, st.t, st.p, {1.0});
    const BwrsOut l = bwrs_run(d, 4, 2, 0, st.t, st.p, {1.0});
    EXPECT_NEAR(v.z, l.z, 1e-9 * v.z) << st.t << " " << st.p;
    const bool vapour_side = v.istat == bwrsroot::kVapour;
    EXPECT_EQ(v.istat, vapour_side ? bwrsroot::kVapour : bwrsroot::kVapourAskedLiquidSide);
    EXPECT_EQ(l.istat, vapour_side ? bwrsroot::kLiquidAskedVapourSide : bwrsroot::kLiquid);
  }
  // 300 K, 900 kPa: below the vapour pressure (about 1 MPa), three roots.
  const BwrsOut v = bwrs_run(d, 4, 1, 0, 300.0, 900.0, {1.0});
  const BwrsOut l = bwrs_run(d, 4, 2, 0, 300.0, 900.0, {1.0});
  EXPECT_EQ(v.istat, bwrsroot::kVapour);
  EXPECT_EQ(l.istat, bwrsroot::kLiquid);
  EXPECT_GT(v.z, 0.8);
  EXPECT_LT(l.z, 0.05);
}

// A pressure curve with two unstable loops (a narrow one at low density from
// the exponential term, the usual one above it) and a pressure between the
// first loop's maximum and the second loop's minimum: Newton leaves its side
// from both ends and the fixed-slope chords find the root between the loops.
// With T = R = 1: C1 = 1, C2 = b0 = -2, C3 = b - a = 1.1, C6 = alpha a = 0.01,
// CE = c = -60, gamma = 100.
TEST(Bwrs, ChordFallback) {
  auto solve = [](REAL p, INTEGER& istat) {
    REAL rho = 0.0;
    BWRSZ(1, p, 1.0, 100.0, 0.01, 1.0, 2.1, -60.0, 0.0, 0.0, -2.0, 0.0, 0.0, 0.0, 1.0, rho, istat);
    return rho;
  };
  auto residual = [](REAL rho, REAL p) {
    REAL f = 0.0, df = 0.0;
    BWRS(p, 100.0, 1.0, -2.0, 1.1, 0.01, -60.0, rho, f, df);
    return f;
  };
  INTEGER istat = 0;
  const REAL rho = solve(0.05, istat);
  EXPECT_EQ(istat, bwrsroot::kVapour);
  EXPECT_NEAR(residual(rho, 0.05), 0.0, 1e-7);
  EXPECT_GT(rho, 0.125);  // beyond the first loop's minimum
  EXPECT_LT(rho, 0.357);  // below the second loop's maximum
  // Just above the first loop's maximum the chords crawl past it: the 1000
  // steps end first and the last iterate stands, short of the root.
  const REAL stalled = solve(0.04182, istat);
  EXPECT_EQ(istat, bwrsroot::kVapour);
  EXPECT_LT(residual(stalled, 0.04182), -1e-5);
  EXPECT_GT(stalled, 0.06);
  EXPECT_LT(stalled, 0.1);
}

// The slope bound of BWRMAX is not below dP/drho anywhere on the interval.
TEST(Bwrs, SlopeBound) {
  const REAL g = 100.0;
  for (const REAL c6 : {0.01, -0.01})
    for (const REAL ce : {-60.0, 60.0}) {
      REAL s = 0.0;
      BWRMAX(g, 1.0, -2.0, 1.1, c6, ce, 0.05, 0.9, s);
      for (int k = 0; k <= 200; ++k) {
        const REAL rho = 0.05 + 0.85 * k / 200;
        REAL d1 = 0.0, d2 = 0.0;
        BWRS2(g, 1.0, -2.0, 1.1, c6, ce, rho, d1, d2);
        EXPECT_LE(d1, s + 1e-12) << rho;
      }
    }
}

// OMK all 1 makes A0, C0, D0, E0 the squares of sum x sqrt(p); gamma is the
// square and b, a, alpha, c, d the cubes of the root sums.
TEST(Bwrs, MixingRules) {
  const BwrsData d({kBwMethane, kBwPropane, kBwButane});
  const BVec x = {0.5, 0.3, 0.2};
  REAL pm[11];
  BWRSMX(x.data(), 3, d.par(), d.psq(), d.pcr(), d.omk(), pm, d.np);
  auto sum = [&](int k, int root) {
    REAL s = 0;
    for (int i = 0; i < 3; ++i) s += x[i] * std::pow(d.par()[(k - 1) * 3 + i], 1.0 / root);
    return std::pow(s, root);
  };
  using namespace bwrsp;
  EXPECT_NEAR(pm[kB0 - 1], sum(kB0, 1), 1e-12 * std::fabs(pm[kB0 - 1]));
  for (int k : {kA0, kC0, kD0, kE0, kGamma})
    EXPECT_NEAR(pm[k - 1], sum(k, 2), 1e-12 * std::fabs(pm[k - 1])) << k;
  for (int k : {kB, kA, kAlpha, kC, kD})
    EXPECT_NEAR(pm[k - 1], sum(k, 3), 1e-12 * std::fabs(pm[k - 1])) << k;
  // An interaction coefficient lowers A0 by its pair's share.
  const BwrsData dk({kBwMethane, kBwPropane, kBwButane}, {0.1, 0.0, 0.0});
  REAL pk[11];
  BWRSMX(x.data(), 3, dk.par(), dk.psq(), dk.pcr(), dk.omk(), pk, dk.np);
  const REAL a12 = std::sqrt(d.par()[3 * 1 + 0] * d.par()[3 * 1 + 1]);
  EXPECT_NEAR(pm[kA0 - 1] - pk[kA0 - 1], 2 * x[0] * x[1] * a12 * 0.1, 1e-9 * pm[kA0 - 1]);
}

// Mode 4 writes only Z; ISW_i = 0 gets no PHI_i and no mixing share; a
// switched-on component of zero fraction gets ln phi at infinite dilution.
TEST(Bwrs, ModesAndSwitches) {
  const BwrsData d({kBwMethane, kBwPropane, kBwButane});
  const BVec x = {0.6, 0.4, 0.0};
  const BwrsOut z = bwrs_run(d, 4, 1, 1, 300.0, 2000.0, x);
  EXPECT_GT(z.z, 0.5);
  for (REAL v : {z.hdep, z.sdep, z.cp, z.cv, z.cpcv}) EXPECT_EQ(v, -7.0);
  for (REAL v : z.phi) EXPECT_EQ(v, -99.0);

  const BwrsOut off = bwrs_run(d, 1, 1, 1, 300.0, 2000.0, x, {1, 1, 0});
  EXPECT_EQ(off.phi[2], -99.0);
  EXPECT_EQ(off.dphit[2], -99.0);
  const BwrsOut on = bwrs_run(d, 1, 1, 1, 300.0, 2000.0, x);
  ASSERT_TRUE(std::isfinite(on.phi[2]));
  EXPECT_EQ(on.phi[0], off.phi[0]);
  const REAL eps = 1e-7;
  const BwrsOut dil = bwrs_run(d, 1, 1, 1, 300.0, 2000.0, {0.6 * (1 - eps), 0.4 * (1 - eps), eps});
  EXPECT_NEAR(on.phi[2], dil.phi[2], 1e-5);
  EXPECT_NEAR(on.dphit[2], dil.dphit[2], 1e-7);

  // The mixing share of the entropy counts switched-on components only.
  const BVec y = {0.5, 0.3, 0.2};
  const BwrsOut s3 = bwrs_run(d, 3, 1, 0, 300.0, 2000.0, y);
  const BwrsOut s2 = bwrs_run(d, 3, 1, 0, 300.0, 2000.0, y, {1, 1, 0});
  EXPECT_NEAR(s2.sdep - s3.sdep, 0.2 * std::log(0.2), 1e-12);
  // A switched-on component of zero fraction adds no mixing share (x ln x -> 0).
  const BwrsOut s0 = bwrs_run(d, 3, 1, 0, 300.0, 2000.0, x);
  const BwrsOut s0off = bwrs_run(d, 3, 1, 0, 300.0, 2000.0, x, {1, 1, 0});
  EXPECT_EQ(s0.sdep, s0off.sdep);
}

// At 1 kPa mode 3 tends to -ln(P/P0) - sum x ln x: the residual part
// vanishes with the density.
TEST(Bwrs, EntropyAtLowPressure) {
  const BwrsData d({kBwMethane, kBwEthane, kBwButane});
  for (const BVec& x : {BVec{1.0 / 3, 1.0 / 3, 1.0 / 3}, BVec{0.9, 0.05, 0.05}}) {
    const BwrsOut s = bwrs_run(d, 3, 1, 0, 350.0, 1.0, x);
    REAL xlnx = 0;
    for (REAL v : x) xlnx += v * std::log(v);
    EXPECT_NEAR(s.sdep, -std::log(1.0 / kBwP0) - xlnx, 2e-4);
  }
}

// BWRSZZ splits the parameter vector as the data lay it out: the Z of XBWRS.
TEST(Bwrs, CompressibilityEntry) {
  for (const std::vector<BwrsComponent>& comps :
       {std::vector<BwrsComponent>{kBwPropane},
        std::vector<BwrsComponent>{kBwMethane, kBwPropane, kBwButane}}) {
    const BwrsData d(comps, {0.01, 0.02, 0.03});
    const BVec x = comps.size() == 1 ? BVec{1.0} : BVec{0.3, 0.3, 0.4};
    const std::vector<INTEGER> isw(comps.size(), 1);
    for (int phase : {1, 2}) {
      REAL z = 0.0;
      BWRSZZ(300.0, 1500.0, x.data(), z, d.v.data(), isw.data(), nullptr, d.nc, nullptr, phase,
             0);
      EXPECT_EQ(z, bwrs_run(d, 4, phase, 0, 300.0, 1500.0, x).z);
    }
  }
}

}  // namespace
}  // namespace tvx::eostest
