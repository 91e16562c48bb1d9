// Company entry points: the edition start-up succeeds and the Reid vapour
// pressure entry answers zero, as the entries are specified to.
#include "company/edinit.hpp"

#include <gtest/gtest.h>

namespace tvx {
namespace {

TEST(CompanyEntries, ReidVapourPressureIsZero) {
  const double z[] = {0.5, 0.5};
  double rvp = 55.0, r = 300.0;
  IDLRVP(404, 1, 1, z, 2, rvp, r);
  EXPECT_EQ(rvp, 0.0);
  EXPECT_EQ(r, 0.0);
}

TEST(CompanyEntries, EditionStartUpSucceeds) {
  INTEGER status = -99;
  EDINIT(status, 1, 2, 3, 4, "SETRET", 5);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tvx
