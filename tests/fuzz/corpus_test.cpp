// Damaged databases and flash-service calls: the builder's seed inputs, the
// service seeds and the kept corpus inputs of both fuzz targets run in
// process through the targets' own runs; stored method data lengths that no
// block can have end the open quickly, before they take memory.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/time.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/sbsetc.hpp"
#include "fuzz/svcfuzz.hpp"
#include "sweep.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/xpcalc.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::fuzz {
namespace {

namespace fs = std::filesystem;

std::string support_stem() { return std::string(TVX_DATA_DIR) + "/tarvx.sp"; }

class Damaged : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tvx_damaged_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir_;
};

// True when the run dropped the database as unusable.
bool run_db(const std::string& input) {
  return run_database_input(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string describe(const Outcome& o) {
  return "waited " + std::to_string(o.waited) + " exited " + std::to_string(o.exited) +
         " status " + std::to_string(o.status) + " signal " + std::to_string(o.signal) +
         " peak " + std::to_string(o.peak_kb) + " kB";
}

// The bytes a kept input's hex text stands for (pairs of hex digits,
// whitespace between them ignored).
std::string from_hex(const std::string& text) {
  std::string out, digits;
  for (char ch : text)
    if (std::isxdigit(static_cast<unsigned char>(ch))) digits += ch;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  return out;
}

// The kept inputs of a corpus folder (fuzz/corpus/<target>), by file name.
// The source tree keeps them as hex text (NAME.hex), never as binary files;
// a folder of a fuzzer's own findings holds them raw.
std::vector<std::pair<std::string, std::string>> kept_inputs(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string text = read_text(e.path());
    out.emplace_back(e.path().filename().string(),
                     e.path().extension() == ".hex" ? from_hex(text) : text);
  }
  std::sort(out.begin(), out.end());
  return out;
}

fs::path corpus_dir(const char* target) { return fs::path(TVX_SOURCE_DIR) / "fuzz" / "corpus" / target; }

// (The petroleum seed is not among them: its stream liquid entropy needs a
// liquid enthalpy correlation set the sample does not store, and the query
// ends with the database dropped.) Each runs every query, and the fuzz
// target's sweep of it (one identifier an attribute) too.
TEST_F(Damaged, BuilderSeedsOpenQueryAndCloseNormally) {
  ASSERT_EQ(write_seed_inputs(dir_, support_stem()), 3);
  for (const char* name : {"sample", "small"}) {
    const std::string seed = read_text(dir_ + "/" + name);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(seed.data());
    EXPECT_FALSE(run_db(seed)) << name;
    EXPECT_FALSE(run_database_input(bytes, seed.size(), fuzz_sweep(bytes, seed.size()))) << name;
  }
}

// The plain pack of a shrunk seed.
std::string plain_seed(const std::string& shrunk) {
  std::vector<char> buf;
  const std::size_t n =
      unshrink_input(reinterpret_cast<const std::uint8_t*>(shrunk.data()), shrunk.size(), buf);
  return std::string(buf.data(), n);
}

// Damaged variants of the builder's seeds, made here so that no binary input
// is kept for them: the packed input cut short at several points (files that
// end early) and with 512-byte records swapped, and the shrunk seed cut
// short (its tokens end early); then the kept corpus of the
// file target (each a former finding or a seed that reaches new code), and
// the folder TVX_FUZZ_CORPUS names (a fuzzer's findings, for one). Each must
// end normally or with the database dropped as unusable, in this process.
std::vector<std::pair<std::string, std::string>> damaged_inputs(const std::string& seed) {
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t cut : {seed.size() / 4, seed.size() / 2, 3 * seed.size() / 4, seed.size() - 1})
    out.emplace_back("cut at " + std::to_string(cut), seed.substr(0, cut));
  constexpr std::size_t kRec = 512;
  const std::size_t step = std::max<std::size_t>(kRec, seed.size() / 12 / kRec * kRec);
  for (std::size_t a = kRec, b = 3 * kRec; b + kRec <= seed.size(); a += step, b += step) {
    std::string s = seed;
    std::swap_ranges(s.begin() + a, s.begin() + a + kRec, s.begin() + b);
    out.emplace_back("records at " + std::to_string(a) + " and " + std::to_string(b) + " swapped",
                     s);
  }
  return out;
}

