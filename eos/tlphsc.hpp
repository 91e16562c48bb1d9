// Perturbed hard-sphere-chain equation of state (Song, Lambert and
// Prausnitz): the hard-sphere-chain reference of the SAFT method with a van
// der Waals attraction whose pair parameters follow from universal functions
// of the reduced temperature. Units and conventions of tlsaft.hpp.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Length of the PHSC parameter vector.
inline constexpr int phsc_params_length(int nc) { return 4 + 2 * nc + nc * (nc + 1); }

// Reuse key of the PHSC pair arrays: the reduced temperature, the method
// data and the work arrays they were formed for, with fingerprints of their
// contents, so a call reuses only arrays it wrote itself for the same data.
struct PhscPairKey {
  REAL t = -1;
  int nc = -1;
  const REAL* eps = nullptr;
  const REAL* b = nullptr;
  const REAL* a = nullptr;
  REAL data_print = 0;  // fingerprint of eps and sigma
  REAL work_print = 0;  // fingerprint of the b and a arrays as written
  long pair_calls = 0;  // BAPHSC calls made by the driver
};
extern PhscPairKey g_phsc_key;

// Pair parameters at t: covolumes b_ij and attractions a_ij/(k T), each with
// T dX/dT and T^2 d2X/dT2.
void BAPHSC(REAL t, int nc, int np, const REAL* eps, const REAL* sigma, REAL* b, REAL* tb,
            REAL* t2b, REAL* a, REAL* ta, REAL* t2a);

// Fills the parameter vector: t, p, nc, np, x, m, b, a.
void phsc_params(REAL t, REAL p, int nc, const REAL* x, const REAL* m, const REAL* b,
                 const REAL* a, REAL* par);

// Pressure residual p - t rho Z(eta); components of exactly zero mole
// fraction are left out.
REAL FPHSC(REAL eta, const REAL* par, int npar);

// Driver, with the arguments and outputs of TLSAFT (tlsaft.hpp) shifted by
// the missing e/k vector: 9-11 method data (eps, sigma, m); 12-14 and 16-18
// the b and a work triangles; 15 d(nZ)/dn_i; 19 z ... 33 rho d(mu_i^r/RT)/drho;
// 34 the parameter vector (phsc_params_length(nc) reals, length 35). The
// pair arrays are formed unless the reuse key matches; the last reduced
// temperature of the EOS exchange words is written when they are formed.
void TLPHSC(REAL t, REAL p, REAL p0, const REAL* x, int nc, int np, int iphase, int iopt,
            const REAL* eps, const REAL* sigma, const REAL* m, REAL* b, REAL* tb, REAL* t2b,
            REAL* dnz, REAL* a, REAL* ta, REAL* t2a, REAL& z, REAL* phi, REAL& dzdt, REAL& dzdp,
            REAL* dphit, REAL* dphip, REAL& hdep, REAL& sdep, REAL& cvdep, REAL& cpdep,
            REAL* dphin, REAL* dhn, REAL* dvn, REAL* dmut, REAL* dmur, REAL* par, int npar);

}  // namespace tvx
