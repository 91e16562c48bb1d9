#include "company/spchid.hpp"

namespace tvx {

void SPCHID(INTEGER nc, INTEGER ideriv, REAL, REAL* h, REAL* dhdt) {
  const bool deriv = ideriv % 10 != 0;
  for (INTEGER i = 0; i < nc; ++i) {
    h[i] = kUndefReal;
    if (deriv) dhdt[i] = kUndefReal;
  }
}

void SPCRHO(INTEGER, REAL, REAL, const REAL*, const ThMethodRec&, INTEGER, REAL& z, REAL& rho,
            INTEGER& ierr) {
  z = 0.0;
  rho = 0.0;
  ierr = 1;
}

}  // namespace tvx
