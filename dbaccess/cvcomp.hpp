// Stream results the readers cannot take from the stored record: the
// constant-volume heat capacity of a stream and its vapour pressures.
//
// Not built yet: both answer the undefined real, so a reader reports the
// value as missing.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Constant-volume heat capacity of the stream, kJ/(kmol K); the stream is
// current at position 2 afterwards.
void CVCOMP(INTEGER stream, REAL& cv);

// Reid vapour pressure (request 1 only; else undefined) and true vapour
// pressure of the stream current at position 2, kPa.
void RVPTVP(REAL& rvp, REAL& tvp, INTEGER request);

}  // namespace tvx
