// Stream property results on the sample gas plant (water decanted): SRPROP
// with the readers' request 11 and selector 99 on the GAS stream, the first
// call after the flash cleared its caches (CLISPT, outside the timing) and a
// call on caches already computed (the densities are recomputed every call);
// and with the tens digit 0, where nothing is left to compute.
#include <benchmark/benchmark.h>

#include "benchdb.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/srprop.hpp"
#include "tools/lib/tvxsample.hpp"

namespace {

using namespace tvx;

const tvxbench::BenchDatabase& the_case() {
  static const tvxbench::BenchDatabase db("srprop", &tvxbench::decanting_gas_plant);
  return db;
}

void BM_SrpropFirstCall(benchmark::State& st) {
  the_case();
  const INTEGER gas = ISRNO("GAS");
  INTEGER status = 0;
  for (auto _ : st) {
    st.PauseTiming();
    SRSET(gas, kSrWritable);
    CLISPT();
    st.ResumeTiming();
    SRPROP(kSrpDensities, gas, kSrpAllPhases, status);
    benchmark::DoNotOptimize(status);
  }
  if (status != 0) st.SkipWithError("SRPROP failed");
}
BENCHMARK(BM_SrpropFirstCall)->Unit(benchmark::kMicrosecond);

// Args: request code and phase selector; the caches computed before.
void BM_SrpropCachedCall(benchmark::State& st) {
  the_case();
  const INTEGER gas = ISRNO("GAS");
  const auto request = static_cast<INTEGER>(st.range(0)), phase = static_cast<INTEGER>(st.range(1));
  INTEGER status = 0;
  SRPROP(kSrpDensities, gas, kSrpAllPhases, status);
  for (auto _ : st) {
    SRPROP(request, gas, phase, status);
    benchmark::DoNotOptimize(status);
  }
  if (status != 0) st.SkipWithError("SRPROP failed");
}
BENCHMARK(BM_SrpropCachedCall)
    ->Args({kSrpDensities, kSrpAllPhases})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
