// Properties of pure water and steam: simple correlations, the steam-table
// equations (the 1969 Helmholtz function of Keenan, Keyes, Hill and Moore
// with a density search), the Antoine vapour pressure and its inverse, the
// natural-gas water-content chart fit, and the hand-over to the company
// water routines.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Property kinds of WPROP.
inline constexpr INTEGER kWpVolume = 1;    // molar volume, m3/kmol
inline constexpr INTEGER kWpEnthalpy = 2;  // kJ/kmol, with dH/dT
inline constexpr INTEGER kWpEntropy = 3;   // kJ/(kmol K)
inline constexpr INTEGER kWpVapPress = 4;  // kPa, with dP/dT
inline constexpr INTEGER kWpSatTemp = 5;   // K (and any kind above 5)

// Phases.
inline constexpr INTEGER kWpSteam = 1;
inline constexpr INTEGER kWpLiquid = 2;  // (any phase other than 1)

// One property of pure water. wmeth: 0 simple correlations, 2 or 3 the
// company water routines, anything else the steam-table equations. t in K
// (the first trial value for kind 5), p and pdry in kPa (p - pdry is the
// water partial pressure of steam and of kind 5). igwsw: above 0 for kind 4
// and non-zero for kind 5 use the natural-gas water-content chart. Trace
// lines go to unit iout at print level iprint above 1 (two more on the
// steam-table enthalpy path above 2). waterp and dwpdt are set to 0 first;
// dwpdt is formed for the enthalpy and the vapour pressure only.
// The liquid's enthalpy and entropy (the library's own routes) are one
// model: on the simple route the entropy is the integral of dh/T of its
// enthalpy along the isobar from the ice point (entropy 0 there, the steam
// tables' reference). Below the ice point (273.15 K) the liquid is the
// liquid continued, supercooled, without ice and without fusion: its
// ice-point state at the pressure continued at the constant heat capacity
// 1.01 Btu/(lb F) (76.18 kJ/(kmol K)), so that H rises linearly, S as its
// logarithm, and both are continuous through the ice point.
void WPROP(INTEGER iprop, INTEGER wmeth, REAL t, REAL p, REAL& waterp, REAL& dwpdt, INTEGER phase,
           INTEGER igwsw, INTEGER iprint, INTEGER iout, REAL pdry);

// Outcome of the last WPROP call. A density search that ends at its step
// limit (or on a flat pressure) without meeting its tolerance still returns
// the property of its last density, and says so here.
struct WpropStatus {
  INTEGER search = 0;   // 0 converged or no search; 1 a density search did not converge
  INTEGER company = 0;  // 0 answered or not asked; 1 the company water routine had no
                        // answer (both results undefined)
};
extern WpropStatus g_wprop;
inline constexpr INTEGER kWpSearchUnconverged = 1;
inline constexpr INTEGER kWpCompanyNoValue = 1;

// Water as one state of the steam-table Helmholtz function (PSI) at T (K)
// and water pressure pw (kPa): the density of the asked phase's branch
// solved to full precision and, from the same function and its analytic
// derivatives, the molar volume, enthalpy, entropy and heat capacities, so
// that cp is the slope of h and cv, cp and v obey the identities of one
// equation of state (so do the models water_state takes outside the
// function's range). Units as WPROP's (m3/kmol, kJ/kmol, kJ/(kmol K)).
struct WaterState {
  bool exists = false;  // the function claims the phase at the state (water_state)
  REAL v = 0, h = 0, s = 0, cp = 0, cv = 0;
};

// The state of phase (kWpSteam or kWpLiquid) at t, pw. The models by range:
// - steam from the ice point (273.15 K) to 1573.15 K and 100 MPa, and
//   liquid from 265 K to the critical temperature (647.096 K): the root of
//   the phase's branch of the function, where it is mechanically stable
//   (dp/drho > 0): for steam the piece of the isotherm rising from the
//   dilute side to its first turn, for liquid the piece rising from its
//   first turn to the densest side (a root between, inside the function's
//   two-phase loops, is neither); at and above the critical temperature
//   steam is the one fluid, where the function still has a loop (to its
//   own critical temperature, 647.245 K) the root of the lower Gibbs
//   energy. From 265 K to the ice point this is the
//   subcooled liquid the function extrapolates to: within 0.1 % in
//   density and 3 % in heat capacity of measured supercooled water there;
//   below 265 K its heat capacity falls away from them.
// - steam below the ice point: from 200 K the root of the branch, the
//   function's own dilute steam; where that has none, and below 200 K,
//   dilute steam of the function's ideal part with the second-virial
//   correction of its residual part (B its residual at zero density),
//   v = RT/p + B; below 200 K, where the ideal part is no longer fitted,
//   the heat capacity of IAPWS-95's ideal-gas part joined to it at 200 K,
//   and no virial term (B p is below 1e-9 of R T at the water pressures
//   of a gas there).
// - liquid below 265 K: the state of the branch at 265 K and the same
//   pressure carried on at its heat capacity (about 4.14 kJ/(kg K)) and
//   volume, the form of the water methods' own liquid below the ice point
//   (the one the flashes use: a constant 1.01 Btu/(lb F), 4.23 kJ/(kg K),
//   for the simple correlations, 1 Btu/(lb F) for the steam-table route, a
//   constant 0.99975 g/cm3, no pressure term), with constants that join
//   it smoothly to the branch.
// exists is false, and the other words 0, where the phase has
// no state: liquid at or above the critical temperature, outside the
// ranges above, no stable root of the branch. A metastable state on the
// branch (steam above, liquid under the vapour pressure; dilute steam
// above its frost point) exists as the water part of a mixed phase, where
// the water is not a phase of its own. Water alone (alone true) exists only
// as water_phase_claimed says.
void water_state(REAL t, REAL pw, INTEGER phase, bool alone, WaterState& ws);

