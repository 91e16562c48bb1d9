// Density root finder of the equations of state that are explicit in the
// packing fraction (SAFT, PHSC): Muller's method with deflation (DENEOS) and
// the per-phase solve with its fallbacks and remembered roots (YPEOS).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Residual of an equation of state at the variable x; par(2) is the reduced
// pressure p, npar the length of par.
using EosResidual = REAL (*)(REAL x, const REAL* par, int npar);

// Root-finder error word values (EOS exchange words).
inline constexpr INTEGER kRootOutOfIterations = 110;
inline constexpr INTEGER kRootDiverged = 120;
inline constexpr INTEGER kRootSubstituted = 130;  // YPEOS returned a value that is not a root
inline constexpr REAL kClosePacking = 0.7405;

// Roots of f for the n starting values x (overwritten with each root, or
// 111111 / 222222 when the root ran out of iterations / diverged); the roots
// found are appended to roots and counted in nfound. A point is a root when
// |f| and the deflated |f| are at most ftol, or when Muller's step falls
// below 1e-5 of it. Sets the error word of the EOS exchange words.
void DENEOS(EosResidual f, int n, REAL* x, int& nfound, REAL* roots, const REAL* par,
            int npar, REAL ftol = 1e-5);

// Packing fraction of one phase (iphase 1 vapour, anything else liquid) of
// the residual f with parameters par. A value that is not a root (no root
// found, a root of the other phase by the remembered roots, a root beyond
// the physical range) is substituted as the fallbacks give it and leaves the
// error word at 130; a true root leaves it 0.
REAL YPEOS(EosResidual f, const REAL* par, int npar, int iphase);

}  // namespace tvx
