// A close cut short, and a close on a full disk: child processes open a copy
// of the sample, run queries and services and change a stream, and close;
// the close is killed at random moments spread over its length and at each
// of its writes, or the disk fills at each write of the session and the
// close. Every outcome holds the files of the old state or of the new one
// (after the journal a cut close leaves is undone), passes the structural
// check and answers a fixed set of queries as that state does; no disk
// fault ends the process, and a failed close is reported.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "datamgr/fiatch.hpp"
#include "patest.hpp"
#include "platform/funit.hpp"
#include "sampletest.hpp"

namespace tvx::dbtest {
namespace {

namespace fs = std::filesystem;

const char* const kFaultStreams[] = {"FEED", "GAS", "CONDENSATE", "WATER", "WARM GAS"};

// How a child ended: its exit status, or the signal that ended it.
struct ChildEnd {
  int status = -1;
  int signal = 0;
};

ChildEnd wait_child(pid_t pid) {
  int ws = 0;
  while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  ChildEnd e;
  if (WIFEXITED(ws)) e.status = WEXITSTATUS(ws);
  if (WIFSIGNALED(ws)) e.signal = WTERMSIG(ws);
  return e;
}

// The session of a child: queries, a flash service, a stream changed.
// A real query of the session, its answer not looked at.
void session_query(const char* id, const char* attr) {
  float v[TARVEX_MAX_VALUES];
  int n = 0, iuom = 1, idim = 0, ierr = 0;
  ::PADATR("STREAM", 6, attr, static_cast<int>(std::strlen(attr)), id,
           static_cast<int>(std::strlen(id)), v, &n, &iuom, &idim, &ierr);
}

void close_fault_session(const std::string& stem) {
  int iout = 0, ierr = 0, nc = 0, ns = 0, nu = 0;
  ::PAOPEN(stem.data(), static_cast<int>(stem.size()), work_dir().data(),
           static_cast<int>(work_dir().size()), &iout, &ierr);
  if (ierr != 0) _exit(20 + ierr);
  ::PAMISC(&nc, &ns, &nu, &ierr);
  for (const char* id : kFaultStreams) {
    session_query(id, "Temperature");
    session_query(id, "VapDensityAct");
  }
  sample_vflash("FEED", {0.3, 0.2, 0.1, 0.1, 0.05, 0.2, 0.05}, 300.0, 2000.0);
  const INTEGER s = ISRNO("GAS");
  SRSET(s, 0);
  cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), 311.5);
  SRFREE(s, 0);
}

class CloseFaults : public PaFiles {
 protected:
  void SetUp() override {
    PaFiles::SetUp();
    // On a memory file system where there is one: its syncs cost nothing,
    // so the trials measure the close's own work.
    std::string tmpl = "/dev/shm/tvx_close_XXXXXX";
    if (fs::is_directory("/dev/shm") && mkdtemp(tmpl.data()) != nullptr) {
      fs::remove_all(dir_);
      dir_ = tmpl;
    }
    pristine_ = build("pristine", sample_gas_plant(support_stem()));
    stem_ = (dir_ / "db").string();
    old_bytes_ = file_bytes(pristine_);
    fresh_copy();
    old_answers_ = answers(stem_);
    fresh_copy();
    ASSERT_EQ(old_bytes_, file_bytes(stem_)) << "the answers' open and close wrote the files";
    // The new state: a whole session and close.
    const ChildEnd e = run_child(0);
    ASSERT_EQ(e.signal, 0);
    ASSERT_EQ(e.status, 1) << "after a good close the next call finds no database";
    new_bytes_ = file_bytes(stem_);
    {
      const GroupCheck c = check_database(stem_);
      ASSERT_TRUE(c.ok()) << "the new state: " << (c.problems.empty() ? "" : c.problems.front());
    }
    new_answers_ = answers(stem_);
    // The session's records are held in memory and forgotten by the close:
    // the new state is the old one.
    EXPECT_EQ(new_bytes_, old_bytes_);
    EXPECT_EQ(new_answers_, old_answers_);
    fresh_copy();
  }

  // The database to work on, as the builder wrote it; no journal, no output.
  void fresh_copy() {
    for (int u = 1; u <= 3; ++u)
      fs::copy_file(database_file(pristine_, u), database_file(stem_, u),
                    fs::copy_options::overwrite_existing);
    fs::remove(fi_journal_name(stem_ + ".tx"));
    fs::remove(stem_ + ".pds");
  }

  // The fixed queries of the old and new states, as text (opens and closes).
  static std::string answers(const std::string& stem) {
    std::ostringstream o;
    const Counts c = open_and_count(stem);
    o << "counts " << c.nc << ' ' << c.ns << ' ' << c.nu << ' ' << c.ierr << '\n';
    for (const char* id : kFaultStreams)
      for (const char* attr : {"Temperature", "Pressure", "TotalMolarRate", "VapMolarRate"}) {
        const RealAnswer a = real("STREAM", attr, 1, id);
        o << id << ' ' << attr << ' ' << a.ierr;
        for (int k = 0; k < std::max(a.n, 0); ++k) o << ' ' << a.v[static_cast<std::size_t>(k)];
        o << '\n';
      }
    const TextAnswer names = texts("COMPS", "IDS", 16);
    o << "comps " << names.ierr;
    for (int k = 0; k < std::max(names.n, 0); ++k) o << ' ' << names.v[static_cast<std::size_t>(k)];
    o << '\n';
    ::PACLOS();
    return o.str();
  }

