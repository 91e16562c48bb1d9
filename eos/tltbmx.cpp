#include "eos/tltbmx.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "eos/mixpair.hpp"
#include "platform/fview.hpp"

namespace tvx {

namespace {

// D, E of an ordered pair and their temperature derivatives (as far as L).
struct PairDE {
  REAL d = 0, d1 = 0, d2 = 0, e = 1, e1 = 0, e2 = 0;
};

int pair_pos(int r, int c) {
  const int l = std::max(r, c), s = std::min(r, c);
  return (l - 1) * (l - 2) / 2 + s;
}

struct PairVecs {
  const REAL *p, *dp, *d2p, *q, *dq, *d2q, *alpha1, *alpha2;
};

template <int L>
PairDE pair_de(int r, int c, const PairVecs& v) {
  PairDE o;
  if (r == c) return o;
  const int k = pair_pos(r, c) - 1;
  const REAL sg = r < c ? 1.0 : -1.0;
  const REAL al = r < c ? v.alpha2[k] : v.alpha1[k];
  o.d = sg * (v.p[k] - v.q[k]);
  o.e = std::exp(std::clamp(-al * o.d, -tbmx::kExpClamp, tbmx::kExpClamp));
  if constexpr (L >= 2) {
    o.d1 = sg * (v.dp[k] - v.dq[k]);
    o.e1 = -al * o.e * o.d1;
  }
  if constexpr (L >= 3) {
    o.d2 = sg * (v.d2p[k] - v.d2q[k]);
    o.e2 = o.e * (al * al * o.d1 * o.d1 - al * o.d2);
  }
  return o;
}

// cbrt(z), z = s D E, and its temperature derivatives (none at |z| <= 1e-25).
struct Root {
  REAL c = 0, c1 = 0, c2 = 0;
};

template <int L>
Root pair_root(const PairDE& q, REAL s, REAL s1, REAL s2) {
  Root r;
  const REAL z = s * q.d * q.e;
  r.c = tb_cbrt(z);
  if constexpr (L >= 2) {
    if (!(std::fabs(z) > tbmx::kCbrtFloor)) return r;
    const REAL de1 = q.d1 * q.e + q.d * q.e1;
    const REAL z1 = s1 * q.d * q.e + s * de1;
    const REAL cc = r.c * r.c;
    r.c1 = z1 / (3 * cc);
    if constexpr (L >= 3) {
      const REAL z2 = s2 * q.d * q.e + 2 * s1 * de1 + s * (q.d2 * q.e + 2 * q.d1 * q.e1 + q.d * q.e2);
      r.c2 = z2 / (3 * cc) - 2 * z1 * z1 / (9 * cc * cc * r.c);
    }
  }
  return r;
}

// Temperature derivatives of s = sqrt(a): s' = a'/(2 s), s'' = (a'' - 2 s'^2)/(2 s).
REAL s_first(REAL s, REAL da) { return da / (2 * s); }
REAL s_second(REAL s, REAL da, REAL d2a) {
  const REAL s1 = s_first(s, da);
  return (d2a - 2 * s1 * s1) / (2 * s);
}

// Quadratic part: sig = 2 (1 - kbar) = 2 - (P + Q).
struct QuadRule {
  static constexpr bool kAsym = false;
  PairVecs v;
  template <int L>
  mixpair::PairCoef coef(int k) const {
    mixpair::PairCoef c{};
    c.sig = 2 - (v.p[k - 1] + v.q[k - 1]);
    if constexpr (L >= 2) c.sig1 = -(v.dp[k - 1] + v.dq[k - 1]);
    if constexpr (L >= 3) c.sig2 = -(v.d2p[k - 1] + v.d2q[k - 1]);
    return c;
  }
  mixpair::PairComp comp(REAL, REAL, int) const { return {}; }
};

// Work of the cube-root part: the pair matrices C = cbrt(z), E and their
// temperature derivatives, the Hessian, and per-component vectors. Grown
// when a larger mixture comes; kept between calls (no state is carried).
struct TbmxWork {
  std::vector<REAL> w;
};
TbmxWork g_tbmx_work;

// Adds the cube-root term sum_l x_l s_l phi(u_l, v_l), phi = u^3/v, and its
// partials to the outputs of the quadratic part. With x independent:
// gradient g_i = s_i phi_i + sum_l x_l s_l (phi_u C(l,i) + phi_v E(l,i)),
// Hessian H, then ABAR_k = a + g_k - sum x g and n dABAR_i/dn_j = H_ij - G_i
// - G_j + sum x G, G = x H, as in the quadratic rules.
template <int L>
void cube_part(int nc, const REAL* sqa, const REAL* da, const REAL* d2a, const PairVecs& pv,
               const REAL* x, REAL& am, REAL& dam, REAL& d2am, REAL* abar, REAL* dabart,
               REAL* dabarn) {
  const long n = nc, n2 = n * n;
  std::vector<REAL>& w = g_tbmx_work.w;
  const std::size_t need = static_cast<std::size_t>(7 * n2 + 16 * n);
  if (w.size() < need) w.resize(need);
  REAL* p = w.data();
  auto take = [&p](long len) {
    REAL* r = p;
    p += len;
    return r;
  };
  const Mat<REAL> cm(take(n2), nc, nc), em(take(n2), nc, nc), c1m(take(n2), nc, nc),
      e1m(take(n2), nc, nc), c2m(take(n2), nc, nc), e2m(take(n2), nc, nc), hm(take(n2), nc, nc);
  const Vec<REAL> s1(take(n), nc), s2(take(n), nc), u(take(n), nc), v(take(n), nc),
      u1(take(n), nc), v1(take(n), nc), u2(take(n), nc), v2(take(n), nc), ph(take(n), nc),
      pu(take(n), nc), pvv(take(n), nc), g(take(n), nc), gt(take(n), nc), puu(take(n), nc),
      puv(take(n), nc), pvv2(take(n), nc);
  const Vec<const REAL> s(sqa, nc), xv(x, nc);

  for (int i = 1; i <= nc; ++i) {
    if constexpr (L >= 2) s1(i) = s_first(s(i), da[i - 1]);
    if constexpr (L >= 3) s2(i) = s_second(s(i), da[i - 1], d2a[i - 1]);
  }
  for (int i = 1; i <= nc; ++i) {
    REAL su = 0, sv = 0, su1 = 0, sv1 = 0, su2 = 0, sv2 = 0;
    for (int j = 1; j <= nc; ++j) {
      if (j == i) {  // D = 0: cbrt(0) = 0, E = 1, no derivatives
        cm(i, j) = 0;
        em(i, j) = 1;
        sv += xv(j);
        if constexpr (L >= 2) c1m(i, j) = e1m(i, j) = 0;
        if constexpr (L >= 3) c2m(i, j) = e2m(i, j) = 0;
        continue;
      }
      const PairDE q = pair_de<L>(i, j, pv);
      REAL sj1 = 0, sj2 = 0;
      if constexpr (L >= 2) sj1 = s1(j);
      if constexpr (L >= 3) sj2 = s2(j);
      const Root r = pair_root<L>(q, s(j), sj1, sj2);
      cm(i, j) = r.c;
      em(i, j) = q.e;
      const REAL xj = xv(j);
      su += xj * r.c;
      sv += xj * q.e;
      if constexpr (L >= 2) {
        c1m(i, j) = r.c1;
        e1m(i, j) = q.e1;
        su1 += xj * r.c1;
        sv1 += xj * q.e1;
      }
      if constexpr (L >= 3) {
        c2m(i, j) = r.c2;
        e2m(i, j) = q.e2;
        su2 += xj * r.c2;
        sv2 += xj * q.e2;
      }
    }
    u(i) = su;
    v(i) = sv;
    u1(i) = su1;
    v1(i) = sv1;
    u2(i) = su2;
    v2(i) = sv2;
    ph(i) = su * su * su / sv;
    pu(i) = 3 * su * su / sv;
    pvv(i) = -ph(i) / sv;  // phi_v
    // Second partials: phi_uu = 6u/v, phi_uv = -3u^2/v^2, phi_vv = 2u^3/v^3.
    puu(i) = 6 * su / sv;
    puv(i) = -pu(i) / sv;
    pvv2(i) = -2 * pvv(i) / sv;
  }

  REAL c0 = 0, c0t = 0, c0tt = 0;
  for (int l = 1; l <= nc; ++l) {
    const REAL xl = xv(l);
    c0 += xl * s(l) * ph(l);
    if constexpr (L >= 2) {
      const REAL dphi = pu(l) * u1(l) + pvv(l) * v1(l);
      c0t += xl * (s1(l) * ph(l) + s(l) * dphi);
      if constexpr (L >= 3) {
        const REAL d2phi = puu(l) * u1(l) * u1(l) + 2 * puv(l) * u1(l) * v1(l) +
                           pvv2(l) * v1(l) * v1(l) + pu(l) * u2(l) + pvv(l) * v2(l);
        c0tt += xl * (s2(l) * ph(l) + 2 * s1(l) * dphi + s(l) * d2phi);
      }
    }
  }
  REAL sg = 0, sgt = 0;
  for (int i = 1; i <= nc; ++i) {
    REAL gi = s(i) * ph(i), gti = 0;
    if constexpr (L >= 2) gti = s1(i) * ph(i) + s(i) * (pu(i) * u1(i) + pvv(i) * v1(i));
    for (int l = 1; l <= nc; ++l) {
      const REAL xl = xv(l);
      if (xl == 0) continue;
      const REAL t0 = pu(l) * cm(l, i) + pvv(l) * em(l, i);
      gi += xl * s(l) * t0;
      if constexpr (L >= 2) {
        const REAL t1 = (puu(l) * u1(l) + puv(l) * v1(l)) * cm(l, i) + pu(l) * c1m(l, i) +
                        (puv(l) * u1(l) + pvv2(l) * v1(l)) * em(l, i) + pvv(l) * e1m(l, i);
        gti += xl * (s1(l) * t0 + s(l) * t1);
      }
    }
    g(i) = gi;
    gt(i) = gti;
    sg += xv(i) * gi;
    sgt += xv(i) * gti;
  }
  am += c0;
  for (int i = 1; i <= nc; ++i) abar[i - 1] += c0 + g(i) - sg;
  if constexpr (L >= 2) {
    dam += c0t;
    for (int i = 1; i <= nc; ++i) dabart[i - 1] += c0t + gt(i) - sgt;
  }
  if constexpr (L >= 3) d2am += c0tt;
  if constexpr (L >= 4) {
    for (int k = 1; k <= nc; ++k) {
      for (int i = k; i <= nc; ++i) {
        REAL h = s(i) * (pu(i) * cm(i, k) + pvv(i) * em(i, k)) +
                 s(k) * (pu(k) * cm(k, i) + pvv(k) * em(k, i));
        for (int l = 1; l <= nc; ++l) {
          const REAL xl = xv(l);
          if (xl == 0) continue;
          h += xl * s(l) *
               (puu(l) * cm(l, i) * cm(l, k) + puv(l) * (cm(l, i) * em(l, k) + em(l, i) * cm(l, k)) +
                pvv2(l) * em(l, i) * em(l, k));
        }
        hm(i, k) = h;
        hm(k, i) = h;
      }
    }
    // G = x H into u (free now), then the n-form.
    REAL hs = 0;
    for (int k = 1; k <= nc; ++k) {
      REAL sum = 0;
      for (int m = 1; m <= nc; ++m) sum += xv(m) * hm(m, k);
      u(k) = sum;
      hs += xv(k) * sum;
    }
    const Mat<REAL> an(dabarn, nc, nc);
    for (int i = 1; i <= nc; ++i)
      for (int j = 1; j <= nc; ++j)
        an(j, i) += hm(j, i) - u(i) - u(j) + hs + c0 + g(j) - sg;
  }
}

}  // namespace

REAL tb_cbrt(REAL z) {
  const REAL r = std::cbrt(std::fabs(z));
  return z >= 0 ? r : -r;
}

void TLTBMX(const REAL* sqa, const REAL* da, const REAL* d2a, const REAL* b, const REAL* p,
            const REAL* dp, const REAL* d2p, const REAL* q, const REAL* dq, const REAL* d2q,
            const REAL* alpha1, const REAL* alpha2, int iopt, int /*np*/, int nc, const REAL* x,
            REAL /*t*/, REAL& am, REAL& dam, REAL& d2am, REAL* abar, REAL* dabart, REAL* dabarn,
            REAL& bm, REAL& dbm, REAL& d2bm, REAL* bbar, REAL* dbbart, REAL* dbbarn) {
  if (iopt < 1 || iopt > 4) return;
  const PairVecs pv{p, dp, d2p, q, dq, d2q, alpha1, alpha2};
  const mixpair::Outputs o{am, dam, d2am, abar, dabart, dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn};
  mixpair::run(QuadRule{pv}, iopt, nc, sqa, da, d2a, b, x, o);
  if (nc < 2) return;
  switch (iopt) {
    case 1: cube_part<1>(nc, sqa, da, d2a, pv, x, am, dam, d2am, abar, dabart, dabarn); break;
    case 2: cube_part<2>(nc, sqa, da, d2a, pv, x, am, dam, d2am, abar, dabart, dabarn); break;
    case 3: cube_part<3>(nc, sqa, da, d2a, pv, x, am, dam, d2am, abar, dabart, dabarn); break;
    default: cube_part<4>(nc, sqa, da, d2a, pv, x, am, dam, d2am, abar, dabart, dabarn); break;
  }
}

void TBMXIF(int r, int c, const REAL* p, const REAL* q, const REAL* alpha1,
            const REAL* alpha2, const REAL* dp, const REAL* d2p, const REAL* dq,
            const REAL* d2q, int mode, REAL /*pass1*/, REAL /*pass2*/, int& ip, REAL& o1,
            REAL& o2, REAL& o3) {
  const PairVecs pv{p, dp, d2p, q, dq, d2q, alpha1, alpha2};
  const bool diag = r == c;
  ip = diag ? 0 : pair_pos(r, c);
  const int k = ip - 1;
  switch (mode) {
    case 1: {
      const PairDE e = pair_de<1>(r, c, pv);
      o1 = e.d;
      o2 = e.e;
      break;
    }
    case 3: {
      const PairDE e = pair_de<2>(r, c, pv);
      o1 = e.d1;
      if (!diag) o2 = e.e1;
      break;
    }
    case 5: {
      const PairDE e = pair_de<3>(r, c, pv);
      o1 = e.d2;
      o2 = e.e2;
      break;
    }
    case 2:
    case 4:
    case 6:
      o1 = diag ? 2.0 : 2 - (p[k] + q[k]);
      if (mode >= 4) o2 = diag ? 0.0 : -(dp[k] + dq[k]);
      if (mode == 6) o3 = diag ? 0.0 : -(d2p[k] + d2q[k]);
      break;
    default: break;
  }
}

void TBFIGI(int i, const REAL* sqa, const REAL* da, const REAL* d2a, const REAL* /*b*/,
            const REAL* p, const REAL* dp, const REAL* d2p, const REAL* q, const REAL* dq,
            const REAL* d2q, const REAL* alpha1, const REAL* alpha2, int mode, int /*pass*/,
            int nc, const REAL* x, REAL /*t*/, REAL& out1, REAL& out2) {
  const PairVecs pv{p, dp, d2p, q, dq, d2q, alpha1, alpha2};
  REAL su = 0, sv = 0;
  for (int j = 1; j <= nc; ++j) {
    const REAL xj = x[j - 1], s = sqa[j - 1];
    if (mode == 1) {
      const PairDE e = pair_de<1>(i, j, pv);
      su += xj * pair_root<1>(e, s, 0, 0).c;
      sv += xj * e.e;
    } else if (j != i) {
      const REAL s1 = s_first(s, da[j - 1]);
      if (mode == 2) {
        const PairDE e = pair_de<2>(i, j, pv);
        su += xj * pair_root<2>(e, s, s1, 0).c1;
        sv += xj * e.e1;
      } else {
        const PairDE e = pair_de<3>(i, j, pv);
        su += xj * pair_root<3>(e, s, s1, s_second(s, da[j - 1], d2a[j - 1])).c2;
        sv += xj * e.e2;
      }
    }
  }
  out1 = su;
  out2 = sv;
}

}  // namespace tvx
