// The liquid-liquid split TLSPLT and the key choices FLAS3L and CALKEY:
// NRTL and Peng-Robinson splits checked against equal activities and
// fugacities computed here, the material balance and the Gibbs energy of
// mixing; the key search and every exit of the split in one table.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "flash/flwrk.hpp"
#include "tests/phaseeq/lltest.hpp"
#include "tests/runtime/report_unit.hpp"

namespace tvx::lltest {
namespace {

REAL sum(const REAL* v, int n) { return std::accumulate(v, v + n, 0.0); }

// Tolerance words the split changes while it runs.
std::array<REAL, 3> tol_words() { return {g_tol.w(7), g_tol.w(12), g_tol.w(13)}; }

// Tight words, so that the split converges to rounding: the second flash
// word (split tolerance / 50) and the bracket word of the inner solve.
void tighten() {
  g_tol.w(4) = 1e-13;
  g_tol.w(14) = 1e-15;
}

class Split : public LlFiles {};

// NRTL binary: both liquids against the binodal solved here from the
// model's closed form; equal activities, balance, sums and a Gibbs energy
// of mixing below the single liquid's.
TEST_F(Split, NrtlTieLine) {
  open_nrtl();
  tighten();
  REAL xa = 0.98, xb = 0.5;
  kPair.binodal(kT, xa, xb);
  ASSERT_GT(xa - xb, 0.3);
  const RVec x = {0.7, 0.3};
  const auto tol0 = tol_words();
  const Result r = split(x, 0, 0, 0, llk::kActivity);
  EXPECT_EQ(tol_words(), tol0);
  ASSERT_EQ(r.ierr, 0);
  ASSERT_GT(r.beta, 0.0);
  ASSERT_LT(r.beta, 1.0);
  // The water key of the searched pair is moved to liquid 2: liquid 2 is
  // the water-rich one.
  EXPECT_EQ(r.l2, 1);
  EXPECT_EQ(r.l1, 2);
  EXPECT_NEAR(x2[0], xa, 1e-9);
  EXPECT_NEAR(x1[0], xb, 1e-9);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(r.beta * x1[i] + (1 - r.beta) * x2[i], x[static_cast<std::size_t>(i)], 1e-12);
  }
  EXPECT_NEAR(sum(x1, 2), 1.0, 1e-10);
  EXPECT_NEAR(sum(x2, 2), 1.0, 1e-10);
  REAL a1, a2, b1, b2, c1, c2;
  kPair.lng(x1[0], kT, a1, a2);
  kPair.lng(x2[0], kT, b1, b2);
  EXPECT_NEAR(x1[0] * std::exp(a1) / (x2[0] * std::exp(b1)), 1.0, 1e-8);
  EXPECT_NEAR(x1[1] * std::exp(a2) / (x2[1] * std::exp(b2)), 1.0, 1e-8);
  kPair.lng(x[0], kT, c1, c2);
  auto g = [](REAL xw, REAL l1, REAL l2) {
    return xw * (std::log(xw) + l1) + (1 - xw) * (std::log(1 - xw) + l2);
  };
  const REAL gsplit = r.beta * g(x1[0], a1, a2) + (1 - r.beta) * g(x2[0], b1, b2);
  EXPECT_LT(gsplit, g(x[0], c1, c2) - 1e-3);
  // D is the liquid-1 over liquid-2 ratio at equilibrium.
  EXPECT_NEAR(ll_dcoef()[0], x1[0] / x2[0], 1e-7);
}

// NRTL of n components (tau_ij = b[i][j]/T, alpha_ij = a[i][j]), data form 1.
BuildMethodData nrtl_general(const std::vector<RVec>& b, const std::vector<RVec>& a) {
  const int n = static_cast<int>(b.size()), n2 = n * n;
  eostest::GeData d = eostest::nrtl_data(n, 1);
  std::fill(d.reals.begin(), d.reals.end(), 0.0);
  auto at = [&](int blk, int i, int j) -> REAL& {
    return d.reals[static_cast<std::size_t>((blk - 1) * n2 + (i - 1) + (j - 1) * n)];
  };
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      if (i == j) continue;
      const auto ui = static_cast<std::size_t>(i - 1), uj = static_cast<std::size_t>(j - 1);
      at(2, i, j) = a[ui][uj];
      at(4, i, j) = b[ui][uj];
    }
  return {1, 1, d.ints, d.reals};
}

