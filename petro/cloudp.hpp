// Cold-flow points of a refinery blend: cloud, pour and freeze points and
// the cold filter plugging point, with the transforms between a component
// cloud-point blending index and a temperature.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Cloud point (property 2, K) of the composition x of nc components with
// component values v by blend code iblend: 375 the user property routine;
// 378, 379 the Cedar and 385, 386 the Birch cold-flow methods (SHLCLD,
// MOBCLD); any other code the blend sum turned into a temperature by
// CVCLPT.
void CLOUDP(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value);

// Pour point (property 3): 371, 374, 375 the common blend; 378, 379, 385,
// 386 the company cold-flow methods (SHLCLD, MOBCLD); any other code no value
// (value as the caller set it).
void POURPT(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value);

// Freeze point (property 38): 371, 374, 375 the common blend; 385, 386 the
// Birch cold-flow method (MOBCLD); any other code no value.
void FREZPT(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value);

// Cold filter plugging point (property 67): 375 the user property routine;
// 385, 386 the Birch cold-flow method (MOBCLD); 387 the Birch correlation
// on the pour point (undefined: the package is not present); any other code the
// power law of the blend sum.
void STCFPP(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value);

// Cloud point index transform of code iblend: mode 1 index idx to
// temperature value (K), mode 2 value to idx. 371 the power law with a, b;
// 373 the Rankine power index with exponent a; 374 the user-added
// correlation for property 2; any other code has no transform (mode 1
// undefined, mode 2 index 0). izero is not read.
void CVCLPT(INTEGER mode, REAL& idx, REAL& value, INTEGER iblend, REAL a, REAL b, INTEGER izero);

}  // namespace tvx
