// The ideal-gas enthalpy and density hooks of the company methods: no
// adapter answers, so they give "no value", never an earlier call's values.
#include "company/spchid.hpp"

#include <gtest/gtest.h>

#include "datamgr/coolds.hpp"
#include "pkgfake.hpp"
#include "thermo/hideal.hpp"

namespace tvx::pkgtest {
namespace {

TEST(CompanyHooks, IdealGasEnthalpyIsUndefined) {
  for (INTEGER ed : {edition::kStandard, edition::kAlder, edition::kCedar}) {
    EditionGuard guard(ed);
    for (INTEGER ideriv : {0, 1, 10, 11}) {
      REAL h[4] = {1, 2, 3, 4}, d[4] = {5, 6, 7, 8};
      SPCHID(3, ideriv, 300.0, h, d);
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h[i], kUndefReal);
        EXPECT_EQ(d[i], ideriv % 10 != 0 ? kUndefReal : 5.0 + i) << ideriv;
      }
      EXPECT_EQ(h[3], 4.0);  // only nc values
      EXPECT_EQ(d[3], 8.0);
    }
  }
  REAL h = 1, d = 2;
  SPCHID(0, 1, 300.0, &h, &d);
  EXPECT_EQ(h, 1.0);
  EXPECT_EQ(d, 2.0);
}

// HIDEAL for an Alder K-value code after the enthalpies of another set at
// another temperature: the old values are not handed out.
TEST(CompanyHooks, HidealAfterAnotherSetGivesNoOldValues) {
  FakeSet set;
  hideal_forget();
  const ThMethodBlock saved = g_thm;
  const INTEGER nv = g_co.w(co::kVapLiq);
  g_co.w(co::kVapLiq) = 2;
  // What an earlier set left at 300 K.
  g_hideal.h0 = ICMGTR(2, 1);
  g_hideal.cp0 = ICMGTR(2, 1);
  g_hideal.len = 2;
  g_hideal.set = 1;
  g_hideal.th = g_hideal.tcp = 300.0;
  for (int i = 1; i <= 2; ++i) {
    hideal_h()(i) = 1000.0 * i;
    hideal_cp()(i) = 30.0 * i;
  }
  g_thm.k.code = 755;
  HIDEAL(1, 400.0, 100.0);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(hideal_h()(i), kUndefReal);
    EXPECT_EQ(hideal_cp()(i), kUndefReal);
  }
  g_co.w(co::kVapLiq) = nv;
  g_thm = saved;
  hideal_forget();
}

TEST(CompanyHooks, DensityAnswersNoValue) {
  for (INTEGER code : {731, 745, 721, 759}) {
    ThMethodRec rec;
    rec.code = code;
    REAL x[2] = {0.5, 0.5}, z = 9, rho = 9;
    INTEGER ierr = 0;
    SPCRHO(2, 300.0, 100.0, x, rec, 1, z, rho, ierr);
    EXPECT_EQ(z, 0.0);
    EXPECT_EQ(rho, 0.0);
    EXPECT_EQ(ierr, 1) << code;
  }
}

}  // namespace
}  // namespace tvx::pkgtest
