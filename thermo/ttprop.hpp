// Transport property driver: TTPROP answers the phase-property service from
// a single-precision stream record in the problem's input units (pure
// vapour pressures, ideal-gas enthalpies, or a phase's viscosity, thermal
// conductivity and surface tension); SRTRAN computes the transport
// properties of the phases of a stored stream; TRANSP computes one property
// of one phase from its water-free part (the dispatcher of the property)
// and its water part (the water correlations).
//
// Internal units: K, kPa, Pa s, W/(m K), N/m.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Kinds of TTPROP.
namespace ttk {
inline constexpr INTEGER kVapPress = 1;     // NC pure-component vapour pressures
inline constexpr INTEGER kIdealH = 2;       // NC pure-component ideal-gas enthalpies
inline constexpr INTEGER kAll = 3;          // every transport property of the phase
inline constexpr INTEGER kConductivity = 4;
inline constexpr INTEGER kViscosity = 5;
inline constexpr INTEGER kSurface = 6;      // surface tension of the composition as a liquid
}  // namespace ttk

// Positions of the five transport values of TTPROP.
namespace ttv {
inline constexpr int kCount = 5;
inline constexpr int kSurface = 1;
inline constexpr int kLiqVisc = 2;
inline constexpr int kLiqCond = 3;
inline constexpr int kVapVisc = 4;
inline constexpr int kVapCond = 5;
}  // namespace ttv

// Words of the single-precision stream record.
namespace ttr {
inline constexpr int kRate = 1;         // total molar rate
inline constexpr int kTemp = 2;
inline constexpr int kPres = 3;
inline constexpr int kCompFirst = 11;   // component molar rates from here
}  // namespace ttr

// Statuses of TTPROP (before those of SRTRAN).
inline constexpr INTEGER kTtBadPhase = 1;
inline constexpr INTEGER kTtBadKind = 2;
inline constexpr INTEGER kTtNoRate = 3;

// Phases of TTPROP.
inline constexpr INTEGER kTtVapour = 1;
inline constexpr INTEGER kTtLiquid = 2;

// Property kind for phase (1 vapour, 2 liquid) of the stream record rec,
// values in the input unit set: kinds 1 and 2 NC values, kinds 3 to 6 the
// five transport values (unfilled ones 0.0). Statuses 3 (rate not above 0),
// 2 (kind), 1 (phase) leave the values untouched; otherwise kinds 3 to 6
// return the first non-zero status of their SRTRAN calls. Kinds 3 to 6 work
// through a temporary stream computed under the method set current at the
// call; the stream positions and the current set are as they were after
// the call.
void TTPROP(INTEGER kind, INTEGER phase, SINGLE* values, const SINGLE* rec, INTEGER& ierr);

// TTPROP working on a stream the caller holds instead of a temporary one:
// `stream` is current and writable at position 2 and is overwritten (the
// flash services pass their kept stream, so that a request moves nothing
// to or from the file). Position 2 is left showing it.
void TTPROP(INTEGER kind, INTEGER phase, SINGLE* values, const SINGLE* rec, INTEGER stream,
            INTEGER& ierr);

// Positions of the seven results of SRTRAN.
namespace trs {
inline constexpr int kCount = 7;
inline constexpr int kVapDry = 0, kVapPhase = 1, kVapWater = 2;
inline constexpr int kLiqDry = 3, kLiqPhase = 4, kLiqWater = 5;
inline constexpr int kHcLiquid = 6;  // liquid property without the free water
}  // namespace trs

// Statuses of SRTRAN, added together.
inline constexpr INTEGER kStNoVapour = 10;
inline constexpr INTEGER kStBadVapourReq = 20;
inline constexpr INTEGER kStNoLiquid = 1;
inline constexpr INTEGER kStBadLiquidReq = 2;

// Transport properties of stream istrm: vapour request ivreq (0, 1121,
// 1122), liquid request ilreq (0, 1221, 1222, 1223); ifeed non-zero takes
// the feed vector as both phases; ifw >= 1 computes the hydrocarbon liquid
// without its free water on its own. q receives the seven results
// (-1.5E35 for a phase skipped or empty). Statuses: 10 empty vapour, 20 bad
// vapour request, +1 empty liquid, +2 bad liquid request, + the statuses of
// TRANSP. Stream position 1 and the current method set are restored.
void SRTRAN(INTEGER istrm, INTEGER ifw, INTEGER ifeed, INTEGER ivreq, INTEGER ilreq, REAL* q,
            INTEGER& ierr);

// Statuses of TRANSP.
inline constexpr INTEGER kTpBadRequest = 1;
inline constexpr INTEGER kTpFailed = 2;
inline constexpr int kStatTransp = 21;  // call statistics slot

// Property ireq of a phase with water state iwstat: qd of its water-free
// part, qw of its water part, qp of the phase. iwat is the water component
// index (the problem's word, changed only during the call); code the method
// code of the property's slot; ydry, xdry the water-free vapour and liquid,
// y, x the vapour and liquid with water (x is changed during the call of an
// emulsion code and restored); tot the phase amount, fw its water, fl and
// fwat the hydrocarbon-liquid and free-water fractions.
void TRANSP(INTEGER ireq, INTEGER iwstat, INTEGER& iwat, INTEGER code, REAL t, REAL p, REAL* ydry,
            REAL* xdry, REAL* y, REAL* x, REAL tot, REAL fw, REAL fl, REAL fwat, REAL& qd,
            REAL& qp, REAL& qw, INTEGER& ierr);

}  // namespace tvx
