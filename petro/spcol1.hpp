// Column operands of specs: the rate of a tray stream, a draw value of the
// column, and the overhead items (reflux liquid, vapour and liquid shares
// of the top tray, top temperature and its rise over the tray below).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

namespace spc {
inline constexpr INTEGER kRateCode = 211;    // stream property code: rate in a basis
inline constexpr int kDrawSector = 6;        // real sector of the draw values
inline constexpr int kDrawName = 32;         // operand words 32-34: a draw's name (element < 1)
inline constexpr int kTrayCountWord = 4;     // integer sector 1: number of trays
inline constexpr int kChangedWord = 9;       // integer sector 1: set to 1 by a put in mode 4
inline constexpr INTEGER kPutMode = 4;       // spec header word 1 of a put that marks the column
inline constexpr INTEGER kGet = 1, kPut = 2;
// Items of SPCOL3.
inline constexpr INTEGER kRefluxLiquid = 26, kVapourShare = 27, kLiquidShare = 28, kTopTemp = 29,
                         kTopRise = 30;
}  // namespace spc

// Rate (code 211, basis defaulted) of a tray stream: stream-kind selector 1
// keeps the kind of word 10 (liquid when below 1), 2 the vapour, other
// values leave the kind undefined; the tray is `tray`, read through SPECSR
// with the stream selector. The record is unchanged on exit.
void SPCOL1(INTEGER n, INTEGER* rec, INTEGER len, INTEGER kind_sel, INTEGER tray, INTEGER selector,
            REAL& value, REAL extra);

// Gets (op 1) or puts (op 2) draw value word 19 (below 1: the draw named by
// words 32-34) of the unit of word 5, in its parent column's real sector 6
// (SPDWAT). A put while the current spec's
// header word 1 is 4 also sets the column's integer sector 1 word 9 to 1.
// A get is undefined when the column holds no such draw.
void SPCOL2(INTEGER n, INTEGER op, INTEGER* rec, INTEGER len, REAL& value);

// Items 26-30 of the column of word 5 with n trays: 26 the liquid rate
// leaving tray n - 1; 27 V / (V + L) of the total rates leaving tray n (V
// alone when V + L <= 0), 28 one minus that; 29 the vapour temperature of
// tray n, 30 its rise over tray n - 1. Undefined for other items and when a
// tray cannot be read. The record is unchanged on exit.
void SPCOL3(INTEGER item, REAL& value, INTEGER* rec, INTEGER len, INTEGER n);

}  // namespace tvx
