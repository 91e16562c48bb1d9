// Query costs against database size: databases written by the builder with
// (7, 4, 2), (50, 100, 50) and (300, 984, 500) components, streams and unit
// operations (argument 0 picks the size). Measured through the exported
// functions as a client calls them: the open with the counts and the close,
// a component query of all values, a unit-operation query of the first and
// the last unit and a stream query of the first and the last stream; stream
// keywords answered by stored words and by a computed property, a unit
// query, the component constants in another unit set, an open with 1,000
// mixed queries and the close of a database only queried. Each query
// benchmark reports the growth of the peak resident memory over its
// iterations (rss_growth_kb), which must stay 0. The open with the mixed
// queries reports, besides the peak resident memory, the most heap the
// library held at once (every operator new and delete of this program is
// counted).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>

#include "datamgr/srset.hpp"
#include "include/tarvex.h"
#include "runtime/chstor.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"

// Bytes of heap live now and the most live at once, as the allocator gives
// them out (its usable size of each block).
namespace heapmeter {
std::atomic<long long> live{0}, peak{0};
void add(void* p) {
  if (p == nullptr) return;
  const long long n = static_cast<long long>(malloc_usable_size(p));
  const long long now = live.fetch_add(n, std::memory_order_relaxed) + n;
  long long top = peak.load(std::memory_order_relaxed);
  while (now > top && !peak.compare_exchange_weak(top, now, std::memory_order_relaxed)) {
  }
}
// Out of line, so that the compiler does not pair a new it inlined with
// this free.
[[gnu::noinline]] void release(void* p) {
  if (p != nullptr)
    live.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
// Starts a new peak from what is live now; returns that.
long long restart() {
  const long long now = live.load(std::memory_order_relaxed);
  peak.store(now, std::memory_order_relaxed);
  return now;
}
}  // namespace heapmeter

void* operator new(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  heapmeter::add(p);
  return p;
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  void* p = std::malloc(n == 0 ? 1 : n);
  heapmeter::add(p);
  return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p) noexcept { heapmeter::release(p); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }

namespace {

using namespace tvx;

struct Size {
  int nc, ns, nu;
};
constexpr std::array<Size, 3> kSizes = {{{7, 4, 2}, {50, 100, 50}, {300, 984, 500}}};

const std::string& data_dir() {
  static const std::string d = std::string(TVX_DATA_DIR) + "/";
  return d;
}

// The databases, each built once into one temporary folder, removed at exit.
struct Databases {
  std::filesystem::path dir;
  std::map<int, std::string> stems;
  Databases() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tvx_dbquery_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
  }
  ~Databases() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  const std::string& stem(int size) {
    auto it = stems.find(size);
    if (it != stems.end()) return it->second;
    const Size& z = kSizes[static_cast<std::size_t>(size)];
    const std::string s = (dir / ("db" + std::to_string(size))).string();
    std::string err;
    if (!build_database(s, sized_gas_plant(data_dir() + "tarvx.sp", z.nc, z.ns, z.nu), err))
      std::abort();
    return stems[size] = s;
  }
};

Databases& databases() {
  static Databases d;
  return d;
}

long peak_rss_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void open_db(const std::string& stem, int& nc, int& ns, int& nu) {
  int iout = 0, ierr = 0;
  PAOPEN(stem.data(), static_cast<int>(stem.size()), data_dir().data(),
         static_cast<int>(data_dir().size()), &iout, &ierr);
  if (ierr != 0) std::abort();
  PAMISC(&nc, &ns, &nu, &ierr);
  if (ierr != 0) std::abort();
}

void label(benchmark::State& st, int size) {
  const Size& z = kSizes[static_cast<std::size_t>(size)];
  st.SetLabel(std::to_string(z.nc) + "/" + std::to_string(z.ns) + "/" + std::to_string(z.nu));
}

void BM_OpenCountClose(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  const std::string& stem = databases().stem(size);
  int nc = 0, ns = 0, nu = 0;
  for (auto _ : st) {
    open_db(stem, nc, ns, nu);
    PACLOS();
  }
  label(st, size);
}
BENCHMARK(BM_OpenCountClose)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// PAOPEN alone (the counts and the close are not timed).
void BM_Open(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  const std::string& stem = databases().stem(size);
  int nc = 0, ns = 0, nu = 0;
  for (auto _ : st) {
    int iout = 0, ierr = 0;
    PAOPEN(stem.data(), static_cast<int>(stem.size()), data_dir().data(),
           static_cast<int>(data_dir().size()), &iout, &ierr);
    st.PauseTiming();
    if (ierr != 0) std::abort();
    PAMISC(&nc, &ns, &nu, &ierr);
    PACLOS();
    st.ResumeTiming();
  }
  label(st, size);
}
BENCHMARK(BM_Open)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// PAMISC alone on an open database.
void BM_Count(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  int nc = 0, ns = 0, nu = 0, ierr = 0;
  open_db(databases().stem(size), nc, ns, nu);
  for (auto _ : st) {
    PAMISC(&nc, &ns, &nu, &ierr);
    benchmark::DoNotOptimize(nu);
  }
  PACLOS();
  label(st, size);
}
BENCHMARK(BM_Count)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A real query repeated on an open database of the given size.
void real_query(benchmark::State& st, const std::string& cls, const std::string& attr,
                const std::string& id, int size) {
  int nc = 0, ns = 0, nu = 0;
  open_db(databases().stem(size), nc, ns, nu);
  static float v[TARVEX_MAX_VALUES];
  int n = 0, iuom = 1, idim = 0, ierr = 0;
  auto once = [&] {
    PADATR(cls.data(), static_cast<int>(cls.size()), attr.data(), static_cast<int>(attr.size()),
           id.data(), static_cast<int>(id.size()), v, &n, &iuom, &idim, &ierr);
  };
  once();
  const long rss0 = peak_rss_kb();
  for (auto _ : st) {
    once();
    benchmark::DoNotOptimize(v[0]);
  }
  st.counters["rss_growth_kb"] = static_cast<double>(peak_rss_kb() - rss0);
  if (ierr != 0) st.SkipWithError("query failed");
  PACLOS();
  label(st, size);
}

void BM_ComponentCritTemp(benchmark::State& st) {
  real_query(st, "COMPS", "CritTemp", " ", static_cast<int>(st.range(0)));
}
BENCHMARK(BM_ComponentCritTemp)->DenseRange(0, 2);

// Argument 1: 0 the first unit, 1 the last (both flash drums).
void BM_FlashTempCalc(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  const int nu = kSizes[static_cast<std::size_t>(size)].nu;
  real_query(st, "Flash", "TempCalc", sized_unit_id(st.range(1) == 0 ? 1 : nu), size);
}
BENCHMARK(BM_FlashTempCalc)->ArgsProduct({{0, 1, 2}, {0, 1}});

// Argument 1: 0 the first stream, 1 the last.
void BM_StreamTemperature(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  const int ns = kSizes[static_cast<std::size_t>(size)].ns;
  real_query(st, "STREAM", "Temperature", sized_stream_id(st.range(1) == 0 ? 1 : ns), size);
}
BENCHMARK(BM_StreamTemperature)->ArgsProduct({{0, 1, 2}, {0, 1}});

// Stream keywords on the gas stream of the plant (stream 2, with vapour):
// a stored word, a stored vector and a computed property of the unchanged
// stream (computed by the first call, outside the timing).
std::string gas_stream() { return sized_stream_id(2); }
void BM_StreamVaporFraction(benchmark::State& st) {
  real_query(st, "STREAM", "VaporFraction", gas_stream(), static_cast<int>(st.range(0)));
}
void BM_StreamVaporComposition(benchmark::State& st) {
  real_query(st, "STREAM", "VaporComposition", gas_stream(), static_cast<int>(st.range(0)));
}
void BM_StreamVapDensityAct(benchmark::State& st) {
  real_query(st, "STREAM", "VapDensityAct", gas_stream(), static_cast<int>(st.range(0)));
}
BENCHMARK(BM_StreamVaporFraction)->Arg(0)->Arg(2);
BENCHMARK(BM_StreamVaporComposition)->Arg(0)->Arg(2);
BENCHMARK(BM_StreamVapDensityAct)->Arg(0)->Arg(2);

void BM_UnitNumberFeeds(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  int nc = 0, ns = 0, nu = 0;
  open_db(databases().stem(size), nc, ns, nu);
  static int v[TARVEX_MAX_VALUES];
  const std::string id = sized_unit_id(1);
  int n = 0, ierr = 0;
  for (auto _ : st) {
    PADATI("UNIT", 4, "NumberFeeds", 11, id.data(), static_cast<int>(id.size()), v, &n, &ierr);
    benchmark::DoNotOptimize(v[0]);
  }
  if (ierr != 0) st.SkipWithError("query failed");
  PACLOS();
  label(st, size);
}
BENCHMARK(BM_UnitNumberFeeds)->Arg(0)->Arg(2);

// All critical temperatures in unit set 3 (a conversion of every value).
void BM_ComponentCritTempSet3(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  int nc = 0, ns = 0, nu = 0;
  open_db(databases().stem(size), nc, ns, nu);
  static float v[TARVEX_MAX_VALUES];
  int n = 0, iuom = 3, idim = 0, ierr = 0;
  for (auto _ : st) {
    PADATR("COMPS", 5, "CritTemp", 8, " ", 1, v, &n, &iuom, &idim, &ierr);
    benchmark::DoNotOptimize(v[0]);
  }
  if (ierr != 0) st.SkipWithError("query failed");
  PACLOS();
  label(st, size);
}
BENCHMARK(BM_ComponentCritTempSet3)->Arg(0)->Arg(2);

// The open, 1,000 mixed queries (stored and computed stream keywords, unit
// and component queries over the streams and units in turn) and the close.
void open_mixed_close(const std::string& stem, const Size& z) {
  static float v[TARVEX_MAX_VALUES];
  struct Ask {
    const char *cls, *attr;
  };
  constexpr Ask kAsks[] = {{"STREAM", "Temperature"},   {"STREAM", "VaporFraction"},
                           {"STREAM", "VapDensityAct"}, {"Flash", "TempCalc"},
                           {"COMPS", "CritTemp"}};
  int nc = 0, ns = 0, nu = 0;
  open_db(stem, nc, ns, nu);
  for (int k = 0; k < 1000; ++k) {
    const Ask& a = kAsks[k % 5];
    const std::string id = k % 5 == 3   ? sized_unit_id(1 + k % z.nu)
                           : k % 5 == 4 ? std::string(" ")
                                        : sized_stream_id(1 + k % z.ns);
    int n = 0, iuom = 1, idim = 0, ierr = 0;
    PADATR(a.cls, static_cast<int>(std::char_traits<char>::length(a.cls)), a.attr,
           static_cast<int>(std::char_traits<char>::length(a.attr)), id.data(),
           static_cast<int>(id.size()), v, &n, &iuom, &idim, &ierr);
  }
  PACLOS();
}

constexpr const char* kChildVar = "TVX_DBQUERY_CHILD";

// Peak resident memory of this process image (kB; VmHWM of
// /proc/self/status, which a new program image starts afresh).
long image_peak_rss_kb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Run by a child of this program only (kChildVar = "out stem size", stem
// "-" for the bare program): the open, the queries and the close, the peak
// resident memory (kB) and the most heap held at once above what was held
// before the open (bytes) written to the file out, then the end of the
// child.
void BM_ChildOpenMixedQueries(benchmark::State& st) {
  const char* e = std::getenv(kChildVar);
  if (e == nullptr) {
    st.SkipWithError("run by BM_OpenMixedQueriesPeakRss only");
    for (auto _ : st) {
    }
    return;
  }
  std::string out, stem;
  int size = 0;
  std::istringstream(e) >> out >> stem >> size;
  const long long heap0 = heapmeter::restart();
  if (stem != "-") open_mixed_close(stem, kSizes[static_cast<std::size_t>(size)]);
  const long long heap = heapmeter::peak.load(std::memory_order_relaxed) - heap0;
  std::ofstream(out) << image_peak_rss_kb() << " " << heap << "\n";
  std::fflush(nullptr);
  _exit(0);
}
BENCHMARK(BM_ChildOpenMixedQueries);

// Peak resident memory (kB) of a child run of this program, and in heap
// the most heap it held at once (bytes); -1 on failure.
long child_peak_rss_kb(const std::string& stem, int size, long long& heap) {
  const std::string out = (databases().dir / "child_rss").string();
  const std::string arg = out + " " + stem + " " + std::to_string(size);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv(kChildVar, arg.c_str(), 1);
    execl("/proc/self/exe", "dbquery-child", "--benchmark_filter=BM_ChildOpenMixedQueries",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  long kb = -1;
  heap = -1;
  std::ifstream(out) >> kb >> heap;
  return kb;
}

// Peak resident memory (peak_rss_kb) of a child of this program that opens
// the database, makes the 1,000 mixed queries and closes it, and of one
// that only starts (bare_rss_kb): the database built here is not counted.
// heap_peak_kb: the most heap the open, the queries and the close held at
// once (the record caches of the files, the kept stream properties and
// cubic work; the arena's storage is not heap and counts in the resident
// memory only).
void BM_OpenMixedQueriesPeakRss(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  const std::string& stem = databases().stem(size);
  long peak = 0, bare = 0;
  long long heap = 0, bare_heap = 0;
  for (auto _ : st) {
    peak = child_peak_rss_kb(stem, size, heap);
    bare = child_peak_rss_kb("-", size, bare_heap);
  }
  if (peak < 0 || bare < 0 || heap < 0) st.SkipWithError("child run failed");
  st.counters["peak_rss_kb"] = static_cast<double>(peak);
  st.counters["bare_rss_kb"] = static_cast<double>(bare);
  st.counters["heap_peak_kb"] = static_cast<double>(heap) / 1024.0;
  label(st, size);
}
BENCHMARK(BM_OpenMixedQueriesPeakRss)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The close of a database that was only queried (the open is not timed).
void BM_CloseUnchanged(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  const std::string& stem = databases().stem(size);
  static float v[TARVEX_MAX_VALUES];
  for (auto _ : st) {
    st.PauseTiming();
    int nc = 0, ns = 0, nu = 0, n = 0, iuom = 1, idim = 0, ierr = 0;
    open_db(stem, nc, ns, nu);
    const std::string id = sized_stream_id(1);
    PADATR("STREAM", 6, "Temperature", 11, id.data(), static_cast<int>(id.size()), v, &n, &iuom,
           &idim, &ierr);
    st.ResumeTiming();
    PACLOS();
  }
  label(st, size);
}
BENCHMARK(BM_CloseUnchanged)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// The close of a database whose session changed a stream's temperature (a
// copy of the database; the open and the change are not timed): the
// records the change rewrites, made durable with their journal.
void BM_CloseChanged(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  const std::string stem = databases().stem(size) + "_changed";
  for (int u = 1; u <= 3; ++u)
    std::filesystem::copy_file(databases().stem(size) + ".tx" + std::to_string(u),
                               stem + ".tx" + std::to_string(u),
                               std::filesystem::copy_options::overwrite_existing);
  const std::string id = sized_stream_id(1);
  double temp = 300.0;
  for (auto _ : st) {
    st.PauseTiming();
    int nc = 0, ns = 0, nu = 0;
    open_db(stem, nc, ns, nu);
    const tvx::INTEGER s = tvx::ISRNO(id);
    tvx::SRSET(s, 0);
    temp = temp == 300.0 ? 301.0 : 300.0;
    tvx::cm_setr(tvx::g_head.cur(tvx::sr::kWork).rh(tvx::sr::kRhTemp), temp);
    tvx::SRFREE(s, 0);
    st.ResumeTiming();
    PACLOS();
  }
  label(st, size);
}
BENCHMARK(BM_CloseChanged)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
