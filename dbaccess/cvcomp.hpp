// Stream results the readers cannot take from the stored record: the
// constant-volume heat capacity of a stream and its vapour pressures.
#pragma once
#include <vector>

#include "dbaccess/padata.hpp"
#include "dbaccess/pakeys.hpp"
#include "petro/stmtbp.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Constant-volume heat capacity of the stream, kJ/(kmol K): the internal
// energy rise over 1 K at the molar volume of the stream's conditions, the
// pressure of the warmer state found by a secant search (at most
// kCvIterations steps) on a temporary copy of the stream. The undefined real
// when the search does not reach the volume or a density or enthalpy fails.
// The stream is current at position 2 afterwards and no copy is left.
inline constexpr int kCvIterations = 20;
void CVCOMP(INTEGER stream, REAL& cv);

// Reid vapour pressure (request 1 only; else undefined) and true vapour
// pressure of the stream current at position 2: the true vapour pressure,
// kPa, at the vapour-pressure temperature of the calculation options; the
// Reid value, psi, by the method the calculation options select (1, 2
// correlation on the D86 slope, 3 to 6 simulated tests, 7 the outside
// package); undefined for another method, or without a curve for 1 and 2.
void RVPTVP(REAL& rvp, REAL& tvp, INTEGER request);

// The routines RVPTVP dispatches to; a test may replace an entry (to count
// calls).
struct RvpRoutes {
  void (*spetvp)(INTEGER, INTEGER, INTEGER, REAL, const REAL*, REAL*, REAL*, INTEGER&, REAL&);
  StmtbpRoutine stmtbp;
  void (*spervp)(INTEGER, INTEGER, REAL, REAL, REAL&);
  void (*sperv1)(INTEGER, INTEGER, INTEGER, const REAL*, REAL, INTEGER&, REAL&);
  void (*sperv2)(INTEGER, INTEGER, INTEGER, INTEGER, const REAL*, REAL, INTEGER&, REAL&);
  void (*idlrvp)(INTEGER, INTEGER, INTEGER, const REAL*, INTEGER, REAL&, REAL&);
};
extern RvpRoutes g_rvp_routes;
// The library's own routines.
RvpRoutes rvp_routes_default();

// The stream reader's rows "ReidVapPres" (RVPTVP request 1, psi, returned
// unconverted with class 0; a stream more than 95 % water, oxygen, nitrogen or
// air by identification number answers 0.0 without a test) and
// "TrueVapPres" (the true vapour pressure converted from the internal set
// to iuom, class 4) for the stream current at position 2. False for another
// keyword. An undefined result keeps the undefined marker.
bool rvptvp_row(Str attr, PaReals rval, INTEGER& idim, INTEGER iuom);
// The keyword reference of those two rows.
void rvptvp_keys(std::vector<PaKeyDoc>& out);

// Reference temperature of the Reid vapour pressure, K (100 F).
inline constexpr REAL kRvpTemp = 310.928;

}  // namespace tvx
