// Bounded nonlinear least squares: known minima (Rosenbrock) for every
// derivative option, bounds and fixed variables, limits, and the argument
// and derivative checks.
#include "runtime/nonln.hpp"
#include "tools/lib/tvxlsq.hpp"

#include "tests/runtime/report_unit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tvx {
namespace {

// Residual routines count their calls; a call may be told to stop the solver.
int g_calls = 0;
int g_stop_at = 0;      // call number that sets the stop flag (0: never)
INTEGER g_stop_flag = 0;

void count_and_stop(INTEGER& iflag) {
  ++g_calls;
  if (g_calls == g_stop_at) iflag = g_stop_flag;
}

// Rosenbrock: 10 (x2 - x1^2), 1 - x1.
void rosenbrock(INTEGER& iflag, INTEGER, INTEGER, const REAL* x, REAL* f, REAL* fj) {
  const bool jac = iflag == 2;
  count_and_stop(iflag);
  f[0] = 10.0 * (x[1] - x[0] * x[0]);
  f[1] = 1.0 - x[0];
  if (jac) {
    fj[0] = -20.0 * x[0];
    fj[1] = -1.0;
    fj[2] = 10.0;
    fj[3] = 0.0;
  }
}

// Rosenbrock with every derivative of the wrong sign.
void rosenbrock_bad_signs(INTEGER& iflag, INTEGER m, INTEGER n, const REAL* x, REAL* f,
                          REAL* fj) {
  const bool jac = iflag == 2;
  rosenbrock(iflag, m, n, x, f, fj);
  if (jac)
    for (int k = 0; k < 4; ++k) fj[k] = -fj[k];
}

// Two equations in x1 + x2 only: a Jacobian of rank 1.
void rank_one(INTEGER& iflag, INTEGER, INTEGER, const REAL* x, REAL* f, REAL* fj) {
  const bool jac = iflag == 2;
  count_and_stop(iflag);
  f[0] = x[0] + x[1] - 1.0;
  f[1] = 2.0 * (x[0] + x[1]) - 3.0;
  if (jac) {
    fj[0] = 1;
    fj[1] = 2;
    fj[2] = 1;
    fj[3] = 2;
  }
}

void huge_residual(INTEGER& iflag, INTEGER, INTEGER, const REAL* x, REAL* f, REAL*) {
  count_and_stop(iflag);
  f[0] = x[0];
  f[1] = 2e10;
}

// Powell's badly scaled function: its Marquardt searches end on tight
// brackets that reset the point to the best trial.
void powell_badly_scaled(INTEGER& iflag, INTEGER, INTEGER, const REAL* x, REAL* f, REAL* fj) {
  const bool jac = iflag == 2;
  count_and_stop(iflag);
  f[0] = 1e4 * x[0] * x[1] - 1.0;
  f[1] = std::exp(-x[0]) + std::exp(-x[1]) - 1.0001;
  if (jac) {
    fj[0] = 1e4 * x[1];
    fj[1] = -std::exp(-x[0]);
    fj[2] = 1e4 * x[0];
    fj[3] = -std::exp(-x[1]);
  }
}

struct Outcome {
  INTEGER ierr = -99, maxit = 50;
  REAL x[2] = {0, 0}, f[3] = {0, 0, 0}, ssq = -1;
  std::vector<INTEGER> iw = std::vector<INTEGER>(6);
  std::vector<REAL> rw = std::vector<REAL>(nonln_lrw(3, 2));
  int calls = 0;
};

class LeastSquares : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls = 0;
    g_stop_at = 0;
    g_stop_flag = 0;
  }

  // Two residuals in two variables, print option -1 (no output).
  static Outcome solve(NonlnFunc fn, INTEGER ider, REAL x1, REAL x2, const REAL xl[2],
                   const REAL xu[2], INTEGER maxit = 50, INTEGER m = 2, INTEGER ndigit = 10) {
    Outcome r;
    r.x[0] = x1;
    r.x[1] = x2;
    r.maxit = maxit;
    r.rw[0] = r.rw[1] = 1e-6;  // difference steps for ider = 1
    g_calls = 0;
    NONLN(m, 2, xl, xu, ider, fn, ndigit, -1, 6, r.maxit, r.x, r.f, r.ssq, r.iw.data(),
          static_cast<INTEGER>(r.iw.size()), r.rw.data(), static_cast<INTEGER>(r.rw.size()),
          r.ierr);
    r.calls = g_calls;
    return r;
  }

  static constexpr REAL kBox5L[2] = {-5, -5}, kBox5U[2] = {5, 5};
};

