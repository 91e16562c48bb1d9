#include "dbaccess/ufactr.hpp"

#include "datamgr/syinit.hpp"
#include "runtime/dmconv.hpp"

namespace tvx {

void ufactr_forget() {
  g_ufact = UserUnitFactors{};
  g_uxprop.clear();
}
// Forgotten by every start-up.
[[maybe_unused]] static const bool g_ufactr_forget_registered = sy_register_forget(ufactr_forget);

void UFACTR() {
  REAL f = 0.0, o = 0.0;
  DMFACT(dmtab::kTemperature, dmtab::kSetInput, g_dmref.w(dmref::kRankine), f, o);
  g_ufact.t_factor = static_cast<SINGLE>(f);
  g_ufact.t_offset = static_cast<SINGLE>(o);
  DMFACT(dmtab::kPressure, dmtab::kSetInput, g_dmref.w(dmref::kPsia), f, o);
  g_ufact.p_factor = static_cast<SINGLE>(f);
  g_ufact.p_offset = static_cast<SINGLE>(o);
}

void UXPROP() { g_uxprop.clear(); }

}  // namespace tvx
