// Cost of the default T,P flash of the SI flash service (VFLASH type 1) on
// the gas plant sample (Peng-Robinson, water decanting as free water): a
// water-free feed as vapour, as liquid and split in two, the cold
// nitrogen-rich gas with a little carbon dioxide (one phase and split), and
// the sample's own feed with its water; each with its status and the
// isothermal flashes per call. The last case runs a whole table of
// water-free states per iteration (time per state).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "flash/flastp.hpp"
#include "flashdrv/vflash.hpp"
#include "runtime/cpu.hpp"
#include "runtime/gblock.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"
#include "benchdb.hpp"

namespace {

using namespace tvx;

tvxbench::BenchDatabase& the_db() {
  static tvxbench::BenchDatabase db{"vflashtp", &sample_gas_plant};
  return db;
}

// C1, C2, C3, nC4, N2, CO2, H2O.
const std::vector<REAL> kDry = {0.50, 0.10, 0.15, 0.20, 0.02, 0.03, 0.0};
const std::vector<REAL> kColdN2 = {0.0, 0.0, 0.0, 0.0, 0.99, 0.01, 0.0};
const std::vector<REAL> kWet = {0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2};

struct TpCall {
  std::vector<REAL> feed, z, xv, xl, xw;
  VflashIn in;
  VflashOut out;
  TpCall(const std::vector<REAL>& f, REAL t, REAL p)
      : feed(f), z(f), xv(f.size()), xl(f.size()), xw(f.size()) {
    in.id = Str("FEED");
    in.tempin = t;
    in.presin = p;
    in.itmax = 100;
    in.tol = 1e-7;
    in.iftype = 1;
    in.ncomp = static_cast<INTEGER>(z.size());
    in.comp = z.data();
    out.compv = xv.data();
    out.compl_ = xl.data();
    out.compw = xw.data();
  }
  INTEGER call() {
    z = feed;
    INTEGER st = 0;
    VFLASH(in, out, st);
    benchmark::DoNotOptimize(out.fracv);
    return st;
  }
};

void run(benchmark::State& state, std::vector<TpCall> calls) {
  the_db();
  const INTEGER f0 = g_calls.calls(fslot::kFlastp);
  INTEGER worst = 0;
  for (auto _ : state)
    for (TpCall& c : calls) worst = std::max(worst, c.call());
  const double n = static_cast<double>(state.iterations()) * static_cast<double>(calls.size());
  state.counters["flashes"] = static_cast<double>(g_calls.calls(fslot::kFlastp) - f0) / n;
  state.counters["status"] = static_cast<double>(worst);
  state.counters["vapour"] = calls.back().out.fracv;
  state.SetItemsProcessed(static_cast<int64_t>(n));
}

void BM_DryVapour(benchmark::State& s) { run(s, {TpCall(kDry, 320.0, 2e6)}); }
void BM_DryLiquid(benchmark::State& s) { run(s, {TpCall(kDry, 200.0, 6e6)}); }
void BM_DryTwoPhase(benchmark::State& s) { run(s, {TpCall(kDry, 250.0, 2e6)}); }
void BM_ColdN2OnePhase(benchmark::State& s) { run(s, {TpCall(kColdN2, 140.0, 3.4e6)}); }
void BM_ColdN2Split(benchmark::State& s) { run(s, {TpCall(kColdN2, 124.0, 3.4e6)}); }
void BM_WetFeed(benchmark::State& s) { run(s, {TpCall(kWet, 300.0, 5e6)}); }

// Water-free states of uneven feeds from 150 K to 460 K, 0.5 to 20 MPa.
void BM_DryTable(benchmark::State& s) {
  const std::vector<std::vector<REAL>> feeds = {
      kDry,
      {0.90, 0.05, 0.02, 0.01, 0.01, 0.01, 0.0},
      {0.10, 0.10, 0.30, 0.45, 0.0, 0.05, 0.0},
      {0.30, 0.0, 0.0, 0.20, 0.30, 0.20, 0.0},
      {0.02, 0.03, 0.05, 0.85, 0.0, 0.05, 0.0},
  };
  std::vector<TpCall> calls;
  for (const auto& f : feeds)
    for (REAL t : {150.0, 200.0, 250.0, 300.0, 380.0, 460.0})
      for (REAL p : {0.5e6, 2e6, 5e6, 10e6, 20e6}) calls.emplace_back(f, t, p);
  run(s, std::move(calls));
}

BENCHMARK(BM_DryVapour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DryLiquid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DryTwoPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdN2OnePhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdN2Split)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WetFeed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DryTable)->Unit(benchmark::kMicrosecond);

}  // namespace
