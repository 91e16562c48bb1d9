#include "company/mobhvl.hpp"

#include "company/cvmeth.hpp"
#include "datamgr/cminit.hpp"
#include "company/pkgcall.hpp"

namespace tvx {

namespace {

// The Birch property call of MOBILH and MOBILS.
template <class... P>
INTEGER birch_property(void (*entry)(P...), const CompanyPropRequest& r, REAL& v, REAL& dv) {
  REAL sum = 0.0;
  for (INTEGER i = 0; i < r.nc; ++i) sum += r.x[i];
  if (sum <= 0.0) {
    v = 0.0;
    dv = 0.0;
    return 0;
  }
  INTEGER work = ICMGTR(r.nc, 1);
  call_entry(entry, {pkg_addr(&r.code), pkg_addr(&r.nc), cm_rptr(work + 1), pkg_addr(&r.t),
                     pkg_addr(&r.p), pkg_addr(r.x), pkg_addr(&r.phase)});
  CMFRER(work);
  v = kUndefReal;  // role not given
  dv = kUndefReal;
  return kRoleNotGiven;
}

}  // namespace

INTEGER MOBHVL(const CompanyPropRequest& r, REAL& h, REAL& dhdt) {
  return birch_property(g_pkg_mob.MOBILH, r, h, dhdt);
}

INTEGER MOBSVL(const CompanyPropRequest& r, REAL& s, REAL& dsdt) {
  return birch_property(g_pkg_mob.MOBILS, r, s, dsdt);
}

INTEGER MOBFUG(const CompanyPropRequest& r, INTEGER, const CompanyFugOut& out) {
  for (INTEGER i = 0; i < r.nc; ++i) out.lnphi[i] = kUndefReal;
  if (r.code < 731 || r.code > 733) return kRoleNotGiven;
  call_entry(g_pkg_mob.MOBILK, {pkg_addr(&r.code), pkg_addr(&r.nc), pkg_addr(&r.t), pkg_addr(&r.p),
                                pkg_addr(r.x), pkg_addr(&r.phase)});
  // Which argument holds the fugacities whose logarithms are taken is not
  // given (role not given): ln phi stays undefined.
  return kRoleNotGiven;
}

}  // namespace tvx
