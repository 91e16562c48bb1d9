// The sanitizer build still catches what it is there for: a write past the
// end of a heap block and a signed integer overflow each end the process with
// the sanitizer's report naming the fault and the line. Light optimisation
// and line tables must not hide either. A plain build has nothing to check.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace {

[[gnu::noinline]] int write_past_heap_block(volatile int index) {
  int* block = new int[4]{};
  block[index] = 1;  // index 4: one word past the block
  const int first = block[0];
  delete[] block;
  return first;
}

[[gnu::noinline]] int add_one(volatile int value) {
  const int sum = value + 1;  // INT_MAX + 1 overflows
  std::printf("%d\n", sum);
  return sum;
}

TEST(SanitizerBuild, CatchesPlantedFaults) {
#ifndef TVX_SANITIZERS
  GTEST_SKIP() << "plain build: no sanitizer to check";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(write_past_heap_block(4), "heap-buffer-overflow.*\n(.*\n)*.*sanitizer_test.cpp:");
  EXPECT_DEATH(add_one(INT_MAX), "sanitizer_test.cpp:[0-9]+:[0-9]+: runtime error: signed integer overflow");
#endif
}

}  // namespace
