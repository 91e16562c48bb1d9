// Case open: resets every store, names and opens the run's files, attaches
// the database file group, checks its identity, restores the problem-level
// and case-level record families, loads the problem, starts the
// thermodynamic methods and the correlation library, checks the data-fill
// level and expands the stored column results.
//
// The blocks of the open database live here: the run file names, the file
// unit block, the case file control block (with the problem and case master
// blocks, the case index and the place of the problem directory block, whose
// words the problem load declares in comrd.hpp), the case status block
// (data set "OLD" of the case master block) and the GLOBAL array.
#pragma once
#include <array>
#include <cstdint>

#include "datamgr/dsproto.hpp"
#include "datamgr/fiinit.hpp"
#include "datamgr/mbfind.hpp"
#include "datamgr/open2.hpp"  // RunFileNames, g_t8names
#include "dbaccess/comrd.hpp"
#include "platform/ftext.hpp"
#include "platform/funit.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace t8 {
inline constexpr INTEGER kGroup = 21;          // file group of the database
inline constexpr INTEGER kSizeCode = 1;        // records of 125 words in unit 1
inline constexpr INTEGER kReadWrite = 20;      // open mode of the case open
inline constexpr INTEGER kReadOnly = 10;       // open mode that clears instead of saving
inline constexpr INTEGER kKeep = 3;            // detach and close option that keeps the files
inline constexpr const char* kGroupName = "TARVX";
inline constexpr int kIdentLen = 12;           // product, version and edition texts
inline constexpr const char* kProduct = "TARVEX";
inline constexpr const char* kVersion = "5.5";
inline constexpr const char* kEdition = "Standard";  // the library's own edition name
inline constexpr int kEditionLen = 8;
inline constexpr int kCaseNameLen = 12;
inline constexpr const char* kBaseCase = "BASECASE";
inline constexpr INTEGER kMasterDim = mb::kProblemDim;  // problem and case master blocks
inline constexpr INTEGER kGlobalWords = 100;            // the GLOBAL array
// The default work directory, "\T8CALC\" in this platform's path form.
inline constexpr const char* kDefaultWorkDir = "/T8CALC/";
inline constexpr const char* kRunFile = "tarvx";   // message and support file name
inline constexpr const char* kMessageExt = "err";
inline constexpr const char* kSupportExt = "sp";    // the data manager appends the unit digit
inline constexpr const char* kOutputExt = "pds";
inline constexpr const char* kDatabaseExt = "tx";   // the data manager appends 1 to 3
// FIOPEN types of the run's sequential files.
inline constexpr INTEGER kOutputType = 5;    // formatted, created when absent
inline constexpr INTEGER kMessageType = 11;  // formatted, existing, read-only and shared
}  // namespace t8

// File unit block: the units of the open files; -1 when unassigned.
struct FileUnitBlock {
  INTEGER database = -1;  // database group handle (its sequence number)
  INTEGER support = -1;   // support group handle
  INTEGER message = -1;   // message file
  INTEGER output = -1;    // output file, the report unit
  std::array<INTEGER, 3> output_copy = {-1, -1, -1};  // the output unit's further places
  INTEGER console_in = -1;
  INTEGER console_out = -1;
};

extern FileUnitBlock g_t8units;

// Case file control block.
struct CaseFileControl {
  INTEGER mode = 0;         // open mode of the database group: 20 read and write, 10 read only
  INTEGER seq = 0;          // the database group's sequence number; 0 while none is attached
  INTEGER master_len = 0;   // problem master block length and address as the attach returned them
  INTEGER master_addr = 0;
  INTEGER master_dp[dp::kLen] = {};  // disk pointer of the problem master block
  INTEGER case_master_dp[dp::kLen] = {};  // disk pointer of the current case's master block
  DsHeader<0, 0, 1, 0> case_head;    // data set "CASE": the case index's pointer
  // Where the problem directory block (data set "OLD", g_pdir) lies and the
  // value word of its master-block entry.
  INTEGER pdir_dp[dp::kLen] = {};
  INTEGER pdir_value = 0;
  FChar<t8::kCaseNameLen> case_name;  // the current case; blank when no case is open
  std::array<INTEGER, t8::kMasterDim> master = {};       // problem master block
  std::array<INTEGER, t8::kMasterDim> case_master = {};  // case master block
};

