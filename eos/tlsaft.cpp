#include "eos/tlsaft.hpp"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "eos/deneos.hpp"
#include "eos/hyperdual.hpp"
#include "eos/tltvir.hpp"
#include "thermo/thblk.hpp"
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


// Single-precision thirds of the driver's per-component and pair terms.
constexpr REAL kThird1 = 0.3333333432674408;
constexpr REAL kSmallEta = 0.05;  // below it the density integrals by series

// Density integrals of the hard-sphere contact value: I1, I2, I3.
template <class T>
void hs_integrals(const T& eta, T& i1, T& i2, T& i3) {
  using std::log;
  if (eta.v < kSmallEta) {
    // I1 = sum eta^k/(k + 1), I2 = sum (k + 1) eta^k/(k + 2),
    // I3 = sum (k + 1)(k + 2)/2 eta^k/(k + 3).
    i1 = i2 = i3 = T(0.0);
    T e = T(1.0);
    for (int k = 0; k < 30; ++k) {
      i1 += e * T(1.0 / (k + 1));
      i2 += e * T((k + 1.0) / (k + 2));
      i3 += e * T((k + 1.0) * (k + 2) / (2.0 * (k + 3)));
      e = e * eta;
    }
    return;
  }
  const T a = T(1.0) - eta;
  i1 = -log(a) / eta;
  i2 = (inv(a) - i1) / eta;
  i3 = (inv(a * a) * T(0.5) - i2) / eta;
}

// Residual Helmholtz energy per reduced volume, in units of kT, at the
// partial number densities rho (all components), with the pair volumes v,
// reduced energies u and contact factors c = (V_ii V_jj/V_ij)^(1/3).
template <class T>
T saft_helmholtz(int nc, const REAL* m, const REAL* sigma, const T* rho, const T* v,
                 const T* u, const T* c) {
  using std::log;
  using std::pow;
  T eta = 0.0, z2 = 0.0, mr = 0.0;
  for (int i = 1; i <= nc; ++i) {
    const T& vii = v[lower_pair(i, i) - 1];
    eta += rho[i - 1] * T(m[i - 1] / 4) * vii;
    z2 += rho[i - 1] * T(m[i - 1] / 4) * pow(vii, 2.0 / 3.0);
    mr += rho[i - 1] * T(m[i - 1]);
  }
  T i1, i2, i3;
  hs_integrals(eta, i1, i2, i3);
  const T a = T(1.0) - eta, ia = inv(a);
  T hs = 0.0, chain = 0.0, un = 0.0, ud = 0.0;
  for (int i = 1; i <= nc; ++i) {
    for (int j = 1; j <= i; ++j) {  // each unlike pair counted twice
      const int k = lower_pair(i, j) - 1;
      const T y = z2 * c[k];
      const T rr = rho[i - 1] * rho[j - 1] * T((i == j ? 1.0 : 2.0) * m[i - 1] * m[j - 1]);
      hs += rr * v[k] * (i1 + T(1.5) * y * i2 + T(0.5) * y * y * i3);
      if (i == j) {
        const T g = ia + T(1.5) * y * ia * ia + T(0.5) * y * y * ia * ia * ia;
        chain -= rho[i - 1] * T(m[i - 1] - 1) * log(g);
      }
      const T w = rr * T(ipow(sigma[k], 3));
      un += w * u[k];
      ud += w;
    }
  }
  T disp = 0.0;
  if (ud.v > 0) {
    const T ub = un / ud, et = eta / T(kTau);
    T ui = 1.0;
    for (int i = 1; i <= 4; ++i) {
      ui = ui * ub;
      T ej = 1.0;
      for (int j = 1; j <= kDispJ[i - 1]; ++j) {
        ej = ej * et;
        disp += T(kDisp[i - 1][j - 1]) * ui * ej;
      }
    }
    disp = mr * disp;
  }
  return hs + chain + disp;
}

// Seeds of one evaluation: direction 1 and 2 each a partial density (index
// 1..nc), the temperature (kTemp, d/d ln T) or the density scaling (kScale,
// rho_i along rho_i).
constexpr int kTemp = -1, kScale = -2;

struct HelmEval {
  int nc, np;
  const REAL *m, *sigma, *rho, *v, *tv, *t2v, *u, *tu, *t2u;
  std::vector<HDual> hr;
  // Pair volumes, energies and contact factors for each temperature seed
  // pattern (none, direction 1, direction 2, both), formed on first use.
  std::vector<HDual> hv[4], hu[4], hc[4];
  HDual run(int e1, int e2) {
    hr.resize(nc);
    for (int i = 1; i <= nc; ++i) {
      HDual& r = hr[i - 1];
      r = HDual(rho[i - 1]);
      if (e1 == i) r.d1 = 1;
      if (e2 == i) r.d2 = 1;
      if (e1 == kScale) r.d1 = rho[i - 1];
      if (e2 == kScale) r.d2 = rho[i - 1];
    }
    const bool t1 = e1 == kTemp, t2 = e2 == kTemp;
    const int pat = (t1 ? 1 : 0) + (t2 ? 2 : 0);
    std::vector<HDual>&vv = hv[pat], &uu = hu[pat], &cc = hc[pat];
    if (vv.empty()) {
      vv.resize(np);
      uu.resize(np);
      cc.resize(np);
      for (int k = 0; k < np; ++k) {
        vv[k] = HDual(v[k], t1 ? tv[k] : 0, t2 ? tv[k] : 0, t1 && t2 ? tv[k] + t2v[k] : 0);
        uu[k] = HDual(u[k], t1 ? tu[k] : 0, t2 ? tu[k] : 0, t1 && t2 ? tu[k] + t2u[k] : 0);
      }
      for (int i = 1; i <= nc; ++i)
        for (int j = 1; j <= i; ++j) {
          const int k = lower_pair(i, j) - 1;
          cc[k] = pow(vv[lower_pair(i, i) - 1] * vv[lower_pair(j, j) - 1] / vv[k], kThird1);
        }
    }
    return saft_helmholtz(nc, m, sigma, hr.data(), vv.data(), uu.data(), cc.data());
  }
};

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

