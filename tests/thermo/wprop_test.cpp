// Water properties: the steam-table route against the 1969 steam tables
// (cited below), enthalpy derivatives, vapour pressure and its inverse.
#include "thermo/wprop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../runtime/report_unit.hpp"
#include "datamgr/gblock.hpp"
#include "runtime/cpu.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/svcscope.hpp"

namespace tvx {
namespace {

constexpr REAL kMwWater = 18.015;
constexpr REAL kKjKgPerBtuLb = 2.2046218 / 0.94781339;
constexpr INTEGER kSteamTables = 1;  // any water method other than 0, 2 and 3
constexpr INTEGER kSimple = 0;
constexpr INTEGER kCompanyMethod = 2;

struct Out {
  REAL v = 0.0, d = 0.0;
  INTEGER search = 0;
};

Out wprop(INTEGER iprop, INTEGER wmeth, REAL t, REAL p, INTEGER phase, REAL pdry = 0.0,
          INTEGER igwsw = 0, INTEGER iprint = 0, INTEGER iout = 0) {
  Out o;
  WPROP(iprop, wmeth, t, p, o.v, o.d, phase, igwsw, iprint, iout, pdry);
  o.search = g_wprop.search;
  return o;
}

REAL kelvin_of_f(REAL tf) { return (tf + 459.67) / 1.8; }

// States of the 1969 steam tables of Keenan, Keyes, Hill and Moore (SI
// edition, as reproduced in Cengel and Boles, Thermodynamics, Tables A-4,
// specific volume m3/kg, enthalpy kJ/kg, entropy kJ/(kg K).
// The tables are generated from the same fundamental equation, whose
// reference state (internal energy and entropy of the saturated liquid at
// the triple point are zero) is that of the tables, so the values compare
// directly.
struct TableState {
  const char* name;
  REAL tc, pkpa;
  INTEGER phase;
  REAL v, h, s;
};
const TableState kTable[] = {
    {"saturated liquid 100 C", 100.0, 101.35, kWpLiquid, 0.001044, 419.04, 1.3069},
    {"saturated vapour 100 C", 100.0, 101.35, kWpSteam, 1.6729, 2676.1, 7.3549},
    {"saturated liquid 200 C", 200.0, 1553.8, kWpLiquid, 0.001157, 852.45, 2.3309},
    {"saturated vapour 200 C", 200.0, 1553.8, kWpSteam, 0.12736, 2793.2, 6.4323},
    {"superheated 0.1 MPa 200 C", 200.0, 100.0, kWpSteam, 2.172, 2875.3, 7.8343},
    {"superheated 1 MPa 300 C", 300.0, 1000.0, kWpSteam, 0.2579, 3051.2, 7.1229},
    {"superheated 10 MPa 500 C", 500.0, 10000.0, kWpSteam, 0.03279, 3373.7, 6.5966},
    {"compressed liquid 5 MPa 100 C", 100.0, 5000.0, kWpLiquid, 0.0010410, 422.72, 1.3030},
    {"compressed liquid 20 MPa 100 C", 100.0, 20000.0, kWpLiquid, 0.0010337, 434.06, 1.2917},
    {"compressed liquid 5 MPa 200 C", 200.0, 5000.0, kWpLiquid, 0.0011530, 853.9, 2.3255},
};

TEST(Wprop, SteamTableRouteAgainstThe1969Tables) {
  for (const TableState& s : kTable) {
    const REAL t = s.tc + 273.15;
    const Out h = wprop(kWpEnthalpy, kSteamTables, t, s.pkpa, s.phase);
    EXPECT_EQ(h.search, 0) << s.name;
    const Out e = wprop(kWpEntropy, kSteamTables, t, s.pkpa, s.phase);
    const Out v = wprop(kWpVolume, kSteamTables, t, s.pkpa, s.phase);
    EXPECT_NEAR(h.v / kMwWater, s.h, 0.2) << s.name;
    EXPECT_NEAR(e.v / kMwWater, s.s, 0.0006) << s.name;
    EXPECT_NEAR(v.v / kMwWater, s.v, 1.5e-3 * s.v) << s.name;
  }
}

// The enthalpy derivative is per kelvin and kmol: it matches a difference
// quotient of the enthalpy itself.
TEST(Wprop, EnthalpyDerivativeIsPerKelvin) {
  struct Case { INTEGER wmeth; REAL t, p; INTEGER phase; };
  const Case cases[] = {{kSteamTables, 423.15, 100.0, kWpSteam},
                        {kSteamTables, 350.0, 1000.0, kWpLiquid},
                        {kSimple, 423.15, 100.0, kWpSteam},
                        {kSimple, 350.0, 1000.0, kWpLiquid}};
  for (const Case& c : cases) {
    const Out a = wprop(kWpEnthalpy, c.wmeth, c.t - 1.0, c.p, c.phase);
    const Out b = wprop(kWpEnthalpy, c.wmeth, c.t + 1.0, c.p, c.phase);
    const Out m = wprop(kWpEnthalpy, c.wmeth, c.t, c.p, c.phase);
    EXPECT_NEAR(m.d, (b.v - a.v) / 2.0, 0.01 * m.d) << c.t << " " << c.wmeth;
  }
}

// At exactly 400 K (tau = 1000/T = 2.5, which the Helmholtz function moves
// to 2.50001) steam and liquid lie on the curve of their neighbours: value
// midway between T - 0.1 and T + 0.1 K, the slope their difference quotient,
// to the precision of the density search (the quotients were once taken across the move, which gave steam an
// enthalpy 90,000 kJ/kmol low and a slope of 160,000).
TEST(Wprop, FourHundredKelvinOnTheCurve) {
  struct Case { REAL p, pdry; INTEGER phase; };
  const Case cases[] = {{300.0, 270.0, kWpSteam}, {100.0, 0.0, kWpSteam}, {1000.0, 0.0, kWpLiquid}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p << " kPa, phase " << c.phase);
    const Out lo = wprop(kWpEnthalpy, kSteamTables, 399.9, c.p, c.phase, c.pdry);
    const Out mid = wprop(kWpEnthalpy, kSteamTables, 400.0, c.p, c.phase, c.pdry);
    const Out hi = wprop(kWpEnthalpy, kSteamTables, 400.1, c.p, c.phase, c.pdry);
    // Within the density search's tolerance (of the liquid mainly).
    EXPECT_NEAR(mid.v, 0.5 * (lo.v + hi.v), 1e-4 * std::fabs(mid.v));
    EXPECT_NEAR(mid.d, (hi.v - lo.v) / 0.2, 0.01 * mid.d);
    const Out slo = wprop(kWpEntropy, kSteamTables, 399.9, c.p, c.phase, c.pdry);
    const Out smid = wprop(kWpEntropy, kSteamTables, 400.0, c.p, c.phase, c.pdry);
    const Out shi = wprop(kWpEntropy, kSteamTables, 400.1, c.p, c.phase, c.pdry);
    EXPECT_NEAR(smid.v, 0.5 * (slo.v + shi.v), 1e-4 * std::fabs(smid.v));
  }
}

// The simple route within its band: enthalpy and entropy within 0.7 % of
// the same tables (steam up to its saturation pressure, liquid also
// compressed).
TEST(Wprop, SimpleRouteWithinItsBand) {
  for (const TableState& s : kTable) {
    if (s.pkpa > 2000.0 && s.phase == kWpSteam) continue;  // steam is capped at saturation
    const REAL t = s.tc + 273.15;
    const Out h = wprop(kWpEnthalpy, kSimple, t, s.pkpa, s.phase);
    EXPECT_NEAR(h.v / kMwWater, s.h, 7e-3 * s.h) << s.name;
    const Out e = wprop(kWpEntropy, kSimple, t, s.pkpa, s.phase);
    EXPECT_NEAR(e.v / kMwWater, s.s, 7e-3 * s.s) << s.name;
  }
}

// The liquid's enthalpy and entropy are one model on both routes, from 60
// K (supercooled, the liquid continued) to 2 K under saturation (at most
// 640 K), on isobars from 1 atm to 30 MPa: T dS = dH over each 1 K
// interval (dh / T at its middle; within 1e-4 on the simple route, 1e-2 on
// the steam tables'), both rising, both continuous through the ice point.
// The simple route's enthalpy steps where its pressure correction ends at
// 400 F, which carries no entropy: that interval is left out. The
// heat capacity held below the ice point is the liquid's there: 4.2199
// kJ/(kg K) at the triple point (IAPWS-95, Wagner and Pruss, J. Phys.
// Chem. Ref. Data 31 (2002) 387, Table 13.1), within 0.5 %.
TEST(Wprop, LiquidEntropyIsTheIntegralOfItsEnthalpy) {
  const REAL ice = kelvin_of_f(32.0);
  const REAL step = kelvin_of_f(400.0);
  for (INTEGER m : {kSimple, kSteamTables}) {
    for (REAL p : {101.325, 1963.0, 19937.0, 30000.0}) {
      auto h = [&](REAL t) { return wprop(kWpEnthalpy, m, t, p, kWpLiquid).v; };
      auto s = [&](REAL t) { return wprop(kWpEntropy, m, t, p, kWpLiquid).v; };
      REAL tsat = 0, dummy = 0;
      WPROP(kWpSatTemp, kSteamTables, 400.0, p, tsat, dummy, kWpSteam, 0, 0, 0, 0.0);
      const REAL top = std::min(tsat - 2.0, 640.0);
      int checked = 0;
      REAL worst = 0;
      for (REAL t = 60.0; t + 1.0 < top; t += 1.0) {
        const REAL t1 = t + 1.0;
        if (t < step && t1 > step && m == kSimple) continue;
        if (t < ice && t1 > ice) continue;  // checked apart below
        const REAL dh = h(t1) - h(t), ds = s(t1) - s(t);
        ASSERT_GT(dh, 0.0) << m << " " << p << " " << t;
        ASSERT_GT(ds, 0.0) << m << " " << p << " " << t;
        // dh / T at the interval's middle: within (1 K / T)^2 / 12 of the
        // integral where cp is smooth.
        const REAL tm = 0.5 * (t + t1);
        worst = std::max(worst, std::fabs(ds * tm / dh - 1.0));
        ++checked;
      }
      EXPECT_GT(checked, 200);
      // The steam-table route's enthalpy carries the noise of its density
      // search (the pressure met within 0.1 %), up to 0.8 % of a 1 K slope.
      EXPECT_LT(worst, m == kSimple ? 1e-4 : 1e-2) << m << " " << p;
      // Through the ice point: no step in H or S.
      const REAL below_h = h(ice - 1e-7), above_h = h(ice + 1e-7);
      const REAL below_s = s(ice - 1e-7), above_s = s(ice + 1e-7);
      EXPECT_NEAR(below_h, above_h, 1e-3) << m << " " << p;
      EXPECT_NEAR(below_s, above_s, 1e-5) << m << " " << p;
      EXPECT_NEAR(wprop(kWpEnthalpy, m, 250.0, p, kWpLiquid).d / kMwWater, 4.2199,
                  0.005 * 4.2199);
    }
  }
}

TEST(Wprop, FixedValuesOutsideTheEquations) {
  // Liquid below freezing: the route's ice-point liquid continued at 1.01
  // Btu/(lb F), whatever the method.
  const REAL t20 = kelvin_of_f(20.0);
  for (INTEGER m : {kSimple, kSteamTables}) {
    const Out ice = wprop(kWpEnthalpy, m, kelvin_of_f(32.0), 101.325, kWpLiquid);
    const Out h = wprop(kWpEnthalpy, m, t20, 101.325, kWpLiquid);
    EXPECT_NEAR(h.v, ice.v + 1.01 * (20.0 - 32.0) * kKjKgPerBtuLb * kMwWater, 1e-9) << m;
    EXPECT_NEAR(h.d, 1.01 * 1.8 * kKjKgPerBtuLb * kMwWater, 1e-9) << m;
  }
  // Steam below freezing on the steam-table route.
  const Out hs = wprop(kWpEnthalpy, kSteamTables, t20, 0.1, kWpSteam);
  EXPECT_NEAR(hs.v, (1075.4 + 0.4 * (20.0 - 32.0)) * kKjKgPerBtuLb * kMwWater, 1e-9);
  EXPECT_NEAR(hs.d, 7.208 * 1.8 * kKjKgPerBtuLb, 1e-9);
  const Out ss = wprop(kWpEntropy, kSteamTables, t20, 0.1, kWpSteam);
  EXPECT_NEAR(ss.v, (2.187 - 0.0035 * (20.0 - 32.0)) * 1.8 * kKjKgPerBtuLb * kMwWater, 1e-9);
  const Out vs = wprop(kWpVolume, kSteamTables, t20, 0.1, kWpSteam);
  EXPECT_NEAR(vs.v, 0.018015 / 4.8467e-06, 1e-6);
}

TEST(Wprop, VapourPressure) {
  const Out p = wprop(kWpVapPress, kSteamTables, 373.15, 101.325, kWpSteam);
  EXPECT_NEAR(p.v, 101.325, 0.01 * 101.325);
  // Slope: Clausius-Clapeyron at the boiling point is about 3.6 kPa/K.
  EXPECT_NEAR(p.d, 3.6, 0.1);
  // Above 705.4 F: at least 1.1 P.
  const Out sc = wprop(kWpVapPress, kSteamTables, kelvin_of_f(720.0), 50000.0, kWpSteam);
  EXPECT_DOUBLE_EQ(sc.v, 55000.0);
  // Very cold: exp(-60), slope 0.
  const Out cold = wprop(kWpVapPress, kSteamTables, kelvin_of_f(-350.0), 100.0, kWpSteam);
  EXPECT_EQ(cold.v, std::exp(-60.0));
  EXPECT_EQ(cold.d, 0.0);
}

// The Antoine rows meet at their ends, and the row boundaries in pressure
// are the vapour pressures at the boundaries in temperature.
TEST(Wprop, AntoineRowsAtTheirEnds) {
  struct End { REAL tf, p; };
  const End ends[] = {{467.01, 3438.79}, {596.23, 10339.75}};
  for (const End& e : ends) {
    const Out lo = wprop(kWpVapPress, kSteamTables, kelvin_of_f(e.tf), 100.0, kWpSteam);
    const Out hi = wprop(kWpVapPress, kSteamTables, kelvin_of_f(e.tf + 1e-9), 100.0, kWpSteam);
    EXPECT_NEAR(lo.v, hi.v, 2e-5 * lo.v) << e.tf;
    EXPECT_NEAR(lo.v, e.p, 5e-4 * e.p) << e.tf;
  }
}

// The saturation temperature is the inverse of the vapour pressure, the
// Antoine row being chosen by the water pressure, also with dry gas present.
TEST(Wprop, SaturationTemperatureInvertsTheVapourPressure) {
  for (REAL t = 275.0; t < 645.0; t += 7.3) {
    const REAL psat = wprop(kWpVapPress, kSteamTables, t, 100.0, kWpSteam).v;
    EXPECT_NEAR(wprop(kWpSatTemp, kSteamTables, 300.0, psat, kWpSteam).v, t, 1e-9 * t);
    EXPECT_NEAR(wprop(7, kSimple, 300.0, psat, kWpSteam).v, t, 1e-9 * t);  // kinds above 5
  }
  // 100 kPa of water under 5000 kPa total: the row is chosen by the total
  // pressure (the second row), as stored results were computed.
  const Out w = wprop(kWpSatTemp, kSteamTables, 300.0, 5000.0, kWpSteam, 4900.0);
  EXPECT_NEAR(w.v, -4631.192 / (std::log(100.0) - 17.13859), 1e-9);
  EXPECT_EQ(w.d, 0.0);
  // The limits.
  EXPECT_EQ(wprop(kWpSatTemp, kSteamTables, 300.0, std::exp(10.01), kWpSteam).v, 647.26);
  EXPECT_EQ(wprop(kWpSatTemp, kSteamTables, 300.0, std::exp(-8.5), kWpSteam).v, 199.81);
  EXPECT_EQ(wprop(kWpSatTemp, kSteamTables, 300.0, 100.0, kWpSteam, 100.0).v, 199.81);
}

// The simple route computes steam at the smaller of the water pressure and
// the vapour pressure; at 705.4 F and above that is the critical pressure,
// ln(P/psia) = 8.072, which continues the Antoine rows.
TEST(Wprop, SimpleRouteSaturationCap) {
  const REAL pcap = std::exp(8.072) / 0.14503801;
  const REAL below = wprop(kWpVapPress, kSimple, kelvin_of_f(705.39), 100.0, kWpSteam).v;
  EXPECT_NEAR(pcap, below, 0.01 * below);
  for (REAL tf : {705.41, 760.0}) {
    const REAL t = kelvin_of_f(tf);
    const Out above = wprop(kWpEntropy, kSimple, t, 30000.0, kWpSteam);
    const Out at = wprop(kWpEntropy, kSimple, t, pcap, kWpSteam);
    EXPECT_NEAR(above.v, at.v, 1e-9 * std::fabs(at.v)) << tf;
  }
  // Below saturation the pressure counts.
  const REAL t = 473.15;
  EXPECT_GT(wprop(kWpEntropy, kSimple, t, 100.0, kWpSteam).v,
            wprop(kWpEntropy, kSimple, t, 1000.0, kWpSteam).v);
}

// A density search that ends without meeting its tolerance keeps its last
// density and reports it; the next call clears the report.
TEST(Wprop, UnconvergedDensitySearchIsReported) {
  const Out bad = wprop(kWpEnthalpy, kSteamTables, 646.15, 22000.0, kWpSteam);
  EXPECT_EQ(bad.search, kWpSearchUnconverged);
  EXPECT_TRUE(std::isfinite(bad.v));
  const Out badv = wprop(kWpVolume, kSteamTables, 646.15, 22000.0, kWpSteam);
  EXPECT_EQ(badv.search, kWpSearchUnconverged);
  EXPECT_GT(badv.v, 0.0);
  EXPECT_EQ(wprop(kWpEnthalpy, kSteamTables, 573.15, 1000.0, kWpSteam).search, 0);
  // The simple route and the volume without a search report nothing.
  EXPECT_EQ(wprop(kWpVolume, kSimple, 646.15, 22000.0, kWpSteam).search, 0);
}

// Without the company package kinds 1-5 of the company methods have no
// value (both results undefined, and WPROP says so); kind 6 asks nothing.
TEST(Wprop, CompanyMethodsReturnNoValues) {
  for (INTEGER wmeth : {2, 3}) {
    for (INTEGER iprop = 1; iprop <= 6; ++iprop) {
      const Out o = wprop(iprop, wmeth, 373.15, 101.325, kWpSteam);
      const REAL want = iprop <= 5 ? kUndefReal : 0.0;
      EXPECT_EQ(o.v, want) << wmeth << " " << iprop;
      EXPECT_EQ(o.d, want) << wmeth << " " << iprop;
      EXPECT_EQ(g_wprop.company, iprop <= 5 ? kWpCompanyNoValue : 0) << wmeth << " " << iprop;
    }
  }
}

// Enthalpy method code 5 of the phase's enthalpy slot (liquid: slot 6,
// steam: slot 7) shifts the water enthalpy by -287575.8 kJ/kmol; other codes
// and the other phase's slot do not, nor does any other property.
TEST(Wprop, EnthalpyShiftOfMethodCodeFive) {
  struct Case { INTEGER hl, hv, iprop, phase; REAL shift; };
  const Case cases[] = {
      {5, 0, kWpEnthalpy, kWpLiquid, -287575.8}, {0, 5, kWpEnthalpy, kWpLiquid, 0.0},
      {0, 5, kWpEnthalpy, kWpSteam, -287575.8},  {5, 0, kWpEnthalpy, kWpSteam, 0.0},
      {4, 6, kWpEnthalpy, kWpLiquid, 0.0},       {5, 5, kWpEntropy, kWpLiquid, 0.0},
  };
  for (INTEGER wmeth : {kSimple, kSteamTables}) {
    for (const Case& c : cases) {
      g_thm = ThMethodBlock{};
      const Out base = wprop(c.iprop, wmeth, 350.0, 101.325, c.phase);
      g_thm.hl.code = c.hl;
      g_thm.hv.code = c.hv;
      const Out o = wprop(c.iprop, wmeth, 350.0, 101.325, c.phase);
      EXPECT_NEAR(o.v - base.v, c.shift, 1e-6) << c.hl << " " << c.hv << " " << c.phase;
      EXPECT_EQ(o.d, base.d);
    }
  }
  g_thm = ThMethodBlock{};
}

TEST(Wprop, CallStatistics) {
  stat_clear();
  wprop(kWpVapPress, kSteamTables, 373.15, 101.325, kWpSteam);
  EXPECT_EQ(g_calls.calls(kStatWprop), 0);
  g_gdp.w(gdp::kStatistics) = 1;
  wprop(kWpVapPress, kSteamTables, 373.15, 101.325, kWpSteam);
  wprop(kWpEnthalpy, kCompanyMethod, 373.15, 101.325, kWpSteam);
  EXPECT_EQ(g_calls.calls(kStatWprop), 2);
  g_gdp = GdpBlock{};
  stat_clear();
}

TEST(Wprop, TraceLines) {
  ReportUnit rep(78);
  wprop(kWpEnthalpy, kSteamTables, 400.0, 100.0, kWpSteam, 0.0, 0, 1, rep.unit());
  EXPECT_TRUE(rep.take().empty());
  wprop(kWpEnthalpy, kSteamTables, 400.0, 100.0, kWpSteam, 0.0, 0, 2, rep.unit());
  std::vector<std::string> lines = rep.take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("WPROP-IPROP=  2 T=", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" WATERP="), std::string::npos);
  EXPECT_NE(lines[0].find(" DWPDT="), std::string::npos);
  wprop(kWpEnthalpy, kSteamTables, 400.0, 100.0, kWpSteam, 0.0, 0, 3, rep.unit());
  lines = rep.take();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("(1240)     TDEGK,", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("(1250)      TFAC,", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("WPROP-IPROP=", 0), 0u);
  // The simple route has no enthalpy lines.
  wprop(kWpEnthalpy, kSimple, 400.0, 100.0, kWpSteam, 0.0, 0, 3, rep.unit());
  EXPECT_EQ(rep.take().size(), 1u);
}

// The natural-gas water-content chart fit: the three isotherms (ln W as
// cubics in ln P, W in lb per million standard cubic feet) are met at 0, 80
// and 240 F, and between them ln W is linear in 1/T.
TEST(Wprop, WaterContentChartIsotherms) {
  const REAL p = 1000.0 * 101.325 / 14.6959;  // 1000 psia in kPa
  const REAL x = std::log(1000.0);
  auto cubic = [&](REAL a, REAL b, REAL c, REAL d) { return a + x * (b + x * (c + x * d)); };
  const REAL l0 = cubic(6.6977, -0.71414, -0.079906, 0.00830939);
  const REAL l80 = cubic(9.6637, -0.70826, -0.080418, 0.007807);
  const REAL l240 = cubic(14.1924, -0.99853, -0.032457, 0.004437);
  auto lnw = [&](REAL tf) {
    REAL r;
    WNGPSA(kelvin_of_f(tf), p, r);
    return std::log(r * 47471.6 / p);
  };
  // (The fit's 1/T abscissas carry seven digits: 1e-5 in ln W.)
  EXPECT_NEAR(lnw(0.0), l0, 1e-5);
  EXPECT_NEAR(lnw(80.0), l80, 1e-5);
  EXPECT_NEAR(lnw(240.0), l240, 1e-5);
  const REAL t40 = 1.0 / (0.5 / 459.67 + 0.5 / 539.67) - 459.67;   // midway in 1/T
  EXPECT_NEAR(lnw(t40), 0.5 * (l0 + l80), 1e-5);
  const REAL t150 = 1.0 / (0.5 / 539.67 + 0.5 / 699.67) - 459.67;
  EXPECT_NEAR(lnw(t150), 0.5 * (l80 + l240), 1e-5);
  // The chart it fits: the Bukacek correlation (GPSA Engineering Data Book),
  // W = 47484 Pv/P + B with log10 B = -3083.87/(459.6 + T/F) + 6.69449, with
  // the steam-table vapour pressures 0.5073 psia at 80 F and 24.968 psia at
  // 240 F: 33.6 and 1379 lb/MMscf at 1000 psia.
  auto bukacek = [](REAL tf, REAL pv) {
    return 47484.0 * pv / 1000.0 + std::pow(10.0, -3083.87 / (459.6 + tf) + 6.69449);
  };
  EXPECT_NEAR(std::exp(lnw(80.0)), bukacek(80.0, 0.5073), 0.03 * bukacek(80.0, 0.5073));
  EXPECT_NEAR(std::exp(lnw(240.0)), bukacek(240.0, 24.968), 0.03 * bukacek(240.0, 24.968));
}

// With the gas-water switch the saturation temperature is the temperature at
// which the chart gives the water partial pressure (the water dew point of
// the gas), the inverse of the chart in temperature.
TEST(Wprop, GasWaterSaturationTemperatureInvertsTheChart) {
  const REAL p = 6000.0;
  for (REAL t = 250.0; t < 470.0; t += 11.0) {
    REAL pw;
    WNGPSA(t, p, pw);
    const Out o = wprop(kWpSatTemp, kSteamTables, 300.0, p, kWpSteam, p - pw, 1);
    EXPECT_NEAR(o.v, t, 1e-9 * t) << t;
  }
  // The vapour pressure with the switch is the chart value.
  REAL pw;
  WNGPSA(320.0, p, pw);
  EXPECT_NEAR(wprop(kWpVapPress, kSteamTables, 320.0, p, kWpSteam, 0.0, 1).v, pw, 1e-12 * pw);
}

TEST(Wprop, HelmholtzFunctionSingularPoints) {
  // At tau = tau_c the first column's factor is taken as its limit.
  const REAL tcrit = 1000.0 / 1.544912;
  REAL r1 = 0.3, r2 = 0.3, r3 = 0.3;
  const REAL at = PSI(tcrit, r1);
  const REAL lo = PSI(tcrit * (1.0 - 1e-9), r2);
  const REAL hi = PSI(tcrit * (1.0 + 1e-9), r3);
  EXPECT_TRUE(std::isfinite(at));
  EXPECT_NEAR(at, 0.5 * (lo + hi), 1e-6 * std::fabs(at));
  // A density of exactly 1 is moved to 1.00001 and written back.
  REAL one = 1.0;
  REAL moved = 1.00001;
  EXPECT_EQ(PSI(350.0, one), PSI(350.0, moved));
  EXPECT_EQ(one, 1.00001);
  // Exactly tau = 2.5 is evaluated as 2.50001 and stays finite.
  REAL r = 0.95;
  EXPECT_TRUE(std::isfinite(PSI(400.0, r)));
}

// The virial steam equation tends to the ideal gas at low pressure.
TEST(Wprop, SteamEquationIdealGasLimit) {
  REAL v;
  KEEN1(500.0, 1e-6, v);
  EXPECT_NEAR(v, 4.55504 * 500.0 / 1e-6 * 0.016018461, 1e-6 * v);
  // At 1 atm and 100 C the 1969 tables give 1.6729 m3/kg (26.80 ft3/lb).
  KEEN1(373.15, 101.35 / 101.325, v);
  EXPECT_NEAR(v / 0.016018461 / 1000.0, 1.6729, 0.003);
}

// One water state of the Helmholtz function against the IAPWS-IF97
// verification values (IAPWS R7-97(2012), Revised Release on the IAPWS
// Industrial Formulation 1997: Table 5, region 1; Table 15, region 2;
// Table 33, region 3, given there at T and density, asked here at the
// table's pressure). Both formulations put the internal energy and entropy
// of the saturated liquid at the triple point at zero. Per kg with
// M = 18.015 (the water method's molar mass). The 1969 function is within
// 0.3 % of IF97 in volume, 2.5 kJ/kg in enthalpy, 0.005 kJ/(kg K) in
// entropy and 1 % in heat capacity, except the dilute steam at 300 K (heat
// capacity 2.5 %: the ideal-gas part's fit at its lower end) and the
// near-critical state of Table 33 at 650 K and 200 kg/m3 (1.5 %, 8 kJ/kg,
// 0.012 kJ/(kg K), 6 %).
TEST(WaterState, AgainstIf97VerificationTables) {
  enum Band { kFar, kDilute, kNearCritical };
  struct Tol {
    REAL v, h, s, cp;
  };
  const Tol tol[] = {{3e-3, 2.5, 5e-3, 0.01}, {3e-3, 2.5, 5e-3, 0.025}, {0.015, 8.0, 0.012, 0.06}};
  struct Case {
    const char* table;
    INTEGER phase;
    REAL t, p;         // K, kPa
    REAL v, h, s, cp;  // m3/kg, kJ/kg, kJ/(kg K), kJ/(kg K)
    Band band;
  } cases[] = {
      {"5", kWpLiquid, 300.0, 3000.0, 0.100215168e-2, 0.115331273e3, 0.392294792, 0.417301218e1, kFar},
      {"5", kWpLiquid, 300.0, 80000.0, 0.971180894e-3, 0.184142828e3, 0.368563852, 0.401008987e1, kFar},
      {"5", kWpLiquid, 500.0, 3000.0, 0.120241800e-2, 0.975542239e3, 0.258041912e1, 0.465580682e1, kFar},
      {"15", kWpSteam, 300.0, 3.5, 0.394913866e2, 0.254991145e4, 0.852238967e1, 0.191300162e1, kDilute},
      {"15", kWpSteam, 700.0, 3.5, 0.923015898e2, 0.333568375e4, 0.101749996e2, 0.208141274e1, kFar},
      {"15", kWpSteam, 700.0, 30000.0, 0.542946619e-2, 0.263149474e4, 0.517540298e1, 0.103505092e2, kFar},
      {"33", kWpSteam, 650.0, 25583.7018, 1.0 / 500.0, 0.186343019e4, 0.405427273e1, 0.138935717e2, kFar},
      {"33", kWpSteam, 650.0, 22293.0643, 1.0 / 200.0, 0.237512401e4, 0.485438792e1, 0.446579342e2,
       kNearCritical},
      {"33", kWpSteam, 750.0, 78309.5639, 1.0 / 500.0, 0.225868845e4, 0.446971906e1, 0.634165359e1, kFar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Table " << c.table << " T " << c.t << " p " << c.p);
    const Tol& e = tol[c.band];
    WaterState ws;
    water_state(c.t, c.p, c.phase, true, ws);
    ASSERT_TRUE(ws.exists);
    EXPECT_NEAR(ws.v / kMwWater, c.v, e.v * c.v);
    EXPECT_NEAR(ws.h / kMwWater, c.h, e.h);
    EXPECT_NEAR(ws.s / kMwWater, c.s, e.s);
    EXPECT_NEAR(ws.cp / kMwWater, c.cp, e.cp * c.cp);
    EXPECT_GT(ws.cv, 0.0);
    EXPECT_LE(ws.cv, ws.cp);
  }
}

// The state's own identities, by central differences at constant water
// pressure and temperature, over liquid, steam and supercritical states,
// near the critical point (646.5 K, 21.8 MPa steam) and at the ice point:
// cp = dh/dT, T ds/dT = cp, and cp - cv = T (dv/dT)^2 / (-dv/dp).
TEST(WaterState, OneEquationOfState) {
  struct Case {
    INTEGER phase;
    REAL t, p;  // K, kPa
  } cases[] = {{kWpLiquid, 273.16, 0.612},  {kWpLiquid, 300.0, 100.0},   {kWpLiquid, 450.0, 5000.0},
               {kWpLiquid, 640.0, 30000.0}, {kWpSteam, 273.16, 0.5},     {kWpSteam, 500.0, 1000.0},
               {kWpSteam, 646.5, 21800.0},  {kWpSteam, 650.0, 30000.0}, {kWpSteam, 800.0, 50000.0},
               {kWpSteam, 760.0, 35900.0}};
  int checked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " T " << c.t << " p " << c.p);
    WaterState w, tp, tm, pp, pm;
    water_state(c.t, c.p, c.phase, true, w);
    ASSERT_TRUE(w.exists);
    const REAL dt = 1e-3, dp = 1e-5 * c.p;
    water_state(c.t + dt, c.p, c.phase, true, tp);
    water_state(c.t - dt, c.p, c.phase, true, tm);
    water_state(c.t, c.p + dp, c.phase, true, pp);
    water_state(c.t, c.p - dp, c.phase, true, pm);
    ASSERT_TRUE(tp.exists && tm.exists && pp.exists && pm.exists);
    const REAL dhdt = (tp.h - tm.h) / (2 * dt);
    EXPECT_NEAR(dhdt, w.cp, 1e-4 * w.cp);
    EXPECT_NEAR(c.t * (tp.s - tm.s) / (2 * dt), w.cp, 1e-4 * w.cp);
    const REAL dvdt = (tp.v - tm.v) / (2 * dt), dvdp = (pp.v - pm.v) / (2 * dp);
    ASSERT_LT(dvdp, 0.0);
    EXPECT_NEAR(w.cp - w.cv, c.t * dvdt * dvdt / -dvdp, 1e-3 * w.cp);
    EXPECT_GT(w.cv, 0.0);
    EXPECT_LE(w.cv, w.cp);
    ++checked;
  }
  EXPECT_EQ(checked, 10);
}

