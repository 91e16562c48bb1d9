// The vapour-liquid-liquid flash through the isothermal dispatch (debug
// word 141 at 2) and VFLASH on systems of the test's own cubic data: the
// answer is judged by the test's own closed-form cubic alone (equal
// fugacities across every pair of phases, material balance, Gibbs energy
// below every two-phase split the test's own substitution finds, and no
// negative tangent-plane distance from the answer's potentials), never by
// numbers the library printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "datamgr/gblock.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "eos/tlalfa.hpp"
#include "flash/flastp.hpp"
#include "flash3/flasht.hpp"
#include "flash3/vlle.hpp"
#include "isocall.hpp"
#include "tests/dbaccess/patest.hpp"
#include "tests/dbaccess/sampletest.hpp"
#include "tests/flash3/gbtest.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "runtime/tolx1.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/thblk.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::dbtest {
namespace {

using RVec = std::vector<REAL>;
using gbtest::Cubic;

// The K-value and flash tolerances a client asks for equilibrium to about
// 1e-8 in ln f with (the defaults stop at 1e-6 and 1e-4).
void tighten() {
  g_tol.w(4) = 1e-6;
  g_tol.w(5) = 1e-6;
}

// One phase of an answer: its fraction of the feed and its composition.
struct StPhase {
  REAL frac = 0;
  RVec x;
};
struct StAnswer {
  INTEGER status = -1;
  std::vector<StPhase> phases;
};

RVec normalised(RVec x) {
  REAL s = 0;
  for (REAL v : x) s += v;
  for (REAL& v : x) v /= s;
  return x;
}

// Everything the test's cubic says about an answer.
struct Verdict {
  REAL balance = 0;     // largest |sum frac x - z|
  REAL fug_gap = 0;     // largest |ln f_i^a - ln f_i^b| over present pairs
  REAL tpd = 1e300;     // smallest tangent-plane distance found
  REAL gibbs = 0;       // G/RT of the answer
};

// A component whose mole fraction in a phase lies below this is a trace
// the flash holds at its K-value floor: its fugacity is not compared.
constexpr REAL kTrace = 1e-13;

Verdict st_judge(const Cubic& eos, const RVec& z, REAL t, REAL p, const StAnswer& a,
                 int seeds = 20, int iters = 150) {
  Verdict v;
  const std::size_t n = z.size();
  for (std::size_t i = 0; i < n; ++i) {
    REAL s = 0;
    for (const StPhase& ph : a.phases) s += ph.frac * ph.x[i];
    v.balance = std::max(v.balance, std::fabs(s - z[i]));
  }
  std::vector<RVec> lnf;
  for (const StPhase& ph : a.phases) {
    const RVec x = normalised(ph.x);
    const Cubic::Phase e = eos.eval(x, t, p, 0);
    RVec f(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) f[i] = x[i] > 0 ? std::log(x[i]) + e.lnphi[i] : -1e300;
    lnf.push_back(f);
    v.gibbs += ph.frac * eos.gibbs(x, t, p);
  }
  for (std::size_t a1 = 0; a1 < lnf.size(); ++a1)
    for (std::size_t b1 = a1 + 1; b1 < lnf.size(); ++b1)
      for (std::size_t i = 0; i < n; ++i)
        if (z[i] > 0 && a.phases[a1].x[i] > kTrace && a.phases[b1].x[i] > kTrace)
          v.fug_gap = std::max(v.fug_gap, std::fabs(lnf[a1][i] - lnf[b1][i]));
  if (a.phases.empty()) return v;
  // The potentials of the answer: those of its largest phase.
  std::size_t big = 0;
  for (std::size_t k = 1; k < a.phases.size(); ++k)
    if (a.phases[k].frac > a.phases[big].frac) big = k;
  RVec d = lnf[big];
  for (std::size_t i = 0; i < n; ++i)
    if (!(z[i] > 0)) d[i] = -1e300;
  for (const RVec& w : eos.trials(z, t, p, seeds, 11))
    v.tpd = std::min(v.tpd, eos.min_tpd(w, d, t, p, iters));
  return v;
}

// Lowest G/RT of the two-phase splits the test's substitution finds from
// Wilson K and from each near-pure trial.
REAL st_best_two_phase(const Cubic& eos, const RVec& z, REAL t, REAL p) {
  REAL best = INFINITY;
  for (const RVec& w : eos.trials(z, t, p, 0)) {
    const RVec wn = normalised(w);
    RVec k(z.size(), 1.0);
    for (std::size_t i = 0; i < z.size(); ++i) k[i] = z[i] > 0 ? wn[i] / z[i] : 1.0;
    best = std::min(best, eos.ss_split_gibbs(z, k, t, p, true));
  }
  return best;
}

// The answer of one dispatch call: on the vapour-liquid-liquid route the
// liquids from the two-liquid vectors when both shares are set, else the
// vapour and the liquid of the call.
StAnswer st_answer(const fltest::IsoCall& c, bool two_liquid_route) {
  StAnswer a;
  a.status = c.iffail;
  const std::size_t n = c.z.size();
  const REAL s1 = TwoLiquid::share(1), s2 = TwoLiquid::share(2);
  if (c.fvapor > 0) a.phases.push_back({c.fvapor, c.y});
  if (two_liquid_route && s1 >= 0 && s2 >= 0) {
    const Vec<REAL> v1 = TwoLiquid::vec(1, l2p::kVecX, static_cast<INTEGER>(n));
    const Vec<REAL> v2 = TwoLiquid::vec(2, l2p::kVecX, static_cast<INTEGER>(n));
    if (s1 > 0) a.phases.push_back({c.ftotlq * s1, RVec(v1.p, v1.p + n)});
    if (s2 > 0) a.phases.push_back({c.ftotlq * s2, RVec(v2.p, v2.p + n)});
  } else if (c.fvapor < 1) {
    a.phases.push_back({1.0 - c.fvapor, c.x});
  }
  return a;
}

// Water, methane and n-octane of the builder's sample under its
// Peng-Robinson set with water-hydrocarbon kij 0.485 and 0.5 (Peng and
// Robinson's constant values for these pairs) and a methane/n-octane kij
// of 0.05; the feed in equal parts.
constexpr REAL kMethaneOctane = 0.05;
const RVec kThirds = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};

