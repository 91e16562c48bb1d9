// Refinery index properties of the Cedar edition (ring, aromatic, structure
// and grade indices, Ramsbottom residue, V50, viscosity index, refractive
// index and the octane transform) through the named property dispatch on a
// generic set, with the edition gate that keeps them closed in the
// standard edition.
#include <gtest/gtest.h>

#include <cmath>

#include "cedartest.hpp"
#include "company/cvmeth.hpp"
#include "petro/refind.hpp"
#include "petro/stmtbp.hpp"
#include "petro/stnamp.hpp"
#include "petro/stvind.hpp"
#include "tests/company/pkgfake.hpp"

namespace tvx::cedartest {
namespace {

using pkgtest::EditionGuard;

REAL named(INTEGER k, const RVec& x) {
  REAL v = -7.0;
  STNAMP(k, x.data(), kNc, v, 101.325);
  return v;
}

TEST(IndexCorrelations, RingAromaticStructureGrade) {
  // Ring index, hand evaluation of R = 283 [1 / (0.894 exp(-43.04/T -
  // 20070/T^2)) - 1 / (0.99913 SG - 0.007 S)] at 500 K, SG 0.85, S 1 wt %:
  // 37.8501; R of -67.5 (1000 K, SG 0.7) clips to 0, 173.4 (300 K, SG 1) to 100.
  REAL r = -7.0;
  RINGIX(500.0, 0.85, 1.0, r);
  EXPECT_NEAR(r, 37.8500953, 1e-6);
  RINGIX(1000.0, 0.7, 0.0, r);
  EXPECT_EQ(r, 0.0);
  RINGIX(300.0, 1.0, 0.0, r);
  EXPECT_EQ(r, 100.0);
  // Aromatic index: ring index 40, M 200, CH 6.5 gives 11.9114 by hand;
  // CH 2 gives -397 (clipped to 0), ring index 100 with CH 1000 166.8 (100).
  struct Case {
    REAL ridx, m, ch, want;
  };
  const Case cases[] = {
      {40.0, 200.0, 6.5, 11.9114219}, {40.0, 200.0, 2.0, 0.0}, {100.0, 200.0, 1000.0, 100.0},
      {40.0, 200.0, 0.0, 0.0},        {40.0, 200.0, -1.0, 0.0},  // CH <= 0
      {40.0, 3.0, 6.5, 0.0},          {40.0, 2.5, 6.5, 0.0},     // M <= 3: no denominator
      {40.0, 2.0, 6.5, 0.0},
  };
  for (const Case& c : cases) {
    REAL a = -7.0;
    ARINDX(c.ridx, c.m, c.ch, a);
    EXPECT_NEAR(a, c.want, 1e-6) << c.ridx << " " << c.m << " " << c.ch;
  }
  // Structure and grade indices at 73.30 / 8.86 cSt: 419.07 ln V40 - 578.28
  // ln V100 - 278.36 = 259.8167 and -45.097 ln V40 + 117.413 ln V100 +
  // 0.5756 = 63.0458; a viscosity of 0 (or below) at either temperature
  // gives none.
  REAL s = 0.0, g = 0.0;
  SINDEX(kU, kY, s);
  GINDEX(kU, kY, g);
  EXPECT_NEAR(s, 259.8166513, 1e-6);
  EXPECT_NEAR(g, 63.0457505, 1e-6);
  for (auto [v40, v100] : {std::pair{0.0, kY}, {kU, 0.0}, {-1.0, kY}, {kUndefReal, kY}}) {
    SINDEX(v40, v100, s);
    GINDEX(v40, v100, g);
    EXPECT_EQ(s, kUndefReal) << v40 << " " << v100;
    EXPECT_EQ(g, kUndefReal) << v40 << " " << v100;
  }
}

class IndexDb : public CedarDb {
 protected:
  RVec x_ = petroleum_cut_composition();
  // D86 50 per cent point of x, its gravity and weight with water, and its
  // water-free gravity.
  REAL t50() {
    std::vector<REAL> curve(kCurvePoints);
    EXPECT_EQ(composition_curve(crv::kD86, x_.data(), kNc, 0, curve.data()), 0);
    return curve[10];
  }
  REAL weight() const {
    REAL m = 0.0;
    for (int i = 1; i <= kNc; ++i) m += x_[static_cast<std::size_t>(i - 1)] * comp(i).mw;
    return m;
  }
  REAL gravity(bool with_water) const {
    REAL m = 0.0, v = 0.0;
    for (int i = 1; i <= kNc; ++i) {
      if (!with_water && i == kPetroWater) continue;
      const REAL mi = x_[static_cast<std::size_t>(i - 1)] * comp(i).mw;
      m += mi;
      v += mi / comp(i).sg;
    }
    return m / v;
  }
};

TEST_F(IndexDb, CedarEditionComputesTheIndices) {
  EditionGuard cedar(edition::kCedar);
  // ASTM D2270 worked example through the code-377 blend at the widened
  // temperatures: 73.30 / 8.86 cSt gives VI 92.4.
  EXPECT_NEAR(named(rpx::kVind, x_), 92.4, 0.05);
  EXPECT_NEAR(named(rpx::kSind, x_), 259.8166513, 1e-6);
  EXPECT_NEAR(named(rpx::kGind, x_), 63.0457505, 1e-6);
  EXPECT_NEAR(named(rpx::kRcr, x_), 1.0, 1e-12);  // CCR 1.459 wt %
  // 377 answers only at a reference temperature: none at 50 C.
  EXPECT_EQ(named(rpx::kV50, x_), kUndefReal);
  // Ring index from T50, the gravity with water and the mass-blended
  // sulfur; aromatic index on top of it with M (water included) and CH.
  const REAL s = blend_sum(x_, kSulfur, rbb::kMass);
  ASSERT_GT(s, 0.0);
  REAL ridx = 0.0, aidx = 0.0;
  RINGIX(t50(), gravity(true), s, ridx);
  ARINDX(ridx, weight(), kCh, aidx);
  ASSERT_GT(ridx, 0.0);
  ASSERT_LT(ridx, 100.0);
  EXPECT_NEAR(named(rpx::kRind, x_), ridx, 1e-9);
  EXPECT_NEAR(named(rpx::kArin, x_), aidx, 1e-9);
  // Refractive index from T50 and the water-free gravity.
  REAL ri = 0.0;
  REFIND(t50(), gravity(false), ri);
  EXPECT_GT(ri, 1.3);
  EXPECT_NEAR(named(47, x_), ri, 1e-12);
  // Octanes: every component at index 0.5 blends to 0.5, the midpoint B.
  EXPECT_NEAR(named(45, x_), kRonB, 1e-9);
  EXPECT_NEAR(named(46, x_), kMonB, 1e-9);
}

TEST_F(IndexDb, StandardEditionLeavesThemUndefined) {
  for (INTEGER k : kIndexProps) EXPECT_EQ(named(k, x_), kUndefReal) << k;
  for (INTEGER k : {45, 46, 47}) EXPECT_EQ(named(k, x_), kUndefReal) << k;  // 378
  use(kSetExact);
  EXPECT_EQ(named(47, x_), kUndefReal);  // 387
}

TEST_F(IndexDb, MissingPropertiesKeepThePreset) {
  EditionGuard cedar(edition::kCedar);
  // Reference temperatures stored as 313.15 and 373.15 K are not the
  // widened 4-byte constants: the code-377 blend gives no viscosity. CCR
  // and CHRA with code 373 give no value; no sulfur in the set: S = 0.
  use(kSetExact);
  for (INTEGER k : {rpx::kSind, rpx::kGind}) EXPECT_EQ(named(k, x_), kUndefReal) << k;
  for (INTEGER k : {rpx::kV50, rpx::kVind}) EXPECT_EQ(named(k, x_), kUndefReal) << k;
  EXPECT_EQ(named(rpx::kRcr, x_), 0.0);
  EXPECT_EQ(named(rpx::kArin, x_), 0.0);
  REAL ridx = 0.0;
  RINGIX(t50(), gravity(true), 0.0, ridx);
  EXPECT_NEAR(named(rpx::kRind, x_), ridx, 1e-9);
  // Nothing the routines read is in the set.
  use(kSetMissing);
  EXPECT_NEAR(named(rpx::kRind, x_), ridx, 1e-9);  // needs nothing but the curve
  for (INTEGER k : {rpx::kRcr, rpx::kArin, rpx::kSind, rpx::kGind}) EXPECT_EQ(named(k, x_), 0.0) << k;
  for (INTEGER k : {rpx::kV50, rpx::kVind}) EXPECT_EQ(named(k, x_), kUndefReal) << k;
  // Without a D86 curve the ring-based indices keep their preset, and the
  // refractive index stays undefined.
  use(kSetCedar);
  g_prob.o(cvo::kD86Method) = cvo::kPackageD86;
  EXPECT_EQ(named(rpx::kRind, x_), 0.0);
  EXPECT_EQ(named(rpx::kArin, x_), 0.0);
  EXPECT_EQ(named(47, x_), kUndefReal);
}

TEST_F(IndexDb, OtherCodesTakeTheCommonBlend) {
  use(kSetCommon);
  for (INTEGER k : kIndexProps) {
    REAL want = kUndefReal;
    const REAL sum = blend_sum(x_, kCommonV, rbb::kVolume);
    if (k == rpx::kV50 || k == rpx::kSind) want = std::pow(10.0, kCommonA * (std::log10(sum) - kCommonB));
    else if (k != rpx::kVind && k != rpx::kRind) want = sum;
    // 373 is no common blend: the standard edition has no value, the
    // Cedar routines keep their preset (0 for RIND, undefined for VIND).
    const REAL cedar_want = k == rpx::kRind ? 0.0 : want;
    EXPECT_NEAR(named(k, x_), want, 1e-12 * std::fabs(want)) << k;
    EditionGuard cedar(edition::kCedar);
    EXPECT_NEAR(named(k, x_), cedar_want, 1e-12 * std::fabs(want)) << k;
  }
}

TEST_F(IndexDb, V50FromAnyTemperatureCorrelation) {
  // KVIS 371 from ASTM D341 constants set for 9.15 cSt at 50 C: V50 =
  // 33.5 log10 log10 (9.15 + 0.85) + 19.2 = 19.2.
  EditionGuard cedar(edition::kCedar);
  use(kSetD341);
  EXPECT_NEAR(named(rpx::kV50, x_), 19.2, 1e-9);
}

TEST_F(IndexDb, CedarStreamEvaluationKeepsValuesAtZero) {
  // RCR and ARIN of set 4 keep their preset 0: the Cedar edition stores
  // it (class 2 and 6, not temperatures); the standard edition has no value.
  use(kSetMissing);
  const std::vector<REAL> none = {kUndefReal, kUndefReal}, zero = {0.0, 0.0};
  EXPECT_EQ(evaluated(x_, {rpx::kRcr, rpx::kArin}), none);
  EditionGuard cedar(edition::kCedar);
  EXPECT_EQ(evaluated(x_, {rpx::kRcr, rpx::kArin}), zero);
}
// The Birch refractive index at 20 C: the package's answer, 4-byte.
struct Ri20Log {
  int calls = 0;
  SINGLE tb = 0, mw = 0, sg = 0, preset = 0;
  bool answer = false;
};
Ri20Log g_ri20;
void fake_mri20c(void* tb, void* mw, void* sg, void* res) {
  ++g_ri20.calls;
  g_ri20.tb = *static_cast<SINGLE*>(tb);
  g_ri20.mw = *static_cast<SINGLE*>(mw);
  g_ri20.sg = *static_cast<SINGLE*>(sg);
  g_ri20.preset = *static_cast<SINGLE*>(res);
  if (g_ri20.answer) *static_cast<SINGLE*>(res) = 1.4375f;
}

TEST_F(IndexDb, BirchRefractiveIndexReachesThePackage) {
  use(kSetExact);  // REFI with code 387
  EditionGuard birch(edition::kBirch);
  EXPECT_EQ(named(47, x_), kUndefReal);  // the inert entry writes nothing
  pkgtest::TableSwap<BirchEntries> swap(g_pkg_mob);
  g_pkg_mob.MRI20C = fake_mri20c;
  g_ri20 = Ri20Log{};
  g_ri20.answer = true;
  EXPECT_EQ(named(47, x_), 1.4375);
  ASSERT_EQ(g_ri20.calls, 1);
  EXPECT_EQ(g_ri20.preset, static_cast<SINGLE>(kUndefReal));
  EXPECT_FLOAT_EQ(g_ri20.sg, static_cast<SINGLE>(gravity(false)));
  EXPECT_GT(g_ri20.mw, 70.0f);
  // Code 387 outside the Birch edition: no call.
  {
    EditionGuard cedar(edition::kCedar);
    EXPECT_EQ(named(47, x_), kUndefReal);
  }
  EXPECT_EQ(g_ri20.calls, 1);
}

}  // namespace
}  // namespace tvx::cedartest
