// Cost of one Lee-Kesler-Ploecker evaluation of the component fugacity
// coefficients for a ten-component natural gas, vapour and liquid, without
// and with the temperature derivatives (which evaluate twice).
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/eos/leekes_harness.hpp"

namespace {

using namespace tvx;
using namespace tvx::eostest;

const std::vector<LkComponent> kGas = {
    {kNitrogen, 0.0901},  {kCo2, 0.0941},       kLkMethane, kLkEthane, kLkPropane,
    {{"i-butane", 407.8, 3640.0, 0.186}, 0.259}, kLkButane,
    {{"i-pentane", 460.4, 3380.0, 0.229}, 0.306}, {{"n-pentane", 469.7, 3370.0, 0.252}, 0.313},
    {{"n-hexane", 507.6, 3025.0, 0.300}, 0.371}};
const RVec kVapour = {0.01, 0.02, 0.80, 0.07, 0.04, 0.015, 0.02, 0.01, 0.008, 0.007};
const RVec kLiquid = {0.001, 0.01, 0.15, 0.10, 0.15, 0.10, 0.15, 0.10, 0.12, 0.119};

void BM_LeeKeslerFugacity(benchmark::State& state) {
  const LkData d(lkcode::kPloecker, kGas);
  const int phase = static_cast<int>(state.range(0));
  const int kder = static_cast<int>(state.range(1));
  const RVec& x = phase == 1 ? kVapour : kLiquid;
  for (auto _ : state) {
    LkOut o = lk_run(d, lkmode::kFugacity, phase, kder, 280.0, 3000.0, x);
    benchmark::DoNotOptimize(o.phi.data());
  }
}
BENCHMARK(BM_LeeKeslerFugacity)->ArgNames({"phase", "kder"})->ArgsProduct({{1, 2}, {0, 1}});

}  // namespace
