#include "petro/stsmok.hpp"

#include <cmath>

#include "company/cvmeth.hpp"
#include "petro/rpblend.hpp"
#include "petro/stuprp.hpp"
#include "thermo/spuser.hpp"

namespace tvx {

namespace {
constexpr INTEGER kSmoke = 7, kLumi = 52;

}  // namespace

void STSMOK(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value) {
  if (rp_common_code(iblend)) {
    STUPRP(kSmoke, iblend, ibasis, x, v, nc, a, b, value);
  } else if (iblend == rbl::kCedarReid) {
    const REAL s = CSPSUM(x, v, nc, ibasis);
    value = s > 0.0 ? 1.0 / s : kUndefReal;
  } else if (iblend == rbl::kBirchCold) {
    REAL s = CSPSUM(x, v, nc, ibasis);
    CVSMOK(1, s, value, iblend, a, b);
  }
}

void STLUMI(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value) {
  if (rp_common_code(iblend)) {
    STUPRP(kLumi, iblend, ibasis, x, v, nc, a, b, value);
    return;
  }
  if (iblend != rbl::kOwn && iblend != rbl::kCedarReid && iblend != rbl::kBirch) return;
  value = kUndefReal;
  const RpFetched smoke = rp_fetch_generic(kSmoke);
  if (smoke.ierr != 0) return;
  REAL sp = kUndefReal;
  STSMOK(smoke.blend, smoke.basis, x, smoke.v, nc, smoke.a, smoke.b, sp);
  value = luminometer_number(iblend, sp);
}

void CVSMOK(INTEGER mode, REAL& idx, REAL& value, INTEGER iblend, REAL a, REAL b) {
  const bool to_value = mode == 1;
  REAL& out = to_value ? value : idx;
  const REAL in = to_value ? idx : value;
  switch (iblend) {
    case rbl::kPowerLaw:
      CVINDX(mode, idx, value, a, b);
      return;
    case rbl::kUserIndex:
      CVUSER(mode, in, out, a, b, kSmoke);
      return;
    case rbl::kCedarReid:
      out = in > 0.0 ? 1.0 / in : 0.0;
      return;
    case rbl::kBirchCold:
      out = kUndefReal;  // what the package leaves unwritten is undefined
      g_pkg_mob.CVMSMK(&mode, &idx, &value, &a);
      return;
    default:
      out = to_value ? kUndefReal : 0.0;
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
