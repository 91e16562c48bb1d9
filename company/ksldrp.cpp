#include "company/ksldrp.hpp"

#include "company/kslvpr.hpp"
#include "company/pkgcall.hpp"
#include "company/t8dp26.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srprop.hpp"
#include "datamgr/srset.hpp"
#include "runtime/errreg.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/wprop.hpp"

namespace tvx {

namespace {

// The five names, one text array of 6-character elements.
struct DerivedNames {
  char s[kCedarDerivedNames * kCedarNameLen];
  int len = kCedarNameLen;
  DerivedNames() {
    const char* names[kCedarDerivedNames] = {"CVOL", "BMOD", "VSND", "EXPA", "JT"};
    for (int k = 0; k < kCedarDerivedNames; ++k) {
      pkg::put_text(s + k * kCedarNameLen, kCedarNameLen, names[k]);
    }
  }
};

// SPPDRP for count results: the component list, T, P, the composition, the
// method and phase names, the count (argument 10), the property names, the
// results (argument 13) and the package word; then the warning loop.
void derived_call(const CompanyPropRequest& r, INTEGER count, void* names, void* names_len,
                  REAL* results) {
  CedarList list(r.nc);
  const Str method = cedar_method(r.code, r.phase);
  PkgText<kCedarNameLen> name(method), phase(cedar_phase(r.phase));
  REAL t = r.t, p = r.p;
  call_entry(g_pkg_shl2.SPPDRP,
             {list.id, &list.n, &t, &p, pkg_addr(r.x), name.addr(), name.len_addr(),
              phase.addr(), phase.len_addr(), &count, names, names_len, results,
              &g_cedar_pkg.word});
  cedar_warnings(method, count, CedarRule::kProperty);
}

}  // namespace

CompanyPropRequest company_stream_request(const REAL* x) {
  const CurStream& s = g_head.cur(sr::kWork);
  CompanyPropRequest r;
  r.code = thermo_slot_code(th::kSlotK);
  r.nc = g_co.nc1();
  r.t = cm_getr(s.rh(sr::kRhTemp));
  r.p = cm_getr(s.rh(sr::kRhPres));
  r.x = x;
  r.phase = 2;
  return r;
}

INTEGER KSLDRC(const CompanyPropRequest& r, REAL& value) {
  DerivedNames names;
  REAL results[kCedarDerivedNames] = {};
  derived_call(r, kCedarDerivedNames, names.s, &names.len, results);
  value = kUndefReal;
  return kRoleNotGiven;
}

INTEGER KSLDRP(INTEGER stream, const CompanyPropRequest& r) {
  bool formed = false;
  cache_at_hand(srp::kDry, stream, formed, "KSLDRP");
  DerivedNames names;
  REAL results[kCedarDerivedNames] = {};
  derived_call(r, kCedarDerivedNames, names.s, &names.len, results);
  return kRoleNotGiven;
}

void KSLGCV(const CompanyPropRequest& r, REAL& ratio, INTEGER& ierr) {
  REAL result = 0.0;
  derived_call(r, 1, nullptr, nullptr, &result);
  ratio = kUndefReal;
  ierr = kRoleNotGiven;
}

}  // namespace tvx
