#include "company/spchvl.hpp"

#include "company/brthvl.hpp"
#include "company/kslhvl.hpp"
#include "company/mobhvl.hpp"
#include "runtime/isceos.hpp"

namespace tvx {

namespace {
constexpr INTEGER kNoFamily = -1;
}  // namespace

CompanyFamily company_family(INTEGER code) {
  switch (ISPGET()) {
    case edition::kCedar: return CompanyFamily::kCedar;
    case edition::kBirch: return CompanyFamily::kBirch;
    case edition::kDogwood: return CompanyFamily::kDogwood;
    case edition::kAlder:
      if (ISEDL(code)) return CompanyFamily::kAlder;
      if (ISMOBL(code)) return CompanyFamily::kBirch;
      return CompanyFamily::kNone;
    default: return CompanyFamily::kNone;
  }
}

namespace {

INTEGER alder_enthalpy(const CompanyPropRequest& r, REAL& h, REAL& dhdt) {
  REAL hi = 0.0;
  EDLHVL(r, h, dhdt, hi);
  return 0;
}

INTEGER alder_entropy(const CompanyPropRequest& r, REAL& s, REAL& dsdt) {
  REAL si = 0.0;
  EDLSVL(r, s, dsdt, si);
  return 0;
}

INTEGER alder_fugacity(const CompanyPropRequest& r, INTEGER iopt, const CompanyFugOut& out) {
  EDLFUG(r, iopt, out);
  return 0;
}

// The adapters of one property, in the order Alder, Birch, Cedar, Dogwood.
template <class Fn, class... A>
INTEGER by_family(const Fn (&adapters)[4], const CompanyPropRequest& r, A&&... a) {
  const CompanyFamily f = company_family(r.code);
  if (f == CompanyFamily::kNone) return kNoFamily;
  return adapters[static_cast<int>(f) - 1](r, a...);
}

using PropFn = INTEGER (*)(const CompanyPropRequest&, REAL&, REAL&);
using FugFn = INTEGER (*)(const CompanyPropRequest&, INTEGER, const CompanyFugOut&);
constexpr PropFn kEnthalpy[] = {alder_enthalpy, MOBHVL, KSLHVL, BRTHVL};
constexpr PropFn kEntropy[] = {alder_entropy, MOBSVL, KSLSVL, BRTSVL};
constexpr FugFn kFugacity[] = {alder_fugacity, MOBFUG, KSLFUG, BRTFUG};

}  // namespace

INTEGER company_enthalpy(const CompanyPropRequest& r, REAL& h, REAL& dhdt) {
  return by_family(kEnthalpy, r, h, dhdt);
}

INTEGER company_entropy(const CompanyPropRequest& r, REAL& s, REAL& dsdt) {
  return by_family(kEntropy, r, s, dsdt);
}

INTEGER company_fugacity(const CompanyPropRequest& r, INTEGER iopt, const CompanyFugOut& out) {
  return by_family(kFugacity, r, iopt, out);
}

}  // namespace tvx
