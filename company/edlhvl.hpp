// Alder enthalpy, entropy, fugacity and heat-capacity-ratio adapters, and
// the requests the company property adapters take.
#pragma once
#include "platform/ftypes.hpp"
#include "thermo/thhook.hpp"  // CompanyPropRequest, cphase

namespace tvx {

// Outputs of one fugacity request (arrays over the nc components; dlnphin
// nc x nc).
struct CompanyFugOut {
  REAL* z = nullptr;        // compressibility factor
  REAL* lnphi = nullptr;    // ln fugacity coefficients
  REAL* dlnphit = nullptr;  // d ln phi / dT (1/K)
  REAL* dlnphip = nullptr;  // d ln phi / dP (1/kPa)
  REAL* dlnphin = nullptr;  // d ln phi / dn
  REAL* lngam = nullptr;    // ln activity coefficients
};

// Derivative order options of a fugacity request (eos_option).
namespace fugopt {
inline constexpr INTEGER kNone = 1;
inline constexpr INTEGER kTP = 2;           // temperature and pressure derivatives
inline constexpr INTEGER kComposition = 4;  // and composition derivatives
}  // namespace fugopt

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

// Fugacities by EDLMXP at P / 1000: "COMP", "Z" (Alder cubic codes),
// "LFCI", "LNAC" (activity-coefficient codes), "DLFCIDT" and "DLFCIDP"
// (option kTP or more), "DLFCIDN" (option kComposition); the pressure
// derivatives come per MPa and are divided by 1000. Any non-zero status
// ends the run (1990060004).
void EDLFUG(const CompanyPropRequest& r, INTEGER iopt, const CompanyFugOut& out);

}  // namespace tvx
