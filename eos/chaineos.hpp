// Shared evaluation of the chain equations of state (SAFT, PHSC) from a
// residual Helmholtz density: hard-sphere density integrals, hyper-dual
// evaluation in temperature, density and composition, and the outputs.
// Internal to the equations of state.
#pragma once
#include <cmath>
#include <vector>

#include "eos/hyperdual.hpp"
#include "eos/tltvir.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx::chaineos {

// Cube root c = V^(1/3) with T dc/dT and T^2 d2c/dT2 from those of V.
struct Root3 {
  REAL c, tc, t2c;
};
inline Root3 cube_root(REAL v, REAL tv, REAL t2v) {
  const REAL c = std::cbrt(v);
  const REAL tc = c * tv / (3 * v);
  const REAL t2c = c * (t2v / (3 * v) - 2 * tv * tv / (9 * v * v));
  return {c, tc, t2c};
}

// Unlike pair volumes V_ij = ((V_ii^(1/3) + V_jj^(1/3))/2)^3 with their
// scaled temperature derivatives, from the diagonal of the triangles.
inline void unlike_volumes(int nc, REAL* v, REAL* tv, REAL* t2v) {
  for (int i = 2; i <= nc; ++i) {
    const int ki = lower_pair(i, i) - 1;
    const Root3 ci = cube_root(v[ki], tv[ki], t2v[ki]);
    for (int j = 1; j < i; ++j) {
      const int kj = lower_pair(j, j) - 1, k = lower_pair(i, j) - 1;
      const Root3 cj = cube_root(v[kj], tv[kj], t2v[kj]);
      const REAL s = (ci.c + cj.c) / 2, ts = (ci.tc + cj.tc) / 2, t2s = (ci.t2c + cj.t2c) / 2;
      v[k] = s * s * s;
      tv[k] = 3 * s * s * ts;
      t2v[k] = 6 * s * ts * ts + 3 * s * s * t2s;
    }
  }
}

// Head of a residual's parameter vector: t, p, nc, np, x (nc), m (nc).
// Returns the position after it, where the pair arrays follow.
inline REAL* params_head(REAL t, REAL p, int nc, const REAL* x, const REAL* m, REAL* par) {
  par[0] = t;
  par[1] = p;
  par[2] = nc;
  par[3] = nc * (nc + 1) / 2;
  REAL* w = par + 4;
  for (int i = 0; i < nc; ++i) w[i] = x[i];
  for (int i = 0; i < nc; ++i) w[nc + i] = m[i];
  return w + 2 * nc;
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

// Seeds of one evaluation: direction 1 and 2 each a partial density (index
// 1..nc), the temperature (kTemp, d/d ln T) or the density scaling (kScale,
// rho_i along rho_i). v and u are the two temperature-dependent pair arrays
// of the kernel, each with T dX/dT and T^2 d2X/dT2.
constexpr int kTemp = -1, kScale = -2;

template <class Kernel>
struct HelmEval {
  Kernel kernel;
  int nc, np;
  const REAL *rho, *v, *tv, *t2v, *u, *tu, *t2u;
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
    return kernel(hr.data(), vv.data(), uu.data(), cc.data());
  }
};

// Outputs of a chain equation of state from its residual Helmholtz density
// at the packing fraction eta, with the argument meanings of TLSAFT. sv =
// sum x_i m_i V_ii over the present components; zero_rules_phsc selects the
// PHSC treatment of zero fractions in option 4 (arguments 31 and 32 for
// every component, the matrix converted where both components are present).
template <class Kernel>
void chain_eos_outputs(const Kernel& kernel, REAL eta, REAL sv, REAL t, REAL p, REAL p0,
                       const REAL* x, int nc, int np, int iphase, int iopt, const REAL* v,
                       const REAL* tv, const REAL* t2v, const REAL* u, const REAL* tu,
                       const REAL* t2u, bool zero_rules_phsc, REAL* dnz, REAL& z, REAL* phi,
                       REAL& dzdt, REAL& dzdp, REAL* dphit, REAL* dphip, REAL& hdep, REAL& sdep,
                       REAL& cvdep, REAL& cpdep, REAL* dphin, REAL* dhn, REAL* dvn, REAL* dmut,
                       REAL* dmur) {
  const Vec<const REAL> vx(x, nc);
  const REAL rho = 4 * eta / sv;
  std::vector<REAL> rhoi(nc);
  for (int i = 0; i < nc; ++i) rhoi[i] = IDDIFF(x[i], 0.0) != 0 ? rho * x[i] : 0.0;
  HelmEval<Kernel> ev{kernel, nc, np, rhoi.data(), v, tv, t2v, u, tu, t2u, {}, {}, {}, {}};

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
    if (!zero_rules_phsc && IDDIFF(vx(i), 0.0) == 0) continue;
    vv(i) = vq(i) * z / zzr - z;
    vh(i) = vv(i) - (mut[i - 1] - atv - zt * vq(i) / zzr);
  }
  for (int j = 1; j <= nc; ++j) {
    if (IDDIFF(vx(j), 0.0) == 0) continue;
    for (int i = 1; i <= nc; ++i) {
      if (zero_rules_phsc && IDDIFF(vx(i), 0.0) == 0) continue;
      mat(i, j) -= (vq(j) - z) / z + (mur[i - 1] - zr / z) * vq(j) / zzr;
    }
  }
}

}  // namespace tvx::chaineos
