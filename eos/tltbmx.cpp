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

// Work of the rule. The pair matrices depend on temperature only (s and the
// pair vectors), not on x; they are stored column by column in one block so
// that all their sums over x are one matrix-vector product: column j holds
// C(., j), E(., j), W(., j), then as far as the level asks the first and
// second temperature derivatives of the three, with C(i, j) = cbrt(s_j D_ij
// E_ij) and W(i, j) = s_i s_j w_ij (w_ii = 2), the quadratic part's Hessian
// in x. A second block holds the transposes of C, E, dC/dT and dE/dT for the
// sums over the first index. The pair matrices are kept with a copy of the
// inputs they were made from and reused while those stay equal to the bit
// (a flash calls the rule for each phase and each iteration at one T).
struct TbmxViews {
  Mat<REAL> stack, cm, em, wm, c1m, e1m, w1m, c2m, e2m, w2m;
  Mat<REAL> ct, et, c1t, e1t;
  // Weights of the Hessian's rank-two terms, one column per component present.
  Mat<REAL> alt, bet;
  // y: the products of the stack with x (u, v, W x, then their derivatives).
  Vec<REAL> cs, s1, s2, y, ph, pu, pv, puu, pvv, ga, gb, gp, gq, al, be, hx;
};

struct TbmxWork {
  std::vector<REAL> w;
  std::vector<REAL> key;  // s, p, q, alpha1, alpha2; da, dp, dq; d2a, d2p, d2q
  std::vector<int> act;   // components of nonzero x
  int key_nc = 0;
  int key_level = 0;      // derivative level the pair matrices hold; 0 none
  int view_nc = 0;        // component count the views are laid out for
  TbmxViews views;
};
TbmxWork g_tbmx_work;

constexpr int kStackBlocks = 9;  // C, E, W and their two temperature derivatives
constexpr int kTransBlocks = 4;  // transposes of C, E, dC/dT, dE/dT
constexpr int kWorkVectors = 15;  // the vectors of TbmxViews but y

// Compares the inputs of the pair matrices at level L with the kept copy;
// copies them when they differ. True when equal.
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

// The views of the work block at nc components, laid out again only when
// the count changes.
const TbmxViews& tbmx_views(int nc) {
  TbmxWork& wk = g_tbmx_work;
  if (wk.view_nc == nc) return wk.views;
  const long n = nc, n2 = n * n;
  const std::size_t need =
      static_cast<std::size_t>((kStackBlocks + kTransBlocks + 2) * n2 + kWorkVectors * n +
                               kStackBlocks * n);
  if (wk.w.size() < need) wk.w.resize(need);
  wk.act.resize(static_cast<std::size_t>(nc));
  wk.key_level = 0;  // the pair matrices are laid out anew
  REAL* p = wk.w.data();
  TbmxViews& tv = wk.views;
  const long lds = kStackBlocks * n, ldt = kTransBlocks * n;
  tv.stack = Mat<REAL>(p, lds, nc);
  Mat<REAL>* blocks[] = {&tv.cm, &tv.em, &tv.wm, &tv.c1m, &tv.e1m, &tv.w1m, &tv.c2m, &tv.e2m, &tv.w2m};
  for (int k = 0; k < kStackBlocks; ++k) *blocks[k] = Mat<REAL>(p + k * n, lds, nc);
  p += lds * n;
  Mat<REAL>* tblocks[] = {&tv.ct, &tv.et, &tv.c1t, &tv.e1t};
  for (int k = 0; k < kTransBlocks; ++k) *tblocks[k] = Mat<REAL>(p + k * n, ldt, nc);
  p += ldt * n;
  tv.alt = Mat<REAL>(p, n, nc);
  tv.bet = Mat<REAL>(p + n2, n, nc);
  p += 2 * n2;
  tv.y = Vec<REAL>(p, kStackBlocks * n);
  p += kStackBlocks * n;
  for (Vec<REAL>* v : {&tv.cs, &tv.s1, &tv.s2, &tv.ph, &tv.pu, &tv.pv, &tv.puu, &tv.pvv, &tv.ga,
                       &tv.gb, &tv.gp, &tv.gq, &tv.al, &tv.be, &tv.hx}) {
    *v = Vec<REAL>(p, nc);
    p += n;
  }
  wk.view_nc = nc;
  return tv;
}

