// The database builder's command over an existing database: killed at each
// of its steps (the new files written, made durable, the old first file
// removed, before each rename, after the last) and at random moments, every
// set of files that opens with status 0 is the old database or the new one;
// a kill while the files are replaced leaves the set without its first
// file (status 1, nothing opened), never a mix that opens; and the next
// complete run leaves no scratch of the killed runs (the temporary files
// beside the database, the flash children's folders in the temporary
// folder).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "include/tarvex.h"
#include "tests/dbaccess/dbtest.hpp"
#include "tests/platform/jrnltest.hpp"

namespace tvx::dbtest {
namespace {

namespace fs = std::filesystem;

const std::string kMkdb = std::string(TVX_DATA_DIR) + "/../mkdb";

// The whole content of the file at path ("" when there is none).
std::string whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MkdbKills : public CaseFiles {
 protected:
  void SetUp() override {
    CaseFiles::SetUp();
    tmp_ = dir_ / "tmp";
    fs::create_directories(tmp_);
    db_ = (dir_ / "plant").string();
    // The old database and the new one differ in their counts.
    ASSERT_EQ(run({"--size", "8,3,2"}, "", true), 0);
    old_ = answers();
    old_bytes_ = file_bytes(db_);
    ASSERT_EQ(run(kNew, "", true), 0);
    new_ = answers();
    new_bytes_ = file_bytes(db_);
    ASSERT_NE(old_, new_);
    ASSERT_NE(old_.find("open 0"), std::string::npos) << old_;
  }

  // Runs mkdb with args, the database and TMPDIR of the test, stopped at
  // step (none: ""); with wait, waits and returns the exit status (128 +
  // signal for a signal); without, returns the pid.
  // err: a file for the run's standard error (none: "").
  int run(const std::vector<std::string>& args, const std::string& step, bool wait,
          const std::string& err = "") {
    const pid_t pid = fork();
    if (pid == 0) {
      if (!err.empty() && !std::freopen(err.c_str(), "w", stderr)) _exit(126);
      setenv("TMPDIR", tmp_.c_str(), 1);
      if (!step.empty()) setenv("TVX_MKDB_STOP_AT", step.c_str(), 1);
      exec_mkdb(args);
    }
    return wait ? end_of(pid) : pid;
  }
  // In a child: becomes mkdb with args, the support file and the database.
  [[noreturn]] void exec_mkdb(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {kMkdb};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(support_stem());
    all.push_back(db_);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(kMkdb.c_str(), argv.data());
    _exit(127);
  }
  // Runs mkdb with args under a file-size limit (RLIM_INFINITY: none) with
  // SIGXFSZ at its default action; its standard error through a pipe (a
  // file would fall under the limit too). The exit status (128 + signal for
  // a signal) and what it said.
  std::pair<int, std::string> run_refused(const std::vector<std::string>& args, rlim_t limit) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, "no pipe"};
    const pid_t pid = fork();
    if (pid == 0) {
      ::dup2(fds[1], 2);
      ::close(fds[0]);
      ::close(fds[1]);
      ::signal(SIGXFSZ, SIG_DFL);
      const rlimit lim{limit, RLIM_INFINITY};
      if (limit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(126);
      setenv("TMPDIR", tmp_.c_str(), 1);
      exec_mkdb(args);
    }
    ::close(fds[1]);
    std::string said;
    char buf[512];
    for (ssize_t k; (k = ::read(fds[0], buf, sizeof buf)) != 0;) {
      if (k < 0 && errno == EINTR) continue;
      if (k < 0) break;
      said.append(buf, static_cast<std::size_t>(k));
    }
    ::close(fds[0]);
    return {end_of(pid), said};
  }

  static int end_of(pid_t pid) {
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(ws) ? 128 + WTERMSIG(ws) : WEXITSTATUS(ws);
  }

