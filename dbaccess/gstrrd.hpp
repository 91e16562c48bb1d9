// Stream property getter by keyword: one property of one stream, named by
// the stream identifier, a phase keyword (abbreviations accepted) and a
// four-character property keyword; and the bulk mixing rules it uses.
#pragma once
#include "platform/ftext.hpp"
#include "platform/ftypes.hpp"
#include "platform/fview.hpp"

namespace tvx {

// Phase codes of the phase keyword table.
namespace gsp {
inline constexpr INTEGER kTotal = 0;
inline constexpr INTEGER kVapour = 1;
inline constexpr INTEGER kLiquid = 2;
inline constexpr INTEGER kSolid = 3;        // solid with molecular weight
inline constexpr INTEGER kSolidNoMw = 4;    // solid without molecular weight
inline constexpr INTEGER kWater = 5;
inline constexpr INTEGER kNotFound = 9999;  // code of a keyword not found or ambiguous
inline constexpr int kEntryLen = 12;        // characters of a table entry
}  // namespace gsp

// Results of the matcher.
inline constexpr INTEGER kMatchAmbiguous = -1;
inline constexpr INTEGER kMatchNone = 0;
inline constexpr INTEGER kMatchFound = 1;

// Property of a stream: the value in the current unit set, ierr 0 on
// success, 1 on any failure (value then 0.0 or what a routine returned
// before the failure was noticed). Makes the stream current at position 2
// and leaves no pin raised.
void GSTRRD(Str stream_id, Str phase, Str property, REAL& value, INTEGER& ierr);

// GSTRRD converting into unit set or unit code `to` instead of the current
// set (pa::kInternalSet: no conversion).
void gstrrd_to(Str stream_id, Str phase, Str property, REAL& value, INTEGER& ierr, INTEGER to);

// Looks the keyword up in the phase keyword table (selector 1; any other
// selector finds nothing): code and found as SVMCH1 gives them.
void SVFND1(Str keyword, INTEGER selector, INTEGER& code, INTEGER& found);

// The matcher: entries of gsp::kEntryLen characters in table order with
// their codes. Blanks are removed from the keyword and the entries; an exact
// match wins at once; otherwise a keyword that is a leading part of entries
// of one code finds that code, of two codes is ambiguous. Case-sensitive.
void SVMCH1(INTEGER count, Str table, const INTEGER* codes, Str keyword, INTEGER& code,
            INTEGER& found);

// 1 when the text equals (blank-padded) the first k characters of the
// candidate for some k from 1 to the candidate's length, else 0.
INTEGER LEADCH(Str text, Str candidate);

// Bulk molecular weight sum x MW / sum x over components 1..n; the
// undefined real when the sum of x is not positive or a present component
// (x not 0) has an undefined weight.
void PAMOLW(INTEGER n, Vec<REAL> x, Vec<REAL> mw, REAL& value);

// Bulk specific gravity sum x MW / sum (x MW / SG); the undefined real when
// a present component has an undefined weight or a gravity that is not
// positive, or when either sum is not positive.
void PASG60(INTEGER n, Vec<REAL> x, Vec<REAL> mw, Vec<REAL> sg, REAL& value);

// Makes the method set of the stream at current position 2 current (its
// integer header word 20; the default set when that is 0 or less). False,
// with nothing done, when the word names a set the set index does not hold
// as defined.
bool stream_set_current();

}  // namespace tvx
