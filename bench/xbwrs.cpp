// Cost of one BWRS evaluation of the fugacity coefficients with their
// temperature derivatives for a ten-component natural gas, vapour and liquid.
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/eos/bwrs_harness.hpp"

namespace {

using namespace tvx;
using namespace tvx::eostest;

// Tc (K), rho_c (mol/L), omega of the reference equations.
const std::vector<BwrsComponent> kGas = {
    {"nitrogen", 126.192, 11.1839, 0.0372}, {"carbon dioxide", 304.128, 10.6249, 0.22394},
    kBwMethane, kBwEthane, kBwPropane, {"i-butane", 407.81, 3.86, 0.184}, kBwButane,
    {"i-pentane", 460.35, 3.271, 0.2274}, {"n-pentane", 469.7, 3.21, 0.251},
    {"n-hexane", 507.82, 2.706, 0.299}};
const BVec kVapour = {0.01, 0.02, 0.80, 0.07, 0.04, 0.015, 0.02, 0.01, 0.008, 0.007};
const BVec kLiquid = {0.001, 0.01, 0.15, 0.10, 0.15, 0.10, 0.15, 0.10, 0.12, 0.119};

void BM_BwrsFugacity(benchmark::State& state) {
  const BwrsData d(kGas);
  const int phase = static_cast<int>(state.range(0));
  const BVec& x = phase == 1 ? kVapour : kLiquid;
  const std::vector<INTEGER> isw(d.nc, 1);
  BVec phi(d.nc), dphit(d.nc);
  REAL cp = 0, z = 0, hdep = 0, sdep = 0, cv = 0, cpcv = 0;
  for (auto _ : state) {
    XBWRS(x.data(), d.nc, 1, phase, 1, isw.data(), 280.0, cp, 3000.0, z, nullptr, hdep, sdep,
          phi.data(), dphit.data(), d.omk(), d.par(), d.psq(), d.pcr(), cv, cpcv, d.np);
    benchmark::DoNotOptimize(phi.data());
  }
}
BENCHMARK(BM_BwrsFugacity)->ArgName("phase")->Arg(1)->Arg(2);

}  // namespace
