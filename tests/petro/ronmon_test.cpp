// Octane blending by the hydrocarbon-type interaction model: the group
// table from the set's group properties, the pair defects and the
// volume-weighted quadratic blend.
#include "petro/ronmon.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "datamgr/gblock.hpp"
#include "datamgr/syinit.hpp"
#include "petro/rpblend.hpp"
#include "sstest.hpp"
#include "tests/runtime/report_unit.hpp"

namespace tvx::sstest {
namespace {

// Group interaction coefficients (olefins-aromatics, olefins-saturates,
// aromatics-saturates) of the model.
struct Coef {
  REAL oa, os, as;
};
constexpr Coef kRonmonRon = {0.0404, -0.1462, -0.0485};
constexpr Coef kMon = {0.0444, -0.0916, 0.0364};

using Row = std::array<REAL, 3>;  // olefins, aromatics, saturates
constexpr Row kOlefin = {1, 0, 0}, kAromatic = {0, 1, 0}, kSaturate = {0, 0, 1}, kNone = {0, 0, 0};

struct Result {
  REAL value;
  RVec b, h;  // interaction-free octanes; pair defects (nc by nc)
};

// RONSSI on volume fractions w, octanes v and group rows u.
Result ronssi(INTEGER iprop, const RVec& w, const RVec& v, const std::vector<Row>& u) {
  const auto n = static_cast<INTEGER>(w.size());
  RVec g(3 * w.size()), b(w.size()), h(w.size() * w.size()), d(w.size());
  for (std::size_t i = 0; i < w.size(); ++i)
    for (std::size_t c = 0; c < 3; ++c) g[c * w.size() + i] = u[i][c];
  Result r{0.0, {}, {}};
  RONSSI(iprop, rbb::kVolume, w.data(), w.data(), v.data(), n, 3, g.data(), b.data(), h.data(),
         d.data(), 0, r.value);
  r.b = b;
  r.h = h;
  return r;
}

// The 6 by 6 form of the pair sums: p = (Bi, Bi, Bi, Bj, Bj, Bj), q = (ui,
// 0), r = (0, uj), K6 four copies of the 3 by 3 interaction block.
void six_by_six(const Coef& c, REAL bi, REAL bj, const Row& ui, const Row& uj, REAL& num, REAL& den) {
  const REAL k3[3][3] = {{0, c.oa, c.os}, {c.oa, 0, c.as}, {c.os, c.as, 0}};
  REAL p[6], q[6] = {}, r[6] = {};
  for (int a = 0; a < 3; ++a) {
    p[a] = bi;
    p[a + 3] = bj;
    q[a] = ui[static_cast<std::size_t>(a)];
    r[a + 3] = uj[static_cast<std::size_t>(a)];
  }
  num = den = 0.0;
  for (int s = 0; s < 6; ++s) {
    for (int t = 0; t < 6; ++t) {
      const REAL f = (1.0 - k3[s % 3][t % 3]) * (p[s] + p[t]) / 2.0;
      num += f * (q[s] * r[t] + q[t] * r[s]);
      den += f * (q[s] * q[t] + r[s] * r[t]);
    }
  }
}

TEST(Ronssi, BlendCases) {
  struct Case {
    const char* what;
    INTEGER iprop;
    RVec w, v;
    std::vector<Row> u;
    REAL expect;
  };
  const std::vector<Case> cases = {
      {"one component", ronp::kRon, {1.0}, {93.0}, {{0.2, 0.3, 0.5}}, 93.0},
      {"one component without group data", ronp::kMon, {1.0}, {81.0}, {kNone}, 81.0},
      {"two saturates: linear by volume", ronp::kRon, {0.3, 0.7}, {100.0, 60.0}, {kSaturate, kSaturate},
       0.3 * 100.0 + 0.7 * 60.0},
      {"no group data: volume average", ronp::kRon, {0.2, 0.5, 0.3}, {90, 95, 100},
       {kNone, kNone, kNone}, 0.2 * 90 + 0.5 * 95 + 0.3 * 100},
      // Hand: H = 1 - (95 + 90)(1 - c_OS) / (95 + 90) = c_OS; value = 0.25 95
      // + 0.25 90 + 0.5 92.5 (1 - c_OS) = 99.26 against 92.5 linear.
      {"olefin and saturate, RON", ronp::kRon, {0.5, 0.5}, {95.0, 90.0}, {kOlefin, kSaturate},
       0.25 * 95 + 0.25 * 90 + 0.5 * 92.5 * (1 + 0.1462)},
      {"olefin and saturate, MON", ronp::kMon, {0.5, 0.5}, {85.0, 88.0}, {kOlefin, kSaturate},
       0.25 * 85 + 0.25 * 88 + 0.5 * 86.5 * (1 + 0.0916)},
      {"aromatic and saturate, MON", ronp::kMon, {0.4, 0.6}, {100.0, 70.0}, {kAromatic, kSaturate},
       0.16 * 100 + 0.36 * 70 + 0.48 * 85.0 * (1 - 0.0364)},
      // A component without group data blends linearly with the others.
      {"one component without group data", ronp::kRon, {0.5, 0.5}, {95.0, 90.0}, {kOlefin, kNone},
       92.5},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ronssi(c.iprop, c.w, c.v, c.u).value, c.expect, 1e-10) << c.what;
  }
  EXPECT_NEAR(ronssi(ronp::kRon, {0.5, 0.5}, {95.0, 90.0}, {kOlefin, kSaturate}).value, 99.26, 0.005);
  EXPECT_NEAR(ronssi(ronp::kRon, {0.5, 0.5}, {95.0, 90.0}, {kOlefin, kSaturate}).h[1], -0.1462, 1e-12);
}

TEST(Ronssi, ClosedFormsMatchTheSixBySixSums) {
  // Mixed group rows (unit sums): Q_i = 1 - 2 (c_OA O A + c_OS O S + c_AS
  // A S), B_i = V_i / Q_i, and H_ij = 1 - N / E with N and E the 6 by 6 sums.
  const std::vector<Row> u = {{0.2, 0.3, 0.5}, {0.0, 0.6, 0.4}, {0.7, 0.1, 0.2}, {0.1, 0.1, 0.8}};
  const RVec w = {0.1, 0.4, 0.3, 0.2}, v = {92.0, 104.0, 97.0, 75.0};
  for (INTEGER iprop : {ronp::kRon, ronp::kMon}) {
    const Coef& c = iprop == ronp::kRon ? kRonmonRon : kMon;
    const Result r = ronssi(iprop, w, v, u);
    const std::size_t n = w.size();
    for (std::size_t i = 0; i < n; ++i) {
      const REAL q = 1.0 - 2.0 * (c.oa * u[i][0] * u[i][1] + c.os * u[i][0] * u[i][2] + c.as * u[i][1] * u[i][2]);
      EXPECT_NEAR(r.b[i], v[i] / q, 1e-10) << i;
      EXPECT_EQ(r.h[i * n + i], 0.0);
      for (std::size_t j = i + 1; j < n; ++j) {
        REAL num = 0, den = 0;
        six_by_six(c, r.b[i], r.b[j], u[i], u[j], num, den);
        EXPECT_NEAR(r.h[j * n + i], 1.0 - num / den, 1e-12) << i << "," << j;
        EXPECT_EQ(r.h[j * n + i], r.h[i * n + j]);
      }
    }
    // The blend formed from the defects.
    REAL s = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) s += w[i] * w[j] * (v[i] + v[j]) / 2.0 * (1.0 - r.h[j * n + i]);
    EXPECT_NEAR(r.value, s, 1e-10);
  }
}

