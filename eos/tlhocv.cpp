#include "eos/tlhocv.hpp"

#include <algorithm>
#include <cmath>

#include "eos/tltvir.hpp"
#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

constexpr REAL kExpCap = 1.0e10;      // largest value of the clipped exponential
constexpr REAL kExpArgCap = 80.0;     // exponent above which it is the cap
constexpr REAL kPolarMu = 1.45;       // debye: pure components take the polar correction
constexpr REAL kInductionMu = 2.0;    // debye: induction in a polar/non-polar pair
constexpr REAL kDipoleK = 7243.8;     // reduced dipole mu^2/(eps sigma^3), debye, K, A^3
constexpr REAL kXiK = 17491000.0;     // polar correction factor
constexpr REAL kCovolume = 0.00126184;  // (2/3) pi N_A, m3/kmol per A^3
constexpr REAL kChemK = 1500.0;       // K: chemical-part temperature scale
constexpr REAL kDtAssoc = 0.1;        // K: step of the monomer-fraction differences
constexpr REAL kZTol = 0.005;         // monomer fractions: relative change
constexpr REAL kZYmin = 5e-8;         // mole fractions below it are not tested
constexpr int kZPasses = 20;
// Solves made for derivatives (pressure and composition) start from the
// converged fractions and are iterated tight, so differences carry no
// iteration noise.
constexpr REAL kZTolTight = 1e-13;
constexpr int kZPassesTight = 200;
constexpr REAL kDpRel = 0.005;   // relative pressure step of dZ/dP
constexpr REAL kDnStep = 1e-5;   // mole-number step of the composition matrix

// exp(u) clipped to at most 1e10; 1e10 above u = 80.
REAL eclip(REAL u) { return u > kExpArgCap ? kExpCap : std::min(std::exp(u), kExpCap); }

bool param_mode(int mode) { return mode == 1 || mode == 9; }

// Temperature-independent parameters (modes 1 and 9). par.b0 holds sigma^3
// and par.mus mu* until the last loop; par.dh holds 16 + 400 w' and par.a
// the polar factor xi of the pure components meanwhile.
bool hoc_parameters(const REAL* mu, const REAL* eta, int m, int n, const REAL* pc,
                    const REAL* rd, const REAL* tc, const HocParams& par) {
  const Vec<const REAL> vmu(mu, n), veta(eta, m), vpc(pc, n), vrd(rd, n), vtc(tc, n);
  const Vec<REAL> e(par.e, m), mus(par.mus, m), dh(par.dh, m), s3(par.b0, m),
      eps(par.eps, m), w(par.w, m), a(par.a, m);
  for (int i = 1; i <= n; ++i) {
    const int k = lower_pair(i, i);
    const REAL r = vrd(i);
    const REAL wp = 0.006 * r + 0.02087 * r * r - 0.00136 * r * r * r;
    const REAL s3p = std::pow(2.44 - wp, 3) * 101.325 * vtc(i) / vpc(i);
    if (s3p < 0) return false;
    const REAL epsp = vtc(i) * (0.748 + 0.91 * wp - 0.4 * veta(k) / (2 + 20 * wp));
    if (epsp < 0) return false;
    REAL sig3 = s3p, ep = epsp, xi = 0;
    const REAL c = 16 + 400 * wp;
    if (vmu(i) >= kPolarMu) {
      const REAL c1 = c / (c - 6), c2 = 3 / (c - 6);
      const REAL mu2 = vmu(i) * vmu(i);
      xi = kXiK * mu2 * mu2 /
           (s3p * s3p * epsp * vtc(i) * (2.882 - 1.882 * wp / (wp + 0.03)));
      if (xi < -1) return false;
      sig3 = s3p * (1 + c2 * xi);
      ep = epsp * (1 - c1 * xi + c1 * (c1 + 1) * xi * xi / 2);
    }
    w(k) = wp;
    dh(k) = c;
    a(k) = xi;
    s3(k) = sig3;
    eps(k) = ep;
    mus(k) = kDipoleK * vmu(i) * vmu(i) / (ep * sig3);
  }
  for (int i = 2; i <= n; ++i) {
    const int ki = lower_pair(i, i);
    for (int j = 1; j < i; ++j) {
      const int kj = lower_pair(j, j), k = lower_pair(i, j);
      const REAL wp = (w(ki) + w(kj)) / 2;
      const REAL s3p = std::sqrt(s3(ki) * s3(kj));
      const REAL epsp = 0.7 * std::sqrt(eps(ki) * eps(kj)) + 0.6 / (1 / eps(ki) + 1 / eps(kj));
      // Induction between a polar and a non-polar component.
      REAL xi = 0;
      if (vmu(i) >= kInductionMu && vmu(j) <= 0)
        xi = vmu(i) * vmu(i) * std::cbrt(eps(kj) * eps(kj) * s3(kj)) / (epsp * s3(ki));
      else if (vmu(j) >= kInductionMu && vmu(i) <= 0)
        xi = vmu(j) * vmu(j) * std::cbrt(eps(ki) * eps(ki) * s3(ki)) / (epsp * s3(kj));
      const REAL c = 16 + 400 * wp, c1 = c / (c - 6), c2 = 3 / (c - 6);
      w(k) = wp;
      s3(k) = s3p * (1 - c2 * xi);
      eps(k) = epsp * (1 + c1 * xi);
      mus(k) = kDipoleK * vmu(i) * vmu(j) / (eps(k) * s3(k));
    }
  }
  for (int k = 1; k <= m; ++k) {
    const REAL ms = mus(k);
    s3(k) *= kCovolume;  // now b0
    dh(k) = 1.99 + 0.2 * ms * ms;
    a(k) = -0.3 - 0.05 * ms;
    mus(k) = ms < 0.04 ? ms : (ms < 0.25 ? 0.0 : ms - 0.25);
    const REAL et = veta(k);
    if (et >= kHocAssociating)
      e(k) = 42800 / (eps(k) + 22400) - 4.27;
    else if (et >= 0)
      e(k) = 650 / (eps(k) + 300) - 4.27;
    else
      e(k) = 0;  // never used
  }
  return true;
}

