// Sour-water speciation model (code 510): speciation, activity
// coefficients, virial vapour, K-values through SOURK and SOUREX.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "phaseeq/sourex.hpp"
#include "phaseeq/tlgpsw.hpp"
#include "tests/phaseeq/gpswdata.hpp"

namespace tvx {
namespace {

using namespace gpsw;

class Gpsw : public ::testing::Test {
 protected:
  void SetUp() override { gpsw_reset(); }
  std::vector<REAL> d = gpswdata::real_data();
  std::vector<INTEGER> iw = gpswdata::int_words();
};

// Element and charge balances of the species left by the last solve.
void expect_balances(const std::array<REAL, 4>& t) {
  const auto& s = g_gpsw.s;
  const REAL h = 2 * s[0] + s[1] + s[2] + 3 * s[3] + 4 * s[4] + 2 * s[5] + s[6] + s[9] + 2 * s[11] +
                 3 * s[12] + 4 * s[13];
  const REAL o = s[0] + s[2] + 2 * s[8] + 3 * s[9] + 3 * s[10] + 2 * s[11] + 2 * s[12] + s[13];
  const REAL n = s[3] + s[4] + s[11] + s[12] + 2 * s[13];
  const REAL c = s[8] + s[9] + s[10] + s[11] + s[12] + s[13];
  const REAL su = s[5] + s[6] + s[7];
  const REAL cat = s[1] + s[4], an = s[2] + s[6] + 2 * s[7] + s[9] + 2 * s[10] + s[11];
  EXPECT_NEAR(h / (2 * t[0] + 3 * t[1] + 2 * t[3]), 1.0, 1e-6);
  EXPECT_NEAR(o / (t[0] + 2 * t[2]), 1.0, 1e-6);
  if (t[1] > 0) {
    EXPECT_NEAR(n / t[1], 1.0, 1e-6);
  }
  if (t[2] > 0) {
    EXPECT_NEAR(c / t[2], 1.0, 1e-6);
  }
  if (t[3] > 0) {
    EXPECT_NEAR(su / t[3], 1.0, 1e-6);
  }
  EXPECT_NEAR(cat / an, 1.0, 1e-6);
  REAL sum = 0.0;
  for (REAL v : s) sum += v;
  EXPECT_NEAR(sum / g_gpsw.wtot, 1.0, 1e-6);
}

TEST_F(Gpsw, BalancesCloseAtConvergence) {
  const std::array<REAL, 4> cases[] = {{0.95, 0.03, 0.01, 0.01},
                                       {0.90, 0.02, 0.05, 0.03},
                                       {0.97, 0.01, 0.0, 0.02},
                                       {0.97, 0.02, 0.01, 0.0},
                                       {0.80, 0.15, 0.04, 0.01}};
  for (const auto& t : cases) {
    for (REAL temp : {300.0, 340.0, 380.0}) {
      FTCOM(4, d.data(), temp);
      EQPH(4, t.data(), temp, d.data(), 0.0, 0);
      SCOPED_TRACE(testing::Message() << "t=" << temp << " nh3=" << t[1] << " co2=" << t[2]);
      expect_balances(t);
      EXPECT_GT(g_gpsw.outer, 0);
      for (REAL v : g_gpsw.s) EXPECT_GE(v, 0.0);
    }
  }
}

TEST_F(Gpsw, ReactionConstantsAtTheReferenceTemperature) {
  EXPECT_NEAR(gpsw_water_term(298.15), 0.0, 1e-3);
  std::array<REAL, 9> g{}, s{}, a{}, b{}, v{}, lnk{}, k{};
  for (int j = 0; j < 9; ++j) {
    g[static_cast<std::size_t>(j)] = -3000.0 * (j + 1) + 5000.0;
    s[static_cast<std::size_t>(j)] = 2.0 * j - 7.0;
    a[static_cast<std::size_t>(j)] = 10.0 - j;
    b[static_cast<std::size_t>(j)] = 0.1 * j;
    v[static_cast<std::size_t>(j)] = 0.5 * j;
  }
  CHMKA(9, 298.15, a.data(), b.data(), g.data(), v.data(), s.data(), lnk.data(), k.data());
  for (std::size_t j = 0; j < 9; ++j)
    EXPECT_NEAR(lnk[j], (-g[j] + 298.15 * s[j]) / (1.987 * 298.15), 1e-5) << "j=" << j + 1;
  // Solver basis: K'1 = K1/3079, K'2 = K1 K2/55.49, K'9 = K9/K8.
  EXPECT_NEAR(k[0], std::exp(lnk[0]) / 3079.0, 1e-12 * k[0]);
  EXPECT_NEAR(k[1], std::exp(lnk[0] + lnk[1]) / 55.49, 1e-12 * k[1]);
  EXPECT_NEAR(k[8], std::exp(lnk[8] - lnk[7]), 1e-12 * k[8]);
  // Van 't Hoff: with b = v = 0, d ln K/dT = (g + a (T - 298.15))/(R T^2).
  b.fill(0.0);
  v.fill(0.0);
  std::array<REAL, 9> lp{}, lm{};
  const REAL t = 340.0, h = 1e-3;
  CHMKA(9, t + h, a.data(), b.data(), g.data(), v.data(), s.data(), lp.data(), k.data());
  CHMKA(9, t - h, a.data(), b.data(), g.data(), v.data(), s.data(), lm.data(), k.data());
  for (std::size_t j = 0; j < 9; ++j)
    EXPECT_NEAR((lp[j] - lm[j]) / (2 * h), (g[j] + a[j] * (t - 298.15)) / (1.987 * t * t), 1e-6);
}

TEST_F(Gpsw, AmmoniaWaterWithoutAcidGases) {
  const std::array<REAL, 4> t = {0.95, 0.05, 0.0, 0.0};
  FTCOM(4, d.data(), 330.0);
  EQPH(4, t.data(), 330.0, d.data(), 0.0, 0);
  for (int i = 8; i <= 13; ++i) EXPECT_EQ(g_gpsw.s[static_cast<std::size_t>(i)], 0.0) << "s" << i;
  for (int i = 5; i <= 7; ++i) EXPECT_EQ(g_gpsw.s[static_cast<std::size_t>(i)], 0.0) << "s" << i;
  expect_balances(t);
  EXPECT_GT(g_gpsw.s[3], g_gpsw.s[4]);  // ammonia mostly molecular
}

TEST_F(Gpsw, ConstantsReusedWithinOneHundredthKelvin) {
  const std::array<REAL, 4> t = {0.95, 0.03, 0.01, 0.01};
  FTCOM(4, d.data(), 320.0);
  EQPH(4, t.data(), 320.0, d.data(), 0.0, 0);
  const INTEGER c0 = g_gpsw.chmka_calls;
  EQPH(4, t.data(), 320.005, d.data(), 0.0, 0);
  EXPECT_EQ(g_gpsw.chmka_calls, c0);
  EQPH(4, t.data(), 320.025, d.data(), 0.0, 0);
  EXPECT_EQ(g_gpsw.chmka_calls, c0 + 1);
}

TEST_F(Gpsw, StartingPhClamped) {
  // K'1 = 1E-17/55.49 with W0 = 1: pH estimate = -log10(1E-17/OH), OH =
  // 0.45 K'2 for this liquid (ammonia in excess by 0.02).
  const std::array<REAL, 4> t = {0.90, 0.06, 0.02, 0.02};
  struct Case {
    REAL oh, ph0, expect;
  } const cases[] = {{1e-14, 0.0, 5.0}, {1e-4, 0.0, 12.0}, {1e-9, 0.0, 8.0}, {1e-14, 7.5, 7.5}};
  for (const Case& c : cases) {
    g_gpsw.kth.fill(1.0);
    g_gpsw.kth[1] = 1e-17 / 55.49;
    g_gpsw.kth[2] = c.oh / 0.45;
    EQSET(t.data(), c.ph0, t[1]);
    EXPECT_NEAR(g_gpsw.ph_start, c.expect, 1e-4) << "oh=" << c.oh;
    // Hydrogen ion start consistent with the pH used.
    EXPECT_NEAR(-std::log10(55.49 * g_gpsw.ion[kIonH] / t[0]), c.expect, 1e-4);
  }
}

TEST_F(Gpsw, PureWaterHasNoActivityCorrection) {
  const std::array<REAL, 9> z = {1, -1, 1, -1, -2, -1, -2, -1, 0};
  const std::array<REAL, 4> mol = {1.0, 0.0, 0.0, 0.0};
  const std::array<REAL, 9> ion{};
  const std::array<REAL, 2> neu{};
  for (REAL t : {280.0, 330.0, 400.0}) {
    std::array<REAL, 4> lm;
    std::array<REAL, 9> li;
    std::array<REAL, 2> ln;
    lm.fill(9.0);
    li.fill(9.0);
    ln.fill(9.0);
    PITZX(4, 9, 2, t, z.data(), lm.data(), li.data(), ln.data(), 18.07, 18.015, mol.data(),
          ion.data(), neu.data());
    for (REAL v : lm) EXPECT_NEAR(v, 0.0, 1e-14);
    for (REAL v : li) EXPECT_NEAR(v, 0.0, 1e-14);
    for (REAL v : ln) EXPECT_NEAR(v, 0.0, 1e-14);
  }
  // An ionic liquid lowers the ions' coefficients, doubly charged most.
  const std::array<REAL, 9> ions = {0.0, 0.0, 0.02, 0.01, 0.005, 0.0, 0.0, 0.0, 0.0};
  std::array<REAL, 4> lm;
  std::array<REAL, 9> li;
  std::array<REAL, 2> ln;
  PITZX(4, 9, 2, 300.0, z.data(), lm.data(), li.data(), ln.data(), 18.07, 18.015, mol.data(),
        ions.data(), neu.data());
  EXPECT_LT(li[2], 0.0);
  EXPECT_NEAR(li[4], 4.0 * li[3], 1e-12);
}

TEST_F(Gpsw, WaterTermsAgainstPublishedValues) {
  // Normal boiling point: 373.124 K at 1 atm (IAPWS-95; Wagner and Pruss,
  // J. Phys. Chem. Ref. Data 31 (2002) 387).
  FTCOM(4, d.data(), 373.124);
  EXPECT_NEAR(g_gpsw.pw, 1.0, 0.01);
  // Liquid water at 298.15 K: 997.05 kg/m3, 18.07 cm3/mol (same source).
  FTCOM(4, d.data(), 298.15);
  EXPECT_NEAR(g_gpsw.vl[kWater], 18.07, 0.02 * 18.07);
  // Ammonia's reference fugacity is its Henry constant on the mole-fraction
  // scale: 1.7 kPa kg/mol (Clegg and Brimblecombe, J. Phys. Chem. 93 (1989)
  // 7237) times 55.51 mol/kg is 0.93 atm; within 15 %.
  EXPECT_NEAR(g_gpsw.f0[kAmmonia], 0.931, 0.15 * 0.931);
  EXPECT_EQ(d[static_cast<std::size_t>(rdata_offset(kVF0, 4) + 1)], g_gpsw.f0[kAmmonia]);
}

TEST_F(Gpsw, VirialVapour) {
  FTCOM(4, d.data(), 350.0);
  const std::array<REAL, 4> y = {0.4, 0.3, 0.2, 0.1};
  for (REAL p : {0.5, 3.0, 15.0}) {
    FYPHI(4, p, 350.0, y.data());
    const REAL rho = 1.0 / g_gpsw.v;
    EXPECT_NEAR(g_gpsw.p_work / (82.05 * 350.0 * rho * g_gpsw.z), 1.0, 1e-5) << "p=" << p;
    EXPECT_GT(g_gpsw.z, 0.27);
    EXPECT_LT(g_gpsw.z, 1.0);
  }
  // No virial terms: the ideal gas.
  const GpswState keep = g_gpsw;
  g_gpsw.bij.fill(0.0);
  g_gpsw.kappa.fill(0.0);
  FYPHI(4, 5.0, 350.0, y.data());
  EXPECT_NEAR(g_gpsw.z, 1.0, 1e-15);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(g_gpsw.phi[static_cast<std::size_t>(i)], 1.0, 1e-15);
  // B_m^2 < 3 C_m: no zero-slope volume, the search starts at the given
  // pressure and keeps it.
  g_gpsw = keep;
  g_gpsw.bij.fill(-10.0);
  g_gpsw.kappa.fill(1.0);
  FYPHI(4, 0.2, 350.0, y.data());
  EXPECT_EQ(g_gpsw.p_work, 0.2);
  // A strongly attractive vapour far above its spinodal pressure is held
  // below it: P = 0.99 R T Z0/V0.
  g_gpsw = keep;
  g_gpsw.bij.fill(-2000.0);
  g_gpsw.kappa.fill(0.0);
  FYPHI(4, 50.0, 350.0, y.data());
  const REAL v0 = 4000.0;
  EXPECT_LE(g_gpsw.p_work, 0.99 * 82.05 * 350.0 * (1.0 - 2000.0 / v0) / v0 * (1 + 1e-12));
  EXPECT_GE(g_gpsw.z, 0.27);
}

// Liquid and vapour of a five-component mixture: methane, water, ammonia,
// carbon dioxide, hydrogen sulfide.
struct PswMix {
  std::vector<REAL> x2, x1;
  std::vector<REAL> k = std::vector<REAL>(5, -1.0), dk = std::vector<REAL>(5, -2.0);
};

TEST_F(Gpsw, SourkGates) {
  struct Case {
    std::vector<REAL> x2;
    INTEGER hw15;
    bool writes;
  } const cases[] = {
      {{0.01, 0.95, 0.02, 0.01, 0.01}, 0, true},
      {{0.05, 0.45, 0.30, 0.10, 0.10}, 0, false},  // water 0.45
      {{0.05, 0.45, 0.30, 0.10, 0.10}, 1, true},   // water test off
      {{0.01, 0.95, 0.04, 0.0, 0.0}, 0, false},    // ammonia without acid gas
      {{0.01, 0.95, 0.0, 0.02, 0.02}, 0, false},   // no ammonia
      {{0.01, 0.95, 0.02, 0.0, 0.02}, 0, true},    // no CO2: H2S suffices
  };
  for (const Case& c : cases) {
    PswMix m;
    m.x2 = c.x2;
    m.x1 = {0.5, 0.2, 0.1, 0.1, 0.1};
    SOURK(4, 330.0, 200.0, 0.0, m.x2.data(), m.x1.data(), 5, c.hw15, iw.data(), d.data(),
          m.k.data(), m.dk.data(), 2);
    EXPECT_EQ(m.k[1] != -1.0, c.writes) << "water " << c.x2[1] << " hw15 " << c.hw15;
    EXPECT_EQ(m.k[0], -1.0);
    for (REAL v : m.k) EXPECT_TRUE(std::isfinite(v));
  }
  // A vapour without sour species gives no sour partial pressure: nothing
  // written (no 0 x infinity).
  PswMix m;
  m.x2 = {0.01, 0.95, 0.02, 0.01, 0.01};
  m.x1 = {1.0, 0.0, 0.0, 0.0, 0.0};
  SOURK(4, 330.0, 200.0, 0.0, m.x2.data(), m.x1.data(), 5, 0, iw.data(), d.data(), m.k.data(),
        m.dk.data(), 2);
  for (REAL v : m.k) EXPECT_EQ(v, -1.0);
}

TEST_F(Gpsw, SourOnlyMixtureAndTheFractionFloor) {
  // NCTOT = n: no normalisation, r = sum y / sum x = 1 for normalised
  // inputs; a zero liquid fraction is computed as 1E-9.
  const std::vector<INTEGER> words = gpswdata::int_words({1, 2, 3, 4});
  const std::vector<REAL> y = {0.6, 0.3, 0.05, 0.05};
  auto k_of = [&](std::vector<REAL> x) {
    std::vector<REAL> k(4, -1.0), dk(4, 0.0);
    gpsw_reset();
    SOURK(4, 340.0, 150.0, 0.0, x.data(), y.data(), 4, 0, words.data(), d.data(), k.data(),
          dk.data(), 1);
    return k;
  };
  const std::vector<REAL> zero = k_of({0.96, 0.03, 0.01, 0.0});
  const std::vector<REAL> floor = k_of({0.96, 0.03, 0.01, 1e-9});
  // (r differs by the 1E-9 in the sum of x.)
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(zero[i], floor[i], 2e-9 * floor[i]) << i;
  // r = 1 within 1E-9: the model's own K' (TLGPSW at the sour partial
  // pressure in atm).
  gpsw_reset();
  const std::vector<REAL> x = {0.96, 0.03, 0.01, 1e-9};
  std::vector<REAL> kp(4), dk(4);
  TLGPSW(4, d.data(), 150.0 / 101.325, 340.0, x.data(), y.data(), 0.0, kp.data(), dk.data(), 1);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(floor[i], kp[i], 2e-9 * kp[i]) << i;
}

TEST_F(Gpsw, AbsentSpeciesAndDerivatives) {
  const std::vector<REAL> x = {0.96, 0.03, 0.0, 0.01}, y = {0.5, 0.3, 0.1, 0.1};
  std::vector<REAL> kp(4, -1.0), dk(4, -1.0);
  TLGPSW(4, d.data(), 1.5, 340.0, x.data(), y.data(), 0.0, kp.data(), dk.data(), 2);
  EXPECT_EQ(kp[2], 1.0);  // carbon dioxide absent from the liquid
  EXPECT_EQ(dk[2], 0.0);
  for (std::size_t i : {0u, 1u, 3u}) {
    EXPECT_GT(kp[i], 0.0);
    // dK'/dT is ten times the +0.1 K difference of the second pass.
    EXPECT_DOUBLE_EQ(dk[i], 10.0 * (g_gpsw.kp2[i + 1] - kp[i]));
  }
  // Against an independent evaluation at T + 0.1 K (started afresh, so
  // equal within the outer loop's tolerance).
  std::vector<REAL> up(4), unused(4, -3.0);
  gpsw_reset();
  TLGPSW(4, d.data(), 1.5, 340.1, x.data(), y.data(), 0.0, up.data(), unused.data(), 1);
  EXPECT_EQ(unused[0], -3.0);  // request 1: one pass, no derivative written
  for (std::size_t i : {0u, 1u, 3u})
    EXPECT_NEAR(dk[i], 10.0 * (up[i] - kp[i]), 0.05 * std::fabs(dk[i]) + 2e-3 * kp[i]) << i;
}

TEST_F(Gpsw, AmmoniaCarriesTheCohesionFactor) {
  const std::vector<REAL> x = {0.95, 0.03, 0.01, 0.01}, y = {0.5, 0.3, 0.1, 0.1};
  std::vector<REAL> kp(4), dk(4);
  TLGPSW(4, d.data(), 1.5, 330.0, x.data(), y.data(), 0.0, kp.data(), dk.data(), 1);
  const GpswState& g = g_gpsw;
  const REAL f = std::exp(0.39 * g.g2 - 0.131 * g.g2 * g.g2);
  for (int i = 1; i <= 4; ++i) {
    const auto u = static_cast<std::size_t>(i);
    const REAL plain = g.f0[u] * g.g_mol[u] * g.poy[u] * g.mol[u] / (g.phi[u] * 1.5 * x[u - 1]);
    EXPECT_NEAR(kp[u - 1], i == kAmmonia ? plain * f : plain, 1e-12 * kp[u - 1]) << i;
  }
}

TEST_F(Gpsw, SourexDispatchesBothModels) {
  PswMix m;
  m.x2 = {0.01, 0.95, 0.02, 0.01, 0.01};
  m.x1 = {0.5, 0.2, 0.1, 0.1, 0.1};
  SOUREX(5, 330.0, 200.0, 0.0, m.x2.data(), m.x1.data(), m.k.data(), 510, m.dk.data(), 1, iw.data(),
         d.data(), 0);
  for (int c = 1; c < 5; ++c) {
    EXPECT_GT(m.k[static_cast<std::size_t>(c)], 0.0);
    EXPECT_NE(m.dk[static_cast<std::size_t>(c)], -2.0);
  }
  // Code 503: component numbers NH3, CO2, H2S, water; flags rewritten.
  std::vector<INTEGER> w503 = {3, 4, 5, 2, 9, 9, 9, 9, 9, 9, 4};
  std::vector<REAL> tab = {300.0, 200.0, 250.0, 560.0, 17.031, 44.010, 34.082, 18.015,
                           0.03,  0.03,  0.03,  0.03,  0.03,   0.04,   0.04,   0.0245,
                           405.4, 304.12, 373.2, 647.14, 0.06,  0.06,   0.06,   0.03};
  PswMix c;
  c.x2 = m.x2;
  c.x1 = m.x1;
  SOUREX(5, 330.0, 200.0, 0.0, c.x2.data(), c.x1.data(), c.k.data(), 503, c.dk.data(), 0,
         w503.data(), tab.data(), 0);
  EXPECT_GT(c.k[2], 0.0);
  EXPECT_EQ(c.dk[2], -2.0);  // du 0: no derivative
  EXPECT_EQ(w503[4], 1);
  EXPECT_EQ(w503[8], 0);
}

// Dispatch gate: the model alone answers. Components: water 1, ammonia 2,
// carbon dioxide 3, hydrogen sulfide 4.
TEST(SourGate, WaterShareAndCount) {
  const std::vector<INTEGER> w503 = {2, 3, 4, 1, 0, 0, 0, 0, 0, 0, 4};
  const std::vector<INTEGER> w510 = {4, 1, 2, 3, 4};
  struct Case {
    std::vector<REAL> x2;
    INTEGER count;
    bool g503, g510;
  } const cases[] = {
      {{0.60, 0.20, 0.10, 0.10}, 4, false, true},   // 60 % water: 510 only
      {{0.80, 0.10, 0.05, 0.05}, 4, true, true},
      {{0.80, 0.10, 0.05, 0.05}, 5, false, false},  // count other than NCVL
      {{0.80, 0.20, 0.0, 0.0}, 4, true, false},     // ammonia alone
      {{0.80, 0.0, 0.20, 0.0}, 4, true, false},     // no ammonia
      {{0.45, 0.30, 0.15, 0.10}, 4, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sour_gate(503, w503.data(), c.count, 4, c.x2.data()), c.g503) << c.x2[0] << " " << c.count;
    EXPECT_EQ(sour_gate(510, w510.data(), c.count, 4, c.x2.data()), c.g510) << c.x2[0] << " " << c.count;
  }
}

// Fatal limits of the speciation end the run with stop code 15.
constexpr std::array<REAL, 9> kLimitK = {1e-18, 1e-3, 1e5, 1e-5, 1e5, 1e2, 1e8, 1e-9, 1e-6};

// ELIMIN: a Newton that never settles (51 steps).
void elimin_unsettled() {
  std::array<REAL, 9> k = kLimitK;
  k[6] = std::numeric_limits<REAL>::quiet_NaN();
  std::array<REAL, 14> s{};
  s[0] = 0.9;
  s[2] = 1e-5;
  ELIMIN(k.data(), s.data(), 1.0, 0.01, 0.03);
}

// SWSOLV: a pH search that never settles (water alone, no water constant).
void swsolv_unsettled() {
  std::array<REAL, 9> k = kLimitK;
  k[0] = std::numeric_limits<REAL>::quiet_NaN();
  const std::array<REAL, 4> t = {1.0, 0.0, 0.0, 0.0};
  SWSOLV(t.data(), k.data());
}

// EQPH: more outer passes than allowed.
void eqph_over_limit() {
  gpsw_reset();
  g_gpsw.outer_limit = 1;
  std::vector<REAL> d = gpswdata::real_data();
  const std::array<REAL, 4> t = {0.9, 0.05, 0.03, 0.02};
  FTCOM(4, d.data(), 330.0);
  EQPH(4, t.data(), 330.0, d.data(), 0.0, 0);
}

TEST(GpswDeathTest, IterationLimitsAreFatal) {
  EXPECT_EXIT(elimin_unsettled(), ::testing::ExitedWithCode(15), "");
  EXPECT_EXIT(swsolv_unsettled(), ::testing::ExitedWithCode(15), "");
  EXPECT_EXIT(eqph_over_limit(), ::testing::ExitedWithCode(15), "");
}

}  // namespace
}  // namespace tvx