  // The open's status and, when it opened, the counts and identifiers.
  std::string answers() const {
    std::ostringstream o;
    const std::string work = work_dir();
    int iout = 0, ierr = -1;
    ::PAOPEN(db_.data(), static_cast<int>(db_.size()), work.data(), static_cast<int>(work.size()),
             &iout, &ierr);
    o << "open " << ierr;
    if (ierr == 0) {
      int nc = 0, ns = 0, nu = 0, st = -1;
      ::PAMISC(&nc, &ns, &nu, &st);
      o << " counts " << nc << ' ' << ns << ' ' << nu << ' ' << st;
      for (const char* cls : {"COMPS", "STREAM", "UNIT"}) {
        std::string area(40 * 16, ' ');
        int lc = 0, n = 0, e = -1;
        ::PADATC(cls, static_cast<int>(std::strlen(cls)), "IDS", 3, " ", 1, area.data(), 16, &lc, &n, &e);
        o << ' ' << cls << ' ' << e << ' ' << n << ' ' << area;
      }
    }
    ::PACLOS();
    return o.str();
  }

  // The old database back in place, no scratch of an earlier run.
  void restore_old() {
    for (int u = 1; u <= 3; ++u) {
      std::ofstream(database_file(db_, u), std::ios::binary | std::ios::trunc)
          << old_bytes_[static_cast<std::size_t>(u - 1)];
    }
  }

  // After a kill: the files of the old database, of the new one, or (a
  // kill while they are replaced) old and new ones without the first file,
  // which does not open. Returns 'o', 'n' or 'x'.
  char outcome(const std::string& what) {
    SCOPED_TRACE(what);
    const bool first = fs::exists(database_file(db_, 1));
    const std::vector<std::string> now = file_bytes(db_);
    int olds = 0, news = 0;
    for (std::size_t u = first ? 0 : 1; u < 3; ++u) {
      olds += now[u] == old_bytes_[u];
      news += now[u] == new_bytes_[u];
    }
    EXPECT_EQ(olds + news, first ? 3 : 2) << "each file is an old or a new one";
    const std::string a = answers();
    if (!first) {
      EXPECT_EQ(a, "open 1") << "a set without its first file does not open";
      return 'x';
    }
    EXPECT_TRUE(olds == 3 || news == 3) << "the first file is there: the old or the new set";
    EXPECT_EQ(a, olds == 3 ? old_ : new_);
    return olds == 3 ? 'o' : 'n';
  }

  // Scratch left: the temporary files beside the database, the children's
  // folders.
  std::vector<std::string> scratch() const {
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(tmp_))
      left.push_back(e.path().filename().string());
    for (int u = 1; u <= 3; ++u)
      if (fs::exists(database_file(db_ + "_tmp", u))) left.push_back(database_file(db_ + "_tmp", u));
    return left;
  }

  const std::vector<std::string> kNew = {"--size", "9,4,2"};
  fs::path tmp_;
  std::string db_;
  std::string old_, new_;
  std::vector<std::string> old_bytes_, new_bytes_;
};

