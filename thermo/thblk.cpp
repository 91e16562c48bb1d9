#include "thermo/thblk.hpp"

namespace tvx {

ThOptionWords g_thopt;
ThControl g_thctl;
EosExchange g_eosx;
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

}  // namespace tvx
