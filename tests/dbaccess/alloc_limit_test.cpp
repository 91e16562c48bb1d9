// A refused allocation is a status, never the end of the host: child
// processes under address-space limits of several sizes open a scaled
// plant, count it and ask every STREAM attribute of every stream, the unit
// labels and the flash services, reopening after each call that could not
// use the database; every call answers a documented status, no child ends
// by a signal, and at the normal limit again the next PAOPEN answers 0.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <fstream>
#include <string>
#include <vector>

#include "dbaccess/pakeys.hpp"
#include "patest.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::dbtest {
namespace {

constexpr int kUnset = -12345;  // a status no call answers: the call wrote none

// Bytes of address space the process has mapped now.
long long mapped_bytes() {
  std::ifstream in("/proc/self/status");
  std::string key;
  long long kb = -1;
  while (in >> key) {
    if (key == "VmSize:") {
      in >> kb;
      break;
    }
    in.ignore(1 << 12, '\n');
  }
  return kb * 1024;
}

// Touches the stack deep enough for every call, so that the stack never
// has to grow under the limit (a stack that cannot grow is a signal, not an
// allocation the library sees refused).
[[gnu::noinline]] void grow_stack() {
  volatile char deep[4 << 20];
  for (std::size_t k = 0; k < sizeof deep; k += 4096) deep[k] = 1;
}

// What a child found, as its exit status.
enum LimitExit : int {
  kLimitOk = 0,
  kLimitNoStatus = 10,    // a call wrote no status
  kLimitBadStatus = 11,   // a status outside the call's documented set
  kLimitNoReopen = 12,    // PAOPEN at the normal limit did not answer 0
  kLimitNoLimit = 13,     // the limit could not be set
  kLimitTestCode = 14,    // the test's own code met a refused allocation
};

// The child's data and areas, all allocated before the limit: under it only
// the library allocates.
struct LimitChild {
  const std::string* stem;
  const std::vector<std::string>* streams;
  const std::vector<PaKeyDoc>* keys;
  long long headroom;
  int refused = 0;  // calls that answered "could not be used"
  // The output file as the first open and count left it when they answered
  // 3 (-1: they did not), read into an area allocated before the limit.
  std::string first_msg = std::string(1 << 16, '\0');
  int first_len = -1;
  std::vector<float> rv = std::vector<float>(TARVEX_MAX_VALUES);
  std::vector<int> iv = std::vector<int>(TARVEX_MAX_VALUES);
  std::string cv = std::string(static_cast<std::size_t>(TARVEX_MAX_VALUES) * 16, ' ');
  std::vector<double> z = std::vector<double>(9, 1.0 / 9.0), y = z, x = z, w = z, props = z;
  std::vector<float> feed = std::vector<float>(19, 100.0f / 9.0f), v = feed, l = feed, fw = feed, aux = feed;
};

bool db_status(int st, bool query) {
  return st == 0 || st == 1 || st == 3 || (query && (st == -1 || st == 99));
}

int open_counted(const std::string& stem) {
  const std::string work = work_dir();
  int iout = 0, st = kUnset;
  ::PAOPEN(stem.data(), static_cast<int>(stem.size()), work.data(), static_cast<int>(work.size()),
           &iout, &st);
  if (st != 0) return st;
  int nc = 0, ns = 0, nu = 0;
  st = kUnset;
  ::PAMISC(&nc, &ns, &nu, &st);
  return st;
}

// The child's work under the limit; its exit status.
int limited_session(LimitChild& c) {
  grow_stack();
  // The heap's free memory given back, so that the limit is what the
  // session finds.
  malloc_trim(0);
  rlimit normal{};
  if (getrlimit(RLIMIT_AS, &normal) != 0) return kLimitNoLimit;
  const rlimit tight{static_cast<rlim_t>(mapped_bytes() + c.headroom), normal.rlim_max};
  if (setrlimit(RLIMIT_AS, &tight) != 0) return kLimitNoLimit;
  auto check = [&c](int st, bool ok) {
    if (st == kUnset) return kLimitNoStatus;
    if (!ok) return kLimitBadStatus;
    c.refused += st == 3 || st == -8 || st == 6;
    return kLimitOk;
  };
  const std::string pds = *c.stem + ".pds";
  ::unlink(pds.c_str());
  int st = open_counted(*c.stem);
  if (int e = check(st, db_status(st, false))) return e;
  if (st == 3) {
    c.first_len = 0;
    const int fd = ::open(pds.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      const ssize_t n = ::read(fd, c.first_msg.data(), c.first_msg.size());
      c.first_len = n > 0 ? static_cast<int>(n) : 0;
      ::close(fd);
    }
  }
  float* rv = c.rv.data();
  int* iv = c.iv.data();
  char* cv = c.cv.data();
  for (const std::string& id : *c.streams) {
    for (const PaKeyDoc& k : *c.keys) {
      const std::string& attr = k.name;
      int n = 0, iuom = 1, idim = 0, lc = 0;
      st = kUnset;
      const int al = static_cast<int>(attr.size()), il = static_cast<int>(id.size());
      if (k.kind == pa::kInteger)
        ::PADATI("STREAM", 6, attr.data(), al, id.data(), il, iv, &n, &st);
      else if (k.kind == pa::kText)
        ::PADATC("STREAM", 6, attr.data(), al, id.data(), il, cv, 16, &lc, &n, &st);
      else
        ::PADATR("STREAM", 6, attr.data(), al, id.data(), il, rv, &n, &iuom, &idim, &st);
      if (int e = check(st, db_status(st, true))) return e;
      // A dropped database is opened again: the calls after it meet the
      // limit elsewhere.
      if (st == 3) {
        st = open_counted(*c.stem);
        if (int e = check(st, db_status(st, false))) return e;
      }
    }
  }
  // The unit labels, the flash services and the counts without tables.
  const int idim = 1, iset = 2;
  char label[30];
  st = kUnset;
  ::PAUOM1(&idim, &iset, &st, label, 30);
  if (int e = check(st, db_status(st, false))) return e;
  const std::string& id = c.streams->front();
  const int il = static_cast<int>(id.size());
  {
    const int debug = 0, type = 1, nc = 9, iesti = 0, itmax = 100;
    const double t = 300.0, p = 2.0e6, zero = 0.0, tol = 1e-7;
    double to = 0, po = 0, hv = 0, hl = 0, hw = 0, sv = 0, sl = 0, sw = 0, fv = 0, fl = 0, fwat = 0;
    st = kUnset;
    ::VFLASH(&debug, id.data(), il, &t, &p, &zero, &zero, &zero, c.z.data(), &type, &nc, &iesti,
             &zero, &zero, &itmax, &tol, &to, &po, &hv, &hl, &hw, &sv, &sl, &sw, &fv, &fl, &fwat,
             c.y.data(), c.x.data(), c.w.data(), &st);
    if (int e = check(st, st != kUnset)) return e;
  }
  {
    const int debug = 0, phase = 1, nc = 9, nprop = 9;
    const double t = 300.0, p = 2.0e6;
    st = kUnset;
    ::VPROPS(&debug, id.data(), il, &t, &p, c.z.data(), &phase, &nc, &nprop, c.props.data(), &st);
    if (int e = check(st, st != kUnset)) return e;
  }
  {
    // A feed record in the input set: rate, temperature, pressure, then
    // the composition.
    std::fill(c.feed.begin(), c.feed.begin() + 10, 0.0f);
    c.feed[0] = 100.0f;
    c.feed[1] = 26.85f;
    c.feed[2] = 20.0f;
    const int type = 1;
    st = kUnset;
    ::UFLSH(c.feed.data(), c.v.data(), c.l.data(), c.fw.data(), c.aux.data(), &type, &st);
    if (int e = check(st, st != kUnset)) return e;
  }
  int isol = 0, n1 = 0, n2 = 0, n3 = 0;
  ::DBMISC(&isol, &n1, &n2, &n3);
  ::PACLOS();
  // The normal limit again: the next open answers.
  if (setrlimit(RLIMIT_AS, &normal) != 0) return kLimitNoLimit;
  if (open_counted(*c.stem) != 0) return kLimitNoReopen;
  ::PACLOS();
  return kLimitOk;
}

// The child's session, in a process of its own (the test binary run again):
// a fresh heap, so that the limit is what the session finds. Run only by
// the test below, which names the database, the headroom and the pipe in
// its environment.
TEST(DISABLED_AllocLimitChild, Session) {
  const char* env = std::getenv("TVX_ALLOC_LIMIT_CHILD");
  if (env == nullptr) _exit(kLimitTestCode);
  std::istringstream in(env);
  long long headroom = 0;
  int fd = -1;
  std::string stem;
  in >> headroom >> fd;
  std::getline(in >> std::ws, stem);
  std::vector<std::string> streams;
  for (int k = 1; k <= 12; ++k) {
    char id[16];
    std::snprintf(id, sizeof id, "S-%04d", k);
    streams.emplace_back(id);
  }
  const std::vector<PaKeyDoc> keys = pa_class_keywords("STREAM");
  LimitChild c{&stem, &streams, &keys, headroom};
  int e = kLimitTestCode;
  try {
    e = limited_session(c);
  } catch (...) {
    // No export throws: an exception here is the test's own.
  }
  [[maybe_unused]] ssize_t put = write(fd, &c.refused, sizeof c.refused);
  put = write(fd, &c.first_len, sizeof c.first_len);
  if (c.first_len > 0) put = write(fd, c.first_msg.data(), static_cast<std::size_t>(c.first_len));
  _exit(e);
}

class AllocLimit : public PaFiles {};

TEST_F(AllocLimit, EveryExportAnswersAStatusUnderAnAddressSpaceLimit) {
#ifdef TVX_SANITIZERS
  GTEST_SKIP() << "the sanitizers reserve address space of their own: an address-space limit "
                  "stops them, not the library (the release build runs this test)";
#else
  // The plant scaled down by the builder (9 components, 12 streams "S-0001"
  // ..., 6 units) so that the test stays cheap.
  const std::string stem = (dir_ / "scaled").string();
  const std::string mkdb = std::string(TVX_DATA_DIR) + "/../mkdb";
  ASSERT_EQ(std::system((mkdb + " --size 9,12,6 " + support_stem() + " " + stem).c_str()), 0);
  ASSERT_GT(pa_class_keywords("STREAM").size(), 100u);
  ASSERT_EQ(open_counted(stem), 0);
  ASSERT_EQ(real("STREAM", "Temperature", 1, "S-0012").ierr, 0);
  ::PACLOS();

  // Headroom above what the child has mapped, from too little to open to
  // enough for the whole session.
  const long long kMiB = 1 << 20;
  // (This plant opens in about 17 MiB: the steps there stop the open and
  // the session at many points.)
  std::vector<long long> headrooms = {0, 4 * kMiB, 8 * kMiB, 12 * kMiB};
  for (long long k = 0; k <= 16; ++k) headrooms.push_back(16 * kMiB + k * kMiB / 8);
  for (long long m : {24, 32, 64, 512}) headrooms.push_back(m * kMiB);
  int refusing = 0, whole = 0, open_refused = 0, open_said = 0, open_silent = 0;
  std::string seen;
  for (long long h : headrooms) {
    SCOPED_TRACE("headroom " + std::to_string(h / 1024) + " KiB");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string env = std::to_string(h) + " " + std::to_string(fds[1]) + " " + stem;
    const pid_t pid = fork();
    if (pid == 0) {
      ::close(fds[0]);
      setenv("TVX_ALLOC_LIMIT_CHILD", env.c_str(), 1);
      execl("/proc/self/exe", "test_dbaccess", "--gtest_also_run_disabled_tests",
            "--gtest_filter=DISABLED_AllocLimitChild.Session", "--gtest_brief=1",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(fds[1]);
    int refused = -1, first_len = -1;
    if (read(fds[0], &refused, sizeof refused) != static_cast<ssize_t>(sizeof refused)) refused = -1;
    if (read(fds[0], &first_len, sizeof first_len) != static_cast<ssize_t>(sizeof first_len)) first_len = -1;
    std::string first_msg(static_cast<std::size_t>(std::max(first_len, 0)), '\0');
    for (std::size_t got = 0; got < first_msg.size();) {
      const ssize_t n = read(fds[0], first_msg.data() + got, first_msg.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fds[0]);
    // An open or count that answered 3 under the limit: its message says
    // storage was refused, never a file error standing for it.
    if (first_len >= 0) {
      ++open_refused;
      open_said += first_msg.find("STORAGE REFUSED") != std::string::npos;
      open_silent += first_len == 0;
      EXPECT_EQ(first_msg.find("ERROR OPENING FILE"), std::string::npos) << first_msg;
    }
    int ws = 0;
    ASSERT_EQ(waitpid(pid, &ws, 0), pid);
    EXPECT_FALSE(WIFSIGNALED(ws)) << "ended by signal " << (WIFSIGNALED(ws) ? WTERMSIG(ws) : 0);
    EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == kLimitOk)
        << "exit " << (WIFEXITED(ws) ? WEXITSTATUS(ws) : -1);
    refusing += refused > 0;
    whole += refused == 0;
    seen += std::to_string(h / 1024) + " KiB: " + std::to_string(refused) + " refused; ";
  }
  RecordProperty("refused_by_headroom", seen);
  // The limits reached both kinds of session: ones that met refusals and
  // the whole one.
  EXPECT_GT(refusing, 0);
  EXPECT_GT(whole, 0);
  // Each refused open or count that had its output file says why (the
  // others were refused before the output file was opened).
  std::printf("opens refused %d: storage refused said %d, no output file %d\n", open_refused,
              open_said, open_silent);
  EXPECT_GT(open_said, 0);
  EXPECT_EQ(open_said + open_silent, open_refused);
#endif
}

}  // namespace
}  // namespace tvx::dbtest
