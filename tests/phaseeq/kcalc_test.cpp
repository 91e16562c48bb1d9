// K-values of the cubic equations of state through the K-value entry:
// derivatives against central differences, phase identities, a closed-form
// Peng-Robinson evaluation, the saturation line, the per-temperature cache.
#include <cmath>

#include "eos/tlaeos.hpp"
#include "eos/tlceos.hpp"
#include "eos/tlgemx.hpp"
#include "phaseeq/fugeos.hpp"
#include "runtime/mstat.hpp"
#include "tests/eos/bwrs_harness.hpp"
#include "tests/eos/chain_harness.hpp"
#include "tests/eos/leekes_harness.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "thermo/hvset.hpp"

namespace tvx::kvtest {
namespace {

using eostest::Family;


struct Case {
  int code;
  Family fam;
  REAL t, p;
};

class KvCubic : public KvFiles, public ::testing::WithParamInterface<Case> {};

std::vector<RVec> matrix(int v, INTEGER ld, INTEGER n) {
  std::vector<RVec> m(static_cast<std::size_t>(n), RVec(static_cast<std::size_t>(n)));
  for (INTEGER i = 1; i <= n; ++i)
    for (INTEGER j = 1; j <= n; ++j) m[i - 1][j - 1] = wm(v, ld, i, j);
  return m;
}

RVec bump(RVec x, std::size_t j, REAL h) {
  x[j] += h;
  return x;
}

// dK/dT, dK/dP and the composition derivatives of ln K (work vectors 29 and
// 30, moles added to one mole of a phase) against central differences; per
// phase the Gibbs-Duhem sums and the symmetry of n d ln phi_i/dn_j; once
// with NCVL = NCTOT and once with NCTOT > NCVL (the liquid matrix then has
// leading dimension NCTOT). The database is open; tol scales the tolerances
// of the differences. The K-value entry takes dK/dP from the fugacity
// route for the codes of the cubic class test only (fugacity_dp); the others
// get -K/P.
void check_derivatives(REAL t, REAL p, REAL tol, bool fugacity_dp = true, bool subset = true) {
  for (INTEGER n : {5, 4}) {
    if (n < 5 && !subset) continue;
    SCOPED_TRACE(n);
    const INTEGER nt = 5;
    RVec y = kY;
    if (n < nt) {
      y[4] = 0.0;
      for (REAL& v : y) v /= 0.97;
    }
    const KCall b = kcalc(n, nt, y, kX, t, p, 1, 11);
    ASSERT_EQ(b.ier, 0);
    const auto e25 = matrix(kvw::kDlnPhiVdN, n, n), e27 = matrix(kvw::kDlnPhiLdN, nt, nt);
    const auto e29 = matrix(kvw::kDlnKdX2, n, n), e30 = matrix(kvw::kDlnKdX1, n, n);
    if (n < nt) {
      EXPECT_EQ(b.k[4], 0.0);
    }
    const REAL ht = 1e-3, hp = 1e-4 * p, hx = 1e-5;
    const KCall tp = kcalc(n, nt, y, kX, t + ht, p, 1, 0);
    const KCall tm = kcalc(n, nt, y, kX, t - ht, p, 1, 0);
    const KCall pp = kcalc(n, nt, y, kX, t, p + hp, 1, 0);
    const KCall pm = kcalc(n, nt, y, kX, t, p - hp, 1, 0);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      EXPECT_NEAR(b.dkdt[i], (tp.k[i] - tm.k[i]) / (2 * ht), tol * std::fabs(b.k[i]) / t);
      const REAL dkdp = fugacity_dp ? (pp.k[i] - pm.k[i]) / (2 * hp) : -b.k[i] / p;
      EXPECT_NEAR(b.dkdp[i], dkdp, tol * std::fabs(b.k[i]) / p);
    }
    for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) {
      const KCall l2 = kcalc(n, nt, y, bump(kX, j, hx), t, p, 1, 0);
      const KCall s2 = kcalc(n, nt, y, bump(kX, j, -hx), t, p, 1, 0);
      const KCall l1 = kcalc(n, nt, bump(y, j, hx), kX, t, p, 1, 0);
      const KCall s1 = kcalc(n, nt, bump(y, j, -hx), kX, t, p, 1, 0);
      for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        const REAL d2 = (std::log(l2.k[i]) - std::log(s2.k[i])) / (2 * hx);
        const REAL d1 = (std::log(l1.k[i]) - std::log(s1.k[i])) / (2 * hx);
        EXPECT_NEAR(e29[i][j], d2, tol * (1 + std::fabs(d2))) << i << ' ' << j;
        EXPECT_NEAR(e30[i][j], d1, tol * (1 + std::fabs(d1))) << i << ' ' << j;
      }
    }
    // Gibbs-Duhem and symmetry of each phase.
    for (INTEGER j = 0; j < n; ++j) {
      REAL gv = 0;
      for (INTEGER i = 0; i < n; ++i) {
        gv += y[static_cast<std::size_t>(i)] * e25[i][j];
        EXPECT_NEAR(e25[i][j], e25[j][i], 1e-9 * (1 + std::fabs(e25[i][j])));
      }
      EXPECT_NEAR(gv, 0.0, 1e-10);
    }
    for (INTEGER j = 0; j < nt; ++j) {
      REAL gl = 0;
      for (INTEGER i = 0; i < nt; ++i) {
        gl += kX[static_cast<std::size_t>(i)] * e27[i][j];
        EXPECT_NEAR(e27[i][j], e27[j][i], 1e-9 * (1 + std::fabs(e27[i][j])));
      }
      EXPECT_NEAR(gl, 0.0, 1e-10);
    }
  }
}

