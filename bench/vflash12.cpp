// Cost of the vapour-fraction search of the SI flash service VFLASH (type
// 12, its enthalpy bounds from the bubble and dew points) on the
// vapour-liquid-liquid sample (water, methane, n-octane; every isothermal
// flash the rigorous route), measured as a client calls it (the library's
// call statistics off): searches that find their fraction, and one that
// cannot (nearly pure water with a trace of n-octane at 4.25 MPa, where
// the bubble-point search finds no point), at iteration limits 1, 50 and
// 200. Each case reports its status.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "flashdrv/vflash.hpp"
#include "include/tarvex.h"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"
#include "benchdb.hpp"

namespace {

using namespace tvx;

tvxbench::BenchDatabase& the_db() {
  static tvxbench::BenchDatabase db{"vflash12", &vlle_sample};
  return db;
}

// Water, methane, n-octane.
const std::vector<REAL> kTraceOctane = {0.1415, 0.0, 0.00055};
constexpr REAL kTracePres = 4254252.55;

// Exported VFLASH type 12 of the stream FEED's set, its bounds searched.
void run(benchmark::State& state, const std::vector<REAL>& feed, REAL t, REAL p, REAL vfrac,
         int itmax) {
  the_db();
  std::vector<REAL> z = feed, xv(z.size()), xl(z.size()), xw(z.size());
  const int debug = 0, type = vfl::kFractionType, nc = static_cast<int>(z.size()), iesti = 0;
  const REAL h = 0, s = 0, hmin = 0, hmax = 0, tol = 1e-4;
  REAL out[11] = {};
  int st = 0;
  for (auto _ : state) {
    z = feed;
    ::VFLASH(&debug, "FEED", 4, &t, &p, &vfrac, &h, &s, z.data(), &type, &nc, &iesti, &hmin,
             &hmax, &itmax, &tol, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6],
             &out[7], &out[8], &out[9], &out[10], xv.data(), xl.data(), xw.data(), &st);
    benchmark::ClobberMemory();
  }
  state.counters["status"] = st;
}

void BM_FeedQuarterVapour(benchmark::State& s) {
  run(s, vlle_feed(), vlle_feed_temp(), vlle_feed_pres() * 1000.0, 0.25, 50);
}
void BM_TraceOctaneNoFraction(benchmark::State& s) {
  run(s, kTraceOctane, 300.0, kTracePres, 0.1415, static_cast<int>(s.range(0)));
}

BENCHMARK(BM_FeedQuarterVapour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceOctaneNoFraction)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
