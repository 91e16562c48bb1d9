#include "petro/strefr.hpp"

#include "petro/rpblend.hpp"
#include "petro/stuprp.hpp"

namespace tvx {

namespace {
constexpr INTEGER kPen = 37;
}  // namespace

void STREFR(INTEGER iprop, INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc,
            REAL a, REAL b, REAL& value) {
  value = kUndefReal;
  if (rp_common_code(iblend)) STUPRP(iprop, iblend, ibasis, x, v, nc, a, b, value);
}

void STPENI(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value) {
  if (rp_common_code(iblend)) STUPRP(kPen, iblend, ibasis, x, v, nc, a, b, value);
}

}  // namespace tvx
