// Components (data set CO): the component class block, the class descriptors
// of the two component classes, and the restore, save, clear and slot flush
// of the component family.
//
// The family's blocks, by the pointer of its data-set header that names them:
//   1  class-1 component data block (the per-component vectors of both classes)
//   2  second component data block
//   3  component control block (its integer sector 2 holds the class block)
//   4  optional real data block
//   5, 6  class-1 and class-2 component indexes (16-character identifiers)
//   7  segment index
//   8, 9  special-property blocks of kinds 1 and 2 (cmspbl.hpp)
//   10-12  paged blocks of 96-character entries
//   13-15  three further data blocks
#pragma once
#include <array>

#include "datamgr/cminit.hpp"
#include "datamgr/dsproto.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// An array of n words, each v.
template <std::size_t N>
constexpr std::array<INTEGER, N> co_filled(INTEGER v) {
  return ds_filled<N>(v);
}

// ---------------------------------------------------------------------------
// Component class block: 336 words copied whole from and to the component
// control block. Words not named here are carried unchanged.

namespace co {
inline constexpr int kWords = 336;
inline constexpr int kTotal = 2;       // total number of components
inline constexpr int kClassCounts = 3; // words 3..5: component counts by class
inline constexpr int kClass1 = 4;      // class-1 count: length of the stream component vectors
inline constexpr int kClass2 = 5;      // class-2 count
inline constexpr int kGroupFirst = 13; // words 13..23: first and last component numbers of
inline constexpr int kGroupLast = 23;  //   the component groups of the flash and property routines
inline constexpr int kVapLiq2 = 28;    // second vapour-liquid count (NL, the activity-model count)
inline constexpr int kVapLiq = 29;     // vapour-liquid count (NV)
inline constexpr int kSolids1 = 30;    // solids counts
inline constexpr int kSolids2 = 31;
inline constexpr int kOffsetFirst = 36;  // words 36..47: per-class offset words of the
inline constexpr int kOffsetLast = 47;   //   enthalpy and stream-information routines
}  // namespace co

struct CoClassBlock {
  std::array<INTEGER, co::kWords> word = {};

  INTEGER& w(int k) { return word[k - 1]; }
  INTEGER w(int k) const { return word[k - 1]; }
  INTEGER total() const { return w(co::kTotal); }
  INTEGER nc1() const { return w(co::kClass1); }
  INTEGER nc() const { return nc1(); }  // length of the stream component vectors
  INTEGER nc2() const { return w(co::kClass2); }
  INTEGER nv() const { return w(co::kVapLiq); }
  INTEGER nl() const { return w(co::kVapLiq2); }
  bool solids() const { return w(co::kSolids1) > 0 || w(co::kSolids2) > 0; }
  // Word 12 + k of the group words (k = 1..11: words 13..23).
  INTEGER group(int k) const { return w(co::kGroupFirst - 1 + k); }
  // Word 35 + k of the offset words (k = 1..12: words 36..47).
  INTEGER offset(int k) const { return w(co::kOffsetFirst - 1 + k); }
};

extern CoClassBlock g_co;

// ---------------------------------------------------------------------------
// Component class descriptor: the positions of the per-component vectors of a
// class. Words 1..27 are the integer vectors (integer view of the arena),
// words 28..72 the real vectors (real view): entry j of integer vector i is
// integer word ivec(i) + j, entry j of real vector i is real element
// rvec(i) + j. The class-2 components follow the class-1 components in the
// same vectors; the class-2 descriptor gives words 4, 13 and 28 (integer
// vectors 4 and 13, real vector 1) for them and holds the unassigned marker
// elsewhere. A vector the block does not hold is unassigned.

namespace codesc {
inline constexpr int kIntVectors = 27;
inline constexpr int kRealVectors = 45;
inline constexpr int kWords = kIntVectors + kRealVectors;  // 72
// Words the class-2 descriptor offsets from the class-1 words.
inline constexpr int kClass2Words[3] = {4, 13, kIntVectors + 1};
// Real vectors read by the stream readers (vector i is descriptor word 27 + i).
inline constexpr int kMolWeight = 1;
inline constexpr int kSpecGravity = 2;  // standard liquid density as specific gravity
inline constexpr int kNormBoil = 3;     // K
inline constexpr int kGrossHeat = 26;   // gross heating value, kJ/kmol
inline constexpr int kNetHeat = 27;     // net heating value, kJ/kmol
}  // namespace codesc

