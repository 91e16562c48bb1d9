// Smoke point and luminometer number of a refinery blend.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Smoke point (property 7, mm) of the composition x of nc components with
// component values v: 371, 372, 374, 375 the common blend; 378 the
// harmonic blend of the stored reciprocals; 385 the Birch conversion of the
// blend sum (undefined: the package is not present); any other code no
// value (value as the caller set it). A harmonic blend without a positive
// sum is undefined.
void STSMOK(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value);

// Luminometer number (property 52): 371, 372, 374, 375 the common blend;
// 373, 378, 387 from the stream's smoke point (property 7 of set 1 with its
// own blend data) by luminometer_number; undefined without a positive smoke
// point. Any other code: no value.
void STLUMI(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value);

// Smoke point index transform of code iblend: mode 1 index idx to smoke
// point value, mode 2 value to idx. 371 the power law with a, b; 374 the
// user-added correlation for property 7; 378 the reciprocal both ways (0
// for an argument not above 0); 385 the Birch conversion (undefined: the
// package is not present); any other code: mode 1 undefined, mode 2 0.
void CVSMOK(INTEGER mode, REAL& idx, REAL& value, INTEGER iblend, REAL a, REAL b);

// Luminometer number from the smoke point sp (mm) by code iblend: 373
// (3.009 - 0.0104 sp) sp - 12.03; 378 172 (log10 sp - 1.05); 387 the Birch
// correlation. Undefined for a smoke point not above 0, the Birch code and
// any other code.
REAL luminometer_number(INTEGER iblend, REAL sp);

}  // namespace tvx
