// Viscosity index (ASTM D2270), V50 value and Ramsbottom carbon residue of a
// refinery stream from its viscosities or Conradson carbon residue.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Viscosity index from the kinematic viscosities u at 40 C and y at 100 C
// (cSt). Undefined (-1.5E35) for a viscosity at or below 0 and where the
// exponents run out of range.
REAL viscosity_index(REAL u, REAL y);

// V50 value from the kinematic viscosity v at 50 C (cSt); undefined for v at
// or below 0.15.
REAL v50_value(REAL v);

// Ramsbottom carbon residue from the Conradson carbon residue ccr (wt %);
// 0 for ccr at or below 0.
REAL ramsbottom_residue(REAL ccr);

}  // namespace tvx
