// Liquid fugacity coefficients by the K-value method of the liquid being
// evaluated (slot 1, or slot 2 with the liquid switch at 2).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// The arguments of FVCALC (fvcalc.hpp) for a liquid of composition x; the
// derivatives go to work vectors 10, 26 and 27 (27 with leading dimension
// nc). The K-value method code and slot selector of the method block are
// restored on every exit.
void FLCALC(INTEGER nc, const REAL* x, REAL* lnphi, REAL t, REAL p, REAL& z, INTEGER ider,
            INTEGER unused, const INTEGER* ipres, INTEGER ffs, INTEGER& ier, INTEGER& numsw);

}  // namespace tvx
