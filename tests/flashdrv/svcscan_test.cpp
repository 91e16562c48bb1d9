// Every answer of the flash services over a grid of states is sound or a
// documented status: VPROPS, VFLASH and UFLSH on the sample's stream
// compositions (both phases, pure water among them) and on the 300-component
// scale plant, 20 temperatures by 10 pressures. A status 0 carries values
// inside their physical bounds (heat capacity, compressibility, volumes,
// transport properties above zero, every value finite, the balances closed);
// any other status is one the header documents, with the values zero. Water
// values against the IAPWS-IF97 verification tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "flashdrv/vflash.hpp"
#include "flashdrv/vprops.hpp"
#include "include/tarvex.h"
#include "runtime/dmconv.hpp"
#include "runtime/irdiff.hpp"
#include "tests/flash/svctest.hpp"
#include "tests/thermo/builtdb.hpp"
#include "tools/lib/tvxsample.hpp"

namespace tvx::svctest {
namespace {

// 20 temperatures from 150 K to 720 K and 10 pressures from 10 kPa to 20 MPa
// (logarithmic): below the sample's coldest stream to far above water's
// critical temperature, vacuum service to dense-phase pipeline pressure.
constexpr int kScanT = 20, kScanP = 10;
REAL scan_t(int i) { return 150.0 + 30.0 * i; }
REAL scan_p(int j) { return 1.0e4 * std::pow(2000.0, j / (kScanP - 1.0)); }

struct ScanComposition {
  std::string id;  // the stream whose method set serves
  RVec z;
};

std::vector<ScanComposition> sample_compositions() {
  std::vector<ScanComposition> out;
  for (const BuildStream& s : sample_gas_plant(std::string(TVX_DATA_DIR) + "/tarvx.sp").streams)
    out.push_back({s.id, s.z});
  return out;
}

DatabaseSpec scale_plant(const std::string& support) { return sized_gas_plant(support, 300, 1, 0); }

// The statuses VPROPS documents once its inputs are accepted.
bool vprops_documented(int st) {
  return st == vpr::kTransport || st == vpr::kEnthalpy || st == vpr::kEntropy ||
         st == vpr::kCompress || st == vpr::kVolume || st == vpr::kNoPhase ||
         st == vpr::kUnphysical || (st <= vpr::kFlash - 1 && st >= vpr::kFlash - 6);
}

bool water_only(const RVec& z) {
  for (std::size_t i = 0; i < z.size(); ++i)
    if (z[i] != 0.0 && static_cast<int>(i) + 1 != fltest::kWater) return false;
  return z.size() >= static_cast<std::size_t>(fltest::kWater) && z[fltest::kWater - 1] > 0;
}

// Tally of the statuses one scan met.
using Tally = std::map<int, int>;

// No fluid phase has a heat capacity below the ideal monatomic gas's 2.5 R
// (J/(kmol K)).
constexpr REAL kCpFloor = 2.5 * kGasConstant * 1000.0;

// Molar volume (m3/kmol) of a VPROPS answer: the wet volume flow (m3/h) of
// the feed of one molar-rate unit of the input set.
REAL molar_volume(const VpOut& o) {
  return o.v[vpr::kWetVol - 1] / DMCONV(1.0, 31, dmtab::kSetInput, dmtab::kSetInternal);
}

// P V / (n R T) of an answer at t (K), p (Pa).
REAL z_of_volume(const VpOut& o, REAL t, REAL p) {
  return p / 1000 * molar_volume(o) / (kGasConstant * t);
}

// One VPROPS answer: status 0 within the physical bounds, else a documented
// status with every value zero (the transport status keeps 4 to 9, which
// must then be sound).
void check_vprops(const VpOut& o, int phase, bool water, REAL t, REAL p, Tally& tally) {
  ++tally[o.status];
  SCOPED_TRACE(testing::Message() << "phase " << phase << " T " << t << " P " << p << " status "
                                  << o.status);
  if (o.status != 0 && o.status != vpr::kTransport) {
    EXPECT_TRUE(vprops_documented(o.status));
    for (REAL v : o.v) EXPECT_EQ(v, 0.0);
    return;
  }
  for (REAL v : o.v) EXPECT_TRUE(std::isfinite(v));
  if (o.status == 0) {
    EXPECT_GT(o.v[vpr::kCond - 1], 0.0);
    EXPECT_GT(o.v[vpr::kVisc - 1], 0.0);
    if (phase == 1)
      EXPECT_EQ(o.v[vpr::kSurf - 1], 0.0);
    else
      EXPECT_GE(o.v[vpr::kSurf - 1], 0.0);
  } else {
    for (int k : {vpr::kCond, vpr::kVisc, vpr::kSurf}) EXPECT_EQ(o.v[k - 1], 0.0);
  }
  EXPECT_GE(o.v[vpr::kCp - 1], kCpFloor);
  EXPECT_GT(o.v[vpr::kZ - 1], 0.0);
  EXPECT_GT(o.v[vpr::kWetVol - 1], 0.0);
  EXPECT_GE(o.v[vpr::kDryVol - 1], 0.0);
  EXPECT_LE(o.v[vpr::kDryVol - 1], o.v[vpr::kWetVol - 1] * (1 + 1e-6));
  // Z is that of the phase's own (wet) volume, Z = P V / (n R T).
  EXPECT_NEAR(o.v[vpr::kZ - 1], z_of_volume(o, t, p), 1e-6 * o.v[vpr::kZ - 1]);
  if (water) {
    EXPECT_EQ(o.v[vpr::kDryVol - 1], 0.0);  // no water-free part
  }
}

// One VFLASH type-1 answer: status 0 with fractions on [0, 1] summing to 1,
// the state as given, the phase compositions normalised and the material
// balance closed; else a documented status with every output zero.
void check_vflash(const VfOut& o, const RVec& z, REAL t, REAL p, Tally& tally) {
  ++tally[o.status];
  SCOPED_TRACE(testing::Message() << "T " << t << " P " << p << " status " << o.status);
  if (o.status != 0) {
    const int s = o.status;
    const bool documented = (s <= vfl::kFlash - 1 && s >= vfl::kFlash - 6) ||
                            (s <= vfl::kVapEntropy - 1 && s >= vfl::kVapEntropy - 5) ||
                            (s <= vfl::kLiqEntropy - 1 && s >= vfl::kLiqEntropy - 5);
    EXPECT_TRUE(documented);
    expect_outputs_zero(o);
    return;
  }
  EXPECT_NEAR(o.t, t, 1e-4 * t);
  EXPECT_NEAR(o.p, p, 1e-4 * p);
  for (REAL v : {o.hv, o.hl, o.hw, o.sv, o.sl, o.sw}) EXPECT_TRUE(std::isfinite(v));
  for (REAL f : {o.fv, o.fl, o.fw}) {
    EXPECT_GE(f, 0.0);
    EXPECT_LE(f, 1.0);
  }
  EXPECT_NEAR(o.fv + o.fl + o.fw, 1.0, 1e-6);
  const REAL frac[3] = {o.fv, o.fl, o.fw};
  const RVec* x[3] = {&o.xv, &o.xl, &o.xw};
  for (int k = 0; k < 3; ++k) {
    REAL sum = 0;
    for (REAL v : *x[k]) {
      EXPECT_GE(v, 0.0);
      sum += v;
    }
    if (frac[k] > 0) {
      EXPECT_NEAR(sum, 1.0, 1e-5) << k;
    }
  }
  REAL zs = 0;
  for (REAL v : z) zs += v;
  for (std::size_t i = 0; i < z.size(); ++i) {
    const REAL made = o.fv * o.xv[i] + o.fl * o.xl[i] + o.fw * o.xw[i];
    EXPECT_NEAR(made, z[i] / zs, 2e-5) << i;
  }
}

// One UFLSH type-1 answer on a feed of one rate unit: status 0 with the three
// records' rates closing the balance, each record with amount at the feed's
// state with a compressibility above zero and its component rates summing
// to its rate; status 1 (the flash failed) is documented.
void check_uflsh(int st, const ServiceRecords& r, int nc, Tally& tally) {
  ++tally[st];
  if (st != 0) {
    EXPECT_EQ(st, ufl::kFailed);
    return;
  }
  const REAL f = srw(r.feed, svr::kRate);
  REAL total = 0;
  for (const SINGLE* rec : {r.vap, r.liq, r.wat}) {
    const REAL rate = srw(rec, svr::kRate);
    EXPECT_GE(rate, 0.0);
    total += rate;
    if (!(rate > 0)) continue;
    EXPECT_EQ(srw(rec, svr::kTemp), srw(r.feed, svr::kTemp));
    EXPECT_NEAR(srw(rec, svr::kPres), srw(r.feed, svr::kPres), 1e-6 * srw(r.feed, svr::kPres));
    const REAL z = srw(rec, svr::kZ);
    EXPECT_TRUE(z > 0 && std::isfinite(z)) << "record " << (rec == r.vap ? 1 : rec == r.liq ? 2 : 3);
    EXPECT_TRUE(std::isfinite(srw(rec, svr::kEnth)));
    REAL sum = 0;
    for (int i = 1; i <= nc; ++i) sum += srw(rec, svr::comp(i));
    EXPECT_NEAR(sum, rate, 1e-5 * f);
  }
  EXPECT_NEAR(total, f, 1e-5 * f);
}

// The feed record of one rate unit of composition z at t (K), p (Pa).
void scan_feed(ServiceRecords& r, const RVec& z, REAL t, REAL p) {
  std::fill(std::begin(r.feed), std::end(r.feed), 0.0F);
  REAL sum = 0;
  for (REAL v : z) sum += v;
  srw(r.feed, svr::kRate) = 1.0F;
  srw(r.feed, svr::kTemp) = static_cast<SINGLE>(DMCONV(t, 1, dmtab::kSetSi, dmtab::kSetInput));
  srw(r.feed, svr::kPres) = static_cast<SINGLE>(DMCONV(p / 1000, 4, dmtab::kSetSi, dmtab::kSetInput));
  for (std::size_t i = 0; i < z.size(); ++i)
    srw(r.feed, svr::comp(static_cast<int>(i) + 1)) = static_cast<SINGLE>(z[i] / sum);
}

int exported_uflsh(ServiceRecords& r) {
  const int type = 1;
  int st = -1;
  answerlog::Line line("UFLSH");
  line.put(r.feed, svr::kWords);
  ::UFLSH(r.feed, r.vap, r.liq, r.wat, r.aux, &type, &st);
  line.status(st);
  for (const SINGLE* rec : {r.vap, r.liq, r.wat, r.aux}) line.put(rec, svr::kWords);
  return st;
}

// Scans every composition over the grid points step apart (1: all).
void scan(const std::vector<ScanComposition>& comps, int nc, int step, Tally& vp, Tally& vf,
          Tally& uf) {
  ServiceRecords r;
  for (const ScanComposition& c : comps) {
    SCOPED_TRACE(c.id);
    const bool water = water_only(c.z);
    for (int i = 0; i < kScanT; i += step)
      for (int j = 0; j < kScanP; j += step) {
        const REAL t = scan_t(i), p = scan_p(j);
        for (int phase : {1, 2}) check_vprops(vprops(c.z, phase, t, p, c.id, nc), phase, water, t, p, vp);
        VfIn in;
        in.id = c.id;
        in.z = c.z;
        in.ncomp = nc;
        in.t = t;
        in.p = p;
        check_vflash(vflash(in), c.z, t, p, vf);
        scan_feed(r, c.z, t, p);
        check_uflsh(exported_uflsh(r), r, nc, uf);
      }
  }
}

std::string tally_text(const Tally& t) {
  std::string s;
  for (const auto& [st, n] : t) s += " " + std::to_string(st) + ":" + std::to_string(n);
  return s;
}

class SampleScan : public BuiltDatabase<&sample_gas_plant> {};

TEST_F(SampleScan, EveryAnswerIsSoundOrADocumentedStatus) {
  const std::vector<ScanComposition> comps = sample_compositions();
  ASSERT_GE(comps.size(), 4U);
  Tally vp, vf, uf;
  scan(comps, fltest::kNc, 1, vp, vf, uf);
  std::printf("sample scan: VPROPS%s; VFLASH%s; UFLSH%s\n", tally_text(vp).c_str(),
              tally_text(vf).c_str(), tally_text(uf).c_str());
  // Most of the grid has answers: the scan is not passing on statuses alone.
  // (Every stream carries water: below the ice point, 5 of the 20
  // temperatures, it is a solute of the phase.)
  EXPECT_GT(vp[0], 790) << tally_text(vp);
  EXPECT_GT(vf[0], 900) << tally_text(vf);
  EXPECT_GT(uf[0], 900) << tally_text(uf);
  // The sample's methods give no heat capacity or compressibility out of
  // bounds at a true root: the no-phase status stands for every refusal.
  EXPECT_EQ(vp.count(vpr::kUnphysical), 0U) << tally_text(vp);
}

// The condensate asked as vapour at 303 K and 59.5 bar: the equation of
// state has only a liquid root there, so the answer is no phase, not a
// negative heat capacity. The separator's own phases at their conditions
// answer, each with the values of a sound phase; so does the condensate,
// which carries dissolved water, below the ice point (a solute, not a
// phase of water).
TEST_F(SampleScan, APhaseWithoutARootOfItsKindIsNoPhase) {
  std::map<std::string, RVec> z;
  for (const ScanComposition& c : sample_compositions()) z[c.id] = c.z;
  {
    const VpOut o = vprops(z["CONDENSATE"], 1, 303.0, 59.5e5, "CONDENSATE");
    EXPECT_EQ(o.status, vpr::kNoPhase);
    for (REAL v : o.v) EXPECT_EQ(v, 0.0);
  }
  struct Case {
    const char* id;
    int phase;
    REAL t, p;
  } cases[] = {
      {"GAS", 1, 300.0, 1.0e5},
      {"GAS", 1, 303.0, 59.5e5},
      {"CONDENSATE", 2, 303.0, 59.5e5},
      {"CONDENSATE", 2, 280.0, 3.0e6},
      {"CONDENSATE", 2, 250.0, 3.0e6},
      {"WATER", 2, 298.15, 101325.0},
      {"WATER", 1, 400.0, 1.0e5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " phase " << c.phase);
    const VpOut a = vprops(z[c.id], c.phase, c.t, c.p, c.id);
    EXPECT_EQ(a.status, 0);
    Tally tally;
    check_vprops(a, c.phase, water_only(z[c.id]), c.t, c.p, tally);
  }
}

// The root behind each answer, against an independent Peng-Robinson closed
// form (kij 0, every real root found by a scan) on a water-free mixture: a
// status 0 answer carries the closed form's root of the asked kind (the
// largest for the vapour, the smallest for the liquid); a liquid asked
// where the only root is gas-like (Z above 0.7), or a vapour asked where
// the only root is a cold dense liquid (Z below 0.15 under 250 K), is no
// phase.
TEST_F(SampleScan, AnswersComeFromTheRootOfTheAskedKind) {
  int answered = 0, refused = 0;
  for (REAL t : {180.0, 220.0, 260.0, 300.0, 360.0, 450.0})
    for (REAL p : {1.0e5, 1.0e6, 3.0e6, 6.0e6, 1.2e7}) {
      for (int phase : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "phase " << phase << " T " << t << " P " << p);
        const VpOut o = vprops(kMix, phase, t, p, "GAS");
        const std::vector<eostest::Component> c = components();
        const kvtest::PrResult r =
            kvtest::pr_lnphi(c, std::vector<RVec>(c.size(), RVec(c.size(), 0.0)), o.z, t, p / 1000,
                             phase == 1);
        ASSERT_GE(r.roots, 1);
        if (o.status == 0) {
          ++answered;
          EXPECT_NEAR(o.v[vpr::kZ - 1], r.z, 1e-5 * r.z);
        } else {
          ++refused;
          EXPECT_EQ(o.status, vpr::kNoPhase);
        }
        const bool gas_like = r.roots == 1 && phase == 2 && r.z > 0.7;
        const bool cold_liquid = r.roots == 1 && phase == 1 && r.z < 0.15 && t < 250;
        if (gas_like || cold_liquid) {
          EXPECT_EQ(o.status, vpr::kNoPhase);
        }
      }
    }
  EXPECT_GT(answered, 20);
  EXPECT_GT(refused, 5);
}

// Water alone through VPROPS: Z, entropy, heat capacity and volume of one
// water state, against the IAPWS-IF97 verification values (IAPWS R7-97(2012),
// Revised Release on the IAPWS Industrial Formulation 1997, Tables 5 and 15;
// M = 18.015268 kg/kmol, R = 0.461526 kJ/(kg K)) and, at 25 C and 1 atm,
// the IAPWS-95 values (Wagner and Pruss 2002: 997.05 kg/m3, 0.36722 and
// 4.1813 kJ/(kg K)). The water formulation is the steam-table Helmholtz
// function: within 0.3 % for Z and the volume, 0.5 % for the entropy and
// 1 % for the heat capacity (2.5 % for the dilute steam at 300 K). Steam
// where the liquid is stable, liquid above the critical temperature or
// under the vapour pressure, steam above it: no phase. (Liquid water below
// the ice point is a phase the flashes hand out, as free water: it
// answers, VpropsOfFlashPhases.)
TEST_F(SampleScan, WaterAloneAgainstTheSteamTables) {
  constexpr REAL kM = 18.015268, kRs = 0.461526;
  RVec water(fltest::kNc, 0.0);
  water[fltest::kWater - 1] = 1.0;
  struct Case {
    int phase;
    REAL t, p;      // K, Pa
    REAL v, s, cp;  // m3/kg, kJ/(kg K), kJ/(kg K); s 0: not compared
    REAL cp_tol;
  } cases[] = {
      {2, 298.15, 101325.0, 1.0 / 997.05, 0.36722, 4.1813, 0.01},
      {2, 300.0, 3.0e6, 0.100215168e-2, 0.392294792, 0.417301218e1, 0.01},
      {2, 500.0, 3.0e6, 0.120241800e-2, 2.58041912, 0.465580682e1, 0.01},
      {1, 300.0, 3.5e3, 0.394913866e2, 8.52238967, 0.191300162e1, 0.025},
      {1, 700.0, 3.5e3, 0.923015898e2, 10.1749996, 0.208141274e1, 0.01},
      {1, 700.0, 30.0e6, 0.542946619e-2, 5.17540298, 0.103505092e2, 0.01},
  };
  const REAL n = DMCONV(1.0, 31, dmtab::kSetInput, dmtab::kSetInternal);  // kmol/h of the feed
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " T " << c.t << " P " << c.p);
    const VpOut o = vprops(water, c.phase, c.t, c.p, "WATER");
    ASSERT_EQ(o.status, 0);
    const REAL z = c.p / 1000 * c.v / (kRs * c.t);
    EXPECT_NEAR(o.v[vpr::kZ - 1], z, 3e-3 * z);
    EXPECT_NEAR(o.v[vpr::kWetVol - 1], n * c.v * kM, 3e-3 * n * c.v * kM);
    EXPECT_EQ(o.v[vpr::kDryVol - 1], 0.0);
    EXPECT_NEAR(o.v[vpr::kEntr - 1], c.s * kM * 1000, 5e-3 * c.s * kM * 1000);
    EXPECT_NEAR(o.v[vpr::kCp - 1], c.cp * kM * 1000, c.cp_tol * c.cp * kM * 1000);
  }
  struct None {
    int phase;
    REAL t, p;
  } none[] = {{1, 298.15, 1.0e6}, {1, 400.0, 1.0e6}, {2, 400.0, 1.0e5}, {2, 700.0, 30.0e6},
              {1, 200.0, 1.0e3}, {2, 653.6, 21.0e6}, {1, 500.0, 5.0e6}};
  for (const None& c : none) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " T " << c.t << " P " << c.p);
    const VpOut o = vprops(water, c.phase, c.t, c.p, "WATER");
    EXPECT_EQ(o.status, vpr::kNoPhase);
    for (REAL v : o.v) EXPECT_EQ(v, 0.0);
  }
}

