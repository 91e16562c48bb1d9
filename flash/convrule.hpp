// The stopping rule and the acceleration of successive substitution on
// K-values, shared by the flashes that iterate them.
//
// A sequence whose changes contract by a ratio r per pass is still about
// d r/(1 - r) from its limit (d its last change): far more than d when r is
// near 1 (near a critical point or a phase boundary, or under damping). A
// flash judges the error its K-values and phase fractions still carry by
// that, never by the last change alone. A sequence that contracts by a
// steady ratio moves on towards its limit along its last change, so ln K
// may step r/(1 - r) times that change further at once.
#pragma once
#include <algorithm>
#include <cmath>

#include "platform/ftypes.hpp"

namespace tvx::conv {

inline constexpr REAL kContracting = 0.995;  // change ratio of a sequence still contracting
inline constexpr REAL kAccelFrom = 0.5;      // slower sequences are worth extrapolating
inline constexpr REAL kAccelSteady = 0.05;   // relative spread of two ratios called steady
inline constexpr REAL kAccelCap = 200.0;     // largest extrapolation factor
inline constexpr REAL kFracLeft = 1e-5;      // a phase fraction's error left, relative

// Ratio of this pass's change to the last one's; 0 when there is no last one.
inline REAL change_ratio(REAL change, REAL last) { return last > 0.0 ? change / last : 0.0; }

// How many times its last change a sequence contracting by ratio r is still
// from its limit (at least once); 1 where r says nothing (no ratio yet, or
// a sequence that does not contract).
inline REAL ahead(REAL r) { return r > 0.0 && r < 1.0 ? std::max(1.0, r / (1.0 - r)) : 1.0; }

// Both ratios of a sequence still contracting.
inline bool contracting(REAL r, REAL r_last) {
  return r > 0.0 && r < kContracting && r_last > 0.0 && r_last < kContracting;
}

// Two ratios of a slow sequence that contracts steadily: worth extrapolating.
inline bool steady(REAL r, REAL r_last) {
  return contracting(r, r_last) && r >= kAccelFrom && std::fabs(r - r_last) <= kAccelSteady * r;
}

// Two estimates of a contraction ratio that agree closely enough to
// extrapolate by: the factor r/(1 - r) moves by about dr/(1 - r)^2, so they
// must agree on the scale of 1 - r, not of r.
inline bool agree(REAL r, REAL r_last) {
  return r >= kAccelFrom && r < kContracting && std::fabs(r - r_last) <= kAccelSteady * (1.0 - r);
}

// The factor of the extrapolation: the steps still ahead, capped.
inline REAL lead(REAL r) { return std::min(r / (1.0 - r), kAccelCap); }

// K extrapolated from the previous value kp by the factor c in ln K.
inline REAL extrapolated(REAL k, REAL kp, REAL c) { return k * std::pow(k / kp, c); }

}  // namespace tvx::conv
