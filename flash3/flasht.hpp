// The free-water isothermal flash FLASHT: vapour, a hydrocarbon liquid with
// dissolved water and a pure free-water phase at fixed T and P. It is the
// default isothermal flash of the flash driver, with or without water: an
// outer loop of K-value evaluations with Wegstein or averaging acceleration
// of the compositions, and an inner loop on the hydrocarbon-liquid fraction
// that drives the FLASHW residual to zero (FLASHZ steps, DRICE polish).
#pragma once
#include <array>

#include "flash/flastp.hpp"
#include "flash/flstrm.hpp"
#include "flash3/flcald.hpp"
#include "flash3/flword.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Free-water flash of z at T (K), P (kPa). Arguments in the driver's order:
//  1 iout, 2 iout2 (second unit of the hand-over notes), 3 nc (K-value
//  count), 4 ncdim (length of the vectors), 5 initfl (0: no initial split,
//  fwl::kStartPhases: both phases' compositions given in x and y),
//  6 iprint, 7 ieos (0 no equation of state, 1 DZCHEK, 2 the K-value phase
//  flag drive the single-phase handling), 8 kxflag (1 fixed K, 3 early
//  oscillation control), 9 itpfix (0 T and P given, 1 T, 2 P sought),
//  10 flags (present components), 11 iffail out (fti), 12 ideriv (passed to
//  KCALC), 13 ifixlw (FLASHW mode), 14 kxopt (0 fresh, 1 warm start allowed,
//  2 normal, fwl::kKGiven first split on the K-values in k; 2 on return),
//  15 kxnew, 16 nosingle (0 allows the single-phase acceptance), 17 trate, 18 z, 19 x, 20 y, 21 k, 22 xstor, 23 ystor, 24 t,
//  25 p, 26 gflsh, 27 gtol (restored on return), 28 ftotlq, 29 fliqhc,
//  30 fwater, 31 fvapor, 32-35 dx, dx1, dy, dy1 (work), 36 xkstor (work),
//  37 gabs = |gflsh|, 38 tpout, 39 stepout, 40 step(2) (element 2: the
//  pressure step), 41 zw (feed water fraction), 42 zv, 43 zl, 44 tc
//  (critical temperatures), 45 arg45 (passed to KCALC); then the caller's
//  options (options.search: a flash of a fixed-fraction search, see
//  IsoOptions). The water entry of z changes only during the call.
//  With undercut, a split answer of the call whose hydrocarbon liquid the
//  near-pure trials of every component found unstable is recorded there
//  (UndercutSplit); the record is left as it was otherwise. With unstable,
//  a one-phase answer of the call whose hydrocarbon phase the answer's test
//  found unstable is recorded there (UnstablePhase), likewise; with
//  unstable_split, the split of the feed's hydrocarbon that test converged
//  from that phase (UnstableSplit), likewise. With drift, a run that ends
//  unsolved at its pass limit records there the split its passes drift to
//  where its phases are at equal fugacities (DriftSplit, flash3/fwloop.hpp),
//  likewise.
// A split of two hydrocarbon phases at T (K) and P (kPa), its liquid x
// and vapour y (hydrocarbon shares), whose liquid the near-pure trials of
// every present component but its largest, without their screen (a cold
// split's, JudgeOptions::unscreened), found unstable. Their verdict depends
// on T, P and the two phases alone, not on the feed: a route's answer on
// the same split (within stb::kSamePhase) fails the same trials.
struct UndercutSplit {
  bool set = false;
  REAL t = 0.0, p = 0.0;
  std::array<REAL, gbe::kMaxComp> x{}, y{};
};
// The one hydrocarbon phase w (its hydrocarbon share; the vapour or the
// liquid) of an answer at T (K) and P (kPa) that the tangent-plane test of
// the answer found at least `depth` below its tangent plane
// (StablRun::depth, 0: the test's own proof). The test's trials depend on
// T, P and the phase alone: a route's one-phase answer on the same phase
// (within stb::kSamePhase) is as unstable.
struct UnstablePhase {
  bool set = false;
  bool vapour = false;
  REAL t = 0.0, p = 0.0, depth = 0.0;
  std::array<REAL, gbe::kMaxComp> w{};
};

// The split xa | xb (hydrocarbon shares, vf the share of xb) of the feed's
// hydrocarbon at T (K) and P (kPa) that the tangent-plane test converged
// from a one-phase answer it found unstable (UnstablePhase): equal
// fugacities, each phase on its own stable root; the start of the restart
// the flash ran from it.
struct UnstableSplit {
  bool set = false;
  REAL t = 0.0, p = 0.0, vf = 0.0;
  std::array<REAL, gbe::kMaxComp> xa{}, xb{};
};

struct DriftSplit;

void FLASHT(INTEGER iout, INTEGER iout2, INTEGER nc, INTEGER ncdim, INTEGER initfl, INTEGER iprint,
            INTEGER ieos, INTEGER kxflag, INTEGER itpfix, const INTEGER* flags, INTEGER& iffail,
            INTEGER ideriv, INTEGER ifixlw, INTEGER& kxopt, INTEGER& kxnew, INTEGER nosingle,
            REAL trate, REAL* z, REAL* x, REAL* y, REAL* k, REAL* xstor, REAL* ystor, REAL t,
            REAL p, REAL& gflsh, REAL& gtol, REAL& ftotlq, REAL& fliqhc, REAL& fwater,
            REAL& fvapor, REAL* dx, REAL* dx1, REAL* dy, REAL* dy1, REAL* xkstor, REAL& gabs,
            REAL& tpout, REAL& stepout, REAL* step, REAL zw, REAL& zv, REAL& zl, const REAL* tc,
            REAL& arg45, const IsoOptions& options, UndercutSplit* undercut = nullptr,
            UnstablePhase* unstable = nullptr, UnstableSplit* unstable_split = nullptr,
            DriftSplit* drift = nullptr);

// Fractional pressure step of a search at P (kPa): 0.5 - 0.0006 p up to
// 500 psia, then 0.2 + 0.0002 (500 - p), 0.1 + 5e-5 (1000 - p) and 0.05
// above 2000 psia.
REAL flasht_pstep(REAL p);

}  // namespace tvx
