// The default T,P flash (VFLASH type 1 on the sample) just below the bubble
// point of a light hydrocarbon feed with a trace of water, all of it
// dissolved: 0.1-0.7 % vapour at 353.6 K and 9.557-9.563 MPa. The vapour
// fraction of such a small vapour answers a change of its K-values a few
// hundred times over; the free-water flash's passes creep towards it and
// used to run out of passes there, while the rigorous route's split, on a
// looser K tolerance, is off its fugacities: the flash refused the states
// of a band about 5 kPa wide. Each answer is judged by the test's own
// Peng-Robinson cubic with the sample's constants (kij 0, as the sample's
// method set) under the water model of the sample's K-values: water
// dissolved in the vapour is an ideal-gas part of it, the vapour's
// water-free part standing at its own partial pressure P (1 - y_w), the
// liquid's at P, so that x_i phi_i(liquid's water-free part, P) =
// y_i phi_i(vapour's water-free part, P (1 - y_w)) for each hydrocarbon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/flash/svctest.hpp"
#include "tests/flash3/gbtest.hpp"
#include "tests/flashdrv/samplepr.hpp"

namespace tvx::svctest {
namespace {

class VflashWetBubble : public SvcDb {};

constexpr std::size_t kBandWater = 6;  // the sample's water, last of its components
const RVec kBandFeed = {0.35220221644015093, 0.022037131703960267, 0.12054551487510702,
                    0.37326837015157549, 0.027970774222979087, 0.10250783341303862,
                    0.0014681591931885079};
constexpr REAL kT = 353.56069946289062;  // K


REAL molar_mass(const RVec& x) {
  const std::vector<BuildComponent>& c = sample_components();
  REAL m = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) m += x[i] * c[i].mw;
  return m;
}

VfOut flash_at(REAL p) {
  VfIn in;
  in.z = kBandFeed;
  in.t = kT;
  in.p = p;
  return vflash(in);
}

// A split of the band: sound by the test's own cubic under the water model
// (equal fugacities, no phase below the liquid's tangent plane, the vapour
// the less dense), balanced, its vapour fraction between those of the
// answered states beside the band.
TEST_F(VflashWetBubble, SplitsInTheBandAnswerBetweenTheirNeighbours) {
  // Answered on either side of the band (the vapour fraction falls with P).
  const VfOut below = flash_at(9556750.0), above = flash_at(9562500.0);
  ASSERT_EQ(below.status, 0);
  ASSERT_EQ(above.status, 0);
  ASSERT_GT(below.fv, above.fv);
  ASSERT_GT(above.fv, 0.0);

  REAL fv_last = below.fv;
  for (const REAL p : {9557000.0, 9559500.0, 9562250.0}) {
    SCOPED_TRACE(p);
    const VfOut o = flash_at(p);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.fw, 0.0);  // the water dissolves
    EXPECT_LT(o.fv, fv_last);
    EXPECT_GT(o.fv, above.fv);
    fv_last = o.fv;
    // Closed balances, to the single precision of the fractions handed out.
    EXPECT_NEAR(o.fv + o.fl + o.fw, 1.0, 1e-7);
    for (std::size_t i = 0; i < kBandFeed.size(); ++i)
      EXPECT_NEAR(o.fv * o.xv[i] + o.fl * o.xl[i] + o.fw * o.xw[i], kBandFeed[i], 1e-7) << i;

    const REAL pk = p / 1000.0, yw = o.xv[kBandWater];
    ASSERT_GT(yw, 0.0);
    ASSERT_GT(o.xl[kBandWater], 0.0);
    const REAL pv = pk * (1.0 - yw);  // the vapour's water-free part stands here
    const RVec xd = dry_part(o.xl), yd = dry_part(o.xv), zd = dry_part(kBandFeed);
    const gbtest::Cubic::Phase liq = sample_pr().eval(xd, kT, pk, 0);
    const gbtest::Cubic::Phase vap = sample_pr().eval(yd, kT, pv, 0);
    // Equal fugacities of each hydrocarbon: the flash's K tolerance (3e-6)
    // and rounding.
    for (std::size_t i = 0; i < kBandWater; ++i)
      EXPECT_NEAR(std::log(o.xl[i]) + liq.lnphi[i], std::log(o.xv[i]) + vap.lnphi[i], 1e-5) << i;

    // No phase below the liquid's tangent plane: each trial minimised at
    // the vapour's pressure in the vapour's terms (the liquid's potentials
    // less ln(1 - y_w): the vapour itself lies on the plane), and at P on
    // the liquid root, where a second liquid is counted (a phase denser
    // than halfway between the two phases' compressibility factors; a
    // trial that ends on the vapour's one root there is the vapour, judged
    // at its own pressure by the first).
    RVec dv(kBandFeed.size(), -1e300), dl(kBandFeed.size(), -1e300);
    for (std::size_t i = 0; i < kBandWater; ++i) {
      dv[i] = std::log(o.xl[i]) + liq.lnphi[i] - std::log(1.0 - yw);
      dl[i] = std::log(xd[i]) + liq.lnphi[i];
    }
    REAL lowest = 1e300;
    for (const RVec& w : sample_pr().trials(zd, kT, pk, 3, 5)) {
      lowest = std::min(lowest, sample_pr().min_tpd(w, dv, kT, pv, 150, 0));
      RVec at;
      const REAL tpd = sample_pr().min_tpd(w, dl, kT, pk, 150, 2, &at);
      if (sample_pr().eval(at, kT, pk, 2).z < 0.5 * (liq.z + vap.z)) lowest = std::min(lowest, tpd);
    }
    EXPECT_GT(lowest, -1e-6);

    // The vapour the less dense (mass density over P/(R T): molar mass
    // over the compressibility factor).
    EXPECT_LT(molar_mass(o.xv) / vap.z, molar_mass(o.xl) / liq.z);
  }
}

}  // namespace
}  // namespace tvx::svctest
