// The sour-water second-liquid methods (codes 503 and 510) in TLKLLE: on a
// stored two-liquid result the model gives the K-values of the special
// components over liquid 2, and D, K1 and the liquid-2 coefficients follow
// from them so that both liquids and the vapour have equal fugacities; the
// data positions and the K-value route are put back on every exit; the
// same through the K-value entry (KCALCP, KCALC2, TLSPLT).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "phaseeq/kcalc.hpp"
#include "phaseeq/fvcalc.hpp"
#include "phaseeq/sourex.hpp"
#include "tests/phaseeq/gpswdata.hpp"
#include "tests/phaseeq/lltest.hpp"
#include "tests/phaseeq/sourtab.hpp"
#include "thermo/fcinit.hpp"

namespace tvx::lltest {
namespace {

// Water, ammonia, carbon dioxide, hydrogen sulfide, n-octane. Critical
// constants: Poling, Prausnitz and O'Connell, 5th ed., Appendix A.
const std::vector<Component> kSourComps = {eostest::kWater,
                                           {"ammonia", 405.40, 11333.0, 0.257},
                                           eostest::kCo2,
                                           {"hydrogen sulfide", 373.20, 8940.0, 0.090},
                                           kOctane};
constexpr INTEGER kSourN = 5;
constexpr INTEGER kOctanePos = 5;

// 503: components of ammonia, carbon dioxide, hydrogen sulfide and water,
// six presence flags, the count word.
const std::vector<INTEGER> kWords503 = {2, 3, 4, 1, 0, 0, 0, 0, 0, 0, 4};

struct Positions {
  INTEGER ipos, rpos, ilen, rlen;
  bool operator==(const Positions&) const = default;
};
Positions positions() {
  return {g_thm.isec_pos, g_thm.rsec_pos, g_thm.isec_len, g_thm.rsec_len};
}

class SourLiquid : public LlFiles {
 protected:
  // Slots 1 and 2 the special code on a block whose general part is the
  // asymmetric cubic with every pair coefficient 0 but the water/n-octane
  // kij = kji = kw; water through the equation of state.
  void open_special(INTEGER code, REAL kw = 0.5) {
    eostest::System s = eostest::make_system(eostest::Family::kPr, eostest::kAsymPower, kSourComps);
    const CubicBlock blk = s.block();
    const int np = kSourN * (kSourN - 1) / 2;
    REAL* pw = &s.rsec[static_cast<std::size_t>(blk.w_pairs() - 1)];
    for (int k = 0; k < 6 * np; ++k) pw[k] = 0.0;  // E, F, G of kij and kji
    const int water_octane = 6;                    // pairs (2,1) (3,1) (3,2) (4,1) (4,2) (4,3) (5,1)
    pw[water_octane] = pw[np + water_octane] = kw;
    const auto roff = static_cast<std::ptrdiff_t>(8 * np + 7 * kSourN + 2);
    std::vector<INTEGER> ints(s.isec.begin(), s.isec.begin() + kSourN);
    RVec reals(s.rsec.begin(), s.rsec.begin() + roff);
    if (code == 510) {
      const std::vector<INTEGER> w = gpswdata::int_words({1, 2, 3, 4});
      ints.insert(ints.end(), w.begin(), w.end());
      const RVec m = gpswdata::real_data();
      reals.insert(reals.end(), m.begin(), m.end());
    } else {
      ints.insert(ints.end(), kWords503.begin(), kWords503.end());
      reals.insert(reals.end(), sourtab::kTab.begin(), sourtab::kTab.end());
    }
    DatabaseSpec d = kvtest::kv_spec(kSourComps, code, {1, 1, ints, reals}, th::kRouteEos, 1);
    ThSetSpec& set = d.method_sets[0];
    set.code[th::kSlotK2] = code;
    set.dir[th::kSlotK2] = 1;
    set.option[th::kSlotK2] = th::kRouteEos;
    set.header[th::kHwWaterK] = 3;
    open_spec(d, "sour" + std::to_string(code));
    record(kSourN);
    comps = kSourComps;
  }

