// Sectored blocks: word layout, disk pointers, the current-block tables and
// sector access.
//
// A sectored block is an array of 4-byte words: a 22-word header, the sizing
// values, the directories of the kinds that have sectors, then the sectors of
// kinds 1..5, a padding word when needed, the kind-6 sectors, another padding
// word when needed and the kind-7 sectors. The same image lies in the core
// arena, in a caller's array and on disk. Offsets are 0-based word offsets
// from the block's first word.
//
// One block at a time is current: its header and directories are copied into
// the current-block tables, with each sector's position in memory, so that
// item j of sector s of kind k is element pos(k, s) + j of the kind's view
// (integer words for kinds 1..4, single for 5, real for 6, double for 7) of
// the arena, or of the caller's array for a block held in one.
//
// Every header, directory and count taken from a block image is checked
// against the block's total length and the length of the area holding it
// before use; a block that does not pass ends the run with the layer's abort.
#pragma once
#include "platform/fview.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace sb {
// Header words.
inline constexpr int kHeaderLen = 22;
inline constexpr int kType = 1;      // block type code
inline constexpr int kSub = 2;       // sub-identifier
inline constexpr int kTotal = 3;     // total length in words
inline constexpr int kPart = 4;      // part length: leading words holding data
inline constexpr int kHdrLen = 5;    // offset of the first sector
inline constexpr int kSub2 = 6;      // second identifier
inline constexpr int kNSiz = 7;      // number of sizing values
inline constexpr int kCount = 7;     // + kind: sectors of the kind (words 8..14)
inline constexpr int kSizOff = 15;   // offset of the sizing values, or unassigned
inline constexpr int kDirOff = 15;   // + kind: offset of the kind's directory (words 16..22)

// Sector kinds, in this order everywhere.
inline constexpr int kKinds = 7;
inline constexpr int kDP = 1;    // disk pointer entries
inline constexpr int kVAT = 2;   // VAT entries
inline constexpr int kSys = 3;   // system words
inline constexpr int kInt = 4;   // INTEGER
inline constexpr int kSgl = 5;   // SINGLE
inline constexpr int kReal = 6;  // REAL (8 bytes)
inline constexpr int kDbl = 7;   // DOUBLE (8 bytes)

inline constexpr int kMaxSectors = 250;  // per kind
inline constexpr int kMaxSizing = 250;

// Directory arrays per sector: kinds 1, 2 count, offset, entry length;
// kinds 3..7 length, offset.
constexpr int dir_arrays(int kind) { return kind <= kVAT ? 3 : 2; }

// Block type codes (header word 1, disk pointer word 2).
inline constexpr INTEGER kTypeSectored = 1;
inline constexpr INTEGER kTypeMaster = 2;
inline constexpr INTEGER kTypeShortcut = 3;
inline constexpr INTEGER kTypeInt = 4;
inline constexpr INTEGER kTypeReal = 5;
inline constexpr INTEGER kTypeSingle = 6;
inline constexpr INTEGER kTypeDouble = 7;
inline constexpr INTEGER kTypeChar = 8;
inline constexpr INTEGER kTypePointer = 9;
inline constexpr INTEGER kTypePaged = 10;
inline constexpr INTEGER kTypeIndex = 11;

inline constexpr INTEGER kDpEntry = 9;   // primary disk-pointer entry length
inline constexpr INTEGER kVatEntry = 4;  // VAT entry length of a single-sector block
}  // namespace sb

// Disk pointer words (9 INTEGER words).
namespace dp {
inline constexpr int kLen = 9;
inline constexpr int kSecondary = 1;  // in a sector entry: its secondary sector; else 0
inline constexpr int kType = 2;       // header word 1
inline constexpr int kSub = 3;        // header word 2
inline constexpr int kTotal = 4;      // header word 3, "TOT LEN"
inline constexpr int kPart = 5;       // header word 4, "PRT LEN"
inline constexpr int kHdrLen = 6;     // header word 5, "HDR LEN"
inline constexpr int kSub2 = 7;       // header word 6
inline constexpr int kAddress = 8;    // block address, "POINTER"; 990000000 no block
inline constexpr int kSpare = 9;
}  // namespace dp

// Current-block tables (one global block).
struct SbTables {
  INTEGER hdr[sb::kHeaderLen] = {};        // header words 1..22
  INTEGER siz[sb::kMaxSizing] = {};        // sizing values 1..250
  INTEGER dirpos[sb::kKinds] = {};         // directory positions (offset + base)
  INTEGER cnt[sb::kKinds][sb::kMaxSectors] = {};   // entry count or length in items
  INTEGER elen[2][sb::kMaxSectors] = {};           // entry length, kinds 1 and 2
  INTEGER off[sb::kKinds][sb::kMaxSectors] = {};   // sector offset
  INTEGER pos[sb::kKinds][sb::kMaxSectors] = {};   // sector position in its kind's view
  INTEGER base = 0;        // base the positions were set from (core index, or 0)
  bool in_arena = false;   // positions index the arena (else a caller's array)
  FChar<6> routine;        // public block routine last entered

