// Cost of the two-liquid K-values: KCALCP on water, methane and n-octane
// under Peng-Robinson with the second-liquid slot (water in the equation of
// state), for the vapour and total liquid of the converged three-phase
// flash, with the split warm (the stored liquids) and cold (keys searched),
// against KCALC1's K-values of the same compositions; the split alone from
// a cold start (both keys searched) and one TLKLLE evaluation; and the whole
// isothermal flash of that feed through VFLASH (the free-water flash with
// the two-liquid K-values).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/benchdb.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "eos/tlalfa.hpp"
#include "include/tarvex.h"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/llwork.hpp"
#include "phaseeq/tlklle.hpp"
#include "phaseeq/tlsplt.hpp"
#include "runtime/cpu.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/srvlle.hpp"

namespace {

using namespace tvx;

constexpr int kNc = 3;
// Water, methane, n-octane (Poling, Prausnitz and O'Connell, App. A).
constexpr REAL kTc[kNc] = {647.14, 190.56, 568.7};
constexpr REAL kPc[kNc] = {22064.0, 4599.0, 2490.0};
constexpr REAL kOm[kNc] = {0.344, 0.011, 0.398};
constexpr REAL kKij[kNc] = {0.5, 0.5, 0.04};  // pairs (1, 2), (1, 3), (2, 3)
const std::vector<REAL> kFeed = {0.40, 0.30, 0.30};
constexpr REAL kT = 300.0, kP = 5000.0;

BuildMethodData pr_block() {
  return tvxbench::pr_block(kNc, kTc, kPc, kOm, [](REAL* pw, int np) {
    for (int k = 0; k < np; ++k) pw[k] = kKij[k];
  });
}

struct Case : tvxbench::BenchDb {
  std::vector<REAL> y, x;  // vapour and total liquid of the converged flash
  bool ok = false;
  Case() : BenchDb("kcalc2") {
    DatabaseSpec s = sample_gas_plant(data + "tarvx.sp");
    s.components.clear();
    const char* ids[kNc] = {"WATER", "METHANE", "N-OCTANE"};
    for (int i = 0; i < kNc; ++i) {
      BuildComponent c;
      c.id = ids[i];
      c.library = 300 + i;
      c.mw = 18.0 + 40 * i;
      c.tb = 0.6 * kTc[i];
      c.tc = kTc[i];
      c.pc = kPc[i];
      c.omega = kOm[i];
      s.components.push_back(c);
    }
    s.problem_water = 1;
    ThSetSpec set;
    set.name = "PRLL";
    for (int slot : {th::kSlotK, th::kSlotK2}) {
      set.code[slot] = 101;
      set.dir[slot] = 1;
      set.option[slot] = th::kRouteEos;
    }
    for (int slot : {th::kSlotHL, th::kSlotHV, th::kSlotRL, th::kSlotRV, th::kSlotSL, th::kSlotSV}) {
      set.code[slot] = 101;
      set.dir[slot] = 1;
    }
    set.option[th::kSlotSL] = set.option[th::kSlotSV] = 3;
    set.header[th::kHwWater] = 1;
    set.header[th::kHwWaterK] = 3;
    s.method_sets = {set};
    s.method_data = {pr_block()};
    s.correlations = {methane_heat_capacities(kNc)};  // for the stream enthalpies
    s.streams = {{"FEED", "FEED", 2, 1, kT, kP, 100.0, kUndefReal, 1.0, 0.0, 0.0, kFeed, kFeed, {}}};
    s.units.clear();
    open("kcalc2", s);
    INTEGER a = 0, b = 0, c = 0, d = 0;
    FCINIT(a, b, c, d, 1);
    // The converged three-phase answer.
    const int debug = 0, type = 1, n = kNc, iesti = 0, itmax = 100;
    const double t = kT, p = kP * 1000.0, zero = 0.0, tol = 1e-7;
    std::vector<double> z = kFeed, xv(kNc), xl(kNc), xw(kNc);
    double to, po, hv, hl, hw, sv, sl, sw, fv, fl, fw;
    int st = -1;
    ::VFLASH(&debug, "FEED", 4, &t, &p, &zero, &zero, &zero, z.data(), &type, &n, &iesti, &zero,
             &zero, &itmax, &tol, &to, &po, &hv, &hl, &hw, &sv, &sl, &sw, &fv, &fl, &fw, xv.data(),
             xl.data(), xw.data(), &st);
    if (st != 0 || !(fl > 0 && fw > 0)) return;
    y = xv;
    x.resize(kNc);
    for (int i = 0; i < kNc; ++i) x[i] = (fl * xl[i] + fw * xw[i]) / (fl + fw);
    // The stream's two-liquid record as the K-value calls' work arrays.
    SRSET(ISRNO("FEED"), kSrWritable);
    INTEGER rst = -1;
    SRAUX(kSrAuxForm, 3, sr::kWork, rst);
    SRVLLE();
    ok = rst == 0;
  }
};

Case& the_case() {
  static Case c;
  return c;
}

void loop(benchmark::State& state, INTEGER kx, bool cold) {
  Case& c = the_case();
  if (!c.ok) {
    state.SkipWithError("no three-phase answer");
    return;
  }
  std::vector<REAL> k(kNc);
  REAL zv = 0, zl = 0, a14 = 0;
  INTEGER istat = 0, ier = 0;
  g_gdp.w(gdp::kStatistics) = 1;
  const INTEGER d0 = g_calls.calls(llk::kStatDcoef);
  REAL split = 0.0;
  for (auto _ : state) {
    if (cold) ll_vec(1, l2p::kVecX)[0] = kUndefReal;
    KCALCP(kNc, kNc, c.y.data(), c.x.data(), k.data(), kT, kP, zv, zl, 12, 1, kx, istat, a14, ier);
    split += ll_word(1, l2p::kShare);
    benchmark::DoNotOptimize(k.data());
  }
  g_gdp.w(gdp::kStatistics) = 0;
  const double n = static_cast<double>(state.iterations());
  state.counters["tlklle_per_call"] = static_cast<double>(g_calls.calls(llk::kStatDcoef) - d0) / n;
  state.counters["liquid1_share"] = split / n;
}

// The split alone from a cold start: no stored liquids and both keys
// searched (every pair of components as nearly pure trial liquids, then the
// partner pass), as a first call without the water key would make it.
void BM_TlspltColdFullSearch(benchmark::State& state) {
  Case& c = the_case();
  if (!c.ok) {
    state.SkipWithError("no three-phase answer");
    return;
  }
  const INTEGER ipres[kNc] = {1, 1, 1};
  REAL z1 = 0, z2 = 0, beta = 0, share = 0;
  INTEGER ierr = 0;
  g_gdp.w(gdp::kStatistics) = 1;
  const INTEGER d0 = g_calls.calls(llk::kStatDcoef);
  for (auto _ : state) {
    INTEGER l1 = 0, l2 = 0;
    TLSPLT(ipres, l1, l2, 1, 0, llk::kFugacity, kNc, kNc, 0, g_sysunit.report, kP, kT, c.x.data(),
           beta, ierr, ll_vec(1, l2p::kVecX), ll_vec(2, l2p::kVecX), c.y.data(), ll_dcoef(),
           ll_vec(1, l2p::kVecCoef), ll_vec(2, l2p::kVecCoef), ll_dcoef(1), ll_dcoef(2), z1, z2);
    if (ierr != 0) state.SkipWithError("split failed");
    share += beta;
  }
  g_gdp.w(gdp::kStatistics) = 0;
  const double n = static_cast<double>(state.iterations());
  state.counters["tlklle_per_split"] = static_cast<double>(g_calls.calls(llk::kStatDcoef) - d0) / n;
  state.counters["liquid1_share"] = share / n;
}

// One TLKLLE evaluation of both liquids at the converged split.
void BM_TlkllePerCall(benchmark::State& state) {
  Case& c = the_case();
  if (!c.ok) {
    state.SkipWithError("no three-phase answer");
    return;
  }
  const INTEGER ipres[kNc] = {1, 1, 1};
  REAL z1 = 0, z2 = 0;
  INTEGER st = 0;
  for (auto _ : state) {
    TLKLLE(ipres, llk::kFugacity, kNc, kNc, kP, kT, ll_vec(1, l2p::kVecX), ll_vec(2, l2p::kVecX),
           c.y.data(), ll_dcoef(), ll_vec(1, l2p::kVecCoef), ll_vec(2, l2p::kVecCoef), z1, z2,
           llk::kBoth, st);
    benchmark::DoNotOptimize(ll_dcoef());
  }
  if (st != 0) state.SkipWithError("evaluation failed");
}

void BM_Kcalc2Warm(benchmark::State& s) { loop(s, 1, false); }
void BM_Kcalc2Cold(benchmark::State& s) { loop(s, 1, true); }
void BM_Kcalc1SameCompositions(benchmark::State& s) { loop(s, 1001, false); }

void BM_VflashThreePhase(benchmark::State& state) {
  Case& c = the_case();
  if (!c.ok) {
    state.SkipWithError("no three-phase answer");
    return;
  }
  const int debug = 0, type = 1, n = kNc, iesti = 0, itmax = 100;
  const double t = kT, p = kP * 1000.0, zero = 0.0, tol = 1e-7;
  std::vector<double> z = kFeed, xv(kNc), xl(kNc), xw(kNc);
  double to, po, hv, hl, hw, sv, sl, sw, fv, fl, fw;
  g_gdp.w(gdp::kStatistics) = 1;
  const INTEGER k0 = g_calls.calls(kStatKcalc), d0 = g_calls.calls(llk::kStatDcoef);
  for (auto _ : state) {
    int st = -1;
    z = kFeed;
    ::VFLASH(&debug, "FEED", 4, &t, &p, &zero, &zero, &zero, z.data(), &type, &n, &iesti, &zero,
             &zero, &itmax, &tol, &to, &po, &hv, &hl, &hw, &sv, &sl, &sw, &fv, &fl, &fw,
             xv.data(), xl.data(), xw.data(), &st);
    if (st != 0) state.SkipWithError("flash failed");
  }
  g_gdp.w(gdp::kStatistics) = 0;
  const double it = static_cast<double>(state.iterations());
  state.counters["kcalc_per_flash"] = static_cast<double>(g_calls.calls(kStatKcalc) - k0) / it;
  state.counters["tlklle_per_flash"] = static_cast<double>(g_calls.calls(llk::kStatDcoef) - d0) / it;
}

BENCHMARK(BM_Kcalc2Warm);
BENCHMARK(BM_Kcalc2Cold);
BENCHMARK(BM_Kcalc1SameCompositions);
BENCHMARK(BM_TlspltColdFullSearch);
BENCHMARK(BM_TlkllePerCall);
BENCHMARK(BM_VflashThreePhase);

}  // namespace
