#include "company/edlwsl.hpp"

namespace tvx {

void EDLWSL(REAL& xw, REAL& dxwdt) {
  xw = 1e-6;
  dxwdt = 0.0;
}

}  // namespace tvx
