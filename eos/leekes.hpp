// Lee-Kesler corresponding-states equation of state for mixtures: a simple
// fluid and a reference fluid, each a twelve-constant BWR-type equation in
// reduced variables, are solved at the mixture's reduced state and every
// property is interpolated linearly in the acentric factor between them.
// Method codes 203, 211-214 (pseudo-critical rules of tlk1mx.hpp) and 204
// (Ploecker, with component fugacity coefficients).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr REAL kLkOmegaRef = 0.3978;     // acentric factor of the reference fluid
inline constexpr REAL kLkPressureRef = 101.325; // kPa, reference of the entropy departure

// Words of the method data block's first real sector (from 1).
namespace lkdata {
inline constexpr int kConstants = 1;     // 2 x 12: b1..b4, c1..c4, d1, d2, beta, gamma
inline constexpr int kFluidWords = 12;   // constants of one fluid
inline constexpr int kVapourTable = 25;  // 4 rows of 10
inline constexpr int kLiquidTable = 65;  // 5 rows of 10
inline constexpr int kComponents = 115;  // component part
inline constexpr int kVapourRows = 4;
inline constexpr int kLiquidRows = 5;
inline constexpr int kRowWords = 10;     // Tr_low, Tr_high, (p_j, q_j) j = 1..4
}  // namespace lkdata

// Method codes.
namespace lkcode {
inline constexpr int kLeeKesler = 203;
inline constexpr int kPloecker = 204;
inline constexpr int kLinear = 211;
inline constexpr int kExponent = 212;
inline constexpr int kSbv = 213;
inline constexpr int kSbvLorentz = 214;
}  // namespace lkcode

// Words of the first real sector that LEEKES reads for nc components: the
// tables, then six component vectors, or for code 204 three component
// vectors, two pair vectors and eta.
inline long lk_sector_words(int code, int nc) {
  const long tail = code == lkcode::kPloecker ? 3L * nc + 2L * (nc * (nc - 1) / 2) + 1 : 6L * nc;
  return lkdata::kComponents - 1 + tail;
}

// Modes of LEEKES.
namespace lkmode {
inline constexpr int kFugacity = 1;
inline constexpr int kEnthalpy = 2;
inline constexpr int kEntropy = 3;
inline constexpr int kCompressibility = 4;
}  // namespace lkmode

// One Lee-Kesler evaluation of phase `phase` (1 vapour, 2 liquid) at p (kPa),
// t (K) and mole fractions x(nc), mode 1 fugacity coefficients, 2 enthalpy
// departure, 3 entropy departure, 4 compressibility.
//
// In: lunit the report unit and debug the trace level (above 0: one line
// "TRM= PRM= IPHASE=" per evaluation); kder > 0 asks for temperature
// derivatives (modes 1 and 2); cons the two fluids' constants, vtab and ltab
// the vapour and liquid estimate tables of the initial volumes, comp the
// component part: Tc, Pc, omega, V4, V5, V6 (nc each) for the codes of the
// pseudo-critical rules, and for code 204 Vc, omega, Vc^eta Tc, the pair
// vectors of Vc_ij and Vc_ij^eta Tc_ij and eta; iword is not read.
//
// Out: status 0, the phase number when a fluid's root had to be replaced by
// the fallback pseudo-root (the values stay usable), or kNotAvailable for a
// method code without a rule and for fugacity coefficients asked of a code
// other than 204 (nothing is then written but Z in mode 1). z(phase) the
// mixture compressibility (modes 1, 2, 4; z(1..2)); hdep = (H - H0)/(R T)
// (modes 1, 2); dhdt = d(H - H0)/dT / R (mode 2, kder > 0); sdep = (S -
// S0)/R against the ideal gas at 101.325 kPa (mode 3); phi(nc) = ln phi_i
// and, with kder > 0, dphit(nc) = d ln phi_i/dT (mode 1, code 204).
void LEEKES(int nc, int lunit, int debug, int kder, int mode, int phase, INTEGER& status,
            REAL p, REAL t, const REAL* x, const REAL* cons, const REAL* vtab,
            const REAL* ltab, const REAL* comp, INTEGER iword, REAL* z, REAL& hdep,
            REAL& dhdt, REAL& sdep, int code, REAL* phi, REAL* dphit);

// Compressibility entry of the density calculators: LEEKES mode 4 with the
// real sector rsec split at words 1, 25, 65 and 115; the trace goes to the
// report unit of the system unit block. The arguments without a name are not
// read (may be null). Returns LEEKES's status, so that a pseudo-root (status
// = phase) is not taken for a solved state.
INTEGER LEEKZ(REAL t, REAL p, const REAL* x, REAL& z, const REAL* rsec, const REAL*,
              const INTEGER* isec, const INTEGER*, int nc, int, int phase, int kder, int debug,
              int code);

// Component fugacity coefficients of the Ploecker variant from the mixture
// state: the rule's vectors (as TLKPMX), Tcm, omm, Vcm; z and hdep of the
// mixture; lnphi1 and lnphi2 of the simple and reference fluids; omega(nc).
// Out: lnphi(nc).
void LKPFUG(int nc, int np, const REAL* v1, const REAL* v3, const REAL* vcij, const REAL* vtij,
            REAL eta, const REAL* x, REAL tcm, REAL omm, REAL vcm, REAL* lnphi, REAL z,
            REAL hdep, REAL lnphi1, REAL lnphi2, const REAL* omega);

}  // namespace tvx
