// Index blocks: stored dictionaries from names of a fixed length to entry
// numbers 1, 2, 3 ..., each entry with the disk pointer of its own data block
// and a fixed number of integer data words.
//
// On disk an index is a header block and page blocks (block type 11). The
// header holds the 9-word description (integer sector 1) and the page
// directory: disk-pointer sector 1 has one 9-word primary entry naming
// sector 2, whose 3-word entries are the per-page words of each page's
// pointer (sized by sizing value 1, the maximum pages). A page holds, for
// page-length entries, the per-entry pointer words (disk-pointer sector 2
// under the primary entry of sector 1), the names (integer sector 1) and the
// data words (integer sector 2). Entry e lies on page (e + PL - 1) / PL at
// place (e - 1) mod PL. A free entry's first name word is negative.
//
// In memory an open index is a 36-word control area in the core arena, named
// by its core index (the handle; 2111111111 when none is open), with a buffer
// for the header and one for a single page, swapped on demand. Paged blocks
// share the control area, the header and the page swap (fbpbeg.hpp).
#pragma once
#include <cstdint>

#include "datamgr/cminit.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Words of the control area (word w of handle h is integer word h + w). Words
// 1..9 mirror the description held in the header.
namespace fbc {
// Description.
inline constexpr int kType = 1;       // block type 11 (index) or element type 4..9 (paged)
inline constexpr int kPtrLen = 2;     // index: pointer words kept per entry, 3 or 6
inline constexpr int kCount = 3;      // highest entry number used
inline constexpr int kPages = 4;      // highest page number swapped in
inline constexpr int kNameLen = 5;    // index: name length in characters
inline constexpr int kDataLen = 6;    // index: data words per entry
inline constexpr int kEntryLen = 6;   // paged: elements (characters) per entry
inline constexpr int kPageLen = 7;    // entries per page
inline constexpr int kMaxPages = 8;   // capacity of the page directory
inline constexpr int kNameWords = 9;  // index: (name length + 3) / 4
inline constexpr int kEntryWords = 9; // paged character entries: (entry length + 3) / 4
inline constexpr int kDescLen = 9;
// Buffers and state.
inline constexpr int kHdrSize = 10;   // header buffer length
inline constexpr int kHdrCore = 11;   // its core index
inline constexpr int kHdrDp = 11;     // + w: header disk pointer word w (12..20)
inline constexpr int kPageSize = 21;  // page buffer length
inline constexpr int kPageCore = 22;  // its core index
inline constexpr int kPageDp = 22;    // + w: disk pointer of the buffered page (23..31)
inline constexpr int kPageNo = 32;    // buffered page, 0 none
inline constexpr int kModified = 33;  // 1: the buffer differs from its stored page
inline constexpr int kDescPos = 34;   // position of the description in the header buffer
inline constexpr int kNamePos = 35;   // index: position of the name sector in the page
inline constexpr int kDataPos = 36;   // index: position of the data sector in the page
inline constexpr int kEntryPos = 36;  // paged: position of the entry sector in its kind's view
inline constexpr int kStamp = 37;     // index: stamp of its last change of entries or data words
inline constexpr int kCtlLen = 37;
}  // namespace fbc

// Sectors of the header and page blocks (see above). Both blocks have two
// disk-pointer sectors: a primary entry naming sector 2, and sector 2 itself.
namespace fbs {
inline constexpr INTEGER kPrimary = 1;    // disk-pointer sector of the primary entry
inline constexpr INTEGER kEntries = 2;    // disk-pointer sector it names
inline constexpr INTEGER kDpSectors = 2;
inline constexpr INTEGER kDirWords = 3;   // header: per-page words of each directory entry
inline constexpr INTEGER kDesc = 1;       // header: integer sector of the description
inline constexpr INTEGER kNames = 1;      // page: integer sector of the names
inline constexpr INTEGER kData = 2;       // page: integer sector of the data words
inline constexpr INTEGER kPageInts = 2;
}  // namespace fbs

// Index operations.
inline constexpr INTEGER kFbGet = 1;
inline constexpr INTEGER kFbPut = 2;
inline constexpr INTEGER kFbDelete = 4;

// Name search modes.
inline constexpr INTEGER kFbMustExist = 1;
inline constexpr INTEGER kFbMustBeNew = 2;
inline constexpr INTEGER kFbEither = 0;

inline constexpr int kFbMaxName = 100;  // longest name of an index

// Typed-block layer state.
struct FbLayer {
  FChar<6> routine;  // public typed-block routine last entered
  // Stamps handed out so far. Never reset, so that a stamp names one state
  // of one index for the life of the process.
  std::uint32_t stamps = 0;
};
extern FbLayer g_fb;

