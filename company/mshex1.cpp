#include "company/mshex1.hpp"

namespace tvx {

constinit CedarUtilEntries g_pkg_shl;

}  // namespace tvx