// Cubic codes to 1e-6.
TEST_P(KvCubic, DerivativesAndPhaseIdentities) {
  const Case c = GetParam();
  const eostest::System s = eostest::make_system(c.fam, c.code, kGas);
  open_spec(kv_spec(kGas, c.code, cubic_data(s)));
  check_derivatives(c.t, c.p, 1e-6);
}

// A phase marked unchanged (phase option 112: the liquid, 1012: the
// vapour) while derivatives are asked: the K-values' temperature, pressure
// and composition derivatives are those of the call that evaluates both
// phases, not of a cleared or earlier liquid or vapour.
TEST_P(KvCubic, AnUnchangedPhaseMarkKeepsTheDerivatives) {
  const Case c = GetParam();
  const eostest::System s = eostest::make_system(c.fam, c.code, kGas);
  open_spec(kv_spec(kGas, c.code, cubic_data(s)));
  const INTEGER n = 5;
  const KCall both = kcalc(n, n, kY, kX, c.t, c.p, 1, 11);
  ASSERT_EQ(both.ier, 0);
  const auto e29 = matrix(kvw::kDlnKdX2, n, n), e30 = matrix(kvw::kDlnKdX1, n, n);
  for (INTEGER mark : {112, 1012}) {
    SCOPED_TRACE(mark);
    kcalc(n, n, kY, kX, c.t + 10.0, c.p, 1, 11);  // another state's derivatives in the work area
    kcalc(n, n, kY, kX, c.t, c.p, 1, 11);
    const KCall r = kcalc(n, n, kY, kX, c.t, c.p, 1, 11, mark);
    ASSERT_EQ(r.ier, 0);
    EXPECT_EQ(r.k, both.k);
    EXPECT_EQ(r.dkdt, both.dkdt);
    EXPECT_EQ(r.dkdp, both.dkdp);
    EXPECT_EQ(matrix(kvw::kDlnKdX2, n, n), e29);
    EXPECT_EQ(matrix(kvw::kDlnKdX1, n, n), e30);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, KvCubic,
                         ::testing::Values(Case{101, Family::kPr, 250.0, 3000.0},
                                           Case{101, Family::kPr, 300.0, 5000.0},
                                           Case{102, Family::kSrk, 300.0, 5000.0},
                                           Case{108, Family::kPr, 250.0, 3000.0},
                                           Case{111, Family::kPr, 300.0, 5000.0},
                                           Case{116, Family::kPr, 250.0, 3000.0},
                                           Case{121, Family::kPr, 250.0, 3000.0},
                                           Case{121, Family::kSrk, 300.0, 5000.0}),
                         [](const auto& i) {
                           return std::to_string(i.param.code) + "_" +
                                  std::to_string(static_cast<int>(i.param.t));
                         });

// Methane / n-butane with kij = 0.02 at 310.93 K and 5000 kPa against the
// closed-form Peng-Robinson ln phi of both phases.
TEST_F(KvFiles, PengRobinsonClosedForm) {
  const std::vector<Component> c = {eostest::kMethane, eostest::kButane};
  eostest::System s = eostest::make_system(Family::kPr, 101, c);
  const CubicBlock blk = s.block();
  s.rsec[static_cast<std::size_t>(blk.w_pairs() - 1)] = 0.02;
  s.rsec[static_cast<std::size_t>(blk.w_pairs())] = 0.0;
  s.rsec[static_cast<std::size_t>(blk.w_pairs() + 1)] = 0.0;
  open_spec(kv_spec(c, 101, cubic_data(s)));
  const std::vector<RVec> kij = {{0.0, 0.02}, {0.02, 0.0}};
  const RVec y = {0.88, 0.12}, x = {0.27, 0.73};
  const REAL t = 310.93, p = 5000.0;
  const KCall r = kcalc(2, 2, y, x, t, p, 1, 1);
  ASSERT_EQ(r.ier, 0);
  const PrResult v = pr_lnphi(c, kij, y, t, p, true), l = pr_lnphi(c, kij, x, t, p, false);
  ASSERT_FALSE(v.lnphi.empty());
  ASSERT_FALSE(l.lnphi.empty());
  for (std::size_t i = 0; i < 2; ++i) {
    const REAL k = std::exp(l.lnphi[i] - v.lnphi[i]);
    EXPECT_NEAR(r.k[i], k, 1e-10 * k);
  }
  EXPECT_NEAR(r.zv, v.z, 1e-10);
  EXPECT_NEAR(r.zl, l.z, 1e-10);
  EXPECT_EQ(g_thm.iseudv, 1);
  EXPECT_EQ(g_thm.iseudl, 1);
}

class KvPropane : public KvFiles {
 protected:
  void SetUp() override {
    KvFiles::SetUp();
    const eostest::System s = eostest::make_system(Family::kPr, 101, comps_);
    open_spec(kv_spec(comps_, 101, cubic_data(s)));
  }
  // The cache control words and the cached temperature of the K slot.
  static INTEGER control(int k) { return cm_geti(g_thm.isec_pos + g_thm.isec_len - 3 + k); }
  static REAL& cached(int pos) { return *cm_rptr(g_mdc.ci(mdc::kMethodWork) + pos); }
  std::vector<Component> comps_ = {eostest::kPropane};
};

// Pure propane on its Peng-Robinson saturation line (found by bisection on
// the closed form): K = 1.
TEST_F(KvPropane, SaturationLineGivesUnitK) {
  const std::vector<RVec> kij = {{0.0}};
  const REAL t = 300.0;
  auto g = [&](REAL p) {
    const PrResult l = pr_lnphi(comps_, kij, {1.0}, t, p, false);
    const PrResult v = pr_lnphi(comps_, kij, {1.0}, t, p, true);
    return l.lnphi[0] - v.lnphi[0];
  };
  REAL lo = 800.0, hi = 1200.0;
  ASSERT_LT(g(lo) * g(hi), 0.0);
  for (int it = 0; it < 200; ++it) {
    const REAL mid = 0.5 * (lo + hi);
    if ((g(lo) < 0) == (g(mid) < 0)) lo = mid; else hi = mid;
  }
  const KCall r = kcalc(1, 1, {1.0}, {1.0}, t, 0.5 * (lo + hi), 1, 1);
  EXPECT_EQ(r.ier, 0);
  EXPECT_NEAR(r.k[0], 1.0, 1e-8);
  EXPECT_GT(r.zv, 5 * r.zl);
}

// Above the critical temperature at low pressure only a vapour root exists: the liquid gets
// a pseudo-root, flagged, with finite ln phi.
TEST_F(KvPropane, LiquidWithoutLiquidRootIsFlagged) {
  const KCall r = kcalc(1, 1, {1.0}, {1.0}, 400.0, 1000.0, 1, 1);
  EXPECT_EQ(g_thm.iseudl, 0);
  EXPECT_EQ(g_thm.iseudv, 1);
  EXPECT_TRUE(std::isfinite(kv_vec(kvw::kLnPhiL)(1)));
  EXPECT_TRUE(std::isfinite(r.k[0]));
}

// The per-temperature cache: options 2, 4, 1 at one temperature, a new
// temperature, mode 1; a single component (NC = 1, one pair word set).
TEST_F(KvPropane, ParameterCache) {
  // Cache layout for NC = 1: 3 pair words, then a, sqrt a, da, d2a, then T.
  const int kA = 4, kSqa = 5, kT = 8;
  auto poison = [] {
    cached(kA) *= 1.3;
    cached(kSqa) *= std::sqrt(1.3);
  };
  const REAL t = 280.0, p = 500.0;
  const KCall base = kcalc(1, 1, {1.0}, {1.0}, t, p, 1, 1);
  EXPECT_EQ(control(1), eosc::kModeReuse);
  EXPECT_EQ(control(2), eosc::kFilled);
  EXPECT_EQ(control(3), 2);
  EXPECT_EQ(cached(kT), t);
  poison();
  EXPECT_DOUBLE_EQ(kcalc(1, 1, {1.0}, {1.0}, t, p, 1, 11).k[0], base.k[0]);  // 4 above 2: recomputed
  EXPECT_EQ(control(3), 4);
  poison();
  EXPECT_NE(kcalc(1, 1, {1.0}, {1.0}, t, p, 1, 0).k[0], base.k[0]);  // 1: reused
  EXPECT_EQ(control(3), 1);
  kcalc(1, 1, {1.0}, {1.0}, t + 5.0, p, 1, 1);
  EXPECT_EQ(cached(kT), t + 5.0);
  EXPECT_EQ(control(3), 2);
  EXPECT_DOUBLE_EQ(kcalc(1, 1, {1.0}, {1.0}, t, p, 1, 1).k[0], base.k[0]);
  cm_seti(g_thm.isec_pos + g_thm.isec_len - 2, eosc::kModeNever);
  poison();
  EXPECT_DOUBLE_EQ(kcalc(1, 1, {1.0}, {1.0}, t, p, 1, 1).k[0], base.k[0]);  // mode 1: recomputed
}

// Codes in no class of the cubic family, and codes whose kernels are not
// built, give the start values with the status "not available".
TEST_F(KvFiles, UnbuiltAndUnknownCodesAreNotAvailable) {
  for (INTEGER code : {103, 199}) {
    SCOPED_TRACE(code);
    const eostest::System s = eostest::make_system(Family::kPr, 101, kGas);
    open_spec(kv_spec(kGas, code, cubic_data(s)), "c" + std::to_string(code));
    const KCall r = kcalc(5, 5, kY, kX, 280.0, 3000.0, 1, 1);
    EXPECT_EQ(r.ier, kNotAvailable);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(r.k[i], 1.0);
      EXPECT_EQ(r.dkdt[i], 0.1);
    }
    close();
  }
}

