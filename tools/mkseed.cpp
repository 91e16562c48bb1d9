// Writes the seed inputs of the fuzz targets:
//   mkseed SUPPORT DIR [SERVICES_DIR]
// SUPPORT is the support file or its stem (as for mkdb), DIR the folder
// that receives one input per database the builder writes (see
// tools/lib/tvxfuzz.hpp),
// SERVICES_DIR the one that receives the flash-service calls of
// fuzz/svcinput.hpp.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/svcinput.hpp"
#include "tools/lib/tvxfuzz.hpp"
#include "tools/lib/tvxsupport.hpp"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: mkseed SUPPORT DIR [SERVICES_DIR]\n");
    return 2;
  }
  std::string support, err;
  if (!tvx::find_support(argv[1], support, err)) {
    std::fprintf(stderr, "mkseed: %s\n", err.c_str());
    return 1;
  }
  const int n = tvx::write_seed_inputs(argv[2], support);
  std::printf("mkseed: %d inputs in %s\n", n, argv[2]);
  if (n <= 0) return 1;
  if (argc == 4) {
    std::filesystem::create_directories(argv[3]);
    int k = 0;
    for (const auto& [name, input] : tvx::fuzz::service_seed_inputs()) {
      std::ofstream(std::string(argv[3]) + "/" + name, std::ios::binary) << input;
      ++k;
    }
    std::printf("mkseed: %d inputs in %s\n", k, argv[3]);
  }
  return 0;
}
