// Dogwood enthalpy, entropy and fugacity adapters and the Dogwood call they
// share.
#pragma once
#include "company/edlhvl.hpp"
#include "platform/ftext.hpp"

namespace tvx {

// One Dogwood request in the package's units: BRINIT has built the package
// block, T is in Rankine and P in psia (DMCONV, through the reference unit
// codes), the composition is a copy in a core-arena work array normalised by
// BXNORM; the work array is freed when the call ends.
class DogwoodCall {
 public:
  explicit DogwoodCall(const CompanyPropRequest& r);
  ~DogwoodCall();
  DogwoodCall(const DogwoodCall&) = delete;
  DogwoodCall& operator=(const DogwoodCall&) = delete;

  REAL t = 0.0;  // R
  REAL p = 0.0;  // psia
  REAL* x = nullptr;
  INTEGER nc = 0;
  INTEGER code = 0;
  INTEGER phase = 0;

 private:
  INTEGER work_ = 0;
};

// Molar enthalpy (dimension class 28) from the package's English units to
// the internal ones.
REAL dogwood_enthalpy(REAL v);

// Registers 1040010050 with the item text and the value and limit as message
// values when v lies above the limit of GPR real word 6.
void dogwood_limit(REAL v, Str item);

// Enthalpy h (kJ/kmol) and, with the derivative switch, dh/dT from BGNHVL
// (its result argument 7) at T, 1.00001 T and 0.99999 T; the method 762
// branch is the package's (role not given): undefined values and
// kNotAvailable. "B-R ENTHALPY:" above the limit.
INTEGER BRTHVL(const CompanyPropRequest& r, REAL& h, REAL& dhdt);

// Entropy s (kJ/kmol K) from BGNSVL (its result argument 7), converted as a
// molar enthalpy and multiplied by 1.8 (per Rankine to per kelvin); ds/dT
// as in BRTHVL. "B-R ENTROPY:" above the limit.
INTEGER BRTSVL(const CompanyPropRequest& r, REAL& s, REAL& dsdt);

// Fugacities by BNSSET and BGNFUG. Which option text and limit serve which
// request, and where the results lie, are the package's (role not given):
// ln phi undefined and kNotAvailable.
INTEGER BRTFUG(const CompanyPropRequest& r, INTEGER iopt, const CompanyFugOut& out);

}  // namespace tvx
