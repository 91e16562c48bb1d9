// Cost of the flash driver FLASH on a C1..C10 equimolar stream under
// Peng-Robinson (every property slot), against the bare isothermal dispatch
// FLASTP it runs, with the stream enthalpy ENTHAL measured apart:
//   driver's own work = FLASH ISOT - FLASTP - ENTHAL.
// Then FLASH ADIA of the two-phase case from T0 + 30 K back to T0's
// enthalpy: microseconds per solve and isothermal flashes per solve.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/open2.hpp"
#include "dbaccess/srprop.hpp"
#include "flashdrv/flash.hpp"
#include "flashdrv/flashg.hpp"
#include "flashdrv/flastp.hpp"
#include "flash/flwrk.hpp"
#include "runtime/cpu.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"
#include "tests/flash/isocall.hpp"

namespace {

using namespace tvx;

constexpr int kNc = 10;
constexpr REAL kT0 = 300.0, kP0 = 100.0;

// n-pentane .. n-decane: Tc K, Pc kPa, omega (Poling, Prausnitz and
// O'Connell, The Properties of Gases and Liquids, 5th ed., App. A).
struct Heavy {
  const char* id;
  REAL mw, tb, tc, pc, omega;
};
constexpr Heavy kHeavy[] = {{"N-PENTANE", 72.150, 309.22, 469.7, 3370.0, 0.252},
                            {"N-HEXANE", 86.177, 341.88, 507.6, 3025.0, 0.301},
                            {"N-HEPTANE", 100.204, 371.58, 540.2, 2740.0, 0.350},
                            {"N-OCTANE", 114.231, 398.83, 568.7, 2490.0, 0.399},
                            {"N-NONANE", 128.258, 423.97, 594.6, 2290.0, 0.445},
                            {"N-DECANE", 142.285, 447.30, 617.7, 2110.0, 0.490}};

// The sample's methane .. n-butane and six heavier n-alkanes. The heavier
// ones take n-butane's ideal-gas heat capacity: the cost is what is
// measured here, not the enthalpy itself.
DatabaseSpec c1_c10(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  const std::vector<BuildComponent>& base = sample_components();
  s.components.assign(base.begin(), base.begin() + 4);
  std::vector<CorrEntry> cp(s.correlations[0].entries.begin(), s.correlations[0].entries.begin() + 4);
  for (int i = 0; i < 6; ++i) {
    const Heavy& h = kHeavy[i];
    BuildComponent c = base[3];
    c.id = h.id;
    c.library = 100 + i;
    c.mw = h.mw;
    c.tb = h.tb;
    c.tc = h.tc;
    c.pc = h.pc;
    c.omega = h.omega;
    s.components.push_back(c);
    CorrEntry e = cp[3];
    e.comp = 5 + i;
    cp.push_back(e);
  }
  s.correlations[0].entries = cp;
  s.problem_water = 0;
  s.method_sets[0].header[th::kHwWater] = 0;
  s.method_data = {peng_robinson_data(s.components, 1)};
  const std::vector<REAL> z(kNc, 0.1);
  s.streams = {{"FEED", "C1 TO C10", 2, 1, kT0, kP0, 100.0, kUndefReal, 1.0, 0.0, 0.0, z, z, {}}};
  s.units.clear();
  return s;
}

struct Db {
  std::filesystem::path dir;
  INTEGER feed = 0;
  Db() {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string data = (exe / "data").string() + "/";
    dir = std::filesystem::temp_directory_path() / ("tvx_bench_flash_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string stem = (dir / "flash").string();
    std::string err;
    if (!build_database(stem, c1_c10(data + "tarvx.sp"), err)) std::abort();
    INTEGER out = 0;
    OPEN2(stem, data, out, 0);
    feed = ISRNO("FEED");
  }
  ~Db() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Db& db() {
  static Db d;
  return d;
}

REAL& header(int w) { return *cm_rptr(g_head.cur(sr::kWork).rh(w)); }

void flash_isot(INTEGER& iffail) {
  FLASH(db().feed, 0, fspec::kIsot, 0, 0.0, 0, 0, kT0, kP0, iffail);
}

void counters(benchmark::State& state, INTEGER flastp0, INTEGER kcalc0) {
  const double n = static_cast<double>(state.iterations());
  state.counters["flastp_per_solve"] = (g_calls.calls(fslot::kFlastp) - flastp0) / n;
  state.counters["kcalc_per_solve"] = (g_calls.calls(fslot::kKcalc) - kcalc0) / n;
}

void BM_FlashIsot(benchmark::State& state) {
  db();
  INTEGER iffail = 0;
  const INTEGER f0 = g_calls.calls(fslot::kFlastp), k0 = g_calls.calls(fslot::kKcalc);
  for (auto _ : state) {
    flash_isot(iffail);
    benchmark::ClobberMemory();
  }
  counters(state, f0, k0);
  SRSET(db().feed, kSrWritable);
  state.counters["V"] = header(rhw::kVapFrac);
  if (iffail != 0) state.SkipWithError("flash failed");
}

// The isothermal dispatch alone on the driver's own vectors and arguments.
void BM_FlastpBare(benchmark::State& state) {
  db();
  INTEGER iffail = 0;
  flash_isot(iffail);
  SRSET(db().feed, kSrWritable);
  const CurStream& cs = g_head.cur(sr::kWork);
  std::vector<REAL> z(kNc);
  for (int i = 1; i <= kNc; ++i) z[static_cast<std::size_t>(i - 1)] = cm_getr(cs.vec(1, i));
  fltest::IsoCall call(z, 0);
  call.t = kT0;
  call.p = kP0;
  for (int i = 1; i <= kNc; ++i) call.tc[static_cast<std::size_t>(i - 1)] = comp_const(xpc::kTc, i);
  for (INTEGER& f : call.flags) f = 1;
  IsoFlash a = call.args();
  const INTEGER f0 = g_calls.calls(fslot::kFlastp), k0 = g_calls.calls(fslot::kKcalc);
  for (auto _ : state) {
    call.kxopt = 1;
    FLASTP(a);
    benchmark::ClobberMemory();
  }
  counters(state, f0, k0);
  state.counters["V"] = call.fvapor;
  if (call.iffail != 0) state.SkipWithError("flash failed");
}

// The stream enthalpy FLASH recomputes after an isothermal flash.
void BM_Enthal(benchmark::State& state) {
  db();
  INTEGER iffail = 0;
  flash_isot(iffail);
  SRSET(db().feed, kSrWritable);
  INTEGER ierr = 0;
  for (auto _ : state) {
    ENTHAL(ierr);
    benchmark::ClobberMemory();
  }
  if (ierr > 1) state.SkipWithError("enthalpy failed");
}

// The property-cache upkeep FLASH ends with.
void BM_Clispt(benchmark::State& state) {
  db();
  SRSET(db().feed, kSrWritable);
  for (auto _ : state) {
    CLISPT();
    benchmark::ClobberMemory();
  }
}

// ADIA from T0 + 30 K with the enthalpy of the isothermal flash at T0.
void BM_FlashAdia(benchmark::State& state) {
  db();
  INTEGER iffail = 0;
  flash_isot(iffail);
  SRSET(db().feed, kSrWritable);
  const REAL h0 = header(rhw::kEnth);
  const INTEGER f0 = g_calls.calls(fslot::kFlastp), k0 = g_calls.calls(fslot::kKcalc);
  REAL t = 0;
  for (auto _ : state) {
    SRSET(db().feed, kSrWritable);
    header(rhw::kEnth) = h0;
    FLASH(db().feed, 1, fspec::kAdia, 0, 0.0, 0, 0, kT0 + 30.0, kP0, iffail);
    if (iffail != 0) break;
    benchmark::ClobberMemory();
  }
  counters(state, f0, k0);
  SRSET(db().feed, kSrWritable);
  t = header(sr::kRhTemp);
  state.counters["T"] = t;
  if (iffail != 0) state.SkipWithError("flash failed");
}

BENCHMARK(BM_FlashIsot);
BENCHMARK(BM_FlastpBare);
BENCHMARK(BM_Enthal);
BENCHMARK(BM_Clispt);
BENCHMARK(BM_FlashAdia);

}  // namespace
