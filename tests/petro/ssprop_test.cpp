// Component sums over a range with and without water, the free-water
// removal, the basis-code defaults and component numbers, on the sample
// gas plant's component constants.
#include "petro/ssprop.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "petro/setphc.hpp"
#include "sstest.hpp"
#include "thermo/copnum.hpp"
#include "thermo/sxprop.hpp"

namespace tvx::sstest {
namespace {

// The composition of the table: water 0.3 of it.
const RVec kSspropComp = {0.1, 0.2, 0.3, 0.1, 0.0, 0.0, 0.3};

class SsProp : public SsDb {
 protected:
  // Column value of component i for a mole-weighted code.
  static REAL column(INTEGER code, int i) {
    const BuildComponent& c = comp(i);
    switch (code) {
      case sxk::kMw: return c.mw;
      case sxk::kTc: return c.tc;
      case sxk::kPc: return c.pc;
      case sxk::kZc: return c.zc;
      case sxk::kOmega: return c.omega;
      case sxk::kTb: return c.tb;
      default: return 0.0;
    }
  }
  // The averages formed from their definitions over components first..last,
  // water left out when dry.
  static void expect(INTEGER code, INTEGER first, INTEGER last, bool dry, REAL& prop, REAL& amount) {
    REAL n = 0, m = 0, v = 0, p = 0;
    for (int i = static_cast<int>(first); i <= last; ++i) {
      if (dry && i == kWater) continue;
      const REAL x = kSspropComp[static_cast<std::size_t>(i - 1)];
      n += x;
      m += x * comp(i).mw;
      v += x * comp(i).mw / comp(i).sg;
      p += x * column(code, i);
    }
    const REAL sg = v > 0 ? m / v : 0.0;  // SG = sum x M / sum (x M / SG)
    amount = n;
    switch (code) {
      case sxk::kNone: prop = 1.0; break;
      case sxk::kSg: prop = sg; amount = 1.0; break;
      case sxk::kStdDens: prop = sg * 999.014; amount = 1.0; break;
      case sxk::kApi: prop = 141.5 / sg - 131.5; amount = 1.0; break;
      case sxk::kStdVol: prop = v / 999.014 / n; break;
      default: prop = p / n; break;
    }
  }
};

// Every code over a range holding the water component and one without it:
// the water-free sums leave water out, or equal the totals.
TEST_F(SsProp, EveryCodeWithWaterInsideAndOutsideTheRange) {
  const INTEGER codes[] = {0, 1, 2, 3, 4, 5, 101, 102, 103, 104, 105};
  struct Range {
    INTEGER first, last;
    bool wet;
  };
  for (Range r : {Range{1, 7, true}, Range{2, 4, false}})
    for (INTEGER code : codes) {
      SCOPED_TRACE(testing::Message() << "code " << code << " range " << r.first << ".." << r.last);
      const SsSums s = ssprop(code, r.first, r.last, kWater, kSspropComp.data(), 0, 0);
      REAL p = 0, a = 0, pd = 0, ad = 0;
      expect(code, r.first, r.last, false, p, a);
      expect(code, r.first, r.last, r.wet, pd, ad);
      EXPECT_TRUE(near_rel(s.prop, p, 1e-13));
      EXPECT_TRUE(near_rel(s.amount, a, 1e-13));
      EXPECT_TRUE(near_rel(s.prop_dry, pd, 1e-13));
      EXPECT_TRUE(near_rel(s.amount_dry, ad, 1e-13));
      if (!r.wet) {
        EXPECT_EQ(s.prop_dry, s.prop);
        EXPECT_EQ(s.amount_dry, s.amount);
      }
      EXPECT_EQ(s.extra, 0.0);
    }
}

// n-butane alone: SG 0.584, 110.8 degrees API (GPSA Engineering Data Book,
// 12th ed., Fig. 23-2); the mean molecular weight is its own.
TEST_F(SsProp, NormalButaneAlone) {
  const RVec x = {0, 0, 0, 1.0, 0, 0, 0};
  EXPECT_NEAR(ssprop(sxk::kApi, 1, kNc, kWater, x.data(), 0, 0).prop, 110.8, 0.1);
  EXPECT_NEAR(ssprop(sxk::kSg, 1, kNc, kWater, x.data(), 0, 0).prop, 0.584, 0.001);
  EXPECT_NEAR(ssprop(sxk::kMw, 1, kNc, kWater, x.data(), 0, 0).prop, 58.123, 1e-12);
}

// Switch 1: sums, not averages; the amount sums and the extra amount 1.0,
// except for code 0, whose amount sums stay.
TEST_F(SsProp, SwitchOneGivesSums) {
  const SsSums m = ssprop(sxk::kMw, 1, kNc, kWater, kSspropComp.data(), 1, 0);
  REAL mass = 0;
  for (int i = 1; i <= kNc; ++i) mass += kSspropComp[static_cast<std::size_t>(i - 1)] * comp(i).mw;
  EXPECT_TRUE(near_rel(m.prop, mass, 1e-14));
  EXPECT_TRUE(near_rel(m.prop_dry, mass - 0.3 * comp(kWater).mw, 1e-14));
  EXPECT_EQ(m.amount, 1.0);
  EXPECT_EQ(m.amount_dry, 1.0);
  EXPECT_EQ(m.extra, 1.0);
  const SsSums a = ssprop(sxk::kNone, 1, kNc, kWater, kSspropComp.data(), 1, 0);
  EXPECT_TRUE(near_rel(a.amount, 1.0, 1e-15));
  EXPECT_TRUE(near_rel(a.amount_dry, 0.7, 1e-14));
  EXPECT_EQ(a.prop, 1.0);
}

// A volume sum of 0 leaves SG and API at 0; an unknown code gives zeros.
TEST_F(SsProp, EmptyVolumeAndUnknownCode) {
  const RVec zero(kNc, 0.0);
  const SsSums s = ssprop(sxk::kApi, 1, kNc, kWater, zero.data(), 0, 0);
  EXPECT_EQ(s.prop, 0.0);
  EXPECT_EQ(s.prop_dry, 0.0);
  for (INTEGER code : {-1, 6, 100, 106}) {
    const SsSums u = ssprop(code, 1, kNc, kWater, kSspropComp.data(), 0, 0);
    EXPECT_EQ(u.prop, 0.0);
    EXPECT_EQ(u.amount, 0.0);
  }
}

// Mapping flag 1 on internal numbers that are not the positions: position k
// carries the internal number 10 (8 - k), so internal numbers 30..50 are
// positions 5, 4, 3 and water (position 7) is number 10.
TEST_F(SsProp, MappingFlagTurnsInternalNumbersIntoPositions) {
  const INTEGER codes = co_descriptor(1).ivec(4);
  std::vector<INTEGER> saved(kNc);
  for (int k = 1; k <= kNc; ++k) {
    saved[static_cast<std::size_t>(k - 1)] = cm_geti(codes + k);
    cm_seti(codes + k, 10 * (8 - k));
  }
  const SsSums s = ssprop(sxk::kMw, 30, 50, kWater, kSspropComp.data(), 0, 1);
  const SsSums w = ssprop(sxk::kNone, 10, 30, kWater, kSspropComp.data(), 0, 1);
  for (int k = 1; k <= kNc; ++k) cm_seti(codes + k, saved[static_cast<std::size_t>(k - 1)]);
  const REAL m = 0.3 * comp(3).mw + 0.1 * comp(4).mw;
  EXPECT_TRUE(near_rel(s.prop, m / 0.4, 1e-14));
  EXPECT_EQ(s.prop_dry, s.prop);  // water outside 30..50
  // 10..30: water, carbon dioxide, nitrogen (0.3 in all), water 0.3 of it.
  EXPECT_TRUE(near_rel(w.amount, 0.3, 1e-14));
  EXPECT_EQ(w.amount_dry, 0.0);
}

// Entries beyond the equilibrium components (second-class solids) go to the
// extra amount of code 1 and nowhere else.
TEST_F(SsProp, SolidEntriesGoToTheExtraAmount) {
  const INTEGER saved = g_co.w(co::kSolids2);
  g_co.w(co::kSolids2) = 2;  // positions 6 and 7 stand for solids
  const RVec x = {0.1, 0.2, 0.3, 0.1, 0.2, 0.25, 0.35};
  const SsSums m = ssprop(sxk::kMw, 1, kNc, 0, x.data(), 1, 0);
  const SsSums a = ssprop(sxk::kNone, 1, kNc, 0, x.data(), 0, 0);
  g_co.w(co::kSolids2) = saved;
  REAL mass = 0;
  for (int i = 1; i <= 5; ++i) mass += x[static_cast<std::size_t>(i - 1)] * comp(i).mw;
  EXPECT_TRUE(near_rel(m.prop, mass, 1e-14));
  const SsSums e = [&] {
    g_co.w(co::kSolids2) = 2;
    const SsSums r = ssprop(sxk::kMw, 1, kNc, 0, x.data(), 0, 0);
    g_co.w(co::kSolids2) = saved;
    return r;
  }();
  EXPECT_TRUE(near_rel(e.extra, 0.6, 1e-14));
  EXPECT_TRUE(near_rel(a.amount, 0.9, 1e-14));
  EXPECT_EQ(a.extra, 0.0);
}

// The free-water bands: none below 1e-10, scaled up to 0.9999995, all water
// above (dry factor 0, composition unscaled, water entry less 1.0).
TEST(Edldry, FreeWaterBands) {
  const RVec x = {0.2, 0.3, 0.5};
  struct Case {
    INTEGER iwat;
    REAL w, w_out, dry, scale;
  };
  const Case cases[] = {
      {2, 5e-11, 0.0, 1.0, 1.0},
      {2, 0.2, 0.2, 0.8, 1.0 / 0.8},
      {2, 0.9999995, 0.9999995, 1.0 - 0.9999995, 1.0 / (1.0 - 0.9999995)},
      {2, 0.9999996, 1.0, 0.0, 1.0},
      {0, 0.3, 0.0, 1.0, 1.0},  // no water component: a copy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "iwat " << c.iwat << " w " << c.w);
    RVec out(3, -9.0);
    REAL dry = -1, w = c.w;
    EDLDRY(c.iwat, x.data(), out.data(), dry, w, 3);
    EXPECT_EQ(w, c.w_out);
    EXPECT_NEAR(dry, c.dry, 1e-15);
    for (int k = 0; k < 3; ++k) {
      const REAL want = (c.iwat == k + 1 ? x[static_cast<std::size_t>(k)] - c.w_out
                                         : x[static_cast<std::size_t>(k)]) * c.scale;
      EXPECT_NEAR(out[static_cast<std::size_t>(k)], want, 1e-9 * std::fabs(c.scale));
    }
  }
  // Below 1e-10 the composition is returned unchanged.
  RVec out(3);
  REAL dry = 0, w = 1e-11;
  EDLDRY(2, x.data(), out.data(), dry, w, 3);
  EXPECT_EQ(out, x);
}

TEST(Idfbas, ZeroDigitsBecomeOne) {
  struct Case {
    INTEGER in, out;
  };
  for (Case c : {Case{0, 10110}, Case{211, 10211}, Case{20000, 20110}, Case{25327, 25327},
                 Case{1005, 11115}, Case{20301, 20311}}) {
    INTEGER code = c.in;
    EXPECT_EQ(IDFBAS(code), c.out) << c.in;
    EXPECT_EQ(code, c.out);
  }
}

TEST_F(SsProp, ComponentNumberToInternalNumber) {
  for (INTEGER n = 1; n <= kNc; ++n) {
    INTEGER code = 0;
    COPNUM(n, 1, code);
    EXPECT_EQ(ICPRNT(n), code);
  }
  EXPECT_EQ(ICPRNT(0), 0);
  EXPECT_EQ(ICPRNT(-3), 0);
  EXPECT_EQ(ICPRNT(kNc + 5), 0);
}

}  // namespace
}  // namespace tvx::sstest
