// File units.
//
// Held writes and their commit. A database is three files whose records
// point into each other, changed by a close in many places. So that a close
// cut short (the process killed, the disk full, the power gone) never leaves
// them torn, the units of a database hold their writes in memory and the
// close commits them with a rollback journal:
//   1. the journal, beside the files, gets each file's name, its size and
//      the old bytes of every record about to be overwritten, then a check
//      sum; it is fsynced, and so is its folder;
//   2. the held records are written into the files, which are fsynced;
//   3. the journal is removed and the folder fsynced: this one removal is
//      the moment all three files change together.
// The next open that finds a journal whose check sum holds writes the old
// bytes back and cuts each file to its old size: every file as before. A
// journal whose check sum fails was cut while being written, before any
// file was touched, and is removed. A write that fails in step 2 (a full
// disk) restores the files from the journal at once.
// Why not each changed file written whole to a temporary and renamed over
// it: that copies every byte of a file to change a few records, needs the
// free space of a whole copy, and three renames are still three moments, so
// a marker file would be needed all the same. The journal holds only the
// overwritten records (a close that only appends journals the sizes), its
// removal is a single atomic step on every Linux file system, and the files
// keep their inodes, owners and links.
#include "platform/funit.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tvx {

FuFaults g_fu_faults;

namespace {

enum class FuLast : unsigned char { None, Read, Write };

// Records of a direct unit kept after they were read, so that a record read
// again moves nothing from the file: direct-mapped, record r in way
// r % ways. There are as many ways as the file had records at the first
// read after its open and kMinWays more, at most kMaxBytes of records and
// no more than the part of the budget of all units (kFuCacheBudget) that
// the other connected units leave, but always one read-ahead block
// (kFuReadAhead bytes, at least one record): a unit that finds the budget
// taken still reads a block per transfer. A record not held is read with
// those after it (read-ahead). The memory is kept from one connection of
// the unit to the next, until another unit needs it for the budget, and
// touched only for the ways used. A write of a record forgets it; open and
// close forget all.
struct FuRecCache {
  static constexpr long long kMaxBytes = kFuCacheBudget / 2;
  static constexpr long long kMinWays = 64;
  long ways = 0;                 // 0: nothing held
  std::size_t capacity = 0;      // bytes of data
  std::unique_ptr<char[]> data;  // ways records of recl bytes
  std::vector<long> rec;         // record held by each way, 0 for none
  std::vector<int> bytes;        // bytes of it held (the file may end inside it)
  // Ways [used_lo, used_hi) are the only ones whose entries may be nonzero:
  // an allocation clears just those (a cache of a few thousand ways
  // cleared whole at every open, for the few blocks one open reads).
  std::size_t used_lo = 0, used_hi = 0;

  void reset() { ways = 0; }
  void release() { *this = FuRecCache{}; }
  // room: the bytes of the budget this unit may take.
  // Ways for a file of file_bytes where room bytes of the budget are left.
  static long long ways_for(int recl, long long file_bytes, long long room) {
    const long long least = std::max<long long>(kFuReadAhead / recl, 1);
    const long long most = std::max(std::min(kMaxBytes, room) / recl, least);
    return std::clamp(file_bytes / recl + kMinWays, least, most);
  }
  void allocate(int recl, long long file_bytes, long long room) {
    const long long want = ways_for(recl, file_bytes, room);
    const std::size_t need = static_cast<std::size_t>(want) * static_cast<std::size_t>(recl);
    // Nothing is held until every part is allocated: a refused allocation
    // leaves the cache empty, never ways beyond its arrays.
    ways = 0;
    if (need > capacity || capacity > static_cast<std::size_t>(std::max(room, 0LL))) {
      data.reset();
      capacity = 0;
      data = std::make_unique_for_overwrite<char[]>(need);
      capacity = need;
    }
    clear_used();
    if (rec.size() < static_cast<std::size_t>(want)) {
      rec.resize(static_cast<std::size_t>(want), 0);
      bytes.resize(static_cast<std::size_t>(want), 0);
    }
    ways = static_cast<long>(want);
  }
  // Ways [w0, w1) about to be filled.
  void mark_used(std::size_t w0, std::size_t w1) {
    if (used_lo == used_hi) {
      used_lo = w0;
      used_hi = w1;
    } else {
      used_lo = std::min(used_lo, w0);
      used_hi = std::max(used_hi, w1);
    }
  }
  void clear_used() {
    const std::size_t hi = std::min(used_hi, rec.size());
    if (used_lo < hi) {
      std::fill(rec.begin() + static_cast<std::ptrdiff_t>(used_lo),
                rec.begin() + static_cast<std::ptrdiff_t>(hi), 0L);
      std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(used_lo),
                bytes.begin() + static_cast<std::ptrdiff_t>(hi), 0);
    }
    used_lo = used_hi = 0;
  }
  std::size_t way(long r) const { return static_cast<std::size_t>(r % ways); }
  // The way holding at least n bytes of record r, -1 for none.
  long find(long r, int n) const {
    if (ways == 0) return -1;
    const std::size_t w = way(r);
    return rec[w] == r && bytes[w] >= n ? static_cast<long>(w) : -1;
  }
  void forget(long r) {
    if (ways != 0 && rec[way(r)] == r) rec[way(r)] = 0;
  }
};

struct FuSlot {
  std::FILE* f = nullptr;
  std::string name;  // as opened, trailing blanks removed; empty for scratch and standard streams
  FuAction action = FuAction::Read;
  FuForm form = FuForm::Formatted;
  FuAccess access = FuAccess::Sequential;
  int recl = 0;
  bool stdstream = false;  // a standard stream: never closed, cut or deleted
  bool regular = false;    // a regular file (can be cut and positioned)
  bool cut = false;        // sequential: nothing follows the write position any more
  bool pending = false;    // connected to a file that the first write creates (FuStatus::Lazy)
  FuLast last = FuLast::None;
  long long pos = 0;   // direct: byte offset of the stream
  long long size = 0;  // direct: bytes in the file (with the records held past its end)
  long long disk = 0;  // direct: bytes the file itself holds
  bool hold = false;   // direct: writes held in memory until a commit
  // Direct: bytes written since the stream was last flushed lie within
  // [dirty_from, dirty_to) (empty when equal).
  long long dirty_from = 0, dirty_to = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  // The file's status as the open found it (funit_open_stamp).
  struct stat opened {};
};

