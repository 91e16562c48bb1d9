// Cetane number and cetane index of a refinery blend.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// The ASTM D976 cetane index from the density d (g/cm3 at 15 C) and the
// D86 50 per cent point b (degrees C, above 0).
REAL cetane_index(REAL d, REAL b);

// Cetane index (property 59) of the composition x of nc components: code 373
// the ASTM D976 form on the D86 50 per cent point and the water-free standard
// liquid density; 387 the Birch correlation. Undefined without a D86 curve,
// with a 50 per cent point at or below 273.15 K, for code 387 (the package is
// not present) and for any other code.
void CETANE(INTEGER iblend, const REAL* x, INTEGER nc, REAL& value);

// Cetane number (property 6) of the composition x of nc components with
// component values v: 371, 372, 374, 375 the common blend; 387 the Birch
// correlation on the D86 curve (undefined: the package is not present); any
// other code no value (value as the caller set it).
void STCETN(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value);

}  // namespace tvx