TEST_F(MkdbKills, EveryKilledRunLeavesTheOldOrTheNewDatabaseAndTheNextRunItsScratch) {
  // At each step: the old files until the old first file is removed, no
  // first file while the files are renamed, the new files from the last.
  const struct {
    const char* step;
    char state;
  } steps[] = {{"built", 'o'},   {"synced", 'o'},  {"remove1", 'o'}, {"rename2", 'x'},
               {"rename3", 'x'}, {"rename1", 'x'}, {"renamed", 'n'}};
  for (const auto& s : steps) {
    restore_old();
    ASSERT_EQ(run(kNew, s.step, true), 128 + SIGKILL) << s.step;
    EXPECT_EQ(outcome(s.step), s.state) << s.step;
  }

  // A whole run's length, then kills spread over 1.2 times it.
  restore_old();
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(run(kNew, "", true), 0);
  const double whole_us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(outcome("a whole run"), 'n');
  EXPECT_TRUE(scratch().empty());
  std::mt19937 rng(89);
  std::uniform_real_distribution<double> at(0.0, 1.2);
  int killed = 0, seen_old = 0, seen_new = 0;
  constexpr int kTrials = 12;
  for (int k = 0; k < kTrials; ++k) {
    restore_old();
    const pid_t pid = run(kNew, "", false);
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(at(rng) * whole_us)));
    ::kill(pid, SIGKILL);
    const int end = end_of(pid);
    killed += end == 128 + SIGKILL;
    const char o = outcome("random kill " + std::to_string(k));
    seen_old += o == 'o';
    seen_new += o == 'n';
  }
  EXPECT_GT(killed, 0);
  EXPECT_GT(seen_old, 0);
  EXPECT_LE(seen_old + seen_new, kTrials);

  // A scratch folder of a run that has ended (a child reaped: its pid is
  // no process) and one of a live run (this process): the next run removes
  // the first and leaves the second alone.
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_EQ(end_of(ended), 0);
  const fs::path stale = tmp_ / ("tvx_flashed_" + std::to_string(ended));
  const fs::path live = tmp_ / ("tvx_flashed_" + std::to_string(getpid()));
  for (const fs::path& p : {stale, live}) {
    fs::create_directories(p / "inner");
    std::ofstream(p / "inner" / "sample.tx1") << "scratch";
  }

  // The next whole run: the new database, and no scratch of the killed runs.
  ASSERT_EQ(run(kNew, "", true), 0);
  EXPECT_EQ(outcome("the run after the kills"), 'n');
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live / "inner" / "sample.tx1")) << "a live run's scratch stays";
  fs::remove_all(live);
  const std::vector<std::string> left = scratch();
  EXPECT_TRUE(left.empty()) << left.front();
}

// A scratch journal the library would refuse (naming a file outside the
// folder, naming the old database's file, a named pipe, a folder): the run
// says so on stderr, naming the journal and what it names, removes it (the
// folder set aside), and builds the scratch files (where the run is
// stopped); the file outside and the old database keep their bytes; the
// next run completes and leaves no scratch.
TEST_F(MkdbKills, ARefusedScratchJournalIsNamedAndClearedAndTheRunCompletes) {
  using jrnltest::ForgedFile;
  const std::string journal = db_ + "_tmp.txj";
  const fs::path outside = dir_ / "outside.bin";
  const std::string err = (dir_ / "mkdb.err").string();
  enum Kind { kNamesOutside, kNamesOld, kPipe, kFolder };
  const struct {
    Kind kind;
    const char* named;  // what the message names besides the journal
  } cases[] = {{kNamesOutside, "../outside.bin"}, {kNamesOld, "plant.tx2"},
               {kPipe, "not a regular file"}, {kFolder, ".refused"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    restore_old();
    std::ofstream(outside, std::ios::binary | std::ios::trunc) << "outside bytes";
    if (c.kind == kNamesOutside || c.kind == kNamesOld) {
      const std::string name = c.kind == kNamesOutside ? "../outside.bin" : "plant.tx2";
      jrnltest::forge_write(journal, {ForgedFile{name, 4, 16, {{0, "XXXX"}}}});
    }
    if (c.kind == kPipe) {
      ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
    }
    if (c.kind == kFolder) {
      fs::create_directories(fs::path(journal) / "inner");
      std::ofstream(fs::path(journal) / "inner" / "kept") << "kept";
    }
    ASSERT_EQ(run(kNew, "built", true, err), 128 + SIGKILL);
    const std::string said = whole_file(err);
    EXPECT_NE(said.find(journal), std::string::npos) << said;
    EXPECT_NE(said.find(c.named), std::string::npos) << said;
    struct stat st;
    EXPECT_NE(::lstat(journal.c_str(), &st), 0) << "the journal is cleared";
    EXPECT_EQ(whole_file(outside.string()), "outside bytes");
    EXPECT_EQ(file_bytes(db_), old_bytes_) << "the old database as it was";
    if (c.kind == kFolder) {
      EXPECT_EQ(whole_file(journal + ".refused/inner/kept"), "kept");
      fs::remove_all(journal + ".refused");
    }
  }
  // The run stopped after the scratch files were built: it went past the
  // journal. The next whole run completes, silent, and leaves no scratch.
  ASSERT_EQ(run(kNew, "", true, err), 0) << whole_file(err);
  EXPECT_EQ(whole_file(err), "");
  EXPECT_EQ(outcome("the next run"), 'n');
  const std::vector<std::string> left = scratch();
  EXPECT_TRUE(left.empty()) << left.front();
}

// Links planted in the temporary folder under the names of the flash
// children's folders of the next pids (and of an ended run's, which the
// clean-up of stale folders meets): the run makes its own new folders and
// neither writes nor removes anything through a link; the links' target
// keeps its bytes and the links stay.
TEST_F(MkdbKills, PlantedFlashFolderLinksAreNeverFollowed) {
  const fs::path target = dir_ / "target";
  fs::create_directories(target);
  std::ofstream(target / "sample.tx1") << "the target's bytes";
  long pid_max = 32768;
  std::ifstream("/proc/sys/kernel/pid_max") >> pid_max;
  std::vector<fs::path> links;
  const long from = getpid();
  for (long k = 1; k <= 4000; ++k)
    links.push_back(tmp_ / ("tvx_flashed_" + std::to_string((from + k) % pid_max)));
  links.push_back(tmp_ / "tvx_flashed_999999999");
  for (const fs::path& l : links) fs::create_symlink(target, l);

  ASSERT_EQ(run(kNew, "", true), 0);
  EXPECT_EQ(outcome("the run among the links"), 'n');
  EXPECT_EQ(whole_file((target / "sample.tx1").string()), "the target's bytes");
  std::size_t entries = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(target)) entries += !e.path().empty();
  EXPECT_EQ(entries, 1u);
  std::size_t kept = 0, others = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(tmp_)) {
    kept += e.is_symlink();
    others += !e.is_symlink();
  }
  EXPECT_EQ(kept, links.size());
  EXPECT_EQ(others, 0u) << "the run's own folders are gone";
}

