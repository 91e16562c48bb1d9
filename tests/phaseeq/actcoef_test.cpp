// Activity-coefficient drivers and kernels: one harness over (model,
// composition, T) checking thermodynamic identities against central
// differences, closed-form limits, published binary cases and the driver
// edge cases (temperature cache, form word, option word).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/syinit.hpp"
#include "phaseeq/actcoef.hpp"
#include "runtime/mstat.hpp"
#include "tests/runtime/report_unit.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;
using Driver = void (*)(AcArgs&);

// One activity model: driver, parameter array, form word.
struct Model {
  const char* name;
  Driver drv;
  int nc;
  RVec par;
  INTEGER form = 0;
  bool mole_number_d = false;  // D is n d ln g / d n (UNIQUAC), else d/dx_l at fixed others
  bool symmetric_d = false;
  bool exact_offdiag = true;  // Margules: off-diagonal D in the model's own short form
  bool consistent = true;     // multicomponent van Laar and Margules: Gibbs-Duhem for binaries only
  bool scalars = true;        // G^E/RT and H^E/RT^2 returned (not by the Flory-Huggins driver)
};

// Flory-Huggins with interaction parameters through the regular-solution driver.
void flory(AcArgs& a) {
  a.code = 407;
  T8REGU(a);
}
constexpr REAL kU = kUndefReal;

// Polymer-solution model on liquid densities given as smooth functions of T
// (kmol/m3, linear), in place of the correlation library.
constexpr REAL kAlmRho0[3] = {12.0, 20.5, 55.0}, kAlmDrho[3] = {-0.012, -0.02, -0.03};
void alm(AcArgs& a) {
  const INTEGER n = a.nc, n2 = n * n;
  RVec par(a.par, a.par + 3 * n2 + n), rho(n), drho(n);
  for (INTEGER i = 0; i < n; ++i) {
    rho[i] = kAlmRho0[i] + kAlmDrho[i] * (a.t - 300.0);
    drho[i] = kAlmDrho[i];
  }
  REAL* s = a.scr;
  alm_kernel(a.iopt / 100 % 10 != 0 ? n : 1, n, a.t, a.x, rho.data(), drho.data(), a.lng, a.dlngt,
             a.d, a.ge, a.he, par.data() + 3 * n2, par.data(), par.data() + n2,
             par.data() + 2 * n2, s, s + n, s + 2 * n, s + 3 * n);
}

// Evaluation at (x, T): ln gamma, d ln gamma/dT, D, G^E/RT, H^E/RT^2.
struct Result {
  RVec lng, dlngt, d;
  REAL ge = 0, he = 0;
  INTEGER ier = 0;
};

Result eval(const Model& m, const RVec& x, REAL t, INTEGER iopt = 101, INTEGER cache_mode = 1) {
  const int n = m.nc;
  std::vector<INTEGER> head(8, 0);
  head[achd::kForm - 1] = m.form;
  head[achd::kCacheMode - 1] = cache_mode;
  RVec work(2 * n * n + 1, 0.0), scr(4 * n, 0.0);
  Result r;
  r.lng.assign(n, 0.0);
  r.dlngt.assign(n, 0.0);
  r.d.assign(n * n, 0.0);
  AcArgs a{x.data(), t, n, iopt, m.par.data(), head.data(), work.data(), scr.data(),
           r.lng.data(), r.dlngt.data(), r.d.data()};
  m.drv(a);
  r.ge = a.ge;
  r.he = a.he;
  r.ier = a.ier;
  return r;
}

