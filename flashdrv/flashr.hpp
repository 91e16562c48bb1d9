// Flash with unknown temperature or pressure: finds T (itpfix 1) or P
// (itpfix 2) at which a feed has a fixed phase split (bubble and dew points,
// a given vapour or liquid fraction) through the specified-fraction flashes,
// or through its own rigorous search: full isothermal flashes at trial
// values, the split at the fixed fraction (FLASHW) and its residual GFLSH
// driven to zero, with trivial flashes near the phase boundary recognised as
// bad points and water-saturated liquids handled. A bubble or dew point
// stands only where T,P flashes beside it show the appearing phase absent on
// one side and vanishing on the other (or, for a pure component or an
// azeotrope, the whole feed changing phase); else the point is searched again
// between the search's flashes where the feed turns from two phases to one,
// and failing that the answer is the failure code.
#pragma once
#include "flashdrv/flashg.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Result codes of FLASHR besides the specified-fraction codes 11..13.
namespace frr {
inline constexpr INTEGER kSolved = 0;
inline constexpr INTEGER kFailed = 1;
inline constexpr INTEGER kWaterFailed = 2;   // no solution inside the water handling
inline constexpr INTEGER kBracketed = 3;     // bracketed within its smallest width, residual not met
}  // namespace frr

// Debug and timing control words read by FLASHR.
namespace frdbg {
inline constexpr int kFastPath = 138;      // positive: FLASL1 only
inline constexpr int kKnownStart = 139;    // positive: no start estimate
inline constexpr int kNoFallback = 143;    // positive: no rigorous search after FLASL1
}  // namespace frdbg

// Kill switch of the bad-point direction of a search whose isothermal flash
// holds the total liquid fraction: before the first bad step the direction
// is that of the first bracket step (sign of GFLSH times the sign factor),
// not 0. On by default.
extern bool g_flashr_first_direction;

// The arguments FLASHR adds to those of the outer iteration.
struct FixedFraction {
  OuterFlash* g = nullptr;  // units, counts, vectors, T, P, fractions, GTOL, K digits, code
  INTEGER ifixlw = 2;       // 1 hydrocarbon-liquid fraction fixed, 2 total liquid fraction fixed
  INTEGER kxopt = 1;        // K-value start option of the isothermal flashes (in/out)
  REAL* limits = nullptr;   // step-limit array, elements 0..2
  REAL var_cell = 0.0;      // value of the sought variable at the last flash
  REAL gabs = 0.0;          // out: |GFLSH| of the last flash
  REAL zv = 1.0, zl = 0.0;  // compressibility factors of the last flash
  const REAL* tc = nullptr; // critical temperatures, pressures, acentric factors (n)
  const REAL* pc = nullptr;
  const REAL* omega = nullptr;
  REAL* aux1 = nullptr;     // two work arrays of n reals
  REAL* aux2 = nullptr;
  INTEGER iffail = 0;       // out: frr codes, or 11..13 from FLASL2
  INTEGER trials = 0;       // out: flashes of the rigorous search
  bool searched = false;    // out: the rigorous search ran
};

void FLASHR(FixedFraction& r);

}  // namespace tvx
