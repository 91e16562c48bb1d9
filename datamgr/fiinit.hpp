// File layer: the file-system tables, start-up, the unit pool and the error
// report of the layer.
//
// A file group is up to nine direct-access files of fixed-length records
// (units 1..9), attached together. A unit code is 10 x group id + unit
// number; a block address is unit code x 1,000,000 + record number. Record 1
// of unit 1 is the group description record, record 2 the free-space table.
// Records hold little-endian 4-byte words and are transferred as raw words.
#pragma once
#include <bit>

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

static_assert(std::endian::native == std::endian::little,
              "group files hold little-endian words and are transferred as raw words");

inline constexpr int kFiUnits = 100;        // file unit numbers 1..100
inline constexpr int kFiSlots = 25;         // unit slots of attached groups
inline constexpr int kFiGroups = 10;        // attached groups (sequence numbers 1..10)
inline constexpr int kFiGroupUnits = 9;     // units of one group
inline constexpr int kFiNameLen = 260;      // file names and default name parts
inline constexpr int kFiMsgNameLen = 232;   // characters of a name shown in an abort
inline constexpr int kFiRecBase = 125;      // record length of size code 1, in words
inline constexpr int kFiMaxSizeCode = 4;    // record lengths 125, 250, 500, 1000
inline constexpr int kFiMaxRecl = 1000;     // longest record, in words
inline constexpr int kFiMaxGroupId = 213;   // keeps block addresses inside INTEGER
inline constexpr INTEGER kFiAddrUnit = 1000000;  // unit code multiplier of a block address
inline constexpr INTEGER kFiMaxRecord = 999999;  // last record number of a unit
inline constexpr INTEGER kFiNoUnitCode = kNone / kFiAddrUnit;  // 990: unit code of "no block"
inline constexpr int kFiCostPerRecord = 35;  // placement cost of one record written

// Record length in words of a record-size code 1..4.
constexpr INTEGER fi_recl(INTEGER code) { return kFiRecBase << (code - 1); }

// Words of the group description record (record 1 of unit 1; only the first
// 125 words are read). Unit k's words are base + k.
namespace gdr {
inline constexpr int kWords = 125;
inline constexpr int kGroup = 1;       // group id
inline constexpr int kUnits = 2;       // units of the group, 1..9
inline constexpr int kReadOnly = 3;    // 1: every unit is read-only
inline constexpr int kMasterLen = 5;   // total length of the group's master block
inline constexpr int kMasterPtr = 6;   // block address of the group's master block
inline constexpr int kExists = 10;     // + k: 1 when unit k's file has been created
inline constexpr int kRecl = 20;       // + k: record length of unit k, in words
inline constexpr int kFileText = 31;   // 3 words: text of the product that wrote the group
inline constexpr int kFileWords = 3;
inline constexpr int kLevelText = 34;  // 3 words: its version
inline constexpr int kLevelWords = 3;
inline constexpr int kDescText = 41;   // 25 words: its edition
inline constexpr int kDescWords = 25;
// The set stamp, in words the attach of the layout does not read otherwise:
// word 7 the mark kSetMark, words 8 and 9 a stamp that the writer makes new
// for each set of files it writes together. Where word 7 holds the mark,
// record 1 of every other unit of the group holds no data but the same
// three words, so that an attach tells a set of files written together from
// files of different sets (a file replaced alone); a group without the
// mark has its data from record 1 of those units and is not checked.
inline constexpr int kSetMarkWord = 7;
inline constexpr int kSetStampWord = 8;  // 2 words
inline constexpr int kSetWords = 3;      // mark and stamp
inline constexpr INTEGER kSetMark = 0x53585654;  // "TVXS", little-endian
}  // namespace gdr

// Words of the free-space table (record 2 of unit 1): 62 hole slots, each a
// size in records of its unit and the block address of its first record.
// Slot u (1..9) holds the largest hole of unit u after a sort, slots 10..NH
// further holes by decreasing size, then holes freed since the last sort.
namespace fst {
inline constexpr int kWords = 125;
inline constexpr int kCount = 1;       // NH: hole slots in use
inline constexpr int kSize = 1;        // + i: size of the hole in slot i
inline constexpr int kAddr = 63;       // + i: block address of the hole in slot i
inline constexpr int kSlots = 62;
inline constexpr int kUnitSlots = 9;   // slots kept for the largest hole of each unit
inline constexpr int kKeepLong = 53;   // further holes a sort keeps
inline constexpr int kKeepShort = 45;  // ... when it makes room for a free
}  // namespace fst

// Unit pool flags.
inline constexpr char kFiFree = '0';
inline constexpr char kFiSystem = '1';
inline constexpr char kFiReserved = '3';

// File states of a unit slot.
inline constexpr INTEGER kFiNotCreated = 0;
inline constexpr INTEGER kFiClosed = 1;
inline constexpr INTEGER kFiOpen = 2;

// Access of a unit slot.
inline constexpr INTEGER kFiReadOnly = 1;
inline constexpr INTEGER kFiReadWrite = 2;

// Group status.
inline constexpr INTEGER kFiInactive = 0;
inline constexpr INTEGER kFiAttached = 1;
inline constexpr INTEGER kFiOutput = 2;

// Call statistics slots of the layer's counted routines.
inline constexpr int kFiStatFileio = 42;
inline constexpr int kFiStatDetach = 43;
inline constexpr int kFiStatPartial = 44;
inline constexpr int kFiStatNew = 46;
inline constexpr int kFiStatRead = 47;
inline constexpr int kFiStatRewrite = 48;

// Record counters per group.
inline constexpr int kFiRecRead = 1;
inline constexpr int kFiRecNew = 2;
inline constexpr int kFiRecRewrite = 3;

