// Correlation integrals: closed forms against numerical quadrature, their
// derivatives against the integrand, branches at the limits and tables.
#include "thermo/xpslib.hpp"
#include "runtime/irdiff.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datamgr/syinit.hpp"
#include "platform/funit.hpp"
#include "thermo/corcal.hpp"

namespace tvx {
namespace {

constexpr REAL kU = kUndefReal;
constexpr REAL kGas = kGasConstant;

// One equation entry: form, coefficients, limits and the heat capacities
// beyond them, in K unless a unit is given.
struct Entry {
  INTEGER form;
  std::vector<REAL> c;
  REAL tc = 600.0;
  REAL tmin = kU, tmax = kU, cplow = 0.0, cphigh = 0.0;
  REAL f = 1.0;
  INTEGER basis = 1;
  XpsUnit unit{};

  INTEGER word1() const { return form * 1000000 + 12; }
  std::vector<REAL> real() const { return {f, 0.0, 0.0, tmin, tmax, 0.0, cplow, 0.0, cphigh}; }
};

struct S {
  REAL s = -77.0, dsdt = -77.0;
  int rc = -1;
};

S integral(const Entry& e, REAL t, REAL mw = 1.0) {
  S r;
  const std::vector<REAL> rw = e.real();
  r.rc = xpslib_entry(e.word1(), e.basis * 1000, static_cast<INTEGER>(e.c.size()), rw.data(),
                      e.c.data(), nullptr, e.unit, e.tc, mw, t, 1, r.s, r.dsdt);
  return r;
}

// Heat capacity of the entry's enthalpy correlation from the evaluator (K,
// natural logarithms). The integrated form 35 omits the gas constant of the
// evaluator's form 35.
REAL cp(const Entry& e, REAL t) {
  REAL v, d;
  INTEGER ir;
  CORCAL(e.form, 0, 0, static_cast<INTEGER>(e.c.size()), e.c.data(), t, kU, kU, 1, 1.0, v, d, e.tc,
         4000.0, 350.0, 1, ir);
  return e.form == 35 ? d / kGas : d;
}

// Simpson's rule of Cp(T)/T dT = Cp(e^u) du from lo to hi.
REAL quadrature(const Entry& e, REAL lo, REAL hi) {
  const int n = 20000;
  const REAL a = std::log(lo), h = (std::log(hi) - a) / n;
  REAL sum = cp(e, lo) + cp(e, hi);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * cp(e, std::exp(a + i * h));
  return sum * h / 3.0;
}

const std::vector<Entry>& forms() {
  static const std::vector<Entry> v = {
      {1, {1.5, 29.0, 0.02, -3e-5, 1e-8}},
      {17, {0.0, 33.363, 26.79, 2610.5, 8.896, 1169.0}},  // water, kJ/(kmol K)
      {17, {5.0, 30.0, 10.0, 0.0, 20.0, 800.0}},
      {25, {1.0, 29.0, 0.01, -1e-5, 2e-9, 5.0, 0.3}},
      {35, {10.0, 0.5, 2.0, -1.0, 0.5, -0.1}},
      {41, {1000.0, 50.0, 20.0, 5.0, -3.0, 1.0, 400.0}},
      {41, {1000.0, 50.0, 20.0, 400.0}},
      {42, {100.0, 30.0, 0.01, -1e-5, 1e-8, -1e-12, 50.0, 1200.0}},
      {46, {1000.0, 0.5, 4.0, 3.0, -2.0}},
  };
  return v;
}

// Without limits the integral runs from the reference temperature: each
// closed form against quadrature of the evaluator's heat capacity over T,
// and dS/dT against Cp/T.
TEST(Xpslib, ClosedFormsAgainstQuadrature) {
  for (const Entry& e : forms()) {
    for (REAL t : {50.0, 300.0, 450.0}) {
      const S r = integral(e, t);
      ASSERT_EQ(r.rc, kXpsDone) << e.form;
      const REAL q = quadrature(e, kXpsTref, t);
      EXPECT_NEAR(r.s, q, 1e-8 * (std::fabs(q) + 1.0)) << "form " << e.form << " at " << t;
      EXPECT_NEAR(r.dsdt, cp(e, t) / t, 1e-10 * std::fabs(cp(e, t) / t) + 1e-14) << e.form;
    }
  }
}

// The lower-limit term is kept per coefficient array: the same array changed
// in place, or given a lower bound of its own, answers exactly what a fresh
// array of the same data answers.
TEST(Xpslib, KeptLowerLimitFollowsTheData) {
  for (const Entry& given : forms()) {
    Entry e = given;
    const S first = integral(e, 400.0);
    ASSERT_EQ(first.rc, kXpsDone);
    EXPECT_EQ(integral(e, 400.0).s, first.s) << e.form;
    e.c[1] *= 1.1;  // C2 in place
    Entry fresh = e;
    EXPECT_EQ(integral(e, 400.0).s, integral(fresh, 400.0).s) << e.form;
    EXPECT_NE(integral(e, 400.0).s, first.s) << e.form;
    e.tmin = 330.0;
    e.cplow = 30.0;
    fresh = e;
    EXPECT_EQ(integral(e, 400.0).s, integral(fresh, 400.0).s) << e.form;
  }
}

// With limits: CpLow below Tmin, the correlation between the limits and
// CpHigh above Tmax; the result is continuous at both limits.
TEST(Xpslib, BranchesAtTheLimits) {
  for (Entry e : forms()) {
    e.tmin = 200.0;
    e.tmax = 500.0;
    e.cplow = 0.9 * cp(e, 200.0);  // a step in Cp at the lower limit
    e.cphigh = cp(e, 500.0);
    // Below Tmin: exactly CpLow ln(T/Tref).
    S r = integral(e, 150.0);
    EXPECT_EQ(r.s, e.cplow * std::log(150.0 / kXpsTref)) << e.form;
    EXPECT_EQ(r.dsdt, e.cplow / 150.0);
    r = integral(e, 200.0);
    EXPECT_EQ(r.s, e.cplow * std::log(200.0 / kXpsTref)) << e.form;
    // Between: the low part plus the correlation from Tmin.
    r = integral(e, 350.0);
    EXPECT_NEAR(r.s, e.cplow * std::log(200.0 / kXpsTref) + quadrature(e, 200.0, 350.0),
                1e-8 * std::fabs(r.s)) << e.form;
    EXPECT_NEAR(r.dsdt, cp(e, 350.0) / 350.0, 1e-10 * std::fabs(r.dsdt)) << e.form;
    // Continuous at both limits.
    EXPECT_NEAR(integral(e, 200.0 * (1 + 1e-9)).s, integral(e, 200.0).s, 1e-6) << e.form;
    const S at = integral(e, 500.0);
    const S above = integral(e, 500.0 * (1 + 1e-9));
    EXPECT_NEAR(above.s, at.s, 1e-6) << e.form;
    EXPECT_NEAR(above.dsdt, at.dsdt, 1e-8 * std::fabs(at.dsdt)) << e.form;
    // Above Tmax: the integral up to Tmax plus CpHigh ln(T/Tmax).
    r = integral(e, 800.0);
    EXPECT_NEAR(r.s, at.s + e.cphigh * std::log(800.0 / 500.0), 1e-9 * std::fabs(r.s)) << e.form;
    EXPECT_EQ(r.dsdt, e.cphigh / 800.0);
  }
}

// Without a stored heat capacity past a limit (CpLow, CpHigh 0: end words
// left empty) the entropy goes on from its value at the limit with the
// correlation's own heat capacity there, the slope the enthalpy evaluator
// carries on with: continuous at the limit, dS/dT = Cp(limit)/T beyond.
TEST(Xpslib, EmptyEndWordsGoOnWithTheLimitsHeatCapacity) {
  struct Case {
    REAL limit, past;
  };
  const Case cases[] = {{200.0, 150.0}, {200.0, 60.0}, {500.0, 800.0}};
  for (Entry e : forms()) {
    e.tmin = 200.0;
    e.tmax = 500.0;
    for (const Case& c : cases) {
      const REAL cpl = cp(e, c.limit);
      const S at = integral(e, c.limit);
      const S r = integral(e, c.past);
      EXPECT_NEAR(r.s, at.s + cpl * std::log(c.past / c.limit), 1e-9 * (std::fabs(r.s) + 1.0))
          << e.form << " past " << c.limit;
      EXPECT_NEAR(r.dsdt, cpl / c.past, 1e-10 * std::fabs(cpl / c.past) + 1e-14) << e.form;
      const REAL step = c.past < c.limit ? -1e-6 : 1e-6;
      const S next = integral(e, c.limit + step);
      EXPECT_NEAR(next.s, at.s + cpl * step / c.limit, 1e-9 * (std::fabs(at.s) + 1.0)) << e.form;
      EXPECT_NEAR(next.dsdt, cpl / c.limit, 1e-6 * std::fabs(cpl / c.limit) + 1e-14) << e.form;
    }
  }
}

TEST(Xpslib, DerivativeMatchesTheIntegral) {
  for (const Entry& e : forms()) {
    for (REAL t : {120.0, 380.0}) {
      const REAL h = 1e-3 * t;
      const REAL fd = (integral(e, t + h).s - integral(e, t - h).s) / (2.0 * h);
      EXPECT_NEAR(integral(e, t).dsdt, fd, 1e-6 * std::fabs(fd)) << e.form << " at " << t;
    }
  }
}

// Coefficients of p(alpha t + beta) in t from those of p(T).
std::vector<REAL> compose(const std::vector<REAL>& a, REAL alpha, REAL beta) {
  std::vector<REAL> out(a.size(), 0.0), pw(a.size(), 0.0);
  pw[0] = 1.0;  // (alpha t + beta)^k, built up
  for (std::size_t k = 0; k < a.size(); ++k) {
    for (std::size_t i = 0; i <= k; ++i) out[i] += a[k] * pw[i];
    for (std::size_t i = std::min(k + 1, a.size() - 1) + 1; i-- > 0;)
      pw[i] = (i ? alpha * pw[i - 1] : 0.0) + beta * pw[i];
  }
  return out;
}

// Form 1 in a unit with an offset: the same enthalpy polynomial written in
// Celsius or Fahrenheit gives the same entropy as in kelvin.
TEST(Xpslib, PolynomialInOffsetUnits) {
  const std::vector<REAL> k = {1.5, 29.0, 0.02, -3e-5, 1e-8};
  Entry ek{1, k};
  ek.f = 2.0;
  Entry ec{1, compose(k, 1.0, 273.15)};
  ec.f = 2.0;
  ec.unit = {1.0, 273.15, 1.0, -273.15};
  Entry ef{1, compose(k, 5.0 / 9.0, 255.37222222222223)};
  ef.f = 2.0;
  ef.unit = {5.0 / 9.0, 255.37222222222223, 1.8, -459.67};
  for (REAL t : {100.0, 298.15, 700.0}) {
    const S sk = integral(ek, t), sc = integral(ec, t), sf = integral(ef, t);
    EXPECT_NEAR(sc.s, sk.s, 1e-9 * std::fabs(sk.s)) << t;
    EXPECT_NEAR(sf.s, sk.s, 1e-9 * std::fabs(sk.s)) << t;
    EXPECT_NEAR(sc.dsdt, sk.dsdt, 1e-9 * std::fabs(sk.dsdt)) << t;
    EXPECT_NEAR(sf.dsdt, sk.dsdt, 1e-9 * std::fabs(sk.dsdt)) << t;
  }
  // With only C1, C2 in K: S = f C2 ln(T/Tref).
  Entry two{1, {7.0, 3.0}};
  EXPECT_NEAR(integral(two, 300.0).s, 3.0 * std::log(300.0 / kXpsTref), 1e-12);
}

TEST(Xpslib, ReferenceTemperatureAndUndefinedLowerLimit) {
  Entry e{1, {7.0, 3.0}};
  EXPECT_EQ(integral(e, kXpsTref).s, 0.0);
  // A lower limit below the reference temperature counts as none.
  e.tmin = 0.3;
  e.cplow = 100.0;
  EXPECT_NEAR(integral(e, 300.0).s, 3.0 * std::log(300.0 / kXpsTref), 1e-12);
}

TEST(Xpslib, MassBasisScalesTheCorrelationPart) {
  Entry e{25, {1.0, 29.0, 0.01, -1e-5, 2e-9, 5.0, 0.3}};
  e.tmin = 200.0;
  e.cplow = 20.0;
  const S molar = integral(e, 400.0);
  e.basis = 2;
  const S mass = integral(e, 400.0, 18.0);
  const REAL low = 20.0 * std::log(200.0 / kXpsTref);
  EXPECT_NEAR(mass.s - low, 18.0 * (molar.s - low), 1e-9 * std::fabs(mass.s));
  EXPECT_NEAR(mass.dsdt, 18.0 * molar.dsdt, 1e-12 * mass.dsdt);
}

TEST(Xpslib, TabulatedSegments) {
  const REAL grid[3] = {200.0, 300.0, 500.0};
  const REAL h[3] = {1000.0, 4000.0, 12000.0};  // slopes 30 and 40
  const REAL rw[9] = {1.0, 0, 0, 250.0, 260.0, 0, 99.0, 0, 99.0};  // limits are not used
  auto tab = [&](REAL t, INTEGER npts, INTEGER basis = 1, REAL mw = 1.0) {
    S r;
    r.rc = xpslib_entry(850 * 1000000, basis * 1000, 7000 + npts, rw, h, grid, XpsUnit{}, 600.0,
                        mw, t, 1, r.s, r.dsdt);
    return r;
  };
  const REAL lr = std::log(kXpsTref);
  struct Case { REAL t, s, dsdt; };
  const Case cases[] = {
      {100.0, 30.0 * (std::log(100.0) - lr), 30.0 / 100.0},   // below the grid: first slope
      {250.0, 30.0 * (std::log(250.0) - lr), 30.0 / 250.0},
      {300.0, 30.0 * (std::log(300.0) - lr), 30.0 / 300.0},
      {400.0, 30.0 * (std::log(300.0) - lr) + 40.0 * std::log(400.0 / 300.0), 40.0 / 400.0},
      {650.0, 30.0 * (std::log(300.0) - lr) + 40.0 * std::log(650.0 / 300.0), 40.0 / 650.0},
  };
  for (const Case& c : cases) {
    const S r = tab(c.t, 3);
    EXPECT_EQ(r.rc, kXpsDone);
    EXPECT_NEAR(r.s, c.s, 1e-12 * c.s) << c.t;
    EXPECT_NEAR(r.dsdt, c.dsdt, 1e-15) << c.t;
  }
  EXPECT_NEAR(tab(300.0 * (1 + 1e-12), 3).s, tab(300.0, 3).s, 1e-9);
  const S one = tab(400.0, 1);
  EXPECT_EQ(one.s, 0.0);
  EXPECT_EQ(one.dsdt, 0.0);
  const S mass = tab(400.0, 3, 2, 18.0);
  EXPECT_NEAR(mass.s, 18.0 * cases[3].s, 1e-10 * mass.s);
  EXPECT_NEAR(mass.dsdt, 18.0 * cases[3].dsdt, 1e-14);
}

TEST(Xpslib, EntriesWithoutAnIntegral) {
  const REAL rw[9] = {1, 0, 0, kU, kU, 0, 0, 0, 0};
  const REAL c[2] = {1.0, 2.0};
  REAL s = -5.0, d = -6.0;
  EXPECT_EQ(xpslib_entry(1000000, 0, 2, rw, c, nullptr, XpsUnit{}, 600, 1, 300, 1, s, d), kXpsNoEntry);
  EXPECT_EQ(xpslib_entry(20 * 1000000 + 1, 0, 2, rw, c, nullptr, XpsUnit{}, 600, 1, 300, 1, s, d),
            kXpsBadForm);
  EXPECT_EQ(s, -5.0);
  EXPECT_EQ(d, -6.0);
  // Without the derivative switch dS/dT is not written.
  EXPECT_EQ(xpslib_entry(1 * 1000000 + 1, 0, 2, rw, c, nullptr, XpsUnit{}, 600, 1, 300, 0, s, d),
            kXpsDone);
  EXPECT_EQ(d, -6.0);
}

TEST(Xpslib, FormWithoutIntegralStopsTheRun) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("xpslib_report_" + std::to_string(::getpid()));
  auto run = [&] {
    funit_open(79, file.string(), FuOpen{FuStatus::Replace, FuAction::Write});
    g_sysunit.report = 79;
    xpslib_form_stop(21, 7);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "");
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string s; std::getline(in, s);) lines.push_back(s);
  const std::vector<std::string> want = {
      " ERROR (XPSVAP) -- REQUESTED EQUATION FORM ....  21",
      "       NOT YET IMPLEMENTED IN INTEGRATED FORM",
      "       FOR COMPUTING SOLID ENTROPY",
      "       CALLED FOR COMPONENT ...................    7",
      "       *****     EXECUTION TERMINATED     *****"};
  EXPECT_EQ(lines, want);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace tvx
