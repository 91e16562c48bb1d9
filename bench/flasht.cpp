// Cost of the default isothermal flash FLASHT on C1..C10 equimolar with the
// Peng-Robinson K-values (kij 0) of the builder's n-alkane sample:
// two-phase at 300 K, 100 kPa (V about 0.39) and 300 K, 1000 kPa (V about
// 0.12), a subcooled liquid at 250 K, 2000 kPa; cold (no start values) and
// warm (the stream's stored two-phase result), with the K-value calls per
// flash counted.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/benchdb.hpp"
#include "datamgr/cminit.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flasht.hpp"
#include "phaseeq/kcalc.hpp"
#include "runtime/cpu.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"

namespace {

using namespace tvx;

constexpr int kNc = 10;

// Critical temperatures of the n-alkane sample, handed to the flash.
const std::vector<REAL> kTc = [] {
  std::vector<REAL> t;
  for (const BuildComponent& c : alkane_components()) t.push_back(c.tc);
  return t;
}();

struct Case {
  tvxbench::BenchDatabase db{"flasht", &alkane_sample};
  INTEGER store = ICMGTR(10 + kNc, 1);
};

Case& the_case() {
  static Case c;
  return c;
}

struct Vectors {
  std::vector<REAL> z = std::vector<REAL>(kNc, 0.1), x, y, k, xs, ys, dx, dx1, dy, dy1, ks;
  std::vector<INTEGER> flags = std::vector<INTEGER>(kNc, 1);
  REAL g = 0, gtol = 0, ftl = 0, fl = 0, fw = 0, fv = 0, gabs = 0, tp = 0, so = 0, zv = 0, zl = 0,
       a45 = 0;
  REAL step[2] = {0, 0};
  INTEGER iffail = 0, kxopt = 0, kxnew = 0;
  void clear() {
    x = y = k = xs = ys = dx = dx1 = dy = dy1 = ks = std::vector<REAL>(kNc, 0.0);
    fl = ftl = fv = fw = 0;
  }
  void flash(REAL t, REAL p, INTEGER initfl) {
    FLASHT(6, 6, kNc, kNc, initfl, 0, 1, 0, 0, flags.data(), iffail, 0, 0, kxopt, kxnew, 0, 1.0,
           z.data(), x.data(), y.data(), k.data(), xs.data(), ys.data(), t, p, g, gtol, ftl, fl,
           fw, fv, dx.data(), dx1.data(), dy.data(), dy1.data(), ks.data(), gabs, tp, so, step,
           0.0, zv, zl, kTc.data(), a45, IsoOptions{});
  }
};

void run(benchmark::State& state, REAL t, REAL p, bool warm) {
  Case& c = the_case();
  Vectors v;
  v.clear();
  g_fls.result_ptr = c.store;
  g_fls.status = kFlsUsed;
  v.kxopt = 0;
  v.flash(t, p, 0);  // the stored result of the warm runs
  const INTEGER calls0 = g_calls.calls(kStatKcalc);
  for (auto _ : state) {
    if (warm) {
      g_fls.status = kFlsSeed;
      v.kxopt = 1;
      v.flash(t, p, 1);
    } else {
      v.clear();
      v.kxopt = 0;
      v.flash(t, p, 0);
    }
    benchmark::DoNotOptimize(v.x.data());
    benchmark::ClobberMemory();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["kcalc_per_flash"] = static_cast<double>(g_calls.calls(kStatKcalc) - calls0) / n;
  state.counters["V"] = v.fv;
  if (v.iffail != 0) state.SkipWithError("flash failed");
  g_fls.result_ptr = 0;
  g_fls.status = 0;
}

void BM_FlashtCold300K100kPa(benchmark::State& s) { run(s, 300.0, 100.0, false); }
void BM_FlashtWarm300K100kPa(benchmark::State& s) { run(s, 300.0, 100.0, true); }
void BM_FlashtCold300K1000kPa(benchmark::State& s) { run(s, 300.0, 1000.0, false); }
void BM_FlashtWarm300K1000kPa(benchmark::State& s) { run(s, 300.0, 1000.0, true); }
void BM_FlashtColdLiquid250K2000kPa(benchmark::State& s) { run(s, 250.0, 2000.0, false); }
void BM_FlashtWarmLiquid250K2000kPa(benchmark::State& s) { run(s, 250.0, 2000.0, true); }

BENCHMARK(BM_FlashtCold300K100kPa);
BENCHMARK(BM_FlashtWarm300K100kPa);
BENCHMARK(BM_FlashtCold300K1000kPa);
BENCHMARK(BM_FlashtWarm300K1000kPa);
BENCHMARK(BM_FlashtColdLiquid250K2000kPa);
BENCHMARK(BM_FlashtWarmLiquid250K2000kPa);

}  // namespace
