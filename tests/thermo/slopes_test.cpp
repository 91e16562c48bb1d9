// Slopes that agree with their values: for every method code of the
// method-code table that answers on a phase enthalpy calculator, the
// temperature derivative the calculator returns equals a central difference
// of the enthalpy it returns, for both phases, a few temperatures and a
// composition with and without water. For the codes that give both the
// enthalpy and the entropy of a phase, the entropy obeys T dS = dH at
// constant pressure (the entropy calculators return no slope of their own).
// The K-value rows the table drives here give dK/dT equal to a central
// difference of K.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "phcase.hpp"
#include "phaseeq/kcalc.hpp"
#include "phaseeq/kvwork.hpp"
#include "runtime/mstat.hpp"
#include "thermo/hlcalc.hpp"
#include "thermo/mcodes.hpp"
#include "thermo/svcalc.hpp"

namespace tvx::phtest {
namespace {

using SlopeTable = PhaseCase;

// Step of the central differences, relative to T: the truncation error is
// of order (dT/T)^2 = 1e-8 of the slope, far below the tolerance.
constexpr REAL kSlopeStep = 1e-4;
// Largest relative difference a slope may have from the difference of its
// values.
constexpr REAL kSlopeTol = 1e-5;

// Methods whose precision is coarser than kSlopeTol, and why.
struct SlopeWider {
  INTEGER code;
  REAL tol;
};
// T dS = dH: Hayden-O'Connell, SAFT and PHSC
// from iterated association and density solutions; the association model
// 122, whose enthalpy term is a closed form of the monomer fraction, not the
// exact temperature derivative of its ln phi (1.6e-4); the exponent rule
// 212, whose pseudo-critical constants follow T, so that its entropy (at
// fixed pseudo-critical constants) is not the integral of its heat capacity
// (2.4e-3). dK/dT: the Lee-Kesler-Ploecker roots as above, SAFT and PHSC
// from their iterated densities (1e-5).
constexpr SlopeWider kSlopeWiderS[] = {{122, 3e-4}, {212, 3e-3}, {115, 3e-5}, {125, 5e-5},
                                       {127, 5e-5}, {126, 5e-5}, {128, 5e-5}};
constexpr SlopeWider kSlopeWiderK[] = {{204, 5e-5}, {125, 3e-5}, {127, 3e-5}, {126, 3e-5}, {128, 3e-5}};
template <std::size_t N>
REAL slope_tol(const SlopeWider (&w)[N], INTEGER code) {
  for (const SlopeWider& c : w)
    if (c.code == code) return c.tol;
  return kSlopeTol;
}

// The largest relative difference per method code, printed as a table when
// TVX_SLOPE_TABLE is set in the environment.
struct SlopeMax {
  std::map<INTEGER, REAL> worst;
  const char* what;
  explicit SlopeMax(const char* w) : what(w) {}
  void add(INTEGER code, REAL rel) {
    REAL& m = worst[code];
    m = std::max(m, rel);
  }
  ~SlopeMax() {
    if (std::getenv("TVX_SLOPE_TABLE") == nullptr) return;
    for (const auto& [code, rel] : worst) std::printf("%s %d %.2e\n", what, int(code), rel);
  }
};

struct SlopeState {
  REAL t, p;
};
// Vapour states at 300 kPa above the dew points of the fixture's mixtures,
// liquid states at 2000 kPa below their bubble points.
constexpr SlopeState kSlopeVapour[] = {{400.0, 300.0}, {480.0, 300.0}, {600.0, 300.0}};
constexpr SlopeState kSlopeLiquid[] = {{250.0, 2000.0}, {290.0, 2000.0}, {320.0, 2000.0}};
constexpr REAL kSlopeFreezing = 273.15;
const RVec kSlopeDry = {0.5, 0.3, 0.2, 0.0};
const RVec kSlopeWet = {0.45, 0.25, 0.2, 0.1};

struct SlopeH {
  INTEGER ierr = -1;
  REAL h = 0, dhdt = 0;
};

// The enthalpy calculator of the phase with its derivative (option 1).
SlopeH slope_h(bool vapour, const RVec& x, REAL t, REAL p) {
  SlopeH r;
  REAL hw = 0, dhw = 0, z = 0, dep = 0;
  INTEGER kf = 0;
  if (vapour)
    HVCALC(kNc, t, p, x.data(), r.h, r.dhdt, hw, dhw, z, 1, 0, r.ierr, kf, dep);
  else
    HLCALC(kNc, t, p, x.data(), r.h, r.dhdt, hw, dhw, z, 1, 0, r.ierr, kf, dep);
  return r;
}

REAL slope_s(bool vapour, const RVec& x, REAL t, REAL p, INTEGER& ierr) {
  REAL s = 0, ds = 0, z = 0;
  const INTEGER types[kNc] = {};
  if (vapour)
    SVCALC(kNc, t, p, x.data(), s, ds, z, 0, 0, ierr);
  else
    SLCALC(kNc, t, p, x.data(), s, ds, z, 0, 0, types, ierr);
  return s;
}

// Relative difference of a slope from the central difference of its values.
REAL slope_rel(REAL slope, REAL diff) {
  return std::fabs(slope - diff) / std::max(std::fabs(slope), std::fabs(diff));
}

// Puts the code into the phase's enthalpy (and, with entropy, entropy)
// slots of the resident method set.
void slope_code(bool vapour, INTEGER code, bool entropy) {
  ThMethodRec& h = vapour ? g_thm.hv : g_thm.hl;
  h.code = code;
  if (!entropy) return;
  ThMethodRec& s = vapour ? g_thm.sv : g_thm.sl;
  s.code = code;
  s.option = 3;  // entropy by the slot's method
  h.option = 3;  // the enthalpy of the same method
}

// One phase state of a code: the code, its phase, the fixture set whose
// method data serve it, the composition and the state.
struct SlopeCase {
  INTEGER code, set;
  bool vapour;
  const RVec* x;
  SlopeState st;
};

// Calls f for every code of every answering row whose routes hold the
// given routes of a phase, on both compositions and the phase's states;
// returns the number of calls.
template <class F>
int slope_each(int vapour_routes, int liquid_routes, F f) {
  int driven = 0;
  for (int k = 0; k < kMethodCodeCount; ++k) {
    const MethodCodeRow& row = kMethodCodes[k];
    if (row.reason != nullptr || row.data == mcode::kUser) continue;
    for (const bool vapour : {true, false}) {
      const int need = vapour ? vapour_routes : liquid_routes;
      if ((row.routes & need) != need) continue;
      for (INTEGER code = row.first; code <= row.last; ++code) {
        const INTEGER set = set_of_data(row.data, code);
        if (set == 0) continue;  // driven by its own test (tested_by)
        for (const RVec* x : {&kSlopeDry, &kSlopeWet}) {
          for (const SlopeState& st : vapour ? kSlopeVapour : kSlopeLiquid) {
            SCOPED_TRACE(testing::Message() << code << (vapour ? " vapour" : " liquid") << " T "
                                            << st.t << (x == &kSlopeWet ? " wet" : " dry"));
            if (f(SlopeCase{code, set, vapour, x, st})) ++driven;
          }
        }
      }
    }
  }
  return driven;
}

TEST_F(SlopeTable, EnthalpySlopesOfEveryCode) {
  SlopeMax worst("dH/dT");
  const int driven =
      slope_each(1 << mcode::kVapourH, 1 << mcode::kLiquidH, [&](const SlopeCase& c) {
        use(c.set);
        slope_code(c.vapour, c.code, false);
        const REAL dt = kSlopeStep * c.st.t;
        const SlopeH m = slope_h(c.vapour, *c.x, c.st.t, c.st.p);
        const SlopeH up = slope_h(c.vapour, *c.x, c.st.t + dt, c.st.p);
        const SlopeH dn = slope_h(c.vapour, *c.x, c.st.t - dt, c.st.p);
        EXPECT_EQ(m.ierr, 0);
        EXPECT_EQ(up.ierr, 0);
        EXPECT_EQ(dn.ierr, 0);
        const REAL fd = (up.h - dn.h) / (2 * dt), rel = slope_rel(m.dhdt, fd);
        EXPECT_LT(rel, kSlopeTol) << m.dhdt << " vs " << fd;
        worst.add(c.code, rel);
        return true;
      });
  EXPECT_GT(driven, 200);
}

TEST_F(SlopeTable, EntropyObeysTdSEqualsdH) {
  SlopeMax worst("TdS/dT");
  const int vs = (1 << mcode::kVapourH) | (1 << mcode::kVapourS);
  const int ls = (1 << mcode::kLiquidH) | (1 << mcode::kLiquidS);
  const int driven = slope_each(vs, ls, [&](const SlopeCase& c) {
    // Liquid water below its freezing point has the correlation route's
    // entropy S_steam - (H_steam - H_liquid)/T, whose slope is not its
    // enthalpy's (the water's own inconsistency, 0.5 % of the mixture's
    // heat capacity): the states above freezing only.
    if (!c.vapour && c.x == &kSlopeWet && c.st.t < kSlopeFreezing) return false;
    use(c.set);
    slope_code(c.vapour, c.code, true);
    const REAL dt = kSlopeStep * c.st.t;
    const SlopeH m = slope_h(c.vapour, *c.x, c.st.t, c.st.p);
    INTEGER e1 = -1, e2 = -1;
    const REAL su = slope_s(c.vapour, *c.x, c.st.t + dt, c.st.p, e1);
    const REAL sd = slope_s(c.vapour, *c.x, c.st.t - dt, c.st.p, e2);
    EXPECT_EQ(m.ierr, 0);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 0);
    const REAL tds = c.st.t * (su - sd) / (2 * dt), rel = slope_rel(m.dhdt, tds);
    EXPECT_LT(rel, slope_tol(kSlopeWiderS, c.code)) << m.dhdt << " vs " << tds;
    worst.add(c.code, rel);
    return true;
  });
  EXPECT_GT(driven, 150);
}

// The Redlich-Kister excess enthalpy (liquid enthalpy code 419 of set 3:
// HE/R in kelvin, constant in T) leaves the slope of the correlations'
// sum, while it moves the enthalpy itself.
TEST_F(SlopeTable, RedlichKisterExcessKeepsTheSlope) {
  for (const SlopeState& st : kSlopeLiquid) {
    SCOPED_TRACE(st.t);
    use(kSetLibrary);
    const SlopeH lib = slope_h(false, kSlopeDry, st.t, st.p);
    use(kSetRk);
    const REAL dt = kSlopeStep * st.t;
    const SlopeH m = slope_h(false, kSlopeDry, st.t, st.p);
    const SlopeH up = slope_h(false, kSlopeDry, st.t + dt, st.p);
    const SlopeH dn = slope_h(false, kSlopeDry, st.t - dt, st.p);
    ASSERT_EQ(m.ierr, 0);
    EXPECT_GT(std::fabs(m.h - lib.h), 1.0);
    EXPECT_LT(slope_rel(m.dhdt, (up.h - dn.h) / (2 * dt)), kSlopeTol);
    EXPECT_NEAR(m.dhdt, lib.dhdt, 1e-9 * std::fabs(lib.dhdt));
  }
}

// dK/dT of the K-value dispatch (ideriv 1) against a central difference of
// K, for the equation-of-state rows the table drives on this fixture.
TEST_F(SlopeTable, KValueSlopesOfEveryCode) {
  SlopeMax worst("dK/dT");
  const RVec x = {0.2, 0.3, 0.5, 0.0}, y = {0.6, 0.3, 0.1, 0.0};
  auto k_of = [&](REAL t, REAL* k, REAL* dk) {
    REAL zv = 0, zl = 0, arg14 = 0;
    INTEGER istat = 0, ier = 0;
    KCALC(kNc, kNc, y.data(), x.data(), k, t, 800.0, zv, zl, 12, 1, 1, istat, arg14, ier);
    if (dk != nullptr) std::copy_n(kv_vec(kvw::kDkdt).p, kNc, dk);
    return ier;
  };
  int driven = 0;
  for (int r = 0; r < kMethodCodeCount; ++r) {
    const MethodCodeRow& row = kMethodCodes[r];
    if ((row.routes & (1 << mcode::kKValue)) == 0 || row.reason != nullptr) continue;
    if (row.tested_by != nullptr || row.data == mcode::kUser) continue;
    if (row.data == mcode::kActivityModel || row.data == mcode::kVapourPressure) continue;
    for (INTEGER code = row.first; code <= row.last; ++code) {
      const bool plain = row.data == mcode::kCubic;
      const INTEGER set = plain ? kSetLibrary : set_of_data(row.data, code);
      ASSERT_NE(set, 0) << row.name;
      for (const REAL t : {300.0, 340.0}) {
        SCOPED_TRACE(testing::Message() << "K-values of " << code << " at " << t);
        use(set);
        g_thm.k.code = code;
        const REAL dt = kSlopeStep * t;
        REAL k[kNc], dk[kNc], ku[kNc], kd[kNc];
        ASSERT_EQ(k_of(t, k, dk), 0);
        ASSERT_EQ(k_of(t + dt, ku, nullptr), 0);
        ASSERT_EQ(k_of(t - dt, kd, nullptr), 0);
        for (int i = 0; i < kNc - 1; ++i) {
          const REAL rel = slope_rel(dk[i], (ku[i] - kd[i]) / (2 * dt));
          EXPECT_LT(rel, slope_tol(kSlopeWiderK, code))
              << i << ": " << dk[i] << " vs " << (ku[i] - kd[i]) / (2 * dt);
          worst.add(code, rel);
        }
        ++driven;
      }
    }
  }
  EXPECT_GT(driven, 30);
}

}  // namespace
}  // namespace tvx::phtest
