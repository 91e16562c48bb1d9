// The thermodynamic data set "TH" and the process-record data set "PR":
// restore at open, save at close, clear without saving.
//
// TH: a data-set header with ten control words and the pointers of the
// thermo global block (a sectored block held in the core arena), the
// method-set name index (12-character names, one status word per entry, the
// entry's pointer locating the set's record) and a paged integer block (7 integers per entry).
// The thermodynamic data words are the core positions of the thermo global
// block's first and second integer sectors and first real sector.
//
// PR: a data-set header with the pointers of an index and a sectored block;
// carried from open to close and read by nothing else.
#pragma once
#include "datamgr/dsproto.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace thd {
inline constexpr int kGlobal = 1;  // header pointer: thermo global block
inline constexpr int kIndex = 2;   // header pointer: method-set name index
inline constexpr int kPaged = 3;   // header pointer: paged block
// Words of the thermo global block's second integer sector.
inline constexpr int kProblemWater = 1;  // problem water component index
inline constexpr int kDefaultSet = 6;    // default method set number
inline constexpr INTEGER kStatusDefined = 2;  // status word of a defined set
}  // namespace thd

namespace prd {
inline constexpr int kIndex = 1;  // header pointer: index block
inline constexpr int kBlock = 2;  // header pointer: sectored block
}  // namespace prd

// Thermodynamic data words: positions in the arena's integer view (integer
// sectors) and real view (real sector); unassigned when the block lacks them.
struct ThDataWords {
  INTEGER isec1 = kUnassigned;
  INTEGER isec2 = kUnassigned;
  INTEGER rsec1 = kUnassigned;
};

extern ThDataWords g_thdw;

// Word k of the second integer sector; 0 when the sector is absent or shorter.
INTEGER thdw_word2(int k);

struct ThDataSet {
  bool loaded = false;
  DsHeader<10, 0, 3, 0> head;
  INTEGER core = kUnassigned;   // thermo global block in the arena
  INTEGER len = 0;
  INTEGER isec2_len = 0;        // length of its second integer sector
  INTEGER index = kUnassigned;  // method-set name index handle
  INTEGER paged = kUnassigned;  // paged block handle
};

extern ThDataSet g_thds;

struct PrDataSet {
  bool loaded = false;
  DsHeader<0, 0, 2, 0> head;
  INTEGER index = kUnassigned;
  FChar<8> field;               // 8-character field of the handles, blank at restore
  INTEGER core = kUnassigned;   // sectored block in the arena
  INTEGER len = 0;
};

extern PrDataSet g_prds;

void THOLDS(INTEGER dim, const INTEGER* master, INTEGER mode);
void THCLSS(INTEGER dim, INTEGER* master);
void THCLRS(INTEGER dim, const INTEGER* master);
void PROLDS(INTEGER dim, const INTEGER* master, INTEGER mode);
void PRCLSS(INTEGER dim, INTEGER* master);
void PRCLRS(INTEGER dim, const INTEGER* master);

// Start-up state: nothing loaded.
void thds_forget();
void prds_forget();

}  // namespace tvx
