// Databases written by the builder into a temporary folder for one
// benchmark program, opened, and removed with the folder at the end.
#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dbaccess/open2.hpp"
#include "eos/tlalfa.hpp"
#include "phaseeq/kcalc.hpp"
#include "runtime/irdiff.hpp"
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
// The builder's gas-plant sample with free water decanted, its K-values on
// the equation-of-state route.
inline tvx::DatabaseSpec decanting_gas_plant(const std::string& support) {
  tvx::DatabaseSpec s = tvx::sample_gas_plant(support);
  s.method_sets[0].option[tvx::th::kSlotK] = tvx::th::kRouteEos + tvx::th::kDecantDigit;
  return s;
}

inline tvx::DatabaseSpec alkane_with_cp(const std::string& support) {
  tvx::DatabaseSpec s = tvx::alkane_sample(support);
  s.correlations = {tvx::methane_heat_capacities(static_cast<int>(s.components.size()))};
  return s;
}

// Peng-Robinson method data of nc components (Soave alpha with the
// Peng-Robinson m(omega), cache mode 2) with every pair coefficient 0;
// pairs(r, np) fills the pair words from word w_pairs (E, then F, then G).
template <class Pairs>
tvx::BuildMethodData pr_block(int nc, const tvx::REAL* tc, const tvx::REAL* pc,
                              const tvx::REAL* om, Pairs pairs) {
  using tvx::REAL;
  tvx::CubicBlock v;
  v.nc = nc;
  v.q = 3;
  std::vector<tvx::INTEGER> ints(static_cast<std::size_t>(nc), tvx::alform::kSoave);
  ints.insert(ints.end(), {2, 0, 0});
  std::vector<REAL> r(static_cast<std::size_t>(v.real_words()), 0.0);
  auto at = [&r](int w) -> REAL& { return r[static_cast<std::size_t>(w - 1)]; };
  at(tvx::CubicBlock::kDelta1) = -1 + std::sqrt(2.0);
  at(tvx::CubicBlock::kDelta2) = -1 - std::sqrt(2.0);
  const REAL rg = tvx::kGasConstant;
  for (int i = 0; i < nc; ++i) {
    at(v.w_sqac() + i) = std::sqrt(0.457235528921 * rg * rg * tc[i] * tc[i] / pc[i]);
    at(v.w_b() + i) = 0.0777960739039 * rg * tc[i] / pc[i];
    at(v.w_par() + 3 * i) = 0.37464 + 1.54226 * om[i] - 0.26992 * om[i] * om[i];
    at(v.w_tc() + i) = tc[i];
  }
  pairs(&at(v.w_pairs()), v.np());
  return {1, 1, ints, r};
}

}  // namespace tvxbench
