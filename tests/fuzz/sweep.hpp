// The fork harness of the damaged-database tests, kept for the paths that
// end the process by design (an internal routine's stop, outside any
// exported call): the body runs in a child with a time bound; its exit
// status, ending signal and memory peak are the outcome. The exported calls
// need no fork: fuzz/dbsweep.hpp runs them in process.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "fuzz/dbsweep.hpp"

namespace tvx::fuzz {

inline constexpr int kAbortStatus = 15;  // the layer's stop code for a damaged file
inline constexpr long kPeakBoundKb = 256 * 1024;
inline constexpr unsigned kTimeoutSeconds = 20;

// How a child run ended.
struct Outcome {
  bool exited = false;
  int status = -1;     // exit status, when exited
  int signal = 0;      // ending signal, else 0 (SIGALRM: the time bound)
  long peak_kb = 0;    // the child's peak resident size above the parent's at the fork
  bool waited = false; // false: no child ran or it could not be waited for
  bool accepted(long bound_kb = kPeakBoundKb) const {
    return exited && (status == 0 || status == kAbortStatus) && peak_kb <= bound_kb;
  }
};

inline long resident_kb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs body in a child with the time bound; its standard output is dropped
// unless TVX_FUZZ_VERBOSE is set. A wait interrupted by a signal of this
// process (a timer, for one) is taken up again until the child has ended.
template <class Body>
Outcome run_child(Body&& body, unsigned timeout = kTimeoutSeconds) {
  std::fflush(nullptr);
  const long base = resident_kb();
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(timeout);
    if (!std::getenv("TVX_FUZZ_VERBOSE") && std::freopen("/dev/null", "w", stdout) == nullptr)
      std::_Exit(3);
    body();
    std::fflush(nullptr);
    std::_Exit(0);
  }
  Outcome o;
  if (pid < 0) return o;
  int st = 0;
  rusage ru{};
  pid_t got = -1;
  do got = wait4(pid, &st, 0, &ru);
  while (got < 0 && errno == EINTR);
  if (got != pid) return o;
  o.waited = true;
  o.exited = WIFEXITED(st);
  o.status = o.exited ? WEXITSTATUS(st) : -1;
  o.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
  o.peak_kb = std::max(0L, ru.ru_maxrss - base);
  return o;
}

}  // namespace tvx::fuzz
