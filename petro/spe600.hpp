// Stream property codes 601 to 749 of a spec operand: the refinery
// properties of a stream phase, the user property, and the actual
// volumetric rate and density of a phase.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Words of the 44-word operand record read here.
namespace op6 {
inline constexpr int kLen = 44;
inline constexpr int kKind = 1;      // 1: a stream operand
inline constexpr int kWhich = 3;     // 1: the stream being flashed (position 2); 0: word 4
inline constexpr int kStream = 4;
inline constexpr int kPhase = 10;    // 1 vapour, 2 liquid, other the whole stream
inline constexpr int kOption = 11;   // ten-thousands digit 1: volumes of the whole phase
inline constexpr int kCode = 13;
inline constexpr int kUser = 14;     // user property number of code 701
}  // namespace op6

namespace spe6 {
inline constexpr INTEGER kFirst = 601;
inline constexpr INTEGER kUserCode = 701;
inline constexpr INTEGER kVolume = 748;
inline constexpr INTEGER kDensity = 749;
inline constexpr INTEGER kPhaseDigit = 10000;  // of the option word
}  // namespace spe6

// Value of code opnd(13) for the operand opnd(1..44). 601..700: generic
// property code - 600 of the phase picked by word 10 (SETPHC with norm),
// 601 the kinematic viscosity at rarg (K); 701 user property word 14; both
// only for a positive molar rate (else 0), and undefined when the stream's
// thermo set has no such set or property. 702..747: 0. 748: the phase's
// volumetric rate (VOLUME; ten-thousands digit of word 11 equal to 1 the
// whole phase, else the water-free part); 749: its mass rate divided by that
// rate when positive (else the rate). The stream is made current and its
// own thermo set used; both are restored. status is not written.
void SPE600(INTEGER ispec, const INTEGER* opnd, INTEGER len, INTEGER& status, REAL& value,
            INTEGER norm, REAL rarg);

}  // namespace tvx
