// One word of an integer sector of a unit's data record.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr INTEGER kIiugetRange = 1990050002;  // sector or word out of range

// Word `word` of integer sector `sector` (1..250) of the unit: from the
// loaded sections when the unit is the one of position 3, otherwise from its
// stored data record (the unit made current at position 1, the previous unit
// of position 1 made current again). A sector or word out of range ends the
// run (1990050002); status 1 when the unit has no stored data record (value
// undefined), else 0.
// True when the unit number names a unit with a slot record (status 2 or
// more), which can be made current.
bool unit_readable(INTEGER unit);

// True when the unit is the one of position 3 with its sections loaded.
bool unit_in_reader(INTEGER unit);

// Word `word` of integer sector `sector` of the unit, as IIUGET reads it,
// without ending the run: kRange when the sector or word is out of range
// (or the sector missing), kNoRecord when the unit has no stored data
// record; value undefined unless kOk.
enum class UnitWordRead { kOk, kNoRecord, kRange };
UnitWordRead unit_int_word(INTEGER unit, INTEGER sector, INTEGER word, INTEGER& value);

INTEGER IIUGET(INTEGER unit, INTEGER sector, INTEGER word, INTEGER& status);

}  // namespace tvx
