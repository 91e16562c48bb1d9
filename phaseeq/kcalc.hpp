// K-value entry (KCALC), its full calculation (KCALCP) and the dispatch by
// the K-value method of the current method set (KCALC1).
//
// K = x1/x2 (phase 1, the vapour, over phase 2) for components 1..ncvl of
// compositions of nctot components; dK/dT, dK/dP and the composition
// derivatives of ln K go to the thermo work vectors (kvwork.hpp: 6, 18, 29,
// 30 with the diagonals 20 and 21).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Digits of the K-value option word KXFLAG (digit 1 = units).
namespace kxf {
inline constexpr int kRigorous = 1;      // 0 estimate, 1 rigorous, 2+ rigorous without special routes
inline constexpr int kLiquid2 = 3;       // not 0: phase 2 is liquid 2, phase-1 ln phi reused
inline constexpr int kNoTwoLiquid = 4;   // 1: never the two-liquid route
inline constexpr int kPhiOnly = 5;       // 1: fugacity coefficients only
inline constexpr int kAsGiven = 6;       // not 0: compositions as given, fractions 0
inline constexpr int kAllPresent = 7;    // 1: every component present in both phases
inline constexpr int kLnK = 8;           // 1: KVAL receives ln K on the fugacity route
inline int digit(INTEGER w, int d) {
  for (int k = 1; k < d; ++k) w /= 10;
  return static_cast<int>(w % 10);
}
}  // namespace kxf

// K-value bounds (exp(-70) and exp(70) to seven digits).
inline constexpr REAL kKMin = 3.975449e-31;
inline constexpr REAL kKMax = 2.515438e+30;

// Statistics slot of the K-value calls and their roll-over limit.
inline constexpr int kStatKcalc = 5;
inline constexpr INTEGER kKcalcRollOver = 1000000000;

// GDP words read here.
inline constexpr int kGdpKDebug = 102;
inline constexpr int kGdpFugDebug = 103;

// Entry: the derivative test KCALCD at K-value debug level 4 and above,
// else the local K-value model when it is on and valid (its answer is not
// counted; when it declines IER = 0), else KCALCP. Argument 14 is passed
// along and read by nobody.
void KCALC(INTEGER ncvl, INTEGER nctot, const REAL* x1, const REAL* x2, REAL* kval, REAL temp,
           REAL pres, REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag,
           INTEGER& istat, REAL& arg14, INTEGER& ier);

// True when the K-value method of the current set takes dK/dT and dK/dP
// from its fugacity coefficients' own derivatives, the composition
// derivatives aside (a cubic equation of state on the fugacity route, no
// second liquid's K-values): a derivative word with units digit 1 then gives
// the same K-values, dK/dT and dK/dP as one that adds the composition
// derivatives, at less cost.
bool kvalue_dp_plain();

// Full calculation: counts the call, makes the water-free copies (work
// vectors 4 and 3) with presence counts and non-water fractions, and hands
// over to KCALC2 or KCALC1.
void KCALCP(INTEGER ncvl, INTEGER nctot, const REAL* x1, const REAL* x2, REAL* kval, REAL temp,
            REAL pres, REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag,
            INTEGER& istat, REAL& arg14, INTEGER& ier);

// Dispatch by the K-value method (x1, x2 may be perturbed and restored when
// composition derivatives are formed numerically). frac1, frac2: non-water
// fractions (0: phase absent); ipres the presence counts.
void KCALC1(INTEGER ncvl, INTEGER nctot, REAL* x1, REAL* x2, REAL* kval, REAL temp, REAL pres,
            REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag, INTEGER& istat,
            REAL frac1, REAL frac2, INTEGER* ipres, REAL& arg14, INTEGER& ier);

// The sour-water part of the resident K method data of code 503 or 510 at
// the method block's current sector positions (moved past the general part,
// KDataPastGeneral of thermo/hlcalc.hpp): its integer words (503: words 1..4
// the components of ammonia, carbon dioxide, hydrogen sulfide and water,
// word 11 the count; 510: word 1 the count n, words 2..n+1 the components),
// its real words, and the count word. iw is null when the block is not
// resident or too short for that part.
struct SourData {
  INTEGER* iw = nullptr;
  REAL* rw = nullptr;
  INTEGER count = -1;
};
SourData sour_part(INTEGER code);

// Two-liquid K-values (kcalc2.cpp): the liquid x2 split into two liquids
// (TLSPLT, or the key choice FLAS3L when a three-phase flash asks for it)
// and K of the vapour over the mixed liquid from both liquids' KCALC1
// values, with its temperature and pressure derivatives; without a split
// KCALC1's K-values of x2. iphopt is changed locally only.
void KCALC2(INTEGER ncvl, INTEGER nctot, REAL* x1, REAL* x2, REAL* kval, REAL temp, REAL pres,
            REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag, INTEGER& istat,
            INTEGER* ipres, REAL& arg14, INTEGER& ier);

}  // namespace tvx
