// The Gibbs-energy flash: its evaluator against the test's own cubic
// (values, composition derivatives against central differences, Gibbs-
// Duhem, the parameter cache), splits through FLASHT against the test's own
// flash (fugacity equality, balance, the lowest Gibbs energy, no negative
// tangent-plane distance at the answer), stable feeds, a hard stability
// case and the failure statuses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

#include "datamgr/cminit.hpp"
#include "datamgr/gblock.hpp"
#include "flash/flstrm.hpp"
#include "flash3/flasgb.hpp"
#include "flash3/flashp.hpp"
#include "flash3/flcald.hpp"
#include "flash3/solmin.hpp"
#include "flash3/stabl.hpp"
#include "flash3/stjudg.hpp"
#include "phaseeq/fvcalc.hpp"
#include "platform/fformat.hpp"
#include "platform/funit.hpp"
#include "runtime/cpu.hpp"
#include "runtime/otline.hpp"
#include "tests/flash3/gbtest.hpp"

namespace tvx::gbtest {
namespace {

using fwtest::Result;

// Hydrogen sulfide: Poling, Prausnitz and O'Connell, The Properties of Gases
// and Liquids, 5th ed., Appendix A.
constexpr Component kH2s{"hydrogen sulfide", 373.53, 8963.0, 0.094};

class Gibbs : public fwtest::FlashFiles {
 protected:
  void TearDown() override {
    g_fls.result_ptr = 0;
    g_fls.status = 0;
    g_gdp.w(kGdpFlGibbs) = 0;
    g_gdp.w(gdp::kStatistics) = 0;
    fwtest::FlashFiles::TearDown();
  }
  // Database of the components with one cubic K-value method of constant
  // kij, and the test's own cubic of the same.
  void open_cubic(const std::vector<Component>& comps, bool srk = false, REAL kij = 0.0,
                  INTEGER code = 101) {
    comps_ = comps;
    eostest::System s =
        eostest::make_system(srk ? eostest::Family::kSrk : eostest::Family::kPr, 101, comps);
    const CubicBlock blk = s.block();
    const int np = blk.np();
    std::fill_n(s.rsec.begin() + (blk.w_pairs() - 1), 3 * np, 0.0);
    std::fill_n(s.rsec.begin() + (blk.w_pairs() - 1), np, kij);
    open_spec(kvtest::kv_spec(comps, code, kvtest::cubic_data(s)));
    const std::size_t n = comps.size();
    x = y = k = xstor = ystor = dx = dx1 = dy = dy1 = xkstor = RVec(n, 0.0);
    tc.clear();
    for (const Component& c : comps) tc.push_back(c.tc);
    eos = Cubic{comps, srk, kij, {}};
  }
  Result gibbs_flash(const RVec& z, REAL t, REAL p) {
    g_gdp.w(kGdpFlGibbs) = 1;
    std::fill(k.begin(), k.end(), 0.0);
    return flash(z, t, p);
  }
  // Nitrogen with 1 % carbon dioxide (open_cubic of the two first) split
  // by the test's own flash at t (K), p (kPa), with no phase below the
  // feed's plane by the test's own trials.
  void n2_co2_split(REAL t, REAL p, Indep& split) {
    const RVec z = {0.99, 0.01};
    split = pr_flash(z, t, p);
    ASSERT_GT(split.v, 0.0);
    ASSERT_LT(split.v, 1.0);
    EXPECT_GE(eos.lowest_tpd(z, split.x, t, p, 10, 7, 200), -1e-8);
  }
  // Its splits beside a liquid rich in carbon dioxide (120 K, 1.5 MPa) and
  // one rich in nitrogen (122 K, 2.2 MPa).
  static constexpr std::pair<REAL, REAL> kN2Co2Splits[] = {{120.0, 1500.0}, {122.0, 2200.0}};
  static RVec equimolar() { return RVec(10, 0.1); }
  // Yarborough's Y8 gas condensate (Michelsen, Fluid Phase Equilib. 9
  // (1982) 21-40).
  static RVec y8() { return {0.8097, 0.0566, 0.0306, 0.0, 0.0457, 0.0, 0.0330, 0.0, 0.0, 0.0244}; }

  // Largest |ln(x phi_L) - ln(y phi_V)| of a split by the test's cubic.
  REAL gap(const Result& r, REAL t, REAL p) const {
    const Cubic::Phase l = eos.eval(r.x, t, p, 2), v = eos.eval(r.y, t, p, 1);
    REAL sx = 0, sy = 0, g = 0;
    for (std::size_t i = 0; i < r.x.size(); ++i) {
      sx += r.x[i];
      sy += r.y[i];
    }
    for (std::size_t i = 0; i < r.x.size(); ++i)
      if (r.x[i] > 0 && r.y[i] > 0)
        g = std::max(g, std::fabs(std::log(r.x[i] / sx) + l.lnphi[i] - std::log(r.y[i] / sy) -
                                  v.lnphi[i]));
    return g;
  }
  // Smallest tangent-plane distance from the answer's potentials over trials
  // from Wilson K, each near-pure component and `seeds` random compositions.
  REAL answer_tpd(const RVec& z, const Result& r, REAL t, REAL p, int seeds = 20) const {
    return eos.lowest_tpd(z, r.fv > 0.5 ? r.y : r.x, t, p, seeds, 7, 150);
  }

  // FLASGB called directly, its trace (print level iprint) on a file unit.
  struct Direct {
    INTEGER iffail = -1, kcalls = 0, eos_calls = 0;
    RVec x, y, k;
    REAL fv = -1, fl = -1, ftl = -1;
    std::string trace;
  };
  Direct direct(const RVec& z, REAL t, REAL p, INTEGER kxopt = 0, INTEGER iprint = 0) {
    const INTEGER n = static_cast<INTEGER>(z.size());
    const std::string path = (dir_ / "gibbs.trace").string();
    funit_open(kUnit, path, FuOpen{FuStatus::Replace, FuAction::Write});
    Direct d;
    d.x = d.y = d.k = RVec(z.size(), 0.0);
    RVec xk(z.size(), 9.0);
    REAL gflsh = 1, fw = 1, gabs = 1, zv = 0, zl = 0, a45 = 0;
    const INTEGER c0 = g_calls.calls(kStatKcalc);
    g_gbfl.eos_calls = 0;
    FLASGB(kUnit, kUnit, n, n, 0, iprint, 1, 0, 0, d.iffail, 0, 0, kxopt, 1.0, z.data(),
           d.x.data(), d.y.data(), d.k.data(), t, p, gflsh, 1e-8, d.ftl, d.fl, fw, d.fv, gabs, zv,
           zl, a45, xk.data());
    d.kcalls = g_calls.calls(kStatKcalc) - c0;
    d.eos_calls = g_gbfl.eos_calls;
    funit_close(kUnit);
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    d.trace = ss.str();
    for (REAL v : d.x) EXPECT_TRUE(std::isfinite(v));
    for (REAL v : d.y) EXPECT_TRUE(std::isfinite(v));
    for (REAL v : d.k) EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(d.fv));
    if (n <= gbe::kMaxComp) {
      EXPECT_EQ(gflsh, 0.0);
      EXPECT_EQ(fw, 0.0);
      EXPECT_EQ(gabs, 0.0);
    }
    return d;
  }
  // A stored result of the stream with K-values kk.
  void store(REAL fv, const RVec& kk) {
    const INTEGER s = ICMGTR(fsr::words(static_cast<int>(kk.size())), 1);
    cm_setr(s + fsr::kVapour, fv);
    cm_setr(s + fsr::kLiqHc, 1.0 - fv);
    cm_setr(s + fsr::kTotLiq, 1.0 - fv);
    for (std::size_t i = 0; i < kk.size(); ++i)
      cm_setr(s + fsr::kvalue(static_cast<INTEGER>(i) + 1), kk[i]);
    g_fls.result_ptr = s;
    g_fls.status = kFlsSeed;
  }
  static constexpr INTEGER kUnit = 44;
  // Hydrogen fluoride (Poling, Prausnitz and O'Connell, The Properties of
  // Gases and Liquids, 5th ed., Appendix A), water and propane under code
  // 122 (hydrogen fluoride association over the cubic, HF associating).
  void open_hf() {
    const Component hf{"hydrogen fluoride", 461.0, 6480.0, 0.329};
    comps_ = {hf, eostest::kWater, eostest::kPropane};
    const eostest::System sys =
        eostest::make_system(eostest::Family::kSrk, eostest::kTbmx, comps_);
    BuildMethodData data = kvtest::cubic_data(sys);
    data.ints.insert(data.ints.end(), {1, 1});  // one associating component: HF
    open_spec(kvtest::kv_spec(comps_, 122, data), "hf");
  }

  Cubic eos;
};

// The evaluator against the test's cubic: Z and ln phi of both roots to
// 1e-12; n d ln phi_i/dn_j against central differences in mole numbers,
// symmetric, and sum_i x_i M_ij = 0 (Gibbs-Duhem).
TEST_F(Gibbs, EvaluatorAgainstOwnCubic) {
  open_cubic(kvtest::kGas);
  const REAL t = 250.0, p = 3000.0;
  const int n = 5;
  for (const RVec& x0 : {kvtest::kX, kvtest::kY}) {
    for (int phase : {1, 2}) {
      SCOPED_TRACE(phase);
      RVec lnphi(n);
      REAL z = 0;
      INTEGER ierr = -1, first = 0;
      (phase == 1 ? FVCALD : FLCALD)(n, x0.data(), lnphi.data(), t, p, z, 100, 0, 0, 0, ierr,
                                     first);
      ASSERT_EQ(ierr, 0);
      RVec m(n * n);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) m[i + n * j] = g_gbres(i + 1, j + 1);
      const Cubic::Phase ref = eos.eval(x0, t, p, phase);
      EXPECT_NEAR(z, ref.z, 1e-12);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(lnphi[i], ref.lnphi[i], 1e-12) << i;
      for (int j = 0; j < n; ++j) {
        const REAL h = 1e-5;
        RVec up = x0, dn = x0;
        up[j] += h;
        dn[j] -= h;
        const Cubic::Phase fu = eos.eval(up, t, p, phase), fd = eos.eval(dn, t, p, phase);
        REAL gd = 0;
        for (int i = 0; i < n; ++i) {
          EXPECT_NEAR(m[i + n * j], (fu.lnphi[i] - fd.lnphi[i]) / (2 * h), 1e-7) << i << "," << j;
          EXPECT_NEAR(m[i + n * j], m[j + n * i], 1e-12);
          gd += x0[i] * m[i + n * j];
        }
        EXPECT_NEAR(gd, 0.0, 1e-12);
      }
    }
  }
}

