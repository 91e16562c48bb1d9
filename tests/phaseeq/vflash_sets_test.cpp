// The flash service VFLASH end to end on method sets whose K-values come from
// the UNIFAC liquid (405), the virial vapour (210) and the amine model (511):
// each set gets ideal-gas heat capacities, liquid enthalpies and entropies
// so that the service's enthalpy and entropy results have values. The
// ethanol/water azeotrope's bubble point against its published temperature;
// material balances of the flashes; the phase enthalpies' temperature
// derivatives against central differences at the flashed compositions.
#include <cmath>
#include <string>

#include "eos/tlgemx.hpp"
#include "flashdrv/vflash.hpp"
#include "include/tarvex.h"
#include "tests/phaseeq/kvtest.hpp"
#include "tests/thermo/phcase.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx::kvtest {
namespace {

// The enthalpy and entropy correlations of a set of n components: ideal-gas
// heat capacities (DIPPR Project 801 coefficients, Perry's Chemical
// Engineers' Handbook, 8th ed., Table 2-156, for the components named; the
// amines test data), liquid enthalpies h_i = -40000 + 120 (T - 298.15)
// (kJ/kmol) and liquid entropies s_i = 100 + 0.2 T (kJ/(kmol K)); the
// slots: vapour enthalpy vh (its data entry dv), liquid enthalpy lh,
// vapour entropy the ideal gas, liquid entropy the correlation.
void vfs_thermal(DatabaseSpec& s, const std::vector<RVec>& cp, INTEGER vh, int dv, INTEGER lh) {
  BuildCorrSet ig{xpt::kIdealGasH, 1, {}}, hl{xpt::kLiquidH, 1, {}}, sl{xpt::kLiquidS, 1, {}};
  for (std::size_t i = 0; i < cp.size(); ++i) {
    const INTEGER c = static_cast<INTEGER>(i + 1);
    ig.entries.push_back(phtest::aly_lee(c, cp[i]));
    CorrEntry h;
    h.comp = c;
    h.form = 1;
    h.c = {-40000.0 - 120.0 * 298.15, 120.0};
    hl.entries.push_back(h);
    CorrEntry e = h;
    e.c = {100.0, 0.2};
    sl.entries.push_back(e);
  }
  s.correlations.insert(s.correlations.end(), {ig, hl, sl});
  ThSetSpec& t = s.method_sets[0];
  t.code[th::kSlotHV] = vh;
  t.dir[th::kSlotHV] = dv;
  t.code[th::kSlotHL] = lh;
  t.dir[th::kSlotHL] = 1;
  t.code[th::kSlotSV] = 1;
  t.option[th::kSlotSV] = 3;  // the ideal gas
  t.code[th::kSlotSL] = 1;
}

const RVec kCpEthanol = {49200.0, 145770.0, 1662.8, 93900.0, 744.7};
const RVec kCpWater = {33363.0, 26790.0, 2610.5, 8896.0, 1169.0};
const RVec kCpPropane = {51920.0, 192450.0, 1626.5, 116800.0, 723.6};
const RVec kCpButane = {71340.0, 243000.0, 1630.0, 150330.0, 730.42};
const RVec kCpCo2 = {29370.0, 34540.0, 1428.0, 26400.0, 588.0};
const RVec kCpH2s = {33288.0, 26086.0, 913.4, -17979.0, 949.4};
const RVec kCpMethane = {33298.0, 79933.0, 2086.9, 41602.0, 991.96};
const RVec kCpAmine = {80000.0, 200000.0, 1600.0, 120000.0, 700.0};  // test data

struct VfsOut {
  REAL t = 0, p = 0, hv = 0, hl = 0, sv = 0, sl = 0, fv = -1, fl = -1, fw = -1;
  RVec xv, xl, xw, z;
  int status = 99;
};

// VFLASH of the stream FEED (type 1: t, p; type 7: bubble point at p), SI units.
VfsOut vfs_flash(const RVec& z, int type, REAL t, REAL p) {
  VfsOut o;
  o.z = z;
  const std::size_t n = z.size();
  o.xv.assign(n, -1.0);
  o.xl.assign(n, -1.0);
  o.xw.assign(n, -1.0);
  const int debug = 0, ncomp = static_cast<int>(n), iesti = 0, itmax = 100;
  const REAL vfrac = 0, h = 0, s = 0, hmin = 0, hmax = 0, tol = 1e-7;
  REAL hw = 0, sw = 0;
  const std::string id = "FEED";
  ::VFLASH(&debug, id.data(), static_cast<int>(id.size()), &t, &p, &vfrac, &h, &s, o.z.data(),
           &type, &ncomp, &iesti, &hmin, &hmax, &itmax, &tol, &o.t, &o.p, &o.hv, &o.hl, &hw,
           &o.sv, &o.sl, &sw, &o.fv, &o.fl, &o.fw, o.xv.data(), o.xl.data(), o.xw.data(),
           &o.status);
  return o;
}

// Component balance z = fv y + fl x + fw w of a flash, and finite results.
// The service hands out what the stream records hold: fractions in single
// precision, which sets the tolerance.
void vfs_expect_balanced(const VfsOut& o, const RVec& z) {
  ASSERT_EQ(o.status, 0);
  for (REAL v : {o.t, o.hv, o.hl, o.sv, o.sl}) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(o.fv + o.fl + o.fw, 1.0, 1e-6);
  REAL zs = 0;
  for (REAL v : z) zs += v;
  for (std::size_t i = 0; i < z.size(); ++i)
    EXPECT_NEAR(o.fv * o.xv[i] + o.fl * o.xl[i] + o.fw * o.xw[i], z[i] / zs, 1e-6) << i;
}

// dH/dT of a phase calculator against the central difference of H.
void vfs_expect_slope(bool vapour, const RVec& x, REAL t, REAL p) {
  const INTEGER n = static_cast<INTEGER>(x.size());
  auto h = [&](REAL tt, REAL& d) {
    REAL v = 0, hw = 0, dw = 0, z = 0, dep = 0;
    INTEGER e = -1, kf = 0;
    if (vapour)
      HVCALC(n, tt, p, x.data(), v, d, hw, dw, z, 1, 0, e, kf, dep);
    else
      HLCALC(n, tt, p, x.data(), v, d, hw, dw, z, 1, 0, e, kf, dep);
    EXPECT_EQ(e, 0);
    return v;
  };
  REAL d = 0, dd = 0;
  h(t, d);
  const REAL dt = 1e-3 * t;
  const REAL cd = (h(t + dt, dd) - h(t - dt, dd)) / (2 * dt);
  EXPECT_NEAR(d, cd, 1e-5 * std::fabs(cd) + 1e-6) << (vapour ? "vapour" : "liquid");
}

using VflashSets = KvFiles;

// Ethanol/water azeotrope at 101.325 kPa: 78.15 C, 89.43 mol % ethanol (CRC
// Handbook of Chemistry and Physics, azeotrope table). The bubble point of
// that liquid under original UNIFAC (Antoine constants of Lange's Handbook,
// 15th ed., Table 5.8) lies within 0.5 K, and the service answers the liquid alone.
TEST_F(VflashSets, UnifacAzeotropeBubblePoint) {
  const std::vector<Component> ew = {eostest::kEthanol, eostest::kWater};
  eostest::GeData data = eostest::unifac_data(ew, 3);
  DatabaseSpec d = kv_spec(ew, 405, {1, 1, data.ints, data.reals}, th::kRouteActivity);
  const REAL ant[2][3] = {{8.20417, 1642.89, 230.300}, {8.07131, 1730.63, 233.426}};
  const REAL ln10 = std::log(10.0), lnmm = std::log(0.133322368);
  d.correlations = {antoine_set({ln10 * ant[0][0] + lnmm, ln10 * ant[1][0] + lnmm},
                                {-ln10 * ant[0][1], -ln10 * ant[1][1]}, 0.0)};
  // antoine_set takes one c for both: ethanol's and water's differ, so each
  // entry gets its own.
  d.correlations[0].entries[0].c[2] = ant[0][2] - 273.15;
  d.correlations[0].entries[1].c[2] = ant[1][2] - 273.15;
  d.method_sets[0].code[th::kSlotPhi] = 107;
  vfs_thermal(d, {kCpEthanol, kCpWater}, 107, 1, 1);
  open_spec(d, "unifac");
  const RVec z = {0.8943, 0.1057};
  const VfsOut o = vfs_flash(z, 7, 350.0, 101325.0);
  ASSERT_EQ(o.status, 0);
  EXPECT_NEAR(o.t, 351.30, 0.5);
  EXPECT_LT(o.fv, 1e-6);
  const VfsOut two = vfs_flash({0.4, 0.6}, 1, 358.0, 101325.0);
  vfs_expect_balanced(two, {0.4, 0.6});
  EXPECT_GT(two.fv, 0.0);
  EXPECT_GT(two.fl, 0.0);
}

// Propane/n-butane under the virial vapour (slot 17 and the vapour
// enthalpy) with a Wilson liquid: a two-phase flash balances; the vapour
// enthalpy's slope (virial departure) and the liquid's match central
// differences at the flashed compositions.
TEST_F(VflashSets, VirialVapourFlash) {
  const std::vector<Component> pb = {eostest::kPropane, eostest::kButane};
  const BuildMethodData wilson{1, 1, {0, 0, 0, 0, 2, 0}, {0.0, -60.0, 150.0, 0.0, 0.0756, 0.1014}};
  DatabaseSpec d = kv_spec(pb, 404, wilson, th::kRouteActivity);
  d.correlations = {antoine_set({15.2, 14.7}, {-2500.0, -2800.0}, -20.0)};
  RVec vir = {0.0, 0.0, 0.0, 0.0};
  for (const Component& c : pb) vir.push_back(c.tc);
  for (const Component& c : pb) vir.push_back(c.pc);
  vir.insert(vir.end(), {0.2000, 0.2550});
  for (const Component& c : pb) vir.push_back(c.omega);
  ThSetSpec& s = d.method_sets[0];
  s.code[th::kSlotPhi] = 210;
  s.dir[th::kSlotPhi] = 2;
  s.header[th::kHwActPhi] = 1;
  d.method_data.push_back({1, 2, {0}, vir});
  vfs_thermal(d, {kCpPropane, kCpButane}, 210, 2, 1);
  open_spec(d, "virial");
  const RVec z = {0.5, 0.5};
  // Its dew and bubble pressures at 300 K lie near 180 and 320 kPa (vapour
  // pressures 529 and 110 kPa): 250 kPa splits it.
  const VfsOut o = vfs_flash(z, 1, 300.0, 250000.0);
  vfs_expect_balanced(o, z);
  EXPECT_GT(o.fv, 0.0);
  EXPECT_GT(o.fl, 0.0);
  vfs_expect_slope(true, o.xv, 300.0, 250.0);
  vfs_expect_slope(false, o.xl, 300.0, 250.0);
}

// Water, CO2, H2S, MEA, MDEA and methane under the amine method: a sour gas
// over a loaded amine solution splits with its components balanced; both
// phases' enthalpies have the slopes of their central differences. The
// liquid's heat of solution enters its enthalpy and its slope: dH/dT is no
// longer the correlations' 120 kJ/(kmol K).
TEST_F(VflashSets, AmineFlash) {
  const std::vector<Component>& am = kAmineSystem;
  const int n = 6;
  eostest::System sys = eostest::make_system(eostest::Family::kPr, eostest::kAsymPower, am);
  const auto roff = static_cast<std::ptrdiff_t>(8 * n * (n - 1) / 2 + 7 * n + 2);
  std::vector<INTEGER> ints(sys.isec.begin(), sys.isec.begin() + n);
  ints.insert(ints.end(), {2, 0, 0, 2, 1, 3, 0, 0, 0, 0, 0, 4, 5});
  RVec reals(sys.rsec.begin(), sys.rsec.begin() + roff);
  // ln Ka and ln Kc of an MEA-like and an MDEA-like amine, molar masses
  // (kg/mol), solvent fraction: the amine route test's record.
  reals.insert(reals.end(), {-3.3636, -10532.0, 0, 0, 0, -9.4165, -7622.96, 0, 0, 0,
                             6.69425, -5563.5,  0, 0, 0, 0,       0,        0, 0, 0,
                             0.018015, 0.04401, 0.03408, 0.06108, 0.11916, 0.016043, 0.5});
  DatabaseSpec d = kv_spec(am, 511, {1, 1, ints, reals});
  d.correlations = {antoine_set({18.3, 15.3, 14.8, 17.5, 18.0, 13.6},
                                {-3816.0, -1900.0, -2100.0, -4500.0, -5200.0, -900.0}, -46.0)};
  vfs_thermal(d, {kCpWater, kCpCo2, kCpH2s, kCpAmine, kCpAmine, kCpMethane}, 107, 1, 511);
  open_spec(d, "amine");
  const RVec z = {0.55, 0.04, 0.02, 0.08, 0.06, 0.25};
  const VfsOut o = vfs_flash(z, 1, 320.0, 2000000.0);
  vfs_expect_balanced(o, z);
  EXPECT_GT(o.fv, 0.0);
  EXPECT_GT(o.fl, 0.0);
  vfs_expect_slope(true, o.xv, 320.0, 2000.0);
  REAL t = 320.0, h = 0, dh = 0, hw = 0, dw = 0, zz = 0, dep = 0;
  INTEGER e = -1, kf = 0;
  HLCALC(n, t, 2000.0, o.xl.data(), h, dh, hw, dw, zz, 1, 0, e, kf, dep);
  ASSERT_EQ(e, 0);
  vfs_expect_slope(false, o.xl, 320.0, 2000.0);
  EXPECT_GT(std::fabs(dh - 120.0), 0.1);
  EXPECT_GT(std::fabs(h - (-40000.0 + 120.0 * (t - 298.15))), 1.0);  // the heat of solution
}

}  // namespace
}  // namespace tvx::kvtest
