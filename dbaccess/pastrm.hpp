// Stream reader: class "STREAM". Lists the stream identifiers, gives a
// stream's description, and answers every other keyword for one stream of
// the query index tables: first through the petroleum reader's rows
// (conditions, bulk properties, total composition), then from the stream
// record, the water-free property cache or a property routine.
#pragma once
#include "dbaccess/padata.hpp"

namespace tvx {

// Class reader of "STREAM" (reader contract of padata.hpp). Besides the
// contract's statuses: -1 for a stream without flow (no value, count 0); a
// missing value (undefined real, an undefined operand, a zero denominator)
// gives 0.0 with status 1; a property routine that is not available gives
// 0.0 with status 1, or with its own status where the routine reports one.
void PASTRM(Str attr, Str objid, PaReals rval, PaInts ival, PaTexts cval, INTEGER& lcval,
            INTEGER& nval, INTEGER& itype, INTEGER iuom, INTEGER& idim, INTEGER& ierr);

}  // namespace tvx
