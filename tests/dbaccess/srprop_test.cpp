// Stream property results on the sample gas plant: the statuses of SRPROP,
// compute-once flags and write-back, the mixture constants, the vapour
// density against an independent Peng-Robinson root, the stream summary,
// the constant-volume heat capacity against the Peng-Robinson identity
// Cp - Cv = -T (dP/dT)_V^2 / (dP/dV)_T, and the vapour-pressure dispatch.
#include "dbaccess/srprop.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/gblock.hpp"
#include "datamgr/srdup.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "dbaccess/comrd.hpp"
#include "dbaccess/cvcomp.hpp"
#include "runtime/cpu.hpp"
#include "runtime/dmconv.hpp"
#include "runtime/irdiff.hpp"
#include "platform/funit.hpp"
#include "runtime/otline.hpp"
#include "tests/runtime/report_unit.hpp"
#include "tests/thermo/builtdb.hpp"
#include "thermo/enthal.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx {
namespace {

// The sample gas plant with its water decanted as free water, so that the
// problem has a water component, and without transport methods.
DatabaseSpec sample(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  s.method_sets[0].option[th::kSlotK] = th::kRouteEos + th::kDecantDigit;
  without_transport_methods(s);
  return s;
}

constexpr INTEGER kStatVdensSlot = 19, kStatTranspSlot = 21;

class SrProp : public BuiltDatabase<&sample> {
 protected:
  void SetUp() override {
    use(1);
    g_gdp.w(gdp::kStatistics) = 1;
  }
  void TearDown() override {
    g_gdp.w(gdp::kStatistics) = 0;
    g_gpr.r(gpr::kLimit) = limit_;
  }
  static INTEGER no(const char* id) { return ISRNO(id); }
  static INTEGER prop(INTEGER request, const char* id, INTEGER phase) {
    INTEGER st = -1;
    SRPROP(request, ISRNO(id), phase, st);
    return st;
  }
  // The component constant of column k for component i.
  static REAL c(int k, INTEGER i) { return co_const_real(k, i); }
  // The stream's composition vector v (1..nc).
  static std::vector<REAL> vec(INTEGER stream, int v) {
    SRSET(stream, kSrWritable);
    std::vector<REAL> x;
    for (INTEGER i = 1; i <= g_co.nc1(); ++i) x.push_back(cm_getr(g_head.cur(sr::kWork).vec(v, static_cast<int>(i))));
    return x;
  }
  // The water-free, normalised composition.
  static std::vector<REAL> dry(std::vector<REAL> x) {
    const INTEGER w = g_head.water;
    if (w >= 1) x[static_cast<std::size_t>(w - 1)] = 0.0;
    REAL s = 0;
    for (REAL v : x) s += v;
    for (REAL& v : x) v /= s;
    return x;
  }
  REAL limit_ = g_gpr.r(gpr::kLimit);
};

// Peng and Robinson, Ind. Eng. Chem. Fundam. 15 (1976) 59: Omega_a and
// Omega_b are the exact values of the critical conditions (the roots of the
// critical cubic), m(omega) the published quadratic, classical mixing
// without interaction parameters.
constexpr REAL kOmegaA = 0.45723552892138218938, kOmegaB = 0.07779607390388845597;
struct Pr {
  std::vector<REAL> x;
  REAL a(REAL t) const {
    REAL s = 0;
    const std::vector<BuildComponent>& cs = sample_components();
    std::vector<REAL> ai(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      const BuildComponent& q = cs[i];
      const REAL m = 0.37464 + 1.54226 * q.omega - 0.26992 * q.omega * q.omega;
      const REAL al = 1 + m * (1 - std::sqrt(t / q.tc));
      ai[i] = kOmegaA * kGasConstant * kGasConstant * q.tc * q.tc / q.pc * al * al;
    }
    for (std::size_t i = 0; i < x.size(); ++i)
      for (std::size_t j = 0; j < x.size(); ++j) s += x[i] * x[j] * std::sqrt(ai[i] * ai[j]);
    return s;
  }
  REAL b() const {
    REAL s = 0;
    const std::vector<BuildComponent>& cs = sample_components();
    for (std::size_t i = 0; i < x.size(); ++i) s += x[i] * kOmegaB * kGasConstant * cs[i].tc / cs[i].pc;
    return s;
  }
  REAL p(REAL t, REAL v) const {
    const REAL bb = b();
    return kGasConstant * t / (v - bb) - a(t) / (v * v + 2 * bb * v - bb * bb);
  }
  // Largest real root of Z^3 - (1 - B) Z^2 + (A - 3B^2 - 2B) Z - (AB - B^2 - B^3),
  // in closed form (Cardano, trigonometric form for three real roots).
  REAL z(REAL t, REAL pr) const {
    const REAL A = a(t) * pr / (kGasConstant * kGasConstant * t * t), B = b() * pr / (kGasConstant * t);
    const REAL c2 = -(1 - B), c1 = A - 3 * B * B - 2 * B, c0 = -(A * B - B * B - B * B * B);
    const REAL q = (3 * c1 - c2 * c2) / 9, r = (9 * c2 * c1 - 27 * c0 - 2 * c2 * c2 * c2) / 54;
    const REAL disc = q * q * q + r * r;
    if (disc > 0) {
      const REAL s = std::cbrt(r + std::sqrt(disc)), u = std::cbrt(r - std::sqrt(disc));
      return s + u - c2 / 3;
    }
    const REAL th = std::acos(r / std::sqrt(-q * q * q));
    return 2 * std::sqrt(-q) * std::cos(th / 3) - c2 / 3;
  }
};

// ---------------------------------------------------------------------------

TEST_F(SrProp, Statuses) {
  // A declared stream has no record; an unknown number has status 0.
  INTEGER decl = 0, res = 0;
  SRCREA(sr::kDeclared, "DECLARED", decl, res);
  struct Case {
    const char* what;
    INTEGER stream, phase, status;
  } cases[] = {
      {"selector 5", no("GAS"), 5, kSrpSelector5},
      {"selector 7", no("GAS"), 7, kSrpBadSelector},
      {"selector -1", no("GAS"), -1, kSrpBadSelector},
      {"99 without vapour", no("CONDENSATE"), 99, 0},
      {"vapour alone without vapour", no("CONDENSATE"), 1, kSrpNoVapour},
      {"liquid alone without liquid", no("GAS"), 2, kSrpNoLiquid},
      {"water is liquid", no("WATER"), 2, 0},
      {"stream status 0", ISRNOS() + 5, 99, kSrpNoStream},
      {"stream status 1", decl, 99, kSrpDeclared},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    INTEGER st = -1;
    SRPROP(kSrpDensities, k.stream, k.phase, st);
    EXPECT_EQ(st, k.status);
  }
  // 99 on a stream without vapour leaves its vapour words as they were.
  SRPROP(kSrpDensities, no("CONDENSATE"), 99, res);
  EXPECT_TRUE(is_undef(sr_cache_word(srp::kDry, srp::kVapour, srp::kMolWeight)));
  EXPECT_FALSE(is_undef(sr_cache_word(srp::kDry, srp::kLiquid, srp::kMolWeight)));
}

// A cache that can be neither read nor formed (no slot structure for it)
// ends the run with the keyed message's stop code.
TEST_F(SrProp, CacheThatCannotBeFormed) {
  EXPECT_EXIT(
      {
        g_ent.sr.aux_handle(srp::kDry) = kUnassigned;
        INTEGER st = 0;
        SRPROP(kSrpDensities, ISRNO("GAS"), 99, st);
      },
      ::testing::ExitedWithCode(15), "");
}

// A rate at or below the minimum rate gives 10 even with selector 99, after
// the vapour was evaluated, and nothing is written back: WARM GAS still has
// no stored cache.
TEST_F(SrProp, RateAtTheMinimum) {
  const INTEGER s = no("WARM GAS");
  SRSET(s, kSrWritable);
  INTEGER st = 0;
  SRAUX(kSrAuxRead, srp::kDry, sr::kWork, st);
  ASSERT_EQ(st, 1) << "the sample stores no caches";
  g_gpr.r(gpr::kLimit) = cm_getr(g_head.cur(sr::kWork).rh(sr::kRhRate));
  for (INTEGER phase : {99, 0}) {
    EXPECT_EQ(prop(kSrpDensities, "WARM GAS", phase), kSrpNoRate);
    SRSET(s, kSrWritable);
    SRAUX(kSrAuxRead, srp::kDry, sr::kWork, st);
    EXPECT_EQ(st, 1);
    SRAUX(kSrAuxRead, srp::kWet, sr::kWork, st);
    EXPECT_EQ(st, 1);
  }
  g_gpr.r(gpr::kLimit) = limit_;
  EXPECT_EQ(prop(kSrpDensities, "WARM GAS", 99), 0);
  SRAUX(kSrAuxRead, srp::kDry, sr::kWork, st);
  EXPECT_EQ(st, 0);
}

TEST_F(SrProp, FlagDigits) {
  ASSERT_EQ(prop(1, "FEED", 99), 0);
  // Word w: digit w mod 10 (10 for 0) of flag word (w - d) / 10 + 1.
  const INTEGER core = g_head.aux_word(sr::aux_table_word(srp::kDry));
  const INTEGER part2 = sr_sector(core, sb::kInt, 2);
  ASSERT_GT(part2, 0);
  // Vapour: 5..11 computed (digits 5..10 of word 1, digit 1 of word 2).
  EXPECT_EQ(cm_geti(part2 + 1), 1111110000);
  EXPECT_EQ(cm_geti(part2 + 2) % 10, 1);
  EXPECT_FALSE(CKISPT(1, 5, srp::kDryCode));
  EXPECT_TRUE(CKISPT(1, 16, srp::kDryCode));
  STISPT(1, 16, srp::kDryCode);
  STISPT(1, 16, srp::kDryCode);  // a second mark leaves the digit 1
  EXPECT_EQ((cm_geti(part2 + 2) / 100000) % 10, 1);
  EXPECT_EQ((cm_geti(part2 + 2) / 1000000) % 10, 0);
  EXPECT_FALSE(CKISPT(3, 5, srp::kDryCode)) << "no part for phase code 3";
  EXPECT_FALSE(CKISPT(1, 41, srp::kDryCode));
}

// Compute once: with the constants flagged and the tens digit 0 nothing is
// computed or written back; with the tens digit the densities are
// recomputed and written on every call; a failed transport method stays
// undefined and unflagged and is tried again; the flash's CLISPT makes every
// word stale.
TEST_F(SrProp, ComputeOnce) {
  const INTEGER gas = no("GAS");
  ASSERT_EQ(prop(kSrpDensities, "GAS", 99), 0);
  const REAL rho = sr_cache_word(srp::kDry, srp::kVapour, srp::kDensity);
  ASSERT_FALSE(is_undef(rho));
  // The fixture's set has no transport methods: undefined and unflagged.
  EXPECT_TRUE(is_undef(sr_cache_word(srp::kDry, srp::kVapour, srp::kViscosity)));
  EXPECT_TRUE(is_undef(sr_cache_word(srp::kWet, srp::kVapour, srp::kThermCond)));
  EXPECT_TRUE(CKISPT(1, srp::kViscosity, srp::kDryCode));
  EXPECT_FALSE(CKISPT(1, srp::kDensity, srp::kDryCode));

  // A marker in an unused word of the whole-stream part, in the slot only:
  // the whole stream's constants are flagged, so nothing is computed and
  // the marker never reaches the stored cache.
  INTEGER st = -1;
  const INTEGER v0 = g_calls.calls(kStatVdensSlot), t0 = g_calls.calls(kStatTranspSlot);
  cm_setr(g_ent.rf(rf::kK7Reals) + 30, 77.0);
  SRPROP(2, gas, 0, st);
  EXPECT_EQ(st, 0);
  SRSET(gas, kSrWritable);
  SRAUX(kSrAuxRead, srp::kDry, sr::kWork, st);
  EXPECT_TRUE(is_undef(sr_cache_word(srp::kDry, srp::kWhole, 30))) << "written back";
  EXPECT_EQ(g_calls.calls(kStatVdensSlot), v0);
  EXPECT_EQ(g_calls.calls(kStatTranspSlot), t0);

  // The vapour without the tens digit: only the two transport words are
  // tried again.
  SRPROP(1, gas, 1, st);
  EXPECT_EQ(g_calls.calls(kStatVdensSlot), v0);
  EXPECT_EQ(g_calls.calls(kStatTranspSlot) - t0, 2);

  // With the tens digit the density is formed again and both caches are
  // written back; the stream's state is unchanged, so the density routine
  // is not run again (the result kept for that state is the same).
  cm_setr(g_ent.rf(rf::kK7Reals + 1) + srp::kDensity, 1.0);
  cm_setr(g_ent.rf(rf::kK7Reals + 1) + 30, 77.0);
  SRPROP(12, gas, 1, st);
  EXPECT_EQ(g_calls.calls(kStatVdensSlot) - v0, 0);
  SRSET(gas, kSrWritable);
  SRAUX(kSrAuxRead, srp::kDry, sr::kWork, st);
  EXPECT_EQ(sr_cache_word(srp::kDry, srp::kVapour, srp::kDensity), rho);
  EXPECT_EQ(sr_cache_word(srp::kDry, srp::kVapour, 30), 77.0);

  // After CLISPT everything is stale again, and the next call computes it.
  CLISPT();
  SRAUX(kSrAuxRead, srp::kDry, sr::kWork, st);
  EXPECT_TRUE(CKISPT(1, srp::kMolWeight, srp::kDryCode));
  EXPECT_TRUE(CKISPT(0, srp::kCritTemp, srp::kDryCode));
  SRPROP(1, gas, 99, st);
  EXPECT_FALSE(CKISPT(1, srp::kMolWeight, srp::kDryCode));
  EXPECT_FALSE(CKISPT(0, srp::kCritTemp, srp::kDryCode));
}

// Densities of a stream state met again are those of a fresh computation,
// to the last bit, and any change of the state (a write of a header word or
// a composition, by whichever routine) computes them again.
TEST_F(SrProp, KeptDensitiesEqualFreshOnesUntilTheStreamChanges) {
  const INTEGER gas = no("GAS"), cond = no("CONDENSATE");
  struct Words {
    REAL vd, vw, ld, lw, zv, zl;
    bool operator==(const Words&) const = default;
  };
  auto words = [&](INTEGER stream) {
    INTEGER st = -1;
    SRPROP(kSrpDensities, stream, 99, st);
    EXPECT_EQ(st, 0);
    const CurStream& s = g_head.cur(sr::kWork);
    return Words{sr_cache_word(srp::kDry, srp::kVapour, srp::kDensity),
                 sr_cache_word(srp::kWet, srp::kVapour, srp::kDensity),
                 sr_cache_word(srp::kDry, srp::kLiquid, srp::kDensity),
                 sr_cache_word(srp::kWet, srp::kLiquid, srp::kDensity),
                 cm_getr(s.rh(9)), cm_getr(s.rh(10))};
  };
  for (INTEGER stream : {gas, cond}) {
    srprop_forget();
    const Words fresh = words(stream);
    const INTEGER v0 = g_calls.calls(kStatVdensSlot);
    EXPECT_TRUE(words(stream) == fresh);
    EXPECT_TRUE(words(stream) == fresh);
    EXPECT_EQ(g_calls.calls(kStatVdensSlot), v0);
    // Another stream in between leaves the kept result in place.
    words(stream == gas ? cond : gas);
    const INTEGER v1 = g_calls.calls(kStatVdensSlot);
    EXPECT_TRUE(words(stream) == fresh);
    EXPECT_EQ(g_calls.calls(kStatVdensSlot), v1);

    // A changed temperature: computed again, and equal to a fresh
    // computation of the new state.
    SRSET(stream, kSrWritable);
    const REAL t = cm_getr(g_head.cur(sr::kWork).rh(sr::kRhTemp));
    cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), t + 5.0);
    const Words warm = words(stream);
    EXPECT_FALSE(warm == fresh);
    srprop_forget();
    EXPECT_TRUE(words(stream) == warm);
    // A changed composition likewise.
    SRSET(stream, kSrWritable);
    const int v = stream == gas ? 2 : 3;
    const REAL x1 = cm_getr(g_head.cur(sr::kWork).vec(v, 1));
    cm_setr(g_head.cur(sr::kWork).vec(v, 1), x1 * 0.5);
    const Words lean = words(stream);
    EXPECT_FALSE(lean == warm);
    srprop_forget();
    EXPECT_TRUE(words(stream) == lean);
    // Back to the stored state: the first result again.
    SRSET(stream, kSrWritable);
    cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), t);
    cm_setr(g_head.cur(sr::kWork).vec(v, 1), x1);
    EXPECT_TRUE(words(stream) == fresh);
  }
}

