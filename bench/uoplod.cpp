// Unit record binding and table interpolation: what a unit reader pays per
// query to bind a held unit's record (header part and first part), the work area
// layout of the heating-curve reader, and the interpolation in a table with
// and without the cached interval.
#include <benchmark/benchmark.h>

#include <vector>

#include "datamgr/entblk.hpp"
#include "datamgr/tblint.hpp"
#include "datamgr/unset.hpp"
#include "datamgr/uoplod.hpp"
#include "tools/lib/tvxscratch.hpp"
#include "tools/lib/tvxunit.hpp"

namespace {

using namespace tvx;

// A group with one unit whose data record has 23 system sectors, 20 integer
// and 20 real sectors and ten work descriptors.
struct Store {
  ScratchGroup group;
  INTEGER unit = 0;
  Store() {
    g_ent = EntityControl{};
    g_head = ArenaHead{};
    unit_begin();
    UnitDef u;
    u.id = "BENCH";
    for (int n = 1; n <= 23; ++n) u.data.sys_word(n, 10) = n;
    for (int e = 1; e <= 10; ++e) u.data.sys_word(22, e) = 10 * (20 + e) + (e - 1) % 4 + 1;
    unit_set_dims(u.data, 22, 10, 1);
    for (int j = 1; j <= 20; ++j) {
      u.data.int_word(j, 40) = j;
      u.data.real_item(j, 40) = j;
    }
    unit = unit_add(u);
  }
};

// Binding mode 1 (header part) or 2 (first part) of a held unit.
void BM_Bind(benchmark::State& state) {
  Store s;
  const INTEGER mode = static_cast<INTEGER>(state.range(0));
  INTEGER status = 0;
  for (auto _ : state) {
    UOPLOD(s.unit, mode, status);
    UNFREE(s.unit, 0);
  }
  benchmark::DoNotOptimize(g_un.bank(3).bind.total[0]);
}
BENCHMARK(BM_Bind)->Arg(1)->Arg(2);

void BM_WorkLayout(benchmark::State& state) {
  Store s;
  INTEGER status = 0;
  UOPLOD(s.unit, 2, status);
  for (auto _ : state) UOPWRK();
  benchmark::DoNotOptimize(g_uowrk.base[0]);
}
BENCHMARK(BM_WorkLayout);

// A 21-point distillation-like curve, interpolated at points that move
// through it (new interval each time) or stay in one interval (cached).
void BM_TableInterpolation(benchmark::State& state) {
  g_head = ArenaHead{};
  std::vector<REAL> x(21), y(21);
  for (int i = 0; i < 21; ++i) {
    x[i] = 0.05 * i;
    y[i] = 300.0 + 400.0 * x[i] + 50.0 * x[i] * x[i];
  }
  const bool cached = state.range(0) != 0;
  REAL c[3] = {};
  INTEGER k = 0;
  REAL at = 0.0, sum = 0.0;
  for (auto _ : state) {
    at = cached ? 0.51 : at + 0.037;
    if (at > 1.0) at -= 1.0;
    REAL v = 1.0e5;
    TBLINT(x.data(), y.data(), 21, at, v, c, k);
    sum += v;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_TableInterpolation)->Arg(0)->Arg(1);

}  // namespace
