// Cost of the exported flash services on C1..C10 equimolar at 300 K,
// 100 kPa (two phases) under a Peng-Robinson set: the stream-record flash
// UFLSH (with its products' enthalpies and without, as VPROPS asks it)
// against FLASH of a stream of the entity store, and VFLASH type 1 and
// VPROPS per call with the isothermal flashes each makes (one each; the
// transport methods are not named by the set). Then the same services on
// the scale builder's databases of 7 and 300 components (the sample's feed
// repeated, water included; first stream's state), argument 0 the size and
// argument 1 the service. Where this build's isothermal route table has no
// algorithm, the plain two-phase flash of the driver tests stands in.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/open2.hpp"
#include "flashdrv/flash.hpp"
#include "flashdrv/flashg.hpp"
#include "flashdrv/flastp.hpp"
#include "flashdrv/uflsh.hpp"
#include "flashdrv/vflash.hpp"
#include "flashdrv/vprops.hpp"
#include "runtime/cpu.hpp"
#include "runtime/dmconv.hpp"
#include "thermo/fcinit.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"

namespace {

using namespace tvx;

constexpr int kNc = 10;
// C1..C10: Tc K, Pc kPa, omega (Poling, Prausnitz and O'Connell, App. A).
constexpr REAL kTc[kNc] = {190.56, 305.32, 369.83, 425.12, 469.7, 507.6, 540.2, 568.7, 594.6, 617.7};
constexpr REAL kPc[kNc] = {4599, 4872, 4248, 3796, 3370, 3025, 2740, 2490, 2290, 2110};
constexpr REAL kOm[kNc] = {0.011, 0.099, 0.152, 0.200, 0.252, 0.301, 0.350, 0.399, 0.445, 0.490};
constexpr REAL kT = 300.0, kP = 100.0;  // K, kPa

// The database open now: 0 none, 1 the C1..C10 case, else the size's
// component count.
int g_open = 0;


void open_stem(const std::string& stem, const std::string& data, int which) {
  if (g_open == which) return;
  INTEGER out = 0;
  OPEN2(stem, data, out, 0);
  INTEGER a = 0, b = 0, c = 0, d = 0;
  FCINIT(a, b, c, d, 1);
  g_open = which;
}

std::string data_dir() {
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  return (exe / "data").string() + "/";
}

struct Case {
  std::filesystem::path dir;
  std::string stem;
  Case() {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string data = (exe / "data").string() + "/";
    dir = std::filesystem::temp_directory_path() / ("tvx_bench_uflsh_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The sample's set over ten alkanes; ideal-gas heat capacities of the
    // sample's hydrocarbons in turn (timing only).
    DatabaseSpec s = sample_gas_plant(data + "tarvx.sp");
    const BuildComponent base = sample_components()[0];
    s.components.clear();
    const std::vector<CorrEntry> cp = s.correlations[0].entries;
    s.correlations[0].entries.clear();
    for (int i = 0; i < kNc; ++i) {
      BuildComponent c = base;
      c.id = "C";
      c.id += std::to_string(i + 1);
      c.library = 200 + i;
      c.mw = 16.0 + 14.0 * i;
      c.tb = 0.6 * kTc[i];
      c.tc = kTc[i];
      c.pc = kPc[i];
      c.omega = kOm[i];
      s.components.push_back(c);
      CorrEntry e = cp[static_cast<std::size_t>(i % 4)];
      e.comp = i + 1;
      s.correlations[0].entries.push_back(e);
    }
    s.problem_water = 0;
    s.method_sets[0].header[th::kHwWater] = 0;
    s.method_data = {peng_robinson_data(s.components, 1)};
    const std::vector<REAL> z(kNc, 0.1);
    s.streams = {{"FEED", "FEED", 2, 1, kT, kP, 100.0, kUndefReal, 0.5, 0.5, 0.0, z, z, z}};
    s.units.clear();
    stem = (dir / "uflsh").string();
    std::string err;
    if (!build_database(stem, s, err)) std::abort();
  }
  ~Case() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Case& the_case() {
  static Case c;
  open_stem(c.stem, data_dir(), 1);
  return c;
}

INTEGER flashes() { return g_calls.calls(fslot::kFlastp); }

void count(benchmark::State& state, INTEGER f0) {
  state.counters["flashes_per_call"] =
      static_cast<double>(flashes() - f0) / static_cast<double>(state.iterations());
}

void BM_FlashOfAStream(benchmark::State& state) {
  the_case();
  const INTEGER no = ISRNO("FEED");
  const INTEGER f0 = flashes();
  INTEGER iffail = 0;
  for (auto _ : state) {
    FLASH(no, 0, fspec::kIsot, 0, 0.0, 0, 0, kT, kP, iffail);
    benchmark::ClobberMemory();
  }
  count(state, f0);
  if (iffail != 0) state.SkipWithError("flash failed");
}

void BM_Uflsh(benchmark::State& state) {
  the_case();
  ServiceRecords r;
  srw(r.feed, svr::kRate) = 1.0F;
  srw(r.feed, svr::kTemp) = static_cast<SINGLE>(DMCONV(kT, 1, dmtab::kSetInternal, dmtab::kSetInput));
  srw(r.feed, svr::kPres) = static_cast<SINGLE>(DMCONV(kP, 4, dmtab::kSetInternal, dmtab::kSetInput));
  for (int i = 1; i <= kNc; ++i) srw(r.feed, svr::comp(i)) = 0.1F;
  const INTEGER f0 = flashes();
  const INTEGER outputs = static_cast<INTEGER>(state.range(0));
  INTEGER st = 0;
  for (auto _ : state) {
    UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, 1, st, outputs);
    benchmark::ClobberMemory();
  }
  count(state, f0);
  state.counters["V"] = srw(r.vap, svr::kRate);
  state.SetLabel(outputs == ufl::kNoEnthalpy ? "no enthalpy" : "all words");
  if (st != 0) state.SkipWithError("flash failed");
}

// A type-1 VFLASH request of stream id's set at t (K), p (kPa) on the
// composition z, its phase compositions into the vectors of x.
struct VflashCall {
  std::vector<REAL> z, xv, xl, xw;
  VflashIn in;
  VflashOut out;
  VflashCall(Str id, REAL t, REAL p, const std::vector<REAL>& comp)
      : z(comp), xv(comp.size()), xl(comp.size()), xw(comp.size()) {
    in.id = id;
    in.tempin = t;
    in.presin = p * 1000;
    in.comp = z.data();
    in.iftype = 1;
    in.ncomp = static_cast<INTEGER>(comp.size());
    out.compv = xv.data();
    out.compl_ = xl.data();
    out.compw = xw.data();
  }
};

void BM_Vflash(benchmark::State& state) {
  the_case();
  VflashCall call("FEED", kT, kP, std::vector<REAL>(kNc, 0.1));
  VflashIn& in = call.in;
  VflashOut& out = call.out;
  const INTEGER f0 = flashes();
  INTEGER st = 0;
  for (auto _ : state) {
    VFLASH(in, out, st);
    benchmark::ClobberMemory();
  }
  const REAL v = out.fracv;
  count(state, f0);
  state.counters["V"] = v;
  if (st != 0) state.SkipWithError("flash failed");
}

void BM_Vprops(benchmark::State& state) {
  the_case();
  std::vector<REAL> z(kNc, 0.1);
  REAL props[vpr::kProps];
  const INTEGER f0 = flashes();
  INTEGER st = 0;
  for (auto _ : state) {
    VPROPS(0, "FEED", kT, kP * 1000, z.data(), 1, kNc, vpr::kProps, props, st);
    benchmark::ClobberMemory();
  }
  count(state, f0);
  // The set names no transport methods: the request ends after the volume
  // flows with the transport status.
  if (st != 0 && st != vpr::kTransport) state.SkipWithError("property request failed");
}

BENCHMARK(BM_FlashOfAStream);
BENCHMARK(BM_Uflsh)->Arg(ufl::kAllWords)->Arg(ufl::kNoEnthalpy);
BENCHMARK(BM_Vflash);
BENCHMARK(BM_Vprops);

// The scale builder's databases, each written once into one folder.
constexpr int kSizes[] = {7, 300};
enum SizedService { kSizedFlash, kSizedUflsh, kSizedUflshBare, kSizedVflash, kSizedVprops };

struct SizedCases {
  std::filesystem::path dir;
  SizedCases() {
    dir = std::filesystem::temp_directory_path() / ("tvx_bench_uflsh_sized_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  ~SizedCases() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void open(int nc) {
    const std::string stem = (dir / ("db" + std::to_string(nc))).string();
    std::string err;
    if (built_.insert(nc).second &&
        !build_database(stem, sized_gas_plant(data_dir() + "tarvx.sp", nc, 1, 0), err))
      std::abort();
    open_stem(stem, data_dir(), nc);
  }

 private:
  std::set<int> built_;
};

void BM_SizedService(benchmark::State& state) {
  static SizedCases cases;
  const int nc = kSizes[state.range(0)];
  const auto service = static_cast<SizedService>(state.range(1));
  cases.open(nc);
  const std::string id = sized_stream_id(1);
  const INTEGER no = ISRNO(id);
  SRSET(no, kSrWritable);
  const CurStream& cs = g_head.cur(sr::kWork);
  const REAL t = cm_getr(cs.rh(sr::kRhTemp)), p = cm_getr(cs.rh(sr::kRhPres));
  std::vector<REAL> z(static_cast<std::size_t>(nc));
  for (int i = 1; i <= nc; ++i) z[static_cast<std::size_t>(i - 1)] = cm_getr(cs.vec(1, i));
  ServiceRecords r;
  srw(r.feed, svr::kRate) = 1.0F;
  srw(r.feed, svr::kTemp) = static_cast<SINGLE>(DMCONV(t, 1, dmtab::kSetInternal, dmtab::kSetInput));
  srw(r.feed, svr::kPres) = static_cast<SINGLE>(DMCONV(p, 4, dmtab::kSetInternal, dmtab::kSetInput));
  for (int i = 1; i <= nc; ++i) srw(r.feed, svr::comp(i)) = static_cast<SINGLE>(z[static_cast<std::size_t>(i - 1)]);
  std::vector<REAL> zz = z;
  VflashCall call(id, t, p, z);
  REAL props[vpr::kProps];
  const INTEGER f0 = flashes();
  INTEGER st = 0;
  for (auto _ : state) {
    switch (service) {
      case kSizedFlash: FLASH(no, 0, fspec::kIsot, 0, 0.0, 0, 0, t, p, st); break;
      case kSizedUflsh: UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, 1, st); break;
      case kSizedUflshBare: UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, 1, st, ufl::kNoEnthalpy); break;
      case kSizedVflash: VFLASH(call.in, call.out, st); break;
      case kSizedVprops:
        zz = z;
        VPROPS(0, id, t, p * 1000, zz.data(), 1, nc, vpr::kProps, props, st);
        if (st == vpr::kTransport) st = 0;
        break;
    }
    benchmark::ClobberMemory();
  }
  count(state, f0);
  static const char* const kNames[] = {"FLASH", "UFLSH", "UFLSH no enthalpy", "VFLASH 1", "VPROPS"};
  state.SetLabel(std::to_string(nc) + " components, " + kNames[service]);
  if (st != 0) state.SkipWithError("service failed");
}
BENCHMARK(BM_SizedService)->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMicrosecond);

}  // namespace
