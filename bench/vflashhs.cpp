// Cost of the enthalpy and entropy flashes of the SI flash service VFLASH
// (type 3, enthalpy at P; type 9, entropy at P; started 15 K from the
// answer) on the gas plant sample (Peng-Robinson, water decanting as free
// water), beside the T,P flash (type 1) that gives their targets: a
// water-free two-phase feed at 250 K, 2 MPa and a feed with 2 % water at
// 300 K, 5 MPa (free water beside two hydrocarbon phases). Measured as a
// client calls it (the library's call statistics off); each case reports
// its status and the temperature found less the T,P flash's (mK).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "include/tarvex.h"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"
#include "benchdb.hpp"

namespace {

using namespace tvx;

tvxbench::BenchDatabase& the_db() {
  static tvxbench::BenchDatabase db{"vflashhs", &tvxbench::decanting_gas_plant};
  return db;
}

// C1, C2, C3, nC4, N2, CO2, H2O.
const std::vector<REAL> kDry = {0.50, 0.10, 0.15, 0.20, 0.02, 0.03, 0.0};
const std::vector<REAL> kWet = {0.55, 0.12, 0.12, 0.12, 0.03, 0.04, 0.02};

// One exported VFLASH call of the stream FEED's set.
struct Call {
  std::vector<REAL> z, xv, xl, xw;
  int type;
  REAL t, p, h = 0, s = 0;
  REAL tempot = 0, presot = 0, hv = 0, hl = 0, hw = 0, sv = 0, sl = 0, sw = 0, fv = 0, fl = 0, fw = 0;
  int status = 0;
  Call(const std::vector<REAL>& feed, int type_, REAL t_, REAL p_)
      : z(feed), xv(z.size()), xl(z.size()), xw(z.size()), type(type_), t(t_), p(p_) {}
  void operator()(const std::vector<REAL>& feed) {
    z = feed;
    const int debug = 0, nc = static_cast<int>(z.size()), iesti = 0, itmax = 100;
    const REAL vfrac = 0, hmin = 0, hmax = 0, tol = 1e-4;
    ::VFLASH(&debug, "FEED", 4, &t, &p, &vfrac, &h, &s, z.data(), &type, &nc, &iesti, &hmin, &hmax,
             &itmax, &tol, &tempot, &presot, &hv, &hl, &hw, &sv, &sl, &sw, &fv, &fl, &fw,
             xv.data(), xl.data(), xw.data(), &status);
  }
};

void run(benchmark::State& state, const std::vector<REAL>& feed, REAL t, REAL p) {
  the_db();
  const int type = static_cast<int>(state.range(0));
  Call tp(feed, 1, t, p);
  tp(feed);
  Call c(feed, type, type == 1 ? t : t + 15.0, p);
  c.h = tp.fv * tp.hv + tp.fl * tp.hl + tp.fw * tp.hw;
  c.s = tp.fv * tp.sv + tp.fl * tp.sl + tp.fw * tp.sw;
  for (auto _ : state) {
    c(feed);
    benchmark::ClobberMemory();
  }
  // The answer of one more call (the loop's values are not read back).
  c(feed);
  state.counters["status"] = c.status;
  state.counters["dT_mK"] = (c.tempot - tp.tempot) * 1000.0;
}

void BM_Dry(benchmark::State& s) { run(s, kDry, 250.0, 2e6); }
void BM_Wet(benchmark::State& s) { run(s, kWet, 300.0, 5e6); }

BENCHMARK(BM_Dry)->Arg(1)->Arg(3)->Arg(9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Wet)->Arg(1)->Arg(3)->Arg(9)->Unit(benchmark::kMicrosecond);

}  // namespace
