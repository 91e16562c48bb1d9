// Damaged databases: the builder's seed inputs and the kept corpus inputs
// run through the whole open-query-close sweep, and stored method data
// lengths that no block can have end the open quickly, before they take
// memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>

#include "datamgr/cminit.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/sbsetc.hpp"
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

  static Outcome run(const std::string& input) {
    return run_input(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }

  std::string dir_;
};

std::string describe(const Outcome& o) {
  return "exited " + std::to_string(o.exited) + " status " + std::to_string(o.status) +
         " signal " + std::to_string(o.signal) + " peak " + std::to_string(o.peak_kb) + " kB";
}

TEST_F(Damaged, BuilderSeedsOpenQueryAndCloseNormally) {
  ASSERT_EQ(write_seed_inputs(dir_, support_stem()), 2);
  for (const char* name : {"sample", "small"}) {
    const Outcome o = run(read_text(dir_ + "/" + name));
    EXPECT_TRUE(o.exited && o.status == 0) << name << ": " << describe(o);
  }
}

// Damaged variants of the builder's seeds, made here so that no binary input
// is kept in the repository: the packed input cut short at several points
// (files that end early) and with 512-byte records swapped. Each must end
// normally or with the storage layer's abort. TVX_FUZZ_CORPUS names a folder
// of further inputs (for example a fuzzer's findings) replayed the same way.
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

TEST_F(Damaged, DamagedSeedInputsEndAsAccepted) {
  ASSERT_EQ(write_seed_inputs(dir_, support_stem()), 2);
  std::vector<std::pair<std::string, std::string>> inputs =
      damaged_inputs(read_text(dir_ + "/small"));
  if (const char* other = std::getenv("TVX_FUZZ_CORPUS")) {
    for (const auto& e : fs::directory_iterator(other)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      inputs.emplace_back(e.path().filename().string(),
                          std::string(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>{}));
    }
  }
  int aborted = 0;
  for (const auto& [name, input] : inputs) {
    const Outcome o = run(input);
    EXPECT_TRUE(o.accepted()) << name << ": " << describe(o);
    aborted += o.status == kAbortStatus;
  }
  EXPECT_GT(aborted, 0);  // some damage must be caught by the storage layer's checks
  std::printf("replayed %zu inputs: %zu ended normally, %d with the abort\n", inputs.size(),
              inputs.size() - aborted, aborted);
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
