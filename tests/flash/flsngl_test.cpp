// K-values of a single-phase result on the Peng-Robinson chain: the
// incipient phase at convergence, its K-values against a closed-form
// Peng-Robinson evaluation (Peng and Robinson, Ind. Eng. Chem. Fundam. 15
// (1976) 59-64, kij 0), the untouched components, the K = 0 edge.
#include <algorithm>
#include <cmath>

#include "flash/flsngl.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "thermo/fcinit.hpp"

namespace tvx::kvtest {
namespace {

using eostest::Family;

class Flsngl : public KvFiles {
 protected:
  void SetUp() override {
    KvFiles::SetUp();
    eostest::System s = eostest::make_system(Family::kPr, 101, kGas);
    // kij 0: every pair coefficient word cleared.
    const CubicBlock blk = s.block();
    const std::size_t pairs = kGas.size() * (kGas.size() - 1) / 2;
    const std::size_t words = static_cast<std::size_t>(eostest::layout_pair_words(101)) * pairs;
    std::fill_n(s.rsec.begin() + (blk.w_pairs() - 1), words, 0.0);
    open_spec(kv_spec(kGas, 101, cubic_data(s)));
  }
  // Wilson start K-values.
  static RVec wilson(REAL t, REAL p) {
    RVec k;
    for (const Component& c : kGas)
      k.push_back(c.pc / p * std::exp(5.373 * (1.0 + c.omega) * (1.0 - c.tc / t)));
    return k;
  }
  // Runs FLSNGL over ncvl of the 5 components; entries above ncvl hold a sentinel.
  INTEGER run(INTEGER mode, INTEGER maxit, INTEGER ncvl, const RVec& z, REAL t, REAL p) {
    y = x = RVec(5, 0.0);  // component 5 absent from both phases
    kold = RVec(5, kSentinel);
    INTEGER ierr = -7;
    REAL zv = 0, zl = 0, a15 = 0;
    FLSNGL(mode, maxit, 5, ncvl, z.data(), y.data(), x.data(), k.data(), kold.data(), t, p, 1, zv,
           zl, a15, 0, 0, 6, 9, 1e-4, 1e-10, 5, ierr, dkmax);
    return ierr;
  }
  static constexpr REAL kSentinel = -3.0;
  std::vector<std::vector<REAL>> kij = std::vector<RVec>(5, RVec(5, 0.0));
  RVec y, x, kold, k;
  REAL dkmax = -1.0;
};

// A compressed liquid (250 K, 3000 kPa) with its incipient vapour and a gas
// (350 K, 1000 kPa) with its incipient liquid: converged, y = K z / sum(K z)
// (or x = (z/K) / sum(z/K)), and K from the returned pair against the
// closed-form Peng-Robinson fugacity coefficients.
TEST_F(Flsngl, IncipientPhaseConverges) {
  const RVec kGasLean = {0.5, 0.1, 0.1, 0.2, 0.1};
  struct Case {
    INTEGER mode;
    const RVec& z;
    REAL t, p;
  } cases[] = {{kSnglLiquid, kX, 250.0, 3000.0}, {kSnglVapour, kGasLean, 350.0, 1000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    k = wilson(c.t, c.p);
    ASSERT_EQ(run(c.mode, 200, 5, c.z, c.t, c.p), -7);  // ierr not written
    EXPECT_LT(dkmax, 1e-10);
    // Both phases at real roots of their own kind (no pseudo-root).
    EXPECT_EQ(g_thm.iseudv, 1);
    EXPECT_EQ(g_thm.iseudl, 1);
    const RVec& held = c.mode == kSnglLiquid ? x : y;
    const RVec& inc = c.mode == kSnglLiquid ? y : x;
    REAL s = 0;
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(held[i], c.z[i]);
      s += c.mode == kSnglLiquid ? k[i] * c.z[i] : c.z[i] / k[i];
    }
    const PrResult v = pr_lnphi(kGas, kij, y, c.t, c.p, true);
    const PrResult l = pr_lnphi(kGas, kij, x, c.t, c.p, false);
    ASSERT_FALSE(v.lnphi.empty());
    ASSERT_FALSE(l.lnphi.empty());
    for (std::size_t i = 0; i < 5; ++i) {
      const REAL want = c.mode == kSnglLiquid ? k[i] * c.z[i] / s : c.z[i] / k[i] / s;
      EXPECT_NEAR(inc[i], want, 1e-8 * want);
      EXPECT_NEAR(std::log(k[i]), l.lnphi[i] - v.lnphi[i], 1e-9);
    }
  }
}

// Over the first 4 of 5 components: the fifth is never touched; with an
// evaluation limit of 1 a present component of K = 0 makes the incipient
// liquid that component, and kold holds the K-values before the call.
TEST_F(Flsngl, LimitUntouchedAndZeroK) {
  RVec z = {0.85, 0.08, 0.03, 0.04, 0.0};
  k = wilson(300.0, 2000.0);
  k[3] = 0.0;
  const RVec k0 = k;
  run(kSnglVapour, 1, 4, z, 300.0, 2000.0);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(kold[i], k0[i]);
  EXPECT_NEAR(x[3], 1.0, 1e-15);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_LT(x[i], 1e-25);
  EXPECT_EQ(x[4], 0.0);
  EXPECT_EQ(y[4], 0.0);
  EXPECT_EQ(kold[4], kSentinel);
  EXPECT_GT(k[3], 0.0);  // evaluated at the pair
}

}  // namespace
}  // namespace tvx::kvtest
