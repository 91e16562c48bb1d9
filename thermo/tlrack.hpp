// Liquid density correlations: the API standard-volume correction (301), the
// Rackett equation per component (302), COSTALD with the compressed-liquid
// correction (303) and the Rackett equation with the Spencer-Danner mixture
// rules (305). T in K, P and critical pressures in kPa, volumes m3/kmol.
// A zero or undefined divisor (Tc, Pc, the volume sums) gives an undefined
// volume (-1.5E35) instead of a division by zero.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Molar density rhol (kmol/m3) of the water-free part of x (nc components,
// iwat the water index, 0 none) from its standard liquid volume and the
// 16-term factor of reduced temperature and pressure; sdry the water-free
// fraction sum. ierr 1 (rhol undefined) when the standard volume is not
// positive.
void APIDEN(REAL t, REAL p, const REAL* x, INTEGER nc, REAL& rhol, REAL& sdry, INTEGER iwat,
            INTEGER& ierr);

// Rackett saturated-liquid volumes v(i) and their temperature derivatives
// dvdt(i) of the nc components.
void TLRACK(INTEGER nc, const REAL* pc, const REAL* tc, REAL t, const REAL* zra, REAL* dvdt,
            REAL* v);

// COSTALD: z = P V/(R T) of the mixture x; ierr 1 when the reduced
// temperature lies outside [0.25, 1) (evaluated at 0.25 or 0.99) or a
// divisor is zero (z undefined).
void CSTALD(REAL t, REAL p, INTEGER nc, const REAL* x, const REAL* omega, const REAL* vstar,
            const REAL* pc, const REAL* tc, REAL& z, const REAL* omsrk, INTEGER& ierr);

// Rackett with the Spencer-Danner rules: mixture molar volume v; p is not read.
void TLRCK2(INTEGER nc, const REAL* pc, const REAL* tc, REAL t, const REAL* zra, const REAL* vc,
            const REAL* x, REAL& v, REAL p);

}  // namespace tvx
