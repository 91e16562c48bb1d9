// Two-phase isothermal flash services.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Balance sums: suma = a(1) + .. + a(n), sumb likewise, diff = sumb - suma
// (0 sums when n < 1).
void FLWERR(INTEGER n, const REAL* a, const REAL* b, REAL& suma, REAL& sumb, REAL& diff);

}  // namespace tvx