// Matrices as row lists, stored column-major.
RVec colmajor(const std::vector<RVec>& rows) {
  const size_t n = rows.size();
  RVec m(n * n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) m[i + j * n] = rows[i][j];
  return m;
}
RVec cat(std::initializer_list<RVec> parts) {
  RVec v;
  for (const RVec& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

// van Laar parameter set: A_ii = 0, B_ij = A_ij / A_ji, B_ii = 1.
RVec van_laar(const std::vector<RVec>& a) {
  std::vector<RVec> b = a;
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < a.size(); ++j) b[i][j] = i == j ? 1.0 : a[i][j] / a[j][i];
  return cat({colmajor(a), colmajor(b)});
}

std::vector<Model> models() {
  // Wilson: energy parameters a_ij (K), molar volumes (cm3/mol).
  const RVec wil = cat({colmajor({{0, 150, 420}, {-60, 0, 260}, {510, 180, 0}}), {74.0, 40.7, 18.07}});
  // UNIQUAC form 1: tau = exp(-(A/T + B)); q, q', r.
  const RVec uA = colmajor({{0, 120, 310}, {-40, 0, 150}, {260, 90, 0}});
  const RVec uB = colmajor({{0, 0.1, -0.2}, {0.05, 0, 0.1}, {0.3, -0.1, 0}});
  const RVec q = {1.972, 2.4, 1.4}, r = {2.1055, 3.1878, 0.92};
  const RVec qp_eq = q, qp_ne = {1.6, 2.4, 1.0};
  return {
      {"Wilson", T8WILS, 3, wil, 0, false, true},
      {"UNIQUAC q'=q", T8UNIQ, 3, cat({uA, uB, q, qp_eq, r}), 1, true, true},
      {"UNIQUAC q'!=q", T8UNIQ, 3, cat({uA, uB, q, qp_ne, r}), 1, true, true},
      {"UNIQUAC form 2", T8UNIQ, 3,
       cat({uA, colmajor({{1, 1.2, 0.9}, {1.1, 1, 1.3}, {0.8, 1.05, 1}}), q, qp_ne, r}), 2, true,
       true},
      {"UNIQUAC form 3", T8UNIQ, 3, cat({uA, uB, q, q, r}), 3, true, true},
      {"van Laar", T8VANL, 3, van_laar({{0, 0.9, 1.6}, {0.7, 0, 0.5}, {2.1, 0.8, 0}}), 0, false,
       false, true, false},
      {"Margules", T8MARG, 3,
       cat({colmajor({{0, 0.8, 1.5}, {0.6, 0, 0.4}, {1.9, 0.7, 0}}),
            colmajor({{0, 0.2, -0.3}, {0.1, 0, 0.15}, {0.25, -0.1, 0}})}),
       0, false, false, false, false},
      // V (m3/kmol), delta, a, b (upper triangles; pair 1-3 from the solubility parameters).
      {"Flory-Huggins", flory, 3,
       cat({{0.1, 0.9, 0.05}, {9.0, 8.2, 11.5},
            colmajor({{kU, 0.4, kU}, {kU, kU, 0.2}, {kU, kU, kU}}),
            colmajor({{kU, 35.0, kU}, {kU, kU, kU}, {kU, kU, kU}})}),
       0, false, false, true, true, false},
      // a, b, c upper triangles (tau = a + b/T + c ln T), then p.
      {"ALM", alm, 3,
       cat({colmajor({{0, 0.3, -0.2}, {0, 0, 0.5}, {0, 0, 0}}),
            colmajor({{0, -40.0, 60.0}, {0, 0, -25.0}, {0, 0, 0}}),
            colmajor({{0, 0.01, 0.02}, {0, 0, -0.015}, {0, 0, 0}}), {0.9, 1.4, 0.35}}),
       0},
  };
}

const std::vector<RVec> kCompositions = {
    {0.2, 0.3, 0.5}, {0.6, 0.25, 0.15}, {0.998, 0.001, 0.001}, {0.001, 0.0005, 0.9985}};
const RVec kTemps = {300.0, 355.0};

std::string label(const Model& m, const RVec& x, REAL t) {
  return std::string(m.name) + " x1=" + std::to_string(x[0]) + " T=" + std::to_string(t);
}

TEST(ActivityHarness, ExcessGibbsIsSumOfLnGamma) {
  for (const Model& m : models())
    if (m.scalars)
    for (const RVec& x : kCompositions)
      for (REAL t : kTemps) {
        const Result r = eval(m, x, t);
        REAL s = 0;
        for (int i = 0; i < m.nc; ++i) s += x[i] * r.lng[i];
        EXPECT_NEAR(r.ge, s, 1e-12 * (1 + std::fabs(s))) << label(m, x, t);
      }
}

TEST(ActivityHarness, TemperatureDerivativesMatchCentralDifferences) {
  const REAL h = 1e-3;
  for (const Model& m : models())
    for (const RVec& x : kCompositions)
      for (REAL t : kTemps) {
        const Result r = eval(m, x, t), up = eval(m, x, t + h), dn = eval(m, x, t - h);
        if (m.scalars) {
          EXPECT_NEAR(r.he, -(up.ge - dn.ge) / (2 * h), 1e-7) << label(m, x, t);
        }
        for (int i = 0; i < m.nc; ++i)
          EXPECT_NEAR(r.dlngt[i], (up.lng[i] - dn.lng[i]) / (2 * h), 1e-7)
              << label(m, x, t) << " i=" << i;
      }
}

// Composition derivatives in each kernel's sense, by central differences.
TEST(ActivityHarness, CompositionDerivativesMatchCentralDifferences) {
  const REAL h = 1e-6;
  for (const Model& m : models())
    for (const RVec& x : kCompositions)
      for (REAL t : kTemps) {
        const Result r = eval(m, x, t);
        for (int l = 0; l < m.nc; ++l) {
          RVec xp = x, xm = x;
          if (m.mole_number_d) {
            // n = 1 mole split as x; n_l +/- h, then normalised.
            for (int k = 0; k < m.nc; ++k) {
              xp[k] = (x[k] + (k == l ? h : 0)) / (1 + h);
              xm[k] = (x[k] - (k == l ? h : 0)) / (1 - h);
            }
          } else {
            xp[l] += h;
            xm[l] -= h;
          }
          const Result up = eval(m, xp, t), dn = eval(m, xm, t);
          for (int i = 0; i < m.nc; ++i) {
            if (i != l && !m.exact_offdiag) continue;
            EXPECT_NEAR(r.d[i + l * m.nc], (up.lng[i] - dn.lng[i]) / (2 * h), 2e-6)
                << label(m, x, t) << " D(" << i + 1 << "," << l + 1 << ")";
          }
        }
        if (m.symmetric_d) {
          for (int i = 0; i < m.nc; ++i)
            for (int l = 0; l < i; ++l)
              EXPECT_DOUBLE_EQ(r.d[i + l * m.nc], r.d[l + i * m.nc]) << label(m, x, t);
        }
      }
}

// Sum_i x_i n d ln gamma_i / d n_j = 0, by mole-number differences.
// Multicomponent van Laar and Margules are checked as binaries.
TEST(ActivityHarness, GibbsDuhem) {
  const REAL h = 1e-6;
  std::vector<Model> ms = models();
  ms.push_back({"van Laar binary", T8VANL, 2, van_laar({{0, 1.3}, {0.6, 0}})});
  ms.push_back({"Margules binary", T8MARG, 2,
                cat({colmajor({{0, 0.8}, {1.5, 0}}), colmajor({{0, 0.3}, {0.3, 0}})})});  // one D: B_12 = B_21
  const std::vector<RVec> binaries = {{0.2, 0.8}, {0.7, 0.3}, {0.999, 0.001}};
  for (const Model& m : ms) {
    if (!m.consistent) continue;
    for (const RVec& x : m.nc == 2 ? binaries : kCompositions)
      for (int j = 0; j < m.nc; ++j) {
        RVec xp(m.nc), xm(m.nc);
        for (int k = 0; k < m.nc; ++k) {
          xp[k] = (x[k] + (k == j ? h : 0)) / (1 + h);
          xm[k] = (x[k] - (k == j ? h : 0)) / (1 - h);
        }
        const Result up = eval(m, xp, 330), dn = eval(m, xm, 330);
        REAL s = 0;
        for (int i = 0; i < m.nc; ++i) s += x[i] * (up.lng[i] - dn.lng[i]) / (2 * h);
        EXPECT_NEAR(s, 0.0, 1e-6) << label(m, x, 330) << " j=" << j;
      }
  }
}

TEST(ActivityHarness, PureComponentIsIdeal) {
  for (const Model& m : models())
    for (int i = 0; i < m.nc; ++i) {
      RVec x(m.nc, 0.0);
      x[i] = 1.0;
      const Result r = eval(m, x, 320);
      EXPECT_NEAR(r.lng[i], 0.0, 1e-13) << m.name << " pure " << i + 1;
      if (m.scalars) {
        EXPECT_NEAR(r.ge, 0.0, 1e-13) << m.name << " pure " << i + 1;
      }
    }
}

TEST(ActivityHarness, AllZeroCompositionGivesZero) {
  for (const Model& m : models()) {
    if (m.drv != T8WILS && m.drv != T8UNIQ) continue;
    const Result r = eval(m, {0, 0, 0}, 320);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(r.lng[i], 0.0) << m.name;
      EXPECT_EQ(r.dlngt[i], 0.0) << m.name;
    }
    EXPECT_EQ(r.ge, 0.0);
  }
}

