// Repeat test of an iterated vapour fraction: oscillation or stagnation of
// a flash loop.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr REAL kOscEmpty = 1e10;       // history entry before any value
inline constexpr REAL kOscRelTol = 5e-10;     // relative distance of a repeat
inline constexpr INTEGER kFlashNoteKey = 1000000213;
inline constexpr INTEGER kFlashNoteLimit = 50;

// Mode 0: iosc = 0, ndet = 0, the nh history entries 1E10 (nothing
// recorded). Otherwise, unless iosc is 1 or iter is below ifirst, a repeat
// of teta within 5E-10 relative of any history entry sets iosc = 1 and
// counts ndet; the first detection after the initialisation raises flash
// message counter 5 and, while that is at most 50 and iprint reaches msglvl,
// registers the flash note; at print level 1 and above every detection is
// reported on unit iout. Then the history shifts and its newest entry
// becomes teta.
void FLSOSC(INTEGER mode, Str name, INTEGER& iosc, INTEGER iter, INTEGER ifirst, INTEGER& ndet,
            REAL teta, REAL* tetasv, INTEGER nh, INTEGER iout, INTEGER iprint, INTEGER msglvl);

}  // namespace tvx