// Dimerisation constants at d = P/(R T); false when one is negative.
bool assoc_constants(const REAL* bf, const REAL* bd, int m, int n, REAL d, REAL* k) {
  const Vec<const REAL> vbf(bf, m), vbd(bd, m);
  const Vec<REAL> vk(k, m);
  for (int i = 1; i <= n; ++i) {
    const REAL bfi = vbf(lower_pair(i, i));
    for (int j = 1; j <= i; ++j) {
      const int kk = lower_pair(i, j);
      const REAL bfj = vbf(lower_pair(j, j));
      const REAL f = i == j ? 1.0 : 2.0;
      const REAL x = i == j ? bfi : bfi + bfj - vbf(kk);
      vk(kk) = -f * d * vbd(kk) * eclip(x * d);
      if (vk(kk) < 0) return false;
    }
  }
  return true;
}

// S_i = 2 K_ii z_i + sum_j!=i K_ij z_j and xi = 1 + sum_i z_i S_i/2.
REAL assoc_sums(const REAL* k, int n, const REAL* z, REAL* s) {
  const Vec<const REAL> vk(k), vz(z, n);
  const Vec<REAL> vs(s, n);
  REAL xi = 1;
  for (int i = 1; i <= n; ++i) {
    REAL si = 0;
    for (int j = 1; j <= n; ++j) si += (i == j ? 2.0 : 1.0) * vk(lower_pair(i, j)) * vz(j);
    vs(i) = si;
    xi += vz(i) * si / 2;
  }
  return xi;
}

// Successive substitution of z_i = xi y_i/(1 + S_i) from the z given, damped
// by a fifth of the previous iterate; returns xi with s of the final z. yof(i)
// gives the apparent mole fraction of component i.
template <class Y>
REAL assoc_iterate(const REAL* k, int n, const Y& yof, REAL* s, REAL* z, REAL* zprev,
                   REAL tol, int passes, REAL ythr = kZYmin) {
  const Vec<REAL> vz(z, n), vp(zprev, n), vs(s, n);
  for (int i = 1; i <= n; ++i) vp(i) = vz(i);
  for (int pass = 0; pass < passes; ++pass) {
    for (int i = 1; i <= n; ++i) {
      vz(i) = 0.8 * vz(i) + 0.2 * vp(i);
      vp(i) = vz(i);
    }
    // xi over every component before any fraction is updated, so the fixed
    // point is the equilibrium whatever the component order.
    const REAL xi = assoc_sums(k, n, z, s);
    bool done = true;
    for (int i = 1; i <= n; ++i) {
      const REAL yi = yof(i);
      vz(i) = xi * yi / (1 + vs(i));
      if (yi > ythr && std::fabs(vz(i) - vp(i)) / yi > tol) done = false;
    }
    if (done) break;
  }
  return assoc_sums(k, n, z, s);
}