// UFLSH on a feed that decants free water: the water record's
// compressibility is that of liquid water at the state (IAPWS-IF97 Table 5,
// 300 K and 3 MPa: v = 1.00215168e-3 m3/kg), within the water method's
// 0.5 %.
TEST_F(SampleScan, FreeWaterRecordCarriesItsCompressibility) {
  std::map<std::string, RVec> z;
  for (const ScanComposition& c : sample_compositions()) z[c.id] = c.z;
  ServiceRecords r;
  scan_feed(r, z["FEED"], 300.0, 3.0e6);
  ASSERT_EQ(exported_uflsh(r), 0);
  ASSERT_GT(srw(r.wat, svr::kRate), 0.0F);
  ASSERT_EQ(srw(r.wat, svr::kWaterFrac), 1.0F);
  const REAL zw = 3000.0 * 0.100215168e-2 / (0.461526 * 300.0);
  EXPECT_NEAR(srw(r.wat, svr::kZ), zw, 5e-3 * zw);
  EXPECT_GT(srw(r.vap, svr::kZ), 0.5F);
}

// Saturation pressures (Pa) of water below the ice point at t (K), from
// published formulations: over ice Ih, IAPWS R14-08(2011) (Wagner,
// Riethmann, Feistel and Harvey, J. Phys. Chem. Ref. Data 40 (2011)
// 043103); over supercooled liquid, Murphy and Koop, Q. J. R. Meteorol.
// Soc. 131 (2005) 1539, Eq. (10).
REAL ice_sublimation_pa(REAL t) {
  const REAL th = t / 273.16;
  return 611.657 * std::exp((-21.2144006 * std::pow(th, 0.00333333333) +
                             27.3203819 * std::pow(th, 1.20666667) -
                             6.10598130 * std::pow(th, 1.70333333)) /
                            th);
}
REAL supercooled_water_pa(REAL t) {
  return std::exp(54.842763 - 6763.22 / t - 4.210 * std::log(t) + 0.000367 * t +
                  std::tanh(0.0415 * (t - 218.8)) *
                      (53.878 - 1331.22 / t - 9.44523 * std::log(t) + 0.014025 * t));
}

