// Entries that are not the regular files they stand for, planted in place
// of a database file, the support file or the message file: the open never
// waits on them (a named pipe without a writer would hold a blocking open
// for ever) and answers "could not be used", writing no database file. The
// output file (.pds) is never reached through a link: a message forced by
// a damaged database leaves the link's target as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "patest.hpp"

namespace tvx::dbtest {
namespace {

namespace fs = std::filesystem;

class PaOpenEntries : public PaFiles {
 protected:
  void SetUp() override {
    PaFiles::SetUp();
    stem_ = build_small("db");
    work_ = dir_ / "work";
    fs::create_directories(work_);
    for (const char* f : {"tarvx.err", "tarvx.sp1"})
      fs::copy_file(fs::path(TVX_DATA_DIR) / f, work_ / f);
  }

  // The bytes of the database's three files.
  std::vector<std::string> db_bytes() const {
    std::vector<std::string> b;
    for (const char* ext : {".tx1", ".tx2", ".tx3"})
      b.push_back(fs::is_regular_file(fs::symlink_status(stem_ + ext)) ? file_text(stem_ + ext) : "");
    return b;
  }

  // PAOPEN in a child process given seconds to answer (a regression that
  // blocks fails instead of holding the suite): the status it answered,
  // -1 when it did not answer in time or ended otherwise.
  int open_in_child(unsigned seconds) const {
    const std::string work = work_.string() + "/";
    const pid_t pid = fork();
    if (pid == 0) {
      ::alarm(seconds);
      _exit(pa_open(stem_, work) & 0x7f);
    }
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
  }

  std::string stem_;
  fs::path work_;
};

// A named pipe, a link to a device and a folder in place of each file the
// open reads (and a pipe in place of the output file): status 3 within the
// time given, the database files and the
// planted entries as they were.
TEST_F(PaOpenEntries, AnEntryThatIsNoRegularFileAnswersThreeWithoutWaiting) {
  enum Kind { kPipe, kDeviceLink, kFolder };
  const struct {
    std::string path;
    Kind kind;
  } cases[] = {
      {stem_ + ".tx1", kPipe},           {stem_ + ".tx2", kPipe},
      {stem_ + ".tx3", kPipe},           {(work_ / "tarvx.sp1").string(), kPipe},
      {(work_ / "tarvx.err").string(), kPipe}, {stem_ + ".tx3", kDeviceLink},
      {(work_ / "tarvx.sp1").string(), kDeviceLink}, {stem_ + ".tx2", kFolder},
      {stem_ + ".pds", kPipe},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + (c.kind == kPipe ? " pipe" : c.kind == kDeviceLink ? " link" : " folder"));
    const fs::path saved = c.path + ".saved";
    const bool had = fs::exists(c.path);
    if (had) fs::rename(c.path, saved);
    if (c.kind == kPipe) {
      ASSERT_EQ(::mkfifo(c.path.c_str(), 0600), 0);
    }
    if (c.kind == kDeviceLink) fs::create_symlink("/dev/zero", c.path);
    if (c.kind == kFolder) fs::create_directory(c.path);
    const std::vector<std::string> before = db_bytes();

    EXPECT_EQ(open_in_child(3), pa::kUnusable);

    EXPECT_EQ(db_bytes(), before);
    const fs::file_status st = fs::symlink_status(c.path);
    EXPECT_EQ(st.type(), c.kind == kPipe         ? fs::file_type::fifo
                         : c.kind == kDeviceLink ? fs::file_type::symlink
                                                 : fs::file_type::directory);
    fs::remove(c.path);
    if (had) fs::rename(saved, c.path);
  }
  // The files back: the database opens.
  EXPECT_EQ(open_in_child(30), pa::kDone);
}

// The output file as a link (to a file, or dangling, or a hard link to a
// file outside the folder) while a damaged .tx2 forces a message: the open
// answers 3, the link stays a link and its target keeps its bytes (a
// dangling one's target is not made).
TEST_F(PaOpenEntries, AnOutputFileLinkIsNeverWrittenThrough) {
  fs::resize_file(stem_ + ".tx2", fs::file_size(stem_ + ".tx2") / 3);
  const fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  const fs::path victim = outside / "victim.txt", absent = dir_ / "absent.txt";
  std::ofstream(victim) << "the victim's own bytes\n";
  const std::string pds = stem_ + ".pds";
  const struct {
    fs::path target;
    bool hard;
  } links[] = {{victim, false}, {absent, false}, {victim, true}};
  for (const auto& l : links) {
    SCOPED_TRACE(l.target.string() + (l.hard ? " (hard link)" : ""));
    if (l.hard)
      fs::create_hard_link(l.target, pds);
    else
      fs::create_symlink(l.target, pds);
    EXPECT_EQ(pa_open(stem_, work_.string() + "/"), pa::kUnusable);
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(pds)), !l.hard);
    fs::remove(pds);
  }
  EXPECT_EQ(file_text(victim.string()), "the victim's own bytes\n");
  EXPECT_EQ(fs::hard_link_count(victim), 1u);
  EXPECT_FALSE(fs::exists(absent));
  // Without the link the message is written to a new output file.
  EXPECT_EQ(pa_open(stem_, work_.string() + "/"), pa::kUnusable);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(pds)));
  EXPECT_FALSE(file_text(pds).empty());
}

// A host under a file-size limit (RLIMIT_FSIZE of 0, 10 and 100 bytes) with
// the default action of SIGXFSZ (the end of the process) opens a damaged
// database, whose open writes a message past the limit: the open answers 3
// and the host goes on (no signal ends it); with the limit lifted, the next
// open of a sound database answers 0. Each host is a child process, which
// exits with the two statuses (first * 10 + second).
TEST_F(PaOpenEntries, AFileSizeLimitNeverEndsTheHost) {
  const std::string bad = build_small("bad");
  fs::resize_file(bad + ".tx2", fs::file_size(bad + ".tx2") / 3);
  const std::string work = work_.string() + "/";
  for (const rlim_t limit : {rlim_t{0}, rlim_t{10}, rlim_t{100}}) {
    SCOPED_TRACE(limit);
    fs::remove(bad + ".pds");
    const pid_t pid = fork();
    if (pid == 0) {
      ::signal(SIGXFSZ, SIG_DFL);
      rlimit lim{};
      if (::getrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(126);
      const rlim_t hard = lim.rlim_max;
      lim.rlim_cur = limit;
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(126);
      const int first = pa_open(bad, work);
      ::PACLOS();
      lim.rlim_cur = hard;
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(126);
      const int second = pa_open(stem_, work);
      ::PACLOS();
      _exit(first * 10 + second);
    }
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(ws)) << "ended by signal " << (WIFSIGNALED(ws) ? WTERMSIG(ws) : 0);
    EXPECT_EQ(WEXITSTATUS(ws), pa::kUnusable * 10 + pa::kDone);
    EXPECT_LE(fs::exists(bad + ".pds") ? fs::file_size(bad + ".pds") : 0u, limit);
  }
}

}  // namespace
}  // namespace tvx::dbtest
