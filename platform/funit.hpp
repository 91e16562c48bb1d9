// File units: a table from unit numbers 1..kFuMaxUnit to open files.
//
// Sequential formatted files are read and written one record (one line) at a
// time; direct-access files hold fixed-length unformatted records addressed
// by a 1-based record number. Units 5 and 6 start connected to the standard
// input and output. Every operation returns an int: 0 success, kFuEof at the
// end of a sequential file, a positive kFu* code for an error. No lock is
// ever taken on a file, so a read-only connection is always a shared one.
#pragma once
#include <signal.h>

#include <span>
#include <string>

#include "platform/ftext.hpp"

namespace tvx {

inline constexpr int kFuMaxUnit = 100;
inline constexpr int kFuStdin = 5;   // preconnected to the standard input
inline constexpr int kFuStdout = 6;  // preconnected to the standard output

// Return codes.
inline constexpr int kFuOk = 0;
inline constexpr int kFuEof = -1;        // end of file on a sequential read
inline constexpr int kFuBadUnit = 1;     // unit number outside 1..kFuMaxUnit
inline constexpr int kFuNotOpen = 2;     // unit not connected
inline constexpr int kFuBadMode = 3;     // operation not allowed by the unit's access, form or action
inline constexpr int kFuBadArgs = 4;     // contradictory or missing open arguments
inline constexpr int kFuBadRecord = 5;   // record number below 1 or transfer longer than the record
inline constexpr int kFuPastEnd = 6;     // direct read of a record the file does not hold
inline constexpr int kFuReadErr = 7;     // the system failed a read
inline constexpr int kFuWriteErr = 8;    // the system failed a write
inline constexpr int kFuCloseErr = 9;    // close or delete failed
inline constexpr int kFuExists = 10;     // status new, but the file exists
inline constexpr int kFuInUse = 11;      // the file is already connected to another unit for writing
inline constexpr int kFuOpenErr = 12;    // any other failure to open (permissions, not a regular file, ...)
inline constexpr int kFuNoMemory = 13;   // storage refused: the open could not allocate its stream
inline constexpr int kFuNotFound = 29;   // status old, but the file does not exist

// Lazy: as Unknown for a file that exists; a sequential file that does not
// is created only by the first write to it (until then the unit reads as an
// empty file and a close leaves no file behind).
enum class FuStatus { Old, New, Unknown, Scratch, Replace, Lazy };
enum class FuAction { Read, ReadWrite, Write };
enum class FuForm { Formatted, Unformatted };
enum class FuAccess { Sequential, Direct };
enum class FuClose { Keep, Delete };

struct FuOpen {
  FuStatus status = FuStatus::Unknown;
  FuAction action = FuAction::ReadWrite;
  FuForm form = FuForm::Formatted;
  FuAccess access = FuAccess::Sequential;
  int recl = 0;  // record length in bytes; required (> 0) for direct access
};

// Connects unit to the file path (trailing blanks ignored; ignored for a
// scratch file, which has no name and disappears at close). A unit already
// connected is closed (kept) first, even when the new open then fails. A
// file may be connected to two units at once only when neither may write it.
int funit_open(int unit, Str path, const FuOpen& how);

// Disconnects unit, deleting its file with FuClose::Delete. Closing a unit
// that is not connected does nothing. Units 5 and 6 are only disconnected:
// the standard streams are never closed.
int funit_close(int unit, FuClose disp = FuClose::Keep);

// Closes (keeps) every unit and connects units 5 and 6 to the standard
// streams again; used by the process stop.
void funit_close_all();

// Reads the next record of a sequential formatted unit into rec, cut or
// blank-padded to rec's length, without the line end (LF, or CR LF). len is
// the record's own length, before cutting or padding.
int funit_read(int unit, Txt rec);
int funit_read(int unit, Txt rec, int& len);

// Writes text as one record of a sequential formatted unit. On a file, the
// record becomes the last one: what followed the write position is cut off.
int funit_write(int unit, Str text);

// The layer's writes never end the process by SIGXFSZ (a file-size limit,
// RLIMIT_FSIZE, as batch schedulers and service managers set): while it
// may write (a stream's write, flush, positioning or close, a write of the
// commit), the signal is blocked in the calling thread, so that a write
// past the limit fails (EFBIG) and the layer answers its write error; a
// SIGXFSZ the write left pending is taken off before the mask is put back
// (one pending before is the host's and stays). Only the outermost guard
// of a thread acts; reads that cannot write take none. A guard costs four
// system calls: a caller that writes a run of records holds one over the
// run, and the writes' own guards inside it cost none.
class FuWriteGuard {
 public:
  explicit FuWriteGuard(bool may_write = true);
  ~FuWriteGuard();
  FuWriteGuard(const FuWriteGuard&) = delete;
  FuWriteGuard& operator=(const FuWriteGuard&) = delete;