// Water-bearing phases of the sample's components: water from 0.001 to
// 0.999 with each other component, four three-component mixtures and water
// alone; 230 to 800 K with the ice point (273.16 K, and 273.2 K, whose
// slopes stay above it) and water's critical region (640, 646.5, 650,
// 660 K); 1 kPa to 50 MPa; both phases. Every status 0 answer is a phase
// of one equation of state: Z = P V / (n R T) of its own wet volume, Cp at
// least 2.5 R, Cp the slope of its own enthalpy (central difference over
// T -+ 1e-4 T, within 1 %), and Cv = Cp - T (dV/dT)^2 / (-dV/dP) from its
// own volume (central differences over T -+ 1e-3 T and P -+ 2 % P) above 0
// and not above Cp; each difference is taken where both neighbours answer
// 0 too, and the volume's pressure slope only where the single-precision
// flows resolve it. Every other answer is a documented status. (The
// sanitizer build takes every third composition.) Below the ice point
// a vapour answers where its water is a solute or lies under its frost
// point.
struct WaterScanCount {
  Tally status;
  int slope = 0, cv = 0, cv_unresolved = 0;
};

std::vector<RVec> water_mixtures() {
  std::vector<RVec> out;
  for (int other = 1; other <= fltest::kNc; ++other) {
    if (other == fltest::kWater) continue;
    for (REAL w : {0.001, 0.01, 0.1, 0.5, 0.9, 0.999}) {
      RVec z(fltest::kNc, 0.0);
      z[static_cast<std::size_t>(other - 1)] = 1 - w;
      z[fltest::kWater - 1] = w;
      out.push_back(z);
    }
  }
  // C1/nC4/H2O, CO2/C3/H2O, N2/C2/H2O and C1/CO2/H2O.
  out.push_back({0.45, 0, 0, 0.45, 0, 0, 0.1});
  out.push_back({0, 0, 0.3, 0, 0, 0.3, 0.4});
  out.push_back({0, 0.05, 0, 0, 0.05, 0, 0.9});
  out.push_back({0.6, 0, 0, 0, 0, 0.3, 0.1});
  out.push_back({0, 0, 0, 0, 0, 0, 1.0});  // and water alone
  return out;
}