  // 1-based accessors.
  INTEGER& h(int w) { return hdr[w - 1]; }
  INTEGER& nsect(int kind) { return hdr[sb::kCount + kind - 1]; }
  INTEGER& nsiz() { return hdr[sb::kNSiz - 1]; }
  INTEGER& sizing(int s) { return siz[s - 1]; }
  INTEGER& count(int kind, int s) { return cnt[kind - 1][s - 1]; }
  INTEGER& entlen(int kind, int s) { return elen[kind - 1][s - 1]; }
  INTEGER& offset(int kind, int s) { return off[kind - 1][s - 1]; }
  INTEGER& position(int kind, int s) { return pos[kind - 1][s - 1]; }
  INTEGER& dir(int kind) { return dirpos[kind - 1]; }
};

extern SbTables g_sb;

// Ends the run with the block layer's abort ("SB"), naming the failing
// routine and the public routine last entered (g_sb.routine).
[[noreturn]] void sb_abort(Str routine, Str message);

// Records routine as the block layer's current routine.
inline void sb_enter(Str routine) { g_sb.routine.assign(routine); }

// Start-up reset of the tables.
void SBINIT();

// Clears the tables for the counts in force: sizing values, counts and entry
// lengths 0, offsets and positions unassigned.
void SBCLR();

// Makes the block image current: header, sizing values and directories are
// checked against len (the words of the area holding the block) and copied
// into the tables. Positions are not set.
void SBSET(INTEGER len, const INTEGER* block);

// SBSET of the block at core index icore (its word w is integer word
// icore + w) or in a caller's array, then SBCVTL and SBCVTP with the base
// icore or 0.
void SBSETC(INTEGER len, INTEGER icore);
void SBSETA(INTEGER len, const INTEGER* array);

// Replaces every negative count or length -s in the tables by sizing value s.
void SBCVTL();

// Sets the directory and sector positions from the offsets and base.
void SBCVTP(INTEGER base, bool in_arena = true);

// Disk-pointer entry resolution in a block image of len words: the offset of
// the primary entry, the pointer words it supplies (lpri), the offset and
// length of the secondary entry (0 when none), and iocc 1 when the primary
// entry is occupied (word 2 non-zero). Sector and entry numbers start at 1.
void SBGP(INTEGER len, const INTEGER* block, INTEGER isct, INTEGER ient, INTEGER ient2,
          INTEGER& iocc, INTEGER& ipos, INTEGER& lpri, INTEGER& ipos2, INTEGER& lsec);

// The 9-word disk pointer of entry ient of disk-pointer sector isct (and
// entry ient2 of its secondary sector, when it names one), into dp.
void SBGET(INTEGER len, const INTEGER* block, INTEGER isct, INTEGER ient, INTEGER ient2,
           INTEGER* dp);
void SBGETC(INTEGER len, INTEGER icore, INTEGER isct, INTEGER ient, INTEGER ient2, INTEGER* dp);
void SBGETA(INTEGER len, const INTEGER* array, INTEGER isct, INTEGER ient, INTEGER ient2,
            INTEGER* dp);

// Stores dp there; pointers sharing a primary entry must agree in its words.
void SBPUT(INTEGER len, INTEGER* block, INTEGER isct, INTEGER ient, INTEGER ient2,
           const INTEGER* dp);
void SBPUTC(INTEGER len, INTEGER icore, INTEGER isct, INTEGER ient, INTEGER ient2,
            const INTEGER* dp);
void SBPUTA(INTEGER len, INTEGER* array, INTEGER isct, INTEGER ient, INTEGER ient2,
            const INTEGER* dp);

// Locates sector isect of kind in the stored block iblk of part length len
// without reading it whole: ilen words at offset ioff. ierr 0 found, 1 no
// block (len < 1 or iblk none), 2 the kind has no such sector or it is empty.
void SBDLOC(INTEGER len, INTEGER iblk, INTEGER kind, INTEGER isect, INTEGER& ierr,
            INTEGER& ilen, INTEGER& ioff);

// Checks the header, sizing values and directories of a block image of len
// words (every sector after the header and inside the total length, which
// lies within len; 8-byte sectors at even offsets); a bad block ends the run
// with routine as the failing routine.
void sb_check(const INTEGER* block, INTEGER len, Str routine);

// The empty disk pointer: nine zero words, word 8 = 990000000.
void SBMISS(INTEGER* dp);

// istat 1 when dp locates no block; else checks its lengths (the run ends
// when they are invalid) and returns 0.
void SBCHKP(const INTEGER* dp, INTEGER& istat);

}  // namespace tvx
