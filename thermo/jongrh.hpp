// Johnson-Grayson enthalpy of petroleum fractions: heat-capacity correlations
// in specific gravity, Watson characterisation factor and normal boiling
// point. The correlations work in degrees Fahrenheit and Btu per pound-mole
// and hand back kJ/kmol and kJ/(kmol K).
#pragma once

#include "platform/ftypes.hpp"

namespace tvx {

// Status of ITLDHV: a denominator at or below zero, a boiling point (or, for
// options 2 to 5, critical point) at or below zero, an option outside 1..5.
inline constexpr INTEGER kDhvNoRoot = 1;
inline constexpr INTEGER kDhvBadData = 2;
inline constexpr INTEGER kDhvBadOption = 3;

// Heat of vaporisation at the normal boiling point tb (K), cal/mol, by
// option iopt 1 to 5 (1 needs tb alone, 4 is Chen's rule); tc in K, pc in
// kPa. Returns the
// status; on a non-zero status dhv is the undefined real.
INTEGER ITLDHV(REAL& dhv, INTEGER iopt, REAL tc, REAL tb, REAL pc);

// Vapour heat capacity cp at t (Btu/(lbmol F)) and vapour enthalpy change dh
// from tb to t (cal/mol) of a fraction of molar mass mw and Watson factor
// watk; temperatures in K. Returns 0.
INTEGER ITLJG2(REAL mw, REAL& dh, REAL& cp, REAL tb, REAL t, REAL watk);

// Heat capacity cp (kJ/(kmol K)) and enthalpy h (kJ/kmol, liquid at 32 F is
// 0) of a petroleum fraction in phase iphase (1 vapour, 2 liquid). Returns 0,
// or the ITLDHV status for the vapour when the heat of vaporisation has no
// value (h is then the undefined real).
INTEGER ITLJG1(REAL mw, REAL& cp, REAL& h, INTEGER iphase, REAL sg, REAL tb, REAL t, REAL watk);

}  // namespace tvx

namespace tvx {

// Liquid kernels of the library components' Johnson-Grayson terms: the
// Grayson-Streed pure-liquid fugacity coefficient and the regular solution
// (the K-value layer's TLGSNU and TLREGU, same argument lists). The problem
// load installs them; while they are not installed the liquid route answers
// "method not available".
struct JgLiquidKernels {
  void (*gsnu)(INTEGER&, INTEGER, REAL, REAL, REAL*, REAL*, REAL*, REAL*, const REAL*,
               const REAL*, const REAL*, const INTEGER*, bool) = nullptr;
  void (*regu)(INTEGER&, INTEGER, INTEGER, REAL, const REAL*, REAL*, REAL*, REAL*, const REAL*,
               INTEGER, const REAL*) = nullptr;
};
extern JgLiquidKernels g_jg_kernels;

// Johnson-Grayson method data block (resident through HVSET or HLSET):
// real sector part 1 the corresponding-states vectors of n words Tc (K),
// Pc (kPa), omega (and what the pseudo-critical rule needs); integer word 1
// the offset (in words) of part 2 in the real sector, whose vectors of n
// words are the regular-solution molar volume (m3/kmol) and solubility
// parameter ((cal/cm3)^0.5), Watson K, specific gravity and normal boiling
// point (K). Integer words 2 to n + 1, when the sector holds them, are the
// Grayson-Streed coefficient-set codes of the components (TLGSNU); without
// them every component takes the simple-fluid set with its acentric term.
namespace jg {
inline constexpr int kVol = 1, kDelta = 2, kWatK = 3, kSg = 4, kTb = 5;
inline constexpr int kVectors = 5;
inline constexpr INTEGER kSimpleFluidSet = 10;
inline constexpr INTEGER kVapourRule = 217;  // pseudo-critical rule of the vapour departure
}  // namespace jg

// Per-component part of JONGRH on the resident block: h and cp (n each,
// kJ/kmol and kJ/(kmol K)) of the dry composition xd at T (K), P (kPa, the
// dry pressure for the vapour): petroleum fractions (library number below
// 1) by ITLJG1, library components the ideal gas of HIDEAL (h0, cp0), in
// the liquid less R T^2 (d ln nu/dT + d ln gamma/dT) and its derivative.
// The vapour departure hdep = (H - H0)/(R T), dhdep = d(H - H0)/dT / R by
// the corresponding-states tables with rule icode. Returns 0, or
// kNotAvailable when the block does not fit n components, a fraction has
// no enthalpy (no boiling point), the liquid kernels are not installed or
// the vapour departure has no tables.
INTEGER TLJGEX(INTEGER iphase, INTEGER nc, const REAL* xd, REAL t, REAL p, const REAL* h0,
               const REAL* cp0, INTEGER nh, REAL* h, REAL* cp, REAL& hdep, REAL& dhdep,
               INTEGER icode);

// Johnson-Grayson phase enthalpy h (kJ/kmol) and, with kder 1, dh/dT of
// composition y (nc components) in phase iphase (1 vapour, 2 liquid) at T
// (K), P (kPa) on the method data of the enthalpy slot of that phase (loaded
// here). iwat the water component (0 none): water takes the steam-table
// enthalpy hw, dhwdt of the phase. ydry receives the water-free
// composition. kcomp > 0 puts the component enthalpies (the vapour's raised
// by its departure) into the calculators' component vector. Returns 0 or
// the TLJGEX status (h, dhdt undefined).
INTEGER JONGRH(INTEGER iphase, INTEGER iwat, INTEGER kder, INTEGER kcomp, const REAL* y,
               INTEGER nc, REAL* ydry, REAL t, REAL p, REAL& h, REAL& dhdt, REAL& hw,
               REAL& dhwdt, INTEGER icode);

}  // namespace tvx
