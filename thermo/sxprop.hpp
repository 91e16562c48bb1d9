// Dry-basis stream sums: averages of a component property over a range of a
// composition with and without one component (as a rule water), and the
// water-free composition of a vapour or liquid phase with its water state.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Property kinds of SXPROP.
namespace sxk {
inline constexpr INTEGER kNone = 0;       // fraction sums only, averages 1
inline constexpr INTEGER kMw = 1;         // molecular weight, mole basis
inline constexpr INTEGER kSg = 2;         // specific gravity, mass basis
inline constexpr INTEGER kStdDens = 3;    // standard liquid density, kg/m3
inline constexpr INTEGER kApi = 4;        // API gravity
inline constexpr INTEGER kStdVol = 5;     // standard liquid molar volume, m3/kmol
inline constexpr INTEGER kTc = 101;       // mole-basis averages of component constants
inline constexpr INTEGER kPc = 102;
inline constexpr INTEGER kZc = 103;
inline constexpr INTEGER kOmega = 104;
inline constexpr INTEGER kTb = 105;
inline constexpr INTEGER kCallerVector = 106;  // and above: core index of the caller's REAL vector
}  // namespace sxk

inline constexpr REAL kWaterStdDensity = 999.014;  // kg/m3 at 60 F

// Water state of a phase.
namespace wst {
inline constexpr INTEGER kEmpty = 0;
inline constexpr INTEGER kAllWater = 1;
inline constexpr INTEGER kWaterAndDry = 2;
inline constexpr INTEGER kTraceWater = 3;  // water component below 1e-10
inline constexpr INTEGER kNoWater = 4;     // no water component
}  // namespace wst

// Averages over components ifirst..ilast of x (element i for component i),
// with (avg, sum) and without (avgx, sumx) component iexcl.
void SXPROP(INTEGER kind, INTEGER ifirst, INTEGER ilast, INTEGER iexcl, const REAL* x,
            REAL& avgx, REAL& avg, REAL& sumx, REAL& sum);

// Water-free composition xdry(nc) of a phase of fraction f; ifsum 0 takes
// x as normalised, otherwise its sum is formed.
void SXVDRY(INTEGER iwat, INTEGER ifsum, const REAL* x, REAL f, REAL* xdry, REAL& fdry, REAL& fw,
            INTEGER& iwstat, INTEGER nc);

// The same for the hydrocarbon liquid fl, with the free water ffree added.
void SXLDRY(INTEGER iwat, INTEGER ifsum, const REAL* x, REAL fl, REAL ffree, REAL* xdry,
            REAL& fdry, REAL& fw, INTEGER& iwstat, INTEGER nc);

}  // namespace tvx
