#include "eos/tlphsc.hpp"

#include <cmath>

#include "eos/chaineos.hpp"
#include "eos/deneos.hpp"
#include "eos/eosstat.hpp"
#include "eos/tlsaft.hpp"
#include "eos/tltvir.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

PhscPairKey g_phsc_key;

namespace {

constexpr REAL kTwoPiOver3 = 2.0943951333333333;  // 2 pi/3 with pi = 3.1415927

// c exp(-k x^n) with x f' and x^2 f'' (x the reduced temperature).
struct Scaled {
  REAL f, xf, x2f;
};
Scaled exp_term(REAL c, REAL k, REAL n, REAL x) {
  const REAL xn = std::pow(x, n), f = c * std::exp(-k * xn);
  return {f, -k * n * xn * f, (k * k * n * n * xn * xn - k * n * (n - 1) * xn) * f};
}
Scaled sum(const Scaled& a, const Scaled& b) { return {a.f + b.f, a.xf + b.xf, a.x2f + b.x2f}; }

// Universal functions of the reduced temperature kT/eps.
Scaled fa(REAL x) { return sum(exp_term(1.8681, 0.0619, 1.0, x), exp_term(0.6715, 1.7317, 1.5, x)); }
Scaled fb(REAL x) { return sum(exp_term(0.7303, 0.1649, 0.5, x), exp_term(0.2697, 2.3973, 1.5, x)); }

// a = C Fa(x)/x with T da/dT and T^2 d2a/dT2.
void attraction(REAL c, REAL x, REAL& a, REAL& ta, REAL& t2a) {
  const Scaled f = fa(x);
  a = c * f.f / x;
  ta = c * f.xf / x - a;
  t2a = c * f.x2f / x - 2 * ta;
}

// Residual Helmholtz energy per reduced volume in units of kT.
template <class T>
T phsc_helmholtz(int nc, const REAL* m, const T* rho, const T* b, const T* a, const T* c) {
  using std::log;
  using std::pow;
  T eta = 0.0, z2 = 0.0;
  for (int i = 1; i <= nc; ++i) {
    const T& bii = b[lower_pair(i, i) - 1];
    eta += rho[i - 1] * T(m[i - 1] / 4) * bii;
    z2 += rho[i - 1] * T(m[i - 1] / 4) * pow(bii, 2.0 / 3.0);
  }
  T i1, i2, i3;
  chaineos::hs_integrals(eta, i1, i2, i3);
  const T am = T(1.0) - eta, ia = inv(am);
  T res = 0.0;
  for (int i = 1; i <= nc; ++i) {
    for (int j = 1; j <= i; ++j) {
      const int k = lower_pair(i, j) - 1;
      const T y = z2 * c[k];
      const T rr = rho[i - 1] * rho[j - 1] * T((i == j ? 1.0 : 2.0) * m[i - 1] * m[j - 1]);
      res += rr * (b[k] * (i1 + T(1.5) * y * i2 + T(0.5) * y * y * i3) - a[k]);
      if (i == j) {
        const T jint = -log(am) + T(1.5) * y * ia + T(0.25) * y * y * ia * ia;
        res -= rho[i - 1] * T(m[i - 1] - 1) * jint;
      }
    }
  }
  return res;
}

struct PhscKernel {
  int nc;
  const REAL* m;
  template <class T>
  T operator()(const T* rho, const T* b, const T* a, const T* c) const {
    return phsc_helmholtz(nc, m, rho, b, a, c);
  }
};

REAL fingerprint(const REAL* v, int n, REAL seed) {
  REAL s = seed;
  for (int k = 0; k < n; ++k) s = s * 1.0000001 + v[k] * (k + 1);
  return s;
}

}  // namespace

void BAPHSC(REAL t, int nc, int np, const REAL* eps, const REAL* sigma, REAL* b, REAL* tb,
            REAL* t2b, REAL* a, REAL* ta, REAL* t2a) {
  const Vec<const REAL> veps(eps, np), vsig(sigma, np);
  const Vec<REAL> vb(b, np), vtb(tb, np), vt2b(t2b, np), va(a, np), vta(ta, np), vt2a(t2a, np);
  for (int i = 1; i <= nc; ++i) {
    for (int j = 1; j <= i; ++j) {
      const int k = lower_pair(i, j);
      const REAL x = t / veps(k), c = kTwoPiOver3 * vsig(k) * vsig(k) * vsig(k);
      attraction(c, x, va(k), vta(k), vt2a(k));
      if (i == j) {
        const Scaled f = fb(x);
        vb(k) = c * f.f;
        vtb(k) = c * f.xf;
        vt2b(k) = c * f.x2f;
      }
    }
  }
  chaineos::unlike_volumes(nc, b, tb, t2b);
}

