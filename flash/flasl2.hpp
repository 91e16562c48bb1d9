// Guarded specified-fraction search: one K-value call per outer iteration,
// an inner solve of the fraction equation on a local K-value model (ln K
// linear in 1/T or in ln P), a +-50 K search when the inner solve fails,
// pressure restarts from start values a factor of 100 apart, a path for a
// one-component feed (K = 1 by extrapolation of ln K) with supercritical
// guards, and plausibility checks of a converged answer.
#pragma once
#include "flash/flasl1.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Inner solve on the model ln K = aux1 + aux2/T (itpfix 1) or aux1 + aux2 ln P
// (itpfix 2) fitted at (t, p) from k and dkval (dK/dT or dK/dP) of components
// 1..ncvl. k receives the model's values at the answer xnew; irc 0
// converged (|dT| < tolx, |dP/P| < tolf), 1 not within maxit, or at once
// for a bubble temperature (vfrac 0, itpfix 1) whose model residual is shown
// positive everywhere (no root).
void THETA2(INTEGER iprint, INTEGER iout, REAL tolx, REAL tolf, INTEGER itpfix, INTEGER ncvl,
            const REAL* z, REAL vfrac, REAL t, REAL p, REAL* k, const REAL* dkval, REAL* aux1,
            REAL* aux2, INTEGER maxit, INTEGER& iter, INTEGER& irc, REAL& xnew);

// The K-values k(1..ncvl) at v (T in K for itpfix 1, P in kPa for 2) of the
// model THETA2 fits: ln K = aux1 + aux2/T or aux1 + aux2 ln P.
void theta2_kvalues(INTEGER itpfix, INTEGER ncvl, const REAL* aux1, const REAL* aux2, REAL v,
                    REAL* k);

// The guarded search (ffr codes 1, 10..13). On failure the sought variable
// gets its entry value back; x, y, K hold the last iterate. A pressure
// search asks the composition derivatives only of a method that needs them
// for dK/dP.
void FLASL2(FracFlash& a);

}  // namespace tvx
