// The free-water split FLASHW against a Rachford-Rice solution and the water
// balance worked by hand, the alike-phase test DZCHEK, the bracket steps of
// FLASHZ and the Newton polish DRICE.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datamgr/entblk.hpp"
#include "flash/flashk.hpp"
#include "flash/flwrk.hpp"
#include "flash3/flashw.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/fcinit.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;

// Water saturation state and component list of one split: 4 components,
// water at position 4 (or none).
class Flashw : public ::testing::Test {
 protected:
  void SetUp() override {
    g_tol = TolBlock{};
    water_ = g_head.water;
    xwd_ = g_ths.xwd;
    ywd_ = g_ths.ywd;
  }
  void TearDown() override {
    g_head.water = water_;
    g_ths.xwd = xwd_;
    g_ths.ywd = ywd_;
  }
  // Saturation fractions with Kw = YWD/XWD written into k.
  void water(INTEGER w, REAL xwd, REAL ywd) {
    g_head.water = w;
    g_ths.xwd = xwd;
    g_ths.ywd = ywd;
    if (w > 0) k[static_cast<std::size_t>(w - 1)] = ywd / xwd;
  }
  struct Fractions {
    REAL ftotlq, fliqhc, fwater, fvapor, g;
  };
  struct Split : Fractions {
    RVec x, y;
  };
  Split split(INTEGER mode, REAL zw, const Fractions& f) {
    Split s;
    static_cast<Fractions&>(s) = f;
    s.x = s.y = RVec(z.size(), -7.0);
    FLASHW(0, static_cast<INTEGER>(z.size()), mode, zw, s.ftotlq, s.fliqhc, s.fwater, s.fvapor,
           s.g, z.data(), s.x.data(), s.y.data(), k.data());
    return s;
  }
  RVec z = {0.5, 0.2, 0.1, 0.2};
  RVec k = {5.0, 1.4, 0.1, 1.0};
  INTEGER water_ = 0;
  REAL xwd_ = 0, ywd_ = 0;
};

// Without water the split at the Rachford-Rice vapour fraction has no
// residual and FLASHK's compositions; each component balances.
TEST_F(Flashw, NoWaterIsRachfordRice) {
  water(0, 1.0, 0.0);
  k[3] = 0.02;
  RVec xr(4), yr(4);
  REAL v = 0;
  INTEGER it = 0, ierr = -1;
  FLASHK(4, z.data(), k.data(), 1e-15, xr.data(), yr.data(), v, it, ierr);
  ASSERT_EQ(ierr, flk::kTwoPhase);
  for (INTEGER mode : {fws::kKeepWater, fws::kKeepLiquid}) {
    const Split s = split(mode, 0.2, {0, 1.0 - v, 0.7, 0, 0});
    EXPECT_EQ(s.fwater, 0.0);
    EXPECT_NEAR(s.fvapor, v, 1e-15);
    EXPECT_NEAR(s.g, 0.0, 1e-12);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(s.x[i], xr[i], 1e-12);
      EXPECT_NEAR(s.y[i], yr[i], 1e-12);
      EXPECT_NEAR(s.fliqhc * s.x[i] + s.fvapor * s.y[i], z[i], 1e-15);
    }
  }
  // Mode 2 at the same fractions: the same root.
  const Split f = split(fws::kFixedTotals, 0.2, {1.0 - v, 0.0, 0.0, v, 0});
  EXPECT_NEAR(f.fliqhc, 1.0 - v, 1e-15);
  EXPECT_NEAR(f.g, 0.0, 1e-12);
}