// Pseudo-critical constants: mole-fraction averages of the water-free
// composition (dry part) and with the water (wet part) of the feed.
TEST_F(SrProp, MixtureConstants) {
  const INTEGER feed = no("FEED");
  const std::vector<REAL> z = vec(feed, 1), zd = dry(z);
  ASSERT_EQ(prop(kSrpDensities, "FEED", 0), 0);
  ASSERT_EQ(g_head.water, 7);
  struct Row {
    int word, column;
  } rows[] = {{srp::kCritTemp, cocd::kCritTemp}, {srp::kCritPres, cocd::kCritPres},
              {srp::kCritVol, cocd::kCritVol},   {srp::kCritZ, cocd::kCritZ},
              {srp::kMolWeight, cocd::kMolWeight}, {srp::kAcentric, cocd::kAcentric}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    REAL d = 0, t = 0;
    for (INTEGER i = 1; i <= 7; ++i) {
      d += zd[static_cast<std::size_t>(i - 1)] * c(r.column, i);
      t += z[static_cast<std::size_t>(i - 1)] * c(r.column, i);
    }
    EXPECT_NEAR(sr_cache_word(srp::kDry, srp::kWhole, r.word), d, 1e-12 * std::fabs(d));
    EXPECT_NEAR(sr_cache_word(srp::kWet, srp::kWhole, r.word), t, 1e-12 * std::fabs(t));
  }
}

