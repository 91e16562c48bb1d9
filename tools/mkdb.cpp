// Writes the sample database with the database builder:
//   mkdb [--size NC,NS,NU] [--debug-word N=VALUE]... SUPPORT DATABASE
// --size writes instead the gas plant scaled to NC components (at least 7),
// NS streams and NU unit operations; "--size 300,984,500" is the largest
// database the query tables hold.
// SUPPORT is the support file (the installation's share/tarvex/tarvx.sp1)
// or its stem (the file without its last character, "1"); a support file
// that is missing or cannot be read ends the run with a message naming it
// and status 1. DATABASE the database's name without extension (its files get ".tx1" to
// ".tx3"). Each --debug-word stores VALUE in debug word N (1..200) of the
// problem-data block, which every open of the database restores. The files
// are written under a temporary name first (DATABASE_tmp.tx1 to .tx3, beside
// the new files, where the next run finds and replaces what a killed run
// left), made durable, and only then renamed over the old ones, so that a
// failed run leaves no partial database behind and a crash after the
// renames cannot leave renamed files whose data never reached the disk.
// A scratch journal (DATABASE_tmp.txj) a killed run left is removed with
// the scratch files, never undone (the files it names are not opened); an
// entry of that name that is no journal of them is removed (a folder set
// aside as DATABASE_tmp.txj.refused) with a message naming it and what it
// names, and the run goes on.
// The three files carry the set stamp (a digest of what the run wrote), so
// that the open refuses files of two runs put together.
// The old .tx1 goes first and the new one comes last: while the files are
// replaced one by one the set lacks its first file, so no mix of old and
// new files ever opens (the open answers a file missing), and the last
// rename makes the new database whole. Builders of the same folder take
// turns (a lock on the folder).
// For the tests only, TVX_MKDB_STOP_AT=STEP ends the run with SIGKILL at
// that step: "built" (the temporary files written), "synced" (made
// durable), "remove1" (before the old .tx1 is removed), "rename2",
// "rename3", "rename1" (before each rename, in this order), "renamed"
// (after the last, before the folder's sync).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datamgr/fiatch.hpp"
#include "datamgr/gblock.hpp"
#include "dbaccess/open2.hpp"
#include "platform/funit.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxflashed.hpp"
#include "tools/lib/tvxsample.hpp"
#include "tools/lib/tvxsupport.hpp"

namespace {

// The test hook: ends the run at the named step.
void stop_point(const char* step) {
  const char* at = std::getenv("TVX_MKDB_STOP_AT");
  if (at != nullptr && std::strcmp(at, step) == 0) ::raise(SIGKILL);
}

// Makes the file or folder at path durable; false with errno set.
bool sync_path(const std::string& path, bool folder) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return false;
  // A file system that cannot sync a folder (EINVAL) orders its entries itself.
  const bool ok = ::fsync(fd) == 0 || (folder && errno == EINVAL);
  const int e = errno;
  ::close(fd);
  errno = e;
  return ok;
}

// The folder that holds the files of the database named db.
std::string folder_of(const std::string& db) {
  const std::filesystem::path p = std::filesystem::path(db).parent_path();
  return p.empty() ? std::string(".") : p.string();
}

// The journal of the scratch set (DATABASE_tmp.txj), left by a run killed
// while the library saved the scratch files, or an entry of that name that
// is no journal of them (a file outside the folder or the old database's
// named in it, a pipe, a folder). The library would refuse to attach the
// scratch set beside it, so it goes first. It is never undone: the build
// replaces the scratch files anyway, and undoing it would open the files it
// names for writing, where a scratch name may be a hard link to a file
// elsewhere. A journal of the scratch files is removed with the scratch
// names, silently (unlinking a name never touches what else links to its
// file); any other entry is removed, or set aside when it is a folder, with
// a message naming it and what it names. False (after the message) when
// the entry can be neither removed nor set aside.
bool clear_scratch_journal(const std::string& tmp) {
  const std::string stem = tmp + "." + tvx::t8::kDatabaseExt;
  const std::string journal = tvx::fi_journal_name(stem);
  struct stat st;
  if (::lstat(journal.c_str(), &st) != 0) return true;
  const int rc = S_ISREG(st.st_mode) ? tvx::fi_discard(stem) : tvx::kFuWriteErr;
  for (int u = 1; u <= 3; ++u) ::unlink(tvx::database_file(tmp, u).c_str());
  if (rc == tvx::kFuOk) return true;
  std::string why(tvx::funit_error());
  if (why.empty()) why = journal + ": not a regular file";
  if (rc == tvx::kFuBadArgs || ::unlink(journal.c_str()) == 0 || errno == ENOENT) {
    std::fprintf(stderr, "mkdb: removed the scratch journal %s: %s\n",
                 journal.c_str(), why.c_str());
    return true;
  }
  const std::string aside = journal + ".refused";
  if (::rename(journal.c_str(), aside.c_str()) == 0) {
    std::fprintf(stderr, "mkdb: set the scratch journal %s aside as %s: %s\n",
                 journal.c_str(), aside.c_str(), why.c_str());
    return true;
  }
  std::fprintf(stderr, "mkdb: cannot remove the scratch journal %s (%s): %s\n",
               journal.c_str(), why.c_str(), std::strerror(errno));
  return false;
}

int usage(std::FILE* out = stderr) {
  std::fprintf(out,
               "usage: mkdb [--size NC,NS,NU] [--debug-word N=VALUE]... SUPPORT DATABASE\n"
               "  writes the sample gas plant (DATABASE.tx1, .tx2, .tx3) with the support\n"
               "  file SUPPORT (share/tarvex/tarvx.sp1, or its stem tarvx.sp); --size:\n"
               "  scaled to NC components (7..300), NS streams (1..984) and NU unit\n"
               "  operations (1..500)\n");
  return 2;
}