// Records a unit holds (funit_hold_writes): each whole, at its offset in
// the pool, by record number.
struct FuHeld {
  std::unordered_map<long, std::size_t> at;
  std::vector<char> pool;
  const char* find(long r) const {
    if (at.empty()) return nullptr;
    const auto it = at.find(r);
    return it == at.end() ? nullptr : pool.data() + it->second;
  }
};

// The unit table; units 5 and 6 are connected on first use.
struct FuTable {
  bool ready = false;
  FuSlot unit[kFuMaxUnit + 1];
  FuRecCache cache[kFuMaxUnit + 1];  // of the direct units
  FuHeld held[kFuMaxUnit + 1];       // of the units that hold writes
  // The highest unit whose cache was ever given memory: the caches above it
  // hold none, and the budget's sums stop there.
  int cache_top = 0;
  std::string why;                   // reason of the last failed commit or recovery
  bool written = false;              // a stream written since funit_flush_all
};
FuTable g_fu;

// Each unit's stream buffers its transfers in storage of its own, kept for
// the process: a stream's buffer made by the C library at its first transfer
// is an allocation (and a status call for the block size) at every open,
// which under the address sanitizer (fresh memory, filled) was a thirtieth
// of the files fuzz target's time. A unit holds one stream at a time (an
// open closes the unit's stream first), so the storage is never shared.
// 8 kB: the C library's own size for a stream (BUFSIZ) where the file
// system names none; the units' records and lines are far shorter.
constexpr std::size_t kFuStreamBuf = 8192;
alignas(64) char g_fu_stream_buf[kFuMaxUnit + 1][kFuStreamBuf];

// Gives the stream of unit (just connected, before any transfer) its buffer.
void own_buffer(int unit, std::FILE* f) {
  std::setvbuf(f, g_fu_stream_buf[unit], _IOFBF, kFuStreamBuf);
}

// Records the reason of a failure (the system's text of errno), naming the
// file (a scratch file has no name: "scratch file").
void failed(const std::string& file, const char* what) {
  g_fu.why = (file.empty() ? std::string("scratch file") : file) + ": " + what + ": " +
             std::strerror(errno);
}

}  // namespace

FuWriteGuard::FuWriteGuard(bool may_write) : counted_(may_write) {
  if (!counted_ || depth_++ > 0) return;  // none, or an outer guard acts
  sigset_t xfsz;
  sigemptyset(&xfsz);
  sigaddset(&xfsz, SIGXFSZ);
  masked_ = pthread_sigmask(SIG_BLOCK, &xfsz, &saved_) == 0;
  // A SIGXFSZ can be pending here only where the thread had it blocked
  // already: the system raises it in the thread whose write passed the
  // limit and delivers it on that call's return unless it is blocked. Where
  // it was not, the status call is left out (it was one of the few system
  // calls of a database open that meets damage at once).
  host_pending_ = masked_ && sigismember(&saved_, SIGXFSZ) == 1 && pending();
}