TEST(Ronssi, DoesNotDependOnComponentOrder) {
  std::vector<Row> u = {{0.2, 0.3, 0.5}, {0.0, 0.6, 0.4}, {0.7, 0.1, 0.2}, {0.1, 0.1, 0.8}, kNone};
  RVec w = {0.1, 0.3, 0.3, 0.2, 0.1}, v = {92.0, 104.0, 97.0, 75.0, 88.0};
  const REAL ref = ronssi(ronp::kRon, w, v, u).value;
  std::vector<int> perm = {0, 1, 2, 3, 4};
  int tried = 0;
  while (std::next_permutation(perm.begin(), perm.end()) && tried++ < 40) {
    RVec w2, v2;
    std::vector<Row> u2;
    for (int k : perm) {
      w2.push_back(w[static_cast<std::size_t>(k)]);
      v2.push_back(v[static_cast<std::size_t>(k)]);
      u2.push_back(u[static_cast<std::size_t>(k)]);
    }
    EXPECT_NEAR(ronssi(ronp::kRon, w2, v2, u2).value, ref, 1e-11);
  }
}

// A refinery property set as the group loader sees it: property number ->
// basis and component values.
struct FakeSet {
  std::map<INTEGER, std::pair<INTEGER, RVec>> props;
};
FakeSet g_fake;
RpFetched fake_fetch(INTEGER iprop) {
  const auto it = g_fake.props.find(iprop);
  if (it == g_fake.props.end()) return {};
  return {0, it->second.first, it->second.second.data()};
}

