// Phase-fraction stage of the vapour-liquid-liquid flash at fixed
// temperature and pressure: K-values of both liquids from the current
// compositions, then the three-phase balance solved for the phase fractions
// by bounded least squares, until the K-values settle; a phase that the
// balance cannot hold is eliminated and the stage repeated with two phases,
// and a feed that does not split at all comes back as one phase.
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

// Result codes of the vapour-liquid-liquid stages (FLAS3O, FLASH3).
namespace vlr {
inline constexpr INTEGER kSolved = 0;
inline constexpr INTEGER kNotConverged = 1;  // FLASH3: Newton limit or fractions out of band
inline constexpr INTEGER kKFailed = 11;      // a K-value call failed
inline constexpr INTEGER kNoFractions = 21;  // FLASH3: a composition sums to zero or less
inline constexpr INTEGER kOutOfRange = 31;   // FLASH3: a fraction beyond +-10
inline constexpr INTEGER kFailed = 99;       // iteration limit or solver failure
}  // namespace vlr

// Vectors the residual routine reads: the feed and the slot-2 and slot-3
// ratio vectors (FLAS3O points them at its arguments before each solve; the
// component count and the active slot count are words 7 and 8 of the
// three-phase flash state).
struct FlluncData {
  const REAL* z = nullptr;
  const REAL* kxy = nullptr;
  const REAL* kzy = nullptr;
};
extern FlluncData g_fllunc;

// Residuals of the balance for the least-squares solver (runtime/nonln.hpp):
// with three slots f1 = a b, f2 = (1 - a) b, f3 = 1 - b and D = f1 + f2 KXY
// + f3 KZY, F(k) = sum z r_k / D - 1 with r = 1, KXY, KZY; with two slots
// f1 = a, f2 = 1 - a and F(1), F(2). iflag 1: residuals only; else also the
// Jacobian fjac(m, n), column-major. n is not read.
void FLLUNC(INTEGER& iflag, INTEGER m, INTEGER n, const REAL* v, REAL* f, REAL* fjac);

// True when the residuals f of the count active slots are those of a
// balance that holds: each slot's residual within 1e-6 of the feed's sum
// offset (sum z - 1), the offset every slot carries when the balance holds
// at fixed K-values. A phase the balance cannot hold leaves 1e-5 and more
// on some slot.
bool balance_stands(const std::array<REAL, 3>& f, int count, REAL offset);

// The stage. Phases: liquid 1 (thetax, x), vapour (thetay, y), liquid 2
// (thetaz, w). kxy, kzy: slot ratio vectors, on a normal end K1 = y/x and
// K2 = y/w; strkxy, strkzy: previous ratios; k1, k2: the K-value sets of the
// last iteration. ifixlw 2 with ftotlq >= 1: liquid-liquid mode (no vapour).
// ierr: vlr::kSolved, kKFailed, kFailed. Failure texts go by the message
// threshold (vlle.hpp). Outer iterations that come back to the state of
// a few iterations before (compositions, K-value sets, flags, to the last
// bit), each state of the cycle twice, repeat for good: the stage ends
// where its end tests or its limit would end it, with the same answer,
// without the iterations between.
void FLAS3O(INTEGER nc, const REAL* z, REAL* y, REAL* x, REAL* w, REAL* kxy, REAL* kzy,
            REAL& thetay, REAL& thetax, REAL& thetaz, REAL t, REAL p, INTEGER* flags,
            REAL* strkxy, REAL* strkzy, REAL* k1, REAL* k2, INTEGER ifixlw, REAL ftotlq,
            REAL& arg, INTEGER& ierr, INTEGER iprint, INTEGER iunit, INTEGER threshold);

}  // namespace tvx
