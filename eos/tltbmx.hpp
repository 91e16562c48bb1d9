// Asymmetric mixing rule of the cubic methods 121 and 122: each unlike pair
// carries two coefficients P and Q; their mean kbar = (P + Q)/2 acts in the
// quadratic sum, their difference drives a cube-root term:
//   a = sum_i sum_j x_i x_j s_i s_j (1 - kbar_ij) + sum_i x_i s_i u_i^3/v_i,
//   u_i = sum_j x_j cbrt(s_j D_ij E_ij),  v_i = sum_j x_j E_ij,
// with s_i = sqrt(a_i), D_ij = P - Q for i < j (Q - P for i > j, 0 for i = j)
// and E_ij = exp(-alpha D_ij), alpha = alpha2 for i < j and alpha1 for
// i > j, the exponent clamped to +-30. Pair vectors hold one value per pair
// (S < L at (L - 1)(L - 2)/2 + S).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

namespace tbmx {
inline constexpr REAL kExpClamp = 30.0;   // |-alpha D| bound before the exponential
inline constexpr REAL kCbrtFloor = 1e-25; // |z| at or below: the cube root has no derivative
}  // namespace tbmx

// Signed cube root: sign(z) |z|^(1/3).
REAL tb_cbrt(REAL z);

// Mixture parameters with the outputs and conventions of TLCMIX (tlcmix.hpp):
// iopt 1 a, abar, b, bbar; 2 adds da/dT, dabart, dbm = 0, dbbart = 0; 3 adds
// d2a/dT2, d2bm = 0; 4 adds dabarn(k, i) = d(n abar_k)/dn_i and dbbarn(k, i)
// = b_k. An option of 0 or less computes nothing. np and t are not read.
void TLTBMX(const REAL* sqa, const REAL* da, const REAL* d2a, const REAL* b, const REAL* p,
            const REAL* dp, const REAL* d2p, const REAL* q, const REAL* dq, const REAL* d2q,
            const REAL* alpha1, const REAL* alpha2, int iopt, int np, int nc, const REAL* x,
            REAL t, REAL& am, REAL& dam, REAL& d2am, REAL* abar, REAL* dabart, REAL* dabarn,
            REAL& bm, REAL& dbm, REAL& d2bm, REAL* bbar, REAL* dbbart, REAL* dbbarn);

// Pair quantities of the ordered pair (r, c); ip receives the pair position
// (0 for r = c). Mode 1: o1 = D, o2 = E; 2: o1 = w = 2 - (P + Q) (2 for
// r = c); 3: o1 = dD/dT, o2 = dE/dT (not set for r = c); 4: o1 = w, o2 =
// dw/dT; 5: o1 = d2D/dT2, o2 = d2E/dT2; 6: o1 = w, o2 = dw/dT, o3 = d2w/dT2.
// pass1 and pass2 are not read.
void TBMXIF(int r, int c, const REAL* p, const REAL* q, const REAL* alpha1,
            const REAL* alpha2, const REAL* dp, const REAL* d2p, const REAL* dq,
            const REAL* d2q, int mode, REAL pass1, REAL pass2, int& ip, REAL& o1, REAL& o2,
            REAL& o3);

// Per-component sums of the cube-root term for component i: mode 1 u_i and
// v_i; 2 their first, 3 their second temperature derivatives (a cube root of
// |z| <= 1e-25 contributes no derivative). pass and t are not read.
void TBFIGI(int i, const REAL* sqa, const REAL* da, const REAL* d2a, const REAL* b,
            const REAL* p, const REAL* dp, const REAL* d2p, const REAL* q, const REAL* dq,
            const REAL* d2q, const REAL* alpha1, const REAL* alpha2, int mode, int pass,
            int nc, const REAL* x, REAL t, REAL& out1, REAL& out2);

}  // namespace tvx
