// The rules by which the flashes of this family judge their answers, each
// defined once: Wilson's K-value estimate, the near-pure screen of the
// stability test, the trivial solution and a trace. The stability test
// (flash3/stabl.hpp), its judge (flash3/stjudg.hpp), the free-water flash
// and its loop read them here.
#pragma once
#include <cmath>

#include "platform/ftypes.hpp"

namespace tvx::tpr {

// Wilson's estimate ln K = ln(Pc/P) + kWilsonK (1 + omega)(1 - Tc/T)
// (Wilson, MIT report, 1969), the vapour pressure's ln(Psat/P) being the
// same without ln K. The rounded 5.373, not the exact 7/3 ln 10 of
// flash/flasl1.hpp's kWilsonA (5.3727), which changes what the tests
// answer: the round trip's water-bearing dew-point searches at given P
// answer one more point (1336 of 1500 instead of 1335: 13.66 MPa, from
// 207 K), four other answers move at the tenth digit and some searches
// take other flashes;
// the seeds of the stability trials and the near-pure screen were set and
// measured with 5.373.
inline constexpr REAL kWilsonK = 5.373;

// Wilson's ln(Psat/P) of a component of critical constants tc (K), pc and
// acentric factor om at T (K), P (pc's unit).
inline REAL wilson_ln_psat(REAL tc, REAL pc, REAL om, REAL t, REAL p) {
  return std::log(pc / p) + kWilsonK * (1.0 + om) * (1.0 - tc / t);
}

// The near-pure screen. A component's near-pure trial runs when its
// fugacity in the tested phase may reach a quarter of its pure phase's
// (ln f_i less the pure phase's estimated ln f above kScreenLn) and, under
// Wilson's pure liquids, its activity coefficient in the liquid exceeds e
// (kLnGammaApart: a nearly pure phase parts from a liquid only under
// strong positive deviation; a regular solution splits from A = 2 up).
inline constexpr REAL kScreenLn = -1.3862943611198906;  // ln 1/4
inline constexpr REAL kLnGammaApart = 1.0;               // ln e
// The free-water flash's look before the screen (may_hold_near_pure)
// estimates both figures from the answer's K-values with ln phi_V taken
// as 0; a heavy component's phi_V in a gas is below 1, where the look's
// estimate lies above the test's, but where phi_V exceeds 1 the look
// would miss what the test sees: kLookSlack in ln (phi_V up to e^0.2,
// 1.22) keeps the look at or above the test's own screen there.
inline constexpr REAL kLookSlack = 0.2;
inline constexpr REAL kLookLn = kScreenLn - kLookSlack;
inline constexpr REAL kLookLnGamma = kLnGammaApart - kLookSlack;

// The trivial solution: K-values that describe no split, every one near 1.
// One rule, four tolerances, each where a different question is asked:
// - kTrivialK: a finished free-water answer of one hydrocarbon phase whose
//   K-values (water aside) all lie within a factor 1.5 of 1 is tested from
//   Wilson's K-values (its own seed no trial away from the phase). Set with
//   the sample's near-critical one-phase answers at 280 K, 11.1 and 11.15
//   MPa, whose K-values lay within that factor and whose phase the test
//   found unstable (tangent-plane distance -1.4e-4 and -1.3e-5).
// - kWarmLo, kWarmHi: a stored result whose K-values all lie in [0.9,
//   1.1] seeds no warm start of the three-phase estimates (FwLoop::warm):
//   the estimates start from fresh K-values.
// - kTrivialLnK: a search's flash settled within 0.02 of 1 in ln K is in
//   the trivial solution (FwLoop::trivial_settled ends it; the search takes
//   such a one-phase answer for no point). Measured on the round trip's and
//   the water-bearing scan's 24,240 searches: every status kept, no answer
//   moved by more than 1e-3. The fixed-fraction search and its saturation
//   check read the same tolerance for a one-phase answer or a feed's two
//   roots at equal fugacities: the false bubble point of the gas-plant
//   sample's feed at 303.15 K has every K-value within 2 % of 1, while the
//   ethanol/water azeotrope's K-values at its bubble point (1.0004 and
//   0.9966) lie well inside.
// - kWarmK: the saturation check's side flashes start from the search's
//   phases only where its K-values spread beyond [1/2.5, 2.5]: at a
//   near-trivial point a warm start fell into the trivial solution and
//   changed verdicts, so those stay cold.
inline constexpr REAL kTrivialK = 1.5;
inline constexpr REAL kWarmLo = 0.9, kWarmHi = 1.1;
inline constexpr REAL kTrivialLnK = 0.02;
inline constexpr REAL kWarmK = 2.5;

// K-values k(1..n) of the present components (water excepted) within a
// factor kTrivialK of 1: the trivial solution of a finished answer.
inline bool trivial_answer(INTEGER n, const REAL* z, const REAL* k, INTEGER water) {
  for (INTEGER i = 1; i <= n; ++i)
    if (i != water && z[i - 1] > 0.0 && !(k[i - 1] >= 1.0 / kTrivialK && k[i - 1] <= kTrivialK))
      return false;
  return true;
}

// The cold box of a gas plant (nitrogen rejection, the demethaniser), from
// kColdFrom up to below kColdBelow (K), where liquids of nitrogen, methane
// and carbon dioxide part into phases the answer's K-values do not lead
// to, and Wilson's trials run on the free-water flash's answers:
// - kColdBelow: above it the scans (3,000 random states of the gas-plant
//   sample, its round trip) find no one-phase answer those trials would
//   change, and they cost the dense dry liquid at 200 K and 6 MPa a whole
//   second test (197k to 335k instructions).
// - kColdFrom: below nitrogen's triple point (63.15 K) no component of a
//   gas plant is a fluid, and there the enthalpy and entropy searches'
//   one-phase steps (down to 2.5 K on the way to a liquid's answer at 357
//   K) need the answer they got before.
inline constexpr REAL kColdFrom = 60.0, kColdBelow = 190.0;
inline bool in_cold_box(REAL t) { return t >= kColdFrom && t < kColdBelow; }

// Wilson's trials on a cold answer, and the trials on a rigorous route's
// answer after the free-water flash's pass limit, count a phase unstable
// only this far below its tangent plane (G/RT per mole), ten times the
// scans' own resolution of a trial (1e-6): a trial that ends closer proves
// no phase a restart can hold (at nitrogen's critical point, 126.2 K and
// 3.38 MPa, the trials of the nearly pure fluid end a few 1e-6 below),
// while the cold box's missing phases lie 3.8e-5 to 1.2 below (at 1e-3
// the cold-box scan kept two more unstable answers).
inline constexpr REAL kColdTrialDepth = 1e-5;

// Of a split xa | xb of the feed z (n components, critical temperatures
// tc, water at position water or 0), true where xb is the vapour: the
// phase richer in the feed's most volatile component (the lowest critical
// temperature), which names the phases of a split the stability test
// converged.
inline bool second_is_vapour(INTEGER n, const REAL* z, const REAL* tc, INTEGER water,
                             const REAL* xa, const REAL* xb) {
  INTEGER light = 0;
  for (INTEGER i = 1; i <= n; ++i) {
    if (i == water || !(z[i - 1] > 0.0)) continue;
    if (light == 0 || tc[i - 1] < tc[light - 1]) light = i;
  }
  const INTEGER j = (light > 0 ? light : 1) - 1;
  return xb[j] >= xa[j];
}

// A trace: a mole fraction a phase of an answer holds only at the floor of
// its K-values (a component the other phases take almost wholly), whose
// potential says nothing of equilibrium. The floors leave such fractions
// at about 1e-15 of the other phase's (n-octane in the water phase beside
// a hydrocarbon liquid at 280 K, 17.6 MPa, the case that called for the
// rule); 1e-13 leaves them out and keeps every fraction the flashes
// resolve.
inline constexpr REAL kTrace = 1e-13;

}  // namespace tvx::tpr