class SplitExits : public LlFiles {
 protected:
  // Slots 1 and 2 the NRTL model of the components with tau = b/T.
  // One alpha of 0.2 unless the pairs' alphas are given.
  void open_general(const std::vector<Component>& c, const std::vector<RVec>& b,
                    const std::string& name, std::vector<RVec> alpha = {}) {
    const auto n = static_cast<std::size_t>(c.size());
    if (alpha.empty()) alpha.assign(n, RVec(n, 0.2));
    DatabaseSpec d = kvtest::kv_spec(c, 401, nrtl_general(b, alpha), th::kRouteActivity, 1);
    RVec a(n, 14.0), bb(n, -3000.0);
    a[0] = 16.3872;
    bb[0] = -3885.7;
    d.correlations = {kvtest::antoine_set(a, bb, -42.98)};
    ThSetSpec& s = d.method_sets[0];
    s.code[th::kSlotK2] = 401;
    s.dir[th::kSlotK2] = 1;
    s.option[th::kSlotK2] = th::kRouteActivity;
    s.code[th::kSlotPhi] = 107;
    open_spec(d, name);
    record(static_cast<int>(n));
  }
};

// Exits of the split met on their own systems, with the trace lines the
// flash trace word asks for: a weakly non-ideal binary (tau 0.5 both ways,
// one liquid) iterated to rounding from given keys ends with identical
// liquids; a ternary of water, an organic and a second water-like component
// (its NRTL pairs those of water, ideal with water) outside the two-liquid
// region fails with the partner of the search (water), is retried once with
// the alternative partner (the water-like component, smallest D/X) and then
// fails; with the keys given the same feed is not retried. Every exit
// leaves the failure state and the tolerance words as they were.
TEST_F(SplitExits, IdenticalLiquidsAndTheAlternativePartner) {
  const REAL t = kT;
  const std::vector<RVec> weak = {{0.0, 0.5 * t}, {0.5 * t, 0.0}};
  const std::vector<RVec> ternary = {{0.0, 4.0 * t, 0.0}, {-0.5 * t, 0.0, -0.5 * t},
                                     {0.0, 4.0 * t, 0.0}};
  struct Case {
    const char* name;
    bool three;
    RVec x;
    INTEGER k1, k2;
    INTEGER l1, l2;     // keys after the call
    const char* line;   // trace line of the exit ("" none)
  } const cases[] = {
      {"identical liquids", false, {0.5, 0.5}, 2, 1, 2, 1,
       "TRIVIAL SOLUTION - PHASE 1 COMP = PHASE 2 COMP. IERR=2"},
      {"retried with the alternative partner", true, {0.3, 0.01, 0.69}, 0, 0, 2, 3, ""},
      {"keys given: no retry", true, {0.3, 0.01, 0.69}, 2, 1, 2, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.three) {
      open_general({eostest::kWater, eostest::kButane, eostest::kWater}, ternary, "ternary");
    } else {
      open_general({eostest::kWater, eostest::kButane}, weak, "weak");
    }
    tighten();
    ReportUnit unit(77);
    g_sysunit.report = unit.unit();
    g_gdp.w(136) = 1;  // flash trace: the exits are noted
    const auto tol0 = tol_words();
    const Result r = split(c.x, c.k1, c.k2, 0, llk::kActivity);
    const std::vector<std::string> lines = unit.take();
    EXPECT_EQ(tol_words(), tol0);
    EXPECT_EQ(r.ierr, 1);
    EXPECT_EQ(r.beta, -1.0);
    EXPECT_EQ(r.l1, c.l1);
    EXPECT_EQ(r.l2, c.l2);
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      EXPECT_EQ(x1[i], c.x[i]);
      EXPECT_EQ(x2[i], c.x[i]);
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.line)), *c.line != 0 ? 1 : 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("TLSPLT NOT SOLVED, SINGLE PHASE.")), 1);
    g_gdp.w(136) = 0;
  }
}

