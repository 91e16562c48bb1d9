// Liquid density calculator.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Molar densities of the liquid of the stream (water-free, whole liquid,
// hydrocarbon liquid; kmol/m3) and the phase amounts per unit of stream
// rate. Not built yet: every result undefined, ierr kNotAvailable.
void LDENS(INTEGER stream, REAL& rhol, REAL& rholt, REAL& rhohc, REAL& fldry, REAL& flt,
           REAL& flhc, INTEGER& ierr);

}  // namespace tvx
