// Constant tables of the sour-water correlation model (code 503) for its
// tests.
#pragma once

#include <array>

#include "platform/ftypes.hpp"

namespace tvx::sourtab {

// Constant tables, species order NH3, CO2, H2S, H2O. Molecular weights and
// critical temperatures: Poling, Prausnitz and O'Connell, The Properties of
// Gases and Liquids, 5th ed., Appendix A. The virial and volume scales are
// chosen here: water's co-volume and attraction scale give a second virial
// coefficient near -1.2 L/mol at 298 K and its liquid volume near
// 0.018 L/mol, so the water correction is near 1 at low pressure.
const std::array<REAL, 24> kTab = {
    300.0, 200.0, 250.0, 560.0,      // second-virial scale, kPa L^2/mol^2
    17.031, 44.010, 34.082, 18.015,  // molecular weight
    0.03, 0.03, 0.03, 0.03,          // volume term (water entry used), L/mol
    0.03, 0.04, 0.04, 0.0245,        // liquid-volume scale, L/mol
    405.4, 304.12, 373.2, 647.14,    // critical temperature, K
    0.06, 0.06, 0.06, 0.03};         // liquid-volume cap, L/mol

}  // namespace tvx::sourtab
