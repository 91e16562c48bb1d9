// Residuals of the flash specs evaluated on the flashed stream at
// current position 2: enthalpy (HFUN), entropy (SFUN), the water dew point
// and a phase fraction; and the copy of a stream's enthalpy words (CENTHL).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Convergence flags of the residuals.
inline constexpr INTEGER kSpecMet = 0;
inline constexpr INTEGER kSpecNotMet = 1;

// Enthalpy residual. jerr 0 met, 1 not met; spcalc the molar enthalpy (with
// solids > 0, the reference copy of a stream carrying solids: the total
// enthalpy F H + word 35 x word 36); error = spcalc - spvalu. tol in: the
// spec tolerance (positive relative, negative absolute, 0 the flash
// tolerance gtol, doubled in the two-phase region when scaled by |spvalu|);
// out: the absolute tolerance used (negative when it was given absolute).
// The scale of a relative tolerance is |spvalu| with solids, else 50 Cp of
// the stream (its phases' heat capacities weighted by their fractions): the
// residual is judged by the temperature it is worth, |error| / Cp within 50
// tol kelvin (5e-4 K at the flash tolerance 1e-5, not doubled in two
// phases, where this heat capacity, below the apparent one, already
// overstates the temperature), whatever the reference of the enthalpies.
// Without a heat capacity, |spvalu|.
void HFUN(INTEGER& jerr, REAL& spcalc, REAL spvalu, REAL& error, REAL gtol, REAL& tol,
          INTEGER solids);

// Entropy residual: as HFUN with the molar entropy and no solids; the scale
// of a relative tolerance is 50 Cp / T of the stream (|error| T / Cp within
// 50 tol kelvin), and without a heat capacity spvalu itself with its sign.
void SFUN(INTEGER& jerr, REAL& spcalc, REAL spvalu, REAL& error, REAL gtol, REAL& tol);

// Copies the enthalpy words 7, 8, 12, 15, 17, 18, 20, 22, 26, 28, 32, 34,
// 36, 38 of one real header (word 1 at src) into another.
void CENTHL(const REAL* src, REAL* dst);

// Water dew point residual at T, P: with free water (fwater > 0) spcalc =
// -2.5 fwater; otherwise (Pw(T) - ywater P) x 3.6e-5, divided by dPw/dT when
// that is positive, so that a tolerance of 2e-6 is about 0.1 F. Pw from the
// water vapour pressure of the current method set (its gas-water switch
// selects the water-content chart). tol 0 becomes gtol. jerr 0 when |tol| >
// |spcalc|. The free water is then counted as vapour.
void water_dew_residual(REAL t, REAL p, REAL ywater, REAL& fwater, REAL& fvapor, REAL gtol,
                        REAL& tol, REAL& spcalc, REAL& error, INTEGER& jerr);

// Fraction residual: error = spcalc - spvalu, relative when spvalu > 0; jerr
// 1 when |tol| < |error|.
void fraction_residual(REAL spcalc, REAL spvalu, REAL tol, REAL& error, INTEGER& jerr);

}  // namespace tvx
