#include "petro/strefr.hpp"

#include "company/cvmeth.hpp"
#include "petro/cutvol.hpp"
#include "petro/refind.hpp"
#include "petro/rpblend.hpp"
#include "petro/stmtbp.hpp"
#include "petro/stuprp.hpp"
#include "runtime/isceos.hpp"
#include "thermo/sxprop.hpp"

namespace tvx {

namespace {
constexpr INTEGER kPen = 37;
constexpr INTEGER kRefractive = 47;
constexpr SINGLE kUndefSingle = static_cast<SINGLE>(kUndefReal);

// Cedar edition, code 378: the refractive index from the D86 50 per cent
// point and the water-free gravity; without a curve the value stays.
void cedar_refractive(const REAL* x, INTEGER nc, REAL& value) {
  REAL curve[kCurvePoints];
  if (!rp_d86_curve(x, nc, curve) || !(curve[rcp::kT50 - 1] > 0.0)) return;
  REAL ri = 0.0;
  REAL t50 = curve[rcp::kT50 - 1];
  REAL sg = rp_dry_average(sxk::kSg, x, nc);
  REFIND(t50, sg, ri);
  value = ri;
}

// Birch edition, code 387: the package's index at 20 C from the molal
// average boiling point and the water-free weight and gravity, as 4-byte
// reals; a result the package leaves unwritten is undefined.
void birch_refractive(const REAL* x, INTEGER nc, REAL& value) {
  REAL tb = kUndefReal;
  STMABP(abp::kMolal, abp::kPackageCode, const_cast<REAL*>(x), nc, tb);
  SINGLE t4 = static_cast<SINGLE>(tb), m4 = static_cast<SINGLE>(rp_dry_average(sxk::kMw, x, nc)),
         s4 = static_cast<SINGLE>(rp_dry_average(sxk::kSg, x, nc)), r4 = kUndefSingle;
  g_pkg_mob.MRI20C(&t4, &m4, &s4, &r4);
  value = r4 == kUndefSingle ? kUndefReal : static_cast<REAL>(r4);
}
}  // namespace

void STREFR(INTEGER iprop, INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc,
            REAL a, REAL b, REAL& value) {
  value = kUndefReal;
  if (rp_common_code(iblend))
    STUPRP(iprop, iblend, ibasis, x, v, nc, a, b, value);
  else if (iprop == kRefractive && iblend == rbl::kCedarReid && ISPGET() == edition::kCedar)
    cedar_refractive(x, nc, value);
  else if (iprop == kRefractive && iblend == rbl::kBirch && ISPGET() == edition::kBirch)
    birch_refractive(x, nc, value);
}

void STPENI(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a,
            REAL b, REAL& value) {
  if (rp_common_code(iblend)) STUPRP(kPen, iblend, ibasis, x, v, nc, a, b, value);
}

}  // namespace tvx