// Binary closed forms and limits.
Model wilson_lambda(REAL l12, REAL l21) {
  // Header word 2 = 1: the matrix holds Lambda itself.
  return {"Wilson Lambda", T8WILS, 2, cat({colmajor({{0, l12}, {l21, 0}}), {1, 1}}), 1};
}

TEST(ActivityClosedForms, WilsonInfiniteDilution) {
  for (auto [l12, l21] : {std::pair{0.154, 0.888}, std::pair{0.4, 1.7}, std::pair{1.3, 0.2}}) {
    const Result r = eval(wilson_lambda(l12, l21), {0.0, 1.0}, 300);
    EXPECT_NEAR(r.lng[0], 1 - std::log(l12) - l21, 1e-13);
    EXPECT_NEAR(r.lng[1], 0.0, 1e-13);
    for (REAL d : r.dlngt) EXPECT_EQ(d, 0.0);  // dLambda/dT = 0 with the Lambda form
  }
}

TEST(ActivityClosedForms, WilsonUnitLambdaIsIdeal) {
  const Result r = eval(wilson_lambda(1.0, 1.0), {0.3, 0.7}, 300);
  EXPECT_NEAR(r.lng[0], 0.0, 1e-15);
  EXPECT_NEAR(r.lng[1], 0.0, 1e-15);
  EXPECT_NEAR(r.ge, 0.0, 1e-15);
}

