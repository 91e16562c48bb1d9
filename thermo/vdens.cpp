#include "thermo/vdens.hpp"

#include "thermo/mstat.hpp"

namespace tvx {

void VDENS(INTEGER, REAL& rhodry, REAL& rho, REAL& fvdry, REAL& fv, INTEGER& ierr) {
  rhodry = rho = fvdry = fv = kUndefReal;
  ierr = kNotAvailable;
}

}  // namespace tvx
