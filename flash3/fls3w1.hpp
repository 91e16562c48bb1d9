// The rigorous free-water flash FLS3W1: vapour, a hydrocarbon liquid and a
// pure free-water phase at fixed T and P, water dissolved in the vapour (up
// to YWD) and in the hydrocarbon liquid (up to XWD). It chains the estimate
// FLS3W2, a composition estimate of its own, the phase test FLWPH1, the
// phase-type code FLS3RG, for three phases the solver FLAS3W, and the
// result finishers FLWONE and FLWTWO.
#pragma once
#include "flash/flastp.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Result labels of the finishers.
namespace fwlab {
inline constexpr INTEGER kTwoPhase = 2501;  // FLWONE: two phases, FLWTWO follows
inline constexpr INTEGER kDone = 2800;      // result complete
inline constexpr INTEGER kFailedMsg = 9850;  // FLWTWO failed, a message waits in the buffer
inline constexpr INTEGER kFailed = 9851;    // FLWTWO failed below the message threshold
inline constexpr INTEGER kUnknown = 9855;   // FLWONE: phase-type code outside 1..7
}  // namespace fwlab

// The twelve work vectors of FLS3W1 (its arguments 43-54). The dispatch
// hands it the flash work-pointer table words 13, 14, 15, 16, 1, 2, 3, 7,
// 8, 10, 9, 11 in this order.
struct FwWork {
  REAL* zc;      // copy of the feed
  REAL* kxy;     // phase ratio vectors of the three-phase stages
  REAL* kzy;
  REAL* kxyold;  // their previous values
  REAL* kzyold;
  REAL* kp;      // clamped K of the composition estimate; split K of FLWTWO
  REAL* xs;      // split liquid, vapour and reduced feed / water copy
  REAL* ys;
  REAL* ws;
  REAL* x3;      // the three-phase set: hydrocarbon liquid, vapour, free water
  REAL* y3;
  REAL* w3;
};

// The isothermal dispatch's arguments 1-37 and 41-45 (argument 15 receives
// KXNEW, 16 is the estimate's single-phase switch), the work vectors and
// the message threshold. IFFAIL 0 solved, 1 failed.
void FLS3W1(IsoFlash& a, const FwWork& w, INTEGER thresh);

// The dispatch's entry of the rigorous free-water flash (message
// threshold 2).
void fls3w1_route(IsoFlash& a);

// Copies the three-phase result into the result arguments and settles the
// single- and three-phase codes (label fwlab).
void FLWONE(INTEGER iout, INTEGER nc, INTEGER ncdim, INTEGER iprint, const REAL* z, REAL* xliq,
            REAL* y, REAL& ftotlq, REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL* xs, REAL* ys,
            REAL* ws, const REAL* x3, const REAL* y3, const REAL* w3, REAL thetax, REAL thetay,
            REAL thetaz, INTEGER iphtyp, INTEGER& label);

// Converges a two-phase result of code 2 (vapour and hydrocarbon liquid),
// 4 (vapour and free water) or 6 (hydrocarbon liquid and free water) by
// K-value calls and Rachford-Rice splits of the feed copy zc, at most 100
// times (label fwlab; 9851 leaves all four fractions 0).
void FLWTWO(INTEGER iout, INTEGER nc, INTEGER ncdim, INTEGER iprint, INTEGER option,
            const REAL* z, REAL* xliq, REAL* y, REAL* k, REAL t, REAL p, REAL& ftotlq,
            REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL& zv, REAL& zl, REAL& work,
            const REAL* zc, REAL* kxyold, REAL* kp, REAL* xs, REAL* ys, REAL* ws, INTEGER thresh,
            REAL splittol, REAL zmin, REAL dktol, REAL& teta, REAL& lastrel, INTEGER nprt,
            INTEGER& iphtyp, INTEGER& label);

}  // namespace tvx
