// Alder enthalpy, entropy and heat-capacity-ratio adapters.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// One mixture property request of a company method.
struct CompanyPropRequest {
  INTEGER code = 0;        // method code
  INTEGER nc = 0;          // components
  REAL t = 0.0;            // K
  REAL p = 0.0;            // kPa
  const REAL* x = nullptr; // mole fractions x(1..nc)
  INTEGER phase = 1;       // 1 liquid, else vapour
  bool deriv = false;      // temperature derivative wanted
  bool ideal = false;      // ideal-gas part wanted
};

// True for the Alder cubic codes whose calls ask for "Z".
bool alder_cubic_code(INTEGER code);

// Enthalpy h, dh/dT and ideal-gas part hi of the mixture by EDLMXP: negative
// fractions count as 0, the rest are normalised by their sum (sum 0: h and
// dh/dT := 0, no call); a negative status ends the run (1990060004).
void EDLHVL(const CompanyPropRequest& r, REAL& h, REAL& dhdt, REAL& hi);

// Entropy s, ds/dT and ideal-gas part si by EDLMXP, only when the
// composition sum exceeds 1E-5; any non-zero status ends the run.
void EDLSVL(const CompanyPropRequest& r, REAL& s, REAL& dsdt, REAL& si);

// Cp/Cv of the mixture by EDLMXP: ierr 1 and ratio undefined when the
// status is negative or Cv is 0, else ierr 0.
void EDLGCV(const CompanyPropRequest& r, REAL& ratio, INTEGER& ierr);

}  // namespace tvx
