// Phase-fraction stage of the vapour-liquid-liquid flash and its residual
// routine, on scripted K-values.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "flash/flwrk.hpp"
#include "flash3/flas3o.hpp"
#include "tests/flash3/vlletest.hpp"
#include "tests/runtime/report_unit.hpp"

namespace tvx {
namespace {

using vlletest::RVec;
using vlletest::System;

// The residual routine's Jacobian against central differences, three and two
// slots, interior points and a point near a corner.
TEST(Fllunc, JacobianMatchesCentralDifferences) {
  const RVec z = {0.3, 0.25, 0.2, 0.15, 0.1};
  const RVec kxy = {4.0, 1.5, 0.6, 0.2, 0.05};
  const RVec kzy = {0.02, 0.5, 2.0, 8.0, 30.0};
  struct Case {
    int slots;
    REAL a, b;
  };
  const Case cases[] = {{3, 0.5, 0.5}, {3, 0.2, 0.9}, {3, 0.95, 0.05}, {2, 0.3, 0}, {2, 0.8, 0}};
  g_fllunc = FlluncData{z.data(), kxy.data(), kzy.data()};
  g_fl3.w(fl3::kResCount) = static_cast<INTEGER>(z.size());
  for (const Case& c : cases) {
    g_fl3.w(fl3::kResMode) = c.slots;
    const INTEGER m = c.slots, n = c.slots - 1;
    REAL v[2] = {c.a, c.b};
    REAL f[3], jac[6];
    INTEGER iflag = 2;
    FLLUNC(iflag, m, n, v, f, jac);
    for (INTEGER j = 0; j < n; ++j) {
      const REAL h = 1e-6;
      REAL vp[2] = {v[0], v[1]}, vm[2] = {v[0], v[1]};
      vp[j] += h;
      vm[j] -= h;
      REAL fp[3], fm[3];
      INTEGER one = 1;
      FLLUNC(one, m, n, vp, fp, nullptr);
      FLLUNC(one, m, n, vm, fm, nullptr);
      for (INTEGER k = 0; k < m; ++k) {
        const REAL num = (fp[k] - fm[k]) / (2 * h);
        EXPECT_NEAR(jac[k + j * m], num, 1e-6 * std::max(1.0, std::fabs(num)))
            << c.slots << " slots, a=" << c.a << " b=" << c.b << " F" << k + 1 << " d" << j + 1;
      }
    }
    // The residuals are the slot composition sums minus one.
    const REAL f1 = c.slots == 3 ? c.a * c.b : c.a, f2 = c.slots == 3 ? (1 - c.a) * c.b : 1 - c.a,
               f3 = c.slots == 3 ? 1 - c.b : 0;
    REAL s1 = 0;
    for (std::size_t i = 0; i < z.size(); ++i) s1 += z[i] / (f1 + f2 * kxy[i] + f3 * kzy[i]);
    EXPECT_NEAR(f[0], s1 - 1, 1e-14);
  }
}

// The balance stands when each active slot's residual lies within 1e-6 of
// the feed's sum offset: one slot off by 1.5e-6 fails it though the sum of
// the squares (2.25e-12) stays below three slots' share (3e-12); slots past
// the active count are not read; a residual that is not a number fails.
TEST(Flas3oBalance, EachActiveSlotWithin1e6) {
  struct Case {
    std::array<REAL, 3> f;
    int count;
    REAL offset;
    bool stands;
  };
  const Case cases[] = {
      {{1.5e-6, 0.0, 0.0}, 3, 0.0, false},
      {{0.0, -1.5e-6, 0.0}, 3, 0.0, false},
      {{0.9e-6, -0.9e-6, 0.9e-6}, 3, 0.0, true},
      {{0.0, 0.0, 1.5e-6}, 2, 0.0, true},
      {{0.0, 1.1e-6, 0.0}, 2, 0.0, false},
      {{3.05e-8 + 0.9e-6, 3.05e-8, 3.05e-8 - 0.9e-6}, 3, 3.05e-8, true},
      {{3.05e-8 + 1.1e-6, 3.05e-8, 3.05e-8}, 3, 3.05e-8, false},
      {{1.0e-6, 0.0, 0.0}, 3, 0.0, false},
      {{std::nan(""), 0.0, 0.0}, 3, 0.0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(balance_stands(c.f, c.count, c.offset), c.stands)
        << c.f[0] << " " << c.f[1] << " " << c.f[2] << " slots " << c.count;
}

class Flas3o : public vlletest::StageTest {
 protected:
  Flas3o() : StageTest(41) {}
  // Runs the stage on the system's feed from the given start fractions and
  // compositions (the system's own phases when none are given).
  void run(const System& s, REAL ty, REAL tx, REAL tz, INTEGER ifixlw = 0, REAL ftotlq = 0.0,
           INTEGER iprint = 0) {
    prepare(s, ty, tx, tz);
    FLAS3O(n(), z.data(), y.data(), x.data(), w.data(), kxy.data(), kzy.data(), thy, thx, thz,
           300.0, 1000.0, flags.data(), skx.data(), skz.data(), k1.data(), k2.data(), ifixlw,
           ftotlq, arg, ierr, iprint, unit.unit(), 2);
  }
  void expect_phase(const RVec& got, const RVec& want, REAL tol, const char* what) {
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << i;
  }
};

const System kThree = vlletest::make_system({0.70, 0.20, 0.06, 0.04}, {0.10, 0.30, 0.35, 0.25},
                                            {0.02, 0.03, 0.05, 0.90}, 0.3, 0.45, 0.25);

// Fixed K-values: the stage lands on the three-phase answer they define,
// from either liquid ordering, and hands back K1 and K2.
TEST_F(Flas3o, ThreePhaseAnswerAtFixedKValues) {
  for (const auto& start : {std::array<REAL, 3>{0.3, 0.4, 0.3}, std::array<REAL, 3>{0.2, 0.1, 0.7}}) {
    y.clear();
    run(kThree, start[0], start[1], start[2]);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(thy, kThree.ty, 1e-9);
    EXPECT_NEAR(thx, kThree.tx, 1e-9);
    EXPECT_NEAR(thz, kThree.tz, 1e-9);
    expect_phase(y, kThree.y, 1e-9, "y");
    expect_phase(x, kThree.x, 1e-9, "x");
    expect_phase(w, kThree.w, 1e-9, "w");
    EXPECT_EQ(kxy, kThree.k1);
    EXPECT_EQ(kzy, kThree.k2);
    // One K-value pair per outer iteration, the second reusing the vapour.
    ASSERT_EQ(k.s().iphopts.size(), 4u);
    EXPECT_EQ(k.s().iphopts[0], vlle::kBoth);
    EXPECT_EQ(k.s().iphopts[1], vlle::kKeepVapour);
    EXPECT_EQ(g_fl3.w(fl3::kResMode), 3);
    k.s().iphopts.clear();
  }
}

// Phase elimination and the one-phase end.
TEST_F(Flas3o, EliminationPaths) {
  const RVec yv = {0.5, 0.3, 0.2}, xv = {0.2, 0.3, 0.5};
  {
    // Two liquids that cannot be told apart: merged, vapour and one liquid.
    System s = vlletest::make_system(yv, xv, xv, 0.4, 0.35, 0.25);
    for (REAL& v : s.k2) v *= 1.0004;
    y.clear();
    run(s, 0.4, 0.35, 0.25, 0, 0.0, 1);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(thx == 0.0 || thz == 0.0);
    EXPECT_NEAR(thy, 0.4, 2e-3);
    EXPECT_NEAR(thx + thz, 0.6, 2e-3);
    expect_phase(thx > 0 ? x : w, xv, 1e-3, "liquid ");
    expect_phase(y, yv, 1e-3, "y");
    const auto lines = unit.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Liquid Phase does not exist."), lines.end());
  }
  {
    // No split at all: one phase with the feed's composition; a liquid is
    // named by the feed of the key components.
    System s = vlletest::make_system(yv, xv, {0.25, 0.4, 0.35}, 0.4, 0.35, 0.25);
    s.k1.assign(3, 1.0002);
    s.k2.assign(3, 0.9995);
    g_fl3.w(fl3::kL1Key) = 3;
    g_fl3.w(fl3::kL2Key) = 1;
    y.clear();
    run(s, 0.4, 0.35, 0.25);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(thx + thy + thz, 1.0);
    EXPECT_TRUE(thx == 1.0 || thy == 1.0 || thz == 1.0);
    const RVec& phase = thx == 1.0 ? x : (thy == 1.0 ? y : w);
    EXPECT_EQ(phase, s.z);
    if (thy != 1.0) {
      EXPECT_EQ(thx, 1.0);  // z(key 1) > z(key 2)
    }
  }
  {
    // Liquid-liquid mode: no vapour, two residuals; x/w = K2/K1.
    System s = vlletest::make_system({0.3, 0.3, 0.4}, {0.6, 0.3, 0.1}, {0.05, 0.15, 0.8}, 0.0, 0.6,
                                     0.4);
    y.clear();
    run(s, 0.2, 0.5, 0.3, 2, 1.0);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(thy, 0.0);
    EXPECT_NEAR(thx, 0.6, 1e-9);
    EXPECT_NEAR(thz, 0.4, 1e-9);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(x[i] / w[i], s.k2[i] / s.k1[i], 1e-8);
    EXPECT_EQ(g_fl3.w(fl3::kResMode), 2);
  }
}

// A liquid-2 fraction below the first pass's bound: exactly one second pass
// with widened bounds finds it.
TEST_F(Flas3o, SecondPassAtABound) {
  const System s = vlletest::make_system({0.70, 0.20, 0.06, 0.04}, {0.10, 0.30, 0.35, 0.25},
                                         {0.02, 0.03, 0.05, 0.90}, 0.5, 0.49995, 5e-5);
  y.clear();
  run(s, 0.5, 0.45, 0.05, 0, 0.0, 2);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(thz, 5e-5, 1e-10);
  EXPECT_NEAR(thy, 0.5, 1e-9);
  int stages = 0;
  for (const std::string& l : unit.take()) stages += l.rfind("  FLAS3O: THETA Y X Z", 0) == 0;
  EXPECT_EQ(stages, 2);
}

// Failures: a K-value error on the first call (entry compositions
// normalised), and 500 outer iterations of K-values that never settle
// (each call's wobble a little larger than the last); their texts by print
// level. K-values that swing through the same few sets (two, three, five
// or eight) make every later iteration repeat the last few: the stage fails
// as the limit would, with the same texts and the limit's last K-values (the
// K-value call's count at the limit's own phase of the cycle), without the
// iterations in between (one from the entry state, whose K-value sets the
// cycle never holds again, a period in the cycle, a period to see it
// repeat, at most a period to reach the limit's state).
TEST_F(Flas3o, Failures) {
  struct Case {
    int fail_at;
    REAL wobble, drift;
    int period;
    INTEGER iprint;
    INTEGER ierr;
    const char* line;  // expected on the report unit ("" none)
  };
  const Case cases[] = {
      {1, 0.0, 0.0, 2, 0, 11, "FLAS3O - Fugacity calculations FAILED."},
      {2, 0.0, 0.0, 2, 2, 11, " ** WARNING ** FLAS3O - Fugacity calculations FAILED."},
      {0, 0.01, 1e-6, 2, 0, 99, "MAXIMUM number of ITERATIONS exceeded."},
      {0, 0.01, 1e-6, 2, 1, 99, ""},
      {0, 0.01, 1e-6, 2, 2, 99, " ** WARNING ** FLAS3O - MAXIMUM number of OUTER loop ITERATIONS used."},
      {0, 0.01, 0.0, 2, 0, 99, "MAXIMUM number of ITERATIONS exceeded."},
      {0, 0.01, 0.0, 2, 2, 99, " ** WARNING ** FLAS3O - MAXIMUM number of OUTER loop ITERATIONS used."},
      {0, 0.01, 0.0, 3, 0, 99, "MAXIMUM number of ITERATIONS exceeded."},
      {0, 0.01, 0.0, 5, 2, 99, " ** WARNING ** FLAS3O - MAXIMUM number of OUTER loop ITERATIONS used."},
      {0, 0.01, 0.0, 8, 0, 99, "MAXIMUM number of ITERATIONS exceeded."},
  };
  constexpr int kLimitCalls = 499;  // liquid-1 K-value calls of a stage run to its limit
  for (const Case& c : cases) {
    y = {2.0, 1.0, 1.0, 0.0};
    x = kThree.x;
    w = kThree.w;
    k.s() = vlletest::Script{};
    k.s().fail_at = c.fail_at;
    k.s().wobble = c.wobble;
    k.s().drift = c.drift;
    k.s().period = c.period;
    run(kThree, 0.3, 0.4, 0.3, 0, 0.0, c.iprint);
    EXPECT_EQ(ierr, c.ierr) << "period " << c.period;
    const auto lines = unit.take();
    if (c.fail_at == 1) {
      EXPECT_EQ(y, (RVec{0.5, 0.25, 0.25, 0.0}));
      EXPECT_EQ(k.s().calls, 1);
    }
    if (c.ierr == 99 && c.drift > 0.0) {
      EXPECT_EQ(k.s().liq1_calls, kLimitCalls);
    }
    if (c.ierr == 99 && c.drift == 0.0) {
      EXPECT_LE(k.s().liq1_calls, 1 + 3 * c.period) << "period " << c.period;
      EXPECT_EQ((kLimitCalls - k.s().liq1_calls) % c.period, 0) << "period " << c.period;
    }
    const bool found = std::find(lines.begin(), lines.end(), c.line) != lines.end();
    if (*c.line) {
      EXPECT_TRUE(found) << c.line;
    }
    if (c.iprint == 1) {
      for (const std::string& l : lines) EXPECT_EQ(l.find("MAXIMUM"), std::string::npos) << l;
    }
  }
}

}  // namespace
}  // namespace tvx
