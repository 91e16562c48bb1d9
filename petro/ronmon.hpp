// Octane numbers of a refinery blend: research and motor octane by the
// hydrocarbon-type interaction model, from the component octanes and the
// olefin, aromatic and saturate contents that other refinery properties of
// set 1 hold per component.
#pragma once
#include "petro/rpblend.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Refinery property numbers read by the octane model.
namespace ronp {
inline constexpr INTEGER kRon = 45;
inline constexpr INTEGER kMon = 46;
inline constexpr INTEGER kAro1 = 8, kAro2 = 9, kAro3 = 10, kAro4 = 11, kAro5 = 12, kAro7 = 13;
inline constexpr INTEGER kAroTotal = 14;
inline constexpr INTEGER kNaphthene = 15;
inline constexpr INTEGER kParN = 16, kParI = 17, kParA = 18, kParP = 19;
inline constexpr INTEGER kParTotal = 20;
inline constexpr INTEGER kOle1 = 21, kOleB = 22, kOleC = 23;
}  // namespace ronp

// Columns of the group fraction table.
namespace rgrp {
inline constexpr int kOlefins = 1;
inline constexpr int kAromatics = 2;
inline constexpr int kSaturates = 3;
inline constexpr int kCount = 3;
}  // namespace rgrp

// Flag of RONLD2 for a group property stored on a basis other than liquid
// volume.
inline constexpr INTEGER kRonWrongBasis = -3;

using RpFetch = RpFetched (*)(INTEGER iprop);

// Octane number iprop (45 RON, 46 MON) of the composition x of nc
// components with component octanes v: 371, 372, 374, 375 the common blend;
// 373 the interaction model (RONSIM); 378 in the Cedar edition the logistic
// transform of the blended index (CVSYMS with a, b); any other code no value
// (value as the caller set it).
void RONMON(INTEGER iprop, INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc,
            REAL a, REAL b, REAL& value);

// Octane number iprop (45 RON, else MON) of the composition x (mole
// fractions, nc components) with component octanes v: the interaction
// model over the liquid-volume fractions with the group fractions of set 1.
// A composition without liquid volume gives 0.
void RONSIM(INTEGER iprop, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL& value);

// Group fraction table g (leading dimension nc, 3 columns: olefins,
// aromatics, saturates) from refinery property set 1, rows normalised.
void RONLD1(INTEGER level, INTEGER nc, REAL* g);
// The same with the property data from fetch.
void ron_load(INTEGER level, INTEGER nc, REAL* g, RpFetch fetch);

// Adds the component values of property iprop to column icol of g when the
// property is stored on the liquid-volume basis (3); ierr the fetch's flag,
// -3 for another basis (nothing added).
void RONLD2(INTEGER level, INTEGER iprop, INTEGER icol, INTEGER nc, REAL* g, INTEGER& ierr,
            RpFetch fetch);

// The model proper: x mole fractions, w volume fractions (unit sum), v the
// component octanes, g the group fractions (nc rows, n3 = 3 columns), work
// vectors b (interaction-free octanes, nc), h (pair defects, nc by nc) and
// d (nc). value the blend octane.
void RONSSI(INTEGER iprop, INTEGER ibasis, const REAL* x, const REAL* w, const REAL* v,
            INTEGER nc, INTEGER n3, const REAL* g, REAL* b, REAL* h, REAL* d, INTEGER level,
            REAL& value);

}  // namespace tvx
