// Henry's law: solute K-values H/P from the pair constants (code 1 and the
// fugacity route), composition and pressure derivatives against central
// differences, and the edge cases of the solvent average.
#include <cmath>

#include "phaseeq/flcalc.hpp"
#include "phaseeq/fvcalc.hpp"
#include "phaseeq/henry.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx::kvtest {
namespace {

// Component 1 the solute, 2 and 3 solvents.
const std::vector<Component> kTrio = {eostest::kPropane, eostest::kButane, eostest::kPentane};
constexpr REAL kHenA[3] = {15.2, 14.7, 14.4}, kHenB[3] = {-2500.0, -2800.0, -3100.0}, kHenC = -20.0;
REAL henry_psat(int i, REAL t) { return std::exp(kHenA[i] + kHenB[i] / (t + kHenC)); }

// Pair constants ln H = a + b/T + c ln T + d P.
struct Pair {
  INTEGER key;
  REAL a, b, c, d;
};
const Pair k12{10002, 12.0, -1500.0, 0.3, 2e-5}, k13{10003, 11.0, -1200.0, 0.4, -1e-5};
REAL lnh(const Pair& q, REAL t, REAL p) { return q.a + q.b / t + q.c * std::log(t) + q.d * p; }

BuildCorrSet henry_antoine() { return antoine_set({kHenA[0], kHenA[1], kHenA[2]}, {kHenB[0], kHenB[1], kHenB[2]}, kHenC); }

BuildMethodData henry_block(const std::vector<Pair>& pairs) {
  BuildMethodData b{1, th::kSlotHenry, {static_cast<INTEGER>(pairs.size()), 1, 0, 0}, {}};
  for (const Pair& q : pairs) {
    b.ints.push_back(q.key);
    b.reals.insert(b.reals.end(), {q.a, q.b, q.c, q.d});
  }
  if (b.reals.empty()) b.reals.push_back(0.0);
  return b;
}

// Wilson (3 x 3 a_ij in K, V) as the liquid model of the fugacity route.
BuildMethodData wilson3() {
  return {1, 1, {0, 0, 0, 0, 1, 0},
          {0, 80, -30, 120, 0, 40, -50, 20, 0, 0.0756, 0.1014, 0.1162}};
}

class Henry : public KvFiles {
 protected:
  void open_set(INTEGER code, const std::vector<Pair>& pairs, const char* name = "hen") {
    DatabaseSpec d = kv_spec(kTrio, code, wilson3(), th::kRouteActivity);
    d.correlations = {henry_antoine()};
    ThSetSpec& s = d.method_sets[0];
    s.code[th::kSlotPhi] = 107;
    s.code[th::kSlotHenry] = 1;
    d.method_data.push_back(henry_block(pairs));
    open_spec(d, name);
  }
};

// H of the solute: the solvent-weighted mean of ln H(1, j).
REAL henry_l(const RVec& x, REAL t, REAL p) {
  const REAL s = x[1] + x[2];
  return (x[1] * lnh(k12, t, p) + x[2] * lnh(k13, t, p)) / s;
}

TEST_F(Henry, KValueIsHOverPByBothRoutes) {
  const RVec x = {0.05, 0.6, 0.35}, y = {0.7, 0.2, 0.1};
  const REAL t = 300.0, p = 1500.0;
  for (INTEGER code : {1, 404}) {
    SCOPED_TRACE(code);
    open_set(code, {k12, k13}, code == 1 ? "h1" : "h404");
    const KCall r = kcalc(3, 3, y, x, t, p, 1, 1111);
    ASSERT_EQ(r.ier, 0);
    EXPECT_NEAR(r.k[0], std::exp(henry_l(x, t, p)) / p, 1e-10 * r.k[0]);
    if (code == 1) {
      EXPECT_NEAR(r.k[1], henry_psat(1, t) / p, 1e-10 * r.k[1]);  // solvents keep Raoult
    }
    // Derivatives against central differences: T, P and the liquid mole
    // fractions at fixed others (d ln K/d x2 in work matrix 29).
    const REAL ht = 1e-3, hp = 1e-2, hx = 1e-6;
    const REAL dt = (kcalc(3, 3, y, x, t + ht, p).k[0] - kcalc(3, 3, y, x, t - ht, p).k[0]) / (2 * ht);
    const REAL dp = (kcalc(3, 3, y, x, t, p + hp).k[0] - kcalc(3, 3, y, x, t, p - hp).k[0]) / (2 * hp);
    kcalc(3, 3, y, x, t, p, 1, 1111);
    EXPECT_NEAR(r.dkdt[0], dt, 1e-6 * std::fabs(dt));
    EXPECT_NEAR(r.dkdp[0], dp, 1e-6 * std::fabs(dp));
    for (int j = 1; j <= 2; ++j) {
      RVec xp = x, xm = x;
      xp[static_cast<std::size_t>(j)] += hx;
      xm[static_cast<std::size_t>(j)] -= hx;
      // The derivative of L at fixed other fractions (no normalisation).
      const REAL d = (henry_l(xp, t, p) - henry_l(xm, t, p)) / (2 * hx);
      EXPECT_NEAR(wm(kvw::kDlnKdX2, 3, 1, j + 1), d, 1e-7) << "column " << j + 1;
    }
    EXPECT_EQ(wm(kvw::kDlnKdX2, 3, 1, 1), 0.0);
    close();
  }
}

// The fugacity calls: liquid ln phi = ln H - ln P in both forms, vapour 0.
TEST_F(Henry, FugacityTermsInBothForms) {
  open_set(1, {k12, k13});
  const RVec x = {0.05, 0.6, 0.35};
  const REAL t = 300.0, p = 1500.0;
  for (INTEGER ffs : {0, 1}) {
    RVec lv(3), ll(3);
    REAL z = 0;
    INTEGER e = 0, sw = 0;
    FVCALC(3, x.data(), lv.data(), t, p, z, 1, 0, nullptr, ffs, e, sw);
    FLCALC(3, x.data(), ll.data(), t, p, z, 1, 0, nullptr, ffs, e, sw);
    EXPECT_EQ(lv[0], 0.0);
    EXPECT_NEAR(ll[0], henry_l(x, t, p) - std::log(p), 1e-12);
    EXPECT_NEAR(kv_vec(kvw::kDlnPhiLdP)(1), (x[1] * k12.d + x[2] * k13.d) / 0.95 - 1 / p, 1e-15);
    EXPECT_EQ(kv_vec(kvw::kDlnPhiVdP)(1), 0.0);
  }
}

TEST_F(Henry, SolventAverageEdgeCases) {
  const REAL t = 300.0, p = 1500.0;
  // No pair data: Raoult for the solute.
  open_set(1, {}, "none");
  EXPECT_NEAR(kcalc(3, 3, {0.5, 0.3, 0.2}, {0.1, 0.5, 0.4}, t, p).k[0], henry_psat(0, t) / p, 1e-10);
  // No solvent in the liquid: the caller's K (Raoult) stays.
  EXPECT_NEAR(kcalc(3, 3, {0.5, 0.3, 0.2}, {1.0, 0.0, 0.0}, t, p).k[0], henry_psat(0, t) / p, 1e-10);
  close();
  // Equal solvent fractions: the geometric mean of the two pair constants.
  open_set(1, {k12, k13}, "mean");
  const REAL k = kcalc(3, 3, {0.5, 0.3, 0.2}, {0.2, 0.4, 0.4}, t, p).k[0];
  EXPECT_NEAR(k * p, std::sqrt(std::exp(lnh(k12, t, p)) * std::exp(lnh(k13, t, p))), 1e-10 * k * p);
  close();
  // ln H above 60: HENRY1 clips, HENRYL does not.
  open_set(1, {{10002, 70.0, 0, 0, 0}, {10003, 70.0, 0, 0, 0}}, "clip");
  EXPECT_NEAR(kcalc(3, 3, {0.5, 0.3, 0.2}, {0.2, 0.4, 0.4}, t, p).k[0], std::exp(60.0) / p,
              1e-10 * std::exp(60.0) / p);
  RVec ll(3);
  REAL z = 0;
  INTEGER e = 0, sw = 0;
  FLCALC(3, RVec{0.2, 0.4, 0.4}.data(), ll.data(), t, p, z, 0, 0, nullptr, 0, e, sw);
  EXPECT_NEAR(ll[0], 70.0 - std::log(p), 1e-12);
}

}  // namespace
}  // namespace tvx::kvtest
