// The virial vapour (slot-17 code 210) on the activity route: the vapour
// fugacity coefficients of FVCALC and the saturated-vapour coefficients of
// the liquid standard state equal the pair kernels run directly, and the
// K-values with their temperature derivative, on a built database.
#include <cmath>

#include "eos/tltvir.hpp"
#include "phaseeq/accalc.hpp"
#include "phaseeq/flcalc.hpp"
#include "phaseeq/fvcalc.hpp"
#include "tests/phaseeq/kvtest.hpp"

namespace tvx::kvtest {
namespace {

const std::vector<Component> kVirPair = {eostest::kPropane, eostest::kButane};
constexpr REAL kVirA[2] = {15.2, 14.7}, kVirB[2] = {-2500.0, -2800.0}, kVirC = -20.0;
REAL virial_psat(int i, REAL t) { return std::exp(kVirA[i] + kVirB[i] / (t + kVirC)); }
constexpr REAL kVc[2] = {0.2000, 0.2550};  // m3/kmol

// Dipole moments, association parameters (both 0), Tc, Pc, Vc, omega.
RVec virial_data() {
  RVec r = {0.0, 0.0, 0.0, 0.0};
  for (const Component& c : kVirPair) r.push_back(c.tc);
  for (const Component& c : kVirPair) r.push_back(c.pc);
  r.insert(r.end(), {kVc[0], kVc[1]});
  for (const Component& c : kVirPair) r.push_back(c.omega);
  return r;
}

// Wilson a_ij (K) and V (m3/kmol) of the pair; cache mode 2.
constexpr REAL kVirA12 = 150.0, kVirA21 = -60.0, kVirV1 = 0.0756, kVirV2 = 0.1014;
// Binary Wilson ln gamma (Wilson, J. Am. Chem. Soc. 86 (1964) 127).
RVec virial_wilson_lng(REAL x1, REAL t) {
  const REAL l12 = kVirV2 / kVirV1 * std::exp(-kVirA12 / t), l21 = kVirV1 / kVirV2 * std::exp(-kVirA21 / t);
  const REAL x2 = 1 - x1, s1 = x1 + l12 * x2, s2 = x2 + l21 * x1;
  const REAL c = l12 / s1 - l21 / s2;
  return {-std::log(s1) + x2 * c, -std::log(s2) - x1 * c};
}

struct Pairs {
  RVec b = RVec(3), db = RVec(3), d2b = RVec(3);
};
Pairs pairs(REAL t) {
  const RVec d = virial_data();
  Pairs p;
  TLVBIJ(d.data(), d.data() + 2, 3, 2, d.data() + 10, d.data() + 6, d.data() + 4, t, d.data() + 8,
         p.b.data(), p.db.data(), p.d2b.data());
  return p;
}

class VirialRoute : public KvFiles {
 protected:
  void SetUp() override {
    KvFiles::SetUp();
    const BuildMethodData wilson{1, 1, {0, 0, 0, 0, 2, 0}, {0.0, kVirA21, kVirA12, 0.0, kVirV1, kVirV2}};
    DatabaseSpec d = kv_spec(kVirPair, 404, wilson, th::kRouteActivity);
    d.correlations = {antoine_set({kVirA[0], kVirA[1]}, {kVirB[0], kVirB[1]}, kVirC)};
    ThSetSpec& s = d.method_sets[0];
    s.code[th::kSlotPhi] = 210;
    s.dir[th::kSlotPhi] = 2;
    s.header[th::kHwActPhi] = 1;
    d.method_data.push_back({1, 2, {0}, virial_data()});
    open_spec(d, "vir");
  }
};

// ln phi of the vapour: (2 sum_j y_j B_ij - B) P/(R T) (Prausnitz, Lichtenthaler
// and de Azevedo, Molecular Thermodynamics of Fluid-Phase Equilibria, 3rd ed.,
// eq. 5-34); the liquid: ln gamma + ln Psat + B_ii Psat/(R T) (Wilson);
// K-values and dK/dT (central differences) of both.
TEST_F(VirialRoute, VapourLiquidAndKValues) {
  const REAL t = 300.0, p = 600.0, h = 1e-3;
  const RVec y = {0.7, 0.3}, x = {0.4, 0.6};
  const Pairs b = pairs(t);
  const REAL rt = kGasConstant * t;
  const REAL b11 = b.b[0], b12 = b.b[1], b22 = b.b[2];
  const REAL bm = y[0] * y[0] * b11 + 2 * y[0] * y[1] * b12 + y[1] * y[1] * b22;
  const REAL lnv[2] = {(2 * (y[0] * b11 + y[1] * b12) - bm) * p / rt,
                       (2 * (y[0] * b12 + y[1] * b22) - bm) * p / rt};
  RVec lv(2);
  REAL z = 0;
  INTEGER e = 0, sw = 0;
  FVCALC(2, y.data(), lv.data(), t, p, z, 1, 0, nullptr, 0, e, sw);
  ASSERT_EQ(e, 0);
  EXPECT_NEAR(z, 1 + bm * p / rt, 1e-13);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(lv[i], lnv[i], 1e-13);

  RVec ll(2);
  const INTEGER pres[2] = {1, 1};
  FLCALC(2, x.data(), ll.data(), t, p, z, 1, 0, pres, 0, e, sw);
  ASSERT_EQ(e, 0);
  const REAL bii[2] = {b11, b22};
  const RVec lg = virial_wilson_lng(x[0], t);
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(ll[i], lg[i] + std::log(virial_psat(i, t)) + bii[i] * virial_psat(i, t) / rt, 1e-12);

  const KCall r = kcalc(2, 2, y, x, t, p);
  ASSERT_EQ(r.ier, 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(std::log(r.k[i]), ll[i] - lnv[i] - std::log(p), 1e-12);
    const REAL d = (kcalc(2, 2, y, x, t + h, p).k[i] - kcalc(2, 2, y, x, t - h, p).k[i]) / (2 * h);
    EXPECT_NEAR(r.dkdt[i], d, 1e-6 * std::fabs(d));
  }
}

// The composition matrix n d ln phi_i/dn_k of the vapour against central
// differences in the mole numbers, and its Gibbs-Duhem row sums.
TEST_F(VirialRoute, CompositionMatrix) {
  const REAL t = 320.0, p = 900.0, h = 1e-6;
  const RVec y = {0.6, 0.4};
  RVec lv(2);
  REAL z = 0;
  INTEGER e = 0, sw = 0;
  FVCALC(2, y.data(), lv.data(), t, p, z, 1111, 0, nullptr, 0, e, sw);
  ASSERT_EQ(e, 0);
  RVec m(kv_vec(kvw::kDlnPhiVdN).p, kv_vec(kvw::kDlnPhiVdN).p + 4);
  for (int k = 0; k < 2; ++k) {
    RVec lp(2), lm(2);
    RVec np = y, nm = y;
    np[k] += h;
    nm[k] -= h;
    const REAL sp = np[0] + np[1], sm = nm[0] + nm[1];
    for (REAL& v : np) v /= sp;
    for (REAL& v : nm) v /= sm;
    FVCALC(2, np.data(), lp.data(), t, p, z, 0, 0, nullptr, 0, e, sw);
    FVCALC(2, nm.data(), lm.data(), t, p, z, 0, 0, nullptr, 0, e, sw);
    for (int i = 0; i < 2; ++i)
      EXPECT_NEAR(m[static_cast<std::size_t>(k * 2 + i)], (lp[i] - lm[i]) / (2 * h), 1e-7);
  }
  for (int k = 0; k < 2; ++k)
    EXPECT_NEAR(y[0] * m[static_cast<std::size_t>(k * 2)] + y[1] * m[static_cast<std::size_t>(k * 2 + 1)], 0.0, 1e-14);
}

}  // namespace
}  // namespace tvx::kvtest
