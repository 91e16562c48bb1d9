// Cost of one distillation curve of a 30-component petroleum cut (boiling
// points 300-750 K, a few within 1 K of a neighbour): the component TBP
// (kind 1) and the D86 by method 2 (kind 2: one pass over the groups, 21
// interpolations, one nine-point spline).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "petro/stmtbp.hpp"

namespace {

using tvx::INTEGER;
using tvx::REAL;

constexpr int kNc = 30;

struct Cut {
  std::vector<REAL> mw, tb, sg, f, cum, mid;
  std::vector<INTEGER> order;
  Cut() {
    for (int i = 0; i < kNc; ++i) {
      tb.push_back(300.0 + 15.5 * i + (i % 7 == 3 ? -15.0 : 0.0));
      mw.push_back(70.0 + 9.0 * i);
      sg.push_back(0.64 + 0.009 * i);
      f.push_back(1.0 + 0.5 * std::sin(0.7 * i));
      order.push_back(i + 1);
    }
    cum.resize(kNc);
    mid.resize(kNc);
  }
};

void run(benchmark::State& state, INTEGER kind) {
  Cut c;
  std::array<REAL, tvx::kCurvePoints> curve{}, tbpc{};
  REAL ibp = 0, ep = 0;
  INTEGER ierr = 0;
  for (auto _ : state) {
    INTEGER iflag = 0, iwt = 0;
    tvx::STMTBP(iflag, kind, ierr, 0, 0, 2, 0, kNc, c.order.data(), 0.01, 0.98, ibp, ep, iwt, c.mw.data(),
                c.tb.data(), c.sg.data(), c.f.data(), c.cum.data(), c.mid.data(), curve.data(), tbpc.data());
    benchmark::DoNotOptimize(curve.data());
  }
  if (ierr != 0) state.SkipWithError("no curve");
}

void BM_StmtbpTbp(benchmark::State& s) { run(s, tvx::crv::kTbp); }
void BM_StmtbpD86Method2(benchmark::State& s) { run(s, tvx::crv::kD86); }

BENCHMARK(BM_StmtbpTbp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StmtbpD86Method2)->Unit(benchmark::kMicrosecond);

}  // namespace
