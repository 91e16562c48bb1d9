// Cedar derived-property services: SPPDRP asked for derived properties of a
// stream (KSLDRC for a spec operand, KSLDRP for the stream's property cache,
// KSLGCV for Cp/Cv), each followed by the Cedar warning loop.
#pragma once
#include "company/edlhvl.hpp"
#include "platform/ftypes.hpp"

namespace tvx {

// Names of the derived properties, 6 characters each.
inline constexpr int kCedarDerivedNames = 5;  // "CVOL", "BMOD", "VSND", "EXPA", "JT"

// A request for the stream current at position 2: its temperature and
// pressure, the composition x(1..nc) of its components, the K-value method
// code of the current thermo set, the vapour phase.
CompanyPropRequest company_stream_request(const REAL* x);

// One derived property of the current stream for a spec operand: SPPDRP is
// asked for the five derived properties. Which of them an operand's code
// names is not given: value undefined, the result kRoleNotGiven.
INTEGER KSLDRC(const CompanyPropRequest& r, REAL& value);

// Derived properties of stream into its property cache (SRAUX), the stream
// current at position 2. A cache that can be neither read nor formed ends
// the run with 1990100000 (values the stream and the status). Where the package's results go in the cache is not given:
// nothing is written, the result is kRoleNotGiven.
INTEGER KSLDRP(INTEGER stream, const CompanyPropRequest& r);

// Cp/Cv by SPPDRP (one result). The name that asks for it is not given:
// ratio undefined, ierr kRoleNotGiven.
void KSLGCV(const CompanyPropRequest& r, REAL& ratio, INTEGER& ierr);

}  // namespace tvx
