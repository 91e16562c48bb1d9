// Stream properties asked of the Alder package: a refinery property of blend
// code 390, one distillation point or the Reid vapour pressure, and a whole
// distillation curve. Without the package (status 11) the result is
// undefined (-1.5E35) and the run goes on; any other failure status of a
// package ends the run (message 1990060004).
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

inline constexpr INTEGER kMsgPackageFailed = 1990060004;
inline constexpr int kIdlPoints = 13;  // points of a distillation curve request

// Refinery property iprop (generic property number) of the composition
// x(1..nc) at T (K) into value. Undefined, without a call, for an empty
// composition, practically pure water (water fraction above 0.9999) or a
// property the package has no request for. Property 1 (viscosity) is
// divided by 10000.
void STPIDL(INTEGER iprop, const REAL* x, INTEGER nc, REAL& value, REAL t);

// One distillation point or the Reid vapour pressure of x(1..nc): icode 400
// (TBP, iopt 1 volume or 2 weight basis), 401 (D86), 403 (D1160), 404 (RVP),
// 407 (D158), 408 (high vacuum). ikind 1 gives the temperature vout (K) at
// the amount vin; ikind 2 the amount vin at the temperature vout; RVP comes
// back in vin. Water fraction at or above 0.9999: vin and vout := 0.
void IDLRVP(INTEGER icode, INTEGER iopt, INTEGER ikind, const REAL* x, INTEGER nc, REAL& vin,
            REAL& vout);

// The 13 temperatures out(1..13) of curve icurve (1 TBP volume, 2 TBP
// weight, 3 D86, 4 D158, 5 D1160, 6 high vacuum) at 0, 5, 10, 20, ..., 90,
// 95 and 100 percent. Another curve: undefined, no call.
void IDLTBP(INTEGER icurve, const REAL* x, INTEGER nc, REAL* out);

}  // namespace tvx
