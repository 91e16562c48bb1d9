#include "thermo/ldens.hpp"

#include "thermo/mstat.hpp"

namespace tvx {

void LDENS(INTEGER, REAL& rhol, REAL& rholt, REAL& rhohc, REAL& fldry, REAL& flt, REAL& flhc,
           INTEGER& ierr) {
  rhol = rholt = rhohc = fldry = flt = flhc = kUndefReal;
  ierr = kNotAvailable;
}

}  // namespace tvx