RVec load(INTEGER nc) {
  RVec g(3 * static_cast<std::size_t>(nc), -1.0);
  ron_load(0, nc, g.data(), fake_fetch);
  return g;
}

TEST(RonLoad, GroupTableFromTheSet) {
  struct Case {
    const char* what;
    std::map<INTEGER, std::pair<INTEGER, RVec>> props;
    RVec g;  // 2 components, column-major: olefins, aromatics, saturates
  };
  const std::vector<Case> cases = {
      {"no group data", {}, {0, 0, 0, 0, 0, 0}},
      {"totals on the volume basis; rows normalised",
       {{ronp::kOle1, {3, {10, 0}}}, {ronp::kOleB, {3, {10, 20}}}, {ronp::kAroTotal, {3, {30, 20}}},
        {ronp::kAro1, {3, {99, 99}}}, {ronp::kNaphthene, {3, {10, 10}}}, {ronp::kParTotal, {3, {40, 50}}},
        {ronp::kParN, {3, {99, 99}}}},
       {0.2, 0.2, 0.3, 0.2, 0.5, 0.6}},
      {"total aromatics on a mole basis: the six aromatics instead",
       {{ronp::kAroTotal, {1, {50, 50}}}, {ronp::kAro1, {3, {10, 20}}}, {ronp::kAro2, {3, {5, 0}}},
        {ronp::kAro7, {3, {5, 0}}}, {ronp::kParTotal, {3, {80, 80}}}},
       {0, 0, 0.2, 0.2, 0.8, 0.8}},
      {"no total paraffins: the four paraffin classes",
       {{ronp::kNaphthene, {3, {20, 0}}}, {ronp::kParN, {3, {30, 10}}}, {ronp::kParI, {3, {10, 10}}},
        {ronp::kParA, {3, {20, 0}}}, {ronp::kParP, {2, {20, 80}}}, {ronp::kAroTotal, {3, {20, 0}}}},
       {0, 0, 0.2, 0, 0.8, 1.0}},
      {"olefins on a mass basis are left out",
       {{ronp::kOle1, {2, {50, 50}}}, {ronp::kOleC, {3, {25, 0}}}, {ronp::kParTotal, {3, {75, 100}}}},
       {0.25, 0, 0, 0, 0.75, 1.0}},
  };
  for (const Case& c : cases) {
    g_fake.props = c.props;
    const RVec g = load(2);
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(g[k], c.g[k], 1e-12) << c.what << " element " << k;
  }
}