void phsc_params(REAL t, REAL p, int nc, const REAL* x, const REAL* m, const REAL* b,
                 const REAL* a, REAL* par) {
  const int np = nc * (nc + 1) / 2;
  REAL* w = chaineos::params_head(t, p, nc, x, m, par);
  for (int k = 0; k < np; ++k) w[k] = b[k];
  for (int k = 0; k < np; ++k) w[np + k] = a[k];
}

REAL FPHSC(REAL eta, const REAL* par, int npar) {
  const REAL t = par[0], p = par[1];
  const int nc = static_cast<int>(par[2]), np = static_cast<int>(par[3]);
  (void)npar;
  const Vec<const REAL> x(par + 4, nc), m(par + 4 + nc, nc), b(par + 4 + 2 * nc, np),
      a(par + 4 + 2 * nc + np, np);
  const auto present = [&](int i) { return IDDIFF(x(i), 0.0) != 0; };
  REAL sb = 0, s2 = 0;
  for (int i = 1; i <= nc; ++i) {
    if (!present(i)) continue;
    const REAL bi = b(lower_pair(i, i));
    sb += x(i) * m(i) * bi;
    s2 += x(i) * m(i) * std::pow(bi, 2.0 / 3.0);
  }
  const REAL rho = 4 * eta / sb, zeta2 = rho / 4 * s2, am = 1 - eta;
  REAL z = 1;
  for (int i = 1; i <= nc; ++i) {
    if (!present(i)) continue;
    const REAL bi = b(lower_pair(i, i));
    for (int j = 1; j <= nc; ++j) {
      if (!present(j)) continue;
      const int k = lower_pair(i, j);
      const REAL y = zeta2 * std::cbrt(bi * b(lower_pair(j, j)) / b(k));
      const REAL g = 1 / am + 1.5 * y / (am * am) + 0.5 * y * y / (am * am * am);
      z += x(i) * x(j) * m(i) * m(j) * rho * (b(k) * g - a(k));
      if (i == j) z -= x(i) * (m(i) - 1) * (g - 1);
    }
  }
  return p - t * rho * z;
}

void TLPHSC(REAL t, REAL p, REAL p0, const REAL* x, int nc, int np, int iphase, int iopt,
            const REAL* eps, const REAL* sigma, const REAL* m, REAL* b, REAL* tb, REAL* t2b,
            REAL* dnz, REAL* a, REAL* ta, REAL* t2a, REAL& z, REAL* phi, REAL& dzdt, REAL& dzdp,
            REAL* dphit, REAL* dphip, REAL& hdep, REAL& sdep, REAL& cvdep, REAL& cpdep,
            REAL* dphin, REAL* dhn, REAL* dvn, REAL* dmut, REAL* dmur, REAL* par, int npar) {
  const REAL tr = t / kSaftTemperature, pr = p * kSaftPressure;
  PhscPairKey& key = g_phsc_key;
  const REAL data_print = fingerprint(sigma, np, fingerprint(eps, np, 0.0));
  const auto work_print = [&] {
    REAL s = 0;
    for (const REAL* w : {b, tb, t2b, a, ta, t2a}) s = fingerprint(w, np, s);
    return s;
  };
  const bool reuse = IDDIFF(tr, key.t) == 0 && key.nc == nc && key.eps == eps && key.b == b &&
                     key.a == a && key.data_print == data_print && key.work_print == work_print();
  if (!reuse) {
    BAPHSC(tr, nc, np, eps, sigma, b, tb, t2b, a, ta, t2a);
    ++key.pair_calls;
    key.t = tr;
    key.nc = nc;
    key.eps = eps;
    key.b = b;
    key.a = a;
    key.data_print = data_print;
    key.work_print = work_print();
  }
  g_eosx.last_tr = tr;
  phsc_params(tr, pr, nc, x, m, b, a, par);
  ++g_eosx.calls;
  g_eosx.root_err = 0;
  const REAL eta = YPEOS(FPHSC, par, npar, iphase);
  REAL sb = 0;
  for (int i = 0; i < nc; ++i)
    if (IDDIFF(x[i], 0.0) != 0) sb += x[i] * m[i] * b[lower_pair(i + 1, i + 1) - 1];
  chaineos::chain_eos_outputs(PhscKernel{nc, m}, eta, sb, t, p, p0, x, nc, np, iphase, iopt, b,
                              tb, t2b, a, ta, t2a, true, dnz, z, phi, dzdt, dzdp, dphit, dphip,
                              hdep, sdep, cvdep, cpdep, dphin, dhn, dvn, dmut, dmur);
}

}  // namespace tvx
