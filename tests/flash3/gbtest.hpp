// Shared fixture of the Gibbs-flash tests: a database of a component list
// with one cubic method set (Peng-Robinson or Soave-Redlich-Kwong, constant
// kij) and the test's own closed-form evaluation of the same cubic: ln phi
// with all real roots by the trigonometric cubic formula, the Gibbs energy of
// a split and a tangent-plane distance minimiser by successive substitution;
// the description of a database with pair coefficients by component.
#pragma once
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "flash/flastp.hpp"
#include "tests/flash/isocall.hpp"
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
  std::vector<RVec> km;  // pair coefficients by pair when given, else kij for all

  REAL k_of(std::size_t i, std::size_t j) const { return km.empty() ? kij : km[i][j]; }

  struct Phase {
    RVec lnphi;
    REAL z = 0, g = 0;  // g = sum x ln phi
  };
  REAL omega_a() const { return srk ? 0.42748023354 : 0.457235528921; }
  REAL omega_b() const { return srk ? 0.08664034996 : 0.0777960739039; }
  // The mixture's a and b (one-fluid rule), each component's b and
  // sum_j x_j a_ij, of a normalised composition x at t.
  struct Mix {
    REAL a = 0, b = 0;
    RVec bi, si;
  };
  Mix mix(const RVec& x, REAL t) const {
    const std::size_t n = c.size();
    const REAL r = eostest::kR;
    RVec sa(n);
    Mix m;
    m.bi.resize(n);
    m.si.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      const REAL w = c[i].omega;
      const REAL k = srk ? 0.480 + 1.574 * w - 0.176 * w * w
                         : 0.37464 + 1.54226 * w - 0.26992 * w * w;
      const REAL al = 1.0 + k * (1.0 - std::sqrt(t / c[i].tc));
      sa[i] = std::sqrt(omega_a() * r * r * c[i].tc * c[i].tc / c[i].pc) * std::fabs(al);
      m.bi[i] = omega_b() * r * c[i].tc / c[i].pc;
    }
    for (std::size_t i = 0; i < n; ++i) {
      m.b += x[i] * m.bi[i];
      for (std::size_t j = 0; j < n; ++j)
        m.si[i] += x[j] * sa[i] * sa[j] * (i == j ? 1.0 : 1.0 - k_of(i, j));
      m.a += x[i] * m.si[i];
    }
    return m;
  }
  // The critical temperature of x as one fluid of the cubic (its a(T) and
  // b held at x): where a/(b R T) falls to Omega_a/Omega_b, below which its
  // isotherm has a loop.
  REAL one_fluid_critical_t(RVec x) const {
    REAL s = 0;
    for (REAL v : x) s += v;
    for (REAL& v : x) v /= s;
    REAL lo = 1.0, hi = 5000.0;
    for (int it = 0; it < 100; ++it) {
      const REAL t = 0.5 * (lo + hi);
      const Mix m = mix(x, t);
      (m.a / (m.b * eostest::kR * t) > omega_a() / omega_b() ? lo : hi) = t;
    }
    return 0.5 * (lo + hi);
  }

  // root 1 vapour (largest), 2 liquid (smallest), 0 lower Gibbs sum.
  Phase eval(RVec x, REAL t, REAL p, int root) const {
    const std::size_t n = c.size();
    REAL s = 0;
    for (REAL v : x) s += v;
    for (REAL& v : x) v /= s;
    const REAL r = eostest::kR;
    const REAL c1 = srk ? 0.0 : -1.0 + std::sqrt(2.0), c2 = srk ? -1.0 : -1.0 - std::sqrt(2.0);
    const Mix m = mix(x, t);
    const RVec& bi = m.bi;
    const RVec& si = m.si;
    const REAL a = m.a, b = m.b;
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
  // (components with d = -1e300 absent), W on the root `root` (as in eval).
  // With at, the trial phase W of that distance in *at (its amounts, not
  // normalised: they sum above 1 where the distance is below 0).
  REAL min_tpd(RVec w, const RVec& d, REAL t, REAL p, int iters = 200, int root = 0,
               RVec* at = nullptr) const {
    REAL best = 1e300;
    for (int it = 0; it < iters; ++it) {
      const Phase f = eval(w, t, p, root);
      REAL tm = 1.0;
      for (std::size_t i = 0; i < w.size(); ++i)
        if (w[i] > 0) tm += w[i] * (std::log(w[i]) + f.lnphi[i] - d[i] - 1);
      if (tm < best && at != nullptr) *at = w;
      best = std::min(best, tm);
      for (std::size_t i = 0; i < w.size(); ++i) w[i] = d[i] < -1e200 ? 0.0 : std::exp(d[i] - f.lnphi[i]);
    }
    return best;
  }

  // Smallest tangent-plane distance from the potentials of phase `ref` of
  // feed z over trials from Wilson K, each near-pure component and `seeds`
  // random compositions (generator seeded with `seed`), each minimised in
  // `iters` substitution steps.
  REAL lowest_tpd(const RVec& z, const RVec& ref, REAL t, REAL p, int seeds, unsigned seed,
                  int iters) const {
    return lowest_tpd_at(z, potentials(ref, t, p), t, p, seeds, seed, iters);
  }
  // The same from the potentials d.
  REAL lowest_tpd_at(const RVec& z, RVec d, REAL t, REAL p, int seeds, unsigned seed,
                     int iters) const {
    for (std::size_t i = 0; i < z.size(); ++i)
      if (!(z[i] > 0)) d[i] = -1e300;
    REAL best = 1e300;
    for (const RVec& w : trials(z, t, p, seeds, seed)) best = std::min(best, min_tpd(w, d, t, p, iters));
    return best;
  }

  // lowest_tpd with every trial minimised twice: W on the root of its lower
  // Gibbs sum and W on the liquid root. A nearly pure liquid whose
  // composition also has a vapour root (water below its dew point, a light
  // component's second liquid) is reached on the liquid root only; a
  // negative distance there is a real one, the lower root's Gibbs energy
  // being at most the liquid root's.
  // With at, the trial phase of the lowest distance in *at.
  REAL lowest_tpd_roots(const RVec& z, const RVec& ref, REAL t, REAL p, int seeds, unsigned seed,
                        int iters, RVec* at = nullptr) const {
    RVec d = potentials(ref, t, p);
    for (std::size_t i = 0; i < z.size(); ++i)
      if (!(z[i] > 0)) d[i] = -1e300;
    REAL best = 1e300;
    RVec w_at;
    for (const RVec& w : trials(z, t, p, seeds, seed))
      for (int root : {0, 2}) {
        const REAL tpd = min_tpd(w, d, t, p, iters, root, at != nullptr ? &w_at : nullptr);
        if (tpd < best && at != nullptr) *at = w_at;
        best = std::min(best, tpd);
      }
    return best;
  }

  // Largest |ln x_i phi_i(x) - ln y_i phi_i(y)| over the components present
  // in both phases, x on root rx and y on root ry (as in eval).
  REAL split_gap(const RVec& x, const RVec& y, REAL t, REAL p, int rx, int ry) const {
    const Phase l = eval(x, t, p, rx), v = eval(y, t, p, ry);
    REAL g = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (x[i] > 0 && y[i] > 0)
        g = std::max(g, std::fabs(std::log(x[i]) + l.lnphi[i] - std::log(y[i]) - v.lnphi[i]));
    return g;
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
    return ss_split(z, std::move(k), t, p, lower_roots).g;
  }
  // The same split: its vapour fraction, phases and G/RT (+inf, no phases,
  // when there is none).
  struct Split {
    REAL v = 0, g = INFINITY;
    RVec x, y;
  };
  Split ss_split(const RVec& z, RVec k, REAL t, REAL p, bool lower_roots = false) const {
    const std::size_t n = z.size();
    for (int it = 0; it < 2000; ++it) {
      auto rr = [&](REAL v) {
        REAL f = 0;
        for (std::size_t i = 0; i < n; ++i) f += z[i] * (k[i] - 1) / (1 + v * (k[i] - 1));
        return f;
      };
      if (rr(0.0) <= 0.0 || rr(1.0) >= 0.0) return {};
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
      if (dmax < 1e-12) return {v, split_gibbs(z, v, x, y, t, p), x, y};
    }
    return {};
  }

  REAL split_gibbs(const RVec&, REAL v, const RVec& x, const RVec& y, REAL t, REAL p) const {
    return (1 - v) * gibbs(x, t, p) + v * gibbs(y, t, p);
  }

  // A stable two-phase split of z: successive substitution from Wilson's
  // K-values and from each present component's near-pure trial direction,
  // each phase on its root of lower Gibbs energy, the first whose liquid
  // leaves nothing below the tangent plane (lowest_tpd_roots with `seeds`
  // random trials above -1e-6); no phases when none is.
  Split stable_split(const RVec& z, REAL t, REAL p, int seeds) const {
    std::vector<RVec> starts = {wilson(t, p)};
    for (const RVec& w : trials(z, t, p, 0)) {
      RVec k(z.size(), 1.0);
      for (std::size_t i = 0; i < z.size(); ++i) k[i] = z[i] > 0 ? std::max(w[i], 1e-12) / z[i] : 1.0;
      starts.push_back(k);
    }
    for (const RVec& k : starts) {
      Split s = ss_split(z, k, t, p, true);
      if (!std::isfinite(s.g) || !(s.v > 1e-9 && s.v < 1 - 1e-9)) continue;
      if (lowest_tpd_roots(z, s.x, t, p, seeds, 5, 150) > -1e-6) return s;
    }
    return {};
  }

  // A stable two-phase split of z as stable_split, else from each ordered
  // pair of nearly pure phases of the present components (K_k = a_k / b_k,
  // a and b 99 % of one component each, the rest as in z): a split of two
  // dense phases, such as liquid nitrogen beside a carbon-dioxide liquid,
  // which the starts of stable_split miss.
  Split stable_split_pairs(const RVec& z, REAL t, REAL p, int seeds) const {
    Split s = stable_split(z, t, p, seeds);
    if (!s.x.empty()) return s;
    const std::size_t n = z.size();
    auto near_pure = [&](std::size_t i) {
      RVec w(n, 0.0);
      REAL rest = 0;
      for (std::size_t k = 0; k < n; ++k)
        if (k != i) rest += z[k];
      for (std::size_t k = 0; k < n; ++k) w[k] = k == i ? 0.99 : (rest > 0 ? 0.01 * z[k] / rest : 0.0);
      return w;
    };
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) {
        if (i == j || !(z[i] > 0) || !(z[j] > 0)) continue;
        const RVec a = near_pure(i), b = near_pure(j);
        RVec k(n, 1.0);
        for (std::size_t m = 0; m < n; ++m)
          if (z[m] > 0) k[m] = std::max(a[m], 1e-12) / std::max(b[m], 1e-12);
        s = ss_split(z, k, t, p, true);
        if (!std::isfinite(s.g) || !(s.v > 1e-9 && s.v < 1 - 1e-9)) continue;
        if (lowest_tpd_roots(z, s.x, t, p, seeds, 5, 150) > -1e-6) return s;
      }
    return {};
  }

  // What the test's own flash finds for z (stable_split_pairs): a stable
  // split with a vapour (a phase that is no liquid by density), a stable
  // split of two liquids, no stable split of an unstable feed (no
  // two-phase answer is an equilibrium: three phases), or neither.
  enum class SplitKind { kNone, kVapour, kTwoLiquids, kNoTwoPhase };
  SplitKind split_kind(const RVec& z, REAL t, REAL p, int seeds) const {
    const Split s = stable_split_pairs(z, t, p, seeds);
    if (s.x.empty())
      return lowest_tpd_roots(z, z, t, p, seeds, 5, 150) < -1e-6 ? SplitKind::kNoTwoPhase
                                                                 : SplitKind::kNone;
    return liquid_by_density(s.x, t, p) && liquid_by_density(s.y, t, p) ? SplitKind::kTwoLiquids
                                                                        : SplitKind::kVapour;
  }

  // Molar volume over the mixture's co-volume b of x on its root of lower
  // Gibbs energy.
  REAL volume_over_b(const RVec& x, REAL t, REAL p) const {
    const REAL omb = srk ? 0.08664034996 : 0.0777960739039;
    REAL s = 0, b = 0;
    for (REAL v : x) s += v;
    for (std::size_t i = 0; i < c.size(); ++i) b += x[i] / s * omb * eostest::kR * c[i].tc / c[i].pc;
    return eval(x, t, p, 0).z * eostest::kR * t / (p * b);
  }
  // V/b at the critical point of a fluid of the cubic, Zc / Omega_b (Zc
  // 0.307401 of Peng-Robinson, 1/3 of Soave's): a phase denser than that
  // is a liquid, or a fluid compressed beyond its critical density.
  REAL critical_volume_over_b() const {
    return srk ? (1.0 / 3.0) / 0.08664034996 : 0.307401 / 0.0777960739039;
  }
  // A liquid by density: denser than the cubic's critical density below
  // its one-fluid critical temperature (no vapour of any kind there).
  bool liquid_by_density(const RVec& x, REAL t, REAL p) const {
    return volume_over_b(x, t, p) < critical_volume_over_b() && t < one_fluid_critical_t(x);
  }
};