// The call counts below are regression values of this implementation under
// IEEE double arithmetic without contraction; another evaluation order of
// the floating-point expressions may move them by a call.
TEST_F(LeastSquares, RosenbrockForEveryDerivativeOption) {
  struct Case {
    INTEGER ider;
    int calls;
  };
  for (const Case c : {Case{2, 83}, Case{0, 101}, Case{1, 101}, Case{3, 85}}) {
    const Outcome r = solve(rosenbrock, c.ider, -1.2, 1.0, kBox5L, kBox5U);
    EXPECT_EQ(r.ierr, 0) << "ider " << c.ider;
    EXPECT_NEAR(r.x[0], 1.0, 1e-8) << "ider " << c.ider;
    EXPECT_NEAR(r.x[1], 1.0, 1e-8) << "ider " << c.ider;
    EXPECT_LT(r.ssq, 1e-16);
    EXPECT_EQ(r.maxit, 17) << "ider " << c.ider;
    EXPECT_EQ(r.calls, c.calls) << "ider " << c.ider;
  }
}

TEST_F(LeastSquares, BoundsAndFixedVariables) {
  {
    // Upper bound 0.5 on x1: the constrained minimum (0.5, 0.25).
    const REAL xu[2] = {0.5, 5};
    const Outcome r = solve(rosenbrock, 2, -1.2, 1.0, kBox5L, xu);
    EXPECT_EQ(r.ierr, -1);
    EXPECT_EQ(r.x[0], 0.5);
    EXPECT_NEAR(r.x[1], 0.25, 1e-10);
    EXPECT_NEAR(r.ssq, 0.25, 1e-12);
    EXPECT_EQ(r.f[1], 0.5);
  }
  {
    // x2 fixed at 1: S = 100 (1 - x1^2)^2 + (1 - x1)^2, minimum at -0.99497...
    const REAL xl[2] = {-5, 1}, xu[2] = {5, 1};
    const Outcome r = solve(rosenbrock, 2, -1.2, 1.0, xl, xu);
    EXPECT_EQ(r.ierr, -1);
    EXPECT_EQ(r.maxit, 5);
    EXPECT_EQ(r.x[1], 1.0);
    EXPECT_NEAR(r.x[0], -0.994974746, 1e-8);
    const REAL x = r.x[0];
    EXPECT_NEAR(-400 * x * (1 - x * x) - 2 * (1 - x), 0.0, 1e-6);  // dS/dx1 = 0
  }
}

TEST_F(LeastSquares, IterationLimits) {
  Outcome r = solve(rosenbrock, 2, -1.2, 1.0, kBox5L, kBox5U, 3);
  EXPECT_EQ(r.ierr, 4);
  EXPECT_EQ(r.maxit, 3);

  r = solve(rosenbrock, 2, -1.2, 1.0, kBox5L, kBox5U, 0);
  EXPECT_EQ(r.ierr, 4);
  EXPECT_EQ(r.maxit, 0);
  EXPECT_EQ(r.calls, 2);  // residuals, then residuals and Jacobian
  EXPECT_EQ(r.x[0], -1.2);
  EXPECT_NEAR(r.ssq, 4.4 * 4.4 + 2.2 * 2.2, 1e-12);

  r = solve(rosenbrock, 2, -1.2, 1.0, kBox5L, kBox5U, -1);
  EXPECT_EQ(r.ierr, 4);
  EXPECT_EQ(r.maxit, 0);
  EXPECT_EQ(r.calls, 1);
}

TEST_F(LeastSquares, ParameterErrorsCallNothing) {
  const REAL xl1[2] = {-5, 2}, xu1[2] = {5, 5};
  Outcome r = solve(rosenbrock, 2, -1.2, 1.0, xl1, xu1);  // x2 = 1 below its bound 2
  EXPECT_EQ(r.ierr, 1);
  EXPECT_EQ(r.calls, 0);
  r = solve(rosenbrock, 2, 6.0, 1.0, kBox5L, kBox5U);  // x1 above 5
  EXPECT_EQ(r.ierr, 1);
  EXPECT_EQ(r.calls, 0);
  // Within the relative slack of 1e-14 the start is accepted.
  r = solve(rosenbrock, 2, 5.0 + 1e-14, 1.0, kBox5L, kBox5U, 0);
  EXPECT_EQ(r.ierr, 4);
  // One equation for two free variables; with one of them fixed it is fine.
  r = solve(rosenbrock, 2, -1.2, 1.0, kBox5L, kBox5U, 50, 1);
  EXPECT_EQ(r.ierr, 1);
  EXPECT_EQ(r.calls, 0);
  const REAL xl2[2] = {-5, 1}, xu2[2] = {5, 1};
  r = solve(rosenbrock, 2, -1.2, 1.0, xl2, xu2, 0, 1);
  EXPECT_EQ(r.ierr, 4);
}

