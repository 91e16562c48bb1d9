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
// input set. Undefined (-1.5E35) when the unit or attribute cannot be read,
// and for every attribute of the column family (its items and the mapping
// of a sub-unit onto its parent need the tray loads, not built here).
void SPEUOP(INTEGER selector, INTEGER n, INTEGER* rec, INTEGER len, INTEGER& ivalue, REAL& value,
            REAL extra);

}  // namespace tvx
