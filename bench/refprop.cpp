// Refinery property of a 50-component composition: STNAMP of the sulfur
// content (the common blend, mole basis) from a generic set of 100
// properties with SULF stored last, first call (set and blend data read)
// and cached; and the mass-basis blend sum alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchdb.hpp"
#include "petro/rpdesc.hpp"
#include "petro/sprst1.hpp"
#include "petro/stnamp.hpp"
#include "petro/stuprp.hpp"
#include "tools/lib/tvxrefprop.hpp"
#include "tools/lib/tvxsample.hpp"

namespace {

using namespace tvx;

constexpr int kNc = 50;

DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = sized_gas_plant(support, kNc, 1, 0);
  std::vector<RefineryProperty> props;
  auto add = [&](INTEGER k) {
    RefineryProperty p;
    p.number = k;
    p.blend = rps::kLinear;
    p.basis = rps::kMole;
    for (int i = 1; i <= kNc; ++i) p.values.push_back(0.01 * i + k);
    props.push_back(p);
  };
  for (INTEGER k = 2; k <= rpd::kRows; ++k)
    if (k != rpn::kSulf) add(k);
  add(rpn::kSulf);
  s.method_sets[0].refinery.generic = props;
  return s;
}

tvxbench::BenchDatabase& db() {
  static tvxbench::BenchDatabase d("refprop", spec);
  return d;
}

const std::vector<REAL>& composition() {
  static const std::vector<REAL> x(kNc, 1.0 / kNc);
  return x;
}

void BM_StnampSulfurFirstCall(benchmark::State& state) {
  db();
  REAL v = 0.0;
  for (auto _ : state) {
    refinery_release();
    STNAMP(rpn::kSulf, composition().data(), kNc, v, 1500.0);
    benchmark::DoNotOptimize(v);
  }
  if (is_undef(v)) state.SkipWithError("no value");
}
BENCHMARK(BM_StnampSulfurFirstCall)->Unit(benchmark::kMicrosecond);

void BM_StnampSulfurCached(benchmark::State& state) {
  db();
  REAL v = 0.0;
  STNAMP(rpn::kSulf, composition().data(), kNc, v, 1500.0);
  for (auto _ : state) {
    STNAMP(rpn::kSulf, composition().data(), kNc, v, 1500.0);
    benchmark::DoNotOptimize(v);
  }
  if (is_undef(v)) state.SkipWithError("no value");
}
BENCHMARK(BM_StnampSulfurCached);

void BM_BlendSumMass50(benchmark::State& state) {
  db();
  std::vector<REAL> v(kNc, 0.5);
  for (auto _ : state) {
    REAL s = CSPSUM(composition().data(), v.data(), kNc, rps::kMass);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_BlendSumMass50);

}  // namespace
