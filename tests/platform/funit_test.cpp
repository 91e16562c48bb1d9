// File units: formatted and direct records, open status and action, close,
// scratch files, one writer per file and inquiries.
#include "platform/funit.hpp"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tvx {
namespace {

namespace fs = std::filesystem;

const FuOpen kRead{FuStatus::Old, FuAction::Read};
const FuOpen kWrite{FuStatus::Unknown, FuAction::ReadWrite};

FuOpen direct(FuStatus st, FuAction act, int recl) {
  return FuOpen{st, act, FuForm::Unformatted, FuAccess::Direct, recl};
}

int open_fds() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// Each test works in a temporary directory of its own and leaves every unit
// closed.
class Funit : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tvxfuXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    funit_close_all();
    fs::remove_all(dir_);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  void put(const char* name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string get(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir_;
};

// Every record of a formatted file read into a 5-character record, then the
// end of file (twice).
TEST_F(Funit, FormattedReadRecords) {
  struct Case {
    const char* bytes;
    std::vector<std::string> recs;
    std::vector<int> lens;
  };
  const Case cases[] = {
      {"", {}, {}},
      {"ABC\r\nDEFGHIJ\r\n\r\nXY", {"ABC  ", "DEFGH", "     ", "XY   "}, {3, 7, 0, 2}},
      {"A\n\n", {"A    ", "     "}, {1, 0}},       // empty last line
      {"A\n", {"A    "}, {1}},
      {"A\rB\n", {"A\rB  "}, {3}},                // only a trailing CR is a line end
      {"ABCDE\r\nABCDEF\r\n", {"ABCDE", "ABCDE"}, {5, 6}},
      {"\r\n", {"     "}, {0}},
  };
  for (const auto& c : cases) {
    put("in.txt", c.bytes);
    ASSERT_EQ(funit_open(9, path("in.txt"), kRead), kFuOk);
    char rec[5];
    for (std::size_t i = 0; i < c.recs.size(); ++i) {
      int len = -9;
      ASSERT_EQ(funit_read(9, Txt(rec, 5), len), kFuOk) << c.bytes;
      EXPECT_EQ(Str(rec, 5), c.recs[i]) << c.bytes;
      EXPECT_EQ(len, c.lens[i]) << c.bytes;
    }
    EXPECT_EQ(funit_read(9, Txt(rec, 5)), kFuEof) << c.bytes;
    EXPECT_EQ(funit_read(9, Txt(rec, 5)), kFuEof) << c.bytes;
    ASSERT_EQ(funit_rewind(9), kFuOk);
    if (!c.recs.empty()) {
      ASSERT_EQ(funit_read(9, Txt(rec, 5)), kFuOk);
      EXPECT_EQ(Str(rec, 5), c.recs[0]);
    }
    EXPECT_EQ(funit_close(9), kFuOk);
  }
}

TEST_F(Funit, FormattedWriteMakesTheRecordTheLast) {
  put("out.txt", "OLD LINE 1\nOLD LINE 2\nOLD LINE 3\n");
  ASSERT_EQ(funit_open(20, path("out.txt"), kWrite), kFuOk);
  EXPECT_EQ(funit_write(20, "NEW"), kFuOk);
  EXPECT_EQ(funit_write(20, ""), kFuOk);
  EXPECT_EQ(funit_write(20, "\f"), kFuOk);  // a form-feed record
  ASSERT_EQ(funit_close(20), kFuOk);
  EXPECT_EQ(get("out.txt"), "NEW\n\n\f\n");

  // Reading one record and writing cuts the file after the new record.
  put("out.txt", "R1\nR2\nR3\n");
  ASSERT_EQ(funit_open(20, path("out.txt"), kWrite), kFuOk);
  char rec[4];
  ASSERT_EQ(funit_read(20, Txt(rec, 4)), kFuOk);
  EXPECT_EQ(funit_write(20, "W2"), kFuOk);
  EXPECT_EQ(funit_read(20, Txt(rec, 4)), kFuEof);
  ASSERT_EQ(funit_rewind(20), kFuOk);
  ASSERT_EQ(funit_read(20, Txt(rec, 4)), kFuOk);
  ASSERT_EQ(funit_read(20, Txt(rec, 4)), kFuOk);
  EXPECT_EQ(Str(rec, 4), "W2  ");
  ASSERT_EQ(funit_close(20), kFuOk);
  EXPECT_EQ(get("out.txt"), "R1\nW2\n");
}

TEST_F(Funit, OpenStatusAndAction) {
  char rec[3];
  EXPECT_EQ(funit_open(10, path("none"), kRead), kFuNotFound);
  EXPECT_FALSE(funit_opened(10));
  EXPECT_EQ(funit_open(10, path("none"), FuOpen{FuStatus::Old, FuAction::ReadWrite}), kFuNotFound);

  ASSERT_EQ(funit_open(10, path("new.txt"), FuOpen{FuStatus::New, FuAction::Write}), kFuOk);
  EXPECT_EQ(funit_read(10, Txt(rec, 3)), kFuBadMode);  // write-only
  EXPECT_EQ(funit_write(10, "N"), kFuOk);
  ASSERT_EQ(funit_close(10), kFuOk);
  EXPECT_EQ(funit_open(10, path("new.txt"), FuOpen{FuStatus::New, FuAction::Write}), kFuExists);

  ASSERT_EQ(funit_open(10, path("new.txt") + "   ", kRead), kFuOk);  // trailing blanks ignored
  EXPECT_EQ(funit_write(10, "X"), kFuBadMode);  // read-only
  ASSERT_EQ(funit_read(10, Txt(rec, 3)), kFuOk);
  EXPECT_EQ(Str(rec, 3), "N  ");
  ASSERT_EQ(funit_close(10), kFuOk);

  ASSERT_EQ(funit_open(10, path("new.txt"), FuOpen{FuStatus::Replace, FuAction::ReadWrite}), kFuOk);
  EXPECT_EQ(funit_read(10, Txt(rec, 3)), kFuEof);  // emptied
  ASSERT_EQ(funit_close(10), kFuOk);
  EXPECT_EQ(funit_open(10, path("new.txt"), FuOpen{FuStatus::Replace, FuAction::Read}), kFuBadArgs);

  ASSERT_EQ(funit_open(10, path("unk.txt"), kWrite), kFuOk);  // unknown creates
  EXPECT_TRUE(funit_exists(path("unk.txt")));

  EXPECT_EQ(funit_open(11, dir_.string(), kRead), kFuOpenErr);  // a directory
  EXPECT_EQ(funit_open(11, "   ", kRead), kFuBadArgs);
  EXPECT_EQ(funit_open(11, path("d"), direct(FuStatus::Unknown, FuAction::ReadWrite, 0)), kFuBadArgs);
  for (int u : {0, -1, kFuMaxUnit + 1}) {
    EXPECT_EQ(funit_open(u, path("x"), kWrite), kFuBadUnit);
    EXPECT_EQ(funit_read(u, Txt(rec, 3)), kFuBadUnit);
    EXPECT_EQ(funit_close(u), kFuBadUnit);
  }
  EXPECT_EQ(funit_read(12, Txt(rec, 3)), kFuNotOpen);
  EXPECT_EQ(funit_write(12, "X"), kFuNotOpen);
  EXPECT_EQ(funit_close(12), kFuOk);  // closing an unconnected unit does nothing
}

TEST_F(Funit, CloseKeepsOrDeletes) {
  ASSERT_EQ(funit_open(30, path("a"), kWrite), kFuOk);
  ASSERT_EQ(funit_open(31, path("b"), kWrite), kFuOk);
  EXPECT_EQ(funit_close(30, FuClose::Keep), kFuOk);
  EXPECT_EQ(funit_close(31, FuClose::Delete), kFuOk);
  EXPECT_TRUE(funit_exists(path("a")));
  EXPECT_FALSE(funit_exists(path("b")));
  EXPECT_FALSE(funit_opened(30));
  EXPECT_FALSE(funit_opened(31));
}

TEST_F(Funit, ScratchHasNoNameAndLeavesNothing) {
  ASSERT_EQ(funit_open(40, "ignored", FuOpen{FuStatus::Scratch}), kFuOk);
  EXPECT_TRUE(funit_name(40).empty());
  EXPECT_FALSE(funit_exists("ignored"));
  ASSERT_EQ(funit_write(40, "S1"), kFuOk);
  ASSERT_EQ(funit_rewind(40), kFuOk);
  char rec[2];
  ASSERT_EQ(funit_read(40, Txt(rec, 2)), kFuOk);
  EXPECT_EQ(Str(rec, 2), "S1");
  EXPECT_EQ(funit_close(40), kFuOk);
}

TEST_F(Funit, ReopenClosesTheOldConnection) {
  ASSERT_EQ(funit_open(15, path("a"), kWrite), kFuOk);
  ASSERT_EQ(funit_write(15, "X"), kFuOk);
  int before = open_fds();
  for (int i = 0; i < 50; ++i) ASSERT_EQ(funit_open(15, path(i % 2 ? "a" : "b"), kWrite), kFuOk);
  EXPECT_EQ(open_fds(), before);
  EXPECT_EQ(get("a"), "X\n");  // flushed and kept by the implicit close
  EXPECT_EQ(funit_name(15), path("a"));
}

TEST_F(Funit, OneWriterPerFile) {
  put("f", "L\n");
  ASSERT_EQ(funit_open(21, path("f"), kRead), kFuOk);
  EXPECT_EQ(funit_open(22, path("f"), kRead), kFuOk);  // two readers share it
  EXPECT_EQ(funit_open(23, path("f"), kWrite), kFuInUse);
  EXPECT_FALSE(funit_opened(23));
  ASSERT_EQ(funit_close(21), kFuOk);
  ASSERT_EQ(funit_close(22), kFuOk);
  ASSERT_EQ(funit_open(23, path("f"), kWrite), kFuOk);
  EXPECT_EQ(funit_open(21, path("f"), kRead), kFuInUse);
}

TEST_F(Funit, Inquire) {
  put("f", "");
  EXPECT_TRUE(funit_exists(path("f")));
  EXPECT_TRUE(funit_exists(path("f") + "  "));
  EXPECT_FALSE(funit_exists(path("g")));
  EXPECT_FALSE(funit_exists(""));
  EXPECT_EQ(funit_number(path("f")), -1);
  ASSERT_EQ(funit_open(77, path("f"), kRead), kFuOk);
  EXPECT_TRUE(funit_opened(77));
  EXPECT_EQ(funit_name(77), path("f"));
  EXPECT_EQ(funit_number(path("f")), 77);
  EXPECT_EQ(funit_number((dir_ / "." / "f").string()), 77);  // the same file by another name
  EXPECT_EQ(funit_recl(77), 0);
  EXPECT_TRUE(funit_name(78).empty());
  EXPECT_FALSE(funit_opened(kFuMaxUnit + 1));
}

// A unit's stamp is the one of the file it reads: equal to the stamp by
// name while the name leads to that file, and still that file's when another
// file is renamed over the name (whose stamp by name is then the new
// file's; the unlinked file's change time moves, its identity and contents
// stay). None for a unit not connected to a file, nor for a standard stream.
TEST_F(Funit, UnitStampIsTheStampOfTheFileItReads) {
  put("f", std::string(100, 'a'));
  put("g", std::string(200, 'b'));
  const FuStamp none;
  FuStamp by_name, by_unit, later;
  EXPECT_FALSE(funit_unit_stamp(77, by_unit));
  EXPECT_FALSE(funit_unit_stamp(kFuMaxUnit + 1, by_unit));
  EXPECT_FALSE(funit_unit_stamp(kFuStdout, by_unit));
  EXPECT_EQ(by_unit, none);
  ASSERT_EQ(funit_open(77, path("f"), direct(FuStatus::Old, FuAction::Read, 10)), kFuOk);
  ASSERT_TRUE(funit_stamp(path("f"), by_name));
  ASSERT_TRUE(funit_unit_stamp(77, by_unit));
  EXPECT_EQ(by_unit, by_name);
  EXPECT_EQ(by_unit.size, 100);
  fs::rename(path("g"), path("f"));
  ASSERT_TRUE(funit_stamp(path("f"), by_name));
  EXPECT_EQ(by_name.size, 200);
  ASSERT_TRUE(funit_unit_stamp(77, later));
  EXPECT_EQ(later.dev, by_unit.dev);
  EXPECT_EQ(later.ino, by_unit.ino);
  EXPECT_EQ(later.size, 100);
  EXPECT_EQ(later.mtime_ns, by_unit.mtime_ns);
  EXPECT_NE(later.ino, by_name.ino);
  ASSERT_EQ(funit_close(77), kFuOk);
  later = none;
  EXPECT_FALSE(funit_unit_stamp(77, later));
  EXPECT_EQ(later, none);
}

// A unit's open stamp is the file as its open found it: a later change of
// the file moves the unit's stamp, never the open stamp. A lazy unit has
// none until its first write creates the file; then it is the new file's.
TEST_F(Funit, OpenStampIsTheFileAsItsOpenFoundIt) {
  put("f", std::string(100, 'a'));
  FuStamp at_open, now, by_name;
  EXPECT_FALSE(funit_open_stamp(77, at_open));
  EXPECT_FALSE(funit_open_stamp(kFuStdout, at_open));
  ASSERT_EQ(funit_open(77, path("f"), direct(FuStatus::Old, FuAction::Read, 10)), kFuOk);
  ASSERT_TRUE(funit_stamp(path("f"), by_name));
  ASSERT_TRUE(funit_open_stamp(77, at_open));
  EXPECT_EQ(at_open, by_name);
  std::ofstream(path("f"), std::ios::app) << std::string(50, 'b');
  ASSERT_TRUE(funit_unit_stamp(77, now));
  EXPECT_EQ(now.size, 150);
  FuStamp again;
  ASSERT_TRUE(funit_open_stamp(77, again));
  EXPECT_EQ(again, at_open);
  ASSERT_EQ(funit_close(77), kFuOk);
  EXPECT_FALSE(funit_open_stamp(77, again));

  ASSERT_EQ(funit_open(54, path("out"), FuOpen{FuStatus::Lazy, FuAction::ReadWrite}), kFuOk);
  EXPECT_FALSE(funit_open_stamp(54, again));
  ASSERT_EQ(funit_write(54, "FIRST"), kFuOk);
  ASSERT_TRUE(funit_open_stamp(54, again));
  EXPECT_EQ(again.size, 0);
  ASSERT_TRUE(funit_stamp(path("out"), by_name));
  EXPECT_EQ(again.ino, by_name.ino);
  ASSERT_EQ(funit_close(54), kFuOk);
}

// A SIGXFSZ the host holds blocked and pending is the host's: a write of
// the layer, under its guard, leaves it pending and the host's mask as it
// was.
TEST_F(Funit, HostsPendingFileSizeSignalStays) {
  sigset_t xfsz, old, pending;
  sigemptyset(&xfsz);
  sigaddset(&xfsz, SIGXFSZ);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &xfsz, &old), 0);
  ASSERT_EQ(::raise(SIGXFSZ), 0);
  ASSERT_EQ(funit_open(54, path("out"), kWrite), kFuOk);
  EXPECT_EQ(funit_write(54, "LINE"), kFuOk);
  EXPECT_EQ(funit_close(54), kFuOk);
  ASSERT_EQ(sigpending(&pending), 0);
  EXPECT_EQ(sigismember(&pending, SIGXFSZ), 1);
  sigset_t mask;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &mask), 0);
  EXPECT_EQ(sigismember(&mask, SIGXFSZ), 1);
  // The test's own signal taken off before its mask is put back.
  const timespec now = {0, 0};
  EXPECT_EQ(sigtimedwait(&xfsz, nullptr, &now), SIGXFSZ);
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, &old, nullptr), 0);
  EXPECT_EQ(get("out"), "LINE\n");
}

