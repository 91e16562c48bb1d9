// Held writes: a file group whose session writes stay in memory.
//
// The data manager keeps its working records (temporary streams, property
// caches, the free-space table, the indexes it updates) in the blocks of the
// output group, so a session of queries writes to the group's files although
// it changes nothing a later session needs. A group attached with its writes
// held opens its files for reading only: every record written during the
// attachment is kept in memory (the whole record, the file's bytes under the
// new ones) and read from there; a record beyond the file's end reads as
// zeros up to the last record written, as the file would. Nothing reaches
// the files, so a database on a read-only medium answers, and a session that
// is cut short (a stop, a killed process) cannot change them. Detaching the
// group, or a new start-up, forgets the records.
//
// The memory held is bounded (kFiHoldLimit): a write that would pass it
// fails (kFiHeldFull), which stops the run through the layer's abort with
// its own message (status 3 at the export boundary, 4 for the call after a
// close).
#pragma once
#include "datamgr/fiinit.hpp"

namespace tvx {

inline constexpr long long kFiHoldLimit = 256LL * 1024 * 1024;
// fi_held_write's answer for a record that would pass the bound; beyond the
// file unit layer's codes.
inline constexpr int kFiHeldFull = 100;

// Held-writes block. want survives a start-up: it is the group id whose
// next attachment holds its writes (0: none), set by the caller that opens
// the group and left set until it changes it.
struct FiHoldBlock {
  INTEGER want = 0;
  INTEGER group = 0;               // id of the attached group whose writes are held; 0 none
  INTEGER seq = 0;                 // its sequence number
  long long bytes = 0;             // memory the held records take
  long long limit = kFiHoldLimit;  // bytes a session may hold
};

extern FiHoldBlock g_fihold;

// Asks that the next attachment of group id igroup holds its writes
// (0: no group).
void fi_hold_writes(INTEGER igroup);

// True when the writes of the unit with unit code ucode are held; true when
// those of group sequence number iseq are.
bool fi_held(INTEGER ucode);
bool fi_group_held(INTEGER iseq);

// Transfers of nbytes at the start of record rec of a held unit (file unit
// lun, record length recl bytes), with the file unit layer's return codes.
int fi_held_read(INTEGER ucode, int lun, int recl, long rec, void* buf, int nbytes);
int fi_held_write(INTEGER ucode, int lun, int recl, long rec, const void* buf, int nbytes);

// Bytes in the held unit as the session sees it (the file and the records
// written past its end).
long long fi_held_size(INTEGER ucode, int lun);

// The attachment of group igroup as sequence number iseq begins: its writes
// are held when igroup is the group asked for (any records held before are
// forgotten).
void fi_held_attach(INTEGER igroup, INTEGER iseq);

// Group iseq is detached: its held records are forgotten.
void fi_held_detach(INTEGER iseq);

// Forgets every held record (start-up; want is kept).
void fi_held_reset();

// Write transfers of the process (writes), and a write failure injected
// for tests: the write transfer met while writes_left is 0 fails as a write
// the system refused (each write counts it down; negative: never).
struct FiWriteFault {
  long long writes = 0;
  long long writes_left = -1;
};
extern FiWriteFault g_fi_write_fault;

}  // namespace tvx