// The function's one fluid at t (K), pw (kPa): from the critical
// temperature to 1573.15 K and up to 100 MPa the one fluid of the steam
// branch (water_state); below the critical temperature none (exists
// false): a liquid there whose branch has ended (past its spinodal near
// the critical point) would take the steam branch's root with a step in
// every property at the branch's end.
void water_one_fluid(REAL t, REAL pw, WaterState& ws);

// Whether water alone exists as phase at t (K), p (kPa): within the ranges
// of water_state, liquid below the critical temperature at or above its
// vapour pressure (below the ice point, the supercooled liquid's: the
// flashes form no ice), steam at or below it or above the critical
// temperature, each with a margin of 2 % for a vapour pressure of another
// source (the Antoine rows of WPROP); below the ice point steam at most
// 2 % above the larger of ice's sublimation pressure and the supercooled
// liquid's vapour pressure. No root is solved here.
bool water_phase_claimed(REAL t, REAL p, INTEGER phase);

// The property services' water: while a PhaseServiceScope (svcscope.hpp)
// with water is alive, WPROP answers the volume, enthalpy (its derivative
// the heat capacity) and entropy of the library's own water methods (not
// the company's) from water_state, for steam at the water pressure
// p - pdry and for liquid at p, so that the water part of a phase is one
// state whatever property is asked. A state that does not exist sets
// water_missing (WPROP then answers as outside the scope), and the service
// answers no phase. Water alone (water_alone), and below the ice point the
// steam of a phase that is mostly water (mostly_water), is judged as water
// alone. A phase the service's own flash handed out whole as the kind
// asked (one_fluid) whose branch has no state where the function has one
// fluid (water_one_fluid) takes that fluid's state.

// Specific volume of steam (ft3/lb) at T (K) and p (atm), from the virial
// steam equation.
void KEEN1(REAL t, REAL p, REAL& v);

// From the Helmholtz function at T (K) and rho (g/cm3): option 1 pressure
// (psia), 2 enthalpy (Btu/lb), 3 entropy (Btu/(lb R)). rho may be moved off
// the singular density 1.0 (see PSI).
void KEENAN(REAL t, REAL& rho, REAL& result, INTEGER option);

// Helmholtz function of water (J/g) at T (K) and rho (g/cm3). A density of
// exactly 1 is replaced by 1.00001 and written back, so that the difference
// quotients of KEENAN are taken about the density actually used; a
// temperature whose tau = 1000/T is exactly 2.5 is evaluated at tau 2.50001
// (psi_temperature), about which KEENAN takes its quotients too.
REAL PSI(REAL t, REAL& rho);
REAL psi_temperature(REAL t);

// Effective vapour pressure of water (kPa) over natural gas saturated with
// water at T (K) and P (kPa), from the water-content chart fit.
void WNGPSA(REAL t, REAL p, REAL& result);

// Hands a request of the company water methods (2 and 3) to the company
// water routines.
void SPCWAT(INTEGER iprop, REAL t, REAL p, REAL& waterp, REAL& dwpdt, INTEGER phase,
            INTEGER wmeth);

// Method code of a property slot of the current method set (0 when no set
// is current or the slot is outside 1..19).
INTEGER thermo_slot_code(INTEGER slot);

// Call statistics slot of WPROP.
inline constexpr int kStatWprop = 14;

// The company flash option word of block GCL (1: the company package's
// flash and water routines), and the word of the thermo method block handed
// to the company water routines (0: no routine of this edition reads it).
INTEGER gcl_company_flash();
INTEGER thermo_water_word();

}  // namespace tvx
