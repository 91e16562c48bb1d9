#include "thermo/enthal.hpp"

#include "thermo/mstat.hpp"

namespace tvx {

void ENTROP(INTEGER& ierr) { ierr = kNotAvailable; }

}  // namespace tvx
