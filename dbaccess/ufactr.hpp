// User unit factor block and user component property block: what the
// user-added method routines read of the problem's units and components.
// Filled only on the open-flag branch of the case open.
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

namespace uxp {
inline constexpr int kMaxComp = 300;
inline constexpr int kArrays = 12;
// Arrays of the user component property block that the user-added method
// samples read (English units).
inline constexpr int kLibNo = 1;   // library number
inline constexpr int kMw = 2;      // molar mass, lb/lbmol
inline constexpr int kTc = 3;      // critical temperature, R
inline constexpr int kPc = 4;      // critical pressure, psia
inline constexpr int kOmega = 5;   // acentric factor
inline constexpr int kSg = 6;      // specific gravity 60/60 F
inline constexpr int kTb = 7;      // normal boiling point, R
inline constexpr int kWatson = 8;  // Watson characterisation factor
}  // namespace uxp

// Factors and offsets from the problem's input units to the fixed units of
// the user-added routine interface: x_fixed = factor * x_input + offset.
struct UserUnitFactors {
  SINGLE t_factor = 0, t_offset = 0;  // temperature to degrees Rankine
  SINGLE p_factor = 0, p_offset = 0;  // pressure to psia
};

extern UserUnitFactors g_ufact;

// User component property block: 12 arrays of 300 per-component values of
// the class-1 components for the user-added routines.
struct UserCompProps {
  std::array<std::array<SINGLE, uxp::kMaxComp>, uxp::kArrays> a = {};
  SINGLE& v(int arr, int i) { return a[static_cast<std::size_t>(arr - 1)][static_cast<std::size_t>(i - 1)]; }
  SINGLE v(int arr, int i) const { return a[static_cast<std::size_t>(arr - 1)][static_cast<std::size_t>(i - 1)]; }
};

extern UserCompProps g_uxprop;

// Fills the user unit factor block from the unit tables.
void UFACTR();

// Clears the user component property block.
void UXPROP();

// Start-up state: both blocks 0.
void ufactr_forget();

}  // namespace tvx