// Lee-Kesler-Ploecker (204) and BWRS (110) K-values: K_i = phi_L,i/phi_V,i
// with both phases' ln phi and Z from the equations of state called
// directly (LEEKES mode 1, XBWRS mode 1); dK/dT against central differences.
TEST_F(KvFiles, LeeKeslerAndBwrsKValues) {
  using namespace eostest;
  std::vector<LkComponent> lkc;
  std::vector<BwrsComponent> bwc;
  for (const Component& c : kGas) {
    const REAL vc = lk_vc(c);
    lkc.push_back({c, vc});
    bwc.push_back({c.name, c.tc, 1.0 / vc, c.omega});
  }
  const LkData lk(lkcode::kPloecker, lkc);
  const BwrsData bw(bwc);
  const REAL t = 280.0, p = 3000.0;
  for (INTEGER code : {204, 110}) {
    SCOPED_TRACE(code);
    RVec lv, ll;
    REAL zv = 0, zl = 0;
    if (code == 204) {
      const LkOut v = lk_run(lk, lkmode::kFugacity, 1, 0, t, p, kY);
      const LkOut l = lk_run(lk, lkmode::kFugacity, 2, 0, t, p, kX);
      ASSERT_EQ(v.status, 0);
      ASSERT_EQ(l.status, 0);
      lv = v.phi, ll = l.phi, zv = v.z[0], zl = l.z[1];
    } else {
      const BwrsOut v = bwrs_run(bw, 1, 1, 0, t, p, kY);
      const BwrsOut l = bwrs_run(bw, 1, 2, 0, t, p, kX);
      lv = v.phi, ll = l.phi, zv = v.z, zl = l.z;
    }
    open_spec(kv_spec(kGas, code, {1, 1, {0}, code == 204 ? lk.r : bw.v}),
              "n" + std::to_string(code));
    const KCall r = kcalc(5, 5, kY, kX, t, p, 1, 1);
    ASSERT_EQ(r.ier, 0);
    // The route asks for d ln phi/dT, whose Lee-Kesler roots start from other
    // values: agreement to the root solver's tolerance.
    EXPECT_NEAR(r.zv, zv, 1e-9);
    EXPECT_NEAR(r.zl, zl, 1e-9);
    EXPECT_LT(zl, 0.3);
    EXPECT_GT(zv, 0.8);
    const KCall up = kcalc(5, 5, kY, kX, t + 0.5, p, 1, 1);
    const KCall dn = kcalc(5, 5, kY, kX, t - 0.5, p, 1, 1);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_NEAR(std::log(r.k[i]), ll[i] - lv[i], 1e-8) << i;
      const REAL fd = (up.k[i] - dn.k[i]) / 1.0;
      // Lee-Kesler's d ln phi/dT is a difference over 1 K.
      EXPECT_NEAR(r.dkdt[i], fd, (code == 204 ? 2e-2 : 1e-4) * std::fabs(fd) + 1e-9) << i;
    }
    close();
  }
}