void TLSAFT(REAL t, REAL p, REAL p0, const REAL* x, int nc, int np, int iphase, int iopt,
            const REAL* u0, const REAL* sigma, const REAL* m, const REAL* ek, REAL* v, REAL* tv,
            REAL* t2v, REAL* dnz, REAL* u, REAL* tu, REAL* t2u, REAL& z, REAL* phi,
            REAL& dzdt, REAL& dzdp, REAL* dphit, REAL* dphip, REAL& hdep, REAL& sdep,
            REAL& cvdep, REAL& cpdep, REAL* dphin, REAL* dhn, REAL* dvn, REAL* dmut,
            REAL* dmur, REAL* par, int npar) {
  const REAL tr = t / kSaftTemperature, pr = p * kSaftPressure;
  // The pair arrays are formed on every call: the caller's work area may
  // hold another temperature's or another method's values.
  BUSAFT(tr, nc, np, u0, sigma, ek, v, tv, t2v, u, tu, t2u);
  saft_params(tr, pr, nc, x, m, v, u, sigma, par);
  ++g_eosx.calls;
  g_eosx.root_err = 0;
  const REAL eta = YPEOS(FSAFT, par, npar, iphase);

  const Vec<const REAL> vx(x, nc);
  REAL sv = 0;
  for (int i = 1; i <= nc; ++i)
    if (IDDIFF(vx(i), 0.0) != 0) sv += vx(i) * m[i - 1] * v[lower_pair(i, i) - 1];
  const REAL rho = 4 * eta / sv;
  std::vector<REAL> rhoi(nc);
  for (int i = 0; i < nc; ++i) rhoi[i] = IDDIFF(x[i], 0.0) != 0 ? rho * x[i] : 0.0;
  HelmEval ev{nc, np, m, sigma, rhoi.data(), v, tv, t2v, u, tu, t2u, {}, {}, {}, {}};

  // Mixture: a, a_s, a_ss (s = ln T) from one evaluation.
  const HDual at = ev.run(kTemp, kTemp);
  const REAL a = at.v / rho;
  // Per component: mu_i with rho d mu_i/d rho and T d mu_i/dT.
  const Vec<REAL> vphi(phi, nc), vdmut(dmut, nc), vdmur(dmur, nc);
  std::vector<REAL> mu(nc), mur(nc), mut(nc);
  REAL smu = 0, smut = 0, smur = 0;
  for (int i = 1; i <= nc; ++i) {
    const HDual r = ev.run(i, kScale);
    mu[i - 1] = r.d1;
    mur[i - 1] = r.d12;
    if (iopt >= 2) mut[i - 1] = ev.run(i, kTemp).d12;
    smu += rhoi[i - 1] * mu[i - 1];
    smur += rhoi[i - 1] * mur[i - 1];
    smut += rhoi[i - 1] * mut[i - 1];
  }
  z = 1 + (smu - at.v) / rho;
  const REAL zr = smur / rho - (z - 1);
  const REAL zt = (smut - at.d1) / rho;
  const REAL atv = at.d1 / rho, att = (at.d12 - at.d1) / rho;
  if (!(z > 0)) z = iphase == 1 ? 1.0 : 1e-6;
  for (int i = 1; i <= nc; ++i) vphi(i) = mu[i - 1] - std::log(z);
  if (iopt < 2) return;

  const REAL zzr = z + zr;
  dzdt = (zt - (z + zt) * zr / zzr) / t;
  dzdp = zr * z / (zzr * p);
  hdep = z - 1 - atv;
  sdep = std::log(z) - a - atv - std::log(p / p0);
  const Vec<REAL> vdphit(dphit, nc), vdphip(dphip, nc);
  for (int i = 1; i <= nc; ++i) {
    vdmut(i) = mut[i - 1];
    vdmur(i) = mur[i - 1];
    vdphit(i) = ((mut[i - 1] - zt / z) - (z + zt) * (mur[i - 1] - zr / z) / zzr) / t;
    vdphip(i) = (mur[i - 1] - zr / z) * z / (zzr * p);
  }
  if (iopt < 3) return;
  cvdep = -2 * atv - att;
  cpdep = cvdep + (z + zt) * (z + zt) / zzr - 1;
  if (iopt < 4) return;

  const Vec<REAL> vq(dnz, nc), vh(dhn, nc), vv(dvn, nc);
  const Mat<REAL> mat(dphin, nc, nc);
  for (int i = 1; i <= nc; ++i) {
    vq(i) = 1 + mur[i - 1];
    for (int j = 1; j <= i; ++j) {
      const REAL hij = rho * ev.run(i, j).d12;
      mat(i, j) = hij;
      mat(j, i) = hij;
    }
  }
  for (int i = 1; i <= nc; ++i) {
    if (IDDIFF(vx(i), 0.0) == 0) continue;
    vv(i) = vq(i) * z / zzr - z;
    vh(i) = vv(i) - (mut[i - 1] - atv - zt * vq(i) / zzr);
  }
  for (int j = 1; j <= nc; ++j) {
    if (IDDIFF(vx(j), 0.0) == 0) continue;
    for (int i = 1; i <= nc; ++i)
      mat(i, j) -= (vq(j) - z) / z + (mur[i - 1] - zr / z) * vq(j) / zzr;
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
