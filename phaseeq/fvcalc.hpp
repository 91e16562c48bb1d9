// Vapour fugacity coefficients by the current method set, the loaders of
// the K-value and pure-vapour fugacity method data, and the company
// fugacity hook.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// ln phi of a vapour of nc components, composition y, at t (K) and p (kPa)
// into lnphi; z the compressibility factor (1.0 unless computed). ider:
// units digit 1 temperature and pressure derivatives, hundreds digit 1
// composition derivatives too (into work vectors 8, 24 and 25). ffs 1:
// ln P is added (ln(f/y), f in kPa). ier: 0, or the status of the
// evaluation (kNotAvailable for a method that is not built). numsw: the
// numeric-derivative switch of the hydrogen-fluoride rule (in/out).
void FVCALC(INTEGER nc, const REAL* y, REAL* lnphi, REAL t, REAL p, REAL& z, INTEGER ider,
            INTEGER unused, const INTEGER* ipres, INTEGER ffs, INTEGER& ier, INTEGER& numsw);

// Makes the method data of K slot 1 or 2 resident (nothing for a liquid
// activity code: offsets 1, no block).
void KVSET(INTEGER slot);

// The same for the pure-vapour fugacity slot 17.
void PHISET();

// Company fugacity hook: ln phi = ln P for every component, the saturated
// fugacity and Poynting vectors cleared; an edition that selects a company
// package (company_family) then hands the request to that package's
// adapter, whose status becomes status.
void SPCFUG(INTEGER nc, REAL t, REAL p, const REAL* x, INTEGER iopt, INTEGER code, INTEGER phase,
            REAL& z, REAL* lnphi, REAL* dlnphit, REAL* dlnphip, REAL* dlnphin, INTEGER nc2,
            REAL* lnfsat, REAL* lnpoy, REAL* lngam, INTEGER slot, INTEGER& status);

// Applies the hydrogen-fluoride rule to the derivative order option of code
// 122: composition derivatives are left to the caller's perturbation.
void hf_rule(INTEGER code, int& iopt, INTEGER& numsw);

// Trace of a composition or a result vector at fugacity trace level 3.
void fug_trace(Str head, INTEGER nc, const REAL* x, const REAL* v, int width);

}  // namespace tvx
