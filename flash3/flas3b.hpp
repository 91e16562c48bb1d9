// The free-water flash scheme as the first stage of the three-phase flashes:
// FLAS3B (vapour-liquid-liquid flash) and FLS3W2 (rigorous free-water flash)
// are one body with one switch.
//
// Both run FLASHT's free-water iteration (flash3/fwloop.hpp) with the
// three-phase signal word IHVLLE at 2, so that a two-liquid K-value method
// looks for a second liquid during each K-value call, and set it to 0 on
// every exit. FLAS3B stops with IIGO 1 as soon as a K-value call leaves the
// word at 1 (a second liquid was found) and otherwise finishes the
// vapour / hydrocarbon-liquid / free-water flash itself (IIGO 2). FLS3W2
// sets the word to 1 itself after its main K-value call, so it always stops
// there with IIGO 1 and the K-values ready for the rigorous stages; only a
// warm start runs one free-water pass (at the stored K-values) first.
//
// Against FLASHT the scheme differs in:
//  - no hand-overs (company, Gibbs, fixed-K flashes) and no change of the
//    tolerance word 4 or GTOL: GTOL is taken as given;
//  - K-values accepted when their largest relative change is below 0.001
//    (FLASHT: the problem's K tolerance);
//  - 99 passes at most, unsolved beyond (IFFAIL 1, no message), with
//    TOLR = 50 RTOL from the 100th pass whatever the flash option;
//  - the warm start keeps the stored K-values of a stored split, and of a
//    single-phase stored result unless they are trivial (all within
//    [0.9, 1.1] or min/max at least 0.999); the latter raises the passes
//    before a stagnant vapour fraction damps the K change from 10 to 20;
//  - a stagnant vapour fraction is tested by relative comparison, also for
//    fixed-fraction splits;
//  - the single-phase K acceptance takes FLIQHC <= 0 or >= FLONE and
//    DZ DKPCT < 0.005; the pseudo-critical single-phase decision comes
//    from FLCRIT;
//  - fixed-fraction splits under KXFLAG 3 restart without the tests only
//    while the K-values are not accepted;
//  - a failed K-value call ends the stage as a failed flash (IFFAIL 1,
//    IIGO 2) instead of leaving it to what the call left.
#pragma once
#include "flash/flastp.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// IIGO answers of the estimates.
namespace f3b {
inline constexpr INTEGER kGoOn = 1;     // K-values ready: the rigorous stages follow
inline constexpr INTEGER kFinished = 2;  // the stage finished the flash (or failed: IFFAIL)
}  // namespace f3b

// Both take the isothermal dispatch's arguments 1-37 and 41-45 (argument
// 15 receives KXNEW, 16 is the single-phase acceptance switch, 37 |GFLSH|,
// 45 the K-value work argument; 38-40 are not used) and answer IIGO.
void FLAS3B(const IsoFlash& a, INTEGER& iigo);
void FLS3W2(const IsoFlash& a, INTEGER& iigo);

}  // namespace tvx
