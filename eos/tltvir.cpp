#include "eos/tltvir.hpp"

#include <cmath>

#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

// Reduced dipole mu_i mu_j Pc/Tc^2 with the critical pressure in atmospheres
// (100000/101.325).
constexpr REAL kDipoleFactor = 986.9232667160128;
constexpr REAL kPolarTrMax = 0.95;
constexpr REAL kPolarMurMin = 4.0;

// Pitzer-Curl reduced coefficient F = f0 + w f1 and its first and second
// derivatives in the reduced temperature.
struct Reduced {
  REAL f, f1, f2;
};

Reduced pitzer_curl(REAL tr, REAL w) {
  const REAL u = 1 / tr, u2 = u * u, u3 = u2 * u, u4 = u2 * u2, u5 = u4 * u;
  const REAL u8 = u4 * u4, u9 = u8 * u, u10 = u5 * u5;
  const REAL f0 = 0.1445 - 0.33 * u - 0.1385 * u2 - 0.0121 * u3;
  const REAL g0 = 0.073 + 0.46 * u - 0.5 * u2 - 0.097 * u3 - 0.0073 * u8;
  const REAL f0d = 0.33 * u2 + 0.277 * u3 + 0.0363 * u4;
  const REAL g0d = -0.46 * u2 + 1.0 * u3 + 0.291 * u4 + 0.0584 * u9;
  const REAL f0dd = -(0.66 * u3 + 0.831 * u4 + 0.1452 * u5);
  const REAL g0dd = 0.92 * u3 - 3.0 * u4 - 1.164 * u5 - 0.5256 * u10;
  return {f0 + w * g0, f0d + w * g0d, f0dd + w * g0dd};
}

// Polar term minus the association term when all four tests hold (in this
// order: mu_j > 0, Tr <= 0.95, mu_i > 0, reduced dipole >= 4); else zero.
Reduced polar(REAL mui, REAL muj, REAL eta, REAL tr, REAL pcij, REAL tcij) {
  if (!(muj > 0) || tr > kPolarTrMax || !(mui > 0)) return {0, 0, 0};
  const REAL mur = kDipoleFactor * mui * muj * pcij / (tcij * tcij);
  if (mur < kPolarMurMin) return {0, 0, 0};
  const REAL l = std::log(mur), l2 = l * l, l3 = l2 * l;
  const REAL q = 5.76977 - 6.181427 * l + 2.28327 * l2 - 0.2649074 * l3;
  const REAL fp = 5.665807 * l - 2.133816 * l2 + 0.2525373 * l3 - 5.23722 + q / tr;
  const REAL a = eta * std::exp(6.6 * (0.7 - tr));
  return {fp - a, -q / (tr * tr) + 6.6 * a, 2 * q / (tr * tr * tr) - 6.6 * 6.6 * a};
}

}  // namespace

void TLVBIJ(const REAL* mu, const REAL* eta, int np, int n, const REAL* w, const REAL* pc,
            const REAL* tc, REAL t, const REAL* vc, REAL* b, REAL* db, REAL* d2b) {
  const Vec<const REAL> vmu(mu, n), veta(eta, n), vw(w, n), vpc(pc, n), vtc(tc, n), vvc(vc, n);
  const Vec<REAL> vb(b, np), vdb(db, np), vd2b(d2b, np);
  const REAL r = kGasConstant;
  int k = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) {
      ++k;
      REAL tcij = vtc(i), pcij = vpc(i), wij = vw(i), etaij = veta(i);
      if (j < i) {
        tcij = std::sqrt(vtc(i) * vtc(j));
        wij = (vw(i) + vw(j)) / 2;
        etaij = (veta(i) + veta(j)) / 2;
        const REAL s = std::cbrt(vvc(i)) + std::cbrt(vvc(j));
        pcij = 4 * tcij * (vpc(i) * vvc(i) / vtc(i) + vpc(j) * vvc(j) / vtc(j)) / (s * s * s);
      }
      const REAL tr = t / tcij;
      const Reduced f = pitzer_curl(tr, wij);
      const Reduced p = polar(vmu(i), vmu(j), etaij, tr, pcij, tcij);
      vb(k) = r * tcij / pcij * (f.f + p.f);
      vdb(k) = r / pcij * (f.f1 + p.f1);
      vd2b(k) = r * (f.f2 + p.f2) / (pcij * tcij);
    }
  }
}

