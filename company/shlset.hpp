// Default columns of the refinery property table in the company editions:
// five columns of 101 integers per company, in the form of the standard
// columns (SIMSET). Column 2 is the value class, the only column read.
#pragma once
#include "platform/ftypes.hpp"
#include "platform/fview.hpp"

namespace tvx {

// The Birch, Cedar and Alder columns into c1..c5 (101 elements each).
void MOBSET(Vec<INTEGER> c1, Vec<INTEGER> c2, Vec<INTEGER> c3, Vec<INTEGER> c4, Vec<INTEGER> c5);
void SHLSET(Vec<INTEGER> c1, Vec<INTEGER> c2, Vec<INTEGER> c3, Vec<INTEGER> c4, Vec<INTEGER> c5);
void EXXSET(Vec<INTEGER> c1, Vec<INTEGER> c2, Vec<INTEGER> c3, Vec<INTEGER> c4, Vec<INTEGER> c5);

// The columns of the current edition: Birch, else Cedar, else Alder
// (KSPECL), else the standard ones.
void rp_default_columns(Vec<INTEGER> c1, Vec<INTEGER> c2, Vec<INTEGER> c3, Vec<INTEGER> c4, Vec<INTEGER> c5);

}  // namespace tvx
