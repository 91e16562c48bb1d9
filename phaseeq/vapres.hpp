// Component vapour pressures of the current method set, with a one-entry
// cache by method set and temperature.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Vapour-pressure cache: set and temperature of the last evaluation, and the
// temperature its derivatives belong to (0 when it made none).
struct VapPresCache {
  INTEGER set = kUndefInt;
  REAL t = kUndefReal;
  REAL tder = kUndefReal;
};
extern VapPresCache g_vpc;

// Vapour pressures (kPa) of the vapour-liquid components at t (K) into work
// vector 13 and, when dflag is not 0, dPsat/dT into vector 14; p (kPa) is
// handed to the correlation. A call at the cached set and temperature
// (derivatives too when asked) computes nothing.
void VAPRES(INTEGER dflag, REAL t, REAL p);

// Company vapour-pressure hook: nothing in this edition.
void SPCVPR(INTEGER n, INTEGER dflag, REAL t, REAL* psat, REAL* dpsat);

// Installs FLCALC, VAPRES and SPCVPR into the method routines' hook
// (g_phase_kernels, thermo/thhook.hpp); done when this file is loaded and by
// the query side's start-up step.
void install_phase_kernels();

}  // namespace tvx
