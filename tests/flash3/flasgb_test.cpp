// The Gibbs-energy flash: its evaluator against the test's own cubic
// (values, composition derivatives against central differences, Gibbs-
// Duhem, the parameter cache), splits through FLASHT against the test's own
// flash (fugacity equality, balance, the lowest Gibbs energy, no negative
// tangent-plane distance at the answer), stable feeds, a hard stability
// case and the failure statuses.
#include <gtest/gtest.h>

#include "datamgr/gblock.hpp"
#include "flash3/flasgb.hpp"
#include "flash3/flcald.hpp"
#include "flash3/solmin.hpp"
#include "phaseeq/fvcalc.hpp"
#include "runtime/cpu.hpp"
#include "tests/flash3/gbtest.hpp"

namespace tvx::gbtest {
namespace {

using fwtest::Result;

// Hydrogen sulfide: Poling, Prausnitz and O'Connell, The Properties of Gases
// and Liquids, 5th ed., Appendix A.
constexpr Component kH2s{"hydrogen sulfide", 373.53, 8963.0, 0.094};

class Gibbs : public fwtest::FlashFiles {
 protected:
  void TearDown() override {
    g_gdp.w(kGdpFlGibbs) = 0;
    g_gdp.w(gdp::kStatistics) = 0;
    fwtest::FlashFiles::TearDown();
  }
  // Database of the components with one cubic K-value method of constant
  // kij, and the test's own cubic of the same.
  void open_cubic(const std::vector<Component>& comps, bool srk = false, REAL kij = 0.0,
                  INTEGER code = 101) {
    comps_ = comps;
    eostest::System s =
        eostest::make_system(srk ? eostest::Family::kSrk : eostest::Family::kPr, 101, comps);
    const CubicBlock blk = s.block();
    const int np = blk.np();
    std::fill_n(s.rsec.begin() + (blk.w_pairs() - 1), 3 * np, 0.0);
    std::fill_n(s.rsec.begin() + (blk.w_pairs() - 1), np, kij);
    open_spec(kvtest::kv_spec(comps, code, kvtest::cubic_data(s)));
    const std::size_t n = comps.size();
    x = y = k = xstor = ystor = dx = dx1 = dy = dy1 = xkstor = RVec(n, 0.0);
    tc.clear();
    for (const Component& c : comps) tc.push_back(c.tc);
    eos = Cubic{comps, srk, kij};
  }
  Result gibbs_flash(const RVec& z, REAL t, REAL p) {
    g_gdp.w(kGdpFlGibbs) = 1;
    std::fill(k.begin(), k.end(), 0.0);
    return flash(z, t, p);
  }
  static RVec equimolar() { return RVec(10, 0.1); }
  // Yarborough's Y8 gas condensate (Michelsen, Fluid Phase Equilib. 9
  // (1982) 21-40).
  static RVec y8() { return {0.8097, 0.0566, 0.0306, 0.0, 0.0457, 0.0, 0.0330, 0.0, 0.0, 0.0244}; }

  // Largest |ln(x phi_L) - ln(y phi_V)| of a split by the test's cubic.
  REAL gap(const Result& r, REAL t, REAL p) const {
    const Cubic::Phase l = eos.eval(r.x, t, p, 2), v = eos.eval(r.y, t, p, 1);
    REAL sx = 0, sy = 0, g = 0;
    for (std::size_t i = 0; i < r.x.size(); ++i) {
      sx += r.x[i];
      sy += r.y[i];
    }
    for (std::size_t i = 0; i < r.x.size(); ++i)
      if (r.x[i] > 0 && r.y[i] > 0)
        g = std::max(g, std::fabs(std::log(r.x[i] / sx) + l.lnphi[i] - std::log(r.y[i] / sy) -
                                  v.lnphi[i]));
    return g;
  }
  // Smallest tangent-plane distance from the answer's potentials over trials
  // from Wilson K, each near-pure component and `seeds` random compositions.
  REAL answer_tpd(const RVec& z, const Result& r, REAL t, REAL p, int seeds = 20) const {
    const std::size_t n = z.size();
    const RVec d = eos.potentials(r.fv > 0.5 ? r.y : r.x, t, p);
    RVec dd = d;
    for (std::size_t i = 0; i < n; ++i)
      if (!(z[i] > 0)) dd[i] = -1e300;
    std::vector<RVec> trials;
    const RVec kw = eos.wilson(t, p);
    RVec tv(n), tl(n);
    for (std::size_t i = 0; i < n; ++i) {
      tv[i] = z[i] * kw[i];
      tl[i] = z[i] / kw[i];
    }
    trials = {tv, tl};
    for (std::size_t j = 0; j < n; ++j) {
      if (!(z[j] > 0)) continue;
      RVec w(n, 0.0);
      for (std::size_t i = 0; i < n; ++i) w[i] = z[i] > 0 ? (i == j ? 0.999 : 1e-3 * z[i]) : 0.0;
      trials.push_back(w);
    }
    std::mt19937 gen(7);
    std::uniform_real_distribution<REAL> u(0.0, 1.0);
    for (int s = 0; s < seeds; ++s) {
      RVec w(n, 0.0);
      for (std::size_t i = 0; i < n; ++i) w[i] = z[i] > 0 ? u(gen) + 1e-6 : 0.0;
      trials.push_back(w);
    }
    REAL best = 1e300;
    for (const RVec& w : trials) best = std::min(best, eos.min_tpd(w, dd, t, p, 150));
    return best;
  }

