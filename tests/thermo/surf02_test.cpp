// Transport kernels and water correlations against published values and
// independent solutions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "thermo/cltrn.hpp"
#include "thermo/conl02.hpp"
#include "thermo/lsurfd.hpp"
#include "thermo/surf02.hpp"
#include "thermo/visv02.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {
namespace {

constexpr REAL kSurfR = kGasConstant;

// Surface tension of water, IAPWS Revised Release on Surface Tension of
// Ordinary Water Substance (1994, revised 2014): sigma = 235.8 tau^1.256
// (1 - 0.625 tau) mN/m, tau = 1 - T/647.096.
REAL iapws_sigma(REAL t) {
  const REAL tau = 1.0 - t / 647.096;
  return 235.8e-3 * std::pow(tau, 1.256) * (1.0 - 0.625 * tau);
}

TEST(WaterCorrelations, SurfaceTensionAgainstIapws1994) {
  for (REAL t = 273.16; t <= 573.0; t += 10.0)
    EXPECT_NEAR(WLSURF(t) / iapws_sigma(t), 1.0, 0.015) << t;
}

// Viscosity of liquid water at 0.1 MPa, IAPWS Release on the Viscosity of
// Ordinary Water Substance (2008), Table 4 of the release's check values:
// 890.0, 547.0 and 281.8 uPa s at 25, 50 and 100 C (the last at saturation).
// Thermal conductivity at 25 C and 0.1 MPa, IAPWS Release on the Thermal
// Conductivity of Ordinary Water Substance (2011): 0.607 W/(m K). Steam at
// 0.1 MPa, 100 and 200 C, from the same releases: 12.3 and 16.2 uPa s,
// 0.0251 and 0.0333 W/(m K).
TEST(WaterCorrelations, ViscosityAndConductivityAgainstIapws) {
  struct Case {
    REAL (*fn)(REAL);
    REAL t, ref, tol;
  };
  const Case cases[] = {
      {WLVISC, 298.15, 890.0e-6, 0.015}, {WLVISC, 323.15, 547.0e-6, 0.015},
      {WLVISC, 373.15, 281.8e-6, 0.015}, {WLCOND, 298.15, 0.607, 0.01},
      {WVVISC, 373.15, 12.3e-6, 0.02},   {WVVISC, 473.15, 16.2e-6, 0.02},
      {WVCOND, 373.15, 0.0251, 0.02},    {WVCOND, 473.15, 0.0333, 0.02},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.fn(c.t) / c.ref, 1.0, c.tol) << c.t;
}

// Surface tension past the fit's upper bound: continuous at 621.4 K, falling
// to 0 at the critical temperature and 0 beyond, within 0.4 mN/m of the
// IAPWS release between the bound and the critical point (at 643 K the
// release gives 0.41 mN/m, where a value held at the bound would be 4.1).
TEST(WaterCorrelations, SurfaceTensionVanishesAtCriticalPoint) {
  EXPECT_NEAR(WLSURF(621.4 + 1e-9), WLSURF(621.4), 1e-12);
  EXPECT_EQ(WLSURF(647.096), 0.0);
  for (REAL t : {650.0, 700.0}) EXPECT_EQ(WLSURF(t), 0.0);
  REAL last = WLSURF(621.4);
  for (REAL t = 622.0; t < 647.096; t += 1.0) {
    EXPECT_NEAR(WLSURF(t), iapws_sigma(t), 0.4e-3) << t;
    EXPECT_LT(WLSURF(t), last) << t;
    last = WLSURF(t);
  }
  EXPECT_EQ(WLSURF(150.0), WLSURF(223.2));
}

// Every other correlation holds its value beyond its bounds; at a bound it
// is unchanged.
TEST(WaterCorrelations, ClampedOutsideTheirRanges) {
  for (auto fn : {WLVISC, WLCOND}) {
    EXPECT_EQ(fn(650.0), fn(621.4));
    EXPECT_EQ(fn(700.0), fn(621.4));
    EXPECT_EQ(fn(150.0), fn(223.2));
    EXPECT_NE(fn(621.3), fn(621.4));
  }
  for (auto fn : {WVVISC, WVCOND}) {
    EXPECT_EQ(fn(1500.0), fn(1273.0));
    EXPECT_EQ(fn(100.0), fn(223.2));
    EXPECT_NE(fn(1272.0), fn(1273.0));
  }
}

// Macleod-Sugden for benzene at 293.15 K (Poling, Prausnitz and O'Connell,
// The Properties of Gases and Liquids, 5th ed., ch. 12): parachor 206 (its
// table of parachors), liquid 0.8787 g/cm3 with M 78.114, vapour negligible:
// about 28.9 mN/m, measured 28.9 mN/m.
TEST(Parachor, BenzeneMacleodSugden) {
  const REAL tc = 562.05, vc = 0.256, mw = 78.114;
  const REAL rhol = 878.7 / mw;  // kmol/m3
  REAL par = 206.0, expo = kUndefReal, sigma = 0, x = 1.0, y = 1.0;
  INTEGER ierr = 77;
  TLPCHR(1, 1, &tc, &vc, &mw, rhol, 0.0, &x, &y, &par, &expo, sigma, ierr);
  EXPECT_NEAR(sigma, 28.9e-3, 0.2e-3);
  EXPECT_EQ(ierr, 77);  // not written
  EXPECT_EQ(par, 206.0);
  // A vapour as dense as the liquid leaves no surface.
  TLPCHR(1, 1, &tc, &vc, &mw, rhol, rhol, &x, &y, &par, &expo, sigma, ierr);
  EXPECT_EQ(sigma, 0.0);
}

// The parachor estimates: from the critical constants up to molar mass 142
// inclusive, linear above; the estimate is written into the vector.
TEST(Parachor, EstimatesAtTheMolarMassBound) {
  const REAL tc[2] = {617.7, 619.0}, vc[2] = {0.600, 0.603}, mw[2] = {142.0, 142.5};
  REAL par[2] = {kUndefReal, kUndefReal}, expo = 4.0, sigma = 0;
  const REAL x[2] = {0.5, 0.5}, y[2] = {0.0, 0.0};
  INTEGER ierr = 0;
  TLPCHR(2, 2, tc, vc, mw, 4.0, 0.0, x, y, par, &expo, sigma, ierr);
  EXPECT_DOUBLE_EQ(par[1], 2.92 * 142.5 + 10.0);
  EXPECT_DOUBLE_EQ(par[0], parachor_estimate(142.0, 617.7, 0.600));
  EXPECT_NE(par[0], 2.92 * 142.0 + 10.0);
  // n-decane (M 142.28, Tc 617.7 K, Vc 0.600 m3/kmol): measured parachor
  // about 440 (Poling et al., ch. 12); the estimate lies within 5 %.
  EXPECT_NEAR(par[0] / 440.0, 1.0, 0.05);
  // A second call keeps the estimates.
  const REAL kept = par[0];
  TLPCHR(2, 2, tc, vc, mw, 4.0, 0.0, x, y, par, &expo, sigma, ierr);
  EXPECT_EQ(par[0], kept);
}

// Redlich-Kwong compressibility against the cubic solved here by bisection
// on the vapour side (above the largest extremum) and the ideal-gas limit.
TEST(DenseGas, RedlichKwongDensity) {
  struct State {
    REAL tc, pc, t, p;
  };
  const State states[] = {{190.56, 4599.0, 300.0, 101.325},
                          {190.56, 4599.0, 300.0, 10000.0},
                          {369.83, 4248.0, 400.0, 2000.0},
                          {305.32, 4872.0, 320.0, 6000.0}};
  for (const State& s : states) {
    const REAL tr = s.t / s.tc, pr = s.p / s.pc;
    const REAL a = 0.42748023354 * pr / std::pow(tr, 2.5), b = 0.086640349965 * pr / tr;
    auto f = [&](REAL z) { return ((z - 1.0) * z + (a - b - b * b)) * z - a * b; };
    REAL lo = b, hi = 2.0;
    // The largest root: f is positive beyond it and changes sign once above
    // the larger extremum.
    const REAL disc = 4.0 - 12.0 * (a - b - b * b);
    if (disc > 0) lo = std::max(lo, (2.0 + std::sqrt(disc)) / 6.0);
    for (int k = 0; k < 200; ++k) {
      const REAL mid = 0.5 * (lo + hi);
      (f(mid) > 0 ? hi : lo) = mid;
    }
    const REAL rho = RKVDEN(s.tc, s.pc, s.t, s.p);
    EXPECT_NEAR(s.p / (rho * kSurfR * s.t), 0.5 * (lo + hi), 1e-6) << s.t << " " << s.p;
  }
}

// Dilute methane at 300 K and 101.325 kPa: 11.1 uPa s (NIST Chemistry
// WebBook, thermophysical properties of methane); the Yoon-Thodos form
// gives about 11.0 (Poling et al., ch. 9).
TEST(DenseGas, DiluteMethaneViscosity) {
  const REAL tc = 190.56, pc = 4599.0, vc = 0.0986, mw = 16.043, t = 300.0, p = 101.325;
  const REAL mu = VISV02(t, tc, pc, vc, mw, RKVDEN(tc, pc, t, p));
  EXPECT_NEAR(mu / 11.1e-6, 1.0, 0.03);
  EXPECT_NEAR(mu, 11.0e-6, 0.1e-6);
}

// Reduced densities above 2.8 count as 2.8 in both dense-gas kernels; the
// surface tension of a fraction at Tr above 0.99999 is that at 0.99999.
TEST(DenseGas, ReducedDensityAndTemperatureLimits) {
  const REAL tc = 400.0, pc = 3000.0, vc = 0.25, mw = 60.0, t = 380.0;
  EXPECT_EQ(VISV02(t, tc, pc, vc, mw, 3.2 / vc), VISV02(t, tc, pc, vc, mw, 2.8 / vc));
  EXPECT_EQ(VCON02(t, mw, tc, pc, vc, 4.0 / vc), VCON02(t, mw, tc, pc, vc, 2.8 / vc));
  EXPECT_LT(VISV02(t, tc, pc, vc, mw, 2.7 / vc), VISV02(t, tc, pc, vc, mw, 2.8 / vc));
  const REAL s = SURF02(0.99999 * tc, tc, 12.0);
  EXPECT_GT(s, 0.0);
  EXPECT_EQ(SURF02(tc, tc, 12.0), s);
  EXPECT_EQ(SURF02(1.2 * tc, tc, 12.0), s);
}

// The conductivity kernels: a boiling point above the critical temperature
// has no value; the dilute-gas conductivity is continuous where its molar
// mass function changes branch.
TEST(Conductivity, KernelLimits) {
  EXPECT_EQ(CONL02(300.0, 500.0, 420.0, 400.0, 3000.0, 60.0), kUndefReal);
  EXPECT_GT(CONL02(300.0, 500.0, 350.0, 500.0, 3000.0, 60.0), 0.0);
  for (REAL m : {16.0, 38.0, 71.0}) {
    const REAL below = VCON02(400.0, m, 300.0, 4000.0, 0.1, 1e-3);
    const REAL above = VCON02(400.0, m + 1e-9, 300.0, 4000.0, 0.1, 1e-3);
    EXPECT_NEAR(above / below, 1.0, 0.05) << m;
  }
  // Compression raises the liquid conductivity, on both sides of the
  // pressure factor's branch points (Tr 0.6 and 0.7).
  for (REAL t : {200.0, 280.0, 320.0, 400.0}) {
    REAL last = 0.0;
    for (REAL p = 100.0; p <= 20000.0; p *= 2.0) {
      const REAL k = CONL02(t, p, 272.66, 425.12, 3796.0, 58.123);
      EXPECT_GT(k, last) << t << " " << p;
      last = k;
    }
  }
}

// The client templates hold no method: status 2, both results undefined;
// a code outside 770..774 does nothing.
TEST(ClientTransport, TemplatesReportNoMethod) {
  const REAL v[2] = {0.5, 0.5};
  for (INTEGER code = 770; code <= 774; ++code) {
    REAL qd = 0.0, qp = 0.0;
    INTEGER ierr = -1;
    CLTRN(kClViscosity, kClVapour, 0, 2, code, 300.0, 100.0, v, v, v, v, 0.0, 0.0, qd, qp, ierr);
    EXPECT_EQ(ierr, kClNotProvided);
    EXPECT_EQ(qd, kUndefReal);
    EXPECT_EQ(qp, kUndefReal);
  }
  REAL qd = 1.0, qp = 2.0;
  INTEGER ierr = -1;
  CLTRN(kClSurface, kClLiquid, 0, 2, 775, 300.0, 100.0, v, v, v, v, 0.5, 0.5, qd, qp, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(qd, 1.0);
  EXPECT_EQ(qp, 2.0);
}

}  // namespace
}  // namespace tvx
