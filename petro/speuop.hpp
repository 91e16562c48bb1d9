// The unit-attribute operand of a spec: the value of an attribute of a unit
// named by the operand record, through the unit's attribute descriptors.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

namespace uop {
// Unit types of the rigorous column family.
inline constexpr INTEGER kColumn = 120001, kSideStripper = 120002, kColumnOther = 120003;
inline constexpr int kItem = 18;     // operand word: attribute (column item) number
inline constexpr int kElement = 19;  // operand word: element index (tray)
inline constexpr INTEGER kRatioFormWord = 61;  // integer sector 1: 2 selects the two-liquid ratio
inline constexpr INTEGER kTwoLiquidForm = 2;
inline constexpr INTEGER kPlacesWord = 16;     // integer sector 1: entries of the sub-unit list
// Word 10 of the two liquid loads of the two-liquid ratio: liquid of
// section 6 (first liquid) and 7 (second liquid).
inline constexpr INTEGER kFirstLiquidLoad = 602, kSecondLiquidLoad = 702;
// Variant digits of the two-liquid ratio: both liquids, the first liquid
// (any other: the second).
inline constexpr INTEGER kBothLiquids = 2, kFirstLiquid = 6;
inline constexpr REAL kTinyDen = 1.0e-10, kRatioCap = 1.0e10;
}  // namespace uop

// Dimension class of the value an alias of attribute k gives in the input
// set; 0 when its value is not converted.
INTEGER uop_alias_dim(INTEGER k);

// Value of the unit attribute the operand record names (word 3: 0 the unit
// of word 5, 1 the unit of position 3; word 18 the attribute number). The
// descriptor table of the unit decides how it is read: a real pair (the
// selector digit chooses the real when option digit 6 is 2), an integer (its
// value as a real; the undefined integer gives the undefined real), or a real
// vector element; an alias reads its target and converts the value to the
// input set. A column (types 120001-120003) answers item 1 (a tray rate),
// 2 (its flow ratio by the variant digits of word 10: form v = 0, v != 0,
// and the two-liquid form when integer word 61 is 2; a denominator at or
// below 1E-10 gives 1E10, the first two forms capped there), 3 (a draw
// value) and 26-30 (SPCOL3) from its trays; its other attributes are read
// in the parent column, the element mapped to the parent's tray or, for
// attributes 10, 11, 17, 18 and 32-35, to the unit's place in the parent's
// sub-unit list. Undefined (-1.5E35) when the unit or attribute cannot be
// read. Words 1, 3 and 10 of the record are as they were on exit.
void SPEUOP(INTEGER selector, INTEGER n, INTEGER* rec, INTEGER len, INTEGER& ivalue, REAL& value,
            REAL extra);

}  // namespace tvx
