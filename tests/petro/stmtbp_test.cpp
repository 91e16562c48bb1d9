// The component TBP curve worked by hand (groups, averages of the ends, the
// anchored interpolation, the weight basis), the water left out and
// restored, the statuses, and the conversion chain: cracking correction,
// Maxwell-Bonnell at 10 mmHg, D1160 and D2887 never decreasing, resumed
// chains equal to direct ones.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "petro/std86a.hpp"
#include "petro/stmtbp.hpp"
#include "tests/runtime/report_unit.hpp"

namespace tvx {
namespace {

using Curve = std::array<REAL, kCurvePoints>;
constexpr REAL kSentinel = -777.0;

// A component list with its work arrays; components 1..n sorted by boiling
// point unless the order is given.
struct Mix {
  std::vector<REAL> mw, tb, sg, f;
  std::vector<INTEGER> order;
  std::vector<REAL> cum, mid;
  INTEGER water = 0;
  Curve curve{}, tbpc{};
  REAL ibp = 0, ep = 0;
  INTEGER iflag = 0, ierr = -1, iwt = 0;

  void add(REAL m, REAL t, REAL s, REAL flow) {
    mw.push_back(m);
    tb.push_back(t);
    sg.push_back(s);
    f.push_back(flow);
    order.push_back(static_cast<INTEGER>(order.size()) + 1);
    cum.push_back(0);
    mid.push_back(0);
  }
  INTEGER nc() const { return static_cast<INTEGER>(mw.size()); }
  void run(INTEGER jflag, INTEGER method = 2, REAL k = 0.01, REAL j = 0.98, INTEGER iprint = 0,
           INTEGER iunit = 0) {
    STMTBP(iflag, jflag, ierr, iprint, iunit, method, water, nc(), order.data(), k, j, ibp, ep, iwt, mw.data(),
           tb.data(), sg.data(), f.data(), cum.data(), mid.data(), curve.data(), tbpc.data());
  }
};

// Four components of equal liquid volume at 300, 350, 400 and 450 K, and
// water (boiling among them) with a large flow.
Mix hand_case() {
  Mix m;
  const std::array<REAL, 4> mw = {100, 140, 180, 220}, sg = {0.70, 0.75, 0.80, 0.85};
  const std::array<REAL, 4> tb = {300, 350, 400, 450};
  for (std::size_t i = 0; i < 4; ++i) m.add(mw[i], tb[i], sg[i], sg[i] / mw[i]);
  m.add(18.015, 373.15, 1.0, 5.0);
  m.water = 5;
  m.order = {1, 2, 5, 3, 4};
  return m;
}

// A wide petroleum cut: twelve components 330-700 K with rising volumes.
Mix wide_cut() {
  Mix m;
  for (int i = 0; i < 12; ++i) {
    const REAL t = 330.0 + 33.6 * i;
    m.add(80.0 + 25.0 * i, t, 0.68 + 0.02 * i, 1.0 + 0.3 * std::sin(i));
  }
  return m;
}

TEST(Stmtbp, HandCase) {
  Mix m = hand_case();
  m.run(crv::kTbp);
  ASSERT_EQ(m.ierr, 0);
  EXPECT_EQ(m.iflag, crv::kTbp);
  const std::vector<std::pair<int, REAL>> want = {{1, 300}, {6, 325}, {11, 375}, {17, 435}, {21, 450}};
  for (const auto& [i, t] : want) EXPECT_NEAR(m.curve[static_cast<std::size_t>(i - 1)], t, 1e-9) << 5 * (i - 1) << " %";
  EXPECT_NEAR(m.ibp, 300, 1e-12);
  EXPECT_NEAR(m.ep, 450, 1e-12);
  EXPECT_EQ(m.curve, m.tbpc);
  EXPECT_EQ(m.f[4], 5.0);  // the water flow restored
  EXPECT_EQ(g_crvend.tbp000, 300.0);
  EXPECT_EQ(g_crvend.tbp100, 450.0);
  // The same curve without any water at all.
  Mix dry = hand_case();
  dry.f[4] = 0.0;
  dry.water = 0;
  dry.run(crv::kTbp);
  EXPECT_EQ(dry.curve, m.curve);
}

// Boiling points within 1 K of their neighbours chain into one group: a
// flat curve at the last member's boiling point.
TEST(Stmtbp, OneGroupIsFlat) {
  Mix m;
  for (REAL t : {400.0, 400.6, 401.4, 402.2}) m.add(120, t, 0.78, 1.0);
  m.run(crv::kTbp);
  ASSERT_EQ(m.ierr, 0);
  for (REAL t : m.curve) EXPECT_DOUBLE_EQ(t, 402.2);
}

// The initial point averages the first k of the volume; k = 0.01 gives the
// stored 1 % average.
TEST(Stmtbp, InitialPointAveragesTheFront) {
  struct Case {
    REAL k, ibp;
  };
  // 2 % at 300 K, 98 % at 350 K (by volume).
  for (const Case& c : {Case{0.01, 300.0}, Case{0.05, (300.0 * 0.02 + 350.0 * 0.03) / 0.05},
                        Case{0.02, 300.0}, Case{0.0, 300.0}}) {
    Mix m;
    m.add(100, 300, 0.7, 0.02 * 0.7 / 100);
    m.add(100, 350, 0.7, 0.98 * 0.7 / 100);
    m.run(crv::kTbp, 2, c.k);
    ASSERT_EQ(m.ierr, 0);
    EXPECT_NEAR(m.ibp, c.ibp, 1e-9) << c.k;
    EXPECT_NEAR(m.curve[0], c.ibp, 1e-9) << c.k;
    EXPECT_NEAR(g_crvend.tbp000, 300.0, 1e-9);
  }
}

// Weight basis: equal masses give the hand case's curve whatever the
// gravities; iwt is left 0 and tbpc untouched.
TEST(Stmtbp, WeightBasis) {
  Mix m = hand_case();
  for (int i = 0; i < 4; ++i) m.f[static_cast<std::size_t>(i)] = 1.0 / m.mw[static_cast<std::size_t>(i)];
  m.sg = {0.6, 0.9, 0.7, 1.1, 1.0};
  m.tbpc.fill(kSentinel);
  m.run(crv::kTbpWeight);
  ASSERT_EQ(m.ierr, 0);
  EXPECT_EQ(m.iflag, crv::kTbpWeight);
  EXPECT_EQ(m.iwt, 0);
  for (REAL t : m.tbpc) EXPECT_EQ(t, kSentinel);
  const std::vector<std::pair<int, REAL>> want = {{1, 300}, {6, 325}, {11, 375}, {17, 435}, {21, 450}};
  for (const auto& [i, t] : want) EXPECT_NEAR(m.curve[static_cast<std::size_t>(i - 1)], t, 1e-9) << i;
  // The volume basis of the same flows differs.
  Mix v = m;
  v.run(crv::kTbp);
  EXPECT_GT(std::fabs(v.curve[10] - m.curve[10]), 1.0);
}

// No positive volume: status 1, curve and iflag untouched, water restored;
// negative flows count as zero.
TEST(Stmtbp, NoVolumeAndNegativeFlows) {
  struct Case {
    const char* what;
    std::vector<REAL> f;
  };
  for (const Case& c : {Case{"water only", {0, 0, 0, 0, 5}}, Case{"negative", {-1, -2, 0, -1, 5}}}) {
    Mix m = hand_case();
    m.f = c.f;
    m.curve.fill(kSentinel);
    m.iwt = 0;
    m.run(crv::kTbpWeight);
    EXPECT_EQ(m.ierr, kCurveNoVolume) << c.what;
    EXPECT_EQ(m.iflag, 0) << c.what;
    EXPECT_EQ(m.iwt, 0) << c.what;
    EXPECT_EQ(m.f[4], 5.0) << c.what;
    for (REAL t : m.curve) EXPECT_EQ(t, kSentinel) << c.what;
  }
  Mix neg = hand_case();
  neg.f[1] = -3.0;
  neg.run(crv::kTbp);
  Mix zero = hand_case();
  zero.f[1] = 0.0;
  zero.run(crv::kTbp);
  EXPECT_EQ(neg.curve, zero.curve);
  EXPECT_EQ(neg.f[1], -3.0);
}

// D86 methods without a conversion (5 names a package method, 7 is none):
// status 2, the TBP left in the curve, water restored. Unknown kinds give
// status 2 as well.
TEST(Stmtbp, NoD86PointsIsAStatus) {
  for (INTEGER method : {5, 7}) {
    Mix m = hand_case();
    m.run(crv::kD86, method);
    EXPECT_EQ(m.ierr, kCurveNoPoints) << method;
    EXPECT_EQ(m.iflag, crv::kTbp) << method;
    EXPECT_EQ(m.curve, m.tbpc) << method;
    EXPECT_EQ(m.f[4], 5.0);
  }
  for (INTEGER kind : {0, 9, -1}) {
    Mix m = hand_case();
    m.run(kind);
    EXPECT_EQ(m.ierr, kCurveNoPoints) << kind;
  }
}

// Removing the cracking correction: a corrected 506.0 F is 500 F observed
// (API correction T + 10^(0.00473 T - 1.587)); nothing changes at or below
// 475 F.
TEST(CrackingCorrection, RemovedAbove475F) {
  EXPECT_NEAR(k_to_f(d86_uncracked(f_to_k(506.0))), 500.0, 0.05);
  for (REAL t : {600.0, 700.0, 800.0}) {
    const REAL x = k_to_f(d86_uncracked(f_to_k(t)));
    EXPECT_NEAR(x + std::pow(10.0, 0.00473 * x - 1.587), t, 0.001 * t) << t;
  }
  for (REAL t : {300.0, 475.0}) EXPECT_DOUBLE_EQ(d86_uncracked(f_to_k(t)), f_to_k(t));
}

// D86 points below 475 F are the same in kinds 2 and 3; above they drop.
TEST(CrackingCorrection, Kind3MatchesKind2BelowTheFloor) {
  Mix a = wide_cut(), b = wide_cut();
  a.run(crv::kD86, 2);
  b.run(crv::kD86Raw, 2);
  ASSERT_EQ(a.ierr, 0);
  ASSERT_EQ(b.ierr, 0);
  int above = 0;
  for (int i = 0; i < kCurvePoints; ++i) {
    if (k_to_f(a.curve[static_cast<std::size_t>(i)]) <= 475.0) {
      EXPECT_EQ(a.curve[static_cast<std::size_t>(i)], b.curve[static_cast<std::size_t>(i)]) << i;
    } else {
      EXPECT_LT(b.curve[static_cast<std::size_t>(i)], a.curve[static_cast<std::size_t>(i)]) << i;
      ++above;
    }
  }
  EXPECT_GT(above, 3);
}

// n-Hexadecane (Tb 560 K) at 10 mmHg: 421.3 K by Maxwell-Bonnell; its NIST
// WebBook Antoine equation (log10 P/bar = 4.17312 - 1845.672/(T - 117.054))
// gives 422.2 K at 1.333 kPa. The 760 mmHg form inverts it.
TEST(TenMmHg, HexadecaneAndTheInverse) {
  EXPECT_NEAR(tbp_at_10mmhg(560.0), 421.3, 0.05);
  const REAL antoine = 1845.672 / (4.17312 - std::log10(1.333224 / 100.0)) + 117.054;
  EXPECT_NEAR(tbp_at_10mmhg(560.0), antoine, 1.5);
  for (REAL t : {300.0, 450.0, 560.0, 800.0}) EXPECT_NEAR(tbp_at_760mmhg(tbp_at_10mmhg(t)), t, 1e-9 * t);
}

TEST(TenMmHg, Kind4IsThePointwiseTransform) {
  Mix m = wide_cut();
  m.run(crv::kTbp10);
  ASSERT_EQ(m.ierr, 0);
  for (int i = 0; i < kCurvePoints; ++i)
    EXPECT_DOUBLE_EQ(m.curve[static_cast<std::size_t>(i)], tbp_at_10mmhg(m.tbpc[static_cast<std::size_t>(i)]));
}

// The atmospheric D1160 equals the TBP at 50, 70, 90 and 100 %.
TEST(D1160, AtmosphericMatchesTbpAboveTheMiddle) {
  Mix m = wide_cut();
  m.run(crv::kD1160Atm);
  ASSERT_EQ(m.ierr, 0);
  for (int p : {cpt::k50, cpt::k70, cpt::k90, cpt::k100})
    EXPECT_NEAR(m.curve[static_cast<std::size_t>(p - 1)], m.tbpc[static_cast<std::size_t>(p - 1)], 1e-9) << p;
  EXPECT_LT(m.curve[0], m.tbpc[2]);
}

// D1160 and D2887 curves never decrease, even from a TBP with flat steps
// and a sharp front.
TEST(ChainCurves, NeverDecrease) {
  std::vector<Mix> mixes = {wide_cut(), hand_case()};
  Mix steps;
  for (REAL t : {310.0, 311.5, 313.0, 500.0, 501.0, 502.0, 700.0}) steps.add(150, t, 0.8, t < 400 ? 5.0 : 0.1);
  mixes.push_back(steps);
  for (INTEGER kind : {crv::kD1160, crv::kD1160Atm, crv::kD2887}) {
    for (Mix m : mixes) {
      m.run(kind);
      ASSERT_EQ(m.ierr, 0);
      for (int i = 1; i < kCurvePoints; ++i)
        EXPECT_LE(m.curve[static_cast<std::size_t>(i - 1)], m.curve[static_cast<std::size_t>(i)]) << kind << " " << i;
    }
  }
}

// A chain resumed from a curve already held gives the direct result.
TEST(ChainCurves, ResumedEqualsDirect) {
  struct Case {
    INTEGER from, to, method;
  };
  for (const Case& c : {Case{1, 2, 2}, Case{1, 2, 1}, Case{2, 3, 2}, Case{1, 5, 2}, Case{4, 5, 2}, Case{5, 6, 2},
                        Case{3, 4, 2}}) {
    Mix direct = wide_cut(), resumed = wide_cut();
    direct.run(c.to, c.method);
    resumed.run(c.from, c.method);
    ASSERT_EQ(resumed.ierr, 0);
    resumed.run(c.to, c.method);
    ASSERT_EQ(direct.ierr, 0);
    ASSERT_EQ(resumed.ierr, 0);
    EXPECT_EQ(resumed.iflag, c.to);
    for (int i = 0; i < kCurvePoints; ++i)
      EXPECT_NEAR(resumed.curve[static_cast<std::size_t>(i)], direct.curve[static_cast<std::size_t>(i)], 1e-9)
          << c.from << "->" << c.to << " point " << i;
  }
}

// The trace tables change no result; they name the entry, the curve ends,
// the decanted water and the method-2 initial point.
TEST(Stmtbp, TracesChangeNothing) {
  ReportUnit out(61);
  Mix quiet = hand_case(), traced = hand_case();
  quiet.run(crv::kD86);
  traced.run(crv::kD86, 2, 0.01, 0.98, 3, out.unit());
  EXPECT_EQ(traced.curve, quiet.curve);
  const std::vector<std::string> lines = out.take();
  auto has = [&](const std::string& text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  for (const char* t : {" ENTERED STMTBP - IFLAG=", " TBP000=", " TBP100=", "WATER IS DECANTED", " END VOLUME",
                        " D86IP ..", "  D86=", " LEAVING D86IP"})
    EXPECT_TRUE(has(t)) << t;
}

TEST(NonDecreasing, LowersEarlierPoints) {
  struct Case {
    std::vector<REAL> in, out;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3}, {1, 2, 3}},
      {{1, 3, 2, 4}, {1, 2, 2, 4}},
      {{5, 4, 3}, {3, 3, 3}},
      {{1, 4, 2, 5, 0.5}, {0.5, 0.5, 0.5, 0.5, 0.5}},
      {{2, 2, 1, 3}, {1, 1, 1, 3}},
  };
  for (const Case& c : cases) {
    std::vector<REAL> v = c.in;
    curve_non_decreasing(static_cast<INTEGER>(v.size()), v.data());
    EXPECT_EQ(v, c.out);
  }
}

}  // namespace
}  // namespace tvx
