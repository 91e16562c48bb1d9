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
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "datamgr/gblock.hpp"
#include "datamgr/srform.hpp"
#include "datamgr/srset.hpp"
#include "eos/tlalfa.hpp"
#include "flash/flastp.hpp"
#include "flash/flwrk.hpp"
#include "flashdrv/flastp.hpp"
#include "flash3/flasht.hpp"
#include "flash3/vlle.hpp"
#include "runtime/tolx1.hpp"
#include "tests/dbaccess/patest.hpp"
#include "tests/dbaccess/sampletest.hpp"
#include "tests/flash/answerlog.hpp"
#include "tests/flash/isocall.hpp"
#include "tests/flash3/gbtest.hpp"
#include "tests/phaseeq/kvtest.hpp"
#include "thermo/fcinit.hpp"
#include "thermo/srvlle.hpp"
#include "thermo/thblk.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::dbtest {
namespace {

using RVec = std::vector<REAL>;
using gbtest::Cubic;

// The K-value and flash tolerances a client asks for equilibrium to about
// 1e-9 in ln f with (the defaults stop near 1e-4 and 1e-6).
void tighten() {
  g_tol.w(4) = 1e-8;
  g_tol.w(5) = 1e-6;
}

// The tolerance settings the scans run at: the defaults, and tightened.
enum class Tols { kDefault, kTight };
constexpr Tols kBothTols[] = {Tols::kDefault, Tols::kTight};
void use_tols(Tols s) {
  g_tol = TolBlock{};
  if (s == Tols::kTight) tighten();
}
const char* tols_name(Tols s) { return s == Tols::kTight ? "tight" : "default"; }
// The fugacity gap a status-0 answer of the route promises at the current
// tolerances: the error left in its K-values, a tenth of the K-value
// tolerance word (1e-4 at the defaults), never asked below 1e-9.
REAL promised_gap() { return std::max(g_tol.w(4) / 10.0, 1e-9); }

// One phase of an answer: its fraction of the feed and its composition.
struct StPhase {
  REAL frac = 0;
  RVec x;
};
struct StAnswer {
  INTEGER status = -1;
  std::vector<StPhase> phases;
  bool two_liquids = false;  // the phases are two liquids, no vapour
};

// The answer on the answer log: the state, the status, each phase's
// fraction and composition.
const StAnswer& st_logged(const StAnswer& a, const RVec& z, REAL t, REAL p) {
  answerlog::Line line("FLASTP");
  line.put({t, p}).put(z.data(), z.size()).status(static_cast<int>(a.status));
  for (const StPhase& ph : a.phases) line.put({ph.frac}).put(ph.x.data(), ph.x.size());
  return a;
}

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
  // Stable: no trial below -1e-8, beyond what the answer's own fugacity gap
  // lets a trial that lands on another of its phases show (that trial's
  // distance is sum w (d_w - d), at least -gap).
  bool stable() const { return tpd >= -1e-8 - fug_gap; }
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
  // The potentials of the answer: each component's from the phase richest
  // in it (a trace held at the flash's K-value floor carries none).
  RVec d(n, -1e300);
  for (std::size_t i = 0; i < n; ++i) {
    if (!(z[i] > 0)) continue;
    std::size_t rich = 0;
    for (std::size_t k = 1; k < a.phases.size(); ++k)
      if (a.phases[k].x[i] > a.phases[rich].x[i]) rich = k;
    d[i] = lnf[rich][i];
  }
  v.tpd = eos.lowest_tpd_at(z, d, t, p, seeds, 11, iters);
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
    a.two_liquids = !(c.fvapor > 0) && s1 > 0 && s2 > 0;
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
    eos_.km = {{0.0, k.water_methane, k.water_octane},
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
    const StAnswer a = st_answer(c, true);
    return st_logged(a, z, t, p);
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
      EXPECT_TRUE(v.stable()) << v.tpd;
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

// The scan over the water / methane / n-octane ternary: 12 feeds at two
// temperatures and three pressures through the vapour-liquid-liquid route
// (a feed with water takes the Gibbs route's place to the free-water flash,
// so the Gibbs route is scanned on the water-free system above), at the
// default and at tightened tolerances. Every answer is status 0, in
// balance, its phases at equal fugacities within what the tolerances
// promise and stable.
TEST_F(VlleTernary, ScanAnswersStableOrFail) {
  const REAL waters[] = {0.1, 0.3, 0.5, 0.7};
  const REAL methane_share[] = {0.2, 0.5, 0.8};
  const REAL temps[] = {298.15, 350.0};
  const REAL press[] = {101.325, 2000.0, 8000.0};
  for (Tols tols : kBothTols) {
    use_tols(tols);
    int n = 0, failures = 0;
    for (REAL w : waters)
      for (REAL m : methane_share)
        for (REAL t : temps)
          for (REAL p : press) {
            ++n;
            const RVec z = {w, (1 - w) * m, (1 - w) * (1 - m)};
            const StAnswer a = flash(z, t, p);
            if (a.status != 0) {
              ++failures;
              continue;
            }
            const Verdict v = st_judge(eos_, z, t, p, a);
            EXPECT_TRUE(v.balance <= 1e-10 && v.fug_gap <= promised_gap() && v.stable())
                << tols_name(tols) << " z " << z[0] << " " << z[1] << " T " << t << " P " << p
                << " phases " << a.phases.size() << " balance " << v.balance << " gap "
                << v.fug_gap << " tpd " << v.tpd;
          }
    EXPECT_EQ(n, 72);
    EXPECT_EQ(failures, 0) << tols_name(tols);
  }
}

// Water-rich feeds at 280 to 420 K and 4 to 18 MPa, where the route ends
// with a water phase of more than 99 % beside a methane-rich phase that an
// n-octane-rich liquid undercuts: the test of the water phase, seeded by
// the answer's K-values, stays near water and misses it, so such an answer
// has its other phase tested too. Every answer (default tolerances) is a
// failure status or sound: in balance, its phases at equal fugacities
// within what the tolerances promise and stable; most are sound.
TEST_F(VlleTernary, WaterRichAnswerHasBothPhasesTested) {
  struct Case {
    REAL w, m, t, p;
  };
  const Case cases[] = {{0.60, 0.90, 300.0, 10995.1}, {0.60, 0.90, 360.0, 17592.2},
                        {0.80, 0.70, 400.0, 17592.2}, {0.80, 0.90, 280.0, 10995.1},
                        {0.95, 0.70, 360.0, 10995.1}, {0.95, 0.90, 320.0, 17592.2}};
  g_tol = TolBlock{};
  int solved = 0;
  for (const Case& c : cases) {
    const RVec z = {c.w, (1 - c.w) * c.m, (1 - c.w) * (1 - c.m)};
    const StAnswer a = flash(z, c.t, c.p);
    if (a.status != 0) continue;
    ++solved;
    const Verdict v = st_judge(eos_, z, c.t, c.p, a);
    EXPECT_TRUE(v.balance <= 1e-10 && v.fug_gap <= promised_gap() && v.stable())
        << "z " << z[0] << " " << z[1] << " T " << c.t << " P " << c.p << " phases "
        << a.phases.size() << " balance " << v.balance << " gap " << v.fug_gap << " tpd " << v.tpd;
  }
  EXPECT_GE(solved, 4);
}

// The scan of the route over the ternary's whole range at the default
// tolerances: a grid (water 0.05 to 0.95 of the feed, methane 0.1, 0.5 and
// 0.9 of the rest and of the feed, 280 to 480 K, 1 to 17.6 MPa) and random
// states over the same ranges. Every status-0 answer is in balance, its
// phases at equal fugacities within what the tolerances promise and stable
// by the test's cubic: the one-phase answers of a gas holding water at 430
// to 480 K, the two-phase answers beside which an n-octane-rich liquid
// forms and the fallback free-water flash's answers off equal fugacities that the
// route answered status 0 all fail this judgement. The answers per number
// of phases and the failures are counted and bounded: every kind of answer
// occurs, and none fails (water-rich feeds at 280 K and 17.6 MPa, whose
// water phase holds n-octane at a trace above its equilibrium share, once
// failed on a stability test that took that trace's potential for the
// phase's).
TEST_F(VlleTernary, WideScanAnswersSoundOrFail) {
  // The states, the least answers of one, two and three phases and the
  // most failures.
  struct Bounds {
    int states, least[3], failures;
  };
#ifdef TVX_SANITIZERS
  const RVec waters = {0.05, 0.6, 0.95};
  const RVec temps = {280.0, 430.0};
  const RVec press = {1000.0, 17592.2};
  constexpr int kRandom = 40;
  constexpr Bounds kBounds = {92, {4, 20, 40}, 0};
#else
  const RVec waters = {0.05, 0.2, 0.4, 0.6, 0.8, 0.95};
  const RVec temps = {280.0, 330.0, 380.0, 430.0, 480.0};
  const RVec press = {1000.0, 4000.0, 10995.1, 17592.2};
  constexpr int kRandom = 1500;
  constexpr Bounds kBounds = {2040, {100, 450, 1350}, 0};
#endif
  struct State {
    RVec z;
    REAL t, p;
  };
  std::vector<State> states;
  for (REAL w : waters)
    for (REAL m : {0.1, 0.5, 0.9})
      for (bool of_feed : {false, true}) {
        if (of_feed && w + m >= 1.0) continue;
        const RVec z = of_feed ? RVec{w, m, 1 - w - m} : RVec{w, (1 - w) * m, (1 - w) * (1 - m)};
        for (REAL t : temps)
          for (REAL p : press) states.push_back({z, t, p});
      }
  std::mt19937 gen(11);
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  for (int s = 0; s < kRandom; ++s) {
    const REAL w = 0.05 + 0.9 * u(gen), m = 0.1 + 0.8 * u(gen);
    const bool of_feed = u(gen) < 0.5 && w + m < 0.99;
    const RVec z = of_feed ? RVec{w, m, 1 - w - m} : RVec{w, (1 - w) * m, (1 - w) * (1 - m)};
    const REAL t = 280.0 + 200.0 * u(gen), p = 1000.0 * std::pow(17.5922, u(gen));
    states.push_back({z, t, p});
  }
  g_tol = TolBlock{};
  int failures = 0, unsound = 0;
  int by_phases[4] = {0, 0, 0, 0};
  for (const State& s : states) {
    const StAnswer a = flash(s.z, s.t, s.p);
    if (a.status != 0) {
      ++failures;
      std::printf("failure status %d: z %.4f %.4f T %.2f P %.1f\n", static_cast<int>(a.status),
                  s.z[0], s.z[1], s.t, s.p);
      continue;
    }
    ++by_phases[std::min<std::size_t>(a.phases.size(), 3)];
    const Verdict v = st_judge(eos_, s.z, s.t, s.p, a);
    const bool sound = v.balance <= 1e-10 && v.fug_gap <= promised_gap() && v.stable();
    unsound += sound ? 0 : 1;
    EXPECT_TRUE(sound) << "z " << s.z[0] << " " << s.z[1] << " T " << s.t << " P " << s.p
                       << " phases " << a.phases.size() << " balance " << v.balance << " gap "
                       << v.fug_gap << " tpd " << v.tpd;
  }
  const int n = static_cast<int>(states.size());
  std::printf("three-phase route scan: %d states, answers of 1/2/3 phases %d/%d/%d, failures %d\n",
              n, by_phases[1], by_phases[2], by_phases[3], failures);
  EXPECT_EQ(unsound, 0);
  EXPECT_EQ(by_phases[0], 0);
  EXPECT_EQ(by_phases[1] + by_phases[2] + by_phases[3] + failures, n);
  EXPECT_EQ(n, kBounds.states);
  for (int k = 1; k <= 3; ++k) EXPECT_GE(by_phases[k], kBounds.least[k - 1]) << k << " phases";
  EXPECT_LE(failures, kBounds.failures);
}

// The answer the stand-in for the free-water flash gives after the
// vapour-liquid-liquid flash fails: a vapour y over a liquid x.
struct StandInSplit {
  REAL fv = 0;
  RVec x, y;
};
StandInSplit g_stand_in_split;
void failing_vlle_route(IsoFlash& a) { *a.iffail = kIsoFailed; }
void split_stand_in(IsoFlash& a) {
  const StandInSplit& s = g_stand_in_split;
  *a.iffail = kIsoSolved;
  *a.fvapor = s.fv;
  *a.fliqhc = *a.ftotlq = 1.0 - s.fv;
  *a.fwater = 0.0;
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    a.x[i] = s.x[i];
    a.y[i] = s.y[i];
    a.k[i] = s.x[i] > 0 ? s.y[i] / s.x[i] : 1.0;
  }
}

// Where the vapour-liquid-liquid flash fails, the free-water flash's answer
// stands only with its phases at equal fugacities within what the route
// promises (a tenth of the K-value tolerance word in ln f): methane and
// n-octane at 350 K and 2 MPa, the split of the test's own cubic handed
// back by a stand-in as it is, with the methane of its vapour moved by
// 1e-6 (stands) and by 1 % (fails; a stability test alone passes it, no
// new phase lies below it).
TEST_F(VlleTernary, StandInAnswerNeedsEqualFugacities) {
  const RVec z = {0.0, 0.6, 0.4};
  const REAL t = 350.0, p = 2000.0;
  const Cubic::Split sp = eos_.ss_split(z, eos_.wilson(t, p), t, p);
  ASSERT_GT(sp.v, 0.0);
  ASSERT_LT(sp.v, 1.0);
  const IsoRoutes saved = g_iso_routes;
  g_iso_routes.at(IsoRoute::kFlas3p) = &failing_vlle_route;
  g_iso_routes.at(IsoRoute::kFlasht) = &split_stand_in;
  g_tol = TolBlock{};
  for (REAL shift : {0.0, 1e-6, 1e-2}) {
    RVec y = sp.y;
    y[1] *= 1.0 + shift;
    g_stand_in_split = {sp.v, sp.x, normalised(y)};
    const StAnswer a = flash(z, t, p);
    EXPECT_EQ(a.status, shift < 1e-3 ? 0 : 1) << shift;
  }
  g_iso_routes = saved;
}

// Nitrogen, methane, ethane, propane, n-butane and n-pentane under
// Soave-Redlich-Kwong (critical constants of the test cubic's table) with
// nitrogen-hydrocarbon kij 0.028, 0.041, 0.076, 0.070, 0.080 and 0 between
// the hydrocarbons (the test's own data), both liquids' K-values from the
// one method; the feed of the liquid-liquid case below.
const std::vector<eostest::Component> kCryoComps = {eostest::kNitrogen, eostest::kMethane,
                                                    eostest::kEthane,   eostest::kPropane,
                                                    eostest::kButane,   eostest::kPentane};
constexpr REAL kCryoKij[] = {0.028, 0.041, 0.076, 0.070, 0.080};
const RVec kCryoFeed = {0.30, 0.30, 0.15, 0.10, 0.10, 0.05};
// A feed whose two liquids lie near their critical point at 111.32 K and
// 2125.3 kPa.
const RVec kNearCritical = {0.2387, 0.4936, 0.1487, 0.0291, 0.0168, 0.0731};

// How closely two answers agree: fractions (relative; 0 asks 1e-6
// absolute), compositions, Gibbs energy.
struct Agreement {
  REAL frac = 0, x = 1e-6, gibbs = 1e-8;
};

// A database of components under one cubic method set with pair
// coefficients by pair and a second-liquid K-value method, and the route
// through the isothermal dispatch.
class VlleKvRoute : public kvtest::KvFiles {
 protected:
  void open_route(const std::vector<eostest::Component>& comps, const std::vector<RVec>& km,
                  bool srk, const char* name) {
    eos_.c = comps;
    eos_.srk = srk;
    eos_.km = km;
    DatabaseSpec spec = gbtest::pair_spec(comps, km, srk);
    ThSetSpec& set = spec.method_sets[0];
    set.code[th::kSlotK2] = 101;
    set.dir[th::kSlotK2] = 1;
    set.option[th::kSlotK2] = th::kRouteEos;
    open_spec(spec, name);
  }
  void TearDown() override {
    g_gdp.w(fdbg::kMethod) = 0;
    g_gdp.w(fdbg::kGibbs) = 0;
    g_fls = FlashState{};
    kvtest::KvFiles::TearDown();
  }
  // One dispatch call on the vapour-liquid-liquid route (gibbs false) or
  // the Gibbs route.
  StAnswer flash(const RVec& z, REAL t, REAL p, bool gibbs) {
    SRSET(ISRNO("FEED"), kSrWritable);
    INTEGER st = -1;
    SRAUX(kSrAuxForm, 3, sr::kWork, st);
    EXPECT_EQ(st, 0);
    SRVLLE();
    EXPECT_TRUE(TwoLiquid::set());
    TwoLiquid::share(1) = TwoLiquid::share(2) = vlle::kNoShare;
    g_gdp.w(fdbg::kMethod) = gibbs ? 0 : 2;
    g_gdp.w(fdbg::kGibbs) = gibbs ? 1 : 0;
    g_fls = FlashState{};
    fltest::IsoCall c(z, 0);
    c.t = t;
    c.p = p;
    c.unit = 6;
    c.kxopt = 0;
    c.run();
    const StAnswer a = st_answer(c, !gibbs);
    return st_logged(a, z, t, p);
  }
  Cubic eos_;
};

class VlleCryo : public VlleKvRoute {
 protected:
  void SetUp() override {
    kvtest::KvFiles::SetUp();
    const std::size_t n = kCryoComps.size();
    std::vector<RVec> km(n, RVec(n, 0.0));
    for (std::size_t i = 1; i < n; ++i) km[i][0] = km[0][i] = kCryoKij[i - 1];
    open_route(kCryoComps, km, true, "cryo");
    tighten();
  }
  // The Gibbs route on the same feed answers the same two phases: fractions
  // within 1e-6 (or, relative, as asked), compositions and Gibbs energy as
  // asked (phases matched by their nitrogen).
  void same_as_gibbs_route(const StAnswer& a, const Verdict& v, const RVec& z, REAL t, REAL p,
                           Agreement agree = {}) {
    const StAnswer g = flash(z, t, p, true);
    ASSERT_EQ(g.status, 0);
    ASSERT_EQ(g.phases.size(), 2u);
    ASSERT_EQ(a.phases.size(), 2u);
    const Verdict vg = st_judge(eos_, z, t, p, g, 0);
    EXPECT_NEAR(vg.gibbs, v.gibbs, agree.gibbs);
    const bool swap =
        (a.phases[0].x[0] > a.phases[1].x[0]) != (g.phases[0].x[0] > g.phases[1].x[0]);
    for (std::size_t k = 0; k < 2; ++k) {
      const StPhase& pa = a.phases[k];
      const StPhase& pg = g.phases[swap ? 1 - k : k];
      EXPECT_NEAR(pa.frac, pg.frac, agree.frac > 0 ? agree.frac * pg.frac : 1e-6) << k;
      for (std::size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(pa.x[i], pg.x[i], agree.x) << k << " " << i;
    }
  }
};

// Two liquids at 110 K and 3 MPa whose second liquid the key-component
// estimate starts far from, and two liquids near their critical point
// (111.32 K, 2125.3 kPa, a 2 % second liquid; the passes of substitution
// contract by 0.93 there): at the default and at tightened tolerances the
// vapour-liquid-liquid route answers both liquids, stable, in balance and
// at equal fugacities within what the tolerances promise, and the Gibbs
// route the same split: two routes, one answer (tightened: fractions and
// compositions within 1e-6, Gibbs energy within 1e-8; defaults: fractions
// within 2e-4 relative, compositions within 2e-5).
TEST_F(VlleCryo, TwoLiquidsEqualTheGibbsRoute) {
  struct Case {
    RVec z;
    REAL t, p;
  };
  const Case cases[] = {{kCryoFeed, 110.0, 3000.0}, {kNearCritical, 111.32, 2125.3}};
  for (Tols tols : kBothTols)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << tols_name(tols) << " T " << c.t);
      use_tols(tols);
      const RVec z = normalised(c.z);
      const StAnswer a = flash(z, c.t, c.p, false);
      ASSERT_EQ(a.status, 0);
      ASSERT_EQ(a.phases.size(), 2u);
      const Verdict v = st_judge(eos_, z, c.t, c.p, a);
      EXPECT_LE(v.balance, 1e-10);
      EXPECT_LE(v.fug_gap, promised_gap());
      EXPECT_TRUE(v.stable()) << v.tpd;
      EXPECT_LT(v.gibbs, eos_.gibbs(z, c.t, c.p) - 1e-6);
      EXPECT_TRUE(a.two_liquids);
      if (tols == Tols::kTight)
        same_as_gibbs_route(a, v, z, c.t, c.p);
      else
        same_as_gibbs_route(a, v, z, c.t, c.p, Agreement{2e-4, 2e-5, 1e-6});
    }
}

