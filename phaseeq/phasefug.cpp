#include "phaseeq/phasefug.hpp"

#include <algorithm>
#include <vector>

namespace tvx {

namespace {

constexpr REAL kNumStep = 0.01, kNumStepMin = 1e-8;

}  // namespace

INTEGER phase_fug(FugacityRoutine fug, INTEGER nc, REAL* x, REAL* lnphi, REAL* dmat, REAL t,
                  REAL p, REAL& z, INTEGER dcode, const INTEGER* ipres, INTEGER ffs, bool numeric,
                  INTEGER& ier) {
  INTEGER numsw = 0;
  fug(nc, x, lnphi, t, p, z, dcode, 0, ipres, ffs, ier, numsw);
  if (ier != 0 || !(numsw == 1 || numeric)) return ier;
  static std::vector<REAL> tmp;
  if (tmp.size() < static_cast<std::size_t>(nc)) tmp.resize(static_cast<std::size_t>(nc));
  for (INTEGER j = 0; j < nc; ++j) {
    const REAL xj = x[j];
    const REAL h = std::max(kNumStep * xj, kNumStepMin);
    for (INTEGER i = 0; i < nc; ++i) x[i] /= 1.0 + h;
    x[j] = (xj + h) / (1.0 + h);
    REAL zp = 1.0;
    INTEGER e = 0, sw = 1;
    fug(nc, x, tmp.data(), t, p, zp, 0, 0, ipres, ffs, e, sw);
    for (INTEGER i = 0; i < nc; ++i) dmat[i + j * nc] = (tmp[i] - lnphi[i]) / h;
    for (INTEGER i = 0; i < nc; ++i) x[i] *= 1.0 + h;
    x[j] = xj;
  }
  return ier;
}

}  // namespace tvx
