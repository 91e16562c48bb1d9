// Cost of one activity-coefficient driver call for ten components (Wilson
// and UNIQUAC): with the parameter matrices cached at one temperature, at a
// new temperature every call, and with composition derivatives.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "phaseeq/actcoef.hpp"

namespace {

using namespace tvx;
constexpr int kNc = 10;

struct Rig {
  std::vector<REAL> par, work, scr, lng, dlngt, d, x;
  std::vector<INTEGER> head = std::vector<INTEGER>(8, 0);
  explicit Rig(bool uniquac) {
    const int n2 = kNc * kNc;
    par.assign(uniquac ? 2 * n2 + 3 * kNc : n2 + kNc, 0.0);
    for (int j = 0; j < kNc; ++j)
      for (int i = 0; i < kNc; ++i)
        par[i + j * kNc] = i == j ? 0.0 : 40.0 * ((i * 7 + j * 3) % 11) - 150.0;
    for (int i = 0; i < kNc; ++i) {
      if (uniquac) {
        par[2 * n2 + i] = par[2 * n2 + kNc + i] = 1.0 + 0.2 * i;  // q = q'
        par[2 * n2 + 2 * kNc + i] = 1.2 + 0.25 * i;              // r
      } else {
        par[n2 + i] = 20.0 + 8.0 * i;  // V
      }
      x.push_back((i + 1) / 55.0);
    }
    head[achd::kForm - 1] = 1;
    head[achd::kCacheMode - 1] = achd::kCacheByT;
    work.assign(2 * n2 + 1, 0.0);
    scr.assign(4 * kNc, 0.0);
    lng.assign(kNc, 0.0);
    dlngt.assign(kNc, 0.0);
    d.assign(n2, 0.0);
  }
  AcArgs args(REAL t, INTEGER iopt) {
    return {x.data(), t, kNc, iopt, par.data(), head.data(), work.data(), scr.data(),
            lng.data(), dlngt.data(), d.data()};
  }
};

void run(benchmark::State& st, void (*drv)(tvx::AcArgs&), bool uniquac, bool new_t, INTEGER iopt) {
  Rig rig(uniquac);
  REAL t = 330.0;
  for (auto _ : st) {
    if (new_t) t = t > 340.0 ? 330.0 : t + 0.01;
    AcArgs a = rig.args(t, iopt);
    drv(a);
    benchmark::DoNotOptimize(rig.lng.data());
  }
}

}  // namespace

BENCHMARK_CAPTURE(run, wilson_same_t, tvx::T8WILS, false, false, 1);
BENCHMARK_CAPTURE(run, wilson_new_t, tvx::T8WILS, false, true, 1);
BENCHMARK_CAPTURE(run, wilson_same_t_dx, tvx::T8WILS, false, false, 101);
BENCHMARK_CAPTURE(run, uniquac_same_t, tvx::T8UNIQ, true, false, 1);
BENCHMARK_CAPTURE(run, uniquac_new_t, tvx::T8UNIQ, true, true, 1);
BENCHMARK_CAPTURE(run, uniquac_same_t_dx, tvx::T8UNIQ, true, false, 101);
