// Flash message printer.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// With print level iprint positive, the squeezed text (runs of blanks made
// one, leading blanks removed; at most 250 characters) goes to unit iout;
// with iprint not below the required level ireq it goes to the run-history
// hook.
void FLMESG(INTEGER ireq, INTEGER iprint, INTEGER iout, Str text);

}  // namespace tvx
