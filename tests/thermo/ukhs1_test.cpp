// The user-added method boundary on a built database: the blocks a user
// routine receives, the method data and its cache, the legacy block, the
// result assembly for every return code, and the samples behind the guard
// word (run here with the guard set by the test).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dbaccess/ufactr.hpp"
#include "phcase.hpp"
#include "runtime/dmconv.hpp"
#include "tests/datamgr/abort_text.hpp"
#include "tests/runtime/dm_units.hpp"
#include "thermo/hideal.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/ukhs.hpp"
#include "thermo/xpslib.hpp"

namespace tvx::phtest {
namespace {

// What the fake user routine saw and what it answers.
struct Fake {
  int routine = 0;
  UserMethodBlock seen;
  LegacyUserBlock legacy_seen;
  UserMethodData data_seen;
  // Answer: return code, results 1 to 4, result vector 2, where to write.
  INTEGER ixxflg = 0;
  SINGLE r[4] = {};
  std::vector<SINGLE> vec2;
  bool legacy = false;     // write the legacy block instead (no completion flag)
  bool forget_flag = false;  // write the interface block without the flag
};
Fake g_fake;

template <int K>
void fake_routine() {
  Fake& f = g_fake;
  f.routine = K;
  f.seen = g_ukhs;
  f.legacy_seen = g_ukhl;
  f.data_seen = g_umd;
  if (f.legacy) {
    g_ukhl.ret = f.ixxflg;
    for (int k = 0; k < 4; ++k) g_ukhl.result[static_cast<std::size_t>(k)] = f.r[k];
    return;
  }
  g_ukhs.ixxflg = f.ixxflg;
  for (int k = 0; k < 4; ++k) g_ukhs.result[static_cast<std::size_t>(k)] = f.r[k];
  for (std::size_t i = 0; i < f.vec2.size(); ++i) g_ukhs.res[1][i] = f.vec2[i];
  if (!f.forget_flag) g_ukhs.done = 1;
}

template <std::size_t... I>
std::array<UserRoutine, ukhs::kRoutines> fakes(std::index_sequence<I...>) {
  return {fake_routine<static_cast<int>(I) + 1>...};
}

class UserMethod : public PhaseCase {
 protected:
  void SetUp() override {
    use(kSetUser);
    g_fake = Fake{};
    g_ukhs_routines = fakes(std::make_index_sequence<ukhs::kRoutines>{});
  }
  void TearDown() override {
    ukhs_forget();
    ufactr_forget();
  }
  struct Out {
    REAL prop = 0, dprop = 0, ignored = -7, dsdep = 0, rho2 = 0, rho1 = 0;
    INTEGER flag = 0;
  };
  static Out call(INTEGER code, INTEGER slot, INTEGER kind, INTEGER phase, const RVec& x, REAL t,
                  REAL p, INTEGER ider, INTEGER kcomp = 0) {
    Out o;
    UKHS(code, slot, kind, phase, static_cast<INTEGER>(x.size()), x.data(), x.data(), x.data(), t,
         p, ider, o.prop, o.dprop, o.ignored, o.dsdep, o.flag, o.rho2, o.rho1, kcomp);
    return o;
  }
};

const RVec kX = {0.4, 0.3, 0.2, 0.1};

TEST_F(UserMethod, RoutineByCodeMod100) {
  const struct {
    INTEGER code;
    int routine;
  } cases[] = {{901, 1}, {905, 5}, {915, 15}, {900, 1}, {916, 1}, {1003, 3}};
  for (const auto& c : cases) {
    call(c.code, th::kSlotHV, ukhs::kDensity, 1, kX, 300.0, 100.0, 0);
    EXPECT_EQ(g_fake.routine, c.routine) << c.code;
  }
}

// Step 1: T and P in the input units, the 1 K step only with a derivative
// request, every composition normalised by its own sum (a sum of 0 or less
// passed on as it is), results zeroed, the user words cleared on request.
TEST_F(UserMethod, BlocksFilledForTheRequest) {
  g_ukhs.result = {9, 9, 9, 9};
  g_ukhs.res[0][0] = 9;
  g_ukhs.user = {ukhs::kClearWords, 5, 5};
  const RVec x1 = {0.8, 0.6, 0.4, 0.2}, x2 = {0, 0, 0, 0}, x3 = {-1.0, 0.5, 0.0, 0.0};
  REAL a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
  INTEGER flag = 0;
  UKHS(901, th::kSlotK2, ukhs::kKValues, 2, 4, x1.data(), x2.data(), x3.data(), 350.0, 2000.0, 1,
       a, b, c, d, flag, e, f, 0);
  const UserMethodBlock& s = g_fake.seen;
  EXPECT_EQ(s.kind, ukhs::kKValues);
  EXPECT_EQ(s.count, 4);
  EXPECT_EQ(s.phase, 2);
  EXPECT_EQ(s.slot_class, 2);
  EXPECT_EQ(s.water, kWater);
  EXPECT_EQ(g_fake.legacy_seen.water_switch, 2);
  EXPECT_FLOAT_EQ(s.t, static_cast<SINGLE>(DMCONV(350.0, 1, 1, 5)));
  EXPECT_FLOAT_EQ(s.p, static_cast<SINGLE>(DMCONV(2000.0, 4, 1, 5)));
  EXPECT_FLOAT_EQ(s.dt, static_cast<SINGLE>(DMCONV(1.0, 2, 1, 5)));
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(s.x[0][static_cast<std::size_t>(i)], static_cast<SINGLE>(x1[static_cast<std::size_t>(i)] / 2.0));
    EXPECT_FLOAT_EQ(s.x[1][static_cast<std::size_t>(i)], 0.0f);
    EXPECT_FLOAT_EQ(s.x[2][static_cast<std::size_t>(i)], static_cast<SINGLE>(x3[static_cast<std::size_t>(i)]));
    EXPECT_FLOAT_EQ(g_fake.legacy_seen.x[0][static_cast<std::size_t>(i)], s.x[0][static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(s.result, (std::array<SINGLE, 4>{}));
  EXPECT_EQ(s.res[0][0], 0.0f);
  EXPECT_EQ(s.user[0], 0);
  EXPECT_EQ(s.user[1], 0);
  EXPECT_EQ(s.done, 0);
  EXPECT_EQ(s.ixxflg, 0);
  // Without a derivative request no step; other slots have class 0; words
  // not asked to clear stay.
  g_ukhs.user = {3, 4};
  call(901, th::kSlotHV, ukhs::kEnthalpy, 1, kX, 350.0, 2000.0, 0);
  EXPECT_EQ(g_fake.seen.dt, 0.0f);
  EXPECT_EQ(g_fake.seen.slot_class, 0);
  EXPECT_EQ(g_fake.seen.user[1], 4);
}

// Step 2: the first reals of the slot's block as single precision, read
// again only for another block.
TEST_F(UserMethod, MethodDataCopiedAndCachedByAddress) {
  call(901, th::kSlotHV, ukhs::kDensity, 1, kX, 300.0, 100.0, 0);
  EXPECT_EQ(g_fake.data_seen.d(1), 0.5f);
  EXPECT_EQ(g_fake.data_seen.d(2600), 1300.0f);  // of 3000 stored, the first 2600
  g_umd.v[0] = -1.0f;                          // the same block again: not re-read
  call(901, th::kSlotSV, ukhs::kDensity, 1, kX, 300.0, 100.0, 0);
  EXPECT_EQ(g_fake.data_seen.d(1), -1.0f);
  g_ukhs.data_addr = kNone;  // a new set (THUINI) forgets the cached address
  call(901, th::kSlotSV, ukhs::kDensity, 1, kX, 300.0, 100.0, 0);
  EXPECT_EQ(g_fake.data_seen.d(1), 0.5f);
}

// Step 6 for enthalpy, with the ideal-gas enthalpies of the set (HIDEAL) and
// R = 8.314471; dT = 1 K.
TEST_F(UserMethod, EnthalpyAssemblyByReturnCode) {
  const REAL t = 320.0, p = 500.0, h1 = -0.75, h2 = -0.7;
  HIDEAL(1, t, p);
  REAL sh = 0, scp = 0;
  RVec hig(4);
  for (int i = 1; i <= 4; ++i) {
    hig[static_cast<std::size_t>(i - 1)] = hideal_h()(i);
    sh += kX[static_cast<std::size_t>(i - 1)] * hideal_h()(i);
    scp += kX[static_cast<std::size_t>(i - 1)] * hideal_cp()(i);
  }
  g_fake.r[0] = static_cast<SINGLE>(h1);
  g_fake.r[1] = static_cast<SINGLE>(h2);
  const REAL f1 = static_cast<SINGLE>(h1), f2 = static_cast<SINGLE>(h2);
  // Departure form.
  Out o = call(901, th::kSlotHV, ukhs::kEnthalpy, 1, kX, t, p, 1, 2);
  EXPECT_EQ(o.flag, 1);
  EXPECT_NEAR(o.prop, sh + kR * t * f1, 1e-9 * std::fabs(sh));
  EXPECT_NEAR(o.dprop, scp + kR * ((t + 1) * f2 - t * f1), 1e-9 * scp);
  EXPECT_EQ(o.ignored, -7.0);
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(phase_comp_h(4)(i), hig[static_cast<std::size_t>(i - 1)] + kR * t * f1, 1e-6);
  // The mixture property itself; with code 2 the component values of vector 2.
  g_fake.ixxflg = 2;
  g_fake.vec2 = {1.0f, 2.0f, 3.0f, 4.0f};
  o = call(901, th::kSlotHV, ukhs::kEnthalpy, 1, kX, t, p, 1, 2);
  EXPECT_NEAR(o.prop, kR * t * f1, 1e-9);
  EXPECT_NEAR(o.dprop, kR * (t + 1) * f2 - kR * t * f1, 1e-9);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(phase_comp_h(4)(i), kR * t * i, 1e-9);
  // Code 1: the ideal-gas values less the departure over the water-free part.
  g_fake.ixxflg = 1;
  phase_prepare(4, p, kX.data());
  const REAL w = g_phc.dry;
  o = call(901, th::kSlotHV, ukhs::kEnthalpy, 1, kX, t, p, 1, 2);
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(phase_comp_h(4)(i), hig[static_cast<std::size_t>(i - 1)] - (o.prop - sh) / w, 1e-6);
  // No derivative request: no step, no division.
  o = call(901, th::kSlotHV, ukhs::kEnthalpy, 1, kX, t, p, 0);
  EXPECT_NEAR(o.dprop, kR * t * f2 - kR * t * f1, 1e-9);
}

// Step 6 for entropy: the departure form takes the interface block's results
// and R (h2 - h1) like the other branches.
TEST_F(UserMethod, EntropyAssemblyByReturnCode) {
  const REAL t = 320.0, p = 500.0;
  g_fake.r[0] = -0.25f;
  g_fake.r[1] = -0.2f;
  const REAL f1 = -0.25f, f2 = -0.2f;
  RVec s(4), ds(4);
  XPSLIB(nullptr, 1, 1, 4, 0, t, p, 1, s.data(), ds.data());
  REAL ss = 0, sds = 0, mix = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    ss += kX[i] * s[i];
    sds += kX[i] * ds[i];
    mix += kX[i] * std::log(kX[i]);
  }
  Out o = call(901, th::kSlotSV, ukhs::kEntropy, 1, kX, t, p, 1);
  EXPECT_EQ(o.flag, 1);
  EXPECT_NEAR(o.prop, ss + kR * (f1 - mix - std::log(p / 101.325)), 1e-9 * std::fabs(ss));
  EXPECT_NEAR(o.dsdep, sds + kR * (f2 - f1), 1e-9);
  g_fake.ixxflg = 1;
  o = call(901, th::kSlotSV, ukhs::kEntropy, 1, kX, t, p, 1);
  EXPECT_NEAR(o.prop, kR * f1, 1e-12);
  EXPECT_NEAR(o.dprop, kR * (f2 - f1), 1e-12);
}

// Density: results 3 and 4 unconverted; the liquid calculator turns Z into
// P / (R T Z).
TEST_F(UserMethod, DensityResultsAndTheLiquidCalculator) {
  g_fake.r[2] = 12.5f;
  g_fake.r[3] = 0.0625f;
  const Out o = call(901, th::kSlotRL, ukhs::kDensity, 2, kX, 300.0, 1000.0, 0);
  EXPECT_EQ(o.rho1, 12.5);
  EXPECT_EQ(o.rho2, 0.0625);
  REAL rhol = 0;
  INTEGER ierr = -1;
  RLCALC(4, 300.0, 1000.0, kX.data(), rhol, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(rhol, 1000.0 / (kR * 300.0 * 0.0625), 1e-9);
  g_fake.r[3] = 0.0f;  // no compressibility factor: no density
  RLCALC(4, 300.0, 1000.0, kX.data(), rhol, ierr);
  EXPECT_NE(ierr, 0);
}

// Step 4: without the completion flag the legacy block's results stand,
// also over results the routine wrote to the interface block.
TEST_F(UserMethod, LegacyBlockWithoutTheCompletionFlag) {
  g_fake.legacy = true;
  g_fake.ixxflg = 1;
  g_fake.r[0] = 2.0f;
  Out o = call(901, th::kSlotHV, ukhs::kEnthalpy, 1, kX, 300.0, 100.0, 0);
  EXPECT_NEAR(o.prop, kR * 300.0 * 2.0, 1e-9);
  g_fake.legacy = false;
  g_fake.forget_flag = true;
  o = call(901, th::kSlotHV, ukhs::kEnthalpy, 1, kX, 300.0, 100.0, 0);
  // The legacy block's zeros: return code 0 and no departure, so the ideal
  // gas enthalpy alone.
  HIDEAL(10, 300.0, 100.0);
  REAL sh = 0;
  for (int i = 1; i <= 4; ++i) sh += kX[static_cast<std::size_t>(i - 1)] * hideal_h()(i);
  EXPECT_NEAR(o.prop, sh, 1e-9 * std::fabs(sh));
}

// The sample routines, with the guard word set and English input units
// (F, psia). n-hexane constants: Poling, Prausnitz and O'Connell, The
// Properties of Gases and Liquids, 5th ed., App. A (M 86.177, Tc 507.6 K,
// omega 0.301, Tb 341.88 K); SG 0.664 (API Technical Data Book).
class UserSamples : public UserMethod {
 protected:
  void SetUp() override {
    UserMethod::SetUp();
    ukhs_forget();
    g_umd.guard = 1234.0f;
    saved_t_ = g_dmtab.set_code(dmtab::kSetInput, dmtab::kTemperature);
    saved_p_ = g_dmtab.set_code(dmtab::kSetInput, dmtab::kPressure);
    saved_dt_ = g_dmtab.set_code(dmtab::kSetInput, kTempDiff);
    g_dmtab.set_code(dmtab::kSetInput, dmtab::kTemperature) = uc::F;
    g_dmtab.set_code(dmtab::kSetInput, kTempDiff) = uc::F;
    g_dmtab.set_code(dmtab::kSetInput, dmtab::kPressure) = uc::PSIA;
    g_dmref.w(dmref::kRankine) = uc::R;
    g_dmref.w(dmref::kPsia) = uc::PSIA;
    UFACTR();
    for (int i = 1; i <= 3; ++i) {
      g_uxprop.v(uxp::kMw, i) = 86.177f;
      g_uxprop.v(uxp::kTc, i) = static_cast<SINGLE>(507.6 * 1.8);
      g_uxprop.v(uxp::kOmega, i) = 0.301f;
      g_uxprop.v(uxp::kSg, i) = 0.664f;
      g_uxprop.v(uxp::kTb, i) = static_cast<SINGLE>(341.88 * 1.8);
      g_uxprop.v(uxp::kWatson, i) = 12.81f;
    }
  }
  void TearDown() override {
    g_dmtab.set_code(dmtab::kSetInput, dmtab::kTemperature) = saved_t_;
    g_dmtab.set_code(dmtab::kSetInput, dmtab::kPressure) = saved_p_;
    g_dmtab.set_code(dmtab::kSetInput, kTempDiff) = saved_dt_;
    UserMethod::TearDown();
  }
  static constexpr int kTempDiff = 2;  // dimension class of temperature differences
  INTEGER saved_t_ = 0, saved_p_ = 0, saved_dt_ = 0;
};

const RVec kHexane = {1.0, 0.0, 0.0, 0.0};

// UKHS1: at 60 F the Gunn-Yamada volume is the reference volume, so the
// density is SG x 62.2997 lb/ft3 (662.6 kg/m3; n-hexane 663.8 kg/m3 at 15.6 C,
// CRC Handbook, within 0.3 %); T and P reach the routine in F and psia.
TEST_F(UserSamples, GunnYamadaLiquidDensityInEnglishUnits) {
  const REAL t60 = 288.705555555556, p = pub::atm;
  REAL rhol = 0;
  INTEGER ierr = -1;
  RLCALC(1, t60, p, kHexane.data(), rhol, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(g_ukhs.t, 60.0f, 1e-3);
  EXPECT_NEAR(g_ukhs.p, 14.6959f, 1e-3);
  const REAL kgm3 = rhol * 86.177;
  EXPECT_NEAR(kgm3, 0.664 * 62.2997 * pub::lb / (pub::ft * pub::ft * pub::ft), 2e-4 * kgm3);
  EXPECT_NEAR(kgm3, 663.8, 0.003 * 663.8);
  // Warmer: the Gunn-Yamada ratio of reduced volumes (formed here).
  auto vr = [](REAL tr) {
    tr = std::min(tr, 0.99);
    return tr <= 0.8 ? 0.33593 - 0.33953 * tr + 1.51941 * tr * tr - 2.02512 * tr * tr * tr +
                           1.11422 * tr * tr * tr * tr
                     : 1.0 + 1.3 * std::sqrt(1 - tr) * std::log10(1 - tr) - 0.50879 * (1 - tr) -
                           0.91534 * (1 - tr) * (1 - tr);
  };
  auto gm = [](REAL tr) { return 0.29607 - 0.09045 * tr - 0.04842 * tr * tr; };
  const REAL t2 = 330.0, tr2 = t2 / 507.6, tr0 = t60 / 507.6;
  const REAL ratio = vr(tr2) * (1 - 0.301 * gm(tr2)) / (vr(tr0) * (1 - 0.301 * gm(tr0)));
  REAL rho2 = 0;
  RLCALC(1, t2, p, kHexane.data(), rho2, ierr);
  EXPECT_NEAR(rho2 * ratio / rhol, 1.0, 1e-5);
  // Any other request is one the sample cannot answer: the run ends.
  EXPECT_ABORT(call(901, th::kSlotHV, ukhs::kEnthalpy, 1, kHexane, 300.0, 100.0, 0),
               "USER-ADDED ENTHALPY METHOD 1 CANNOT ANSWER");
}

// UKHS3: the petroleum liquid heat capacity integrated from 32 F, and the
// derivative against the heat capacity at the mean temperature.
TEST_F(UserSamples, PetroleumEnthalpyFrom32F) {
  auto cp = [](REAL tf) {  // Btu/(lb F)
    return (0.6811 - 0.308 * 0.664 + (0.000815 - 0.000306 * 0.664) * tf) * (0.055 * 12.81 + 0.35);
  };
  auto h_btu = [&](REAL tf) {  // Simpson over 32 F .. tf, exact for the linear Cp
    return (tf - 32.0) / 6.0 * (cp(32.0) + 4 * cp(0.5 * (32.0 + tf)) + cp(tf)) * 86.177;
  };
  const REAL tk = (212.0 - 32.0) / 1.8 + 273.15;
  Out o = call(903, th::kSlotHL, ukhs::kEnthalpy, 2, kHexane, tk, 500.0, 1);
  EXPECT_EQ(g_ukhs.ixxflg, 1);
  EXPECT_NEAR(o.prop, h_btu(212.0) * pub::btu / pub::lb, 2e-5 * std::fabs(o.prop));
  const REAL dh = (h_btu(212.0 + 1.8) - h_btu(212.0)) * pub::btu / pub::lb;
  EXPECT_NEAR(o.dprop, dh, 1e-4 * dh);
  o = call(903, th::kSlotHL, ukhs::kEnthalpy, 2, kHexane, 273.15, 500.0, 0);
  EXPECT_NEAR(o.prop, 0.0, 1e-2);
  // The set-up query answers option 3.
  call(903, th::kSlotK, ukhs::kSetUp, 1, {1.0}, 0.0, 0.0, 0);
  EXPECT_EQ(g_ukhs.ixxflg, 3);
}

// UKHS5: legacy K-values, 1 except the component 16020020.
TEST_F(UserSamples, LegacyKValues) {
  g_uxprop.v(uxp::kLibNo, 2) = 16020020.0f;
  const REAL t = 350.0, p = 200.0;
  call(905, th::kSlotK, ukhs::kKValues, 1, kX, t, p, 1);
  const REAL trk = (DMCONV(t, 1, 1, 5) + 459.67) / 1.8;
  const REAL pmm = p / pub::psi * 51.71493;
  const REAL k = std::exp(346.231 - 19183.6 / trk - 48.3307 * std::log(trk)) / pmm;
  EXPECT_NEAR(g_ukhs.res[0][1], k, 1e-4 * k);
  EXPECT_NEAR(g_ukhs.res[1][1], (19183.6 / (trk * trk) - 48.3307 / trk) * k, 1e-3 * std::fabs(k));
  for (std::size_t i : {0u, 2u, 3u}) EXPECT_EQ(g_ukhs.res[0][i], 1.0f);
}

// Faults: a routine that cannot compute the property, and a request of more
// than 50 components that only the legacy block could have answered, end
// the run (message 1990001251) instead of copying past the legacy block.
TEST_F(UserMethod, CannotComputeAndLegacyOverflowEndTheRun) {
  g_fake.ixxflg = ukhs::kCannot;
  EXPECT_ABORT(call(907, th::kSlotHV, ukhs::kEnthalpy, 1, kX, 300.0, 100.0, 0),
               "USER-ADDED ENTHALPY METHOD 7 CANNOT ANSWER");
  g_fake = Fake{};
  g_fake.legacy = true;
  const RVec big(60, 1.0 / 60);
  EXPECT_ABORT(call(901, th::kSlotHV, ukhs::kEnthalpy, 1, big, 300.0, 100.0, 0),
               "USER-ADDED ENTHALPY METHOD 1 CANNOT ANSWER");
}

}  // namespace
}  // namespace tvx::phtest