// The pair matrices at level L: C(i,j) = cbrt(s_j) cbrt(D_ij) E_ij^(1/3)
// with cbrt(D_ji) = -cbrt(D_ij), so one cube root per component and per
// unordered pair, and one exponential per ordered pair giving E^(1/3), whose
// cube is E; then the temperature derivatives (none for the cube root at
// |z| <= 1e-25; D = 0 on the diagonal); W and its derivatives from s and w.
template <int L>
void pair_matrices(int nc, const REAL* sqa, const REAL* da, const REAL* d2a, const PairVecs& pv,
                   const TbmxViews& tv) {
  const Mat<REAL> &cm = tv.cm, &em = tv.em, &c1m = tv.c1m, &e1m = tv.e1m, &c2m = tv.c2m,
                  &e2m = tv.e2m;
  const Vec<REAL> &cs = tv.cs, &s1 = tv.s1, &s2 = tv.s2;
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
  // W = s_i s_j w_ij, w = 2 - (P + Q), and its temperature derivatives.
  const Mat<REAL> &wm = tv.wm, &w1m = tv.w1m, &w2m = tv.w2m;
  k = 0;
  for (int c = 2; c <= nc; ++c) {
    for (int r = 1; r < c; ++r, ++k) {
      const REAL w = 2 - (pv.p[k] + pv.q[k]), rho = s(r) * s(c);
      wm(r, c) = wm(c, r) = rho * w;
      if constexpr (L >= 2) {
        const REAL w1 = -(pv.dp[k] + pv.dq[k]), rho1 = s1(r) * s(c) + s(r) * s1(c);
        w1m(r, c) = w1m(c, r) = rho1 * w + rho * w1;
        if constexpr (L >= 3) {
          const REAL w2 = -(pv.d2p[k] + pv.d2q[k]);
          const REAL rho2 = s2(r) * s(c) + 2 * s1(r) * s1(c) + s(r) * s2(c);
          w2m(r, c) = w2m(c, r) = rho2 * w + 2 * rho1 * w1 + rho * w2;
        }
      }
    }
  }
  for (int i = 1; i <= nc; ++i) {
    wm(i, i) = 2 * s(i) * s(i);
    if constexpr (L >= 2) {
      c1m(i, i) = e1m(i, i) = 0;
      w1m(i, i) = 2 * da[i - 1];
    }
    if constexpr (L >= 3) {
      c2m(i, i) = e2m(i, i) = 0;
      w2m(i, i) = 2 * d2a[i - 1];
    }
  }
  // Transposes, so that the sums over the first index run down columns.
  for (int j = 1; j <= nc; ++j) {
    for (int i = 1; i <= nc; ++i) {
      tv.ct(i, j) = cm(j, i);
      tv.et(i, j) = em(j, i);
      if constexpr (L >= 2) {
        tv.c1t(i, j) = c1m(j, i);
        tv.e1t(i, j) = e1m(j, i);
      }
    }
  }
}

// Kernels over contiguous columns; the arguments never overlap, which lets
// the compiler vectorise them.

