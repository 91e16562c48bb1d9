// Two-phase flash FLASHN on the Peng-Robinson K-values of the n-alkane
// sample (C1..C10, kij 0): fugacity equality, material balance and the
// vapour fraction against an independent Peng-Robinson flash, from
// computed, stored and given start K-values; the isothermal dispatch's
// two-phase route; one-component feeds; the critical region.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "flash/flashn.hpp"
#include "flashdrv/flastp.hpp"
#include "flash/flcrit.hpp"
#include "flash/flsngl.hpp"
#include "flash/flsnpc.hpp"
#include "flash/flwrk.hpp"
#include "runtime/cpu.hpp"
#include "tests/flash3/fwtest.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::fwtest {
namespace {

constexpr int kPrMethodWord = 141;  // flash method switch
constexpr int kPrTolKWord = 4;      // K-value tolerance of the tolerance block
constexpr INTEGER kPrNc = 10;

// The Y8 gas (Yarborough, J. Chem. Eng. Data 17 (1972) 129): C1 0.8097, C2
// 0.0566, C3 0.0306, nC5 0.0457, nC7 0.0330, nC10 0.0244.
const RVec kPrY8 = {0.8097, 0.0566, 0.0306, 0.0, 0.0457, 0.0, 0.0330, 0.0, 0.0, 0.0244};
const RVec kPrEquimolar(kPrNc, 0.1);

struct NRun {
  RVec x, y, k, xs, ys, ks, wz, wx, wy, wk;
  INTEGER iffail = -1, kxopt = 0, kcalls = 0;
  REAL gflsh = 0, ftotlq = 0, fliqhc = 0, fwater = 0, fvapor = 0, spare = 0, zv = 0, zl = 0,
       arg = 0;
};

class FlashnPr : public FlashFiles {
 protected:
  void SetUp() override {
    FlashFiles::SetUp();
    const DatabaseSpec s = alkane_sample(dbtest::support_stem());
    open_spec(s, "alkane");
    comps_.clear();
    tc.clear();
    for (const BuildComponent& b : s.components) {
      comps_.push_back({b.id.c_str(), b.tc, b.pc, b.omega});
      tc.push_back(b.tc);
    }
    saved_tol_ = g_tol;
    g_flw.counter.fill(0);
    g_fls.status = 0;
    g_fls.result_ptr = 0;
  }
  void TearDown() override {
    g_tol = saved_tol_;
    g_fls = FlashState{};
    g_gdp.w(kPrMethodWord) = 0;
    FlashFiles::TearDown();
  }

  static NRun flashn(const RVec& z0, REAL t, REAL p, INTEGER kxopt = 0, const RVec& k0 = {}) {
    RVec z = z0;
    NRun r;
    r.x = r.y = r.xs = r.ys = r.ks = r.wz = r.wx = r.wy = r.wk = RVec(kPrNc, 0.0);
    r.k = k0.empty() ? RVec(kPrNc, 0.0) : k0;
    r.kxopt = kxopt;
    const INTEGER calls = g_calls.calls(kStatKcalc);
    FLASHN(6, kPrNc, kPrNc, 0, 0, 1, 0, 0, r.iffail, 0, 0, r.kxopt, 1.0, z.data(), r.x.data(),
           r.y.data(), r.k.data(), r.xs.data(), r.ys.data(), t, p, r.gflsh, 1e-5, r.ftotlq,
           r.fliqhc, r.fwater, r.fvapor, r.spare, r.zv, r.zl, r.arg, r.ks.data(), r.wz.data(),
           r.wx.data(), r.wy.data(), r.wk.data(), 1);
    r.kcalls = g_calls.calls(kStatKcalc) - calls;
    EXPECT_EQ(z, z0);
    return r;
  }

  REAL gap(const NRun& n, REAL t, REAL p) const {
    Result r;
    r.x = n.x;
    r.y = n.y;
    return fugacity_gap(r, t, p);
  }

