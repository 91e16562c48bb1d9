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
// True when the unit is the one of position 3 with its sections loaded.
bool unit_in_reader(INTEGER unit);

INTEGER IIUGET(INTEGER unit, INTEGER sector, INTEGER word, INTEGER& status);

}  // namespace tvx
