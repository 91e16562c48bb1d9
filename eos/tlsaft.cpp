#include "eos/tlsaft.hpp"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "eos/chaineos.hpp"
#include "eos/deneos.hpp"
#include "eos/eosstat.hpp"
#include "eos/hyperdual.hpp"
#include "eos/tlphsc.hpp"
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
  chaineos::hs_integrals(eta, i1, i2, i3);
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

// The SAFT kernel for the shared evaluator.
struct SaftKernel {
  int nc;
  const REAL *m, *sigma;
  template <class T>
  T operator()(const T* rho, const T* v, const T* u, const T* c) const {
    return saft_helmholtz(nc, m, sigma, rho, v, u, c);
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
  chaineos::unlike_volumes(nc, v, tv, t2v);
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
  chaineos::chain_eos_outputs(SaftKernel{nc, m, sigma}, eta, sv, t, p, p0, x, nc, np, iphase,
                              iopt, v, tv, t2v, u, tu, t2u, false, dnz, z, phi, dzdt, dzdp,
                              dphit, dphip, hdep, sdep, cvdep, cpdep, dphin, dhn, dvn, dmut,
                              dmur);
}

void saft_params(REAL t, REAL p, int nc, const REAL* x, const REAL* m, const REAL* v,
                 const REAL* u, const REAL* sigma, REAL* par) {
  const int np = nc * (nc + 1) / 2;
  REAL* w = chaineos::params_head(t, p, nc, x, m, par);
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

namespace {

// Work arrays of chain_block (grown, never released).
struct ChainWork {
  std::vector<REAL> tri, par, phi, dphit, dphip, dphin, dnz, dhn, dvn, dmut, dmur;
};
ChainWork g_chain;

REAL* sized(std::vector<REAL>& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
  return v.data();
}

}  // namespace

void chain_block(bool saft, const REAL* data, int nb, int nc, REAL t, REAL p, const REAL* x,
                 int iphase, int iopt, ChainOut& o, REAL* phi, REAL* dphit, REAL* dphip,
                 REAL* dphin, REAL* dhn) {
  ChainWork& w = g_chain;
  const int nq = nc * (nc + 1) / 2, nqb = nb * (nb + 1) / 2;
  const auto un = static_cast<std::size_t>(nc);
  const int npar = saft ? saft_params_length(nc) : phsc_params_length(nc);
  REAL* tr = sized(w.tri, static_cast<std::size_t>(6 * nq));
  REAL* par = sized(w.par, static_cast<std::size_t>(npar));
  if (phi == nullptr) phi = sized(w.phi, un);
  if (dphit == nullptr) dphit = sized(w.dphit, un);
  if (dphip == nullptr) dphip = sized(w.dphip, un);
  if (dphin == nullptr) dphin = sized(w.dphin, un * un);
  if (dhn == nullptr) dhn = sized(w.dhn, un);
  REAL* dnz = sized(w.dnz, un);
  REAL* dvn = sized(w.dvn, un);
  REAL* dmut = sized(w.dmut, un);
  REAL* dmur = sized(w.dmur, un);
  // The leading nc(nc + 1)/2 words of a packed triangle are those of the
  // first nc components.
  const REAL *e = data, *sigma = data + nqb, *m = data + 2 * nqb;
  constexpr REAL kP0 = 101.325;
  if (saft)
    TLSAFT(t, p, kP0, x, nc, nq, iphase, iopt, e, sigma, m, m + nb, tr, tr + nq, tr + 2 * nq,
           dnz, tr + 3 * nq, tr + 4 * nq, tr + 5 * nq, o.z, phi, o.dzdt, o.dzdp, dphit, dphip,
           o.hdep, o.sdep, o.cvdep, o.cpdep, dphin, dhn, dvn, dmut, dmur, par, npar);
  else
    TLPHSC(t, p, kP0, x, nc, nq, iphase, iopt, e, sigma, m, tr, tr + nq, tr + 2 * nq, dnz,
           tr + 3 * nq, tr + 4 * nq, tr + 5 * nq, o.z, phi, o.dzdt, o.dzdp, dphit, dphip, o.hdep,
           o.sdep, o.cvdep, o.cpdep, dphin, dhn, dvn, dmut, dmur, par, npar);
}

}  // namespace tvx
