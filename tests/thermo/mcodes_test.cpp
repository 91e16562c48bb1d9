// The method-code table against the calculators: every code of every row
// is driven through its calculator on a set of the shared phase fixture
// whose method data fit the row; a row that answers gives status 0 and a
// finite value, a row with a reason gives the calculator's "not available"
// status and the undefined real. Codes no row names answer "not available"
// too, so the table lists every code that answers.

#include "thermo/mcodes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "phcase.hpp"
#include "runtime/mstat.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/rlcalc.hpp"
#include "thermo/svcalc.hpp"
#include "phaseeq/fugeos.hpp"
#include "phaseeq/kcalc.hpp"

namespace tvx::phtest {
namespace {

using MethodTable = PhaseCase;

struct McodesCall {
  INTEGER ierr = -1;
  REAL v = 0;
};

// One call of the route's calculator with the code in its slot.
McodesCall mcodes_call(int route, INTEGER code) {
  const RVec y = {0.5, 0.3, 0.2, 0.0};
  McodesCall c;
  REAL t = 450.0, d = 0, hw = 0, dw = 0, z = 0, hd = 0;
  INTEGER kf = 0;
  const INTEGER types[kNc] = {};
  switch (route) {
    case mcode::kVapourH:
      g_thm.hv.code = code;
      HVCALC(kNc, t, 300.0, y.data(), c.v, d, hw, dw, z, 1, 0, c.ierr, kf, hd);
      break;
    case mcode::kLiquidH:
      g_thm.hl.code = code;
      t = 320.0;
      HLCALC(kNc, t, 2000.0, y.data(), c.v, d, hw, dw, z, 1, 0, c.ierr, kf, hd);
      break;
    case mcode::kVapourS:
      g_thm.sv.code = code;
      g_thm.sv.option = 3;  // entropy by the slot's method
      SVCALC(kNc, 450.0, 300.0, y.data(), c.v, d, z, 0, 0, c.ierr);
      break;
    case mcode::kLiquidS:
      g_thm.sl.code = code;
      g_thm.sl.option = 3;
      SLCALC(kNc, 320.0, 2000.0, y.data(), c.v, d, z, 0, 0, types, c.ierr);
      break;
    default:
      g_thm.rl.code = code;
      RLCALC(kNc, 320.0, 2000.0, y.data(), c.v, c.ierr);
      break;
  }
  return c;
}

// The statuses a calculator gives for a code it has no method for.
bool mcodes_not_available(int route, INTEGER ierr) {
  if (route == mcode::kLiquidRho) return ierr == kRlNoRoute || ierr == kRlFailed;
  return ierr == kNotAvailable;
}

TEST_F(MethodTable, EveryRowAsTheTableSays) {
  int driven = 0;
  for (int k = 0; k < kMethodCodeCount; ++k) {
    const MethodCodeRow& row = kMethodCodes[k];
    if (row.data == mcode::kUser) continue;  // the templates end the run
    if ((row.routes & mcode::kAllRoutes) == 0) continue;  // other routes: their own tests
    if (set_of_data(row.data, row.first) == 0) {
      // Only a row driven elsewhere may lack a fixture here.
      EXPECT_NE(row.tested_by, nullptr) << row.name;
      continue;
    }
    for (int route = 0; route < mcode::kCalcRouteCount; ++route) {
      if ((row.routes & (1 << route)) == 0) continue;
      for (INTEGER code = row.first; code <= row.last; ++code) {
        SCOPED_TRACE(testing::Message() << code << " on " << method_route_name(route));
        use(set_of_data(row.data, code));
        const McodesCall c = mcodes_call(route, code);
        ++driven;
        if (row.reason == nullptr) {
          EXPECT_EQ(c.ierr, 0);
          EXPECT_TRUE(std::isfinite(c.v) && !is_undef(c.v)) << c.v;
        } else {
          EXPECT_TRUE(mcodes_not_available(route, c.ierr)) << c.ierr;
          EXPECT_EQ(c.v, kUndefReal);
        }
      }
    }
  }
  EXPECT_GT(driven, 150);
}

// Codes of the method ranges that no row names: "not available" on every
// calculator (on the Peng-Robinson set, whose block any code may read).
TEST_F(MethodTable, UnlistedCodesAnswerNotAvailable) {
  for (INTEGER lo : {1, 100, 200, 300, 400, 500}) {
    for (INTEGER code = lo; code < lo + 60; ++code) {
      for (int route = 0; route < mcode::kCalcRouteCount; ++route) {
        if (method_code_row(route, code) != nullptr) continue;
        SCOPED_TRACE(testing::Message() << code << " on " << method_route_name(route));
        use(kSetPr);
        const McodesCall c = mcodes_call(route, code);
        EXPECT_TRUE(mcodes_not_available(route, c.ierr)) << c.ierr;
      }
    }
  }
}

// One rigorous K-value call (both phases by the slot's code, temperature
// derivatives) of a liquid and a vapour of the fixture's hydrocarbons.
struct McodesK {
  INTEGER ier = -1;
  REAL k[kNc] = {};
};
McodesK mcodes_kcalc(INTEGER code) {
  g_thm.k.code = code;
  const RVec x = {0.2, 0.3, 0.5, 0.0}, y = {0.6, 0.3, 0.1, 0.0};
  McodesK r;
  REAL zv = 0, zl = 0, arg14 = 0;
  INTEGER istat = 0;
  r.ier = 0;
  KCALC(kNc, kNc, y.data(), x.data(), r.k, 320.0, 800.0, zv, zl, 12, 1, 1, istat, arg14, r.ier);
  return r;
}

// The K-value rows the table drives itself: every code on the fixture set
// whose method data fit it (the code put into the K slot's method word);
// an answering code gives status 0 and usable positive K-values, a code
// with a reason the dispatch's "not available" (or "no usable data").
TEST_F(MethodTable, KValueRowsAsTheTableSays) {
  int driven = 0;
  for (int k = 0; k < kMethodCodeCount; ++k) {
    const MethodCodeRow& row = kMethodCodes[k];
    if ((row.routes & (1 << mcode::kKValue)) == 0 || row.data == mcode::kUser) continue;
    if (row.tested_by != nullptr) continue;
    // The activity models (and Raoult's law) need the activity route's
    // sets: the activity table test of the phase-equilibrium tests.
    if (row.data == mcode::kActivityModel || row.data == mcode::kVapourPressure) continue;
    for (INTEGER code = row.first; code <= row.last; ++code) {
      SCOPED_TRACE(testing::Message() << "K-values of " << code);
      // The cubic block of the PR set carries its cache words twice, which
      // the fugacity routes read as a block of more components: the
      // LIBRARY set's block is the plain one.
      const bool plain = row.data == mcode::kCubic || row.data == mcode::kCompany;
      const INTEGER set = plain ? kSetLibrary : set_of_data(row.data, code);
      ASSERT_NE(set, 0) << row.name;
      use(set);
      const McodesK r = mcodes_kcalc(code);
      ++driven;
      if (row.reason == nullptr) {
        EXPECT_EQ(r.ier, 0);
        for (REAL v : r.k) EXPECT_TRUE(is_usable(v) && v >= 0) << v;
        EXPECT_NE(r.k[0], 1.0);  // solved, not the start value
      } else {
        EXPECT_TRUE(r.ier == kNotAvailable || r.ier == kEosNoData) << r.ier;
      }
    }
  }
  EXPECT_GT(driven, 50);
}

// The K-value dispatch on a block of another layout: "no usable data",
// never status 0 with K-values of NaN.
TEST_F(MethodTable, KValuesOnWrongLayoutBlocks) {
  struct Case {
    INTEGER code, set;
  };
  const Case cases[] = {{125, kSetPr}, {126, kSetNrtl}, {110, kSetSaft}, {101, kSetUnifac},
                        {204, kSetBwrs}, {121, kSetHoc}};
  for (const Case& c : cases) {
    use(c.set);
    const McodesK r = mcodes_kcalc(c.code);
    EXPECT_NE(r.ier, 0) << c.code << " on set " << c.set;
  }
}

// A method run on a block of another layout (nothing in a block names its
// method) answers the calculator's "not available" status with the
// undefined value, never status 0 with NaN or a value of the undefined
// marker's order. Each case gave status 0 with such a value before.
TEST_F(MethodTable, WrongLayoutBlocksAnswerNotAvailable) {
  struct Case {
    INTEGER code;
    int route;
    INTEGER set;
  };
  const Case cases[] = {
      {125, mcode::kVapourH, kSetPr},    {126, mcode::kLiquidH, kSetPr},
      {127, mcode::kVapourS, kSetNrtl},  {128, mcode::kLiquidS, kSetTb},
      {210, mcode::kVapourH, kSetPr},    {115, mcode::kVapourH, kSetSaft},
      {115, mcode::kVapourS, kSetBwrs},  {203, mcode::kVapourH, kSetLk},
      {203, mcode::kLiquidS, kSetBwrs},  {123, mcode::kVapourH, kSetBwrs},
      {101, mcode::kLiquidH, kSetVirial}, {101, mcode::kVapourH, kSetUnifac},
      {121, mcode::kLiquidS, kSetJg},    {124, mcode::kLiquidS, kSetCostald},
      {116, mcode::kVapourH, kSetNrtl},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.code << " on " << method_route_name(k.route) << ", set "
                                    << k.set);
    use(k.set);
    const McodesCall c = mcodes_call(k.route, k.code);
    EXPECT_TRUE(mcodes_not_available(k.route, c.ierr)) << c.ierr;
    EXPECT_EQ(c.v, kUndefReal);
  }
}

// Every code of the table on every set of the fixture: a calculator that
// answers status 0 answers a usable value.
TEST_F(MethodTable, StatusZeroOnlyWithAValue) {
  for (int k = 0; k < kMethodCodeCount; ++k) {
    const MethodCodeRow& row = kMethodCodes[k];
    if (row.data == mcode::kUser) continue;
    for (int route = 0; route < mcode::kCalcRouteCount; ++route) {
      if ((row.routes & (1 << route)) == 0) continue;
      for (INTEGER code = row.first; code <= row.last; ++code) {
        for (INTEGER set = kSetPr; set <= kSetLk214; ++set) {
          if (set == kSetUser) continue;  // its templates end the run
          use(set);
          const McodesCall c = mcodes_call(route, code);
          if (c.ierr == 0) {
            EXPECT_TRUE(is_usable(c.v))
                << code << " on " << method_route_name(route) << ", set " << set << ": " << c.v;
          }
        }
      }
    }
  }
}

// Every row that does not answer says why; every route has a name and
// every data family a text.
TEST(MethodTableText, ReasonsAndTexts) {
  for (int k = 0; k < kMethodCodeCount; ++k) {
    const MethodCodeRow& row = kMethodCodes[k];
    EXPECT_LE(row.first, row.last);
    EXPECT_NE(row.routes, 0);
    EXPECT_NE(std::string(method_data_text(row.data)), "-") << row.name;
    if (row.reason != nullptr) {
      EXPECT_GT(std::string(row.reason).size(), 10u);
    }
  }
  for (int r = 0; r < mcode::kRoutes; ++r) EXPECT_NE(std::string(method_route_name(r)), "-");
}

}  // namespace
}  // namespace tvx::phtest