TEST(RonLoad, WrongBasisFlag) {
  g_fake.props = {{ronp::kAroTotal, {1, {50.0}}}, {ronp::kAro1, {3, {10.0}}}};
  RVec g(3, 0.0);
  INTEGER ierr = 7;
  RONLD2(0, ronp::kAroTotal, rgrp::kAromatics, 1, g.data(), ierr, fake_fetch);
  EXPECT_EQ(ierr, kRonWrongBasis);
  EXPECT_EQ(g[1], 0.0);
  RONLD2(0, ronp::kAro1, rgrp::kAromatics, 1, g.data(), ierr, fake_fetch);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(g[1], 10.0);
  RONLD2(0, ronp::kAro2, rgrp::kAromatics, 1, g.data(), ierr, fake_fetch);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(g[1], 10.0);
}

class Ronsim : public SsDb {
 protected:
  void TearDown() override { g_gdp.w(153) = 0; }
};

TEST_F(Ronsim, VolumeAverageWithoutGroupData) {
  // The sample's components have no refinery set: no group data, so the
  // blend is the standard liquid volume average (w = x M / SG).
  const RVec x = {0.1, 0.2, 0.3, 0.4, 0.0, 0.0, 0.0}, v = {107.0, 108.0, 105.0, 94.0, 0.0, 0.0, 0.0};
  REAL s = 0.0, sv = 0.0;
  for (int i = 1; i <= 4; ++i) {
    const REAL w = x[static_cast<std::size_t>(i - 1)] * comp(i).mw / comp(i).sg;
    s += w;
    sv += w * v[static_cast<std::size_t>(i - 1)];
  }
  REAL value = -7.0;
  RONSIM(ronp::kRon, rbb::kVolume, x.data(), v.data(), kNc, value);
  EXPECT_NEAR(value, sv / s, 1e-10);
  // One component: its own octane.
  const RVec one = {0, 0, 1, 0, 0, 0, 0};
  RONSIM(ronp::kMon, rbb::kVolume, one.data(), v.data(), kNc, value);
  EXPECT_NEAR(value, 105.0, 1e-12);
}

TEST_F(Ronsim, EmptyCompositionAndTrace) {
  ReportUnit rep(63);
  const INTEGER saved = g_sysunit.report;
  g_sysunit.report = rep.unit();
  const RVec zero(kNc, 0.0), v(kNc, 90.0);
  REAL value = -7.0;
  g_gdp.w(153) = 1;
  RONSIM(ronp::kRon, rbb::kVolume, zero.data(), v.data(), kNc, value);
  EXPECT_EQ(value, 0.0);
  std::vector<std::string> lines = rep.take();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "BAD COMPOSITION - GET OUT OF RONSIM");
  // Units digit 4 (tens digit ignored): entry and exit lines of both steps.
  g_gdp.w(153) = 14;
  const RVec x = {0.5, 0.5, 0, 0, 0, 0, 0};
  RONSIM(ronp::kMon, rbb::kVolume, x.data(), v.data(), kNc, value);
  lines = rep.take();
  auto has = [&](const std::string& head) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
  };
  EXPECT_TRUE(has(" ENTERED RONLD1 - NOCLOC="));
  EXPECT_TRUE(has("RONLD2 - IPROP="));
  EXPECT_TRUE(has(" COMP   OLEFINS       AROMATICS     SATURATES"));
  EXPECT_TRUE(has(" LEAVING RONLD1 - JERR ="));
  EXPECT_TRUE(has(" ENTERED RONSSI - MON CALC. -- JBASIS="));
  EXPECT_TRUE(has("COMPONENT   CALCD OCTANE NUMBER"));
  EXPECT_TRUE(has(" KXY("));
  EXPECT_TRUE(has(" TKIJ(I,J)..."));
  EXPECT_TRUE(has(" LEAVING RONSSI - VALUE ="));
  // Trace off: nothing printed.
  g_gdp.w(153) = 10;
  RONSIM(ronp::kMon, rbb::kVolume, x.data(), v.data(), kNc, value);
  EXPECT_TRUE(rep.take().empty());
  g_sysunit.report = saved;
}

}  // namespace
}  // namespace tvx::sstest