void TLVBM(const REAL* b, const REAL* db, const REAL* d2b, int np, int n, const REAL* y,
           REAL& bm, REAL& dbm, REAL& d2bm) {
  const Vec<const REAL> vb(b, np), vdb(db, np), vd2b(d2b, np), vy(y, n);
  bm = dbm = d2bm = 0;
  int k = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= i; ++j) {
      ++k;
      const REAL f = (j == i ? 1.0 : 2.0) * vy(i) * vy(j);
      bm += f * vb(k);
      dbm += f * vdb(k);
      d2bm += f * vd2b(k);
    }
  }
}

void TLVPHI(const REAL* b, REAL bm, const REAL* db, REAL dbm, int np, int n, REAL p, REAL t,
            const REAL* y, REAL* phi, REAL* dphit, REAL& dzdt, REAL& z) {
  const Vec<const REAL> vb(b, np), vdb(db, np), vy(y, n);
  const Vec<REAL> vphi(phi, n), vdphit(dphit, n);
  const REAL d = p / (kGasConstant * t);
  for (int i = 1; i <= n; ++i) {
    REAL s = 0, s1 = 0;
    for (int j = 1; j <= n; ++j) {
      const int k = lower_pair(i, j);
      s += vy(j) * vb(k);
      s1 += vy(j) * vdb(k);
    }
    vphi(i) = d * (2 * s - bm);
    vdphit(i) = d * (2 * s1 - dbm) - vphi(i) / t;
  }
  dzdt = d * dbm - d * bm / t;
  z = 1 + d * bm;
}

void TLTVIR(const REAL* mu, const REAL* eta, const REAL* tc, const REAL* pc, const REAL* vc,
            const REAL* w, const REAL* y, int n, REAL p, REAL t, REAL* phi, REAL* dphit, REAL& z,
            REAL& dzdt, REAL* b, REAL* db, REAL* d2b, int np) {
  TLVBIJ(mu, eta, np, n, w, pc, tc, t, vc, b, db, d2b);
  REAL bm = 0, dbm = 0, d2bm = 0;
  TLVBM(b, db, d2b, np, n, y, bm, dbm, d2bm);
  TLVPHI(b, bm, db, dbm, np, n, p, t, y, phi, dphit, dzdt, z);
}

void virial_phase(const REAL* r, int n, const REAL* y, REAL p, REAL t, REAL* lnphi,
                  REAL* dlnphit, REAL* dlnphip, REAL* lmat, VirialPhase& o, REAL* work) {
  const int np = n * (n + 1) / 2;
  REAL *b = work, *db = b + np, *d2b = db + np;
  TLTVIR(r, r + n, r + 2 * n, r + 3 * n, r + 4 * n, r + 5 * n, y, n, p, t, lnphi, dlnphit, o.z,
         o.dzdt, b, db, d2b, np);
  REAL bm = 0, dbm = 0, d2bm = 0;
  TLVBM(b, db, d2b, np, n, y, bm, dbm, d2bm);
  const REAL rt = kGasConstant * t;
  // H_R = P (B - T dB/dT), S_R = -P dB/dT, Cp_R = -P T d2B/dT2.
  o.hdep = p * (bm - t * dbm) / rt;
  o.sdep = -p * dbm / kGasConstant;
  o.cpdep = -p * t * d2bm / kGasConstant;
  if (dlnphip != nullptr)
    for (int i = 0; i < n; ++i) dlnphip[i] = lnphi[i] / p;
  if (lmat == nullptr) return;
  // ln phi_i = (2 s_i - B) P/(R T) with s_i = sum_j y_j B_ij:
  // n d ln phi_i/dn_k = 2 P/(R T) (B_ik - s_i - s_k + B).
  Mat<REAL> lm(lmat, n, n);
  auto bij = [&](int i, int j) { return b[lower_pair(i, j) - 1]; };
  auto s = [&](int i) {
    REAL v = 0;
    for (int j = 1; j <= n; ++j) v += y[j - 1] * bij(i, j);
    return v;
  };
  for (int k = 1; k <= n; ++k) {
    const REAL sk = s(k);
    for (int i = 1; i <= n; ++i) lm(i, k) = 2 * p / rt * (bij(i, k) - s(i) - sk + bm);
  }
}

}  // namespace tvx
