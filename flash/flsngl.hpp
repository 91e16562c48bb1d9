// K-values of a single-phase flash result made consistent with it.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr INTEGER kSnglLiquid = 1;  // the result is liquid: the incipient phase is vapour
inline constexpr INTEGER kSnglVapour = 2;  // the result is vapour: the incipient phase is liquid
inline constexpr INTEGER kSnglKFailed = 50;

// K-value entry of the two-phase flash routines (FLASHN, FLSNGL, FLSNPC) and of
// the specified-fraction solvers (FLASL1, FLASL2), in
// KCALC's argument order. It is KCALC; a test may stand a scripted K-value
// source in its place.
using FlashKvalueFn = void (*)(INTEGER ncvl, INTEGER nctot, const REAL* x1, const REAL* x2,
                               REAL* kval, REAL temp, REAL pres, REAL& zv, REAL& zl,
                               INTEGER iphopt, INTEGER ideriv, INTEGER kxflag, INTEGER& istat,
                               REAL& arg14, INTEGER& ier);
extern FlashKvalueFn g_flash_kvalues;

// Holds the existing phase at the feed z and forms the incipient one from
// the K-values (y = K z, or x = z/K with 1E30 for a present component of
// K = 0; normalised), evaluates the K-values at that pair (ISEUDI = rerun
// before each call) and repeats until the largest relative change over the
// components with z above zmin is below tol, or at most maxit evaluations.
// kold receives the K-values before the last evaluation, dkmax the last
// change. A failed evaluation sets ierr = 50 (not written otherwise), counts
// flash message counter 5 and raises the flash note while that counter is at
// most 200 and iprint reaches msglvl. Components ncvl+1..nctot are not touched.
void FLSNGL(INTEGER mode, INTEGER maxit, INTEGER nctot, INTEGER ncvl, const REAL* z, REAL* y,
            REAL* x, REAL* k, REAL* kold, REAL t, REAL p, INTEGER ideriv, REAL& zv, REAL& zl,
            REAL& arg15, INTEGER rerun, INTEGER iprint, INTEGER iout, INTEGER msglvl, REAL zmin,
            REAL tol, INTEGER nshow, INTEGER& ierr, REAL& dkmax);

}  // namespace tvx