TEST_F(LeastSquares, ArgumentChecksOfTheEntry) {
  struct Case {
    const char* what;
    INTEGER m, n, ider, iprint, liw, lrw;
  };
  const INTEGER lrw = nonln_lrw(2, 2);
  const Case cases[] = {
      {"no equations", 0, 2, 2, -1, 6, lrw},
      {"no variables", 2, 0, 2, -1, 6, lrw},
      {"derivative option", 2, 2, 4, -1, 6, lrw},
      {"negative derivative option", 2, 2, -1, -1, 6, lrw},
      {"integer work", 2, 2, 2, -1, 5, lrw},
      {"real work", 2, 2, 2, -1, 6, lrw - 1},
  };
  for (const Case& c : cases) {
    REAL x[2] = {-1.2, 1}, f[2], ssq = -1, rw[64];
    INTEGER iw[8], maxit = 50, ierr = 0;
    g_calls = 0;
    NONLN(c.m, c.n, kBox5L, kBox5U, c.ider, rosenbrock, 10, c.iprint, 6, maxit, x, f, ssq, iw,
          c.liw, rw, c.lrw, ierr);
    EXPECT_EQ(ierr, 1) << c.what;
    EXPECT_EQ(maxit, 0) << c.what;
    EXPECT_EQ(g_calls, 0) << c.what;
    EXPECT_EQ(x[0], -1.2) << c.what;
  }
  // A zero difference step for a free variable (ider = 1): after the first
  // residuals, nothing more.
  Outcome r;
  REAL x[2] = {-1.2, 1}, f[2], ssq;
  INTEGER iw[6], maxit = 50, ierr = 0;
  r.rw[0] = 1e-6;
  r.rw[1] = 0.0;
  g_calls = 0;
  NONLN(2, 2, kBox5L, kBox5U, 1, rosenbrock, 10, -1, 6, maxit, x, f, ssq, iw, 6, r.rw.data(),
        lrw, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(g_calls, 1);
}

TEST_F(LeastSquares, WrongDerivatives) {
  Outcome r = solve(rosenbrock_bad_signs, 3, -1.2, 1.0, kBox5L, kBox5U);
  EXPECT_EQ(r.ierr, 3);
  EXPECT_EQ(r.calls, 4);  // residuals, Jacobian, one difference per variable
  EXPECT_EQ(r.maxit, 0);
  r = solve(rosenbrock_bad_signs, 2, -1.2, 1.0, kBox5L, kBox5U);
  EXPECT_EQ(r.ierr, 5);
  EXPECT_EQ(r.x[0], -1.2);  // restored to the last accepted point
  EXPECT_EQ(r.x[1], 1.0);
  EXPECT_EQ(r.f[1], 2.2);
}

TEST_F(LeastSquares, RankDeficientJacobian) {
  const Outcome r = solve(rank_one, 2, 0.0, 0.0, kBox5L, kBox5U);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.maxit, 3);
  EXPECT_NEAR(r.x[0], 0.7, 1e-8);
  EXPECT_NEAR(r.x[1], 0.7, 1e-8);
  EXPECT_NEAR(r.ssq, 0.2, 1e-12);  // (1.4 - 1)^2 + (2.8 - 3)^2
}

// Derivatives that are not numbers must end the call, never loop on the
// rank-deficiency retry.
void nan_jacobian(INTEGER& iflag, INTEGER m, INTEGER n, const REAL* x, REAL* f, REAL* fj) {
  const bool jac = iflag == 2;
  rosenbrock(iflag, m, n, x, f, fj);
  if (jac) fj[0] = std::nan("");
}

TEST_F(LeastSquares, NonFiniteDerivativesEndTheCall) {
  const Outcome r = solve(nan_jacobian, 2, -1.2, 1.0, kBox5L, kBox5U);
  EXPECT_EQ(r.ierr, 5);
  EXPECT_EQ(r.x[0], -1.2);
  EXPECT_EQ(r.x[1], 1.0);
  EXPECT_LT(r.calls, 10);
}

TEST_F(LeastSquares, HugeResidualAtTheStart) {
  const Outcome r = solve(huge_residual, 2, 0.0, 0.0, kBox5L, kBox5U);
  EXPECT_EQ(r.ierr, 2);
  EXPECT_EQ(r.ssq, 0.0);
  EXPECT_EQ(r.calls, 1);
}