TEST_F(Damaged, DamagedAndKeptInputsEndNormallyOrAsUnusable) {
  ASSERT_EQ(write_seed_inputs(dir_, support_stem()), 3);
  const std::string shrunk = read_text(dir_ + "/small");
  std::vector<std::pair<std::string, std::string>> inputs = damaged_inputs(plain_seed(shrunk));
  for (std::size_t cut : {shrunk.size() / 3, 2 * shrunk.size() / 3, shrunk.size() - 1})
    inputs.emplace_back("shrunk cut at " + std::to_string(cut), shrunk.substr(0, cut));
  for (auto& kept : kept_inputs(corpus_dir("files"))) inputs.push_back(std::move(kept));
  if (const char* other = std::getenv("TVX_FUZZ_CORPUS"))
    for (auto& kept : kept_inputs(other)) inputs.push_back(std::move(kept));
  int dropped = 0;
  for (const auto& [name, input] : inputs) {
    SCOPED_TRACE(name);
    dropped += run_db(input);
  }
  EXPECT_GT(dropped, 0);  // some damage must be caught by the storage layer's checks
  // The database calls still serve a sound database afterwards.
  EXPECT_FALSE(run_db(read_text(dir_ + "/sample")));
  std::printf("replayed %zu inputs: %zu ended normally, %d as unusable\n", inputs.size(),
              inputs.size() - dropped, dropped);
}

// The services run on its seeds and on the kept corpus of its target: every
// rule of the calls' contract holds (fuzz/svcfuzz.hpp).
TEST(ServicesCorpus, SeedsAndKeptInputsKeepTheContract) {
  std::vector<std::pair<std::string, std::string>> inputs = service_seed_inputs();
  // A kept input that is also a seed (the INT_MIN iteration limit, for
  // one) reads back from its hex text as the seed's bytes.
  int same = 0;
  for (const auto& [name, bytes] : kept_inputs(corpus_dir("services")))
    for (const auto& [seed, seed_bytes] : service_seed_inputs()) {
      if (name != seed + ".hex") continue;
      EXPECT_EQ(bytes, seed_bytes) << name;
      ++same;
    }
  EXPECT_GE(same, 1);
  for (auto& kept : kept_inputs(corpus_dir("services"))) inputs.push_back(std::move(kept));
  if (const char* other = std::getenv("TVX_FUZZ_SERVICES_CORPUS"))
    for (auto& kept : kept_inputs(other)) inputs.push_back(std::move(kept));
  ASSERT_GT(inputs.size(), 50U);
  for (const auto& [name, input] : inputs)
    EXPECT_EQ(run_services_input(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), "")
        << name;
  ::PACLOS();
}

// The service seeds decode as they were written: the fraction search with
// the iteration limit INT_MIN is refused as an input out of range, the
// composition untouched; a sound flash of the seeds answers its phases.
TEST(ServicesCorpus, SeedsDecodeAsWritten) {
  VflashCall c;
  c.type = vfl::kFractionType;
  c.itmax = INT_MIN;
  c.z = {0.5, 0.1, 0.2, 0.2, 0, 0, 0};
  const std::string in = c.encode();
  ByteReader r(reinterpret_cast<const std::uint8_t*>(in.data()), in.size());
  r.byte();
  EXPECT_EQ(r.integer(1, 12), vfl::kFractionType);
  r.byte();
  EXPECT_EQ(r.real(0, 1), c.t);
  ASSERT_TRUE(open_service_sample(0));
  const int nc = g_paidx.ncomp;
  ASSERT_EQ(nc, 7);
  std::vector<double> z = c.z, xv(7), xl(7), xw(7);
  double o[11];
  const int debug = 0, ncomp = nc, iesti = 0;
  int st = 99;
  const std::string id = "FEED";
  ::VFLASH(&debug, id.data(), 4, &c.t, &c.p, &c.vfrac, &c.h, &c.s, z.data(), &c.type, &ncomp, &iesti,
           &c.hmin, &c.hmax, &c.itmax, &c.tol, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7],
           &o[8], &o[9], &o[10], xv.data(), xl.data(), xw.data(), &st);
  EXPECT_EQ(st, vfl::kBadValue);
  EXPECT_EQ(z, c.z);
  EXPECT_EQ(run_services_input(reinterpret_cast<const std::uint8_t*>(in.data()), in.size()), "");
  ::PACLOS();
}

