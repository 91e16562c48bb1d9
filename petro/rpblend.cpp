#include "petro/rpblend.hpp"

#include "datamgr/cminit.hpp"
#include "datamgr/comrd.hpp"
#include "datamgr/coolds.hpp"
#include "petro/stmtbp.hpp"
#include "thermo/sxprop.hpp"

namespace tvx {

REAL rp_weight(INTEGER ibasis, REAL xi, INTEGER i) {
  if (ibasis == rbb::kMole) return xi;
  const REAL m = xi * co_const_real(cocd::kMolWeight, i);
  if (ibasis == rbb::kMass) return m;
  return m / co_const_real(cocd::kSpecGravity, i);
}

RpFetched rp_fetch_generic(INTEGER iprop) {
  RpFetched f;
  SPRST1(rps::kGeneric, f.ierr);
  if (f.ierr != 0) return f;
  INTEGER flag = 0, icv1 = 0, icv2 = 0;
  SPRST2(rps::kGeneric, iprop, f.basis, flag, f.blend, f.a, f.b, icv1, icv2, f.ierr);
  if (f.ierr == 0) f.v = cm_rptr(icv1 + 1);
  return f;
}

REAL rp_dry_average(INTEGER kind, const REAL* x, INTEGER nc) {
  REAL avgx = 0, avg = 0, sumx = 0, sum = 0;
  SXPROP(kind, 1, nc, problem_water_in(nc), x, avgx, avg, sumx, sum);
  return avgx;
}

bool rp_d86_curve(const REAL* x, INTEGER nc, REAL* curve) {
  for (int k = 0; k < kCurvePoints; ++k) curve[k] = kUndefReal;
  if (nc < 1 || g_prob.o(cvo::kD86Method) == cvo::kPackageD86) return false;
  // The curve zeroes the water entry for the call and restores it.
  if (composition_curve(crv::kD86, const_cast<REAL*>(x), nc, 0, curve) == 0) return true;
  for (int k = 0; k < kCurvePoints; ++k) curve[k] = kUndefReal;
  return false;
}

}  // namespace tvx
