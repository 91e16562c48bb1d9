// Cetane index of a refinery blend.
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

}  // namespace tvx