// A scratch file hard-linked to a file outside the folder, with a scratch
// journal naming it (its size only; with a record of old bytes): the run
// never opens it for writing, removes the journal and the scratch names
// without a word, and completes; the file outside keeps its bytes and its
// one other name.
TEST_F(MkdbKills, AHardLinkedScratchFileIsNeverWrittenThrough) {
  using jrnltest::ForgedFile;
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  const fs::path precious = out / "precious.tx1";
  const std::string scratch1 = db_ + "_tmp.tx1", journal = db_ + "_tmp.txj";
  const std::string err = (dir_ / "mkdb.err").string();
  const struct {
    const char* what;
    ForgedFile named;
  } cases[] = {{"size only", ForgedFile{"plant_tmp.tx1", 1000, 16, {}}},
               {"a data record", ForgedFile{"plant_tmp.tx1", 1000, 16, {{0, "XXXXXXXXXXXXXXXX"}}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restore_old();
    std::ofstream(precious, std::ios::binary | std::ios::trunc) << old_bytes_[0];
    fs::create_hard_link(precious, scratch1);
    jrnltest::forge_write(journal, {c.named});
    ASSERT_EQ(run(kNew, "", true, err), 0) << whole_file(err);
    EXPECT_EQ(whole_file(err), "");
    EXPECT_EQ(whole_file(precious.string()), old_bytes_[0]) << "the file outside as it was";
    EXPECT_EQ(fs::hard_link_count(precious), 1u);
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(outcome("the run over the planted link"), 'n');
    const std::vector<std::string> left = scratch();
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

// Files of two runs in one folder: the first two files of one run with the
// third of another (of another size; of the same size with one debug word
// changed, so that only the problem data differ), and the reverse: the
// open answers 3 (damaged), never a mix of two databases. A set of one run
// opens, and so does the same database rebuilt.
TEST_F(MkdbKills, FilesOfTwoRunsDoNotOpenAsOneDatabase) {
  ASSERT_EQ(run(kNew, "", true), 0);
  EXPECT_TRUE(file_bytes(db_) == new_bytes_) << "the same database rebuilt, byte for byte";
  EXPECT_EQ(answers(), new_) << "the same database rebuilt opens";
  std::vector<std::string> args = kNew;
  args.insert(args.end(), {"--debug-word", "5=1"});
  ASSERT_EQ(run(args, "", true), 0);
  const std::vector<std::string> again = file_bytes(db_);
  ASSERT_FALSE(again == new_bytes_);
  const struct {
    const char* what;
    const std::vector<std::string>* first;  // .tx1 and .tx2
    const std::vector<std::string>* third;  // .tx3
  } cases[] = {{"new .tx1, .tx2 with the old .tx3", &new_bytes_, &old_bytes_},
               {"old .tx1, .tx2 with the new .tx3", &old_bytes_, &new_bytes_},
               {"one debug word apart", &again, &new_bytes_},
               {"one debug word apart, reversed", &new_bytes_, &again}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int u = 1; u <= 3; ++u)
      std::ofstream(database_file(db_, u), std::ios::binary | std::ios::trunc)
          << (u < 3 ? *c.first : *c.third)[static_cast<std::size_t>(u - 1)];
    EXPECT_EQ(answers(), "open 3");
  }
  const std::vector<std::string>* const sets[] = {&old_bytes_, &new_bytes_, &again};
  for (const std::vector<std::string>* set : sets) {
    for (int u = 1; u <= 3; ++u)
      std::ofstream(database_file(db_, u), std::ios::binary | std::ios::trunc)
          << (*set)[static_cast<std::size_t>(u - 1)];
    EXPECT_EQ(answers(), set == &old_bytes_ ? old_ : new_) << "a set of one run opens";
  }
}

// Writes the system refuses: the run under a file-size limit (0 bytes,
// 20 kB, 100 kB; SIGXFSZ at its default action) and, where the test may
// mount a small file system, the database on a full one (less room left
// than the new files take: about 210 kB). The run ends with
// status 1 and a message naming the file and the system's reason; it
// leaves no scratch and the old database whole; the next run with room
// completes.
TEST_F(MkdbKills, AWriteTheSystemRefusesIsNamedAndLeavesNoScratch) {
  const fs::path small = dir_ / "small";
  fs::create_directories(small);
  const bool mounted = ::mount("tvxsmall", small.c_str(), "tmpfs", 0, "size=1m") == 0;
  const struct {
    const char* what;
    rlim_t limit;     // RLIM_INFINITY: none
    long long free;   // bytes left on the small file system; -1: not there
    const char* reason;
  } cases[] = {{"file-size limit 0", 0, -1, "File too large"},
               {"file-size limit 20 kB", 20000, -1, "File too large"},
               {"file-size limit 100 kB", 100000, -1, "File too large"},
               {"full disk, 4 kB free", RLIM_INFINITY, 4 * 1024, "No space left on device"},
               {"full disk, 64 kB free", RLIM_INFINITY, 64 * 1024, "No space left on device"},
               {"full disk, 180 kB free", RLIM_INFINITY, 180 * 1024, "No space left on device"}};
  const std::string home = db_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.free >= 0 && !mounted) continue;  // no small file system here
    db_ = c.free >= 0 ? (small / "plant").string() : home;
    restore_old();
    if (c.free >= 0) {
      // The rest of the file system taken by a filler.
      struct statvfs vfs{};
      ASSERT_EQ(::statvfs(small.c_str(), &vfs), 0);
      const long long avail = static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize);
      ASSERT_GT(avail, c.free);
      std::ofstream(small / "filler", std::ios::binary | std::ios::trunc)
          << std::string(static_cast<std::size_t>(avail - c.free), 'f');
    }
    const auto [status, said] = run_refused(kNew, c.limit);
    EXPECT_EQ(status, 1) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_TRUE(said.find(".tx") != std::string::npos || said.find(".pds") != std::string::npos)
        << "the message names the file: " << said;
    EXPECT_TRUE(file_bytes(db_) == old_bytes_) << "the old database whole";
    const std::vector<std::string> left = scratch();
    EXPECT_TRUE(left.empty()) << left.front();
    fs::remove(small / "filler");
    ASSERT_EQ(run(kNew, "", true), 0) << "the next run with room";
    EXPECT_EQ(outcome("the next run"), 'n');
  }
  db_ = home;
  if (mounted) ::umount(small.c_str());
}

}  // namespace
}  // namespace tvx::dbtest
