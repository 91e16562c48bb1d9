// Stream property codes 601-749: refinery properties of a phase, the user
// property, missing sets and properties (undefined), zero flow (0), and
// the volumetric rate and density of a phase against VOLUME and mass rates
// formed here, the combined liquid with free water included.
#include "petro/spe600.hpp"

#include <array>
#include <cmath>

#include "petro/ssprop.hpp"
#include "rptest.hpp"

namespace tvx::rptest {
namespace {

class Spe600 : public RpDb {
 protected:
  static REAL code(const char* id, INTEGER c, INTEGER phase = 0, INTEGER option = 0, INTEGER user = 0,
                   REAL rarg = 320.0) {
    std::array<INTEGER, spw::kOperandLen> op{};
    op[spw::kKind - 1] = 1;
    op[spw::kWhich - 1] = 0;
    op[spw::kStream - 1] = ISRNO(id);
    op[spw::kPhase - 1] = phase;
    op[p600::kVolumeWord - 1] = option;
    op[spw::kCode - 1] = c;
    op[p600::kUserWord - 1] = user;
    INTEGER status = 5;
    REAL value = -7.0;
    SPE600(1, op.data(), spw::kOperandLen, status, value, 0, rarg);
    EXPECT_EQ(status, 5);
    return value;
  }
  struct Vol {
    REAL ta = 0, tb = 0, va = 0, vb = 0, la = 0, lb = 0;
  };
  static Vol volume(const char* id) {
    SRSET(ISRNO(id), kSrReadOnly);
    Vol v;
    INTEGER st = 0;
    VOLUME(v.ta, v.tb, v.va, v.vb, v.la, v.lb, st);
    return v;
  }
  static REAL mw(const RVec& x) {
    REAL m = 0.0;
    for (int i = 1; i <= kNc; ++i) m += x[static_cast<std::size_t>(i - 1)] * comp(i).mw;
    return m;
  }
  // Mean molecular weight over the components but water, renormalised.
  static REAL mw_dry(const RVec& x) {
    REAL m = 0.0, s = 0.0;
    for (int i = 1; i < sstest::kWater; ++i) {
      m += x[static_cast<std::size_t>(i - 1)] * comp(i).mw;
      s += x[static_cast<std::size_t>(i - 1)];
    }
    return m / s;
  }
};

TEST_F(Spe600, RefineryPropertiesOfAPhase) {
  const RVec& z = sstest::kZ;
  const RVec& y = sstest::kY;
  EXPECT_NEAR(code("SPLIT", 605), blend_sum(z, kSulfur, 1), 1e-12);
  EXPECT_NEAR(code("SPLIT", 605, 1), blend_sum(y, kSulfur, 1), 1e-12);
  EXPECT_NEAR(code("SPLIT", 701, 0, 0, 3), blend_sum(z, kUser3, 2), 1e-12);
  EXPECT_NEAR(code("SPLIT", 636), -1.2, 1e-12);
  // Missing property, missing user property, a set the stream's thermo set
  // lacks: undefined, not a value a spec would take as met.
  EXPECT_EQ(code("SPLIT", 603), kUndefReal);
  EXPECT_EQ(code("SPLIT", 701, 0, 0, 4), kUndefReal);
  EXPECT_EQ(code("SPLIT2", 605), kUndefReal);
  EXPECT_EQ(code("SPLIT2", 601), kUndefReal);
  // No flow: 0 for every refinery code.
  for (INTEGER c : {601, 605, 701}) EXPECT_EQ(code("ZERO", c, 0, 0, 3), 0.0) << c;
  // Kinematic viscosity (code 601): the set's KVIS data are code-377 double
  // logarithm indexes at 313.15 and 373.15 K, blended by liquid volume;
  // between the two temperatures there is no value.
  auto dlog = [](REAL idx, bool first) {
    const REAL zz = std::exp(std::exp(idx * std::log(10.0)));
    return first ? zz - 0.6 : 0.5 * (zz - 1.1 + std::sqrt((1.1 - zz) * (1.1 - zz) + 0.8));
  };
  EXPECT_NEAR(code("SPLIT", 601, 0, 0, 0, 313.15), dlog(blend_sum(z, kKvis1, 3), true), 1e-10);
  EXPECT_NEAR(code("SPLIT", 601, 0, 0, 0, 373.15), dlog(blend_sum(z, kKvis2, 3), false), 1e-10);
  EXPECT_EQ(code("SPLIT", 601, 0, 0, 0, 320.0), kUndefReal);
  // Codes without a value.
  for (INTEGER c : {702, 720, 747}) EXPECT_EQ(code("SPLIT", c), 0.0) << c;
  // The method set current before is current again.
  EXPECT_EQ(g_ths.current_set, sstest::kSetPr);
}

TEST_F(Spe600, VolumetricRateAndDensityOfEachPhase) {
  const Vol v = volume("SPLIT");
  ASSERT_GT(v.va, 0.0);
  ASSERT_GT(v.la, 0.0);
  const REAL f = sstest::kRate, fv = sstest::kFv, fl = sstest::kFl, fw = sstest::kFw;
  const RVec& x = sstest::kX;
  const RVec& y = sstest::kY;
  const RVec& z = sstest::kZ;
  const REAL xw = x[sstest::kWater - 1], yw = y[sstest::kWater - 1], zw = z[sstest::kWater - 1];
  // The combined liquid: hydrocarbon liquid and free water, normalised.
  RVec comb(kNc);
  REAL sum = 0.0;
  for (int i = 0; i < kNc; ++i) {
    comb[static_cast<std::size_t>(i)] = f * fl * x[static_cast<std::size_t>(i)] + (i + 1 == sstest::kWater ? f * fw : 0.0);
    sum += comb[static_cast<std::size_t>(i)];
  }
  for (REAL& e : comb) e /= sum;
  struct Case {
    const char* what;
    INTEGER phase, option;
    REAL vol, mass;
  };
  const Case cases[] = {
      {"vapour, water-free", 1, 0, v.va, f * fv * (1 - yw) * mw_dry(y)},
      {"vapour, whole", 1, 10000, v.vb, f * fv * mw(y)},
      {"liquid with free water, water-free", 2, 20000, v.la, f * fl * (1 - xw) * mw_dry(comb)},
      {"liquid with free water, whole", 2, 10000, v.lb, f * (fl + fw) * mw(comb)},
      {"whole stream, water-free", 0, 0, v.ta, f * (1 - zw) * mw_dry(z)},
      {"whole stream, whole", 5, 11000, v.tb, f * mw(z)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(code("SPLIT", 748, c.phase, c.option), c.vol);
    EXPECT_NEAR(code("SPLIT", 749, c.phase, c.option), c.mass / c.vol, 1e-12 * c.mass / c.vol);
  }
}

TEST_F(Spe600, NoVapourGivesZeroRateAndDensity) {
  const Vol v = volume("DRYLIQ");
  ASSERT_EQ(v.va, 0.0);
  for (INTEGER option : {0, 10000}) {
    EXPECT_EQ(code("DRYLIQ", 748, 1, option), 0.0);
    EXPECT_EQ(code("DRYLIQ", 749, 1, option), 0.0);
  }
  // Its liquid has no water: both digits give F f M.
  const RVec& x = sstest::kXDry;
  EXPECT_NEAR(code("DRYLIQ", 749, 2, 0), sstest::kRate * mw(x) / v.la, 1e-12 * mw(x) * 100 / v.la);
}

}  // namespace
}  // namespace tvx::rptest
