// Stream queries as a client makes them through the exported real query on
// the sample database: a stored keyword answered by the condition rows
// (Temperature) and one answered after the property cache is evaluated
// (VaporFraction), for the stream queried last and for the streams in turn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "include/tarvex.h"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"

namespace {

using namespace tvx;

// The sample database written into a temporary folder and opened.
struct Sample {
  std::filesystem::path dir;
  Sample() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tvx_bench_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    const std::string data = std::string(TVX_DATA_DIR) + "/";
    const std::string stem = (dir / "gasplant").string();
    std::string err;
    if (!build_database(stem, sample_gas_plant(data + "tarvx.sp"), err)) std::abort();
    int iout = 0, ierr = 0, nc = 0, ns = 0, nu = 0;
    PAOPEN(stem.data(), static_cast<int>(stem.size()), data.data(), static_cast<int>(data.size()),
           &iout, &ierr);
    if (ierr != 0) std::abort();
    PAMISC(&nc, &ns, &nu, &ierr);
  }
  ~Sample() {
    PACLOS();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

constexpr const char* kStreams[] = {"FEED", "GAS", "CONDENSATE", "WATER"};

// Argument 0: the same stream every time; 1: the four streams in turn.
void query(benchmark::State& st, const std::string& attr) {
  Sample s;
  const bool in_turn = st.range(0) != 0;
  float v[4] = {};
  int n = 0, iuom = 1, idim = 0, ierr = 0;
  std::size_t k = 0;
  for (auto _ : st) {
    const char* id = kStreams[in_turn ? k++ % 4 : 1];
    PADATR("STREAM", 6, attr.data(), static_cast<int>(attr.size()), id,
           static_cast<int>(std::char_traits<char>::length(id)), v, &n, &iuom, &idim, &ierr);
    benchmark::DoNotOptimize(v[0]);
  }
  if (ierr != 0) st.SkipWithError("query failed");
}

void BM_StreamTemperature(benchmark::State& st) { query(st, "Temperature"); }
void BM_StreamVaporFraction(benchmark::State& st) { query(st, "VaporFraction"); }
BENCHMARK(BM_StreamTemperature)->Arg(0)->Arg(1);
BENCHMARK(BM_StreamVaporFraction)->Arg(0)->Arg(1);

}  // namespace
