#include "petro/stcetn.hpp"

#include <cmath>

#include "company/cvmeth.hpp"
#include "petro/rpblend.hpp"
#include "petro/stmtbp.hpp"
#include "petro/stuprp.hpp"
#include "thermo/sxprop.hpp"

namespace tvx {

namespace {

constexpr REAL kGramsPerCm3 = 1000.0;  // kg/m3 per g/cm3
constexpr INTEGER kCetaneNumber = 6;

// The Birch cetane correlation on the D86 50 per cent point (degrees F,
// above 0) and the water-free API gravity: the package is not present, so
// the value it leaves unwritten stays undefined.
void birch_cetane(INTEGER iblend, const REAL* x, INTEGER nc, REAL t50, REAL& value) {
  value = kUndefReal;
  REAL t50f = to_fahrenheit(t50);
  if (t50f <= 0.0) return;
  REAL api = rp_dry_average(sxk::kApi, x, nc);
  g_pkg_mob.MCETAN(&t50f, &api, &value, &iblend);
}

}  // namespace

REAL cetane_index(REAL d, REAL b) {
  const REAL lb = std::log10(b);
  return 454.74 - 1641.416 * d + 774.74 * d * d - 0.554 * b + 97.803 * lb * lb;
}

void CETANE(INTEGER iblend, const REAL* x, INTEGER nc, REAL& value) {
  value = kUndefReal;
  if (iblend != rbl::kOwn && iblend != rbl::kBirch) return;
  REAL curve[kCurvePoints];
  if (!rp_d86_curve(x, nc, curve)) return;
  const REAL t50 = curve[rcp::kT50 - 1];
  if (iblend == rbl::kOwn) {
    const REAL b = t50 - kCelsiusZero;
    if (b <= 0.0) return;
    value = cetane_index(rp_dry_average(sxk::kStdDens, x, nc) / kGramsPerCm3, b);
    return;
  }
  birch_cetane(iblend, x, nc, t50, value);
}

void STCETN(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value) {
  if (rp_common_code(iblend)) {
    STUPRP(kCetaneNumber, iblend, ibasis, x, v, nc, a, b, value);
  } else if (iblend == rbl::kBirch) {
    REAL curve[kCurvePoints];
    value = kUndefReal;
    if (rp_d86_curve(x, nc, curve)) birch_cetane(iblend, x, nc, curve[rcp::kT50 - 1], value);
  }
}

}  // namespace tvx