  struct Out {
    RVec d, gl1, gl2, k1, k2, store2;
    INTEGER status = -1;
    Positions before{}, after{};
    INTEGER route = -1, liquid = -1;
  };
  // TLKLLE on copies of a and b with the vapour y and the stored shares;
  // K2 preset to k2start, entry 7 (vapour ln phi) to lnphiv.
  Out dcoef(const RVec& a, const RVec& b, const RVec& y, REAL share1, const RVec& lnphiv,
            REAL t, REAL p, REAL k2start = 0.5) {
    Out o;
    const INTEGER ipres[kSourN] = {1, 1, 1, 1, 1};
    std::copy(a.begin(), a.end(), x1);
    std::copy(b.begin(), b.end(), x2);
    ll_word(1, l2p::kShare) = share1;
    ll_word(2, l2p::kShare) = share1 > 0 ? 1.0 - share1 : -1.0;
    std::fill_n(ll_vec(2, l2p::kVecK), kSourN, k2start);
    std::copy(lnphiv.begin(), lnphiv.end(), kv_vec(kvw::kLnPhiV).p);
    o.d.assign(kSourN, 3.0);
    o.gl1.assign(kSourN, 7.0);
    o.gl2.assign(kSourN, 5.0);
    g_thm.k.route = 0;
    g_thm.k.liquid = 1;
    KVSET(th::kSlotK2);
    o.before = positions();
    REAL z1 = 0, z2 = 0;
    TLKLLE(ipres, llk::kFugacity, kSourN, kSourN, p, t, x1, x2, y.data(), o.d.data(),
           o.gl1.data(), o.gl2.data(), z1, z2, llk::kBoth, o.status);
    o.after = positions();
    o.route = g_thm.k.route;
    o.liquid = g_thm.k.liquid;
    o.k1.assign(ll_vec(1, l2p::kVecK), ll_vec(1, l2p::kVecK) + kSourN);
    o.k2.assign(ll_vec(2, l2p::kVecK), ll_vec(2, l2p::kVecK) + kSourN);
    o.store2.assign(ll_vec(2, l2p::kVecLnStore), ll_vec(2, l2p::kVecLnStore) + kSourN);
    return o;
  }
};

const RVec kPhiV = {-0.05, -0.12, -0.02, -0.08, -0.9};
const RVec kHydrocarbon = {0.002, 0.001, 0.004, 0.003, 0.99};
const RVec kVapour = {0.05, 0.1, 0.3, 0.3, 0.25};

// One table over both codes: with stored shares the special components'
// K2 are the model's (called here on the same liquid and vapour), K1 =
// GL1/phi_V, D = K2/K1 and GL2 = phi_V K2, so that x1 = D x2 gives
// x1 GL1 = x2 GL2 = phi_V y with y = K2 x2; n-octane keeps the fugacity
// route's values. Without stored shares, or with a liquid 2 the 510 model
// does not take (K2 left at 0), the fugacity route alone or status 2; the
// data positions and the K-value route as on entry after every call.
TEST_F(SourLiquid, SpecialComponentsInEquilibriumWithTheVapour) {
  struct Case {
    const char* name;
    INTEGER code;
    RVec aqueous;
    REAL share1;
    INTEGER status;
    bool special;  // the special step applies
  } const cases[] = {
      {"503 on a stored split", 503, {0.95, 0.02, 0.01, 0.02, 1e-6}, 0.4, 0, true},
      {"510 on a stored split", 510, {0.95, 0.02, 0.01, 0.02, 1e-6}, 0.4, 0, true},
      {"510 on a first split: fugacity route", 510, {0.95, 0.02, 0.01, 0.02, 1e-6}, -1.0, 0, false},
      {"510, liquid 2 not aqueous: K2 = 0", 510, {0.3, 0.3, 0.2, 0.2, 1e-6}, 0.4, 2, true},
  };
  const REAL t = 330.0, p = 300.0;
  INTEGER open_code = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.code != open_code) open_special(c.code);
    open_code = c.code;
    const Out ref = dcoef(kHydrocarbon, c.aqueous, kVapour, -1.0, kPhiV, t, p);
    ASSERT_EQ(ref.status, 0);
    const REAL k2start = c.status == 2 ? 0.0 : 0.5;
    const Out o = dcoef(kHydrocarbon, c.aqueous, kVapour, c.share1, kPhiV, t, p, k2start);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.after, o.before);
    EXPECT_EQ(o.route, th::kRouteEos);
    EXPECT_EQ(o.liquid, 1);
    if (c.status != 0) continue;
    // The model's K-values over liquid 2, from its own call.
    RVec k2(kSourN, 0.5), dk(kSourN, 0.0);
    RVec b(c.aqueous);
    REAL sb = 0;
    for (REAL v : b) sb += v;
    for (REAL& v : b) v /= sb;
    if (c.code == 510) {
      std::vector<INTEGER> w = gpswdata::int_words({1, 2, 3, 4});
      RVec m = gpswdata::real_data();
      SOURK(gpswdata::kN, t, p, 0.0, b.data(), kVapour.data(), kSourN, 0, w.data(), m.data(),
            k2.data(), dk.data(), 0);
    } else {
      std::vector<INTEGER> w = kWords503;
      RVec tab(sourtab::kTab.begin(), sourtab::kTab.end());
      SOUREX(kSourN, t, p, 0.0, b.data(), kVapour.data(), k2.data(), 503, dk.data(), 0, w.data(),
             tab.data(), 0);
    }
    for (INTEGER k = 1; k <= kSourN; ++k) {
      SCOPED_TRACE(k);
      const auto i = static_cast<std::size_t>(k - 1);
      EXPECT_NEAR(o.gl1[i], ref.gl1[i], 1e-12 * ref.gl1[i]);
      if (!c.special || k == kOctanePos) {
        EXPECT_NEAR(o.d[i], ref.d[i], 1e-12 * ref.d[i]);
        EXPECT_NEAR(o.gl2[i], ref.gl2[i], 1e-12 * ref.gl2[i]);
        continue;
      }
      const REAL phiv = std::exp(kPhiV[i]);
      ASSERT_NE(k2[i], 0.5);  // the model answered for this component
      EXPECT_NEAR(o.k2[i], k2[i], 1e-12 * k2[i]);
      EXPECT_NEAR(o.k1[i], o.gl1[i] / phiv, 1e-12 * o.k1[i]);
      EXPECT_NEAR(o.d[i], k2[i] / o.k1[i], 1e-12 * o.d[i]);
      EXPECT_NEAR(o.store2[i], std::log(phiv * k2[i]), 1e-12);
      // Fugacities at the equilibrium liquid 1 of this liquid 2.
      const REAL xa = o.d[i] * b[i], y = k2[i] * b[i];
      EXPECT_NEAR(xa * o.gl1[i] / (b[i] * o.gl2[i]), 1.0, 1e-12);
      EXPECT_NEAR(b[i] * o.gl2[i] / (y * phiv), 1.0, 1e-12);
      EXPECT_GT(std::fabs(std::log(o.d[i] / ref.d[i])), 1e-3);  // not the fugacity route's D
    }
  }
}

