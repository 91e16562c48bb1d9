// Statistical associating fluid theory in the Huang-Radosz form without
// association: hard-sphere segments, chains, and the Chen-Kreglewski
// dispersion term. Reduced units: t = T/400, p = P 64/5522648 (T in K, P in
// kPa), sizes in units of 4 A, energies in units of 400 K. Pair quantities
// are packed lower triangles (lower_pair of tltvir.hpp).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr REAL kSaftPressure = 64.0 / 5522648.0;  // reduced pressure per kPa
inline constexpr REAL kSaftTemperature = 400.0;           // K per reduced temperature

// Length of the SAFT parameter vector.
inline constexpr int saft_params_length(int nc) {
  return 4 + 2 * nc + 3 * (nc * (nc + 1) / 2);
}

// Temperature-dependent pair parameters at t: segment volumes V_ij =
// (2 pi/3) d_ij^3 and reduced dispersion energies U_ij = u_ij/(k T), each
// with T dX/dT and T^2 d2X/dT2.
void BUSAFT(REAL t, int nc, int np, const REAL* u0, const REAL* sigma, const REAL* ek, REAL* v,
            REAL* tv, REAL* t2v, REAL* u, REAL* tu, REAL* t2u);

// Fills the parameter vector: t, p, nc, np, x, m, V, U, sigma.
void saft_params(REAL t, REAL p, int nc, const REAL* x, const REAL* m, const REAL* v,
                 const REAL* u, const REAL* sigma, REAL* par);

// Pressure residual p - t rho Z(eta) at the packing fraction eta; components
// of exactly zero mole fraction are left out.
REAL FSAFT(REAL eta, const REAL* par, int npar);

}  // namespace tvx