// EOS on the root of the lower Gibbs sum against its evaluations on each
// root: the same Z, ln phi and composition derivatives to the last bit as
// the root of the lower Gibbs sum, labelled by it; where the cubic has one
// root in its window (a hot gas, a cold dense liquid) the label is the
// liquid (a tie takes the liquid), and a three-root state takes its lower.
// An evaluation on the vapour root counts as sharing its root where the
// cubic has one root in its window, and there the liquid's evaluation
// agrees with it to the last bit (the stability test leaves out a trial on
// the liquid root whose every evaluation on the vapour root counted); a
// three-root state's evaluations do not count, nor does the liquid's.
TEST_F(Gibbs, LowerRootEvaluation) {
  open_cubic(kvtest::kGas);
  struct Case {
    REAL t, p;  // K, kPa
    const RVec* x;
    bool one_root;
  };
  const Case cases[] = {{400.0, 3000.0, &kvtest::kY, true},
                        {200.0, 20000.0, &kvtest::kX, true},
                        {300.0, 500.0, &kvtest::kX, false}};
  const int n = 5;
  for (const Case& c : cases) {
    for (INTEGER ideriv : {gbm::kValues, gbm::kDerivs}) {
      SCOPED_TRACE(testing::Message() << "T " << c.t << " deriv " << ideriv);
      RVec lnv(n), lnl(n), lnw(n), dv(gbm::kLd * n), dl(gbm::kLd * n), dw(gbm::kLd * n);
      REAL zv = 0, zl = 0, zw = 0;
      INTEGER e = 0;
      const INTEGER shared = g_gbfl.shared_root;
      EOS(n, ideriv, gbm::kVapour, e, c.t, c.p, zv, c.x->data(), lnv.data(), dv.data());
      EXPECT_EQ(g_gbfl.shared_root - shared, c.one_root ? 1 : 0);
      EOS(n, ideriv, gbm::kLiquid, e, c.t, c.p, zl, c.x->data(), lnl.data(), dl.data());
      EXPECT_EQ(g_gbfl.shared_root - shared, c.one_root ? 1 : 0);
      if (c.one_root) {
        EXPECT_EQ(lnv, lnl);
        if (ideriv == gbm::kDerivs) {
          EXPECT_EQ(dv, dl);
        }
      }
      g_gbfl.feed_root = 0;
      EOS(n, ideriv, gbm::kLower, e, c.t, c.p, zw, c.x->data(), lnw.data(), dw.data());
      EXPECT_EQ(zv == zl, c.one_root);
      REAL gv = 0, gl = 0;
      for (int i = 0; i < n; ++i) {
        gv += (*c.x)[static_cast<std::size_t>(i)] * lnv[static_cast<std::size_t>(i)];
        gl += (*c.x)[static_cast<std::size_t>(i)] * lnl[static_cast<std::size_t>(i)];
      }
      const bool vapour = gv < gl;
      EXPECT_EQ(g_gbfl.feed_root, vapour ? gbm::kVapour : gbm::kLiquid);
      EXPECT_EQ(zw, vapour ? zv : zl);
      EXPECT_EQ(lnw, vapour ? lnv : lnl);
      if (ideriv == gbm::kDerivs) {
        for (int j = 0; j < n; ++j)
          for (int i = 0; i < n; ++i) {
            const std::size_t k = static_cast<std::size_t>(i + gbm::kLd * j);
            EXPECT_EQ(dw[k], vapour ? dv[k] : dl[k]) << i << "," << j;
          }
      }
    }
  }
}

// The root an evaluation on the root of the lower Gibbs sum did not pick,
// handed over (OtherRoot): Z and ln phi to the last bit as an evaluation
// asked for that root gives them; with one real root in the window those
// of the root handed out. Cases on both sides of the three-root state's
// equal-Gibbs pressure, and with derivatives nothing is handed over.
TEST_F(Gibbs, LowerRootHandsTheOtherRootOver) {
  open_cubic(kvtest::kGas);
  struct Case {
    REAL t, p;  // K, kPa
    const RVec* x;
    INTEGER lower;  // the root picked
  };
  const Case cases[] = {{400.0, 3000.0, &kvtest::kY, gbm::kLiquid},
                        {200.0, 20000.0, &kvtest::kX, gbm::kLiquid},
                        {300.0, 500.0, &kvtest::kX, gbm::kVapour},
                        {300.0, 1500.0, &kvtest::kX, gbm::kLiquid}};
  const int n = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T " << c.t << " P " << c.p);
    RVec lnw(n), lnv(n), lnl(n);
    REAL zw = 0, zv = 0, zl = 0;
    INTEGER e = 0;
    OtherRoot other;
    FLSGB1(n);
    EOS(n, gbm::kValues, gbm::kLower, e, c.t, c.p, zw, c.x->data(), lnw.data(), nullptr, &other);
    ASSERT_EQ(g_gbfl.feed_root, c.lower);
    ASSERT_TRUE(other.known);
    EOS(n, gbm::kValues, gbm::kVapour, e, c.t, c.p, zv, c.x->data(), lnv.data(), nullptr);
    EOS(n, gbm::kValues, gbm::kLiquid, e, c.t, c.p, zl, c.x->data(), lnl.data(), nullptr);
    const bool vapour_picked = c.lower == gbm::kVapour;
    EXPECT_EQ(other.z, vapour_picked ? zl : zv);
    EXPECT_EQ(zw, vapour_picked ? zv : zl);
    for (int i = 0; i < n; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      EXPECT_EQ(other.lnphi[k], vapour_picked ? lnl[k] : lnv[k]) << i;
      EXPECT_EQ(lnw[k], vapour_picked ? lnv[k] : lnl[k]) << i;
    }
    RVec dw(gbm::kLd * n);
    EOS(n, gbm::kDerivs, gbm::kLower, e, c.t, c.p, zw, c.x->data(), lnw.data(), dw.data(), &other);
    EXPECT_FALSE(other.known);
  }
}

// A run of the test on a feed whose potentials an earlier run formed
// (StablRun::feed) answers to the last bit as the run that evaluates the
// feed itself, with that one evaluation fewer: carbon dioxide parting from
// cold liquid nitrogen (124 K, 3.4 MPa, Peng-Robinson, kij 0) from Wilson's
// K-values, and a gas the same K-values find stable (200 K).
TEST_F(Gibbs, RunOnKnownFeedPotentialsAnswersTheSame) {
  open_cubic({eostest::kNitrogen, eostest::kCo2});
  const RVec z = {0.99, 0.01};
  for (const auto& [t, p, split] : {std::tuple{124.0, 3400.0, 1}, std::tuple{200.0, 3400.0, 0}}) {
    SCOPED_TRACE(t);
    RVec kw(2);
    wilson_kvalues(2, t, p, z.data(), kw.data());
    FeedPotentials feed;
    struct Out {
      RVec lnk, x, y;
      REAL vf = 0;
      INTEGER isb = -1, icode = -1, calls = 0, root = 0;
    } out[2];
    for (int known = 0; known < 2; ++known) {
      Out& o = out[known];
      o.lnk = {std::log(kw[0]), std::log(kw[1])};
      o.x.assign(2, 0.0);
      o.y.assign(2, 0.0);
      StablRun run;
      run.feed = &feed;
      FLSGB1(2);
      g_gbfl = GibbsFlashWords{};
      stabl_test(2, t, p, o.lnk.data(), z.data(), o.x.data(), o.y.data(), o.vf, o.isb, 0,
                 o.icode, run);
      o.calls = g_gbfl.eos_calls;
      o.root = g_gbfl.feed_root;
      EXPECT_TRUE(feed.known);
    }
    EXPECT_EQ(out[0].isb, split);
    EXPECT_EQ(out[1].isb, out[0].isb);
    EXPECT_EQ(out[1].icode, out[0].icode);
    EXPECT_EQ(out[1].vf, out[0].vf);
    EXPECT_EQ(out[1].lnk, out[0].lnk);
    EXPECT_EQ(out[1].x, out[0].x);
    EXPECT_EQ(out[1].y, out[0].y);
    EXPECT_EQ(out[1].root, out[0].root);
    EXPECT_EQ(out[1].calls, out[0].calls - 1);
  }
}

// The whole test of a phase of a converged split from that split's own
// K-values (JudgeOptions::split_k) leaves the substitution pre-check out:
// each of its steps would evaluate the same split again. Stable splits of
// nitrogen with 1 % carbon dioxide (Peng-Robinson, kij 0; the split by the
// test's own flash, no phase below its plane by the test's own trials):
// the same verdict, each phase tested, with the pre-check's evaluations
// fewer.
TEST_F(Gibbs, SplitsOwnKValuesSkipThePrecheck) {
  open_cubic({eostest::kNitrogen, eostest::kCo2});
  for (const auto& [t, p] : kN2Co2Splits) {
    SCOPED_TRACE(p);
    Indep split;
    ASSERT_NO_FATAL_FAILURE(n2_co2_split(t, p, split));
    for (int side = 0; side < 2; ++side) {
      const RVec& w = side == 0 ? split.x : split.y;
      const RVec& v = side == 0 ? split.y : split.x;
      RVec k(2), xa(2), xb(2);
      for (std::size_t i = 0; i < 2; ++i) k[i] = v[i] / w[i];
      INTEGER calls[2] = {};
      for (int own = 0; own < 2; ++own) {
        JudgeOptions o;
        o.wilson_near_pure = true;
        o.unrun_ends = true;
        o.split_k = own == 1;
        REAL vf = 0.0;
        g_gbfl = GibbsFlashWords{};
        EXPECT_EQ(stjudg({2, t, p, w.data(), v.data(), k.data()}, o, xa.data(), xb.data(), vf), 0);
        calls[own] = g_gbfl.eos_calls;
      }
      // The pre-check ran 2 to 4 substitution steps, 2 evaluations each.
      EXPECT_LE(calls[1], calls[0] - 4) << calls[0];
    }
  }
}

