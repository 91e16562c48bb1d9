// The method codes of the phase property calculators (vapour and liquid
// enthalpy, vapour and liquid entropy, liquid density), of the K-value
// dispatch and of the transport dispatchers: for each code the method's
// name, the method data it needs and whether it answers in this library,
// with the reason where it does not. The build writes the table to
// doc/methods.md (tools/mkmethdoc); tests drive every code of it through
// its dispatcher.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

namespace mcode {
// Routes (bit k of a row's route mask): the five phase property
// calculators, the K-value dispatch, the pure-vapour fugacity method of
// slot 17 (the vapour of the activity route, and the saturated vapour of
// the liquid standard state), and the transport dispatchers.
enum Route : int {
  kVapourH, kLiquidH, kVapourS, kLiquidS, kLiquidRho,
  kKValue, kVapourPhi, kSatPhi,
  kVapourVisc, kLiquidVisc, kVapourCond, kLiquidCond, kSurface,
  kRoutes
};
inline constexpr int kCalcRouteCount = kLiquidRho + 1;  // the phase property calculators
inline constexpr int kAllRoutes = (1 << kCalcRouteCount) - 1;  // every phase property calculator
inline constexpr int kTransportRoutes = (1 << kVapourVisc) | (1 << kLiquidVisc) |
                                        (1 << kVapourCond) | (1 << kLiquidCond) |
                                        (1 << kSurface);
inline constexpr int kPhaseRoutes = (1 << kVapourH) | (1 << kLiquidH) | (1 << kVapourS) |
                                    (1 << kLiquidS);
inline constexpr int kVapourRoutes = (1 << kVapourH) | (1 << kVapourS);
inline constexpr int kLiquidRoutes = (1 << kLiquidH) | (1 << kLiquidS) | (1 << kLiquidRho);
// What a method takes from the method set (the row's data family).
enum Data : int {
  kConstants,     // nothing beyond the component constants
  kCorrelations,  // the component correlations of the correlation library
  kCubic,         // cubic block, three interaction coefficients per pair
  kCubicPairs,    // cubic block with both pair orders (six or eight per pair)
  kNrtlRule,      // cubic block with the NRTL excess-Gibbs data
  kUnifacRule,    // cubic block with the UNIFAC excess-Gibbs data
  kAssociation,   // cubic block naming the associating component
  kLeeKesler,     // Lee-Kesler-Ploecker block
  kLeeKeslerRules,  // Lee-Kesler block with the pseudo-critical rule's vectors
  kBwrs,          // BWRS block
  kHaydenOConnell,
  kDimerisation,
  kVirial,
  kSaft,
  kPhsc,
  kRackett,
  kCostald,
  kJohnsonGrayson,
  kCorrespondingStates,  // Tc, Pc, omega and the pseudo-critical rule's vectors
  kCorrespondingStatesJ, // the same with the Lorentz-combined rule's vectors (code 201)
  kAmine,                // cubic block followed by the amine record
  kCompany,              // a company package's own data
  kUser,                 // the user routine's own data
  kVapourPressure,       // the vapour-pressure correlations of the correlation library
  kGraysonStreed,        // the Grayson-Streed type block
  kCharts,               // the K10 chart codes and constants
  kSourWater,            // cubic block followed by the sour-water words
  kActivityModel,        // the activity model's block, vapour pressures
  kNoData,               // nothing
  kPureVapour,           // nothing: the slot-17 ideal gas
  kTransportCs,          // the corresponding-states transport block
  kParachors,            // cubic block with the parachors
  kEmulsion,             // the emulsion table (built-in or the user's)
  kRefinery,             // the refinery kinematic viscosity data
};
}  // namespace mcode

struct MethodCodeRow {
  int routes;             // mask of mcode::Route bits
  INTEGER first, last;    // code range
  const char* name;
  int data;               // mcode::Data
  const char* reason;     // nullptr: answers; else why the code answers "method not available"
  const char* tested_by;  // nullptr: driven by the method-table tests; else the test that does
};

extern const MethodCodeRow kMethodCodes[];
extern const int kMethodCodeCount;

const char* method_route_name(int route);    // "vapour enthalpy (slot 7)", ...
// The dispatcher's "not available" status words of a route, for the text.
const char* method_route_status(int route);
const char* method_data_text(int data);       // what the method set must hold
// The row of code on route, or nullptr when no row names it.
const MethodCodeRow* method_code_row(int route, INTEGER code);

}  // namespace tvx
