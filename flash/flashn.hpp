// Two-phase isothermal flash FLASHN and its balance sums.
#pragma once
#include "flash/convrule.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

struct IsoFlash;

// Result codes of FLASHN (IFFAIL); a one-component feed may also return the
// code of its dew-point search.
namespace fln {
inline constexpr INTEGER kSolved = 0;
inline constexpr INTEGER kFailed = 1;      // solver or pass limit, or a failed K-value evaluation
inline constexpr INTEGER kOscillating = 111;
inline constexpr int kHistory = 6;         // vapour fractions kept by the oscillation test
inline constexpr int kPassLimit = 100;
}  // namespace fln

// Balance sums: suma = a(1) + .. + a(n), sumb likewise, diff = sumb - suma
// (0 sums when n < 1).
void FLWERR(INTEGER n, const REAL* a, const REAL* b, REAL& suma, REAL& sumb, REAL& diff);

// The pass line of the two-phase flashes on unit iout: with `heading` the
// column heading first, then "  TP " with the pass, the balance iterations,
// the largest relative K-value change, ZV, ZL, FLIQHC and FVAPOR.
void fl_pass_line(INTEGER iout, bool heading, INTEGER npass, INTEGER iter, REAL dkpct, REAL zv,
                  REAL zl, REAL fliqhc, REAL fvapor);

// A vapour fraction outside [0, 1] settled as one phase of the feed z: below
// 0 all liquid (x = z, y = K z), above 1 all vapour (y = z, x = z/max(K,
// 1e-30)), the incipient phase without components ncvl+1..nctot and
// normalised; fvapor and fliqhc set. Inside [0, 1] nothing changes.
void fl_one_phase(INTEGER nctot, INTEGER ncvl, const REAL* z, const REAL* k, REAL* x, REAL* y,
                  REAL& fvapor, REAL& fliqhc);

// The error a sequence of successive-substitution passes leaves: passes
// whose changes contract by a ratio r per pass are still about
// d r/(1 - r) from their limit (d the last change), far more than d when r
// is near 1 (near the phase envelope or a critical point). Fed once a pass
// with the pass's K-value change (in undamped terms) and its vapour
// fraction; the two-phase flash and the free-water flash judge their
// convergence on it and extrapolate steadily contracting passes.
struct PassContraction {
  static constexpr REAL kFracLeft = conv::kFracLeft;  // vapour fraction's error left, relative
  REAL ratio = 0.0;          // this pass's change over the last one; 0 unknown
  REAL ahead = 1.0;          // max(1, r/(1 - r)) for 0 < r < 1, else 1
  REAL fv_left = 0.0;        // the vapour fraction's error left
  bool contracting = false;  // this ratio and the last below 0.995
  bool steady = false;       // contracting by a steady ratio of 0.5 or more
  REAL dk_last = 0.0, fv_last = 0.0, ratio_last = 0.0;
  // Passes over which the ratio and the fraction's change are measured: 1,
  // or 2 for passes that an acceleration makes alternate between a long and
  // a short step (the ratio is then the mean per pass of the two, the
  // change the larger of the two).
  int span = 1;
  REAL dk_last2 = 0.0, dfv_last = 0.0;
  int measured = 0;  // passes since the start or the last restart