// Standard liquid density of the condensate: MW / sum(x MW / rho) with the
// component gravities, in the internal set.
TEST_F(SrProp, CondensateStandardDensity) {
  const INTEGER s = no("CONDENSATE");
  const std::vector<REAL> x = dry(vec(s, 3)), xt = vec(s, 3);
  ASSERT_EQ(prop(kSrpDensities, "CONDENSATE", 2), 0);
  auto sg_mix = [&](const std::vector<REAL>& v) {
    REAL m = 0, vol = 0;
    for (INTEGER i = 1; i <= 7; ++i) {
      const REAL xi = v[static_cast<std::size_t>(i - 1)];
      m += xi * c(cocd::kMolWeight, i);
      vol += xi * c(cocd::kMolWeight, i) / c(cocd::kSpecGravity, i);
    }
    return DMCONV(m / vol, 21, g_dmref.w(dmref::kSpecGravity), dmtab::kSetInternal);
  };
  EXPECT_NEAR(sr_cache_word(srp::kDry, srp::kLiquid, srp::kStdDensity), sg_mix(x), 1e-12 * sg_mix(x));
  EXPECT_NEAR(sr_cache_word(srp::kWet, srp::kLiquid, srp::kStdDensity), sg_mix(xt), 1e-12 * sg_mix(xt));
  // The condensate is denser than its lightest part and lighter than water.
  EXPECT_LT(sr_cache_word(srp::kWet, srp::kLiquid, srp::kStdDensity),
            DMCONV(1.0, 21, g_dmref.w(dmref::kSpecGravity), dmtab::kSetInternal));
}

