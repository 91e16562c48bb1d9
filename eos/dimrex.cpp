#include "eos/dimrex.hpp"

#include <cmath>
#include <utility>

#include "platform/fview.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {

namespace {

constexpr REAL kAtmPerKpa = 0.0098692327;
constexpr REAL kTiny = 1e-30;       // a constant below it counts as absent
constexpr REAL kRelStep = kDimerStep;  // relative T and P steps of the derivatives
constexpr REAL kSsTol = 1e-4;       // successive substitution: change of t
constexpr REAL kNewtonTol1 = 1e-4;  // Newton, method 1: mean |step|
constexpr REAL kNewtonTol = 5e-7;   // Newton, other methods
constexpr REAL kResidTol = 1e-8;    // Newton: sum of |F|
constexpr int kMaxIter = 50;

// Dimerisation constants at t into the association triangle k.
void dimer_constants(int n, const REAL* a, const REAL* b, REAL t, REAL* k) {
  const int nt = n * (n + 1) / 2;
  for (int l = 0; l < nt; ++l)
    k[l] = (std::fabs(a[l]) < kTiny && std::fabs(b[l]) < kTiny)
               ? 0.0
               : 101.325 * std::pow(10.0, a[l] + b[l] / t);
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      REAL& kij = k[INDCON(i, j, n) - 1];
      if (kij < kTiny) kij = 2 * std::sqrt(k[INDCON(i, i, n) - 1] * k[INDCON(j, j, n) - 1]);
    }
}

}  // namespace

int INDCON(int i, int j, int n) {
  if (i <= 0 || j <= 0 || n <= 0 || i > n || j > n) return 1;
  const int m = std::min(i, j);
  return (m - 1) * (2 * n - m + 2) / 2 + std::abs(i - j) + 1;
}

void XTEST(int n, REAL* x, int& status) {
  if (n <= 0) {
    status = -1;
    return;
  }
  status = 0;
  REAL s = 0;
  for (int i = 0; i < n; ++i) {
    if (x[i] < 0) {
      x[i] = 0;
      status = 2;
    }
    s += x[i];
  }
  if (s == 0) {
    status = -1;
    return;
  }
  if (IRDIFF(s, 1.0) != 0) {
    for (int i = 0; i < n; ++i) x[i] /= s;
    if (status == 0) status = 1;
  }
}

void CTEST(int n, REAL* k, int& status) {
  if (n <= 0) {
    status = -1;
    return;
  }
  bool positive = false, zeroed = false;
  const int nt = n * (n + 1) / 2;
  for (int l = 0; l < nt; ++l) {
    if (k[l] < 0) {
      k[l] = 0;
      zeroed = true;
    }
    if (k[l] > 0) positive = true;
  }
  status = (positive ? 0 : 1) + (zeroed ? 2 : 0);
}

void ASSCHR(int n, const REAL* k, INTEGER* code) {
  const Vec<INTEGER> c(code, n);
  // count(i): positive constants of component i; partner: the last other one.
  for (int i = 1; i <= n; ++i) c(i) = -1;
  for (int i = 1; i <= n; ++i) {
    int count = 0, partner = 0;
    for (int j = 1; j <= n; ++j) {
      if (k[INDCON(i, j, n) - 1] > 0) {
        ++count;
        partner = j;
      }
    }
    c(i) = count == 0 ? -1 : (count == 1 ? partner : 0);
  }
  // A cross partner keeps its code only when the partner has no other
  // positive constant either.
  for (int i = 1; i <= n; ++i) {
    const int j = c(i);
    if (j > 0 && j != i && c(j) != i) c(i) = 0;
  }
}

bool LINSET(int n, REAL* a, REAL* r, REAL* x) {
  const Mat<REAL> m(a, n, n);
  const Vec<REAL> vr(r, n), vx(x, n);
  for (int c = 1; c <= n; ++c) {
    int piv = c;
    for (int i = c + 1; i <= n; ++i)
      if (std::fabs(m(i, c)) > std::fabs(m(piv, c))) piv = i;
    if (m(piv, c) == 0) return false;
    if (piv != c) {
      for (int j = c; j <= n; ++j) std::swap(m(c, j), m(piv, j));
      std::swap(vr(c), vr(piv));
    }
    for (int i = c + 1; i <= n; ++i) {
      const REAL f = m(i, c) / m(c, c);
      if (f == 0) continue;
      for (int j = c + 1; j <= n; ++j) m(i, j) -= f * m(c, j);
      vr(i) -= f * vr(c);
    }
  }
  for (int i = n; i >= 1; --i) {
    REAL s = vr(i);
    for (int j = i + 1; j <= n; ++j) s -= m(i, j) * vx(j);
    vx(i) = s / m(i, i);
  }
  return true;
}

