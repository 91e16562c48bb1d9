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

// Virial method data block of n components: six component vectors from real
// word 1 in steps of n: dipole moment (debye), association parameter, Tc
// (K), Pc (kPa), Vc, acentric factor.
inline constexpr int virial_data_words(int n) { return 6 * n; }

// Departures of a virial vapour from the ideal gas at T and P: H_R/(R T),
// S_R/R, Cp_R/R.
struct VirialPhase {
  REAL z = 1, dzdt = 0, hdep = 0, sdep = 0, cpdep = 0;
};

// The vapour of a virial data block r (n components) at p, t, y (mole
// fractions summing to 1): ln phi and d ln phi/dT (n each, required);
// d ln phi/dP and lmat(i, k) = n d ln phi_i/dn_k (n x n, symmetric) when
// not null; Z and the departures. work: 3 n(n + 1)/2 reals.
void virial_phase(const REAL* r, int n, const REAL* y, REAL p, REAL t, REAL* lnphi,
                  REAL* dlnphit, REAL* dlnphip, REAL* lmat, VirialPhase& o, REAL* work);

}  // namespace tvx
