// Databases written by the builder into a temporary folder for one
// benchmark program, opened, and removed with the folder at the end.
#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dbaccess/open2.hpp"
#include "phaseeq/kcalc.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvxbench {

class BenchDatabase {
 public:
  // make(support) describes the database, given the support file's path.
  template <class Make>
  BenchDatabase(const std::string& name, Make make) {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string data = (exe / "data").string() + "/";
    dir_ = std::filesystem::temp_directory_path() /
           ("tvx_bench_" + name + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    const std::string stem = (dir_ / name).string();
    std::string err;
    if (!tvx::build_database(stem, make(data + "tarvx.sp"), err)) std::abort();
    tvx::INTEGER out = 0;
    tvx::OPEN2(stem, data, out, 0);
    tvx::INTEGER a = 0, b = 0, c = 0, d = 0;
    tvx::FCINIT(a, b, c, d, 1);
  }
  ~BenchDatabase() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;

 private:
  std::filesystem::path dir_;
};

struct BenchDb {
  std::filesystem::path dir;
  std::string data;  // support folder beside the program, with its separator

  explicit BenchDb(const std::string& name) {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    data = (exe / "data").string() + "/";
    std::string leaf = "tvx_bench_";
    leaf += name;
    leaf += "_";
    leaf += std::to_string(getpid());
    dir = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::create_directories(dir);
  }
  // Builds the description as `name` in the folder and opens it.
  void open(const std::string& name, const tvx::DatabaseSpec& s) {
    const std::string stem = (dir / name).string();
    std::string err;
    if (!tvx::build_database(stem, s, err)) std::abort();
    tvx::INTEGER out = 0;
    tvx::OPEN2(stem, data, out, 0);
  }
  ~BenchDb() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  BenchDb(const BenchDb&) = delete;
  BenchDb& operator=(const BenchDb&) = delete;
};

// K-value calls through the entry for y over x at p (kPa), from 250 K, a
// new temperature every call (new_t) or one temperature.
inline void kcalc_loop(benchmark::State& state, const std::vector<tvx::REAL>& y,
                       const std::vector<tvx::REAL>& x, tvx::REAL p, tvx::INTEGER ideriv,
                       tvx::INTEGER kx, bool new_t) {
  using tvx::INTEGER;
  using tvx::REAL;
  const INTEGER n = static_cast<INTEGER>(y.size());
  std::vector<REAL> k(y.size());
  REAL zv = 0, zl = 0, arg14 = 0;
  INTEGER istat = 0, ier = 0;
  REAL t = 250.0;
  for (auto _ : state) {
    if (new_t) t = t < 260.0 ? t + 0.001 : 250.0;
    tvx::KCALC(n, n, y.data(), x.data(), k.data(), t, p, zv, zl, 12, ideriv, kx, istat, arg14,
               ier);
    benchmark::DoNotOptimize(k.data());
  }
  if (ier != 0) state.SkipWithError("K-value call failed");
}

// The n-alkane sample with methane's Aly-Lee ideal-gas heat capacity (DIPPR
// 801, Perry's 8th ed.) for every component: FLASH evaluates the enthalpy at
// its end, and these benchmarks time the flash, not the enthalpy's accuracy.
inline tvx::DatabaseSpec alkane_with_cp(const std::string& support) {
  tvx::DatabaseSpec s = tvx::alkane_sample(support);
  s.correlations = {tvx::methane_heat_capacities(static_cast<int>(s.components.size()))};
  return s;
}

}  // namespace tvxbench
