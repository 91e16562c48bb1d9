// Cost of the vapour-liquid-liquid flash FLAS3P through the isothermal
// dispatch on the builder's water / methane / n-octane sample at its
// three-phase state (350 K, 2000 kPa), cold (a fresh two-liquid record: keys
// searched) and warm (the record holding the previous split), against the
// two-phase flash FLASHN on the same feed under the same Peng-Robinson set
// without the second-liquid method; K-value evaluations (through the entry
// and directly) and distribution-coefficient calls counted per flash.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/benchdb.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "flash/flashn.hpp"
#include "flash/flastp.hpp"
#include "flash3/solmin.hpp"
#include "flash3/vlle.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/tlklle.hpp"
#include "runtime/cpu.hpp"
#include "tests/flash/isocall.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/thblk.hpp"
#include "tools/lib/tvxsample.hpp"

namespace {

using namespace tvx;

constexpr INTEGER kNc = 3;

const tvxbench::BenchDatabase& the_case() {
  static const tvxbench::BenchDatabase db("flas3p", [](const std::string& support) {
    return vlle_sample(support);
  });
  return db;
}

void use(INTEGER set) {
  g_ths.current_set = -1;
  INTEGER a = 0, b = 0, c = 0, d = 0;
  FCINIT(a, b, c, d, set);
}

long g_direct = 0;  // K-value calls of the three-phase stages
void counting(INTEGER ncvl, INTEGER nctot, REAL* x1, REAL* x2, REAL* kval, REAL temp, REAL pres,
              REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag, INTEGER& istat,
              REAL frac1, REAL frac2, INTEGER* ipres, REAL& arg14, INTEGER& ier) {
  ++g_direct;
  KCALC1(ncvl, nctot, x1, x2, kval, temp, pres, zv, zl, iphopt, ideriv, kxflag, istat, frac1,
         frac2, ipres, arg14, ier);
}

// A fresh two-liquid record of FEED, pointed at.
void fresh_record() {
  INTEGER st = 0;
  SRAUX(kSrAuxForm, 3, sr::kWork, st);
  SRVLLE();
}

void BM_Flas3p(benchmark::State& state, bool warm) {
  the_case();
  use(1);
  SRSET(ISRNO("FEED"), kSrWritable);
  fresh_record();
  g_vlle_kcalc = &counting;
  fltest::IsoCall c(vlle_feed(), 1);
  c.t = vlle_feed_temp();
  c.p = vlle_feed_pres();
  c.run();  // the split of the warm runs
  g_gdp.w(gdp::kStatistics) = 1;  // distribution-coefficient calls counted
  const long k0 = g_calls.calls(kStatKcalc), d0 = g_direct, t0 = g_calls.calls(llk::kStatDcoef);
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      fresh_record();
      state.ResumeTiming();
    }
    c.run();
    benchmark::DoNotOptimize(c.x.data());
    benchmark::ClobberMemory();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["kcalc_per_flash"] = static_cast<double>(g_calls.calls(kStatKcalc) - k0) / n;
  state.counters["kcalc1_per_flash"] = static_cast<double>(g_direct - d0) / n;
  state.counters["tlklle_per_flash"] = static_cast<double>(g_calls.calls(llk::kStatDcoef) - t0) / n;
  state.counters["V"] = c.fvapor;
  g_vlle_kcalc = &KCALC1;
  g_gdp.w(gdp::kStatistics) = 0;
  if (c.iffail != 0 || !(c.fvapor > 0 && c.fvapor < 1)) state.SkipWithError("no three-phase answer");
}

void BM_Flas3pCold(benchmark::State& s) { BM_Flas3p(s, false); }

// A feed of a trace of water and n-octane at the same state: vapour and one
// liquid, an answer the tangent-plane test checks (its equation-of-state
// calls counted) after the two-phase refinement (its K-value calls
// counted), cold.
void BM_Flas3pTwoPhaseCold(benchmark::State& state) {
  the_case();
  use(1);
  SRSET(ISRNO("FEED"), kSrWritable);
  const std::vector<REAL> z = {0.002, 0.90, 0.098};
  fltest::IsoCall c(z, 1);
  c.t = vlle_feed_temp();
  c.p = vlle_feed_pres();
  g_vlle_kcalc = &counting;
  const INTEGER e0 = g_gbfl.eos_calls;
  const long d0 = g_direct;
  for (auto _ : state) {
    state.PauseTiming();
    fresh_record();
    state.ResumeTiming();
    c.run();
    benchmark::DoNotOptimize(c.x.data());
    benchmark::ClobberMemory();
  }
  state.counters["V"] = c.fvapor;
  state.counters["eos_per_flash"] =
      static_cast<double>(g_gbfl.eos_calls - e0) / static_cast<double>(state.iterations());
  state.counters["kcalc1_per_flash"] =
      static_cast<double>(g_direct - d0) / static_cast<double>(state.iterations());
  g_vlle_kcalc = &KCALC1;
  if (c.iffail != 0 || !(c.fvapor > 0 && c.fvapor < 1)) state.SkipWithError("no two-phase answer");
}
void BM_Flas3pWarm(benchmark::State& s) { BM_Flas3p(s, true); }

// FLASHN on the same feed under set 2 (no second liquid), cold.
void BM_FlashnSameFeed(benchmark::State& state) {
  the_case();
  use(2);
  std::vector<REAL> z = vlle_feed(), x(kNc), y(kNc), k(kNc), xs(kNc), ys(kNc), w1(kNc), w2(kNc),
                    w3(kNc), w4(kNc), w5(kNc);
  REAL g = 0, ftl = 0, fl = 0, fw = 0, fv = 0, spare = 0, zv = 0, zl = 0, arg = 0;
  INTEGER iffail = 0, kxopt = 0;
  const long k0 = g_calls.calls(kStatKcalc);
  for (auto _ : state) {
    kxopt = 0;
    FLASHN(6, kNc, kNc, 0, 0, 1, 0, 0, iffail, 0, 0, kxopt, 1.0, z.data(), x.data(), y.data(),
           k.data(), xs.data(), ys.data(), vlle_feed_temp(), vlle_feed_pres(), g, 1e-5, ftl, fl,
           fw, fv, spare, zv, zl, arg, w1.data(), w2.data(), w3.data(), w4.data(), w5.data(), 1);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  state.counters["kcalc_per_flash"] =
      static_cast<double>(g_calls.calls(kStatKcalc) - k0) / static_cast<double>(state.iterations());
  state.counters["V"] = fv;
  use(1);
  if (iffail != 0) state.SkipWithError("flash failed");
}

BENCHMARK(BM_Flas3pCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Flas3pWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Flas3pTwoPhaseCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlashnSameFeed)->Unit(benchmark::kMicrosecond);

}  // namespace
