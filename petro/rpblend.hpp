// Blend method codes of the refinery properties and the component weights
// of a blend on a mole, mass or standard liquid volume basis.
#pragma once
#include "petro/sprst1.hpp"
#include "petro/std86a.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Blend method codes of a refinery property.
namespace rbl {
inline constexpr INTEGER kPowerLaw = rps::kPowerLaw;    // power-law blending index (A, B)
inline constexpr INTEGER kLinear = rps::kLinear;        // linear blend of the component values
inline constexpr INTEGER kOwn = rps::kOwnMethod;        // the property's own correlation or index
inline constexpr INTEGER kUserIndex = rps::kUserCorr;   // user-added blending correlation
inline constexpr INTEGER kUserRoutine = rps::kUserProp; // user-added property routine
inline constexpr INTEGER kFlash10 = 376;     // flash point from the 10 per cent point
inline constexpr INTEGER kTwoRef = 377;      // Celsius flash point; viscosity at two temperatures
inline constexpr INTEGER kCedarReid = 378;   // Cedar cold-flow transform; reciprocal smoke point
inline constexpr INTEGER kCedarGibbs = 379;  // Cedar cold-flow transform
inline constexpr INTEGER kBirchCold = 385;   // Birch cold-flow method and conversions
inline constexpr INTEGER kBirchCold2 = 386;  // Birch cold-flow method, kind 2
inline constexpr INTEGER kBirch = 387;       // Birch package correlations
}  // namespace rbl

// Blending bases.
namespace rbb {
inline constexpr INTEGER kMole = rps::kMole;
inline constexpr INTEGER kMass = rps::kMass;
inline constexpr INTEGER kVolume = rps::kLiqVol;  // and any other value
}  // namespace rbb

// Codes whose value is the common blend of the property.
inline constexpr bool rp_common_code(INTEGER c) {
  return c == rbl::kPowerLaw || c == rbl::kLinear || c == rbl::kUserIndex || c == rbl::kUserRoutine;
}

// Weight of component i (1-based) with mole fraction xi in a blend on basis
// ibasis: xi (mole), xi M (mass), xi M / SG (any other basis: standard liquid
// volume), from the component constants of the current problem.
REAL rp_weight(INTEGER ibasis, REAL xi, INTEGER i);

}  // namespace tvx

namespace tvx {

// One property's data as a set fetch hands it out: ierr 0 when present, its
// blend code, blending basis, parameters and component values v(1..nc).
struct RpFetched {
  INTEGER ierr = 1;
  INTEGER basis = 0;
  const REAL* v = nullptr;
  INTEGER blend = 0;
  REAL a = 0.0, b = 0.0;
};

// Property iprop of the generic set (set 1) of the current thermo set; its
// blend data becomes the current one. ierr 1 when the set or the property
// is absent.
RpFetched rp_fetch_generic(INTEGER iprop);

// Water-free average of the SXPROP kind over the composition x of nc
// components (the problem's water component left out).
REAL rp_dry_average(INTEGER kind, const REAL* x, INTEGER nc);

// Temperature scales of the correlations written in Fahrenheit or Rankine
// (the Rankine and Fahrenheit constants are the distillation curves' own).
inline constexpr REAL kCelsiusZero = 273.15;     // kelvin of 0 degrees C
inline constexpr REAL to_fahrenheit(REAL t) { return kRankinePerKelvin * t - kFahrenheitZero; }
inline constexpr REAL from_fahrenheit(REAL f) { return (f + kFahrenheitZero) / kRankinePerKelvin; }

// Points of the 21-point curves (0, 5, ..., 100 per cent).
namespace rcp {
inline constexpr int kT0 = 1;
inline constexpr int kT5 = 2;
inline constexpr int kT10 = 3;
inline constexpr int kT50 = 11;
}  // namespace rcp

// The ASTM D86 curve (21 temperatures, K, at 0, 5, ..., 100 per cent) of the
// composition x of nc components: components ordered by normal boiling
// point, the problem's initial- and end-point percents and D86 method word.
// false (curve undefined) when no curve is formed, the method word names the
// package method (5) or the composition has no liquid.
bool rp_d86_curve(const REAL* x, INTEGER nc, REAL* curve);

}  // namespace tvx
