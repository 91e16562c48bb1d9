// The edition branches of the company enthalpy, entropy and fugacity hooks
// (SPCHVL, SPCSVL, SPCFUG): the package family the edition identity selects
// for a method code, and the adapter of that family.
#pragma once
#include "company/edlhvl.hpp"

namespace tvx {

enum class CompanyFamily { kNone, kAlder, kBirch, kCedar, kDogwood };

// The Cedar edition takes the Cedar adapters, the Birch edition the Birch
// ones, the Dogwood edition the Dogwood ones; the Alder edition the Alder
// adapters for Alder codes (ISEDL) and the Birch ones for Birch codes
// (ISMOBL). The standard edition selects none.
CompanyFamily company_family(INTEGER code);

// The adapter of the selected family answers; the result is its status, or
// -1 when no family is selected (nothing is written then).
INTEGER company_enthalpy(const CompanyPropRequest& r, REAL& h, REAL& dhdt);
INTEGER company_entropy(const CompanyPropRequest& r, REAL& s, REAL& dsdt);
INTEGER company_fugacity(const CompanyPropRequest& r, INTEGER iopt, const CompanyFugOut& out);

}  // namespace tvx
