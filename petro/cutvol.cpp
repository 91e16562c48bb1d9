#include "petro/cutvol.hpp"

namespace tvx {

REAL SRUOPK(INTEGER, INTEGER, INTEGER, Vec<REAL>) { return kUndefReal; }

}  // namespace tvx
