#include "eos/tltbmx.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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

// Cube root of |z| for finite z: a five-bit estimate from the exponent
// divided by three, a polynomial to about 23 bits, then one rational Newton
// step to within 0.67 ulp (glibc's cbrt costs about three exponentials).
// Subnormals are scaled by 2^54 first; 0, inf and NaN come back unchanged.
inline REAL cbrt_abs(REAL z) {
  constexpr std::uint32_t kBias = 715094163;  // (1023 - 1023/3 - 0.03306235651) 2^20
  constexpr REAL kP0 = 1.87595182427177009643, kP1 = -1.88497979543377169875,
                 kP2 = 1.621429720105354466140, kP3 = -0.758397934778766047437,
                 kP4 = 0.145996192886612446982;
  REAL x = std::fabs(z), scale = 1;
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  if (bits >= 0x7ff0000000000000ULL || bits == 0) return x;
  if (bits < 0x0010000000000000ULL) {
    x *= 0x1p54;
    scale = 0x1p-18;
    bits = std::bit_cast<std::uint64_t>(x);
  }
  const std::uint32_t hi = static_cast<std::uint32_t>(bits >> 32);
  REAL t = std::bit_cast<REAL>(static_cast<std::uint64_t>(hi / 3 + kBias) << 32);
  REAL r = (t * t) * (t / x);
  t = t * ((kP0 + r * (kP1 + r * kP2)) + ((r * r) * r) * (kP3 + r * kP4));
  // Round t to 22 bits so that t*t is exact, then the last step.
  t = std::bit_cast<REAL>((std::bit_cast<std::uint64_t>(t) + 0x80000000ULL) &
                          0xffffffffc0000000ULL);
  const REAL s = t * t;
  r = x / s;
  const REAL w = t + t;
  r = (r - t) / (w + r);
  t = t + t * r;
  return t * scale;
}

inline REAL signed_cbrt(REAL z) {
  const REAL r = cbrt_abs(z);
  return z >= 0 ? r : -r;
}

// cbrt(z), z = s D E, and its temperature derivatives (none at |z| <= 1e-25).
struct Root {
  REAL c = 0, c1 = 0, c2 = 0;
};

