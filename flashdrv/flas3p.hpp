// Vapour-liquid-liquid flash at fixed temperature and pressure, for a method
// set whose second-liquid K-value method is its first: the free-water style
// estimate (which may settle the flash itself), an estimate of its own from
// two vapour-liquid splits, the phase-fraction and successive-substitution
// stages, and a K-value refinement of its own when one or two phases remain,
// whose answer the Gibbs family's tangent-plane test must find stable.
// The two-phase refinement stops when the error its contraction still
// leaves (flash/convrule.hpp) is within a tenth of the K-value tolerance
// word and the split's fraction within 1e-5 of its limit, relative to the
// smaller phase; a steady contraction is extrapolated. An answer whose test
// finds no converged split is refined to 1e-10 once and both its phases
// are tested again; an answer whose largest phase is nearly one component
// has both phases tested.
// The two liquids' compositions, shares, K-values, coefficients and
// distribution coefficients go to the two-liquid work arrays.
#pragma once
#include "flash/flastp.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// The 17 work vectors of the flash, each of at least NC reals, by their role
// (the flash work-pointer table words in brackets).
struct Flas3pWork {
  REAL* zc = nullptr;     // [7] copy of the feed, the feed of every solve
  REAL* k1 = nullptr;     // [8] K-values of liquid 1 (y/x1)
  REAL* k2 = nullptr;     // [10] K-values of liquid 2 (y/x2)
  REAL* kprev = nullptr;  // [9] previous K-values of a refinement
  REAL* s47 = nullptr;    // [11] solver work; extrapolated K-values of the refinement
  REAL* kscr = nullptr;   // [14] K-value scratch
  REAL* xrr = nullptr;    // [12] liquid of the first split; of an extrapolated one
  REAL* xs1 = nullptr;    // [13] first composition of the liquid split; later x1
  REAL* yrr = nullptr;    // [15] vapour of the first split; later y
  REAL* ys2 = nullptr;    // [16] second composition of the liquid split; later x2;
                          // vapour of an extrapolated split
  REAL* x1 = nullptr;     // [1] liquid 1 handed to the stages
  REAL* y = nullptr;      // [2] vapour handed to the stages
  REAL* x2 = nullptr;     // [3] liquid 2 handed to the stages
  REAL* s56 = nullptr;    // [4] solver work; last change of ln K in the refinement
  REAL* s57 = nullptr;    // [5] solver work; mixed K-values of a two-liquid result
  REAL* s58 = nullptr;    // [6] solver work
  REAL* kin = nullptr;    // [17] the caller's K-values, for the restore on failure
};

// The free-water style first stage: the dispatch's arguments and IIGO (1 a
// second liquid was found, go on; 2 the flash is finished, IFFAIL set):
// FLAS3B unless a test puts a stand-in here.
using Flas3bStage = void (*)(const IsoFlash& a, INTEGER& iigo);
extern Flas3bStage g_flas3b_stage;

// The flash on the dispatch's arguments (NC = argument 3); IFFAIL 0 solved,
// 1 failed with the entry fractions, liquid shares and K-values restored,
// kIsoUnstable (12) the same when an answer of fewer than three phases was
// unstable by the tangent-plane test and stayed so after the restarts from
// the split the test found.
// threshold: print level from which stage failures become keyed warnings.
void FLAS3P(IsoFlash& a, const Flas3pWork& w, INTEGER threshold);

// The dispatch's entry: the work vectors of the flash work-pointer table
// (laid out by FLWRK mode 2) and the message threshold 2.
void flas3p_route(IsoFlash& a);

}  // namespace tvx