// The test of a phase of a converged split from that split's own K-values,
// whose trials end where they head for the split's other phase (at the
// same tangent plane), still finds a third phase below that plane: methane,
// nitrogen and carbon dioxide at 100.68 K and 445 kPa (Peng-Robinson, kij
// 0) split by the test's own flash into a methane-rich liquid and a
// nitrogen-rich vapour, with a liquid rich in carbon dioxide below their
// plane by the test's own trials. Either phase's test finds it.
TEST_F(Gibbs, SplitsOwnKValuesFindAThirdPhase) {
  open_cubic({eostest::kMethane, eostest::kNitrogen, eostest::kCo2});
  const RVec z = {0.298114, 0.640943, 0.060943};
  const REAL t = 100.6831, p = 445.232;
  const Indep split = pr_flash(z, t, p);
  ASSERT_GT(split.v, 0.0);
  ASSERT_LT(split.v, 1.0);
  ASSERT_LT(eos.lowest_tpd(z, split.y, t, p, 10, 7, 200), -1e-2);
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    const RVec& w = side == 0 ? split.x : split.y;
    const RVec& v = side == 0 ? split.y : split.x;
    RVec k(3), xa(3), xb(3);
    for (std::size_t i = 0; i < 3; ++i) k[i] = v[i] / w[i];
    JudgeOptions o;
    o.wilson_near_pure = true;
    o.unrun_ends = true;
    o.split_k = true;
    REAL vf = 0.0;
    EXPECT_GT(stjudg({3, t, p, w.data(), v.data(), k.data()}, o, xa.data(), xb.data(), vf), 0);
  }
}

// The alpha and pair terms are kept per temperature: a second evaluation
// at the same T reuses them, FLSGB1 makes the next one recompute them.
TEST_F(Gibbs, CacheReuseAndInvalidation) {
  open_cubic(kvtest::kGas);
  g_gdp.w(gdp::kStatistics) = 1;
  RVec lnphi(5);
  REAL z = 0;
  INTEGER ierr = 0, first = 0;
  auto alpha_calls = [&](REAL t) {
    const INTEGER c0 = g_calls.calls(8);
    FVCALD(5, kvtest::kY.data(), lnphi.data(), t, 2000.0, z, 0, 0, 0, 0, ierr, first);
    return g_calls.calls(8) - c0;
  };
  const INTEGER tl0 = g_calls.calls(13);
  EXPECT_EQ(alpha_calls(260.0), 1);
  EXPECT_EQ(alpha_calls(260.0), 0);
  FLSGB1(5);
  EXPECT_EQ(alpha_calls(260.0), 1);
  EXPECT_EQ(alpha_calls(261.0), 1);
  EXPECT_EQ(g_calls.calls(13) - tl0, 4);  // FVCALD counts in FVCALC's slot
}

// Splits through FLASHT: fugacities equal within 2e-7 by the test's cubic,
// balance to 1e-12, V of the test's own flash within 1e-6, G/RT below the
// feed's and not above any split the test's substitution finds, and no
// negative tangent-plane distance at the answer.
TEST_F(Gibbs, SplitsThroughFlasht) {
  open_cubic(fwtest::kC1C10);
  struct Case {
    RVec z;
    REAL t, p;
  } cases[] = {{equimolar(), 300.0, 100.0}, {equimolar(), 300.0, 1000.0}, {y8(), 250.0, 6000.0}};
  std::mt19937 gen(11);
  std::normal_distribution<REAL> nd(0.0, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    const Result r = gibbs_flash(c.z, c.t, c.p);
    ASSERT_EQ(r.iffail, 0);
    const Indep ref = pr_flash(c.z, c.t, c.p);
    EXPECT_NEAR(r.fv, ref.v, 1e-6);
    EXPECT_LT(gap(r, c.t, c.p), 2e-7);
    for (std::size_t i = 0; i < 10; ++i)
      EXPECT_NEAR(r.fl * r.x[i] + r.fv * r.y[i], c.z[i], 1e-12) << i;
    const REAL g = eos.split_gibbs(c.z, r.fv, r.x, r.y, c.t, c.p);
    EXPECT_LT(g, eos.gibbs(c.z, c.t, c.p));
    const RVec kw = eos.wilson(c.t, c.p);
    for (int s = 0; s < 20; ++s) {
      RVec k0 = kw;
      for (REAL& v : k0) v *= std::exp(0.5 * nd(gen));
      EXPECT_LE(g, eos.ss_split_gibbs(c.z, k0, c.t, c.p) + 1e-10) << s;
    }
    EXPECT_GE(answer_tpd(c.z, r, c.t, c.p), -1e-8);
    for (std::size_t i = 0; i < 10; ++i)
      if (c.z[i] == 0.0) {
        // An absent component: no amount in either phase, K 1.
        EXPECT_EQ(r.x[i], 0.0);
        EXPECT_EQ(r.y[i], 0.0);
        EXPECT_EQ(r.k[i], 1.0);
      }
  }
}

// Stable feeds: K = 1, x = y = z, the single phase of the pseudo-critical
// test, and no negative tangent-plane distance from the feed.
TEST_F(Gibbs, StableFeeds) {
  open_cubic(kvtest::kGas);
  struct Case {
    const char* name;
    RVec z;
    REAL t, p, fv;
  } cases[] = {{"lean gas", kvtest::kY, 300.0, 6900.0, 1.0},
               {"butane-rich liquid", {0.01, 0.02, 0.05, 0.90, 0.02}, 250.0, 2000.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Direct d = direct(c.z, c.t, c.p, 0, 2);
    EXPECT_EQ(d.iffail, 0);
    EXPECT_EQ(d.fv, c.fv);
    // A trial collapsing onto the feed ends its search as stable.
    EXPECT_NE(d.trace.find(" DIST"), std::string::npos);
    EXPECT_EQ(d.fl, 1.0 - c.fv);
    REAL tct = 0, pct = 0;
    EXPECT_EQ(pseudo_vapour_like(5, c.z.data(), c.t, c.p, tct, pct), c.fv == 1.0);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(d.k[i], 1.0);
      EXPECT_NEAR(d.x[i], c.z[i], 1e-15);
      EXPECT_NEAR(d.y[i], c.z[i], 1e-15);
    }
    Result r;
    r.fv = 0.0;
    r.x = c.z;
    EXPECT_GE(answer_tpd(c.z, r, c.t, c.p), -1e-10);
  }
}

// Methane/hydrogen sulfide with Soave-Redlich-Kwong, kij 0.08, at 190 K and
// 40.53 bar: the first problem of Hua, Brennecke and Stadtherr, Ind. Eng.
// Chem. Res. 37 (1998) 1519-1527. The split that the Wilson-seeded search
// reaches (a hydrogen-sulfide-rich liquid with a methane-rich vapour) is
// not the lowest: a methane-rich liquid lowers G further. The answer: two
// phases, G below the feed's, no negative distance at the answer (trials
// from Wilson K, each near-pure component and 20 random seeds).
TEST_F(Gibbs, HardStabilityCase) {
  open_cubic({eostest::kMethane, kH2s}, true, 0.08);
  for (REAL z1 : {0.5, 0.3, 0.6}) {
    SCOPED_TRACE(z1);
    const RVec z{z1, 1.0 - z1};
    const Direct d = direct(z, 190.0, 4053.0, 0, 2);
    ASSERT_EQ(d.iffail, 0);
    // The substitution pre-check from Wilson K already lowers G: no
    // tangent-plane trial beyond the two of the current K is needed.
    EXPECT_NE(d.trace.find("PHASE SPLIT VERIFIED WITHOUT STABILITY ANALYSIS"), std::string::npos);
    EXPECT_GT(d.fv, 0.0);
    EXPECT_LT(d.fv, 1.0);
    EXPECT_LT(eos.split_gibbs(z, d.fv, d.x, d.y, 190.0, 4053.0), eos.gibbs(z, 190.0, 4053.0));
    Result r;
    r.fv = d.fv;
    r.x = d.x;
    r.y = d.y;
    EXPECT_GE(answer_tpd(z, r, 190.0, 4053.0), -1e-8);
  }
}

