// Column sub-units seen from their parent column: the parent's tray of a
// sub-unit's tray, and the parent's draw index of a sub-unit's draw.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

namespace sptw {
inline constexpr INTEGER kParentWord = 93;  // integer sector 1: parent column of a sub-unit
inline constexpr INTEGER kDrawsWord = 10;   // integer sector 1: draws of a sub-unit
inline constexpr INTEGER kOffsetSector = 2;  // packed words: tray offset at 10^4 .. 10^7
inline constexpr INTEGER kListSector = 3;    // the sub-unit numbers, in the order of sector 2
inline constexpr INTEGER kOffsetPlace = 10000, kOffsetLimit = 10000;
}  // namespace sptw

// Parent column of the unit: word 93 of its integer sector 1 when that names
// another unit; 0 (no parent) when it is undefined, not positive, the unit
// itself or cannot be read, and for the unit of position 3.
INTEGER sptw_parent(INTEGER unit);

// The parent column and its tray for tray `tray` of the unit: the unit and
// the tray unchanged without a parent; else the tray is shifted by the
// sub-unit's first tray in the parent (digits 10^4 .. 10^7 of the parent's
// integer sector 2 entry at the unit's place in sector 3; no place: tray
// unchanged).
void SPTWAT(INTEGER unit, INTEGER tray, INTEGER& parent, INTEGER& parent_tray);

// The parent column and the draw index there of draw `element` of the unit:
// the unit and the element unchanged without a parent; else the local draw
// plus the draw counts (integer sector 1 word 10) of the sub-units listed
// before it in the parent (an unlisted unit counts as the first). The local
// draw is the element, or for an element below 1 the draw the unit's name
// list gives the 12-character name held in name[0..2] (XUHTR1); a name it
// lacks, or none given, gives index 0.
void SPDWAT(INTEGER unit, INTEGER element, const INTEGER* name, INTEGER& parent, INTEGER& index);

}  // namespace tvx