// States without water of that phase: liquid at or above the critical
// temperature, beyond the fitted range, and no stable root of the branch
// (steam at 600 K, 15 MPa, beyond its spinodal) answer none, alone or in a
// mixture. Water alone is moreover no liquid more than 2 % under its vapour
// pressure and no steam more than 2 % above it (below the ice point, above
// its frost point), where the water part of a mixed phase may be the
// metastable state of the branch (steam at 300 K and 100 kPa of water
// pressure, liquid at 400 K and 100 kPa, at 250 K and 10 Pa) or dilute
// steam (250 K, 1 kPa; 123 K, 4.9 MPa): a state of one equation of state,
// with cv above 0 and below cp.
TEST(WaterState, StatesWithoutThePhase) {
  struct Case {
    INTEGER phase;
    REAL t, p;        // K, kPa
    bool in_mixture;  // exists as the water part of a mixed phase
  } cases[] = {{kWpLiquid, 700.0, 30000.0, false}, {kWpLiquid, 653.6, 21000.0, false},
               {kWpLiquid, 250.0, 0.01, true},     {kWpSteam, 250.0, 1.0, true},
               {kWpSteam, 123.0, 4900.0, true},    {kWpSteam, 1600.0, 100.0, false},
               {kWpSteam, 700.0, 2.0e5, false},    {kWpSteam, 600.0, 15000.0, false},
               {kWpLiquid, 400.0, 100.0, true},    {kWpSteam, 400.0, 1000.0, true},
               {kWpSteam, 300.0, 100.0, true},     {kWpSteam, 500.0, 4000.0, true}};
  int mixture = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " T " << c.t << " p " << c.p);
    WaterState ws;
    ws.h = 1.0;
    water_state(c.t, c.p, c.phase, true, ws);
    EXPECT_FALSE(ws.exists);
    EXPECT_EQ(ws.h, 0.0);
    EXPECT_FALSE(water_phase_claimed(c.t, c.p, c.phase));
    water_state(c.t, c.p, c.phase, false, ws);
    EXPECT_EQ(ws.exists, c.in_mixture);
    if (ws.exists) {
      ++mixture;
      EXPECT_GT(ws.cv, 0.0);
      EXPECT_LE(ws.cv, ws.cp);
      EXPECT_GT(ws.v, 0.0);
    }
  }
  EXPECT_EQ(mixture, 7);
}