TEST_F(LeastSquares, ResidualRoutineStopsTheSolver) {
  // A flag of 10 or more stops ordinary calls; during forward differences
  // only a flag above 10 does.
  g_stop_at = 1;
  g_stop_flag = 10;
  Outcome r = solve(rosenbrock, 0, -1.2, 1.0, kBox5L, kBox5U);
  EXPECT_EQ(r.ierr, 10);
  EXPECT_EQ(r.calls, 1);

  g_stop_at = 2;  // first difference call of ider = 0
  r = solve(rosenbrock, 0, -1.2, 1.0, kBox5L, kBox5U);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.calls, 101);
  g_stop_flag = 12;
  r = solve(rosenbrock, 0, -1.2, 1.0, kBox5L, kBox5U);
  EXPECT_EQ(r.ierr, 12);
  EXPECT_EQ(r.calls, 2);
  // The point reported is the displaced one where the routine stopped.
  EXPECT_NE(r.x[0], -1.2);
  EXPECT_NEAR(r.f[1], 1.0 - r.x[0], 1e-15);

  g_stop_at = 5;
  g_stop_flag = 10;
  r = solve(rosenbrock, 2, -1.2, 1.0, kBox5L, kBox5U);
  EXPECT_EQ(r.ierr, 10);
  EXPECT_EQ(r.calls, 5);
}

// After a Marquardt search that ends on a tight bracket, the point goes back
// to the best trial. Whatever iteration the limit stops at, the returned
// residuals, sum of squares and forward-difference Jacobian (stored in the
// real work array after 9n words) must belong to the returned point.
TEST_F(LeastSquares, StateAfterABracketResetBelongsToThePoint) {
  const REAL xl[2] = {-1e3, -1e3}, xu[2] = {1e3, 1e3};
  for (INTEGER ider : {0, 1}) {
    const Outcome full = solve(powell_badly_scaled, ider, 0.0, 1.0, xl, xu, 100);
    ASSERT_EQ(full.ierr, 0);
    ASSERT_GT(full.maxit, 60);
    for (INTEGER limit = 1; limit < full.maxit; ++limit) {
      const Outcome r = solve(powell_badly_scaled, ider, 0.0, 1.0, xl, xu, limit);
      ASSERT_EQ(r.ierr, 4);
      REAL f[2], unused[4];
      INTEGER flag = 1;
      powell_badly_scaled(flag, 2, 2, r.x, f, unused);
      EXPECT_EQ(r.f[0], f[0]) << "ider " << ider << " limit " << limit;
      EXPECT_EQ(r.f[1], f[1]) << "ider " << ider << " limit " << limit;
      EXPECT_EQ(r.ssq, f[0] * f[0] + f[1] * f[1]) << "ider " << ider << " limit " << limit;
      for (int i = 0; i < 2; ++i) {
        const REAL s = r.rw[i];  // the step actually used
        REAL xs[2] = {r.x[0], r.x[1]}, fs[2];
        xs[i] += s;
        powell_badly_scaled(flag, 2, 2, xs, fs, unused);
        for (int k = 0; k < 2; ++k)
          EXPECT_EQ(r.rw[18 + 2 * i + k], (fs[k] - f[k]) / s)
              << "ider " << ider << " limit " << limit << " column " << i + 1;
      }
    }
  }
}

// The library's own call shape: 3 residuals, 2 phase fractions in 0..1,
// derivatives checked at the start, 20 digits, 50 iterations, work lengths
// 6 and 42, on the shared three-phase balances.
void rachford_rice(INTEGER& iflag, INTEGER, INTEGER, const REAL* b, REAL* f, REAL* fj) {
  ++g_calls;
  lsqfix::balances(b, iflag, f, fj);
}

TEST_F(LeastSquares, LibraryCallShape) {
  const REAL xl[2] = {0, 0}, xu[2] = {1, 1};
  REAL b[2] = {0.2, 0.2}, f[3], ssq = -1, rw[42];
  INTEGER iw[6], maxit = 50, ierr = -99;
  NONLN(3, 2, xl, xu, 3, rachford_rice, 20, -1, 6, maxit, b, f, ssq, iw, 6, rw, 42, ierr);
  EXPECT_LE(ierr, 0);
  EXPECT_GT(maxit, 0);
  EXPECT_LT(ssq, 1e-24);
  for (REAL v : f) EXPECT_NEAR(v, 0.0, 1e-12);
  EXPECT_NEAR(b[0], 0.3, 1e-12);
  EXPECT_NEAR(b[1], 0.25, 1e-12);
  // No state is kept: a second call gives the same answer bit for bit.
  REAL b2[2] = {0.2, 0.2}, f2[3], ssq2, rw2[42];
  INTEGER iw2[6], maxit2 = 50, ierr2;
  NONLN(3, 2, xl, xu, 3, rachford_rice, 20, -1, 6, maxit2, b2, f2, ssq2, iw2, 6, rw2, 42, ierr2);
  EXPECT_EQ(ierr2, ierr);
  EXPECT_EQ(maxit2, maxit);
  EXPECT_EQ(b2[0], b[0]);
  EXPECT_EQ(b2[1], b[1]);
}