// Code 122 over hydrogen fluoride, water and propane (SRK data of the
// harness with its asymmetric pair words; integer words NC + 4 and NC + 5
// name HF). With HF in both phases the K-values are phi_L/phi_V of TLAEOS
// run directly on the harness mixture; dK/dT against central differences
// (TLAEOS differences ln phi over 0.1 K: 5e-3 off at 320 K), dK/dP against
// central differences and, per phase, sum x_i d ln phi_i/dP = (Z - 1)/P. Without HF the plain
// cubic applies: the K-values of TLTBMX and TLCEOS, derivatives to 1e-6.
TEST_F(KvFiles, HfAssociationKValues) {
  // Hydrogen fluoride: Poling, Prausnitz and O'Connell, The Properties of
  // Gases and Liquids, 5th ed., Appendix A.
  const Component hf{"hydrogen fluoride", 461.0, 6480.0, 0.329};
  const std::vector<Component> c = {hf, eostest::kWater, eostest::kPropane};
  const eostest::System s = eostest::make_system(Family::kSrk, eostest::kTbmx, c);
  BuildMethodData data = cubic_data(s);
  data.ints.insert(data.ints.end(), {1, 1});  // one associating component: HF
  open_spec(kv_spec(c, 122, data), "hf");
  // ln phi and Z of a phase by the kernels themselves.
  auto direct = [&](const RVec& x, REAL t, REAL p, int phase) {
    eostest::Mixture m = s.mix(t, x, 2);
    eostest::Result r = s.solve_mix(m, t, p, phase, 2);
    if (x[0] >= 1e-12)
      TLAEOS(m.am, m.dam, m.d2am, m.abar.data(), m.dabart.data(), m.dabarn.data(), m.bm, m.dbm,
             m.d2bm, m.bbar.data(), m.dbbart.data(), m.dbbarn.data(), phase, 2, 3, p, 101.325,
             s.delta1(), s.delta2(), t, r.z, r.dzdt, r.dzdp, r.phi.data(), r.dphit.data(),
             r.dphip.data(), r.dphin.data(), r.hdep, r.sdep, r.cpdep, r.cvdep, r.cpcv,
             r.dhn.data(), r.dzn.data(), 0, 1, r.iroot, x[0], x.data());
    return r;
  };
  struct Case {
    RVec y, x;
    REAL t, p, dtol;  // dtol: relative tolerance of dK/dT
  };
  const Case cases[] = {
      {{0.6, 0.1, 0.3}, {0.3, 0.6, 0.1}, 320.0, 150.0, 1e-2},
      {{0.3, 0.05, 0.65}, {0.2, 0.7, 0.1}, 360.0, 800.0, 1e-2},
      {{0.0, 0.1, 0.9}, {0.0, 0.9, 0.1}, 320.0, 500.0, 1e-6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "T " << k.t << " y_HF " << k.y[0]);
    const KCall r = kcalc(3, 3, k.y, k.x, k.t, k.p, 1, 1);
    ASSERT_EQ(r.ier, 0);
    const eostest::Result v = direct(k.y, k.t, k.p, 1), l = direct(k.x, k.t, k.p, 2);
    EXPECT_NEAR(r.zv, v.z, 1e-12);
    EXPECT_NEAR(r.zl, l.z, 1e-12);
    for (std::size_t i = 0; i < 3; ++i) {
      const REAL kk = std::exp(l.phi[i] - v.phi[i]);
      EXPECT_NEAR(r.k[i], kk, 1e-10 * kk) << i;
    }
    const REAL* dv = kv_vec(kvw::kDlnPhiVdP).p;
    const REAL* dl = kv_vec(kvw::kDlnPhiLdP).p;
    REAL sv = 0, sl = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      sv += k.y[i] * dv[i];
      sl += k.x[i] * dl[i];
    }
    EXPECT_NEAR(sv, (r.zv - 1) / k.p, 1e-3 * std::fabs(r.zv - 1) / k.p);
    EXPECT_NEAR(sl, (r.zl - 1) / k.p, 1e-3 * std::fabs(r.zl - 1) / k.p);
    const REAL ht = 0.05, hp = 1e-3 * k.p;
    const KCall tp = kcalc(3, 3, k.y, k.x, k.t + ht, k.p, 1, 0);
    const KCall tm = kcalc(3, 3, k.y, k.x, k.t - ht, k.p, 1, 0);
    const KCall pp = kcalc(3, 3, k.y, k.x, k.t, k.p + hp, 1, 0);
    const KCall pm = kcalc(3, 3, k.y, k.x, k.t, k.p - hp, 1, 0);
    for (std::size_t i = 0; i < 3; ++i) {
      const REAL fdt = (tp.k[i] - tm.k[i]) / (2 * ht), fdp = (pp.k[i] - pm.k[i]) / (2 * hp);
      EXPECT_NEAR(r.dkdt[i], fdt, k.dtol * (std::fabs(fdt) + std::fabs(r.k[i]) / k.t)) << i;
      EXPECT_NEAR(r.dkdp[i], fdp, 1e-3 * std::fabs(r.k[i]) / k.p) << i;
    }
  }
}

