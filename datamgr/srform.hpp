// Stream record form and auxiliary stream records.
//
// A stream is stored as its stream record (record kind 0) and up to 31
// auxiliary records (kinds 1..31), each a multi-part sectored block of its
// own. The stream record holds a sector of 31 disk pointers (entry k locates
// the auxiliary record of kind k), the integer header (46 words), a second
// integer part (5 integers and a 256-character text), the real header (95
// reals, element k the value of stream property code 200 + k) and four
// component vectors of NC reals (whole stream, vapour, hydrocarbon liquid and
// a fourth vector).
//
// SRFORM knows the parts of every kind, how a new record is initialised and
// where the positions of its parts are published: the stream record's
// through the current-stream tables (srset.hpp), an auxiliary record's
// through the record form table and the current auxiliary record table
// (entblk.hpp). SRAUX forms, reads and writes back the auxiliary record of
// one kind for one current position; SRAINI fills the phase parts of the two
// stream property caches (kinds 6 and 7) from the stream's real header.
#pragma once
#include <algorithm>
#include <array>

#include "datamgr/entblk.hpp"
#include "datamgr/sbsetc.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Modes of SRFORM.
inline constexpr INTEGER kSrPublish = 0;  // publish the block just read
inline constexpr INTEGER kSrSize = 1;     // size only
inline constexpr INTEGER kSrLayout = 2;   // lay out, initialise and publish

// Options of SRAUX.
inline constexpr INTEGER kSrAuxForm = 0;
inline constexpr INTEGER kSrAuxRead = 1;
inline constexpr INTEGER kSrAuxWrite = 2;

// Record form of kind 0..31 (kind 21 has none and nothing is done).
// Mode 1: size returns the total length, rounded up to even (for kind 0 also
// stored as the record length of the stream class header). Mode 2: lays the
// record out in the area of size words at core (core 2111111111 takes a new
// area; size and core return it), initialises it and publishes its part
// positions. Mode 0: publishes the positions of the block just read into the
// area at core (the current block). Kind 0 publishes nothing. In every mode
// the kind's word of the current auxiliary record table, where it has one,
// becomes core.
void SRFORM(INTEGER mode, INTEGER kind, INTEGER& size, INTEGER& core);

// Auxiliary record of the given kind for current position `position` (1 or
// 2): option 0 forms a new one, 1 reads the stream's stored one, 2 writes the
// position's record back into the stream it was formed or read for. The
// stream is the one at current position 2, or `stream` in the second form.
// status 0 done; 1 the stream has no record of that kind (options 0, 1: or no
// stream record at all), or the position's slot holds none (option 2); 2 the
// kind's slot control structure or the position's slot does not exist.
// Options 0 and 1 set the last-paged record words.
void SRAUX(INTEGER option, INTEGER kind, INTEGER position, INTEGER& status);
void SRAUX(INTEGER option, INTEGER kind, INTEGER position, INTEGER& status, INTEGER stream);

// Initialises the phase parts (temperature, pressure, phase amount) of the
// property cache of kind 6 or 7 last formed or read, from the stream at
// current position 2 (or the stream an auxiliary record is being formed for).
// An amount that would be computed from an undefined header word or
// component fraction stays undefined; a condition on an undefined word does
// not hold.
void SRAINI(INTEGER kind);

// Position of sector s of a sector kind in the block laid out at core index
// core, read from the block's own directory (real elements for real
// sectors); 0 when there is no block or no such sector.
INTEGER sr_sector(INTEGER core, int kind, int s);

// A part of the stream record that a current-stream table names: the table
// word that takes its position, its sector, and the items the record form
// gives it (disk-pointer entries, integer words or reals).
struct SrTablePart {
  int word;
  int kind;
  int sector;
  INTEGER items;
};
inline constexpr int kSrTableParts = sr::kTableLen - sr::kCore;  // table words 3..10

// The parts a current-stream table names, in table order, at the lengths of
// the record form for nc components: the disk-pointer sector of the
// auxiliary records, the two integer parts, the real header and the
// component vectors. The table's users address the headers and vectors by
// word from these positions with no check of their own, so a table is
// filled only from a record that holds each part at least this long.
constexpr std::array<SrTablePart, kSrTableParts> sr_table_parts(INTEGER nc) {
  const INTEGER n = std::max<INTEGER>(nc, 0);
  std::array<SrTablePart, kSrTableParts> parts = {{
      {sr::kAuxPtrs, sb::kDP, 1, sr::kAuxKinds},
      {sr::kIntHead, sb::kInt, 1, sr::kIntHeadLen},
      {sr::kInt2, sb::kInt, 2, sr::kInt2Len},
      {sr::kRealHead, sb::kReal, 1, sr::kRealHeadLen},
  }};
  for (int v = 1; v <= sr::kVectors; ++v) parts[3 + v] = {sr::kVector + v, sb::kReal, 1 + v, n};
  return parts;
}

// The current-stream table words 2..10 of the stream record at core index
// core, read from the record's own block directory (the current block is not
// changed). False, the table unchanged, when there is no block or the block
// lacks a part of sr_table_parts for the class's component count or holds
// it shorter: a record paged in without a set-up (an auxiliary record formed
// for a stream no position shows) has had no other check of its form.
bool sr_locate(INTEGER core, CurStream& t);

}  // namespace tvx
