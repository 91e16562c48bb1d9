// Cost of the default T,P flash of the SI flash service (VFLASH type 1) on
// the gas plant sample (Peng-Robinson, water decanting as free water): a
// water-free feed as vapour, as liquid and split in two, the cold
// nitrogen-rich gas with a little carbon dioxide (one phase at 140 K; at
// 124 K and 3.4 MPa liquid nitrogen beside a carbon-dioxide liquid, the
// route's failure for two liquids; at 120 K and 2.4 MPa, below nitrogen's
// vapour pressure, a vapour beside that liquid), and
// the sample's own feed with its water; each with its status and the
// isothermal flashes per call. BM_DryTable runs a whole table of water-free
// states per iteration (time per state); BM_RandomStates the spread of
// cost over random states of the sample; BM_ColdBoxStates the states of
// the cold box.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "flash/flastp.hpp"
#include "flashdrv/vflash.hpp"
#include "phaseeq/kcalc.hpp"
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
// Nitrogen with 1 % CO2: at 124 K and 3.4 MPa its stable split is two liquids,
// which the default route refuses (-101); at 120 K and 2.4 MPa a vapour and a
// CO2-rich liquid; at 140 K one phase.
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
  }
  INTEGER call() {
    z = feed;
    // The addresses of this call's own vectors: a call copied into the
    // table (an initializer list copies) must not flash its original's.
    in.comp = z.data();
    out.compv = xv.data();
    out.compl_ = xl.data();
    out.compw = xw.data();
    INTEGER st = 0;
    VFLASH(in, out, st);
    benchmark::DoNotOptimize(out.fracv);
    return st;
  }
};

void run(benchmark::State& state, std::vector<TpCall> calls) {
  the_db();
  const INTEGER f0 = g_calls.calls(fslot::kFlastp);
  // The status of largest size: failures answer negative statuses, warnings
  // positive ones, so the counter shows a refusal as well as a warning.
  INTEGER worst = 0;
  for (auto _ : state)
    for (TpCall& c : calls) {
      const INTEGER st = c.call();
      if (std::abs(st) > std::abs(worst)) worst = st;
    }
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
void BM_ColdN2VapourSplit(benchmark::State& s) { run(s, {TpCall(kColdN2, 120.0, 2.4e6)}); }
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

// 3,000 random states of the sample, each flashed once in a fixed order:
// water 0-60 % of the feed, the other six components in random shares,
// 150-600 K, 0.1-20 MPa. The counters give the median, 99th percentile and
// largest of the K-value calls and of the time per state. Run once under
// callgrind (tools/bench_spread.py) they give instructions per state.
constexpr int kRandomStates = 3000;

// A fixed sequence of uniform numbers in [0, 1) (splitmix64), the same on
// every platform.
struct Uniform {
  std::uint64_t s = 0x5eed2026u;
  REAL operator()() {
    std::uint64_t z = (s += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    z ^= z >> 31;
    return static_cast<REAL>(z >> 11) * 0x1.0p-53;
  }
};

std::vector<TpCall> random_states() {
  Uniform u;
  std::vector<TpCall> calls;
  calls.reserve(kRandomStates);
  for (int n = 0; n < kRandomStates; ++n) {
    std::vector<REAL> z(7);
    const REAL water = 0.6 * u();
    REAL sum = 0.0;
    for (int i = 0; i < 6; ++i) sum += z[static_cast<std::size_t>(i)] = u();
    for (int i = 0; i < 6; ++i) z[static_cast<std::size_t>(i)] *= (1.0 - water) / sum;
    z[6] = water;
    const REAL t = 150.0 + 450.0 * u();
    const REAL p = 1e5 + 19.9e6 * u();
    calls.emplace_back(z, t, p);
  }
  return calls;
}

// The median, 99th percentile and largest of v (sorted in place).
void spread(benchmark::State& state, const char* name, std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  const auto at = [&](double q) {
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
  };
  const std::string s = name;
  state.counters[s + "_med"] = at(0.5);
  state.counters[s + "_p99"] = at(0.99);
  state.counters[s + "_max"] = v.back();
}

void BM_RandomStates(benchmark::State& state) {
  the_db();
  std::vector<TpCall> calls = random_states();
  std::vector<double> kcalls, micros;
  int unsolved = 0;
  for (auto _ : state) {
    for (TpCall& c : calls) {
      const INTEGER k0 = g_calls.calls(kStatKcalc);
      const auto t0 = std::chrono::steady_clock::now();
      unsolved += c.call() != 0 ? 1 : 0;
      const auto t1 = std::chrono::steady_clock::now();
      kcalls.push_back(static_cast<double>(g_calls.calls(kStatKcalc) - k0));
      micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
  }
  spread(state, "kcalls", kcalls);
  spread(state, "us", micros);
  state.counters["unsolved"] = unsolved;
  state.SetItemsProcessed(static_cast<int64_t>(calls.size()));
}

// The cold box (100-190 K): nitrogen, methane and carbon dioxide with a
// little of the heavier components, at the states of a nitrogen-rejection
// unit and a demethaniser, one iteration over the table (each VFLASH call
// once; tools/bench_spread.py gives the instructions call by call). In the
// order: liquids with a carbon-dioxide-rich, a nitrogen-rich and a heavier
// second phase near; a split of two dense phases; the lean nitrogen with a
// carbon-dioxide-rich liquid; a split below nitrogen's vapour pressure; a
// methane/nitrogen/carbon-dioxide feed near its bubble pressure; a feed whose
// vapour carries the nitrogen at 99.9 %; a feed near a three-phase state;
// the refusals of the two-phase route's states of nitrogen with carbon
// dioxide and with methane and propane.
void BM_ColdBoxStates(benchmark::State& s) {
  std::vector<TpCall> calls = {
      TpCall({0.166043, 0, 0, 0, 0.594238, 0.239719, 0}, 104.2622, 1775606),
      TpCall({0.020546, 0, 0, 0, 0.505105, 0.474349, 0}, 106.3074, 8668836),
      TpCall({0.000688, 0.026182, 0.052392, 0.058884, 0.570614, 0.291240, 0}, 118.7551, 13319238),
      TpCall({0.343558, 0.025844, 0.017436, 0.003743, 0.035606, 0.573814, 0}, 104.0, 11137135),
      TpCall({0, 0, 0, 0, 0.958773, 0.041227, 0}, 144.6029, 9907988),
      TpCall({0, 0, 0, 0, 0.98, 0.02, 0}, 120.0, 2.4e6),
      TpCall({0.25166, 0, 0, 0, 0.46739, 0.28095, 0}, 151.5955, 10.393e6),
      TpCall({0, 0.306079, 0, 0.193632, 0.500289, 0, 0}, 121.8433, 2752827),
      TpCall({0.298114, 0, 0, 0, 0.640943, 0.060943, 0}, 100.6831, 445232),
      TpCall({0, 0, 0, 0, 0.309468, 0.690532, 0}, 128.1237, 10303471),
      TpCall({0.031814, 0, 0.276861, 0, 0.691324, 0, 0}, 131.9439, 8010162),
  };
  run(s, calls);
  int failed = 0;
  for (TpCall& c : calls) failed += c.call() != 0 ? 1 : 0;
  s.counters["failed"] = failed;
}

BENCHMARK(BM_DryVapour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DryLiquid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DryTwoPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdN2OnePhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdN2Split)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdN2VapourSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WetFeed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DryTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RandomStates)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdBoxStates)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