// One file of an attached group.
struct FiUnitSlot {
  INTEGER seq = 0;      // group sequence number 1..10
  INTEGER group = 0;    // group id
  INTEGER ucode = 0;    // 10 x group id + unit number
  INTEGER lun = 0;      // file unit number; negative: none assigned yet
  INTEGER recl = 0;     // record length in words
  INTEGER state = 0;    // kFiNotCreated, kFiClosed, kFiOpen
  INTEGER del = 0;      // 1: delete the file when it is closed
  INTEGER access = 0;   // kFiReadOnly, kFiReadWrite
  INTEGER status = 0;   // kFiInactive, kFiAttached, kFiOutput (same for the group)
  INTEGER rsize = 0;    // record-size code 1..4
  FChar<kFiNameLen> name;
};

// Allocation statistics of one group (counted, not reported).
struct FiAllocStats {
  INTEGER requests = 0;
  INTEGER records = 0;        // records allocated
  INTEGER words = 0;          // records x record length
  INTEGER requested = 0;      // words asked for
  INTEGER len_class[4] = {};  // requests up to 125, 126-250, 251-500, 501-1000 words
  INTEGER len_longer = 0;     // longer requests
  INTEGER recl_class[4] = {}; // record length of the chosen unit, same classes
  INTEGER best[4] = {};       // per size code: cheapest for the request
  INTEGER second[4] = {};     // per size code: second cheapest
};

// File-system tables, reset by FIINIT.
struct FiTables {
  FChar<6> routine;                  // current routine of the layer
  FChar<kFiUnits> uflag;             // unit pool, character k for unit k
  FChar<kFiNameLen> ddir, dname, dext;  // default directory, name, extension
  INTEGER nunits = 0;                // unit slots in use
  FiUnitSlot unit[kFiSlots];
  INTEGER gfirst[kFiGroups] = {};    // first unit slot of each group, 0: free
  INTEGER glast[kFiGroups] = {};     // last unit slot
  INTEGER outgrp = 0;                // sequence number of the output group, 0: none
  INTEGER gdr[gdr::kWords] = {};     // group description record last read
  INTEGER fst[fst::kWords] = {};     // free-space table of the output group
  INTEGER cost = 0;                  // cost per record written
  INTEGER reccount[kFiGroups][3] = {};  // records read, written new, rewritten
  FiAllocStats alloc[kFiGroups];
  INTEGER trc_all = 0;               // trace countdown of every file routine
  INTEGER trc_open = 0;              // ... of opening and closing files
  INTEGER trc_rec = 0;               // ... of single-record transfers
  FChar<60> text;                    // trace detail text

  // 1-based accessors.
  FiUnitSlot& u(int iu) { return unit[iu - 1]; }
  INTEGER& first(int iseq) { return gfirst[iseq - 1]; }
  INTEGER& last(int iseq) { return glast[iseq - 1]; }
  INTEGER& dw(int k) { return gdr[k - 1]; }   // group description word k
  INTEGER& fw(int k) { return fst[k - 1]; }   // free-space table word k
  INTEGER& hsize(int i) { return fst[fst::kSize + i - 1]; }  // hole slot i
  INTEGER& haddr(int i) { return fst[fst::kAddr + i - 1]; }
  INTEGER& nh() { return fst[fst::kCount - 1]; }
  INTEGER& recs(int iseq, int kind) { return reccount[iseq - 1][kind - 1]; }
  char& flag(int lun) { return uflag(static_cast<std::size_t>(lun)); }
};

extern FiTables g_fi;

// Records routine as the layer's current routine.
inline void fi_enter(Str routine) { g_fi.routine.assign(routine); }

// Resets the layer (unit 1..6 reserved, 7..100 free, no group attached,
// defaults blank with extension ".inp", counters and cache cleared). Files
// the previous tables still held open are closed (kept) first, without
// writing anything, so that a new start-up never leaks them.
void FIINIT();

// Takes n (1..9) consecutive free unit numbers, marks them with flag and
// returns the first in iunit.
void FIGET2(INTEGER n, INTEGER& iunit, char flag);

// Gives back n unit numbers from iunit that carry flag; iunit becomes -1.
void FIFRE2(INTEGER n, INTEGER& iunit, char flag);

// Marks unit numbers ifirst..ilast reserved.
void FIRES2(INTEGER ifirst, INTEGER ilast);

// Error codes of FIABRT beyond the numbered file-system errors 1..31.
inline constexpr INTEGER kFiErrNameLong = 32;     // a file name longer than its field
inline constexpr INTEGER kFiErrBadGroup = 33;     // group description record out of range
inline constexpr INTEGER kFiErrBadFreeTable = 34; // free-space table out of range
inline constexpr INTEGER kFiErrRestore = 35;      // an interrupted save could not be undone
inline constexpr INTEGER kFiErrNotSaved = 36;     // a group's changes could not be written
inline constexpr INTEGER kFiErrHeldBound = 37;    // the session's held records reached their bound
inline constexpr INTEGER kFiErrStorage = 38;      // storage refused while opening a file
inline constexpr INTEGER kFiErrMixedSet = 39;     // a file of the group written with another set

// Reports file-system error icode (failing routine, file name for the errors
// that show one, up to nine values) and ends the run.
[[noreturn]] void FIABRT(INTEGER icode, Str routine, Str filnam, INTEGER i1 = 0, INTEGER i2 = 0,
                         INTEGER i3 = 0, INTEGER i4 = 0, INTEGER i5 = 0, INTEGER i6 = 0,
                         INTEGER i7 = 0, INTEGER i8 = 0, INTEGER i9 = 0);

}  // namespace tvx