// Water only: the dry fraction is 0, the dry part keeps its words and the
// wet part takes the water component's constants.
TEST_F(SrProp, WaterOnlyStream) {
  ASSERT_EQ(prop(kSrpDensities, "WATER", 0), 0);
  EXPECT_TRUE(is_undef(sr_cache_word(srp::kDry, srp::kWhole, srp::kCritTemp)));
  // Water constants of the sample (Poling, Prausnitz and O'Connell, App. A).
  EXPECT_EQ(sr_cache_word(srp::kWet, srp::kWhole, srp::kCritTemp), 647.14);
  EXPECT_EQ(sr_cache_word(srp::kWet, srp::kWhole, srp::kCritPres), 22064.0);
  EXPECT_EQ(sr_cache_word(srp::kWet, srp::kWhole, srp::kMolWeight), 18.015);
  EXPECT_EQ(sr_cache_word(srp::kWet, srp::kWhole, srp::kAcentric), 0.344);
  EXPECT_NEAR(sr_cache_word(srp::kWet, srp::kWhole, srp::kStdDensity),
              DMCONV(1.0, 21, g_dmref.w(dmref::kSpecGravity), dmtab::kSetInternal), 1e-9);
}

// SRPR01 directly: an undefined constant of a present component gives the
// undefined mixture value in both parts; an absent one does not matter.
TEST_F(SrProp, UndefinedConstant) {
  ASSERT_EQ(prop(kSrpDensities, "GAS", 0), 0);
  INTEGER wi = ICMGTR(41, 1), di = ICMGTR(41, 1);
  const REAL saved = c(cocd::kCritTemp, 2);
  // Column entry of ethane's critical temperature in the constant directory.
  const INTEGER off = cm_geti(g_cof.const_dir + cocd::kCritTemp);
  const INTEGER at = (g_cof.const_dir + off) / 2 + 2;
  ASSERT_EQ(cm_getr(at), saved);
  cm_setr(at, kUndefReal);
  std::vector<REAL> x = {0.5, 0.3, 0.2, 0, 0, 0, 0};
  INTEGER st = -1;
  SRPR01(1, 7, x.data(), 1.0, 0.1, wi, di, 40, st, 7);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(is_undef(cm_getr(di + srp::kCritTemp)));
  EXPECT_TRUE(is_undef(cm_getr(wi + srp::kCritTemp)));
  EXPECT_FALSE(is_undef(cm_getr(di + srp::kCritPres)));
  x[1] = 0.0;
  SRPR01(1, 7, x.data(), 1.0, 0.1, wi, di, 40, st, 7);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(cm_getr(di + srp::kCritTemp), (0.5 * 190.56 + 0.2 * 369.83) / 0.7, 1e-9);
  EXPECT_NEAR(cm_getr(wi + srp::kCritTemp), 0.1 * 647.14 + 0.9 * (0.5 * 190.56 + 0.2 * 369.83) / 0.7, 1e-9);
  cm_setr(at, saved);
  CMFRER(wi);
  CMFRER(di);
}

