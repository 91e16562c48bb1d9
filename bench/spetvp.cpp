// Cost of the vapour pressures: the TVP bubble-point search on the C1..C10
// equimolar sample at 100 F (K-value calls per solve counted; goal at most
// 15 from the Wilson estimate), and the simulated Reid test of method 4 on
// the light naphtha with its air and water (flashes per solve counted).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/srset.hpp"
#include "petro/spetvp.hpp"
#include "phaseeq/kcalc.hpp"
#include "runtime/cpu.hpp"
#include "thermo/fcinit.hpp"
#include "tools/lib/tvxnaphtha.hpp"
#include "benchdb.hpp"

namespace {

using namespace tvx;

void BM_SpetvpAlkanes(benchmark::State& state) {
  tvxbench::BenchDb db("spetvp");
  db.open("alkanes", tvxbench::alkane_with_cp(db.data + "tarvx.sp"));
  const INTEGER nc = g_co.nc1();
  std::vector<REAL> x(static_cast<std::size_t>(nc), 1.0 / nc), y(x.size()), k(x.size());
  INTEGER ierr = 0;
  REAL tvp = 0;
  const INTEGER calls0 = g_calls.calls(kStatKcalc);
  for (auto _ : state) {
    SPETVP(1, 1, nc, kTvpTemp100F, x.data(), y.data(), k.data(), ierr, tvp);
    benchmark::DoNotOptimize(tvp);
  }
  if (ierr != 0) state.SkipWithError("TVP search failed");
  state.counters["kcalc_per_solve"] =
      static_cast<double>(g_calls.calls(kStatKcalc) - calls0) / static_cast<double>(state.iterations());
  state.counters["tvp_kPa"] = tvp;
}
BENCHMARK(BM_SpetvpAlkanes)->Unit(benchmark::kMicrosecond);

void BM_Sperv2Method4(benchmark::State& state) {
  tvxbench::BenchDb db("sperv2");
  db.open("naphtha", light_naphtha_sample(db.data + "tarvx.sp", true));
  INTEGER set = 1;
  {
    INTEGER a = 0, b = 0, c = 0, d = 0;
    FCINIT(a, b, c, d, set);
  }
  SRSET(ISRNO("NAPHTHA"), kSrWritable);
  const INTEGER nc = g_co.nc1();
  std::vector<REAL> x(static_cast<std::size_t>(nc), 0.0), y(x.size()), k(x.size());
  for (std::size_t i = 0; i < kNaphthaAlkanes.size(); ++i) x[i] = kNaphthaAlkanes[i];
  INTEGER ierr = 0;
  REAL tvp = 0, rvp = 0;
  SPETVP(1, set, nc, kTvpTemp100F, x.data(), y.data(), k.data(), ierr, tvp);
  long flashes = 0;
  for (auto _ : state) {
    ierr = 0;
    SPERV2(4, 1, set, nc, x.data(), tvp, ierr, rvp);
    flashes += g_rvp.flashes;
    benchmark::DoNotOptimize(rvp);
  }
  if (ierr != 0) state.SkipWithError("Reid test failed");
  state.counters["flashes_per_solve"] = static_cast<double>(flashes) / static_cast<double>(state.iterations());
  state.counters["rvp_psi"] = rvp;
}
BENCHMARK(BM_Sperv2Method4)->Unit(benchmark::kMillisecond);

}  // namespace
