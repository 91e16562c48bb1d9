// TLTBMX against the rule written out directly: a(x, T) as the double sum
// plus the cube-root term, differentiated exactly (hyper-dual numbers) in
// temperature and mole numbers, over random mixtures. The kernel's pair terms
// are kept between calls and its sums are arranged for speed; this catches
// any reordering that is more than round-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "eos/hyperdual.hpp"
#include "eos/tltbmx.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;

REAL total_of(const RVec& v) {
  REAL s = 0;
  for (REAL e : v) s += e;
  return s;
}

// Inputs of one call.
struct TbmxInputs {
  int nc = 0;
  RVec s, da, d2a, b, p, dp, d2p, q, dq, d2q, al1, al2, x;
};

// Outputs of one call, preset to a marker so untouched words show.
struct TbmxOutputs {
  REAL am = -9, dam = -9, d2am = -9, bm = -9, dbm = -9, d2bm = -9;
  RVec abar, dabart, dabarn, bbar, dbbart, dbbarn;
  explicit TbmxOutputs(int n)
      : abar(n, -9), dabart(n, -9), dabarn(n * n, -9), bbar(n, -9), dbbart(n, -9),
        dbbarn(n * n, -9) {}
};

TbmxOutputs call_tltbmx(const TbmxInputs& in, int iopt) {
  TbmxOutputs o(in.nc);
  TLTBMX(in.s.data(), in.da.data(), in.d2a.data(), in.b.data(), in.p.data(), in.dp.data(),
         in.d2p.data(), in.q.data(), in.dq.data(), in.d2q.data(), in.al1.data(), in.al2.data(),
         iopt, 0, in.nc, in.x.data(), 300, o.am, o.dam, o.d2am, o.abar.data(), o.dabart.data(),
         o.dabarn.data(), o.bm, o.dbm, o.d2bm, o.bbar.data(), o.dbbart.data(), o.dbbarn.data());
  return o;
}

// One seeding direction of the hyper-dual evaluation: temperature, or the
// mole number of component `comp` (0-based); neither when comp < 0 and !t.
struct Seed {
  bool t = false;
  int comp = -1;
};

// A temperature function with value f and derivatives f1, f2 along the seeds.
HDual tfun(REAL f, REAL f1, REAL f2, Seed s1, Seed s2) {
  return {f, s1.t ? f1 : 0, s2.t ? f1 : 0, s1.t && s2.t ? f2 : 0};
}

// n a(n/n_total, T) at n = x: the quadratic double sum with kbar = (P + Q)/2
// and the cube-root term sum_i x_i s_i u_i^3 / v_i with
// u_i = sum_j x_j cbrt(s_j D_ij E_ij), v_i = sum_j x_j E_ij, each pair term
// formed from its definition (D = P - Q for i < j, Q - P for i > j, E with
// alpha2 for i < j and alpha1 for i > j, the exponent clamped to +-30 while
// dE/dT = -alpha E dD/dT stays, no cube-root derivative at |z| <= 1e-25).
HDual direct_na(const TbmxInputs& in, Seed s1, Seed s2) {
  const int n = in.nc;
  std::vector<HDual> s(n), nx(n);
  HDual ntot = 0;
  for (int i = 0; i < n; ++i) {
    const REAL sv = in.s[i], d1 = in.da[i] / (2 * sv), d2 = (in.d2a[i] - 2 * d1 * d1) / (2 * sv);
    s[i] = tfun(sv, d1, d2, s1, s2);
    nx[i] = HDual(in.x[i], s1.comp == i ? 1 : 0, s2.comp == i ? 1 : 0, 0);
    ntot += nx[i];
  }
  std::vector<HDual> x(n);
  for (int i = 0; i < n; ++i) x[i] = nx[i] / ntot;
  auto pair_at = [&](int i, int j) { return (std::max(i, j) - 1) * std::max(i, j) / 2 + std::min(i, j); };
  HDual a = 0;
  for (int i = 0; i < n; ++i) {
    HDual u = 0, v = 0;
    for (int j = 0; j < n; ++j) {
      HDual w = 1, e = 1, c = 0;
      if (i != j) {
        const int k = pair_at(i, j);
        const HDual pk = tfun(in.p[k], in.dp[k], in.d2p[k], s1, s2);
        const HDual qk = tfun(in.q[k], in.dq[k], in.d2q[k], s1, s2);
        w = 1 - 0.5 * (pk + qk);
        const HDual d = i < j ? pk - qk : qk - pk;
        const REAL al = i < j ? in.al2[k] : in.al1[k];
        const REAL ev = std::exp(std::clamp(-al * d.v, -30.0, 30.0));
        e = hd_apply(-al * d, ev, ev, ev);
        const HDual z = s[j] * d * e;
        const REAL cv = std::cbrt(z.v);
        c = std::fabs(z.v) > 1e-25 ? hd_apply(z, cv, cv / (3 * z.v), -2 * cv / (9 * z.v * z.v))
                                   : HDual(cv);
      }
      a += x[i] * x[j] * s[i] * s[j] * w;
      u += x[j] * c;
      v += x[j] * e;
    }
    a += x[i] * s[i] * u * u * u / v;
  }
  return ntot * a;
}

// Worst difference of a kernel output from the direct one, relative to the
// largest magnitude of that output.
REAL rel_diff(const RVec& got, const RVec& want) {
  REAL worst = 0, scale = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    worst = std::max(worst, std::fabs(got[i] - want[i]));
    scale = std::max(scale, std::fabs(want[i]));
  }
  return scale > 0 ? worst / scale : worst;
}

