// Exported properties of one phase of a composition in SI units, and the
// companion services on service stream records: phase volume flows and
// water or steam properties in input units.
#pragma once
#include "flashdrv/uflsh.hpp"
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

namespace vpr {
inline constexpr int kProps = 9;
// Property array positions.
inline constexpr int kCond = 1, kVisc = 2, kSurf = 3, kEnth = 4, kEntr = 5, kCp = 6, kZ = 7,
                     kDryVol = 8, kWetVol = 9;
// Statuses.
inline constexpr INTEGER kDone = 0;
inline constexpr INTEGER kNoComposition = -1;
inline constexpr INTEGER kNoStream = -3;
inline constexpr INTEGER kBadCount = -4;
// Input statuses of the exported call, the codes of VFLASH.
inline constexpr INTEGER kNoDatabase = -5;
inline constexpr INTEGER kBadPhase = -6;
inline constexpr INTEGER kBadValue = -7;   // also a property count outside 1..9
inline constexpr INTEGER kUnusable = -8;
inline constexpr INTEGER kNotAvailable = -9;  // a method the call needs is not available; the database stays open
inline constexpr INTEGER kTransport = -13;  // the transport call failed
inline constexpr INTEGER kEnthalpy = -23;
inline constexpr INTEGER kEntropy = -33;
inline constexpr INTEGER kCompress = -43;
inline constexpr INTEGER kVolume = -53;
// The asked phase does not exist at these conditions: the equation of state
// has no root of its kind there (only an extrapolated pseudo-root), or the
// phase's water is no state of that phase in the water models
// (water_state: liquid at or above the critical temperature, steam from
// the ice point up where its branch has no stable root; water alone, and
// below the ice point the steam of a phase more than half water, more
// than 2 % across its vapour pressure, or above its frost point). Water
// as part of a mixed phase is a solute: below the ice point it is the
// subcooled liquid or dilute steam of water_state, never a refusal.
// A phase the flash of its own composition at the state hands out whole as
// the kind asked is the one fluid of the state where the equation of state
// has a single root (of the other kind: a liquid past a critical point or
// its spinodal) and, at or above water's critical temperature, where its
// water is the steam branch's one fluid (water_one_fluid): it answers
// from that root, the values its vapour answer gives for the cubic part.
inline constexpr INTEGER kNoPhase = -63;
// A property of the phase came out outside its physical bounds (a heat
// capacity below 2.5 R, a compressibility or wet volume not above zero, a
// value not finite).
inline constexpr INTEGER kUnphysical = -73;
inline constexpr INTEGER kNullAddress = 1;  // an argument's address is null
inline constexpr INTEGER kFlash = -400;    // -(400 + UFLSH status)
}  // namespace vpr

// Water-property codes of UH2OP.
namespace uh2 {
inline constexpr INTEGER kVolume = 1, kEnthalpy = 2, kEntropy = 3, kVapPress = 4, kSatTemp = 5,
                         kVolume2 = 6;
}  // namespace uh2

// Volume flows of phase iphase (1 vapour, 2 liquid) of the record, input
// units: dry (water-free) and wet (whole phase). status 1 for another phase
// (nothing done), else 0.
void UDENS(INTEGER iphase, const SINGLE* rec, SINGLE& dry, SINGLE& wet, INTEGER& status);

// Property code of water or steam (phase 1 steam, 2 liquid) at t and p in
// the input set: value and its second value (temperature derivative where
// the property has one), in the input set.
void UH2OP(INTEGER code, INTEGER phase, SINGLE t, SINGLE p, SINGLE& value, SINGLE& second);

// The service records VPROPS keeps.
extern ServiceRecords g_vprrec;

// Properties of phase iphase of comp (ncomp fractions or mole numbers,
// normalised in place) at t (K) and p (Pa) under the method set of stream id
// into props[0..8]: thermal conductivity, viscosity, surface tension (SI
// set), enthalpy, entropy, heat capacity (internal set scaled by 1e6, 1000,
// 1000), compressibility, dry and wet volume flow (internal set). nprop
// words are cleared first.
// The water part of a phase is one state of the water models of
// water_state (thermo/wprop.hpp), whatever property is asked; the flashes
// (VFLASH, UFLSH) take their water's enthalpy from the method set's water
// method. The enthalpy of a water-free phase is the flash's (within 1e-7);
// that of a water-bearing phase differs from the flash's by the models'
// difference times the water's share. Over T,P flashes of gases,
// condensates and CO2-rich feeds with water from 1e-6 to 0.9 of the feed
// (150-640 K, 0.1-20 MPa; 5,544 water-bearing phases): above the ice
// point 1,273 of 3,953 differ by more than 1e-4 of |H| + 10 K Cp, 36 by
// more than 1 % and none by more than 8 % (steam-rich vapours at
// 580-640 K near 20 MPa, up to 4 MJ/kmol; liquid water up to 0.5 MJ/kmol
// there); below the ice point a liquid's water differs by up to
// 0.7 MJ/kmol of water (the flash's liquid water has no pressure term
// there and a constant heat capacity of its own).
void VPROPS(INTEGER debug, Str id, REAL t, REAL p, REAL* comp, INTEGER iphase, INTEGER ncomp,
            INTEGER nprop, REAL* props, INTEGER& status);

// Input status of the exported call (the codes of VFLASH): no database (-5),
// another component count (-4), a phase other than 1 and 2 (-6), a
// temperature or pressure not finite and above zero or a composition entry
// negative or not finite (-7); else 0.
INTEGER vprops_input_status(REAL t, REAL p, const REAL* comp, INTEGER iphase, INTEGER ncomp);

}  // namespace tvx
