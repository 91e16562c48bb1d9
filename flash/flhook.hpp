// Hooks of the flash: the routines of the layers above it that a flash or a
// stream service reaches, as a table of function pointers that the layer
// owning each routine installs when its file is loaded. The evaluator of
// stream specs (petro/speval.hpp) installs the evaluation and the
// thermo operand; the query side (dbaccess/open2.hpp) installs the test for
// an open database; the Gibbs-energy flash (flash3/flasgb.hpp) installs the
// stability test of a feed.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Flags of the evaluation of a stream spec (SPEVAL).
inline constexpr INTEGER kSpecWithin = 0;      // residual within the tolerance
inline constexpr INTEGER kSpecOutside = 1;     // not within, or not tested
inline constexpr INTEGER kSpecUndefined = -1;  // an operand cannot be evaluated

// Verdicts of the stability test of a feed (flash_feed_stability).
inline constexpr INTEGER kFeedUnchecked = -1;   // no test installed, or the method has none
inline constexpr INTEGER kFeedStable = 0;       // no trial phase lowers the Gibbs energy
inline constexpr INTEGER kFeedSplit = 1;        // unstable: K of the split found
inline constexpr INTEGER kFeedCheckFailed = 2;  // unstable, but the split did not converge

struct FlashHooks {
  // SPEVAL, with its argument list.
  void (*speval)(INTEGER n, INTEGER code, REAL& target, REAL& value, REAL& residual, REAL& tol,
                 INTEGER& flag) = nullptr;
  // spethr_item: item of component i in method set iset (1 Tc, 2 Pc, ...).
  REAL (*thermo_item)(INTEGER iset, INTEGER i, INTEGER item) = nullptr;
  // t8_database_open: a database is open.
  bool (*database_open)() = nullptr;
  // Tangent-plane stability test of the feed z(1..ncvl) at t, p (nctot
  // components in all): a verdict above, with the split's K-values in
  // k(1..ncvl) for kFeedSplit.
  INTEGER (*feed_stability)(INTEGER ncvl, INTEGER nctot, REAL t, REAL p, const REAL* z,
                            REAL* k) = nullptr;
};
extern FlashHooks g_flash_hooks;

// Stream spec n evaluated (SPEVAL); while no evaluator is installed
// the value is undefined and the flag kSpecUndefined.
void flash_spec_value(INTEGER n, INTEGER code, REAL& target, REAL& value, REAL& residual, REAL& tol,
                      INTEGER& flag);

// Item of component i in method set iset (spethr_item); the undefined real
// while no evaluator is installed, so the caller takes the component data.
REAL flash_thermo_item(INTEGER iset, INTEGER i, INTEGER item);

// The feed's stability verdict; kFeedUnchecked while no test is installed.
inline INTEGER flash_feed_stability(INTEGER ncvl, INTEGER nctot, REAL t, REAL p, const REAL* z,
                                    REAL* k) {
  return g_flash_hooks.feed_stability != nullptr
             ? g_flash_hooks.feed_stability(ncvl, nctot, t, p, z, k)
             : kFeedUnchecked;
}

// A database is open; false while the query side is not installed.
inline bool flash_database_open() {
  return g_flash_hooks.database_open != nullptr && g_flash_hooks.database_open();
}

}  // namespace tvx
