// Cedar enthalpy, entropy and fugacity adapters. Each hands the package the
// component list, the option code and the method and phase names of the
// request, then turns the package's warnings into messages. Which of the
// entries' further arguments carry the temperature, pressure, composition
// and results is the package's (role not given): the adapters answer
// undefined values and kRoleNotGiven.
#pragma once
#include "company/edlhvl.hpp"
#include "company/kslvpr.hpp"
#include "company/pkgcall.hpp"

namespace tvx {

// The Cedar property call: the entry receives, in this order, the component
// list and its count, the option code (cedar_option), the method name
// (cedar_method) and the phase name (cedar_phase), each name as its address
// and the address of its length, then T (K), P (kPa) and the composition;
// the warnings follow by rule, with the phase argument as the message's
// information value.
template <class... P>
void cedar_call(void (*entry)(P...), const CompanyPropRequest& r, CedarRule rule) {
  CedarList list(r.nc);
  INTEGER option = cedar_option(r.deriv, r.ideal);
  PkgText<kCedarNameLen> method(cedar_method(r.code, r.phase)), phase(cedar_phase(r.phase));
  call_entry(entry, {list.id, &list.n, &option, method.addr(), method.len_addr(), phase.addr(),
                     phase.len_addr(), pkg_addr(&r.t), pkg_addr(&r.p), pkg_addr(r.x)});
  cedar_warnings(method.s.view(), r.phase, rule);
}

// Enthalpy and dh/dT (SPPHVL), entropy and ds/dT (SPPSVL); warnings as
// 1030001263/1030001264.
INTEGER KSLHVL(const CompanyPropRequest& r, REAL& h, REAL& dhdt);
INTEGER KSLSVL(const CompanyPropRequest& r, REAL& s, REAL& dsdt);

// ln phi by SPPFUG and, for a liquid request, the liquid reference
// fugacity by SPPLRF; warnings as 1030001256.
INTEGER KSLFUG(const CompanyPropRequest& r, INTEGER iopt, const CompanyFugOut& out);

}  // namespace tvx