// A published ternary tie line: water (1), ethyl acetate (2) and ethanol (3)
// at 343 K with the NRTL parameters of Renon and Prausnitz, Ind. Eng. Chem.
// Process Des. Dev. 8 (1969) 413 (g_ij - g_jj in cal/mol: water/ethyl
// acetate 2510 and 1335, water/ethanol 976 and 88, ethyl acetate/ethanol 301
// and 322; alpha 0.4, 0.3, 0.3), feed 0.52/0.42/0.06. The tie line is the
// worked example of the PyTherm applied-thermodynamics lecture notes
// (github.com/iurisegtovich/PyTherm-applied-thermodynamics, lecture
// GE4-LLE-flash, NRTL liquid-liquid flash of ethyl acetate + water +
// ethanol at 70 C): organic-rich liquid 0.34613 water, 0.58177
// ethyl acetate, 0.07210 ethanol; water-rich liquid 0.94784, 0.02192,
// 0.03024; water-rich share 0.28896 (the notes' own two runs agree to 2e-5).
TEST_F(SplitExits, PublishedTernaryTieLine) {
  const REAL cal = 4.184 / 8.3144598;  // cal/mol over R: b in K
  const std::vector<RVec> b = {{0.0, 2510.0 * cal, 976.0 * cal},
                               {1335.0 * cal, 0.0, 301.0 * cal},
                               {88.0 * cal, 322.0 * cal, 0.0}};
  const std::vector<RVec> alpha = {{0.0, 0.4, 0.3}, {0.4, 0.0, 0.3}, {0.3, 0.3, 0.0}};
  // Poling, Prausnitz and O'Connell, 5th ed., Appendix A (not used by the split).
  constexpr Component kEthylAcetate{"ethyl acetate", 523.3, 3880.0, 0.366};
  open_general({eostest::kWater, kEthylAcetate, eostest::kEthanol}, b, "ethyl acetate", alpha);
  tighten();
  const RVec x = {0.52, 0.42, 0.06};
  const REAL organic[3] = {0.34613, 0.58177, 0.07210};
  const REAL aqueous[3] = {0.94784, 0.02192, 0.03024};
  const Result r = split(x, 0, 0, 0, llk::kActivity, 1, 343.0);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_EQ(r.l2, 1);  // liquid 2 the water-rich one
  EXPECT_NEAR(1.0 - r.beta, 0.28896, 1e-4);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(x1[i], organic[i], 1e-4) << i;
    EXPECT_NEAR(x2[i], aqueous[i], 1e-4) << i;
    EXPECT_NEAR(r.beta * x1[i] + (1 - r.beta) * x2[i], x[i], 1e-12) << i;
  }
}

// Peng-Robinson split of a water/n-octane liquid (water in the equation of
// state, kij 0.5, the order of the constant water/n-alkane kij of Peng and
// Robinson, ACS Symp. Ser. 133 (1980) 393): equal fugacities x phi of both
// components in both liquids by the closed-form Peng-Robinson of the test.
TEST_F(Split, PengRobinsonWaterOctane) {
  open_pr({eostest::kWater, kOctane}, 0.5);
  tighten();
  const RVec x = {0.6, 0.4};
  const Result r = split(x);
  ASSERT_EQ(r.ierr, 0);
  ASSERT_GT(r.beta, 0.0);
  EXPECT_EQ(r.l2, 1);  // water-rich liquid 2
  const RVec v1(x1, x1 + 2), v2(x2, x2 + 2);
  const kvtest::PrResult p1 = kvtest::pr_lnphi(comps, kij, v1, kT, 101.325, false);
  const kvtest::PrResult p2 = kvtest::pr_lnphi(comps, kij, v2, kT, 101.325, false);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(v1[i] * std::exp(p1.lnphi[i]) / (v2[i] * std::exp(p2.lnphi[i])), 1.0, 1e-8) << i;
    EXPECT_NEAR(r.beta * v1[i] + (1 - r.beta) * v2[i], x[i], 1e-12);
  }
  EXPECT_NEAR(r.z1, p1.z, 1e-9);
  EXPECT_NEAR(r.z2, p2.z, 1e-9);
  EXPECT_GT(v2[0], 0.999);
  EXPECT_GT(v1[1], 0.99);
}

