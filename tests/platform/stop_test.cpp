// Stop: flushes the file units and ends the process with its status (death
// test).
#include "platform/stop.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/funit.hpp"

namespace tvx {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Records written to file units just before a stop reach their files: the
// stop flushes and closes every unit before the process ends.
TEST(StopDeathTest, FlushesTheFileUnitsAndEndsWithTheStatus) {
  const fs::path dir = fs::temp_directory_path() / ("tvx_stop_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path a = dir / "a.txt", b = dir / "b.dat";
  auto write_and_stop = [&](int status) {
    FuOpen seq{FuStatus::Replace, FuAction::Write};
    FuOpen rec{FuStatus::Replace, FuAction::ReadWrite, FuForm::Unformatted, FuAccess::Direct, 4};
    if (funit_open(30, a.string(), seq) != kFuOk || funit_open(31, b.string(), rec) != kFuOk) return;
    funit_write(30, "LAST RECORD");
    funit_write_rec(31, 2, "WXYZ", 4);
    if (status < 0) proc_stop_plain();
    proc_stop(status);
  };
  EXPECT_EXIT(write_and_stop(15), ::testing::ExitedWithCode(15), "");
  EXPECT_EQ(read_all(a), "LAST RECORD\n");
  EXPECT_EQ(read_all(b), std::string(4, '\0') + "WXYZ");

  // A stop without a code never looks like success.
  fs::remove(a);
  EXPECT_EXIT(write_and_stop(-1), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(read_all(a), "LAST RECORD\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tvx
