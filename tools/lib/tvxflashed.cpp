#include "tools/lib/tvxflashed.hpp"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "dbaccess/open2.hpp"
#include "dbaccess/t8clsf.hpp"
#include "flashdrv/flash.hpp"
#include "flashdrv/flashg.hpp"
#include "platform/export.hpp"
#include "platform/funit.hpp"
#include "thermo/enthal.hpp"

namespace tvx {

namespace {

constexpr int kVecVapour = 2, kVecLiquid = 3;  // stream component vectors
// Real header words read back after the flash, in FlashedStream's order:
// the fractions, the stream's and the phases' molar enthalpies.
constexpr int kHeaderRead[] = {sr::kRhVapour, sr::kRhLiquid, sr::kRhWater, sr::kRhEnth,
                               rhw::kVapH,    rhw::kLiqH,    rhw::kWaterH};
constexpr std::size_t kHeaderCount = std::size(kHeaderRead);

// The child's scratch folder: the prefix, the child's pid, "_" and six
// characters mkdtemp picks (earlier runs named it without the last part).
constexpr const char* kScratchPrefix = "tvx_flashed_";

// The longest reason of a failed child the parent takes (a file name and
// the system's text; a path is at most 4096 bytes).
constexpr std::size_t kReasonMax = 8192;

// Makes a new private folder for the child (mkdtemp: a new folder or
// nothing, never an entry planted in a shared temporary folder, a link
// least of all); empty when none could be made.
std::filesystem::path new_scratch_folder(pid_t pid) {
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  std::string tmpl = (tmp / (kScratchPrefix + std::to_string(pid) + "_XXXXXX")).string();
  if (::mkdtemp(tmpl.data()) == nullptr) return {};
  return tmpl;
}

// True while process pid runs (a process ended but not yet reaped has run).
bool process_lives(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in) return ::kill(pid, 0) == 0 || errno == EPERM;
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t paren = stat.rfind(')');
  if (paren == std::string::npos || paren + 2 >= stat.size()) return true;
  const char state = stat[paren + 2];
  return state != 'Z' && state != 'X';
}

// Moves n bytes through fd with io (read or write), across short transfers.
template <class Byte, class Io>
bool move_all(int fd, Byte* c, std::size_t n, Io io) {
  while (n > 0) {
    const ssize_t k = io(fd, c, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    c += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}
bool write_all(int fd, const void* p, std::size_t n) {
  return move_all(fd, static_cast<const char*>(p), n, ::write);
}
bool read_all(int fd, void* p, std::size_t n) {
  return move_all(fd, static_cast<char*>(p), n, ::read);
}

// The child's work: the values of every stream in order (the header words
// and 2 nc reals each), after a status word 0; a status word k > 0 when stream k failed
// (-1: the database could not be written).
void child(const DatabaseSpec& spec, const std::vector<std::string>& ids, int fd, pid_t parent) {
  // The child ends with its parent: a killed builder leaves no child working
  // on, only the folder, which its next run removes.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) _exit(1);
  std::error_code ec;
  const std::filesystem::path dir = new_scratch_folder(getpid());
  const std::string stem = (dir / "sample").string();
  std::string err;
  REAL status = 0;
  std::vector<REAL> values;
  if (dir.empty()) {
    status = -1;
    err = "no private folder in the temporary folder: " + std::string(std::strerror(errno));
  } else if (!build_database(stem, spec, err)) {
    status = -1;
  } else if (!export_run([&] {
    INTEGER out = 0;
    // The work folder of the run: the support file's folder, as the
    // library's clients pass it.
    OPEN2(stem, std::filesystem::path(spec.support).parent_path().string() + "/", out, 0);
    const INTEGER nc = g_co.nc1();
    for (std::size_t k = 0; k < ids.size() && status == 0; ++k) {
      const BuildStream* b = nullptr;
      for (const BuildStream& s : spec.streams)
        if (s.id == ids[k]) b = &s;
      const INTEGER no = b ? ISRNO(ids[k]) : 0;
      INTEGER fail = 1;
      if (no > 0) FLASH(no, 0, fspec::kIsot, 0, 0.0, 0, 0, b->temp, b->pres, fail);
      if (fail != 0) {
        status = static_cast<REAL>(k + 1);
        break;
      }
      SRSET(no, kSrReadOnly);
      const CurStream& c = g_head.cur(sr::kWork);
      for (int w : kHeaderRead) values.push_back(cm_getr(c.rh(w)));
      for (int v : {kVecVapour, kVecLiquid})
        for (INTEGER i = 1; i <= nc; ++i) values.push_back(cm_getr(c.vec(v, static_cast<int>(i))));
    }
  })) {
    // A stop of the library (a write the system refused) ended the work.
    status = -1;
    values.clear();
    err = funit_error().empty() ? "the library stopped the open (stop code " +
                                      std::to_string(g_export.last_stop) + ")"
                                : std::string(funit_error());
  }
  // The folder goes before the results: a parent gone by then leaves none.
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  // A failed child then sends why: the length of the text and the text.
  const REAL count = static_cast<REAL>(values.size());
  const auto why = static_cast<std::uint32_t>(std::min<std::size_t>(err.size(), kReasonMax));
  const bool ok = write_all(fd, &status, sizeof status) && write_all(fd, &count, sizeof count) &&
                  write_all(fd, values.data(), values.size() * sizeof(REAL)) &&
                  (status >= 0 || (write_all(fd, &why, sizeof why) && write_all(fd, err.data(), why)));
  _exit(ok ? 0 : 1);
}

}  // namespace

void remove_stale_flash_folders() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path tmp = fs::temp_directory_path(ec);
  if (ec) return;
  const std::string prefix = kScratchPrefix;
  for (fs::directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // The pid, then "_" and mkdtemp's six characters (or nothing, as
    // earlier runs named it).
    const std::string rest = name.substr(prefix.size());
    const std::size_t cut = rest.find('_');
    const std::string digits = rest.substr(0, cut);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos ||
        (cut != std::string::npos && rest.size() - cut != 7))
      continue;
    // Only a folder of this user's, never a link (nor what it points at):
    // remove_all removes the links inside a folder, not their targets.
    struct stat st;
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid <= 0 || process_lives(pid)) continue;
    std::error_code e2;
    fs::remove_all(it->path(), e2);
  }
}

