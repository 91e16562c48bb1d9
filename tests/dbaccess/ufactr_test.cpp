// User unit factors: input temperature and pressure to Rankine and psia,
// against the defined conversion factors.
#include "dbaccess/ufactr.hpp"

#include "tests/runtime/dm_units.hpp"

namespace tvx {
namespace {

using UserFactors = UnitTables;

// Input units degC and bar: T(R) = 1.8 T(C) + 491.67 (ITS-90 definitions),
// P(psia) = P(bar) x 100 / 6.894757293 (NIST SP 811).
TEST_F(UserFactors, InputTemperatureAndPressureToRankineAndPsia) {
  g_dmtab.set_code(dmtab::kSetInput, dmtab::kTemperature) = uc::C;
  g_dmtab.set_code(dmtab::kSetInput, dmtab::kPressure) = uc::BAR;
  g_dmref.w(dmref::kRankine) = uc::R;
  g_dmref.w(dmref::kPsia) = uc::PSIA;
  UFACTR();
  EXPECT_NEAR(g_ufact.t_factor, 1.8f, 1e-6);
  EXPECT_NEAR(g_ufact.t_offset, 491.67f, 1e-3);
  EXPECT_NEAR(g_ufact.p_factor, 100.0 / pub::psi, 1e-5);
  EXPECT_NEAR(g_ufact.p_offset, 0.0f, 1e-6);
  g_uxprop.v(12, 300) = 5.0f;
  UXPROP();
  EXPECT_EQ(g_uxprop.v(12, 300), 0.0f);
  ufactr_forget();
}

}  // namespace
}  // namespace tvx
