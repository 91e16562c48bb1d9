// File groups: attach and detach, the files of a group, block address
// checks, and the sequential files of the other layers.
#pragma once
#include <string>

#include "datamgr/fiinit.hpp"

namespace tvx {

// Attaches file group igroup, whose files are named fullname followed by the
// unit digit. irsiz1 is the record-size code (1..4) of unit 1; irw 1, 10 or
// 11 asks for reading, 2, 20, 21 or 22 for writing, which makes the group
// the output group (other values read); lun is the file unit number of
// unit 1 (negative: taken from the pool). shortname only labels trace lines.
// Returns the group sequence number, the product, version and edition
// texts of the group (cut to the caller's lengths) and the length and block
// address of the group's master block. An earlier attachment of the same
// group id stops being active and its files are closed first (written back
// when it was the output group).
void FIATCH(INTEGER igroup, INTEGER& iseq, INTEGER irsiz1, INTEGER irw, INTEGER lun,
            Str fullname, Str shortname, Txt file, Txt levl, Txt desc, INTEGER& iumlen,
            INTEGER& iumpnt);

// A detach of a group whose file units hold their writes (funit_hold_writes)
// writes them as one change (funit_commit) through the group's journal: a
// detach cut short, or one that cannot write, leaves all the files of the
// group as they were before it. A journal a writable attach of a group
// finds beside its files (a detach cut short) is undone first; an attach
// for reading, or one whose writes are held in memory (fihold.hpp), leaves
// it alone and changes no file.
// The journal file of the group whose files are stem followed by the unit
// digit: stem followed by "j".
std::string fi_journal_name(Str stem);

// Undoes the journal of the group whose files are stem followed by the unit
// digit (funit_recover): the journal may name only those files, in its own
// folder. funit_recover's return codes (kFuBadArgs: a journal naming any
// other file, refused with nothing touched).
int fi_recover(Str stem);

// Removes the journal of the group without undoing it (funit_discard): for
// a writer that replaces every file of the group, which opens none of the
// files the journal names. funit_discard's return codes.
int fi_discard(Str stem);

// Detaches group iseq: writes back its tables when it is the output group,
// closes its files (iclose 3 keeps them, other values delete them) and
// removes its unit slots.
void FIDTCH(INTEGER iseq, INTEGER iclose);

// Opens the file of unit slot iu (taking a unit number from the pool when it
// has none); closes it (iopt 3 keep, else delete).
void FIUO(INTEGER iu);
void FIUC(INTEGER iu, INTEGER iopt);

// Block address check for operation iopt (1 read, 2 write, 3 reserve a new
// block, 4 rewrite an existing block). When iblk has no record number a
// block of length words is allocated (inew 1) and iblk replaced. Returns the
// unit code of iblk and the unit slot that holds it.
void FICHEK(INTEGER iopt, INTEGER length, INTEGER& iblk, INTEGER& inew, INTEGER& iucode,
            INTEGER& iu);

// Opens a sequential file on lun (negative: taken from the pool and
// returned). itype: 11 formatted and 12 unformatted existing files, read
// only and shared; other values ending in 1 or 2 the same for reading and
// writing; ending in 3 or 5 formatted and 4 unformatted, created when
// absent; anything else opens nothing. Nothing happens when lun is already
// in use by the system.
void FIOPEN(INTEGER& lun, INTEGER itype, Str name);

// Closes a sequential file (iopt 3 keep, else delete) and gives its unit
// back; lun becomes -1. Nothing happens for lun below 1.
void FICLOS(INTEGER& lun, INTEGER iopt);

}  // namespace tvx
