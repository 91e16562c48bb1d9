// The company package flash: hands a whole flash to the Alder package's
// flash entry when the flash option word of block GCL is 1.
#pragma once
#include "platform/ftypes.hpp"

namespace tvx {

// Company flash timing words: accumulated elapsed seconds and calls of
// EDLFLS, counted while the company-package trace level is above 0.
struct EdlflsTiming {
  REAL seconds = 0.0;
  INTEGER calls = 0;
};
extern EdlflsTiming g_edlfls_time;

// Failures of EDLFLS.
inline constexpr INTEGER kEdlflsFailed = 1;         // package code -1, or no package
inline constexpr INTEGER kEdlflsFailed2 = 10;       // package code -2
inline constexpr INTEGER kEdlflsNotConverged = 20;  // convergence flag other than 0 or 2
inline constexpr INTEGER kMsgCompanyFlash = 1000001080;
inline constexpr INTEGER kMsgCompanyFlash2 = 1000001090;
inline constexpr INTEGER kMsgCompanyFlashConv = 1000001091;

// Flash of type itype (1 isothermal, 2 adiabatic, 3 isentropic, 7 vapour
// fraction, 8-11 dew and bubble points) with target value spec, at
// or for T (K) and P (kPa); itpfix 0 T and P fixed, 1 T sought, 2 P sought.
// method is the K-value method (752 when the current set's words 13 say so),
// z(1..nc) the feed, x and y the liquid and vapour compositions (in/out),
// k(1..nc) the K-values (0 where x is 0), ltot, lhc, lwat and v the total
// liquid, hydrocarbon liquid, free-water and vapour fractions, iwat the
// water component (0 none). ierr: 0 solved; 1 package failure or no package
// (message 1000001080, nothing computed); 10 package code -2 (1000001090);
// 20 not converged (1000001091). P is written back only when the package
// changed it.
void EDLFLS(INTEGER itype, REAL spec, REAL& t, REAL& p, INTEGER method, INTEGER nc,
            const REAL* z, REAL* x, REAL* y, REAL* k, REAL& ltot, REAL& lhc, REAL& lwat,
            REAL& v, INTEGER itpfix, INTEGER iwat, INTEGER& ierr);

}  // namespace tvx
