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

// Statuses of LDENS.
inline constexpr INTEGER kLdNoRoute = 2;   // no liquid-density route
inline constexpr INTEGER kLdNoLiquid = 3;  // the stream has no liquid
inline constexpr INTEGER kLdFailed = 4;    // the liquid-density route failed
inline constexpr int kStatLdens = 18;

// Liquid densities (kmol/m3, -1.5E35 when not computed) of stream istrm
// (made current at position 1): rhol of the water-free hydrocarbon liquid,
// rholt of the whole liquid with free water, rhohc of the hydrocarbon liquid
// with its dissolved water; fldry, flt, flhc the water-free, total and
// hydrocarbon liquid fractions. Two liquids come from the stream's
// two-liquid data record. Header word 10 receives P/(R T rholt), or 1.0.
// The stream current at position 2 before the call is current there again
// afterwards.
void LDENS(INTEGER istrm, REAL& rhol, REAL& rholt, REAL& rhohc, REAL& fldry, REAL& flt,
           REAL& flhc, INTEGER& ierr);

}  // namespace tvx
