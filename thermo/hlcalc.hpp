// Liquid enthalpy calculator, the Redlich-Kister excess enthalpy and the
// amine heat of solution. Shares its composition preparation, ideal-gas sums
// and departure routes with the vapour calculator (thermo/hvcalc.hpp).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Liquid enthalpy by the method of slot 6; arguments as HVCALC with the
// liquid mole fractions x; hw, dhwdt the liquid-water enthalpy of the steam
// tables. ierr 0; 2 when the composition sums to zero or less on a route
// that needs the sum (h 0); kNotAvailable with h and dhdt undefined.
void HLCALC(INTEGER nc, REAL& t, REAL p, const REAL* x, REAL& h, REAL& dhdt, REAL& hw,
            REAL& dhwdt, REAL& z, INTEGER kopt, INTEGER unused, INTEGER& ierr, INTEGER& kflag,
            REAL& hdep);

// Redlich-Kister excess enthalpy HE/T (kJ/(kmol K) / R units: the
// coefficients are HE/R in kelvin) of the composition xd over nc components:
// for each pair i < j with x_i + x_j > 0, x_i x_j (c1 + c2 D + ... + c8 D^7)
// with c1..c8 = A1(i,j), A1(j,i), A2(i,j), A2(j,i), A3(i,j), A3(j,i),
// A4(i,j), A4(j,i) (nc x nc, column-major) and D = x_i - x_j (code 419) or
// (x_i - x_j)/(x_i + x_j) (code 420); the sum divided by T into he.
void HLRKIS(INTEGER unused, INTEGER nc, INTEGER nterms, REAL t, const REAL* xd, const REAL* a1,
            const REAL* a2, const REAL* a3, const REAL* a4, REAL& he, INTEGER code);

// Amine system call of the amine model (TLAMEX) on the amine record at the
// resident block's current sector positions: integer words NA, the NA
// correlation switches, the CO2, water and H2S positions, the heat switch,
// two words passed on, the solvent switches A and B, the NA amine
// positions; reals the dissociation and carbamate coefficients (5 NA
// each), the nvl molar masses (kg/mol) and the solvent fraction. Vapour
// pressures from VAPRES. Mode 1 K-values of water, CO2, H2S and the amines
// into k, 2 also their dK/dT into dk and he = -(h1 + h2)/(1.8 T) from the
// heat terms (0 otherwise). ierr 2 when the record does not fit the block
// or names a component outside 1..nvl; nothing is written then.
void AMINEX(INTEGER nvl, REAL t, REAL p, const REAL* xd, const REAL* unused, REAL* k, REAL* dk,
            INTEGER kder, INTEGER mode, REAL& he, INTEGER& ierr);

// The sector positions (and lengths) of the resident K method data moved
// past the general part of a special K-value block of nvl components (nvl
// integer words, 8 nvl(nvl - 1)/2 + 7 nvl + 2 reals), where the sour-water
// and amine parts begin, for the guard's lifetime; put back on every exit.
// ok() is false, and nothing is moved, when the block is shorter than that.
class KDataPastGeneral {
 public:
  explicit KDataPastGeneral(INTEGER nvl);
  ~KDataPastGeneral();
  KDataPastGeneral(const KDataPastGeneral&) = delete;
  KDataPastGeneral& operator=(const KDataPastGeneral&) = delete;
  bool ok() const { return ok_; }

 private:
  INTEGER di_, dr_;
  bool ok_;
};

// AMINEX on the amine part of the resident code-511 block, which follows the
// cubic data (positions moved by KDataPastGeneral for the call). Returns
// the status of AMINEX.
INTEGER amine_part(INTEGER nvl, REAL t, REAL p, const REAL* xd, REAL* k, REAL* dk, INTEGER kder,
                   INTEGER mode, REAL& he);

}  // namespace tvx
