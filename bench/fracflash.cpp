// Cost of the dew and bubble points through FLASH on C1..C10 equimolar with
// the Peng-Robinson K-values (kij 0) of a database written by the builder:
// the dew-point pressure at 300 K and the bubble temperature at 1000 kPa,
// both by the guarded specified-fraction search, with the K-value calls per
// solve counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/open2.hpp"
#include "eos/tlalfa.hpp"
#include "flashdrv/flash.hpp"
#include "flashdrv/flashg.hpp"
#include "flash/flastp.hpp"
#include "phaseeq/kcalc.hpp"
#include "runtime/cpu.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxcorr.hpp"
#include "tools/lib/tvxsample.hpp"
#include "benchdb.hpp"

namespace {

using namespace tvx;

// The n-alkane sample's FEED, opened once.
struct Case {
  tvxbench::BenchDatabase db{"fracflash", &tvxbench::alkane_with_cp};
  INTEGER isno = ISRNO("FEED");
};

Case& the_case() {
  static Case c;
  return c;
}

void run(benchmark::State& state, INTEGER itpfix, INTEGER ispec, REAL t, REAL p) {
  Case& c = the_case();
  INTEGER iffail = 0;
  REAL answer = 0;
  const INTEGER calls0 = g_calls.calls(kStatKcalc);
  for (auto _ : state) {
    SRSET(c.isno, kSrWritable);
    const CurStream& cs = g_head.cur(sr::kWork);
    cm_setr(cs.rh(sr::kRhTemp), t);
    cm_setr(cs.rh(sr::kRhPres), p);
    FLASH(c.isno, itpfix, ispec, 0, 0.0, 0, 0, -1.0, -1.0, iffail);
    SRSET(c.isno, kSrWritable);
    answer = cm_getr(g_head.cur(sr::kWork).rh(itpfix == 1 ? sr::kRhTemp : sr::kRhPres));
    benchmark::DoNotOptimize(answer);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["kcalc_per_solve"] = static_cast<double>(g_calls.calls(kStatKcalc) - calls0) / n;
  state.counters[itpfix == 1 ? "T_K" : "P_kPa"] = answer;
  if (iffail != 0) state.SkipWithError("flash failed");
}

void BM_DewPressure300K(benchmark::State& s) { run(s, 2, fspec::kDew, 300.0, 50.0); }
void BM_BubbleTemperature1000kPa(benchmark::State& s) { run(s, 1, fspec::kBubb, 200.0, 1000.0); }

BENCHMARK(BM_DewPressure300K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BubbleTemperature1000kPa)->Unit(benchmark::kMicrosecond);

}  // namespace
