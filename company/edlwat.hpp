// Water routines of the company package: the water methods 2 and 3 ask the
// Alder package for pure-water and water-phase properties. Without the
// package (status 11) both results are undefined (-1.5E35).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Pure-water property kind iprop (1 volume, 2 enthalpy and dH/dT, 3 entropy,
// 4 vapour pressure and its slope, 5 saturation temperature and dT/dP) at T
// (K) and P (kPa) through EDLPR1. phase 1 is steam; word is the component
// data word of the thermo method block; wmeth the water method (3 asks for
// method 728 unless the company flash option is on). The package's volume is
// divided by 1000, its vapour pressure and slope multiplied by 1000; dT/dP
// is 1 / (1000 x the package's slope), undefined for a zero slope. Other
// kinds do nothing.
void EDLWAT(INTEGER iprop, REAL t, REAL p, REAL& out1, REAL& out2, INTEGER phase, INTEGER word,
            INTEGER wmeth);

// Water-phase enthalpy (kind 2, with dH/dT) or entropy (kind 3) of the
// company flash option through EDLMXP, as the package gives them; other
// kinds return at once.
void EDLWT2(INTEGER iprop, REAL t, REAL p, REAL& out1, REAL& out2, INTEGER phase, INTEGER word);

}  // namespace tvx