// Warm starts, traces and the statuses of flashes this routine cannot make.
TEST_F(Gibbs, StartsAndStatuses) {
  open_cubic(fwtest::kC1C10);
  const RVec z = equimolar();
  const Direct cold = direct(z, 300.0, 1000.0, 0, 2);
  ASSERT_EQ(cold.iffail, 0);
  EXPECT_EQ(cold.kcalls, 1);
  EXPECT_NE(cold.trace.find("NEW CALC. STARTED"), std::string::npos);

  // Stored K-values of the answer: no K-value call, the pre-check's split
  // lowers G at once and no tangent-plane test runs.
  store(cold.fv, cold.k);
  const Direct warm = direct(z, 300.0, 1000.0, 1, 2);
  EXPECT_EQ(warm.iffail, 0);
  EXPECT_EQ(warm.kcalls, 0);
  EXPECT_NEAR(warm.fv, cold.fv, 1e-9);
  EXPECT_NE(warm.trace.find("PHASE SPLIT VERIFIED WITHOUT STABILITY ANALYSIS"), std::string::npos);
  EXPECT_EQ(warm.trace.find("STARTING TANGENT PLANE"), std::string::npos);
  // Stored K-values with the largest at 1.01 (inclusive): recomputed.
  store(cold.fv, RVec(10, 1.01));
  const Direct near1 = direct(z, 300.0, 1000.0, 1);
  EXPECT_EQ(near1.kcalls, 1);
  EXPECT_NEAR(near1.fv, cold.fv, 1e-9);
  g_fls.status = 0;

  struct Bad {
    const char* name;
    REAL t, p;
    RVec z;
    bool activity;
  } bad[] = {{"non-finite T", NAN, 1000.0, z, false},
             {"zero pressure", 300.0, 0.0, z, false},
             {"no positive feed", 300.0, 1000.0, RVec(10, 0.0), false},
             {"activity route", 300.0, 1000.0, z, true}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    const INTEGER route = g_thm.k.route;
    if (b.activity) g_thm.k.route = th::kRouteActivity;
    const Direct d = direct(b.z, b.t, b.p);
    g_thm.k.route = route;
    EXPECT_EQ(d.iffail, 1);
    EXPECT_EQ(d.eos_calls, 0);
    EXPECT_EQ(d.kcalls, 0);
    for (REAL v : d.k) EXPECT_EQ(v, 1.0);
  }
  // 51 components: both lines, failure.
  const Direct big = direct(RVec(51, 1.0 / 51), 300.0, 1000.0);
  EXPECT_EQ(big.iffail, 1);
  EXPECT_NE(big.trace.find("51 COMPONENTS TO BE FLASHED"), std::string::npos);
  EXPECT_NE(big.trace.find("50 COMPONENTS ALLOWED WITH GIBBS FLASH"), std::string::npos);
  // A split of K-values all 1 fails as a status.
  RVec xs(10), ys(10), lnk(10, 0.0), zq(10, 0.0);
  zq[0] = zq[1] = 0.25;
  zq[2] = 0.5;
  REAL vf = 0;
  EXPECT_EQ(CLSOLV(10, xs.data(), ys.data(), zq.data(), lnk.data(), vf), fjr::kAllOne);
}

// The trust-region step and its factorisation: LDL' solves an SPD system
// and reports an indefinite one; the step meets the limit when the Newton
// step is longer, and is the Newton step (no shift) when it is shorter.
TEST(GibbsMinimisers, TrustRegionStep) {
  constexpr int ld = gbm::kLd;
  std::vector<REAL> a(ld * 3, 0.0), h(ld * 3, 0.0), w(ld * 3, 0.0);
  const REAL m[3][3] = {{4, 1, 0.5}, {1, 3, 0.2}, {0.5, 0.2, 2}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) a[i + ld * j] = h[i + ld * j] = m[i][j];
  RVec b = {1.0, -2.0, 0.5}, sol = b;
  ASSERT_TRUE(LDLDEC(ld, 3, a.data(), nullptr, 1));
  LDLDEC(ld, 3, a.data(), sol.data(), 2);
  for (int i = 0; i < 3; ++i) {
    REAL r = 0;
    for (int j = 0; j < 3; ++j) r += m[i][j] * sol[j];
    EXPECT_NEAR(r, b[i], 1e-13);
  }
  std::vector<REAL> ind = {1, 2, 0, 2, 1, 0, 0, 0, 1};
  std::vector<REAL> ind50(ld * 3, 0.0);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) ind50[i + ld * j] = ind[i + 3 * j];
  EXPECT_FALSE(LDLDEC(ld, 3, ind50.data(), nullptr, 1));

  // A step outside the region (a shift), one inside (none), and one inside
  // with a shift carried in from the last call: the unshifted step, mu 0
  // (the shift halved toward 0 ran all its iterations and never reached it).
  struct StepCase {
    REAL scale, mu0;
  };
  for (const StepCase& c : {StepCase{10.0, 0.0}, StepCase{0.01, 0.0}, StepCase{0.01, 0.5}}) {
    const REAL scale = c.scale;
    SCOPED_TRACE(testing::Message() << scale << " from mu " << c.mu0);
    RVec r = {scale, scale, scale}, st(3), w1(3), w2(3);
    REAL delta = 1.0, mu = c.mu0, snorm = 0;
    ASSERT_TRUE(DIACOR(3, ld, h.data(), w.data(), r.data(), delta, 0.1, mu, st.data(), w1.data(),
                       w2.data(), snorm));
    if (scale > 1) {
      EXPECT_GT(mu, 0.0);
      EXPECT_LE(std::fabs(0.5 * (snorm * snorm - 1.0)), 0.1);
    } else {
      EXPECT_EQ(mu, 0.0);
      for (int i = 0; i < 3; ++i) {
        REAL v = 0;
        for (int j = 0; j < 3; ++j) v += m[i][j] * st[j];
        EXPECT_NEAR(v, r[i], 1e-15);
      }
    }
  }
}

// The second-order minimisers on C1..C10 at 300 K and 1000 kPa: SOLMIN from
// a disturbed split reaches the split of the test's own flash; HEBMIN
// without the early stop reaches a stationary point of the tangent-plane
// distance whose value the test's substitution confirms.
TEST_F(Gibbs, SecondOrderMinimisers) {
  open_cubic(fwtest::kC1C10);
  const RVec z = equimolar();
  const REAL t = 300.0, p = 1000.0;
  const Indep ref = pr_flash(z, t, p);
  ASSERT_GT(ref.v, 0.0);
  FLSGB1(10);
  RVec xl(10), xv(10);
  for (std::size_t i = 0; i < 10; ++i) {
    xl[i] = (1 - ref.v) * ref.x[i] * (i % 2 == 0 ? 1.15 : 0.9);
    xl[i] = std::min(xl[i], 0.95 * z[i]);
    xv[i] = z[i] - xl[i];
  }
  g_gbfl = GibbsFlashWords{};
  REAL zl = 0, zv = 0;
  INTEGER icode = -1;
  SOLMIN(10, 0, t, p, xl.data(), xv.data(), z.data(), zl, zv, 0.0, 0, icode);
  EXPECT_EQ(icode, 0);
  EXPECT_GT(g_gbfl.eos_deriv_calls, 0);
  REAL v = 0;
  for (REAL a : xv) v += a;
  EXPECT_NEAR(v, ref.v, 1e-6);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_NEAR(xl[i] + xv[i], z[i], 1e-15);
  // The split answered is the one its Z and its stationarity belong to:
  // each phase's Z as its own evaluation on its root gives it, and equal
  // potentials ln x_i + ln phi_i in both phases (SOLMIN's tolerance 1e-7).
  {
    RVec lnl(10), lnv(10);
    REAL zl_own = 0, zv_own = 0;
    INTEGER err = 0;
    EOS(10, gbm::kValues, gbm::kLiquid, err, t, p, zl_own, xl.data(), lnl.data(), nullptr);
    EOS(10, gbm::kValues, gbm::kVapour, err, t, p, zv_own, xv.data(), lnv.data(), nullptr);
    EXPECT_EQ(zl, zl_own);
    EXPECT_EQ(zv, zv_own);
    const REAL nl = 1.0 - v;
    for (std::size_t i = 0; i < 10; ++i)
      EXPECT_NEAR(std::log(xl[i] / nl) + lnl[i], std::log(xv[i] / v) + lnv[i], 1e-7) << i;
  }

  // HEBMIN from the vapour-like Wilson trial, run to its stationary point.
  RVec d(10), lnphi(10);
  INTEGER e = 0;
  REAL zz = 0;
  EOS(10, gbm::kValues, gbm::kLower, e, t, p, zz, z.data(), lnphi.data(), nullptr);
  for (std::size_t i = 0; i < 10; ++i) d[i] = std::log(z[i]) + lnphi[i];
  const RVec kw = eos.wilson(t, p);
  RVec w(10);
  for (std::size_t i = 0; i < 10; ++i) w[i] = z[i] * kw[i];
  INTEGER iret = 0, iunst = 0;
  REAL tpd = 0;
  HEBMIN(10, 1, iret, iunst, t, p, w.data(), z.data(), d.data(), tpd, 0);
  EXPECT_EQ(iret, 2);
  EXPECT_EQ(iunst, 1);
  RVec w0(10);
  for (std::size_t i = 0; i < 10; ++i) w0[i] = z[i] * kw[i];
  EXPECT_NEAR(tpd, eos.min_tpd(w0, eos.potentials(z, t, p), t, p, 2000), 1e-8);
}

// HEBMIN with every point on the root of its lower Gibbs sum, on cold
// nitrogen with carbon dioxide (Peng-Robinson, kij 0): trials whose
// substitution leaves the second-order steps to run (each step's
// derivatives formed on that point's lower root) reach the stationary point
// the substitution on the lower root of the test's own cubic reaches.
TEST_F(Gibbs, LowerRootStationaryPoint) {
  open_cubic({eostest::kNitrogen, eostest::kCo2});
  FLSGB1(2);
  struct Case {
    REAL t, p, zn2, wn2;  // K, kPa, the feed's and the trial's nitrogen
  };
  // The first two have two roots at their points: steps from derivatives
  // on the other root end at another point.
  for (const Case& c : {Case{100.0, 500.0, 0.05, 0.5}, Case{100.0, 500.0, 0.6, 0.7},
                        Case{110.0, 2400.0, 0.99, 0.5}}) {
    SCOPED_TRACE(c.t + c.zn2);
    const RVec z = {c.zn2, 1.0 - c.zn2}, w0 = {c.wn2, 1.0 - c.wn2};
    RVec lnphi(2), d(2), w = w0;
    INTEGER e = 0, iret = 0, iunst = 0;
    REAL zz = 0, tpd = 0;
    EOS(2, gbm::kValues, gbm::kLower, e, c.t, c.p, zz, z.data(), lnphi.data(), nullptr);
    for (std::size_t i = 0; i < 2; ++i) d[i] = std::log(z[i]) + lnphi[i];
    g_gbfl = GibbsFlashWords{};
    HEBMIN(2, 1, iret, iunst, c.t, c.p, w.data(), z.data(), d.data(), tpd, 0, gbm::kLower);
    EXPECT_EQ(iret, 2);
    EXPECT_GT(g_gbfl.eos_deriv_calls, 0);
    EXPECT_NEAR(tpd, eos.min_tpd(w0, eos.potentials(z, c.t, c.p), c.t, c.p, 2000, 0), 1e-8);
  }
}

