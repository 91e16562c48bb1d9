// The water state's density root on its own branch of the steam-table
// function: steam on the isotherm's piece rising from the dilute side,
// liquid on the piece rising to the densest side, the one fluid above the
// critical temperature, and across the critical point at least one phase
// at every state. Against IAPWS-95 reference values (IAPWS R6-95(2018),
// Revised Release on the IAPWS Formulation 1995 for the Thermodynamic
// Properties of Ordinary Water Substance for General and Scientific Use).
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "thermo/wprop.hpp"

namespace tvx {
namespace {

constexpr REAL kBranchMw = 18.015;  // kg/kmol, the water method's molar mass

REAL branch_density_of(const WaterState& w) { return kBranchMw / w.v / 1000.0; }  // g/cm3

// Water pressures (kPa) from 0.01 kPa to 100 MPa, 30 % apart.
std::vector<REAL> branch_pressures() {
  std::vector<REAL> p;
  for (REAL x = 0.01; x <= 1.0e5; x *= 1.3) p.push_back(x);
  p.push_back(1.0e5);
  return p;
}

// The water part of a mixed phase, below the critical temperature, at
// pressures from 0.01 kPa to 100 MPa: steam exists from the dilute end up
// to one pressure and at none above it (the end of its branch, where the
// pressure stops rising with density), liquid from one pressure up to the
// highest; along each the density rises with the pressure, steam's stays
// under the critical density and liquid's above it, and cv lies in
// (0, cp]. Below about 580 K the function has a second loop inside its
// two-phase region whose middle piece rises again, between about 0.19 and
// 0.55 g/cm3: its roots (373.15 K steam at 35-50 MPa) are neither steam
// nor liquid and answer neither.
// One state further up a branch's isotherm: denser than the last, on the
// branch's side of the function's critical density (0.3168 g/cm3), cv in
// (0, cp].
void expect_next_on_branch(const WaterState& w, bool steam, REAL& rho_last) {
  constexpr REAL kRhoCrit = 0.3168;
  const REAL rho = branch_density_of(w);
  EXPECT_GT(rho, rho_last);
  rho_last = rho;
  EXPECT_EQ(rho < kRhoCrit, steam) << rho;
  EXPECT_GT(w.cv, 0.0);
  EXPECT_LE(w.cv, w.cp);
}

TEST(WaterBranch, EachPhaseIsOnePieceOfTheIsotherm) {
  const REAL temps[] = {273.16, 280.0, 300.0, 330.0, 373.15, 400.0, 450.0, 500.0,
                        550.0,  580.0, 600.0, 620.0, 640.0,  645.0, 646.5, 647.0};
  const std::vector<REAL> pres = branch_pressures();
  int steam = 0, liquid = 0, both = 0;
  for (REAL t : temps) {
    bool steam_ended = false, liquid_began = false;
    REAL rho_v = 0, rho_l = 0;
    for (REAL p : pres) {
      SCOPED_TRACE(testing::Message() << "T " << t << " pw " << p);
      WaterState v, l;
      water_state(t, p, kWpSteam, false, v);
      water_state(t, p, kWpLiquid, false, l);
      // Steam ends once, liquid begins once.
      EXPECT_FALSE(v.exists && steam_ended);
      EXPECT_FALSE(!l.exists && liquid_began);
      steam_ended = steam_ended || !v.exists;
      liquid_began = liquid_began || l.exists;
      if (v.exists) {
        ++steam;
        expect_next_on_branch(v, true, rho_v);
      }
      if (l.exists) {
        ++liquid;
        expect_next_on_branch(l, false, rho_l);
      }
      if (v.exists && l.exists) ++both;
    }
  }
  std::printf("branches: %d steam, %d liquid, %d both of %zu states\n", steam, liquid, both,
              std::size(temps) * pres.size());
  // Steam reaches from 0.01 kPa to past the vapour pressure, liquid from
  // under it to 100 MPa, both between (796, 682 and 470 of the 1008).
  EXPECT_GE(steam, 750);
  EXPECT_LE(steam, 850);
  EXPECT_GE(liquid, 640);
  EXPECT_LE(liquid, 720);
  EXPECT_GE(both, 420);
  EXPECT_LE(both, 520);
}

// Above the critical temperature (647.096 K) water is one fluid at every
// pressure to 100 MPa: asked as steam it exists, its density rising with
// the pressure; where the function still has a loop (to 647.245 K, its own
// critical temperature) the root of the lower Gibbs energy. Liquid is
// asked in vain there.
TEST(WaterBranch, AboveTheCriticalTemperatureOneFluid) {
  const std::vector<REAL> pres = branch_pressures();
  int fluid = 0;
  for (REAL t : {647.1, 647.2, 647.3, 650.0, 700.0, 1000.0, 1573.0}) {
    REAL rho = 0;
    for (REAL p : pres) {
      SCOPED_TRACE(testing::Message() << "T " << t << " pw " << p);
      WaterState w, l;
      water_state(t, p, kWpSteam, true, w);
      water_state(t, p, kWpLiquid, false, l);
      EXPECT_FALSE(l.exists);
      ASSERT_TRUE(w.exists);
      ++fluid;
      EXPECT_GT(branch_density_of(w), rho);
      rho = branch_density_of(w);
      EXPECT_GT(w.cv, 0.0);
      EXPECT_LE(w.cv, w.cp);
    }
  }
  EXPECT_EQ(fluid, 7 * static_cast<int>(pres.size()));
}

// Water alone every 0.02 K from 646.80 to 647.60 K at 22 and 23 MPa: at
// least one phase at every state, each a state of one equation of state
// (cv in (0, cp], cp the slope of h over -+2e-5 K within 1 % where both
// neighbours are that phase too). At 23 MPa, above the critical pressure,
// water is liquid below the critical temperature and steam above it; at
// 22 MPa liquid up to the function's own saturation temperature, about
// 646.95 K, steam above it (IAPWS-95 puts it at 646.86 K), both within
// 0.02 K of it.
TEST(WaterBranch, AcrossTheCriticalPointAPhaseAtEveryState) {
  int states = 0, answers = 0, slopes = 0;
  for (REAL p : {22000.0, 23000.0}) {
    for (int i = 0; i <= 40; ++i) {
      const REAL t = 646.8 + 0.02 * i;
      SCOPED_TRACE(testing::Message() << "T " << t << " p " << p);
      ++states;
      int here = 0;
      for (INTEGER phase : {kWpSteam, kWpLiquid}) {
        WaterState w, up, dn;
        water_state(t, p, phase, true, w);
        if (!w.exists) continue;
        ++here;
        EXPECT_GT(w.cv, 0.0);
        EXPECT_LE(w.cv, w.cp);
        constexpr REAL dt = 2e-5;
        water_state(t + dt, p, phase, true, up);
        water_state(t - dt, p, phase, true, dn);
        if (up.exists && dn.exists) {
          ++slopes;
          EXPECT_NEAR((up.h - dn.h) / (2 * dt), w.cp, 0.01 * w.cp);
        }
      }
      EXPECT_GE(here, 1);
      answers += here;
      WaterState v, l;
      water_state(t, p, kWpSteam, true, v);
      water_state(t, p, kWpLiquid, true, l);
      const REAL t_sat = p < 22500.0 ? 646.95 : 647.096;
      if (t < t_sat - 0.02) {
        EXPECT_TRUE(l.exists);
      }
      if (t > t_sat + 0.02) {
        EXPECT_TRUE(v.exists);
      }
    }
  }
  std::printf("critical region: %d states, %d phases, %d slopes\n", states, answers, slopes);
  EXPECT_EQ(states, 82);
  EXPECT_GE(answers, 82);
  EXPECT_LE(answers, 86);
  EXPECT_GE(slopes, 76);
}

// IAPWS R6-95(2018) reference values: the saturated liquid and vapour at
// 625 K and 16.9082693 MPa (Table 8: 567.090385 and 118.290280 kg/m3,
// h 1686.26976 and 2550.71625 kJ/kg, s 3.80194683 and 5.18506121
// kJ/(kg K)), each asked as its own phase, and the single-phase state at
// 647 K and 358 kg/m3 (Table 6: p 22.0384756 MPa, s 4.32092307 kJ/(kg K)),
// the dense fluid there. Both formulations put the internal energy and
// entropy of the saturated liquid at the triple point at zero. The 1969
// function agrees at 625 K within 0.3 % in density, 2 kJ/kg and 0.004
// kJ/(kg K); 0.25 K under its critical temperature, 0.1 K over IAPWS-95's,
// its fluid is 7 % denser (its vapour-like root would be 27 % lighter).
TEST(WaterBranch, AgainstIapws95ReferenceStates) {
  struct Case {
    INTEGER phase;
    REAL t, p;       // K, kPa
    REAL rho, h, s;  // kg/m3, kJ/kg (0: not compared), kJ/(kg K)
    REAL rho_tol, s_tol;
  } cases[] = {
      {kWpLiquid, 625.0, 16908.2693, 567.090385, 1686.26976, 3.80194683, 0.003, 0.004},
      {kWpSteam, 625.0, 16908.2693, 118.290280, 2550.71625, 5.18506121, 0.003, 0.004},
      {kWpLiquid, 647.0, 22038.4756, 358.0, 0.0, 4.32092307, 0.08, 0.06},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " T " << c.t);
    WaterState w;
    water_state(c.t, c.p, c.phase, true, w);
    ASSERT_TRUE(w.exists);
    EXPECT_NEAR(branch_density_of(w) * 1000.0, c.rho, c.rho_tol * c.rho);
    if (c.h > 0) {
      EXPECT_NEAR(w.h / kBranchMw, c.h, 3.0);
    }
    EXPECT_NEAR(w.s / kBranchMw, c.s, c.s_tol);
  }
}

}  // namespace
}  // namespace tvx
