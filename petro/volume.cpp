#include "petro/volume.hpp"

#include "thermo/mstat.hpp"

namespace tvx {

void SDENS(INTEGER, REAL& molar, REAL& mass, REAL& second, REAL& mixture, REAL& frac1, REAL& frac2,
           INTEGER& ierr) {
  molar = mass = second = mixture = frac1 = frac2 = kUndefReal;
  ierr = kNotAvailable;
}

}  // namespace tvx