TEST(ActivityClosedForms, WilsonNoPairMarkerGivesUnitLambda) {
  // a_12 above 1e35: Lambda_12 = 1 with no temperature derivative.
  const RVec par = cat({colmajor({{0, 2e35}, {2e35, 0}}), {50, 50}});
  const Result r = eval({"Wilson", T8WILS, 2, par}, {0.4, 0.6}, 300);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(r.lng[i], 0.0, 1e-15);
    EXPECT_EQ(r.dlngt[i], 0.0);
  }
}

TEST(ActivityClosedForms, VanLaarBinary) {
  const REAL a12 = 1.2, a21 = 0.8;
  const Model m{"van Laar", T8VANL, 2, van_laar({{0, a12}, {a21, 0}})};
  for (REAL x1 : {0.0, 0.1, 0.5, 0.93}) {
    const REAL x2 = 1 - x1, den = a12 * x1 + a21 * x2;
    const Result r = eval(m, {x1, x2}, 300);
    EXPECT_NEAR(r.lng[0], a12 * std::pow(a21 * x2 / den, 2), 1e-13);
    EXPECT_NEAR(r.lng[1], a21 * std::pow(a12 * x1 / den, 2), 1e-13);
  }
}

TEST(ActivityClosedForms, MargulesSymmetric) {
  const Model m{"Margules", T8MARG, 2, cat({colmajor({{0, 2}, {2, 0}}), RVec(4, 0.0)})};
  for (REAL x1 : {0.0, 0.25, 0.6, 1.0}) {
    const Result r = eval(m, {x1, 1 - x1}, 300);
    EXPECT_NEAR(r.lng[0], 2 * (1 - x1) * (1 - x1), 1e-14);
    EXPECT_NEAR(r.lng[1], 2 * x1 * x1, 1e-14);
  }
}

// Gmehling, Kolbe, Kleiber, Rarey, Chemical Thermodynamics for Process
// Simulation (Wiley-VCH, 1st ed. 2012), chapter 5 worked examples on the
// Wilson and UNIQUAC equations for ethanol(1)-water(2) and
// ethanol(1)-benzene(2); values also recomputed here from the binary forms.
TEST(ActivityPublished, WilsonEthanolWater) {
  const REAL l12 = 0.154, l21 = 0.888, x1 = 0.252, x2 = 1 - x1;
  const Result r = eval(wilson_lambda(l12, l21), {x1, x2}, 343.15);
  const REAL c = l12 / (x1 + l12 * x2) - l21 / (x2 + l21 * x1);
  EXPECT_NEAR(r.lng[0], -std::log(x1 + l12 * x2) + x2 * c, 1e-13);
  EXPECT_NEAR(r.lng[1], -std::log(x2 + l21 * x1) - x1 * c, 1e-13);
  EXPECT_NEAR(std::exp(r.lng[0]), 1.8815, 5e-5);
  EXPECT_NEAR(std::exp(r.lng[1]), 1.1656, 5e-5);
}

// Binary UNIQUAC in its textbook form (z = 10, q' = q).
void uniquac_binary(const RVec& r, const RVec& q, REAL t12, REAL t21, REAL x1, REAL out[2]) {
  const REAL x[2] = {x1, 1 - x1}, tau[2][2] = {{1, t12}, {t21, 1}};
  const REAL sr = x[0] * r[0] + x[1] * r[1], sq = x[0] * q[0] + x[1] * q[1];
  REAL l[2], phi[2], th[2];
  for (int i = 0; i < 2; ++i) {
    l[i] = 5 * (r[i] - q[i]) - (r[i] - 1);
    phi[i] = x[i] * r[i] / sr;
    th[i] = x[i] * q[i] / sq;
  }
  for (int i = 0; i < 2; ++i) {
    const REAL comb = std::log(phi[i] / x[i]) + 5 * q[i] * std::log(th[i] / phi[i]) + l[i] -
                      phi[i] / x[i] * (x[0] * l[0] + x[1] * l[1]);
    REAL s_i = th[0] * tau[0][i] + th[1] * tau[1][i], sum = 0;
    for (int j = 0; j < 2; ++j) sum += th[j] * tau[i][j] / (th[0] * tau[0][j] + th[1] * tau[1][j]);
    out[i] = comb + q[i] * (1 - std::log(s_i) - sum);
  }
}