// y(1..rows) = sum_j x_j A(1..rows, j), four columns a step, then two,
// then one.
void gemv(long rows, long cols, long ld, const REAL* __restrict a, const REAL* __restrict x,
          REAL* __restrict y) {
  for (long i = 0; i < rows; ++i) y[i] = 0;
  long j = 0;
  for (; j + 3 < cols; j += 4) {
    const REAL x0 = x[j], x1 = x[j + 1], x2 = x[j + 2], x3 = x[j + 3];
    const REAL* __restrict a0 = a + j * ld;
    const REAL* __restrict a1 = a0 + ld;
    const REAL* __restrict a2 = a1 + ld;
    const REAL* __restrict a3 = a2 + ld;
    for (long i = 0; i < rows; ++i)
      y[i] += (x0 * a0[i] + x1 * a1[i]) + (x2 * a2[i] + x3 * a3[i]);
  }
  if (j + 1 < cols) {
    const REAL x0 = x[j], x1 = x[j + 1];
    const REAL* __restrict a0 = a + j * ld;
    const REAL* __restrict a1 = a0 + ld;
    for (long i = 0; i < rows; ++i) y[i] += x0 * a0[i] + x1 * a1[i];
    j += 2;
  }
  if (j < cols) {
    const REAL x0 = x[j];
    const REAL* __restrict a0 = a + j * ld;
    for (long i = 0; i < rows; ++i) y[i] += x0 * a0[i];
  }
}

// Two rows r at once: g += a_r c_r + b_r e_r; from level 2 also
// gt += p_r c_r + q_r e_r + a_r c1_r + b_r e1_r.
template <int L>
void grad_cols(long n, REAL* __restrict g, REAL* __restrict gt, const REAL* __restrict c,
               const REAL* __restrict e, const REAL* __restrict c1, const REAL* __restrict e1,
               REAL a, REAL b, REAL p, REAL q, const REAL* __restrict cc,
               const REAL* __restrict ee, const REAL* __restrict cc1, const REAL* __restrict ee1,
               REAL aa, REAL bb, REAL pp, REAL qq) {
  for (long i = 0; i < n; ++i) {
    g[i] += (a * c[i] + b * e[i]) + (aa * cc[i] + bb * ee[i]);
    if constexpr (L >= 2)
      gt[i] += ((p * c[i] + q * e[i]) + (a * c1[i] + b * e1[i])) +
               ((pp * cc[i] + qq * ee[i]) + (aa * cc1[i] + bb * ee1[i]));
  }
}

// y = w + a c + b e + ak ct + bk et (a, b vectors; ak, bk scalars).
void col_sym(long n, REAL* __restrict y, const REAL* __restrict w, const REAL* __restrict a,
             const REAL* __restrict c, const REAL* __restrict b, const REAL* __restrict e,
             REAL ak, const REAL* __restrict ct, REAL bk, const REAL* __restrict et) {
  for (long i = 0; i < n; ++i) y[i] = w[i] + a[i] * c[i] + b[i] * e[i] + (ak * ct[i] + bk * et[i]);
}

// al = wa (c - h e), be = wb e - h al
void rank_weights(long n, REAL* __restrict al, REAL* __restrict be, REAL wa, REAL wb, REAL h,
                  const REAL* __restrict c, const REAL* __restrict e) {
  for (long i = 0; i < n; ++i) {
    const REAL a = wa * (c[i] - h * e[i]);
    al[i] = a;
    be[i] = wb * e[i] - h * a;
  }
}

// y += a0 c0 + b0 e0 + a1 c1 + b1 e1 + a2 c2 + b2 e2 + a3 c3 + b3 e3
void col_rank8(long n, REAL* __restrict y, REAL a0, const REAL* __restrict c0, REAL b0,
               const REAL* __restrict e0, REAL a1, const REAL* __restrict c1, REAL b1,
               const REAL* __restrict e1, REAL a2, const REAL* __restrict c2, REAL b2,
               const REAL* __restrict e2, REAL a3, const REAL* __restrict c3, REAL b3,
               const REAL* __restrict e3) {
  for (long i = 0; i < n; ++i)
    y[i] += ((a0 * c0[i] + b0 * e0[i]) + (a1 * c1[i] + b1 * e1[i])) +
            ((a2 * c2[i] + b2 * e2[i]) + (a3 * c3[i] + b3 * e3[i]));
}

