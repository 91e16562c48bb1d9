// Balance sums of two compositions.
#include <gtest/gtest.h>

#include "flash/flashn.hpp"

namespace tvx {
namespace {

TEST(Flwerr, SumsAndDifference) {
  const REAL x[] = {0.25, 0.5, 0.125, 99.0}, y[] = {0.5, 0.25, 0.5, -99.0};
  REAL sa = -1, sb = -1, d = -1;
  FLWERR(3, x, y, sa, sb, d);  // the fourth entries are not read
  EXPECT_EQ(sa, 0.875);
  EXPECT_EQ(sb, 1.25);
  EXPECT_EQ(d, 0.375);  // vapour minus liquid when called (n, liquid, vapour)
  FLWERR(0, x, y, sa, sb, d);
  EXPECT_EQ(sa, 0.0);
  EXPECT_EQ(sb, 0.0);
  EXPECT_EQ(d, 0.0);
}

}  // namespace
}  // namespace tvx