// HEBMIN from the liquid's potentials of a split of nitrogen with 1 %
// carbon dioxide (Peng-Robinson, kij 0; the split by the test's own flash),
// the vapour its trivial phase: a trial on the tie line whose minimum is
// the liquid, at distance 0 by the test's own minimiser, stops as stable
// once it plainly heads there when the liquid is held (the other phase of
// the split at the same tangent plane), in the substitution or in the
// second-order steps, at a fraction of the evaluations it takes to reach
// the liquid. A trial whose minimum lies far below the plane is still found
// unstable with a phase held.
TEST_F(Gibbs, TrialHeadingForTheHeldPhaseStopsEarly) {
  open_cubic({eostest::kNitrogen, eostest::kCo2});
  FLSGB1(2);
  const RVec z = {0.99, 0.01};
  struct Case {
    REAL t, p, s;  // K, kPa, the trial's share of the way from the liquid to the vapour
    int most, derivs;  // evaluations allowed with the liquid held, those with derivatives
  };
  // 2.4 MPa: 11 evaluations to the liquid; 1.5 MPa: 16, 6 of them with
  // derivatives (the second-order steps).
  for (const Case& c : {Case{120.0, 2400.0, 0.6, 2, 0}, Case{120.0, 1500.0, 0.6, 10, 3}}) {
    SCOPED_TRACE(c.p);
    const Indep ref = pr_flash(z, c.t, c.p);
    ASSERT_GT(ref.v, 0.0);
    ASSERT_LT(ref.v, 1.0);
    RVec lnphi(2), d(2), w0(2);
    INTEGER e = 0;
    REAL zz = 0;
    EOS(2, gbm::kValues, gbm::kLower, e, c.t, c.p, zz, ref.x.data(), lnphi.data(), nullptr);
    for (std::size_t i = 0; i < 2; ++i) {
      d[i] = std::log(ref.x[i]) + lnphi[i];
      w0[i] = c.s * ref.y[i] + (1.0 - c.s) * ref.x[i];
    }
    EXPECT_GT(eos.min_tpd(w0, eos.potentials(ref.x, c.t, c.p), c.t, c.p, 2000), -1e-8);
    INTEGER calls[2] = {}, derivs[2] = {};
    for (int held = 0; held < 2; ++held) {
      RVec w = w0;
      INTEGER iret = 0, iunst = 0;
      REAL tpd = 0;
      g_gbfl = GibbsFlashWords{};
      HEBMIN(2, 0, iret, iunst, c.t, c.p, w.data(), ref.y.data(), d.data(), tpd, 0,
             gbm::kLower, held == 1 ? ref.x.data() : nullptr);
      EXPECT_EQ(iret, 2);
      EXPECT_EQ(iunst, 0);
      calls[held] = g_gbfl.eos_calls;
      derivs[held] = g_gbfl.eos_deriv_calls;
    }
    EXPECT_LE(calls[1], c.most);
    EXPECT_LE(derivs[1], c.derivs);
    EXPECT_GT(calls[0], calls[1]);
  }
  // The one liquid of that feed at 124 K, 3.4 MPa splits off a
  // carbon-dioxide-rich phase far below its plane: the trial from nearly
  // pure carbon dioxide finds it with a nitrogen-rich phase held.
  const REAL t = 124.0, p = 3400.0;
  const RVec held = {0.9925, 0.0075};
  RVec lnphi(2), d(2), w = {0.03, 1.2};
  INTEGER e = 0, iret = 0, iunst = 0;
  REAL zz = 0, tpd = 0;
  EOS(2, gbm::kValues, gbm::kLower, e, t, p, zz, z.data(), lnphi.data(), nullptr);
  for (std::size_t i = 0; i < 2; ++i) d[i] = std::log(z[i]) + lnphi[i];
  EXPECT_LT(eos.min_tpd(w, eos.potentials(z, t, p), t, p, 2000), -0.1);
  HEBMIN(2, 1, iret, iunst, t, p, w.data(), z.data(), d.data(), tpd, 0, gbm::kLower, held.data());
  EXPECT_EQ(iunst, 1);
  EXPECT_LT(tpd, -0.1);
}

// HEBMIN's second-order steps on one asked root (the vapour's), where
// each step's evaluation also forms the derivatives of the next point: on
// cold nitrogen with 1 % carbon dioxide (Peng-Robinson, kij 0) at 110 K
// and 2.4 MPa, from an equimolar trial that leaves the substitution
// early, they reach the phase the test's own minimiser reaches on that
// root, 0.163 below the plane, in the few steps of a Newton iteration (9
// evaluations; steps from another point's derivatives take 25 and run out
// of iterations short of it).
TEST_F(Gibbs, VapourRootSecondOrderSteps) {
  open_cubic({eostest::kNitrogen, eostest::kCo2});
  FLSGB1(2);
  const REAL t = 110.0, p = 2400.0;
  const RVec z = {0.99, 0.01}, w0 = {0.5, 0.5};
  RVec d(2), lnphi(2), w = w0;
  INTEGER e = 0, iret = 0, iunst = 0;
  REAL zz = 0, tpd = 0;
  EOS(2, gbm::kValues, gbm::kLower, e, t, p, zz, z.data(), lnphi.data(), nullptr);
  for (std::size_t i = 0; i < 2; ++i) d[i] = std::log(z[i]) + lnphi[i];
  const REAL own = eos.min_tpd(w0, eos.potentials(z, t, p), t, p, 2000, 1);  // vapour root
  ASSERT_LT(own, -0.1);
  g_gbfl = GibbsFlashWords{};
  HEBMIN(2, 1, iret, iunst, t, p, w.data(), z.data(), d.data(), tpd, 0);
  EXPECT_EQ(iret, 2);
  EXPECT_EQ(iunst, 1);
  EXPECT_NEAR(tpd, own, 1e-8);
  EXPECT_GT(g_gbfl.eos_deriv_calls, 0);
  EXPECT_LE(g_gbfl.eos_calls, 10);
}

// HEBMIN of the vapour-like Wilson trial of cold liquids of methane to
// n-butane with nitrogen and carbon dioxide (Peng-Robinson, kij 0) on the
// vapour root: the test's own minimiser takes the trial back to the liquid
// itself (distance 0), and HEBMIN answers stable once its second-order
// steps show the quadratic approach to that minimum, before the step that
// brings it within the substitution's reach of the feed (3 evaluations
// with derivatives without that stop, 2 with it).
TEST_F(Gibbs, ColdLiquidTrialHeadingForTheFeedStops) {
  open_cubic({eostest::kMethane, eostest::kEthane, eostest::kPropane, eostest::kButane,
              eostest::kNitrogen, eostest::kCo2});
  struct Case {
    REAL t, p;  // K, kPa
    RVec z;     // normalised below
  };
  for (const Case& c : {Case{160.6, 8300.0, {0.171, 0.160, 0.044, 0.157, 0.171, 0.051}},
                        Case{178.3, 17310.0, {0.236, 0.269, 0.014, 0.115, 0.255, 0.027}}}) {
    SCOPED_TRACE(c.t);
    RVec z = c.z;
    REAL s = 0;
    for (REAL v : z) s += v;
    for (REAL& v : z) v /= s;
    FLSGB1(6);
    RVec lnphi(6), d(6), w(6);
    INTEGER e = 0, iret = 0, iunst = 0;
    REAL zz = 0, tpd = 0;
    EOS(6, gbm::kValues, gbm::kLower, e, c.t, c.p, zz, z.data(), lnphi.data(), nullptr);
    for (std::size_t i = 0; i < 6; ++i) d[i] = std::log(z[i]) + lnphi[i];
    const RVec kw = eos.wilson(c.t, c.p);
    for (std::size_t i = 0; i < 6; ++i) w[i] = z[i] * kw[i];
    EXPECT_NEAR(eos.min_tpd(w, eos.potentials(z, c.t, c.p), c.t, c.p, 2000), 0.0, 1e-10);
    g_gbfl = GibbsFlashWords{};
    HEBMIN(6, 0, iret, iunst, c.t, c.p, w.data(), z.data(), d.data(), tpd, 0);
    EXPECT_EQ(iret, 2);
    EXPECT_EQ(iunst, 0);
    EXPECT_GT(tpd, 0.0);
    EXPECT_LE(g_gbfl.eos_deriv_calls, 2);
  }
}

