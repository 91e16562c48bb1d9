// Evaluation of all requested refinery properties of the current stream
// into its auxiliary records: kind 31 the generic set (101 values and 101
// tags), kind 12 the user set (60 values).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

namespace stsp {
inline constexpr INTEGER kGenericKind = 31;
inline constexpr INTEGER kUserKind = 12;
inline constexpr INTEGER kMsgNoRecord = 1990100000;  // the record can be neither read nor formed
inline constexpr REAL kTempFloor = 10.0;             // K, floor of the temperature class
}  // namespace stsp

// True when value v of generic property k (value class cls) is plausible:
// a temperature above 10 K, any other value above 0. The signed indices
// VIND (36) and PEN (37) may be negative: only undefined fails for them.
bool rp_plausible(INTEGER k, INTEGER cls, REAL v);

// Evaluates set iset (1 generic, other user) for the current stream (number
// istrm, at position 2) with its composition x(1..nc) and pressure p (kPa):
// requested generic properties 2..101 (but 54..58, kept as they are) by
// STNAMP with their request tags, the others undefined with tag 0, each
// requested value failing the plausibility test undefined (the Cedar
// edition keeps values at or below 0 outside the temperature class); the
// value classes come from the edition's default columns; user slots by
// their user numbers (below 1: undefined). The record is created when the
// stream has none, and saved. A record that can be neither read nor formed
// ends the run (1990100000, stream number and status in value slots 1, 2).
void STSPRP(const REAL* x, INTEGER nc, INTEGER iset, INTEGER istrm, REAL p);

}  // namespace tvx
