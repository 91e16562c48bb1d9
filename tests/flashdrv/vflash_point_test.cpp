// Bubble and dew points at a given temperature (the pressure searched, the
// given one only its start) on the gas plant's raw feed: a status 0 answer
// is a saturation point by the physics of its neighbourhood (T,P flashes 1 %
// either side of it), and where no such point exists at the temperature the
// answer is the failed-flash status, whatever the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flash/flastp.hpp"
#include "flashdrv/vflash.hpp"
#include "phaseeq/kcalc.hpp"
#include "runtime/cpu.hpp"
#include "runtime/gblock.hpp"
#include "tests/flash/svctest.hpp"
#include "tests/flashdrv/satcheck.hpp"
#include "tests/thermo/builtdb.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::svctest {
namespace {

class VflashPoint : public BuiltDatabase<&sample_gas_plant> {};

RVec raw_feed() {
  for (const BuildStream& s : sample_gas_plant(std::string(TVX_DATA_DIR) + "/tarvx.sp").streams)
    if (s.id == "FEED") return s.z;
  return {};
}

enum class Expect { kPoint, kNone, kEither };

// Each case from four starts (1, 3, 6 and 12 MPa). 183.25 K is the feed's
// bubble temperature at 3 MPa (type 7 at 3 MPa finds it), so type 6 there
// must give back about 3 MPa. At 280 K the T,P flashes stay two-phase with
// most of the feed vapour (about 0.78 to 0.97) up to where the mixture turns
// one dense phase: the liquid never shrinks to a vanishing amount while the
// vapour grows, so there is no bubble point, and the search used to answer
// status 0 at 8.98 MPa, inside the two-phase region, where its flash fell
// to a single phase with K-values near 1. The water dew point at 280 K
// (type 4) shares the same fixed-fraction search. At 250 K the answer
// depends on the start: either a checked point or the failed status.
TEST_F(VflashPoint, AnswerIsASaturationPointOrTheFailedStatus) {
  const RVec z = raw_feed();
  ASSERT_FALSE(z.empty());
  struct Case {
    int type;
    REAL t;
    Expect expect;
    REAL p_near;  // expected pressure of a point, Pa (0: not checked)
  };
  const Case cases[] = {
      {6, 183.25, Expect::kPoint, 3.0e6},
      {6, 280.0, Expect::kNone, 0},
      {6, 250.0, Expect::kEither, 0},
      {4, 280.0, Expect::kPoint, 0},
  };
  for (const Case& c : cases) {
    int points = 0;
    for (REAL start : {1.0e6, 3.0e6, 6.0e6, 12.0e6}) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << " T " << c.t << " start " << start);
      VfIn in;
      in.z = z;
      in.type = c.type;
      in.t = c.t;
      in.p = start;
      const VfOut o = vflash(in);
      if (c.expect == Expect::kNone) {
        EXPECT_EQ(o.status, vfl::kFlash - 1);
        expect_outputs_zero(o);
        continue;
      }
      if (c.expect == Expect::kPoint) {
        ASSERT_EQ(o.status, 0);
      } else if (o.status != 0) {
        EXPECT_EQ(o.status, vfl::kFlash - 1);
        continue;
      }
      EXPECT_EQ(o.t, c.t);
      if (c.p_near > 0) {
        EXPECT_NEAR(o.p, c.p_near, 0.005 * c.p_near);
      }
      const bool bubble = c.type == 6;
      // The returned state: no vapour at a bubble point, all vapour at a dew
      // point; the phases make up the feed.
      EXPECT_NEAR(o.fv, bubble ? 0.0 : 1.0, 1e-6);
      EXPECT_NEAR(o.fv + o.fl + o.fw, 1.0, 1e-6);
      // 1 % into the one-phase side: no second phase (a bubble point's
      // liquid, with the water beyond its solubility standing free; a dew
      // point's vapour). Into the two-phase side the new phase grows from
      // nothing: a trace 0.1 % away, more (still a small part of the feed)
      // 1 % away. Close to the critical point (250 K) 1 % below the bubble
      // point holds about a tenth of the feed as vapour.
      const REAL side = bubble ? -1.0 : 1.0;
      const VfOut one = tp_flash(z, c.t, (1.0 - 0.01 * side) * o.p);
      const VfOut near = tp_flash(z, c.t, (1.0 + 0.001 * side) * o.p);
      const VfOut far = tp_flash(z, c.t, (1.0 + 0.01 * side) * o.p);
      ASSERT_EQ(one.status, 0);
      ASSERT_EQ(near.status, 0);
      ASSERT_EQ(far.status, 0);
      // The amount of the phase that appears: vapour below a bubble point,
      // liquid (water or hydrocarbon) above a dew point.
      auto grown = [bubble](const VfOut& f) { return bubble ? f.fv : 1.0 - f.fv; };
      EXPECT_EQ(grown(one), 0.0);
      EXPECT_GT(grown(near), 0.0);
      EXPECT_LT(grown(near), 0.02);
      EXPECT_GT(grown(far), grown(near));
      EXPECT_LT(grown(far), 0.15);
      ++points;
    }
    // Some start finds the point where one exists.
    if (c.expect != Expect::kNone) {
      EXPECT_GT(points, 0) << "type " << c.type << " T " << c.t;
    }
  }
}

}  // namespace
}  // namespace tvx::svctest