// SAFT (125) and PHSC (126) K-values of the five-component gas: phi_L/phi_V
// of the drivers run directly, and the derivative and phase checks of the
// cubic codes (the density root, accepted within 1e-5 of its own step, sets
// their tolerance); dK/dP is -K/P for these codes.
TEST_F(KvFiles, ChainModelKValues) {
  // m, sigma (4 A), u/k and e/k (400 K): methane of Huang and Radosz (1990),
  // the others of the order of theirs (test data).
  const std::vector<std::array<REAL, 4>> comps = {{1.0, 0.925, 190.29 / 400, 1.0 / 400},
                                                  {1.6, 0.92, 191.0 / 400, 10.0 / 400},
                                                  {2.0, 0.93, 200.0 / 400, 10.0 / 400},
                                                  {2.5, 0.93, 205.0 / 400, 10.0 / 400},
                                                  {1.4, 0.80, 216.0 / 400, 10.0 / 400}};
  const REAL t = 250.0, p = 3000.0;
  for (INTEGER code : {125, 126}) {
    SCOPED_TRACE(code);
    const bool saft = code == 125;
    const RVec d = chaintest::block_data(saft, comps);
    open_spec(kv_spec(kGas, code, {1, 1, {0}, d}), "s" + std::to_string(code));
    const KCall r = kcalc(5, 5, kY, kX, t, p, 1, 1);
    ASSERT_EQ(r.ier, 0);
    const chaintest::Full v = chaintest::run_block(saft, d, 5, t, p, kY, 1, 2);
    const chaintest::Full l = chaintest::run_block(saft, d, 5, t, p, kX, 2, 2);
    EXPECT_NEAR(r.zv, v.z, 1e-12);
    EXPECT_NEAR(r.zl, l.z, 1e-12);
    EXPECT_GT(v.z, 0.7);
    EXPECT_LT(l.z, 0.3);
    for (std::size_t i = 0; i < 5; ++i) {
      const REAL k = std::exp(l.phi[i] - v.phi[i]);
      EXPECT_NEAR(r.k[i], k, 1e-10 * k) << i;
    }
    check_derivatives(t, p, 1e-4, false);
    close();
  }
}