// Printed report: only to the unit passed, only at the print option passed.
class LeastSquaresReport : public LeastSquares {
 protected:
  // Rosenbrock from (-1.2, 1) in -5..5 (x1 <= xu1, x2 fixed at 1 when asked).
  std::vector<std::string> report(INTEGER iprint, INTEGER ider = 2, INTEGER maxit = 50,
                                  NonlnFunc fn = rosenbrock, REAL xu1 = 5,
                                  bool fix_x2 = false) {
    REAL xl[2] = {-5, fix_x2 ? 1.0 : -5}, xu[2] = {xu1, fix_x2 ? 1.0 : 5};
    REAL x[2] = {-1.2, 1}, f[2], ssq, rw[40];
    INTEGER iw[6];
    rw[0] = rw[1] = 1e-6;
    maxit_ = maxit;
    g_calls = 0;
    NONLN(2, 2, xl, xu, ider, fn, 10, iprint, out_.unit(), maxit_, x, f, ssq, iw, 6, rw, 40,
          ierr_);
    EXPECT_TRUE(other_.take().empty());
    return out_.take();
  }
  static int count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }
  static bool has_prefix(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(text, 0) == 0; });
  }
  ReportUnit out_{43}, other_{44};
  INTEGER maxit_ = 0, ierr_ = -99;
};

const std::vector<std::string> kHeading = {"", "", "          SUBROUTINE  NONLN"};

TEST_F(LeastSquaresReport, NothingBelowPrintOptionOne) {
  for (INTEGER iprint : {0, -1, -250}) {
    EXPECT_TRUE(report(iprint).empty()) << iprint;
    EXPECT_EQ(ierr_, 0);
  }
}

TEST_F(LeastSquaresReport, ClosingAndFinalPoint) {
  const auto lines = report(2);
  ASSERT_GE(lines.size(), 17u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), kHeading);
  EXPECT_EQ(lines[3], " NORMAL TERMINATION WITH CODE   0  AFTER  17  ITERATIONS.");
  EXPECT_EQ(lines[4], " CONVERGENCE.  REQUIRED ACCURACY ACHIEVED.");
  EXPECT_EQ(lines[6], " FINAL ITERATION POINT :");
  EXPECT_EQ(lines[8],
            "   NO      VARIABLE            STEP              GRADIENT          EQUATION");
  EXPECT_EQ(lines[10].substr(0, 23), "    1   1.000000000E+00");
  EXPECT_EQ(lines[11].substr(0, 23), "    2   1.000000000E+00");
  EXPECT_EQ(lines[13], " SUM OF SQUARES AT THE FINAL POINT :  0.000000000E+00");
  EXPECT_EQ(lines[15], " MATRIX OF PARTIAL DERIVATIVES AT THE FINAL ITERATION POINT :");
  EXPECT_EQ(lines[17], "  -2.000E+01   1.000E+01");
  EXPECT_EQ(lines[18], "  -1.000E+00   0.000E+00");
  EXPECT_EQ(lines.size(), 19u);
}

TEST_F(LeastSquaresReport, BoundsAndFixedVariablesInTheFinalTable) {
  auto lines = report(1, 2, 50, rosenbrock, 0.5);
  EXPECT_EQ(lines[3], " NORMAL TERMINATION WITH CODE  -1  AFTER  13  ITERATIONS.");
  EXPECT_TRUE(lines[10].size() > 80 && lines[10].substr(lines[10].size() - 21) ==
                                           "(VAR. ON UPPER BOUND)")
      << lines[10];
  EXPECT_EQ(lines[11].find("(VAR."), std::string::npos);

  lines = report(1, 2, 50, rosenbrock, 5, true);
  EXPECT_EQ(lines[3], " NORMAL TERMINATION WITH CODE  -1  AFTER   5  ITERATIONS.");
  EXPECT_EQ(lines[11].substr(0, 23), "    2   1.000000000E+00");
  EXPECT_EQ(lines[11].substr(23, 36), std::string(16, ' ') + "--" + std::string(16, ' ') + "--");
  EXPECT_EQ(lines[11].substr(lines[11].size() - 20), "(VAR. KEPT CONSTANT)");
}

