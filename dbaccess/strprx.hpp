// Column tray streams: a stream evaluated into three fixed-layout property
// vectors (whole stream, vapour, liquid), every dimensioned value converted
// once from the internal units to unit set 5, the problem's input units.
//
// Layouts: the whole-stream vector holds 23 values and then the component
// rates (entry 23 + i); the vapour and liquid vectors hold 60 values and
// then the component rates (entry 60 + i). Entries not listed in strprx.cpp
// are not written; the caller clears the phase vectors. A value formed from
// an undefined cache word stays undefined.
#pragma once
#include "platform/ftypes.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace sx {
inline constexpr int kWholeValues = 23, kPhaseValues = 60;
inline constexpr int kWholeLen = 323, kPhaseLen = 360;  // with 300 component rates
// Phase states.
inline constexpr INTEGER kAllVapour = 1, kAllLiquid = 2, kMixed = 3;
// Phase presence and phase-state thresholds.
inline constexpr REAL kPresent = 5e-8, kWhole = 0.99999995;
}  // namespace sx

// Evaluates the stream (SRPROP, both caches, all phases) and fills the
// vectors; each writes no entry past its view's extent. ierr 1 for a stream
// number outside 1..ISRNOS, a stream without a record or an unknown method
// set; SRPROP's status when it fails; nothing written then.
void STRPRX(INTEGER stream, Vec<REAL> whole, Vec<REAL> vap, Vec<REAL> liq, INTEGER& state,
            INTEGER& ierr);

}  // namespace tvx
