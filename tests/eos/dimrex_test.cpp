// Ideal associated gas of monomers and dimers: closed forms against the
// equilibrium equations, the solvers against each other, the work-area
// routines, and the thermodynamic identities of the driver.
#include "eos/dimrex.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tvx {
namespace {

using RVec = std::vector<REAL>;
constexpr REAL kAtm = 0.0098692327;  // atm per kPa

// Acetic acid dimerisation, log10 K (1/mmHg) = -10.4205 + 3166/T
// (C. Tsonopoulos and J.M. Prausnitz, Chem. Eng. J. 1 (1970) 273), here as
// log10 K in 1/kPa so that 101.325 x 10^(A + B/T) times P_atm is K P.
constexpr REAL kAcidA = -10.4205 + 0.87510;  // log10(7.50062 mmHg/kPa)
constexpr REAL kAcidB = 3166.0;

struct Out {
  RVec phi, dphit;
  REAL z = -7, hdep = -7, cp = -7, cv = -7, cpcv = -7, sdep = -7;
};

struct Dimer {
  int n;
  RVec a, b;  // association triangles
  std::vector<INTEGER> iw;
  RVec rw;
  explicit Dimer(int nc) : n(nc), a(nc * (nc + 1) / 2, 0), b(nc * (nc + 1) / 2, 0),
                           iw(2 * nc), rw(dimrex_real_work(nc)) {}
  void set(int i, int j, REAL ai, REAL bi) {
    a[INDCON(i, j, n) - 1] = ai;
    b[INDCON(i, j, n) - 1] = bi;
  }
  Out run(REAL t, REAL p, RVec& y, int iopt = 3, int method = 2) {
    Out o;
    o.phi.assign(n, -7);
    o.dphit.assign(n, -7);
    DIMREX(t, p, method, n, y.data(), iw.data(), static_cast<int>(iw.size()), rw.data(),
           static_cast<int>(rw.size()), o.phi.data(), o.dphit.data(), o.z, a.data(), b.data(),
           o.hdep, o.cp, o.cv, o.cpcv, o.sdep, iopt);
    return o;
  }
  Out run_copy(REAL t, REAL p, RVec y, int iopt = 3, int method = 2) {
    return run(t, p, y, iopt, method);
  }
  // The constant used: a missing cross constant is 2 sqrt(K_ii K_jj).
  REAL kfull(int i, int j, REAL t) const {
    const auto given = [&](int a1, int b1) {
      const int l = INDCON(a1, b1, n) - 1;
      return (a[l] == 0 && b[l] == 0) ? 0.0 : k(a1, b1, t);
    };
    const REAL g = given(i, j);
    return (i == j || g > 0) ? g : 2 * std::sqrt(given(i, i) * given(j, j));
  }
  REAL k(int i, int j, REAL t) const {
    const int l = INDCON(i, j, n) - 1;
    return 101.325 * std::pow(10.0, a[l] + b[l] / t);
  }
};

REAL dimrex_dot(const RVec& x, const RVec& y) {
  REAL s = 0;
  for (size_t i = 0; i < x.size(); ++i) s += x[i] * y[i];
  return s;
}

// Residuals of the equilibrium equations alpha_i (t + S_i) = t with
// S_i = 2 k_ii y_i alpha_i + sum_j!=i k_ij y_j alpha_j, k = P_atm K.
REAL residual(const Dimer& d, REAL t, REAL p, const RVec& y, const Out& o) {
  const int n = d.n;
  RVec alpha(n);
  for (int i = 0; i < n; ++i) alpha[i] = std::exp(o.phi[i]) * o.z;
  REAL worst = 0;
  for (int i = 1; i <= n; ++i) {
    REAL s = 0;
    for (int j = 1; j <= n; ++j) {
      const REAL kk = kAtm * p * d.kfull(i, j, t);
      s += (i == j ? 2.0 : 1.0) * kk * y[j - 1] * alpha[j - 1];
    }
    worst = std::max(worst, std::fabs(alpha[i - 1] * (o.z + s) - o.z));
  }
  return worst;
}

TEST(Dimerisation, PureSelfAssociatingClosedForm) {
  Dimer d(1);
  d.set(1, 1, kAcidA, kAcidB);
  for (REAL p : {10.0, 101.325, 300.0}) {
    RVec y = {1.0};
    const REAL t = 420.0;
    const Out o = d.run(t, p, y, 1);
    const REAL alpha = 1 / std::sqrt(1 + 4 * kAtm * p * d.k(1, 1, t));
    EXPECT_NEAR(o.z, (1 + alpha) / 2, 1e-13);
    EXPECT_NEAR(o.phi[0], std::log(alpha / ((1 + alpha) / 2)), 1e-12);
  }
}

TEST(Dimerisation, ClosedFormsSolveTheEquilibrium) {
  // An isolated pair with an inert third component, and a self-only
  // component with an inert: the closed forms satisfy the Newton equations.
  Dimer pair(3);
  pair.set(1, 2, -2.0, 900.0);
  RVec y = {0.3, 0.5, 0.2};
  EXPECT_LT(residual(pair, 350.0, 200.0, y, pair.run(350.0, 200.0, y, 1)), 1e-12);
  Dimer self(2);
  self.set(2, 2, kAcidA, kAcidB);
  RVec ys = {0.4, 0.6};
  EXPECT_LT(residual(self, 400.0, 150.0, ys, self.run(400.0, 150.0, ys, 1)), 1e-12);
}

TEST(Dimerisation, NewtonAndSuccessiveSubstitution) {
  // A network (two self-associating components, their cross constant by
  // default): Newton meets the equations; successive substitution, exact for
  // identical components, agrees with it there.
  Dimer d(3);
  d.set(1, 1, kAcidA, kAcidB);
  d.set(2, 2, kAcidA, kAcidB);
  RVec y = {0.4, 0.4, 0.2};
  const Out nw = d.run(400.0, 101.325, y, 1, 2);
  EXPECT_LT(residual(d, 400.0, 101.325, y, nw), 1e-7);
  const Out n1 = d.run(400.0, 101.325, y, 1, 1);
  const Out ss = d.run(400.0, 101.325, y, 1, 0);
  EXPECT_NEAR(ss.z, nw.z, 1e-4);
  EXPECT_NEAR(n1.z, nw.z, 1e-4);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(ss.phi[i], nw.phi[i], 1e-4) << i;
  // Unequal networks: Newton still solves the equations.
  Dimer u(3);
  u.set(1, 1, kAcidA, kAcidB);
  u.set(2, 2, kAcidA - 1, kAcidB);
  u.set(2, 3, -3.0, 1200.0);
  RVec yu = {0.5, 0.3, 0.2};
  EXPECT_LT(residual(u, 380.0, 150.0, yu, u.run(380.0, 150.0, yu, 1, 2)), 1e-7);
}

TEST(Dimerisation, IdealGasCases) {
  Dimer d(2);
  d.set(1, 1, kAcidA, kAcidB);
  RVec y = {0.5, 0.5};
  const Out zero_p = d.run(400.0, 0.0, y, 3);
  EXPECT_EQ(zero_p.z, 1.0);
  EXPECT_EQ(zero_p.phi[0], 0.0);
  EXPECT_EQ(zero_p.hdep, 0.0);
  EXPECT_EQ(zero_p.cpcv, 1.0);
  Dimer none(2);  // no positive constant
  const Out no_k = none.run(400.0, 100.0, y, 3);
  EXPECT_EQ(no_k.z, 1.0);
  EXPECT_EQ(no_k.phi[1], 0.0);
  EXPECT_NEAR(no_k.cpcv, 1.0, 1e-12);
  EXPECT_NEAR(no_k.cv, 0.0, 1e-12);
  // A composition that cannot be normalised gives the ideal gas, not the
  // logarithm of untouched values.
  RVec bad = {0.0, -1.0};
  const Out rej = d.run(400.0, 100.0, bad, 3);
  EXPECT_EQ(rej.z, 1.0);
  EXPECT_EQ(rej.phi[0], 0.0);
  EXPECT_EQ(rej.dphit[0], 0.0);
  EXPECT_EQ(rej.sdep, 0.0);
}

TEST(Dimerisation, CompositionIsNormalisedInPlace) {
  Dimer d(3);
  d.set(1, 1, kAcidA, kAcidB);
  RVec y = {0.6, -0.1, 0.6};
  d.run(400.0, 100.0, y, 1);
  EXPECT_EQ(y, (RVec{0.5, 0.0, 0.5}));
  int st = -7;
  RVec x = {0.2, 0.2};
  XTEST(2, x.data(), st);
  EXPECT_EQ(st, 1);
  EXPECT_NEAR(x[0], 0.5, 1e-15);
  RVec x2 = {0.5, 0.5};
  XTEST(2, x2.data(), st);
  EXPECT_EQ(st, 0);
  RVec x3 = {-1.0, 1.0};
  XTEST(2, x3.data(), st);
  EXPECT_EQ(st, 2);
  XTEST(0, x3.data(), st);
  EXPECT_EQ(st, -1);
}

TEST(Dimerisation, WorkRoutines) {
  // Upper association triangle positions for N = 3.
  struct Pos {
    int i, j, at;
  };
  const Pos table[] = {{1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {2, 2, 4}, {2, 3, 5}, {3, 3, 6},
                       {3, 2, 5}, {2, 1, 2}, {0, 1, 1}, {1, 4, 1}, {4, 1, 1}, {2, -1, 1}};
  for (const Pos& p : table) EXPECT_EQ(INDCON(p.i, p.j, 3), p.at) << p.i << "," << p.j;

  int st = -7;
  RVec k = {0, -1, 0, 0, 0, 0};
  CTEST(3, k.data(), st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(k[1], 0.0);
  RVec k2 = {1, 0, 0, 0, 0, 0};
  CTEST(3, k2.data(), st);
  EXPECT_EQ(st, 0);
  RVec k3(6, 0.0);
  CTEST(3, k3.data(), st);
  EXPECT_EQ(st, 1);

  // Partner codes: 1 self-only, 2 and 3 an isolated pair, 4 inert; then a
  // network when 2 also self-associates.
  std::vector<INTEGER> code(4);
  RVec kk(10, 0.0);
  kk[INDCON(1, 1, 4) - 1] = 1;
  kk[INDCON(2, 3, 4) - 1] = 1;
  ASSCHR(4, kk.data(), code.data());
  EXPECT_EQ(code, (std::vector<INTEGER>{1, 3, 2, -1}));
  kk[INDCON(2, 2, 4) - 1] = 1;
  ASSCHR(4, kk.data(), code.data());
  EXPECT_EQ(code, (std::vector<INTEGER>{1, 0, 0, -1}));

  // LINSET with a pivot exchange; a singular matrix is refused.
  RVec a = {0, 2, 1, 1};  // column-major [[0, 1], [2, 1]]
  RVec r = {1, 4}, x(2);
  ASSERT_TRUE(LINSET(2, a.data(), r.data(), x.data()));
  EXPECT_NEAR(x[0], 1.5, 1e-15);
  EXPECT_NEAR(x[1], 1.0, 1e-15);
  RVec s = {1, 2, 2, 4}, rs = {1, 1};
  EXPECT_FALSE(LINSET(2, s.data(), rs.data(), x.data()));
}

TEST(Dimerisation, DefaultCrossConstantAndWorkAreaAfterDerivatives) {
  Dimer d(2);
  d.set(1, 1, kAcidA, kAcidB);
  d.set(2, 2, kAcidA - 0.5, kAcidB);
  RVec y = {0.5, 0.5};
  const REAL t = 400.0;
  d.run(t, 100.0, y, 2);
  // K triangle of the work area: the constants of T - dT, dT the
  // derivatives' step, with the missing cross constant 2 sqrt(K_11 K_22).
  const REAL tm = t - kDimerStep * t;
  EXPECT_NEAR(d.rw[0], d.k(1, 1, tm), 1e-12 * d.rw[0]);
  EXPECT_NEAR(d.rw[1], 2 * std::sqrt(d.k(1, 1, tm) * d.k(2, 2, tm)), 1e-12 * d.rw[1]);
}

TEST(Dimerisation, ThermodynamicIdentities) {
  Dimer d(3);
  d.set(1, 1, kAcidA, kAcidB);
  d.set(2, 2, kAcidA - 0.7, kAcidB - 100);
  d.set(1, 3, -2.5, 900.0);
  const RVec y0 = {0.45, 0.35, 0.2};
  const REAL t = 400.0, p = 120.0;
  const Out o = d.run_copy(t, p, y0);
  EXPECT_NEAR(dimrex_dot(y0, o.phi), o.hdep - o.sdep, 1e-13);
  EXPECT_NEAR(o.cv, o.cp + 1 - o.cpcv, 1e-13);

  // d ln phi/dT against a fine central difference (the driver's step is
  // 0.5 % of T).
  const REAL h = 0.01;
  const Out tp = d.run_copy(t + h, p, y0, 1), tm = d.run_copy(t - h, p, y0, 1);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(o.dphit[i], (tp.phi[i] - tm.phi[i]) / (2 * h), 2e-3 * std::fabs(o.dphit[i]))
        << i;
  // Cp_R/R against the slope of T H_R/(R T).
  const REAL ht = 1.0;
  const Out hp = d.run_copy(t + ht, p, y0, 2), hm = d.run_copy(t - ht, p, y0, 2);
  EXPECT_NEAR(o.cp, ((t + ht) * hp.hdep - (t - ht) * hm.hdep) / (2 * ht), 0.01 * std::fabs(o.cp));

  // Gibbs-Duhem at fixed T and P: sum_i y_i n d ln phi_i/dn_j = 0.
  const REAL dn = 1e-6;
  for (int j = 0; j < 3; ++j) {
    RVec yp = y0, ym = y0;
    yp[j] += dn;
    ym[j] -= dn;
    const Out op = d.run(t, p, yp, 1), om = d.run(t, p, ym, 1);  // normalised in place
    REAL gd = 0;
    for (int i = 0; i < 3; ++i) gd += y0[i] * (op.phi[i] - om.phi[i]) / (2 * dn);
    EXPECT_NEAR(gd, 0, 1e-6) << j;
  }
  // sum_i y_i d ln phi_i/dP = (Z - 1)/P.
  const REAL dp = 1e-3 * p;
  const Out pp = d.run_copy(t, p + dp, y0, 1), pm = d.run_copy(t, p - dp, y0, 1);
  REAL s = 0;
  for (int i = 0; i < 3; ++i) s += y0[i] * (pp.phi[i] - pm.phi[i]) / (2 * dp);
  EXPECT_NEAR(s, (o.z - 1) / p, 1e-6 * std::fabs(o.z - 1) / p + 1e-9);
}

}  // namespace
}  // namespace tvx
