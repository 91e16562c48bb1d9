// The K-value entry on the sample database (Peng-Robinson, free water
// decanted): the option word's digits, the water-free copies, presence
// counts and fractions, the water K-value, the call count, code 504.
#include <cmath>

#include "flash/flwrk.hpp"
#include "phaseeq/kwater.hpp"
#include "runtime/cpu.hpp"
#include "runtime/mstat.hpp"
#include "tests/phaseeq/kvtest.hpp"

namespace tvx::kvtest {
namespace {

constexpr INTEGER kDecant = th::kDecantDigit + th::kRouteEos;

std::vector<Component> sample_comps() {
  std::vector<Component> c;
  for (const BuildComponent& b : sample_components()) c.push_back({b.id.c_str(), b.tc, b.pc, b.omega});
  return c;
}

class KvSample : public KvFiles {
 protected:
  void SetUp() override {
    KvFiles::SetUp();
    DatabaseSpec s = sample_gas_plant(dbtest::support_stem());
    s.method_sets[0].option[th::kSlotK] = option_;
    if (code_ != 0) s.method_sets[0].code[th::kSlotK] = code_;
    open_spec(s, "sample");
    // The separator's gas and condensate as the phases (FEED's vapour and
    // hydrocarbon liquid flashed at the separator's state).
    y_ = s.streams[1].z;
    x_ = s.streams[2].z;
  }
  // Water-free copy of a composition (water is component 7).
  static RVec dry(RVec x) {
    x[6] = 0;
    REAL s = 0;
    for (REAL v : x) s += v;
    for (REAL& v : x) v /= s;
    return x;
  }
  INTEGER option_ = kDecant;
  INTEGER code_ = 0;
  RVec y_, x_;
  static constexpr REAL kT = 303.15, kP = 6000.0;
};

// The separator's phases at FEED's 303.15 K and 6000 kPa: KXFLAG 0 gives
// clamped Wilson K-values, KXFLAG 1 the Peng-Robinson K-values of the
// water-free phases (the vapour at the water-free pressure); water's K-value
// is KWATER's both times.
TEST_F(KvSample, FeedAgainstClosedForms) {
  ASSERT_EQ(g_head.water, 7);
  const std::vector<Component> c = sample_comps();
  const std::vector<RVec> kij(7, RVec(7, 0.0));
  const RVec yd = dry(y_), xd = dry(x_);
  const REAL frac1 = 1.0 - y_[6] / (1.0);
  for (INTEGER kx : {0, 1}) {
    SCOPED_TRACE(kx);
    const KCall r = kcalc(7, 7, y_, x_, kT, kP, kx, 1);
    EXPECT_EQ(r.ier, 0);
    if (kx == 0) {
      for (std::size_t i = 0; i < 6; ++i) {
        const REAL k = c[i].pc / kP * std::exp(5.37 * (1 + c[i].omega) * (1 - c[i].tc / kT));
        EXPECT_NEAR(r.k[i], std::clamp(k, kKMin, kKMax), 1e-12 * k);
        EXPECT_NEAR(r.dkdp[i], -r.k[i] / kP, 1e-15);
      }
    } else {
      const PrResult v = pr_lnphi(c, kij, yd, kT, kP * frac1, true);
      const PrResult l = pr_lnphi(c, kij, xd, kT, kP, false);
      for (std::size_t i = 0; i < 6; ++i) {
        const REAL k = std::exp(l.lnphi[i] - v.lnphi[i]);
        EXPECT_NEAR(r.k[i], k, 1e-9 * k) << i;
      }
      EXPECT_NEAR(g_kvh.frac1, frac1, 1e-12);
    }
    REAL s[7], kw = 0, dkw = 0, dkwp = 0, dpw = 0, pw = 0;
    KWATER(7, kv_vec(kvw::kCopyX2).p, s, s, kw, 1, dkw, dkwp, dpw, kx, 0, kT, kP, 6, 0, pw, 0);
    EXPECT_EQ(r.k[6], std::clamp(kw, kKMin, kKMax));
    EXPECT_EQ(r.dkdt[6], dkw);
    EXPECT_EQ(r.dkdp[6], dkwp);
    // Steam tables: 4.247 kPa at 303.15 K (IAPWS-IF97).
    EXPECT_NEAR(g_kvh.pwater, 4.247, 0.05);
    EXPECT_EQ(kv_presence()(7), 1);
  }
}

// The option word's digits: route, copies, fractions and presence counts.
TEST_F(KvSample, OptionWordDigits) {
  const KCall rig = kcalc(7, 7, y_, x_, kT, kP, 1, 1);
  const KCall est = kcalc(7, 7, y_, x_, kT, kP, 0, 1);
  ASSERT_NE(rig.k[0], est.k[0]);
  // 12: the tens digit is not read; rigorous.
  EXPECT_EQ(kcalc(7, 7, y_, x_, kT, kP, 12, 1).k, rig.k);
  // 1000: no two-liquid route (there is none anyway); estimate.
  EXPECT_EQ(kcalc(7, 7, y_, x_, kT, kP, 1000, 1).k, est.k);
  // 100: phase 2 is liquid 2 (liquid switch 2); estimate.
  EXPECT_EQ(kcalc(7, 7, y_, x_, kT, kP, 100, 1).k, est.k);
  EXPECT_EQ(g_thm.k.liquid, 2);
  kcalc(7, 7, y_, x_, kT, kP, 1, 1);
  EXPECT_EQ(g_thm.k.liquid, 1);
  // Copies: water removed and renormalised; fractions the non-water shares.
  const RVec yd = dry(y_);
  for (INTEGER i = 1; i <= 7; ++i) EXPECT_NEAR(kv_vec(kvw::kCopyX1)(i), yd[static_cast<std::size_t>(i - 1)], 1e-15);
  EXPECT_NEAR(g_kvh.frac1, 1.0 - y_[6], 1e-12);
  EXPECT_NEAR(g_kvh.frac2, 1.0 - x_[6], 1e-12);
  // 10001: fugacity coefficients only; K stays 1.
  const KCall phi = kcalc(7, 7, y_, x_, kT, kP, 10001, 1);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(phi.k[i], 1.0);
  // 100001: compositions as given, fractions 0: no new fugacity
  // coefficients, K from those of the previous call.
  kcalc(7, 7, y_, x_, kT, kP, 1, 1);
  const KCall given = kcalc(7, 7, y_, x_, kT, kP, 100001, 1);
  EXPECT_EQ(g_kvh.frac1, 0.0);
  EXPECT_EQ(g_kvh.frac2, 0.0);
  for (INTEGER i = 1; i <= 7; ++i) EXPECT_EQ(kv_vec(kvw::kCopyX1)(i), y_[static_cast<std::size_t>(i - 1)]);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(given.k[i], rig.k[i]);
  // 1000001: every component present in both phases, water absent (set
  // back to 1 at the end of the call).
  RVec x0 = x_;
  x0[0] = 0.0;
  kcalc(7, 7, y_, x0, kT, kP, 1, 1);
  EXPECT_EQ(kv_presence()(1), 1);
  kcalc(7, 7, y_, x0, kT, kP, 1000001, 1);
  for (INTEGER i = 1; i <= 6; ++i) EXPECT_EQ(kv_presence()(i), 2);
  EXPECT_EQ(kv_presence()(7), 1);
  // 10000001: ln K (not clamped), with d ln K/dT in vector 6.
  const KCall ln = kcalc(7, 7, y_, x_, kT, kP, 10000001, 1);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(ln.k[i], std::log(rig.k[i]), 1e-12);
    EXPECT_NEAR(ln.dkdt[i], rig.dkdt[i] / rig.k[i], 1e-12);
  }
  // A water-only phase: raw fractions but water 0, non-water fraction 0.
  RVec w(7, 0.0);
  w[6] = 1.0;
  kcalc(7, 7, y_, w, kT, kP, 1, 1);
  for (INTEGER i = 1; i <= 7; ++i) EXPECT_EQ(kv_vec(kvw::kCopyX2)(i), 0.0);
  EXPECT_EQ(g_kvh.frac2, 0.0);
}

TEST_F(KvSample, CallCountRollsOver) {
  g_calls.calls(kStatKcalc) = kKcalcRollOver - 2;
  const INTEGER over = g_flw.ctr(flw::kCtrOverKcalc);
  kcalc(7, 7, y_, x_, kT, kP, 1, 1);
  EXPECT_EQ(g_calls.calls(kStatKcalc), kKcalcRollOver - 1);
  kcalc(7, 7, y_, x_, kT, kP, 1, 1);
  EXPECT_EQ(g_calls.calls(kStatKcalc), 0);
  EXPECT_EQ(g_flw.ctr(flw::kCtrOverKcalc), over + 1);
}

class KvNoK : public KvSample {
 protected:
  void SetUp() override {
    code_ = 504;
    KvSample::SetUp();
  }
};

// Code 504: no K-value calculation.
TEST_F(KvNoK, StartValuesOnly) {
  for (INTEGER kx : {0, 1}) {
    const KCall r = kcalc(7, 7, y_, x_, kT, kP, kx, 1);
    for (std::size_t i = 0; i < 7; ++i) {
      EXPECT_EQ(r.k[i], 1.0);
      EXPECT_EQ(r.dkdt[i], 0.1);
      EXPECT_EQ(r.dkdp[i], -1.0 / kP);
    }
    EXPECT_EQ(kv_presence()(7), 1);
  }
}

}  // namespace
}  // namespace tvx::kvtest