// The flush of every unit writes what the open units' streams hold, also
// where a unit written before them was closed since; with nothing written
// after it, a second flush changes nothing.
TEST_F(Funit, FlushAllWritesWhatOpenUnitsHold) {
  ASSERT_EQ(funit_open(41, path("a"), kWrite), kFuOk);
  ASSERT_EQ(funit_open(42, path("b"), kWrite), kFuOk);
  ASSERT_EQ(funit_write(41, "first"), kFuOk);
  ASSERT_EQ(funit_write(42, "second"), kFuOk);
  ASSERT_EQ(funit_close(41), kFuOk);
  EXPECT_EQ(get("a"), "first\n");
  EXPECT_EQ(get("b"), "");  // held in the stream's buffer
  funit_flush_all();
  EXPECT_EQ(get("b"), "second\n");
  funit_flush_all();
  EXPECT_EQ(get("b"), "second\n");
  ASSERT_EQ(funit_write(42, "third"), kFuOk);
  funit_flush_all();
  EXPECT_EQ(get("b"), "second\nthird\n");
  ASSERT_EQ(funit_close(42), kFuOk);
  EXPECT_EQ(get("b"), "second\nthird\n");
}

TEST_F(Funit, StandardUnits) {
  EXPECT_TRUE(funit_opened(kFuStdin));
  EXPECT_TRUE(funit_opened(kFuStdout));
  char rec[2];
  EXPECT_EQ(funit_read(kFuStdout, Txt(rec, 2)), kFuBadMode);
  EXPECT_EQ(funit_write(kFuStdin, "X"), kFuBadMode);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(funit_write(kFuStdout, "TO STDOUT"), kFuOk);
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "TO STDOUT\n");

  EXPECT_EQ(funit_close(kFuStdout, FuClose::Delete), kFuOk);  // disconnects only
  EXPECT_FALSE(funit_opened(kFuStdout));
  ASSERT_EQ(funit_open(kFuStdout, path("six"), kWrite), kFuOk);
  EXPECT_EQ(funit_write(kFuStdout, "TO FILE"), kFuOk);
  funit_close_all();
  EXPECT_EQ(get("six"), "TO FILE\n");
  EXPECT_TRUE(funit_opened(kFuStdout));  // preconnected again
  EXPECT_TRUE(funit_name(kFuStdout).empty());
}

