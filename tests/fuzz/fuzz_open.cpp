// libFuzzer entry (built by `make fuzz` with clang): one input is one
// database; a run that does not end as accepted stops the fuzzer with the
// input kept. The corpus tests replay inputs through the same run.
#include <cstdio>
#include <cstdlib>

#include "sweep.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tvx::fuzz::Outcome o = tvx::fuzz::run_input(data, size);
  if (o.accepted()) return 0;
  std::fprintf(stderr, "fuzz_open: child exited %d status %d signal %d peak %ld kB\n", o.exited,
               o.status, o.signal, o.peak_kb);
  std::abort();
}
