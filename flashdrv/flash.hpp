// Flash driver: flashes one stream of the entity store in place for a
// spec (temperature and pressure, enthalpy, entropy, water dew
// point, ...), and the estimate of a missing temperature or pressure.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// FLASH result codes (IFFAIL).
namespace fres {
inline constexpr INTEGER kDone = 0;
inline constexpr INTEGER kBadSpec = 1;      // ISPEC outside 1..12
inline constexpr INTEGER kNoFlow = 3;
inline constexpr INTEGER kBadFixed = 4;     // ITPFIX outside 0..2
inline constexpr INTEGER kFailed = 6;
inline constexpr INTEGER kDissolved = 7;    // dissolving solids the K-value method cannot treat
}  // namespace fres

inline constexpr INTEGER kMsgDissolvedSolids = 1030001098;
inline constexpr INTEGER kPhaseFlashed = 10000000;    // phase-state word of a flashed stream
inline constexpr INTEGER kPhaseTwoLiquids = 1000000;  // added for a two-liquid result

// Flashes stream isno. itpfix 0 T and P given, 1 T sought, 2 P sought;
// ispec 1..12 (fspec); specno the spec record of SPEC; spval the
// spec value (undefined: 0); option: tens digit the warm-start
// request, units digit the derivative request of the K-value calls; pass
// handed on unread; temp and pres replace the stream's values when positive.
void FLASH(INTEGER isno, INTEGER itpfix, INTEGER ispec, INTEGER specno, REAL spval, INTEGER option,
           INTEGER pass, REAL temp, REAL pres, INTEGER& iffail);

// Fills whichever of t (K) and p (kPa) is undefined from the water-free
// pseudo-critical temperature and pressure of z over n components.
void FTPEST(REAL& t, REAL& p, const REAL* z, INTEGER n);

}  // namespace tvx
