// The free-water phase test FLWPH1: the free-water flash (vapour, a
// hydrocarbon liquid with dissolved water, pure free water) solved to
// K-value convergence, whose phase fractions tell the rigorous free-water
// flash how many phases the feed forms; its inner search FLWPH2 finds the
// hydrocarbon-liquid fraction at which the FLASHW residual vanishes for
// fixed K-values.
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

// FLWPH1 result codes.
namespace fph {
inline constexpr INTEGER kSolved = 0;
inline constexpr INTEGER kLimit = 40;      // outer limit, warning counter past its limit
inline constexpr INTEGER kKFailed = 50;    // K-value error, warning counter past its limit
inline constexpr INTEGER kWarned = 90;     // either, within the warning limit
inline constexpr INTEGER kSearchDone = 21;  // FLWPH2: new K-values wanted / search ended
inline constexpr INTEGER kSearchCrit = 31;  // FLWPH2: pseudo-critical decision, first estimate
inline constexpr int kSlots = 4;
inline constexpr INTEGER kEvalLimit = 50;
inline constexpr REAL kRestart = 0.5001;
inline constexpr INTEGER kWarnLimit = 200;  // flash message counter 5
}  // namespace fph

// State of the inner search that lives across its calls within one phase
// test: the outer iteration's flags and the four trial slots (1-based
// through slot()).
struct FwSearch {
  INTEGER iphazf = 0, kritic = 1, kxnew = 1, iter = 0, ieos = 0;
  bool newk = false;       // a new K-value evaluation is wanted
  bool restarted = false;  // the restart at 0.5001 was used
  REAL gtol = 1e-6, floor = 1e-8, flmax = 1.0, gflsh = 0.0;
  INTEGER best1 = 0, best2 = 0, nfw = 0, nflasw = 0;
  std::array<INTEGER, fph::kSlots> sgn{};
  std::array<REAL, fph::kSlots> fl{}, g{}, ga{};
  INTEGER trace = 0;  // print level of the split evaluations
};

// One inner search at fixed K-values (FLASHW mode 0 on FLIQHC); returns
// fph::kSearchDone or kSearchCrit. z's water entry is zw.
INTEGER FLWPH2(FwSearch& s, INTEGER ncdim, REAL* z, REAL* y, REAL* xliq, const REAL* k,
               INTEGER iprint, INTEGER iout, REAL t, REAL p, REAL& ftotlq, REAL& fliqhc,
               REAL& fwater, REAL& fvapor, REAL zw);

// Arguments in order: ncdim, nc, z, zc (the driver's copy of the feed), y3,
// x3, w3 (the three-phase set, out), flags, y, xliq, k (in/out), kold
// (work), kxy, kzy (out), thetay, thetax, thetaz (out), t, p, option
// (passed to the K-value calls), deckzy (out), zv, zl, tc, work (passed to
// the K-value calls), ieos, ierr (fph), iprint, iout, thresh (message
// threshold), ftotlq, fliqhc, fwater, fvapor (in/out), zmin, ktol (K-value
// tolerance), nprt (components in trace tables).
void FLWPH1(INTEGER ncdim, INTEGER nc, REAL* z, const REAL* zc, REAL* y3, REAL* x3, REAL* w3,
            const INTEGER* flags, REAL* y, REAL* xliq, REAL* k, REAL* kold, REAL* kxy, REAL* kzy,
            REAL& thetay, REAL& thetax, REAL& thetaz, REAL t, REAL p, INTEGER option,
            REAL& deckzy, REAL& zv, REAL& zl, const REAL* tc, REAL& work, INTEGER ieos,
            INTEGER& ierr, INTEGER iprint, INTEGER iout, INTEGER thresh, REAL& ftotlq,
            REAL& fliqhc, REAL& fwater, REAL& fvapor, REAL zmin, REAL ktol, INTEGER nprt);

}  // namespace tvx
