// Cost of the solids road of the flash driver: FLASH ISOT of a gas carrying
// solid carbon dioxide and coke (two stream copies, the fluid part, the
// flashed fluid put back with the solids, the copy back, the enthalpy of the
// whole stream) against FLASH ISOT of its fluid part alone; FLASH ADIA of the
// gas from T0 + 30 K; the all-solids enthalpy spec.
#include <benchmark/benchmark.h>

#include "bench/benchdb.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "flashdrv/flash.hpp"
#include "flashdrv/flashg.hpp"
#include "flash/flastp.hpp"
#include "runtime/cpu.hpp"
#include "tests/flash/sltest.hpp"
#include "thermo/enthal.hpp"

namespace {

using namespace tvx;
using namespace tvx::sltest;

tvxbench::BenchDatabase& db() {
  static tvxbench::BenchDatabase d("solidflash", &spec);
  return d;
}

REAL& header(int w) { return *cm_rptr(g_head.cur(sr::kWork).rh(w)); }

INTEGER flash(const char* id, INTEGER itpfix, INTEGER ispec, REAL spval, REAL t, REAL p) {
  INTEGER iffail = 0;
  FLASH(ISRNO(id), itpfix, ispec, 0, spval, 0, 0, t, p, iffail);
  return iffail;
}

void isot(benchmark::State& state, const char* id) {
  db();
  INTEGER iffail = 0;
  const INTEGER f0 = g_calls.calls(fslot::kFlastp);
  for (auto _ : state) {
    iffail = flash(id, 0, fspec::kIsot, 0.0, kT0, kP0);
    benchmark::ClobberMemory();
  }
  state.counters["flastp_per_solve"] =
      static_cast<double>(g_calls.calls(fslot::kFlastp) - f0) / static_cast<double>(state.iterations());
  if (iffail != 0) state.SkipWithError("flash failed");
}

void BM_FluidPartIsot(benchmark::State& state) { isot(state, "FLUID"); }
void BM_SolidsIsot(benchmark::State& state) { isot(state, "SOLGAS"); }

// ADIA from T0 + 30 K back to the total enthalpy at T0.
void BM_SolidsAdia(benchmark::State& state) {
  db();
  INTEGER iffail = flash("SOLGAS", 0, fspec::kIsot, 0.0, kT0, kP0);
  SRSET(ISRNO("SOLGAS"), kSrWritable);
  const REAL h0 = header(rhw::kEnth);
  const INTEGER f0 = g_calls.calls(fslot::kFlastp);
  for (auto _ : state) {
    SRSET(ISRNO("SOLGAS"), kSrWritable);
    header(rhw::kEnth) = h0;
    iffail = flash("SOLGAS", 1, fspec::kAdia, 0.0, kT0 + 30.0, kP0);
    benchmark::ClobberMemory();
  }
  state.counters["flastp_per_solve"] =
      static_cast<double>(g_calls.calls(fslot::kFlastp) - f0) / static_cast<double>(state.iterations());
  if (iffail != 0) state.SkipWithError("flash failed");
}

// All solids heated by 25 K worth of enthalpy from 200 K.
void BM_AllSolidsAdia(benchmark::State& state) {
  db();
  INTEGER iffail = flash("ALLSOL", 0, fspec::kIsot, 0.0, 200.0, 100.0);
  SRSET(ISRNO("ALLSOL"), kSrWritable);
  const REAL h0 = header(rhw::kEnth);
  const REAL duty = 25.0 * kRate * (0.4 * kCpCo2 + 0.6 * kCpCoke);
  for (auto _ : state) {
    SRSET(ISRNO("ALLSOL"), kSrWritable);
    header(rhw::kEnth) = h0;
    iffail = flash("ALLSOL", 1, fspec::kAdia, duty, 200.0, 100.0);
    benchmark::ClobberMemory();
  }
  if (iffail != 0) state.SkipWithError("flash failed");
}

BENCHMARK(BM_FluidPartIsot);
BENCHMARK(BM_SolidsIsot);
BENCHMARK(BM_SolidsAdia);
BENCHMARK(BM_AllSolidsAdia);

}  // namespace