 private:
  static bool pending();
  static thread_local int depth_;
  const bool counted_;
  bool masked_ = false;        // this guard blocked the signal
  bool host_pending_ = false;  // one was pending before: the host's
  sigset_t saved_{};
};

// Flushes what the units' streams hold of their writes to the files (the
// standard streams are the host's and are left alone).
// Every write of the layer runs with SIGXFSZ blocked in the calling thread:
// under a file-size limit (RLIMIT_FSIZE) a write past it fails (a write
// error, EFBIG, in funit_error()) and never ends the process; a SIGXFSZ the
// write raised is discarded, one pending before it is left to the host.
void funit_flush_all();

// Positions a sequential unit at its first record.
int funit_rewind(int unit);

// Direct access: moves nbytes (0..recl) between buf and the start of record
// rec (1-based, at byte offset (rec-1)*recl). Reading bytes the file does not
// hold gives kFuPastEnd. Writing past the end extends the file; a record
// written short there is completed with zero bytes, so the file always ends
// on a record boundary.
int funit_read_rec(int unit, long rec, void* buf, int nbytes);
int funit_write_rec(int unit, long rec, const void* buf, int nbytes);

// Inquiries.
bool funit_exists(Str path);    // a file (or directory) of that name exists
bool funit_opened(int unit);    // the unit is connected
int funit_number(Str path);     // unit connected to that file, -1 for none
Str funit_name(int unit);       // name of the unit's file; empty when not connected or scratch
int funit_recl(int unit);       // record length of a direct unit, 0 otherwise
long long funit_size(int unit); // bytes in a direct unit's file, -1 otherwise

// What tells one state of a file from another: its device and inode, size,
// modification time and change time (ns). A file replaced (renamed over) or
// rewritten gets another stamp: its modification time can be set back, but
// the change time, which every write and every setting of the times moves
// to the present, cannot.
struct FuStamp {
  unsigned long long dev = 0, ino = 0;
  long long size = -1, mtime_ns = 0, ctime_ns = 0;
  bool operator==(const FuStamp&) const = default;
};
// The stamp of the file at path; false (stamp untouched) when there is none.
bool funit_stamp(Str path, FuStamp& stamp);
// The stamp of the file unit is connected to, from its open descriptor: the
// file the unit reads, even where its name now names another one (renamed
// over it). False (stamp untouched) for a unit not connected to a file.
bool funit_unit_stamp(int unit, FuStamp& stamp);
// The stamp of that file as the unit's open found it (the open's own status
// call, before any transfer of the connection; for a file a first write
// created, as that write's open found it). False as funit_unit_stamp.
bool funit_open_stamp(int unit, FuStamp& stamp);

// The record caches of the direct units take at most kFuCacheBudget bytes
// together and one read-ahead block for each unit: a unit that finds the
// budget taken still holds one block (kFuReadAhead bytes, or one record
// where a record is longer), which is what a read that misses brings in.
// 1 MiB: an open database connects the support file (its cache at most half
// the budget, 524 kB for the installed one) and the three database files
// (154, 108 and 64 kB of ways for the builder's samples), 850 kB in all;
// with 512 kB, every open of a database gave caches back and made them
// again (506 times in 3,000 inputs of the files fuzz target, 35 now).
inline constexpr long long kFuCacheBudget = 1024 * 1024;
inline constexpr long long kFuReadAhead = 64 * 1024;
// Bytes of records the caches of all units have taken memory for now.
long long funit_cache_bytes();

// Held writes. A direct unit open for writing may hold its writes: from
// funit_hold_writes on, a written record is kept in memory (whole, read
// from the file first) and reads see it there, while the file stays as it
// was; funit_size answers the size the file will have. funit_commit then
// writes the held records of several units so that a cut anywhere (a
// killed process, a full disk, a power loss) leaves every file as it was
// before or every file as it is after: see funit.cpp. A unit closed
// without a commit forgets what it held.
int funit_hold_writes(int unit);
bool funit_holds(int unit);  // the unit holds its writes

// Writes the records units[0..n) hold to their files as one change, through
// the journal file at path (beside the files): 0 when written, or when
// nothing differs from the files (then nothing is written at all);
// kFuWriteErr when they could not be written: the files are then as they
// were (the journal restored them) and funit_error() tells why; the units
// keep what they hold. kFuBadMode for a unit that does not hold writes.
int funit_commit(const int* units, int n, Str journal);

// Brings the files of an earlier commit cut short back to their state before
// it, when the journal at path says it began writing them, and removes the
// journal; nothing when there is none. Only a writer of the files runs it:
// a reader leaves a journal alone. The journal is trusted with nothing but
// the files `own` names (plain file names in the journal's folder, no path
// parts): one that names any other file, or one of them that is missing or
// is not a regular file, is refused before anything is touched (the files
// and the journal stay as they are). 0 done; kFuBadArgs refused;
// kFuWriteErr when the files could not be restored (the journal stays for
// the next try).
int funit_recover(Str journal, std::span<const std::string> own);

// Removes the journal at path without undoing it: the files it names are
// never opened (a writer that replaces them all anyway has nothing to
// restore, and a file named there may be a link to one elsewhere). 0 when
// there was none, or it named only files of `own` (or was cut short);
// kFuBadArgs when it named another file (funit_error() names it), removed
// all the same; kFuWriteErr when it could not be read or removed (a folder
// of that name, a pipe).
int funit_discard(Str journal, std::span<const std::string> own);

// The system's reason for the last failed commit, recovery or write, as a
// text naming the file ("db_tmp.tx2: write: No space left on device");
// empty when none.
Str funit_error();

// Fault injection of the tests (production leaves it zero). Each system
// call that writes a file (a write, an fsync of a file or a folder, a
// truncation, a removal) is one call: the call numbered kill_at ends the
// process with SIGKILL before it is made, and from the call numbered
// full_from on every write that would make a file longer fails as on a
// full disk (ENOSPC), until a call gives space back (a file removed or
// cut shorter).
struct FuFaults {
  long long calls = 0;
  long long kill_at = 0;
  long long full_from = 0;
};
extern FuFaults g_fu_faults;

}  // namespace tvx
