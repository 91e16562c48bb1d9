// The Lee-Kesler equation of state: textbook values of the compressibility
// and the departures, thermodynamic identities per mode and phase, the
// Ploecker component fugacities against differences, the root-type rules,
// the pseudo-root and its status, the compressibility entry and the trace.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datamgr/syinit.hpp"
#include "leekes_harness.hpp"
#include "runtime/mstat.hpp"
#include "tests/runtime/report_unit.hpp"

namespace tvx::eostest {
namespace {

using namespace lkmode;
constexpr REAL kP0 = 101.325;

// Smith, Van Ness and Abbott, Introduction to Chemical Engineering
// Thermodynamics, 7th ed., Example 3.10: n-butane at 510 K and 25 bar (Tc
// 425.1 K, Pc 37.96 bar, omega 0.200; Tr 1.200, Pr 0.659): Z0 = 0.865, Z1 =
// 0.038, Z = 0.873 (read from the Lee-Kesler tables, hence 0.003).
TEST(LeeKesler, ButaneCompressibility) {
  const LkComponent butane{{"n-butane", 425.1, 3796.0, 0.200}, 0.255};
  auto z_at = [&](REAL omega) {
    LkComponent c = butane;
    c.c.omega = omega;
    const LkData d = lk_data(lkcode::kLinear, {c});
    const LkOut o = lk_run(d, kCompressibility, 1, 0, 510.0, 2500.0, {1.0});
    EXPECT_EQ(o.status, 0);
    return o.z[0];
  };
  const REAL z0 = z_at(0.0), zr = z_at(kLkOmegaRef);
  EXPECT_NEAR(z0, 0.865, 0.003);
  EXPECT_NEAR((zr - z0) / kLkOmegaRef, 0.038, 0.003);
  EXPECT_NEAR(z_at(0.200), 0.873, 0.003);
}

// Smith, Van Ness and Abbott, 7th ed., Example 6.9: CO2 at 343.15 K and 150
// bar (Tc 304.2 K, Pc 73.83 bar, omega 0.224): H^R = -7372 J/mol, S^R =
// -17.09 J/(mol K) from interpolated tables (a direct evaluation gives about
// -7364 and -17.03), hence 0.5 %.
TEST(LeeKesler, CarbonDioxideDepartures) {
  const LkData d = lk_data(lkcode::kLinear, {{{"CO2", 304.2, 7383.0, 0.224}, 0.094}});
  const REAL t = 343.15, p = 15000.0;
  const LkOut h = lk_run(d, kEnthalpy, 1, 0, t, p, {1.0});
  const LkOut s = lk_run(d, kEntropy, 1, 0, t, p, {1.0});
  const REAL hr = h.hdep * kR * t;                      // J/mol
  const REAL sr = (s.sdep + std::log(p / kP0)) * kR;    // against the ideal gas at P
  EXPECT_NEAR(hr, -7372.0, 0.005 * 7372.0);
  EXPECT_NEAR(sr, -17.09, 0.005 * 17.09);
  EXPECT_EQ(h.status, 0);
}

// Central difference of T HDEP = (H - H0)/R at t over t -+ 0.25 K.
REAL t_hdep_slope(const LkData& d, int mode, int phase, REAL t, REAL p, const RVec& x) {
  const REAL h = 0.25;
  const LkOut hp = lk_run(d, mode, phase, 0, t + h, p, x);
  const LkOut hm = lk_run(d, mode, phase, 0, t - h, p, x);
  return ((t + h) * hp.hdep - (t - h) * hm.hdep) / (2 * h);
}

struct IdCase {
  const char* name;
  int code;
  std::vector<LkComponent> comps;
  RVec x;
  REAL t, p;
  int phase;
};

std::vector<IdCase> id_cases() {
  const std::vector<LkComponent> gas = {kLkMethane, kLkPropane, kLkButane};
  return {
      {"pure butane vapour", lkcode::kLinear, {kLkButane}, {1.0}, 380.0, 800.0, 1},
      {"pure butane liquid", lkcode::kLinear, {kLkButane}, {1.0}, 330.0, 1500.0, 2},
      {"pure butane supercritical", lkcode::kLinear, {kLkButane}, {1.0}, 470.0, 6000.0, 1},
      {"Ploecker vapour", lkcode::kPloecker, gas, {0.6, 0.3, 0.1}, 320.0, 2000.0, 1},
      {"Ploecker liquid", lkcode::kPloecker, gas, {0.05, 0.35, 0.6}, 300.0, 2500.0, 2},
      {"Ploecker supercritical", lkcode::kPloecker, gas, {0.7, 0.2, 0.1}, 350.0, 9000.0, 1},
      {"Ploecker at P0", lkcode::kPloecker, gas, {0.6, 0.3, 0.1}, 300.0, kP0, 1},
      {"Lee-Kesler rule liquid", lkcode::kLeeKesler, gas, {0.05, 0.35, 0.6}, 300.0, 2500.0, 2},
      {"exponent rule vapour", lkcode::kExponent, gas, {0.6, 0.3, 0.1}, 320.0, 2000.0, 1},
      {"SBV liquid", lkcode::kSbv, gas, {0.05, 0.35, 0.6}, 300.0, 2500.0, 2},
      {"SBV Lorentz vapour", lkcode::kSbvLorentz, gas, {0.6, 0.3, 0.1}, 320.0, 2000.0, 1},
  };
}

// ln phi_m = HDEP - (SDEP + ln(P/P0)): from the Ploecker component values
// (sum x ln phi_i) where the code gives them, else checked through the
// pure-fluid route of code 204 on a single component below. The enthalpy
// derivative output against central differences of T HDEP = (H - H0)/R.
TEST(LeeKesler, DepartureIdentities) {
  for (const IdCase& c : id_cases()) {
    SCOPED_TRACE(c.name);
    const LkData d = lk_data(c.code, c.comps);
    const LkOut h = lk_run(d, kEnthalpy, c.phase, 1, c.t, c.p, c.x);
    const LkOut s = lk_run(d, kEntropy, c.phase, 0, c.t, c.p, c.x);
    const LkOut z = lk_run(d, kCompressibility, c.phase, 0, c.t, c.p, c.x);
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(z.z[c.phase - 1], h.z[c.phase - 1]);
    // The exponent rule's pseudo-critical constants follow T: its derivative
    // is the central difference over T -+ 1 K, the derivative at T.
    const REAL fd = t_hdep_slope(d, kEnthalpy, c.phase, c.t, c.p, c.x);
    EXPECT_NEAR(h.dhdt, fd, 1e-3 * std::max(1.0, std::fabs(fd)));
    if (c.code == lkcode::kPloecker) {
      const LkOut f = lk_run(d, kFugacity, c.phase, 0, c.t, c.p, c.x);
      EXPECT_EQ(f.status, 0);
      EXPECT_NEAR(dot(c.x, f.phi), h.hdep - (s.sdep + std::log(c.p / kP0)), 1e-6);
      EXPECT_NEAR(f.hdep, h.hdep, 1e-9);
    }
  }
}

// Ploecker component fugacities: ln phi_i against central differences of
// n ln phi_m in the mole numbers (ln phi_m from the enthalpy and entropy
// modes), Gibbs-Duhem, and d ln phi_i/dT against differences; Z at T.
TEST(LeeKesler, PloeckerComponentFugacities) {
  const std::vector<LkComponent> comps = {kLkMethane, kLkCo2, kLkPropane, kLkButane};
  struct St {
    RVec n;
    REAL t, p;
    int phase;
  };
  const std::vector<St> states = {{{0.5, 0.1, 0.25, 0.15}, 330.0, 3000.0, 1},
                                  {{0.03, 0.05, 0.3, 0.62}, 310.0, 3000.0, 2},
                                  {{0.5, 0.2, 0.2, 0.1}, 380.0, 10000.0, 1}};
  const LkData d(lkcode::kPloecker, comps);
  for (const St& st : states) {
    SCOPED_TRACE(st.t);
    const RVec x = fractions(st.n);
    auto nlnphim = [&](const RVec& n) {
      REAL tot = 0;
      for (REAL v : n) tot += v;
      const RVec y = fractions(n);
      const LkOut h = lk_run(d, kEnthalpy, st.phase, 0, st.t, st.p, y);
      const LkOut s = lk_run(d, kEntropy, st.phase, 0, st.t, st.p, y);
      return tot * (h.hdep - s.sdep - std::log(st.p / kP0));
    };
    const LkOut f = lk_run(d, kFugacity, st.phase, 1, st.t, st.p, x);
    EXPECT_EQ(f.status, 0);
    const REAL h = 1e-4;
    RVec gd(4, 0.0);
    for (int k = 0; k < 4; ++k) {
      RVec np = x, nm = x;
      np[k] += h;
      nm[k] -= h;
      EXPECT_NEAR(f.phi[k], (nlnphim(np) - nlnphim(nm)) / (2 * h), 2e-5) << k;
      const LkOut fp = lk_run(d, kFugacity, st.phase, 0, st.t, st.p, fractions(np));
      const LkOut fm = lk_run(d, kFugacity, st.phase, 0, st.t, st.p, fractions(nm));
      REAL g = 0;
      for (int i = 0; i < 4; ++i) g += x[i] * (fp.phi[i] - fm.phi[i]) / (2 * h);
      EXPECT_NEAR(g, 0.0, 1e-5) << k;
    }
    // The derivative is the central difference over T -+ 1 K: the slope at
    // T, checked over T -+ 0.25 K.
    const LkOut tp = lk_run(d, kFugacity, st.phase, 0, st.t + 0.25, st.p, x);
    const LkOut tm = lk_run(d, kFugacity, st.phase, 0, st.t - 0.25, st.p, x);
    for (int i = 0; i < 4; ++i) {
      const REAL fd = (tp.phi[i] - tm.phi[i]) / 0.5;
      EXPECT_NEAR(f.dphit[i], fd, 1e-3 * std::max(0.01, std::fabs(fd))) << i;
    }
    // Z of mode 1 with the derivative is that at T.
    const LkOut z = lk_run(d, kCompressibility, st.phase, 0, st.t, st.p, x);
    EXPECT_NEAR(f.z[st.phase - 1], z.z[st.phase - 1], 1e-9);
    EXPECT_EQ(f.z[2 - st.phase], -7.0);
  }
}

// omega = 0 is the simple fluid's result and omega = 0.3978 the reference
// fluid's: changing the other fluid's constants changes nothing.
TEST(LeeKesler, EndsOfTheAcentricInterpolation) {
  for (REAL omega : {0.0, kLkOmegaRef}) {
    const LkData base = lk_data(lkcode::kLinear, {{{"fluid", 400.0, 4000.0, omega}, 0.25}});
    LkData other = base;
    const int skip = omega == 0.0 ? lkdata::kFluidWords : 0;  // the fluid that must not count
    for (int k = 1; k <= lkdata::kFluidWords - 2; ++k) other.r[skip + k - 1] *= 1.05;
    for (int phase : {1, 2}) {
      const REAL t = phase == 1 ? 380.0 : 300.0, p = phase == 1 ? 1000.0 : 2000.0;
      for (int mode : {kEnthalpy, kEntropy, kCompressibility}) {
        const LkOut a = lk_run(base, mode, phase, 1, t, p, {1.0});
        const LkOut b = lk_run(other, mode, phase, 1, t, p, {1.0});
        auto same = [](REAL u, REAL v) { EXPECT_NEAR(u, v, 1e-12 * std::max(1.0, std::fabs(u))); };
        same(a.z[phase - 1], b.z[phase - 1]);
        same(a.hdep, b.hdep);
        same(a.dhdt, b.dhdt);
        same(a.sdep, b.sdep);
      }
    }
  }
}

// Mode 3 leaves the compressibility array alone; at P0 the entropy departure
// has no pressure term (ln phi = HDEP - SDEP, pure component of code 204).
TEST(LeeKesler, EntropyMode) {
  const LkData d(lkcode::kPloecker, {kLkPropane});
  const LkOut s = lk_run(d, kEntropy, 1, 0, 300.0, kP0, {1.0});
  EXPECT_EQ(s.z[0], -7.0);
  EXPECT_EQ(s.z[1], -7.0);
  const LkOut f = lk_run(d, kFugacity, 1, 0, 300.0, kP0, {1.0});
  EXPECT_NEAR(f.phi[0], f.hdep - s.sdep, 1e-8);
}

// Tr = 0.99999 is supercritical; Z is continuous across it.
TEST(LeeKesler, ContinuousAtTheSupercriticalSwitch) {
  const LkData d = lk_data(lkcode::kLinear, {kLkPropane});
  const REAL tc = kLkPropane.c.tc, p = 0.5 * kLkPropane.c.pc;
  for (int phase : {1, 2}) {
    const REAL lo = lk_run(d, kCompressibility, 1, 0, tc * (0.99999 - 1e-9), p, {1.0}).z[0];
    // Exactly 0.99999 (T = 0.99999 Tc rounds to it): one root for either phase.
    ASSERT_EQ(tc * 0.99999 / tc, 0.99999);
    const LkOut at = lk_run(d, kCompressibility, phase, 0, tc * 0.99999, p, {1.0});
    EXPECT_EQ(at.status, 0);
    EXPECT_NEAR(lo, at.z[phase - 1], 1e-6) << phase;
  }
}

// At P_r >= 1 below the critical temperature a vapour request outside mode 1
// returns the liquid root; in mode 1 it has no vapour root (status 1).
TEST(LeeKesler, HighReducedPressureTakesTheLiquidRoot) {
  const LkData d = lk_data(lkcode::kLinear, {kLkButane});
  const REAL t = 0.9 * kLkButane.c.tc, p = 1.2 * kLkButane.c.pc;
  const LkOut v = lk_run(d, kCompressibility, 1, 0, t, p, {1.0});
  const LkOut l = lk_run(d, kCompressibility, 2, 0, t, p, {1.0});
  EXPECT_DOUBLE_EQ(v.z[0], l.z[1]);
  EXPECT_LT(l.z[1], 0.25);
  EXPECT_EQ(l.status, 0);
  const LkData d204(lkcode::kPloecker, {kLkButane});
  EXPECT_EQ(lk_run(d204, kFugacity, 1, 0, t, p, {1.0}).status, 1);
}

// A liquid asked for where the liquid branch does not reach the pressure:
// the pseudo-root with status 2 from LEEKES and LEEKZ; the enthalpy
// derivative then comes from the central difference over T -+ 1 K.
TEST(LeeKesler, PseudoRootOfAMissingLiquid) {
  const LkData d = lk_data(lkcode::kLinear, {kLkButane});
  const REAL t = 0.97 * kLkButane.c.tc, p = 0.1 * kLkButane.c.pc;
  const LkOut z = lk_run(d, kCompressibility, 2, 0, t, p, {1.0});
  EXPECT_EQ(z.status, 2);
  EXPECT_GT(z.z[1], 0.0);
  EXPECT_LT(z.z[1], 1.0);
  REAL zz = 0.0;
  EXPECT_EQ(LEEKZ(t, p, RVec{1.0}.data(), zz, d.r.data(), nullptr, nullptr, nullptr, 1, 0, 2, 0,
                  0, d.code),
            2);
  EXPECT_EQ(zz, z.z[1]);
  const LkOut h = lk_run(d, kEnthalpy, 2, 1, t, p, {1.0});
  const LkOut hm = lk_run(d, kEnthalpy, 2, 0, t - 1.0, p, {1.0});
  const LkOut hp = lk_run(d, kEnthalpy, 2, 0, t + 1.0, p, {1.0});
  EXPECT_EQ(h.status, 2);
  EXPECT_NEAR(h.dhdt, ((t + 1.0) * hp.hdep - (t - 1.0) * hm.hdep) / 2.0,
              1e-6 * std::fabs(h.dhdt));
  // The vapour at the same state is a true root.
  EXPECT_EQ(lk_run(d, kCompressibility, 1, 0, t, p, {1.0}).status, 0);
}

// LEEKZ is LEEKES mode 4 on the real sector, for both phases.
TEST(LeeKesler, CompressibilityEntry) {
  const LkData d(lkcode::kPloecker, {kLkMethane, kLkPropane, kLkButane});
  const RVec x = {0.2, 0.3, 0.5};
  for (int phase : {1, 2}) {
    REAL z = 0.0;
    EXPECT_EQ(LEEKZ(320.0, 1500.0, x.data(), z, d.r.data(), nullptr, nullptr, nullptr, 3, 0,
                    phase, 0, 0, d.code),
              0);
    EXPECT_EQ(z, lk_run(d, kCompressibility, phase, 0, 320.0, 1500.0, x).z[phase - 1]);
  }
}

// A reduced temperature outside every row of an estimate table uses the
// nearest row: tables whose rows all lie above (or below) Tr give the result
// of the same row stretched over Tr.
TEST(LeeKesler, EstimateRowOutsideTheTable) {
  const LkData base = lk_data(lkcode::kLinear, {kLkButane});
  const REAL tr = 0.85;
  const REAL t = tr * kLkButane.c.tc;
  struct Probe {
    int word, rows, phase;
    REAL p;
  };
  for (const Probe& pr : {Probe{lkdata::kVapourTable, 4, 1, 500.0},
                          Probe{lkdata::kLiquidTable, 5, 2, 2000.0}}) {
    // Row 3 of either table holds 0.85; one table has every row above it, one below.
    for (bool above : {true, false}) {
      LkData gap = base, wide = base;
      const int row = above ? 1 : pr.rows;
      for (int r = 1; r <= pr.rows; ++r) {
        // The nearest row gets the estimates of row 3, the others useless
        // ones (volumes of 1e3).
        REAL* w = gap.part(pr.word) + (r - 1) * 10;
        const REAL* src = base.part(pr.word) + 20;
        for (int k = 2; k < 10; ++k) w[k] = r == row ? src[k] : (k % 2 == 0 ? 0.0 : 1e3);
        w[0] = above ? 0.9 + 0.01 * r : 0.1 + 0.01 * r;
        w[1] = w[0] + 0.01;
        REAL* v = wide.part(pr.word) + (r - 1) * 10;
        for (int k = 0; k < 10; ++k) v[k] = w[k];
        if (r == row) {
          v[0] = 0.0;
          v[1] = 2.0;
        }
      }
      const LkOut a = lk_run(gap, kCompressibility, pr.phase, 0, t, pr.p, {1.0});
      const LkOut b = lk_run(wide, kCompressibility, pr.phase, 0, t, pr.p, {1.0});
      EXPECT_EQ(a.z[pr.phase - 1], b.z[pr.phase - 1]);
      EXPECT_EQ(a.status, 0);
      const LkOut c = lk_run(base, kCompressibility, pr.phase, 0, t, pr.p, {1.0});
      EXPECT_NEAR(a.z[pr.phase - 1], c.z[pr.phase - 1], 1e-8);
    }
  }
}

// Component fugacities belong to code 204 only; a code without a rule.
TEST(LeeKesler, NotAvailable) {
  const LkData d = lk_data(lkcode::kLinear, {kLkMethane, kLkButane});
  const LkOut f = lk_run(d, kFugacity, 1, 1, 320.0, 1000.0, {0.5, 0.5});
  EXPECT_EQ(f.status, kNotAvailable);
  EXPECT_EQ(f.phi[0], -99.0);
  EXPECT_EQ(f.dphit[1], -99.0);
  EXPECT_GT(f.z[0], 0.8);
  LkData bad = d;
  bad.code = 205;
  const LkOut b = lk_run(bad, kCompressibility, 1, 0, 320.0, 1000.0, {0.5, 0.5});
  EXPECT_EQ(b.status, kNotAvailable);
  EXPECT_EQ(b.z[0], -7.0);
}

// The trace line appears with a positive debug level only.
TEST(LeeKesler, TraceLine) {
  ReportUnit out(48);
  const LkData d = lk_data(lkcode::kLinear, {kLkButane});
  lk_run(d, kCompressibility, 2, 0, 330.0, 1500.0, {1.0}, 0, out.unit());
  EXPECT_TRUE(out.take().empty());
  lk_run(d, kCompressibility, 2, 0, 330.0, 1500.0, {1.0}, 1, out.unit());
  const std::vector<std::string> lines = out.take();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& l = lines[0];
  ASSERT_NE(l.find("TRM="), std::string::npos);
  ASSERT_NE(l.find("PRM="), std::string::npos);
  ASSERT_NE(l.find("IPHASE="), std::string::npos);
  EXPECT_NEAR(std::stod(l.substr(l.find("TRM=") + 4)), 330.0 / 425.12, 1e-6);
  EXPECT_NEAR(std::stod(l.substr(l.find("PRM=") + 4)), 1500.0 / 3796.0, 1e-6);
  EXPECT_EQ(std::stoi(l.substr(l.find("IPHASE=") + 7)), 2);
  // A derivative by central differences evaluates three times.
  lk_run(d, kEnthalpy, 2, 1, 0.97 * 425.12, 379.6, {1.0}, 1, out.unit());
  EXPECT_EQ(out.take().size(), 3u);
}

}  // namespace
}  // namespace tvx::eostest
