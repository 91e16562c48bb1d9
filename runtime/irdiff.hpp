// Relative comparison of reals, bit masks, index sorts and the ideal-gas
// molar volume.
#pragma once
#include <cmath>

#include "platform/ftypes.hpp"

namespace tvx {

namespace irdiff_detail {
// 0 when a and b are equal within reltol (relative; below 1 by the scaled
// difference against factor, without a division: two zeros are equal, a
// zero against a non-zero is not), else -1 (a < b) or +1. Inline: the
// flashes compare fractions with it on every pass.
template <class T>
inline int reldiff(T a, T b, T factor, T reltol) {
  const int order = a < b ? -1 : 1;
  if ((a > 0 && b < 0) || (a < 0 && b > 0)) return order;
  const T aa = std::fabs(a), ab = std::fabs(b);
  const T h = aa > ab ? aa : ab;
  const T l = aa > ab ? ab : aa;
  const bool equal = h < T(1) ? h * factor - l * factor <= h : (h - l) / h < reltol;
  return equal ? 0 : order;
}
}  // namespace irdiff_detail

// 0 when a and b are equal within the relative tolerance, else -1 (a < b) or +1.
inline int IRDIFF(REAL a, REAL b) {
  return irdiff_detail::reldiff<REAL>(a, b, 4504504504504504.0, 2.22e-16);
}
inline int IDDIFF(REAL a, REAL b) { return IRDIFF(a, b); }
inline int ISDIFF(SINGLE a, SINGLE b) {
  return irdiff_detail::reldiff<SINGLE>(a, b, 8403361.0f, 1.19e-7f);
}

// Bitwise intersection of bits 0..30; 0 when either argument is negative.
INTEGER IBTMSK(INTEGER i, INTEGER j);

// Index sorts: index(1..n) is set to 1..n and permuted so that the keys come
// out in the requested order; the keys are never moved.
void SORTR(int option, int n, const REAL* keys, INTEGER* index);
void SRTDI(int n, const REAL* keys, INTEGER* index);   // ascending
void SRTDIA(int n, const REAL* keys, INTEGER* index);  // ascending by |key|
void SRTDD(int n, const REAL* keys, INTEGER* index);   // descending
void SRTDDA(int n, const REAL* keys, INTEGER* index);  // descending by |key|

// Gaps of the Shell sort for n keys, largest first; returns their count.
int sort_gaps(int n, int* gaps, int maxgaps);

// Ideal-gas molar volume: V = 8.314471 T / P (m3/kmol for K and kPa).
void SETSVV(REAL t, REAL p, REAL& v);

inline constexpr REAL kGasConstant = 8.314471;  // kJ/(kmol K)

}  // namespace tvx
