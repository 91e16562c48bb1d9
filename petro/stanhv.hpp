// Net heating value of a refinery blend.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Net heating value (Btu/lb) of a fuel of gravity api (degrees API) with s
// mass per cent sulfur and w mass per cent water.
REAL net_heating_btu(REAL api, REAL s, REAL w);

// Net heating value (property 88) of the composition x of nc components in
// the internal unit set (dimension class 28): code 373 from the water-free
// API gravity, the water mass per cent and the stream's sulfur content
// (property 5 of set 1 by its common blend, mass per cent; 0 when the set
// has no sulfur); 387 the Birch correlation. Undefined for 387 (the package
// is not present) and any other code.
void STANHV(INTEGER iblend, const REAL* x, INTEGER nc, REAL& value);

// The same with the sulfur content s given.
void net_heating_value(INTEGER iblend, const REAL* x, INTEGER nc, REAL s, REAL& value);

}  // namespace tvx
