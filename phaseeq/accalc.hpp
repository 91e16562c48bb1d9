// Activity coefficients with the liquid standard state: the loader of the
// activity method data (ACSET), the liquid fugacity of the activity route
// ln(f/x) = ln gamma + ln Psat + ln Poynting + ln phisat (ACCALC), the
// saturated pure-vapour fugacity coefficient (FVPURE), the Poynting factor
// (TLPOYN) and the virial saturated-vapour fugacity coefficient (TLVPHO).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Class-1 descriptor real vectors read for the Poynting volume.
namespace acdesc {
inline constexpr int kCritZ = 7;     // critical compressibility factor
inline constexpr int kRackettZ = 9;  // Rackett compressibility factor
inline constexpr int kLiqVol = 10;   // constant liquid molar volume, m3/kmol
}  // namespace acdesc

// Fatal message of an activity method code without a model.
inline constexpr INTEGER kMsgNoActivityModel = 1990020001;

// Makes the activity method data of K slot `slot` (1 or 2) resident and
// builds the activity option code of the method block: ten-thousands Henry
// (slot 18 has a method), thousands excess enthalpy (slot-6 code 418..420),
// hundreds and tens the slot-17 vapour and phisat (slot-17 code not 107),
// units Poynting (set header word 8 = 1); slot 2 gets the two highest only.
void ACSET(INTEGER slot);

// One liquid evaluation of the activity route. rdata, idata: the resident
// activity block's real and integer data sections (nr, ni words); cache:
// the method's real model cache area (ncache words; null for none: the
// models then recompute at every call). ider: units digit 1 temperature
// derivatives, hundreds digit composition derivatives of ln gamma.
struct AcInput {
  REAL t = 0.0;
  REAL p = 0.0;
  const REAL* x = nullptr;
  const INTEGER* ipres = nullptr;
  INTEGER nc = 0;
  REAL* rdata = nullptr;
  INTEGER nr = 0;
  INTEGER* idata = nullptr;
  INTEGER ni = 0;
  REAL* cache = nullptr;
  INTEGER ncache = 0;
  INTEGER code = 0;
  INTEGER ider = 0;
};

// ln(f/x) (f in kPa) of components 1..NL into lnf, its T derivative into
// dlnf (units digit 1), its P derivative (the Poynting term's V/RT) into
// dlnfp when not null; ln gamma, d ln gamma/dT and the excess composition
// matrix (n d ln gamma_i/d n_j, whatever form the model gives), Psat, the Poynting, volume and phisat terms go to their thermo
// work vectors, G^E/RT and H^E/(R T^2) to the method block (0 for the ideal
// solution of code 1). The model runs over NL, the vapour-pressure,
// Poynting and phisat terms over NV (component class block). status:
// left alone on success; kEosNoData for model data too short for the model
// (a UNIFAC record that does not fit its section); kNotAvailable for a
// slot-17 code without a pure evaluation, 100 for a
// pressure-derivative request. A code without a model ends the run
// (message 1990020001).
void ACCALC(const AcInput& in, REAL* lnf, REAL* dlnf, REAL* dlnfp, INTEGER& status);

// ln phi of each component i = 1..n as a pure vapour (phase iphase) at its
// vapour pressure psat(i), by the resident slot-17 method `code` (cubic
// codes and 106; the virial method 210 by its pure second virial
// coefficients, TLVPHO; Hayden-O'Connell 115, dimerisation 123, SAFT 125,
// 127 and PHSC 126, 128 by the model's vapour of the pure component; data
// too short: status 2); with dflag its total temperature derivative along the
// saturation line. A component whose presence count is below 1 gets 0 and
// the derivative -10. Other codes: status 100, nothing computed.
void FVPURE(REAL t, const REAL* psat, const REAL* dpsdt, const INTEGER* ipres, INTEGER iphase,
            INTEGER dflag, INTEGER code, REAL* lnphi, REAL* dlnphi, INTEGER n, INTEGER& status);

// ln Poynting(i) = (P - Psat(i)) V(i) / (R T), i = 1..n (V m3/kmol, P kPa);
// with dflag != 0 also its T derivative from dPsat/dT and dV/dT.
void TLPOYN(const REAL* dpsdt, const REAL* dvdt, INTEGER n, REAL p, const REAL* psat, REAL t,
            const REAL* v, REAL* lnpoy, REAL* dlnpoy, INTEGER dflag);

// ln phisat(i) = B_ii Psat(i) / (R T) with B_ii at position i(i+1)/2 of the
// packed pair arrays b and dbdt; and its T derivative.
void TLVPHO(const REAL* b, const REAL* dbdt, const REAL* dpsdt, INTEGER n, const REAL* psat,
            REAL t, REAL* lnphi, REAL* dlnphi);

}  // namespace tvx