// ---------------------------------------------------------------------------
// Saturation searches from a table of starts on the flash fixture (water
// decanting as free water): bubble and dew points at T (types 6, 4) and at P
// (types 7, 5), and the vapour-fraction search (type 12).

namespace tvx::svctest {
namespace {

class VflashSat : public SvcDb {};

// Independent Peng-Robinson (kij 0) tangent-plane test of the present
// components of z at t (K), p (kPa): the largest sum of trial-phase mole
// numbers over stationary points reached by successive substitution from a
// vapour-like and a liquid-like Wilson start (Michelsen, Fluid Phase
// Equilibria 9 (1982) 1-19). Above 1 the feed splits; a trial that falls
// onto the feed counts 0. Each phase takes the root of lower Gibbs energy.
REAL tpd_sum(const RVec& z, REAL t, REAL p) {
  const std::vector<eostest::Component> all = components();
  std::vector<eostest::Component> c;
  RVec zz;
  for (std::size_t i = 0; i < z.size(); ++i)
    if (z[i] > 0) {
      c.push_back(all[i]);
      zz.push_back(z[i]);
    }
  const std::size_t n = c.size();
  const std::vector<RVec> kij(n, RVec(n, 0.0));
  auto lnphi = [&](const RVec& x) {
    const kvtest::PrResult v = kvtest::pr_lnphi(c, kij, x, t, p, true);
    const kvtest::PrResult l = kvtest::pr_lnphi(c, kij, x, t, p, false);
    REAL gv = 0, gl = 0;
    for (std::size_t i = 0; i < n; ++i) {
      gv += x[i] * v.lnphi[i];
      gl += x[i] * l.lnphi[i];
    }
    return gv <= gl ? v.lnphi : l.lnphi;
  };
  const RVec fz = lnphi(zz);
  RVec d(n);
  for (std::size_t i = 0; i < n; ++i) d[i] = std::log(zz[i]) + fz[i];
  REAL best = 0;
  for (int trial = 0; trial < 2; ++trial) {
    RVec w(n);
    for (std::size_t i = 0; i < n; ++i) {
      const REAL k = c[i].pc / p * std::exp(5.373 * (1 + c[i].omega) * (1 - c[i].tc / t));
      w[i] = trial == 0 ? zz[i] * k : zz[i] / k;
    }
    REAL sum = 0;
    for (int it = 0; it < 1000; ++it) {
      sum = 0;
      for (REAL v : w) sum += v;
      RVec x(n);
      for (std::size_t i = 0; i < n; ++i) x[i] = w[i] / sum;
      const RVec fw = lnphi(x);
      REAL dmax = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const REAL wn = std::exp(d[i] - fw[i]);
        dmax = std::max(dmax, std::fabs(std::log(wn / w[i])));
        w[i] = wn;
      }
      if (dmax < 1e-10) break;
    }
    sum = 0;
    REAL dist = 0;
    for (REAL v : w) sum += v;
    for (std::size_t i = 0; i < n; ++i) dist = std::max(dist, std::fabs(w[i] / sum - zz[i]));
    if (dist > 1e-5) best = std::max(best, sum);
  }
  return best;
}

// Saturation pressure (kPa) of the one component of z at t (K) by the
// independent Peng-Robinson closed form: equal fugacities of the liquid and
// vapour roots, by successive substitution from p (kPa).
REAL pure_psat(const RVec& z, REAL t, REAL p) {
  const std::vector<eostest::Component> all = components();
  std::size_t i = 0;
  while (z[i] != 1.0) ++i;
  const std::vector<eostest::Component> c = {all[i]};
  const std::vector<RVec> kij(1, RVec(1, 0.0));
  for (int it = 0; it < 200; ++it) {
    const kvtest::PrResult l = kvtest::pr_lnphi(c, kij, {1.0}, t, p, false);
    const kvtest::PrResult v = kvtest::pr_lnphi(c, kij, {1.0}, t, p, true);
    p *= std::exp(l.lnphi[0] - v.lnphi[0]);
  }
  return p;
}

// The independent test splits the feed on exactly one side of a point
// found at t (K), p (Pa): 0.3 % of a searched pressure or 0.1 % of a
// searched temperature either side.
bool independent_boundary(const RVec& z, bool at_t, REAL t, REAL p) {
  bool split[2];
  for (int s = 0; s < 2; ++s) {
    const REAL f = 1 + (s == 0 ? -1 : 1) * (at_t ? 3e-3 : 1e-3);
    split[s] = tpd_sum(z, at_t ? t : t * f, (at_t ? p * f : p) / 1000) > 1 + 1e-9;
  }
  return split[0] != split[1];
}

// A status-0 answer of the vapour-fraction search: the T,P flash at its
// temperature and pressure has the fraction, and T,P flashes 0.05 K either
// side stay close to it on either side (no jump across it).
std::string fraction_fault(const RVec& z, REAL vfrac, const VfOut& o) {
  const VfOut at = tp_flash(z, o.t, o.p);
  if (at.status != 0 || std::fabs(at.fv - vfrac) > 1e-4) return "the T,P flash misses the fraction";
  const VfOut lo = tp_flash(z, o.t - 0.05, o.p), hi = tp_flash(z, o.t + 0.05, o.p);
  if (lo.status != 0 || hi.status != 0) return "a T,P flash beside it fails";
  if (!(lo.fv <= vfrac + 1e-4 && hi.fv >= vfrac - 1e-4 && hi.fv - lo.fv < 0.05))
    return testing::PrintToString(std::vector<REAL>{lo.fv, hi.fv});
  return {};
}

// Feeds (C1, C2, C3, nC4, N2, CO2, H2O).
const RVec kWater2 = {0.55, 0.12, 0.12, 0.12, 0.03, 0.04, 0.02};
const RVec kLean = {0.88, 0.05, 0.02, 0.01, 0.02, 0.02, 0.0};
const RVec kWater20 = {0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.2};
const RVec kPropane = {0, 0, 1, 0, 0, 0, 0};
const RVec kPropane999 = {0.001, 0, 0.999, 0, 0, 0, 0};
const RVec kWater99 = {0.01, 0, 0, 0, 0, 0, 0.99};
const RVec kWater50 = {0.2, 0.1, 0.1, 0.1, 0, 0, 0.5};

struct SatCase {
  const char* what;
  RVec z;
  int type;
  REAL fixed;  // T (K) of types 4 and 6, P (Pa) of types 5, 7 and 12
  REAL vfrac;  // type 12
  int found;   // status-0 answers that are saturation points, at least
};

// Every search type from a table of starts (pressures 0.1-100 MPa for the
// types at T; temperatures 120-520 K for those at P and type 12). Three
// feeds whose searches once answered states that are no points: 2 % water at 300 K, where every start used to answer
// about 10.45 MPa with 0.42 of the feed vapour on both sides; the lean gas
// at 260 K, which has no dew point (its envelope lies below 250 K) and used
// to answer the label flips of its one phase at 19.46 and 46.29 MPa; 20 %
// water at 350 and 450 K, which has no bubble point up to 100 MPa (the
// water-free part's envelope lies below 331 K) and used to answer where its
// one hydrocarbon phase turns from vapour (0.80 and 0.86 of the feed) to
// liquid. Feeds with points: normal bubble and dew branches, the retrograde
// (upper) dew branch of two gases (at 215 K and 240 K, both dew points
// between the critical temperature and the cricondentherm), a bubble point
// 0.5 % below the mixture's critical pressure (320 K), pure and nearly pure
// propane (a two-phase band of 1.4 %), water from 50 % to 99 %. Each status
// 0 answer is checked as a saturation point by T,P flashes beside it; on
// the water-free feeds each distinct point (0.1 % apart) also by the
// independent tangent-plane test. Every other answer is the failed status.
// The counts are those of the search from these starts: before its answers
// were checked, 22 of 229 status-0 answers here were no saturation points,
// and the same 207 true points were found; a search whose answer fails the
// check (or that finds none) now searches again where the T,P flashes turn
// from two phases to one, and finds 241.
TEST_F(VflashSat, EveryAnswerIsASaturationPointOrFails) {
  const std::vector<REAL> p_starts = {0.1e6, 0.3e6, 1e6, 1.88e6, 2.66e6, 5e6, 8e6, 12e6,
                                      15e6, 20e6, 30e6, 42e6, 71e6, 100e6};
  const std::vector<REAL> t_starts = {120, 150, 180, 210, 240, 270, 300, 330, 360, 400, 450, 520};
  const SatCase cases[] = {
      {"2 % water, bubble at 300 K", kWater2, 6, 300.0, 0, 0},
      {"2 % water, dew at 300 K", kWater2, 4, 300.0, 0, 14},
      {"lean gas, dew at 260 K", kLean, 4, 260.0, 0, 0},
      {"20 % water, bubble at 350 K", kWater20, 6, 350.0, 0, 0},
      {"20 % water, bubble at 450 K", kWater20, 6, 450.0, 0, 0},
      {"20 % water, bubble at 12.68 MPa", kWater20, 7, 12.68e6, 0, 0},
      {"lean gas, dew at 19.46 MPa", kLean, 5, 19.46e6, 0, 0},
      {"two-phase feed, bubble at 260 K", fltest::kTwoPhase, 6, 260.0, 0, 14},
      {"two-phase feed, dew at 260 K", fltest::kTwoPhase, 4, 260.0, 0, 14},
      {"two-phase feed, bubble at 320 K", fltest::kTwoPhase, 6, 320.0, 0, 4},
      {"two-phase feed, bubble at 2 MPa", fltest::kTwoPhase, 7, 2e6, 0, 12},
      {"two-phase feed, dew at 2 MPa", fltest::kTwoPhase, 5, 2e6, 0, 12},
      {"two-phase feed, bubble at 10 MPa", fltest::kTwoPhase, 7, 10e6, 0, 11},
      {"two-phase feed, dew at 10 MPa", fltest::kTwoPhase, 5, 10e6, 0, 7},
      {"gas, dew at 200 K", fltest::kVapour, 4, 200.0, 0, 14},
      {"gas, dew at 215 K", fltest::kVapour, 4, 215.0, 0, 9},
      {"lean gas, dew at 240 K", kLean, 4, 240.0, 0, 10},
      {"lean gas, dew at 5 MPa", kLean, 5, 5e6, 0, 12},
      {"lean gas, bubble at 5 MPa", kLean, 7, 5e6, 0, 12},
      {"propane, bubble at 300 K", kPropane, 6, 300.0, 0, 14},
      {"propane, dew at 300 K", kPropane, 4, 300.0, 0, 14},
      {"propane 0.999, bubble at 300 K", kPropane999, 6, 300.0, 0, 14},
      {"propane 0.999, dew at 300 K", kPropane999, 4, 300.0, 0, 14},
      {"water 0.99, bubble at 400 K", kWater99, 6, 400.0, 0, 0},
      {"water 0.99, dew at 400 K", kWater99, 4, 400.0, 0, 14},
      {"water 0.5, bubble at 400 K", kWater50, 6, 400.0, 0, 0},
      {"water 0.5, dew at 400 K", kWater50, 4, 400.0, 0, 14},
      {"two-phase feed, half vapour at 2 MPa", fltest::kTwoPhase, 12, 2e6, 0.5, 12},
      {"20 % water, half vapour at 12.68 MPa", kWater20, 12, 12.68e6, 0.5, 0},
  };
  int answers = 0, found_total = 0;
  for (const SatCase& c : cases) {
    const bool at_t = c.type == 4 || c.type == 6;
    // The independent test is the test's own arithmetic, slow near critical
    // points, with nothing for the sanitizers to see: release builds only.
#ifdef TVX_SANITIZERS
    const bool dry = false;
#else
    const bool dry = c.z[fltest::kWater - 1] == 0 && c.type != 12;
#endif
    int found = 0;
    std::vector<REAL> checked;  // points already put to the independent test
    for (REAL start : at_t ? p_starts : t_starts) {
      SCOPED_TRACE(testing::Message() << c.what << ", start " << start);
      VfIn in;
      in.z = c.z;
      in.type = c.type;
      in.t = at_t ? c.fixed : start;
      in.p = at_t ? start : c.fixed;
      in.vfrac = c.vfrac;
      in.tol = 1e-5;  // type 12: within what the single-precision enthalpy resolves
      const VfOut o = vflash(in);
      if (o.status != 0) {
        if (c.type == 12) {
          EXPECT_TRUE(o.status == vfl::kBubble - 1 || o.status == vfl::kDew - 1 ||
                      o.status <= vfl::kSearch)
              << o.status;
        } else {
          EXPECT_EQ(o.status, vfl::kFlash - 1);
        }
        expect_outputs_zero(o);
        continue;
      }
      ++answers;
      const std::string why =
          c.type == 12 ? fraction_fault(c.z, c.vfrac, o) : saturation_fault(c.z, c.type, o);
      EXPECT_EQ(why, "") << "T " << o.t << " P " << o.p;
      if (!why.empty()) continue;
      ++found;
      const REAL v = at_t ? o.p : o.t;
      const bool seen = std::any_of(checked.begin(), checked.end(),
                                    [v](REAL u) { return std::fabs(u - v) <= 1e-3 * v; });
      if (dry && !seen) {
        checked.push_back(v);
        if (*std::max_element(c.z.begin(), c.z.end()) == 1.0) {
          EXPECT_NEAR(o.p, 1000 * pure_psat(c.z, o.t, o.p / 1000), 1e-4 * o.p);
        } else {
          EXPECT_TRUE(independent_boundary(c.z, at_t, o.t, o.p)) << "T " << o.t << " P " << o.p;
        }
      }
    }
    EXPECT_GE(found, c.found) << c.what;
    found_total += found;
  }
  EXPECT_EQ(found_total, answers);
  EXPECT_GE(found_total, 241);
}

}  // namespace
}  // namespace tvx::svctest

