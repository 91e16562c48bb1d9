// Problem defaults loaded at database open: the standard conditions and the
// unit-of-measure state (SETCOM) and the presets of every problem-level block
// (COMLD, with its parts COMLD2, COMLD3 and LOCINI). They run before anything
// is restored; the stored problem records are read afterwards (comrd.hpp).
#pragma once

namespace tvx {

// Standard temperature 288.7055555555556 K and pressure 101.325 kPa, the
// standard molar volume formed from them, the unit control words (the
// current unit set becomes 0) and reals, and the attribute descriptor words
// cleared.
void SETCOM();

// Presets of every problem-level block, in this order: problem texts and
// options, method data cache words, correlation index, call statistics,
// debug switches 101..200 of the GDP block, flash state, refinery property
// handles (COMLD2), special property requests (COMLD3), flash work table and
// message counters (FLWRK mode 0), tolerances (TOLX1), thermodynamic control
// word 1 and user-added method switches 0, the problem words kept for the
// save, local K-model control (LOCINI); the company load services of the
// edition, and the crude-assay table (ASINIT) in the Birch editions.
void COMLD();

// Marks the loaded refinery property sets, their per-property blend data
// caches and the special property handles not loaded (nothing is freed: the
// arena is new at open).
void COMLD2();

// Clears the special property request tables and their counts.
void COMLD3();

// Clears the local K-model control words (model off, order 0, not valid).
void LOCINI();

}  // namespace tvx
