// Birch enthalpy, entropy and fugacity adapters. Which of the entries'
// arguments carry the temperature, pressure, composition and results beyond
// the ones named here is the package's (role not given): the adapters
// answer undefined values and kRoleNotGiven.
#pragma once
#include "company/edlhvl.hpp"

namespace tvx {

// Enthalpy and dh/dT by MOBILH, entropy and ds/dT by MOBILS: a composition
// summing to 0 or less gives 0 and 0 with no call; otherwise the entry gets
// the model code, the component count, a work array of nc in the core arena
// (freed afterwards), T (K), P (kPa), the composition and the phase
// indicator.
INTEGER MOBHVL(const CompanyPropRequest& r, REAL& h, REAL& dhdt);
INTEGER MOBSVL(const CompanyPropRequest& r, REAL& s, REAL& dsdt);

// ln phi by MOBILK for the models 731, 732 and 733 (the method code; any
// other code makes no call); the entry gets the model, the component
// count, T, P, the composition and the phase indicator.
INTEGER MOBFUG(const CompanyPropRequest& r, INTEGER iopt, const CompanyFugOut& out);

}  // namespace tvx
