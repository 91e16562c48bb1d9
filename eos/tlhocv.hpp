// Vapour described by second virial coefficients from the Hayden-O'Connell
// correlation. Each pair coefficient is a free part (non-polar and polar) and
// a bound part (metastable, bound and chemical). Without a strongly
// associating pair (every eta below 4.49) the vapour is the virial gas of
// tltvir.hpp with the totals; otherwise the bound part becomes a
// monomer-dimer equilibrium and only the free part enters the virial terms.
// T in K, P in kPa, coefficients in m3/kmol, dipoles in debye, radii of
// gyration in angstrom. Pair quantities are packed lower triangles
// (lower_pair of tltvir.hpp), m = n(n + 1)/2 elements.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr REAL kHocAssociating = 4.49;  // eta from which a pair associates

// Scratch area of TLHOCV: the seven parameter triangles, then six n-vectors.
inline constexpr int hoc_scratch_length(int n) { return 7 * (n * (n + 1) / 2) + 6 * n; }

// Pair coefficient triangles: free part, bound part, each with T dB/dT and
// T^2 d2B/dT2 (the free slots hold the totals when no pair associates).
struct HocPairs {
  REAL* bf;
  REAL* bd;
  REAL* tbf;
  REAL* tbd;
  REAL* t2bf;
  REAL* t2bd;
};

// Temperature-independent pair parameters, each a triangle: association
// exponent E, reduced dipole mu*' (banded), Delta h, co-volume b0, energy
// eps (K), acentric factor w', metastable coefficient A.
struct HocParams {
  REAL* e;
  REAL* mus;
  REAL* dh;
  REAL* b0;
  REAL* eps;
  REAL* w;
  REAL* a;
};

// Pair coefficients at t. Parameter mode 1 or 9 first forms the parameters
// from mu, eta (triangle), pc, rd (mean radius of gyration) and tc; any
// other mode uses those kept in par. iopt 1 values, 2 adds T dB/dT, 3 and up
// T^2 d2B/dT2. assoc is set when an element of eta reaches 4.49. status 0,
// or 1 when a size or energy parameter is negative or a polar factor falls
// below -1.
void TLHOCB(const REAL* mu, const REAL* eta, int iopt, int mode, int m, int n, const REAL* pc,
            const REAL* rd, REAL t, const REAL* tc, int& status, bool& assoc,
            const HocPairs& b, const HocParams& par);

// Monomer-dimer equilibrium: dimerisation constants K (triangle) from the
// free and bound coefficients at d = P/(R T), and the true monomer fractions
// z of the apparent composition y. mode 10 starts from the ln phi of the
// previous call (lnphi0). s receives S_i = 2 K_ii z_i + sum_j!=i K_ij z_j, xi
// the apparent-to-true mole ratio 1 + sum_i z_i S_i/2. zprev is work. The
// iteration stops when every y_i above ythr has |dz_i|/y_i <= tol, or after
// 20 passes. status 1 when a constant comes out negative.
void TLHOCZ(const REAL* bf, const REAL* bd, int mode, int m, int n, REAL d, const REAL* y,
            REAL* k, int& status, const REAL* lnphi0, REAL* s, REAL* z, REAL* zprev, REAL& xi,
            REAL tol, REAL ythr);

// Working n-vectors of TLHOCP beside the monomer fractions.
struct HocVectors {
  REAL* lnphi0;  // ln phi of the previous call (start of mode 10)
  REAL* s;
  REAL* z;       // monomer fractions
  REAL* zprev;
  REAL* dz;      // dz/dT
  REAL* d2z;     // d2z/dT2
  REAL* spare;   // fractions of the derivative solves
};

// Mixture sums and fugacity coefficients in both treatments (see TLHOCV):
// bm, tdbm, t2d2bm the mixture coefficient and its scaled derivatives;
// phi, dphit, dphip (n) and dphin (n x n, element (j, i) = n d ln phi_i/dn_j
// + ln phi_j); xiinv = 1/xi and dxiinv its temperature derivative.
void TLHOCP(const REAL* mu, const REAL* eta, const REAL* pc, const REAL* rd, const REAL* tc,
            const HocPairs& b, int iopt, int mode, bool& assoc, int m, int n, REAL p, REAL t,
            const REAL* y, REAL& bm, REAL& tdbm, REAL& t2d2bm, REAL* k, int& status,
            const HocParams& par, REAL* phi, REAL* dphit, REAL* dphip, REAL* dphin,
            REAL& xiinv, REAL& dxiinv, const HocVectors& v);

// Driver: Z, ln phi and departures of the vapour at p, t, y. iopt 1 values;
// 2 adds dZ/dT, d ln phi/dT, H_R/(R T) and S_R/R (relative to the ideal gas
// at t and p); 3 adds Cp_R/R, Cv_R/R, (Cp - Cv)/R, d ln phi/dP and the
// composition matrix dphin (n x n, element (j, i) = n d ln phi_i/dn_j +
// ln phi_j); 4 adds dZ/dP. mode as for TLHOCB (10 also restarts the
// association solve from the previous call). The six pair triangles, k (m)
// and zmono (n) are work the caller keeps; scratch holds
// hoc_scratch_length(n) reals (parameters kept between calls) and nscr is
// its length. status 0, or 1 with Z and every output 0 when the parameters
// fail, a dimerisation constant is negative or the scratch is too short.
void TLHOCV(const REAL* mu, const REAL* eta, int iopt, int mode, int m, int n, REAL p,
            const REAL* pc, const REAL* rd, REAL t, const REAL* tc, const REAL* y, int& status,
            REAL& xiinv, REAL& z, REAL& dzdt, REAL& dzdp, REAL* phi, REAL* dphit, REAL* dphip,
            REAL* dphin, REAL& hdep, REAL& sdep, REAL& cpdep, REAL& cvdep, REAL& cpcv, REAL* bf,
            REAL* bd, REAL* tbf, REAL* tbd, REAL* t2bf, REAL* t2bd, REAL* k, REAL* zmono,
            REAL* scratch, int nscr);

}  // namespace tvx
