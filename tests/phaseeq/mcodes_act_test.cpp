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
  void open_code(INTEGER code) {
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

}  // namespace
}  // namespace tvx::kvtest
