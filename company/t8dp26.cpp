#include "company/t8dp26.hpp"

namespace tvx {

constinit CedarPropEntries g_pkg_shl2;

}  // namespace tvx
