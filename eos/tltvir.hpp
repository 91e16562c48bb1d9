// Vapour described by the virial equation truncated after the second
// coefficient, Z = 1 + B P/(R T), with Pitzer-Curl pair coefficients and the
// polar and association corrections of O'Connell and Prausnitz. T in K, P in
// kPa, coefficients in m3/kmol.
//
// Symmetric pair quantities are packed as their lower triangle row by row:
// the pair (i, j), j <= i, is element i(i - 1)/2 + j (1-based); np =
// n(n + 1)/2 only dimensions the triangles.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Position of the pair (i, j) in a packed lower triangle, either order.
inline constexpr int lower_pair(int i, int j) {
  return i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i;
}

// Pair coefficients B_ij and their first and second temperature derivatives
// at t, from the component vectors mu (debye; <= 0 non-polar), eta
// (association), w (acentric factor), pc (kPa), tc (K) and vc (any one unit).
void TLVBIJ(const REAL* mu, const REAL* eta, int np, int n, const REAL* w, const REAL* pc,
            const REAL* tc, REAL t, const REAL* vc, REAL* b, REAL* db, REAL* d2b);

// Mixture coefficient sum_i sum_j y_i y_j B_ij and its temperature
// derivatives (y is not normalised).
void TLVBM(const REAL* b, const REAL* db, const REAL* d2b, int np, int n, const REAL* y,
           REAL& bm, REAL& dbm, REAL& d2bm);

// ln phi_i, d ln phi_i/dT, dZ/dT and Z at p and t from the pair and mixture
// coefficients.
void TLVPHI(const REAL* b, REAL bm, const REAL* db, REAL dbm, int np, int n, REAL p, REAL t,
            const REAL* y, REAL* phi, REAL* dphit, REAL& dzdt, REAL& z);

// Driver for a mixture: pair coefficients into the caller's work triangles
// b, db, d2b (left filled), then the mixture coefficient and the fugacity
// coefficients.
void TLTVIR(const REAL* mu, const REAL* eta, const REAL* tc, const REAL* pc, const REAL* vc,
            const REAL* w, const REAL* y, int n, REAL p, REAL t, REAL* phi, REAL* dphit, REAL& z,
            REAL& dzdt, REAL* b, REAL* db, REAL* d2b, int np);

}  // namespace tvx
