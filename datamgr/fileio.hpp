// Block transfer on the direct-access files of attached groups.
//
// A block of L words in a unit of record length R occupies ceil(L / R)
// consecutive records from its address; word w lies in record
// address + (w - 1) / R at position (w - 1) mod R + 1. A transfer shorter than
// a record moves the start of the record only. Buffers are only copied
// bytewise, so any array of 4-byte words (or of REAL pairs) may be passed.
#pragma once
#include "datamgr/fiinit.hpp"

namespace tvx {

// Transfer options.
inline constexpr INTEGER kFiRead = 1;
inline constexpr INTEGER kFiWrite = 2;

// One-record cache of the partial transfer: the block address of a record
// and how many of its leading words are valid (0: empty).
struct FiCache {
  INTEGER addr = 0;
  INTEGER nvalid = 0;
  INTEGER buf[kFiMaxRecl] = {};
};

extern FiCache g_ficache;

void fi_cache_clear();

// Whole-block transfer: iopt 1 reads lendat words of block iblk into buf,
// iopt 2 writes them. lentot is the space of the block in words
// (lendat <= lentot). A write to an address without a record number
// (990000000, or unit code x 1,000,000) first allocates a block of lentot
// words in the output group and returns its address in iblk.
void FILEIO(INTEGER iopt, INTEGER* buf, INTEGER lendat, INTEGER lentot, INTEGER& iblk);

// Ends the run with the layer's abort unless the nwords words of the block
// at iblk lie inside its file. Callers that size an arena area or a buffer
// from a stored length check it here before they take the space.
void fi_check_extent(INTEGER iblk, INTEGER nwords);

// Partial transfer of lendat words at word ispos of the stored block iblk:
// iopt 1 reads, iopt 2 writes (into the output group). lenuse is the number
// of the block's words that hold data, lentot its space in words. A read
// stays within lenuse; a write may start at most one word past it and must
// end within lentot.
void FILPRT(INTEGER iopt, INTEGER* buf, INTEGER lendat, INTEGER lenuse, INTEGER lentot,
            INTEGER iblk, INTEGER ispos);

// Single-record transfers on unit slot iu, record iblk mod 1,000,000, of
// nwords words (none when negative): read, rewrite, write as new.
void FIURN(INTEGER iu, INTEGER iblk, INTEGER* buf, INTEGER nwords);
void FIUWN(INTEGER iu, INTEGER iblk, const INTEGER* buf, INTEGER nwords);
void FIUAN(INTEGER iu, INTEGER iblk, const INTEGER* buf, INTEGER nwords);

}  // namespace tvx