// Mixture coefficient of the associating treatment: monomers and every dimer
// (self-dimers included) with its free coefficient.
REAL assoc_bmix(const REAL* bf, const REAL* k, int n, const REAL* z) {
  const Vec<const REAL> vbf(bf), vk(k), vz(z, n);
  REAL bm = 0;
  for (int i = 1; i <= n; ++i) {
    bm += vz(i) * vbf(lower_pair(i, i));
    for (int j = 1; j <= i; ++j) {
      const int kk = lower_pair(i, j);
      bm += vk(kk) * vz(i) * vz(j) * vbf(kk);
    }
  }
  return bm;
}

// d ln K_ij/dT from the scaled coefficient derivatives; 0 for a zero constant.
REAL dlnk(const HocPairs& b, int i, int j, REAL d, REAL t) {
  const int k = lower_pair(i, j), ki = lower_pair(i, i), kj = lower_pair(j, j);
  if (b.bd[k - 1] == 0) return 0;
  const REAL x = i == j ? b.bf[ki - 1] : b.bf[ki - 1] + b.bf[kj - 1] - b.bf[k - 1];
  const REAL tx = i == j ? b.tbf[ki - 1] : b.tbf[ki - 1] + b.tbf[kj - 1] - b.tbf[k - 1];
  const REAL dx = x * d > kExpArgCap ? 0.0 : d * (tx - x) / t;
  return (b.tbd[k - 1] / b.bd[k - 1] - 1) / t + dx;
}

// ln phi_i = B_F,ii d + ln xi - ln(1 + S_i).
REAL assoc_lnphi(const HocPairs& b, int i, REAL d, REAL xi, REAL si) {
  return b.bf[lower_pair(i, i) - 1] * d + std::log(xi) - std::log(1 + si);
}

void zero(REAL* v, int len) {
  if (v != nullptr) std::fill(v, v + len, 0.0);
}

}  // namespace

void TLHOCB(const REAL* mu, const REAL* eta, int iopt, int mode, int m, int n, const REAL* pc,
            const REAL* rd, REAL t, const REAL* tc, int& status, bool& assoc,
            const HocPairs& b, const HocParams& par) {
  if (param_mode(mode) && !hoc_parameters(mu, eta, m, n, pc, rd, tc, par)) {
    status = 1;
    return;
  }
  const Vec<const REAL> veta(eta, m);
  assoc = false;
  for (int k = 1; k <= m; ++k)
    if (veta(k) >= kHocAssociating) assoc = true;

  for (int k = 0; k < m; ++k) {
    const REAL b0 = par.b0[k], ms = par.mus[k], dh = par.dh[k], et = eta[k];
    const REAL u = par.eps[k] / t;  // 1/T*
    const REAL x = u - 1.6 * par.w[k];
    const REAL x2 = x * x, x3 = x2 * x;
    const REAL bnp = 0.94 - 1.47 * x - 0.85 * x2 + 1.015 * x3;
    const REAL bp = ms > 0 ? ms * (-0.75 + 3.0 * x - 2.1 * x2 - 2.1 * x3) : 0.0;
    const REAL bm = par.a[k] * std::exp(std::min(dh * u, kExpArgCap));
    const REAL v = kChemK * et / t;
    REAL ec = 0, bc = 0;
    if (et > 0) {
      ec = eclip(et * par.e[k] + v);
      bc = eclip(et * par.e[k]) - ec;
    }
    b.bf[k] = b0 * (bnp + bp);
    b.bd[k] = b0 * (bm + bc);
    if (iopt >= 2) {
      const REAL g = 1.47 + 1.7 * x - 3.045 * x2 + ms * (-3.0 + 4.2 * x + 6.3 * x2);
      b.tbf[k] = b0 * g * u;
      b.tbd[k] = b0 * (-bm * dh * u + v * ec);
      if (iopt >= 3) {
        b.t2bf[k] = b0 * ((6.09 * x - 1.7 + ms * (-12.6 * x - 4.2)) * u * u - 2 * g * u);
        b.t2bd[k] = b0 * (-(dh * u + 2) * (-bm * dh * u) + (-v - 2) * v * ec);
      }
    }
    if (!assoc) {
      b.bf[k] += b.bd[k];
      if (iopt >= 2) b.tbf[k] += b.tbd[k];
      if (iopt >= 3) b.t2bf[k] += b.t2bd[k];
    }
  }
  status = 0;
}

