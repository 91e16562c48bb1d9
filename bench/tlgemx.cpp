// Cost of the excess-Gibbs cubic chain for ten components: alpha functions,
// the NRTL model with its temperature cache, the Huron-Vidal rule and the
// solver (code 109), against BM_CubicChainCold of bench/tlceos.cpp; and one
// UNIFAC evaluation with twelve subgroups.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/gas10.hpp"
#include "eos/tlalfa.hpp"
#include "eos/tlceos.hpp"
#include "eos/tlgemx.hpp"
#include "eos/tlunif.hpp"
#include "runtime/irdiff.hpp"

namespace {

using tvx::INTEGER;
using tvx::REAL;

constexpr int kNc = tvxbench::kGasNc;
constexpr REAL kT = 250, kP = 5000;

struct Chain : tvxbench::Gas10 {
  // NRTL data: form 2, cache mode 2.
  std::vector<INTEGER> ints = std::vector<INTEGER>(6 + kNc * (kNc - 1) / 2, 0);
  std::vector<REAL> nrtl = std::vector<REAL>(5 * kNc * kNc, 0.0);
  std::vector<REAL> cache = std::vector<REAL>(tvx::nrtl_cache_words(kNc), 0.0);
  std::vector<REAL> sums = std::vector<REAL>(4 * kNc), lng, dlng, lmat;
  REAL g = 0, h = 0, dhdt = 0;
  INTEGER status = 0;

  std::vector<REAL> sqa, a, da, d2a;
  REAL am = 0, dam = 0, d2am = 0, bm = 0, dbm = 0, d2bm = 0;
  std::vector<REAL> abar, dabart, dabarn, bbar, dbbart, dbbarn;
  REAL z = 0, dzdt = 0, dzdp = 0, hdep = 0, sdep = 0, cp = 0, cv = 0, cpcv = 0;
  std::vector<REAL> phi, dphit, dphip, dphin, dhn, dzn;
  tvx::CubicRoot root;

  Chain() {
    ints[1] = 2;
    ints[4] = 2;
    const int n2 = kNc * kNc;
    for (int i = 0; i < kNc; ++i)
      for (int j = 0; j < kNc; ++j) {
        if (i == j) continue;
        nrtl[n2 + i + j * kNc] = 0.3;                               // alpha
        nrtl[3 * n2 + i + j * kNc] = 20.0 * ((i * 3 + j) % 7) - 40;  // B4
        nrtl[4 * n2 + i + j * kNc] = 0.02 * ((i + 2 * j) % 5);      // B5
      }
    for (auto* v : {&sqa, &a, &da, &d2a, &abar, &dabart, &bbar, &dbbart, &phi, &dphit, &dphip,
                    &dhn, &dzn, &lng, &dlng})
      v->assign(kNc, 0);
    for (auto* v : {&dabarn, &dbbarn, &dphin, &lmat}) v->assign(kNc * kNc, 0);
  }

