// Cut points and boiling-point averages of a stream composition.
#pragma once
#include "platform/ftypes.hpp"
#include "platform/fview.hpp"

namespace tvx {

// UOP (Watson) characterisation factor of components i1..i2 of the
// composition x, component iexcl left out. Not built yet: the undefined
// real.
REAL SRUOPK(INTEGER i1, INTEGER i2, INTEGER iexcl, Vec<REAL> x);

}  // namespace tvx
