// Cost of the rigorous free-water flash FLS3W1 against the default
// free-water flash FLASHT on the same feeds in the same run, both with the
// Peng-Robinson K-values (kij 0) and free water decanting: C1..C10, N2, CO2
// and water, with the gas-plant sample's FEED (methane-rich with water) at
// 303.15 K, 6000 kPa and C1..C10 equimolar with 10 % water at 300 K,
// 1000 kPa, both three-phase; cold (no start values) and warm (the
// stream's stored result), with the K-value calls per flash counted.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "bench/benchdb.hpp"
#include "datamgr/cminit.hpp"
#include "flash/flastp.hpp"
#include "flash/flstrm.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flasht.hpp"
#include "flash3/fls3w1.hpp"
#include "phaseeq/kcalc.hpp"
#include "runtime/cpu.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"

namespace {

using namespace tvx;

constexpr int kNc = 13;
constexpr INTEGER kWater = 13;

std::vector<BuildComponent> components() {
  std::vector<BuildComponent> c = alkane_components();
  const std::vector<BuildComponent>& s = sample_components();
  c.push_back(s[4]);  // nitrogen
  c.push_back(s[5]);  // carbon dioxide
  c.push_back(s[6]);  // water
  return c;
}

DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = alkane_sample(support);
  s.components = components();
  s.problem_water = kWater;
  ThSetSpec& pr = s.method_sets[0];
  pr.header[th::kHwWater] = kWater;
  pr.option[th::kSlotK] = th::kDecantDigit + th::kRouteEos;
  s.method_data = {peng_robinson_data(s.components, 1)};
  const std::vector<REAL> z(kNc, 1.0 / kNc);
  s.streams = {{"FEED", "C1 TO C10, N2, CO2, WATER", 2, 1, 300.0, 1000.0, 100.0, kUndefReal, 0.5,
                0.5, 0.0, z, z, z}};
  return s;
}

// The gas-plant FEED on this component list.
std::vector<REAL> sample_feed() {
  // C1 C2 C3 nC4 N2 CO2 H2O: the sample's FEED.
  const std::vector<REAL> f = {0.71, 0.08, 0.07, 0.08, 0.02, 0.03, 0.01};
  std::vector<REAL> z(kNc, 0.0);
  for (int i = 0; i < 4; ++i) z[static_cast<std::size_t>(i)] = f[static_cast<std::size_t>(i)];
  z[10] = f[4];
  z[11] = f[5];
  z[12] = f[6];
  return z;
}

std::vector<REAL> alkanes_water() {
  std::vector<REAL> z(kNc, 0.0);
  for (int i = 0; i < 10; ++i) z[static_cast<std::size_t>(i)] = 0.09;
  z[12] = 0.1;
  return z;
}

struct Case {
  tvxbench::BenchDatabase db{"fls3w1", &spec};
  INTEGER store = ICMGTR(fsr::words(kNc), 1);
};

Case& the_case() {
  static Case c;
  return c;
}

// All arguments of one isothermal flash with the twelve work vectors.
struct Vectors {
  using RV = std::vector<REAL>;
  RV z, x, y, k, xs, ys, tc;
  std::array<RV, 5> work;
  std::array<RV, 12> wv;
  std::vector<INTEGER> flags;
  INTEGER unit = 6, nvl = kNc, n = kNc, initfl = 0, print = 0, ieos = 1, kxflag = 0, itpfix = 0,
          iffail = 0, deriv = 0, ifixlw = 0, kxopt = 0, kxnew = 0, first = 0;
  REAL rate = 1.0, t = 0, p = 0, g = 0, gtol = 1e-5, ftl = 0, fl = 0, fw = 0, fv = 0, gabs = 0,
       var = 0, zw = 0, zv = 0, zl = 0, a45 = 0;
  REAL steps[3] = {};
  explicit Vectors(const RV& feed) : z(feed), flags(kNc, 1) {
    for (const BuildComponent& c : components()) tc.push_back(c.tc);
    zw = z[kWater - 1];
    clear();
  }
  void clear() {
    x = y = k = xs = ys = RV(kNc, 0.0);
    for (RV& w : work) w.assign(kNc, 0.0);
    for (RV& w : wv) w.assign(kNc, 0.0);
    fl = ftl = fv = fw = 0;
  }
  IsoFlash args() {
    IsoFlash a;
    a.unit = a.unit2 = &unit;
    a.nvl = &nvl;
    a.n = &n;
    a.initfl = &initfl;
    a.print = &print;
    a.ieos = &ieos;
    a.kxflag = &kxflag;
    a.itpfix = &itpfix;
    a.flags = flags.data();
    a.iffail = &iffail;
    a.deriv = &deriv;
    a.ifixlw = &ifixlw;
    a.kxopt = &kxopt;
    a.print_copy = &kxnew;
    a.first = &first;
    a.rate = &rate;
    a.z = z.data();
    a.x = x.data();
    a.y = y.data();
    a.k = k.data();
    a.xs = xs.data();
    a.ys = ys.data();
    a.t = &t;
    a.p = &p;
    a.gflsh = &g;
    a.gtol = &gtol;
    a.ftotlq = &ftl;
    a.fliqhc = &fl;
    a.fwater = &fw;
    a.fvapor = &fv;
    for (std::size_t i = 0; i < 5; ++i) a.work[i] = work[i].data();
    a.spare = &gabs;
    a.var = &var;
    a.step = &steps[0];
    a.steps = &steps[1];
    a.zwater = &zw;
    a.zv = &zv;
    a.zl = &zl;
    a.tc = tc.data();
    a.dissolved = &a45;
    return a;
  }
  void flash(bool rigorous) {
    IsoFlash a = args();
    if (rigorous) {
      const FwWork v{wv[0].data(), wv[1].data(), wv[2].data(), wv[3].data(),
                     wv[4].data(), wv[5].data(), wv[6].data(), wv[7].data(),
                     wv[8].data(), wv[9].data(), wv[10].data(), wv[11].data()};
      FLS3W1(a, v, 2);
    } else {
      FLASHT(unit, unit, nvl, n, initfl, print, ieos, kxflag, itpfix, flags.data(), iffail, deriv,
             ifixlw, kxopt, kxnew, first, rate, z.data(), x.data(), y.data(), k.data(), xs.data(),
             ys.data(), t, p, g, gtol, ftl, fl, fw, fv, work[0].data(), work[1].data(),
             work[2].data(), work[3].data(), work[4].data(), gabs, var, steps[0], &steps[1], zw,
             zv, zl, tc.data(), a45, IsoOptions{});
    }
  }
};