void TLHOCZ(const REAL* bf, const REAL* bd, int mode, int m, int n, REAL d, const REAL* y,
            REAL* k, int& status, const REAL* lnphi0, REAL* s, REAL* z, REAL* zprev, REAL& xi,
            REAL tol, REAL ythr) {
  if (!assoc_constants(bf, bd, m, n, d, k)) {
    status = 1;
    return;
  }
  status = 0;
  const Vec<const REAL> vy(y, n), vbf(bf, m), vk(k, m);
  const Vec<REAL> vz(z, n);
  if (mode == 10) {
    for (int i = 1; i <= n; ++i)
      vz(i) = vy(i) * std::exp(lnphi0[i - 1] - vbf(lower_pair(i, i)) * d);
  } else {
    for (int i = 1; i <= n; ++i) {
      vz(i) = vy(i);
      const REAL kii = vk(lower_pair(i, i));
      if (kii > 0.5) vz(i) = std::min(vz(i), (std::sqrt(1 + 8 * kii * vy(i)) - 1) / (4 * kii));
    }
    for (int i = 2; i <= n; ++i) {
      for (int j = 1; j < i; ++j) {
        const REAL kij = vk(lower_pair(i, j));
        if (!(kij > 0.5)) continue;
        const int a = vy(i) < vy(j) ? i : j, bb = a == i ? j : i;
        const REAL za = vy(a) / (kij * vy(bb) + 1);
        const REAL zb = vy(bb) / (kij * za + 1);
        vz(a) = std::min(vz(a), za);
        vz(bb) = std::min(vz(bb), zb);
      }
    }
  }
  xi = assoc_iterate(k, n, [&](int i) { return vy(i); }, s, z, zprev, tol, kZPasses, ythr);
}

