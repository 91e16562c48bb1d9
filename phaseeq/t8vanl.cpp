#include "phaseeq/actcoef.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fview.hpp"

namespace tvx {

void TLVANL(INTEGER& ier, REAL& sxlng, INTEGER ndim, INTEGER n, const REAL* x, REAL* q, REAL* z,
            REAL* lng, REAL* d, const REAL* a, const REAL* b) {
  ier = 0;
  sxlng = 0.0;
  Vec<const REAL> xv(x, n);
  Vec<REAL> qv(q, n), zv(z, n), lg(lng, n);
  Mat<const REAL> am(a, n, n), bm(b, n, n);
  for (INTEGER i = 1; i <= n; ++i) {
    REAL s = 0.0;
    for (INTEGER j = 1; j <= n; ++j) s += xv(j) * bm(j, i);
    qv(i) = 1.0 / s;
    zv(i) = xv(i) * qv(i);
  }
  for (INTEGER m = 1; m <= n; ++m) {
    REAL s1 = 0.0, s2 = 0.0;
    for (INTEGER i = 1; i <= n; ++i) {
      REAL az = 0.0;
      for (INTEGER k = 1; k <= n; ++k) az += am(i, k) * zv(k);
      s1 += am(m, i) * zv(i);
      s2 += bm(m, i) * zv(i) * az;
    }
    lg(m) = s1 - 0.5 * s2;
    sxlng += xv(m) * lg(m);
  }
  if (ndim != n) return;
  Mat<REAL> dm(d, ndim, n);
  // Diagonal in the shortened form of van Laar parameter sets.
  for (INTEGER t = 1; t <= n; ++t) {
    REAL v = 0.0;
    for (INTEGER i = 1; i <= n; ++i) {
      v -= zv(i) * am(t, i) * (bm(t, i) * qv(i) + qv(t));
      for (INTEGER k = 1; k <= n; ++k)
        v += 0.5 * bm(t, i) * zv(i) * am(i, k) * zv(k) * (bm(t, i) * qv(i) + bm(t, k) * qv(k));
    }
    dm(t, t) = v;
  }
  for (INTEGER l = 1; l <= n; ++l) {
    for (INTEGER m = 1; m <= n; ++m) {
      if (m == l) continue;
      REAL v = am(m, l) * qv(l);
      for (INTEGER k = 1; k <= n; ++k) {
        v -= zv(k) * (bm(l, k) * qv(k) * am(m, k) +
                      0.5 * qv(l) * (am(l, k) * bm(m, l) + am(k, l) * bm(m, k)));
        for (INTEGER nn = 1; nn <= n; ++nn)
          v += 0.5 * zv(k) * bm(m, k) * am(k, nn) * zv(nn) * (bm(l, k) * qv(k) + bm(l, nn) * qv(nn));
      }
      dm(m, l) = v;
    }
  }
}

void ac_tfree(AcArgs& a, void (*kernel)(AcArgs& a, INTEGER ndim)) {
  a.he = 0.0;
  kernel(a, kxf::digit(a.iopt, 3) == 1 ? a.nc : 1);
  if (kxf::digit(a.iopt, 1) == 1)
    for (INTEGER i = 0; i < a.nc; ++i) a.dlngt[i] = 0.0;
}

void T8VANL(AcArgs& a) {
  ac_tfree(a, [](AcArgs& a, INTEGER ndim) {
    INTEGER ier = 0;  // the kernel's error word is not passed on
    TLVANL(ier, a.ge, ndim, a.nc, a.x, a.scr, a.scr + a.nc, a.lng, a.d, a.par,
           a.par + a.nc * a.nc);
  });
}

}  // namespace tvx
