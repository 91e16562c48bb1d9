// Vapour density calculator.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Molar densities of the vapour of the stream (water-free and whole phase,
// kmol/m3) and the phase amounts per unit of stream rate. Not built yet:
// both densities undefined, the amounts undefined, ierr kNotAvailable.
void VDENS(INTEGER stream, REAL& rhodry, REAL& rho, REAL& fvdry, REAL& fv, INTEGER& ierr);

}  // namespace tvx
