// The words the free-water flash family shares: the flash status word's
// values, the free-water flash's failure codes (fti) and the GDP words the
// flashes of flash3/ read. A header of its own so that the routines the
// free-water flash calls read them without including the flash.
#pragma once
#include "flash/flastp.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Flash status word values.
inline constexpr INTEGER kFlsUsed = 1;
inline constexpr INTEGER kFlsSeed = 2;  // the stored results may seed this flash

// FLASHT failure codes (IFFAIL). The isothermal dispatch passes them
// through as its own result word, so they are that word's values
// (flash/flastp.hpp), one code space.
namespace fti {
inline constexpr INTEGER kSolved = kIsoSolved;
inline constexpr INTEGER kFailed = kIsoFailed;  // inner loop, hand-over or company flash failed
inline constexpr INTEGER kOuterLimit = kIsoOuterLimit;  // outer K-value iteration limit reached
// The passes fell into the trivial solution (every K-value near 1) and the
// one hydrocarbon phase they answer is not stable, nor did a restart from
// the stability test's split settle.
inline constexpr INTEGER kUnstable = kIsoTrivialUnstable;
}  // namespace fti

// GDP words read by the flashes of this family.
inline constexpr int kGdpFlStats = 127;    // statistics
inline constexpr int kGdpFlTiming = 128;   // flash timing and print level
inline constexpr int kGdpFlTrace = 136;    // flash trace
inline constexpr int kGdpFlDeep = 140;     // deeper trace of the print level
inline constexpr int kGdpFlMethod = 141;   // thousands digit 1..9: FLASHP
inline constexpr int kGdpFlGibbs = 145;    // above 0: FLASGB
inline constexpr int kGdpFlResult = 166;   // result print level

}  // namespace tvx
