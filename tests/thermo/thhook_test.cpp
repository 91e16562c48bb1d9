// The method layer's hooks: with the company adapters not installed a
// company code's enthalpy reaches no package and answers "not available",
// and the company ideal-gas enthalpies and water properties are undefined;
// with the refinery sets not installed the refinery blend's liquid viscosity
// fails with its status. Installed again, the package is reached.
#include <gtest/gtest.h>

#include <optional>

#include "phcase.hpp"
#include "runtime/mstat.hpp"
#include "tests/company/pkgfake.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/lsurfd.hpp"
#include "thermo/lviscd.hpp"
#include "thermo/thhook.hpp"
#include "thermo/wprop.hpp"

namespace tvx::phtest {
namespace {

// Clears one hook table for its lifetime.
template <class Table>
class ThhookCleared {
 public:
  explicit ThhookCleared(Table& t) : table_(t), kept_(t) { t = Table{}; }
  ~ThhookCleared() { table_ = kept_; }
  ThhookCleared(const ThhookCleared&) = delete;
  ThhookCleared& operator=(const ThhookCleared&) = delete;

 private:
  Table& table_;
  Table kept_;
};

using ThhookCase = PhaseCase;

TEST_F(ThhookCase, WithoutCompanyAdaptersNoPackageIsReached) {
  ASSERT_NE(g_company_thermo.enthalpy, nullptr);  // installed by the company layer
  const RVec x = {0.5, 0.3, 0.2, 0.0};
  for (bool installed : {false, true}) {
    SCOPED_TRACE(installed);
    use(kSetPr);
    g_thm.hl.code = 722;
    pkgtest::EditionGuard ed(edition::kAlder);
    pkgtest::FakeAlder pkg;
    REAL t = 450.0, h = 0, dh = 0, hw = 0, dhw = 0, z = 0, hdep = 0;
    INTEGER ierr = -1, kflag = 0;
    {
      std::optional<ThhookCleared<CompanyThermoHooks>> cleared;
      if (!installed) cleared.emplace(g_company_thermo);
      HLCALC(kNc, t, 300.0, x.data(), h, dh, hw, dhw, z, 0, 0, ierr, kflag, hdep);
    }
    EXPECT_EQ(pkg.calls().size(), installed ? 1u : 0u);
    EXPECT_EQ(ierr, kNotAvailable);
    EXPECT_TRUE(is_undef(h));
  }
  ThhookCleared<CompanyThermoHooks> cleared(g_company_thermo);
  REAL hid[kNc] = {1, 1, 1, 1}, dhid[kNc] = {1, 1, 1, 1};
  company_ideal_h(kNc, 1, 300.0, hid, dhid);
  for (int i = 0; i < kNc; ++i) EXPECT_TRUE(is_undef(hid[i]) && is_undef(dhid[i])) << i;
  REAL hwat = 1, dhwat = 1;
  SPCWAT(kWpEnthalpy, 300.0, 100.0, hwat, dhwat, kPhLiquid, 0);
  EXPECT_TRUE(is_undef(hwat) && is_undef(dhwat));
}

TEST_F(ThhookCase, WithoutRefinerySetsTheBlendViscosityFails) {
  ASSERT_NE(g_refinery.kinematic_viscosity, nullptr);  // installed by the refinery sets
  ThhookCleared<RefineryHooks> cleared(g_refinery);
  use(kSetPr);
  const RVec x = {0.5, 0.3, 0.2, 0.0};
  INTEGER ierr = 0;
  EXPECT_EQ(VISL04(300.0, 100.0, x.data(), kNc, ierr), 0.0);
  EXPECT_EQ(ierr, kTrFailed);
}

}  // namespace
}  // namespace tvx::phtest
