// Shared fixture of the Gibbs-flash tests: a database of a component list
// with one cubic method set (Peng-Robinson or Soave-Redlich-Kwong, constant
// kij) and the test's own closed-form evaluation of the same cubic: ln phi
// with all real roots by the trigonometric cubic formula, the Gibbs energy of
// a split and a tangent-plane distance minimiser by successive substitution.
#pragma once
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/flash3/fwtest.hpp"

namespace tvx::gbtest {

using fwtest::RVec;
using eostest::Component;

// The cubic of the test: Peng and Robinson, Ind. Eng. Chem. Fundam. 15
// (1976) 59-64; Soave, Chem. Eng. Sci. 27 (1972) 1197-1203; van der Waals
// one-fluid mixing with a_ij = sqrt(a_i a_j)(1 - k).
struct Cubic {
  std::vector<Component> c;
  bool srk = false;
  REAL kij = 0.0;
  std::vector<RVec> kmat;  // pair kij by component (when given, in place of kij)

  REAL k_of(std::size_t i, std::size_t j) const {
    if (i == j) return 0.0;
    return kmat.empty() ? kij : kmat[i][j];
  }

  struct Phase {
    RVec lnphi;
    REAL z = 0, g = 0;  // g = sum x ln phi
  };
  // root 1 vapour (largest), 2 liquid (smallest), 0 lower Gibbs sum.
  Phase eval(RVec x, REAL t, REAL p, int root) const {
    const std::size_t n = c.size();
    REAL s = 0;
    for (REAL v : x) s += v;
    for (REAL& v : x) v /= s;
    const REAL r = eostest::kR;
    const REAL c1 = srk ? 0.0 : -1.0 + std::sqrt(2.0), c2 = srk ? -1.0 : -1.0 - std::sqrt(2.0);
    const REAL oma = srk ? 0.42748023354 : 0.457235528921;
    const REAL omb = srk ? 0.08664034996 : 0.0777960739039;
    RVec sa(n), bi(n);
    for (std::size_t i = 0; i < n; ++i) {
      const REAL w = c[i].omega;
      const REAL m = srk ? 0.480 + 1.574 * w - 0.176 * w * w
                         : 0.37464 + 1.54226 * w - 0.26992 * w * w;
      const REAL al = 1.0 + m * (1.0 - std::sqrt(t / c[i].tc));
      sa[i] = std::sqrt(oma * r * r * c[i].tc * c[i].tc / c[i].pc) * std::fabs(al);
      bi[i] = omb * r * c[i].tc / c[i].pc;
    }
    REAL a = 0, b = 0;
    RVec si(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      b += x[i] * bi[i];
      for (std::size_t j = 0; j < n; ++j) si[i] += x[j] * sa[i] * sa[j] * (1.0 - k_of(i, j));
      a += x[i] * si[i];
    }
    const REAL A = a * p / (r * r * t * t), B = b * p / (r * t);
    const REAL e2 = -1 - B * (1 + c1 + c2), e1 = A + B * (c1 + c2) + B * B * (c1 + c2 + c1 * c2);
    const REAL e0 = -B * (A + c1 * c2 * B * (1 + B));
    RVec roots;
    const REAL q = (3 * e1 - e2 * e2) / 9, rr = (9 * e2 * e1 - 27 * e0 - 2 * e2 * e2 * e2) / 54;
    const REAL disc = q * q * q + rr * rr;
    if (disc > 0) {
      const REAL sq = std::sqrt(disc);
      roots.push_back(std::cbrt(rr + sq) + std::cbrt(rr - sq) - e2 / 3);
    } else {
      const REAL th = std::acos(std::clamp(rr / std::sqrt(-q * q * q), -1.0, 1.0));
      for (int k = 0; k < 3; ++k)
        roots.push_back(2 * std::sqrt(-q) * std::cos((th + 2 * M_PI * k) / 3) - e2 / 3);
    }
    std::vector<Phase> ph;
    for (REAL z : roots) {
      for (int it = 0; it < 4; ++it) {
        const REAL f = ((z + e2) * z + e1) * z + e0, df = (3 * z + 2 * e2) * z + e1;
        if (df != 0) z -= f / df;
      }
      if (!(z > B)) continue;
      Phase f;
      f.z = z;
      f.lnphi.resize(n);
      const REAL big = A / (B * (c1 - c2)) * std::log((z - c1 * B) / (z - c2 * B));
      for (std::size_t i = 0; i < n; ++i) {
        f.lnphi[i] = (z - 1) * bi[i] / b - std::log(z - B) + big * (2 * si[i] / a - bi[i] / b);
        f.g += x[i] * f.lnphi[i];
      }
      ph.push_back(f);
    }
    std::sort(ph.begin(), ph.end(), [](const Phase& u, const Phase& v) { return u.z < v.z; });
    if (root == 1) return ph.back();
    if (root == 2) return ph.front();
    return *std::min_element(ph.begin(), ph.end(),
                             [](const Phase& u, const Phase& v) { return u.g < v.g; });
  }