void TLHOCP(const REAL* mu, const REAL* eta, const REAL* pc, const REAL* rd, const REAL* tc,
            const HocPairs& b, int iopt, int mode, bool& assoc, int m, int n, REAL p, REAL t,
            const REAL* y, REAL& bm, REAL& tdbm, REAL& t2d2bm, REAL* k, int& status,
            const HocParams& par, REAL* phi, REAL* dphit, REAL* dphip, REAL* dphin,
            REAL& xiinv, REAL& dxiinv, const HocVectors& v) {
  const REAL r = kGasConstant;
  const Vec<const REAL> vy(y, n);
  const Vec<REAL> vphi(phi, n), vdphit(dphit, n), vdphip(dphip, n);
  const Mat<REAL> mdn(dphin, n, n);
  auto fail = [&] {
    bm = tdbm = t2d2bm = 0;
    zero(phi, n);
    if (iopt >= 2) zero(dphit, n);
    status = 1;
  };

  // Associating mixtures first solve at T +- 0.1 K for the temperature
  // derivatives of the monomer fractions. The flag is known from eta alone.
  bool any_assoc = false;
  for (int kk = 0; kk < m; ++kk)
    if (eta[kk] >= kHocAssociating) any_assoc = true;
  int bmode = mode;
  const int zmode = mode == 10 ? 10 : 0;
  if (any_assoc && iopt >= 2) {
    REAL xi = 0;
    for (int side = 0; side < 2; ++side) {
      const REAL ts = side == 0 ? t + kDtAssoc : t - kDtAssoc;
      REAL* zs = side == 0 ? v.dz : v.d2z;
      TLHOCB(mu, eta, 1, bmode, m, n, pc, rd, ts, tc, status, assoc, b, par);
      if (status != 0) return fail();
      bmode = 0;  // parameters formed once
      TLHOCZ(b.bf, b.bd, zmode, m, n, p / (r * ts), y, k, status, v.lnphi0, v.s, zs, v.zprev,
             xi, kZTol, kZYmin);
      if (status != 0) return fail();
    }
  }
  TLHOCB(mu, eta, iopt, bmode, m, n, pc, rd, t, tc, status, assoc, b, par);
  if (status != 0) return fail();
  const REAL d = p / (r * t);

  if (!assoc) {
    bm = tdbm = t2d2bm = 0;
    TLVBM(b.bf, b.tbf, b.t2bf, m, n, y, bm, tdbm, t2d2bm);
    if (iopt < 2) tdbm = 0;
    if (iopt < 3) t2d2bm = 0;
    for (int i = 1; i <= n; ++i) {
      REAL s = 0, s1 = 0;
      for (int j = 1; j <= n; ++j) {
        const int kk = lower_pair(i, j);
        s += vy(j) * b.bf[kk - 1];
        if (iopt >= 2) s1 += vy(j) * b.tbf[kk - 1];
      }
      vphi(i) = d * (2 * s - bm);
      if (iopt >= 2) vdphit(i) = d / t * (2 * s1 - tdbm) - vphi(i) / t;
      // ln phi_i/P, formed without the division so that P = 0 gives its limit.
      if (iopt >= 3) vdphip(i) = (2 * s - bm) / (r * t);
    }
    if (iopt >= 3) {
      for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) mdn(j, i) = 2 * d * b.bf[lower_pair(i, j) - 1] - vphi(i);
      }
    }
    xiinv = 1;
    dxiinv = 0;
    for (int i = 0; i < n; ++i) v.lnphi0[i] = phi[i];
    status = 0;
    return;
  }

  REAL xi = 0;
  TLHOCZ(b.bf, b.bd, zmode, m, n, d, y, k, status, v.lnphi0, v.s, v.z, v.zprev, xi, kZTol,
         kZYmin);
  if (status != 0) return fail();
  const Vec<const REAL> vk(k, m), vz(v.z, n), vs(v.s, n);
  const Vec<REAL> vdz(v.dz, n), vd2z(v.d2z, n);
  for (int i = 1; i <= n; ++i) vphi(i) = assoc_lnphi(b, i, d, xi, vs(i));
  bm = assoc_bmix(b.bf, k, n, v.z);
  tdbm = t2d2bm = 0;  // the second derivative is not formed in this treatment
  xiinv = 1 / xi;
  dxiinv = 0;
  if (iopt >= 2) {
    for (int i = 1; i <= n; ++i) {
      const REAL zp = vdz(i), zm = vd2z(i);
      vdz(i) = (zp - zm) / (2 * kDtAssoc);
      vd2z(i) = (zp + zm - 2 * vz(i)) / (kDtAssoc * kDtAssoc);
    }
    // dS_i/dT into dphit first, then d ln phi_i/dT.
    REAL dxi = 0;
    for (int i = 1; i <= n; ++i) {
      REAL ds = 0;
      for (int j = 1; j <= n; ++j) {
        const int kk = lower_pair(i, j);
        const REAL f = i == j ? 2.0 : 1.0;
        const REAL dk = vk(kk) * dlnk(b, i, j, d, t);
        ds += f * (dk * vz(j) + vk(kk) * vdz(j));
        if (j <= i) {
          // T d(z_ij B_F,ij)/dT of the dimer (i, j)
          const REAL zij = vk(kk) * vz(i) * vz(j);
          const REAL dzij = dk * vz(i) * vz(j) + vk(kk) * (vdz(i) * vz(j) + vz(i) * vdz(j));
          tdbm += t * dzij * b.bf[kk - 1] + zij * b.tbf[kk - 1];
        }
      }
      vdphit(i) = ds;
      const int ki = lower_pair(i, i);
      tdbm += t * vdz(i) * b.bf[ki - 1] + vz(i) * b.tbf[ki - 1];
      dxi += (vdz(i) * vs(i) + vz(i) * ds) / 2;
    }
    for (int i = 1; i <= n; ++i) {
      const int ki = lower_pair(i, i);
      vdphit(i) = d * (b.tbf[ki - 1] - b.bf[ki - 1]) / t + dxi / xi - vdphit(i) / (1 + vs(i));
    }
    dxiinv = -dxi / (xi * xi);
  }

  if (iopt >= 3) {
    // Pressure and composition derivatives by tight solves from the
    // converged fractions; the spare vector holds their fractions and the
    // constants are formed again at P afterwards.
    REAL* zt = v.spare;
    const auto copy_z = [&] { std::copy(v.z, v.z + n, zt); };
    const REAL dp = kDpRel * p;
    for (int side = 0; side < 2 && p > 0; ++side) {
      const REAL ps = side == 0 ? p + dp : p - dp, ds = ps / (r * t);
      assoc_constants(b.bf, b.bd, m, n, ds, k);
      copy_z();
      const REAL xis = assoc_iterate(k, n, [&](int i) { return vy(i); }, v.s, zt, v.zprev,
                                     kZTolTight, kZPassesTight);
      for (int i = 1; i <= n; ++i) {
        const REAL l = assoc_lnphi(b, i, ds, xis, v.s[i - 1]);
        vdphip(i) = side == 0 ? l : (vdphip(i) - l) / (2 * dp);
      }
    }
    if (!(p > 0)) zero(dphip, n);
    assoc_constants(b.bf, b.bd, m, n, d, k);
    for (int j = 1; j <= n; ++j) {
      const bool central = vy(j) > kDnStep;
      for (int side = 0; side < (central ? 2 : 1); ++side) {
        const REAL h = side == 0 ? kDnStep : -kDnStep;
        const auto yof = [&](int i) { return (vy(i) + (i == j ? h : 0.0)) / (1 + h); };
        copy_z();
        const REAL xis = assoc_iterate(k, n, yof, v.s, zt, v.zprev, kZTolTight, kZPassesTight);
        for (int i = 1; i <= n; ++i) {
          const REAL l = assoc_lnphi(b, i, d, xis, v.s[i - 1]);
          mdn(j, i) = side == 0 ? l : (mdn(j, i) - l) / (2 * kDnStep);
        }
      }
      if (!central)
        for (int i = 1; i <= n; ++i) mdn(j, i) = (mdn(j, i) - vphi(i)) / kDnStep;
    }
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) mdn(j, i) += vphi(j);
    assoc_sums(k, n, v.z, v.s);
  }
  for (int i = 0; i < n; ++i) v.lnphi0[i] = phi[i];
  status = 0;
}

