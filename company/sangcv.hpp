// Module D_SN: the entry points of a further outside package (heat capacity ratio). The package is not part
// of this library: each entry is an inert body (see company/pkgarg.hpp),
// called through the module's table, which the library never changes.
#pragma once
#include "company/pkgarg.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Entry table of module D_SN, in the module's order.
struct SnEntries {
  pkg::Entry<6>* SANGCV = pkg::returns;
};
extern SnEntries g_pkg_sn;

}  // namespace tvx
