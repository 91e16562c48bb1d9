// libFuzzer target of the flash services (built by `make fuzz` with clang):
// one input is one VFLASH, VPROPS or UFLSH call on an open builder sample
// (fuzz/svcfuzz.hpp). A broken rule of the calls' contract stops the fuzzer
// with the input kept, as a crash or a sanitizer report does. test_fuzz
// replays the kept corpus through the same run.
#include <cstdio>
#include <cstdlib>

#include "fuzz/svcfuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string f = tvx::fuzz::run_services_input(data, size);
  if (f.empty()) return 0;
  std::fprintf(stderr, "fuzz_services: %s\n", f.c_str());
  std::abort();
}
