// Refinery index properties of the Cedar edition: ring, aromatic, structure
// and grade indices, Ramsbottom carbon residue, V50 value and viscosity
// index of a stream, each from other properties of the same stream (set 1),
// with the index correlations they use.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Generic property numbers of the index routines and their inputs.
namespace rpx {
inline constexpr INTEGER kKvis = 1;
inline constexpr INTEGER kSulf = 5;
inline constexpr INTEGER kV50 = 35;
inline constexpr INTEGER kVind = 36;
inline constexpr INTEGER kCcr = 39;
inline constexpr INTEGER kRcr = 40;
inline constexpr INTEGER kChra = 41;
inline constexpr INTEGER kRind = 48;
inline constexpr INTEGER kArin = 49;
inline constexpr INTEGER kGind = 50;
inline constexpr INTEGER kSind = 51;
}  // namespace rpx

// Viscosity temperatures (K) of the index routines: 4-byte constants
// widened, as the code-377 blends compare them with the stored reference
// temperatures exactly.
inline constexpr REAL kT40 = static_cast<REAL>(313.15f);
inline constexpr REAL kT50 = static_cast<REAL>(323.15f);
inline constexpr REAL kT100 = static_cast<REAL>(373.15f);

// The seven index routines, one shape: value preset (0, or undefined for
// STV50 and STVIND); a code other than 378 gives the common blend of the
// property itself (value as preset for codes it does not serve); code 378
// computes the index from the properties of set 1 it needs, and a missing
// required property, or a stream without a D86 curve where the index needs
// its 50 per cent point, leaves the preset.
void STRIND(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value);
void STARIN(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value);
void STSIND(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value);
void STGIND(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value);
void STRCR(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
           REAL& value);
void STV50(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
           REAL& value);
void STVIND(INTEGER iblend, INTEGER ibasis, const REAL* x, const REAL* v, INTEGER nc, REAL a, REAL b,
            REAL& value);

// Ring index from the 50 per cent point t (K), specific gravity sg and
// sulfur content s (wt %), clipped to 0..100.
void RINGIX(REAL t, REAL sg, REAL s, REAL& ridx);

// Aromatic index from the ring index ridx, molecular weight m and the
// carbon-hydrogen weight ratio ch, clipped to 0..100; 0 for ch <= 0 and for
// m <= 3, where the correlation's denominators vanish.
void ARINDX(REAL ridx, REAL m, REAL ch, REAL& aidx);

// Structure and grade indices from the kinematic viscosities at 40 and
// 100 C (cSt); undefined unless both are above 0.
void SINDEX(REAL v40, REAL v100, REAL& sidx);
void GINDEX(REAL v40, REAL v100, REAL& gidx);

}  // namespace tvx
