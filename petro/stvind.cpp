#include "petro/stvind.hpp"

#include <cmath>

namespace tvx {

namespace {
// Breakpoints of the 100 C viscosity (cSt) between the rows of the table.
constexpr REAL kViscosityBreaks[] = {3.9, 4.6, 4.9, 6.2, 6.7, 7.1, 9.5, 22.0, 45.0, 70.0};
constexpr int kLogRows = 10;
// Rows 1-10: log10 H = (a L + b) L + c and log10 L = (d L + e) L + f, L = log10 Y.
struct IndexRow {
  REAL a, b, c, d, e, f;
};
constexpr IndexRow kIndexRows[kLogRows] = {
    {0.2356, 1.387, 0.3652, 0.2413, 1.443, 0.4465},
    {0.5081, 1.0296, 0.4874, 3.142, -1.9648, 1.4465},
    {0.5919, 0.9097, 0.53, 0.6011, 1.3792, 0.3472},
    {-1.0723, 3.1923, -0.2527, -2.1553, 5.1867, -0.9678},
    {1.9907, -1.6567, 1.6665, 4.1335, -4.7913, 2.9903},
    {-3.4882, 7.4051, -2.0805, -0.7658, 3.3298, -0.3751},
    {-0.4664, 2.3619, 0.0227, -0.7105, 3.0944, -0.215},
    {0.0867, 1.27, 0.5618, 0.148, 1.3967, 0.6251},
    {0.0526, 1.3505, 0.5156, 0.0836, 1.5678, 0.5121},
    {0.1104, 1.1762, 0.6466, 0.0387, 1.7278, 0.3708},
};
// Row 11 (Y >= 70 cSt), ASTM D2270 eqs. (3) and (2): quadratics in Y itself.
constexpr IndexRow kHighRow{0.1684, 11.85, -97.0, 0.8353, 14.67, -216.0};
constexpr REAL kIndexScale = 0.00715;  // ASTM D2270 eq. (6)
constexpr REAL kMaxExponentN = 25.0;
constexpr REAL kMaxLogViscosity = 30.0;
constexpr REAL kTinyDifference = 1e-20;
constexpr REAL kV50MinViscosity = 0.15;
constexpr REAL kConradsonPerRamsbottom = 1.459;
constexpr REAL kRamsbottomExponent = 1.144164800643921;
}  // namespace

REAL viscosity_index(REAL u, REAL y) {
  if (!(u > 0.0) || !(y > 0.0)) return kUndefReal;
  int row = 0;
  while (row < kLogRows && !(kViscosityBreaks[row] > y)) ++row;
  const REAL ly = std::log10(y);
  REAL p = 0.0;  // log10 H
  REAL q = 0.0;  // log10 L
  if (row < kLogRows) {
    const IndexRow& r = kIndexRows[row];
    p = (r.a * ly + r.b) * ly + r.c;
    q = (r.d * ly + r.e) * ly + r.f;
  } else {
    p = std::log10((kHighRow.a * y + kHighRow.b) * y + kHighRow.c);
    q = std::log10((kHighRow.d * y + kHighRow.e) * y + kHighRow.f);
  }
  if (ly == 0.0) return kUndefReal;  // Y = 1 cSt: N has no value
  const REAL n = (p - std::log10(u)) / ly;
  if (n >= 0.0) {
    if (n > kMaxExponentN) return kUndefReal;
    return 100.0 + (std::pow(10.0, n) - 1.0) / kIndexScale;
  }
  if (std::fabs(q) > kMaxLogViscosity || std::fabs(p) > kMaxLogViscosity) return kUndefReal;
  const REAL d = std::pow(10.0, q) - std::pow(10.0, p);
  if (std::fabs(d) < kTinyDifference) return d;
  return 100.0 * (std::pow(10.0, q) - u) / d;
}

REAL v50_value(REAL v) {
  if (!(v > kV50MinViscosity)) return kUndefReal;
  return 33.5 * std::log10(std::log10(v + 0.85)) + 19.2;
}

REAL ramsbottom_residue(REAL ccr) {
  if (!(ccr > 0.0)) return 0.0;
  return std::pow(ccr / kConradsonPerRamsbottom, kRamsbottomExponent);
}

}  // namespace tvx
