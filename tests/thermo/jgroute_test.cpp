// The Johnson-Grayson enthalpy (code 202) through the liquid and vapour
// enthalpy calculators on a built database: library components by the
// Grayson-Streed liquid fugacity and the regular solution formed here from
// the published correlations, a petroleum fraction by its heat-capacity
// correlation, the water term, the published heat of vaporisation of
// n-heptane, and the vapour, whose corresponding-states tables are not part
// of this library.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/mstat.hpp"
#include "tests/thermo/builtdb.hpp"
#include "tests/thermo/phcase.hpp"
#include "thermo/hideal.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/jongrh.hpp"
#include "thermo/wprop.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;
constexpr int kJgNc = 4;  // n-hexane, n-heptane, a fraction, water
constexpr int kJgWater = 4;
constexpr INTEGER kJgSet = 1, kJgShortSet = 2;
constexpr REAL kJgR = 8.314471;

// Constants of n-hexane and n-heptane: Poling, Prausnitz and O'Connell, The
// Properties of Gases and Liquids, 5th ed., Appendix A. The fraction: a
// naphtha cut of molar mass 120 with Watson K 11.8, SG 0.76, TB 420 K.
std::vector<BuildComponent> jg_components() {
  const std::vector<BuildComponent>& s = sample_components();
  BuildComponent hexane{"N-HEXANE", 5, 86.177, 0.6640, 341.88, 507.60, 3025.0, 0.368, 0.264,
                        0.300};
  BuildComponent heptane{"N-HEPTANE", 6, 100.204, 0.6880, 371.58, 540.20, 2740.0, 0.428, 0.261,
                         0.350};
  BuildComponent cut{"NBP 420", kUndefInt, 120.0, 0.76, 420.0, 600.0, 2700.0};
  return {hexane, heptane, cut, s[6]};
}
// Watson K, specific gravity and boiling point of the block (library
// components carry theirs; only the fraction's are read).
constexpr REAL kJgWatK[kJgNc] = {12.8, 12.7, 11.8, 0.0};
constexpr REAL kJgSg[kJgNc] = {0.664, 0.688, 0.76, 1.0};
constexpr REAL kJgTb[kJgNc] = {341.88, 371.58, 420.0, 373.15};
// Regular-solution molar volumes (m3/kmol) and solubility parameters
// ((cal/cm3)^0.5) of Chao and Seader, AIChE J. 7 (1961) 598, Table 1
// (n-hexane 131.6 cm3/mol and 7.266, n-heptane 147.5 and 7.430); the
// fraction's of the same order; water's are never read.
constexpr REAL kJgVol[kJgNc] = {0.1316, 0.1475, 0.165, 0.018};
constexpr REAL kJgDelta[kJgNc] = {7.266, 7.430, 7.6, 23.4};

// The block: Tc, Pc, omega; then at the offset of integer word 1 the
// volumes, solubility parameters, Watson K, SG and TB.
BuildMethodData jg_block(INTEGER set, INTEGER offset) {
  BuildMethodData d{set, 2, {offset}, {}};
  const std::vector<BuildComponent> c = jg_components();
  for (const BuildComponent& b : c) d.reals.push_back(b.tc);
  for (const BuildComponent& b : c) d.reals.push_back(b.pc);
  for (const BuildComponent& b : c) d.reals.push_back(is_undef(b.omega) ? 0.4 : b.omega);
  d.reals.resize(static_cast<std::size_t>(offset), 0.0);
  for (const REAL* v : {kJgVol, kJgDelta, kJgWatK, kJgSg, kJgTb}) d.reals.insert(d.reals.end(), v, v + kJgNc);
  return d;
}

