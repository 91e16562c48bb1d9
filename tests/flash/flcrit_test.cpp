// K-value classification and the pseudo-critical phase test.
#include <cmath>

#include "flash/flcrit.hpp"
#include "tests/phaseeq/kvtest.hpp"

namespace tvx {
namespace {

using kvtest::RVec;

TEST(Flskvc, Classes) {
  struct Row {
    RVec z, k;
    REAL lo, hi;
    INTEGER icrit;
  };
  const Row rows[] = {
      {{0.5, 0.5}, {0.95, 1.05}, 0.9, 1.1, 1},
      {{0.5, 0.5}, {1.0, 1.0}, 0.9, 1.1, 2},
      {{0.5, 0.5}, {1.05, 1.05}, 0.9, 1.1, 3},
      {{0.5, 0.5}, {0.95, 0.97}, 0.9, 1.1, 4},
      {{0.5, 0.5}, {1.02, 1.05}, 0.9, 1.1, 5},
      {{0.5, 0.5}, {1.0, 1.05}, 0.9, 1.1, 6},
      {{0.5, 0.5}, {0.95, 1.0}, 0.9, 1.1, 6},
      {{0.5, 0.5}, {0.5, 1.05}, 0.9, 1.1, 0},
      {{0.5, 0.0}, {0.95, 7.0}, 0.9, 1.1, 3},  // absent components do not count
      {{0.0, 0.0}, {0.95, 7.0}, 0.0, 1e34, 4},  // nothing present
  };
  for (const Row& r : rows) {
    INTEGER icrit = -1;
    FLSKVC(0, 6, 2, 0, r.lo, r.hi, r.z.data(), r.k.data(), icrit);
    EXPECT_EQ(icrit, r.icrit) << r.k[0] << ' ' << r.k[1];
  }
}

class Flcrit : public kvtest::KvFiles {};

// At Tr = 0.7 the Lee-Kesler reduced vapour pressure meets the definition
// of the acentric factor: log10 Ps = -(1 + omega).
TEST_F(Flcrit, AcentricDefinitionAndSelection) {
  for (REAL om : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    SCOPED_TRACE(om);
    const std::vector<kvtest::Component> c = {{"a", 400.0, 4000.0, om}};
    open_spec(kvtest::kv_spec(c, 101, kvtest::cubic_data(eostest::make_system(eostest::Family::kPr, 101, c))),
              "om" + std::to_string(static_cast<int>(om * 100)));
    REAL result = 7.0, rp = 0, ps = 0;
    FLCRIT(1, 0, 6, 0, 1, RVec{1.0}.data(), 280.0, 1000.0, -0.15, 1.15, result, rp, ps);
    EXPECT_NEAR(std::log10(ps), -(1 + om), 5e-5);
    EXPECT_EQ(rp, 0.25);
    EXPECT_EQ(result, 7.0);  // mode 1 selects nothing
    FLCRIT(2, 0, 6, 0, 1, RVec{1.0}.data(), 280.0, 4000.0 * ps * 1.01, -0.15, 1.15, result, rp, ps);
    EXPECT_EQ(result, -0.15);
    FLCRIT(2, 0, 6, 0, 1, RVec{1.0}.data(), 280.0, 4000.0 * ps * 0.99, -0.15, 1.15, result, rp, ps);
    EXPECT_EQ(result, 1.15);
    // Tr exactly 1: the Lee-Kesler branch, Ps about 1.
    FLCRIT(1, 0, 6, 0, 1, RVec{1.0}.data(), 400.0, 1000.0, -0.15, 1.15, result, rp, ps);
    EXPECT_NEAR(ps, 1.0, 1e-4);
    // Far below: Ps exactly 0, any pressure selects A.
    FLCRIT(2, 0, 6, 0, 1, RVec{1.0}.data(), 40.0, 1e-9, -0.15, 1.15, result, rp, ps);
    EXPECT_EQ(ps, 0.0);
    EXPECT_EQ(result, -0.15);
    close();
  }
}

// Without critical data of a non-water component nothing is divided: the
// undefined real comes back and the result stays.
TEST(FlcritNoData, UndefinedWithoutCriticalData) {
  const CoDescriptor saved = co_descriptor(1);
  co_descriptor(1) = CoDescriptor{};
  REAL result = 7.0, rp = 0, ps = 0;
  FLCRIT(2, 0, 6, 0, 1, RVec{1.0}.data(), 280.0, 1000.0, -0.15, 1.15, result, rp, ps);
  EXPECT_EQ(rp, kUndefReal);
  EXPECT_EQ(ps, kUndefReal);
  EXPECT_EQ(result, 7.0);
  co_descriptor(1) = saved;
}

}  // namespace
}  // namespace tvx
