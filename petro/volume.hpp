// Stream volume routines: densities of a stream's solids.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Solid densities of the stream: molar and mass density of the solids with a
// molecular weight, density of the solids without one, the mixture density
// and the mass fractions of the two classes. Not built yet: every result
// undefined, ierr kNotAvailable.
void SDENS(INTEGER stream, REAL& molar, REAL& mass, REAL& second, REAL& mixture, REAL& frac1,
           REAL& frac2, INTEGER& ierr);

}  // namespace tvx
