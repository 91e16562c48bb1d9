// The saturation check of the fixed-fraction search (FLASHR): a bubble or
// dew point the search answers stands only where plain T,P flashes beside
// it show the appearing phase absent on one side and vanishing on the
// other; a rejected point is searched again between the search's own
// flashes where the feed turns from two phases to one. The check owns the
// search's ln K model (fitted by the guarded search), its record of the
// search's flashes and its scan cache; the search's warm state is kept and
// put back around the check's flashes.
//
// How the check's T,P flashes start:
// - Warm: from the state the search converged to (its phase compositions,
//   K-values and fractions, kept and put back around the check), where the
//   search's K-values (water aside) are all finite and positive and one of
//   them lies outside [1/tpr::kWarmK, tpr::kWarmK]. Nearer the trivial solution a warm
//   start falls into the trivial solution of its own.
// - Cold: from the K-value estimates, all vapour; every flash that is not
//   warm. Three warm verdicts are confirmed cold: a warm split whose vapour
//   is denser than its liquid (it kept the labels of the search's phases
//   across a near-critical turn) is flashed again cold; "gone from both
//   sides" at a finer step counts only where a cold flash on the side that
//   held the phase agrees; an appearing amount above kIncipientMax at the
//   first step has its absent side flashed cold. The flashes of a search
//   again (rebracket) are all cold.
// - Slope: at the first step only, and only after the guarded search fitted
//   its ln K model (LnKModel::valid), a warm flash's first split takes the
//   model's K-values at its own T or P instead of a K-value call at the
//   search's phases. The finer steps, which look closely at how the phase
//   appears, start from the search's phases alone.
#pragma once
#include <vector>

#include "flash/flastp.hpp"
#include "flash3/tprule.hpp"
#include "flashdrv/flashg.hpp"
#include "flashdrv/flashr.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// The arguments of an isothermal flash of the search or of its check that
// stay the same for every flash, bound into the flash's argument record
// with the search's vectors; the caller binds the fractions, the start
// words and the outputs of the sought variable.
struct SearchFlashArgs {
  INTEGER unit, unit2, nv, nn, print, ieos, kxflag, itp, ifx, deriv, iffail = 0, pcopy;
  REAL rate, spare = 0, gf = 0, gtol;
  IsoFlash a;
  SearchFlashArgs(OuterFlash& g, REAL* zwater, INTEGER itpfix, INTEGER ifixlw);
  SearchFlashArgs(const SearchFlashArgs&) = delete;
  SearchFlashArgs& operator=(const SearchFlashArgs&) = delete;
};

// The guarded search's model of ln K about its answer (FLASL2's inner solve,
// THETA2): ln K_i = a_i + b_i / T where the temperature is sought (itpfix
// 1), a_i + b_i ln P where the pressure is (itpfix 2), over the
// vapour-liquid components. Valid from the guarded search's solution until
// the check of that answer is done: it describes that answer only.
struct LnKModel {
  std::vector<REAL> a, b;
  INTEGER itpfix = 0;  // the variable it is in
  bool valid = false;
  // Takes the coefficients the guarded search fitted.
  void fit(INTEGER itp, INTEGER ncvl, const REAL* a0, const REAL* b0);
  // The model's K-values at the value v of its variable, into k.
  void kvalues(REAL v, REAL* k) const;
};

class SaturationCheck {
 public:
  // r: the search's arguments (vectors, T, P, step limits); zw: the search's
  // water feed fraction (read at each flash); w: the water component, 0
  // without one. The point the search seeks: 1 bubble, -1 dew, 0 none (no
  // check).
  SaturationCheck(FixedFraction& r, const REAL& zw, INTEGER w);

  int kind() const { return kind_; }
  LnKModel model;

  // A T,P flash of the search at v with vapour fraction fv and
  // hydrocarbon-liquid fraction hc, kept for a search again.
  void note_flash(REAL v, REAL fv, REAL hc);

  // True when the present T and P hold a saturation point of the spec: T,P
  // flashes beside it find the appearing phase absent on one side and
  // present on the other in an amount that vanishes with the step, or (a
  // pure component, an azeotrope) the whole feed one phase on each side
  // with a jump of its compressibility factor. A point where the flash
  // changes the label of its one phase, on a jump of the phase fractions or
  // inside the two-phase region fails. The flash vectors, T and P come back
  // as they were.
  bool saturation_point();

  // A rejected answer searched again: T,P flashes at the values of the
  // searched variable the search flashed at, in order (made once, kept for
  // the next attempt); halving between the attempt-th pair of neighbours
  // where the feed turns from two phases to one (the pair of the smallest
  // appearing amount first), down to kBisectWidth. True with the two-phase
  // end of the bracket in v. The pairs are first read from the search's own
  // flashes and only their two ends flashed; where one of those flashes
  // tells otherwise, every value is flashed. The halving flashes only where
  // the verdicts of the flashes made so far (the phase present on one side
  // of the point, absent on the other) and the appearing amount's
  // extrapolation to zero leave its path open (halve()).
  bool rebracket(int attempt, REAL& v);

 private:
  struct Warm;
  REAL& tp();
  REAL appearing(REAL fv) const { return kind_ > 0 ? fv : 1 - fv; }
  bool both_hold(REAL fv, REAL hc) const;
  REAL side_amount(REAL v, bool* split = nullptr, const Warm* from = nullptr, bool slope = false);
  bool coexisting_roots();
  void scan_from_search();
  void scan_cold();
  bool halve(REAL present, REAL amount, REAL absent, REAL& v);
  REAL zero_estimate(REAL s, REAL lo, REAL hi, const REAL* fv, const REAL* fa, int nf) const;

  FixedFraction& r_;
  OuterFlash& g_;
  const REAL& zw_;
  INTEGER n_, nvl_, itpfix_, w_;
  int kind_;
  // The values of the searched variable at the search's last T,P flashes.
  static constexpr int kFlashesKept = 32;
  REAL seen_v_[kFlashesKept] = {};
  REAL seen_a_[kFlashesKept] = {};   // ... the appearing amount there
  bool seen_t_[kFlashesKept] = {};   // ... the appearing phase beside the other
  int seen_n_ = 0;
  bool seen_two_ = false;  // one of them held the appearing phase beside the other
  // The flashes of the first search again, kept for the next attempt; read
  // from the search's own flashes until one of its flashes tells otherwise
  // (scan_cold_).
  int scan_k_ = -1;
  bool scan_cold_ = false;
  REAL scan_v_[kFlashesKept] = {}, scan_a_[kFlashesKept] = {};
  bool scan_two_[kFlashesKept] = {};
};

}  // namespace tvx
