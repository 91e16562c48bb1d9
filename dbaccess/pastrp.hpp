// Stream petroleum, assay and distillation reader: the first half of the
// keyword list of the query class "STREAM" (conditions, bulk properties,
// refinery and user properties, distillation curves, total composition,
// vapour pressures). The stream reader calls it once the stream and its
// method set are current and the stream has flow.
#pragma once
#include <vector>

#include "dbaccess/padata.hpp"
#include "dbaccess/pakeys.hpp"

namespace tvx {

// Answers the keyword for the stream current at position 2: value count 1
// and miss flag 0 on entry; on a match the kind becomes real and the values
// are written (reals converted from the internal set to iuom unless the row
// says otherwise). Miss flag 1 when the keyword is not one of its rows or
// the evaluation behind it failed (a bulk property that is undefined, a
// curve that cannot be formed: its 13 values 0.0); a malformed "SPROP("
// keyword misses too. Miss flag kMissNoProperty for a well-formed "SPROP(n)"
// whose number the stream's user property set does not hold: a known
// keyword without an answer (status 1, no unknown-keyword message). The
// vapour-pressure rows are those of rvptvp_row (cvcomp.hpp).
inline constexpr INTEGER kMissNoProperty = 2;
void PASTRP(Str objid, Str attr, PaReals rval, INTEGER& miss, INTEGER& idim, INTEGER iuom,
            INTEGER& nval, INTEGER& itype);

// The keyword reference of its rows, in comparison order.
void PASTRP_keys(std::vector<PaKeyDoc>& out);

// Number n of a user property keyword "SPROP(n)": one to three decimal
// digits, then ")" and nothing but blanks; false for any other form (no
// digit, more than three, a character that is not a digit).
bool sprop_number(Str attr, INTEGER& n);

// The 13-point distillation curve (0, 5, 10, 20, ..., 90, 95, 100 percent)
// of kind 1 (TBP), 2 (D86) or 5 (D1160) of the stream at the working
// position, converted from the internal set to iuom; ierr the curve status
// (the values 0.0 when it is not 0).
inline constexpr int kPatbpPoints = 13;
void PATBP(INTEGER kind, PaReals rval, INTEGER iuom, INTEGER& ierr);

// Values 1..n of component vector v (1 total, 2 vapour, 3 liquid) of the
// stream current at position 2, in the order of the query index tables'
// position list; n is the query component count. A position outside the
// stream's vectors gives 0.0.
INTEGER put_composition(PaReals rval, int v);

}  // namespace tvx
