// Company cold-flow methods of the refinery blends: the Cedar transforms of
// a blended index into a cloud or pour point (codes 378, 379) and the Birch
// cold-flow entry (codes 385, 386).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Cedar cold-flow property (K) of the composition x of nc components with
// component blending indices v, blended on basis ibasis. 378: the index
// transform at the 50 per cent point of the stream's D86 curve; 379: the
// transform of its own. Undefined (-1.5E35) without a D86 curve (378) or
// where the transform gives 0 K. Other codes leave value unchanged.
void SHLCLD(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL& value);

// Birch cold-flow property: kind 1 for code 385, else kind 2, from 4-byte
// copies of x, v and the component molecular weights, specific gravities
// and normal boiling points, with a as a 4-byte real. The package entry
// MBCOLD writes the result; one it leaves unwritten is undefined.
void MOBCLD(INTEGER iblend, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL& value);

}  // namespace tvx
