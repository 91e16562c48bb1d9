// Company hooks of the ideal-gas enthalpy and of the densities, and their
// adapters. A hook hands the request to the adapter of the package that the
// edition identity selects; in the standard edition none is selected, so the
// hooks answer "no value".
#pragma once
#include "platform/ftypes.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {

// Ideal-gas enthalpies h(1..nc) and, when the units digit of ideriv is not
// 0, their temperature derivatives dhdt(1..nc) at T (K), for a company
// K-value method. Both are first set undefined (-1.5E35), never left at the
// values of an earlier call; the Cedar edition then asks KSLHID, the Alder
// edition EDLHID.
void SPCHID(INTEGER nc, INTEGER ideriv, REAL t, REAL* h, REAL* dhdt);

// Compressibility z and molar density rho of the composition x(1..nc) at T
// (K) and P (kPa) in phase iphase, for the density method record rec of a
// company method. z and rho are first 0.0 and ierr 1; the adapter of the
// edition (Dogwood BRTRHO, Birch MOBRHO, Cedar KSLRHO, Alder EDLRHO for
// Alder codes and MOBRHO for Birch codes) then answers.
void SPCRHO(INTEGER nc, REAL t, REAL p, const REAL* x, const ThMethodRec& rec, INTEGER iphase,
            REAL& z, REAL& rho, INTEGER& ierr);

// Adapters. KSLHID: Cedar package SPPHID, warnings as 1030001263/1030001264.
// EDLHID: Alder EDLPR1 with "H" (and "DHDT"), pressure 1E-9 MPa.
void KSLHID(INTEGER nc, INTEGER ideriv, REAL t, REAL* h, REAL* dhdt);
void EDLHID(INTEGER nc, INTEGER ideriv, REAL t, REAL* h, REAL* dhdt);

// EDLRHO: Alder EDLMXP with "COMP", "Z", "RHO", "MW" at P / 1000; rho :=
// rho * 1000 / MW and ierr 0, or ierr 1 and rho untouched when MW <= 0; a
// negative status ends the run (1990060004).
// MOBRHO: Birch MOBILD with the model number of the code (mob_density_model)
// first. BRTRHO: Dogwood BGNRHO (the Dogwood call; options "ETHYLENE" and
// "BROOT DENSITY"; its real output above the limit gives 1040010050 "B-R
// DENSITY:"). KSLRHO: Cedar SPPRHO with the method and phase names and the
// gas constant, then the warning loop. The positions of the packages' results
// are not given: these three answer z and rho undefined and ierr
// kRoleNotGiven.
void EDLRHO(INTEGER nc, REAL t, REAL p, const REAL* x, const ThMethodRec& rec, INTEGER iphase,
            REAL& z, REAL& rho, INTEGER& ierr);
void BRTRHO(INTEGER nc, REAL t, REAL p, const REAL* x, const ThMethodRec& rec, INTEGER iphase,
            REAL& z, REAL& rho, INTEGER& ierr);
void KSLRHO(INTEGER nc, REAL t, REAL p, const REAL* x, const ThMethodRec& rec, INTEGER iphase,
            REAL& z, REAL& rho, INTEGER& ierr);
void MOBRHO(INTEGER nc, REAL t, REAL p, const REAL* x, const ThMethodRec& rec, INTEGER iphase,
            REAL& z, REAL& rho, INTEGER& ierr);
// Birch density model number: 736 -> 1, 732 -> 2, 733 -> 3, 735 -> 4,
// 737 -> 5, 738 -> 6, any other -> 1.
INTEGER mob_density_model(INTEGER code);

}  // namespace tvx
