// Module D_TY: the entry points of a further outside package (distillation curve conversions). The package is not part
// of this library: each entry is an inert body (see company/pkgarg.hpp),
// called through the module's table, which the library never changes.
#pragma once
#include "company/pkgarg.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Entry table of module D_TY, in the module's order.
struct TyEntries {
  pkg::Entry<7>* ORESEN = pkg::returns;
  pkg::Entry<3>* TBPAS = pkg::returns;
};
extern TyEntries g_pkg_ty;

}  // namespace tvx
