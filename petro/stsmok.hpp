// Smoke point and luminometer number of a refinery blend.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Smoke point index transform of code iblend: mode 1 index idx to smoke
// point value, mode 2 value to idx. 371 the power law with a, b; 378 the
// reciprocal both ways (0 for an argument not above 0); 385 the Birch
// conversion (undefined: the package is not present); 374 the user-added
// correlation (not built) and any other code: mode 1 undefined, mode 2 0.
void CVSMOK(INTEGER mode, REAL& idx, REAL& value, INTEGER iblend, REAL a, REAL b);

// Luminometer number from the smoke point sp (mm) by code iblend: 373
// (3.009 - 0.0104 sp) sp - 12.03; 378 172 (log10 sp - 1.05); 387 the Birch
// correlation. Undefined for a smoke point not above 0, the Birch code and
// any other code.
REAL luminometer_number(INTEGER iblend, REAL sp);

}  // namespace tvx