// A density times an undefined molecular weight stays undefined (and
// unflagged), instead of a finite-looking product.
TEST_F(SrProp, DensityOfAnUndefinedMolecularWeight) {
  const INTEGER gas = no("GAS");
  const INTEGER off = cm_geti(g_cof.const_dir + cocd::kMolWeight);
  const INTEGER at = (g_cof.const_dir + off) / 2 + 2;  // ethane
  const REAL saved = cm_getr(at);
  ASSERT_EQ(saved, c(cocd::kMolWeight, 2));
  cm_setr(at, kUndefReal);
  SRSET(gas, kSrWritable);
  CLISPT();
  INTEGER st = -1;
  SRPROP(kSrpDensities, gas, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(is_undef(sr_cache_word(srp::kDry, srp::kVapour, srp::kMolWeight)));
  EXPECT_TRUE(is_undef(sr_cache_word(srp::kDry, srp::kVapour, srp::kDensity)));
  EXPECT_TRUE(is_undef(sr_cache_word(srp::kWet, srp::kVapour, srp::kDensity)));
  EXPECT_TRUE(CKISPT(1, srp::kDensity, srp::kDryCode));
  cm_setr(at, saved);
  SRSET(gas, kSrWritable);
  CLISPT();
  SRPROP(kSrpDensities, gas, 1, st);
  EXPECT_FALSE(is_undef(sr_cache_word(srp::kDry, srp::kVapour, srp::kDensity)));
}

// The gas's water-free vapour density: P MW / (Z R T) with Z the vapour
// root of Peng-Robinson for the water-free gas at its dry pressure.
TEST_F(SrProp, GasVapourDensity) {
  const INTEGER gas = no("GAS");
  const std::vector<REAL> y = vec(gas, 2);
  const REAL t = cm_getr(g_head.cur(sr::kWork).rh(sr::kRhTemp)), p = cm_getr(g_head.cur(sr::kWork).rh(sr::kRhPres));
  ASSERT_EQ(prop(kSrpDensities, "GAS", 1), 0);
  const Pr pr{dry(y)};
  const REAL pdry = p * (1 - y[6]);
  const REAL z = pr.z(t, pdry);
  REAL mw = 0;
  for (INTEGER i = 1; i <= 7; ++i) mw += pr.x[static_cast<std::size_t>(i - 1)] * c(cocd::kMolWeight, i);
  const REAL expect = p * mw / (z * kGasConstant * t);
  EXPECT_NEAR(sr_cache_word(srp::kDry, srp::kVapour, srp::kDensity), expect, 1e-6 * expect);
  EXPECT_NEAR(sr_cache_word(srp::kDry, srp::kVapour, srp::kMolWeight), mw, 1e-12 * mw);
  // Dense gas: Z well below 1 at 5950 kPa and 303 K.
  EXPECT_LT(z, 0.95);
}

TEST_F(SrProp, Summary) {
  struct Case {
    const char* id;
    INTEGER phase;
  } cases[] = {{"GAS", srph::kVapour}, {"WATER", srph::kWater}, {"CONDENSATE", srph::kLiquid},
               {"FEED", srph::kMixed}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    SrSummary s;
    INTEGER st = -1;
    SRINF1(no(k.id), s, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(s.phase, k.phase);
    EXPECT_NEAR(s.mass_solid, 0.0, 1e-12);
    EXPECT_NEAR(s.mass_fourth_solid, 0.0, 1e-12);
  }
  // The feed's overall molecular weight from its composition.
  SrSummary f;
  INTEGER st = 0;
  SRINF1(no("FEED"), f, st);
  const std::vector<REAL> z = vec(no("FEED"), 1);
  REAL mw = 0;
  for (INTEGER i = 1; i <= 7; ++i) mw += z[static_cast<std::size_t>(i - 1)] * c(cocd::kMolWeight, i);
  EXPECT_NEAR(f.mw, mw, 1e-9 * mw);
  EXPECT_NEAR(f.vapour + f.hc_liquid + f.water, 1.0, 1e-12);

  // Rate 0: solids when the second rate is positive, else nothing.
  INTEGER copy = 0;
  SRDUP(no("GAS"), copy);
  SRSET(copy, kSrWritable);
  const CurStream& t = g_head.cur(sr::kWork);
  cm_setr(t.rh(sr::kRhRate), 0.0);
  cm_setr(t.rh(sr::kRhRate2), 2.0);
  SrSummary s;
  SRINF1(copy, s, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(s.phase, srph::kSolid);
  EXPECT_EQ(s.mass_solid, 1.0);
  EXPECT_EQ(s.vapour, 0.0);
  SRSET(copy, kSrWritable);
  cm_setr(g_head.cur(sr::kWork).rh(sr::kRhRate2), 0.0);
  SRINF1(copy, s, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(s.phase, kUndefInt);
  EXPECT_TRUE(is_undef(s.mw));
  SRKILL(copy);
}

// Cv of the water-free gas: Cp - Cv = -T (dP/dT)_V^2 / (dP/dV)_T of
// Peng-Robinson, Cp the engine's vapour heat capacity (its enthalpy's
// central difference), both at the mid-point of the 1 K rise at the gas's
// molar volume.
TEST_F(SrProp, CvOfTheGas) {
  const INTEGER gas = no("GAS");
  INTEGER copy = 0;
  SRDUP(gas, copy);
  SRSET(copy, kSrWritable);
  const CurStream& s = g_head.cur(sr::kWork);
  std::vector<REAL> y = dry(vec(copy, 2));
  SRSET(copy, kSrWritable);
  for (int v : {1, 2})
    for (INTEGER i = 1; i <= 7; ++i) cm_setr(s.vec(v, static_cast<int>(i)), y[static_cast<std::size_t>(i - 1)]);
  const REAL t = cm_getr(s.rh(sr::kRhTemp)), p = cm_getr(s.rh(sr::kRhPres));
  auto live = [] {
    INTEGER n = 0;
    for (INTEGER k = 1; k <= ISRNOS(); ++k) n += ISRSTA(k) >= sr::kNormal ? 1 : 0;
    return n;
  };
  const INTEGER before = live();
  REAL cv = kUndefReal;
  CVCOMP(copy, cv);
  ASSERT_FALSE(is_undef(cv));
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), copy);
  EXPECT_EQ(live(), before) << "no stream left behind";

  const Pr pr{y};
  const REAL va = pr.z(t, p) * kGasConstant * t / p;
  const REAL tm = t + 0.5, pm = pr.p(tm, va);
  const REAL h = 1e-3 * tm, dv = 1e-5 * va;
  const REAL dpdt = (pr.p(tm + h, va) - pr.p(tm - h, va)) / (2 * h);
  const REAL dpdv = (pr.p(tm, va + dv) - pr.p(tm, va - dv)) / (2 * dv);
  // Engine enthalpy at (tm +- 0.5 K, pm).
  auto enth = [&](REAL tt) {
    SRSET(copy, kSrWritable);
    cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), tt);
    cm_setr(g_head.cur(sr::kWork).rh(sr::kRhPres), pm);
    INTEGER e = 0;
    ENTHAL(e);
    return cm_getr(g_head.cur(sr::kWork).rh(sr::kRhEnth));
  };
  const REAL cp = (enth(tm + 0.5) - enth(tm - 0.5)) / 1.0;
  const REAL expect = cp + tm * dpdt * dpdt / dpdv;
  EXPECT_NEAR(cv, expect, 1e-3 * expect);
  EXPECT_GT(cp - cv, kGasConstant) << "a dense gas: Cp - Cv above R";
  // A copy without a temperature: no Cv, and no stream left behind.
  SRSET(copy, kSrWritable);
  cm_setr(g_head.cur(sr::kWork).rh(sr::kRhTemp), kUndefReal);
  cv = 1.0;
  CVCOMP(copy, cv);
  EXPECT_TRUE(is_undef(cv));
  EXPECT_EQ(live(), before);
  SRKILL(copy);
  // A number without a stream gives the undefined real.
  cv = 1.0;
  CVCOMP(ISRNOS() + 3, cv);
  EXPECT_TRUE(is_undef(cv));
}

