#include "petro/flshpt.hpp"

#include <cmath>

#include "company/cvmeth.hpp"
#include "petro/rpblend.hpp"
#include "petro/stmtbp.hpp"
#include "petro/stuprp.hpp"

namespace tvx {

namespace {
constexpr INTEGER kFlashPoint = 4;  // the property whose common blend serves both flash points
}  // namespace

REAL flash_point(INTEGER iblend, REAL t0, REAL t5, REAL t10) {
  switch (iblend) {
    case rbl::kOwn: {
      const REAL ff = 0.64 * (to_fahrenheit(t0) + 2.0 * to_fahrenheit(t5) + to_fahrenheit(t10)) / 4.0 - 100.0;
      return from_fahrenheit(ff);
    }
    case rbl::kTwoRef:
      return 0.16 * ((t0 - kCelsiusZero) + 2.0 * (t5 - kCelsiusZero) + (t10 - kCelsiusZero)) - 62.0 +
             kCelsiusZero;
    case rbl::kFlash10: {
      const REAL t = kRankinePerKelvin * t10;
      if (t <= 0.0) return kUndefReal;
      const REAL inv = -0.014568 + 2.84947 / t + 0.001903 * std::log(t);
      return inv > 0.0 ? 1.0 / inv / kRankinePerKelvin : kUndefReal;
    }
    case rbl::kBirch: {
      REAL f0 = to_fahrenheit(t0), f5 = to_fahrenheit(t5), value = kUndefReal;
      INTEGER code = iblend;
      g_pkg_mob.MBFLPT(&f0, &f5, &value, &code);
      return value;
    }
    default:
      return kUndefReal;
  }
}

void FLSHPT(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value, REAL) {
  if (iblend == rbl::kPowerLaw || iblend == rbl::kUserIndex || iblend == rbl::kUserRoutine) {
    STUPRP(kFlashPoint, iblend, ibasis, x, v, nc, a, b, value);
    return;
  }
  if (iblend != rbl::kOwn && iblend != rbl::kFlash10 && iblend != rbl::kTwoRef &&
      iblend != rbl::kBirch)
    return;
  value = kUndefReal;
  REAL curve[kCurvePoints];
  if (!rp_d86_curve(x, nc, curve)) return;
  value = flash_point(iblend, curve[rcp::kT0 - 1], curve[rcp::kT5 - 1], curve[rcp::kT10 - 1]);
}

}  // namespace tvx