namespace tvx::svctest {
namespace {
// The vapour-fraction search between given enthalpies across the label
// flip of the 20 % water feed's one hydrocarbon phase at 12.68 MPa: the T,P
// flashes give no vapour up to 348 K and about 0.80 of the feed from 352 K
// on, with a smooth enthalpy. No state has half the feed vapour: the
// bracket closes on the jump and the search answers its jump status, not a
// state with no vapour or 0.80 of it. (Today the adiabatic flash at the
// flip itself fails first, which ends the search with its own status.)
TEST_F(VflashSat, FractionSearchAcrossAJumpFails) {
  REAL h[2];
  const REAL t[2] = {340.0, 360.0};
  for (int k = 0; k < 2; ++k) {
    VfIn in;
    in.z = kWater20;
    in.t = t[k];
    in.p = 12.68e6;
    const VfOut o = vflash(in);
    ASSERT_EQ(o.status, 0);
    ASSERT_NEAR(o.fv, k == 0 ? 0.0 : 0.80, 0.01);
    h[k] = o.h();
  }
  VfIn in;
  in.z = kWater20;
  in.type = 12;
  in.t = 350.0;
  in.p = 12.68e6;
  in.vfrac = 0.5;
  in.iesti = 1;
  in.hmin = h[0];
  in.hmax = h[1];
  in.tol = 1e-4;
  const VfOut o = vflash(in);
  EXPECT_TRUE(o.status == vfl::kNoFraction || o.status == vfl::kSearch - ufl::kFailed) << o.status;
  expect_outputs_zero(o);
}
}  // namespace
}  // namespace tvx::svctest

