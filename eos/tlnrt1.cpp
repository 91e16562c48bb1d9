#include "eos/tlnrt1.hpp"

#include <algorithm>
#include <cmath>

#include "platform/fview.hpp"

namespace tvx {

namespace {

// tau, alpha and their temperature derivatives of one element.
struct Elem {
  REAL tau = 0, dtau = 0, d2tau = 0, alpha = 0, dalpha = 0;
};

// Element (j, i) of the parameter form at t; zero for an unknown form or
// pair word.
Elem element(const REAL* par, int iform, const INTEGER* ipair, int nc, int j, int i, REAL t) {
  const long n2 = static_cast<long>(nc) * nc;
  auto blk = [&](int k, int r, int c) { return par[(k - 1) * n2 + (r - 1) + (c - 1) * nc]; };
  const REAL u = 1 / t, u2 = u * u, u3 = u2 * u;
  Elem e;
  switch (iform) {
    case nrtlform::kInverseT:
    case nrtlform::kLinearInvT:
    case nrtlform::kAlphaLinear: {
      const REAL b4 = blk(4, j, i);
      e.tau = b4 * u + (iform == nrtlform::kInverseT ? 0.0 : blk(5, j, i));
      e.dtau = -b4 * u2;
      e.d2tau = 2 * b4 * u3;
      e.alpha = blk(2, j, i);
      if (iform == nrtlform::kAlphaLinear) {
        e.dalpha = blk(1, j, i);
        e.alpha += e.dalpha * t;
      }
      return e;
    }
    case nrtlform::kPairForms: {
      if (i == j) return e;
      const int lo = std::max(i, j), hi = std::min(i, j);
      const REAL c0 = blk(5, j, i), c1 = blk(4, j, i), c2 = blk(3, j, i);
      switch (ipair[(lo - 1) * (lo - 2) / 2 + hi - 1]) {
        case nrtlform::kPairInvT2:
          e.tau = c0 + c1 * u + c2 * u2;
          e.dtau = -(c1 + 2 * c2 * u) * u2;
          e.d2tau = (2 * c1 + 6 * c2 * u) * u3;
          break;
        case nrtlform::kPairInvTLin:
          e.tau = c0 + c1 * u + c2 * t;
          e.dtau = c2 - c1 * u2;
          e.d2tau = 2 * c1 * u3;
          break;
        case nrtlform::kPairPoly:
          e.tau = c0 + c1 * t + c2 * t * t;
          e.dtau = c1 + 2 * c2 * t;
          e.d2tau = 2 * c2;
          break;
        default: return e;
      }
      e.dalpha = blk(1, lo, hi);
      e.alpha = blk(2, lo, hi) + e.dalpha * t;
      return e;
    }
    default: return e;
  }
}

}  // namespace

void TLNRT1(const REAL* par, int iform, const INTEGER* ipair, const REAL* /*reserved*/,
            int /*np*/, int nc, REAL t, REAL* dgdt, REAL* dtaudt, REAL* g, REAL* tau) {
  const Mat<REAL> dg(dgdt, nc, nc), dtau(dtaudt, nc, nc), gm(g, nc, nc), tm(tau, nc, nc);
  for (int i = 1; i <= nc; ++i) {
    for (int j = 1; j <= nc; ++j) {
      const Elem e = element(par, iform, ipair, nc, j, i, t);
      const REAL ex = std::clamp(-e.alpha * e.tau, -nrtlform::kExpClamp, nrtlform::kExpClamp);
      const REAL gv = std::exp(ex);
      tm(j, i) = e.tau;
      dtau(j, i) = e.dtau;
      gm(j, i) = gv;
      dg(j, i) = -gv * (e.alpha * e.dtau + e.tau * e.dalpha);
    }
  }
}

void TLNRT2(int iopt, int ld, int nc, const REAL* x, REAL* lngam, REAL* dlngt, REAL* lmat,
            REAL& ge, REAL& he, REAL* s4, REAL* s3, REAL* ds4, REAL* ds3, const REAL* dgdt,
            const REAL* dtaudt, const REAL* g, const REAL* tau) {
  const Mat<const REAL> dg(dgdt, nc, nc), dtau(dtaudt, nc, nc), gm(g, nc, nc), tm(tau, nc, nc);
  const Vec<const REAL> xv(x, nc);
  const Vec<REAL> lg(lngam, nc), dlg(dlngt, nc), a4(s4, nc), a3(s3, nc), d4(ds4, nc),
      d3(ds3, nc);
  REAL gsum = 0, hsum = 0;
  for (int i = 1; i <= nc; ++i) {
    REAL q4 = 0, q3 = 0, e4 = 0, e3 = 0;
    for (int j = 1; j <= nc; ++j) {
      const REAL xj = xv(j);
      q4 += xj * gm(j, i) * tm(j, i);
      q3 += xj * gm(j, i);
      e4 += xj * (gm(j, i) * dtau(j, i) + tm(j, i) * dg(j, i));
      e3 += xj * dg(j, i);
    }
    a4(i) = q4;
    a3(i) = q3;
    d4(i) = e4;
    d3(i) = e3;
    const REAL eps = q4 / q3;
    const REAL deps = (e4 - eps * e3) / q3;
    lg(i) = eps;
    dlg(i) = deps;
    gsum += xv(i) * eps;
    hsum -= xv(i) * deps;
  }
  ge = gsum;
  he = hsum;
  if (iopt < 2) return;
  // Per column j: eps_j, deps_j/dT and 1/S3_j, kept on the stack for the
  // usual sizes (recomputed from the sums beyond).
  constexpr int kKept = 64;
  REAL eps_k[kKept], deps_k[kKept], r3_k[kKept];
  const bool kept = nc <= kKept;
  if (kept) {
    for (int j = 1; j <= nc; ++j) {
      r3_k[j - 1] = 1 / a3(j);
      eps_k[j - 1] = a4(j) * r3_k[j - 1];
      deps_k[j - 1] = (d4(j) - eps_k[j - 1] * d3(j)) * r3_k[j - 1];
    }
  }
  // The loops, given accessors of eps_j, deps_j/dT and 1/S3_j.
  auto second_terms = [&](auto eps, auto deps, auto r3) {
    for (int i = 1; i <= nc; ++i) {
      REAL add = 0, addt = 0;
      for (int j = 1; j <= nc; ++j) {
        const REAL w = xv(j) * r3(j);
        const REAL u = w * gm(i, j);
        const REAL dif = tm(i, j) - eps(j);
        add += u * dif;
        addt += w * dif * (dg(i, j) - gm(i, j) * d3(j) * r3(j)) + u * (dtau(i, j) - deps(j));
      }
      lg(i) += add;
      dlg(i) += addt;
    }
    if (iopt < 3) return;
    const Mat<REAL> lm(lmat, ld, nc);
    for (int i = 1; i <= nc; ++i) {
      const REAL epsi = eps(i);
      for (int k = i; k <= nc; ++k) {
        const REAL epsk = eps(k);
        REAL v = gm(k, i) * (tm(k, i) - epsi) * r3(i) + gm(i, k) * (tm(i, k) - epsk) * r3(k);
        for (int j = 1; j <= nc; ++j) {
          const REAL w = xv(j) * r3(j) * r3(j);
          v -= w * gm(i, j) * gm(k, j) * (tm(i, j) + tm(k, j) - 2 * eps(j));
        }
        lm(i, k) = v;
        lm(k, i) = v;
      }
    }
  };
  if (kept) {
    second_terms([&](int j) { return eps_k[j - 1]; }, [&](int j) { return deps_k[j - 1]; },
                 [&](int j) { return r3_k[j - 1]; });
  } else {
    second_terms([&](int j) { return a4(j) / a3(j); },
                 [&](int j) { return (d4(j) - a4(j) / a3(j) * d3(j)) / a3(j); },
                 [&](int j) { return 1 / a3(j); });
  }
}

REAL nrtl_dhdt(const REAL* par, int iform, const INTEGER* ipair, int nc, REAL t,
               const REAL* x, const REAL* dgdt, const REAL* dtaudt, const REAL* g,
               const REAL* tau, const REAL* s4, const REAL* s3, const REAL* ds4,
               const REAL* ds3) {
  const Mat<const REAL> dg(dgdt, nc, nc), dtau(dtaudt, nc, nc), gm(g, nc, nc), tm(tau, nc, nc);
  REAL dh = 0;
  for (int i = 1; i <= nc; ++i) {
    REAL q4 = 0, q3 = 0;  // second derivatives of S4_i and S3_i
    for (int j = 1; j <= nc; ++j) {
      const Elem e = element(par, iform, ipair, nc, j, i, t);
      // -ln G = alpha tau + const: G' = -G w, G'' = G (w^2 - w').
      const REAL w = e.alpha * dtau(j, i) + e.dalpha * tm(j, i);
      const REAL w1 = e.alpha * e.d2tau + 2 * e.dalpha * dtau(j, i);
      const REAL g2 = gm(j, i) * (w * w - w1);
      q3 += x[j - 1] * g2;
      q4 += x[j - 1] * (g2 * tm(j, i) + 2 * dg(j, i) * dtau(j, i) + gm(j, i) * e.d2tau);
    }
    const REAL a3 = s3[i - 1];
    const REAL eps = s4[i - 1] / a3;
    const REAL deps = (ds4[i - 1] - eps * ds3[i - 1]) / a3;
    dh -= x[i - 1] * (q4 - 2 * deps * ds3[i - 1] - eps * q3) / a3;
  }
  return dh;
}

}  // namespace tvx
