#include <cmath>

#include "datamgr/syinit.hpp"
#include "phaseeq/actcoef.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

bool ac_all_zero(INTEGER n, const REAL* x) {
  for (INTEGER i = 0; i < n; ++i)
    if (x[i] != 0.0) return false;
  return true;
}

void ac_zero(INTEGER level, INTEGER ndim, INTEGER n, REAL* lng, REAL* dlngt, REAL* d) {
  for (INTEGER i = 0; i < n; ++i) lng[i] = dlngt[i] = 0.0;
  if (level < 3) return;
  Mat<REAL> dm(d, ndim, n);
  for (INTEGER l = 1; l <= n; ++l)
    for (INTEGER m = 1; m <= n; ++m) dm(m, l) = 0.0;
}

bool ac_cache_miss(INTEGER* head, REAL* work, INTEGER nc, REAL t) {
  Vec<INTEGER> h(head);
  REAL& tcache = work[2 * nc * nc];
  const bool miss = h(achd::kCacheMode) == 1 || h(achd::kCacheValid) == 0 ||
                    (h(achd::kCacheValid) == 1 && IRDIFF(tcache, t) != 0);
  if (miss && h(achd::kCacheMode) == achd::kCacheByT) {
    h(achd::kCacheValid) = 1;
    tcache = t;
  }
  return miss;
}

bool ac_no_pressure_deriv(AcArgs& a, Str label) {
  if (kxf::digit(a.iopt, 2) != 1) return false;
  a.ier = kAcNoPressureDeriv;
  FLine l;
  l.A(label).I(12, kxf::digit(a.iopt, 1)).A(" OPTION NOT AVAILABLE");
  funit_write(g_sysunit.report, l.str());
  return true;
}

void TLWIL1(const REAL* a, INTEGER mode, INTEGER n, REAL t, const REAL* v, REAL* lam,
            REAL* dlam) {
  if (mode != 1) return;
  Mat<const REAL> am(a, n, n);
  Vec<const REAL> vv(v, n);
  Mat<REAL> l(lam, n, n), dl(dlam, n, n);
  for (INTEGER j = 1; j <= n; ++j) {
    for (INTEGER i = 1; i <= n; ++i) {
      if (am(i, j) > kWilsonNoPair) {
        l(i, j) = 1.0;
        dl(i, j) = 0.0;
      } else {
        l(i, j) = vv(j) / vv(i) * std::exp(-am(i, j) / t);
        dl(i, j) = am(i, j) * l(i, j) / (t * t);
      }
    }
  }
}

// Terms with x_k = 0 contribute nothing (their S_k may be zero); an all-zero
// composition gives ln gamma = 0 and zero scalars.
void TLWIL2(INTEGER level, INTEGER ndim, INTEGER n, const REAL* x, REAL* lng, REAL* dlngt, REAL* d,
            REAL& ge, REAL& he, REAL* s, REAL* sp, const REAL* lam, const REAL* dlam) {
  Vec<const REAL> xv(x, n);
  Vec<REAL> lg(lng, n), dg(dlngt, n), sv(s, n), spv(sp, n);
  Mat<const REAL> l(lam, n, n), dl(dlam, n, n);
  ge = he = 0.0;
  if (ac_all_zero(n, x)) return ac_zero(level, ndim, n, lng, dlngt, d);
  for (INTEGER i = 1; i <= n; ++i) {
    REAL si = 0.0, spi = 0.0;
    for (INTEGER j = 1; j <= n; ++j) {
      si += xv(j) * l(i, j);
      spi += xv(j) * dl(i, j);
    }
    sv(i) = si;
    spv(i) = spi;
    REAL lns = kLnSFloor;
    if (IRDIFF(si, 0.0) > 0) lns = std::max(std::log(si), kLnSFloor);
    lg(i) = 1.0 - lns;
    dg(i) = si > 0.0 ? -spi / si : 0.0;
    ge -= xv(i) * lns;
    if (xv(i) != 0.0 && si > 0.0) he += xv(i) * spi / si;
  }
  if (level >= 2) {
    for (INTEGER i = 1; i <= n; ++i) {
      REAL a = 0.0, b = 0.0;
      for (INTEGER k = 1; k <= n; ++k) {
        if (xv(k) == 0.0 || sv(k) == 0.0) continue;
        const REAL w = xv(k) / sv(k);
        a += w * l(k, i);
        b += w * (dl(k, i) - l(k, i) * spv(k) / sv(k));
      }
      lg(i) -= a;
      dg(i) -= b;
    }
  }
  if (level >= 3) {
    Mat<REAL> dm(d, ndim, n);
    auto ratio = [&](REAL num, INTEGER k) { return sv(k) != 0.0 ? num / sv(k) : 0.0; };
    for (INTEGER lc = 1; lc <= n; ++lc) {
      for (INTEGER m = 1; m <= lc; ++m) {
        REAL v = -ratio(l(m, lc), m) - ratio(l(lc, m), lc);
        for (INTEGER k = 1; k <= n; ++k) {
          if (xv(k) == 0.0) continue;
          v += xv(k) * l(k, m) * l(k, lc) / (sv(k) * sv(k));
        }
        dm(m, lc) = dm(lc, m) = v;
      }
    }
  }
}

void T8WILS(AcArgs& a) {
  const INTEGER nc = a.nc, n2 = nc * nc;
  if (ac_cache_miss(a.head, a.work, nc, a.t)) {
    TLWIL1(a.par, 1, nc, a.t, a.par + n2, a.work, a.work + n2);
    if (a.head[achd::kForm - 1] == 1) {
      Mat<const REAL> am(a.par, nc, nc);
      Mat<REAL> l(a.work, nc, nc), dl(a.work + n2, nc, nc);
      for (INTEGER j = 1; j <= nc; ++j)
        for (INTEGER i = 1; i <= nc; ++i) {
          l(i, j) = i == j ? 1.0 : am(i, j);
          dl(i, j) = 0.0;
        }
    }
  }
  if (ac_no_pressure_deriv(a, " T8WILS : KTDERV = ")) return;
  const INTEGER level = kxf::digit(a.iopt, 3) != 0 ? 3 : 2;
  TLWIL2(level, nc, nc, a.x, a.lng, a.dlngt, a.d, a.ge, a.he, a.scr, a.scr + nc, a.work,
         a.work + n2);
}

}  // namespace tvx