// Direct access, record length 16 bytes.
TEST_F(Funit, DirectRecords) {
  const int kRecl = 16;
  ASSERT_EQ(funit_open(50, path("d"), direct(FuStatus::Replace, FuAction::ReadWrite, kRecl)), kFuOk);
  EXPECT_EQ(funit_recl(50), kRecl);
  unsigned char r3[kRecl], r1[8], buf[kRecl];
  for (int i = 0; i < kRecl; ++i) r3[i] = static_cast<unsigned char>(0xA0 + i);
  for (int i = 0; i < 8; ++i) r1[i] = static_cast<unsigned char>(i + 1);

  EXPECT_EQ(funit_read_rec(50, 1, buf, kRecl), kFuPastEnd);  // empty file
  ASSERT_EQ(funit_write_rec(50, 3, r3, kRecl), kFuOk);      // leaves a gap of two records
  ASSERT_EQ(funit_write_rec(50, 1, r1, 8), kFuOk);          // a short record
  EXPECT_EQ(fs::file_size(path("d")), 3u * kRecl);

  ASSERT_EQ(funit_read_rec(50, 2, buf, kRecl), kFuOk);  // the gap reads as zeros
  for (unsigned char b : buf) EXPECT_EQ(b, 0);
  ASSERT_EQ(funit_read_rec(50, 3, buf, kRecl), kFuOk);
  EXPECT_EQ(std::memcmp(buf, r3, kRecl), 0);
  ASSERT_EQ(funit_read_rec(50, 1, buf, 8), kFuOk);
  EXPECT_EQ(std::memcmp(buf, r1, 8), 0);

  std::memset(buf, 0x55, sizeof buf);
  EXPECT_EQ(funit_read_rec(50, 4, buf, kRecl), kFuPastEnd);
  EXPECT_EQ(funit_read_rec(50, 4, buf, 0), kFuOk);  // nothing asked, nothing missing
  for (unsigned char b : buf) EXPECT_EQ(b, 0x55);   // buffer untouched
  EXPECT_EQ(funit_read_rec(50, 0, buf, kRecl), kFuBadRecord);
  EXPECT_EQ(funit_read_rec(50, 1, buf, kRecl + 1), kFuBadRecord);
  EXPECT_EQ(funit_write_rec(50, 1, buf, -1), kFuBadRecord);

  // A short write past the end completes its record with zeros.
  ASSERT_EQ(funit_write_rec(50, 5, r1, 4), kFuOk);
  ASSERT_EQ(funit_read_rec(50, 5, buf, kRecl), kFuOk);
  EXPECT_EQ(std::memcmp(buf, r1, 4), 0);
  for (int i = 4; i < kRecl; ++i) EXPECT_EQ(buf[i], 0);

  // Sequential operations do not apply.
  char rec[4];
  EXPECT_EQ(funit_read(50, Txt(rec, 4)), kFuBadMode);
  EXPECT_EQ(funit_write(50, "X"), kFuBadMode);
  EXPECT_EQ(funit_rewind(50), kFuBadMode);
  ASSERT_EQ(funit_close(50), kFuOk);
  EXPECT_EQ(fs::file_size(path("d")), 5u * kRecl);

  // Read back through a read-only connection.
  ASSERT_EQ(funit_open(50, path("d"), direct(FuStatus::Old, FuAction::Read, kRecl)), kFuOk);
  ASSERT_EQ(funit_read_rec(50, 3, buf, kRecl), kFuOk);
  EXPECT_EQ(std::memcmp(buf, r3, kRecl), 0);
  EXPECT_EQ(funit_write_rec(50, 3, r3, kRecl), kFuBadMode);
  EXPECT_EQ(funit_read_rec(50, 6, buf, 1), kFuPastEnd);

  ASSERT_EQ(funit_open(9, path("s"), kWrite), kFuOk);
  EXPECT_EQ(funit_read_rec(9, 1, buf, 1), kFuBadMode);  // not a direct unit
}

