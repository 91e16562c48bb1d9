// Cost of one VPROPS call (the isothermal flash, enthalpy and heat capacity,
// entropy, compressibility, volume flows and transport properties) on
// water-bearing phases of the sample gas plant: a methane and water vapour
// (0.6 / 0.4 at 500 K, 1 MPa), a propane, n-butane and water liquid
// (0.3 / 0.6 / 0.1 at 300 K, 3 MPa), water alone as steam (600 K, 1 MPa)
// and as liquid (300 K, 1 MPa), and cold phases carrying a trace of water
// (1e-6): a methane-rich vapour at 199 K, 1 MPa (dilute steam) and a
// propane and n-butane liquid at 250 K, 1 MPa (subcooled liquid water
// carried below its branch), and the same two without water. The
// temperature moves by 1 mK per call, so no state is reused from the call
// before.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/benchdb.hpp"
#include "flashdrv/vflash.hpp"
#include "flashdrv/vprops.hpp"
#include "tools/lib/tvxsample.hpp"

namespace {

using namespace tvx;

const tvxbench::BenchDatabase& the_case() {
  static const tvxbench::BenchDatabase db("vprops", [](const std::string& support) {
    return sample_gas_plant(support);
  });
  return db;
}

struct Case {
  std::vector<REAL> z;  // C1, C2, C3, nC4, N2, CO2, H2O
  INTEGER phase;
  REAL t, p;  // K, Pa
};

const Case kCases[] = {
    {{0.6, 0, 0, 0, 0, 0, 0.4}, 1, 500.0, 1.0e6},
    {{0, 0, 0.3, 0.6, 0, 0, 0.1}, 2, 300.0, 3.0e6},
    {{0, 0, 0, 0, 0, 0, 1.0}, 1, 600.0, 1.0e6},
    {{0, 0, 0, 0, 0, 0, 1.0}, 2, 300.0, 1.0e6},
    {{0.94, 0.04, 0.01, 0, 0.005, 0.005, 1e-6}, 1, 199.0, 1.0e6},
    {{0, 0, 0.4, 0.6, 0, 0, 1e-6}, 2, 250.0, 1.0e6},
    {{0.94, 0.04, 0.01, 0, 0.005, 0.005, 0}, 1, 199.0, 1.0e6},
    {{0, 0, 0.4, 0.6, 0, 0, 0}, 2, 250.0, 1.0e6},
};

void BM_Vprops(benchmark::State& state) {
  the_case();
  const Case& c = kCases[state.range(0)];
  const INTEGER nc = static_cast<INTEGER>(c.z.size());
  std::vector<REAL> z = c.z;
  REAL props[vpr::kProps] = {};
  INTEGER st = 0;
  REAL dt = 0;
  for (auto _ : state) {
    dt = dt < 1.0 ? dt + 1e-3 : 0.0;
    VPROPS(0, "FEED", c.t + dt, c.p, z.data(), c.phase, nc, vpr::kProps, props, st);
    benchmark::DoNotOptimize(props);
    if (st != 0 && st != vpr::kTransport) {
      state.SkipWithError(("VPROPS status " + std::to_string(st)).c_str());
      break;
    }
  }
}
BENCHMARK(BM_Vprops)->DenseRange(0, 7)->ArgName("case");

}  // namespace
