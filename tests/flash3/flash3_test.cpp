// Successive-substitution stage of the vapour-liquid-liquid flash, on
// scripted K-values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "flash3/flas3o.hpp"
#include "flash3/flash3.hpp"
#include "tests/flash3/vlletest.hpp"
#include "tests/runtime/report_unit.hpp"

namespace tvx {
namespace {

using vlletest::RVec;
using vlletest::System;

class Flash3 : public vlletest::StageTest {
 protected:
  Flash3() : StageTest(42) {}
  // Runs the stage on the system's feed with its K-values scripted, from
  // the fractions and compositions given (the system's phases by default).
  void run(const System& s, REAL ty, REAL tx, REAL tz, INTEGER iprint = 0) {
    prepare(s, ty, tx, tz);
    FLASH3(n(), z.data(), y.data(), x.data(), w.data(), kxy.data(), kzy.data(), thy, thx, thz,
           300.0, 1000.0, flags.data(), skx.data(), skz.data(), spare.data(), k1.data(),
           k2.data(), arg, ierr, iprint, unit.unit(), 2);
  }
};

const RVec kY = {0.6, 0.3, 0.1}, kX = {0.5, 0.3, 0.2}, kW = {0.1, 0.1, 0.8};

// Fixed K-values: the Newton stage solves the balance they define from a
// start away from it; the fractions, the phases and K come back.
TEST_F(Flash3, SolvesTheBalanceAtFixedKValues) {
  const System s = vlletest::make_system({0.70, 0.20, 0.06, 0.04}, {0.10, 0.30, 0.35, 0.25},
                                         {0.02, 0.03, 0.05, 0.90}, 0.3, 0.45, 0.25);
  y.assign(4, 0.25);
  x = y;
  w = y;
  run(s, 0.2, 0.3, 0.3);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(thy, s.ty, 1e-12);
  EXPECT_NEAR(thx, s.tx, 1e-12);
  EXPECT_NEAR(thz, s.tz, 1e-12);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(y[i], s.y[i], 1e-12);
    EXPECT_NEAR(x[i], s.x[i], 1e-12);
    EXPECT_NEAR(w[i], s.w[i], 1e-12);
    EXPECT_EQ(kxy[i], s.k1[i]);
    EXPECT_EQ(kzy[i], s.k2[i]);
    EXPECT_DOUBLE_EQ(skx[i], s.k1[i]);  // the previous iteration's, as K-values again
  }
  ASSERT_EQ(k.s().iphopts.size(), 2u);  // the K-values do not move: one iteration
  EXPECT_EQ(k.s().iphopts[1], vlle::kKeepVapour);
}

// A first Newton step that would carry a denominator through zero is cut
// short of the pole (the trace shows the step limit), and the stage still
// lands on the answer.
TEST_F(Flash3, StepCutShortOfAPole) {
  const System s = vlletest::make_system({0.98, 0.015, 0.005}, {0.01, 0.9, 0.09},
                                         {0.001, 0.009, 0.99}, 0.1, 0.2, 0.7);
  y.clear();
  run(s, 0.2940, 0.1366, 0.5694, 3);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(thz, 0.7, 1e-12);
  bool cut = false;
  for (const std::string& l : unit.take())
    if (l.rfind(" XL     = ", 0) == 0) cut = cut || std::stod(l.substr(10)) < 0.9;
  EXPECT_TRUE(cut);
}

// Converged fractions in and out of the accepted band, and the limits.
TEST_F(Flash3, BandAndLimits) {
  struct Case {
    REAL tx, tz;
    INTEGER ierr;
  };
  // thetax 1.25 lies outside [-0.2, 1.2]; 1.15 inside.
  for (const Case& c : {Case{1.25, -0.1, 1}, Case{1.15, 0.02, 0}}) {
    const System s = vlletest::make_system(kY, kX, kW, 1 - c.tx - c.tz, c.tx, c.tz);
    y.clear();
    run(s, 1 - c.tx - c.tz, c.tx - 0.05, c.tz, 2);
    EXPECT_EQ(ierr, c.ierr) << c.tx;
    EXPECT_NEAR(thx, c.tx, 1e-12);
    const auto lines = unit.take();
    const bool text = std::find(lines.begin(), lines.end(),
                                " ** WARNING ** THETAY, THETAX OR THETAZ IS NOT BETWEEN -0.2 AND 1.2") !=
                      lines.end();
    EXPECT_EQ(text, c.ierr == 1);
  }
}

TEST_F(Flash3, Failures) {
  const System s = vlletest::make_system(kY, kX, kW, 0.3, 0.4, 0.3);
  struct Case {
    REAL ty, tx;
    bool zero_w;
    int fail_at;
    REAL wobble;
    INTEGER ierr;
    int calls;
    const char* text;
  };
  const Case cases[] = {
      {0.3, 0.4, true, 0, 0.0, 21, 0, " ** WARNING ** FLASH3 - NO MOLE FRACTIONS ARE ABOVE 0.0"},
      {0.3, 0.4, false, 2, 0.0, 11, 2, " ** WARNING ** FLASH3 - FUGACITY CALCS FAILED"},
      {0.3, 0.4, false, 0, 0.01, 99, 196,
       " ** WARNING ** FLASH3 - MAXIMUM NUMBER OF OUTER LOOP ITERATIONS"},
      {0.3, 11.0, false, 0, 0.0, 31, 2, " ** WARNING ** FLASH3 - LIQUID1 FRACTION IS OUT OF RANGE"},
      {-15.0, 11.0, false, 0, 0.0, 31, 2,
       " ** WARNING ** FLASH3 - VAPOR,LIQUID1 FRACTIONS ARE OUT OF RANGE"},
  };
  for (const Case& c : cases) {
    y = kY;
    x = kX;
    w = c.zero_w ? RVec(3, 0.0) : kW;
    k.s() = vlletest::Script{};
    k.s().fail_at = c.fail_at;
    k.s().wobble = c.wobble;
    // The K-values handed in are returned when no K-value call came back.
    System in = s;
    for (REAL& v : in.k1) v = c.tx > 10 ? 0.5 : (c.ierr == 21 ? 2 * v : v);  // all D > 0 at 11
    run(in, c.ty, c.tx, 0.3, 2);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(k.s().calls, c.calls);
    if (c.ierr == 21) {
      EXPECT_EQ(kxy, in.k1);
      EXPECT_EQ(kzy, in.k2);
      for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(skx[i], in.k1[i]);
    }
    EXPECT_NEAR(thy, 1 - thx - thz, 1e-15);  // the return section ran
    const auto lines = unit.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.text), lines.end()) << c.text;
  }
  // Below the message threshold no text.
  y = kY;
  x = kX;
  w = RVec(3, 0.0);
  k.s() = vlletest::Script{};
  run(s, 0.3, 0.4, 0.3, 1);
  EXPECT_EQ(ierr, 21);
  for (const std::string& l : unit.take()) EXPECT_EQ(l.find("WARNING"), std::string::npos) << l;
}

}  // namespace
}  // namespace tvx
