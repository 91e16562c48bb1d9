// Cloud point of a refinery blend: the transforms between a component
// cloud-point blending index and a temperature.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Cloud point index transform of code iblend: mode 1 index idx to
// temperature value (K), mode 2 value to idx. 371 the power law with a, b;
// 373 the Rankine power index with exponent a; 374 the user-added
// correlation (not built: undefined); any other code has no transform (mode 1
// undefined, mode 2 index 0). izero is not read.
void CVCLPT(INTEGER mode, REAL& idx, REAL& value, INTEGER iblend, REAL a, REAL b, INTEGER izero);

}  // namespace tvx
