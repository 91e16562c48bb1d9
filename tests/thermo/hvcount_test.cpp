// Enthalpy, entropy and Z of the cubic route when the problem counts more
// components than the vapour-liquid ones (solid-only components after the
// fluid ones, the method data block written for all of them): the calculators
// are called with the vapour-liquid count and must read the block laid out
// for its own count. Checked against the closed-form Peng-Robinson root,
// dH/dT and T dS/dT by central differences, and the same mixture passed
// with the full count and zero solids. The code-124 transport routes read
// the critical constants and parachors of the same block: checked against
// Macleod-Sugden and Lohrenz-Bray-Clark on the sample's constants at the
// closed-form Peng-Robinson densities, on the database with solids and on an
// equivalent one without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datamgr/coolds.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "tests/thermo/builtdb.hpp"
#include "thermo/hlcalc.hpp"
#include "runtime/irdiff.hpp"
#include "thermo/hvcalc.hpp"
#include "thermo/lsurfd.hpp"
#include "thermo/trapex.hpp"
#include "thermo/svcalc.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx {
namespace {

using RVec = std::vector<REAL>;

// The sample's seven fluid components, then coke and sulphur (solid only).
constexpr int kNv = 7, kNt = 9;

// Parachors of the fluid components (Poling, Prausnitz and O'Connell, The
// Properties of Gases and Liquids, 5th ed., ch. 12, rounded); the solids'
// are placeholders the fluid phases never weigh.
const RVec kHvcountParachor = {74.0, 111.0, 150.0, 190.0, 41.0, 78.0, 52.0, 300.0, 300.0};

// Set 1 "PR": the sample's Peng-Robinson set. Set 2 "EOS": the same, with
// code 124 in the vapour-density, vapour-viscosity and surface-tension
// slots; its block carries the parachors (exponent left to the default).
DatabaseSpec transport_spec(const std::string& support, bool solids) {
  DatabaseSpec s = sample_gas_plant(support);
  s.units.clear();
  s.streams.clear();
  if (solids) {
    for (const char* id : {"COKE", "SULPHUR"}) {
      BuildComponent c = sample_components()[2];
      c.id = id;
      c.library = kUndefInt;
      s.components.push_back(c);
    }
    s.class_words = {{co::kGroupFirst, kNv + 1}, {co::kSolids1, 2}, {co::kSolids2, 0},
                     {co::kVapLiq, kNv},         {co::kVapLiq2, kNv}};
  }
  ThSetSpec eos = s.method_sets[0];
  eos.name = "EOS";
  for (int slot : {th::kSlotRV, th::kSlotVisV, th::kSlotSurf}) {
    eos.code[slot] = 124;
    eos.dir[slot] = 1;
  }
  s.method_sets.push_back(eos);
  s.method_data = {peng_robinson_data(s.components, 1)};
  BuildMethodData d = peng_robinson_data(s.components, 2);
  const CubicBlock lay{nullptr, nullptr, static_cast<int>(s.components.size()), 3};
  for (int i = 0; i < lay.nc; ++i)
    d.reals[static_cast<std::size_t>(lay.w_parachor() - 1 + i)] = kHvcountParachor[static_cast<std::size_t>(i)];
  d.reals[static_cast<std::size_t>(lay.w_parachor_exp() - 1)] = kUndefReal;
  s.method_data.push_back(d);
  return s;
}

DatabaseSpec solids_spec(const std::string& support) { return transport_spec(support, true); }
DatabaseSpec fluids_spec(const std::string& support) { return transport_spec(support, false); }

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

// Code 124 surface tension and vapour viscosity: liquid x and vapour y of
// the fluid components at 280 K, 1500 kPa.
void check_eos_transport() {
  ASSERT_EQ(g_co.nv(), kNv);
  const RVec x = {0.05, 0.10, 0.30, 0.45, 0.0, 0.10, 0.0};
  const RVec y = {0.70, 0.12, 0.08, 0.03, 0.02, 0.05, 0.0};
  const REAL t = 280.0, p = 1500.0;
  const REAL rhol = p / (pr_z(x, t, p, false) * kGasConstant * t);
  const REAL rhov = p / (pr_z(y, t, p, true) * kGasConstant * t);
  // Macleod-Sugden: sigma = [sum P_i (rho_L x_i - rho_V y_i)]^4, parachors
  // in cm3 g^0.25/(s^0.5 mol), densities in mol/cm3, sigma in mN/m.
  REAL s = 0;
  for (std::size_t i = 0; i < kNv; ++i) s += kHvcountParachor[i] * (rhol * x[i] - rhov * y[i]) / 1000.0;
  REAL sigma = -1;
  INTEGER ierr = -1;
  LSURFD(t, p, x.data(), y.data(), sigma, 124, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_TRUE(std::isfinite(sigma));
  EXPECT_GT(sigma, 0.0);
  EXPECT_NEAR(sigma / (std::pow(s, 4) / 1000.0), 1.0, 1e-9);
  // Lohrenz-Bray-Clark on the sample's critical constants at the vapour
  // density.
  RVec tc, pc, vc, mw;
  for (std::size_t i = 0; i < kNv; ++i) {
    const BuildComponent& b = sample_components()[i];
    tc.push_back(b.tc);
    pc.push_back(b.pc);
    vc.push_back(b.vc);
    mw.push_back(b.mw);
  }
  REAL expect = 0, mu = -1;
  INTEGER e2 = 0;
  TLLBC(kNv, tc.data(), pc.data(), vc.data(), mw.data(), rhov, y.data(), t, expect, e2);
  VVISCD(t, p, y.data(), mu, 124, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_TRUE(std::isfinite(mu));
  EXPECT_GT(mu, 0.0);
  EXPECT_NEAR(mu / expect, 1.0, 1e-9);
}

TEST_F(SolidOnlyComponents, EosTransportReadsTheFullBlock) {
  use(2);
  ASSERT_EQ(g_co.total(), kNt);
  check_eos_transport();
}

class FluidComponentsOnly : public BuiltDatabase<&fluids_spec> {};

TEST_F(FluidComponentsOnly, EosTransportMatchesTheSolidsDatabase) {
  use(2);
  ASSERT_EQ(g_co.total(), kNv);
  check_eos_transport();
}

}  // namespace
}  // namespace tvx
