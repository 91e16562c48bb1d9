// Cost of one K-value call through the entry for the ten-component natural
// gas of the cubic benchmark (Peng-Robinson, temperature-dependent kij) on a
// database written by the builder: rigorous K-values with temperature
// derivatives at a new temperature every call and at one temperature, with
// composition derivatives, and the Wilson estimate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/benchdb.hpp"
#include "eos/tlalfa.hpp"
#include "phaseeq/kcalc.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/fcinit.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"

namespace {

using namespace tvx;

constexpr int kNc = 10;
// N2, CO2, C1, C2, C3, iC4, nC4, iC5, nC5, nC6: Tc K, Pc kPa, omega.
constexpr REAL kTc[kNc] = {126.2, 304.12, 190.56, 305.32, 369.83, 407.8, 425.12, 460.4, 469.7, 507.6};
constexpr REAL kPc[kNc] = {3398, 7374, 4599, 4872, 4248, 3640, 3796, 3380, 3370, 3025};
constexpr REAL kOm[kNc] = {0.037, 0.225, 0.011, 0.099, 0.152, 0.186, 0.200, 0.229, 0.252, 0.300};
const std::vector<REAL> kY = {0.01, 0.02, 0.80, 0.07, 0.04, 0.015, 0.02, 0.01, 0.008, 0.007};
const std::vector<REAL> kX = {0.002, 0.01, 0.2, 0.08, 0.1, 0.05, 0.12, 0.1, 0.13, 0.208};

BuildMethodData pr_block() {
  return tvxbench::pr_block(kNc, kTc, kPc, kOm, [](REAL* pw, int np) {
    for (int k = 0; k < np; ++k) {
      pw[k] = 0.01 + 0.002 * (k % 7);
      pw[np + k] = 2.0 * (k % 3);
      pw[2 * np + k] = -100.0 * (k % 2);
    }
  });
}

// Builds and opens the database once.
struct Case : tvxbench::BenchDb {
  Case() : BenchDb("kcalc") {
    DatabaseSpec s = sample_gas_plant(data + "tarvx.sp");
    s.components.clear();
    for (int i = 0; i < kNc; ++i) {
      BuildComponent c;
      c.id = "C" + std::to_string(i + 1);
      c.library = 200 + i;
      c.mw = 20.0 + 10 * i;
      c.tb = 0.6 * kTc[i];
      c.tc = kTc[i];
      c.pc = kPc[i];
      c.omega = kOm[i];
      s.components.push_back(c);
    }
    s.problem_water = 0;
    ThSetSpec set;
    set.name = "PR10";
    set.code[th::kSlotK] = 101;
    set.dir[th::kSlotK] = 1;
    set.option[th::kSlotK] = th::kRouteEos;
    s.method_sets = {set};
    s.method_data = {pr_block()};
    s.correlations.clear();
    s.streams = {{"GAS", "GAS", 2, 1, 250.0, 4000.0, 100.0, kUndefReal, 1.0, 0.0, 0.0, kY, kY, {}}};
    s.units.clear();
    open("kcalc", s);
    INTEGER a = 0, b = 0, c = 0, d = 0;
    FCINIT(a, b, c, d, 1);
  }
};

Case& the_case() {
  static Case c;
  return c;
}

void run(benchmark::State& state, INTEGER kx, INTEGER ideriv, bool new_t) {
  the_case();
  tvxbench::kcalc_loop(state, kY, kX, 4000.0, ideriv, kx, new_t);
}

void BM_KcalcNewT(benchmark::State& s) { run(s, 1, 1, true); }
void BM_KcalcSameT(benchmark::State& s) { run(s, 1, 1, false); }
void BM_KcalcCompositionDerivatives(benchmark::State& s) { run(s, 1, 11, true); }
void BM_KcalcEstimate(benchmark::State& s) { run(s, 0, 1, true); }

BENCHMARK(BM_KcalcNewT);
BENCHMARK(BM_KcalcSameT);
BENCHMARK(BM_KcalcCompositionDerivatives);
BENCHMARK(BM_KcalcEstimate);

}  // namespace
