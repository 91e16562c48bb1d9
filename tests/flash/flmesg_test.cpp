// Flash message printer: squeezed text on the report unit.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "flash/flmesg.hpp"
#include "platform/funit.hpp"

namespace tvx {
namespace {

TEST(Flmesg, SqueezedOnlyWithPositivePrintLevel) {
  const std::string path = ::testing::TempDir() + "flmesg_out.txt";
  const int unit = 77;
  FuOpen how;
  how.status = FuStatus::Replace;
  ASSERT_EQ(funit_open(unit, path, how), 0);
  FLMESG(1, 1, unit, "  FLASTP (   12 ) -   Skip   FLAS3P");
  FLMESG(0, 0, unit, "NOT ON THE UNIT");  // print level 0: the hook only
  FLMESG(5, -1, unit, "NOTHING");
  funit_close(unit);
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "FLASTP ( 12 ) - Skip FLAS3P\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace tvx
