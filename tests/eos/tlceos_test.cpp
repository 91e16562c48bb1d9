// The cubic solver: a consistency harness over equation families, mixing
// rules, compositions, temperatures, pressures and phases, checked against
// central finite differences and thermodynamic identities; a textbook
// compressibility check; the pseudo-root; edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cubic_harness.hpp"
#include "datamgr/gblock.hpp"
#include "runtime/cpu.hpp"
#include "runtime/otline.hpp"
#include "tests/runtime/report_unit.hpp"

namespace tvx::eostest {
namespace {

struct TlceosStateCase {
  const char* name;
  Family family;
  int code;
  std::vector<Component> comps;
  RVec x;
  REAL t, p;
  int phase;
  std::vector<int> forms = {};
  std::vector<RVec> params = {};
};

std::vector<TlceosStateCase> state_cases() {
  const std::vector<Component> light = {kMethane, kPropane, kButane};
  const std::vector<Component> acid = {kCo2, kPropane, kButane};
  const std::vector<Component> gas4 = {kNitrogen, kMethane, kEthane, kButane};
  const std::vector<Component> wet = {kMethane, kCo2, kWater};
  return {
      {"PR classical vapour", Family::kPr, kClassical, light, {0.5, 0.3, 0.2}, 300, 2000, 1},
      {"PR classical liquid", Family::kPr, kClassical, light, {0.1, 0.4, 0.5}, 280, 3000, 2},
      {"PR classical dense gas", Family::kPr, kClassical, light, {0.8, 0.15, 0.05}, 250, 12000, 1},
      {"SRK classical liquid", Family::kSrk, kClassical, {kEthane, kButane}, {0.3, 0.7}, 330,
       1500, 2},
      {"SRK classical vapour", Family::kSrk, kClassical, {kEthane, kButane}, {0.8, 0.2}, 330, 900,
       1},
      {"SRK water term liquid", Family::kSrk, kWaterTerm, wet, {0.05, 0.05, 0.9}, 400, 5000, 2},
      {"SRK water term vapour", Family::kSrk, kWaterTerm, wet, {0.8, 0.1, 0.1}, 450, 3000, 1},
      {"PR linear asym liquid", Family::kPr, kAsymLinear, acid, {0.3, 0.3, 0.4}, 300, 4000, 2},
      {"PR linear asym vapour", Family::kPr, kAsymLinear, acid, {0.6, 0.3, 0.1}, 340, 1500, 1},
      {"PR power asym vapour", Family::kPr, kAsymPower, gas4, {0.1, 0.4, 0.2, 0.3}, 320, 6000, 1},
      {"PR power asym liquid", Family::kPr, kAsymPower, gas4, {0.02, 0.1, 0.2, 0.68}, 270, 5000,
       2},
      {"vdW binary liquid", Family::kVdw, kClassical, {kEthane, kButane}, {0.4, 0.6}, 300, 2500,
       2},
      {"vdW binary vapour", Family::kVdw, kClassical, {kEthane, kButane}, {0.4, 0.6}, 380, 800, 1},
      {"other constants vapour", Family::kOther, kClassical, light, {0.5, 0.3, 0.2}, 320, 2500, 1},
      {"other constants liquid", Family::kOther, kClassical, light, {0.05, 0.25, 0.7}, 300, 3000,
       2},
      {"equal constants vapour", Family::kEqual, kClassical, light, {0.5, 0.3, 0.2}, 320, 2500,
       1},
      {"equal constants liquid", Family::kEqual, kClassical, light, {0.05, 0.25, 0.7}, 300, 3000,
       2},
      {"PR zero k vapour", Family::kPr, kZeroK, acid, {0.5, 0.3, 0.2}, 330, 2500, 1},
      {"SRK zero k liquid", Family::kSrk, kZeroK, acid, {0.1, 0.3, 0.6}, 300, 4000, 2},
      {"SRK linear asym liquid", Family::kSrk, kAsymLinear, gas4, {0.02, 0.1, 0.2, 0.68}, 280,
       4000, 2},
      {"SRK power asym vapour", Family::kSrk, kAsymPower, acid, {0.6, 0.3, 0.1}, 340, 1500, 1},
      {"PR TBMX liquid", Family::kPr, kTbmx, acid, {0.3, 0.3, 0.4}, 300, 4000, 2},
      {"SRK TBMX vapour", Family::kSrk, kTbmx, gas4, {0.1, 0.4, 0.2, 0.3}, 320, 6000, 1},
      {"PR NRTL excess Gibbs liquid", Family::kPr, kNrtlGe, {kEthane, kPropane, kButane},
       {0.1, 0.4, 0.5}, 280, 3000, 2},
      {"SRK NRTL excess Gibbs vapour", Family::kSrk, kNrtlGe, light, {0.5, 0.3, 0.2}, 300,
       2000, 1},
      {"PR UNIFAC excess Gibbs liquid", Family::kPr, kUnifacGe, {kAcetone, kPentane, kHexane},
       {0.3, 0.3, 0.4}, 330, 2000, 2},
      {"SRK UNIFAC excess Gibbs vapour", Family::kSrk, kUnifacGe,
       {kAcetone, kPentane, kHexane}, {0.3, 0.3, 0.4}, 450, 500, 1},
      {"PR pure butane liquid", Family::kPr, kClassical, {kButane}, {1.0}, 350, 945.73, 2},
      {"PR mixed alpha forms", Family::kPr, kClassical, {kCo2, kMethane, kButane},
       {0.2, 0.5, 0.3}, 290, 3000, 1,
       {6, 9, 16},
       {{0.5, 0.85, 2.0}, {0.7, -0.2, 0.3}, {0.2, 0, 0}}},
  };
}

System tlceos_system_of(const TlceosStateCase& c) {
  System s = make_system(c.family, c.code, c.comps, c.forms, c.params);
  if (c.code == kWaterTerm) {
    s.set_gw({2500, 1200, 0});
    s.iw = 3;
  }
  return s;
}

// Tolerance of a finite-difference comparison: relative to the larger of the
// value and a scale of the quantity.
void expect_close(REAL got, REAL want, REAL rel, REAL scale, const char* what) {
  EXPECT_NEAR(got, want, rel * std::max(std::fabs(want), scale)) << what;
}

TEST(CubicSolver, ConsistencyHarness) {
  for (const TlceosStateCase& c : state_cases()) {
    SCOPED_TRACE(testing::Message() << c.name << " (" << family_name(c.family) << ")");
    const System s = tlceos_system_of(c);
    const int n = s.nc();
    const Result r = s.solve(c.t, c.p, c.x, c.phase, 4);
    ASSERT_EQ(r.iroot, 1) << "the harness states need true roots";
    for (REAL v : r.phi) ASSERT_TRUE(std::isfinite(v));

    // Temperature: dZ/dT, d ln phi/dT, Cp^R = d(T H^R/RT)/dT, H^R = -T sum x dlnphi/dT.
    const REAL ht = 1e-5 * c.t;
    const Result tp = s.solve(c.t + ht, c.p, c.x, c.phase, 2);
    const Result tm = s.solve(c.t - ht, c.p, c.x, c.phase, 2);
    expect_close(r.dzdt, (tp.z - tm.z) / (2 * ht), 1e-6, r.z / c.t, "dZ/dT");
    for (int i = 0; i < n; ++i)
      expect_close(r.dphit[i], (tp.phi[i] - tm.phi[i]) / (2 * ht), 1e-6, 1e-3 / c.t, "dlnphi/dT");
    expect_close(r.cpdep, ((c.t + ht) * tp.hdep - (c.t - ht) * tm.hdep) / (2 * ht), 1e-6, 1.0,
                 "Cp^R");
    expect_close(r.hdep, -c.t * dot(c.x, r.dphit), 1e-10, 1.0, "H^R = -T sum x dlnphi/dT");

    // Pressure: dZ/dP, d ln phi/dP, sum x dlnphi/dP = (Z - 1)/P.
    const REAL hp = 1e-5 * c.p;
    const Result pp = s.solve(c.t, c.p + hp, c.x, c.phase, 1);
    const Result pm = s.solve(c.t, c.p - hp, c.x, c.phase, 1);
    expect_close(r.dzdp, (pp.z - pm.z) / (2 * hp), 1e-6, r.z / c.p, "dZ/dP");
    for (int i = 0; i < n; ++i)
      expect_close(r.dphip[i], (pp.phi[i] - pm.phi[i]) / (2 * hp), 1e-6, 1e-3 / c.p,
                   "dlnphi/dP");
    expect_close(dot(c.x, r.dphip), (r.z - 1) / c.p, 1e-10, 1e-3 / c.p, "sum x dlnphi/dP");

    // Residual Gibbs energy: sum x ln phi = H^R/RT - S^R/R, S^R = SDEP + ln(P/P0).
    const REAL sres = r.sdep + std::log(c.p / 101.325);
    expect_close(dot(c.x, r.phi), r.hdep - sres, 1e-10, 1.0, "sum x lnphi = G^R/RT");

    // Cp - Cv = T V alpha_P^2 / kappa_T from the finite-difference slopes of Z.
    {
      const REAL zt = (tp.z - tm.z) / (2 * ht), zp = (pp.z - pm.z) / (2 * hp);
      const REAL dvdt = kR / c.p * (r.z + c.t * zt);        // (dV/dT)_P
      const REAL dvdp = kR * c.t / c.p * (zp - r.z / c.p);  // (dV/dP)_T
      expect_close(r.cpcv, -c.t * dvdt * dvdt / dvdp / kR, 1e-5, 1.0, "Cp - Cv");
      expect_close(r.cvdep, r.cpdep - r.cpcv + 1, 1e-12, 1.0, "Cv^R");
    }

    // Composition: n dlnphi_i/dn_j symmetric, Gibbs-Duhem, against differences;
    // n dZ/dn_j; n d(H^R/RT)/dn_i = -T dlnphi_i/dT - H^R/RT.
    const REAL hn = 1e-6;
    for (int j = 0; j < n; ++j) {
      REAL gd = 0;
      for (int i = 0; i < n; ++i) {
        gd += c.x[i] * r.dphin[i + j * n];
        expect_close(r.dphin[i + j * n], r.dphin[j + i * n], 1e-9, 1e-2, "symmetry");
      }
      EXPECT_NEAR(gd, 0.0, 1e-10) << "Gibbs-Duhem " << j;
      expect_close(r.dhn[j], -c.t * r.dphit[j] - r.hdep, 1e-9, 1.0, "DHN");
      if (n == 1) continue;
      RVec np = c.x, nm = c.x;
      np[j] += hn;
      nm[j] -= hn;
      const Result rp = s.solve(c.t, c.p, fractions(np), c.phase, 2);
      const Result rm = s.solve(c.t, c.p, fractions(nm), c.phase, 2);
      expect_close(r.dzn[j], (rp.z - rm.z) / (2 * hn), 1e-6, r.z, "n dZ/dn");
      for (int i = 0; i < n; ++i)
        expect_close(r.dphin[i + j * n], (rp.phi[i] - rm.phi[i]) / (2 * hn), 1e-6, 1e-2,
                     "n dlnphi/dn");
      // n d(H^R/RT)/dn_j with n = 1: H^R/RT is intensive.
      const REAL nsum_p = 1 + hn, nsum_m = 1 - hn;
      const REAL fd = (nsum_p * rp.hdep - nsum_m * rm.hdep) / (2 * hn) - r.hdep;
      expect_close(r.dhn[j], fd, 1e-6, 1.0, "DHN difference");
    }
  }
}

// Temperature-dependent covolume: the general entropy departure and the
// temperature derivatives keep H^R = -T sum x dlnphi/dT and the differences.
TEST(CubicSolver, TemperatureDependentCovolume) {
  const System s = make_system(Family::kPr, kClassical, {kMethane, kButane});
  const RVec x = {0.6, 0.4};
  const REAL p = 2500;
  const REAL c = 4e-4;  // b_i(T) = b_i (1 + c (T - 300))
  auto run = [&](REAL t, int iopt) {
    Mixture m = s.mix(t, x, iopt);
    const REAL f = 1 + c * (t - 300);
    m.dbm = m.bm * c;
    m.bm *= f;
    for (int i = 0; i < 2; ++i) {
      m.dbbart[i] = m.bbar[i] * c;
      m.bbar[i] *= f;
    }
    return s.solve_mix(m, t, p, 1, iopt);
  };
  const REAL t = 330, h = 1e-4 * t;
  const Result r = run(t, 2), rp = run(t + h, 1), rm = run(t - h, 1);
  expect_close(r.dzdt, (rp.z - rm.z) / (2 * h), 1e-6, r.z / t, "dZ/dT");
  for (int i = 0; i < 2; ++i)
    expect_close(r.dphit[i], (rp.phi[i] - rm.phi[i]) / (2 * h), 1e-6, 1e-3 / t, "dlnphi/dT");
  expect_close(r.hdep, -t * dot(x, r.dphit), 1e-10, 1.0, "H^R");
  expect_close(dot(x, r.phi), r.hdep - r.sdep - std::log(p / 101.325), 1e-10, 1.0, "G^R");
}

// Roots of Z^3 + c2 Z^2 + c1 Z + c0 in closed form (trigonometric for three
// real roots, Cardano for one), ascending.
std::vector<REAL> closed_form_roots(REAL c2, REAL c1, REAL c0) {
  const REAL p = c1 - c2 * c2 / 3, q = 2 * c2 * c2 * c2 / 27 - c2 * c1 / 3 + c0;
  const REAL d = q * q / 4 + p * p * p / 27;
  std::vector<REAL> r;
  if (d < 0) {
    const REAL m = 2 * std::sqrt(-p / 3);
    const REAL arg = std::clamp(3 * q / (p * m), -1.0, 1.0);
    const REAL th = std::acos(arg) / 3;
    for (int k = 0; k < 3; ++k) r.push_back(m * std::cos(th - 2 * M_PI * k / 3) - c2 / 3);
  } else {
    const REAL u = std::cbrt(-q / 2 + std::sqrt(d)), v = std::cbrt(-q / 2 - std::sqrt(d));
    r.push_back(u + v - c2 / 3);
  }
  std::sort(r.begin(), r.end());
  return r;
}

// n-butane at 350 K and 9.4573 bar, its vapour pressure: the worked example of
// Smith, Van Ness and Abbott, Introduction to Chemical Engineering
// Thermodynamics (7th ed., ch. 3), with Tc = 425.1 K, Pc = 37.96 bar,
// omega = 0.200. Redlich-Kwong gives Z = 0.8305 (vapour) and 0.04331
// (liquid); the comparison with the other cubics gives Peng-Robinson about
// 0.808 and 0.0366, Soave-Redlich-Kwong about 0.819 and 0.0415. The expected
// roots are recomputed here from the textbook cubics in Z, each with its own
// alpha: Redlich-Kwong Tr^-0.5 (form 12), the Soave forms with the slopes of
// the two methods (form 1).
TEST(CubicSolver, ButaneTextbookCompressibilities) {
  const Component butane{"n-butane", 425.1, 3796.0, 0.200};
  const REAL t = 350, p = 945.73, tr = t / butane.tc, w = butane.omega;
  const REAL rt = kR * t;
  struct Want {
    const char* name;
    Family fam;
    int form;
    REAL zv, zl;      // textbook values
    REAL tolv, toll;  // half a unit of their last printed digit
  };
  const Want wants[] = {
      {"Peng-Robinson", Family::kPr, alform::kSoave, 0.808, 0.0366, 5e-4, 5e-5},
      {"Soave-Redlich-Kwong", Family::kSrk, alform::kSoave, 0.819, 0.0415, 5e-4, 5e-5},
      {"Redlich-Kwong", Family::kSrk, alform::kRedlichKwong, 0.8305, 0.04331, 5e-5, 5e-6},
  };
  for (const Want& c : wants) {
    SCOPED_TRACE(c.name);
    std::vector<REAL> roots;
    REAL slope = 0;
    if (c.fam == Family::kPr) {
      slope = 0.37464 + 1.54226 * w - 0.26992 * w * w;
      const REAL alpha = std::pow(1 + slope * (1 - std::sqrt(tr)), 2);
      const REAL a = 0.457235528921 * kR * kR * butane.tc * butane.tc / butane.pc * alpha;
      const REAL b = 0.0777960739039 * kR * butane.tc / butane.pc;
      const REAL A = a * p / (rt * rt), B = b * p / rt;
      roots = closed_form_roots(-(1 - B), A - 3 * B * B - 2 * B, -(A * B - B * B - B * B * B));
    } else {
      slope = 0.480 + 1.574 * w - 0.176 * w * w;
      const REAL alpha = c.form == alform::kRedlichKwong
                             ? 1 / std::sqrt(tr)
                             : std::pow(1 + slope * (1 - std::sqrt(tr)), 2);
      const REAL a = 0.42748023354 * kR * kR * butane.tc * butane.tc / butane.pc * alpha;
      const REAL b = 0.08664034996 * kR * butane.tc / butane.pc;
      const REAL A = a * p / (rt * rt), B = b * p / rt;
      roots = closed_form_roots(-1, A - B - B * B, -A * B);
    }
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_NEAR(roots.back(), c.zv, c.tolv);
    EXPECT_NEAR(roots.front(), c.zl, c.toll);
    const System s = make_system(c.fam, kClassical, {butane}, {c.form}, {{slope, 0, 0}});
    const Result v = s.solve(t, p, {1.0}, 1, 1), l = s.solve(t, p, {1.0}, 2, 1);
    EXPECT_EQ(v.iroot, 1);
    EXPECT_EQ(l.iroot, 1);
    EXPECT_NEAR(v.z, roots.back(), 1e-11);
    EXPECT_NEAR(l.z, roots.front(), 1e-11);
    // At the vapour pressure both phases have nearly the same fugacity under
    // the Soave alphas, fitted to vapour pressures (Redlich-Kwong's is not).
    if (c.form == alform::kSoave) {
      EXPECT_NEAR(v.phi[0], l.phi[0], 0.03);
    }
  }
}

// Pure van der Waals fluid: ln phi = Z - 1 - ln(Z - B) - A/Z.
TEST(CubicSolver, VanDerWaalsBranch) {
  const System s = make_system(Family::kVdw, kClassical, {kPropane});
  const REAL t = 320, p = 1200;
  const Mixture m = s.mix(t, {1.0}, 1);
  const REAL rt = kR * t, A = m.am * p / (rt * rt), B = m.bm * p / rt;
  const std::vector<REAL> roots = closed_form_roots(-1 - B, A, -A * B);
  for (int phase : {1, 2}) {
    const Result r = s.solve_mix(m, t, p, phase, 1, 1);
    const REAL want = phase == 1 ? roots.back() : roots.front();
    EXPECT_NEAR(r.z, want, 1e-11);
    EXPECT_EQ(r.lone, roots.size() == 1 ? 1 : 0);
    EXPECT_NEAR(r.phi[0], r.z - 1 - std::log(r.z - B) - A / r.z, 1e-11);
  }
}

// Liquid asked for at a supercritical state with a single, vapour-like root,
// and vapour asked for at a compressed-liquid state: pseudo-roots.
TEST(CubicSolver, PseudoRoots) {
  const System s = make_system(Family::kPr, kClassical, {kMethane, kButane});
  struct Case {
    REAL t, p;
    RVec x;
    int phase;
  };
  const Case cases[] = {{520, 600, {0.3, 0.7}, 2}, {600, 3000, {0.5, 0.5}, 2},
                        {300, 6000, {0.05, 0.95}, 1}, {250, 9000, {0.1, 0.9}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T " << c.t << " P " << c.p << " phase " << c.phase);
    const Result keep = s.solve(c.t, c.p, c.x, c.phase, 4, 1);
    const Result other = s.solve(c.t, c.p, c.x, 3 - c.phase, 1, 1);
    EXPECT_EQ(keep.iroot, 1);
    EXPECT_NEAR(keep.z, other.z, 1e-12) << "only one root";
    const Result r = s.solve(c.t, c.p, c.x, c.phase, 4);
    EXPECT_EQ(r.iroot, 0);
    EXPECT_EQ(r.lone, 1) << "the one root is the fluid's";
    if (c.phase == 2) {
      EXPECT_LT(r.z, keep.z);
    } else {
      EXPECT_GT(r.z, keep.z);
    }
    EXPECT_GT(r.z, 0.0);
    for (REAL v : r.phi) EXPECT_TRUE(std::isfinite(v));
    for (REAL v : r.dphin) EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(r.hdep));
    // Partial enthalpies still add up to the mixture's: sum x n dH/dn = 0.
    EXPECT_NEAR(dot(c.x, r.dhn), 0.0, 1e-10);
  }
}

// The isotherm P(rho) of a mixture, written from the equation of state, with
// its slope dP/drho = -V^2 dP/dV.
struct Isotherm {
  REAL rt, a, b, d1, d2;
  REAL pres(REAL rho) const {
    const REAL v = 1 / rho;
    return rt / (v - b) - a / ((v - d1 * b) * (v - d2 * b));
  }
  REAL slope(REAL rho) const {
    const REAL v = 1 / rho;
    const REAL q = (v - d1 * b) * (v - d2 * b);
    return -v * v * (-rt / ((v - b) * (v - b)) + a * (2 * v - (d1 + d2) * b) / (q * q));
  }
  // The density in (lo, hi) where the slope is s, by bisection.
  REAL at_slope(REAL s, REAL lo, REAL hi) const {
    const bool rising = slope(hi) > slope(lo);
    for (int it = 0; it < 200; ++it) {
      const REAL mid = 0.5 * (lo + hi);
      if ((slope(mid) < s) == rising) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    return 0.5 * (lo + hi);
  }
};

// ln phi_i of the mixture at a given Z (general branch), without any term a
// pseudo-root adds.
REAL ln_phi_at(const Mixture& m, int i, REAL z, REAL A, REAL B, REAL d1, REAL d2) {
  const REAL bi = m.bbar[i] / m.bm;
  const REAL tm = A / (B * (d1 - d2)) * std::log((z - d1 * B) / (z - d2 * B));
  return (z - 1) * bi - std::log(z - B) + tm * (m.abar[i] / m.am + 1 - bi);
}

// The pseudo-root rebuilt from its construction: the density rho* where the
// isotherm's slope reaches the target s* (vapour 0.1 R T; liquid the larger of
// 0.1 R T and the slope at the pseudo-critical density rho_c =
// 3/(b (1/Omega_b + 1 + delta1 + delta2))), then the extrapolated branch
// through (rho*, P*) solved at P: for the liquid
// P = P* + s* (rho* - c) ln((rho - c)/(rho* - c)), c = 0.7 rho_c, with
// ln(P*/P) added to every ln phi; for the vapour 1/P = 1/P* - (s*/P*^2) u +
// k u^2, u = rho - rho*, vanishing halfway between rho* and rho_c.
TEST(CubicSolver, PseudoRootFollowsTheExtrapolatedBranch) {
  struct Case {
    const char* what;
    Family fam;
    std::vector<Component> comps;
    REAL t, p;
    RVec x;
    int phase;
  };
  const std::vector<Component> c1c4 = {kMethane, kButane}, c3 = {kPropane};
  const REAL c3t = kPropane.tc;
  const Case cases[] = {
      {"supercritical liquid", Family::kPr, c1c4, 520, 600, {0.3, 0.7}, 2},
      {"supercritical liquid", Family::kPr, c1c4, 600, 3000, {0.5, 0.5}, 2},
      {"supercritical liquid", Family::kSrk, c1c4, 520, 600, {0.3, 0.7}, 2},
      {"subcritical liquid, target 0.1 R T", Family::kPr, c3, 0.95 * c3t, 500, {1.0}, 2},
      {"compressed vapour", Family::kPr, c1c4, 300, 6000, {0.05, 0.95}, 1},
      {"compressed vapour", Family::kPr, c1c4, 250, 9000, {0.1, 0.9}, 1},
      {"compressed vapour", Family::kSrk, c1c4, 300, 6000, {0.05, 0.95}, 1},
      {"vapour root of slope below 0.1 R T", Family::kPr, c3, 0.9 * c3t, 2700, {1.0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " " << family_name(c.fam) << " T " << c.t
                                    << " P " << c.p);
    const System s = make_system(c.fam, kClassical, c.comps);
    const REAL omega_b = c.fam == Family::kPr ? 0.0777960739039 : (std::cbrt(2.0) - 1) / 3;
    const Mixture m = s.mix(c.t, c.x, 1);
    const REAL d1 = s.delta1(), d2 = s.delta2(), rt = kR * c.t;
    const Isotherm iso{rt, m.am, m.bm, d1, d2};
    const REAL rhoc = 3 / (m.bm * (1 / omega_b + 1 + d1 + d2));
    REAL rho = 0, extra = 0;
    if (c.phase == 2) {
      const REAL target = std::max(iso.slope(rhoc), 0.1 * rt);
      const REAL rs = iso.at_slope(target, rhoc, (1 - 1e-12) / m.bm);
      const REAL ps = iso.pres(rs), cc = 0.7 * rhoc;
      rho = cc + (rs - cc) * std::exp((c.p - ps) / (target * (rs - cc)));
      extra = std::log(ps / c.p);
    } else {
      const REAL target = 0.1 * rt;
      const REAL rs = iso.at_slope(target, 1e-9 * rhoc, rhoc);
      const REAL ps = iso.pres(rs);
      const REAL du = 0.5 * (rhoc + rs) - rs, beta = target / (ps * ps);
      const REAL k = (beta * du - 1 / ps) / (du * du);
      const REAL g = 1 / ps - 1 / c.p;
      const REAL sq = std::sqrt(beta * beta - 4 * k * g);
      REAL u = (beta + sq) / (2 * k);
      if (!(u > std::min(0.0, du) && u < std::max(0.0, du))) u = (beta - sq) / (2 * k);
      rho = rs + u;
    }
    const REAL want = c.p / (rho * rt);
    const Result r = s.solve_mix(m, c.t, c.p, c.phase, 1);
    ASSERT_EQ(r.iroot, 0);
    EXPECT_NEAR(r.z, want, 1e-7 * want);
    const REAL A = m.am * c.p / (rt * rt), B = m.bm * c.p / rt;
    for (int i = 0; i < s.nc(); ++i)
      EXPECT_NEAR(r.phi[i] - ln_phi_at(m, i, r.z, A, B, d1, d2), extra, 1e-9) << "component " << i;
  }
  // A little lower on that vapour isotherm the root's slope is above 0.1 R T:
  // it stands.
  const System pr = make_system(Family::kPr, kClassical, {kPropane});
  const Result keep1 = pr.solve(0.9 * c3t, 2650, {1.0}, 1, 1, 1);
  const Result r1 = pr.solve(0.9 * c3t, 2650, {1.0}, 1, 1);
  EXPECT_EQ(r1.iroot, 1);
  EXPECT_EQ(r1.z, keep1.z);
  // Without a pseudo-critical density (constants of no known family) the
  // vapour's pseudo-root has no bracket: the true root stands.
  const System other = make_system(Family::kOther, kClassical, {kMethane, kButane});
  const Result keep = other.solve(300, 6000, {0.05, 0.95}, 1, 2, 1);
  const Result r = other.solve(300, 6000, {0.05, 0.95}, 1, 2);
  EXPECT_EQ(r.iroot, 1);
  EXPECT_EQ(r.z, keep.z);
}

// Cubic of the textbook form of either method in A and B (Peng-Robinson:
// Z^3 - (1 - B) Z^2 + (A - 3B^2 - 2B) Z - (AB - B^2 - B^3); Soave-Redlich-Kwong:
// Z^3 - Z^2 + (A - B - B^2) Z - AB), with its closed-form roots.
struct TextbookCubic {
  REAL c2, c1, c0;
  TextbookCubic(Family fam, REAL A, REAL B) {
    if (fam == Family::kPr) {
      c2 = -(1 - B);
      c1 = A - 3 * B * B - 2 * B;
      c0 = -(A * B - B * B - B * B * B);
    } else {
      c2 = -1;
      c1 = A - B - B * B;
      c0 = -A * B;
    }
  }
  std::vector<REAL> roots() const { return closed_form_roots(c2, c1, c0); }
  REAL slope(REAL z) const { return (3 * z + 2 * c2) * z + c1; }
};

// A grid of reduced states through the two-phase region, its spinodals and
// the critical point of a pure component: the vapour gets the largest root,
// the liquid the smallest, as the closed-form roots say. Where the root is
// nearly double (at a spinodal) or triple (at the critical point), F' is
// nearly 0 and both sides carry the rounding of that root, about the square
// or cube root of the machine precision.
TEST(CubicSolver, RootsAgreeWithTheClosedFormAroundTheCriticalPoint) {
  for (Family fam : {Family::kPr, Family::kSrk}) {
    const System s = make_system(fam, kClassical, {kPropane});
    const REAL tc = kPropane.tc, pc = kPropane.pc;
    for (int it = 0; it <= 30; ++it) {
      const REAL t = (0.8 + 0.01 * it) * tc;
      const Mixture m = s.mix(t, {1.0}, 2);
      const REAL rt = kR * t;
      for (int ip = 0; ip <= 62; ++ip) {
        const REAL p = (0.05 + 0.025 * ip) * pc;
        const REAL A = m.am * p / (rt * rt), B = m.bm * p / rt;
        const TextbookCubic cubic(fam, A, B);
        const std::vector<REAL> roots = cubic.roots();
        SCOPED_TRACE(testing::Message() << family_name(fam) << " Tr " << t / tc << " Pr "
                                        << p / pc << " roots " << roots.size());
        for (int phase : {1, 2}) {
          const Result r = s.solve_mix(m, t, p, phase, 2, 1);
          ASSERT_TRUE(std::isfinite(r.z));
          ASSERT_TRUE(std::isfinite(r.phi[0]) && std::isfinite(r.dzdp));
          const REAL want = phase == 1 ? roots.back() : roots.front();
          const REAL tol = std::fabs(cubic.slope(want)) > 1e-3 ? 1e-11 : 2e-5;
          EXPECT_NEAR(r.z, want, tol) << "phase " << phase;
        }
      }
    }
  }
}

// The pseudo-root moves continuously with pressure (no jumps between
// neighbouring states) and approaches the extrapolated branch smoothly.
TEST(CubicSolver, LiquidPseudoRootIsSmoothInPressure) {
  const System s = make_system(Family::kPr, kClassical, {kMethane, kButane});
  const RVec x = {0.3, 0.7};
  REAL prev = 0;
  for (int k = 0; k <= 20; ++k) {
    const REAL p = 400 + 10 * k;
    const Result r = s.solve(520, p, x, 2, 1);
    ASSERT_EQ(r.iroot, 0);
    const REAL rho = p / (r.z * kR * 520);
    if (k > 0) {
      EXPECT_LT(std::fabs(rho - prev), 0.05 * rho);
    }
    prev = rho;
  }
}

TEST(CubicSolver, EdgeCases) {
  const System s = make_system(Family::kSrk, kClassical, {kEthane, kButane});
  const RVec x = {0.5, 0.5};
  // Near-zero pressure vapour: Z = 1 and finite results.
  for (REAL p : {1e-6, 0.0}) {
    const Result r = s.solve(300, p, x, 1, 3);
    EXPECT_EQ(r.z, 1.0);
    for (REAL v : r.phi) EXPECT_NEAR(v, 0.0, 1e-6);
    EXPECT_TRUE(std::isfinite(r.hdep));
    EXPECT_TRUE(std::isfinite(r.dzdp));
  }
  // No attraction, B = 0.01: the single root Z = 1 + B (kept for the liquid).
  {
    const REAL t = 300, b = 0.05, p = 0.01 * kR * t / b;
    const RVec zero = {0.0};
    const RVec bb = {b};
    REAL z = 0, dzdt = 0, dzdp = 0, hdep = 0, sdep = 0, cp = 0, cv = 0, cpcv = 0;
    RVec phi(1), dphit(1), dphip(1), dphin(1), dhn(1), dzn(1);
    const RVec ab = {0.0}, dbbn = {b};
    CubicRoot root;
    for (int phase : {1, 2}) {
      TLCEOS(0.0, 0.0, 0.0, ab.data(), zero.data(), zero.data(), b, 0, 0, bb.data(), zero.data(),
             dbbn.data(), phase, 4, 1, p, 101.325, 0.0, -1.0, t, z, dzdt, dzdp, phi.data(),
             dphit.data(), dphip.data(), dphin.data(), hdep, sdep, cp, cv, cpcv, dhn.data(),
             dzn.data(), 1, root);
      EXPECT_NEAR(z, 1.01, 1e-14);
      EXPECT_NEAR(phi[0], 0.01 - std::log(1.0), 1e-14);  // (Z - 1) - ln(Z - B)
      EXPECT_NEAR(hdep, 0.01, 1e-14);
    }
  }
  // Options leave unasked outputs untouched.
  {
    const Mixture m = s.mix(300, x, 4);
    Result r;
    r.phi.assign(2, 0);
    CubicRoot root;
    RVec untouched(4, -9);
    REAL dzdt = -9, dzdp = -9, hdep = -9, sdep = -9, cp = -9, cv = -9, cpcv = -9;
    TLCEOS(m.am, m.dam, m.d2am, m.abar.data(), m.dabart.data(), m.dabarn.data(), m.bm, m.dbm,
           m.d2bm, m.bbar.data(), m.dbbart.data(), m.dbbarn.data(), 2, 1, 2, 1000, 101.325,
           s.delta1(), s.delta2(), 300, r.z, dzdt, dzdp, r.phi.data(), nullptr, nullptr, nullptr,
           hdep, sdep, cp, cv, cpcv, nullptr, nullptr, 0, root);
    EXPECT_EQ(dzdt, -9.0);
    EXPECT_EQ(hdep, -9.0);
    TLCEOS(m.am, m.dam, m.d2am, m.abar.data(), m.dabart.data(), m.dabarn.data(), m.bm, m.dbm,
           m.d2bm, m.bbar.data(), m.dbbart.data(), m.dbbarn.data(), 2, 2, 2, 1000, 101.325,
           s.delta1(), s.delta2(), 300, r.z, dzdt, dzdp, r.phi.data(), untouched.data(),
           untouched.data() + 2, nullptr, hdep, sdep, cp, cv, cpcv, nullptr, nullptr, 0, root);
    EXPECT_NE(dzdt, -9.0);
    EXPECT_NE(sdep, -9.0);
    EXPECT_EQ(cp, -9.0);
    EXPECT_EQ(cv, -9.0);
    EXPECT_EQ(cpcv, -9.0);
  }
}

// Three real roots: the vapour takes the largest, the liquid the smallest.
TEST(CubicSolver, RootChoiceAmongThreeRoots) {
  const System s = make_system(Family::kPr, kClassical, {kPropane});
  const REAL t = 300, p = 1000;
  const Mixture m = s.mix(t, {1.0}, 1);
  const REAL rt = kR * t, A = m.am * p / (rt * rt), B = m.bm * p / rt;
  const std::vector<REAL> roots =
      closed_form_roots(-(1 - B), A - 3 * B * B - 2 * B, -(A * B - B * B - B * B * B));
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_NEAR(s.solve_mix(m, t, p, 1, 1).z, roots[2], 1e-12);
  EXPECT_NEAR(s.solve_mix(m, t, p, 2, 1).z, roots[0], 1e-12);
}

TEST(VolumeShift, SubtractsTheShiftVolume) {
  const RVec x = {0.25, 0.75}, c0 = {0.0, 0.0}, c = {0.004, -0.002};
  REAL z = 0;
  TLPENE(0.83, 310, 2000, 2, c0.data(), x.data(), z);
  EXPECT_EQ(z, 0.83);
  TLPENE(0.83, 310, 2000, 2, c.data(), x.data(), z);
  EXPECT_NEAR(z, 0.83 - 2000 * (0.25 * 0.004 - 0.75 * 0.002) / (8.314 * 310), 1e-15);
}

}  // namespace
}  // namespace tvx::eostest

namespace tvx::eostest {
namespace {

// With the statistics switch on, each counted kernel adds its calls to its
// slot: 6 the solver, 7 the classical rule (also under the water-term rule),
// 8 the alpha functions.
TEST(CallStatistics, CountedKernelsUseTheirSlots) {
  stat_clear();
  const INTEGER saved = g_gdp.w(gdp::kStatistics);
  g_gdp.w(gdp::kStatistics) = 1;
  const System s = make_system(Family::kPr, kClassical, {kMethane, kButane});
  s.solve(300, 1000, {0.5, 0.5}, 1, 1);
  s.solve(300, 1000, {0.5, 0.5}, 2, 1);
  const System kd = make_system(Family::kPr, kWaterTerm, {kMethane, kWater});
  kd.mix(300, {0.5, 0.5}, 1);
  const System pr = make_system(Family::kPr, kAsymLinear, {kMethane, kButane});
  pr.mix(300, {0.5, 0.5}, 1);
  g_gdp.w(gdp::kStatistics) = saved;
  EXPECT_EQ(g_calls.calls(6), 2);
  EXPECT_EQ(g_calls.calls(7), 3);
  EXPECT_EQ(g_calls.calls(8), 4);
  stat_clear();
  // The CPU-timing switch (word 129) alone times the calls but counts none.
  const INTEGER saved_timing = g_gdp.w(129);
  g_gdp.w(129) = 1;
  s.solve(300, 1000, {0.5, 0.5}, 1, 1);
  g_gdp.w(129) = saved_timing;
  EXPECT_EQ(g_calls.calls(6), 0);
  EXPECT_EQ(g_calls.calls(8), 0);
  stat_clear();
}

// Lines of the report that contain a text.
std::vector<std::string> lines_with(const std::vector<std::string>& lines, const char* text) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) out.push_back(l);
  return out;
}

// Trace level 2 lists the roots and the stored one with the phase; above 4
// the first call after a fugacity routine's entry (trace request 1 or 2)
// adds the state check, whose PDIF is the relative difference between P and
// the pressure of the equation at V; the request is then cleared.
TEST(CubicSolverTrace, RootsAndStateCheck) {
  ReportUnit out(47);
  OTINIT();
  OTSETF(out.unit(), -1, -1, -1);
  const INTEGER saved = g_gdp.w(154);
  const System s = make_system(Family::kPr, kClassical, {kPropane});

  g_gdp.w(154) = 0;
  s.solve(300, 1000, {1.0}, 2, 1);
  EXPECT_TRUE(lines_with(out.take(), "EOS").empty());

  g_gdp.w(154) = 2;
  const Result liq = s.solve(300, 1000, {1.0}, 2, 1);  // three roots
  std::vector<std::string> lines = out.take();
  EXPECT_EQ(lines_with(lines, "EOS ZROOT =").size(), 1u);
  ASSERT_EQ(lines_with(lines, "ZZ=").size(), 1u);
  const std::string zz = lines_with(lines, "ZZ=")[0];
  EXPECT_NE(zz.find("LIQUID"), std::string::npos);
  EXPECT_NEAR(std::stod(zz.substr(zz.find("ZZ=") + 3)), liq.z, 1e-6 * liq.z);
  EXPECT_TRUE(lines_with(lines, "PCHK").empty());

  s.solve(400, 1000, {1.0}, 1, 1);  // above the critical temperature: one root
  lines = out.take();
  EXPECT_EQ(lines_with(lines, "EOS ZROOT - ONE ROOT - Q IS NON-NEGATIVE").size(), 1u);
  ASSERT_EQ(lines_with(lines, "ZZ=").size(), 1u);
  EXPECT_NE(lines_with(lines, "ZZ=")[0].find("VAPOR"), std::string::npos);

  // Below level 5 the request is cleared without a state check.
  g_cubic_eos.trace_request = 2;
  s.solve(300, 1000, {1.0}, 2, 1);
  EXPECT_EQ(g_cubic_eos.trace_request, 0);
  EXPECT_TRUE(lines_with(out.take(), "PCHK").empty());

  g_gdp.w(154) = 5;
  g_cubic_eos.trace_request = 1;
  s.solve(300, 1000, {1.0}, 1, 1);
  EXPECT_EQ(g_cubic_eos.trace_request, 0);
  lines = out.take();
  EXPECT_EQ(lines_with(lines, "PCHK").size(), 1u);
  for (const char* key : {"EOSTYP=", "A=", "B=", "T=", "P=", "Z=", "V=", "V/R="})
    EXPECT_FALSE(lines_with(lines, key).empty()) << key;
  ASSERT_EQ(lines_with(lines, "PDIF=").size(), 1u);
  const std::string pdif = lines_with(lines, "PDIF=")[0];
  EXPECT_LT(std::fabs(std::stod(pdif.substr(pdif.find("PDIF=") + 5))), 1e-10);
  s.solve(300, 1000, {1.0}, 1, 1);  // only the first call after the entry
  EXPECT_TRUE(lines_with(out.take(), "PCHK").empty());

  g_gdp.w(154) = saved;
  OTINIT();
}

}  // namespace
}  // namespace tvx::eostest