// y += a0 c0 + b0 e0 + a1 c1 + b1 e1
void col_rank4(long n, REAL* __restrict y, REAL a0, const REAL* __restrict c0, REAL b0,
               const REAL* __restrict e0, REAL a1, const REAL* __restrict c1, REAL b1,
               const REAL* __restrict e1) {
  for (long i = 0; i < n; ++i) y[i] += (a0 * c0[i] + b0 * e0[i]) + (a1 * c1[i] + b1 * e1[i]);
}

// y += a c + b e
void col_rank2(long n, REAL* __restrict y, REAL a, const REAL* __restrict c, REAL b,
               const REAL* __restrict e) {
  for (long i = 0; i < n; ++i) y[i] += a * c[i] + b * e[i];
}

// The rule at level L with the pair matrices in place. With x independent:
// a = x'Wx/2 + sum_l x_l s_l phi(u_l, v_l), phi = u^3/v; gradient g_i = (Wx)_i
// + s_i phi_i + sum_l x_l s_l (phi_u C(l,i) + phi_v E(l,i)); Hessian W + S +
// S' + sum_l x_l s_l (phi_uu f f' + (u^3 / (2 v^3)) e e'), S(i,k) = s_i (phi_u
// C(i,k) + phi_v E(i,k)), f = row l of C - (u_l / 2 v_l) row l of E, e = row
// l of E. The partials in mole numbers follow in the shared final step.
template <int L>
void rule_sums(int nc, const REAL* sqa, const REAL* b, const REAL* x, const TbmxViews& tv,
               const mixpair::Outputs& o) {
  const long n = nc;
  constexpr long kRowBlocks = 3 * (L < 3 ? L : 3);
  gemv(kRowBlocks * n, n, tv.stack.ld, tv.stack.p, x, tv.y.p);
  const Vec<const REAL> s(sqa, nc), xv(x, nc);
  const Vec<REAL> u = tv.y.sub(1, nc), v = tv.y.sub(n + 1, nc), gw = tv.y.sub(2 * n + 1, nc),
                  u1 = tv.y.sub(3 * n + 1, nc), v1 = tv.y.sub(4 * n + 1, nc),
                  gw1 = tv.y.sub(5 * n + 1, nc), u2 = tv.y.sub(6 * n + 1, nc),
                  v2 = tv.y.sub(7 * n + 1, nc), gw2 = tv.y.sub(8 * n + 1, nc);
  const Vec<REAL> &s1 = tv.s1, &s2 = tv.s2, &ph = tv.ph, &pu = tv.pu, &pv = tv.pv,
                  &puu = tv.puu, &pvv = tv.pvv, &ga = tv.ga, &gb = tv.gb, &gp = tv.gp,
                  &gq = tv.gq;
  const Vec<REAL> grad(o.abar, nc), gradt(o.dabart, nc);
  REAL am = 0, dam = 0, d2am = 0;
  for (int i = 1; i <= nc; ++i) {
    const REAL su = u(i), rv = 1 / v(i), xs = xv(i) * s(i);
    ph(i) = su * su * su * rv;
    pu(i) = 3 * su * su * rv;
    pv(i) = -ph(i) * rv;
    // Second partials: phi_uu = 6u/v, phi_uv = -3u^2/v^2, phi_vv = 2u^3/v^3.
    puu(i) = 6 * su * rv;
    pvv(i) = -2 * pv(i) * rv;
    const REAL puv = -pu(i) * rv;
    am += xv(i) * (0.5 * gw(i) + s(i) * ph(i));
    grad(i) = gw(i) + s(i) * ph(i);
    ga(i) = xs * pu(i);
    gb(i) = xs * pv(i);
    if constexpr (L >= 2) {
      const REAL dphi = pu(i) * u1(i) + pv(i) * v1(i);
      // d(phi_u)/dT and d(phi_v)/dT.
      const REAL ta = puu(i) * u1(i) + puv * v1(i), tb = puv * u1(i) + pvv(i) * v1(i);
      dam += xv(i) * (0.5 * gw1(i) + s1(i) * ph(i) + s(i) * dphi);
      gradt(i) = gw1(i) + s1(i) * ph(i) + s(i) * dphi;
      gp(i) = xv(i) * (s1(i) * pu(i) + s(i) * ta);
      gq(i) = xv(i) * (s1(i) * pv(i) + s(i) * tb);
      if constexpr (L >= 3) {
        const REAL d2phi = puu(i) * u1(i) * u1(i) + 2 * puv * u1(i) * v1(i) +
                           pvv(i) * v1(i) * v1(i) + pu(i) * u2(i) + pv(i) * v2(i);
        d2am += xv(i) * (0.5 * gw2(i) + s2(i) * ph(i) + 2 * s1(i) * dphi + s(i) * d2phi);
      }
    }
  }
  // The sums over the first index, over the components present.
  int* const act = g_tbmx_work.act.data();
  int na = 0;
  for (int l = 1; l <= nc; ++l)
    if (xv(l) != 0) act[na++] = l;
  // Two components a step; an odd last one paired with itself at weight zero.
  for (int m = 0; m < na; m += 2) {
    const int l = act[m], ll = m + 1 < na ? act[m + 1] : l;
    const REAL w = m + 1 < na ? 1.0 : 0.0;
    REAL p = 0, q = 0, pp = 0, qq = 0;  // read from level 2
    if constexpr (L >= 2) p = gp(l), q = gq(l), pp = w * gp(ll), qq = w * gq(ll);
    grad_cols<L>(n, grad.p, gradt.p, tv.ct.col(l).p, tv.et.col(l).p, tv.c1t.col(l).p,
                 tv.e1t.col(l).p, ga(l), gb(l), p, q, tv.ct.col(ll).p, tv.et.col(ll).p,
                 tv.c1t.col(ll).p, tv.e1t.col(ll).p, w * ga(ll), w * gb(ll), pp, qq);
  }
  if constexpr (L >= 4) {
    const Mat<REAL> hess(o.dabarn, nc, nc);
    const Vec<REAL> &al = tv.al, &be = tv.be;
    for (int i = 1; i <= nc; ++i) {
      al(i) = s(i) * pu(i);
      be(i) = s(i) * pv(i);
    }
    // Lower triangle of W + S + S'.
    for (int k = 1; k <= nc; ++k)
      col_sym(n - k + 1, hess.col(k).at(k), tv.wm.col(k).at(k), al.at(k), tv.cm.col(k).at(k),
              be.at(k), tv.em.col(k).at(k), al(k), tv.ct.col(k).at(k), be(k),
              tv.et.col(k).at(k));
    // The rank-two terms of the components present: with c and e the rows l
    // of C and E and f = c - h e, h = u_l / (2 v_l), column k gains
    // wa f_k f + wb e_k e = alpha_k c + beta_k e, alpha = wa f, beta = wb e -
    // h alpha; alpha and beta of the m-th component present are column m of
    // alt and bet.
    const Mat<REAL> &ct = tv.ct, &et = tv.et, &alt = tv.alt, &bet = tv.bet;
    for (int m = 0; m < na; ++m) {
      const int l = act[m];
      const REAL xs = xv(l) * s(l);
      rank_weights(n, alt.col(m + 1).p, bet.col(m + 1).p, xs * puu(l), xs * 0.25 * pvv(l),
                   puu(l) * (1.0 / 12), ct.col(l).p, et.col(l).p);
    }
    // Four components a step, then two, then one.
    for (int m = 0; m < na;) {
      const int step = na - m >= 4 ? 4 : na - m >= 2 ? 2 : 1;
      const REAL *c4[4], *e4[4], *a4[4], *b4[4];
      for (int r = 0; r < step; ++r) {
        c4[r] = ct.col(act[m + r]).p;
        e4[r] = et.col(act[m + r]).p;
        a4[r] = alt.col(m + r + 1).p;
        b4[r] = bet.col(m + r + 1).p;
      }
      for (long k = 0; k < n; ++k) {
        REAL* const y = hess.col(k + 1).at(k + 1);
        if (step == 4)
          col_rank8(n - k, y, a4[0][k], c4[0] + k, b4[0][k], e4[0] + k, a4[1][k], c4[1] + k,
                    b4[1][k], e4[1] + k, a4[2][k], c4[2] + k, b4[2][k], e4[2] + k, a4[3][k],
                    c4[3] + k, b4[3][k], e4[3] + k);
        else if (step == 2)
          col_rank4(n - k, y, a4[0][k], c4[0] + k, b4[0][k], e4[0] + k, a4[1][k], c4[1] + k,
                    b4[1][k], e4[1] + k);
        else
          col_rank2(n - k, y, a4[0][k], c4[0] + k, b4[0][k], e4[0] + k);
      }
      m += step;
    }
    for (int k = 1; k <= nc; ++k)
      for (int i = k + 1; i <= nc; ++i) hess(k, i) = hess(i, k);
    // H x by Euler's theorem: the quadratic part is homogeneous of degree two
    // in x (its H x is W x), the cube-root part of degree three (its H x is
    // twice its gradient), so H x = 2 g - W x.
    for (int i = 1; i <= nc; ++i) tv.hx(i) = 2 * grad(i) - gw(i);
    mixpair::finish<L, true>(nc, b, x, am, dam, d2am, o, tv.hx.p);
    return;
  }
  mixpair::finish<L>(nc, b, x, am, dam, d2am, o);
}

