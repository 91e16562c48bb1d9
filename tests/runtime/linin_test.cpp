// Linear solver: random systems and their transposes checked by their
// residuals, the determinant's sign under pivoting, and singular pivots.
#include "runtime/linin.hpp"

#include "tests/runtime/report_unit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace tvx {
namespace {

// Column-major n x (n + nrhs) augmented matrix with leading dimension lda.
struct System {
  INTEGER n, nrhs, lda;
  std::vector<REAL> a;
  REAL& at(int i, int j) { return a[(i - 1) + (j - 1) * lda]; }
};

TEST(Linin, RandomSystemsAndTheirTransposes) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<REAL> u(-1.0, 1.0);
  for (INTEGER n = 1; n <= 9; ++n) {
    const INTEGER nrhs = 3, lda = n + 2;  // spare rows must not matter
    System s{n, nrhs, lda, std::vector<REAL>(lda * (n + nrhs), 7.0)};
    std::vector<REAL> a0(n * n);
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) {
        // Well conditioned but needing row exchanges: the largest entries
        // sit below the diagonal.
        REAL v = u(gen);
        if (i == (j % n) + 1) v += 3.0 * (u(gen) > 0 ? 1 : -1);
        s.at(i, j) = a0[(i - 1) + (j - 1) * n] = v;
      }
    std::vector<REAL> b(n * nrhs);
    for (int c = 0; c < nrhs; ++c)
      for (int i = 1; i <= n; ++i) s.at(i, n + 1 + c) = b[(i - 1) + c * n] = u(gen);

    std::vector<INTEGER> ipiv(n);
    std::vector<REAL> work(n);
    REAL det = 0;
    INTEGER ierr = -1;
    LININ(n, nrhs, lda, 0, s.a.data(), 1, det, ipiv.data(), work.data(), 0, 6, ierr);
    ASSERT_EQ(ierr, 0) << "n = " << n;
    for (int c = 0; c < nrhs; ++c)
      for (int i = 1; i <= n; ++i) {
        REAL r = -b[(i - 1) + c * n];
        for (int k = 1; k <= n; ++k) r += a0[(i - 1) + (k - 1) * n] * s.at(k, n + 1 + c);
        EXPECT_NEAR(r, 0.0, 1e-12) << "n = " << n << " row " << i;
      }

    // New right-hand sides, transposed system from the stored factors.
    for (int c = 0; c < nrhs; ++c)
      for (int i = 1; i <= n; ++i) s.at(i, n + 1 + c) = b[(i - 1) + c * n] = u(gen);
    LININ(n, nrhs, lda, 0, s.a.data(), 2, det, ipiv.data(), work.data(), 0, 6, ierr);
    ASSERT_EQ(ierr, 0);
    for (int c = 0; c < nrhs; ++c)
      for (int i = 1; i <= n; ++i) {
        REAL r = -b[(i - 1) + c * n];
        for (int k = 1; k <= n; ++k) r += a0[(k - 1) + (i - 1) * n] * s.at(k, n + 1 + c);
        EXPECT_NEAR(r, 0.0, 1e-12) << "transposed, n = " << n << " row " << i;
      }
  }
}

TEST(Linin, DeterminantAndItsSignUnderPivoting) {
  struct Case {
    INTEGER n;
    std::vector<REAL> a;  // column-major, no right-hand side
    REAL det;
    std::vector<INTEGER> ipiv;
  };
  const Case cases[] = {
      {2, {0, 1, 1, 0}, -1.0, {2, 1}},                    // one exchange
      {3, {0, 0, 1, 1, 0, 0, 0, 1, 0}, 1.0, {3, 1, 2}},   // cyclic: two exchanges
      {3, {1, 4, 7, 2, 5, 8, 3, 6, 10}, -3.0, {3, 1, 2}},
      {4, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5}, 120.0, {1, 2, 3, 4}},
      // Magnitude reaching 1e20: reported as 0 instead of overflowing.
      {3, {1e10, 0, 0, 0, 1e10, 0, 0, 0, 1}, 0.0, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<REAL> a = c.a;
    std::vector<INTEGER> ipiv(c.n);
    std::vector<REAL> work(c.n);
    REAL det = 0;
    INTEGER ierr = -1;
    LININ(c.n, 0, c.n, 0, a.data(), 1, det, ipiv.data(), work.data(), 0, 6, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(det, c.det, 1e-12 * (1 + std::fabs(c.det)));
    EXPECT_EQ(ipiv, c.ipiv);
  }
  // Four by four with right-hand side: determinant and solution together.
  // A = [4 3 2 1; 3 4 3 2; 2 3 4 3; 1 2 3 4], x = (1, -1, 2, 0.5): det 20.
  std::vector<REAL> a = {4, 3, 2, 1, 3, 4, 3, 2, 2, 3, 4, 3, 1, 2, 3, 4, 0, 0, 0, 0};
  const REAL x[] = {1, -1, 2, 0.5};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) a[16 + i] += a[i + 4 * k] * x[k];
  INTEGER ipiv[4], ierr = -1;
  REAL work[4], det = 0;
  LININ(4, 1, 4, 0, a.data(), 1, det, ipiv, work, 0, 6, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(det, 20.0, 1e-12);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[16 + i], x[i], 1e-14);
}

TEST(Linin, SingularPivotStops) {
  // Column 2 becomes zero on and below the diagonal after the first step;
  // the message names the pivot row (the diagonal's, as no element is above
  // zero) and the column.
  const std::vector<REAL> a0 = {1, 2, 3, 2, 4, 6, 1, 0, 1, 5, 5, 5};  // 3 x 3 + rhs
  ReportUnit out(41), other(42);
  std::vector<REAL> a = a0;
  INTEGER ipiv[3], ierr = 0;
  REAL work[3], det = 0;
  LININ(3, 1, 3, 0, a.data(), 1, det, ipiv, work, 0, out.unit(), ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(out.take().empty());  // no message without the print option
  a = a0;
  LININ(3, 1, 3, 0, a.data(), 1, det, ipiv, work, 1, out.unit(), ierr);
  EXPECT_EQ(ierr, 1);
  const std::string stars = " " + std::string(45, '*');
  EXPECT_EQ(out.take(), (std::vector<std::string>{
                            stars, " SINGULAR PIVOT ELEMENT (   2   2) =  0.00E+00 IN SUBROUTINE LININ",
                            stars}));
  EXPECT_TRUE(other.take().empty());
  // A zero matrix of order 1 and a NaN pivot stop the same way.
  REAL z[2] = {0.0, 1.0};
  LININ(1, 1, 1, 0, z, 1, det, ipiv, work, 0, 6, ierr);
  EXPECT_EQ(ierr, 1);
  REAL q[2] = {std::nan(""), 1.0};
  LININ(1, 1, 1, 0, q, 1, det, ipiv, work, 0, 6, ierr);
  EXPECT_EQ(ierr, 1);
}

}  // namespace
}  // namespace tvx
