// Refinery property correlations over 50 components: the octane interaction
// model (all 1225 pairs with group data, and the whole routine with its
// volume weights and group table) and the kinematic viscosity blend through
// component viscosities and the iterative index inverse.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchdb.hpp"
#include "petro/kvisco.hpp"
#include "petro/ronmon.hpp"
#include "petro/rpblend.hpp"
#include "tools/lib/tvxsample.hpp"

namespace {

using namespace tvx;

constexpr int kNc = 50;

// The sample's four hydrocarbons repeated under their own names.
DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  const std::vector<BuildComponent>& base = sample_components();
  s.components.clear();
  for (int i = 1; i <= kNc; ++i) {
    BuildComponent c = base[static_cast<std::size_t>((i - 1) % 4)];
    c.id = "HC" + std::to_string(i);
    c.mw += 0.01 * i;
    s.components.push_back(c);
  }
  s.problem_water = 0;
  s.units.clear();
  s.streams.clear();
  s.method_data = {peng_robinson_data(s.components, 1)};
  return s;
}

tvxbench::BenchDatabase& db() {
  static tvxbench::BenchDatabase d("refcorr", spec);
  return d;
}

std::vector<REAL> spread(REAL lo, REAL hi) {
  std::vector<REAL> v(kNc);
  for (int i = 0; i < kNc; ++i) v[static_cast<std::size_t>(i)] = lo + (hi - lo) * i / (kNc - 1);
  return v;
}

void BM_Ronssi50(benchmark::State& state) {
  const std::vector<REAL> w(kNc, 1.0 / kNc), v = spread(70.0, 110.0);
  std::vector<REAL> g(3 * kNc), b(kNc), h(kNc * kNc), d(kNc);
  for (int i = 0; i < kNc; ++i) {
    const REAL o = 0.3 * (i % 3) / 2.0, a = 0.4 * (i % 5) / 4.0;
    g[static_cast<std::size_t>(i)] = o;
    g[static_cast<std::size_t>(kNc + i)] = a;
    g[static_cast<std::size_t>(2 * kNc + i)] = 1.0 - o - a;
  }
  REAL value = 0.0;
  for (auto _ : state) {
    RONSSI(ronp::kRon, rbb::kVolume, w.data(), w.data(), v.data(), kNc, 3, g.data(), b.data(), h.data(),
           d.data(), 0, value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_Ronssi50)->Unit(benchmark::kMicrosecond);

void BM_Ronsim50(benchmark::State& state) {
  db();
  const std::vector<REAL> x(kNc, 1.0 / kNc), v = spread(70.0, 110.0);
  REAL value = 0.0;
  for (auto _ : state) {
    RONSIM(ronp::kRon, rbb::kVolume, x.data(), v.data(), kNc, value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_Ronsim50)->Unit(benchmark::kMicrosecond);

void BM_Kvisco373_50(benchmark::State& state) {
  db();
  // ASTM D341 constants (natural logarithms) of oils from about 2 to 300 cSt
  // at 40 C.
  const std::vector<REAL> x(kNc, 1.0 / kNc), c1 = spread(19.0, 22.0), c2(kNc, -3.4);
  REAL value = 0.0;
  for (auto _ : state) {
    KVISCO(rbl::kOwn, rbb::kVolume, 333.15, 313.15, 373.15, x.data(), c1.data(), c2.data(), kNc, 0.0,
           0.0, value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_Kvisco373_50)->Unit(benchmark::kMicrosecond);

}  // namespace
