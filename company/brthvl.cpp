#include "company/brthvl.hpp"

#include "company/bgnfug.hpp"
#include "company/brcall.hpp"
#include "company/pkgcall.hpp"
#include "runtime/dmconv.hpp"

namespace tvx {

namespace {

constexpr int kDmMolarEnthalpy = 28;
constexpr REAL kRankinePerKelvin = 1.8;
constexpr REAL kTUp = 1.00001, kTDown = 0.99999;  // derivative temperatures
constexpr INTEGER kOwnBranchCode = 762;

// One enthalpy or entropy call of the package at temperature t (R); the
// result is argument 7 of both entries.
template <class... P>
REAL dogwood_value(void (*entry)(P...), DogwoodCall& c, const CompanyPropRequest& r, REAL t) {
  REAL v = 0.0;
  call_entry(entry, {&t, &c.p, c.x, &c.nc, pkg_addr(&r.code), pkg_addr(&r.phase), &v});
  return v;
}

// Value and, with the derivative switch, its central difference at
// 1.00001 T and 0.99999 T per K, both in the package's energy unit.
template <class... P>
void dogwood_property(void (*entry)(P...), const CompanyPropRequest& r, REAL& v, REAL& dvdt) {
  DogwoodCall c(r.nc, r.t, r.p, r.x);
  v = dogwood_value(entry, c, r, c.t);
  if (!r.deriv) return;
  const REAL up = dogwood_value(entry, c, r, c.t * kTUp);
  const REAL down = dogwood_value(entry, c, r, c.t * kTDown);
  dvdt = (up - down) / (r.t * (kTUp - kTDown));
}

}  // namespace

REAL dogwood_enthalpy(REAL v) {
  return DMCONV(v, kDmMolarEnthalpy, dmtab::kSetEnglish, dmtab::kSetInternal);
}

INTEGER BRTHVL(const CompanyPropRequest& r, REAL& h, REAL& dhdt) {
  if (r.code == kOwnBranchCode) {
    DogwoodCall c(r.nc, r.t, r.p, r.x);
    h = kUndefReal;  // role not given
    dhdt = kUndefReal;
    return kRoleNotGiven;
  }
  dogwood_property(g_pkg_br.BGNHVL, r, h, dhdt);
  h = dogwood_enthalpy(h);
  if (r.deriv) dhdt = dogwood_enthalpy(dhdt);
  DogwoodCall::check(h, "B-R ENTHALPY:");
  return 0;
}

INTEGER BRTSVL(const CompanyPropRequest& r, REAL& s, REAL& dsdt) {
  dogwood_property(g_pkg_br.BGNSVL, r, s, dsdt);
  s = dogwood_enthalpy(s) * kRankinePerKelvin;
  if (r.deriv) dsdt = dogwood_enthalpy(dsdt) * kRankinePerKelvin;
  DogwoodCall::check(s, "B-R ENTROPY:");
  return 0;
}

INTEGER BRTFUG(const CompanyPropRequest& r, INTEGER, const CompanyFugOut& out) {
  DogwoodCall c(r.nc, r.t, r.p, r.x);
  call_entry(g_pkg_br.BNSSET, {&c.nc, pkg_addr(&r.code)});
  call_entry(g_pkg_br.BGNFUG, {&c.t, &c.p, c.x, &c.nc, pkg_addr(&r.code), pkg_addr(&r.phase)});
  for (INTEGER i = 0; i < r.nc; ++i) out.lnphi[i] = kUndefReal;  // role not given
  return kRoleNotGiven;
}

}  // namespace tvx
