// UNIFAC kernels: the main-group interaction matrix Psi of one temperature,
// and from it, the group make-up of the components and a composition, ln
// gamma as combinatorial + residual (+ free-volume) parts with the
// temperature and composition derivatives.
//
// Variant codes: 1 Psi referred to 298.15 K, combinatorial term without the
// Staverman-Guggenheim correction; 2 quadratic in T, separate volume
// parameters r' in the Staverman-Guggenheim term; 3 cubic in T, classical
// combinatorial term; 4 constant parameters, classical combinatorial term and
// the free-volume term of Oishi and Prausnitz.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

namespace unifac {
inline constexpr REAL kT0 = 298.15;      // reference temperature of variant 1, K
inline constexpr REAL kExpClamp = 20.0;  // |a/T| bound before the exponential
inline constexpr REAL kHalfZ = 5.0;      // half the lattice coordination number
// Free-volume term: reduced volume V/(15.17 * 1.28 r), V in cm3/mol.
inline constexpr REAL kVolUnit = 15.17 * 1.28;
inline constexpr REAL kVolUnitMix = 19.4176;
inline constexpr REAL kThird = 0.333333;
inline constexpr REAL kFvC1 = 1.1;
// Class-1 descriptor real vector of the specific gravity (the molar mass is
// vector 1); MW / SG is the molar volume in cm3/mol.
inline constexpr int kRvSpecGravity = 2;
// Entries of the group list: nu * 10000 + subgroup number.
inline constexpr INTEGER kEntryBase = 10000;

// Words of the UNIFAC parameter record (integer words of the method data).
inline constexpr int kWordM = 12;         // subgroups
inline constexpr int kWordNg = 13;        // main groups
inline constexpr int kWordPass = 14;      // passed on, not read
inline constexpr int kWordA1 = 15;        // first real word of A1 (NG x NG)
inline constexpr int kWordA2 = 16;
inline constexpr int kWordA3 = 17;        // Psi follows at +NG^2, dPsi/dT at +2 NG^2
inline constexpr int kWordVariant = 18;
inline constexpr int kWordMainGroup = 21;  // 21..20+M main group of each subgroup

// Work sizes of TLUNIF.
inline int real_work(int m, int nc) { return 9 * m + nc; }
inline int int_work(int m, int nc) { return 2 * m + m * nc; }
}  // namespace unifac

// Psi = exp(-a/T) (a/T clamped to +-20) and dPsi/dT = (Psi/T)(a/T - da/dT)
// for every main-group pair, a by the variant's temperature form.
void TLUNFT(int ng, REAL t, const REAL* a1, const REAL* a2, const REAL* a3, int ivar,
            REAL* psi, REAL* dpsi);

// ln gamma (N), d ln gamma/dT (N) and, when ld > 1, lmat(i, k) =
// n d ln gamma_i/dn_k (leading dimension ld). q, r, rp: component surface and
// volume parameters (rp used by variant 2's Staverman-Guggenheim term); qk:
// subgroup surface parameters; mg: main group of each subgroup; ncnt: group
// entries per component; ent: the entries, component after component. The
// work areas (at least unifac::real_work / int_work) are zeroed over the
// lengths given. Variant 4 reads molar masses and specific gravities of the
// class-1 components 1..N. status is set to 0.
void TLUNIF(INTEGER& status, int ld, int nc, REAL t, const REAL* x, REAL* lngam, REAL* dlngt,
            REAL* lmat, int m, int ng, const REAL* q, const REAL* r, const REAL* rp,
            const REAL* qk, const INTEGER* mg, const INTEGER* ncnt, INTEGER w14,
            const INTEGER* ent, const REAL* psi, const REAL* dpsi, int liwork, INTEGER* iwork,
            int lrwork, REAL* rwork, int ivar);

}  // namespace tvx
