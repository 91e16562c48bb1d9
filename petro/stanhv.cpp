#include "petro/stanhv.hpp"

#include "datamgr/coolds.hpp"
#include "petro/rpblend.hpp"
#include "petro/stmtbp.hpp"
#include "petro/stuprp.hpp"
#include "runtime/dmconv.hpp"
#include "platform/fview.hpp"
#include "thermo/sxprop.hpp"

namespace tvx {

namespace {
constexpr INTEGER kDimHeatingValue = 28;  // energy per amount (Btu per lb in the English set)
constexpr REAL kPercent = 100.0;
constexpr INTEGER kSulfur = 5;
}  // namespace

REAL net_heating_btu(REAL api, REAL s, REAL w) {
  const REAL qn = 16796.0 + api * (54.5 + api * (-0.217 - 0.0019 * api));
  return qn - 0.01 * (s + w) * qn + 40.5 * s - 10.53 * w;
}

void STANHV(INTEGER iblend, const REAL* x, INTEGER nc, REAL& value) {
  REAL s = 0.0;
  if (iblend == rbl::kOwn) {
    const RpFetched sulfur = rp_fetch_generic(kSulfur);
    if (sulfur.ierr == 0) STUPRP(kSulfur, sulfur.blend, sulfur.basis, x, sulfur.v, nc, sulfur.a, sulfur.b, s);
  }
  net_heating_value(iblend, x, nc, s, value);
}

void net_heating_value(INTEGER iblend, const REAL* x, INTEGER nc, REAL s, REAL& value) {
  value = kUndefReal;
  if (iblend != rbl::kOwn) return;  // 387: the Birch package is not present
  if (is_undef(s)) return;          // a sulfur content without value
  REAL api = 0, avg = 0, sumx = 0, sum = 0;
  const INTEGER iw = problem_water_in(nc);
  SXPROP(sxk::kApi, 1, nc, iw, x, api, avg, sumx, sum);
  REAL w = 0.0;
  if (iw > 0 && iw <= nc) {
    const Vec<const REAL> xv(x, nc);
    REAL m = 0.0;
    for (INTEGER i = 1; i <= nc; ++i) m += xv(i) * co_const_real(cocd::kMolWeight, i);
    if (m > 0.0) w = kPercent * xv(iw) * co_const_real(cocd::kMolWeight, iw) / m;
  }
  const REAL q = net_heating_btu(api, s, w);
  value = is_undef(q) ? kUndefReal : DMCONV(q, kDimHeatingValue, dmtab::kSetEnglish, dmtab::kSetInternal);
}

}  // namespace tvx
