// Comparison of the phase split of two isothermal flash routes.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr INTEGER kFlashDiffKey = 1000000214;  // flash failure and difference note
inline constexpr int kGdpFlashDump = 147;             // flash dump level: positive, notes unlimited

// Split of one flash result: hydrocarbon liquid, free water, vapour and,
// under a second-liquid method, liquid 1 and liquid 2 (fractions per mole
// of feed).
struct FlashSplit {
  REAL liq = 0.0;
  REAL water = 0.0;
  REAL vap = 0.0;
  REAL liq1 = 0.0;
  REAL liq2 = 0.0;
};

// Mode 1: rec := res (rec's liquid-1 and liquid-2 fractions 0 when iskle is
// undefined: no second-liquid method). Other modes: compares res (the result
// under test, "OLD") with rec ("NEW") by the phase-type code of FLS3RG and
// then by the deciding fractions (relative tolerance 1e-3 of the value under
// test); a disagreement not explained by both results sitting at the same
// edge of every fraction is noted (message 1000000214, flash message counter
// 1) while that counter is below limit or the flash dump level is positive.
// Route 3 labels the note "3 PH", 2 "WATER", others "NEG.". Under a
// second-liquid method liquid 1, vapour and liquid 2 are compared as L, V,
// W. Free water counts only when the problem has a water component present
// in z. Nothing of the results is changed.
void FLSDIF(INTEGER mode, INTEGER route, INTEGER iprint, INTEGER iout, INTEGER limit, INTEGER iskle,
            INTEGER n, const REAL* z, REAL t, REAL p, const FlashSplit& res, FlashSplit& rec);

}  // namespace tvx