namespace tvx::svctest {
namespace {
// Saturation points reached through the free-water handling of the search
// (its water-saturated and just-dissolved points) are checked like the
// others. The dew point at 390.48 K of C1 0.27 / nC4 0.51 / N2 0.20 / water
// 0.022: from some starts the search ended at 8.085 MPa, where a T,P flash
// holds 12.4 % hydrocarbon liquid, inside the two-phase region; the point
// is at 7.047 MPa (starts of 1, 5 and 7 MPa find it). Every status-0 answer
// is that point, and the other starts fail.
TEST_F(VflashSat, WaterRouteDewPointIsChecked) {
  const RVec z = {0.271658, 0, 0, 0.506224, 0.199734, 0, 0.0223839};
  int points = 0;
  for (REAL start : {0.438e6, 1e6, 3e6, 5e6, 7e6, 10e6}) {
    SCOPED_TRACE(testing::Message() << "start " << start);
    VfIn in;
    in.z = z;
    in.type = 4;
    in.t = 390.4820584;
    in.p = start;
    const VfOut o = vflash(in);
    if (o.status != 0) {
      EXPECT_EQ(o.status, vfl::kFlash - 1);
      continue;
    }
    ++points;
    EXPECT_EQ(saturation_fault(z, 4, o), "");
    EXPECT_NEAR(o.p, 7.047e6, 2e3);
  }
  EXPECT_GE(points, 5);
}

// Water-bearing feeds (water 0.1 % to 60 %, the rest an uneven mixture of
// the six others, drawn by a fixed generator) searched for their bubble and
// dew points at a temperature (types 6, 4, pressure started at 3 MPa) and
// at a pressure (types 7, 5, temperature started at 300 K): every status-0
// answer passes the T,P flashes either side of it, the others fail.
TEST_F(VflashSat, WaterBearingPointsAreSaturationPoints) {
#ifdef TVX_SANITIZERS
  constexpr int kFeeds = 24;
#else
  constexpr int kFeeds = 240;
#endif
  unsigned seed = 12345u;
  auto uniform = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<REAL>((seed >> 8) & 0xFFFFu) / 65535.0;
  };
  int answers = 0, points = 0, failed = 0;
  for (int f = 0; f < kFeeds; ++f) {
    RVec z(fltest::kNc, 0.0);
    // Every fifth feed of the family of methane, n-butane and nitrogen with
    // a few per cent water, at its dew point at 360-420 K.
    const bool family = f % 5 == 4;
    const REAL water = family ? 0.005 + 0.045 * uniform() : 0.001 * std::pow(600.0, uniform());
    REAL sum = 0;
    for (int i = 0; i + 1 < fltest::kNc; ++i) {
      const bool kept = !family || i == 0 || i == 3 || i == 4;
      sum += z[static_cast<std::size_t>(i)] = kept ? std::pow(uniform(), family ? 1.0 : 2.0) : 0.0;
    }
    for (int i = 0; i + 1 < fltest::kNc; ++i) z[static_cast<std::size_t>(i)] *= (1 - water) / sum;
    z[fltest::kWater - 1] = water;
    const int type = family ? 4 : 4 + f % 4;
    const bool at_t = type == 4 || type == 6;
    VfIn in;
    in.z = z;
    in.type = type;
    in.t = family ? 360.0 + 60.0 * uniform() : (at_t ? 200.0 + 250.0 * uniform() : 300.0);
    in.p = family ? (f % 3 == 0 ? 0.438e6 : (f % 3 == 1 ? 3e6 : 10e6))
                  : (at_t ? 3e6 : 0.3e6 + 9.7e6 * uniform());
    SCOPED_TRACE(testing::Message() << "feed " << f << " type " << type << " water " << water
                                    << " T " << in.t << " P " << in.p);
    const VfOut o = vflash(in);
    if (o.status != 0) {
      EXPECT_EQ(o.status, vfl::kFlash - 1);
      ++failed;
      continue;
    }
    ++answers;
    const std::string why = saturation_fault(z, type, o);
    EXPECT_EQ(why, "") << "T " << o.t << " P " << o.p;
    if (why.empty()) ++points;
  }
  std::printf("water-bearing points: %d answers, %d points, %d failed\n", answers, points, failed);
  EXPECT_EQ(points, answers);
#ifndef TVX_SANITIZERS
  // 240 feeds: 179 points, 61 failures (searches that found no point; one
  // feed answered a label flip of its hydrocarbon phase across a jump before
  // such answers were checked like the others).
  EXPECT_GE(points, 170);
  EXPECT_LE(failed, 70);
#endif
}

// A bubble point at 317.01 K of a feed with 2.5 % water, asked from 3 MPa:
// on its way up the search's flashes inside the envelope fall into the
// trivial solution, one hydrocarbon phase with every K-value near 1, and
// only the stability test of that answer (the trials from Wilson's
// K-values) turns them back into the split. Without it the search reads a
// liquid all the way and fails. Its answer passes the T,P flashes beside
// it.
TEST_F(VflashSat, BubbleSearchThroughTrivialFlashesFindsThePoint) {
  VfIn in;
  in.z = {0.0010662856690183157, 0.23404431742338946, 0.22555891943876599, 0.12416412292556153,
          0.2055590213921612,    0.18427226851979345, 0.025335064631310081};
  in.type = 6;
  in.t = 317.01380941481648;
  in.p = 3e6;
  const VfOut o = vflash(in);
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(saturation_fault(in.z, 6, o), "") << "P " << o.p;
}

// Bubble points at a temperature of three feeds of the round trip's scan
// (0.3 to 33 % water), each from the pressure of its state. On the way
// some of the search's flashes fall into the trivial solution inside the
// envelope: the trials of Wilson's K-values split that one liquid into a
// converged split, the restart from it falls back to one phase, and the
// rigorous free-water route then answered the same liquid, which its own
// test (seeded by K-values near 1, without Wilson's trials) passed. The
// search read a liquid inside the two-phase region and failed. Such a
// flash now fails, and each search finds its point, which passes the T,P
// flashes beside it.
TEST_F(VflashSat, BubbleSearchPastAOneLiquidWilsonSplitFindsThePoint) {
  struct Case {
    REAL t, p;  // K, Pa (the start of the search)
    RVec z;
  };
  const Case cases[] = {
      {297.34297048601297, 13037574.130699474,
       {0.12020916271068915, 0.043896328212893382, 0.050617081219012434, 0.078693431392767868,
        0.066402141354322763, 0.63726832600547323, 0.0029135291048412019}},
      {319.23147278012954, 10400533.542854613,
       {0.2287131365323907, 0.20480645746477558, 0.051840257479446705, 0.17722876148478639,
        1.6914352694212855e-06, 0.0047265088528630371, 0.33268318675046815}},
      {336.47581296511032, 5414077.8755616257,
       {0.10343258423757376, 0.0039643455521446566, 0.21913455367781778, 0.18196497270878617,
        0.037302085139184288, 0.37936486930306851, 0.074836589381424928}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "T " << c.t);
    VfIn in;
    in.z = c.z;
    in.type = 6;
    in.t = c.t;
    in.p = c.p;
    const VfOut o = vflash(in);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(saturation_fault(in.z, 6, o), "") << "P " << o.p;
  }
}

// The isothermal flashes and K-value evaluations of one VFLASH call, counted
// with the call statistics on. The call goes to the export directly: it is
// a measure of cost, not an answer of the scans.
struct SearchCost {
  INTEGER flashes = 0, kcalls = 0;
  int status = 99;
};
SearchCost search_cost(const VfIn& in) {
  const INTEGER stats = g_gdp.w(gdp::kStatistics);
  g_gdp.w(gdp::kStatistics) = 1;
  const INTEGER flashes = g_calls.calls(fslot::kFlastp), kcalls = g_calls.calls(kStatKcalc);
  VfOut o;
  o.z = in.z;
  o.xv.assign(in.z.size(), -1.0);
  o.xl.assign(in.z.size(), -1.0);
  o.xw.assign(in.z.size(), -1.0);
  ::VFLASH(&in.debug, in.id.data(), static_cast<int>(in.id.size()), &in.t, &in.p, &in.vfrac,
           &in.h, &in.s, o.z.data(), &in.type, &in.ncomp, &in.iesti, &in.hmin, &in.hmax,
           &in.itmax, &in.tol, &o.t, &o.p, &o.hv, &o.hl, &o.hw, &o.sv, &o.sl, &o.sw, &o.fv,
           &o.fl, &o.fw, o.xv.data(), o.xl.data(), o.xw.data(), &o.status);
  SearchCost c;
  c.flashes = g_calls.calls(fslot::kFlastp) - flashes;
  c.kcalls = g_calls.calls(kStatKcalc) - kcalls;
  c.status = o.status;
  g_gdp.w(gdp::kStatistics) = stats;
  return c;
}

// The bubble point of the 20 % water feed at 350 K asked from 30 MPa: there
// is none (the water-free part's envelope lies below 331 K), and the search
// walks down to the label flip of its one hydrocarbon phase at about
// 12.68 MPa and closes its bracket on the jump there. Near the flip the
// phase's two roots are alike and the free-water flash's passes put the
// whole hydrocarbon on one label and then the other without repeating
// themselves; one such flash of the search ran its whole 200-pass limit,
// others some fifty passes (before the search's flashes gave up on such a
// flip: 24 flashes, 487 K-value evaluations). Every flash of the walk and
// of the bracket answers the trivial solution (all K-values within 0.1 of
// 1): its passes end once the K-values settle there, about five a flash.
// The search ends failed. Its cost is bounded from two successful bubble
// pressure searches on the same sample, measured here: its K-value
// evaluations (the bulk of a search's cost) by the goal the library sets a
// failing search, at most kFailingCost times a successful one of its kind
// (the goal's own reference: the water-free two-phase feed at 260 K from
// 2 MPa); its isothermal flashes by those of the same feed's search from
// the same 30 MPa start at 300 K, where it has its point (a search that
// ends failed takes no more flashes than one that reaches its point).
TEST_F(VflashSat, FailedBubbleSearchAtALabelFlipIsBounded) {
  constexpr INTEGER kFailingCost = 10;
  VfIn in;
  in.z = kWater20;
  in.type = 6;
  in.t = 350.0;
  in.p = 30e6;
  const INTEGER stats = g_gdp.w(gdp::kStatistics);
  g_gdp.w(gdp::kStatistics) = 1;
  const INTEGER flashes = g_calls.calls(fslot::kFlastp), kcalls = g_calls.calls(kStatKcalc);
  const VfOut o = vflash(in);
  const INTEGER nf = g_calls.calls(fslot::kFlastp) - flashes, nk = g_calls.calls(kStatKcalc) - kcalls;
  g_gdp.w(gdp::kStatistics) = stats;
  std::printf("failed bubble search at 350 K: %d isothermal flashes, %d K-value evaluations\n",
              static_cast<int>(nf), static_cast<int>(nk));
  EXPECT_EQ(o.status, vfl::kFlash - 1);
  expect_outputs_zero(o);
  VfIn same_feed = in;
  same_feed.t = 300.0;
  const SearchCost found = search_cost(same_feed);
  VfIn dry = in;
  dry.z = fltest::kTwoPhase;
  dry.t = 260.0;
  dry.p = 2e6;
  const SearchCost goal = search_cost(dry);
  ASSERT_EQ(found.status, 0);
  ASSERT_EQ(goal.status, 0);
  EXPECT_LE(nf, found.flashes);
  EXPECT_LE(nk, kFailingCost * goal.kcalls);
}
}  // namespace
}  // namespace tvx::svctest

