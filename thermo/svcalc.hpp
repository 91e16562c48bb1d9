// Entropy calculators of the vapour (slot 11) and the liquid (slot 10): the
// library correlations, or the ideal-gas entropy integrals plus the
// departure of the water-free part less the ideal mixing term, with the
// steam-table entropy of water for its fraction. Units: K, kPa,
// kJ/(kmol K). The temperature derivative is not computed: dsdt is 0 (or
// undefined with an undefined entropy).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Vapour entropy of y (nc components). An empty composition (sum below
// 1e-10) gives the undefined real in s and dsdt. ierr 0, or kNotAvailable
// with s and dsdt undefined.
void SVCALC(INTEGER nc, REAL t, REAL p, const REAL* y, REAL& s, REAL& dsdt, REAL& z,
            INTEGER unused1, INTEGER unused2, INTEGER& ierr);

// Liquid entropy of x; itype the component type codes (3, 7 and 6 give the
// blocks of the correlation route). A liquid without water-free part gives 0.
void SLCALC(INTEGER nc, REAL t, REAL p, const REAL* x, REAL& s, REAL& dsdt, REAL& z,
            INTEGER unused1, INTEGER unused2, const INTEGER* itype, INTEGER& ierr);

}  // namespace tvx