// The near-pure trials of a phase of a stable split of nitrogen with 1 %
// carbon dioxide (Peng-Robinson, kij 0; the split by the test's own flash,
// no phase below its plane by the test's own trials), every trial run
// (JudgeOptions::unscreened), the answer's other phase given: the trials
// that land on that phase, which lies at the tested phase's
// tangent plane, are not minimised, and the verdict stays 0.
TEST_F(Gibbs, NearPureTrialsLandingOnTheAnswersOtherPhaseStop) {
  using Seed = JudgeOptions::Seed;
  open_cubic({eostest::kNitrogen, eostest::kCo2});
  FLSGB1(2);
  // Without the other phase 4 and 5 evaluations.
  for (const auto& [t, p] : kN2Co2Splits) {
    SCOPED_TRACE(p);
    Indep split;
    ASSERT_NO_FATAL_FAILURE(n2_co2_split(t, p, split));
    RVec k(2), xa(2), xb(2);
    for (std::size_t i = 0; i < 2; ++i) k[i] = split.y[i] / split.x[i];
    JudgeOptions o;
    o.seed = Seed::kNone;
    o.wilson_near_pure = true;
    o.unscreened = true;
    INTEGER calls[2] = {};
    for (int with_other = 0; with_other < 2; ++with_other) {
      REAL vf = 0.0;
      g_gbfl = GibbsFlashWords{};
      const JudgeCase jc{2, t, p, split.x.data(), with_other == 1 ? split.y.data() : nullptr,
                         k.data()};
      EXPECT_EQ(stjudg(jc, o, xa.data(), xb.data(), vf), 0);
      calls[with_other] = g_gbfl.eos_calls;
    }
    // The feed's and the pure phase's evaluations only: the trial's first
    // step lands on the other phase and is not minimised.
    EXPECT_EQ(calls[1], 2);
    EXPECT_GT(calls[0], calls[1]);
  }
}

// Fifty components (critical constants spread from methane's to decane's)
// are solved; fugacities equal by the test's cubic.
TEST_F(Gibbs, FiftyComponents) {
  std::vector<std::string> names;
  for (int i = 0; i < gbe::kMaxComp; ++i) names.push_back("comp" + std::to_string(i + 1));
  std::vector<Component> comps;
  for (int i = 0; i < gbe::kMaxComp; ++i) {
    const REAL f = i / 49.0;
    comps.push_back({names[static_cast<std::size_t>(i)].c_str(), 190.56 + f * (617.7 - 190.56), 4599.0 - f * 2489.0,
                     0.011 + f * 0.479});
  }
  open_cubic(comps);
  const RVec z(50, 0.02);
  const Direct d = direct(z, 300.0, 1000.0);
  ASSERT_EQ(d.iffail, 0);
  EXPECT_GT(d.fv, 0.0);
  EXPECT_LT(d.fv, 1.0);
  Result r;
  r.x = d.x;
  r.y = d.y;
  EXPECT_LT(gap(r, 300.0, 1000.0), 2e-7);
}


// ln phi of u (three components) by the library's evaluator on its liquid
// (liquid true) or vapour root.
RVec hf_lnphi(const RVec& u, REAL t, REAL p, bool liquid) {
  RVec l(3);
  REAL zz = 0;
  INTEGER e = 0, first = 1;
  if (liquid)
    FLCALD(3, u.data(), l.data(), t, p, zz, 0, 0, 0, 0, e, first);
  else
    FVCALD(3, u.data(), l.data(), t, p, zz, 0, 0, 0, 0, e, first);
  return l;
}

// Smallest ln f_i(pure liquid i) - ln f_i(vapour y) over the three
// components: negative when a near-pure liquid lowers the Gibbs energy of
// the answer.
REAL pure_liquid_margin(const RVec& y, REAL t, REAL p) {
  REAL worst = INFINITY;
  const RVec ly = hf_lnphi(y, t, p, false);
  for (std::size_t c = 0; c < 3; ++c) {
    RVec w(3, 1e-9);
    w[c] = 1.0 - 2e-9;
    worst = std::min(worst, hf_lnphi(w, t, p, true)[c] - std::log(y[c]) - ly[c]);
  }
  return worst;
}

// Code 122 (hydrogen fluoride association over the cubic) on HF, water and
// propane: the composition derivatives come from perturbation; the flash
// converges to a split whose fugacities agree by the evaluator itself,
// whose Gibbs energy lies below the feed's and that no near-pure liquid of
// any component undercuts. A feed rich in water splits off a water-rich
// liquid that a two-phase answer cannot hold: there the flash answers a
// failure or a split that passes the same near-pure test.
TEST_F(Gibbs, AssociationCodeConverges) {
  open_hf();
  {
    const RVec z = {0.3, 0.4, 0.3};
    const Direct d = direct(z, 320.0, 500.0);
    if (d.iffail == 0) {
      EXPECT_GE(pure_liquid_margin(d.y, 320.0, 500.0), -1e-8);
    }
  }
  const RVec z = {0.4, 0.02, 0.58};
  const REAL t = 340.0, p = 1000.0;
  const Direct d = direct(z, t, p);
  ASSERT_EQ(d.iffail, 0);
  ASSERT_GT(d.fv, 0.0);
  ASSERT_LT(d.fv, 1.0);
  EXPECT_GE(pure_liquid_margin(d.y, t, p), -1e-8);
  RVec lx(3), ly(3), lz(3);
  REAL zz = 0;
  INTEGER e = 0, first = 1;
  FLCALD(3, d.x.data(), lx.data(), t, p, zz, 0, 0, 0, 0, e, first);
  FVCALD(3, d.y.data(), ly.data(), t, p, zz, 0, 0, 0, 0, e, first);
  REAL gsplit = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(std::log(d.x[i]) + lx[i], std::log(d.y[i]) + ly[i], 1e-6) << i;
    EXPECT_NEAR(d.fl * d.x[i] + d.fv * d.y[i], z[i], 1e-12);
    gsplit += d.fl * d.x[i] * (std::log(d.x[i]) + lx[i]) + d.fv * d.y[i] * (std::log(d.y[i]) + ly[i]);
  }
  RVec lzl(3), lzv(3);
  FLCALD(3, z.data(), lzl.data(), t, p, zz, 0, 0, 0, 0, e, first);
  FVCALD(3, z.data(), lzv.data(), t, p, zz, 0, 0, 0, 0, e, first);
  REAL gl = 0, gv = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    gl += z[i] * (std::log(z[i]) + lzl[i]);
    gv += z[i] * (std::log(z[i]) + lzv[i]);
  }
  EXPECT_LT(gsplit, std::min(gl, gv));
}

// The association model's vapour feed of HF, water and propane (0.3, 0.05,
// 0.65) at 340 K and 200 kPa: by the library's own evaluator pure liquid HF
// has ln f/P -4.23 against -1.23 for HF in the feed, so the feed splits. HF
// is the largest component of the liquid-like trial, which the test runs
// on the vapour root only, where HF's association keeps a metastable
// vapour; its near-pure liquid must still be tried. The Gibbs flash, and
// the isothermal dispatch on its default route and with the Gibbs flash
// selected, answer the same split: equal fugacities and a closed balance,
// a Gibbs energy below the feed's on either root, no near-pure liquid
// below it and no trial of the test's own tangent-plane minimiser
// (substitution on the evaluator's liquid and on its vapour root from
// each nearly pure component, the feed and the answer's phases) with a
// negative distance.
TEST_F(Gibbs, AssociationUnstableVapourFeedSplits) {
  open_hf();
  const RVec z = {0.3, 0.05, 0.65};
  const REAL t = 340.0, p = 200.0;
  // Before the split: the feed is unstable by a near-pure HF liquid.
  ASSERT_LT(pure_liquid_margin(z, t, p), -1.0);
  const Direct d = direct(z, t, p);
  ASSERT_EQ(d.iffail, 0);
  ASSERT_GT(d.fv, 0.0);
  ASSERT_LT(d.fv, 1.0);
  const RVec lx = hf_lnphi(d.x, t, p, true), ly = hf_lnphi(d.y, t, p, false);
  RVec dref(3);
  REAL gsplit = 0, gl = 0, gv = 0;
  const RVec lzl = hf_lnphi(z, t, p, true), lzv = hf_lnphi(z, t, p, false);
  for (std::size_t i = 0; i < 3; ++i) {
    dref[i] = std::log(d.y[i]) + ly[i];
    EXPECT_NEAR(std::log(d.x[i]) + lx[i], dref[i], 1e-6) << i;
    EXPECT_NEAR(d.fl * d.x[i] + d.fv * d.y[i], z[i], 1e-12) << i;
    gsplit += d.fl * d.x[i] * (std::log(d.x[i]) + lx[i]) + d.fv * d.y[i] * dref[i];
    gl += z[i] * (std::log(z[i]) + lzl[i]);
    gv += z[i] * (std::log(z[i]) + lzv[i]);
  }
  EXPECT_LT(gsplit, std::min(gl, gv) - 1e-3);
  EXPECT_GE(pure_liquid_margin(d.y, t, p), -1e-8);
  // The test's own minimiser: W := exp(d - ln phi(W)) on one root, the
  // modified distance 1 + sum W (ln W + ln phi(W) - d - 1) at each step.
  std::vector<RVec> trials = {z, d.x, d.y};
  for (std::size_t c = 0; c < 3; ++c) {
    RVec w(3, 0.01);
    w[c] = 0.98;
    trials.push_back(w);
  }
  REAL lowest = INFINITY;
  for (const RVec& w0 : trials)
    for (bool liquid : {true, false}) {
      RVec w = w0;
      for (int it = 0; it < 100; ++it) {
        const RVec lw = hf_lnphi(w, t, p, liquid);
        REAL tm = 1.0;
        for (std::size_t i = 0; i < 3; ++i) tm += w[i] * (std::log(w[i]) + lw[i] - dref[i] - 1.0);
        lowest = std::min(lowest, tm);
        for (std::size_t i = 0; i < 3; ++i) w[i] = std::exp(dref[i] - lw[i]);
      }
    }
  EXPECT_GE(lowest, -1e-6);
  // The dispatch, default route and Gibbs flash selected: the same split.
  for (INTEGER gibbs : {0, 1}) {
    SCOPED_TRACE(gibbs);
    g_gdp.w(kGdpFlGibbs) = gibbs;
    g_fls.result_ptr = 0;
    g_fls.status = 0;
    const Dispatched a = dispatch_flastp(z, t, p, comps_);
    ASSERT_EQ(a.iffail, 0);
    EXPECT_NEAR(a.fv, d.fv, 1e-5);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(a.x[i], d.x[i], 1e-5) << i;
      EXPECT_NEAR(a.y[i], d.y[i], 1e-5) << i;
    }
  }
}