  static void session(const std::string& stem) { close_fault_session(stem); }

  // Runs the session and close in a child with the disk full from write
  // call full_from of the session on (0: never). The child's exit status:
  // the next database call's status after the close.
  ChildEnd run_child(long long full_from) {
    const pid_t pid = fork();
    if (pid == 0) {
      g_fu_faults = FuFaults{};
      g_fu_faults.full_from = full_from;
      session(stem_);
      ::PACLOS();
      int a = 0, b = 0, c = 0, st = -1;
      ::PAMISC(&a, &b, &c, &st);
      _exit(st);
    }
    return wait_child(pid);
  }

  // After a child: the journal undone, then the files are the old or the
  // new ones, sound, and answer as that state. Returns 'o' or 'n'.
  // full: the queries too; files equal to a state's bytes answer as it does
  // (the fixture checked both states' answers), so the random trials ask
  // only every few.
  char check_outcome(const std::string& what, bool full = true) {
    SCOPED_TRACE(what);
    EXPECT_EQ(fi_recover(stem_ + ".tx"), kFuOk) << funit_error();
    EXPECT_FALSE(fs::exists(fi_journal_name(stem_ + ".tx")));
    const std::vector<std::string> now = file_bytes(stem_);
    const char state = now == old_bytes_ ? 'o' : now == new_bytes_ ? 'n' : '?';
    EXPECT_NE(state, '?') << "files of neither state";
    const GroupCheck c = check_database(stem_);
    EXPECT_TRUE(c.ok()) << (c.problems.empty() ? "" : c.problems.front());
    if (full) {
      EXPECT_EQ(answers(stem_), state == 'n' ? new_answers_ : old_answers_);
    }
    fresh_copy();
    return state;
  }

  std::string pristine_, stem_;
  std::vector<std::string> old_bytes_, new_bytes_;
  std::string old_answers_, new_answers_;
};

// A child that has run the session and forks, at each request, a child of
// its own that makes the close: each close starts from the same session
// (its changes held in memory) on a fresh copy of the files.
class CloseZygote {
 public:
  // What the closing child and the zygote report.
  struct Report {
    int kind = 0;  // kStart, kClosed, kEnd
    pid_t pid = 0;
    long long ns = 0, calls = 0;  // kClosed: the close's length and write calls
    int status = -1, signal = 0;  // kEnd: how the closing child ended
  };
  static constexpr int kStart = 1, kClosed = 2, kEnd = 3;

  explicit CloseZygote(void (*session)()) {
    int c[2], r[2];
    EXPECT_EQ(pipe(c), 0);
    EXPECT_EQ(pipe(r), 0);
    pid_ = fork();
    if (pid_ == 0) {
      ::close(c[1]);
      ::close(r[0]);
      signal(SIGPIPE, SIG_IGN);
      session();
      serve(c[0], r[1]);
    }
    ::close(c[0]);
    ::close(r[1]);
    cmd_ = c[1];
    rep_ = r[0];
  }
  ~CloseZygote() {
    const long long quit = -1;
    [[maybe_unused]] ssize_t put = write(cmd_, &quit, sizeof quit);
    ::close(cmd_);
    ::close(rep_);
    wait_child(pid_);
  }

  // One close with a kill before write call kill_at (0: none); on_start
  // gets the closing child's pid as it starts the close. Returns the
  // reports after the start: the close's (when it ended) and the end.
  Report close(long long kill_at, void (*on_start)(pid_t), Report* closed = nullptr) {
    EXPECT_EQ(write(cmd_, &kill_at, sizeof kill_at), static_cast<ssize_t>(sizeof kill_at));
    Report r;
    while (read(rep_, &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
      if (r.kind == kStart && on_start != nullptr) on_start(r.pid);
      if (r.kind == kClosed && closed != nullptr) *closed = r;
      if (r.kind == kEnd) return r;
    }
    ADD_FAILURE() << "the zygote ended";
    return r;
  }

 private:
  [[noreturn]] static void serve(int cmd, int rep) {
    long long kill_at = 0;
    while (read(cmd, &kill_at, sizeof kill_at) == static_cast<ssize_t>(sizeof kill_at) &&
           kill_at >= 0) {
      const pid_t gc = fork();
      if (gc == 0) {
        g_fu_faults = FuFaults{};
        g_fu_faults.kill_at = kill_at;
        Report s{kStart, getpid()};
        [[maybe_unused]] ssize_t put = write(rep, &s, sizeof s);
        const auto t0 = std::chrono::steady_clock::now();
        ::PACLOS();
        Report c{kClosed, getpid()};
        c.ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now() - t0).count();
        c.calls = g_fu_faults.calls;
        put = write(rep, &c, sizeof c);
        int a = 0, b = 0, d = 0, st = -1;
        ::PAMISC(&a, &b, &d, &st);
        _exit(st);
      }
      const ChildEnd e = wait_child(gc);
      Report r{kEnd, gc};
      r.status = e.status;
      r.signal = e.signal;
      [[maybe_unused]] ssize_t put = write(rep, &r, sizeof r);
    }
    _exit(0);
  }
  pid_t pid_ = 0;
  int cmd_ = -1, rep_ = -1;
};

