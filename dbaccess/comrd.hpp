// The two stored problem records and the live blocks they are read into.
//
// Problem directory block: the integer words of the problem-level "OLD"
// shortcut block, which the case open loads; words 56..59 locate the two
// records read here.
//
// Global problem record: a stored block of 4-byte words (a real takes two
// words); at most prec::kWords words are read and distributed into the
// problem block, the arena head (standard conditions), the EOS exchange
// words, the method data cache size words, the RW array of the case and the
// thermodynamic control word.
//
// Thermodynamic option record: read into the thermodynamic option words
// (thermo/thblk.hpp), as far as they hold it.
//
// The blocks are declared in datamgr/comrd.hpp.
#pragma once
#include "datamgr/comrd.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Start-up state: directory and problem block as the preset leaves them.
void comrd_forget();

// Reads the thermodynamic option record and the global problem record that
// the problem directory block locates and distributes their words. A record
// the directory does not locate (address 990000000 or 0, length 0 or less)
// is not read and leaves the defaults; a global record longer than 280 words
// is read for its first 280 words and an option record longer than the
// option words for as many as they hold; a shorter global record fills the
// words it has and leaves the defaults in the rest.
void COMRD();

}  // namespace tvx
