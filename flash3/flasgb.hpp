// Gibbs-energy flash of a water-free feed: phase stability by tangent-plane
// analysis and the split by minimising the Gibbs energy (the judge's FLASH2,
// flash3/stjudg.hpp), with the cubic equation of state of the K-value slots
// and its composition derivatives.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Flash of z at T (K), P (kPa) in FLASHT's terms (a subset of its arguments
// in its order): 1 iout, 2 iout2, 3 nc (K-value count, KCALC's first
// argument and the stored K-values), 4 ncdim (components flashed, at most
// 50), 5 initfl, 6 iprint, 7 ieos, 8 kxflag, 9 itpfix, 10 iffail out,
// 11 ideriv (KCALC), 12 ifixlw, 13 kxopt (1: the stored result may seed
// the K-values), 14 trate, 15 z, 16 x out, 17 y out, 18 k in/out, 19 t,
// 20 p, 21 gflsh out (0), 22 gtol, 23 ftotlq out, 24 fliqhc out, 25 fwater
// out (0), 26 fvapor out, 27 gabs out (0), 28 zv, 29 zl, 30 arg45 (KCALC),
// 31 xkstor (set to 0). initfl, ieos, kxflag, itpfix, ifixlw, trate and gtol
// are traced only. A stable feed returns K = 1 and the single phase; iffail
// 1 when the minimisation did not converge (K = 1) or the flash cannot run
// (more than 50 components, a K-value method without an equation of state
// this flash evaluates, no positive feed, non-finite T, P or K-values).
void FLASGB(INTEGER iout, INTEGER iout2, INTEGER nc, INTEGER ncdim, INTEGER initfl,
            INTEGER iprint, INTEGER ieos, INTEGER kxflag, INTEGER itpfix, INTEGER& iffail,
            INTEGER ideriv, INTEGER ifixlw, INTEGER kxopt, REAL trate, const REAL* z, REAL* x,
            REAL* y, REAL* k, REAL t, REAL p, REAL& gflsh, REAL gtol, REAL& ftotlq,
            REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL& gabs, REAL& zv, REAL& zl,
            REAL& arg45, REAL* xkstor);

// Single phase of z: vapour when P/Pc of the water-free pseudo-critical
// constants is at or below the Lee-Kesler reduced vapour pressure at T/Tc
// (without critical constants: the root of the feed's lower Gibbs sum in
// the last stability test), else liquid; the other phase from K.
void FLASVL(INTEGER iout, INTEGER nc, INTEGER ncdim, INTEGER iprint, const REAL* z, REAL* x,
            REAL* y, const REAL* k, REAL t, REAL p, REAL& ftotlq, REAL& fliqhc, REAL& fvapor);

}  // namespace tvx