// The trace lines at GDP word 111 reach the report.
TEST_F(SrProp, CvTrace) {
  ReportCapture report(dir() + "/trace.pds");
  ASSERT_TRUE(report.open());
  g_gdp.w(gdp::kVapPressTrace) = 1;
  REAL cv = kUndefReal;
  CVCOMP(no("WARM GAS"), cv);
  g_gdp.w(gdp::kVapPressTrace) = 0;
  const std::string text = report.text();
  EXPECT_FALSE(is_undef(cv));
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), no("WARM GAS"));
  for (const char* label : {" DELP,PSTEP=", " TA,TB,PA,PB=", " V1,V2,HA,HB=", " PV1,PV2=", " HA,HB="})
    EXPECT_NE(text.find(label), std::string::npos) << label;
}

// ---------------------------------------------------------------------------
// RVPTVP with counting stand-ins.

struct Counts {
  int spetvp = 0, stmtbp = 0, spervp = 0, sperv1 = 0, sperv2 = 0, idlrvp = 0;
  std::vector<REAL> temps;
  INTEGER method = 0;
  INTEGER d86_method = 0;  // the D86 method handed to the curve
  REAL slope = 0, tvp = 0;
} g_counts;

void fake_spetvp(INTEGER, INTEGER, INTEGER, REAL t, const REAL*, REAL*, REAL*, INTEGER& ierr, REAL& tvp) {
  ++g_counts.spetvp;
  g_counts.temps.push_back(t);
  ierr = 0;
  tvp = 10.0 * t;
}
void fake_stmtbp(INTEGER&, INTEGER, INTEGER& ierr, INTEGER, INTEGER, INTEGER method, INTEGER, INTEGER,
                 const INTEGER*, REAL, REAL, REAL&, REAL&, INTEGER&, const REAL*, const REAL*,
                 const REAL*, REAL*, REAL*, REAL*, REAL* curve, REAL*) {
  ++g_counts.stmtbp;
  g_counts.d86_method = method;
  ierr = 0;
  for (int k = 0; k < 21; ++k) curve[k] = 300.0 + 3.0 * k;
}
void fake_spervp(INTEGER m, INTEGER, REAL slope, REAL tvp, REAL& rvp) {
  ++g_counts.spervp;
  g_counts.method = m;
  g_counts.slope = slope;
  g_counts.tvp = tvp;
  rvp = 1.0;
}
void fake_sperv1(INTEGER, INTEGER, INTEGER, const REAL*, REAL tvp, INTEGER&, REAL& rvp) {
  ++g_counts.sperv1;
  g_counts.tvp = tvp;
  rvp = 3.0;
}
void fake_sperv2(INTEGER m, INTEGER, INTEGER, INTEGER, const REAL*, REAL, INTEGER&, REAL& rvp) {
  ++g_counts.sperv2;
  g_counts.method = m;
  rvp = 4.0;
}
void fake_idlrvp(INTEGER code, INTEGER, INTEGER, const REAL*, INTEGER, REAL& vin, REAL& vout) {
  ++g_counts.idlrvp;
  g_counts.method = code;
  g_counts.tvp = vout;
  vin = 7.0;
}