// Description of a database of the components with one cubic K-value
// method (code 101; Peng-Robinson or Soave-Redlich-Kwong) whose pair
// coefficients are km (by component, symmetric; no temperature terms).
inline DatabaseSpec pair_spec(const std::vector<Component>& comps, const std::vector<RVec>& km,
                              bool srk = false) {
  eostest::System s =
      eostest::make_system(srk ? eostest::Family::kSrk : eostest::Family::kPr, 101, comps);
  const CubicBlock blk = s.block();
  const int n = static_cast<int>(comps.size()), np = blk.np();
  std::fill_n(s.rsec.begin() + (blk.w_pairs() - 1), 3 * np, 0.0);
  // Pair (i, j), i < j, 1-based, at (j - 1)(j - 2)/2 + i.
  for (int j = 2; j <= n; ++j)
    for (int i = 1; i < j; ++i)
      s.rsec[static_cast<std::size_t>(blk.w_pairs() - 1 + (j - 1) * (j - 2) / 2 + i - 1)] =
          km[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
  return kvtest::kv_spec(comps, 101, kvtest::cubic_data(s));
}

// The answer of one isothermal dispatch FLASTP of z at T, P (no water
// component, cold start, the critical temperatures of comps) under the
// method words the caller set.
struct Dispatched {
  INTEGER iffail = -1;
  REAL fv = -1;
  RVec x, y;
};
inline Dispatched dispatch_flastp(const RVec& z, REAL t, REAL p,
                                  const std::vector<Component>& comps) {
  fltest::IsoCall c(z, 0);
  c.t = t;
  c.p = p;
  c.kxopt = 0;
  for (std::size_t i = 0; i < comps.size(); ++i) c.tc[i] = comps[i].tc;
  c.run();
  return {c.iffail, c.fvapor, c.x, c.y};
}

}  // namespace tvx::gbtest