// Ideal-gas isobaric heat capacity of water (kJ/(kmol K)) at t (K) from the
// ideal-gas part of IAPWS-95 and its published coefficients (IAPWS
// R6-95(2018), Table 1 and Eq. (5); Wagner and Pruss, J. Phys. Chem. Ref.
// Data 31 (2002) 387): cp0/R = 1 + n3 + sum n_i (g_i tau)^2 e^(-g_i tau) /
// (1 - e^(-g_i tau))^2, tau = 647.096 K / t, R = 0.46151805 kJ/(kg K),
// M = 18.015268 kg/kmol.
REAL iapws95_ideal_cp(REAL t) {
  constexpr REAL n[5] = {0.012436, 0.97315, 1.27950, 0.96956, 0.24873};
  constexpr REAL g[5] = {1.28728967, 3.53734222, 7.74073708, 9.24437796, 27.5075105};
  const REAL tau = 647.096 / t;
  REAL c = 1.0 + 3.00632;
  for (int i = 0; i < 5; ++i) {
    const REAL e = std::exp(-g[i] * tau);
    c += n[i] * (g[i] * tau) * (g[i] * tau) * e / ((1 - e) * (1 - e));
  }
  return c * 0.46151805 * 18.015268;
}

// Dilute steam below the ice point. Water alone: steam at a water
// pressure up to 2 % above the larger of ice's sublimation pressure and the
// supercooled liquid's vapour pressure exists, above it (frost or
// supercooled liquid) not. As the water part of a mixed phase (a solute)
// it exists at any pressure. Either way one state of one equation of state:
// an ideal-gas heat capacity within 1 % of IAPWS-95's (from 200 K the
// function's own, below it IAPWS-95's shape joined to it), Z within 0.1 %
// of 1, cp = dh/dT and T ds/dT = cp. Liquid water below the ice point
// above its vapour pressure (the flashes form no ice) exists alone and in
// a mixture. The sublimation pressures are those of IAPWS R14-08(2011)
// (Wagner, Riethmann, Feistel and Harvey, J. Phys. Chem. Ref. Data 40
// (2011) 043103): 8.947 Pa at 230 K (its check value), 76.0 Pa at 250 K,
// 603.6 Pa at 273 K, where the Antoine vapour pressure, 590 Pa, is lower
// (there ice's pressure sets the limit), 0.0324 Pa at 190 K (the Antoine
// rows' 0.0392 Pa sets it) and 6.1e-6 Pa at 150 K.
TEST(WaterState, DiluteSteamBelowTheIcePoint) {
  struct Case {
    REAL t, pw;  // K, kPa
    bool alone;  // exists as water alone
  } cases[] = {{200.5, 1.0e-4, true},   {230.0, 8.0e-3, true},  {230.0, 0.0125, false},
               {250.0, 1.0e-3, true},   {250.0, 0.090, true},   {250.0, 0.093, false},
               {265.0, 0.2, true},      {273.0, 0.610, true},   {273.0, 0.62, false},
               {273.1, 0.1, true},      {199.0, 1.0e-5, true},  {190.0, 1.0e-5, true},
               {190.0, 1.0e-4, false},  {150.0, 5.0e-9, true},  {150.0, 1.0e-6, false}};
  int claimed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T " << c.t << " pw " << c.pw);
    EXPECT_EQ(water_phase_claimed(c.t, c.pw, kWpSteam), c.alone);
    EXPECT_TRUE(water_phase_claimed(c.t, 100.0, kWpLiquid));
    for (bool alone : {true, false}) {
      WaterState liquid;
      water_state(c.t, 100.0, kWpLiquid, alone, liquid);
      EXPECT_TRUE(liquid.exists);
      WaterState w;
      water_state(c.t, c.pw, kWpSteam, alone, w);
      ASSERT_EQ(w.exists, c.alone || !alone);
      if (!w.exists) continue;
      ++claimed;
      const REAL cp0 = iapws95_ideal_cp(c.t);
      EXPECT_NEAR(w.cp, cp0, 0.01 * cp0);
      EXPECT_GT(w.cv, 0.0);
      EXPECT_LE(w.cv, w.cp);
      EXPECT_GT(w.cp, 2.5 * 8.314462618);
      EXPECT_NEAR(c.pw * w.v / (8.314462618 * c.t), 1.0, 1e-3);
      WaterState tp, tm;
      const REAL dt = 1e-3;
      water_state(c.t + dt, c.pw, kWpSteam, alone, tp);
      water_state(c.t - dt, c.pw, kWpSteam, alone, tm);
      ASSERT_TRUE(tp.exists && tm.exists);
      EXPECT_NEAR((tp.h - tm.h) / (2 * dt), w.cp, 1e-4 * w.cp);
      EXPECT_NEAR(c.t * (tp.s - tm.s) / (2 * dt), w.cp, 1e-4 * w.cp);
    }
  }
  EXPECT_EQ(claimed, 10 + 15);
  // At 250 K, 33.43 J/(mol K) by IAPWS-95's ideal-gas part.
  EXPECT_NEAR(iapws95_ideal_cp(250.0), 33.43, 0.01);
}