// Water present: below saturation no free water; above it the free water
// is what saturating the liquid (XWD) and the vapour (YWD) leaves, the
// liquid holds XWD and the vapour YWD of water, and z = L x + V y + W e(w).
TEST_F(Flashw, FreeWaterAboveSaturation) {
  water(4, 0.002, 0.01);
  struct Case {
    REAL zw, fliqhc;
    bool free;
  } cases[] = {{0.2, 0.3, true}, {0.05, 0.6, true}, {0.004, 0.4, false}, {0.0, 0.4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zw);
    const REAL scale = (1.0 - c.zw) / 0.8;
    z = {0.5 * scale, 0.2 * scale, 0.1 * scale, c.zw};
    const RVec z0 = z;
    for (INTEGER mode : {fws::kKeepWater, fws::kKeepLiquid}) {
      const Split s = split(mode, c.zw, {0, c.fliqhc, 0.9, 0, 0});
      const REAL want = c.free ? (c.zw - 0.002 * c.fliqhc - 0.01 * (1.0 - c.fliqhc)) / 0.99 : 0.0;
      EXPECT_NEAR(s.fwater, want, 1e-15);
      EXPECT_EQ(s.fliqhc, c.fliqhc);
      EXPECT_NEAR(s.ftotlq, c.fliqhc + s.fwater, 1e-15);
      EXPECT_NEAR(s.fvapor, 1.0 - s.ftotlq, 1e-15);
      if (c.free) {
        EXPECT_NEAR(s.x[3], 0.002, 1e-14);
        EXPECT_NEAR(s.y[3], 0.01, 1e-14);
      } else {
        // Unsaturated: the dissolved water stays below XWD.
        EXPECT_LE(s.x[3], 0.002);
      }
      for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(z[i], z0[i]);  // water entry restored exactly
        const REAL free = i == 3 ? s.fwater : 0.0;
        EXPECT_NEAR(s.fliqhc * s.x[i] + s.fvapor * s.y[i] + free, z0[i], 1e-15);
      }
      // The residual is the Rachford-Rice sum of the split.
      REAL sx = 0, sy = 0;
      for (std::size_t i = 0; i < 4; ++i) sx += s.x[i], sy += s.y[i];
      EXPECT_NEAR(s.g, sy - sx, 1e-15);
    }
  }
}

// An overfull liquid: mode 0 keeps the water and cuts the hydrocarbon
// liquid, mode 1 keeps the hydrocarbon liquid and cuts the water.
TEST_F(Flashw, OverfullLiquidByMode) {
  water(4, 0.002, 0.01);
  z = {0.1, 0.1, 0.1, 0.7};
  const Split s0 = split(fws::kKeepWater, 0.7, {0, 0.5, 0, 0, 0});
  const REAL fw = (0.7 - 0.002) / 0.998;  // recomputed with the liquid full
  EXPECT_NEAR(s0.fwater, fw, 1e-15);
  EXPECT_NEAR(s0.fliqhc, 1.0 - fw, 1e-15);
  EXPECT_EQ(s0.ftotlq, 1.0);
  EXPECT_EQ(s0.fvapor, 0.0);
  const Split s1 = split(fws::kKeepLiquid, 0.7, {0, 0.5, 0, 0, 0});
  EXPECT_EQ(s1.fliqhc, 0.5);
  EXPECT_EQ(s1.fwater, 0.5);
  EXPECT_EQ(s1.fvapor, 0.0);
  EXPECT_GT(s0.fwater + s0.fliqhc, 1.0 - 1e-15);
}

// Near-pure water (z and XWD above 0.999999): all free water when Kw <= 1,
// none above; a feed that is all free water returns the water-only
// residual and leaves x and y alone; mode 2 returns Kw - 1.
TEST_F(Flashw, NearPureWater) {
  z = {0.0, 0.0, 0.0, 1.0};
  for (REAL kw : {0.8, 1.0, 1.3}) {
    SCOPED_TRACE(kw);
    water(4, 1.0, kw);
    const Split s = split(fws::kKeepWater, 1.0, {0, 0.0, 0, 0, 0});
    if (kw <= 1.0) {
      EXPECT_EQ(s.fwater, 1.0);
      EXPECT_EQ(s.fvapor, 0.0);
      EXPECT_EQ(s.g, (kw - 1.0) * 1.0 / 1.0);
      EXPECT_EQ(s.x[3], -7.0);  // untouched
    } else {
      EXPECT_EQ(s.fwater, 0.0);
      EXPECT_EQ(s.fvapor, 1.0);
      EXPECT_NEAR(s.y[3], 1.0, 1e-15);
    }
    const Split f = split(fws::kFixedTotals, 1.0, {0.4, 0, 0, 0.6, 0});
    EXPECT_EQ(f.g, kw - 1.0);
  }
}