  TolBlock saved_tol_;
};

// Y8 at 250 K, 6000 kPa (V about 0.752) and C1..C10 equimolar at 300 K,
// 100 kPa (V about 0.392), both by an independent Peng-Robinson flash with
// kij 0. With the K-value tolerance 1e-9: fugacities equal at the returned
// phases to 1e-8 in ln f, the balance to 1e-12, V against the independent
// flash to 1e-9; the same answer from computed (KXOPT 0), stored (1) and
// given (2) start K-values, the warm starts with fewer evaluations. Stored
// K-values all near 1, or no stored record, are computed afresh.
TEST_F(FlashnPr, SplitsAgainstIndependentFlash) {
  g_tol.w(kPrTolKWord) = 1e-9;
  struct Case {
    const char* name;
    const RVec& z;
    REAL t, p, v;
  } cases[] = {{"Y8", kPrY8, 250.0, 6000.0, 0.752}, {"C1..C10", kPrEquimolar, 300.0, 100.0, 0.392}};
  const INTEGER store = ICMGTR(10 + kPrNc, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Indep ref = pr_flash(c.z, c.t, c.p);
    ASSERT_GT(ref.v, 0.0);
    EXPECT_NEAR(ref.v, c.v, 0.005);
    const NRun cold = flashn(c.z, c.t, c.p);
    ASSERT_EQ(cold.iffail, fln::kSolved);
    EXPECT_EQ(cold.kxopt, 2);
    EXPECT_NEAR(cold.fvapor, ref.v, 1e-9);
    EXPECT_LE(gap(cold, c.t, c.p), 1e-8);
    REAL sx = 0, sy = 0;
    for (std::size_t i = 0; i < c.z.size(); ++i) {
      EXPECT_NEAR((1 - cold.fvapor) * cold.x[i] + cold.fvapor * cold.y[i], c.z[i], 1e-12);
      sx += cold.x[i];
      sy += cold.y[i];
    }
    EXPECT_NEAR(sx, 1.0, 1e-12);
    EXPECT_NEAR(sy, 1.0, 1e-12);

    // The stored record of this result seeds KXOPT 1.
    cm_setr(store + fsr::kLiqHc, cold.fliqhc);
    cm_setr(store + fsr::kWater, 0.0);
    cm_setr(store + fsr::kTotLiq, cold.ftotlq);
    cm_setr(store + fsr::kVapour, cold.fvapor);
    for (INTEGER i = 1; i <= kPrNc; ++i) cm_setr(store + fsr::kvalue(i), cold.k[i - 1]);
    g_fls.result_ptr = store;
    g_fls.status = kFlsSeed;
    const NRun stored = flashn(c.z, c.t, c.p, 1);
    g_fls.status = 0;
    const NRun given = flashn(c.z, c.t, c.p, 2, cold.k);
    for (const NRun* w : {&stored, &given}) {
      EXPECT_EQ(w->iffail, fln::kSolved);
      EXPECT_EQ(w->kxopt, 2);
      EXPECT_NEAR(w->fvapor, cold.fvapor, 1e-10);
      EXPECT_LT(w->kcalls, cold.kcalls);
      EXPECT_LE(gap(*w, c.t, c.p), 1e-8);
    }
    // Stored K-values all within 1 % of 1, and no record at all: computed.
    for (INTEGER i = 1; i <= kPrNc; ++i) cm_setr(store + fsr::kvalue(i), 1.0 + 0.0005 * i);
    g_fls.status = kFlsSeed;
    const NRun near1 = flashn(c.z, c.t, c.p, 1);
    g_fls.result_ptr = 0;
    g_fls.status = kFlsSeed;
    const NRun none = flashn(c.z, c.t, c.p, 1);
    g_fls.status = 0;
    for (const NRun* w : {&near1, &none}) {
      EXPECT_EQ(w->iffail, fln::kSolved);
      EXPECT_EQ(w->kcalls, cold.kcalls);
      EXPECT_EQ(w->fvapor, cold.fvapor);
    }
  }
}

// Flash method switch 2 without water: the isothermal dispatch runs FLASHN
// on its work vectors and keeps its answer (rigorous route, JFLNEW 1).
TEST_F(FlashnPr, DispatchRunsTwoPhaseRoute) {
  g_gdp.w(kPrMethodWord) = 2;
  const REAL t = 300.0, p = 1000.0;
  const NRun direct = flashn(kPrEquimolar, t, p);
  ASSERT_EQ(direct.iffail, fln::kSolved);
  EXPECT_NEAR(direct.fvapor, 0.12, 0.01);

  INTEGER unit = 6, unit2 = 6, nvl = kPrNc, n = kPrNc, initfl = 0, print = 0, ieos = 1, kxflag = 0,
          itpfix = 0, iffail = -1, deriv = 0, ifixlw = 0, kxopt = 0, print_copy = 0, first = 0;
  std::vector<INTEGER> flags(kPrNc, 1);
  REAL rate = 1, tt = t, pp = p, gflsh = 0, gtol = 1e-5, ftotlq = 0, fliqhc = 0, fwater = 0,
       fvapor = 0, spare = 0, var = 0, zwater = 0, zv = 0, zl = 0, dissolved = 0;
  RVec z = kPrEquimolar, xx(kPrNc), yy(kPrNc), kk(kPrNc), xs(kPrNc), ys(kPrNc), tcs = tc;
  std::array<RVec, 5> work;
  work.fill(RVec(kPrNc, 0.0));
  std::array<REAL, 3> steps = {0, 0, 0};
  IsoFlash a;
  a.unit = &unit; a.unit2 = &unit2; a.nvl = &nvl; a.n = &n; a.initfl = &initfl; a.print = &print;
  a.ieos = &ieos; a.kxflag = &kxflag; a.itpfix = &itpfix; a.flags = flags.data();
  a.iffail = &iffail; a.deriv = &deriv; a.ifixlw = &ifixlw; a.kxopt = &kxopt;
  a.print_copy = &print_copy; a.first = &first; a.rate = &rate; a.z = z.data(); a.x = xx.data();
  a.y = yy.data(); a.k = kk.data(); a.xs = xs.data(); a.ys = ys.data(); a.t = &tt; a.p = &pp;
  a.gflsh = &gflsh; a.gtol = &gtol; a.ftotlq = &ftotlq; a.fliqhc = &fliqhc; a.fwater = &fwater;
  a.fvapor = &fvapor;
  for (std::size_t w = 0; w < 5; ++w) a.work[w] = work[w].data();
  a.spare = &spare; a.var = &var; a.step = &steps[0]; a.steps = &steps[1]; a.zwater = &zwater;
  a.zv = &zv; a.zl = &zl; a.tc = tcs.data(); a.dissolved = &dissolved;
  FLASTP(a);
  EXPECT_EQ(iffail, 0);
  EXPECT_EQ(g_flw.jflnew, 1);
  EXPECT_EQ(fvapor, direct.fvapor);
  EXPECT_EQ(xx, direct.x);
  EXPECT_EQ(yy, direct.y);
  EXPECT_EQ(kxopt, 2);
}

// Dew-point search of a one-component feed answering the vapour pressure
// of propane at 300 K, 998 kPa (NIST Chemistry WebBook, saturation
// pressure of propane at 300 K, 0.9977 MPa).
void propane_dew_pressure(INTEGER, INTEGER, INTEGER, INTEGER, INTEGER itpfix, INTEGER& iffail,
                          INTEGER, const REAL*, REAL*, REAL*, REAL*, REAL&, REAL& p, REAL&, REAL&,
                          REAL&, REAL&, REAL&, REAL&, REAL&, REAL*, REAL*) {
  if (itpfix == 2) p = 997.7;
  iffail = itpfix == 2 ? 0 : 1;
}

// A search whose pressure route fails and whose temperature route answers
// the dew temperature of propane at 500 kPa, 275.1 K (NIST Chemistry
// WebBook: saturation pressure of propane 0.5 MPa near 275 K).
void propane_dew_temperature(INTEGER, INTEGER, INTEGER, INTEGER, INTEGER itpfix, INTEGER& iffail,
                             INTEGER, const REAL*, REAL*, REAL*, REAL*, REAL& t, REAL&, REAL&,
                             REAL&, REAL&, REAL&, REAL&, REAL&, REAL&, REAL*, REAL*) {
  if (itpfix == 1) t = 275.1;
  iffail = itpfix == 1 ? 0 : 1;
}

// A pure feed never enters the passes: above Tc all vapour (even above
// Pc), above Pc all liquid, otherwise the dew point decides. With the
// guarded search, propane at 300 K saturates at about 998 kPa under PR
// (NIST WebBook about 0.998 MPa): 985 kPa is vapour, 1010 kPa liquid. With
// a test search that answers, the pressure against the dew pressure
// decides, or, when only the temperature route answers, the temperature
// against the dew temperature.
TEST_F(FlashnPr, PureFeed) {
  RVec z(kPrNc, 0.0);
  z[2] = 1.0;  // propane
  struct Case {
    REAL t, p;
    FlashFractionSearchFn search;  // null: the guarded search of this build
    INTEGER iffail;
    REAL v;
  } cases[] = {{400.0, 5000.0, nullptr, 0, 1.0},
               {300.0, 5000.0, nullptr, 0, 0.0},
               {300.0, 985.0, nullptr, 0, 1.0},
               {300.0, 1010.0, nullptr, 0, 0.0},
               {300.0, 500.0, &propane_dew_pressure, 0, 1.0},
               {300.0, 1500.0, &propane_dew_pressure, 0, 0.0},
               {300.0, 500.0, &propane_dew_temperature, 0, 1.0},
               {260.0, 500.0, &propane_dew_temperature, 0, 0.0}};
  const FlashFractionSearchFn saved = g_flsnpc_search;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " K " << c.p << " kPa");
    g_flsnpc_search = c.search != nullptr ? c.search : saved;
    const NRun r = flashn(z, c.t, c.p);
    EXPECT_EQ(r.iffail, c.iffail);
    if (c.iffail == 0) {
      EXPECT_EQ(r.fvapor, c.v);
      EXPECT_EQ(r.fliqhc, 1 - c.v);
      EXPECT_EQ(r.ftotlq, r.fliqhc);
      EXPECT_EQ(r.x[2], 1.0);
      EXPECT_EQ(r.y[2], 1.0);
      // The K-values at the final compositions, after the guarded search's
      // own evaluations when it ran.
      if (c.search != nullptr || c.t > 369.83 || c.p > 4248.0) EXPECT_EQ(r.kcalls, 1);
      else EXPECT_GT(r.kcalls, 1);
    } else {
      EXPECT_EQ(r.kcalls, 0);
    }
    EXPECT_EQ(r.kxopt, 0);  // no pass ran
  }
  g_flsnpc_search = saved;
}

