// Quadratic mixing of the attraction parameter with pair terms, shared by the
// cubic mixing rules:
//   a_m = sum_i x_i^2 a_i + sum over pairs (i > j) of x_i x_j r_i r_j (sig + del D),
// r_i = sqrt(a_i), sig and del functions of T given per pair by the rule, and
// D(x_i, x_j) a composition factor of the rule (absent in the classical rule).
// The mole fractions are first treated as independent variables (gradient g
// and Hessian H of a_m); the partials in mole numbers follow from
//   ABAR_k = a_m + g_k - sum_l x_l g_l,
//   n dABAR_k/dn_j = H_kj - G_j - G_k + sum_l x_l G_l,  G_k = sum_m x_m H_mk.
// Internal to the mixing rules.
#pragma once
#include "platform/fview.hpp"
#include "platform/ftypes.hpp"

namespace tvx::mixpair {

// The twelve outputs of a cubic mixing rule.
struct Outputs {
  REAL& am;
  REAL& dam;
  REAL& d2am;
  REAL* abar;
  REAL* dabart;
  REAL* dabarn;
  REAL& bm;
  REAL& dbm;
  REAL& d2bm;
  REAL* bbar;
  REAL* dbbart;
  REAL* dbbarn;
};

// Temperature functions of one pair: sig, del and their first and second
// temperature derivatives.
struct PairCoef {
  REAL sig, sig1, sig2, del, del1, del2;
};

// Composition factor D of one pair and its partials in x_i and x_j.
struct PairComp {
  REAL d, di, dj, dii, djj, dij;
};

// The one-component mixture: a_m = ABAR_1 = a_1, b_m = BBAR_1 = b_1.
inline void single(int level, const REAL* sqa, const REAL* da, const REAL* d2a, const REAL* b,
                   const Outputs& o) {
  const REAL a1 = sqa[0] * sqa[0];
  o.am = a1;
  o.abar[0] = a1;
  o.bm = b[0];
  o.bbar[0] = b[0];
  if (level >= 2) {
    o.dam = da[0];
    o.dabart[0] = da[0];
    o.dbm = 0;
    o.dbbart[0] = 0;
  }
  if (level >= 3) {
    o.d2am = d2a[0];
    o.d2bm = 0;
  }
  if (level >= 4) {
    o.dabarn[0] = a1;
    o.dbbarn[0] = b[0];
  }
}

// The final step shared by the rules: from a_m and its temperature
// derivatives, the gradient in x at abar (level >= 2: its temperature
// derivative at dabart) and the full symmetric Hessian in x at dabarn
// (level 4), forms the partials in mole numbers and the b outputs in place.
// dbbart is scratch for G = H x at level 4; a rule that knows G otherwise
// passes it as hx (kHx true).
template <int L, bool kHx = false>
void finish(int nc, const REAL* b, const REAL* x, REAL am, REAL dam, REAL d2am, const Outputs& o,
            const REAL* hx = nullptr) {
  REAL* const grad = o.abar;
  REAL* const gradt = o.dabart;
  REAL sg = 0;
  for (int i = 0; i < nc; ++i) sg += x[i] * grad[i];
  for (int i = 0; i < nc; ++i) o.abar[i] = am + grad[i] - sg;
  o.am = am;
  if constexpr (L >= 2) {
    REAL sgt = 0;
    for (int i = 0; i < nc; ++i) sgt += x[i] * gradt[i];
    for (int i = 0; i < nc; ++i) o.dabart[i] = dam + gradt[i] - sgt;
    o.dam = dam;
    o.dbm = 0;
  }
  if constexpr (L >= 3) {
    o.d2am = d2am;
    o.d2bm = 0;
  }
  if constexpr (L >= 4) {
    const Mat<REAL> hess(o.dabarn, nc, nc);
    REAL* const gg = o.dbbart;
    REAL hs = 0;
    for (int kc = 1; kc <= nc; ++kc) {
      REAL sum = 0;
      if constexpr (kHx) {
        sum = hx[kc - 1];
      } else {
        for (int m = 1; m <= nc; ++m) sum += x[m - 1] * hess(m, kc);
      }
      gg[kc - 1] = sum;
      hs += x[kc - 1] * sum;
    }
    for (int kc = 1; kc <= nc; ++kc)
      for (int j = 1; j <= nc; ++j)
        hess(j, kc) += hs - gg[j - 1] - gg[kc - 1] + o.abar[j - 1];
    const Mat<REAL> dbn(o.dbbarn, nc, nc);
    for (int kc = 1; kc <= nc; ++kc)
      for (int j = 1; j <= nc; ++j) dbn(j, kc) = b[j - 1];
  }

  REAL bm = 0;
  for (int i = 0; i < nc; ++i) {
    bm += x[i] * b[i];
    o.bbar[i] = b[i];
  }
  o.bm = bm;
  if constexpr (L >= 2)
    for (int i = 0; i < nc; ++i) o.dbbart[i] = 0;
}

// Rule: coef<L>(k) gives the PairCoef of pair k (1-based, pair order; the
// derivatives only as far as level L asks), and for a
// rule with kAsym true comp(xi, xj, k) the PairComp of pair k = (i, j), i > j.
// Scratch while the pairs are summed: dbbart holds r_i'/r_i (level >= 2),
// bbar holds r_i''/r_i (level >= 3); dbbart then holds G (level 4). Both are
// given their final values at the end.
template <int L, class Rule>
void mix(const Rule& rule, int nc, const REAL* sqa, const REAL* da, const REAL* d2a,
         const REAL* b, const REAL* x, const Outputs& o) {
  REAL* const grad = o.abar;
  REAL* const gradt = o.dabart;
  REAL* const g = o.dbbart;
  REAL* const h = o.bbar;
  const Mat<REAL> hess(o.dabarn, nc, nc);
  REAL am = 0, dam = 0, d2am = 0;

  for (int i = 0; i < nc; ++i) {
    const REAL ai = sqa[i] * sqa[i], xi = x[i];
    am += xi * xi * ai;
    grad[i] = 2 * xi * ai;
    if constexpr (L >= 2) {
      g[i] = da[i] / (2 * ai);
      dam += xi * xi * da[i];
      gradt[i] = 2 * xi * da[i];
    }
    if constexpr (L >= 3) {
      h[i] = d2a[i] / (2 * ai) - g[i] * g[i];
      d2am += xi * xi * d2a[i];
    }
    if constexpr (L >= 4) {
      for (int j = 1; j <= nc; ++j) hess(j, i + 1) = 0;
      hess(i + 1, i + 1) = 2 * ai;
    }
  }

  int k = 0;
  for (int i = 1; i < nc; ++i) {
    const REAL ri = sqa[i], xi = x[i];
    // This row's sums, kept in registers: s* are sums of x_j (rho psi) and
    // its derivatives, shared by a_m and the gradient.
    REAL si = 0, sti = 0, s2i = 0, gi = 0, gti = 0, hii = 0;
    REAL gri = 0, hri = 0;
    if constexpr (L >= 2) gri = g[i];
    if constexpr (L >= 3) hri = h[i];
    for (int j = 0; j < i; ++j) {
      ++k;
      const PairCoef c = rule.template coef<L>(k);
      const REAL xj = x[j];
      const REAL rho = ri * sqa[j];
      const REAL xx = xi * xj;
      PairComp d{};
      REAL psi = c.sig;
      if constexpr (Rule::kAsym) {
        d = rule.comp(xi, xj, k);
        psi += c.del * d.d;
      }
      const REAL rp = rho * psi;
      si += xj * rp;
      grad[j] += xi * rp;
      if constexpr (Rule::kAsym) {
        const REAL rdx = rho * xx * c.del;
        gi += rdx * d.di;
        grad[j] += rdx * d.dj;
      }
      if constexpr (L >= 2) {
        const REAL rho1 = rho * (gri + g[j]);
        REAL psi1 = c.sig1;
        if constexpr (Rule::kAsym) psi1 += c.del1 * d.d;
        const REAL rp1 = rho1 * psi + rho * psi1;  // d(rho psi)/dT
        sti += xj * rp1;
        gradt[j] += xi * rp1;
        if constexpr (Rule::kAsym) {
          const REAL rd1 = xx * (rho1 * c.del + rho * c.del1);  // x_i x_j d(rho del)/dT
          gti += rd1 * d.di;
          gradt[j] += rd1 * d.dj;
        }
        if constexpr (L >= 3) {
          const REAL rho2 = rho * (hri + h[j] + 2 * gri * g[j]);
          REAL psi2 = c.sig2;
          if constexpr (Rule::kAsym) psi2 += c.del2 * d.d;
          s2i += xj * (rho2 * psi + 2 * rho1 * psi1 + rho * psi2);
        }
      }
      if constexpr (L >= 4) {
        REAL cross = rp;
        if constexpr (Rule::kAsym) {
          const REAL rd = rho * c.del;
          cross += rd * (xj * d.dj + xi * d.di + xx * d.dij);
          hii += rd * xj * (2 * d.di + xi * d.dii);
          hess(j + 1, j + 1) += rd * xi * (2 * d.dj + xj * d.djj);
        }
        hess(i + 1, j + 1) = cross;
        hess(j + 1, i + 1) = cross;
      }
    }
    am += xi * si;
    grad[i] += si + gi;
    if constexpr (L >= 2) {
      dam += xi * sti;
      gradt[i] += sti + gti;
    }
    if constexpr (L >= 3) d2am += xi * s2i;
    if constexpr (L >= 4) hess(i + 1, i + 1) += hii;
  }

  finish<L>(nc, b, x, am, dam, d2am, o);
}

// Runs the rule at the derivative order iopt (1 to 4); any other option
// leaves every output untouched.
template <class Rule>
void run(const Rule& rule, int iopt, int nc, const REAL* sqa, const REAL* da, const REAL* d2a,
         const REAL* b, const REAL* x, const Outputs& o) {
  if (iopt < 1 || iopt > 4) return;
  if (nc < 2) {
    single(iopt, sqa, da, d2a, b, o);
    return;
  }
  switch (iopt) {
    case 1: mix<1>(rule, nc, sqa, da, d2a, b, x, o); break;
    case 2: mix<2>(rule, nc, sqa, da, d2a, b, x, o); break;
    case 3: mix<3>(rule, nc, sqa, da, d2a, b, x, o); break;
    default: mix<4>(rule, nc, sqa, da, d2a, b, x, o); break;
  }
}

}  // namespace tvx::mixpair
