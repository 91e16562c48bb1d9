// The two-phase flash and the free-water flash (the dispatch's default
// route) near the phase envelope, where successive substitution converges
// slowly: through the isothermal dispatch FLASTP at the default tolerances,
// the vapour fraction within 2e-4 (relative) of the same route at a 1e-10
// K-value tolerance; the split's fugacities equal by the test's own cubic
// and its balance closed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datamgr/gblock.hpp"
#include "runtime/tolx1.hpp"
#include "tests/flash3/gbtest.hpp"

namespace tvx::gbtest {
namespace {

constexpr int kEnvelopeTolK = 4;     // the two-phase flash's K-value tolerance word
constexpr int kEnvelopeTolFrac = 6;  // the free-water flash's fraction tolerance word

// The two routes: the two-phase flash (flash method switch 2) and the
// free-water flash (switch 0), whose K-value tolerance is the problem's
// two-phase tolerance word and whose splits carry a single-precision
// polish of the balance: its pass-to-pass K-value change has a floor near
// 2e-10, so its tight reference asks 1e-9.
struct Route {
  INTEGER method;
  REAL tight;    // K-value tolerance of the reference
  REAL gap;      // fugacity gap of the default answer
  REAL balance;  // material balance of both answers
};
constexpr Route kRoutes[] = {{2, 1e-10, 1e-4, 1e-10}, {0, 1e-9, 1e-3, 1e-6}};

class FlashnEnvelope : public fwtest::FlashFiles {
 protected:
  void TearDown() override {
    g_tol = TolBlock{};
    g_fls = FlashState{};
    g_gdp.w(fdbg::kMethod) = 0;
    g_gto.r(gto::kTwoPhaseTol) = tol0_;
    fwtest::FlashFiles::TearDown();
  }
  // Peng-Robinson database of the components with pair coefficients km.
  void open_pairs(const std::vector<Component>& comps, const std::vector<RVec>& km) {
    comps_ = comps;
    open_spec(pair_spec(comps, km));
    eos = Cubic{comps, false, 0.0, km};
    tol0_ = g_gto.r(gto::kTwoPhaseTol);
  }
  using Answer = Dispatched;
  // The route of the dispatch at K-value tolerance tolk (the default when
  // 0; the free-water flash's fraction tolerance likewise).
  Answer dispatch(const Route& r, const RVec& z, REAL t, REAL p, REAL tolk) {
    g_tol = TolBlock{};
    g_gto.r(gto::kTwoPhaseTol) = tol0_;
    if (tolk > 0) {
      g_tol.w(kEnvelopeTolK) = tolk;
      g_gto.r(gto::kTwoPhaseTol) = tolk;
      g_tol.w(kEnvelopeTolFrac) = tolk;
    }
    g_fls = FlashState{};
    g_gdp.w(fdbg::kMethod) = r.method;
    return dispatch_flastp(z, t, p, comps_);
  }
  // The default answer against the tight one on each route.
  void expect_settled(const RVec& z, REAL t, REAL p, REAL ref_gap) {
    for (const Route& r : kRoutes) {
      SCOPED_TRACE(testing::Message() << "route " << r.method << " z1 " << z[0] << " P " << p);
      const Answer ref = dispatch(r, z, t, p, r.tight), a = dispatch(r, z, t, p, 0.0);
      ASSERT_EQ(ref.iffail, 0);
      ASSERT_EQ(a.iffail, 0);
      ASSERT_GT(ref.fv, 0.0);
      ASSERT_LT(ref.fv, 1.0);
      EXPECT_NEAR(a.fv, ref.fv, 2e-4 * ref.fv);
      EXPECT_LT(gap(ref, t, p), r.method == 2 ? ref_gap : 1e-6);
      EXPECT_LT(gap(a, t, p), r.gap);
      for (const Answer* s : {&ref, &a})
        for (std::size_t i = 0; i < z.size(); ++i)
          EXPECT_NEAR((1 - s->fv) * s->x[i] + s->fv * s->y[i], z[i], r.balance) << i;
    }
  }
  REAL gap(const Answer& a, REAL t, REAL p) const { return eos.split_gap(a.x, a.y, t, p, 2, 1); }
  Cubic eos;
  REAL tol0_ = 0.0;
};

// Methane/carbon dioxide (kij 0.095) at 220 K, where the passes of
// successive substitution contract by about 0.8 to 0.9 near 6 MPa, and a
// methane/carbon dioxide/ethane feed; fractions from near the bubble line
// (a few tenths of a percent vapour) to near the dew line. The answer at the
// default tolerances against the same dispatch at a 1e-10 K tolerance:
// vapour fraction within 2e-4 relative; both with the balance closed and
// equal fugacities by the test's own cubic (to the K tolerance).
TEST_F(FlashnEnvelope, DefaultToleranceMatchesTightFlash) {
  struct Case {
    RVec z;
    REAL p;
  };
  struct Set {
    std::vector<Component> comps;
    std::vector<RVec> km;
    std::vector<Case> cases;
  };
  const std::vector<Set> sets = {
      {{eostest::kMethane, eostest::kCo2},
       {{0.0, 0.095}, {0.095, 0.0}},
       {{{0.4, 0.6}, 5500.0},
        {{0.5, 0.5}, 5500.0},
        {{0.6, 0.4}, 6000.0},
        {{0.6, 0.4}, 6200.0},
        {{0.7, 0.3}, 6200.0},
        {{0.7, 0.3}, 6400.0},
        {{0.8, 0.2}, 5500.0},
        {{0.8, 0.2}, 6200.0}}},
      {{eostest::kMethane, eostest::kCo2, eostest::kEthane},
       {{0.0, 0.095, 0.0}, {0.095, 0.0, 0.13}, {0.0, 0.13, 0.0}},
       {{{0.5, 0.3, 0.2}, 4000.0},
        {{0.5, 0.3, 0.2}, 4400.0},
        {{0.5, 0.3, 0.2}, 4550.0},
        {{0.7, 0.2, 0.1}, 3000.0},
        {{0.7, 0.2, 0.1}, 5500.0},
        {{0.3, 0.5, 0.2}, 3000.0}}},
  };
  const REAL t = 220.0;
  for (const Set& s : sets) {
    open_pairs(s.comps, s.km);
    for (const Case& c : s.cases) expect_settled(c.z, t, c.p, 1e-9);
  }
}

// Yarborough's Y8 gas condensate (Michelsen, Fluid Phase Equilib. 9 (1982)
// 21-40; Peng-Robinson, kij 0) at 300 K approaching its critical region,
// where the passes contract by 0.9 to 0.99: the default-tolerance answer
// within 2e-4 (relative) of the 1e-10 one, the balance closed.
TEST_F(FlashnEnvelope, NearCriticalGasCondensate) {
  const std::size_t n = fwtest::kC1C10.size();
  open_pairs(fwtest::kC1C10, std::vector<RVec>(n, RVec(n, 0.0)));
  const RVec z = {0.8097, 0.0566, 0.0306, 0.0, 0.0457, 0.0, 0.0330, 0.0, 0.0, 0.0244};
  const REAL t = 300.0;
  for (REAL p : {19900.0, 20700.0, 21400.0}) expect_settled(z, t, p, 1e-8);
}

}  // namespace
}  // namespace tvx::gbtest