FuWriteGuard::~FuWriteGuard() {
  if (!counted_) return;
  --depth_;
  if (!masked_) return;
  const int e = errno;
  if (!host_pending_ && pending()) {
    sigset_t xfsz;
    sigemptyset(&xfsz);
    sigaddset(&xfsz, SIGXFSZ);
    const timespec now = {0, 0};
    while (sigtimedwait(&xfsz, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  errno = e;
}

bool FuWriteGuard::pending() {
  sigset_t set;
  return sigpending(&set) == 0 && sigismember(&set, SIGXFSZ) == 1;
}

thread_local int FuWriteGuard::depth_ = 0;

namespace {

// One system call that writes a file (see FuFaults); false with errno
// ENOSPC where a full disk is injected and the call would lengthen a file.
bool fault_point(bool lengthens, bool frees = false) {
  FuFaults& f = g_fu_faults;
  ++f.calls;
  if (f.kill_at != 0 && f.calls == f.kill_at) ::raise(SIGKILL);
  if (frees && f.full_from != 0 && f.calls >= f.full_from) f.full_from = 0;
  if (f.full_from != 0 && f.calls >= f.full_from && lengthens) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

void connect_std(FuSlot& s, std::FILE* f, FuAction action) {
  s = FuSlot();
  s.f = f;
  s.stdstream = true;
  s.action = action;
}

void fu_ready() {
  if (g_fu.ready) return;
  g_fu.ready = true;
  connect_std(g_fu.unit[kFuStdin], stdin, FuAction::Read);
  connect_std(g_fu.unit[kFuStdout], stdout, FuAction::Write);
}

// The slot of a unit number, null when the number is out of range.
FuSlot* slot_of(int unit) {
  if (unit < 1 || unit > kFuMaxUnit) return nullptr;
  fu_ready();
  return &g_fu.unit[unit];
}

// A file name without trailing blanks, as a C string.
std::string path_of(Str path) { return std::string(ftrim(path)); }

bool can_read(const FuSlot& s) { return s.action != FuAction::Write; }
bool can_write(const FuSlot& s) { return s.action != FuAction::Read; }

// C streams need a positioning call between a write and a following read
// (and the reverse).
bool turn(FuSlot& s, FuLast next) {
  if (s.last != FuLast::None && s.last != next && !s.stdstream) {
    if (std::fseek(s.f, 0, SEEK_CUR) != 0) return false;
  }
  s.last = next;
  return true;
}

// A stream over the open descriptor fd (closed on failure) of status st.
// Anything but a regular file (a folder, a pipe, a device, a socket) is
// refused: its reads could block for ever or never end.
int stream_of(int fd, const char* mode, std::FILE*& f, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return kFuOpenErr;
  }
  f = ::fdopen(fd, mode);
  if (!f) {
    const int e = errno;
    ::close(fd);
    return e == ENOMEM ? kFuNoMemory : kFuOpenErr;
  }
  return kFuOk;
}

// The same for a descriptor whose status is not taken yet; st receives it.
int open_stream(int fd, const char* mode, std::FILE*& f, struct stat& st) {
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return kFuOpenErr;
  }
  return stream_of(fd, mode, f, st);
}

// Opens the file at path with the open(2) flags and the stdio mode; the
// connection's own fields (name, access, ...) are the caller's.
// The open never waits (a named pipe without a writer would hold it for
// ever): it is made without blocking and the file's type checked; only a
// regular file is kept, and its transfers block whatever the descriptor's
// non-blocking flag (the system applies the flag to pipes, sockets and
// devices, never to a regular file's reads and writes), so the flag stays:
// clearing it was a system call at every open. An open that may create or
// cut the file never follows a link: what it writes goes to a regular file
// of that name or to a new one, never to a file a link points at.
// A file of another link (a hard link made into the folder to a file
// elsewhere) is refused the same way: writing it would change that file.
// A caller that asks O_NOFOLLOW itself gets the same checks without the
// creation (an open of a file that a later write may create).
int open_file(const std::string& name, int flags, const char* mode, std::FILE*& f, struct stat& st) {
  const bool creates = (flags & (O_CREAT | O_TRUNC | O_NOFOLLOW)) != 0;
  if (creates) flags |= O_NOFOLLOW;
  const int fd = ::open(name.c_str(), flags | O_NONBLOCK, 0666);
  if (fd < 0)
    return errno == EEXIST   ? kFuExists
           : errno == ENOENT ? kFuNotFound
           : errno == ENOMEM ? kFuNoMemory
                             : kFuOpenErr;
  // One status serves the link count and the type.
  if (::fstat(fd, &st) != 0 || (creates && st.st_nlink != 1)) {
    ::close(fd);
    return kFuOpenErr;
  }
  return stream_of(fd, mode, f, st);
}

// Creates the file of a pending connection at its first write.
int create_pending(FuSlot& s) {
  const int flags = O_CLOEXEC | O_CREAT | (s.action == FuAction::Write ? O_WRONLY : O_RDWR);
  struct stat st;
  std::FILE* f = nullptr;
  if (open_file(s.name, flags, s.action == FuAction::Write ? "wb" : "r+b", f, st) != kFuOk) {
    failed(s.name, "create");
    return kFuWriteErr;
  }
  own_buffer(static_cast<int>(&s - g_fu.unit), f);
  s.f = f;
  s.opened = st;
  s.pending = false;
  s.regular = S_ISREG(st.st_mode);
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  return kFuOk;
}

// Sequential access checks shared by read and write; a pending file reads
// as empty (kFuEof) and is created by a write.
int seq_slot(int unit, bool write, FuSlot*& out) {
  FuSlot* s = slot_of(unit);
  if (!s) return kFuBadUnit;
  if (!s->f && !s->pending) return kFuNotOpen;
  if (s->access != FuAccess::Sequential || s->form != FuForm::Formatted) return kFuBadMode;
  if (write ? !can_write(*s) : !can_read(*s)) return kFuBadMode;
  if (s->pending) {
    if (!write) return kFuEof;
    if (int rc = create_pending(*s)) return rc;
  }
  out = s;
  return kFuOk;
}

// Direct access checks shared by read and write; off is the record's offset.
int rec_slot(int unit, long rec, int nbytes, bool write, FuSlot*& out, long long& off) {
  FuSlot* s = slot_of(unit);
  if (!s) return kFuBadUnit;
  if (!s->f) return kFuNotOpen;
  if (s->access != FuAccess::Direct) return kFuBadMode;
  if (write ? !can_write(*s) : !can_read(*s)) return kFuBadMode;
  if (rec < 1 || nbytes < 0 || nbytes > s->recl) return kFuBadRecord;
  out = s;
  off = static_cast<long long>(rec - 1) * s->recl;
  return kFuOk;
}

// Moves a direct unit's stream to byte offset off for the next transfer.
bool seek_to(FuSlot& s, long long off, FuLast next) {
  if (s.pos == off && (s.last == next || s.last == FuLast::None)) {
    s.last = next;
    return true;
  }
  if (fseeko(s.f, static_cast<off_t>(off), SEEK_SET) != 0) return false;
  s.pos = off;
  s.last = next;
  return true;
}

}  // namespace

int funit_open(int unit, Str path, const FuOpen& how) {
  FuSlot* s = slot_of(unit);
  if (!s) return kFuBadUnit;
  if (s->f || s->pending) funit_close(unit, FuClose::Keep);

  bool direct = how.access == FuAccess::Direct;
  if (direct && how.recl <= 0) return kFuBadArgs;
  bool scratch = how.status == FuStatus::Scratch;
  std::string name = scratch ? std::string() : path_of(path);
  if (!scratch && name.empty()) return kFuBadArgs;
  // Replacing a file that may not be written is a contradiction.
  if (how.status == FuStatus::Replace && how.action == FuAction::Read) return kFuBadArgs;
  if (how.status == FuStatus::Lazy && (direct || how.action == FuAction::Read)) return kFuBadArgs;

  int flags = O_CLOEXEC;
  const char* mode = "rb";
  switch (how.action) {
    case FuAction::Read: flags |= O_RDONLY; mode = "rb"; break;
    case FuAction::ReadWrite: flags |= O_RDWR; mode = "r+b"; break;
    case FuAction::Write: flags |= O_WRONLY; mode = "wb"; break;
  }
  std::FILE* f = nullptr;
  struct stat st;
  if (scratch) {
    // Scratch files get a unique name in the temporary directory and lose it
    // at once, so nothing remains when the process ends.
    const char* dir = std::getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/tvxscratchXXXXXX";
    const int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return kFuOpenErr;
    ::unlink(tmpl.c_str());
    mode = "r+b";
    if (int rc = open_stream(fd, mode, f, st)) return rc;
  } else {
    switch (how.status) {
      case FuStatus::Old: break;
      case FuStatus::New: flags |= O_CREAT | O_EXCL; break;
      case FuStatus::Unknown: flags |= O_CREAT; break;
      // Any entry of that name, a link too (dangling or not), is opened now
      // (without following it) and so refused when it is not a regular file
      // of one link; only where there is none is the file left to the first
      // write.
      case FuStatus::Lazy: flags |= O_NOFOLLOW; break;
      case FuStatus::Replace: flags |= O_CREAT | O_TRUNC; break;
      case FuStatus::Scratch: break;
    }
    const int rc = open_file(name, flags, mode, f, st);
    if (rc == kFuNotFound && how.status == FuStatus::Lazy) {
      *s = FuSlot();
      g_fu.cache[unit].reset();
      s->pending = true;
      s->name = std::move(name);
      s->action = how.action;
      s->form = how.form;
      return kFuOk;
    }
    if (rc == kFuNotFound && how.status != FuStatus::Old) return kFuOpenErr;
    if (rc != kFuOk) return rc;
    // Two buffered connections that may write one file would corrupt it.
    const bool writes = how.action != FuAction::Read;
    for (int u = 1; u <= kFuMaxUnit; ++u) {
      const FuSlot& o = g_fu.unit[u];
      if (o.f && !o.stdstream && o.dev == st.st_dev && o.ino == st.st_ino &&
          (writes || can_write(o))) {
        std::fclose(f);
        return kFuInUse;
      }
    }
  }

  *s = FuSlot();
  g_fu.cache[unit].reset();
  g_fu.held[unit] = FuHeld{};
  own_buffer(unit, f);
  s->f = f;
  s->name = std::move(name);
  s->action = scratch ? FuAction::ReadWrite : how.action;
  s->form = how.form;
  s->access = how.access;
  s->recl = direct ? how.recl : 0;
  s->regular = S_ISREG(st.st_mode);
  s->size = static_cast<long long>(st.st_size);
  s->disk = s->size;
  s->dev = st.st_dev;
  s->ino = st.st_ino;
  s->opened = st;
  return kFuOk;
}

int funit_close(int unit, FuClose disp) {
  FuSlot* s = slot_of(unit);
  if (!s) return kFuBadUnit;
  if (!s->f) {
    *s = FuSlot();  // a pending connection leaves no file
    return kFuOk;
  }
  // Only a stream that may write has bytes a close could write.
  const FuWriteGuard guard(can_write(*s));
  int rc = kFuOk;
  if (s->stdstream) {
    if (std::fflush(s->f) != 0) rc = kFuCloseErr;
  } else {
    if (std::fclose(s->f) != 0) {
      failed(s->name, "write");  // the buffered bytes the close could not write
      rc = kFuCloseErr;
    }
    if (disp == FuClose::Delete && !s->name.empty() && ::unlink(s->name.c_str()) != 0)
      rc = kFuCloseErr;
  }
  *s = FuSlot();
  g_fu.cache[unit].reset();
  g_fu.held[unit] = FuHeld{};  // held writes not committed are forgotten
  return rc;
}

void funit_close_all() {
  const FuWriteGuard guard;
  fu_ready();
  for (int u = 1; u <= kFuMaxUnit; ++u) funit_close(u, FuClose::Keep);
  g_fu.ready = false;
  fu_ready();
}

int funit_read(int unit, Txt rec, int& len) {
  len = 0;
  FuSlot* s = nullptr;
  if (int rc = seq_slot(unit, false, s)) return rc;
  const FuWriteGuard guard(s->last == FuLast::Write);  // the turn flushes the writes
  if (!turn(*s, FuLast::Read)) return kFuReadErr;
  std::FILE* f = s->f;
  const std::size_t cap = rec.size();
  std::size_t n = 0;  // characters of the record read so far
  int last = 0;       // the record's last character
  int c;
  while ((c = getc_unlocked(f)) != EOF && c != '\n') {
    if (n < cap) rec[n] = static_cast<char>(c);
    ++n;
    last = c;
  }
  if (c == EOF) {
    if (std::ferror(f)) {
      std::clearerr(f);
      return kFuReadErr;
    }
    if (n == 0) return kFuEof;  // a last line without a line end is still a record
  }
  if (n > 0 && last == '\r') --n;  // CR LF line end
  std::size_t kept = n < cap ? n : cap;
  if (kept < cap) std::memset(rec.data() + kept, ' ', cap - kept);
  len = static_cast<int>(n);
  return kFuOk;
}

int funit_read(int unit, Txt rec) {
  int len;
  return funit_read(unit, rec, len);
}

int funit_write(int unit, Str text) {
  const FuWriteGuard guard;
  FuSlot* s = nullptr;
  if (int rc = seq_slot(unit, true, s)) return rc;
  // A sequential unit has made no transfer since its connection or rewind
  // only while its last transfer is none: its stream stands at the start.
  const bool at_start = s->last == FuLast::None;
  if (!turn(*s, FuLast::Write) || (s->regular && !fault_point(true))) {
    failed(s->name, "write");
    return kFuWriteErr;
  }
  std::FILE* f = s->f;
  g_fu.written = true;
  if (!s->cut && s->regular) {
    // A sequential write ends the file: drop whatever followed this point
    // (at the start, without asking the stream: its position is a system
    // call there).
    const off_t at = at_start ? 0 : ftello(f);
    if (at < 0 || ::ftruncate(fileno(f), at) != 0) {
      failed(s->name, "write");
      return kFuWriteErr;
    }
    s->cut = true;
  }
  if ((!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) ||
      putc_unlocked('\n', f) == EOF) {
    failed(s->name, "write");
    std::clearerr(f);
    return kFuWriteErr;
  }
  return kFuOk;
}

void funit_flush_all() {
  // Nothing written since the last flush: no scan, no guard (every export
  // ends here).
  if (!g_fu.ready || !g_fu.written) return;
  g_fu.written = false;
  // A stream that wrote last may hold writes; where none does (the units
  // written since were closed, which flushed them), no guard is taken: its
  // four system calls were all that a drop's export end did here.
  auto holds_writes = [](const FuSlot& s) {
    return s.f != nullptr && !s.stdstream && s.last == FuLast::Write;
  };
  if (std::none_of(std::begin(g_fu.unit), std::end(g_fu.unit), holds_writes)) return;
  const FuWriteGuard guard;
  for (FuSlot& s : g_fu.unit)
    if (holds_writes(s)) {
      if (std::fflush(s.f) == 0) {
        s.dirty_from = s.dirty_to = 0;
      } else {
        failed(s.name, "write");
        std::clearerr(s.f);
      }
    }
}

int funit_rewind(int unit) {
  const FuWriteGuard guard;
  FuSlot* s = slot_of(unit);
  if (!s) return kFuBadUnit;
  if (s->pending) return kFuOk;
  if (!s->f) return kFuNotOpen;
  if (s->access != FuAccess::Sequential) return kFuBadMode;
  if (std::fseek(s->f, 0, SEEK_SET) != 0) return kFuReadErr;  // a pipe or terminal
  std::clearerr(s->f);
  s->cut = false;
  s->last = FuLast::None;
  return kFuOk;
}

namespace {

// The record cache of unit within the budget of all units. The memory of
// caches not in use (their units closed) is given back only where this
// unit's cache does not fit beside it: a database opened again and again
// takes the same units, whose caches then keep their memory (given back at
// every open, its mapping and unmapping were a fifth of the files fuzz
// target's time under the address sanitizer).
void allocate_cache(int unit, int recl, long long file_bytes) {
  long long in_use = 0, idle = 0;
  const int top = std::max(g_fu.cache_top, unit);
  for (int u = 1; u <= top; ++u) {
    if (u == unit) continue;
    const FuRecCache& o = g_fu.cache[u];
    (o.ways == 0 ? idle : in_use) += static_cast<long long>(o.capacity);
  }
  const long long room = kFuCacheBudget - in_use;
  const long long need = FuRecCache::ways_for(recl, file_bytes, room) * recl;
  const bool give_back = idle > 0 && need > room - idle;
  if (give_back)
    for (int u = 1; u <= top; ++u)
      if (u != unit && g_fu.cache[u].ways == 0) g_fu.cache[u].release();
  g_fu.cache[unit].allocate(recl, file_bytes, give_back ? room : room - idle);
  g_fu.cache_top = top;
}

}  // namespace

int funit_read_rec(int unit, long rec, void* buf, int nbytes) {
  FuSlot* s = nullptr;
  long long off = 0;
  if (int rc = rec_slot(unit, rec, nbytes, false, s, off)) return rc;
  if (off + nbytes > s->size) return kFuPastEnd;
  if (nbytes == 0) return kFuOk;
  if (s->hold) {
    if (const char* h = g_fu.held[unit].find(rec)) {
      std::memcpy(buf, h, static_cast<std::size_t>(nbytes));
      return kFuOk;
    }
    if (off >= s->disk) {  // between the file's end and a record held past it
      std::memset(buf, 0, static_cast<std::size_t>(nbytes));
      return kFuOk;
    }
  }
  FuRecCache& c = g_fu.cache[unit];
  long w = c.find(rec, nbytes);
  if (w < 0) {
    // The aligned block of kFuReadAhead bytes that holds the record (from the
    // record itself where the block would wrap round the last way), as far
    // as the file holds it, into its ways in one transfer: records read in
    // file order, forwards or backwards, then cost one transfer per block.
    if (c.ways == 0) allocate_cache(unit, s->recl, s->size);
    const long per = static_cast<long>(std::max<long long>(kFuReadAhead / s->recl, 1));
    long first = (rec - 1) / per * per + 1;
    long long room = std::min<long long>(per, c.ways - static_cast<long>(c.way(first)));
    if (rec - first >= room) {
      first = rec;
      room = std::min<long long>(per, c.ways - static_cast<long>(c.way(rec)));
    }
    const long w0 = static_cast<long>(c.way(first));
    const long long from = static_cast<long long>(first - 1) * s->recl;
    const long long n = std::min<long long>(room * s->recl, s->disk - from);
    const std::size_t filled = n > 0 ? static_cast<std::size_t>((n + s->recl - 1) / s->recl) : 0;
    c.mark_used(static_cast<std::size_t>(w0), static_cast<std::size_t>(w0) + filled);
    for (long long k = 0; k * s->recl < n; ++k) c.rec[static_cast<std::size_t>(w0 + k)] = 0;
    // Straight from the file, past the stream's buffer (written data is
    // flushed first); the stream's position is not moved.
    char* at = c.data.get() + static_cast<std::size_t>(w0) * s->recl;
    const FuWriteGuard guard(s->last == FuLast::Write);
    bool ok = s->last != FuLast::Write || std::fflush(s->f) == 0;
    if (!ok) failed(s->name, "write");  // the buffered writes before the read
    if (ok) s->dirty_from = s->dirty_to = 0;
    for (long long got = 0; ok && got < n;) {
      const ssize_t k = pread(fileno(s->f), at + got, static_cast<std::size_t>(n - got),
                              static_cast<off_t>(from + got));
      if (k < 0 && errno == EINTR) continue;
      ok = k > 0;
      got += ok ? k : 0;
    }
    if (!ok) {
      // The file shrank under us, or the system failed the read.
      std::clearerr(s->f);
      s->last = FuLast::None;
      s->pos = -1;
      return kFuReadErr;
    }
    for (long long k = 0; k * s->recl < n; ++k) {
      c.rec[static_cast<std::size_t>(w0 + k)] = first + static_cast<long>(k);
      c.bytes[static_cast<std::size_t>(w0 + k)] =
          static_cast<int>(std::min<long long>(s->recl, n - k * s->recl));
    }
    w = static_cast<long>(c.way(rec));
  }
  std::memcpy(buf, c.data.get() + static_cast<std::size_t>(w) * s->recl,
              static_cast<std::size_t>(nbytes));
  return kFuOk;
}

namespace {

// Reads n bytes at offset off of fd; false on an error or a short file.
bool read_at(int fd, char* to, long long n, long long off) {
  for (long long got = 0; got < n;) {
    const ssize_t k = pread(fd, to + got, static_cast<std::size_t>(n - got),
                            static_cast<off_t>(off + got));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    got += k;
  }
  return true;
}

// Whether the file holds the nbytes of buf at the start of record rec (byte
// offset off): from the record cache when it has the record, else read.
bool holds(int unit, FuSlot& s, long rec, long long off, const void* buf, int nbytes) {
  const FuRecCache& c = g_fu.cache[unit];
  const long w = c.find(rec, nbytes);
  if (w >= 0)
    return std::memcmp(buf, c.data.get() + static_cast<std::size_t>(w) * s.recl,
                       static_cast<std::size_t>(nbytes)) == 0;
  // Written bytes the stream may still buffer are flushed only where they
  // meet the record: changed records that follow each other stay one run.
  if (s.last == FuLast::Write && off < s.dirty_to && off + nbytes > s.dirty_from) {
    if (std::fflush(s.f) != 0) {
      failed(s.name, "write");
      return false;
    }
    s.dirty_from = s.dirty_to = 0;
  }
  char stack[4096];
  std::unique_ptr<char[]> heap;
  char* old = stack;
  if (nbytes > static_cast<int>(sizeof stack)) {
    heap = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(nbytes));
    old = heap.get();
  }
  return read_at(fileno(s.f), old, nbytes, off) &&
         std::memcmp(buf, old, static_cast<std::size_t>(nbytes)) == 0;
}

// A write of a unit that holds its writes: into the record held in memory,
// which starts as the file's record (zeros past its end). A write that
// changes nothing the file holds is not held.
int hold_write(int unit, FuSlot& s, long rec, long long off, const void* buf, int nbytes) {
  FuHeld& h = g_fu.held[unit];
  auto it = h.at.find(rec);
  if (it == h.at.end()) {
    if (nbytes > 0 && off + s.recl <= s.disk && holds(unit, s, rec, off, buf, nbytes)) return kFuOk;
    const std::size_t at = h.pool.size();
    h.pool.resize(at + static_cast<std::size_t>(s.recl));  // zeros
    const long long have = std::min<long long>(s.recl, s.disk - off);
    if (have > 0 && !read_at(fileno(s.f), h.pool.data() + at, have, off)) {
      h.pool.resize(at);
      return kFuWriteErr;
    }
    it = h.at.emplace(rec, at).first;
  }
  std::memcpy(h.pool.data() + it->second, buf, static_cast<std::size_t>(nbytes));
  g_fu.cache[unit].forget(rec);
  s.size = std::max(s.size, off + s.recl);
  return kFuOk;
}

}  // namespace

int funit_write_rec(int unit, long rec, const void* buf, int nbytes) {
  static const char zeros[4096] = {};
  FuSlot* s = nullptr;
  long long off = 0;
  if (int rc = rec_slot(unit, rec, nbytes, true, s, off)) return rc;
  if (s->hold) return hold_write(unit, *s, rec, off, buf, nbytes);
  const FuWriteGuard guard;
  // Bytes the file already holds are not written again: a record saved
  // unchanged moves nothing, and the changed ones that follow each other
  // reach the file as one run through the stream's buffer.
  // (A record the file holds only in part is written: it is completed.)
  if (nbytes > 0 && off + s->recl <= s->size && holds(unit, *s, rec, off, buf, nbytes)) return kFuOk;
  g_fu.cache[unit].forget(rec);
  g_fu.written = true;
  if ((s->regular && !fault_point(off + s->recl > s->size)) || !seek_to(*s, off, FuLast::Write)) {
    failed(s->name, "write");
    return kFuWriteErr;
  }
  std::FILE* f = s->f;
  bool ok = nbytes == 0 || std::fwrite(buf, 1, static_cast<std::size_t>(nbytes), f) ==
                               static_cast<std::size_t>(nbytes);
  long long at = off + nbytes;
  long long end = off + s->recl;
  if (ok && end > s->size) {
    // Complete a new record with zeros, keeping any bytes the file held.
    long long from = at > s->size ? at : s->size;
    if (from != at) ok = fseeko(f, static_cast<off_t>(from), SEEK_SET) == 0;
    for (at = from; ok && at < end;) {
      std::size_t k = static_cast<std::size_t>(end - at < 4096 ? end - at : 4096);
      ok = std::fwrite(zeros, 1, k, f) == k;
      at += static_cast<long long>(k);
    }
    if (ok) s->size = s->disk = end;
  }
  if (!ok) {
    failed(s->name, "write");
    std::clearerr(f);
    s->last = FuLast::None;
    s->pos = -1;
    return kFuWriteErr;
  }
  s->pos = at;
  if (s->dirty_from == s->dirty_to) s->dirty_from = s->dirty_to = off;
  s->dirty_from = std::min(s->dirty_from, off);
  s->dirty_to = std::max(s->dirty_to, at);
  return kFuOk;
}

bool funit_exists(Str path) {
  std::string p = path_of(path);
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

namespace {

void stamp_of(const struct stat& st, FuStamp& stamp) {
  stamp.dev = static_cast<unsigned long long>(st.st_dev);
  stamp.ino = static_cast<unsigned long long>(st.st_ino);
  stamp.size = static_cast<long long>(st.st_size);
  stamp.mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  stamp.ctime_ns = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}

}  // namespace

bool funit_stamp(Str path, FuStamp& stamp) {
  const std::string p = path_of(path);
  struct stat st;
  if (p.empty() || ::stat(p.c_str(), &st) != 0) return false;
  stamp_of(st, stamp);
  return true;
}

bool funit_unit_stamp(int unit, FuStamp& stamp) {
  const FuSlot* s = slot_of(unit);
  struct stat st;
  if (!s || !s->f || s->stdstream || ::fstat(fileno(s->f), &st) != 0) return false;
  stamp_of(st, stamp);
  return true;
}

bool funit_open_stamp(int unit, FuStamp& stamp) {
  const FuSlot* s = slot_of(unit);
  if (!s || !s->f || s->stdstream) return false;
  stamp_of(s->opened, stamp);
  return true;
}

bool funit_opened(int unit) {
  const FuSlot* s = slot_of(unit);
  return s && (s->f || s->pending);
}

int funit_number(Str path) {
  std::string p = path_of(path);
  struct stat st;
  if (p.empty() || ::stat(p.c_str(), &st) != 0) return -1;
  fu_ready();
  for (int u = 1; u <= kFuMaxUnit; ++u) {
    const FuSlot& o = g_fu.unit[u];
    if (o.f && !o.stdstream && !o.name.empty() && o.dev == st.st_dev && o.ino == st.st_ino)
      return u;
  }
  return -1;
}

Str funit_name(int unit) {
  const FuSlot* s = slot_of(unit);
  return s && (s->f || s->pending) ? Str(s->name) : Str();
}

int funit_recl(int unit) {
  const FuSlot* s = slot_of(unit);
  return s && s->f ? s->recl : 0;
}

long long funit_size(int unit) {
  const FuSlot* s = slot_of(unit);
  return s && s->f && s->access == FuAccess::Direct ? s->size : -1;
}

long long funit_cache_bytes() {
  long long n = 0;
  for (const FuRecCache& c : g_fu.cache) n += static_cast<long long>(c.capacity);
  return n;
}

// ---------------------------------------------------------------------------
// Held writes, the journal and the commit.

namespace {

constexpr char kJournalHead[8] = {'T', 'V', 'X', 'J', 'R', 'N', 'L', '1'};
constexpr char kJournalEnd[8] = {'T', 'V', 'X', 'J', 'E', 'N', 'D', '1'};

std::string folder_of(const std::string& path) {
  const std::size_t k = path.rfind('/');
  if (k == std::string::npos) return ".";
  return k == 0 ? std::string("/") : path.substr(0, k);
}

std::string base_of(const std::string& path) {
  const std::size_t k = path.rfind('/');
  return k == std::string::npos ? path : path.substr(k + 1);
}

// Writes n bytes at offset off of fd, whose file holds size bytes.
bool write_at(int fd, const char* from, long long n, long long off, long long size) {
  for (long long put = 0; put < n;) {
    if (!fault_point(off + n > size)) return false;
    const ssize_t k = pwrite(fd, from + put, static_cast<std::size_t>(n - put),
                             static_cast<off_t>(off + put));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    put += k;
  }
  return true;
}

bool sync_fd(int fd) {
  fault_point(false);
  return ::fsync(fd) == 0;
}

// Makes the folder's entries (a journal made or removed) durable. A file
// system that cannot sync a folder (EINVAL) orders its entries itself.
bool sync_folder(const std::string& folder) {
  fault_point(false);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

bool remove_file(const std::string& path) {
  fault_point(false, true);
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::uint64_t check_sum(const char* p, std::size_t n) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::size_t k = 0; k < n; ++k) h = (h ^ static_cast<unsigned char>(p[k])) * 1099511628211ull;
  return h;
}

template <class T>
void put(std::string& j, T v) {
  j.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A file of a journal: its name (in the journal's folder), its size before
// the commit, and the old bytes of its records the commit overwrites.
struct JournalFile {
  std::string name;
  long long size = 0;
  int recl = 0;
  std::vector<std::pair<long long, const char*>> recs;  // offset, recl bytes
};

// Reads a journal; false when it is not whole (cut while being written).
bool parse_journal(const std::string& j, std::vector<JournalFile>& files) {
  std::size_t at = 0;
  auto take = [&](void* to, std::size_t n) {
    if (j.size() - at < n) return false;
    std::memcpy(to, j.data() + at, n);
    at += n;
    return true;
  };
  const std::size_t tail = sizeof(std::uint64_t) + sizeof kJournalEnd;
  if (j.size() < sizeof kJournalHead + tail || std::memcmp(j.data(), kJournalHead, 8) != 0 ||
      std::memcmp(j.data() + j.size() - 8, kJournalEnd, 8) != 0)
    return false;
  std::uint64_t sum = 0;
  std::memcpy(&sum, j.data() + j.size() - tail, sizeof sum);
  if (sum != check_sum(j.data(), j.size() - tail)) return false;
  at = sizeof kJournalHead;
  std::uint32_t nfiles = 0;
  if (!take(&nfiles, sizeof nfiles) || nfiles > kFuMaxUnit) return false;
  files.assign(nfiles, JournalFile{});
  for (JournalFile& f : files) {
    std::uint32_t len = 0, nrec = 0;
    if (!take(&len, sizeof len) || len == 0 || len > 4096 || j.size() - at < len) return false;
    f.name.assign(j.data() + at, len);
    at += len;
    if (!take(&f.size, sizeof f.size) || !take(&f.recl, sizeof f.recl) ||
        !take(&nrec, sizeof nrec) || f.size < 0 || f.recl <= 0)
      return false;
    for (std::uint32_t k = 0; k < nrec; ++k) {
      long long off = 0;
      if (!take(&off, sizeof off) || off < 0 || j.size() - at < static_cast<std::size_t>(f.recl))
        return false;
      f.recs.emplace_back(off, j.data() + at);
      at += static_cast<std::size_t>(f.recl);
    }
  }
  return at == j.size() - tail;
}

// Writes the old bytes back and cuts each file to its old size; fds[k] is
// files[k]'s file, open for writing (closed here).
bool apply_journal(const std::vector<JournalFile>& files, const std::vector<int>& fds,
                   const std::string& folder) {
  bool ok = true;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const JournalFile& f = files[k];
    const int fd = fds[k];
    bool done = ok;
    for (const auto& [off, bytes] : f.recs)
      done = done && write_at(fd, bytes, std::min<long long>(f.recl, f.size - off), off, f.size);
    done = done && (fault_point(false, true), ::ftruncate(fd, static_cast<off_t>(f.size)) == 0) &&
           sync_fd(fd);
    if (ok && !done) failed(folder + "/" + f.name, "restore");
    ok = done;
    ::close(fd);
  }
  return ok;
}

// A journal's file name that may be opened: a plain name (no folder part, not
// "." or "..") that is one of own.
bool own_name(const std::string& name, std::span<const std::string> own) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return false;
  return std::find(own.begin(), own.end(), name) != own.end();
}

// Opens every file of the journal for the restore, before any is written:
// false (nothing opened, nothing touched) when one is not an own name, is
// missing, is not a regular file, is a link or has another name (a hard
// link to a file elsewhere, which the restore would rewrite).
bool open_journal_files(const std::vector<JournalFile>& files, std::span<const std::string> own,
                        const std::string& folder, std::vector<int>& fds) {
  fds.clear();
  for (const JournalFile& f : files) {
    const std::string path = folder + "/" + f.name;
    int fd = -1;
    struct stat st;
    if (own_name(f.name, own)) fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)) {
      ::close(fd);
      fd = -1;
    }
    if (fd < 0) {
      g_fu.why = path + ": the journal names a file that is not one of its database's";
      for (int d : fds) ::close(d);
      fds.clear();
      return false;
    }
    fds.push_back(fd);
  }
  return true;
}

// Reads the whole file at path into j; false (errno set) when it cannot.
bool read_file(const std::string& path, std::string& j) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    g_fu.why = path + ": not a regular file";  // a folder, a pipe or a device is no journal
    errno = EINVAL;
    ok = false;
  }
  if (ok) {
    j.assign(static_cast<std::size_t>(st.st_size), '\0');
    ok = read_at(fd, j.data(), st.st_size, 0);
  }
  ::close(fd);
  return ok;
}

}  // namespace

