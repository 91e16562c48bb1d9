// Refinery properties that only blend: refractive index and penetration
// index.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Refractive index (property iprop, 47): undefined first; 371, 372, 374,
// 375 the common blend; any other code no value.
void STREFR(INTEGER iprop, INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc,
            REAL a, REAL b, REAL& value);

// Penetration index (property 37): 371, 372, 374, 375 the common blend; any
// other code no value (value as the caller set it).
void STPENI(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value);

}  // namespace tvx
