// VPROPS over the phases the library's own T,P flash hands out: water-bearing
// feeds of the sample's components (lean and rich gases, a condensate, a
// CO2-rich feed, water from none to 0.9 of the feed) flashed by VFLASH
// type 1 from 150 K to 640 K and 0.1 to 20 MPa, and through the cold box
// from 100 K to 145 K; each phase with amount
// (vapour, liquid, free water as a liquid) asked of VPROPS at the flash's
// temperature, pressure and phase composition. Every phase answers with a
// sound set of values; and the properties of a phase carrying a trace of
// water are those of the water-free phase, changing smoothly with the
// water's share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "flashdrv/vflash.hpp"
#include "flashdrv/vprops.hpp"
#include "runtime/dmconv.hpp"
#include "tests/flash/svctest.hpp"
#include "tests/flashdrv/samplepr.hpp"

namespace tvx::svctest {
namespace {

class VpropsOfFlashPhases : public SvcDb {};

// No fluid phase has a heat capacity below the ideal monatomic gas's 2.5 R
// (J/(kmol K)).
constexpr REAL kCpMin = 2.5 * kGasConstant * 1000.0;

REAL wet_molar_volume(const VpOut& o) {
  return o.v[vpr::kWetVol - 1] / DMCONV(1.0, 31, dmtab::kSetInput, dmtab::kSetInternal);
}

// The dry feeds (C1, C2, C3, nC4, N2, CO2) the water is added to.
struct DryFeed {
  const char* name;
  RVec z;
};
const DryFeed kDryFeeds[] = {
    {"lean gas", {0.90, 0.05, 0.02, 0.0, 0.015, 0.015}},
    {"rich gas", {0.62, 0.14, 0.11, 0.08, 0.02, 0.03}},
    {"condensate", {0.10, 0.10, 0.35, 0.45, 0.0, 0.0}},
    {"CO2-rich", {0.15, 0.03, 0.01, 0.01, 0.0, 0.80}},
};
const REAL kWaterShares[] = {0.0, 1e-6, 1e-3, 0.05, 0.3, 0.6, 0.9};

RVec with_water(const RVec& dry, REAL w) {
  RVec z(fltest::kNc, 0.0);
  for (std::size_t i = 0; i < dry.size(); ++i) z[i] = dry[i] * (1 - w);
  z[fltest::kWater - 1] = w;
  return z;
}

struct FlashScanCount {
  int flashes = 0, flashed = 0, phases = 0, refused = 0, slope = 0;
  int water_phases = 0, h_apart = 0, h_far = 0;  // enthalpy against the flash's
  int dry_slope = 0;   // slope misses the water-free phase shares
  int cold_liquids = 0;  // water-bearing liquids below the ice point
  REAL h_worst = 0;  // largest |H - H flash| / (|H| + 10 K Cp) of a water-bearing phase
  std::map<int, int> status;
};

// |dH/dT - Cp| / Cp of a phase, dH/dT the central difference over
// T -+ 1e-4 T; -1 where a neighbour does not answer as the phase did.
REAL slope_off(const RVec& x, int phase, REAL t, REAL p, int status, REAL cp) {
  const REAL dt = 1e-4 * t;
  const VpOut hu = vprops(x, phase, t + dt, p), hd = vprops(x, phase, t - dt, p);
  if (hu.status != status || hd.status != status) return -1.0;
  return std::fabs((hu.v[vpr::kEnth - 1] - hd.v[vpr::kEnth - 1]) / (2 * dt) - cp) / cp;
}

// One phase of a flash: VPROPS answers with the values of a sound phase:
// Cp at least 2.5 R, Z that of its own wet volume, the volumes above zero,
// and (where both neighbours answer) Cp the slope of its enthalpy within
// 1 % over T -+ 1e-4 T, and the single-precision rounding of H (a miss is
// counted where the water-free phase has the same: the hydrocarbon
// vapour's own at 170 K).
void check_phase(const RVec& x, int phase, REAL t, REAL p, REAL h_flash, FlashScanCount& n) {
  ++n.phases;
  const VpOut o = vprops(x, phase, t, p);
  ++n.status[o.status];
  SCOPED_TRACE(testing::Message() << "phase " << phase << " T " << t << " P " << p << " x_w "
                                  << x[fltest::kWater - 1] << " status " << o.status);
  if (o.status != 0 && o.status != vpr::kTransport) {
    ++n.refused;
    ADD_FAILURE() << "a phase the flash handed out is refused";
    return;
  }
  for (int k = vpr::kEnth; k <= vpr::kWetVol; ++k) EXPECT_TRUE(std::isfinite(o.v[k - 1]));
  const REAL cp = o.v[vpr::kCp - 1];
  EXPECT_GE(cp, kCpMin);
  EXPECT_GT(o.v[vpr::kWetVol - 1], 0.0);
  const REAL z = p / 1000 * wet_molar_volume(o) / (kGasConstant * t);
  EXPECT_NEAR(o.v[vpr::kZ - 1], z, 1e-6 * z);
  // The flash's enthalpy of the phase: the same for a water-free phase, and
  // for one carrying water apart by the water models (counted).
  const REAL h = o.v[vpr::kEnth - 1], scale = std::fabs(h) + 10.0 * cp;
  const REAL apart = std::fabs(h - h_flash) / scale;
  if (phase == 2 && t < 273.15 && x[fltest::kWater - 1] > 0) {
    // Liquid below the ice point: the flash's water (a constant heat
    // capacity and no pressure term) and VPROPS's (the subcooled branch,
    // carried on below 265 K) part by at most the branch's pressure term
    // (0.36 MJ/kmol at 20 MPa, bounded by 0.4) and their heat capacities'
    // difference (up to 2.4 kJ/(kmol K)) over the span below the ice point
    // (0.3 MJ/kmol down to 150 K).
    ++n.cold_liquids;
    const REAL water_apart = 4.0e5 + 2.4e3 * (273.15 - t);
    EXPECT_LE(std::fabs(h - h_flash), water_apart * x[fltest::kWater - 1] + 1e-4 * scale);
  } else if (x[fltest::kWater - 1] > 0) {
    ++n.water_phases;
    n.h_worst = std::max(n.h_worst, apart);
    if (apart > 1e-4) ++n.h_apart;
    if (apart > 0.01) ++n.h_far;
  } else {
    EXPECT_LT(apart, 1e-6);
  }
  const REAL off = slope_off(x, phase, t, p, o.status, cp);
  if (off < 0) return;
  ++n.slope;
  // The enthalpies are single-precision words: each end of the difference
  // may be off by an ulp of |H| (2^-23 |H|), which near 100 K, where |H|
  // is large against Cp dT, is itself about 1 % of the slope.
  const REAL rounding = 2.0 * std::ldexp(std::fabs(h), -23) / (2.0 * 1e-4 * t * cp);
  if (off <= 0.01 + rounding) return;
  // A miss the water-free phase shares is the water-free model's.
  RVec dry = x;
  dry[fltest::kWater - 1] = 0.0;
  const VpOut d = vprops(dry, phase, t, p);
  const REAL dry_off = slope_off(dry, phase, t, p, d.status, d.v[vpr::kCp - 1]);
  EXPECT_NEAR(off, dry_off, 1e-3);
  ++n.dry_slope;
}

#ifdef TVX_SANITIZERS
constexpr int kStep = 4;
#else
constexpr int kStep = 1;
#endif
constexpr int kPres = 6;

// Every feed and water share flashed at `temps` temperatures from t_lo to
// t_hi and kPres pressures from 0.1 to 20 MPa (every kStep-th state), each
// phase checked.
void scan_phases(REAL t_lo, REAL t_hi, int temps, FlashScanCount& n) {
  int k = 0;
  for (const DryFeed& f : kDryFeeds)
    for (REAL w : kWaterShares)
      for (int i = 0; i < temps; ++i)
        for (int j = 0; j < kPres; ++j) {
          if (k++ % kStep != 0) continue;
          VfIn in;
          in.z = with_water(f.z, w);
          in.t = t_lo + (t_hi - t_lo) * i / (temps - 1);
          in.p = 1.0e5 * std::pow(200.0, j / (kPres - 1.0));
          SCOPED_TRACE(testing::Message() << f.name << " water " << w);
          ++n.flashes;
          const VfOut o = vflash(in);
          if (o.status != 0) continue;
          ++n.flashed;
          if (o.fv > 0) check_phase(o.xv, 1, o.t, o.p, o.hv, n);
          if (o.fl > 0) check_phase(o.xl, 2, o.t, o.p, o.hl, n);
          if (o.fw > 0) check_phase(o.xw, 2, o.t, o.p, o.hw, n);
        }
}

TEST_F(VpropsOfFlashPhases, EveryPhaseTheFlashHandsOutAnswers) {
  constexpr int kTemps = 25;
  FlashScanCount n;
  scan_phases(150.0, 640.0, kTemps, n);
  std::string tally;
  for (const auto& [st, c] : n.status) tally += " " + std::to_string(st) + ":" + std::to_string(c);
  std::printf(
      "flash phase scan: %d flashes, %d answered, %d phases, %d refused, %d slope checks (%d misses of the water-free phase);%s; enthalpy against the "
      "flash's: %d water-bearing liquids below the ice point, %d other water-bearing phases, %d "
      "apart by more than 1e-4 of |H| + 10 K Cp, %d by more than 1 %%, worst %.3g\n",
      n.flashes, n.flashed, n.phases, n.refused, n.slope, n.dry_slope, tally.c_str(),
      n.cold_liquids, n.water_phases, n.h_apart, n.h_far, n.h_worst);
  const int scale = kStep;
  EXPECT_EQ(n.flashes, (4 * 7 * kTemps * kPres + kStep - 1) / kStep);
  EXPECT_GE(n.flashes, 4000 / scale);
  EXPECT_GE(n.flashed, n.flashes * 99 / 100);
  EXPECT_GE(n.phases, 6000 / scale);
  EXPECT_GE(n.slope, n.phases * 99 / 100);
  EXPECT_EQ(n.refused, 0);
  EXPECT_GE(n.water_phases, 3000 / scale);
  EXPECT_GE(n.cold_liquids, 1000 / scale);
  // The water models of the flash and of VPROPS: see the header.
  EXPECT_LE(n.h_apart, 1400 / scale);
  EXPECT_LE(n.h_far, 50);
  EXPECT_LT(n.h_worst, 0.1);
  EXPECT_LE(n.dry_slope, 4);
}

// The same down to the cold box, 100 to 145 K: every phase the flash hands
// out answers, its values sound. Where the flash fails (two hydrocarbon
// liquids, or a third phase beside its split) there is no phase to ask.
TEST_F(VpropsOfFlashPhases, ColdBoxPhasesAnswer) {
  constexpr int kTemps = 10;
  FlashScanCount n;
  scan_phases(100.0, 145.0, kTemps, n);
  std::printf("cold flash phase scan: %d flashes, %d answered, %d phases, %d refused, %d slope checks (%d misses of the water-free phase)\n",
              n.flashes, n.flashed, n.phases, n.refused, n.slope, n.dry_slope);
  EXPECT_EQ(n.flashes, (4 * 7 * kTemps * kPres + kStep - 1) / kStep);
  EXPECT_GE(n.flashed, n.flashes * 9 / 10);
  EXPECT_EQ(n.refused, 0);
  EXPECT_GE(n.slope, n.phases * 99 / 100);
  EXPECT_LE(n.dry_slope, 4);
}

// Splits the T,P flash hands out beside a bubble point whose phase holds
// water dissolved up to what it can hold, and which the flash inside
// VPROPS, of that phase alone, does not answer: a liquid at its solubility
// beside free water in the cold box (1e-6 below the ice point) and above
// the ice point, a liquid holding all the feed's water, and a cold vapour
// of 3e-6 of the feed whose water share the split's closure puts 1.6e-5
// above its saturation. Every phase handed out answers (check_phase: Cp of
// a fluid, Z of its own wet volume, Cp the slope of H), the water-bearing
// one's enthalpy within 1e-4 of |H| + 10 K Cp of the flash's record of
// it. The same liquid with a thousand times that water, far beyond what it
// holds, keeps the refusal: its flash alone fails there too, and its free
// water is unknown.
// A split the T,P flash hands out, with the water-bearing phase of it
// that VPROPS must describe (1 vapour, 2 liquid).
struct WetSplit {
  const char* what;
  RVec z;
  REAL t, p;  // K, Pa
  int phase;
};

// The flash of feed z at t (K), p (Pa): status 0, a vapour and a
// liquid, every phase it hands out answered by VPROPS (check_phase, counted
// in n).
VfOut split_answered(const RVec& z, REAL t, REAL p, FlashScanCount& n) {
  VfIn in;
  in.z = z;
  in.t = t;
  in.p = p;
  const VfOut o = vflash(in);
  EXPECT_EQ(o.status, 0);
  EXPECT_GT(o.fv, 0.0);
  EXPECT_GT(o.fl, 0.0);
  check_phase(o.xv, 1, o.t, o.p, o.hv, n);
  check_phase(o.xl, 2, o.t, o.p, o.hl, n);
  if (o.fw > 0) check_phase(o.xw, 2, o.t, o.p, o.hw, n);
  return o;
}

// The flash of split c (status 0, two phases), every phase it hands out
// answered by VPROPS (check_phase), and VPROPS of the water-bearing phase:
// status transport-only, its enthalpy within 1e-4 of |H| + 10 K Cp of the
// flash's record of that phase. Returns that answer; o receives the flash.
VpOut answer_wet_split(const WetSplit& c, VfOut& o) {
  FlashScanCount n;
  o = split_answered(c.z, c.t, c.p, n);
  EXPECT_EQ(n.refused, 0);
  const RVec& x = c.phase == 1 ? o.xv : o.xl;
  EXPECT_GT(x[fltest::kWater - 1], 0.0);
  const VpOut a = vprops(x, c.phase, o.t, o.p);
  EXPECT_EQ(a.status, vpr::kTransport);
  const REAL h = a.v[vpr::kEnth - 1], cp = a.v[vpr::kCp - 1];
  EXPECT_LE(std::fabs(h - (c.phase == 1 ? o.hv : o.hl)), 1e-4 * (std::fabs(h) + 10.0 * cp));
  return a;
}

TEST_F(VpropsOfFlashPhases, APhaseHoldingItsWaterDissolvedAnswers) {
  const WetSplit splits[] = {
      {"cold liquid at its solubility beside free water",
       {0.28353706126912054, 0.032989853816780289, 0.15739672991247625, 2.6488478007749732e-07,
        0.50107295321251333, 0.022597087608751291, 0.0024060492955782636},
       167.67929840087891, 11872878.686965443, 2},
      {"liquid at its solubility beside free water above the ice point",
       {0.32040982656690725, 0.27345373147521279, 0.04931672714916769, 0.1110385575990905,
        0.18275435157676923, 0.025213685114928403, 0.037813120517924091},
       280.9941840171814, 12244015.10081091, 2},
      {"liquid holding all the feed's water",
       {0.0064890041570425981, 0.0061775173793357013, 6.8777803508898247e-05, 0.94772794171351116,
        0.0030989117174271608, 0.02963325294469504, 0.0068045942844793955},
       453.00337219238281, 5944605.4414309328, 2},
      {"cold vapour of 3e-6 of the feed, saturated within the split's closure",
       {0.098714302458236688, 0.15863649357160223, 0.0010597187504076658, 0.14999889800700664,
        0.00043747089332149585, 0.59073326439869123, 0.00041985192073406441},
       111.27984619140625, 24627.803434220368, 1},
  };
  constexpr std::size_t kW = fltest::kWater - 1;
  for (const WetSplit& c : splits) {
    SCOPED_TRACE(c.what);
    VfOut o;
    const VpOut a = answer_wet_split(c, o);
    ASSERT_FALSE(HasFailure());
    EXPECT_GE(a.v[vpr::kCp - 1], kCpMin);
    const RVec& x = c.phase == 1 ? o.xv : o.xl;
    if (c.phase != 2 || o.fw == 0) continue;
    RVec wet = x;
    const REAL w = 1000.0 * x[kW];
    for (REAL& v : wet) v *= (1.0 - w) / (1.0 - x[kW]);
    wet[kW] = w;
    EXPECT_EQ(vprops(wet, 2, o.t, o.p).status, vpr::kFlash - 1);
  }
}

// Near-critical splits the T,P flash hands out whose water-bearing phase
// has a single cubic root at the state, of the other kind by density or on
// the flat part of its isotherm: liquids (butane-rich at 410 and 412 K,
// propane-rich at 368 K, 4.6 to 5.4 MPa) that their own flash hands out
// save a sliver of their incipient vapour (3e-6 to 4e-5 of the phase),
// and a nitrogen-rich vapour with 1e-15 water (134 K, 3.9 MPa) that its
// own flash hands out whole as a liquid while its water-free part is a
// vapour by density. Every phase handed out answers (check_phase), the
// water-bearing one with its enthalpy within 1e-4 of |H| + 10 K Cp of the
// flash's record; each liquid is denser than the vapour beside it; and
// the vapour, whose water is a trace of 1e-15, has the enthalpy, heat
// capacity and Z of its water-free part within the single-precision
// records' 1e-6.
TEST_F(VpropsOfFlashPhases, ANearCriticalPhaseOnItsSingleRootAnswers) {
  const WetSplit splits[] = {
      {"butane-rich liquid beside free water, its root a vapour's by density",
       {0.012568782455764833, 0.17854683971822499, 0.0091203450545774695, 0.66670235480139828,
        0.0011442079009584432, 0.087467559031127198, 0.044449911037948826},
       409.69361660766594, 5357770.1675387798, 2},
      {"butane-rich liquid splitting off 4e-5 of vapour alone",
       {0.00054997105968914578, 0.023764744745284751, 0.46633649495043905, 0.46938952916845406,
        0.0076486501891129908, 0.00048926897178407341, 0.031821340915235766},
       411.94963724670407, 5095767.8225161508, 2},
      {"propane-rich liquid near propane's critical point",
       {0.0080009961181399039, 0.0018223895472189884, 0.73608780914385918, 0.10632187124395927,
        1.3689297364575376e-08, 0.11792576141202284, 0.029841158845502352},
       367.60243645019528, 4640795.8207606571, 2},
      {"nitrogen-rich vapour its own flash hands out as liquid",
       {0.16530130893723616, 0.027670916852294735, 6.9604315556739374e-07, 0.36070552434325293,
        0.29546407122952834, 0.10804919144950355, 0.042808291145028744},
       134.33207702636719, 3883829.0838661878, 1},
      {"the same vapour 3e-4 above the water its own K-values hold",
       {0.16530130893723616, 0.027670916852294735, 6.9604315556739374e-07, 0.36070552434325293,
        0.29546407122952834, 0.10804919144950355, 0.042808291145028744},
       134.33207702636719, 3902565.1437682561, 1},
  };
  constexpr std::size_t kW = fltest::kWater - 1;
  for (const WetSplit& c : splits) {
    SCOPED_TRACE(c.what);
    VfOut o;
    const VpOut a = answer_wet_split(c, o);
    ASSERT_FALSE(HasFailure());
    const RVec& x = c.phase == 1 ? o.xv : o.xl;
    const VpOut v = vprops(o.xv, 1, o.t, o.p), l = vprops(o.xl, 2, o.t, o.p);
    ASSERT_EQ(v.status, vpr::kTransport);
    ASSERT_EQ(l.status, vpr::kTransport);
    EXPECT_LT(wet_molar_volume(l), wet_molar_volume(v));
    if (c.phase != 1) continue;
    RVec dry = x;
    dry[kW] = 0.0;
    const VpOut d = vprops(dry, 1, o.t, o.p);
    ASSERT_EQ(d.status, vpr::kTransport);
    for (int k : {vpr::kEnth, vpr::kCp, vpr::kZ})
      EXPECT_NEAR(a.v[k - 1], d.v[k - 1], 1e-6 * std::fabs(d.v[k - 1])) << k;
  }
}

// The nitrogen-rich vapour of a cold split (134.3 K, 3.88 to 3.90 MPa, its
// water a trace of 7.5e-16) beside a liquid and free water, a fluid near
// its own critical point: every phase the flash hands out answers VPROPS
// as labelled (check_phase), its two hydrocarbon phases at equal
// fugacities (independent Peng-Robinson, within the flash's 1e-4) and the
// liquid the denser. Flashed alone at the same state, the vapour is one
// fluid: its own flash hands out no split of two phases alike (every mole
// fraction within 1e-6, the trivial solution), and each phase it hands
// out answers VPROPS as labelled.
TEST_F(VpropsOfFlashPhases, AVapourNearItsCriticalPointIsOneFluidAlone) {
  const RVec z = {0.16530130893723616, 0.027670916852294735, 6.9604315556739374e-07,
                  0.36070552434325293, 0.29546407122952834, 0.10804919144950355,
                  0.042808291145028744};
  constexpr REAL kT = 134.33207702636719;  // K
  constexpr REAL kAlike = 1e-6;            // mole fractions this close: one fluid
  for (REAL p : {3883829.0838661878, 3884000.0, 3899442.4671179112, 3902565.1437682561, 3903000.0}) {
    SCOPED_TRACE(testing::Message() << "P " << p);
    FlashScanCount n;
    const VfOut o = split_answered(z, kT, p, n);
    ASSERT_FALSE(HasFailure());
    const REAL pk = o.p / 1000;
    EXPECT_LE(sample_pr().split_gap(dry_part(o.xl), dry_part(o.xv), o.t, pk, 0, 0), 1e-4);
    EXPECT_LT(wet_molar_volume(vprops(o.xl, 2, o.t, o.p)),
              wet_molar_volume(vprops(o.xv, 1, o.t, o.p)));
    VfIn alone;
    alone.z = o.xv;
    alone.t = kT;
    alone.p = p;
    const VfOut a = vflash(alone);
    ASSERT_EQ(a.status, 0);
    if (a.fv > 0 && a.fl > 0) {
      REAL apart = 0.0;
      for (std::size_t i = 0; i < a.xv.size(); ++i)
        apart = std::max(apart, std::fabs(a.xv[i] - a.xl[i]));
      EXPECT_GT(apart, kAlike) << "a split of one fluid";
    }
    if (a.fv > 0) check_phase(a.xv, 1, a.t, a.p, a.hv, n);
    if (a.fl > 0) check_phase(a.xl, 2, a.t, a.p, a.hl, n);
    EXPECT_EQ(n.refused, 0);
  }
}

// A vapour and a liquid of the sample's components carrying a trace of
// water: at x_w 1e-12 every property VPROPS gives (enthalpy, entropy, heat
// capacity, Z, dry and wet volume) is the water-free phase's within 1e-6
// (the single-precision records' rounding), and at 1e-9, 1e-6 and 1e-3 it
// moves from it by no more than the water's share explains (100 x_w of
// the value, plus that rounding). From 150 K (below the ice point, where
// liquid water is the water method's own and steam dilute steam) to
// 600 K; the liquid up to 300 K (at 600 K every component but water is
// far above its critical temperature: no liquid root).
TEST_F(VpropsOfFlashPhases, ATraceOfWaterIsContinuous) {
  const RVec gas = {0.95, 0.03, 0.0, 0.0, 0.01, 0.01};
  const RVec liquid = {0.0, 0.0, 0.4, 0.6, 0.0, 0.0};
  struct Case {
    const RVec* dry;
    int phase;
    REAL p;  // Pa
  } cases[] = {{&gas, 1, 5.0e5}, {&liquid, 2, 3.0e6}};
  int compared = 0;
  for (const Case& c : cases)
    for (REAL t : {150.0, 200.0, 250.0, 273.0, 300.0, 600.0}) {
      if (c.phase == 2 && t > 300.0) continue;
      SCOPED_TRACE(testing::Message() << "phase " << c.phase << " T " << t);
      const VpOut base = vprops(with_water(*c.dry, 0.0), c.phase, t, c.p);
      ASSERT_EQ(base.status, vpr::kTransport);
      for (REAL w : {1e-12, 1e-9, 1e-6, 1e-3}) {
        const VpOut o = vprops(with_water(*c.dry, w), c.phase, t, c.p);
        ASSERT_EQ(o.status, vpr::kTransport) << w;
        const REAL bound = 1e-6 + (w > 1e-12 ? 100.0 * w : 0.0);
        for (int k = vpr::kEnth; k <= vpr::kWetVol; ++k) {
          const REAL b = base.v[k - 1];
          EXPECT_LE(std::fabs(o.v[k - 1] - b), bound * std::fabs(b)) << "x_w " << w << " property " << k;
          ++compared;
        }
      }
    }
  EXPECT_EQ(compared, (6 + 5) * 4 * 6);
}

// Feeds of water with a little lean gas, and water alone, flashed across
// water's critical point (646.5 to 647.7 K every 0.04 K at 21.8, 22.0 and
// 22.2 MPa): the flash's vapour pressure puts liquid up to about 647.26 K,
// above the critical temperature (647.096 K, IAPWS R6-95(2018)), and the
// water-free part of such a liquid has only a gas-like root. Above the
// critical temperature such a liquid is the one fluid of its state: it
// answers with the values of a sound phase (Z of its own wet volume, Cp
// at least 2.5 R), and water alone handed out whole as liquid answers as
// the same fluid as its vapour (enthalpy, heat capacity and Z equal within
// the single-precision records' 1e-6). Below it, where the flash's liquid
// lies past the end of the water function's liquid branch (its saturation
// temperature at 22 MPa is about 646.95 K, IAPWS-95's 646.86 K), the
// liquid is refused (its steam root would put a step into the liquid's
// properties at the branch's end) and the fluid answers as a vapour.
TEST_F(VpropsOfFlashPhases, LiquidsPastWatersCriticalPointAnswer) {
  constexpr REAL kWaterTc = 647.096;  // IAPWS R6-95(2018)
  FlashScanCount n;
  int whole = 0, same = 0, vapour_instead = 0;
  for (REAL w : {0.99, 0.999, 1.0})
    for (REAL p : {21.8e6, 22.0e6, 22.2e6})
      for (int i = 0; i <= 30; ++i) {
        VfIn in;
        in.z = with_water(kDryFeeds[0].z, w);
        in.t = 646.5 + 0.04 * i;
        in.p = p;
        SCOPED_TRACE(testing::Message() << "water " << w);
        ++n.flashes;
        const VfOut o = vflash(in);
        ASSERT_EQ(o.status, 0);
        const RVec* xs[3] = {&o.xv, &o.xl, &o.xw};
        const REAL fr[3] = {o.fv, o.fl, o.fw};
        for (int k = 0; k < 3; ++k) {
          if (!(fr[k] > 0)) continue;
          const int phase = k == 0 ? 1 : 2;
          ++n.phases;
          const VpOut a = vprops(*xs[k], phase, o.t, o.p);
          SCOPED_TRACE(testing::Message() << "phase " << phase << " T " << o.t << " P " << o.p);
          if (a.status == vpr::kNoPhase) {
            // Below the critical temperature, past the end of the water
            // function's liquid branch: its steam root would put a step
            // in every property at the branch's end. The same fluid
            // answers as a vapour.
            ++n.refused;
            EXPECT_EQ(phase, 2);
            EXPECT_LT(o.t, kWaterTc);
            if (vprops(*xs[k], 1, o.t, o.p).status == vpr::kTransport) ++vapour_instead;
            continue;
          }
          ASSERT_EQ(a.status, vpr::kTransport);
          const REAL z = o.p / 1000 * wet_molar_volume(a) / (kGasConstant * o.t);
          EXPECT_NEAR(a.v[vpr::kZ - 1], z, 1e-6 * z);
          EXPECT_GE(a.v[vpr::kCp - 1], kCpMin);
          if (phase != 2 || fr[k] < 1 || w < 1.0 || o.t < kWaterTc) continue;
          ++whole;
          const VpOut v = vprops(*xs[k], 1, o.t, o.p);
          if (v.status != vpr::kTransport) continue;
          ++same;
          for (int q : {vpr::kEnth, vpr::kCp, vpr::kZ})
            EXPECT_NEAR(a.v[q - 1], v.v[q - 1], 1e-6 * std::fabs(v.v[q - 1])) << q;
        }
      }
  std::printf("across water's critical point: %d flashes, %d phases, %d refused (%d answer as a "
              "vapour), %d water liquids handed out whole above its critical temperature, %d the "
              "same fluid as the vapour\n",
              n.flashes, n.phases, n.refused, vapour_instead, whole, same);
  EXPECT_EQ(n.flashes, 3 * 3 * 31);
  EXPECT_GE(n.phases, n.flashes);
  EXPECT_LE(n.refused, 30);
  EXPECT_EQ(vapour_instead, n.refused);
  EXPECT_GE(whole, 10);
  EXPECT_EQ(same, whole);
}

}  // namespace
}  // namespace tvx::svctest
