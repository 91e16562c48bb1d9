// Writes the seed inputs of the corrupted-file run:
//   mkseed SUPPORT DIR
// SUPPORT is the support file's stem, DIR the folder that receives one
// input per database the builder writes (see tools/lib/tvxfuzz.hpp).
#include <cstdio>

#include "tools/lib/tvxfuzz.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkseed SUPPORT DIR\n");
    return 2;
  }
  const int n = tvx::write_seed_inputs(argv[2], argv[1]);
  std::printf("mkseed: %d inputs in %s\n", n, argv[2]);
  return n > 0 ? 0 : 1;
}
