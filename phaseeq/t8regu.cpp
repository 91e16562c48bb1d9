#include <algorithm>
#include <cmath>

#include "phaseeq/actcoef.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fview.hpp"
#include "thermo/mstat.hpp"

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
      a.ier = kNotAvailable;  // Flory-Huggins with interaction parameters: not built
      break;
    default:
      break;
  }
}

}  // namespace tvx
