// Stream petroleum, assay and distillation reader: the first half of the
// keyword list of the query class "STREAM" (conditions, bulk properties,
// total composition). The stream reader calls it once the stream and its
// method set are current and the stream has flow.
#pragma once
#include "dbaccess/padata.hpp"

namespace tvx {

// Answers the keyword for the stream current at position 2: value count 1
// and miss flag 0 on entry; on a match the kind becomes real and the values
// are written (reals converted from the internal set to iuom unless the row
// says otherwise). Miss flag 1 when the keyword is not one of its rows or
// the evaluation behind it failed (a bulk property that is undefined); the
// refinery, user-property, curve and vapour-pressure rows are not built yet
// and miss.
void PASTRP(Str objid, Str attr, PaReals rval, INTEGER& miss, INTEGER& idim, INTEGER iuom,
            INTEGER& nval, INTEGER& itype);

// Values 1..n of component vector v (1 total, 2 vapour, 3 liquid) of the
// stream current at position 2, in the order of the query index tables'
// position list; n is the query component count. A position outside the
// stream's vectors gives 0.0.
INTEGER put_composition(PaReals rval, int v);

}  // namespace tvx
