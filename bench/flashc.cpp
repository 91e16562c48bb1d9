// Cost of the corrected two-phase flash FLASHC beside FLASHN on the
// n-alkane sample (C1..C10 equimolar, Peng-Robinson K-values, kij 0):
// 300 K, 100 kPa (V about 0.39) and 300 K, 1000 kPa (V about 0.12), cold
// (computed start K-values) and from its own converged K-values (KXOPT 2), with
// the K-value and fugacity evaluations per flash counted.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/benchdb.hpp"
#include "flash/flashc.hpp"
#include "flash/flashn.hpp"
#include "phaseeq/kcalc.hpp"
#include "runtime/cpu.hpp"
#include "tools/lib/tvxsample.hpp"

namespace {

using namespace tvx;

constexpr INTEGER kNc = 10;
constexpr int kSlotFlcalc = 12, kSlotFvcalc = 13;  // call-statistics slots

const tvxbench::BenchDatabase& the_case() {
  static const tvxbench::BenchDatabase db("flashc", [](const std::string& support) {
    return alkane_sample(support);
  });
  return db;
}

using RV = std::vector<REAL>;

struct Vectors {
  RV z = RV(kNc, 0.1), x = RV(kNc, 0.0), y = x, k = x, xs = x, ys = x, ks = x, wz = x, wx = x,
     wy = x, wk = x, w1 = x, w2 = x, w3 = x, w4 = x, w5 = RV(kNc * kNc, 0.0), w6 = x,
     w7 = RV(kNc * (kNc + 1), 0.0), w8 = x, w10 = x;
  std::vector<INTEGER> ipres = std::vector<INTEGER>(kNc, 0), ipiv = ipres;
  REAL g = 0, ftl = 0, fl = 0, fw = 0, fv = 0, spare = 0, zv = 0, zl = 0, arg = 0;
  INTEGER iffail = 0, kxopt = 0;
  void flashn(REAL t, REAL p) {
    FLASHN(6, kNc, kNc, 0, 0, 1, 0, 0, iffail, 0, 0, kxopt, 1.0, z.data(), x.data(), y.data(),
           k.data(), xs.data(), ys.data(), t, p, g, 1e-5, ftl, fl, fw, fv, spare, zv, zl, arg,
           ks.data(), wz.data(), wx.data(), wy.data(), wk.data(), 1);
  }
  void flashc(REAL t, REAL p) {
    FLASHC(6, kNc, kNc, 0, 0, 1, 0, 0, iffail, 0, 0, kxopt, 1.0, z.data(), x.data(), y.data(),
           k.data(), t, p, g, 1e-5, ftl, fl, fw, fv, spare, zv, zl, arg, ks.data(), wz.data(),
           wx.data(), wy.data(), wk.data(), ipres.data(), ipiv.data(), w1.data(), w2.data(),
           w3.data(), w4.data(), w5.data(), w6.data(), w7.data(), w8.data(), w10.data(), 1);
  }
};

void run(benchmark::State& state, REAL t, REAL p, bool given, bool corrected) {
  the_case();
  Vectors v;
  // The routine's own converged K-values start the given-K runs.
  if (corrected)
    v.flashc(t, p);
  else
    v.flashn(t, p);
  const RV converged = v.k;
  const auto once = [&] {
    v.kxopt = given ? 2 : 0;
    v.k = given ? converged : RV(kNc, 0.0);
    if (corrected)
      v.flashc(t, p);
    else
      v.flashn(t, p);
  };
  // One flash with statistics on counts the evaluations (the fugacity
  // routines count only then); the timed flashes run with them off.
  const INTEGER stat = g_gdp.w(gdp::kStatistics);
  g_gdp.w(gdp::kStatistics) = 1;
  const INTEGER k0 = g_calls.calls(kStatKcalc), l0 = g_calls.calls(kSlotFlcalc),
                v0 = g_calls.calls(kSlotFvcalc);
  once();
  state.counters["kcalc_per_flash"] = static_cast<double>(g_calls.calls(kStatKcalc) - k0);
  state.counters["flcalc_per_flash"] = static_cast<double>(g_calls.calls(kSlotFlcalc) - l0);
  state.counters["fvcalc_per_flash"] = static_cast<double>(g_calls.calls(kSlotFvcalc) - v0);
  g_gdp.w(gdp::kStatistics) = 0;
  for (auto _ : state) {
    once();
    benchmark::DoNotOptimize(v.x.data());
    benchmark::ClobberMemory();
  }
  g_gdp.w(gdp::kStatistics) = stat;
  state.counters["V"] = v.fv;
  if (v.iffail != 0) state.SkipWithError("flash failed");
}

void BM_FlashcCold300K100kPa(benchmark::State& s) { run(s, 300.0, 100.0, false, true); }
void BM_FlashcGivenK300K100kPa(benchmark::State& s) { run(s, 300.0, 100.0, true, true); }
void BM_FlashcCold300K1000kPa(benchmark::State& s) { run(s, 300.0, 1000.0, false, true); }
void BM_FlashcGivenK300K1000kPa(benchmark::State& s) { run(s, 300.0, 1000.0, true, true); }
// FLASHN in the same run, for the ratios.
void BM_FlashnCold300K100kPa(benchmark::State& s) { run(s, 300.0, 100.0, false, false); }
void BM_FlashnGivenK300K100kPa(benchmark::State& s) { run(s, 300.0, 100.0, true, false); }
void BM_FlashnCold300K1000kPa(benchmark::State& s) { run(s, 300.0, 1000.0, false, false); }
void BM_FlashnGivenK300K1000kPa(benchmark::State& s) { run(s, 300.0, 1000.0, true, false); }

BENCHMARK(BM_FlashcCold300K100kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlashcGivenK300K100kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlashcCold300K1000kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlashcGivenK300K1000kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlashnCold300K100kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlashnGivenK300K100kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlashnCold300K1000kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlashnGivenK300K1000kPa)->Unit(benchmark::kMicrosecond);

}  // namespace
