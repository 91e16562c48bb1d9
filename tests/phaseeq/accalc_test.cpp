// Poynting factor and virial saturated-vapour fugacity coefficient against
// their defining expressions and central differences in T.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "phaseeq/accalc.hpp"
#include "runtime/irdiff.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;
constexpr REAL kR = kGasConstant;  // kJ/(kmol K)

// Psat(T) and V(T) of two liquids as smooth test functions (Antoine-like
// vapour pressure in kPa, linear molar volume in m3/kmol).
REAL accalc_psat(int i, REAL t) { return std::exp((i == 0 ? 16.5 : 14.2) - (i == 0 ? 3800 : 3100) / t); }
REAL vol(int i, REAL t) { return (i == 0 ? 0.018 : 0.089) * (1 + 9e-4 * (t - 298.15)); }

void poynting(REAL t, REAL p, RVec& lp, RVec& dlp) {
  RVec ps(2), dps(2), v(2), dv(2);
  const REAL h = 1e-4;
  for (int i = 0; i < 2; ++i) {
    ps[i] = accalc_psat(i, t);
    v[i] = vol(i, t);
    dps[i] = (accalc_psat(i, t + h) - accalc_psat(i, t - h)) / (2 * h);
    dv[i] = (vol(i, t + h) - vol(i, t - h)) / (2 * h);
  }
  TLPOYN(dps.data(), dv.data(), 2, p, ps.data(), t, v.data(), lp.data(), dlp.data(), 1);
}

TEST(Poynting, ValueAndTemperatureDerivative) {
  for (REAL p : {101.325, 5000.0}) {
    RVec lp(2), dlp(2), up(2), dn(2), junk(2);
    const REAL t = 350, h = 1e-3;
    poynting(t, p, lp, dlp);
    poynting(t + h, p, up, junk);
    poynting(t - h, p, dn, junk);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(lp[i], (p - accalc_psat(i, t)) * vol(i, t) / (kR * t), 1e-15);
      EXPECT_NEAR(dlp[i], (up[i] - dn[i]) / (2 * h), 1e-9);
    }
  }
  // Derivative flag 0 leaves the derivative vector alone.
  RVec ps = {50, 60}, v = {0.02, 0.03}, lp(2), dlp = {7, 7};
  TLPOYN(nullptr, nullptr, 2, 100, ps.data(), 300, v.data(), lp.data(), dlp.data(), 0);
  EXPECT_EQ(dlp[0], 7.0);
}

TEST(VirialSaturatedVapour, DiagonalOfPackedArrayAndDerivative) {
  // Packed B (m3/kmol): B11, B12, B22; B_ii(T) = b0 - b1/T.
  auto bpack = [](REAL t) { return RVec{-1.2 + 300 / t, 9.9, -0.6 + 90 / t}; };
  auto dbpack = [](REAL t) { return RVec{-300 / (t * t), 9.9, -90 / (t * t)}; };
  auto run = [&](REAL t, RVec& lf, RVec& dlf) {
    const REAL h = 1e-4;
    RVec ps(2), dps(2);
    for (int i = 0; i < 2; ++i) {
      ps[i] = accalc_psat(i, t);
      dps[i] = (accalc_psat(i, t + h) - accalc_psat(i, t - h)) / (2 * h);
    }
    const RVec b = bpack(t), db = dbpack(t);
    TLVPHO(b.data(), db.data(), dps.data(), 2, ps.data(), t, lf.data(), dlf.data());
  };
  RVec lf(2), dlf(2), up(2), dn(2), junk(2);
  const REAL t = 360, h = 1e-3;
  run(t, lf, dlf);
  run(t + h, up, junk);
  run(t - h, dn, junk);
  const RVec b = bpack(t);
  EXPECT_NEAR(lf[0], b[0] * accalc_psat(0, t) / (kR * t), 1e-15);
  EXPECT_NEAR(lf[1], b[2] * accalc_psat(1, t) / (kR * t), 1e-15);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(dlf[i], (up[i] - dn[i]) / (2 * h), 1e-9);
}

}  // namespace
}  // namespace tvx