// A file that ends inside a record (written elsewhere): the bytes held are
// readable, those missing are not, and a write completes the record without
// losing the bytes the file held.
TEST_F(Funit, DirectFileEndingInsideARecord) {
  put("d", std::string("ABCDEF", 6));
  ASSERT_EQ(funit_open(51, path("d"), direct(FuStatus::Old, FuAction::ReadWrite, 4)), kFuOk);
  char buf[4];
  ASSERT_EQ(funit_read_rec(51, 2, buf, 2), kFuOk);
  EXPECT_EQ(Str(buf, 2), "EF");
  EXPECT_EQ(funit_read_rec(51, 2, buf, 3), kFuPastEnd);
  ASSERT_EQ(funit_write_rec(51, 2, "e", 1), kFuOk);
  ASSERT_EQ(funit_close(51), kFuOk);
  EXPECT_EQ(get("d"), std::string("ABCDeF\0\0", 8));
}

// The layout of a file group: three units open at once with records of 125,
// 250 and 500 words, transfers interleaved between them and reads after
// writes on the same unit.
TEST_F(Funit, ThreeDirectUnitsInterleaved) {
  const int recl[3] = {125 * 4, 250 * 4, 500 * 4};
  const char* names[3] = {"g1", "g2", "g3"};
  for (int k = 0; k < 3; ++k)
    ASSERT_EQ(funit_open(60 + k, path(names[k]), direct(FuStatus::Unknown, FuAction::ReadWrite, recl[k])), kFuOk);
  std::vector<std::int32_t> w(500), r(500);
  for (int rec = 1; rec <= 4; ++rec)
    for (int k = 0; k < 3; ++k) {
      int nw = recl[k] / 4;
      for (int i = 0; i < nw; ++i) w[i] = (k + 1) * 1000000 + rec * 1000 + i;
      ASSERT_EQ(funit_write_rec(60 + k, rec, w.data(), recl[k]), kFuOk);
      ASSERT_EQ(funit_read_rec(60 + k, 1, r.data(), 8), kFuOk);
      EXPECT_EQ(r[1], (k + 1) * 1000000 + 1000 + 1);
    }
  for (int k = 0; k < 3; ++k) {
    int nw = recl[k] / 4;
    for (int rec = 4; rec >= 1; --rec) {
      ASSERT_EQ(funit_read_rec(60 + k, rec, r.data(), recl[k]), kFuOk);
      EXPECT_EQ(r[0], (k + 1) * 1000000 + rec * 1000);
      EXPECT_EQ(r[nw - 1], (k + 1) * 1000000 + rec * 1000 + nw - 1);
    }
    EXPECT_EQ(funit_read_rec(60 + k, 5, r.data(), 4), kFuPastEnd);
    EXPECT_EQ(fs::file_size(path(names[k])), 4u * recl[k]);
  }
}