extern CaseFileControl g_t8case;

// Case status block: data set "OLD" of the case master block.
namespace cstat {
inline constexpr int kSolution = 5;  // solution flag: 0 when the case was not solved
}  // namespace cstat

using CaseStatus = DsHeader<ds::kOldCaseHead.nint, ds::kOldCaseHead.nreal,
                            ds::kOldCaseHead.npnt, ds::kOldCaseHead.nchar>;
extern CaseStatus g_cstat;

// The GLOBAL array, stored as data set "GLOBAL".
extern std::array<INTEGER, t8::kGlobalWords> g_t8global;

// Opens the database named dbname (without extension) with the work
// directory workdir (blank: the default work directory) and returns the
// output file's unit in iout. A positive open flag also fills the user unit
// factor and user component property blocks (the calculation exchange block
// of that branch has no reader here and is left out). When a
// database is still open from an earlier call, it is closed first (saved and
// its files closed) before the stores are reset. Every step ends the run on
// failure.
void OPEN2(Str dbname, Str workdir, INTEGER& iout, INTEGER open_flag);

// Resets the problem blocks to their defaults and marks every unit of the
// file unit block unassigned.
void T8INIT();

// Attaches the database group (stem followed by the unit digits) in open
// mode iomode, checks its identity and restores the problem-level data with
// the restore mode; handle receives the group's sequence number.
void T8OLDF(INTEGER& handle, Str stem, INTEGER mode, INTEGER iomode);

// Reopens the case the problem directory block names.
void T8FIX();

// Closes the current case and opens the named one (blank: "BASECASE").
// status 1 when the case is not in the case index: then no case is current
// and the case families are new and empty, so that every count of the case
// is 0 and nothing of another case remains.
void T8OLDC(Str name, INTEGER mode, INTEGER& status);

// The library's own edition name (8 characters, in/out): the standard edition
// keeps "Standard".
void SPDBNM(Txt edition);

// Decides the data-fill level after the problem load: complete ("SET") unless
// a normal unit still needs its stored results expanded.
void PAISFL();

// Keyword operations on the data-fill level (word 26 of the GCL live block):
// "SET" makes it its units digit plus 10; "CHECK" compares it with value
// (0 equal, 1 greater, -1 smaller); "COMPLETE" gives 1 when it is 10 or
// more, else 0; any other keyword gives 99.
void IFILLR(Str keyword, INTEGER value, INTEGER& result);

// The message of the "COMPLETE" abort (266 characters).
extern const char* const kIncompleteMessage;

// The problem directory block (g_pdir) as the data-set routines take it:
// the integer words data set "OLD" stores, no reals, pointers or text.
DsHeaderRef t8_pdir_ref();

// True while a database group opened by OPEN2 is attached.
bool t8_database_open();

// What tells the open database from any other, and from itself changed:
// the stem its files were opened by, the stamp of each of its three files
// (with the change time, which no call sets back) and its identity texts
// (as the attach read them). known is false until an open has attached its
// group and stamped every file. Equal stamps do not prove equal bytes (a
// rewrite in place within the times' resolution keeps them): the open
// forms the query tables again from the files it opened (PAOPEN) where the
// identity would keep them.
struct DatabaseIdentity {
  bool known = false;
  FChar<kFiNameLen> stem;
  std::array<FuStamp, 3> files = {};
  FChar<t8::kIdentLen> product, version, edition;
  bool operator==(const DatabaseIdentity& o) const {
    return known == o.known && stem.c == o.stem.c && files == o.files && product.c == o.product.c &&
           version.c == o.version.c && edition.c == o.edition.c;
  }
};

// The identity of the database opened last (reset by the start-up).
extern DatabaseIdentity g_t8ident;

// Start-up state: no database open, every block at its start value.
void t8_forget();

// The drop of the export boundary after a caught stop: the last fatal
// message written to the output file of the open database, then SYINIT
// (nothing is written back; the files are closed as they are).
void sy_drop();

// Writes the lines of the last fatal message to the output file (when it is
// open) and forgets them.
void t8_fatal_to_output();

}  // namespace tvx
