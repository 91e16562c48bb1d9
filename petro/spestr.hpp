// Stream property codes of specs: the stream operand reader SPESTR makes
// the stream current (in its own method set when the option asks for it)
// and hands the operand record to the reader of the code's hundred: header
// words, rates and fractions in a basis (2xx), average component properties
// and heating values (3xx), transport properties (5xx), contents, ratios and
// auxiliary data (7xx) and 801.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Basis code digits (operand word 11).
namespace spb {
inline constexpr INTEGER kAll = 1, kDry = 2;                    // ten-thousands digit
inline constexpr INTEGER kAmount = 1, kFraction = 2, kPercent = 3, kPpm = 4;  // hundreds digit
inline constexpr INTEGER kMole = 1, kMass = 2, kStdLiquid = 3, kStdGas = 4;   // tens digit
}  // namespace spb

// GCL option word: above 0, stream operands are read in the stream's own
// method set.
inline constexpr int kGclStreamOwnSet = 23;

// Message of a code 802-899 request (electrolyte codes not served).
inline constexpr INTEGER kSpe800Codes = 802;

// Stream operand: value of stream property code (word 13) of the stream of
// position 2 (word 3 = 1) or of word 4. norm 0 normalises phase
// compositions; extra is handed to the distillation and refinery readers. A
// stream without a defined molar rate gives 0.0 for every code but 201 and
// 202; a code this layer does not answer leaves the value as preset, and a
// value that cannot be formed is undefined. The method set current on entry
// is current again on every exit.
void SPESTR(INTEGER n, const INTEGER* rec, INTEGER len, REAL& value, INTEGER& norm, REAL extra);

// Readers of the code hundreds (stream at position 1); status is set to 0.
void SPE200(INTEGER n, const INTEGER* rec, INTEGER len, INTEGER& status, REAL& value, INTEGER norm);
void SPE300(INTEGER n, const INTEGER* rec, INTEGER len, INTEGER& status, REAL& value, INTEGER norm);
void SPE500(INTEGER n, const INTEGER* rec, INTEGER len, INTEGER& status, REAL& value);
void SPE700(INTEGER n, const INTEGER* rec, INTEGER len, INTEGER& status, REAL& value, INTEGER norm);
void SPE800(INTEGER n, const INTEGER* rec, INTEGER len, INTEGER& status, REAL& value);

// Gross and net heating values per standard volume (kJ/m3 at the standard
// conditions of the arena head) and Wobbe index of the composition x of n
// components; all 0 for (nearly) pure water. status 0.
void GHVLHV(const REAL* x, INTEGER n, REAL& gross, REAL& net, REAL& wobbe, INTEGER& status);

}  // namespace tvx