class Rvp : public SrProp {
 protected:
  void SetUp() override {
    SrProp::SetUp();
    g_counts = Counts{};
    g_rvp_routes = {fake_spetvp, fake_stmtbp, fake_spervp, fake_sperv1, fake_sperv2, fake_idlrvp};
    SRSET(no("CONDENSATE"), kSrWritable);
    temp_ = g_gcl.r(gcl::kVapPressReal);
    method_ = g_gcl.w(gcl::kVapPressOption);
    curve_ = g_prob.o(popt::kPetroOption);
  }
  void TearDown() override {
    g_rvp_routes = rvp_routes_default();
    g_gcl.r(gcl::kVapPressReal) = temp_;
    g_gcl.w(gcl::kVapPressOption) = method_;
    g_prob.o(popt::kPetroOption) = curve_;
    SrProp::TearDown();
  }
  REAL temp_ = 0;
  INTEGER method_ = 0, curve_ = 0;
};

TEST_F(Rvp, RequestZeroGivesNoReid) {
  g_gcl.r(gcl::kVapPressReal) = 300.0;
  g_gcl.w(gcl::kVapPressOption) = 1;
  REAL rvp = 5.0, tvp = 0.0;
  RVPTVP(rvp, tvp, 0);
  EXPECT_TRUE(is_undef(rvp));
  EXPECT_EQ(tvp, 3000.0);
  EXPECT_EQ(g_counts.spetvp, 1);
  EXPECT_EQ(g_counts.spervp + g_counts.sperv1 + g_counts.sperv2 + g_counts.idlrvp, 0);
}

