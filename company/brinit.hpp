// Dogwood package set-up: the package block of work arrays and counts that
// the Dogwood adapters and the K-value correction use, built once per run.
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

// Words of the Dogwood package block: each the arena handle of one array
// (kUnassigned when none).
namespace brb {
inline constexpr int kWords = 26;
inline constexpr int kPkgNum = 1;     // INTEGER(NC): package component number
inline constexpr int kPrData = 2;     // INTEGER(NC)
inline constexpr int kHsData = 3;     // INTEGER(NC)
inline constexpr int kPrCount = 4;    // INTEGER(1)
inline constexpr int kN2 = 5;         // INTEGER(1): components handled in all
inline constexpr int kN1 = 6;         // INTEGER(1): components of the package list
inline constexpr int kPrData2 = 7;    // INTEGER(NC)
inline constexpr int kNumbering = 8;  // INTEGER(NC): pseudo-components 100, 101, ...
inline constexpr int kCorrMap = 9;    // INTEGER(NC): correction-factor map
inline constexpr int kConst1 = 10;    // REAL(N2) 10..13: constants 1-4
inline constexpr int kAnt1 = 14;      // REAL(N2) 14, 15
inline constexpr int kConst5 = 16;    // REAL(N2) 16..18: constants 5-7
inline constexpr int kAnt3 = 19;      // REAL(N2)
inline constexpr int kWork1 = 20;     // REAL(N2) 20, 21
inline constexpr int kInter1 = 22;    // REAL(N2 x N2) 22, 23
inline constexpr int kPer50 = 24;     // REAL(50 x N2)
inline constexpr int kWork3 = 25;     // REAL(N2)
inline constexpr int kWorkNx = 26;    // REAL(NX)
inline constexpr int kPerComp = 50;   // values per component of word 24
inline constexpr int kMapPairs = 51;  // library -> package pairs of the map table
inline constexpr INTEGER kFirstPseudo = 100;  // package number of the first pseudo-component
}  // namespace brb

struct DogwoodBlock {
  std::array<INTEGER, brb::kWords> w;
  bool done = false;     // the block is built for this run
  INTEGER first_id = 0;  // BRINIT's first-call registration
  DogwoodBlock() { w.fill(kUnassigned); }
  INTEGER& at(int k) { return w[static_cast<std::size_t>(k - 1)]; }
};
extern DogwoodBlock g_brblk;

// Builds the package block for nc components; works on the first call of a
// run (INIDAT) and returns at once after that.
void BRINIT(INTEGER nc);

// map(1..nc) := package component numbers of the components, by their
// library numbers: a listed number gives its package number, a petroleum
// pseudo-component (undefined library number) 100, 101, ... in order, any
// other 0.
void BRCOMP(INTEGER nc, INTEGER* map);
// The same from the library numbers lib(1..nc).
void br_map(INTEGER nc, const INTEGER* lib, INTEGER* map);

// Component constants of the n2 components into the arrays of the block
// (see BRINIT); s a scratch array of n2, d50 fifty values per component.
void BRGPET(INTEGER n2, INTEGER n1, REAL* c1, REAL* c2, REAL* c3, REAL* c4, REAL* c5, REAL* c6,
            REAL* c7, REAL* s, REAL* d50, const INTEGER* map, const INTEGER* num);

// Dogwood K-value correction factor at P (kPa) for the mole fractions
// x(1..nc), y(1..nc): 1.0 unless package components 2 and 3 of the
// correction (package numbers 3 and 4) are both present in both phases;
// i3, i4 the positions of package components 3 and 4 (0 when absent).
void BRTFCR(REAL p, INTEGER nc, const REAL* x, const REAL* y, INTEGER& i3, INTEGER& i4,
            REAL& factor);

}  // namespace tvx