TEST(ActivityPublished, UniquacBinaries) {
  struct Case {
    const char* name;
    RVec r, q;
    REAL t12, t21, x1, g1, g2;
  };
  const Case cases[] = {
      {"ethanol-water", {2.1055, 0.92}, {1.972, 1.4}, 1.091974, 0.374529, 0.252, 2.3588, 1.2442},
      {"ethanol-benzene", {2.1055, 3.1878}, {1.972, 2.4}, 1.179847, 0.228260, 0.7566, 1.0826,
       3.0176},
  };
  for (const Case& c : cases) {
    // Form 1 with A = 0: tau = exp(-B).
    const RVec par = cat({RVec(4, 0.0), colmajor({{0, -std::log(c.t12)}, {-std::log(c.t21), 0}}),
                          c.q, c.q, c.r});
    const Result r = eval({"UNIQUAC", T8UNIQ, 2, par, 1}, {c.x1, 1 - c.x1}, 343.15);
    REAL ref[2];
    uniquac_binary(c.r, c.q, c.t12, c.t21, c.x1, ref);
    EXPECT_NEAR(r.lng[0], ref[0], 1e-12) << c.name;
    EXPECT_NEAR(r.lng[1], ref[1], 1e-12) << c.name;
    EXPECT_NEAR(std::exp(r.lng[0]), c.g1, 5e-4) << c.name;
    EXPECT_NEAR(std::exp(r.lng[1]), c.g2, 5e-4) << c.name;
  }
}

TEST(ActivityKernels, UniquacExponentLimits) {
  // Form 1: a/T + b = -100 gives exp(80); form 3: a/T = -90 gives exp(76).
  RVec tau(1), dtau(1);
  const RVec a1 = {-30000.0, 0.0};  // a/T = -100 at 300 K
  TLUNQ1(a1.data(), 1, 1, 300.0, dtau.data(), tau.data());
  EXPECT_DOUBLE_EQ(tau[0], std::exp(80.0));
  EXPECT_DOUBLE_EQ(dtau[0], -100.0 * tau[0] / 300.0);  // unlimited t
  const RVec a3 = {-27000.0, 0.0};
  TLUNQ1(a3.data(), 3, 1, 300.0, dtau.data(), tau.data());
  EXPECT_DOUBLE_EQ(tau[0], std::exp(76.0));
  EXPECT_DOUBLE_EQ(dtau[0], -76.0 * tau[0] / 300.0);  // limited t
  tau[0] = dtau[0] = 7.0;
  TLUNQ1(a3.data(), 4, 1, 300.0, dtau.data(), tau.data());
  EXPECT_EQ(tau[0], 7.0);  // other forms leave tau as it is
}

TEST(ActivityKernels, VanLaarAndMargulesSkipDUnlessAsked) {
  const RVec x = {0.3, 0.7}, a = colmajor({{0, 1}, {1.5, 0}}), b = colmajor({{1, 2. / 3}, {1.5, 1}});
  RVec q(2), z(2), lng(2), d(4, -9.0);
  INTEGER ier = 5;
  REAL s = 0;
  TLVANL(ier, s, 1, 2, x.data(), q.data(), z.data(), lng.data(), d.data(), a.data(), b.data());
  EXPECT_EQ(ier, 0);
  for (REAL v : d) EXPECT_EQ(v, -9.0);
  RVec w3(2);
  TLMARG(ier, s, 1, 2, x.data(), q.data(), z.data(), w3.data(), lng.data(), d.data(), a.data(),
         b.data());
  for (REAL v : d) EXPECT_EQ(v, -9.0);
  // One component with ndim 1 = n writes D(1,1).
  const RVec one = {1.0}, a1 = {0.0}, b1 = {1.0};
  TLVANL(ier, s, 1, 1, one.data(), q.data(), z.data(), lng.data(), d.data(), a1.data(), b1.data());
  EXPECT_NE(d[0], -9.0);
  EXPECT_EQ(lng[0], 0.0);
}

