#include "company/sangcv.hpp"

namespace tvx {

constinit SnEntries g_pkg_sn;

}  // namespace tvx