DatabaseSpec jg_spec(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  s.components = jg_components();
  s.problem_water = kJgWater;
  s.units.clear();
  s.columns.clear();
  // Ideal-gas heat capacities, Aly-Lee form, DIPPR Project 801 (Perry's
  // Chemical Engineers' Handbook, 8th ed., Table 2-156); the fraction has none.
  BuildCorrSet cp{xpt::kIdealGasH, 1, {}};
  cp.entries = {phtest::aly_lee(1, {104400.0, 352300.0, 1694.6, 236900.0, 761.6}),
                phtest::aly_lee(2, {120150.0, 400100.0, 1676.6, 274000.0, 756.4}),
                phtest::aly_lee(4, {33363.0, 26790.0, 2610.5, 8896.0, 1169.0})};
  s.correlations = {cp};
  auto set = [](const char* name) {
    ThSetSpec t;
    t.name = name;
    t.code[th::kSlotK] = 101;
    t.dir[th::kSlotK] = 1;
    t.option[th::kSlotK] = th::kRouteEos + th::kDecantDigit;  // free water
    t.header[th::kHwWater] = kJgWater;
    t.header[th::kHwWaterMethod] = 1;
    for (int slot : {th::kSlotHL, th::kSlotHV}) {
      t.code[slot] = 202;
      t.dir[slot] = 2;
    }
    return t;
  };
  s.method_sets = {set("JG"), set("SHORT")};
  s.method_data = {peng_robinson_data(s.components, kJgSet), jg_block(kJgSet, 4 * kJgNc),
                   peng_robinson_data(s.components, kJgShortSet),
                   jg_block(kJgShortSet, 4 * kJgNc)};
  s.method_data.back().reals.resize(6 * kJgNc);  // part 2 cut short
  const RVec z = {0.3, 0.3, 0.3, 0.1};
  s.streams = {{"LIQ", "LIQUID", 2, kJgSet, 350.0, 500.0, 10.0, kUndefReal, 0.0, 1.0, 0.0, z, z, z}};
  return s;
}

class JohnsonGraysonRoute : public BuiltDatabase<&jg_spec> {
 protected:
  void SetUp() override { use(kJgSet); }
};

struct JgRes {
  REAL h = 0, dhdt = 0, hw = 0, dhw = 0;
  INTEGER ierr = -1;
};
JgRes jg_enthalpy(bool vapour, REAL t, REAL p, const RVec& x, INTEGER kopt = 1) {
  JgRes r;
  REAL tt = t, z = 0, hdep = 0;
  INTEGER kflag = 0;
  if (vapour)
    HVCALC(kJgNc, tt, p, x.data(), r.h, r.dhdt, r.hw, r.dhw, z, kopt, 0, r.ierr, kflag, hdep);
  else
    HLCALC(kJgNc, tt, p, x.data(), r.h, r.dhdt, r.hw, r.dhw, z, kopt, 0, r.ierr, kflag, hdep);
  return r;
}

// log10 nu of a library component: Grayson and Streed's simple-fluid
// polynomial (6th World Petroleum Congress, 1963, Table 1) plus omega times
// Chao and Seader's correction, log10 nu1 = -4.23893 + 8.65808 Tr -
// 1.22060/Tr - 3.15224 Tr^3 - 0.025 (Pr - 0.6) (AIChE J. 7 (1961) 598).
REAL gs_log10_nu(REAL t, REAL p, REAL tc, REAL pc, REAL omega) {
  const REAL a[10] = {2.05135, -2.10899, 0.0, -0.19396, 0.02282, 0.08852, 0.0, -0.00872,
                      -0.00353, 0.00203};
  const REAL tr = t / tc, pr = p / pc;
  const REAL nu0 = a[0] + a[1] / tr + a[2] * tr + a[3] * tr * tr + a[4] * tr * tr * tr +
                   (a[5] + a[6] * tr + a[7] * tr * tr) * pr + (a[8] + a[9] * tr) * pr * pr -
                   std::log10(pr);
  const REAL nu1 = -4.23893 + 8.65808 * tr - 1.22060 / tr - 3.15224 * tr * tr * tr -
                   0.025 * (pr - 0.6);
  return nu0 + omega * nu1;
}