RVec g_near1;
void near_one(INTEGER ncvl, INTEGER, const REAL*, const REAL*, REAL* k, REAL, REAL, REAL&, REAL&,
              INTEGER, INTEGER, INTEGER, INTEGER&, REAL&, INTEGER&) {
  for (INTEGER i = 0; i < ncvl; ++i) k[i] = g_near1[static_cast<std::size_t>(i)];
}

// K-values all within 1 % of 1: the critical region, where the
// pseudo-critical test of the feed gives all liquid above the reduced
// vapour pressure and all vapour below it (C1..C10 equimolar at 300 K: Tr
// 0.654, reduced vapour pressure about 0.026, Pc about 3360 kPa).
TEST_F(FlashnPr, CriticalRegion) {
  const FlashKvalueFn saved = g_flash_kvalues;
  g_flash_kvalues = &near_one;
  g_near1.clear();
  for (int i = 0; i < kPrNc; ++i) g_near1.push_back(1.004 - 0.0008 * i);
  for (REAL p : {10.0, 5000.0}) {
    SCOPED_TRACE(p);
    REAL pick = 0, rp = 0, ps = 0;
    FLCRIT(2, 0, 6, kPrNc, kPrNc, kPrEquimolar.data(), 300.0, p, 0.0, 1.0, pick, rp, ps);
    const NRun r = flashn(kPrEquimolar, 300.0, p);
    EXPECT_EQ(r.iffail, fln::kSolved);
    EXPECT_EQ(r.fvapor, pick);
    EXPECT_EQ(r.fvapor, p > 1000.0 ? 0.0 : 1.0);
  }
  g_flash_kvalues = saved;
}

}  // namespace
}  // namespace tvx::fwtest