  // One pass: its K-value change dk and vapour fraction fv; a damped pass
  // that moved the phases only a share of the way gives its fraction's
  // change in full terms by that share.
  void pass(REAL dk, REAL fv, REAL share = 1.0);
  // The K-value error left (change dk) below tol.
  bool k_settled(REAL dk, REAL tol) const { return ahead * dk < tol; }
  // The vapour fraction fv within kFracLeft of its limit, relative.
  bool fraction_settled(REAL fv) const { return fv_left <= kFracLeft * fv; }
  // The error left of a sequence that contracts fast from its first pass
  // (a start a step from a converged point), in units of its last change:
  // r/(1 - r) with r the ratio of its last two K-value changes, where
  // 0 < r < limit; 0 where it is not judged so (r/(1 - r) is below 1 only
  // for r below 0.5).
  REAL lean(REAL limit) const {
    const REAL r = conv::change_ratio(dk_last, dk_last2);
    return r > 0.0 && r < limit ? r / (1.0 - r) : 0.0;
  }
  // The ratio is measured afresh from the next pass on.
  void restart() {
    dk_last = dk_last2 = ratio_last = 0.0;
    measured = 0;
  }
  // K-values of components 1..ncvl moved on along their last change (from
  // old to new): ln K steps r/(1 - r) times it further (at most 200), the
  // sum of the dominant eigenvalue's remaining steps; the others (and a
  // K-value not positive) kept, floored at 1e-30. Vectors of nctot.
  void extrapolated(INTEGER nctot, INTEGER ncvl, const REAL* k_new, const REAL* k_old,
                    REAL* out) const;
};

// Successive substitution on the K-values of components 1..ncvl (vectors of
// nctot) with the Rachford-Rice split at each pass, from computed (kxopt 0),
// stored (1) or given (2) K-values; kxopt is 2 on return once a pass ran.
// Converged when the largest relative K-value change, scaled by r/(1 - r)
// for passes contracting by a ratio r (the error still left), is below one
// tenth of the tolerance block's K-value tolerance (a hundredth up to 20
// evaluations, a tenth up to 40; a further tenth for a root outside [0, 1]),
// and a split's vapour fraction is likewise within 1e-5 of its limit,
// relative. Passes contracting by a steady ratio of 0.5 or more are
// extrapolated along their last change; damping starts by itself after 40
// passes only when they no longer contract. Handles a
// pure feed, the critical region, oscillation of the vapour fraction
// (averaging, exact-period jumps), one repeat on real roots when a present
// phase was solved on a pseudo root, and settles a single-phase result with
// the incipient phase's K-values. Arguments: 1 iout, 2 ncvl, 3 nctot,
// 4 initfl, 5 iprint, 6 ieos, 7 kxflag (4, 6, 7, 8, 11 traced only),
// 8 itpfix, 9 iffail out (fln), 10 ideriv, 11 ifixlw, 12 kxopt, 13 trate,
// 14 z, 15 x out, 16 y out, 17 k, 18 xstor, 19 ystor (compositions of the
// last evaluation), 20 t, 21 p, 22 gflsh (print level 3 and above), 23 gtol,
// 24 ftotlq, 25 fliqhc, 26 fwater (0), 27 fvapor, 28 spare (0), 29 zv,
// 30 zl, 31 arg (handed to the K-value calls), 32 xkstor (K-values of the
// previous pass), 33-36 work: feed, liquid, vapour, K-values of the split,
// 37 msglvl. A failed K-value evaluation ends the flash with IFFAIL 1.
void FLASHN(INTEGER iout, INTEGER ncvl, INTEGER nctot, INTEGER initfl, INTEGER iprint,
            INTEGER ieos, INTEGER kxflag, INTEGER itpfix, INTEGER& iffail, INTEGER ideriv,
            INTEGER ifixlw, INTEGER& kxopt, REAL trate, const REAL* z, REAL* x, REAL* y, REAL* k,
            REAL* xstor, REAL* ystor, REAL t, REAL p, REAL& gflsh, REAL gtol, REAL& ftotlq,
            REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL& spare, REAL& zv, REAL& zl, REAL& arg,
            REAL* xkstor, REAL* wz, REAL* wx, REAL* wy, REAL* wk, INTEGER msglvl);

// FLASHN as the isothermal dispatch's two-phase route: its arguments, the
// K-value store of the previous pass in the fifth work vector of the flash
// and the split's work vectors from the flash work-pointer table (words 16,
// 13, 15, 14), message level 1.
void flashn_route(IsoFlash& a);

}  // namespace tvx
