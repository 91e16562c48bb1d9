// Liquid density dispatcher: the molar density of the water-free liquid by
// the method of slot 8 (library correlation, API, Rackett, COSTALD,
// Spencer-Danner, an equation of state or a user-added method).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Statuses of RLCALC.
inline constexpr INTEGER kRlFailed = 1;   // the route reported an error
inline constexpr INTEGER kRlNoRoute = 2;  // no route of this library serves the code

// Density rhol (kmol/m3, -1.5E35 when not available) of the water-free
// part of x (nc components) at t (K) and p (kPa).
void RLCALC(INTEGER nc, REAL t, REAL p, const REAL* x, REAL& rhol, INTEGER& ierr);

}  // namespace tvx
