// Stream class: the entity class of material streams, and the pattern the
// other entity classes follow.
//
// The pattern:
//  1. An index (fbibeg.hpp) maps each 12-character identifier to an entity
//     number (the entry number); the entry's data word 1 is the entity status
//     (sr::kAbsent, kDeclared, kNormal, kInternal) and its disk pointer
//     locates the entity's record. A status below 2 has no record.
//  2. A slot control structure (scfind.hpp) pages records into the core
//     arena; the hierarchy a slot is found with is the current position it
//     serves. For streams, one more structure per auxiliary record kind.
//  3. Current positions: per position a table with the entity number, the
//     record's core index and the positions of the record's parts. Code
//     reaches the loaded entity only through these tables. Streams have two
//     (g_head.cur(2), the working position, and g_head.cur(1), a read-only
//     second view).
//  4. Routines: create, make current with an access mode (the set-up finds a
//     slot, writing back any changed record it evicts and clearing the
//     positions that showed it, reads the record or makes the slot's block
//     current, fills the position's table, raises the slot's pin level and
//     write flag and sets the last-paged record words), release the pin,
//     delete, and the queries by number or identifier.
//  5. Access mode (access_mode, entblk.hpp): units digit the pin level 0..3 raised
//     on the slot; tens digit 1 read-only (the write flag is left as it is),
//     0 writable (the write flag is raised, so the record is written back
//     before its slot is reused).
//
// The class words (index handle, slot structure handles, class header) live
// in g_ent.sr; the data-set restore opens the index and creates the slot
// structures, and the save writes back the changed slots (sr_write_back) and
// ends the index.
#pragma once
#include "datamgr/entblk.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Access modes in use.
inline constexpr INTEGER kSrWritable = 0;   // pin level 0, writable
inline constexpr INTEGER kSrReadOnly = 10;  // pin level 0, read-only

// Results of SRCREA.
inline constexpr INTEGER kSrCreated = 0;      // created, declared, or already declared
inline constexpr INTEGER kSrExisted = 1;      // existed with this status; now current at position 2
inline constexpr INTEGER kSrOtherStatus = 2;  // exists with another status; nothing done

// Creates (status 2 normal, 3 internal) or declares (status 1) a stream. A
// blank identifier or "$" asks for a generated one: "S" and the generated
// name counter, with "$" in front for an internal stream or when "$" was
// given (S6, $S6). A created stream's record is formed, initialised, made
// current at position 2 (pin level 1, changed) and written at once.
void SRCREA(INTEGER status, Str id, INTEGER& stream, INTEGER& result);

// Makes the stream current at position 2 with the access mode; SRSETT at
// position 1 read-only (mode 10). A number without a record ends the run
// with "BAD STREAM NUMBER", a stored record without every part of the
// record form at its full length with "STREAM RECORD LAYOUT INVALID"
// (SRPNT).
void SRSET(INTEGER stream, INTEGER mode);
void SRSETT(INTEGER stream);
void SRSTUP(INTEGER stream, INTEGER position, INTEGER mode);

// Whether the position (2 or 1) still shows the stream as a set-up left it:
// its table names the stream, a slot still holds the record at the table's
// core and, when writable is asked, with the write flag raised. A set-up of
// it again would then change nothing the position's users read (only the
// slot's recency), so a caller may skip it. A caller asking for writable
// access writes through the position: a true answer then moves the class
// stamp (g_ent.sr.stamp) as the set-up would have.
bool sr_shown(INTEGER stream, INTEGER position, bool writable);

// Lowers the pin level of the stream's slot to at most level (clamped to
// 0..3); nothing when no slot holds the stream.
void SRFREE(INTEGER stream, INTEGER level);

// Deletes the stream: a changed record is written back first, the positions
// that show it are cleared, and the index entry with every block reachable
// from it is deleted; the number is free for the next created stream.
void SRKILL(INTEGER stream);

// Stream number of an identifier (its first 12 characters), 0 when blank or
// unknown.
INTEGER ISRNO(Str id);
// Identifier; blank for a number of 0 or below, an unknown or freed number,
// or an identifier beginning with "$".
FChar<sr::kIdLen> ISRID(INTEGER stream);
// Status; 0 for a number of 0 or below or an unknown or freed number.
INTEGER ISRSTA(INTEGER stream);
// The 40-character description; blank when the status is below 2. Makes the
// stream current at position 1.
FChar<sr::kDescLen> ISRNAM(INTEGER stream);
// Entry count of the stream index: the highest stream number ever used.
INTEGER ISRNOS();
// The number of stream numbers 1..ISRNOS whose status is 2, counted again
// only after the stream index changed.
INTEGER sr_normal_streams();

// Slot for the stream's record of size words, serving the position (0 for
// none): slot, its area and the state (-1 the record must be loaded, 0 held).
// Changed records evicted on the way are written back and the positions that
// showed them are cleared. No slot ends the run with "NO SLOTS AVAILABLE".
void SRSLOT(INTEGER stream, INTEGER position, INTEGER size, INTEGER& slot, INTEGER& core,
            INTEGER& state);

// Fills the position's current-stream table from the current block (the
// stream record laid out or read at core). A block that lacks a part of the
// record form the table names (the disk-pointer sector of the auxiliary
// records, the two integer parts, the real header, the component vectors
// of the class's component count) or holds it shorter ends the run with
// "STREAM RECORD LAYOUT INVALID" before the table changes: the table's
// users read those parts with no check of their own.
void SRPNT(INTEGER stream, INTEGER position, INTEGER core);

// Writes the stream record held in the area of len words at core to the
// stream's disk pointer and puts the index entry back with the pointer (which
// moves when the record changed length). Nothing when the stream has no entry.
void sr_write_back(INTEGER stream, INTEGER len, INTEGER core);

// Forgets the streams the two positions and the auxiliary record slots
// showed: the stream data set's restore calls it once the slot structures
// are new.
void sr_reset_positions();

// Length of the stream's record and, in core, the area of the slot holding
// it, paging it into a slot (serving no position) when none does; 0 when the
// stream has no record.
INTEGER sr_resident(INTEGER stream, INTEGER& core);

}  // namespace tvx
