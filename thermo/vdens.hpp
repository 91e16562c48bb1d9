// Vapour density of a stream: the compressibility of the water-free vapour
// by the method of slot 9 at the dry pressure, the steam-table volume of its
// water, and the vapour compressibility factor into the stream's header.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr int kStatVdens = 19;
inline constexpr INTEGER kIerrZeroZ = 99;  // the route returned Z = 0

// Densities (kmol/m3) of the vapour of stream istrm (made current at
// position 1): rhodry of the water-free vapour at the full pressure, rho of
// the whole vapour (-1.5E35 when not available); fvdry = (1 - yw) fv, fv the
// stream's vapour fraction. ierr 0, 99 for Z = 0, or kNotAvailable for a
// route whose model is not in this library (and for the company packages,
// the electrolyte results and a code no route serves). Header word 9
// receives P/(R T rho), or 1.0 without a density.
void VDENS(INTEGER istrm, REAL& rhodry, REAL& rho, REAL& fvdry, REAL& fv, INTEGER& ierr);

}  // namespace tvx
