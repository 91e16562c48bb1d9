// Shared fixture of the flash driver tests: the sample gas plant written by
// the builder (methane, ethane, propane, n-butane, nitrogen, carbon dioxide,
// water; Peng-Robinson), with further method sets and streams, opened once
// per test program. Sets:
//   1 "PR"       the sample's set, water decanting as free water
//   2 "PRSAME"   the same with the second-liquid K-value method 101
//   3 "PROTHER"  the same with the second-liquid K-value method 102
//   4 "PRGW"     the sample's set with the gas-water switch on
//   5 "GSNA"     K-values of a correlation this build cannot evaluate
//                (Grayson-Streed, code 104: KCALC answers not available)
//   6 "POLYSYH"  the sample's set under the name that marks a polymer system
// Streams besides the sample's: "LEAN" (a lean natural gas with a trace of
// water), "TWOPH" (two phases at its conditions), "VAPOUR", "LIQUID".
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/cminit.hpp"
#include "datamgr/coolds.hpp"
#include "datamgr/entblk.hpp"
#include "datamgr/srset.hpp"
#include "datamgr/syinit.hpp"
#include "dbaccess/open2.hpp"
#include "flashdrv/flastp.hpp"
#include "flash/flwrk.hpp"
#include "thermo/fcinit.hpp"
#include "tools/lib/tvxbuild.hpp"
#include "tools/lib/tvxsample.hpp"
#include "tests/thermo/builtdb.hpp"
#include "ssflash.hpp"

namespace tvx::fltest {

using RVec = std::vector<REAL>;
inline constexpr int kNc = 7;
inline constexpr int kWater = 7;
inline constexpr INTEGER kSetPr = 1, kSetSame = 2, kSetOther = 3, kSetGasWater = 4, kSetNoK = 5,
                         kSetPolymer = 6;

// Lean gas of the water dew point: C1 0.9, C2 0.05, C3 0.02, N2 0.015, CO2
// 0.015 on a dry basis, with water 7.0264e-4.
inline constexpr REAL kLeanWater = 7.0264e-4;
inline RVec lean_gas() {
  const REAL d = 1.0 - kLeanWater;
  return {0.9 * d, 0.05 * d, 0.02 * d, 0.0, 0.015 * d, 0.015 * d, kLeanWater};
}
inline const RVec kTwoPhase = {0.50, 0.10, 0.15, 0.20, 0.02, 0.03, 0.0};
inline const RVec kVapour = {0.90, 0.06, 0.02, 0.0, 0.01, 0.01, 0.0};
inline const RVec kLiquid = {0.0, 0.0, 0.40, 0.60, 0.0, 0.0, 0.0};
inline constexpr REAL kT2 = 260.0, kP2 = 2000.0;  // two phases
inline constexpr REAL kTV = 320.0, kPV = 3000.0;  // all vapour
inline constexpr REAL kTL = 300.0, kPL = 2500.0;  // all liquid

inline DatabaseSpec spec(const std::string& support) {
  DatabaseSpec s = sample_gas_plant(support);
  // Water decants as free water; no transport methods (VPROPS then answers
  // its transport status).
  s.method_sets[0].option[th::kSlotK] = th::kRouteEos + th::kDecantDigit;
  without_transport_methods(s);
  ThSetSpec same = s.method_sets[0];
  same.name = "PRSAME";
  same.code[th::kSlotK2] = 101;
  same.dir[th::kSlotK2] = 1;
  ThSetSpec other = same;
  other.name = "PROTHER";
  other.code[th::kSlotK2] = 102;
  ThSetSpec gw = s.method_sets[0];
  gw.name = "PRGW";
  gw.header[th::kHwGasWater] = 1;
  s.method_sets.push_back(same);
  s.method_sets.push_back(other);
  ThSetSpec nok = s.method_sets[0];
  nok.name = "GSNA";
  nok.code[th::kSlotK] = 104;
  nok.option[th::kSlotK] = th::kRouteCorr;
  s.method_sets.push_back(gw);
  ThSetSpec poly = s.method_sets[0];
  poly.name = "POLYSYH";
  s.method_sets.push_back(nok);
  s.method_sets.push_back(poly);
  for (INTEGER set = 2; set <= 6; ++set) s.method_data.push_back(peng_robinson_data(s.components, set));
  auto stream = [](const char* id, REAL t, REAL p, const RVec& z) {
    BuildStream b;
    b.id = id;
    b.desc = id;
    b.status = 2;
    b.thermo = 1;
    b.temp = t;
    b.pres = p;
    b.rate = 100.0;
    b.vapour = 1.0;
    b.liquid = 0.0;
    b.water = 0.0;
    b.z = z;
    b.y = z;
    return b;
  };
  s.streams.push_back(stream("LEAN", 300.0, 6894.78, lean_gas()));
  s.streams.push_back(stream("TWOPH", kT2, kP2, kTwoPhase));
  s.streams.push_back(stream("VAPOUR", kTV, kPV, kVapour));
  s.streams.push_back(stream("LIQUID", kTL, kPL, kLiquid));
  return s;
}

class FlashDb : public BuiltDatabase<&spec> {};

// The sample database under the PR set with the plain successive-substitution
// flash of ssflash.hpp standing in for the free-water flash of the isothermal
// dispatch; the route table and the flash state are put back afterwards.
class SsRouteDb : public FlashDb {
 protected:
  void SetUp() override {
    saved_ = g_iso_routes;
    g_iso_routes.at(IsoRoute::kFlasht) = &ss_flash;
    g_ss = SsCount{};
    FLWRK(flw::kModePreset, 0);
    use(kSetPr);
  }
  void TearDown() override {
    g_iso_routes = saved_;
    g_fls = FlashState{};
  }
  IsoRoutes saved_;
};

}  // namespace tvx::fltest