namespace tvx::svctest {
namespace {
// Water dew points of the plant's feed (1 % water): the fixed-fraction
// search closes on the jump of its residual where the free water vanishes
// (below the point the residual is the water's amount, above it the
// hydrocarbon dew residual, far from zero) and fails, and the point is
// searched again between its flashes. The search again reads its pair of
// flashes from the search's own, flashes only their two ends, and halves
// only where the flashes made so far and the water's amount extrapolated
// to zero leave its path open: within kAgainFlashes isothermal flashes
// beside the search's own. Flashing every value of the search again and
// every step of the halving took 27 more (39 in all, 352 K-value
// evaluations, at 2 MPa). The point found is a saturation point by the
// T,P flashes beside it, and the flash just below it holds free water and
// no hydrocarbon liquid: the water is the phase that appears.
TEST_F(VflashSat, WaterDewPointSearchedAgainWithinItsWork) {
  const RVec sample = {0.71, 0.08, 0.07, 0.08, 0.02, 0.03, 0.01};
  // The search's own flashes (12 at 2 MPa), the two ends of the pair, a
  // few halving steps, the point's flash and the check's six at most.
  constexpr INTEGER kFlashesMax = 24;
  struct Case {
    REAL p;  // Pa
  };
  for (const Case c : {Case{2e6}, Case{5e6}}) {
    SCOPED_TRACE(testing::Message() << "P " << c.p);
    VfIn in;
    in.z = sample;
    in.type = 5;
    in.t = 250.0;
    in.p = c.p;
    const SearchCost cost = search_cost(in);
    std::printf("water dew point at %g Pa: %d isothermal flashes, %d K-value evaluations\n", c.p,
                static_cast<int>(cost.flashes), static_cast<int>(cost.kcalls));
    const VfOut o = vflash(in);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(saturation_fault(sample, 5, o), "") << "T " << o.t;
    const VfOut below = tp_flash(sample, o.t * (1 - 1e-4), o.p);
    ASSERT_EQ(below.status, 0);
    EXPECT_GT(below.fw, 0);
    EXPECT_EQ(below.fl, 0);
    EXPECT_LE(cost.flashes, kFlashesMax);
  }
}

// The bubble point of the 20 % water feed at 320 K asked from 30 MPa: the
// search walks down through the one dense hydrocarbon phase to the region
// near 10.6 MPa where the isothermal flash finds no sound state (the warm
// and the cold flash both fail), and the search's residual there is
// whatever the failed flashes left. Before, it went on bracketing through
// eleven such failures, checked the answer it reached there (two more) and
// searched it again (seventeen flashes and one more failure): 58
// isothermal flashes, about 185 times the instructions of a successful
// bubble search. Three failures running now end it, with the failed
// status, within the isothermal flashes and K-value evaluations of the
// same feed's search from the same start at 300 K, where it finds its
// point (a search that ends failed takes no more work than one that
// reaches its point). A failed flash's state is no start: each trial after
// the first failed one flashes once, cold, where a warm flash from that
// state failed before the cold one (24 flashes). kFlashesMax counts the
// walk's 14, the first two-phase point's two (its warm flash from the
// one-phase walk fails, the cold one answers), two more one-phase trials,
// the first failed trial's two (warm, then cold) and the two failed
// trials after it.
TEST_F(VflashSat, SearchWhereTheFlashesFailEndsFailed) {
  constexpr INTEGER kFlashesMax = 22;
  VfIn in;
  in.z = kWater20;
  in.type = 6;
  in.t = 320.0;
  in.p = 30e6;
  const SearchCost cost = search_cost(in);
  std::printf("bubble search at 320 K: %d isothermal flashes, %d K-value evaluations\n",
              static_cast<int>(cost.flashes), static_cast<int>(cost.kcalls));
  const VfOut o = vflash(in);
  EXPECT_EQ(o.status, vfl::kFlash - 1);
  expect_outputs_zero(o);
  VfIn same_feed = in;
  same_feed.t = 300.0;
  const SearchCost found = search_cost(same_feed);
  ASSERT_EQ(found.status, 0);
  std::printf("bubble search at 300 K: %d isothermal flashes, %d K-value evaluations\n",
              static_cast<int>(found.flashes), static_cast<int>(found.kcalls));
  EXPECT_LE(cost.flashes, found.flashes);
  EXPECT_LE(cost.kcalls, found.kcalls);
  EXPECT_LE(cost.flashes, kFlashesMax);
}
}  // namespace
}  // namespace tvx::svctest