// Enthalpy of a library component in the liquid relative to its ideal gas:
// -R T^2 d ln(nu gamma)/dT, d ln nu/dT by a central difference and the
// regular solution's R T ln gamma = V (delta_i - delta_bar)^2 independent of
// T (delta_bar volume-fraction averaged over the water-free liquid).
REAL gs_liquid_h(int i, REAL t, REAL p, const RVec& xd) {
  const BuildComponent c = jg_components()[static_cast<std::size_t>(i)];
  const REAL d = 1e-3;
  const REAL dlnnu = std::log(10.0) *
                     (gs_log10_nu(t + d, p, c.tc, c.pc, c.omega) -
                      gs_log10_nu(t - d, p, c.tc, c.pc, c.omega)) / (2 * d);
  REAL s = 0, sd = 0;
  for (int j = 0; j < kJgNc; ++j) {
    s += xd[static_cast<std::size_t>(j)] * kJgVol[j];
    sd += xd[static_cast<std::size_t>(j)] * kJgVol[j] * kJgDelta[j];
  }
  const REAL dd = kJgDelta[i] - sd / s;
  const REAL rtlng = 1000.0 * kJgVol[i] * dd * dd * 4.184;  // cal/mol to kJ/kmol
  return -kJgR * t * t * dlnnu + rtlng;
}

// The fraction's liquid enthalpy from 32 F (Johnson and Grayson's heat
// capacity, Btu/(lb F) = (0.0004075 - 0.000153 SG)(2 t) + 0.6811 - 0.308 SG,
// times (0.055 K + 0.35), t in F) in kJ/kmol.
REAL cut_liquid_h(REAL t) {
  const REAL tf = 1.8 * t - 459.67, a = 0.0004075 - 0.000153 * kJgSg[2],
             b = 0.6811 - 0.308 * kJgSg[2], f = (0.055 * kJgWatK[2] + 0.35) * 120.0;
  return ((tf + 32.0) * a + b) * (tf - 32.0) * f / 1.8 * 4.1868;
}

RVec ideal_gas_h(REAL t) {
  HIDEAL(1, t, 100.0);
  RVec h(kJgNc, 0.0);
  for (INTEGER i = 1; i <= std::min<INTEGER>(kJgNc, g_hideal.len); ++i)
    h[static_cast<std::size_t>(i - 1)] = hideal_h()(i);
  return h;
}

// The liquid of hexane, heptane and the fraction, with and without water:
// H = sum x_i H_i / total (+ x_w H_w / total) with the terms formed above;
// dH/dT against the central difference of H.
TEST_F(JohnsonGraysonRoute, LiquidAgainstGraysonStreedAndFraction) {
  const RVec cases[] = {{0.5, 0.3, 0.2, 0.0}, {0.2, 0.2, 0.5, 0.1}, {0.0, 1.0, 0.0, 0.0}};
  for (const RVec& x : cases) {
    for (REAL t : {300.0, 380.0}) {
      const REAL p = 500.0;
      SCOPED_TRACE(testing::Message() << "T " << t << " x_w " << x[3]);
      const JgRes r = jg_enthalpy(false, t, p, x);
      ASSERT_EQ(r.ierr, 0);
      const REAL dry = 1.0 - x[3];
      RVec xd(kJgNc, 0.0);
      for (int i = 0; i < 3; ++i) xd[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(i)] / dry;
      const RVec h0 = ideal_gas_h(t);
      REAL h = x[2] * cut_liquid_h(t);
      for (int i = 0; i < 2; ++i)
        h += x[static_cast<std::size_t>(i)] * (h0[static_cast<std::size_t>(i)] + gs_liquid_h(i, t, p, xd));
      if (x[3] > 0) {
        REAL hw = 0, dhw = 0;
        WPROP(kWpEnthalpy, 1, t, p, hw, dhw, 2, 0, 0, 6, p);
        EXPECT_NEAR(r.hw, hw, 1e-9 * std::fabs(hw));
        h += x[3] * hw;
      }
      EXPECT_NEAR(r.h, h, 1e-6 * std::fabs(h) + 1e-3);
      const REAL dt = 0.01;
      const REAL cp = (jg_enthalpy(false, t + dt, p, x).h - jg_enthalpy(false, t - dt, p, x).h) / (2 * dt);
      // The steam-table slope of water is a difference over 1 F.
      EXPECT_NEAR(r.dhdt, cp, (x[3] > 0 ? 1e-3 : 1e-6) * std::fabs(cp));
    }
  }
  // Component enthalpies: sum x_i H_i = H over the water-free liquid.
  const RVec x = {0.5, 0.3, 0.2, 0.0};
  const JgRes r = jg_enthalpy(false, 330.0, 500.0, x, 11);
  REAL sum = 0;
  for (int i = 1; i <= 3; ++i) sum += x[static_cast<std::size_t>(i - 1)] * phase_comp_h(kJgNc)(i);
  EXPECT_NEAR(sum, r.h, 1e-9 * std::fabs(r.h));
}

