// The generalised two-parameter cubic equation of state
//   P = R T/(V - b) - a/((V - delta1 b)(V - delta2 b))
// and the volume shift of the translated method.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Cubic EOS state words shared with the fugacity routines. Those set the
// trace request to 1 (vapour) or 2 (liquid) at entry; the next TLCEOS call
// prints its state check at trace level 5 and above (GDP word 154) and sets
// the request back to 0. The case open sets it to 0.
struct CubicEosState {
  INTEGER trace_request = 0;
};
extern CubicEosState g_cubic_eos;

// Pressure (kPa) at and below which TLCEOS takes the vapour as ideal (Z 1)
// without solving the cubic: Z - 1 is there of the order of 1e-9 (n-decane
// at 300 K in the Peng-Robinson cubic), below every tolerance of the flashes.
inline constexpr REAL kCubicIdealPressure = 1e-6;

// What TLCEOS says of the root it returned. iroot: 1 a true root, 0 the
// pseudo-root that replaced a root of the wrong kind. lone: 1 when the
// cubic had a single root above B (the vapour's and the liquid's choice
// the same root: the fluid is one phase at the state), 0 when it had a
// distinct root of each kind.
struct CubicRoot {
  INTEGER iroot = 1;
  INTEGER lone = 0;
};

// Compressibility factor of one phase with its fugacity coefficients,
// departures and derivatives, from the mixture parameters of a mixing rule.
// Matrices are nc x nc, column-major.
//
// In: am, damt, d2amt (a and its temperature derivatives); abar, dabart
// (partial a, d(n a)/dn_i, and its temperature derivative); dabarn (element
// (j, i) = n dABAR_i/dn_j + ABAR_j); bm, dbmt, d2bmt, bbar, dbbart, dbbarn
// the same for b; iphase 1 vapour, 2 liquid; iopt the derivative order
// (1 values; 2 adds temperature and pressure derivatives, enthalpy and
// entropy departures; 3 adds heat capacities; 4 adds composition
// derivatives); p and the entropy reference pressure p0 in kPa; delta1,
// delta2; t in K; nopsd non-zero keeps a root of the wrong kind instead of
// replacing it by a pseudo-root.
//
// Out: z; dzdt, dzdp; phi = ln(fugacity coefficient); dphit, dphip; dphin
// (element (i, j) = n d ln phi_i/dn_j); hdep = H^R/(R T); sdep =
// (S - S_ig(T, p0))/R; cpdep = Cp^R/R; cvdep = Cv^R/R; cpcv = (Cp - Cv)/R;
// dhn = n d(H^R/(R T))/dn_i; dzn = n dZ/dn_i; root (CubicRoot above).
// Outputs the option does not ask for are not touched (array arguments may
// then be null). Outputs must not overlap the inputs. At trace level 2 and
// above the roots and the stored one are written to the report.
void TLCEOS(REAL am, REAL damt, REAL d2amt, const REAL* abar, const REAL* dabart,
            const REAL* dabarn, REAL bm, REAL dbmt, REAL d2bmt, const REAL* bbar,
            const REAL* dbbart, const REAL* dbbarn, int iphase, int iopt, int nc, REAL p,
            REAL p0, REAL delta1, REAL delta2, REAL t, REAL& z, REAL& dzdt, REAL& dzdp,
            REAL* phi, REAL* dphit, REAL* dphip, REAL* dphin, REAL& hdep, REAL& sdep,
            REAL& cpdep, REAL& cvdep, REAL& cpcv, REAL* dhn, REAL* dzn, int nopsd,
            CubicRoot& root);

// True where the root z of a fluid of mixture parameters am, bm (delta1,
// delta2 of the Peng-Robinson, Soave or van der Waals family; t K, p as
// TLCEOS) is a liquid's by density: denser than the cubic's critical
// density of its co-volume on an isotherm with a loop (below the fluid's
// one-fluid critical temperature), the criterion by which TLCEOS takes a
// vapour's root for one of the wrong kind, without its near-spinodal part.
// False for another family.
bool cubic_liquid_density(REAL am, REAL bm, REAL delta1, REAL delta2, REAL t, REAL p, REAL z);

// Volume shift: zout = z - p sum_i x_i csh_i / (8.314 t).
void TLPENE(REAL z, REAL t, REAL p, int nc, const REAL* csh, const REAL* x, REAL& zout);

}  // namespace tvx
