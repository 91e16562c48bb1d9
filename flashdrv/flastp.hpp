// Isothermal flash dispatch: chooses the algorithm that splits a feed at
// fixed temperature and pressure (the free-water flash by default; the
// two-phase flash with the corrected flash as its fallback, the rigorous
// free-water flash or the vapour-liquid-liquid flash when the flash method
// switch asks for them), falls back to the free-water flash when a rigorous
// route fails, repeats it on real roots where a present phase stood on a
// pseudo root (failing when one still does), hands a free-water flash that
// ran out of passes or found its one phase unstable to the rigorous route
// of its kind, and keeps the stored-result record and the step limits of
// the outer iteration.
#pragma once
#include <array>
#include <cstddef>

#include "flash/flastp.hpp"

namespace tvx {

// Algorithms the dispatch reaches, one entry each; a stand-in may replace an
// entry (the tests count calls that way).
enum class IsoRoute : int { kFlasht = 0, kFlashn, kFlashc, kFlas3p, kFls3w1, kCount };
using IsoRouteFn = void (*)(IsoFlash&);
struct IsoRoutes {
  std::array<IsoRouteFn, static_cast<std::size_t>(IsoRoute::kCount)> fn = {};
  IsoRouteFn& at(IsoRoute r) { return fn[static_cast<std::size_t>(r)]; }
};
extern IsoRoutes g_iso_routes;

// The routes: the free-water flash FLASHT, the two-phase flash FLASHN, the
// corrected two-phase flash FLASHC, the vapour-liquid-liquid flash FLAS3P
// and the rigorous free-water flash FLS3W1. The routes of one hydrocarbon
// liquid (all but FLAS3P) hand out a split's less dense phase as its
// vapour: where a route labelled it the other way round the labels are
// exchanged, and where the exchanged phases are no longer at equal
// fugacities on their kinds' roots the split is of two liquids, which such
// a route cannot hold: it answers kIsoFailed (VFLASH -101). So does a split
// whose phase stands on the root of its composition's higher Gibbs energy
// (a vapour whose liquid root lies lower: a liquid held as a vapour), and
// one whose less dense phase is itself a liquid by density: its cubic's
// one real root denser than the critical density of its co-volume on an
// isotherm with a loop (below its one-fluid critical temperature), the
// root VPROPS answers as no vapour (liquid nitrogen beside a
// carbon-dioxide liquid at 124 K and 3.4 MPa). Above that temperature a
// dense phase is a supercritical vapour and the split stands.
IsoRoutes iso_routes_default();

// The isothermal flash dispatch.
void FLASTP(IsoFlash& a);

}  // namespace tvx
