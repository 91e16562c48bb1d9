// Calls every property calculator makes on every evaluation: making the
// already current method set current again, and a method data loader that
// finds its block resident.
#include <benchmark/benchmark.h>

#include <vector>

#include "datamgr/entblk.hpp"
#include "datamgr/mbfind.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hvset.hpp"
#include "thermo/tholds.hpp"
#include "tools/lib/tvxmaster.hpp"
#include "tools/lib/tvxscratch.hpp"
#include "tools/lib/tvxthermo.hpp"

namespace {

using namespace tvx;

// A database group with two method sets, set 1 current, its vapour
// enthalpy block resident.
struct Sets {
  ScratchGroup group;
  std::vector<INTEGER> master = std::vector<INTEGER>(mb::kProblemDim, 0);
  Sets() {
    th_forget();
    mdc_forget();
    thds_forget();
    new_master(master.data(), mb::kProblemDim, master_capacity(mb::kProblemDim));
    ThSetSpec a, b;
    a.name = "ONE";
    a.code = {{1, 101}, {7, 101}};
    a.option[1] = 100003;
    a.header[1] = 3;
    a.block[7] = th_data_block(std::vector<INTEGER>(40, 1), std::vector<REAL>(200, 1.0));
    b.name = "TWO";
    th_store_dataset(mb::kProblemDim, master.data(), {a, b}, 1, 3);
    THOLDS(mb::kProblemDim, master.data(), 0);
    for (int w : mdc::kRealBuffers) g_mdc.sz(w) = 200;
    g_mdc.sz(mdc::kIntWork) = 200;
    mdc_take_buffers();
    INTEGER i1, i2, i3, i4;
    FCINIT(i1, i2, i3, i4, 1);
    HVSET();
  }
  ~Sets() {
    THCLRS(mb::kProblemDim, master.data());
    th_forget();
    mdc_forget();
  }
};

void BM_FcinitCurrentSet(benchmark::State& st) {
  Sets s;
  INTEGER i1, i2, i3, i4;
  for (auto _ : st) {
    FCINIT(i1, i2, i3, i4, 1);
    benchmark::DoNotOptimize(g_head.water);
  }
}
BENCHMARK(BM_FcinitCurrentSet);

void BM_LoaderResident(benchmark::State& st) {
  Sets s;
  for (auto _ : st) {
    HVSET();
    benchmark::DoNotOptimize(g_thm.work_rorg);
  }
}
BENCHMARK(BM_LoaderResident);

// For comparison: switching between two sets, which reloads the record.
void BM_FcinitSwitchSets(benchmark::State& st) {
  Sets s;
  INTEGER i1, i2, i3, i4;
  INTEGER n = 1;
  for (auto _ : st) {
    n = 3 - n;
    FCINIT(i1, i2, i3, i4, n);
    benchmark::DoNotOptimize(g_head.water);
  }
}
BENCHMARK(BM_FcinitSwitchSets);

}  // namespace
