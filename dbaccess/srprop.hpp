// Stream property results: the two property caches of a stream (auxiliary
// records kind 6, wet basis, and kind 7, water-free basis; five phase parts
// of 40 reals and 4 flag words each for kind 7, four for kind 6), computed on
// request from the stored state of the stream, and the stream summary.
//
// Each computed word w of a part is marked by the decimal flag digit
// d = w mod 10 (10 for 0) of the part's flag word (w - d) / 10 + 1, worth
// 10^(d-1); the flash clears every mark of a stream it changes (CLISPT).
#pragma once
#include "datamgr/srprop.hpp"  // cache kinds, cache_at_hand, CLISPT
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Request codes and phase selector the readers pass.
inline constexpr INTEGER kSrpDensities = 11;
inline constexpr INTEGER kSrpEverything = 111111111;
inline constexpr INTEGER kSrpAllPhases = 99;

// Statuses of SRPROP.
inline constexpr INTEGER kSrpSelector5 = 5;     // phase selector 5
inline constexpr INTEGER kSrpBadSelector = 6;   // any other selector outside 0..4, 99
inline constexpr INTEGER kSrpNoRate = 10;       // molar rate not above the minimum rate
inline constexpr INTEGER kSrpNoVapour = 11;     // vapour asked alone, no vapour
inline constexpr INTEGER kSrpNoLiquid = 12;     // liquid asked alone, no liquid
inline constexpr INTEGER kSrpNoStream = 100;    // stream status 0
inline constexpr INTEGER kSrpDeclared = 101;    // stream status 1

// Cache kinds, their parts and the words of a part.
namespace srp {
inline constexpr int kWhole = 1, kVapour = 2, kLiquid = 3;
inline constexpr int kPartLen = 40;   // reals of a part
inline constexpr int kFlagWords = 4;  // flag words of a part
// Cache selection codes of CKISPT and STISPT: 11 the dry cache, any other
// the wet one.
inline constexpr INTEGER kDryCode = 11;
inline constexpr INTEGER kWetCode = 1;
inline constexpr int kTemp = 1;
inline constexpr int kPres = 2;
inline constexpr int kAmount = 3;
inline constexpr int kMolWeight = 5;
inline constexpr int kCritTemp = 6;
inline constexpr int kCritPres = 7;
inline constexpr int kCritVol = 8;
inline constexpr int kCritZ = 9;
inline constexpr int kAcentric = 10;
inline constexpr int kStdDensity = 11;
inline constexpr int kDensity = 12;
inline constexpr int kThermCond = 13;
inline constexpr int kViscosity = 14;
inline constexpr int kSurfTension = 15;
}  // namespace srp

// Evaluates the property caches of the stream for the phase selector (0
// whole stream, 1 vapour, 2 liquid, 3 and 4 nothing, 99 all in the order 4
// to 0) and leaves both caches read (or formed) in the slots of position 2,
// the stream current there and the method set current before the call
// current again. Request digits: units 2 uses the caches as they stand in
// their slots; tens above 0 recomputes the vapour and liquid densities.
// Words already flagged are not computed again; the caches are written back
// only when something was computed. Statuses above. A cache that cannot be
// formed ends the run (kMsgNoCache). The unused argument is left out.
void SRPROP(INTEGER request, INTEGER stream, INTEGER phase, INTEGER& status);

// Constant-based mixture properties of one phase into the wet and dry parts
// at real positions wet and dry (element wet + w is word w): critical
// constants, and for phase codes other than 4 the molecular weight, the
// acentric factor and the standard liquid density, from the water-free
// composition x(1..nc) of a phase of amount total holding water of its
// water component iwat. status 0, or 1 when a value came out undefined (a
// component constant undefined). The constant words are flagged in the dry
// cache.
void SRPR01(INTEGER phase, INTEGER iwat, const REAL* x, REAL total, REAL water, INTEGER wet,
            INTEGER dry, INTEGER len, INTEGER& status, INTEGER nc);

// True when word w of the part of the phase code in the cache of the
// selection code is still to compute (its flag digit is 0); false also when
// that cache is not laid out or has no such part.
bool CKISPT(INTEGER phase, INTEGER w, INTEGER cache);

// Marks word w of that part computed.
void STISPT(INTEGER phase, INTEGER w, INTEGER cache);

// Word w of part p of the cache of kind 6 or 7 that SRPROP left: the
// undefined real when that cache was never laid out.
REAL sr_cache_word(INTEGER kind, int part, int w);

// Forgets the densities kept for stream states met again (the open of a
// database calls it: its constants and methods are new).
void srprop_forget();

// Stream summary of SRINF1: molar fractions, mass fractions, molecular
// weights and the phase code.
struct SrSummary {
  REAL vapour = kUndefReal, liquid = kUndefReal, hc_liquid = kUndefReal, water = kUndefReal,
       fourth = kUndefReal;
  REAL mass_vapour = kUndefReal, mass_liquid = kUndefReal, mass_hc_liquid = kUndefReal,
       mass_water = kUndefReal, mass_fourth = kUndefReal, mass_solid = kUndefReal,
       mass_fourth_solid = kUndefReal;
  REAL mw = kUndefReal, mw_liquid = kUndefReal, mw_vapour = kUndefReal, mw_fourth = kUndefReal;
  INTEGER phase = kUndefInt;
};

// Phase codes of SRINF1.
namespace srph {
inline constexpr INTEGER kMixed = 0;
inline constexpr INTEGER kVapour = 1;
inline constexpr INTEGER kLiquid = 2;
inline constexpr INTEGER kSolid = 3;
inline constexpr INTEGER kWater = 5;
}  // namespace srph

// The summary of the stream (made current at position 2). status 1, every
// result undefined, for a stream without rate of either kind; a molecular
// weight that needs an undefined component constant is undefined.
void SRINF1(INTEGER stream, SrSummary& s, INTEGER& status);

}  // namespace tvx
