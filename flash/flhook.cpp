#include "flash/flhook.hpp"

namespace tvx {

constinit FlashHooks g_flash_hooks;

void flash_spec_value(INTEGER n, INTEGER code, REAL& target, REAL& value, REAL& residual, REAL& tol,
                      INTEGER& flag) {
  if (g_flash_hooks.speval != nullptr) {
    g_flash_hooks.speval(n, code, target, value, residual, tol, flag);
    return;
  }
  target = residual = 0.0;
  value = kUndefReal;
  flag = kSpecUndefined;
}

REAL flash_thermo_item(INTEGER iset, INTEGER i, INTEGER item) {
  return g_flash_hooks.thermo_item != nullptr ? g_flash_hooks.thermo_item(iset, i, item)
                                              : kUndefReal;
}

}  // namespace tvx
