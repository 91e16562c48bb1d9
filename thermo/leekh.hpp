// Departure adapters of the non-cubic methods (Lee-Kesler, BWRS, Curl-Pitzer)
// and the company-package enthalpy and entropy hooks. An adapter splits the
// real sector of the method data block into the parts its equation of state
// takes and selects the mode. Without a real sector, or for a Lee-Kesler code
// without a rule, an adapter answers kNotAvailable (thermo/mstat.hpp) with the
// undefined real (-1.5E35) in the departure and its derivative; a Lee-Kesler
// pseudo-root still gives usable values (status 0).
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

struct CompanyPropRequest;

// Parts of a real sector as an equation of state takes them (null when the
// sector is absent).
struct SectorParts {
  std::array<const REAL*, 4> part = {};
};

// Lee-Kesler: the parts start at words 1, 25, 65 and 115.
SectorParts lee_kesler_parts(const REAL* rsec);
// BWRS: words 1, np + 1, np + 1 + 11 nc and np + 1 + 22 nc with np =
// nc (nc - 1)/2, at least 1.
SectorParts bwrs_parts(const REAL* rsec, INTEGER nc);

// Enthalpy departure hdep = (H - H0)/(R T) and dhdep = d(H - H0)/dT / R of
// the composition x (nc components) by the Lee-Kesler method of the code
// (mode 2), phase 1 vapour or 2 liquid; z in: the phase's guess, out: its
// compressibility. ierr: the status of the equation of state.
void LEEKH(REAL t, REAL p, const REAL* x, REAL& hdep, REAL& dhdep, REAL& z, const REAL* rsec,
           const INTEGER* isec, INTEGER nc, INTEGER phase, INTEGER kder, INTEGER idebug,
           INTEGER code, INTEGER& ierr);
// Entropy departure sdep = (S - S0)/R (mode 3); dsdep is set to 0.
void LEEKS(REAL t, REAL p, const REAL* x, REAL& sdep, REAL& dsdep, REAL& z, const REAL* rsec,
           const INTEGER* isec, INTEGER nc, INTEGER phase, INTEGER kder, INTEGER idebug,
           INTEGER code, INTEGER& ierr);

// The same by the BWRS equation (mode 2 enthalpy, mode 3 entropy; its mode 3
// already holds the ideal mixing term); ip the presence flags.
void BWRSH(REAL t, REAL p, const REAL* x, REAL& hdep, REAL& dhdep, REAL& z, const REAL* rsec,
           const INTEGER* ip, INTEGER nc, INTEGER phase, INTEGER kder, INTEGER& ierr);
void BWRSS(REAL t, REAL p, const REAL* x, REAL& sdep, REAL& z, const REAL* rsec,
           const INTEGER* ip, INTEGER nc, INTEGER phase, INTEGER kder, INTEGER& ierr);

// Curl-Pitzer entropy departure relative to the ideal gas at 101.325 kPa
// (the table value minus ln(P/101.325)); rlen the sector length. Returns
// the status: kNotAvailable while the entropy tables carry no values (only
// the ideal gas below P_R 0.001 answers).
INTEGER CURLPS(INTEGER nc, INTEGER phase, REAL t, REAL p, const REAL* x, REAL& sdep,
               const REAL* rsec, INTEGER rlen, INTEGER code);

// Company-package hooks: no package answers in this library. SPCHVL clears
// the component enthalpies (kcomp > 0 and nc > 0), the enthalpy and its
// derivative; SPCSVL clears the component vector (nc > 0), the entropy and
// its derivative. With a request, an edition that selects a company package
// (company_family) then hands it to that package's adapter.
void SPCHVL(INTEGER code, INTEGER nc, INTEGER kcomp, REAL* comp, REAL& h, REAL& dhdt,
            const CompanyPropRequest* req = nullptr);
void SPCSVL(INTEGER code, INTEGER nc, REAL* comp, REAL& s, REAL& dsdt,
            const CompanyPropRequest* req = nullptr);

}  // namespace tvx
