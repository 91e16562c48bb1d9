// Distillation and vapour-pressure codes 400-499 of a stream operand: the
// temperature of a curve at a percent, the TBP cut point of a column
// product, and the Reid and true vapour pressures.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Words of the 44-word operand record read here (1-based).
namespace opw {
inline constexpr int kLength = 44;
inline constexpr int kSelector = 3;  // 1: the stream at position 2, else word 4
inline constexpr int kStream = 4;
inline constexpr int kPhase = 10;    // phase code of SETPHC
inline constexpr int kCode = 13;     // stream property code
inline constexpr int kOption1 = 14;  // RVP method (404), feed stream (406)
inline constexpr int kOption2 = 15;  // basis (400), pressure (403)
inline constexpr int kOption3 = 16;  // 1: read the curve at the percent
}  // namespace opw

// Property codes of SPE400.
namespace p400 {
inline constexpr INTEGER kTbp = 400;
inline constexpr INTEGER kD86 = 401;
inline constexpr INTEGER kTbp10 = 402;
inline constexpr INTEGER kD1160 = 403;
inline constexpr INTEGER kRvp = 404;
inline constexpr INTEGER kTvp = 405;
inline constexpr INTEGER kCutPoint = 406;
inline constexpr INTEGER kD2887 = 409;
}  // namespace p400

// Value of property code op(13) of the stream shown at position 1 into
// result: a curve code (400-403, 409) reads its curve (of the composition
// of phase op(10)) at pct percent when op(16) is 1 (the end values outside
// the initial- and end-point percents) and otherwise leaves result as the
// caller set it; code 406 gives the TBP cut point of stream op(14) at the
// cumulative volume percent of the products up to stream op(4). The
// undefined real when no curve can be formed (no liquid volume, D86 method
// word 5, a D86 method without conversion) and for codes 407, 408 and
// 410-499. Codes 404 and 405 give the Reid (psi, by the operand's or the
// options' method) and true (kPa) vapour pressures of the composition. ispec is
// not read; ierr is the status handed to the vapour-pressure routines;
// norm goes to SETPHC and CUTTBP.
void SPE400(INTEGER ispec, const INTEGER* op, INTEGER len, INTEGER& ierr, REAL& result, INTEGER norm,
            REAL pct);

}  // namespace tvx