TEST_F(LeastSquaresReport, ParameterErrors) {
  EXPECT_EQ(report(250), (std::vector<std::string>{
                             "", "", "          SUBROUTINE  NONLN",
                             " ABNORMAL TERMINATION WITH CODE   1  AFTER   0  ITERATIONS.",
                             " ERROR IN PARAMETER LIST : PRINT OPTION EQUALS     250", ""}));
  EXPECT_EQ(ierr_, 1);
  // Tens digit 3 has no heading, but the error is still written.
  EXPECT_EQ(report(33).size(), 3u);
  EXPECT_EQ(report(140).size(), 6u);  // the rest must be below 40
  EXPECT_EQ(ierr_, 1);

  struct Case {
    INTEGER m, liw, lrw;
    std::vector<std::string> text;  // after heading and termination line
  };
  const std::string pad(27, ' ');
  const Case cases[] = {
      {2, 5, 40,
       {" ERROR IN PARAMETER LIST : LENGTH OF INTEGER WORK SPACE ARRAY EQUALS    5",
        pad + "REQUIRED MINIMUM LENGTH FOR THIS CASE IS       6", ""}},
      {2, 6, 36,
       {" ERROR IN PARAMETER LIST : LENGTH OF REAL WORK SPACE ARRAY EQUALS       36",
        pad + "REQUIRED MINIMUM LENGTH FOR THIS CASE IS     37", ""}},
      {0, 6, 40, {" ERROR IN PARAMETER LIST : NUMBER OF EQUATIONS EQUALS       0", ""}},
  };
  REAL x[2] = {-1.2, 1}, f[2], ssq, rw[40];
  INTEGER iw[6], maxit = 50, ierr = 0;
  for (const Case& c : cases) {
    NONLN(c.m, 2, kBox5L, kBox5U, 2, rosenbrock, 10, 1, out_.unit(), maxit, x, f, ssq, iw,
          c.liw, rw, c.lrw, ierr);
    EXPECT_EQ(ierr, 1);
    const auto lines = out_.take();
    ASSERT_EQ(lines.size(), 4 + c.text.size());
    EXPECT_EQ(lines[3], " ABNORMAL TERMINATION WITH CODE   1  AFTER   0  ITERATIONS.");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), c.text);
  }

  // Errors found by the iteration: termination line and text.
  const REAL xl[2] = {-5, 2};
  x[0] = -1.2;
  x[1] = 1;
  NONLN(2, 2, xl, kBox5U, 2, rosenbrock, 10, 1, out_.unit(), maxit, x, f, ssq, iw, 6, rw, 40,
        ierr);
  EXPECT_EQ(out_.take(),
            (std::vector<std::string>{
                "", "", "          SUBROUTINE  NONLN",
                " ABNORMAL TERMINATION WITH CODE   1  AFTER   0  ITERATIONS.",
                " ERROR IN PARAMETER LIST : STARTING POINT NOT BETWEEN LOWER AND UPPER BOUNDS."}));
}

TEST_F(LeastSquaresReport, ParameterListAndVariableTable) {
  const auto lines = report(100, 1, 0);
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[3], "          NUMBER OF EQUATIONS  . . . . . . . .       2");
  EXPECT_EQ(lines[7], "          MAXIMUM NUMBER OF ITERATIONS . . . .       0");
  EXPECT_EQ(lines[8], "          PRINT OPTION . . . . . . . . . . . .     100");
  EXPECT_EQ(lines[9], "          OUTPUT DEVICE OR FILE NUMBER . . . .      43");
  EXPECT_EQ(lines[13], "          MINIMUM LENGTH FOR THIS CASE . . . .      37");
  EXPECT_EQ(lines[19], " VARIABLES :");
  EXPECT_EQ(lines[21], "  NO      LOWER BOUND       STARTING VALUE      UPPER BOUND"
                       "      STEP FOR NUM.DIF.");
  EXPECT_EQ(lines[23], "   1   -5.000000000E+00   -1.200000000E+00    5.000000000E+00"
                       "    1.000000000E-06");
  // After a parameter list the closing starts a new page.
  EXPECT_EQ(lines[29], "1");
  EXPECT_EQ(lines[30], " ABNORMAL TERMINATION WITH CODE   4  AFTER   0  ITERATIONS.");
  EXPECT_EQ(lines[31], " NO ITERATIONS PERFORMED DUE TO ZERO MAXIMUM NUMBER.");
}

TEST_F(LeastSquaresReport, IterationLinesAndMarquardtTrials) {
  auto lines = report(10);
  // Heading, then two empty lines and one line per iteration 0..17.
  EXPECT_EQ(lines[3], std::string(49, ' ') + "ACTIVE");
  EXPECT_EQ(lines[4].substr(0, 23), "   NO   ITERATION POINT");
  EXPECT_EQ(lines[7].substr(0, 36), "    0   -1.200000E+00   1.000000E+00");
  EXPECT_EQ(lines[7].substr(51), "     0    2.420000E+01    0.000E+00       0           2");
  EXPECT_TRUE(has_prefix(lines, "   17    1.000000E+00   1.000000E+00"));
  EXPECT_EQ(count(lines, "1"), 1);
  EXPECT_EQ(count(lines, " MARQUARDT'S MODIFICATION"), 0);

  lines = report(20);
  EXPECT_EQ(count(lines, " MARQUARDT'S MODIFICATION"), 17);
  EXPECT_TRUE(has_prefix(lines, "   1     0.00000000E+00    1.00000000E+00"));
}

