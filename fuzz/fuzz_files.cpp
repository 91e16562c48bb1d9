// libFuzzer target of the database files (built by `make fuzz` with clang):
// one input is the three files of a database, opened, counted, queried
// through every reader and closed in this process. A damaged file answers
// status 3; a crash, a sanitizer report, a hang or a memory peak is a
// finding. test_fuzz replays the kept corpus through the same run.
#include "fuzz/dbsweep.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tvx::fuzz::run_database_input(data, size);
  return 0;
}