struct CoDescriptor {
  std::array<INTEGER, codesc::kWords> word = co_filled<codesc::kWords>(kUnassigned);

  INTEGER& w(int k) { return word[k - 1]; }
  INTEGER w(int k) const { return word[k - 1]; }
  INTEGER ivec(int i) const { return w(i); }
  INTEGER rvec(int i) const { return w(codesc::kIntVectors + i); }
};

// Descriptors of classes 1 and 2.
extern CoDescriptor g_codesc[2];
inline CoDescriptor& co_descriptor(int c) { return g_codesc[c - 1]; }

// ---------------------------------------------------------------------------
// The component family's class words: the data-set header, the core areas of
// its data blocks, the handles of its indexes, paged blocks and slots, and
// the sector positions it publishes.

namespace cof {
inline constexpr int kBlocks = 15;    // pointers of the header
inline constexpr int kData1 = 1;      // class-1 component data block
inline constexpr int kData2 = 2;      // second component data block
inline constexpr int kControl = 3;    // component control block
inline constexpr int kOptReal = 4;    // optional real data block
inline constexpr int kIndex1 = 5;     // class-1 component index
inline constexpr int kIndex2 = 6;     // class-2 component index
inline constexpr int kSegments = 7;   // segment index
inline constexpr int kSpecial1 = 8;   // special-property block, kind 1
inline constexpr int kSpecial2 = 9;   // special-property block, kind 2
inline constexpr int kPaged1 = 10;    // paged blocks 10..12
inline constexpr int kFurther1 = 13;  // data blocks 13..15
// Blocks read whole into the core arena, in the order of the restore after
// the control block, and written back in the same order.
inline constexpr int kDataBlocks[6] = {kData1, kData2, kOptReal, 13, 14, 15};
inline constexpr int kControlSector = 2;  // integer sector of the control block holding the class block
inline constexpr int kData2Ints = 3;      // integer sectors of block 2 whose positions are kept
inline constexpr int kData2Reals = 17;    // real sectors of block 2 whose positions are kept
inline constexpr int kPublishedInts = 10; // integer sectors of block 1 published
}  // namespace cof

// Component constant directory: the first further data block (pointer 13),
// held in the arena while the family is loaded. Its integer sector 1 begins
// with the directory; the sector's position is the directory start. Word k of
// the directory is the offset, in integer words from the directory start, of
// per-component column k: entry j of an integer column is integer word
// start + offset + j, entry j of a real column real element
// (start + offset) / 2 + j (integer division). Entry j belongs to the
// component at position j of class 1.
namespace cocd {
inline constexpr int kBlock = 13;
inline constexpr int kWords = 141;          // directory words
inline constexpr int kLibraryNumber = 52;   // integer
inline constexpr int kMolWeight = 124;      // reals from here on
inline constexpr int kSpecGravity = 125;    // standard liquid density as specific gravity
inline constexpr int kNormBoil = 126;       // K
inline constexpr int kCritTemp = 128;       // K
inline constexpr int kCritPres = 129;       // kPa
inline constexpr int kCritVol = 130;        // m3/kmol
inline constexpr int kCritZ = 131;
inline constexpr int kAcentric = 132;
inline constexpr int kHeatForm = 140;       // ideal gas at 298.15 K, kJ/kmol
inline constexpr int kGibbsForm = 141;      // kJ/kmol
}  // namespace cocd

struct CoFamily {
  bool loaded = false;
  DsHeader<0, 0, cof::kBlocks, 0> head;
  // Core area and length of each block held whole in the arena (data blocks
  // and the special-property blocks), by pointer number.
  std::array<INTEGER, cof::kBlocks> core = co_filled<cof::kBlocks>(kUnassigned);
  std::array<INTEGER, cof::kBlocks> len = {};
  INTEGER index1 = kUnassigned;    // class-1 component index
  INTEGER index2 = kUnassigned;    // class-2 component index
  INTEGER segments = kUnassigned;  // segment index
  std::array<INTEGER, 3> paged = co_filled<3>(kUnassigned);
  INTEGER slots1 = kUnassigned;    // class-1 component slots
  INTEGER slots2 = kUnassigned;    // class-2 component slots
  // Positions of the second data block's integer sectors 1..3 and real
  // sectors 1..17.
  std::array<INTEGER, cof::kData2Ints> data2_int = co_filled<cof::kData2Ints>(kUnassigned);
  std::array<INTEGER, cof::kData2Reals> data2_real = co_filled<cof::kData2Reals>(kUnassigned);
  // First real sector of the optional real data block and its number of values.
  INTEGER opt_real = kUnassigned;
  INTEGER opt_real_count = 0;
  // Directory start of the component constant directory; unassigned when
  // the family holds none.
  INTEGER const_dir = kUnassigned;
  INTEGER const_dir_len = 0;  // words of its sector
  // Segment counts of SEGCNT: index entries and those of normal status.
  INTEGER seg_total = 0;
  INTEGER seg_normal = 0;
  // Published positions of the class-1 data block: the first sector of each
  // kind (integer included) and its integer sectors 1..10.
  std::array<INTEGER, sb::kKinds> first_sector = co_filled<sb::kKinds>(kUnassigned);
  std::array<INTEGER, cof::kPublishedInts> int_sector = co_filled<cof::kPublishedInts>(kUnassigned);

