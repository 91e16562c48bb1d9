// Corrected two-phase flash FLASHC: Newton on ln K (FLASC1) after a failed
// successive-substitution flash.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

struct IsoFlash;

// Result codes of FLASHC (IFFAIL) and of its correction FLASC1.
namespace flc {
inline constexpr INTEGER kSolved = 0;
inline constexpr INTEGER kFailed = 1;
inline constexpr int kPassLimit = 100;
inline constexpr int kHistory = 6;  // vapour fractions kept by the oscillation test
// FLASC1 modes and error codes.
inline constexpr INTEGER kModeSubstitution = 1;
inline constexpr INTEGER kModeNewton = 2;
inline constexpr INTEGER kSolveOk = 0;
inline constexpr INTEGER kSolveSingular = 1;  // no pivot above 1e-10, or a non-finite system
inline constexpr INTEGER kSolveNoRoute = 2;   // K-value route without composition derivatives
inline constexpr INTEGER kSolveFugacity = 3;  // a fugacity evaluation failed
}  // namespace flc

// Fugacity entries of the correction, in FLCALC's and FVCALC's argument
// order. They are FLCALC and FVCALC; a test may stand scripted fugacities
// in their place.
using FlashFugacityFn = void (*)(INTEGER nc, const REAL* x, REAL* lnphi, REAL t, REAL p, REAL& z,
                                 INTEGER ider, INTEGER unused, const INTEGER* ipres, INTEGER ffs,
                                 INTEGER& ier, INTEGER& numsw);
struct FlashcFugacity {
  FlashFugacityFn liquid;
  FlashFugacityFn vapour;
};
extern FlashcFugacity g_flashc_fugacity;

// One correction of the K-values k(1..n) at the balance (x, y, teta) of the
// working feed. Mode 2: a Newton step on g = ln K + ln phiV - ln phiL with
// ln K as the variables, the Jacobian taken along the Rachford-Rice balance
// (teta, x and y follow K) from the composition derivatives the fugacity
// routines leave in thermo work entries 27 (liquid, equation of state) or
// 28 (activity model) and 25 (vapour); each step in ln K is clamped to
// [-7, 7]. A phase solved on a pseudo root turns the call into mode 1, the
// substitution K = phiL/phiV (ln clamped to [-7, 7]). Work: w1 x/D, w2,
// w3, w4 dteta/dK (n each), w5 n x n, w6 ln phi, w7 n x (n + 1) the system,
// w8 n, ipiv n pivots, w10 n. ierr (flc): 0; 1 singular or non-finite
// system, K unchanged; 2 a K-value route other than 3 or 4, K unchanged;
// 3 a failed fugacity evaluation, K unchanged.
void FLASC1(INTEGER n, const INTEGER* ipres, REAL t, REAL p, REAL* k, const REAL* x, const REAL* y,
            REAL teta, INTEGER kxiter, REAL* w1, REAL* w2, REAL* w3, REAL* w4, REAL* w5, REAL* w6,
            REAL* w7, REAL* w8, INTEGER* ipiv, REAL* w10, INTEGER mode, INTEGER& ierr,
            INTEGER iprint, INTEGER iout);

// Two-phase split of z at t, p: Rachford-Rice at the current K-values, then
// a FLASC1 correction, until the largest relative K-value change is below
// 1e-10; the vapour fraction may leave [0, 1] while iterating. Start
// K-values given (kxopt 2), stored (1, under flash status 2) or computed;
// K-values all within 1 % of 1 three times end at the pseudo-critical
// phase test. Three vapour fractions in a row beyond -0.15 or 1.15, or a
// fraction that stopped changing outside [0, 1], settle a single phase,
// which stands only when the feed's stability test (flash_feed_stability)
// finds it stable or has no test for the method: an unstable feed restarts
// the passes once from the split the test found, and fails (IFFAIL 1) when
// they settle a single phase again or the test found no split; 100
// passes, a failed balance, a failed K-value or fugacity evaluation, a
// singular correction or an oscillation inside (0, 1) fail (IFFAIL 1; after
// a failed correction the fractions of that pass's balance stand). kxopt is
// 2 once a pass ran. Arguments: 1 iout, 2 ncvl, 3 nctot, 4 initfl,
// 5 iprint, 6 ieos, 7 kxflag (4, 6, 7, 8, 11 traced only), 8 itpfix,
// 9 iffail out, 10 ideriv, 11 ifixlw, 12 kxopt, 13 trate, 14 z, 15 x,
// 16 y, 17 k, 18 t, 19 p, 20 gflsh (0), 21 gtol, 22 ftotlq, 23 fliqhc,
// 24 fwater (0), 25 fvapor, 26 spare (0), 27 zv, 28 zl (of the last
// K-value call), 29 arg (handed to the K-value calls), 30 xkstor (K before
// the last correction), 31-34 work: feed, liquid, vapour, K of the
// balance, 35 presence flags, 36 pivots, 37-45 FLASC1 work 1-8 and 10,
// 46 msglvl. Bad input (feed total not positive, a non-finite feed, T or P
// not positive, non-finite given K-values) fails at once; a failure never
// leaves a non-finite value in x, y or k.
void FLASHC(INTEGER iout, INTEGER ncvl, INTEGER nctot, INTEGER initfl, INTEGER iprint,
            INTEGER ieos, INTEGER kxflag, INTEGER itpfix, INTEGER& iffail, INTEGER ideriv,
            INTEGER ifixlw, INTEGER& kxopt, REAL trate, const REAL* z, REAL* x, REAL* y, REAL* k,
            REAL t, REAL p, REAL& gflsh, REAL gtol, REAL& ftotlq, REAL& fliqhc, REAL& fwater,
            REAL& fvapor, REAL& spare, REAL& zv, REAL& zl, REAL& arg, REAL* xkstor, REAL* wz,
            REAL* wx, REAL* wy, REAL* wk, INTEGER* ipres, INTEGER* ipiv, REAL* w1, REAL* w2,
            REAL* w3, REAL* w4, REAL* w5, REAL* w6, REAL* w7, REAL* w8, REAL* w10, INTEGER msglvl);

// FLASHC as the isothermal dispatch's corrected route: FLASHN's arguments,
// the fifth work vector of the flash as XKSTOR, the balance vectors of
// flash work-pointer words 16, 13, 15, 14, the presence flags (26), pivots
// (28) and the correction's work (18-25, 27), message level 1.
void flashc_route(IsoFlash& a);

}  // namespace tvx