void water_scan_point(const RVec& z, int phase, REAL t, REAL p, WaterScanCount& n) {
  const VpOut o = vprops(z, phase, t, p, "FEED");
  check_vprops(o, phase, false, t, p, n.status);
  if (o.status != 0) return;
  SCOPED_TRACE(testing::Message() << "x_w " << z[fltest::kWater - 1] << " phase " << phase << " T "
                                  << t << " P " << p);
  const REAL cp = o.v[vpr::kCp - 1];
  auto at = [&](REAL tt, REAL pp) { return vprops(z, phase, tt, pp, "FEED"); };
  const REAL dth = 1e-4 * t;
  const VpOut hu = at(t + dth, p), hd = at(t - dth, p);
  if (hu.status == 0 && hd.status == 0) {
    ++n.slope;
    const REAL dhdt = (hu.v[vpr::kEnth - 1] - hd.v[vpr::kEnth - 1]) / (2 * dth);
    EXPECT_NEAR(dhdt, cp, 0.01 * cp);
  }
  const REAL dtv = 1e-3 * t, dp = 0.02 * p;
  const VpOut tu = at(t + dtv, p), td = at(t - dtv, p), pu = at(t, p + dp), pd = at(t, p - dp);
  if (tu.status != 0 || td.status != 0 || pu.status != 0 || pd.status != 0) return;
  const REAL v = molar_volume(o);
  const REAL dv = molar_volume(pu) - molar_volume(pd);
  if (!(std::fabs(dv) > 1e-5 * v)) {
    ++n.cv_unresolved;
    return;
  }
  ++n.cv;
  const REAL dvdt = (molar_volume(tu) - molar_volume(td)) / (2 * dtv);
  const REAL dvdp = dv / (2 * dp);
  EXPECT_LT(dvdp, 0.0);
  const REAL cv = cp - t * dvdt * dvdt / -dvdp;
  EXPECT_GT(cv, 0.0);
  EXPECT_LE(cv, cp * (1 + 1e-6));
}