// Driver edge cases: temperature cache, option word.
struct DriverRig {
  Model m = models()[0];
  std::vector<INTEGER> head = std::vector<INTEGER>(8, 0);
  RVec work = RVec(19, 0.0), scr = RVec(12, 0.0), lng = RVec(3, 0.0), dlngt = RVec(3, 0.0),
       d = RVec(9, 0.0);
  RVec x = {0.2, 0.3, 0.5};
  AcArgs call(REAL t, INTEGER iopt = 0) {
    AcArgs a{x.data(), t, m.nc, iopt, m.par.data(), head.data(), work.data(), scr.data(),
             lng.data(), dlngt.data(), d.data()};
    m.drv(a);
    return a;
  }
};

TEST(ActivityDrivers, WilsonTemperatureCache) {
  struct Case {
    const char* name;
    INTEGER mode;
    REAL t2;
    bool recomputed;
  };
  const Case cases[] = {{"mode 2, same T", 2, 330, false},
                        {"mode 2, other T", 2, 331, true},
                        {"mode 1, same T", 1, 330, true}};
  for (const Case& c : cases) {
    DriverRig rig;
    rig.head[achd::kCacheMode - 1] = c.mode;
    rig.call(330);
    if (c.mode == 2) {
      EXPECT_EQ(rig.head[achd::kCacheValid - 1], 1) << c.name;
      EXPECT_EQ(rig.work[18], 330.0) << c.name;
    }
    const REAL l12 = rig.work[3];  // Lambda(1,2)
    rig.m.par[3] += 500.0;         // a marker change: visible only on a recomputation
    rig.call(c.t2);
    EXPECT_EQ(rig.work[3] != l12, c.recomputed) << c.name;
  }
}

TEST(ActivityDrivers, PressureDerivativeRequestIsRefused) {
  ReportUnit rep(61);
  const INTEGER saved = g_sysunit.report;
  g_sysunit.report = rep.unit();
  struct Case {
    Driver drv;
    const char* label;
    int model;
  };
  for (const Case& c : {Case{T8WILS, " T8WILS : KTDERV = ", 0}, Case{T8UNIQ, " T8UNIQ : KTDERV = ", 1}}) {
    DriverRig rig;
    rig.m = models()[c.model];
    rig.lng = {-7, -7, -7};
    const AcArgs a = rig.call(330, 10);
    EXPECT_EQ(a.ier, kAcNoPressureDeriv);
    for (REAL v : rig.lng) EXPECT_EQ(v, -7.0);
    const auto lines = rep.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(c.label, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("0 OPTION NOT AVAILABLE"), std::string::npos) << lines[0];
  }
  g_sysunit.report = saved;
}

