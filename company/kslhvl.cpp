#include "company/kslhvl.hpp"

#include "company/t8dp26.hpp"

namespace tvx {

namespace {

// The results of a call whose result arguments are not given.
INTEGER no_result(REAL& v, REAL& dv) {
  v = kUndefReal;
  dv = kUndefReal;
  return kRoleNotGiven;
}

// SPPFUG with every argument an address: its text (arguments 17-18) passes
// as the text's address and the address of its length.
void sppfug(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
            void* a9, void* a10, void* a11, void* a12, void* a13, void* a14, void* a15, void* a16,
            void* text, void* len, void* a19) {
  g_pkg_shl2.SPPFUG(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16,
                    static_cast<char*>(text), *static_cast<int*>(len), a19);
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
  cedar_call(sppfug, q, CedarRule::kFugacity);
  if (r.phase == cphase::kLiquid) cedar_call(g_pkg_shl2.SPPLRF, q, CedarRule::kFugacity);
  // Which arguments hold the fugacities whose logarithms are taken is not
  // given (role not given): ln phi is undefined.
  for (INTEGER i = 0; i < r.nc; ++i) out.lnphi[i] = kUndefReal;
  return kRoleNotGiven;
}

}  // namespace tvx
