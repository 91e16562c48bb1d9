// Stream property at given conditions on service stream records of the
// sample gas plant: statuses and range bounds, the enthalpy proportional to
// the rate with a rate-free heat capacity, the compressibility of the wet
// volume, and the current stream kept. (The record's temperature is single
// precision in degrees C, so the bound itself is not representable.)
#include "dbaccess/uhs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "flashdrv/uflsh.hpp"
#include "runtime/dmconv.hpp"
#include "tests/flash/fltest.hpp"

namespace tvx {
namespace {

// The flash fixture database: its set 1 decants water as free water, so the
// problem has a water component index.
class Uhs : public BuiltDatabase<&fltest::spec> {
 protected:
  void SetUp() override { use(1); }
  // Record of rate f of the composition z at t (K) and p (kPa).
  static std::vector<SINGLE> record(REAL f, const std::vector<REAL>& z, REAL t, REAL p) {
    std::vector<SINGLE> r(svr::kWords, 0.0F);
    srw(r.data(), svr::kRate) = static_cast<SINGLE>(f);
    srw(r.data(), svr::kTemp) = static_cast<SINGLE>(DMCONV(t, 1, dmtab::kSetInternal, dmtab::kSetInput));
    srw(r.data(), svr::kPres) = static_cast<SINGLE>(DMCONV(p, 4, dmtab::kSetInternal, dmtab::kSetInput));
    for (std::size_t i = 0; i < z.size(); ++i)
      srw(r.data(), svr::comp(static_cast<int>(i) + 1)) = static_cast<SINGLE>(f * z[i]);
    return r;
  }
  struct Out {
    SINGLE a = -1, b = -1;
    INTEGER ierr = -1;
  };
  static Out uhs(INTEGER prop, INTEGER phase, const std::vector<SINGLE>& r) {
    Out o;
    UHS(prop, phase, r.data(), o.a, o.b, o.ierr);
    return o;
  }
};

const std::vector<REAL> kUhsGas = {0.9, 0.06, 0.02, 0.0, 0.01, 0.01, 0.0};
const std::vector<REAL> kOil = {0.0, 0.0, 0.4, 0.6, 0.0, 0.0, 0.0};
const std::vector<REAL> kWaterOnly = {0, 0, 0, 0, 0, 0, 1.0};

TEST_F(Uhs, Statuses) {
  struct Case {
    const char* what;
    INTEGER prop, phase;
    REAL f, t, p;
    REAL neg;  // a negative component rate when not 0
    INTEGER ierr;
    bool zero;
  } cases[] = {
      {"prop 4 phase 3", 4, 3, 1, 300, 3000, 0, uhs::kBadProp, true},
      {"prop 0", 0, 1, 1, 300, 3000, 0, uhs::kBadProp, true},
      {"phase 3", 1, 3, 1, 300, 3000, 0, uhs::kBadPhase, true},
      {"rate 0", 1, 1, 0, 300, 3000, 0, 0, true},
      {"negative rate", 1, 1, -1, 300, 3000, 0, uhs::kBadRecord, true},
      {"T above 5000 K", 3, 1, 1, 5001, 3000, 0, uhs::kBadRecord, true},
      {"T below 1 K", 3, 1, 1, 0.5, 3000, 0, uhs::kBadRecord, true},
      {"negative component", 3, 1, 1, 300, 3000, -0.1, uhs::kBadRecord, true},
      {"T just inside 5000 K", 1, 1, 1, 4999.9, 3000, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SINGLE> r = record(c.f, kUhsGas, c.t, c.p);
    if (c.neg != 0) srw(r.data(), svr::comp(4)) = static_cast<SINGLE>(c.neg);
    const Out o = uhs(c.prop, c.phase, r);
    EXPECT_EQ(o.ierr, c.ierr);
    if (c.zero) {
      EXPECT_EQ(o.a, 0.0F);
      EXPECT_EQ(o.b, 0.0F);
    }
  }
}

// Enthalpy proportional to the rate, heat capacity independent of it, and
// Cp = dH/dT by central difference of the molar enthalpy.
TEST_F(Uhs, EnthalpyScalesWithTheRate) {
  for (INTEGER phase : {uhs::kVapour, uhs::kLiquid}) {
    SCOPED_TRACE(phase);
    const std::vector<REAL>& z = phase == uhs::kVapour ? kUhsGas : kOil;
    const Out one = uhs(uhs::kEnthalpy, phase, record(1.0, z, 300, 3000));
    const Out three = uhs(uhs::kEnthalpy, phase, record(3.0, z, 300, 3000));
    ASSERT_EQ(one.ierr, 0);
    ASSERT_EQ(three.ierr, 0);
    EXPECT_NEAR(three.a, 3 * one.a, 1e-6 * std::fabs(3 * one.a));
    EXPECT_NEAR(three.b, one.b, 1e-6 * one.b);
    const Out hi = uhs(uhs::kEnthalpy, phase, record(1.0, z, 300.5, 3000));
    const Out lo = uhs(uhs::kEnthalpy, phase, record(1.0, z, 299.5, 3000));
    // Enthalpy flow (duty x 1000 per unit rate) over the molar heat capacity.
    const REAL dh = DMCONV((hi.a - lo.a) / 1000.0, 26, dmtab::kSetInput, dmtab::kSetInternal) /
                    DMCONV(1.0, 31, dmtab::kSetInput, dmtab::kSetInternal);
    const REAL cp = DMCONV(one.b, 30, dmtab::kSetInput, dmtab::kSetInternal);
    EXPECT_NEAR(dh / 1.0, cp, 2e-3 * cp);
  }
}

// Z is that of the phase's wet volume, Z = P V / (n R T): a phase of pure
// water gives liquid water's Z (IAPWS-IF97, IAPWS R7-97(2012) Table 5,
// 300 K and 3 MPa: v = 1.00215168e-3 m3/kg, R = 0.461526 kJ/(kg K)), within
// the water method's 0.5 %, not the 0 of a water-free pressure; a vapour
// with water has the Z of its wet volume (VDENS's whole-vapour density).
// The compressibility leaves no stream behind and keeps the current one.
TEST_F(Uhs, CompressibilityIsThatOfTheWetVolume) {
  const INTEGER gas = ISRNO("GAS");
  SRSET(gas, kSrWritable);
  const INTEGER streams = ISRNOS();
  const Out w = uhs(uhs::kZ, uhs::kLiquid, record(1.0, kWaterOnly, 300, 3000));
  const REAL zw = 3000.0 * 1.00215168e-3 / (0.461526 * 300.0);
  EXPECT_EQ(w.ierr, 0);
  EXPECT_NEAR(w.a, zw, 5e-3 * zw);
  const std::vector<REAL> wet = {0.5, 0, 0, 0, 0, 0, 0.5};
  const Out m = uhs(uhs::kZ, uhs::kVapour, record(1.0, wet, 700, 100));
  EXPECT_EQ(m.ierr, 0);
  EXPECT_NEAR(m.a, 1.0, 2e-3);  // a dilute gas at 700 K and 0.1 MPa
  const Out g = uhs(uhs::kZ, uhs::kVapour, record(1.0, kUhsGas, 300, 3000));
  EXPECT_EQ(g.ierr, 0);
  EXPECT_GT(g.a, 0.8F);
  EXPECT_LT(g.a, 1.0F);
  EXPECT_EQ(g_head.cur(sr::kWork).stream(), gas);
  EXPECT_LE(ISRNOS(), streams + 1);
}

}  // namespace
}  // namespace tvx
