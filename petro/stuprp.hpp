// Blending rules shared by every refinery property: the blend sum on a mole,
// mass or liquid-volume basis, the power-law blending index, and the common
// blend of a generic or user property by its blend method code.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Blend sum of the component values v(1..nc) over the composition x: basis 1
// sum x_i v_i; basis 2 weights x_i M_i; any other basis x_i M_i / s_i (M the
// molecular weight, s the standard liquid specific gravity), each divided by
// the sum of its weights. A denominator equal to 0 (relative comparison)
// gives 0.
REAL CSPSUM(const REAL* x, const REAL* v, INTEGER nc, INTEGER basis);

// Power-law index transform. Mode 1, index to value: val = 10^min(a (log10
// idx - b), 35), 0 for idx <= 0. Mode 2, value to index: idx = 10^min(log10
// (val) / a + b, 35), 0 for val <= 0 or a = 0. Other modes change nothing.
void CVINDX(INTEGER mode, REAL& idx, REAL& val, REAL a, REAL b);

// Common blend of generic property iprop (set 1) or user property iuser (set
// 2) whose blend data is current: 375 the user property routine SPUSER; 371,
// 372, 374 the blend sum, then 371 the power-law index, 374 the user
// correlation CVUSER, 372 the sum itself. Any other code leaves value as it
// is.
void STUPRP(INTEGER iprop, INTEGER blend, INTEGER basis, const REAL* x, const REAL* v, INTEGER nc,
            REAL a, REAL b, REAL& value);
void SPROPX(INTEGER blend, INTEGER basis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value, INTEGER iuser);

}  // namespace tvx
