// Cost of the Gibbs-energy flash FLASGB against the two-phase flash FLASHN
// in the same run, cold (computed start K-values), on the n-alkane sample
// (C1..C10, Peng-Robinson) with water added as an ordinary component (kij
// 0.5 with each alkane: Peng and Robinson, ACS Symp. Ser. 133 (1980)
// 393-414): C1..C10 equimolar without water at 300 K and 100 kPa and at
// 1000 kPa; 0.09 of each alkane with 0.1 water at 300 K and 1000 kPa; and
// the stability test STABL alone on a stable lean gas (C1 0.90, C2 0.05,
// C3 0.03, nC4 0.02) at 300 K and 6900 kPa, dry and with water 3e-4.
// The water-bearing feed holds a water-rich liquid beside the vapour and
// the hydrocarbon liquid: the two-phase flash finds its split unstable and
// answers failure, as it must.
// Counters: EOS calls and EOS calls with composition derivatives per flash.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/benchdb.hpp"
#include "eos/tlalfa.hpp"
#include "flash/flashn.hpp"
#include "flash3/flasgb.hpp"
#include "flash3/solmin.hpp"
#include "flash3/stabl.hpp"
#include "flash3/stjudg.hpp"
#include "tools/lib/tvxsample.hpp"

namespace {

using namespace tvx;

constexpr INTEGER kNc = 11;
constexpr REAL kWaterKij = 0.5;

const tvxbench::BenchDatabase& the_case() {
  static const tvxbench::BenchDatabase db("flasgb", [](const std::string& support) {
    DatabaseSpec s = alkane_sample(support);
    for (const BuildComponent& c : sample_components())
      if (c.id == "WATER") s.components.push_back(c);
    s.method_data = {peng_robinson_data(s.components, 1)};
    CubicBlock v;
    v.nc = kNc;
    v.q = 3;
    // Pairs (i, 11) follow the 45 pairs of the alkanes.
    for (int i = 0; i < kNc - 1; ++i)
      s.method_data[0].reals[static_cast<std::size_t>(v.w_pairs() - 1 + 45 + i)] = kWaterKij;
    const std::vector<REAL> z(kNc, 1.0 / kNc);
    s.streams[0].z = s.streams[0].x = s.streams[0].y = z;
    return s;
  });
  return db;
}

std::vector<REAL> feed(bool water) {
  std::vector<REAL> z(kNc, water ? 0.09 : 0.1);
  z[kNc - 1] = water ? 0.1 : 0.0;
  return z;
}

struct Vectors {
  std::vector<REAL> z, x, y, k, xs, ys, ks, wz, wx, wy, wk;
  REAL g = 0, ftl = 0, fl = 0, fw = 0, fv = 0, spare = 0, zv = 0, zl = 0, arg = 0;
  INTEGER iffail = 0, kxopt = 0;
  explicit Vectors(bool water) : z(feed(water)) { x = y = k = xs = ys = ks = wz = wx = wy = wk = std::vector<REAL>(kNc, 0.0); }
  void flashn(REAL t, REAL p) {
    kxopt = 0;
    FLASHN(6, kNc, kNc, 0, 0, 1, 0, 0, iffail, 0, 0, kxopt, 1.0, z.data(), x.data(), y.data(),
           k.data(), xs.data(), ys.data(), t, p, g, 1e-5, ftl, fl, fw, fv, spare, zv, zl, arg,
           ks.data(), wz.data(), wx.data(), wy.data(), wk.data(), 1);
  }
  void flasgb(REAL t, REAL p) {
    FLASGB(6, 6, kNc, kNc, 0, 0, 1, 0, 0, iffail, 0, 0, 0, 1.0, z.data(), x.data(), y.data(),
           k.data(), t, p, g, 1e-8, ftl, fl, fw, fv, spare, zv, zl, arg, ks.data());
  }
};

void run(benchmark::State& state, REAL t, REAL p, bool gibbs, bool water = false) {
  the_case();
  Vectors v(water);
  INTEGER eos = 0, deriv = 0;
  for (auto _ : state) {
    if (gibbs) {
      v.flasgb(t, p);
      eos += g_gbfl.eos_calls;
      deriv += g_gbfl.eos_deriv_calls;
    } else {
      v.flashn(t, p);
    }
    benchmark::DoNotOptimize(v.x.data());
    benchmark::ClobberMemory();
  }
  const double n = static_cast<double>(state.iterations());
  if (gibbs) {
    state.counters["eos_per_flash"] = static_cast<double>(eos) / n;
    state.counters["eos_deriv_per_flash"] = static_cast<double>(deriv) / n;
  }
  state.counters["V"] = v.fv;
  const INTEGER expected = gibbs && water ? 1 : 0;
  if (v.iffail != expected) state.SkipWithError("unexpected flash status");
}

void BM_FlashnCold300K100kPa(benchmark::State& s) { run(s, 300.0, 100.0, false); }
void BM_FlasgbCold300K100kPa(benchmark::State& s) { run(s, 300.0, 100.0, true); }
void BM_FlashnCold300K1000kPa(benchmark::State& s) { run(s, 300.0, 1000.0, false); }
void BM_FlasgbCold300K1000kPa(benchmark::State& s) { run(s, 300.0, 1000.0, true); }

void BM_FlashnColdWater300K1000kPa(benchmark::State& s) { run(s, 300.0, 1000.0, false, true); }
void BM_FlasgbColdWater300K1000kPa(benchmark::State& s) { run(s, 300.0, 1000.0, true, true); }

// The stability test alone on a stable feed of C1..C4 (and water at
// `water`, the alkanes scaled) at 300 K and 6900 kPa from Wilson K-values.
void stabl_run(benchmark::State& state, REAL water) {
  the_case();
  std::vector<REAL> z(kNc, 0.0), x(kNc), y(kNc), lnk(kNc), k0(kNc);
  z[0] = 0.90 * (1.0 - water);
  z[1] = 0.05 * (1.0 - water);
  z[2] = 0.03 * (1.0 - water);
  z[3] = 0.02 * (1.0 - water);
  z[kNc - 1] = water;
  // Start K-values of the Wilson form (C1..C4 and water critical constants).
  const REAL tc[5] = {190.56, 305.32, 369.83, 425.12, 647.14},
             pc[5] = {4599, 4872, 4248, 3796, 22064}, om[5] = {0.011, 0.099, 0.152, 0.200, 0.344};
  const REAL t = 300.0, p = 6900.0;
  for (int i = 0; i < 5; ++i)
    k0[i < 4 ? i : kNc - 1] = std::log(pc[i] / p * std::exp(5.373 * (1 + om[i]) * (1 - tc[i] / t)));
  INTEGER isb = 0, icode = 0, eos = 0;
  REAL vf = 0;
  FLSGB1(kNc);
  for (auto _ : state) {
    lnk = k0;
    g_gbfl.eos_calls = 0;
    STABL(kNc, t, p, lnk.data(), z.data(), x.data(), y.data(), vf, isb, 0, icode);
    eos += g_gbfl.eos_calls;
    benchmark::DoNotOptimize(x.data());
  }
  state.counters["eos_per_test"] = static_cast<double>(eos) / static_cast<double>(state.iterations());
  state.counters["ISB"] = static_cast<double>(isb);
}

void BM_StablLeanGas(benchmark::State& state) { stabl_run(state, 0.0); }
// Water 3e-4, about half of what the gas holds at saturation here.
void BM_StablWaterGas(benchmark::State& state) { stabl_run(state, 3e-4); }

// The Gibbs flash of the n-alkanes by component count, each equimolar at
// 300 K and 1000 kPa (two phases): C1..C5, C1..C10, and C1..C10 each twice
// (20 components, a second copy of every alkane under its own name: the same
// mixture, so the same split). Its own database each, opened when the count
// changes.
void BM_FlasgbComponents(benchmark::State& state) {
  static tvxbench::BenchDb db("flasgb_sized");
  static int open = 0;
  const int n = static_cast<int>(state.range(0));
  if (open != n) {
    db.open("alk" + std::to_string(n), [&] {
      DatabaseSpec s = alkane_sample(db.data + "tarvx.sp");
      std::vector<BuildComponent> c = s.components;
      c.resize(static_cast<std::size_t>(std::min(n, 10)));
      for (int i = 10; i < n; ++i) {
        BuildComponent twin = s.components[static_cast<std::size_t>(i - 10)];
        twin.id += "B";
        c.push_back(twin);
      }
      s.components = c;
      s.method_data = {peng_robinson_data(s.components, 1)};
      const std::vector<REAL> z(static_cast<std::size_t>(n), 1.0 / n);
      s.streams[0].z = s.streams[0].x = s.streams[0].y = z;
      return s;
    }());
    INTEGER a = 0, b = 0, c = 0, d = 0;
    FCINIT(a, b, c, d, 1);
    open = n;
  }
  std::vector<REAL> z(static_cast<std::size_t>(n), 1.0 / n), x(z.size()), y(z.size()),
      k(z.size()), ks(z.size());
  REAL g = 0, ftl = 0, fl = 0, fw = 0, fv = 0, spare = 0, zv = 0, zl = 0, arg = 0;
  INTEGER iffail = 0;
  INTEGER eos = 0, deriv = 0;
  for (auto _ : state) {
    FLASGB(6, 6, n, n, 0, 0, 1, 0, 0, iffail, 0, 0, 0, 1.0, z.data(), x.data(), y.data(),
           k.data(), 300.0, 1000.0, g, 1e-8, ftl, fl, fw, fv, spare, zv, zl, arg, ks.data());
    eos += g_gbfl.eos_calls;
    deriv += g_gbfl.eos_deriv_calls;
    benchmark::DoNotOptimize(x.data());
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["eos_per_flash"] = static_cast<double>(eos) / it;
  state.counters["eos_deriv_per_flash"] = static_cast<double>(deriv) / it;
  state.counters["V"] = fv;
  if (iffail != 0) state.SkipWithError("unexpected flash status");
}

BENCHMARK(BM_FlashnCold300K100kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlasgbCold300K100kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlashnCold300K1000kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlasgbCold300K1000kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlashnColdWater300K1000kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlasgbColdWater300K1000kPa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StablLeanGas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StablWaterGas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlasgbComponents)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