void run(benchmark::State& state, const std::vector<REAL>& feed, REAL t, REAL p, bool rigorous,
         bool warm) {
  Case& c = the_case();
  g_gto.r(gto::kTwoPhaseTol) = 1e-6;
  Vectors v(feed);
  v.t = t;
  v.p = p;
  g_fls.result_ptr = c.store;
  g_fls.status = kFlsUsed;
  v.flash(rigorous);  // the stored result of the warm runs
  fl_store_result(t, p, v.fl, v.fw, v.ftl, v.fv, kNc, v.k.data());
  const INTEGER calls0 = g_calls.calls(kStatKcalc);
  for (auto _ : state) {
    if (warm) {
      g_fls.status = kFlsSeed;
      v.kxopt = 1;
      v.initfl = 1;
    } else {
      v.clear();
      v.kxopt = 0;
      v.initfl = 0;
    }
    v.flash(rigorous);
    if (warm) fl_store_result(t, p, v.fl, v.fw, v.ftl, v.fv, kNc, v.k.data());
    benchmark::DoNotOptimize(v.x.data());
    benchmark::ClobberMemory();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["kcalc_per_flash"] = static_cast<double>(g_calls.calls(kStatKcalc) - calls0) / n;
  state.counters["V"] = v.fv;
  state.counters["W"] = v.fw;
  if (v.iffail != 0) state.SkipWithError("flash failed");
  g_fls.result_ptr = 0;
  g_fls.status = 0;
}

void BM_Fls3w1ColdSampleFeed(benchmark::State& s) { run(s, sample_feed(), 303.15, 6000.0, true, false); }
void BM_Fls3w1WarmSampleFeed(benchmark::State& s) { run(s, sample_feed(), 303.15, 6000.0, true, true); }
void BM_FlashtColdSampleFeed(benchmark::State& s) { run(s, sample_feed(), 303.15, 6000.0, false, false); }
void BM_FlashtWarmSampleFeed(benchmark::State& s) { run(s, sample_feed(), 303.15, 6000.0, false, true); }
void BM_Fls3w1ColdAlkanesWater(benchmark::State& s) { run(s, alkanes_water(), 300.0, 1000.0, true, false); }
void BM_Fls3w1WarmAlkanesWater(benchmark::State& s) { run(s, alkanes_water(), 300.0, 1000.0, true, true); }
void BM_FlashtColdAlkanesWater(benchmark::State& s) { run(s, alkanes_water(), 300.0, 1000.0, false, false); }
void BM_FlashtWarmAlkanesWater(benchmark::State& s) { run(s, alkanes_water(), 300.0, 1000.0, false, true); }

BENCHMARK(BM_Fls3w1ColdSampleFeed);
BENCHMARK(BM_Fls3w1WarmSampleFeed);
BENCHMARK(BM_FlashtColdSampleFeed);
BENCHMARK(BM_FlashtWarmSampleFeed);
BENCHMARK(BM_Fls3w1ColdAlkanesWater);
BENCHMARK(BM_Fls3w1WarmAlkanesWater);
BENCHMARK(BM_FlashtColdAlkanesWater);
BENCHMARK(BM_FlashtWarmAlkanesWater);

}  // namespace