std::string g_zygote_stem;
void zygote_session() { close_fault_session(g_zygote_stem); }

long long g_kill_after_ns = 0;
void kill_after(pid_t pid) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(g_kill_after_ns);
  while (std::chrono::steady_clock::now() < until) {
  }
  kill(pid, SIGKILL);
}

TEST_F(CloseFaults, KilledAtAnyMomentOrWriteOfTheCloseLeavesTheOldOrTheNewDatabase) {
  g_zygote_stem = stem_;
  CloseZygote z(zygote_session);
  // The close's length (the median of five) and its write calls.
  std::vector<long long> lengths;
  long long calls = 0;
  for (int k = 0; k < 5; ++k) {
    CloseZygote::Report c;
    const CloseZygote::Report e = z.close(0, nullptr, &c);
    ASSERT_EQ(e.status, 1);
    ASSERT_GT(c.ns, 0);
    lengths.push_back(c.ns);
    calls = c.calls;
    EXPECT_EQ(check_outcome("a whole close"), new_bytes_ == old_bytes_ ? 'o' : 'n');
  }
  std::sort(lengths.begin(), lengths.end());
  const long long close_ns = lengths[2];

  // A kill before each write call of the close.
  std::string by_point;
  for (long long k = 1; k <= calls; ++k) {
    const CloseZygote::Report e = z.close(k, nullptr);
    EXPECT_EQ(e.signal, SIGKILL) << "kill point " << k;
    by_point += check_outcome("kill at write " + std::to_string(k));
  }
  // Where the close writes: the old state until the journal's removal, the
  // new one after it.
  if (!by_point.empty() && new_bytes_ != old_bytes_) {
    EXPECT_EQ(by_point.front(), 'o');
    EXPECT_EQ(by_point.back(), 'n');
    EXPECT_EQ(by_point.find_last_of('o') + 1, by_point.find_first_of('n')) << by_point;
  }

  // 200 kills at moments spread evenly over 1.2 times the close's length.
  std::mt19937_64 rng(20261214);
  std::uniform_real_distribution<double> at(0.0, 1.2);
  int olds = 0, news = 0;
  for (int trial = 0; trial < 200; ++trial) {
    g_kill_after_ns = static_cast<long long>(at(rng) * static_cast<double>(close_ns));
    const CloseZygote::Report e = z.close(0, kill_after);
    EXPECT_TRUE(e.signal == SIGKILL || e.status == 1) << "trial " << trial;
    const char s =
        check_outcome("kill after " + std::to_string(g_kill_after_ns) + " ns", trial % 8 == 0);
    olds += s == 'o';
    news += s == 'n';
    if (HasFailure()) break;
  }
  EXPECT_EQ(olds + news, 200);
  RecordProperty("close_ns", std::to_string(close_ns));
  RecordProperty("old_new", std::to_string(olds) + "/" + std::to_string(news));
}

// The disk full from each write call of the session and its close on: the
// process lives, the files are the old or the new ones, and a close that
// could not write says so to the next call (status 4) and in the output
// file.
TEST_F(CloseFaults, DiskFullAtEachWriteLeavesTheOldOrTheNewDatabaseAndReportsIt) {
  long long calls = 0;
  {
    const pid_t pid = fork();
    if (pid == 0) {
      g_fu_faults = FuFaults{};
      session(stem_);
      ::PACLOS();
      _exit(static_cast<int>(std::min<long long>(g_fu_faults.calls, 250)));
    }
    calls = wait_child(pid).status;
    fresh_copy();
  }
  ASSERT_LT(calls, 250);
  int failed = 0;
  for (long long k = 1; k <= calls + 1; ++k) {
    const std::string what = "disk full from write " + std::to_string(k);
    const ChildEnd e = run_child(k);
    EXPECT_EQ(e.signal, 0) << what;
    std::string report;
    {
      std::ifstream in(stem_ + ".pds");
      report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const char s = check_outcome(what);
    if (s == 'o' && new_bytes_ != old_bytes_) {
      ++failed;
      EXPECT_EQ(e.status, pa::kCloseFailed) << what;
      EXPECT_NE(report.find("CHANGES NOT SAVED, FILES LEFT AS THEY WERE"), std::string::npos)
          << what << "\n" << report;
      EXPECT_NE(report.find("No space left on device"), std::string::npos) << what;
    } else {
      EXPECT_EQ(e.status, pa::kFailed) << what << ": a good close, no database open";
    }
  }
  EXPECT_TRUE(failed > 0 || new_bytes_ == old_bytes_);
}

}  // namespace
}  // namespace tvx::dbtest
