// Unit-of-measure data sets: DM1 in the support file holds the library-wide
// tables of the units converter (runtime/dmconv.hpp) and the unit directory;
// DM2 in the database holds the problem's part of them, which replaces the
// support file's when it is restored after DM1.
//
// DM1 pointers: 1 factors (7,650 singles), 2 temperature then pressure
// offsets (300 singles), 3 unit integer table (1,000 words), 4 and 5 the two
// unit text tables (8,000 and 7,400 characters), 6 a sectored block whose
// first system, integer and single sectors hold the 40 reference unit codes,
// the 15 unit control words and the 12 unit control reals, 7 the unit
// directory (entry d: the flat character block of the unit-name list of
// dimension class d).
//
// DM2 pointers: 1 the factors of unit codes 160..162 (150 singles), 2 the
// pressure offsets (150 singles), 3 unit sets 5..7 (words 851..1000 of the
// unit integer table), 4 their names (characters 5001..8000 of the first
// text table), 5 characters 4401..7400 of the second, 6 a sectored block
// whose first integer and single sectors hold the unit control words and
// reals, 7..9 three data blocks carried unchanged.
#pragma once
#include <array>

#include "datamgr/dsproto.hpp"
#include "platform/ftypes.hpp"
#include "platform/funit.hpp"

namespace tvx {

namespace dmds {
inline constexpr int kFactors = 1;
inline constexpr int kOffsets = 2;
inline constexpr int kIntTable = 3;
inline constexpr int kText1 = 4;
inline constexpr int kText2 = 5;
inline constexpr int kControl = 6;
inline constexpr int kDirectory = 7;  // DM1
inline constexpr int kCarried = 7;    // DM2: blocks 7..9
inline constexpr int kCarriedCount = 3;
inline constexpr int kDirectoryNameLen = 6;
}  // namespace dmds

struct Dm1Family {
  bool loaded = false;
  DsHeader<0, 0, 7, 0> head;
  INTEGER control_len = 0;  // block 6 in the arena
  INTEGER control = kUnassigned;
};

struct Dm2Family {
  bool loaded = false;
  DsHeader<0, 0, 9, 0> head;
  INTEGER control_len = 0;
  INTEGER control = kUnassigned;
  std::array<INTEGER, dmds::kCarriedCount> carried_len = {};
  std::array<INTEGER, dmds::kCarriedCount> carried = {kUnassigned, kUnassigned, kUnassigned};
};

extern Dm1Family g_dm1;
extern Dm2Family g_dm2;

// Reads DM1 into the tables and its family. from, where given, is the stamp
// of the support file being read: the tables of its five flat blocks are
// then converted once for that state of the file in the process, and taken
// from that copy by the next read of a file of the same stamp whose DM1
// header locates the same blocks (the conversion was a tenth of the files
// fuzz target's time, one open per input). Only this read writes the copy;
// what changes the tables afterwards never reaches it.
void D1OLDS(INTEGER dim, const INTEGER* master, INTEGER mode, const FuStamp* from = nullptr);
// Forgets the copy: the file it was read from changed during the read.
void d1_forget_copy();
void D2OLDS(INTEGER dim, const INTEGER* master, INTEGER mode);
void D1CLSS(INTEGER dim, INTEGER* master);
void D2CLSS(INTEGER dim, INTEGER* master);
void D1CLRS(INTEGER dim, const INTEGER* master);
void D2CLRS(INTEGER dim, const INTEGER* master);

// Start-up state: nothing loaded, no unit directory open, no unit-name list
// loaded. The tables keep their values.
void dm_forget();

}  // namespace tvx
