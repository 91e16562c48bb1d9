// Phase of a feed that is one component: all vapour above its critical
// temperature, all liquid above its critical pressure, otherwise by its dew
// point at the flash temperature or pressure.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Arguments of the guarded specified-fraction search in its order: report
// unit, ncvl, nctot, print level, sought variable (1 temperature, 2
// pressure), iffail out, derivative word, feed, liquid, vapour, K-values, T,
// P, ftotlq, fliqhc, fwater, fvapor, zv, zl, pass-through, aux1, aux2.
using FlashFractionSearchFn = void (*)(INTEGER iout, INTEGER ncvl, INTEGER nctot, INTEGER iprint,
                                       INTEGER itpfix, INTEGER& iffail, INTEGER ideriv,
                                       const REAL* z, REAL* x, REAL* y, REAL* k, REAL& t, REAL& p,
                                       REAL& ftotlq, REAL& fliqhc, REAL& fwater, REAL& fvapor,
                                       REAL& zv, REAL& zl, REAL& arg, REAL* aux1, REAL* aux2);

// The guarded specified-fraction search FLASL2 behind that argument list.
void flasl2_search(INTEGER iout, INTEGER ncvl, INTEGER nctot, INTEGER iprint, INTEGER itpfix,
                   INTEGER& iffail, INTEGER ideriv, const REAL* z, REAL* x, REAL* y, REAL* k,
                   REAL& t, REAL& p, REAL& ftotlq, REAL& fliqhc, REAL& fwater, REAL& fvapor,
                   REAL& zv, REAL& zl, REAL& arg, REAL* aux1, REAL* aux2);

// The dew-point search FLSNPC runs (FLASL2; a test may put its own here).
extern FlashFractionSearchFn g_flsnpc_search;

inline constexpr int kFlsnpcAux = 500;  // room of the search's coefficient vectors

// Pure component mm (1-based, at most ncvl and 500): liquid(mm) = vapour(mm)
// = K(mm) = 1 (the other fractions are the caller's zeros); fvapor 1 above
// Tc, else 0 above Pc, else from the dew pressure at T (start: the
// Wilson-type estimate Pc 10^(7(1+w)/3 (1 - Tc/T))) or, when that search
// fails or the estimate is below 1E-6 kPa, the dew temperature at P; a
// failed temperature search returns its IFFAIL at once. Then fliqhc = 1 -
// fvapor and K-values at the final compositions (KXFLAG 1). Critical data
// come from the current method set (the thermo operand of specs), else from
// the component data. A failed K-value evaluation gives IFFAIL 1.
void FLSNPC(INTEGER mm, INTEGER iout, INTEGER ncvl, INTEGER nctot, INTEGER iprint, INTEGER& iffail,
            INTEGER ideriv, const REAL* z, REAL* x, REAL* y, REAL* k, REAL t, REAL p, REAL& ftotlq,
            REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL& zv, REAL& zl, REAL& arg);

}  // namespace tvx
