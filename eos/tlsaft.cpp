#include "eos/tlsaft.hpp"

#include <cmath>
#include <initializer_list>

#include "eos/tltvir.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

constexpr REAL kTwoPiOver3 = 2.0943951333333333;  // 2 pi/3 with pi = 3.1415927
constexpr REAL kTau = 0.7405;                     // close packing

// Chen-Kreglewski dispersion constants D(i, j), i the power of the reduced
// energy, j that of the reduced packing fraction (Huang and Radosz).
constexpr int kDispJ[4] = {6, 9, 5, 4};
constexpr REAL kDisp[4][9] = {
    {-8.8043, 4.164627, -48.203555, 140.4362, -195.23339, 113.515, 0, 0, 0},
    {2.9396, -6.0865383, 40.137956, -76.230797, -133.70055, 860.25349, -1535.3224, 1221.4261,
     -409.10539},
    {-2.8225, 4.7600148, 11.257177, -66.382743, 69.248785, 0, 0, 0, 0},
    {0.34, -3.1875014, 12.231796, -12.110681, 0, 0, 0, 0, 0},
};

REAL ipow(REAL x, int n) {
  REAL r = 1;
  for (int k = 0; k < n; ++k) r *= x;
  return r;
}

// Cube root c = V^(1/3) with T dc/dT and T^2 d2c/dT2 from those of V.
struct Root3 {
  REAL c, tc, t2c;
};
Root3 cube_root(REAL v, REAL tv, REAL t2v) {
  const REAL c = std::cbrt(v);
  const REAL tc = c * tv / (3 * v);
  const REAL t2c = c * (t2v / (3 * v) - 2 * tv * tv / (9 * v * v));
  return {c, tc, t2c};
}

}  // namespace

void BUSAFT(REAL t, int nc, int np, const REAL* u0, const REAL* sigma, const REAL* ek, REAL* v,
            REAL* tv, REAL* t2v, REAL* u, REAL* tu, REAL* t2u) {
  const Vec<const REAL> vu0(u0, np), vsig(sigma, np), vek(ek, nc);
  const Vec<REAL> vv(v, np), vtv(tv, np), vt2v(t2v, np), vu(u, np), vtu(tu, np), vt2u(t2u, np);
  // b_i = t d ln sqrt(1 + e_i/t)/dt and t db_i/dt.
  const auto bterm = [&](int i, REAL& b, REAL& tb) {
    const REAL w = vek(i) / t;
    b = -w / (2 * (1 + w));
    tb = w / (2 * (1 + w) * (1 + w));
  };
  for (int i = 1; i <= nc; ++i) {
    REAL bi = 0, tbi = 0;
    bterm(i, bi, tbi);
    for (int j = 1; j <= i; ++j) {
      REAL bj = 0, tbj = 0;
      bterm(j, bj, tbj);
      const int k = lower_pair(i, j);
      const REAL uu = vu0(k) / t * std::sqrt(1 + vek(i) / t) * std::sqrt(1 + vek(j) / t);
      const REAL l = -1 + bi + bj;
      vu(k) = uu;
      vtu(k) = uu * l;
      vt2u(k) = uu * (l * l - l + tbi + tbj);
    }
    const int kk = lower_pair(i, i);
    const REAL w = 3 * vu0(kk) / t, ew = std::exp(-w);
    const REAL s = 1 - 0.12 * ew, q = -0.12 * w * ew;
    const REAL c = kTwoPiOver3 * ipow(vsig(kk), 3);
    vv(kk) = c * s * s * s;
    vtv(kk) = 3 * c * s * s * q;
    vt2v(kk) = 3 * c * s * (2 * q * q + s * q * (w - 2));
  }
  for (int i = 2; i <= nc; ++i) {
    const int ki = lower_pair(i, i);
    const Root3 ci = cube_root(vv(ki), vtv(ki), vt2v(ki));
    for (int j = 1; j < i; ++j) {
      const int kj = lower_pair(j, j), k = lower_pair(i, j);
      const Root3 cj = cube_root(vv(kj), vtv(kj), vt2v(kj));
      const REAL s = (ci.c + cj.c) / 2, ts = (ci.tc + cj.tc) / 2, t2s = (ci.t2c + cj.t2c) / 2;
      vv(k) = s * s * s;
      vtv(k) = 3 * s * s * ts;
      vt2v(k) = 6 * s * ts * ts + 3 * s * s * t2s;
    }
  }
}

