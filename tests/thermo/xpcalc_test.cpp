// Correlation library: entries placed at their components, set look-ups,
// clamps, mass basis, tables and extrapolation, against hand-worked values.
#include "thermo/xpcalc.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../runtime/report_unit.hpp"
#include "corrlib.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/fileio.hpp"
#include "datamgr/syinit.hpp"
#include "flashdrv/vflash.hpp"
#include "flashdrv/vprops.hpp"
#include "tests/flash/svctest.hpp"

namespace tvx {
namespace {

constexpr REAL kMmHg = 101.325 / 760.0;  // kPa per mmHg

// Central difference of the evaluator's value of position pos in K.
REAL central(INTEGER type, INTEGER set, INTEGER n, INTEGER iconly, REAL t, int pos,
             INTEGER iextrp = 0) {
  const REAL h = 1e-3;
  const REAL up = xpcalc(type, set, n, iconly, t + h, 0, iextrp).v[pos - 1];
  const REAL dn = xpcalc(type, set, n, iconly, t - h, 0, iextrp).v[pos - 1];
  return (up - dn) / (2.0 * h);
}

// An Antoine vapour pressure for component 3 in K, and water's from the
// constants for 1-100 C of Lange's Handbook of Chemistry (log10 P/mmHg =
// 8.07131 - 1730.63 / (233.426 + t/C)) entered in Celsius with decimal
// logarithms and the factor from mmHg to kPa; component 4 has an entry
// without a correlation and component 2 none.
std::vector<CorrEntry> vapour_pressures() {
  CorrEntry water = eqn(1, {8.07131, -1730.63, 233.426}, 21);
  water.itempc = 1;
  water.itempu = kUnitC;
  water.logbas = 2;
  water.factor = kMmHg;
  CorrEntry none = eqn(4, {1.0});
  none.word1 = 1000000;
  return {eqn(3, {13.5, -900.0, -7.0}, 21), water, none};
}

TEST_F(CorrLib, EntriesGoToTheirComponentsPositions) {
  add_set(xpt::kVapPress, 1, vapour_pressures());
  const REAL t = 373.15;
  const XpResult r = xpcalc(xpt::kVapPress, 1, 4, 0, t);
  // Water boils at 100 C (101.325 kPa) by the published constants.
  EXPECT_NEAR(r.v[0], 101.325, 0.05);
  EXPECT_EQ(r.v[1], 0.0);  // not in the set
  EXPECT_NEAR(r.v[2], std::exp(13.5 - 900.0 / (t - 7.0)), 1e-9 * r.v[2]);
  EXPECT_EQ(r.v[3], 0.0);  // entry without a correlation: 0, not the floor
  EXPECT_EQ(r.d[1], 0.0);
  EXPECT_EQ(r.d[3], 0.0);
  for (int pos : {1, 3}) EXPECT_NEAR(r.d[pos - 1], central(xpt::kVapPress, 1, 4, 0, t, pos), 1e-6 * r.d[pos - 1]);
  // Water's derivative per kelvin: Clausius-Clapeyron gives about 3.6 kPa/K.
  EXPECT_NEAR(r.d[0], 3.62, 0.03);

  // Without the derivative switch the derivative vector is not touched.
  const XpResult nod = xpcalc(xpt::kVapPress, 1, 4, 0, t, 0);
  EXPECT_EQ(nod.v, r.v);
  EXPECT_EQ(nod.d, std::vector<REAL>(4, -7.0));
  // Fewer results than components: component 3 is left out, nothing written beyond.
  std::vector<REAL> v(3, -7.0), d(3, -7.0);
  XPCALC(xpt::kVapPress, 1, 2, 0, 1, 0, t, 101.325, v.data(), d.data());
  EXPECT_EQ(v[0], r.v[0]);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_EQ(v[2], -7.0);
  EXPECT_EQ(d[2], -7.0);
}

TEST_F(CorrLib, SingleComponent) {
  add_set(xpt::kVapPress, 1, vapour_pressures());
  const REAL t = 300.0;
  const REAL full = xpcalc(xpt::kVapPress, 1, 4, 0, t).v[2];
  struct Case { INTEGER iconly; REAL v; };
  const Case cases[] = {{3, full}, {2, 0.0}, {4, 0.0}, {9, 0.0}};
  for (const Case& c : cases) {
    const XpResult r = xpcalc(xpt::kVapPress, 1, 1, c.iconly, t);
    EXPECT_EQ(r.v[0], c.v) << c.iconly;
  }
  // The auxiliary value of the entry evaluated is left for the K-value routines.
  std::vector<CorrEntry> aux = vapour_pressures();
  aux[0].aux = 0.75;
  aux[1].aux = 0.25;
  add_set(xpt::kKCorr, 1, aux);
  xpcalc(xpt::kKCorr, 1, 1, 3, t);
  EXPECT_EQ(g_xpaux, 0.75);
  xpcalc(xpt::kKCorr, 1, 1, 1, t);
  EXPECT_EQ(g_xpaux, 0.25);
  // ICONLY 0 with one result is the list mode over component 1.
  EXPECT_NEAR(xpcalc(xpt::kVapPress, 1, 1, 0, 373.15).v[0], 101.325, 0.05);
}

TEST_F(CorrLib, SetIndexOfAPropertyType) {
  g_ths.current_set = 4;
  struct Case { INTEGER type; INTEGER flag; INTEGER set; };
  const Case cases[] = {
      {xpt::kVapPress, 0, 1},  {xpt::kVapPress, 1, 5},  {xpt::kIdealGasH, 1, 5},
      {xpt::kLiquidH, 1, 5},   {xpt::kHeatVap, 1, 5},   {xpt::kLiqDens, 1, 5},
      {xpt::kLiqVisc, 1, 1},   {xpt::kLiquidS, 1, 1},   {xpt::kKCorr, 0, 4},
      {xpt::kKCorr, 1, 4},     {xpt::kKCorr2, 1, 4},    {xpt::kVapPress, 2, 1},
  };
  for (const Case& c : cases) {
    g_gcl.w(kGclAltCorrData) = c.flag;
    EXPECT_EQ(ICORRS(c.type), c.set) << c.type << " flag " << c.flag;
  }
}

// Two sets under the same key: the later one in the table is used. A set
// already in the buffer is not read again; another set replaces it.
TEST_F(CorrLib, SetLookUpAndBuffer) {
  add_set(xpt::kIdealGasH, 1, {eqn(1, {1.0})});
  add_set(xpt::kIdealGasH, 2, {eqn(1, {2.0})});
  add_set(xpt::kIdealGasH, 1, {eqn(1, {3.0})});
  INTEGER found = -1;
  XPSET(xpt::kIdealGasH, 1, 10, found);
  EXPECT_EQ(found, 3);
  XPSET(xpt::kIdealGasH, 1, 10, found);
  EXPECT_EQ(found, xpt::kIdealGasH);
  XPSET(xpt::kIdealGasH, 7, 10, found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(g_xpdesc.set, 1);  // the descriptor stays as it was
  EXPECT_EQ(xpcalc(xpt::kIdealGasH, 1, 1, 0, 300.0).v[0], 3.0);

  // Change the coefficient in the buffer: the same set is taken from there.
  const INTEGER coef = g_xpdesc.rsec1 + cm_geti(g_xpdesc.isec3 + 5) + g_xpdesc.nrhead + 1;
  cm_setr(coef, 30.0);
  EXPECT_EQ(xpcalc(xpt::kIdealGasH, 1, 1, 0, 300.0).v[0], 30.0);
  EXPECT_EQ(xpcalc(xpt::kIdealGasH, 2, 1, 0, 300.0).v[0], 2.0);
  EXPECT_EQ(xpcalc(xpt::kIdealGasH, 1, 1, 0, 300.0).v[0], 3.0);
}

// The floors and the cap by property type; an entry without data is left 0.
TEST_F(CorrLib, Clamps) {
  add_set(xpt::kVapPress, 1, {eqn(1, {2e8}), eqn(2, {5e4, 10.0})});
  add_set(xpt::kLiqVisc, 1, {eqn(1, {0.0}), eqn(3, {1e-3, -1e-6})});
  add_set(xpt::kHeatVap, 1, {eqn(1, {-5.0, 0.001})});
  add_set(xpt::kIdealGasH, 1, {eqn(1, {-5000.0, 2.0})});
  add_set(xpt::kKCorr, 1, {eqn(1, {0.0})});
  add_set(xpt::kSurfTens, 1, {eqn(1, {-1.0, 0.001})});
  struct Case { INTEGER type; int pos; REAL v, d; };
  const REAL t = 300.0;
  const Case cases[] = {
      {xpt::kVapPress, 1, 1e8, 0.0},            // capped
      {xpt::kVapPress, 2, 5e4 + 10.0 * t, 10.0},
      {xpt::kLiqVisc, 1, 1e-10, 0.0},           // evaluated as 0: the floor
      {xpt::kLiqVisc, 2, 0.0, 0.0},             // no data: 0
      {xpt::kLiqVisc, 3, 1e-3 - 1e-6 * t, -1e-6},
      {xpt::kHeatVap, 1, 0.0, 0.0},             // floor 0
      {xpt::kIdealGasH, 1, -5000.0 + 2.0 * t, 2.0},  // not clamped
      {xpt::kKCorr, 1, 1e-30, 0.0},
      {xpt::kSurfTens, 1, 1e-10, 0.0},
  };
  for (const Case& c : cases) {
    const XpResult r = xpcalc(c.type, 1, 3, 0, t);
    EXPECT_DOUBLE_EQ(r.v[c.pos - 1], c.v) << c.type << " " << c.pos;
    EXPECT_DOUBLE_EQ(r.d[c.pos - 1], c.d) << c.type << " " << c.pos;
  }
}

TEST_F(CorrLib, MassBasisToMolar) {
  CorrEntry dens = eqn(1, {1000.0, -0.5});
  dens.molbas = 2;
  CorrEntry mass = eqn(2, {100.0, 2.0});
  mass.molbas = 2;
  add_set(xpt::kLiqDens, 1, {dens});
  add_set(xpt::kIdealGasH, 1, {mass, eqn(3, {100.0, 2.0})});
  const REAL t = 300.0;
  const XpResult rho = xpcalc(xpt::kLiqDens, 1, 3, 0, t);
  EXPECT_DOUBLE_EQ(rho.v[0], (1000.0 - 0.5 * t) / 18.015);
  EXPECT_DOUBLE_EQ(rho.d[0], -0.5 / 18.015);
  const XpResult h = xpcalc(xpt::kIdealGasH, 1, 3, 0, t);
  EXPECT_DOUBLE_EQ(h.v[1], (100.0 + 2.0 * t) * 44.097);
  EXPECT_DOUBLE_EQ(h.d[1], 2.0 * 44.097);
  EXPECT_DOUBLE_EQ(h.v[2], 100.0 + 2.0 * t);  // molar entry unchanged
}

// Tables: linear interpolation, or ln V linear in 1/T for the vapour
// pressure, with the first and last intervals carried beyond the grid.
TEST_F(CorrLib, Tables) {
  const REAL t1 = 300.0, t2 = 400.0, v1 = 3.5, v2 = 245.6;
  const CorrEntry two = table(1, {v1, v2}, {t1, t2});
  CorrEntry two_f = two;  // the same table of an entry in Fahrenheit: the grid is in K
  two_f.comp = 2;
  two_f.itempc = 1;
  two_f.itempu = kUnitF;
  CorrEntry one = table(3, {7.0}, {350.0});
  one.factor = 2.0;
  const CorrEntry three = table(4, {1.0, 3.0, 4.0}, {300.0, 400.0, 500.0}, 899);
  // Values without a logarithm are interpolated linearly, not into NaN.
  const CorrEntry zero = table(4, {0.0, 10.0}, {t1, t2});
  add_set(xpt::kVapPress, 1, {two, two_f, one, zero});
  add_set(xpt::kIdealGasH, 1, {two, two_f, one, three});

  const REAL a = std::log(v2 / v1) / (1.0 / t2 - 1.0 / t1);  // d ln V / d(1/T)
  auto logv = [&](REAL t) { return v1 * std::exp(a * (1.0 / t - 1.0 / t1)); };
  auto linv = [&](REAL t) { return v1 + (v2 - v1) * (t - t1) / (t2 - t1); };
  for (REAL t : {280.0, 300.0, 350.0, 400.0, 450.0}) {
    for (INTEGER iextrp : {0, 1, 2}) {  // a table's mode is fixed by its type
      const XpResult p = xpcalc(xpt::kVapPress, 1, 4, 0, t, 1, iextrp);
      const XpResult h = xpcalc(xpt::kIdealGasH, 1, 4, 0, t, 1, iextrp);
      for (int pos : {1, 2}) {
        EXPECT_NEAR(p.v[pos - 1], logv(t), 1e-12 * logv(t)) << t;
        EXPECT_NEAR(p.d[pos - 1], -a * logv(t) / (t * t), 1e-12 * logv(t)) << t;
        EXPECT_NEAR(h.v[pos - 1], linv(t), 1e-12 * v2) << t;
        EXPECT_NEAR(h.d[pos - 1], (v2 - v1) / (t2 - t1), 1e-12) << t;
      }
      EXPECT_EQ(p.v[2], 14.0);  // one point: factor x value
      EXPECT_EQ(p.d[2], 0.0);
      if (t > t1) {
        EXPECT_NEAR(p.v[3], 10.0 * (t - t1) / (t2 - t1), 1e-12) << t;
      }
    }
  }
  struct Case { REAL t, v; };
  const Case cases[] = {{250.0, 0.0}, {350.0, 2.0}, {400.0, 3.0}, {450.0, 3.5}, {600.0, 5.0}};
  for (const Case& c : cases) EXPECT_NEAR(xpcalc(xpt::kIdealGasH, 1, 4, 0, c.t).v[3], c.v, 1e-12) << c.t;
}

// Beyond the limits the stored value and slope at the limit are carried on:
// ln V linear in 1/T for the vapour pressure by default, linear otherwise
// or when asked; the limits may be in an offset unit.
TEST_F(CorrLib, ExtrapolationBeyondTheLimits) {
  const REAL t0 = 420.0, v0 = 500.0, d0 = 12.0, tl = 280.0, vl = 1.5, dl = 0.01;
  const CorrEntry k = limited(eqn(1, {16.5, -3900.0, -45.0}, 21), tl, vl, dl, t0, v0, d0);
  CorrEntry c = k;  // the same limits in Celsius
  c.comp = 2;
  c.itempc = 1;
  c.itempu = kUnitC;
  c.c = {16.5, -3900.0, 273.15 - 45.0};
  c.tmin = tl - 273.15;
  c.tmax = t0 - 273.15;
  add_set(xpt::kVapPress, 1, {k, c});
  add_set(xpt::kVapCond, 1, {k, c});

  auto logx = [](REAL t, REAL ta, REAL va, REAL da) {
    return va * std::exp(-(ta * ta * da / va) * (1.0 / t - 1.0 / ta));
  };
  struct Case { INTEGER type, iextrp; REAL t, v; };
  const Case cases[] = {
      {xpt::kVapPress, 0, 500.0, logx(500.0, t0, v0, d0)},
      {xpt::kVapPress, 2, 500.0, logx(500.0, t0, v0, d0)},
      {xpt::kVapPress, 1, 500.0, v0 + d0 * (500.0 - t0)},
      {xpt::kVapPress, 0, 250.0, logx(250.0, tl, vl, dl)},
      {xpt::kVapCond, 0, 500.0, v0 + d0 * (500.0 - t0)},
      {xpt::kVapCond, 2, 500.0, logx(500.0, t0, v0, d0)},
      {xpt::kVapCond, 0, 250.0, vl + dl * (250.0 - tl)},
  };
  for (const Case& x : cases) {
    const XpResult r = xpcalc(x.type, 1, 2, 0, x.t, 1, x.iextrp);
    for (int pos : {1, 2}) {
      EXPECT_NEAR(r.v[pos - 1], x.v, 1e-9 * x.v) << x.type << " " << x.t << " unit " << pos;
      EXPECT_NEAR(r.d[pos - 1], central(x.type, 1, 2, 0, x.t, pos, x.iextrp), 1e-6 * std::fabs(r.d[pos - 1]))
          << x.type << " " << x.t << " unit " << pos;
    }
  }
  // Within the limits the equation itself.
  const REAL t = 373.15;
  const XpResult in = xpcalc(xpt::kVapPress, 1, 2, 0, t);
  EXPECT_NEAR(in.v[0], std::exp(16.5 - 3900.0 / (t - 45.0)), 1e-9 * in.v[0]);
  EXPECT_NEAR(in.v[1], in.v[0], 1e-9 * in.v[0]);
}

// The liquid density's upper limit is 0.01 K below its TMAX; beyond it the
// stored value at TMAX is carried on from TMAX.
TEST_F(CorrLib, LiquidDensityUpperLimit) {
  add_set(xpt::kLiqDens, 1, {limited(eqn(1, {50.0, -0.01}), kUndefReal, 0.0, 0.0, 400.0, 45.0, -0.01)});
  EXPECT_NEAR(xpcalc(xpt::kLiqDens, 1, 1, 0, 399.98).v[0], 50.0 - 3.9998, 1e-12);
  EXPECT_NEAR(xpcalc(xpt::kLiqDens, 1, 1, 0, 399.995).v[0], 45.0 + 0.01 * 0.005, 1e-12);
}

// Solid property types count positions from the first solid component.
TEST_F(CorrLib, SolidComponents) {
  g_co.w(co::kGroupFirst) = 5;
  g_co.w(co::kSolids1) = 2;
  add_set(xpt::kSolidDens, 1, {eqn(6, {60.0}), eqn(2, {20.0}), eqn(5, {50.0})});
  const XpResult r = xpcalc(xpt::kSolidDens, 1, 2, 0, 300.0);
  EXPECT_EQ(r.v, (std::vector<REAL>{50.0, 60.0}));
  EXPECT_EQ(xpcalc(xpt::kSolidDens, 1, 1, 6, 300.0).v[0], 60.0);
  EXPECT_EQ(xpcalc(xpt::kSolidDens, 1, 1, 2, 300.0).v[0], 0.0);  // not a solid component
}

TEST_F(CorrLib, DumpAtItsPrintLevel) {
  add_set(xpt::kVapPress, 1, vapour_pressures());
  ReportUnit rep(81);
  g_sysunit.report = rep.unit();
  g_gdp.w(kGdpCorrPrint) = 1;
  xpcalc(xpt::kVapPress, 1, 4, 0, 350.0);
  EXPECT_TRUE(rep.take().empty());
  g_gdp.w(kGdpCorrPrint) = 2;
  xpcalc(xpt::kVapPress, 1, 4, 0, 350.0);
  const std::vector<std::string> lines = rep.take();
  g_sysunit.report = sysu::kNoReport;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "     (DUMP FROM XPCALC)");
  EXPECT_EQ(lines[1].rfind("IXPTYP...................", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("1001"), std::string::npos);
  // The last entry evaluated (water, 3 coefficients).
  int ncoef = 0;
  for (const std::string& s : lines) ncoef += s.rfind("  COEFFICIENTS...........", 0) == 0;
  EXPECT_EQ(ncoef, 3);
  EXPECT_NE(lines.back().find("  CXPCVF"), std::string::npos);
}

TEST_F(CorrLib, CallStatistics) {
  add_set(xpt::kVapPress, 1, vapour_pressures());
  xpcalc(xpt::kVapPress, 1, 4, 0, 350.0);
  EXPECT_EQ(g_calls.calls(kStatXpcalc), 0);
  g_gdp.w(gdp::kStatistics) = 1;
  xpcalc(xpt::kVapPress, 1, 4, 0, 350.0);
  xpcalc(xpt::kVapPress, 1, 4, 0, 360.0);
  EXPECT_EQ(g_calls.calls(kStatXpcalc), 2);
}

// ---------------------------------------------------------------------------
// Fatal paths.

TEST_F(CorrLib, MissingSetEndsTheRun) {
  add_set(xpt::kVapPress, 1, vapour_pressures());
  EXPECT_EXIT(xpcalc(xpt::kLiqVisc, 1, 4, 0, 350.0), ::testing::ExitedWithCode(15), "");
  EXPECT_EXIT(xpcalc(xpt::kVapPress, 2, 4, 0, 350.0), ::testing::ExitedWithCode(15), "");
}

// Stored sets are checked before they are used: a header whose counts run
// past its sectors, an entry whose real words lie outside the real sector.
TEST_F(CorrLib, InvalidSetsEndTheRun) {
  add_set(xpt::kVapPress, 1, vapour_pressures(), 5);  // 5 entries, 3 stored
  CorrEntry far = eqn(1, {1.0});
  far.roff = 40;  // real words beyond the sector
  CorrEntry many = eqn(1, {1.0});
  many.word4 = 12;  // coefficients beyond the sector
  CorrEntry grid = table(1, {1.0}, {300.0});
  grid.word4 = 20 * 1000 + 1;  // grid beyond the sector
  add_set(xpt::kVapPress, 2, {far});
  add_set(xpt::kVapPress, 3, {many});
  add_set(xpt::kVapPress, 4, {grid});
  for (INTEGER set = 1; set <= 4; ++set)
    EXPECT_EXIT(xpcalc(xpt::kVapPress, set, 4, 0, 350.0), ::testing::ExitedWithCode(15), "") << set;
}

// A set longer than the correlation block buffer is read into a longer one.
TEST_F(CorrLib, LongSetGetsALongerBuffer) {
  std::vector<CorrEntry> many;
  for (INTEGER c = 1; c <= 4; ++c) many.push_back(eqn(c, std::vector<REAL>(20, 0.5 * c)));
  add_set(xpt::kIdealGasH, 1, many);
  CMFRER(g_mdc.ci(mdc::kCorr));
  take_corr_buffer(30);
  const XpResult r = xpcalc(xpt::kIdealGasH, 1, 4, 0, 1.0);
  EXPECT_EQ(r.v, (std::vector<REAL>{10.0, 20.0, 30.0, 40.0}));
  EXPECT_GE(2 * g_mdc.sz(mdc::kCorr), g_xptab.at(xptab::kLen, 1));
}

// ---------------------------------------------------------------------------
// The table at open.

TEST_F(CorrLib, ShortTableIsSpreadAndRewritten) {
  const int n = 40;
  std::vector<INTEGER> stored(1 + 5 * n);
  stored[0] = 37;
  for (int c = 1; c <= 5; ++c)
    for (int i = 1; i <= n; ++i) stored[static_cast<std::size_t>((c - 1) * n + i)] = c * 1000 + i;
  INTEGER addr = kNone;
  FILEIO(kFiWrite, stored.data(), 1 + 5 * n, 1 + 5 * n, addr);
  INTEGER loc[2] = {1 + 5 * n, addr};
  g_xpdesc.type = xpt::kVapPress;
  g_xpdesc.set = 1;
  XPINIT(1, loc);
  EXPECT_EQ(g_xpdesc.type, 0);
  EXPECT_EQ(g_xpdesc.set, 0);
  EXPECT_EQ(g_xptab.count(), 37);
  for (int c = 1; c <= 5; ++c) {
    for (int i = 1; i <= xptab::kEntries; ++i) {
      const INTEGER want = c == xptab::kCore ? kUnassigned : i <= n ? c * 1000 + i : kUndefInt;
      ASSERT_EQ(g_xptab.at(c, i), want) << "column " << c << " entry " << i;
    }
  }
  EXPECT_EQ(loc[0], xptab::kWords);
  EXPECT_NE(loc[1], addr);
  // The new block holds the spread table.
  std::vector<INTEGER> back(xptab::kWords);
  INTEGER naddr = loc[1];
  FILEIO(kFiRead, back.data(), xptab::kWords, xptab::kWords, naddr);
  EXPECT_EQ(back[0], 37);
  for (int c : {xptab::kKey, xptab::kAddr, xptab::kLen})
    for (int i = 1; i <= xptab::kEntries; ++i)
      ASSERT_EQ(back[static_cast<std::size_t>(1 + (c - 1) * xptab::kEntries + i - 1)], g_xptab.at(c, i));

  // The full form is read as it stands; the load switch 0 reads nothing.
  xp_table_preset();
  const INTEGER full[2] = {loc[0], loc[1]};
  XPINIT(1, loc);
  EXPECT_EQ(loc[0], full[0]);
  EXPECT_EQ(loc[1], full[1]);
  EXPECT_EQ(g_xptab.at(xptab::kKey, n), 1000 + n);
  EXPECT_EQ(g_xptab.at(xptab::kCore, 1), kUnassigned);
  xp_table_preset();
  XPINIT(0, loc);
  EXPECT_EQ(g_xptab.count(), 0);
  // A locator naming no table leaves the preset table.
  INTEGER none[2] = {0, kNone};
  XPINIT(1, none);
  EXPECT_EQ(g_xptab.count(), 0);
  EXPECT_EQ(none[1], kNone);
}

TEST_F(CorrLib, OverlongTableEndsTheRun) {
  std::vector<INTEGER> stored(xptab::kWords + 5, 1);
  INTEGER addr = kNone;
  FILEIO(kFiWrite, stored.data(), xptab::kWords + 5, xptab::kWords + 5, addr);
  INTEGER loc[2] = {xptab::kWords + 5, addr};
  EXPECT_EXIT(XPINIT(1, loc), ::testing::ExitedWithCode(15), "");
}

// Methane's ideal-gas heat capacity, Aly-Lee form, DIPPR Project 801
// coefficients in J/(kmol K) (Perry's Chemical Engineers' Handbook, 8th ed.,
// Table 2-156): Cp = C1 + C2 ((C3/T)/sinh(C3/T))^2 + C4 ((C5/T)/cosh(C5/T))^2.
REAL methane_cp(REAL t) {
  const REAL a = 2086.9 / t, b = 991.96 / t;
  return 33298.0 + 79933.0 * std::pow(a / std::sinh(a), 2) + 41602.0 * std::pow(b / std::cosh(b), 2);
}

// An enthalpy correlation whose end words are empty (no heat capacity stored
// past its limits, as the builder leaves them) goes on from its own value
// and heat capacity at each limit: the enthalpy is continuous there and its
// slope beyond is the heat capacity at the limit. With a heat capacity
// stored, the stored value and slope are carried on.
TEST_F(CorrLib, EnthalpyPastItsLimitsWithoutStoredHeatCapacity) {
  // Methane's enthalpy, the integral of its Aly-Lee heat capacity, kJ/kmol.
  CorrEntry empty = eqn(3, {0.0, 33298.0, 79933.0, 2086.9, 41602.0, 991.96}, 17);
  empty.factor = 1e-3;
  empty.tmin = 100.0;
  empty.tmax = 1500.0;
  const CorrEntry stored = limited(empty, 100.0, 5.0, 0.03, 1500.0, 9.0, 0.05);
  add_set(xpt::kIdealGasH, 1, {empty});
  add_set(xpt::kLiquidH, 1, {empty});
  add_set(xpt::kIdealGasH, 2, {stored});
  struct Case {
    INTEGER type, set;
    REAL limit, past;  // K: the limit and a temperature beyond it
    REAL value, slope;  // expected value and slope at `past` (NaN: from the correlation)
  };
  const REAL kFromLimit = std::nan("");
  const Case cases[] = {
      {xpt::kIdealGasH, 1, 100.0, 80.0, kFromLimit, kFromLimit},
      {xpt::kIdealGasH, 1, 1500.0, 1800.0, kFromLimit, kFromLimit},
      {xpt::kLiquidH, 1, 100.0, 60.0, kFromLimit, kFromLimit},
      {xpt::kIdealGasH, 2, 100.0, 80.0, 5.0 + 0.03 * (80.0 - 100.0), 0.03},
      {xpt::kIdealGasH, 2, 1500.0, 1800.0, 9.0 + 0.05 * 300.0, 0.05},
  };
  for (const Case& c : cases) {
    const REAL at = xpcalc(c.type, c.set, 3, 0, c.limit).v[2];
    const XpResult r = xpcalc(c.type, c.set, 3, 0, c.past);
    const REAL slope = std::isnan(c.slope) ? 1e-3 * methane_cp(c.limit) : c.slope;
    const REAL value = std::isnan(c.value) ? at + slope * (c.past - c.limit) : c.value;
    EXPECT_NEAR(r.v[2], value, 1e-9 * std::fabs(value)) << c.type << " past " << c.limit;
    EXPECT_NEAR(r.d[2], slope, 1e-9 * slope) << c.type << " past " << c.limit;
    EXPECT_NEAR(central(c.type, c.set, 3, 0, c.past, 3), slope, 1e-6 * slope) << c.type;
    if (!std::isnan(c.value)) continue;
    // Continuous at the limit: the value just beyond is the limit's plus
    // the slope's share, and the slope across is the heat capacity there.
    const REAL step = c.past < c.limit ? -1e-6 : 1e-6;
    EXPECT_NEAR(xpcalc(c.type, c.set, 3, 0, c.limit + step).v[2], at + slope * step, 1e-9 * std::fabs(at));
    EXPECT_NEAR(central(c.type, c.set, 3, 0, c.limit, 3), slope, 1e-6 * slope) << c.type;
  }
}

// VPROPS of a cold lean gas (C1 0.90, C2 0.05, C3 0.02, N2 0.015, CO2 0.015)
// at 100 kPa across 100 K, the lower limit of the sample's ideal-gas heat
// capacities: for the liquid and the vapour the heat capacity is above zero
// and the slope of the enthalpy (central differences over 1 K, the answers
// being single precision), T dS = dH, and the enthalpy, entropy and heat
// capacity go on continuously over the last millikelvin below the limit.
// The T,P flash's enthalpy of the same feed is continuous there too.
class ColdLeanGas : public svctest::SvcDb {};

TEST_F(ColdLeanGas, PhasePropertiesContinuousAcrossTheIdealGasLimit) {
  const fltest::RVec lean = {0.90, 0.05, 0.02, 0.0, 0.015, 0.015, 0.0};
  constexpr REAL kLimit = 100.0, kP = 1.0e5;  // K, Pa
  constexpr REAL kHalf = 0.5, kBelow = 1e-3;   // K
  constexpr int kH = vpr::kEnth - 1, kS = vpr::kEntr - 1, kCp = vpr::kCp - 1;
  auto answered = [](const svctest::VpOut& o) {
    return o.status == vpr::kDone || o.status == vpr::kTransport;  // no transport methods here
  };
  struct Case {
    const char* what;
    int phase;
    REAL t;
  };
  const Case cases[] = {
      {"liquid below", 2, kLimit - 1.0}, {"liquid across", 2, kLimit}, {"liquid above", 2, kLimit + 1.0},
      {"vapour below", 1, kLimit - 1.0}, {"vapour across", 1, kLimit}, {"vapour above", 1, kLimit + 1.0},
  };
  for (const Case& c : cases) {
    const svctest::VpOut lo = svctest::vprops(lean, c.phase, c.t - kHalf, kP);
    const svctest::VpOut mid = svctest::vprops(lean, c.phase, c.t, kP);
    const svctest::VpOut hi = svctest::vprops(lean, c.phase, c.t + kHalf, kP);
    ASSERT_TRUE(answered(lo) && answered(mid) && answered(hi))
        << c.what << ": " << lo.status << " " << mid.status << " " << hi.status;
    const REAL dh = hi.v[kH] - lo.v[kH], ds = hi.v[kS] - lo.v[kS];
    EXPECT_GT(mid.v[kCp], 0.0) << c.what;
    EXPECT_NEAR(mid.v[kCp], dh / (2 * kHalf), 0.01 * mid.v[kCp]) << c.what;
    EXPECT_NEAR(c.t * ds, dh, 0.01 * std::fabs(dh)) << c.what;
  }
  for (int phase : {1, 2}) {
    const svctest::VpOut below = svctest::vprops(lean, phase, kLimit - kBelow, kP);
    const svctest::VpOut at = svctest::vprops(lean, phase, kLimit, kP);
    ASSERT_TRUE(answered(below) && answered(at)) << phase << ": " << below.status << " " << at.status;
    const REAL dt = kLimit - static_cast<REAL>(static_cast<SINGLE>(kLimit - kBelow));
    const REAL tol = 1e-6 * std::fabs(at.v[kH]);  // a few units of the last single-precision place
    EXPECT_NEAR(at.v[kH] - below.v[kH], at.v[kCp] * dt, tol) << phase;
    EXPECT_NEAR(kLimit * (at.v[kS] - below.v[kS]), at.v[kH] - below.v[kH], tol) << phase;
    EXPECT_NEAR(below.v[kCp], at.v[kCp], 1e-3 * at.v[kCp]) << phase;
  }
  svctest::VfIn in;
  in.p = kP;
  in.z = lean;
  in.t = kLimit - kBelow;
  const svctest::VfOut below = svctest::vflash(in);
  in.t = kLimit + kBelow;
  const svctest::VfOut above = svctest::vflash(in);
  ASSERT_EQ(below.status, 0);
  ASSERT_EQ(above.status, 0);
  EXPECT_NEAR(above.h(), below.h(), 1e-5 * std::fabs(above.h()));
  // A kelvin below, all liquid: the flash's enthalpy is VPROPS's.
  in.t = kLimit - 1.0;
  const svctest::VfOut cold = svctest::vflash(in);
  ASSERT_EQ(cold.status, 0);
  ASSERT_EQ(cold.fl, 1.0);
  const REAL h = svctest::vprops(lean, 2, in.t, kP).v[kH];
  EXPECT_NEAR(cold.hl, h, 1e-6 * std::fabs(h));
}

}  // namespace
}  // namespace tvx