// The record caches of many direct units on large files stay within the
// budget (and one read-ahead block each), and what closed units took is
// given to the next unit that reads.
TEST_F(Funit, RecordCachesStayWithinTheirBudget) {
  constexpr int kUnits = 6, kRecl = 4000;
  const long long block = std::max<long long>(kFuReadAhead / kRecl, 1) * kRecl;
  std::vector<char> buf(kRecl);
  for (int k = 0; k < kUnits; ++k) {
    const std::string name = "big" + std::to_string(k);
    put(name.c_str(), "");
    fs::resize_file(path(name.c_str()), 4LL << 20);  // sparse: reads as zeros
    ASSERT_EQ(funit_open(70 + k, path(name.c_str()), direct(FuStatus::Old, FuAction::Read, kRecl)), kFuOk);
    for (long rec : {1L, 500L, 1000L}) {
      ASSERT_EQ(funit_read_rec(70 + k, rec, buf.data(), kRecl), kFuOk);
      EXPECT_EQ(buf[kRecl - 1], 0);
    }
    EXPECT_LE(funit_cache_bytes(), kFuCacheBudget + (k + 1) * block) << "after unit " << 70 + k;
  }
  EXPECT_GE(funit_cache_bytes(), kUnits * block);  // every unit reads a block at a time
  for (int k = 0; k < kUnits; ++k) ASSERT_EQ(funit_close(70 + k), kFuOk);
  ASSERT_EQ(funit_open(80, path("big0"), direct(FuStatus::Old, FuAction::Read, kRecl)), kFuOk);
  ASSERT_EQ(funit_read_rec(80, 7, buf.data(), kRecl), kFuOk);
  EXPECT_LE(funit_cache_bytes(), kFuCacheBudget);
}