// The derivatives of the cube root c of z = s D E.
template <int L>
Root root_derivs(const PairDE& q, REAL c, REAL s, REAL s1, REAL s2) {
  Root r;
  r.c = c;
  if constexpr (L >= 2) {
    const REAL z = s * q.d * q.e;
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

template <int L>
Root pair_root(const PairDE& q, REAL s, REAL s1, REAL s2) {
  return root_derivs<L>(q, signed_cbrt(s * q.d * q.e), s, s1, s2);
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
// temperature derivatives, the Hessian, and per-component vectors, grown
// when a larger mixture comes. The pair matrices depend on temperature only
// (s, the pair vectors), not on x: they are kept with a copy of the inputs
// they were made from and reused while those inputs stay equal to the bit
// (a flash calls the rule for each phase and each iteration at one T).
struct TbmxWork {
  std::vector<REAL> w;
  std::vector<REAL> key;  // s, p, q, alpha1, alpha2; da, dp, dq; d2a, d2p, d2q
  int key_nc = 0;
  int key_level = 0;      // derivative level the pair matrices hold; 0 none
};
TbmxWork g_tbmx_work;

// Compares the inputs of the pair matrices at level L with the kept copy;
// copies them when they differ (or fill is set). True when equal.
template <int L>
bool same_pair_inputs(int nc, const REAL* sqa, const REAL* da, const REAL* d2a,
                      const PairVecs& pv) {
  TbmxWork& wk = g_tbmx_work;
  const std::size_t n = static_cast<std::size_t>(nc), np = n * (n - 1) / 2;
  const REAL* parts[] = {sqa, pv.p, pv.q, pv.alpha1, pv.alpha2, da, pv.dp, pv.dq, d2a, pv.d2p, pv.d2q};
  const std::size_t lens[] = {n, np, np, np, np, n, np, np, n, np, np};
  const int count = L >= 3 ? 11 : L >= 2 ? 8 : 5;
  bool same = wk.key_nc == nc && wk.key_level >= L;
  const std::size_t need = 3 * n + 8 * np;
  if (wk.key.size() < need) {
    wk.key.resize(need);
    same = false;
  }
  REAL* k = wk.key.data();
  for (int part = 0; part < count && same; ++part) {
    same = std::memcmp(k, parts[part], lens[part] * sizeof(REAL)) == 0;
    k += lens[part];
  }
  if (same) return true;
  k = wk.key.data();
  for (int part = 0; part < count; ++part) {
    std::memcpy(k, parts[part], lens[part] * sizeof(REAL));
    k += lens[part];
  }
  wk.key_nc = nc;
  wk.key_level = L;
  return false;
}

// Storage of the cube-root part at nc components, from the work block.
struct CubeViews {
  Mat<REAL> cm, em, c1m, e1m, c2m, e2m, ct, et, c1t, e1t, hm;
  Vec<REAL> cs, s1, s2, u, v, u1, v1, u2, v2, ph, pu, pvv, g, gt, puu, puv, pvv2, fa, eb, ta, tb;
};

CubeViews cube_views(int nc) {
  const long n = nc, n2 = n * n;
  std::vector<REAL>& w = g_tbmx_work.w;
  const std::size_t need = static_cast<std::size_t>(11 * n2 + 21 * n);
  if (w.size() < need) {
    w.resize(need);
    g_tbmx_work.key_level = 0;  // the pair matrices moved with the storage
  }
  REAL* p = w.data();
  auto mat = [&p, nc, n2]() {
    const Mat<REAL> m(p, nc, nc);
    p += n2;
    return m;
  };
  auto vec = [&p, nc]() {
    const Vec<REAL> v(p, nc);
    p += nc;
    return v;
  };
  CubeViews cv;
  cv.cm = mat(), cv.em = mat(), cv.c1m = mat(), cv.e1m = mat(), cv.c2m = mat(), cv.e2m = mat();
  cv.ct = mat(), cv.et = mat(), cv.c1t = mat(), cv.e1t = mat(), cv.hm = mat();
  for (Vec<REAL>* v : {&cv.cs, &cv.s1, &cv.s2, &cv.u, &cv.v, &cv.u1, &cv.v1, &cv.u2, &cv.v2,
                       &cv.ph, &cv.pu, &cv.pvv, &cv.g, &cv.gt, &cv.puu, &cv.puv, &cv.pvv2,
                       &cv.fa, &cv.eb, &cv.ta, &cv.tb})
    *v = vec();
  return cv;
}

// The pair matrices at level L: C(i,j) = cbrt(s_j) cbrt(D_ij) E_ij^(1/3)
// with cbrt(D_ji) = -cbrt(D_ij), so one cube root per component and per
// unordered pair, and one exponential per ordered pair giving E^(1/3), whose
// cube is E; then the temperature derivatives (none for the cube root at
// |z| <= 1e-25; D = 0 on the diagonal).
template <int L>
void pair_matrices(int nc, const REAL* sqa, const REAL* da, const REAL* d2a, const PairVecs& pv,
                   const CubeViews& cv) {
  const Mat<REAL> &cm = cv.cm, &em = cv.em, &c1m = cv.c1m, &e1m = cv.e1m, &c2m = cv.c2m,
                  &e2m = cv.e2m;
  const Vec<REAL> &cs = cv.cs, &s1 = cv.s1, &s2 = cv.s2;
  const Vec<const REAL> s(sqa, nc);
  for (int i = 1; i <= nc; ++i) {
    cs(i) = signed_cbrt(s(i));
    if constexpr (L >= 2) s1(i) = s_first(s(i), da[i - 1]);
    if constexpr (L >= 3) s2(i) = s_second(s(i), da[i - 1], d2a[i - 1]);
  }
  // Exponents over three into em, signed cube roots of D into cm (pair k =
  // (r, c), r < c: D(r,c) = P - Q with alpha2, D(c,r) = Q - P with alpha1);
  // then the exponentials, independent of each other.
  int k = 0;
  for (int c = 2; c <= nc; ++c) {
    for (int r = 1; r < c; ++r, ++k) {
      const REAL d = pv.p[k] - pv.q[k];
      em(r, c) = std::clamp(-pv.alpha2[k] * d, -tbmx::kExpClamp, tbmx::kExpClamp) / 3;
      em(c, r) = std::clamp(pv.alpha1[k] * d, -tbmx::kExpClamp, tbmx::kExpClamp) / 3;
      const REAL cd = signed_cbrt(d);
      cm(r, c) = cd;
      cm(c, r) = -cd;
    }
  }
  for (int j = 1; j <= nc; ++j) {
    for (int i = 1; i <= nc; ++i) em(i, j) = i == j ? 1.0 : std::exp(em(i, j));
    cm(j, j) = 0;
  }
  k = 0;
  for (int c = 2; c <= nc; ++c) {
    for (int r = 1; r < c; ++r, ++k) {
      for (int side = 0; side < 2; ++side) {
        const int i = side == 0 ? r : c, j = side == 0 ? c : r;
        const REAL sg = side == 0 ? 1.0 : -1.0;
        const REAL e3 = em(i, j), e = e3 * e3 * e3;
        em(i, j) = e;
        cm(i, j) *= cs(j) * e3;
        if constexpr (L >= 2) {
          const REAL al = side == 0 ? pv.alpha2[k] : pv.alpha1[k];
          PairDE q;
          q.d = sg * (pv.p[k] - pv.q[k]);
          q.e = e;
          q.d1 = sg * (pv.dp[k] - pv.dq[k]);
          q.e1 = -al * e * q.d1;
          if constexpr (L >= 3) {
            q.d2 = sg * (pv.d2p[k] - pv.d2q[k]);
            q.e2 = e * (al * al * q.d1 * q.d1 - al * q.d2);
          }
          REAL sj2 = 0;
          if constexpr (L >= 3) sj2 = s2(j);
          const Root rt = root_derivs<L>(q, cm(i, j), s(j), s1(j), sj2);
          c1m(i, j) = rt.c1;
          e1m(i, j) = q.e1;
          if constexpr (L >= 3) {
            c2m(i, j) = rt.c2;
            e2m(i, j) = q.e2;
          }
        }
      }
    }
  }
  if constexpr (L >= 2) {
    for (int i = 1; i <= nc; ++i) {
      c1m(i, i) = e1m(i, i) = 0;
      if constexpr (L >= 3) c2m(i, i) = e2m(i, i) = 0;
    }
  }
  // Transposes, so that the sums over the first index run down columns.
  for (int j = 1; j <= nc; ++j) {
    for (int i = 1; i <= nc; ++i) {
      cv.ct(i, j) = cm(j, i);
      cv.et(i, j) = em(j, i);
      if constexpr (L >= 2) {
        cv.c1t(i, j) = c1m(j, i);
        cv.e1t(i, j) = e1m(j, i);
      }
    }
  }
}

// Column kernels of the cube-root sums over n contiguous values; the
// arguments never overlap, which lets the compiler vectorise them.
void col_axpy(long n, REAL* __restrict y, REAL a, const REAL* __restrict x) {
  for (long i = 0; i < n; ++i) y[i] += a * x[i];
}
// y += a f + b e
void col_rank2(long n, REAL* __restrict y, const REAL* __restrict a, REAL f,
               const REAL* __restrict b, REAL e) {
  for (long i = 0; i < n; ++i) y[i] += a[i] * f + b[i] * e;
}
// y += w (a c + b e)
void col_pair(long n, REAL* __restrict y, REAL w, REAL a, const REAL* __restrict c, REAL b,
              const REAL* __restrict e) {
  for (long i = 0; i < n; ++i) y[i] += w * (a * c[i] + b * e[i]);
}
// y += x (s1 (a c + b e) + s (al c + a c1 + bl e + b e1))
void col_pair_t(long n, REAL* __restrict y, REAL x, REAL s, REAL s1, REAL a, REAL b, REAL al,
                REAL bl, const REAL* __restrict c, const REAL* __restrict e,
                const REAL* __restrict c1, const REAL* __restrict e1) {
  for (long i = 0; i < n; ++i) {
    const REAL t0 = a * c[i] + b * e[i];
    const REAL t1 = al * c[i] + a * c1[i] + bl * e[i] + b * e1[i];
    y[i] += x * (s1 * t0 + s * t1);
  }
}

// Adds the cube-root term sum_l x_l s_l phi(u_l, v_l), phi = u^3/v, and its
// partials to the outputs of the quadratic part. With x independent:
// gradient g_i = s_i phi_i + sum_l x_l s_l (phi_u C(l,i) + phi_v E(l,i)),
// Hessian H, then ABAR_k = a + g_k - sum x g and n dABAR_i/dn_j = H_ij - G_i
// - G_j + sum x G, G = x H, as in the quadratic rules. The x-sums of the
// Hessian use phi's second partials as the rank-two form
// phi_uu f f' + (u^3 / (2 v^3)) e e', f = c - (u / 2v) e. Every sum runs
// down contiguous columns in its natural order.
template <int L>
void cube_part(int nc, const REAL* sqa, const REAL* x, const CubeViews& cv, REAL& am, REAL& dam,
               REAL& d2am, REAL* abar, REAL* dabart, REAL* dabarn) {
  const Mat<REAL> &cm = cv.cm, &em = cv.em, &c1m = cv.c1m, &e1m = cv.e1m, &c2m = cv.c2m,
                  &e2m = cv.e2m, &ct = cv.ct, &et = cv.et, &c1t = cv.c1t, &e1t = cv.e1t,
                  &hm = cv.hm;
  const Vec<REAL> &s1 = cv.s1, &s2 = cv.s2, &u = cv.u, &v = cv.v, &u1 = cv.u1, &v1 = cv.v1,
                  &u2 = cv.u2, &v2 = cv.v2, &ph = cv.ph, &pu = cv.pu, &pvv = cv.pvv, &g = cv.g,
                  &gt = cv.gt, &puu = cv.puu, &puv = cv.puv, &pvv2 = cv.pvv2, &fa = cv.fa,
                  &eb = cv.eb, &ta = cv.ta, &tb = cv.tb;
  const Vec<const REAL> s(sqa, nc), xv(x, nc);

  for (int i = 1; i <= nc; ++i) u(i) = v(i) = u1(i) = v1(i) = u2(i) = v2(i) = 0;
  for (int j = 1; j <= nc; ++j) {
    const REAL xj = xv(j);
    col_axpy(nc, u.at(1), xj, cm.col(j).at(1));
    col_axpy(nc, v.at(1), xj, em.col(j).at(1));
    if constexpr (L >= 2) {
      col_axpy(nc, u1.at(1), xj, c1m.col(j).at(1));
      col_axpy(nc, v1.at(1), xj, e1m.col(j).at(1));
    }
    if constexpr (L >= 3) {
      col_axpy(nc, u2.at(1), xj, c2m.col(j).at(1));
      col_axpy(nc, v2.at(1), xj, e2m.col(j).at(1));
    }
  }
  for (int i = 1; i <= nc; ++i) {
    const REAL su = u(i), sv = v(i);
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
      // d(phi_u)/dT and d(phi_v)/dT of row l.
      ta(l) = puu(l) * u1(l) + puv(l) * v1(l);
      tb(l) = puv(l) * u1(l) + pvv2(l) * v1(l);
      if constexpr (L >= 3) {
        const REAL d2phi = puu(l) * u1(l) * u1(l) + 2 * puv(l) * u1(l) * v1(l) +
                           pvv2(l) * v1(l) * v1(l) + pu(l) * u2(l) + pvv(l) * v2(l);
        c0tt += xl * (s2(l) * ph(l) + 2 * s1(l) * dphi + s(l) * d2phi);
      }
    }
  }
  for (int i = 1; i <= nc; ++i) {
    g(i) = s(i) * ph(i);
    if constexpr (L >= 2) gt(i) = s1(i) * ph(i) + s(i) * (pu(i) * u1(i) + pvv(i) * v1(i));
  }
  for (int l = 1; l <= nc; ++l) {
    const REAL xl = xv(l);
    if (xl == 0) continue;
    const REAL w = xl * s(l), a = pu(l), b = pvv(l);
    col_pair(nc, g.at(1), w, a, ct.col(l).at(1), b, et.col(l).at(1));
    if constexpr (L >= 2)
      col_pair_t(nc, gt.at(1), xl, s(l), s1(l), a, b, ta(l), tb(l), ct.col(l).at(1),
                 et.col(l).at(1), c1t.col(l).at(1), e1t.col(l).at(1));
  }
  REAL sg = 0, sgt = 0;
  for (int i = 1; i <= nc; ++i) {
    sg += xv(i) * g(i);
    if constexpr (L >= 2) sgt += xv(i) * gt(i);
  }
  am += c0;
  for (int i = 1; i <= nc; ++i) abar[i - 1] += c0 + g(i) - sg;
  if constexpr (L >= 2) {
    dam += c0t;
    for (int i = 1; i <= nc; ++i) dabart[i - 1] += c0t + gt(i) - sgt;
  }
  if constexpr (L >= 3) d2am += c0tt;
  if constexpr (L >= 4) {
    // Lower triangle: s_i (phi_u C(i,k) + phi_v E(i,k)) and its mirror, then
    // the rank-two updates of each row l of nonzero x.
    for (int k = 1; k <= nc; ++k) {
      const REAL sk = s(k), ak = pu(k), bk = pvv(k);
      for (int i = k; i <= nc; ++i)
        hm(i, k) = s(i) * (pu(i) * cm(i, k) + pvv(i) * em(i, k)) +
                   sk * (ak * ct(i, k) + bk * et(i, k));
    }
    for (int l = 1; l <= nc; ++l) {
      if (xv(l) == 0) continue;
      const REAL h = u(l) / (2 * v(l)), wa = xv(l) * s(l) * puu(l),
                 wb = xv(l) * s(l) * 0.25 * pvv2(l);  // x s u^3 / (2 v^3)
      for (int i = 1; i <= nc; ++i) {
        fa(i) = wa * (ct(i, l) - h * et(i, l));
        eb(i) = wb * et(i, l);
      }
      for (int k = 1; k <= nc; ++k) {
        const REAL fk = cm(l, k) - h * em(l, k), ek = em(l, k);
        col_rank2(nc - k + 1, hm.col(k).at(k), fa.at(k), fk, eb.at(k), ek);
      }
    }
    for (int k = 1; k <= nc; ++k)
      for (int i = k + 1; i <= nc; ++i) hm(k, i) = hm(i, k);
    // G = x H into u (free now; H is symmetric), then the n-form.
    for (int k = 1; k <= nc; ++k) u(k) = 0;
    for (int m = 1; m <= nc; ++m) col_axpy(nc, u.at(1), xv(m), hm.col(m).at(1));
    REAL hs = 0;
    for (int k = 1; k <= nc; ++k) hs += xv(k) * u(k);
    const Mat<REAL> an(dabarn, nc, nc);
    for (int i = 1; i <= nc; ++i)
      for (int j = 1; j <= nc; ++j) an(j, i) += hm(j, i) - u(i) - u(j) + hs + c0 + g(j) - sg;
  }
}

// The cube-root term at level L: the pair matrices, made again only when
// their inputs changed, then the sums over x.
template <int L>
void cube_term(int nc, const REAL* sqa, const REAL* da, const REAL* d2a, const PairVecs& pv,
               const REAL* x, REAL& am, REAL& dam, REAL& d2am, REAL* abar, REAL* dabart,
               REAL* dabarn) {
  const CubeViews cv = cube_views(nc);
  if (!same_pair_inputs<L>(nc, sqa, da, d2a, pv)) pair_matrices<L>(nc, sqa, da, d2a, pv, cv);
  cube_part<L>(nc, sqa, x, cv, am, dam, d2am, abar, dabart, dabarn);
}

}  // namespace

REAL tb_cbrt(REAL z) { return signed_cbrt(z); }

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
    case 1: cube_term<1>(nc, sqa, da, d2a, pv, x, am, dam, d2am, abar, dabart, dabarn); break;
    case 2: cube_term<2>(nc, sqa, da, d2a, pv, x, am, dam, d2am, abar, dabart, dabarn); break;
    case 3: cube_term<3>(nc, sqa, da, d2a, pv, x, am, dam, d2am, abar, dabart, dabarn); break;
    default: cube_term<4>(nc, sqa, da, d2a, pv, x, am, dam, d2am, abar, dabart, dabarn); break;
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
