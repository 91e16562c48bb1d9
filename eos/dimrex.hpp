// Vapour as an ideal gas of monomers and dimers in chemical equilibrium:
// every pair of components (self-pairs included) may dimerise with the
// constant K_ij = 101.325 x 10^(A_ij + B_ij/T). T in K, P in kPa; the solver
// works with P_atm = 0.0098692327 P.
//
// Association triangles hold the symmetric N x N quantity as its UPPER
// triangle row by row, (1,1), (1,2) .. (1,N), (2,2) .. (N,N), at the position
// INDCON gives; not the packed lower triangle of the virial methods.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Reals of the DIMREX real work area: the K triangle, step, residual,
// Jacobian, and the fugacity coefficients at T + dT and T - dT.
inline constexpr int dimrex_real_work(int n) { return n * (n + 1) / 2 + n * n + 4 * n; }
// Relative temperature (and pressure) step of the derivatives: central and
// second differences over T -+ 5e-4 T, whose truncation stays below 1e-5 of
// the heat capacity (over 0.005 T it reached 4e-4).
inline constexpr REAL kDimerStep = 5e-4;

// Driver: ln phi (n), d ln phi/dT (n) and Z at t, p, y. method 0 successive
// substitution, 1 Newton to 1e-4, other Newton to 5e-7; iopt 1 values, 2
// adds d ln phi/dT, H_R/(R T) and S_R/R (relative to the ideal gas at t and
// p), 3 adds Cp_R/R, Cv_R/R and (Cp - Cv)/R by differences over 0.5 % of T
// and P. y is normalised in place (negative fractions zeroed). iwork holds
// 2n integers (niw its length), rwork dimrex_real_work(n) reals (nrw its
// length); after a call with iopt >= 2 the K triangle of rwork holds the
// constants at T - dT. A composition that cannot be normalised, a
// non-positive pressure or work areas too short give the ideal gas: ln phi
// 0, Z 1, departures 0, (Cp - Cv)/R 1.
void DIMREX(REAL t, REAL p, int method, int n, REAL* y, INTEGER* iwork, int niw, REAL* rwork,
            int nrw, REAL* phi, REAL* dphit, REAL& z, const REAL* a, const REAL* b, REAL& hdep,
            REAL& cpdep, REAL& cvdep, REAL& cpcv, REAL& sdep, int iopt);

// Splits the work areas (2n integers, 2n + n^2 reals) for IGDIM1. Returns
// IGDIM1's result.
int IGDIM(REAL t, REAL p, int method, int n, REAL* y, REAL* k, REAL* phi, REAL& tt,
          INTEGER* iwork, REAL* rwork);

// Fugacity coefficients phi = alpha/t and the true-to-apparent mole ratio tt
// (the compressibility). Returns 0 when solved; -1, leaving phi and tt
// untouched, when n < 1, p < 0 or XTEST rejects y. code and list are n
// integers each; step, resid (n) and jac (n x n) are work. A zero pivot
// ends the Newton iteration with the last iterate.
int IGDIM1(REAL t, REAL p, int method, int n, REAL* y, REAL* k, REAL* phi, REAL& tt,
           INTEGER* code, INTEGER* list, REAL* step, REAL* resid, REAL* jac);

// Normalises x in place: status -1 (n <= 0 or a zero sum), 2 when negative
// elements were zeroed, 1 when the rest was rescaled, else 0.
void XTEST(int n, REAL* x, int& status);

// Zeroes negative constants: status -1 (n <= 0), 1 when none is positive,
// else 0; plus 2 when a negative one was zeroed.
void CTEST(int n, REAL* k, int& status);

// Partner code per component: -1 no positive constant; its own index when
// its only positive constant is the self-constant; j when it and j share a
// positive cross constant and neither has any other; 0 otherwise.
void ASSCHR(int n, const REAL* k, INTEGER* code);

// Position of (i, j) in an association triangle; 1 for indexes out of range.
int INDCON(int i, int j, int n);

// Solves a x = r by Gaussian elimination with partial pivoting; a and r are
// overwritten. Returns false, x unset, at a zero pivot.
bool LINSET(int n, REAL* a, REAL* r, REAL* x);

}  // namespace tvx
