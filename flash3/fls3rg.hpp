// Phase-type code of a three-phase flash result.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Phase-type codes.
namespace ptype {
inline constexpr INTEGER kVapour = 1;
inline constexpr INTEGER kVapourLiquid1 = 2;
inline constexpr INTEGER kThree = 3;
inline constexpr INTEGER kVapourLiquid2 = 4;
inline constexpr INTEGER kLiquid1 = 5;
inline constexpr INTEGER kLiquids = 6;
inline constexpr INTEGER kLiquid2 = 7;
}  // namespace ptype

// Clamps the liquid-1, vapour and liquid-2 fractions into [0, 1] (in place),
// scales them to sum 1 when the sum is positive, and classifies them
// (ptype; a fraction strictly between 0 and 1 counts as present). Trace
// lines at print level 1 and above go to unit iout.
void FLS3RG(INTEGER iout, INTEGER iprint, REAL& thetax, REAL& thetay, REAL& thetaz,
            INTEGER& iphtyp);

}  // namespace tvx
