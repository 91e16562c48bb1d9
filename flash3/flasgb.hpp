// Gibbs-energy flash of a water-free feed: phase stability by tangent-plane
// analysis and the split by minimising the Gibbs energy, with the cubic
// equation of state of the K-value slots and its composition derivatives.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Flash of z at T (K), P (kPa) in FLASHT's terms (a subset of its arguments
// in its order): 1 iout, 2 iout2, 3 nc (K-value count, KCALC's first
// argument and the stored K-values), 4 ncdim (components flashed, at most
// 50), 5 initfl, 6 iprint, 7 ieos, 8 kxflag, 9 itpfix, 10 iffail out,
// 11 ideriv (KCALC), 12 ifixlw, 13 kxopt (1: the stored result may seed
// the K-values), 14 trate, 15 z, 16 x out, 17 y out, 18 k in/out, 19 t,
// 20 p, 21 gflsh out (0), 22 gtol, 23 ftotlq out, 24 fliqhc out, 25 fwater
// out (0), 26 fvapor out, 27 gabs out (0), 28 zv, 29 zl, 30 arg45 (KCALC),
// 31 xkstor (set to 0). initfl, ieos, kxflag, itpfix, ifixlw, trate and gtol
// are traced only. A stable feed returns K = 1 and the single phase; iffail
// 1 when the minimisation did not converge (K = 1) or the flash cannot run
// (more than 50 components, a K-value method without an equation of state
// this flash evaluates, no positive feed, non-finite T, P or K-values).
void FLASGB(INTEGER iout, INTEGER iout2, INTEGER nc, INTEGER ncdim, INTEGER initfl,
            INTEGER iprint, INTEGER ieos, INTEGER kxflag, INTEGER itpfix, INTEGER& iffail,
            INTEGER ideriv, INTEGER ifixlw, INTEGER kxopt, REAL trate, const REAL* z, REAL* x,
            REAL* y, REAL* k, REAL t, REAL p, REAL& gflsh, REAL gtol, REAL& ftotlq,
            REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL& gabs, REAL& zv, REAL& zl,
            REAL& arg45, REAL* xkstor);

// Makes the next evaluation of K-value slot 1 (and slot 2 when the liquid
// switch is 2) recompute its alpha and pair terms.
void FLSGB1(INTEGER nc);

// Stability test and split of z at the K-values k (ln K inside): vf in/out,
// isb 1 for two phases; then k = y/x (1 where x <= 0), or every K 1 for a
// stable feed or icode not 0. full: as STABL's.
void FLASH2(INTEGER nc, REAL t, REAL p, const REAL* z, REAL* x, REAL* y, REAL& vf, REAL* k,
            INTEGER& isb, INTEGER iprt, INTEGER& icode, bool full = false);

// Stability test and split of the normalised feed z from lnk (in/out): a
// substitution pre-check, then tangent-plane tests of the two trial phases
// of the current K-values; a split found is checked by trials from its own
// phases and replaced by a lower one. isb 1 when two phases were found (x,
// y, vf the split); icode 1 when the Gibbs minimisation did not converge
// or the split is not sound. With full the split is a flash's answer and
// gets one tangent-plane test that covers both phases (trials beyond each
// phase along the tie line and the near-pure trials of each phase's own
// test as well): icode 1 when a trial finds a new phase, the split from a
// trial of its own check not replacing it.
void STABL(INTEGER nc, REAL t, REAL p, REAL* lnk, const REAL* z, REAL* x, REAL* y, REAL& vf,
           INTEGER& isb, INTEGER iprt, INTEGER& icode, bool full = false);

// Tangent-plane test of one phase w of an answer (K-values k of that
// answer seed the trials; other: another phase of the same answer, or
// null): -1 when the test cannot run (more than 50 components, no positive
// fraction, K-value methods this family does not evaluate, an evaluation
// that did not run), 0 the phase is stable, 1 it is unstable: xa, xb and vf
// its split (vf the share of xb); 2 unstable, its split not converged (xa,
// xb where the minimisation stopped). An answer converged to its K
// tolerance leaves its phases' potentials that far apart, so the test may
// split w into itself and the other phase: a split whose sides lie within
// 1e-3 in every mole fraction of w and of other holds no new phase and
// answers 0, as does a split whose smaller share is below 1e-8 (a trace
// the answer's K-value floors left). Without pure_trials the test leaves
// out its near-pure trials: the trials of the K-values alone.
INTEGER stabl_phase(INTEGER nc, REAL t, REAL p, const REAL* w, const REAL* other, const REAL* k,
                    REAL* xa, REAL* xb, REAL& vf, bool pure_trials = true);

// stabl_phase's near-pure trials alone, for an answer whose phase the
// trials of its own K-values have found stable (a flash's converged
// passes): each subcritical component but the phase's largest whose pure
// liquid (estimated by the K-values or Wilson's vapour pressure) the
// phase's fugacity could exceed, and whose activity coefficient in the
// liquid (w, or with `vapour` w's incipient liquid w / k) exceeds e, gets
// its near-pure trial. Answers as stabl_phase; a trial far below the
// tangent plane whose split does not converge answers 2.
INTEGER stabl_pure_phase(INTEGER nc, REAL t, REAL p, const REAL* w, const REAL* other,
                         const REAL* k, REAL* xa, REAL* xb, REAL& vf, bool vapour = false);

// Single phase of z: vapour when P/Pc of the water-free pseudo-critical
// constants is at or below the Lee-Kesler reduced vapour pressure at T/Tc
// (without critical constants: the root of the feed's lower Gibbs sum in
// the last stability test), else liquid; the other phase from K.
void FLASVL(INTEGER iout, INTEGER nc, INTEGER ncdim, INTEGER iprint, const REAL* z, REAL* x,
            REAL* y, const REAL* k, REAL t, REAL p, REAL& ftotlq, REAL& fliqhc, REAL& fvapor);

// Stability test of the feed z(1..ncvl) for a flash whose K-values
// collapsed toward 1: FLASH2 from estimated K-values. kFeedSplit with the
// split's K-values in k, kFeedStable, kFeedCheckFailed (an evaluation
// failed or the split did not converge) or kFeedUnchecked (a K-value
// method without an equation of state this flash evaluates, more than 50
// components, no positive feed). Installed as the flash's feed_stability
// hook.
INTEGER feed_stability(INTEGER ncvl, INTEGER nctot, REAL t, REAL p, const REAL* z, REAL* k);
void install_feed_stability();

}  // namespace tvx
