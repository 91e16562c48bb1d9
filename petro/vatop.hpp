// Unit attribute get and put: the real (or integer) an attribute descriptor
// names, from the loaded sections of the unit of position 3 or from the
// unit's stored data record.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr INTEGER kVatMsgUndefined = 1100000016;  // element descriptor undefined (get)
inline constexpr INTEGER kVatMsgEncode = 1100000017;     // descriptor cannot be encoded (put)
inline constexpr REAL kVatNoValue = -1.5e35;             // preset of a get

namespace vat {
inline constexpr INTEGER kTypeReal = 1;    // two adjacent reals per element
inline constexpr INTEGER kTypeVector = 2;  // real vector with per-element descriptor words
inline constexpr INTEGER kTypeInt = 3;
inline constexpr INTEGER kTypeAlias = 5;
inline constexpr INTEGER kGet = 0;
}  // namespace vat

// Writes the descriptor words back into descriptor n of the table: word 1
// type x 10^8 + segment x 10^4 + offset, word 2 the element, word 3 the
// option digits at their places, word 4 the extra word. Status 1, table
// untouched, when the descriptor does not lie within the table or a field
// does not fit its place (type and digits 0..9, segment and offset 0..9999).
void VATENC(INTEGER n, INTEGER* table, INTEGER len, INTEGER& status);

// The value the last decoded type-1 or type-3 descriptor names for the unit:
// type 3 gives the integer of the element, type 1 the first (selector 1) or
// second (selector 2) real of the element. Status 1, outputs untouched, when
// the sector is missing or the element lies outside it, or the type is
// neither 1 nor 3.
void VTSEGT(INTEGER selector, INTEGER unit, INTEGER& ivalue, REAL& value, INTEGER& status);

// Gets (operation 0) or puts (any other) the real of element `element` of
// attribute n of the unit. A get presets value to -1.5E35. Status 1 for a bad
// element, an undefined descriptor, a missing sector or a short VAT sector;
// on the stored path the element's own descriptor words are decoded on a get
// (undefined: message 1100000016) or written from the descriptor words on a
// put (not encodable: message 1100000017).
void VATOP(INTEGER unit, INTEGER n, INTEGER element, REAL& value, INTEGER& status,
           INTEGER operation);
// Decodes descriptor n of the unit's descriptor table (VATDEC) from its
// loaded sections when it is the unit of position 3, else from its stored
// data record; flag 1 as VATDEC gives it, or when the unit has no table.
void vat_decode_unit(INTEGER unit, INTEGER n, INTEGER& flag);

// Item `item` (from 1) of real sector `sector` of the unit, read or (put)
// written: in the loaded sections for the unit of position 3, else in its
// stored data record. False, nothing done, when the sector is missing or the
// item lies outside it.
bool unit_real_item(INTEGER unit, INTEGER sector, INTEGER item, REAL& value, bool put);
// Writes word `word` of integer sector `sector` of the unit the same way.
bool unit_int_put(INTEGER unit, INTEGER sector, INTEGER word, INTEGER value);

inline void VATGET(INTEGER unit, INTEGER n, INTEGER element, REAL& value, INTEGER& status) {
  VATOP(unit, n, element, value, status, vat::kGet);
}

}  // namespace tvx