// A closed unit's cache keeps its memory for the next connection while the
// budget has room beside it (a database opened again and again reads through
// the same units), and gives it back to a unit that needs the room.
TEST_F(Funit, ClosedUnitsKeepTheirCachesWhileTheBudgetHasRoom) {
  constexpr int kRecl = 500;
  const long long block = std::max<long long>(kFuReadAhead / kRecl, 1) * kRecl;
  std::vector<char> buf(kRecl);
  auto read = [&](int unit, const char* name, long long bytes, bool close) {
    put(name, "");
    fs::resize_file(path(name), bytes);  // sparse: reads as zeros
    ASSERT_EQ(funit_open(unit, path(name), direct(FuStatus::Old, FuAction::Read, kRecl)), kFuOk);
    ASSERT_EQ(funit_read_rec(unit, 1, buf.data(), kRecl), kFuOk);
    if (close) {
      ASSERT_EQ(funit_close(unit), kFuOk);
    }
  };
  // Two large files open together take the whole budget; closed, their
  // caches give way to the next unit that needs the room.
  read(92, "large0", 4LL << 20, false);
  read(93, "large1", 4LL << 20, true);
  ASSERT_EQ(funit_close(92), kFuOk);
  EXPECT_GT(funit_cache_bytes(), kFuCacheBudget - 2 * block);
  read(90, "small0", 20 * kRecl, true);  // one read-ahead block each
  EXPECT_EQ(funit_cache_bytes(), block);
  read(91, "small1", 20 * kRecl, true);
  EXPECT_EQ(funit_cache_bytes(), 2 * block);
  read(90, "small0", 20 * kRecl, true);  // the same unit again: its memory serves
  EXPECT_EQ(funit_cache_bytes(), 2 * block);
  // And again: the closed small caches give way.
  read(92, "large0", 4LL << 20, false);
  EXPECT_LE(funit_cache_bytes(), kFuCacheBudget);
  read(93, "large1", 4LL << 20, false);
  EXPECT_LE(funit_cache_bytes(), kFuCacheBudget);
  EXPECT_GT(funit_cache_bytes(), kFuCacheBudget - 2 * block);
  ASSERT_EQ(funit_close(92), kFuOk);
  ASSERT_EQ(funit_close(93), kFuOk);
}