// Key search and every way out of the split on the NRTL pair: TLKLLE calls
// counted against the full search (one pivot pair; the partner of a binary
// without a call), the failure state, and the tolerance words restored.
struct PathCase {
  const char* name;
  bool ideal;
  RVec x;
  INTEGER k1, k2;
  bool reversed_start;  // known compositions, liquid 1 the organic one
  INTEGER option;       // flash option word
  REAL word4, word7;    // tolerance words (0: as preset)
  INTEGER ierr;         // expected
  int calls;            // TLKLLE calls less the full search's (-99: not checked)
  INTEGER l1, l2;       // keys after the call (-1: not checked)
};

TEST_F(Split, KeyPaths) {
  open_nrtl();
  const RVec x = {0.7, 0.3};
  const Result full = split(x);
  ASSERT_EQ(full.ierr, 0);
  const PathCase cases[] = {
      {"searched: water moved to liquid 2", false, x, 0, 0, false, 0, 0, 0, 0, 0, 2, 1},
      {"keys given: no search call", false, x, 2, 1, false, 0, 0, 0, 0, -1, 2, 1},
      {"water given as L1KEY stays", false, x, 1, 2, false, 0, 0, 0, 0, -99, 1, 2},
      {"one key given: partner of a binary without a call", false, x, 2, 0, false, 0, 0, 0, 0, -1, 2, 1},
      {"orientation: stored liquids reversed", false, x, 1, 2, true, 0, 0, 0, 0, -99, 1, 2},
      {"key D within 5E-7 of 1", true, x, 1, 2, false, 0, 0, 0, 1, -99, 1, 2},
      {"one component present: no pivot", false, {1.0 - 1e-9, 1e-9}, 0, 0, false, 0, 0, 0, 1, -99, -1, -1},
      {"trivial fraction", false, {0.99, 0.01}, 2, 1, false, 0, 0, 0, 1, -99, 2, 1},
      {"iteration limit 300", false, x, 2, 1, false, 0, -1.0, 0, 1, -99, 2, 1},
      {"iteration limit 100 with option 2", false, x, 2, 1, false, 2, 0, -1.0, 1, -99, 2, 1},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ideal) open_nrtl(true);
    g_gcl.w(24) = c.option;
    if (c.word4 != 0) g_tol.w(4) = c.word4;
    if (c.word7 != 0) g_tol.w(7) = c.word7;
    INTEGER known = 0;
    if (c.reversed_start) {
      x1[0] = 0.4;
      x1[1] = 0.6;
      x2[0] = 0.97;
      x2[1] = 0.03;
      known = 1;
    }
    const auto tol0 = tol_words();
    const Result r = split(c.x, c.k1, c.k2, known, llk::kActivity);
    EXPECT_EQ(tol_words(), tol0);
    EXPECT_EQ(r.ierr, c.ierr);
    if (c.l1 >= 0) {
      EXPECT_EQ(r.l1, c.l1);
    }
    if (c.l2 >= 0) {
      EXPECT_EQ(r.l2, c.l2);
    }
    if (c.calls != -99 && c.ierr == 0) {
      EXPECT_EQ(r.dcalls - full.dcalls, c.calls);
    }
    if (c.ierr != 0) {
      EXPECT_EQ(r.beta, -1.0);
      for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(x1[i], c.x[i]);
        EXPECT_EQ(x2[i], c.x[i]);
      }
    } else {
      // The key of liquid 1 is the richer in liquid 1.
      EXPECT_GT(x1[r.l1 - 1], x2[r.l1 - 1]);
      EXPECT_NEAR(r.beta * x1[0] + (1 - r.beta) * x2[0], c.x[0], 1e-4);  // default tolerances
    }
    if (c.option == 2) {
      EXPECT_EQ(r.dcalls, 101);  // start + 100 iterations
    } else if (c.word4 < 0) {
      EXPECT_EQ(r.dcalls, 301);  // start + 300 iterations
    }
    if (c.ierr == 1 && c.x[1] < 5e-7) {
      EXPECT_EQ(r.dcalls, 0);
    }
    if (c.ideal) {
      EXPECT_EQ(r.dcalls, 1);
    }
    g_gcl.w(24) = 0;
    g_tol.w(4) = tol::kDefaults[3];
    g_tol.w(7) = tol::kDefaults[6];
    if (c.ideal) open_nrtl();
  }
}

