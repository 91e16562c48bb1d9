// The transport rows of the method-code table against the dispatchers: every
// code of every transport row is driven through its dispatcher on the set of
// the transport fixture whose method data fit the row; a row that answers
// gives status 0 and a positive value, a row with a reason the dispatcher's
// "not available" status and the value 0.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/mstat.hpp"
#include "thermo/lsurfd.hpp"
#include "thermo/lviscd.hpp"
#include "thermo/mcodes.hpp"
#include "trcase.hpp"

namespace tvx::trtest {
namespace {

using TransportMethodTable = TransportCase;

// The fixture set whose method data serve a transport row; 0 none.
INTEGER mctrn_set(int data) {
  switch (data) {
    case mcode::kCorrelations: case mcode::kConstants: return kSetLib;
    case mcode::kTransportCs: return kSetCs;
    case mcode::kCubic: return kSetLbc;
    case mcode::kParachors: return kSetEos;
    case mcode::kEmulsion: return kSetEmulsion;
    default: return 0;
  }
}

// A water-free gas and a condensate of the sample's components.
const RVec kMctrnGas = {0.80, 0.08, 0.05, 0.03, 0.02, 0.02, 0.0};
const RVec kMctrnLiquid = {0.02, 0.05, 0.25, 0.60, 0.0, 0.08, 0.0};

REAL mctrn_call(int route, INTEGER code, INTEGER& ierr) {
  const REAL p = 3000.0;
  REAL q = -1.0;
  ierr = -1;
  switch (route) {
    case mcode::kSurface:
      LSURFD(300.0, p, kMctrnLiquid.data(), kMctrnGas.data(), q, code, ierr);
      break;
    case mcode::kLiquidCond: LCONDD(300.0, p, kMctrnLiquid.data(), q, code, ierr); break;
    case mcode::kVapourVisc: VVISCD(320.0, p, kMctrnGas.data(), q, code, ierr); break;
    case mcode::kVapourCond: VCONDD(320.0, p, kMctrnGas.data(), q, code, ierr); break;
    default: {
      REAL f = 0;
      INTEGER c = 0;
      LVISCD(300.0, p, kMctrnLiquid.data(), kMctrnLiquid.data(), f, c, q, code, kWater, ierr);
      break;
    }
  }
  return q;
}

TEST_F(TransportMethodTable, EveryRowAsTheTableSays) {
  int driven = 0;
  for (int k = 0; k < kMethodCodeCount; ++k) {
    const MethodCodeRow& row = kMethodCodes[k];
    if ((row.routes & mcode::kTransportRoutes) == 0 || row.data == mcode::kUser) continue;
    if (row.tested_by != nullptr) continue;
    const INTEGER set = mctrn_set(row.data);
    ASSERT_NE(set, 0) << row.name;
    for (int route = mcode::kVapourVisc; route <= mcode::kSurface; ++route) {
      if ((row.routes & (1 << route)) == 0) continue;
      for (INTEGER code = row.first; code <= row.last; ++code) {
        SCOPED_TRACE(testing::Message() << code << " on " << method_route_name(route));
        use(set);
        INTEGER ierr = -1;
        const REAL v = mctrn_call(route, code, ierr);
        ++driven;
        if (row.reason == nullptr) {
          EXPECT_EQ(ierr, 0);
          EXPECT_TRUE(is_usable(v) && v > 0) << v;
        } else {
          EXPECT_TRUE(ierr == kTrNoMethod || ierr == kTrFailed) << ierr;
          EXPECT_EQ(v, 0.0);
        }
      }
    }
  }
  EXPECT_GT(driven, 20);
}

// Codes 0 to 200 that no transport row names: "no method" on every
// transport dispatcher.
TEST_F(TransportMethodTable, UnlistedCodesAnswerNoMethod) {
  for (INTEGER code = 0; code <= 200; ++code) {
    for (int route = mcode::kVapourVisc; route <= mcode::kSurface; ++route) {
      if (method_code_row(route, code) != nullptr) continue;
      INTEGER ierr = -1;
      const REAL v = mctrn_call(route, code, ierr);
      EXPECT_EQ(ierr, kTrNoMethod) << code << " on " << method_route_name(route);
      EXPECT_EQ(v, 0.0);
    }
  }
}

}  // namespace
}  // namespace tvx::trtest
