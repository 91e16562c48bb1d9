// Cost of one SAFT and one PHSC evaluation with temperature and pressure
// derivatives (derivative option 2) for a ten-component chain-molecule
// mixture: the pair parameters, the density solve and the fugacity
// coefficients.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "eos/tlphsc.hpp"
#include "eos/tlsaft.hpp"
#include "eos/tltvir.hpp"
#include "thermo/thblk.hpp"

namespace {

using tvx::REAL;

void BM_TLSAFT_10_Option2(benchmark::State& state) {
  const int nc = 10, np = nc * (nc + 1) / 2;
  std::vector<REAL> m(nc), ek(nc, 10.0 / 400), x(nc, 0.1), u0(np), sigma(np);
  for (int i = 1; i <= nc; ++i) {
    m[i - 1] = 1.0 + 0.35 * (i - 1);
    for (int j = 1; j <= i; ++j) {
      const int k = tvx::lower_pair(i, j) - 1;
      u0[k] = (190.0 + 3.0 * (i + j)) / 400;
      sigma[k] = 0.9 + 0.005 * (i + j);
    }
  }
  std::vector<REAL> v(np), tv(np), t2v(np), u(np), tu(np), t2u(np);
  std::vector<REAL> phi(nc), dphit(nc), dphip(nc), dmut(nc), dmur(nc);
  std::vector<REAL> par(tvx::saft_params_length(nc));
  REAL z, dzdt, dzdp, h, s, cv, cp;
  for (auto _ : state) {
    tvx::g_eosx.w(tvx::eosx::kDensitySolves) = 1;
    tvx::TLSAFT(350.0, 2000.0, 101.325, x.data(), nc, np, 2, 2, u0.data(), sigma.data(),
                m.data(), ek.data(), v.data(), tv.data(), t2v.data(), nullptr, u.data(),
                tu.data(), t2u.data(), z, phi.data(), dzdt, dzdp, dphit.data(), dphip.data(),
                h, s, cv, cp, nullptr, nullptr, nullptr, dmut.data(), dmur.data(), par.data(),
                static_cast<int>(par.size()));
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(phi.data());
  }
}
BENCHMARK(BM_TLSAFT_10_Option2);

void BM_TLPHSC_10_Option2(benchmark::State& state) {
  const int nc = 10, np = nc * (nc + 1) / 2;
  std::vector<REAL> m(nc), x(nc, 0.1), eps(np), sigma(np);
  for (int i = 1; i <= nc; ++i) {
    m[i - 1] = 1.0 + 0.35 * (i - 1);
    for (int j = 1; j <= i; ++j) {
      const int k = tvx::lower_pair(i, j) - 1;
      eps[k] = (150.0 + 5.0 * (i + j)) / 400;
      sigma[k] = 0.9 + 0.005 * (i + j);
    }
  }
  std::vector<REAL> b(np), tb(np), t2b(np), a(np), ta(np), t2a(np);
  std::vector<REAL> phi(nc), dphit(nc), dphip(nc), dmut(nc), dmur(nc);
  std::vector<REAL> par(tvx::phsc_params_length(nc));
  REAL z, dzdt, dzdp, h, s, cv, cp;
  for (auto _ : state) {
    tvx::g_eosx.w(tvx::eosx::kDensitySolves) = 1;
    tvx::TLPHSC(350.0, 2000.0, 101.325, x.data(), nc, np, 2, 2, eps.data(), sigma.data(),
                m.data(), b.data(), tb.data(), t2b.data(), nullptr, a.data(), ta.data(),
                t2a.data(), z, phi.data(), dzdt, dzdp, dphit.data(), dphip.data(), h, s, cv, cp,
                nullptr, nullptr, nullptr, dmut.data(), dmur.data(), par.data(),
                static_cast<int>(par.size()));
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(phi.data());
  }
}
BENCHMARK(BM_TLPHSC_10_Option2);

}  // namespace
