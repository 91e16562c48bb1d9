// Pseudo-critical mixing rules of the Lee-Kesler equation of state (and the
// corresponding-states enthalpy): the mixture's Tcm (K), Pcm (kPa) and, where
// the rule defines one, Vcm (m3/kmol) from the mole fractions x and vectors
// of component data. Each rule applies its formula to the vectors as stored;
// the comment of each rule names the quantity a vector is expected to hold.
// The mixture acentric factor omm = sum_i x_i omega_i is formed by the caller.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr REAL kLkGasConstant = 8.314471;   // kJ/(kmol K), the rules' R
inline constexpr REAL kLkZc0 = 0.2905;             // Zc = 0.2905 - 0.085 omega
inline constexpr REAL kLkZcSlope = 0.085;
inline constexpr REAL kLkTrace = 1e-10;            // fraction below which a component is skipped

// Pair (i, j), i < j, of a pair vector: position (j - 1)(j - 2)/2 + i.
inline int lk_pair(int i, int j) { return (j - 1) * (j - 2) / 2 + i; }

// Linear (Kay) rule over every component: Tcm = sum x Tc, Pcm = sum x Pc.
void TLK1MX(int nc, const REAL* pc, REAL& pcm, const REAL* tc, REAL& tcm, const REAL* x);

// Rule with a pressure-dependent exponent n = 2.43 - 0.74 (P/P_K)/(T/T_K),
// held in [1.0, 2.2]; v4 = Vc, v5 = Zc, v6 = Vc^(1/3). Components with
// x <= 1e-10 are skipped (pair partners below 1e-10 too). p in kPa, t in K.
void TLK2MX(int nc, const REAL* pc, REAL& pcm, REAL p, const REAL* tc, REAL& tcm, REAL t,
            const REAL* v4, const REAL* v6, REAL& vcm, const REAL* x, const REAL* v5);

// Stewart-Burkhardt-Voo rule over components with x >= 1e-10.
void TLK3MX(int nc, const REAL* pc, REAL& pcm, const REAL* tc, REAL& tcm, const REAL* x);

// Stewart-Burkhardt-Voo rule with the Lorentz combination of Tc/Pc:
// v4 = sqrt(Pc), v5 = (Tc/Pc)^(1/3); pair partners with x < 1e-10 are
// skipped. j receives J = Tcm/Pcm.
void TLK4MX(int nc, const REAL* pc, REAL& pcm, const REAL* v4, const REAL* tc, REAL& tcm,
            REAL& j, const REAL* v5, const REAL* x);

// Lee-Kesler rule: v4 = sqrt(Tc), v5 = Vc^(1/3); components with x <= 1e-10
// are skipped (pair partners below 1e-10 too); Pcm = (0.2905 - 0.085 omm)
// R Tcm/Vcm.
void TLK5MX(int nc, REAL omm, REAL& pcm, const REAL* tc, REAL& tcm, const REAL* v4,
            const REAL* v5, REAL& vcm, const REAL* x);

// Ploecker rule over every component: v1 = Vc, v3 = Vc^eta Tc, vcij and
// vtij the pair vectors of Vc_ij and Vc_ij^eta Tc_ij (np pairs);
// Vcm = sum sum x x Vc_ij, Tcm = sum sum x x Vc_ij^eta Tc_ij / Vcm^eta,
// Pcm = (0.2905 - 0.085 omm) R Tcm/Vcm.
void TLKPMX(int nc, int np, const REAL* v1, const REAL* v3, const REAL* vcij,
            const REAL* vtij, REAL eta, const REAL* x, REAL& tcm, REAL& pcm, REAL omm,
            REAL& vcm);

// Row i of the symmetric matrix with diagonal diag and off-diagonal pair
// values, weighted by x: sum_j x_j M(i, j). The Ploecker rule's sums are
// sum_i x_i of these rows.
REAL lk_pair_row(int nc, const REAL* diag, const REAL* pair, const REAL* x, int i);

}  // namespace tvx
