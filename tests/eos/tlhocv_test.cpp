// Hayden-O'Connell vapour: a published second virial coefficient, the
// association and polar switches, the monomer-dimer equilibrium, and the
// thermodynamic identities of both treatments.
#include "eos/tlhocv.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eos/tltvir.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;

// Pure-component data of the correlation: Tc K, Pc kPa, mean radius of
// gyration A, dipole moment debye, association parameter eta. J.M. Prausnitz,
// T.F. Anderson, E.A. Grens, C.A. Eckert, R. Hsieh and J.P. O'Connell,
// Computer Calculations for Multicomponent Vapor-Liquid and Liquid-Liquid
// Equilibria, Prentice-Hall, 1980, Appendix C.
struct Comp {
  REAL tc, pc, rd, mu, eta;
};
constexpr Comp kTlhocvMethane{190.6, 4600.0, 1.118, 0.0, 0.0};
constexpr Comp kTlhocvAcetone{508.1, 4700.0, 2.740, 2.88, 0.9};
constexpr Comp kTlhocvWater{647.3, 22050.0, 0.615, 1.83, 1.7};
constexpr Comp kTlhocvEthanol{516.2, 6380.0, 2.250, 1.69, 1.4};
constexpr Comp kAceticAcid{594.4, 5790.0, 2.610, 1.74, 4.5};

struct TlhocvResult {
  int status = -7;
  REAL xiinv = -7, z = -7, dzdt = -7, dzdp = -7, hdep = -7, sdep = -7, cp = -7, cv = -7,
       cpcv = -7;
  RVec phi, dphit, dphip, dphin;
};

struct Hoc {
  RVec mu, eta, pc, rd, tc;
  RVec bf, bd, tbf, tbd, t2bf, t2bd, k, zm, scr;
  int n = 0, m = 0;

  // eta: pure values on the diagonal, the given solvation values off it
  // (cross(i, j) for i > j, 0 when absent).
  Hoc(const std::vector<Comp>& cs, const std::vector<std::vector<REAL>>& cross = {}) {
    n = static_cast<int>(cs.size());
    m = n * (n + 1) / 2;
    eta.assign(m, 0);
    for (int i = 0; i < n; ++i) {
      mu.push_back(cs[i].mu);
      pc.push_back(cs[i].pc);
      rd.push_back(cs[i].rd);
      tc.push_back(cs[i].tc);
      eta[lower_pair(i + 1, i + 1) - 1] = cs[i].eta;
    }
    for (size_t i = 0; i < cross.size(); ++i)
      for (size_t j = 0; j < cross[i].size(); ++j)
        eta[lower_pair(static_cast<int>(i) + 1, static_cast<int>(j) + 1) - 1] = cross[i][j];
    for (RVec* v : {&bf, &bd, &tbf, &tbd, &t2bf, &t2bd, &k}) v->assign(m, 0);
    zm.assign(n, 0);
    scr.assign(hoc_scratch_length(n), 0);
  }

  TlhocvResult run(int iopt, REAL p, REAL t, const RVec& y, int mode = 9) {
    TlhocvResult r;
    r.phi.assign(n, -7);
    r.dphit.assign(n, -7);
    r.dphip.assign(n, -7);
    r.dphin.assign(n * n, -7);
    TLHOCV(mu.data(), eta.data(), iopt, mode, m, n, p, pc.data(), rd.data(), t, tc.data(),
           y.data(), r.status, r.xiinv, r.z, r.dzdt, r.dzdp, r.phi.data(), r.dphit.data(),
           r.dphip.data(), r.dphin.data(), r.hdep, r.sdep, r.cp, r.cv, r.cpcv, bf.data(),
           bd.data(), tbf.data(), tbd.data(), t2bf.data(), t2bd.data(), k.data(), zm.data(),
           scr.data(), static_cast<int>(scr.size()));
    return r;
  }
};

// One evaluation of a pure component with fresh work areas.
TlhocvResult pure_run(const Comp& c, int iopt, REAL p, REAL t) { return Hoc({c}).run(iopt, p, t, {1.0}); }

