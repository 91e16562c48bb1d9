// Refractive index and penetration index of a refinery blend.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Refractive index (property iprop, 47): undefined first; 371, 372, 374,
// 375 the common blend. Property 47 in the Cedar edition with code 378: the
// index from the D86 50 per cent point and the water-free gravity (REFIND;
// no value without a curve); in the Birch edition with code 387: the
// package's index at 20 C (MRI20C; undefined when it writes nothing). Any
// other case no value.
void STREFR(INTEGER iprop, INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc,
            REAL a, REAL b, REAL& value);

// Penetration index (property 37): 371, 372, 374, 375 the common blend; any
// other code no value (value as the caller set it).
void STPENI(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value);

}  // namespace tvx
