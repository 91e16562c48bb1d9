// Ideal-gas enthalpies of the vapour-liquid components and their heat
// capacities, kept with the method set and temperatures they were evaluated
// for so that repeated requests at an unchanged state do no work.
#pragma once
#include "datamgr/cminit.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Ideal-gas enthalpy words and the two output vectors (real core indexes of
// NV reals each; the work layout places them, HIDEAL takes them itself when
// none of that length are placed).
struct HidealWords {
  INTEGER set = kUndefInt;  // method set of the last evaluation
  REAL th = kUndefReal;     // temperature of the last enthalpies
  REAL tcp = kUndefReal;    // temperature of the last heat capacities
  INTEGER h0 = kUnassigned;   // H0_i, kJ/kmol
  INTEGER cp0 = kUnassigned;  // Cp0_i = dH0_i/dT, kJ/(kmol K)
  INTEGER len = 0;            // length of both vectors
  INTEGER stamp = 0;          // moved by every preset: the ideal-gas data may have changed
};

extern HidealWords g_hideal;

// Marks the words undefined, so that the next HIDEAL call evaluates (the
// work layout does this when it places the vectors again).
void hideal_preset();

// Start-up state: words undefined and no vectors.
void hideal_forget();

// Nested statistics slots: HIDEAL's own calls and time, and those of the
// correlation evaluator inside it.
inline constexpr int kNestHideal = 3, kNestHidealSlot = 18;
inline constexpr int kNestXpInHideal = 2, kNestXpInHidealSlot = 42;

// Ideal-gas enthalpies of components 1..NV at T (K) into the enthalpy
// vector, and with ifdrv not a multiple of 10 their heat capacities into
// the heat-capacity vector. The correlations are evaluated only when the
// current method set or T (or, for heat capacities, their temperature)
// changed since the values were made; a component without an ideal-gas
// enthalpy correlation gets 0. P (kPa) only reaches the evaluator's dump.
void HIDEAL(INTEGER ifdrv, REAL t, REAL p);

// The output vectors, 1-based over components 1..NV.
inline Vec<REAL> hideal_h() { return cm_rvec(g_hideal.h0, g_hideal.len); }
inline Vec<REAL> hideal_cp() { return cm_rvec(g_hideal.cp0, g_hideal.len); }

}  // namespace tvx
