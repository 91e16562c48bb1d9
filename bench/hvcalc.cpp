// Cost of the phase enthalpy calculators on a ten-component natural gas under
// a Peng-Robinson method set with the alpha cache on: one vapour and one
// liquid enthalpy with the temperature derivative at an unchanged
// temperature (alpha functions and ideal-gas enthalpies reused: mixing rule
// and solver per call), and the stream enthalpy of a vapour-liquid stream.
// Compare BM_Hvcalc with BM_TlceosFormed (phase 1, opt 2) plus BM_Tlcmix
// (opt 3) of bench/tlceos.cpp.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "dbaccess/open2.hpp"
#include "runtime/dmsrc.hpp"
#include "thermo/enthal.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/vdens.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"
#include "tools/lib/tvxsupport.hpp"

namespace {

namespace fs = std::filesystem;
using tvx::INTEGER;
using tvx::REAL;

constexpr int kNc = 10;
constexpr REAL kT = 250.0, kP = 5000.0;

// The sample's seven components (water last of them), n-hexane, isobutane
// and n-pentane (Poling, Prausnitz and O'Connell, App. A).
std::vector<tvx::BuildComponent> components() {
  std::vector<tvx::BuildComponent> c = tvx::sample_components();
  c.push_back({"N-HEXANE", 5, 86.177, 0.664, 341.88, 507.6, 3025.0, 0.368, 0.264, 0.300, 0.0, 0.0});
  c.push_back({"ISOBUTANE", 6, 58.123, 0.563, 261.34, 407.8, 3640.0, 0.259, 0.278, 0.186, 0.0, 0.0});
  c.push_back({"N-PENTANE", 7, 72.150, 0.631, 309.22, 469.7, 3370.0, 0.311, 0.270, 0.252, 0.0, 0.0});
  return c;
}

// Gas and liquid of the stream, no water.
const std::vector<REAL> kGas = {0.80, 0.07, 0.04, 0.02, 0.01, 0.02, 0.0, 0.007, 0.015, 0.018};
const std::vector<REAL> kLiq = {0.10, 0.08, 0.12, 0.18, 0.005, 0.02, 0.0, 0.22, 0.105, 0.17};

class Case {
 public:
  Case() {
    dir_ = fs::temp_directory_path() / ("tvxbench_hv" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const fs::path data = fs::path(__FILE__).parent_path().parent_path() / "data";
    tvx::DmSource units;
    std::string err;
    const std::string support = (dir_ / "tarvx.sp").string();
    if (!tvx::dm_read_source((data / "tarvx_units.txt").string(), units, err) ||
        !tvx::write_support(support, units, err))
      return;
    fs::copy_file(data / "tarvx.err", dir_ / "tarvx.err", fs::copy_options::overwrite_existing);
    tvx::DatabaseSpec s = tvx::sample_gas_plant(support);
    s.components = components();
    tvx::BuildMethodData pr = tvx::peng_robinson_data(s.components, 1);
    pr.ints.insert(pr.ints.end(), {2, 0, 0});  // alpha cache by temperature
    // COSTALD data: omega_SRK (here omega), V* (here Vc) and Tc.
    tvx::BuildMethodData cst{1, 2, {0}, {}};
    for (auto get : {+[](const tvx::BuildComponent& b) { return b.omega; },
                     +[](const tvx::BuildComponent& b) { return b.vc; },
                     +[](const tvx::BuildComponent& b) { return b.tc; }})
      for (const tvx::BuildComponent& b : s.components) cst.reals.push_back(get(b));
    s.method_data = {pr, cst};
    s.method_sets[0].code[tvx::th::kSlotRL] = 303;
    s.method_sets[0].dir[tvx::th::kSlotRL] = 2;
    s.method_sets[0].option[tvx::th::kSlotSV] = 3;
    s.units.clear();
    s.streams = {{"MIX", "GAS AND CONDENSATE", 2, 1, kT, kP, 100.0, tvx::kUndefReal, 0.9, 0.1, 0.0,
                  kGas, kGas, kLiq}};
    const std::string stem = (dir_ / "bench").string();
    if (!tvx::build_database(stem, s, err)) return;
    INTEGER out = 0;
    tvx::OPEN2(stem, dir_.string() + "/", out, 0);
    INTEGER a = 0, b = 0, c = 0, d = 0;
    tvx::FCINIT(a, b, c, d, 1);
    ok_ = true;
  }
  ~Case() {
    tvx::SYINIT();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  bool ok() const { return ok_; }

 private:
  fs::path dir_;
  bool ok_ = false;
};

const Case& the_case() {
  static const Case c;
  return c;
}

void enthalpy(benchmark::State& st, bool vapour) {
  if (!the_case().ok()) return st.SkipWithError("no database");
  const std::vector<REAL>& x = vapour ? kGas : kLiq;
  REAL h = 0, d = 0, hw = 0, dhw = 0, z = 0, dep = 0;
  INTEGER ierr = 0, kflag = 0;
  for (auto _ : st) {
    REAL t = kT;
    if (vapour)
      tvx::HVCALC(kNc, t, kP, x.data(), h, d, hw, dhw, z, 1, 0, ierr, kflag, dep);
    else
      tvx::HLCALC(kNc, t, kP, x.data(), h, d, hw, dhw, z, 1, 0, ierr, kflag, dep);
    benchmark::DoNotOptimize(h);
    benchmark::DoNotOptimize(d);
  }
  if (ierr != 0) st.SkipWithError("calculator status");
}

void BM_Hvcalc(benchmark::State& st) { enthalpy(st, true); }
BENCHMARK(BM_Hvcalc);

void BM_Hlcalc(benchmark::State& st) { enthalpy(st, false); }
BENCHMARK(BM_Hlcalc);

void BM_EnthalTwoPhase(benchmark::State& st) {
  if (!the_case().ok()) return st.SkipWithError("no database");
  tvx::SRSET(tvx::ISRNO("MIX"), tvx::kSrWritable);
  INTEGER ierr = 0;
  for (auto _ : st) {
    tvx::ENTHAL(ierr);
    benchmark::ClobberMemory();
  }
  if (ierr != 0) st.SkipWithError("stream status");
}
BENCHMARK(BM_EnthalTwoPhase);

void BM_Vdens(benchmark::State& st) {
  if (!the_case().ok()) return st.SkipWithError("no database");
  const INTEGER mix = tvx::ISRNO("MIX");
  REAL rd = 0, rho = 0, fvd = 0, fv = 0;
  INTEGER ierr = 0;
  for (auto _ : st) {
    tvx::VDENS(mix, rd, rho, fvd, fv, ierr);
    benchmark::DoNotOptimize(rho);
  }
  if (ierr != 0) st.SkipWithError("density status");
}
BENCHMARK(BM_Vdens);

void BM_RlcalcCostald(benchmark::State& st) {
  if (!the_case().ok()) return st.SkipWithError("no database");
  REAL rho = 0;
  INTEGER ierr = 0;
  for (auto _ : st) {
    tvx::RLCALC(kNc, 300.0, kP, kLiq.data(), rho, ierr);
    benchmark::DoNotOptimize(rho);
  }
  if (ierr != 0) st.SkipWithError("density status");
}
BENCHMARK(BM_RlcalcCostald);

}  // namespace
