#include "thermo/thblk.hpp"

#include "datamgr/syinit.hpp"

namespace tvx {

ThOptionWords g_thopt;
ThControl g_thctl;
UserMethodSwitches g_usw;
ThWorkPointers g_twp;
SecondLiquidPointers g_l2p;

void thblk_forget() {
  g_thopt = ThOptionWords{};
  g_thctl = ThControl{};
  g_eosx = EosExchange{};
  g_usw = UserMethodSwitches{};
  g_twp = ThWorkPointers{};
  g_l2p = SecondLiquidPointers{};
}
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_thblk_forget_registered = sy_register_forget(thblk_forget);

}  // namespace tvx
