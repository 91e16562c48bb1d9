// Column reader: the cost of one query through the exported functions on a
// column of 20 trays in a database of 7 components: the stored tray
// temperatures (binding, configuration extraction, 20 conversions), a
// configuration keyword, and the computed tray liquid mole fractions (two
// temporary streams per tray, each loaded from the column's results), with
// the memory the session then holds for its working records.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dbaccess/pacolu.hpp"
#include "include/tarvex.h"
#include "datamgr/fihold.hpp"
#include "datamgr/gblock.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxcolumn.hpp"
#include "tools/lib/tvxsample.hpp"
#include "tools/lib/tvxunit.hpp"

namespace {

using namespace tvx;

constexpr INTEGER kTrays = 20;

struct ColumnDatabase {
  std::filesystem::path dir;
  ColumnDatabase() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tvx_pacolu_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    const std::string data = std::string(TVX_DATA_DIR) + "/";
    DatabaseSpec s = sized_gas_plant(data + "tarvx.sp", 7, 4, 2);
    ColumnData c;
    c.section[col8::kTrays] = kTrays;
    c.section[col8::kAlgorithm] = 3;
    // Twice the sample stabiliser's trays, liquid and vapour from stream 1.
    const ColumnTrays ten = stabiliser_trays(s.components, 1);
    ColumnTrays t = ten;
    auto twice = [](std::vector<REAL>& v) { v.insert(v.end(), v.begin(), v.end()); };
    for (auto* v : {&t.temp, &t.pres, &t.net_vap, &t.net_liq, &t.tot_vap, &t.tot_liq, &t.h_vap,
                    &t.h_liq, &t.word3, &t.word4, &t.cp_vap, &t.cp_liq, &t.y, &t.x, &t.k})
      twice(*v);
    t.method_sets.assign(kTrays, 1);
    t.loader_trays = kTrays;
    t.vap_blocks.clear();
    t.liq_blocks.clear();
    s.units.push_back(column_unit("COL", col8::kUnitColumn, c, t));
    const std::string stem = (dir / "db").string();
    std::string err;
    if (!build_database(stem, s, err)) std::abort();
    int iout = 0, ierr = 0, nc = 0, ns = 0, nu = 0;
    PAOPEN(stem.data(), static_cast<int>(stem.size()), data.data(), static_cast<int>(data.size()),
           &iout, &ierr);
    if (ierr != 0) std::abort();
    PAMISC(&nc, &ns, &nu, &ierr);
    if (ierr != 0) std::abort();
  }
  ~ColumnDatabase() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

ColumnDatabase& database() {
  static ColumnDatabase d;
  return d;
}

void BM_TrayTemperatures(benchmark::State& state) {
  database();
  std::array<float, TARVEX_MAX_VALUES> v{};
  int nval = 0, iuom = 2, idim = 0, ierr = 0;
  for (auto _ : state) {
    PADATR("Colu", 4, "TrayTemperatures", 16, "COL", 3, v.data(), &nval, &iuom, &idim, &ierr);
    benchmark::DoNotOptimize(v[0]);
  }
  if (ierr != 0 || nval != kTrays) state.SkipWithError("query failed");
}
BENCHMARK(BM_TrayTemperatures);

void BM_NumberOfTrays(benchmark::State& state) {
  database();
  std::array<int, TARVEX_MAX_VALUES> v{};
  int nval = 0, ierr = 0;
  for (auto _ : state) {
    PADATI("Colu", 4, "NumberOfTrays", 13, "COL", 3, v.data(), &nval, &ierr);
    benchmark::DoNotOptimize(v[0]);
  }
  if (ierr != 0 || v[0] != kTrays) state.SkipWithError("query failed");
}
BENCHMARK(BM_NumberOfTrays);

void BM_TrayLiquidMoleFracs(benchmark::State& state) {
  database();
  g_gcl.w(gcl::kFillLevel) = 0;  // the computed path
  std::array<float, TARVEX_MAX_VALUES> v{};
  int nval = 0, iuom = 1, idim = 0, ierr = 0;
  for (auto _ : state) {
    PADATR("Colu", 4, "TrayLiquidMoleFracs", 19, "COL", 3, v.data(), &nval, &iuom, &idim, &ierr);
    benchmark::DoNotOptimize(v[0]);
  }
  if (ierr != 0 || nval != kTrays * 7) state.SkipWithError("query failed");
  // The memory the session holds for its working records after every query
  // so far (the database files themselves are never written).
  state.counters["held_KiB"] = static_cast<double>(g_fihold.bytes) / 1024.0;
}
BENCHMARK(BM_TrayLiquidMoleFracs)->Unit(benchmark::kMicrosecond);

}  // namespace
