#include "petro/refind.hpp"

#include <cmath>

namespace tvx {

namespace {
struct RefractiveSet {
  REAL a, b, c, d, e, f;
};
// I = a exp(b TR + c SG + d TR SG) TR^e SG^f, TR in Rankine.
constexpr RefractiveSet kLightSet{0.02266, 3.905e-4, 2.468, -5.704e-4, 0.0572, -0.72};
constexpr RefractiveSet kHeavySet{0.02341, 6.464e-4, 5.144, -3.289e-4, -0.407, -3.333};
constexpr REAL kLightSetTopCelsius = 315.0;
constexpr REAL kZeroCelsius = 273.15;
constexpr REAL kNoIndex = -1.0;
}  // namespace

void REFIND(REAL t, REAL sg, REAL& ri) {
  // pow of a non-positive base has no real value: no fraction, no index.
  if (!(t > 0.0) || !(sg > 0.0)) {
    ri = kNoIndex;
    return;
  }
  const RefractiveSet& s = (t - kZeroCelsius <= kLightSetTopCelsius) ? kLightSet : kHeavySet;
  const REAL tr = 1.8 * t;
  const REAL huang = s.a * std::exp(s.b * tr + s.c * sg + s.d * tr * sg) * std::pow(tr, s.e) *
                     std::pow(sg, s.f);
  const REAL q = (1.0 + 2.0 * huang) / (1.0 - huang);
  ri = (huang < 1.0 && q > 0.0) ? std::sqrt(q) : kNoIndex;
}

void CVSYMS(INTEGER mode, REAL& idx, REAL& value, REAL a, REAL b) {
  if (mode == 1) {
    value = 0.0;
    // A zero slope has no finite inverse: keep the 0.
    if (idx > 0.0 && 1.0 / idx > 1.0 && a != 0.0) value = b - std::log(1.0 / idx - 1.0) / a;
  } else if (mode == 2) {
    idx = value > 0.0 ? 1.0 / (1.0 + std::exp(-a * (value - b))) : 0.0;
  }
}

}  // namespace tvx
