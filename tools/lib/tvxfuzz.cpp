#include "tools/lib/tvxfuzz.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxpetro.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx {

namespace {

constexpr std::size_t kLenBytes = 4;

void put_len(std::string& out, std::size_t n) {
  for (std::size_t b = 0; b < kLenBytes; ++b) out.push_back(static_cast<char>((n >> (8 * b)) & 0xff));
}

std::size_t get_len(const std::uint8_t* p) {
  std::size_t n = 0;
  for (std::size_t b = 0; b < kLenBytes; ++b) n |= std::size_t{p[b]} << (8 * b);
  return n;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string pack_database(const std::string& stem) {
  std::string f[3];
  for (int u = 1; u <= 3; ++u) {
    if (!std::filesystem::exists(database_file(stem, u))) return {};
    f[u - 1] = read_all(database_file(stem, u));
  }
  std::string out;
  put_len(out, f[0].size());
  put_len(out, f[1].size());
  return out + f[0] + f[1] + f[2];
}

void unpack_database(const std::uint8_t* data, std::size_t size, const std::string& stem) {
  std::size_t len[3] = {0, 0, 0};
  std::size_t at = 0;
  for (int k = 0; k < 2; ++k) {
    if (size - at >= kLenBytes) len[k] = get_len(data + at);
    at = std::min(size, at + kLenBytes);
  }
  for (int u = 1; u <= 3; ++u) {
    const std::size_t n = u == 3 ? size - at : std::min(len[u - 1], size - at);
    std::ofstream out(database_file(stem, u), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(n));
    at += n;
  }
}

int write_seed_inputs(const std::string& dir, const std::string& support_stem) {
  std::filesystem::create_directories(dir);
  const std::pair<const char*, DatabaseSpec> specs[] = {
      {"sample", sample_gas_plant(support_stem)},
      {"small", small_gas_plant(support_stem)},
      {"petro", petroleum_sample(support_stem)},
  };
  int written = 0;
  for (const auto& [name, spec] : specs) {
    const std::string stem = dir + "/" + name + "_db";
    std::string err;
    if (build_database(stem, spec, err)) {
      std::ofstream(dir + "/" + name, std::ios::binary) << pack_database(stem);
      ++written;
    }
    for (int u = 1; u <= 3; ++u) std::filesystem::remove(database_file(stem, u));
  }
  return written;
}

}  // namespace tvx
