// Cost of the saturation searches of the SI flash service VFLASH on the gas
// plant sample (Peng-Robinson, water decanting as free water): bubble and
// dew points at 260 K (types 6, 4) and at 2 MPa (types 7, 5) of a feed with
// both, the half-vapour temperature at 2 MPa (type 12, bounds searched),
// and a bubble point asked where none exists (20 % water at 350 K from a
// 30 MPa start: the failed status, where an unchecked search answered a
// point inside the two-phase region); the sample's own feed (1 % water) at
// its bubble point at 2 MPa and its water dew point at 2 MPa (the search
// closes on the jump of its residual where the free water vanishes and the
// point is searched again between its flashes); the 20 % water feed's
// bubble point at 320 K from 30 MPa (none found: the isothermal flashes
// fail near 10.6 MPa, and the search ends failed); two bubble points at a temperature of feeds
// with water, beside the failed one: the same 20 % water feed at 300 K from
// the same 30 MPa start, and the sample's feed at 200 K from 2 MPa; and the
// entropy flash at given pressure (type 9, from a start 15 K above) asked
// the entropy of a T,P flash: nitrogen, carbon dioxide and water with free
// water at 19.94 MPa and 424.9 K, and the water-free two-phase feed at
// 2 MPa and 250 K, beside the T,P flash (type 1) of each state; each with its status and the isothermal flashes
// per call. The searches run as a client calls them, with the call
// statistics off (they read the clock at every counted call); one more
// call after the timed ones, with them on, counts the isothermal flashes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "flash/flastp.hpp"
#include "flashdrv/vflash.hpp"
#include "runtime/cpu.hpp"
#include "runtime/gblock.hpp"
#include "thermo/fcinit.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"
#include "benchdb.hpp"

namespace {

using namespace tvx;

tvxbench::BenchDatabase& the_db() {
  static tvxbench::BenchDatabase db{"vflashsat", &tvxbench::decanting_gas_plant};
  return db;
}

// C1, C2, C3, nC4, N2, CO2, H2O.
const std::vector<REAL> kTwoPhase = {0.50, 0.10, 0.15, 0.20, 0.02, 0.03, 0.0};
const std::vector<REAL> kWater20 = {0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2};
const std::vector<REAL> kSampleFeed = {0.71, 0.08, 0.07, 0.08, 0.02, 0.03, 0.01};
const std::vector<REAL> kFreeWater = {0.0, 0.0, 0.0, 0.0, 0.0699121, 0.337908, 0.59218};
constexpr int kEntropyAtP = 9;

void run(benchmark::State& state, int type, REAL t, REAL p, const std::vector<REAL>& feed) {
  the_db();
  std::vector<REAL> z = feed, xv(z.size()), xl(z.size()), xw(z.size());
  VflashIn in;
  in.id = Str("FEED");
  in.tempin = t;
  in.presin = p;
  in.vfrac = 0.5;
  in.itmax = 100;
  in.tol = 1e-7;
  in.iftype = type;
  in.ncomp = static_cast<INTEGER>(z.size());
  in.comp = z.data();
  VflashOut out;
  out.compv = xv.data();
  out.compl_ = xl.data();
  out.compw = xw.data();
  INTEGER st = 0;
  if (type == kEntropyAtP) {
    // The entropy asked is the T,P flash's at t, p.
    in.iftype = 1;
    VFLASH(in, out, st);
    in.entrin = out.fracv * out.entrv + out.fracl * out.entrl + out.fracw * out.entrw;
    in.tempin = t + 15.0;
    in.iftype = type;
  }
  g_gdp.w(gdp::kStatistics) = 0;
  for (auto _ : state) {
    z = feed;
    VFLASH(in, out, st);
    benchmark::DoNotOptimize(out.presot);
  }
  state.counters["status"] = st;
  g_gdp.w(gdp::kStatistics) = 1;
  const INTEGER f0 = g_calls.calls(fslot::kFlastp);
  z = feed;
  VFLASH(in, out, st);
  state.counters["flashes"] = static_cast<double>(g_calls.calls(fslot::kFlastp) - f0);
  g_gdp.w(gdp::kStatistics) = 0;
}

void BM_BubbleAt260K(benchmark::State& s) { run(s, 6, 260.0, 2e6, kTwoPhase); }
void BM_DewAt260K(benchmark::State& s) { run(s, 4, 260.0, 2e6, kTwoPhase); }
void BM_BubbleAt2MPa(benchmark::State& s) { run(s, 7, 250.0, 2e6, kTwoPhase); }
void BM_DewAt2MPa(benchmark::State& s) { run(s, 5, 250.0, 2e6, kTwoPhase); }
void BM_HalfVapourAt2MPa(benchmark::State& s) { run(s, 12, 250.0, 2e6, kTwoPhase); }
void BM_NoBubbleAt350K(benchmark::State& s) { run(s, 6, 350.0, 30e6, kWater20); }
void BM_SampleBubbleAt2MPa(benchmark::State& s) { run(s, 7, 250.0, 2e6, kSampleFeed); }
void BM_SampleDewAt2MPa(benchmark::State& s) { run(s, 5, 250.0, 2e6, kSampleFeed); }
void BM_NoBubbleAt320K(benchmark::State& s) { run(s, 6, 320.0, 30e6, kWater20); }
void BM_Water20BubbleAt300K(benchmark::State& s) { run(s, 6, 300.0, 30e6, kWater20); }
void BM_SampleBubbleAt200K(benchmark::State& s) { run(s, 6, 200.0, 2e6, kSampleFeed); }
void BM_EntropyFreeWater(benchmark::State& s) { run(s, kEntropyAtP, 424.8972631, 19937479.13, kFreeWater); }
void BM_TpFreeWater(benchmark::State& s) { run(s, 1, 424.8972631, 19937479.13, kFreeWater); }
void BM_EntropyDry(benchmark::State& s) { run(s, kEntropyAtP, 250.0, 2e6, kTwoPhase); }
void BM_TpDry(benchmark::State& s) { run(s, 1, 250.0, 2e6, kTwoPhase); }

BENCHMARK(BM_BubbleAt260K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DewAt260K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BubbleAt2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DewAt2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HalfVapourAt2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoBubbleAt350K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleBubbleAt2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleDewAt2MPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoBubbleAt320K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Water20BubbleAt300K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleBubbleAt200K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EntropyFreeWater)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TpFreeWater)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EntropyDry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TpDry)->Unit(benchmark::kMicrosecond);

}  // namespace
