#include "phaseeq/actcoef.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

void TLMARG(INTEGER& ier, REAL& sxlng, INTEGER ndim, INTEGER n, const REAL* x, REAL* w1, REAL* w2,
            REAL* w3, REAL* lng, REAL* d, const REAL* a, const REAL* b) {
  ier = 0;
  sxlng = 0.0;
  Vec<const REAL> xv(x, n);
  Vec<REAL> v1(w1, n), v2(w2, n), v3(w3, n), lg(lng, n);
  Mat<const REAL> am(a, n, n), bm(b, n, n);
  for (INTEGER i = 1; i <= n; ++i) {
    REAL s1 = 0.0, s2 = 0.0, s3 = 0.0;
    for (INTEGER j = 1; j <= n; ++j) {
      if (j == i) continue;
      s1 += xv(j) * am(i, j);
      s2 += xv(j) * am(j, i);
      s3 += xv(j) * bm(i, j);
    }
    v1(i) = s1;
    v2(i) = s2;
    v3(i) = s3;
    const REAL xi = xv(i);
    lg(i) = (1.0 - xi) * (s1 + 2.0 * xi * (s2 - s1 - s3) + 3.0 * xi * xi * s3);
    sxlng += xi * lg(i);
  }
  if (ndim != n) return;
  Mat<REAL> dm(d, ndim, n);
  for (INTEGER j = 1; j <= n; ++j) {
    const REAL xj = xv(j), aj = v2(j) - v1(j) - v3(j);
    const bool jn1 = IRDIFF(xj, 1.0) != 0;
    REAL dd = 2.0 * (1.0 - xj) * aj + 6.0 * xj * (1.0 - xj) * v3(j);
    if (jn1) dd -= lg(j) / (1.0 - xj);
    dm(j, j) = dd;
    for (INTEGER k = 1; k <= n; ++k) {
      if (k == j) continue;
      REAL v = am(j, k) + 2.0 * xj * (am(k, j) - am(j, k) - bm(j, k)) + 3.0 * xj * xj * bm(j, k) -
               2.0 * xj * aj - 6.0 * xj * xj * v3(j);
      if (jn1 && IRDIFF(xv(k), 1.0) != 0) v += xj * lg(j) / ((1.0 - xj) * (1.0 - xv(k)));
      dm(j, k) = v;
    }
  }
}

void T8MARG(AcArgs& a) {
  ac_tfree(a, [](AcArgs& a, INTEGER ndim) {
    INTEGER ier = 0;  // the kernel's error word is not passed on
    TLMARG(ier, a.ge, ndim, a.nc, a.x, a.scr, a.scr + a.nc, a.scr + 2 * a.nc, a.lng, a.d, a.par,
           a.par + a.nc * a.nc);
  });
}

}  // namespace tvx