bool flash_streams(const DatabaseSpec& spec, const std::vector<std::string>& ids,
                   std::vector<FlashedStream>& out, std::string& err) {
  out.clear();
  remove_stale_flash_folders();
  const pid_t parent = getpid();
  int fds[2];
  if (pipe(fds) != 0) {
    err = "flash_streams: no pipe";
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    err = "flash_streams: no child process";
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    child(spec, ids, fds[1], parent);
  }
  close(fds[1]);
  REAL status = -2, count = 0;
  std::vector<REAL> values;
  bool ok = read_all(fds[0], &status, sizeof status) && read_all(fds[0], &count, sizeof count);
  if (ok && count > 0) {
    values.resize(static_cast<std::size_t>(count));
    ok = read_all(fds[0], values.data(), values.size() * sizeof(REAL));
  }
  std::string why;
  std::uint32_t why_len = 0;
  if (ok && status < 0 && read_all(fds[0], &why_len, sizeof why_len) && why_len <= kReasonMax) {
    why.resize(why_len);
    if (!read_all(fds[0], why.data(), why_len)) why.clear();
  }
  close(fds[0]);
  int wst = 0;
  while (waitpid(pid, &wst, 0) < 0 && errno == EINTR) {
  }
  if (!ok || !WIFEXITED(wst) || WEXITSTATUS(wst) != 0 || status < 0) {
    err = "flash_streams: the database could not be written or opened" +
          (why.empty() ? std::string() : ": " + why);
    return false;
  }
  if (status > 0) {
    err = "flash_streams: the flash of stream " + ids[static_cast<std::size_t>(status) - 1] +
          " failed";
    return false;
  }
  const std::size_t nc = spec.components.size();
  if (values.size() != ids.size() * (kHeaderCount + 2 * nc)) {
    err = "flash_streams: short results";
    return false;
  }
  auto v = values.begin();
  for (std::size_t k = 0; k < ids.size(); ++k) {
    FlashedStream f;
    f.vapour = *v++;
    f.liquid = *v++;
    f.water = *v++;
    f.enthalpy = *v++;
    f.h_vapour = *v++;
    f.h_liquid = *v++;
    f.h_water = *v++;
    f.y.assign(v, v + static_cast<std::ptrdiff_t>(nc));
    v += static_cast<std::ptrdiff_t>(nc);
    f.x.assign(v, v + static_cast<std::ptrdiff_t>(nc));
    v += static_cast<std::ptrdiff_t>(nc);
    out.push_back(f);
  }
  return true;
}

bool flash_probes(const DatabaseSpec& spec, const std::vector<BuildStream>& probes,
                  std::vector<FlashedStream>& out, std::string& err) {
  DatabaseSpec s = spec;
  s.streams = probes;
  s.units.clear();
  std::vector<std::string> ids;
  for (const BuildStream& b : probes) ids.push_back(b.id);
  return flash_streams(s, ids, out, err);
}

void apply_flashed(BuildStream& s, const FlashedStream& f) {
  s.vapour = f.vapour;
  s.liquid = f.liquid;
  s.water = f.water;
  s.enthalpy = f.enthalpy;
  s.y = f.y;
  s.x = f.x;
  const std::pair<int, REAL> phases[] = {
      {rhw::kVapH, f.h_vapour}, {rhw::kLiqH, f.h_liquid}, {rhw::kWaterH, f.h_water}};
  for (const auto& [w, h] : phases) {
    if (is_undef(h))
      s.words.erase(w);
    else
      s.words[w] = h;
  }
}

void apply_flashed(DatabaseSpec& spec, const std::vector<std::string>& ids,
                   const std::vector<FlashedStream>& flashed) {
  for (std::size_t k = 0; k < ids.size() && k < flashed.size(); ++k)
    for (BuildStream& s : spec.streams)
      if (s.id == ids[k]) apply_flashed(s, flashed[k]);
}

REAL enthalpy_balance(const DatabaseSpec& spec, const std::vector<std::string>& feeds,
                      const std::vector<std::string>& products) {
  REAL q = 0.0;
  auto add = [&spec, &q](const std::string& id, REAL sign) {
    for (const BuildStream& s : spec.streams) {
      if (s.id != id) continue;
      if (is_undef(s.rate) || is_undef(s.enthalpy)) return false;
      q += sign * s.rate * s.enthalpy;
      return true;
    }
    return false;
  };
  for (const std::string& id : feeds)
    if (!add(id, -1.0)) return kUndefReal;
  for (const std::string& id : products)
    if (!add(id, 1.0)) return kUndefReal;
  return q;
}

}  // namespace tvx