TEST(ActivityDrivers, VanLaarUnitsDigit) {
  DriverRig rig;
  rig.m = models()[5];
  rig.dlngt = {4, 4, 4};
  rig.call(330, 2);
  for (REAL v : rig.dlngt) EXPECT_EQ(v, 4.0);  // units digit 2 leaves the caller's values
  rig.call(330, 1);
  for (REAL v : rig.dlngt) EXPECT_EQ(v, 0.0);
  const AcArgs a = rig.call(330, 1);
  EXPECT_EQ(a.he, 0.0);
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// Regular solution: V (m3/kmol), delta ((cal/cm3)^0.5).
struct Regu {
  INTEGER code, iwater = 0, form = 6;
  RVec par;
  Result run(const RVec& x, REAL t, INTEGER iopt = 100) const {
    const int n = static_cast<int>(x.size());
    std::vector<INTEGER> head(8, 0);
    head[achd::kForm - 1] = form;
    RVec scr(4 * n, 0.0);
    Result r;
    r.lng.assign(n, -7.0);
    r.dlngt.assign(n, -7.0);
    r.d.assign(n * n, -7.0);
    AcArgs a{x.data(), t, n, iopt, par.data(), head.data(), nullptr, scr.data(),
             r.lng.data(), r.dlngt.data(), r.d.data()};
    a.ge = a.he = 9.0;
    a.code = code;
    a.iwater = iwater;
    T8REGU(a);
    r.ge = a.ge;
    r.he = a.he;
    r.ier = a.ier;
    return r;
  }
};

// Scatchard-Hildebrand: ln g_i = v_i (delta_i - mean)^2 / RT, R = 1.98721.
REAL actcoef_hildebrand(const RVec& v, const RVec& d, const RVec& x, REAL t, int i) {
  REAL s = 0, sd = 0;
  for (size_t j = 0; j < x.size(); ++j) {
    s += x[j] * 1000 * v[j];
    sd += x[j] * 1000 * v[j] * d[j];
  }
  const REAL e = d[i] - sd / s;
  return 1000 * v[i] * e * e / (1.98721 * t);
}

const RVec kV = {0.0895, 0.1316, 0.018};  // benzene, n-heptane-like, water
const RVec kActcoefDelta = {9.2, 7.4, 23.3616};

TEST(RegularSolution, HildebrandValuesAndDerivatives) {
  for (INTEGER form : {6, 10}) {
    const Regu m{406, 0, form, cat({kV, kActcoefDelta})};
    const RVec x = {0.3, 0.5, 0.2};
    const Result r = m.run(x, 320);
    EXPECT_EQ(r.ier, 0);
    EXPECT_EQ(r.ge, 0.0);
    EXPECT_EQ(r.he, 0.0);
    REAL s = 0;
    for (int j = 0; j < 3; ++j) s += x[j] * 1000 * kV[j];
    for (int i = 0; i < 3; ++i) {
      REAL ref = actcoef_hildebrand(kV, kActcoefDelta, x, 320, i);
      if (form == 10) ref += std::log(1000 * kV[i] / s) + 1 - 1000 * kV[i] / s;  // Flory-Huggins
      EXPECT_NEAR(r.lng[i], ref, 1e-12);
    }
    // T derivative and mole-number composition derivatives by central differences.
    const REAL ht = 1e-3, h = 1e-6;
    const Result up = m.run(x, 320 + ht), dn = m.run(x, 320 - ht);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.dlngt[i], (up.lng[i] - dn.lng[i]) / (2 * ht), 1e-8);
    for (int l = 0; l < 3; ++l) {
      RVec xp(3), xm(3);
      for (int k = 0; k < 3; ++k) {
        xp[k] = (x[k] + (k == l ? h : 0)) / (1 + h);
        xm[k] = (x[k] - (k == l ? h : 0)) / (1 - h);
      }
      const Result a = m.run(xp, 320), b = m.run(xm, 320);
      REAL gd = 0;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(r.d[i + 3 * l], (a.lng[i] - b.lng[i]) / (2 * h), 1e-6) << form << " " << i;
        gd += x[i] * r.d[i + 3 * l];
      }
      EXPECT_NEAR(gd, 0.0, 1e-10);  // Gibbs-Duhem
    }
  }
}

TEST(RegularSolution, EqualSolubilityParametersAreIdeal) {
  const Regu m{406, 0, 6, cat({kV, {8.0, 8.0, 8.0}})};
  const Result r = m.run({0.2, 0.3, 0.5}, 300);
  for (REAL v : r.lng) EXPECT_EQ(v, 0.0);
}

TEST(RegularSolution, Code120WaterRule) {
  // Code 120: V from word 5nc+1, delta from 6nc+1, second delta set from 7nc+1.
  const RVec second = {9.0, 7.0, 18.0};
  RVec par = cat({RVec(15, 0.0), kV, kActcoefDelta, second});
  struct Case {
    const char* name;
    RVec x;
    REAL t;
    RVec delta;
  };
  const REAL tr = 1.8 * 300;
  const Case cases[] = {
      {"40 % water: second set", {0.3, 0.3, 0.4}, 300, second},
      {"10 % water at 300 K", {0.45, 0.45, 0.1}, 300, {9.2, 7.4, 31.6 - 0.0163 * tr}},
      {"10 % water below 273.15 K", {0.45, 0.45, 0.1}, 270, kActcoefDelta},
  };
  for (const Case& c : cases) {
    const Regu m{120, 3, 6, par};
    const Result r = m.run(c.x, c.t);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(r.lng[i], actcoef_hildebrand(kV, c.delta, c.x, c.t, i), 1e-12) << c.name;
    EXPECT_EQ(m.par[20], 23.3616) << c.name;  // the stored value is unchanged
  }
}

TEST(RegularSolution, OtherCodesAndPressureRequest) {
  const Regu unknown{999, 0, 6, cat({kV, kActcoefDelta})};
  const Result r = unknown.run({0.2, 0.3, 0.5}, 300);
  for (REAL v : r.lng) EXPECT_EQ(v, -7.0);
  EXPECT_EQ(r.ge, 0.0);
  EXPECT_EQ(r.he, 0.0);
  ReportUnit rep(62);
  const INTEGER saved = g_sysunit.report;
  g_sysunit.report = rep.unit();
  const Result p = Regu{406, 0, 6, cat({kV, kActcoefDelta})}.run({0.2, 0.3, 0.5}, 300, 11);
  g_sysunit.report = saved;
  EXPECT_EQ(p.ier, kAcNoPressureDeriv);
  const auto lines = rep.take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(" T8REGU : KTDERV = ", 0), 0u);
  EXPECT_NE(lines[0].find("1 OPTION NOT AVAILABLE"), std::string::npos);
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

