// The activity-model rows of the method-code table end to end: each code in
// the K-value slot with the activity route (option digit 4), its model data
// for propane and n-butane, Antoine vapour pressures and an ideal-gas
// vapour, on a database built per code; KCALC gives K = gamma Psat/P. A
// row that answers gives status 0 and usable K-values, which differ from
// Raoult's law for a model with non-zero parameters and equal it for the
// ideal solution (code 1).
#include <cmath>
#include <string>

#include "phaseeq/kcalc.hpp"
#include "runtime/mstat.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/mcodes.hpp"
#include "thermo/xpcalc.hpp"

namespace tvx::kvtest {
namespace {

const std::vector<Component> kMcactPair = {eostest::kPropane, eostest::kButane};
constexpr REAL kMcactU = kUndefReal;
constexpr REAL kMcactA[2] = {15.2, 14.7}, kMcactB[2] = {-2500.0, -2800.0}, kMcactC = -20.0;

// Model data of the pair for an activity code (test parameters of the order
// of those of the activity-coefficient tests; matrices column-major).
BuildMethodData mcact_block(INTEGER code) {
  const std::vector<INTEGER> head = {0, 0, 0, 0, 1, 0};  // recompute on every call
  switch (code) {
    case 404:  // Wilson: a_ij (K), molar volumes
      return {1, 1, head, {0.0, -60.0, 150.0, 0.0, 0.0756, 0.1014}};
    case 403: {  // UNIQUAC form 1: A, B, q, q', r
      std::vector<INTEGER> h = head;
      h[1] = 1;
      return {1, 1, h, {0.0, -40.0, 120.0, 0.0, 0.0, 0.05, 0.1, 0.0, 1.972, 2.4, 1.972, 2.4, 2.1055,
                        3.1878}};
    }
    case 410:  // van Laar: A, then B_ij = A_ij/A_ji
      return {1, 1, {0}, {0.0, 0.7, 0.9, 0.0, 1.0, 0.7 / 0.9, 0.9 / 0.7, 1.0}};
    case 411:  // Margules: A, B
      return {1, 1, {0}, {0.0, 0.6, 0.8, 0.0, 0.0, 0.1, 0.2, 0.0}};
    case 406: {  // regular solution (form 6): V (m3/kmol), solubility parameters
      std::vector<INTEGER> h = head;
      h[1] = 6;
      return {1, 1, h, {0.084, 0.1014, 6.40, 6.73}};
    }
    case 407: case 513:  // Flory-Huggins: V, delta, a and b upper triangles
      return {1, 1, head, {0.1, 0.9, 9.0, 8.2, kMcactU, kMcactU, 0.4, kMcactU, kMcactU, kMcactU,
                           35.0, kMcactU}};
    case 409: case 514:  // polymer solution: a, b, c upper triangles, p
      return {1, 1, {0}, {0, 0, 0.3, 0, 0, 0, -40.0, 0, 0, 0, 0.01, 0, 0.9, 1.4}};
    case 401: case 501: {
      const eostest::GeData g = eostest::nrtl_data(2, 2);
      return {1, 1, g.ints, g.reals};
    }
    case 405: case 412: case 413: case 414: case 415: {
      const eostest::GeData g = eostest::unifac_data(kMcactPair, 3);
      return {1, 1, g.ints, g.reals};
    }
    default:  // the ideal solution: no data
      return {1, 1, {0}, {0.0}};
  }
}

class McactTable : public KvFiles {
 protected:
  // hl: the liquid enthalpy slot's code (0: left as kv_spec sets it).
  void open_code(INTEGER code, INTEGER hl = 0) {
    DatabaseSpec d = kv_spec(kMcactPair, code, mcact_block(code), th::kRouteActivity);
    d.correlations = {antoine_set({kMcactA[0], kMcactA[1]}, {kMcactB[0], kMcactB[1]}, kMcactC)};
    // Liquid densities (kmol/m3) for the polymer-solution model.
    BuildCorrSet rho{xpt::kLiqDens, 1, {}};
    for (INTEGER i = 1; i <= 2; ++i) {
      CorrEntry e;
      e.comp = i;
      e.form = 1;
      e.c = {i == 1 ? 17.5 : 14.2, i == 1 ? -0.021 : -0.015};
      rho.entries.push_back(e);
    }
    d.correlations.push_back(rho);
    if (hl != 0) {
      // Liquid enthalpies h_i = c0 + c1 T (kJ/kmol) under the excess term.
      BuildCorrSet h{xpt::kLiquidH, 1, {}};
      for (INTEGER i = 1; i <= 2; ++i) {
        CorrEntry e;
        e.comp = i;
        e.form = 1;
        e.c = {-1000.0 * static_cast<REAL>(i), 110.0 + 30.0 * static_cast<REAL>(i)};
        h.entries.push_back(e);
      }
      d.correlations.push_back(h);
      d.method_sets[0].code[th::kSlotHL] = hl;
    }
    d.method_sets[0].code[th::kSlotPhi] = 107;
    open_spec(d, "act" + std::to_string(code));
  }
};

TEST_F(McactTable, EveryRowAsTheTableSays) {
  const REAL t = 300.0, p = 500.0;
  const RVec x = {0.4, 0.6}, y = {0.7, 0.3};
  int driven = 0;
  for (int k = 0; k < kMethodCodeCount; ++k) {
    const MethodCodeRow& row = kMethodCodes[k];
    if ((row.routes & (1 << mcode::kKValue)) == 0 || row.tested_by != nullptr) continue;
    if (row.data != mcode::kActivityModel && row.data != mcode::kVapourPressure) continue;
    for (INTEGER code = row.first; code <= row.last; ++code) {
      SCOPED_TRACE(code);
      open_code(code);
      const KCall r = kcalc(2, 2, y, x, t, p, 1, 1);
      ++driven;
      ASSERT_EQ(r.ier, 0);
      REAL dev = 0;
      for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(is_usable(r.k[i]) && r.k[i] > 0) << r.k[i];
        const REAL raoult = std::exp(kMcactA[i] + kMcactB[i] / (t + kMcactC)) / p;
        dev = std::max(dev, std::fabs(std::log(r.k[i] / raoult)));
      }
      if (code == 1)
        EXPECT_LT(dev, 1e-12);
      else
        EXPECT_GT(dev, 1e-4);  // gamma differs from 1
      close();
    }
  }
  EXPECT_GT(driven, 15);
}

// Slopes of every activity row against central differences of their
// values: dK/dT of the K-value dispatch, and dH/dT of the liquid enthalpy
// whose excess term is the model's own (code 418 in the liquid enthalpy
// slot), which must carry the slope of the excess enthalpy.
TEST_F(McactTable, SlopesAgreeWithTheirValues) {
  const RVec x = {0.4, 0.6}, y = {0.7, 0.3};
  const REAL p = 500.0;
  int excess = 0;
  for (int k = 0; k < kMethodCodeCount; ++k) {
    const MethodCodeRow& row = kMethodCodes[k];
    if ((row.routes & (1 << mcode::kKValue)) == 0 || row.tested_by != nullptr) continue;
    if (row.data != mcode::kActivityModel && row.data != mcode::kVapourPressure) continue;
    for (INTEGER code = row.first; code <= row.last; ++code) {
      open_code(code, 418);
      for (const REAL t : {290.0, 330.0}) {
        SCOPED_TRACE(testing::Message() << code << " at " << t);
        const REAL dt = 1e-4 * t;
        const KCall r = kcalc(2, 2, y, x, t, p, 1, 1);
        const KCall up = kcalc(2, 2, y, x, t + dt, p, 1, 0);
        const KCall dn = kcalc(2, 2, y, x, t - dt, p, 1, 0);
        ASSERT_EQ(r.ier, 0);
        for (int i = 0; i < 2; ++i) {
          const REAL fd = (up.k[i] - dn.k[i]) / (2 * dt);
          EXPECT_NEAR(r.dkdt[i], fd, 1e-5 * std::fabs(fd)) << i;
        }
        auto h = [&](REAL tt, REAL& dh) {
          REAL hw = 0, dhw = 0, z = 0, dep = 0, v = 0;
          INTEGER ierr = -1, kf = 0;
          HLCALC(2, tt, p, x.data(), v, dh, hw, dhw, z, 1, 0, ierr, kf, dep);
          EXPECT_EQ(ierr, 0);
          return v;
        };
        REAL dh = 0, unused = 0;
        const REAL h0 = h(t, dh);
        const REAL fd = (h(t + dt, unused) - h(t - dt, unused)) / (2 * dt);
        EXPECT_NEAR(dh, fd, 1e-5 * std::fabs(fd));
        // The library sum alone: an excess enthalpy that varies with T
        // moves the slope off it.
        const REAL lib = x[0] * 140.0 + x[1] * 170.0;
        if (std::fabs(h0 - (x[0] * (-1000.0 + 140.0 * t) + x[1] * (-2000.0 + 170.0 * t))) > 1.0 &&
            std::fabs(fd - lib) > 1e-3 * lib)
          ++excess;
      }
      close();
    }
  }
  EXPECT_GT(excess, 4);  // models whose excess enthalpy varies with T
}

}  // namespace
}  // namespace tvx::kvtest