// FLAS3L: given keys cost one TLKLLE call for the start compositions and
// set the key-search word and the key words; a failed choice (every
// partner D = 1 in an ideal solution) keeps the incoming compositions and
// the key-search word.
TEST_F(Split, Flas3lKeyChoice) {
  open_nrtl();
  const INTEGER ipres[2] = {1, 1};
  const RVec x = {0.7, 0.3};
  auto choose = [&](INTEGER& k1, INTEGER& k2) {
    REAL beta = 0.25, z1 = 0, z2 = 0;
    INTEGER ierr = -1;
    g_gdp.w(gdp::kStatistics) = 1;
    const INTEGER c0 = g_calls.calls(llk::kStatDcoef);
    FLAS3L(ipres, k1, k2, 1, 0, llk::kActivity, 2, 2, 0, g_sysunit.report, 101.325, kT, x.data(),
           beta, ierr, x1, x2, x.data(), ll_dcoef(), ll_vec(1, l2p::kVecCoef),
           ll_vec(2, l2p::kVecCoef), ll_dcoef(1), ll_dcoef(2), z1, z2);
    g_gdp.w(gdp::kStatistics) = 0;
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(beta, 0.25);
    return g_calls.calls(llk::kStatDcoef) - c0;
  };
  g_fl3.w(fl3::kIhvlle) = 2;
  INTEGER k1 = 1, k2 = 2;
  EXPECT_EQ(choose(k1, k2), 1);
  EXPECT_EQ(g_fl3.w(fl3::kIhvlle), 1);
  EXPECT_EQ(g_fl3.w(fl3::kL1Key), 1);  // a given water key stays
  EXPECT_EQ(g_fl3.w(fl3::kL2Key), 2);
  EXPECT_EQ(x1[0], 1.0 - 1e-4 * 200);  // trace fraction 0.02 of an activity method
  EXPECT_EQ(x2[1], 1.0 - 0.02);
  // Full search: one pivot pair and one partner trial; water to liquid 2.
  k1 = k2 = 0;
  EXPECT_EQ(choose(k1, k2), 3);
  EXPECT_EQ(k2, 1);

  open_nrtl(true);
  g_fl3.w(fl3::kIhvlle) = 2;
  x1[0] = 0.3;
  x1[1] = 0.7;
  x2[0] = 0.9;
  x2[1] = 0.1;
  k1 = 1;
  k2 = 0;
  choose(k1, k2);
  EXPECT_EQ(k2, 0);
  EXPECT_EQ(g_fl3.w(fl3::kIhvlle), 2);
  EXPECT_EQ(g_fl3.w(fl3::kL2Key), 0);
  EXPECT_EQ(x1[0], 0.3);
  EXPECT_EQ(x2[0], 0.9);
}

// CALKEY: without stored compositions the search's last trial pair is
// oriented (the fractions exchanged with the liquids) and evaluated.
TEST_F(Split, CalkeyOrientsTheTrialPair) {
  open_nrtl();
  const INTEGER ipres[2] = {1, 1};
  const RVec x = {0.7, 0.3};
  INTEGER k1 = 0, k2 = 0, ierr = -1;
  REAL f1 = 0.2, f2 = 0.0;
  CALKEY(ipres, k1, k2, 1, 0, llk::kActivity, 2, 2, 101.325, kT, x.data(), f1, f2, ierr, x1, x2,
         x.data(), ll_dcoef(), ll_vec(1, l2p::kVecCoef), ll_vec(2, l2p::kVecCoef), ll_dcoef(1),
         ll_dcoef(2));
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(k2, 1);
  ASSERT_EQ(k1, 2);
  EXPECT_GT(x1[1], x2[1]);  // liquid 1 rich in its key
  EXPECT_NEAR(f1 + f2, 1.0, 1e-15);
  REAL a1, a2, b1, b2;
  kPair.lng(x1[0], kT, a1, a2);
  kPair.lng(x2[0], kT, b1, b2);
  EXPECT_NEAR(ll_dcoef()[0], std::exp(b1 - a1), 1e-9);  // D of the compositions at hand
}

}  // namespace
}  // namespace tvx::lltest