void saft_params(REAL t, REAL p, int nc, const REAL* x, const REAL* m, const REAL* v,
                 const REAL* u, const REAL* sigma, REAL* par) {
  const int np = nc * (nc + 1) / 2;
  par[0] = t;
  par[1] = p;
  par[2] = nc;
  par[3] = np;
  REAL* w = par + 4;
  for (int i = 0; i < nc; ++i) w[i] = x[i];
  w += nc;
  for (int i = 0; i < nc; ++i) w[i] = m[i];
  w += nc;
  for (const REAL* src : {v, u, sigma}) {
    for (int k = 0; k < np; ++k) w[k] = src[k];
    w += np;
  }
}

REAL FSAFT(REAL eta, const REAL* par, int npar) {
  const REAL t = par[0], p = par[1];
  const int nc = static_cast<int>(par[2]), np = static_cast<int>(par[3]);
  (void)npar;
  const Vec<const REAL> x(par + 4, nc), m(par + 4 + nc, nc), v(par + 4 + 2 * nc, np),
      u(par + 4 + 2 * nc + np, np), sig(par + 4 + 2 * nc + 2 * np, np);
  const auto present = [&](int i) { return IDDIFF(x(i), 0.0) != 0; };

  REAL sv = 0, s2 = 0, mbar = 0, un = 0, ud = 0;
  for (int i = 1; i <= nc; ++i) {
    if (!present(i)) continue;
    const REAL vi = v(lower_pair(i, i));
    sv += x(i) * m(i) * vi;
    s2 += x(i) * m(i) * std::pow(vi, 2.0 / 3.0);
    mbar += x(i) * m(i);
    for (int j = 1; j <= nc; ++j) {
      if (!present(j)) continue;
      const int k = lower_pair(i, j);
      const REAL w = x(i) * x(j) * m(i) * m(j) * ipow(sig(k), 3);
      un += w * u(k);
      ud += w;
    }
  }
  const REAL rho = 4 * eta / sv, zeta2 = rho / 4 * s2, a = 1 - eta;
  const REAL a2 = a * a, a3 = a2 * a, a4 = a2 * a2;
  REAL zhs = 0, zch = 0;
  for (int i = 1; i <= nc; ++i) {
    if (!present(i)) continue;
    const REAL vi = v(lower_pair(i, i));
    for (int j = 1; j <= nc; ++j) {
      if (!present(j)) continue;
      const int k = lower_pair(i, j);
      const REAL vj = v(lower_pair(j, j));
      const REAL y = zeta2 * std::pow(vi * vj / v(k), 1.0 / 3.0);
      const REAL g = 1 / a + 1.5 * y / a2 + 0.5 * y * y / a3;
      zhs += x(i) * x(j) * m(i) * m(j) * rho * v(k) * g;
      if (i == j) {
        // eta dg/deta with y proportional to eta.
        const REAL edg = y * (1.5 / a2 + y / a3) + eta * (1 / a2 + 3 * y / a3 + 1.5 * y * y / a4);
        zch -= x(i) * (m(i) - 1) * edg / g;
      }
    }
  }
  const REAL ubar = ud > 0 ? un / ud : 0.0, et = eta / kTau;
  REAL zd = 0;
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= kDispJ[i - 1]; ++j)
      zd += j * kDisp[i - 1][j - 1] * ipow(ubar, i) * ipow(et, j);
  const REAL z = 1 + zhs + zch + mbar * zd;
  return p - t * rho * z;
}

}  // namespace tvx