TEST_F(SampleScan, WaterBearingPhasesAreOnePhaseOfOneEquationOfState) {
#ifdef TVX_SANITIZERS
  constexpr std::size_t kStep = 3;
#else
  constexpr std::size_t kStep = 1;
#endif
  const std::vector<RVec> comps = water_mixtures();
  ASSERT_EQ(comps.size(), 41U);
  const REAL temps[] = {230.0, 250.0, 265.0, 273.16, 273.2, 300.0, 373.15,
                        450.0, 550.0, 640.0, 646.5,  650.0, 660.0, 800.0};
  const REAL pres[] = {1.0e3, 1.0e4, 1.0e5, 1.0e6, 5.0e6, 2.18e7, 5.0e7};
  WaterScanCount n;
  int calls = 0, cold_vapour = 0, cold_liquid = 0;
  for (std::size_t k = 0; k < comps.size(); k += kStep)
    for (REAL t : temps)
      for (REAL p : pres)
        for (int phase : {1, 2}) {
          const int answered = n.status[0];
          water_scan_point(comps[k], phase, t, p, n);
          ++calls;
          if (t > 273.15 || n.status[0] == answered) continue;
          // An answer below the ice point: a liquid, or a vapour whose
          // water is a solute (at most half of it) or else at most 2 %
          // above saturation over ice or supercooled liquid.
          ++(phase == 1 ? cold_vapour : cold_liquid);
          const REAL pw = comps[k][fltest::kWater - 1] * p;
          if (phase == 1 && comps[k][fltest::kWater - 1] > 0.5) {
            EXPECT_LE(pw, 1.02 * std::max(ice_sublimation_pa(t), supercooled_water_pa(t)))
                << t << " " << p;
          }
        }
  std::printf(
      "water scan: %d answers,%s; %d slope checks, %d Cv checks, %d Cv unresolved; below the "
      "ice point %d vapour and %d liquid answers\n",
      calls, tally_text(n.status).c_str(), n.slope, n.cv, n.cv_unresolved, cold_vapour,
      cold_liquid);
  const int scale = static_cast<int>(kStep);
  EXPECT_EQ(calls, static_cast<int>((comps.size() + kStep - 1) / kStep) * 14 * 7 * 2);
  // Bounds on every count: answers of both kinds, and the slope and Cv
  // checks made on most of the answers.
  EXPECT_GT(n.status[0], 2400 / scale) << tally_text(n.status);
  EXPECT_GT(n.status[vpr::kNoPhase], 1000 / scale) << tally_text(n.status);
  EXPECT_EQ(n.status.count(vpr::kUnphysical), 0U) << tally_text(n.status);
  EXPECT_GT(n.slope, 2000 / scale);
  EXPECT_GT(n.cv, 1200 / scale);
  EXPECT_LT(n.cv_unresolved, n.cv);
  // Below the ice point the gases carrying water as a solute answer, and
  // those mostly water under its frost point (300 of the 1148 at 230, 250
  // and 265 K with every composition), and the liquids where the water-free
  // part has a liquid root or the liquid is mostly water (645).
  EXPECT_GE(cold_vapour, 280 / scale);
  EXPECT_LE(cold_vapour, 320);
  EXPECT_GE(cold_liquid, 600 / scale);
  EXPECT_LE(cold_liquid, 700);
}

