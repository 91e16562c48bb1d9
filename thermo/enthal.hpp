// Stream enthalpy and entropy: the phase calculators over the phases of the
// flashed stream at current position 2, the phase values written into its
// real header and the molar enthalpy (word 12) or entropy (word 13) of the
// whole stream; and the solid and fourth-phase enthalpy sums.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Component class block words of the component groups the stream routines
// read: the solid group runs from word 13 over the solids count (word 30);
// the fourth-phase group and the group that an equation-of-state liquid
// cannot hold are given by their first and last component numbers.
namespace cogrp {
inline constexpr int kSolidFirst = 13;
inline constexpr int kSolidCount = 30;
inline constexpr int kFourthFirst = 15;
inline constexpr int kFourthLast = 16;
inline constexpr int kGuardFirst = 17;
inline constexpr int kGuardLast = 18;
}  // namespace cogrp

// Real header words written or read here (word k: stream property 200 + k).
namespace rhw {
inline constexpr int kZVap = 7, kZLiq = 8;
inline constexpr int kEnth = 12, kEntr = 13;
inline constexpr int kWaterFrac = 14, kWaterH = 15, kWaterS = 16, kWaterDh = 17, kSteamDh = 18;
inline constexpr int kVapFrac = 19, kVapH = 20, kVapS = 21, kVapDh = 22;
inline constexpr int kLiqFrac = 25, kLiqH = 26, kLiqS = 27, kLiqDh = 28;
inline constexpr int kSolFrac = 31, kSolH = 32, kSolS = 33, kSolDh = 34;
inline constexpr int kFourFrac = 35, kFourH = 36, kFourS = 37, kFourDh = 38;
}  // namespace rhw

// Keyed messages: a component of the guarded group in an equation-of-state
// liquid (the run goes on), and the same ending the run.
inline constexpr INTEGER kMsgGuardedComp = 1030001098;
inline constexpr INTEGER kMsgGuardedFatal = 1990020005;

// Phase indicator words: which liquid the company-package bridges see.
struct PhaseIndicator {
  INTEGER liquid = 0;  // 1 before liquid 1, 2 before liquid 2
  INTEGER second = 0;  // 0 before liquid 1, 1 before liquid 2
};
extern PhaseIndicator g_phind;

// Component type vector of class 1, the liquid entropy calculator's input
// (zeros when the problem holds none).
const INTEGER* comp_type_vector();

// Enthalpies of the stream at current position 2. ierr 0; 1 after a
// component-group warning; the non-zero status of a phase calculator (word
// 12 then undefined).
void ENTHAL(INTEGER& ierr);

// Entropies of the same stream; statuses as ENTHAL (word 13 undefined).
void ENTROP(INTEGER& ierr);

// Molar entropy (kJ/(kmol K)) of the free-water phase at t (K), p (kPa):
// liquid water by the method set's water method, the model of the free
// water's enthalpy (below the ice point the liquid continued, as WPROP
// says). ENTROP's free-water term and the flash services' reported
// free-water entropy both come from here.
REAL free_water_entropy(REAL t, REAL p);

// Solid and fourth-phase enthalpy: sums of x_i H_i (correlation type 311)
// over components first..last with the fractions x(1..last - first + 1).
void HSCALC(INTEGER first, INTEGER last, REAL t, REAL p, const REAL* x, REAL& h, REAL& dhdt);
void HICALC(INTEGER first, INTEGER last, REAL t, REAL p, const REAL* x, REAL& h, REAL& dhdt);

}  // namespace tvx
