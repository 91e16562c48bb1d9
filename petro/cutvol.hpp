// Cut points and boiling-point averages of a stream composition: the TBP
// cut point of a column product, the initial and final boiling points, the
// mean, cubic and molal average boiling points and the Watson
// characterisation factor.
#pragma once
#include "platform/ftypes.hpp"
#include "platform/fview.hpp"

namespace tvx {

// Keys and codes of STIFBP and STMABP.
namespace abp {
inline constexpr INTEGER kInitial = 60;   // STIFBP: initial boiling point
inline constexpr INTEGER kFinal = 61;     // STIFBP: final boiling point
inline constexpr INTEGER kMean = 85;      // STMABP: mean average boiling point
inline constexpr INTEGER kCubic = 86;     // STMABP: cubic average
inline constexpr INTEGER kMolal = 87;     // STMABP: molal average
inline constexpr INTEGER kOwnCode = 373;  // STMABP: the averages formed here
inline constexpr INTEGER kPackageCode = 387;  // STMABP: the package routine (inert)
}  // namespace abp

// Column unit words read by CUTVOL (integer sector, word).
namespace cut {
inline constexpr INTEGER kFeedCountSector = 16;  // word 1: number of feeds
inline constexpr INTEGER kFeedSector = 3;        // word i: stream of feed i
inline constexpr INTEGER kProductSector = 81;    // words 10(i-1)+1..10i: products of feed i
inline constexpr INTEGER kProductsPerFeed = 10;
inline constexpr int kSpecStreamWord = 3;        // integer sector 1 of the current spec
}  // namespace cut

// Cumulative liquid-volume percent pct of feed stream ifeed that the
// products of its feed slot of the column being calculated take, up to and
// including product stream iprod; 0.0 when it cannot be formed (no feed
// volume, no column, an unknown stream). The stream positions are as before.
void CUTVOL(INTEGER ifeed, INTEGER iprod, REAL& pct);

// TBP temperature (K) of stream istrm at pct percent: the natural spline
// through the volume-basis TBP at 100 k, 5, ..., 95, 100 j percent. The
// undefined real without a curve (no liquid volume, D86 method word 5, an
// unknown stream). norm is handed to SETPHC. Position 1 is as before.
void CUTTBP(INTEGER istrm, REAL pct, INTEGER norm, REAL& result);

// Initial (key 60) or final (61) boiling point of the composition x(1..nc)
// on the weight basis: the 0 % or 100 % point of the weight TBP; the
// undefined real for another key or without a curve.
void STIFBP(INTEGER key, REAL* x, INTEGER nc, REAL& result);

// Mean (85), cubic (86) or molal (87) average boiling point (K) of the
// composition x(1..nc) for code 373, water left out; 0.0 for other keys
// and codes; the undefined real for code 387 (the package routine answers
// nothing), when the flows sum to zero or a present component has an
// undefined boiling point, molecular weight or gravity.
void STMABP(INTEGER key, INTEGER code, REAL* x, INTEGER nc, REAL& result);

// UOP (Watson) characterisation factor of components i1..i2 of the
// composition x, component iexcl left out: the mass average of
// (1.8 Tb)^(1/3) / SG. The undefined real when a present component has an
// undefined boiling point or gravity; 0.0 for an empty range.
REAL SRUOPK(INTEGER i1, INTEGER i2, INTEGER iexcl, Vec<REAL> x);

}  // namespace tvx