TEST_F(Rvp, OneTrueVapourPressureAtTheReferenceTemperature) {
  g_gcl.w(gcl::kVapPressOption) = 3;
  for (REAL t : {kRvpTemp, kRvpTemp + 0.005, 300.0}) {
    SCOPED_TRACE(t);
    g_counts = Counts{};
    g_gcl.r(gcl::kVapPressReal) = t;
    REAL rvp = 0, tvp = 0;
    RVPTVP(rvp, tvp, 1);
    EXPECT_EQ(g_counts.spetvp, t == 300.0 ? 2 : 1);
    EXPECT_EQ(g_counts.tvp, t == 300.0 ? 10.0 * kRvpTemp : 10.0 * t);
    EXPECT_EQ(rvp, 3.0);
  }
}

TEST_F(Rvp, MethodDispatch) {
  g_gcl.r(gcl::kVapPressReal) = kRvpTemp;
  struct Case {
    INTEGER method, curve_option;
    REAL rvp;
    int spervp, sperv1, sperv2, idlrvp, stmtbp;
  } cases[] = {
      {1, 0, 1.0, 1, 0, 0, 0, 1}, {2, 0, 1.0, 1, 0, 0, 0, 1}, {3, 0, 3.0, 0, 1, 0, 0, 1},
      {4, 0, 4.0, 0, 0, 1, 0, 1}, {5, 0, 4.0, 0, 0, 1, 0, 1}, {6, 0, 4.0, 0, 0, 1, 0, 1},
      {7, 0, 7.0, 0, 0, 0, 1, 0}, {0, 0, kUndefReal, 0, 0, 0, 0, 0},
      {8, 0, kUndefReal, 0, 0, 0, 0, 0},
      // Without the curve the correlations have no slope: undefined.
      {1, 6, kUndefReal, 0, 0, 0, 0, 0}, {3, 6, 3.0, 0, 1, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "method " << k.method << " option " << k.curve_option);
    g_counts = Counts{};
    g_gcl.w(gcl::kVapPressOption) = k.method;
    g_prob.o(popt::kPetroOption) = k.curve_option;
    REAL rvp = -5.0, tvp = 0;
    RVPTVP(rvp, tvp, 1);
    if (is_undef(k.rvp)) {
      EXPECT_TRUE(is_undef(rvp));
    } else {
      EXPECT_EQ(rvp, k.rvp);
    }
    EXPECT_EQ(g_counts.spervp, k.spervp);
    EXPECT_EQ(g_counts.sperv1, k.sperv1);
    EXPECT_EQ(g_counts.sperv2, k.sperv2);
    EXPECT_EQ(g_counts.idlrvp, k.idlrvp);
    EXPECT_EQ(g_counts.stmtbp, k.stmtbp);
    if (k.stmtbp == 1) {
      EXPECT_EQ(g_counts.d86_method, k.curve_option);  // option word 5
    }
    if (k.spervp == 1) {
      EXPECT_EQ(g_counts.method, k.method);
      EXPECT_DOUBLE_EQ(g_counts.slope, 0.6);  // (points 4 - 2) / 10
      EXPECT_EQ(g_counts.tvp, 10.0 * kRvpTemp);
    }
    if (k.sperv2 == 1) {
      EXPECT_EQ(g_counts.method, k.method);
    }
    if (k.idlrvp == 1) {
      EXPECT_EQ(g_counts.method, 404);
      EXPECT_EQ(g_counts.tvp, 300.0);
    }
  }
}

// The library's own routines answer: the true vapour pressure of the
// condensate at the options' temperature is its bubble point (checked with
// the vapour-pressure routines), and the Reid value follows the method.
TEST_F(SrProp, VapourPressuresFromTheLibrary) {
  SRSET(no("CONDENSATE"), kSrWritable);
  const INTEGER m = g_gcl.w(gcl::kVapPressOption);
  const REAL t = g_gcl.r(gcl::kVapPressReal);
  g_gcl.w(gcl::kVapPressOption) = 3;
  g_gcl.r(gcl::kVapPressReal) = kRvpTemp;
  REAL rvp = 0, tvp = 0;
  RVPTVP(rvp, tvp, 1);
  g_gcl.w(gcl::kVapPressOption) = m;
  g_gcl.r(gcl::kVapPressReal) = t;
  // A condensate of methane to n-butane at 100 F: some thousand kPa.
  EXPECT_GT(tvp, 1000.0);
  EXPECT_LT(tvp, 10000.0);
  EXPECT_FALSE(is_undef(rvp));
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), no("CONDENSATE"));
}

}  // namespace
}  // namespace tvx
