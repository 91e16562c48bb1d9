// Successive-substitution stage of the vapour-liquid-liquid flash at fixed
// temperature and pressure: each iteration recomputes the K-values of both
// liquids from the current compositions and solves the vapour-based
// three-phase balance for the two liquid fractions by a step-limited Newton
// method, until the K-values settle.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Refines a three-phase result. y, x, w: vapour, liquid-1, liquid-2
// compositions; kxy, kzy: in K1 = y/x and K2 = y/w, out those of the last
// iteration (also in k1s, k2s); strkxy, strkzy: out those of the previous
// iteration; thetay is recomputed as 1 - thetax - thetaz on return. The
// liquids' own coefficients go to the two-liquid work arrays when they are
// set. ierr: vlr codes of flas3o.hpp (1, 11, 21, 31, 99); the tolerance is
// the flash tolerance word of the tolerance block. Failure texts go by the
// message threshold. Argument 16 is not used.
void FLASH3(INTEGER nc, const REAL* z, REAL* y, REAL* x, REAL* w, REAL* kxy, REAL* kzy,
            REAL& thetay, REAL& thetax, REAL& thetaz, REAL t, REAL p, INTEGER* flags,
            REAL* strkxy, REAL* strkzy, REAL* unused, REAL* k1s, REAL* k2s, REAL& arg,
            INTEGER& ierr, INTEGER iprint, INTEGER iunit, INTEGER threshold);

}  // namespace tvx
