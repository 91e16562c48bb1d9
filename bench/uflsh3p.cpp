// Cost of the entropy flash at fixed temperature (UFLSH type 8) on the
// vapour-liquid-liquid sample (water, methane, n-octane; every isothermal
// flash the rigorous three-phase route), called as a client calls the
// exported service with a single-precision feed record in the input units:
// successful searches from a pressure estimate away from the answer, their
// entropy taken from a flash at the answer's state (VFLASH type 1), and a
// hard one from the services fuzz target (n-octane with a tenth of
// methane and a trace of water at 199.2 K, 15.6 MPa, entropy 0) whose
// search passes pressures where the three-phase stages' K-values swing
// through a few sets (two to twelve) for good and follows the feed's two
// liquids down to 0.38 Pa, where n-octane boils in part.
// Each case reports its status and the isothermal flashes per call.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "flash/flastp.hpp"
#include "flashdrv/uflsh.hpp"
#include "flashdrv/vflash.hpp"
#include "include/tarvex.h"
#include "phaseeq/kcalc.hpp"
#include "runtime/cpu.hpp"
#include "runtime/dmconv.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"
#include "benchdb.hpp"

namespace {

using namespace tvx;

tvxbench::BenchDatabase& the_db() {
  static tvxbench::BenchDatabase db{"uflsh3p", &vlle_sample};
  return db;
}

constexpr INTEGER kClassTemp = 1, kClassPres = 4, kClassEntropy = 29;
constexpr INTEGER kEntropyAtT = 8;

// A feed record in the input units: component rates (their sum the rate),
// temperature K, pressure kPa; the other header words as given.
std::vector<float> record(const std::vector<REAL>& rates, REAL t, REAL p, REAL word6 = 0) {
  std::vector<float> r(static_cast<std::size_t>(svr::kWords), 0.0F);
  REAL sum = 0;
  for (std::size_t i = 0; i < rates.size(); ++i) {
    r[static_cast<std::size_t>(svr::comp(static_cast<int>(i) + 1) - 1)] = static_cast<float>(rates[i]);
    sum += static_cast<float>(rates[i]);
  }
  r[svr::kRate - 1] = static_cast<float>(sum);
  r[svr::kTemp - 1] = static_cast<float>(DMCONV(t, kClassTemp, dmtab::kSetSi, dmtab::kSetInput));
  r[svr::kPres - 1] = static_cast<float>(DMCONV(p, kClassPres, dmtab::kSetSi, dmtab::kSetInput));
  r[svr::kWaterFrac - 1] = static_cast<float>(word6);
  return r;
}

// Molar entropy (input units, per mole) of z at t (K), p (kPa) from a
// VFLASH type-1 flash of the stream FEED's set; the phases' entropies
// weighted by their fractions.
REAL entropy_at(std::vector<REAL> z, REAL t, REAL p) {
  std::vector<REAL> xv(z.size()), xl(z.size()), xw(z.size());
  VflashIn in;
  in.id = "FEED";
  in.tempin = t;
  in.presin = p * 1000.0;
  in.comp = z.data();
  in.iftype = 1;
  in.ncomp = static_cast<INTEGER>(z.size());
  VflashOut out;
  out.compv = xv.data();
  out.compl_ = xl.data();
  out.compw = xw.data();
  INTEGER st = 0;
  VFLASH(in, out, st);
  if (st != 0) return 0.0;
  const REAL s = out.fracv * out.entrv + out.fracl * out.entrl + out.fracw * out.entrw;
  return DMCONV(s / vfl::kEntrScale, kClassEntropy, dmtab::kSetSi, dmtab::kSetInput);
}

// UFLSH type 8 of the record with the total entropy flow spec, per call.
void run(benchmark::State& state, const std::vector<float>& feed, REAL spec) {
  std::vector<float> vap(feed.size()), liq(feed.size()), wat(feed.size()), aux(feed.size());
  const int type = kEntropyAtT;
  int st = 0;
  const INTEGER f0 = g_calls.calls(fslot::kFlastp), k0 = g_calls.calls(kStatKcalc);
  for (auto _ : state) {
    g_fsv.spec = static_cast<SINGLE>(spec);
    ::UFLSH(feed.data(), vap.data(), liq.data(), wat.data(), aux.data(), &type, &st);
    benchmark::ClobberMemory();
  }
  state.counters["status"] = st;
  state.counters["flashes_per_call"] = static_cast<double>(g_calls.calls(fslot::kFlastp) - f0) /
                                       static_cast<double>(state.iterations());
  state.counters["kvalues_per_call"] = static_cast<double>(g_calls.calls(kStatKcalc) - k0) /
                                       static_cast<double>(state.iterations());
  state.counters["P_kPa"] = DMCONV(vap[svr::kPres - 1], kClassPres, dmtab::kSetInput, dmtab::kSetSi);
}

// Three-phase states of the sample: composition, temperature K, the
// answer's pressure kPa; the search starts from half of it.
struct State3 {
  std::vector<REAL> z;
  REAL t, p;
};
const State3 kStates[] = {
    {{0.5, 0.25, 0.25}, 350.0, 2000.0},
    {{0.3, 0.2, 0.5}, 250.0, 2000.0},
    {{0.4, 0.3, 0.3}, 300.0, 5000.0},
};

void BM_Uflsh8ThreePhase(benchmark::State& state) {
  the_db();
  const State3& c = kStates[state.range(0)];
  const REAL s = entropy_at(c.z, c.t, c.p);
  std::vector<REAL> rates(c.z.size());
  for (std::size_t i = 0; i < rates.size(); ++i) rates[i] = 100.0 * c.z[i];
  run(state, record(rates, c.t, 0.5 * c.p), 100.0 * s);
}

// The fuzz target's call: entropy 0, header word 6 -0.437.
void BM_Uflsh8FuzzFound(benchmark::State& state) {
  the_db();
  run(state, record({0.0723, 49.01, 2000.0}, 199.2, 15599.8, -0.437), 0.0);
}

BENCHMARK(BM_Uflsh8ThreePhase)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Uflsh8FuzzFound)->Unit(benchmark::kMillisecond);

}  // namespace
