// K-value of water between vapour and hydrocarbon liquid from the water
// vapour pressure and the solubility of water in the liquid; the solubility
// correlations.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// K_w = y_w / x_w with y_w = P_w/P and x_w the dissolved-water fraction;
// sets XWD and YWD of the arena head. dflag: temperature derivatives wanted;
// kx1 and kx6: digits 1 and 6 of the K-value option word; itab the tabular
// switch (0). Scratch vectors s1, s2 are not used.
void KWATER(INTEGER nctot, const REAL* x2, REAL* s1, REAL* s2, REAL& kw, INTEGER dflag,
            REAL& dkwdt, REAL& dkwdp, REAL& dpwdt, INTEGER kx1, INTEGER itab, REAL t, REAL p,
            INTEGER iout, INTEGER iprint, REAL& pw, INTEGER kx6);

// Standard solubility correlation of water in the liquid x (nctot
// components, water at iw) from the four component vectors c1..c4; status 1
// when it does not apply (use the kerosene correlation).
void WSOLST(INTEGER nctot, INTEGER iw, REAL t, const REAL* x, const REAL* c3, const REAL* c1,
            const REAL* c2, const REAL* c4, REAL& xw, REAL& dxwdt, INTEGER& status);

// Kerosene correlation of the water solubility.
void WSOLKR(REAL t, REAL& xw, REAL& dxwdt);

// Company solubility hook: its outputs untouched in this edition.
void SPCWSL(INTEGER nctot, INTEGER iw, INTEGER dflag, const REAL* x, REAL t, REAL p, REAL& xw,
            REAL& dxwdt, INTEGER& status);

// Tabular solubility: empty.
void WSOLTB();

// Real vectors of the class-1 component descriptor that the standard
// correlation reads (descriptor words 56..59).
namespace wsol {
inline constexpr int kC1 = 29, kC2 = 30, kC3 = 31, kC4 = 32;
}  // namespace wsol

}  // namespace tvx
