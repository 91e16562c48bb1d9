// Cost of a spec evaluation in direct mode: the mole fraction of propane in
// the vapour (code 211) of the ten-component C1..C10 stream, that is the
// stream made current and one component-sum pass, beside one isothermal
// flash of the same stream.
#include <benchmark/benchmark.h>

#include "benchdb.hpp"
#include "flashdrv/flash.hpp"
#include "flashdrv/flashg.hpp"
#include "petro/speval.hpp"
#include "tools/lib/tvxtarget.hpp"

namespace {

using namespace tvx;

constexpr INTEGER kFeed = 1;

DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = tvxbench::alkane_with_cp(support);
  BuildSpecRec c3;
  c3.id = "C3VAP";
  c3.a = stream_operand(kFeed, 211, 1, 10200, 30003);
  c3.target = 0.05;
  c3.tol = 1e-4;
  s.specs = {c3};
  return s;
}

tvxbench::BenchDatabase& db() {
  static tvxbench::BenchDatabase d("speval", spec);
  static const bool flashed = [] {
    INTEGER iffail = 0;
    FLASH(kFeed, 0, fspec::kIsot, 0, 0.0, 0, 0, -1.0, -1.0, iffail);
    return iffail == 0;
  }();
  if (!flashed) std::abort();
  return d;
}

void BM_SpevalDirectCode211(benchmark::State& state) {
  db();
  REAL target = 0, value = 0, res = 0, tol = 0;
  INTEGER flag = 0;
  for (auto _ : state) {
    SPEVAL(1, 0, target, value, res, tol, flag);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_SpevalDirectCode211);

void BM_IsothermalFlashSameStream(benchmark::State& state) {
  db();
  INTEGER iffail = 0;
  for (auto _ : state) {
    FLASH(kFeed, 0, fspec::kIsot, 0, 0.0, 0, 0, -1.0, -1.0, iffail);
    benchmark::DoNotOptimize(iffail);
  }
}
BENCHMARK(BM_IsothermalFlashSameStream)->Unit(benchmark::kMicrosecond);

}  // namespace
