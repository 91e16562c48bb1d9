// 1-based views: vector and column-major matrix indexing, and out-of-range
// indexes caught in the checked build (death test).
#include "platform/fview.hpp"
#include "platform/ftext.hpp"

#include <gtest/gtest.h>

namespace tvx {
namespace {

TEST(Views, VectorIsOneBased) {
  int a[4] = {10, 20, 30, 40};
  Vec<int> v(a, 4);
  EXPECT_EQ(v(1), 10);
  EXPECT_EQ(v(4), 40);
  v(2) = 99;
  EXPECT_EQ(a[1], 99);
  Vec<int> s = v.sub(3, 2);
  EXPECT_EQ(s(1), 30);
  EXPECT_EQ(s(2), 40);
}

TEST(Views, MatrixIsColumnMajor) {
  double a[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  Mat<double> m(a, 3, 2);
  EXPECT_EQ(m(1, 1), 1);
  EXPECT_EQ(m(3, 1), 3);
  EXPECT_EQ(m(1, 2), 4);
  EXPECT_EQ(m(3, 2), 6);
  EXPECT_EQ(m.col(2)(2), 5);
}

#ifdef TVX_CHECK_BOUNDS
TEST(ViewsDeathTest, OutOfRangeIsCaughtInCheckedBuilds) {
  int a[2] = {1, 2};
  Vec<int> v(a, 2);
  EXPECT_DEATH(v(3), "outside 1..2");
  EXPECT_DEATH(v(0), "outside 1..2");
}
#endif

TEST(Text, MoveCompareIndex) {
  char buf[6];
  fmove(Txt(buf, 6), "AB");
  EXPECT_EQ(Str(buf, 6), "AB    ");
  fmove(Txt(buf, 6), "ABCDEFGH");
  EXPECT_EQ(Str(buf, 6), "ABCDEF");
  EXPECT_TRUE(feq("AB", "AB   "));
  EXPECT_FALSE(feq("AB", "AB  C"));
  EXPECT_LT(fcompare("AA", "AB"), 0);
  EXPECT_EQ(findex("HELLO", "LL"), 3);
  EXPECT_EQ(findex("HELLO", "Z"), 0);
  EXPECT_TRUE(fblank("   "));
  EXPECT_TRUE(fblank(""));
  EXPECT_EQ(ftrim("AB  "), "AB");
  FChar<4> f("XY");
  EXPECT_EQ(f.view(), "XY  ");
  EXPECT_EQ(f(2), 'Y');
}

}  // namespace
}  // namespace tvx
