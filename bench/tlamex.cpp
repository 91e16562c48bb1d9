// Cost of one amine-model evaluation in two-pass mode (K-values, their
// temperature derivatives and the heats) for water, CO2, H2S and two amines.
#include <benchmark/benchmark.h>

#include "eos/tlamex.hpp"

namespace {

using tvx::INTEGER;
using tvx::REAL;

void BM_TLAMEX_TwoPass(benchmark::State& state) {
  // Components: water, CO2, H2S, an amine with carbamate, one without.
  const REAL x[5] = {0.85, 0.03, 0.01, 0.07, 0.04};
  const REAL pvap[5] = {7.38, 0, 0, 0.1, 0.005}, dpvap[5] = {0.4, 0, 0, 0.01, 0.0005};
  const REAL mw[5] = {0.018015, 0.04401, 0.03408, 0.06108, 0.11916};
  const REAL cka[10] = {-3.3636, -10532.0, 0, 0, 0, -9.4165, -7622.96, 0, 0, 0};
  const REAL ckc[10] = {6.69425, -5563.5, 0, 0, 0, 0, 0, 0, 0, 0};
  const INTEGER iam[2] = {4, 5}, icorr[2] = {0, 0};
  REAL k[5], dk[5], qc, qs, hc, hs;
  int status = 0;
  for (auto _ : state) {
    const int s = tvx::TLAMEX(2, 1, 5, 250.0, pvap, dpvap, 323.15, x, k, dk, qc, qs, status, hc,
                              hs, 0.5, cka, 2, 1, 3, iam, 0, 0, 0, 0, 0, icorr, 2, ckc, mw);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(k);
  }
}
BENCHMARK(BM_TLAMEX_TwoPass);

}  // namespace
