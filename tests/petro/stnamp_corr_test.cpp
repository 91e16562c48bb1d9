// The refinery correlations reached through the named-property dispatch on
// a thermo set whose generic set carries their blend codes: octane with
// group data read from the set, the harmonic smoke point and the
// luminometer number from it, the cloud-point index, the cold filter
// plugging point, the heating value with the set's sulfur, and the codes
// that give no value.
#include <gtest/gtest.h>

#include <cmath>

#include "petro/ronmon.hpp"
#include "petro/stanhv.hpp"
#include "petro/stnamp.hpp"
#include "petro/stsmok.hpp"
#include "rctest.hpp"

namespace tvx::rctest {
namespace {

// Hydrocarbons only (no water): C1, C2, C3, nC4.
const RVec kStnampCorrX = {0.1, 0.2, 0.3, 0.4, 0.0, 0.0, 0.0};

class Named : public RcDb {
 protected:
  static REAL named(INTEGER k, const RVec& x = kStnampCorrX) {
    REAL v = -7.0;
    STNAMP(k, x.data(), kNc, v, 1500.0);
    return v;
  }
  // Liquid-volume weights of kStnampCorrX, normalised.
  static RVec volume_weights(const RVec& x) {
    RVec w(x.size());
    REAL s = 0.0;
    for (int i = 1; i <= kNc; ++i) s += w[static_cast<std::size_t>(i - 1)] = volume(i, x[static_cast<std::size_t>(i - 1)]);
    for (REAL& e : w) e /= s;
    return w;
  }
  static REAL vol_sum(const RVec& x, const RVec& v) {
    const RVec w = volume_weights(x);
    REAL s = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) s += w[i] * v[i];
    return s;
  }
};

TEST_F(Named, OctaneFromTheSetsGroupData) {
  // Group table read from the set: olefins OLE1 (volume basis); AROT is on a
  // mole basis, so ARO1 serves; saturates PART. Rows normalised:
  // C1, C2 saturates; C3 0.6 olefin, 0.4 saturate; nC4 0.2 aromatic, 0.8
  // saturate.
  const std::vector<std::array<REAL, 3>> u = {{0, 0, 1}, {0, 0, 1}, {0.6, 0, 0.4}, {0, 0.2, 0.8},
                                              {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  const RVec w = volume_weights(kStnampCorrX);
  RVec g(3 * kNc), b(kNc), h(kNc * kNc), d(kNc);
  for (int i = 0; i < kNc; ++i)
    for (int c = 0; c < 3; ++c) g[static_cast<std::size_t>(c * kNc + i)] = u[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)];
  REAL expect = 0.0;
  RONSSI(45, rbb::kVolume, kStnampCorrX.data(), w.data(), kRon.data(), kNc, 3, g.data(), b.data(), h.data(), d.data(), 0,
         expect);
  EXPECT_NEAR(named(45), expect, 1e-10);
  // The group table itself, as loaded from the set.
  RVec loaded(3 * kNc, -1.0);
  RONLD1(0, kNc, loaded.data());
  for (std::size_t k = 0; k < loaded.size(); ++k) EXPECT_NEAR(loaded[k], g[k], 1e-12) << k;
  // The olefin-saturate pair of C3 raises the blend above the linear one;
  // MON with code 372 is the linear blend.
  EXPECT_GT(named(45), vol_sum(kStnampCorrX, kRon));
  EXPECT_NEAR(named(46), vol_sum(kStnampCorrX, kRon), 1e-10);
}

TEST_F(Named, SmokeLuminometerCloudCfppHeatingValue) {
  // Harmonic smoke point: the stored values are reciprocals.
  const REAL sp = 1.0 / vol_sum(kStnampCorrX, kSmoke);
  EXPECT_NEAR(named(7), sp, 1e-10);
  // Luminometer number 373 from that smoke point.
  EXPECT_NEAR(named(52), (3.009 - 0.0104 * sp) * sp - 12.03, 1e-9);
  // Cloud point 373: the Rankine power index of the volume-blended index.
  const REAL tr = std::pow(vol_sum(kStnampCorrX, kCloudIdx), kCloudA) * std::exp(6.39693 - 9.21034 * kCloudA);
  EXPECT_NEAR(named(2), (tr - 460.0 + 459.67) / 1.8, 1e-9);
  // Cold filter plugging point 371: the power law of the blend sum.
  EXPECT_NEAR(named(67), std::pow(10.0, kCfppA * (std::log10(vol_sum(kStnampCorrX, kCfpp)) - kCfppB)), 1e-9);
  // Heating value with the set's sulfur (mass basis, mass per cent).
  REAL m = 0.0, ms = 0.0;
  for (int i = 1; i <= kNc; ++i) {
    m += kStnampCorrX[static_cast<std::size_t>(i - 1)] * comp(i).mw;
    ms += kStnampCorrX[static_cast<std::size_t>(i - 1)] * comp(i).mw * kSulfur[static_cast<std::size_t>(i - 1)];
  }
  REAL with = 0.0;
  net_heating_value(rbl::kOwn, kStnampCorrX.data(), kNc, ms / m, with);
  EXPECT_NEAR(named(88), with, 1e-9 * std::fabs(with));
  REAL without = 0.0;
  net_heating_value(rbl::kOwn, kStnampCorrX.data(), kNc, 0.0, without);
  EXPECT_LT(named(88), without);  // sulfur lowers it
}

TEST_F(Named, CodesWithoutAValue) {
  EXPECT_EQ(named(3), kUndefReal);   // pour point, 372
  EXPECT_EQ(named(47), kUndefReal);  // refractive index, 373
  // A composition without hydrocarbons: no smoke point, so no luminometer
  // number; no liquid volume for the octane model.
  const RVec nitrogen = {0, 0, 0, 0, 1.0, 0, 0};
  EXPECT_EQ(named(7, nitrogen), kUndefReal);
  EXPECT_EQ(named(52, nitrogen), kUndefReal);
  // A thermo set without refinery data.
  use(sstest::kSetTwoLiquid);
  for (INTEGER k : {2, 7, 45, 52, 67, 88}) EXPECT_EQ(named(k), kUndefReal) << k;
}

}  // namespace
}  // namespace tvx::rctest