// Mode 2 (total liquid and vapour fixed): the flagged residuals. Free water
// given on entry with no hydrocarbon liquid is kept and the residual is
// FTOTLQ - FWATER; free water beyond the total liquid is cut to it and the
// residual is the (negative) excess FTOTLQ - FWATER before the cut;
// otherwise the split sums.
TEST_F(Flashw, FixedTotalsFlaggedResiduals) {
  water(4, 0.002, 0.01);
  z = {0.3, 0.2, 0.1, 0.4};
  const Split kept = split(fws::kFixedTotals, 0.4, {0.5, 0.0, 0.3, 0.5, 0});
  EXPECT_EQ(kept.fwater, 0.3);
  EXPECT_NEAR(kept.g, 0.2, 1e-15);
  EXPECT_NEAR(kept.fliqhc, 0.2, 1e-15);
  const Split cut = split(fws::kFixedTotals, 0.4, {0.1, 0.2, 0.0, 0.9, 0});
  // (0.4 - 0.002*0.1 - 0.01*0.9)/0.998 > 0.1: cut to the total liquid.
  EXPECT_EQ(cut.fwater, 0.1);
  EXPECT_NEAR(cut.g, 0.1 - (0.4 - 0.002 * 0.1 - 0.01 * 0.9) / 0.998, 1e-15);
  EXPECT_NEAR(cut.fliqhc, 0.0, 1e-15);
  const Split sum = split(fws::kFixedTotals, 0.4, {0.6, 0.2, 0.0, 0.4, 0});
  const REAL fw = (0.4 - 0.002 * 0.6 - 0.01 * 0.4) / 0.998;
  EXPECT_NEAR(sum.fwater, fw, 1e-15);
  EXPECT_NEAR(sum.fliqhc, 0.6 - fw, 1e-15);
  REAL sx = 0, sy = 0;
  for (std::size_t i = 0; i < 4; ++i) sx += sum.x[i], sy += sum.y[i];
  EXPECT_NEAR(sum.g, sy - sx, 1e-15);
}

TEST(Dzchek, Table) {
  g_tol = TolBlock{};
  const INTEGER water = g_head.water;
  g_head.water = 3;
  struct Row {
    RVec k;
    REAL zv, zl, fv, fl;
    INTEGER kritic;
  } rows[] = {
      {{1.2, 0.9, 50.0}, 0.50, 0.49, 0.5, 0.5, 0},    // alike; water's K ignored
      {{1.2, 0.9, 1.0}, 0.50, 0.45, 0.5, 0.5, 1},     // DZ 0.05 >= 0.02, both below 1... see below
      {{1.2, 0.9, 1.0}, 1.10, 1.05, 0.5, 0.5, 1},     // DZ 0.05, both Z above 1
      {{1.2, 0.9, 1.0}, 1.10, 1.05, 1e-7, 1.0, 0},    // one phase: tolerance 0.1
      {{30.0, 0.9, 1.0}, 0.50, 0.50, 0.5, 0.5, 1},    // K spread beyond a factor of 10
      {{1.2, 0.9, 1.0}, 0.30, 0.80, 0.5, 0.5, 0},     // DZ negative with Z below 1
  };
  // Row 2: DZ = 0.05 is not below 0.02 and is not below t, so it stays 1.
  for (const Row& r : rows) {
    const INTEGER flags[3] = {1, 1, 1};
    INTEGER kritic = -1;
    REAL dz = 0;
    DZCHEK(flags, r.k.data(), r.zv, r.zl, r.fv, r.fl, kritic, 0, dz, 3);
    EXPECT_EQ(kritic, r.kritic) << r.k[0] << ' ' << r.zv << ' ' << r.zl;
    EXPECT_EQ(dz, r.zv - r.zl);
  }
  // An absent component (flag 0) is left out of the spread.
  const INTEGER flags[3] = {1, 0, 1};
  const RVec k = {1.2, 1e-5, 1.0};
  INTEGER kritic = -1;
  REAL dz = 0;
  DZCHEK(flags, k.data(), 0.5, 0.5, 0.5, 0.5, kritic, 0, dz, 3);
  EXPECT_EQ(kritic, 0);
  g_head.water = water;
}

