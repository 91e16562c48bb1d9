// K-values that need neither fugacity coefficients nor compositions: the
// Wilson estimate and the K10 charts.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Wilson K-values of components 1..n, water excepted (left as they are):
// K = exp(5.37 (1 + omega)(1 - Tc/T)) Pc/P, the exponent capped at +-70;
// with dflag > 0 also dK/dT. tc, pc, om: critical temperature (K), critical
// pressure (kPa) and acentric factor.
void KIDEAL(INTEGER n, INTEGER dflag, REAL t, REAL p, REAL* kval, REAL* dkdt, const REAL* tc,
            const REAL* pc, const REAL* om);

// K10-chart K-values of components 1..n with their temperature derivatives
// from the resident K-value data of code 105 (chart code per component;
// shape, Tc, Pc and Tb vectors of length n). A chart code outside 0..12
// leaves that component's K and dK/dT as they are and sets ier to
// kBadChart; otherwise ier is not touched.
void BRNK10(INTEGER n, REAL t, REAL p, REAL* kval, REAL* dkdt, INTEGER dflag, INTEGER& ier);

inline constexpr INTEGER kBadChart = 1;

// The K10 chart correlation itself: components' chart codes and data given.
// Returns false for a chart code outside 0..12 (nothing written).
bool k10_chart(INTEGER code, REAL s, REAL tc, REAL pc, REAL tb, REAL t, REAL p, REAL& k,
               REAL& dkdt);

}  // namespace tvx
