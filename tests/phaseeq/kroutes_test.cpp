// Routes of the K-value dispatch beside the cubic equations of state: the
// K10 charts, the company fugacity classes, the second-liquid slot and the
// two-liquid route, the pseudo-root option.
#include <cmath>

#include "phaseeq/fugeos.hpp"
#include "phaseeq/fvcalc.hpp"
#include "phaseeq/kideal.hpp"
#include "phaseeq/sourex.hpp"
#include "runtime/mstat.hpp"
#include "tests/phaseeq/gpswdata.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "tests/phaseeq/sourtab.hpp"
#include "thermo/hvset.hpp"

namespace tvx::kvtest {
namespace {

using eostest::Family;


// Code 105: chart codes and data (shape, Tc, Pc, Tb) per component.
BuildMethodData k10_block(const std::vector<INTEGER>& codes) {
  std::vector<REAL> r;
  r.assign(kGas.size(), 0.3);
  for (const Component& c : kGas) r.push_back(c.tc);
  for (const Component& c : kGas) r.push_back(c.pc);
  for (const Component& c : kGas) r.push_back(0.6 * c.tc);
  return {1, 1, codes, r};
}

TEST_F(KvFiles, K10ChartRoutes) {
  const std::vector<INTEGER> codes = {2, 3, 4, 6, 0};
  open_spec(kv_spec(kGas, 105, k10_block(codes), th::kRouteCorr));
  const REAL t = 300.0, p = 2000.0;
  for (INTEGER kx : {1, 0}) {
    const KCall r = kcalc(5, 5, kY, kX, t, p, kx, 1);
    EXPECT_EQ(r.ier, 0);
    for (std::size_t i = 0; i < 5; ++i) {
      REAL k = 0, dk = 0;
      ASSERT_TRUE(k10_chart(codes[i], 0.3, kGas[i].tc, kGas[i].pc, 0.6 * kGas[i].tc, t, p, k, dk));
      EXPECT_EQ(r.k[i], std::clamp(k, kKMin, kKMax));
      EXPECT_EQ(r.dkdt[i], dk);
      EXPECT_EQ(r.dkdp[i], -r.k[i] / p);
    }
  }
  close();
  // A chart code outside 0..12 is reported, never read past the table.
  open_spec(kv_spec(kGas, 105, k10_block({2, 3, 13, 6, 0}), th::kRouteCorr), "bad");
  EXPECT_EQ(kcalc(5, 5, kY, kX, t, p, 1, 1).ier, kBadChart);
}

// Company fugacity packages of class 4 are not opened: ln phi = ln P (plus
// ln P more in the fugacity form), and the K-value call reports them as not
// available at the start values.
TEST_F(KvFiles, CompanyClassIsNotAvailable) {
  const eostest::System s = eostest::make_system(Family::kPr, 101, kGas);
  open_spec(kv_spec(kGas, 721, cubic_data(s)));
  const KCall r = kcalc(5, 5, kY, kX, 280.0, 3000.0, 1, 1);
  EXPECT_EQ(r.ier, kNotAvailable);
  for (REAL k : r.k) EXPECT_EQ(k, 1.0);
  RVec lnphi(5);
  REAL z = 0;
  INTEGER ier = 0, sw = 0;
  for (INTEGER ffs : {0, 1}) {
    FVCALC(5, kY.data(), lnphi.data(), 280.0, 3000.0, z, 1, 0, nullptr, ffs, ier, sw);
    EXPECT_EQ(ier, kNotAvailable);
    for (REAL v : lnphi) EXPECT_NEAR(v, (1 + ffs) * std::log(3000.0), 1e-14);
  }
}

// Liquid 2 through the second-liquid slot (SRK data beside the PR data):
// the liquid takes slot 2's method, the vapour's ln phi is kept, and the
// method code and slot selector read as before; with the two-liquid route
// open but no two-liquid work arrays pointed at, the ordinary K-values.
TEST_F(KvFiles, SecondLiquidSlot) {
  const eostest::System pr = eostest::make_system(Family::kPr, 101, kGas);
  const eostest::System srk = eostest::make_system(Family::kSrk, 102, kGas);
  DatabaseSpec d = kv_spec(kGas, 101, cubic_data(pr));
  d.method_sets[0].code[th::kSlotK2] = 102;
  d.method_sets[0].dir[th::kSlotK2] = 2;
  BuildMethodData b2 = cubic_data(srk);
  b2.entry = 2;
  d.method_data.push_back(b2);
  open_spec(d);
  const REAL t = 280.0, p = 3000.0;
  const KCall base = kcalc(5, 5, kY, kX, t, p, 1001, 1);
  ASSERT_EQ(base.ier, 0);
  const RVec lnv(kv_vec(kvw::kLnPhiV).p, kv_vec(kvw::kLnPhiV).p + 5);
  const RVec lnl(kv_vec(kvw::kLnPhiL).p, kv_vec(kvw::kLnPhiL).p + 5);
  const KCall l2 = kcalc(5, 5, kY, kX, t, p, 1101, 1);
  EXPECT_EQ(l2.ier, 0);
  EXPECT_EQ(g_thm.k.code, 101);
  EXPECT_EQ(g_thm.k.kslot, 1);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(kv_vec(kvw::kLnPhiV).p[i], lnv[i]);
    EXPECT_NE(kv_vec(kvw::kLnPhiL).p[i], lnl[i]);
    EXPECT_NEAR(std::log(l2.k[i]), kv_vec(kvw::kLnPhiL).p[i] - lnv[i], 1e-12);
  }
  const KCall two = kcalc(5, 5, kY, kX, t, p, 1, 1);
  EXPECT_EQ(two.ier, 0);
  EXPECT_EQ(two.k, base.k);
}

// The pseudo-root option keeps the root of the wrong kind.
TEST_F(KvFiles, PseudoRootOption) {
  const std::vector<Component> c = {eostest::kPropane};
  open_spec(kv_spec(c, 101, cubic_data(eostest::make_system(Family::kPr, 101, c))));
  g_thm.iseudi = 1;
  const KCall r = kcalc(1, 1, {1.0}, {1.0}, 400.0, 1000.0, 1, 1);
  EXPECT_EQ(g_thm.iseudl, 1);
  EXPECT_NEAR(r.k[0], 1.0, 1e-12);  // one root for both phases
  g_thm.iseudi = 0;
}

// Codes 510 and 503 on five components (methane beside the models' four):
// the model's count word is not the call's, so the gate stays shut and the
// general route of the code, the asymmetric power-law cubic of the block's
// general part, gives the K-values; the sour-water model then answers for
// the sour species only, when its own test passes (510: at least half water;
// 503: at least 0.4). The general part is the block the plain code 116
// reads, so the other K-values and their dK/dT equal those of code 116 on
// the same data.
TEST_F(KvFiles, SourWaterGateShutRoute) {
  const std::vector<Component> c = {eostest::kMethane, eostest::kWater,
                                    {"ammonia", 405.40, 11333.0, 0.257}, eostest::kCo2,
                                    {"hydrogen sulfide", 373.20, 8940.0, 0.090}};
  const INTEGER n = 5;
  const eostest::System s = eostest::make_system(Family::kPr, eostest::kAsymPower, c);
  const RVec y = {0.5, 0.2, 0.15, 0.1, 0.05};
  const std::vector<RVec> liquids = {{0.05, 0.45, 0.3, 0.1, 0.1}, {0.05, 0.6, 0.2, 0.1, 0.05}};
  const REAL t = 340.0, p = 300.0;
  open_spec(kv_spec(c, eostest::kAsymPower, cubic_data(s)), "plain");
  std::vector<KCall> plain;
  for (const RVec& x : liquids) plain.push_back(kcalc(n, n, y, x, t, p, 1, 1));
  close();

  // 503: components of NH3, CO2, H2S, water; six presence flags; count 4.
  const std::vector<INTEGER> words503 = {3, 4, 5, 2, 0, 0, 0, 0, 0, 0, 4};
  const RVec tab503(sourtab::kTab.begin(), sourtab::kTab.end());
  struct Case {
    INTEGER code;
    std::vector<INTEGER> words;
    RVec model;
    std::vector<bool> answers;  // per liquid: the model writes its K-values
  } const cases[] = {{510, gpswdata::int_words(), gpswdata::real_data(), {false, true}},
                     {503, words503, tab503, {true, true}}};
  const auto roff = static_cast<std::ptrdiff_t>(8 * n * (n - 1) / 2 + 7 * n + 2);
  for (const Case& k : cases) {
    std::vector<INTEGER> ints(s.isec.begin(), s.isec.begin() + n);
    ints.insert(ints.end(), k.words.begin(), k.words.end());
    RVec reals(s.rsec.begin(), s.rsec.begin() + roff);
    reals.insert(reals.end(), k.model.begin(), k.model.end());
    open_spec(kv_spec(c, k.code, {1, 1, ints, reals}), "shut" + std::to_string(k.code));
    for (std::size_t j = 0; j < liquids.size(); ++j) {
      const RVec& x = liquids[j];
      SCOPED_TRACE(testing::Message() << "code " << k.code << " water " << x[1]);
      ASSERT_EQ(plain[j].ier, 0);
      const KCall shut = kcalc(n, n, y, x, t, p, 1, 1);
      EXPECT_EQ(shut.ier, 0);
      RVec kv = plain[j].k, dk = plain[j].dkdt, d = k.model;
      std::vector<INTEGER> w = k.words;
      if (k.code == 510) {
        SOURK(gpswdata::kN, t, p, 0.0, x.data(), y.data(), n, 0, w.data(), d.data(), kv.data(),
              dk.data(), 2);
      } else {
        PSOURK(d.data(), w.data() + 4, 2, p, t, x.data(), y.data(), kv.data(), dk.data(),
               w.data(), n, 0);
      }
      EXPECT_EQ(kv != plain[j].k, k.answers[j]);
      for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(shut.k[i], kv[i], 1e-9 * kv[i]) << i;
        EXPECT_NEAR(shut.dkdt[i], dk[i], 1e-9 * std::fabs(dk[i]) + 1e-12) << i;
      }
    }
    close();
  }
}

}  // namespace
}  // namespace tvx::kvtest

