// Stream property at given conditions: enthalpy with heat capacity, entropy
// or compressibility of one phase of a service stream record (single
// precision, input unit set; layout in flashdrv/uflsh.hpp).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

namespace uhs {
inline constexpr INTEGER kEnthalpy = 1;  // enthalpy of the record's amount, molar heat capacity
inline constexpr INTEGER kEntropy = 2;   // entropy of the record's amount
inline constexpr INTEGER kZ = 3;         // compressibility factor
inline constexpr INTEGER kVapour = 1, kLiquid = 2;
// Statuses.
inline constexpr INTEGER kBadPhase = 1;
inline constexpr INTEGER kBadProp = 2;
inline constexpr INTEGER kCalcError = 3;     // the enthalpy or entropy calculator failed
inline constexpr INTEGER kDensError = 4;     // the density calculator failed
inline constexpr INTEGER kBadRecord = 5;     // negative rate, T or P out of range, failed flash
// Range of the record's conditions (internal units, bounds pass).
inline constexpr REAL kTMin = 1.0, kTMax = 5000.0;       // K
inline constexpr REAL kPMin = 1.0e-6, kPMax = 1.0e10;    // kPa
}  // namespace uhs

// Property iprop of phase iphase (1 vapour, 2 liquid) of the record under
// the method set current. out1, out2 (input units):
//   1: enthalpy of the record's amount (class 26, times 1000) and the molar
//      heat capacity (class 30);
//   2: entropy of the record's amount (class 29 times the rate), from the
//      composition of that phase after an adiabatic flash of the record;
//   3: compressibility factor of the phase, water included: P over the
//      phase's wet molar density times R T, so Z = P V / (n R T) with V
//      the phase's wet volume; and 0.
// ierr: 0 (also for a zero rate, results 0); uhs:: statuses. The record is
// not changed; the stream current at position 2 is current again after.
void UHS(INTEGER iprop, INTEGER iphase, const SINGLE* rec, SINGLE& out1, SINGLE& out2,
         INTEGER& ierr);

// Property 2 (out) of phase iphase of the record with the phase's
// composition taken from the product record prod (its component rates over
// their sum; a product without amount keeps the record's own fractions)
// instead of from an adiabatic flash of the record: for a caller that holds
// the products of its own flash of the record, at the record's temperature
// and pressure, which that adiabatic flash would find again. ierr as UHS.
void uhs_entropy(INTEGER iphase, const SINGLE* rec, const SINGLE* prod, SINGLE& out, INTEGER& ierr);

// Compressibility factor of property 3 from the phase's wet molar density
// rho (internal units) at t, p (internal units): p / (rho R T), 0 without a
// density.
REAL uhs_z(REAL rho, REAL t, REAL p);

}  // namespace tvx
