// Cost of the TLTBMX mixing rule for the ten-component gas (against
// BM_Tlcmix of bench/tlceos.cpp and BM_TlcmixSameGas below), at one
// temperature (the pair terms kept) and at a new one on every call (an
// exponential per ordered pair and a cube root per unordered pair), and of
// one HF association cubic evaluation for a three-component HF mixture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/gas10.hpp"
#include "eos/tlaeos.hpp"
#include "eos/tlalfa.hpp"
#include "eos/tlcmix.hpp"
#include "eos/tltbmx.hpp"

namespace {

using tvx::INTEGER;
using tvx::REAL;

constexpr REAL kT = 250;

struct Mix {
  int nc;
  std::vector<REAL> p, dp, d2p, q, dq, d2q, a1, a2;
  std::vector<REAL> sqa, a, da, d2a;
  REAL am = 0, dam = 0, d2am = 0, bm = 0, dbm = 0, d2bm = 0;
  std::vector<REAL> abar, dabart, dabarn, bbar, dbbart, dbbarn;

  explicit Mix(int n) : nc(n) {
    const int np = n * (n - 1) / 2;
    for (int k = 0; k < np; ++k) {
      p.push_back(0.01 + 0.002 * (k % 7));
      q.push_back(0.03 - 0.004 * (k % 5));
      dp.push_back(1e-5 * (k % 3));
      dq.push_back(-2e-5 * (k % 2));
      d2p.push_back(1e-8);
      d2q.push_back(-1e-8);
      a1.push_back(2.0 + 0.5 * (k % 3));
      a2.push_back(5.0 - 0.5 * (k % 4));
    }
    for (auto* v : {&sqa, &a, &da, &d2a, &abar, &dabart, &bbar, &dbbart}) v->assign(n, 0);
    for (auto* v : {&dabarn, &dbbarn}) v->assign(n * n, 0);
  }
  void alpha(const tvxbench::Gas10& g, REAL t) {
    tvx::TLALFA(g.sqac.data(), g.par.data(), g.form.data(), 3, 3, nc, t, g.tc, sqa.data(),
                a.data(), da.data(), d2a.data());
  }
  void mix(const REAL* b, const REAL* x, int iopt) {
    tvx::TLTBMX(sqa.data(), da.data(), d2a.data(), b, p.data(), dp.data(), d2p.data(), q.data(),
                dq.data(), d2q.data(), a1.data(), a2.data(), iopt, 0, nc, x, kT, am, dam, d2am,
                abar.data(), dabart.data(), dabarn.data(), bm, dbm, d2bm, bbar.data(),
                dbbart.data(), dbbarn.data());
  }
};

void BM_Tltbmx(benchmark::State& st) {
  tvxbench::Gas10 gas;
  Mix m(tvxbench::kGasNc);
  const int iopt = static_cast<int>(st.range(0));
  m.alpha(gas, kT);
  for (auto _ : st) {
    m.mix(gas.b.data(), gas.x, iopt);
    benchmark::DoNotOptimize(m.abar.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Tltbmx)->ArgName("opt")->Arg(1)->Arg(3)->Arg(4);

// TLCMIX on the same gas and alpha functions with k = (P + Q)/2, the
// quadratic part of the rule alone: the reference of the speed goal (TLTBMX
// within three times TLCMIX) measured in the same run.
void BM_TlcmixSameGas(benchmark::State& st) {
  tvxbench::Gas10 gas;
  Mix m(tvxbench::kGasNc);
  const int iopt = static_cast<int>(st.range(0));
  m.alpha(gas, kT);
  std::vector<REAL> omk, domk, d2omk;
  for (std::size_t k = 0; k < m.p.size(); ++k) {
    omk.push_back(1 - 0.5 * (m.p[k] + m.q[k]));
    domk.push_back(-0.5 * (m.dp[k] + m.dq[k]));
    d2omk.push_back(-0.5 * (m.d2p[k] + m.d2q[k]));
  }
  for (auto _ : st) {
    tvx::TLCMIX(m.sqa.data(), m.da.data(), m.d2a.data(), gas.b.data(), omk.data(), domk.data(),
                d2omk.data(), iopt, 0, m.nc, gas.x, m.am, m.dam, m.d2am, m.abar.data(),
                m.dabart.data(), m.dabarn.data(), m.bm, m.dbm, m.d2bm, m.bbar.data(),
                m.dbbart.data(), m.dbbarn.data());
    benchmark::DoNotOptimize(m.abar.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TlcmixSameGas)->ArgName("opt")->Arg(1)->Arg(3)->Arg(4);

// The same with the temperature changing on every call (two states taken in
// turn), so the pair terms are made afresh each time: the cost of the first
// call at a new T, where BM_Tltbmx shows the calls of a flash at one T.
void BM_TltbmxNewT(benchmark::State& st) {
  tvxbench::Gas10 gas;
  Mix m[2] = {Mix(tvxbench::kGasNc), Mix(tvxbench::kGasNc)};
  const int iopt = static_cast<int>(st.range(0));
  for (int s = 0; s < 2; ++s) {
    m[s].alpha(gas, kT + s);
    for (REAL& v : m[s].p) v += 1e-4 * s;
  }
  int s = 0;
  for (auto _ : st) {
    m[s].mix(gas.b.data(), gas.x, iopt);
    benchmark::DoNotOptimize(m[s].abar.data());
    benchmark::ClobberMemory();
    s ^= 1;
  }
}
BENCHMARK(BM_TltbmxNewT)->ArgName("opt")->Arg(1)->Arg(3)->Arg(4);

// HF (Tc 461 K, Pc 6480 kPa, omega 0.329), water, propane vapour at 300 K
// and 50 kPa, Peng-Robinson: TLAEOS with option 2 (two solutions, the
// departures).
void BM_TlaeosHf(benchmark::State& st) {
  const int nc = 3;
  const REAL tc[nc] = {461.0, 647.14, 369.83}, pc[nc] = {6480, 22064, 4248},
             om[nc] = {0.329, 0.344, 0.152}, x[nc] = {0.5, 0.3, 0.2};
  const REAL r = tvx::kGasConstant, d1 = -1 + std::sqrt(2.0), d2 = -1 - std::sqrt(2.0);
  std::vector<REAL> sqac, b, par;
  std::vector<INTEGER> form(nc, 1);
  for (int i = 0; i < nc; ++i) {
    sqac.push_back(std::sqrt(0.457235528921 * r * r * tc[i] * tc[i] / pc[i]));
    b.push_back(0.0777960739039 * r * tc[i] / pc[i]);
    par.insert(par.end(), {0.37464 + 1.54226 * om[i] - 0.26992 * om[i] * om[i], 0, 0});
  }
  Mix m(nc);
  const REAL t = 300, p = 50;
  tvx::TLALFA(sqac.data(), par.data(), form.data(), 3, 3, nc, t, tc, m.sqa.data(), m.a.data(),
              m.da.data(), m.d2a.data());
  m.mix(b.data(), x, 3);
  REAL z = 0, unused = 0, hdep = 0, sdep = 0, cp = 0, cv = 0, cpcv = 0;
  std::vector<REAL> phi(nc), dphit(nc);
  INTEGER iroot = 0;
  for (auto _ : st) {
    tvx::TLAEOS(m.am, m.dam, m.d2am, m.abar.data(), m.dabart.data(), m.dabarn.data(), m.bm,
                m.dbm, m.d2bm, m.bbar.data(), m.dbbart.data(), m.dbbarn.data(), 1, 2, nc, p,
                101.325, d1, d2, t, z, unused, unused, phi.data(), dphit.data(), nullptr,
                nullptr, hdep, sdep, cp, cv, cpcv, nullptr, nullptr, 0, 1, iroot, x[0], x);
    benchmark::DoNotOptimize(phi.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TlaeosHf);

}  // namespace
