#include "petro/cloudp.hpp"

#include <cmath>

#include "company/cvmeth.hpp"
#include "petro/rpblend.hpp"
#include "petro/shlcld.hpp"
#include "petro/stuprp.hpp"
#include "thermo/spuser.hpp"

namespace tvx {

namespace {
// Rankine power index: T_R = idx^a exp(c0 - c1 a). The correlation's
// Rankine offset is 460, kept as published (not 459.67).
constexpr REAL kC0 = 6.39693, kC1 = 9.21034;
constexpr REAL kRankineOffset = 460.0;
constexpr INTEGER kCloud = 2, kPour = 3, kFreeze = 38, kCfpp = 67;

bool common(INTEGER iblend) {
  return iblend == rbl::kPowerLaw || iblend == rbl::kUserIndex || iblend == rbl::kUserRoutine;
}
bool cedar(INTEGER iblend) { return iblend == rbl::kCedarReid || iblend == rbl::kCedarGibbs; }
bool birch(INTEGER iblend) { return iblend == rbl::kBirchCold || iblend == rbl::kBirchCold2; }
}  // namespace

void CLOUDP(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value) {
  if (iblend == rbl::kUserRoutine) {
    STUPRP(kCloud, iblend, ibasis, x, v, nc, a, b, value);
  } else if (cedar(iblend)) {
    SHLCLD(iblend, ibasis, x, v, nc, value);
  } else if (birch(iblend)) {
    MOBCLD(iblend, x, v, nc, a, value);
  } else {
    REAL s = CSPSUM(x, v, nc, ibasis);
    CVCLPT(1, s, value, iblend, a, b, 0);
  }
}

void POURPT(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value) {
  if (common(iblend))
    STUPRP(kPour, iblend, ibasis, x, v, nc, a, b, value);
  else if (cedar(iblend))
    SHLCLD(iblend, ibasis, x, v, nc, value);
  else if (birch(iblend))
    MOBCLD(iblend, x, v, nc, a, value);
}

void FREZPT(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value) {
  if (common(iblend))
    STUPRP(kFreeze, iblend, ibasis, x, v, nc, a, b, value);
  else if (birch(iblend))
    MOBCLD(iblend, x, v, nc, a, value);
}

void STCFPP(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value) {
  if (iblend == rbl::kUserRoutine) {
    STUPRP(kCfpp, iblend, ibasis, x, v, nc, a, b, value);
  } else if (birch(iblend)) {
    MOBCLD(iblend, x, v, nc, a, value);
  } else if (iblend == rbl::kBirch) {
    value = kUndefReal;  // the pour-point correlation of the Birch package is not present
  } else {
    REAL s = CSPSUM(x, v, nc, ibasis);
    CVINDX(1, s, value, a, b);
  }
}

void CVCLPT(INTEGER mode, REAL& idx, REAL& value, INTEGER iblend, REAL a, REAL b, INTEGER) {
  const bool to_value = mode == 1;
  switch (iblend) {
    case rbl::kPowerLaw:
      CVINDX(mode, idx, value, a, b);
      return;
    case rbl::kUserIndex:
      if (to_value)
        CVUSER(1, idx, value, a, b, kCloud);
      else
        CVUSER(2, value, idx, a, b, kCloud);
      return;
    case rbl::kOwn: {
      const REAL scale = std::exp(kC0 - kC1 * a);
      if (to_value) {
        value = idx <= 0.0 ? 0.0 : from_fahrenheit(std::pow(idx, a) * scale - kRankineOffset);
      } else {
        idx = std::pow((to_fahrenheit(value) + kRankineOffset) / scale, 1.0 / a);
      }
      return;
    }
    default:
      if (to_value)
        value = kUndefReal;
      else
        idx = 0.0;
  }
}

}  // namespace tvx