void TLHOCV(const REAL* mu, const REAL* eta, int iopt, int mode, int m, int n, REAL p,
            const REAL* pc, const REAL* rd, REAL t, const REAL* tc, const REAL* y, int& status,
            REAL& xiinv, REAL& z, REAL& dzdt, REAL& dzdp, REAL* phi, REAL* dphit, REAL* dphip,
            REAL* dphin, REAL& hdep, REAL& sdep, REAL& cpdep, REAL& cvdep, REAL& cpcv, REAL* bf,
            REAL* bd, REAL* tbf, REAL* tbd, REAL* t2bf, REAL* t2bd, REAL* k, REAL* zmono,
            REAL* scratch, int nscr) {
  const int mm = n * (n + 1) / 2;
  auto fail = [&] {
    status = 1;
    z = dzdt = dzdp = hdep = sdep = cpdep = cvdep = cpcv = 0;
    xiinv = 0;
    zero(phi, n);
    if (iopt >= 2) zero(dphit, n);
    if (iopt >= 3) {
      zero(dphip, n);
      zero(dphin, n * n);
    }
  };
  if (n < 0 || m < mm || scratch == nullptr || nscr < hoc_scratch_length(n)) return fail();
  const HocPairs b{bf, bd, tbf, tbd, t2bf, t2bd};
  REAL* w = scratch;
  const HocParams par{w, w + mm, w + 2 * mm, w + 3 * mm, w + 4 * mm, w + 5 * mm, w + 6 * mm};
  REAL* vw = w + 7 * mm;
  const HocVectors v{vw, vw + n, zmono, vw + 2 * n, vw + 3 * n, vw + 4 * n, vw + 5 * n};

  bool assoc = false;
  REAL bm = 0, tdbm = 0, t2d2bm = 0, dxiinv = 0;
  TLHOCP(mu, eta, pc, rd, tc, b, iopt, mode, assoc, mm, n, p, t, y, bm, tdbm, t2d2bm, k,
         status, par, phi, dphit, dphip, dphin, xiinv, dxiinv, v);
  if (status != 0) return fail();

  const REAL d = p / (kGasConstant * t);
  const Vec<const REAL> vy(y, n), vphi(phi, n);
  if (!assoc) {
    z = 1 + d * bm;
    if (iopt >= 2) {
      dzdt = (d * tdbm - (z - 1)) / t;
      hdep = d * (bm - tdbm);
      sdep = -d * tdbm;
    }
    if (iopt >= 3) {
      cpdep = -d * t2d2bm;
      cvdep = -d * (t2d2bm + 2 * tdbm + d * tdbm * tdbm);
      cpcv = 1 + 2 * d * tdbm + d * d * tdbm * tdbm;
    }
    if (iopt >= 4) dzdp = p > 0 ? (z - 1) / p : bm / (kGasConstant * t);
    return;
  }

  z = xiinv * (1 + d * bm);
  if (iopt < 2) return;
  dzdt = dxiinv * (1 + d * bm) + xiinv * (d / t) * (tdbm - bm);

  // H_R/(R T) = (1/xi)(Q - R'), Q = d sum_k w_k (B_k - T dB_k/dT) over
  // monomers and dimers, R' = sum over dimers z_ij (1 - T dB_D/dT / B_D);
  // their temperature derivatives give Cp_R/R = d(T H_R/(R T))/dT.
  const Vec<const REAL> vk(k, mm), vz(zmono, n), vdz(v.dz, n);
  REAL q = 0, rr = 0, dq = 0, drr = 0;
  for (int i = 1; i <= n; ++i) {
    const int ki = lower_pair(i, i) - 1;
    q += vz(i) * (bf[ki] - tbf[ki]);
    dq += vdz(i) * (bf[ki] - tbf[ki]) - vz(i) * t2bf[ki] / t;
    for (int j = 1; j <= i; ++j) {
      const int kk = lower_pair(i, j) - 1;
      const REAL kij = vk(kk + 1);
      if (kij == 0) continue;
      const REAL zij = kij * vz(i) * vz(j);
      const REAL dzij = kij * dlnk(b, i, j, d, t) * vz(i) * vz(j) +
                        kij * (vdz(i) * vz(j) + vz(i) * vdz(j));
      q += zij * (bf[kk] - tbf[kk]);
      dq += dzij * (bf[kk] - tbf[kk]) - zij * t2bf[kk] / t;
      const REAL g = 1 - tbd[kk] / bd[kk];
      const REAL dg = -(tbd[kk] + t2bd[kk] - tbd[kk] * tbd[kk] / bd[kk]) / (t * bd[kk]);
      rr += zij * g;
      drr += dzij * g + zij * dg;
    }
  }
  q *= d;
  dq = d * dq - q / t;
  hdep = xiinv * (q - rr);
  REAL g = 0;
  for (int i = 1; i <= n; ++i) g += vy(i) * vphi(i);
  sdep = hdep - g;
  if (iopt < 3) return;
  const REAL dh = dxiinv * (q - rr) + xiinv * (dq - drr);
  cpdep = hdep + t * dh;
  // dZ/dP from the pressure derivatives of ln phi: sum_i y_i d ln phi_i/dP =
  // (Z - 1)/P holds for the equilibrium, so the tight solves at P +- 0.5 %
  // give the slope through the same formula.
  REAL zp = 0;
  if (p > 0) {
    const REAL dp = kDpRel * p;
    REAL za = 0, zb = 0;
    for (int side = 0; side < 2; ++side) {
      const REAL ps = side == 0 ? p + dp : p - dp, ds = ps / (kGasConstant * t);
      assoc_constants(bf, bd, mm, n, ds, k);
      std::copy(zmono, zmono + n, v.spare);
      const REAL xis = assoc_iterate(k, n, [&](int i) { return vy(i); }, v.s, v.spare, v.zprev,
                                     kZTolTight, kZPassesTight);
      (side == 0 ? za : zb) = (1 + ds * assoc_bmix(bf, k, n, v.spare)) / xis;
    }
    assoc_constants(bf, bd, mm, n, d, k);
    assoc_sums(k, n, zmono, v.s);
    zp = (za - zb) / (2 * dp);
  }
  cpcv = (z + t * dzdt) * (z + t * dzdt) / (z - p * zp);
  cvdep = cpdep + 1 - cpcv;
  if (iopt >= 4) dzdp = zp;
}

}  // namespace tvx
