// The fugacity calculators hand a company code's request to SPCFUG: with
// an edition that selects the Alder package, the calculator's temperature,
// pressure, phase, composition and derivative option reach the package.
#include <cmath>

#include "phaseeq/flcalc.hpp"
#include "phaseeq/fvcalc.hpp"
#include "runtime/mstat.hpp"
#include "tests/company/pkgfake.hpp"
#include "tests/phaseeq/kvtest.hpp"

namespace tvx::kvtest {
namespace {

TEST_F(KvFiles, CompanyFugacityRequestReachesThePackage) {
  const eostest::System s = eostest::make_system(eostest::Family::kPr, 101, kGas);
  open_spec(kv_spec(kGas, 721, cubic_data(s)));
  using K = std::vector<std::string>;
  for (bool vapour : {true, false}) {
    pkgtest::EditionGuard ed(edition::kAlder);
    pkgtest::FakeAlder pkg;
    pkg.answer().slot = {{3, -0.25}};  // LFCI of the first component
    const RVec& x = vapour ? kY : kX;
    RVec lnphi(5);
    REAL z = 0;
    INTEGER ier = 0, sw = 0;
    if (vapour) {
      FVCALC(5, x.data(), lnphi.data(), 280.0, 3000.0, z, 1, 0, nullptr, 0, ier, sw);
    } else {
      FLCALC(5, x.data(), lnphi.data(), 280.0, 3000.0, z, 1, 0, nullptr, 0, ier, sw);
    }
    ASSERT_EQ(pkg.calls().size(), 1u) << vapour;
    const pkgtest::AlderCall& call = pkg.calls()[0];
    EXPECT_EQ(call.keys, (K{"COMP", "Z", "LFCI", "DLFCIDT", "DLFCIDP"}));
    EXPECT_EQ(call.t, 280.0);
    EXPECT_DOUBLE_EQ(call.p, 3.0);  // MPa
    EXPECT_EQ(call.phase, vapour ? 1 : 0);
    EXPECT_EQ(call.method, 721);
    EXPECT_EQ(call.nc, 5);
    EXPECT_EQ(call.in[0], x[0]);
    EXPECT_EQ(lnphi[0], -0.25);
    EXPECT_EQ(ier, kNotAvailable);  // the calculators take no company value
  }
}

}  // namespace
}  // namespace tvx::kvtest