// A unit connected to one file after another reads each file's own
// records: what the last connection's cache held is gone, whether the next
// file takes fewer ways of the cache (a small file between two large ones
// of the same size, whose records share their ways) or more (a file of
// more records than one read-ahead block holds). Records are read last
// first, so that a way left from the file before would be met before the
// read-ahead fills it again.
TEST_F(Funit, ReconnectedUnitReadsOnlyTheNewFilesRecords) {
  constexpr int kRecl = 16;
  struct Case {
    const char* name;
    int records;
  };
  const Case cases[] = {{"a", 400}, {"b", 10}, {"c", 400}, {"d", 6000}, {"e", 400}, {"f", 6000}};
  auto record = [](int file, int rec) {
    std::string r(kRecl, ' ');
    std::snprintf(r.data(), r.size(), "%d:%d", file, rec);
    return r;
  };
  for (int pass = 0; pass < 2; ++pass)
    for (int f = 0; f < static_cast<int>(std::size(cases)); ++f) {
      const Case& c = cases[f];
      std::string bytes;
      for (int r = 1; r <= c.records; ++r) bytes += record(pass * 10 + f, r);
      put(c.name, bytes);
      ASSERT_EQ(funit_open(55, path(c.name), direct(FuStatus::Old, FuAction::Read, kRecl)), kFuOk);
      char buf[kRecl];
      for (int r = c.records; r >= 1; --r) {
        ASSERT_EQ(funit_read_rec(55, r, buf, kRecl), kFuOk) << c.name << " record " << r;
        ASSERT_EQ(std::string(buf, kRecl), record(pass * 10 + f, r)) << c.name << " record " << r;
      }
      EXPECT_EQ(funit_read_rec(55, c.records + 1, buf, kRecl), kFuPastEnd);
      if (pass == 1) {
        ASSERT_EQ(funit_close(55), kFuOk);  // closed, then opened again
      }
    }
}

// Records read are kept for later reads: a seeded random mix of partial and
// whole writes and reads, on a file that starts ending inside a record, reads
// what a model of the file holds, and the file holds it after the close.
// Small records: the whole file is one read-ahead block. Large records: a
// block holds eight, the file grows from 3 records to 200, past the records
// kept (32), so blocks are read backwards and forwards, records share a
// way with others and the block that would wrap round the last way starts
// at the record itself.
TEST_F(Funit, ReadsAfterWritesFollowAModelOfTheFile) {
  struct Case {
    int recl;
    int recs;
    int steps;
  };
  for (const Case c : {Case{16, 20, 4000}, Case{8192, 200, 1500}}) {
    SCOPED_TRACE(c.recl);
    const std::size_t recl = static_cast<std::size_t>(c.recl);
    std::string model = std::string(2 * recl, 'a') + "XYZ";  // ends inside record 3
    for (std::size_t k = 0; k < model.size(); ++k) model[k] = static_cast<char>('a' + k % 23);
    put("m", model);
    ASSERT_EQ(funit_open(52, path("m"), direct(FuStatus::Old, FuAction::ReadWrite, c.recl)), kFuOk);
    std::uint32_t seed = 77u;
    auto next = [&seed](std::uint32_t n) { return ((seed = seed * 1664525u + 1013904223u) >> 8) % n; };
    std::vector<char> buf(recl);
    for (int step = 0; step < c.steps; ++step) {
      const long rec = 1 + next(static_cast<std::uint32_t>(c.recs));
      const int n = static_cast<int>(next(static_cast<std::uint32_t>(c.recl) + 1));
      const std::size_t off = static_cast<std::size_t>(rec - 1) * recl;
      if (next(4) == 0) {
        for (int k = 0; k < n; ++k) buf[k] = static_cast<char>('A' + next(26));
        ASSERT_EQ(funit_write_rec(52, rec, buf.data(), n), kFuOk);
        // A gap before the record reads as zeros; the record keeps the bytes
        // the file held after the new ones and is completed with zeros.
        if (model.size() < off + n) model.resize(off + n, '\0');
        model.replace(off, static_cast<std::size_t>(n), buf.data(), static_cast<std::size_t>(n));
        if (model.size() < off + recl) model.resize(off + recl, '\0');
      } else {
        const int rc = funit_read_rec(52, rec, buf.data(), n);
        if (off + n > model.size()) {
          ASSERT_EQ(rc, kFuPastEnd) << step;
        } else {
          ASSERT_EQ(rc, kFuOk) << step;
          ASSERT_EQ(std::string(buf.data(), n), model.substr(off, n))
              << "step " << step << " record " << rec;
        }
      }
    }
    ASSERT_EQ(funit_close(52), kFuOk);
    EXPECT_EQ(get("m"), model);
  }
}

