// Tolerance block: 8-byte tolerances of the flash and numeric routines,
// addressed by word number from 1 and preset by the tolerance set-up.
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

namespace tol {
inline constexpr int kCount = 23;
inline constexpr int kFlashHook = 5;      // the word the client hook may change
inline constexpr int kBracketRel = 20;    // relative minimum bracket width (three-point root)
inline constexpr int kExtrapStep = 21;    // default step fraction of the extrapolation
inline constexpr int kExtrapStall = 22;   // stall tolerance of the extrapolation
inline constexpr int kExtrapProbe = 23;   // probe step fraction of the extrapolation
// Words 1..23 as the set-up presets them.
inline constexpr std::array<REAL, kCount> kDefaults = {
    5e-7, 0.9999995, 1e-5, 1e-3, 1e-3, 1e-5, 1e-5, 5e-7, 0.9999995, 0.999999, 0.999995, 1e-10,
    1e10, 1e-6, 0.999999, 0.9999, 1e-3, 1e-6, 1e-6, 1e-6, 1e-6, 5e-7, 1e-6};
inline constexpr REAL kFlashFloor = 1e-12;
inline constexpr REAL kVf1 = 1e-3;        // vapour-fraction tolerance word 1
inline constexpr REAL kVf3 = 5e-5;        // vapour-fraction tolerance word 3
inline constexpr REAL kVf2Factor = 0.9;   // word 2 = 0.9 x word 1
inline constexpr REAL kVf4Factor = 0.2;   // word 4 = 0.2 x word 3
}  // namespace tol

struct TolBlock {
  std::array<REAL, tol::kCount> rw = tol::kDefaults;
  REAL flash_floor = tol::kFlashFloor;  // passed by the flash solvers
  // Vapour-fraction flash tolerances, words 1..4.
  std::array<REAL, 4> vf = {tol::kVf1, tol::kVf2Factor * tol::kVf1, tol::kVf3,
                            tol::kVf4Factor * tol::kVf3};
  REAL& w(int k) { return rw[static_cast<std::size_t>(k - 1)]; }
  REAL w(int k) const { return rw[static_cast<std::size_t>(k - 1)]; }
  REAL& v(int k) { return vf[static_cast<std::size_t>(k - 1)]; }
  REAL v(int k) const { return vf[static_cast<std::size_t>(k - 1)]; }
};

extern TolBlock g_tol;

// Presets the tolerance block, the flash floor and the vapour-fraction flash
// tolerances, letting the client hook ICITOL (runtime/tlvlmx.hpp) change word 5 and vapour-fraction words
// 1 and 3 before words 2 and 4 are derived from them.
void TOLX1();

}  // namespace tvx