  // Entries the sector of each class-1 descriptor vector holds (0 where the
  // block holds none), by descriptor word.
  std::array<INTEGER, codesc::kWords> vec_len = {};

  INTEGER& core_of(int k) { return core[k - 1]; }
  INTEGER& len_of(int k) { return len[k - 1]; }
};

extern CoFamily g_cof;

// Points descriptor word `word` of class 1 at a vector of `entries`
// entries at position pos (a sector of a block in the arena).
void co_point_vector(int word, INTEGER pos, INTEGER entries);

// Whether the vector of descriptor word `word` of class icl (1 or 2) is
// held and holds the entries of components 1..n of the class (class 2's
// follow class 1's in the same vectors). A count of the class block beyond
// the sector its vector was read from is a damaged database: those entries
// would lie outside the block, or outside the arena.
bool co_vector_holds(int icl, int word, INTEGER n);

// Ends the call as over a damaged database (the class counts and the
// component vectors disagree), naming the routine.
[[noreturn]] void co_damaged(Str routine);

// Restores the family from data set CO of the master block (dim words).
// mode 0 gives each component slot structure its 25 slots, any other mode 1.
void COOLDS(INTEGER dim, const INTEGER* master, INTEGER mode);

// Saves the family into the master block and releases it.
void COCLSS(INTEGER dim, INTEGER* master);

// Releases the family without writing.
void COCLRS(INTEGER dim, const INTEGER* master);

// Flush of the class-1 and class-2 component slots.
void CIFLUS();
void CEFLUS();

// total: the segment index's entry count; normal: the entries of status 2.
void SEGCNT(INTEGER& total, INTEGER& normal);

// Entry j of column k of the component constant directory: a real column's
// value, an integer column's word. The undefined marker when the family holds
// no directory, the directory has no such column or j lies outside class 1.
REAL co_const_real(int k, INTEGER j);
INTEGER co_const_int(int k, INTEGER j);
// Real column k located once for reading many of its entries: entry j is
// the value co_const_real(k, j) gives.
struct CoRealColumn {
  INTEGER base = 0;  // real index of entry 0
  INTEGER last = 0;  // last entry the column holds (0: none)
  REAL at(INTEGER j) const { return j >= 1 && j <= last ? cm_getr(base + j) : kUndefReal; }
};
CoRealColumn co_real_column(int k);
// Real index r of real column k with entry j at real element r + j, for loops
// over every class-1 component; kUnassigned when the column cannot give all
// of them.
INTEGER co_const_column(int k);

// Start-up state: nothing loaded, every handle unassigned, the class block
// and the descriptors cleared.
void co_forget();

// Component constants (class-1 descriptor real vectors) that the correlation
// forms, the basis and the activity models read: component c's value,
// undefined for a component outside class 1 or a vector the problem does not
// hold.
namespace xpc {
inline constexpr int kMw = 1;  // molar mass
inline constexpr int kTb = 3;  // normal boiling point, K
inline constexpr int kTc = 5;  // critical temperature, K
inline constexpr int kPc = 6;  // critical pressure, kPa
inline constexpr int kOmega = 8;  // acentric factor
}  // namespace xpc
REAL comp_const(int rv, INTEGER c);
// Vector rv of comp_const located once for a loop over the components:
// at(c) is comp_const(rv, c) (its checks run once for the whole class).
struct CompConstColumn {
  int rv = 0;
  INTEGER pos = 0;   // real index of entry 0
  INTEGER last = 0;  // the class-1 count where the vector holds it, else 0
  REAL at(INTEGER c) const { return c >= 1 && c <= last ? cm_getr(pos + c) : comp_const(rv, c); }
};
CompConstColumn comp_const_column(int rv);

}  // namespace tvx
