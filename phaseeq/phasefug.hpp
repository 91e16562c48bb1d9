// Fugacity coefficients of one phase with composition derivatives formed by
// perturbation, for the fugacity routines that leave those derivatives to
// their caller (the association of code 122, BWRS 110, Lee-Kesler-Ploecker
// 204).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// A fugacity routine in the argument order of FVCALC and FLCALC.
using FugacityRoutine = void (*)(INTEGER, const REAL*, REAL*, REAL, REAL, REAL&, INTEGER, INTEGER,
                                 const INTEGER*, INTEGER, INTEGER&, INTEGER&);

// Fugacity coefficients of one phase (FVCALC or FLCALC) into lnphi; when the
// routine leaves composition derivatives to the caller, or `numeric` asks
// for them, column j of dmat (leading dimension nc) = (ln phi(x + h_j) -
// ln phi)/h_j, adding h_j moles of j to one mole of x (x restored
// afterwards). Returns the routine's status, also left in ier.
INTEGER phase_fug(FugacityRoutine fug, INTEGER nc, REAL* x, REAL* lnphi, REAL* dmat, REAL t,
                  REAL p, REAL& z, INTEGER dcode, const INTEGER* ipres, INTEGER ffs, bool numeric,
                  INTEGER& ier);

}  // namespace tvx
