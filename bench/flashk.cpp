// Cost of one Rachford-Rice solve for ten components (a natural gas near
// its dew point and a two-phase split).
#include <benchmark/benchmark.h>

#include <vector>

#include "flash/flashk.hpp"

namespace {

using tvx::INTEGER;
using tvx::REAL;

const std::vector<REAL> kZ = {0.01, 0.02, 0.80, 0.07, 0.04, 0.015, 0.02, 0.01, 0.008, 0.007};

void run(benchmark::State& state, const std::vector<REAL>& k) {
  std::vector<REAL> x(k.size()), y(k.size());
  REAL teta = 0;
  INTEGER iter = 0, ierr = 0;
  for (auto _ : state) {
    tvx::FLASHK(static_cast<INTEGER>(k.size()), kZ.data(), k.data(), 1e-12, x.data(), y.data(),
                teta, iter, ierr);
    benchmark::DoNotOptimize(teta);
  }
  state.counters["iterations"] = static_cast<double>(iter);
}

void BM_FlashkTwoPhase(benchmark::State& s) {
  run(s, {12.0, 2.5, 4.2, 0.9, 0.35, 0.16, 0.12, 0.05, 0.04, 0.012});
}
void BM_FlashkNearDew(benchmark::State& s) {
  run(s, {20.0, 4.0, 6.5, 1.5, 0.6, 0.3, 0.22, 0.1, 0.08, 0.025});
}

BENCHMARK(BM_FlashkTwoPhase);
BENCHMARK(BM_FlashkNearDew);

}  // namespace
