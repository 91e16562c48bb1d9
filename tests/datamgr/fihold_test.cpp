// Held writes: the records a group's session writes stay in memory and are
// read back from there, over the file's own bytes, while the file (opened
// for reading only) is never written; the memory is bounded and given back
// at the group's detach.
#include "datamgr/fihold.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/funit.hpp"

namespace tvx {
namespace {

namespace fs = std::filesystem;

constexpr INTEGER kHoldGroup = 37, kHoldSeq = 4;
constexpr INTEGER kHoldUcode = 10 * kHoldGroup + 2;
constexpr int kHoldRecl = 16, kHoldLun = 41, kHoldRecords = 3;

std::string hold_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HeldWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = fs::temp_directory_path() / ("tvx_hold_" + std::to_string(::getpid()) + ".dat");
    std::string file;
    for (int r = 1; r <= kHoldRecords; ++r) file.append(kHoldRecl, static_cast<char>('a' + r - 1));
    std::ofstream(path_, std::ios::binary) << file;
    before_ = file;
    const FuOpen how{FuStatus::Old, FuAction::Read, FuForm::Unformatted, FuAccess::Direct,
                     kHoldRecl};
    ASSERT_EQ(funit_open(kHoldLun, path_.string(), how), kFuOk);
    fi_hold_writes(kHoldGroup);
    fi_held_attach(kHoldGroup, kHoldSeq);
  }
  void TearDown() override {
    fi_held_reset();
    fi_hold_writes(0);
    g_fihold.limit = kFiHoldLimit;
    funit_close(kHoldLun);
    fs::remove(path_);
  }
  static std::string read(long rec, int n = kHoldRecl, int* rc = nullptr) {
    std::string s(static_cast<std::size_t>(n), '?');
    const int r = fi_held_read(kHoldUcode, kHoldLun, kHoldRecl, rec, s.data(), n);
    if (rc) *rc = r;
    return r == kFuOk ? s : std::string();
  }
  static int write(long rec, const std::string& s) {
    return fi_held_write(kHoldUcode, kHoldLun, kHoldRecl, rec, s.data(), static_cast<int>(s.size()));
  }
  fs::path path_;
  std::string before_;
};

TEST_F(HeldWrites, RecordsAreReadBackOverTheFileAndTheFileIsNeverWritten) {
  EXPECT_TRUE(fi_held(kHoldUcode));
  EXPECT_FALSE(fi_held(10 * kHoldGroup + 12)) << "a unit code of another group";
  EXPECT_TRUE(fi_group_held(kHoldSeq));
  EXPECT_EQ(read(2), std::string(kHoldRecl, 'b'));

  // A short write replaces the start of the record; the rest is the file's.
  ASSERT_EQ(write(2, "WXYZ"), kFuOk);
  EXPECT_EQ(read(2), "WXYZ" + std::string(kHoldRecl - 4, 'b'));
  ASSERT_EQ(write(2, "Q"), kFuOk);
  EXPECT_EQ(read(2), "QXYZ" + std::string(kHoldRecl - 4, 'b'));

  // Past the end: the record is completed with zeros, the records between
  // read as zeros, and nothing is there beyond the last one written.
  ASSERT_EQ(write(6, "END"), kFuOk);
  EXPECT_EQ(read(6), "END" + std::string(kHoldRecl - 3, '\0'));
  EXPECT_EQ(read(5), std::string(kHoldRecl, '\0'));
  int rc = 0;
  EXPECT_EQ(read(7, 1, &rc), "");
  EXPECT_EQ(rc, kFuPastEnd);
  EXPECT_EQ(fi_held_size(kHoldUcode, kHoldLun), 6 * kHoldRecl);
  EXPECT_EQ(funit_size(kHoldLun), kHoldRecords * kHoldRecl);
  EXPECT_EQ(g_fihold.bytes, 2 * kHoldRecl);

  // Transfers outside a record are refused as the file layer refuses them.
  EXPECT_EQ(write(0, "x"), kFuBadRecord);
  EXPECT_EQ(write(1, std::string(kHoldRecl + 1, 'x')), kFuBadRecord);
  read(0, 1, &rc);
  EXPECT_EQ(rc, kFuBadRecord);

  EXPECT_EQ(hold_bytes(path_), before_) << "the file is as it was";

  // The detach of another sequence number keeps them; the group's own
  // detach forgets them: the file's bytes read again.
  fi_held_detach(kHoldSeq + 1);
  EXPECT_EQ(read(2), "QXYZ" + std::string(kHoldRecl - 4, 'b'));
  fi_held_detach(kHoldSeq);
  EXPECT_FALSE(fi_held(kHoldUcode));
  EXPECT_EQ(g_fihold.bytes, 0);
  EXPECT_EQ(read(2), std::string(kHoldRecl, 'b'));
  EXPECT_EQ(write(2, "W"), kFuBadMode) << "unheld, the read-only file refuses the write";
  EXPECT_EQ(hold_bytes(path_), before_);
}

TEST_F(HeldWrites, TheMemoryIsBoundedAndAGroupNotAskedForIsNotHeld) {
  g_fihold.limit = kHoldRecl;
  ASSERT_EQ(write(1, "one"), kFuOk);
  EXPECT_EQ(write(3, "two"), kFiHeldFull) << "a new record beyond the bound";
  EXPECT_EQ(read(3), std::string(kHoldRecl, 'c'));
  EXPECT_EQ(write(1, "ONE"), kFuOk) << "a record already held is rewritten";
  EXPECT_EQ(g_fihold.bytes, kHoldRecl);

  // An attachment of another group id holds nothing and forgets nothing.
  fi_held_attach(kHoldGroup + 1, kHoldSeq + 1);
  EXPECT_TRUE(fi_held(kHoldUcode));
  EXPECT_EQ(read(1), "ONE" + std::string(kHoldRecl - 3, 'a'));
  // A new attachment of the group asked for starts from the file again.
  fi_held_attach(kHoldGroup, kHoldSeq + 2);
  EXPECT_FALSE(fi_group_held(kHoldSeq));
  EXPECT_EQ(read(1), std::string(kHoldRecl, 'a'));
  EXPECT_EQ(hold_bytes(path_), before_);
}

}  // namespace
}  // namespace tvx