// The states the fault report names. Methane and water vapour at 700 K and
// 0.1 MPa is a near-ideal gas whatever its water (Z within 0.2 % of 1, not
// 1 - x_w); liquids of n-butane and water at 653.6 K (above water's
// critical temperature) and a vapour of 99.9 % water at 123 K (below the
// ice point) answer no phase; a liquid of ethane and water across the ice
// point, a vapour whose water is above its vapour pressure (50 % water at
// 500 K and 10 MPa), steam near the critical point
// (646.5 K, 21.8 MPa) and steam at 759 K and 35.9 MPa answer with Cp the
// slope of their own enthalpy and a Cv from their own volume in (0, Cp].
TEST_F(SampleScan, TheReportedWaterStates) {
  auto mix = [](int other, REAL w) {
    RVec z(fltest::kNc, 0.0);
    if (other > 0) z[static_cast<std::size_t>(other - 1)] = 1 - w;
    z[fltest::kWater - 1] = w;
    return z;
  };
  constexpr int kC1 = 1, kC2 = 2, kNc4 = 4, kCo2 = 6;
  for (REAL w : {0.1, 0.5, 0.9, 0.99}) {
    SCOPED_TRACE(w);
    const VpOut o = vprops(mix(kC1, w), 1, 700.0, 1.0e5, "FEED");
    ASSERT_EQ(o.status, 0);
    EXPECT_NEAR(o.v[vpr::kZ - 1], 1.0, 2e-3);
    EXPECT_NEAR(o.v[vpr::kZ - 1], z_of_volume(o, 700.0, 1.0e5), 1e-6);
  }
  for (REAL w : {0.9, 0.99, 0.999, 0.99998}) {
    EXPECT_EQ(vprops(mix(kNc4, w), 2, 653.6, 2.1e7, "FEED").status, vpr::kNoPhase) << w;
  }
  EXPECT_EQ(vprops(mix(kCo2, 0.999), 1, 123.0, 4.9e6, "FEED").status, vpr::kNoPhase);
  // Methane and water 50/50 at 349 K and 17.3 MPa: 8.65 MPa of water at
  // 349 K lies beyond the end of the steam branch (no stable root), so no
  // phase.
  EXPECT_EQ(vprops(mix(kC1, 0.5), 1, 349.0, 1.73e7, "FEED").status, vpr::kNoPhase);
  // Ethane and water 0.1 / 0.9 liquid just above the ice point (273.2 K,
  // 612 Pa): Cp is the slope of its enthalpy. (There, and near the
  // critical point, where the pressure neighbour 2 % up is liquid, not
  // steam, a neighbour of the volume's slopes has no phase: those states'
  // Cv is checked on the water state itself, WaterState.OneEquationOfState.)
  struct Case {
    RVec z;
    int phase;
    REAL t, p;
    int cv_checks;
  } cases[] = {{mix(kC2, 0.9), 2, 273.2, 612.0, 0},
               {mix(kC1, 0.5), 1, 500.0, 1.0e7, 1},
               {mix(0, 1.0), 1, 646.5, 2.18e7, 0},
               {mix(0, 1.0), 1, 759.0, 3.59e7, 1},
               {mix(0, 1.0), 1, 600.0, 1.0e7, 1}};
  for (const Case& c : cases) {
    WaterScanCount n;
    water_scan_point(c.z, c.phase, c.t, c.p, n);
    EXPECT_EQ(n.status[0], 1) << c.t << " " << tally_text(n.status);
    EXPECT_EQ(n.slope, 1) << c.t;
    EXPECT_EQ(n.cv, c.cv_checks) << c.t;
  }
}

