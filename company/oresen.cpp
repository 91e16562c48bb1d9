#include "company/oresen.hpp"

namespace tvx {

constinit TyEntries g_pkg_ty;

}  // namespace tvx