REAL hocv_dot(const RVec& a, const RVec& b) {
  REAL s = 0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

TEST(HaydenOConnell, MethaneSecondVirialCoefficient) {
  // Measured B of methane at 300 K: -42 cm3/mol (Dymond and Smith, The Virial
  // Coefficients of Pure Gases and Mixtures, 1980); the correlation's
  // accuracy for simple gases is a few percent.
  Hoc h({kTlhocvMethane});
  const TlhocvResult r = h.run(2, 100.0, 300.0, {1.0});
  ASSERT_EQ(r.status, 0);
  const REAL b = (r.z - 1) * kGasConstant * 300.0 / 100.0 * 1000.0;  // cm3/mol
  EXPECT_NEAR(b, -42.0, 0.05 * 42.0);
  EXPECT_EQ(r.xiinv, 1.0);
}

TEST(HaydenOConnell, AssociationSwitchAt449) {
  Comp c = kAceticAcid;
  c.eta = 4.48;
  const TlhocvResult rb = pure_run(c, 1, 101.325, 400.0);
  ASSERT_EQ(rb.status, 0);
  EXPECT_EQ(rb.xiinv, 1.0) << "4.48 takes the virial treatment";
  c.eta = kHocAssociating;
  Hoc at({c});
  const TlhocvResult ra = at.run(1, 101.325, 400.0, {1.0});
  ASSERT_EQ(ra.status, 0);
  EXPECT_LT(ra.xiinv, 0.9) << "4.49 takes the chemical treatment";
  // One associating component: the monomer solves z + K z^2 = 1.
  const REAL z = at.zm[0], kk = at.k[0];
  EXPECT_GT(kk, 1.0);
  EXPECT_NEAR(z + kk * z * z, 1.0, 0.005);
  // and 1/xi = 1/(1 + K z^2) is the true-to-apparent mole ratio.
  EXPECT_NEAR(ra.xiinv, 1 / (1 + kk * z * z), 1e-12);
}

TEST(HaydenOConnell, PolarCorrectionFromDipole145) {
  const auto b_of = [](REAL mu) {
    Comp c = kTlhocvAcetone;
    c.mu = mu;
    c.eta = 0;
    const TlhocvResult r = pure_run(c, 1, 100.0, 400.0);
    return (r.z - 1) * kGasConstant * 400.0 / 100.0;
  };
  const REAL at = b_of(1.45), below = b_of(std::nextafter(1.45, 0.0));
  const REAL lower = b_of(1.44);
  // The correction is a jump at 1.45, far larger than the continuous change
  // over 0.01 debye below it.
  EXPECT_GT(std::fabs(at - below), 10 * std::fabs(below - lower));
}

TEST(HaydenOConnell, ParameterFailures) {
  // A radius of gyration that makes w' exceed 2.44 gives a negative size.
  Comp c = kTlhocvMethane;
  c.rd = 30.0;
  const TlhocvResult r = pure_run(c, 3, 100.0, 300.0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.z, 0);
  EXPECT_EQ(r.phi[0], 0);
  EXPECT_EQ(r.hdep, 0);
  // A scratch area shorter than the parameters need is refused, not overrun.
  Hoc ok({kTlhocvMethane});
  TlhocvResult s;
  s.phi.assign(1, -7);
  TLHOCV(ok.mu.data(), ok.eta.data(), 1, 9, 1, 1, 100.0, ok.pc.data(), ok.rd.data(), 300.0,
         ok.tc.data(), RVec{1.0}.data(), s.status, s.xiinv, s.z, s.dzdt, s.dzdp, s.phi.data(),
         nullptr, nullptr, nullptr, s.hdep, s.sdep, s.cp, s.cv, s.cpcv, ok.bf.data(),
         ok.bd.data(), ok.tbf.data(), ok.tbd.data(), ok.t2bf.data(), ok.t2bd.data(),
         ok.k.data(), ok.zm.data(), ok.scr.data(), 5);
  EXPECT_EQ(s.status, 1);
}

struct IdentityCase {
  const char* name;
  std::vector<Comp> comps;
  std::vector<std::vector<REAL>> cross;
  RVec y;
  REAL p, t;
  REAL tol;  // absolute tolerance of the difference checks
};

TEST(HaydenOConnell, ThermodynamicIdentities) {
  const IdentityCase cases[] = {
      {"non-associating polar", {kTlhocvMethane, kTlhocvAcetone, kTlhocvWater, kTlhocvEthanol}, {}, {0.4, 0.3, 0.2, 0.1},
       200.0, 420.0, 1e-7},
      {"associating", {kAceticAcid, kTlhocvWater, kTlhocvMethane, kTlhocvAcetone}, {{}, {2.5}}, {0.3, 0.3, 0.25, 0.15},
       101.325, 420.0, 2e-4},
      {"pure acid", {kAceticAcid}, {}, {1.0}, 50.0, 400.0, 2e-4},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.name);
    Hoc h(c.comps, c.cross);
    const int n = h.n;
    const TlhocvResult r = h.run(4, c.p, c.t, c.y);
    ASSERT_EQ(r.status, 0);

    // S_R/R against the fugacities and H_R/(R T) against their slope.
    EXPECT_NEAR(hocv_dot(c.y, r.phi), r.hdep - r.sdep, 1e-12);
    EXPECT_NEAR(r.hdep, -c.t * hocv_dot(c.y, r.dphit), c.tol * c.t);

    // Temperature derivatives against central differences over 0.1 K.
    const REAL dt = 0.1;
    const TlhocvResult tp = h.run(4, c.p, c.t + dt, c.y), tm = h.run(4, c.p, c.t - dt, c.y);
    EXPECT_NEAR(r.dzdt, (tp.z - tm.z) / (2 * dt), c.tol);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(r.dphit[i], (tp.phi[i] - tm.phi[i]) / (2 * dt), c.tol) << i;
    const REAL cpfd = ((c.t + dt) * tp.hdep - (c.t - dt) * tm.hdep) / (2 * dt);
    EXPECT_NEAR(r.cp, cpfd, c.tol * c.t);

    // Pressure derivatives.
    const REAL dp = 0.005 * c.p;
    const TlhocvResult pp = h.run(4, c.p + dp, c.t, c.y), pm = h.run(4, c.p - dp, c.t, c.y);
    EXPECT_NEAR(r.dzdp, (pp.z - pm.z) / (2 * dp), c.tol / c.p);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(r.dphip[i], (pp.phi[i] - pm.phi[i]) / (2 * dp), c.tol / c.p) << i;
    // sum y d ln phi/dP = (Z - 1)/P for a consistent model.
    EXPECT_NEAR(hocv_dot(c.y, r.dphip), (r.z - 1) / c.p, 1e-3 * std::fabs(r.z - 1) / c.p + 1e-12);

    // (Cp - Cv)/R = (Z + T dZ/dT)^2/(Z - P dZ/dP) and Cv from Cp.
    const REAL f = r.z + c.t * r.dzdt;
    EXPECT_NEAR(r.cpcv, f * f / (r.z - c.p * r.dzdp), 1e-10);
    EXPECT_NEAR(r.cv, r.cp + 1 - r.cpcv, 1e-10);

    // Composition matrix: (j, i) = n d ln phi_i/dn_j + ln phi_j; Gibbs-Duhem.
    const REAL dn = 1e-5;
    for (int j = 0; j < n && n > 1; ++j) {
      const auto at = [&](REAL hstep) {
        RVec x = c.y;
        x[j] += hstep;
        for (REAL& v : x) v /= 1 + hstep;
        return h.run(1, c.p, c.t, x);
      };
      const TlhocvResult np = at(dn), nm = at(-dn);
      REAL gd = 0;
      for (int i = 0; i < n; ++i) {
        const REAL fd = (np.phi[i] - nm.phi[i]) / (2 * dn);
        EXPECT_NEAR(r.dphin[j + i * n] - r.phi[j], fd, 1e-3 * std::fabs(fd) + 50 * c.tol)
            << i << "," << j;
        gd += c.y[i] * (r.dphin[j + i * n] - r.phi[j]);
      }
      EXPECT_NEAR(gd, 0, 1e-5) << "Gibbs-Duhem " << j;
    }
  }
}

