// The phase enthalpy and entropy calculators hand a company code's request
// to the hooks: with an edition that selects the Alder package, the
// calculator's temperature, pressure, phase, composition and derivative
// switch reach the package.
#include <gtest/gtest.h>

#include "phcase.hpp"
#include "runtime/mstat.hpp"
#include "tests/company/pkgfake.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/svcalc.hpp"

namespace tvx::phtest {
namespace {

using CompanyHooks = PhaseCase;

TEST_F(CompanyHooks, CalculatorsPassTheirRequest) {
  using K = std::vector<std::string>;
  struct Case {
    bool vapour, entropy;
    INTEGER kopt;
    K keys;
  };
  const Case cases[] = {
      {true, false, 1, {"COMP", "H", "DHDT"}},
      {false, false, 0, {"COMP", "H"}},
      {true, true, 0, {"COMP", "S"}},
      {false, true, 0, {"COMP", "S"}},
  };
  const RVec y = {0.5, 0.3, 0.2, 0.0};
  for (const Case& c : cases) {
    use(kSetPr);
    ThMethodRec& rec = c.entropy ? (c.vapour ? g_thm.sv : g_thm.sl) : (c.vapour ? g_thm.hv : g_thm.hl);
    rec.code = 722;
    pkgtest::EditionGuard ed(edition::kAlder);
    pkgtest::FakeAlder pkg;
    REAL t = 450.0, v = 0, dv = 0, hw = 0, dhw = 0, z = 0, hdep = 0;
    INTEGER ierr = -1, kflag = 0;
    const INTEGER types[kNc] = {};
    if (c.entropy && c.vapour) SVCALC(kNc, t, 300.0, y.data(), v, dv, z, 0, 0, ierr);
    if (c.entropy && !c.vapour) SLCALC(kNc, t, 300.0, y.data(), v, dv, z, 0, 0, types, ierr);
    if (!c.entropy && c.vapour)
      HVCALC(kNc, t, 300.0, y.data(), v, dv, hw, dhw, z, c.kopt, 0, ierr, kflag, hdep);
    if (!c.entropy && !c.vapour)
      HLCALC(kNc, t, 300.0, y.data(), v, dv, hw, dhw, z, c.kopt, 0, ierr, kflag, hdep);
    ASSERT_EQ(pkg.calls().size(), 1u) << c.vapour << c.entropy;
    const pkgtest::AlderCall& call = pkg.calls()[0];
    EXPECT_EQ(call.keys, c.keys);
    EXPECT_EQ(call.t, 450.0);
    EXPECT_DOUBLE_EQ(call.p, 0.3);  // MPa
    EXPECT_EQ(call.phase, c.vapour ? 1 : 0);
    EXPECT_EQ(call.method, 722);
    EXPECT_EQ(call.nc, kNc);
    EXPECT_EQ(call.in[0], 0.5);
    EXPECT_EQ(ierr, kNotAvailable);  // the calculators take no company value
  }
}

}  // namespace
}  // namespace tvx::phtest
