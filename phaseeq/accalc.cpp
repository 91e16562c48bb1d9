#include "phaseeq/accalc.hpp"

#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

void TLPOYN(const REAL* dpsdt, const REAL* dvdt, INTEGER n, REAL p, const REAL* psat, REAL t,
            const REAL* v, REAL* lnpoy, REAL* dlnpoy, INTEGER dflag) {
  const REAL rt = kGasConstant * t;
  Vec<const REAL> ps(psat, n), vv(v, n);
  Vec<REAL> lp(lnpoy, n);
  for (INTEGER i = 1; i <= n; ++i) lp(i) = (p - ps(i)) * vv(i) / rt;
  if (dflag == 0) return;
  Vec<const REAL> dps(dpsdt, n), dv(dvdt, n);
  Vec<REAL> dlp(dlnpoy, n);
  for (INTEGER i = 1; i <= n; ++i)
    dlp(i) = ((p - ps(i)) * dv(i) - vv(i) * dps(i)) / rt - lp(i) / t;
}

void TLVPHO(const REAL* b, const REAL* dbdt, const REAL* dpsdt, INTEGER n, const REAL* psat,
            REAL t, REAL* lnphi, REAL* dlnphi) {
  Vec<const REAL> bv(b), dbv(dbdt), ps(psat, n), dps(dpsdt, n);
  Vec<REAL> lf(lnphi, n), dlf(dlnphi, n);
  for (INTEGER i = 1; i <= n; ++i) {
    const INTEGER k = i * (i + 1) / 2;
    lf(i) = bv(k) * ps(i) / (kGasConstant * t);
    dlf(i) = ((bv(k) * dps(i) + dbv(k) * ps(i)) / kGasConstant - lf(i)) / t;
  }
}

}  // namespace tvx
