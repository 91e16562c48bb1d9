#include <algorithm>
#include <cmath>

#include "phaseeq/actcoef.hpp"
#include "phaseeq/kcalc.hpp"
#include "platform/fview.hpp"
#include "runtime/tlvlmx.hpp"

namespace tvx {

void TLUNQ1(const REAL* a, INTEGER form, INTEGER n, REAL t, REAL* dtau, REAL* tau) {
  if (form < 1 || form > 3) return;
  const INTEGER n2 = n * n;
  for (INTEGER k = 0; k < n2; ++k) {
    const REAL tt = a[k] / t, b = a[n2 + k];
    // Forms 1 and 2 take the derivative from the unlimited exponent.
    REAL e = 0.0, de = 0.0;
    if (form == 1) {
      de = tt;
      e = std::clamp(-(tt + b), -kTauExpCap, kTauExpCap);
    } else if (form == 2) {
      de = tt / b;
      e = std::clamp(-de, -kTauExpCap, kTauExpCap);
    } else {
      de = std::max(tt, kTauForm3Floor);
      e = -de;
    }
    tau[k] = std::exp(e);
    dtau[k] = de * tau[k] / t;
  }
}

// q enters the combinatorial part, q' the residual part. D is the
// mole-number derivative n d ln gamma_m / d n_l; its residual terms use q'
// and theta', which makes it exact for q' != q as well. Components with
// x = 0 contribute nothing to the residual sums.
void TLUNQ2(INTEGER level, INTEGER ndim, INTEGER n, const REAL* q, const REAL* qp, const REAL* r,
            const REAL* x, REAL z, REAL dzdt, REAL* lng, REAL* dlngt, REAL* d, REAL& ge,
            REAL& he, REAL* sp, REAL* s, const REAL* dtau, const REAL* tau) {
  Vec<const REAL> qv(q, n), qpv(qp, n), rv(r, n), xv(x, n);
  Vec<REAL> lg(lng, n), dg(dlngt, n), sv(s, n), spv(sp, n);
  Mat<const REAL> tm(tau, n, n), dtm(dtau, n, n);
  ge = he = 0.0;
  if (ac_all_zero(n, x)) return ac_zero(level, ndim, n, lng, dlngt, d);
  REAL rb = 0.0, qb = 0.0, qpb = 0.0, lb = 0.0, rmq = 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    rb += xv(i) * rv(i);
    qb += xv(i) * qv(i);
    qpb += xv(i) * qpv(i);
    lb += xv(i) * (0.5 * z * (rv(i) - qv(i)) - (rv(i) - 1.0));
    rmq += xv(i) * (rv(i) - qv(i));
  }
  REAL gcomb = 0.0, hcomb = 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    const REAL phx = rv(i) / rb;
    const REAL lthph = std::log(qv(i) * rb / (rv(i) * qb));
    const REAL li = 0.5 * z * (rv(i) - qv(i)) - (rv(i) - 1.0);
    lg(i) = std::log(phx) + 0.5 * z * qv(i) * lthph + li - phx * lb;
    dg(i) = dzdt * (0.5 * qv(i) * lthph + 0.5 * (rv(i) - qv(i)) - 0.5 * phx * rmq);
    gcomb += xv(i) * (std::log(phx) + 0.5 * z * qv(i) * lthph);
    hcomb += xv(i) * qv(i) * lthph;
  }
  // theta'_j = x_j q'_j / Qb'; S_i = sum_j theta'_j tau_ji.
  REAL gres = 0.0, hres = 0.0;
  for (INTEGER i = 1; i <= n; ++i) {
    REAL si = 0.0, spi = 0.0;
    for (INTEGER j = 1; j <= n; ++j) {
      const REAL th = xv(j) * qpv(j) / qpb;
      si += th * tm(j, i);
      spi += th * dtm(j, i);
    }
    sv(i) = si;
    spv(i) = spi;
    const REAL lns = std::log(si);
    lg(i) += qpv(i) * (1.0 - lns);
    dg(i) -= qpv(i) * spi / si;
    gres += qpv(i) * xv(i) * lns;
    hres += xv(i) * qpv(i) * spi / si;
  }
  ge = gcomb - gres;
  he = hres - dzdt * 0.5 * hcomb;
  if (level >= 2) {
    for (INTEGER i = 1; i <= n; ++i) {
      REAL a = 0.0, b = 0.0;
      for (INTEGER j = 1; j <= n; ++j) {
        if (xv(j) == 0.0) continue;
        const REAL th = xv(j) * qpv(j) / qpb;
        a += th * tm(i, j) / sv(j);
        b += th * (dtm(i, j) / sv(j) - tm(i, j) * spv(j) / (sv(j) * sv(j)));
      }
      lg(i) -= qpv(i) * a;
      dg(i) -= qpv(i) * b;
    }
  }
  if (level >= 3) {
    Mat<REAL> dm(d, ndim, n);
    const REAL qr = qb / rb;
    for (INTEGER l = 1; l <= n; ++l) {
      for (INTEGER m = 1; m <= l; ++m) {
        REAL res = 1.0 - tm(m, l) / sv(l) - tm(l, m) / sv(m);
        for (INTEGER k = 1; k <= n; ++k) {
          if (xv(k) == 0.0) continue;
          res += xv(k) * qpv(k) / qpb * tm(m, k) * tm(l, k) / (sv(k) * sv(k));
        }
        const REAL cm = 1.0 - rv(m) / qv(m) * qr, cl = 1.0 - rv(l) / qv(l) * qr;
        const REAL v = (1.0 - rv(m) / rb) * (1.0 - rv(l) / rb) -
                       0.5 * z * qv(m) * qv(l) / qb * cm * cl +
                       qpv(m) * qpv(l) / qpb * res;
        dm(m, l) = dm(l, m) = v;
      }
    }
  }
}

void T8UNIQ(AcArgs& a) {
  const INTEGER nc = a.nc, n2 = nc * nc;
  if (ac_cache_miss(a.head, a.work, nc, a.t))
    TLUNQ1(a.par, a.head[achd::kForm - 1], nc, a.t, a.work + n2, a.work);
  if (ac_no_pressure_deriv(a, " T8UNIQ : KTDERV = ")) return;
  const INTEGER level = kxf::digit(a.iopt, 3) != 0 ? 3 : 2;
  REAL z = 0.0, dzdt = 0.0;
  TLUNQZ(z, dzdt);
  const REAL* q = a.par + 2 * n2;
  TLUNQ2(level, nc, nc, q, q + nc, q + 2 * nc, a.x, z, dzdt, a.lng, a.dlngt, a.d, a.ge, a.he,
         a.scr + nc, a.scr, a.work + n2, a.work);
}

}  // namespace tvx