int IGDIM1(REAL /*t*/, REAL p, int method, int n, REAL* y, REAL* k, REAL* phi, REAL& tt,
           INTEGER* code, INTEGER* list, REAL* step, REAL* resid, REAL* jac) {
  if (n < 1 || p < 0) return -1;
  int st = 0;
  XTEST(n, y, st);
  if (st < 0) return -1;
  const Vec<REAL> vy(y, n), alpha(phi, n), d(step, n), f(resid, n);
  const Vec<INTEGER> c(code, n), lst(list, n);
  const auto kk = [&](int i, int j) { return k[INDCON(i, j, n) - 1]; };
  for (int i = 1; i <= n; ++i) alpha(i) = 1;
  CTEST(n, k, st);
  if (!(p > 0) || !(st == 0 || st == 2)) {
    tt = 1;
    return 0;
  }
  const REAL patm = kAtmPerKpa * p;
  ASSCHR(n, k, code);

  // Closed forms of self-only components and isolated pairs.
  int nl = 0;
  for (int i = 1; i <= n; ++i) {
    if (c(i) == -1) continue;
    lst(++nl) = i;
    const REAL yi = vy(i);
    if (c(i) == i) {
      const REAL kp = patm * kk(i, i);
      alpha(i) = (2 - yi) / ((1 - yi) + std::sqrt((1 - yi) * (1 - yi) + (1 + 4 * kp) * yi * (2 - yi)));
    } else if (c(i) > 0) {
      const int j = c(i);
      const REAL kp = patm * kk(i, j);
      const REAL b = 1 - 2 * yi + kp * (vy(j) - yi);
      const REAL disc = std::sqrt(b * b + 4 * (1 - yi) * (kp + 1) * yi);
      alpha(i) = b >= 0 ? 2 * (1 - yi) / (b + disc) : (disc - b) / (2 * (kp + 1) * yi);
    }
  }
  const bool closed = nl == 1 || (nl == 2 && c(lst(1)) == lst(2) && c(lst(2)) == lst(1));
  const auto ratio = [&] {
    REAL s = 1;
    for (int i = 1; i <= n; ++i) s += vy(i) * alpha(i);
    return s / 2;
  };

  if (!closed && method == 0) {
    REAL t = 1;
    for (int pass = 0; pass < kMaxIter; ++pass) {
      for (int l = 1; l <= nl; ++l) {
        const int i = lst(l);
        const REAL yi = vy(i);
        if (c(i) == 0) {
          REAL s = 0;
          for (int m = 1; m <= nl; ++m) {
            const int j = lst(m);
            s += patm * kk(i, j) / t * (j == i ? 2 * yi : vy(j));
          }
          alpha(i) = 2 / (1 + std::sqrt(1 + 4 * s));
        } else if (c(i) == i) {
          alpha(i) = 2 / (1 + std::sqrt(1 + 8 * patm * kk(i, i) / t * yi));
        } else {
          const int j = c(i);
          const REAL kp = patm * kk(i, j) / t;
          const REAL b = 1 + kp * (vy(j) - yi);
          const REAL disc = std::sqrt(b * b + 4 * kp * yi);
          alpha(i) = b >= 0 ? 2 / (b + disc) : (disc - b) / (2 * kp * yi);
        }
      }
      const REAL tn = ratio();
      const bool done = std::fabs(tn - t) < kSsTol;
      t = tn;
      if (done) break;
    }
  } else if (!closed) {
    const REAL tol = method == 1 ? kNewtonTol1 : kNewtonTol;
    const Mat<REAL> jm(jac, nl, nl);
    for (int it = 0; it < kMaxIter; ++it) {
      const REAL tp = ratio();
      REAL fsum = 0;
      for (int l = 1; l <= nl; ++l) {
        const int i = lst(l);
        const REAL yi = vy(i), ai = alpha(i);
        REAL s = 2 * patm * kk(i, i) * yi * ai;
        for (int m = 1; m <= nl; ++m) {
          const int j = lst(m);
          if (j != i) s += patm * kk(i, j) * vy(j) * alpha(j);
        }
        f(l) = ai * (tp + s) - tp;
        fsum += std::fabs(f(l));
        for (int m = 1; m <= nl; ++m) {
          const int j = lst(m);
          jm(l, m) = j != i ? ((patm * kk(i, j) + 0.5) * ai - 0.5) * vy(j)
                            : tp + s + 2 * patm * kk(i, i) * yi * ai + (ai - 1) * yi / 2;
        }
      }
      if (fsum < kResidTol) break;
      if (!LINSET(nl, jac, resid, step)) break;
      REAL lambda = 0, dsum = 0;
      for (int l = 1; l <= nl; ++l) {
        const int i = lst(l);
        alpha(i) -= d(l);
        dsum += std::fabs(d(l));
        if (alpha(i) <= 0) lambda = std::max(lambda, -alpha(i) / d(l));
        if (alpha(i) > 1) lambda = std::max(lambda, -(alpha(i) - 1) / d(l));
      }
      if (lambda > 0) {
        if (lambda < 0.9) lambda *= 1.01;
        for (int l = 1; l <= nl; ++l) alpha(lst(l)) += lambda * d(l);
      }
      if (dsum / n < tol) break;
    }
  }
  tt = ratio();
  for (int i = 1; i <= n; ++i) alpha(i) /= tt;
  return 0;
}

