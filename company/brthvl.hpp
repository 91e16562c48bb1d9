// Dogwood enthalpy, entropy and fugacity adapters, on the Dogwood call
// convention (DogwoodCall).
#pragma once
#include "company/edlhvl.hpp"

namespace tvx {

// Molar enthalpy (dimension class 28) from the package's English units to
// the internal ones.
REAL dogwood_enthalpy(REAL v);

// Enthalpy h (kJ/kmol) and, with the derivative switch, dh/dT from BGNHVL
// (its result argument 7) at T, 1.00001 T and 0.99999 T; the entry gets T,
// P, the composition, the component count, the method code and the phase
// first. The method 762 branch is the package's (role not given):
// undefined values and kRoleNotGiven. "B-R ENTHALPY:" above the limit.
INTEGER BRTHVL(const CompanyPropRequest& r, REAL& h, REAL& dhdt);

// Entropy s (kJ/kmol K) from BGNSVL (its result argument 7), converted as a
// molar enthalpy and multiplied by 1.8 (per Rankine to per kelvin); ds/dT
// as in BRTHVL. "B-R ENTROPY:" above the limit.
INTEGER BRTSVL(const CompanyPropRequest& r, REAL& s, REAL& dsdt);

// Fugacities by BNSSET and BGNFUG. Which option text and limit serve which
// request, and where the results lie, are the package's (role not given):
// ln phi undefined and kRoleNotGiven.
INTEGER BRTFUG(const CompanyPropRequest& r, INTEGER iopt, const CompanyFugOut& out);

}  // namespace tvx
