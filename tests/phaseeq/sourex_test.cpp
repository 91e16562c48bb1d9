// Sour-water correlation model (TLSOUR) and its mixture wrapper (PSOURK).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "phaseeq/sourex.hpp"
#include "tests/phaseeq/sourtab.hpp"

namespace tvx {
namespace {

using namespace sour;
using sourtab::kTab;
using Six = std::array<REAL, 6>;
using Four = std::array<REAL, 4>;

constexpr std::array<INTEGER, 6> kAll = {1, 1, 1, 1, 0, 0};

struct SourResult {
  Four k{}, dk{};
};

SourResult run(const Six& x, const Six& y, REAL t, REAL ps, INTEGER dreq = 2,
           std::array<INTEGER, 6> flags = kAll) {
  SourResult r;
  r.dk.fill(-7.0);
  TLSOUR(kTab.data(), flags.data(), dreq, ps, t, x.data(), y.data(), r.k.data(), r.dk.data());
  return r;
}

// Mole fractions of solutes at molalities m (NH3, CO2, H2S) in 1 kg of water.
Six liquid(REAL m1, REAL m2, REAL m3) {
  const REAL w = 1000.0 / kTab[3 + 4];  // mol water per kg
  const REAL tot = w + m1 + m2 + m3;
  return {m1 / tot, m2 / tot, m3 / tot, w / tot, 0.0, 0.0};
}
REAL molality(const Six& x, int k) {
  REAL mw = 0.0;
  for (int j = 0; j < 4; ++j) mw += x[static_cast<std::size_t>(j)] * kTab[static_cast<std::size_t>(4 + j)];
  return 1000.0 * x[static_cast<std::size_t>(k - 1)] / mw;
}

TEST(Tlsour, WaterIonProductAtRoomTemperature) {
  // pK_w = 14.0 at 25 C (CRC Handbook of Chemistry and Physics, ionization
  // constant of water): ln K_w = -32.2; the fit gives -32.17.
  EXPECT_NEAR(sour_ln_k(4, 298.15), -32.17, 0.01);
  EXPECT_NEAR(sour_ln_k(4, 298.15) / std::log(10.0), -14.0, 0.05);
}

TEST(Tlsour, ChargeBalanceClosesAtTheConvergedPh) {
  const std::vector<Six> cases = {liquid(1.0, 0.3, 0.3), liquid(0.5, 0.0, 0.4),
                                  liquid(0.5, 0.4, 0.0), liquid(0.01, 0.5, 0.5),
                                  liquid(2.0, 0.1, 0.01), liquid(0.2, 0.0, 0.0)};
  const Six y = {0.3, 0.2, 0.2, 0.3, 0, 0};
  for (const Six& x : cases) {
    for (REAL t : {300.0, 350.0, 390.0}) {
      run(x, y, t, 50.0, 1);
      EXPECT_LE(std::fabs(g_sour.residual), 2e-6 * g_sour.scale) << "t=" << t << " pH=" << g_sour.ph;
      EXPECT_GT(g_sour.ph, 0.0);
      EXPECT_LT(g_sour.trials, 40);
    }
  }
}

// Single-solute limits at 298.15 K against published Henry constants
// (molality basis), within +-15 %:
//  ammonia 1.7 kPa kg/mol (Clegg and Brimblecombe, J. Phys. Chem. 93 (1989) 7237);
//  CO2 2.9 MPa kg/mol (Carroll, Slupsky and Mather, J. Phys. Chem. Ref. Data 20 (1991) 1201);
//  H2S 1.0 MPa kg/mol (Carroll and Mather, Geochim. Cosmochim. Acta 53 (1989) 1163).
// Dilute enough that ionisation is a few per cent at most.
TEST(Tlsour, SingleSoluteHenryConstants) {
  struct Case {
    int k;
    REAL m, henry;  // kPa kg/mol
  } const cases[] = {{kNH3, 0.1, 1.7}, {kCO2, 0.03, 2900.0}, {kH2S, 0.05, 1000.0}};
  for (const Case& c : cases) {
    Six x = liquid(c.k == kNH3 ? c.m : 0, c.k == kCO2 ? c.m : 0, c.k == kH2S ? c.m : 0);
    std::array<INTEGER, 6> flags = {0, 0, 0, 1, 0, 0};
    flags[static_cast<std::size_t>(c.k - 1)] = 1;
    Six y{};
    y[static_cast<std::size_t>(c.k - 1)] = 0.5;
    y[3] = 0.5;
    const REAL ps = 10.0;
    const SourResult r = run(x, y, 298.15, ps, 1, flags);
    const REAL p = r.k[static_cast<std::size_t>(c.k - 1)] * ps * x[static_cast<std::size_t>(c.k - 1)];
    EXPECT_NEAR(p / molality(x, c.k), c.henry, 0.15 * c.henry) << "species " << c.k;
  }
}

TEST(Tlsour, DerivativeIsTheOneKelvinDifference) {
  const Six x = liquid(1.0, 0.3, 0.2), y = {0.3, 0.2, 0.2, 0.3, 0, 0};
  for (REAL t : {300.0, 340.0, 380.0}) {
    const SourResult r = run(x, y, t, 60.0, 2);
    const SourResult up = run(x, y, t + 1.0, 60.0, 1);
    for (std::size_t k = 0; k < 4; ++k)
      EXPECT_NEAR(r.dk[k], up.k[k] - r.k[k], 1e-4 * r.k[k] + 1e-12) << "t=" << t << " k=" << k;
  }
}

TEST(Tlsour, LowTemperatureFlagsAndRequest) {
  const Six x = liquid(1.0, 0.3, 0.2), y = {0.3, 0.2, 0.2, 0.3, 0, 0};
  const SourResult cold = run(x, y, 250.0, 20.0), ice = run(x, y, 273.15, 20.0);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(cold.k[k], ice.k[k]);
    EXPECT_EQ(cold.dk[k], ice.dk[k]);
  }
  // An unflagged species gets 0 and derivative 0.
  const SourResult no_co2 = run(x, y, 320.0, 20.0, 2, {1, 0, 1, 1, 0, 0});
  EXPECT_EQ(no_co2.k[1], 0.0);
  EXPECT_EQ(no_co2.dk[1], 0.0);
  EXPECT_GT(no_co2.k[0], 0.0);
  // Request 1: one pass, dK'/dT untouched.
  const SourResult one = run(x, y, 320.0, 20.0, 1);
  for (REAL d : one.dk) EXPECT_EQ(d, -7.0);
}

TEST(Tlsour, WaterPartialPressureNeverNegative) {
  // Little water and much CO2: the free water of the speciation vanishes.
  const Six x = {0.3, 0.6, 0.05, 0.05, 0, 0}, y = {0.3, 0.4, 0.1, 0.2, 0, 0};
  const SourResult r = run(x, y, 330.0, 200.0, 1);
  EXPECT_LE(g_sour.free_water, 0.0);
  EXPECT_EQ(r.k[3], 0.0);
  for (REAL t : {280.0, 330.0, 380.0}) {
    const SourResult w = run(liquid(3.0, 1.0, 1.0), y, t, 100.0, 1);
    EXPECT_GT(w.k[3], 0.0);
  }
}

TEST(Tlsour, WaterCorrectionNearOneAtLowPressure) {
  // Pure water over its own vapour at the correlation's vapour pressure:
  // K'(water) = 1 within the small correction (ln P_w of the model).
  const Six x = liquid(1e-7, 0.0, 0.0), y = {0, 0, 0, 1.0, 0, 0};
  const REAL t = 330.0;
  const REAL pw = 6.895 * std::exp(14.466 - 6996.6 / (1.8 * t - 77.67));
  const SourResult r = run(x, y, t, pw, 1, {1, 0, 0, 1, 0, 0});
  EXPECT_NEAR(r.k[3], 1.0, 1e-3);
}

// Wrapper: five components (methane 1, water 2, NH3 3, CO2 4, H2S 5).
struct Mix {
  std::vector<REAL> x2, x1, kval = std::vector<REAL>(5, -1.0), dkdt = std::vector<REAL>(5, -2.0);
  std::array<INTEGER, 6> flags{};
};
constexpr std::array<INTEGER, 4> kComp = {3, 4, 5, 2};

void wrap(Mix& m, INTEGER hw15 = 0, INTEGER dreq = 2, REAL t = 330.0, REAL p = 300.0) {
  PSOURK(kTab.data(), m.flags.data(), dreq, p, t, m.x2.data(), m.x1.data(), m.kval.data(),
         m.dkdt.data(), kComp.data(), 5, hw15);
}
bool written(const Mix& m) {
  for (int c = 1; c < 5; ++c)
    if (m.kval[static_cast<std::size_t>(c)] != -1.0) return true;
  return false;
}

TEST(Psourk, Gates) {
  struct Case {
    std::vector<REAL> x2, x1;
    INTEGER hw15;
    bool writes;
  } const cases[] = {
      {{0.0, 0.95, 0.03, 0.01, 0.01}, {0.5, 0.2, 0.1, 0.1, 0.1}, 0, true},
      {{0.1, 0.35, 0.35, 0.1, 0.1}, {0.5, 0.2, 0.1, 0.1, 0.1}, 0, false},   // water below 0.4
      {{0.1, 0.35, 0.35, 0.1, 0.1}, {0.5, 0.2, 0.1, 0.1, 0.1}, 1, true},    // water test off
      {{0.0, 0.97, 0.03, 0.0, 0.0}, {0.5, 0.3, 0.2, 0.0, 0.0}, 0, true},    // ammonia alone
      {{0.0, 1.0, 0.0, 0.0, 0.0}, {0.5, 0.5, 0.0, 0.0, 0.0}, 0, false},     // no solute
      {{0.0, 0.95, 0.03, 0.01, 0.01}, {1.0, 0.0, 0.0, 0.0, 0.0}, 0, false}, // no sour vapour
  };
  for (const Case& c : cases) {
    Mix m;
    m.x2 = c.x2;
    m.x1 = c.x1;
    wrap(m, c.hw15);
    EXPECT_EQ(written(m), c.writes) << "x2 water " << c.x2[1];
    EXPECT_EQ(m.kval[0], -1.0);  // methane never written
    for (REAL k : m.kval) EXPECT_FALSE(std::isnan(k));
  }
}

TEST(Psourk, ScalesTheSubSystemValues) {
  Mix m;
  m.x2 = {0.02, 0.90, 0.05, 0.02, 0.01};
  m.x1 = {0.40, 0.30, 0.10, 0.15, 0.05};
  const REAL p = 250.0, t = 350.0;
  wrap(m, 0, 2, t, p);
  const REAL sx = 0.98, sy = 0.60, r = sy / sx;
  const Six x = {0.05 / sx, 0.02 / sx, 0.01 / sx, 0.90 / sx, 0, 0};
  const Six y = {0.10 / sy, 0.15 / sy, 0.05 / sy, 0.30 / sy, 0, 0};
  // Model order NH3, CO2, H2S, H2O -> components 3, 4, 5, 2.
  const SourResult ref = run(x, y, t, sy * p, 2);
  for (std::size_t k = 0; k < 4; ++k) {
    const auto c = static_cast<std::size_t>(kComp[k] - 1);
    EXPECT_NEAR(m.kval[c], r * ref.k[k], 1e-12 * m.kval[c]);
    EXPECT_NEAR(m.dkdt[c], r * ref.dk[k], 1e-12 * std::fabs(m.dkdt[c]));
  }
  EXPECT_EQ((std::array<INTEGER, 6>{1, 1, 1, 1, 0, 0}), m.flags);
  // Request 1: K only.
  Mix n = m;
  n.kval.assign(5, -1.0);
  n.dkdt.assign(5, -2.0);
  wrap(n, 0, 1, t, p);
  EXPECT_EQ(n.dkdt[2], -2.0);
  EXPECT_EQ(n.kval[2], m.kval[2]);
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// Total pressure over a sour water by the correlation model (code 503): the
// bubble point P = sum of the partial pressures K'_i(P) P x_i, by
// substitution with the vapour the K-values give.
REAL sour_bubble_pressure(const Six& x, REAL t, const std::array<INTEGER, 6>& flags) {
  REAL p = 100.0;
  Six y = {0.25, 0.25, 0.25, 0.25, 0.0, 0.0};
  for (int it = 0; it < 200; ++it) {
    const SourResult r = run(x, y, t, p, 1, flags);
    REAL s = 0.0;
    for (std::size_t k = 0; k < 4; ++k) s += r.k[k] * x[k];
    for (std::size_t k = 0; k < 4; ++k) y[k] = r.k[k] * x[k] / s;
    const REAL pn = p * s;
    if (std::fabs(pn - p) < 1e-10 * p) return pn;
    p = pn;
  }
  return p;
}

// Plausibility against Edwards, Maurer, Newman and Prausnitz, AIChE J. 24
// (1978) 966, Tables 7 and 8: total pressures predicted by their model
// (measured values beside them differ from it by up to 25 %), within 40 %.
TEST(Tlsour, TotalPressuresAgainstEdwardsEtAl) {
  struct Case {
    REAL t, m_nh3, m_co2, m_h2s, atm;
  } const cases[] = {
      {373.15, 2.90, 1.45, 0.0, 2.51},   // measured 3.15 atm
      {373.15, 3.71, 1.14, 0.0, 1.98},   // measured 2.08 atm
      {373.15, 4.30, 0.907, 0.0, 1.97},  // measured 2.00 atm
      {353.15, 5.11, 0.0, 1.14, 1.08},
      {353.15, 5.56, 0.0, 5.30, 12.91},
  };
  for (const Case& c : cases) {
    const std::array<INTEGER, 6> flags = {1, c.m_co2 > 0 ? 1 : 0, c.m_h2s > 0 ? 1 : 0, 1, 0, 0};
    const REAL p = sour_bubble_pressure(liquid(c.m_nh3, c.m_co2, c.m_h2s), c.t, flags);
    EXPECT_NEAR(p / 101.325, c.atm, 0.4 * c.atm) << c.t << " K, m NH3 " << c.m_nh3;
  }
}

}  // namespace
}  // namespace tvx
