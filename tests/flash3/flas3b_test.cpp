// The three-phase estimates FLAS3B and FLS3W2 (one body, one switch): the
// zero feed, the cold start of FLS3W2 (one K-value call at the incoming
// compositions), its warm starts (stored split, trivial and non-trivial
// single-phase stored K-values, fixed K), FLAS3B finishing the free-water
// flash (agreeing with FLASHT within the K tolerance, fugacities equal),
// FLAS3B stopping on a second liquid, failed K-value calls, and the
// three-phase signal word 0 after every exit.
#include <gtest/gtest.h>

#include "datamgr/gblock.hpp"
#include "flash/flsngl.hpp"
#include "flash/flstrm.hpp"
#include "flash3/flas3b.hpp"
#include "tests/flash3/fwtest.hpp"

namespace tvx::fwtest {
namespace {

using EstimateFn = void (*)(const IsoFlash&, INTEGER&);

struct Est {
  INTEGER iigo = -1, iffail = -1, kxopt = 0, kcalls = 0;
  REAL fl = 0, fw = 0, ftl = 0, fv = 0, g = 0, gabs = 0;
};

// A K-value source standing in for KCALC: it counts the calls, may set the
// three-phase signal word or answer an error, and otherwise asks KCALC.
struct Stand {
  int calls = 0;
  int ihvlle_at = 0;  // this call leaves the signal word at 1
  int fail_at = 0;    // this call answers IER 9
  INTEGER seen_ihvlle = -1;
};
Stand g_stand;

void stand_in(INTEGER ncvl, INTEGER nctot, const REAL* x1, const REAL* x2, REAL* k, REAL t,
              REAL p, REAL& zv, REAL& zl, INTEGER iphopt, INTEGER ideriv, INTEGER kxflag,
              INTEGER& istat, REAL& a14, INTEGER& ier) {
  Stand& s = g_stand;
  ++s.calls;
  s.seen_ihvlle = g_fl3.w(fl3::kIhvlle);
  KCALC(ncvl, nctot, x1, x2, k, t, p, zv, zl, iphopt, ideriv, kxflag, istat, a14, ier);
  if (s.calls == s.fail_at) ier = 9;
  if (s.calls == s.ihvlle_at) g_fl3.w(fl3::kIhvlle) = 1;
}

class Estimates : public FlashFiles {
 protected:
  void SetUp() override {
    FlashFiles::SetUp();
    open_comps(kC1C10);
    g_gto.r(gto::kTwoPhaseTol) = 1e-7;
    saved_ = g_flash_kvalues;
    g_flash_kvalues = &stand_in;
    g_stand = Stand{};
  }
  void TearDown() override {
    g_flash_kvalues = saved_;
    g_fls.result_ptr = 0;
    g_fls.status = 0;
    FlashFiles::TearDown();
  }
  Est run(EstimateFn fn, const RVec& z0, REAL t, REAL p, const Opts& o = {}) {
    INTEGER n = static_cast<INTEGER>(comps_.size());
    RVec z = z0;
    std::vector<INTEGER> flags(z.size());
    for (std::size_t i = 0; i < z.size(); ++i) flags[i] = z[i] > 0.0 ? 1 : 0;
    const INTEGER w = g_head.water;
    const REAL zw = w > 0 ? z[static_cast<std::size_t>(w - 1)] : 0.0;
    Est r;
    INTEGER unit = 6, initfl = o.initfl, iprint = o.iprint, ieos = o.ieos, kxflag = o.kxflag,
            itpfix = o.itpfix, deriv = 0, ifixlw = o.ifixlw, kxnew = 0, nosingle = o.nosingle;
    REAL trate = o.trate, tt = t, pp = p, gtol = gtol_in, zwater = zw, zv = 0, zl = 0, a45 = 0,
         var = 0, steps[3] = {};
    r.kxopt = o.kxopt;
    r.fl = fl_start;
    r.fv = fv_start;
    IsoFlash a;
    a.unit = a.unit2 = &unit;
    a.nvl = a.n = &n;
    a.initfl = &initfl; a.print = &iprint; a.ieos = &ieos; a.kxflag = &kxflag; a.itpfix = &itpfix;
    a.flags = flags.data(); a.iffail = &r.iffail; a.deriv = &deriv; a.ifixlw = &ifixlw;
    a.kxopt = &r.kxopt; a.print_copy = &kxnew; a.first = &nosingle; a.rate = &trate;
    a.z = z.data(); a.x = x.data(); a.y = y.data(); a.k = k.data(); a.xs = xstor.data();
    a.ys = ystor.data(); a.t = &tt; a.p = &pp; a.gflsh = &r.g; a.gtol = &gtol; a.ftotlq = &r.ftl;
    a.fliqhc = &r.fl; a.fwater = &r.fw; a.fvapor = &r.fv;
    a.work = {dx.data(), dx1.data(), dy.data(), dy1.data(), xkstor.data()};
    a.spare = &r.gabs; a.var = &var; a.step = &steps[0]; a.steps = &steps[1]; a.zwater = &zwater;
    a.zv = &zv; a.zl = &zl; a.tc = tc.data(); a.dissolved = &a45;
    g_fl3.w(fl3::kIhvlle) = 7;  // whatever the previous flash left
    const int calls = g_stand.calls;
    fn(a, r.iigo);
    r.kcalls = g_stand.calls - calls;
    EXPECT_EQ(g_fl3.w(fl3::kIhvlle), 0);  // every exit clears the signal word
    EXPECT_EQ(z, z0);
    return r;
  }
  // A stored-result record of the stream with the given fractions and K.
  void store(REAL fv, const RVec& kv) {
    if (rec_ == 0) rec_ = ICMGTR(fsr::words(10), 1);
    g_fls.result_ptr = rec_;
    g_fls.status = kFlsUsed;  // the record is written only under a positive status
    fl_store_result(300.0, 1000.0, 1.0 - fv, 0.0, 1.0 - fv, fv, 10, kv.data());
    g_fls.status = kFlsSeed;
  }
  static RVec equimolar() { return RVec(10, 0.1); }
  FlashKvalueFn saved_ = nullptr;
  INTEGER rec_ = 0;
  REAL fv_start = 0.0;
};

// The zero feed: IIGO 2, every fraction, X and Y zero, no K-value call.
TEST_F(Estimates, ZeroFeed) {
  for (EstimateFn fn : {&FLAS3B, &FLS3W2}) {
    Opts o;
    o.trate = 0.0;
    x.assign(10, 0.3);
    y.assign(10, 0.3);
    const Est r = run(fn, equimolar(), 300.0, 1000.0, o);
    EXPECT_EQ(r.iigo, f3b::kFinished);
    EXPECT_EQ(r.kcalls, 0);
    EXPECT_EQ(r.fl + r.fw + r.ftl + r.fv + r.g + r.gabs, 0.0);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(x[i] + y[i], 0.0);
  }
}

// Cold start of FLS3W2: one K-value call at the incoming compositions with
// the signal word at 2 during the call, IIGO 1, the fractions untouched but
// the 0.5001 start, K those of KCALC at those compositions.
TEST_F(Estimates, Fls3w2ColdStartOneCall) {
  x = {0.01, 0.02, 0.05, 0.07, 0.1, 0.1, 0.15, 0.15, 0.15, 0.2};
  y = {0.6, 0.2, 0.1, 0.05, 0.03, 0.01, 0.005, 0.003, 0.001, 0.001};
  const RVec x0 = x, y0 = y;
  fv_start = 0.25;
  const Est r = run(&FLS3W2, equimolar(), 300.0, 1000.0);
  EXPECT_EQ(r.iigo, f3b::kGoOn);
  EXPECT_EQ(r.iffail, 0);
  EXPECT_EQ(r.kcalls, 1);
  EXPECT_EQ(g_stand.seen_ihvlle, 2);
  EXPECT_EQ(r.fl, 0.5001);
  EXPECT_EQ(r.fv, 0.25);
  EXPECT_EQ(r.kxopt, 0);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(y, y0);
  RVec kref(10);
  REAL zv = 0, zl = 0, a = 0;
  INTEGER st = 0, ier = 0;
  KCALC(10, 10, y0.data(), x0.data(), kref.data(), 300.0, 1000.0, zv, zl, 12, 0, -1, st, a, ier);
  EXPECT_EQ(k, kref);
}

// FLAS3B without a second liquid finishes the free-water flash: the split
// of FLASHT within the estimate's K tolerance, fugacities equal to the
// tolerance's order, IIGO 2; FLASHT's own numbers are not those (its
// tolerance is the problem's).
TEST_F(Estimates, Flas3bFinishesTheFlash) {
  struct Case {
    REAL t, p;
  } cases[] = {{300.0, 100.0}, {300.0, 1000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    const Indep ref = pr_flash(equimolar(), c.t, c.p);
    const Est r = run(&FLAS3B, equimolar(), c.t, c.p);
    EXPECT_EQ(r.iigo, f3b::kFinished);
    EXPECT_EQ(r.iffail, 0);
    EXPECT_EQ(r.kxopt, 2);
    EXPECT_NEAR(r.fv, ref.v, 2e-4);
    EXPECT_NEAR(r.fl + r.fv, 1.0, 1e-15);
    EXPECT_EQ(r.gabs, std::fabs(r.g));
    Result asr;
    asr.x = x;
    asr.y = y;
    EXPECT_LT(fugacity_gap(asr, c.t, c.p), 2e-3);
  }
}

// FLAS3B stops on the K-value call that finds a second liquid (the first,
// or a later one), with IIGO 1.
TEST_F(Estimates, Flas3bStopsOnSecondLiquid) {
  for (int at : {1, 3}) {
    g_stand = Stand{};
    g_stand.ihvlle_at = at;
    const Est r = run(&FLAS3B, equimolar(), 300.0, 1000.0);
    EXPECT_EQ(r.iigo, f3b::kGoOn) << at;
    EXPECT_EQ(r.kcalls, at);
  }
}

// A failed K-value call ends either estimate as a failed flash (IFFAIL 1,
// IIGO 2), on the first call and on a later one.
TEST_F(Estimates, FailedKCallFails) {
  for (EstimateFn fn : {&FLAS3B, &FLS3W2}) {
    g_stand = Stand{};
    g_stand.fail_at = 1;
    const Est r = run(fn, equimolar(), 300.0, 1000.0);
    EXPECT_EQ(r.iigo, f3b::kFinished);
    EXPECT_EQ(r.iffail, 1);
    EXPECT_EQ(r.kcalls, 1);
  }
  g_stand = Stand{};
  g_stand.fail_at = 4;
  const Est r = run(&FLAS3B, equimolar(), 300.0, 1000.0);
  EXPECT_EQ(r.iigo, f3b::kFinished);
  EXPECT_EQ(r.iffail, 1);
  EXPECT_EQ(r.kcalls, 4);
}

// Warm starts of FLS3W2: a stored split runs one free-water pass at the
// stored K-values and then one K-value call (KXOPT 2, status 1); stored
// single-phase K-values are used unless trivial; with KXFLAG 1 the pass
// ends the routine (IIGO 2) without any K-value call.
TEST_F(Estimates, Fls3w2WarmStarts) {
  const Result cold = flash(equimolar(), 300.0, 1000.0);  // FLASHT's K as the stored ones
  ASSERT_EQ(cold.iffail, 0);
  Opts warm;
  warm.kxopt = 1;
  warm.initfl = 1;
  store(cold.fv, cold.k);
  Est r = run(&FLS3W2, equimolar(), 300.0, 1000.0, warm);
  EXPECT_EQ(r.iigo, f3b::kGoOn);
  EXPECT_EQ(r.kcalls, 1);
  EXPECT_EQ(r.kxopt, 2);
  EXPECT_EQ(g_fls.status, kFlsUsed);
  EXPECT_NEAR(r.fv, cold.fv, 1e-6);  // the split at the stored K-values
  struct Row {
    const char* name;
    RVec k;
    INTEGER kxopt;  // KXOPT on return: 2 when the stored K-values ran a pass
  } rows[] = {{"trivial", RVec(10, 1.05), 1},
              {"flat", RVec(10, 2.0), 1},
              {"spread", {3.0, 2.5, 2.0, 1.5, 1.2, 1.0, 0.9, 0.7, 0.6, 0.5}, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    store(1.0, row.k);
    r = run(&FLS3W2, equimolar(), 300.0, 1000.0, warm);
    EXPECT_EQ(r.iigo, f3b::kGoOn);
    EXPECT_EQ(r.kcalls, 1);
    EXPECT_EQ(r.kxopt, row.kxopt);
  }
  Opts fixed = warm;
  fixed.kxflag = 1;
  store(cold.fv, cold.k);
  r = run(&FLS3W2, equimolar(), 300.0, 1000.0, fixed);
  EXPECT_EQ(r.iigo, f3b::kFinished);
  EXPECT_EQ(r.kcalls, 0);
}

}  // namespace
}  // namespace tvx::fwtest