// Pure n-heptane at its normal boiling point: the ideal gas lies above the
// liquid by about the heat of vaporisation, 31.77 kJ/mol (Poling et al.,
// Appendix A); the Grayson-Streed correlation reproduces it within 3 %
// (the vapour's own departure at 1 atm is about 2 % of it).
TEST_F(JohnsonGraysonRoute, HeptaneHeatOfVaporisation) {
  const REAL tb = 371.58;
  const JgRes r = jg_enthalpy(false, tb, 101.325, {0.0, 1.0, 0.0, 0.0});
  ASSERT_EQ(r.ierr, 0);
  const REAL dhv = ideal_gas_h(tb)[1] - r.h;
  EXPECT_NEAR(dhv, 31770.0, 0.03 * 31770.0);
}

// The vapour: its departure needs the corresponding-states tables, which
// this library does not hold: "method not available" with the undefined
// real; at a vanishing pressure the departure is zero and the vapour is the
// ideal gas of the library components plus the fraction's vapour enthalpy
// (its liquid to TB, Trouton-Kistiakowsky's heat of vaporisation, vapour
// above TB).
TEST_F(JohnsonGraysonRoute, VapourAndStatuses) {
  const RVec y = {0.4, 0.4, 0.2, 0.0};
  const JgRes v = jg_enthalpy(true, 450.0, 300.0, y);
  EXPECT_EQ(v.ierr, kNotAvailable);
  EXPECT_EQ(v.h, kUndefReal);
  const JgRes v0 = jg_enthalpy(true, 450.0, 1e-5, y);
  ASSERT_EQ(v0.ierr, 0);
  REAL cp = 0, hcut = 0;
  ASSERT_EQ(ITLJG1(120.0, cp, hcut, 1, kJgSg[2], kJgTb[2], 450.0, kJgWatK[2]), 0);
  const RVec h0 = ideal_gas_h(450.0);
  EXPECT_NEAR(v0.h, 0.4 * h0[0] + 0.4 * h0[1] + 0.2 * hcut, 1e-9 * std::fabs(hcut));
  // The vapour of the fraction lies above its liquid at TB by the heat of
  // vaporisation 8.75 + R ln TB cal/(mol K) times TB.
  REAL cpl = 0, hl = 0, hv = 0;
  ITLJG1(120.0, cpl, hl, 2, kJgSg[2], kJgTb[2], kJgTb[2], kJgWatK[2]);
  ITLJG1(120.0, cpl, hv, 1, kJgSg[2], kJgTb[2], kJgTb[2], kJgWatK[2]);
  EXPECT_NEAR(hv - hl, kJgTb[2] * (8.75 + 1.98721 * std::log(kJgTb[2])) * 4.1868, 1e-6);
  // Pure water: the steam table alone.
  const JgRes w = jg_enthalpy(false, 340.0, 500.0, {0.0, 0.0, 0.0, 1.0});
  ASSERT_EQ(w.ierr, 0);
  EXPECT_EQ(w.h, w.hw);
  // A block whose second part does not hold the five vectors.
  use(kJgShortSet);
  const JgRes s = jg_enthalpy(false, 340.0, 500.0, y);
  EXPECT_EQ(s.ierr, kNotAvailable);
  EXPECT_EQ(s.h, kUndefReal);
}

}  // namespace
}  // namespace tvx
