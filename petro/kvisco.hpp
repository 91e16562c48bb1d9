// Kinematic viscosity of a refinery blend: the component viscosity from its
// two ASTM D341 constants, the viscosity blending indexes and the blend at
// any temperature or at the two reference temperatures of the data.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Index modes of the blending-index transforms.
namespace rix {
inline constexpr INTEGER kToValue = 1;  // index to value
inline constexpr INTEGER kToIndex = 2;  // value to index
}  // namespace rix

// Kinds of the code-377 double logarithm: the forms at the first and second
// reference temperature.
namespace rvk {
inline constexpr INTEGER kFirst = 1;
inline constexpr INTEGER kSecond = 2;
}  // namespace rvk

// Kinematic viscosity value (cSt) at temperature t (K) of nc components of
// mole fractions x with the per-component data v1, v2 (correlation
// constants for codes 371 and 373, blending indexes at the reference
// temperatures t1, t2 for codes 377 and 385), blended on basis ibasis. Undefined where the
// blend has nothing to work from: code 375 or another code without a
// correlation, no weight, no component with data, a code 377/385 temperature
// that is neither reference temperature, or the Birch conversion of 385.
void KVISCO(INTEGER iblend, INTEGER ibasis, REAL t, REAL t1, REAL t2, const REAL* x,
            const REAL* v1, const REAL* v2, INTEGER nc, REAL a, REAL b, REAL& value);

// Property 1 (kinematic viscosity) of the generic set as its fetch hands it
// out: blend code, basis, parameters, the two reference temperatures and
// the two component value vectors (real parts 2 and 4).
struct KvisData {
  INTEGER blend = 0, basis = 0;
  REAL a = 0.0, b = 0.0, t1 = 0.0, t2 = 0.0;
  const REAL* v1 = nullptr;
  const REAL* v2 = nullptr;
};
// Fetches property 1 of set 1 into d; false when the thermo set has no
// generic set or no property 1.
bool rp_fetch_kvis(KvisData& d);
// KVISCO at t (K) with the fetched data d.
REAL rp_kvisco(const KvisData& d, const REAL* x, INTEGER nc, REAL t);

// Kinematic viscosity nu (cSt) of the composition x of nc components at t
// (K) from property 1 of the generic set of the current thermo set: blend
// code 390 the company stream property, any other code KVISCO with the
// property's reference temperatures. false (nu untouched) when the thermo
// set has no generic set or no property 1.
bool rp_kinematic_viscosity(const REAL* x, INTEGER nc, REAL t, REAL& nu);

// Viscosity (cSt) at t (K) of one component from its ASTM D341 constants,
// ln ln Z = c1 + c2 ln T, for codes 371, 373 and 374 (other codes leave
// visc unchanged). Constants both 0 or either undefined give 0.
void KVCALC(REAL c1, REAL c2, REAL t, REAL& visc, INTEGER iblend);

// Viscosity blending index of code iblend: mode 1 index idx to viscosity
// visc, mode 2 visc to idx. 373: the quartic index in ln(visc); 377: the
// double logarithm of kind 1 or 2; 385: the Birch conversion (undefined
// here); any other code: the power law with a, b.
void CVKVIS(INTEGER mode, INTEGER kind, REAL& idx, REAL& visc, INTEGER iblend, REAL a, REAL b);

}  // namespace tvx
