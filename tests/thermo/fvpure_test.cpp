// The saturated pure-vapour fugacity coefficient of the liquid standard state
// (FVPURE) for the non-cubic slot-17 models 115, 123 and 125 to 128: each
// component alone at its own vapour pressure equals the model run directly
// on the pure composition, and the total temperature derivative along the
// saturation line matches a central difference (within the models' own
// temperature differences for 123 and the chain models).
#include "phaseeq/accalc.hpp"
#include "tests/thermo/phcase.hpp"
#include "thermo/hvset.hpp"

namespace tvx::phtest {
namespace {

using PureVapour = PhaseCase;

TEST_F(PureVapour, NonCubicSlot17Models) {
  const REAL t = 400.0, h = 1e-3;
  const RVec ps = {800.0, 300.0, 60.0, 240.0}, dps = {20.0, 9.0, 2.5, 9.5};
  const INTEGER pres[kNc] = {1, 1, 0, 1};  // component 3 absent
  struct Case {
    INTEGER set, code;
  } const cases[] = {{kSetHoc, 115},  {kSetDim, 123},  {kSetSaft, 125},
                     {kSetPhsc, 126}, {kSetSaft, 127}, {kSetPhsc, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    use(c.set);
    HVSET();
    RVec l(kNc), dl(kNc);
    INTEGER st = 0;
    FVPURE(t, ps.data(), dps.data(), pres, 1, 1, c.code, l.data(), dl.data(), kNc, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(l[2], 0.0);
    EXPECT_EQ(dl[2], -10.0);
    for (int i : {0, 1, 3}) {
      RVec y(kNc, 0.0);
      y[static_cast<std::size_t>(i)] = 1.0;
      // The model's ln phi of the pure vapour: sum y ln phi = ln phi_i.
      const ModelState m = model_state(c.set, 1, t, ps[static_cast<std::size_t>(i)], y, 2);
      const REAL lnphi_pure = m.hdep - (m.sdep + std::log(ps[static_cast<std::size_t>(i)] / 101.325));
      EXPECT_NEAR(l[static_cast<std::size_t>(i)], lnphi_pure, 1e-8) << i;
      RVec lp(kNc), lm(kNc), psp = ps, psm = ps, dd(kNc);
      for (std::size_t k = 0; k < kNc; ++k) {
        psp[k] += h * dps[k];
        psm[k] -= h * dps[k];
      }
      FVPURE(t + h, psp.data(), dps.data(), pres, 1, 0, c.code, lp.data(), dd.data(), kNc, st);
      FVPURE(t - h, psm.data(), dps.data(), pres, 1, 0, c.code, lm.data(), dd.data(), kNc, st);
      const REAL d = (lp[static_cast<std::size_t>(i)] - lm[static_cast<std::size_t>(i)]) / (2 * h);
      EXPECT_NEAR(dl[static_cast<std::size_t>(i)], d, 2e-4 * std::fabs(d) + 1e-7) << i;
    }
  }
}

}  // namespace
}  // namespace tvx::phtest
