// Hyper-dual numbers: a value with its derivatives along two directions and
// the mixed second derivative, exact to rounding. Used to differentiate
// residual Helmholtz energies in temperature, density and composition.
#pragma once
#include <cmath>

#include "platform/ftypes.hpp"

namespace tvx {

struct HDual {
  REAL v = 0, d1 = 0, d2 = 0, d12 = 0;
  constexpr HDual() = default;
  constexpr HDual(REAL x) : v(x) {}  // NOLINT: constants convert implicitly
  constexpr HDual(REAL x, REAL a, REAL b, REAL ab) : v(x), d1(a), d2(b), d12(ab) {}
};

// f(x) from f(v), f'(v), f''(v).
inline HDual hd_apply(const HDual& x, REAL f, REAL f1, REAL f2) {
  return {f, f1 * x.d1, f1 * x.d2, f1 * x.d12 + f2 * x.d1 * x.d2};
}

inline HDual operator+(const HDual& a, const HDual& b) {
  return {a.v + b.v, a.d1 + b.d1, a.d2 + b.d2, a.d12 + b.d12};
}
inline HDual operator-(const HDual& a, const HDual& b) {
  return {a.v - b.v, a.d1 - b.d1, a.d2 - b.d2, a.d12 - b.d12};
}
inline HDual operator-(const HDual& a) { return {-a.v, -a.d1, -a.d2, -a.d12}; }
inline HDual operator*(const HDual& a, const HDual& b) {
  return {a.v * b.v, a.d1 * b.v + a.v * b.d1, a.d2 * b.v + a.v * b.d2,
          a.d12 * b.v + a.d1 * b.d2 + a.d2 * b.d1 + a.v * b.d12};
}
inline HDual inv(const HDual& a) {
  const REAL r = 1 / a.v;
  return hd_apply(a, r, -r * r, 2 * r * r * r);
}
inline HDual operator/(const HDual& a, const HDual& b) { return a * inv(b); }
inline HDual& operator+=(HDual& a, const HDual& b) { return a = a + b; }
inline HDual& operator-=(HDual& a, const HDual& b) { return a = a - b; }
inline HDual log(const HDual& a) { return hd_apply(a, std::log(a.v), 1 / a.v, -1 / (a.v * a.v)); }
inline HDual pow(const HDual& a, REAL r) {
  const REAL f = std::pow(a.v, r);
  return hd_apply(a, f, r * f / a.v, r * (r - 1) * f / (a.v * a.v));
}

}  // namespace tvx
