// NRTL kernels: the interaction matrices tau and G of one temperature, and
// from them and a composition ln gamma with its temperature and composition
// derivatives, g = gE/(R T) and h = -dg/dT.
//
// Matrices are nc x nc, column-major; element (j, i) describes component j
// around component i. The parameter reals are five nc x nc blocks B1..B5:
//   B1 temperature coefficient of alpha (forms 3, 4)
//   B2 constant part of alpha
//   B3 third tau coefficient (form 4)
//   B4 tau coefficient of 1/T (forms 1-3; second coefficient in form 4)
//   B5 constant part of tau (forms 2-4)
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Temperature forms of tau and alpha (the form word).
namespace nrtlform {
inline constexpr int kInverseT = 1;      // tau = B4/T, alpha = B2
inline constexpr int kLinearInvT = 2;    // tau = B5 + B4/T, alpha = B2
inline constexpr int kAlphaLinear = 3;   // tau = B5 + B4/T, alpha = B2 + B1 T
inline constexpr int kPairForms = 4;     // per-pair tau form, alpha of the lower element
// Pair words of form 4.
inline constexpr int kPairInvT2 = 0;     // tau = c0 + c1/T + c2/T^2
inline constexpr int kPairInvTLin = 1;   // tau = c0 + c1/T + c2 T
inline constexpr int kPairPoly = 2;      // tau = c0 + c1 T + c2 T^2
inline constexpr REAL kExpClamp = 23.0259;  // |-alpha tau| bound before the exponential
}  // namespace nrtlform

// tau, G = exp(-alpha tau) and their temperature derivatives at t. ipair
// holds form 4's pair words, pair (j, i), i < j, at (j - 1)(j - 2)/2 + i.
// A form word outside 1..4, or a form-4 pair word outside 0..2, gives
// tau = 0, G = 1 and zero derivatives for the elements concerned.
void TLNRT1(const REAL* par, int iform, const INTEGER* ipair, const REAL* reserved, int np,
            int nc, REAL t, REAL* dgdt, REAL* dtaudt, REAL* g, REAL* tau);

// ln gamma from the matrices: iopt 1 the first term eps_i = S4_i/S3_i only,
// 2 adds the second term, 3 adds the composition matrix
// lmat(i, k) = n d ln gamma_i/dn_k (leading dimension ld, symmetric).
// s4, s3, ds4, ds3 receive the column sums S4_i = sum_j x_j G(j,i) tau(j,i),
// S3_i = sum_j x_j G(j,i) and their temperature derivatives.
void TLNRT2(int iopt, int ld, int nc, const REAL* x, REAL* lngam, REAL* dlngt, REAL* lmat,
            REAL& ge, REAL& he, REAL* s4, REAL* s3, REAL* ds4, REAL* ds3, const REAL* dgdt,
            const REAL* dtaudt, const REAL* g, const REAL* tau);

// dh/dT = -sum_i x_i d2eps_i/dT2 at t, from the parameters (second
// derivatives of tau and alpha) and the matrices and column sums that TLNRT1
// and TLNRT2 left (G possibly scaled by row: G'' is formed from the stored G).
REAL nrtl_dhdt(const REAL* par, int iform, const INTEGER* ipair, int nc, REAL t,
               const REAL* x, const REAL* dgdt, const REAL* dtaudt, const REAL* g,
               const REAL* tau, const REAL* s4, const REAL* s3, const REAL* ds4,
               const REAL* ds3);

}  // namespace tvx
