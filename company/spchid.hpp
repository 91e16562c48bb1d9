// Company hooks of the ideal-gas enthalpy and of the densities. Their
// company adapters answer only in a company edition and are not part of this
// library, so the hooks answer "no value".
#pragma once
#include "platform/ftypes.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

// Ideal-gas enthalpies h(1..nc) and, when the units digit of ideriv is not
// 0, their temperature derivatives dhdt(1..nc) at T (K), for a company
// K-value method: no adapter answers, so both are undefined (-1.5E35), never
// the values of an earlier call.
void SPCHID(INTEGER nc, INTEGER ideriv, REAL t, REAL* h, REAL* dhdt);

// Compressibility z and molar density rho of the composition x(1..nc) at T
// (K) and P (kPa) in phase iphase, for the density method record rec of a
// company method. No adapter answers: z and rho are 0.0 and ierr is 1.
void SPCRHO(INTEGER nc, REAL t, REAL p, const REAL* x, const ThMethodRec& rec, INTEGER iphase,
            REAL& z, REAL& rho, INTEGER& ierr);

}  // namespace tvx