namespace tvx::kvtest {
namespace {

// A K slot whose directory entry names no block: no solve on whatever
// block happens to be resident.
TEST_F(KvFiles, SlotWithoutBlock) {
  const eostest::System s = eostest::make_system(eostest::Family::kPr, 101, kGas);
  DatabaseSpec d = kv_spec(kGas, 101, cubic_data(s));
  d.method_sets[0].dir[th::kSlotK] = 5;
  d.method_sets[0].code[th::kSlotHV] = 101;
  d.method_sets[0].dir[th::kSlotHV] = 1;
  open_spec(d);
  HVSET();  // another slot's block resident
  const KCall r = kcalc(5, 5, kY, kX, 280.0, 3000.0, 1, 1);
  EXPECT_EQ(r.ier, kEosNoData);
  for (REAL k : r.k) EXPECT_EQ(k, 1.0);
}

// Code 510 on the rigorous route: a liquid rich in water with ammonia and
// acid gases opens the gate and the speciation model alone gives the
// K-values of the four sour components (r = 1 on the normalised copies).
// Critical constants: Poling, Prausnitz and O'Connell, 5th ed., Appendix A.
TEST_F(KvFiles, SourWaterSpeciationGate) {
  const std::vector<Component> sour = {{"water", 647.14, 22064.0, 0.344},
                                       {"ammonia", 405.40, 11333.0, 0.257},
                                       eostest::kCo2,
                                       {"hydrogen sulfide", 373.20, 8940.0, 0.090}};
  const INTEGER n = 4;
  std::vector<INTEGER> ints(static_cast<std::size_t>(n), 0);
  for (INTEGER w : gpswdata::int_words({1, 2, 3, 4})) ints.push_back(w);
  RVec reals(static_cast<std::size_t>(8 * n * (n - 1) / 2 + 7 * n + 2), 0.0);
  const RVec model = gpswdata::real_data();
  reals.insert(reals.end(), model.begin(), model.end());
  open_spec(kv_spec(sour, 510, {1, 1, ints, reals}));
  const RVec x2 = {0.95, 0.03, 0.01, 0.01}, x1 = {0.6, 0.25, 0.1, 0.05};
  const REAL t = 340.0, p = 150.0;
  const KCall r = kcalc(n, n, x1, x2, t, p, 1, 1);
  EXPECT_EQ(r.ier, 0);
  RVec k(4, -1.0), dk(4, -1.0), d = model;
  const std::vector<INTEGER> words = gpswdata::int_words({1, 2, 3, 4});
  SOURK(n, t, p, 0.0, x2.data(), x1.data(), n, 0, words.data(), d.data(), k.data(), dk.data(), 2);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(r.k[i], k[i], 1e-9 * k[i]) << i;
    EXPECT_NEAR(r.dkdt[i], dk[i], 1e-9 * std::fabs(dk[i])) << i;
  }
  // 45 % water: the gate stays shut and the K-values come from the general
  // route of the code, whose mixing data this block does not hold.
  const KCall shut = kcalc(n, n, {0.3, 0.3, 0.2, 0.2}, {0.45, 0.35, 0.1, 0.1}, t, p, 1, 1);
  EXPECT_NE(shut.k[1], k[1]);
}

}  // namespace
}  // namespace tvx::kvtest
