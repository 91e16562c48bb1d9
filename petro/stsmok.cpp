#include "petro/stsmok.hpp"

#include <cmath>

#include "company/cvmeth.hpp"
#include "petro/kvisco.hpp"
#include "petro/rpblend.hpp"

namespace tvx {

void CVSMOK(INTEGER mode, REAL& idx, REAL& value, INTEGER iblend, REAL a, REAL b) {
  const bool to_value = mode == rix::kToValue;
  REAL& out = to_value ? value : idx;
  const REAL in = to_value ? idx : value;
  switch (iblend) {
    case rbl::kPowerLaw:
      out = to_value ? power_law_value(in, a, b) : power_law_index(in, a, b);
      return;
    case rbl::kCedarReid:
      out = in > 0.0 ? 1.0 / in : 0.0;
      return;
    case rbl::kBirchCold:
      out = kUndefReal;  // what the package leaves unwritten is undefined
      g_pkg_mob.CVMSMK(&mode, &idx, &value, &a);
      return;
    default:
      out = to_value || iblend == rbl::kUserIndex ? kUndefReal : 0.0;
  }
}

REAL luminometer_number(INTEGER iblend, REAL sp) {
  if (!(sp > 0.0)) return kUndefReal;
  switch (iblend) {
    case rbl::kOwn: return (3.009 - 0.0104 * sp) * sp - 12.03;
    case rbl::kCedarReid: return 172.0 * (std::log10(sp) - 1.05);
    case rbl::kBirch: {
      REAL value = kUndefReal;
      g_pkg_mob.MLUMNO(&sp, &value);
      return value;
    }
    default: return kUndefReal;
  }
}

}  // namespace tvx