int funit_hold_writes(int unit) {
  const FuWriteGuard guard;
  FuSlot* s = slot_of(unit);
  if (!s) return kFuBadUnit;
  if (!s->f) return kFuNotOpen;
  if (s->access != FuAccess::Direct || !can_write(*s) || !s->regular || s->name.empty())
    return kFuBadMode;
  if (s->last == FuLast::Write && std::fflush(s->f) != 0) return kFuWriteErr;
  s->hold = true;
  return kFuOk;
}

bool funit_holds(int unit) {
  const FuSlot* s = slot_of(unit);
  return s != nullptr && s->f != nullptr && s->hold;
}

int funit_commit(const int* units, int n, Str journal) {
  const FuWriteGuard guard;
  g_fu.why.clear();
  struct Part {
    int unit;
    FuSlot* s;
    std::vector<long> recs;  // held records that differ from the file's, ascending
  };
  std::vector<Part> parts;
  std::vector<char> old;
  bool any = false;
  for (int k = 0; k < n; ++k) {
    FuSlot* s = slot_of(units[k]);
    if (!s || !s->f || !s->hold) return kFuBadMode;
    const FuHeld& h = g_fu.held[units[k]];
    Part p{units[k], s, {}};
    old.resize(static_cast<std::size_t>(s->recl));
    for (const auto& [rec, at] : h.at) {
      const long long off = static_cast<long long>(rec - 1) * s->recl;
      // A record changed and changed back is not written.
      if (off + s->recl <= s->disk && read_at(fileno(s->f), old.data(), s->recl, off) &&
          std::memcmp(old.data(), h.pool.data() + at, old.size()) == 0)
        continue;
      p.recs.push_back(rec);
    }
    std::sort(p.recs.begin(), p.recs.end());
    any = any || !p.recs.empty();
    parts.push_back(std::move(p));
  }
  auto settle = [&parts] {
    for (Part& p : parts) {
      p.s->disk = p.s->size;
      g_fu.held[p.unit] = FuHeld{};
      g_fu.cache[p.unit].reset();
    }
  };
  if (!any) {
    settle();
    return kFuOk;
  }

  // 1. The journal: each file's name and size and the old bytes of the
  // records to be overwritten, with a check sum; made durable.
  const std::string jpath = path_of(journal);
  const std::string folder = folder_of(jpath);
  std::string j(kJournalHead, sizeof kJournalHead);
  put(j, static_cast<std::uint32_t>(parts.size()));
  for (const Part& p : parts) {
    const std::string name = base_of(p.s->name);
    put(j, static_cast<std::uint32_t>(name.size()));
    j += name;
    put(j, p.s->disk);
    put(j, static_cast<std::int32_t>(p.s->recl));
    std::uint32_t nold = 0;
    for (long rec : p.recs) nold += static_cast<long long>(rec - 1) * p.s->recl < p.s->disk;
    put(j, nold);
    for (long rec : p.recs) {
      const long long off = static_cast<long long>(rec - 1) * p.s->recl;
      if (off >= p.s->disk) continue;
      put(j, off);
      const std::size_t at = j.size();
      j.resize(at + static_cast<std::size_t>(p.s->recl), '\0');
      if (!read_at(fileno(p.s->f), j.data() + at, std::min<long long>(p.s->recl, p.s->disk - off), off)) {
        failed(p.s->name, "read");
        return kFuWriteErr;
      }
    }
  }
  put(j, check_sum(j.data(), j.size()));
  j.append(kJournalEnd, sizeof kJournalEnd);
  // A new file, never one already there: a link planted under the
  // journal's name (symbolic or hard) is removed, not written through.
  // (No journal of the files can be there: a writer's attach undid it.)
  ::unlink(jpath.c_str());
  const int jfd = ::open(jpath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (jfd < 0) {
    failed(jpath, "create");
    return kFuWriteErr;
  }
  bool ok = write_at(jfd, j.data(), static_cast<long long>(j.size()), 0, 0) && sync_fd(jfd);
  if (!ok) failed(jpath, "write");
  ::close(jfd);
  if (ok && !sync_folder(folder)) {
    failed(folder, "sync");
    ok = false;
  }
  if (!ok) {
    remove_file(jpath);  // no file was touched
    return kFuWriteErr;
  }

  // 2. The held records, runs of consecutive records in one write each;
  // then every file made durable.
  std::vector<char> run;
  for (Part& p : parts) {
    const FuHeld& h = g_fu.held[p.unit];
    const int fd = fileno(p.s->f);
    long long size = p.s->disk;
    for (std::size_t a = 0; ok && a < p.recs.size();) {
      std::size_t b = a + 1;
      while (b < p.recs.size() && p.recs[b] == p.recs[b - 1] + 1) ++b;
      run.clear();
      for (std::size_t k = a; k < b; ++k) {
        const char* r = h.pool.data() + h.at.at(p.recs[k]);
        run.insert(run.end(), r, r + p.s->recl);
      }
      const long long off = static_cast<long long>(p.recs[a] - 1) * p.s->recl;
      ok = write_at(fd, run.data(), static_cast<long long>(run.size()), off, size);
      if (!ok) failed(p.s->name, "write");
      size = std::max(size, off + static_cast<long long>(run.size()));
      a = b;
    }
    if (!ok) break;
  }
  for (Part& p : parts) {
    if (!ok) break;
    if (p.recs.empty()) continue;
    ok = sync_fd(fileno(p.s->f));
    if (!ok) failed(p.s->name, "sync");
  }
  if (!ok) {
    // The files back as they were, from the journal; kept for the next open
    // when even that fails.
    std::vector<JournalFile> files;
    const int e = errno;
    std::vector<int> fds;
    std::vector<std::string> own;
    for (const Part& p : parts) own.push_back(base_of(p.s->name));
    if (parse_journal(j, files) && open_journal_files(files, own, folder, fds) &&
        apply_journal(files, fds, folder)) {
      remove_file(jpath);
      sync_folder(folder);
    }
    errno = e;
    for (Part& p : parts) g_fu.cache[p.unit].reset();
    return kFuWriteErr;
  }

  // 3. The journal removed: the moment every file takes its new state.
  if (!remove_file(jpath) || !sync_folder(folder)) {
    failed(jpath, "remove");
    return kFuWriteErr;
  }
  settle();
  return kFuOk;
}

int funit_recover(Str journal, std::span<const std::string> own) {
  const FuWriteGuard guard;
  g_fu.why.clear();
  const std::string jpath = path_of(journal);
  if (jpath.empty()) return kFuOk;
  std::string j;
  if (!read_file(jpath, j)) {
    if (errno == ENOENT) return kFuOk;
    if (g_fu.why.empty()) failed(jpath, "read");
    return kFuWriteErr;
  }
  const std::string folder = folder_of(jpath);
  std::vector<JournalFile> files;
  // A journal that is not whole was cut before any file was written.
  if (parse_journal(j, files)) {
    std::vector<int> fds;
    if (!open_journal_files(files, own, folder, fds)) return kFuBadArgs;
    if (!apply_journal(files, fds, folder)) return kFuWriteErr;
  }
  if (!remove_file(jpath) || !sync_folder(folder)) {
    failed(jpath, "remove");
    return kFuWriteErr;
  }
  return kFuOk;
}

int funit_discard(Str journal, std::span<const std::string> own) {
  g_fu.why.clear();
  const std::string jpath = path_of(journal);
  if (jpath.empty()) return kFuOk;
  std::string j;
  int rc = kFuOk;
  if (!read_file(jpath, j)) {
    if (errno == ENOENT) return kFuOk;
    if (g_fu.why.empty()) failed(jpath, "read");
    return kFuWriteErr;
  }
  std::vector<JournalFile> files;
  if (parse_journal(j, files))
    for (const JournalFile& f : files)
      if (!own_name(f.name, own)) {
        g_fu.why = folder_of(jpath) + "/" + f.name + ": the journal names a file that is not one of its group's";
        rc = kFuBadArgs;
        break;
      }
  if (!remove_file(jpath)) {
    failed(jpath, "remove");
    return kFuWriteErr;
  }
  return rc;
}

Str funit_error() { return Str(g_fu.why); }

}  // namespace tvx
