// The three-phase free-water solver FLAS3W: vapour, hydrocarbon liquid and
// pure free water at fixed T and P, by K-value evaluations around a
// two-variable Newton solve of the material balance with the vapour as the
// reference phase; and the warning line shared by the rigorous free-water
// flash's stages.
#pragma once
#include <string>

#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// FLAS3W result codes.
namespace f3w {
inline constexpr INTEGER kSolved = 0;
inline constexpr INTEGER kNewtonLimit = 1;  // the last Newton solve used its 50 steps
inline constexpr INTEGER kUnsettled = 2;    // a checked stored answer does not stand
inline constexpr INTEGER kKFailed = 11;
inline constexpr INTEGER kNoPhase = 21;     // no vapour or no free-water entry above zero
inline constexpr INTEGER kKNearOne = 22;    // every K within [0.99, 1.01]
inline constexpr INTEGER kOutOfRange = 31;  // a fraction beyond 10 in magnitude
inline constexpr INTEGER kOuterLimit = 99;
}  // namespace f3w

// Registers text as the flash warning (message 1000000213) when the print
// level reaches the threshold, after writing it behind " ** WARNING ** " at
// print level 1 and above.
void fw_warning(Str text, INTEGER iprint, INTEGER thresh, INTEGER iout);

// True when v(1..n) holds finite values only: K-values that are not are
// taken as a failed K-value call.
bool all_finite(INTEGER n, const REAL* v);

// The out-of-range text naming the offending fractions.
std::string fw3_range_text(bool vapour, bool liquid, bool water);

// The two balances S1 = sum a z/D, S2 = sum b z/D of the present
// components (D = 1 + a tx + b tz, a quotient 1.0 where D is exactly 0) and
// their Jacobian with respect to tx, tz (j11, j12 = j21, j22).
void fw3_balance(INTEGER nc, const REAL* z, const REAL* a, const REAL* b, REAL tx, REAL tz,
                 REAL& s1, REAL& s2, REAL& j11, REAL& j12, REAL& j22);

// Length of the Newton step (d1, d2) from (tx, tz): 1, or 0.9 of the way to
// the first denominator that would reach zero.
REAL fw3_step_length(INTEGER nc, const REAL* z, const REAL* a, const REAL* b, REAL tx, REAL tz,
                     REAL d1, REAL d2);

// Arguments: ncdim (vector length, passed to the K-value calls), nc, z, the
// three-phase set y3, x3, w3 (in/out), the pair yk, xk handed to the
// K-value calls (out), k (K = y/x, in/out), kxy, kzy (out: on success the
// K-values and, for water, YWD), thetay, thetax, thetaz (in/out), t, p,
// option (passed to the K-value calls), kxyold, kzyold (work), deckzy
// (in/out), zv, zl, work (passed to the K-value calls), init (nonzero:
// the previous ratios from the incoming K), ierr (f3w), iprint, iout,
// thresh (message threshold), zmin (components counted in the K test),
// check (nonzero: the check of a stored answer, one pass only, accepted
// when its K-values move by less than check, else kUnsettled without a
// message).
void FLAS3W(INTEGER ncdim, INTEGER nc, const REAL* z, REAL* y3, REAL* x3, REAL* w3, REAL* yk,
            REAL* xk, REAL* k, REAL* kxy, REAL* kzy, REAL& thetay, REAL& thetax, REAL& thetaz,
            REAL t, REAL p, INTEGER option, REAL* kxyold, REAL* kzyold, REAL& deckzy, REAL& zv,
            REAL& zl, REAL& work, INTEGER init, INTEGER& ierr, INTEGER iprint, INTEGER iout,
            INTEGER thresh, REAL zmin, REAL check = 0.0);

}  // namespace tvx
