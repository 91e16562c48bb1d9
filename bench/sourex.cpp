// Cost of one sour-water correlation K-value call (PSOURK) for five
// components: methane, water, ammonia, carbon dioxide, hydrogen sulfide,
// with the temperature derivative (two speciation passes).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "phaseeq/sourex.hpp"

namespace {

using tvx::INTEGER;
using tvx::REAL;

// Tables in the order NH3, CO2, H2S, H2O (see tests/phaseeq/sourex_test.cpp).
const std::array<REAL, 24> kTab = {300.0, 200.0, 250.0, 560.0, 17.031, 44.010, 34.082, 18.015,
                                   0.03,  0.03,  0.03,  0.03,  0.03,   0.04,   0.04,   0.0245,
                                   405.4, 304.12, 373.2, 647.14, 0.06,  0.06,   0.06,   0.03};
const std::array<INTEGER, 4> kComp = {3, 4, 5, 2};

void BM_Psourk503(benchmark::State& state) {
  const std::vector<REAL> x2 = {0.0005, 0.95, 0.03, 0.01, 0.0095};
  const std::vector<REAL> x1 = {0.40, 0.30, 0.10, 0.15, 0.05};
  std::vector<REAL> k(5, 1.0), dk(5, 0.0);
  std::array<INTEGER, 6> flags{};
  for (auto _ : state) {
    tvx::PSOURK(kTab.data(), flags.data(), 2, 300.0, 360.0, x2.data(), x1.data(), k.data(),
                dk.data(), kComp.data(), 5, 0);
    benchmark::DoNotOptimize(k.data());
  }
}
BENCHMARK(BM_Psourk503);

}  // namespace
