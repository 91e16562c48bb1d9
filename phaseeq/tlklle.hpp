// Liquid-liquid distribution coefficients (TLKLLE): two liquids of given
// compositions evaluated with the second-liquid K-value method of the
// current method set, giving each liquid's coefficients and D = x1/x2 at
// equilibrium for every component.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Method kind of a second-liquid K-value method.
namespace llk {
inline constexpr INTEGER kFugacity = 0;  // equation of state or another fugacity method
inline constexpr INTEGER kActivity = 1;  // liquid activity model (or code 120)
inline constexpr INTEGER kUser = 2;      // user-added 901..915
inline constexpr INTEGER kNoLiquid = 3;  // code 504: no liquid evaluation
// TLKLLE modes.
inline constexpr INTEGER kBoth = 0;
inline constexpr INTEGER kSkipLiquid1 = 1;
inline constexpr INTEGER kSkipLiquid2 = 2;
inline constexpr INTEGER kFailed = 2;    // status of a failed evaluation
inline constexpr int kStatSplit = 9;     // call-counter slots of TLSPLT and TLKLLE
inline constexpr int kStatDcoef = 10;
}  // namespace llk

// Method kind of second-liquid code c (company codes count as fugacity
// methods when company_zero).
INTEGER ll_method_kind(INTEGER c, bool company_zero = true);

// Evaluates liquid 1 (x1) and liquid 2 (x2) of nc components at p (kPa) and
// t (K): gl1, gl2 the liquid coefficients (fugacity coefficients for kind
// 0, activity coefficients for kind 1), d the distribution coefficients,
// z1, z2 the compressibility factors. mode 1 skips liquid 1 and mode 2
// liquid 2 (their compositions and coefficients stay as they are); an
// evaluated composition is normalised in place. y is the vapour of the
// special methods. The ln-coefficient stores, shares and K-vectors of the
// two-liquid work arrays (g_l2p) are read and written. status 0 good, 2 an
// evaluation failed (the failed liquid's coefficients unchanged). The
// K-value route is slot 2's for the call and slot 1's on every exit.
void TLKLLE(const INTEGER* ipres, INTEGER kind, INTEGER nc, INTEGER ncvl, REAL p, REAL t, REAL* x1,
            REAL* x2, const REAL* y, REAL* d, REAL* gl1, REAL* gl2, REAL& z1, REAL& z2,
            INTEGER mode, INTEGER& status);

}  // namespace tvx