// Code 109 (excess-Gibbs rule with NRTL) K-values of the five-component gas:
// phi_L/phi_V of TLALFA, T8NRTL, TLGEMX and TLCEOS run directly on the same
// data (G scaled by the covolumes of the resident block), and the derivative
// and phase checks of the cubic codes. The NRTL data are laid out for all
// five components, so a vapour of four is not evaluated (no data).
TEST_F(KvFiles, NrtlRuleKValues) {
  const eostest::System s = eostest::make_system(Family::kPr, eostest::kTbmx, kGas);
  auto [ints, reals] = eostest::nrtl_method_data(s, 2);
  open_spec(kv_spec(kGas, 109, {1, 1, ints, reals}), "nrtl");
  const REAL t = 250.0, p = 3000.0;
  const KCall r = kcalc(5, 5, kY, kX, t, p, 1, 1);
  ASSERT_EQ(r.ier, 0);
  const CubicBlock blk = s.block();
  auto direct = [&](const RVec& x, int phase) {
    eostest::GeData ge = eostest::nrtl_data(5, 2);
    RVec sqa(5), a(5), da(5), d2a(5), lng(5), dlng(5), lmat(25), work(20);
    RVec cache(nrtl_cache_words(5));
    TLALFA(blk.sqac(), blk.par(), blk.iform(), 2, 3, 5, t, blk.tc(), sqa.data(), a.data(),
           da.data(), d2a.data());
    REAL g = 0, h = 0;
    INTEGER st = 0;
    T8NRTL(x.data(), t, p, 5, 0, ge.reals.data(), 0, ge.ints.data(), 0, cache.data(), 0, nullptr,
           0, work.data(), 20, nullptr, 0, lng.data(), dlng.data(), nullptr, lmat.data(), g, h,
           nullptr, st);
    eostest::Mixture m = s.mix(t, x, 2);  // sized vectors; replaced below
    TLGEMX(a.data(), da.data(), d2a.data(), blk.b(), lng.data(), dlng.data(), lmat.data(), g, h,
           t, 2, 5, s.delta1(), s.delta2(), x.data(), m.am, m.dam, m.d2am, m.abar.data(),
           m.dabart.data(), m.dabarn.data(), m.bm, m.dbm, m.d2bm, m.bbar.data(),
           m.dbbart.data(), m.dbbarn.data(), 0.0);
    return s.solve_mix(m, t, p, phase, 2);
  };
  const eostest::Result v = direct(kY, 1), l = direct(kX, 2);
  EXPECT_NEAR(r.zv, v.z, 1e-12);
  EXPECT_NEAR(r.zl, l.z, 1e-12);
  for (std::size_t i = 0; i < 5; ++i) {
    const REAL k = std::exp(l.phi[i] - v.phi[i]);
    EXPECT_NEAR(r.k[i], k, 1e-10 * k) << i;
  }
  check_derivatives(t, p, 1e-6, true, false);
}

// Code 113 (excess-Gibbs rule with UNIFAC, van der Waals solver constants)
// K-values of methane to CO2: the derivative and phase checks of the cubic
// codes on all five components (113 is not a cubic code of the class test:
// dK/dP is -K/P).
TEST_F(KvFiles, UnifacRuleKValues) {
  const eostest::System s = eostest::make_system(Family::kPr, eostest::kTbmx, kGas);
  auto [ints, reals] = eostest::unifac_method_data(s, 3, 0.3, 2e-3);
  open_spec(kv_spec(kGas, 113, {1, 1, ints, reals}), "unifac");
  const KCall r = kcalc(5, 5, kY, kX, 250.0, 3000.0, 1, 1);
  ASSERT_EQ(r.ier, 0);
  EXPECT_GT(r.zv, 0.5);
  EXPECT_LT(r.zl, 0.3);
  check_derivatives(250.0, 3000.0, 1e-6, false, false);
}

}  // namespace
}  // namespace tvx::kvtest
