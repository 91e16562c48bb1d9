// Boundary to the user-added transport methods (codes 901 to 905 of the
// transport slots): UTRANS fills the user blocks and a work vector, loads the
// slot's method data and runs UTRAN1 .. UTRAN5 by the code; the result comes
// back in internal units. The delivered routines are templates: UTRAN1 and
// UTRAN2 hold samples behind the guard word, UTRAN3 to UTRAN5 report an
// invalid call; a template's report does not end the run.
#pragma once
#include <array>

#include "platform/ftypes.hpp"

namespace tvx {

namespace utr {
inline constexpr int kWork = 310;       // work vector length
inline constexpr int kFirstX = 11;      // first mole fraction in the work vector
inline constexpr int kRoutines = 5;     // UTRAN1 .. UTRAN5
inline constexpr INTEGER kConductivity = 1, kViscosity = 2, kSurface = 3;  // transport kinds
inline constexpr INTEGER kInvalid = 2;  // status: a template answered (value 0)
}  // namespace utr

using TransportRoutine = void (*)(INTEGER phase, INTEGER kind, SINGLE* work, SINGLE& value);
// UTRAN1 .. UTRAN5 by number; a test may replace an entry.
extern std::array<TransportRoutine, utr::kRoutines> g_utran_routines;

// Start-up state of the routine table.
void utrans_forget();

// Transport property of kind (1 conductivity W/(m K), 2 viscosity Pa s,
// 3 surface tension N/m) by the user method of code for slot (its method data
// block, when it has one, is read on every call), phase 1 vapour or 2 liquid,
// N mole fractions x at T (K) and P (kPa). value in internal units; status 0,
// or utr::kInvalid when a template reported an invalid call (value 0).
void UTRANS(INTEGER code, INTEGER slot, INTEGER kind, INTEGER phase, INTEGER n, const REAL* x,
            REAL t, REAL p, REAL& value, INTEGER& status);

void UTRAN1(INTEGER phase, INTEGER kind, SINGLE* work, SINGLE& value);
void UTRAN2(INTEGER phase, INTEGER kind, SINGLE* work, SINGLE& value);

}  // namespace tvx