// Near the critical point of the two liquids (the state of the case above,
// 0.5 K and 50 kPa either side): every status-0 answer of the route keeps
// its fugacities equal within what its tolerances promise (the two-phase
// refinement ended with gaps up to 5e-4 there when it stopped on the last
// change alone), in balance and stable, at both settings.
TEST_F(VlleCryo, NearCriticalLiquidsKeepEqualFugacities) {
  const RVec z = normalised(kNearCritical);
  int n = 0, solved = 0;
  for (Tols tols : kBothTols)
    for (REAL t : {110.82, 111.32, 111.82})
      for (REAL p : {2075.3, 2125.3, 2175.3}) {
        ++n;
        use_tols(tols);
        const StAnswer a = flash(z, t, p, false);
        if (a.status != 0) continue;
        ++solved;
        const Verdict v = st_judge(eos_, z, t, p, a);
        EXPECT_LE(v.fug_gap, promised_gap()) << tols_name(tols) << " T " << t << " P " << p;
        EXPECT_LE(v.balance, 1e-10);
        EXPECT_TRUE(v.stable()) << v.tpd;
      }
  EXPECT_EQ(n, 18);
  EXPECT_EQ(solved, n);
}

// The route through the isothermal dispatch at the default tolerances
// against the same route at a 1e-10 tolerance (K-value and flash words):
// the liquids near their critical point, and states near the envelope
// where one phase holds 0.015 % to 0.6 % of the feed (vapour and liquid,
// two liquids, three phases); every phase's fraction within 2e-4
// relative, both answers in balance.
TEST_F(VlleCryo, DefaultTolerancesMatchTheTightRoute) {
  struct Case {
    RVec z;
    REAL t, p;
    std::size_t phases;
  };
  const Case cases[] = {
      {kNearCritical, 111.32, 2125.3, 2},
      {kNearCritical, 115.0, 1750.0, 2},
      {{0.20, 0.40, 0.15, 0.10, 0.10, 0.05}, 117.5, 1500.0, 2},
      {{0.20, 0.40, 0.15, 0.10, 0.10, 0.05}, 112.5, 2000.0, 2},
      {{0.15, 0.15, 0.20, 0.20, 0.15, 0.15}, 107.5, 4000.0, 2},
      {{0.40, 0.10, 0.10, 0.15, 0.15, 0.10}, 115.0, 1750.0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T " << c.t << " P " << c.p);
    const RVec z = normalised(c.z);
    g_tol = TolBlock{};
    const StAnswer a = flash(z, c.t, c.p, false);
    g_tol.w(4) = g_tol.w(5) = 1e-10;
    const StAnswer ref = flash(z, c.t, c.p, false);
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(ref.status, 0);
    ASSERT_EQ(ref.phases.size(), c.phases);
    ASSERT_EQ(a.phases.size(), c.phases);
    for (std::size_t k = 0; k < c.phases; ++k)
      EXPECT_NEAR(a.phases[k].frac, ref.phases[k].frac, 2e-4 * ref.phases[k].frac) << k;
    EXPECT_LE(st_judge(eos_, z, c.t, c.p, ref, 0).fug_gap, 1e-9);
    for (const StAnswer* s : {&a, &ref}) EXPECT_LE(st_judge(eos_, z, c.t, c.p, *s, 0).balance, 1e-10);
  }
}

// The scan over the cryogenic system: 6 feeds at 95 to 125 K and 0.5 to
// 5 MPa through the vapour-liquid-liquid route and the Gibbs route, at the
// default and at tightened tolerances. Every answer of status 0 is in
// balance, its phases at equal fugacities within what the tolerances
// promise and stable. The vapour-liquid-liquid route answers every state;
// the Gibbs route answers at most two phases: it fails only where a second
// liquid lies below its vapour-liquid split (95 K, 0.5 MPa, five of the six
// feeds; at 115 K, 1.5 MPa feed 1, which has three phases, and feed 0,
// whose vapour-liquid split a nitrogen-rich liquid undercuts while the
// route's restart does not reach the stable split of two liquids), and a
// liquid feed that a nitrogen-rich second liquid undercuts (105 K, 1.5 MPa)
// is not answered as one phase.
TEST_F(VlleCryo, ScanAnswersStableOrFail) {
  const RVec feeds[] = {{0.30, 0.30, 0.15, 0.10, 0.10, 0.05}, {0.50, 0.20, 0.10, 0.10, 0.05, 0.05},
                        {0.20, 0.40, 0.15, 0.10, 0.10, 0.05}, {0.40, 0.10, 0.10, 0.15, 0.15, 0.10},
                        {0.15, 0.15, 0.20, 0.20, 0.15, 0.15}, {0.60, 0.15, 0.05, 0.05, 0.10, 0.05}};
  const REAL temps[] = {95.0, 105.0, 115.0, 125.0};
  const REAL press[] = {500.0, 1500.0, 3000.0, 5000.0};
  for (Tols tols : kBothTols) {
    int n = 0, vlle_failures = 0, gibbs_failures = 0;
    for (int f = 0; f < 6; ++f)
      for (REAL t : temps)
        for (REAL p : press) {
          for (bool gibbs : {false, true}) {
            ++n;
            use_tols(tols);
            const RVec& z = feeds[f];
            const StAnswer a = flash(z, t, p, gibbs);
            SCOPED_TRACE(testing::Message() << tols_name(tols) << (gibbs ? " gibbs" : " vlle")
                                            << " feed " << f << " T " << t << " P " << p);
            if (a.status != 0) {
              ++(gibbs ? gibbs_failures : vlle_failures);
              const bool second_liquid =
                  (t == 95.0 && p == 500.0) || (t == 115.0 && p == 1500.0 && f <= 1);
              EXPECT_TRUE(gibbs && second_liquid) << "status " << a.status;
              continue;
            }
            // The Gibbs route converges to its own tolerance, not the
            // K-value word.
            const Verdict v = st_judge(eos_, z, t, p, a);
            const REAL gap = gibbs ? 1e-6 : promised_gap();
            EXPECT_TRUE(v.balance <= 1e-10 && v.fug_gap <= gap && v.stable())
                << " phases " << a.phases.size() << " balance " << v.balance << " gap "
                << v.fug_gap << " tpd " << v.tpd;
          }
        }
    EXPECT_EQ(n, 192);
    EXPECT_EQ(vlle_failures, 0) << tols_name(tols);
    EXPECT_LE(gibbs_failures, 7) << tols_name(tols);
  }
}

// Methane-rich feeds whose key-component estimate starts the stage far
// from the answer: the stage drove a phase to its bound and answered one
// liquid that the tangent-plane test shows unstable. The restart from the
// test's split answers the stable two liquids, the Gibbs route's answer;
// where the restarts end unstable too, the dispatch answers a failure
// status, never the unstable phase.
TEST_F(VlleCryo, UnstableAnswerRestartsOrFails) {
  struct Case {
    RVec z;
    REAL t, p;
    bool solved;  // the restart reaches a stable answer
  };
  const Case cases[] = {
      {{0.3367, 0.5388, 0.0708, 0.0145, 0.0078, 0.0315}, 118.36, 6058.9, true},
      {{0.3081, 0.5217, 0.0709, 0.0611, 0.0070, 0.0314}, 105.50, 6055.3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const RVec z = normalised(c.z);
    const StAnswer a = flash(z, c.t, c.p, false);
    if (c.solved) {
      ASSERT_EQ(a.status, 0);
    }
    if (a.status != 0) continue;
    const Verdict v = st_judge(eos_, z, c.t, c.p, a);
    EXPECT_GE(a.phases.size(), 2u);
    EXPECT_LE(v.balance, 1e-10);
    EXPECT_LE(v.fug_gap, 1e-6);
    EXPECT_TRUE(v.stable()) << v.tpd;
    EXPECT_LT(v.gibbs, eos_.gibbs(z, c.t, c.p) - 1e-6);
    EXPECT_TRUE(a.two_liquids);
    same_as_gibbs_route(a, v, z, c.t, c.p);
  }
}

// The gas plant's light components (methane, ethane, propane, n-butane,
// nitrogen, carbon dioxide) under Peng-Robinson with kij 0, as the
// sample's method set, with a second-liquid K-value method: the route of
// the cold box's states of three phases and of two liquids.
class VlleColdBox : public VlleKvRoute {
 protected:
  void SetUp() override {
    kvtest::KvFiles::SetUp();
    std::vector<eostest::Component> comps;
    for (std::size_t i = 0; i < 6; ++i) {
      const BuildComponent& b = sample_components()[i];
      comps.push_back({"", b.tc, b.pc, b.omega});
    }
    open_route(comps, std::vector<RVec>(6, RVec(6, 0.0)), false, "coldvlle");
    g_tol = TolBlock{};
  }
  // The answer of z at t (K), p (kPa) is sound by the test's cubic: in
  // balance, at equal fugacities within what the tolerances promise, stable.
  Verdict judged(const StAnswer& a, const RVec& z, REAL t, REAL p) {
    return st_judge(eos_, z, t, p, a, 3, 150);
  }
  static bool sound(const Verdict& v) {
    return v.balance <= 1e-10 && v.fug_gap <= promised_gap() && v.stable();
  }
  // The route answers z at t (K), p (kPa) with `phases` phases, sound by
  // the test's cubic and below the feed's Gibbs energy.
  void expect_sound_answer(const RVec& z, REAL t, REAL p, std::size_t phases) {
    const StAnswer a = flash(z, t, p, false);
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.phases.size(), phases);
    const Verdict v = judged(a, z, t, p);
    EXPECT_TRUE(sound(v)) << "balance " << v.balance << " gap " << v.fug_gap << " tpd " << v.tpd;
    EXPECT_LT(v.gibbs, eos_.gibbs(z, t, p) - 1e-6);
  }
};

// States the default route refuses (-101): a third phase below its
// split's tie line, or two liquids. The vapour-liquid-liquid route answers
// each, sound by the test's cubic: the three phases of methane, nitrogen
// and carbon dioxide from 101.6 to 140.2 K; liquid nitrogen beside a
// carbon-dioxide-rich liquid; a liquid of methane and carbon dioxide
// that parts into two at 104.5 K and 0.25 MPa, 0.0036 below its tangent
// plane, which the route answered as one liquid before a cold phase got
// every near-pure trial (and then failed, the split of that trial
// unconverged, before that trial beside the feed restarted its stages);
// three more such liquids at 103.3, 106.7 and 108.4 K (4.6e-4 below), which
// failed while the seed's unconverged split restarted the stages.
TEST_F(VlleColdBox, AnswersTheDefaultRoutesRefusals) {
  struct Case {
    RVec z;  // methane, ethane, propane, n-butane, nitrogen, carbon dioxide
    REAL t, p;
    std::size_t phases;
  };
  const Case cases[] = {
      {{0.239375, 0, 0, 0, 0.150110, 0.610515}, 111.7742, 589.426, 3},
      {{0.286460, 0, 0, 0, 0.057091, 0.656449}, 113.8034, 574.851, 3},
      {{0.113103, 0, 0, 0, 0.802014, 0.084884}, 105.0484, 883.698, 3},
      {{0.391989, 0, 0, 0, 0.228464, 0.379547}, 140.1850, 2649.637, 3},
      {{0.544277, 0, 0, 0, 0.207417, 0.248306}, 101.5576, 237.675, 3},
      {{0.357774, 0, 0, 0, 0.435481, 0.206744}, 135.3375, 2554.805, 3},
      {{0, 0, 0, 0, 0.97, 0.03}, 124.0, 3400.0, 2},
      {{0.166043, 0, 0, 0, 0.594238, 0.239719}, 104.2622, 1775.606, 2},
      {{0.704379, 0, 0, 0, 0.003463, 0.292158}, 104.5279, 254.275, 2},
      {{0.698952, 0, 0, 0, 0, 0.301048}, 103.3201, 177.867, 2},
      {{0.642862, 0, 0, 0, 0, 0.357138}, 106.6963, 530.099, 2},
      {{0.560093, 0, 0, 0, 0, 0.439907}, 108.3858, 399.807, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T " << c.t << " P " << c.p);
    const RVec z = normalised(c.z);
    expect_sound_answer(z, c.t, c.p, c.phases);
  }
}

// A third phase rich in the tested liquid's own largest component: all
// six components at 101.8 K and 0.28 MPa split into a nitrogen-rich vapour
// and a liquid of 0.40 methane and 0.42 carbon dioxide, below whose tie
// line a liquid of 0.65 carbon dioxide lies 2.4e-4 below the tangent plane
// (the test's flash finds no stable two-phase split). Carbon dioxide is
// the tested liquid's largest component, whose near-pure trial the judge
// left out, and the three phases' substitution, its two liquids alike,
// stopped at its iteration limit just short of its tolerance. Whatever the
// route answers is sound by the test's cubic: the three phases, below the
// feed's Gibbs energy.
TEST_F(VlleColdBox, ThirdLiquidRichInTheTestedLiquidsLargestComponent) {
  struct Case {
    RVec z;  // methane, ethane, propane, n-butane, nitrogen, carbon dioxide
    REAL t, p;
  };
  const Case cases[] = {
      {{0.36933258981482214, 0.030967578390663362, 0.020430187260315234, 0.045895334592324491,
        0.15751302563926403, 0.37586128430261062},
       101.80200370571941, 278.23366524657894},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T " << c.t << " P " << c.p);
    const RVec z = normalised(c.z);
    ASSERT_EQ(eos_.split_kind(z, c.t, c.p, 3), Cubic::SplitKind::kNoTwoPhase);
    expect_sound_answer(z, c.t, c.p, 3u);
  }
}

// Nitrogen with carbon dioxide just above nitrogen's critical point (126.2
// K, 3.40 MPa): the nitrogen-rich vapour has a single root near its
// critical density, where the isotherm is nearly flat, and a split
// balanced on the fugacities of a pseudo-root in its place is no
// equilibrium (carbon dioxide 0.12 apart in ln f at 128.84 K, 3.647 MPa).
// Around that state, at both tolerance settings, every answer is two
// phases, sound by the test's cubic (whose vapour is its one real root)
// and below the feed's Gibbs energy.
TEST_F(VlleColdBox, NearCriticalNitrogenSplitBalancesRealRoots) {
  const RVec z = normalised({0, 0, 0, 0, 0.704181731567605, 0.29581826843239495});
  for (Tols tols : kBothTols)
    for (REAL t : {128.0, 128.83920784611669, 129.5})
      for (REAL p : {3500.0, 3647.3209538275983, 3800.0}) {
        SCOPED_TRACE(testing::Message() << tols_name(tols) << " T " << t << " P " << p);
        use_tols(tols);
        expect_sound_answer(z, t, p, 2u);
      }
}

// Splits the first stage finishes (vapour and liquid, no second liquid) at
// the default tolerances: that stage accepts its K-values at a relative
// change of 1e-3. The two methane and nitrogen splits kept nitrogen's
// fugacities 1.2e-4 and 1.03e-4 apart in ln f, beyond the 1e-4 the
// tolerances promise; the nitrogen and carbon dioxide split's liquid
// summed 1 - 2.4e-8, out of balance with the feed by as much. Each answers
// two phases, sound by the test's cubic.
TEST_F(VlleColdBox, FirstStageSplitKeepsThePromisedGap) {
  struct Case {
    RVec z;  // methane, ethane, propane, n-butane, nitrogen, carbon dioxide
    REAL t, p;
  };
  const Case cases[] = {
      {{0.59206741672348495, 0, 0, 0, 0.4079325832765151, 0}, 155.16590973578013,
       2486.916633277202},
      {{0.33404419782520872, 0, 0, 0, 0.66595580217479122, 0}, 146.74876041062419,
       3007.2928724763779},
      {{0, 0, 0, 0, 0.0024305395893349825, 0.99756946041066497}, 139.62045943131739,
       107.17152015339599},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T " << c.t << " P " << c.p);
    const RVec& z = c.z;
    expect_sound_answer(z, c.t, c.p, 2u);
  }
}

// Random states of the cold box (100 to 190 K, 0.1 to 30 MPa) over the
// light components' sub-systems (methane, nitrogen and carbon dioxide,
// their pairs, methane with n-butane, carbon dioxide with propane, random
// pairs and triples, all six), uneven shares: every status-0 answer of the
// route is sound by the test's cubic.
TEST_F(VlleColdBox, ScanAnswersSoundOrFail) {
#ifdef TVX_SANITIZERS
  constexpr int kStates = 60;
#else
  constexpr int kStates = 1500;
#endif
  const std::vector<std::vector<std::size_t>> systems = {
      {0, 4, 5}, {0, 5}, {4, 5}, {0, 4}, {0, 3}, {2, 5}, {0, 1, 2, 3, 4, 5}};
  std::mt19937 gen(101);
  std::uniform_real_distribution<REAL> u(0.0, 1.0);
  int failures = 0, unsound = 0;
  int by_phases[4] = {0, 0, 0, 0};
  for (int s = 0; s < kStates; ++s) {
    std::vector<std::size_t> sys;
    const int pick = static_cast<int>(u(gen) * 9.0);
    if (pick < 7) {
      sys = systems[static_cast<std::size_t>(pick)];
    } else {
      const std::size_t a = static_cast<std::size_t>(u(gen) * 6.0) % 6;
      std::size_t b = static_cast<std::size_t>(u(gen) * 6.0) % 6;
      if (b == a) b = (a + 1) % 6;
      sys = {a, b};
      if (pick == 8) {
        std::size_t c = (b + 1) % 6;
        if (c == a) c = (c + 1) % 6;
        sys.push_back(c);
      }
    }
    RVec z(6, 0.0);
    for (std::size_t i : sys) z[i] = std::pow(u(gen), 2.0) + 1e-3;
    z = normalised(z);
    const REAL t = 100.0 + 90.0 * u(gen), p = 100.0 * std::pow(300.0, u(gen));
    const StAnswer a = flash(z, t, p, false);
    if (a.status != 0) {
      ++failures;
      // The test's own flash: 1 a stable split with a vapour, 2 two
      // liquids, 3 no stable two-phase split, 0 none.
      std::printf("failure %d: state %d z %.6f %.6f %.6f %.6f %.6f %.6f T %.4f P %.3f, test's "
                  "split kind %d\n",
                  static_cast<int>(a.status), s, z[0], z[1], z[2], z[3], z[4], z[5], t, p,
                  static_cast<int>(eos_.split_kind(z, t, p, 3)));
      continue;
    }
    ++by_phases[std::min<std::size_t>(a.phases.size(), 3)];
    const Verdict v = judged(a, z, t, p);
    if (!sound(v)) {
      ++unsound;
      std::printf("unsound: z %.6f %.6f %.6f %.6f %.6f %.6f T %.4f P %.3f phases %zu balance %.2g "
                  "gap %.2g tpd %.3g\n",
                  z[0], z[1], z[2], z[3], z[4], z[5], t, p, a.phases.size(), v.balance, v.fug_gap,
                  v.tpd);
    }
  }
  std::printf("cold three-phase route scan: %d states, answers of 1/2/3 phases %d/%d/%d, "
              "failures %d, unsound %d\n",
              kStates, by_phases[1], by_phases[2], by_phases[3], failures, unsound);
  EXPECT_EQ(unsound, 0);
  EXPECT_EQ(by_phases[0], 0);
  EXPECT_EQ(by_phases[1] + by_phases[2] + by_phases[3] + failures, kStates);
  // 3 of the 1,500 fail (none of the first 60), each with a stable
  // two-phase split by the test's flash: methane with 0.3 to 0.8 % of a
  // heavier component near its boiling point, whose small liquid the
  // three-phase stage drops.
  EXPECT_LE(failures * 500, kStates);
}

}  // namespace
}  // namespace tvx::dbtest