// Records written with the bytes the file already holds leave the file
// untouched (its modification time too), whether the records were read
// before (kept) or not; a changed record among them is written, and so are
// the bytes of a record the file holds only in part.
TEST_F(Funit, UnchangedRecordsAreNotWrittenAgain) {
  const int kRecl = 100;
  std::string bytes(10 * kRecl + 40, '\0');
  for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>('a' + k % 26);
  put("u", bytes);
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(path("u"), past);
  auto rec = [&](int r, int n) { return bytes.substr(static_cast<std::size_t>((r - 1) * kRecl), static_cast<std::size_t>(n)); };

  ASSERT_EQ(funit_open(53, path("u"), direct(FuStatus::Old, FuAction::ReadWrite, kRecl)), kFuOk);
  char buf[kRecl];
  ASSERT_EQ(funit_read_rec(53, 2, buf, kRecl), kFuOk);  // records 1.. now kept
  for (int r = 1; r <= 10; ++r) ASSERT_EQ(funit_write_rec(53, r, rec(r, kRecl).data(), kRecl), kFuOk);
  ASSERT_EQ(funit_write_rec(53, 4, rec(4, 30).data(), 30), kFuOk);  // a short, equal write
  ASSERT_EQ(funit_close(53), kFuOk);
  EXPECT_EQ(get("u"), bytes);
  EXPECT_EQ(fs::last_write_time(path("u")), past);

  // Not read before: compared with what the file holds.
  ASSERT_EQ(funit_open(53, path("u"), direct(FuStatus::Old, FuAction::ReadWrite, kRecl)), kFuOk);
  for (int r = 10; r >= 1; --r) ASSERT_EQ(funit_write_rec(53, r, rec(r, kRecl).data(), kRecl), kFuOk);
  ASSERT_EQ(funit_close(53), kFuOk);
  EXPECT_EQ(fs::last_write_time(path("u")), past);

  // One changed record among equal ones, and the record the file holds
  // only in part (its 40 bytes equal, the rest completed with zeros).
  ASSERT_EQ(funit_open(53, path("u"), direct(FuStatus::Old, FuAction::ReadWrite, kRecl)), kFuOk);
  ASSERT_EQ(funit_read_rec(53, 5, buf, kRecl), kFuOk);
  std::string changed = rec(6, kRecl);
  changed[50] = '#';
  for (int r = 5; r <= 7; ++r)
    ASSERT_EQ(funit_write_rec(53, r, (r == 6 ? changed : rec(r, kRecl)).data(), kRecl), kFuOk);
  ASSERT_EQ(funit_read_rec(53, 6, buf, kRecl), kFuOk);
  EXPECT_EQ(std::string(buf, kRecl), changed);
  ASSERT_EQ(funit_write_rec(53, 11, rec(11, 40).data(), 40), kFuOk);
  ASSERT_EQ(funit_close(53), kFuOk);
  std::string expect = bytes;
  expect[5 * kRecl + 50] = '#';
  expect.resize(11 * kRecl, '\0');
  EXPECT_EQ(get("u"), expect);
  EXPECT_NE(fs::last_write_time(path("u")), past);
}

// A lazy connection to a file that does not exist creates it at the first
// write only: until then it reads as empty and its close leaves no file. A
// file that exists is opened at once and rewritten from its first write.
TEST_F(Funit, LazyFileIsCreatedByItsFirstWrite) {
  const FuOpen lazy{FuStatus::Lazy, FuAction::ReadWrite};
  const int base = open_fds();
  ASSERT_EQ(funit_open(54, path("out"), lazy), kFuOk);
  EXPECT_TRUE(funit_opened(54));
  EXPECT_EQ(funit_name(54), path("out"));
  EXPECT_EQ(open_fds(), base);
  char rec[8];
  EXPECT_EQ(funit_read(54, Txt(rec, 8)), kFuEof);
  EXPECT_EQ(funit_rewind(54), kFuOk);
  EXPECT_FALSE(fs::exists(path("out")));
  ASSERT_EQ(funit_close(54), kFuOk);
  EXPECT_FALSE(fs::exists(path("out")));
  EXPECT_FALSE(funit_opened(54));

  ASSERT_EQ(funit_open(54, path("out"), lazy), kFuOk);
  ASSERT_EQ(funit_write(54, "FIRST"), kFuOk);
  EXPECT_TRUE(fs::exists(path("out")));
  ASSERT_EQ(funit_write(54, "SECOND"), kFuOk);
  ASSERT_EQ(funit_close(54), kFuOk);
  EXPECT_EQ(get("out"), "FIRST\nSECOND\n");

  // Existing: connected at once, left as it is until written.
  ASSERT_EQ(funit_open(54, path("out"), lazy), kFuOk);
  EXPECT_EQ(open_fds(), base + 1);
  ASSERT_EQ(funit_close(54), kFuOk);
  EXPECT_EQ(get("out"), "FIRST\nSECOND\n");
  ASSERT_EQ(funit_open(54, path("out"), lazy), kFuOk);
  ASSERT_EQ(funit_write(54, "NEW"), kFuOk);
  ASSERT_EQ(funit_close(54), kFuOk);
  EXPECT_EQ(get("out"), "NEW\n");

  // A folder that does not exist: the write fails, nothing is left.
  ASSERT_EQ(funit_open(54, path("no/out"), lazy), kFuOk);
  EXPECT_EQ(funit_write(54, "X"), kFuWriteErr);
  ASSERT_EQ(funit_close(54), kFuOk);
  // Lazy creation is for sequential files that may be written.
  EXPECT_EQ(funit_open(54, path("out"), FuOpen{FuStatus::Lazy, FuAction::Read}), kFuBadArgs);
  EXPECT_EQ(funit_open(54, path("d"), direct(FuStatus::Lazy, FuAction::ReadWrite, 8)), kFuBadArgs);
}

}  // namespace
}  // namespace tvx