// f_i = x_i - i, i = 1..4.
void shifted(INTEGER& iflag, INTEGER m, INTEGER, const REAL* x, REAL* f, REAL* fj) {
  ++g_calls;
  for (int i = 0; i < m; ++i) {
    f[i] = x[i] - (i + 1);
    if (iflag == 2)
      for (int j = 0; j < m; ++j) fj[i + m * j] = i == j ? 1.0 : 0.0;
  }
}

TEST_F(LeastSquaresReport, MoreVariablesContinueOnFurtherLines) {
  const REAL xl[4] = {-9, -9, -9, -9}, xu[4] = {9, 9, 9, 9};
  for (INTEGER iprint : {10, 30}) {
    REAL x[4] = {0, 0, 0, 0}, f[4], ssq, rw[nonln_lrw(4, 4)];
    INTEGER iw[12], maxit = 50, ierr;
    NONLN(4, 4, xl, xu, 2, shifted, 10, iprint, out_.unit(), maxit, x, f, ssq, iw, 12, rw,
          nonln_lrw(4, 4), ierr);
    EXPECT_EQ(ierr, 0);
    const auto lines = out_.take();
    if (iprint == 10) {
      ASSERT_EQ(lines[7].substr(0, 51), "    0    0.000000E+00   0.000000E+00   0.000000E+00");
      EXPECT_EQ(lines[8], std::string(9, ' ') + "0.000000E+00");  // x4
    } else {
      ASSERT_EQ(lines[7].substr(0, 55), "   0      2       0  3.0000E+01  0.0000E+00  0.0000E+00");
      EXPECT_EQ(lines[8], std::string(33, ' ') + "0.0000E+00  0.0000E+00");  // x3, x4
    }
  }
}

TEST_F(LeastSquaresReport, CompactReport) {
  const auto lines = report(30, 3);
  EXPECT_EQ(lines[0], "      ITERATION REPORT FOR NONLN");
  EXPECT_EQ(lines[1], "      " + std::string(26, '-'));
  EXPECT_EQ(count(lines, " ERROR CHECK OF THE DERIVATIVES :"), 0);  // never at option 30
  EXPECT_EQ(count(lines, "          SUBROUTINE  NONLN"), 0);
  EXPECT_FALSE(has_prefix(lines, " NORMAL TERMINATION"));
  EXPECT_EQ(lines[7], "   0      4       0  2.4200E+01 -1.2000E+00  1.0000E+00     0    0");
  EXPECT_EQ(lines.size(), 25u);  // 7 heading lines, iterations 0..17
  EXPECT_EQ(count(report(31, 3), " ERROR CHECK OF THE DERIVATIVES :"), 1);
}

TEST_F(LeastSquaresReport, DerivativeCheck) {
  auto lines = report(1, 3);
  EXPECT_EQ(lines[3], " ERROR CHECK OF THE DERIVATIVES :");
  EXPECT_EQ(lines[7], "          G(NUM)         G(USER)       DIFFERENCE");
  EXPECT_EQ(lines[8].substr(0, 34), "   1   -2.15600E+02   -2.15600E+02");
  EXPECT_EQ(lines[11], " PROBABLY THE PARTIAL DERIVATIVES ARE CORRECT.");
  EXPECT_EQ(lines[12], "1");

  lines = report(1, 3, 50, rosenbrock_bad_signs);
  EXPECT_EQ(ierr_, 3);
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[8].substr(lines[8].size() - 20), "PROBABLY NOT CORRECT");
  EXPECT_EQ(lines[9].substr(lines[9].size() - 20), "PROBABLY NOT CORRECT");
  EXPECT_EQ(lines[14], "1");
  EXPECT_EQ(lines[15], " ABNORMAL TERMINATION WITH CODE   3  AFTER   0  ITERATIONS.");
  // The final table is not printed after a failed check.
  EXPECT_EQ(lines[16], " ERROR CHECK : PROBABLY THE PARTIAL DERIVATIVES ARE NOT CORRECT.");
}