  void run(int iopt) {
    tvx::TLALFA(sqac.data(), par.data(), form.data(), iopt, 3, kNc, kT, tc, sqa.data(),
                a.data(), da.data(), d2a.data());
    const int word = (iopt >= 4 ? 100 : 0) + (iopt >= 3 ? 3 : 0);
    tvx::T8NRTL(x, kT, kP, kNc, word, nrtl.data(), 0, ints.data(), 0, cache.data(), 0, nullptr,
                0, sums.data(), 4 * kNc, nullptr, 0, lng.data(), dlng.data(), nullptr,
                lmat.data(), g, h, &dhdt, status);
    tvx::TLGEMX(a.data(), da.data(), d2a.data(), b.data(), lng.data(), dlng.data(),
                lmat.data(), g, h, kT, iopt, kNc, d1, d2, x, am, dam, d2am, abar.data(),
                dabart.data(), dabarn.data(), bm, dbm, d2bm, bbar.data(), dbbart.data(),
                dbbarn.data(), dhdt);
    tvx::TLCEOS(am, dam, d2am, abar.data(), dabart.data(), dabarn.data(), bm, dbm, d2bm,
                bbar.data(), dbbart.data(), dbbarn.data(), 1, iopt, kNc, kP, 101.325, d1, d2,
                kT, z, dzdt, dzdp, phi.data(), dphit.data(), dphip.data(), dphin.data(), hdep,
                sdep, cp, cv, cpcv, dhn.data(), dzn.data(), 0, root);
  }
};

// Code 109: alpha functions, T8NRTL (tau and G kept for T), TLGEMX, TLCEOS.
void BM_NrtlChainCached(benchmark::State& st) {
  Chain c;
  const int iopt = static_cast<int>(st.range(0));
  c.run(iopt);
  for (auto _ : st) {
    c.run(iopt);
    benchmark::DoNotOptimize(c.phi.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NrtlChainCached)->ArgName("opt")->Arg(1)->Arg(4);

// UNIFAC: 10 components built from 12 subgroups in 6 main groups.
struct Unifac {
  static constexpr int kM = 12, kNg = 6;
  std::vector<INTEGER> ints;
  std::vector<REAL> reals;
  std::vector<REAL> rw = std::vector<REAL>(tvx::unifac::real_work(kM, kNc));
  std::vector<INTEGER> iw = std::vector<INTEGER>(tvx::unifac::int_work(kM, kNc));
  std::vector<REAL> lng = std::vector<REAL>(kNc), dlng = std::vector<REAL>(kNc),
                    lmat = std::vector<REAL>(kNc * kNc);
  REAL x[kNc] = {0.05, 0.1, 0.15, 0.05, 0.1, 0.1, 0.15, 0.1, 0.05, 0.15};
  REAL g = 0, h = 0;
  INTEGER status = 0;

  Unifac() {
    std::vector<INTEGER> counts, entries;
    std::vector<REAL> q(kNc, 0), r(kNc, 0), qk, rk;
    for (int k = 0; k < kM; ++k) {
      rk.push_back(0.6 + 0.1 * k);
      qk.push_back(0.5 + 0.08 * k);
    }
    for (int i = 0; i < kNc; ++i) {
      const int groups[3] = {i % kM, (i * 5 + 3) % kM, (i * 7 + 1) % kM};
      counts.push_back(3);
      for (int l = 0; l < 3; ++l) {
        const int nu = 1 + (i + l) % 3, k = groups[l];
        entries.push_back(nu * tvx::unifac::kEntryBase + k + 1);
        q[i] += nu * qk[k];
        r[i] += nu * rk[k];
      }
    }
    const int wa1 = 3 * kNc + kM + 1;
    ints.assign(20, 0);
    ints[11] = kM;
    ints[12] = kNg;
    ints[14] = wa1;
    ints[15] = wa1 + kNg * kNg;
    ints[16] = wa1 + 2 * kNg * kNg;
    ints[17] = 3;
    for (int k = 0; k < kM; ++k) ints.push_back(k / 2 + 1);
    ints.insert(ints.end(), counts.begin(), counts.end());
    ints.insert(ints.end(), entries.begin(), entries.end());
    reals = q;
    reals.insert(reals.end(), r.begin(), r.end());
    reals.insert(reals.end(), r.begin(), r.end());
    reals.insert(reals.end(), qk.begin(), qk.end());
    for (int blk = 0; blk < 5; ++blk)
      for (int e = 0; e < kNg * kNg; ++e)
        reals.push_back(blk == 0 ? 50.0 * ((e * 7) % 11) - 150 : blk == 1 ? 0.1 : 0.0);
  }
  void run(int word) {
    tvx::T8UNIF(x, kT, kP, kNc, word, reals.data(), 0, ints.data(), 0, nullptr, 0, nullptr, 0,
                rw.data(), static_cast<int>(rw.size()), iw.data(), static_cast<int>(iw.size()),
                lng.data(), dlng.data(), nullptr, lmat.data(), g, h, nullptr, status);
  }
};

// Option word 0: ln gamma and d ln gamma/dT; 100: with the composition matrix.
void BM_T8unif(benchmark::State& st) {
  Unifac u;
  const int word = static_cast<int>(st.range(0));
  for (auto _ : st) {
    u.run(word);
    benchmark::DoNotOptimize(u.lng.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_T8unif)->ArgName("word")->Arg(0)->Arg(100);

}  // namespace