// Gas carrying water under its frost point: methane with 0.1 % water and
// water alone at 250 K, 50 Pa of water (ice's sublimation pressure there
// is 76.0 Pa, IAPWS R14-08(2011)), are vapours with Cp the slope of their
// enthalpy and Z that of their second virial coefficient within 5e-4
// (methane at 250 K: B about -80 cm3/mol, Dymond and Smith, The Virial
// Coefficients of Pure Gases and Mixtures, 1980; dilute steam: Z = 1); water alone has the ideal-gas heat
// capacity of IAPWS-95, 33.43 kJ/(kmol K) at 250 K (IAPWS R6-95(2018),
// ideal-gas part, within the 0.1 % its 1969 function's ideal part keeps
// there). The same as liquid answer no phase. Methane with 1 % water
// (500 Pa, above the frost point) is a gas holding its water as a solute,
// supersaturated: a vapour as sound; a gas that is mostly water there
// (60 %) is no vapour.
TEST_F(SampleScan, DiluteSteamBelowTheIcePointIsAVapour) {
  auto mix = [](REAL w) {
    RVec z(fltest::kNc, 0.0);
    z[0] = 1 - w;
    z[fltest::kWater - 1] = w;
    return z;
  };
  struct Case {
    RVec z;
    REAL p;  // Pa
    REAL z_gas;
  } cases[] = {{mix(0.001), 5.0e4, 1.0 - 80.0e-6 * 5.0e4 / (kGasConstant * 250.0)},
               {mix(1.0), 50.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    WaterScanCount n;
    water_scan_point(c.z, 1, 250.0, c.p, n);
    ASSERT_EQ(n.status[0], 1) << tally_text(n.status);
    EXPECT_EQ(n.slope, 1);
    const VpOut o = vprops(c.z, 1, 250.0, c.p, "FEED");
    EXPECT_NEAR(o.v[vpr::kZ - 1], c.z_gas, 5e-4);
    if (c.z[0] == 0.0) {
      EXPECT_NEAR(o.v[vpr::kCp - 1], 33430.0, 0.002 * 33430.0);
    }
    EXPECT_EQ(vprops(c.z, 2, 250.0, c.p, "FEED").status, vpr::kNoPhase);
  }
  WaterScanCount n;
  water_scan_point(mix(0.01), 1, 250.0, 5.0e4, n);
  EXPECT_EQ(n.status[0], 1) << tally_text(n.status);
  EXPECT_EQ(n.slope, 1);
  EXPECT_EQ(vprops(mix(0.6), 1, 250.0, 5.0e4, "FEED").status, vpr::kNoPhase);
}

// The scale plant: 300 components, a subsample of the grid (every third
// temperature and pressure), both phases.
class ScaleScan : public BuiltDatabase<&scale_plant> {};

TEST_F(ScaleScan, EveryAnswerIsSoundOrADocumentedStatus) {
  std::vector<ScanComposition> comps;
  for (const BuildStream& s : scale_plant(std::string(TVX_DATA_DIR) + "/tarvx.sp").streams)
    comps.push_back({s.id, s.z});
  ASSERT_FALSE(comps.empty());
  ASSERT_EQ(comps[0].z.size(), 300U);
  Tally vp, vf, uf;
  scan(comps, 300, 3, vp, vf, uf);
  EXPECT_GT(vp[0], 10) << tally_text(vp);
  EXPECT_GT(vf[0], 15) << tally_text(vf);
  EXPECT_GT(uf[0], 15) << tally_text(uf);
}

}  // namespace
}  // namespace tvx::svctest
