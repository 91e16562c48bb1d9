// Benedict-Webb-Rubin equation of state in Starling's eleven-parameter form
// with Starling's mixing rules (method code 110). Internal units: degrees
// Rankine, psia, lbmol/ft3, R = 10.7335 psia ft3/(lbmol R):
//   P = C1 rho + C2 rho^2 + C3 rho^3 + C6 rho^6 + CE rho^3 (1 + gamma rho^2) exp(-gamma rho^2),
//   C1 = R T, C2 = B0 R T - A0 - C0/T^2 + D0/T^3 - E0/T^4, C3 = b R T - a - d/T,
//   C6 = alpha (a + d/T), CE = c/T^2.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr REAL kBwrsR = 10.7335;          // psia ft3/(lbmol R)
inline constexpr REAL kBwrsRankinePerK = 1.8;
inline constexpr REAL kBwrsPsiaPerKpa = 0.145038;
inline constexpr REAL kBwrsAtmPerPsia = 0.068046;

// Parameters of a component (and of the mixture), in this order.
namespace bwrsp {
inline constexpr int kB0 = 1, kA0 = 2, kC0 = 3, kGamma = 4, kB = 5, kA = 6, kAlpha = 7, kC = 8,
                     kD0 = 9, kD = 10, kE0 = 11;
inline constexpr int kCount = 11;
}  // namespace bwrsp

// Words of the method data's real sector for nc components: 1 - k_ij (np =
// max(1, nc(nc - 1)/2)), then the parameters, their square roots and cube
// roots (11 nc each).
inline long bwrs_sector_words(int nc) {
  return (nc > 1 ? nc * (nc - 1L) / 2 : 1L) + 3L * bwrsp::kCount * nc;
}

// Root kinds of BWRSZ.
namespace bwrsroot {
inline constexpr int kVapourAskedLiquidSide = 3;  // vapour asked, high-density root
inline constexpr int kVapour = 4;                 // vapour asked, low-density root
inline constexpr int kLiquid = 2;                 // liquid asked, high-density root
inline constexpr int kLiquidAskedVapourSide = 1;  // liquid asked, low-density root
}  // namespace bwrsroot

// f = P(rho) - p, df = dP/drho.
void BWRS(REAL p, REAL gamma, REAL c1, REAL c2, REAL c3, REAL c6, REAL ce, REAL rho, REAL& f,
          REAL& df);

// d1 = dP/drho, d2 = d2P/drho2.
void BWRS2(REAL gamma, REAL c1, REAL c2, REAL c3, REAL c6, REAL ce, REAL rho, REAL& d1,
           REAL& d2);

// Upper bound of dP/drho on [rho1, rho2]: C1 plus the largest value of each
// term of dP/drho taken separately.
void BWRMAX(REAL gamma, REAL c1, REAL c2, REAL c3, REAL c6, REAL ce, REAL rho1, REAL rho2,
            REAL& slope);

// Mixture parameters pmix(11) from the mole fractions x, the parameters par
// (nc x 11, column-major), their square roots psq and cube roots pcr, and
// omk = 1 - k_ij per pair (i > j at (i - 1)(i - 2)/2 + j, np pairs).
void BWRSMX(const REAL* x, int nc, const REAL* par, const REAL* psq, const REAL* pcr,
            const REAL* omk, REAL* pmix, int np);

// Density root rho (lbmol/ft3) of the phase iphase (1 vapour, 2 liquid) at
// p (psia) and t (R); istat the kind of root returned (bwrsroot).
void BWRSZ(int iphase, REAL p, REAL t, REAL gamma, REAL alpha, REAL a, REAL b, REAL c, REAL d,
           REAL a0, REAL b0, REAL c0, REAL d0, REAL e0, REAL r, REAL& rho, INTEGER& istat);

// One evaluation of phase iphase at t (K), p (kPa) and mole fractions x(nc).
// Z is always returned. mode 1: phi_i = ln phi_i for every component with
// isw_i non-zero, with ider = 1 also dphit_i = d ln phi_i/dT (1/K); mode 2:
// hdep = H^R/(R T), with ider = 1 also cp = Cp^R/R, cv = Cv^R/R, cpcv =
// (Cp - Cv)/R; mode 3: sdep = S/R against the pure ideal-gas components at T
// and 1 atm, with the ideal mixing term of the components switched on; mode
// 4: Z only. omk, par, psq, pcr as for BWRSMX; istat (may be null) receives
// the root kind of BWRSZ.
void XBWRS(const REAL* x, int nc, int mode, int iphase, int ider, const INTEGER* isw, REAL t,
           REAL& cp, REAL p, REAL& z, INTEGER* istat, REAL& hdep, REAL& sdep, REAL* phi,
           REAL* dphit, const REAL* omk, const REAL* par, const REAL* psq, const REAL* pcr,
           REAL& cv, REAL& cpcv, int np);

// Compressibility entry of the density calculators: XBWRS mode 4 with parv
// laid out as 1 - k_ij (np = max(1, nc(nc - 1)/2) words), then the
// parameters, their square roots and their cube roots (11 nc words each).
// The arguments without a name are not read (may be null).
void BWRSZZ(REAL t, REAL p, const REAL* x, REAL& z, const REAL* parv, const INTEGER* isw,
            const REAL*, int nc, const REAL*, int iphase, int ider);

}  // namespace tvx
