// Table interpolation of the corresponding-states departures: grid points,
// bilinear reproduction with both derivatives, the short-axis status.

#include "thermo/tlcpex.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/mstat.hpp"

namespace tvx {
namespace {

// A 4 x 3 grid: x axis descending (as reduced temperatures), y ascending.
struct Grid {
  std::vector<REAL> xa = {4.0, 2.5, 1.2, 0.9};
  std::vector<REAL> ya = {-1.0, 0.5, 2.0};
  std::vector<REAL> g;
  template <class F>
  explicit Grid(F f) {
    for (REAL y : ya)
      for (REAL x : xa) g.push_back(f(x, y));  // x index runs fastest
  }
  void at(REAL x, REAL y, REAL& z, REAL& dzdx, REAL& dzdy, INTEGER& ierr) const {
    TLGRID(dzdy, dzdx, z, ierr, static_cast<INTEGER>(xa.size()),
           static_cast<INTEGER>(ya.size()), g.data(), y, ya.data(), x, xa.data());
  }
};

TEST(Tlgrid, ReturnsGridPointsExactly) {
  // Values with no bilinear structure, so only exact cell choice gives them.
  const Grid gr([](REAL x, REAL y) { return x * x * x - 3.0 * y * y + x * y * y; });
  for (std::size_t j = 0; j < gr.ya.size(); ++j)
    for (std::size_t i = 0; i < gr.xa.size(); ++i) {
      REAL z = 0, dx = 0, dy = 0;
      INTEGER ierr = -1;
      gr.at(gr.xa[i], gr.ya[j], z, dx, dy, ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_NEAR(z, gr.g[i + j * gr.xa.size()], 1e-12) << i << "," << j;
    }
}

TEST(Tlgrid, ReproducesBilinearFunctionInsideAndBeyondAxes) {
  auto f = [](REAL x, REAL y) { return 1.5 - 2.0 * x + 0.7 * y + 0.3 * x * y; };
  const Grid gr(f);
  // Inside, on cell edges, and beyond each end of both axes.
  const REAL pts[][2] = {{3.1, 0.0}, {1.0, 1.7}, {2.5, -0.2}, {5.0, 0.0}, {0.5, 1.0},
                         {2.0, -3.0}, {1.5, 4.0}, {6.0, 5.0}, {0.2, -2.5}};
  for (const auto& p : pts) {
    REAL z = 0, dx = 0, dy = 0;
    INTEGER ierr = -1;
    gr.at(p[0], p[1], z, dx, dy, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(z, f(p[0], p[1]), 1e-12) << p[0] << "," << p[1];
    EXPECT_NEAR(dx, -2.0 + 0.3 * p[1], 1e-12);
    EXPECT_NEAR(dy, 0.7 + 0.3 * p[0], 1e-12);
  }
}

TEST(Tlgrid, FewerThanTwoPointsGiveStatusOneAndZeros) {
  const std::vector<REAL> ax = {1.0, 0.5}, g = {1.0, 2.0, 3.0, 4.0};
  struct Case {
    INTEGER nx, ny;
  };
  for (const Case c : {Case{1, 2}, Case{2, 1}, Case{0, 0}}) {
    REAL z = 9, dx = 9, dy = 9;
    INTEGER ierr = 0;
    TLGRID(dy, dx, z, ierr, c.nx, c.ny, g.data(), 0.7, ax.data(), 0.7, ax.data());
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(z, 0.0);
    EXPECT_EQ(dx, 0.0);
    EXPECT_EQ(dy, 0.0);
  }
}

// The built-in axes with synthetic grids: table k holds c_k plus a smooth
// term, c_k = ln(k + 1) for the simple-fluid tables (e^z0 = k + 1 on the
// constant part) and 10 k for the deviation tables, so a result tells the
// table it came from.
struct SyntheticTables {
  CpEnthalpyTables tabs = cp_enthalpy_tables();
  std::vector<std::vector<REAL>> grids;
  explicit SyntheticTables(REAL slope) {
    for (std::size_t k = 0; k < tabs.size(); ++k) {
      CpTable& t = tabs[k];
      const REAL c = k < 4 ? std::log(static_cast<REAL>(k + 2)) : 10.0 * static_cast<REAL>(k + 1);
      std::vector<REAL> g;
      for (INTEGER j = 0; j < t.nb; ++j)
        for (INTEGER i = 0; i < t.na; ++i)
          g.push_back(c + slope * (0.1 * t.tr[i] * std::max(t.y[j], -5.0) + 0.05 * t.tr[i] * t.tr[i]));
      grids.push_back(std::move(g));
      t.grid = grids.back().data();
    }
  }
};

// One component (Tc 400 K, Pc 4000 kPa, omega om) by the linear rule (215):
// the pseudo-critical point is the component's own.
struct CpCall {
  REAL om = 0.2;
  REAL hdep = 0, dhdep = 0, omm = 0, pr = 0, tr = 0;
  INTEGER ierr = -1;
  void run(const CpEnthalpyTables* tabs, INTEGER phase, REAL tr_, REAL pr_, INTEGER code = 215) {
    const std::vector<REAL> rsec = {400.0, 4000.0, om, 0.0, 0.0, 0.0};
    const REAL x = 1.0;
    const INTEGER rec[2] = {code, 0};
    if (tabs == nullptr)
      TLCPEX(phase, 1, rec, rsec.data(), 0, &x, 400.0 * tr_, 4000.0 * pr_, omm, pr, tr, hdep,
             dhdep, ierr);
    else
      tlcpex_on(*tabs, phase, 1, rec, rsec.data(), &x, 400.0 * tr_, 4000.0 * pr_, omm, pr, tr,
                hdep, dhdep, ierr);
  }
};

TEST(CurlPitzerEnthalpy, DerivativeIsCentralDifferenceOfDeparture) {
  const SyntheticTables syn(1.0);
  struct State {
    INTEGER phase;
    REAL tr, pr;
  };
  // Vapour and liquid below the critical point, the dense region, high
  // pressure, above Tr 1.4 and beyond the table axes.
  for (const State s : {State{1, 0.93, 0.55}, State{2, 0.72, 0.55}, State{2, 1.1, 1.3},
                        State{1, 1.17, 3.5}, State{2, 2.2, 0.7}, State{1, 4.5, 12.0},
                        State{2, 0.3, 0.05}}) {
    CpCall c, up, dn;
    const REAL dtr = 1e-6;
    c.run(&syn.tabs, s.phase, s.tr, s.pr);
    up.run(&syn.tabs, s.phase, s.tr + dtr, s.pr);
    dn.run(&syn.tabs, s.phase, s.tr - dtr, s.pr);
    ASSERT_EQ(c.ierr, 0);
    EXPECT_NEAR(c.tr, s.tr, 1e-12);
    EXPECT_NEAR(c.pr, s.pr, 1e-12);
    EXPECT_NEAR(c.omm, 0.2, 1e-15);
    // d(H - H0)/dT / R = d(T hdep)/dT, T = 400 Tr.
    const REAL fd = ((s.tr + dtr) * up.hdep - (s.tr - dtr) * dn.hdep) / (2 * dtr);
    EXPECT_NEAR(c.dhdep, fd, 1e-6 * std::abs(fd) + 1e-8) << s.phase << " " << s.tr << " " << s.pr;
  }
}

TEST(CurlPitzerEnthalpy, TableChoiceByRegion) {
  const SyntheticTables syn(0.0);  // constant tables: the result names them
  CpCall c;
  c.om = 0.0;
  c.run(&syn.tabs, 1, 1.4, 0.5);  // Tr 1.4 exactly: table 1
  EXPECT_NEAR(c.hdep, -2.0 / 1.4, 1e-12);
  c.run(&syn.tabs, 2, 1.39, 0.5);  // just below: table 2
  EXPECT_NEAR(c.hdep, -3.0 / 1.39, 1e-12);
  c.run(&syn.tabs, 1, 0.95, 0.5);  // vapour below the critical point: table 4
  EXPECT_NEAR(c.hdep, -5.0 / 0.95, 1e-12);
  c.run(&syn.tabs, 2, 0.85, 0.5);  // liquid: table 3
  EXPECT_NEAR(c.hdep, -4.0 / 0.85, 1e-12);
  // Deviation term (omega 1 and the simple part known): 9 vapour, 8 liquid
  // below Tr 0.9, 7 above P_R 2, 6 below Tr 1.25, else 5.
  struct Case {
    INTEGER phase;
    REAL tr, pr, simple, dev;
  };
  c.om = 1.0;
  for (const Case k : {Case{1, 0.95, 0.5, 5, 90}, Case{2, 0.85, 0.5, 4, 80},
                       Case{2, 1.1, 2.5, 3, 70}, Case{2, 1.1, 1.5, 3, 60},
                       Case{2, 1.3, 1.5, 3, 50}, Case{2, 1.5, 1.5, 2, 50}}) {
    c.run(&syn.tabs, k.phase, k.tr, k.pr);
    EXPECT_NEAR(c.hdep, -(k.simple + k.dev) / k.tr, 1e-10) << k.phase << " " << k.tr << " " << k.pr;
  }
  // A vapour at Tr < 1 and P_R >= 1 is the dense phase.
  CpCall v, l;
  v.run(&syn.tabs, 1, 0.95, 1.0);
  l.run(&syn.tabs, 2, 0.95, 1.0);
  EXPECT_EQ(v.hdep, l.hdep);
  EXPECT_NEAR(v.hdep, -(3.0 + 0.2 * 60.0) / 0.95, 1e-10);
}

// Below P_R 1e-6 the mixture is an ideal gas: both departures 0 (the
// derivative too), with or without table values.
TEST(CurlPitzerEnthalpy, IdealGasBelowThresholdAndNotAvailableWithoutTables) {
  CpCall c;
  c.hdep = c.dhdep = 7.0;
  c.run(nullptr, 1, 1.2, 0.9e-6);
  EXPECT_EQ(c.ierr, 0);
  EXPECT_EQ(c.hdep, 0.0);
  EXPECT_EQ(c.dhdep, 0.0);
  // The built-in tables carry no values yet; an unknown code has no rule.
  for (INTEGER code : {215, 999}) {
    CpCall d;
    d.run(nullptr, 1, 1.2, 0.5, code);
    EXPECT_EQ(d.ierr, kNotAvailable) << code;
    EXPECT_EQ(d.hdep, kUndefReal);
    EXPECT_EQ(d.dhdep, kUndefReal);
  }
}

// Constant entropy tables: simple-fluid table k holds k, deviation table k
// holds 10 k; table 1 gets a stand-in temperature axis.
struct ConstantEntropyTables {
  CpEntropyTables tabs = cp_entropy_tables();
  std::vector<REAL> tr1;
  std::vector<std::vector<REAL>> grids;
  ConstantEntropyTables() {
    for (int i = 0; i < 12; ++i) tr1.push_back(4.0 - 0.25 * i - (i == 11 ? 0.15 : 0.0));
    tabs[0].tr = tr1.data();
    for (std::size_t k = 0; k < tabs.size(); ++k) {
      const REAL c = k < 4 ? static_cast<REAL>(k + 1) : 10.0 * static_cast<REAL>(k + 1);
      grids.emplace_back(static_cast<std::size_t>(tabs[k].na * tabs[k].nb), c);
      tabs[k].grid = grids.back().data();
    }
  }
};

TEST(CurlPitzerEntropy, TableChoiceScalingAndResult) {
  const ConstantEntropyTables cet;
  EXPECT_NEAR(cet.tr1.back(), 1.1, 1e-12);
  struct Case {
    INTEGER phase;
    REAL tr, pr, s0, s1;  // s1 < 0: the liquid polynomial
  };
  const Case cases[] = {
      {1, 0.9, 0.5, 4, 60},    // vapour below the critical point: 4 and 6
      {1, 0.9, 0.05, 2, 60},   // table 4 below P_R 0.1 scales by 10 P_R
      {1, 0.9, 1.5, 2, -1},    // dense: a vapour at P_R >= 1 is a liquid
      {2, 0.7, 0.5, 3, -1},    // liquid below Tr 0.75
      {2, 1.2, 3.0, 1, 50},    // above Tr 1.1
      {2, 1.05, 0.5, 2, 50},   // 0.75 <= Tr <= 1.1, Tr >= 1
  };
  for (const Case& c : cases) {
    REAL sdep = 0, s = 0;
    INTEGER ierr = -1;
    const REAL om = 0.25, sig = 3.5;
    tlcpds_on(cet.tabs, sdep, sig, s, ierr, c.phase, om, c.pr, c.tr);
    ASSERT_EQ(ierr, 0);
    REAL s1 = c.s1;
    if (s1 < 0) {
      // The liquid deviation depends on P_R linearly: two pressures fix it.
      REAL a = 0, b = 0, sa = 0, sb = 0;
      tlcpds_on(cet.tabs, a, sig, sa, ierr, 2, 1.0, 1.2, c.tr);
      tlcpds_on(cet.tabs, b, sig, sb, ierr, 2, 1.0, 1.4, c.tr);
      s1 = (a - c.s0) + (b - a) / 0.2 * (c.pr - 1.2);
    }
    EXPECT_NEAR(sdep, c.s0 + om * s1, 1e-9) << c.phase << " " << c.tr << " " << c.pr;
    EXPECT_NEAR(s, sig - sdep, 1e-12);
  }
}

// Below P_R 0.001 both the departure and the result are 0 (the departure
// was left unwritten though its callers read it); without table values the
// answer is "not available".
TEST(CurlPitzerEntropy, IdealGasBelowThresholdAndNotAvailableWithoutTables) {
  REAL sdep = 9, s = 9;
  INTEGER ierr = -1;
  TLCPDS(sdep, 2.0, s, ierr, 1, 0.3, 0.0009, 1.2);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(sdep, 0.0);
  EXPECT_EQ(s, 0.0);
  for (const REAL tr : {0.9, 1.5}) {
    TLCPDS(sdep, 2.0, s, ierr, 2, 0.3, 0.5, tr);
    EXPECT_EQ(ierr, kNotAvailable);
    EXPECT_EQ(sdep, kUndefReal);
    EXPECT_EQ(s, kUndefReal);
  }
}

}  // namespace
}  // namespace tvx