// A random mixture: s_i of a real gas's size (sqrt of a in kPa m6/kmol2)
// with its temperature slopes, P and Q of either sign, exponent coefficients
// up to 300 so that the clamp acts, some pairs with P = Q (z = 0, no
// derivative), some mole fractions zero.
TbmxInputs random_mixture(std::mt19937_64& rng, int n) {
  std::uniform_real_distribution<REAL> u01(0.0, 1.0);
  auto in_range = [&](REAL lo, REAL hi) { return lo + (hi - lo) * u01(rng); };
  TbmxInputs in;
  in.nc = n;
  for (int i = 0; i < n; ++i) {
    const REAL s = in_range(300, 3000), a = s * s;
    in.s.push_back(s);
    in.da.push_back(-a * in_range(5e-4, 5e-3));
    in.d2a.push_back(a * in_range(1e-7, 1e-5));
    in.b.push_back(in_range(0.02, 0.2));
    in.x.push_back(u01(rng) < 0.15 ? 0.0 : in_range(0.01, 1));
  }
  if (total_of(in.x) == 0) in.x[0] = 1;
  const REAL xs = total_of(in.x);
  for (REAL& v : in.x) v /= xs;
  for (int k = 0; k < n * (n - 1) / 2; ++k) {
    in.p.push_back(in_range(-0.15, 0.3));
    in.q.push_back(u01(rng) < 0.1 ? in.p.back() : in_range(-0.15, 0.3));
    const bool flat = in.p.back() == in.q.back();
    in.dp.push_back(in_range(-1e-3, 1e-3));
    in.dq.push_back(flat ? in.dp.back() : in_range(-1e-3, 1e-3));
    in.d2p.push_back(in_range(-1e-5, 1e-5));
    in.d2q.push_back(flat ? in.d2p.back() : in_range(-1e-5, 1e-5));
    in.al1.push_back(u01(rng) < 0.1 ? 300 : in_range(0, 20));
    in.al2.push_back(u01(rng) < 0.1 ? 300 : in_range(0, 20));
  }
  return in;
}

// The outputs of option iopt from the direct formulation.
TbmxOutputs direct(const TbmxInputs& in) {
  const int n = in.nc;
  TbmxOutputs o(n);
  const Seed t{true, -1};
  const HDual tt = direct_na(in, t, t);
  o.am = tt.v;
  o.dam = tt.d1;
  o.d2am = tt.d12;
  for (int i = 0; i < n; ++i) {
    const HDual it = direct_na(in, Seed{false, i}, t);
    o.abar[i] = it.d1;
    o.dabart[i] = it.d12;
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      const REAL h = direct_na(in, Seed{false, i}, Seed{false, j}).d12;
      o.dabarn[j + i * n] = h + o.abar[j];
      o.dabarn[i + j * n] = h + o.abar[i];
    }
  REAL bm = 0;
  for (int i = 0; i < n; ++i) bm += in.x[i] * in.b[i];
  o.bm = bm;
  return o;
}

// Over 300 random mixtures of 1 to 12 components, two compositions at one
// temperature: the first asked with rising options (the pair terms made
// afresh at each level), the second with falling ones (the kept terms
// reused). Every output an option asks for equals the direct value to
// round-off.
TEST(TbmxRule, MatchesTheDirectFormulationOverRandomMixtures) {
  std::mt19937_64 rng(33033);
  REAL worst[6] = {0, 0, 0, 0, 0, 0};  // a, da/dT, d2a/dT2, abar, dabar/dT, A
  for (int m = 0; m < 300; ++m) {
    TbmxInputs in = random_mixture(rng, 1 + m % 12);
    const RVec x1 = in.x;
    RVec x2 = random_mixture(rng, in.nc).x;
    for (int pass = 0; pass < 2; ++pass) {
      in.x = pass == 0 ? x1 : x2;
      const TbmxOutputs want = direct(in);
      for (int step = 0; step < 4; ++step) {
        const int iopt = pass == 0 ? step + 1 : 4 - step;
        SCOPED_TRACE(::testing::Message() << "mixture " << m << " nc " << in.nc << " pass "
                                          << pass << " option " << iopt);
        const TbmxOutputs got = call_tltbmx(in, iopt);
        const REAL d[6] = {rel_diff({got.am}, {want.am}), rel_diff({got.dam}, {want.dam}),
                           rel_diff({got.d2am}, {want.d2am}), rel_diff(got.abar, want.abar),
                           rel_diff(got.dabart, want.dabart), rel_diff(got.dabarn, want.dabarn)};
        const bool asked[6] = {true, iopt >= 2, iopt >= 3, true, iopt >= 2, iopt >= 4};
        for (int k = 0; k < 6; ++k) {
          if (!asked[k]) continue;
          ASSERT_LT(d[k], 1e-9) << "output " << k;
          worst[k] = std::max(worst[k], d[k]);
        }
        EXPECT_NEAR(got.bm, want.bm, 1e-15 * want.bm);
        for (int i = 0; i < in.nc; ++i) {
          EXPECT_EQ(got.bbar[i], in.b[i]);
          if (iopt >= 2) {
            EXPECT_EQ(got.dbbart[i], 0.0);
          }
          for (int k = 0; iopt >= 4 && k < in.nc; ++k) {
            EXPECT_EQ(got.dbbarn[i + k * in.nc], in.b[i]);
          }
        }
        if (iopt >= 2) {
          EXPECT_EQ(got.dbm, 0.0);
        }
        if (iopt >= 3) {
          EXPECT_EQ(got.d2bm, 0.0);
        }
      }
    }
  }
  RecordProperty("worst_relative", ::testing::PrintToString(std::vector<REAL>(worst, worst + 6)));
}

}  // namespace
}  // namespace tvx