// Inside the services' scope WPROP answers the library's water methods
// from the one state (steam at the water pressure p - pdry) and flags a
// state that does not exist; the company methods and the scope's end
// (or an early end of its water words) leave WPROP as it was.
TEST(WaterState, ServiceScope) {
  const Out before = wprop(kWpEnthalpy, kSimple, 500.0, 2000.0, kWpSteam, 1000.0);
  WaterState ws;
  water_state(500.0, 1000.0, kWpSteam, false, ws);
  ASSERT_TRUE(ws.exists);
  {
    PhaseServiceOptions words;
    words.water = true;
    PhaseServiceScope scope(words);
    for (INTEGER m : {kSimple, kSteamTables}) {
      const Out h = wprop(kWpEnthalpy, m, 500.0, 2000.0, kWpSteam, 1000.0);
      EXPECT_EQ(h.v, ws.h);
      EXPECT_EQ(h.d, ws.cp);
      EXPECT_EQ(wprop(kWpVolume, m, 500.0, 2000.0, kWpSteam, 1000.0).v, ws.v);
      EXPECT_EQ(wprop(kWpEntropy, m, 500.0, 2000.0, kWpSteam, 1000.0).v, ws.s);
    }
    EXPECT_TRUE(scope.all_water_exists());
    wprop(kWpEntropy, kSimple, 700.0, 30000.0, kWpLiquid);
    EXPECT_FALSE(scope.all_water_exists());
    EXPECT_TRUE(is_undef(wprop(kWpEnthalpy, kCompanyMethod, 500.0, 2000.0, kWpSteam, 1000.0).v));
    // Ended early, the water words leave WPROP as outside the scope.
    EXPECT_FALSE(scope.end_water());
    EXPECT_EQ(wprop(kWpEnthalpy, kSimple, 500.0, 2000.0, kWpSteam, 1000.0).v, before.v);
  }
  EXPECT_FALSE(g_phsvc.opt.water);
  EXPECT_EQ(wprop(kWpEnthalpy, kSimple, 500.0, 2000.0, kWpSteam, 1000.0).v, before.v);
}

}  // namespace
}  // namespace tvx
