// Liquid standard-state corrections of the activity-coefficient route:
// the Poynting factor and the saturated-vapour fugacity coefficient of the
// virial method. (The ACCALC driver itself is not built yet.)
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// ln Poynting(i) = (P - Psat(i)) V(i) / (R T), i = 1..n (V m3/kmol, P kPa);
// with dflag != 0 also its T derivative from dPsat/dT and dV/dT.
void TLPOYN(const REAL* dpsdt, const REAL* dvdt, INTEGER n, REAL p, const REAL* psat, REAL t,
            const REAL* v, REAL* lnpoy, REAL* dlnpoy, INTEGER dflag);

// ln phisat(i) = B_ii Psat(i) / (R T) with B_ii at position i(i+1)/2 of the
// packed pair arrays b and dbdt; and its T derivative.
void TLVPHO(const REAL* b, const REAL* dbdt, const REAL* dpsdt, INTEGER n, const REAL* psat,
            REAL t, REAL* lnphi, REAL* dlnphi);

}  // namespace tvx
