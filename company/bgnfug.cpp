#include "company/bgnfug.hpp"

namespace tvx {

constinit DogwoodEntries g_pkg_br;

}  // namespace tvx
