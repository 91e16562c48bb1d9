// Liquid viscosity driver: the viscosity of the water-free part of a liquid
// by the method code of slot 12 (library correlations with a petroleum
// estimate, pseudo-critical and petroleum kinematic-viscosity correlations,
// the water correlation with extrapolation, the density-based method 124),
// and for the emulsion codes 147 to 152 the emulsion factor from the water
// volume fraction of the whole liquid (Woelflin tables or a user table).
// T in K, P in kPa, viscosities in Pa s unless stated.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr INTEGER kEmulsionFirst = 147;
inline constexpr INTEGER kEmulsionLast = 152;
inline bool emulsion_code(INTEGER code) { return code >= kEmulsionFirst && code <= kEmulsionLast; }

// Viscosity mu of the water-free liquid x (liquid count); z the liquid with
// its water. For the emulsion codes factor receives the emulsion factor and
// cont 1 when water is the continuous phase (otherwise both are left as
// the caller preset them). Status 2 for a code no route serves, 1 from a
// failed method or an emulsion factor not above 0.
void LVISCD(REAL t, REAL p, const REAL* x, const REAL* z, REAL& factor, INTEGER& cont, REAL& mu,
            INTEGER code, INTEGER iwat, INTEGER& ierr);

// Viscosity (Pa s) of the water-free liquid x (nc components) at t, p from
// the refinery set's kinematic viscosity data (method code 8): nu (cSt)
// times the liquid mass density. ierr 1 (and 0 returned) without a
// kinematic viscosity above 0 or a liquid density.
REAL VISL04(REAL t, REAL p, const REAL* x, INTEGER nc, INTEGER& ierr);

// Riedel factor from Pc (kPa) and Tb / Tc.
REAL riedel_alpha(REAL pc, REAL tbr);

// Liquid viscosity of a component or pseudo-component: molar mass, Tc, Pc,
// T, acentric factor, Tb, standard liquid density rho (kg/m3), P and the
// Riedel factor; with its pressure correction.
REAL VISL02(REAL mw, REAL tc, REAL pc, REAL t, REAL w, REAL tb, REAL rho, REAL p, REAL alphac);

// VISL02 on pseudo-critical averages of x over the vapour count.
REAL VISL01(REAL t, REAL p, const REAL* x, INTEGER& ierr);

// Petroleum liquid viscosity of x by PETVIS, selector 1 (option 5) or 2
// (option 4); ierr from the liquid density.
REAL VISL03(REAL t, REAL p, const REAL* x, INTEGER isel, INTEGER& ierr);

// Kinematic viscosities at 100 and 210 F (cSt) of option 4 or 5 for Tb (K)
// and SG, Walther interpolation to T, times rho (kg/m3), pressure
// correction: mu in cP. nu100 and nu210 report the first step's values.
void PETVIS(INTEGER iopt, REAL tb, REAL sg, REAL t, REAL tc, REAL p, REAL pc, REAL alphac, REAL rho,
            REAL& mu, REAL& nu100, REAL& nu210);

// Water viscosity (Pa s) and its temperature derivative, extrapolated
// beyond 223.15 and 621.436 K; x, n and p are not used.
void ELECLV(const REAL* x, INTEGER n, REAL t, REAL p, REAL& mu, REAL& dmu);

// Emulsion factor from the built-in Woelflin table of the selector (0, 1,
// 2) or from a user table (n points, abscissae xa ascending, ratios ya):
// phi not above the inversion fraction interpolates, above it factor 1 and
// cont 1 (water continuous); ierr 1 when the factor is not above 0.
void VWOLF1(REAL phi, REAL inv, REAL& factor, INTEGER isel, INTEGER& cont, INTEGER& ierr);
void VWOLF2(INTEGER n, const REAL* xa, const REAL* ya, REAL phi, REAL inv, REAL& factor,
            INTEGER& cont, INTEGER& ierr);

// Lagrange interpolation of order m on n points (n negative: descending
// abscissae, and n is made positive).
REAL FNLAGR(const REAL* xa, const REAL* ya, REAL x, INTEGER m, INTEGER& n);

}  // namespace tvx
