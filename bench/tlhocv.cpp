// Cost of one Hayden-O'Connell vapour evaluation of an associating
// four-component mixture with temperature derivatives (three association
// solves per call), and of one ideal-associated-gas evaluation with heat
// capacities (five solves per call).
#include <benchmark/benchmark.h>

#include <vector>

#include "eos/dimrex.hpp"
#include "eos/tlhocv.hpp"
#include "eos/tltvir.hpp"

namespace {

using tvx::INTEGER;
using tvx::REAL;

void BM_TLHOCV_Associating4(benchmark::State& state) {
  // Acetic acid, water, methane, acetone.
  const int n = 4, m = 10;
  REAL mu[n] = {1.74, 1.83, 0, 2.88}, pc[n] = {5790, 22050, 4600, 4700};
  REAL rd[n] = {2.61, 0.615, 1.118, 2.74}, tc[n] = {594.4, 647.3, 190.6, 508.1};
  std::vector<REAL> eta(m, 0);
  eta[tvx::lower_pair(1, 1) - 1] = 4.5;
  eta[tvx::lower_pair(2, 2) - 1] = 1.7;
  eta[tvx::lower_pair(2, 1) - 1] = 2.5;
  eta[tvx::lower_pair(4, 4) - 1] = 0.9;
  std::vector<REAL> bf(m), bd(m), tbf(m), tbd(m), t2bf(m), t2bd(m), k(m), zm(n);
  std::vector<REAL> scr(tvx::hoc_scratch_length(n));
  const REAL y[n] = {0.3, 0.3, 0.25, 0.15};
  int st = 0;
  REAL xi, z, dzdt, dzdp, h, s, cp, cv, cpcv, phi[n], dpt[n], dpp[n], dpn[n * n];

  for (auto _ : state) {
    tvx::TLHOCV(mu, eta.data(), 2, 9, m, n, 101.325, pc, rd, 420.0, tc, y, st, xi, z, dzdt,
                dzdp, phi, dpt, dpp, dpn, h, s, cp, cv, cpcv, bf.data(), bd.data(), tbf.data(),
                tbd.data(), t2bf.data(), t2bd.data(), k.data(), zm.data(), scr.data(),
                static_cast<int>(scr.size()));
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(phi);
  }
}
BENCHMARK(BM_TLHOCV_Associating4);

void BM_DIMREX_Option3(benchmark::State& state) {
  // Two self-associating acids (cross constant by default), a cross pair with
  // water and an inert.
  const int n = 4, nt = 10;
  std::vector<REAL> a(nt, 0), b(nt, 0);
  a[tvx::INDCON(1, 1, n) - 1] = -9.5454;
  b[tvx::INDCON(1, 1, n) - 1] = 3166;
  a[tvx::INDCON(2, 2, n) - 1] = -10.2;
  b[tvx::INDCON(2, 2, n) - 1] = 3100;
  a[tvx::INDCON(1, 3, n) - 1] = -3.0;
  b[tvx::INDCON(1, 3, n) - 1] = 900;
  std::vector<INTEGER> iw(2 * n);
  std::vector<REAL> rw(tvx::dimrex_real_work(n));
  REAL y[n] = {0.3, 0.2, 0.3, 0.2}, phi[n], dphit[n], z, h, cp, cv, cpcv, s;
  for (auto _ : state) {
    tvx::DIMREX(400.0, 120.0, 2, n, y, iw.data(), 2 * n, rw.data(),
                static_cast<int>(rw.size()), phi, dphit, z, a.data(), b.data(), h, cp, cv, cpcv,
                s, 3);
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(phi);
  }
}
BENCHMARK(BM_DIMREX_Option3);

}  // namespace
