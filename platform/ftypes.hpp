// Basic types and marker values shared by every subsystem.
#pragma once
#include <cstdint>
#include <limits>

namespace tvx {

using INTEGER = std::int32_t;  // 4-byte integer word
using REAL = double;           // 8-byte working precision
using SINGLE = float;          // 4-byte real

// Marker values stored in records and blocks.
inline constexpr REAL kUndefReal = -1.5e35;        // undefined real
inline constexpr REAL kUndefRealTest = -1.0e35;    // anything below is undefined
inline constexpr INTEGER kUndefInt = -2111111111;  // undefined integer
inline constexpr INTEGER kNone = 990000000;        // "none" / no block
inline constexpr INTEGER kUnassigned = 2111111111; // released index, unassigned handle

inline constexpr bool is_undef(REAL x) { return x < kUndefRealTest; }
// A computed value a caller may use: finite and of a magnitude below the
// undefined marker's (a method run on data of another layout gives NaN or
// values of that order).
inline constexpr bool is_usable(REAL x) { return x == x && x > kUndefRealTest && x < -kUndefRealTest; }

// A working value as a 4-byte real: values beyond its range saturate at the
// largest finite one of their sign (a NaN stays NaN), so that a result too
// large for a single-precision record never reads back as an infinity.
inline constexpr SINGLE to_single(REAL v) {
  constexpr REAL kMax = std::numeric_limits<SINGLE>::max();
  return static_cast<SINGLE>(v > kMax ? kMax : v < -kMax ? -kMax : v);
}

// Stored logicals: true has all bits set, tests look at the lowest bit.
inline constexpr INTEGER kTrue = -1;
inline constexpr INTEGER kFalse = 0;
inline constexpr bool ltest(INTEGER v) { return (v & 1) != 0; }

// The start value of a block type, made once: a start-up copies it into the
// block instead of constructing a new value, whose constructors fill array
// members element by element (a block type's start value depends on no
// state, so one made earlier is the same).
template <class T>
const T& start_value() {
  static const T value{};
  return value;
}

}  // namespace tvx
