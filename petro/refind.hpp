// Refractive index at 20 C of a petroleum fraction from its normal boiling
// point and specific gravity (Riazi and Daubert, 1987).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Refractive index ri from the boiling point t (K) and specific gravity sg:
// coefficient set 1 up to 315 C, set 2 above. -1 when the Huang parameter
// gives no real index, and for t or sg at or below 0 (no fraction).
void REFIND(REAL t, REAL sg, REAL& ri);

// Logistic transform between an octane blending index and its value, with
// slope a and midpoint b. Mode 1 index to value: 0 unless 0 < idx < 1 (and
// a nonzero). Mode 2 value to index: 0 for a value at or below 0. Other
// modes write nothing.
void CVSYMS(INTEGER mode, REAL& idx, REAL& value, REAL a, REAL b);

}  // namespace tvx