// The rule at level L: the pair matrices, made again only when their inputs
// changed, then the sums over x.
template <int L>
void tbmx_level(int nc, const REAL* sqa, const REAL* da, const REAL* d2a, const REAL* b,
                const PairVecs& pv, const REAL* x, const mixpair::Outputs& o) {
  const TbmxViews& tv = tbmx_views(nc);
  if (!same_pair_inputs<L>(nc, sqa, da, d2a, pv)) pair_matrices<L>(nc, sqa, da, d2a, pv, tv);
  rule_sums<L>(nc, sqa, b, x, tv, o);
}

}  // namespace

REAL tb_cbrt(REAL z) { return signed_cbrt(z); }

void TLTBMX(const REAL* sqa, const REAL* da, const REAL* d2a, const REAL* b, const REAL* p,
            const REAL* dp, const REAL* d2p, const REAL* q, const REAL* dq, const REAL* d2q,
            const REAL* alpha1, const REAL* alpha2, int iopt, int /*np*/, int nc, const REAL* x,
            REAL /*t*/, REAL& am, REAL& dam, REAL& d2am, REAL* abar, REAL* dabart, REAL* dabarn,
            REAL& bm, REAL& dbm, REAL& d2bm, REAL* bbar, REAL* dbbart, REAL* dbbarn) {
  if (iopt < 1 || iopt > 4) return;
  const mixpair::Outputs o{am, dam, d2am, abar, dabart, dabarn, bm, dbm, d2bm, bbar, dbbart, dbbarn};
  if (nc < 2) {
    mixpair::single(iopt, sqa, da, d2a, b, o);
    return;
  }
  const PairVecs pv{p, dp, d2p, q, dq, d2q, alpha1, alpha2};
  switch (iopt) {
    case 1: tbmx_level<1>(nc, sqa, da, d2a, b, pv, x, o); break;
    case 2: tbmx_level<2>(nc, sqa, da, d2a, b, pv, x, o); break;
    case 3: tbmx_level<3>(nc, sqa, da, d2a, b, pv, x, o); break;
    default: tbmx_level<4>(nc, sqa, da, d2a, b, pv, x, o); break;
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
