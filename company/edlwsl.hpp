// Alder water-solubility adapter.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// The Alder package's water solubility: 1E-6 and its temperature
// derivative 0.
void EDLWSL(REAL& xw, REAL& dxwdt);

}  // namespace tvx
