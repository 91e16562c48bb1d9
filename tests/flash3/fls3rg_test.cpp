// Phase-type code of a three-phase result.
#include <gtest/gtest.h>

#include "flash3/fls3rg.hpp"

namespace tvx {
namespace {

TEST(Fls3rg, CodesAndNormalisation) {
  struct Row {
    REAL x, y, z;     // liquid 1, vapour, liquid 2
    REAL ex, ey, ez;  // after the call
    INTEGER code;
  };
  const Row rows[] = {
      {0.3, 0.5, 0.2, 0.3, 0.5, 0.2, 3},
      {1.2, -0.1, 0.0, 1.0, 0.0, 0.0, 5},
      {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 5},
      {-1.0, -2.0, -3.0, 0.0, 0.0, 0.0, 5},
      {0.0, 0.4, 0.6, 0.0, 0.4, 0.6, 4},
      {0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 1},
      {0.7, 0.0, 0.3, 0.7, 0.0, 0.3, 6},
      {0.0, 0.0, 0.9, 0.0, 0.0, 1.0, 7},
      {0.5, 0.5, 0.5, 1.0 / 3, 1.0 / 3, 1.0 / 3, 3},
      {0.5, 1e-300, 0.5, 0.5, 1e-300, 0.5, 3},
      {0.4, 0.6, 0.0, 0.4, 0.6, 0.0, 2},
  };
  for (const Row& r : rows) {
    REAL x = r.x, y = r.y, z = r.z;
    INTEGER code = -1;
    FLS3RG(6, 0, x, y, z, code);
    EXPECT_EQ(code, r.code) << r.x << ' ' << r.y << ' ' << r.z;
    EXPECT_DOUBLE_EQ(x, r.ex);
    EXPECT_DOUBLE_EQ(y, r.ey);
    EXPECT_DOUBLE_EQ(z, r.ez);
  }
}

}  // namespace
}  // namespace tvx