TEST(FloryHuggins, ClosedFormsAndDataSwitch) {
  const REAL u = kUndefReal;
  RVec lng(2), dlngt(2), d(4);
  INTEGER ier = 3;
  // Equal volumes, chi_12 = 0.5: ln g1 = 0.5 phi_2^2.
  const RVec v = {0.05, 0.05}, delta = {8, 8}, a = {u, u, 0.5, u}, b = {u, u, u, u};
  for (REAL x1 : {0.1, 0.5, 0.8}) {
    const RVec x = {x1, 1 - x1};
    TLFLOR(ier, 2, 2, 300, x.data(), lng.data(), dlngt.data(), d.data(), v.data(), delta.data(),
           a.data(), b.data());
    EXPECT_EQ(ier, 0);
    EXPECT_NEAR(lng[0], 0.5 * (1 - x1) * (1 - x1), 1e-14);
  }
  // No pair data: the regular-solution form (Hildebrand plus Flory-Huggins).
  const RVec v3 = {0.1, 0.9, 0.05}, d3 = {9.0, 8.2, 11.5}, x3 = {0.3, 0.2, 0.5};
  const RVec none(9, u);
  RVec l3(3), dl3(3), dd3(9);
  TLFLOR(ier, 1, 3, 320, x3.data(), l3.data(), dl3.data(), dd3.data(), v3.data(), d3.data(),
         none.data(), none.data());
  REAL s = 0;
  for (int j = 0; j < 3; ++j) s += x3[j] * 1000 * v3[j];
  for (int i = 0; i < 3; ++i) {
    const REAL fh = std::log(1000 * v3[i] / s) + 1 - 1000 * v3[i] / s;
    EXPECT_NEAR(l3[i], actcoef_hildebrand(v3, d3, x3, 320, i) + fh, 1e-12);
  }
  // One defined pair switches every pair to the chi form.
  RVec one = none;
  one[0 + 1 * 3] = 0.0;  // a_12 = 0, b_12 undefined (counts as 0)
  RVec l4(3);
  TLFLOR(ier, 1, 3, 320, x3.data(), l4.data(), dl3.data(), dd3.data(), v3.data(), d3.data(),
         one.data(), none.data());
  EXPECT_GT(std::fabs(l4[0] - l3[0]), 1e-6);
  for (REAL g : l4) EXPECT_TRUE(std::isfinite(g));
}

// Polymer-solution kernel: tau and d tau/dT land in the lower triangles, the
// upper ones are kept; equal sizes with tau = 0 are an ideal solution.
TEST(PolymerSolution, LowerTrianglesAndIdealLimit) {
  const INTEGER n = 2;
  const RVec rho = {10.0, 20.0}, drho = {-0.01, -0.02}, p = {1.0, 2.0}, x = {0.3, 0.7};
  RVec a = colmajor({{0, 0.4}, {9, 0}}), b = colmajor({{0, -50.0}, {9, 0}}),
       c = colmajor({{0, 0.02}, {9, 0}});
  RVec lng(2), dl(2), d(4), w(8);
  REAL ge = 0, he = 0;
  const REAL t = 310.0;
  alm_kernel(n, n, t, x.data(), rho.data(), drho.data(), lng.data(), dl.data(), d.data(), ge, he,
             p.data(), a.data(), b.data(), c.data(), w.data(), w.data() + 2, w.data() + 4,
             w.data() + 6);
  EXPECT_DOUBLE_EQ(a[1], 0.4 - 50.0 / t + 0.02 * std::log(t));  // element (2, 1)
  EXPECT_DOUBLE_EQ(b[1], 0.02 / t + 50.0 / (t * t));
  EXPECT_EQ(a[2], 0.4);
  EXPECT_EQ(b[2], -50.0);
  // u = p/(0.02 rho) equal for both: phi = x; with tau = 0 nothing is left.
  RVec z = colmajor({{0, 0}, {0, 0}});
  RVec z2 = z, z3 = z;
  alm_kernel(1, n, t, x.data(), rho.data(), RVec{-0.01, -0.02}.data(), lng.data(), dl.data(),
             d.data(), ge, he, RVec{1.0, 2.0}.data(), z.data(), z2.data(), z3.data(), w.data(),
             w.data() + 2, w.data() + 4, w.data() + 6);
  EXPECT_NEAR(lng[0], 0.0, 1e-15);
  EXPECT_NEAR(lng[1], 0.0, 1e-15);
  EXPECT_NEAR(ge, 0.0, 1e-15);
}

}  // namespace
}  // namespace tvx
