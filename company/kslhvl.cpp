#include "company/kslhvl.hpp"

#include "company/t8dp26.hpp"
#include "thermo/mstat.hpp"

namespace tvx {

namespace {

// The results of a call whose result arguments are not given.
INTEGER no_result(REAL& v, REAL& dv) {
  v = kUndefReal;
  dv = kUndefReal;
  return kNotAvailable;
}

}  // namespace

INTEGER KSLHVL(const CompanyPropRequest& r, REAL& h, REAL& dhdt) {
  cedar_call(g_pkg_shl2.SPPHVL, r, CedarRule::kProperty);
  return no_result(h, dhdt);  // role not given
}

INTEGER KSLSVL(const CompanyPropRequest& r, REAL& s, REAL& dsdt) {
  cedar_call(g_pkg_shl2.SPPSVL, r, CedarRule::kProperty);
  return no_result(s, dsdt);  // role not given
}

INTEGER KSLFUG(const CompanyPropRequest& r, INTEGER iopt, const CompanyFugOut& out) {
  CompanyPropRequest q = r;
  q.deriv = iopt >= fugopt::kTP;
  cedar_call(g_pkg_shl2.SPPFUG, q, CedarRule::kFugacity);
  if (r.phase == 1) cedar_call(g_pkg_shl2.SPPLRF, q, CedarRule::kFugacity);
  // Which arguments hold the fugacities whose logarithms are taken is not
  // given (role not given): ln phi is undefined.
  for (INTEGER i = 0; i < r.nc; ++i) out.lnphi[i] = kUndefReal;
  return kNotAvailable;
}

}  // namespace tvx
