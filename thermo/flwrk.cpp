#include "thermo/flwrk.hpp"

namespace tvx {

FlashWork g_flw;
FlashState g_fls;
FlashSpec g_flspec;
ThreePhaseState g_fl3;
FlashSolver g_flsol;

}  // namespace tvx