// A whole decimal integer of the text (sign allowed) within [lo, hi].
bool parse_int(const char* text, long lo, long hi, long& out) {
  if (*text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtol(text, &end, 10);
  return errno == 0 && *end == '\0' && out >= lo && out <= hi;
}

// "N=VALUE" of a --debug-word option.
bool parse_debug_word(const std::string& arg, int& word, tvx::INTEGER& value) {
  const std::size_t eq = arg.find('=');
  if (eq == std::string::npos) return false;
  long n = 0, v = 0;
  if (!parse_int(arg.substr(0, eq).c_str(), 1, tvx::gdp::kCount, n) ||
      !parse_int(arg.c_str() + eq + 1, INT32_MIN, INT32_MAX, v))
    return false;
  word = static_cast<int>(n);
  value = static_cast<tvx::INTEGER>(v);
  return true;
}

// "NC,NS,NU" of a --size option.
bool parse_size(const std::string& arg, int (&size)[3]) {
  const long lo[3] = {7, 1, 1}, hi[3] = {300, 984, 500};
  std::string rest = arg;
  for (int k = 0; k < 3; ++k) {
    const std::size_t comma = k < 2 ? rest.find(',') : rest.size();
    if (comma == std::string::npos) return false;
    long v = 0;
    if (!parse_int(rest.substr(0, comma).c_str(), lo[k], hi[k], v)) return false;
    size[k] = static_cast<int>(v);
    rest = k < 2 ? rest.substr(comma + 1) : "";
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tvx;
  // A write past a file-size limit (RLIMIT_FSIZE) fails with EFBIG and is
  // reported with its file, instead of ending the run (and the flash child
  // it starts) by SIGXFSZ without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> names;
  std::map<int, INTEGER> debug_words;
  int size[3] = {0, 0, 0};
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    std::string word_text;
    if (arg == "--help") {
      usage(stdout);
      return 0;
    }
    if (arg == "--size") {
      if (++a >= argc || !parse_size(argv[a], size)) return usage();
      continue;
    }
    if (arg == "--debug-word") {
      if (++a >= argc) return usage();
      word_text = argv[a];
    } else if (arg.rfind("--debug-word=", 0) == 0) {
      word_text = arg.substr(std::strlen("--debug-word="));
    } else if (arg.rfind("--", 0) == 0) {
      return usage();
    } else {
      names.push_back(arg);
      continue;
    }
    int word = 0;
    INTEGER value = 0;
    if (!parse_debug_word(word_text, word, value)) {
      std::fprintf(stderr, "mkdb: bad debug word \"%s\" (N=VALUE, N in 1..%d)\n", word_text.c_str(),
                   gdp::kCount);
      return 2;
    }
    debug_words[word] = value;
  }
  if (names.size() != 2) return usage();
  const std::string db = names[1];
  const std::string tmp = db + "_tmp";
  const std::string folder = folder_of(db);
  std::string support, err;
  if (!find_support(names[0], support, err)) {
    std::fprintf(stderr, "mkdb: %s\n", err.c_str());
    return 1;
  }
  // One builder of the folder at a time: the temporary files and the
  // renames are the run's own until it ends (the lock goes with the process,
  // however it ends).
  const int lock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
    std::fprintf(stderr, "mkdb: cannot use the folder %s: %s\n", folder.c_str(), std::strerror(errno));
    return 1;
  }
  // What killed runs left in the temporary folder goes first.
  remove_stale_flash_folders();
  if (!clear_scratch_journal(tmp)) return 1;
  DatabaseSpec spec = size[0] > 0 ? sized_gas_plant(support, size[0], size[1], size[2])
                                   : sample_gas_plant(support);
  spec.debug_words = debug_words;
  spec.set_stamp = true;
  // A failed run leaves no scratch: its files would hold the space of a
  // full disk until the next run.
  auto scratch_failed = [&tmp](const std::string& why) {
    std::fprintf(stderr, "mkdb: %s\n", why.c_str());
    for (int u = 1; u <= 3; ++u) ::unlink(database_file(tmp, u).c_str());
    return 1;
  };
  if (!build_database(tmp, spec, err)) return scratch_failed(err);
  stop_point("built");
  // The new files' data on the disk before any of them replaces an old one.
  for (int u = 1; u <= 3; ++u)
    if (!sync_path(database_file(tmp, u), false))
      return scratch_failed(database_file(tmp, u) + ": " + std::strerror(errno));
  if (!sync_path(folder, true)) return scratch_failed(folder + ": " + std::strerror(errno));
  stop_point("synced");
  stop_point("remove1");
  std::error_code ec;
  std::filesystem::remove(database_file(db, 1), ec);
  if (ec) {
    std::fprintf(stderr, "mkdb: cannot write %s: %s\n", database_file(db, 1).c_str(),
                 ec.message().c_str());
    return 1;
  }
  static const char* const kRenameSteps[] = {"rename1", "rename2", "rename3"};
  for (int u : {2, 3, 1}) {
    stop_point(kRenameSteps[u - 1]);
    std::filesystem::rename(database_file(tmp, u), database_file(db, u), ec);
    if (ec) {
      std::fprintf(stderr, "mkdb: cannot write %s: %s\n", database_file(db, u).c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  stop_point("renamed");
  if (!sync_path(folder, true)) {
    std::fprintf(stderr, "mkdb: cannot write %s: %s\n", folder.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
