// Shared fixture of the two-liquid tests: databases whose method set has a
// second-liquid K-value method (NRTL activity model, or Peng-Robinson with
// water in the equation of state), the two-liquid record of the stream
// "FEED" formed and pointed at, and calls of the split routines on it.
#pragma once
#include <cmath>
#include <vector>

#include "datamgr/gblock.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "phaseeq/llwork.hpp"
#include "phaseeq/tlklle.hpp"
#include "phaseeq/tlsplt.hpp"
#include "runtime/cpu.hpp"
#include "runtime/tolx1.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "thermo/srvlle.hpp"

namespace tvx::lltest {

using kvtest::RVec;
using eostest::Component;

// n-octane (Poling, Prausnitz and O'Connell, The Properties of Gases and
// Liquids, 5th ed., Appendix A).
inline constexpr Component kOctane{"n-octane", 568.7, 2490.0, 0.398};

// NRTL with tau_ij = b_ij / T and one alpha (Renon and Prausnitz, AIChE J.
// 14 (1968) 135): ln gamma of a binary, component 1 at x1.
struct Nrtl2 {
  REAL b12, b21, alpha;
  void lng(REAL x1, REAL t, REAL& l1, REAL& l2) const {
    const REAL x2 = 1.0 - x1, t12 = b12 / t, t21 = b21 / t;
    const REAL g12 = std::exp(-alpha * t12), g21 = std::exp(-alpha * t21);
    const REAL d1 = x1 + x2 * g21, d2 = x2 + x1 * g12;
    l1 = x2 * x2 * (t21 * (g21 / d1) * (g21 / d1) + t12 * g12 / (d2 * d2));
    l2 = x1 * x1 * (t12 * (g12 / d2) * (g12 / d2) + t21 * g21 / (d1 * d1));
  }
  // The binodal pair (xa, xb of component 1) by Newton on equal activities.
  void binodal(REAL t, REAL& xa, REAL& xb) const {
    auto f = [&](REAL a, REAL b, REAL* r) {
      REAL a1, a2, b1, b2;
      lng(a, t, a1, a2);
      lng(b, t, b1, b2);
      r[0] = std::log(a) + a1 - std::log(b) - b1;
      r[1] = std::log(1 - a) + a2 - std::log(1 - b) - b2;
    };
    for (int it = 0; it < 60; ++it) {
      REAL r[2], ra[2], rb[2];
      const REAL h = 1e-7;
      f(xa, xb, r);
      f(xa + h, xb, ra);
      f(xa, xb + h, rb);
      const REAL j11 = (ra[0] - r[0]) / h, j21 = (ra[1] - r[1]) / h;
      const REAL j12 = (rb[0] - r[0]) / h, j22 = (rb[1] - r[1]) / h;
      const REAL det = j11 * j22 - j12 * j21;
      xa -= (r[0] * j22 - r[1] * j12) / det;
      xb -= (j11 * r[1] - j21 * r[0]) / det;
    }
  }
};

// Water (1) and a partly miscible organic (2): tau_12 = 4.0 and tau_21 =
// -0.5 at 298.15 K, alpha 0.2 (the value Renon and Prausnitz recommend for
// such pairs).
inline constexpr REAL kT = 298.15;
inline constexpr Nrtl2 kPair{4.0 * kT, -0.5 * kT, 0.2};

// NRTL method data of form 1 (tau = B4/T, alpha = B2), cache mode 1; an
// ideal solution when ideal.
inline BuildMethodData nrtl_block(const Nrtl2& m, bool ideal = false) {
  eostest::GeData d = eostest::nrtl_data(2, 1);
  const int n2 = 4;
  auto at = [&](int blk, int j, int i) -> REAL& { return d.reals[(blk - 1) * n2 + (j - 1) + (i - 1) * 2]; };
  for (int blk = 1; blk <= 5; ++blk)
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 2; ++i) at(blk, j, i) = 0.0;
  at(2, 1, 2) = at(2, 2, 1) = m.alpha;
  at(4, 1, 2) = ideal ? 0.0 : m.b12;
  at(4, 2, 1) = ideal ? 0.0 : m.b21;
  return {1, 1, d.ints, d.reals};
}

class LlFiles : public kvtest::KvFiles {
 protected:
  INTEGER nc = 0;
  REAL* x1 = nullptr;
  REAL* x2 = nullptr;

