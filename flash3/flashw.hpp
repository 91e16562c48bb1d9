// Building blocks of the free-water flashes: the split of a feed between
// vapour, a hydrocarbon liquid holding dissolved water and a pure free-water
// phase (FLASHW), the equation-of-state test for two alike trial phases
// (DZCHEK), the bracketing step controller of the inner loop (FLASHZ) and the
// Newton polish of a vapour-liquid split (DRICE).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Split modes of FLASHW.
namespace fws {
inline constexpr INTEGER kKeepWater = 0;    // FLIQHC iterated; an overfull liquid cuts FLIQHC
inline constexpr INTEGER kKeepLiquid = 1;   // FLIQHC iterated; an overfull liquid cuts FWATER
inline constexpr INTEGER kFixedTotals = 2;  // FTOTLQ and FVAPOR fixed
}  // namespace fws

// FLASHZ answers.
namespace fwz {
inline constexpr INTEGER kContinue = 0;
inline constexpr INTEGER kLimit = 1;   // step limit exceeded (IFFAIL 1)
inline constexpr INTEGER kClosed = 2;  // bracket closed
}  // namespace fwz

// Residual clamp of the split and the K-value window of its denominators.
inline constexpr REAL kGflshCap = 1e30;
inline constexpr REAL kSplitFloor = 1e-10;

// Whether the water zw of a feed dissolves whole in its hydrocarbon liquid
// (share liquid of the feed) and its vapour (share vapour), water's
// K-value kw between them: the liquid's water share were no water free,
// zw / (vapour kw + liquid), at or below the liquid's solubility xwd. The
// test by which FLASHW leaves no free water; a phase alone (liquid 1 and
// vapour 0, or the reverse) holds its water dissolved by the same test.
inline bool water_dissolves(REAL zw, REAL liquid, REAL vapour, REAL kw, REAL xwd) {
  return zw / (vapour * kw + liquid) <= xwd;
}

// Split of z(1..nc) at the fractions of the mode (ftotlq, fliqhc, fwater,
// fvapor updated as the mode says): x and y receive the liquid and vapour
// mole numbers per mole of feed (not normalised), gflsh the residual sum y -
// sum x, or the flagged residuals of mode 2 (FTOTLQ - FWATER, or Kw - 1 for
// near-pure water). With a positive zw the water entry of z is changed
// during the call and left equal to zw; a zero zw (the liquid-liquid split)
// leaves z as it is. With the vapour and the hydrocarbon liquid both absent x
// and y are not written. The water fractions XWD and YWD come from the arena
// head. The first argument is not used.
void FLASHW(INTEGER unused, INTEGER nc, INTEGER ifixlw, REAL zw, REAL& ftotlq, REAL& fliqhc,
            REAL& fwater, REAL& fvapor, REAL& gflsh, REAL* z, REAL* x, REAL* y, const REAL* k);

// kritic 0 when the K-values of the flagged non-water components lie within
// a factor of 10 and the compressibility factors say the two trial phases
// are one phase, else 1; dz = zv - zl. Argument 8 is not used.
void DZCHEK(const INTEGER* flags, const REAL* k, REAL zv, REAL zl, REAL fvapor, REAL fliqhc,
            INTEGER& kritic, INTEGER unused, REAL& dz, INTEGER nc);

// One step of the inner loop on x with residual g: counts iriter, keeps the
// bracket (x1, x2, x3; g1, g2, g3) and proposes the next x (0 or xrestart
// on the first step, then XINTRP inside the bracket). jump: fwz codes.
void FLASHZ(INTEGER& iriter, INTEGER limit, REAL& x, REAL& x1, REAL& x2, REAL& x3, REAL& g1,
            REAL& g2, REAL& g3, REAL g, REAL xrestart, INTEGER& iffail, INTEGER& jump);

// Newton polish of the vapour-liquid split of z at K from the liquid
// fraction lstart until |sum y - sum x| <= tol; the liquid fraction is left
// in the flash solver word, x and y (mole numbers per mole of feed) rounded
// to single precision. At most 50 steps; a zero slope stops silently.
void DRICE(REAL lstart, const REAL* k, const REAL* z, REAL* x, REAL* y, REAL tol, INTEGER nc,
           INTEGER iprint, INTEGER iout);

// Lends FLASHW, FLASHZ and DZCHEK to the liquid-liquid split of the
// phase-equilibrium layer (its hook `g_split_kernels`). Done when this file
// is loaded and again by the query side's start-up.
void install_split_kernels();

}  // namespace tvx
