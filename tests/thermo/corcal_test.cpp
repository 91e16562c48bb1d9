// Temperature correlations: each form's derivative against central differences
// in each unit, hand-worked cases, and published evaluations (cited below).
#include "thermo/corcal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datamgr/syinit.hpp"
#include "platform/funit.hpp"
#include "runtime/dmconv.hpp"

namespace tvx {
namespace {

constexpr INTEGER kK = 10, kC = 11, kCorcalR = 12, kF = 13;  // unit codes of the test tables
constexpr REAL kNoLimit = kUndefReal;

class Corcal : public ::testing::Test {
 protected:
  void SetUp() override { set_units(); }
  void TearDown() override { g_dmref = DmRefBlock{}; }
  static void set_units() {
    g_dmref = DmRefBlock{};
    g_dmref.w(dmref::kKelvin) = kK;
    g_dmref.w(dmref::kCelsius) = kC;
    g_dmref.w(dmref::kRankine) = kCorcalR;
    g_dmref.w(dmref::kFahrenheit) = kF;
  }
};

struct Form {
  const char* name;
  INTEGER ideqn;
  std::vector<REAL> c;
  REAL tk;  // evaluation temperature, K
  REAL tc = 600.0, pc = 4000.0, tb = 350.0;
  INTEGER logbas = 1;
  REAL tmin = kNoLimit, tmax = kNoLimit;
};

struct Result {
  REAL v = -99.0, d = -99.0;
  INTEGER irange = -99;
};

Result eval(const Form& f, INTEGER itempc, INTEGER unit, REAL t, REAL scale = 1.0) {
  Result r;
  CORCAL(f.ideqn, itempc, unit, static_cast<INTEGER>(f.c.size()), f.c.data(), t, f.tmax, f.tmin,
         1, scale, r.v, r.d, f.tc, f.pc, f.tb, f.logbas, r.irange);
  return r;
}

// Every implemented form: the derivative per kelvin against a central
// difference of the value in kelvin, for entries in K, Celsius and
// Fahrenheit (the coefficients are read in each unit as they stand).
TEST_F(Corcal, DerivativeOfEveryFormInEachUnit) {
  const REAL wide_min = -400.0, wide_max = 1600.0;
  const std::vector<Form> forms = {
      {"1 polynomial", 1, {1.5, 0.02, -3e-5, 1e-8}, 350.0},
      {"2 Chebyshev", 2, {10.0, 2.0, -0.5, 0.1, 0.02}, 350.0, 600, 4000, 350, 1, wide_min, wide_max},
      {"22 exp Chebyshev", 22, {3000.0, 200.0, -50.0, 10.0}, 350.0, 600, 4000, 350, 1, wide_min, wide_max},
      {"3", 3, {1.0, 0.5, 0.1, 300.0, 1.3}, 350.0},
      {"4", 4, {2.0, -1.5, 0.3, 900.0, 0.38}, 350.0},
      {"5", 5, {1e-6, 0.8, 50.0}, 350.0},
      {"13", 13, {0.5, 0.1, 600.0, -100.0, 2.0}, 350.0},
      {"14 Wagner", 14, {10.0016, -7.77224, 1.45684, -2.71942, -1.41336}, 450.0, 647.3},
      {"15", 15, {0.06, 1.2, 0.1, -0.05}, 350.0, 500.0},
      {"16", 16, {1000.0, 0.27, 600.0, 0.28}, 350.0},
      {"17 Aly-Lee", 17, {0.0, 33363.0, 26790.0, 2610.5, 8896.0, 1169.0}, 350.0},
      {"17 c4=0", 17, {5.0, 30.0, 10.0, 0.0, 20.0, 800.0}, 350.0},
      {"19", 19, {2.1e-6, 0.46, 290.0, 1000.0}, 400.0},
      {"20 N=5", 20, {73.649, -7258.2, -7.3037, 4.1653e-6, 2.0}, 373.15},
      {"20 N=7", 20, {73.649, -7258.2, -7.3037, 4.1653e-6, 2.0, 1e-9, -1e-17}, 373.15},
      {"20 N=4 decimal", 20, {5.0, -1500.0, 0.2, 0.3}, 373.15, 600, 4000, 350, 2},
      {"21 N=6", 21, {16.5, -3900.0, -45.0, 0.001, -1e-6, 0.05}, 373.0},
      {"21 N=7 c7<0", 21, {16.5, -3900.0, -45.0, 0.0, 0.0, 0.0, -2000.0}, 373.0},
      {"21 N=7 c7>0", 21, {4.0, -1500.0, 0.0, 0.0, 0.0, 0.0, 30.0}, 373.0},
      {"25", 25, {1.0, 0.02, -1e-5, 2e-9, -1e-13, 500.0, 20000.0}, 400.0},
      {"26 Chapman-Enskog", 26, {18.015, 2.641, 809.1, 1.0}, 500.0},
      {"27 Rackett", 27, {0.3, 0.2, 0.5}, 350.0, 500.0},
      {"30 Watson", 30, {50000.0, 0.38, 0.1}, 400.0},
      {"32", 32, {17.9, 35.0, -40.0, 25.0, -5.0}, 400.0},
      {"33", 33, {1.2, 0.3, -0.1, 0.02}, 400.0},
      {"34", 34, {5.0, 1.5, 0.6, -0.2}, 400.0},
      {"35", 35, {10.0, 0.5, 2.0, -1.0, 0.5, -0.1}, 400.0},
      {"35 decimal", 35, {10.0, 0.5, 2.0, -1.0}, 400.0, 600, 4000, 350, 2},
      {"36", 36, {5.0, 1.0, 0.5, -0.3, 0.1}, 400.0},
      {"41", 41, {1000.0, 50.0, 20.0, 5.0, -3.0, 1.0, 400.0}, 350.0},
      {"41 decimal", 41, {1000.0, 50.0, 20.0, 400.0}, 350.0, 600, 4000, 350, 2},
      {"42", 42, {100.0, 30.0, 0.01, -1e-5, 1e-8, -1e-12, 50.0, 1200.0}, 350.0},
      {"43", 43, {50000.0, 0.38}, 400.0},
      {"46 PPDS", 46, {1000.0, 0.5, 4.0, 3.0, -2.0}, 400.0},
      {"47 Wagner 3-6", 47, {-7.7, 1.45, -2.7, -1.4}, 450.0, 647.0, 22064.0},
      {"48 Wagner 2.5-5", 48, {-7.8, 1.6, -2.5, -1.8}, 450.0, 647.0, 22064.0},
      {"1003 read as 3", 1003, {1.0, 0.5, 0.1, 300.0, 1.3}, 350.0},
  };
  struct Unit { INTEGER itempc, code; REAL ua, ub; const char* name; };
  const Unit units[] = {{0, 0, 1.0, 0.0, "K"},
                        {1, kC, 1.0, 273.15, "C"},
                        {1, kF, 5.0 / 9.0, 255.37222222222223, "F"}};
  for (const Form& f : forms) {
    for (const Unit& u : units) {
      auto t_of = [&](REAL tk) { return (tk - u.ub) / u.ua; };
      const Result r = eval(f, u.itempc, u.code, t_of(f.tk), 2.5);
      ASSERT_EQ(r.irange, 0) << f.name;
      auto cd = [&](REAL h) {
        return (eval(f, u.itempc, u.code, t_of(f.tk + h), 2.5).v -
                eval(f, u.itempc, u.code, t_of(f.tk - h), 2.5).v) / (2.0 * h);
      };
      const REAL h = 1e-3 * f.tk;
      const REAL fd = (4.0 * cd(h / 2.0) - cd(h)) / 3.0;  // Richardson: error O(h^4)
      ASSERT_TRUE(std::isfinite(r.v) && std::isfinite(r.d)) << f.name << " in " << u.name;
      EXPECT_NEAR(r.d, fd, 1e-6 * (std::fabs(fd) + std::fabs(r.v) / f.tk) + 1e-12)
          << f.name << " in " << u.name << " value " << r.v;
    }
  }
}

// The same correlation written in K, Celsius, Rankine and Fahrenheit gives
// the same value and derivative at the same temperature.
TEST_F(Corcal, OneCorrelationInFourUnits) {
  // ln P = A + B / (T + D) with D = -40 K, rewritten for each unit.
  const REAL A = 16.5, B = -3900.0;
  struct U { INTEGER code; REAL c2, c3; REAL t; };
  const REAL tk = 380.0;
  const U us[] = {{kK, B, -40.0, tk},
                  {kC, B, 273.15 - 40.0, tk - 273.15},
                  {kCorcalR, 1.8 * B, -72.0, 1.8 * tk},
                  {kF, 1.8 * B, 459.67 - 72.0, 1.8 * tk - 459.67}};
  REAL v0 = 0.0, d0 = 0.0;
  for (const U& u : us) {
    const REAL c[3] = {A, u.c2, u.c3};
    REAL v, d;
    INTEGER ir;
    CORCAL(21, 1, u.code, 3, c, u.t, kNoLimit, kNoLimit, 1, 1.0, v, d, 600, 4000, 350, 1, ir);
    if (u.code == kK) {
      v0 = v;
      d0 = d;
    }
    EXPECT_NEAR(v, v0, 1e-9 * v0) << u.code;
    EXPECT_NEAR(d, d0, 1e-9 * d0) << u.code;
  }
  EXPECT_NEAR(v0, std::exp(A + B / (tk - 40.0)), 1e-9 * v0);
}

// Forms in reduced temperature read the temperature in K whatever the
// correlation's unit: the same coefficients give the same value and
// derivative per kelvin in K, Celsius, Rankine and Fahrenheit.
TEST_F(Corcal, ReducedTemperatureFormsIgnoreTheUnit) {
  const std::vector<Form> forms = {
      {"14", 14, {10.0016, -7.77224, 1.45684, -2.71942, -1.41336}, 450.0, 647.3},
      {"15", 15, {0.06, 1.2, 0.1, -0.05}, 350.0, 500.0},
      {"27", 27, {0.3, 0.2, 0.5}, 350.0, 500.0},
      {"30", 30, {50000.0, 0.38, 0.1}, 400.0},
      {"32", 32, {17.9, 35.0, -40.0, 25.0, -5.0}, 400.0},
      {"33", 33, {1.2, 0.3, -0.1, 0.02}, 400.0},
      {"34", 34, {5.0, 1.5, 0.6, -0.2}, 400.0},
      {"35", 35, {10.0, 0.5, 2.0, -1.0, 0.5, -0.1}, 400.0},
      {"36", 36, {5.0, 1.0, 0.5, -0.3, 0.1}, 400.0},
      {"43", 43, {50000.0, 0.38}, 400.0},
      {"47", 47, {-7.7, 1.45, -2.7, -1.4}, 450.0, 647.0, 22064.0},
      {"48", 48, {-7.8, 1.6, -2.5, -1.8}, 450.0, 647.0, 22064.0},
  };
  struct Unit { INTEGER code; REAL ua, ub; };
  const Unit units[] = {{kC, 1.0, 273.15}, {kCorcalR, 5.0 / 9.0, 0.0}, {kF, 5.0 / 9.0, 255.37222222222223}};
  for (const Form& f : forms) {
    const Result k = eval(f, 0, 0, f.tk, 1.5);
    for (const Unit& u : units) {
      const Result r = eval(f, 1, u.code, (f.tk - u.ub) / u.ua, 1.5);
      EXPECT_NEAR(r.v, k.v, 1e-12 * std::fabs(k.v)) << f.name << " unit " << u.code;
      EXPECT_NEAR(r.d, k.d, 1e-9 * std::fabs(k.d)) << f.name << " unit " << u.code;
    }
  }
}

TEST_F(Corcal, ReferenceUnitFactors) {
  struct Case { INTEGER itempc, itempu; REAL ua, ub, uc, ud; };
  const Case cases[] = {
      {1, kK, 1, 0, 1, 0},
      {1, kC, 1, 273.15, 1, -273.15},
      {1, kCorcalR, 5.0 / 9.0, 0, 1.8, 0},
      {1, kF, 5.0 / 9.0, 255.37222222222223, 1.8, -459.67},
      {1, 99, 1, 0, 1, 0},
      {0, kF, 1, 0, 1, 0},
      {2, kC, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    REAL ua, ub, uc, ud;
    CORINF(c.itempc, c.itempu, ua, ub, uc, ud);
    EXPECT_DOUBLE_EQ(ua, c.ua);
    EXPECT_DOUBLE_EQ(ub, c.ub);
    EXPECT_DOUBLE_EQ(uc, c.uc);
    EXPECT_DOUBLE_EQ(ud, c.ud);
    // The two directions are inverse.
    EXPECT_NEAR(uc * (ua * 100.0 + ub) + ud, 100.0, 1e-12);
  }
}

// Hand-worked values of particular forms and branches.
TEST_F(Corcal, HandWorkedCases) {
  struct Case {
    const char* name;
    Form f;
    REAL t;
    REAL v, d;  // expected scaled value and derivative (scale 1)
  };
  const REAL L10 = std::log(10.0);
  const REAL tau34 = 1.0 - 400.0 / 600.0;
  const REAL t34 = std::cbrt(tau34);
  const Case cases[] = {
      {"1: (1,2,3) at 2", {"", 1, {1, 2, 3}, 0}, 2.0, 17.0, 14.0},
      {"20: 10^(c1+c2/T)", {"", 20, {2.0, -300.0}, 0, 600, 4000, 350, 2}, 300.0, 10.0,
       10.0 * L10 * 300.0 / (300.0 * 300.0)},
      {"20: exponent clipped at 60", {"", 20, {100.0, 0.0}, 0}, 300.0, std::exp(60.0),
       0.0},
      {"16: T = c3 uses x = 1e-14", {"", 16, {2.0, 0.5, 400.0, 1.0}, 0}, 400.0,
       2.0 / std::pow(0.5, 1.0 + 1e-14), 2.0 / std::pow(0.5, 1.0 + 1e-14) * std::log(0.5) / 400.0},
      {"17: c4 = 0", {"", 17, {5.0, 30.0, 10.0, 0.0, 20.0, 800.0}, 0}, 400.0,
       5.0 + 40.0 * 400.0 - 20.0 * 800.0 * std::tanh(2.0),
       40.0 + 20.0 * std::pow(2.0 / std::cosh(2.0), 2)},
      {"34: N = 5 ignores c4 and c5", {"", 34, {5.0, 1.5, 0.6, -0.2, 9.0}, 0}, 400.0,
       5.0 * (1.0 + 1.5 * t34 + 0.6 * t34 * t34),
       5.0 * (1.5 + 1.2 * t34) * (-1.0 / (3.0 * t34 * t34 * 600.0))},
      {"35: above Tc uses tau = 1e-4", {"", 35, {10.0, 0.5, 2.0}, 0}, 650.0,
       8.314471 * 600.0 * (10.0 - 0.5 * std::log(1e-4) - 2.0 * 1e-4), 8.314471 * (0.5 / 1e-4 + 2.0)},
      {"14: at the critical point its limit", {"", 14, {10.0, -7.0, 1.4, -2.7, -1.4}, 0, 647.0}, 647.0,
       std::exp(10.0), 0.0},
      {"47: above Tc the critical pressure", {"", 47, {-7.7, 1.45, -2.7, -1.4}, 0, 647.0, 22064.0}, 700.0,
       22064.0, 0.0},
      {"41: N < 3 is c1", {"", 41, {7.0, 3.0}, 0}, 300.0, 7.0, 0.0},
      {"43: N = 1 is c1", {"", 43, {7.0}, 0}, 300.0, 7.0, 0.0},
      {"4: t <= 1e-4 is c1", {"", 4, {2.0, -1.5, 0.3, 400.0, 0.38}, 0}, 400.0, 2.0, 0.0},
      {"13: x <= 0 is c5", {"", 13, {0.5, 0.1, 300.0, 50.0, 2.0}, 0}, 350.0, 2.0, 0.0},
      {"3: fewer than 3 coefficients", {"", 3, {5.0}, 0}, 350.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const Result r = eval(c.f, 0, 0, c.t);
    ASSERT_EQ(r.irange, 0) << c.name;
    EXPECT_NEAR(r.v, c.v, 1e-12 * std::fabs(c.v) + 1e-14) << c.name;
    EXPECT_NEAR(r.d, c.d, 1e-9 * std::fabs(c.d) + 1e-14) << c.name;
  }
}

TEST_F(Corcal, ScaleFactorAndDerivativeSwitch) {
  const REAL c[3] = {1.0, 2.0, 3.0};
  REAL v = 0.0, d = -7.0;
  INTEGER ir;
  CORCAL(1, 0, 0, 3, c, 2.0, kNoLimit, kNoLimit, 0, 0.5, v, d, 600, 4000, 350, 1, ir);
  EXPECT_DOUBLE_EQ(v, 8.5);
  EXPECT_EQ(d, -7.0);  // not formed without the switch
  CORCAL(1, 0, 0, 3, c, 2.0, kNoLimit, kNoLimit, 1, 0.5, v, d, 600, 4000, 350, 1, ir);
  EXPECT_DOUBLE_EQ(d, 7.0);
  // Forms 47 and 48 divide by the scale factor: the final value is Pc exp(...).
  const REAL w[4] = {-7.7, 1.45, -2.7, -1.4};
  REAL v1, v2;
  CORCAL(47, 0, 0, 4, w, 450, kNoLimit, kNoLimit, 0, 1.0, v1, d, 647, 22064, 373, 1, ir);
  CORCAL(47, 0, 0, 4, w, 450, kNoLimit, kNoLimit, 0, 3.0, v2, d, 647, 22064, 373, 1, ir);
  EXPECT_NEAR(v1, v2, 1e-12 * v1);
  CORCAL(47, 0, 0, 4, w, 450, kNoLimit, kNoLimit, 0, 0.0, v2, d, 647, 22064, 373, 1, ir);
  EXPECT_NEAR(v1, v2, 1e-12 * v1);
}

TEST_F(Corcal, LimitsByRelativeComparison) {
  const REAL c[2] = {1.0, 1.0};
  struct Case { REAL t; INTEGER irange; };
  const Case cases[] = {
      {500.0, 0}, {500.0 * (1.0 + 1e-16), 0}, {500.0 * (1.0 + 1e-12), 1},
      {200.0, 0}, {200.0 * (1.0 - 1e-12), -1}, {350.0, 0}};
  for (const Case& k : cases) {
    REAL v = -3.0, d = -4.0;
    INTEGER ir = 9;
    CORCAL(1, 0, 0, 2, c, k.t, 500.0, 200.0, 1, 1.0, v, d, 600, 4000, 350, 1, ir);
    EXPECT_EQ(ir, k.irange) << k.t;
    if (k.irange != 0) {
      EXPECT_EQ(v, -3.0);
      EXPECT_EQ(d, -4.0);
    } else {
      EXPECT_DOUBLE_EQ(v, 1.0 + k.t);
    }
  }
  // Undefined limits do not limit.
  REAL v, d;
  INTEGER ir;
  CORCAL(1, 0, 0, 2, c, 1e6, -1.5e35, -2e35, 1, 1.0, v, d, 600, 4000, 350, 1, ir);
  EXPECT_EQ(ir, 0);
}

// The implicit Antoine form: the value satisfies ln V = L y + L c7 V / T^2.
TEST_F(Corcal, ImplicitAntoineSolvesItsEquation) {
  struct Case { std::vector<REAL> c; REAL t; INTEGER logbas; };
  const Case cases[] = {
      {{16.5, -3900.0, -45.0, 0, 0, 0, -2000.0}, 373.0, 1},     // c7 < 0, y > 0
      {{16.5, -3900.0, -45.0, 0, 0, 0, -2000.0}, 250.0, 1},     // c7 < 0, y < 0
      {{4.0, -1500.0, 0.0, 0, 0, 0, 30.0}, 373.0, 1},           // c7 > 0
      {{2.0, -700.0, 0.0, 0, 0, 0, -500.0}, 300.0, 2},          // decimal logarithms
      {{-40.0, -3000.0, 0.0, 0, 0, 0, -100.0}, 300.0, 1},       // start below exp(-60)
  };
  for (const Case& k : cases) {
    const Form f{"", 21, k.c, 0, 600, 4000, 350, k.logbas};
    const Result r = eval(f, 0, 0, k.t);
    const REAL lg = k.logbas == 2 ? std::log(10.0) : 1.0;
    const REAL y = k.c[0] + k.c[1] / (k.t + k.c[2]);
    ASSERT_GT(r.v, 0.0);
    EXPECT_NEAR(std::log(r.v), lg * y + lg * k.c[6] * r.v / (k.t * k.t), 1e-6) << k.t;
  }
  // c7 > 0 without a root: V = 1 / a.
  const Form none{"", 21, {10.0, 0.0, 0.0, 0, 0, 0, 1000.0}, 0};
  EXPECT_NEAR(eval(none, 0, 0, 100.0).v, 100.0 * 100.0 / 1000.0, 1e-9);
}

TEST_F(Corcal, Extrapolation) {
  REAL v = 0.0, d = 42.0;
  // Mode 2: ln V linear in 1/T through (T0, V0) with slope D0/V0.
  CORXTR(0, 0, 2, 100.0, 5.0, 400.0, 450.0, v, d);
  const REAL b = -5.0 * 400.0 * 400.0 / 100.0;  // d ln V / d(1/T)
  EXPECT_NEAR(v, 100.0 * std::exp(b * (1.0 / 450.0 - 1.0 / 400.0)), 1e-10);
  EXPECT_NEAR(d, -b * v / (450.0 * 450.0), 1e-10);
  // V0 of 0 gives 0 and leaves the derivative.
  d = 42.0;
  CORXTR(0, 0, 2, 0.0, 5.0, 400.0, 450.0, v, d);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(d, 42.0);
  // Linear, in a unit with an offset: the step is taken in kelvin.
  CORXTR(1, kF, 1, 10.0, 0.5, 80.0, 98.0, v, d);
  EXPECT_NEAR(v, 10.0 + 0.5 * 10.0, 1e-12);
  EXPECT_EQ(d, 0.5);
  // An undefined slope counts as 0 in both modes.
  CORXTR(0, 0, 1, 10.0, -1.5e35, 300.0, 350.0, v, d);
  EXPECT_EQ(v, 10.0);
  EXPECT_EQ(d, 0.0);
  CORXTR(0, 0, 2, 10.0, -1.5e35, 300.0, 350.0, v, d);
  EXPECT_DOUBLE_EQ(v, 10.0);
  EXPECT_EQ(d, 0.0);
}

TEST_F(Corcal, Floors) {
  struct Case { INTEGER group; REAL v, d, want_v, want_d; };
  const Case cases[] = {
      {10, 2e8, 5.0, 1e8, 0.0},     {2, -5.0, 1.0, -5.0, 1.0},   {8, -1.0, 1.0, -1.0, 1.0},
      {9, -1.0, 1.0, 0.0, 0.0},     {9, 0.0, 1.0, 0.0, 1.0},     {19, 0.0, 1.0, 1e-30, 0.0},
      {12, 0.0, 1.0, 1e-10, 0.0},   {12, 1e9, 1.0, 1e9, 1.0},    {10, 5.0, 1.0, 5.0, 1.0},
  };
  for (const Case& c : cases) {
    REAL v = c.v, d = c.d;
    CORLIM(c.group, v, d);
    EXPECT_EQ(v, c.want_v) << c.group;
    EXPECT_EQ(d, c.want_d) << c.group;
  }
}

// Published checks. Water vapour pressure from the Antoine constants for
// 1-100 C (log10 P/mmHg = 8.07131 - 1730.63 / (233.426 + t/C), as listed in
// Lange's Handbook of Chemistry): the normal boiling point is 100 C.
TEST_F(Corcal, AntoineWaterNormalBoilingPoint) {
  const REAL c[3] = {8.07131, -1730.63, 233.426};
  const REAL kpa_per_mmhg = 101.325 / 760.0;
  auto p = [&](REAL tcel, REAL& d) {
    REAL v;
    INTEGER ir;
    CORCAL(21, 1, kC, 3, c, tcel, 100.0, 1.0, 1, kpa_per_mmhg, v, d, 647.1, 22064, 373.15, 2, ir);
    EXPECT_EQ(ir, 0);
    return v;
  };
  REAL d;
  EXPECT_NEAR(p(100.0, d), 101.325, 0.05);
  // Boiling point by bisection on the correlation.
  REAL lo = 90.0, hi = 100.0;
  for (int i = 0; i < 60; ++i) {
    const REAL mid = 0.5 * (lo + hi);
    (p(mid, d) < 101.325 ? lo : hi) = mid;
  }
  EXPECT_NEAR(lo, 100.0, 0.02);
  // Clausius-Clapeyron slope at the boiling point, about 3.6 kPa/K.
  p(100.0, d);
  EXPECT_NEAR(d, 3.62, 0.03);
}

// Ideal-gas heat capacity of water from the Aly-Lee form with the DIPPR 801
// coefficients (A..E = 33363, 26790, 2610.5, 8896, 1169 J/(kmol K)); the
// published evaluation at 300 K is 33585.90452768923 J/(kmol K)
// (chemicals.dippr.EQ107 documentation), and the NIST-JANAF tables give
// 33.590 J/(mol K) at 298.15 K.
TEST_F(Corcal, AlyLeeWaterIdealGasHeatCapacity) {
  const REAL c[6] = {0.0, 33363.0, 26790.0, 2610.5, 8896.0, 1169.0};
  REAL v, d;
  INTEGER ir;
  CORCAL(17, 0, 0, 6, c, 300.0, 1500.0, 100.0, 1, 1e-3, v, d, 647.1, 22064, 373.15, 1, ir);
  EXPECT_NEAR(d, 33.58590452768923, 1e-10);
  CORCAL(17, 0, 0, 6, c, 298.15, 1500.0, 100.0, 1, 1e-3, v, d, 647.1, 22064, 373.15, 1, ir);
  EXPECT_NEAR(d, 33.590, 0.03);
}

// Forms that are not implemented or not defined end the run with their
// report lines and stop code 15.
TEST_F(Corcal, UnknownFormsEndTheRun) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("corcal_report_" + std::to_string(::getpid()));
  struct Case { INTEGER ideqn; const char* line1; const char* line2; };
  const Case cases[] = {
      {6, " ERROR (XPCALC) -- REQUESTED EQUATION FORM    6", "       HAS NOT YET BEEN IMPLEMENTED."},
      {1031, " ERROR (XPCALC) -- REQUESTED EQUATION FORM 1031", "       HAS NOT YET BEEN IMPLEMENTED."},
      {150, " ERROR (XPCALC) -- REQUESTED EQUATION FORM  150", "       DOES NOT EXIST AND IS UNDEFINED."},
      {0, " ERROR (XPCALC) -- REQUESTED EQUATION FORM    0", "       DOES NOT EXIST AND IS UNDEFINED."},
      {57, " ERROR (XPCALC) -- REQUESTED EQUATION FORM   57", "       DOES NOT EXIST AND IS UNDEFINED."},
  };
  for (const Case& k : cases) {
    auto run = [&] {
      const REAL c[1] = {1.0};
      funit_open(77, file.string(), FuOpen{FuStatus::Replace, FuAction::Write});
      g_sysunit.report = 77;
      REAL v, d;
      INTEGER ir;
      CORCAL(k.ideqn, 0, 0, 1, c, 300.0, kNoLimit, kNoLimit, 1, 1.0, v, d, 600, 4000, 350, 1, ir);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(15), "");
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    ASSERT_EQ(lines.size(), 3u) << k.ideqn;
    EXPECT_EQ(lines[0], k.line1);
    EXPECT_EQ(lines[1], k.line2);
    EXPECT_EQ(lines[2], "       *****     EXECUTION TERMINATED     *****");
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace tvx