  // Slot 1 and slot 2 the NRTL model (activity route) of water (1) and the
  // organic (2), vapour pressures by Antoine forms, an ideal vapour.
  void open_nrtl(bool ideal = false, const Nrtl2& pair = kPair) {
    const std::vector<Component> c = {eostest::kWater, eostest::kButane};
    DatabaseSpec d = kvtest::kv_spec(c, 401, nrtl_block(pair, ideal), th::kRouteActivity, 1);
    d.correlations = {kvtest::antoine_set({16.3872, 14.0}, {-3885.7, -3000.0}, -42.98)};
    ThSetSpec& s = d.method_sets[0];
    s.code[th::kSlotK2] = 401;
    s.dir[th::kSlotK2] = 1;
    s.option[th::kSlotK2] = th::kRouteActivity;
    s.code[th::kSlotPhi] = 107;
    open_spec(d, ideal ? "ideal" : "nrtl");
    record(2);
  }

  // Peng-Robinson of the components (code 101) in both slots, water
  // (component 1) in the equation of state, constant kij = kw for the water
  // pairs and kother for the others.
  void open_pr(const std::vector<Component>& c, REAL kw, REAL kother = 0.0) {
    eostest::System sys = eostest::make_system(eostest::Family::kPr, 101, c);
    const CubicBlock blk = sys.block();
    const int n = static_cast<int>(c.size()), np = n * (n - 1) / 2;
    REAL* pw = &sys.rsec[static_cast<std::size_t>(blk.w_pairs() - 1)];
    for (int k = 0; k < 3 * np; ++k) pw[k] = 0.0;
    // Pairs (1, 2), (1, 3), (2, 3), ...: row i > j in order.
    int k = 0;
    for (int i = 2; i <= n; ++i)
      for (int j = 1; j < i; ++j, ++k)
        pw[k] = j == 1 ? kw : kother;
    DatabaseSpec d = kvtest::kv_spec(c, 101, kvtest::cubic_data(sys, 1), th::kRouteEos, 1);
    ThSetSpec& s = d.method_sets[0];
    s.code[th::kSlotK2] = 101;
    s.dir[th::kSlotK2] = 1;
    s.option[th::kSlotK2] = th::kRouteEos;
    s.header[th::kHwWaterK] = 3;  // water through the equation of state
    // Enthalpies, densities and entropies by the equation of state.
    for (int slot : {th::kSlotHL, th::kSlotHV, th::kSlotRL, th::kSlotRV, th::kSlotSL, th::kSlotSV}) {
      s.code[slot] = 101;
      s.dir[slot] = 1;
    }
    s.option[th::kSlotSL] = s.option[th::kSlotSV] = 3;
    d.correlations = correlations;
    open_spec(d, "pr");
    record(n);
    kij.assign(static_cast<std::size_t>(n), std::vector<REAL>(static_cast<std::size_t>(n), 0.0));
    k = 0;
    for (int i = 2; i <= n; ++i)
      for (int j = 1; j < i; ++j, ++k)
        kij[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] =
            kij[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)] = pw[k];
    comps = c;
  }
  std::vector<std::vector<REAL>> kij;
  std::vector<Component> comps;
  std::vector<BuildCorrSet> correlations;  // of the next database opened

  // FEED current at position 2 with a fresh two-liquid record.
  void record(int n) {
    nc = n;
    SRSET(ISRNO("FEED"), kSrWritable);
    INTEGER st = -1;
    SRAUX(kSrAuxForm, 3, sr::kWork, st);
    ASSERT_EQ(st, 0);
    SRVLLE();
    x1 = ll_vec(1, l2p::kVecX);
    x2 = ll_vec(2, l2p::kVecX);
    g_thm.k.liquid = 2;
  }

  struct Result {
    REAL beta = 0;
    INTEGER ierr = -1, l1 = 0, l2 = 0;
    INTEGER dcalls = 0;  // TLKLLE calls
    REAL z1 = 0, z2 = 0;
  };
  // TLSPLT of x at t with keys k1, k2 on the record's arrays; counts TLKLLE.
  Result split(const RVec& x, INTEGER k1 = 0, INTEGER k2 = 0, INTEGER known = 0, INTEGER kind = 0,
               INTEGER iwater = 1, REAL t = kT) {
    Result r;
    r.l1 = k1;
    r.l2 = k2;
    const INTEGER ipres[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    g_gdp.w(gdp::kStatistics) = 1;
    const INTEGER c0 = g_calls.calls(llk::kStatDcoef);
    TLSPLT(ipres, r.l1, r.l2, iwater, known, kind, nc, nc, 0, g_sysunit.report, 101.325, t,
           x.data(), r.beta, r.ierr, x1, x2, x.data(), ll_dcoef(), ll_vec(1, l2p::kVecCoef),
           ll_vec(2, l2p::kVecCoef), ll_dcoef(1), ll_dcoef(2), r.z1, r.z2);
    r.dcalls = g_calls.calls(llk::kStatDcoef) - c0;
    g_gdp.w(gdp::kStatistics) = 0;
    return r;
  }
};

}  // namespace tvx::lltest
