// Enthalpy, entropy and Z of the cubic route when the problem counts more
// components than the vapour-liquid ones (solid-only components after the
// fluid ones, the method data block written for all of them): the calculators
// are called with the vapour-liquid count and must read the block laid out
// for its own count. Checked against the closed-form Peng-Robinson root,
// dH/dT and T dS/dT by central differences, and the same mixture passed
// with the full count and zero solids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datamgr/coolds.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "tests/thermo/builtdb.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/svcalc.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;

// The sample's seven fluid components, then coke and sulphur (solid only).
constexpr int kNv = 7, kNt = 9;

DatabaseSpec solids_spec(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  s.units.clear();
  s.streams.clear();
  for (const char* id : {"COKE", "SULPHUR"}) {
    BuildComponent c = sample_components()[2];
    c.id = id;
    c.library = kUndefInt;
    s.components.push_back(c);
  }
  s.method_data = {peng_robinson_data(s.components, 1)};
  s.class_words = {{co::kGroupFirst, kNv + 1}, {co::kSolids1, 2}, {co::kSolids2, 0},
                   {co::kVapLiq, kNv},         {co::kVapLiq2, kNv}};
  return s;
}

// Z of the Peng-Robinson closed form (kij 0) of the fluid components from
// the sample's critical constants.
REAL pr_z(const RVec& x, REAL t, REAL p, bool vapour) {
  std::vector<eostest::Component> c;
  for (int i = 0; i < kNv; ++i) {
    const BuildComponent& b = sample_components()[static_cast<std::size_t>(i)];
    c.push_back({"", b.tc, b.pc, b.omega});
  }
  return kvtest::pr_lnphi(c, std::vector<RVec>(c.size(), RVec(c.size(), 0.0)), x, t, p, vapour).z;
}

class SolidOnlyComponents : public BuiltDatabase<&solids_spec> {
 protected:
  void SetUp() override { use(1); }
};

struct State {
  REAL h = 0, cp = 0, z = 0, s = 0;
  INTEGER eh = -1, es = -1;
};

State state(bool vapour, INTEGER nc, const RVec& x, REAL t, REAL p) {
  State r;
  REAL hw = 0, dhw = 0, hdep = 0, ds = 0, zs = 0;
  INTEGER kflag = 1;
  REAL tt = t;
  std::vector<INTEGER> types(static_cast<std::size_t>(nc), 0);
  if (vapour) {
    HVCALC(nc, tt, p, x.data(), r.h, r.cp, hw, dhw, r.z, 1, 0, r.eh, kflag, hdep);
    SVCALC(nc, t, p, x.data(), r.s, ds, zs, 0, 0, r.es);
  } else {
    HLCALC(nc, tt, p, x.data(), r.h, r.cp, hw, dhw, r.z, 1, 0, r.eh, kflag, hdep);
    SLCALC(nc, t, p, x.data(), r.s, ds, zs, 0, 0, types.data(), r.es);
  }
  return r;
}

// C1 0.5, C2 0.1, C3 0.2, nC4 0.2 (water-free): vapour at 300 K, 500 kPa;
// liquid at 230 K, 3000 kPa (single-phase roots of the PR cubic).
TEST_F(SolidOnlyComponents, CubicRouteReadsTheFullBlock) {
  ASSERT_EQ(g_co.nv(), kNv);
  ASSERT_EQ(g_co.total(), kNt);
  const RVec x = {0.5, 0.1, 0.2, 0.2, 0.0, 0.0, 0.0};
  struct Case {
    bool vapour;
    REAL t, p;
  };
  for (const Case& c : {Case{true, 300.0, 500.0}, Case{false, 230.0, 3000.0}}) {
    SCOPED_TRACE(c.vapour ? "vapour" : "liquid");
    const State r = state(c.vapour, kNv, x, c.t, c.p);
    ASSERT_EQ(r.eh, 0);
    ASSERT_EQ(r.es, 0);
    ASSERT_TRUE(std::isfinite(r.h) && std::isfinite(r.cp) && std::isfinite(r.s));
    EXPECT_NEAR(r.z, pr_z(x, c.t, c.p, c.vapour), 1e-9);
    // dH/dT and T dS/dT by central differences over +-0.05 K.
    const REAL d = 0.05;
    const State hi = state(c.vapour, kNv, x, c.t + d, c.p);
    const State lo = state(c.vapour, kNv, x, c.t - d, c.p);
    const REAL dh = (hi.h - lo.h) / (2 * d);
    EXPECT_NEAR(r.cp, dh, 1e-5 * std::fabs(dh));
    EXPECT_NEAR(c.t * (hi.s - lo.s) / (2 * d), dh, 1e-5 * std::fabs(dh));
    // The same mixture passed with every component, the solids at zero.
    RVec xt = x;
    xt.resize(kNt, 0.0);
    const State full = state(c.vapour, kNt, xt, c.t, c.p);
    EXPECT_NEAR(full.z, r.z, 1e-12);
    EXPECT_NEAR(full.h, r.h, 1e-9 * std::fabs(r.h));
  }
}

}  // namespace
}  // namespace tvx