// The alpha forms against their closed forms: alpha(Tr) with q1..q3 the
// component's three parameters, s = sqrt(Tr); a = a_c alpha and sqrt(a) =
// sqrt(a_c) |bracket| for the squared forms; da/dT and d2a/dT2 against
// central differences of the closed form. Form 20 is the tabulated curve:
// a node value, the end values (zero derivatives) outside, derivatives
// between nodes against differences of the curve itself (its stored second
// derivatives make the first one jump at the nodes). Below
// 1e-16 (form 3 past its zero, an unknown code) alpha is 1e-16, sqrt(alpha)
// 1e-8 and both derivatives 0.
REAL gbtest_alpha(int form, const REAL q[3], REAL tr) {
  const REAL s = std::sqrt(tr), w = 1.0 - s;
  switch (form) {
    case 1: return std::pow(1.0 + q[0] * w, 2);
    // The general Soave form in the stored order of the cubic data block
    // (q1 + q2 (1 - Tr^q3)), the one every other route of the same block
    // evaluates.
    case 2: return std::pow(q[0] + q[1] * (1.0 - std::pow(tr, q[2])), 2);
    case 3: return 1.0 + (1.0 - tr) * (q[0] + q[1] / tr);
    case 4: return std::exp(q[0] * (1.0 - std::pow(tr, q[1])));
    case 5: return std::pow(tr, 2 * (q[1] - 1)) * std::exp(q[0] * (1.0 - std::pow(tr, 2 * q[1])));
    case 6:
      return std::pow(tr, q[2] * (q[1] - 1)) * std::exp(q[0] * (1.0 - std::pow(tr, q[1] * q[2])));
    case 7: return std::exp(2 * q[0] * (1.0 - std::pow(tr, (q[0] + 1) / 2)) / (q[0] + 1));
    case 8: return std::pow(tr, q[2]) * std::exp(q[0] * (1.0 - std::pow(tr, q[1])));
    case 9: return std::pow(1.0 + q[0] * w + q[1] * w * w + q[2] * w * w * w, 2);
    case 10: return std::pow(1.0 + q[0] * w + q[1] * (1.0 - tr) * (0.7 - tr), 2);
    case 11: return std::exp(q[0] * (1.0 - tr) + q[1] * w * w);
    case 12: return 1.0 / s;
    default: return 1e-16;
  }
}

TEST(GibbsAlpha, FormsAgainstTheirClosedForms) {
  struct Row {
    int form;
    REAL q[3];
    REAL tr;
    REAL sqrt_alpha;  // expected sqrt(alpha) when not the root of the form
  } rows[] = {
      {1, {0.48, 0, 0}, 0.7, -1},    {1, {0.5, 0, 0}, 16.0, 0.5},  // a negative bracket
      {2, {1.05, 0.6, 0.9}, 0.8, -1}, {3, {0.3, 0.2, 0}, 0.6, -1},
      {3, {0.3, 0.2, 0}, 6.0, 1e-8},  // past the zero: the floor
      {4, {0.4, 1.3, 0}, 0.75, -1},  {5, {0.35, 0.9, 0}, 0.65, -1},
      {6, {0.25, 0.85, 2.1}, 0.9, -1}, {7, {0.45, 0, 0}, 0.55, -1},
      {8, {0.3, 1.2, -0.2}, 0.7, -1}, {9, {0.5, -0.1, 0.2}, 0.6, -1},
      {10, {0.55, 0.05, 0}, 0.8, -1}, {11, {0.2, 0.6, 0}, 0.85, -1},
      {12, {0, 0, 0}, 1.3, -1},       {13, {0, 0, 0}, 0.8, 1e-8},  // unknown code
      {20, {0, 0, 0}, 0.6939174, std::sqrt(0.8865)},             // a node
      {20, {0, 0, 0}, 0.3, std::sqrt(1.0418)},                   // below the table
      {20, {0, 0, 0}, 1.2, std::sqrt(1.002)},                    // above it
      {20, {0, 0, 0}, 0.8, -1}};                                 // between nodes
  const REAL tc = 300.0, ac = 2.5, sqac = std::sqrt(ac);
  auto eval = [&](const Row& r, REAL t, int ider, REAL out[4]) {
    const INTEGER form = r.form;
    TDALFA(&sqac, r.q, &form, ider, 3, 1, t, &tc, &out[0], &out[1], &out[2], &out[3]);
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "form " << r.form << " Tr " << r.tr);
    const REAL t = r.tr * tc;
    REAL o[4] = {0, 0, 0, 0};
    eval(r, t, 3, o);
    const bool floor = r.sqrt_alpha == 1e-8;
    const bool table = r.form == 20;
    if (floor) {
      EXPECT_EQ(o[1], ac * 1e-16);
      EXPECT_EQ(o[0], sqac * 1e-8);
      EXPECT_EQ(o[2], 0.0);
      EXPECT_EQ(o[3], 0.0);
      continue;
    }
    if (!table) {
      EXPECT_NEAR(o[1], ac * gbtest_alpha(r.form, r.q, r.tr), 1e-12 * ac);
    }
    if (r.sqrt_alpha > 0) {
      EXPECT_NEAR(o[0], sqac * r.sqrt_alpha, 1e-12);
    } else {
      EXPECT_NEAR(o[0] * o[0], o[1], 1e-12 * o[1]);
    }
    const bool outside = table && (r.tr < 0.41201 || r.tr > 0.9975063);
    if (outside) {
      EXPECT_EQ(o[2], 0.0);
      EXPECT_EQ(o[3], 0.0);
    }
    if (table && r.sqrt_alpha > 0) continue;
    // Central differences: of the closed form, or of the routine itself for
    // the tabulated curve.
    auto a_at = [&](REAL tt) {
      if (!table) return ac * gbtest_alpha(r.form, r.q, tt / tc);
      REAL v[4];
      eval(r, tt, 1, v);
      return v[1];
    };
    const REAL h1 = 1e-4 * t, h2 = 1e-3 * t;
    const REAL d1 = (a_at(t + h1) - a_at(t - h1)) / (2 * h1);
    const REAL d2 = (a_at(t + h2) - 2 * a_at(t) + a_at(t - h2)) / (h2 * h2);
    EXPECT_NEAR(o[2], d1, 1e-7 * std::max(1.0, std::fabs(d1)) / tc);
    EXPECT_NEAR(o[3], d2, 1e-4 * std::max(std::fabs(d2), 1e-3 / (tc * tc)));
  }
}

// The vapour root at or below 1e-6 kPa is the ideal gas (Z = 1 exactly);
// just above it, the root of the test's cubic; the liquid root stays dense.
TEST_F(Gibbs, IdealGasBelowTheLowestPressure) {
  open_cubic(kvtest::kGas);
  const REAL t = 300.0;
  struct Row {
    REAL p;
    int phase;
    bool ideal;
    const RVec* x;
  } rows[] = {{1e-6, 1, true, &kvtest::kY},
              {0.5e-6, 1, true, &kvtest::kY},
              {2e-6, 1, false, &kvtest::kY},
              {1e-6, 2, false, &kvtest::kX}};  // a butane-rich liquid keeps its root
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.p << " phase " << r.phase);
    RVec lnphi(5);
    REAL z = -1;
    INTEGER ierr = -1, first = 0;
    (r.phase == 1 ? FVCALD : FLCALD)(5, r.x->data(), lnphi.data(), t, r.p, z, 0, 0, 0, 0, ierr,
                                     first);
    ASSERT_EQ(ierr, 0);
    if (r.ideal) {
      EXPECT_EQ(z, 1.0);
      continue;
    }
    if (r.phase == 2) {
      // A dense root, Z of the order of b P/(R T) (about 3e-11 here).
      EXPECT_GT(z, 0.0);
      EXPECT_LT(z, 1e-9);
      continue;
    }
    const Cubic::Phase ref = eos.eval(*r.x, t, r.p, r.phase);
    EXPECT_NEAR(z, ref.z, 1e-13);
    EXPECT_NE(z, 1.0);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(lnphi[i], ref.lnphi[i], 1e-10) << i;
  }
}

// The EOS trace block on the report unit (K-value debug level or flash
// trace level above 2): call number, phase code, the derivative request,
// the composition table (first call; later ones for fewer than 6
// components or Z above 0.98), the roots evaluated with their Gibbs sums
// and the root used. Level 2 writes nothing.
TEST_F(Gibbs, EosTraceBlock) {
  open_cubic(fwtest::kC1C10);
  const INTEGER report = g_sysunit.report;
  const std::string path = (dir_ / "eos.trace").string();
  g_sysunit.report = kUnit;
  FLSGB1(10);
  g_gbfl = GibbsFlashWords{};
  RVec lnphi(10), dl(gbm::kLd * 10);
  const RVec z = equimolar();
  RVec lean(10, 0.0);
  lean[0] = 0.95;
  lean[1] = 0.05;
  INTEGER e = 0;
  REAL zz = 0;
  struct Call {
    INTEGER word, level, ideriv, iphase;
    const RVec* x;
    REAL p;
    bool written, table;
    const char* root;
  } calls[] = {
      {136, 3, gbm::kValues, gbm::kLower, &z, 1000.0, true, true, "LIQUID"},     // first call
      {136, 3, gbm::kDerivs, gbm::kLiquid, &z, 1000.0, true, false, "LIQUID"},   // dense: no table
      {102, 3, gbm::kValues, gbm::kVapour, &lean, 100.0, true, true, "VAPOR"},   // Z above 0.98
      {136, 2, gbm::kValues, gbm::kVapour, &lean, 100.0, false, false, "VAPOR"},  // level 2: none
  };
  int n = 0;
  for (const Call& c : calls) {
    SCOPED_TRACE(++n);
    funit_open(kUnit, path, FuOpen{FuStatus::Replace, FuAction::Write});
    g_gdp.w(c.word) = c.level;
    EOS(10, c.ideriv, c.iphase, e, 300.0, c.p, zz, c.x->data(), lnphi.data(), dl.data());
    g_gdp.w(c.word) = 0;
    funit_close(kUnit);
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    if (!c.written) {
      EXPECT_TRUE(text.empty()) << text;
      continue;
    }
    FLine head;
    head.A(" EOS CALL").I(8, g_gbfl.eos_calls).A("  IPHASE=").I(3, c.iphase);
    EXPECT_NE(text.find(head.str()), std::string::npos) << text;
    EXPECT_EQ(text.find("CALC DERIVATIVES") != std::string::npos, c.ideriv == gbm::kDerivs);
    EXPECT_EQ(text.find("COMP") != std::string::npos, c.table) << text;
    EXPECT_EQ(text.find(" ZV=") != std::string::npos, c.iphase != gbm::kLiquid);
    EXPECT_EQ(text.find(" ZL=") != std::string::npos, c.iphase != gbm::kVapour);
    EXPECT_NE(text.find(std::string(" PHASE USED: ") + c.root), std::string::npos) << text;
  }
  g_sysunit.report = report;
}