inline void fb_enter(Str routine) { g_fb.routine.assign(routine); }

// Opens an index. handle must be 2111111111 and receives the control area.
// A pointer dp that locates no block creates an empty index (status 2);
// otherwise the stored index is read (status 1) and must have the given
// pointer, name, data and page lengths (its own maximum pages stays).
void FBIBEG(INTEGER ptrlen, INTEGER namelen, INTEGER datalen, INTEGER pagelen,
            INTEGER maxpages, INTEGER& handle, const INTEGER* dp, INTEGER& status);

// By name: option 1 get, 2 put, 4 delete; mode 1 the name must exist, 2 it
// must be new, anything else adds a missing name. Get returns the entry's
// pointer and data words, put stores them, delete frees the entry and deletes
// the blocks its pointer leads to. Names are compared as blank-padded texts
// of the index's name words; free entries never match. status 0 done, 1
// refused by the mode.
void FBINAM(INTEGER option, INTEGER handle, Str name, INTEGER mode, INTEGER& entry, INTEGER* dp,
            INTEGER* data, INTEGER& status);

// The same options by entry number; the name is returned in every case.
// status 1 when the entry is above the entry count or free.
void FBINUM(INTEGER option, INTEGER handle, INTEGER entry, Txt name, INTEGER* dp, INTEGER* data,
            INTEGER& status);

// The data words of entry `entry` alone (option 1 of FBINUM without the name
// and pointer), at most cap of them; returns FBINUM's status.
INTEGER fb_data_words(INTEGER handle, INTEGER entry, INTEGER* data, INTEGER cap);

// The index's stamp: a new value whenever the index is opened, an entry is
// added or freed, or an entry's data words change (a put that changes only
// the pointer keeps it). Callers keep figures derived from the data words
// (counts by status) together with the stamp they were derived at.
INTEGER fb_stamp(INTEGER handle);

// fb_stamp of an open index; 0 when handle names no open index (nothing is
// checked fatally here: a caller that goes on to use the index meets the
// index routines' own checks).
INTEGER fb_stamp_if_open(INTEGER handle);

// total = entry count, live = entry count minus free entries.
void FBICNT(INTEGER handle, INTEGER& total, INTEGER& live);

// Writes back and releases the index; dp returns the header's pointer.
void FBIEND(INTEGER& handle, INTEGER* dp);

// Releases the index without writing.
void FBICLR(INTEGER& handle);

// Brings page p into the page buffer.
void FBISWP(INTEGER handle, INTEGER p);

// Checks a handle; returns its control area.
INTEGER FBICHK(INTEGER handle);

// Writes the page and the header; dp returns the header's pointer.
void FBIFL2(INTEGER handle, INTEGER* dp);

// Releases the three core areas; handle becomes 2111111111.
void FBICL2(INTEGER& handle);

// ---- shared by index and paged blocks ----

// Control word w of control area c.
inline CmRef<INTEGER> fb_ctl(INTEGER c, int w) { return cm_int(c + w); }
inline INTEGER* fb_ctl_ptr(INTEGER c, int w) { return cm_iptr(c + w); }

[[noreturn]] void fb_abort(Str routine, Str message);

// Takes a zeroed control area for handle, which must be 2111111111 (else
// the abort `exists`); the buffer core indexes start unassigned.
INTEGER fb_open(INTEGER& handle, Str routine, Str exists);

// Lays out a new header buffer with the given block type and maximum pages
// (every directory entry locating no block) and records it in control area c.
void fb_new_header(INTEGER c, INTEGER type, INTEGER maxpages);

// Reads the stored header of dp into a new header buffer of control area c
// and checks its layout (`invalid` names a bad one).
void fb_read_header(INTEGER c, const INTEGER* dp, Str routine, Str invalid);

// Page swap: nothing when p is buffered; otherwise a modified page is
// written, the directory grows to p entries when needed and page p is read
// (returns 1) or, never written, must be laid out afresh by the caller in
// the existing buffer (returns 2). Returns 0 when p was buffered.
int fb_swap(INTEGER c, INTEGER p);

// Writes the buffered page when it is modified and enters its pointer in the
// header directory.
void fb_flush_page(INTEGER c);

// Writes back the page and the header; dp returns the header's pointer.
void fb_write(INTEGER c, INTEGER* dp);

// Releases the buffers and the control area; handle becomes 2111111111.
void fb_release(INTEGER& handle);

// Sets word 8 of each of the n entries of length el from position pos to
// "no block".
void fb_no_blocks(INTEGER pos, INTEGER n, INTEGER el);

}  // namespace tvx