  // G/RT of one mole of x on the root of the lower Gibbs sum.
  REAL gibbs(const RVec& x, REAL t, REAL p) const {
    const Phase f = eval(x, t, p, 0);
    REAL s = 0, g = 0;
    for (REAL v : x) s += v;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (x[i] > 0) g += x[i] / s * (std::log(x[i] / s) + f.lnphi[i]);
    return g;
  }

  // Potentials d_i = ln x_i + ln phi_i(x) of a phase (lower Gibbs root).
  RVec potentials(const RVec& x, REAL t, REAL p) const {
    const Phase f = eval(x, t, p, 0);
    RVec d(x.size(), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) d[i] = x[i] > 0 ? std::log(x[i]) + f.lnphi[i] : -1e300;
    return d;
  }

  // Smallest modified tangent-plane distance 1 + sum W (ln W + ln phi(W) -
  // d - 1) met by successive substitution ln W := d - ln phi(W) from w
  // (components with d = -1e300 absent).
  REAL min_tpd(RVec w, const RVec& d, REAL t, REAL p, int iters = 200) const {
    REAL best = 1e300;
    for (int it = 0; it < iters; ++it) {
      const Phase f = eval(w, t, p, 0);
      REAL tm = 1.0;
      for (std::size_t i = 0; i < w.size(); ++i)
        if (w[i] > 0) tm += w[i] * (std::log(w[i]) + f.lnphi[i] - d[i] - 1);
      best = std::min(best, tm);
      for (std::size_t i = 0; i < w.size(); ++i) w[i] = d[i] < -1e200 ? 0.0 : std::exp(d[i] - f.lnphi[i]);
    }
    return best;
  }

  // Wilson K-values.
  RVec wilson(REAL t, REAL p) const {
    RVec k(c.size());
    for (std::size_t i = 0; i < c.size(); ++i)
      k[i] = c[i].pc / p * std::exp(5.373 * (1 + c[i].omega) * (1 - c[i].tc / t));
    return k;
  }

  // Trial phases of a stability test of z: Wilson K both ways, each present
  // component nearly pure, `seeds` random compositions from the generator
  // seeded with `seed`.
  std::vector<RVec> trials(const RVec& z, REAL t, REAL p, int seeds, unsigned seed = 7) const {
    const std::size_t n = z.size();
    const RVec kw = wilson(t, p);
    RVec tv(n), tl(n);
    for (std::size_t i = 0; i < n; ++i) {
      tv[i] = z[i] * kw[i];
      tl[i] = z[i] / kw[i];
    }
    std::vector<RVec> out = {tv, tl};
    for (std::size_t j = 0; j < n; ++j) {
      if (!(z[j] > 0)) continue;
      RVec w(n, 0.0);
      for (std::size_t i = 0; i < n; ++i) w[i] = z[i] > 0 ? (i == j ? 0.999 : 1e-3 * z[i]) : 0.0;
      out.push_back(w);
    }
    std::mt19937 gen(seed);
    std::uniform_real_distribution<REAL> u(0.0, 1.0);
    for (int s = 0; s < seeds; ++s) {
      RVec w(n, 0.0);
      for (std::size_t i = 0; i < n; ++i) w[i] = z[i] > 0 ? u(gen) + 1e-6 : 0.0;
      out.push_back(w);
    }
    return out;
  }

  // Successive-substitution split of z from K (bisected Rachford-Rice): G/RT
  // of the converged two-phase split, or +inf when it left the two-phase
  // region or did not converge. The phases on the liquid and vapour roots,
  // or with lower_roots each on its root of lower Gibbs energy (so that a
  // liquid-liquid split is found too).
  REAL ss_split_gibbs(const RVec& z, RVec k, REAL t, REAL p, bool lower_roots = false) const {
    const std::size_t n = z.size();
    for (int it = 0; it < 2000; ++it) {
      auto rr = [&](REAL v) {
        REAL f = 0;
        for (std::size_t i = 0; i < n; ++i) f += z[i] * (k[i] - 1) / (1 + v * (k[i] - 1));
        return f;
      };
      if (rr(0.0) <= 0.0 || rr(1.0) >= 0.0) return INFINITY;
      REAL lo = 0, hi = 1;
      for (int b = 0; b < 100; ++b) (rr(0.5 * (lo + hi)) > 0 ? lo : hi) = 0.5 * (lo + hi);
      const REAL v = 0.5 * (lo + hi);
      RVec x(n), y(n);
      for (std::size_t i = 0; i < n; ++i) {
        x[i] = z[i] / (1 + v * (k[i] - 1));
        y[i] = k[i] * x[i];
      }
      const Phase l = eval(x, t, p, lower_roots ? 0 : 2), g = eval(y, t, p, lower_roots ? 0 : 1);
      REAL dmax = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (!(z[i] > 0)) continue;
        const REAL kn = std::exp(l.lnphi[i] - g.lnphi[i]);
        dmax = std::max(dmax, std::fabs(std::log(kn / k[i])));
        k[i] = kn;
      }
      if (dmax < 1e-12) return split_gibbs(z, v, x, y, t, p);
    }
    return INFINITY;
  }

  REAL split_gibbs(const RVec&, REAL v, const RVec& x, const RVec& y, REAL t, REAL p) const {
    return (1 - v) * gibbs(x, t, p) + v * gibbs(y, t, p);
  }
};

}  // namespace tvx::gbtest
