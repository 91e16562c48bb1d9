#include "petro/cloudp.hpp"

#include <cmath>

#include "petro/kvisco.hpp"
#include "petro/rpblend.hpp"

namespace tvx {

namespace {
// Rankine power index: T_R = idx^a exp(c0 - c1 a). The correlation's
// Rankine offset is 460, kept as published (not 459.67).
constexpr REAL kC0 = 6.39693, kC1 = 9.21034;
constexpr REAL kRankineOffset = 460.0;
}  // namespace

void CVCLPT(INTEGER mode, REAL& idx, REAL& value, INTEGER iblend, REAL a, REAL b, INTEGER) {
  const bool to_value = mode == 1;
  switch (iblend) {
    case rbl::kPowerLaw:
      if (to_value)
        value = power_law_value(idx, a, b);
      else
        idx = power_law_index(value, a, b);
      return;
    case rbl::kOwn: {
      const REAL scale = std::exp(kC0 - kC1 * a);
      if (to_value) {
        value = idx <= 0.0 ? 0.0
                           : from_fahrenheit(std::pow(idx, a) * scale - kRankineOffset);
      } else {
        idx = std::pow((to_fahrenheit(value) + kRankineOffset) / scale, 1.0 / a);
      }
      return;
    }
    default:
      if (to_value)
        value = kUndefReal;
      else
        idx = iblend == rbl::kUserIndex ? kUndefReal : 0.0;
  }
}

}  // namespace tvx
