// The sanitizer build still catches what it is there for: a write past the
// end of a heap block and a signed integer overflow each end the process with
// the sanitizer's report naming the fault and the source line. Light
// optimisation and line tables must not hide either. A plain build has
// nothing to check.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

#ifdef TVX_SANITIZERS
volatile int g_index = 4;
volatile int g_value = INT_MAX;

[[gnu::noinline]] int write_past_heap_block() {
  int* block = new int[4]{};
  std::memset(block + g_index, 1, sizeof(int));  // one word past the block
  const int first = block[0];
  delete[] block;
  return first;
}

[[gnu::noinline]] int add_one() {
  const int sum = g_value + 1;  // INT_MAX + 1 overflows
  std::printf("%d\n", sum);
  return sum;
}
#endif

TEST(SanitizerBuild, CatchesPlantedFaults) {
#ifndef TVX_SANITIZERS
  GTEST_SKIP() << "plain build: no sanitizer to check";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(write_past_heap_block(), "heap-buffer-overflow(.|\n)*sanitizer_test.cpp:[0-9]+");
  EXPECT_DEATH(add_one(), "sanitizer_test.cpp:[0-9]+:[0-9]+: runtime error: signed integer overflow");
#endif
}

}  // namespace
