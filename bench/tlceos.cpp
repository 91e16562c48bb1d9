// Cost of one cubic equation-of-state evaluation for a ten-component natural
// gas: the solver alone with the mixture parameters already formed, and the
// whole chain from the method data (alpha functions, interaction
// coefficients, mixing rule, solver).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/gas10.hpp"
#include "eos/tlalfa.hpp"
#include "eos/tlceos.hpp"
#include "eos/tlcmix.hpp"
#include "runtime/irdiff.hpp"

namespace {

using tvx::INTEGER;
using tvx::REAL;

constexpr int kNc = tvxbench::kGasNc;
constexpr int kNp = kNc * (kNc - 1) / 2;

struct Gas : tvxbench::Gas10 {
  std::vector<REAL> e, f, g;

  // Mixture parameters and solver results.
  std::vector<REAL> sqa, a, da, d2a, omk, domk, d2omk;
  REAL am = 0, dam = 0, d2am = 0, bm = 0, dbm = 0, d2bm = 0;
  std::vector<REAL> abar, dabart, dabarn, bbar, dbbart, dbbarn;
  REAL z = 0, dzdt = 0, dzdp = 0, hdep = 0, sdep = 0, cp = 0, cv = 0, cpcv = 0;
  std::vector<REAL> phi, dphit, dphip, dphin, dhn, dzn;
  tvx::CubicRoot root;

  Gas() {
    for (int k = 0; k < kNp; ++k) {
      e.push_back(0.01 + 0.002 * (k % 7));
      f.push_back(2.0 * (k % 3));
      g.push_back(-100.0 * (k % 2));
    }
    for (auto* v : {&sqa, &a, &da, &d2a, &abar, &dabart, &bbar, &dbbart, &phi, &dphit, &dphip,
                    &dhn, &dzn})
      v->assign(kNc, 0);
    for (auto* v : {&dabarn, &dbbarn, &dphin}) v->assign(kNc * kNc, 0);
    omk.assign(kNp, 0);
    domk.assign(kNp, 0);
    d2omk.assign(kNp, 0);
  }

  void interaction(REAL t) {
    const REAL u = 1 / t, u2 = u * u, u3 = u2 * u;
    for (int k = 0; k < kNp; ++k) {
      omk[k] = 1 - (e[k] + f[k] * u + g[k] * u2);
      domk[k] = f[k] * u2 + 2 * g[k] * u3;
      d2omk[k] = -2 * f[k] * u3 - 6 * g[k] * u3 * u;
    }
  }
  void alpha(REAL t, int iopt) {
    tvx::TLALFA(sqac.data(), par.data(), form.data(), iopt, 3, kNc, t, tc, sqa.data(), a.data(),
                da.data(), d2a.data());
  }
  void mix(int iopt) {
    tvx::TLCMIX(sqa.data(), da.data(), d2a.data(), b.data(), omk.data(), domk.data(),
                d2omk.data(), iopt, kNp, kNc, x, am, dam, d2am, abar.data(), dabart.data(),
                dabarn.data(), bm, dbm, d2bm, bbar.data(), dbbart.data(), dbbarn.data());
  }
  void solve(REAL t, REAL p, int phase, int iopt) {
    tvx::TLCEOS(am, dam, d2am, abar.data(), dabart.data(), dabarn.data(), bm, dbm, d2bm,
                bbar.data(), dbbart.data(), dbbarn.data(), phase, iopt, kNc, p, 101.325, d1, d2,
                t, z, dzdt, dzdp, phi.data(), dphit.data(), dphip.data(), dphin.data(), hdep,
                sdep, cp, cv, cpcv, dhn.data(), dzn.data(), 0, root);
  }
};

constexpr REAL kT = 250, kP = 5000;

// Solver alone, mixture parameters formed once: args phase, option.
void BM_TlceosFormed(benchmark::State& st) {
  Gas gas;
  const int phase = static_cast<int>(st.range(0)), iopt = static_cast<int>(st.range(1));
  gas.interaction(kT);
  gas.alpha(kT, iopt);
  gas.mix(iopt);
  for (auto _ : st) {
    gas.solve(kT, kP, phase, iopt);
    benchmark::DoNotOptimize(gas.phi.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TlceosFormed)->ArgNames({"phase", "opt"})->Args({1, 1})->Args({2, 1})->Args({1, 2})->Args({1, 4});

// Cold: interaction coefficients, alpha functions, mixing rule and solver.
void BM_CubicChainCold(benchmark::State& st) {
  Gas gas;
  const int phase = static_cast<int>(st.range(0)), iopt = static_cast<int>(st.range(1));
  for (auto _ : st) {
    gas.interaction(kT);
    gas.alpha(kT, iopt);
    gas.mix(iopt);
    gas.solve(kT, kP, phase, iopt);
    benchmark::DoNotOptimize(gas.phi.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CubicChainCold)->ArgNames({"phase", "opt"})->Args({1, 1})->Args({2, 1})->Args({1, 4});

void BM_Tlalfa(benchmark::State& st) {
  Gas gas;
  const int iopt = static_cast<int>(st.range(0));
  for (auto _ : st) {
    gas.alpha(kT, iopt);
    benchmark::DoNotOptimize(gas.a.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Tlalfa)->ArgName("opt")->Arg(1)->Arg(3);

void BM_Tlcmix(benchmark::State& st) {
  Gas gas;
  const int iopt = static_cast<int>(st.range(0));
  gas.interaction(kT);
  gas.alpha(kT, 3);
  for (auto _ : st) {
    gas.mix(iopt);
    benchmark::DoNotOptimize(gas.abar.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Tlcmix)->ArgName("opt")->Arg(1)->Arg(3)->Arg(4);

}  // namespace