// First proposals, the bracket, its closing and the step limit.
TEST(Flashz, Steps) {
  g_tol = TolBlock{};
  REAL x1 = 0, x2 = 0, x3 = 0, g1 = 0, g2 = 0, g3 = 0;
  INTEGER it = 0, ff = -1, jump = -1;
  REAL x = 0.5;
  FLASHZ(it, 60, x, x1, x2, x3, g1, g2, g3, 0.3, 0.9, ff, jump);
  EXPECT_EQ(x, 0.0);  // too much vapour wanted: no liquid next
  EXPECT_EQ(jump, fwz::kContinue);
  it = 0;
  x = 0.5;
  FLASHZ(it, 60, x, x1, x2, x3, g1, g2, g3, -0.3, 0.9, ff, jump);
  EXPECT_EQ(x, 0.9);  // the restart value
  // A residual rising with x, g = x - 0.4, from x = 0.5: the bracket closes on 0.4.
  it = 0;
  x = 0.5;
  int steps = 0;
  do {
    FLASHZ(it, 60, x, x1, x2, x3, g1, g2, g3, x - 0.4, 1.0, ff, jump);
    ++steps;
  } while (jump == fwz::kContinue && std::fabs(x - 0.4) > 0.0);
  EXPECT_EQ(ff, 0);
  EXPECT_NEAR(x, 0.4, 1e-6);
  EXPECT_LE(steps, 60);
  EXPECT_LE(x1, 0.4 + 1e-12);
  EXPECT_GE(x3, 0.4 - 1e-12);
  // The 61st step of a limit of 60 fails.
  it = 60;
  FLASHZ(it, 60, x, x1, x2, x3, g1, g2, g3, 0.1, 1.0, ff, jump);
  EXPECT_EQ(it, 61);
  EXPECT_EQ(ff, 1);
  EXPECT_EQ(jump, fwz::kLimit);
  // A closed bracket: sign change across a width below 1e-6 relative.
  it = 5;
  x1 = 0.4;
  g1 = 1e-9;
  x3 = 0.4 + 1e-8;
  g3 = -1e-9;
  x = 0.4 + 1e-9;
  FLASHZ(it, 60, x, x1, x2, x3, g1, g2, g3, -1e-10, 1.0, ff, jump);
  EXPECT_EQ(jump, fwz::kClosed);
  EXPECT_EQ(ff, 0);
}

// DRICE's liquid fraction is FLASHK's root within the residual tolerance,
// its compositions are single-precision values, and the last L stays in the
// flash solver word.
TEST(Drice, RootAndSinglePrecision) {
  struct Case {
    RVec z, k;
  } cases[] = {{{0.5, 0.2, 0.1, 0.2}, {5.0, 1.4, 0.1, 0.02}},
               {{0.5, 0.5}, {1.5, 0.6}},
               {{0.3, 0.3, 0.4}, {200.0, 0.9, 1e-4}}};
  for (const Case& c : cases) {
    const INTEGER n = static_cast<INTEGER>(c.z.size());
    RVec xr(c.z.size()), yr(c.z.size()), x(c.z.size()), y(c.z.size());
    REAL v = 0;
    INTEGER it = 0, ierr = -1;
    FLASHK(n, c.z.data(), c.k.data(), 1e-15, xr.data(), yr.data(), v, it, ierr);
    ASSERT_EQ(ierr, flk::kTwoPhase);
    DRICE(0.5, c.k.data(), c.z.data(), x.data(), y.data(), 1e-12, n, 0, 6);
    const REAL l = g_flsol.liquid;
    // |F(L)| <= 1e-12 and F' >= sum z (K-1)^2/K^2 bound the distance to the root.
    EXPECT_NEAR(l, 1.0 - v, 1e-10);
    for (std::size_t i = 0; i < c.z.size(); ++i) {
      EXPECT_EQ(x[i], static_cast<REAL>(static_cast<SINGLE>(x[i])));
      EXPECT_EQ(y[i], static_cast<REAL>(static_cast<SINGLE>(y[i])));
      EXPECT_NEAR(x[i], xr[i], 1e-7 * xr[i] + 1e-12);
      EXPECT_NEAR(y[i], yr[i], 1e-7 * yr[i] + 1e-12);
    }
  }
  // All K equal 1: a zero slope stops at the start value.
  const RVec z = {0.5, 0.5}, k = {1.0, 1.0};
  RVec x(2), y(2);
  DRICE(0.3, k.data(), z.data(), x.data(), y.data(), -1.0, 2, 0, 6);
  EXPECT_EQ(g_flsol.liquid, 0.3);
}

}  // namespace
}  // namespace tvx