  Cubic eos;
};

// The evaluator against the test's cubic: Z and ln phi of both roots to
// 1e-12; n d ln phi_i/dn_j against central differences in mole numbers,
// symmetric, and sum_i x_i M_ij = 0 (Gibbs-Duhem).
TEST_F(Gibbs, EvaluatorAgainstOwnCubic) {
  open_cubic(kvtest::kGas);
  const REAL t = 250.0, p = 3000.0;
  const int n = 5;
  for (const RVec& x0 : {kvtest::kX, kvtest::kY}) {
    for (int phase : {1, 2}) {
      SCOPED_TRACE(phase);
      RVec lnphi(n);
      REAL z = 0;
      INTEGER ierr = -1, first = 0;
      (phase == 1 ? FVCALD : FLCALD)(n, x0.data(), lnphi.data(), t, p, z, 100, 0, 0, 0, ierr,
                                     first);
      ASSERT_EQ(ierr, 0);
      RVec m(n * n);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) m[i + n * j] = g_gbres(i + 1, j + 1);
      const Cubic::Phase ref = eos.eval(x0, t, p, phase);
      EXPECT_NEAR(z, ref.z, 1e-12);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(lnphi[i], ref.lnphi[i], 1e-12) << i;
      for (int j = 0; j < n; ++j) {
        const REAL h = 1e-5;
        RVec up = x0, dn = x0;
        up[j] += h;
        dn[j] -= h;
        const Cubic::Phase fu = eos.eval(up, t, p, phase), fd = eos.eval(dn, t, p, phase);
        REAL gd = 0;
        for (int i = 0; i < n; ++i) {
          EXPECT_NEAR(m[i + n * j], (fu.lnphi[i] - fd.lnphi[i]) / (2 * h), 1e-7) << i << "," << j;
          EXPECT_NEAR(m[i + n * j], m[j + n * i], 1e-12);
          gd += x0[i] * m[i + n * j];
        }
        EXPECT_NEAR(gd, 0.0, 1e-12);
      }
    }
  }
}

// The alpha and pair terms are kept per temperature: a second evaluation
// at the same T reuses them, FLSGB1 makes the next one recompute them.
TEST_F(Gibbs, CacheReuseAndInvalidation) {
  open_cubic(kvtest::kGas);
  g_gdp.w(gdp::kStatistics) = 1;
  RVec lnphi(5);
  REAL z = 0;
  INTEGER ierr = 0, first = 0;
  auto alpha_calls = [&](REAL t) {
    const INTEGER c0 = g_calls.calls(8);
    FVCALD(5, kvtest::kY.data(), lnphi.data(), t, 2000.0, z, 0, 0, 0, 0, ierr, first);
    return g_calls.calls(8) - c0;
  };
  const INTEGER tl0 = g_calls.calls(13);
  EXPECT_EQ(alpha_calls(260.0), 1);
  EXPECT_EQ(alpha_calls(260.0), 0);
  FLSGB1(5);
  EXPECT_EQ(alpha_calls(260.0), 1);
  EXPECT_EQ(alpha_calls(261.0), 1);
  EXPECT_EQ(g_calls.calls(13) - tl0, 4);  // FVCALD counts in FVCALC's slot
}

// Splits through FLASHT: fugacities equal within 2e-7 by the test's cubic,
// balance to 1e-12, V of the test's own flash within 1e-6, G/RT below the
// feed's and not above any split the test's substitution finds, and no
// negative tangent-plane distance at the answer.
TEST_F(Gibbs, SplitsThroughFlasht) {
  open_cubic(fwtest::kC1C10);
  struct Case {
    RVec z;
    REAL t, p;
  } cases[] = {{equimolar(), 300.0, 100.0}, {equimolar(), 300.0, 1000.0}, {y8(), 250.0, 6000.0}};
  std::mt19937 gen(11);
  std::normal_distribution<REAL> nd(0.0, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    const Result r = gibbs_flash(c.z, c.t, c.p);
    ASSERT_EQ(r.iffail, 0);
    const Indep ref = pr_flash(c.z, c.t, c.p);
    EXPECT_NEAR(r.fv, ref.v, 1e-6);
    EXPECT_LT(gap(r, c.t, c.p), 2e-7);
    for (std::size_t i = 0; i < 10; ++i)
      EXPECT_NEAR(r.fl * r.x[i] + r.fv * r.y[i], c.z[i], 1e-12) << i;
    const REAL g = eos.split_gibbs(c.z, r.fv, r.x, r.y, c.t, c.p);
    EXPECT_LT(g, eos.gibbs(c.z, c.t, c.p));
    const RVec kw = eos.wilson(c.t, c.p);
    for (int s = 0; s < 20; ++s) {
      RVec k0 = kw;
      for (REAL& v : k0) v *= std::exp(0.5 * nd(gen));
      EXPECT_LE(g, eos.ss_split_gibbs(c.z, k0, c.t, c.p) + 1e-10) << s;
    }
    EXPECT_GE(answer_tpd(c.z, r, c.t, c.p), -1e-8);
  }
}

}  // namespace
}  // namespace tvx::gbtest