// Plausibility of the liquid-2 fugacity the 503 step gives hydrogen
// sulfide: dilute in water at 298.15 K (0.05 mol/kg, little ionised) its
// fugacity over the molality is the Henry constant, 1.0 MPa kg/mol
// (Carroll and Mather, Geochim. Cosmochim. Acta 53 (1989) 1163), within
// +-15 %.
TEST_F(SourLiquid, HydrogenSulfideHenryConstant) {
  open_special(503);
  const REAL t = 298.15, p = 10.0, m = 0.05;
  const REAL w = 1000.0 / 18.015;
  const RVec aqueous = {w / (w + m), 0.0, 0.0, m / (w + m), 0.0};
  const RVec y = {0.5, 0.0, 0.0, 0.5, 0.0};
  const Out o = dcoef(kHydrocarbon, aqueous, y, 0.4, kPhiV, t, p);
  ASSERT_EQ(o.status, 0);
  const REAL f = aqueous[3] * o.gl2[3] * p / std::exp(kPhiV[3]);
  EXPECT_NEAR(f / m, 1000.0, 150.0);
}

// Through the K-value entry with code 510 in both slots: the first call
// splits the water/n-octane liquid by the fugacity route; the second, on
// the stored split, gives the sour components D = K2/K1 of the model, so
// that each liquid's K-value (KCALC1 over that liquid) times its
// composition is the same vapour fraction.
TEST_F(SourLiquid, SplitThroughTheKValueEntry) {
  open_special(510);
  g_tol.w(4) = 1e-13;
  g_tol.w(14) = 1e-15;
  const RVec liq = {0.55, 0.02, 0.01, 0.01, 0.41};
  const REAL t = 330.0, p = 500.0;
  auto mismatch = [&] {
    REAL worst = 0.0;
    const REAL* k1 = ll_vec(1, l2p::kVecK);
    const REAL* k2 = ll_vec(2, l2p::kVecK);
    for (int i = 1; i <= 3; ++i)  // ammonia, carbon dioxide, hydrogen sulfide
      worst = std::max(worst, std::fabs(k1[i] * x1[i] / (k2[i] * x2[i]) - 1.0));
    return worst;
  };
  const kvtest::KCall first = kvtest::kcalc(kSourN, kSourN, kVapour, liq, t, p);
  ASSERT_EQ(first.ier, 0);
  ASSERT_GT(ll_word(1, l2p::kShare), 0.0);
  ASSERT_LT(ll_word(1, l2p::kShare), 1.0);
  EXPECT_GT(mismatch(), 1e-3);  // the fugacity route's D is not the model's
  const Positions pos = positions();
  const kvtest::KCall second = kvtest::kcalc(kSourN, kSourN, kVapour, liq, t, p);
  ASSERT_EQ(second.ier, 0);
  const REAL beta = ll_word(1, l2p::kShare);
  ASSERT_GT(beta, 0.0);
  EXPECT_LT(mismatch(), 1e-8);
  EXPECT_EQ(positions(), pos);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(beta * x1[i] + (1 - beta) * x2[i], liq[i], 1e-12);
    EXPECT_TRUE(std::isfinite(second.k[i]));
  }
  EXPECT_GT(x2[0], 0.9);  // the aqueous liquid is liquid 2
}

}  // namespace
}  // namespace tvx::lltest
