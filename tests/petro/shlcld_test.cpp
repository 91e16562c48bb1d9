// Company cold-flow methods: the Cedar transforms of a blended index at the
// D86 50 per cent point (378) or on their own (379), the Birch entry (385,
// 386) with its 4-byte copies, and both behind the cloud, pour, freeze and
// CFPP routines, the named dispatch and the stream evaluation.
#include "petro/shlcld.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "cedartest.hpp"
#include "company/cvmeth.hpp"
#include "datamgr/cminit.hpp"
#include "petro/cloudp.hpp"
#include "petro/cvreid.hpp"
#include "petro/stmtbp.hpp"
#include "petro/stnamp.hpp"
#include "tests/company/pkgfake.hpp"

namespace tvx::cedartest {
namespace {

class ColdDb : public CedarDb {
 protected:
  RVec x_ = petroleum_cut_composition();
  std::vector<REAL> curve() {
    std::vector<REAL> c(kCurvePoints);
    EXPECT_EQ(composition_curve(crv::kD86, x_.data(), kNc, 0, c.data()), 0);
    return c;
  }
};

TEST_F(ColdDb, CedarTransformsOfTheBlendedIndex) {
  const std::vector<REAL> c = curve();
  const REAL s = blend_sum(x_, kReidIdx, rbb::kVolume);
  // 378 at point 11 (50 per cent) of the D86 curve: the transform's inverse
  // at that point gives the blend sum back, at point 10 it would not.
  const INTEGER probe = ICMGTR(kNc, 0);
  INTEGER p = probe;
  CMFRER(p);
  REAL t = -7.0;
  SHLCLD(rbl::kCedarReid, rbb::kVolume, x_.data(), kReidIdx.data(), kNc, t);
  REAL want = 0.0, back = 0.0, s10 = 0.0, sum = s;
  CVREID(1, sum, want, c[10]);
  EXPECT_NEAR(t, want, 1e-12 * want);
  CVREID(2, back, t, c[10]);
  EXPECT_NEAR(back, s, 1e-9 * s);
  CVREID(2, s10, t, c[9]);
  EXPECT_GT(std::fabs(s10 - s), 1e-3 * s);
  EXPECT_GT(t, 150.0);
  EXPECT_LT(t, 400.0);
  // 379 on its own: T = 338.15 - 135 / S.
  const REAL g = blend_sum(x_, kGibbsIdx, rbb::kVolume);
  SHLCLD(rbl::kCedarGibbs, rbb::kVolume, x_.data(), kGibbsIdx.data(), kNc, t);
  EXPECT_NEAR(t, 338.15 - 135.0 / g, 1e-9);
  // The arena holds what it held: the curve's work is given back.
  EXPECT_EQ(ICMGTR(kNc, 0), probe);
  p = probe;
  CMFRER(p);
  // Other codes leave the value.
  for (INTEGER code : {rbl::kLinear, rbl::kOwn, rbl::kBirchCold, 380}) {
    t = -7.0;
    SHLCLD(code, rbb::kVolume, x_.data(), kReidIdx.data(), kNc, t);
    EXPECT_EQ(t, -7.0) << code;
  }
}

TEST_F(ColdDb, NoCurveOrZeroKelvinIsUndefined) {
  REAL t = -7.0;
  // A blend sum of 0: both transforms give 0 K, which is no temperature.
  const RVec zero(kNc, 0.0);
  for (INTEGER code : {rbl::kCedarReid, rbl::kCedarGibbs}) {
    t = -7.0;
    SHLCLD(code, rbb::kVolume, x_.data(), zero.data(), kNc, t);
    EXPECT_EQ(t, kUndefReal) << code;
  }
  // 378 without a D86 curve: water only, or the package's D86 method.
  RVec water(kNc, 0.0);
  water[kPetroWater - 1] = 1.0;
  t = -7.0;
  SHLCLD(rbl::kCedarReid, rbb::kVolume, water.data(), kReidIdx.data(), kNc, t);
  EXPECT_EQ(t, kUndefReal);
  g_prob.o(cvo::kD86Method) = cvo::kPackageD86;
  t = -7.0;
  SHLCLD(rbl::kCedarReid, rbb::kVolume, x_.data(), kReidIdx.data(), kNc, t);
  EXPECT_EQ(t, kUndefReal);
  // 379 needs no curve.
  SHLCLD(rbl::kCedarGibbs, rbb::kVolume, x_.data(), kGibbsIdx.data(), kNc, t);
  EXPECT_GT(t, 0.0);
}

// A Birch package that records its cold-flow call and answers.
struct ColdLog {
  int calls = 0;
  INTEGER kind = 0, nc = 0;
  SINGLE a = 0, preset = 0;
  std::vector<SINGLE> arr[5];
  bool answer = true;
};
ColdLog g_cold;
void fake_mbcold(void* kind, void* x, void* v, void* m, void* s, void* tb, void* nc, void* a, void* res) {
  ++g_cold.calls;
  g_cold.kind = *static_cast<INTEGER*>(kind);
  g_cold.nc = *static_cast<INTEGER*>(nc);
  g_cold.a = *static_cast<SINGLE*>(a);
  g_cold.preset = *static_cast<SINGLE*>(res);
  void* arrays[5] = {x, v, m, s, tb};
  for (int k = 0; k < 5; ++k) {
    const SINGLE* p = static_cast<SINGLE*>(arrays[k]);
    g_cold.arr[k].assign(p, p + g_cold.nc);
  }
  if (g_cold.answer) *static_cast<SINGLE*>(res) = 250.5f;
}

TEST_F(ColdDb, BirchEntryGetsFourByteCopies) {
  pkgtest::TableSwap<BirchEntries> swap(g_pkg_mob);
  g_pkg_mob.MBCOLD = fake_mbcold;
  const INTEGER probe = ICMGTS(kNc, 0);
  INTEGER p = probe;
  CMFRES(p);
  for (INTEGER code : {rbl::kBirchCold, rbl::kBirchCold2}) {
    g_cold = ColdLog{};
    REAL value = -7.0;
    MOBCLD(code, x_.data(), kReidIdx.data(), kNc, kBirchA, value);
    ASSERT_EQ(g_cold.calls, 1);
    EXPECT_EQ(value, 250.5);
    EXPECT_EQ(g_cold.kind, code == rbl::kBirchCold ? 1 : 2);
    EXPECT_EQ(g_cold.nc, kNc);
    EXPECT_EQ(g_cold.a, static_cast<SINGLE>(kBirchA));
    EXPECT_EQ(g_cold.preset, static_cast<SINGLE>(kUndefReal));
    for (int i = 1; i <= kNc; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      EXPECT_EQ(g_cold.arr[0][k], static_cast<SINGLE>(x_[k])) << i;
      EXPECT_EQ(g_cold.arr[1][k], static_cast<SINGLE>(kReidIdx[k])) << i;
      EXPECT_EQ(g_cold.arr[2][k], static_cast<SINGLE>(comp(i).mw)) << i;
      EXPECT_EQ(g_cold.arr[3][k], static_cast<SINGLE>(comp(i).sg)) << i;
      EXPECT_EQ(g_cold.arr[4][k], static_cast<SINGLE>(comp(i).tb)) << i;
    }
  }
  // A result the package leaves unwritten is undefined; the five arrays
  // went back to the arena.
  g_cold.answer = false;
  REAL value = -7.0;
  MOBCLD(rbl::kBirchCold, x_.data(), kReidIdx.data(), kNc, kBirchA, value);
  EXPECT_EQ(value, kUndefReal);
  EXPECT_EQ(ICMGTS(kNc, 0), probe);
}

TEST_F(ColdDb, ColdFlowRoutinesAndTheStreamEvaluation) {
  // The inert Birch entry: undefined from every routine that reaches it.
  for (INTEGER code : {rbl::kBirchCold, rbl::kBirchCold2}) {
    using Routine = void (*)(INTEGER, INTEGER, const REAL*, const REAL*, INTEGER, REAL, REAL, REAL&);
    for (Routine r : {Routine{CLOUDP}, Routine{POURPT}, Routine{FREZPT}, Routine{STCFPP}}) {
      REAL value = -7.0;
      r(code, rbb::kVolume, x_.data(), kReidIdx.data(), kNc, kBirchA, 0.0, value);
      EXPECT_EQ(value, kUndefReal) << code;
    }
  }
  // Cloud (378) and pour (379) points of set 1, named and stored.
  REAL cloud = 0.0, pour = 0.0;
  SHLCLD(rbl::kCedarReid, rbb::kVolume, x_.data(), kReidIdx.data(), kNc, cloud);
  SHLCLD(rbl::kCedarGibbs, rbb::kVolume, x_.data(), kGibbsIdx.data(), kNc, pour);
  REAL v = 0.0;
  STNAMP(rpn::kClou, x_.data(), kNc, v, 101.325);
  EXPECT_EQ(v, cloud);
  STNAMP(rpn::kPour, x_.data(), kNc, v, 101.325);
  EXPECT_EQ(v, pour);
  const std::vector<REAL> none = {kUndefReal, kUndefReal};
  EXPECT_EQ(evaluated(x_, {rpn::kClou, rpn::kPour}), (std::vector<REAL>{cloud, pour}));
  use(kSetExact);  // 385, 386
  EXPECT_EQ(evaluated(x_, {rpn::kClou, rpn::kPour}), none);
}
}  // namespace
}  // namespace tvx::cedartest