// The Gibbs minimiser's iteration limit: from a vapour of 1e-9 mol its
// trust radius starts at 5e-10 and at most doubles per step, so 20
// iterations cannot reach the split (V 0.119): ICODE 1 after exactly 20
// iterations (40 evaluations with composition derivatives), the amounts of
// the last accepted point balanced and below the start's Gibbs energy.
// The same limit inside a whole flash: propane and n-hexane with an
// exaggerated interaction (kij 0.25) split into two liquids at 275.8 K and
// 1290 kPa, and the minimisation from the substitution's split stalls short
// of its tolerance (a region of such feeds, found by scanning): one
// minimisation of 20 iterations, ICODE 1, the flash failed with K-values 1.
TEST_F(Gibbs, MinimiserIterationLimit) {
  open_cubic(fwtest::kC1C10);
  const RVec z = equimolar();
  const REAL t = 300.0, p = 1000.0;
  const Indep ref = pr_flash(z, t, p);
  FLSGB1(10);
  RVec xl(10), xv(10);
  for (std::size_t i = 0; i < 10; ++i) {
    xv[i] = 1e-9 * ref.y[i];
    xl[i] = z[i] - xv[i];
  }
  const RVec xv0 = xv;
  const std::string path = (dir_ / "solmin.trace").string();
  funit_open(kUnit, path, FuOpen{FuStatus::Replace, FuAction::Write});
  g_gbfl = GibbsFlashWords{};
  REAL zl = 0, zv = 0;
  INTEGER icode = -1;
  SOLMIN(10, 0, t, p, xl.data(), xv.data(), z.data(), zl, zv, 0.0, kUnit, icode);
  funit_close(kUnit);
  EXPECT_EQ(icode, 1);
  EXPECT_EQ(g_gbfl.eos_deriv_calls, 40);
  std::ifstream in(path);
  std::string line;
  int iters = 0;
  while (std::getline(in, line)) iters += line.find("SOLMIN ITER") != std::string::npos ? 1 : 0;
  EXPECT_EQ(iters, 20);
  REAL v = 0;
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(xl[i] + xv[i], z[i], 1e-15);
    v += xv[i];
  }
  EXPECT_GT(v, 1e-9);
  EXPECT_LT(v, 0.01);
  auto g_of = [&](const RVec& amv) {
    RVec xn(10), yn(10);
    REAL sv = 0;
    for (REAL a : amv) sv += a;
    for (std::size_t i = 0; i < 10; ++i) {
      xn[i] = (z[i] - amv[i]) / (1 - sv);
      yn[i] = amv[i] / sv;
    }
    return eos.split_gibbs(z, sv, xn, yn, t, p);
  };
  EXPECT_LT(g_of(xv), g_of(xv0));

  open_cubic(fwtest::kC1C10, false, 0.25);
  RVec zs(10, 0.0);
  zs[2] = 0.34;  // propane
  zs[5] = 0.66;  // n-hexane
  const Direct d = direct(zs, 275.8, 1290.0, 0, 2);
  std::istringstream trace(d.trace);
  int runs = 0;
  iters = 0;
  while (std::getline(trace, line)) {
    iters += line.find("SOLMIN ITER") != std::string::npos ? 1 : 0;
    runs += line.find("SOLMIN ITER=   1 ") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(iters, 20);
  EXPECT_NE(d.trace.find("FLASGB - ICODE =  1"), std::string::npos);
  EXPECT_EQ(d.iffail, 1);
  for (REAL v : d.k) EXPECT_EQ(v, 1.0);
}


// The stability judge runs the trials its options name and no others. The
// methane/hydrogen sulfide feed of Hua, Brennecke and Stadtherr (Ind. Eng.
// Chem. Res. 37 (1998) 1519-1527; SRK, kij 0.08, 190 K, 40.53 bar) is
// unstable: seeded by Wilson's K-values the judge finds a converged split
// of lower Gibbs energy by the test's own cubic; with no seed and no
// near-pure trials it runs nothing and answers 0. The lean gas at 300 K
// and 6900 kPa is stable by every set of trials (no negative distance by
// the test's own trials either). More components than the test takes: -1.
TEST_F(Gibbs, JudgeRunsTheTrialsItsOptionsName) {
  using Seed = JudgeOptions::Seed;
  open_cubic({eostest::kMethane, kH2s}, true, 0.08);
  const RVec z{0.5, 0.5};
  RVec kw = eos.wilson(190.0, 4053.0), xa(2), xb(2);
  REAL vf = 0.0;
  JudgeOptions wilson;
  wilson.seed = Seed::kWilson;
  ASSERT_EQ(stjudg({2, 190.0, 4053.0, z.data(), nullptr, kw.data()}, wilson, xa.data(), xb.data(), vf), 1);
  EXPECT_GT(vf, 0.0);
  EXPECT_LT(vf, 1.0);
  EXPECT_LT(eos.split_gibbs(z, vf, xa, xb, 190.0, 4053.0), eos.gibbs(z, 190.0, 4053.0));
  JudgeOptions none;
  none.seed = Seed::kNone;
  EXPECT_EQ(stjudg({2, 190.0, 4053.0, z.data(), nullptr, kw.data()}, none, xa.data(), xb.data(), vf), 0);

  open_cubic(kvtest::kGas);
  const RVec& gas = kvtest::kY;
  kw = eos.wilson(300.0, 6900.0);
  xa = xb = RVec(5, 0.0);
  JudgeOptions all = wilson;
  all.wilson_near_pure = true;
  all.vapour = true;
  JudgeOptions answer;  // the answer's own K-values, their near-pure trials
  for (const JudgeOptions& o : {wilson, all, answer}) {
    EXPECT_EQ(stjudg({5, 300.0, 6900.0, gas.data(), nullptr, kw.data()}, o, xa.data(), xb.data(), vf), 0);
  }
  EXPECT_GE(eos.lowest_tpd(gas, gas, 300.0, 6900.0, 10, 7, 200), -1e-10);
  const RVec many(gbe::kMaxComp + 1, 1.0 / (gbe::kMaxComp + 1));
  EXPECT_EQ(stjudg({gbe::kMaxComp + 1, 300.0, 6900.0, many.data(), nullptr, many.data()}, answer,
                   xa.data(), xb.data(), vf), -1);
}

// Wilson's vapour-like trial on the liquid root (JudgeOptions::liquid_root)
// in methane, nitrogen and carbon dioxide: liquids rich in carbon dioxide
// at 105-115 K and 1.4-2 MPa, which the trials on the vapour root find
// stable, split by the liquid root's trial, and the test's own cubic finds
// a phase well below their tangent plane. Compressed liquids at 110 and
// 150 K, 10 MPa, stable by the test's own cubic, have one root in the
// cubic's window wherever the vapour-like trial goes (its evaluations all
// count as sharing their root): the liquid root's trial, the same one, is
// left out and the verdict stays 0.
TEST_F(Gibbs, LiquidRootTrialWhereTheRootsDiffer) {
  using Seed = JudgeOptions::Seed;
  open_cubic({eostest::kMethane, eostest::kNitrogen, eostest::kCo2});
  struct Case {
    REAL t, p;  // K, kPa
    RVec z;
    bool splits;
  };
  const Case cases[] = {{110.0, 1400.0, {0.25, 0.05, 0.70}, true},
                        {115.0, 2000.0, {0.20, 0.10, 0.70}, true},
                        {105.0, 1400.0, {0.10, 0.05, 0.85}, true},
                        {150.0, 10000.0, {0.50, 0.10, 0.40}, false},
                        {110.0, 10000.0, {0.70, 0.10, 0.20}, false}};
  JudgeOptions vapour_root;
  vapour_root.seed = Seed::kWilson;
  vapour_root.near_pure = false;
  JudgeOptions liquid_root = vapour_root;
  liquid_root.liquid_root = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T " << c.t << " P " << c.p << " z1 " << c.z[0]);
    RVec kw = eos.wilson(c.t, c.p), xa(3), xb(3);
    REAL vf = 0.0;
    const JudgeCase jc{3, c.t, c.p, c.z.data(), nullptr, kw.data()};
    EXPECT_EQ(stjudg(jc, vapour_root, xa.data(), xb.data(), vf), 0);
    const INTEGER shared = g_gbfl.shared_root;
    const INTEGER verdict = stjudg(jc, liquid_root, xa.data(), xb.data(), vf);
    const REAL lowest = eos.lowest_tpd(c.z, c.z, c.t, c.p, 10, 7, 200);
    if (c.splits) {
      EXPECT_GT(verdict, 0);
      EXPECT_LT(lowest, -0.01);
    } else {
      EXPECT_EQ(verdict, 0);
      EXPECT_GE(lowest, -1e-10);
      EXPECT_GT(g_gbfl.shared_root, shared);
    }
  }
}

}  // namespace
}  // namespace tvx::gbtest
