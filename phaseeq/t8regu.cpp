#include <algorithm>
#include <cmath>

#include "phaseeq/actcoef.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace {
constexpr REAL kRcal = 1.98721;  // cal/(mol K)
constexpr INTEGER kFloryHuggins = 10;
constexpr INTEGER kCodeGs = 120, kCodeRegular = 406, kCodeFh1 = 407, kCodeFh2 = 513;
// Code 120: water above 30 % takes the second solubility-parameter set;
// else above 491.67 R its delta is 31.6 - 0.0163 T(R).
constexpr REAL kWaterRich = 0.3, kRankine = 1.8, kIceR = 491.67;
constexpr REAL kWaterDelta0 = 31.6, kWaterDeltaSlope = 0.0163;
}  // namespace

void TLREGU(INTEGER& ier, INTEGER ndim, INTEGER n, REAL t, const REAL* x, REAL* lng, REAL* dlngt,
            REAL* d, const REAL* delta, INTEGER option, const REAL* v) {
  ier = 0;
  Vec<const REAL> xv(x, n), dv(delta, n), vv(v, n);
  Vec<REAL> lg(lng, n), dg(dlngt, n);
  REAL s = 0.0, sd = 0.0;
  for (INTEGER j = 1; j <= n; ++j) {
    s += xv(j) * 1000.0 * vv(j);
    sd += xv(j) * 1000.0 * vv(j) * dv(j);
  }
  const REAL db = s > 0.0 ? sd / s : 0.0, rt = kRcal * t;
  const bool fh = option == kFloryHuggins && s > 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    const REAL vi = 1000.0 * vv(i), dd = dv(i) - db;
    lg(i) = vi * dd * dd / rt;
    dg(i) = -lg(i) / t;
    if (fh) lg(i) += std::log(vi / s) + 1.0 - vi / s;
  }
  if (ndim != n || !(s > 0.0)) return;
  Mat<REAL> dm(d, ndim, n);
  for (INTEGER j = 1; j <= n; ++j) {
    const REAL vj = 1000.0 * vv(j);
    for (INTEGER i = 1; i <= n; ++i) {
      const REAL vi = 1000.0 * vv(i);
      REAL e = -2.0 * vi * vj * (dv(i) - db) * (dv(j) - db) / (rt * s);
      // Mole-number derivative of the Flory-Huggins term.
      if (fh) e += (1.0 - vi / s) * (1.0 - vj / s);
      dm(i, j) = e;
    }
  }
}

// chi_ij of TLFLOR (i != j) from the upper triangle: a + b/T where either
// is defined (an undefined one counts as 0), else from the solubility
// parameters; dchi its temperature derivative.
struct FloryChi {
  Mat<const REAL> a, b;
  Vec<const REAL> delta;
  REAL t, scale;  // 1000 V_min / (R T)
  bool defined(INTEGER i, INTEGER j) const {
    if (i > j) std::swap(i, j);
    return a(i, j) > kUndefRealTest || b(i, j) > kUndefRealTest;
  }
  void operator()(INTEGER i, INTEGER j, REAL& chi, REAL& dchi) const {
    if (i > j) std::swap(i, j);
    if (defined(i, j)) {
      const REAL aij = a(i, j) > kUndefRealTest ? a(i, j) : 0.0;
      const REAL bij = b(i, j) > kUndefRealTest ? b(i, j) : 0.0;
      chi = aij + bij / t;
      dchi = -bij / (t * t);
    } else {
      const REAL dd = delta(i) - delta(j);
      chi = scale * dd * dd;
      dchi = -chi / t;
    }
  }
};