int IGDIM(REAL t, REAL p, int method, int n, REAL* y, REAL* k, REAL* phi, REAL& tt,
          INTEGER* iwork, REAL* rwork) {
  return IGDIM1(t, p, method, n, y, k, phi, tt, iwork, iwork + n, rwork, rwork + n,
                rwork + 2 * n);
}

void DIMREX(REAL t, REAL p, int method, int n, REAL* y, INTEGER* iwork, int niw, REAL* rwork,
            int nrw, REAL* phi, REAL* dphit, REAL& z, const REAL* a, const REAL* b, REAL& hdep,
            REAL& cpdep, REAL& cvdep, REAL& cpcv, REAL& sdep, int iopt) {
  const auto ideal = [&] {
    for (int i = 0; i < n; ++i) phi[i] = 0;
    z = 1;
    if (iopt >= 2) {
      for (int i = 0; i < n; ++i) dphit[i] = 0;
      hdep = sdep = 0;
    }
    if (iopt >= 3) {
      cpdep = cvdep = 0;
      cpcv = 1;
    }
  };
  if (n < 1 || niw < 2 * n || nrw < dimrex_real_work(n)) {
    if (n > 0) ideal();
    else z = 1;
    return;
  }
  const int nt = n * (n + 1) / 2;
  REAL* k = rwork;
  REAL* work = rwork + nt;
  const Vec<REAL> vphi(phi, n), vdphit(dphit, n), vy(y, n);
  const Vec<REAL> phip(work + 2 * n + n * n, n), phim(work + 3 * n + n * n, n);

  dimer_constants(n, a, b, t, k);
  REAL tt = 1;
  if (IGDIM(t, p, method, n, y, k, phi, tt, iwork, work) != 0 || !(p > 0)) return ideal();

  if (iopt >= 2) {
    const REAL dt = kRelStep * t;
    REAL tp = 1, tm = 1;
    dimer_constants(n, a, b, t + dt, k);
    IGDIM(t + dt, p, method, n, y, k, phip.p, tp, iwork, work);
    dimer_constants(n, a, b, t - dt, k);
    IGDIM(t - dt, p, method, n, y, k, phim.p, tm, iwork, work);
    REAL s1 = 0, s2 = 0, g = 0;
    for (int i = 1; i <= n; ++i) {
      const REAL d1 = (phip(i) - phim(i)) / 2 / dt / vphi(i);
      const REAL d2 = ((phip(i) - vphi(i)) / dt - (vphi(i) - phim(i)) / dt) / dt / vphi(i) -
                      d1 * d1;
      vdphit(i) = d1;
      s1 += vy(i) * d1;
      s2 += vy(i) * d2;
      g += vy(i) * std::log(vphi(i));
    }
    hdep = -t * s1;
    sdep = hdep - g;
    if (iopt >= 3) {
      cpdep = -2 * t * s1 - t * t * s2;
      const REAL dzdt = (tp - tm) / (2 * dt);
      const REAL dp = kRelStep * p;
      REAL tpp = 1;
      IGDIM(t - dt, p + dp, method, n, y, k, phip.p, tpp, iwork, work);
      const REAL zm = tm;
      const REAL f = 1 + (t - dt) * dzdt / zm;
      cpcv = f * f * (zm / p) / (1 / p - ((tpp - zm) / dp) / zm);
      cvdep = cpdep + 1 - cpcv;
    }
  }
  for (int i = 1; i <= n; ++i) vphi(i) = std::log(vphi(i));
  z = tt;
}

}  // namespace tvx