TEST_F(LeastSquaresReport, OtherClosingMessages) {
  auto lines = report(1, 2, -1);
  EXPECT_EQ(lines[4], " NO ITERATIONS PERFORMED DUE TO NEGATIVE MAXIMUM NUMBER.");
  EXPECT_EQ(lines[8], "   NO       VARIABLE        EQUATION");
  EXPECT_EQ(lines[10], "    1 -1.20000000E+00 -4.40000000E+00");
  EXPECT_FALSE(has_prefix(lines, " MATRIX OF PARTIAL DERIVATIVES"));

  lines = report(1, 2, 3);
  EXPECT_EQ(lines[4], " NO CONVERGENCE AFTER THE MAXIMUM NUMBER OF ITERATIONS.");

  lines = report(1, 2, 50, rosenbrock_bad_signs);
  EXPECT_EQ(lines[4], " NO NEW POINT WITH A LOWER SUM OF SQUARES COULD BE COMPUTED.  CHECK THE "
                      "PARTIAL DERIVATIVES.");

  lines = report(1, 2, 50, huge_residual);
  EXPECT_EQ(lines[4], " SUM OF SQUARES AT THE STARTING POINT GREATER THAN 1E20.  CHECK EQUATIONS "
                      "OR CHOOSE BETTER STARTING VALUES.");
  EXPECT_EQ(lines[6], " COMPUTED VALUES AT THE STARTING POINT :");
  EXPECT_EQ(lines[9], "    2  2.00000000E+10");
  EXPECT_EQ(lines.size(), 10u);

  g_stop_at = 3;
  g_stop_flag = 17;
  lines = report(1, 2);
  EXPECT_EQ(ierr_, 17);
  EXPECT_EQ(lines[3], " ABNORMAL TERMINATION WITH CODE  17  AFTER   1  ITERATIONS.");
  EXPECT_EQ(lines[4], " IFLAG WAS SET BY THE USER'S SUBROUTINE FUNC IN THE POINT :");
  EXPECT_EQ(lines[5], "   NO       VARIABLE");
  EXPECT_EQ(lines[6], "    1  1.00000000E+00");  // the trial point where it stopped
  EXPECT_EQ(lines[9], " FINAL ITERATION POINT :");
  EXPECT_EQ(lines.size(), 17u);
}

TEST(Lsqsol, OverdeterminedAndRankDeficient) {
  // Fit of y = c0 + c1 t through (0, 1), (1, 3), (2, 4), (3, 4):
  // normal equations [4 6; 6 14] c = [12 23] give c = (1.5, 1).
  REAL a[8] = {1, 1, 1, 1, 0, 1, 2, 3};
  const REAL b[4] = {1, 3, 4, 4};
  REAL r[3], xs[2];
  INTEGER ifail = -1;
  LSQSOL(a, r, xs, b, 4, 2, 1e-14, ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_NEAR(xs[0], 1.5, 1e-14);
  EXPECT_NEAR(xs[1], 1.0, 1e-14);
  EXPECT_EQ(r[0], 4.0);  // squared norm of the first column
  EXPECT_EQ(r[1], 6.0);  // its product with the second
  EXPECT_EQ(b[3], 4.0);
  // Second column a multiple of the first.
  REAL c[6] = {1, 2, 3, 2, 4, 6};
  LSQSOL(c, r, xs, b, 3, 2, 1e-14, ifail);
  EXPECT_EQ(ifail, 2);
  REAL z[3] = {0, 0, 0};
  LSQSOL(z, r, xs, b, 3, 1, 1e-14, ifail);
  EXPECT_EQ(ifail, 1);
}

TEST(Lsqsol, ThreeColumnsPackTheirTriangleByRows) {
  // y = 2 - t + t^2 / 2 at t = 0 .. 4, fitted by 1, t, t^2: the points lie
  // on it, so the fit is exact. The rows of the triangle, by hand from
  // the columns' products as each step leaves them: (1, 1) = 5,
  // (1, t) = 10, (1, t^2) = 30; t - 2 then has norm 10 and product 40 with
  // t^2 - 6; t^2 - 4 t + 2 has norm 14.
  REAL a[15] = {1, 1, 1, 1, 1, 0, 1, 2, 3, 4, 0, 1, 4, 9, 16};
  const REAL b[5] = {2, 1.5, 2, 3.5, 6};
  REAL r[6], xs[3];
  INTEGER ifail = -1;
  LSQSOL(a, r, xs, b, 5, 3, 1e-14, ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_NEAR(xs[0], 2.0, 1e-12);
  EXPECT_NEAR(xs[1], -1.0, 1e-12);
  EXPECT_NEAR(xs[2], 0.5, 1e-12);
  const REAL packed[6] = {5, 10, 30, 10, 40, 14};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(r[k], packed[k], 1e-12) << k;
}

}  // namespace
}  // namespace tvx