class VlleTernary : public PaFiles {
 protected:
  void SetUp() override {
    PaFiles::SetUp();
    DatabaseSpec s = vlle_sample(support_stem());
    CubicBlock v;
    v.nc = 3;
    v.q = 3;
    for (BuildMethodData& d : s.method_data)
      d.reals[static_cast<std::size_t>(v.w_pairs() - 1 + 2)] = kMethaneOctane;
    s.streams[0].z = kThirds;
    ASSERT_EQ(open_and_count(build("tern", s)).ierr, 0);
    const BuildComponent w = sample_components()[6], m = sample_components()[0],
                         o = alkane_components()[7];
    for (const BuildComponent& b : {w, m, o}) eos_.c.push_back({b.id.c_str(), b.tc, b.pc, b.omega});
    const VlleKij k = vlle_kij();
    eos_.kmat = {{0.0, k.water_methane, k.water_octane},
                 {k.water_methane, 0.0, kMethaneOctane},
                 {k.water_octane, kMethaneOctane, 0.0}};
    g_ths.current_set = -1;
    INTEGER a = 0, b = 0, c = 0, d = 0;
    FCINIT(a, b, c, d, 1);
    tighten();
  }
  void TearDown() override {
    ::PACLOS();
    PaFiles::TearDown();
  }
  // FEED current with a fresh two-liquid record.
  static void fresh_record() {
    SRSET(ISRNO("FEED"), kSrWritable);
    INTEGER st = -1;
    SRAUX(kSrAuxForm, 3, sr::kWork, st);
    ASSERT_EQ(st, 0);
    SRVLLE();
    ASSERT_TRUE(TwoLiquid::set());
  }
  StAnswer flash(const RVec& z, REAL t, REAL p) {
    fresh_record();
    TwoLiquid::share(1) = TwoLiquid::share(2) = vlle::kNoShare;
    fltest::IsoCall c(z, 1);
    c.t = t;
    c.p = p;
    c.unit = 6;
    c.run();
    return st_answer(c, true);
  }
  Cubic eos_;
};

// Equal parts at ambient conditions and at 8 MPa: vapour and two liquids,
// each pair of phases at equal fugacities, in balance with the feed, below
// the Gibbs energy of every two-phase split and stable. The same feed
// rounded to single precision (as a client's stored feed comes, its sum off
// 1 by about 3e-8) answers the same three phases, through the dispatch and
// through VFLASH.
TEST_F(VlleTernary, ThreePhasesStandAtAmbientAndHighPressure) {
  struct Case {
    REAL t, p;
  };
  const Case cases[] = {{298.15, 101.325}, {298.15, 8000.0}};
  RVec rounded(3);
  for (std::size_t i = 0; i < 3; ++i) rounded[i] = static_cast<float>(kThirds[i]);
  for (const Case& cs : cases) {
    for (const RVec& z : {kThirds, rounded}) {
      SCOPED_TRACE(testing::Message() << cs.p << " feed sum - 1 " << z[0] + z[1] + z[2] - 1.0);
      const StAnswer a = flash(z, cs.t, cs.p);
      ASSERT_EQ(a.status, 0);
      ASSERT_EQ(a.phases.size(), 3u);
      const Verdict v = st_judge(eos_, z, cs.t, cs.p, a);
      EXPECT_LE(v.balance, 1e-10);
      EXPECT_LE(v.fug_gap, 1e-6);
      EXPECT_GE(v.tpd, -1e-8);
      EXPECT_LT(v.gibbs, st_best_two_phase(eos_, kThirds, cs.t, cs.p) - 1e-6);
      EXPECT_LT(v.gibbs, eos_.gibbs(kThirds, cs.t, cs.p) - 1e-6);
    }
    const StAnswer a = flash(kThirds, cs.t, cs.p);
    fresh_record();
    const SampleFlash f = sample_vflash("FEED", kThirds, cs.t, cs.p);
    ASSERT_EQ(f.status, 0);
    EXPECT_NEAR(f.fv, a.phases[0].frac, 1e-6);
    EXPECT_NEAR(f.fl + f.fw, 1.0 - a.phases[0].frac, 1e-6);
    ASSERT_GT(f.fl, 0.0);
    ASSERT_GT(f.fw, 0.0);
    const StAnswer b{0, {{f.fv, f.y}, {f.fl, f.x}, {f.fw, f.w}}};
    const Verdict vb = st_judge(eos_, kThirds, cs.t, cs.p, b, 0);
    EXPECT_LE(vb.balance, 2e-6);  // the service's feed and outputs in single precision
    EXPECT_LE(vb.fug_gap, 1e-6);
  }
}

}  // namespace
}  // namespace tvx::dbtest
