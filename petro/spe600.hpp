// Stream property codes 601 to 749 of a spec operand: the refinery
// properties of a stream phase, the user property, and the actual
// volumetric rate and density of a phase.
#pragma once
#include "petro/speval.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Words of the operand record (speval.hpp spw) read here besides the
// stream, phase and code words, and the codes.
namespace p600 {
inline constexpr int kVolumeWord = spw::kBasis;  // ten-thousands digit 1: volumes of the whole phase
inline constexpr int kUserWord = 14;             // user property number of code 701
inline constexpr INTEGER kFirst = 601;
inline constexpr INTEGER kUserCode = 701;
inline constexpr INTEGER kVolume = 748;
inline constexpr INTEGER kDensity = 749;
inline constexpr INTEGER kPhaseDigit = 10000;  // of the volume word
}  // namespace p600

// Value of code opnd(13) for the operand opnd(1..44). 601..700: generic
// property code - 600 of the phase picked by word 10 (SETPHC with norm),
// 601 the kinematic viscosity at rarg (K); 701 user property word 14; both
// only for a positive molar rate (else 0), and undefined when the stream's
// thermo set has no such set or property. 702..747: 0 (in the Cedar
// edition KSLDRC's answer). 748: the phase's volumetric rate (VOLUME;
// ten-thousands digit of word 11 equal to 1 the whole phase, else the
// water-free part); 749: its mass rate divided by that
// rate when positive (else the rate). The stream is made current and its
// own thermo set used; both are restored. status is not written.
void SPE600(INTEGER ispec, const INTEGER* opnd, INTEGER len, INTEGER& status, REAL& value,
            INTEGER norm, REAL rarg);

}  // namespace tvx
