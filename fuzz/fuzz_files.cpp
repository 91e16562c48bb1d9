// libFuzzer target of the database files (built by `make fuzz` with clang):
// one input is the three files of a database (shrunk, as the seeds are, or
// plain: tools/lib/tvxfuzz.hpp), opened, counted, queried through every
// reader (each attribute with the blank identifier and one more: fuzz_sweep)
// and closed in this process. A damaged file answers
// status 3; a crash, a sanitizer report, a hang or a memory peak is a
// finding. test_fuzz replays the kept corpus through the same run.
#include "fuzz/dbsweep.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tvx::fuzz::run_database_input(data, size, tvx::fuzz::fuzz_sweep(data, size));
  return 0;
}