// A signal of the parent's timer interrupts the wait for the child (the
// fuzzer's own timer does so): the harness takes the wait up again and
// reports how the child ended, never an outcome it did not see.
TEST(ForkHarness, WaitInterruptedByATimerSignalIsTakenUp) {
  struct sigaction quiet{}, old{};
  quiet.sa_handler = [](int) {};
  sigemptyset(&quiet.sa_mask);
  quiet.sa_flags = 0;  // no automatic restart: wait4 answers EINTR
  ASSERT_EQ(sigaction(SIGALRM, &quiet, &old), 0);
  itimerval every{{0, 20000}, {0, 20000}}, saved{};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every, &saved), 0);
  const Outcome o = run_child([] { usleep(300000); });
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &old, nullptr);
  EXPECT_TRUE(o.waited && o.exited && o.status == 0) << describe(o);
}

// The (address, length) pairs of the correlation data blocks the open's
// thermodynamic start-up loads through the method data cache into the arena.
std::vector<std::pair<INTEGER, INTEGER>> correlation_pointers(const std::string& stem) {
  std::vector<std::pair<INTEGER, INTEGER>> out;
  const std::string work = std::string(TVX_DATA_DIR) + "/";
  int iout = -5, ierr = -5;
  ::PAOPEN(stem.data(), static_cast<int>(stem.size()), work.data(), static_cast<int>(work.size()),
           &iout, &ierr);
  EXPECT_EQ(ierr, 0);
  for (int i = 1; i <= std::clamp<INTEGER>(g_xptab.count(), 0, xptab::kEntries); ++i)
    out.emplace_back(g_xptab.at(xptab::kAddr, i), g_xptab.at(xptab::kLen, i));
  ::PACLOS();
  return out;
}

// The input with the stored length of the correlation table entry (addr,
// len) set to bad: the table keeps each column of entries together, so the
// length lies one column after the address. count: entries changed.
std::string patched(std::string input, INTEGER addr, INTEGER len, INTEGER bad, int& count) {
  count = 0;
  constexpr std::size_t kHead = 8, w = sizeof(INTEGER);
  constexpr std::size_t kColumn = xptab::kEntries * w * (xptab::kLen - xptab::kAddr);
  for (std::size_t at = kHead; at + kColumn + w <= input.size(); at += w) {
    INTEGER a = 0, l = 0;
    std::memcpy(&a, input.data() + at, w);
    std::memcpy(&l, input.data() + at + kColumn, w);
    if (a != addr || l != len) continue;
    std::memcpy(input.data() + at + kColumn, &bad, w);
    ++count;
  }
  return input;
}

TEST_F(Damaged, ImpossibleCorrelationDataLengthEndsTheOpenWithoutTakingMemory) {
  const std::string stem = dir_ + "/sample";
  std::string err;
  ASSERT_TRUE(build_database(stem, sample_gas_plant(support_stem()), err)) << err;
  const std::string input = pack_database(stem);
  const auto pointers = correlation_pointers(stem);
  ASSERT_FALSE(pointers.empty());
  constexpr long kBoundKb = 64 * 1024;
  for (const auto& [addr, len] : pointers) {
    for (const INTEGER bad : {INTEGER{0}, INTEGER{-1}, INTEGER{-4000}, INTEGER{INT_MAX},
                              INTEGER{INT_MAX / 2}, INTEGER{100000000}, len + 1000000}) {
      int count = 0;
      const std::string damaged = patched(input, addr, len, bad, count);
      ASSERT_GT(count, 0) << addr;
      // The open, then a load of every correlation block as the property
      // calculators make it.
      const std::string db = dir_ + "/damaged";
      const Outcome o = run_child([&] {
        unpack_database(reinterpret_cast<const std::uint8_t*>(damaged.data()), damaged.size(), db);
        const std::string work = std::string(TVX_DATA_DIR) + "/";
        int iout = -5, ierr = -5;
        ::PAOPEN(db.data(), static_cast<int>(db.size()), work.data(), static_cast<int>(work.size()),
                 &iout, &ierr);
        if (ierr == kUnusable) std::_Exit(kAbortStatus);  // the open met the damage
        for (int i = 1; i <= std::clamp<INTEGER>(g_xptab.count(), 0, xptab::kEntries); ++i) {
          const INTEGER key = g_xptab.at(xptab::kKey, i);
          INTEGER found = 0;
          g_xpdesc = XpDescriptor{};
          XPSET(key / xptab::kKeyFactor, key % xptab::kKeyFactor, 0, found);
        }
      });
      EXPECT_TRUE(o.exited && o.status == kAbortStatus && o.peak_kb < kBoundKb)
          << "block " << addr << " length " << bad << ": " << describe(o);
    }
  }
}

}  // namespace
}  // namespace tvx::fuzz