TEST(HaydenOConnell, AssociationIsIndependentOfComponentOrder) {
  // The equilibrium must not depend on the order the components are listed.
  Hoc a({kAceticAcid, kTlhocvWater, kTlhocvMethane}, {{}, {2.5}});
  Hoc b({kTlhocvMethane, kTlhocvWater, kAceticAcid}, {{}, {0.0}, {0.0, 2.5}});
  const TlhocvResult ra = a.run(2, 101.325, 420.0, {0.5, 0.3, 0.2});
  const TlhocvResult rb = b.run(2, 101.325, 420.0, {0.2, 0.3, 0.5});
  ASSERT_EQ(ra.status, 0);
  ASSERT_EQ(rb.status, 0);
  EXPECT_NEAR(ra.z, rb.z, 1e-4);
  EXPECT_NEAR(ra.phi[0], rb.phi[2], 1e-4);
  EXPECT_NEAR(ra.phi[2], rb.phi[0], 1e-4);
  EXPECT_NEAR(ra.hdep, rb.hdep, 1e-3);
}

TEST(HaydenOConnell, ParameterReuseAndRestart) {
  Hoc h({kAceticAcid, kTlhocvWater}, {{}, {2.5}});
  const RVec y = {0.6, 0.4};
  const TlhocvResult first = h.run(2, 101.325, 410.0, y, 9);
  // Mode 0 reuses the parameters kept in the scratch area; 10 also starts
  // from the previous ln phi.
  const TlhocvResult reuse = h.run(2, 101.325, 410.0, y, 0);
  const TlhocvResult restart = h.run(2, 101.325, 410.0, y, 10);
  EXPECT_NEAR(reuse.z, first.z, 1e-12);
  EXPECT_NEAR(restart.z, first.z, 1e-4);
  EXPECT_NEAR(restart.phi[0], first.phi[0], 1e-4);
}

}  // namespace
}  // namespace tvx
