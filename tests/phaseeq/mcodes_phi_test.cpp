// The slot-17 rows of the method-code table end to end: a Wilson liquid with
// the vapour by the slot-17 method, on a database of propane and n-butane
// built per data family. The vapour of the activity route through FVCALC,
// the saturated pure vapour of the liquid standard state through FLCALC
// (ACCALC and FVPURE); a row that answers gives status 0 and usable ln phi
// (not the ideal gas's 0 where the method is not the ideal gas), a row
// with a reason the "not available" status.
#include <cmath>
#include <string>

#include "phaseeq/accalc.hpp"
#include "phaseeq/flcalc.hpp"
#include "phaseeq/fugeos.hpp"
#include "phaseeq/fvcalc.hpp"
#include "runtime/mstat.hpp"
#include "tests/eos/bwrs_harness.hpp"
#include "tests/eos/chain_harness.hpp"
#include "tests/eos/leekes_harness.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "thermo/mcodes.hpp"

namespace tvx::kvtest {
namespace {

const std::vector<Component> kMcphiPair = {eostest::kPropane, eostest::kButane};
constexpr int kMcphiN = 2;

// Critical volumes (m3/kmol) and dipoles: Poling, Prausnitz and O'Connell,
// The Properties of Gases and Liquids, 5th ed., Appendix A.
constexpr REAL kMcphiVc[kMcphiN] = {0.2000, 0.2550};

// Wilson a_ij (K) and molar volumes (m3/kmol) of the pair; cache mode 2.
BuildMethodData mcphi_wilson() { return {1, 1, {0, 0, 0, 0, 2, 0}, {0.0, -60.0, 150.0, 0.0, 0.0756, 0.1014}}; }

// Slot-17 method data of the pair for a data family and code.
BuildMethodData mcphi_data(int data, INTEGER code) {
  BuildMethodData d{1, 2, {0}, {}};
  const int nq = kMcphiN * (kMcphiN + 1) / 2;
  switch (data) {
    case mcode::kCubic: case mcode::kCubicPairs: case mcode::kCompany: {
      const int sys = data == mcode::kCubicPairs ? static_cast<int>(code == 114 ? 111 : code == 117 ? 116 : code)
                      : code == 108 ? 108 : 101;
      d = cubic_data(eostest::make_system(eostest::Family::kPr, sys, kMcphiPair), 1);
      d.entry = 2;
      return d;
    }
    case mcode::kBwrs:
      d.reals = eostest::BwrsData({eostest::kBwPropane, eostest::kBwButane}).v;
      return d;
    case mcode::kLeeKesler:
      d.reals = eostest::LkData(lkcode::kPloecker, {eostest::kLkPropane, eostest::kLkButane}, 0.25,
                                true).r;
      return d;
    case mcode::kHaydenOConnell:
      // eta triangle (none associating), dipoles (debye), Pc, mean radii of
      // gyration (A; Poling et al., App. A), Tc.
      d.reals.assign(static_cast<std::size_t>(nq), 0.0);
      d.reals.insert(d.reals.end(), {0.084, 0.0, kMcphiPair[0].pc, kMcphiPair[1].pc, 2.431, 2.889,
                                     kMcphiPair[0].tc, kMcphiPair[1].tc});
      return d;
    case mcode::kDimerisation:
      // Association triangles: a weak propane dimer (test data of the
      // order of the carboxylic acids' constants, log10 K in 1/kPa).
      d.reals.assign(static_cast<std::size_t>(2 * nq), 0.0);
      d.reals[0] = -12.0;
      d.reals[static_cast<std::size_t>(nq)] = 2000.0;
      return d;
    case mcode::kVirial:
      for (int i = 0; i < kMcphiN; ++i) d.reals.push_back(i == 0 ? 0.084 : 0.0);
      for (int i = 0; i < kMcphiN; ++i) d.reals.push_back(0.0);
      for (const Component& c : kMcphiPair) d.reals.push_back(c.tc);
      for (const Component& c : kMcphiPair) d.reals.push_back(c.pc);
      for (REAL v : kMcphiVc) d.reals.push_back(v);
      for (const Component& c : kMcphiPair) d.reals.push_back(c.omega);
      return d;
    case mcode::kSaft: case mcode::kPhsc:
      d.reals = chaintest::block_data(data == mcode::kSaft, {{2.0, 0.93, 200.0 / 400, 10.0 / 400},
                                                             {2.5, 0.93, 205.0 / 400, 10.0 / 400}});
      return d;
    default:
      d.reals.clear();
      return d;
  }
}

class McphiTable : public KvFiles {
 protected:
  // The Wilson set with slot 17 code `code` and its data; Antoine vapour
  // pressures; the saturated-vapour step switched on.
  void open_phi(int data, INTEGER code) {
    DatabaseSpec d = kv_spec(kMcphiPair, 404, mcphi_wilson(), th::kRouteActivity);
    d.correlations = {antoine_set({15.2, 14.7}, {-2500.0, -2800.0}, -20.0)};
    ThSetSpec& s = d.method_sets[0];
    s.code[th::kSlotPhi] = code;
    s.header[th::kHwActPhi] = 1;
    const BuildMethodData m = mcphi_data(data, code);
    if (!m.reals.empty()) {
      s.dir[th::kSlotPhi] = 2;
      d.method_data.push_back(m);
    }
    open_spec(d, "phi" + std::to_string(code));
  }
};

struct McphiCall {
  INTEGER ier = -1;
  RVec ln;
};

McphiCall mcphi_vapour(REAL t = 300.0, REAL p = 500.0) {
  McphiCall c;
  c.ln.assign(kMcphiN, -99.0);
  const RVec y = {0.6, 0.4};
  const INTEGER pres[kMcphiN] = {1, 1};
  REAL z = 0;
  INTEGER sw = 0;
  FVCALC(kMcphiN, y.data(), c.ln.data(), t, p, z, 1, 0, pres, 0, c.ier, sw);
  return c;
}

McphiCall mcphi_saturated(REAL t = 300.0) {
  McphiCall c;
  c.ln.assign(kMcphiN, -99.0);
  const RVec x = {0.4, 0.6};
  const INTEGER pres[kMcphiN] = {1, 1};
  REAL z = 0;
  INTEGER sw = 0;
  RVec lnf(kMcphiN);
  FLCALC(kMcphiN, x.data(), lnf.data(), t, 500.0, z, 1, 0, pres, 0, c.ier, sw);
  const REAL* s = kv_vec(kvw::kLnPhiSat).p;
  c.ln.assign(s, s + kMcphiN);
  return c;
}

TEST_F(McphiTable, EveryRowAsTheTableSays) {
  int driven = 0;
  for (int k = 0; k < kMethodCodeCount; ++k) {
    const MethodCodeRow& row = kMethodCodes[k];
    const int mask = (1 << mcode::kVapourPhi) | (1 << mcode::kSatPhi);
    if ((row.routes & mask) == 0 || row.tested_by != nullptr) continue;
    for (INTEGER code = row.first; code <= row.last; ++code) {
      open_phi(row.data, code);
      for (int route : {mcode::kVapourPhi, mcode::kSatPhi}) {
        if ((row.routes & (1 << route)) == 0) continue;
        SCOPED_TRACE(testing::Message() << code << " on " << method_route_name(route));
        const McphiCall c = route == mcode::kVapourPhi ? mcphi_vapour() : mcphi_saturated();
        ++driven;
        if (row.reason != nullptr) {
          EXPECT_EQ(c.ier, kNotAvailable);
          continue;
        }
        EXPECT_EQ(c.ier, 0);
        if (code == 107) continue;  // the ideal gas: the step is left out
        for (REAL v : c.ln) EXPECT_TRUE(is_usable(v)) << v;
        // Propane attracts (and, in the dimerisation data, dimerises):
        // phi below 1 in the mixture and as the saturated pure vapour.
        EXPECT_LT(c.ln[0], 0.0);
      }
      close();
    }
  }
  EXPECT_GT(driven, 30);
}

// The vapours of the Hayden-O'Connell and dimerisation blocks and the BWRS
// saturated pure vapour: their temperature and pressure derivatives against
// central differences of the dispatcher's own values (the saturated vapour
// along the vapour-pressure curve).
TEST_F(McphiTable, PureVapourDerivativesMatchCentralDifferences) {
  const REAL t = 300.0, p = 500.0, ht = 1e-3 * t, hp = 1e-3 * p;
  for (INTEGER code : {115, 123}) {
    SCOPED_TRACE(code);
    open_phi(code == 115 ? mcode::kHaydenOConnell : mcode::kDimerisation, code);
    const McphiCall c = mcphi_vapour(t, p);
    ASSERT_EQ(c.ier, 0);
    const RVec dt(kv_vec(kvw::kDlnPhiVdT).p, kv_vec(kvw::kDlnPhiVdT).p + kMcphiN);
    const RVec dp(kv_vec(kvw::kDlnPhiVdP).p, kv_vec(kvw::kDlnPhiVdP).p + kMcphiN);
    const McphiCall tu = mcphi_vapour(t + ht, p), td = mcphi_vapour(t - ht, p);
    const McphiCall pu = mcphi_vapour(t, p + hp), pd = mcphi_vapour(t, p - hp);
    for (int i = 0; i < kMcphiN; ++i) {
      const REAL cdt = (tu.ln[i] - td.ln[i]) / (2 * ht), cdp = (pu.ln[i] - pd.ln[i]) / (2 * hp);
      // The dimerisation kernel forms d ln phi/dT from its constants at
      // T - dT (a one-sided difference): 0.5 % for it.
      EXPECT_NEAR(dt[i], cdt, (code == 123 ? 5e-3 : 1e-4) * std::fabs(cdt) + 1e-9) << i;
      EXPECT_NEAR(dp[i], cdp, 1e-4 * std::fabs(cdp) + 1e-10) << i;
    }
    close();
  }
  open_phi(mcode::kBwrs, 110);
  const McphiCall c = mcphi_saturated(t);
  ASSERT_EQ(c.ier, 0);
  const RVec dt(kv_vec(kvw::kDlnPhiSatdT).p, kv_vec(kvw::kDlnPhiSatdT).p + kMcphiN);
  const McphiCall up = mcphi_saturated(t + ht), dn = mcphi_saturated(t - ht);
  for (int i = 0; i < kMcphiN; ++i) {
    const REAL cd = (up.ln[i] - dn.ln[i]) / (2 * ht);
    EXPECT_NEAR(dt[i], cd, 1e-4 * std::fabs(cd) + 1e-9) << i;
  }
  close();
}

}  // namespace
}  // namespace tvx::kvtest
