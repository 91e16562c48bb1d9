#include "company/cvmeth.hpp"

namespace tvx {

constinit BirchEntries g_pkg_mob;

}  // namespace tvx
