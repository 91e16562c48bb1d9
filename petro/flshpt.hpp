// Flash point of a refinery blend from its ASTM D86 curve.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Flash point (K) from the D86 points t0, t5, t10 (K) by code iblend: 373
// the Fahrenheit form 0.64 (T0 + 2 T5 + T10) / 4 - 100; 377 the Celsius form
// 0.16 (T0 + 2 T5 + T10) - 62; 376 the Riazi-Daubert form on the 10 per cent
// point (Rankine); 387 the Birch correlation. Undefined for 387 (the package
// is not present), a 10 per cent point not above 0 for 376, and any other
// code.
REAL flash_point(INTEGER iblend, REAL t0, REAL t5, REAL t10);

// Flash point (properties 4 and 82) of the composition x of nc components:
// 371, 374, 375 the common blend of property 4; codes 373, 376, 377 and 387
// from the D86 curve (undefined without one); any other code leaves value
// as the caller set it. p, the stream pressure, is not read.
void FLSHPT(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value, REAL p);

}  // namespace tvx
