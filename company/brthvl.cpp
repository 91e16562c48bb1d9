#include "company/brthvl.hpp"

#include "company/bgnfug.hpp"
#include "company/brinit.hpp"
#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/errreg.hpp"
#include "thermo/mstat.hpp"

namespace tvx {

namespace {

constexpr INTEGER kMsgAboveLimit = 1040010050;
constexpr int kDmMolarEnthalpy = 28;
constexpr REAL kRankinePerKelvin = 1.8;
constexpr REAL kTUp = 1.00001, kTDown = 0.99999;  // derivative temperatures
constexpr INTEGER kOwnBranchCode = 762;

// One enthalpy or entropy call of the package at temperature t (R); the
// result is argument 7 of both entries.
template <class... P>
REAL dogwood_value(void (*entry)(P...), DogwoodCall& c, REAL t) {
  REAL v = 0.0;
  pkg::call_lead(entry, &t, &c.p, c.x, &c.nc, &c.code, &c.phase, &v);
  return v;
}

// Value and, with the derivative switch, its central difference at
// 1.00001 T and 0.99999 T, both in the package's units and per K.
template <class... P>
void dogwood_property(void (*entry)(P...), const CompanyPropRequest& r, REAL& v, REAL& dvdt) {
  DogwoodCall c(r);
  v = dogwood_value(entry, c, c.t);
  if (!r.deriv) return;
  const REAL up = dogwood_value(entry, c, c.t * kTUp);
  const REAL down = dogwood_value(entry, c, c.t * kTDown);
  dvdt = (up - down) / (r.t * (kTUp - kTDown));
}

INTEGER no_result(REAL& v, REAL& dv) {
  v = kUndefReal;
  dv = kUndefReal;
  return kNotAvailable;
}

}  // namespace

DogwoodCall::DogwoodCall(const CompanyPropRequest& r) : nc(r.nc), code(r.code), phase(r.phase) {
  BRINIT(r.nc);
  t = DMCONV(r.t, dmtab::kTemperature, dmtab::kSetInternal, g_dmref.w(dmref::kRankine));
  p = DMCONV(r.p, dmtab::kPressure, dmtab::kSetInternal, g_dmref.w(dmref::kPsia));
  work_ = ICMGTR(r.nc, 1);
  if (work_ == 0) return;  // no components
  x = cm_rptr(work_ + 1);
  for (INTEGER i = 0; i < r.nc; ++i) x[i] = r.x[i];
  REAL sum = 0.0;
  g_pkg_br.BXNORM(&nc, x, &sum);
}

DogwoodCall::~DogwoodCall() {
  if (work_ != 0) CMFRER(work_);
}

REAL dogwood_enthalpy(REAL v) {
  return DMCONV(v, kDmMolarEnthalpy, dmtab::kSetEnglish, dmtab::kSetInternal);
}

void dogwood_limit(REAL v, Str item) {
  const REAL limit = g_gpr.r(gpr::kLimit);
  if (!(v > limit)) return;
  msg_name(1, item);
  msg_real(1, v);
  msg_real(2, limit);
  ERRREG(kMsgAboveLimit);
}

INTEGER BRTHVL(const CompanyPropRequest& r, REAL& h, REAL& dhdt) {
  if (r.code == kOwnBranchCode) {
    DogwoodCall c(r);
    return no_result(h, dhdt);  // role not given
  }
  dogwood_property(g_pkg_br.BGNHVL, r, h, dhdt);
  h = dogwood_enthalpy(h);
  if (r.deriv) dhdt = dogwood_enthalpy(dhdt);
  dogwood_limit(h, "B-R ENTHALPY:");
  return 0;
}

INTEGER BRTSVL(const CompanyPropRequest& r, REAL& s, REAL& dsdt) {
  dogwood_property(g_pkg_br.BGNSVL, r, s, dsdt);
  s = dogwood_enthalpy(s) * kRankinePerKelvin;
  if (r.deriv) dsdt = dogwood_enthalpy(dsdt) * kRankinePerKelvin;
  dogwood_limit(s, "B-R ENTROPY:");
  return 0;
}

INTEGER BRTFUG(const CompanyPropRequest& r, INTEGER, const CompanyFugOut& out) {
  DogwoodCall c(r);
  pkg::call_lead(g_pkg_br.BNSSET, &c.nc, &c.code);
  pkg::call_lead(g_pkg_br.BGNFUG, &c.t, &c.p, c.x, &c.nc, &c.code, &c.phase);
  for (INTEGER i = 0; i < r.nc; ++i) out.lnphi[i] = kUndefReal;  // role not given
  return kNotAvailable;
}

}  // namespace tvx