void TLFLOR(INTEGER& ier, INTEGER ndim, INTEGER n, REAL t, const REAL* x, REAL* lng, REAL* dlngt,
            REAL* d, const REAL* v, const REAL* delta, const REAL* a, const REAL* b) {
  ier = 0;
  Vec<const REAL> xv(x, n), vv(v, n), dv(delta, n);
  Vec<REAL> lg(lng, n), dg(dlngt, n);
  REAL vmin = vv(1), s = 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    vmin = std::min(vmin, vv(i));
    s += xv(i) * 1000.0 * vv(i);
  }
  if (!(s > 0.0)) return ac_zero(ndim == n ? 3 : 2, ndim, n, lng, dlngt, d);
  const FloryChi chi{Mat<const REAL>(a, n, n), Mat<const REAL>(b, n, n), dv, t,
                     1000.0 * vmin / (kRcal * t)};
  bool data = false;
  for (INTEGER j = 2; j <= n && !data; ++j)
    for (INTEGER i = 1; i < j && !data; ++i) data = chi.defined(i, j);
  auto phi = [&](INTEGER k) { return xv(k) * 1000.0 * vv(k) / s; };
  const bool full = ndim == n;
  Mat<REAL> dm(d, ndim, n);
  if (!data) {
    // Regular solution with the Flory-Huggins combinatorial term.
    REAL sv = 0.0, svd = 0.0;
    for (INTEGER j = 1; j <= n; ++j) {
      sv += xv(j) * vv(j);
      svd += xv(j) * vv(j) * dv(j);
    }
    const REAL db = svd / sv, rt = kRcal * t;
    for (INTEGER i = 1; i <= n; ++i) {
      const REAL vi = 1000.0 * vv(i), e = vi * (dv(i) - db) * (dv(i) - db) / rt;
      lg(i) = e + std::log(vi / s) + 1.0 - vi / s;
      dg(i) = -e / t;
    }
    if (!full) return;
    for (INTEGER l = 1; l <= n; ++l) {
      const REAL vl = 1000.0 * vv(l);
      for (INTEGER i = 1; i <= n; ++i) {
        const REAL vi = 1000.0 * vv(i);
        dm(i, l) = -2.0 * vi * (dv(i) - db) * vl * (dv(l) - db) / (rt * s) - vl / s +
                   vi * vl / (s * s);
      }
    }
    return;
  }
  // w_i = sum_{j != i} phi_j chi_ij; the pair sum is half of sum_j phi_j w_j.
  REAL pair = 0.0, dpair = 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    REAL w = 0.0, dw = 0.0;
    for (INTEGER j = 1; j <= n; ++j) {
      if (j == i) continue;
      REAL c = 0.0, dc = 0.0;
      chi(i, j, c, dc);
      w += phi(j) * c;
      dw += phi(j) * dc;
    }
    lg(i) = w;  // held until the pair sums are known
    dg(i) = dw;
    pair += 0.5 * phi(i) * w;
    dpair += 0.5 * phi(i) * dw;
  }
  for (INTEGER i = 1; i <= n; ++i) {
    const REAL vi = 1000.0 * vv(i), r = vv(i) / vmin;
    if (full) {
      // d/dx_l at fixed others, with dphi_k/dx_l = (delta_kl v_k - phi_k v_l) / S.
      for (INTEGER l = 1; l <= n; ++l) {
        const REAL vl = 1000.0 * vv(l);
        REAL own = 0.0, all = 0.0;
        for (INTEGER j = 1; j <= n; ++j) {
          const REAL cj = ((j == l ? 1000.0 * vv(j) : 0.0) - phi(j) * vl) / s;
          all += cj * lg(j);
          if (j == i) continue;
          REAL c = 0.0, dc = 0.0;
          chi(i, j, c, dc);
          own += c * cj;
        }
        dm(i, l) = -vl / s + vi * vl / (s * s) + r * (own - all);
      }
    }
  }
  for (INTEGER i = 1; i <= n; ++i) {
    const REAL vi = 1000.0 * vv(i), r = vv(i) / vmin;
    lg(i) = std::log(vi / s) + 1.0 - vi / s + r * (lg(i) - pair);
    dg(i) = r * (dg(i) - dpair);
  }
}

void T8REGU(AcArgs& a) {
  const INTEGER nc = a.nc;
  a.ge = a.he = 0.0;
  if (ac_no_pressure_deriv(a, " T8REGU : KTDERV = ")) return;
  const INTEGER ndim = kxf::digit(a.iopt, 3) != 0 ? nc : 1;
  const INTEGER form = a.head[achd::kForm - 1];
  switch (a.code) {
    case kCodeRegular:
      TLREGU(a.ier, ndim, nc, a.t, a.x, a.lng, a.dlngt, a.d, a.par + nc, form, a.par);
      break;
    case kCodeGs: {
      // The water rule works on a copy of the solubility parameters.
      const REAL* delta = a.par + 6 * nc;
      const INTEGER w = a.iwater;
      if (w > 0 && a.x[w - 1] > kWaterRich) {
        delta = a.par + 7 * nc;
      } else if (w > 0 && kRankine * a.t > kIceR) {
        std::copy(delta, delta + nc, a.scr);
        a.scr[w - 1] = kWaterDelta0 - kWaterDeltaSlope * (kRankine * a.t);
        delta = a.scr;
      }
      TLREGU(a.ier, ndim, nc, a.t, a.x, a.lng, a.dlngt, a.d, delta, form, a.par + 5 * nc);
      break;
    }
    case kCodeFh1:
    case kCodeFh2:
      TLFLOR(a.ier, ndim, nc, a.t, a.x, a.lng, a.dlngt, a.d, a.par, a.par + nc, a.par + 2 * nc,
             a.par + 2 * nc + nc * nc);
      break;
    default:
      break;
  }
}

}  // namespace tvx
